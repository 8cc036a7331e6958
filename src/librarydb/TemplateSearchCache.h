#pragma once
#include "TemplatePickingParams.h"
#include "TemplateSearchResults.h"

#include <QHash>
#include <QString>

/// The library search's answers per spread pattern: one dictionary for whole spreads and one
/// for single pages, each keyed by the contents and whether a background frame is asked for.
/// Custom templates are never part of an entry; callers put them in front when they read one.
class TemplateSearchCache
{
public:
    /// The contents followed by "1" without a background frame (alignment 0), "0" with one.
    static QString key(const QString &contentString, const TemplatePickingParams &params);

    /// The entry of a spread pattern, or null (always null for empty contents).
    const CachedSearchResult *find(const QString &contentString,
                                   const TemplatePickingParams &params) const;
    /// Stores (replacing) the entry; nothing for empty contents.
    void store(const QString &contentString, const TemplatePickingParams &params,
               CachedSearchResult result);
    /// Empties both dictionaries.
    void clear();
    /// Number of entries of both dictionaries.
    qsizetype size() const;

private:
    QHash<QString, CachedSearchResult> &resultsFor(const TemplatePickingParams &params);

    QHash<QString, CachedSearchResult> m_spreads;
    QHash<QString, CachedSearchResult> m_singlePages;
};
