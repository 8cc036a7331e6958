/*
 * Shows one image of the grid and keeps what it needs to draw it. updateCellsData pulls the uuid,
 * label, rating, name and tooltip from the data delegate, and the document's album decides whether
 * the cell is faint. The thumbnail itself is drawn by a child CustomImageView, while paintEvent
 * draws the mat, selection band, placeholder and name around it. Both sides use the same opacity
 * and the same frame computation, so a change to either state has to reach the child view as well
 * as trigger a repaint. Dropped files are passed to the data delegate after a short delay.
 */
#include "ImageBrowserCollectionViewCell.h"

#include "ImageBrowserCollectionViewCellDelegate.h"
#include "ImageBrowserGeometry.h"

#include <album/AlbumManager.h>
#include <document/FVProjectDocument.h>
#include <images/ImageLabel.h>
#include <images/ImagesManager.h>
#include <ui/collection/DragPasteboard.h>
#include <ui/controls/CustomImageView.h>
#include <ui/controls/SkinImages.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <cmath>

namespace {

// Position and size are rounded separately, so the far edge follows from them: x 10.4 with width
// 20.4 ends at 30, although 30.8 alone would round to 31.
QRectF browserCellRounded(const QRectF &rect)
{
    return QRectF(std::round(rect.x()), std::round(rect.y()), std::round(rect.width()),
                  std::round(rect.height()));
}

} // namespace

ImageBrowserCollectionViewCell::ImageBrowserCollectionViewCell(QWidget *parent)
    : AnimatedTableViewCell(QString::fromLatin1(kReuseIdentifier), parent)
{
    m_imageView = new CustomImageView(this);
    m_imageView->setObjectName(QStringLiteral("imageThumbnail"));
    m_imageView->setDrawingMode(1);
    m_imageView->setOpacity(1.0);
    m_imageView->setSelectable(false);
    // Presses and drops belong to the cell and its grid.
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageView->setAcceptDrops(false);
    // Keeps the thumbnail below any other child widget. What the cell paints itself lies under all
    // its children in any case, which is why the mat and the band are laid around the image.
    m_imageView->lower();
    m_placeholderIcon = SkinImages::imageNamed(QStringLiteral("missing_image_icon"), 2);
    setDelettee(false);
}

ImageBrowserCollectionViewCell::~ImageBrowserCollectionViewCell() = default;

QColor ImageBrowserCollectionViewCell::highlightColor()
{
    return ImageLabel::colorForStandardType(3);
}

// nameRect measures with this font and paintEvent draws with it; they must agree for the name to
// fit its rectangle.
QFont ImageBrowserCollectionViewCell::nameFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

QColor ImageBrowserCollectionViewCell::nameColor(bool selected)
{
    const int level = selected ? 65 : 190;
    return QColor(level, level, level);
}

// A null document is allowed and takes the images manager away from the view. The faint state
// depends on the document's album but is not worked out again here; updateCellsData does that.
void ImageBrowserCollectionViewCell::setDocument(FVProjectDocument *document)
{
    m_document = document;
    m_imageView->setImagesManager(document ? document->imagesManager() : nullptr);
}

// Runs the view's update even when the uuid is unchanged, so setting the same uuid again also
// serves as a refresh.
void ImageBrowserCollectionViewCell::setUuid(const QString &uuid)
{
    m_uuid = uuid;
    m_imageView->updateFromUUID(uuid);
    update();
}

void ImageBrowserCollectionViewCell::setImageName(const QString &name)
{
    m_imageName = name;
    update();
}

void ImageBrowserCollectionViewCell::setGrayed(bool grayed)
{
    m_grayed = grayed;
    // The child view paints itself, so the cell's repaint alone would leave the thumbnail at its
    // old opacity.
    m_imageView->setOpacity(shownOpacity());
    update();
}

void ImageBrowserCollectionViewCell::setShowImageNames(bool show)
{
    if (m_showImageNames == show)
        return;
    m_showImageNames = show;
    // The name line takes its height from the thumbnail, so the view needs a new frame. No name is
    // fetched here: that is left to updateCellsData or setImageName.
    layoutThumbnail();
    update();
}

void ImageBrowserCollectionViewCell::setCellToolTip(const QString &toolTip)
{
    m_toolTip = toolTip;
    setToolTip(toolTip);
}

void ImageBrowserCollectionViewCell::prepareForReuse()
{
    AnimatedTableViewCell::prepareForReuse();
    // Beyond what the base class resets, only this flag is cleared. The uuid, name and rating of
    // the previous image stay until updateCellsData replaces them.
    setDelettee(false);
}

void ImageBrowserCollectionViewCell::updateCellsData()
{
    if (m_dataDelegate) {
        const QString uuid = m_dataDelegate->uuidForCell(this);
        // Stored before the other questions are put, so uuid() already gives the new image while
        // the delegate answers them.
        setUuid(uuid);
        const AlbumManager *album = m_document ? m_document->albumManager() : nullptr;
        // An image is faint only when the album has it in its timeline; without an album or a uuid
        // the cell stays at full opacity.
        m_grayed = album && !uuid.isEmpty() && album->isUUIDinTimeline(uuid);
    } else {
        setUuid(QString());
        m_grayed = false;
    }
    m_imageView->setOpacity(shownOpacity());
    m_labelColorType = m_dataDelegate ? m_dataDelegate->labelColorTypeForCell(this) : 0;
    m_rating = m_dataDelegate ? m_dataDelegate->imageRatingForCell(this) : 0;
    // The name is asked for only while names are shown, so a hidden name may be out of date.
    if (m_showImageNames && m_dataDelegate)
        m_imageName = m_dataDelegate->imageNameForCell(this);
    if (m_dataDelegate)
        setCellToolTip(m_dataDelegate->tooltipForCell(this));
    update();
}

// Leaves the inset free on all four sides, which is where the mat and selection band go. A 120 by
// 140 cell without names gives a frame at 4, 4 of 112 by 132; with names the height shrinks by the
// name line as well.
QRect ImageBrowserCollectionViewCell::thumbnailFrame(const QSize &cellSize, bool showImageNames)
{
    const int names = showImageNames ? int(ImageBrowserGeometry::kNameLineHeight) : 0;
    return QRect(kThumbnailInset, kThumbnailInset, cellSize.width() - 2 * kThumbnailInset,
                 cellSize.height() - names - 2 * kThumbnailInset);
}

QRectF ImageBrowserCollectionViewCell::placeholderRect(const QSize &cellSize, bool showImageNames)
{
    const QRect view = thumbnailFrame(cellSize, showImageNames);
    // The icon spans from 10 points above to 8 points below the thumbnail area's centre.
    const qreal x = std::abs(cellSize.width() / 2.0 - 6);
    const qreal centre = view.y() + view.height() / 2.0;
    return QRectF(x, centre - 10, 12, 18);
}

void ImageBrowserCollectionViewCell::layoutThumbnail()
{
    m_imageView->setGeometry(thumbnailFrame(size(), m_showImageNames));
}

void ImageBrowserCollectionViewCell::resizeEvent(QResizeEvent *event)
{
    AnimatedTableViewCell::resizeEvent(event);
    layoutThumbnail();
}

QRectF ImageBrowserCollectionViewCell::drawnThumbnailRect() const
{
    if (m_imageView->image().isNull())
        return {};
    // The image view answers in its own y-up space.
    const QRectF drawn = m_imageView->drawnImageRect();
    const QRect view = m_imageView->geometry();
    // Turns the y-up rectangle into the cell's y-down space. With the view at y 4 and 132 high, an
    // image 100 high whose bottom edge is 10 above the view's gets its top at 4 + 132 - 10 - 100 =
    // 26.
    return QRectF(view.x() + drawn.x(), view.y() + view.height() - drawn.y() - drawn.height(),
                  drawn.width(), drawn.height());
}

QRectF ImageBrowserCollectionViewCell::nameRect() const
{
    if (!m_showImageNames || m_imageName.isEmpty())
        return {};
    const QFontMetricsF metrics(nameFont());
    const qreal textWidth = metrics.horizontalAdvance(m_imageName);
    const qreal textHeight = metrics.height();
    // Leaves 7 on each side, the padding of the pill in paintEvent. In a cell 100 wide a text of
    // 50 gets x 26 and width 51, and a text of 120 is held to 86, giving x 8 and width 87. Below a
    // width of 14 the rectangle comes out empty and no name is drawn.
    const qreal available = width() - 14;
    const qreal nameWidth = textWidth > available ? available : textWidth;
    const qreal x = std::round(float(width() / 2.0 - nameWidth / 2 + 0.5));
    return QRectF(x, height() - textHeight, std::round(float(0.5 + nameWidth)), textHeight);
}

void ImageBrowserCollectionViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(shownOpacity());
    const bool hasImage = !m_imageView->image().isNull();
    QRectF frame;
    if (hasImage) {
        const QRectF drawn = drawnThumbnailRect();
        // The mat reaches 4 beyond the image on each side, and the child view then draws the image
        // over its middle.
        painter.fillRect(browserCellRounded(drawn.adjusted(-4, -4, 4, 4)), Qt::white);
        frame = browserCellRounded(drawn);
    } else {
        frame = QRectF(m_imageView->geometry());
        painter.fillRect(frame, Qt::white);
    }
    // A placed image is dimmed, its selection is not: the highlight and the name on it keep
    // their contrast.
    if (selected())
        painter.setOpacity(1.0);
    if (selected()) {
        // A pen 4 wide centred 2 outside the frame covers exactly the mat and leaves the image
        // free: for an image from x 10 to 110 the band fills 6 to 10 and 110 to 114.
        painter.setPen(QPen(highlightColor(), 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame.adjusted(-2, -2, 2, 2));
    }
    if (!hasImage && !m_placeholderIcon.isNull()) {
        painter.save();
        // The placeholder stands for the image, so it goes back to the faint opacity even in a
        // selected cell. The restore below brings back full opacity for the name.
        painter.setOpacity(shownOpacity());
        painter.drawPixmap(placeholderRect(size(), m_showImageNames), m_placeholderIcon,
                           QRectF(m_placeholderIcon.rect()));
        painter.restore();
    }
    const QRectF name = nameRect();
    if (name.isEmpty())
        return;
    const QFontMetricsF metrics(nameFont());
    const qreal nameWidth = std::min(metrics.horizontalAdvance(m_imageName), qreal(width() - 14));
    if (selected()) {
        // Extends 7 beyond the text on both sides: in a cell 100 wide a text of 50 gives a pill
        // from 18 to 82, and one held to 86 fills the whole width.
        const QRectF pill(width() / 2.0 - nameWidth / 2 - 7, height() - metrics.height() + 1,
                          nameWidth + 14, metrics.height() - 1);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(highlightColor());
        painter.drawRoundedRect(pill, 7, 7);
        painter.restore();
    }
    painter.setFont(nameFont());
    painter.setPen(nameColor(selected()));
    const QString shown = metrics.elidedText(m_imageName, Qt::ElideLeft, name.width());
    painter.drawText(name, Qt::AlignHCenter | Qt::AlignTop, shown);
}


// Applies the same test as the grid, so a drag gets the same answer over a cell as over empty
// space.
DragPasteboard::DragOperation ImageBrowserCollectionViewCell::draggingEntered(
    const QMimeData *mimeData, const QPointF &position, Qt::KeyboardModifiers modifiers)
{
    // Images dragged inside the program are not taken in by a cell.
    if (DragPasteboard::dragText(mimeData) || DragPasteboard::localFilePaths(mimeData).isEmpty())
        return DragPasteboard::DragOperation::None;
    return AnimatedTableViewCell::draggingEntered(mimeData, position, modifiers);
}

bool ImageBrowserCollectionViewCell::performDragOperation(const QMimeData *mimeData,
                                                          const QPointF &position,
                                                          Qt::KeyboardModifiers modifiers)
{
    AnimatedTableViewCell::performDragOperation(mimeData, position, modifiers);
    // Copied out of the mime data at once, since that may not outlive the drop event.
    const QStringList paths = DragPasteboard::localFilePaths(mimeData);
    if (!paths.isEmpty() && m_dataDelegate && !DragPasteboard::dragText(mimeData)) {
        QPointer<ImageBrowserCollectionViewCell> guard(this);
        ImageBrowserCollectionViewCellDelegate *delegate = m_dataDelegate;
        // The import waits until the drop has finished on the platform's side.
        QTimer::singleShot(kDropDelayMilliseconds, this, [guard, delegate, paths] {
            // The cell may be reused or given another delegate during the delay. The stored
            // pointer is called only if the cell still exists and still has that same delegate;
            // otherwise the drop is discarded.
            if (guard && guard->dataDelegate() == delegate)
                delegate->didReceiveDropOnImageTableWithPaths(paths);
        });
    }
    return true;
}
