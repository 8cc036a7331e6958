/*
 * Covers the absent half of a single-page spread with a stretched picture. setParameters() picks
 * the picture by page side, and paint() draws it where placeholderRect() says.
 */
#include "DVSpreadBackgroundLayer.h"

#include "DVCanvasGeometry.h"

#include <designer/model/DVParameters.h>
#include <foundation/Utilities+SystemQueries.h>
#include <ui/controls/SkinImages.h>

#include <QPainter>

DVSpreadBackgroundLayer::DVSpreadBackgroundLayer(QGraphicsItem *parent)
    : DVPlainLayer(parent, PaintsOwnContents{})
{
}

void DVSpreadBackgroundLayer::setParameters(const DVParameters *parameters)
{
    m_parameters = parameters;
    // An earlier picture is kept on this return, but placeholderRect() is then empty, so paint()
    // does not draw it. The picture is chosen only here, so a changed page side needs another
    // call.
    if (!parameters || parameters->spreadPageSide == 0)
        return;
    m_pagePlaceholder = SkinImages::imageNamed(
        QString::fromLatin1(parameters->spreadPageSide == 2 ? "bg_single_page_right"
                                                            : "bg_single_page_left"),
        Utilities::getDisplayScale());
    setZValue(DVCanvasGeometry::kPagePlaceholderZPosition);
    update();
}

QRectF DVSpreadBackgroundLayer::placeholderRect() const
{
    if (!m_parameters || m_parameters->spreadPageSide == 0)
        return QRectF();
    // The bounds may include an equal bleed on both sides: 420 wide with 10 each side gives 210,
    // still the middle of the 400-wide spread.
    const double half = bounds().width() / 2.0;
    // Only the left page exists: the right half is missing, and the other way round.
    if (m_parameters->spreadPageSide == 1)
        return QRectF(half, 0.0, half, bounds().height());
    return QRectF(0.0, 0.0, half, bounds().height());
}

void DVSpreadBackgroundLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF rect = placeholderRect();
    if (rect.isEmpty() || m_pagePlaceholder.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawPixmap(rect, m_pagePlaceholder, QRectF(m_pagePlaceholder.rect()));
}
