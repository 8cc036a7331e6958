#include "RecentlyUsedBookmarks.h"

#include <foundation/PathsManager.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/Log.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

constexpr const char *kBookmarkNamespace = "http://www.freedesktop.org/standards/desktop-bookmarks";
constexpr const char *kMimeNamespace = "http://www.freedesktop.org/standards/shared-mime-info";
constexpr const char *kMetadataOwner = "http://freedesktop.org";
// The desktop's list is small; a larger file is not the list we expect.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

QString timeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QDomElement childOrNew(QDomDocument &document, QDomElement &parent, const QString &tagName)
{
    QDomElement child = parent.firstChildElement(tagName);
    if (child.isNull()) {
        child = document.createElement(tagName);
        parent.appendChild(child);
    }
    return child;
}

/// The freedesktop metadata of a bookmark; a null element when it has none.
QDomElement findMetadata(const QDomElement &bookmark)
{
    const QDomElement info = bookmark.firstChildElement(QStringLiteral("info"));
    for (QDomElement metadata = info.firstChildElement(QStringLiteral("metadata"));
         !metadata.isNull(); metadata = metadata.nextSiblingElement(QStringLiteral("metadata"))) {
        if (metadata.attribute(QStringLiteral("owner")) == QLatin1String(kMetadataOwner))
            return metadata;
    }
    return {};
}

/// The freedesktop metadata of a bookmark, made when missing.
QDomElement metadataOf(QDomDocument &document, QDomElement &bookmark)
{
    const QDomElement found = findMetadata(bookmark);
    if (!found.isNull())
        return found;
    QDomElement info = childOrNew(document, bookmark, QStringLiteral("info"));
    QDomElement metadata = document.createElement(QStringLiteral("metadata"));
    metadata.setAttribute(QStringLiteral("owner"), QString::fromLatin1(kMetadataOwner));
    info.appendChild(metadata);
    return metadata;
}

/// Reads the list; an empty document when the file does not exist, false when it exists but
/// is not a list we can change safely.
bool readDocument(const QString &path, QDomDocument *document)
{
    QFile file(path);
    if (!file.exists()) {
        QDomElement root = document->createElement(QStringLiteral("xbel"));
        root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        root.setAttribute(QStringLiteral("xmlns:bookmark"),
                          QString::fromLatin1(kBookmarkNamespace));
        root.setAttribute(QStringLiteral("xmlns:mime"), QString::fromLatin1(kMimeNamespace));
        document->appendChild(document->createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        document->appendChild(root);
        return true;
    }
    if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly))
        return false;
    const bool parsed = document->setContent(&file);
    if (!parsed || document->documentElement().tagName() != QLatin1String("xbel")) {
        FV_LOG(QStringLiteral("the desktop's recent-files list %1 is not readable; left as it is")
                   .arg(path));
        return false;
    }
    return true;
}

bool writeDocument(const QString &path, const QDomDocument &document)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    FVError error;
    if (FileWriting::writeFile(document.toByteArray(2), path,
                               {.atomically = true, .reserveBytes = MIN_RESERVE_MEMMORY_SIZE},
                               &error))
        return true;
    FV_LOG(
        QStringLiteral("the desktop's recent-files list was not written: %1").arg(error.message));
    return false;
}

} // namespace

RecentlyUsedBookmarks::RecentlyUsedBookmarks(const QString &filePath,
                                             const QString &applicationName, const QString &exec)
    : m_filePath(filePath)
    , m_applicationName(applicationName)
    , m_exec(exec)
{
}

bool RecentlyUsedBookmarks::addFile(const QString &localPath, const QString &mimeType,
                                    const QDateTime &now)
{
    QDomDocument document;
    if (!readDocument(m_filePath, &document))
        return false;
    QDomElement root = document.documentElement();
    const QString href =
        QUrl::fromLocalFile(QFileInfo(localPath).absoluteFilePath()).toString(QUrl::FullyEncoded);
    const QString stamp = timeText(now);

    QDomElement bookmark;
    for (QDomElement candidate = root.firstChildElement(QStringLiteral("bookmark"));
         !candidate.isNull();
         candidate = candidate.nextSiblingElement(QStringLiteral("bookmark"))) {
        if (candidate.attribute(QStringLiteral("href")) == href) {
            bookmark = candidate;
            break;
        }
    }
    if (bookmark.isNull()) {
        bookmark = document.createElement(QStringLiteral("bookmark"));
        bookmark.setAttribute(QStringLiteral("href"), href);
        bookmark.setAttribute(QStringLiteral("added"), stamp);
        root.appendChild(bookmark);
    }
    bookmark.setAttribute(QStringLiteral("modified"), stamp);
    bookmark.setAttribute(QStringLiteral("visited"), stamp);

    QDomElement metadata = metadataOf(document, bookmark);
    QDomElement mime = childOrNew(document, metadata, QStringLiteral("mime:mime-type"));
    mime.setAttribute(QStringLiteral("type"), mimeType);
    QDomElement applications =
        childOrNew(document, metadata, QStringLiteral("bookmark:applications"));
    QDomElement application;
    for (QDomElement candidate =
             applications.firstChildElement(QStringLiteral("bookmark:application"));
         !candidate.isNull();
         candidate = candidate.nextSiblingElement(QStringLiteral("bookmark:application"))) {
        if (candidate.attribute(QStringLiteral("name")) == m_applicationName) {
            application = candidate;
            break;
        }
    }
    if (application.isNull()) {
        application = document.createElement(QStringLiteral("bookmark:application"));
        application.setAttribute(QStringLiteral("name"), m_applicationName);
        applications.appendChild(application);
    }
    // Another program may have written any number: the count saturates where the desktop's
    // readers (a C int) end.
    const qint64 count = application.attribute(QStringLiteral("count")).toLongLong();
    const qint64 next = std::clamp<qint64>(count, 0, std::numeric_limits<int>::max() - 1) + 1;
    application.setAttribute(QStringLiteral("exec"), m_exec);
    application.setAttribute(QStringLiteral("modified"), stamp);
    application.setAttribute(QStringLiteral("count"), QString::number(next));
    return writeDocument(m_filePath, document);
}

bool RecentlyUsedBookmarks::removeApplicationEntries()
{
    if (!QFileInfo::exists(m_filePath))
        return true;
    QDomDocument document;
    if (!readDocument(m_filePath, &document))
        return false;
    QDomElement root = document.documentElement();
    bool changed = false;
    QDomElement bookmark = root.firstChildElement(QStringLiteral("bookmark"));
    while (!bookmark.isNull()) {
        const QDomElement next = bookmark.nextSiblingElement(QStringLiteral("bookmark"));
        QDomElement applications =
            findMetadata(bookmark).firstChildElement(QStringLiteral("bookmark:applications"));
        bool removedHere = false;
        bool others = false;
        QDomElement application =
            applications.firstChildElement(QStringLiteral("bookmark:application"));
        while (!application.isNull()) {
            const QDomElement nextApplication =
                application.nextSiblingElement(QStringLiteral("bookmark:application"));
            if (application.attribute(QStringLiteral("name")) == m_applicationName) {
                applications.removeChild(application);
                removedHere = true;
            } else {
                others = true;
            }
            application = nextApplication;
        }
        if (removedHere && !others)
            root.removeChild(bookmark);
        changed = changed || removedHere;
        bookmark = next;
    }
    return !changed || writeDocument(m_filePath, document);
}
