/*
 * Calls the alert functions while a RecordingAlertService stands in for the user: it keeps the
 * requests in the order they were made and hands back the queued responses, so texts, buttons and
 * answers can be compared. The fixture supplies the service and turns the colour profile warning
 * on for each test, then restores the user's setting. Helpers build numbered file names and the
 * bulleted text expected for them. The last test works without the fixture, because it first needs
 * an alert to run with no service present.
 */
#include <RecordingAlertService.h>
#include "TestProjectDocument.h"

#include <foundation/DefaultsCenter.h>
#include <foundation/HelpURLManager.h>
#include <foundation/Utilities+Alerts.h>

#include <TestEnvironment.h>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace UtilitiesAlertsTestLocal {

// Numbers from 1, so names(2) gives image-1.jpg and image-2.jpg, and a count of 0 gives an empty
// list. names(10) is also the beginning of names(25), which lets the tests use it as the visible
// part of a longer list.
QStringList names(int count, const QString &prefix = QStringLiteral("image"))
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(QStringLiteral("%1-%2.jpg").arg(prefix).arg(i));
    return list;
}

// Every item ends with a line break, so a remainder text can be appended directly and still stands
// on a line of its own. The items are joined with + and not put in through arg(), so percent signs
// in them stay as they are.
QString lines(const QStringList &items)
{
    QString text;
    for (const QString &item : items)
        text += QStringLiteral("- ") + item + QLatin1Char('\n');
    return text;
}

// DefaultsCenter is shared by the whole process, so a value changed in one test would reach the
// next. GoogleTest builds a new fixture object for each test, which means that the recorded alerts
// start out empty every time.
class UtilitiesAlertsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be read before the next line overwrites it, as TearDown() puts this value back.
        m_profileWarning = DefaultsCenter::sharedInstance().displayColorProfileWarning();
        DefaultsCenter::sharedInstance().setDisplayColorProfileWarning(true);
    }
    void TearDown() override
    {
        DefaultsCenter::sharedInstance().setDisplayColorProfileWarning(m_profileWarning);
    }

    // Being constructed is enough for the service to receive the alerts; no test has to register
    // it.
    RecordingAlertService m_alerts;
    bool m_profileWarning = true;
};

} // namespace UtilitiesAlertsTestLocal

using namespace UtilitiesAlertsTestLocal;

TEST_F(UtilitiesAlertsTest, ItemListsStopAtTenLinesWithTheRightRemainder)
{
    struct Case
    {
        int count;
        QString expected;
    };
    // The cases lie around the limit of ten: ten names are all shown without a remainder, eleven
    // leave "1 more image" in the singular, and 25 leave 25 - 10 = 15 in the plural. An empty list
    // gives an empty text. The remainder line ends without a line break.
    const Case cases[] = {
        {0, QString()},
        {1, lines(names(1))},
        {10, lines(names(10))},
        {11, lines(names(10)) + QStringLiteral("and 1 more image")},
        {12, lines(names(10)) + QStringLiteral("and 2 more images")},
        {25, lines(names(10)) + QStringLiteral("and 15 more images")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(Utilities::duplicateItemsInformativeString(names(c.count)), c.expected);
    }
}

TEST_F(UtilitiesAlertsTest, CorruptedFilesAreListedWithTheirOwnRemainderTexts)
{
    Utilities::displayCorruptedImageFiles(names(11));
    Utilities::displayCorruptedImageFiles(names(25));
    // Asserted and not merely expected, since the lines below index into the list.
    ASSERT_EQ(m_alerts.alerts.size(), 2);
    const AlertRequest &alert = m_alerts.alerts[0];
    EXPECT_EQ(alert.messageText, QStringLiteral("Damaged image files"));
    EXPECT_EQ(alert.buttonTitles, QStringList({QStringLiteral("OK")}));
    EXPECT_FALSE(alert.hasHelpButton());
    EXPECT_EQ(
        alert.informativeText,
        QStringLiteral(
            "Folvara could not read the following image files. They appear to be damaged or of a "
            "format that is not supported:\n")
            + lines(names(10)) + QStringLiteral("and 1 more image"));
    EXPECT_TRUE(m_alerts.alerts[1].informativeText.endsWith(QLatin1String("and 15 more images")));
}

TEST_F(UtilitiesAlertsTest, NamesWithFormatCharactersAreShownLiterally)
{
    // Each name holds something that a formatting step could replace: %1, %L1 and %99 are markers
    // of QString::arg(), %d, %s and %@ belong to printf-style formats, and <b> is markup. A name
    // put in by one arg() call would be altered by a following one, which would see the markers in
    // it.
    const QStringList tricky = {QStringLiteral("100%@.jpg"), QStringLiteral("%1 and %2.jpg"),
                                QStringLiteral("%d%s%n.tif"), QStringLiteral("<b>bold</b>.png"),
                                QStringLiteral("%L1 %99.jpg")};
    Utilities::displayCorruptedImageFiles(tricky);
    Utilities::displayAlertWithDuplicatedImagesForPackageUpload(tricky);
    // An empty list still produces an alert. It is number 2 in the recording, which is why the one
    // for the project below is found at index 3.
    Utilities::displayOwnerMismatchProjects({});
    TestProjectDocument project(QStringLiteral("P1"), QStringLiteral("/albums/%1 %2 50%.fvproj"));
    Utilities::displayOwnerMismatchProjects({&project});
    ASSERT_EQ(m_alerts.alerts.size(), 4);
    for (const QString &name : tricky) {
        SCOPED_TRACE(name.toStdString());
        // The dash and the line break are part of the search, so a name has to fill its line
        // exactly and not just occur somewhere in the text.
        EXPECT_TRUE(m_alerts.alerts[0].informativeText.contains(QStringLiteral("- ") + name
                                                                + QLatin1Char('\n')));
        EXPECT_TRUE(m_alerts.alerts[1].informativeText.contains(QStringLiteral("- ") + name
                                                                + QLatin1Char('\n')));
    }
    EXPECT_TRUE(
        m_alerts.alerts[0].informativeText.startsWith(QLatin1String("Folvara could not read")));
    EXPECT_EQ(
        m_alerts.alerts[3].informativeText,
        QStringLiteral(
            "The following open projects do not belong to the account that has just logged in:\n"
            "- /albums/%1 %2 50%.fvproj\n"));
    EXPECT_EQ(m_alerts.alerts[3].messageText,
              QStringLiteral("Projects of another account are open"));
}

TEST_F(UtilitiesAlertsTest, DuplicateExportAlertAnswersThePressedButton)
{
    // Responses are used up in order: the first call gets the second button, 1001, and the second
    // call gets a default response, which stands for the first button, 1000. The functions return
    // these numbers unchanged.
    m_alerts.responses = {AlertResponse{.buttonNumber = AlertSecondButtonReturn}, AlertResponse{}};
    EXPECT_EQ(Utilities::displayAlertWithDuplicatedImagesForExport(names(2)), 1001);
    EXPECT_EQ(Utilities::displayAlertWithDuplicatedImagesForExport(names(2)), 1000);
    ASSERT_EQ(m_alerts.alerts.size(), 2);
    const AlertRequest &alert = m_alerts.alerts[0];
    EXPECT_EQ(alert.messageText, QStringLiteral("Duplicate file names"));
    EXPECT_EQ(alert.buttonTitles,
              QStringList({QStringLiteral("Ignore"), QStringLiteral("Go to Spread")}));
    // Two names are below the limit of ten, so the text ends after the list with no remainder
    // line.
    EXPECT_EQ(alert.informativeText,
              QStringLiteral("These images would be exported under the same file name:\n")
                  + lines(names(2)));
    EXPECT_FALSE(alert.hasHelpButton());
}

TEST_F(UtilitiesAlertsTest, HelpAlertsCarryTheirSupportPage)
{
    // The three functions have the same signature, so a plain function pointer is enough to run
    // them through the same checks.
    struct Case
    {
        void (*show)(const QString &);
        const char *title;
        const char *anchor;
    };
    const Case cases[] = {
        {Utilities::displayAlertWithInvalidPath,
         "Some files could not be imported. Files named without a reason have a format that is "
         "not supported.",
         "error_main_import_incomatible_file_format_list"},
        {Utilities::displayAlertWithLowresImagesInfoString, "Some images have a low resolution",
         "warning_import_low_resolution_files_list"},
        {Utilities::displayAlertWithImagesWithoutColorProfileInfoString,
         "Some images have no colour profile",
         "warning_main_import_missing_color_profile_files_list"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.anchor);
        // The recording service lives for the whole test, so without this the alerts of the
        // previous case would be counted too.
        m_alerts.alerts.clear();
        c.show(QStringLiteral("- a.psd\n"));
        // An empty list of files must not bring up an alert, so the count below stays at one.
        c.show(QString());
        ASSERT_EQ(m_alerts.alerts.size(), 1);
        const AlertRequest &alert = m_alerts.alerts[0];
        EXPECT_EQ(alert.kind, AlertKind::Help);
        EXPECT_EQ(alert.messageText, QString::fromLatin1(c.title));
        EXPECT_EQ(alert.informativeText, QStringLiteral("- a.psd\n"));
        EXPECT_EQ(alert.helpAnchor, QString::fromLatin1(c.anchor));
        EXPECT_EQ(alert.helpUrl,
                  HelpURLManager::sharedHelpUrlManager()[QString::fromLatin1(c.anchor)]);
        // Two empty URLs would also pass the comparison above. An alert without a page has no help
        // button, so this makes sure that the anchor leads somewhere.
        EXPECT_TRUE(alert.hasHelpButton());
        EXPECT_EQ(alert.helpButtonTitle, QStringLiteral("View Solution"));
    }
}

TEST_F(UtilitiesAlertsTest, ColourProfileWarningSettingSilencesBothAlerts)
{
    // SetUp() has turned the warning on, so this alert appears. It depends on the same setting as
    // the missing-profile alert, although its text is about images imported before.
    Utilities::displayAlertWithImagesWhichAlreadyUploadedInfoString(QStringLiteral("- a.jpg\n"));
    ASSERT_EQ(m_alerts.alerts.size(), 1);
    EXPECT_EQ(m_alerts.alerts[0].kind, AlertKind::Plain);
    EXPECT_EQ(m_alerts.alerts[0].messageText,
              QStringLiteral("Some images have already been imported"));

    // Ticking the check box of the missing-profile alert turns the warning off.
    m_alerts.responses = {AlertResponse{.buttonNumber = 1000, .suppressionButtonChecked = true}};
    // The recorded response has the check box ticked, and the function must store that as a
    // setting that is off.
    Utilities::displayAlertWithImagesWithoutColorProfileInfoString(QStringLiteral("- b.jpg\n"));
    ASSERT_EQ(m_alerts.alerts.size(), 2);
    EXPECT_TRUE(m_alerts.alerts[1].showsSuppressionButton);
    EXPECT_EQ(m_alerts.alerts[1].suppressionButtonTitle,
              QStringLiteral("Do not show this warning again"));
    EXPECT_FALSE(DefaultsCenter::sharedInstance().displayColorProfileWarning());

    // With the setting now off, neither call adds an alert and the count remains at the two from
    // before.
    Utilities::displayAlertWithImagesWithoutColorProfileInfoString(QStringLiteral("- c.jpg\n"));
    Utilities::displayAlertWithImagesWhichAlreadyUploadedInfoString(QStringLiteral("- c.jpg\n"));
    EXPECT_EQ(m_alerts.alerts.size(), 2);
}

TEST_F(UtilitiesAlertsTest, NotEnoughFreeSpaceNamesTheProgram)
{
    Utilities::displayNotEnoughFreeSpaceAlert();
    ASSERT_EQ(m_alerts.alerts.size(), 1);
    EXPECT_EQ(m_alerts.alerts[0].messageText, QStringLiteral("The disk is full"));
    EXPECT_EQ(
        m_alerts.alerts[0].informativeText,
        QStringLiteral(
            "There is not enough free disk space for Folvara to save its data. Free some space on "
            "the disk and try again."));
}

// Uses TEST and not the fixture: a recording service that existed from the start would take the
// alert that has to run without one.
TEST(AlertWithHelpTest, ButtonsAndHelpFollowWhatTheAlertIsBuiltWith)
{
    // The null title between the two buttons is dropped and does not become a blank button. An
    // anchor without a page gives neither a help button nor a title for one.
    const AlertWithHelp unknownAnchor = AlertWithHelp::alertWithMessageText(
        QStringLiteral("Title"), {QStringLiteral("One"), QString(), QStringLiteral("Two")},
        QStringLiteral("no_such_anchor"), QStringLiteral("Info"));
    EXPECT_EQ(unknownAnchor.request().buttonTitles,
              QStringList({QStringLiteral("One"), QStringLiteral("Two")}));
    EXPECT_FALSE(unknownAnchor.request().hasHelpButton());
    EXPECT_TRUE(unknownAnchor.request().helpButtonTitle.isEmpty());

    const QUrl page(QStringLiteral("https://support.folvara.example/x"));
    const AlertWithHelp direct = AlertWithHelp::alertWithMessageText(
        QStringLiteral("Title"), {QStringLiteral("OK")}, page, QString());
    EXPECT_EQ(direct.request().helpUrl, page);
    EXPECT_EQ(direct.request().helpButtonTitle, QStringLiteral("View Solution"));
    // An empty URL counts as no help at all, just like an unknown anchor.
    EXPECT_FALSE(AlertWithHelp::alertWithMessageText(QStringLiteral("T"), {}, QUrl(), QString())
                     .request()
                     .hasHelpButton());

    // Without an alert service the alert is logged and answers its first button.
    LogCapture log;
    // Built without any button titles, yet runModal() still has to answer with the first button,
    // so callers get a valid result even when nobody can be asked.
    AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(QStringLiteral("Unseen"), {},
                                                                   QStringLiteral("why"));
    EXPECT_EQ(alert.runModal(), AlertFirstButtonReturn);
    EXPECT_TRUE(log.contains(QStringLiteral("Unseen")));

    // The alert was built before this service existed and is now run a second time. It reaches the
    // service all the same, so the service is looked up when the alert runs and not when it is
    // built.
    RecordingAlertService service;
    service.responses = {AlertResponse{.buttonNumber = AlertSecondButtonReturn}};
    EXPECT_EQ(alert.runModal(), 1001);
    ASSERT_EQ(service.alerts.size(), 1);
    EXPECT_EQ(service.alerts[0].informativeText, QStringLiteral("why"));
}
