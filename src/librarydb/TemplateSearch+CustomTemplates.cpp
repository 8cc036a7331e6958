/*
 * Finds the custom templates that fit a spread and merges them ahead of library results. The short
 * overloads all lead to one function, which remembers two things under the same key: the layouts
 * found, dropped when the index state changes, and the built query, which outlives such changes
 * because it depends on the inputs alone. Exact and near searches share that path and differ in
 * match type and in whether rearrangements are collected.
 */
#include "TemplateSearch_p.h"

#include "TemplatePickingUtilities.h"

#include <foundation/Utilities.h>

LayoutList TemplateSearch::readCustomTemplatesForCodeString(const QString &contents,
                                                            const TemplatePickingParams &params)
{
    return readCustomTemplatesForCodeString(contents, params, true, nullptr, std::nullopt);
}

LayoutList TemplateSearch::readCustomTemplatesForCodeString(
    const QString &contents, const TemplatePickingParams &params,
    const std::optional<QString> &uniqueKeyContainKey)
{
    return readCustomTemplatesForCodeString(contents, params, true, nullptr, uniqueKeyContainKey);
}

// Rearrangements are appended to what the caller's list already holds, one for each layout
// returned, so callers pass an empty list to keep the two aligned.
LayoutList TemplateSearch::readCustomNonExactMatchTemplatesForCodeString(
    const QString &contents, const TemplatePickingParams &params, RearrangementList *rearanges)
{
    return readCustomTemplatesForCodeString(contents, params, false, rearanges, std::nullopt);
}

LayoutList TemplateSearch::readCustomTemplatesForCodeString(
    const QString &contents, const TemplatePickingParams &params, bool isExactMatchTemlate,
    RearrangementList *rearanges, const std::optional<QString> &uniqueKeyContainKey,
    UniqueKeyMatch match)
{
    // Every cached answer reads the custom matches again; they change only with the index, so
    // the answers are kept until any row or binding of the index changes.
    const Private::IndexState state = d->indexState();
    // The state is taken before the search, so answers stored below belong to the state they are
    // filed under.
    if (state != d->customResultsState) {
        d->customResults.clear();
        d->customResultsState = state;
    }
    // Each input that shapes the query must be part of this key, or two different searches would
    // share an answer. The '=' or '+' before the unique key separates an exact key from a pattern
    // with the same text, and 'e' or 'n' separates exact from near.
    const QString key =
        QStringLiteral("%1|%2|%3|%4|%5%6%7%8%9|%10")
            .arg(contents, QString::number(pageSideValue(params.pageSide)),
                 QString::number(params.backgroundFrameAlignment),
                 isExactMatchTemlate ? QStringLiteral("e") : QStringLiteral("n"),
                 QString::number(params.isSupportFullSpreadLayout),
                 QString::number(params.useTemplatesWith3to2FramesRatio),
                 QString::number(params.useTemplatesWithoutSquareFrames),
                 QString::number(params.useFullBleedTemplates),
                 QString::number(params.innerBleedIsNonZero))
            .arg(uniqueKeyContainKey
                     ? QLatin1Char(match == UniqueKeyMatch::Exact ? '=' : '+')
                           + *uniqueKeyContainKey
                     : QString());
    if (const auto known = d->customResults.constFind(key); known != d->customResults.constEnd()) {
        // A hit must hand out the rearrangements as well, or the layouts would arrive without
        // their partners.
        if (rearanges && !isExactMatchTemlate)
            rearanges->append(known->rearranges);
        return known->layouts;
    }
    constexpr qsizetype kMaxRememberedResults = 4096;
    // Clearing has to happen before the reference below is taken, since it would leave that
    // reference dangling.
    if (d->customResults.size() >= kMaxRememberedResults)
        d->customResults.clear();
    // The entry exists from here on, so the early returns below leave an empty answer under this
    // key, and the same question then needs no SQL.
    Private::CustomSearchResult &result = d->customResults[key];

    // Most projects have no custom template; their answer is then found in one lookup.
    const std::shared_ptr<LibraryDatabase::Statement> any =
        d->searchStatement(QStringLiteral("SELECT EXISTS (SELECT 1 FROM custom_templates)"));
    const bool hasRows = any && any->step() == SQLITE_ROW && any->int64(0) != 0;
    // Resetting ends the read; a statement left on its row would keep a read transaction open.
    if (any)
        any->reset();
    if (!hasRows)
        return {};
    // The query depends on nothing but these inputs, so it is made once per spread pattern.
    constexpr qsizetype kMaxRememberedQueries = 4096;
    auto remembered = d->customSearchQueries.constFind(key);
    if (remembered == d->customSearchQueries.constEnd()) {
        const QStringList candidates = TemplatePickingUtilities::generatePossibleTemplatesWithName(
            Utilities::nameFromLongContentsString(contents));
        // Neither {0, 1} nor {-1} adds a type condition, because only a single category other than
        // -1 does. Both searches therefore take custom rows of any type.
        std::optional<SearchQuery> query =
            isExactMatchTemlate
                ? buildSearchQuery(candidates, contents, kExactMatchType, uniqueKeyContainKey,
                                   {0, 1}, params, kSearchRowLimit, true, match)
                : buildSearchQuery(candidates, contents, kNearMatchType, uniqueKeyContainKey, {-1},
                                   params, kSearchRowLimit, true, match);
        if (d->customSearchQueries.size() >= kMaxRememberedQueries)
            d->customSearchQueries.clear();
        // The insert gives a fresh iterator, which the clear above has made necessary. A query
        // that could not be built is kept too, as std::nullopt.
        remembered = d->customSearchQueries.insert(key, std::move(query));
    }
    if (!remembered.value())
        return {};
    result.layouts = d->runSearch(d->index, *remembered.value(),
                                  isExactMatchTemlate ? nullptr : &result.rearranges);
    if (rearanges && !isExactMatchTemlate)
        rearanges->append(result.rearranges);
    return result.layouts;
}

void TemplateSearch::readCustomTemplatesForCodeString(
    const QString &contents, const TemplatePickingParams &params,
    const TemplateSearchCompletionBlock &completionBlock)
{
    RearrangementList rearranges;
    const LayoutList exact = readCustomTemplatesForCodeString(contents, params);
    const LayoutList near =
        readCustomNonExactMatchTemplatesForCodeString(contents, params, &rearranges);
    if (!completionBlock)
        return;
    // Missing rearrangements are passed as std::nullopt, while the two layout lists are passed
    // even when empty.
    completionBlock(exact, near,
                    rearranges.isEmpty() ? OptionalRearrangementList()
                                         : OptionalRearrangementList(rearranges));
}

OptionalLayoutList TemplateSearch::addCustomTemplates(const OptionalLayoutList &customTemplates,
                                                      const OptionalLayoutList &list)
{
    // Custom entries stay in front: custom [A] and list [B, C] give [A, B, C]. Two empty or absent
    // inputs give std::nullopt.
    LayoutList merged = customTemplates.value_or(LayoutList());
    if (list)
        merged.append(*list);
    if (merged.isEmpty())
        return std::nullopt;
    return merged;
}

OptionalRearrangementList TemplateSearch::addCustomTemplates(
    const OptionalRearrangementList &customList, const OptionalRearrangementList &list)
{
    RearrangementList merged = customList.value_or(RearrangementList());
    if (list)
        merged.append(*list);
    if (merged.isEmpty())
        return std::nullopt;
    return merged;
}
