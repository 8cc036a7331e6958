/*
 * Answers template searches from remembered library results and merges in the custom matches on
 * the way out. An entry holds library layouts without custom ones, so custom matches are read
 * separately for each answer. A miss is reported to the caller, which runs the search and stores
 * its lists here for the next reader.
 */
#include "TemplateSearch_p.h"

#include "TemplatesManager.h"

QString TemplateSearch::searchCacheKey(const QString &contentString,
                                       const TemplatePickingParams &params)
{
    return TemplateSearchCache::key(contentString, params);
}

// Nothing is filtered here: empty lists are handed to the store as well, so a spread without
// matches is recorded like any other.
void TemplateSearch::addToCashExactMatchTemplates(const LayoutList &exactMatchTemplates,
                                                  const LayoutList &nonExactMatchTemplates,
                                                  const RearrangementList &rearrangesList,
                                                  const QString &contentString,
                                                  const TemplatePickingParams &params)
{
    d->searchCache.store(
        contentString, params,
        CachedSearchResult{exactMatchTemplates, nonExactMatchTemplates, rearrangesList});
}

bool TemplateSearch::readCashedTemplatesForContentString(
    const QString &contentString, const TemplatePickingParams &params,
    const TemplateSearchCompletionBlock &completionBlock)
{
    const CachedSearchResult *cached = d->searchCache.find(contentString, params);
    if (!cached)
        return false;
    // Without a block the call is a plain test for an entry, and the custom searches are left out.
    if (!completionBlock)
        return true;
    // The block may search again and so change the cache: it gets copies.
    const CachedSearchResult entry = *cached;
    RearrangementList customRearranges;
    const LayoutList customExact = readCustomTemplatesForCodeString(contentString, params);
    const LayoutList customNear =
        readCustomNonExactMatchTemplatesForCodeString(contentString, params, &customRearranges);
    // Custom matches come first in the near list and in the rearrangements alike, which keeps
    // index i of one paired with index i of the other.
    completionBlock(addCustomTemplates(customExact, entry.exactMachTemplates),
                    addCustomTemplates(customNear, entry.nonExactMachTemplates),
                    addCustomTemplates(customRearranges, entry.rearragesList));
    return true;
}

OptionalLayoutList TemplateSearch::readCashedExactMatchTemplatesForContentString(
    const QString &contentString, const TemplatePickingParams &params)
{
    const CachedSearchResult *cached = d->searchCache.find(contentString, params);
    if (!cached)
        return std::nullopt;
    // Copied out before the custom search runs, so the pointer into the cache is not used after
    // it.
    const LayoutList exact = cached->exactMachTemplates;
    LayoutList list = readCustomTemplatesForCodeString(contentString, params);
    list.append(exact);
    list = TemplatesManager::sortTemplateByLikeStateLayouts(list);
    // std::nullopt thus stands both for a missing entry and for an entry without exact layouts,
    // custom ones included.
    if (list.isEmpty())
        return std::nullopt;
    return list;
}

void TemplateSearch::buildCashForTemplateWithContent(const QString &content, const QString &code,
                                                     const TemplatePickingParams &params)
{
    if (!holdsFrameLetter(code))
        return;
    // The empty block makes the search fill the cache and report to nobody.
    readSpreadListForCode(code, content, params, {});
}

void TemplateSearch::clearCachedTemplates()
{
    d->searchCache.clear();
}

qsizetype TemplateSearch::cachedSearchResultCount() const
{
    return d->searchCache.size();
}
