// A paste in the designer of what the program's named board holds: any process can put a payload
// there. The bytes are pasted twice, each an undo step, then undone and redone; after every step
// the designer's frames stay finite, within bounds and within its frame limit.
#include "DesignerFuzzSupport.h"

#include <clipboard/NamedPasteboard.h>
#include <clipboard/PasteboardContainer.h>
#include <designer/model/DVPasteboardManager.h>
#include <designer/objects/DVTextFrame.h>
#include <foundation/Utilities.h>

namespace {

NamedPasteboard &board()
{
    return *NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));
}

void putOnBoard(const QByteArray &bytes)
{
    PasteboardItem item;
    item.setData(QString::fromLatin1(NamedPasteboard::kPublicData), bytes);
    board().clearContents();
    board().writeObjects({item});
}

QByteArray boardPayload()
{
    const QList<PasteboardItem> items = board().pasteboardItems();
    return items.isEmpty() ? QByteArray()
                           : items.first().data(QString::fromLatin1(NamedPasteboard::kPublicData));
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    DesignerFuzz::Document &document = DesignerFuzz::document();
    {
        // What the designer's own copy writes: two image frames and a caption.
        DesignerFuzz::Visit visit(document);
        if (!visit.manager)
            Fuzz::fail("the designer does not open the album's first spread");
        DVTemplateLayout &layout = *visit.manager->designerLayout();
        auto text = std::make_shared<DVTextFrame>();
        text->setUuid(Utilities::generateStringUUID());
        text->setText(QStringLiteral("Caption"));
        text->setTextFontSize(24);
        text->setFrame(QRectF(200, 150, 400, 80));
        layout.addFrame(text);
        layout.deselectAll();
        const QList<DVFramePtr> frames = layout.allImageFrames();
        for (qsizetype i = 0; i < std::min<qsizetype>(2, frames.size()); ++i)
            frames.at(i)->setSelected(true);
        text->setSelected(true);
        visit.manager->pasteboardManager()->processCopySelection();
        seeds.add(QStringLiteral("designer-copy"), boardPayload());
    }
    // What the timeline's copy writes: two photos of the album's first spread.
    AlbumManager &album = *document.album;
    const PasteboardContainerPtr timeline =
        PasteboardContainer::pasteboardContainerWithDocument(&document, &album);
    QList<ArchivablePtr> images;
    for (qsizetype i = 0; i < 2; ++i) {
        const TimelineElementPtr element = album.arrayTimelineElements().at(i);
        images.append(ImagePateboardItem::pateboardItemFromTimelineElement(
            *element, QStringLiteral("/photos/") + element->imageUUID()));
    }
    timeline->setImageElements(images);
    timeline->setCopiedFromMainView(true);
    seeds.add(QStringLiteral("timeline-copy"), timeline->archivedData());
    board().clearContents();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        putOnBoard(Fuzz::bytes(data, size));
        DesignerFuzz::Visit visit(DesignerFuzz::document());
        if (!visit.manager)
            Fuzz::fail("the designer does not open the album's first spread");
        DVManager &manager = *visit.manager;
        for (int paste = 0; paste < 2; ++paste) {
            visit.undo.beginUndoGrouping();
            manager.pasteboardManager()->processPaste();
            visit.undo.endUndoGrouping();
            DesignerFuzz::checkDesigner(manager, "after a paste:");
        }
        while (visit.undo.canUndo()) {
            visit.undo.undo();
            DesignerFuzz::checkDesigner(manager, "after an undo:");
        }
        if (visit.undo.canRedo()) {
            visit.undo.redo();
            DesignerFuzz::checkDesigner(manager, "after a redo:");
        }
        board().clearContents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
