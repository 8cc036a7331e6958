/*
 * Pins down how template codes and frame letters are matched to the images of a spread, and how
 * matches are scored. The letters h, v and s stand for horizontal, vertical and square. Most tests
 * run a table of cases through one function and compare the distance and the moves, with the moves
 * written as text by a shared helper. A distance is the sum of how far each image moves from its
 * index to its new index. The later tests match frames by geometry instead of letters, then check
 * the exported map and the scores.
 */
#include <librarydb/TemplatePickingUtilities.h>

#include <gtest/gtest.h>

#include <QRectF>

namespace TPU = TemplatePickingUtilities;

namespace {

// Moves written compactly as "index>newIndex" pairs, e.g. "0>1 1>0".
QString movesText(const RearrangementResult &result)
{
    // Keeps the order of the moves, so comparing the text also checks the order in which they are
    // reported. No moves give an empty string.
    QStringList parts;
    for (const ImageMove &move : result.rearrages)
        parts.append(QStringLiteral("%1>%2").arg(move.index).arg(move.newIndex));
    return parts.join(QLatin1Char(' '));
}

// Builds one frame in the map form taken by the geometry function; the QRectF lists further down
// carry the same four values directly.
QVariantMap frameDictionary(double x, double y, double width, double height)
{
    return {{QStringLiteral("frame_x"), x},
            {QStringLiteral("frame_y"), y},
            {QStringLiteral("frame_width"), width},
            {QStringLiteral("frame_height"), height}};
}

} // namespace

TEST(TemplatePickingUtilitiesTest, CandidateCodesTurnFramesIntoSquares)
{
    struct Case
    {
        const char *code;
        QStringList expected;
    };
    // Horizontal counts run down from the full number, and for each of them the vertical counts do
    // the same; whatever is taken away becomes squares. For "2h1v", two horizontal frames give
    // 2h1v and 2h1s, one gives 1h1v1s and 1h2s, and none gives 1v2s and 3s. Squares already in the
    // code are added in, so "1h1s" ends with "2s".
    const Case cases[] = {
        {"2h1v", {"2h1v", "2h1s", "1h1v1s", "1h2s", "1v2s", "3s"}},
        {"1h", {"1h", "1s"}},
        {"1v1h", {"1v1h", "1h1s", "1v1s", "2s"}},
        {"2s", {"2s"}},
        {"1v", {"1v", "1s"}},
        // The spread's own code stands first as written; the others are counted names.
        {"1v2h", {"1v2h", "2h1s", "1h1v1s", "1h2s", "1v2s", "3s"}},
        {"1h1s", {"1h1s", "2s"}},
        {"", {}},
        {"abc", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(TPU::generatePossibleTemplatesWithName(QString::fromLatin1(c.code)), c.expected);
    }
}

TEST(TemplatePickingUtilitiesTest, CandidateCountIsProductOfOrientationCounts)
{
    // (h + 1) x (v + 1) candidates for every mix up to the largest spread.
    for (int h = 0; h <= 12; ++h) {
        for (int v = 0; v <= 12; ++v) {
            // An empty code yields no candidates, while the formula would ask for one.
            if (h + v == 0)
                continue;
            QString code;
            // A zero count is left out of the code instead of being written as "0h".
            if (h)
                code += QString::number(h) + QLatin1Char('h');
            if (v)
                code += QString::number(v) + QLatin1Char('v');
            QStringList candidates = TPU::generatePossibleTemplatesWithName(code);
            ASSERT_EQ(candidates.size(), (h + 1) * (v + 1)) << code.toStdString();
            // removeDuplicates changes the list and returns how many entries it dropped, so the
            // size has to be checked first.
            EXPECT_EQ(candidates.removeDuplicates(), 0) << code.toStdString();
        }
    }
}

TEST(TemplatePickingUtilitiesTest, FastRearrangementFollowsTheExamples)
{
    struct Case
    {
        const char *templateLetters;
        const char *spreadLetters;
        qint32 distance;
        const char *moves;
    };
    // For "vhh" and "hhv" the moves 0>1, 1>2 and 2>0 add up to 1 + 1 + 2 = 4. When an image finds
    // no frame, the distance is kNoPlacement and the list of moves is empty, even if other images
    // would have fitted.
    const Case cases[] = {
        // Both starts give distance 2; the first start stands.
        {"hv", "vh", 2, "0>1 1>0"},
        // One horizontal image must go into the square.
        {"hs", "hh", 0, "0>0 1>1"},
        // No frame for the second vertical image.
        {"hs", "vv", RearrangementResult::kNoPlacement, ""},
        {"hvh", "hvh", 0, "0>0 1>1 2>2"},
        // A square ahead of a matching frame takes the image while the budget allows it.
        {"shh", "hhh", 0, "0>0 1>1 2>2"},
        {"vhh", "hhv", 4, "0>1 1>2 2>0"},
        // Squares take vertical images when the template lacks vertical frames.
        {"hss", "vhv", 2, "0>1 1>0 2>2"},
        // Each orientation has one image more than frames: both squares are taken.
        {"ss", "hv", 0, "0>0 1>1"},
        // Two horizontal images for one horizontal frame and a vertical one.
        {"sv", "hh", RearrangementResult::kNoPlacement, ""},
        {"", "", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 <- %2")
                         .arg(QLatin1String(c.templateLetters), QLatin1String(c.spreadLetters))
                         .toStdString());
        const std::optional<RearrangementResult> result =
            TPU::fastRearrangedSpreadDistanceWithTemplate(QString::fromLatin1(c.templateLetters),
                                                          QString::fromLatin1(c.spreadLetters));
        // An empty optional means the input was refused. A spread that cannot be placed still
        // returns a result, with kNoPlacement as its distance.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->distance, c.distance);
        EXPECT_EQ(movesText(*result), QString::fromLatin1(c.moves));
        for (const ImageMove &move : result->rearrages) {
            ASSERT_TRUE(move.content.has_value());
            // The content is the letter of the image, looked up by its old index, not the letter
            // of the frame that takes it.
            EXPECT_EQ(*move.content, QString(QLatin1Char(c.spreadLetters[move.index])));
        }
    }
}

TEST(TemplatePickingUtilitiesTest, RearrangementsRefuseUnmatchedLengths)
{
    EXPECT_FALSE(
        TPU::fastRearrangedSpreadDistanceWithTemplate(QStringLiteral("hv"), QStringLiteral("hvh")));
    EXPECT_FALSE(
        TPU::rearrangedSpreadDistanceWithTemplate(QStringLiteral("hvh"), QStringLiteral("hv")));
    // Beyond the 8-bit count the placement cannot count the letters.
    const QString longLetters(256, QLatin1Char('h'));
    // Both texts have the same length here, so the refusal comes from the limit and not from a
    // mismatch.
    EXPECT_FALSE(TPU::fastRearrangedSpreadDistanceWithTemplate(longLetters, longLetters));
    // 255 is the largest count that fits in eight bits, so this input must still be placed, with
    // each image staying where it is.
    const QString longest(255, QLatin1Char('h'));
    const auto result = TPU::fastRearrangedSpreadDistanceWithTemplate(longest, longest);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->distance, 0);
    EXPECT_EQ(result->rearrages.size(), 255);
}

TEST(TemplatePickingUtilitiesTest, FastRearrangementMovesAreAConsistentPlacement)
{
    // Every reported placement gives each image its own frame, of its letter or a square, and
    // its distance is the sum of the moves.
    const QStringList templates{"hvs", "svh", "hhv", "vsv", "shv", "hss"};
    const QStringList spreads{"hvh", "vhv", "hhv", "vvh", "hhh", "vhh"};
    for (const QString &frames : templates) {
        for (const QString &spread : spreads) {
            const auto result = TPU::fastRearrangedSpreadDistanceWithTemplate(frames, spread);
            ASSERT_TRUE(result);
            // Some combinations cannot be placed, such as "vvh" into "hhv", where the second
            // vertical image finds neither a vertical frame nor a square.
            if (!result->hasPlacement()) {
                EXPECT_TRUE(result->rearrages.isEmpty());
                continue;
            }
            qint64 distance = 0;
            QList<qint64> used;
            for (const ImageMove &move : result->rearrages) {
                distance += std::abs(move.index - move.newIndex);
                // No frame may be used twice. Together with the size check below and the equal
                // lengths, this means each of the three frames is filled exactly once.
                EXPECT_FALSE(used.contains(move.newIndex));
                used.append(move.newIndex);
                const QChar frame = frames.at(move.newIndex);
                const QChar image = spread.at(move.index);
                EXPECT_TRUE(frame == image || frame == QLatin1Char('s'))
                    << frames.toStdString() << " " << spread.toStdString();
            }
            EXPECT_EQ(distance, result->distance);
            EXPECT_EQ(result->rearrages.size(), spread.size());
        }
    }
}

TEST(TemplatePickingUtilitiesTest, PackedMovesOfThePlainFunction)
{
    std::vector<quint32> moves;
    // The spread letters come first here and the template letters second, the reverse of the
    // functions that take QString.
    const qint32 distance = TPU::rearrangedSpreadDistance("vh", "hv", 2, &moves);
    EXPECT_EQ(distance, 2);
    // Placement order of start 0: image 0 first.
    ASSERT_EQ(moves.size(), 2u);
    // Each move is packed into one number, with the image index above the low eight bits and the
    // frame index in them. Image 0 going to frame 1 is 1, and image 1 going to frame 0 is 256.
    EXPECT_EQ(moves[0], (0u << 8) | 1u);
    EXPECT_EQ(moves[1], (1u << 8) | 0u);

    EXPECT_EQ(TPU::rearrangedSpreadDistance("vv", "hs", 2, &moves),
              RearrangementResult::kNoPlacement);
    // The vector still held two moves from the call above, so a failed placement must clear it.
    EXPECT_TRUE(moves.empty());
    // A null pointer is allowed when only the distance is wanted.
    EXPECT_EQ(TPU::rearrangedSpreadDistance("hh", "hs", 2, nullptr), 0);
}

TEST(TemplatePickingUtilitiesTest, CharacterRearrangementUsesSquaresWhileBudgetIsNotZero)
{
    struct Case
    {
        const char *templateLetters;
        const char *spreadLetters;
        qint32 distance;
        const char *moves;
    };
    // In "hhs" with "vhh", the vertical image has no frame of its own and takes the square at 2,
    // while the horizontal images fill 0 and 1: 2 + 1 + 1 = 4.
    const Case cases[] = {
        {"hv", "vh", 2, "0>1 1>0"},
        {"hs", "hh", 0, "0>0 1>1"},
        {"hs", "vv", RearrangementResult::kNoPlacement, ""},
        {"hhs", "vhh", 4, "0>2 1>0 2>1"},
        {"ss", "hv", 0, "0>0 1>1"},
        // A square image is placed only in a square frame.
        {"hs", "sh", 2, "0>1 1>0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 <- %2")
                         .arg(QLatin1String(c.templateLetters), QLatin1String(c.spreadLetters))
                         .toStdString());
        const auto result = TPU::rearrangedSpreadDistanceWithTemplate(
            QString::fromLatin1(c.templateLetters), QString::fromLatin1(c.spreadLetters));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->distance, c.distance);
        EXPECT_EQ(movesText(*result), QString::fromLatin1(c.moves));
    }
}

TEST(TemplatePickingUtilitiesTest, FrameGeometryRearrangementMatchesWithinATenth)
{
    // Moves run from a position in this list to a position in the next one.
    const QVariantList before{frameDictionary(0, 0, 100, 50), frameDictionary(100, 0, 100, 50),
                              frameDictionary(300, 0, 20, 20)};
    // The renumbered layout swaps the first two and moves the third away; values off by less
    // than a tenth still match.
    const QVariantList after{frameDictionary(100.05, 0, 100, 49.95),
                             frameDictionary(0, 0.09, 100, 50), frameDictionary(310, 0, 20, 20)};
    const RearrangementResult result = TPU::rearrangedDictionaryWithLayoutFrames(before, after);
    // The third frame is 10 away from its nearest candidate and simply gets no move. It does not
    // spoil the other two, whose moves add up to 1 + 1 = 2.
    EXPECT_EQ(movesText(result), QStringLiteral("0>1 1>0"));
    EXPECT_EQ(result.distance, 2);
    for (const ImageMove &move : result.rearrages)
        EXPECT_FALSE(move.content.has_value());
    // Geometry moves carry no letter, and the exported map then leaves the key out instead of
    // storing an empty value.
    EXPECT_FALSE(result.toVariantMap()
                     .value(QStringLiteral("rearrages"))
                     .toList()
                     .first()
                     .toMap()
                     .contains(QStringLiteral("content")));

    // A difference of a tenth or more is no match.
    const RearrangementResult far = TPU::rearrangedDictionaryWithLayoutFrames(
        QList<QRectF>{QRectF(0, 0, 10, 10)}, QList<QRectF>{QRectF(0.1, 0, 10, 10)});
    EXPECT_TRUE(far.rearrages.isEmpty());
    // With no match at all the distance is 0, not kNoPlacement, so a caller has to look at the
    // moves to tell this from a perfect match.
    EXPECT_EQ(far.distance, 0);
}

TEST(TemplatePickingUtilitiesTest, EqualGeometryMapsToTheFirstOfTwins)
{
    const QList<QRectF> before{QRectF(0, 0, 10, 10), QRectF(0, 0, 10, 10)};
    const QList<QRectF> after{QRectF(5, 5, 1, 1), QRectF(0, 0, 10, 10), QRectF(0, 0, 10, 10)};
    const RearrangementResult result = TPU::rearrangedDictionaryWithLayoutFrames(before, after);
    // Unlike the letter placement, two frames may share one target, and the lists may differ in
    // length. The distance is 1 + 0 = 1.
    EXPECT_EQ(movesText(result), QStringLiteral("0>1 1>1"));
    EXPECT_EQ(result.distance, 1);
}

TEST(TemplatePickingUtilitiesTest, ResultDictionaryKeys)
{
    const auto result =
        TPU::fastRearrangedSpreadDistanceWithTemplate(QStringLiteral("hv"), QStringLiteral("vh"));
    ASSERT_TRUE(result);
    const QVariantMap map = result->toVariantMap();
    EXPECT_EQ(map.value(QStringLiteral("distance")).toInt(), 2);
    const QVariantList moves = map.value(QStringLiteral("rearrages")).toList();
    // The size must hold before first() is used below, since first() needs a list that is not
    // empty.
    ASSERT_EQ(moves.size(), 2);
    const QVariantMap first = moves.first().toMap();
    EXPECT_EQ(first.value(QStringLiteral("index")).toInt(), 0);
    EXPECT_EQ(first.value(QStringLiteral("newIndex")).toInt(), 1);
    EXPECT_EQ(first.value(QStringLiteral("content")).toString(), QStringLiteral("v"));
}

TEST(TemplatePickingUtilitiesTest, Scores)
{
    EXPECT_EQ(
        TPU::calculateMatchingFramesWithName(QStringLiteral("2h1v"), QStringLiteral("1h3v2s")), 4);
    EXPECT_EQ(TPU::calculateMatchingFramesWithName(QStringLiteral("2h"), QStringLiteral("1h3v2s")),
              1);
    EXPECT_EQ(TPU::calculateMatchingFramesWithName(QStringLiteral("1s"), QStringLiteral("1h")), 0);

    EXPECT_EQ(TPU::calculateMatchingPriorityWithSpreadContent(QStringLiteral("h*v h*"),
                                                              QStringLiteral("v*h*s ")),
              1);
    // Position does not matter: "h*" comes first in one text and second in the other and still
    // counts.
    EXPECT_EQ(TPU::calculateMatchingPriorityWithSpreadContent(QStringLiteral("h*"),
                                                              QStringLiteral("v*h*")),
              1);

    struct Case
    {
        const char *name;
        qint64 matchingFrames, framesCount, matchingPriority;
        double top, bottom;
        qint64 match, priority, margins, combined;
    };
    // The combined values fit half the match score plus a quarter each of the priority and margin
    // scores, with the fraction dropped: for "a third", 16.5 + 8.25 + 20 = 44.75 gives 44. Equal
    // margins other than zero score 80 instead of 100, and the score falls as top and bottom move
    // apart, to 40 at 0.05 and 0 at 0.5. The 7 of 10 row guards against a product just under 70
    // being cut to 69. A frame count of zero gives zero scores instead of a division.
    const Case cases[] = {
        {"all match, no margins", 3, 3, 3, 0, 0, 100, 100, 100, 100},
        {"7 of 10 in single precision", 7, 10, 0, 0, 0, 70, 0, 100, 60},
        {"a third", 1, 3, 1, 0.5, 0.5, 33, 33, 80, 44},
        {"margins apart", 2, 4, 0, 0.05, 0.1, 50, 0, 40, 35},
        {"margins far apart", 2, 4, 0, 0, 0.5, 50, 0, 0, 25},
        {"no frames", 0, 0, 0, 0, 0, 0, 0, 100, 25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap scores = TPU::calculateMatchScoresWithTemplateInfo(
            {{QStringLiteral("matchingFrames"), c.matchingFrames},
             {QStringLiteral("framesCount"), c.framesCount},
             {QStringLiteral("matchingPriority"), c.matchingPriority},
             {QStringLiteral("marginDeltaTop"), c.top},
             {QStringLiteral("marginDeltaBottom"), c.bottom}});
        EXPECT_EQ(scores.value(QStringLiteral("matchScore")).toLongLong(), c.match);
        EXPECT_EQ(scores.value(QStringLiteral("priorityScore")).toLongLong(), c.priority);
        EXPECT_EQ(scores.value(QStringLiteral("marginsScore")).toLongLong(), c.margins);
        // The input has no entry for this score, yet the result is expected to be 0 in each case.
        EXPECT_EQ(scores.value(QStringLiteral("favorScore")).toLongLong(), 0);
        EXPECT_EQ(scores.value(QStringLiteral("combinedScore")).toLongLong(), c.combined);
    }
}
