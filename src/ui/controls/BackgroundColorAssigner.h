#pragma once
#include "SharedColorPicker.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

class BackgroundColorAssigner;

/// What the page-colour control reports; each is optional (the default does nothing).
class BackgroundColorAssignerDelegate
{
public:
    virtual ~BackgroundColorAssignerDelegate() = default;
    /// A colour changed while the picker is open (a live preview, no undo step).
    virtual void backgroundColorAssignerDidUpdateLeftAreaColorRightAreaColor(
        BackgroundColorAssigner *assigner, const QColor &left, const QColor &right)
    {
        (void)assigner, (void)left, (void)right;
    }
    /// The picker is closing after a real change: the committed colours.
    virtual void backgroundColorAssignerDidChangeLeftAreaColorRightAreaColor(
        BackgroundColorAssigner *assigner, const QColor &left, const QColor &right)
    {
        (void)assigner, (void)left, (void)right;
    }
    /// A click on the disabled control.
    virtual void tapOnDisableBackgroundColorAssigner(BackgroundColorAssigner *assigner)
    {
        (void)assigner;
    }
};

/// The page-colour control of the spread inspector: the left and right page colours side by
/// side. A click opens the shared colour picker below it for the left page (left two fifths),
/// both pages (the middle fifth) or the right page; colours are reported live while the picker
/// is open and once more, committed, when it closes after a real change. Its own coordinates
/// grow upwards. Main thread only.
class BackgroundColorAssigner : public QWidget, public SharedColorPickerDelegate
{
    Q_OBJECT
public:
    enum AreaTag : qint32 { AreaNone = -1, AreaLeft = 0, AreaBoth = 1, AreaRight = 2 };

    explicit BackgroundColorAssigner(QWidget *parent = nullptr);

    void customInit();
    /// Reports a pending committed change, then closes the picker if this control opened it.
    void closeColorPicker();
    void adjustHighlightColor();
    void recalculateTrackingArea();
    void recalculateActiveAreas();
    /// The area of a point in the control's upward-growing coordinates.
    qint32 updateActiveAreaTagWithLocalPoint(const QPointF &point) const;
    /// The picker's action.
    void colorPickerDidChangeColor(SharedColorPicker *sender);
    void popoverDidShow(SharedColorPicker *picker) override;
    void popoverWillClose(SharedColorPicker *picker) override;

    BackgroundColorAssignerDelegate *delegate() const { return m_delegate; }
    void setDelegate(BackgroundColorAssignerDelegate *delegate) { m_delegate = delegate; } // not owned
    QColor leftAreaColor() const { return m_leftAreaColor; }
    void setLeftAreaColor(const QColor &color) { m_leftAreaColor = color; }
    QColor rightAreaColor() const { return m_rightAreaColor; }
    void setRightAreaColor(const QColor &color) { m_rightAreaColor = color; }
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width) { m_strokeWidth = width; }
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color) { m_strokeColor = color; }
    double separatorLineWidth() const { return m_separatorLineWidth; }
    void setSeparatorLineWidth(double width) { m_separatorLineWidth = width; }
    QColor separatorLineColor() const { return m_separatorLineColor; }
    void setSeparatorLineColor(const QColor &color) { m_separatorLineColor = color; }
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor &color) { m_highlightColor = color; }
    bool isEnable() const { return m_enable; }
    /// Takes effect on hover only at the next frame change, as the tracking area follows it.
    void setEnable(bool enable) { m_enable = enable; }

    QRectF leftAreaFrame() const { return m_leftAreaFrame; }
    QRectF middleAreaFrame() const { return m_middleAreaFrame; }
    QRectF rightAreaFrame() const { return m_rightAreaFrame; }
    qint32 activeAreaTag() const { return m_activeAreaTag; }
    bool popoverIsShown() const { return m_popoverIsShown; }
    bool shouldDrawHighlight() const { return m_shouldDrawHighlight; }
    bool hasTrackingArea() const { return m_trackingArea; }
    /// The painted halves: left width and the separator's start, in whole points.
    qreal leftHalfWidth() const;
    qreal separatorStart() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPointF viewPoint(const QPointF &qtPoint) const;
    void frameChanged();

    bool m_trackingArea = false;
    QRectF m_leftAreaFrame;
    QRectF m_middleAreaFrame;
    QRectF m_rightAreaFrame;
    qint32 m_activeAreaTag = AreaNone;
    bool m_popoverIsShown = false;
    bool m_shouldDrawHighlight = false;
    bool m_shouldNotifyColorChange = false;

    BackgroundColorAssignerDelegate *m_delegate = nullptr; // not owned
    QColor m_leftAreaColor = Qt::white;
    QColor m_rightAreaColor = Qt::white;
    double m_strokeWidth = 4.0;
    QColor m_strokeColor = QColor(255, 128, 0);
    double m_separatorLineWidth = 2.0;
    QColor m_separatorLineColor = Qt::lightGray;
    QColor m_highlightColor;
    bool m_enable = false;
};
