#pragma once
#include <QRectF>
#include <QWidget>

class TrackingEventViewDelegate;

/// A transparent overlay over the window's content: it draws the divider line while a divider
/// is dragged, and catches clicks while the template picker is open or an import runs. With an
/// active area, a press outside it is swallowed and the release outside it tells the delegate;
/// without one (the zero rectangle) every click ends at the overlay. Nothing can be dropped on
/// it. Main thread.
class TrackingEventView : public QWidget
{
    Q_OBJECT
public:
    explicit TrackingEventView(QWidget *parent = nullptr);

    /// Filled in light grey; setting it redraws at once.
    QRectF drawingRect() const { return m_drawingRect; }
    void setDrawingRect(const QRectF &rect);
    /// In the overlay's coordinates; the zero rectangle means none.
    QRectF activeArea() const { return m_activeArea; }
    void setActiveArea(const QRectF &area) { m_activeArea = area; }
    TrackingEventViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TrackingEventViewDelegate *delegate) { m_delegate = delegate; } // not owned

    /// The fill of the drawing rectangle: the platform's light grey (two thirds white).
    static QColor drawingColor();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool hasActiveArea() const;

    QRectF m_drawingRect;
    QRectF m_activeArea;
    TrackingEventViewDelegate *m_delegate = nullptr;
};
