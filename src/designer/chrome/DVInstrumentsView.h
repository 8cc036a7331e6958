#pragma once
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

class DVInstrumentButton;
class DVInstrumentsViewDelegate;

/// The floating palette of the designer's five tools over the canvas. One tool is on at a
/// time; choosing another tells the delegate. A drag on the palette's background moves it
/// within its parent less the bands of the rulers at the left and top (RULER_VIEW_HEIGHT).
/// Its place is kept in the setting `designerInstrumentsPanelFrame` as fractions of the room
/// the parent leaves (with y counted from the bottom, as the setting has always been written)
/// and the palette's size; a stored place that now lies outside the parent or the screen is
/// pulled back inside. Main thread only.
class DVInstrumentsView : public QWidget
{
    Q_OBJECT
public:
    /// Tool numbers: the buttons' tags and the designer manager's current tool.
    enum Tool : quint64 {
        SelectionTool = 0,
        HandTool = 1,
        FrameTool = 2,
        TextTool = 3,
        ZoomTool = 4,
    };
    static constexpr int kButtonSize = 30;
    static constexpr int kButtonSpacing = 2;
    static constexpr int kInset = 2;

    explicit DVInstrumentsView(QWidget *parent = nullptr);
    ~DVInstrumentsView() override;

    DVInstrumentsViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(DVInstrumentsViewDelegate *delegate) { m_delegate = delegate; } // not owned

    /// The buttons by tag: 0, 1, 2, 3, 4.
    QList<DVInstrumentButton *> instrumentsList() const { return m_instrumentsList; }
    DVInstrumentButton *instrumentButtonWithTag(quint64 tag) const;
    /// The tag of the tool that is on (0 before any choice).
    quint64 selectedInstrument() const { return m_selectedInstrument; }
    /// The action of the buttons: a button switched on becomes the only one on and is told;
    /// the button of the tool already on is switched on again and nothing else happens.
    void didSelectInstrument(DVInstrumentButton *button);
    /// As if the tool's button had been clicked on; a tag without a button does nothing.
    void selectInstrumentWithType(quint64 tag);

    bool isMouseEntred() const { return m_isMouseEntred; }
    void setIsMouseEntred(bool entered) { m_isMouseEntred = entered; }
    bool allowDragging() const { return m_allowDragging; }

    /// The part of a parent of `size` the palette may take: the parent less the ruler bands.
    static QRectF allowedArea(const QSizeF &parentSize);
    /// One step of a drag: the palette's new top-left corner and the new reference point of
    /// the drag, for a pointer at `pointer` (the parent's coordinates) with the drag's
    /// reference point `draggingPoint`. Once the pointer has left the allowed area the
    /// reference becomes the palette's corner, which then follows the pointer within the area.
    struct DragStep
    {
        QPointF origin;
        QPointF draggingPoint;
        friend bool operator==(const DragStep &, const DragStep &) = default;
    };
    static DragStep dragStep(const QPointF &origin, const QSizeF &paletteSize,
                             const QPointF &pointer, const QPointF &draggingPoint,
                             const QSizeF &parentSize);

    /// The stored form of a palette frame in a parent of `parentSize`: (fraction of the room
    /// across right of the vertical ruler, fraction of the room from the bottom, width,
    /// height). No room gives the fraction 0.
    static QRectF relativeFrame(const QRect &paletteFrame, const QSizeF &parentSize);
    /// The frame of a palette of `paletteSize` for a stored form in a parent of `parentSize`:
    /// placed by the stored fractions and size, then pulled inside the allowed area and
    /// `visibleArea` (the part of the parent on the screen, in the parent's coordinates;
    /// ignored when empty). None for the zero rectangle (nothing stored) or a form without a
    /// usable size.
    static std::optional<QRect> frameForRelativeFrame(const QRectF &stored,
                                                      const QSizeF &parentSize,
                                                      const QSize &paletteSize,
                                                      const QRectF &visibleArea = QRectF());
    /// Keeps the palette's place in the setting.
    void storeCurrentInstrumentsPanelRect() const;
    /// Puts the palette at its stored place in its parent (pulled back inside the parent and
    /// its screen); without a stored place it only moves the palette right of the vertical
    /// ruler and below the horizontal one. True when a stored place was used.
    bool restoreStoredPosition();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF visibleAreaOfParent() const;

    DVInstrumentsViewDelegate *m_delegate = nullptr; // not owned
    QList<DVInstrumentButton *> m_instrumentsList;   // children, by tag
    QPointF m_draggingPoint;
    quint64 m_selectedInstrument = 0;
    bool m_allowDragging = false;
    bool m_isMouseEntred = false;
};
