#include "LayoutContainer.h"

LayoutContainer::LayoutContainer(TemplateLayoutPtr layout,
                                 const std::optional<RearrangementResult> &rearranges)
    : m_layout(std::move(layout))
{
    if (rearranges)
        m_rearranges = rearranges->rearrages;
}
