/*
 * Paints the drop invitation with an icon and turns clicks and keys into designer requests to the
 * SpreadsView. The text is rebuilt from the album's ghost spread at each paint, so a changed image
 * count appears only after a repaint. Whether the album allows custom spread design decides how
 * readily the designer opens: if not, a single press or any key is enough.
 */
#include "GhostSpreadView.h"

#include "SpreadContentView.h"
#include "SpreadsGeometry.h"
#include "SpreadsView.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <foundation/LocalizedStrings.h>
#include <projectwindow/FVProjectWindow.h>
#include <ui/controls/SkinImages.h>

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

GhostSpreadView::GhostSpreadView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ghostSpreadView"));
    setFocusPolicy(Qt::ClickFocus);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 153));
    shadow->setBlurRadius(3 * 2);
    shadow->setOffset(0, 0);
    setGraphicsEffect(shadow);
}

QString GhostSpreadView::textForUnusedImageCount(quint64 unusedImages)
{
    // A count of 0 gives the invitation alone, 1 adds the singular sentence and 5 the plural one.
    QString text = localized("DropImagesOnGhostInfoString");
    if (unusedImages == 1)
        text += localized("UnusedImageInTimeline").arg(unusedImages);
    else if (unusedImages > 1)
        text += localized("UnusedImagesInTimeline").arg(unusedImages);
    return text;
}

QString GhostSpreadView::currentText() const
{
    // The count stays 0 when the panel, the album or the ghost spread is absent.
    quint64 count = 0;
    if (m_bossView) {
        if (AlbumManager *album = m_bossView->albumManager()) {
            if (const SpreadElementPtr ghost = album->ghostSpread())
                count = quint64(ghost->uuids().size());
        }
    }
    return textForUnusedImageCount(count);
}

QRectF GhostSpreadView::getConvertedContentFrameForView(QWidget *view) const
{
    if (!view)
        return {};
    // Both corners are mapped to the window and subtracted: a slot at (300, 500) and a view at
    // (100, 50) give (200, 450). mapTo() needs an ancestor, so both widgets must share a window.
    return QRectF(mapTo(view->window(), QPoint(0, 0)) - view->mapTo(view->window(), QPoint(0, 0)),
                  QSizeF(size()));
}

void GhostSpreadView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
    const QString text = currentText();
    painter.setFont(SpreadContentView::noticeFont());
    painter.setPen(SpreadContentView::noticeColor());
    // The wrapped text is measured with the font already set, because ghostNotice() needs its
    // height to place the text and the icon.
    const QRectF measured = painter.boundingRect(QRectF(0, 0, width(), height()),
                                                 Qt::AlignHCenter | Qt::TextWordWrap, text);
    const SpreadsGeometry::Notice notice =
        SpreadsGeometry::ghostNotice(QSizeF(size()), measured.height());
    painter.drawText(notice.text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    const QPixmap icon =
        SkinImages::imageNamed(QStringLiteral("icon_drop_target"), devicePixelRatioF());
    if (!icon.isNull())
        painter.drawPixmap(notice.icon, icon, QRectF(icon.rect()));
}

bool GhostSpreadView::allowsCustomSpreadDesign() const
{
    AlbumManager *album = m_bossView ? m_bossView->albumManager() : nullptr;
    // Without a panel or an album, custom design counts as allowed.
    return !album || AlbumSpecification(album->specificationsOptions()).allowCustomSpreadDesign();
}

void GhostSpreadView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (!allowsCustomSpreadDesign() && m_bossView)
        m_bossView->requestDesignerForSpread(-1);
    event->accept();
}

void GhostSpreadView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_bossView)
        return;
    const FVProjectWindow *window = m_bossView->parentWindow();
    const bool handTool = window && window->isHandToolActive();
    const bool designer = window && window->isDesignerViewMode();
    // Where custom design is allowed, the hand tool or designer mode suppresses the request.
    // Without a window both flags are false and the request goes out.
    if (!allowsCustomSpreadDesign() || (!handTool && !designer))
        m_bossView->requestDesignerForSpread(-1);
}

void GhostSpreadView::keyPressEvent(QKeyEvent *event)
{
    // Accepted even when nothing is done, so the key does not travel on to the parent widget.
    event->accept();
    if (!m_bossView)
        return;
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn || !allowsCustomSpreadDesign())
        m_bossView->requestDesignerForSpread(-1);
}
