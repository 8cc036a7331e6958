#pragma once
#include <QColor>
#include <QFont>
#include <QWidget>

class QTextDocument;

/// Line spacing and alignment of a hint's text line.
struct HintParagraphStyle
{
    double lineSpacing = 0.0; // extra points between lines
    Qt::Alignment alignment = Qt::AlignLeft;
    friend bool operator==(const HintParagraphStyle &, const HintParagraphStyle &) = default;
};

/// One styled, read-only text line of a hint: no bezel, no background, not selectable.
class HintTextField final : public QWidget
{
    Q_OBJECT
public:
    /// The tag that marks the text fields a hint view removes when it lays out another hint.
    static constexpr int kRemovableTag = 1;

    HintTextField(const QString &text, const QFont &font, const QColor &color,
                  const HintParagraphStyle &paragraph, QWidget *parent);
    ~HintTextField() override;

    QString text() const { return m_text; }
    QColor textColor() const { return m_color; }
    QFont textFont() const { return m_font; }
    HintParagraphStyle paragraphStyle() const { return m_paragraph; }
    int tag() const { return kRemovableTag; }

    /// Height of `text` laid out in that font and paragraph style into `maxWidth`.
    static double textHeight(const QString &text, const QFont &font,
                             const HintParagraphStyle &paragraph, double maxWidth);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static void configure(QTextDocument &document, const QString &text, const QFont &font,
                          const QColor &color, const HintParagraphStyle &paragraph);

    QString m_text;
    QFont m_font;
    QColor m_color;
    HintParagraphStyle m_paragraph;
};
