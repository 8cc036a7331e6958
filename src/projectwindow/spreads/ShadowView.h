#pragma once
#include <QColor>
#include <QPixmap>
#include <QWidget>

class QPainter;

/// The filled shape with a soft shadow behind a spread cell, with an optional selection outline
/// and, while active, a tab pointing down. `setSourceRect` takes the rectangle of what casts
/// the shadow (parent's y-down coordinates) and grows the view around it. Paints only.
class ShadowView final : public QWidget
{
    Q_OBJECT
public:
    ShadowView(double shadowRadius, double shadowOpacity, const QColor &shadowColor,
               QWidget *parent = nullptr);

    void setSourceRect(const QRectF &source);
    bool isActive() const { return m_active; }
    /// Stored only: set the source rectangle again to rebuild the shape.
    void setActive(bool active) { m_active = active; }
    bool drawSelection() const { return m_drawSelection; }
    void setDrawSelection(bool draw);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor &color);

    /// The shape, shadow and outline as painted, at a device pixel ratio (what paints reuse).
    QPixmap shadowPixmap(qreal devicePixelRatio);
    /// Paints the shape, shadow and outline straight onto a painter (what the pixmap holds).
    void paintShadow(QPainter &painter) const;
    /// Frees the pixmap (a cell far from the view); the next paint draws it again.
    void releaseShadowPixmap() { m_cachedPixmap = QPixmap(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_shadowRadius;
    double m_shadowOpacity;
    QColor m_shadowColor;
    bool m_active = false;
    bool m_drawSelection = false;
    QColor m_fillColor = Qt::white;
    QColor m_selectionColor;
    // The antialiased blur over the whole cell is the cell's costliest paint: drawn once per
    // look, size and ratio, then copied over what each paint exposes.
    QPixmap m_cachedPixmap;
    struct CachedLook
    {
        QSize size;
        qreal ratio = 0;
        bool active = false;
        bool drawSelection = false;
        QRgb fill = 0;
        QRgb selection = 0;
        bool selectionValid = false;
        friend bool operator==(const CachedLook &, const CachedLook &) = default;
    };
    CachedLook m_cachedLook;
};
