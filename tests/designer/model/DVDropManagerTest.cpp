/*
 * Opens a spread in the designer, drops or pastes images into it through the drop manager, and
 * checks the resulting frames, the undo history and what the test canvas recorded. The fixture
 * supplies a spread with three image frames, adds unplaced images to the project and plays a whole
 * drop: the dragged list is stored first, then the drop runs inside one undo step. Some tests skip
 * the drop and call the manager's sizing, hit-testing or creating methods directly. Positions are
 * in layout coordinates unless a test scales them to the view.
 */
#include "DesignerModelTestSupport.h"

#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <foundation/DefaultsCenter.h>
#include <platform/PlistSupport.h>
#include <templates/LayoutFrame.h>

#include <QMimeData>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace DVDropManagerTestLocal {

// Sets the option key action for one scope and puts the old value back at its end, also when a
// failed assertion leaves the scope early. The setting lives in a shared instance, so a value left
// behind would change later tests.
class ScopedOptionKeyAction
{
public:
    explicit ScopedOptionKeyAction(qint64 value)
        : m_previous(DefaultsCenter::sharedInstance().optionKeyAction())
    {
        DefaultsCenter::sharedInstance().setOptionKeyAction(value);
    }
    ~ScopedOptionKeyAction() { DefaultsCenter::sharedInstance().setOptionKeyAction(m_previous); }

private:
    qint64 m_previous;
};

// Common ground of the drop tests. Opening the designer is left to each test, because some prepare
// the spread or copy from it before they open it.
class DVDropManagerTest : public DesignerModelTest
{
protected:
    void SetUp() override
    {
        DesignerModelTest::SetUp();
        placed = place({3});
    }
    // Looks the drop manager up on each call, so it belongs to whichever manager is current, also
    // after a test has opened the spread again.
    DVDropManager &drops() { return *manager->dropManager(); }
    void holdAlt(bool alt)
    {
        // Replaces the real keyboard, so keys held on the test machine have no effect. The flag is
        // captured by value because the function is called after holdAlt() has returned.
        drops().setKeyboardModifiersSource(
            [alt] { return alt ? Qt::KeyboardModifiers(Qt::AltModifier) : Qt::KeyboardModifiers(); });
    }
    // Adds an image to the project without placing it, and returns its identifier. The landscape
    // flag does not alter the size: a test that needs upright proportions has to pass them, such
    // as 800 by 1200.
    QString newImage(bool landscape, const QSizeF &size = QSizeF(1200, 800))
    {
        TestImage &image = document.images.add(landscape);
        image.bigSize = size;
        return image.uuidText;
    }
    /// A drag released at `point`, as the canvas reads and stores it.
    void dropOnCanvas(const QStringList &images, const QPointF &point)
    {
        // The stored list has to be there before the drop, in the order a real drag would bring
        // it.
        drops().createListOfDroppedFiles(images);
        step([&] { drops().updateImageFrameForDropPasteboard(images, point); });
    }
    /// Empties the layout of image frames (a new spread's designer).
    void emptySpread()
    {
        for (const DVFramePtr &frame : imageFrames())
            layout().removeFrame(frame);
    }
    QStringList placed;
};

} // namespace DVDropManagerTestLocal

using namespace DVDropManagerTestLocal;

// Dropping on a filled frame swaps only its image: the new one starts at zoom 1 with no offset,
// while rectangle, border and opacity stay. That is one undo entry. Filling an empty frame does
// the same but asks for no deselection.
TEST_F(DVDropManagerTest, OneImageFillsAnEmptyFrameAndReplacesAFilledOne)
{
    open(0);
    const DVFramePtr target = imageFrames().at(1);
    // Values set on purpose, so a frame rebuilt with default looks would be noticed.
    target->setStrokeWidth(0.03);
    target->setOpacity(0.5);
    const QRectF rect = target->frame();
    // Kept as a pointer, because undo has to bring back this very object and not an equal copy.
    const DVImageFramePtr previous = target->imageFramePtr();
    imageFrames().at(0)->setSelected(true);
    const QString image = newImage(true);

    dropOnCanvas({image}, rect.center());
    // The canvas is asked about duplicates once, with the whole dropped list.
    EXPECT_EQ(canvas.duplicateQuestions, QList<QStringList>{{image}});
    EXPECT_EQ(target->imageFrame()->uuid(), image);
    EXPECT_DOUBLE_EQ(target->imageFrame()->zoomScale(), 1.0);
    EXPECT_EQ(target->imageFrame()->originOffset(), QPointF());
    EXPECT_TRUE(target->imageFrame()->isLandscape());
    EXPECT_EQ(canvas.managerDeselections, 1) << "a filled frame's image is replaced";
    EXPECT_EQ(canvas.updatedFrames.last(), target);
    EXPECT_EQ(target->frame(), rect);
    EXPECT_DOUBLE_EQ(target->strokeWidth(), 0.03);
    EXPECT_DOUBLE_EQ(target->opacity(), 0.5);
    EXPECT_EQ(imageFrames().size(), 3);
    ASSERT_EQ(visitUndo.undoCount(), 1);
    visitUndo.undo();
    EXPECT_EQ(target->imageFramePtr(), previous);
    visitUndo.redo();
    EXPECT_EQ(target->imageFrame()->uuid(), image);

    // An empty frame is filled and the selection stays.
    const DVFramePtr empty = imageFrames().at(2);
    empty->setImageFrame(nullptr);
    const QString second = newImage(false);
    drops().createListOfDroppedFiles({});
    dropOnCanvas({second}, empty->frame().center());
    EXPECT_EQ(empty->imageFrame()->uuid(), second);
    // Still the one from the first drop.
    EXPECT_EQ(canvas.managerDeselections, 1);
    EXPECT_TRUE(imageFrames().at(0)->selected());
    visitUndo.undo();
    // Undo returns the frame to empty, the state it had just before this drop.
    EXPECT_FALSE(empty->imageFrame());
}

// A new frame is made when exactly one of the two holds: Alt is down, or the setting is 1. With
// both or neither, the frame under the point is filled.
TEST_F(DVDropManagerTest, AltAndTheOptionSettingChooseBetweenFillAndNewFrame)
{
    struct Case { const char *name; qint64 optionKeyAction; bool alt; bool newFrame; };
    const Case cases[] = {
        {"plain drop fills", 0, false, false},
        {"Alt makes a new frame", 0, true, true},
        {"setting: plain drop makes a new frame", 1, false, true},
        {"setting: Alt fills", 1, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be a named object: a temporary would restore the old setting before the drop.
        const ScopedOptionKeyAction setting(c.optionKeyAction);
        open(0);
        holdAlt(c.alt);
        const DVFramePtr target = imageFrames().at(0);
        const QString before = target->imageFrame()->uuid();
        const QString image = newImage(true);
        dropOnCanvas({image}, target->frame().center());
        // Each case opens the spread again and counts from its three frames.
        EXPECT_EQ(imageFrames().size(), c.newFrame ? 4 : 3);
        // When a new frame is made, the frame below the drop point must keep its own image.
        EXPECT_EQ(target->imageFrame()->uuid(), c.newFrame ? before : image);
    }
}

// Two images are not put into the frame under the point, although the drop hits its centre; both
// become new frames, making 3 + 2 = 5. Each later one lies one step nearer the origin than the one
// before.
TEST_F(DVDropManagerTest, SeveralImagesCascadeAsNewFramesInOneUndoStep)
{
    open(0);
    const DVFramePtr target = imageFrames().at(0);
    const QPointF point = target->frame().center();
    const QString a = newImage(true);
    const QString b = newImage(true);
    dropOnCanvas({a, b}, point);
    const QList<DVFramePtr> frames = imageFrames();
    ASSERT_EQ(frames.size(), 5);
    const DVFramePtr first = layout().getListOfFramesForImageUUID(a).value(0);
    // value(0) gives a null pointer when no frame shows the image, which the assertion below
    // catches.
    const DVFramePtr second = layout().getListOfFramesForImageUUID(b).value(0);
    ASSERT_TRUE(first && second);
    // The cascade step is 50 by 50 in output coordinates and has to be converted before it is
    // compared with frames of the layout.
    const QPointF step = manager->scalePointFromOutputToTemplateCoordinates(QPointF(50, 50));
    EXPECT_NEAR(first->frame().center().x() - second->frame().center().x(), step.x(), 1.0);
    EXPECT_NEAR(first->frame().center().y() - second->frame().center().y(), step.y(), 1.0);
    EXPECT_EQ(first->strokeColor(), manager->parameters().defaultBorderColor);
    EXPECT_GT(canvas.smartGuideClears, 0);

    ASSERT_EQ(visitUndo.undoCount(), 1);
    // One undo removes both frames together.
    visitUndo.undo();
    EXPECT_EQ(imageFrames().size(), 3);
    visitUndo.redo();
    EXPECT_EQ(imageFrames().size(), 5);
}

// On a spread without image frames the first image ignores the drop point and is centred in a
// rectangle given by the page side: 0 for the whole spread, 1 for its left half, 2 for its right
// half. The images after it take their size from the first.
TEST_F(DVDropManagerTest, FirstImageOnAnEmptySpreadFillsTheFirstFrameRectangle)
{
    struct Case { const char *name; qint32 pageSide; };
    const Case cases[] = {{"both pages", 0}, {"right page", 2}, {"left page", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(0);
        emptySpread();
        // Has to be set before the rectangle is asked for, which depends on it.
        manager->parameters().spreadPageSide = c.pageSide;
        const QRectF first = drops().rectForFirstFrameInSpread();
        const QSizeF spread = layout().spreadSize();
        // Turns 300 physical units into layout units by the ratio of the two spread widths. The
        // margin is the same on all four sides.
        const double margin = 300 * spread.width() / layout().physicalSpreadSize().width();
        const double pageWidth = c.pageSide == 0 ? spread.width() : spread.width() / 2;
        EXPECT_TRUE(rectsNear(first, QRectF(c.pageSide == 2 ? pageWidth + margin : margin, margin,
                                            pageWidth - 2 * margin, spread.height() - 2 * margin)));

        // Three to one, so an image that fills the width of the rectangle must be a third of that
        // width in height.
        const QString wide = newImage(true, QSizeF(3000, 1000));
        const QString tall = newImage(false, QSizeF(800, 1200));
        drops().createListOfDroppedFiles({});
        // The point lies close to the corner, so a frame that followed it would miss the expected
        // centre.
        step([&] { drops().createImageFromUUIDsList({wide, tall}, QPointF(5, 5)); });
        const DVFramePtr placedWide = layout().getListOfFramesForImageUUID(wide).value(0);
        ASSERT_TRUE(placedWide);
        // Placing may enlarge a frame into the bleed; the sizes below are those without it.
        manager->removeBleedFromAllObjects();
        EXPECT_NEAR(placedWide->frame().center().x(), first.center().x(), 1.0);
        EXPECT_NEAR(placedWide->frame().width(), first.width(), 0.01) << "as wide as the rectangle";
        EXPECT_NEAR(placedWide->frame().height(), first.width() / 3, 0.01);
        // The second image is sized from the first frame, turned to its own orientation.
        const DVFramePtr placedTall = layout().getListOfFramesForImageUUID(tall).value(0);
        ASSERT_TRUE(placedTall);
        // The box is the first frame turned on its side. Were that frame 900 by 300, the upright
        // image would have to fit 300 by 900, and 800 by 1200 would become 300 by 450.
        EXPECT_LE(placedTall->frame().width(), placedWide->frame().height() + 0.01);
        EXPECT_LE(placedTall->frame().height(), placedWide->frame().width() + 0.01);
    }
}

// The only image frame on the spread is 400 by 600, and it sets the box for new ones: as it is for
// upright images, turned to 600 by 400 for landscape ones. An image is fitted into that box with
// its own proportions.
TEST_F(DVDropManagerTest, BoxForANewFrameAndItsPlacement)
{
    open(0);
    emptySpread();
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(QRectF(200, 100, 400, 600));
    auto portrait = std::make_shared<DVFrame>(layoutFrame);
    // With an image frame set, even one without an image, this counts as an image frame and can
    // set the box.
    portrait->setImageFrame(std::make_shared<DVImageFrame>());
    layout().addFrame(portrait);
    EXPECT_EQ(drops().minFrameSizeForImageOrientation(true), QSizeF(600, 400));
    EXPECT_EQ(drops().minFrameSizeForImageOrientation(false), QSizeF(400, 600));

    const QString image = newImage(true, QSizeF(1500, 1000));
    const DVFramePtr frame = drops().createFrameForDroppedImage(
        image, QSizeF(600, 400), QPointF(1000.3, 500.2), drops().createEmptyImageFrameWithUUID(image), false);
    // The point is the centre: 1000.3 - 300 = 700.3 and 500.2 - 200 = 300.2, which round to 700
    // and 300.
    EXPECT_EQ(frame->frame(), QRectF(700, 300, 600, 400)) << "origin rounded, size kept";

    // A zero image size counts as a square image.
    const QString unknown = QStringLiteral("0123456789abcdef0123456789abcdef");
    const DVFramePtr square = drops().createFrameForDroppedImage(
        unknown, QSizeF(600, 400), QPointF(1000, 500), drops().createEmptyImageFrameWithUUID(unknown), false);
    EXPECT_EQ(square->frame().size(), QSizeF(400, 400));

    // Sticking out at the right: moved inside, not resized, then grown into the bleed.
    const QSizeF spread = layout().spreadSize();
    drops().createListOfDroppedFiles({});
    // Centred 10 before the right edge, a frame 600 wide would stick out by 290 and has to be
    // moved left by that much.
    step([&] { drops().createImageFromUUIDsList({image}, QPointF(spread.width() - 10, 500)); });
    const DVFramePtr added = layout().getListOfFramesForImageUUID(image).value(0);
    ASSERT_TRUE(added);
    EXPECT_NEAR(added->frame().right(), spread.width() + manager->normalizedBleedSize().width(), 0.01);
    // The width grows by the bleed once, as only the right side touches the edge of the spread.
    EXPECT_NEAR(added->frame().width(), 600 + manager->normalizedBleedSize().width(), 0.01);
}

// Hidden guides are shown for the time of the snap and hidden again afterwards, so the user's
// choice survives while new frames still line up.
TEST_F(DVDropManagerTest, NewFramesSnapEvenWithTheSmartGuidesHidden)
{
    open(0);
    auto *guides = dynamic_cast<TestGuidesManager *>(manager->guidesManager());
    ASSERT_TRUE(guides);
    guides->setIsNeedToHideSmartGuides(true);
    // Gives the snap a shift to return, so it has an effect.
    guides->snapOffset = QPointF(3, 4);
    const QString image = newImage(true);
    step([&] { drops().createImageFromUUIDsList({image}, QPointF(600, 500)); });
    // One entry means one snap, and false means the guides were not hidden during it.
    EXPECT_EQ(guides->hiddenWhileSnapping, QList<bool>{false});
    EXPECT_TRUE(guides->isNeedToHideSmartGuides());
}

// A refused drop must leave neither a frame nor an undo entry, since an empty entry would cost the
// user an undo that does nothing.
TEST_F(DVDropManagerTest, RefusedDropsChangeNothing)
{
    open(0);
    const QString image = newImage(true);
    {
        SCOPED_TRACE("the already-used question answered NO");
        canvas.allowDrop = false;
        dropOnCanvas({image}, QPointF(10, 10));
        EXPECT_EQ(imageFrames().size(), 3);
        EXPECT_EQ(visitUndo.undoCount(), 0);
        // Allowed again, so that the next refusal can only come from the identifiers.
        canvas.allowDrop = true;
    }
    {
        SCOPED_TRACE("identifiers that name no image of the project");
        drops().createListOfDroppedFiles({});
        // The first has the form of an identifier but belongs to no image; the second does not
        // even have the form.
        dropOnCanvas({QStringLiteral("ffffffffffffffffffffffffffffffff"), QStringLiteral("../x")},
                     QPointF(10, 10));
        EXPECT_EQ(imageFrames().size(), 3);
        EXPECT_EQ(visitUndo.undoCount(), 0);
    }
    {
        SCOPED_TRACE("an empty list");
        // Calls the creating method directly, so it has to cope with an empty list by itself.
        step([&] { drops().createImageFromUUIDsList({}, QPointF(10, 10)); });
        EXPECT_EQ(imageFrames().size(), 3);
    }
}

// Dragged data comes as text with slashes between the identifiers or as a property list. Either
// way, entries that lead to no image of this project are dropped and the rest keep their order.
TEST_F(DVDropManagerTest, DraggedListsKeepOnlyThisProjectsImages)
{
    open(0);
    const QString a = newImage(true);
    const QString b = newImage(false);
    QMimeData text;
    text.setText(a + QStringLiteral("/nothing/") + b);
    EXPECT_EQ(drops().listOfDroppedFiles(&text), (QStringList{a, b}));

    // Images dragged out of spreads name their timeline element.
    const qint64 position = 1;
    const QString elementImage = album().arrayTimelineElements().at(position)->imageUUID();
    QVariantMap record;
    // The record holds an index and not an identifier; the manager has to look up the image of
    // that timeline element.
    record.insert(QString::fromLatin1(kSelectedTimelineElementIndexKey), position);
    QVariantMap stranger;
    stranger.insert(QStringLiteral("path"), QStringLiteral("/etc/passwd"));
    // Four entries, of which two survive: the plain identifier and the record with an index.
    const QVariantList items{a, record, stranger, QStringLiteral("ffffffffffffffffffffffffffffffff")};
    QMimeData dragged;
    dragged.setData(QString::fromLatin1(kDesignerDraggedItemsMimeType),
                    PlistSupport::toBinary(PlistSupport::fromVariant(items).get()));
    EXPECT_EQ(drops().listOfDroppedFiles(&dragged), (QStringList{a, elementImage}));

    QMimeData corrupt;
    // A valid header of 8 bytes and 2 bytes that form no property list, which makes the length of
    // 10. Data of the right type that cannot be read gives an empty list.
    corrupt.setData(QString::fromLatin1(kDesignerDraggedItemsMimeType), QByteArray("bplist00\xff\xff", 10));
    EXPECT_EQ(drops().listOfDroppedFiles(&corrupt), QStringList());
    QMimeData other;
    other.setData(QStringLiteral("image/png"), QByteArray("x"));
    // A foreign type gives no list at all, which a caller can tell from the empty list above.
    EXPECT_FALSE(drops().listOfDroppedFiles(&other));
}

// Covers what the canvas asks during a drag: which frame to highlight, whether its shape suits the
// image, and what lies under a point. The highlight look-ups take view coordinates, while
// frameWhereFilesDropped() takes layout coordinates.
TEST_F(DVDropManagerTest, TargetFeedbackWhileDragging)
{
    open(0);
    // At a scale other than 1 a look-up that forgot to convert the view point would miss the
    // frame.
    manager->setContentScale(0.5);
    QList<DVFramePtr> frames = imageFrames();
    DVFramePtr horizontal;
    DVFramePtr vertical;
    for (const DVFramePtr &frame : frames) {
        const double ratio = frame->frame().width() / frame->frame().height();
        // Frames between 0.9 and 1.1 are too close to square to count as either. If the layout has
        // no frame of one kind, its check below is skipped.
        if (ratio > 1.1)
            horizontal = frame;
        else if (ratio < 0.9)
            vertical = frame;
    }
    const QString landscape = newImage(true);
    drops().createListOfDroppedFiles({landscape});
    const DVFramePtr any = frames.first();
    const QPointF viewPoint = manager->scaleFrame(any->frame()).center();
    EXPECT_EQ(drops().uuidOfDropppedFrame(viewPoint), any->uuid());
    EXPECT_TRUE(drops().scaledFrameWhereFilesDropped(viewPoint));
    if (horizontal) {
        EXPECT_TRUE(drops().isAllowedDropForFrameWithUUID(horizontal->uuid()));
    }
    if (vertical) {
        EXPECT_FALSE(drops().isAllowedDropForFrameWithUUID(vertical->uuid()));
    }

    // A frame already showing the dragged image is no target; nor is anything for two images.
    drops().createListOfDroppedFiles({any->imageFrame()->uuid()});
    // The point is the one that found this frame above; only the dragged list has changed.
    EXPECT_EQ(drops().uuidOfDropppedFrame(viewPoint), QString());
    drops().createListOfDroppedFiles({landscape, newImage(true)});
    EXPECT_EQ(drops().uuidOfDropppedFrame(viewPoint), QString());

    // Hit tests: the edges at the larger coordinates are outside; a text frame on top is found.
    const QRectF rect = any->frame();
    // The corner at the smaller coordinates belongs to the frame.
    EXPECT_EQ(drops().frameWhereFilesDropped(rect.topLeft()), any);
    auto text = std::make_shared<DVTextFrame>();
    text->setUuid(QStringLiteral("T"));
    text->setFrame(QRectF(rect.topLeft(), QSizeF(20, 20)));
    layout().addFrame(text);
    EXPECT_EQ(drops().frameWhereFilesDropped(rect.topLeft() + QPointF(1, 1)), text);
    // 20 is the width of the text frame, so this point is on its far edge, already outside, and
    // the image frame below is found.
    EXPECT_EQ(drops().frameWhereFilesDropped(rect.topLeft() + QPointF(20, 1)), any);
}

// A paste places the images first and then the text frames, moving the running point back one step
// after each. Pasted frames keep their copied look and become selected, and all of it is a single
// undo entry.
TEST_F(DVDropManagerTest, ContainerCopiedOutsideTheDesignerCascadesSelectedFrames)
{
    // Copied from the timeline: two images of spread 0 and, from a copied spread, its text frame.
    spread(0)->setTextFrames({textFrame(QStringLiteral("T1"), 5)});
    // The text is set on the spread before it is opened, so it is also in the opened layout and
    // counts in the last check.
    spread(0)->textFrames().first()->setFrame(QRectF(0, 0, 300, 60));
    const PasteboardContainerPtr images = copiedImages(document, {0, 1});
    const PasteboardContainerPtr spreads = copiedSpreads(document, {0});
    ASSERT_TRUE(images && spreads);
    // Joins both copies in one container, so a single paste brings images and text.
    images->setSpreadElements(spreads->spreadElements());
    images->setCopiedFromMainView(true);
    const QList<ImagePateboardItemPtr> items = images->imagePasteboardItems();
    ASSERT_EQ(items.size(), 2);
    // Differs from the default, so the check below shows where the opacity came from.
    items.at(0)->setOpacity(0.6);

    open(0);
    const QPointF point(800, 500);
    step([&] { drops().createImageFramesFromPasteboardContainer(*images, point); });
    const QList<DVFramePtr> frames = imageFrames();
    ASSERT_EQ(frames.size(), 5);
    // New frames are added behind the three existing ones, so they are at 3 and 4 in the order of
    // the copied items.
    const DVFramePtr first = frames.at(3);
    const DVFramePtr second = frames.at(4);
    EXPECT_TRUE(first->selected() && second->selected());
    EXPECT_EQ(first->imageFrame()->uuid(), items.at(0)->imageUuid());
    EXPECT_DOUBLE_EQ(first->opacity(), 0.6) << "the copied border and opacity, not the defaults";
    const QPointF step50 = manager->scalePointFromOutputToTemplateCoordinates(QPointF(50, 50));
    // Bleed added on one side only would shift a centre and spoil the measured step.
    manager->removeBleedFromAllObjects();
    EXPECT_NEAR(first->frame().center().x() - second->frame().center().x(), step50.x(), 1.0);
    const DVTextFramePtr text = DVTemplateLayout::asTextFrame(layout().frames().last());
    ASSERT_TRUE(text);
    // Two images have moved the point by two steps. Were a step 100 by 100 in the layout, the
    // corner would be at (600, 300). Images are centred on the point, text is not.
    EXPECT_EQ(text->frame(), QRectF(point - 2 * step50, QSizeF(300, 60)))
        << "its corner at the running point, after the images";
    EXPECT_TRUE(text->selected());
    EXPECT_EQ(visitUndo.undoCount(), 1);
    visitUndo.undo();
    EXPECT_EQ(layout().frames().size(), 4) << "the three frames and the spread's own text frame";
}

// An image with a forced orientation takes the box of the opposite orientation on a filled spread.
// On an empty one it gets the height of the first rectangle and a width from the proportions of
// its source frame, or from its own when that frame cannot be found.
TEST_F(DVDropManagerTest, ForcedImagesTakeTheOtherOrientationsBox)
{
    const PasteboardContainerPtr copied = copiedImages(document, {0});
    ASSERT_TRUE(copied);
    const ImagePateboardItemPtr item = copied->imagePasteboardItems().first();
    item->setHasForcedOrientation(true);
    // A copy taken before anything is created, for the proportions expected below and to show that
    // the source frame was not altered.
    const QRectF source = spread(0)->layout()->arrayFrames().at(item->indexOnSpread())->frame();

    open(0);
    const DVImageFramePtr placement = drops().createEmptyImageFrameWithUUID(item->imageUuid());
    const DVFramePtr onSpread = drops().createFrameForForcedPasteboardItems(*item, QPointF(800, 500), placement);
    // The negation is the point: a landscape item gets the upright box, and the other way round.
    EXPECT_EQ(onSpread->frame().size(), drops().minFrameSizeForImageOrientation(!item->isLandscape()));
    EXPECT_TRUE(onSpread->selected());

    emptySpread();
    item->setIsLandscape(true);
    const QRectF first = drops().rectForFirstFrameInSpread();
    const DVFramePtr onEmpty = drops().createFrameForForcedPasteboardItems(*item, first.center(), placement);
    EXPECT_NEAR(onEmpty->frame().height(), first.height(), 1e-6);
    // With a source frame of 200 by 300 and a rectangle 600 high, the width would be 600 * 200 /
    // 300 = 400.
    EXPECT_NEAR(onEmpty->frame().width(), first.height() * source.width() / source.height(), 1e-6);
    EXPECT_EQ(spread(0)->layout()->arrayFrames().at(item->indexOnSpread())->frame(), source)
        << "the source spread is unchanged";

    // Without its source frame the image takes its own proportions.
    canvas.sourceFrames = [](qint64, qint64) { return LayoutFramePtr(); };
    const QSizeF size = document.images.imageResourceWithUUID(item->imageUuid())->bigImageSize();
    const DVFramePtr own = drops().createFrameForForcedPasteboardItems(*item, first.center(), placement);
    EXPECT_NEAR(own->frame().width(), first.height() * size.width() / size.height(), 1e-6);
}
