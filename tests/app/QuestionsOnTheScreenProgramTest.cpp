// Every question and progress window, and the window it runs over, as a user's screen shows
// them: the real program in a process of its own, driven with the X server's input alone, the
// screen read as a screenshot tool reads it (`xwd -root`) and compared with the server's own
// frame buffer. A screenshot that rebuilt the screen window by window used to read a window
// over another of the program black. The pictures stay in test-output/questions-on-screen.
#include "MenusAndFocusTestSupport.h"
#include "ScreenshotSupport.h"

#include <document/FVProjectDocument.h>
#include <images/ImagesManager.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

/// An XWD picture (what `xwd` writes, and the frame buffer the virtual server keeps) of a
/// true-colour screen; null when it is none.
QImage readXwd(const QByteArray &bytes)
{
    constexpr int kHeaderWords = 25;
    if (bytes.size() < kHeaderWords * 4)
        return {};
    const auto word = [&bytes](int index) {
        return qFromBigEndian<quint32>(bytes.constData() + index * 4);
    };
    const quint32 headerSize = word(0), width = word(4), height = word(5), byteOrder = word(7);
    const quint32 bitsPerPixel = word(11), bytesPerLine = word(12), colours = word(19);
    const qint64 start = qint64(headerSize) + qint64(colours) * 12;
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || byteOrder != 0 || width == 0 || width > 20000
        || height == 0 || height > 20000 || bytesPerLine < width * (bitsPerPixel / 8)
        || start + qint64(bytesPerLine) * height > bytes.size())
        return {};
    QImage image(int(width), int(height), QImage::Format_RGB32);
    const int step = int(bitsPerPixel / 8);
    for (int y = 0; y < int(height); ++y) {
        const auto *line = reinterpret_cast<const uchar *>(bytes.constData() + start + qint64(y) * bytesPerLine);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < int(width); ++x)
            out[x] = qRgb(line[x * step + 2], line[x * step + 1], line[x * step]);
    }
    return image;
}

/// The screen as `xwd -root` reads it.
QImage screenshotOfRoot()
{
    QProcess xwd;
    xwd.start(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent")});
    if (!xwd.waitForFinished(20000) || xwd.exitCode() != 0)
        return {};
    return readXwd(xwd.readAllStandardOutput());
}

/// What the server shows: the frame buffer it keeps in a file (Xvfb -fbdir).
QImage frameBuffer()
{
    QFile file(qEnvironmentVariable("FOLVARA_TEST_FRAME_BUFFER"));
    return file.open(QIODevice::ReadOnly) ? readXwd(file.readAll()) : QImage();
}

/// A window's place in the screen's pixels.
QRect devicePixels(const QRect &global)
{
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    return QRectF(QPointF(global.topLeft()) * ratio, QSizeF(global.size()) * ratio).toAlignedRect();
}

/// The share of the area's pixels (those outside `cut` only) that both pictures show alike.
double shareAlike(const QImage &a, const QImage &b, const QRect &area, const QRect &cut = QRect())
{
    const QRect inside = area.intersected(a.rect()).intersected(b.rect());
    qint64 alike = 0, all = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (cut.contains(x, y))
                continue;
            ++all;
            alike += std::abs(qRed(p[x]) - qRed(q[x])) < 40 && std::abs(qGreen(p[x]) - qGreen(q[x])) < 40
                     && std::abs(qBlue(p[x]) - qBlue(q[x])) < 40;
        }
    }
    return all ? double(alike) / double(all) : 0.0;
}

constexpr double kDrawnShare = 0.75;

/// The windows of the program whose titles are `titles`, in that order; empty when one of them
/// is not shown.
QList<ServerInput::ShownWindow> shownWindows(qint64 pid, const QStringList &titles)
{
    const QList<ServerInput::ShownWindow> shown = ServerInput::windowsOfProcess(pid);
    QList<ServerInput::ShownWindow> found;
    for (const QString &title : titles) {
        const auto it = std::find_if(shown.cbegin(), shown.cend(),
                                     [&title](const ServerInput::ShownWindow &w) { return w.title == title; });
        if (it == shown.cend())
            return {};
        found.append(*it);
    }
    return found;
}

QStringList titlesOf(qint64 pid)
{
    QStringList titles;
    for (const ServerInput::ShownWindow &window : ServerInput::windowsOfProcess(pid))
        titles << window.title;
    return titles;
}

/// Waits for the question `question` over the window `under`, lets it settle, and expects both
/// on the screenshot as the server shows them: the question whole, the window where the
/// question leaves it. The pictures are kept under `step`. A window that `mayGo` (a progress
/// window) may be gone before it settled: nothing is checked then, and `checked` stays false.
void expectOnScreen(qint64 pid, const QString &under, const QString &question, const QString &step,
                    bool mayGo = false, bool *checked = nullptr)
{
    SCOPED_TRACE(step.toStdString());
    ASSERT_TRUE(menusWaitFor([&] { return !shownWindows(pid, {under, question}).isEmpty(); }, 30000))
        << "not shown: " << under.toStdString() << " under " << question.toStdString()
        << "; shown: " << titlesOf(pid).join(QStringLiteral(" | ")).toStdString();
    QTest::qWait(mayGo ? 300 : 700);
    const QList<ServerInput::ShownWindow> windows = shownWindows(pid, {under, question});
    if (mayGo && windows.isEmpty())
        return;
    ASSERT_EQ(windows.size(), 2);
    // The server's frame buffer just before and just after the screenshot: a progress window
    // moves on meanwhile, and the screenshot is to match one of them.
    QImage screenBefore = frameBuffer();
    QImage shot = screenshotOfRoot();
    QImage screenAfter = frameBuffer();
    // xwd gives up when a window goes while it reads the screen.
    for (int attempt = 0; attempt < 3 && shot.isNull(); ++attempt) {
        if (mayGo && shownWindows(pid, {under, question}).isEmpty())
            return;
        screenBefore = frameBuffer();
        shot = screenshotOfRoot();
        screenAfter = frameBuffer();
    }
    ASSERT_FALSE(shot.isNull()) << "xwd read no screen";
    ASSERT_FALSE(screenBefore.isNull() || screenAfter.isNull()) << "no frame buffer of the server";
    keep(shot, QStringLiteral("questions-on-screen/%1-xwd").arg(step));
    const QRect lower = devicePixels(windows.at(0).geometry);
    const QRect upper = devicePixels(windows.at(1).geometry);
    const QImage &screen =
        shareAlike(shot, screenBefore, upper) > shareAlike(shot, screenAfter, upper) ? screenBefore : screenAfter;
    keep(screen, QStringLiteral("questions-on-screen/%1-screen").arg(step));
    EXPECT_TRUE(isDrawnImage(screen.copy(upper))) << "the server shows the question blank";
    EXPECT_TRUE(isDrawnImage(screen.copy(lower))) << "the server shows the window blank";
    EXPECT_GE(shareAlike(shot, screen, upper), kDrawnShare) << "the question is not on the screenshot";
    if (!upper.contains(lower)) {
        EXPECT_GE(shareAlike(shot, screen, lower, upper), kDrawnShare)
            << "the window under the question is not on the screenshot";
    }
    if (checked)
        *checked = true;
}

/// Types the letters, digits and punctuation of `text` with the X server's keyboard.
void typeText(const QString &text)
{
    for (const QChar c : text)
        ServerInput::key(Qt::Key(c.toUpper().unicode()), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
}

QString writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    if (permissions)
        file.setPermissions(permissions);
    return path;
}

} // namespace

// A user's day with two albums: the new-album wizard's save panel, photographs brought into
// each album, the export sheet with its progress and its finished alert, and the quit that
// asks about both albums. Every question and the window under it are on the screenshot. The
// next launch opens the lab album from the recent list and exports its lab package again.
TEST(QuestionsOnTheScreenProgramTest, EveryQuestionAndTheWindowUnderItAreOnTheScreenshot)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    if (qEnvironmentVariableIsEmpty("FOLVARA_TEST_FRAME_BUFFER"))
        GTEST_SKIP() << "needs the virtual server's frame buffer";
    ScopedAppHome home;
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT "/questions-on-screen"));
    const QString albums = home.filePath(QStringLiteral("Albums"));
    const QString shoot = home.filePath(QStringLiteral("Photos"));
    const QString tools = home.filePath(QStringLiteral("bin"));
    for (const QString &folder : {albums, shoot, tools})
        ASSERT_TRUE(QDir().mkpath(folder));
    const QString exportAlbum = QDir(albums).filePath(QStringLiteral("Harbour.fvproj"));
    ASSERT_TRUE(saveSpreadsProject(exportAlbum, shoot, 6));
    // The desktop's opener records what the program asks it to open: no file manager starts.
    const QString opened = home.filePath(QStringLiteral("opened.txt"));
    ASSERT_FALSE(writeFile(tools + QStringLiteral("/xdg-open"),
                           QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(opened).toUtf8(),
                           QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
                     .isEmpty());
    // How often the albums' folder was opened so far.
    const auto openedAlbumsFolder = [&opened] {
        QFile list(opened);
        return list.open(QIODevice::ReadOnly) ? list.readAll().count(QByteArray("/Albums\n"))
                                              : qsizetype(0);
    };

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FOLVARA_HOME"), home.path());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("PATH"), tools + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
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
    const auto handOver = [&](const QStringList &files) {
        QProcess opener;
        opener.setProcessEnvironment(environment);
        opener.start(QStringLiteral(FOLVARA_EXECUTABLE), files);
        return opener.waitForFinished(60000);
    };
    const auto hasWindow = [&](const QString &title) { return !shownWindows(program.processId(), {title}).isEmpty(); };
    const auto onlyWindows = [&](const QStringList &titles) {
        QStringList shown = titlesOf(program.processId());
        shown.sort();
        QStringList wanted = titles;
        wanted.sort();
        return shown == wanted;
    };
    const auto clickTitleOf = [&](const QString &title) {
        const QList<ServerInput::ShownWindow> found = shownWindows(program.processId(), {title});
        if (!found.isEmpty())
            ServerInput::clickAt(QPoint(found.first().geometry.center().x(), found.first().geometry.top() - 8));
    };
    // The export sheet with its print choices open ("Print files" opens them).
    const QString sheetTitle = QStringLiteral("Export Album");
    const auto openPrintChoices = [&] {
        const QList<ServerInput::ShownWindow> sheet = shownWindows(program.processId(), {sheetTitle});
        if (!sheet.isEmpty() && sheet.first().geometry.height() < 300) {
            ServerInput::clickAt(sheet.first().geometry.topLeft() + QPoint(38, 46));
            QTest::qWait(1000);
        }
        return !sheet.isEmpty();
    };
    // The exit status of `unzip -tq` over the package, and what it said.
    const auto testZip = [](const QString &path) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
        if (!unzip.waitForFinished(60000))
            return std::make_pair(-1, std::string("unzip did not finish"));
        return std::make_pair(unzip.exitCode(), unzip.readAll().toStdString());
    };

    // A first launch: the licence is accepted with Return.
    program.start(QStringLiteral(FOLVARA_EXECUTABLE), QStringList());
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(menusWaitFor([&] { return ServerInput::dialogOfProcess(program.processId()).has_value(); }, 120000))
        << "no licence agreement";
    QTest::qWait(500);
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return onlyWindows({QStringLiteral("Veltrane Folvara 2")}); }, 30000))
        << titlesOf(program.processId()).join(QStringLiteral(" | ")).toStdString();

    // The new-album wizard with the keyboard: OK, Finish, and the save panel over the wizard.
    QTest::qWait(500);
    ServerInput::key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return hasWindow(QStringLiteral("New Project")); }, 30000));
    QTest::qWait(700);
    ServerInput::key(Qt::Key_Return);
    QTest::qWait(1000);
    ServerInput::key(Qt::Key_Return);
    const QString panel = QStringLiteral("Where should the new project be saved?");
    expectOnScreen(program.processId(), QStringLiteral("New Project"), panel, QStringLiteral("1-save-panel"));
    // The panel opens in the home folder; the name is typed from there.
    const QString firstAlbum = QDir(albums).filePath(QStringLiteral("Meadow.fvproj"));
    ServerInput::key(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("Albums/Meadow.fvproj"));
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return onlyWindows({QStringLiteral("Meadow")}); }, 60000))
        << titlesOf(program.processId()).join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(QFileInfo::exists(firstAlbum));

    // Photographs opened with the program come into the album in front: both albums changed.
    QStringList photos;
    for (int i = 0; i < 2; ++i) {
        QImage picture(QSize(600, 400), QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(40 + i * 90, 150, 210));
        photos << home.filePath(QStringLiteral("Photos/new_%1.jpg").arg(i));
        ASSERT_TRUE(picture.save(photos.last(), "JPEG"));
    }
    // Photographs without a colour profile are told over the album they came into.
    const QString alert = QStringLiteral("Folvara");
    ASSERT_TRUE(handOver(photos.mid(0, 1)));
    expectOnScreen(program.processId(), QStringLiteral("Meadow"), alert, QStringLiteral("2-profile-warning"));
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return onlyWindows({QStringLiteral("Meadow")}); }, 20000));
    ASSERT_TRUE(handOver({exportAlbum}));
    const bool bothOpen = menusWaitFor([&] { return onlyWindows({QStringLiteral("Meadow"), QStringLiteral("Harbour")}); }, 60000);
    if (!bothOpen)
        keep(frameBuffer(), QStringLiteral("questions-on-screen/second-album-not-open"));
    ASSERT_TRUE(bothOpen) << titlesOf(program.processId()).join(QStringLiteral(" | ")).toStdString();
    QTest::qWait(1500);
    ASSERT_TRUE(handOver(photos.mid(1, 1)));
    // With two albums open the program asks which one the photographs go into.
    const QString chooser = QStringLiteral("Import Images");
    expectOnScreen(program.processId(), QStringLiteral("Harbour"), chooser, QStringLiteral("3-import-chooser"));
    const QList<ServerInput::ShownWindow> asked = shownWindows(program.processId(), {chooser});
    ASSERT_FALSE(asked.isEmpty());
    const QRect choices = asked.first().geometry;
    ServerInput::clickAt(choices.topLeft() + QPoint(choices.width() / 2, 76));
    ServerInput::clickAt(choices.bottomRight() - QPoint(51, 26));
    expectOnScreen(program.processId(), QStringLiteral("Harbour"), alert, QStringLiteral("4-profile-warning-second-album"));
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return onlyWindows({QStringLiteral("Meadow"), QStringLiteral("Harbour")}); }, 20000));

    // Exports from the sheet with the user's settings, the folder opened after each.
    struct Export
    {
        QString album;
        QString format; // as the sheet's pop-up lists it
        QString step;
    };
    bool progressChecked = false;
    for (const Export &run : {Export{QStringLiteral("Harbour"), QStringLiteral("JPG"), QStringLiteral("JPG")},
                              Export{QStringLiteral("Harbour"), QStringLiteral("PDF"), QStringLiteral("PDF")}}) {
        SCOPED_TRACE(run.step.toStdString());
        const QStringList albumsShown{QStringLiteral("Meadow"), QStringLiteral("Harbour")};
        const QStringList exported = QDir(albums).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        clickTitleOf(run.album);
        ServerInput::key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        // The album's photographs are small for its size: the program may say so first; Return
        // ignores it.
        ASSERT_TRUE(menusWaitFor([&] { return hasWindow(alert) || hasWindow(sheetTitle); }, 30000))
            << "Ctrl+Shift+E opened nothing";
        if (hasWindow(alert)) {
            expectOnScreen(program.processId(), run.album, alert, QStringLiteral("5-%1-enlarged-warning").arg(run.step));
            ServerInput::key(Qt::Key_Return);
        }
        expectOnScreen(program.processId(), run.album, sheetTitle, QStringLiteral("6-%1-export-sheet").arg(run.step));
        const QList<ServerInput::ShownWindow> sheet = shownWindows(program.processId(), {sheetTitle});
        ASSERT_FALSE(sheet.isEmpty());
        const QPoint corner = sheet.first().geometry.topLeft();
        ASSERT_TRUE(openPrintChoices());
        if (run.format != QLatin1String("JPG")) {
            // The format pop-up, its item typed.
            ServerInput::clickAt(corner + QPoint(212, 100));
            QTest::qWait(500);
            typeText(run.format);
            ServerInput::key(Qt::Key_Return);
            QTest::qWait(500);
        }
        keep(frameBuffer(), QStringLiteral("questions-on-screen/6-%1-export-sheet-ready").arg(run.step));
        const QStringList before = titlesOf(program.processId());
        ServerInput::key(Qt::Key_Return);
        // The progress over the sheet, then the finished alert over it.
        QString progress;
        ASSERT_TRUE(menusWaitFor([&] {
            for (const QString &title : titlesOf(program.processId())) {
                if (!before.contains(title))
                    progress = title;
            }
            return !progress.isEmpty();
        }, 30000)) << "no progress came; shown: " << titlesOf(program.processId()).join(QStringLiteral(" | ")).toStdString();
        if (progress != alert) {
            expectOnScreen(program.processId(), sheetTitle, progress, QStringLiteral("7-%1-progress").arg(run.step),
                           true, &progressChecked);
            ASSERT_TRUE(menusWaitFor([&] { return !titlesOf(program.processId()).contains(progress); }, 120000))
                << "the export did not end";
        }
        expectOnScreen(program.processId(), sheetTitle, alert, QStringLiteral("8-%1-finished").arg(run.step));
        ServerInput::key(Qt::Key_Return);
        ASSERT_TRUE(menusWaitFor([&] { return onlyWindows(albumsShown); }, 20000))
            << titlesOf(program.processId()).join(QStringLiteral(" | ")).toStdString();
        // What the export wrote, read by tools of their own.
        QStringList made = QDir(albums).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &old : exported)
            made.removeAll(old);
        ASSERT_FALSE(made.isEmpty()) << "the export wrote nothing";
        for (const QString &name : std::as_const(made)) {
            const QString path = QDir(albums).filePath(name);
            QProcess reader;
            if (name.endsWith(QLatin1String(".pdf")))
                reader.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
            else if (name.endsWith(QLatin1String(".jpg")))
                reader.start(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-validate"),
                                                          QStringLiteral("-error"), QStringLiteral("-warning"), path});
            else if (name.endsWith(QLatin1String(".zip")))
                reader.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), path});
            else
                continue;
            ASSERT_TRUE(reader.waitForFinished(60000));
            EXPECT_EQ(reader.exitCode(), 0) << name.toStdString() << ": " << reader.readAll().toStdString();
        }
    }
    EXPECT_TRUE(progressChecked) << "no progress stayed long enough to be read";
    // The opener is a child process of its own: its line comes a moment after the sheet goes.
    EXPECT_TRUE(menusWaitFor([&] { return openedAlbumsFolder() == 2; }, 10000))
        << "the folder was opened " << openedAlbumsFolder() << " times after the two exports";

    // File > New Project with both albums open, of a company that greets its new albums: the
    // new window behind the greeting, and the company's export hint over the export sheet.
    clickTitleOf(QStringLiteral("Harbour"));
    ServerInput::key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return hasWindow(QStringLiteral("New Project")); }, 30000));
    QTest::qWait(700);
    const QList<ServerInput::ShownWindow> wizard = shownWindows(program.processId(), {QStringLiteral("New Project")});
    ASSERT_FALSE(wizard.isEmpty());
    // The company pop-up, the company typed.
    ServerInput::clickAt(wizard.first().geometry.topLeft() + QPoint(356, 199));
    QTest::qWait(500);
    typeText(QStringLiteral("Harbor"));
    ServerInput::key(Qt::Key_Return);
    QTest::qWait(700);
    keep(frameBuffer(), QStringLiteral("questions-on-screen/11-new-album-company-chosen"));
    ServerInput::key(Qt::Key_Return);
    QTest::qWait(1000);
    ServerInput::key(Qt::Key_Return);
    expectOnScreen(program.processId(), QStringLiteral("New Project"), panel, QStringLiteral("12-second-save-panel"));
    ServerInput::key(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("Albums/Matted.fvproj"));
    ServerInput::key(Qt::Key_Return);
    expectOnScreen(program.processId(), QStringLiteral("Matted"), alert, QStringLiteral("13-new-album-greeting"));
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return onlyWindows({QStringLiteral("Meadow"), QStringLiteral("Harbour"), QStringLiteral("Matted")}); }, 20000))
        << titlesOf(program.processId()).join(QStringLiteral(" | ")).toStdString();
    // A photograph for it, chosen among the three albums, and dragged onto its spreads.
    ASSERT_TRUE(handOver(photos.mid(0, 1)));
    expectOnScreen(program.processId(), QStringLiteral("Matted"), chooser, QStringLiteral("14-import-chooser-of-three"));
    const QList<ServerInput::ShownWindow> choosing = shownWindows(program.processId(), {chooser});
    ASSERT_FALSE(choosing.isEmpty());
    ServerInput::clickAt(choosing.first().geometry.topLeft() + QPoint(choosing.first().geometry.width() / 2, 102));
    ServerInput::clickAt(choosing.first().geometry.bottomRight() - QPoint(51, 26));
    expectOnScreen(program.processId(), QStringLiteral("Matted"), alert, QStringLiteral("15-profile-warning-new-album"));
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return !hasWindow(alert); }, 20000));
    QTest::qWait(1000);
    const QList<ServerInput::ShownWindow> matted = shownWindows(program.processId(), {QStringLiteral("Matted")});
    ASSERT_FALSE(matted.isEmpty());
    const QRect album = matted.first().geometry;
    ServerInput::drag(QPoint(album.left() + 56, album.bottom() - 110),
                      QPoint(album.left() + album.width() * 2 / 5, album.top() + album.height() * 7 / 20));
    QTest::qWait(1500);
    keep(frameBuffer(), QStringLiteral("questions-on-screen/16-new-album-spread"));

    // Its export is the company's lab package; the company's hint comes over the sheet.
    const QStringList beforePackage = QDir(albums).entryList(QDir::Files);
    ServerInput::key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(menusWaitFor([&] { return hasWindow(alert) || hasWindow(sheetTitle); }, 30000))
        << "Ctrl+Shift+E opened nothing";
    if (!hasWindow(sheetTitle)) {
        expectOnScreen(program.processId(), QStringLiteral("Matted"), alert, QStringLiteral("17-enlarged-warning-new-album"));
        ServerInput::key(Qt::Key_Return);
    }
    expectOnScreen(program.processId(), sheetTitle, alert, QStringLiteral("18-export-hint-over-the-sheet"));
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return !hasWindow(alert) && hasWindow(sheetTitle); }, 20000));
    ASSERT_TRUE(openPrintChoices());
    keep(frameBuffer(), QStringLiteral("questions-on-screen/19-lab-package-sheet-ready"));
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return hasWindow(QStringLiteral("Exporting spreads")) || hasWindow(alert); }, 30000));
    if (hasWindow(QStringLiteral("Exporting spreads"))) {
        expectOnScreen(program.processId(), sheetTitle, QStringLiteral("Exporting spreads"),
                       QStringLiteral("20-lab-package-progress"), true);
    }
    expectOnScreen(program.processId(), sheetTitle, alert, QStringLiteral("21-lab-package-finished"));
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return !hasWindow(sheetTitle); }, 20000));
    QStringList package = QDir(albums).entryList({QStringLiteral("*.zip")}, QDir::Files);
    for (const QString &old : beforePackage)
        package.removeAll(old);
    ASSERT_EQ(package.size(), 1) << "no lab package was written";
    const auto [packageStatus, packageSays] = testZip(QDir(albums).filePath(package.first()));
    EXPECT_EQ(packageStatus, 0) << packageSays;
    EXPECT_TRUE(menusWaitFor([&] { return openedAlbumsFolder() == 3; }, 10000))
        << "the folder did not open (opened " << openedAlbumsFolder() << " times in all)";

    // Quitting asks about each changed album, over its window.
    ServerInput::key(Qt::Key_Q, Qt::ControlModifier);
    for (int asked = 0; asked < 3; ++asked) {
        QString question, under;
        ASSERT_TRUE(menusWaitFor([&] {
            const QList<ServerInput::ShownWindow> shown = ServerInput::windowsOfProcess(program.processId());
            for (const ServerInput::ShownWindow &window : shown) {
                if (window.dialog)
                    question = window.title;
            }
            return !question.isEmpty();
        }, 30000)) << "no question " << asked + 1 << "; shown: " << titlesOf(program.processId()).join(QStringLiteral(" | ")).toStdString();
        // The question belongs to the album in front.
        for (const ServerInput::ShownWindow &window : ServerInput::windowsOfProcess(program.processId())) {
            if (!window.dialog)
                under = window.title;
        }
        expectOnScreen(program.processId(), under, question, QStringLiteral("22-quit-asks-about-%1").arg(under));
        // Return saves the album.
        ServerInput::key(Qt::Key_Return);
        ASSERT_TRUE(menusWaitFor([&] { return !titlesOf(program.processId()).contains(under); }, 30000)
                    || program.state() == QProcess::NotRunning);
    }
    ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(60000))
        << "the program did not quit";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    // Each album was saved with what came into it.
    for (const QString &name : {QStringLiteral("Meadow"), QStringLiteral("Harbour"), QStringLiteral("Matted")}) {
        FVProjectDocument saved;
        ASSERT_TRUE(saved.readFromURL(QUrl::fromLocalFile(QDir(albums).filePath(name + QStringLiteral(".fvproj")))))
            << name.toStdString();
        EXPECT_FALSE(saved.imagesManager()->arrayUUIDs().isEmpty()) << name.toStdString();
    }

    // The next day: the program launched again, the lab album opened from the start window's
    // list of recent albums, and its export is still the company's lab package. The file keeps
    // no package settings; the catalogue gives them back when the album is read.
    for (const QString &old : QDir(albums).entryList({QStringLiteral("*.zip")}, QDir::Files))
        ASSERT_TRUE(QFile::remove(QDir(albums).filePath(old)));
    const QStringList beforeRelaunch = QDir(albums).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    program.start(QStringLiteral(FOLVARA_EXECUTABLE), QStringList());
    ASSERT_TRUE(program.waitForStarted());
    const QString startWindow = QStringLiteral("Veltrane Folvara 2");
    ASSERT_TRUE(menusWaitFor([&] { return onlyWindows({startWindow}); }, 120000))
        << titlesOf(program.processId()).join(QStringLiteral(" | ")).toStdString();
    QTest::qWait(1000);
    const QList<ServerInput::ShownWindow> start = shownWindows(program.processId(), {startWindow});
    ASSERT_FALSE(start.isEmpty());
    // A click on the list's first row (below the menu bar, the banner and the list's caption),
    // the album's name typed to find its row, Return opens it.
    ServerInput::clickAt(start.first().geometry.topLeft() + QPoint(120, 22 + 172 + 24 + 40 + 11));
    QTest::qWait(300);
    typeText(QStringLiteral("Matted"));
    QTest::qWait(300);
    keep(frameBuffer(), QStringLiteral("questions-on-screen/22-recent-album-chosen"));
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return onlyWindows({QStringLiteral("Matted")}); }, 60000))
        << titlesOf(program.processId()).join(QStringLiteral(" | ")).toStdString();
    QTest::qWait(1000);
    ServerInput::key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(menusWaitFor([&] { return hasWindow(alert) || hasWindow(sheetTitle); }, 30000))
        << "Ctrl+Shift+E opened nothing after the relaunch";
    // The small-photographs warning and the company's hint may come again; Return passes each.
    for (int shown = 0; shown < 3 && hasWindow(alert); ++shown) {
        ServerInput::key(Qt::Key_Return);
        QTest::qWait(1000);
        menusWaitFor([&] { return hasWindow(alert) || hasWindow(sheetTitle); }, 5000);
    }
    ASSERT_TRUE(menusWaitFor([&] { return !hasWindow(alert) && hasWindow(sheetTitle); }, 20000));
    ASSERT_TRUE(openPrintChoices());
    keep(frameBuffer(), QStringLiteral("questions-on-screen/23-lab-package-sheet-after-relaunch"));
    ServerInput::key(Qt::Key_Return);
    expectOnScreen(program.processId(), sheetTitle, alert, QStringLiteral("24-lab-package-finished-after-relaunch"));
    ServerInput::key(Qt::Key_Return);
    ASSERT_TRUE(menusWaitFor([&] { return !hasWindow(sheetTitle); }, 20000));
    QStringList again = QDir(albums).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &old : beforeRelaunch)
        again.removeAll(old);
    ASSERT_EQ(again.size(), 1) << "the export after the relaunch wrote: "
                               << again.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(again.first().endsWith(QLatin1String(".zip"))) << again.first().toStdString();
    const auto [againStatus, againSays] = testZip(QDir(albums).filePath(again.first()));
    EXPECT_EQ(againStatus, 0) << againSays;
    // Quit; a question about the album, if any, is answered with Return (save).
    ServerInput::key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(menusWaitFor([&] {
        if (program.state() == QProcess::NotRunning)
            return true;
        if (ServerInput::dialogOfProcess(program.processId())) {
            ServerInput::key(Qt::Key_Return);
            QTest::qWait(500);
        }
        return false;
    }, 60000)) << "the program did not quit";
}
