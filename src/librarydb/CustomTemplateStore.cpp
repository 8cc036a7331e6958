/*
 * Keeps custom templates in three places: a JSON file under the user libraries, a row in the
 * in-memory custom_templates table, and the index's layout list with its row bindings. Loading
 * validates and parses a folder's files, inserts their rows in one transaction and only then
 * extends the list. Saving posts a will-save notification, whose observer here adds row and list
 * entry, and writes the file only if the layout is then listed. Updating goes from row to list to
 * file, removing from file to row to binding. List and bindings are changed under the mutex of the
 * index's shared data.
 */
#include "CustomTemplateStore.h"
#include "TemplateIndex_p.h"

#include "TemplatePickingUtilities.h"

#include <foundation/FVJSON.h>
#include <foundation/FreeSpaceWriting.h>
#include <foundation/JSONSchemaValidator.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities+Alerts.h>
#include <foundation/Utilities.h>
#include <platform/Assert.h>
#include <platform/CrashReportClient.h>
#include <platform/Dispatch.h>
#include <platform/FileWriting.h>
#include <platform/FVError.h>
#include <platform/Log.h>
#include <platform/NotificationCenter.h>
#include <platform/ResourceLocator.h>
#include <templates/LayoutBounds.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace {

const QString kJsonExtension = QStringLiteral(".json");
// Keys of one customSavedTemplateCount statement; SQLite allows many more, but a list of
// spreads has no upper bound.
constexpr qsizetype kKeysPerStatement = 500;

// The 18 columns stand in the order in which customRowValues() returns its values, which are bound
// by position. A new column has to go in at the same place here, in the update statement and in
// customRowValues().
QString insertCustomTemplateStatement()
{
    return QStringLiteral(
        "INSERT INTO custom_templates (type, name, contents_expanded, frames_count, "
        "h_frames_count, v_frames_count, s_frames_count, unique_key, page_side, "
        "full_spread_layout, full_bleed_layout, is_3_2_ratio, b_alignment, content_hash, "
        "contents_expanded_code, horizontal_mask, vertical_mask, square_mask) VALUES (?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

// Takes 19 values: the 18 of customRowValues() and, last, the key that picks the rows.
QString updateCustomTemplateStatement()
{
    return QStringLiteral(
        "UPDATE custom_templates SET type = ?, name = ?, contents_expanded = ?, frames_count = ?, "
        "h_frames_count = ?, v_frames_count = ?, s_frames_count = ?, unique_key = ?, "
        "page_side = ?, full_spread_layout = ?, full_bleed_layout = ?, is_3_2_ratio = ?, "
        "b_alignment = ?, content_hash = ?, contents_expanded_code = ?, horizontal_mask = ?, "
        "vertical_mask = ?, square_mask = ? WHERE unique_key = ?");
}

// The 18 row values of a custom template, in the column order of both statements.
QVariantList customRowValues(const TemplateLayout &layout)
{
    // The name, the template code and the three masks are all worked out from this one string, so
    // they agree with the contents stored beside them.
    const QString contents = layout.contentExpanded();
    const Utilities::PositionMasks masks = Utilities::bitMaskFromContentExpanded(contents);
    return {
        layout.isPageBaseTemplate() ? 1 : 0,
        Utilities::nameFromLongContentsString(contents),
        contents,
        qint64(layout.numHorizontals() + layout.numVerticals() + layout.numSquares()),
        qint64(layout.numHorizontals()),
        qint64(layout.numVerticals()),
        qint64(layout.numSquares()),
        layout.uniqueKey(),
        layout.isSinglePageTemplate() ? 0 : -1,
        layout.fullSpreadLayout() ? 1 : 0,
        layout.fullBleedLayout() ? 1 : 0,
        layout.is3to2RatioLayout() ? 1 : 0,
        qint64(layout.backgroundFrameAlignment()),
        layout.contentHash(),
        qint64(Utilities::templateCodeByString(contents)),
        qint64(masks.horizontal),
        qint64(masks.vertical),
        qint64(masks.square),
    };
}

QString schemaPath()
{
    return ResourceLocator::pathForResource(
        QString::fromLatin1(CustomTemplateStore::kCustomTemplateSchemaName),
        QStringLiteral("json"));
}

QDateTime creationDate(const QFileInfo &info)
{
    const QDateTime birth = info.birthTime();
    // File systems without birth times answer nothing or the epoch.
    if (birth.isValid() && birth.toMSecsSinceEpoch() > 0)
        return birth;
    return info.lastModified();
}

// Both paths must be canonical, or a link or ".." could hide where they lead. The added slash
// keeps "/u/Libs2" from counting as inside "/u/Libs", and the root itself is not inside either. An
// empty root is refused first, since every absolute path starts with the slash that would be left.
bool isInside(const QString &canonicalPath, const QString &canonicalRoot)
{
    return !canonicalRoot.isEmpty() && canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

// Writes over the old file only once the new bytes are complete on disk.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *errorText)
{
    // Asks about the path itself and not what it points to, so a link whose target is gone is
    // refused as well.
    if (QFileInfo(path).isSymLink()) {
        *errorText = QStringLiteral("%1 is a link").arg(path);
        return false;
    }
    FVError error;
    if (!FileWriting::writeFile(bytes, path, {}, &error)) {
        *errorText = error.message;
        return false;
    }
    return true;
}

void showNotEnoughFreeSpaceAlertLater(const QString &path)
{
    // The path is captured by copy, because the alert may run after the caller and its string are
    // gone.
    Dispatch::main(nullptr, [path] { Utilities::displayNotEnoughFreeSpaceAlert(path); });
}

// The layout travels twice: as a bare pointer in `object` and as a shared pointer in
// `objectValue`. saveCustomTemplateNotifications() reads the second one, so it can store the
// layout with shared ownership.
void postLayoutNotification(const char *name, const TemplateLayoutPtr &layout)
{
    Notification notification;
    notification.name = QString::fromLatin1(name);
    notification.object = layout.get();
    notification.objectValue = QVariant::fromValue(layout);
    NotificationCenter::defaultCenter().postNotification(notification);
}

// The custom table's next row id minus one: the length the custom list must have to stay in
// step with the rows.
qint64 customSequence(sqlite3 *db)
{
    // SQLite keeps the highest id ever given out here and does not lower it on a delete: after
    // rows 1 to 3 are inserted and row 2 is deleted, the answer is still 3. Before the first
    // insert the table has no entry, which gives 0.
    LibraryDatabase::Statement statement(
        db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
    if (!statement.bindAll({QString::fromLatin1(TemplateIndex::customTemplatesTableName)})
        || statement.step() != SQLITE_ROW)
        return 0;
    return statement.int64(0);
}

// The row bindings are keyed by row id while callers know only the unique key; this leads from one
// to the other. The ids come in ascending order, on which readCustomTemplateWithUniqueKey()
// relies. A failed query looks the same as a key without rows.
QList<qint64> customRowIdsForKey(sqlite3 *db, const QString &uniqueKey)
{
    QList<qint64> ids;
    LibraryDatabase::Statement statement(
        db, QStringLiteral("SELECT id FROM custom_templates WHERE unique_key = ? ORDER BY id"));
    if (!statement.bindAll({uniqueKey}))
        return ids;
    while (statement.step() == SQLITE_ROW)
        ids.append(statement.int64(0));
    return ids;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Files

CustomTemplateStore::CustomTemplateStore(TemplateIndex &index, QObject *parent)
    : QObject(parent)
    , m_index(index)
{
    initCustomTemplates();
}

CustomTemplateStore::~CustomTemplateStore() = default;

TemplateIndex::Private &CustomTemplateStore::data() const
{
    return m_index.internals();
}

void CustomTemplateStore::initCustomTemplates()
{
    // saveCustomTemplateLayout() looks for the layout in the list right after posting this
    // notification, so the handler has to have finished by the time the post returns. Without this
    // observer no new template could be saved.
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kCustomTemplateWillSaveNotification), this,
        [this](const Notification &notification) {
            saveCustomTemplateNotifications(notification);
        });
}

bool CustomTemplateStore::isValidCustomTemplateJsonData(const QByteArray &data)
{
    // Without the schema resource nothing can be checked, so every document counts as invalid and
    // no custom template is loaded.
    const QString schema = schemaPath();
    if (schema.isEmpty() || !QFileInfo(schema).isFile())
        return false;
    return JSONSchemaValidator::validateDocumentData(data, schema, QString(), QString());
}

bool CustomTemplateStore::isValidCustomTemplateJsonFile(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return isValidCustomTemplateJsonData(file.readAll());
}

// Oldest first. The loader inserts in this order, so row ids and list positions follow the age of
// the files. Paths that no longer exist are dropped, and files equal in both dates keep the order
// in which they were passed in.
QStringList CustomTemplateStore::sortedCutomTemplateFilePathsByDate(const QStringList &filePaths)
{
    struct Dated
    {
        QString path;
        QDateTime created;
        QDateTime modified;
    };
    std::vector<Dated> dated;
    dated.reserve(size_t(filePaths.size()));
    for (const QString &path : filePaths) {
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        dated.push_back({path, creationDate(info), info.lastModified()});
    }
    // Files made within one tick of the file system's clock share a creation time; the later
    // modified one counts as the newer.
    std::stable_sort(dated.begin(), dated.end(), [](const Dated &a, const Dated &b) {
        return a.created != b.created ? a.created < b.created : a.modified < b.modified;
    });
    QStringList sorted;
    sorted.reserve(qsizetype(dated.size()));
    for (const Dated &entry : dated)
        sorted.append(entry.path);
    return sorted;
}

// Gives the file that belongs to a layout, or an empty string when its library name or key cannot
// name one inside the user libraries. It creates nothing, and a folder that does not exist yet
// passes. Callers that create the folder therefore ask again afterwards.
QString CustomTemplateStore::customTemplateFilePath(const TemplateLayout &layout)
{
    const QString libraryName = layout.libraryName();
    const QString uniqueKey = layout.uniqueKey();
    // Both names come from the layout and become parts of a path, so each must be a single
    // component; a separator in one of them could lead to another folder.
    if (!TemplateIndex::isSinglePathComponent(libraryName) || uniqueKey.isEmpty()
        || !TemplateIndex::isSinglePathComponent(uniqueKey + kJsonExtension))
        return QString();
    const QString root = PathsManager::sharedManager().pathUserLibraries();
    const QString folder = root + QLatin1Char('/') + libraryName;
    const QFileInfo folderInfo(folder);
    // exists() follows links and is false for one whose target is gone, hence the second question.
    // Such a link has no canonical path and is refused below.
    if (folderInfo.exists() || folderInfo.isSymLink()) {
        // A folder that leads elsewhere (a link) must still end up inside the user libraries.
        const QString canonicalFolder = folderInfo.canonicalFilePath();
        if (canonicalFolder.isEmpty() || !folderInfo.isDir()
            || !isInside(canonicalFolder, QFileInfo(root).canonicalFilePath()))
            return QString();
    }
    return folder + QLatin1Char('/') + uniqueKey + kJsonExtension;
}

bool CustomTemplateStore::isAllFramesHas3To2RatioInTemplateLayout(const TemplateLayout &layout)
{
    const auto &frames = layout.arrayFrames();
    if (frames.isEmpty())
        return false;
    for (const LayoutFramePtr &frame : frames) {
        const QRectF rect = frame->frame();
        // Comparing the longer side with the shorter makes the orientation irrelevant: 300 x 200
        // and 200 x 300 both give 1.5. The tolerance of 0.1 lets 320 x 210 (about 1.52) pass and
        // turns 4:3 (about 1.33) away. The test for a side of zero or less comes first, so nothing
        // is divided by zero.
        const double longer = qMax(rect.width(), rect.height());
        const double shorter = qMin(rect.width(), rect.height());
        if (shorter <= 0.0 || qAbs(longer / shorter - 1.5) > 0.1)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Loading

void CustomTemplateStore::readCustomTemplatesForLibraries(const QStringList &libraryNames)
{
    const QString root = PathsManager::sharedManager().pathUserLibraries();
    for (const QString &name : libraryNames) {
        // The name becomes a folder below the root, so it must be a single path component, and the
        // library must be known to the lookup. Others are passed over without stopping the rest.
        if (!TemplateIndex::isSinglePathComponent(name) || !data().libraryLookup(name))
            continue;
        readCustomTemplatesFromFolder(root + QLatin1Char('/') + name);
    }
}

// Adds the templates of one folder to those already loaded. Files that cannot be read, validated
// or parsed, layouts with bad bounds and duplicate keys are left out one by one. A database error,
// in contrast, drops the whole folder.
void CustomTemplateStore::readCustomTemplatesFromFolder(const QString &folderPath)
{
    sqlite3 *db = data().inMemorydatabase.get();
    // The list follows the row ids: with no row id given out yet it starts empty; rows of
    // folders loaded before stay, and so do their layouts.
    const qint64 sequence = customSequence(db);
    {
        QMutexLocker locker(&data().mutex);
        data().generation.fetchAndAddRelaxed(1);
        // A sequence of 0 means that no custom row has been inserted, so layouts still in the list
        // would belong to no row and would shift the positions of those added below.
        if (sequence == 0)
            data().customTemplates.clear();
        else if (data().customTemplates.size() != sequence)
            FV_LOG(QStringLiteral("The custom list holds %1 layouts for %2 row ids")
                       .arg(data().customTemplates.size())
                       .arg(sequence));
    }

    const QDir folder(folderPath);
    if (!folder.exists())
        return;
    QStringList paths;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        if (name.endsWith(kJsonExtension))
            paths.append(folderPath + QLatin1Char('/') + name);
    }
    paths = sortedCutomTemplateFilePathsByDate(paths);

    // The bytes that are validated are the bytes that are parsed.
    QList<QByteArray> documents;
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (isValidCustomTemplateJsonData(bytes))
            documents.append(bytes);
    }
    if (documents.isEmpty())
        return;

    // Has one slot per document from the start, so the parallel tasks write to separate elements
    // without a lock or a reallocation, and the date order survives whichever task ends first. A
    // document that does not parse leaves its slot null. The call must not return before all tasks
    // are done, as the slots are read right after it.
    std::vector<TemplateLayoutPtr> parsed(size_t(documents.size()));
    Dispatch::concurrentApply(documents.size(), [&documents, &parsed](qsizetype i) {
        const std::optional<nlohmann::json> json = FVJSON::jsonObjectFromData(documents.at(i));
        if (json && json->is_object())
            parsed[size_t(i)] = std::make_shared<TemplateLayout>(*json);
    });

    // Starts with the keys already in the table and grows with each accepted layout, so it catches
    // duplicates of earlier folders as well as those within this one. As the files come oldest
    // first, the oldest of two in one folder is kept.
    QSet<QString> keys;
    {
        LibraryDatabase::Statement existing(
            db, QStringLiteral("SELECT unique_key FROM custom_templates"));
        while (existing.step() == SQLITE_ROW)
            keys.insert(existing.text(0));
    }
    QList<TemplateLayoutPtr> layouts;
    QList<QVariantList> pendingInserts;
    for (const TemplateLayoutPtr &layout : parsed) {
        if (!layout)
            continue;
        if (const QString problem = LayoutBounds::layoutProblem(*layout); !problem.isEmpty()) {
            FV_LOG(QStringLiteral("Custom template %1 was left out: %2.")
                       .arg(layout->uniqueKey(), problem));
            continue;
        }
        if (keys.contains(layout->uniqueKey())) {
            const QString message =
                QStringLiteral("Duplicate layout with unique key %1").arg(layout->uniqueKey());
            FV_LOG(message);
            FV_REPORT(QStringLiteral("warning"), message);
            continue;
        }
        keys.insert(layout->uniqueKey());
        QMutexLocker locker(&data().mutex);
        // The two lists grow together, so index i means the same template in both. The insert loop
        // and the binding loop below depend on that.
        layouts.append(layout);
        pendingInserts.append(customRowValues(*layout));
    }
    if (layouts.isEmpty())
        return;

    QString errorText;
    QList<qint64> rowIds;
    // One transaction covers the folder, so a failure at any row can undo the rows before it.
    bool succeeded = LibraryDatabase::execute(db, QStringLiteral("BEGIN TRANSACTION"));
    if (!succeeded)
        errorText = LibraryDatabase::lastError(db);
    LibraryDatabase::Statement insert(db, insertCustomTemplateStatement());
    for (qsizetype i = 0; succeeded && i < pendingInserts.size(); ++i) {
        // A failed bind is given an error code of its own, so that it takes the same way out as a
        // failed insert.
        const int rc = insert.bindAll(pendingInserts.at(i)) ? insert.step() : SQLITE_MISUSE;
        // SQLite refuses new values for a statement that has been stepped and not reset, so this
        // comes before the next round's bindAll().
        insert.reset();
        if (rc != SQLITE_DONE) {
            errorText = LibraryDatabase::lastError(db);
            succeeded = false;
            break;
        }
        rowIds.append(sqlite3_last_insert_rowid(db));
    }
    // Swaps in an empty statement, so the prepared insert is not held while the transaction is
    // committed or rolled back.
    insert = LibraryDatabase::Statement();
    if (succeeded && !LibraryDatabase::execute(db, QStringLiteral("COMMIT TRANSACTION"))) {
        errorText = LibraryDatabase::lastError(db);
        succeeded = false;
    }
    // The sequence table is rolled back like any other, so customSequence() again matches the
    // list, which has not been touched yet. If the transaction could not even begin, the loop
    // above did not run and there are no rows to undo.
    if (!succeeded) {
        // Nothing of the folder stays: rows and list go back together.
        LibraryDatabase::execute(db, QStringLiteral("ROLLBACK TRANSACTION"));
        FV_LOG(QStringLiteral("Folvara could not load custom templates!"));
        const QString message = QStringLiteral("Error: %1").arg(errorText);
        FV_LOG(message);
        FV_REPORT(QStringLiteral("error"), message);
        return;
    }

    // Reached only after the commit, so readers of the list never meet a layout whose row could
    // still vanish. With three layouts listed and ids 1 to 3 used, two new files get rows 4 and 5
    // and list positions 3 and 4.
    QMutexLocker locker(&data().mutex);
    auto &bindings = data().rowBindings[size_t(TemplateTableKind::Custom)];
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        data().customTemplates.append(layouts.at(i));
        data().generation.fetchAndAddRelaxed(1);
        bindings.insert(rowIds.at(i), IndexRowBinding{.layout = layouts.at(i)});
    }
}

// ---------------------------------------------------------------------------------------------
// Saving, updating, removing

bool CustomTemplateStore::saveCustomTemplateLayout(const TemplateLayoutPtr &aLayout)
{
    if (!aLayout)
        Assert::fail("aLayout != nil", Q_FUNC_INFO,
                     "DataClasses/LibraryWrapper/DBLibraryWrapper+CustomTemplates", __LINE__,
                     QStringLiteral("Folvara could not save empty layout."));

    // All checks down to the free space test come before the will-save notification, so a layout
    // refused by one of them leaves neither a row nor a list entry.
    if (const QString problem = LayoutBounds::layoutProblem(*aLayout); !problem.isEmpty()) {
        FV_LOG(QStringLiteral("Folvara did not save custom template %1: %2.")
                   .arg(aLayout->uniqueKey(), problem));
        return false;
    }
    QString path = customTemplateFilePath(*aLayout);
    if (path.isEmpty()) {
        FV_LOG(QStringLiteral("Folvara could not save custom template %1 of library %2: the name "
                              "cannot name a file in the user libraries.")
                   .arg(aLayout->uniqueKey(), aLayout->libraryName()));
        return false;
    }
    PathsManager::checkFolderExistsAtPath(QFileInfo(path).path());
    // The folder exists now; where it leads is checked again.
    path = customTemplateFilePath(*aLayout);
    if (path.isEmpty() || !QFileInfo(QFileInfo(path).path()).isDir()) {
        FV_LOG(QStringLiteral("Folvara could not create the custom template folder of library %1.")
                   .arg(aLayout->libraryName()));
        return false;
    }

    // Must come before the layout is turned into JSON and before the notification, because both
    // the file and the table row take the flag from the layout.
    aLayout->setIs3to2RatioLayout(isAllFramesHas3To2RatioInTemplateLayout(*aLayout));
    const std::optional<QByteArray> bytes = FVJSON::JSONDataRepresentation(aLayout->jsonObject());
    if (!bytes) {
        FV_LOG(QStringLiteral(
            "Folvara could not save custom template. Please check your free space!"));
        return false;
    }
    if (!verifyFreeDiskSpaceAtPath(*bytes, path)) {
        showNotEnoughFreeSpaceAlertLater(path);
        return false;
    }

    // The observer registered in initCustomTemplates() inserts the row and extends the list during
    // this call. It has no way to return a result, so the list is asked next.
    postLayoutNotification(kCustomTemplateWillSaveNotification, aLayout);

    bool saved = false;
    // Shared pointers compare by address, so this asks for this very object and not for an equal
    // template. A layout that was listed before also passes, and its file is written again.
    if (m_index.customTemplates().contains(aLayout)) {
        QString errorText;
        saved = writeAtomically(path, *bytes, &errorText);
        if (!saved) {
            FV_LOG(QStringLiteral(
                "Folvara could not save custom template. Please check your free space!"));
            FV_LOG(errorText);
        }
    } else {
        FV_LOG(QStringLiteral(
            "Folvara could not add custom template. 'Insert' request was not success."));
    }
    // Follows every will-save notification posted above, so the two come in pairs. Whether the
    // file was written is told by the return value alone.
    postLayoutNotification(kCustomTemplateDidSaveNotification, aLayout);
    return saved;
}

void CustomTemplateStore::saveCustomTemplateNotifications(const Notification &notification)
{
    // The result is null when the notification carries something other than a shared layout
    // pointer.
    const TemplateLayoutPtr layout = notification.objectValue.value<TemplateLayoutPtr>();
    if (!layout)
        return;
    // The layout is taken only if the hash of its library alone equals the hash of the libraries
    // the index holds. Otherwise it stays out of the list, and saveCustomTemplateLayout() then
    // writes no file.
    const QString hash = m_index.librariesHashString();
    if (hash.isEmpty()
        || TemplateIndex::getLibrariesNameHashString({layout->libraryName()}, data().libraryLookup)
               != hash)
        return;
    {
        QMutexLocker locker(&data().mutex);
        // Saving a listed layout again must not give it a second row. The list still contains it,
        // so the caller goes on to write the file.
        if (data().customTemplates.contains(layout)) {
            FV_LOG(QStringLiteral(
                "Folvara could not add custom template. Current template already added!"));
            return;
        }
    }
    sqlite3 *db = data().inMemorydatabase.get();
    const std::shared_ptr<LibraryDatabase::Statement> insert =
        data().statement(insertCustomTemplateStatement());
    const bool inserted =
        insert && insert->bindAll(customRowValues(*layout)) && insert->step() == SQLITE_DONE;
    // The statement is shared through the index data and may be handed out again, so it is reset
    // after a failure as well as after a success.
    if (insert)
        insert->reset();
    if (!inserted) {
        const QString message =
            QStringLiteral("Folvara could not save custom template. Database update error "
                           "recived: %1")
                .arg(LibraryDatabase::lastError(db));
        FV_LOG(message);
        FV_REPORT(QStringLiteral("error"), message);
        return;
    }
    // SQLite remembers only the last insert of the connection, so the id is read before anything
    // else can insert a row.
    const qint64 rowId = sqlite3_last_insert_rowid(db);
    QMutexLocker locker(&data().mutex);
    data().customTemplates.append(layout);
    data().generation.fetchAndAddRelaxed(1);
    data().rowBindings[size_t(TemplateTableKind::Custom)].insert(rowId,
                                                                 IndexRowBinding{.layout = layout});
}

// Replaces the stored template that has the same unique key; the key itself cannot be changed this
// way. False with nothing touched when the key is unknown, the path is refused, the layout cannot
// be turned into JSON or the space is short.
bool CustomTemplateStore::updateCustomTemplateLayout(const TemplateLayoutPtr &layout)
{
    if (!layout)
        return false;
    // The object now in the list is usually not the one passed in, so it is found through its key
    // first and then located by address.
    const TemplateLayoutPtr stored = readCustomTemplateWithUniqueKey(layout->uniqueKey());
    qsizetype position = -1;
    {
        QMutexLocker locker(&data().mutex);
        if (stored)
            position = data().customTemplates.indexOf(stored);
    }
    if (position < 0)
        return false;

    // Everything that can refuse the file write is asked before the row changes.
    const QString path = customTemplateFilePath(*layout);
    if (path.isEmpty()) {
        FV_LOG(QStringLiteral("Folvara could not update custom template %1: the name cannot name "
                              "a file in the user libraries.")
                   .arg(layout->uniqueKey()));
        return false;
    }
    const std::optional<QByteArray> bytes =
        FVJSON::JSONDataRepresentation(layout->copy()->jsonObject());
    if (!bytes)
        return false;
    if (!verifyFreeDiskSpaceAtPath(*bytes, path)) {
        showNotEnoughFreeSpaceAlertLater(path);
        return false;
    }

    sqlite3 *db = data().inMemorydatabase.get();
    // The update changes every row with this key, so the bindings of all these ids have to be
    // pointed at the new layout below.
    const QList<qint64> rowIds = customRowIdsForKey(db, layout->uniqueKey());
    QVariantList values = customRowValues(*layout);
    // The nineteenth value, for the WHERE clause.
    values.append(layout->uniqueKey());
    if (!LibraryDatabase::execute(db, updateCustomTemplateStatement(), values)) {
        FV_LOG_DATABASE_ERROR(db, "error:");
        return false;
    }
    {
        QMutexLocker locker(&data().mutex);
        // Replaced in place: the list keeps its length and its order, which follow the row ids.
        data().customTemplates[position] = layout;
        data().generation.fetchAndAddRelaxed(1);
        auto &bindings = data().rowBindings[size_t(TemplateTableKind::Custom)];
        for (qint64 rowId : rowIds)
            bindings.insert(rowId, IndexRowBinding{.layout = layout});
    }

    PathsManager::checkFolderExistsAtPath(QFileInfo(path).path());
    QString errorText;
    // The path is worked out again because the folder may have been created only just now, and
    // where it leads counts at the moment of writing.
    const bool written =
        !customTemplateFilePath(*layout).isEmpty() && writeAtomically(path, *bytes, &errorText);
    if (!written)
        FV_LOG(QStringLiteral("Folvara could not update custom template file %1: %2")
                   .arg(path, errorText));
    // Row and list already hold the new layout here, so observers are told even when the file
    // could not be written; the return value reports the file.
    postLayoutNotification(kCustomTemplateDidUpdateNotification, layout);
    return written;
}

// Deletes the file first: if that fails, row and binding stay and the template remains usable.
// False also when there was no file to delete.
bool CustomTemplateStore::removeCustomTemplate(const TemplateLayout &layout)
{
    const QString path = customTemplateFilePath(layout);
    if (path.isEmpty()) {
        FV_LOG(QStringLiteral("Folvara could not remove custom template %1: the name cannot name "
                              "a file in the user libraries.")
                   .arg(layout.uniqueKey()));
        return false;
    }
    const QFileInfo info(path);
    // A link whose target is gone does not count as existing, yet it still occupies the name and
    // can be removed.
    if (!info.exists() && !info.isSymLink())
        return false;
    QFile file(path);
    if (!file.remove()) {
        FV_LOG(QStringLiteral("Folvara could not remove custom template from disk. Error: %1")
                   .arg(file.errorString()));
        return false;
    }
    sqlite3 *db = data().inMemorydatabase.get();
    // Read before the delete, since afterwards no row is left to tell which bindings belong to the
    // key.
    const QList<qint64> rowIds = customRowIdsForKey(db, layout.uniqueKey());
    if (!LibraryDatabase::execute(
            db, QStringLiteral("DELETE FROM custom_templates WHERE unique_key = ?"),
            {layout.uniqueKey()})) {
        FV_LOG(QStringLiteral("Folvara could not remove custom template from database. Error: %1")
                   .arg(LibraryDatabase::lastError(db)));
        return false;
    }
    // Only the bindings go. The layout keeps its place in the list, whose length has to follow the
    // row ids given out, and a delete does not take those back.
    QMutexLocker locker(&data().mutex);
    auto &bindings = data().rowBindings[size_t(TemplateTableKind::Custom)];
    for (qint64 rowId : rowIds)
        bindings.remove(rowId);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lookups

qint64 CustomTemplateStore::customSavedTemplateCount(const QStringList &uniqueKeys) const
{
    // Duplicates are dropped over the whole list, because a key that turned up in two statements
    // would be counted twice. 1200 different keys are asked in three statements of 500, 500 and
    // 200.
    const QStringList keys(QSet<QString>(uniqueKeys.cbegin(), uniqueKeys.cend()).values());
    qint64 count = 0;
    for (qsizetype start = 0; start < keys.size(); start += kKeysPerStatement) {
        const QStringList chunk = keys.mid(start, kKeysPerStatement);
        QString sql = QStringLiteral("SELECT count(*) FROM custom_templates WHERE unique_key IN (");
        QVariantList values;
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            // Builds one placeholder per key, so three keys give "IN (?, ?, ?)" and the keys
            // themselves never become part of the SQL text.
            sql += i == 0 ? QLatin1String("?") : QLatin1String(", ?");
            values.append(chunk.at(i));
        }
        sql += QLatin1Char(')');
        LibraryDatabase::Statement statement(data().inMemorydatabase.get(), sql);
        // A statement that fails adds nothing, so the result can be too low but not too high.
        if (statement.bindAll(values) && statement.step() == SQLITE_ROW)
            count += statement.int64(0);
    }
    return count;
}

qint64 CustomTemplateStore::customTemplateCount() const
{
    // A negative row count is turned into 0, so callers can use the result as a plain number.
    return qMax<qint64>(m_index.rowCount(TemplateTableKind::Custom), 0);
}

// The layouts come in row id order. An empty digest, a failed query and a digest without matches
// all give nullopt, so a returned list holds at least one layout.
OptionalLayoutList CustomTemplateStore::readCustomTemplatesWithContentHash(
    const QString &digest) const
{
    if (digest.isEmpty())
        return std::nullopt;
    LibraryDatabase::Statement statement(
        data().inMemorydatabase.get(),
        QStringLiteral("SELECT id FROM custom_templates WHERE content_hash = ? ORDER BY id"));
    if (!statement.bindAll({digest}))
        return std::nullopt;
    LayoutList layouts;
    while (statement.step() == SQLITE_ROW) {
        // A row for which the index has no layout is passed over instead of putting a null into
        // the list.
        if (TemplateLayoutPtr layout = m_index.layoutForRow(
                TemplateTableKind::Custom, statement.int64(0), QString(), false, false, false, 0))
            layouts.append(layout);
    }
    if (layouts.isEmpty())
        return std::nullopt;
    return layouts;
}

TemplateLayoutPtr CustomTemplateStore::readCustomTemplateWithUniqueKey(
    const QString &uniqueKey) const
{
    const QList<qint64> rowIds = customRowIdsForKey(data().inMemorydatabase.get(), uniqueKey);
    TemplateLayoutPtr found;
    for (qint64 rowId : rowIds) {
        if (TemplateLayoutPtr layout = m_index.layoutForRow(TemplateTableKind::Custom, rowId,
                                                            QString(), false, false, false, 0))
            found = layout;
    }
    return found;
}
