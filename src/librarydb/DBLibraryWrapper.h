#pragma once
#include <templates/TemplateLayout.h>

#include <foundation/TemplateIndexUpdater.h>

#include "LayoutContainer.h"
#include "LibraryLookup.h"
#include "TemplateIndexRow.h"
#include "TemplatePickingParams.h"
#include "TemplateSearchResults.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

struct FVError;
struct Notification;
class TemplateLibrary;

/// A pair of a layout and its template description ("template_layout", "template_object").
struct TemplateRecord
{
    TemplateLayoutPtr templateLayout;
    /// "TemplateID", "TemplateNumber", "NameString", "ContentsString", "ContentsHash",
    /// "ParentTemplateID", "CategoryID", "Usage", "BoundingBox", "is3to2Ratio",
    /// "SourceFileSpreadNumber", "SourceFileID", "ExpandedString", "FlipedHorizontalTemplate",
    /// "FlipedVerticalTemplate", "isFullBleedLayout", "backgroundFrameType" and, when present,
    /// "library_id" and "SpreadUUID". ("TemplateLayoutObject" is `templateLayout` itself.)
    QVariantMap templateObject;
};

/// One entry of a library's page-combination rule set: a key ("A", "*A", "A*", "first+last",
/// "background-frames") and its list of texts, in the order the rule set's text gives them.
struct PageCombinationRule
{
    QString key;
    QStringList entries;
    friend bool operator==(const PageCombinationRule &, const PageCombinationRule &) = default;
};
using PageCombinationRuleSet = QList<PageCombinationRule>;

/// What reading one library gives (`createTemplatesForLibrary:fromDB:`).
struct LibraryReadResult
{
    QList<TemplateRecord> spreadbaseTemplates;             // "spreadbase_templates"
    QList<TemplateRecord> templatesWithBackground;         // "templates_with_background"
    QList<TemplateRecord> pagebaseTemplates;               // "pagebase_templates"
    std::optional<PageCombinationRuleSet> templatesRulset; // "templates_rulset"
    /// "templates_pagabase_sorted_by_caterogy_id": 26 lists, "A" to "Z".
    QList<QList<TemplateRecord>> templatesPagabaseSortedByCaterogyId;
    QList<IndexRow> insertTemplates; // "insert_templates"
};

/// The template library database: reads and writes the encrypted library files and owns one
/// template index, an in-memory SQLite database with the tables "templates_index",
/// "page_based_templates", "templates_background" and "custom_templates", together with the
/// layout objects its rows stand for.
///
/// Decrypted databases never touch the disk: a library is decrypted into memory and loaded into
/// its connection with sqlite3_deserialize; a database to be stored is taken with
/// sqlite3_serialize and encrypted before the old file is replaced.
///
/// Threads: one index is used by one thread at a time (the main thread). While the index is
/// filled, the insert queue "com.example.Folvara.InsertQueue" is its only writer and the layout
/// lists are replaced from the concurrent pool under the wrapper's lock.
class DBLibraryWrapper : public QObject, public TemplateIndexUpdater
{
    Q_OBJECT
public:
    static constexpr const char *fullSpreadTemplatesDatabaseName = "templates_index";
    static constexpr const char *pageBaseTemplatesDatabaseName = "page_based_templates";
    static constexpr const char *fullSpreadWithBackgroundTemplatesDatabaseName =
        "templates_background";
    static constexpr const char *customTemplatesTableName = "custom_templates";
    /// "None" for an index or identifier (2^63 - 1).
    static constexpr qint64 kNoneIndex = TemplateLayout::kNoneIndex;
    static constexpr const char *kInsertQueueName = "com.example.Folvara.InsertQueue";

    /// `init`: an empty index with its tables, ready to be filled, that finds its libraries
    /// among those the templates manager has loaded.
    explicit DBLibraryWrapper(QObject *parent = nullptr);
    /// The same finding its libraries through `libraryLookup`.
    explicit DBLibraryWrapper(LibraryLookup libraryLookup, QObject *parent = nullptr);
    ~DBLibraryWrapper() override;

    /// The shared instance: reads library files; otherwise an ordinary empty index.
    static DBLibraryWrapper *sharedObject();

    /// The libraries the templates manager has loaded, by name.
    static LibraryLookup defaultLibraryLookup();
    /// How this index finds a library by its name.
    const LibraryLookup &libraryLookup() const;

    /// The table name of a table kind (one of the four constants).
    static const char *tableName(TemplateTableKind table);

    // Library file: the same as TemplateLibraryFile's functions of these names.

    std::shared_ptr<TemplateLibrary> readLibraryAtPath(const QString &libraryPath);
    std::shared_ptr<TemplateLibrary> readLibraryFromDatabaseData(const QString &name,
                                                                 const QByteArray &databaseData,
                                                                 const QString &origin);
    bool createLibraryAtPath(const QString &libraryPath, const QVariantMap &description,
                             FVError *error = nullptr);
    static std::optional<QByteArray> decryptedDatabaseAtPath(const QString &path,
                                                             FVError *error = nullptr);
    static bool storeDatabaseData(const QByteArray &databaseData, const QString &destinationPath,
                                  FVError *error = nullptr);
    static QVariantList createListOfContents(const QVariantList &contents,
                                             const QVariantList &locationSortedList);
    static qint64 positionNumberForContentId(const QVariant &contentId,
                                             const QVariantList &locationSortedList);
    static QString serializedProperties(const QVariantMap &properties);

    // Template index

    /// Opens a new in-memory index with `regexp` and the four tables and their indexes. A
    /// previous index of this wrapper is closed first.
    void initInmemoryDatabase();
    /// Executes one statement with its values bound; logs and reports a failure.
    bool updateInmemoryDatabaseWithRequest(const UpdateRequest &request);
    /// Inserts every row list in one transaction; a failing row is logged, reported and
    /// skipped. Inserted rows record their binding against their row id.
    void insertData(const QList<QList<IndexRow>> &data);
    /// Empties the layout lists (custom list included), the row bindings and every table, and
    /// resets the tables' row-id counters.
    void clearInmemoryDatabaseAndStoredObjects();
    /// The whole index as SQLite database bytes (sqlite3_serialize), to be encrypted by the
    /// caller; std::nullopt on failure.
    std::optional<QByteArray> serializedInmemoryDatabase() const;
    /// Replaces the index's content with a database given as bytes (sqlite3_deserialize); the
    /// row bindings are emptied (see rebuildRowBindings). False, with the index unchanged, when
    /// the bytes are no database with the index's tables.
    bool replaceInmemoryDatabaseWithData(const QByteArray &databaseData);
    /// Appends layouts to the three lists under the wrapper's lock (restoring an index).
    void appendTemplateLists(const QList<TemplateLayoutPtr> &spreadBaseTemplates,
                             const QList<TemplateLayoutPtr> &spreadBaseTemplatesWithBackground,
                             const QList<TemplateLayoutPtr> &pageBaseTemplates);

    /// Fills the index from one library file (`createTemplateLibrary:fromDB:andSaveTemplates
    /// ToPath:`). `pathToCachedTemplates` is the archive folder of the index cache; empty
    /// means no archives are written.
    void buildPageToPageTableForLibrary(const TemplateLibrary &library, const QString &path,
                                        const QString &pathToCachedTemplates = QString());
    void createTemplateLibrary(const TemplateLibrary &library, const QString &path,
                               const QString &saveTemplatesToPath = QString());

    /// Reads the templates and contents of a library file. An unreadable file gives an empty
    /// result (no records, no rule set).
    LibraryReadResult createTemplatesForLibrary(const TemplateLibrary &library,
                                                const QString &libraryPath);
    /// The same for decrypted database bytes; `origin` names them in the log.
    LibraryReadResult createTemplatesForLibraryFromData(const TemplateLibrary &library,
                                                        const QByteArray &databaseData,
                                                        const QString &origin);

    /// Archives the three record lists into `folder` ("<name>_sp", "_bg", "_pb", the name being
    /// the folder's base name) on the concurrent pool and replaces the wrapper's lists with their
    /// layouts; waits for the jobs. An empty folder writes no archives.
    void saveTemplates(const LibraryReadResult &readResult, const QString &folder);
    /// Replaces `folder` with the archives of the three layout lists as they stand, written in
    /// parallel; a failed write is reported by the next `updateWithLibraryWithNames`.
    void saveTemplateArchives(const QString &folder);
    /// Writes the keyed archive of a layout list when the volume keeps 5 MiB free beyond it.
    static bool saveTemplatesToFile(const QList<TemplateLayoutPtr> &templates,
                                    const QString &filePath, FVError *error = nullptr);

    static QList<QList<TemplateRecord>> categoriesArray();
    static QList<QList<TemplateRecord>> createArrayOfArrayWithSize(qsizetype size);

    /// The JSON object of a frame's stored properties; std::nullopt when the text is not one.
    static std::optional<QVariantMap> serializeLayoutProperties(const QString &properties);
    /// The rectangle of "bounds" ("{{x, y}, {w, h}}"); zero when absent.
    static QRectF readFrameFromLayoutProperties(const QVariantMap &properties);
    /// The integer "FrameConnection"; 0 when absent.
    static qint64 readConnectionParameterFromLayoutProperties(const QVariantMap &properties);
    /// Same frame count (at least one) and every frame within 20.48 on x, y, width and height.
    static bool compareTemplates(const TemplateLayout &first, const TemplateLayout &second);

    /// Copies of the layout lists (safe while archiving jobs replace them).
    QList<TemplateLayoutPtr> spreadBaseTemplates() const;
    QList<TemplateLayoutPtr> pageBaseTemplates() const;
    QList<TemplateLayoutPtr> spreadBaseTemplatesWithBackground() const;
    QList<TemplateLayoutPtr> customTemplates() const;
    QString librariesHashString() const;
    void setLibrariesHashString(const QString &librariesHashString);

    /// What row `rowId` of `table` stands for; std::nullopt for an unknown row.
    std::optional<IndexRowBinding> rowBinding(TemplateTableKind table, qint64 rowId) const;
    /// Records what a row stands for (custom-template rows, restored indexes).
    void setRowBinding(TemplateTableKind table, qint64 rowId, const IndexRowBinding &binding);
    /// Rebuilds every row binding from the tables and the three layout lists, for an index
    /// whose rows were restored rather than inserted: library rows by their unique key,
    /// composed rows by their page ids together with their unique key. Returns the number of
    /// rows that found nothing.
    qint64 rebuildRowBindings();
    /// The number of rows of a table (-1 when the query fails).
    qint64 rowCount(TemplateTableKind table) const;
    /// The layout an index row leads to: the stored layout of a library or custom row, or the
    /// layout composed from the row's page layouts (with the row's contents and flags). Rows
    /// without a binding fall back to list positions (row id - 1) and page template ids. Null
    /// when nothing is found.
    TemplateLayoutPtr layoutForRow(TemplateTableKind table, qint64 rowId,
                                   const QString &contentExpanded, bool fullSpreadLayout,
                                   bool fullBleedLayout, bool is3to2Ratio, qint64 bAlignment) const;

    /// True when `name` can name a library folder or file: one path component, not "." or
    /// "..", without "/", "\\" or NUL.
    static bool isSinglePathComponent(const QString &name);

    // Page-layout combinations

    /// One request list per rule-set key, in rule-set order; empty without a rule set.
    QList<QList<IndexRow>> calculateSpreadBaseTemplateCombination(
        const LibraryReadResult &readResult) const;
    static QList<IndexRow> createCombinationOfPageBaseTemplatesUsingRules(
        const PageCombinationRuleSet &rules, const QString &ruleSetKey,
        const QList<QList<TemplateRecord>> &pageBaseTemplates);
    static void createPageBaseTemplateFromLayouts(const QList<TemplateRecord> &leftLayouts,
                                                  const QList<TemplateRecord> &rightLayouts,
                                                  bool combineSameIds,
                                                  QList<IndexRow> &insertRequests);
    static void createSinglePageSpreadTemplates(const QList<TemplateRecord> &layouts,
                                                qint32 pageSide, bool withBackground,
                                                QList<IndexRow> &insertRequests);
    static void createPageBaseLayoutWithBackgroundFromFromLayouts(
        const QList<TemplateRecord> &layouts, QList<IndexRow> &insertRequests);
    /// The text without "*" and "!".
    static QString readCategoryLetterFromValueNew(const QString &value);
    /// A rule set from its JSON text; std::nullopt for an empty text or one that is not a JSON
    /// object. Entries that are not texts are left out.
    static std::optional<PageCombinationRuleSet> rulesetFromJsonText(const QString &text);

    // Spread composition

    /// The page layout with that template id in `pageBaseTemplates`, or null.
    TemplateLayoutPtr findPagebaseTemplateByTemplateId(qint64 templateId) const;
    TemplateLayoutPtr createSpreadBaseTemplateFromPageBaseTemplateWithID(
        qint64 leftPageId, qint64 rightPageId, const QString &contentExpanded,
        bool isResultTemplateFullSpreadLayout, bool isResultTemplateFullBleed,
        bool isResultTemplateHas3to2RatioFrames) const;
    TemplateLayoutPtr createSpreadBaseTemplateWithBackgroundFromPageBaseTemplateWithID(
        qint64 leftPageId, qint64 rightPageId, const QString &contentExpanded,
        bool isResultTemplateFullSpreadLayout, bool isResultTemplateFullBleed,
        bool isResultTemplateHas3to2RatioFrames) const;
    TemplateLayoutPtr createSinglePageBaseTemplateFromaPageBaseTemplateWithID(
        qint64 pageId, const QString &contentExpanded, bool background) const;

    /// The compositions on page layouts given directly (what the id forms do once the pages
    /// are found).
    static TemplateLayoutPtr composeSpread(const TemplateLayout &leftPage,
                                           const TemplateLayout &rightPage,
                                           const QString &contentExpanded, bool fullSpread,
                                           bool fullBleed, bool has3to2RatioFrames);
    static TemplateLayoutPtr composeSpreadWithBackground(const TemplateLayout &page,
                                                         bool pageOnRight,
                                                         const QString &contentExpanded,
                                                         bool fullBleed, bool has3to2RatioFrames);
    static TemplateLayoutPtr composeSinglePage(const TemplateLayout &page,
                                               const QString &contentExpanded, bool background);
    /// The unique keys the compositions give; the composed index rows carry the same keys.
    static QString composedSpreadUniqueKey(const TemplateLayout &leftPage,
                                           const TemplateLayout &rightPage);
    static QString composedBackgroundUniqueKey(const TemplateLayout &page, bool pageOnRight);
    static QString singlePageUniqueKey(const TemplateLayout &page, qint32 pageSide,
                                       bool background);

    // Like states (DBLibraryWrapper+Likes.cpp)

    /// Runs one like-state request of the template model on the index.
    bool executeTemplateIndexUpdate(const TemplateIndexUpdateRequest &request) override;
    /// Sets every row to neutral once, then applies the liked and disliked lists of each named
    /// library (so an index over several libraries carries the states of all of them). Names
    /// without a library are skipped; failures are logged and the next statement runs.
    void updateInmemoryDatabaseLikesForLibraries(const QStringList &libraryNames) override;

    // Index cache (DBLibraryWrapper+Cache.cpp): per set of libraries, the index database
    // (encrypted with the library password) and the archives of its three layout lists in the
    // cached-libraries folder, and the restored lists in the process-wide TemplatesCache.

    static constexpr const char *kCacheVersionFileName = "library_version.txt";
    static constexpr const char *kCacheVersion = "1.0.0";
    static constexpr const char *kCacheDatabaseExtension = "db";
    static constexpr const char *kCacheArchiveFolderExtension = "bundle";

    /// Restores the index of the libraries from the cache, or fills it from the library files
    /// and writes the cache; then applies the like states (and the custom templates). False,
    /// with what could not be written in *cacheError, when the cache files are not all on disk
    /// afterwards; the index in memory is complete either way.
    bool updateWithLibraryWithNames(const QStringList &libraryNames,
                                    bool shouldClearInmemoryDatabase,
                                    FVError *cacheError = nullptr);
    /// The index cache key of the names in their order: MD5 of "<name>_<version %.4f>_" for
    /// each and the build identifier. A library that is unknown or unreadable counts as
    /// version 0.
    static QString getLibrariesNameHashString(
        const QStringList &libraryNames,
        const LibraryLookup &libraryLookup = defaultLibraryLookup());
    /// "<cached-libraries folder>/<key>.db" and "<key>.bundle".
    static QString cachedDatabasePath(const QString &librariesHashString);
    static QString cachedArchiveFolderPath(const QString &librariesHashString);
    /// True when both cache files of that set exist (a project opens faster).
    static bool isCachedLibraryExist(const QStringList &libraryNames,
                                     const LibraryLookup &libraryLookup = defaultLibraryLookup());
    /// The library file of a loaded library: "<root>/<name>/<name>.db" in the user or shipped
    /// libraries folder by its flag; empty for a name that is no single path component.
    static QString libraryFilePath(const TemplateLibrary &library);

    /// True when the version file holds exactly "1.0.0".
    static bool isNewLibraryVersionExist();
    /// Removes what the cache made in the cached-libraries folder (index databases, archive
    /// folders, the version file); anything else there is left alone.
    static void removeLibraries();
    /// Creates the folder when missing and writes the version file atomically; false, with
    /// the reason in *error, when it cannot.
    static bool createVersionHeaderFile(FVError *error = nullptr);

    /// Stores the whole index encrypted at `path` (atomic replace); false on failure.
    bool saveInmemoryDatabaseToPath(const QString &path, FVError *error = nullptr);
    /// Replaces the index's content with the encrypted database at `path`; false, with the
    /// index unchanged, when it cannot be read.
    bool writeToInmemoryDatabaseFromPath(const QString &path);
    /// Appends the layouts of the process-wide entry, else of the three archives in `folder`
    /// (then makes the entry). False when an archive is missing or does not decode.
    bool readTemplatesFromFile(const QString &folder);
    /// Appends the lists of the process-wide entry for `librariesHashString()`; false without
    /// one (an entry whose count no longer matches is dropped with a warning).
    bool readTemplatesFromCash();
    /// Makes the process-wide entry for `librariesHashString()` from the current lists.
    void writeTemplatesToCashe();
    /// Creates the process-wide cache with the limit for this machine's memory.
    static void initializeGeneralCache();

    // Template search (DBLibraryWrapper+Search.cpp). Synchronous on the caller's thread; a
    // completion block is called before the call returns. Every value reaches SQL as a bound
    // parameter.

    /// Match types of the query operation.
    static constexpr qint32 kExactMatchType = 0;
    static constexpr qint32 kNearMatchType = 1;
    /// Most rows one library query returns in the search flow.
    static constexpr qint64 kSearchRowLimit = 100;

    /// The full search for one spread: the search cache when it holds the contents, else the
    /// exact and the near query, whose lists are then cached; custom templates go in front of
    /// both lists. Calls the block (when given) with lists that are none when empty.
    void readSpreadListForCode(const QString &code, const QString &contentString,
                               const TemplatePickingParams &params,
                               const TemplateSearchCompletionBlock &completionBlock);
    /// The exact list with custom templates in front; with a fetch limit of 1 the sorted list
    /// of the search cache. None when empty.
    OptionalLayoutList getTemplatesForCode(const QString &code, const QString &content,
                                           qint64 fetchLimit, const TemplatePickingParams &params);
    /// The first near match and its moves, or none.
    std::optional<NonExactMatchTemplate> getNonexactMatchTemplateForCode(
        const QString &code, const QString &content, const TemplatePickingParams &params);
    /// One layout whose unique key matches the LIKE pattern (custom exact, exact, custom near,
    /// near; disliked custom templates are passed over), bypassing the cache. An empty pattern
    /// adds no key condition.
    std::optional<LayoutContainer> getTemplatesForCode(const QString &code, const QString &content,
                                                       const QString &layoutUniqueKey,
                                                       const TemplatePickingParams &params);
    /// The query operation over candidate codes. `uniqueKeyContainKey` is a LIKE pattern (none
    /// or empty: no condition). Categories: one entry n other than -1 adds "type == n". For a
    /// near search one rearrangement result is appended to `rearrangesList` per layout.
    LayoutList searchTemplatesWithCodes(const QStringList &codes, const QString &content,
                                        qint32 matchType,
                                        const std::optional<QString> &uniqueKeyContainKey,
                                        const QList<qint32> &categoriesType,
                                        const TemplatePickingParams &params,
                                        RearrangementList *rearrangesList, qint64 maxTemplateCount,
                                        bool isCustom);
    /// The single-code form, matching frame counts, one like state and (exact) the contents
    /// regular expression. No flow of the program uses it.
    LayoutList searchTemplatesWithCode(const QString &code, const QString &content,
                                       qint32 matchType,
                                       const std::optional<QString> &uniqueKeyContainKey,
                                       qint32 categoryType, const TemplatePickingParams &params,
                                       RearrangementList *rearrangesList, qint32 likeState,
                                       bool isCustom);
    /// The attribute record as a dictionary ("template_id", "contents_expanded" and the keys of
    /// the table kind).
    static QVariantMap attributeRecord(const TemplateAttributes &attributes,
                                       TemplateTableKind table);
    /// The layout a result row leads to (stored, composed or custom); null when none is found.
    TemplateLayoutPtr getTemplateLayout(const TemplateAttributes &attributes,
                                        TemplateTableKind table) const;

    // Search cache (DBLibraryWrapper+SearchCache.cpp): the library search's lists per spread
    // pattern, one dictionary for whole spreads and one for single pages.

    /// The contents followed by "1" without a background frame (alignment 0), "0" with one.
    static QString searchCacheKey(const QString &contentString,
                                  const TemplatePickingParams &params);
    /// Stores (replacing) the entry; nothing for empty contents.
    void addToCashExactMatchTemplates(const LayoutList &exactMatchTemplates,
                                      const LayoutList &nonExactMatchTemplates,
                                      const RearrangementList &rearrangesList,
                                      const QString &contentString,
                                      const TemplatePickingParams &params);
    /// True on a hit; then, with a block, calls it with fresh custom templates in front of the
    /// cached lists.
    bool readCashedTemplatesForContentString(const QString &contentString,
                                             const TemplatePickingParams &params,
                                             const TemplateSearchCompletionBlock &completionBlock);
    /// None on a miss; on a hit the custom exact matches and the cached exact list, sorted for
    /// display; none when that is empty.
    OptionalLayoutList readCashedExactMatchTemplatesForContentString(
        const QString &contentString, const TemplatePickingParams &params);
    /// Fills the entry of a spread (the search flow without a block) when the code holds a
    /// frame letter.
    void buildCashForTemplateWithContent(const QString &content, const QString &code,
                                         const TemplatePickingParams &params);
    /// Empties both dictionaries.
    void clearCachedTemplates();
    /// Number of entries of both dictionaries.
    qsizetype cachedSearchResultCount() const;

    // Custom templates (DBLibraryWrapper+CustomTemplates.cpp): JSON files in
    // "User Libraries/<library>/<unique key>.json", rows of custom_templates and the custom list.

    static constexpr const char *kCustomTemplateWillSaveNotification =
        "CustomTemplateWillSaveNotification";
    static constexpr const char *kCustomTemplateDidSaveNotification =
        "CustomTemplateDidSaveNotification";
    static constexpr const char *kCustomTemplateDidUpdateNotification =
        "CustomTemplateDidUpdateNotification";
    static constexpr const char *kCustomTemplateWasRemovedNotification = "DeleteCustomTemplate";
    static constexpr const char *kCustomTemplateSchemaName = "custom_template_schema_1_0_0";

    /// Observes "CustomTemplateWillSaveNotification" (the constructor calls it).
    void initCustomTemplates();
    /// Loads a folder's valid custom templates, oldest first, into the table and the list, in
    /// one transaction: any failing insert rolls everything of the folder back.
    void readCustomTemplatesFromFolder(const QString &folderPath);
    /// Loads the folders of the named libraries that are known and can name a folder.
    void readCustomTemplatesForLibraries(const QStringList &libraryNames);
    /// True when the schema resource exists and the file is valid against it.
    static bool isValidCustomTemplateJsonFile(const QString &filePath);
    /// The same for bytes already read.
    static bool isValidCustomTemplateJsonData(const QByteArray &data);
    /// Oldest first by creation date (modification date where the file system keeps none);
    /// paths whose attributes cannot be read are left out.
    static QStringList sortedCutomTemplateFilePathsByDate(const QStringList &filePaths);
    /// The file of a custom template; empty when the library name or unique key is no single
    /// path component, or the library folder does not lie inside the user-libraries folder.
    static QString customTemplateFilePath(const TemplateLayout &layout);
    /// Adds the layout to every index built for its library and writes its file (atomically,
    /// after the free-space check). True when this index holds it and the file was written.
    bool saveCustomTemplateLayout(const TemplateLayoutPtr &layout);
    /// Adds the notification's layout when this index was built for exactly its library.
    void saveCustomTemplateNotifications(const Notification &notification);
    /// False without frames; else true unless a frame's long/short ratio is more than 0.1 from
    /// 1.5.
    static bool isAllFramesHas3To2RatioInTemplateLayout(const TemplateLayout &layout);
    /// Replaces a saved custom template (row, list object, file). True when row and file were
    /// updated.
    bool updateCustomTemplateLayout(const TemplateLayoutPtr &layout);
    /// Removes the file and the row; the object stays in the list.
    bool removeCustomTemplate(const TemplateLayout &layout);
    /// Rows whose unique key equals one of the keys.
    qint64 customSavedTemplateCount(const QStringList &uniqueKeys) const;
    /// Rows of the custom table.
    qint64 customTemplateCount() const;
    /// Custom layouts whose content digest equals `digest`, in row order; none when none.
    OptionalLayoutList readCustomTemplatesWithContentHash(const QString &digest) const;
    /// The custom layout of the row with exactly that unique key; null when none.
    TemplateLayoutPtr readCustomTemplateWithUniqueKey(const QString &uniqueKey) const;
    /// Exact custom matches of a spread's expanded contents.
    LayoutList readCustomTemplatesForCodeString(const QString &contents,
                                                const TemplatePickingParams &params);
    LayoutList readCustomTemplatesForCodeString(const QString &contents,
                                                const TemplatePickingParams &params,
                                                const std::optional<QString> &uniqueKeyContainKey);
    /// Near custom matches; one rearrangement result per layout is appended to `rearanges`.
    LayoutList readCustomNonExactMatchTemplatesForCodeString(const QString &contents,
                                                             const TemplatePickingParams &params,
                                                             RearrangementList *rearanges);
    /// The general custom search.
    LayoutList readCustomTemplatesForCodeString(const QString &contents,
                                                const TemplatePickingParams &params,
                                                bool isExactMatchTemlate,
                                                RearrangementList *rearanges,
                                                const std::optional<QString> &uniqueKeyContainKey);
    /// Calls the block with the exact and near custom matches and their rearrangements (none
    /// when empty) before returning.
    void readCustomTemplatesForCodeString(const QString &contents,
                                          const TemplatePickingParams &params,
                                          const TemplateSearchCompletionBlock &completionBlock);
    /// Custom entries first, then the others; none when both are empty or absent.
    static OptionalLayoutList addCustomTemplates(const OptionalLayoutList &customTemplates,
                                                 const OptionalLayoutList &list);
    static OptionalRearrangementList addCustomTemplates(const OptionalRearrangementList &customList,
                                                        const OptionalRearrangementList &list);

    struct Private;

private:
    friend struct Private;
    std::unique_ptr<Private> d;
};

/// Sets the layout's three letter counts from the letters h, v and s at the even positions
/// of its expanded contents.
void setNumbersOfHVSLayouts(TemplateLayout &layout, const QString &contentsExpanded);
