/*
 * Keeps search answers in two hashes picked by page side; lookup and storing build the same key,
 * so an entry is found only under the page side it was stored with.
 */
#include "TemplateSearchCache.h"

QString TemplateSearchCache::key(const QString &contentString, const TemplatePickingParams &params)
{
    // The flag is one last character, so different contents never share a key: "hv" gives "hv1" at
    // alignment 0 and "hv0" at any other, those sharing one entry.
    return contentString
           + (params.backgroundFrameAlignment == 0 ? QLatin1Char('1') : QLatin1Char('0'));
}

const CachedSearchResult *TemplateSearchCache::find(const QString &contentString,
                                                    const TemplatePickingParams &params) const
{
    if (contentString.isEmpty())
        return nullptr;
    const QHash<QString, CachedSearchResult> &results =
        params.pageSide == PageSide::Both ? m_spreads : m_singlePages;
    const auto it = results.constFind(key(contentString, params));
    // Points into the hash itself, so use or copy it before the next store or clear.
    return it == results.constEnd() ? nullptr : &it.value();
}

void TemplateSearchCache::store(const QString &contentString, const TemplatePickingParams &params,
                                CachedSearchResult result)
{
    if (contentString.isEmpty())
        return;
    resultsFor(params).insert(key(contentString, params), std::move(result));
}

void TemplateSearchCache::clear()
{
    m_spreads = {};
    m_singlePages = {};
}

qsizetype TemplateSearchCache::size() const
{
    // Contents stored for both page sides count twice.
    return m_spreads.size() + m_singlePages.size();
}

QHash<QString, CachedSearchResult> &TemplateSearchCache::resultsFor(
    const TemplatePickingParams &params)
{
    return params.pageSide == PageSide::Both ? m_spreads : m_singlePages;
}
