// Opens and saves a project of 5,000 images in 700 spreads end to end through the document:
// open = reading the file with the form choice, checks and every loading stage; save = the
// document's save with its backup. Prints the medians. Goals on this machine: open under 1.5 s
// and save under 0.5 s (no cached image versions are built: the images have none to build).
#include "ProjectDocumentBenchFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using ProjectDocumentBenchFixture::fillProject;
using ProjectDocumentBenchFixture::kImages;
using ProjectDocumentBenchFixture::medianMilliseconds;
using ProjectDocumentBenchFixture::useBenchEnvironment;

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchEnvironment(home.path());
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Bench.fvproj")));

    FVProjectDocument document;
    fillProject(document);
    document.setFileURL(url);
    document.setFullPathOnDisk(url.toLocalFile());
    const qsizetype spreads =
        document.albumManager()->spreadsForCurrentPublishingDestination().size();
    bool saved = true;
    const double save = medianMilliseconds([&] { return document.saveDocument(); }, &saved);
    bool opened = true;
    qsizetype readImages = 0;
    const double open = medianMilliseconds(
        [&] {
            FVProjectDocument reopened;
            const bool read = reopened.readFromURL(url, QStringLiteral("public.data"), nullptr);
            readImages = reopened.imagesManager()->arrayUUIDs().size();
            return read;
        },
        &opened);
    std::printf("project document, %d images in %lld spreads (file %lld bytes):\n", kImages,
                static_cast<long long>(spreads),
                static_cast<long long>(QFileInfo(url.toLocalFile()).size()));
    std::printf("  save (file and backup): %8.1f ms  %s  goal < 500 ms: %s\n", save,
                saved ? "ok" : "FAILED", save < 500 ? "met" : "NOT met");
    std::printf("  open (all stages):      %8.1f ms  %s (%lld images read)  goal < 1500 ms: %s\n",
                open, opened ? "ok" : "FAILED", static_cast<long long>(readImages),
                open < 1500 ? "met" : "NOT met");
    return saved && opened ? 0 : 1;
}
