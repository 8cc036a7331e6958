/*
 * Checks how the translation utilities find which frame sides face one another across a gap, and
 * how they then change, restore, align or snap that gap. Tests build small layouts with
 * connectionsLayout, run a utility on them and read the result by index with rectAt and bitsAt.
 * Sides are bits in a frame's connections, and a gap change moves only marked sides. Two random
 * tests compare the search, bit for bit, with a plain comparison of every ordered pair.
 */
#include <templates/TemplateLayout.h>
#include <templates/TemplateTranslationUtilities.h>

#include <foundation/Utilities.h>

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace TTU = TemplateTranslationUtilities;

namespace {

constexpr qint64 kLeft = LayoutFrame::ConnectionLeft;
constexpr qint64 kTop = LayoutFrame::ConnectionTop;
constexpr qint64 kRight = LayoutFrame::ConnectionRight;
constexpr qint64 kBottom = LayoutFrame::ConnectionBottom;

// Layouts here have no library, so copies never ask one for a like state.
struct ConnectionsNoLibraries
{
    // The delegate is shared by the whole process. The earlier one is kept here and put back by
    // the destructor, which also runs when an ASSERT leaves a test early, so one test cannot
    // change the next.
    ConnectionsNoLibraries()
        : previous(TemplateLayout::libraryDelegate())
    {
        TemplateLayout::setLibraryDelegate(nullptr);
    }
    ~ConnectionsNoLibraries() { TemplateLayout::setLibraryDelegate(previous); }
    TemplateLayoutLibraryDelegate *previous;
};

struct FrameSpec
{
    QRectF rect;
    qint64 connections = 1;
};

// Frames keep the order of the list, so a position in it is the index that rectAt and bitsAt take.
// With the default physical size both widths are 2048 and inches convert by the dpi alone: 0.05 at
// 300 dpi is 15 units.
TemplateLayoutPtr connectionsLayout(const QList<FrameSpec> &frames,
                             QSizeF physicalSize = QSizeF(2048, 1024))
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setSpreadSize(QSizeF(2048, 1024));
    layout->setPhysicalSpreadSize(physicalSize);
    for (const FrameSpec &spec : frames) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(spec.rect);
        frame->setConnections(spec.connections);
        layout->arrayFrames().append(frame);
    }
    return layout;
}

QRectF rectAt(const TemplateLayout &layout, qsizetype index)
{
    return layout.arrayFrames().at(index)->frame();
}

qint64 bitsAt(const TemplateLayout &layout, qsizetype index)
{
    return layout.arrayFrames().at(index)->connections();
}

} // namespace

TEST(FrameConnectionsTest, GapTests)
{
    struct Case
    {
        double distance;
        double gap;
        bool lessMax;
        bool expected;
    };
    // With lessMax the distance must be above 0.1 and at most the gap: 0.11 and 15.5 pass, 0.1 and
    // 15.51 do not. Without it the distance must be near the gap on either side: 14.06 against 15
    // is 0.94 off and passes, 0.96 against 0 fails.
    const Case cases[] = {
        {0.1, 15.5, true, false},   {0.11, 15.5, true, true},  {15.5, 15.5, true, true},
        {15.51, 15.5, true, false}, {15.0, 15.0, false, true}, {14.06, 15.0, false, true},
        {14.0, 15.0, false, false}, {15.9, 15.0, false, true}, {16.0, 15.0, false, false},
        {0.5, 0.0, false, true},    {0.96, 0.0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.distance << " against " << c.gap << (c.lessMax ? " up to" : " near"));
        EXPECT_EQ(TTU::isGapExistForDistance(c.distance, c.gap, c.lessMax), c.expected);
    }

    // Alignment allows a wider difference: against 10, the distances 8.5 and 11 are accepted, 7.9
    // and 12 are not.
    const struct
    {
        double distance;
        bool expected;
    } alignment[] = {{10, true},  {11, true},  {8.5, true}, {9.05, true},
                     {12, false}, {13, false}, {7.9, false}};
    for (const auto &c : alignment) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(TTU::isGapExistForAlignment(c.distance, 10), c.expected);
    }
}

TEST(FrameConnectionsTest, ConnectionsOfTwoFramesSideBySide)
{
    ConnectionsNoLibraries noLibraries;
    // Gap 0.05 at 300 dpi over equal template and physical widths: 15 units, 15.5 with the flag.
    struct Case
    {
        double distance;
        bool lessMax;
        bool connected;
    };
    const Case cases[] = {
        {0.1, true, false},   {0.11, true, true}, {10, true, true},     {15.5, true, true},
        {15.51, true, false}, {15, false, true},  {14.06, false, true}, {14, false, false},
        {15.9, false, true},  {16, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.distance << (c.lessMax ? " with" : " without") << " the flag");
        // The first frame's right edge is at 100, so the distance of the case is exactly what
        // separates the two facing edges.
        TemplateLayoutPtr layout =
            connectionsLayout({{{0, 0, 100, 100}}, {{100 + c.distance, 0, 100, 100}}}, QSizeF(2048, 1024));
        TTU::findConnectionsForTemplateLayout(*layout, 0.05, c.lessMax, 300);
        EXPECT_EQ(bitsAt(*layout, 0), c.connected ? 1 | kRight : 1);
        EXPECT_EQ(bitsAt(*layout, 1), c.connected ? 1 | kLeft : 1);
    }
}

TEST(FrameConnectionsTest, ConnectionsCoverEveryPairAndOnlyEdgeDistances)
{
    ConnectionsNoLibraries noLibraries;
    // A 2 x 2 grid with gaps of 10, plus a frame far below whose left edge lies one gap to the
    // right of the grid's right edge: edge distance alone decides.
    TemplateLayoutPtr layout = connectionsLayout({{{0, 0, 100, 100}},
                                           {{110, 0, 100, 100}},
                                           {{0, 110, 100, 100}},
                                           {{110, 110, 100, 100}},
                                           {{220, 5000, 50, 50}}});
    // The right edges at 210 and the far frame's left edge at 220 are 10 apart, within the limit
    // of 15.5, so frames 1 and 3 both gain a right side.
    TTU::findConnectionsForTemplateLayout(*layout, 0.05, true, 300);
    EXPECT_EQ(bitsAt(*layout, 0), 1 | kRight | kBottom);
    EXPECT_EQ(bitsAt(*layout, 1), 1 | kLeft | kBottom | kRight);
    EXPECT_EQ(bitsAt(*layout, 2), 1 | kTop | kRight);
    EXPECT_EQ(bitsAt(*layout, 3), 1 | kLeft | kTop | kRight);
    EXPECT_EQ(bitsAt(*layout, 4), 1 | kLeft);
}

// The first rectangle and its bits are the outer frame of the pair, the second the inner one. The
// bits are changed in place and the result tells whether this call found a connection, so a caller
// must carry the same bits from call to call for the guard to work.
TEST(FrameConnectionsTest, InnerFrameBitsGuardTheTest)
{
    const QRectF left(0, 0, 100, 100);
    const QRectF right(110, 0, 100, 100);

    qint64 rightBits = 1;
    qint64 leftBits = 1;
    EXPECT_TRUE(TTU::getConnectionBitmaskForFrame(right, rightBits, left, leftBits, 15.5, true));
    EXPECT_EQ(rightBits, 1 | kLeft);
    EXPECT_EQ(leftBits, 1 | kRight);

    // The left frame already has its right side: it is not tested again as the inner frame.
    qint64 again = 1;
    qint64 alreadyRight = kRight;
    EXPECT_FALSE(TTU::getConnectionBitmaskForFrame(right, again, left, alreadyRight, 15.5, true));
    EXPECT_EQ(again, 1);

    // Only the inner frame's bits guard: the outer frame gets the bit again from the other side.
    qint64 outer = kRight;
    qint64 inner = 1;
    EXPECT_TRUE(TTU::getConnectionBitmaskForFrame(left, outer, right, inner, 15.5, true));
    EXPECT_EQ(outer, kRight);
    EXPECT_EQ(inner, 1 | kLeft);
}

TEST(FrameConnectionsTest, ZeroPhysicalWidthMeansNoGapToFind)
{
    ConnectionsNoLibraries noLibraries;
    TemplateLayoutPtr layout = connectionsLayout({{{0, 0, 100, 100}}, {{110, 0, 100, 100}}}, QSizeF(0, 0));
    // The conversion divides by the physical width, so a width of 0 gives no value. A gap of 0
    // needs no conversion and stays 0 even then; callers must tell this 0 from the empty optional.
    EXPECT_FALSE(TTU::gapDistanceInTemplateUnits(0.05, 300, *layout).has_value());
    EXPECT_EQ(TTU::gapDistanceInTemplateUnits(0, 300, *layout), 0.0);
    TTU::findConnectionsForTemplateLayout(*layout, 0.05, true, 300);
    EXPECT_EQ(bitsAt(*layout, 0), 1);
    EXPECT_EQ(bitsAt(*layout, 1), 1);

    // Without connections a gap change moves nothing.
    const TemplateLayoutPtr changed = TTU::translateTemplateLayout(*layout, 6, 10);
    EXPECT_EQ(rectAt(*changed, 0), QRectF(0, 0, 100, 100));
    EXPECT_EQ(rectAt(*changed, 1), QRectF(110, 0, 100, 100));

    const TemplateLayoutPtr scaled = connectionsLayout({}, QSizeF(24, 12));
    // 0.05 at 300 dpi is 15, and 15 * 2048 / 24 is 1280: the gap is scaled by spread width over
    // physical width.
    EXPECT_DOUBLE_EQ(*TTU::gapDistanceInTemplateUnits(0.05, 300, *scaled), 1280.0);
}

TEST(FrameConnectionsTest, DesignerZeroGapLayouts)
{
    ConnectionsNoLibraries noLibraries;
    {
        TemplateLayoutPtr single = connectionsLayout({{{0, 0, 100, 100}}});
        // Both starting values are tried, since one alone could not tell an untouched flag from
        // one written with the same value.
        bool flag = true;
        TTU::findConnectionsForDesignerTemplateLayout(*single, 0, &flag);
        EXPECT_TRUE(flag) << "one frame leaves the flag alone";
        flag = false;
        TTU::findConnectionsForDesignerTemplateLayout(*single, 0, &flag);
        EXPECT_FALSE(flag);
    }
    struct Case
    {
        const char *name;
        QList<FrameSpec> frames;
        bool bleedAtFold;
        bool expected;
        qint64 firstBits;
        qint64 secondBits;
    };
    // A zero gap is recognised only while no frame has a side marked. A crack of 0.5 then counts
    // as touching, a distance of 50 does not. Two pages with bleed on their outer sides that meet
    // at the fold stay unconnected.
    const Case cases[] = {
        {"touching frames",
         {{{0, 0, 100, 100}}, {{100.5, 0, 100, 100}}},
         false,
         true,
         1 | kRight,
         1 | kLeft},
        {"full-bleed pages at the fold",
         {{{0, 0, 100, 100}}, {{100, 0, 100, 100}}},
         true,
         false,
         1,
         1},
        {"connections known already",
         {{{0, 0, 100, 100}, 1 | kRight}, {{100, 0, 100, 100}}},
         false,
         false,
         1 | kRight,
         1},
        {"apart", {{{0, 0, 100, 100}}, {{150, 0, 100, 100}}}, false, false, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No physical width either: a zero gap needs none.
        TemplateLayoutPtr layout = connectionsLayout(c.frames, QSizeF(0, 0));
        if (c.bleedAtFold) {
            layout->arrayFrames()[0]->setHasBleedOnLeft(true);
            layout->arrayFrames()[1]->setHasBleedOnRight(true);
        }
        // Starts as the opposite of the expected answer, so the check passes only if the call
        // writes the flag. The 0.05 passed below cannot be converted without a physical width, so
        // a side found here comes from the zero-gap path.
        bool flag = !c.expected;
        TTU::findConnectionsForDesignerTemplateLayout(*layout, 0.05, &flag);
        EXPECT_EQ(flag, c.expected);
        EXPECT_EQ(bitsAt(*layout, 0), c.firstBits);
        EXPECT_EQ(bitsAt(*layout, 1), c.secondBits);
    }
    TemplateLayoutPtr noFlag = connectionsLayout({{{0, 0, 100, 100}}, {{100, 0, 100, 100}}});
    TTU::findConnectionsForDesignerTemplateLayout(*noFlag, 0);
    EXPECT_EQ(bitsAt(*noFlag, 0), 1 | kRight);
}

TEST(FrameConnectionsTest, GapChangeMovesOnlyConnectedSides)
{
    ConnectionsNoLibraries noLibraries;
    TemplateLayoutPtr layout = connectionsLayout({{{0, 0, 100, 100}, 1 | kRight | kBottom},
                                           {{110, 0, 100, 100}, 1 | kLeft},
                                           {{0, 110, 100, 100}, 1 | kTop},
                                           {{500, 500, 50, 50}, 1}});
    // The gap goes from 10 to 6 and each connected side takes half of the difference, 2 units.
    // Frame 1 moves its left edge from 110 to 108 and widens to 102, so its right edge stays at
    // 210; with frame 0 now ending at 102, the gap is 6.
    const TemplateLayoutPtr narrower = TTU::translateTemplateLayout(*layout, 6, 10);
    EXPECT_EQ(rectAt(*narrower, 0), QRectF(0, 0, 102, 102));
    EXPECT_EQ(rectAt(*narrower, 1), QRectF(108, 0, 102, 100));
    EXPECT_EQ(rectAt(*narrower, 2), QRectF(0, 108, 100, 102));
    EXPECT_EQ(rectAt(*narrower, 3), QRectF(500, 500, 50, 50));
    EXPECT_EQ(rectAt(*layout, 0), QRectF(0, 0, 100, 100)) << "the source is not changed";
    EXPECT_NE(narrower.get(), layout.get());

    // A larger gap shrinks the frames; results keep 1 decimal.
    const TemplateLayoutPtr wider = TTU::translateTemplateLayout(*layout, 13.75, 10);
    // Half of 10 - 13.75 is -1.875, so the width 98.125 becomes 98.1 and the left edge 111.875
    // becomes 111.9.
    EXPECT_EQ(rectAt(*wider, 0), QRectF(0, 0, 98.1, 98.1));
    EXPECT_EQ(rectAt(*wider, 1), QRectF(111.9, 0, 98.1, 100));
}

TEST(FrameConnectionsTest, RestoreAndAdjustGapInPlace)
{
    const auto allSides = [] {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(QRectF(100, 100, 100, 100));
        frame->setConnections(1 | kLeft | kTop | kRight | kBottom);
        return frame;
    };
    LayoutFramePtr restored = allSides();
    // Each side moves out by (10 - 6) / 2 = 2, so the origin goes from 100 to 98 and the size to
    // 104. The list holds shared pointers to the test's own frame, which is why the result can be
    // read from it directly.
    TTU::restoreGapForLayoutFrames({restored}, 10.0, 6.0);
    EXPECT_EQ(restored->frame(), QRectF(98, 98, 104, 104));

    LayoutFramePtr resized = allSides();
    // A size gives a factor per axis instead of a gap: 10 has become 12 across and 8 down, so the
    // sides move out by 1 horizontally and in by 1 vertically to bring it back to 10.
    TTU::restoreGapForLayoutFrames({resized}, 10.0, QSizeF(1.2, 0.8));
    EXPECT_EQ(resized->frame(), QRectF(99, 101, 102, 98));

    auto rightOnly = std::make_shared<LayoutFrame>();
    rightOnly->setFrame(QRectF(0, 0, 10, 10));
    rightOnly->setConnections(1 | kRight);
    // The amount is added to the marked side as given, without halving.
    TTU::adjustLayoutFramesGap({rightOnly}, 0.25, 3);
    EXPECT_EQ(rightOnly->frame(), QRectF(0, 0, 10.25, 10));
}

TEST(FrameConnectionsTest, PrintAlignmentSetsTheRequiredGap)
{
    ConnectionsNoLibraries noLibraries;
    const QPointF sideBySide(110, 0);
    const QPointF stacked(0, 110);
    struct Case
    {
        const char *name;
        QList<FrameSpec> fitted;
        double scale;
        double requiredGap;
        QPointF templateStep; // where the template's second frame lies, 10 units from the first
        QRectF expectedFirst;
        QRectF expectedSecond;
    };
    // Gaps are compared with the required one after scaling. In the first case 55.5 * 2 is 111, a
    // gap of 11; the neighbour's left edge goes to 110 and its width to 101, so its right edge
    // stays at 211. A gap of 13 is too far from 10 to be corrected. When frames touch, list order
    // decides: the frame listed second loses the unit, on its left side in one case and on its
    // right in the other.
    const Case cases[] = {
        {"11 pixels become 10 by moving the right neighbour's left edge",
         {{{0, 0, 50, 50}, 1 | kRight}, {{55.5, 0, 50, 50}, 1 | kLeft}},
         2,
         10,
         sideBySide,
         {0, 0, 100, 100},
         {110, 0, 101, 100}},
        {"13 pixels stay",
         {{{0, 0, 100, 100}, 1 | kRight}, {{113, 0, 100, 100}, 1 | kLeft}},
         1,
         10,
         sideBySide,
         {0, 0, 100, 100},
         {113, 0, 100, 100}},
        {"the lower neighbour's top edge moves",
         {{{0, 0, 100, 100}, 1 | kBottom}, {{0, 111, 100, 100}, 1 | kTop}},
         1,
         10,
         stacked,
         {0, 0, 100, 100},
         {0, 110, 100, 101}},
        {"touching frames: the gap is cut from the later one",
         {{{0, 0, 100, 100}, 1 | kRight}, {{100, 0, 100, 100}, 1 | kLeft}},
         1,
         1,
         sideBySide,
         {0, 0, 100, 100},
         {101, 0, 99, 100}},
        {"touching frames listed the other way",
         {{{100, 0, 100, 100}, 1 | kLeft}, {{0, 0, 100, 100}, 1 | kRight}},
         1,
         1,
         sideBySide,
         {100, 0, 100, 100},
         {0, 0, 99, 100}},
        {"a zero gap closes a one-pixel crack",
         {{{0, 0, 100, 100}, 1 | kRight}, {{101, 0, 100, 100}, 1 | kLeft}},
         1,
         0,
         sideBySide,
         {0, 0, 100, 100},
         {100, 0, 101, 100}},
        {"frames without connections stay",
         {{{0, 0, 100, 100}}, {{111, 0, 100, 100}}},
         1,
         10,
         sideBySide,
         {0, 0, 100, 100},
         {111, 0, 100, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TemplateLayoutPtr fitted = connectionsLayout(c.fitted);
        const TemplateLayoutPtr original =
            connectionsLayout({{{0, 0, 100, 100}}, {{c.templateStep.x(), c.templateStep.y(), 100, 100}}});
        const TemplateLayoutPtr aligned =
            TTU::translateAndAlignTemplateLayout(*fitted, *original, c.scale, c.requiredGap, 15.5);
        EXPECT_EQ(rectAt(*aligned, 0), c.expectedFirst);
        EXPECT_EQ(rectAt(*aligned, 1), c.expectedSecond);
        EXPECT_EQ(rectAt(*fitted, 1), c.fitted[1].rect) << "the fitted layout is not changed";
    }
}

TEST(FrameConnectionsTest, EdgeSnapping)
{
    ConnectionsNoLibraries noLibraries;
    struct Case
    {
        const char *name;
        QRectF second;
        bool connectedInTemplate;
        QRectF expected;
    };
    // The first frame stays fixed and near edges of the second are pulled onto its edges, while
    // the opposite edge stays: 100.5 becomes 100 and the width 100.5, still ending at 200.5. In
    // the first case top and bottom are both half a unit off, so both move and the height remains
    // 100.
    const Case cases[] = {
        {"tops half a unit apart", {200, 0.5, 100, 100}, false, {200, 0, 100, 100}},
        {"exactly aligned", {200, 0, 100, 100}, false, {200, 0, 100, 100}},
        {"two units apart", {200, 2, 100, 100}, false, {200, 2, 100, 100}},
        {"left edge onto the right edge", {100.5, 300, 100, 100}, false, {100, 300, 100.5, 100}},
        {"kept apart where the template has a gap",
         {100.5, 300, 100, 100},
         true,
         {100.5, 300, 100, 100}},
        {"top onto the bottom edge", {300, 99, 100, 100}, false, {300, 100, 100, 99}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TemplateLayoutPtr layout = connectionsLayout({{{0, 0, 100, 100}}, {c.second}});
        // The original decides whether two facing edges may be joined. Frames 10 apart in it stand
        // for a real gap, so 100.5 is not pulled to 100; the other original holds two small frames
        // too far apart to connect.
        const TemplateLayoutPtr original =
            c.connectedInTemplate ? connectionsLayout({{{0, 0, 100, 100}}, {{110, 0, 100, 100}}})
                                  : connectionsLayout({{{0, 0, 10, 10}}, {{500, 500, 10, 10}}});
        TTU::alignFrameInTemplateLayout(*layout, *original, 15.5);
        EXPECT_EQ(rectAt(*layout, 0), QRectF(0, 0, 100, 100));
        EXPECT_EQ(rectAt(*layout, 1), c.expected);
    }
}

TEST(FrameConnectionsTest, ConnectionChecksMisalignmentAndBoxes)
{
    const QRectF a(0, 0, 100, 100);
    EXPECT_TRUE(TTU::checkIfFrameHasLeftToRightConnection(a, QRectF(110, 0, 100, 100), 15.5));
    EXPECT_TRUE(TTU::checkIfFrameHasLeftToRightConnection(QRectF(110, 0, 100, 100), a, 15.5));
    // Facing edges 0.05 apart are too close to count as a gap, and in the next check 16 is beyond
    // 15.5.
    EXPECT_FALSE(TTU::checkIfFrameHasLeftToRightConnection(a, QRectF(100.05, 0, 100, 100), 15.5));
    EXPECT_FALSE(TTU::checkIfFrameHasLeftToRightConnection(a, QRectF(116, 0, 100, 100), 15.5));
    EXPECT_TRUE(TTU::checkIfFrameHasTopToBottomConnection(a, QRectF(0, 115.5, 100, 100), 15.5));
    EXPECT_FALSE(TTU::checkIfFrameHasTopToBottomConnection(a, QRectF(110, 0, 100, 100), 15.5));

    // Misaligned means off by a little: a difference other than 0, of at most 1 in either
    // direction.
    for (const auto &[difference, misaligned] :
         {std::pair{0.0, false}, {0.5, true}, {-1.0, true}, {1.0001, false}, {-0.01, true}}) {
        EXPECT_EQ(TTU::isEdgesMisaligned(difference), misaligned) << difference;
    }

    // Edges within one unit are taken from the second rectangle: 0.5 becomes 0, the right edge
    // 99.5 becomes 100 and the bottom 100.5 becomes 100. In the next check every edge is 2 or more
    // off, and the frame comes back as it was.
    EXPECT_EQ(TTU::alignFrame(QRectF(0.5, 0, 99, 100.5), QRectF(0, 0, 100, 100)),
              QRectF(0, 0, 100, 100));
    EXPECT_EQ(TTU::alignFrame(QRectF(5, 2, 90, 90), QRectF(0, 0, 100, 100)), QRectF(5, 2, 90, 90));

    ConnectionsNoLibraries noLibraries;
    // Without frames the origin is the largest 32-bit integer and the far edges are 0, so callers
    // must not take this box for a real position.
    const QRectF empty = TTU::getBoundingBoxOfTemplateLayout(*connectionsLayout({}));
    EXPECT_EQ(empty.x(), 2147483647.0);
    EXPECT_EQ(empty.y(), 2147483647.0);
    EXPECT_EQ(empty.width(), 0.0);
    EXPECT_EQ(empty.height(), 0.0);
    const QRectF box =
        TTU::getBoundingBoxOfTemplateLayout(*connectionsLayout({{{10, 20, 100, 50}}, {{200, 5, 30, 30}}}));
    // Origin and far edges, not a width and height.
    EXPECT_EQ(box.x(), 10.0);
    EXPECT_EQ(box.y(), 5.0);
    EXPECT_EQ(box.width(), 230.0);
    EXPECT_EQ(box.height(), 70.0);
}

namespace {

// The full comparison of every ordered pair, as the connections were first found.
void connectionsOfEveryPair(TemplateLayout &layout, double maxGapDistance, bool lessMaxDetection)
{
    const QList<LayoutFramePtr> &frames = layout.arrayFrames();
    for (qsizetype i = 0; i < frames.size(); ++i) {
        // The outer frame's bits stay in a local until its inner loop is done, while each inner
        // frame's bits are stored at once. Nothing is lost, because j never equals i here, and
        // later outer frames read what earlier passes stored, so known sides guard across passes.
        qint64 frameBits = frames.at(i)->connections();
        for (qsizetype j = 0; j < frames.size(); ++j) {
            if (j == i)
                continue;
            qint64 otherBits = frames.at(j)->connections();
            TTU::getConnectionBitmaskForFrame(frames.at(i)->frame(), frameBits,
                                              frames.at(j)->frame(), otherBits, maxGapDistance,
                                              lessMaxDetection);
            frames.at(j)->setConnections(otherBits);
        }
        frames.at(i)->setConnections(frameBits);
    }
}

// Frames on a coarse grid of edges, so that many edges lie at the gap, near it or one unit
// off it; some overlap, some are not finite.
TemplateLayoutPtr randomConnectionsLayout(QRandomGenerator &random, int count, double gap)
{
    QList<FrameSpec> frames;
    for (int i = 0; i < count; ++i) {
        // Starts lie on a 50-unit grid, shifted by 0 to 4 half gaps and, one time in four, by a
        // further -0.5, 0 or 0.5. With a gap of 10 the width is 39 to 41.05, which leaves about 9
        // to 11 to the next grid line.
        const double x = random.bounded(40) * 50.0 + random.bounded(5) * gap / 2
                         + (random.bounded(4) == 0 ? random.bounded(3) * 0.5 - 0.5 : 0.0);
        const double y = random.bounded(20) * 50.0 + random.bounded(3) * gap;
        const double width = 50.0 - gap + random.bounded(3) - 1.0 + random.bounded(2) * 0.05;
        const double height = 50.0 * (1 + random.bounded(3)) - gap;
        QRectF rect(x, y, width, height);
        // Comparisons such as less-than are false for NaN, and distances to infinity are not
        // finite, so a search that relies on the order of edges must still agree with the pairwise
        // test on these frames.
        if (random.bounded(200) == 0)
            rect.setWidth(std::numeric_limits<double>::quiet_NaN());
        if (random.bounded(300) == 0)
            rect.moveLeft(std::numeric_limits<double>::infinity());
        frames.append({rect, random.bounded(6) == 0 ? qint64(1 | kRight) : qint64(1)});
    }
    // As wide as the physical width: a gap of g inches is 300 g units.
    return connectionsLayout(frames, QSizeF(2048, 1024));
}

} // namespace

TEST(FrameConnectionsTest, TheSearchOfNearEdgesFindsWhatTheFullComparisonFinds)
{
    ConnectionsNoLibraries noLibraries;
    QRandomGenerator random(80);
    for (const bool lessMax : {false, true}) {
        for (const double gapInches : {0.0, 1.0 / 300, 10.0 / 300, 12.5 / 300}) {
            for (const int count : {2, 7, 60, 400}) {
                SCOPED_TRACE(testing::Message() << lessMax << " " << gapInches << " " << count);
                const TemplateLayoutPtr layout =
                    randomConnectionsLayout(random, count, gapInches * 300);
                // Copied before the search, so both layouts start from the same bits, including
                // right sides that were marked beforehand.
                const TemplateLayoutPtr reference = layout->copy();
                const std::optional<double> gap =
                    TTU::gapDistanceInTemplateUnits(gapInches, 300, *layout);
                ASSERT_TRUE(gap);
                // Repeats the limit that findConnectionsForTemplateLayout works with: half a unit
                // more with the flag, cut to one decimal. A gap of 10 gives 10.5 with it and 10
                // without. If that rule changes, this line must follow.
                const double maxGap = lessMax ? Utilities::truncateValue(*gap + 0.5, 1)
                                              : Utilities::truncateValue(*gap, 1);
                connectionsOfEveryPair(*reference, maxGap, lessMax);
                TTU::findConnectionsForTemplateLayout(*layout, gapInches, lessMax, 300);
                qsizetype connected = 0;
                for (qsizetype i = 0; i < count; ++i) {
                    ASSERT_EQ(bitsAt(*layout, i), bitsAt(*reference, i)) << "frame " << i;
                    // Clears the 1 that unconnected frames carry too, so that only frames with a
                    // side are counted.
                    connected += (bitsAt(*layout, i) & ~qint64(1)) != 0 ? 1 : 0;
                }
                if (count >= 60) {
                    EXPECT_GT(connected, 0) << "the layouts hold connections to find";
                }
            }
        }
    }
}

TEST(FrameConnectionsTest, ZeroGapLayoutsOfManyFramesAreFoundAsByTheFullComparison)
{
    ConnectionsNoLibraries noLibraries;
    // The full comparison of the designer's zero-gap question.
    const auto everyPair = [](const TemplateLayout &layout) {
        // One known side in the layout makes the answer no. Otherwise each pair starts from fresh
        // bits of 1, so the guard does not skip it and the layout itself stays unmarked; the
        // answer is yes when at least one pair touches.
        const QList<LayoutFramePtr> &frames = layout.arrayFrames();
        bool allZero = true;
        bool anyTouch = false;
        for (qsizetype i = 0; i < frames.size(); ++i) {
            for (qsizetype j = 0; j < frames.size(); ++j) {
                if (j == i)
                    continue;
                const bool never = frames.at(i)->connections() == 1 && frames.at(j)->connections() == 1;
                if (!never || !allZero) {
                    allZero = false;
                    continue;
                }
                qint64 a = 1;
                qint64 b = 1;
                anyTouch = TTU::getConnectionBitmaskForFrame(frames.at(i)->frame(), a,
                                                             frames.at(j)->frame(), b, 0.0, false)
                           || anyTouch;
            }
        }
        return allZero && anyTouch;
    };
    QRandomGenerator random(81);
    int zeroGapLayouts = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const int count = 3 + random.bounded(300);
        // Odd rounds use a gap of 0, even rounds 3. Two rounds in three clear all marks below; the
        // others keep the random right sides, and a single one is enough to make the answer no.
        const TemplateLayoutPtr layout = randomConnectionsLayout(random, count, round % 2 ? 0.0 : 3.0);
        if (round % 3 != 0) {
            for (const LayoutFramePtr &frame : layout->arrayFrames())
                frame->setConnections(1);
        }
        const bool expected = everyPair(*layout);
        zeroGapLayouts += expected ? 1 : 0;
        TemplateLayoutPtr reference = layout->copy();
        // When the answer is no, the reference keeps its starting bits: the call under test must
        // then add no sides.
        if (expected)
            connectionsOfEveryPair(*reference, 0.0, false);
        bool flag = !expected;
        TTU::findConnectionsForDesignerTemplateLayout(*layout, 0, &flag);
        EXPECT_EQ(flag, expected);
        for (qsizetype i = 0; i < count; ++i)
            ASSERT_EQ(bitsAt(*layout, i), bitsAt(*reference, i)) << "frame " << i;
    }
    // Both answers have to occur among the 40 rounds, or the comparison would cover one outcome
    // only.
    EXPECT_GT(zeroGapLayouts, 0);
    EXPECT_LT(zeroGapLayouts, 40);
}
