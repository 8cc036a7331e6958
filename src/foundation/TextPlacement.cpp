#include "TextPlacement.h"

#include "TextProperties.h"

#include <cmath>

namespace {

bool isFiniteRect(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

} // namespace

std::optional<TextPlacement> TextPlacement::place(const Parameters &p)
{
    const double s = p.unitsPerTemplateUnit;
    if (p.text.isEmpty() || !std::isfinite(s) || !(s > 0.0) || !isFiniteRect(p.frame)
        || !std::isfinite(p.fold) || !std::isfinite(p.foldGap))
        return std::nullopt;
    TextPlacement placement;
    placement.m_textSize = TextProperties::printedTextSize(p.text, p.font);
    const QSizeF size(placement.m_textSize.width() / s, placement.m_textSize.height() / s);
    // The frame keeps its bottom edge and takes the text's measured size: a frame fitted at
    // another scale, or a font changed since, never moves the baseline.
    QRectF box(QPointF(p.frame.left(), p.frame.bottom() - size.height()), size);
    // A text off the page drawn would print nowhere; a layered file would keep it as a layer
    // outside its canvas.
    if (!p.pageRange.isNull() && !box.intersects(p.pageRange))
        return std::nullopt;
    // A page drawn alone has its fold on one side only, wherever the text lies on it.
    if (p.page == LeftPage || (p.page == Spread && box.x() < p.fold))
        box.moveLeft(box.x() - p.foldGap);
    else if (p.page == RightPage || p.page == Spread)
        box.moveLeft(box.x() + p.foldGap);
    placement.m_box = box;
    return placement;
}
