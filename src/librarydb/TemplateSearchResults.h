#pragma once
#include "TemplatePickingUtilities.h"

#include <templates/TemplateLayout.h>

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

/// What the template search hands out. A list that is "none" is std::nullopt; callers treat
/// none and empty alike.
using LayoutList = QList<TemplateLayoutPtr>;
/// One rearrangement result per near match, parallel to the near list.
using RearrangementList = QList<RearrangementResult>;
using OptionalLayoutList = std::optional<LayoutList>;
using OptionalRearrangementList = std::optional<RearrangementList>;

/// Receives exact list, near list and the rearrangement list of the near list. Always called
/// before the operation that takes it returns.
using TemplateSearchCompletionBlock =
    std::function<void(const OptionalLayoutList &exact, const OptionalLayoutList &near,
                       const OptionalRearrangementList &rearranges)>;

/// How a search reads its unique key: as a LIKE pattern ("%" any text, "_" any character,
/// ASCII letters in either case), or as one key that must stand in the index as it is given.
enum class UniqueKeyMatch { Pattern, Exact };

/// The first near match of a spread and its image moves.
struct NonExactMatchTemplate
{
    static constexpr const char *kNonExactMachTemplateKey = "NonExactMachTemplate";
    static constexpr const char *kRearragesKey = "Rearrages";

    TemplateLayoutPtr nonExactMachTemplate;
    QList<ImageMove> rearrages;
};

/// One entry of the search cache: the library search's lists, without custom templates.
struct CachedSearchResult
{
    static constexpr const char *kExactMachTemplatesKey = "ExactMachTemplates";
    static constexpr const char *kNonExactMachTemplatesKey = "NonExactMachTemplates";
    static constexpr const char *kRearragesListKey = "RearragesList";

    LayoutList exactMachTemplates;
    LayoutList nonExactMachTemplates;
    RearrangementList rearragesList;
};

/// The attribute record of one result row. Which fields a row fills depends on its table:
/// the page ids and the three flags come from the spread tables, the page id from the page
/// table; the others from every table.
struct TemplateAttributes
{
    qint64 templateId = 0;
    QString contentsExpanded;
    qint64 leftPageSpreadId = 0;
    qint64 rightPageSpreadId = 0;
    bool fullSpreadLayout = false;
    bool fullBleedLayout = false;
    bool is3to2Ratio = false;
    qint64 pageSpreadId = 0;
    qint64 bAlignment = 0;
};
