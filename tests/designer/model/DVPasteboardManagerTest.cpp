/*
 * Tests copy, cut and paste in the designer, from the selection through the system clipboard and
 * the named pasteboard back into the layout. Copying writes a container of items whose frames are
 * relative to the selection's box; many tests read that container back, change it and write it
 * again before pasting. A paste checks the payload, waits for the canvas to verify it and then
 * adds the objects as one undo step, selected and centred in the view. Refused payloads must leave
 * layout and undo history as they were.
 */
#include "DesignerModelTestSupport.h"

#include <clipboard/NamedPasteboard.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+Alerts.h>

#include <RecordingAlertService.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace DVPasteboardManagerTestLocal {

// Opens a spread with four image frames and a known visible centre. The clipboard is shared by the
// whole process, so each test begins by overwriting it.
class DVPasteboardManagerTest : public DesignerModelTest
{
protected:
    void SetUp() override
    {
        DesignerModelTest::SetUp();
        // The identifiers of the placed images are kept so that a test can build further frames
        // showing an image the document knows.
        placed = place({4});
        open(0);
        canvas.viewPortCenter = QPointF(900, 500);
        // Something another program copied.
        auto *mime = new QMimeData;
        mime->setText(QStringLiteral("from elsewhere"));
        // The clipboard takes ownership of the mime object, so it must not be deleted here.
        QGuiApplication::clipboard()->setMimeData(mime);
    }
    // Goes through the manager, so it may not be called once a test has destroyed that.
    DVPasteboardManager &clipboard() { return *manager->pasteboardManager(); }
    static NamedPasteboard &board()
    {
        return *NamedPasteboard::pasteboardWithName(
            QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));
    }
    static QString generalText() { return QGuiApplication::clipboard()->mimeData()->text(); }
    // Replaces the selection instead of adding to it; an empty list just clears it.
    void select(const QList<DVObjectPtr> &objects)
    {
        layout().deselectAll();
        for (const DVObjectPtr &object : objects)
            object->setSelected(true);
    }
    // The frame goes straight into the layout and adds no undo step, so tests that count steps see
    // only their pastes.
    DVTextFramePtr addText(const QRectF &rect, double fontSize = 24)
    {
        auto text = std::make_shared<DVTextFrame>();
        text->setUuid(Utilities::generateStringUUID());
        text->setText(QStringLiteral("Caption"));
        text->setTextFontSize(fontSize);
        text->setFrame(rect);
        layout().addFrame(text);
        return text;
    }
    void paste() { step([&] { clipboard().processPaste(); }); }
    QStringList placed;
};

} // namespace DVPasteboardManagerTestLocal

using namespace DVPasteboardManagerTestLocal;

// Copying nothing still replaces the container, so a later paste cannot bring back an older
// selection.
TEST_F(DVPasteboardManagerTest, CopyWithNothingSelectedWritesAnEmptyContainer)
{
    layout().deselectAll();
    clipboard().processCopySelection();
    const PasteboardContainerPtr container = PasteboardContainer::containerFromPasteboard();
    ASSERT_TRUE(container);
    EXPECT_TRUE(container->imageElements().isEmpty());
    // The named board lives on the system clipboard too; no files are put there.
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->urls().isEmpty());
    // Copying changes no layout and therefore must not appear in the undo history.
    EXPECT_EQ(visitUndo.undoCount(), 0);

    select({addText(QRectF(100, 100, 200, 50))});
    clipboard().processCopySelection();
    EXPECT_EQ(PasteboardContainer::containerFromPasteboard()->imageElements().size(), 1);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->urls().isEmpty())
        << "text frames put no files there";
}

TEST_F(DVPasteboardManagerTest, CopyPutsFilesInSelectionOrderAndFileNamesInBrowserOrder)
{
    const QList<DVFramePtr> frames = imageFrames();
    // The lookup gives a const resource, while the test has to change its path. The downcast holds
    // because the document's images here are test images.
    auto *ten = const_cast<TestImage *>(static_cast<const TestImage *>(
        document.images.imageResourceWithUUID(frames.at(0)->imageFrame()->uuid())));
    auto *two = const_cast<TestImage *>(static_cast<const TestImage *>(
        document.images.imageResourceWithUUID(frames.at(1)->imageFrame()->uuid())));
    // The names tell the orders apart: the selection runs 10, 2, and so would a plain string sort,
    // whereas the browser's numeric order is 2, 10. The differing case of the extensions must
    // survive in the copied names.
    ten->path = QStringLiteral("/photos/10.jpg");
    two->path = QStringLiteral("/photos/2.JPG");
    const DVFramePtr empty = frames.at(2);
    // A frame without an image has no file to offer, but is still copied as an object: two links
    // and three container elements are expected below.
    empty->setImageFrame(nullptr);
    select({frames.at(0), frames.at(1), empty});
    const QRectF box = layout().selectionBoundingBox();

    clipboard().processCopySelection();
    const QMimeData *general = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(general->urls(), (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/photos/10.jpg")),
                                            QUrl::fromLocalFile(QStringLiteral("/photos/2.JPG"))}));
    EXPECT_EQ(general->text(), QStringLiteral("10.jpg\n2.JPG"));
    EXPECT_EQ(QString::fromUtf8(general->data(QStringLiteral("text/tab-separated-values"))),
              QStringLiteral("10.jpg\n2.JPG"));
    EXPECT_TRUE(general->hasHtml());
    EXPECT_TRUE(general->hasFormat(QString::fromLatin1(NamedPasteboard::kCopyCutPasteMimeType)))
        << "the program's own payload stays on the clipboard for other instances";

    const PasteboardContainerPtr container = PasteboardContainer::containerFromPasteboard();
    ASSERT_TRUE(container);
    ASSERT_EQ(container->imageElements().size(), 3);
    EXPECT_EQ(container->selectionBoundingBox(), box);
    EXPECT_FLOAT_EQ(container->designerSpreadGap(), manager->parameters().spreadGap);
    EXPECT_FALSE(container->copiedFromMainView());
    const auto item = std::dynamic_pointer_cast<DesignerPasteboardItem>(container->imageElements().first());
    ASSERT_TRUE(item);
    // Item frames are stored relative to the top left of the selection box, which lets a paste put
    // the group anywhere.
    EXPECT_TRUE(rectsNear(item->frame(), frames.at(0)->frame().translated(-box.topLeft())));

    // This copy sorts the names, drops the extensions and joins them with commas, unlike the
    // one-per-line list of the ordinary copy.
    clipboard().processCopyFilenamesSelection();
    EXPECT_EQ(generalText(), QStringLiteral("2,10"));
    // A single item with plain text replaces the container on the named board, which is why the
    // paste below finds nothing to insert.
    ASSERT_EQ(board().pasteboardItems().size(), 1);
    EXPECT_EQ(board().pasteboardItems().first().data(
                  QString::fromLatin1(NamedPasteboard::kPublicUTF8PlainText)),
              QByteArray("2,10"));

    // After copy of file names a paste finds no container and pastes nothing.
    const qsizetype before = layout().frames().size();
    paste();
    EXPECT_EQ(layout().frames().size(), before);
    EXPECT_EQ(canvas.verifications, 0);

    select({});
    clipboard().processCopyFilenamesSelection();
    // An empty selection clears the text as well; otherwise the names copied before would still be
    // there.
    EXPECT_EQ(generalText(), QString());
    EXPECT_EQ(board().pasteboardItems().first().data(
                  QString::fromLatin1(NamedPasteboard::kPublicUTF8PlainText)),
              QByteArray());
}

TEST_F(DVPasteboardManagerTest, PasteCentresTheCopiedSelectionOnTheVisibleCentre)
{
    const QList<DVFramePtr> frames = imageFrames();
    // The odd width and height bring fractions into the halving of sizes.
    const DVTextFramePtr text = addText(QRectF(300, 200, 201, 51));
    select({frames.at(0), frames.at(1), text});
    // The copy is taken with the bleed applied and the box measured after its removal. The pasted
    // box below is also measured without bleed, so the two can be compared.
    manager->adjustBleedForAllObjects();
    clipboard().processCopySelection();
    manager->removeBleedFromAllObjects();
    const QRectF box = layout().selectionBoundingBox();
    const QPointF relative = frames.at(1)->frame().topLeft() - frames.at(0)->frame().topLeft();
    const qsizetype before = layout().frames().size();

    // The second round shows that the container survives a paste and that each paste adds three
    // objects of its own.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        paste();
        EXPECT_EQ(canvas.verifications, round + 1);
        EXPECT_EQ(layout().frames().size(), before + 3 * (round + 1));
        const QList<DVObjectPtr> pasted = layout().selectedFrames();
        ASSERT_EQ(pasted.size(), 3) << "exactly the pasted objects are selected";
        manager->removeBleedFromAllObjects();
        const QRectF pastedBox = layout().selectionBoundingBox();
        // Coordinates travel as single precision.
        EXPECT_NEAR(pastedBox.x(), 900 - std::round(box.width() / 2), 1e-3);
        EXPECT_NEAR(pastedBox.center().y(), 500, 1e-3);
        const auto firstPasted = DVTemplateLayout::asImageFrame(pasted.at(0));
        const auto secondPasted = DVTemplateLayout::asImageFrame(pasted.at(1));
        ASSERT_TRUE(firstPasted && secondPasted);
        // The offsets are wrapped in rectangles only to use the tolerant comparison; both have the
        // same default size, so only the positions count.
        EXPECT_TRUE(rectsNear(QRectF(secondPasted->frame().topLeft() - firstPasted->frame().topLeft(), QSizeF()),
                              QRectF(relative, QSizeF())));
        EXPECT_EQ(firstPasted->imageFrame()->uuid(), frames.at(0)->imageFrame()->uuid());
        EXPECT_TRUE(DVTemplateLayout::asTextFrame(pasted.at(2)));
        EXPECT_EQ(canvas.copiedFramesRefreshes, round + 1);
    }
    // Both pastes lie exactly over each other.
    const QList<DVObjectPtr> all = layout().frames();
    // Each paste appends three objects in the same order, so the last and the fourth from the end
    // are copies of one original.
    EXPECT_EQ(all.at(all.size() - 1)->frame(), all.at(all.size() - 4)->frame());

    // One undo removes one paste, image and text frames alike; redo brings it back selected.
    EXPECT_EQ(visitUndo.undoCount(), 2);
    visitUndo.undo();
    EXPECT_EQ(layout().frames().size(), before + 3);
    visitUndo.redo();
    EXPECT_EQ(layout().frames().size(), before + 6);
    // Redo has to restore the selection along with the objects, so that the user can go on moving
    // them.
    EXPECT_EQ(layout().selectedFrames().size(), 3);
}

// Font size follows the ratio of the spread widths: from a spread twice as wide, 40 * W / 2W gives
// 20. A payload lacking width or resolution cannot be scaled and keeps 40.
TEST_F(DVPasteboardManagerTest, TextFromAWiderSpreadGetsItsFontScaled)
{
    const DVTextFramePtr text = addText(QRectF(100, 100, 300, 60), 40);
    select({text});
    clipboard().processCopySelection();
    PasteboardContainerPtr container = PasteboardContainer::containerFromPasteboard();
    const auto item = std::dynamic_pointer_cast<TextPasteboardItem>(container->imageElements().first());
    ASSERT_TRUE(item);
    EXPECT_DOUBLE_EQ(item->spreadWidth(), manager->parameters().outputAlbumSize.width());
    EXPECT_EQ(item->spreadDpi(), manager->parameters().dpi);

    struct Case { const char *name; double width; qint64 dpi; double fontSize; };
    const double width = manager->parameters().outputAlbumSize.width();
    const qint64 dpi = manager->parameters().dpi;
    const Case cases[] = {
        {"same album", width, dpi, 40},
        {"twice as wide", 2 * width, dpi, 20},
        {"no width in the payload", 0, dpi, 40},
        {"no resolution in the payload", width, 0, 40},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        item->setSpreadWidth(c.width);
        item->setSpreadDpi(c.dpi);
        // The items read back are only copies, so a change reaches the paste only once the
        // container is written again.
        container->writeToPasteboard();
        paste();
        const DVTextFramePtr pasted = DVTemplateLayout::asTextFrame(layout().selectedFrames().value(0));
        ASSERT_TRUE(pasted);
        EXPECT_DOUBLE_EQ(pasted->textFontSize(), c.fontSize);
    }
}

TEST_F(DVPasteboardManagerTest, PastesBeyondTheFrameLimitOrOfBadPayloadsMakeNothing)
{
    select({imageFrames().at(0), imageFrames().at(1)});
    clipboard().processCopySelection();
    // The raw bytes are kept because a later case cuts them in half.
    const QByteArray good = board().pasteboardItems().first().data(QString::fromLatin1(NamedPasteboard::kPublicData));
    // 4 frames on the spread; 10 pastes of 2 make 24; the next one is refused.
    for (int i = 0; i < 10; ++i)
        paste();
    EXPECT_EQ(imageFrames().size(), 24);
    const int steps = visitUndo.undoCount();
    paste();
    EXPECT_EQ(imageFrames().size(), 24);
    EXPECT_EQ(visitUndo.undoCount(), steps);
    EXPECT_EQ(canvas.frameLimitAlerts, 1);
    // The last accepted paste had left its frames selected; the refused one ends with no
    // selection.
    EXPECT_TRUE(layout().selectedFrames().isEmpty());

    // A text frame alone never meets the limit.
    select({addText(QRectF(10, 10, 100, 30))});
    clipboard().processCopySelection();
    paste();
    EXPECT_EQ(layout().selectedTextFrames().size(), 1);

    const qsizetype before = layout().frames().size();
    struct Case { const char *name; QByteArray data; };
    QByteArray truncated = good.left(good.size() / 2);
    const QByteArray otherClass =
        rawArchive(QStringLiteral("DVFrame"), [](KeyedArchiver &coder) {
            coder.encodeFloat(QStringLiteral("frame_x"), 1.0f);
        });
    const Case cases[] = {
        {"truncated archive", truncated},
        {"an archive of another class", otherClass},
        {"not an archive", QByteArray("<plist>no</plist>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PasteboardItem item;
        item.setData(QString::fromLatin1(NamedPasteboard::kPublicData), c.data);
        // Clearing first leaves the spoiled item as the only one on the board, so the paste cannot
        // fall back on an older payload.
        board().clearContents();
        board().writeObjects({item});
        const int verifications = canvas.verifications;
        paste();
        EXPECT_EQ(layout().frames().size(), before);
        EXPECT_EQ(canvas.verifications, verifications) << "nothing reaches the window";
    }
}

TEST_F(DVPasteboardManagerTest, ForeignImagesInADesignerPayloadAreLeftOut)
{
    select({imageFrames().at(0), imageFrames().at(1)});
    clipboard().processCopySelection();
    PasteboardContainerPtr container = PasteboardContainer::containerFromPasteboard();
    const auto item = std::dynamic_pointer_cast<DesignerPasteboardItem>(container->imageElements().first());
    // An identifier the document does not hold. The path set next must not be used to fetch the
    // image from disk either; the item is left out, while the other one still pastes.
    item->setImageUuid(QStringLiteral("ffffffffffffffffffffffffffffffff"));
    item->setPathToOriginalFile(QStringLiteral("/etc/passwd"));
    container->writeToPasteboard();
    const qsizetype before = imageFrames().size();
    paste();
    // Two items were copied and one is left out, so the paste continues past an unknown image
    // instead of stopping there.
    EXPECT_EQ(imageFrames().size(), before + 1);
    for (const DVFramePtr &frame : imageFrames())
        EXPECT_NE(frame->imageFrame()->uuid(), QStringLiteral("ffffffffffffffffffffffffffffffff"));
}

TEST_F(DVPasteboardManagerTest, CutThenUndoRestoresTheObjects)
{
    const DVFramePtr cut = imageFrames().at(0);
    select({cut});
    step([&] { clipboard().processCutSelection(); });
    // Pointers are compared, so after the undo it is the same object that returns, not an equal
    // copy.
    EXPECT_FALSE(layout().frames().contains(cut));
    visitUndo.undo();
    EXPECT_TRUE(layout().frames().contains(cut));
    const PasteboardContainerPtr container = PasteboardContainer::containerFromPasteboard();
    ASSERT_TRUE(container);
    // Undoing the cut restores the layout only; the cut object stays on the pasteboard and can
    // still be pasted.
    EXPECT_EQ(container->imageElements().size(), 1);
}

TEST_F(DVPasteboardManagerTest, PasteWaitsForTheWindowsVerification)
{
    select({imageFrames().at(0)});
    clipboard().processCopySelection();
    // The canvas now holds the completion back instead of running it, which lets the test look at
    // the state in between.
    canvas.verifyAnswers = false;
    const qsizetype before = layout().frames().size();
    paste();
    EXPECT_EQ(canvas.verifications, 1);
    EXPECT_EQ(layout().frames().size(), before);
    ASSERT_TRUE(canvas.pendingCompletion);
    step(canvas.pendingCompletion);
    EXPECT_EQ(layout().frames().size(), before + 1);

    // The import finishes after the designer has closed: nothing is pasted anywhere.
    canvas.pendingCompletion = nullptr;
    paste();
    ASSERT_TRUE(canvas.pendingCompletion);
    // The stored completion outlives the manager it was made for. Running it now must do nothing
    // and must not touch the destroyed objects.
    manager.reset();
    canvas.pendingCompletion();
    EXPECT_FALSE(manager);
}

TEST_F(DVPasteboardManagerTest, ContainersFromOtherViewsGoThroughTheDropManager)
{
    const PasteboardContainerPtr copied = copiedImages(document, {0, 1});
    ASSERT_TRUE(copied);
    // This flag marks images copied outside the designer. They carry no designer frames, so the
    // paste treats them as if they had been dropped.
    copied->setCopiedFromMainView(true);
    copied->writeToPasteboard();
    paste();
    EXPECT_EQ(imageFrames().size(), 6);
    // Both images arrive in one step: 4 + 2 = 6 frames and a single undo.
    EXPECT_EQ(visitUndo.undoCount(), 1);
    EXPECT_EQ(layout().selectedImageFrames().size(), 2);
}

TEST_F(DVPasteboardManagerTest, PastedFramesTakeTheSpreadsGap)
{
    // The number of template units in one inch on this layout, which turns the gaps of 0.25 and
    // 0.125 inch into distances that can be compared.
    const double inches = DVManager::gapInTemplateUnits(1.0, layout());
    // Two frames copied from a spread with a gap of 0.25 inch, side by side.
    layout().clear();
    QList<DVFramePtr> frames;
    // The first frame ends at 100 + 400 = 500, so the second starts exactly one gap to the right
    // of it.
    for (const QRectF &rect : {QRectF(100, 100, 400, 300), QRectF(500 + 0.25 * inches, 100, 400, 300)}) {
        auto layoutFrame = std::make_shared<LayoutFrame>();
        layoutFrame->setFrame(rect);
        auto frame = std::make_shared<DVFrame>(layoutFrame);
        frame->setUuid(Utilities::generateStringUUID());
        auto placement = std::make_shared<DVImageFrame>();
        placement->setUuid(placed.first());
        frame->setImageFrame(placement);
        layout().addFrame(frame);
        frames.append(frame);
    }
    manager->parameters().spreadGap = 0.25;
    // The gap has to be set before this call, since it is what makes the two frames count as
    // neighbours. The container then carries the gap of the copy.
    manager->findConnectionsBetweenAllFrames();
    select({frames.at(0), frames.at(1)});
    clipboard().processCopySelection();
    // Changed between copy and paste, so that the payload's gap of 0.25 and the spread's 0.125
    // differ and the frames have to move closer together.
    manager->parameters().spreadGap = 0.125;
    paste();
    const QList<DVObjectPtr> pasted = layout().selectedImageFrames();
    ASSERT_EQ(pasted.size(), 2);
    EXPECT_NEAR(pasted.at(1)->frame().left() - pasted.at(0)->frame().right(), 0.125 * inches, 0.05);
}

namespace {

// Looks at every frame of the layout, not just pasted ones, because a bad payload could also spoil
// frames that were there before.
bool allFramesFinite(const DVTemplateLayout &layout)
{
    return std::all_of(layout.frames().cbegin(), layout.frames().cend(), [](const DVObjectPtr &o) {
        const QRectF r = o->frame();
        return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width())
               && std::isfinite(r.height()) && std::abs(r.right()) < 1e5 && std::abs(r.bottom()) < 1e5;
    });
}

} // namespace

TEST_F(DVPasteboardManagerTest, PayloadsOutOfBoundsPasteNothingAndEveryFrameStaysFinite)
{
    select({imageFrames().at(0), addText(QRectF(10, 10, 100, 30))});
    clipboard().processCopySelection();
    const PasteboardContainerPtr copy = PasteboardContainer::containerFromPasteboard();
    ASSERT_TRUE(copy);
    // The image was selected before the text, and the copy keeps that order; the changes below
    // rely on finding the image first and the text last.
    const ArchivablePtr image = copy->imageElements().first();
    const auto text = std::dynamic_pointer_cast<TextPasteboardItem>(copy->imageElements().last());
    ASSERT_TRUE(text);

    // Decodes the good archive afresh for each case, so a change made for one payload cannot leak
    // into the next.
    const auto payloadWith = [&](const std::function<void(PasteboardContainer &)> &change) {
        const PasteboardContainerPtr container =
            PasteboardContainer::containerFromArchivedData(copy->archivedData());
        change(*container);
        return container->archivedData();
    };
    // What the one alert of each refusal says, in the user's terms.
    const QString outOfRange = localized("PasteRefusedValueOutOfRange");
    // The cases pair a payload with the alert it must cause; an empty text means that this alert
    // is not checked. The damaged bytes carry an explicit length because their leading zero would
    // otherwise end the string at once.
    const struct
    {
        const char *name;
        QByteArray data;
        QString told;
    } cases[] = {
        {"frame of 1e308 from another process",
         testFixture("clipboard/designer-paste-payload-frame-1e308-pastes-infinite-frame.bplist"),
         outOfRange},
        {"10 MB of text", payloadWith([](PasteboardContainer &c) {
             std::dynamic_pointer_cast<TextPasteboardItem>(c.imageElements().last())
                 ->setText(QString(10'000'000, QChar(u'a')));
         }), localized("PasteRefusedTextTooLong").arg(QLocale().toString(10'000'000), QLocale().toString(100'000))},
        {"100,001 characters of text", payloadWith([](PasteboardContainer &c) {
             // One character above the limit of 100,000, so an error of one in the comparison
             // would show here, unlike with the 10 MB case.
             std::dynamic_pointer_cast<TextPasteboardItem>(c.imageElements().last())
                 ->setText(QString(100'001, QChar(u'a')));
         }), localized("PasteRefusedTextTooLong").arg(QLocale().toString(100'001), QLocale().toString(100'000))},
        {"NaN font size", payloadWith([](PasteboardContainer &c) {
             std::dynamic_pointer_cast<TextPasteboardItem>(c.imageElements().last())
                 ->setTextFontSize(std::nan(""));
         }), outOfRange},
        {"image frame of zero width", payloadWith([](PasteboardContainer &c) {
             std::dynamic_pointer_cast<DesignerPasteboardItem>(c.imageElements().first())
                 ->setFrame(QRectF(0, 0, 0, 100));
         }), outOfRange},
        {"image frame of negative size", payloadWith([](PasteboardContainer &c) {
             std::dynamic_pointer_cast<DesignerPasteboardItem>(c.imageElements().first())
                 ->setFrame(QRectF(0, 0, -400, -300));
         }), outOfRange},
        {"10,000 text frames", payloadWith([&](PasteboardContainer &c) {
             // One shared item repeated 10,000 times: each element is harmless and only the number
             // is too high.
             c.setImageElements(QList<ArchivablePtr>(10'000, text));
         }), localized("PasteRefusedTooManyTextFrames").arg(QLocale().toString(10'000), QLocale().toString(100))},
        {"10,000 image frames", payloadWith([&](PasteboardContainer &c) {
             c.setImageElements(QList<ArchivablePtr>(10'000, image));
         }), QString()},
        {"bytes that are no payload", QByteArray("\x00garbage\xff", 9),
         localized("PasteRefusedDamaged").arg(BrandedBuildManager::shortAppName())},
        {"100 MB", QByteArray(100 * 1024 * 1024, 'x'),
         localized("PasteRefusedTooLarge")
             .arg(Utilities::readableByteCount(100.0 * 1024 * 1024),
                  Utilities::readableByteCount(double(PasteboardContainer::kMaxArchiveBytes)))},
    };
    const qsizetype before = layout().frames().size();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PasteboardItem item;
        item.setData(QString::fromLatin1(NamedPasteboard::kPublicData), c.data);
        board().clearContents();
        board().writeObjects({item});
        // Created inside the loop and before the paste, so its list holds the alerts of this
        // payload alone.
        RecordingAlertService alerts;
        paste();
        EXPECT_EQ(layout().frames().size(), before);
        EXPECT_TRUE(allFramesFinite(layout()));
        // Image frames beyond the spread's limit are told by the layout's own frame-limit alert.
        if (c.told.isEmpty())
            continue;
        ASSERT_EQ(alerts.alerts.size(), 1) << "the refusal said nothing";
        EXPECT_EQ(alerts.alerts.first().messageText, localized("PasteRefusedTitle"));
        EXPECT_EQ(alerts.alerts.first().informativeText, c.told);
    }

    // The limit itself pastes.
    board().clearContents();
    PasteboardItem item;
    item.setData(QString::fromLatin1(NamedPasteboard::kPublicData), payloadWith([&](PasteboardContainer &c) {
                     // Exactly the permitted number, to show that the limit is inclusive. Although
                     // the elements are one repeated object, each must become a frame of its own.
                     c.setImageElements(QList<ArchivablePtr>(DVPasteboardManager::kMaxPastedTextFrames, text));
                 }));
    board().writeObjects({item});
    RecordingAlertService alerts;
    paste();
    EXPECT_EQ(layout().frames().size(), before + DVPasteboardManager::kMaxPastedTextFrames);
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST_F(DVPasteboardManagerTest, AFrameLargerThanTheSpreadIsScaledDownInsideIt)
{
    select({imageFrames().at(0), addText(QRectF(10, 10, 100, 30))});
    clipboard().processCopySelection();
    const PasteboardContainerPtr copy = PasteboardContainer::containerFromPasteboard();
    ASSERT_TRUE(copy);
    const QSizeF spread = layout().spreadSize();
    const DVTemplateBounds bounds = manager->templateBoundsForSpreadSize(spread);
    // A copy from an album three times the size: both frames larger than this spread.
    const QRectF huge(0, 0, 3 * spread.width(), 1.5 * spread.height());
    for (const ArchivablePtr &element : copy->imageElements()) {
        if (const auto item = std::dynamic_pointer_cast<DesignerPasteboardItem>(element))
            item->setFrame(huge);
        else if (const auto text = std::dynamic_pointer_cast<TextPasteboardItem>(element))
            text->setFrame(huge);
    }
    // The box has to grow with the items, since their frames are relative to it and the paste
    // centres the group by it.
    copy->setSelectionBoundingBox(huge);
    ASSERT_TRUE(copy->writeToPasteboard());
    paste();

    const QList<DVObjectPtr> pasted = layout().selectedFrames();
    ASSERT_EQ(pasted.size(), 2);
    // The bleed put back after the paste reaches beyond the spread, as for every frame.
    manager->removeBleedFromAllObjects();
    for (const DVObjectPtr &object : pasted) {
        const QRectF r = object->frame();
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        // The small slack allows for rounding; it is far below any visible distance.
        EXPECT_GE(r.left(), bounds.minX - 1e-6);
        EXPECT_GE(r.top(), bounds.minY - 1e-6);
        EXPECT_LE(r.right(), bounds.maxX + 1e-6);
        EXPECT_LE(r.bottom(), bounds.maxY + 1e-6);
        // The proportions of the copied frame stay.
        EXPECT_NEAR(r.width() / r.height(), huge.width() / huge.height(), 1e-3);
    }
}
