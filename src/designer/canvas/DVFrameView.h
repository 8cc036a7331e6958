#pragma once
#include "DVFrameBadgeView.h"
#include "DVRootLayer.h"

#include <designer/objects/DVFrame.h>

#include <QPixmap>
#include <QPainterPath>
#include <QPointer>

class DVBleedView;
class DVContentView;
class DVFrameViewWarningIconDelegate;
class DVImageFrameView;
class DVPlainLayer;

/// The item of one image frame: placed and stacked from the model frame, its opacity applied, the
/// border drawn by a stroke layer (widened on the sides where the frame bleeds off the page, so
/// that the border does not show there), the photo's item clipped by a clipping layer inset by
/// the border, the bleed strips in bleed display, and a grey cross while the frame shows no
/// picture. The item clips what it holds to its bounds. Over the frame, as items of the canvas
/// itself, it keeps the proofing number of its image and the warning that the image is
/// enlarged too much in the output (DVFrameView+Badges.cpp). Main thread only.
class DVFrameView final : public DVRootLayer
{
    Q_OBJECT
public:
    /// Stacking of the frame's own layers.
    static constexpr double CLIP_LAYER_Z_POSITION = 99.0;
    static constexpr double STROKE_Z_POSITION = 100.0;
    static constexpr double BLEED_Z_POSITION = 101.0;

    explicit DVFrameView(QGraphicsItem *parent = nullptr);
    ~DVFrameView() override;

    /// The model frame (the designer object seen as an image frame); null once it has gone.
    DVFramePtr designerFrame() const;
    void setDesignerFrame(const DVFramePtr &frame);

    /// The photo's item, null for an empty frame; owned (inside the clipping layer).
    DVImageFrameView *imageFrameView() const { return m_imageFrameView; }
    void setImageFrameView(DVImageFrameView *imageFrameView);
    /// Puts the photo's item into the clipping layer.
    void addImageFrameViewLayer(DVImageFrameView *layer);
    /// The canvas; not owned.
    DVContentView *rootContentView() const { return m_rootContentView; }
    void setRootContentView(DVContentView *contentView) { m_rootContentView = contentView; }
    /// Hears the output scale of the photo; not owned.
    DVFrameViewWarningIconDelegate *warningIconDelegate() const { return m_warningIconDelegate; }
    void setWarningIconDelegate(DVFrameViewWarningIconDelegate *delegate)
    {
        m_warningIconDelegate = delegate;
    }

    /// The whole refresh from the model frame.
    void designerObjectDidUpdateParameters(DVObject *object, bool shouldIgnoreSignal) override;
    /// A border width in inches, in view points at the current zoom.
    double scaledStrokeWidth(double strokeWidth) const;
    /// Shows the bleed strips in bleed display and hides them otherwise.
    void updateBleedViewIfNeeded();
    /// Redraws the frame and its bleed strips.
    void setNeedsDisplay();

    DVPlainLayer *strokeLayer() const { return m_strokeLayer; }
    DVPlainLayer *clipToBoundsLayer() const { return m_clipToBoundsLayer; }
    DVBleedView *bleedView() const { return m_bleedView; }
    /// Whether the grey cross is drawn: the frame holds no image, or its picture has not
    /// arrived yet.
    bool showsPlaceholder() const;

    /// Where the frame shows its photo fully opaque: the part of the clipping layer an upright,
    /// unmirrored photo without transparency covers, at full opacity all the way up. Empty
    /// otherwise; what lies beneath shows nowhere inside it.
    QPainterPath opaqueArea() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

    // The proofing image number (DVFrameView+Badges.cpp). Nothing happens before the item is
    // on a canvas.

    /// The badge from the image's proofing number, shown or hidden by the setting and by
    /// clear mode.
    void updateProofinInformation();
    /// A new badge as the canvas shows it.
    static DVFrameBadgeView *textField();
    /// The badge's place in the spread item: the frame's origin, kept on the spread outside
    /// bleed display.
    QPointF imageNumberPostion() const;
    /// Places the badge over the frame and cuts it to the part of the frame on the spread.
    void setImageNumberFrame();
    void setHiddenImageNumber(bool hidden);
    /// Makes the badge on first use and shows the caption at its fitting size.
    void updateImageNuberViewCaption(const QString &caption);
    /// Half opacity under a higher frame, none where the badge leaves the frame; with
    /// `recursive` the lower frames' badges are worked out again too.
    void updateImageNumberOpacityRecursive(bool recursive);
    /// Null until the first caption; on the canvas, not owned by the scene's item tree.
    DVFrameBadgeView *imageNumberView() const { return m_imageNumberView; }

    // The upscale warning (DVFrameView+Badges.cpp)

    /// How much the image is enlarged in the output; 0 for an empty frame.
    double outputImageScaleFactor() const;
    /// The icon's place in the spread item: 10 points inside the frame's lower right corner,
    /// never nearer than 10 points to the spread's edges.
    QPointF warningIconPosition() const;
    /// Showing makes the icon on first use and picks the small picture for small frames.
    void setHiddenWarningIcon(bool hidden);
    /// Shows the icon when the output scale is above the setting's limit (never in clear mode)
    /// and tells the warning delegate the scale.
    void updateWarningLayer();
    void updateWarningIconOpacityRecursive(bool recursive);
    /// Null until the first warning.
    DVFrameBadgeView *warningIconImageView() const { return m_warningIconImageView; }
    const QPixmap &warningIcon() const { return m_warningIcon; }
    const QPixmap &smallWarningIcon() const { return m_smallWarningIcon; }

    /// Shorter sides under this take the small warning picture.
    static constexpr double kSmallWarningIconLimit = 100.0;
    /// The narrowest a badge gets.
    static constexpr double kMinimumImageNumberWidth = 18.0;

private:
    /// The opacity of a badge at `rect` (spread coordinates) over this frame; with `recursive`
    /// the lower frames' views are worked out again by `recompute`. `covered` gets the part of
    /// the rectangle that higher frames lie over.
    double badgeOpacity(const QRectF &rect, bool recursive, void (DVFrameView::*recompute)(bool),
                        QPainterPath *covered) const;
    /// Works the badges of the frames below this one out again.
    void updateLowerFramesBadges(void (DVFrameView::*recompute)(bool));
    /// Sets the badge's opacity and hides the part of it under higher frames.
    void stackBadge(DVFrameBadgeView *badge, const QRectF &rect, bool recursive,
                    void (DVFrameView::*recompute)(bool));

    DVBleedView *m_bleedView = nullptr;
    DVPlainLayer *m_strokeLayer = nullptr;
    DVPlainLayer *m_clipToBoundsLayer = nullptr;
    QPointer<DVContentView> m_rootContentView;
    DVImageFrameView *m_imageFrameView = nullptr;
    DVFrameViewWarningIconDelegate *m_warningIconDelegate = nullptr; // not owned
    // On the canvas, gone with this item; the scene may delete them first when it goes.
    QPointer<DVFrameBadgeView> m_imageNumberView;
    QPointer<DVFrameBadgeView> m_warningIconImageView;
    QPixmap m_warningIcon;
    QPixmap m_smallWarningIcon;
};
