/*
 * Shows one item of a data source at a time and reads its picture in the background. Every change
 * of item ends in showCurrentItem(), which clears the old state, asks the data source afresh,
 * announces the item and starts a read on the global thread pool. The result is posted back to the
 * GUI thread, where m_serial decides whether it still belongs to the current item.
 */
#include "PreviewPanel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QThreadPool>
#include <QUrl>

namespace {

// A QPointer, so that once the panel is deleted sharedPreviewPanel() builds a new one instead of
// returning a dangling pointer.
QPointer<PreviewPanel> &previewPanelInstance()
{
    static QPointer<PreviewPanel> panel;
    return panel;
}

} // namespace

PreviewPanel::PreviewPanel(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    resize(720, 540);
}

PreviewPanel *PreviewPanel::sharedPreviewPanel()
{
    QPointer<PreviewPanel> &panel = previewPanelInstance();
    if (!panel)
        panel = new PreviewPanel;
    return panel;
}

bool PreviewPanel::sharedPreviewPanelExists()
{
    return !previewPanelInstance().isNull();
}

// The owner's life stands for the data source's, so a null owner makes dataSource() return null at
// once. Nothing is redrawn here; reloadData() does that.
void PreviewPanel::setDataSource(PreviewPanelDataSource *dataSource, QObject *owner)
{
    m_dataSource = dataSource;
    m_dataSourceOwner = owner;
}

PreviewPanelDataSource *PreviewPanel::dataSource() const
{
    // A data source whose owner went is forgotten.
    return m_dataSourceOwner ? m_dataSource : nullptr;
}

void PreviewPanel::makeKeyAndOrderFront()
{
    m_index = 0;
    show();
    raise();
    activateWindow();
    showCurrentItem();
}

void PreviewPanel::orderOut()
{
    hide();
    // Makes a read still under way stale. Its result is then dropped without touching m_loading,
    // so the flag is cleared here.
    ++m_serial;
    m_loading = false;
}

void PreviewPanel::reloadData()
{
    showCurrentItem();
}

void PreviewPanel::setCurrentPreviewItemIndex(qint64 index)
{
    const PreviewPanelDataSource *source = dataSource();
    const qint64 count = source ? source->numberOfPreviewItems() : 0;
    if (count <= 0)
        return;
    // The remainder in C++ keeps the sign, hence the second step: with 5 items, -1 gives -1, then
    // 4, and 5 gives 0.
    m_index = ((index % count) + count) % count;
    showCurrentItem();
}

QImage PreviewPanel::readPreviewImage(const QString &localPath, const QSize &maximumSize)
{
    if (localPath.isEmpty() || !QFileInfo(localPath).isFile())
        return {};
    QImageReader reader(localPath);
    reader.setAutoTransform(true);
    // This limit is static in Qt, so it applies to every QImageReader in the program.
    reader.setAllocationLimit(kAllocationLimitMegabytes);
    QSize size = reader.size();
    if (size.isValid() && maximumSize.isValid() &&
        (size.width() > maximumSize.width() || size.height() > maximumSize.height())) {
        // The reader scales before it turns the picture upright.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        // A stored 4000 by 3000 picture with a quarter turn and a maximum of 700 by 500 is fitted
        // into 500 by 700, giving 500 by 375, and comes out upright as 375 by 500.
        const QSize box = turned ? maximumSize.transposed() : maximumSize;
        reader.setScaledSize(size.scaled(box, Qt::KeepAspectRatio));
    }
    // Can still be too large after a turn: 600 by 400 passes the check above for 700 by 500 but
    // becomes 400 by 600, which the scaling below brings down.
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Readers that cannot tell their size beforehand are scaled after the decode.
    if (maximumSize.isValid() &&
        (image.width() > maximumSize.width() || image.height() > maximumSize.height()))
        image = image.scaled(maximumSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void PreviewPanel::showCurrentItem()
{
    const PreviewPanelDataSource *source = dataSource();
    const qint64 count = source ? source->numberOfPreviewItems() : 0;
    m_image = QImage();
    m_title.clear();
    m_path.clear();
    const quint64 serial = ++m_serial;
    m_loading = false;
    // An index past the end, as when the source has shrunk before a reload, leaves the title and
    // path empty.
    if (count > 0 && m_index < count) {
        if (const std::optional<PreviewItem> item = source->previewItemAtIndex(m_index)) {
            m_title = item->title;
            // Local files only.
            const QUrl url = QUrl::fromUserInput(item->localPath);
            m_path = url.isLocalFile() ? url.toLocalFile() : QString();
        }
    }
    setWindowTitle(m_title);
    Q_EMIT previewItemChanged(m_index);
    update();
    if (m_path.isEmpty())
        return;
    m_loading = true;
    const QString path = m_path;
    const qint64 index = m_index;
    // In device pixels, so the picture stays sharp on dense screens: 720 by 540 at a ratio of 2
    // allows 1440 by 1080.
    const QSize maximum = (QSizeF(size()) * devicePixelRatioF()).toSize();
    QPointer<PreviewPanel> self(this);
    // The worker uses only the copied values and never looks into the panel. The callback runs in
    // the context of qApp because the panel may be gone by then.
    QThreadPool::globalInstance()->start([self, path, maximum, serial, index]() {
        QImage image = readPreviewImage(path, maximum);
        QMetaObject::invokeMethod(
            qApp, [self, image, serial, index]() {
                if (!self || self->m_serial != serial)
                    return;
                self->m_loading = false;
                self->m_image = image;
                self->update();
                // Emitted for a failed read as well; currentImage() is null then.
                Q_EMIT self->imageLoaded(index);
            },
            Qt::QueuedConnection);
    });
}

void PreviewPanel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        setCurrentPreviewItemIndex(m_index + 1);
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        setCurrentPreviewItemIndex(m_index - 1);
        return;
    case Qt::Key_Space:
    case Qt::Key_Escape:
        orderOut();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PreviewPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(30, 30, 30));
    constexpr int titleHeight = 28;
    const QRectF area = QRectF(rect()).adjusted(12, 12, -12, -12 - titleHeight);
    if (!m_image.isNull() && area.width() > 0 && area.height() > 0) {
        QSizeF size = m_image.deviceIndependentSize();
        size.scale(area.size(), Qt::KeepAspectRatio);
        // Pictures that fit are drawn at their own size, never enlarged. In a 720 by 540 window
        // the area is 696 by 488, so 1440 by 900 is drawn as 696 by 435.
        if (m_image.width() <= area.width() && m_image.height() <= area.height())
            size = m_image.size();
        const QRectF target(area.center().x() - size.width() / 2,
                            area.center().y() - size.height() / 2, size.width(), size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
    }
    painter.setPen(QColor(230, 230, 230));
    painter.drawText(QRectF(12, height() - titleHeight - 6, width() - 24, titleHeight),
                     Qt::AlignCenter, m_title);
}
