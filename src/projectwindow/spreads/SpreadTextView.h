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

    void setText(const QString &text, const QTextCharFormat &format);
    QString text() const { return m_text; }
    /// The size the text needs on one block (lines as the text breaks them).
    QSizeF fittingSize() const;
    void setLeftMargin(double margin);
    double leftMargin() const { return m_leftMargin; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QTextCharFormat m_format;
    double m_leftMargin = 0;
};
