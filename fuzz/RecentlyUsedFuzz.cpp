// The desktop's list of recently used files (an XBEL file any program may write): one more use
// of a project added, then the program's entries taken out again. A use that was added reads
// back with a count a C int holds.
#include "FuzzSupport.h"

#include <app/RecentlyUsedBookmarks.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

QString listPath()
{
    return QDir(qEnvironmentVariable("FOLVARA_HOME"))
        .filePath(QStringLiteral("recently-used.xbel"));
}

const QString kApplication = QStringLiteral("Folvara");
const QString kProject = QStringLiteral("/home/u/Albums/Trip & more.fvproj");

/// The use counts the program's entries give the project's first bookmark.
QList<qint64> projectCounts(const QString &path)
{
    QList<qint64> counts;
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return counts;
    const QString href = QUrl::fromLocalFile(kProject).toString(QUrl::FullyEncoded);
    for (QDomElement bookmark =
             document.documentElement().firstChildElement(QStringLiteral("bookmark"));
         !bookmark.isNull(); bookmark = bookmark.nextSiblingElement(QStringLiteral("bookmark"))) {
        if (bookmark.attribute(QStringLiteral("href")) != href)
            continue;
        const QDomNodeList applications =
            bookmark.elementsByTagName(QStringLiteral("bookmark:application"));
        for (int i = 0; i < applications.size(); ++i) {
            const QDomElement application = applications.at(i).toElement();
            if (application.attribute(QStringLiteral("name")) == kApplication)
                counts.append(application.attribute(QStringLiteral("count")).toLongLong());
        }
        break;
    }
    return counts;
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    const QString path = listPath();
    QFile::remove(path);
    RecentlyUsedBookmarks list(path, kApplication, QStringLiteral("'folvara %u'"));
    list.addFile(kProject, QStringLiteral("application/x-folvara-project"));
    list.addFile(QStringLiteral("/home/u/Albums/Other.fvproj"),
                 QStringLiteral("application/x-folvara-project"));
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        Fuzz::fail("the list writer wrote nothing");
    seeds.add(QStringLiteral("two-projects.xbel"), written.readAll());
    // The count another program wrote at the largest a C int holds.
    seeds.add(QStringLiteral("recently-used-folvara-count-intmax.xbel"),
              Fuzz::sourceFile(
                  QStringLiteral("tests/fixtures/app/recently-used-folvara-count-intmax.xbel")));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = listPath();
    Fuzz::writeFile(path, Fuzz::bytes(data, size));
    RecentlyUsedBookmarks list(path, kApplication, QStringLiteral("'folvara %u'"));
    if (list.addFile(kProject, QStringLiteral("application/x-folvara-project"))) {
        const QList<qint64> counts = projectCounts(path);
        if (counts.isEmpty())
            Fuzz::fail("an added entry is not in the list");
        // The entry the program counted; another program's stray copies are theirs.
        if (std::none_of(counts.cbegin(), counts.cend(), [](qint64 count) {
                return count >= 1 && count <= std::numeric_limits<int>::max();
            }))
            Fuzz::fail("no use count in range after a use");
        list.removeApplicationEntries();
    }
    return 0;
}
