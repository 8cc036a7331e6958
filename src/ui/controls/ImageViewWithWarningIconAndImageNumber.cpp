/*
 * Keeps a warning icon and an image-number caption over an image view, as labels that are its
 * siblings in the superview rather than its children. Their frames are computed y-up by
 * ImageViewFrames, flipped to Qt's coordinates when placed and flipped back when read. Opacity and
 * mask depend on the views that come later in the spread view's z-order list, so a change in one
 * view refreshes the labels of all views in that list. Both labels are created on first use and
 * have to be moved, raised and shown again whenever the view changes its parent.
 */
#include "ImageViewWithWarningIconAndImageNumber.h"

#include "SkinImages.h"
#include "SpreadViewStacking.h"

#include <images/ImageLabel.h>

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QRegion>

namespace {

constexpr qint64 kImageNumberColorType = 3;
constexpr int kImageNumberFontSize = 14;

} // namespace

ImageViewWithWarningIconAndImageNumber::ImageViewWithWarningIconAndImageNumber(QWidget *parent)
    : CustomImageView(parent)
{
}

ImageViewWithWarningIconAndImageNumber::~ImageViewWithWarningIconAndImageNumber()
{
    // The icon and the caption live in the superview but belong to this view.
    delete m_warningIcon.data();
    delete m_caption.data();
}

void ImageViewWithWarningIconAndImageNumber::makeWarningIconIfNeeded()
{
    if (!m_warningIcon)
        initWarninIcon();
}

// Creates the label once, but loads the images and resets alignment and margins on every call.
// Clearing m_hasShownImage makes the next updateWarninIconPosition() set the pixmap again.
void ImageViewWithWarningIconAndImageNumber::initWarninIcon()
{
    if (!m_warningIcon) {
        m_warningIcon = new QLabel(parentWidget());
        m_warningIcon->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_warningIcon->setScaledContents(true);
        m_warningIconEffect = new QGraphicsOpacityEffect(m_warningIcon);
        m_warningIconEffect->setOpacity(1.0);
        m_warningIcon->setGraphicsEffect(m_warningIconEffect);
        // Never a window of its own: it shows only inside a superview.
        if (parentWidget())
            m_warningIcon->show();
        rearrangeWarningIconsViews();
    }
    const qreal ratio = devicePixelRatioF();
    m_warningImage = SkinImages::imageNamed(QString::fromLatin1(kWarningImageName), ratio);
    m_smallWarningImage = SkinImages::imageNamed(QString::fromLatin1(kSmallWarningImageName), ratio);
    m_hasShownImage = false;
    m_alignment = kDefaultAlignment;
    m_margins = {};
}

void ImageViewWithWarningIconAndImageNumber::showWarningIcon(const QString &toolTip)
{
    makeWarningIconIfNeeded();
    m_warningIcon->setToolTip(toolTip);
    // Placed before it is shown, so that it does not appear at an outdated position or with the
    // wrong image size.
    updateWarninIconPosition();
    if (m_warningIcon->parentWidget())
        m_warningIcon->show();
    // Recorded even without a superview: rearrangeWarningIconsViews() shows the icon once the view
    // gets one.
    m_warningIconShown = true;
}

void ImageViewWithWarningIconAndImageNumber::hideWarningIcon()
{
    if (m_warningIcon)
        m_warningIcon->hide();
    m_warningIconShown = false;
}

bool ImageViewWithWarningIconAndImageNumber::isNeedUseSmallWarningImage() const
{
    // The shorter side decides, and a side exactly at the limit still gets the large image.
    return std::min(width(), height()) < kSmallWarningImageLimit;
}

void ImageViewWithWarningIconAndImageNumber::setWarningIconAlignment(qint64 alignment)
{
    // The icon has to exist before the value is stored, since initWarninIcon() resets alignment
    // and margins to their defaults. The new alignment is applied by the next
    // updateWarninIconPosition().
    makeWarningIconIfNeeded();
    m_alignment = alignment;
}

void ImageViewWithWarningIconAndImageNumber::setWarningIconLeftMargin(qint64 margin)
{
    // Creating the icon later would overwrite the margin with the default, so it is made first;
    // the other margin setters keep the same order.
    makeWarningIconIfNeeded();
    m_margins.left = margin;
    updateWarninIconPosition();
    update();
}

void ImageViewWithWarningIconAndImageNumber::setWarningIconTopMargin(qint64 margin)
{
    makeWarningIconIfNeeded();
    m_margins.top = margin;
    updateWarninIconPosition();
    update();
}

void ImageViewWithWarningIconAndImageNumber::setWarningIconRightMargin(qint64 margin)
{
    makeWarningIconIfNeeded();
    m_margins.right = margin;
    updateWarninIconPosition();
    update();
}

void ImageViewWithWarningIconAndImageNumber::setWarningIconBottomMargin(qint64 margin)
{
    makeWarningIconIfNeeded();
    m_margins.bottom = margin;
    updateWarninIconPosition();
    update();
}

void ImageViewWithWarningIconAndImageNumber::placeSibling(QLabel *label, const QRectF &frameUp)
{
    if (!label || !label->parentWidget())
        return;
    // In a superview 200 high, a y-up frame at y 150 with height 16 lands at y 200 - 150 - 16 =
    // 34. The result is rounded to whole pixels, so the frame getters return the rounded frame,
    // not the computed one.
    const QRectF qtFrame = ImageViewFrames::flipped(frameUp, label->parentWidget()->height());
    label->setGeometry(qtFrame.toRect());
}

QRectF ImageViewWithWarningIconAndImageNumber::warningIconFrame() const
{
    if (!m_warningIcon || !m_warningIcon->parentWidget())
        return {};
    return ImageViewFrames::flipped(QRectF(m_warningIcon->geometry()),
                                    m_warningIcon->parentWidget()->height());
}

QRectF ImageViewWithWarningIconAndImageNumber::imageNumberFrame() const
{
    if (!m_caption || !m_caption->parentWidget())
        return {};
    return ImageViewFrames::flipped(QRectF(m_caption->geometry()),
                                    m_caption->parentWidget()->height());
}

void ImageViewWithWarningIconAndImageNumber::updateWarninIconPosition()
{
    if (!m_warningIcon)
        return;
    const bool small = isNeedUseSmallWarningImage();
    // The pixmap is set only for the first image or when the view crosses the size limit, not on
    // every move.
    if (!m_hasShownImage || small != m_usesSmallImage) {
        m_warningIcon->setPixmap(small ? m_smallWarningImage : m_warningImage);
        m_usesSmallImage = small;
        m_hasShownImage = true;
    }
    const QSizeF iconSize = SkinImages::pointSize(small ? m_smallWarningImage : m_warningImage);
    const QRectF frameUp = ImageViewFrames::warningIconFrame(
        frameInSuperview(), superviewBounds().size(), iconSize, m_alignment, m_margins);
    placeSibling(m_warningIcon, frameUp);
    // This view may now cover or uncover the icons of others, so the whole stack is refreshed and
    // not just this icon.
    updateWarningIconOpacityRecursive(true);
}

// True when a view later in the z-order list overlaps the frame, even partly. Without a spread
// view, or when this view is not in its list, nothing counts as covering.
bool ImageViewWithWarningIconAndImageNumber::isCovered(const QRectF &frameUp) const
{
    if (!m_spreadView)
        return false;
    const QList<CustomImageView *> stack = m_spreadView->zArrayImageViews();
    const qsizetype index = stack.indexOf(const_cast<ImageViewWithWarningIconAndImageNumber *>(this));
    if (index < 0)
        return false;
    for (qsizetype i = index + 1; i < stack.size(); ++i) {
        if (stack.at(i) && stack.at(i)->frameInSuperview().intersects(frameUp))
            return true;
    }
    return false;
}

qreal ImageViewWithWarningIconAndImageNumber::alphaFor(const QRectF &frameUp) const
{
    qreal alpha = isCovered(frameUp) ? 0.5 : 1.0;
    // Contained with edges allowed to touch.
    const QRectF own = frameInSuperview();
    // This overrides the dimming: a label that sticks out of its own view becomes invisible. For
    // instance, the 18-point minimum caption on a view 12 points wide ends 6 points past the right
    // edge and gets alpha 0.
    if (!(frameUp.left() >= own.left() && frameUp.right() <= own.right() &&
          frameUp.top() >= own.top() && frameUp.bottom() <= own.bottom()))
        alpha = 0;
    return alpha;
}

// Masks out the pixels of the label that lie under views higher in the stack, because the label
// itself is a sibling raised above them.
void ImageViewWithWarningIconAndImageNumber::hideCoveredPart(QLabel *label,
                                                             const QRectF &frameUp) const
{
    if (!label || !label->parentWidget())
        return;
    QRegion covered;
    if (m_spreadView) {
        const QList<CustomImageView *> stack = m_spreadView->zArrayImageViews();
        const qsizetype index =
            stack.indexOf(const_cast<ImageViewWithWarningIconAndImageNumber *>(this));
        const double height = label->parentWidget()->height();
        // A view missing from the list starts the loop at its end, so nothing is treated as
        // covering.
        for (qsizetype i = index < 0 ? stack.size() : index + 1; i < stack.size(); ++i) {
            if (!stack.at(i) || stack.at(i)->isHidden())
                continue;
            const QRectF over = stack.at(i)->frameInSuperview().intersected(frameUp);
            if (over.isEmpty())
                continue;
            // Brings the overlap into the label's own coordinates. With a superview 100 high and a
            // label at (50, 20) of 40 by 20, an overlap of (70, 60, 20, 20) y-up flips to (70, 20)
            // and becomes (20, 0, 20, 20), which leaves the left half visible. Rounding goes
            // outwards, so a partly covered pixel is hidden too.
            covered += ImageViewFrames::flipped(over, height)
                           .translated(-QPointF(label->geometry().topLeft()))
                           .toAlignedRect();
        }
    }
    // A mask left from an earlier overlap has to go once the covering view has moved away.
    if (covered.isEmpty()) {
        label->clearMask();
        return;
    }
    const QRegion shown = QRegion(label->rect()).subtracted(covered);
    // An empty mask would show the whole label: a wholly covered one keeps a pixel outside it.
    label->setMask(shown.isEmpty() ? QRegion(-1, -1, 1, 1) : shown);
}

void ImageViewWithWarningIconAndImageNumber::setSiblingAlpha(QLabel *label,
                                                             QGraphicsOpacityEffect *effect,
                                                             qreal alpha)
{
    if (label && effect)
        effect->setOpacity(alpha);
}

// With true, calls every view of this class in the stack with false, this one included when it is
// listed; with false, updates only its own icon. The flag is what keeps the calls from going round
// in circles.
void ImageViewWithWarningIconAndImageNumber::updateWarningIconOpacityRecursive(bool recursive)
{
    if (recursive) {
        if (!m_spreadView)
            return;
        for (CustomImageView *view : m_spreadView->zArrayImageViews()) {
            if (auto *withIcon = qobject_cast<ImageViewWithWarningIconAndImageNumber *>(view))
                withIcon->updateWarningIconOpacityRecursive(false);
        }
        return;
    }
    if (!m_warningIcon)
        return;
    // Works on the label's current geometry, so the icon has to be placed before this runs.
    m_warningIconAlpha = alphaFor(warningIconFrame());
    hideCoveredPart(m_warningIcon, warningIconFrame());
    setSiblingAlpha(m_warningIcon, m_warningIconEffect, m_warningIconAlpha);
}

void ImageViewWithWarningIconAndImageNumber::rearrangeWarningIconsViews()
{
    if (!m_warningIcon)
        return;
    // Reparenting hides a widget, so the icon is shown again below if it was meant to be visible.
    // Without a superview it stays hidden, as it would otherwise become a window.
    m_warningIcon->setParent(parentWidget());
    if (parentWidget()) {
        m_warningIcon->raise();
        if (m_warningIconShown)
            m_warningIcon->show();
    }
}

QLabel *ImageViewWithWarningIconAndImageNumber::textField()
{
    // Has no parent yet; rearrangeImageNumbersViews() puts it into the superview.
    auto *label = new QLabel;
    label->setGeometry(0, 0, 100, 100);
    // Without this the label would not paint the Window colour set below.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, ImageLabel::colorForStandardType(kImageNumberColorType));
    palette.setColor(QPalette::WindowText, QColor(61, 61, 61));
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(kImageNumberFontSize);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    // Caption text that looks like markup is shown literally.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void ImageViewWithWarningIconAndImageNumber::setHiddenImageNumber(bool hidden)
{
    // Remembered even when there is no caption yet, since rearrangeImageNumbersViews() applies it
    // later.
    m_imageNumberHidden = hidden;
    if (m_caption && m_caption->parentWidget())
        m_caption->setVisible(!hidden);
}

void ImageViewWithWarningIconAndImageNumber::updateImageNumberCaption(const QString &text)
{
    if (!m_caption) {
        m_caption = textField();
        m_captionEffect = new QGraphicsOpacityEffect(m_caption);
        m_caption->setGraphicsEffect(m_captionEffect);
        rearrangeImageNumbersViews();
    }
    // The label may hold a shortened text from updateImageNumberFrame(); it then differs from the
    // full one, which is set and measured anew.
    if (text != m_caption->text()) {
        m_caption->setText(text);
        // The tool tip keeps the full text, from which each later shortening starts.
        m_caption->setToolTip(text);
        m_caption->adjustSize();
        // The natural width of the full text, taken before placing the caption can narrow the
        // label.
        m_imageNumberTextFieldWidth = m_caption->width();
    }
    updateImageNumberOpacityRecursive(true);
}

void ImageViewWithWarningIconAndImageNumber::updateImageNumberFrame()
{
    if (!m_caption)
        return;
    const QRectF frameUp =
        ImageViewFrames::imageNumberFrame(frameInSuperview(), superviewBounds().size(),
                                          m_caption->height(), m_imageNumberTextFieldWidth);
    placeSibling(m_caption, frameUp);
    // Long numbers are cut in the middle, as the caption is no wider than the visible part.
    const QFontMetrics metrics(m_caption->font());
    // Depends on the width just set by placeSibling(): a caption 30 pixels wide gets text cut to
    // fit 26. Starting from the tool tip lets the text grow back when the view becomes wider.
    m_caption->setText(metrics.elidedText(m_caption->toolTip(), Qt::ElideMiddle,
                                          std::max(0, m_caption->width() - 4)));
}

void ImageViewWithWarningIconAndImageNumber::updateImageNumberOpacityRecursive(bool recursive)
{
    // Runs for both values of the flag, so each view's caption is in place before its opacity and
    // mask are computed from it. Without a spread view, placing the caption is all that happens.
    updateImageNumberFrame();
    if (recursive) {
        if (!m_spreadView)
            return;
        for (CustomImageView *view : m_spreadView->zArrayImageViews()) {
            if (auto *withIcon = qobject_cast<ImageViewWithWarningIconAndImageNumber *>(view))
                withIcon->updateImageNumberOpacityRecursive(false);
        }
        return;
    }
    if (!m_caption)
        return;
    m_captionAlpha = alphaFor(imageNumberFrame());
    hideCoveredPart(m_caption, imageNumberFrame());
    setSiblingAlpha(m_caption, m_captionEffect, m_captionAlpha);
}

void ImageViewWithWarningIconAndImageNumber::rearrangeImageNumbersViews()
{
    if (!m_caption)
        return;
    m_caption->setParent(parentWidget());
    if (parentWidget()) {
        m_caption->raise();
        // Reparenting has hidden the caption, so its visibility is restored from the stored flag.
        m_caption->setVisible(!m_imageNumberHidden);
    }
}

void ImageViewWithWarningIconAndImageNumber::viewFrameDidChange()
{
    CustomImageView::viewFrameDidChange();
    // A hidden icon can keep its old place, because showWarningIcon() positions it anew.
    if (m_warningIconShown)
        updateWarninIconPosition();
    updateImageNumberFrame();
}

bool ImageViewWithWarningIconAndImageNumber::event(QEvent *event)
{
    const bool handled = CustomImageView::event(event);
    // Qt sends this event after the change, so parentWidget() already names the new superview.
    if (event->type() == QEvent::ParentChange) {
        // The icon and the caption follow the view into its new superview, or leave with it.
        rearrangeWarningIconsViews();
        rearrangeImageNumbersViews();
    }
    return handled;
}
