// The about window's version text and the end-user agreement's accept and decline.
#include "AppTestSupport.h"

#include <RecordingAlertService.h>

#include <app/AboutWindowController.h>
#include <app/LicenseAgreementWindowController.h>

#include <foundation/ApplicationVersion.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <platform/ResourceLocator.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

TEST(AboutWindowControllerTest, VersionTextNamesTheCatalogueInUse)
{
    // The window gets a function and not a fixed text, and the lambda reads this variable by
    // reference. Changing the variable later therefore reaches the window without building a new
    // one.
    QString catalogue;
    AboutWindowController about([&catalogue] { return catalogue; });
    about.window();
    // The third argument is the place of the catalogue suffix. With no catalogue it is empty, so
    // the version, build and date stand without any trace of it.
    const QString plain =
        LocalizedStrings::text("BuildVersrion")
            .arg(ApplicationVersion::shortVersionString(), ApplicationVersion::buildID(), QString(),
                 ApplicationVersion::buildDate());
    EXPECT_EQ(about.versionLabel()->text(), plain);
    EXPECT_FALSE(about.versionLabel()->text().contains(QStringLiteral("DEDAR")));

    // Rebuilt before every showing: a newer catalogue shows at once.
    catalogue = QStringLiteral("2024.07");
    // The label keeps its old text until this call asks the function again. Without it the new
    // catalogue name would not appear in a window that has already been built.
    about.updateWindow();
    EXPECT_TRUE(about.versionLabel()->text().contains(QStringLiteral(" / DEDAR 2024.07")));
    EXPECT_EQ(AboutWindowController::catalogueSuffix(QString()), QString());
    EXPECT_FALSE(about.window()->windowTitle().isEmpty());
    EXPECT_EQ(about.window()->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST(LicenseAgreementWindowControllerTest, AcceptingIsRecordedAndDecliningAsksToQuit)
{
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(false);
    int terminations = 0;
    // The quit action is passed in as a function. Here it only counts, so the test can go on after
    // a quit and can tell one request from two.
    LicenseAgreementWindowController agreement([&terminations] { ++terminations; });
    QWidget *window = agreement.window();
    EXPECT_EQ(window->windowTitle(), LocalizedStrings::text("UserLicenseAgreement"));
    EXPECT_TRUE(agreement.licenseAgrrementTextView()->toPlainText().contains(
        QStringLiteral("End-User Licence Agreement")))
        << "the shipped agreement";
    window->show();

    // Declining and answering No leaves the agreement up.
    alerts.responses = {AlertResponse{AlertSecondButtonReturn}};
    // The second button is No, as the order of the titles checked below shows. The answer has to
    // be queued before the click, because the alert is answered while the click is being handled.
    agreement.declineButton()->click();
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts[0].messageText, LocalizedStrings::text("QuitApplicationTitle"));
    EXPECT_EQ(alerts.alerts[0].buttonTitles,
              (QStringList{LocalizedStrings::text("YesPopupAlertButton"),
                           LocalizedStrings::text("NoPopupAlertButton")}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(terminations, 0);
    // Closing the window is declining too.
    alerts.responses = {AlertResponse{AlertSecondButtonReturn}};
    // The close request goes through the same question as the button, and No must stop the window
    // from closing. The list of alerts keeps growing, so the count of 2 covers the click and this
    // close.
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(alerts.alerts.size(), 2);
    EXPECT_FALSE(DefaultsCenter::sharedInstance().isAcceptedLicenseAgreement());

    // Accepting hides the window as well, but it must not be taken for the declining close above:
    // the flag is set and the quit count stays at 0.
    agreement.acceptButton()->click();
    EXPECT_TRUE(DefaultsCenter::sharedInstance().isAcceptedLicenseAgreement());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(terminations, 0);

    // Yes quits.
    LicenseAgreementWindowController declined([&terminations] { ++terminations; });
    declined.window()->show();
    alerts.responses = {AlertResponse{AlertFirstButtonReturn}};
    // Yes is the first button. The count goes from 0 to 1, so the quit action runs exactly once
    // even though the window is hidden as part of the same step.
    declined.onDeclineLicense();
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(declined.window()->isVisible());
}

TEST(LicenseAgreementWindowControllerTest, AnUnreadableAgreementKeepsTheWindowUsable)
{
    ScopedAppHome home;
    QTemporaryDir empty;
    // An empty folder makes the agreement text impossible to find. The override is global, so it
    // is lifted again as soon as window() has loaded the text; left in place it would reach later
    // tests.
    ResourceLocator::setResourceDirectory(empty.path());
    LicenseAgreementWindowController agreement([] {});
    agreement.window();
    ResourceLocator::setResourceDirectory(QString());
    EXPECT_EQ(agreement.licenseAgrrementTextView()->toPlainText(),
              LocalizedStrings::text("UserLicenseAgreementMissing"));
    // The replacement message does not block the user: accepting is still recorded.
    agreement.onAcceptLicense();
    EXPECT_TRUE(DefaultsCenter::sharedInstance().isAcceptedLicenseAgreement());
}

TEST(AppDelegateLicenseTest, DecliningDuringTheLaunchEndsItThere)
{
    ScopedAppHome home;
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(false);
    TestServices services;
    AppServices withAgreement = services.make();
    // This factory replaces the agreement window used at launch and connects its quit action to
    // the delegate, so declining ends in terminate().
    withAgreement.licenseAgreementWindow = [](AppDelegate &delegate) {
        auto agreement = std::make_unique<LicenseAgreementWindowController>(
            [&delegate] { delegate.terminate(); });
        QWidget *window = agreement->window();
        LicenseAgreementWindowController *raw = agreement.get();
        // A zero timer fires only when an event loop runs, so the decline comes after the factory
        // has handed the window over. The raw pointer stays valid across the return, since moving
        // the unique_ptr does not move the controller. The window is the timer's context, so the
        // call is dropped if the window is destroyed first.
        QTimer::singleShot(0, window, [raw] { raw->onDeclineLicense(); });
        return agreement;
    };
    alerts.responses = {AlertResponse{AlertFirstButtonReturn}};
    AppDelegate delegate(std::move(withAgreement), {QStringLiteral("folvara")});
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(delegate.isTerminationRequested());
    EXPECT_FALSE(DefaultsCenter::sharedInstance().isAcceptedLicenseAgreement());
    // The projects timer belongs to a launch that went through. Its absence shows that the steps
    // after the agreement were skipped, and not merely that a quit was requested.
    EXPECT_FALSE(delegate.isProjectsInUseTimerRunning()) << "the launch stopped";
}
