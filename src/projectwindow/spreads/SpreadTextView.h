#pragma once
#include <QTextCharFormat>
#include <QWidget>

/// A read-only text frame of a spread cell: the frame's text drawn with its own attributes at the
/// cell's scale, at its place inside the view. Paints only.
class SpreadTextView final : public QWidget
{
    Q_OBJECT
public:
    explicit SpreadTextView(QWidget *parent = nullptr);

    /// The format's sizes are points of the cell's scale; each is drawn as that many
    /// device-independent pixels.
    void setText(const QString &text, const QTextCharFormat &format);
    QString text() const { return m_text; }
    /// The font the text is drawn with.
    QFont drawingFont() const { return m_font; }
    /// The box the print sets the text in, at the cell's scale (lines as the text breaks them).
    QSizeF fittingSize() const;
    /// The text starts this far from the view's left edge, at its top.
    void setLeftMargin(double margin);
    double leftMargin() const { return m_textOrigin.x(); }
    /// Where the text's box starts inside the view; may lie between pixels.
    void setTextOrigin(const QPointF &origin);
    QPointF textOrigin() const { return m_textOrigin; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QTextCharFormat m_format;
    QFont m_font;
    QPointF m_textOrigin;
};
