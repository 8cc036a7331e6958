// Opens and saves a project of 5,000 images in 700 spreads end to end through the document:
// open = reading the file with the form choice, checks and every loading stage; save = the
// document's save with its backup. Prints the medians. Goals on this machine: open under 1.5 s
// and save under 0.5 s (no cached image versions are built: the images have none to build).
// Autosave: the longest the interface thread goes without turning its event loop while an
// autosave of the project is made and written, against the same loop with no autosave (the
// anchor), rounds interleaved; goal: no frame over 50 ms. Its contents must be a save's.
#include "ProjectDocumentBenchFixture.h"

#include <document/ProjectRecoveryStore.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using ProjectDocumentBenchFixture::fillProject;
using ProjectDocumentBenchFixture::kImages;
using ProjectDocumentBenchFixture::medianMilliseconds;
using ProjectDocumentBenchFixture::useBenchEnvironment;

namespace {

constexpr int kAutosaveRounds = 7;

/// The longest gap in milliseconds between turns of the event loop (a timer asking every
/// 2 ms) over a quarter second, with an autosave started 20 ms in when `autosave` is set;
/// `written` tells whether that autosave reached the disk.
double longestGap(FVProjectDocument &document, bool autosave, bool *written)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start(2);
    bool done = !autosave;
    const QMetaObject::Connection connection = QObject::connect(
        &document, &Document::autosaveWritten,
        [&](const QString &, bool ok) {
            done = true;
            *written = ok && *written;
        });
    if (autosave) {
        QTimer::singleShot(20, [&] {
            document.updateChangeCount(Document::ChangeDone);
            if (!document.autosaveNow()) {
                *written = false;
                done = true;
            }
        });
    }
    while (!done || clock.elapsed() < 250)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
    return double(longest) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

std::optional<QByteArray> plaintext(const QByteArray &file)
{
    return EncryptedContainer::dataFromContainer(file, BuiltInPasswords::password(PasswordRole::Project));
}

} // namespace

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
    // Autosave, rounds interleaved with the anchor.
    std::vector<double> anchorGaps;
    std::vector<double> autosaveGaps;
    bool autosaved = true;
    for (int round = 0; round < kAutosaveRounds; ++round) {
        anchorGaps.push_back(longestGap(document, false, &autosaved));
        autosaveGaps.push_back(longestGap(document, true, &autosaved));
    }
    const double anchorGap = median(anchorGaps);
    const double autosaveGap = median(autosaveGaps);
    const double worstAutosaveGap = *std::max_element(autosaveGaps.begin(), autosaveGaps.end());
    // What the last autosave holds against the save that follows it at once.
    Document::waitForAutosaves();
    const std::optional<ProjectRecoveryStore::Entry> entry =
        ProjectRecoveryStore::read(document.autosavePath());
    const bool savedAfter = document.saveDocument();
    QFile file(url.toLocalFile());
    const QByteArray saveBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const std::optional<QByteArray> autosaveText = entry ? plaintext(entry->contents) : std::nullopt;
    const std::optional<QByteArray> saveText = plaintext(saveBytes);
    const bool sameAsSave = savedAfter && autosaveText && saveText && !saveText->isEmpty()
                            && *autosaveText == *saveText;
    const bool autosaveGone = !QFileInfo::exists(document.autosavePath());
    autosaved = autosaved && entry.has_value();

    std::printf("project document, %d images in %lld spreads (file %lld bytes):\n", kImages,
                static_cast<long long>(spreads),
                static_cast<long long>(QFileInfo(url.toLocalFile()).size()));
    std::printf("  save (file and backup): %8.1f ms  %s  goal < 500 ms: %s\n", save,
                saved ? "ok" : "FAILED", save < 500 ? "met" : "NOT met");
    std::printf("  open (all stages):      %8.1f ms  %s (%lld images read)  goal < 1500 ms: %s\n",
                open, opened ? "ok" : "FAILED", static_cast<long long>(readImages),
                open < 1500 ? "met" : "NOT met");
    std::printf("  autosave, longest frame: %8.1f ms (worst of %d rounds %.1f ms; anchor, no "
                "autosave: %.1f ms, ratio %.2f; %.0f %% of a save)  %s  goal < 50 ms: %s\n",
                autosaveGap, kAutosaveRounds, worstAutosaveGap, anchorGap,
                anchorGap > 0 ? autosaveGap / anchorGap : 0.0, save > 0 ? 100 * autosaveGap / save : 0.0,
                autosaved ? "ok" : "FAILED",
                worstAutosaveGap < 50 ? "met" : "NOT met");
    std::printf("  autosave contents: %lld bytes, %s a save's; removed by the save: %s\n",
                static_cast<long long>(entry ? entry->contents.size() : 0),
                sameAsSave ? "the same as" : "NOT the same as", autosaveGone ? "yes" : "NO");
    return saved && opened && autosaved && sameAsSave && autosaveGone ? 0 : 1;
}
