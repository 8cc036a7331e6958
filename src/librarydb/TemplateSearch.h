#pragma once
#include "LayoutContainer.h"
#include "TemplatePickingParams.h"
#include "TemplateSearchResults.h"

#include <templates/LikeState.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TemplateIndex;

/// The layout search on one template index: exact and near queries over candidate codes, the
/// search cache per spread pattern, and the custom-template matches put in front of them.
class TemplateSearch
{
public:
    /// A search on `index`, which must outlive it.
    explicit TemplateSearch(TemplateIndex &index);
    ~TemplateSearch();
    TemplateSearch(const TemplateSearch &) = delete;
    TemplateSearch &operator=(const TemplateSearch &) = delete;

    // Template search (TemplateSearch.cpp). Synchronous on the caller's thread; a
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
    /// adds no key condition. With `UniqueKeyMatch::Exact` the key is looked up as it stands,
    /// through the index on the keys, with a statement that stays prepared across keys.
    std::optional<LayoutContainer> getTemplatesForCode(
        const QString &code, const QString &content, const QString &layoutUniqueKey,
        const TemplatePickingParams &params, UniqueKeyMatch match = UniqueKeyMatch::Pattern);
    /// The query operation over candidate codes. `uniqueKeyContainKey` is a LIKE pattern (none
    /// or empty: no condition), or one key with `UniqueKeyMatch::Exact`. Categories: one entry n
    /// other than -1 adds "type == n". For a near search one rearrangement result is appended
    /// to `rearrangesList` per layout.
    LayoutList searchTemplatesWithCodes(const QStringList &codes, const QString &content,
                                        qint32 matchType,
                                        const std::optional<QString> &uniqueKeyContainKey,
                                        const QList<qint32> &categoriesType,
                                        const TemplatePickingParams &params,
                                        RearrangementList *rearrangesList, qint64 maxTemplateCount,
                                        bool isCustom,
                                        UniqueKeyMatch match = UniqueKeyMatch::Pattern);
    /// The single-code form, matching frame counts, one like state and (exact) the contents
    /// regular expression. No flow of the program uses it.
    LayoutList searchTemplatesWithCode(const QString &code, const QString &content,
                                       qint32 matchType,
                                       const std::optional<QString> &uniqueKeyContainKey,
                                       qint32 categoryType, const TemplatePickingParams &params,
                                       RearrangementList *rearrangesList, LikeState likeState,
                                       bool isCustom);

    // Search cache (TemplateSearch+Cache.cpp): the library search's lists per spread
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

    // Custom-template matches (TemplateSearch+CustomTemplates.cpp)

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
                                                const std::optional<QString> &uniqueKeyContainKey,
                                                UniqueKeyMatch match = UniqueKeyMatch::Pattern);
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
    std::unique_ptr<Private> d;
};
