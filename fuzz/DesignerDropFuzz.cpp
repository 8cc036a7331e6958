// A drag dropped on the designer's spread: what the drag carries (plain text, the panels' private
// text, or the private list of image identifiers and spread-image records) read as the canvas
// reads it, dropped at a point in and around the spread as the canvas drops it, then added as
// new frames as a verified file drop adds them, each an undo step, then undone. After every step
// the designer's frames stay finite, within bounds and within its frame limit.
//
// Input: the payload, then the drop point's y and x (two bytes each, low first, 0..2000 for
// -0.5..1.5 of the spread) and a last byte: the kind (0 plain text, 1 private text, 2 item list)
// and, in bit 2, the Alt key.
#include "DesignerFuzzSupport.h"

#include "FuzzInput.h"

#include <platform/PlistSupport.h>
#include <ui/collection/DragPasteboard.h>

#include <QMimeData>
#include <QVariantMap>

namespace {

constexpr uint16_t kPointSteps = 2000;

QByteArray input(const QByteArray &payload, QPointF point, int kind)
{
    QByteArray bytes = payload;
    for (const double v : {point.y(), point.x()}) {
        const int step = std::clamp(int(std::lround(v)), 0, int(kPointSteps));
        bytes.append(char(step & 0xff));
        bytes.append(char(step >> 8));
    }
    bytes.append(char(kind));
    return bytes;
}

/// The point's steps for a point of the spread (template units).
QPointF steps(QPointF point, QSizeF spread)
{
    return QPointF((point.x() / spread.width() + 0.5) * 1000, (point.y() / spread.height() + 0.5) * 1000);
}

QByteArray itemList(const QVariantList &items)
{
    const PlistSupport::NodePtr node = PlistSupport::fromVariant(items);
    return node ? PlistSupport::toBinary(node.get()) : QByteArray();
}

/// What the drag carries as image identifiers, as the canvas reads it.
QStringList draggedImages(const QMimeData &mime, const DVDropManager &drops)
{
    if (const std::optional<QString> text = DragPasteboard::dragText(&mime))
        return text->split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return drops.listOfDroppedFiles(&mime).value_or(QStringList());
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    DesignerFuzz::Document &document = DesignerFuzz::document();
    DesignerFuzz::Visit visit(document);
    if (!visit.manager)
        Fuzz::fail("the designer does not open the album's first spread");
    const DVTemplateLayout &layout = *visit.manager->designerLayout();
    const QSizeF spread = layout.spreadSize();
    const QPointF centre = steps(QPointF(spread.width() / 2, spread.height() / 2), spread);
    const QList<DVFramePtr> frames = layout.allImageFrames();
    const QPointF onFrame = frames.isEmpty() ? centre : steps(frames.first()->frame().center(), spread);
    const QStringList &photos = document.photos;

    seeds.add(QStringLiteral("text-two-photos"),
              input((photos.at(10) + QLatin1Char('/') + photos.at(11)).toUtf8(), centre, 0));
    seeds.add(QStringLiteral("private-text-onto-frame"), input(photos.at(12).toUtf8(), onFrame, 1));
    seeds.add(QStringLiteral("private-text-onto-frame-alt"), input(photos.at(13).toUtf8(), onFrame, 1 | 4));
    seeds.add(QStringLiteral("item-list-identifiers"),
              input(itemList({photos.at(14), photos.at(15), photos.at(16)}), QPointF(100, 900), 2));
    QVariantMap record;
    record.insert(QString::fromLatin1(kSelectedTimelineElementIndexKey), qint64(20));
    seeds.add(QStringLiteral("item-list-spread-image"), input(itemList({record}), onFrame, 2));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        Fuzz::FuzzInput fuzz(data, size);
        const uint8_t kind = fuzz.takeInteger<uint8_t>();
        const double x = fuzz.takeIntegerInRange<uint16_t>(0, kPointSteps) / 1000.0 - 0.5;
        const double y = fuzz.takeIntegerInRange<uint16_t>(0, kPointSteps) / 1000.0 - 0.5;
        const QByteArray payload = fuzz.takeRest();

        QMimeData mime;
        switch (kind & 3) {
        case 0:
            mime.setText(QString::fromUtf8(payload));
            break;
        case 1:
            mime.setData(QString::fromLatin1(DragPasteboard::kDragTextMimeType), payload);
            break;
        default:
            mime.setData(QString::fromLatin1(kDesignerDraggedItemsMimeType), payload);
            break;
        }

        DesignerFuzz::Visit visit(DesignerFuzz::document());
        if (!visit.manager)
            Fuzz::fail("the designer does not open the album's first spread");
        DVManager &manager = *visit.manager;
        DVDropManager &drops = *manager.dropManager();
        const Qt::KeyboardModifiers modifiers = (kind & 4) ? Qt::AltModifier : Qt::NoModifier;
        drops.setKeyboardModifiersSource([modifiers] { return modifiers; });
        const QSizeF spread = manager.designerLayout()->spreadSize();
        const QPointF point(spread.width() * x, spread.height() * y);

        // The drag moving over the spread, then released.
        const QStringList images = draggedImages(mime, drops);
        drops.createListOfDroppedFiles(images);
        (void)drops.frameWhereFilesDropped(point);
        visit.undo.beginUndoGrouping();
        drops.updateImageFrameForDropPasteboard(images, point);
        visit.undo.endUndoGrouping();
        drops.createListOfDroppedFiles({});
        DesignerFuzz::checkDesigner(manager, "after a drop:");

        // The same images as files the window verified.
        visit.undo.beginUndoGrouping();
        drops.createImageFromUUIDsList(images, point);
        visit.undo.endUndoGrouping();
        DesignerFuzz::checkDesigner(manager, "after a drop of files:");

        while (visit.undo.canUndo()) {
            visit.undo.undo();
            DesignerFuzz::checkDesigner(manager, "after an undo:");
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
