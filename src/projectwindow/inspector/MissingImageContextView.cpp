/*
 * Shows a notice, a file path and two buttons stacked in one column, and passes button clicks with
 * the held image to handlers set from outside. The constructor makes the widgets, customInit()
 * gives them their texts, and updateWithImageResource() supplies the image. Positions are computed
 * by hand, so each change of text or size has to run layoutContent() again.
 */
#include "MissingImageContextView.h"

#include <foundation/LocalizedStrings.h>

#include <QLabel>
#include <QPushButton>

MissingImageContextView::MissingImageContextView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("missingImageView"));
    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("imageFullPathTextField"));
    m_path->setWordWrap(true);
    m_path->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_path->setStyleSheet(QStringLiteral("color: #707070;"));
    m_relink = new QPushButton(this);
    m_relink->setObjectName(QStringLiteral("relinkImageButton"));
    m_replace = new QPushButton(this);
    m_replace->setObjectName(QStringLiteral("replaceImageButton"));
    connect(m_relink, &QPushButton::clicked, this, [this] { relinkMissedImage(); });
    connect(m_replace, &QPushButton::clicked, this, [this] { replaceMissedImage(); });
}

void MissingImageContextView::customInit()
{
    m_notice->setText(localized("ImageNotFoundText"));
    m_relink->setText(localized("RelinkButton"));
    m_replace->setText(localized("ReplaceButton"));
    layoutContent();
}

void MissingImageContextView::updateWithImageResource(const ImageResourcePtr &image)
{
    m_image = image;
    const QString path = image ? image->pathToOriginalFile() : QString();
    // Any character may stand in a path: shown as plain text, never as markup.
    m_path->setTextFormat(Qt::PlainText);
    m_path->setText(path);
    // Tooltips do detect markup, so the path is escaped: "a<b>.jpg" becomes "a&lt;b&gt;.jpg" and
    // displays as typed. The pre style stops long paths from wrapping at spaces.
    m_path->setToolTip(path.isEmpty() ? QString()
                                       : QStringLiteral("<p style='white-space:pre'>%1</p>")
                                             .arg(path.toHtmlEscaped()));
    // A new path may wrap to a different number of lines and move the buttons. The view does not
    // resize itself, so ask preferredHeight() again afterwards.
    layoutContent();
}

void MissingImageContextView::relinkMissedImage()
{
    // Calling an empty std::function throws, so both the image and the handler are checked. The
    // relink handler takes a list, here with one entry.
    if (m_image && relinkHandler)
        relinkHandler({m_image});
}

void MissingImageContextView::replaceMissedImage()
{
    if (m_image && replaceHandler)
        replaceHandler(m_image);
}

// Repeats the sums of layoutContent() and must change with it. With a notice 32 high and a path 16
// high: 10 + 32 + 10 + 16 + 16 + 28 + 10 = 122. The result depends on the present width, so set
// that first.
int MissingImageContextView::preferredHeight() const
{
    const int width = qMax(1, this->width() - 20);
    return 10 + m_notice->heightForWidth(width) + 10 + m_path->heightForWidth(width) + 16 + 28 + 10;
}

void MissingImageContextView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void MissingImageContextView::layoutContent()
{
    const int width = qMax(1, this->width() - 20);
    int y = 10;
    const int noticeHeight = m_notice->heightForWidth(width);
    m_notice->setGeometry(10, y, width, noticeHeight);
    y += noticeHeight + 10;
    const int pathHeight = m_path->heightForWidth(width);
    m_path->setGeometry(10, y, width, pathHeight);
    y += pathHeight + 16;
    // Two equal buttons with a gap of 10. A view 260 wide leaves 240 inside the margins, so each
    // gets 115 and the second runs from 135 to 250. The floor of 60 applies once the inner width
    // drops below 130.
    const int buttonWidth = qMax(60, (width - 10) / 2);
    m_relink->setGeometry(10, y, buttonWidth, 28);
    m_replace->setGeometry(10 + buttonWidth + 10, y, buttonWidth, 28);
}
