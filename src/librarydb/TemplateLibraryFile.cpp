// The library file: an SQLite database inside the encrypted container (library password).
#include "TemplateLibraryFile.h"

#include "TemplateIndex_p.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/FVJSON.h>
#include <foundation/Utilities.h>
#include <platform/CrashReportClient.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/KeyedArchive.h>
#include <platform/Log.h>
#include <templates/TemplateLibrary.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {

constexpr const char *kLibraryFileErrorDomain = "com.example.Folvara.LibraryFile";

enum LibraryFileError : qint64 {
    LibraryFileUnreadable = 1,
    LibraryFileNotAContainer = 2,
    LibraryFileEncryptionFailed = 3,
    LibraryFileWriteFailed = 4,
    LibraryFileDatabaseFailed = 5,
};

void logWriterError(sqlite3 *db)
{
    FV_LOG_DATABASE_ERROR(db, "database error:");
}

QVariant valueOrNull(const QVariantMap &map, const char *key)
{
    return map.value(QString::fromLatin1(key));
}

// Mirror id of a twin numbered consecutively after the previous row.
qint64 mirrorRowId(const QVariant &twinNumber, qint64 templateNumber, qint64 previousRowId)
{
    if (!twinNumber.isValid() || twinNumber.isNull())
        return -1;
    const qint64 value = twinNumber.toLongLong() - templateNumber + previousRowId + 1;
    return value < 0 ? -value : value;
}

} // namespace

namespace LibraryFile {

const QStringList &createStatements()
{
    static const QStringList statements = {
        QStringLiteral("CREATE TABLE source_files (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, "
                       "file_name TEXT);"),
        QStringLiteral(
            "CREATE TABLE properties (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, spread_size "
            "TEXT, page_size TEXT, author_properties TEXT, spread_physical_size TEXT, gap_width "
            "REAL, edge_margins TEXT, ruleset TEXT, version DOUBLE, library_id TEXT, "
            "library_display_name TEXT, library_short_display_name TEXT, author_name TEXT, "
            "author_email TEXT, author_website TEXT, author_metadata TEXT, hidden INTEGER, "
            "album_type_dependent INTEGER);"),
        QStringLiteral(
            "CREATE TABLE templates (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, number INTEGER, "
            "name TEXT, contents_string TEXT, contents_hash TEXT, parent_template_id INTEGER, "
            "category_id INTEGER, usage INTEGER, bounding_box TEXT, is_3_2_ratio INTEGER, "
            "contents_expanded TEXT, frames_count INTEGER, source_file_spread_number INTEGER, "
            "source_file_id INTEGER, full_spread_layout BOOLEAN, mirroring_x_parent_template_id "
            "INTEGER, mirroring_y_parent_template_id INTEGER, full_bleed_layout BOOLEAN, "
            "template_uuid TEXT, background_image_alignment INTEGER, mat_id TEXT, FOREIGN KEY "
            "(source_file_id) REFERENCES source_files(id));"),
        QStringLiteral("CREATE TABLE contents (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, "
                       "template_id INTEGER, order_number INTEGER, position_number INTEGER, "
                       "properties TEXT, FOREIGN KEY (id) REFERENCES templates(id));"),
    };
    return statements;
}

} // namespace LibraryFile

// ---------------------------------------------------------------------------------------------
// Decrypting and storing

std::optional<QByteArray> TemplateLibraryFile::decryptedDatabaseAtPath(const QString &path,
                                                                       FVError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        FV_LOG(
            QStringLiteral("Could not read the library file %1: %2").arg(path, file.errorString()));
        return failWith<std::optional<QByteArray>>(error, kLibraryFileErrorDomain,
                                                   LibraryFileUnreadable, file.errorString());
    }
    const QByteArray container = file.readAll();
    const auto unusable = [&](LibraryFileError code, const QString &reason) {
        FV_LOG(QStringLiteral("Could not decrypt the library file %1: %2").arg(path, reason));
        return failWith<std::optional<QByteArray>>(error, kLibraryFileErrorDomain, code, reason);
    };
    if (container.isEmpty())
        return unusable(LibraryFileNotAContainer, QStringLiteral("the file is empty"));
    FVError containerError;
    std::optional<QByteArray> plain = EncryptedContainer::dataFromContainer(
        container, BuiltInPasswords::password(PasswordRole::Library), &containerError);
    if (!plain)
        return unusable(LibraryFileNotAContainer, containerError.message);
    if (plain->isEmpty()) {
        // A cut container opens as empty without an error; it is as unreadable as a damaged one.
        return unusable(LibraryFileNotAContainer,
                        container.size() < EncryptedContainer::HeaderSize
                            ? QStringLiteral("the container is cut short")
                            : QStringLiteral("the container holds no database"));
    }
    return plain;
}

bool TemplateLibraryFile::storeDatabaseData(const QByteArray &databaseData,
                                            const QString &destinationPath, FVError *error)
{
    FVError containerError;
    const std::optional<QByteArray> container = EncryptedContainer::containerFromData(
        databaseData, BuiltInPasswords::password(PasswordRole::Library), &containerError);
    if (!container) {
        FV_LOG(QStringLiteral("Could not encrypt %1: %2")
                   .arg(destinationPath, containerError.message));
        return failWith(error, kLibraryFileErrorDomain, LibraryFileEncryptionFailed,
                        containerError.message);
    }
    const QString folder = QFileInfo(destinationPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        const QString reason = QStringLiteral("Could not create the folder %1").arg(folder);
        FV_LOG(reason);
        return failWith(error, kLibraryFileErrorDomain, LibraryFileWriteFailed, reason);
    }
    // The old file is replaced only once the new one is complete.
    FVError writeError;
    if (!FileWriting::writeFile(*container, destinationPath, {}, &writeError)) {
        FV_LOG(writeError.message);
        return failWith(error, kLibraryFileErrorDomain, LibraryFileWriteFailed, writeError.message);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reader

std::shared_ptr<TemplateLibrary> TemplateLibraryFile::readLibraryAtPath(const QString &libraryPath)
{
    FVError error;
    const std::optional<QByteArray> data = decryptedDatabaseAtPath(libraryPath, &error);
    if (data)
        return readLibraryFromDatabaseData(QFileInfo(libraryPath).completeBaseName(), *data,
                                           libraryPath);
    auto library = std::make_shared<TemplateLibrary>();
    library->setName(QFileInfo(libraryPath).completeBaseName());
    library->readUserInfo();
    FV_LOG(QStringLiteral("Library %1 cannot be used: %2").arg(libraryPath, error.message));
    library->setPageOrientation(LibraryPageOrientation::Unknown);
    return library;
}

namespace {

// What keeps a loaded database from being a library file, or nothing.
std::optional<QString> libraryDatabaseProblem(sqlite3 *db)
{
    LibraryDatabase::Statement tables(
        db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                           "'properties'"));
    if (!tables.isValid())
        return QStringLiteral("the decrypted file is not a database (%1)")
            .arg(LibraryDatabase::lastError(db));
    const int rc = tables.step();
    if (rc != SQLITE_ROW)
        return QStringLiteral("the decrypted file is not a database (%1)")
            .arg(LibraryDatabase::lastError(db));
    if (tables.int64(0) == 0)
        return QStringLiteral("the database has no properties table, so it is no template library");
    return std::nullopt;
}

// Sizes that no page can have: not finite, negative or zero.
bool isUsableLength(double value)
{
    return std::isfinite(value) && value > 0;
}

} // namespace

std::shared_ptr<TemplateLibrary> TemplateLibraryFile::readLibraryFromDatabaseData(
    const QString &name, const QByteArray &databaseData, const QString &origin)
{
    auto library = std::make_shared<TemplateLibrary>();
    library->setName(name);
    library->readUserInfo();

    const auto unreadable = [&](const QString &reason) {
        FV_LOG(QStringLiteral("Library %1 cannot be used: %2").arg(origin, reason));
        library->setPageOrientation(LibraryPageOrientation::Unknown);
        return library;
    };

    const LibraryDatabase::Connection connection = LibraryDatabase::openFromData(databaseData);
    if (!connection)
        return unreadable(QStringLiteral("the database could not be loaded"));
    sqlite3 *db = connection.get();
    if (const std::optional<QString> problem = libraryDatabaseProblem(db))
        return unreadable(*problem);

    LibraryDatabase::Statement statement(db, QStringLiteral("select * from properties"));
    if (!statement.isValid())
        return unreadable(LibraryDatabase::lastError(db));
    const int spreadSizeColumn = statement.columnIndex("spread_size");
    const int physicalColumn = statement.columnIndex("spread_physical_size");
    const bool hasLibraryId = statement.columnIndex("library_id") >= 0;
    bool hasRow = false;
    int rc = SQLITE_ROW;
    while ((rc = statement.step()) == SQLITE_ROW) {
        hasRow = true;
        const QSizeF spreadSize = GeometryText::sizeFromString(statement.text(spreadSizeColumn));
        library->setPageWidth(float(spreadSize.width() / 2));
        library->setPageHeight(float(spreadSize.height()));
        library->updateSpreadSize();
        if (hasLibraryId) {
            const auto text = [&statement](const char *column) {
                return statement.text(statement.columnIndex(column));
            };
            library->setLibraryId(text("library_id"));
            library->setDisplayName(text("library_display_name"));
            library->setShortDisplayName(text("library_short_display_name"));
            library->setAuthorName(text("author_name"));
            library->setAuthorEmail(text("author_email"));
            library->setAuthorWebsite(text("author_website"));
            library->setAuthorMetadata(text("author_metadata"));
            library->setTemplateGapWidth(statement.real(statement.columnIndex("gap_width")));
            library->setHidden(statement.int64(statement.columnIndex("hidden")) == 1);
            std::optional<QList<double>> margins;
            const auto json = FVJSON::jsonObjectFromString(text("edge_margins"));
            if (json && json->is_array()) {
                QList<double> values;
                for (const auto &value : *json) {
                    if (value.is_number())
                        values.append(value.get<double>());
                }
                margins = values;
            }
            library->setEdgeMargins(margins);
            library->setAlbumTypeDependent(
                statement.int64(statement.columnIndex("album_type_dependent")) != 0);
        }
        library->setPhysicalSpreadSize(
            GeometryText::sizeFromString(statement.text(physicalColumn)));
    }
    if (rc != SQLITE_DONE)
        return unreadable(LibraryDatabase::lastError(db));

    const float pageWidth = library->pageWidth();
    const float pageHeight = library->pageHeight();
    // A library without a page size cannot be laid out in any album; negative, infinite or NaN
    // sizes would pass every comparison below as a square library.
    if (!hasRow)
        return unreadable(QStringLiteral("its properties table has no row"));
    if (!isUsableLength(pageWidth) || !isUsableLength(pageHeight)
        || !isUsableLength(library->spreadWidth()) || !isUsableLength(library->spreadHeight()))
        return unreadable(QStringLiteral("its page size %1 x %2 is not a size")
                              .arg(double(pageWidth))
                              .arg(double(pageHeight)));
    const QSizeF physical = library->physicalSpreadSize();
    if (!std::isfinite(physical.width()) || !std::isfinite(physical.height())
        || physical.width() < 0 || physical.height() < 0)
        return unreadable(QStringLiteral("its physical spread size %1 x %2 is not a size")
                              .arg(physical.width())
                              .arg(physical.height()));

    const float spreadWidth = library->spreadWidth();
    const float spreadHeight = library->spreadHeight();
    if ((spreadWidth == 1024.0f && spreadHeight == 768.0f)
        || (spreadWidth == 2048.0f && spreadHeight == 1536.0f)) {
        library->setPageOrientation(library->name().toLower().startsWith(QLatin1String("ipad"))
                                        ? LibraryPageOrientation::Tablet
                                        : LibraryPageOrientation::Portrait);
    } else if (pageHeight == pageWidth) {
        library->setPageOrientation(LibraryPageOrientation::Square);
    } else if (pageHeight > pageWidth) {
        library->setPageOrientation(LibraryPageOrientation::Portrait);
    } else if (pageHeight < pageWidth) {
        library->setPageOrientation(LibraryPageOrientation::Landscape);
    }
    return library;
}

// ---------------------------------------------------------------------------------------------
// Writer

QString TemplateLibraryFile::serializedProperties(const QVariantMap &properties)
{
    return FVJSON::JSONStringRepresentation(properties).value_or(QString(QLatin1String("")));
}

qint64 TemplateLibraryFile::positionNumberForContentId(const QVariant &contentId,
                                                       const QVariantList &locationSortedList)
{
    for (qsizetype i = 0; i < locationSortedList.size(); ++i) {
        if (locationSortedList.at(i).toMap().value(QStringLiteral("ContentID")) == contentId)
            return i;
    }
    return 0;
}

QVariantList TemplateLibraryFile::createListOfContents(const QVariantList &contents,
                                                       const QVariantList &locationSortedList)
{
    QVariantList records;
    records.reserve(contents.size());
    for (qsizetype i = 0; i < contents.size(); ++i) {
        const QVariantMap content = contents.at(i).toMap();
        records.append(QVariantMap{
            {QStringLiteral("OrderNumber"), qint64(i)},
            {QStringLiteral("PositionNumber"),
             positionNumberForContentId(content.value(QStringLiteral("ContentID")),
                                        locationSortedList)},
            {QStringLiteral("SerializedProperties"), serializedProperties(content)},
        });
    }
    return records;
}

namespace {

// `writeTemplateObject:toDatabase:isSpreadBased:sourceFileNames:isFlipped:previousTemplateIndex:`
// The spread flag is not stored: a page template is known by its non-zero category.
qint64 writeTemplateObject(const QVariantMap &templateObject, sqlite3 *db,
                           const QHash<QString, qint64> &sourceFileNames, bool isFlipped,
                           qint64 previousTemplateIndex)
{
    const qint64 number = templateObject.value(QStringLiteral("TemplateNumber")).toLongLong();
    const qint64 mirroringX = mirrorRowId(valueOrNull(templateObject, "FlipedHorizontalTemplate"),
                                          number, previousTemplateIndex);
    const qint64 mirroringY = mirrorRowId(valueOrNull(templateObject, "FlipedVerticalTemplate"),
                                          number, previousTemplateIndex);
    const QVariantList frames = TemplateLibraryFile::createListOfContents(
        templateObject.value(QStringLiteral("Contents")).toList(),
        templateObject.value(QStringLiteral("LocationSortedFrames")).toList());
    const QString nameString = templateObject.value(QStringLiteral("NameString")).toString();
    const QVariant displayName = valueOrNull(templateObject, "displayName");

    const QVariantList values = {
        valueOrNull(templateObject, "TemplateNumber"),
        valueOrNull(templateObject, "NameString"),
        valueOrNull(templateObject, "ContentsString"),
        valueOrNull(templateObject, "ContentsHash"),
        valueOrNull(templateObject, "ParentTemplateID"),
        valueOrNull(templateObject, "PagesCategory"),
        valueOrNull(templateObject, "Usage"),
        valueOrNull(templateObject, "BoundingBox"),
        valueOrNull(templateObject, "is3to2Ratio"),
        valueOrNull(templateObject, "ExpandedString"),
        Utilities::framesCountFromTemplateName(nameString),
        valueOrNull(templateObject, "SourceFileSpreadNumber"),
        sourceFileNames.value(templateObject.value(QStringLiteral("FileName")).toString(), 0),
        valueOrNull(templateObject, "isFullSpreadLayoutKey"),
        mirroringX,
        mirroringY,
        valueOrNull(templateObject, "isFullBleedLayout"),
        valueOrNull(templateObject, "SpreadUUID"),
        valueOrNull(templateObject, "backgroundFrameType"),
        displayName.isValid() && !displayName.isNull() ? displayName
                                                       : QVariant(QStringLiteral("NULL")),
    };
    const QString insertTemplate = QStringLiteral(
        "INSERT INTO templates (number, name, contents_string, contents_hash, "
        "parent_template_id, category_id, usage, bounding_box, is_3_2_ratio, contents_expanded, "
        "frames_count, source_file_spread_number, source_file_id, full_spread_layout, "
        "mirroring_x_parent_template_id, mirroring_y_parent_template_id, full_bleed_layout, "
        "template_uuid, background_image_alignment, mat_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!LibraryDatabase::execute(db, insertTemplate, values)) {
        logWriterError(db);
        return TemplateLayout::kNoneIndex;
    }
    const qint64 rowId = sqlite3_last_insert_rowid(db);

    LibraryDatabase::Statement insertFrame(
        db, QStringLiteral("INSERT INTO contents (template_id, order_number, position_number, "
                           "properties) VALUES (?, ?, ?, ?)"));
    for (const QVariant &value : frames) {
        const QVariantMap frame = value.toMap();
        insertFrame.reset();
        const bool ok =
            insertFrame.bindAll(
                {rowId, frame.value(QStringLiteral("OrderNumber")),
                 isFlipped ? QVariant(qint64(-1)) : frame.value(QStringLiteral("PositionNumber")),
                 frame.value(QStringLiteral("SerializedProperties"))})
            && insertFrame.step() == SQLITE_DONE;
        if (!ok)
            logWriterError(db);
    }
    return rowId;
}

} // namespace

bool TemplateLibraryFile::createLibraryAtPath(const QString &libraryPath,
                                              const QVariantMap &description, FVError *error)
{
    const LibraryDatabase::Connection connection = LibraryDatabase::openInMemory();
    sqlite3 *db = connection.get();
    if (!db) {
        return failWith(error, kLibraryFileErrorDomain, LibraryFileDatabaseFailed,
                        QStringLiteral("SQLite could not open a database"));
    }
    for (const QString &sql : LibraryFile::createStatements())
        LibraryDatabase::execute(db, sql);
    // One transaction: the rows are written as fast as the database allows.
    LibraryDatabase::execute(db, QStringLiteral("BEGIN TRANSACTION"));

    const QVariantMap properties = description.value(QStringLiteral("Properties")).toMap();
    if (description.contains(QStringLiteral("Properties"))) {
        const QVariantMap library = properties.value(QStringLiteral("LibraryProperties")).toMap();
        const QVariant margins = library.value(QStringLiteral("edge_margins"));
        QVariant marginsText;
        if (margins.isValid() && !margins.isNull()) {
            if (const auto text = FVJSON::JSONStringRepresentation(margins.toList()))
                marginsText = *text;
        }
        const QVariant gap = library.value(QStringLiteral("gap_width"));
        const QVariantList values = {
            valueOrNull(properties, "SpreadSize"),
            valueOrNull(properties, "PageSize"),
            valueOrNull(properties, "AuthorProperties"),
            valueOrNull(properties, "PhysicalSpreadSize"),
            gap.isValid() ? QVariant(Utilities::truncateValue(double(gap.toFloat()), 4))
                          : QVariant(),
            marginsText,
            valueOrNull(properties, "RulesetPropertie"),
            1.0,
            valueOrNull(library, "library_id"),
            valueOrNull(library, "library_display_name"),
            valueOrNull(library, "library_short_display_name"),
            valueOrNull(library, "author_name"),
            valueOrNull(library, "author_email"),
            valueOrNull(library, "author_website"),
            valueOrNull(library, "author_metadata"),
            valueOrNull(library, "hidden"),
            valueOrNull(library, "album_type_dependent"),
        };
        if (!LibraryDatabase::execute(
                db,
                QStringLiteral("INSERT INTO properties (spread_size, page_size, author_properties, "
                               "spread_physical_size, gap_width, edge_margins, ruleset, version, "
                               "library_id, library_display_name, library_short_display_name, "
                               "author_name, author_email, author_website, author_metadata, "
                               "hidden, album_type_dependent) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?)"),
                values))
            logWriterError(db);
    }

    QHash<QString, qint64> sourceFileNames;
    for (const QVariant &name : description.value(QStringLiteral("SourceFiles")).toList()) {
        if (LibraryDatabase::execute(
                db, QStringLiteral("INSERT INTO source_files (file_name) VALUES (?)"), {name}))
            sourceFileNames.insert(name.toString(), sqlite3_last_insert_rowid(db));
        else
            logWriterError(db);
    }

    // Mirror ids count on consecutive row ids; a failed row takes no id, so the counter keeps
    // the last id that was given out.
    qint64 previousRowId = 0;
    const QVariantMap templates = description.value(QStringLiteral("Templates")).toMap();
    for (const char *listKey : {"SpreadbasedTemplates", "PagebasedTemplates"}) {
        for (const QVariant &value : templates.value(QString::fromLatin1(listKey)).toList()) {
            const QVariantMap templateObject = value.toMap();
            const bool isFlipped =
                templateObject.value(QStringLiteral("IsFlipedTemplate")).toBool();
            const qint64 rowId =
                writeTemplateObject(templateObject, db, sourceFileNames, isFlipped, previousRowId);
            if (rowId != TemplateLayout::kNoneIndex)
                previousRowId = rowId;
        }
    }
    if (!LibraryDatabase::execute(db, QStringLiteral("COMMIT TRANSACTION")))
        logWriterError(db);

    const std::optional<QByteArray> databaseData = LibraryDatabase::serialize(db);
    if (!databaseData) {
        logWriterError(db);
        return failWith(error, kLibraryFileErrorDomain, LibraryFileDatabaseFailed,
                        LibraryDatabase::lastError(db));
    }
    return storeDatabaseData(*databaseData, libraryPath, error);
}
