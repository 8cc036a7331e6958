// Work that was never saved survives a kill of the program, as a user meets it: the real program
// with an album, photographs opened with it and saved with Ctrl+S, then more photographs opened
// and the program killed once the autosave is due. Launched again, it offers the work back;
// Return recovers it, the window shows it, the album's file still holds the last save, and
// Ctrl+Q asks whether to save. The same with a frame moved in the designer, which is open when
// the program is killed. The pictures stay in test-output/autosave.
#include "DesignerEditsTestSupport.h"
#include "MenusAndFocusTestSupport.h"
#include "ScreenshotSupport.h"

#include <ui/controls/AlertWithHelpDialog.h>

#include <document/FVProjectDocument.h>
#include <images/ImagesManager.h>
#include <platform/UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <signal.h>

namespace {

// A file that cannot be read gives the same empty array as an empty file. Comparing two results
// proves something only if one of them is known to hold data.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Found by process id, so it works for a program outside the test's own process. Empty while that
// program shows no dialog.
std::optional<ServerInput::ShownWindow> dialogOf(const QProcess &program)
{
    return ServerInput::dialogOfProcess(program.processId());
}

std::optional<ServerInput::ShownWindow> mainWindowOf(const QProcess &program)
{
    return ServerInput::mainWindowOfProcess(program.processId());
}

// Takes what is on the screen at that place, in global coordinates, so a window lying over the
// area ends up in the picture.
QImage screenPixels(const QRect &global)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, global.x(), global.y(), global.width(), global.height()).toImage();
}

/// Pixels of the window near the colour of a shoot's photographs.
qint64 pixelsOfColour(const QImage &shown, const QColor &colour)
{
    // One known format lets the rows be read as QRgb, whatever the screen delivered.
    const QImage pixels = shown.convertToFormat(QImage::Format_RGB32);
    qint64 near = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            // The differences of the three channels are added and must stay below 30, which leaves
            // room for JPEG and scaling. Against (70, 110, 150), a pixel of (75, 105, 155) is off
            // by 15 and counts, while (80, 120, 160) is off by 30 and does not.
            near += std::abs(qRed(line[x]) - colour.red()) + std::abs(qGreen(line[x]) - colour.green())
                        + std::abs(qBlue(line[x]) - colour.blue())
                    < 30;
        }
    }
    return near;
}

// Writes pictures of one flat colour, so that a shoot can be recognised on the screen by its
// colour alone. For the prefix M and a count of 2 the files are M_0.jpg and M_1.jpg. If one cannot
// be written the list comes back empty, which the callers notice by its size.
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

// Gives bare file names. A folder that does not exist yet gives an empty list, the same as no
// autosave.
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

// The two colours differ by 150 + 20 + 110 = 280, far more than the 30 that pixelsOfColour allows,
// so no pixel counts for both shoots.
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
    // The program runs as another process and reads its settings from the file, so they have to be
    // written out before it starts.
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
    // The program shares the test's private home, so its autosaves and its log can be read from
    // here.
    environment.insert(QStringLiteral("FOLVARA_HOME"), home.path());
    // The windows must be on the X server, because the test finds them, clicks them and
    // photographs them there.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // A failed ASSERT leaves the test early; this ends the program on that way out too. Being
    // declared after the process, it runs before the process object is destroyed.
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
            // Starts the program a second time. That one passes the photographs to the running
            // program and ends, which is why its end is awaited before looking at the window.
            QProcess opener;
            opener.setProcessEnvironment(environment);
            opener.start(QStringLiteral(FOLVARA_EXECUTABLE), photos);
            if (!opener.waitForFinished(60000))
                return false;
            // The photographs have no colour profile: with the user's default the program says
            // so once they are in, and the user answers with Return.
            bool warned = false;
            if (menusWaitFor(
                    [&] {
                        // The condition acts as well as tests: it answers the warning once, then
                        // returns false so that the next round looks at the screen afresh.
                        if (!warned && dialogOf(program)) {
                            // Read where it lies once it has slid out of the title bar.
                            QTest::qWait(500);
                            // Looked up again after the pause, since the dialog has moved
                            // meanwhile. Should it be gone, the empty picture fails the check
                            // below.
                            const auto warning = dialogOf(program);
                            const QImage shown = warning ? screenPixels(warning->geometry) : QImage();
                            keep(shown, QStringLiteral("autosave/0-colour-profile-warning"));
                            EXPECT_TRUE(isDrawnImage(shown)) << "the warning is not drawn";
                            ServerInput::key(Qt::Key_Return);
                            warned = true;
                            return false;
                        }
                        const auto shown = mainWindowOf(program);
                        // More than 400 pixels, the area of a 20 by 20 patch, must show the
                        // shoot's colour, with no dialog left in front of the window.
                        return shown && !dialogOf(program)
                               && pixelsOfColour(screenPixels(shown->geometry), colour) > 400;
                    },
                    20000)) {
                EXPECT_TRUE(warned) << "photographs without a colour profile came in unremarked";
                return true;
            }
        }
        return false;
    };

    // The first run: the album, its morning photographs saved, the evening ones not.
    program.start(QStringLiteral(FOLVARA_EXECUTABLE), {path});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(menusWaitFor(
        [&] {
            // A window counts as the album's once it is wider than 500 pixels and no dialog is up.
            const auto window = mainWindowOf(program);
            return window && window->geometry.width() > 500 && !dialogOf(program);
        },
        120000))
        << "the album's window did not open";
    ASSERT_TRUE(openWithTheProgram(savedShoot, kSavedColour))
        << "the morning photographs did not come in:\n" << userLog(home.path()).right(3000).toStdString();
    std::optional<ServerInput::ShownWindow> album = mainWindowOf(program);
    ASSERT_TRUE(album);
    // The test cannot look inside the other process, so a change in the file's bytes is its sign
    // that saving has happened.
    const QByteArray created = fileBytes(path);
    // Eight pixels above the window's content lies its title bar. A click there gives the window
    // the keyboard without touching anything in the album.
    ServerInput::clickAt(QPoint(album->geometry.center().x(), album->geometry.top() - 8));
    ServerInput::key(Qt::Key_S, Qt::ControlModifier);
    // The keys are pressed once more if the file has not changed within 5 seconds, in case the
    // first press did not reach the window.
    if (!menusWaitFor([&] { return fileBytes(path) != created; }, 5000))
        ServerInput::key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return fileBytes(path) != created; }, 20000)) << "Ctrl+S saved nothing";
    ASSERT_TRUE(menusWaitFor([&] { return !dialogOf(program); }));
    // The reference for the rest of the test: neither the autosave nor the recovery may change
    // these bytes.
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
    // The recovery file has just appeared; the pause lets the program finish writing it before the
    // kill.
    QTest::qWait(1000);
    ::kill(pid_t(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(30000));
    // SIGKILL cannot be caught, so the program had no chance to save or tidy up. CrashExit
    // confirms that it did not end by itself just before.
    ASSERT_EQ(program.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(fileBytes(path) == saved) << "the autosave wrote the album's file";

    // The next launch asks once; Return recovers.
    program.start(QStringLiteral(FOLVARA_EXECUTABLE), QStringList());
    // Started without a path this time, so the album can come back only through the recovery.
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(menusWaitFor([&] { return dialogOf(program).has_value(); }, 120000))
        << "the launch did not offer the work back";
    // Lets the dialog finish sliding into place; its geometry is read afterwards.
    QTest::qWait(500);
    std::optional<ServerInput::ShownWindow> question = dialogOf(program);
    ASSERT_TRUE(question);
    const QImage asked = screenPixels(question->geometry);
    keep(asked, QStringLiteral("autosave/2-recovery-question"));
    EXPECT_TRUE(isDrawnImage(asked)) << "the recovery question is not drawn";
    // The click on the title bar makes sure that Return goes to the question.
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
    // The morning photographs must be there as well: the recovery brings back the whole album, not
    // just what was added after the save.
    EXPECT_GT(pixelsOfColour(screenPixels(album->geometry), kSavedColour), 400);
    EXPECT_TRUE(fileBytes(path) == saved) << "recovering wrote the album's file";
    // The recovered work is still unsaved, so its recovery file has to stay until a real save.
    EXPECT_FALSE(recoveryFiles(home.path()).isEmpty()) << "the recovered work is no longer kept";

    // Ctrl+Q asks whether to save the recovered work; Return saves it into the album's file.
    ServerInput::clickAt(QPoint(album->geometry.center().x(), album->geometry.top() - 8));
    ServerInput::key(Qt::Key_Q, Qt::ControlModifier);
    // Ctrl+Q is repeated only while the program still runs. Once it has ended, the keys would go
    // to some other window.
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
    // The question by itself has written nothing; the file changes only after the answer.
    EXPECT_TRUE(fileBytes(path) == saved);
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return program.state() == QProcess::NotRunning; }, 60000))
        << "Return did not quit";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(recoveryFiles(home.path()).isEmpty()) << "the save left the autosave";
    // Read from disk by a new document in the test's own process, so the count reflects the file:
    // two morning and two evening photographs make 4.
    FVProjectDocument reopened;
    ASSERT_TRUE(reopened.readFromURL(QUrl::fromLocalFile(path)));
    EXPECT_EQ(reopened.imagesManager()->arrayUUIDs().size(), 4)
        << "the saved album does not hold the recovered photographs";
}

namespace {

// Names the environment variable that both switches the child test on and carries the folder for
// its results.
constexpr const char *kDesignerChildReport = "FOLVARA_AUTOSAVE_DESIGNER_REPORT";

/// How many pixels of two pictures of one size differ by more than `tolerance` in a channel.
qsizetype differingPixels(const QImage &a, const QImage &b, int tolerance)
{
    // The loops run over the size of the first picture and read the second at the same places, so
    // the second must not be smaller.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qsizetype differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            // A pixel counts once, however many of its channels differ. With a tolerance of 24,
            // channel values of 100 and 125 count as different, 100 and 124 do not.
            differing += std::abs(qRed(p[column]) - qRed(q[column])) > tolerance
                         || std::abs(qGreen(p[column]) - qGreen(q[column])) > tolerance
                         || std::abs(qBlue(p[column]) - qBlue(q[column])) > tolerance;
        }
    }
    return differing;
}

QString readText(const QString &path)
{
    return QString::fromUtf8(fileBytes(path)).trimmed();
}

// The file is closed and flushed when it goes out of scope, so another process can read the text
// once this has returned. An empty text counts as written.
bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

/// The spread's part of the canvas's picture.
QImage spreadOf(const MenusProgram &program, const QImage &canvas)
{
    // The spread is given in the viewport's logical units, the picture in device pixels. With a
    // ratio of 2, a spread at (10, 20) of 300 by 200 is cut out at (20, 40) with 600 by 400. The
    // result is widened to whole pixels and then kept inside the picture, as copy() would fill
    // anything outside it with blank pixels.
    const QRectF spread = editsSpreadInViewport(program);
    const qreal ratio = canvas.devicePixelRatio();
    return canvas.copy(QRectF(spread.topLeft() * ratio, spread.size() * ratio)
                           .toAlignedRect()
                           .intersected(canvas.rect()));
}

} // namespace

// The first run of the designer case, in a process of its own that the test kills: the album
// saved, its spread opened in the designer, a photo's frame dragged, and the autosave awaited.
// What the user saw goes to the folder the test names.
TEST(AutosaveRecoveryEndToEndTest, DesignerRunToBeKilled)
{
    const QString report = qEnvironmentVariable(kDesignerChildReport);
    // In an ordinary run of the tests the variable is not set and this case is skipped. Otherwise
    // it would wait at its end for a kill that does not come.
    if (report.isEmpty())
        GTEST_SKIP() << "the killed run of DesignedWorkComesBackAfterTheProgramIsKilled";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    FVProjectDocument *document = program.window->document();
    // Gives the window the keyboard before Ctrl+S is sent.
    ServerInput::clickOn(program.window->spreadsView()->collectionView());
    ServerInput::key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return !document->isDocumentEdited(); })) << "Ctrl+S saved nothing";
    // The saved state is put aside for the parent test, which compares the album's file with it
    // after the kill.
    ASSERT_TRUE(QFile::copy(program.path, report + QStringLiteral("/saved.fvproj")));
    ASSERT_TRUE(program.enterDesigner());
    QTest::qWait(300);
    // The spread as it was saved. The parent uses it to show that the recovered canvas is not
    // simply this one.
    const QImage before = spreadOf(program, editsCanvasPicture(program));
    ASSERT_TRUE(before.save(report + QStringLiteral("/before.png")));

    const DVFramePtr frame = program.layout()->allImageFrames().value(0);
    ASSERT_TRUE(frame && frame->imageFrame());
    const QRectF start = frame->frame();
    QWidget *viewport = program.canvas->viewport();
    // The frame's rectangle is in the spread's units; it is mapped to the viewport and then to the
    // screen, so that the drag starts at the middle of the frame.
    const QPoint from = viewport->mapToGlobal(editsViewportRect(program, start).center().toPoint());
    ServerInput::drag(from, from + QPoint(90, 45));
    // The drag is 90 by 45 pixels, but the frame moves in the spread's own units. The check
    // therefore asks only for a visible move, not for a certain distance.
    ASSERT_TRUE(menusWaitFor([&] { return std::abs(frame->frame().x() - start.x()) > 1.0; }))
        << "the frame did not move";
    ASSERT_TRUE(document->isDocumentEdited());
    // Selection and undo count are noted before the autosave, so that the checks after it can show
    // it left them alone.
    const QList<DVObjectPtr> selected = program.layout()->selectedFrames();
    ASSERT_EQ(selected.size(), 1);
    const qsizetype designerSteps = program.undo()->undoCount();
    ASSERT_TRUE(menusWaitFor([&] { return !recoveryFiles(program.home.path()).isEmpty(); }, 40000))
        << "nothing was autosaved";
    // The designer is left as the user left it: the frame where it was dragged and still
    // selected, its history as it was, nothing saved.
    EXPECT_TRUE(program.window->isDesignerViewMode());
    EXPECT_EQ(program.layout()->selectedFrames(), selected);
    EXPECT_EQ(program.undo()->undoCount(), designerSteps);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(fileBytes(program.path) == fileBytes(report + QStringLiteral("/saved.fvproj")));
    // A click beside the spread drops the selection, whose marks would otherwise be in the
    // picture. It has to come after the check of the selection above.
    ServerInput::clickAt(program.globalPointOffTheSpread());
    QTest::qWait(300);
    const QImage moved = spreadOf(program, editsCanvasPicture(program));
    ASSERT_TRUE(moved.save(report + QStringLiteral("/moved.png")));
    keep(moved, QStringLiteral("autosave/designer-1-moved-canvas"));
    const QRectF to = frame->frame();
    // Five parts separated by spaces: the id, x, y, width and height. The parent splits the line
    // at the spaces and relies on this order.
    ASSERT_TRUE(writeText(report + QStringLiteral("/frame.txt"),
                          QStringLiteral("%1 %2 %3 %4 %5")
                              .arg(frame->uuid())
                              .arg(to.x(), 0, 'f', 3)
                              .arg(to.y(), 0, 'f', 3)
                              .arg(to.width(), 0, 'f', 3)
                              .arg(to.height(), 0, 'f', 3)));
    ASSERT_TRUE(writeText(report + QStringLiteral("/project.txt"), program.path));
    // A recovery file may be visible while it is still being written; waiting here makes sure that
    // the copies below are complete.
    Document::waitForAutosaves();
    for (const QString &name : recoveryFiles(program.home.path())) {
        ASSERT_TRUE(QFile::copy(program.home.filePath(QStringLiteral("data/Autosave Recovery/") + name),
                                report + QLatin1Char('/') + name));
    }
    // Written last, because the parent kills this process as soon as the file exists. Anything
    // saved after it could be lost.
    ASSERT_TRUE(writeText(report + QStringLiteral("/ready"), QStringLiteral("ready")));
    // Keeps the designer open and the events running until the kill. The test has no other end, so
    // nothing is closed or cleaned up in an orderly way.
    for (;;)
        QTest::qWait(1000);
}

// A frame moved in the designer, the designer still open when the program is killed: the next
// launch offers the work, Return recovers it, and the spread opened in the designer again shows
// the frame where it was dragged; the album's file holds the last save until Ctrl+Q saves.
TEST(AutosaveRecoveryEndToEndTest, DesignedWorkComesBackAfterTheProgramIsKilled)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    QTemporaryDir report;
    QString projectPath;
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set for the child alone, which turns its case on and tells it where to leave its
        // results.
        environment.insert(QString::fromLatin1(kDesignerChildReport), report.path());
        QProcess first;
        first.setProcessEnvironment(environment);
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        // The child is this same test program, limited to the one case.
        first.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=AutosaveRecoveryEndToEndTest.DesignerRunToBeKilled")});
        ASSERT_TRUE(first.waitForStarted());
        const auto stop = qScopeGuard([&first] {
            if (first.state() != QProcess::NotRunning) {
                first.kill();
                first.waitForFinished();
            }
        });
        ASSERT_TRUE(menusWaitFor(
            [&] {
                // Also ends the wait when the child has stopped, so a failure there shows at once
                // and not after three minutes.
                return QFileInfo::exists(report.filePath(QStringLiteral("ready")))
                       || first.state() == QProcess::NotRunning;
            },
            180000));
        ASSERT_EQ(first.state(), QProcess::Running) << "the first run ended before its autosave";
        ::kill(pid_t(first.processId()), SIGKILL);
        ASSERT_TRUE(first.waitForFinished(30000));
        ASSERT_EQ(first.exitStatus(), QProcess::CrashExit);
        // The path has to come from the child, since its home was made there.
        projectPath = readText(report.filePath(QStringLiteral("project.txt")));
    }
    ASSERT_FALSE(projectPath.isEmpty());
    // The first run's album stays where it was made (the kill left its home); this run's home
    // takes its autosave, as the user's one home would hold both.
    const auto removeFirstHome = qScopeGuard([projectPath] {
        // Goes up two levels from the album: /tmp/h/Albums/A.fvproj gives /tmp/h/Albums and then
        // /tmp/h, which is the child's home. The killed child could not remove it itself.
        QDir(QFileInfo(QFileInfo(projectPath).path()).path()).removeRecursively();
    });
    const QByteArray saved = fileBytes(report.filePath(QStringLiteral("saved.fvproj")));
    // Without this check, two unreadable files would compare as equal below.
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_TRUE(fileBytes(projectPath) == saved) << "the autosave wrote the album's file";
    const QStringList frameText = readText(report.filePath(QStringLiteral("frame.txt"))).split(QLatin1Char(' '));
    ASSERT_EQ(frameText.size(), 5);
    const QRectF dragged(frameText[1].toDouble(), frameText[2].toDouble(), frameText[3].toDouble(),
                         frameText[4].toDouble());

    MenusProgram program(true);
    const QString store = program.home.filePath(QStringLiteral("data/Autosave Recovery"));
    // The recovery files must be in place before the launch steps further down, because the launch
    // is what looks for them.
    ASSERT_TRUE(QDir().mkpath(store));
    for (const QString &name :
         QDir(report.path()).entryList({QStringLiteral("*.fvrecovery")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(report.filePath(name), store + QLatin1Char('/') + name));
    // One album was open in the child, so one recovery file is expected, and with it one question.
    ASSERT_EQ(recoveryFiles(program.home.path()).size(), 1);

    // The launch asks; the user presses Return on the question.
    bool asked = false;
    QTimer answer;
    // The launch call does not return while the question is up, so the answer has to come from a
    // timer running in the question's event loop.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *question = qobject_cast<AlertWithHelpDialog *>(QApplication::activeModalWidget());
        // The timer fires again every 200 ms. The flag keeps a later round from pressing Return a
        // second time, into whatever is in front by then.
        if (!question || !question->isVisible() || asked)
            return;
        asked = true;
        keepScreen(question->frameGeometry(), QStringLiteral("designer-2-recovery-question"));
        ServerInput::clickAt(QPoint(question->geometry().center().x(), question->geometry().top() - 8));
        ServerInput::key(Qt::Key_Return);
    });
    answer.start(200);
    program.app.applicationWillFinishLaunching();
    program.app.applicationDidFinishLaunching();
    answer.stop();
    ASSERT_TRUE(asked) << "the launch did not offer the work back";
    // The window is looked up by the album's own path: the recovered work belongs to the original
    // file, not to the recovery file.
    ASSERT_TRUE(menusWaitFor([&] { return menusProjectWindowOf(program.app, projectPath) != nullptr; }))
        << "Return recovered nothing";
    program.window = menusProjectWindowOf(program.app, projectPath);
    ASSERT_TRUE(menusWaitFor([&] { return program.window->isVisible(); }));
    program.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.window));
    FVProjectDocument *document = program.window->document();
    // What is shown goes beyond the last save, so the document must count as edited or Ctrl+Q
    // would not ask.
    EXPECT_TRUE(document->isDocumentEdited()) << "the recovered work is not marked edited";
    EXPECT_TRUE(fileBytes(projectPath) == saved) << "recovering wrote the album's file";
    keepScreen(program.window->frameGeometry(), QStringLiteral("designer-3-recovered"));

    ASSERT_TRUE(program.enterDesigner());
    QTest::qWait(300);
    // The recovered album consists of new objects, so the frame is found again by the id that the
    // child wrote down.
    const DVObjectPtr frame = program.layout()->getFrameForUUID(frameText[0]);
    ASSERT_TRUE(frame) << "the dragged frame is no longer on the spread";
    // The child wrote three decimals, so rounding alone stays far below the 0.1 allowed here.
    EXPECT_NEAR(frame->frame().x(), dragged.x(), 0.1);
    EXPECT_NEAR(frame->frame().y(), dragged.y(), 0.1);
    EXPECT_NEAR(frame->frame().width(), dragged.width(), 0.1);
    // The same click and pause as in the first run, so that both pictures are taken without
    // selection marks.
    ServerInput::clickAt(program.globalPointOffTheSpread());
    QTest::qWait(300);
    const QImage shown = spreadOf(program, editsCanvasPicture(program));
    keep(shown, QStringLiteral("autosave/designer-4-reopened-canvas"));
    const QImage moved(report.filePath(QStringLiteral("moved.png")));
    const QImage before(report.filePath(QStringLiteral("before.png")));
    // The pixel comparison needs pictures of one size.
    ASSERT_EQ(shown.size(), moved.size()) << "the canvas is not shown at the size it had";
    const qsizetype fromMoved = differingPixels(shown, moved, 24);
    const qsizetype fromBefore = differingPixels(shown, before, 24);
    // A small allowance for differences along edges: a quarter of width plus height. For a spread
    // of 800 by 400 that is fewer than 300 of 320000 pixels.
    EXPECT_LT(fromMoved, qsizetype(shown.width() + shown.height()) / 4)
        << fromMoved << " pixels differ from the canvas the user left";
    // Guards against a move too small to tell apart. If 50 pixels differ from the moved picture,
    // more than 400 must differ from the saved one; if none do, more than 200.
    EXPECT_GT(fromBefore, fromMoved * 4 + 200) << "the canvas shows the spread as it was saved";

    // Ctrl+Q asks whether to save; Return saves into the album's file.
    bool quitAsked = false;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *question = qobject_cast<AlertWithHelpDialog *>(QApplication::activeModalWidget());
        if (!question || !question->isVisible() || quitAsked)
            return;
        quitAsked = true;
        keepScreen(question->frameGeometry(), QStringLiteral("designer-5-quit-asks-to-save"));
        EXPECT_TRUE(fileBytes(projectPath) == saved);
        ServerInput::key(Qt::Key_Return);
    });
    // The first handler is still connected to the same timer. With this flag set it returns at
    // once, so the question is answered by the second handler alone.
    asked = true;
    answer.start(200);
    program.window->activateWindow();
    ServerInput::key(Qt::Key_Q, Qt::ControlModifier);
    // The delegate lives in the test's process, so there is no program whose end could be awaited;
    // the list of open documents running empty is the sign that the album was closed.
    ASSERT_TRUE(menusWaitFor([&] { return program.app.documentController()->documents().isEmpty(); },
                             30000))
        << "Ctrl+Q left the album open";
    answer.stop();
    EXPECT_TRUE(quitAsked) << "Ctrl+Q asked nothing";
    EXPECT_TRUE(recoveryFiles(program.home.path()).isEmpty()) << "the save left the autosave";
    EXPECT_FALSE(fileBytes(projectPath) == saved) << "Return did not save the album";
    // Called by hand, like the two launch steps above, to complete the delegate's life cycle.
    program.app.applicationWillTerminate();
}
