/*
 * Drives FV_ASSERT through a small function, once with a failing and once with a holding value,
 * and looks at its effects: the exception, the log and the entries of the shared crash report
 * client. Both tests clear that client first, since it is shared between them.
 */
#include <platform/Assert.h>
#include <platform/CrashReportClient.h>

#include <TestEnvironment.h>

#include <gtest/gtest.h>

namespace {
void checkPositive(int value)
{
    FV_ASSERT(value > 0, QStringLiteral("value must be positive"));
}
} // namespace

TEST(AssertTest, FailureLogsReportsAndThrows)
{
    CrashReportClient::shared().clear();
    // Has to exist before the assertion fails, or the logged reason would go unseen.
    LogCapture capture;
    try {
        checkPositive(-1);
        FAIL() << "no exception";
    } catch (const AssertionFailureException &exception) {
        const QString reason = exception.reason();
        EXPECT_TRUE(reason.startsWith(QStringLiteral("Assertion failure: value > 0 in ")));
        EXPECT_TRUE(reason.contains(QStringLiteral("checkPositive")));
        EXPECT_TRUE(reason.contains(QStringLiteral("AssertTest.cpp:")));
        EXPECT_TRUE(reason.endsWith(QStringLiteral(". value must be positive")));
        EXPECT_STREQ(AssertionFailureException::name(), "AssertionFailureException");
        EXPECT_TRUE(capture.contains(reason));
        const auto entries = CrashReportClient::shared().entries();
        // Ends the test on an empty list, before first() is called on it.
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries.first().text, reason);
        EXPECT_EQ(entries.first().level, QStringLiteral("fatal"));
    }
}

TEST(AssertTest, HoldingConditionDoesNothing)
{
    CrashReportClient::shared().clear();
    EXPECT_NO_THROW(checkPositive(3));
    EXPECT_TRUE(CrashReportClient::shared().entries().isEmpty());
}
