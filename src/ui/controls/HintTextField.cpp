/*
 * Measures and paints a hint's text with a QTextDocument built for each call. Both textHeight()
 * and paintEvent() go through configure(), so at equal widths a field is painted with the layout
 * its height was computed from; a formatting change made outside configure() would break that
 * match.
 */
#include "HintTextField.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

HintTextField::HintTextField(const QString &text, const QFont &font, const QColor &color,
                             const HintParagraphStyle &paragraph, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_color(color)
    , m_paragraph(paragraph)
{
    // Presses go to the widget below, so the hint view hears them even when they land on text.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text);
}

HintTextField::~HintTextField() = default;

void HintTextField::configure(QTextDocument &document, const QString &text, const QFont &font,
                              const QColor &color, const HintParagraphStyle &paragraph)
{
    // The default margin would add to the measured height and shift the painted text.
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    document.setPlainText(text);
    // The formats are merged into existing text, so the text has to be set first.
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setAlignment(paragraph.alignment);
    if (paragraph.lineSpacing > 0)
        block.setLineHeight(paragraph.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(block);
    QTextCharFormat character;
    character.setForeground(color);
    cursor.mergeCharFormat(character);
}

double HintTextField::textHeight(const QString &text, const QFont &font,
                                 const HintParagraphStyle &paragraph, double maxWidth)
{
    QTextDocument document;
    // The colour has no influence on the height.
    configure(document, text, font, Qt::black, paragraph);
    document.setTextWidth(maxWidth);
    return document.size().height();
}

void HintTextField::paintEvent(QPaintEvent *)
{
    QTextDocument document;
    configure(document, m_text, m_font, m_color, m_paragraph);
    document.setTextWidth(width());
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, m_color);
    document.documentLayout()->draw(&painter, context);
}
