/*
 * Carries the designer's selected frames to the clipboards and back into a layout. Copying stores
 * them relative to the selection's corner in a container on the program's named board, then offers
 * file links and names on the system clipboard. Pasting decodes the container, waits for the
 * delegate's check, centres the frames on the visible part of the spread and creates them through
 * the frame and text tools. Undo and redo of those frames alternate between two methods that
 * register each other.
 */
#include "DVPasteboardManager.h"

#include "DVDropManager.h"
#include "DVManager.h"
#include "DVManagerDelegate.h"
#include "DVUndoGroup.h"
#include "DVTemplateLayout.h"

#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <clipboard/NamedPasteboard.h>
#include <platform/Log.h>
#include <platform/UndoManager.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char *kPasteboardTabularTextMimeType = "text/tab-separated-values";

NamedPasteboard *designerCopyCutPasteBoard()
{
    return NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));
}

// The system clipboard, only on the GUI thread of a GUI application.
QClipboard *designerSystemClipboard()
{
    // The cast fails in an application without a GUI, and QClipboard may be used on the GUI thread
    // only. Callers take null as having no clipboard to write to.
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread())
        return nullptr;
    return QGuiApplication::clipboard();
}

// New clipboard data that keeps the named board's mirror (the program's own payload for other
// running instances), which lives on the same system clipboard.
QMimeData *designerClipboardDataKeepingMirror(const QClipboard &clipboard)
{
    // setMimeData replaces the clipboard's whole content, so the mirror formats must be copied
    // into the new object or they would be lost. The caller owns the result until it hands it to
    // the clipboard.
    auto *data = new QMimeData;
    const QMimeData *current = clipboard.mimeData();
    if (!current)
        return data;
    for (const QString &format : current->formats()) {
        if (format.startsWith(QLatin1String("application/x-folvara-")))
            data->setData(format, current->data(format));
    }
    return data;
}

// Halves away from zero in single precision.
double roundedPasteValue(double value)
{
    // For example, 2.5 becomes 3 and -2.5 becomes -3.
    return double(std::round(float(value)));
}


// The pasted rectangle inside the editable area: scaled down, keeping its proportions, when it
// is larger than the area (a payload of another album, or of another process), then moved back
// inside where it sticks out.
QRectF pastedFrameInsideSpread(const DVManager &manager, const QRectF &frame)
{
    const DVTemplateLayout *layout = manager.designerLayout().get();
    const DVTemplateBounds bounds =
        manager.templateBoundsForSpreadSize(layout ? layout->spreadSize() : QSizeF());
    const double width = bounds.maxX - bounds.minX;
    const double height = bounds.maxY - bounds.minY;
    QRectF result = frame;
    // A frame of 4000 by 1000 in an area of 2000 by 1000 gets the scale min(0.5, 1) = 0.5 and ends
    // as 2000 by 500. The inner min calls keep a rounding error in the product from exceeding the
    // area. An area without width or height skips the scaling, which would collapse the frame.
    if (width > 0 && height > 0 && (frame.width() > width || frame.height() > height)) {
        const double scale = std::min(width / frame.width(), height / frame.height());
        result.setSize(QSizeF(std::min(width, frame.width() * scale),
                              std::min(height, frame.height() * scale)));
    }
    return manager.adjustTemplateSelectionFrame(result);
}

} // namespace

DVPasteboardManager::DVPasteboardManager(DVManager *designerManager)
    : m_designerManager(designerManager)
{
}

// Copy

void DVPasteboardManager::processCopySelection()
{
    DVManager &manager = *m_designerManager;
    DVTemplateLayout &layout = *manager.designerLayout();
    DVManagerDelegate *delegate = manager.delegate();
    const DVParameters &parameters = manager.parameters();

    // The frames and their bounding box are read with the bleed taken off.
    // adjustBleedForSelectedObjects below puts it back, so no early return may come between the
    // two calls.
    manager.removeBleedForSelectedObjects();
    PasteboardContainerPtr container =
        delegate ? delegate->designerManagerCreatePasteBoardContainer() : nullptr;
    if (!container)
        container = std::make_shared<PasteboardContainer>();
    const QRectF box = layout.selectionBoundingBox();
    const QPointF origin = box.topLeft();

    QList<ArchivablePtr> items;
    QList<QUrl> urls;
    for (const DVObjectPtr &object : layout.selectedFrames()) {
        if (const DVFramePtr frame = DVTemplateLayout::asImageFrame(object)) {
            const DVImageFrame *placement = frame->imageFrame();
            const QString imageUUID = placement ? placement->uuid() : QString();
            const QString path = delegate && !imageUUID.isEmpty()
                                     ? delegate->designerManagerPathToOriginalImageWithUUID(imageUUID)
                                     : QString();
            const DesignerPasteboardItemPtr item =
                DesignerPasteboardItem::pasteboardItemFromDesignerFrame(*frame, path);
            // Positions become relative to the selection's top-left corner: a frame at (300, 200)
            // in a box starting at (100, 150) is stored at (200, 50). The paste relies on this
            // when it adds its own offset.
            item->setFrame(item->frame().translated(-origin));
            items.append(item);
            if (!imageUUID.isEmpty() && !path.isEmpty())
                urls.append(QUrl::fromLocalFile(path));
        } else if (const DVTextFramePtr textFrame = DVTemplateLayout::asTextFrame(object)) {
            const TextPasteboardItemPtr item =
                TextPasteboardItem::pasteboardItemFromDesignerTextFrame(*textFrame);
            // Width and resolution of the source spread travel with the text, because the paste
            // derives its font coefficient from them.
            item->setSpreadWidth(parameters.outputAlbumSize.width());
            item->setSpreadDpi(parameters.dpi);
            item->setFrame(item->frame().translated(-origin));
            items.append(item);
        }
    }
    container->setImageElements(items);
    container->setSelectionBoundingBox(box);
    container->setDesignerSpreadGap(parameters.spreadGap);
    manager.adjustBleedForSelectedObjects();

    // The named board goes first: the second call rebuilds the system clipboard around the mirror
    // it finds there at that moment.
    writeToLocalPasteboardFromattedData(container->archivedData());
    writeToGeneralPasteboardFormattedURLs(urls);
}

void DVPasteboardManager::processCutSelection()
{
    // The copy has to come first, since it reads the selection that the tool then removes. Without
    // a selection tool the cut is just a copy.
    processCopySelection();
    if (DVSelectionToolInterface *tool = m_designerManager->selectionTool())
        tool->removeSelectedFrames();
}

void DVPasteboardManager::processCopyFilenamesSelection()
{
    DVManager &manager = *m_designerManager;
    DVManagerDelegate *delegate = manager.delegate();
    QStringList names;
    for (const DVObjectPtr &object : manager.designerLayout()->selectedFrames()) {
        const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
        const DVImageFrame *placement = frame ? frame->imageFrame() : nullptr;
        if (!placement || placement->uuid().isEmpty() || !delegate)
            continue;
        const QString path = delegate->designerManagerPathToOriginalImageWithUUID(placement->uuid());
        // Only the last suffix is dropped: portrait.final.jpg gives portrait.final.
        if (!path.isEmpty())
            names.append(QFileInfo(path).completeBaseName());
    }
    // Names follow file manager order, not selection order. With no names the text is empty, yet
    // it is still written and replaces earlier contents.
    Utilities::sortFileNamesAsFileManager(names);
    const QString text = names.join(QLatin1Char(','));
    writeFilenamesToLocalPasteboard(text);
    writeFilenamesToGeneralPasteboard(text);
}

// Pasteboards

void DVPasteboardManager::writeToLocalPasteboardFromattedData(const QByteArray &data)
{
    PasteboardItem item;
    item.setData(QString::fromLatin1(NamedPasteboard::kPublicData), data);
    NamedPasteboard *board = designerCopyCutPasteBoard();
    board->clearContents();
    board->writeObjects({item});
}

void DVPasteboardManager::writeFilenamesToLocalPasteboard(const QString &filenames)
{
    PasteboardItem item;
    item.setData(QString::fromLatin1(NamedPasteboard::kPublicUTF8PlainText), filenames.toUtf8());
    NamedPasteboard *board = designerCopyCutPasteBoard();
    board->clearContents();
    board->writeObjects({item});
}

void DVPasteboardManager::writeToGeneralPasteboardFormattedURLs(const QList<QUrl> &urls)
{
    QClipboard *clipboard = designerSystemClipboard();
    // A copy without known image files, such as text frames alone, adds no links or names to the
    // system clipboard.
    if (urls.isEmpty() || !clipboard)
        return;
    QMimeData *data = designerClipboardDataKeepingMirror(*clipboard);
    data->setUrls(urls);
    QStringList names;
    for (const QUrl &url : urls)
        names.append(url.fileName());
    const QString text = names.join(QLatin1Char('\n'));
    data->setText(text);
    data->setData(QString::fromLatin1(kPasteboardTabularTextMimeType), text.toUtf8());
    data->setHtml(text.toHtmlEscaped());
    clipboard->setMimeData(data);
}

void DVPasteboardManager::writeFilenamesToGeneralPasteboard(const QString &filenames)
{
    QClipboard *clipboard = designerSystemClipboard();
    if (!clipboard)
        return;
    QMimeData *data = designerClipboardDataKeepingMirror(*clipboard);
    data->setText(filenames);
    clipboard->setMimeData(data);
}

// Paste

void DVPasteboardManager::processPaste()
{
    // Only the checked decoder reads the board; text (after copy of file names) pastes
    // nothing, and a refused payload says why.
    FVError refusal;
    const PasteboardContainerPtr container = PasteboardContainer::containerFromPasteboard(&refusal);
    if (!container) {
        if (!refusal.isNull())
            PasteboardContainer::showPasteRefusedAlert(refusal, nullptr);
        return;
    }
    DVManagerDelegate *delegate = m_designerManager->delegate();
    if (!delegate)
        return;
    // The completion may run long after this method has returned. The weak pointer tells it
    // whether this object still exists, and the captured container pointer keeps the payload alive
    // until then.
    const std::weak_ptr<int> alive = m_lifetime;
    delegate->designerManagerVerifyPasteboardContainer(container, [this, alive, container] {
        // The window may finish importing after the designer has closed.
        if (alive.expired())
            return;
        pasteVerifiedContainer(*container);
    });
}

void DVPasteboardManager::pasteVerifiedContainer(const PasteboardContainer &container)
{
    DVManager &manager = *m_designerManager;
    DVTemplateLayout &layout = *manager.designerLayout();
    DVManagerDelegate *delegate = manager.delegate();
    // Runs ahead of the checks, so a paste refused further down still leaves the old selection
    // cleared.
    layout.deselectAll();
    std::optional<QPointF> centre =
        delegate ? delegate->designerManagerGetViewPortCenter() : std::nullopt;
    if (!centre) {
        const QSizeF spread = layout.spreadSize();
        centre = QPointF(roundedPasteValue(spread.width() / 2), roundedPasteValue(spread.height() / 2));
    }
    const std::optional<QList<DVObjectPtr>> frames =
        createFramesWithPasteboardContainer(container, *centre);
    // No value means the paste was refused. An empty list goes on to the refresh, because
    // main-view and text-only payloads also return one after their frames are made.
    if (!frames)
        return;
    manager.setNewGapDistanceForNewlyCreatedFrames(*frames, container.designerSpreadGap());
    manager.updateTemplateLayoutFramesAfterOperation();
    if ((delegate = manager.delegate()))
        delegate->designerManagerShouldUpdateContextViewAndControlPanelForCopiedFrames();
}

std::optional<QList<DVObjectPtr>> DVPasteboardManager::createFramesWithPasteboardContainer(
    const PasteboardContainer &container, const QPointF &point)
{
    DVManager &manager = *m_designerManager;
    DVTemplateLayout &layout = *manager.designerLayout();
    const QList<ArchivablePtr> &elements = container.imageElements();

    qsizetype count = 0;
    qsizetype textCount = 0;
    // In a main-view payload each element counts as an image, whatever its type. The count
    // precedes the project-image filter below, so images left out there are still part of the
    // number given to the layout.
    for (const ArchivablePtr &element : elements) {
        if (container.copiedFromMainView() || std::dynamic_pointer_cast<DesignerPasteboardItem>(element))
            ++count;
        else if (std::dynamic_pointer_cast<TextPasteboardItem>(element))
            ++textCount;
    }
    // Both refusals come before the first frame is created, so they leave nothing half pasted.
    // Exactly kMaxPastedTextFrames text frames still pass.
    if (textCount > kMaxPastedTextFrames) {
        FV_LOG(QStringLiteral("Pasted nothing: the payload holds %1 text frames, more than %2.")
                   .arg(textCount)
                   .arg(kMaxPastedTextFrames));
        const QLocale locale;
        PasteboardContainer::showPasteRefusedAlert(
            FVError{QString::fromLatin1(kPasteboardContainerErrorDomain),
                    PasteboardContainer::ErrorTooManyItems,
                    localized("PasteRefusedTooManyTextFrames")
                        .arg(locale.toString(qint64(textCount)),
                             locale.toString(qint64(kMaxPastedTextFrames)))},
            nullptr);
        return std::nullopt;
    }
    if (!layout.preprocessAddingNewFramesWithCount(count))
        return std::nullopt;
    QList<DVObjectPtr> result;
    if (elements.isEmpty())
        return result;
    // The drop manager creates these frames. The returned list stays empty, so the caller's gap
    // step receives none of them.
    if (container.copiedFromMainView()) {
        if (DVDropManager *drops = manager.dropManager())
            drops->createImageFramesFromPasteboardContainer(container, point);
        return result;
    }

    const QRectF box = container.selectionBoundingBox();
    // Puts the middle of the stored box on the point. With a box of 301 by 200 and the point
    // (1024, 500), the offset is (1024 - 151, 500 - 100) = (873, 400), and a frame stored at (200,
    // 50) moves to (1073, 450).
    const QPointF offset(point.x() - roundedPasteValue(box.width() / 2),
                         point.y() - box.height() / 2);
    const double outputWidth = manager.parameters().outputAlbumSize.width();
    const qint64 dpi = manager.parameters().dpi;
    QList<DVObjectPtr> created;
    {
        // The group lives as long as this block, so what is registered inside it, including the
        // entry at the end, undoes as one step.
        const DVUndoGroup group(manager.undoManager());
        for (const ArchivablePtr &element : elements) {
            if (const auto item = std::dynamic_pointer_cast<DesignerPasteboardItem>(element)) {
                // A copied image that is not (or no longer) one of this project's is left out;
                // an empty frame carries no image.
                if (!item->isEmptyFrame() && !item->imageUuid().isEmpty()
                    && !manager.isProjectImage(item->imageUuid()))
                    continue;
                // The new position is written into the container's own item, so running the same
                // container through here twice would add the offset twice.
                item->setFrame(pastedFrameInsideSpread(manager, item->frame().translated(offset)));
                DVFrameToolInterface *tool = manager.frameTool();
                const DVFramePtr frame =
                    tool ? tool->createFrameWithPasteboardItem(*item, layout.maxFrameZIndex() + 1)
                         : nullptr;
                if (!frame)
                    continue;
                result.append(frame);
                created.append(frame);
            } else if (const auto text = std::dynamic_pointer_cast<TextPasteboardItem>(element)) {
                text->setFrame(pastedFrameInsideSpread(manager, text->frame().translated(offset)));
                // Font sizes are typographic points at the source spread's scale; a payload
                // without its spread's width or resolution keeps them as they are.
                double coefficient = 1.0;
                // The factor is the source spread's width in inches over the target's. A source of
                // 6000 pixels at 300 dpi and a target of 3000 at 300 give 6000 / 3000 / 300 * 300
                // = 2; equal spreads give 1.
                if (text->spreadWidth() > 0 && text->spreadDpi() > 0 && outputWidth > 0 && dpi > 0)
                    coefficient = text->spreadWidth() / outputWidth / double(text->spreadDpi())
                                  * double(dpi);
                DVTextToolInterface *tool = manager.textTool();
                const DVTextFramePtr textFrame =
                    tool ? tool->createNewTextFrameWithPasteboarItem(
                               *text, layout.maxFrameZIndex() + 1, coefficient)
                         : nullptr;
                // Text frames go into the undo list only: the returned list feeds the gap update,
                // which therefore sees image frames alone.
                if (textFrame)
                    created.append(textFrame);
            }
        }
        if (!created.isEmpty() && manager.undoManager())
            manager.undoManager()->registerUndo(this, [this, created] { removeFrames(created); });
    }
    return result;
}

// Takes pasted frames out again and registers addFrames as the inverse. The captured list shares
// ownership of the frames, so they survive outside the layout and a redo brings back the same
// objects, not copies.
void DVPasteboardManager::removeFrames(const QList<DVObjectPtr> &objects)
{
    DVTemplateLayout &layout = *m_designerManager->designerLayout();
    if (UndoManager *undo = m_designerManager->undoManager())
        undo->registerUndo(this, [this, objects] { addFrames(objects); });
    for (const DVObjectPtr &object : objects) {
        object->setSelected(true);
        layout.removeFrame(object);
    }
}

// The counterpart of removeFrames, which it registers in turn, so undo and redo can keep
// alternating over the same list.
void DVPasteboardManager::addFrames(const QList<DVObjectPtr> &objects)
{
    DVTemplateLayout &layout = *m_designerManager->designerLayout();
    if (UndoManager *undo = m_designerManager->undoManager())
        undo->registerUndo(this, [this, objects] { removeFrames(objects); });
    // The old selection is dropped first, so that just the returning frames end up selected.
    layout.deselectAll();
    for (const DVObjectPtr &object : objects) {
        object->setSelected(true);
        layout.addFrame(object);
    }
}
