#include <foundation/ApplicationVersion.h>
#include <foundation/CustomInit.h>
#include <foundation/ProgressService.h>

#include <QObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(ApplicationVersionTest, BuildValues)
{
    EXPECT_EQ(ApplicationVersion::shortVersionString(), QStringLiteral("2.1.13"));
    EXPECT_EQ(ApplicationVersion::fullVersionString(), QStringLiteral("2.1.13-16009023"));
    EXPECT_EQ(ApplicationVersion::fullApplicationName(), QStringLiteral("Folvara 2.1.13"));
    EXPECT_EQ(ApplicationVersion::shortApplicationName(), QStringLiteral("Folvara 2"));
    EXPECT_EQ(ApplicationVersion::mediumApplicationName(), QStringLiteral("Folvara 2"));
    // The compiler's date: month, day (padded with a blank) and year.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4}$"))
                    .match(ApplicationVersion::buildDate())
                    .hasMatch())
        << ApplicationVersion::buildDate().toStdString();
    EXPECT_EQ(ApplicationVersion::buildVersion(),
              ApplicationVersion::buildDate() + QStringLiteral(" 16009023"));
    EXPECT_FALSE(ApplicationVersion::isBetaBuild());
}

TEST(ApplicationVersionTest, DebugModeIsOneWholeArgument)
{
    EXPECT_TRUE(ApplicationVersion::isDebugModeEnabled({"folvara", "--debugMode"}));
    EXPECT_FALSE(ApplicationVersion::isDebugModeEnabled({"folvara", "--debugModeOn"}));
    EXPECT_FALSE(ApplicationVersion::isDebugModeEnabled({"folvara", "-debugMode"}));
    EXPECT_FALSE(ApplicationVersion::isDebugModeEnabled({"folvara"}));
}

TEST(ApplicationVersionTest, DescriptionRecordsAreEmptyElementsUntilFilled)
{
    EXPECT_EQ(ApplicationVersion::applicationDescriptionAsXMLSting(),
              QStringLiteral("<application>\n</application>\n"));
    EXPECT_EQ(ApplicationVersion::authorDataAsXMLString(), QStringLiteral("<author>\n</author>\n"));
    EXPECT_EQ(ApplicationVersion::descriptionRecordAsXMLString(
                  QStringLiteral("application"), {{"name", "Folvara"}, {"version", 2}}),
              QStringLiteral("<application>\n<name>Folvara</name>\n<version>2</version>\n"
                             "</application>\n"));
}

TEST(CustomInitTest, HooksReachOnlyObjectsThatAnswerThem)
{
    struct Hooked final : QObject, CustomInit
    {
        void customInit() override { calls << "customInit"; }
        void displayDebugInfo() override { calls << "displayDebugInfo"; }
        QStringList calls;
    } hooked;
    QObject plain;
    for (QObject *object :
         {static_cast<QObject *>(&hooked), &plain, static_cast<QObject *>(nullptr)}) {
        CustomInitHooks::customInit(object);
        CustomInitHooks::updateSubviews(object);
        CustomInitHooks::displayDebugInfo(object);
    }
    EXPECT_EQ(hooked.calls, (QStringList{"customInit", "displayDebugInfo"}));
}

TEST(ProgressServiceTest, WithoutServiceTheWorkRunsHereUncancelled)
{
    ASSERT_EQ(ProgressService::shared(), nullptr);
    bool ran = false;
    ProgressService::run(ProgressTask{}, [&ran](ProgressReporter &reporter) {
        reporter.updateProgressWithCountOfLoadedImages(1, 0);
        ran = !reporter.isCancellationRequested();
    });
    EXPECT_TRUE(ran);
}
