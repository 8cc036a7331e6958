// The first alerts of a new project's window in the real program on a virtual X server with a
// window manager: drawn when the user looks at them, their sentences apart.
#include "MenusAndFocusTestSupport.h"

#include "ScreenshotSupport.h"

#include <foundation/LocalizedStrings.h>
#include <ui/controls/ConfirmButton.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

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
        if (!box || box == m_answered)
            return;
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
        m_answer(box);
    }

    std::function<void(QMessageBox *)> m_answer;
    QTimer m_timer;
    QPointer<QMessageBox> m_current;
    QPointer<QMessageBox> m_answered;
    QElapsedTimer m_since;
};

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
