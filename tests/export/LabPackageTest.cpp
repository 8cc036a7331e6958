// Lab packages written from a real project: the package description, its folder tree and
// steps, the stored archive read back by unzip, hostile names, cancel and failures.
#include "ExportProjectFixture.h"
#include "ExportTestSupport.h"
#include <RecordingAlertService.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <templates/TemplateLayout.h>
#include <export/AlbumExportPackagesManager.h>
#include <export/AlbumExporter.h>
#include <export/AlbumPackageFileType.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+Alerts.h>
#include <images/ImagesManager.h>
#include <platform/FileWriting.h>
#include <render/FVSpreadRenderer.h>
#include <render/RenderImageLibrary.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>
#include <optional>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

// One entry per behaviour the tests need. "prints" mixes a known file kind with "bogus", "design"
// lists Originals first though its step has to come last, "empty" has a folder without file kinds,
// and "hostile" names a folder that climbs upwards. "other" stands before "prints" so that a
// lookup has to compare ids instead of taking the first entry.
const char *const kLabPackageDescription = R"([
 {"package_id": "other", "main_folder": {"folder_name": "X"}},
 {"package_id": "prints", "main_folder": {"folder_name": "Album",
   "file_types_list": [{"file_type_object_id": "exported_files"}, {"file_type_object_id": "bogus"}],
   "subfolders": [{"folder_name": "Originals",
                   "file_types_list": [{"file_type_object_id": "original_files"}]}]}},
 {"package_id": "design", "main_folder": {"folder_name": "Album", "subfolders": [
   {"folder_name": "Originals", "file_types_list": [{"file_type_object_id": "original_files"}]},
   {"folder_name": "Spreads", "file_types_list": [{"file_type_object_id": "exported_files"}]},
   {"folder_name": "Layout", "file_types_list": [{"file_type_object_id": "idml",
                                                  "file_type_parameters": {"relative_path": "../Spreads"}}]}]}},
 {"package_id": "originals", "main_folder": {"folder_name": "Album", "subfolders": [
   {"folder_name": "Originals", "file_types_list": [{"file_type_object_id": "original_files"}]}]}},
 {"package_id": "empty", "main_folder": {"folder_name": "Album", "subfolders": [{"folder_name": "Nothing"}]}},
 {"package_id": "hostile", "main_folder": {"folder_name": "Album", "subfolders": [
   {"folder_name": "../../escaped", "file_types_list": [{"file_type_object_id": "original_files"}]}]}}
])";

// Writes the description into the caller's temporary folder and returns its path. QTemporaryDir
// deletes the folder when it is destroyed, so the caller keeps `dir` alive for as long as the path
// is read. The local QFile closes on return, which flushes the text before a reader opens it.
QString writeLabDescription(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("export_albums_struct.json"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(kLabPackageDescription);
    return path;
}

/// Renews the cancel request when originals are copied, as the export window does.
class CancellingPackageDelegate final : public FVSpreadRendererDelegate
{
public:
    void imageRenderingFinished(FVSpreadRenderer *) override {}
    void finishExporting() override { ++finished; }
    void renderFailed(FVSpreadRenderer *, const FVError &error) override
    {
        // Each failure is counted, but the message and error keep just the latest one. A test that
        // allows several failures therefore checks the text of the last.
        ++failures;
        failureMessage = error.message;
        failure = error;
    }
    void copyingImagesProgressDidChange(double progress) override
    {
        // The value is recorded before the cancel request, so the length of copyProgress also
        // tells how many times the exporter reported before it stopped.
        copyProgress.append(progress);
        // The flag is set again on every report, so an exporter that cleared it between files
        // would still be told to stop. A delegate without an exporter just records.
        if (cancelWhileCopying && exporter)
            exporter->shouldCancelExportingSpreads = true;
    }
    void packagingProgressDidChange(double progress) override { packingProgress.append(progress); }

    // Not owned. LabRun sets it; where it stays null, cancelWhileCopying has no effect.
    AlbumExporter *exporter = nullptr;
    bool cancelWhileCopying = false;
    int finished = 0;
    int failures = 0;
    QString failureMessage;
    FVError failure;
    QList<double> copyProgress;
    QList<double> packingProgress;
};

// A three-spread project with an exporter and a recording delegate, ready for
// preparePackageOperatioQueueIfNeeded() and then startExporting(). With the default name template
// and the project name "My Album", the package is called My_Album_Fixture_Lab. The tests make the
// two calls themselves, so they can look at the queue and the temporary folder in between.
struct LabRun
{
    explicit LabRun(const QString &packageType, const QString &nameTemplate = QStringLiteral("<projectName>_<companyName>"))
        : project(3, {{QStringLiteral("upload_package_type"), packageType},
                      {QStringLiteral("upload_package_file_name_format"), nameTemplate},
                      {QStringLiteral("preferred_spread_output_format"), QStringLiteral("pdf")}})
    {
        // All three spreads are exported. The exporter works on a pointer to the fixture's
        // document, not on a document of its own.
        exporter = std::make_unique<AlbumExporter>(&project.document, QList<qint64>{0, 1, 2});
        exporter->setPackageDescriptionPath(writeLabDescription(descriptionFolder));
        AlbumExportOptions &options = exporter->options();
        AlbumManager *album = project.document.albumManager();
        options.exportPrintVersion = true;
        options.exportedFolder = project.output.path();
        options.colorProfile = QStringLiteral("sRGB");
        // Resolution, size and bleed come from the album itself, so the print files follow the
        // fixture's product and not numbers repeated here.
        options.printDpi = album->outputDpi();
        options.printSize = album->outputSizeInInches(true);
        options.bleedZone = album->bleedSizeInInches(true);
        options.jpegQuality = 0.9;
        options.projectName = QStringLiteral("My Album");
        // The images are taken as a snapshot at this point. Whatever a test does to the files on
        // disk after constructing LabRun happens behind the exporter's back.
        exporter->setImageLibrary(RenderImageLibrary::snapshot(*project.document.imagesManager()));
        delegate.exporter = exporter.get();
        exporter->setDelegate(&delegate);
    }

    // The order of the members matters: members are destroyed in reverse, so the exporter goes
    // before the project whose document it points to, and the folder with the description file
    // goes last.
    QTemporaryDir descriptionFolder;
    ExportProjectFixture project;
    std::unique_ptr<AlbumExporter> exporter;
    CancellingPackageDelegate delegate;
};

/// The temporary folder of the program's runs (FOLVARA_HOME/tmp) on a disk that holds only
/// `bytes` while it lives: a tmpfs of that size where this user may mount one (root, as CI and
/// the developers run the tests). Elsewhere no file the process writes may grow past 4 KiB (the
/// file-size limit), the nearest real write failure without a mount.
class SmallTemporaryDisk
{
public:
    SmallTemporaryDisk(const ScopedFolvaraHome &home, qint64 bytes)
        : m_folder(QFile::encodeName(home.filePath(QStringLiteral("tmp"))))
    {
        // The folder has to exist before the mount, because mount() needs a directory to mount
        // onto.
        QDir().mkpath(home.filePath(QStringLiteral("tmp")));
        // The size goes to tmpfs as a mount option in bytes: two pages give "size=8192,mode=0700".
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                            options.constData())
                    == 0;
        // With the mount in place the process limits stay untouched, and m_limited remains false,
        // so endLimit() does nothing.
        if (m_mounted)
            return;
        m_limited = true;
        ::getrlimit(RLIMIT_FSIZE, &m_previousLimit);
        // By default SIGXFSZ ends the process when a write passes the limit. Once it is ignored,
        // the write fails with an error instead, and that error is what the exporter has to
        // handle.
        m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_previousLimit;
        // Only the soft limit is lowered. The hard limit stays as it was, so an ordinary user can
        // raise the soft one again in endLimit(). The value is capped at 4096: a request for 8192
        // bytes still gives 4096, and a smaller request is used as it is.
        limited.rlim_cur = rlim_t(std::min<qint64>(bytes, 4096));
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // A copy would unmount the folder or restore the limit a second time, so copying is ruled out.
    SmallTemporaryDisk(const SmallTemporaryDisk &) = delete;
    SmallTemporaryDisk &operator=(const SmallTemporaryDisk &) = delete;
    ~SmallTemporaryDisk()
    {
        // The limit is process-wide and would reach into later tests, so it is lifted here too
        // when a test left early. After an explicit endLimit() this call does nothing. The unmount
        // is lazy (MNT_DETACH), so a file still open on the disk does not block it.
        endLimit();
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    /// Ends the file-size limit before the test reads and writes files of its own.
    void endLimit()
    {
        if (!m_limited)
            return;
        // Cleared first, so that a second call cannot restore the old limit and signal handler
        // over something set in the meantime.
        m_limited = false;
        ::setrlimit(RLIMIT_FSIZE, &m_previousLimit);
        std::signal(SIGXFSZ, m_previousSignal);
    }
    /// A real full disk rather than the file-size limit.
    bool isMounted() const { return m_mounted; }

private:
    // The path in the file system's own encoding, kept because the destructor needs the same bytes
    // for the unmount.
    QByteArray m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_previousLimit{};
    void (*m_previousSignal)(int) = SIG_DFL;
};

// Lists the archive with unzip's -Z1 mode, which prints one entry name per line and nothing else.
// Folder entries end in "/". The sorting makes the result independent of the order in which the
// packer wrote the files.
QStringList labZipEntries(const QString &archive)
{
    QByteArray out;
    runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive}, &out);
    QStringList entries = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    entries.sort();
    return entries;
}

} // namespace

// Reads one package back through the manager and checks that the unknown kind is dropped without
// taking its folder or the known kind with it. It then asks for things that are not there.
TEST(LabPackageTest, DescriptionFindsTheFirstMatchingPackageAndSkipsUnknownKinds)
{
    QTemporaryDir dir;
    const AlbumExportPackagesManager manager(writeLabDescription(dir));
    const std::optional<AlbumExportPackage> package = manager.exportPackageByUUID(QStringLiteral("prints"));
    ASSERT_TRUE(package);
    EXPECT_EQ(package->mainFolder().name(), QStringLiteral("Album"));
    ASSERT_EQ(package->mainFolder().filesList().size(), 1); // "bogus" makes no object
    EXPECT_EQ(package->mainFolder().filesList().first()->fileType(), AlbumPackageBaseFileType::ExportedFiles);
    ASSERT_EQ(package->mainFolder().subfoldersArray().size(), 1u);
    // An id that is not in the description and a description file that does not exist both answer
    // false, so callers need no separate check for the file.
    EXPECT_FALSE(manager.isPackageStructExistForAlbumWithExportUUID(QStringLiteral("missing")));
    EXPECT_FALSE(AlbumExportPackagesManager(dir.filePath(QStringLiteral("none.json")))
                     .isPackageStructExistForAlbumWithExportUUID(QStringLiteral("prints")));
    // The shipped description parses and holds its samples.
    const AlbumExportPackagesManager shipped(QStringLiteral(FOLVARA_SOURCE_RESOURCES "/export_albums_struct.json"));
    EXPECT_TRUE(shipped.isPackageStructExistForAlbumWithExportUUID(QStringLiteral("lab_package_prints")));
    EXPECT_TRUE(shipped.isPackageStructExistForAlbumWithExportUUID(QStringLiteral("lab_package_design")));
}

// Stops after the preparation and looks at the queue alone. The description lists Originals,
// Spreads, Layout; the queue has to hold Spreads, Layout, Originals. The layout step refers to
// "../Spreads", the folder of the step before it.
TEST(LabPackageTest, StepsFollowTheTreeWithOriginalsLast)
{
    LabRun run(QStringLiteral("design"));
    ASSERT_TRUE(run.exporter->isNeededExportToPackage());
    run.exporter->preparePackageOperatioQueueIfNeeded();
    const QList<AlbumExporter::PackageStep> &steps = run.exporter->packageOperationQueue();
    ASSERT_EQ(steps.size(), 3);
    EXPECT_TRUE(steps.at(0).path.endsWith(QStringLiteral("/My_Album_Fixture_Lab/Spreads")));
    EXPECT_EQ(steps.at(0).object->fileType(), AlbumPackageBaseFileType::ExportedFiles);
    EXPECT_EQ(steps.at(1).object->fileType(), AlbumPackageBaseFileType::IDMLFiles);
    // The cast to a reference throws when the object has another type, so a wrong step fails the
    // test here even though the check above lets it go on.
    EXPECT_EQ(dynamic_cast<const AlbumPackageIDMLFileType &>(*steps.at(1).object).relativePath(),
              QStringLiteral("../Spreads"));
    EXPECT_EQ(steps.at(2).object->fileType(), AlbumPackageBaseFileType::OriginalFiles);
    for (const AlbumExporter::PackageStep &step : steps)
        EXPECT_TRUE(QFileInfo(step.path).isDir()) << step.path.toStdString();
    // Exported files and IDML count every spread of the album; originals count nothing.
    EXPECT_EQ(run.exporter->totalImageNumberWhichWillBeExportedToPackage(), 6);
    // Three spreads as exported files plus three for the IDML give 6, and the originals add 0.
    // Both counters have to agree on it.
    EXPECT_EQ(run.exporter->calculateImagesCount(), 6);
    EXPECT_DOUBLE_EQ(run.exporter->maxSpreadProgressValue(), 1.0);
    // startExporting() is not called in this test, so the folders made by the preparation are
    // still there and are removed here, together with the folder around them.
    QDir(QFileInfo(run.exporter->packageExportedFolder()).absolutePath()).removeRecursively();
}

// The full successful run: prepare, export, then read the finished archive back with unzip instead
// of trusting the exporter's own report.
TEST(LabPackageTest, PackageArchiveHoldsPrintFilesAndOriginalsStoredUnderThePackageName)
{
    LabRun run(QStringLiteral("prints"));
    run.exporter->preparePackageOperatioQueueIfNeeded();
    // Kept from before the export, so that the same path can be checked as gone afterwards.
    const QString temporary = run.exporter->packageExportedFolder();
    ASSERT_TRUE(QFileInfo(temporary).isDir());
    run.exporter->startExporting();
    EXPECT_EQ(run.delegate.finished, 1);
    EXPECT_EQ(run.delegate.failures, 0);
    const QString archive = QDir(run.project.output.path()).filePath(QStringLiteral("My_Album_Fixture_Lab.zip"));
    ASSERT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(run.exporter->packageArchivePath(), archive);
    // The -t option unpacks every entry in memory and compares its checksum. Exit code 0 means the
    // archive is whole, not merely present.
    EXPECT_EQ(runProgram(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}), 0);
    const QStringList entries = labZipEntries(archive);
    // Without this an empty listing would pass the loop below, which checks nothing when there are
    // no entries.
    ASSERT_FALSE(entries.isEmpty());
    for (const QString &entry : entries)
        EXPECT_TRUE(entry.startsWith(QStringLiteral("My_Album_Fixture_Lab/"))) << entry.toStdString();
    // "pdf" is not "PDF": the exported files are JPEGs, one per spread.
    EXPECT_EQ(entries.filter(QRegularExpression(QStringLiteral("^My_Album_Fixture_Lab/[^/]+\\.jpg$"))).size(), 3);
    // The fixture names its photos by spread and position: spread 2, photo 1 is IMG_21.jpg. Three
    // spreads with two photos each make six originals.
    for (int s = 0; s < 3; ++s) {
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(entries.contains(QStringLiteral("My_Album_Fixture_Lab/Originals/IMG_%1%2.jpg").arg(s).arg(i)));
    }
    QByteArray info;
    runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z"), archive}, &info);
    // zipinfo shows the method of each entry, "defN" for deflated and "stor" for stored. The
    // absence of "defN" carries the check, since a single stored entry is enough to satisfy the
    // second line.
    EXPECT_FALSE(QString::fromUtf8(info).contains(QLatin1String(" defN "))) << "entries are stored";
    EXPECT_TRUE(QString::fromUtf8(info).contains(QLatin1String(" stor ")));
    // Only the archive is left in the export folder; the run's temporary package is gone.
    EXPECT_EQ(QDir(run.project.output.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("My_Album_Fixture_Lab.zip")});
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_FALSE(run.delegate.copyProgress.isEmpty());
    // Copying reports on the scale of the whole export, where its part begins at 70. The 1e-4
    // leaves room for floating-point rounding.
    EXPECT_GE(run.delegate.copyProgress.first(), 70.0 - 1e-4);
    ASSERT_FALSE(run.delegate.packingProgress.isEmpty());
    EXPECT_DOUBLE_EQ(run.delegate.packingProgress.last(), 100.0);
    QDir(QFileInfo(temporary).absolutePath()).removeRecursively();
}

// Runs four exports with path parts in the file name template or in a folder name of the
// description. Slashes in the template turn into underscores, so "../../escaped/<projectName>"
// gives ".._.._escaped_My_Album". A template of ".." or an empty one falls back to the project
// name.
TEST(LabPackageTest, HostileNamesWriteNothingOutsideTheExportFolder)
{
    struct Case { const char *package; const char *nameTemplate; const char *archive; };
    const Case cases[] = {
        {"prints", "../../escaped/<projectName>", ".._.._escaped_My_Album.zip"},
        {"prints", "..", "My_Album.zip"},
        {"prints", "", "My_Album.zip"},
        {"hostile", "<projectName>", "My_Album.zip"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nameTemplate);
        LabRun run(QLatin1String(c.package), QLatin1String(c.nameTemplate));
        run.exporter->preparePackageOperatioQueueIfNeeded();
        // The parent of the package folder, taken while the run still has one. It is used for the
        // checks below and for the cleanup at the end of each round.
        const QString root = QFileInfo(run.exporter->packageExportedFolder()).absolutePath();
        run.exporter->startExporting();
        // QDir::Hidden is needed here: the first case's archive begins with a dot, counts as
        // hidden on Unix, and would otherwise be missing from the list.
        const QStringList left = QDir(run.project.output.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        ASSERT_EQ(left.size(), 1) << left.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(left.first().endsWith(QStringLiteral(".zip")));
        // For "hostile" the interest lies in the folder name inside the archive, so the name of
        // the archive is compared for "prints" only.
        if (QLatin1String(c.package) == QLatin1String("prints")) {
            EXPECT_EQ(left.first(), QLatin1String(c.archive));
        }
        // Nothing beside the export folder or the run's own temporary root.
        EXPECT_FALSE(QFileInfo::exists(QDir(run.project.output.path()).filePath(QStringLiteral("../escaped"))));
        EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("../escaped"))));
        EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath(QStringLiteral("escaped"))));
        // Whole path parts are compared, not text. ".._.._escaped_My_Album" contains two dots but
        // is an ordinary name, while a part that is exactly ".." would climb out of the folder on
        // unpacking.
        for (const QString &entry : labZipEntries(QDir(run.project.output.path()).filePath(left.first())))
            EXPECT_FALSE(entry.split(QLatin1Char('/')).contains(QStringLiteral(".."))) << entry.toStdString();
        QDir(root).removeRecursively();
    }
}

TEST(LabPackageTest, NoPackageTypeExportsPlainPrintFiles)
{
    // Braces are needed: with parentheses this line would declare a function instead of a
    // variable.
    LabRun run{QString()};
    EXPECT_FALSE(run.exporter->isNeededExportToPackage());
    // An empty type means a product without a lab package, which is not an error. A type that is
    // set but not described is the case of the next test.
    EXPECT_FALSE(run.exporter->hasUnknownPackageType());
    run.exporter->preparePackageOperatioQueueIfNeeded();
    EXPECT_TRUE(run.exporter->packageExportedFolder().isEmpty());
    // One count per spread, with no package steps to add to it.
    EXPECT_EQ(run.exporter->calculateImagesCount(), 3);
    run.exporter->startExporting();
    EXPECT_EQ(exportFilesBelow(run.project.output.path()).filter(QStringLiteral(".jpg")).size(), 3);
    EXPECT_TRUE(
        exportFilesBelow(run.project.output.path()).filter(QStringLiteral(".zip")).isEmpty());
}

// A type that is set but not in the description must not fall back to a plain export.
// isNeededExportToPackage() is false here as well, so hasUnknownPackageType() is what tells the
// two cases apart.
TEST(LabPackageTest, AnUndescribedPackageTypeWritesNothingAndReportsTheType)
{
    LabRun run{QStringLiteral("missing")};
    EXPECT_FALSE(run.exporter->isNeededExportToPackage());
    EXPECT_TRUE(run.exporter->hasUnknownPackageType());
    run.exporter->preparePackageOperatioQueueIfNeeded();
    EXPECT_TRUE(run.exporter->packageExportedFolder().isEmpty());
    run.exporter->startExporting();
    // Loose print files would look like a finished export the lab cannot take.
    EXPECT_TRUE(exportFilesBelow(run.project.output.path()).isEmpty());
    EXPECT_EQ(run.delegate.failures, 1);
    EXPECT_TRUE(run.delegate.failureMessage.contains(QStringLiteral("\"missing\"")))
        << run.delegate.failureMessage.toStdString();
    // The end is reported once even after a failure, so whoever waits for finishExporting() is
    // released.
    EXPECT_EQ(run.delegate.finished, 1);
}

// A package that describes folders but no file kinds has nothing to run. The total is -1 and not
// 0, and startExporting() then leaves the export folder empty.
TEST(LabPackageTest, PackageWithoutFileTypesCountsMinusOneAndWritesNoArchive)
{
    LabRun run(QStringLiteral("empty"));
    run.exporter->preparePackageOperatioQueueIfNeeded();
    EXPECT_TRUE(run.exporter->packageOperationQueue().isEmpty());
    EXPECT_EQ(run.exporter->totalImageNumberWhichWillBeExportedToPackage(), -1);
    // The preparation makes the folder tree from the description even when no step will fill it.
    const QString tree = QDir(run.exporter->packageExportedFolder()).filePath(QStringLiteral("My_Album_Fixture_Lab/Nothing"));
    EXPECT_TRUE(QFileInfo(tree).isDir());
    run.exporter->startExporting();
    EXPECT_TRUE(exportFilesBelow(run.project.output.path()).isEmpty());
    EXPECT_TRUE(QFileInfo(tree).isDir()); // only a package export removes it
    QDir(QFileInfo(run.exporter->packageExportedFolder()).absolutePath()).removeRecursively();
}

// The delegate asks for the cancel at the first copy report. With six originals to copy, a single
// report shows that the request is honoured between files. A cancel counts as neither a failure
// nor a finished package.
TEST(LabPackageTest, CancelWhileCopyingOriginalsWritesNoArchiveAndRemovesThePackage)
{
    LabRun run(QStringLiteral("prints"));
    run.delegate.cancelWhileCopying = true;
    run.exporter->preparePackageOperatioQueueIfNeeded();
    const QString temporary = run.exporter->packageExportedFolder();
    run.exporter->startExporting();
    EXPECT_EQ(run.delegate.copyProgress.size(), 1); // the copy ends after the file in hand
    EXPECT_TRUE(run.exporter->exportingCanceled());
    EXPECT_TRUE(exportFilesBelow(run.project.output.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_EQ(run.delegate.failures, 0);
    QDir(QFileInfo(temporary).absolutePath()).removeRecursively();
}

TEST(LabPackageTest, AnArchiveThatCannotBeWrittenReportsARenderFailure)
{
    LabRun run(QStringLiteral("prints"));
    // A folder where the archive should go: the packer cannot open it.
    ASSERT_TRUE(QDir(run.project.output.path()).mkdir(QStringLiteral("My_Album_Fixture_Lab.zip")));
    run.exporter->preparePackageOperatioQueueIfNeeded();
    const QString temporary = run.exporter->packageExportedFolder();
    // The print files and the originals go into the temporary package as usual; the failure comes
    // with the archive at the end. It has to be reported once, leave no archive path behind and
    // still remove the temporary package.
    run.exporter->startExporting();
    EXPECT_EQ(run.delegate.failures, 1);
    EXPECT_TRUE(run.exporter->packageArchivePath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(temporary));
    QDir(QFileInfo(temporary).absolutePath()).removeRecursively();
}

// Simulates a full disk by replacing the query for volume sizes. The error has to name the
// temporary folder and its disk, because freeing space in the export folder would not help the
// user.
TEST(LabPackageTest, AFullTemporaryFolderIsToldAsItsOwnAndNotAsTheExportFolders)
{
    LabRun run(QStringLiteral("prints"));
    run.exporter->preparePackageOperatioQueueIfNeeded();
    const QString temporary = run.exporter->packageExportedFolder();
    ASSERT_FALSE(temporary.isEmpty());
    // The folder around the package. The replaced query treats each path that begins with it as
    // lying on the full disk.
    const QString work = QFileInfo(temporary).absolutePath();
    {
        // The temporary folder's disk is full; the export folder's has room.
        struct FullTemporaryDisk
        {
            // The query is process-wide. Tying it to a scope makes the destructor put the default
            // back however the block is left, so later tests see real sizes again.
            explicit FullTemporaryDisk(const QString &work)
            {
                FileWriting::setVolumeSizeQuery([work](const QString &folder, FVError *) {
                    // The first factor is cast to qint64 because the product, 500,000,000,000,
                    // does not fit into an int. Paths outside the work folder get half of it,
                    // 250,000,000,000 bytes, as free space.
                    const qint64 total = qint64(500) * 1000 * 1000 * 1000;
                    return std::optional<std::pair<qint64, qint64>>(
                        std::make_pair(total, folder.startsWith(work) ? qint64(0) : total / 2));
                });
            }
            ~FullTemporaryDisk() { FileWriting::setVolumeSizeQuery({}); }
        } full(work);
        run.exporter->startExporting();
    }
    // More than one step may report, so one failure is the minimum. The error checked below is the
    // last one recorded.
    ASSERT_GE(run.delegate.failures, 1);
    EXPECT_TRUE(run.exporter->exportFailedNotEnoughFreeDiskSpace);
    const FVError &error = run.delegate.failure;
    EXPECT_TRUE(error.message.contains(work)) << error.message.toStdString();
    EXPECT_TRUE(error.message.contains(FileWriting::diskName(work))) << error.message.toStdString();

    // What the export window shows of it: the temporary folder, not the export folder's disk.
    RecordingAlertService alerts;
    const QString exportFolder = run.project.output.path();
    Utilities::displayExportFailedAlert(exportFolder, error);
    ASSERT_EQ(alerts.alerts.size(), 1);
    const QString text = alerts.alerts.first().informativeText;
    // This is the text for a full export folder, built from the same localized string. The alert
    // must differ from it and also name the work folder.
    EXPECT_NE(text, localized("ExportWriteFailedDiskFull").arg(exportFolder,
                                                               FileWriting::diskName(exportFolder)));
    EXPECT_TRUE(text.contains(work)) << text.toStdString();
    QDir(work).removeRecursively();
}

// A step that fails on a really full temporary disk leaves no package under its final name,
// though the delegate never cancels: neither after the print files failed nor after some of
// the originals were copied.
TEST(LabPackageTest, AStepThatFailedLeavesNoPackageWhateverTheDelegateAnswers)
{
    // "prints" gets two pages, 8192 bytes, so the print files already fail. "originals" gets room
    // for the first two photos and three pages more, so the failure comes in the middle of the
    // copying.
    struct Case
    {
        const char *package;
        /// Pages of 4 KiB the disk holds beyond the originals named.
        qint64 sparePages;
        int originalsThatFit;
    };
    const Case cases[] = {
        {"prints", 2, 0},
        {"originals", 3, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.package);
        LabRun run(QLatin1String(c.package));
        qint64 pages = c.sparePages;
        // Each file takes whole pages on tmpfs, so sizes are rounded up: 5000 bytes become (5000 +
        // 4095) / 4096 = 2 pages.
        for (int i = 0; i < c.originalsThatFit; ++i)
            pages += (QFileInfo(run.project.originalPath(0, i)).size() + 4095) / 4096;
        QString temporary;
        // Remembered outside the block, because the disk object is gone when the messages are
        // checked.
        bool fullDisk = false;
        {
            // Set up before the preparation, so that the package folder is created on the small
            // disk. A mount made later would hide a folder already there.
            SmallTemporaryDisk disk(run.project.home, pages * 4096);
            fullDisk = disk.isMounted();
            run.exporter->preparePackageOperatioQueueIfNeeded();
            temporary = run.exporter->packageExportedFolder();
            ASSERT_FALSE(temporary.isEmpty());
            run.exporter->startExporting();
            disk.endLimit();
            // Checked while the disk is still mounted. After the unmount everything on it has
            // disappeared, and the check would pass even if the package had been left behind.
            EXPECT_FALSE(QFileInfo::exists(temporary));
        }
        EXPECT_GE(run.delegate.failures, 1);
        EXPECT_EQ(run.delegate.finished, 1);
        // A failure must stop the package by itself and not by passing itself off as a cancel by
        // the user.
        EXPECT_FALSE(run.exporter->exportingCanceled());
        EXPECT_TRUE(run.exporter->packageArchivePath().isEmpty());
        // Nothing at all in the export folder: no archive, no temporary file of one.
        EXPECT_EQ(QDir(run.project.output.path())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        if (QLatin1String(c.package) == QLatin1String("originals")) {
            // Six reports would mean that all originals were copied, so the disk would not have
            // been too small.
            EXPECT_LT(run.delegate.copyProgress.size(), 6);
        }
        // The flag and the folder in the message are expected only from a disk that is really
        // full. The file-size limit fails with another error, EFBIG and not ENOSPC, so that run is
        // held to the general checks above.
        if (fullDisk) {
            EXPECT_TRUE(run.exporter->exportFailedNotEnoughFreeDiskSpace);
            EXPECT_TRUE(run.delegate.failureMessage.contains(run.project.home.filePath(QStringLiteral("tmp"))))
                << run.delegate.failureMessage.toStdString();
        } else {
            std::cout << "No tmpfs could be mounted: each file was held to 4 KiB instead.\n";
        }
    }
}

// An original gone by the time the package copies the originals (the export window's check
// passed by): a lab never gets a package short of a photo; the failure names it and where it
// was looked for, and no archive is written.
TEST(LabPackageTest, AnOriginalMissingWhenTheOriginalsAreCopiedFailsThePackageNamingIt)
{
    // "originals" has the copying as its only step, while "prints" renders the spreads first. The
    // outcome has to be the same both ways.
    for (const char *package : {"originals", "prints"}) {
        SCOPED_TRACE(package);
        LabRun run{QString::fromLatin1(package)};
        // Photo 1 of spread 1, which is IMG_11.jpg. It is removed after LabRun took its image
        // snapshot, so the exporter still expects it.
        const QString gone = run.project.originalPath(1, 1);
        ASSERT_TRUE(QFile::remove(gone));
        run.exporter->preparePackageOperatioQueueIfNeeded();
        const QString temporary = run.exporter->packageExportedFolder();
        run.exporter->startExporting();
        EXPECT_EQ(run.delegate.finished, 1);
        ASSERT_GE(run.delegate.failures, 1);
        EXPECT_EQ(run.delegate.failure.domain, QLatin1String(FVSpreadRenderer::kErrorDomain));
        EXPECT_EQ(run.delegate.failure.code, FVSpreadRenderer::PictureUnreadable);
        EXPECT_TRUE(run.delegate.failureMessage.contains(QStringLiteral("\u201cIMG_11.jpg\u201d")))
            << run.delegate.failureMessage.toStdString();
        EXPECT_TRUE(run.delegate.failureMessage.contains(gone)) << run.delegate.failureMessage.toStdString();
        EXPECT_TRUE(run.exporter->packageArchivePath().isEmpty());
        EXPECT_EQ(QDir(run.project.output.path())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
        EXPECT_FALSE(QFileInfo::exists(temporary));
    }
}

// The shipped descriptions against the shipped catalogue: every product's package is built.
namespace {

QString shippedResource(const QString &name)
{
    return QStringLiteral(FOLVARA_SOURCE_RESOURCES "/") + name;
}

// Read from the source tree. A file that cannot be read or parsed gives an empty object, so the
// loops over it would pass without checking anything; the description test guards against that
// with its own assertion.
QJsonObject shippedCatalogue()
{
    QFile file(shippedResource(QStringLiteral("catalogue/print_album_properties.json")));
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Reads the ids straight from the JSON and not through AlbumExportPackagesManager, so that the
// manager can be checked against this list.
QStringList shippedPackageIds()
{
    QFile file(shippedResource(QStringLiteral("export_albums_struct.json")));
    file.open(QIODevice::ReadOnly);
    QStringList ids;
    for (const QJsonValue &package : QJsonDocument::fromJson(file.readAll()).array())
        ids.append(package.toObject().value(QStringLiteral("package_id")).toString());
    return ids;
}

/// The album types of the catalogue as the program sees them: each type over its company's
/// defaults.
QList<QJsonObject> shippedAlbumTypes()
{
    QList<QJsonObject> types;
    for (const QJsonValue &company :
         shippedCatalogue().value(QStringLiteral("album_companies")).toArray()) {
        const QJsonObject defaults =
            company.toObject().value(QStringLiteral("album_type_defaults")).toObject();
        for (const QJsonValue &type :
             company.toObject().value(QStringLiteral("album_types")).toArray()) {
            // Starts from the defaults and lets the type's own keys replace them. A key that the
            // type sets to null also replaces the default and does not bring it back.
            QJsonObject merged = defaults;
            const QJsonObject own = type.toObject();
            for (auto it = own.begin(); it != own.end(); ++it)
                merged.insert(it.key(), it.value());
            types.append(merged);
        }
    }
    return types;
}

// Treats a missing key, a value that is not a string, an empty string and the word "NULL" in any
// case alike: there is no value.
std::optional<QString> catalogueText(const QJsonObject &type, const char *key)
{
    const QJsonValue value = type.value(QLatin1String(key));
    if (!value.isString() || value.toString().isEmpty()
        || value.toString().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return value.toString();
}

/// The specification keys of the first shipped album type whose lab package is `packageId`;
/// none when no product names it.
std::optional<QVariantMap> shippedSpecificationFor(const QString &packageId)
{
    for (const QJsonObject &type : shippedAlbumTypes()) {
        // An optional without a value is unequal to every string, so types without a lab package
        // are skipped here too.
        if (catalogueText(type, "upload_package_type") != packageId)
            continue;
        QVariantMap specification;
        for (const char *key : {"upload_package_type", "upload_package_file_name_format",
                                "preferred_spread_output_format", "style", "matted_render_mat_id",
                                "individual_image_bleed", "individual_image_trim",
                                "individual_image_files_required"}) {
            if (type.contains(QLatin1String(key)) && !type.value(QLatin1String(key)).isNull())
                specification.insert(QLatin1String(key),
                                     type.value(QLatin1String(key)).toVariant());
        }
        // A type refers to its naming scheme by name. The scheme's contents are looked up in the
        // catalogue's own list and passed on as compact JSON text; without a scheme no "contents"
        // key is set.
        const std::optional<QString> scheme = catalogueText(type, "file_naming_scheme");
        for (const QJsonValue &entry :
             shippedCatalogue().value(QStringLiteral("file_naming_schemes")).toArray()) {
            if (scheme && entry.toObject().value(QStringLiteral("name")).toString() == *scheme)
                specification.insert(
                    QStringLiteral("contents"),
                    QString::fromUtf8(
                        QJsonDocument(entry.toObject().value(QStringLiteral("contents")).toObject())
                            .toJson(QJsonDocument::Compact)));
        }
        return specification;
    }
    return std::nullopt;
}

struct ShippedPackageLayout
{
    const char *packageId;
    /// Every file entry of the archive matches one pattern; each pattern as often as given.
    QList<std::pair<const char *, int>> entries;
};

// GoogleTest finds this function through the type's namespace and prints the package id in its
// messages instead of the raw bytes of the struct.
void PrintTo(const ShippedPackageLayout &layout, std::ostream *os)
{
    *os << layout.packageId;
}

/// The archive holds the package folder "P" (its real name is put in).
const ShippedPackageLayout kShippedPackageLayouts[] = {
    {"lab_package_prints", {{"^P/[^/]+\\.jpg$", 3}, {"^P/Originals/IMG_\\d\\d\\.jpg$", 6}}},
    {"lab_package_design",
     {{"^P/Spreads/[^/]+\\.jpg$", 3},
      {"^P/Layout/[^/]+\\.idml$", 1},
      {"^P/Originals/IMG_\\d\\d\\.jpg$", 6}}},
    // Matted: the spreads for the lab's proofs, one print per mat opening under its spread,
    // named by the company's scheme, and the originals.
    {"hfb_matted_lab_package",
     {{"^P/Spreads/Spread_\\d+\\.jpg$", 3},
      {"^P/Images/Spread_\\d+/S\\d+_F[12]_[HVS]_[0-9.]+X[0-9.]+\\.jpg$", 6},
      {"^P/Originals/IMG_\\d\\d\\.jpg$", 6}}},
};

// Carries the layout as its parameter; the tests come from kShippedPackageLayouts by way of
// INSTANTIATE_TEST_SUITE_P at the end.
class ShippedLabPackageTest : public ::testing::TestWithParam<ShippedPackageLayout>
{
};

// Closes the circle between three lists: each package type named in the catalogue must be
// described, and each described package must load and have a row in kShippedPackageLayouts. A
// package added to the shipped description without a row fails here.
TEST(ShippedLabPackageDescriptionTest, EveryCataloguePackageTypeIsDescribedAndTested)
{
    const QStringList described = shippedPackageIds();
    QStringList named;
    for (const QJsonObject &type : shippedAlbumTypes()) {
        if (const std::optional<QString> id = catalogueText(type, "upload_package_type"))
            named.append(*id);
    }
    ASSERT_FALSE(named.isEmpty()) << "the catalogue was not read";
    for (const QString &id : named)
        EXPECT_TRUE(described.contains(id)) << id.toStdString();
    const AlbumExportPackagesManager shipped(
        shippedResource(QStringLiteral("export_albums_struct.json")));
    QStringList tested;
    for (const ShippedPackageLayout &layout : kShippedPackageLayouts)
        tested.append(QLatin1String(layout.packageId));
    for (const QString &id : described) {
        EXPECT_TRUE(shipped.isPackageStructExistForAlbumWithExportUUID(id)) << id.toStdString();
        EXPECT_TRUE(tested.contains(id)) << "no layout test for " << id.toStdString();
    }
}

TEST_P(ShippedLabPackageTest, ExportsAsAZipInItsLayout)
{
    const ShippedPackageLayout &layout = GetParam();
    const QString id = QLatin1String(layout.packageId);
    // A described package need not belong to a product yet. In that case a minimal specification
    // with just the type and a name template takes its place.
    QVariantMap specification = shippedSpecificationFor(id).value_or(
        QVariantMap{{QStringLiteral("upload_package_type"), id},
                    {QStringLiteral("upload_package_file_name_format"),
                     QStringLiteral("<companyName>_<projectName>")}});
    ExportProjectFixture project(3, specification);
    // Library layouts without mats carry the marker "NULL", which names no file.
    for (const SpreadElementPtr &spread :
         project.document.albumManager()->spreadsForCurrentPublishingDestination()) {
        if (spread->layout())
            spread->layout()->setMatIds(QStringList{QStringLiteral("NULL")});
    }
    AlbumExporter exporter(&project.document, QList<qint64>{0, 1, 2});
    exporter.setPackageDescriptionPath(
        shippedResource(QStringLiteral("export_albums_struct.json")));
    AlbumExportOptions &options = exporter.options();
    AlbumManager *album = project.document.albumManager();
    options.exportPrintVersion = true;
    options.exportedFolder = project.output.path();
    options.colorProfile = QStringLiteral("sRGB");
    options.printDpi = album->outputDpi();
    options.printSize = album->outputSizeInInches(true);
    options.bleedZone = album->bleedSizeInInches(true);
    options.jpegQuality = 0.9;
    options.projectName = QStringLiteral("My Album");
    // A key missing from the specification reads as false or 0, so the fallback specification
    // exports no individual images.
    options.shouldCreateIndividualImages =
        specification.value(QStringLiteral("individual_image_files_required")).toBool();
    options.individualImageBleed =
        specification.value(QStringLiteral("individual_image_bleed")).toDouble();
    options.individualImageTrim =
        specification.value(QStringLiteral("individual_image_trim")).toDouble();
    exporter.setImageLibrary(RenderImageLibrary::snapshot(*project.document.imagesManager()));
    // Used as a plain recorder: cancelWhileCopying stays false, so this delegate does not ask for
    // a cancel.
    CancellingPackageDelegate delegate;
    exporter.setDelegate(&delegate);
    ASSERT_TRUE(exporter.isNeededExportToPackage());
    exporter.preparePackageOperatioQueueIfNeeded();
    const QString temporary = exporter.packageExportedFolder();
    exporter.startExporting();
    EXPECT_EQ(delegate.failures, 0) << delegate.failureMessage.toStdString();

    // Only the archive lands in the export folder.
    const QString packageName = exporter.packageName();
    const QString archive =
        QDir(project.output.path()).filePath(packageName + QStringLiteral(".zip"));
    EXPECT_EQ(QDir(project.output.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{packageName + QStringLiteral(".zip")});
    ASSERT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(runProgram(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}), 0);

    const QStringList entries = labZipEntries(archive);
    // One counter per pattern, in the order of layout.entries.
    QList<int> counts(layout.entries.size(), 0);
    for (const QString &entry : entries) {
        // Folder entries are not part of the layout; only files are counted.
        if (entry.endsWith(QLatin1Char('/')))
            continue;
        // The marker set on the layouts above means "no mat" and must not turn up as part of a
        // file or folder name.
        EXPECT_FALSE(entry.contains(QStringLiteral("NULL"))) << entry.toStdString();
        int matched = 0;
        for (qsizetype p = 0; p < layout.entries.size(); ++p) {
            QString pattern = QString::fromLatin1(layout.entries.at(p).first);
            // The package name is put in for "P" with its special characters escaped. A dot in the
            // name would otherwise match any character.
            pattern.replace(QStringLiteral("^P/"), QStringLiteral("^")
                                                       + QRegularExpression::escape(packageName)
                                                       + QLatin1Char('/'));
            if (QRegularExpression(pattern).match(entry).hasMatch()) {
                ++counts[p];
                ++matched;
            }
        }
        // Zero matches mean a file that does not belong in the layout. Two mean that patterns
        // overlap, and then the counts below would prove nothing.
        EXPECT_EQ(matched, 1) << "unexpected entry " << entry.toStdString();
    }
    for (qsizetype p = 0; p < layout.entries.size(); ++p)
        EXPECT_EQ(counts.at(p), layout.entries.at(p).second) << layout.entries.at(p).first;

    // The pictures in the archive are real JPEG files, not names only.
    const QStringList pictures = entries.filter(QRegularExpression(QStringLiteral("\\.jpg$")));
    ASSERT_FALSE(pictures.isEmpty());
    // The list is sorted, so its ends come from different folders where the layout has several:
    // for the matted package the first picture lies under Images and the last under Spreads.
    // Unpacking just these two keeps the test short.
    for (const QString &picture : {pictures.first(), pictures.last()}) {
        QByteArray bytes;
        runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, picture}, &bytes);
        QImage image;
        // The format is given, so data of another kind under a .jpg name fails to load.
        EXPECT_TRUE(image.loadFromData(bytes, "JPG")) << picture.toStdString();
        EXPECT_GT(image.width(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(temporary));
    QDir(QFileInfo(temporary).absolutePath()).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(ShippedPackages, ShippedLabPackageTest,
                         ::testing::ValuesIn(kShippedPackageLayouts),
                         [](const ::testing::TestParamInfo<ShippedPackageLayout> &info) {
                             // The id becomes the last part of the test's name. GoogleTest accepts
                             // only letters, digits and underscores there and needs each name to
                             // be unique, which also holds for new rows in the table.
                             return std::string(info.param.packageId);
                         });

} // namespace
