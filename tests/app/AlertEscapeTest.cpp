// Every question of the program with more than one answer, asked as the program asks it and
// answered with the Escape key as a user who does not want to decide presses it: Escape gives
// the Cancel button, or the answer that changes nothing, and nothing is written.
#include "EscapeAnsweringAlerts.h"
#include "MenusAndFocusTestSupport.h"
#include "ScreenshotSupport.h"

#include <app/AlbumExporterWindowAdapter.h>
#include <app/FeedUpdateChecker.h>
#include <app/LicenseAgreementWindowController.h>
#include <app/SettingsWindowController.h>
#include <diagnostics/CrashReportsManager.h>
#include <export/AlbumExporterWindow.h>
#include <export/ExportPrintAlbumBoxView.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities+Alerts.h>
#include <images/ImageResource.h>
#include <platform/IndexSet.h>
#include <platform/UserDefaults.h>
#include <projectwindow/ImagesAlreadyUsedQuestion.h>
#include <projectwindow/browser/ImageBrowserView.h>

#include <UrlOpenRecorder.h>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>

namespace {

// A file that is missing or cannot be opened gives an empty array, just as an empty file does. Two
// failed reads therefore compare equal, so a test that compares bytes before and after should
// first know that the first read gave something, as the quit test does.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The real program with a small print album of the "Test Lab" open in its window, three of
/// four photographs on its one spread; the hooks that would reach the maker's services record
/// their calls instead.
struct EscapeProgram
{
    // The app member is built in the initializer list, after home and hooks, which are declared
    // before it. The body then prepares settings, the project file and the photographs; nothing is
    // launched until open().
    EscapeProgram()
        : app(services(hooks), {QStringLiteral("folvara")})
    {
        // Qt's own dialogs are widgets of this process, so activeModalWidget() can see them, and
        // the waits below depend on that. A native dialog would not show up there.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
        defaults.setIsAcceptedLicenseAgreement(true);
        defaults.setDisplayColorProfileWarning(false);
        // The case about images already placed later checks that this setting is still off, so it
        // has to start off.
        defaults.setAllowImagesUsedMoreThanOnce(false);
        defaults.setShouldOpenFolderAfterExport(false);
        const QString albums = home.filePath(QStringLiteral("Albums"));
        QDir().mkpath(albums);
        path = QDir(albums).filePath(QStringLiteral("Escape.fvproj"));
        // Small, so that an export of it takes a moment only.
        EXPECT_TRUE(saveTestLabProject(path, {{QStringLiteral("album_size"), QStringLiteral("{8, 4}")},
                                              {QStringLiteral("output_size"), QStringLiteral("{8.25, 4.25}")},
                                              {QStringLiteral("dpi"), qint64(100)}}));
        shoot = home.filePath(QStringLiteral("Photos"));
        QDir().mkpath(shoot);
        // The green value tells the four files apart: 100, 130, 160 and 190 for i from 0 to 3.
        for (int i = 0; i < 4; ++i) {
            QImage image(QSize(600, 400), QImage::Format_RGB32);
            image.fill(QColor(60, 100 + 30 * i, 150));
            EXPECT_TRUE(image.save(shoot + QStringLiteral("/P_%1.jpg").arg(i), "JPEG"));
        }
    }

    // Static because it runs while the members are still being built. The lambdas keep a reference
    // to the caller's list, so that list must outlive every copy of the returned services.
    static AppServices services(QStringList &hooks)
    {
        AppServices made = menusTestServices();
        made.sendMinimalConfigurationState = [&hooks] { hooks << "sendMinimalConfigurationState"; };
        // Calls done at once, as if the sending had finished, so a caller that continues in the
        // callback is not left waiting.
        made.sendApplicationConfigurationState = [&hooks](std::function<void()> done) {
            hooks << "sendApplicationConfigurationState";
            if (done)
                done();
        };
        return made;
    }

    // Takes the program through both launch phases, opens the project from the start window's
    // entry point, imports the folder and places three images. It returns false at the first wait
    // that runs out; until the project window has been found, the window member stays null.
    bool open()
    {
        app.applicationWillFinishLaunching();
        app.applicationDidFinishLaunching();
        app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(path));
        if (!menusWaitFor([&] { return menusProjectWindowOf(app, path) != nullptr; }))
            return false;
        window = menusProjectWindowOf(app, path);
        if (!menusWaitFor([&] { return window->isVisible(); }))
            return false;
        ImagesManager *images = window->document()->imagesManager();
        window->imageImport().importImagesToProjectWithPaths({shoot});
        // All three conditions are needed: the four images may be listed while their loading still
        // runs, and a modal widget still up would get in the way of the first question.
        if (!menusWaitFor(
                [&] {
                    return images->arrayUUIDs().size() == 4 && !images->loadingInProcess()
                        && !QApplication::activeModalWidget();
                },
                30000))
            return false;
        // The first three images are placed and the fourth stays off the spread. Later cases build
        // on this: first() is an image already in use, last() is one that is not.
        window->spreadsView()->addImageUUIDs(images->arrayUUIDs().mid(0, 3), 0);
        return menusWaitFor([&] { return window->document()->albumManager()->currentSpreadsCount() == 1; });
    }

    // Gives null when the exporter window is not the adapter type. Cases that use the result
    // without a check rely on the adapter being there.
    AlbumExporterWindow *sheet() const
    {
        auto *adapter =
            dynamic_cast<AlbumExporterWindowAdapter *>(window->imageImport().albumExporterWindow());
        return adapter ? adapter->window() : nullptr;
    }

    // Members are built in this order and destroyed in reverse. The delegate thus finds the home
    // folder and the hook list ready when it is built, and is gone before either of them is.
    ScopedAppHome home;
    QStringList hooks;
    AppDelegate app;
    QString path;
    QString shoot;
    // Not owned here; open() fills it in from the running program.
    FVProjectWindow *window = nullptr;
};

/// One question: how the program comes to ask it, the title Escape must press, and what must
/// hold afterwards.
struct EscapeCase
{
    // Shown with each failure through SCOPED_TRACE, so it should tell the cases apart.
    const char *name;
    // The localized title, compared with the title of the button that was really pressed, not with
    // its position.
    QString harmless;
    // Must lead to at least one alert. A fatal assertion inside it leaves only this function, and
    // the loop then stops because no question was recorded.
    std::function<void()> ask;
    // Runs after the alert is answered and no modal widget is left, so it sees the final state.
    std::function<void()> check;
};

// The program runs as a process of its own, so no Qt object of it can be reached from here. Its
// windows are looked up by process id, and an empty result means that no dialog is showing.
std::optional<ServerInput::ShownWindow> dialogOf(const QProcess &program)
{
    return ServerInput::dialogOfProcess(program.processId());
}

std::optional<ServerInput::ShownWindow> mainWindowOf(const QProcess &program)
{
    return ServerInput::mainWindowOfProcess(program.processId());
}

// Window id 0 grabs from the screen itself, not from one window. Whatever covers the rectangle is
// in the picture too, and the coordinates are global ones.
QImage screenPixels(const QRect &global)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, global.x(), global.y(), global.width(), global.height()).toImage();
}

QString userLog(const QString &home)
{
    return QString::fromUtf8(fileBytes(home + QStringLiteral("/data/User Data/userlogs.log")));
}

} // namespace

// The program itself, started with an album whose window then takes two photographs opened with
// the program: Ctrl+Q asks whether to save, Escape goes back to the album with the program
// running and its file as it was; Return then saves it (the default answer) and quits.
TEST(AlertEscapeTest, EscapeOnTheQuitQuestionKeepsTheProgramRunningAndTheFileAsItWas)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    ScopedAppHome home;
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT "/alerts-drawn"));
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    defaults.setIsAcceptedLicenseAgreement(true);
    defaults.setDisplayColorProfileWarning(false);
    // The program started below is another process and can only see settings that have been
    // written out, so this has to come before the start.
    ASSERT_TRUE(UserDefaults::standardUserDefaults().synchronize());
    const QString albums = home.filePath(QStringLiteral("Albums"));
    QDir().mkpath(albums);
    const QString path = QDir(albums).filePath(QStringLiteral("Quit.fvproj"));
    ASSERT_TRUE(saveTestLabProject(path));
    const QString shoot = home.filePath(QStringLiteral("Photos"));
    QDir().mkpath(shoot);
    QStringList photos;
    // The two greens are 110 and 150, the same values that showsPhotographs looks for on the
    // screen. Change them in both places.
    for (int i = 0; i < 2; ++i) {
        QImage image(QSize(900, 600), QImage::Format_RGB32);
        image.fill(QColor(70, 110 + 40 * i, 150));
        photos << shoot + QStringLiteral("/Q_%1.jpg").arg(i);
        ASSERT_TRUE(image.save(photos.last(), "JPEG"));
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The started program gets the same home folder as this test, and with it the settings and the
    // log file that the test writes and reads.
    environment.insert(QStringLiteral("FOLVARA_HOME"), home.path());
    // Windows are found and keys sent through the X server, so the program must not pick another
    // platform plugin.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(FOLVARA_EXECUTABLE), {path});
    ASSERT_TRUE(program.waitForStarted());
    // A failed ASSERT returns from the test at once; this guard then ends the program so that it
    // does not outlive the test. It is declared after the process object and so runs before that
    // is destroyed.
    const auto stop = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });
    ASSERT_TRUE(menusWaitFor(
        [&] {
            // A window of 500 pixels or less does not count as the album's, and an open dialog
            // holds the wait back too, so the test does not go on with a question already on the
            // screen.
            const auto window = mainWindowOf(program);
            return window && window->geometry.width() > 500 && !dialogOf(program);
        },
        120000))
        << "the album's window did not open";
    // Read after the album has opened, so that anything the opening itself writes is not taken for
    // a save by Escape.
    const QByteArray saved = fileBytes(path);
    ASSERT_FALSE(saved.isEmpty());

    // The user waits until the photographs show, then clicks the window's title bar.
    const auto showsPhotographs = [&] {
        const std::optional<ServerInput::ShownWindow> shown = mainWindowOf(program);
        if (!shown)
            return false;
        const QImage pixels = screenPixels(shown->geometry).convertToFormat(QImage::Format_RGB32);
        qint64 near = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                // The sum of the three channel differences may reach 23, which leaves room for
                // JPEG and scaling. A pixel of 75, 116, 146 differs from 70, 110, 150 by 5 + 6 + 4
                // = 15 and counts; against green 150 the sum is 43 and it does not. The comparison
                // binds before the +=, so each test adds 0 or 1.
                const QRgb p = pixels.pixel(x, y);
                for (const int green : {110, 150})
                    near += std::abs(qRed(p) - 70) + std::abs(qGreen(p) - green) + std::abs(qBlue(p) - 150) < 24;
            }
        }
        // A patch of 20 by 20 matching pixels gives 400 and is still too little; 21 by 21 gives
        // 441 and is enough. A few stray pixels of a similar colour do not pass.
        return near > 400;
    };
    // The photographs opened with the program come into the open album. Photographs handed
    // over while the album is still opening may be dropped: the user opens them again.
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        // A second start of the same executable with the same home hands the photographs to the
        // running one. It has to end by itself within the minute, or the test fails here.
        QProcess opener;
        opener.setProcessEnvironment(environment);
        opener.start(QStringLiteral(FOLVARA_EXECUTABLE), photos);
        ASSERT_TRUE(opener.waitForFinished(60000));
        shown = menusWaitFor(showsPhotographs, 20000);
    }
    if (!shown) {
        // The whole screen is kept, not only the window, so that whatever stood in the way can be
        // seen in the picture.
        keep(screenPixels(QGuiApplication::primaryScreen()->geometry()),
             QStringLiteral("alerts-drawn/quit-photographs-missing"));
        FAIL() << "the photographs did not come into the album; the program's log:\n"
               << userLog(home.path()).right(3000).toStdString();
    }
    // The geometry is asked for again, because the window may have been moved or resized since the
    // first look.
    const std::optional<ServerInput::ShownWindow> album = mainWindowOf(program);
    ASSERT_TRUE(album);
    ASSERT_FALSE(dialogOf(program)) << "an alert came with the photographs";
    // The reported geometry leaves out the window frame, so a point 8 pixels above its top lies on
    // the title bar. The click gives the window the keyboard without touching anything in the
    // album.
    ServerInput::clickAt(QPoint(album->geometry.center().x(), album->geometry.top() - 8));

    ServerInput::key(Qt::Key_Q, Qt::ControlModifier);
    // A key typed while the window manager still hands the keyboard over is lost: the user
    // types it again.
    if (!menusWaitFor([&] { return dialogOf(program).has_value(); }, 5000)
        && program.state() == QProcess::Running)
        ServerInput::key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return dialogOf(program).has_value(); }, 20000))
        << "Ctrl+Q asked nothing; the program " << (program.state() == QProcess::Running ? "runs" : "ended");
    // The dialog can be found before it is painted and has the keyboard. The pause lets both
    // happen before the screen is grabbed and the next key is sent.
    QTest::qWait(500);
    const std::optional<ServerInput::ShownWindow> question = dialogOf(program);
    ASSERT_TRUE(question);
    const QImage asked = screenPixels(question->geometry);
    keep(asked, QStringLiteral("alerts-drawn/quit-question"));
    EXPECT_TRUE(isDrawnImage(asked)) << "the quit question is not drawn";

    ServerInput::key(Qt::Key_Escape);
    // The wait also ends when the program does. An Escape that quits is then reported by the state
    // check below and not as a dialog that stayed open.
    EXPECT_TRUE(menusWaitFor([&] { return !dialogOf(program) || program.state() == QProcess::NotRunning; }));
    // The user looks for a moment: the program is still there.
    QTest::qWait(2000);
    EXPECT_EQ(program.state(), QProcess::Running) << "Escape quit the program";
    // Compared inside EXPECT_TRUE, so that a failure does not print the bytes of the whole
    // project.
    EXPECT_TRUE(fileBytes(path) == saved) << "Escape saved the album";
    const std::optional<ServerInput::ShownWindow> after = mainWindowOf(program);
    ASSERT_TRUE(after) << "the album's window went";
    keep(screenPixels(after->geometry), QStringLiteral("alerts-drawn/quit-question-escaped"));

    // Return is still the default answer: Save, and the program ends.
    ServerInput::key(Qt::Key_Q, Qt::ControlModifier);
    // That the question comes a second time also shows that Escape left the changes unsaved and
    // did not throw them away.
    ASSERT_TRUE(menusWaitFor([&] { return dialogOf(program).has_value(); }, 20000));
    QTest::qWait(500);
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return program.state() == QProcess::NotRunning; }, 60000))
        << "Return did not quit";
    // A crash or a kill also gives NotRunning, so the way the program ended is checked on its own.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // Read only after the process has ended, when the save can no longer be half done.
    const QByteArray written = fileBytes(path);
    EXPECT_FALSE(written == saved) << "Return did not save the album";
    // Changed bytes alone do not prove a good save. The file is read into a new document in this
    // process and must hold both photographs.
    FVProjectDocument reopened;
    ASSERT_TRUE(reopened.readFromURL(QUrl::fromLocalFile(path)));
    EXPECT_EQ(reopened.imagesManager()->arrayUUIDs().size(), 2)
        << "the saved album does not hold the photographs";
}

// Runs one table of questions against a single open album. The cases share the album, the settings
// and the variables below and some use what an earlier one left behind, so their order is part of
// the test: the overwrite case needs the files of the finished export, and the last case needs the
// quality of 92 set in the low-quality one.
TEST(AlertEscapeTest, EscapeAnswersEveryQuestionWithItsHarmlessButtonAndWritesNothing)
{
    EscapeProgram program;
    ASSERT_TRUE(program.open());
    FVProjectWindow *window = program.window;
    FVProjectDocument *document = window->document();
    AlbumManager *album = document->albumManager();
    ImagesManager *images = document->imagesManager();
    const QString placed = images->arrayUUIDs().first();
    // Made after open(), so its list of answers holds nothing from the launch or the import.
    EscapeAnsweringAlerts alerts;

    // Shared between the ask and check parts of a case. The value of the case before stays in
    // them, so ask has to assign the one that its check reads.
    int answer = 0;
    bool allowed = true;
    QByteArray before;
    const QString exports = program.home.filePath(QStringLiteral("Exports"));
    QDir().mkpath(exports);
    // These record the folders and pages that the program asks to open; the checks expect the
    // lists to stay empty.
    UrlOpenRecorder openedFolders(QStringLiteral("file"));
    UrlOpenRecorder openedPages(QStringLiteral("https"));

    // The server answers from this thread's event loop, so a request is served only while the test
    // is waiting in menusWaitFor.
    QHttpServer feed;
    feed.route("/feed", [] {
        return QHttpServerResponse(
            "application/xml",
            R"(<updates><update version="99.0" page="https://dl.example/99"/></updates>)");
    });
    // With no port given the system picks a free one, which is why the feed's address can be put
    // together only after listen().
    const quint16 feedPort = feed.listen(QHostAddress::LocalHost);
    FeedUpdateChecker checker;
    checker.setFeedURL(QUrl(QStringLiteral("http://127.0.0.1:%1/feed").arg(feedPort)));
    bool checked = false;
    // The request ends some time after checkForUpdates() returns; the case below polls this flag
    // to know when.
    checker.setCheckFinishedHandler([&](const std::optional<UpdateFeedEntry> &, const QString &) {
        checked = true;
    });

    // Stands in for the application: it reports that nothing is launching and no modal window is
    // up, and it counts the feedback requests in place of sending them.
    struct CrashDelegate final : CrashReportsManagerDelegate
    {
        bool isLaunchingOrModalWindowShown() const override { return false; }
        void submitFeedbackAfterCrash() override { ++submitted; }
        int submitted = 0;
    } crashDelegate;
    QTemporaryDir crashFolder;
    CrashReportsEnvironment crashEnvironment;
    crashEnvironment.folder = crashFolder.path();
    crashEnvironment.processName = QStringLiteral("Folvara");
    CrashReportsManager crashes(crashEnvironment);
    crashes.setDelegate(&crashDelegate);

    bool terminated = false;
    // The handler sets a flag where the real program would end, so the test process survives if
    // the wrong button is pressed.
    LicenseAgreementWindowController licence([&terminated] { terminated = true; });
    SettingsWindowController settings;

    // Presses the button, waits until the sheet no longer exports and then joins the run's thread.
    // Without the join, file names and times could be read while the thread is still finishing.
    const auto exportNow = [&] {
        AlbumExporterWindow *sheet = program.sheet();
        sheet->exportButtonPressed();
        menusWaitFor([sheet] { return !sheet->isExporting(); }, 60000);
        sheet->waitForRunThread();
    };
    // Sorted, so that two listings of the folder compare equal whatever order the file system
    // gives. Subfolders are left out.
    const auto exported = [&] {
        QStringList files = QDir(exports).entryList(QDir::Files);
        files.sort();
        return files;
    };
    // Filled by the check of the finished export and read by the overwrite case after it.
    QStringList firstRun;
    QHash<QString, QDateTime> firstTimes;

    const QString cancel = localized("CancelAlertButton");
    const QString cancelExport = localized("CancelExportButtonTitle");
    // The harmless button has no fixed place: the export warnings expect the second button, the
    // disk-space question the first. Each case therefore names the title. The lambdas capture by
    // reference, so everything they use has to live until the loop is done.
    const EscapeCase cases[] = {
        {"unsaved changes when the window closes", cancel,
         [&] {
             // Marks the document as edited without changing its content, so that closing the
             // window has something to ask about.
             document->updateChangeCount(Document::ChangeDone);
             before = fileBytes(program.path);
             window->close();
         },
         [&] {
             EXPECT_TRUE(window->isVisible());
             EXPECT_TRUE(document->isDocumentEdited());
             EXPECT_TRUE(fileBytes(program.path) == before) << "the project was saved";
         }},
        {"revert with unsaved changes", cancel,
         [&] { answer = int(document->displayUnsavedChangesPopupAlert()); },
         [&] {
             // Compares with the bytes stored by the case before this one, so the two have to stay
             // in this order.
             EXPECT_EQ(answer, 0);
             EXPECT_TRUE(fileBytes(program.path) == before) << "the project was changed";
         }},
        {"upscaled images before the export", localized("NavigateToSpreadButton"),
         [&] { answer = window->imageImport().showUpscaledImageWarnings(); },
         [&] { EXPECT_EQ(answer, AlertSecondButtonReturn) << "the export went on"; }},
        {"images used twice before the export", localized("NavigateToSpreadButton"),
         [&] { answer = Utilities::displayAlertWithDuplicatedImagesForExport({QStringLiteral("P_0.jpg")}); },
         [&] { EXPECT_EQ(answer, AlertSecondButtonReturn) << "the export went on"; }},
        {"first and last spread kinds before the export", cancelExport,
         [&] { answer = window->imageImport().showIncorrectExportLayoutAlert(); },
         [&] { EXPECT_EQ(answer, AlertSecondButtonReturn) << "the export went on"; }},
        {"page count before the export", cancel, [&] { answer = window->imageImport().showPagesLimitationAlert(); },
         [&] { EXPECT_EQ(answer, AlertSecondButtonReturn) << "the export went on"; }},
        {"images already placed", localized("DontPlaceAlertButton"),
         [&] {
             // The image passed in is already on the spread, which is what brings up the question.
             // The alert itself is made by the function given here, with the button titles it
             // receives.
             allowed = ImagesAlreadyUsedQuestion::allowDroppingWithUUIDs(
                 album, {placed},
                 [](const QStringList &buttons) {
                     return AlertWithHelp::plainAlertWithMessageText(
                         localized("ImageAlreadyUsedAlertTitle"), buttons, QString());
                 },
                 window);
         },
         [&] {
             EXPECT_FALSE(allowed);
             // Escape must neither allow this one drop nor turn on the permission for later ones.
             EXPECT_FALSE(DefaultsCenter::sharedInstance().allowImagesUsedMoreThanOnce());
         }},
        {"images removed from the project", localized("NoPopupAlertButton"),
         [&] {
             auto *browser = dynamic_cast<ImageBrowserView *>(window->imageBrowserView());
             // Inside a lambda a fatal assertion leaves the lambda and not the test. The loop's
             // check for a new answer is what stops the test afterwards.
             ASSERT_NE(browser, nullptr);
             allowed = browser->isAllowedRemoveImagesWithIndexes(IndexSet{0});
         },
         [&] {
             EXPECT_FALSE(allowed);
             EXPECT_EQ(images->arrayUUIDs().size(), 4);
         }},
        {"relink of a missing image", localized("NoPopupAlertButton"),
         [&] {
             const ImageResourcePtr image =
                 images->dictImageResources().value(images->arrayUUIDs().last());
             ASSERT_TRUE(image);
             // The path points to no file, which makes the image a missing one, while the folder
             // handed over next does hold a file of that name. The image is not among the three
             // placed ones, so the exports further down do not need it.
             image->setPathToOriginalFile(QStringLiteral("/gone/P_3.jpg"));
             window->imageImport().relinkMissedResources({image}, program.shoot);
         },
         [&] {
             EXPECT_EQ(images->imageResourceWithUUID(images->arrayUUIDs().last())->pathToOriginalFile(),
                       QStringLiteral("/gone/P_3.jpg"));
         }},
        {"a project of an older version", localized("DontOpen"),
         [&] { answer = int(document->displayAlertWithCopyProjectString(QStringLiteral("1.0.0"))); },
         [&] { EXPECT_NE(answer, 1) << "a copy would be written"; }},
        {"too little room to open a project", cancel,
         [&] { answer = int(document->displayAlertWithLoadingProjectNotEnoughDiskSpaceString(100, 1)); },
         [&] { EXPECT_EQ(answer, AlertFirstButtonReturn) << "the opening went on"; }},
        {"spreads exported as pages against the company's rule", cancel,
         [&] {
             AlbumExporterWindow *sheet = program.sheet();
             ASSERT_NE(sheet, nullptr);
             // The default values are set first, so that flipping the box is what makes the choice
             // depart from them. The box is flipped back after the check, because later cases
             // export with this sheet.
             sheet->setDefaultValues();
             QCheckBox *pages = sheet->exportPrintVersionBox()->exportSpreadsAsPagesButton();
             pages->setChecked(!pages->isChecked());
             allowed = sheet->checkExportMode();
             pages->setChecked(!pages->isChecked());
         },
         [&] { EXPECT_FALSE(allowed); }},
        {"a low JPEG quality", cancelExport,
         [&] {
             DefaultsCenter::sharedInstance().setJPEGOutputQuality(50.0f);
             AlbumExporterWindow *sheet = program.sheet();
             // click() toggles the box and sends its clicked signal, which setChecked() does not.
             // It is pressed only when off, since a second click would turn it off again.
             if (!sheet->exportPrintVersionBox()->boxViewStateButton()->isChecked())
                 sheet->exportPrintVersionBox()->boxViewStateButton()->click();
             allowed = sheet->checkJPEGQuality();
             // Not only tidying up: the last case expects this value of 92 to be unchanged.
             DefaultsCenter::sharedInstance().setJPEGOutputQuality(92.0f);
         },
         [&] { EXPECT_FALSE(allowed); }},
        {"the export has finished", localized("OkPopupAlertButton"),
         [&] {
             program.sheet()->exportPrintVersionBox()->setExportFolderPath(exports);
             exportNow();
         },
         [&] {
             // Keeps the names and times of the files as the baseline for the overwrite case. An
             // empty list would make that comparison pass without proving anything, so it is
             // refused here.
             firstRun = exported();
             EXPECT_FALSE(firstRun.isEmpty());
             for (const QString &file : std::as_const(firstRun))
                 firstTimes.insert(file, QFileInfo(QDir(exports).filePath(file)).lastModified());
             EXPECT_TRUE(openedFolders.urls().isEmpty());
         }},
        {"files the export would overwrite", cancelExport,
         [&] {
             window->imageImport().albumExporterWindow()->setDefaultValues();
             // Set after the default values, so that the second run goes to the folder that
             // already holds the first run's files.
             program.sheet()->exportPrintVersionBox()->setExportFolderPath(exports);
             exportNow();
         },
         [&] {
             // The names alone would be the same after an overwrite as well; the modification
             // times are what show that no file was written again.
             EXPECT_EQ(exported(), firstRun);
             for (const QString &file : std::as_const(firstRun))
                 EXPECT_EQ(QFileInfo(QDir(exports).filePath(file)).lastModified(), firstTimes.value(file))
                     << file.toStdString() << " was written again";
         }},
        {"configuration for the feedback", localized("NoPopupAlertButton"),
         [&] { program.app.callFVFeedbackURL(); },
         [&] {
             // The filter matches both recorded hook names. A list with just the minimal one shows
             // that the full configuration was not sent and that the minimal one went out once.
             EXPECT_EQ(program.hooks.filter(QStringLiteral("ConfigurationState")),
                       QStringList{QStringLiteral("sendMinimalConfigurationState")});
         }},
        {"a large image cache", localized("IgnoreAlertButton"),
         [&] {
             const QString cache = PathsManager::sharedManager().pathCachedProjectResources();
             QDir().mkpath(cache);
             QFile big(QDir(cache).filePath(QStringLiteral("big.bin")));
             ASSERT_TRUE(big.open(QIODevice::WriteOnly));
             big.write(QByteArray(3 * 1000 * 1000, 'c'));
             big.close();
             // In force only until this lambda returns: a volume of 1 TB with 10 MB free, against
             // a cache of 3 MB. The check has to run inside this scope to see these sizes.
             ScopedVolumeSize volume(1000000000000, 10 * 1000 * 1000);
             program.app.checkCachedImagesFolderSize(0);
         },
         [&] {
             EXPECT_TRUE(QFileInfo::exists(QDir(PathsManager::sharedManager().pathCachedProjectResources())
                                               .filePath(QStringLiteral("big.bin"))))
                 << "the cache was cleared";
         }},
        {"a newer version of the program", localized("UpdateAvailableLaterButton"),
         [&] {
             // The handler may run before or after the question; the loop's own wait for modal
             // widgets covers the second order.
             checker.checkForUpdates();
             menusWaitFor([&] { return checked; }, 10000);
         },
         [&] { EXPECT_TRUE(openedPages.urls().isEmpty()); }},
        {"a crash of the last run", localized("CrashReportIgnore"),
         [&] {
             DefaultsCenter::sharedInstance().setDisplaySubmitFeadbackAlert(true);
             // Counted before the call, because the question may come only after
             // notifyUserAboutCrashes() has returned. The wait ends as soon as one more answer is
             // recorded.
             const qsizetype shown = alerts.answers.size();
             crashes.notifyUserAboutCrashes();
             menusWaitFor([&] { return alerts.answers.size() > shown; });
         },
         [&] { EXPECT_EQ(crashDelegate.submitted, 0); }},
        {"declining the end-user agreement", localized("NoPopupAlertButton"),
         [&] { licence.onDeclineLicense(); },
         [&] { EXPECT_FALSE(terminated); }},
        {"a value the preferences refuse", localized("OkPopupAlertButton"),
         [&] {
             // Called for its effect: it has the window made before one of its text fields is
             // used.
             settings.window();
             allowed = settings.controlDidFailToFormatString(settings.outputJPEGQualityTextField(),
                                                              QStringLiteral("abc"));
         },
         [&] { EXPECT_EQ(DefaultsCenter::sharedInstance().JPEGOutputQuality(), 92.0f); }},
    };
    for (const EscapeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The answers of all cases go into one list. Remembering its length here separates this
        // case's alerts from the earlier ones.
        const qsizetype asked = alerts.answers.size();
        c.ask();
        ASSERT_TRUE(menusWaitFor([&] { return !QApplication::activeModalWidget(); }, 20000));
        // Collects every message of this case for the failure text, so that an unexpected extra
        // alert can be recognised.
        QStringList seen;
        for (qsizetype i = asked; i < alerts.answers.size(); ++i)
            seen << alerts.answers.at(i).messageText;
        // The question itself; a run may tell more (the export's progress is no question).
        ASSERT_GE(alerts.answers.size(), asked + 1) << "no question was asked";
        // The last alert is taken as the question, so a case must not cause another alert after
        // the one it is about.
        const EscapeAnsweringAlerts::Answer &question = alerts.answers.last();
        // A notice with a single button would pass the title check whatever Escape did, so at
        // least two buttons are required.
        EXPECT_GE(question.buttonTitles.size(), 2) << question.messageText.toStdString();
        EXPECT_EQ(question.pressed.toStdString(), c.harmless.toStdString())
            << question.messageText.toStdString() << " | " << seen.join(u'|').toStdString();
        c.check();
    }
    // The window goes while its questions are still answered.
    document->updateChangeCount(Document::ChangeCleared);
    // The changes are cleared just before, so closing needs no answer. With the Cancel of the
    // first case the window would stay open and the wait below would run out.
    window->close();
    EXPECT_TRUE(menusWaitFor([&] { return program.app.documentController()->documents().isEmpty(); }));
}
