// The export driver: numbering, fitting, counts, names to overwrite, cancellation, the copies
// it renders and the cloud-proofing folder with its album description.
#include "ExportTestSupport.h"

#include <album/TimelineElement.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Builds blank spreads. Only the one at index 0 can be a single page, so with a count of 0 the
// flag has no effect.
QList<SpreadElementPtr> exporterSpreads(int count, bool firstIsPage)
{
    QList<SpreadElementPtr> spreads;
    for (int i = 0; i < count; ++i) {
        SpreadElementPtr spread = SpreadElement::create();
        spread->setPageSide(i == 0 && firstIsPage ? PageSide::FirstSinglePage : PageSide::Both);
        spreads.append(spread);
    }
    return spreads;
}

TEST(AlbumExporterArithmeticTest, NumberFormatHasTheDigitsOfTheCount)
{
    // The digits come from the number of items, not of spreads. Five two-page spreads as pages
    // make 10 items and need two digits; four with a single first page make 1 + 3 * 2 = 7 and need
    // one. An empty album still gets a one-digit format.
    const struct
    {
        int spreads;
        bool firstIsPage;
        bool asPages;
        const char *format;
    } cases[] = {
        {9, false, false, "%01i"},  {25, false, false, "%02i"}, {128, false, false, "%03i"},
        {10, true, true, "%02i"},   {5, false, true, "%02i"},   {4, true, true, "%01i"},
        {0, false, false, "%01i"},
    };
    for (const auto &c : cases) {
        const QList<SpreadElementPtr> spreads = exporterSpreads(c.spreads, c.firstIsPage);
        EXPECT_EQ(AlbumExporter::numberFormatForCount(
                      AlbumExporter::numberedItemsCount(spreads, c.asPages)),
                  QString::fromLatin1(c.format))
            << c.spreads << (c.asPages ? " pages" : " spreads");
    }
    // Ten spreads as pages with a single first page: 19 pages.
    EXPECT_EQ(AlbumExporter::numberedItemsCount(exporterSpreads(10, true), true), 19);
}

TEST(AlbumExporterArithmeticTest, FitCoefficientKeepsTheExportWithinTheLargestOutput)
{
    // The smaller of the two ratios wins: 10000 / 8000 is 1.25 and 4000 / 5000 is 0.8, so 8000 x
    // 5000 becomes 6400 x 4000. The other rows keep the size as it is: an individual export, types
    // 3 and 4, a limit with a zero side, and a size that equals its limit.
    const struct
    {
        QSizeF size;
        QSizeF limit;
        qint64 type;
        bool individual;
        double coefficient;
        QSizeF result;
    } cases[] = {
        {{8000, 5000}, {10000, 4000}, 0, false, 0.8, {6400, 4000}},
        {{8000, 5000}, {10000, 4000}, 1, false, 0.8, {6400, 4000}},
        {{8000, 5000}, {10000, 4000}, 0, true, 1.0, {8000, 5000}},
        {{8000, 5000}, {10000, 4000}, 3, false, 1.0, {8000, 5000}},
        {{8000, 5000}, {10000, 4000}, 4, false, 1.0, {8000, 5000}},
        {{8000, 5000}, {0, 4000}, 0, false, 1.0, {8000, 5000}},
        {{8000, 5000}, {8000, 5000}, 0, false, 1.0, {8000, 5000}},
    };
    for (const auto &c : cases) {
        const double coefficient =
            AlbumExporter::fitScaleCoefficient(c.size, c.limit, c.type, c.individual);
        EXPECT_DOUBLE_EQ(coefficient, c.coefficient) << c.type;
        // The size is scaled by the coefficient just computed, not by the expected one, so the two
        // functions are checked as the pair they form.
        EXPECT_EQ(AlbumExporter::normalizeExportSize(c.size, coefficient), c.result);
    }
}

TEST(AlbumExporterArithmeticTest, AttributeEscapeCoversEveryOccurrence)
{
    // The ampersand and the double quote each occur twice, so replacing only the first match would
    // fail. The ampersand has to be handled before the others, or the entities already written
    // would be escaped again, as in &amp;quot;.
    EXPECT_EQ(AlbumExporter::xmlEscape(QStringLiteral("a&b\"c'd<e>f&\".jpg")),
              QStringLiteral("a&amp;b&quot;c&#x27;d&lt;e&gt;f&amp;&quot;.jpg"));
    EXPECT_EQ(AlbumExporter::xmlEscape(QString()), QString(QLatin1String("")));
}

class AlbumExporterTest : public ::testing::Test
{
protected:
    // GoogleTest constructs a new object of this class for each test, so the document, the output
    // folder and the delegate's counts start afresh. The exporters are locals of the test bodies
    // and go away before these members, to which they hold pointers.
    ExportFixture fixture;
    RecordingRendererDelegate delegate;
};

TEST_F(AlbumExporterTest, ImageCountsAddThePartsOfTheRun)
{
    QList<SpreadElementPtr> twenty = exporterSpreads(20, false);
    // Five of the twenty spreads are chosen by index. The choice narrows the print part only:
    // print adds 5, while proofing and cloud proofing add 20 each, which gives 25 and then 45.
    AlbumExporter exporter(&fixture.document, twenty, {0, 3, 5, 7, 9});
    exporter.options().exportPrintVersion = true;
    exporter.options().shouldExportProofingVersion = true;
    EXPECT_EQ(exporter.calculateImagesCountInExportForPrint(), 5);
    EXPECT_EQ(exporter.calculateImagesCount(), 25);
    exporter.options().exportCloudProofingVersion = true;
    EXPECT_EQ(exporter.calculateImagesCount(), 45);
    exporter.options().exportPrintVersion = false;
    exporter.options().shouldExportProofingVersion = false;
    // Cloud proofing on its own counts all twenty spreads, even though the exporter still holds
    // its choice of five.
    EXPECT_EQ(exporter.calculateImagesCount(), 20);
}

TEST_F(AlbumExporterTest, EmptyTextFramesAreDroppedFromTheCopiesOnly)
{
    auto exporter = fixture.printExporter(FVSpreadRenderer::ExportFileTypeJPEG);
    exporter->setDelegate(&delegate);
    // The call returns when the run is over, so the counts and the files can be read right after
    // it.
    exporter->startExporting();
    EXPECT_EQ(fixture.twoPages->textFrames().size(), 2) << "the album keeps its frames";
    EXPECT_EQ(delegate.finished, 3);
    EXPECT_EQ(exportFilesBelow(fixture.output.path()),
              (QStringList{QStringLiteral("My_Album_1.jpg"), QStringLiteral("My_Album_2.jpg"),
                           QStringLiteral("My_Album_3.jpg")}));
    EXPECT_EQ(exporter->writtenFiles().size(), 3);
}

TEST_F(AlbumExporterTest, FilesToOverwrite)
{
    // A PDF export writes one file for the whole album, so the same exporter lists nothing before
    // its run and a single unnumbered name after it.
    auto pdf = fixture.printExporter(FVSpreadRenderer::ExportFileTypePDF);
    EXPECT_EQ(pdf->getListDuplicateItems(), QStringList()) << "an empty folder";
    pdf->startExporting();
    EXPECT_EQ(pdf->getListDuplicateItems(), QStringList{QStringLiteral("My_Album.pdf")});

    auto jpeg = fixture.printExporter(FVSpreadRenderer::ExportFileTypeJPEG);
    // An empty file is enough, since it is the name on disk that counts. The list holds just the
    // planned names that exist: neither pages 1 and 2 nor the PDF left in this folder by the run
    // above.
    QFile existing(fixture.output.filePath(QStringLiteral("My_Album_3.jpg")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    EXPECT_EQ(jpeg->getListDuplicateItems(), QStringList{QStringLiteral("My_Album_3.jpg")});
}

// A company's naming scheme for pages: an export of a two-page spread as pages writes two files,
// and the question before an export into the same folder names both of them.
TEST(AlbumExporterNamesTest, FilesToOverwriteOfASchemeNamedPageExportAreEveryPageWritten)
{
    for (const qint64 type : {qint64(FVSpreadRenderer::ExportFileTypeJPEG),
                              qint64(FVSpreadRenderer::ExportFileTypePSD)}) {
        SCOPED_TRACE(type);
        QVariantMap specification = printSpecification();
        // The naming scheme has to be in the specification before the document is built from it.
        // Spreads and pages have separate formats, and with renderAsPages set below the names
        // follow the page format.
        specification.insert(QStringLiteral("contents"),
                             QStringLiteral(R"({"spreads": {"file_name_format": "spread_<spreadNumber>", "path": ""},)"
                                            R"( "pages": {"file_name_format": "side_<pageNumber>", "path": ""}})"));
        RenderTestDocument document(specification);
        document.addSpread(0, PageSide::Both,
                           {{QRectF(100, 100, 700, 600), 0, QStringLiteral("left")},
                            {QRectF(1500, 100, 600, 600), 1, QStringLiteral("right")}},
                           {QStringLiteral("land"), QStringLiteral("square")});
        // This spread has a single frame, yet both of its pages are written, so two spreads make
        // four files.
        document.addSpread(1, PageSide::Both, {{QRectF(100, 100, 700, 600), 0, QStringLiteral("two")}},
                           {QStringLiteral("land")});
        // A new folder for each file type keeps the files of the first pass from showing up as
        // duplicates in the second.
        QTemporaryDir output;
        // Makes equally configured exporters on demand. The one asked after the run has never
        // exported anything, so its list can only come from the planned names and the folder, not
        // from a record of files written.
        const auto exporter = [&] {
            auto made = std::make_unique<AlbumExporter>(&document, document.spreads, QList<qint64>{0, 1});
            AlbumExportOptions &options = made->options();
            options.exportPrintVersion = true;
            options.exportedFolder = output.path();
            options.exportFileType = type;
            options.colorProfile = QStringLiteral("sRGB");
            options.printDpi = document.album->outputDpi();
            options.printSize = document.album->outputSizeInInches(true);
            options.bleedZone = document.album->bleedSizeInInches(true);
            options.renderAsPages = true;
            options.jpegQuality = 0.9;
            options.projectName = QStringLiteral("My Album");
            made->setImageLibrary(std::make_shared<const RenderImageLibrary>(exportOriginals().entries));
            return made;
        };
        auto first = exporter();
        EXPECT_EQ(first->getListDuplicateItems(), QStringList()) << "an empty folder";
        first->startExporting();
        const QStringList written = exportFilesBelow(output.path());
        ASSERT_EQ(written.size(), 4) << written.join(u' ').toStdString();
        QStringList listed = exporter()->getListDuplicateItems();
        // The order of the list is not part of the check; sorting lets it be compared with the
        // files found on disk.
        listed.sort();
        EXPECT_EQ(listed, written);
    }
}

TEST_F(AlbumExporterTest, CancelAskedInAReportEndsEachPartAsCancelled)
{
    // Reports can arrive from several spreads at once, so the count is guarded by a mutex. Waiting
    // on the condition variable releases that mutex, which lets the other reports in to raise the
    // count.
    struct CancellingDelegate final : FVSpreadRendererDelegate
    {
        AlbumExporter *exporter = nullptr;
        int inFlight = 1;
        std::mutex lock;
        std::condition_variable reported;
        int finished = 0;
        int exports = 0;
        void imageRenderingFinished(FVSpreadRenderer *) override
        {
            std::unique_lock locker(lock);
            const int number = ++finished;
            reported.notify_all();
            // The first report of a part asks once the part's other spreads in flight have
            // reported too: every one of them has started by then.
            if ((number - 1) % inFlight == 0)
                reported.wait_for(locker, std::chrono::seconds(20),
                                  [&] { return finished >= number - 1 + inFlight; });
            // A standing cancellation is asked again at every report.
            exporter->shouldCancelExportingSpreads = true;
        }
        void finishExporting() override { ++exports; }
    };
    // One spread at a time: the spread in flight finishes, the next one reads the request. A
    // queue wider than the three spreads: all are in flight before the first report, and the
    // part still ends as cancelled (the proofing part then starts without a stale request).
    const struct
    {
        int width;
        bool proofing;
        int printed;
        int proofed;
    } cases[] = {
        {1, false, 1, 0},
        {1, true, 1, 1},
        {8, false, 3, 0},
        {8, true, 3, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << (c.proofing ? " with proofing" : ""));
        // Each case gets its own output folder, so files of an earlier case are not counted. The
        // exporter is declared after the fixture and the delegate and is therefore destroyed
        // before them.
        ExportFixture run;
        CancellingDelegate cancelling;
        auto exporter = run.printExporter(FVSpreadRenderer::ExportFileTypeJPEG);
        exporter->options().concurrentSpreads = c.width;
        if (c.proofing) {
            exporter->options().shouldExportProofingVersion = true;
            exporter->options().proofingExportFileType = FVSpreadRenderer::ExportFileTypeJPEG;
            // The proofing folder lies inside the output folder, so one listing covers both parts
            // and the "proofing/" prefix tells them apart.
            exporter->options().exportProofingFolder = run.output.filePath(QStringLiteral("proofing"));
            exporter->options().exportProofingSize = QSizeF(800, 394);
        }
        cancelling.exporter = exporter.get();
        // There are three spreads, so no more than three can report together. With the plain width
        // of 8 the first report would wait for reports that never come and use up its whole
        // timeout.
        cancelling.inFlight = std::min(c.width, 3);
        exporter->setDelegate(&cancelling);
        exporter->startExporting();
        // The outcome and the request are separate states: the exporter remembers that it was
        // cancelled while the request flag is already cleared.
        EXPECT_TRUE(exporter->exportingCanceled());
        EXPECT_FALSE(exporter->shouldCancelExportingSpreads.load()) << "the request is consumed";
        EXPECT_EQ(cancelling.exports, 1);
        const QStringList files = exportFilesBelow(run.output.path());
        const qsizetype proofed = files.filter(QRegularExpression(QStringLiteral("^proofing/"))).size();
        EXPECT_EQ(files.size() - proofed, c.printed) << files.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(proofed, c.proofed) << files.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(cancelling.finished, c.printed + c.proofed);
    }
}

TEST_F(AlbumExporterTest, CloudProofingFolderHoldsTheDescriptionAndItsResources)
{
    // No spread is chosen for print, yet three are rendered, because cloud proofing takes the
    // whole album.
    auto exporter = std::make_unique<AlbumExporter>(&fixture.document, fixture.document.spreads,
                                                    QList<qint64>{});
    exporter->options().exportCloudProofingVersion = true;
    exporter->options().printDpi = 100;
    exporter->options().printSize = fixture.document.album->outputSizeInInches(true);
    exporter->options().projectName = QStringLiteral("My Album");
    exporter->setImageLibrary(fixture.library);
    exporter->setDelegate(&delegate);
    exporter->startExporting();
    EXPECT_EQ(delegate.finished, 3);
    EXPECT_EQ(delegate.exportsFinished, 1);
    const QString folder = exporter->cloudProofingExportedFolder();
    // This has to stop the test: QDir treats an empty path as the current directory, and the
    // folder is removed recursively at the end.
    ASSERT_FALSE(folder.isEmpty());
    const QString description = QDir(folder).filePath(QStringLiteral("album.xml"));
    ASSERT_TRUE(QFileInfo::exists(description));
    keepTestOutput(description, QStringLiteral("album.xml"));
    QByteArray output, errors;
    // With --noout xmllint prints no document and returns 0 when the file parses, so this checks
    // that the XML is well formed. The text checks below look at the content.
    EXPECT_EQ(runProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), description}, &output, &errors), 0)
        << errors.toStdString();
    QFile file(description);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\"?>\n<album>\n\n<generator>")));
    EXPECT_EQ(text.count(QStringLiteral("<spread type=\"layout\"")), 3);
    EXPECT_EQ(text.count(QStringLiteral("<box ")), 5);
    EXPECT_TRUE(text.contains(QStringLiteral("original_name=\"land photo.jpg\"")));
    // Every rendered folder now carries the digest of its largest version.
    const QDir resources(QDir(folder).filePath(QStringLiteral("Resources")));
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{32}$"));
    const QStringList folders = resources.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    int digested = 0;
    for (const QString &name : folders) {
        SCOPED_TRACE(name.toStdString());
        // The largest version decides which name is expected. A digest name without that file
        // fails, and so does a file in a folder that kept its old name.
        const bool rendered =
            QFileInfo::exists(resources.filePath(name + QStringLiteral("/original_2048x2048.jpg")));
        if (!digest.match(name).hasMatch()) {
            // A folder without its largest version keeps its name and is not referenced.
            EXPECT_FALSE(rendered);
            continue;
        }
        ++digested;
        EXPECT_TRUE(rendered);
        // The description refers to a resource by its folder name, so renaming a folder without
        // updating the XML would fail here.
        EXPECT_TRUE(text.contains(QStringLiteral("resourceID=\"%1\"").arg(name)));
    }
    // Three spreads and at least the images of the first two.
    EXPECT_GE(digested, 3 + 4);
    // The exporter picked this folder and the test only asked for its path, so it is removed by
    // hand.
    QDir(folder).removeRecursively();
}

} // namespace
