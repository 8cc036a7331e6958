/*
 * Checks that FV_LOG yields one captured line carrying the test's name and a "[Line n]" prefix,
 * and that formatLine leaves the message untouched, so "%d" or "%1" inside it is never filled in.
 */
#include <platform/Log.h>

#include <QRegularExpression>

#include <TestEnvironment.h>

#include <gtest/gtest.h>

TEST(LogTest, LineCarriesFunctionAndLinePrefix)
{
    LogCapture capture;
    FV_LOG(QStringLiteral("error: %1").arg(QStringLiteral("disk full")));
    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("LogTest")));
    EXPECT_TRUE(lines.first().contains(
        QRegularExpression(QStringLiteral(" \\[Line \\d+\\] error: disk full$"))));
}

TEST(LogTest, MessageWithFormatCharactersIsWrittenLiterally)
{
    EXPECT_EQ(Log::formatLine("f", 7, QStringLiteral("100% %d %@ %1")),
              QStringLiteral("f [Line 7] 100% %d %@ %1"));
}
