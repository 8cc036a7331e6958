/*
 * Checks the order in which FrameOrderer numbers the frames of a template, built on rows and
 * columns of frames that lie close together and nearly line up. makeTemplate gives each frame an
 * id equal to its place in the input, fixOrder reorders and renumbers the frames inside the
 * template, and orderedNames uses the ids to turn the result back into names. Other tests call the
 * grouping and neighbour functions directly to fix their exact limits.
 */
#include <templates/Frame.h>
#include <templates/FrameOrderer.h>
#include <templates/Template.h>

#include "TestEnvironment.h"

#include <QRectF>

#include <gtest/gtest.h>

using LayerOrdering::Frame;
using LayerOrdering::FrameOrderer;
using LayerOrdering::Template;

namespace {

// The first tolerance bounds how far edges or sizes may differ within a group; the second, twice
// as large, bounds the gap between neighbours.
constexpr double kT = 10.24;
constexpr double kT2 = 20.48;

struct NamedRect
{
    const char *name;
    QRectF rect;
};

std::unique_ptr<Template> makeTemplate(const QList<NamedRect> &frames, int backgroundAlignment = 0)
{
    auto layout = std::make_unique<Template>(0, QStringLiteral("1h"), backgroundAlignment);
    int id = 0;
    for (const NamedRect &frame : frames) {
        // The frame also gets a plain pointer to its template. The template is on the heap, so
        // that pointer stays valid when the unique_ptr is returned, but only as long as the caller
        // keeps the template.
        layout->addFrame(std::make_unique<Frame>(id, id, id, frame.rect.x(), frame.rect.y(),
                                                 frame.rect.width(), frame.rect.height(),
                                                 backgroundAlignment, layout.get()));
        ++id;
    }
    return layout;
}

// Names of the frames in the template's final order, with each frame's new order number
// equal to its position.
QStringList orderedNames(const Template &layout, const QList<NamedRect> &input)
{
    QStringList names;
    for (qsizetype i = 0; i < layout.frames().size(); ++i) {
        const Frame *frame = layout.frames()[i];
        EXPECT_EQ(frame->orderNumber(), int(i));
        // The id still tells the input position after sorting, so input must be the same list the
        // template was made from.
        names.append(QString::fromLatin1(input[frame->id()].name));
    }
    return names;
}

QStringList order(const QList<NamedRect> &input, std::string *output = nullptr,
                  int backgroundAlignment = 0)
{
    // The orderer is handed plain pointers, so the template is made first and outlives it. Both
    // captures must start before fixOrder to see what it writes.
    std::unique_ptr<Template> layout = makeTemplate(input, backgroundAlignment);
    FrameOrderer orderer(kT, true);
    const LogCapture log;
    testing::internal::CaptureStdout();
    orderer.fixOrder({layout.get()});
    // What the orderer has to say goes to the program's log, never to standard output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    if (output) {
        output->clear();
        for (const QString &message : log.messages())
            *output += message.toStdString() + '\n';
    }
    EXPECT_EQ(orderer.getOrderedTemplates().size(), 1);
    return orderedNames(*layout, input);
}

// The column is as tall as both grid rows with the gap between them: 495 + 10 + 495 is 1000. The
// gaps are 10, within both tolerances.
const QRectF kColumn(0, 0, 500, 1000);
const QRectF kTopLeft(510, 0, 500, 495);
const QRectF kTopRight(1020, 0, 500, 495);
const QRectF kBottomLeft(510, 505, 500, 495);
const QRectF kBottomRight(1020, 505, 500, 495);

} // namespace

TEST(FrameOrdererTest, OneFrameBecomesNumberZero)
{
    std::unique_ptr<Template> layout = makeTemplate({{"only", {300, 300, 200, 100}}});
    // A number other than the expected 0 is set first, so the test shows that the orderer writes
    // it even with nothing to sort, and counts it as one change.
    layout->frames().first()->setOrderNumber(5);
    FrameOrderer orderer(kT, true);
    const LogCapture quiet;
    orderer.fixOrder({layout.get()});
    EXPECT_EQ(layout->frames().first()->orderNumber(), 0);
    EXPECT_TRUE(layout->frames().first()->orderFixed());
    EXPECT_EQ(orderer.layersChanged(), 1);
}

TEST(FrameOrdererTest, ColumnBesideAGridReadsColumnThenRows)
{
    const QStringList expected{QStringLiteral("column"), QStringLiteral("top left"),
                               QStringLiteral("top right"), QStringLiteral("bottom left"),
                               QStringLiteral("bottom right")};
    // The same five rectangles in three input orders must give one reading order, so the result
    // depends on position and not on listing.
    const QList<QList<NamedRect>> listings = {
        {{"column", kColumn},
         {"top left", kTopLeft},
         {"top right", kTopRight},
         {"bottom left", kBottomLeft},
         {"bottom right", kBottomRight}},
        {{"column", kColumn},
         {"bottom left", kBottomLeft},
         {"bottom right", kBottomRight},
         {"top left", kTopLeft},
         {"top right", kTopRight}},
        {{"bottom right", kBottomRight},
         {"top right", kTopRight},
         {"bottom left", kBottomLeft},
         {"top left", kTopLeft},
         {"column", kColumn}},
    };
    for (const QList<NamedRect> &listing : listings) {
        SCOPED_TRACE(QString::fromLatin1(listing.first().name).toStdString());
        std::string output;
        EXPECT_EQ(order(listing, &output), expected);
        EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    }
}

TEST(FrameOrdererTest, GridAloneEndsWithTheWarningAndTheRestInInputOrder)
{
    std::string output;
    const QStringList names = order({{"bottom right", kBottomRight},
                                     {"bottom left", kBottomLeft},
                                     {"top right", kTopRight},
                                     {"top left", kTopLeft}},
                                    &output);
    // The top row is numbered, then an iteration finds nothing and the loop stops. The two frames
    // left over keep their input order, which is why bottom right comes before bottom left.
    EXPECT_EQ(names, (QStringList{QStringLiteral("top left"), QStringLiteral("top right"),
                                  QStringLiteral("bottom right"), QStringLiteral("bottom left")}));
    EXPECT_EQ(
        output,
        "WARNING: Frame ordering algorithm does not find any frames on previous iteration!\n"
        "         Stopping frame ordering for current template to prevent infinite loop...\n");
}

TEST(FrameOrdererTest, BackgroundFrameStaysFirst)
{
    // Listed first, the background keeps number 0 even though it is neither top nor left.
    const QStringList names = order({{"background", {900, 900, 10, 10}},
                                     {"right", {520, 0, 500, 400}},
                                     {"left", {0, 0, 510, 400}}},
                                    nullptr, 1);
    EXPECT_EQ(names, (QStringList{QStringLiteral("background"), QStringLiteral("left"),
                                  QStringLiteral("right")}));
}

TEST(FrameOrdererTest, RowToleranceBorders)
{
    struct Case
    {
        const char *name;
        double gap;
        double dy;
        double dh;
        bool row;
    };
    // The limits include their own value: a gap of 20.48 and a shift or height difference of 10.24
    // still make a row, 20.49 and 10.25 do not.
    const Case cases[] = {
        {"touching", 0, 0, 0, true},
        {"gap of t2", kT2, 0, 0, true},
        {"gap beyond t2", 20.49, 0, 0, false},
        {"tops t apart", 5, kT, 0, true},
        {"tops beyond t", 5, 10.25, 0, false},
        {"heights t apart", 5, 0, kT, true},
        {"heights beyond t", 5, 0, 10.25, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The left frame ends at x 0, so every difference is exact.
        std::unique_ptr<Template> layout = makeTemplate(
            {{"left", {-100, 0, 100, 100}}, {"right", {c.gap, c.dy, 100, 100 + c.dh}}});
        FrameOrderer orderer(kT, true);
        Frame *right = layout->frames()[1];
        const QList<Frame *> row =
            orderer.horizontalGroupForFrame(right, layout->frames(), kT, kT2, false);
        if (c.row) {
            // The row comes back from left to right although the right frame was asked about.
            // Without a partner the list is empty, not a list of one.
            ASSERT_EQ(row.size(), 2);
            EXPECT_EQ(row[0], layout->frames()[0]);
            EXPECT_EQ(row[1], right);
        } else {
            EXPECT_TRUE(row.isEmpty());
        }
    }
}

TEST(FrameOrdererTest, ColumnsAndRowsBelow)
{
    std::unique_ptr<Template> layout = makeTemplate({{"bottom", {0, 520, 400, 500}},
                                                     {"top", {0, 0, 405, 500}},
                                                     {"beside", {430, 0, 400, 500}}});
    FrameOrderer orderer(kT, true);
    Frame *bottom = layout->frames()[0];
    Frame *top = layout->frames()[1];
    Frame *beside = layout->frames()[2];

    // The gap from 500 to 520 is within 20.48 and the widths 405 and 400 differ by 5, so the two
    // form a column, returned top first. The next calls ask about a frame with no partner: the
    // last argument chooses between an empty list and the frame alone.
    EXPECT_EQ(orderer.verticalGroupForFrame(bottom, layout->frames(), kT, kT2, false, false),
              (QList<Frame *>{top, bottom}));
    EXPECT_TRUE(
        orderer.verticalGroupForFrame(beside, layout->frames(), kT, kT2, false, false).isEmpty());
    EXPECT_EQ(orderer.verticalGroupForFrame(beside, layout->frames(), kT, kT2, false, true),
              (QList<Frame *>{beside}));
    // With the left test on, a frame that has a neighbour at its left does not join.
    std::unique_ptr<Template> guarded = makeTemplate({{"bottom", {0, 520, 400, 500}},
                                                      {"top", {0, 0, 405, 500}},
                                                      {"left of top", {-200, 0, 190, 500}}});
    Frame *guardedBottom = guarded->frames()[0];
    EXPECT_EQ(orderer.verticalGroupForFrame(guardedBottom, guarded->frames(), kT, kT2, false, false)
                  .size(),
              2);
    // The added frame ends at x -10, 10 units left of the top frame, so the top one drops out and
    // the bottom one alone makes no column.
    EXPECT_TRUE(
        orderer.verticalGroupForFrame(guardedBottom, guarded->frames(), kT, kT2, true, false)
            .isEmpty());

    EXPECT_EQ(orderer.groupAtBottom({top, beside}, layout->frames(), kT, kT2).size(), 0)
        << "one frame below is no row";
}

TEST(FrameOrdererTest, NeighbourTests)
{
    std::unique_ptr<Template> layout =
        makeTemplate({{"frame", {100, 100, 100, 100}}, {"thin", {0, 0, 15, 15}}});
    const Frame *frame = layout->frames()[0];
    const Frame *thin = layout->frames()[1];
    const QList<Frame *> frames = layout->frames();

    struct Case
    {
        const char *name;
        QRectF other;
        bool left, right, top, bottom;
    };
    // A neighbour must lie within 20.48 and also overlap along the other axis. The one below
    // starts at x 199, one unit inside the frame's right edge at 200; the diagonal one is only 1
    // unit away on both axes but overlaps on neither.
    const Case cases[] = {
        {"left, 20 away", {-20, 150, 100, 100}, true, false, false, false},
        {"right, touching", {200, 50, 50, 100}, false, true, false, false},
        {"above, overlapping sideways", {150, -10, 100, 100}, false, false, true, false},
        {"below", {199, 220, 10, 10}, false, false, false, true},
        {"far left", {-50, 100, 100, 100}, false, false, false, false},
        {"diagonal, not overlapping", {201, 201, 50, 50}, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Template> other = makeTemplate({{"other", c.other}});
        const QList<Frame *> list{other->frames()[0]};
        EXPECT_EQ(FrameOrderer::frameAtLeft(frame, list, kT2), c.left);
        EXPECT_EQ(FrameOrderer::frameAtRight(frame, list, kT2), c.right);
        EXPECT_EQ(FrameOrderer::frameAtTop(frame, list, kT2), c.top);
        EXPECT_EQ(FrameOrderer::frameAtBottom(frame, list, kT2), c.bottom);
    }
    // A frame in the list is its own neighbour only when it is at most the distance in size.
    EXPECT_FALSE(FrameOrderer::frameAtLeft(frame, frames, kT2));
    // The thin frame's own right edge at 15 is 15 from its left edge at 0, inside 20.48; for the
    // larger frame that distance is 100.
    EXPECT_TRUE(FrameOrderer::frameAtLeft(thin, frames, kT2));
    EXPECT_TRUE(FrameOrderer::frameAtTop(thin, frames, kT2));
}

TEST(FrameOrdererTest, TemplatesWithoutFramesAreLeftOut)
{
    std::unique_ptr<Template> empty = makeTemplate({});
    std::unique_ptr<Template> two =
        makeTemplate({{"b", {510, 0, 500, 400}}, {"a", {0, 0, 500, 400}}});
    FrameOrderer orderer(kT, true);
    orderer.fixOrder({empty.get(), two.get()});
    ASSERT_EQ(orderer.getOrderedTemplates().size(), 1);
    EXPECT_EQ(orderer.getOrderedTemplates().first(), two.get());
    // The frames were listed right to left, so both get a new number; the empty template adds
    // nothing to the count.
    EXPECT_EQ(orderer.layersChanged(), 2);
    EXPECT_EQ(two->contentsString(), QStringLiteral("2h")) << "rebuilt after renumbering";
}
