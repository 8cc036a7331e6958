#include "DBLibraryWrapper_p.h"

#include "TemplatesManager.h"

namespace {

bool holdsFrameLetter(const QString &code)
{
    return code.contains(QLatin1Char('h')) || code.contains(QLatin1Char('v'))
           || code.contains(QLatin1Char('s'));
}

} // namespace

QString DBLibraryWrapper::searchCacheKey(const QString &contentString,
                                         const TemplatePickingParams &params)
{
    return contentString
           + (params.backgroundFrameAlignment == 0 ? QLatin1Char('1') : QLatin1Char('0'));
}

const CachedSearchResult *DBLibraryWrapper::Private::cachedSearchResult(
    const QString &contentString, const TemplatePickingParams &params) const
{
    if (contentString.isEmpty())
        return nullptr;
    const QHash<QString, CachedSearchResult> &results =
        params.pageSide == 0 ? cashedLayoutsSearchResult
                             : cashedSinglePageSpreadLayoutsSearchResult;
    const auto it = results.constFind(searchCacheKey(contentString, params));
    return it == results.constEnd() ? nullptr : &it.value();
}

void DBLibraryWrapper::addToCashExactMatchTemplates(const LayoutList &exactMatchTemplates,
                                                    const LayoutList &nonExactMatchTemplates,
                                                    const RearrangementList &rearrangesList,
                                                    const QString &contentString,
                                                    const TemplatePickingParams &params)
{
    if (contentString.isEmpty())
        return;
    QHash<QString, CachedSearchResult> &results =
        params.pageSide == 0 ? d->cashedLayoutsSearchResult
                             : d->cashedSinglePageSpreadLayoutsSearchResult;
    results.insert(searchCacheKey(contentString, params),
                   CachedSearchResult{exactMatchTemplates, nonExactMatchTemplates, rearrangesList});
}

bool DBLibraryWrapper::readCashedTemplatesForContentString(
    const QString &contentString, const TemplatePickingParams &params,
    const TemplateSearchCompletionBlock &completionBlock)
{
    const CachedSearchResult *cached = d->cachedSearchResult(contentString, params);
    if (!cached)
        return false;
    if (!completionBlock)
        return true;
    // The block may search again and so change the cache: it gets copies.
    const CachedSearchResult entry = *cached;
    RearrangementList customRearranges;
    const LayoutList customExact = readCustomTemplatesForCodeString(contentString, params);
    const LayoutList customNear =
        readCustomNonExactMatchTemplatesForCodeString(contentString, params, &customRearranges);
    completionBlock(addCustomTemplates(customExact, entry.exactMachTemplates),
                    addCustomTemplates(customNear, entry.nonExactMachTemplates),
                    addCustomTemplates(customRearranges, entry.rearragesList));
    return true;
}

OptionalLayoutList DBLibraryWrapper::readCashedExactMatchTemplatesForContentString(
    const QString &contentString, const TemplatePickingParams &params)
{
    const CachedSearchResult *cached = d->cachedSearchResult(contentString, params);
    if (!cached)
        return std::nullopt;
    const LayoutList exact = cached->exactMachTemplates;
    LayoutList list = readCustomTemplatesForCodeString(contentString, params);
    list.append(exact);
    list = TemplatesManager::sortTemplateByLikeStateLayouts(list);
    if (list.isEmpty())
        return std::nullopt;
    return list;
}

void DBLibraryWrapper::buildCashForTemplateWithContent(const QString &content, const QString &code,
                                                       const TemplatePickingParams &params)
{
    if (!holdsFrameLetter(code))
        return;
    readSpreadListForCode(code, content, params, {});
}

void DBLibraryWrapper::clearCachedTemplates()
{
    d->cashedLayoutsSearchResult = {};
    d->cashedSinglePageSpreadLayoutsSearchResult = {};
}

qsizetype DBLibraryWrapper::cachedSearchResultCount() const
{
    return d->cashedLayoutsSearchResult.size()
           + d->cashedSinglePageSpreadLayoutsSearchResult.size();
}
