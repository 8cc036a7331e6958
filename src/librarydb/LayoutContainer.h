#pragma once
#include "TemplatePickingUtilities.h"

#include <templates/TemplateLayout.h>

#include <QList>

#include <optional>

/// One chosen search result: the layout and, for a near match, where each image of the spread
/// goes.
class LayoutContainer
{
public:
    enum class MatchType : qint32 {
        Exact = 0,
        Near = 1,
    };
    static constexpr MatchType kExactMatch = MatchType::Exact;
    static constexpr MatchType kNearMatch = MatchType::Near;

    LayoutContainer() = default;
    /// `initWithLayout:rearranges:`: with a rearrangement result the container holds its moves
    /// and is a near match; without one it has no moves and is exact.
    LayoutContainer(TemplateLayoutPtr layout,
                    const std::optional<RearrangementResult> &rearranges = std::nullopt);

    TemplateLayoutPtr layout() const { return m_layout; }
    void setLayout(const TemplateLayoutPtr &layout) { m_layout = layout; }
    /// The image moves; std::nullopt for an exact match.
    const std::optional<QList<ImageMove>> &rearranges() const { return m_rearranges; }
    void setRearranges(const std::optional<QList<ImageMove>> &rearranges)
    {
        m_rearranges = rearranges;
    }
    /// Near exactly when the container holds image moves.
    MatchType matchType() const { return m_rearranges ? kNearMatch : kExactMatch; }

private:
    TemplateLayoutPtr m_layout;
    std::optional<QList<ImageMove>> m_rearranges;
};
