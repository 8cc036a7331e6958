// The first alerts of a new project's window in the real program on a virtual X server with a
// window manager: drawn when the user looks at them, their sentences apart; and the windows
// under an alert drawn as well.
#include "MenusAndFocusTestSupport.h"
#include "NewProjectWizardSupport.h"

#include "ScreenshotSupport.h"

#include <UrlOpenRecorder.h>

#include <album/AlbumSpecifications.h>
#include <app/AlbumExporterWindowAdapter.h>
#include <app/AlbumSpecificationsView.h>
#include <app/NewProjectWindowController.h>
#include <app/ShellWindowController.h>
#include <clipboard/NamedPasteboard.h>
#include <export/AlbumExporter.h>
#include <export/AlbumExporterWindow.h>
#include <export/ExportPrintAlbumBoxView.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/LocalizedStrings.h>
#include <projectwindow/timeline/TimelineViewInterface.h>
#include <ui/collection/AnimatedTableView.h>
#include <ui/controls/AlertWithHelpDialog.h>
#include <ui/controls/ConfirmButton.h>
#include <ui/controls/ProgressWindowController.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QDialog>

#include <cstdlib>

namespace {

/// An alert as the screen showed it half a second after it came up.
struct MenusSeenAlert
{
    QString text;
    QString informative;
    QImage shown;
};

/// The screen's pixels of the window are those of a drawn, light alert, not a dark box.
bool menusLooksDrawn(const QImage &image)
{
    if (!isDrawnImage(image))
        return false;
    qint64 light = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            light += qGray(image.pixel(x, y)) > 128 ? 1 : 0;
    }
    return light * 2 > qint64(image.width()) * image.height();
}

/// Watches for alerts and, half a second after one comes up, reads the screen's pixels of it
/// and has `answer` dismiss it, as a user looks and then answers.
class MenusAlertWatch
{
public:
    explicit MenusAlertWatch(std::function<void(QMessageBox *)> answer)
        : m_answer(std::move(answer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(20);
    }

    QList<MenusSeenAlert> seen;

private:
    void look()
    {
        QMessageBox *box = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *candidate = qobject_cast<QMessageBox *>(top); candidate && candidate->isVisible())
                box = candidate;
        }
        if (!box)
            return;
        if (box == m_answered) {
            // A click or key a loaded server lost: the user answers again, as one would.
            if (m_sinceAnswer.elapsed() > 3000) {
                m_sinceAnswer.start();
                m_answer(box);
            }
            return;
        }
        if (box != m_current) {
            m_current = box;
            m_since.start();
        }
        if (m_since.elapsed() < 500)
            return;
        m_answered = box;
        seen.append({box->text(), box->informativeText(),
                     box->screen()->grabWindow(box->winId()).toImage()});
        keep(seen.last().shown, QStringLiteral("first-alerts-%1").arg(seen.size()));
        m_sinceAnswer.start();
        m_answer(box);
    }

    std::function<void(QMessageBox *)> m_answer;
    QTimer m_timer;
    QPointer<QMessageBox> m_current;
    QPointer<QMessageBox> m_answered;
    QElapsedTimer m_since;
    QElapsedTimer m_sinceAnswer;
};

/// The share of a window under an alert that must show its own pixels. A window never painted
/// shows under a tenth of them; a drawn one a little less than all while the window manager
/// still places and sizes it.
constexpr double kUnderDrawnShare = 0.75;

/// What the screen showed of the window under a progress window: as the progress window came
/// and, when it was still up a little later, while it ran.
struct SeenUnderProgress
{
    QString title;
    double atShow = -1;
    double whileUp = -1;
};

/// Watches for the progress windows of the program: reads the window under each (the one
/// `under` names) the moment it shows, and again a third of a second later while it is up.
class ProgressUnderWatch final : public QObject
{
public:
    ProgressUnderWatch(QString name, std::function<QWidget *()> under)
        : m_name(std::move(name))
        , m_under(std::move(under))
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~ProgressUnderWatch() override { QApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *progress = qobject_cast<QDialog *>(watched);
        if (event->type() != QEvent::Show || !progress
            || progress->objectName() != QLatin1String("ProgressWindowController"))
            return false;
        QWidget *under = m_under();
        if (!under || !under->isVisible())
            return false;
        seen.append({progress->windowTitle()});
        const qsizetype index = seen.size() - 1;
        QImage picture;
        seen[index].atShow = menusUnderOwnShare(under, progress, &picture);
        keep(picture, QStringLiteral("alerts-drawn/%1-progress-%2-under").arg(m_name).arg(index + 1));
        const QPointer<QDialog> guard(progress);
        const QPointer<QWidget> underGuard(under);
        QTimer::singleShot(330, this, [this, guard, underGuard, index] {
            if (!guard || !guard->isVisible() || !underGuard || !underGuard->isVisible())
                return;
            QImage later;
            seen[index].whileUp = menusUnderOwnShare(underGuard, guard, &later);
            keep(later, QStringLiteral("alerts-drawn/%1-progress-%2-under-later").arg(m_name).arg(index + 1));
        });
        return false;
    }

    QList<SeenUnderProgress> seen;

private:
    QString m_name;
    std::function<QWidget *()> m_under;
};


/// The frame's middle lies on the window: the window system stacked it over that window.
bool menusCentredOver(const QRect &frame, const QWidget *window)
{
    return window && window->frameGeometry().contains(frame.center());
}

} // namespace

// A new project's window opens as the wizard hands it over, with the album company's hint as
// its first alert; after the window is made smaller, File > Export brings up the page-count
// alert.
// Each is drawn when the user looks at it, and the page count reads as two sentences.
TEST(FirstAlertsEndToEndTest, TheFirstAlertsOfANewProjectWindowAreDrawn)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    DefaultsCenter::sharedInstance().setDisplayColorProfileWarning(false);
    const QString albums = home.filePath(QStringLiteral("Albums"));
    QDir().mkpath(albums);
    const QString path = QDir(albums).filePath(QStringLiteral("New Album.fvproj"));
    const QString shoot = home.filePath(QStringLiteral("Photos"));
    QDir().mkpath(shoot);
    for (int i = 0; i < 3; ++i) {
        QImage image(QSize(1800, 1200), QImage::Format_RGB32);
        image.fill(QColor(90, 120 + 30 * i, 160));
        ASSERT_TRUE(image.save(shoot + QStringLiteral("/DSC_%1.jpg").arg(i), "JPEG"));
    }
    ASSERT_TRUE(saveTestLabProject(
        path, {{QStringLiteral("min_pages_count"), QStringLiteral("2")},
               {QStringLiteral("max_pages_count"), QStringLiteral("120")},
               {QStringLiteral("user_new_project_hint"),
                QStringLiteral("Test Lab prints pages in fours.")}}));
    AppDelegate app(menusTestServices(), {QStringLiteral("folvara")});
    app.applicationWillFinishLaunching();
    app.applicationDidFinishLaunching();
    MenusAlertWatch watch([](QMessageBox *box) {
        // The hint's OK is the default button; of the page-count alert the user cancels.
        QAbstractButton *cancel = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == localized("CancelAlertButton"))
                cancel = button;
        }
        if (cancel)
            ServerInput::clickOn(cancel);
        else
            ServerInput::key(Qt::Key_Return);
    });

    app.newProjectWindowShouldStartDocAtPath(path);
    ASSERT_TRUE(menusWaitFor([&] { return watch.seen.size() == 1; }));
    FVProjectWindow *window = menusProjectWindowOf(app, path);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(menusWaitFor([&] { return !QApplication::activeModalWidget(); }));
    EXPECT_EQ(watch.seen.at(0).informative, QStringLiteral("Test Lab prints pages in fours."));
    EXPECT_TRUE(menusLooksDrawn(watch.seen.at(0).shown)) << "the company's hint";

    // The user brings photographs onto a spread and makes the window smaller.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ImagesManager *images = window->document()->imagesManager();
    window->imageImport().importImagesToProjectWithPaths({shoot});
    ASSERT_TRUE(menusWaitFor(
        [&] { return images->arrayUUIDs().size() == 3 && !images->loadingInProcess(); }, 30000));
    window->spreadsView()->addImageUUIDs(images->arrayUUIDs(), 0);
    ASSERT_TRUE(menusWaitFor(
        [&] { return window->document()->albumManager()->currentSpreadsCount() == 1; }));
    window->resize(window->width() - 200, window->height() - 120);
    QTest::qWait(500);
    window->hints().cancelDisablingEvents();
    ASSERT_TRUE(menusChooseBarItem(window, "MainMenuFile", "exportItem"));
    // The photographs are enlarged beyond print quality: that warning comes first.
    const auto pagesAlert = [&watch]() -> const MenusSeenAlert * {
        for (const MenusSeenAlert &alert : watch.seen) {
            if (alert.informative.contains(localized("LimitationsWantToContinue")))
                return &alert;
        }
        return nullptr;
    };
    ASSERT_TRUE(menusWaitFor([&] { return pagesAlert() != nullptr; }));
    ASSERT_TRUE(menusWaitFor([&] { return !QApplication::activeModalWidget(); }));
    for (qsizetype i = 1; i < watch.seen.size(); ++i)
        EXPECT_TRUE(menusLooksDrawn(watch.seen.at(i).shown)) << watch.seen.at(i).text.toStdString();
    const QString pages = pagesAlert()->informative;
    EXPECT_TRUE(pages.startsWith(QStringLiteral(
        "The number of pages must be a multiple of 4. The album now has 2 pages.")))
        << pages.toStdString();
}

// A new user makes an album of every company's product that greets a new project with an alert,
// from the start window through the wizard's Finish click: the alert comes over the new
// project's window once that window is drawn, and its own pixels are drawn while the user looks.
TEST(FirstAlertsEndToEndTest, EachCompanysFirstAlertIsDrawnOverTheNewWindowAfterFinish)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    defaults.setIsAcceptedLicenseAgreement(true);
    const QString albums = home.filePath(QStringLiteral("Albums"));
    QDir().mkpath(albums);
    defaults.setDefaultProjectDirectory(albums);
    AppDelegate app(menusTestServices(), {QStringLiteral("folvara")});
    app.applicationWillFinishLaunching();
    app.applicationDidFinishLaunching();
    ASSERT_NE(app.startupWindowController(), nullptr);
    QWidget *start = app.startupWindowController()->window();
    auto *newButton = start->findChild<QWidget *>(QStringLiteral("newProjectButton"));
    ASSERT_NE(newButton, nullptr);

    QStringList greeted;
    int companies = 0;
    for (int company = 0; company == 0 || company < companies; ++company) {
        SCOPED_TRACE(company);
        ASSERT_TRUE(menusWaitFor([start] { return start->isVisible(); }));
        start->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(start));
        ServerInput::clickOn(newButton);
        ASSERT_TRUE(menusWaitFor([&app] { return app.isShownNewProjectWindow(); }));
        auto *wizard = dynamic_cast<NewProjectWindowController *>(app.newProjectWindowController());
        ASSERT_NE(wizard, nullptr);
        AlbumSpecificationsView *view = wizard->albumSpecificationsView();
        companies = view->albumCompanyComboBox()->count();
        view->albumCompanyComboBox()->setCurrentIndex(company);
        view->albumCompanyPressed();
        for (const qint32 orientation : {2, 3, 1}) {
            if (view->albumNameComboBox()->isEnabled())
                break;
            view->filtrateLibrariesPressed(orientation);
        }
        const QString name = view->selectedCompany();
        QString hint = view->detailSpecification().value(QStringLiteral("user_new_project_hint")).toString();
        if (hint == QLatin1String("NULL"))
            hint.clear();
        if (hint.trimmed().isEmpty()) {
            wizard->window()->close();
            continue;
        }
        greeted << name;
        ServerInput::clickOn(wizard->albumSpecificationsOkButton());
        ASSERT_TRUE(menusWaitFor([wizard] { return wizard->currentStep() == 2; })) << name.toStdString();

        const QString projectPath = QDir(albums).filePath(QStringLiteral("%1.fvproj").arg(company + 1));
        QTimer panelWatch;
        QElapsedTimer sinceReturn;
        QObject::connect(&panelWatch, &QTimer::timeout, [&] {
            auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *field = panel ? panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!field || !panel->isActiveWindow())
                return;
            // A Return typed before the panel took the keyboard is lost: the user types again.
            if (sinceReturn.isValid() && sinceReturn.elapsed() < 1500)
                return;
            sinceReturn.start();
            // The user types the name and confirms with Return.
            field->setText(QFileInfo(projectPath).fileName());
            field->setFocus();
            ServerInput::key(Qt::Key_Return);
        });
        panelWatch.start(50);
        DrawnAlertWatch watch(
            QStringLiteral("company-%1").arg(company + 1),
            [](AlertWithHelpDialog *) { ServerInput::key(Qt::Key_Return); },
            [&] { return static_cast<QWidget *>(menusProjectWindowOf(app, projectPath)); });
        ServerInput::clickOn(wizard->finishButton());
        ASSERT_TRUE(menusWaitFor([&] { return !watch.seen.isEmpty(); }, 20000)) << name.toStdString();
        panelWatch.stop();
        ASSERT_TRUE(menusWaitFor([&] { return !QApplication::activeModalWidget(); }));
        FVProjectWindow *window = menusProjectWindowOf(app, projectPath);
        ASSERT_NE(window, nullptr) << name.toStdString();
        const DrawnAlert &alert = watch.seen.first();
        EXPECT_TRUE(hint.contains(alert.informative.left(20))) << alert.informative.toStdString();
        EXPECT_GE(alert.drawnAfter, 0) << name.toStdString() << ": the alert was not drawn while the user looked";
        EXPECT_EQ(alert.parent, window) << name.toStdString() << ": not the new album's window";
        EXPECT_TRUE(menusCentredOver(alert.frame, window)) << name.toStdString();
        EXPECT_GT(alert.underOwn, kUnderDrawnShare)
            << name.toStdString() << ": the new window was not drawn when its alert came";
        window->close();
        ASSERT_TRUE(menusWaitFor([&] { return app.documentController()->documents().isEmpty(); }));
    }
    EXPECT_FALSE(greeted.isEmpty()) << "the catalogue has companies whose new albums get a hint";
}

// The user exports an album whose company has an export hint, through the window's Export
// button: the upscaled-images warning comes over the project window; the sheet opens and its
// hint comes over it; an export into a folder that is gone and a finished export each end in an
// alert over the sheet. Each alert and the window under it are drawn.
TEST(FirstAlertsEndToEndTest, TheExportSheetIsDrawnUnderItsAlerts)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program(true);
    ASSERT_TRUE(saveTestLabProject(
        program.path,
        {{QStringLiteral("pages_count_increment"), qint64(2)},
         {QStringLiteral("user_export_hint"),
          QStringLiteral("Pages are exported one by one, numbered from the cover.")}}));
    ASSERT_TRUE(program.open());
    FVProjectWindow *window = program.window;
    const auto sheet = [window]() -> AlbumExporterWindow * {
        auto *adapter =
            dynamic_cast<AlbumExporterWindowAdapter *>(window->imageImport().albumExporterWindow());
        return adapter ? adapter->window() : nullptr;
    };
    // The user's own setting: the folder opens after the export (here into a recorder).
    ASSERT_TRUE(DefaultsCenter::sharedInstance().shouldOpenFolderAfterExport());
    UrlOpenRecorder openedFolders(QStringLiteral("file"));
    DrawnAlertWatch watch(
        QStringLiteral("export"), [](AlertWithHelpDialog *) { ServerInput::key(Qt::Key_Return); },
        [&]() -> QWidget * {
            AlbumExporterWindow *shown = sheet();
            return shown && shown->isVisible() ? static_cast<QWidget *>(shown) : window;
        });

    // The photographs are enlarged beyond print quality: that warning comes first, and the
    // user goes on (Return: Ignore); then the sheet opens with the company's hint over it.
    window->hints().cancelDisablingEvents();
    ServerInput::clickOn(window->exportButton());
    ASSERT_TRUE(menusWaitFor([&] { return sheet() && sheet()->isVisible(); }, 20000));
    const auto seenWith = [&watch](const QString &informative) -> const DrawnAlert * {
        for (const DrawnAlert &alert : watch.seen) {
            if (alert.informative.contains(informative) || alert.text.contains(informative))
                return &alert;
        }
        return nullptr;
    };
    const QString hint = QStringLiteral("Pages are exported one by one");
    ASSERT_TRUE(menusWaitFor([&] { return seenWith(hint) != nullptr; }));
    ASSERT_TRUE(menusWaitFor([&] { return QApplication::activeModalWidget() == sheet(); }));

    // An export into a folder that is no longer there.
    AlbumExporterWindow *exportSheet = sheet();
    ExportPrintAlbumBoxView *print = exportSheet->exportPrintVersionBox();
    if (!print->boxViewStateButton()->isChecked())
        ServerInput::clickOn(print->boxViewStateButton(), QPoint(8, print->boxViewStateButton()->height() / 2));
    const QString gone = program.home.filePath(QStringLiteral("Gone"));
    print->setExportFolderPath(gone);
    ServerInput::clickOn(exportSheet->exportButton());
    ASSERT_TRUE(menusWaitFor([&] { return seenWith(localized("ExportFolderNotFound")) != nullptr; }));
    ASSERT_TRUE(menusWaitFor([&] { return QApplication::activeModalWidget() == exportSheet; }));

    // And into one that is.
    const QString folder = program.home.filePath(QStringLiteral("Exports"));
    QDir().mkpath(folder);
    print->setExportFolderPath(folder);
    ServerInput::clickOn(exportSheet->exportButton());
    ASSERT_TRUE(menusWaitFor([&] { return seenWith(localized("ExportFinishedAlertText")) != nullptr; },
                             60000));
    ASSERT_TRUE(menusWaitFor([&] { return !exportSheet->isVisible(); }));
    EXPECT_FALSE(QDir(folder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(openedFolders.urls(), QList<QUrl>{QUrl::fromLocalFile(folder)});

    for (const DrawnAlert &alert : std::as_const(watch.seen)) {
        SCOPED_TRACE(alert.text.toStdString());
        EXPECT_GE(alert.drawnAfter, 0) << "the alert was not drawn while the user looked";
        EXPECT_GT(alert.underOwn, kUnderDrawnShare) << "the window under the alert was not drawn";
    }
    const DrawnAlert *hinted = seenWith(hint);
    const DrawnAlert *missing = seenWith(localized("ExportFolderNotFound"));
    const DrawnAlert *finished = seenWith(localized("ExportFinishedAlertText"));
    EXPECT_EQ(hinted->parent, exportSheet) << "the export hint is the sheet's";
    EXPECT_TRUE(menusCentredOver(hinted->frame, exportSheet));
    EXPECT_EQ(missing->parent, exportSheet);
    EXPECT_EQ(finished->parent, exportSheet);
}

// With two albums open, the user pastes into the timeline of the front one with Ctrl+V what
// the program refuses, and then into the designer: each paste is told by one alert, drawn over
// that window, which is drawn under it.
TEST(FirstAlertsEndToEndTest, ARefusedPasteIsToldOverTheFrontWindow)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program(true);
    ASSERT_TRUE(program.open());
    const QString otherPath = QDir(program.home.filePath(QStringLiteral("Albums")))
                                  .filePath(QStringLiteral("Other.fvproj"));
    ASSERT_TRUE(saveTestLabProject(otherPath));
    program.app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(otherPath));
    ASSERT_TRUE(menusWaitFor([&] {
        FVProjectWindow *other = menusProjectWindowOf(program.app, otherPath);
        return other && other->isVisible();
    }));
    FVProjectWindow *window = program.window;
    // The user goes back to the first album: a click on its title bar.
    QTest::qWait(500);
    ServerInput::clickAt(QPoint(window->frameGeometry().center().x(), window->frameGeometry().top() + 8));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    DrawnAlertWatch watch(
        QStringLiteral("refused-paste"), [](AlertWithHelpDialog *) { ServerInput::key(Qt::Key_Return); },
        [window]() -> QWidget * { return window; });
    NamedPasteboard *board = NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));
    const auto copyBytes = [board](const QByteArray &bytes) {
        PasteboardItem item;
        item.setData(QString::fromLatin1(NamedPasteboard::kPublicData), bytes);
        board->clearContents();
        board->writeObjects({item});
    };
    auto *timeline = qobject_cast<AnimatedTableView *>(window->timelineView()->collectionView());
    ASSERT_NE(timeline, nullptr);
    window->hints().cancelDisablingEvents();
    if (!window->isTimelineViewVisible())
        ServerInput::key(Qt::Key_3, Qt::AltModifier);
    ASSERT_TRUE(menusWaitFor([&] { return timeline->cellAtIndex(0) && timeline->cellAtIndex(0)->isVisible(); }));
    AlbumManager *album = window->document()->albumManager();
    const qint64 spreads = album->currentSpreadsCount();
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString told;
    } cases[] = {
        {"damaged bytes", QByteArray("\x00garbage\xff", 9),
         localized("PasteRefusedDamaged").arg(BrandedBuildManager::shortAppName())},
        {"a frame of 1e308",
         testFixture("clipboard/designer-paste-payload-frame-1e308-pastes-infinite-frame.bplist"),
         localized("PasteRefusedValueOutOfRange")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        copyBytes(c.bytes);
        const qsizetype shown = watch.seen.size();
        ServerInput::clickOn(timeline->cellAtIndex(0));
        ServerInput::key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(menusWaitFor([&] { return watch.seen.size() == shown + 1; })) << "the paste said nothing";
        ASSERT_TRUE(menusWaitFor([&] { return !QApplication::activeModalWidget(); }));
        EXPECT_EQ(watch.seen.last().text, localized("PasteRefusedTitle"));
        EXPECT_EQ(watch.seen.last().informative, c.told);
        EXPECT_EQ(album->currentSpreadsCount(), spreads);
    }

    // In the designer, with the spread open.
    ASSERT_TRUE(program.enterDesigner());
    copyBytes(QByteArray("\x00garbage\xff", 9));
    const qsizetype shown = watch.seen.size();
    ServerInput::key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return watch.seen.size() == shown + 1; })) << "the designer's paste said nothing";
    ASSERT_TRUE(menusWaitFor([&] { return !QApplication::activeModalWidget(); }));
    EXPECT_EQ(watch.seen.last().informative,
              localized("PasteRefusedDamaged").arg(BrandedBuildManager::shortAppName()));

    for (const DrawnAlert &alert : std::as_const(watch.seen)) {
        SCOPED_TRACE(alert.informative.toStdString());
        EXPECT_GE(alert.drawnAfter, 0) << "the alert was not drawn while the user looked";
        EXPECT_GT(alert.underOwn, kUnderDrawnShare) << "the window under the alert was not drawn";
        EXPECT_EQ(alert.parent, window);
        EXPECT_TRUE(menusCentredOver(alert.frame, window));
    }
}

// Two albums open and both changed; Ctrl+Q asks about each in turn, as a sheet of its window.
// Each question is drawn with its text and buttons, and the window it is about is drawn under
// it, the one in the back included. The user answers the first with Don't Save and the second
// with Cancel: the program stays.
TEST(QuestionsOverWindowsEndToEndTest, QuitWithTwoChangedAlbumsAsksAboutEachOverItsDrawnWindow)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program(true);
    ASSERT_TRUE(program.open());
    const QString otherPath = QDir(program.home.filePath(QStringLiteral("Albums")))
                                  .filePath(QStringLiteral("Other.fvproj"));
    ASSERT_TRUE(saveTestLabProject(otherPath));
    program.app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(otherPath));
    ASSERT_TRUE(menusWaitFor([&] {
        FVProjectWindow *other = menusProjectWindowOf(program.app, otherPath);
        return other && other->isVisible();
    }));
    FVProjectWindow *front = menusProjectWindowOf(program.app, otherPath);
    FVProjectWindow *back = program.window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(front));
    // Both albums have changes: a spread added in the back one, a photo placed in the front.
    ASSERT_TRUE(back->document()->isDocumentEdited());
    front->document()->updateChangeCount(Document::ChangeDone);
    QTest::qWait(500);

    int answered = 0;
    DrawnAlertWatch watch(
        QStringLiteral("quit-two"),
        [&answered](AlertWithHelpDialog *alert) {
            // Don't Save, then Cancel: clicked as a user does.
            ServerInput::clickOn(alert->alertButtons().at(answered++ == 0 ? 1 : 2));
        },
        [] () -> QWidget * {
            QWidget *modal = QApplication::activeModalWidget();
            return modal ? modal->parentWidget() : nullptr;
        });
    front->hints().cancelDisablingEvents();
    back->hints().cancelDisablingEvents();
    ServerInput::key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return watch.seen.size() == 2; }, 30000))
        << watch.seen.size() << " questions";
    ASSERT_TRUE(menusWaitFor([&] { return !QApplication::activeModalWidget(); }));
    QStringList windows;
    for (const DrawnAlert &alert : std::as_const(watch.seen)) {
        SCOPED_TRACE(alert.text.toStdString());
        EXPECT_GE(alert.drawnAfter, 0) << "the question was not drawn while the user looked";
        EXPECT_GT(alert.underOwn, kUnderDrawnShare) << "its window was not drawn under it";
        EXPECT_TRUE(alert.parentAddress == front || alert.parentAddress == back);
        windows << alert.text;
    }
    EXPECT_NE(watch.seen.at(0).parentAddress, watch.seen.at(1).parentAddress)
        << windows.join(u',').toStdString();
    // Cancel kept the program and the album that was asked about last.
    EXPECT_FALSE(program.app.documentController()->documents().isEmpty());
}

namespace {

/// The export sheet of a project window, as the adapter shows it; null before the first export.
AlbumExporterWindow *menusExportSheetOf(FVProjectWindow *window)
{
    auto *adapter =
        dynamic_cast<AlbumExporterWindowAdapter *>(window->imageImport().albumExporterWindow());
    return adapter ? adapter->window() : nullptr;
}

/// Picks the format in the sheet's pop-up with the keys, as a user does.
void menusChooseExportFormat(AlbumExporterWindow *sheet, const QString &title)
{
    QComboBox *formats = sheet->exportPrintVersionBox()->exportFileTypePopUpButton();
    const int index = formats->findText(title);
    ASSERT_GE(index, 0) << title.toStdString();
    formats->setFocus();
    ASSERT_TRUE(menusWaitFor([formats] { return formats->hasFocus(); }));
    for (int step = 0; step < 20 && formats->currentIndex() != index; ++step) {
        ServerInput::key(formats->currentIndex() > index ? Qt::Key_Up : Qt::Key_Down);
        QTest::qWait(50);
    }
    ASSERT_EQ(formats->currentText(), title);
}

/// The alerts seen with the text, in their order.
QList<const DrawnAlert *> menusSeenWith(const DrawnAlertWatch &watch, const QString &text)
{
    QList<const DrawnAlert *> found;
    for (const DrawnAlert &alert : watch.seen) {
        if (alert.informative.contains(text) || alert.text.contains(text))
            found.append(&alert);
    }
    return found;
}

} // namespace

// With the user's own settings (the folder opens after an export, into a recorder here), the
// user exports a small album in every format the sheet offers and then a lab package, opening
// the sheet with Ctrl+Shift+E after each finished alert: the sheet is drawn under its progress
// window and under "The export has finished", and the keys reach the window at once after it.
TEST(QuestionsOverWindowsEndToEndTest, EveryExportKeepsItsSheetDrawnAndTheKeysAfterItsFinishedAlert)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program(true);
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(DefaultsCenter::sharedInstance().shouldOpenFolderAfterExport());
    UrlOpenRecorder openedFolders(QStringLiteral("file"));
    FVProjectWindow *window = program.window;
    const auto under = [&window]() -> QWidget * {
        AlbumExporterWindow *sheet = menusExportSheetOf(window);
        return sheet && sheet->isVisible() ? static_cast<QWidget *>(sheet) : window;
    };
    DrawnAlertWatch watch(QStringLiteral("every-export"),
                          [](AlertWithHelpDialog *) { ServerInput::key(Qt::Key_Return); }, under);
    ProgressUnderWatch progress(QStringLiteral("every-export"), under);

    const QString labPath = QDir(program.home.filePath(QStringLiteral("Albums")))
                                .filePath(QStringLiteral("Lab.fvproj"));
    // A catalogue product with a lab package: the project file keeps no package settings, the
    // catalogue gives them back when the album is opened.
    const std::optional<QVariantMap> labProduct = AlbumSpecifications::sharedObject().getAlbumSpecificationForCompany(
        QStringLiteral("Harbor & Finch Bindery"), QSizeF(10, 10), QStringLiteral("Matted Album - Classic Mats"),
        QStringLiteral("Ivory Mats"), true, QStringLiteral("s"));
    ASSERT_TRUE(labProduct.has_value());
    ASSERT_FALSE(labProduct->value(QStringLiteral("upload_package_type")).toString().isEmpty());
    ASSERT_TRUE(saveTestLabProject(labPath, *labProduct));
    const QStringList formats{QStringLiteral("JPG"), QStringLiteral("PDF"), QStringLiteral("PDF/X-3"),
                              QStringLiteral("PSD (Adobe Photoshop)"),
                              QStringLiteral("IDML (Adobe InDesign)"), QString()};
    bool first = true;
    for (qsizetype run = 0; run < formats.size(); ++run) {
        const QString format = formats.at(run);
        const bool package = format.isEmpty();
        SCOPED_TRACE(package ? std::string("lab package") : format.toStdString());
        if (package) {
            // A second album, of a product whose export is a lab package.
            program.app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(labPath));
            ASSERT_TRUE(menusWaitFor([&] {
                FVProjectWindow *lab = menusProjectWindowOf(program.app, labPath);
                return lab && lab->isVisible() && lab->isActiveWindow();
            }));
            window = menusProjectWindowOf(program.app, labPath);
            ImagesManager *images = window->document()->imagesManager();
            const qsizetype notesBefore = menusSeenWith(watch, localized("ImagesWithoutColorProfilePopupAlert")).size();
            window->imageImport().importImagesToProjectWithPaths({program.shoot});
            // The photographs have no colour profile: the watch answers the note that says so.
            ASSERT_TRUE(menusWaitFor(
                [&] {
                    return images->arrayUUIDs().size() == 4 && !images->loadingInProcess()
                           && menusSeenWith(watch, localized("ImagesWithoutColorProfilePopupAlert")).size() == notesBefore + 1
                           && !QApplication::activeModalWidget();
                },
                30000)) << "the photographs came in unremarked";
            window->spreadsView()->addImageUUIDs(images->arrayUUIDs().mid(0, 2), 0);
            ASSERT_TRUE(menusWaitFor([&] { return window->document()->albumManager()->currentSpreadsCount() == 1; }));
            first = true;
        }
        const qsizetype finishedBefore = menusSeenWith(watch, localized("ExportFinishedAlertText")).size();
        window->hints().cancelDisablingEvents();
        if (first) {
            ServerInput::clickOn(window->exportButton());
            first = false;
        } else {
            // After the finished alert the keys are the window's again, within a moment.
            EXPECT_TRUE(menusWaitFor([&] { return window->isActiveWindow(); }, 3000))
                << "the album's window did not get the keyboard back";
            ServerInput::key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        }
        ASSERT_TRUE(menusWaitFor(
            [&] { return menusExportSheetOf(window) && menusExportSheetOf(window)->isVisible(); }, 20000))
            << "the sheet did not open; the active window: "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() + " "
                    + QApplication::activeWindow()->metaObject()->className() : std::string("none"));
        AlbumExporterWindow *sheet = menusExportSheetOf(window);
        ASSERT_TRUE(menusWaitFor([&] { return QApplication::activeModalWidget() == sheet; }));
        ExportPrintAlbumBoxView *print = sheet->exportPrintVersionBox();
        if (!print->boxViewStateButton()->isChecked())
            ServerInput::clickOn(print->boxViewStateButton(), QPoint(8, print->boxViewStateButton()->height() / 2));
        if (!package)
            menusChooseExportFormat(sheet, format);
        const QString folder = program.home.filePath(QStringLiteral("Exports/%1").arg(run + 1));
        QDir().mkpath(folder);
        print->setExportFolderPath(folder);
        if (package) {
            // The company's export hint comes over the sheet once it is up; the export is
            // started after it has gone.
            const QString hint = labProduct->value(QStringLiteral("user_export_hint")).toString();
            ASSERT_FALSE(hint.isEmpty());
            ASSERT_TRUE(menusWaitFor([&] {
                return !menusSeenWith(watch, hint).isEmpty() && QApplication::activeModalWidget() == sheet;
            }, 20000)) << "the company's export hint did not come and go";
        }
        const qsizetype progressBefore = progress.seen.size();
        ServerInput::clickOn(sheet->exportButton());
        ASSERT_TRUE(menusWaitFor(
            [&] { return menusSeenWith(watch, localized("ExportFinishedAlertText")).size() == finishedBefore + 1; },
            120000))
            << "no finished alert";
        ASSERT_TRUE(menusWaitFor([&] { return !sheet->isVisible() && !QApplication::activeModalWidget(); }));
        const QStringList written = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_FALSE(written.isEmpty());
        if (package) {
            // The lab package alone, whole.
            ASSERT_EQ(written.size(), 1) << written.join(QStringLiteral(", ")).toStdString();
            EXPECT_TRUE(written.first().endsWith(QLatin1String(".zip"))) << written.first().toStdString();
            QProcess unzip;
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), QDir(folder).filePath(written.first())});
            ASSERT_TRUE(unzip.waitForFinished(60000));
            EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAll().toStdString();
        }
        EXPECT_TRUE(openedFolders.urls().contains(QUrl::fromLocalFile(folder))) << "the folder did not open";
        const DrawnAlert *finished = menusSeenWith(watch, localized("ExportFinishedAlertText")).last();
        EXPECT_GE(finished->drawnAfter, 0) << "the finished alert was not drawn";
        EXPECT_GT(finished->underOwn, kUnderDrawnShare) << "the sheet was not drawn under the finished alert";
        EXPECT_EQ(finished->parentAddress, sheet);
        ASSERT_GT(progress.seen.size(), progressBefore) << "no progress window came";
        for (qsizetype i = progressBefore; i < progress.seen.size(); ++i) {
            EXPECT_GT(progress.seen.at(i).atShow, kUnderDrawnShare) << "the sheet was not drawn as the progress came";
            if (progress.seen.at(i).whileUp >= 0) {
                EXPECT_GT(progress.seen.at(i).whileUp, kUnderDrawnShare)
                    << "the sheet went undrawn under the progress";
            }
        }
    }
    // The keys reached the window after the last finished alert too.
    window->hints().cancelDisablingEvents();
    EXPECT_TRUE(menusWaitFor([&] { return window->isActiveWindow(); }, 3000));
    ServerInput::key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(menusWaitFor([&] { return menusExportSheetOf(window)->isVisible(); }, 20000));
    ASSERT_TRUE(menusWaitFor([&] { return QApplication::activeModalWidget() == menusExportSheetOf(window); }));
    // Escape is the sheet's Cancel.
    ASSERT_TRUE(menusWaitFor([&] { return menusExportSheetOf(window)->isActiveWindow(); }, 3000));
    ServerInput::key(Qt::Key_Escape);
    EXPECT_TRUE(menusWaitFor([&] { return !menusExportSheetOf(window)->isVisible(); }));
}

// A long export of six spreads: Escape on "Exporting spreads" stops it as its Cancel does. The
// run ends as cancelled, and every file it left under a final name is whole.
TEST(QuestionsOverWindowsEndToEndTest, EscapeOnALongExportsProgressStopsIt)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program(true);
    ASSERT_TRUE(program.open());
    UrlOpenRecorder openedFolders(QStringLiteral("file"));
    FVProjectWindow *window = program.window;
    AlbumManager *album = window->document()->albumManager();
    // Five more photographs, each on a spread of its own.
    const QString more = program.home.filePath(QStringLiteral("More"));
    QDir().mkpath(more);
    for (int i = 0; i < 5; ++i) {
        QImage image(QSize(1200, 800), QImage::Format_RGB32);
        image.fill(QColor(120, 60 + 30 * i, 90));
        ASSERT_TRUE(image.save(more + QStringLiteral("/M_%1.jpg").arg(i), "JPEG"));
    }
    ImagesManager *images = window->document()->imagesManager();
    const QStringList placed = images->arrayUUIDs();
    ASSERT_TRUE(menusImportAnsweringTheColourNote(window, {more}, placed.size() + 5));
    QStringList added;
    for (const QString &uuid : images->arrayUUIDs()) {
        if (!placed.contains(uuid))
            added.append(uuid);
    }
    for (qint64 spread = 1; spread < 6; ++spread)
        window->spreadsView()->addImageUUIDs({added.at(spread - 1)}, spread);
    ASSERT_TRUE(menusWaitFor([&] { return album->currentSpreadsCount() == 6; })) << album->currentSpreadsCount();
    DrawnAlertWatch watch(QStringLiteral("escape-export"),
                          [](AlertWithHelpDialog *) { ServerInput::key(Qt::Key_Return); },
                          [window] { return static_cast<QWidget *>(menusExportSheetOf(window)); });
    window->hints().cancelDisablingEvents();
    ServerInput::clickOn(window->exportButton());
    ASSERT_TRUE(menusWaitFor([&] { return menusExportSheetOf(window) && menusExportSheetOf(window)->isVisible(); }, 20000));
    AlbumExporterWindow *sheet = menusExportSheetOf(window);
    ASSERT_TRUE(menusWaitFor([&] { return QApplication::activeModalWidget() == sheet; }));
    ExportPrintAlbumBoxView *print = sheet->exportPrintVersionBox();
    if (!print->boxViewStateButton()->isChecked())
        ServerInput::clickOn(print->boxViewStateButton(), QPoint(8, print->boxViewStateButton()->height() / 2));
    menusChooseExportFormat(sheet, QStringLiteral("JPG"));
    const QString folder = program.home.filePath(QStringLiteral("Exports"));
    QDir().mkpath(folder);
    print->setExportFolderPath(folder);

    bool escaped = false;
    QTimer escape;
    QObject::connect(&escape, &QTimer::timeout, [&] {
        ProgressWindowController *controller = sheet->progressWindowController();
        if (escaped || !controller || !controller->isWindowLoaded() || !controller->window()->isVisible()
            || !controller->window()->isActiveWindow())
            return;
        escaped = true;
        keep(menusScreenPixels(controller->window()->frameGeometry()), QStringLiteral("alerts-drawn/escape-export-progress"));
        ServerInput::key(Qt::Key_Escape);
    });
    escape.start(20);
    ServerInput::clickOn(sheet->exportButton());
    ASSERT_TRUE(menusWaitFor([&] { return escaped; }, 30000)) << "the progress window never had the keys";
    ASSERT_TRUE(menusWaitFor([&] { return !sheet->isExporting(); }, 120000));
    escape.stop();
    ASSERT_TRUE(menusWaitFor([&] { return !QApplication::activeModalWidget() || QApplication::activeModalWidget() == sheet; }));
    const QString cancelled = localized("ExportCanceledInfoString").section(QLatin1Char('%'), 0, 0);
    EXPECT_FALSE(menusSeenWith(watch, cancelled).isEmpty()) << "the export was not told as cancelled";
    EXPECT_TRUE(menusSeenWith(watch, localized("ExportFinishedAlertText")).isEmpty()) << "the export ran to its end";
    ASSERT_TRUE(sheet->albumExporter());
    EXPECT_TRUE(sheet->albumExporter()->exportingCanceled());
    // Each file under a final name is a whole picture of a spread, as libvips reads it.
    const QStringList files = QDir(folder).entryList(QDir::Files);
    EXPECT_LT(files.size(), 6) << files.join(u' ').toStdString();
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(file.endsWith(QStringLiteral(".jpg")));
        QProcess vips;
        vips.start(QStringLiteral("vipsheader"), {QDir(folder).filePath(file)});
        ASSERT_TRUE(vips.waitForFinished(60000));
        EXPECT_EQ(vips.exitCode(), 0) << vips.readAllStandardError().toStdString();
    }
    if (sheet->isVisible())
        sheet->cancelButtonSelected();
}

namespace {

/// Answers the save panel of a new album with the file name and Return, as a user types them.
class MenusSavePanelAnswer
{
public:
    explicit MenusSavePanelAnswer(QString path)
        : m_path(std::move(path))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *field = panel ? panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!field || !panel->isActiveWindow())
                return;
            // A Return typed before the panel took the keyboard is lost: the user types again.
            if (m_sinceReturn.isValid() && m_sinceReturn.elapsed() < 1500)
                return;
            m_sinceReturn.start();
            panel->setDirectory(QFileInfo(m_path).absolutePath());
            field->setText(QFileInfo(m_path).fileName());
            field->setFocus();
            ServerInput::key(Qt::Key_Return);
        });
        m_timer.start(50);
    }

private:
    QString m_path;
    QTimer m_timer;
    QElapsedTimer m_sinceReturn;
};

/// Picks the first company of the wizard whose new albums get a hint, and a product of it;
/// its name, or empty when the catalogue has none.
QString menusChooseCompanyWithHint(NewProjectWindowController *wizard)
{
    AlbumSpecificationsView *view = wizard->albumSpecificationsView();
    for (int company = 0; company < view->albumCompanyComboBox()->count(); ++company) {
        view->albumCompanyComboBox()->setCurrentIndex(company);
        view->albumCompanyPressed();
        for (const qint32 orientation : {2, 3, 1}) {
            if (view->albumNameComboBox()->isEnabled())
                break;
            view->filtrateLibrariesPressed(orientation);
        }
        const QString hint =
            view->detailSpecification().value(QStringLiteral("user_new_project_hint")).toString();
        if (!hint.trimmed().isEmpty() && hint != QLatin1String("NULL"))
            return view->selectedCompany();
    }
    return {};
}

} // namespace

// A new user's first album from the start window with the keyboard alone: Return on the
// album's step presses OK, Return on the last step Finish, and Return in the save panel saves.
TEST(QuestionsOverWindowsEndToEndTest, TheWizardIsFinishedWithReturnAlone)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ScopedAppHome home;
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    defaults.setIsAcceptedLicenseAgreement(true);
    const QString albums = home.filePath(QStringLiteral("Albums"));
    QDir().mkpath(albums);
    defaults.setDefaultProjectDirectory(albums);
    AppDelegate app(menusTestServices(), {QStringLiteral("folvara")});
    app.applicationWillFinishLaunching();
    app.applicationDidFinishLaunching();
    QWidget *start = app.startupWindowController()->window();
    ASSERT_TRUE(menusWaitFor([start] { return start->isVisible(); }));
    start->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(start));
    ServerInput::clickOn(start->findChild<QWidget *>(QStringLiteral("newProjectButton")));
    ASSERT_TRUE(menusWaitFor([&app] { return app.isShownNewProjectWindow(); }));
    auto *wizard = dynamic_cast<NewProjectWindowController *>(app.newProjectWindowController());
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard->window()));
    ASSERT_TRUE(menusWaitFor([wizard] { return wizard->currentStep() == 1; }));
    ASSERT_TRUE(wizard->albumSpecificationsOkButton()->isEnabled()) << "no product chosen to begin with";
    ASSERT_TRUE(wizard->albumSpecificationsOkButton()->isDefault());
    QTest::qWait(300);
    keep(menusScreenPixels(wizard->window()->frameGeometry()), QStringLiteral("alerts-drawn/wizard-return-step-2"));

    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([wizard] { return wizard->currentStep() == 2; }, 5000)) << "Return did not press OK";
    ASSERT_TRUE(wizard->finishButton()->isDefault());
    QTest::qWait(300);
    keep(menusScreenPixels(wizard->window()->frameGeometry()), QStringLiteral("alerts-drawn/wizard-return-step-3"));
    const QString path = QDir(albums).filePath(QStringLiteral("Return.fvproj"));
    // Any first alert of the company is answered with Return too.
    DrawnAlertWatch watch(QStringLiteral("wizard-return"),
                          [](AlertWithHelpDialog *) { ServerInput::key(Qt::Key_Return); });
    {
        MenusSavePanelAnswer panel(path);
        ServerInput::key(Qt::Key_Return);
        ASSERT_TRUE(menusWaitFor([&] { return menusProjectWindowOf(app, path) != nullptr; }, 30000))
            << "Return did not press Finish";
    }
    FVProjectWindow *window = menusProjectWindowOf(app, path);
    ASSERT_TRUE(menusWaitFor([&] { return window->isVisible() && !QApplication::activeModalWidget(); }, 20000));
    EXPECT_TRUE(QFileInfo::exists(path));
    window->close();
    ASSERT_TRUE(menusWaitFor([&] { return app.documentController()->documents().isEmpty(); }));
}

// With an album open, File > New Project makes a second one of a company that greets new
// albums with a hint: the new window is drawn behind the hint, and the hint over it.
TEST(QuestionsOverWindowsEndToEndTest, ASecondNewAlbumIsDrawnBehindItsCompanyAlert)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program(true);
    ASSERT_TRUE(program.open());
    DefaultsCenter::sharedInstance().setDefaultProjectDirectory(program.home.filePath(QStringLiteral("Albums")));
    program.window->hints().cancelDisablingEvents();
    ASSERT_TRUE(menusChooseBarItem(program.window, "MainMenuFile", "newItem"));
    ASSERT_TRUE(menusWaitFor([&] { return program.app.isShownNewProjectWindow(); }));
    auto *wizard = dynamic_cast<NewProjectWindowController *>(program.app.newProjectWindowController());
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard->window()));
    const QString company = menusChooseCompanyWithHint(wizard);
    ASSERT_FALSE(company.isEmpty()) << "the catalogue has companies whose new albums get a hint";
    ServerInput::clickOn(wizard->albumSpecificationsOkButton());
    ASSERT_TRUE(menusWaitFor([wizard] { return wizard->currentStep() == 2; })) << company.toStdString();
    const QString path =
        QDir(program.home.filePath(QStringLiteral("Albums"))).filePath(QStringLiteral("Second.fvproj"));
    DrawnAlertWatch watch(
        QStringLiteral("second-new-album"), [](AlertWithHelpDialog *) { ServerInput::key(Qt::Key_Return); },
        [&] { return static_cast<QWidget *>(menusProjectWindowOf(program.app, path)); });
    {
        MenusSavePanelAnswer panel(path);
        ServerInput::clickOn(wizard->finishButton());
        ASSERT_TRUE(menusWaitFor([&] { return !watch.seen.isEmpty(); }, 30000)) << company.toStdString();
    }
    ASSERT_TRUE(menusWaitFor([&] { return !QApplication::activeModalWidget(); }));
    FVProjectWindow *window = menusProjectWindowOf(program.app, path);
    ASSERT_NE(window, nullptr);
    const DrawnAlert &alert = watch.seen.first();
    EXPECT_GE(alert.drawnAfter, 0) << "the hint was not drawn while the user looked";
    EXPECT_EQ(alert.parentAddress, window) << "not the new album's window";
    EXPECT_TRUE(menusCentredOver(alert.frame, window));
    EXPECT_GT(alert.underOwn, kUnderDrawnShare) << "the new window was not drawn when its hint came";
}

// An album sent to proofing and changed since: File > Revert to Version Sent to Proofing asks
// first, Return discards the changes, and the album is back as it was sent, on the screen, in its
// file and with nothing left to undo.
TEST(QuestionsOverWindowsEndToEndTest, TheFileMenuRevertsToTheVersionSentToProofing)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program(true);
    // The import tells of the photographs' missing colour profile, and the user answers.
    ASSERT_TRUE(program.open());
    FVProjectWindow *window = program.window;
    FVProjectDocument *document = window->document();
    AlbumManager *album = document->albumManager();
    ImagesManager *images = document->imagesManager();
    ASSERT_TRUE(document->saveDocument());
    // Where a finished upload leaves the album: linked to its proofing album, logged in, the
    // state sent kept as the file's other version.
    document->setProofingProjectIdIntoDictionary(QStringLiteral("77"), QStringLiteral("88"));
    document->updateProofingUserTokenWithStatus(true);
    document->addNewVersionOfFile();
    ASSERT_TRUE(document->projectHasOtherVersion());

    // Later work, saved: the unused photograph makes a second spread.
    window->spreadsView()->addImageUUIDs(images->arrayUUIDs().mid(3, 1), 1);
    ASSERT_TRUE(menusWaitFor([&] { return album->currentSpreadsCount() == 2; }));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->hints().cancelDisablingEvents();
    ServerInput::key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return !document->isDocumentEdited(); })) << "Ctrl+S saved nothing";

    DrawnAlertWatch watch(QStringLiteral("revert-to-sent"),
                          [](AlertWithHelpDialog *) { ServerInput::key(Qt::Key_Return); },
                          [window] { return static_cast<QWidget *>(window); });
    ASSERT_TRUE(menusChooseBarItem(window, "MainMenuFile", "revertToUploadedVersionItem"))
        << "the File menu offers no revert to the version sent to proofing";
    ASSERT_TRUE(menusWaitFor([&] { return watch.seen.size() >= 2 && !QApplication::activeModalWidget(); },
                             30000));
    EXPECT_EQ(watch.seen.at(0).text, localized("UnsavedChangesMessageTitle"));
    EXPECT_EQ(watch.seen.at(1).text, localized("RevertProjectAlertTitle"));
    for (const DrawnAlert &alert : watch.seen)
        EXPECT_GE(alert.drawnAfter, 0) << alert.text.toStdString() << " was not drawn";
    EXPECT_EQ(album->currentSpreadsCount(), 1);
    EXPECT_EQ(images->arrayUUIDs().size(), 4);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->undoManager()->canUndo());
    FVProjectDocument reread;
    ASSERT_TRUE(reread.readFromURL(QUrl::fromLocalFile(program.path)));
    EXPECT_EQ(reread.albumManager()->currentSpreadsCount(), 1) << "the file is not the version sent";
}
