/*
 * Checks the failWith helpers, which fill an error given by pointer and return the empty value of
 * the result type, so that a failing function can report and return in one statement.
 */
#include <platform/FVError.h>

#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

TEST(FVErrorTest, FailWithFillsTheErrorAndGivesTheEmptyResult)
{
    FVError error;
    EXPECT_FALSE(failWith(&error, "SomeDomain", 7, QStringLiteral("broken")));
    EXPECT_EQ(error, (FVError{QStringLiteral("SomeDomain"), 7, QStringLiteral("broken")}));

    // Emptied so that the next checks cannot pass on what the first call left behind.
    error = {};
    EXPECT_EQ(failWith<std::optional<int>>(&error, QStringLiteral("Other"), -1, QString()),
              std::nullopt);
    EXPECT_EQ(error.domain, QStringLiteral("Other"));
    EXPECT_EQ(error.code, -1);

    EXPECT_EQ(failWith<std::unique_ptr<int>>(&error, "D", 1, QStringLiteral("m")), nullptr);
    EXPECT_FALSE(failWith<QVariant>(&error, "D", 1, QStringLiteral("m")).isValid());
}

TEST(FVErrorTest, FailWithWithoutAnErrorOutOnlyGivesTheEmptyResult)
{
    EXPECT_FALSE(failWith(nullptr, "SomeDomain", 7, QStringLiteral("broken")));
    // The error pointer may be null in both forms, with separate parts and with a finished
    // FVError.
    EXPECT_EQ(failWith<std::optional<QString>>(nullptr, FVError{"D", 2, "m"}), std::nullopt);
}

TEST(FVErrorTest, FailWithPassesAFailureFromBelowOnUnchanged)
{
    const FVError below{QStringLiteral("Below"), 28, QStringLiteral("No space left on device")};
    // Filled beforehand, so an error left untouched would not match the one from below.
    FVError error{QStringLiteral("Stale"), 1, QStringLiteral("earlier")};
    EXPECT_FALSE(failWith(&error, below));
    EXPECT_EQ(error, below);
}
