// The launch after a crash with autosaved work waiting: one question names each project and when
// it was autosaved; recovering opens the work edited with the project's file untouched,
// declining removes the autosave, and an autosave that cannot be read or opened is moved aside
// and named.
#include "MenusAndFocusTestSupport.h"

#include <document/ProjectRecoveryStore.h>
#include <foundation/LocalizedStrings.h>

#include <QFileInfo>

namespace {

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Succeeds only if the file took every byte. The file is flushed and closed when `file` goes out
// of scope, so it can be read back as soon as this returns.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The standard services with the redirection of standard error and the updater emptied, so a
// launch inside the test process has neither to work with.
AppServices launchServices()
{
    AppServices services = AppServices::standard();
    services.redirectStandardError = {};
    services.updater.reset();
    return services;
}

/// A saved album, and its autosave holding one photograph more than the file.
struct AutosavedAlbum
{
    // Works in stages and returns at the first that fails, leaving `written` false. A constructor
    // cannot report failure by a result, so the caller has to check `written` before it relies on
    // the other fields.
    explicit AutosavedAlbum(const QString &folder)
    {
        path = QDir(folder).filePath(QStringLiteral("Harbour.fvproj"));
        if (!saveTestLabProject(path))
            return;
        // Read before the document is opened, so a later comparison shows whether anything has
        // touched the project's file since.
        saved = bytesOf(path);
        FVProjectDocument document;
        if (!document.readFromURL(QUrl::fromLocalFile(path)))
            return;
        // Only the identifier, path and size are set; this code makes no picture file at that
        // path.
        auto image = std::make_shared<ImageResource>();
        image->setUuid(QStringLiteral("0123456789abcdef0123456789abcdef"));
        image->setPathToOriginalFile(QStringLiteral("/Photos/Harbour.jpg"));
        image->setOriginalImageSize(QSizeF(6000, 4000));
        document.imagesManager()->addImportedImage(image);
        // There are two chances of having nothing: the document may give no job, and the job, when
        // called, may give no bytes. Both end as an empty `autosave`. The document itself is never
        // saved here, so the added photograph exists only in these bytes.
        const std::optional<Document::AutosaveJob> job = document.autosaveJob(nullptr);
        const std::optional<QByteArray> autosave = job ? (*job)() : std::nullopt;
        recovery = ProjectRecoveryStore().recoveryFilePath(path);
        // The folder for autosaves may not exist yet in a fresh home; mkpath also succeeds when it
        // is already there.
        if (autosave && QDir().mkpath(QFileInfo(recovery).path()))
            written = writeBytes(recovery, *autosave);
    }
    QString path;
    QString recovery;
    QByteArray saved;
    bool written = false;
};

} // namespace

// Runs the same launch twice, each round with its own home and album. Only the queued answer
// differs, so what differs afterwards comes from the choice of button.
TEST(AutosaveRecoveryLaunchTest, RecoverOpensTheWorkEditedAndDeclineRemovesIt)
{
    for (const bool recover : {true, false}) {
        SCOPED_TRACE(recover ? "recover" : "decline");
        ScopedAppHome home;
        DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
        RecordingAlertService alerts;
        // The answer has to be queued before the launch, because the question is asked and
        // answered while the launch calls below run. The first button recovers, the second
        // declines.
        alerts.responses.append(AlertResponse{recover ? AlertFirstButtonReturn : AlertSecondButtonReturn});
        const AutosavedAlbum album(home.filePath(QString()));
        ASSERT_TRUE(album.written);

        AppDelegate app(launchServices(), {QStringLiteral("folvara")});
        app.applicationWillFinishLaunching();
        app.applicationDidFinishLaunching();
        // Stopped once the launch is done, so the timer cannot fire during the checks.
        app.stopProjectsInUseTimer();
        ASSERT_FALSE(alerts.alerts.isEmpty());
        // A reference into the recorded list, so it is used only before anything more can be
        // recorded.
        const AlertRequest &question = alerts.alerts.first();
        EXPECT_EQ(question.messageText, localized("RecoverAutosavedWorkTitle"));
        EXPECT_EQ(question.buttonTitles,
                  QStringList({localized("RecoverAlertButton"), localized("DontRecoverAlertButton")}));
        // Both indexes point into the button titles above: 0 is the recovering button, 1 the
        // declining one.
        EXPECT_EQ(question.defaultButtonIndex, 0);
        EXPECT_EQ(question.escapeButtonIndex, 1);
        EXPECT_TRUE(question.informativeText.contains(QStringLiteral("“Harbour”")));
        EXPECT_TRUE(question.informativeText.contains(album.path));
        EXPECT_TRUE(question.informativeText.contains(QStringLiteral("autosaved ")));

        const QList<ProjectDocumentInterface *> open = app.documentController()->documents();
        if (recover) {
            ASSERT_EQ(open.size(), 1);
            // The document stands for the project's own file and not for the autosave it was read
            // from. It counts as edited because its photograph is not in that file.
            EXPECT_EQ(open.first()->fileURL(), QUrl::fromLocalFile(album.path));
            EXPECT_TRUE(open.first()->isDocumentEdited());
            auto *documents = static_cast<ProjectDocumentsController *>(app.documentController());
            // The single photograph is the one AutosavedAlbum added, so the count proves that the
            // contents came from the autosave; the project's file would give one less.
            EXPECT_EQ(documents->documentForURL(QUrl::fromLocalFile(album.path))
                          ->document()->imagesManager()->arrayUUIDs().size(),
                      1);
            // An autosave may still be running in the background; waiting for it lets the next
            // check see a settled state.
            Document::waitForAutosaves();
            EXPECT_TRUE(QFileInfo::exists(album.recovery)) << "the recovered work is no longer kept";
        } else {
            EXPECT_TRUE(open.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(album.recovery));
        }
        // Holds for both answers: neither recovering nor declining may write to the project's
        // file.
        EXPECT_TRUE(bytesOf(album.path) == album.saved);
        // Documents are closed before the application terminates. After declining, the list is
        // empty and the loop does nothing.
        for (ProjectDocumentInterface *document : open)
            static_cast<OpenProjectDocument *>(document)->document()->close();
        // Runs the event loop for a moment, so that work queued by the closing is handled before
        // termination.
        QTest::qWait(50);
        app.applicationWillTerminate();
    }
}

// The two files fail at different stages. Cut fails while it is read, so it is never offered;
// Foreign reads well, is offered, and fails only when its contents are opened as a project. Both
// must end in the same folder and the same note.
TEST(AutosaveRecoveryLaunchTest, AutosavesThatCannotBeReadOrOpenedAreKeptAsideAndNamed)
{
    ScopedAppHome home;
    DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
    RecordingAlertService alerts;
    const ProjectRecoveryStore store;
    ASSERT_TRUE(QDir().mkpath(store.folder()));
    // Cut off, and whole but no project.
    const QString cut = store.recoveryFilePath(home.filePath(QStringLiteral("Cut.fvproj")));
    // Keeps the first 2000 bytes of a file made for a 4000-byte payload, so its beginning is as
    // the store writes it and the rest is missing.
    const QByteArray cutBytes = ProjectRecoveryStore::recoveryFileBytes(
                                    home.filePath(QStringLiteral("Cut.fvproj")),
                                    QDateTime::currentDateTimeUtc(), QByteArray(4000, 'x'))
                                    .left(2000);
    ASSERT_TRUE(writeBytes(cut, cutBytes));
    const QString foreign = store.recoveryFilePath(home.filePath(QStringLiteral("Foreign.fvproj")));
    // Made by the same function and left whole, so only the payload is wrong.
    const QByteArray foreignBytes = ProjectRecoveryStore::recoveryFileBytes(
        home.filePath(QStringLiteral("Foreign.fvproj")), QDateTime::currentDateTimeUtc(),
        QByteArray("no project at all"));
    ASSERT_TRUE(writeBytes(foreign, foreignBytes));

    AppDelegate app(launchServices(), {QStringLiteral("folvara")});
    app.applicationWillFinishLaunching();
    app.applicationDidFinishLaunching();
    app.stopProjectsInUseTimer();

    // The readable one is offered (and recovered: the first answer); then one note names both.
    ASSERT_GE(alerts.alerts.size(), 2);
    EXPECT_EQ(alerts.alerts.first().messageText, localized("RecoverAutosavedWorkTitle"));
    EXPECT_TRUE(alerts.alerts.first().informativeText.contains(QStringLiteral("“Foreign”")));
    EXPECT_FALSE(alerts.alerts.first().informativeText.contains(QStringLiteral("“Cut”")));
    // Taken from the end and not by index, since other alerts may lie between. The size check
    // above ensures that this is not the question itself.
    const AlertRequest &note = alerts.alerts.last();
    EXPECT_EQ(note.messageText, localized("RecoveryFileDamagedTitle"));
    EXPECT_TRUE(app.documentController()->documents().isEmpty());
    // The files must be moved and not copied: nothing may remain where the store keeps autosaves.
    EXPECT_FALSE(QFileInfo::exists(cut));
    EXPECT_FALSE(QFileInfo::exists(foreign));
    const QFileInfoList kept = QDir(store.damagedFolder()).entryInfoList(QDir::Files, QDir::Name);
    ASSERT_EQ(kept.size(), 2);
    // The kept files are matched by content, so the checks do not depend on their order or on
    // which name each was given.
    QList<QByteArray> keptBytes;
    for (const QFileInfo &file : kept) {
        EXPECT_TRUE(note.informativeText.contains(file.filePath())) << file.filePath().toStdString();
        keptBytes.append(bytesOf(file.filePath()));
    }
    EXPECT_TRUE(keptBytes.contains(cutBytes));
    EXPECT_TRUE(keptBytes.contains(foreignBytes));
    EXPECT_TRUE(note.informativeText.contains(QFileInfo(cut).fileName()));
    EXPECT_TRUE(note.informativeText.contains(QFileInfo(foreign).fileName()));
    app.applicationWillTerminate();
}
