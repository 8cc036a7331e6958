/*
 * Paints the ground of one spread in layers: white, frame outlines, a grey custom fill with a
 * star, a layout notice, the texture or the page colours, and last the missing-images notice.
 * Painting reads the spread afresh from the owning SpreadView and records its page side. It also
 * creates and places the cover widget for an absent page, but showing and hiding that cover is
 * left to movePageBackgroundToTop. The geometry helpers work with y pointing up, so their
 * rectangles pass through toYDown before use.
 */
#include "SpreadContentView.h"

#include "SpreadView.h"
#include "SpreadsGeometry.h"

#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <images/ImageLabel.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>
#include <librarydb/TemplatesManager.h>
#include <ui/controls/SkinImages.h>

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

/// The cover of the absent half of a single-page spread: its picture stretched on both axes.
class SpreadContentView::PageCover final : public QWidget
{
public:
    explicit PageCover(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("pageBackgroundView"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setImageName(const QString &name)
    {
        // The parent calls this from its own painting. Without the check each parent paint would
        // ask for a cover repaint, which repaints the parent beneath it, and so on without end.
        if (name == m_name)
            return;
        m_name = name;
        update();
    }
    QString imageName() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QPixmap image = SkinImages::imageNamed(m_name, devicePixelRatioF());
        if (!image.isNull())
            painter.drawPixmap(QRectF(rect()), image, QRectF(image.rect()));
    }

private:
    QString m_name;
};

SpreadContentView::SpreadContentView(SpreadView *spreadView, QWidget *parent)
    : QWidget(parent)
    , m_spreadView(spreadView)
{
    setObjectName(QStringLiteral("spreadContentView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Every paint starts with white over what it repaints, so nothing under the page (the
    // shadow's fill, the list's background) needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QFont SpreadContentView::noticeFont()
{
    QFont font;
    // A pixel size keeps the text at 11 device-independent pixels whatever the screen's dpi, so it
    // stays in proportion to the notice geometry.
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

QColor SpreadContentView::noticeColor()
{
    return QColor::fromRgbF(201.0 / 255, 201.0 / 255, 201.0 / 255, 1);
}

// The texture is loaded once here and kept, while the other pictures are looked up on each paint.
// A name that loads nothing is still returned by textureImageName(), though hasTexture() is then
// false and painting falls back to the page colours.
void SpreadContentView::setTextureImageName(const std::optional<QString> &name)
{
    m_textureImageName = name;
    m_textureImage = name ? SkinImages::imageNamed(*name, 2) : QPixmap();
    update();
}

// PageCover is complete only in this file, so the conversion to QWidget * cannot be written inline
// in the header.
QWidget *SpreadContentView::pageBackgroundView() const
{
    return m_pageBackgroundView;
}

// Called from paintEvent once m_drawnPageSide is set and not 0; it makes the cover on first use
// and keeps its place and picture in step with that side.
void SpreadContentView::updatePageCover()
{
    if (!m_pageBackgroundView) {
        // A child made while its parent is already visible stays hidden until show() is called.
        // The zero timer does that from the event loop, after the current paint has ended.
        m_pageBackgroundView = new PageCover(this);
        // Shown at once rather than at the cell's next rearrangement.
        QTimer::singleShot(0, this, &SpreadContentView::movePageBackgroundToTop);
    }
    const QSizeF viewSize(size());
    m_pageBackgroundView->setGeometry(SpreadsGeometry::toYDown(
        SpreadsGeometry::singlePageCoverRect(viewSize, m_drawnPageSide), viewSize.height())
                                          .toRect());
    m_pageBackgroundView->setImageName(m_drawnPageSide == 2 ? QStringLiteral("bg_single_page_right")
                                                            : QStringLiteral("bg_single_page_left"));
}

// Hiding comes first, so each early return leaves no cover in view: no spread, both pages present,
// or no layout. The side is read from the spread itself, since it may have changed after the last
// paint.
void SpreadContentView::movePageBackgroundToTop()
{
    if (m_pageBackgroundView)
        m_pageBackgroundView->hide();
    const SpreadElementPtr spread = m_spreadView->spreadElement();
    if (!spread || spread->pageSide() == PageSide::Both || !spread->layout())
        return;
    if (!m_pageBackgroundView)
        return; // painting creates it first
    const QSizeF viewSize(size());
    m_pageBackgroundView->setGeometry(
        SpreadsGeometry::toYDown(
            SpreadsGeometry::singlePageCoverRect(viewSize, qint32(spread->pageSide())),
            viewSize.height())
            .toRect());
    // Views added after the cover are stacked above it, so it has to be raised again each time.
    m_pageBackgroundView->raise();
    m_pageBackgroundView->show();
}

void SpreadContentView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // WA_OpaquePaintEvent promises that every pixel of the exposed area gets painted, so this fill
    // must come before any return.
    painter.fillRect(event->rect(), Qt::white);
    const SpreadElementPtr spread = m_spreadView->spreadElement();
    if (!spread)
        return;
    const QSizeF viewSize(size());
    const double h = viewSize.height();
    // Recorded before the index check, so a spread with index -1 paints only white but still
    // updates the side. With no spread at all the earlier value stays.
    m_drawnPageSide = qint32(spread->pageSide());
    if (spread->index() == -1)
        return;
    const TemplateLayoutPtr layout = spread->layout();
    const qint64 imageCount = spread->uuids().size();

    // Frame outlines while the cell hides its images.
    if (!m_spreadView->drawsImages() && layout) {
        const TemplatesManager *templates = TemplatesManager::globalManager();
        const QSizeF parent =
            templates ? templates->spreadSizeForLibraryWithName(layout->libraryName()) : QSizeF();
        painter.setPen(Qt::black);
        painter.setBrush(Qt::yellow);
        for (const LayoutFramePtr &frame : layout->arrayFrames()) {
            const QRectF flipped = Utilities::verticalFlippedRect(frame->frame(), parent.height());
            painter.drawRect(SpreadsGeometry::toYDown(
                m_spreadView->scaledRectFromRectWithParentSize(flipped, parent), h));
        }
    }

    // Either the spread or the cell can ask for the custom look. The fill covers the whole view,
    // including outlines drawn above; the star ends 5 below the top edge: with h = 200 it spans
    // 175 to 195, y up.
    if (spread->isCustom() || m_spreadView->isCustom()) {
        painter.fillRect(rect(), QColor::fromRgbF(232.0 / 255, 232.0 / 255, 232.0 / 255));
        const QPixmap star = SkinImages::imageNamed(QStringLiteral("star_active"), devicePixelRatioF());
        if (!star.isNull())
            painter.drawPixmap(SpreadsGeometry::toYDown(QRectF(5, h - 25, 20, 20), h), star,
                               QRectF(star.rect()));
    }

    // Both notices share this font and pen. They are set before measuring because boundingRect
    // uses the painter's current font.
    painter.setFont(noticeFont());
    painter.setPen(noticeColor());
    bool drewNotice = false;
    if (m_spreadView->drawsImages() && (imageCount == 0 || !layout)) {
        drewNotice = true;
        const bool limit = imageCount >= SpreadsGeometry::kImageLimit;
        const QString text =
            localized(limit ? "ImageLimitInfoString" : "NoMatchingLayoutInfoStirng");
        // Only the width limits the wrapping; 1000 is just ample height. The flags must match
        // those of the drawText below, or the text would break into other lines than were
        // measured.
        const QRectF measured = painter.boundingRect(
            QRectF(0, 0, viewSize.width(), 1000), Qt::AlignHCenter | Qt::TextWordWrap, text);
        const SpreadsGeometry::Notice notice =
            SpreadsGeometry::layoutNotice(viewSize, measured.size(), imageCount);
        painter.drawText(SpreadsGeometry::toYDown(notice.text, h),
                         Qt::AlignHCenter | Qt::TextWordWrap, text);
        const QPixmap icon = SkinImages::imageNamed(
            limit ? QStringLiteral("icon_image_limit") : QStringLiteral("icon_no_layouts"),
            devicePixelRatioF());
        if (!icon.isNull())
            painter.drawPixmap(SpreadsGeometry::toYDown(notice.icon, h), icon, QRectF(icon.rect()));
    } else if (m_drawnPageSide != 0) {
        updatePageCover();
    }

    // The texture lies over everything painted before, the layout notice included; a texture
    // that loaded takes the place of the page colours.
    const bool missing = !m_spreadView->isAllImagesAviable();
    // A texture is held back while images are missing or the count has reached the limit. With
    // missing images the page colours below are skipped too, as they need a null texture, so only
    // the notice follows.
    if (!m_textureImage.isNull() && !missing && imageCount < SpreadsGeometry::kImageLimit) {
        painter.fillRect(rect(), QBrush(m_textureImage));
        return;
    }
    if (m_textureImage.isNull() && !drewNotice && imageCount > 0 && layout) {
        const QColor left = spread->shouldUseTemporaryColor() ? spread->temporaryLeftPageColor()
                                                              : spread->leftPageColor();
        const QColor right = spread->shouldUseTemporaryColor() ? spread->temporaryRightPageColor()
                                                               : spread->rightPageColor();
        // An invalid colour counts as white, and any transparency is dropped, so a page colour
        // fully covers what was painted before.
        const auto opaque = [](QColor color) {
            if (!color.isValid())
                color = Qt::white;
            color.setAlphaF(1);
            return color;
        };
        // A first single page has no left half and a last single page no right half, so one
        // rectangle is filled for those and two for a full spread.
        if (spread->pageSide() != PageSide::FirstSinglePage)
            painter.fillRect(SpreadsGeometry::toYDown(SpreadsGeometry::leftPageRect(viewSize), h),
                             opaque(left));
        if (spread->pageSide() != PageSide::LastSinglePage)
            painter.fillRect(SpreadsGeometry::toYDown(SpreadsGeometry::rightPageRect(viewSize), h),
                             opaque(right));
    }

    // The spread's other photos and texts stay in view; the notice lies on the pages under them.
    if (missing) {
        const QString text = localized("SpreadContainsMissingImages");
        // Measured without word wrap in a very wide rectangle, so the view's width does not limit
        // the size handed to missingImagesNotice.
        const QSizeF measured = painter.boundingRect(QRectF(0, 0, 1e5, 1000), Qt::AlignLeft, text).size();
        const SpreadsGeometry::Notice notice = SpreadsGeometry::missingImagesNotice(viewSize, measured);
        painter.drawText(SpreadsGeometry::toYDown(notice.text, h), Qt::AlignLeft, text);
        const QPixmap icon =
            SkinImages::imageNamed(QStringLiteral("missing_image_icon"), devicePixelRatioF());
        if (!icon.isNull())
            painter.drawPixmap(SpreadsGeometry::toYDown(notice.icon, h), icon, QRectF(icon.rect()));
    }
}

DividerSpreadView::DividerSpreadView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DividerSpreadView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The fallback has alpha 0.5, so what lies under the strip shows through; this widget
    // therefore must not claim WA_OpaquePaintEvent as the content view does.
    const QColor grey = ImageLabel::colorForComponentType(0).value_or(
        QColor::fromRgbF(236.0 / 255, 236.0 / 255, 236.0 / 255, 0.5));
    painter.fillRect(rect(), grey);
}
