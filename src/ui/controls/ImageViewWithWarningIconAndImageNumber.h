#pragma once
#include "CustomImageView.h"
#include "ImageViewFrames.h"

#include <QPixmap>
#include <QPointer>

class QGraphicsOpacityEffect;
class QLabel;
class SpreadViewStacking;

/// The image view of an image frame in a spread cell. It adds a warning icon with a tool tip
/// and an image-number caption; both live beside it in the spread cell, lie above every image
/// view of the spread, sit on the part of the frame that is visible, go to half opacity where
/// an image view higher in the stacking order covers them, and vanish when they stick out of
/// their own frame. Main thread only.
class ImageViewWithWarningIconAndImageNumber : public CustomImageView
{
    Q_OBJECT
public:
    static constexpr const char *kWarningImageName = "warning-icon";
    static constexpr const char *kSmallWarningImageName = "small-warning-icon";
    /// Shorter sides under this use the small icon.
    static constexpr double kSmallWarningImageLimit = 100;
    static constexpr qint64 kDefaultAlignment = 72;
    static constexpr qint64 kBackgroundFrameAlignment = 40;

    explicit ImageViewWithWarningIconAndImageNumber(QWidget *parent = nullptr);
    ~ImageViewWithWarningIconAndImageNumber() override;

    void initWarninIcon();
    void showWarningIcon(const QString &toolTip);
    void hideWarningIcon();
    bool isWarningIconShown() const { return m_warningIconShown; }
    bool isNeedUseSmallWarningImage() const;
    void updateWarninIconPosition();
    void updateWarningIconOpacityRecursive(bool recursive);
    void rearrangeWarningIconsViews();

    qint64 warningIconAlignment() const { return m_alignment; }
    void setWarningIconAlignment(qint64 alignment);
    qint64 warningIconLeftMargin() const { return m_margins.left; }
    void setWarningIconLeftMargin(qint64 margin);
    qint64 warningIconTopMargin() const { return m_margins.top; }
    void setWarningIconTopMargin(qint64 margin);
    qint64 warningIconRightMargin() const { return m_margins.right; }
    void setWarningIconRightMargin(qint64 margin);
    qint64 warningIconBottomMargin() const { return m_margins.bottom; }
    void setWarningIconBottomMargin(qint64 margin);

    void updateImageNumberCaption(const QString &text);
    void setHiddenImageNumber(bool hidden);
    bool isImageNumberHidden() const { return m_imageNumberHidden; }
    void updateImageNumberFrame();
    void updateImageNumberOpacityRecursive(bool recursive);
    void rearrangeImageNumbersViews();
    qint64 imageNumberTextFieldWidth() const { return m_imageNumberTextFieldWidth; }

    /// The icon and the caption (null until first needed); their opacity now.
    QLabel *warningIconImageView() const { return m_warningIcon; }
    QLabel *imageNumberTextField() const { return m_caption; }
    qreal warningIconAlpha() const { return m_warningIconAlpha; }
    qreal imageNumberAlpha() const { return m_captionAlpha; }
    /// The icon's and caption's frames in the superview, y-up.
    QRectF warningIconFrame() const;
    QRectF imageNumberFrame() const;

    /// The spread cell; not owned, its owner clears it before it goes.
    SpreadViewStacking *spreadView() const { return m_spreadView; }
    void setSpreadView(SpreadViewStacking *view) { m_spreadView = view; }

    /// A new caption label as the spread cells show it.
    static QLabel *textField();

protected:
    void viewFrameDidChange() override;
    bool event(QEvent *event) override;

private:
    void makeWarningIconIfNeeded();
    void placeSibling(QLabel *label, const QRectF &frameUp);
    bool isCovered(const QRectF &frameUp) const;
    qreal alphaFor(const QRectF &frameUp) const;
    /// Masks out of the label the part that higher image views lie over (hidden under them,
    /// as its own view is).
    void hideCoveredPart(QLabel *label, const QRectF &frameUp) const;
    void setSiblingAlpha(QLabel *label, QGraphicsOpacityEffect *effect, qreal alpha);

    QPixmap m_warningImage;
    QPixmap m_smallWarningImage;
    bool m_warningIconShown = false;
    qint64 m_imageNumberTextFieldWidth = 0;
    qint64 m_alignment = kDefaultAlignment;
    ImageViewFrames::IconMargins m_margins;
    QPointer<QLabel> m_warningIcon;
    QPointer<QLabel> m_caption;
    QGraphicsOpacityEffect *m_warningIconEffect = nullptr;
    QGraphicsOpacityEffect *m_captionEffect = nullptr;
    qreal m_warningIconAlpha = 1.0;
    qreal m_captionAlpha = 1.0;
    bool m_usesSmallImage = false;
    bool m_hasShownImage = false;
    bool m_imageNumberHidden = false;
    SpreadViewStacking *m_spreadView = nullptr;
};
