#pragma once
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

/// A text layer that draws its text shifted by `leftTopMargin` (width along x, height along y);
/// the designer's text frames inset their text with it.
class AlignmentCATextLayer
{
public:
    QSizeF leftTopMargin() const { return m_leftTopMargin; }
    void setLeftTopMargin(const QSizeF &margin) { m_leftTopMargin = margin; }

    QString string() const { return m_string; }
    void setString(const QString &text) { m_string = text; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    QColor foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const QColor &color) { m_foregroundColor = color; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    bool isWrapped() const { return m_wrapped; }
    void setWrapped(bool wrapped) { m_wrapped = wrapped; }
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF &bounds) { m_bounds = bounds; }

    /// Draws the text in the bounds, moved by the margin.
    void drawInContext(QPainter *painter) const;

private:
    QSizeF m_leftTopMargin;
    QString m_string;
    QFont m_font;
    QColor m_foregroundColor = Qt::black;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    bool m_wrapped = false;
    QRectF m_bounds;
};
