#include "UserDataFixtures.h"

#include <librarydb/DBLibraryWrapper.h>

#include <foundation/DocumentRegistry.h>

#include "IndexSnapshot.h"

namespace {

FixtureTemplate layout(qint64 number, const QString &expanded, qint64 category)
{
    FixtureTemplate t;
    t.number = number;
    t.expanded = expanded;
    t.category = category;
    const qsizetype count = expanded.size() / 2;
    const double width = category == 0 ? 2048.0 / count : 1024.0 / count;
    for (qsizetype i = 0; i < count; ++i)
        t.frames.append(QRectF(width * i + 10, 40 + number, width - 20, 500));
    t.uuid = QStringLiteral("uuid-%1").arg(number);
    return t;
}

} // namespace

LibraryDescriptionBuilder userDataLibrary(const QString &libraryId)
{
    FixtureTemplate background = layout(3, "s v ", 0);
    background.backgroundFrameType = 2;
    background.frames.prepend(QRectF(0, 0, 2048, 1024));
    LibraryDescriptionBuilder builder;
    builder.setLibraryId(libraryId)
        .addSpreadTemplate(layout(1, "v h h ", 0))
        .addSpreadTemplate(layout(2, "h h ", 0))
        .addSpreadTemplate(background)
        .addPageTemplate(layout(4, "h ", 1))
        .addPageTemplate(layout(5, "v ", 1))
        .addPageTemplate(layout(6, "s h ", 2))
        .setRuleset(
            QStringLiteral(R"({"A":["B"],"first+last":["A","B"],"background-frames":["A"]})"));
    return builder;
}

bool writeLibraryBelow(const QString &root, const QString &name,
                       const LibraryDescriptionBuilder &builder)
{
    return builder.write(root + QLatin1Char('/') + name + QLatin1Char('/') + name
                         + QStringLiteral(".db"));
}

OpenTestProject::OpenTestProject(QString uuid, QStringList libraryNames, DBLibraryWrapper *index)
    : m_uuid(std::move(uuid))
    , m_libraryNames(std::move(libraryNames))
    , m_index(index)
{
    DocumentRegistry::shared().addDocument(this);
}

OpenTestProject::~OpenTestProject()
{
    DocumentRegistry::shared().removeDocument(this);
}

TemplateIndexUpdater *OpenTestProject::projectLibraryWrapper() const
{
    return m_index;
}

bool setLibraryVersion(const QString &libraryPath, double version)
{
    const std::optional<QByteArray> data = DBLibraryWrapper::decryptedDatabaseAtPath(libraryPath);
    if (!data)
        return false;
    const IndexSnapshot library(*data);
    if (!LibraryDatabase::execute(library.connection(),
                                  QStringLiteral("UPDATE properties SET version = ?"), {version}))
        return false;
    const std::optional<QByteArray> changed = LibraryDatabase::serialize(library.connection());
    return changed && DBLibraryWrapper::storeDatabaseData(*changed, libraryPath);
}
