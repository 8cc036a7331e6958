/*
 * Checks DVTemplateLayout by itself, without a manager or an opened spread. The fixture gives a
 * new layout a spread of 2000 by 1000 and a delegate that merely counts its calls; two builder
 * functions make the image and text frames that go in through addFrame. After an edit the tests
 * compare frames(), which holds all objects, arrayFrames(), where text frames do not appear, and
 * the delegate's counters. GoogleTest builds the fixture anew for each test, so counters and lists
 * start out empty.
 */
#include "DesignerModelTestSupport.h"

#include <librarydb/TemplatePickingUtilities.h>
#include <templates/LayoutFrame.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace DVTemplateLayoutTestLocal {

struct LayoutRecorder final : DVTemplateLayoutDelegate
{
    void designerLayoutDidExeedFrameLimit(DVTemplateLayout *) override { ++limitAlerts; }
    void designerLayoutShouldDeselectAllFrames(DVTemplateLayout *) override { ++deselections; }
    void designerLayoutDidAddNewFrame(DVTemplateLayout *, const DVObjectPtr &) override { ++added; }
    void designerLayoutDidRemoveNewFrame(DVTemplateLayout *, const DVObjectPtr &) override
    {
        ++removed;
    }
    void designerLayoutDidAddNewTextFrame(DVTemplateLayout *, const DVTextFramePtr &) override
    {
        ++addedText;
    }
    int limitAlerts = 0;
    int deselections = 0;
    int added = 0;
    int removed = 0;
    int addedText = 0;
};

// Tells apart three cases the layout treats differently: a placement with an image identifier, no
// placement at all, and a placement whose identifier was never set.
enum class LayoutPlacement { Image, Empty, NoImageIdentifier };

// The rectangle is set on the LayoutFrame that the DVFrame is built around, and tests read it back
// through the DVFrame. Each frame gets its own identifier, while the image identifier is "image"
// unless given, so several frames can show one image.
DVFramePtr layoutTestImageFrame(const QRectF &rect, LayoutPlacement placement = LayoutPlacement::Image,
                                const QString &image = QStringLiteral("image"))
{
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(rect);
    auto frame = std::make_shared<DVFrame>(layoutFrame);
    frame->setUuid(Utilities::generateStringUUID());
    if (placement != LayoutPlacement::Empty) {
        auto imageFrame = std::make_shared<DVImageFrame>();
        if (placement == LayoutPlacement::Image)
            imageFrame->setUuid(image);
        frame->setImageFrame(imageFrame);
    }
    return frame;
}

DVTextFramePtr layoutTestTextFrame(const QString &uuid, const QString &text, const QRectF &rect)
{
    auto frame = std::make_shared<DVTextFrame>();
    frame->setUuid(uuid);
    frame->setText(text);
    frame->setFrame(rect);
    return frame;
}

class DVTemplateLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        layout.setSpreadSize(QSizeF(2000, 1000));
        layout.setDelegate(&recorder);
    }
    void addImageFrames(qsizetype count, LayoutPlacement placement = LayoutPlacement::Image)
    {
        for (qsizetype i = 0; i < count; ++i)
            layout.addFrame(layoutTestImageFrame(QRectF(10 * i, 0, 100, 100), placement));
    }
    DVTemplateLayout layout;
    LayoutRecorder recorder;
};

} // namespace DVTemplateLayoutTestLocal

using namespace DVTemplateLayoutTestLocal;

// The limit is 24 frames, with and without image taken together: 12 + 11 = 23 leaves room for one
// more, and the 25th is refused with one alert.
TEST_F(DVTemplateLayoutTest, ImageFrameLimitCountsFramesWithAnImageAndEmptyFrames)
{
    addImageFrames(12);
    addImageFrames(11, LayoutPlacement::Empty);
    layout.addFrame(layoutTestTextFrame(QStringLiteral("T1"), QStringLiteral("a"), {}));
    EXPECT_EQ(recorder.limitAlerts, 0);

    layout.addFrame(layoutTestImageFrame(QRectF(0, 0, 10, 10))); // the 24th
    EXPECT_EQ(recorder.limitAlerts, 0);
    EXPECT_EQ(layout.arrayFrames().size(), 24);

    const DVFramePtr refused = layoutTestImageFrame(QRectF(0, 0, 10, 10));
    // Accepting a frame gives it a new index, so an unchanged one shows that the refusal left the
    // frame untouched.
    const qint64 indexBefore = refused->index();
    layout.addFrame(refused);
    EXPECT_EQ(recorder.limitAlerts, 1);
    EXPECT_FALSE(layout.frames().contains(refused));
    EXPECT_EQ(layout.arrayFrames().size(), 24);
    EXPECT_EQ(refused->index(), indexBefore);

    // A placement without an image identifier counts toward neither group.
    layout.removeFrame(layout.allImageFrames().first());
    // The removal leaves 23 counted frames, this one keeps the count at 23 and the next makes it
    // 24, so no second alert comes.
    layout.addFrame(layoutTestImageFrame(QRectF(), LayoutPlacement::NoImageIdentifier));
    layout.addFrame(layoutTestImageFrame(QRectF(0, 0, 10, 10)));
    EXPECT_EQ(recorder.limitAlerts, 1);

    // Text frames come in whatever the count.
    layout.addFrame(layoutTestTextFrame(QStringLiteral("T2"), QStringLiteral("b"), {}));
    EXPECT_TRUE(layout.getFrameForUUID(QStringLiteral("T2")));
}

// 20 + 4 = 24 still fits, 20 + 5 = 25 does not. The question is not a silent one: a false answer
// also alerts the delegate.
TEST_F(DVTemplateLayoutTest, PreprocessingAnswersForTheFramesStillAllowed)
{
    addImageFrames(20);
    EXPECT_TRUE(layout.preprocessAddingNewFramesWithCount(4));
    EXPECT_EQ(recorder.limitAlerts, 0);
    EXPECT_FALSE(layout.preprocessAddingNewFramesWithCount(5));
    EXPECT_EQ(recorder.limitAlerts, 1);
}

// Numbering has two bases. Frames added to an empty layout get 1, 2, 3, but a removal renumbers
// what remains from 0, so here 2 and 3 become 0 and 1. Code may rely on the order of the indexes,
// not on their values.
TEST_F(DVTemplateLayoutTest, NewFramesGoOnTopAndRemovalsRenumber)
{
    const DVFramePtr first = layoutTestImageFrame(QRectF(0, 0, 10, 10));
    layout.addFrame(first);
    EXPECT_EQ(first->index(), 1);
    EXPECT_EQ(first->originalLayoutFrame()->layoutOrder(), 1);
    const DVFramePtr second = layoutTestImageFrame(QRectF(0, 0, 10, 10));
    const DVTextFramePtr text = layoutTestTextFrame(QStringLiteral("T"), QStringLiteral("x"), {});
    layout.addFrame(second);
    layout.addFrame(text);
    EXPECT_EQ(second->index(), 2);
    EXPECT_EQ(text->index(), 3);
    EXPECT_EQ(layout.maxFrameZIndex(), 3);

    layout.removeFrame(first);
    EXPECT_EQ(recorder.removed, 1);
    EXPECT_EQ(second->index(), 0);
    EXPECT_EQ(second->originalLayoutFrame()->ordinalNumber(), 0);
    EXPECT_EQ(text->index(), 1);
    EXPECT_FALSE(layout.arrayFrames().contains(first->originalLayoutFramePtr()));

    // Removing an object that is not there still tells the delegate and renumbers.
    layout.removeFrame(first);
    EXPECT_EQ(recorder.removed, 2);
    EXPECT_EQ(layout.frames().size(), 2);
}

// An update copies text, style and rectangle into the frame already present and does not insert
// the one passed in, so pointers to the old object stay valid and its place in the stack does not
// change.
TEST_F(DVTemplateLayoutTest, TextFrameWithAPresentIdentifierUpdatesThatFrame)
{
    const DVTextFramePtr present =
        layoutTestTextFrame(QStringLiteral("T"), QStringLiteral("old"), QRectF(0, 0, 50, 20));
    layout.addFrame(layoutTestImageFrame(QRectF(0, 0, 10, 10)));
    layout.addFrame(present);
    const qint64 index = present->index();
    const DVTextFramePtr update =
        layoutTestTextFrame(QStringLiteral("T"), QStringLiteral("new"), QRectF(5, 5, 80, 30));
    update->setIsBold(true);
    layout.addFrame(update);
    EXPECT_EQ(layout.frames().size(), 2);
    EXPECT_EQ(present->text(), QStringLiteral("new"));
    EXPECT_TRUE(present->isBold());
    EXPECT_EQ(present->frame(), QRectF(5, 5, 80, 30));
    EXPECT_EQ(present->index(), index);
    // The delegate hears of an added text frame for the update as well, so this call does not mean
    // that the list has grown.
    EXPECT_EQ(recorder.addedText, 2);
}

// isEmpty() goes by image and empty frames: a layout holding nothing but text still counts as
// empty.
TEST_F(DVTemplateLayoutTest, LookupsTellFramesWithImagesFromEmptyOnes)
{
    EXPECT_TRUE(layout.isEmpty());
    layout.addFrame(layoutTestTextFrame(QStringLiteral("T"), QStringLiteral("x"), {}));
    EXPECT_TRUE(layout.isEmpty());
    EXPECT_FALSE(layout.hasFramesWithImage());

    layout.addFrame(layoutTestImageFrame(QRectF(0, 0, 10, 10), LayoutPlacement::Image, QStringLiteral("A")));
    layout.addFrame(layoutTestImageFrame(QRectF(0, 0, 10, 10), LayoutPlacement::Image, QStringLiteral("A")));
    layout.addFrame(layoutTestImageFrame(QRectF(0, 0, 10, 10), LayoutPlacement::Empty));
    EXPECT_FALSE(layout.isEmpty());
    EXPECT_TRUE(layout.hasEmptyFrames());
    EXPECT_TRUE(layout.hasFramesWithImage());
    EXPECT_EQ(layout.allImageFrameUUIDs(), QStringList({QStringLiteral("A"), QStringLiteral("A")}));
    EXPECT_EQ(layout.getListOfFramesForImageUUID(QStringLiteral("A")).size(), 2);
    EXPECT_EQ(layout.allFrameUUIDs().size(), 3);

    layout.removeEmptyFrames();
    EXPECT_FALSE(layout.hasEmptyFrames());
    EXPECT_EQ(layout.arrayFrames().size(), 2);
    layout.staticGuides().append(std::make_shared<DVStaticGuide>());
    layout.safeZoneGuides().append(std::make_shared<DVStaticGuide>());
    layout.clear();
    EXPECT_TRUE(layout.frames().isEmpty());
    EXPECT_TRUE(layout.arrayFrames().isEmpty());
    EXPECT_TRUE(layout.staticGuides().isEmpty());
    // clear() drops frames and static guides but leaves the safe zone guides.
    EXPECT_EQ(layout.safeZoneGuides().size(), 1);
}

TEST_F(DVTemplateLayoutTest, BoundingBoxTakesGuidesOnlyWithoutSelectedFrames)
{
    // With nothing selected the result is this marker, not a null rectangle: isNull() and
    // isEmpty() are false for it, so callers have to compare with the value.
    const QRectF none(2147483647.0, 2147483647.0, 2147483647.0, 2147483647.0);
    EXPECT_EQ(layout.selectionBoundingBox(), none);

    auto guide = std::make_shared<DVStaticGuide>();
    guide->setFrame(QRectF(100, 0, 1, 1000));
    guide->setSelected(true);
    auto other = std::make_shared<DVStaticGuide>();
    other->setFrame(QRectF(0, 300, 2000, 1));
    other->setSelected(true);
    layout.staticGuides() = {guide, other};
    EXPECT_EQ(layout.selectionBoundingBox(), QRectF(0, 0, 2000, 1000));

    // Deselecting with only guides selected sends nothing.
    layout.deselectAll();
    EXPECT_EQ(recorder.deselections, 0);
    EXPECT_TRUE(guide->selected());

    const DVFramePtr frame = layoutTestImageFrame(QRectF(300, 400, 200, 100));
    const DVTextFramePtr text =
        layoutTestTextFrame(QStringLiteral("T"), QStringLiteral("x"), QRectF(700, 50, 100, 40));
    layout.addFrame(frame);
    layout.addFrame(text);
    frame->setSelected(true);
    text->setSelected(true);
    // The frame covers x 300 to 500 and y 400 to 500, the text x 700 to 800 and y 50 to 90, so the
    // box runs from (300, 50) to (800, 500). The guides are still selected but no longer counted.
    EXPECT_EQ(layout.selectionBoundingBox(), QRectF(300, 50, 500, 450));
    EXPECT_EQ(layout.selectedImageFrames().size(), 1);
    EXPECT_EQ(layout.selectedTextFrames().size(), 1);

    layout.deselectAll();
    EXPECT_EQ(recorder.deselections, 1);
    EXPECT_TRUE(layout.selectedFrames().isEmpty());
    EXPECT_TRUE(guide->selected());
}

// Touching x = 1000 from either side is not crossing; 0.01 past it already is.
TEST_F(DVTemplateLayoutTest, FullSpreadOnlyWhenAFrameCrossesTheMiddle)
{
    struct Case { const char *name; QRectF frame; bool fullSpread; };
    const Case cases[] = {
        {"up to the middle", QRectF(0, 0, 1000, 100), false},
        {"from the middle", QRectF(1000, 0, 500, 100), false},
        {"crosses by a little", QRectF(0, 0, 1000.01, 100), true},
        {"across", QRectF(900, 0, 200, 100), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, frames of earlier cases would still be there and could decide the
        // flag. The flag is read after updateTemplateParameters(), so that it reflects the frame
        // just added.
        layout.clear();
        layout.addFrame(layoutTestImageFrame(c.frame));
        layout.updateTemplateParameters();
        EXPECT_EQ(layout.fullSpreadLayout(), c.fullSpread);
    }
}

// The lists are copied, the objects behind their shared pointers are not. Removing a from the
// original leaves the copy with two entries, while moving b shows in both.
TEST_F(DVTemplateLayoutTest, CopyOwnsItsListsButSharesTheObjects)
{
    const DVFramePtr a = layoutTestImageFrame(QRectF(0, 0, 100, 100));
    const DVFramePtr b = layoutTestImageFrame(QRectF(200, 0, 100, 100));
    layout.addFrame(a);
    layout.addFrame(b);
    const DVTemplateLayoutPtr copy = DVTemplateLayout::initWithDesignerTemplateLayout(layout);
    EXPECT_EQ(copy->delegate(), &recorder);
    layout.removeFrame(a);
    EXPECT_EQ(copy->frames().size(), 2);
    EXPECT_EQ(copy->arrayFrames().size(), 2);
    b->setFrame(QRectF(500, 500, 100, 100));
    EXPECT_EQ(copy->frames().at(1)->frame(), QRectF(500, 500, 100, 100));
}

// Move indexes count image frames only: a is 0, b is 1 and c is 2, although the text frame sits
// between a and b. A valid result names each source and each target once.
TEST_F(DVTemplateLayoutTest, RearrangementAppliesOnlyAsAPermutationOfTheImageFrames)
{
    const DVFramePtr a = layoutTestImageFrame(QRectF(0, 0, 100, 100), LayoutPlacement::Image, QStringLiteral("A"));
    const DVFramePtr b = layoutTestImageFrame(QRectF(200, 0, 100, 100), LayoutPlacement::Image, QStringLiteral("B"));
    const DVFramePtr c = layoutTestImageFrame(QRectF(400, 0, 100, 100), LayoutPlacement::Image, QStringLiteral("C"));
    const DVTextFramePtr text = layoutTestTextFrame(QStringLiteral("T"), QStringLiteral("x"), {});
    layout.addFrame(a);
    layout.addFrame(text);
    layout.addFrame(b);
    layout.addFrame(c);

    RearrangementResult partial;
    partial.distance = 2;
    partial.rearrages = {ImageMove{.index = 0, .newIndex = 1, .content = std::nullopt},
                         ImageMove{.index = 1, .newIndex = 0, .content = std::nullopt}};
    LogCapture log;
    EXPECT_FALSE(layout.sortFramesWithRearrange(partial));
    EXPECT_TRUE(log.contains(QStringLiteral("arrays are corrupted")));
    EXPECT_EQ(layout.frames(), (QList<DVObjectPtr>{a, text, b, c}));

    // The number of moves is right here, but target 1 comes twice and target 2 not at all.
    RearrangementResult twice = partial;
    twice.rearrages.append(ImageMove{.index = 2, .newIndex = 1, .content = std::nullopt});
    EXPECT_FALSE(layout.sortFramesWithRearrange(twice));

    RearrangementResult rotate;
    rotate.distance = 4;
    rotate.rearrages = {ImageMove{.index = 0, .newIndex = 2, .content = std::nullopt},
                        ImageMove{.index = 1, .newIndex = 0, .content = std::nullopt},
                        ImageMove{.index = 2, .newIndex = 1, .content = std::nullopt}};
    EXPECT_TRUE(layout.sortFramesWithRearrange(rotate));
    // a goes to 2, b to 0 and c to 1, which makes b, c, a. They fill the image slots 0, 2 and 3,
    // and the text keeps slot 1.
    EXPECT_EQ(layout.frames(), (QList<DVObjectPtr>{b, text, c, a}));
    EXPECT_EQ(layout.arrayFrames(),
              (QList<LayoutFramePtr>{b->originalLayoutFramePtr(), c->originalLayoutFramePtr(),
                                     a->originalLayoutFramePtr()}));
}

TEST_F(DVTemplateLayoutTest, ArchiveKeepsObjectsAndGuides)
{
    layout.addFrame(layoutTestImageFrame(QRectF(10, 20, 300, 200), LayoutPlacement::Image, QStringLiteral("A")));
    layout.addFrame(layoutTestTextFrame(QStringLiteral("T"), QStringLiteral("hello"), QRectF(1, 2, 3, 4)));
    layout.createStaticGuidesWithJsonObjects({TemplateGuide{.frame = QRectF(0, 500, 2000, 1), .horizontal = true}});
    const std::shared_ptr<DVTemplateLayout> decoded =
        roundTrip<DVTemplateLayout>(layout, DVTemplateLayout::archiveClassList());
    // The ASSERT lines end the test before a null layout or a missing entry would be dereferenced.
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->frames().size(), 2);
    EXPECT_EQ(decoded->frames().at(0)->objectProperties(), DVObjectTypeImageFrame);
    EXPECT_EQ(decoded->frames().at(0)->frame(), QRectF(10, 20, 300, 200));
    EXPECT_EQ(DVTemplateLayout::asTextFrame(decoded->frames().at(1))->text(), QStringLiteral("hello"));
    ASSERT_EQ(decoded->staticGuidesJsonObjects().size(), 1);
    EXPECT_TRUE(decoded->staticGuidesJsonObjects().first().horizontal);
    EXPECT_EQ(decoded->spreadSize(), QSizeF(2000, 1000));
}
