#pragma once
#include <designer/objects/DVObject.h>

#include <QColor>
#include <QGraphicsObject>
#include <QRectF>

#include <memory>

class DVManager;
class DVPlainLayer;

/// The base of the canvas items that show one designer object each (image frames, their images,
/// text frames, user guides): the link to the model object and to the designer manager, a frame
/// in the parent's coordinates, a border over everything it holds, and the translucent overlay
/// shown while a drag hovers over the object. The model object is held weakly: a message to an
/// object that has gone does nothing. Nothing animates by itself. Main thread only.
class DVRootLayer : public QGraphicsObject, public DVObjectDelegate
{
    Q_OBJECT
public:
    /// Stacking of the drop overlay inside the layer.
    static constexpr double kOverlayZPosition = 2147483647.0;

    explicit DVRootLayer(QGraphicsItem *parent = nullptr);
    /// A layer that is still its object's view stops being it.
    ~DVRootLayer() override;

    /// Not owned.
    DVManager *designerManager() const { return m_designerManager; }
    void setDesignerManager(DVManager *manager) { m_designerManager = manager; }
    /// The object shown; null once it has gone.
    DVObjectPtr designerObject() const { return m_designerObject.lock(); }
    void setDesignerObject(const DVObjectPtr &object) { m_designerObject = object; }
    /// Whether the layer takes part in the common box of a multiple selection.
    virtual bool joinedSelection() const { return true; }

    /// The rectangle in the parent's coordinates (before any transform of the layer).
    QRectF frame() const { return QRectF(pos(), m_size); }
    void setFrame(const QRectF &frame);
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_size); }
    void setMasksToBounds(bool masks);
    bool masksToBounds() const;

    /// The border drawn inside the bounds above everything the layer holds.
    double borderWidth() const;
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);

    /// The drop overlay: white, or red where the drop is refused; asking for the shown colour
    /// again keeps the overlay as it is.
    void showOverlayForFrameWithRedColor(bool red);
    void removeOverlay();
    bool hasOverlay() const { return m_overlayLayer != nullptr; }
    bool isRedOverlay() const { return m_redOverlay; }
    /// The overlay's colour (invalid without one).
    QColor overlayColor() const;

    QRectF boundingRect() const override { return bounds(); }
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

protected:
    /// After the frame's size changed.
    virtual void boundsDidChange() {}

private:
    std::weak_ptr<DVObject> m_designerObject;
    DVManager *m_designerManager = nullptr; // not owned
    QSizeF m_size{0.0, 0.0};
    DVPlainLayer *m_overlayLayer = nullptr;
    bool m_redOverlay = false;
    DVPlainLayer *m_borderLayer = nullptr;
    QColor m_borderColor;
};
