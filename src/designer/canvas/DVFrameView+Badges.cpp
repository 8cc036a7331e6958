// The badges over an image frame: the proofing number of its image and the warning that the
// image is enlarged too much in the output. They are items of the canvas itself, not of the
// spread, placed in canvas coordinates over the frame.
#include "DVFrameView.h"

#include "DVContentView.h"
#include "DVFrameBadgeView.h"
#include "DVFrameViewWarningIconDelegate.h"
#include "DVImageFrameView.h"
#include "DVSpreadContentView.h"

#include <designer/model/DVManager.h>
#include <foundation/AlbumComponentsValidator.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+SystemQueries.h>
#include <images/ImageLabel.h>
#include <ui/controls/SkinImages.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kImageNumberLabelType = 3;
constexpr int kImageNumberFontSize = 14;
constexpr double kWarningIconInset = 10.0;

QPointF flooredPoint(const QPointF &point)
{
    return QPointF(std::floor(point.x()), std::floor(point.y()));
}

} // namespace

// The proofing image number

void DVFrameView::updateProofinInformation()
{
    // Number 0 counts as a valid number; a negative number or a null name means there is none.
    // Without a number the frame still refreshes the opacities, since it may cover the badges of
    // lower frames.
    const DVFramePtr frame = designerFrame();
    const DVImageFrame *image = frame ? frame->imageFrame() : nullptr;
    if (image && image->proofingImageNumber() >= 0 && !image->proofingImageName().isNull())
        updateImageNuberViewCaption(QString::number(image->proofingImageNumber()));
    else
        updateImageNumberOpacityRecursive(true);
    const bool clearMode = m_rootContentView && m_rootContentView->isClearModeActivated();
    // Comes last because the caption update above may just have created the badge, which would
    // otherwise stay visible in clear mode or with the numbers switched off.
    setHiddenImageNumber(clearMode || !DefaultsCenter::sharedInstance().showProofingImageNumbers());
}

DVFrameBadgeView *DVFrameView::textField()
{
    auto *field = new DVFrameBadgeView;
    // Only a starting size: updateImageNuberViewCaption() fits the badge to its caption right
    // after creating it.
    field->setFrame(QRectF(0.0, 0.0, 40.0, 40.0));
    field->setBackgroundColor(ImageLabel::colorForStandardType(kImageNumberLabelType));
    field->setTextColor(QColor(61, 61, 61));
    QFont font;
    font.setBold(true);
    font.setPixelSize(kImageNumberFontSize);
    field->setFont(font);
    return field;
}

QPointF DVFrameView::imageNumberPostion() const
{
    // In spread coordinates, like frame(); setImageNumberFrame() adds the spread's origin to reach
    // canvas coordinates. Outside display mode 1, a frame at (-12, 30) gets its badge at (0, 30).
    QPointF position = frame().topLeft();
    const DVManager *manager = designerManager();
    if (!manager || manager->parameters().displayMode != 1) {
        // A frame grown into the bleed keeps its badge on the spread.
        position.setX(std::max(0.0, position.x()));
        position.setY(std::max(0.0, position.y()));
    }
    return position;
}

void DVFrameView::setImageNumberFrame()
{
    // Moves the badge to its frame and narrows it to the room there. The present width is the
    // upper limit unless the minimum is larger, so the badge must be fitted to its caption first
    // to win back width it lost earlier.
    if (!m_imageNumberView || !m_rootContentView)
        return;
    const DVSpreadContentView *spread = m_rootContentView->spreadLayer();
    const QRectF spreadFrame = spread ? spread->frame() : QRectF();
    m_imageNumberView->setFrameOrigin(flooredPoint(spreadFrame.topLeft() + imageNumberPostion()));
    const QRectF own = frame();
    double available = own.width();
    const DVManager *manager = designerManager();
    // The part of the frame beyond the spread's right edge offers no room: a frame at x 900, 200
    // wide, on a spread 1000 wide leaves 100.
    if (!manager || manager->parameters().displayMode != 1)
        available -= std::max(0.0, own.x() + own.width() - spreadFrame.width());
    // The minimum wins over the available room. A badge that becomes wider than its frame this way
    // is then given opacity 0 by badgeOpacity().
    const double width =
        std::max(kMinimumImageNumberWidth, std::min(m_imageNumberView->frame().width(), available));
    m_imageNumberView->setFrameSize(QSizeF(width, m_imageNumberView->frame().height()));
    updateImageNumberOpacityRecursive(true);
}

void DVFrameView::setHiddenImageNumber(bool hidden)
{
    // Visibility follows the clear mode and the user's setting, while opacity follows the stacking
    // of the frames; the two are kept apart so that neither overwrites the other.
    if (m_imageNumberView)
        m_imageNumberView->setVisible(!hidden);
}

void DVFrameView::updateImageNuberViewCaption(const QString &caption)
{
    if (!m_rootContentView)
        return;
    // The badge is created with the first caption and reused for later ones.
    if (!m_imageNumberView) {
        m_imageNumberView = textField();
        m_rootContentView->addItem(m_imageNumberView);
    }
    m_imageNumberView->setToolTip(caption);
    m_imageNumberView->setStringValue(caption);
    // Has to run before setImageNumberFrame(), which takes the fitted width as its upper limit.
    m_imageNumberView->sizeToFit();
    setImageNumberFrame();
}

void DVFrameView::updateImageNumberOpacityRecursive(bool recursive)
{
    if (!m_imageNumberView) {
        // A frame without a badge of its own still covers those of the frames below it.
        if (recursive)
            updateLowerFramesBadges(&DVFrameView::updateImageNumberOpacityRecursive);
        return;
    }
    // The rectangle is in spread coordinates, to be comparable with the frames of the other views,
    // although the badge itself is placed in canvas coordinates.
    stackBadge(m_imageNumberView, QRectF(imageNumberPostion(), m_imageNumberView->frame().size()),
               recursive, &DVFrameView::updateImageNumberOpacityRecursive);
}

// Returns 0 when `rect` does not lie wholly inside this frame, 0.5 when another frame at the same
// height or above overlaps it, and 1 otherwise. `covered`, when given, collects the overlaps in
// spread coordinates, even if the result is 0. With `recursive`, `recompute` also runs for each
// lower frame.
double DVFrameView::badgeOpacity(const QRectF &rect, bool recursive,
                                 void (DVFrameView::*recompute)(bool), QPainterPath *covered) const
{
    bool isCovered = false;
    if (m_rootContentView) {
        for (DVRootLayer *layer : m_rootContentView->designerViewObjects()) {
            auto *other = dynamic_cast<DVFrameView *>(layer);
            if (!other || other == this)
                continue;
            // Frames of equal z value count as lying above each other, so each dims the other's
            // badge where it overlaps it.
            if (other->zValue() >= zValue()) {
                const QRectF over = rect.intersected(other->frame());
                if (rect.intersects(other->frame())) {
                    isCovered = true;
                    if (covered)
                        covered->addRect(over);
                }
            } else if (recursive) {
                (other->*recompute)(false);
            }
        }
    }
    if (!frame().contains(rect))
        return 0.0;
    return isCovered ? 0.5 : 1.0;
}

// Stands in for the recursive part of badgeOpacity() when this frame has no badge of the kind that
// `recompute` handles.
void DVFrameView::updateLowerFramesBadges(void (DVFrameView::*recompute)(bool))
{
    if (!m_rootContentView)
        return;
    for (DVRootLayer *layer : m_rootContentView->designerViewObjects()) {
        auto *other = dynamic_cast<DVFrameView *>(layer);
        if (other && other != this && other->zValue() < zValue())
            (other->*recompute)(false);
    }
}

// Sets both the opacity and the hidden area of the badge. The badge must already be at its final
// position, because the hidden area is converted with badge->pos().
void DVFrameView::stackBadge(DVFrameBadgeView *badge, const QRectF &rect, bool recursive,
                             void (DVFrameView::*recompute)(bool))
{
    // The badge is an item of the canvas over every frame; the frames above its own frame
    // hide it where they lie over it, as they hide the frame.
    QPainterPath covered;
    // With the default odd-even rule, the area where two covering frames overlap each other would
    // count as outside and the badge would show through there.
    covered.setFillRule(Qt::WindingFill);
    badge->setOpacity(badgeOpacity(rect, recursive, recompute, &covered));
    const DVSpreadContentView *spread = m_rootContentView ? m_rootContentView->spreadLayer() : nullptr;
    const QPointF spreadOrigin = spread ? spread->frame().topLeft() : QPointF();
    // From spread to badge coordinates: with the spread at (100, 50) and the badge at (140, 80), a
    // covered corner at (60, 40) becomes (20, 10).
    badge->setHiddenArea(covered.translated(spreadOrigin - badge->pos()));
}

// The upscale warning

double DVFrameView::outputImageScaleFactor() const
{
    const DVFramePtr frame = designerFrame();
    // Without a design object or an image view there is nothing to measure, and the factor is 0.
    if (!frame || !m_imageFrameView)
        return 0.0;
    // The local `frame` is the design object and hides the method of that name, hence `this->`.
    // The view's size and the design object's size are both passed on.
    const QRectF own = this->frame();
    return m_imageFrameView->outputScaleFactorForImageIn(
        QRectF(0.0, 0.0, own.width(), own.height()), frame->frame().size());
}

QPointF DVFrameView::warningIconPosition() const
{
    // Depends on the size of the current icon, so the picture has to be set before this is called
    // for placing.
    const QSizeF icon = m_warningIconImageView ? m_warningIconImageView->frame().size() : QSizeF();
    const DVSpreadContentView *spread =
        m_rootContentView ? m_rootContentView->spreadLayer() : nullptr;
    const QSizeF spreadSize = spread ? spread->frame().size() : QSizeF();
    const QRectF own = frame();
    // The icon sits in the frame's bottom right corner but stays on the spread. With a frame at x
    // 300, 200 wide, an icon 32 wide and a spread 480 wide, the frame allows 458 and the spread
    // 438, so x is 438. The inset from the left is applied last and wins when there is too little
    // room.
    const double x = std::max(kWarningIconInset,
                              std::min(own.x() + own.width() - icon.width() - kWarningIconInset,
                                       spreadSize.width() - icon.width() - kWarningIconInset));
    const double y = std::max(kWarningIconInset,
                              std::min(own.y() + own.height() - icon.height() - kWarningIconInset,
                                       spreadSize.height() - icon.height() - kWarningIconInset));
    return QPointF(x, y);
}

// Creates the icon only when it is first needed; hiding keeps the item for the next time.
void DVFrameView::setHiddenWarningIcon(bool hidden)
{
    if (hidden) {
        if (m_warningIconImageView)
            m_warningIconImageView->setVisible(false);
    } else if (m_rootContentView) {
        if (!m_warningIconImageView) {
            // At the density of the densest screen, as the canvas draws everything.
            const double ratio = Utilities::getDisplayScale();
            m_warningIcon = SkinImages::imageNamed(QStringLiteral("warning-icon"), ratio);
            m_smallWarningIcon =
                SkinImages::imageNamed(QStringLiteral("small-warning-icon"), ratio);
            m_warningIconImageView = new DVFrameBadgeView;
            m_rootContentView->addItem(m_warningIconImageView);
        }
        const QRectF own = frame();
        // The shorter side decides, so a long but flat frame also gets the small icon.
        const QPixmap &picture = std::min(own.width(), own.height()) < kSmallWarningIconLimit
                                     ? m_smallWarningIcon
                                     : m_warningIcon;
        // The cache key tells whether the same picture is already shown, so the size and picture
        // are replaced only when the frame crosses the size limit or the icon is new.
        if (m_warningIconImageView->image().cacheKey() != picture.cacheKey()) {
            m_warningIconImageView->setFrame(QRectF(QPointF(), picture.deviceIndependentSize()));
            m_warningIconImageView->setImage(picture);
        }
        const DVSpreadContentView *spread = m_rootContentView->spreadLayer();
        const QPointF origin = spread ? spread->frame().topLeft() : QPointF();
        // Follows the picture change because warningIconPosition() reads the badge's size.
        m_warningIconImageView->setFrameOrigin(flooredPoint(origin + warningIconPosition()));
        m_warningIconImageView->setVisible(true);
    }
    // Runs for a hidden icon too, since this frame may still cover the icons of frames below it.
    updateWarningIconOpacityRecursive(true);
}

void DVFrameView::updateWarningLayer()
{
    if (!m_rootContentView)
        return;
    const double factor = outputImageScaleFactor();
    // Clear mode shows the spread without the frames' badges and warnings.
    const bool clearMode = m_rootContentView->isClearModeActivated();
    setHiddenWarningIcon(clearMode || AlbumComponentsValidator::isOutputImageQualityNormal(factor));
    if (m_warningIconImageView) {
        // The factor is shown as a whole percentage: 1.25 becomes 125.
        m_warningIconImageView->setToolTip(
            localized("ImageIsBeingUpscaleWarninIconToolTip").arg(factor * 100.0, 0, 'f', 0));
    }
    const DVFramePtr frame = designerFrame();
    // The delegate gets the factor whether or not the icon is shown, so also in clear mode.
    if (m_warningIconDelegate && frame)
        m_warningIconDelegate->outputScaleFatorDidChange(factor, frame->uuid());
}

void DVFrameView::updateWarningIconOpacityRecursive(bool recursive)
{
    if (!m_warningIconImageView) {
        if (recursive)
            updateLowerFramesBadges(&DVFrameView::updateWarningIconOpacityRecursive);
        return;
    }
    // Passes itself on as `recompute`, so lower frames refresh their warning icons and not their
    // number badges.
    stackBadge(m_warningIconImageView,
               QRectF(warningIconPosition(), m_warningIconImageView->frame().size()), recursive,
               &DVFrameView::updateWarningIconOpacityRecursive);
}
