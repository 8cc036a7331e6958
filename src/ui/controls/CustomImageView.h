#pragma once
#include "CustomImageCell.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class CustomImageView;
class ImagesManager;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QVariantAnimation;

/// Receives the drops on an image view. Every operation is optional: the default answers
/// "not implemented" and the view does what it does without a delegate.
class CustomImageViewDragDelegate
{
public:
    virtual ~CustomImageViewDragDelegate() = default;
    /// The drop action to offer, or nothing for the view's default (the proposed action).
    virtual std::optional<Qt::DropAction> imageViewDraggingEntered(CustomImageView *view,
                                                                   QDragEnterEvent *event);
    virtual std::optional<Qt::DropAction> imageViewDraggingUpdated(CustomImageView *view,
                                                                   QDragMoveEvent *event);
    /// True when the delegate took the exit.
    virtual bool imageViewDraggingExited(CustomImageView *view);
    /// Whether the drop was taken, or nothing for the view's default (refused).
    virtual std::optional<bool> imageViewPerformDragOperation(CustomImageView *view,
                                                              QDropEvent *event);
};

/// One photograph inside one frame: the cell places and draws it; the view paints over it, in
/// this order, the frame's border (stroke), a colour overlay for drop and hover feedback, and
/// the selection border. Pictures come from the project's image set through its shared loader,
/// off the GUI thread, upright, at the size the frame needs on this screen; a view that waits
/// keeps what it showed. Main thread only.
class CustomImageView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kOverlayAnimationMilliseconds = 150;
    static constexpr int kSelectionFadeMilliseconds = 150;
    static constexpr qreal kSelectionBorderWidth = 4;

    explicit CustomImageView(QWidget *parent = nullptr);
    ~CustomImageView() override;

    CustomImageCell &cell() { return m_cell; }
    const CustomImageCell &cell() const { return m_cell; }

    /// The project's image set; not owned. Its owner clears it when the project closes.
    ImagesManager *imagesManager() const { return m_imagesManager; }
    void setImagesManager(ImagesManager *images);

    /// Loads and shows the image of that identifier; an empty one clears the picture. An
    /// unknown identifier or one not yet loaded keeps the picture shown.
    void updateFromUUID(const QString &uuid);
    /// Shows the picture as it is (no turning or mirroring); identifier and original stay.
    void updateImage(const QImage &image);
    /// Re-places the stroke and selection after the frame or the superview changed.
    void updateSublayers();

    QString uuid() const { return m_uuid; }
    QImage image() const { return m_image; }
    QImage originalImage() const { return m_originalImage; }
    /// True while a picture requested for the identifier has not come back.
    bool isWaitingForImage() const { return m_waitingForImage; }

    // Placement, kept by the cell.
    qint32 drawingMode() const { return m_cell.drawingMode(); }
    void setDrawingMode(qint32 mode);
    QPointF originOffset() const { return m_cell.originOffset(); }
    void setOriginOffset(const QPointF &offset);
    double zoomScale() const { return m_cell.zoomScale(); }
    void setZoomScale(double zoom);
    double rotateAngle() const { return m_cell.rotateAngle(); }
    /// The turned picture shows from the next updateFromUUID.
    void setRotateAngle(double angle);
    qint32 flipType() const { return m_cell.flipType(); }
    void setFlipType(qint32 flipType);
    double opacity() const { return m_cell.opacity(); }
    void setOpacity(double opacity);
    QRectF parentFrame() const { return m_cell.parentFrame(); }
    void setParentFrame(const QRectF &frame);
    qint32 layoutBleedSides() const { return m_cell.layoutBleedSides(); }
    void setLayoutBleedSides(qint32 sides);
    double innerBleedOffset() const { return m_cell.innerBleedOffset(); }
    void setInnerBleedOffset(double offset);
    double individualImageTrim() const { return m_cell.individualTrim(); }
    void setIndividualImageTrim(double trim);
    double individualImageBleed() const { return m_cell.individualBleed(); }
    void setIndividualImageBleed(double bleed);
    /// Where the frame lies exactly, in the view's own y-down coordinates, when the view's
    /// geometry only rounds it to whole pixels: the photo is placed in it. Used while the view
    /// is within two pixels of it on every side (not while an animation moves the view); empty
    /// for the view's bounds.
    void setPlacementFrame(const QRectF &frame);
    QRectF placementFrame() const { return m_placementFrame; }
    /// Where the whole image lies, in the view's y-up coordinates.
    QRectF drawnImageRect();
    bool shouldDrawRotatedImage() const { return m_shouldDrawRotatedImage; }

    // Stroke
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);
    qint32 strokeType() const { return m_strokeType; }
    void setStrokeType(qint32 type);
    bool hasBleeds() const { return m_hasBleeds; }
    void setHasBleeds(bool value);
    /// The stroke rectangle in the view's y-up coordinates.
    QRectF strokeFrame() const;

    // Overlay and selection
    QColor overlayColor() const { return m_overlayColor; }
    void setOverlayColor(const QColor &color);
    /// An invalid colour fades to clear; 0 seconds sets it at once.
    void setOverlayColorWithAnimationDuration(const QColor &color, double seconds);
    /// The overlay colour painted now (the fade's current value).
    QColor shownOverlayColor() const { return m_shownOverlayColor; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isSelectionHidden() const { return m_selectionHidden; }
    void hideSelection(bool hide, bool animated);
    /// The selection border's opacity now.
    qreal selectionOpacity() const { return m_selectionOpacity; }
    /// The part of the view inside its superview, y-up.
    QRectF selectionFrame() const { return m_selectionFrame; }
    void adjustSelectionFrame();

    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool value) { m_selectable = value; }
    bool isOverlayed() const { return m_overlayed; }
    void setOverlayed(bool value) { m_overlayed = value; }
    bool drawShadow() const { return m_drawShadow; }
    void setDrawShadow(bool value) { m_drawShadow = value; }
    qint64 zViewPosition() const { return m_zViewPosition; }
    void setZViewPosition(qint64 position) { m_zViewPosition = position; }

    CustomImageViewDragDelegate *dragDelegate() const { return m_dragDelegate; }
    /// Not owned.
    void setDragDelegate(CustomImageViewDragDelegate *delegate) { m_dragDelegate = delegate; }

    /// The view's frame in its superview, y-up (the superview's bounds when it has none).
    QRectF frameInSuperview() const;
    /// The superview's bounds, y-up.
    QRectF superviewBounds() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    /// Frame or superview changes; subclasses place what they add.
    virtual void viewFrameDidChange();
    /// Shows a picture of the view's image as the loader would hand it over (turned and
    /// mirrored as set).
    void showLoadedImage(const QImage &picture);

private:
    int wantedLongEdgePixels();
    void syncCellBounds();

    CustomImageCell m_cell;
    QRectF m_placementFrame;
    ImagesManager *m_imagesManager = nullptr;
    QString m_uuid;
    QImage m_image;
    QImage m_originalImage;
    bool m_shouldDrawRotatedImage = false;
    bool m_waitingForImage = false;
    quint64 m_requestSerial = 0;

    QColor m_strokeColor = Qt::black;
    double m_strokeWidth = 0;
    qint32 m_strokeType = 0;
    bool m_hasBleeds = false;

    QColor m_overlayColor;
    QColor m_shownOverlayColor = Qt::transparent;
    QVariantAnimation *m_overlayAnimation = nullptr;

    bool m_selected = false;
    bool m_selectionHidden = false;
    qreal m_selectionOpacity = 1.0;
    QRectF m_selectionFrame;
    QVariantAnimation *m_selectionAnimation = nullptr;

    bool m_selectable = true;
    bool m_overlayed = false;
    bool m_drawShadow = false;
    qint64 m_zViewPosition = 0;
    CustomImageViewDragDelegate *m_dragDelegate = nullptr;
};
