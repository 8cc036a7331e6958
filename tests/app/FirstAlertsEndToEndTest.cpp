// The first alerts of a new project's window in the real program on a virtual X server with a
// window manager: drawn when the user looks at them, their sentences apart; and the windows
// under an alert drawn as well.
#include "MenusAndFocusTestSupport.h"
#include "NewProjectWizardSupport.h"

#include "ScreenshotSupport.h"

#include <app/AlbumExporterWindowAdapter.h>
#include <app/AlbumSpecificationsView.h>
#include <app/NewProjectWindowController.h>
#include <app/ShellWindowController.h>
#include <clipboard/NamedPasteboard.h>
#include <export/AlbumExporterWindow.h>
#include <export/ExportPrintAlbumBoxView.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/LocalizedStrings.h>
#include <projectwindow/timeline/TimelineViewInterface.h>
#include <ui/collection/AnimatedTableView.h>
#include <ui/controls/AlertWithHelpDialog.h>
#include <ui/controls/ConfirmButton.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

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


/// The share of the screen's pixels of a window, outside `covered`, that are the window's own
/// rendering: a window the program never painted shows black, or what was on the screen
/// before, on a virtual server without a compositor.
double menusOwnPixelsShare(const QImage &screen, const QImage &own, const QRect &covered = {})
{
    if (screen.isNull() || own.isNull())
        return 0.0;
    const QImage a = screen.convertToFormat(QImage::Format_RGB32);
    const QImage b = own.convertToFormat(QImage::Format_RGB32)
                         .scaled(a.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    qint64 same = 0;
    qint64 counted = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (covered.contains(x, y))
                continue;
            ++counted;
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            same += std::abs(qRed(p) - qRed(q)) < 24 && std::abs(qGreen(p) - qGreen(q)) < 24
                            && std::abs(qBlue(p) - qBlue(q)) < 24
                        ? 1
                        : 0;
        }
    }
    return counted == 0 ? 0.0 : double(same) / double(counted);
}

/// The share of the window's own ink (its pixels apart from its background: text, icon,
/// buttons' edges) that the screen shows; 0 when it has none.
double menusInkShare(const QImage &screen, const QImage &own)
{
    if (screen.isNull() || own.isNull())
        return 0.0;
    const QImage a = screen.convertToFormat(QImage::Format_RGB32);
    const QImage b = own.convertToFormat(QImage::Format_RGB32)
                         .scaled(a.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x)
            ++counts[b.pixel(x, y)];
    }
    QRgb background = 0;
    qint64 most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const auto distance = [](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
            + std::abs(qBlue(p) - qBlue(q));
    };
    qint64 ink = 0;
    qint64 shown = 0;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            if (distance(b.pixel(x, y), background) < 96)
                continue;
            ++ink;
            shown += distance(a.pixel(x, y), b.pixel(x, y)) < 72 ? 1 : 0;
        }
    }
    return ink == 0 ? 0.0 : double(shown) / double(ink);
}

/// How long a user looks at an alert before calling it undrawn. A drawn alert shows within a
/// second or so (more at twice the density on a loaded machine); one never painted stays black.
constexpr qint64 kLookMilliseconds = 5000;

/// The share of a window under an alert that must show its own pixels. A window never painted
/// shows under a tenth of them; a drawn one a little less than all while the window manager
/// still places and sizes it.
constexpr double kUnderDrawnShare = 0.75;

/// What the screen showed of an alert of the program and of the window under it.
struct DrawnAlert
{
    QString text;
    QString informative;
    QPointer<QWidget> parent;
    QRect frame;
    /// After how many milliseconds since it came up the alert's own pixels were drawn; -1 when
    /// they were not while the user looked (kLookMilliseconds).
    qint64 drawnAfter = -1;
    QImage shown;
    /// The share of the window under it, outside the alert, that shows that window's own
    /// pixels; -1 without one.
    double underOwn = -1;
    QImage under;
};

/// What the screen shows of a rectangle in global coordinates: the X server's own pixels, from
/// the root window (a window that was never painted shows black, or what was there before).
QImage menusScreenPixels(const QRect &global)
{
    QScreen *screen = QGuiApplication::screenAt(global.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, global.x(), global.y(), global.width(), global.height()).toImage();
}

/// Watches for the program's alerts. When one comes up, reads what the screen shows of the window
/// `under` names (if any) outside the alert; then, as a user looks, what the screen shows of the
/// alert until it is the alert's own rendering or the user has looked long enough; keeps the pictures and
/// answers the alert with `answer`.
class DrawnAlertWatch
{
public:
    DrawnAlertWatch(QString name, std::function<void(AlertWithHelpDialog *)> answer,
                    std::function<QWidget *()> under = {})
        : m_name(std::move(name))
        , m_answer(std::move(answer))
        , m_under(std::move(under))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(25);
    }

    QList<DrawnAlert> seen;

private:
    QString picture() const
    {
        QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT "/alerts-drawn"));
        return QStringLiteral("alerts-drawn/%1-%2").arg(m_name).arg(seen.size() + 1);
    }

    void look()
    {
        if (m_looking)
            return;
        AlertWithHelpDialog *box = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *candidate = qobject_cast<AlertWithHelpDialog *>(top);
                candidate && candidate->isVisible())
                box = candidate;
        }
        if (!box || box == m_answered)
            return;
        if (box != m_current) {
            m_current = box;
            m_since.start();
            m_pending = DrawnAlert();
            // The window under the alert, as the alert comes: drawn already, not black.
            if (QWidget *under = m_under ? m_under() : nullptr; under && under->isVisible()) {
                // Only the part on the screen, and outside the alert with the frame the window
                // manager puts around it (which it may not have told yet).
                const QRect visible = under->geometry() & under->screen()->geometry();
                m_pending.under = menusScreenPixels(visible);
                const QImage own =
                    under->grab(QRect(visible.topLeft() - under->geometry().topLeft(), visible.size()))
                        .toImage();
                const qreal ratio = m_pending.under.width() / qreal(qMax(1, visible.width()));
                const QRect alertFrame = box->frameGeometry().united(box->geometry().adjusted(-8, -32, 8, 8));
                const QRect covered(
                    QPoint(int((alertFrame.x() - visible.x()) * ratio),
                           int((alertFrame.y() - visible.y()) * ratio)),
                    alertFrame.size() * ratio);
                m_pending.underOwn = menusOwnPixelsShare(m_pending.under, own, covered);
            }
        }
        const QImage shown = menusScreenPixels(box->geometry());
        const QImage own = box->grab().toImage();
        // An unpainted window is white: the alert's text and icon must be on the screen too.
        const bool drawn = menusOwnPixelsShare(shown, own) > 0.9 && menusInkShare(shown, own) > 0.8;
        if (!drawn && m_since.elapsed() < kLookMilliseconds)
            return;
        m_looking = true;
        m_answered = box;
        DrawnAlert alert = m_pending;
        alert.text = box->text();
        alert.informative = box->informativeText();
        alert.parent = box->parentWidget();
        alert.frame = box->frameGeometry();
        alert.drawnAfter = drawn ? m_since.elapsed() : -1;
        alert.shown = shown;
        const QString name = picture();
        keep(shown, name);
        if (!alert.under.isNull())
            keep(alert.under, name + QStringLiteral("-under"));
        seen.append(alert);
        const QPointer<AlertWithHelpDialog> guard(box);
        // The user has looked; then answers.
        QTest::qWait(200);
        if (guard)
            m_answer(guard);
        // An answer the alert did not take still ends it, so that the test goes on.
        if (guard && !menusWaitFor([guard] { return !guard || !guard->isVisible(); }, 2000)
            && !guard->alertButtons().isEmpty())
            guard->alertButtons().first()->click();
        m_looking = false;
    }

    QString m_name;
    std::function<void(AlertWithHelpDialog *)> m_answer;
    std::function<QWidget *()> m_under;
    QTimer m_timer;
    QPointer<AlertWithHelpDialog> m_current;
    QPointer<AlertWithHelpDialog> m_answered;
    QElapsedTimer m_since;
    DrawnAlert m_pending;
    bool m_looking = false;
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
    window->importImagesToProjectWithPaths({shoot});
    ASSERT_TRUE(menusWaitFor(
        [&] { return images->arrayUUIDs().size() == 3 && !images->loadingInProcess(); }, 30000));
    window->spreadsView()->addImageUUIDs(images->arrayUUIDs(), 0);
    ASSERT_TRUE(menusWaitFor(
        [&] { return window->document()->albumManager()->currentSpreadsCount() == 1; }));
    window->resize(window->width() - 200, window->height() - 120);
    QTest::qWait(500);
    window->cancelDisablingEvents();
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
    defaults.setDisplayColorProfileWarning(false);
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
        auto *adapter = dynamic_cast<AlbumExporterWindowAdapter *>(window->albumExporterWindow());
        return adapter ? adapter->window() : nullptr;
    };
    DefaultsCenter::sharedInstance().setShouldOpenFolderAfterExport(false);
    DrawnAlertWatch watch(
        QStringLiteral("export"), [](AlertWithHelpDialog *) { ServerInput::key(Qt::Key_Return); },
        [&]() -> QWidget * {
            AlbumExporterWindow *shown = sheet();
            return shown && shown->isVisible() ? static_cast<QWidget *>(shown) : window;
        });

    // The photographs are enlarged beyond print quality: that warning comes first, and the
    // user goes on (Return: Ignore); then the sheet opens with the company's hint over it.
    window->cancelDisablingEvents();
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
    window->cancelDisablingEvents();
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
