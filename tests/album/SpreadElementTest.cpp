/*
 * Exercises a spread of an album from two sides. The first tests build a spread on its own, fill
 * its image list through the helpers below and check editing, rearrangement, archiving, page side,
 * colours, hash and text order. The SpreadTranslationTest fixture then cuts a four-image spread in
 * an album document and checks how the chosen layout is fitted to the output size. Edits that
 * cannot be carried out are expected to leave the state as it was and to write a log message.
 * Cells attached as delegates are local objects that count callbacks, so they are detached before
 * their test ends.
 */
#include "AlbumTestSupport.h"

#include "TestEnvironment.h"

#include <album/AlbumArchive.h>

#include <foundation/Utilities.h>
#include <platform/NotificationCenter.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each pair reads as (present position, new position), so {0, 2} sends the first image to the
// third frame. The content member stays unset because these tests describe moves by position
// alone.
QList<ImageMove> moves(const QList<QPair<qint64, qint64>> &pairs)
{
    QList<ImageMove> list;
    for (const auto &pair : pairs)
        list.append(
            ImageMove{.index = pair.first, .newIndex = pair.second, .content = std::nullopt});
    return list;
}

// A spread outside any album with the given identifier list.
SpreadElementPtr spreadWith(const QStringList &uuids)
{
    const SpreadElementPtr spread = SpreadElement::create();
    for (const QString &uuid : uuids)
        spread->addUUIDWithoutUpdateLayout(uuid);
    return spread;
}

// Four different identifiers, so none has to be stored under a derived one and results can be
// compared letter by letter. The move cases below are written for exactly these four positions.
const QStringList kABCD{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                        QStringLiteral("d")};

} // namespace

// The list must tell copies of one image apart, so three adds of img are stored as img plus two
// derived identifiers that differ from each other. uuids() translates them back to img three
// times, and the map from derived to original identifier holds two entries because the first copy
// needs none.
TEST(SpreadElementTest, RepeatedImageIsListedUnderDerivedIdentifiers)
{
    const SpreadElementPtr spread = SpreadElement::create();
    for (int i = 0; i < 3; ++i)
        spread->addUUID(QStringLiteral("img"));
    // An empty identifier is dropped, which is why four calls leave three entries.
    spread->addUUID(QString());
    const QStringList stored = spread->listOfUniqueIds();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored.first(), QStringLiteral("img"));
    EXPECT_NE(stored.at(1), stored.at(2));
    EXPECT_EQ(spread->uuids(), QStringList(3, QStringLiteral("img")));
    EXPECT_EQ(spread->originalNonOriginalUUIDs().size(), 2);

    // Removal by the original identifier also takes the derived copies. The map has to be emptied
    // with them, or it would keep entries for images that are no longer in the list.
    spread->removeUUIDs({QStringLiteral("img")});
    EXPECT_TRUE(spread->listOfUniqueIds().isEmpty());
    EXPECT_TRUE(spread->originalNonOriginalUUIDs().isEmpty());
}

// A request with a bad position is refused as a whole, and the refusal shows in the log. The
// second half uses unsorted but valid positions to show that order alone is no reason to refuse.
TEST(SpreadElementTest, IdentifierOperationsOutsideTheListAreIgnoredAndLogged)
{
    struct Case
    {
        const char *name;
        std::function<void(SpreadElement &)> edit;
    };
    const Case cases[] = {
        {"remove beyond the list",
         [](SpreadElement &s) {
             // Position 1 exists and 4 does not, since the last index is 3. Expecting all four
             // letters afterwards shows that the valid half of a mixed request is not carried out
             // either.
             s.removeUUIDsAtIndexes({1, 4});
         }},
        {"remove a negative position", [](SpreadElement &s) { s.removeUUIDsAtIndexes({-1}); }},
        {"remove without layout update beyond the list",
         [](SpreadElement &s) { s.removeUUIDsAtIndexesWithoutUpdateLayout({7}); }},
        {"insert more identifiers than positions",
         [](SpreadElement &s) {
             // Two identifiers for one position cannot be paired, so neither x nor y goes in,
             // although position 0 by itself would be valid.
             s.insertUUIDs({QStringLiteral("x"), QStringLiteral("y")}, {0});
         }},
        {"insert beyond the end",
         [](SpreadElement &s) { s.insertUUIDs({QStringLiteral("x")}, {5}); }},
        {"move beyond the list", [](SpreadElement &s) { s.moveUUIDAtIndex(0, 4); }},
        {"exchange beyond the list",
         [](SpreadElement &s) { s.exchangeUUIDAtIndex(9, QStringLiteral("x"), false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One capture per case, so a message logged by an earlier case cannot satisfy the check of
        // this one.
        LogCapture log;
        const SpreadElementPtr spread = spreadWith(kABCD);
        c.edit(*spread);
        EXPECT_EQ(spread->listOfUniqueIds(), kABCD);
        EXPECT_TRUE(log.contains(QStringLiteral("ignored")));
    }

    const SpreadElementPtr spread = spreadWith(kABCD);
    // The positions act as a sorted set: {5, 0} is taken as 0, 5 before the identifiers are paired
    // with it in their given order. So x goes to 0, and y to 5, which is the end of the list once
    // x is in.
    spread->insertUUIDs({QStringLiteral("x"), QStringLiteral("y")}, {5, 0});
    EXPECT_EQ(spread->listOfUniqueIds(),
              (QStringList{QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b"),
                           QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("y")}));
    // Both positions refer to the list as it was before the call: 5 is y and 0 is x. Applying them
    // one after the other from the lowest would shift y to 4 and miss it.
    spread->removeUUIDsAtIndexes({5, 0});
    EXPECT_EQ(spread->listOfUniqueIds(), kABCD);
}

// The not-found index is a case of its own: the list stays as it is, as with index 9 above, but
// the delegate still gets one change call.
TEST(SpreadElementTest, ExchangeWithTheNotFoundIndexChangesNothingButNotifies)
{
    const SpreadElementPtr spread = spreadWith(kABCD);
    RecordingSpreadCell cell;
    spread->setDelegate(&cell);
    // Read after the delegate is attached, so a call made by attaching it would not be counted as
    // part of the exchange.
    const int before = cell.itselfChanges;
    spread->exchangeUUIDAtIndex(SpreadElement::kNotFound, QStringLiteral("x"), true);
    EXPECT_EQ(spread->listOfUniqueIds(), kABCD);
    EXPECT_EQ(cell.itselfChanges, before + 1);
    // An exchange that makes an image appear twice lists it under a derived identifier.
    spread->exchangeUUIDAtIndex(1, QStringLiteral("a"), true);
    // b at position 1 was replaced by a, which position 0 already holds. The stored identifier
    // therefore has to differ from a, while uuids() still names the image itself.
    EXPECT_NE(spread->listOfUniqueIds().at(1), QStringLiteral("a"));
    EXPECT_EQ(spread->uuids().at(1), QStringLiteral("a"));
    // The cell is declared after the spread and so is destroyed first. Without this line the
    // spread would be left holding a pointer to a dead object.
    spread->setDelegate(nullptr);
}

// Applies a set of moves and takes it back in two ways: with the same moves read in reverse, and
// from the order saved when the moves were applied. Both ways must lead back to a, b, c, d.
TEST(SpreadElementTest, RearrangementMovesImagesAndIsUndoneBehindABackgroundImage)
{
    struct Case
    {
        const char *name;
        qint32 background;
        QList<ImageMove> rearrange;
        QStringList expected;
    };
    // In the first case a goes to 2, b to 0, c to 3 and d to 1, giving b, d, a, c. With a
    // background the first image is no part of the moves and positions count from the second: b
    // goes to 2, c to 0 and d to 1 behind a, giving a, c, d, b.
    const Case cases[] = {
        {"whole list",
         0,
         moves({{0, 2}, {1, 0}, {2, 3}, {3, 1}}),
         {QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("c")}},
        {"background stays first",
         1,
         moves({{0, 2}, {1, 0}, {2, 1}}),
         {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("b")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SpreadElementPtr spread = spreadWith(kABCD);
        spread->setBackgroundFrameAlignment(c.background);
        spread->rearrageImagesUUIDSWithRearrage(c.rearrange);
        EXPECT_EQ(spread->listOfUniqueIds(), c.expected);
        // The order from before the moves is kept aside; restoreImageOrder needs it because it is
        // given no moves.
        EXPECT_EQ(spread->arrayOriginalUUIDs(), kABCD);
        spread->restoreImagesUUIDSWithRearrage(c.rearrange);
        EXPECT_EQ(spread->listOfUniqueIds(), kABCD);
        // Applied a second time so that restoreImageOrder has something to undo. Afterwards the
        // saved order must be empty, which marks the spread as not rearranged.
        spread->rearrageImagesUUIDSWithRearrage(c.rearrange);
        spread->restoreImageOrder();
        EXPECT_EQ(spread->listOfUniqueIds(), kABCD);
        EXPECT_TRUE(spread->arrayOriginalUUIDs().isEmpty());
    }
}

// Bad moves are given to both directions, because the undo call has to check them for itself.
// Neither may touch the list or leave a saved order behind.
TEST(SpreadElementTest, RearrangementThatIsNoPermutationIsIgnoredAndLogged)
{
    struct Case
    {
        const char *name;
        QList<ImageMove> rearrange;
    };
    // For four images each position from 0 to 3 must occur once as source and once as target. A
    // check of the length stops just the first two cases. In the last one the targets 1, 0, 2, 3
    // are all different, and it fails because source 0 occurs twice and source 1 not at all.
    const Case cases[] = {
        {"too short", moves({{0, 1}, {1, 0}})},
        {"too long", moves({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}})},
        {"target beyond the images", moves({{0, 4}, {1, 1}, {2, 2}, {3, 3}})},
        {"negative position", moves({{0, -1}, {1, 1}, {2, 2}, {3, 3}})},
        {"two images to one frame", moves({{0, 1}, {1, 1}, {2, 2}, {3, 3}})},
        {"one image moved twice", moves({{0, 1}, {0, 0}, {2, 2}, {3, 3}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const SpreadElementPtr spread = spreadWith(kABCD);
        spread->rearrageImagesUUIDSWithRearrage(c.rearrange);
        spread->restoreImagesUUIDSWithRearrage(c.rearrange);
        EXPECT_EQ(spread->listOfUniqueIds(), kABCD);
        EXPECT_TRUE(spread->arrayOriginalUUIDs().isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("rearrangement")));
    }
}

// Fills the spread with values that can be told from the decoder's defaults, which the next test
// lists, so a key that is lost or mixed up on the way shows as a difference.
TEST(SpreadElementTest, ArchiveRoundTripKeepsEveryKey)
{
    const SpreadElementPtr spread = spreadWith({QStringLiteral("a"), QStringLiteral("b")});
    // The second a gets a derived identifier, so the map back to the originals has an entry to
    // carry through the archive.
    spread->addUUIDWithoutUpdateLayout(QStringLiteral("a"));
    spread->updateIndex(3);
    auto layout = std::make_shared<TemplateLayout>();
    layout->setUniqueKey(QStringLiteral("Square---1---x"));
    spread->setOriginalLayout(layout);
    spread->setPageOrientation(2);
    spread->setUpdatesLayout(false);
    const TimelineElementPtr element = TimelineElement::createWithParentObject(spread);
    element->setImageUUID(QStringLiteral("a"));
    spread->setTimelineElements({element});
    spread->setLeftPageColor(QColor(10, 20, 30));
    spread->setRightPageColor(QColor(40, 50, 60));
    spread->setPageSide(PageSide::FirstSinglePage);
    spread->updateTemplateLayoutGapDistance(0.1);
    spread->setTemplateLayoutGapUnitType(2);
    spread->setTemplatePickedFilterMode(3);
    spread->setBackgroundFrameAlignment(5);
    spread->setTextFrames({textFrame(QStringLiteral("t1"), 7)});
    // Comes after the elements and the background alignment are set because the code is worked out
    // from them. The content text it leaves behind is compared after decoding.
    spread->updateFormattedCode();

    const auto decoded = roundTrip<SpreadElement>(*spread, AlbumArchive::archiveClassList());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->uuid(), spread->uuid());
    EXPECT_EQ(decoded->index(), 3);
    ASSERT_NE(decoded->originalLayout(), nullptr);
    EXPECT_EQ(decoded->originalLayout()->uniqueKey(), QStringLiteral("Square---1---x"));
    // Compares pointers: right after decoding, the fitted layout is the chosen layout itself, at
    // its own size. No bleed version exists until the spread is fitted, so code that handles a
    // freshly decoded spread must expect null there.
    EXPECT_EQ(decoded->layout(), decoded->originalLayout()) << "fitted again later";
    EXPECT_EQ(decoded->layoutBleed(), nullptr);
    EXPECT_EQ(decoded->listOfUniqueIds(), spread->listOfUniqueIds());
    EXPECT_EQ(decoded->uuids(), spread->uuids());
    EXPECT_EQ(decoded->originalNonOriginalUUIDs(), spread->originalNonOriginalUUIDs());
    EXPECT_EQ(decoded->pageOrientation(), 2);
    EXPECT_FALSE(decoded->updatesLayout());
    ASSERT_EQ(decoded->timelineElements().size(), 1);
    EXPECT_EQ(decoded->timelineElements().first()->uuid(), element->uuid());
    EXPECT_EQ(decoded->leftPageColor(), QColor(10, 20, 30));
    EXPECT_EQ(decoded->rightPageColor(), QColor(40, 50, 60));
    // Pins the number behind the enumerator: the first single page is 2. The hash test below
    // writes 1 for the last single page, so renumbering the sides would show in both places.
    EXPECT_EQ(pageSideValue(decoded->pageSide()), 2);
    // The gap comes back as the single-precision neighbour of 0.1. The default used for an absent
    // key is the double 0.1, so this exact comparison also proves that the value was read and not
    // filled in.
    EXPECT_EQ(decoded->templateLayoutGapDistance(), 0.10000000149011612);
    EXPECT_EQ(decoded->templateLayoutGapUnitType(), 2);
    EXPECT_EQ(decoded->templatePickedFilterMode(), 3);
    EXPECT_EQ(decoded->backgroundFrameAlignment(), 5);
    ASSERT_EQ(decoded->textFrames().size(), 1);
    EXPECT_EQ(decoded->textFrames().first()->uuid(), QStringLiteral("t1"));
    EXPECT_EQ(decoded->textFrames().first()->index(), 7);
    EXPECT_EQ(decoded->contentExpended(), spread->contentExpended());
    // State that belongs to a session starts afresh: no changed page is noted, the spread counts
    // as changed, and no document is attached, so the code that loads an album has to set it.
    EXPECT_EQ(decoded->changedPageSide(), SpreadElement::ChangedPageNone);
    EXPECT_TRUE(decoded->wasChanged());
    EXPECT_EQ(decoded->document(), nullptr);
}

// Decodes an archive built by hand with a single key, so the other expectations are the decoder's
// own defaults. Changing one of them changes how archives without that key open.
TEST(SpreadElementTest, DecodingFillsMissingKeys)
{
    FVError error;
    const auto spread = std::dynamic_pointer_cast<SpreadElement>(KeyedUnarchiver::unarchivedObject(
        rawArchive(QStringLiteral("SpreadElement"),
                   [](KeyedArchiver &coder) {
                       // Stored without a gap distance on purpose. The value 3 differs from the
                       // expected 0, so reading the unit on its own would be noticed.
                       coder.encodeInt32(QStringLiteral("layout_frame_gap_unit_type"), 3);
                   }),
        AlbumArchive::archiveClassList(), &error));
    ASSERT_NE(spread, nullptr) << error.message.toStdString();
    EXPECT_EQ(spread->templateLayoutGapDistance(), 0.1);
    EXPECT_EQ(spread->templateLayoutGapUnitType(), 0) << "the unit is not read without the gap";
    EXPECT_EQ(spread->leftPageColor(), QColor(Qt::white));
    EXPECT_EQ(spread->rightPageColor(), QColor(Qt::white));
    // An absent filter mode is -1 and not 0, so it cannot be confused with a stored 0.
    EXPECT_EQ(spread->templatePickedFilterMode(), -1);
    EXPECT_TRUE(spread->originalNonOriginalUUIDs().isEmpty());
    EXPECT_TRUE(spread->contentExpended().isEmpty());
}

// isCustom() has two sources: the stored flag while the spread has no layout, and the type of the
// layout once there is one. The same setter call is therefore made before and after the fit.
TEST(SpreadElementTest, CustomFlagReadsTheLayoutTypeWhenThereIsALayout)
{
    TestAlbumDocument document;
    document.album->setSpecificationsOptions(TestAlbumDocument::squareSpecification());
    const SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
    spread->setCustom(true);
    EXPECT_TRUE(spread->isCustom());
    const auto layout = std::make_shared<TemplateLayout>();
    // No frames are needed here; a layout with just a spread size can already be fitted to the
    // square album.
    layout->setSpreadSize(QSizeF(2400, 1200));
    spread->setOriginalLayout(layout);
    spread->translateLayout(spread->originalLayout());
    ASSERT_NE(spread->layout(), nullptr);
    EXPECT_FALSE(spread->isCustom()) << "an ordinary layout decides, whatever the stored flag";
    spread->setCustom(true);
    // With a layout present the setter writes type 2 into it, and that is what isCustom() reads
    // from then on.
    EXPECT_EQ(spread->layout()->type(), 2);
    EXPECT_TRUE(spread->isCustom());
}

// The side of a spread follows from its index and from the two specification entries that turn the
// first and the last spread into single pages. A change of side has to drop the layout, because it
// was chosen for another page shape.
TEST(SpreadElementTest, IndexGivesThePageSideAndChoosesTheLayoutAgainWhenItChanges)
{
    TestAlbumDocument document;
    QVariantMap specification = TestAlbumDocument::squareSpecification();
    specification.insert(QStringLiteral("first_spread_type"), qint64(1));
    specification.insert(QStringLiteral("last_spread_type"), qint64(1));
    document.album->setSpecificationsOptions(specification);
    AlbumManager &album = *document.album;
    // After the second pass spread 1 is the last one, and the third pass makes it a middle one.
    // The sides are therefore read after the loop, when all three positions are settled.
    for (int i = 0; i < 3; ++i)
        album.addSpreadToCurrentSpreads(SpreadElement::createWithDocument(&document), i);
    EXPECT_EQ(album.spreadAtIndex(0)->pageSide(), SpreadElement::PageSideFirstSinglePage);
    EXPECT_EQ(album.spreadAtIndex(1)->pageSide(), SpreadElement::PageSideBoth);
    EXPECT_EQ(album.spreadAtIndex(2)->pageSide(), SpreadElement::PageSideLastSinglePage);
    // One page for each single-page end and two for the middle spread: 1 + 2 + 1 = 4.
    EXPECT_EQ(album.currentPagesCount(), 4);

    // The same index and page side again: no new choice, the layout stays.
    const SpreadElementPtr middle = album.spreadAtIndex(1);
    const auto layout = std::make_shared<TemplateLayout>();
    middle->setOriginalLayout(layout);
    middle->setIndex(1);
    EXPECT_EQ(middle->originalLayout(), layout);
    // At index 0 of an album whose first spread is a page it becomes a single page.
    middle->setIndex(0);
    EXPECT_EQ(middle->pageSide(), SpreadElement::PageSideFirstSinglePage);
    // The spread has no images, so the new choice finds nothing. Null here shows that the layout
    // set by hand was really given up.
    EXPECT_EQ(middle->originalLayout(), nullptr);
}

// The images a, b, a are stored as a, b and a derived identifier. The elements know just the
// image, so the third one must get the key of the third slot and not a again. The stale keys make
// sure that validation overwrites what was there.
TEST(SpreadElementTest, ValidatingElementsGivesThemTheSlotKeys)
{
    const SpreadElementPtr spread = spreadWith({QStringLiteral("a"), QStringLiteral("b")});
    spread->addUUIDWithoutUpdateLayout(QStringLiteral("a"));
    QList<TimelineElementPtr> elements;
    for (const QString &image : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}) {
        const TimelineElementPtr element = TimelineElement::createWithParentObject(spread);
        element->setImageUUID(image);
        element->setUniqueKeyInTimeline(QStringLiteral("stale"));
        elements.append(element);
    }
    spread->setTimelineElements(elements);
    spread->validateTimelineElements();
    for (qsizetype i = 0; i < elements.size(); ++i)
        EXPECT_EQ(elements.at(i)->uniqueKeyInTimeline(), spread->listOfUniqueIds().at(i));
}

// Spells out the hashed text in full. A change to a label, the order, the colour notation or the
// number of decimals gives unchanged spreads a new hash, so hashes kept from before would no
// longer match.
TEST(SpreadElementTest, ContentHashIsTheDigestOfTheDocumentedText)
{
    const SpreadElementPtr spread = SpreadElement::create();
    auto layout = std::make_shared<TemplateLayout>();
    layout->setUniqueKey(QStringLiteral("L---1---k"));
    spread->setOriginalLayout(layout);
    spread->setPageSide(PageSide::LastSinglePage);
    spread->setLeftPageColor(QColor(0, 0, 255));
    // 0.125 is exact in binary and lies midway between 0.12 and 0.13. The text below has 0.12, so
    // formatting with two decimals must not round this half upwards.
    spread->updateTemplateLayoutGapDistance(0.125);
    spread->setTemplateLayoutGapUnitType(1);
    // The content is empty because the spread has no images, and the right page shows the default
    // white as it was never set. The caller's string is placed last, after _hash.
    const QString text = QStringLiteral(
        "_layout:L---1---k, _contentExpended:, _pageSide:1, _leftPageColor:#0000ff, "
        "_rightPageColor:#ffffff, _templateLayoutGapUnitType:1, _templateLayoutGapDistance:0.12, "
        "_backgroundFrameAlignment:0, _hash:images");
    EXPECT_EQ(spread->objectHashWithString(QStringLiteral("images")),
              Utilities::stringMD5HashWithString(text));
}

// Colours are stored as a pair: if one is invalid, neither is taken. The spread is marked as
// changed and the cell is called all the same.
TEST(SpreadElementTest, PageColoursNeedBothColoursAndAlwaysTellTheCell)
{
    const SpreadElementPtr spread = SpreadElement::create();
    RecordingSpreadCell cell;
    spread->setDelegate(&cell);
    // Cleared first, so that the flag checked below can come from the colour call alone.
    spread->setWasChanged(false);
    spread->updateSpreadWithLeftPageColor(QColor(Qt::red), QColor(), false);
    EXPECT_EQ(spread->leftPageColor(), QColor(Qt::white));
    EXPECT_TRUE(spread->wasChanged());
    EXPECT_EQ(cell.colourChanges, 1);

    // With true as the last argument the pair goes into the temporary colours and the stored ones
    // stay white. The next call passes false, which stores its pair and ends the temporary state.
    spread->updateSpreadWithLeftPageColor(QColor(Qt::red), QColor(Qt::blue), true);
    EXPECT_TRUE(spread->shouldUseTemporaryColor());
    EXPECT_EQ(spread->temporaryLeftPageColor(), QColor(Qt::red));
    EXPECT_EQ(spread->leftPageColor(), QColor(Qt::white));
    spread->updateSpreadWithLeftPageColor(QColor(Qt::green), QColor(Qt::blue), false);
    EXPECT_FALSE(spread->shouldUseTemporaryColor());
    EXPECT_EQ(spread->leftPageColor(), QColor(Qt::green));
    // Three calls were made, and the refused first one counts too.
    EXPECT_EQ(cell.colourChanges, 3);
    spread->setDelegate(nullptr);
}

TEST(SpreadElementTest, CloudProofingCountIsPostedOnEveryCall)
{
    const SpreadElementPtr spread = SpreadElement::create();
    QList<QVariant> posted;
    // The observer writes into posted by reference. The context is declared after that list and so
    // is destroyed before it; keep this order.
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(SpreadElement::kCloudProofingTasksDidChangeNotification), &context,
        [&posted](const Notification &notification) { posted.append(notification.objectValue); });
    spread->setCloudProofingTasks(2);
    spread->setCloudProofingTasks(2);
    // The second call repeats the value 2 and is posted as well, so observers must cope with a
    // count that has not changed.
    ASSERT_EQ(posted.size(), 2);
    // The notification carries a map from the spread's identifier to its count, which lets one
    // observer serve many spreads.
    EXPECT_EQ(posted.first().toMap().value(spread->uuid()).toULongLong(), 2u);
}

// Text boxes are numbered upwards from one above the highest frame, in the order of their old
// indexes and not in list order. Without a layout the numbering starts at 1, so 2 and 5 become 1
// and 2.
TEST(SpreadElementTest, TextBoxesGoAboveTheFramesKeepingTheirOrder)
{
    const SpreadElementPtr spread = SpreadElement::create();
    const DVTextFramePtr five = textFrame(QStringLiteral("five"), 5);
    const DVTextFramePtr two = textFrame(QStringLiteral("two"), 2);
    spread->setTextFrames({five, two});
    spread->sortedTextLayerToTop();
    EXPECT_EQ(two->index(), 1);
    EXPECT_EQ(five->index(), 2);

    auto layout = std::make_shared<TemplateLayout>();
    auto frame = std::make_shared<LayoutFrame>();
    frame->setLayoutOrder(6);
    // The frame with order 6 is put first and a second one is left at its default, so the start
    // value 7 must come from the highest order and not from the last frame or the number of
    // frames.
    layout->setArrayFrames({frame, std::make_shared<LayoutFrame>()});
    spread->setOriginalLayout(layout);
    // Saved before the second sort, so the stored index of five is 2 from the first sort and not
    // the 8 it gets next.
    spread->saveTextZIndexOrder();
    spread->sortedTextLayerToTop();
    EXPECT_EQ(two->index(), 7);
    EXPECT_EQ(five->index(), 8);
    ASSERT_TRUE(spread->storedTextFrames().has_value());
    EXPECT_EQ(spread->storedTextFrames()->value(QStringLiteral("five")), 2);
}

// Fitting to the album's output size

class SpreadTranslationTest : public ::testing::Test
{
protected:
    // Four landscape images are cut into a single spread. A fatal failure in SetUp keeps the test
    // body from running, so the tests can rely on a chosen layout being there.
    void SetUp() override
    {
        document.useSquareAlbum();
        images = document.images.addImages(QStringLiteral("hhhh"));
        cutIntoSpreads(album(), images, {4});
        spread = album().spreadAtIndex(0);
        ASSERT_NE(spread->originalLayout(), nullptr);
    }
    AlbumManager &album() { return *document.album; }
    // The smallest distance between the facing edges of two frames side by side or stacked.
    static double smallestGap(const TemplateLayout &layout)
    {
        // Also the result when no two frames are neighbours, for example with a single frame;
        // callers need a layout with at least two.
        double smallest = 1e9;
        const QList<LayoutFramePtr> &frames = layout.arrayFrames();
        // Both orders of a pair are visited, so it is enough to look for a right-hand and a lower
        // neighbour. A frame paired with itself adds nothing, as its left edge is not beyond its
        // right one.
        for (const LayoutFramePtr &a : frames) {
            for (const LayoutFramePtr &b : frames) {
                const QRectF r = a->frame();
                const QRectF s = b->frame();
                // Strict comparisons leave out frames that merely meet at a corner. The edge tests
                // below use >= instead, so touching neighbours count as a gap of 0.
                const bool besides = s.top() < r.bottom() && r.top() < s.bottom();
                const bool stacked = s.left() < r.right() && r.left() < s.right();
                if (besides && s.left() >= r.right())
                    smallest = std::min(smallest, s.left() - r.right());
                if (stacked && s.top() >= r.bottom())
                    smallest = std::min(smallest, s.top() - r.bottom());
            }
        }
        return smallest;
    }
    // Catches the infinite or NaN coordinates that a division by a zero size would leave in a
    // frame.
    static bool allFinite(const TemplateLayout &layout)
    {
        for (const LayoutFramePtr &frame : layout.arrayFrames()) {
            const QRectF r = frame->frame();
            if (!std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width())
                || !std::isfinite(r.height()))
                return false;
        }
        return true;
    }

    // Members are built in this order and destroyed in reverse, so home is in place before the
    // document is created and outlives it.
    ScopedFolvaraHome home;
    TestAlbumDocument document{{QStringLiteral("Square")}};
    QStringList images;
    SpreadElementPtr spread;
};

TEST_F(SpreadTranslationTest, GapIsChangedFromTheLibrarysGap)
{
    // The library's own gap (0.12 in of its spread) scaled down by the bleed gives the plain fit.
    const double width = 24.25 * 300;
    // 7275 / (7275 - 75) is about 1.0104, so the library's 0.12 corresponds to a request of about
    // 0.1188. Asking for that value has to reproduce the plain fit.
    const double factor = width / (width - 2 * 0.125 * 300);
    spread->translateLayout(spread->originalLayout());
    const double plain = smallestGap(*spread->layout());
    spread->translateCurrentLayoutWithNewGapDistance(0.12 / factor);
    EXPECT_NEAR(smallestGap(*spread->layout()), plain, 0.2);

    spread->translateCurrentLayoutWithNewGapDistance(0.36 / factor);
    // Three times the library's gap must give three times the plain one. The preceding fit has no
    // influence, because fitting starts from the chosen layout and gap changes do not add up.
    EXPECT_NEAR(smallestGap(*spread->layout()), 3 * plain, 0.5);
    EXPECT_EQ(spread->originalLayout()->arrayFrames().size(), 4) << "the chosen layout is kept";

    // A negative gap fits the layout with its own gaps; 0 is a gap like any other.
    spread->translateCurrentLayoutWithNewGapDistance(-1);
    EXPECT_NEAR(smallestGap(*spread->layout()), plain, 0.01);
    spread->translateCurrentLayoutWithNewGapDistance(0);
    EXPECT_NEAR(smallestGap(*spread->layout()), 0, 0.2);
}

// Fitting needs a resolution and an output that is larger than its bleed. Where that fails, the
// fitted layouts must become null, including those held by the timeline elements, so that no old
// fit stays on show.
TEST_F(SpreadTranslationTest, AlbumWithoutRoomForALayoutGivesNoFittedLayout)
{
    struct Case
    {
        const char *name;
        const char *key;
        QVariant value;
    };
    // The bleed counts on both sides: 2 x 12.125 = 24.25 uses up the whole output width and 2 x
    // 6.125 = 12.25 the whole height. An invalid QVariant means that the key is removed, which
    // keeps absent and zero values apart.
    const Case cases[] = {
        {"no output size", "output_size", QVariant()},
        {"zero output width", "output_size", QStringLiteral("{0, 12}")},
        {"negative output width", "output_size", QStringLiteral("{-24, 12}")},
        {"bleed as wide as the output", "bleed_size", QStringLiteral("{12.125, 0.125}")},
        {"bleed as high as the output", "bleed_size", QStringLiteral("{0.125, 6.125}")},
        {"no resolution", "dpi", QVariant()},
        {"zero resolution", "dpi", qint64(0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the valid specification in each pass, so exactly one entry is wrong at a
        // time.
        QVariantMap specification = TestAlbumDocument::squareSpecification();
        if (c.value.isValid())
            specification.insert(QString::fromLatin1(c.key), c.value);
        else
            specification.remove(QString::fromLatin1(c.key));
        album().setSpecificationsOptions(specification);
        spread->translateCurrentLayoutWithNewGapDistance(0.1);
        EXPECT_EQ(spread->layout(), nullptr);
        EXPECT_EQ(spread->layoutBleed(), nullptr);
        for (const TimelineElementPtr &element : spread->timelineElements())
            EXPECT_EQ(element->layout(), nullptr);
        spread->translateLayout(spread->originalLayout());
        EXPECT_EQ(spread->layout(), nullptr);
    }
    // The same spread can be fitted again once the specification is valid, because the failed
    // attempts cleared the fitted layouts and kept the chosen one.
    album().setSpecificationsOptions(TestAlbumDocument::squareSpecification());
    spread->translateCurrentLayoutWithNewGapDistance(0.1);
    ASSERT_NE(spread->layout(), nullptr);
    EXPECT_TRUE(allFinite(*spread->layout()));
    EXPECT_TRUE(allFinite(*spread->layoutBleed()));
}

// Taking away the chosen layout and fitting again must clear both fitted versions and the one in
// each element.
TEST_F(SpreadTranslationTest, WithoutALayoutFittingClearsTheFittedLayouts)
{
    spread->setOriginalLayout(nullptr);
    spread->translateCurrentLayoutWithNewGapDistance(0.1);
    EXPECT_EQ(spread->layout(), nullptr);
    EXPECT_EQ(spread->layoutBleed(), nullptr);
    for (const TimelineElementPtr &element : spread->timelineElements())
        EXPECT_EQ(element->layout(), nullptr);
}

TEST_F(SpreadTranslationTest, SinglePageSpreadUsesTheSinglePageInnerBleed)
{
    QVariantMap specification = TestAlbumDocument::squareSpecification();
    // Two different widths show which entry was read. 0.25 and 0.5 are exact even as floats, so
    // the expected 75 and 150 pixels carry no rounding error.
    specification.insert(QStringLiteral("single_page_inside_bleed_width"), 0.25f);
    specification.insert(QStringLiteral("double_page_inside_bleed_width"), 0.5f);
    album().setSpecificationsOptions(specification);
    spread->setPageSide(SpreadElement::PageSideBoth);
    EXPECT_DOUBLE_EQ(spread->currentInnerBleedWidth(), 0.5 * 300);
    for (const PageSide side :
         {SpreadElement::PageSideLastSinglePage, SpreadElement::PageSideFirstSinglePage}) {
        spread->setPageSide(side);
        EXPECT_DOUBLE_EQ(spread->currentInnerBleedWidth(), 0.25 * 300);
    }
}

// Storing a gap refits the spread at once and calls the cell. The temporary variant does the same
// but leaves the stored value alone, so a live preview can be dropped without restoring anything.
TEST_F(SpreadTranslationTest, StoredGapIsFittedAndTheCellIsTold)
{
    RecordingSpreadCell cell;
    spread->setDelegate(&cell);
    spread->setTemplateLayoutGapDistance(0.3);
    EXPECT_EQ(spread->templateLayoutGapDistance(), 0.3);
    EXPECT_EQ(cell.layoutChanges, 1);
    const double stored = smallestGap(*spread->layout());
    spread->updateLayoutWithTemporaryGapDistance(0.1);
    EXPECT_EQ(spread->templateLayoutGapDistance(), 0.3) << "a live change stores nothing";
    EXPECT_LT(smallestGap(*spread->layout()), stored);
    EXPECT_EQ(cell.layoutChanges, 2);
    // NaN must be turned away before it is stored: it would spread into the coordinates of later
    // fits, and it compares unequal even to itself.
    spread->setTemplateLayoutGapDistance(std::nan(""));
    EXPECT_EQ(spread->templateLayoutGapDistance(), 0.3);
    spread->setDelegate(nullptr);
}

// The chosen layout is a shared object, so new connections have to go into a copy with the same
// key. Written in place they would change the layout for its other holders too; the values noted
// beforehand would reveal that.
TEST_F(SpreadTranslationTest, ConnectionsAreRecomputedOnACopyOfTheChosenLayout)
{
    const TemplateLayoutPtr chosen = spread->originalLayout();
    QList<qint64> before;
    for (const LayoutFramePtr &frame : chosen->arrayFrames())
        before.append(frame->connections());
    spread->updateTemplateConnectionsWithDefaultGapDistance(0.5);
    EXPECT_NE(spread->originalLayout(), chosen);
    EXPECT_EQ(spread->originalLayout()->uniqueKey(), chosen->uniqueKey());
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(chosen->arrayFrames().at(i)->connections(), before.at(i));
}
