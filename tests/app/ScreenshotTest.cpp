// The windows of the shell as a user sees them. Run on the offscreen platform by the test
// discovery and on a virtual X server by its own test entry; the images are kept for review.
#include "AppTestSupport.h"

#include <RecordingAlertService.h>

#include <app/AboutWindowController.h>
#include <app/AddLibraryWindowController.h>
#include <app/LicenseAgreementWindowController.h>
#include <app/NewProjectApperanceBoxView.h>
#include <app/ResentProjectTableCellView.h>
#include <app/SettingsWindowController.h>
#include <app/StartupWindowController.h>
#include <ui/controls/AlertWithHelpDialog.h>

#include <foundation/DefaultsCenter.h>
#include <ui/controls/HintPopupView.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/Popover.h>
#include <ui/controls/ProgressWindowController.h>

#include "ScreenshotSupport.h"

#include <QDialog>
#include <QFile>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

// Brings the shell's windows into presentable states and passes each to expectDrawn, which keeps a
// picture and fails when it is blank. No picture is compared with a reference, so a changed layout
// passes here. A window has to be shown before it is passed on, because expectDrawn first waits
// for it to be exposed. The first test gets the start window from a real launch through
// AppDelegate, the second fills one from fake services, and the third goes through the other
// windows and one embedded view.
TEST(ScreenshotTest, ShellWindowsAreDrawn)
{
    ScopedAppHome home;
    RecordingAlertService alerts;
    // The agreement has its own picture below; accepted, the launch goes straight on.
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    TestServices services;
    // The standard services are kept except for two: the redirection of standard error is emptied,
    // and the document controller comes from TestServices. That object is declared before the
    // delegate and is therefore destroyed after it.
    AppServices standard = AppServices::standard();
    standard.redirectStandardError = {};
    standard.documentController = services.make().documentController;
    AppDelegate delegate(std::move(standard), {QStringLiteral("folvara")});
    // The two launch steps are called by hand, in this order, and the start window is asked for
    // only after both.
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    ASSERT_NE(delegate.startupWindowController(), nullptr);
    QWidget *start = delegate.startupWindowController()->window();
    expectDrawn(start, QStringLiteral("start-window"));

    ProgressWindowController progress;
    progress.setIsCancelButtonAvailable(true);
    progress.setType(ProgressWindowController::ImportingImages);
    progress.window()->show();
    // A count part of the way, 42 of 100, rather than an empty or a finished bar.
    progress.updateProgressWithCountOfLoadedImages(42, 100);
    expectDrawn(progress.window(), QStringLiteral("progress-window"));
    progress.close();

    auto alert = AlertWithHelpDialog::alertWithMessageText(
        QStringLiteral("The image cache is large"), {"Clear Cache", "Ignore"},
        QStringLiteral("View Solution"), QUrl("https://support.example/cache"),
        QStringLiteral("The image cache takes 1200 MB."));
    // show returns at once, whereas a modal loop would wait here for a button to be pressed.
    alert->show();
    expectDrawn(alert.get(), QStringLiteral("alert"));
    alert->hide();

    // A hint below a field near the top of the screen.
    start->hide();
    QWidget owner;
    owner.setGeometry(100, 100, 360, 120);
    auto *field = new QWidget(&owner);
    field->setGeometry(40, 40, 120, 24);
    owner.show();
    // The hint is placed against the field, so the owner has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, 10000));
    // The unique_ptr owns the controller. As it is declared after owner, it is gone before the
    // field its popover was attached to.
    std::unique_ptr<HintPopupViewController> hint(HintPopupViewController::instance());
    hint->setHintPopupType(2);
    // Without the animation the popover is not caught halfway when the picture is taken.
    hint->popover()->setAnimates(false);
    hint->showHintForActionName(QStringLiteral("GapWidthTextFieldEntered"), field,
                                Popover::MinYEdge);
    ASSERT_TRUE(hint->popoverIsOpened());
    expectDrawn(hint->popover(), QStringLiteral("hint"));
    hint->closePopover();
}

TEST(ScreenshotTest, StartWindowWithRecentProjects)
{
    ScopedAppHome home;
    FakeDocumentController documents;
    RecordingCloudProofingManager cloud;
    // One project for each kind of row: waiting, approved, logged out with status 0, and never
    // proofed without any properties.
    const struct
    {
        const char *name;
        std::optional<QVariantMap> proofing;
    } projects[] = {
        {"Smith Wedding", QVariantMap{{"proofing_status", 2},
                                      {"album_status_label_text", "Waiting for the client"},
                                      {"album_status_label_type", "waiting"}}},
        {"Garden Party 2024", QVariantMap{{"proofing_status", 2},
                                          {"album_status_label_text", "Approved"},
                                          {"album_status_label_type", "ok"}}},
        {"Family Portraits", QVariantMap{{"proofing_status", 0}}},
        {"Studio Samples", std::nullopt},
    };
    for (const auto &project : projects) {
        const QString path =
            QDir(home.path()).filePath(QString::fromLatin1(project.name) + ".fvproj");
        QFile file(path);
        // Opening for writing is enough to create an empty file, so each listed project exists on
        // disk.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QUrl url = QUrl::fromLocalFile(path);
        documents.recent << url;
        // The key is the fully encoded address, the form the row tests use too: "Smith Wedding" is
        // filed under a name ending in Smith%20Wedding.fvproj.
        if (project.proofing)
            cloud.proofingInfo.insert(url.toString(QUrl::FullyEncoded), *project.proofing);
    }
    StartupWindowController::Services services;
    services.documentController = &documents;
    services.rows.cloudProofingManager = &cloud;
    services.rows.isNetworkConnection = [] { return true; };
    services.rows.isProofingLoginActive = [] { return true; };
    // The services point at documents and cloud, which are declared earlier and so outlive this
    // controller.
    StartupWindowController start(std::move(services));
    QWidget *window = start.window();
    // Selecting the second row puts a selected row between unselected ones in the picture.
    start.recentPorjectsTable()->selectRow(1);
    window->show();
    expectDrawn(window, QStringLiteral("start-window-recent"));
    window->hide();
}

TEST(ScreenshotTest, PreferencesAboutAgreementAndDialogs)
{
    ScopedAppHome home;
    RecordingAlertService alerts;
    SettingsWindowController preferences;
    QWidget *settings = preferences.window();
    settings->show();
    expectDrawn(settings, QStringLiteral("preferences-general"));
    // The same window stays open and only its tab changes between the two pictures.
    preferences.openSettingsTabAtIndex(SettingsWindowController::kOutputTabIndex);
    expectDrawn(settings, QStringLiteral("preferences-output"));
    settings->hide();

    // A fixed text keeps this picture the same from one build to the next.
    AboutWindowController about([] { return QStringLiteral("2024.07"); });
    about.window()->show();
    expectDrawn(about.window(), QStringLiteral("about-window"));
    about.window()->hide();

    // The callback does nothing, so accepting the agreement below starts nothing further.
    LicenseAgreementWindowController agreement([] {});
    agreement.window()->show();
    expectDrawn(agreement.window(), QStringLiteral("licence-agreement"));
    agreement.onAcceptLicense();

    AddLibraryWindowController library;
    library.window()->show();
    // Pressed before the picture is taken, so the window is drawn with the print orientation
    // chosen.
    library.onBtnOrientationPrint();
    expectDrawn(library.window(), QStringLiteral("add-library"));
    library.window()->hide();

    // The box is a view and no window, so a plain widget carries it for the picture.
    QWidget step;
    step.setObjectName(QStringLiteral("appearanceStep"));
    // The selector names this one widget. An unqualified background rule would pass on to the
    // controls inside the box.
    step.setStyleSheet(QStringLiteral("QWidget#appearanceStep { background: white; }"));
    auto *layout = new QVBoxLayout(&step);
    layout->setContentsMargins(20, 20, 20, 20);
    auto *box = new NewProjectApperanceBoxView(&step);
    layout->addWidget(box);
    box->awakeFromNib();
    // The sizes fit the conversions below: 6000 over 20 and 3000 over 10 both give 300, the first
    // number of both parameter sets.
    box->setCurrentCompanyOutputAlbumSize({6000, 3000});
    box->setSelectedLibraryPhysicalSpreadSize({20, 10});
    box->setStrokeConversionParams({300, 2, 2});
    box->setGapDistanceConversionParams({300, 8, 2});
    box->setMattedDisplayColor(Qt::white);
    // Comes after all the setters, so that the fields are filled from the complete set of values.
    box->updateTextFieldValues();
    step.resize(460, 200);
    step.show();
    expectDrawn(&step, QStringLiteral("appearance-box"));
}
