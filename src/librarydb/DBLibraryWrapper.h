#pragma once
#include "CustomTemplateStore.h"
#include "TemplateIndex.h"
#include "TemplateSearch.h"

#include <foundation/TemplateIndexUpdater.h>

#include <QObject>

/// The template library database as its callers use it: one template index (TemplateIndex),
/// the search on it (TemplateSearch) and its custom templates (CustomTemplateStore), with the
/// library-file functions of TemplateLibraryFile. Every function forwards to the part that owns
/// it; callers that need one part only may talk to it directly (index(), search(),
/// customTemplateStore()).
class DBLibraryWrapper : public QObject, public TemplateIndexUpdater
{
    Q_OBJECT
public:
    static constexpr const char *fullSpreadTemplatesDatabaseName =
        TemplateIndex::fullSpreadTemplatesDatabaseName;
    static constexpr const char *pageBaseTemplatesDatabaseName =
        TemplateIndex::pageBaseTemplatesDatabaseName;
    static constexpr const char *fullSpreadWithBackgroundTemplatesDatabaseName =
        TemplateIndex::fullSpreadWithBackgroundTemplatesDatabaseName;
    static constexpr const char *customTemplatesTableName = TemplateIndex::customTemplatesTableName;
    static constexpr qint64 kNoneIndex = TemplateIndex::kNoneIndex;
    static constexpr const char *kInsertQueueName = TemplateIndex::kInsertQueueName;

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
    const LibraryLookup &libraryLookup() const { return m_index.libraryLookup(); }

    TemplateIndex &index() { return m_index; }
    const TemplateIndex &index() const { return m_index; }
    TemplateSearch &search() { return m_search; }
    CustomTemplateStore &customTemplateStore() { return m_customTemplates; }

    static const char *tableName(TemplateTableKind table)
    {
        return TemplateIndex::tableName(table);
    }
    static bool isSinglePathComponent(const QString &name)
    {
        return TemplateIndex::isSinglePathComponent(name);
    }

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

    // Template index (TemplateIndex)

    void initInmemoryDatabase() { m_index.initInmemoryDatabase(); }
    bool updateInmemoryDatabaseWithRequest(const UpdateRequest &request)
    {
        return m_index.updateInmemoryDatabaseWithRequest(request);
    }
    void insertData(const QList<QList<IndexRow>> &data) { m_index.insertData(data); }
    void clearInmemoryDatabaseAndStoredObjects()
    {
        m_index.clearInmemoryDatabaseAndStoredObjects();
    }
    std::optional<QByteArray> serializedInmemoryDatabase() const
    {
        return m_index.serializedInmemoryDatabase();
    }
    bool replaceInmemoryDatabaseWithData(const QByteArray &databaseData)
    {
        return m_index.replaceInmemoryDatabaseWithData(databaseData);
    }
    void appendTemplateLists(const QList<TemplateLayoutPtr> &spreadBaseTemplates,
                             const QList<TemplateLayoutPtr> &spreadBaseTemplatesWithBackground,
                             const QList<TemplateLayoutPtr> &pageBaseTemplates)
    {
        m_index.appendTemplateLists(spreadBaseTemplates, spreadBaseTemplatesWithBackground,
                                    pageBaseTemplates);
    }

    void buildPageToPageTableForLibrary(const TemplateLibrary &library, const QString &path,
                                        const QString &pathToCachedTemplates = QString())
    {
        m_index.buildPageToPageTableForLibrary(library, path, pathToCachedTemplates);
    }
    void createTemplateLibrary(const TemplateLibrary &library, const QString &path,
                               const QString &saveTemplatesToPath = QString())
    {
        m_index.createTemplateLibrary(library, path, saveTemplatesToPath);
    }

    LibraryReadResult createTemplatesForLibrary(const TemplateLibrary &library,
                                                const QString &libraryPath)
    {
        return m_index.createTemplatesForLibrary(library, libraryPath);
    }
    LibraryReadResult createTemplatesForLibraryFromData(const TemplateLibrary &library,
                                                        const QByteArray &databaseData,
                                                        const QString &origin)
    {
        return m_index.createTemplatesForLibraryFromData(library, databaseData, origin);
    }

    void saveTemplates(const LibraryReadResult &readResult, const QString &folder)
    {
        m_index.saveTemplates(readResult, folder);
    }
    void saveTemplateArchives(const QString &folder) { m_index.saveTemplateArchives(folder); }
    static bool saveTemplatesToFile(const QList<TemplateLayoutPtr> &templates,
                                    const QString &filePath, FVError *error = nullptr)
    {
        return TemplateIndex::saveTemplatesToFile(templates, filePath, error);
    }

    static QList<QList<TemplateRecord>> categoriesArray()
    {
        return TemplateIndex::categoriesArray();
    }
    static QList<QList<TemplateRecord>> createArrayOfArrayWithSize(qsizetype size)
    {
        return TemplateIndex::createArrayOfArrayWithSize(size);
    }

    static std::optional<QVariantMap> serializeLayoutProperties(const QString &properties)
    {
        return TemplateIndex::serializeLayoutProperties(properties);
    }
    static QRectF readFrameFromLayoutProperties(const QVariantMap &properties)
    {
        return TemplateIndex::readFrameFromLayoutProperties(properties);
    }
    static qint64 readConnectionParameterFromLayoutProperties(const QVariantMap &properties)
    {
        return TemplateIndex::readConnectionParameterFromLayoutProperties(properties);
    }
    static bool compareTemplates(const TemplateLayout &first, const TemplateLayout &second)
    {
        return TemplateIndex::compareTemplates(first, second);
    }

    QList<TemplateLayoutPtr> spreadBaseTemplates() const { return m_index.spreadBaseTemplates(); }
    QList<TemplateLayoutPtr> pageBaseTemplates() const { return m_index.pageBaseTemplates(); }
    QList<TemplateLayoutPtr> spreadBaseTemplatesWithBackground() const
    {
        return m_index.spreadBaseTemplatesWithBackground();
    }
    QList<TemplateLayoutPtr> customTemplates() const { return m_index.customTemplates(); }
    QString librariesHashString() const { return m_index.librariesHashString(); }
    void setLibrariesHashString(const QString &librariesHashString)
    {
        m_index.setLibrariesHashString(librariesHashString);
    }

    std::optional<IndexRowBinding> rowBinding(TemplateTableKind table, qint64 rowId) const
    {
        return m_index.rowBinding(table, rowId);
    }
    void setRowBinding(TemplateTableKind table, qint64 rowId, const IndexRowBinding &binding)
    {
        m_index.setRowBinding(table, rowId, binding);
    }
    qint64 rebuildRowBindings() { return m_index.rebuildRowBindings(); }
    qint64 rowCount(TemplateTableKind table) const { return m_index.rowCount(table); }
    TemplateLayoutPtr layoutForRow(TemplateTableKind table, qint64 rowId,
                                   const QString &contentExpanded, bool fullSpreadLayout,
                                   bool fullBleedLayout, bool is3to2Ratio, qint64 bAlignment) const
    {
        return m_index.layoutForRow(table, rowId, contentExpanded, fullSpreadLayout,
                                    fullBleedLayout, is3to2Ratio, bAlignment);
    }

    // Page-layout combinations

    QList<QList<IndexRow>> calculateSpreadBaseTemplateCombination(
        const LibraryReadResult &readResult) const
    {
        return m_index.calculateSpreadBaseTemplateCombination(readResult);
    }
    static QList<IndexRow> createCombinationOfPageBaseTemplatesUsingRules(
        const PageCombinationRuleSet &rules, const QString &ruleSetKey,
        const QList<QList<TemplateRecord>> &pageBaseTemplates)
    {
        return TemplateIndex::createCombinationOfPageBaseTemplatesUsingRules(rules, ruleSetKey,
                                                                             pageBaseTemplates);
    }
    static void createPageBaseTemplateFromLayouts(const QList<TemplateRecord> &leftLayouts,
                                                  const QList<TemplateRecord> &rightLayouts,
                                                  bool combineSameIds,
                                                  QList<IndexRow> &insertRequests)
    {
        TemplateIndex::createPageBaseTemplateFromLayouts(leftLayouts, rightLayouts, combineSameIds,
                                                         insertRequests);
    }
    static void createSinglePageSpreadTemplates(const QList<TemplateRecord> &layouts,
                                                PageSide pageSide, bool withBackground,
                                                QList<IndexRow> &insertRequests)
    {
        TemplateIndex::createSinglePageSpreadTemplates(layouts, pageSide, withBackground,
                                                       insertRequests);
    }
    static void createPageBaseLayoutWithBackgroundFromFromLayouts(
        const QList<TemplateRecord> &layouts, QList<IndexRow> &insertRequests)
    {
        TemplateIndex::createPageBaseLayoutWithBackgroundFromFromLayouts(layouts, insertRequests);
    }
    static QString readCategoryLetterFromValueNew(const QString &value)
    {
        return TemplateIndex::readCategoryLetterFromValueNew(value);
    }
    static std::optional<PageCombinationRuleSet> rulesetFromJsonText(const QString &text)
    {
        return TemplateIndex::rulesetFromJsonText(text);
    }

    // Spread composition

    TemplateLayoutPtr findPagebaseTemplateByTemplateId(qint64 templateId) const
    {
        return m_index.findPagebaseTemplateByTemplateId(templateId);
    }
    TemplateLayoutPtr createSpreadBaseTemplateFromPageBaseTemplateWithID(
        qint64 leftPageId, qint64 rightPageId, const QString &contentExpanded,
        bool isResultTemplateFullSpreadLayout, bool isResultTemplateFullBleed,
        bool isResultTemplateHas3to2RatioFrames) const
    {
        return m_index.createSpreadBaseTemplateFromPageBaseTemplateWithID(
            leftPageId, rightPageId, contentExpanded, isResultTemplateFullSpreadLayout,
            isResultTemplateFullBleed, isResultTemplateHas3to2RatioFrames);
    }
    TemplateLayoutPtr createSpreadBaseTemplateWithBackgroundFromPageBaseTemplateWithID(
        qint64 leftPageId, qint64 rightPageId, const QString &contentExpanded,
        bool isResultTemplateFullSpreadLayout, bool isResultTemplateFullBleed,
        bool isResultTemplateHas3to2RatioFrames) const
    {
        return m_index.createSpreadBaseTemplateWithBackgroundFromPageBaseTemplateWithID(
            leftPageId, rightPageId, contentExpanded, isResultTemplateFullSpreadLayout,
            isResultTemplateFullBleed, isResultTemplateHas3to2RatioFrames);
    }
    TemplateLayoutPtr createSinglePageBaseTemplateFromaPageBaseTemplateWithID(
        qint64 pageId, const QString &contentExpanded, bool background) const
    {
        return m_index.createSinglePageBaseTemplateFromaPageBaseTemplateWithID(
            pageId, contentExpanded, background);
    }

    static TemplateLayoutPtr composeSpread(const TemplateLayout &leftPage,
                                           const TemplateLayout &rightPage,
                                           const QString &contentExpanded, bool fullSpread,
                                           bool fullBleed, bool has3to2RatioFrames)
    {
        return TemplateIndex::composeSpread(leftPage, rightPage, contentExpanded, fullSpread,
                                            fullBleed, has3to2RatioFrames);
    }
    static TemplateLayoutPtr composeSpreadWithBackground(const TemplateLayout &page,
                                                         bool pageOnRight,
                                                         const QString &contentExpanded,
                                                         bool fullBleed, bool has3to2RatioFrames)
    {
        return TemplateIndex::composeSpreadWithBackground(page, pageOnRight, contentExpanded,
                                                          fullBleed, has3to2RatioFrames);
    }
    static TemplateLayoutPtr composeSinglePage(const TemplateLayout &page,
                                               const QString &contentExpanded, bool background)
    {
        return TemplateIndex::composeSinglePage(page, contentExpanded, background);
    }
    static QString composedSpreadUniqueKey(const TemplateLayout &leftPage,
                                           const TemplateLayout &rightPage)
    {
        return TemplateIndex::composedSpreadUniqueKey(leftPage, rightPage);
    }
    static QString composedBackgroundUniqueKey(const TemplateLayout &page, bool pageOnRight)
    {
        return TemplateIndex::composedBackgroundUniqueKey(page, pageOnRight);
    }
    static QString singlePageUniqueKey(const TemplateLayout &page, qint32 pageSide, bool background)
    {
        return TemplateIndex::singlePageUniqueKey(page, pageSide, background);
    }

    // Like states (TemplateIndex+Likes.cpp)

    bool executeTemplateIndexUpdate(const TemplateIndexUpdateRequest &request) override
    {
        return m_index.executeTemplateIndexUpdate(request);
    }
    void updateInmemoryDatabaseLikesForLibraries(const QStringList &libraryNames) override
    {
        m_index.updateInmemoryDatabaseLikesForLibraries(libraryNames);
    }

    // Index cache (TemplateIndex+Cache.cpp): per set of libraries, the index database
    // (encrypted with the library password) and the archives of its three layout lists in the
    // cached-libraries folder, and the restored lists in the process-wide TemplatesCache.

    static constexpr const char *kCacheVersionFileName = TemplateIndex::kCacheVersionFileName;
    static constexpr const char *kCacheVersion = TemplateIndex::kCacheVersion;
    static constexpr const char *kCacheDatabaseExtension = TemplateIndex::kCacheDatabaseExtension;
    static constexpr const char *kCacheArchiveFolderExtension =
        TemplateIndex::kCacheArchiveFolderExtension;

    static QString getLibrariesNameHashString(
        const QStringList &libraryNames,
        const LibraryLookup &libraryLookup = defaultLibraryLookup())
    {
        return TemplateIndex::getLibrariesNameHashString(libraryNames, libraryLookup);
    }
    static QString cachedDatabasePath(const QString &librariesHashString)
    {
        return TemplateIndex::cachedDatabasePath(librariesHashString);
    }
    static QString cachedArchiveFolderPath(const QString &librariesHashString)
    {
        return TemplateIndex::cachedArchiveFolderPath(librariesHashString);
    }
    static bool isCachedLibraryExist(const QStringList &libraryNames,
                                     const LibraryLookup &libraryLookup = defaultLibraryLookup())
    {
        return TemplateIndex::isCachedLibraryExist(libraryNames, libraryLookup);
    }
    static QString libraryFilePath(const TemplateLibrary &library)
    {
        return TemplateIndex::libraryFilePath(library);
    }

    static bool isNewLibraryVersionExist() { return TemplateIndex::isNewLibraryVersionExist(); }
    static void removeLibraries() { TemplateIndex::removeLibraries(); }
    static bool createVersionHeaderFile(FVError *error = nullptr)
    {
        return TemplateIndex::createVersionHeaderFile(error);
    }

    bool saveInmemoryDatabaseToPath(const QString &path, FVError *error = nullptr)
    {
        return m_index.saveInmemoryDatabaseToPath(path, error);
    }
    bool writeToInmemoryDatabaseFromPath(const QString &path)
    {
        return m_index.writeToInmemoryDatabaseFromPath(path);
    }
    bool readTemplatesFromFile(const QString &folder)
    {
        return m_index.readTemplatesFromFile(folder);
    }
    bool readTemplatesFromCash() { return m_index.readTemplatesFromCash(); }
    void writeTemplatesToCashe() { m_index.writeTemplatesToCashe(); }
    static void initializeGeneralCache() { TemplateIndex::initializeGeneralCache(); }

    /// The index's updateWithLibraryWithNames after emptying the search cache (when the index
    /// is cleared), then the custom templates of the libraries, which are never cached: they
    /// come from their files after every build or restore.
    bool updateWithLibraryWithNames(const QStringList &libraryNames,
                                    bool shouldClearInmemoryDatabase,
                                    FVError *cacheError = nullptr);

    // Template search (TemplateSearch.cpp). Synchronous on the caller's thread; a
    // completion block is called before the call returns. Every value reaches SQL as a bound
    // parameter.

    static constexpr qint32 kExactMatchType = TemplateSearch::kExactMatchType;
    static constexpr qint32 kNearMatchType = TemplateSearch::kNearMatchType;
    static constexpr qint64 kSearchRowLimit = TemplateSearch::kSearchRowLimit;

    void readSpreadListForCode(const QString &code, const QString &contentString,
                               const TemplatePickingParams &params,
                               const TemplateSearchCompletionBlock &completionBlock)
    {
        m_search.readSpreadListForCode(code, contentString, params, completionBlock);
    }
    OptionalLayoutList getTemplatesForCode(const QString &code, const QString &content,
                                           qint64 fetchLimit, const TemplatePickingParams &params)
    {
        return m_search.getTemplatesForCode(code, content, fetchLimit, params);
    }
    std::optional<NonExactMatchTemplate> getNonexactMatchTemplateForCode(
        const QString &code, const QString &content, const TemplatePickingParams &params)
    {
        return m_search.getNonexactMatchTemplateForCode(code, content, params);
    }
    std::optional<LayoutContainer> getTemplatesForCode(
        const QString &code, const QString &content, const QString &layoutUniqueKey,
        const TemplatePickingParams &params, UniqueKeyMatch match = UniqueKeyMatch::Pattern)
    {
        return m_search.getTemplatesForCode(code, content, layoutUniqueKey, params, match);
    }
    LayoutList searchTemplatesWithCodes(const QStringList &codes, const QString &content,
                                        qint32 matchType,
                                        const std::optional<QString> &uniqueKeyContainKey,
                                        const QList<qint32> &categoriesType,
                                        const TemplatePickingParams &params,
                                        RearrangementList *rearrangesList, qint64 maxTemplateCount,
                                        bool isCustom)
    {
        return m_search.searchTemplatesWithCodes(codes, content, matchType, uniqueKeyContainKey,
                                                 categoriesType, params, rearrangesList,
                                                 maxTemplateCount, isCustom);
    }
    LayoutList searchTemplatesWithCode(const QString &code, const QString &content,
                                       qint32 matchType,
                                       const std::optional<QString> &uniqueKeyContainKey,
                                       qint32 categoryType, const TemplatePickingParams &params,
                                       RearrangementList *rearrangesList, LikeState likeState,
                                       bool isCustom)
    {
        return m_search.searchTemplatesWithCode(code, content, matchType, uniqueKeyContainKey,
                                                categoryType, params, rearrangesList, likeState,
                                                isCustom);
    }
    static QVariantMap attributeRecord(const TemplateAttributes &attributes,
                                       TemplateTableKind table)
    {
        return TemplateIndex::attributeRecord(attributes, table);
    }
    TemplateLayoutPtr getTemplateLayout(const TemplateAttributes &attributes,
                                        TemplateTableKind table) const
    {
        return m_index.getTemplateLayout(attributes, table);
    }

    // Search cache (TemplateSearch+Cache.cpp): the library search's lists per spread
    // pattern, one dictionary for whole spreads and one for single pages.

    static QString searchCacheKey(const QString &contentString, const TemplatePickingParams &params)
    {
        return TemplateSearch::searchCacheKey(contentString, params);
    }
    void addToCashExactMatchTemplates(const LayoutList &exactMatchTemplates,
                                      const LayoutList &nonExactMatchTemplates,
                                      const RearrangementList &rearrangesList,
                                      const QString &contentString,
                                      const TemplatePickingParams &params)
    {
        m_search.addToCashExactMatchTemplates(exactMatchTemplates, nonExactMatchTemplates,
                                              rearrangesList, contentString, params);
    }
    bool readCashedTemplatesForContentString(const QString &contentString,
                                             const TemplatePickingParams &params,
                                             const TemplateSearchCompletionBlock &completionBlock)
    {
        return m_search.readCashedTemplatesForContentString(contentString, params, completionBlock);
    }
    OptionalLayoutList readCashedExactMatchTemplatesForContentString(
        const QString &contentString, const TemplatePickingParams &params)
    {
        return m_search.readCashedExactMatchTemplatesForContentString(contentString, params);
    }
    void buildCashForTemplateWithContent(const QString &content, const QString &code,
                                         const TemplatePickingParams &params)
    {
        m_search.buildCashForTemplateWithContent(content, code, params);
    }
    void clearCachedTemplates() { m_search.clearCachedTemplates(); }
    qsizetype cachedSearchResultCount() const { return m_search.cachedSearchResultCount(); }

    // Custom templates (CustomTemplateStore.cpp): JSON files in
    // "User Libraries/<library>/<unique key>.json", rows of custom_templates and the custom list.

    static constexpr const char *kCustomTemplateWillSaveNotification =
        CustomTemplateStore::kCustomTemplateWillSaveNotification;
    static constexpr const char *kCustomTemplateDidSaveNotification =
        CustomTemplateStore::kCustomTemplateDidSaveNotification;
    static constexpr const char *kCustomTemplateDidUpdateNotification =
        CustomTemplateStore::kCustomTemplateDidUpdateNotification;
    static constexpr const char *kCustomTemplateWasRemovedNotification =
        CustomTemplateStore::kCustomTemplateWasRemovedNotification;
    static constexpr const char *kCustomTemplateSchemaName =
        CustomTemplateStore::kCustomTemplateSchemaName;

    void initCustomTemplates() { m_customTemplates.initCustomTemplates(); }
    void readCustomTemplatesFromFolder(const QString &folderPath)
    {
        m_customTemplates.readCustomTemplatesFromFolder(folderPath);
    }
    void readCustomTemplatesForLibraries(const QStringList &libraryNames)
    {
        m_customTemplates.readCustomTemplatesForLibraries(libraryNames);
    }
    static bool isValidCustomTemplateJsonFile(const QString &filePath)
    {
        return CustomTemplateStore::isValidCustomTemplateJsonFile(filePath);
    }
    static bool isValidCustomTemplateJsonData(const QByteArray &data)
    {
        return CustomTemplateStore::isValidCustomTemplateJsonData(data);
    }
    static QStringList sortedCutomTemplateFilePathsByDate(const QStringList &filePaths)
    {
        return CustomTemplateStore::sortedCutomTemplateFilePathsByDate(filePaths);
    }
    static QString customTemplateFilePath(const TemplateLayout &layout)
    {
        return CustomTemplateStore::customTemplateFilePath(layout);
    }
    bool saveCustomTemplateLayout(const TemplateLayoutPtr &layout)
    {
        return m_customTemplates.saveCustomTemplateLayout(layout);
    }
    void saveCustomTemplateNotifications(const Notification &notification)
    {
        m_customTemplates.saveCustomTemplateNotifications(notification);
    }
    static bool isAllFramesHas3To2RatioInTemplateLayout(const TemplateLayout &layout)
    {
        return CustomTemplateStore::isAllFramesHas3To2RatioInTemplateLayout(layout);
    }
    bool updateCustomTemplateLayout(const TemplateLayoutPtr &layout)
    {
        return m_customTemplates.updateCustomTemplateLayout(layout);
    }
    bool removeCustomTemplate(const TemplateLayout &layout)
    {
        return m_customTemplates.removeCustomTemplate(layout);
    }
    qint64 customSavedTemplateCount(const QStringList &uniqueKeys) const
    {
        return m_customTemplates.customSavedTemplateCount(uniqueKeys);
    }
    qint64 customTemplateCount() const { return m_customTemplates.customTemplateCount(); }
    OptionalLayoutList readCustomTemplatesWithContentHash(const QString &digest) const
    {
        return m_customTemplates.readCustomTemplatesWithContentHash(digest);
    }
    TemplateLayoutPtr readCustomTemplateWithUniqueKey(const QString &uniqueKey) const
    {
        return m_customTemplates.readCustomTemplateWithUniqueKey(uniqueKey);
    }
    LayoutList readCustomTemplatesForCodeString(const QString &contents,
                                                const TemplatePickingParams &params)
    {
        return m_search.readCustomTemplatesForCodeString(contents, params);
    }
    LayoutList readCustomTemplatesForCodeString(const QString &contents,
                                                const TemplatePickingParams &params,
                                                const std::optional<QString> &uniqueKeyContainKey)
    {
        return m_search.readCustomTemplatesForCodeString(contents, params, uniqueKeyContainKey);
    }
    LayoutList readCustomNonExactMatchTemplatesForCodeString(const QString &contents,
                                                             const TemplatePickingParams &params,
                                                             RearrangementList *rearanges)
    {
        return m_search.readCustomNonExactMatchTemplatesForCodeString(contents, params, rearanges);
    }
    LayoutList readCustomTemplatesForCodeString(const QString &contents,
                                                const TemplatePickingParams &params,
                                                bool isExactMatchTemlate,
                                                RearrangementList *rearanges,
                                                const std::optional<QString> &uniqueKeyContainKey)
    {
        return m_search.readCustomTemplatesForCodeString(contents, params, isExactMatchTemlate,
                                                         rearanges, uniqueKeyContainKey);
    }
    void readCustomTemplatesForCodeString(const QString &contents,
                                          const TemplatePickingParams &params,
                                          const TemplateSearchCompletionBlock &completionBlock)
    {
        m_search.readCustomTemplatesForCodeString(contents, params, completionBlock);
    }
    static OptionalLayoutList addCustomTemplates(const OptionalLayoutList &customTemplates,
                                                 const OptionalLayoutList &list)
    {
        return TemplateSearch::addCustomTemplates(customTemplates, list);
    }
    static OptionalRearrangementList addCustomTemplates(const OptionalRearrangementList &customList,
                                                        const OptionalRearrangementList &list)
    {
        return TemplateSearch::addCustomTemplates(customList, list);
    }

private:
    TemplateIndex m_index;
    TemplateSearch m_search;
    CustomTemplateStore m_customTemplates;
};
