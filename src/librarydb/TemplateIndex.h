#pragma once
#include <templates/TemplateLayout.h>

#include <foundation/TemplateIndexUpdater.h>

#include "LibraryLookup.h"
#include "TemplateIndexRow.h"
#include "TemplatePickingParams.h"
#include "TemplateSearchResults.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

struct FVError;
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

/// One template index: an in-memory SQLite database with the tables "templates_index",
/// "page_based_templates", "templates_background" and "custom_templates", together with the
/// layout objects its rows stand for; its fill from library files, and its cache on disk.
///
/// Decrypted databases never touch the disk: a library is decrypted into memory and loaded into
/// its connection with sqlite3_deserialize; a database to be stored is taken with
/// sqlite3_serialize and encrypted before the old file is replaced.
///
/// Threads: one index is used by one thread at a time (the main thread). While the index is
/// filled, the insert queue "com.example.Folvara.InsertQueue" is its only writer and the layout
/// lists are replaced from the concurrent pool under the index's lock.
class TemplateIndex
{
public:
    static constexpr const char *fullSpreadTemplatesDatabaseName = "templates_index";
    static constexpr const char *pageBaseTemplatesDatabaseName = "page_based_templates";
    static constexpr const char *fullSpreadWithBackgroundTemplatesDatabaseName =
        "templates_background";
    static constexpr const char *customTemplatesTableName = "custom_templates";
    /// "None" for an index or identifier (2^63 - 1).
    static constexpr qint64 kNoneIndex = TemplateLayout::kNoneIndex;
    static constexpr const char *kInsertQueueName = "com.example.Folvara.InsertQueue";

    /// An empty index with its tables, ready to be filled, that finds its libraries through
    /// `libraryLookup`.
    explicit TemplateIndex(LibraryLookup libraryLookup);
    ~TemplateIndex();
    TemplateIndex(const TemplateIndex &) = delete;
    TemplateIndex &operator=(const TemplateIndex &) = delete;

    /// How this index finds a library by its name.
    const LibraryLookup &libraryLookup() const;

    /// The table name of a table kind (one of the four constants).
    static const char *tableName(TemplateTableKind table);

    // Template index

    /// Opens a new in-memory index with `regexp` and the four tables and their indexes. A
    /// previous index of this object is closed first.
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
    /// Appends layouts to the three lists under the index's lock (restoring an index).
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
    /// the folder's base name) on the concurrent pool and replaces the index's lists with their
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
                                                PageSide pageSide, bool withBackground,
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

    // Like states (TemplateIndex+Likes.cpp)

    /// Runs one like-state request of the template model on the index.
    bool executeTemplateIndexUpdate(const TemplateIndexUpdateRequest &request);
    /// Sets every row to neutral once, then applies the liked and disliked lists of each named
    /// library (so an index over several libraries carries the states of all of them). Names
    /// without a library are skipped; failures are logged and the next statement runs.
    void updateInmemoryDatabaseLikesForLibraries(const QStringList &libraryNames);

    // Index cache (TemplateIndex+Cache.cpp): per set of libraries, the index database
    // (encrypted with the library password) and the archives of its three layout lists in the
    // cached-libraries folder, and the restored lists in the process-wide TemplatesCache.

    static constexpr const char *kCacheVersionFileName = "library_version.txt";
    static constexpr const char *kCacheVersion = "1.0.0";
    static constexpr const char *kCacheDatabaseExtension = "db";
    static constexpr const char *kCacheArchiveFolderExtension = "bundle";

    /// Restores the index of the libraries from the cache, or fills it from the library files
    /// and writes the cache; then applies the like states. Custom templates and the search
    /// cache are the façade's (DBLibraryWrapper::updateWithLibraryWithNames). False,
    /// with what could not be written in *cacheError, when the cache files are not all on disk
    /// afterwards; the index in memory is complete either way.
    bool updateWithLibraryWithNames(const QStringList &libraryNames,
                                    bool shouldClearInmemoryDatabase,
                                    FVError *cacheError = nullptr);
    /// The index cache key of the names in their order: MD5 of "<name>_<version %.4f>_" for
    /// each and the build identifier. A library that is unknown or unreadable counts as
    /// version 0.
    static QString getLibrariesNameHashString(const QStringList &libraryNames,
                                              const LibraryLookup &libraryLookup);
    /// "<cached-libraries folder>/<key>.db" and "<key>.bundle".
    static QString cachedDatabasePath(const QString &librariesHashString);
    static QString cachedArchiveFolderPath(const QString &librariesHashString);
    /// True when both cache files of that set exist (a project opens faster).
    static bool isCachedLibraryExist(const QStringList &libraryNames,
                                     const LibraryLookup &libraryLookup);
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

    // Result rows

    /// The attribute record as a dictionary ("template_id", "contents_expanded" and the keys of
    /// the table kind).
    static QVariantMap attributeRecord(const TemplateAttributes &attributes,
                                       TemplateTableKind table);
    /// The layout a result row leads to (stored, composed or custom); null when none is found.
    TemplateLayoutPtr getTemplateLayout(const TemplateAttributes &attributes,
                                        TemplateTableKind table) const;

    /// The index's connection and state, for the search and the custom-template store that work
    /// on it (TemplateIndex_p.h).
    struct Private;
    Private &internals() const;

private:
    std::unique_ptr<Private> d;
};

/// Sets the layout's three letter counts from the letters h, v and s at the even positions
/// of its expanded contents.
void setNumbersOfHVSLayouts(TemplateLayout &layout, const QString &contentsExpanded);
