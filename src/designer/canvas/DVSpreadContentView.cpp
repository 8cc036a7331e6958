/*
 * Paints the spread's white sheet or a still picture of it, and keeps two child layers, the page
 * colours and the missing page's placeholder, in step with its size and inputs. Size and bleed
 * changes both end in placeBackgroundLayers(), which gives the two layers the same grown frame.
 * The inputs are held by the placeholder layer and read back through parameters(), so there is one
 * pointer to keep valid.
 */
#include "DVSpreadContentView.h"

#include "DVBackgroundColorLayer.h"
#include "DVSpreadBackgroundLayer.h"

#include <designer/model/DVParameters.h>

#include <QPainter>
#include <QPainterPath>

#include <cmath>

DVSpreadContentView::DVSpreadContentView(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
    m_whiteLayer = new DVBackgroundColorLayer(this);
    m_backgroundLayer = new DVSpreadBackgroundLayer(this);
    // Until showBackground() is called, paint() fills the sheet with white itself.
    hideBackground();
}

void DVSpreadContentView::setFrame(const QRectF &frame)
{
    if (frame.size() != m_size) {
        prepareGeometryChange();
        m_size = frame.size();
        // Only a new size needs this; on a plain move the children follow their parent.
        placeBackgroundLayers();
    }
    setPos(frame.topLeft());
}

const DVParameters *DVSpreadContentView::parameters() const
{
    return m_backgroundLayer->parameters();
}

void DVSpreadContentView::setParameters(const DVParameters *parameters)
{
    m_backgroundLayer->setParameters(parameters);
    // Null inputs leave the page colours as they were.
    if (!parameters)
        return;
    m_whiteLayer->setLeftPageColor(parameters->spreadLeftPageColor);
    m_whiteLayer->setRightPageColor(parameters->spreadRigtPageColor);
}

void DVSpreadContentView::setScaledBleedSize(const QSizeF &size)
{
    m_scaledBleedSize = QSizeF(std::floor(float(size.width())), std::floor(float(size.height())));
    placeBackgroundLayers();
}

void DVSpreadContentView::placeBackgroundLayers()
{
    const double bw = m_scaledBleedSize.width();
    const double bh = m_scaledBleedSize.height();
    // A 400 x 200 sheet with a bleed of 7 gives (-7, -7) sized 414 x 214. Growing both sides
    // equally keeps the middle at 414 / 2 - 7 = 200, where the placeholder layer splits the pages.
    const QRectF grown(-bw, -bh, m_size.width() + 2.0 * bw, m_size.height() + 2.0 * bh);
    m_backgroundLayer->setFrame(grown);
    m_whiteLayer->setFrame(grown);
}

void DVSpreadContentView::setContents(const QImage &picture)
{
    m_contents = picture;
    m_contentsPixmap = picture.isNull() ? QPixmap() : QPixmap::fromImage(picture);
    update();
}

void DVSpreadContentView::setNeedsDisplay()
{
    update();
    m_backgroundLayer->update();
    // The colours are read from the inputs again because the caller can change them in place,
    // without calling setParameters().
    if (const DVParameters *inputs = parameters()) {
        m_whiteLayer->setLeftPageColor(inputs->shouldUseTempSpreadColor
                                           ? inputs->tempSpreadLeftPageColor
                                           : inputs->spreadLeftPageColor);
        m_whiteLayer->setRightPageColor(inputs->shouldUseTempSpreadColor
                                            ? inputs->tempSpreadRigtPageColor
                                            : inputs->spreadRigtPageColor);
    }
    m_whiteLayer->update();
}

void DVSpreadContentView::showBackground()
{
    m_backgroundLayer->setVisible(true);
    m_whiteLayer->setVisible(true);
}

void DVSpreadContentView::hideBackground()
{
    m_backgroundLayer->setVisible(false);
    m_whiteLayer->setVisible(false);
}

bool DVSpreadContentView::isBackgroundShown() const
{
    // Qt counts an item as invisible while its parent is, so this is also false while the spread
    // itself is hidden.
    return m_whiteLayer->isVisible();
}

void DVSpreadContentView::setClipsToBounds(bool clips)
{
    // Qt clips the children to shape(), the sheet without the bleed, so the parts of the two
    // layers in the bleed are cut as well.
    setFlag(ItemClipsChildrenToShape, clips);
}

bool DVSpreadContentView::clipsToBounds() const
{
    return flags() & ItemClipsChildrenToShape;
}

QPainterPath DVSpreadContentView::shape() const
{
    QPainterPath path;
    path.addRect(bounds());
    return path;
}

void DVSpreadContentView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF sheet = bounds();
    // The page colours cover the sheet while they are shown.
    if (!isBackgroundShown() || !m_contentsPixmap.isNull())
        painter->fillRect(sheet, Qt::white);
    if (!m_contentsPixmap.isNull()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(sheet, m_contentsPixmap, QRectF(m_contentsPixmap.rect()));
    }
}
