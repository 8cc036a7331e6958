// Lab packages written from a real project: the package description, its folder tree and
// steps, the stored archive read back by unzip, hostile names, cancel and failures.
#include "ExportProjectFixture.h"
#include "ExportTestSupport.h"

#include <export/AlbumExportPackagesManager.h>
#include <export/AlbumExporter.h>
#include <export/AlbumPackageFileType.h>
#include <images/ImagesManager.h>
#include <render/RenderImageLibrary.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
 {"package_id": "empty", "main_folder": {"folder_name": "Album", "subfolders": [{"folder_name": "Nothing"}]}},
 {"package_id": "hostile", "main_folder": {"folder_name": "Album", "subfolders": [
   {"folder_name": "../../escaped", "file_types_list": [{"file_type_object_id": "original_files"}]}]}}
])";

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
    void renderFailed(FVSpreadRenderer *, const FVError &) override { ++failures; }
    void copyingImagesProgressDidChange(double progress) override
    {
        copyProgress.append(progress);
        if (cancelWhileCopying && exporter)
            exporter->shouldCancelExportingSpreads = true;
    }
    void packagingProgressDidChange(double progress) override { packingProgress.append(progress); }

    AlbumExporter *exporter = nullptr;
    bool cancelWhileCopying = false;
    int finished = 0;
    int failures = 0;
    QList<double> copyProgress;
    QList<double> packingProgress;
};

struct LabRun
{
    explicit LabRun(const QString &packageType, const QString &nameTemplate = QStringLiteral("<projectName>_<companyName>"))
        : project(3, {{QStringLiteral("upload_package_type"), packageType},
                      {QStringLiteral("upload_package_file_name_format"), nameTemplate},
                      {QStringLiteral("preferred_spread_output_format"), QStringLiteral("pdf")}})
    {
        exporter = std::make_unique<AlbumExporter>(&project.document, QList<qint64>{0, 1, 2});
        exporter->setPackageDescriptionPath(writeLabDescription(descriptionFolder));
        AlbumExportOptions &options = exporter->options();
        AlbumManager *album = project.document.albumManager();
        options.exportPrintVersion = true;
        options.exportedFolder = project.output.path();
        options.colorProfile = QStringLiteral("sRGB");
        options.printDpi = album->outputDpi();
        options.printSize = album->outputSizeInInches(true);
        options.bleedZone = album->bleedSizeInInches(true);
        options.jpegQuality = 0.9;
        options.projectName = QStringLiteral("My Album");
        exporter->setImageLibrary(RenderImageLibrary::snapshot(*project.document.imagesManager()));
        delegate.exporter = exporter.get();
        exporter->setDelegate(&delegate);
    }

    QTemporaryDir descriptionFolder;
    ExportProjectFixture project;
    std::unique_ptr<AlbumExporter> exporter;
    CancellingPackageDelegate delegate;
};

QStringList labZipEntries(const QString &archive)
{
    QByteArray out;
    runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive}, &out);
    QStringList entries = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    entries.sort();
    return entries;
}

} // namespace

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
    EXPECT_FALSE(manager.isPackageStructExistForAlbumWithExportUUID(QStringLiteral("missing")));
    EXPECT_FALSE(AlbumExportPackagesManager(dir.filePath(QStringLiteral("none.json")))
                     .isPackageStructExistForAlbumWithExportUUID(QStringLiteral("prints")));
    // The shipped description parses and holds its samples.
    const AlbumExportPackagesManager shipped(QStringLiteral(FOLVARA_SOURCE_RESOURCES "/export_albums_struct.json"));
    EXPECT_TRUE(shipped.isPackageStructExistForAlbumWithExportUUID(QStringLiteral("lab_package_prints")));
    EXPECT_TRUE(shipped.isPackageStructExistForAlbumWithExportUUID(QStringLiteral("lab_package_design")));
}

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
    EXPECT_EQ(dynamic_cast<const AlbumPackageIDMLFileType &>(*steps.at(1).object).relativePath(),
              QStringLiteral("../Spreads"));
    EXPECT_EQ(steps.at(2).object->fileType(), AlbumPackageBaseFileType::OriginalFiles);
    for (const AlbumExporter::PackageStep &step : steps)
        EXPECT_TRUE(QFileInfo(step.path).isDir()) << step.path.toStdString();
    // Exported files and IDML count every spread of the album; originals count nothing.
    EXPECT_EQ(run.exporter->totalImageNumberWhichWillBeExportedToPackage(), 6);
    EXPECT_EQ(run.exporter->calculateImagesCount(), 6);
    EXPECT_DOUBLE_EQ(run.exporter->maxSpreadProgressValue(), 1.0);
    QDir(QFileInfo(run.exporter->packageExportedFolder()).absolutePath()).removeRecursively();
}

TEST(LabPackageTest, PackageArchiveHoldsPrintFilesAndOriginalsStoredUnderThePackageName)
{
    LabRun run(QStringLiteral("prints"));
    run.exporter->preparePackageOperatioQueueIfNeeded();
    const QString temporary = run.exporter->packageExportedFolder();
    ASSERT_TRUE(QFileInfo(temporary).isDir());
    run.exporter->startExporting();
    EXPECT_EQ(run.delegate.finished, 1);
    EXPECT_EQ(run.delegate.failures, 0);
    const QString archive = QDir(run.project.output.path()).filePath(QStringLiteral("My_Album_Fixture_Lab.zip"));
    ASSERT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(run.exporter->packageArchivePath(), archive);
    EXPECT_EQ(runProgram(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}), 0);
    const QStringList entries = labZipEntries(archive);
    ASSERT_FALSE(entries.isEmpty());
    for (const QString &entry : entries)
        EXPECT_TRUE(entry.startsWith(QStringLiteral("My_Album_Fixture_Lab/"))) << entry.toStdString();
    // "pdf" is not "PDF": the exported files are JPEGs, one per spread.
    EXPECT_EQ(entries.filter(QRegularExpression(QStringLiteral("^My_Album_Fixture_Lab/[^/]+\\.jpg$"))).size(), 3);
    for (int s = 0; s < 3; ++s) {
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(entries.contains(QStringLiteral("My_Album_Fixture_Lab/Originals/IMG_%1%2.jpg").arg(s).arg(i)));
    }
    QByteArray info;
    runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z"), archive}, &info);
    EXPECT_FALSE(QString::fromUtf8(info).contains(QLatin1String(" defN "))) << "entries are stored";
    EXPECT_TRUE(QString::fromUtf8(info).contains(QLatin1String(" stor ")));
    // Only the archive is left in the export folder; the run's temporary package is gone.
    EXPECT_EQ(QDir(run.project.output.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("My_Album_Fixture_Lab.zip")});
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_FALSE(run.delegate.copyProgress.isEmpty());
    EXPECT_GE(run.delegate.copyProgress.first(), 70.0 - 1e-4);
    ASSERT_FALSE(run.delegate.packingProgress.isEmpty());
    EXPECT_DOUBLE_EQ(run.delegate.packingProgress.last(), 100.0);
    QDir(QFileInfo(temporary).absolutePath()).removeRecursively();
}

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
        const QString root = QFileInfo(run.exporter->packageExportedFolder()).absolutePath();
        run.exporter->startExporting();
        const QStringList left = QDir(run.project.output.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        ASSERT_EQ(left.size(), 1) << left.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(left.first().endsWith(QStringLiteral(".zip")));
        if (QLatin1String(c.package) == QLatin1String("prints")) {
            EXPECT_EQ(left.first(), QLatin1String(c.archive));
        }
        // Nothing beside the export folder or the run's own temporary root.
        EXPECT_FALSE(QFileInfo::exists(QDir(run.project.output.path()).filePath(QStringLiteral("../escaped"))));
        EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("../escaped"))));
        EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath(QStringLiteral("escaped"))));
        for (const QString &entry : labZipEntries(QDir(run.project.output.path()).filePath(left.first())))
            EXPECT_FALSE(entry.split(QLatin1Char('/')).contains(QStringLiteral(".."))) << entry.toStdString();
        QDir(root).removeRecursively();
    }
}

TEST(LabPackageTest, NoPackageTypeOrAnUnknownOneExportsPlainPrintFiles)
{
    for (const char *type : {"", "missing"}) {
        SCOPED_TRACE(type);
        LabRun run{QString::fromLatin1(type)};
        EXPECT_FALSE(run.exporter->isNeededExportToPackage());
        run.exporter->preparePackageOperatioQueueIfNeeded();
        EXPECT_TRUE(run.exporter->packageExportedFolder().isEmpty());
        EXPECT_EQ(run.exporter->calculateImagesCount(), 3);
        run.exporter->startExporting();
        EXPECT_EQ(exportFilesBelow(run.project.output.path()).filter(QStringLiteral(".jpg")).size(), 3);
        EXPECT_TRUE(exportFilesBelow(run.project.output.path()).filter(QStringLiteral(".zip")).isEmpty());
    }
}

TEST(LabPackageTest, PackageWithoutFileTypesCountsMinusOneAndWritesNoArchive)
{
    LabRun run(QStringLiteral("empty"));
    run.exporter->preparePackageOperatioQueueIfNeeded();
    EXPECT_TRUE(run.exporter->packageOperationQueue().isEmpty());
    EXPECT_EQ(run.exporter->totalImageNumberWhichWillBeExportedToPackage(), -1);
    const QString tree = QDir(run.exporter->packageExportedFolder()).filePath(QStringLiteral("My_Album_Fixture_Lab/Nothing"));
    EXPECT_TRUE(QFileInfo(tree).isDir());
    run.exporter->startExporting();
    EXPECT_TRUE(exportFilesBelow(run.project.output.path()).isEmpty());
    EXPECT_TRUE(QFileInfo(tree).isDir()); // only a package export removes it
    QDir(QFileInfo(run.exporter->packageExportedFolder()).absolutePath()).removeRecursively();
}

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
    run.exporter->startExporting();
    EXPECT_EQ(run.delegate.failures, 1);
    EXPECT_TRUE(run.exporter->packageArchivePath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(temporary));
    QDir(QFileInfo(temporary).absolutePath()).removeRecursively();
}
