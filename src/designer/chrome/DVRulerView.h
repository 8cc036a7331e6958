#pragma once
#include "DVRulerLayout.h"

#include <QHash>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

class DVRulerViewDelegate;

/// The thickness of the designer's rulers, in points; the tool palette keeps this distance
/// from the canvas area's left and top edges.
inline constexpr double RULER_VIEW_HEIGHT = 18.0;

/// One of the designer's two rulers: the horizontal one above the canvas, the vertical one at
/// its left. It spans the spread in its current place and scale on screen and labels it in
/// output pixels of the spread without bleed, 0 at the spread's start; a dashed mark follows
/// the pointer while it is over the spread's extent. Presses, drags and releases go to the
/// delegate. Painted with QPainter; the geometry of the marks is DVRulerLayout. Main thread.
///
/// Coordinates are the widget's (y downwards). The horizontal ruler's ticks stand on its lower
/// edge and its labels at its top; the vertical ruler's ticks stand on its right edge and run
/// downwards from the spread's top. A 1-point mark at offset d of the vertical ruler takes the
/// pixel row just above the line d points below the spread's top, as the marks have always
/// been laid out.
class DVRulerView : public QWidget
{
    Q_OBJECT
public:
    /// Background 65/255, ticks and the pointer mark 0.6, labels 0.74 (grey levels).
    static const QColor kBackgroundColor;
    static const QColor kTickColor;
    static const QColor kLabelColor;
    static constexpr int kLabelFontSize = 9;
    static constexpr double kVerticalLabelLineHeight = 10.0;

    explicit DVRulerView(Qt::Orientation orientation, QWidget *parent = nullptr);
    ~DVRulerView() override;

    bool isHorizontal() const { return m_isHorizontal; }
    DVRulerViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(DVRulerViewDelegate *delegate) { m_delegate = delegate; } // not owned

    /// The spread's size without bleed in output pixels: what the labels count.
    QSizeF noBleedSpreadSize() const { return m_noBleedSpreadSize; }
    void setNoBleedSpreadSize(const QSizeF &size);

    /// The span: `position` is the spread's top-left corner in this ruler's coordinates (the
    /// horizontal ruler reads its x, the vertical ruler its y), `size` the spread's size on
    /// screen. `bleedSize` (its size on screen without bleed) does not change the marks.
    void updateRulersWithSpreadPosition(const QPointF &position, const QSizeF &size,
                                        const QSizeF &bleedSize);
    /// Moves the pointer mark to the event's global position.
    void updateMouseTickWithEvent(const QMouseEvent &event);
    void updateMouseTickWithGlobalPosition(const QPointF &globalPosition);

    /// The part of the ruler over the spread.
    QRectF activeRulerFrame() const { return m_activeRulerFrame; }
    /// The mark at the spread's end.
    QRectF lastTickRect() const;
    const DVRulerLayout &layout() const { return m_layout; }
    qint64 mainTicksCount() const { return m_layout.mainTicksCount; }
    double mainStepSize() const { return m_layout.mainStepSize; }
    double spreadStepSize() const { return m_layout.spreadStepSize; }
    /// Where the pointer mark stands along the ruler; none before the first pointer move.
    std::optional<double> mouseTickPosition() const { return m_mouseTick; }
    /// Whether the pointer mark is drawn: it lies within the spread's extent.
    bool isMouseTickShown() const;

    /// The rectangle a tick at `offset` along the span with `length` points takes.
    QRectF tickRect(double offset, int length) const;
    /// The rectangle a label of `text` at `offset` along the span is drawn in.
    QRectF labelRect(double offset, const QString &text) const;
    /// The labels' font: the bold system font at 9 points.
    static QFont labelFont();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double spanStart() const;
    void setLayout(DVRulerLayout layout);
    /// The pixels the pointer mark at `position` may cover.
    QRect mouseTickStrip(double position) const;

    DVRulerViewDelegate *m_delegate = nullptr; // not owned
    bool m_isHorizontal = true;
    QSizeF m_noBleedSpreadSize;
    QRectF m_activeRulerFrame;
    DVRulerLayout m_layout;
    std::optional<double> m_mouseTick;
    mutable QHash<QString, QSizeF> m_labelSizes;
    bool m_pressed = false;
};
