// Work that was never saved survives a kill of the program, as a user meets it: the real program
// with an album, photographs opened with it and saved with Ctrl+S, then more photographs opened
// and the program killed once the autosave is due. Launched again, it offers the work back;
// Return recovers it, the window shows it, the album's file still holds the last save, and
// Ctrl+Q asks whether to save. The pictures stay in test-output/autosave.
#include "MenusAndFocusTestSupport.h"
#include "ScreenshotSupport.h"

#include <document/FVProjectDocument.h>
#include <images/ImagesManager.h>
#include <platform/UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>

#include <signal.h>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<ServerInput::ShownWindow> dialogOf(const QProcess &program)
{
    for (const ServerInput::ShownWindow &window : ServerInput::windowsOfProcess(program.processId())) {
        if (window.dialog)
            return window;
    }
    return std::nullopt;
}

std::optional<ServerInput::ShownWindow> mainWindowOf(const QProcess &program)
{
    std::optional<ServerInput::ShownWindow> largest;
    for (const ServerInput::ShownWindow &window : ServerInput::windowsOfProcess(program.processId())) {
        if (!window.dialog
            && (!largest || window.geometry.width() * window.geometry.height()
                                > largest->geometry.width() * largest->geometry.height()))
            largest = window;
    }
    return largest;
}

QImage screenPixels(const QRect &global)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, global.x(), global.y(), global.width(), global.height()).toImage();
}

/// Pixels of the window near the colour of a shoot's photographs.
qint64 pixelsOfColour(const QImage &shown, const QColor &colour)
{
    const QImage pixels = shown.convertToFormat(QImage::Format_RGB32);
    qint64 near = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            near += std::abs(qRed(line[x]) - colour.red()) + std::abs(qGreen(line[x]) - colour.green())
                        + std::abs(qBlue(line[x]) - colour.blue())
                    < 30;
        }
    }
    return near;
}

QStringList writeShoot(const QString &folder, const QString &prefix, const QColor &colour, int count)
{
    QDir().mkpath(folder);
    QStringList photos;
    for (int i = 0; i < count; ++i) {
        QImage image(QSize(900, 600), QImage::Format_RGB32);
        image.fill(colour);
        photos << folder + QStringLiteral("/%1_%2.jpg").arg(prefix).arg(i);
        if (!image.save(photos.last(), "JPEG"))
            return {};
    }
    return photos;
}

QStringList recoveryFiles(const QString &home)
{
    return QDir(home + QStringLiteral("/data/Autosave Recovery"))
        .entryList({QStringLiteral("*.fvrecovery")}, QDir::Files);
}

void keepScreen(const QRect &area, const QString &step)
{
    keep(screenPixels(area), QStringLiteral("autosave/") + step);
}

QString userLog(const QString &home)
{
    return QString::fromUtf8(fileBytes(home + QStringLiteral("/data/User Data/userlogs.log")));
}

const QColor kSavedColour(70, 110, 150);
const QColor kUnsavedColour(220, 130, 40);

} // namespace

TEST(AutosaveRecoveryEndToEndTest, WorkAfterTheLastSaveComesBackAfterTheProgramIsKilled)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    ScopedAppHome home;
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT "/autosave"));
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    defaults.setIsAcceptedLicenseAgreement(true);
    defaults.setDisplayColorProfileWarning(false);
    ASSERT_TRUE(UserDefaults::standardUserDefaults().synchronize());
    const QString albums = home.filePath(QStringLiteral("Albums"));
    QDir().mkpath(albums);
    const QString path = QDir(albums).filePath(QStringLiteral("Lakeside.fvproj"));
    ASSERT_TRUE(saveTestLabProject(path));
    const QStringList savedShoot =
        writeShoot(home.filePath(QStringLiteral("Photos/Morning")), QStringLiteral("M"), kSavedColour, 2);
    const QStringList unsavedShoot =
        writeShoot(home.filePath(QStringLiteral("Photos/Evening")), QStringLiteral("E"), kUnsavedColour, 2);
    ASSERT_EQ(savedShoot.size(), 2);
    ASSERT_EQ(unsavedShoot.size(), 2);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FOLVARA_HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    const auto stop = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });
    // Photographs opened with the running program come into its open album; handed over while
    // the album is still opening they may be dropped, and the user opens them again.
    const auto openWithTheProgram = [&](const QStringList &photos, const QColor &colour) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            QProcess opener;
            opener.setProcessEnvironment(environment);
            opener.start(QStringLiteral(FOLVARA_EXECUTABLE), photos);
            if (!opener.waitForFinished(60000))
                return false;
            if (menusWaitFor(
                    [&] {
                        const auto shown = mainWindowOf(program);
                        return shown && pixelsOfColour(screenPixels(shown->geometry), colour) > 400;
                    },
                    20000))
                return true;
        }
        return false;
    };

    // The first run: the album, its morning photographs saved, the evening ones not.
    program.start(QStringLiteral(FOLVARA_EXECUTABLE), {path});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(menusWaitFor(
        [&] {
            const auto window = mainWindowOf(program);
            return window && window->geometry.width() > 500 && !dialogOf(program);
        },
        120000))
        << "the album's window did not open";
    ASSERT_TRUE(openWithTheProgram(savedShoot, kSavedColour))
        << "the morning photographs did not come in:\n" << userLog(home.path()).right(3000).toStdString();
    std::optional<ServerInput::ShownWindow> album = mainWindowOf(program);
    ASSERT_TRUE(album);
    const QByteArray created = fileBytes(path);
    ServerInput::clickAt(QPoint(album->geometry.center().x(), album->geometry.top() - 8));
    ServerInput::key(Qt::Key_S, Qt::ControlModifier);
    if (!menusWaitFor([&] { return fileBytes(path) != created; }, 5000))
        ServerInput::key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return fileBytes(path) != created; }, 20000)) << "Ctrl+S saved nothing";
    ASSERT_TRUE(menusWaitFor([&] { return !dialogOf(program); }));
    const QByteArray saved = fileBytes(path);
    EXPECT_TRUE(recoveryFiles(home.path()).isEmpty()) << "a saved album left its autosave";

    ASSERT_TRUE(openWithTheProgram(unsavedShoot, kUnsavedColour))
        << "the evening photographs did not come in";
    album = mainWindowOf(program);
    ASSERT_TRUE(album);
    keepScreen(album->geometry, QStringLiteral("1-unsaved-work"));
    // The autosave is due 15 s after the change; the user waits a little longer, then the
    // program is killed.
    ASSERT_TRUE(menusWaitFor([&] { return !recoveryFiles(home.path()).isEmpty(); }, 40000))
        << "nothing was autosaved";
    QTest::qWait(1000);
    ::kill(pid_t(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(30000));
    ASSERT_EQ(program.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(fileBytes(path) == saved) << "the autosave wrote the album's file";

    // The next launch asks once; Return recovers.
    program.start(QStringLiteral(FOLVARA_EXECUTABLE), QStringList());
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(menusWaitFor([&] { return dialogOf(program).has_value(); }, 120000))
        << "the launch did not offer the work back";
    QTest::qWait(500);
    std::optional<ServerInput::ShownWindow> question = dialogOf(program);
    ASSERT_TRUE(question);
    const QImage asked = screenPixels(question->geometry);
    keep(asked, QStringLiteral("autosave/2-recovery-question"));
    EXPECT_TRUE(isDrawnImage(asked)) << "the recovery question is not drawn";
    ServerInput::clickAt(QPoint(question->geometry.center().x(), question->geometry.top() - 8));
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] {
        const auto shown = mainWindowOf(program);
        return shown && shown->geometry.width() > 500 && !dialogOf(program)
               && pixelsOfColour(screenPixels(shown->geometry), kUnsavedColour) > 400;
    }, 60000)) << "the recovered album does not show the evening photographs:\n"
               << userLog(home.path()).right(3000).toStdString();
    album = mainWindowOf(program);
    ASSERT_TRUE(album);
    keepScreen(album->geometry, QStringLiteral("3-recovered"));
    EXPECT_GT(pixelsOfColour(screenPixels(album->geometry), kSavedColour), 400);
    EXPECT_TRUE(fileBytes(path) == saved) << "recovering wrote the album's file";
    EXPECT_FALSE(recoveryFiles(home.path()).isEmpty()) << "the recovered work is no longer kept";

    // Ctrl+Q asks whether to save the recovered work; Return saves it into the album's file.
    ServerInput::clickAt(QPoint(album->geometry.center().x(), album->geometry.top() - 8));
    ServerInput::key(Qt::Key_Q, Qt::ControlModifier);
    if (!menusWaitFor([&] { return dialogOf(program).has_value(); }, 5000)
        && program.state() == QProcess::Running)
        ServerInput::key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return dialogOf(program).has_value(); }, 20000))
        << "Ctrl+Q asked nothing; the program "
        << (program.state() == QProcess::Running ? "runs" : "ended");
    QTest::qWait(500);
    question = dialogOf(program);
    ASSERT_TRUE(question);
    keepScreen(question->geometry, QStringLiteral("4-quit-asks-to-save"));
    EXPECT_TRUE(fileBytes(path) == saved);
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return program.state() == QProcess::NotRunning; }, 60000))
        << "Return did not quit";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(recoveryFiles(home.path()).isEmpty()) << "the save left the autosave";
    FVProjectDocument reopened;
    ASSERT_TRUE(reopened.readFromURL(QUrl::fromLocalFile(path)));
    EXPECT_EQ(reopened.imagesManager()->arrayUUIDs().size(), 4)
        << "the saved album does not hold the recovered photographs";
}
