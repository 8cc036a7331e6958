/*
 * Builds the image grid's behaviour on top of the table base class: commands on the selection,
 * double clicks, drags in both directions, previews and the look of the empty grid. The selection
 * is a set of cell indexes, so copying first turns indexes into uuids through the cells, then
 * looks the uuids up in the document's ImagesManager. Deletions and drops are handed to the
 * delegate and the drag delegate. A drag out runs through runDragSession and is closed later by
 * endDragSession, while a double click is noted in mouseDown and acted on in mouseUp. The parent
 * window may be null and is tested before use.
 */
#include "ImageBrowserCollectionView.h"

#include "ImageBrowserCollectionViewCell.h"
#include "ImageBrowserCollectionViewCellDelegate.h"
#include "ImageBrowserGeometry.h"
#include "ImageBrowserPipeline.h"

#include <album/AlbumManager.h>
#include <clipboard/ImagePateboardItem.h>
#include <clipboard/PasteboardContainer.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <ui/collection/AnimatedTableViewDataSource.h>
#include <ui/collection/AnimatedTableViewDelegate.h>
#include <ui/collection/AnimatedTableViewDragDelegate.h>
#include <ui/collection/DragPasteboard.h>
#include <ui/controls/SkinImages.h>

#include <QCursor>
#include <QDrag>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTextOption>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

// Shared by emptyTextRect and paintEvent: the text must be measured with the font it is drawn
// with, or its centring and wrapping would be off.
QFont imageGridEmptyTextFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

} // namespace

ImageBrowserCollectionView::ImageBrowserCollectionView(QWidget *parent)
    : AnimatedTableView(parent)
{
    setObjectName(QStringLiteral("imagesCollectionView"));
    setFocusPolicy(Qt::StrongFocus);
    // Only copying is offered, so with this executor a drag ends as CopyAction when something took
    // the images and as IgnoreAction when nothing did. endDragSession relies on that difference.
    m_dragExecutor = [](QDrag *drag) { return drag->exec(Qt::CopyAction, Qt::CopyAction); };
}

void ImageBrowserCollectionView::customInit()
{
    AnimatedTableView::customInit();
    // Without this runner the base class would not go through runDragSession, and the drag
    // delegate would miss the pointer's moves and the deferred end of the drag.
    setDragSessionRunner([this](QDrag *drag) { return runDragSession(drag); });
}

void ImageBrowserCollectionView::deleteSelection()
{
    if (!delegate())
        return;
    // A copy, so that it stays the same while the delegate changes the model.
    const IndexSet indexes = selection();
    if (!(m_parentWindow && m_parentWindow->isPickingTemplateMode())) {
        const std::optional<bool> removed =
            delegate()->tableViewDidSelectToDeleteCellsAtIndexes(this, indexes);
        // Only a confirmed removal clears the selection; an empty optional counts as not removed.
        // Indexes kept after a removal would point at other images: with 2 and 3 gone from six
        // cells, the former 4 and 5 now sit there.
        if (removed.value_or(false))
            deselectAllCells();
    }
    reloadCellsData();
}

void ImageBrowserCollectionView::cellDidSelectToDeleteItself(AnimatedTableViewCell *)
{
    if (!delegate())
        return;
    const IndexSet indexes = selection();
    delegate()->tableViewDidSelectToDeleteCellsAtIndexes(this, indexes);
}

// Reads the uuids off the cells, since the selection knows only indexes. An index for which no
// image cell can be had is left out, so the list can be shorter than the selection.
QStringList ImageBrowserCollectionView::selectedImageUUIDs() const
{
    QStringList uuids;
    if (!dataSource())
        return uuids;
    for (qint64 index : selection()) {
        auto *cell = qobject_cast<ImageBrowserCollectionViewCell *>(cellAtIndex(index));
        if (cell) {
            uuids.append(cell->uuid());
            continue;
        }
        // A cell out of sight: the data source makes one for the index and it is queued again.
        auto *made = qobject_cast<ImageBrowserCollectionViewCell *>(
            dataSource()->tableViewCellForIndex(const_cast<ImageBrowserCollectionView *>(this),
                                                index));
        if (made) {
            // The uuid has to be taken before the cell is queued, because a queued cell may be
            // handed out again for another index.
            uuids.append(made->uuid());
            const_cast<ImageBrowserCollectionView *>(this)->queueCell(made);
        }
    }
    return uuids;
}

// Offers the selection in two forms: file URLs, and a container of archived image elements. An
// image without an original path gives no URL but can still become an element, and uuids the
// manager does not know are skipped.
void ImageBrowserCollectionView::copy()
{
    if (selection().isEmpty() || !m_parentWindow || !m_parentWindow->document())
        return;
    FVProjectDocument *document = m_parentWindow->document();
    ImagesManager *images = document->imagesManager();
    QList<QUrl> urls;
    QList<ArchivablePtr> items;
    for (const QString &uuid : selectedImageUUIDs()) {
        const ImageResource *image = images->imageResourceWithUUID(uuid);
        if (!image)
            continue;
        if (!image->pathToOriginalFile().isEmpty())
            urls.append(QUrl::fromLocalFile(image->pathToOriginalFile()));
        if (document->albumManager())
            items.append(ImagePateboardItem::pateboardItemFromImageResource(
                *image, *document->albumManager()));
    }
    writeToGeneralPasteboardUrls(urls);
    PasteboardContainerPtr container =
        PasteboardContainer::pasteboardContainerWithDocument(document, document->albumManager());
    container->setCopiedFromMainView(true);
    container->setImageElements(items);
    container->writeToPasteboard();
}

QString ImageBrowserCollectionView::selectedFileNamesText() const
{
    if (!m_parentWindow || !m_parentWindow->document())
        return {};
    const ImagesManager *images = m_parentWindow->document()->imagesManager();
    QStringList names;
    for (const QString &uuid : selectedImageUUIDs()) {
        const ImageResource *image = images->imageResourceWithUUID(uuid);
        // completeBaseName cuts only the last suffix: "shot.v2.jpg" becomes "shot.v2".
        if (image && !image->pathToOriginalFile().isEmpty())
            names.append(QFileInfo(image->pathToOriginalFile()).completeBaseName());
    }
    // The stable sort leaves names that compare equal in grid order; duplicates are kept.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return ImageBrowserPipeline::compareFileNames(a, b) < 0;
    });
    return names.join(QLatin1Char(','));
}

void ImageBrowserCollectionView::copyFilenames()
{
    writeFilenamesTogeneralPasteboard(selectedFileNamesText());
}

void ImageBrowserCollectionView::mouseDown(const TableMouseEvent &event)
{
    // While a colour is being picked the click belongs to the picker, so neither the selection nor
    // the focus may change. mouseUp has the same test.
    if (m_parentWindow && m_parentWindow->isColorPickingMode())
        return;
    // Kept for mouseUp, which decides there whether the release ends a double click.
    m_lastClickCount = event.clickCount;
    AnimatedTableView::mouseDown(event);
    // With a window the focus is moved through it; a grid without one takes the keyboard focus
    // itself. Key commands such as Delete and Copy reach keyPressEvent only with the focus here.
    if (m_parentWindow)
        m_parentWindow->makeFirstResponder(this);
    else
        setFocus(Qt::MouseFocusReason);
}

void ImageBrowserCollectionView::mouseUp(const TableMouseEvent &event)
{
    if (m_parentWindow && m_parentWindow->isColorPickingMode())
        return;
    AnimatedTableView::mouseUp(event);
    const int clicks = m_lastClickCount;
    // Reset at once, so that a release without a new press is not taken for another double click.
    // Only a count of exactly 2 goes on; a third click in a row does nothing.
    m_lastClickCount = 1;
    if (clicks != 2)
        return;
    auto *cell = qobject_cast<ImageBrowserCollectionViewCell *>(cellAtPoint(event.position));
    if (!cell) {
        if (m_importRequest)
            m_importRequest();
        return;
    }
    // A double click with Shift, Control or Meta held is not passed on to the cell's delegate. The
    // import request above ignores modifiers.
    const Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier;
    if (!(event.modifiers & held) && cell->dataDelegate())
        cell->dataDelegate()->recivedDoubleClickOnCell(cell);
}

void ImageBrowserCollectionView::finishDragging()
{
    AnimatedTableView::finishDragging();
    if (m_parentWindow)
        m_parentWindow->updateStatusArea();
}

// A cell of another type yields a default QSizeF, which is invalid (-1 by -1) rather than zero. An
// image cell without a thumbnail passes on a size of 0 by 0.
QSizeF ImageBrowserCollectionView::marginsForCell(AnimatedTableViewCell *cell) const
{
    auto *imageCell = qobject_cast<ImageBrowserCollectionViewCell *>(cell);
    if (!imageCell)
        return {};
    return ImageBrowserGeometry::thumbnailMargins(imageCell->drawnThumbnailRect().size(),
                                                  imageCell->showImageNames());
}

Qt::DropAction ImageBrowserCollectionView::runDragSession(QDrag *drag)
{
    // Qt's drag loop reports nothing to its source: the pointer is read while it runs.
    QTimer poll;
    poll.setInterval(kDragPollMilliseconds);
    // Guarded, because Qt may delete the drag object before the deferred end runs; the callbacks
    // then receive null.
    QPointer<QDrag> session(drag);
    connect(&poll, &QTimer::timeout, this, [this, session] {
        if (dragDelegate())
            dragDelegate()->tableViewDraggingSessionMovedToPoint(this, session, QCursor::pos());
    });
    poll.start();
    // Blocks until the drag is over, with the poll timer firing meanwhile. Without an executor the
    // drag counts as cancelled.
    const Qt::DropAction result = m_dragExecutor ? m_dragExecutor(drag) : Qt::IgnoreAction;
    // Stopped before the end is scheduled, so no move is reported after the finish.
    poll.stop();
    QTimer::singleShot(kDeferredMilliseconds, this,
                       [this, session, result] { endDragSession(session, result); });
    return result;
}

void ImageBrowserCollectionView::endDragSession(QDrag *drag, Qt::DropAction result)
{
    // The selection is copied before the delegate is told and put back afterwards, since the
    // delegate may change it while cleaning up. If a drag of cells 2 and 5 is cancelled, 2 and 5
    // are selected again; after an accepted drag the selection stays as the delegate left it.
    std::optional<IndexSet> kept;
    if (result == Qt::IgnoreAction)
        kept = selection();
    if (dragDelegate())
        dragDelegate()->tableViewDraggingSessionFinished(this, drag);
    if (kept)
        selectCellsAtIndexes(*kept);
}

// Accepts only drags that carry local files and no drag text. The text is an optional tested for
// presence, so even an empty text turns the drag away.
DragPasteboard::DragOperation ImageBrowserCollectionView::draggingEntered(const TableDragInfo &info)
{
    // Images dragged inside the program are not taken in by the grid.
    if (DragPasteboard::dragText(info.mimeData)
        || DragPasteboard::localFilePaths(info.mimeData).isEmpty())
        return DragPasteboard::DragOperation::None;
    return AnimatedTableView::draggingEntered(info);
}

bool ImageBrowserCollectionView::performDragOperation(const TableDragInfo &info)
{
    AnimatedTableView::performDragOperation(info);
    // Text and paths are read now because the mime data belongs to the drop event and may be gone
    // when the timer fires; the lambda holds copies.
    const bool hasText = DragPasteboard::dragText(info.mimeData).has_value();
    const QStringList paths = DragPasteboard::localFilePaths(info.mimeData);
    QTimer::singleShot(kDeferredMilliseconds, this, [this, hasText, paths] {
        if (hasText && !draggingIsInside())
            return;
        if (!paths.isEmpty() && dragDelegate())
            dragDelegate()->tableViewDidReceiveDropWithPaths(this, paths);
        update();
    });
    return true;
}

// The index counts positions in the list of recently selected cells, not cells of the grid: with
// the list 7, 3 an index of 1 previews cell 3. Out of range, or without a document, there is no
// item at all; a cell or image that cannot be found gives an empty item, so the position still
// exists.
std::optional<PreviewItem> ImageBrowserCollectionView::previewItemAtIndex(qint64 index) const
{
    const QList<qint64> &items = allRecentlySelectedIndexes();
    if (index < 0 || index >= items.size() || !m_parentWindow || !m_parentWindow->document())
        return std::nullopt;
    auto *cell = qobject_cast<ImageBrowserCollectionViewCell *>(cellAtIndex(items.at(index)));
    if (!cell)
        return PreviewItem{};
    const ImageResource *image =
        m_parentWindow->document()->imagesManager()->imageResourceWithUUID(cell->uuid());
    if (!image)
        return PreviewItem{};
    return PreviewItem{.localPath = image->pathToOriginalFile(), .title = image->previewItemTitle()};
}

// Near white (0.9) while the first-drop flag is set, otherwise near black (0.12); the panel behind
// has a brightness of about 0.26.
QColor ImageBrowserCollectionView::emptyTextColor() const
{
    return QColor::fromHsvF(0, 0, DefaultsCenter::sharedInstance().firstImagesDrop() ? 0.9f : 0.12f);
}

QRectF ImageBrowserCollectionView::emptyTextRect() const
{
    const QString text = localized("ImageBrowserDropImages");
    const QFontMetricsF metrics(imageGridEmptyTextFont());
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width(), height()),
                                               Qt::AlignHCenter | Qt::TextWordWrap, text);
    // Centred, then moved 30 down to leave room for the picture. In a 300 by 200 grid a text of
    // 100 by 15 lands at x 100, y 122.5.
    return QRectF(width() / 2.0 - bounds.width() / 2, height() / 2.0 - bounds.height() / 2 + 30,
                  bounds.width(), bounds.height());
}

void ImageBrowserCollectionView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The panel's own colour, so that the grid looks as if the panel showed through.
    painter.fillRect(event->rect(), kPanelColor);
    // With cells present only the background is needed, as the cells are widgets that paint
    // themselves.
    if (cellsCount() != 0)
        return;
    // The picture and text are centred in the part that can be seen, so they do not scroll out of
    // view in a grid larger than its viewport. An empty visible area falls back to the whole
    // widget. After the translate, all coordinates are relative to that area.
    const QRectF visible = visibleRect().isEmpty() ? QRectF(rect()) : visibleRect();
    painter.translate(visible.topLeft());
    const QSizeF size = visible.size();
    const bool firstStart = DefaultsCenter::sharedInstance().firstImagesDrop();
    const QPixmap picture = SkinImages::imageNamed(
        firstStart ? QStringLiteral("icon_ib_drop_target_first_start")
                   : QStringLiteral("icon_ib_drop_target"),
        devicePixelRatioF());
    if (!picture.isNull())
        painter.drawPixmap(ImageBrowserGeometry::emptyPictureRect(size), picture,
                           QRectF(picture.rect()));
    const QString text = localized("ImageBrowserDropImages");
    const QFontMetricsF metrics(imageGridEmptyTextFont());
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, size.width(), size.height()),
                                               Qt::AlignHCenter | Qt::TextWordWrap, text);
    const QRectF textRect(size.width() / 2 - bounds.width() / 2,
                          size.height() / 2 - bounds.height() / 2 + 30, bounds.width(),
                          bounds.height());
    painter.setFont(imageGridEmptyTextFont());
    // The same text is drawn twice: first this shadow, one unit lower, then the real text over it.
    // Swapping the two would put the shadow on top.
    QColor shadow = QColor::fromHsvF(0, 0, firstStart ? 1.0f : 0.38f);
    shadow.setAlphaF(firstStart ? 0.14f : 1.0f);
    painter.setPen(shadow);
    painter.drawText(textRect.translated(0, 1), Qt::AlignHCenter | Qt::TextWordWrap, text);
    painter.setPen(emptyTextColor());
    painter.drawText(textRect, Qt::AlignHCenter | Qt::TextWordWrap, text);
}

void ImageBrowserCollectionView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Backspace) {
        deleteSelection();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAllCells();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    // Keys not handled above must reach the base class, or its own key handling would be lost.
    AnimatedTableView::keyPressEvent(event);
}
