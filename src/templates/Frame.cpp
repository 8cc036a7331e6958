/*
 * Derives a frame's edges, centres and shape from its rectangle and tells whether it is its
 * template's background.
 */
#include "Frame.h"
#include "Template.h"

namespace LayerOrdering {

Frame::Frame(int id, int positionNumber, int orderNumber, double x, double y, double width,
             double height, int backgroundAlignment, Template *parent)
    : m_id(id)
    , m_positionNumber(positionNumber)
    , m_orderNumber(orderNumber)
    , m_oldOrderNumber(orderNumber)
    , m_x(x)
    , m_y(y)
    , m_width(width)
    , m_height(height)
    , m_backgroundAlignment(backgroundAlignment)
    , m_xCenter(x + width / 2.0)
    , m_yCenter(y + height / 2.0)
    , m_frameWidthPos(x + width)
    , m_frameHeightPos(y + height)
    , m_parent(parent)
{
    const bool horizontal = height <= width;
    m_type = horizontal ? QStringLiteral("h") : QStringLiteral("v");
    // Long side over short side: 300 by 200 gives 1.5 and stays "h", while 210 by 200 gives 1.05
    // and turns into "s" below.
    m_ratio = horizontal ? width / height : height / width;
    if (m_ratio >= 1.0 && m_ratio <= 1.1)
        m_type = QStringLiteral("s");
}

bool Frame::isBackgroundFrame() const
{
    // Uses the current order number, so renumbering the frame can change the answer.
    return m_parent && m_parent->hasBackgroundFrame() && m_orderNumber == 0;
}

} // namespace LayerOrdering
