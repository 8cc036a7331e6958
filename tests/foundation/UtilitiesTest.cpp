/*
 * Checks the free functions of Utilities by fixed tables of inputs and exact expected results,
 * plus a few random and failure cases. Most tests walk a local array of cases and name the current
 * one with a scoped trace, so a failure shows which row broke. The frames code tests follow a
 * spread from spaced letters such as "v h h" to the code "1v2h", back to a contents string, and on
 * to a packed number and position masks. The rounding and unit tests pin results down to the last
 * bit, because several functions deliberately pass through single precision. The file date tests
 * work in temporary folders and also look at the captured log and at the shared crash report list,
 * which has to be cleared before its entries are counted.
 */
#include <foundation/Utilities.h>

#include <platform/Assert.h>
#include <platform/CrashReportClient.h>

#include "TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Utilities;

namespace {

// Narrows to the nearest float, which absorbs a double's excess digits: 1.0000000242 becomes
// exactly 1.0f.
float single(double value)
{
    return static_cast<float>(value);
}

} // namespace

// Identifiers and random strings

TEST(UtilitiesIdentifiersTest, UUIDIsUpperCaseVersion4InGroupsOf8_4_4_4_12)
{
    // The third group must start with 4 and the fourth with 8, 9, A or B, so a merely random
    // hexadecimal text of the right shape would mostly fail.
    static const QRegularExpression shape(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString uuid = generateStringUUID();
        // Needed beside the pattern, because $ also matches before a final line break; the size
        // rules out such an extra character.
        EXPECT_EQ(uuid.size(), 36);
        EXPECT_TRUE(shape.match(uuid).hasMatch()) << uuid.toStdString();
        seen.insert(uuid);
    }
    // A set drops duplicates, so 50 entries mean that all 50 identifiers differ.
    EXPECT_EQ(seen.size(), 50);
}

TEST(UtilitiesIdentifiersTest, RandomStringHasTheLengthAndOnlyLettersAndDigits)
{
    // The star lets the empty text through, which the length 0 below needs; the length itself is
    // checked separately.
    static const QRegularExpression alphabet(QStringLiteral("^[a-zA-Z0-9]*$"));
    for (const qint32 length : {0, 1, 18, 35, 200}) {
        const QString text = randomStringWithLength(length);
        EXPECT_EQ(text.size(), length);
        EXPECT_TRUE(alphabet.match(text).hasMatch()) << text.toStdString();
    }
    // A negative length counts as zero and gives an empty text instead of an error.
    EXPECT_TRUE(randomStringWithLength(-5).isEmpty());
    EXPECT_NE(randomStringWithLength(32), randomStringWithLength(32));
}

// The minimum is exclusive and the maximum inclusive: 10 and 20 allow the lengths 11 to 20, ten in
// all.
TEST(UtilitiesIdentifiersTest, RandomStringWithMinAndMaxStaysAboveMinAndReachesMax)
{
    QSet<qsizetype> lengths;
    for (int i = 0; i < 2000; ++i) {
        const qsizetype length = randomStringWithMinLength(10, 20).size();
        EXPECT_GE(length, 11);
        EXPECT_LE(length, 20);
        lengths.insert(length);
    }
    // 2000 draws over ten lengths: every length appears.
    EXPECT_EQ(lengths.size(), 10);
    // With 17 and 18 only one length is left, so a single draw is enough to check both borders.
    EXPECT_EQ(randomStringWithMinLength(17, 18).size(), 18);
}

TEST(UtilitiesIdentifiersTest, RandomStringWithMaxNotAboveMinIsAnAssertion)
{
    // The second pair is the border case: with an exclusive minimum, 5 and 5 leave no length to
    // choose from, so equal limits must be refused just like swapped ones.
    for (const auto &[minimum, maximum] : {std::pair{20, 10}, std::pair{5, 5}}) {
        try {
            randomStringWithMinLength(minimum, maximum);
            // Reached only if the call above returns normally. The failure is not fatal, so the
            // second pair is still tried after the first one fails.
            ADD_FAILURE() << "no assertion for " << minimum << ", " << maximum;
        } catch (const AssertionFailureException &exception) {
            // The message is compared letter by letter as it is spelled here, but other text may
            // surround it.
            EXPECT_TRUE(exception.reason().contains(
                QStringLiteral("Max lenght must be greater than Min lenght")));
        }
    }
}

// Digests

TEST(UtilitiesDigestTest, KnownDigestsOfTextsAndData)
{
    // One text with its expected MD5 and SHA-1 digests, both as lower-case hexadecimal.
    struct Case
    {
        QString text;
        const char *md5;
        const char *sha1;
    };
    // A null text has the digest of zero bytes. The accented letter is one character but the two
    // bytes C3 A9 in UTF-8, so this row fails if the text is hashed in Latin-1 or UTF-16.
    const Case cases[] = {
        {QString(), "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {QStringLiteral(""), "d41d8cd98f00b204e9800998ecf8427e",
         "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {QStringLiteral("abc"), "900150983cd24fb0d6963f7d28e17f72",
         "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {QString::fromUtf8("\xc3\xa9"), "66ddcd97cfdeabb2f6fb8a999b4bc76f",
         "bf15be717ac1b080b4f1c456692825891ff5073d"},
        {QStringLiteral("Folvara 1v2h"), "55cb6ddf8e4a2cb07c0c2444b6d8df7c",
         "077885ade08d84420bad5ee39850cec8cf4c0c1e"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(stringMD5HashWithString(c.text), QLatin1String(c.md5));
        // Hashing the UTF-8 bytes directly must give the same digest as hashing the text, which
        // ties the two MD5 functions together for texts without a NUL.
        EXPECT_EQ(stringMD5HashWithData(c.text.toUtf8()), QLatin1String(c.md5));
        EXPECT_EQ(stringSHA1HashWithString(c.text), QLatin1String(c.sha1));
    }
    EXPECT_EQ(stringMD5HashWithData(QByteArray()),
              QLatin1String("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(UtilitiesDigestTest, TextMD5StopsAtTheFirstNulWhileDataAndSHA1TakeEverything)
{
    // The text is joined from parts because a QString carries its own length: it holds four
    // characters, a, b, NUL and c.
    const QString withNul = QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("c");
    // Only "ab" enters this digest, while the two below take all four bytes. The text and data
    // variants of MD5 are therefore not interchangeable for texts with a NUL inside.
    EXPECT_EQ(stringMD5HashWithString(withNul), QLatin1String("187ef4436122d1cc2f40dc2b92f0eba0"));
    EXPECT_EQ(stringMD5HashWithData(withNul.toUtf8()),
              QLatin1String("cf1aa1426d75f0e4c1a49da3b28808ef"));
    EXPECT_EQ(stringSHA1HashWithString(withNul),
              QLatin1String("dbdd4f85d8a56500aa5c9c8a0d456f96280c92e5"));
}

// Frames codes

namespace {

// The replacement procedure written out step by step, to hold the one-pass version to it.
QString referenceFramesCode(const QString &letterCode)
{
    // The added space gives the first letter the same " v" form as the later ones, so one pattern
    // finds them all. It also explains why texts that do not start with a known letter keep a
    // leading space.
    QString result = QLatin1Char(' ') + letterCode;
    // No run can hold more letters than there are pieces between spaces, so this is a sufficient
    // upper limit for the run length.
    const qsizetype pieces = letterCode.split(u' ').size();
    // Longest runs must go first. For " v h h" the limit is 3: k = 2 turns " h h" into "2h", then
    // k = 1 turns " v" into "1v", giving "1v2h". Counting upwards would replace each h alone and
    // give "1v1h1h".
    for (qsizetype k = pieces; k >= 1; --k) {
        for (const QChar letter : {QChar(u'v'), QChar(u's'), QChar(u'h')}) {
            const QString run = (QLatin1Char(' ') + letter).repeated(k);
            result.replace(run, QString::number(k) + letter);
        }
    }
    return result;
}

} // namespace

// Holds both the tested function and the reference procedure to the same hand-written results, so
// the random comparison in the next test rests on a reference that was itself checked.
TEST(UtilitiesFramesCodeTest, LetterCodeBecomesRunLengthCode)
{
    const QString twelve = QStringLiteral("h h h h h h h h h h h h");
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("v h h"), QStringLiteral("1v2h")},
        {QStringLiteral("v v h v"), QStringLiteral("2v1h1v")},
        {twelve, QStringLiteral("12h")},
        {QStringLiteral("s"), QStringLiteral("1s")},
        {QStringLiteral("h s s v"), QStringLiteral("1h2s1v")},
        // Malformed letter codes keep what the replacement leaves.
        {QString(), QStringLiteral(" ")},
        {QStringLiteral("v  h"), QStringLiteral("1v 1h")},
        {QStringLiteral("vh"), QStringLiteral("1vh")},
        {QStringLiteral("V h"), QStringLiteral(" V1h")},
        {QStringLiteral("x"), QStringLiteral(" x")},
    };
    for (const auto &[letters, code] : cases) {
        SCOPED_TRACE(letters.toStdString());
        EXPECT_EQ(layoutNameFromNotFormattedCode(letters), code);
        EXPECT_EQ(referenceFramesCode(letters), code);
    }
}

TEST(UtilitiesFramesCodeTest, OnePassCodeMatchesTheReplacementProcedureOnRandomText)
{
    // The space is listed twice to make it twice as likely as any letter, which produces more runs
    // and double spaces. The x stands for letters the code does not know.
    const QString alphabet = QStringLiteral("  vhsx");
    // The fixed seed repeats the same 3000 texts on each run, so a mismatch can be reproduced.
    QRandomGenerator random(20240611);
    for (int i = 0; i < 3000; ++i) {
        QString text;
        // The upper limit is exclusive: lengths run from 0 to 29, and the empty text is among the
        // possible ones.
        const int length = random.bounded(0, 30);
        for (int j = 0; j < length; ++j)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        // An assertion rather than an expectation, so the test stops at the first differing text
        // and prints it in quotes, where leading and trailing spaces stay visible.
        ASSERT_EQ(layoutNameFromNotFormattedCode(text), referenceFramesCode(text))
            << '"' << text.toStdString() << '"';
    }
}

TEST(UtilitiesFramesCodeTest, CountsOfFramesCodesAndCountedNames)
{
    using Counts = QMap<QString, qint64>;
    // A code with its total per letter and its number of frames. The two are checked apart because
    // they can differ: "1v2" has one v but counts 1 + 2 = 3 frames.
    struct Case
    {
        QString code;
        Counts components;
        qint64 frames;
    };
    // Repeated letters are summed, so "1v1h1v" has v at 2. After an unknown letter the first
    // number stays in force for the next known letter and the later number is dropped: "2x3h"
    // gives h 2, neither 3 nor 5.
    const Case cases[] = {
        {QStringLiteral("1v2h"), {{"v", 1}, {"h", 2}}, 3},
        {QStringLiteral("2h3v1s"), {{"h", 2}, {"v", 3}, {"s", 1}}, 6},
        {QStringLiteral("1v1h1v"), {{"v", 2}, {"h", 1}}, 3},
        {QStringLiteral("12h"), {{"h", 12}}, 12},
        {QString(), {}, 0},
        {QStringLiteral(""), {}, 0},
        {QStringLiteral(" "), {}, 0},
        // A letter without a number is there with 0; negative counts add up as written.
        {QStringLiteral("0h"), {{"h", 0}}, 0},
        {QStringLiteral("h"), {{"h", 0}}, 0},
        {QStringLiteral("-2h3h"), {{"h", 1}}, 1},
        // A trailing number belongs to no letter but still counts as frames.
        {QStringLiteral("1v2"), {{"v", 1}}, 3},
        // Upper-case letters are not letters of a code.
        {QStringLiteral("1V2h"), {{"h", 1}}, 1},
        {QStringLiteral("2x3h"), {{"h", 2}}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(layoutNameComponentsFromFormattedCode(c.code), c.components);
        EXPECT_EQ(framesCountFromTemplateName(c.code), c.frames);
    }
}

// Covers two ways to leave the 64-bit range: two counts that each fit but whose sum does not, and
// a single number already too large to be read. Both must end at the largest qint64 and not wrap
// to a negative count.
TEST(UtilitiesFramesCodeTest, HugeCountsSaturateInsteadOfOverflowing)
{
    const QString code = QStringLiteral("9223372036854775807h9223372036854775807h");
    EXPECT_EQ(framesCountFromTemplateName(code), std::numeric_limits<qint64>::max());
    EXPECT_EQ(layoutNameComponentsFromFormattedCode(code).value(QStringLiteral("h")),
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(framesCountFromTemplateName(QStringLiteral("99999999999999999999999v")),
              std::numeric_limits<qint64>::max());
}

TEST(UtilitiesFramesCodeTest, LongContentsStringFromFramesCode)
{
    // Each letter is written as often as its count says, in the order of the code and with a space
    // after each one, so the result ends in a space. Zero and negative counts and unknown letters
    // write nothing: "-1h2v" gives just "v v ".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("1v2h"), QStringLiteral("v h h ")},
        {QStringLiteral("12h"), QStringLiteral("h ").repeated(12)},
        {QStringLiteral("1s1v"), QStringLiteral("s v ")},
        {QStringLiteral("2h3v1s"), QStringLiteral("h h v v v s ")},
        {QString(), QString()},
        {QStringLiteral("0h"), QString()},
        {QStringLiteral("-1h2v"), QStringLiteral("v v ")},
        {QStringLiteral("3x"), QString()},
    };
    for (const auto &[code, contents] : cases) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(longStringNameFromContent(code), contents);
    }
}

// The output is capped at 65536 letters over the whole string, not per letter. Each takes two
// characters with its space, hence 131072; the two v come first and h fills the remaining 65534
// places.
TEST(UtilitiesFramesCodeTest, DamagedCountDoesNotExhaustMemory)
{
    const QString contents = longStringNameFromContent(QStringLiteral("2v99999999999h"));
    EXPECT_EQ(contents.size(), 2 * 65536);
    EXPECT_TRUE(contents.startsWith(QStringLiteral("v v h ")));
}

TEST(UtilitiesFramesCodeTest, CountedNameAndContentsCode)
{
    // A contents string with its counted name and its packed number. The number holds three
    // counts: squares from bit 0, verticals from bit 5 and horizontals from bit 10.
    struct Case
    {
        QString text;
        QString name;
        quint64 code;
    };
    // "v h h " has two h and one v: 2 * 1024 + 1 * 32 = 2080. The name lists h, v and s in that
    // fixed order whatever the order in the text, and leaves out absent letters. Spaces, asterisks
    // and unknown letters are skipped, and upper-case letters do not count.
    const Case cases[] = {
        {QStringLiteral("v h h "), QStringLiteral("2h1v"), (2u << 10) | (1u << 5)},
        {QStringLiteral("v h*h "), QStringLiteral("2h1v"), 2080},
        {QStringLiteral("s s s "), QStringLiteral("3s"), 3},
        {QStringLiteral("h v s"), QStringLiteral("1h1v1s"), 1057},
        {QStringLiteral("sv"), QStringLiteral("1v1s"), (1u << 5) | 1u},
        {QStringLiteral("s ").repeated(24), QStringLiteral("24s"), 24},
        {QStringLiteral("xyz* "), QString(), 0},
        {QString(), QString(), 0},
        {QStringLiteral("H V S"), QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(nameFromLongContentsString(c.text), c.name);
        EXPECT_EQ(templateCodeByString(c.text), c.code);
    }
}

TEST(UtilitiesFramesCodeTest, ContentsCodeFieldsNeverSpillIntoEachOther)
{
    // 40 squares must not read as one vertical and eight squares.
    const quint64 code = templateCodeByString(QStringLiteral("s").repeated(40));
    // Each field has five bits, so a count stops at 31. Unlimited, 40 would be 32 + 8, and the 32
    // would land in the field of the verticals.
    EXPECT_EQ(code, 31u);
    // The highest field is limited as well: 33 horizontals count as 31, and the single vertical
    // beside them keeps its own value.
    EXPECT_EQ(templateCodeByString(QStringLiteral("h").repeated(33) + QStringLiteral("v")),
              (31u << 10) | (1u << 5));
}

// The last letter is bit 0 and positions grow towards the front; spaces and asterisks take no
// position. In "v h*h " the two h are bits 0 and 1, giving 3, and v is bit 2, giving 4.
TEST(UtilitiesFramesCodeTest, PositionMasksCountFromTheEnd)
{
    struct Case
    {
        QString contents;
        // The values stand in the order horizontal, vertical, square, total, where the total joins
        // the other three.
        PositionMasks masks;
    };
    const Case cases[] = {
        {QStringLiteral("v h*h "), {3, 4, 0, 7}}, {QStringLiteral("h v*h "), {5, 2, 0, 7}},
        {QStringLiteral("s h "), {1, 0, 2, 3}},   {QStringLiteral("s*s*"), {0, 0, 3, 3}},
        {QStringLiteral("v h h"), {3, 4, 0, 7}},  {QString(), {0, 0, 0, 0}},
        {QStringLiteral("  * "), {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contents.toStdString());
        EXPECT_EQ(bitMaskFromContentExpanded(c.contents), c.masks);
    }
}

TEST(UtilitiesFramesCodeTest, MasksAsMappingAndBeyondPosition62)
{
    // The keys of the mapping are spelled out here, so renaming one of them fails this test.
    const QVariantMap map = bitMaskFromContentExpanded(QStringLiteral("v h*h ")).toVariantMap();
    EXPECT_EQ(map.size(), 4);
    EXPECT_EQ(map.value(QStringLiteral("horizontal_mask")).toULongLong(), 3u);
    EXPECT_EQ(map.value(QStringLiteral("vertical_mask")).toULongLong(), 4u);
    EXPECT_EQ(map.value(QStringLiteral("square_mask")).toULongLong(), 0u);
    EXPECT_EQ(map.value(QStringLiteral("total_mask")).toULongLong(), 7u);

    // 70 frames: positions 0 to 62 are kept, so the mask stays a positive signed 64-bit value.
    const PositionMasks masks =
        bitMaskFromContentExpanded(QStringLiteral("v ") + QStringLiteral("h ").repeated(69));
    // The 69 h lie at positions 0 to 68, of which 0 to 62 are kept: 63 set bits, which is the
    // largest qint64.
    EXPECT_EQ(masks.horizontal, quint64(std::numeric_limits<qint64>::max()));
    // The only v is the first of 70 letters and so at position 69, beyond the kept range; it is
    // dropped and not moved to a lower bit.
    EXPECT_EQ(masks.vertical, 0u);
}

// Chains the conversions, each fed with the result of the one before, to show what survives: the
// counts do all the way, while the order of the letters is lost once the counted name is built.
TEST(UtilitiesFramesCodeTest, OneSpreadThroughEveryForm)
{
    const QString code = layoutNameFromNotFormattedCode(QStringLiteral("v h h"));
    EXPECT_EQ(code, QStringLiteral("1v2h"));
    const QString contents = longStringNameFromContent(code);
    EXPECT_EQ(contents, QStringLiteral("v h h "));
    const QString name = nameFromLongContentsString(contents);
    EXPECT_EQ(name, QStringLiteral("2h1v"));
    const QMap<QString, qint64> counts{{"v", 1}, {"h", 2}};
    EXPECT_EQ(layoutNameComponentsFromFormattedCode(code), counts);
    EXPECT_EQ(layoutNameComponentsFromFormattedCode(name), counts);
    EXPECT_EQ(framesCountFromTemplateName(code), 3);
    EXPECT_EQ(framesCountFromTemplateName(name), 3);
    // The search turns a counted name into its long contents string before coding it.
    EXPECT_EQ(longStringNameFromContent(name), QStringLiteral("h h v "));
    // The strings differ, "h h v " against "v h h ", yet their numbers agree because only counts
    // are packed. A search by number therefore finds a spread whatever the order of its frames.
    EXPECT_EQ(templateCodeByString(longStringNameFromContent(name)),
              templateCodeByString(contents));
    EXPECT_EQ(templateCodeByString(contents), 2080u);
}

// Frame types

TEST(UtilitiesFrameTypeTest, RatioBordersOfTheSquareType)
{
    // Stands for a side that is no number; with such a side the expected type is horizontal.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double width;
        double height;
        LayoutFrameType type;
    };
    // The ratio of width to height is rounded to four decimals before it is compared, and 0.9 and
    // 1.1 both still count as square. A height of 0 gives horizontal and a width of 0 vertical.
    // The 0 x 0 frame has no ratio either, but must come out square, unlike a frame with a NaN
    // side.
    const Case cases[] = {
        {1000, 1100, LayoutFrameTypeSquare},     // 0.9091
        {1000, 1112, LayoutFrameTypeVertical},   // 0.8993
        {899.95, 1000, LayoutFrameTypeSquare},   // 0.89995 rounds to 0.9
        {899.94, 1000, LayoutFrameTypeVertical}, // 0.8999
        {899, 1000, LayoutFrameTypeVertical},       {1100, 1000, LayoutFrameTypeSquare}, // 1.1
        {1100.04, 1000, LayoutFrameTypeSquare},     // 1.10004 rounds to 1.1
        {1100.05, 1000, LayoutFrameTypeHorizontal}, // 1.10005 rounds to 1.1001
        {1101, 1000, LayoutFrameTypeHorizontal},    // 1.101
        {1000, 909, LayoutFrameTypeHorizontal},     // 1.1001
        {300, 200, LayoutFrameTypeHorizontal},      {200, 300, LayoutFrameTypeVertical},
        {500, 500, LayoutFrameTypeSquare},          {100, 0, LayoutFrameTypeHorizontal},
        {0, 100, LayoutFrameTypeVertical},          {0, 0, LayoutFrameTypeSquare},
        {nan, 100, LayoutFrameTypeHorizontal},      {100, nan, LayoutFrameTypeHorizontal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.width).arg(c.height).toStdString());
        // The origin is away from zero to show that position has no influence on the type.
        EXPECT_EQ(layoutFrameTypeWithFrame(QRectF(10, 20, c.width, c.height)), c.type);
    }
}

// Flips and roundings

TEST(UtilitiesRoundingTest, TruncateValueRoundsWithSinglePrecisionSteps)
{
    struct Case
    {
        double value;
        qint64 level;
        double result;
    };
    // The scaled value is narrowed to a float before rounding, and halves go away from zero. So
    // 1.005 at level 2 becomes 100.49999999999999, then 100.5, then 101, and ends as 1.01;
    // rounding in double precision alone would give 1.0.
    const Case cases[] = {
        // 267.49999999999997 becomes 267.5 in single precision.
        {2.675, 2, 2.68},     {2.665, 2, 2.67},  {1.005, 2, 1.01},   {0.15, 1, 0.2},
        {-2.675, 2, -2.68},   {-1.5, 0, -2.0},   {0.5, 0, 1.0},      {-0.5, 0, -1.0},
        {1.23456, 0, 1.0},    {1.23456, 1, 1.2}, {1.23456, 2, 1.23}, {1.23456, 3, 1.235},
        {1.23456, 4, 1.2346}, {0.0, 3, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 level %2").arg(c.value).arg(c.level).toStdString());
        // The comparison is exact, so the result must be the double nearest to the decimal; the
        // double of 2.68f would not pass.
        EXPECT_EQ(truncateValue(c.value, c.level), c.result);
    }
}

TEST(UtilitiesRoundingTest, TruncateValueKeepsValuesItCannotScale)
{
    // 10^40 is no float, and 1e35 * 10^4 overflows one: rounding to that many decimals
    // changes nothing, where the bare steps would give NaN or infinity.
    EXPECT_EQ(truncateValue(2.5, 40), 2.5);
    EXPECT_EQ(truncateValue(0.0, 40), 0.0);
    EXPECT_EQ(truncateValue(1e35, 4), 1e35);
    // The other direction: 10^-60 is too small for a float and would become 0, leaving a division
    // of zero by zero.
    EXPECT_EQ(truncateValue(2.5, -60), 2.5);
    // NaN needs its own check, since it compares unequal even to itself and could not pass an
    // equality test.
    EXPECT_TRUE(std::isnan(truncateValue(std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_TRUE(std::isinf(truncateValue(std::numeric_limits<double>::infinity(), 2)));
}

// Unlike truncateValue, the result is itself a float widened to double: 2.54 comes back as
// 2.5399999618530273. Values compared with it must have gone through the same narrowing.
TEST(UtilitiesRoundingTest, RoundUnitsValueGivesSinglePrecisionThousandths)
{
    const std::pair<double, double> cases[] = {
        {2.54, double(2.54f)},      {1.0005, double(1.001f)}, // 1000.4999999999999 is 1000.5 as a float
        {-1.2345, double(-1.235f)}, {0.0004999, 0.0},         {72.0, 72.0},
    };
    for (const auto &[value, result] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(roundUnitsValue(value), result);
    }
    // States the widened float as a literal, so the check does not depend on the same cast as the
    // table above.
    EXPECT_EQ(roundUnitsValue(2.54), 2.5399999618530273);
}

// Rounds towards minus infinity, not towards zero: -2.51 at level 1 is -25.1 in tenths, goes down
// to -26 and gives -2.6. A value already on a step, like -2.5, stays. A negative level works on
// tens, so 123.456 at level -1 gives 120.
TEST(UtilitiesRoundingTest, DecimalTruncatingRoundsDownInDecimal)
{
    struct Case
    {
        double value;
        qint64 level;
        float result;
    };
    const Case cases[] = {
        {2.54, 1, 2.5f},
        {2.59, 1, 2.5f},
        // The float of 2.54 is 2.5399999..., but its decimal form is 2.54.
        {2.54, 2, 2.54f},
        {0.1 + 0.2, 1, 0.3f},
        {9.99, 1, 9.9f},
        {1.999, 0, 1.0f},
        {-2.51, 1, -2.6f},
        {-9.99, 1, -10.0f},
        {-1.001, 0, -2.0f},
        {-2.5, 1, -2.5f},
        {123.456, -1, 120.0f},
        {0.004, 2, 0.0f},
        {-0.004, 2, -0.01f},
        {0.0, 2, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 level %2").arg(c.value).arg(c.level).toStdString());
        EXPECT_EQ(decimalTruncating(c.value, c.level), c.result);
    }
}

// In the first rectangle the height 1e9 + 0.5 stays at 1e9, because floats of that size are 64
// apart and the half is lost before rounding.
TEST(UtilitiesRoundingTest, RoundFrameComponentsWholeAndToLevel)
{
    // 2.4999999 is 2.5 as a float and rounds up; halves go away from zero.
    EXPECT_EQ(roundFrameComponents(QRectF(0.5, -0.5, 2.4999999, 1e9 + 0.5)), QRectF(1, -1, 3, 1e9));
    // A fractional level is cut to a whole one: 2.9 means two decimals, as -3.333 becoming -3.33
    // shows.
    EXPECT_EQ(roundFrameComponents(QRectF(2.675, 1.005, 10.25, -3.333), 2.9),
              QRectF(2.68, 1.01, 10.25, -3.33));
    EXPECT_EQ(roundFrameComponents(QRectF(12.34, 5.55, 100.05, 0.04), 1.0),
              QRectF(12.3, 5.6, 100.1, 0.0));
}

TEST(UtilitiesRoundingTest, FlipsAndNormalizedSize)
{
    // The flipped coordinate is the container size minus the origin minus the rectangle's own
    // size: 100 - 20 - 40 = 40 here and 100 - 10 - 30 = 60 below. The size and the other
    // coordinate stay.
    EXPECT_EQ(verticalFlippedRect(QRectF(10, 20, 30, 40), 100), QRectF(10, 40, 30, 40));
    EXPECT_EQ(horizontalFlippedRect(QRectF(10, 20, 30, 40), 100), QRectF(60, 20, 30, 40));
    const QRectF rect(12.5, 7, 100, 50);
    // Flipping twice in the same container must return the start: y goes from 7 to 300 - 7 - 50 =
    // 243 and back to 7.
    EXPECT_EQ(verticalFlippedRect(verticalFlippedRect(rect, 300), 300), rect);
    EXPECT_EQ(horizontalFlippedRect(horizontalFlippedRect(rect, 2048), 2048), rect);
    EXPECT_EQ(normalizeSize(QSizeF(300, 200), 0.5), QSizeF(150, 100));
}

// Units

TEST(UtilitiesUnitsTest, SymbolsAndUnitTypes)
{
    // Unknown unit numbers fall back to inches, so a symbol is returned for them too.
    const std::pair<qint32, QString> symbols[] = {
        {0, QStringLiteral("in")}, {1, QStringLiteral("cm")},  {2, QStringLiteral("pt")},
        {3, QStringLiteral("px")}, {-1, QStringLiteral("in")}, {7, QStringLiteral("in")},
    };
    for (const auto &[type, symbol] : symbols)
        EXPECT_EQ(unitSymbolFromUnitType(type), symbol) << type;

    // The way back is strict: the case must match, spaces are not trimmed and anything unknown is
    // -1. An unknown type therefore does not survive both ways: 7 becomes "in", which reads as 0.
    const std::pair<QString, qint32> types[] = {
        {QStringLiteral("in"), 0},   {QStringLiteral("cm"), 1},
        {QStringLiteral("pt"), 2},   {QStringLiteral("px"), 3},
        {QStringLiteral("CM"), -1},  {QStringLiteral("mm"), -1},
        {QStringLiteral(" in"), -1}, {QString(), -1},
    };
    for (const auto &[symbol, type] : types)
        EXPECT_EQ(unitTypeFromUnitSymbol(symbol), type) << symbol.toStdString();
}

TEST(UtilitiesUnitsTest, ConversionFactorsInSinglePrecision)
{
    struct Case
    {
        double value;
        qint32 from;
        qint32 to;
        qint64 dpi;
        double result;
    };
    // The factor is computed as a float and then multiplied in double precision, which is why 72
    // points give 1.0000000074505806 inches and not 1. The resolution matters only where pixels
    // take part: 2 points at 144 dpi are 2 * 144 / 72 = 4 pixels. An unknown unit on either side
    // returns the value unchanged.
    const Case cases[] = {
        {1, UnitTypeInch, UnitTypeCentimeter, 300, 2.5399999618530273},
        {1, UnitTypeInch, UnitTypePoint, 300, 72},
        {2, UnitTypeInch, UnitTypePixel, 300, 600},
        {1, UnitTypeCentimeter, UnitTypeInch, 300, double(1.0f / 2.54f)},
        {2, UnitTypeCentimeter, UnitTypePoint, 300, 2 * double(72.0f / 2.54f)},
        {2, UnitTypeCentimeter, UnitTypePixel, 300, 2 * double(300.0f / 2.54f)},
        {72, UnitTypePoint, UnitTypeInch, 300, 1.0000000074505806},
        {9, UnitTypePoint, UnitTypeCentimeter, 300, 9 * double(2.54f / 72.0f)},
        {2, UnitTypePoint, UnitTypePixel, 144, 4},
        {150, UnitTypePixel, UnitTypeInch, 300, 150 * double(1.0f / 300.0f)},
        {150, UnitTypePixel, UnitTypeCentimeter, 300, 150 * double(2.54f / 300.0f)},
        {150, UnitTypePixel, UnitTypePoint, 300, 150 * double(72.0f / 300.0f)},
        {5.5, UnitTypeCentimeter, UnitTypeCentimeter, 300, 5.5},
        {5.5, 7, UnitTypeInch, 300, 5.5},
        {5.5, UnitTypeInch, -1, 300, 5.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 from %2 to %3").arg(c.value).arg(c.from).arg(c.to).toStdString());
        EXPECT_EQ(convertUnitValue(c.value, c.from, c.to, c.dpi), c.result);
    }
}

TEST(UtilitiesUnitsTest, PixelsAtTheirResolutionAreOneInchInSinglePrecision)
{
    // 1/300 as a float times 300 in double precision is 1.0000000242: one inch once the
    // value is stored as a float, as the stored formats do.
    const double inches = convertUnitValue(300, UnitTypePixel, UnitTypeInch, 300);
    EXPECT_NEAR(inches, 1.0, 1e-7);
    EXPECT_EQ(single(inches), 1.0f);
}

TEST(UtilitiesUnitsTest, RoundTripsComeBackWithinSinglePrecision)
{
    const qint32 units[] = {UnitTypeInch, UnitTypeCentimeter, UnitTypePoint, UnitTypePixel};
    for (const qint64 dpi : {72, 300, 254}) {
        for (const qint32 from : units) {
            for (const qint32 to : units) {
                const double there = convertUnitValue(12.75, from, to, dpi);
                const double back = convertUnitValue(there, to, from, dpi);
                // Each float rounding shifts a factor by up to about 6e-8 of its value, so there
                // and back is not exact. The tolerance is relative and leaves room for a few such
                // roundings.
                EXPECT_NEAR(back, 12.75, 12.75 * 3e-7) << from << " -> " << to << " @" << dpi;
            }
        }
    }
    EXPECT_EQ(convertSizeValue(QSizeF(2, 3), UnitTypeInch, UnitTypePixel, 300), QSizeF(600, 900));
}

TEST(UtilitiesUnitsTest, TypedLengths)
{
    // The defaults differ from what parsing yields on its own, points and 0, so a fallback to them
    // cannot be mistaken for a parsed result.
    const qint32 defaultUnit = UnitTypeInch;
    const double defaultValue = 0.25;
    const UnitValue defaults{defaultUnit, defaultValue};
    // A number without a recognized unit is taken as points, so "12 mm" is 12 points and nothing
    // is converted. A recognized unit without a number gives 0 in that unit. A null text gives 0
    // points, but blanks alone give the defaults. Reading stops at a second decimal point: "1.2.3"
    // is 1.2.
    const std::pair<QString, UnitValue> cases[] = {
        {QStringLiteral("12.5 cm"), {UnitTypeCentimeter, 12.5}},
        {QStringLiteral("3IN"), {UnitTypeInch, 3}},
        {QStringLiteral("12"), {UnitTypePoint, 12}},
        {QStringLiteral("12 mm"), {UnitTypePoint, 12}},
        {QStringLiteral("12 abc"), defaults},
        {QString(), {UnitTypePoint, 0}},
        {QStringLiteral("7pt"), {UnitTypePoint, 7}},
        {QStringLiteral("  7 pt "), {UnitTypePoint, 7}},
        {QStringLiteral("5px"), {UnitTypePixel, 5}},
        {QStringLiteral("5 Px"), {UnitTypePixel, 5}},
        {QStringLiteral("-2.5in"), {UnitTypeInch, -2.5}},
        {QStringLiteral(".5 cm"), {UnitTypeCentimeter, 0.5}},
        {QStringLiteral("cm"), {UnitTypeCentimeter, 0}},
        {QStringLiteral("1.2.3"), {UnitTypePoint, 1.2}},
        {QStringLiteral("--5"), {UnitTypePoint, 0}},
        {QStringLiteral("3 p x"), {UnitTypePoint, 3}},
        // A comma is no decimal point, and an exponent letter is a stray letter.
        {QStringLiteral("12,5 cm"), defaults},
        {QStringLiteral("1e2 pt"), defaults},
        {QStringLiteral("2 inch"), defaults},
        {QStringLiteral("1 cmcm"), defaults},
        {QStringLiteral("4 i"), defaults},
        {QStringLiteral("   "), defaults},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(parseStringValue(text, defaultUnit, defaultValue), expected);
    }
}

TEST(UtilitiesUnitsTest, TypedLengthCompletionIsCalledOnceBeforeReturning)
{
    // The callbacks write to these locals by reference, which is valid only because they run
    // before the call returns; the checks directly afterwards rely on that too.
    int calls = 0;
    UnitValue received;
    parseStringValue(QStringLiteral("2.5 cm"), UnitTypeInch, 1.0, [&](qint32 unit, double value) {
        ++calls;
        received = UnitValue{unit, value};
    });
    EXPECT_EQ(calls, 1);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(received, (UnitValue{UnitTypeCentimeter, 2.5}));

    calls = 0;
    convertValue(2, UnitTypeInch, UnitTypePixel, 300, [&](qint32 unit, double value) {
        ++calls;
        received = UnitValue{unit, value};
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, (UnitValue{UnitTypePixel, 600}));
}

TEST(UtilitiesUnitsTest, ValuesIntoTheMainUnit)
{
    const double v = 2;
    const qint64 dpi = 300;
    // Takes the unit numbers directly: 0 inch, 1 centimeter, 2 point, 3 pixel. Thus conv(1, 0) is
    // 2 cm in inches, with the same float factor as the function under test.
    const auto conv = [&](qint32 from, qint32 to) { return convertUnitValue(v, from, to, dpi); };
    struct Case
    {
        qint32 main;
        qint32 from;
        UnitValue result;
    };
    // Points stay points whatever the main unit is. A value of unknown unit keeps its number and
    // takes the main unit, and an unknown main unit such as 5 is handed back with the number
    // unchanged.
    const Case cases[] = {
        {UnitTypeInch, UnitTypeInch, {UnitTypeInch, v}},
        {UnitTypeInch, UnitTypeCentimeter, {UnitTypeInch, conv(1, 0)}},
        {UnitTypeInch, UnitTypePoint, {UnitTypePoint, v}},
        {UnitTypeInch, UnitTypePixel, {UnitTypeInch, conv(3, 0)}},
        {UnitTypeInch, 9, {UnitTypeInch, v}},
        {UnitTypeCentimeter, UnitTypeInch, {UnitTypeCentimeter, conv(0, 1)}},
        {UnitTypeCentimeter, UnitTypeCentimeter, {UnitTypeCentimeter, v}},
        {UnitTypeCentimeter, UnitTypePoint, {UnitTypePoint, v}},
        {UnitTypeCentimeter, UnitTypePixel, {UnitTypeCentimeter, conv(3, 1)}},
        {UnitTypeCentimeter, -1, {UnitTypeCentimeter, v}},
        {UnitTypePixel, UnitTypeInch, {UnitTypePixel, 600}},
        {UnitTypePixel, UnitTypeCentimeter, {UnitTypePixel, conv(1, 3)}},
        {UnitTypePixel, UnitTypePoint, {UnitTypePoint, v}},
        {UnitTypePixel, UnitTypePixel, {UnitTypePixel, v}},
        {UnitTypePixel, 9, {UnitTypePixel, v}},
        {UnitTypePoint, UnitTypeInch, {UnitTypePoint, v}},
        {UnitTypePoint, UnitTypePixel, {UnitTypePoint, v}},
        {5, UnitTypeInch, {5, v}},
        {5, UnitTypeCentimeter, {5, v}},
        {5, UnitTypePoint, {UnitTypePoint, v}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("main %1 from %2").arg(c.main).arg(c.from).toStdString());
        // The source unit comes before the main unit in the call, the reverse of their order in
        // the case.
        EXPECT_EQ(convertValue(v, c.from, c.main, dpi), c.result);
    }
}

// Lists

TEST(UtilitiesListTest, DifferenceKeepsOrderAndRepetitions)
{
    using L = QStringList;
    // Every occurrence of a listed element goes, not just the first: removing "a" from a, b, a, c
    // leaves b, c. Elements that are only in the second list have no effect, and the rest is not
    // sorted.
    const std::tuple<L, L, L> cases[] = {
        {{"a", "b", "a", "c"}, {"a"}, {"b", "c"}},
        {{"b", "b", "c"}, {"c"}, {"b", "b"}},
        {{"a", "b"}, {}, {"a", "b"}},
        {{"a", "b"}, {"a", "b", "x"}, {}},
        {{}, {"a"}, {}},
        {{"c", "a", "b"}, {"x", "b"}, {"c", "a"}},
    };
    for (const auto &[a, b, result] : cases)
        EXPECT_EQ(removeObjectsFromArray(a, b), result) << a.join(',').toStdString();

    // The same function on a list of mixed types: only 2.5 goes, and both integers 1 stay in their
    // places around the text.
    const QVariantList values{1, QStringLiteral("1"), 2.5, 1};
    EXPECT_EQ(removeObjectsFromArray(values, QVariantList{2.5}),
              (QVariantList{1, QStringLiteral("1"), 1}));
}

// Files

TEST(UtilitiesFileDateTest, SetsTheModificationDateOfFilesAndFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cache.bundle"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    // Closed before the date is set, since data written out later would move the modification date
    // again.
    file.close();

    // The 250 milliseconds show that the fraction of a second is kept as well, which the file
    // system of the temporary folder must support.
    const QDateTime old =
        QDateTime::fromString(QStringLiteral("2021-03-04T05:06:07.250Z"), Qt::ISODateWithMs);
    ASSERT_TRUE(old.isValid());
    EXPECT_TRUE(updateModificationDate(old, path));
    EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), old.toUTC());

    // A different date from the file's, so the folder's result cannot come from the call before.
    const QDateTime later = old.addDays(400);
    EXPECT_TRUE(updateModificationDate(later, dir.path()));
    EXPECT_EQ(QFileInfo(dir.path()).lastModified().toUTC(), later.toUTC());
}

TEST(UtilitiesFileDateTest, MissingFileIsFalseWithoutMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Set up before the calls, so that whatever they log is captured; a missing file must return
    // false and leave the log empty.
    LogCapture log;
    EXPECT_FALSE(updateModificationDate(QDateTime::currentDateTime(),
                                        dir.filePath(QStringLiteral("missing.bundle"))));
    EXPECT_FALSE(updateModificationDate(QDateTime::currentDateTime(), QString()));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(UtilitiesFileDateTest, FailureIsLoggedAndReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The report list is shared by the whole process, so entries left by earlier tests would break
    // the count of exactly one below.
    CrashReportClient::shared().clear();
    LogCapture log;
    // The folder exists but the date is invalid, so the call gets past the silent case of a
    // missing file and fails while setting the date.
    EXPECT_FALSE(updateModificationDate(QDateTime(), dir.path()));
    // Only the beginning of the message is fixed. The text after "error: " is left open, which is
    // why the checks below use contains and startsWith instead of equality.
    const QString expected =
        QStringLiteral("Application could not set last modification data for file: %1 \nerror: ")
            .arg(dir.path());
    EXPECT_TRUE(log.contains(expected));
    const QList<CrashReportEntry> reports = CrashReportClient::shared().entries();
    // Has to stop the test, because first() on an empty list is not allowed.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().text.startsWith(expected));
    EXPECT_EQ(reports.first().level, QStringLiteral("error"));
}
