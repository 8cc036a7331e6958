#include <foundation/LocalizedStrings.h>

#include <gtest/gtest.h>

TEST(LocalizedStringsTest, KnownKeyGivesTextAndMissingKeyGivesItself)
{
    EXPECT_EQ(LocalizedStrings::text(QStringLiteral("OkPopupAlertButton")), QStringLiteral("OK"));
    EXPECT_EQ(LocalizedStrings::text(QStringLiteral("NoSuchKey")), QStringLiteral("NoSuchKey"));
}
