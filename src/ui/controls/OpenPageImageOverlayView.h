#pragma once
#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class QTimer;

/// Positions of a frame's bleed or safe-zone lines in the overlay's y-up coordinates: x of the
/// vertical lines, y of the horizontal ones; 0 or less means no line.
struct LinePositions
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double insideLeft = 0;
    double insideRight = 0;
};

/// Lies over the crop view with the same frame: veils what is outside the frame rectangle,
/// strokes its edge, shows a rule-of-thirds grid while the user works with the image, and draws
/// the bleed and safe-zone lines; or a centred placeholder text when no frame is shown.
/// Geometry is y-up, as the crop view's. Main thread only.
class OpenPageImageOverlayView : public QWidget
{
    Q_OBJECT
public:
    enum GridVisibility : qint32 { GridAutomatic = 0, GridAlwaysShown = 1, GridAlwaysHidden = 2 };
    static constexpr int kGridHideDelayMilliseconds = 2000;
    static constexpr double kStrokeWidth = 4;

    explicit OpenPageImageOverlayView(QWidget *parent = nullptr);

    void showGrid(bool show, bool hideAfterDelay);
    void hideGrid();
    bool isGridShown() const { return m_showGrid; }
    /// The restartable single-shot timer of the delayed hide (tests shorten its interval).
    QTimer *gridHideTimer() const { return m_hideTimer; }

    QRectF insideRect() const { return m_insideRect; }
    void setInsideRect(const QRectF &rect);
    qint32 gridVisibility() const { return m_gridVisibility; }
    void setGridVisibility(qint32 mode);
    void drawPlaceholderText(const QString &text);
    bool isDrawingPlaceholder() const { return m_drawPlaceHolderString; }
    bool isMouseOverTheView() const { return m_isMouseOverTheView; }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    QColor insideColor() const { return m_insideColor; }
    void setInsideColor(const QColor &color) { m_insideColor = color; }
    QColor insideRectStrokeColor() const { return m_strokeColor; }
    void setInsideRectStrokeColor(const QColor &color) { m_strokeColor = color; }
    LinePositions bleedPositions() const { return m_bleedPositions; }
    void setBleedPositions(const LinePositions &positions) { m_bleedPositions = positions; }
    LinePositions safeZonePositions() const { return m_safeZonePositions; }
    void setSafeZonePositions(const LinePositions &positions) { m_safeZonePositions = positions; }
    bool hideBleedLines() const { return m_hideBleedLines; }
    void setHideBleedLines(bool value) { m_hideBleedLines = value; }
    bool hideSafeZoneLines() const { return m_hideSafeZoneLines; }
    void setHideSafeZoneLines(bool value) { m_hideSafeZoneLines = value; }

    /// The rule-of-thirds lines for the current inside rectangle (y-up): two vertical and two
    /// horizontal one-point bands; empty when nothing is drawn.
    QList<QRectF> gridLineRects() const;
    /// The one-point bands of a set of line positions in a view of `size` (y-up).
    static QList<QRectF> lineRects(const LinePositions &positions, const QSizeF &size);
    /// Paints the overlay into an image of the view's size (what paintEvent shows).
    QImage renderOverlay(qreal devicePixelRatio) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void scheduleHide();

    QString m_placeholderString;
    bool m_drawPlaceHolderString = false;
    bool m_isMouseOverTheView = false;
    bool m_showGrid = false;
    QTimer *m_hideTimer = nullptr;
    QColor m_backgroundColor;
    QColor m_insideColor;
    QRectF m_insideRect;
    QColor m_strokeColor;
    LinePositions m_bleedPositions;
    LinePositions m_safeZonePositions;
    bool m_hideBleedLines = false;
    bool m_hideSafeZoneLines = false;
    qint32 m_gridVisibility = GridAutomatic;
};
