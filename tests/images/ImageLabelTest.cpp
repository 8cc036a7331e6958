/*
 * Pins three lookups as fixed tables: label name to type, type to colour, and component type to an
 * optional colour. The tests share no state and can run in any order.
 */
#include <images/ImageLabel.h>

#include <gtest/gtest.h>

// Matching respects case and spaces, and an unknown name gives 0. Several names share a type, such
// as "Select" and "Red" with 2, so a type does not lead back to one name.
TEST(ImageLabelTest, NamesGiveTheirTypesExactly)
{
    struct Case
    {
        const char *name;
        qint64 type;
    };
    const Case cases[] = {
        {"", 0},        {"Winner", 1},   {"Winner alt", 2},  {"Select", 2},
        {"select", 0},  {"Select ", 0},  {"Red", 2},         {"Superior", 3},
        {"Second", 4},  {"Approved", 5}, {"Typical alt", 6}, {"Review", 8},
        {"To Do", 9},   {"ToDo", 0},     {"Purple", 9},      {"Trash", 10},
        {"Unknown", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageLabel::standardTypeFromLabelName(QString::fromUtf8(c.name)), c.type);
    }
}

TEST(ImageLabelTest, TypesGiveTheTableColours)
{
    struct Case
    {
        qint64 type;
        QColor color;
    };
    // Types outside the table, here 14 and -1, give opaque black, while 0 has its own entry,
    // white.
    const Case cases[] = {
        {0, QColor(255, 255, 255)}, {1, QColor(245, 0, 135)},  {3, QColor(255, 210, 3)},
        {7, QColor(0, 0, 255)},     {9, QColor(126, 32, 128)}, {13, QColor(154, 154, 154)},
        {14, QColor(0, 0, 0)},      {-1, QColor(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const QColor color = ImageLabel::colorForStandardType(c.type);
        EXPECT_EQ(color.toRgb().rgb(), c.color.rgb());
        EXPECT_DOUBLE_EQ(color.alphaF(), 1.0);
    }
}

TEST(ImageLabelTest, ComponentTypesHaveAlphaAndEndAtSeven)
{
    const std::optional<QColor> gutter = ImageLabel::colorForComponentType(0);
    ASSERT_TRUE(gutter);
    EXPECT_EQ(gutter->toRgb().rgb(), QColor(236, 236, 236).rgb());
    // QColor stores alpha as an integer, so 0.5 comes back slightly off.
    EXPECT_NEAR(gutter->alphaF(), 0.5, 1e-4);
    const std::optional<QColor> faintBleed = ImageLabel::colorForComponentType(4);
    ASSERT_TRUE(faintBleed);
    EXPECT_EQ(faintBleed->toRgb().rgb(), QColor(255, 0, 0).rgb());
    EXPECT_NEAR(faintBleed->alphaF(), 0.25, 1e-4);
    EXPECT_TRUE(ImageLabel::colorForComponentType(7));
    // Past the end there is no colour at all, unlike the black fallback of the standard types.
    EXPECT_FALSE(ImageLabel::colorForComponentType(8));
}
