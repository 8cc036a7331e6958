#pragma once
#include <QTextCharFormat>
#include <QWidget>

/// A read-only text frame of a spread cell: the frame's text drawn with its own attributes at the
/// cell's scale, indented by the left margin. Paints only.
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
    /// The size the text needs on one block (lines as the text breaks them).
    QSizeF fittingSize() const;
    void setLeftMargin(double margin);
    double leftMargin() const { return m_leftMargin; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QTextCharFormat m_format;
    QFont m_font;
    double m_leftMargin = 0;
};
