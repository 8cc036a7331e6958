// Exports one real project over and over until it is killed, for the test that kills exports.
// Arguments: the format (jpeg, pdf, pdfx3, psd, idml or package), the export folder, the
// application home (FOLVARA_HOME of the run), and optionally "pause": the first rename of a
// finished file into the export folder stops (and says so) with the file whole beside it.
// "clean" as the format runs the launch's clean-up of what killed runs left, and ends.
// Prints "cleaned <n>" at the start and "exported <n>" after each whole export.
#include "ExportProjectFixture.h"

#include <album/AlbumManager.h>
#include <export/AlbumExporter.h>
#include <foundation/PathsManager.h>
#include <platform/FileWriting.h>
#include <platform/ResourceLocator.h>
#include <render/FVSpreadRenderer.h>
#include <render/FVSpreadRendererDelegate.h>
#include <render/RenderImageLibrary.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace {

class LoopDelegate final : public FVSpreadRendererDelegate
{
public:
    void imageRenderingFinished(FVSpreadRenderer *) override {}
    void finishExporting() override {}
    void renderFailed(FVSpreadRenderer *, const FVError &error) override
    {
        std::printf("failed %s\n", error.message.toLocal8Bit().constData());
        std::fflush(stdout);
        failed = true;
    }
    std::atomic<bool> failed = false;
};

qint64 exportTypeOf(const QString &format)
{
    if (format == QLatin1String("pdf"))
        return FVSpreadRenderer::ExportFileTypePDF;
    if (format == QLatin1String("pdfx3"))
        return FVSpreadRenderer::ExportFileTypePDFX3;
    if (format == QLatin1String("psd"))
        return FVSpreadRenderer::ExportFileTypePSD;
    if (format == QLatin1String("idml"))
        return FVSpreadRenderer::ExportFileTypeIDML;
    return FVSpreadRenderer::ExportFileTypeJPEG;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // One group with the tools it starts (ExifTool): the test kills them all at once, as a
    // crash of the session would.
    ::setpgid(0, 0);
    QApplication application(argc, argv);
    if (argc < 4)
        return 2;
    const QString format = QString::fromLatin1(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QByteArray home = argv[3];
    const bool pause = argc > 4 && QByteArray(argv[4]) == "pause";

    if (format == QLatin1String("clean")) {
        qputenv("FOLVARA_HOME", home);
        std::printf("cleaned %d\n", FileWriting::removeAbandonedWorkFolders());
        return 0;
    }
    // The project lives in a private home of its own; the run's files go to the given one.
    const bool package = format == QLatin1String("package");
    const QVariantMap labPackage = {
        {QStringLiteral("upload_package_type"), QStringLiteral("lab_package_prints")},
        {QStringLiteral("upload_package_file_name_format"), QStringLiteral("<projectName>")},
        {QStringLiteral("preferred_spread_output_format"), QStringLiteral("PDF")},
    };
    // Two spreads: each kill lands in an export short enough for many rounds.
    ExportProjectFixture project(2, package ? labPackage : QVariantMap());
    qputenv("FOLVARA_HOME", home);
    std::printf("cleaned %d\n", FileWriting::removeAbandonedWorkFolders());
    std::fflush(stdout);
    if (pause) {
        const QString target = QFileInfo(folder).absoluteFilePath();
        FileWriting::setBeforeRenameHook([target](const QString &temporary, const QString &final) {
            if (QFileInfo(final).absolutePath() != target)
                return;
            std::printf("paused %s\n", temporary.toLocal8Bit().constData());
            std::fflush(stdout);
            for (;;)
                ::pause();
        });
    }

    const std::shared_ptr<const RenderImageLibrary> images =
        RenderImageLibrary::snapshot(*project.document.imagesManager());
    AlbumManager *album = project.document.albumManager();
    for (qint64 round = 1;; ++round) {
        AlbumExporter exporter(&project.document, QList<qint64>{0, 1});
        AlbumExportOptions &options = exporter.options();
        options.exportPrintVersion = true;
        options.exportedFolder = folder;
        options.exportFileType = exportTypeOf(format);
        options.colorProfile = QStringLiteral("sRGB");
        options.printDpi = album->outputDpi();
        options.printSize = album->outputSizeInInches(true);
        options.bleedZone = album->bleedSizeInInches(true);
        options.jpegQuality = 0.9;
        options.projectName = QStringLiteral("My Album");
        options.exifToolPath = PathsManager::sharedManager().pathExifTool();
        exporter.setImageLibrary(images);
        LoopDelegate delegate;
        exporter.setDelegate(&delegate);
        exporter.preparePackageOperatioQueueIfNeeded();
        exporter.startExporting();
        if (delegate.failed)
            return 1;
        std::printf("exported %lld\n", static_cast<long long>(round));
        std::fflush(stdout);
    }
}
