/*
 * Turns a frames code into spread content and a frame count and hands them to the project's
 * DBLibraryWrapper, which does the lookup; most lookups first refuse codes above the frame limit.
 * The other half works on layouts already found: it orders them, with an optional parallel list
 * kept in step, scores one content against another and builds the pattern text for a content
 * search. No member state of the manager is changed here.
 */
#include "TemplatesManager.h"
#include "TemplateSearch_p.h"

#include "DBLibraryWrapper.h"

#include <foundation/Utilities.h>

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {

struct SpreadCode
{
    QString content;
    quint64 framesCount = 0;
};

SpreadCode spreadCode(const QString &code)
{
    SpreadCode spread;
    spread.content = TemplateLayout::templateNameToTemplateContent(code);
    spread.framesCount = TemplateLayout::templateContentToFramesCount(spread.content);
    return spread;
}

// The frames code of a spread that holds more frames than any template has, also when the
// code is too long to be expanded at all.
bool exceedsFrameLimit(const QString &code, const SpreadCode &spread)
{
    if (spread.framesCount > TemplatesManager::kMaxSearchFramesCount)
        return true;
    // Empty content can mean that the code was not expanded, and framesCount then says nothing, so
    // the frames are counted from the code itself.
    return spread.content.isEmpty()
           && Utilities::framesCountFromTemplateName(code)
                  > qint64(TemplatesManager::kMaxSearchFramesCount);
}

// What the sort compares, read once per layout: the like state and the popularity ask the
// libraries.
struct SortKey
{
    // 0 custom and not disliked, 1 library, 2 custom and disliked.
    int group = 1;
    qint32 likeState = 0;
    qint64 popularity = 0;
    bool pageBased = false;
    quint64 squares = 0;
};

SortKey sortKey(const TemplateLayout &layout)
{
    SortKey key;
    const LikeState likeState = layout.likeState();
    // By number, so that a state of another version sorts where its number puts it.
    key.likeState = likeStateValue(likeState);
    // Library layouts stay in group 1 whatever their like state; custom ones move to the front or,
    // when disliked, to the end.
    if (layout.isCustomTemplate())
        key.group = likeState == LikeState::Disliked ? 2 : 0;
    key.popularity = layout.getPopularity();
    key.pageBased = layout.isPageBaseTemplate();
    key.squares = layout.numSquares();
    return key;
}

// The first difference decides: lower group, lower like state number, higher popularity, spread
// before page, fewer squares. With equal groups and like states, popularity 5 comes before 3
// however many squares either has. Equal keys give false both ways, as std::stable_sort needs.
bool comesBefore(const SortKey &a, const SortKey &b)
{
    if (a.group != b.group)
        return a.group < b.group;
    if (a.likeState != b.likeState)
        return a.likeState < b.likeState;
    if (a.popularity != b.popularity)
        return a.popularity > b.popularity;
    if (a.pageBased != b.pageBased)
        return !a.pageBased;
    return a.squares < b.squares;
}

} // namespace

void TemplatesManager::templatesForCode(const QString &code, DBLibraryWrapper *projectLibrary,
                                        const TemplatePickingParams &params,
                                        const TemplateSearchCompletionBlock &completionBlock)
{
    const SpreadCode spread = spreadCode(code);
    if (exceedsFrameLimit(code, spread)) {
        // The refusal is reported through the block as three empty values, before the project
        // library is looked at.
        if (completionBlock)
            completionBlock(std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    if (!projectLibrary)
        return;
    projectLibrary->readSpreadListForCode(code, spread.content, params, completionBlock);
}

OptionalLayoutList TemplatesManager::layoutsFromCode(const QString &code,
                                                     const QStringList &forLibrariesWithNames,
                                                     DBLibraryWrapper *projectLibrary,
                                                     const TemplatePickingParams &params)
{
    Q_UNUSED(forLibrariesWithNames);
    const SpreadCode spread = spreadCode(code);
    if (exceedsFrameLimit(code, spread) || !holdsFrameLetter(code) || !projectLibrary)
        return std::nullopt;
    return projectLibrary->getTemplatesForCode(code, spread.content, 1, params);
}

std::optional<NonExactMatchTemplate> TemplatesManager::nonExactMatchLayoutForCode(
    const QString &code, DBLibraryWrapper *projectLibrary, const TemplatePickingParams &params)
{
    const SpreadCode spread = spreadCode(code);
    if (exceedsFrameLimit(code, spread) || !projectLibrary)
        return std::nullopt;
    return projectLibrary->getNonexactMatchTemplateForCode(code, spread.content, params);
}

std::optional<LayoutContainer> TemplatesManager::getPageBaseLayoutWithUniqueKey(
    const std::optional<QString> &uniqueKey, const QString &code,
    const QStringList &forLibrariesWithNames, DBLibraryWrapper *projectLibrary,
    const TemplatePickingParams &params, UniqueKeyMatch match)
{
    Q_UNUSED(forLibrariesWithNames);
    if (!uniqueKey || !projectLibrary)
        return std::nullopt;
    const SpreadCode spread = spreadCode(code);
    return projectLibrary->getTemplatesForCode(code, spread.content, *uniqueKey, params, match);
}

LayoutList TemplatesManager::sortTemplateByLikeStateLayouts(const LayoutList &layouts)
{
    return sortTemplateByLikeStateLayouts(layouts, nullptr);
}

LayoutList TemplatesManager::sortTemplateByLikeStateLayouts(const LayoutList &layouts,
                                                            RearrangementList *rearranges)
{
    struct Entry
    {
        TemplateLayoutPtr layout;
        SortKey key;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(layouts.size()));
    // A null layout is not dropped: it gets the default key and sorts among the library layouts
    // with like state 0 and popularity 0.
    for (const TemplateLayoutPtr &layout : layouts)
        entries.push_back({layout, layout ? sortKey(*layout) : SortKey()});
    // Stable, so layouts with equal keys keep the order they came in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return comesBefore(a.key, b.key); });

    LayoutList sorted;
    sorted.reserve(layouts.size());
    for (const Entry &entry : entries)
        sorted.append(entry.layout);

    if (rearranges) {
        // Each layout takes the entry at the first position its object held before.
        QHash<const TemplateLayout *, qsizetype> firstPosition;
        // Runs backwards because insert overwrites: for layouts A, B, A the position of A ends as
        // 0, not 2, and both copies of A then take entry 0.
        for (qsizetype i = layouts.size() - 1; i >= 0; --i)
            firstPosition.insert(layouts.at(i).get(), i);
        RearrangementList reordered;
        reordered.reserve(sorted.size());
        for (const TemplateLayoutPtr &layout : std::as_const(sorted)) {
            const qsizetype position = firstPosition.value(layout.get(), -1);
            // A position past the end of rearranges adds nothing, so the reordered list can be
            // shorter than sorted.
            if (position >= 0 && position < rearranges->size())
                reordered.append(rearranges->at(position));
        }
        *rearranges = reordered;
    }
    return sorted;
}

qint64 TemplatesManager::searchResultRankForTemplateContent(const QString &templateContent,
                                                            const QString &originalTemplateContent)
{
    // Contents are compared place by place, so different lengths rank 0. Equal characters count 2,
    // and a star in templateContent facing another character counts 1: h*v against hhv gives 2 + 1
    // + 2 = 5. The highest rank is twice the length.
    if (templateContent.size() != originalTemplateContent.size())
        return 0;
    qint64 rank = 0;
    for (qsizetype i = 0; i < templateContent.size(); ++i) {
        if (templateContent.at(i) == originalTemplateContent.at(i))
            rank += 2;
        else if (templateContent.at(i) == QLatin1Char('*'))
            rank += 1;
    }
    return rank;
}

// With allowSquares and without requirePriority, hv* becomes [hs][vs][*\s]. requirePriority makes
// star and space match only themselves; otherwise each matches a star or white space. The text has
// no anchors, so it can match inside a longer content unless they are added.
QString TemplatesManager::templateContentToQuery(const QString &content, bool allowSquares,
                                                 bool requirePriority)
{
    QString pattern;
    pattern.reserve(content.size() * 5);
    for (const QChar c : content) {
        if (allowSquares && c == QLatin1Char('h'))
            pattern += QStringLiteral("[hs]");
        else if (allowSquares && c == QLatin1Char('v'))
            pattern += QStringLiteral("[vs]");
        else if (c == QLatin1Char('*'))
            pattern += requirePriority ? QStringLiteral("\\*") : QStringLiteral("[*\\s]");
        else if (c == QLatin1Char(' '))
            pattern += requirePriority ? QStringLiteral(" ") : QStringLiteral("[*\\s]");
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return pattern;
}
