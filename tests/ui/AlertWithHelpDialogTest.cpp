/*
 * Tests a modal alert whose answer buttons return 1000 plus their position, beside an optional
 * help button that opens a page and leaves the alert up. Boxes are made from titles, from an
 * AlertRequest, or by the shared alert service on behalf of AlertWithHelp. Since runModal()
 * blocks, the tests that run a box first queue their clicks or keys on a timer, which fires once
 * the modal event loop is running. Pages that get opened are read back from a UrlOpenRecorder.
 */
#include <ui/controls/AlertWithHelpDialog.h>
#include <ui/controls/AlertWithHelpService.h>

#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>

#include "ShellTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Its https scheme is the one the recorders below are made for, so opening it is recorded.
const QUrl kHelpPage(QStringLiteral("https://support.example/solutions/help"));

QStringList titlesOf(const QList<QAbstractButton *> &buttons)
{
    QStringList titles;
    for (const QAbstractButton *button : buttons)
        titles << button->text();
    return titles;
}

} // namespace

// Positions count the buttons shown, not the titles passed: {"", "OK"} shows one button, and it
// answers 1000, not 1001. A list with nothing usable in it still gets an OK button, so the alert
// can be answered.
TEST(AlertWithHelpDialogTest, ButtonsFollowTheTitlesAndAnswerByPosition)
{
    struct Case
    {
        const char *name;
        QStringList titles;
        QStringList buttons;
    };
    const Case cases[] = {
        {"empty title skipped", {"", "OK"}, {"OK"}},
        {"three titles", {"Clear", "Later", "Ignore"}, {"Clear", "Later", "Ignore"}},
        {"no title gives the standard button", {}, {"OK"}},
        {"only empty titles", {"", ""}, {"OK"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto alert = AlertWithHelpDialog::alertWithMessageText(QStringLiteral("Message"), c.titles,
                                                               QStringLiteral("Help"), QUrl(),
                                                               QStringLiteral("Text"));
        EXPECT_EQ(titlesOf(alert->alertButtons()), c.buttons);
        // A help title alone is not enough: with an empty URL there is no help button.
        EXPECT_EQ(alert->helpButton(), nullptr);
        for (qsizetype i = 0; i < c.buttons.size(); ++i) {
            SCOPED_TRACE(i);
            // The answer ends the box, so each button is tried on a box of its own.
            auto box = AlertWithHelpDialog::alertWithMessageText(
                QStringLiteral("Message"), c.titles, QStringLiteral("Help"), QUrl(), QString());
            QAbstractButton *button = box->alertButtons().at(i);
            // Queued before runModal(), which does not return until a button is pressed. The
            // button is the timer's context, so the call is dropped if the button is gone.
            QTimer::singleShot(0, button, [button] { button->click(); });
            EXPECT_EQ(box->runModal(), 1000 + int(i));
        }
    }
}

TEST(AlertWithHelpDialogTest, HelpButtonOpensThePageAndLeavesTheAlertUp)
{
    UrlOpenRecorder opened(QStringLiteral("https"));
    auto alert = AlertWithHelpDialog::alertWithMessageText(
        QStringLiteral("Message"), {"One", "Two", "Three"}, QStringLiteral("View Solution"),
        kHelpPage, QStringLiteral("Text"));
    ASSERT_NE(alert->helpButton(), nullptr);
    EXPECT_EQ(alert->helpButton()->text(), QStringLiteral("View Solution"));
    // buttons() counts the help button too, giving 3 + 1, while alertButtons() holds the three
    // answers alone.
    EXPECT_EQ(alert->buttons().size(), 4);
    EXPECT_EQ(alert->helpUrl(), kHelpPage);

    bool upAfterTwoHelpClicks = false;
    QTimer::singleShot(0, alert.get(), [&] {
        alert->helpButton()->click();
        alert->helpButton()->click();
        // Lets any pending close take effect before visibility is read, so a help click that ended
        // the alert would be noticed.
        QApplication::processEvents();
        upAfterTwoHelpClicks = alert->isVisible();
        // Index 2 is the third answer, hence 1002 below; the two help clicks must not shift or
        // replace it.
        alert->alertButtons().at(2)->click();
    });
    EXPECT_EQ(alert->runModal(), 1002);
    EXPECT_TRUE(upAfterTwoHelpClicks);
    EXPECT_EQ(opened.urls(), (QList<QUrl>{kHelpPage, kHelpPage}));
}

TEST(AlertWithHelpDialogTest, TextsAreShownAsPlainText)
{
    // The strings hold tags, a percent sign and a %1 marker, all of which must come through
    // untouched: neither rendered as markup nor filled in as a placeholder.
    auto alert = AlertWithHelpDialog::alertWithMessageText(
        QStringLiteral("<b>100%</b> %1"), {"OK"}, QString(), QUrl(), QStringLiteral("<i>x</i>"));
    EXPECT_EQ(alert->text(), QStringLiteral("<b>100%</b> %1"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("<i>x</i>"));
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    bool plainLabels = false;
    // The label for the informative text has no accessor on the box, so it is found by its content
    // among the child labels.
    const QList<QLabel *> labels = alert->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->text() == QStringLiteral("<i>x</i>"))
            plainLabels = label->textFormat() == Qt::PlainText;
    }
    EXPECT_TRUE(plainLabels) << "the informative text is not read as markup";
}

// What a button or check box shows once Qt has taken its mnemonic markers out.
QString shownTitle(const QString &title)
{
    // A doubled marker stands for one real ampersand and a single one is dropped: "A && B" gives
    // "A & B", while an unescaped "A & B" gives "A", two spaces and "B". A lone marker at the very
    // end is kept.
    QString shown;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title.at(i) == QLatin1Char('&') && i + 1 < title.size())
            ++i;
        shown += title.at(i);
    }
    return shown;
}

TEST(AlertWithHelpDialogTest, ACompanyNameShowsAsItIsInTheBoxAndTheButtons)
{
    AlertRequest request;
    request.messageText = QStringLiteral("Harbor & Finch Bindery");
    request.buttonTitles = {QStringLiteral("Ask Harbor & Finch"), QStringLiteral("OK")};
    request.showsSuppressionButton = true;
    // The name is put into a localized pattern, so its ampersand has to survive both the
    // substitution and the check box's mnemonic handling.
    request.suppressionButtonTitle =
        LocalizedStrings::text(QStringLiteral("DoNotShowThisMessageAgainSuppressionButtonTittle"))
            .arg(QStringLiteral("Harbor & Finch Bindery"));
    auto alert = AlertWithHelpDialog::alertForRequest(request);
    ASSERT_NE(alert->checkBox(), nullptr);
    EXPECT_EQ(shownTitle(alert->checkBox()->text()),
              QStringLiteral("Do not show this message from Harbor & Finch Bindery again"));
    ASSERT_EQ(alert->alertButtons().size(), 2);
    EXPECT_EQ(shownTitle(alert->alertButtons().at(0)->text()), QStringLiteral("Ask Harbor & Finch"));
    // The message is not a button title and has no mnemonics, so it is compared raw, with the
    // ampersand neither doubled nor removed.
    EXPECT_EQ(alert->text(), QStringLiteral("Harbor & Finch Bindery"));
}

TEST(AlertWithHelpDialogTest, ServiceShowsRequestsWithTheirHelpAndSuppressionBox)
{
    // Looked up in the same manager, so the test follows the address the anchor stands for instead
    // of repeating it.
    const QUrl knownPage = HelpURLManager::sharedHelpUrlManager().objectForKeyedSubscript(
        QStringLiteral("error_open_project_from_web"));
    ASSERT_FALSE(knownPage.isEmpty()) << "the shipped help anchors hold this one";
    AlertWithHelpService service;
    // The service is a local object, and the shared pointer must not refer to it after the test,
    // so the earlier one is kept and put back at the end.
    AlertService *previous = AlertService::shared();
    AlertService::setShared(&service);

    // An unknown anchor gives no help button; the suppression box is reported.
    AlertWithHelp unknown = AlertWithHelp::alertWithMessageText(
        QStringLiteral("Title"), {"First", "Second"}, QStringLiteral("unknown_anchor"),
        QStringLiteral("Text"));
    unknown.request().showsSuppressionButton = true;
    // The service builds the dialog itself, so the test has no pointer to it and picks up the
    // active modal widget once the box is running.
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<AlertWithHelpDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->helpButton(), nullptr);
        ASSERT_NE(box->checkBox(), nullptr);
        box->checkBox()->setChecked(true);
        box->alertButtons().at(1)->click();
    });
    const AlertResponse response = unknown.runModalWithResponse();
    // 1001 is the second button, and true is the box that was ticked just before it was pressed.
    EXPECT_EQ(response, (AlertResponse{1001, true}));

    UrlOpenRecorder opened(QStringLiteral("https"));
    AlertWithHelp known = AlertWithHelp::alertWithMessageText(
        QStringLiteral("Title"), {"OK"}, QStringLiteral("error_open_project_from_web"),
        QStringLiteral("Text"));
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<AlertWithHelpDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->helpButton(), nullptr);
        box->helpButton()->click();
        // Help does not end the alert, so an answer must follow or runModal() would keep waiting.
        box->alertButtons().at(0)->click();
    });
    EXPECT_EQ(known.runModal(), 1000);
    EXPECT_EQ(opened.urls(), QList<QUrl>{knownPage});
    AlertService::setShared(previous);
}

TEST(AlertWithHelpDialogTest, ReturnPressesTheSafeButtonAndNeverOpensThePage)
{
    // The custom-size alert's shape: OK and a help page; and a question whose caller makes the
    // second answer the default.
    struct Case
    {
        const char *name;
        QStringList titles;
        int defaultIndex;
        bool focusHelpFirst;
        int expected;
    };
    // Return gives the default answer even when the help button has the focus: the second and
    // third rows move it there and still expect 1000. The last row makes index 1 the default and
    // so expects 1001.
    const Case cases[] = {
        {"OK and help", {"OK"}, 0, false, 1000},
        {"OK and help, help focused", {"OK"}, 0, true, 1000},
        {"Cancel first", {"Cancel", "Continue"}, 0, true, 1000},
        {"second made default", {"Cancel", "Continue"}, 1, false, 1001},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each row, so a page opened in one cannot count against the next.
        UrlOpenRecorder opened(QStringLiteral("https"));
        AlertRequest request;
        request.messageText = QStringLiteral("Invalid output dimensions");
        request.buttonTitles = c.titles;
        request.helpUrl = kHelpPage;
        request.helpButtonTitle = QStringLiteral("View Solution");
        request.defaultButtonIndex = c.defaultIndex;
        auto alert = AlertWithHelpDialog::alertForRequest(request);
        ASSERT_NE(alert->helpButton(), nullptr);
        QTimer::singleShot(0, alert.get(), [&] {
            if (c.focusHelpFirst)
                alert->helpButton()->setFocus();
            // The key goes where the alert's own focus is, as a user's key press would.
            QWidget *focus = alert->focusWidget() ? alert->focusWidget() : alert.get();
            QTest::keyClick(focus, Qt::Key_Return);
            // A help click leaves the alert up: end it so the test cannot hang.
            QTimer::singleShot(100, alert.get(), [&] {
                if (alert->isVisible())
                    alert->reject();
            });
        });
        EXPECT_EQ(alert->runModal(), c.expected);
        EXPECT_TRUE(opened.urls().isEmpty());
    }
}

// The icon follows the style alone: the first two rows share a style but differ in kind and expect
// the same icon, while the others change the style.
TEST(AlertWithHelpDialogTest, ErrorsCarryTheWarningIconWhateverTheirKind)
{
    struct Case
    {
        const char *name;
        AlertKind kind;
        AlertStyle style;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {"plain error", AlertKind::Plain, AlertStyle::Warning, QMessageBox::Warning},
        {"alert with help", AlertKind::Help, AlertStyle::Warning, QMessageBox::Warning},
        {"a note", AlertKind::Plain, AlertStyle::Informational, QMessageBox::Information},
        {"critical", AlertKind::Help, AlertStyle::Critical, QMessageBox::Critical},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlertRequest request;
        request.kind = c.kind;
        request.style = c.style;
        request.messageText = QStringLiteral("The project could not be saved.");
        request.buttonTitles = {QStringLiteral("OK")};
        EXPECT_EQ(AlertWithHelpDialog::alertForRequest(request)->icon(), c.icon);
    }
    // Made through the model's own factories, an alert is a warning unless told otherwise.
    EXPECT_EQ(AlertWithHelp::plainAlertWithMessageText(QStringLiteral("m"), {"OK"}, QString())
                  .request()
                  .style,
              AlertStyle::Warning);
}

TEST(AlertWithHelpDialogTest, EscapeAndTheCloseButtonPressTheAnswerThatChangesNothing)
{
    // Fetched from the localized strings because the rows with the automatic setting expect Escape
    // to find the button with one of these titles, wherever it stands in the list.
    const QString cancel = localized("CancelAlertButton");
    const QString cancelExport = localized("CancelExportButtonTitle");
    struct Case
    {
        const char *name;
        QStringList titles;
        // Either a position in titles, which names the harmless answer outright, or the automatic
        // setting, which leaves the choice to the dialog.
        int escapeIndex;
        bool withHelp;
        int escape;  ///< the answer Escape gives; 0: Escape leaves the alert up
        int ret;     ///< the answer Return gives
    };
    // With the automatic setting a cancel title wins at any position, so the third of three gives
    // 1002, and a sole button is taken as it is. "Yes" and "No" offer no such answer, so Escape
    // must do nothing. Return gives the first button in every row.
    const Case cases[] = {
        // Escape used to press the first button of every alert.
        {"save question", {"Save", "Don't Save", cancel}, AlertRequest::kAutomaticEscapeButton,
         false, 1002, 1000},
        {"export anyway", {"Export Anyway", cancel}, AlertRequest::kAutomaticEscapeButton, true,
         1001, 1000},
        {"cancel the export", {"Ignore", cancelExport}, AlertRequest::kAutomaticEscapeButton,
         false, 1001, 1000},
        {"cancel first", {cancel, "Continue"}, AlertRequest::kAutomaticEscapeButton, false, 1000,
         1000},
        {"named harmless button, help last", {"Ignore", "Go to Spread"}, 1, true, 1001, 1000},
        {"named first button", {"OK", "Always Allow", "Allow This Time"}, 0, false, 1000, 1000},
        {"the only button", {"OK"}, AlertRequest::kAutomaticEscapeButton, true, 1000, 1000},
        {"no harmless button named", {"Yes", "No"}, AlertRequest::kAutomaticEscapeButton, false,
         0, 1000},
    };
    for (const Case &c : cases) {
        // Each row runs once with Escape and once by closing the window, as both must lead to the
        // same answer.
        for (const bool closeButton : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (closeButton ? ", close button" : ", Escape"));
            AlertRequest request;
            request.messageText = QStringLiteral("Do you want to save the changes?");
            request.buttonTitles = c.titles;
            request.escapeButtonIndex = c.escapeIndex;
            if (c.withHelp) {
                request.helpUrl = kHelpPage;
                request.helpButtonTitle = QStringLiteral("View Solution");
            }
            UrlOpenRecorder opened(QStringLiteral("https"));
            auto alert = AlertWithHelpDialog::alertForRequest(request);
            bool leftUp = false;
            QTimer::singleShot(0, alert.get(), [&] {
                if (closeButton) {
                    alert->close();
                } else {
                    // Keys go to the focused child, as in real use; the alert itself receives them
                    // when nothing has the focus.
                    QWidget *focus = alert->focusWidget() ? alert->focusWidget() : alert.get();
                    QTest::keyClick(focus, Qt::Key_Escape);
                }
                // The delay gives the key or the close time to work. If the alert is still up,
                // that is noted and the last answer is clicked, so that runModal() can return.
                QTimer::singleShot(100, alert.get(), [&] {
                    leftUp = alert->isVisible();
                    if (leftUp)
                        alert->alertButtons().last()->click();
                });
            });
            const int answer = alert->runModal();
            EXPECT_EQ(leftUp, c.escape == 0);
            // When Escape leaves the alert up, the answer comes from the fallback click (1001 for
            // "Yes" and "No") and says nothing about Escape, so it is not compared.
            if (c.escape != 0) {
                EXPECT_EQ(answer, c.escape);
            }
            // Matters for the rows with a help button: dismissing the alert must not be taken as a
            // press on help.
            EXPECT_TRUE(opened.urls().isEmpty());
        }
        // A third run per row, without help and with the default index left alone, checks that
        // naming an escape button does not change what Return presses.
        SCOPED_TRACE(std::string(c.name) + ", Return");
        AlertRequest request;
        request.messageText = QStringLiteral("Question");
        request.buttonTitles = c.titles;
        request.escapeButtonIndex = c.escapeIndex;
        auto alert = AlertWithHelpDialog::alertForRequest(request);
        QTimer::singleShot(0, alert.get(), [&] {
            QWidget *focus = alert->focusWidget() ? alert->focusWidget() : alert.get();
            QTest::keyClick(focus, Qt::Key_Return);
        });
        EXPECT_EQ(alert->runModal(), c.ret);
    }
}
