/*
 * Checks how loosely typed metadata values become ratings, flags, label types, a profile state and
 * dates. Every test passes literals straight to ImageMetadata, so none depends on another.
 */
#include <images/ImageMetadata.h>

#include <QTimeZone>

#include <gtest/gtest.h>

// The cap works upwards only: 7 becomes 5, but -1 stays. Cutting toward zero turns -2.5 into -2,
// not -3. Text is read as a number first, so "2.7" gives 2 and "none" gives 0.
TEST(ImageMetadataTest, RatingIsCutTowardZeroAndCappedAtFive)
{
    struct Case
    {
        const char *name;
        QVariant value;
        qint64 rating;
    };
    const Case cases[] = {
        {"3.9", 3.9, 3},
        {"7", qint64(7), 5},
        {"-1", qint64(-1), -1},
        {"missing", QVariant(), 0},
        {"text 4", QStringLiteral("4"), 4},
        {"text 2.7", QStringLiteral("2.7"), 2},
        {"text none", QStringLiteral("none"), 0},
        {"-2.5", -2.5, -2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageMetadata::ratingFromValue(c.value), c.rating);
    }
}

TEST(ImageMetadataTest, TaggedIsExactYesOrNonZero)
{
    EXPECT_TRUE(ImageMetadata::taggedFromValue(QStringLiteral("Yes")));
    EXPECT_FALSE(ImageMetadata::taggedFromValue(QStringLiteral("yes")));
    EXPECT_TRUE(ImageMetadata::taggedFromValue(qint64(1)));
    EXPECT_FALSE(ImageMetadata::taggedFromValue(qint64(0)));
    EXPECT_FALSE(ImageMetadata::taggedFromValue(QVariant()));
}

// The number 2 is the type of "Select", yet as a value it gives 0: numbers are not passed through.
TEST(ImageMetadataTest, LabelMustBeText)
{
    EXPECT_EQ(ImageMetadata::labelTypeFromValue(QStringLiteral("Select")), 2);
    EXPECT_EQ(ImageMetadata::labelTypeFromValue(qint64(2)), 0);
}

// An empty description counts the same as an absent one.
TEST(ImageMetadataTest, ProfileDescriptionDecidesTheProfileState)
{
    EXPECT_TRUE(ImageMetadata::lacksColourProfile({}));
    EXPECT_TRUE(
        ImageMetadata::lacksColourProfile({{QStringLiteral("ProfileDescription"), QString()}}));
    EXPECT_FALSE(ImageMetadata::lacksColourProfile(
        {{QStringLiteral("ProfileDescription"), QStringLiteral("sRGB IEC61966-2.1")}}));
}

// The flag says whether the text must carry a zone offset, and a mismatch either way gives an
// invalid date.
TEST(ImageMetadataTest, DatesParseInTheirTwoForms)
{
    const QDateTime local =
        ImageMetadata::dateFromExifText(QStringLiteral("2021:05:03 10:20:30"), false);
    EXPECT_EQ(local, QDateTime(QDate(2021, 5, 3), QTime(10, 20, 30), Qt::LocalTime));

    const QDateTime zoned =
        ImageMetadata::dateFromExifText(QStringLiteral("2021:05:03 10:20:30+02:00"), true);
    // The offset is subtracted to reach UTC: 10:20:30 at +02:00 is 08:20:30, and at -05:00 it is
    // 15:20:30.
    EXPECT_EQ(zoned.toUTC(), QDateTime(QDate(2021, 5, 3), QTime(8, 20, 30), Qt::UTC));
    const QDateTime west =
        ImageMetadata::dateFromExifText(QStringLiteral("2021:05:03 10:20:30-05:00"), true);
    EXPECT_EQ(west.toUTC(), QDateTime(QDate(2021, 5, 3), QTime(15, 20, 30), Qt::UTC));

    // Each text fails in both forms; the third has the right shape but a month of 13.
    for (const char *bad : {"", "2021-05-03 10:20:30", "2021:13:03 10:20:30", "yesterday"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ImageMetadata::dateFromExifText(QString::fromUtf8(bad), false).isValid());
        EXPECT_FALSE(ImageMetadata::dateFromExifText(QString::fromUtf8(bad), true).isValid());
    }
    // A zone is part of the modification date only.
    EXPECT_FALSE(
        ImageMetadata::dateFromExifText(QStringLiteral("2021:05:03 10:20:30"), true).isValid());
    EXPECT_FALSE(ImageMetadata::dateFromExifText(QStringLiteral("2021:05:03 10:20:30+02:00"), false)
                     .isValid());
}
