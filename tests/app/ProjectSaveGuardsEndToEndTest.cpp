// The saves of a user whose project changes place or is written by someone else, in the real
// program on a virtual X server with a window manager, driven by the server's own keyboard
// and pointer: Ctrl+S after another program wrote the file, after the project's folder was
// renamed or removed, and Close Designer right after a Ctrl+S in the designer. The alerts are
// the real ones; their pictures stay in test-output/save-guards.
#include "MenusAndFocusTestSupport.h"
#include "ScreenshotSupport.h"

#include <app/RecentDocuments.h>
#include <document/ProjectFileLock.h>
#include <designer/chrome/DVControlPanelView.h>
#include <ui/controls/AlertWithHelpDialog.h>
#include <ui/controls/AlertWithHelpService.h>
#include <projectwindow/inspector/ClientProofingWebView.h>
#include <projectwindow/inspector/RightPanelSuperview.h>
#include <ui/controls/BackButton.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QSysInfo>
#include <QTimer>

namespace ProjectSaveGuardsEndToEnd {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void keepPicture(QWidget *widget, const QString &step)
{
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/save-guards"));
    keep(widget->grab().toImage(), QStringLiteral("save-guards/") + step);
}

/// The real alerts, each answered as the next reply says once it has the keyboard: a key, or
/// a click on the button of that title. A save panel that comes up is recorded and closed with
/// Escape.
class AnsweringAlerts
{
public:
    struct Reply
    {
        Qt::Key key = Qt::Key_Escape;
        QString click;
    };
    struct Seen
    {
        QString text;
        QString informative;
        QStringList buttons;
        QString defaultButton;
    };

    AnsweringAlerts()
        : m_previous(AlertService::shared())
    {
        AlertService::setShared(&m_service);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(20);
    }
    ~AnsweringAlerts() { AlertService::setShared(m_previous); }
    AnsweringAlerts(const AnsweringAlerts &) = delete;
    AnsweringAlerts &operator=(const AnsweringAlerts &) = delete;

    QList<Reply> replies;
    QList<Seen> seen;
    int savePanels = 0;
    QString step;

private:
    void look()
    {
        if (m_busy)
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *panel = qobject_cast<QFileDialog *>(modal);
            panel && panel != m_panel && panel->isVisible() && panel->isActiveWindow()) {
            m_panel = panel;
            ++savePanels;
            m_busy = true;
            keepPicture(panel, step + QStringLiteral("-save-panel"));
            ServerInput::key(Qt::Key_Escape);
            m_busy = false;
            return;
        }
        auto *box = qobject_cast<AlertWithHelpDialog *>(modal);
        if (!box || box == m_current || !box->isVisible() || !box->isActiveWindow())
            return;
        m_current = box;
        m_busy = true;
        Seen shown{box->text(), box->informativeText(), {},
                   box->defaultButton() ? box->defaultButton()->text() : QString()};
        QAbstractButton *toClick = nullptr;
        const Reply reply = replies.isEmpty() ? Reply{} : replies.takeFirst();
        for (QAbstractButton *button : box->alertButtons()) {
            shown.buttons.append(button->text());
            if (!reply.click.isEmpty() && button->text() == reply.click)
                toClick = button;
        }
        seen.append(shown);
        // The user reads before answering; the window manager settles meanwhile.
        QTest::qWait(300);
        keepPicture(box, step + QStringLiteral("-alert"));
        if (toClick)
            ServerInput::clickOn(toClick);
        else
            ServerInput::key(reply.key);
        m_busy = false;
    }

    AlertWithHelpService m_service;
    AlertService *m_previous;
    QTimer m_timer;
    QPointer<AlertWithHelpDialog> m_current;
    QPointer<QFileDialog> m_panel;
    bool m_busy = false;
};

QString text(const char *key)
{
    return LocalizedStrings::text(QString::fromLatin1(key));
}

/// Ctrl+S on the project window, as the user types it.
void pressSave(FVProjectWindow *window)
{
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    window->hints().cancelDisablingEvents();
    ServerInput::key(Qt::Key_S, Qt::ControlModifier);
}

/// The images of the project file at the path as it opens again, or -1 when it does not.
qsizetype imagesOfFile(const QString &path)
{
    FVProjectDocument reopened;
    FVError error;
    if (!reopened.readFromURL(QUrl::fromLocalFile(path), QStringLiteral("public.data"), &error))
        return -1;
    return reopened.imagesManager()->arrayUUIDs().size();
}

// The road: a frame dragged in the designer, Ctrl+S, Close Designer: the project is as
// saved, so Ctrl+Q asks nothing. Undo of the visit makes it edited, redo clean again.
TEST(ProjectSaveGuardsEndToEndTest, CloseDesignerRightAfterASaveLeavesTheProjectClean)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    FVProjectDocument *document = program.window->document();
    const QList<DVRootLayer *> images = program.imageLayers();
    ASSERT_FALSE(images.isEmpty());
    const QString moved = images.first()->designerObject()->uuid();
    const QRectF before = images.first()->designerObject()->frame();
    const QPoint from = program.globalPointOn(images.first());
    ServerInput::drag(from, from + QPoint(60, 30));
    ASSERT_TRUE(menusWaitFor([&] {
        for (const DVObjectPtr &frame : program.layout()->frames()) {
            if (frame->uuid() == moved)
                return frame->frame() != before;
        }
        return false;
    })) << "the drag moved nothing";

    pressSave(program.window);
    ASSERT_TRUE(menusWaitFor([&] { return !document->isDocumentEdited(); })) << "Ctrl+S saved nothing";
    ASSERT_TRUE(program.window->isDesignerViewMode());
    keepPicture(program.window, QStringLiteral("designer-1-saved"));

    auto *adapter = dynamic_cast<DesignerAreaMainViewAdapter *>(program.window->designerArea());
    ASSERT_NE(adapter, nullptr);
    ServerInput::clickOn(adapter->controlPanel()->backButton());
    ASSERT_TRUE(menusWaitFor([&] {
        return !program.window->isDesignerViewMode()
               && !program.window->designerBridge().designerTransitionAnimation();
    })) << "Close Designer left the designer open";
    ServerInput::settle(300);
    keepPicture(program.window, QStringLiteral("designer-2-closed"));
    EXPECT_FALSE(document->isDocumentEdited()) << "leaving the designer marked the saved project edited";

    program.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.window));
    ServerInput::key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(menusWaitFor([&] { return document->isDocumentEdited(); }))
        << "the undone visit leaves the project as it is on disk";
    ServerInput::key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(menusWaitFor([&] { return !document->isDocumentEdited(); }))
        << "the redone visit is what the file holds";

    program.alerts->alerts.clear();
    ServerInput::key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(menusWaitFor([&] { return program.app.documentController()->documents().isEmpty(); }))
        << "Ctrl+Q left the project open";
    EXPECT_TRUE(program.alerts->alerts.isEmpty())
        << program.alerts->alerts.value(0).messageText.toStdString();
    program.app.applicationWillTerminate();
}

// Another program wrote the project file: Ctrl+S asks first. Escape (Cancel) leaves the
// other's bytes, Return gives the save panel, Save Anyway writes.
TEST(ProjectSaveGuardsEndToEndTest, CtrlSAsksBeforeWritingOverAnotherProgramsChange)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program(true);
    ASSERT_TRUE(program.open());
    // After the import's colour-profile note, which the user has answered.
    AnsweringAlerts alerts;
    FVProjectDocument *document = program.window->document();
    ASSERT_TRUE(document->isDocumentEdited());
    // A sync tool puts the copy it holds (the project before the photos came) back.
    const QByteArray older = bytesOf(program.path);
    {
        const QString copy = program.path + QStringLiteral(".synced");
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(older);
        out.close();
        ASSERT_TRUE(QFile::remove(program.path));
        ASSERT_TRUE(QFile::rename(copy, program.path));
    }
    const QString title = text("ProjectChangedByAnotherProgramTitle").arg(QStringLiteral("Menus"));
    const QStringList buttons = {text("SaveAnywayAlertButton"), text("SaveAsAlertButton"),
                                 text("CancelAlertButton")};

    alerts.step = QStringLiteral("changed-1-escape");
    alerts.replies = {{Qt::Key_Escape, {}}};
    pressSave(program.window);
    ASSERT_TRUE(menusWaitFor([&] { return alerts.seen.size() == 1 && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(alerts.seen.at(0).text, title);
    EXPECT_EQ(alerts.seen.at(0).buttons, buttons);
    EXPECT_EQ(bytesOf(program.path), older);
    EXPECT_TRUE(document->isDocumentEdited());

    alerts.step = QStringLiteral("changed-2-return");
    alerts.replies = {{Qt::Key_Return, {}}};
    pressSave(program.window);
    ASSERT_TRUE(menusWaitFor([&] { return alerts.savePanels == 1 && !QApplication::activeModalWidget(); }))
        << "Return did not open the save panel";
    EXPECT_EQ(alerts.seen.size(), 2);
    EXPECT_EQ(alerts.seen.at(1).defaultButton, text("SaveAsAlertButton"));
    EXPECT_EQ(bytesOf(program.path), older);

    alerts.step = QStringLiteral("changed-3-save-anyway");
    alerts.replies = {{Qt::Key_unknown, text("SaveAnywayAlertButton")}};
    pressSave(program.window);
    ASSERT_TRUE(menusWaitFor([&] { return !document->isDocumentEdited(); })) << "Save Anyway saved nothing";
    EXPECT_EQ(alerts.seen.size(), 3);
    EXPECT_EQ(imagesOfFile(program.path), 4);
    keepPicture(program.window, QStringLiteral("changed-4-saved"));
}

// The project's folder renamed in the file manager while it is open: Ctrl+S saves it in its new
// place, which the window and the recent projects now name. Then the folder removed: the alert
// says so, Return is Save As…, and nothing is made again.
TEST(ProjectSaveGuardsEndToEndTest, CtrlSFollowsARenamedFolderOrSaysItIsGone)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program(true);
    ASSERT_TRUE(program.open());
    AnsweringAlerts alerts;
    FVProjectDocument *document = program.window->document();
    ASSERT_TRUE(document->isDocumentEdited());
    const QString albums = QFileInfo(program.path).absolutePath();
    const QString renamed = program.home.filePath(QStringLiteral("Albums 2026"));
    ASSERT_TRUE(QDir().rename(albums, renamed));
    const QString movedPath = QDir(renamed).filePath(QStringLiteral("Menus.fvproj"));

    alerts.step = QStringLiteral("renamed");
    pressSave(program.window);
    ASSERT_TRUE(menusWaitFor([&] { return !document->isDocumentEdited(); })) << "Ctrl+S saved nothing";
    EXPECT_TRUE(alerts.seen.isEmpty()) << alerts.seen.value(0).informative.toStdString();
    EXPECT_FALSE(QFileInfo::exists(albums)) << "the old folder was made again";
    EXPECT_EQ(imagesOfFile(movedPath), 4);
    EXPECT_EQ(document->fileURL(), QUrl::fromLocalFile(movedPath));
    EXPECT_EQ(program.window->windowTitle(), QStringLiteral("Menus"));
    const QList<QUrl> recent = program.app.recentProjectURLs();
    EXPECT_TRUE(recent.contains(QUrl::fromLocalFile(movedPath)));
    EXPECT_FALSE(recent.contains(QUrl::fromLocalFile(program.path)));
    EXPECT_TRUE(QFileInfo::exists(QDir(renamed).filePath(QStringLiteral(".Menus.fvproj.lock"))));
    keepPicture(program.window, QStringLiteral("renamed-saved"));

    // An edit, then the folder goes.
    program.window->spreadsView()->addImageUUIDs(document->imagesManager()->arrayUUIDs().mid(3, 1), 0);
    ASSERT_TRUE(menusWaitFor([&] { return document->isDocumentEdited(); }));
    ASSERT_TRUE(QDir(renamed).removeRecursively());
    alerts.step = QStringLiteral("gone");
    alerts.replies = {{Qt::Key_Return, {}}};
    pressSave(program.window);
    ASSERT_TRUE(menusWaitFor([&] { return alerts.savePanels == 1 && !QApplication::activeModalWidget(); }))
        << "Return did not open the save panel";
    ASSERT_EQ(alerts.seen.size(), 1);
    EXPECT_EQ(alerts.seen.at(0).text, text("ProjectNotSavedTitle").arg(QStringLiteral("Menus")));
    EXPECT_EQ(alerts.seen.at(0).informative, text("ProjectFolderGoneInformativeText").arg(renamed));
    EXPECT_EQ(alerts.seen.at(0).defaultButton, text("SaveAsAlertButton"));
    EXPECT_FALSE(QFileInfo::exists(renamed));
    EXPECT_TRUE(document->isDocumentEdited());
    // No second alert follows to blame a disk.
    ServerInput::settle(500);
    EXPECT_EQ(alerts.seen.size(), 1);
}

/// Types letters and spaces with the server's keyboard.
void typeOnTheKeyboard(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            ServerInput::key(Qt::Key_Space);
        else
            ServerInput::key(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')),
                             c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

/// The project key the window's proofing page holds.
QString proofingPageKey(FVProjectWindow *window)
{
    auto *panel = dynamic_cast<RightPanelSuperview *>(window->rightPanelSuperview());
    auto *page = panel ? dynamic_cast<ClientProofingWebView *>(panel->clientProofingWebView()) : nullptr;
    EXPECT_NE(page, nullptr) << "the window has no proofing page";
    return page ? page->projectPath() : QString();
}

// An album linked to its proofing album, saved, then File > Save As… under a new name: the copy
// is a project of its own to proofing, and the proofing page holds the copy's key; the
// original's file keeps its link.
TEST(ProjectSaveGuardsEndToEndTest, SaveAsGivesTheProofingPageTheCopysKey)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    FVProjectWindow *window = program.window;
    FVProjectDocument *document = window->document();
    // Where a finished upload leaves the album.
    document->setProofingProjectIdIntoDictionary(QStringLiteral("77"), QStringLiteral("88"));
    pressSave(window);
    ASSERT_TRUE(menusWaitFor([&] { return !document->isDocumentEdited(); })) << "Ctrl+S saved nothing";
    EXPECT_EQ(document->cloudProofingURL(), QUrl::fromLocalFile(program.path));

    const QString copyPath =
        QDir(QFileInfo(program.path).absolutePath()).filePath(QStringLiteral("Menus Copy.fvproj"));
    bool typed = false;
    QTimer panelWatch;
    QObject::connect(&panelWatch, &QTimer::timeout, [&] {
        auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *name = panel ? panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (typed || !name || !panel->isActiveWindow() || !name->hasFocus())
            return;
        typed = true;
        keepPicture(panel, QStringLiteral("save-as-panel"));
        ServerInput::key(Qt::Key_A, Qt::ControlModifier);
        // Without the extension: the panel adds it.
        typeOnTheKeyboard(QStringLiteral("Menus Copy"));
        ServerInput::key(Qt::Key_Return);
    });
    panelWatch.start(50);
    program.window->hints().cancelDisablingEvents();
    ASSERT_TRUE(menusChooseBarItem(window, "MainMenuFile", "saveAsItem"));
    ASSERT_TRUE(menusWaitFor([&] { return typed && !QApplication::activeModalWidget(); }, 20000))
        << "the save panel did not take the name";
    panelWatch.stop();

    ASSERT_TRUE(menusWaitFor([&] { return QFileInfo::exists(copyPath) && !document->isDocumentEdited(); }))
        << "the copy was not written";
    const QUrl copy = QUrl::fromLocalFile(copyPath);
    EXPECT_EQ(document->fileURL(), copy);
    EXPECT_EQ(document->cloudProofingURL(), copy);
    EXPECT_EQ(proofingPageKey(window).toStdString(), copy.toString().toStdString())
        << "the proofing page still holds the old key";
    keepPicture(window, QStringLiteral("save-as-saved"));
    // Each file as it opens again: the copy unlinked once its second save is in, the original linked.
    EXPECT_TRUE(menusWaitFor([&] {
        FVProjectDocument reread;
        return reread.readFromURL(copy)
               && !reread.proofingProjectId() && !reread.proofingPackageId();
    })) << "the copy is still linked to the original's proofing album";
    FVProjectDocument original;
    ASSERT_TRUE(original.readFromURL(QUrl::fromLocalFile(program.path)));
    EXPECT_EQ(original.proofingProjectId(), QStringLiteral("77"));
    EXPECT_EQ(original.proofingPackageId(), QStringLiteral("88"));
    EXPECT_TRUE(program.alerts->alerts.isEmpty()) << program.alerts->alerts.value(0).messageText.toStdString();
}

/// The mark another program of this host leaves beside a project it holds open.
QByteArray markOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
    const qint64 start = line.mid(line.lastIndexOf(')') + 2).split(' ').value(19).toLongLong();
    return QJsonDocument(QJsonObject{{QStringLiteral("host"), QSysInfo::machineHostName()},
                                     {QStringLiteral("pid"), double(pid)},
                                     {QStringLiteral("start"), double(start)}})
        .toJson(QJsonDocument::Compact);
}

// Another program holds the project open: opening it from the recent list tells the user,
// Cancel (Return or Escape) opens nothing, Open Anyway opens it and leaves the other's mark.
// Once that program is gone its mark counts for nothing, and this program's own mark goes
// when the window closes.
TEST(ProjectSaveGuardsEndToEndTest, AProjectOpenInAnotherProgramIsToldBeforeItOpens)
{
    MenusProgram program;
    const QString lockPath = ProjectFileLock::lockPathFor(program.path);
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("120")});
    ASSERT_TRUE(other.waitForStarted());
    const QByteArray othersMark = markOf(other.processId());
    {
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(othersMark);
    }
    program.app.applicationWillFinishLaunching();
    program.app.applicationDidFinishLaunching();
    const QUrl url = QUrl::fromLocalFile(program.path);
    ProjectDocumentController *documents = program.app.documentController();

    program.alerts->responses = {AlertResponse{AlertSecondButtonReturn, false}};
    program.app.startupWindowDidSelectToOpenRecentDocumentFromURL(url);
    ASSERT_EQ(program.alerts->alerts.size(), 1);
    const AlertRequest &told = program.alerts->alerts.first();
    EXPECT_EQ(told.messageText, text("ProjectOpenElsewhereTitle").arg(QStringLiteral("Menus")));
    EXPECT_TRUE(told.informativeText.contains(QString::number(other.processId())));
    EXPECT_EQ(told.buttonTitles,
              QStringList({text("OpenAnywayAlertButton"), text("CancelAlertButton")}));
    EXPECT_EQ(told.defaultButtonIndex, 1);
    EXPECT_EQ(told.escapeButton(), 1);
    EXPECT_TRUE(documents->documents().isEmpty());
    EXPECT_EQ(bytesOf(lockPath), othersMark);

    program.alerts->alerts.clear();
    program.alerts->responses = {AlertResponse{AlertFirstButtonReturn, false}};
    program.app.startupWindowDidSelectToOpenRecentDocumentFromURL(url);
    ASSERT_TRUE(menusWaitFor([&] { return menusProjectWindowOf(program.app, program.path) != nullptr; }));
    EXPECT_EQ(program.alerts->alerts.size(), 1);
    EXPECT_EQ(bytesOf(lockPath), othersMark) << "the other program's mark was taken over";
    menusProjectWindowOf(program.app, program.path)->close();
    ASSERT_TRUE(menusWaitFor([&] { return documents->documents().isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(bytesOf(lockPath), othersMark) << "the other program's mark was removed";

    other.kill();
    ASSERT_TRUE(other.waitForFinished());
    program.alerts->alerts.clear();
    program.app.startupWindowDidSelectToOpenRecentDocumentFromURL(url);
    ASSERT_TRUE(menusWaitFor([&] { return menusProjectWindowOf(program.app, program.path) != nullptr; }));
    EXPECT_TRUE(program.alerts->alerts.isEmpty()) << "a mark of a program that is gone was heeded";
    EXPECT_EQ(bytesOf(lockPath), markOf(QCoreApplication::applicationPid()));
    menusProjectWindowOf(program.app, program.path)->close();
    ASSERT_TRUE(menusWaitFor([&] { return documents->documents().isEmpty(); }));
    EXPECT_TRUE(menusWaitFor([&] { return !QFileInfo::exists(lockPath); }))
        << "the mark outlived the project's window";
    program.app.applicationWillTerminate();
}

} // namespace ProjectSaveGuardsEndToEnd
