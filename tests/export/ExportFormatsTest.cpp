// PDF, PDF/X-3 and PSD exports of the fixture album through the export driver, each file read
// back by qpdf, Ghostscript or psd-tools.
#include "ExportTestSupport.h"
#include "RecordingAlertService.h"
#include "TestEnvironment.h"

#include <export/PdfDocumentFinishing.h>
#include <export/PdfJpegPictures.h>
#include <export/PdfSpreadRenderer.h>
#include <export/PsdSpreadRenderer.h>
#include <export/PsdWriter.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ExportFormatsTestLocal {

/// The page boxes of every page, in order, as qpdf reads them.
struct PdfPageBoxes
{
    // A box that the page's own dictionary lacks stays an empty rectangle here. Coordinates are
    // PDF points with y growing upwards, so top() is the lower edge of the printed page and
    // bottom() the upper one.
    QRectF media;
    QRectF trim;
    QRectF bleed;
};

// Takes the two corners [x0 y0 x1 y1] of a PDF box: [0 0 604 594] becomes a rectangle 604 wide and
// 594 high. Anything but an array of four gives an empty rectangle, so a size check on it fails
// instead of reading past the array.
QRectF pdfBox(const QJsonValue &value)
{
    const QJsonArray box = value.toArray();
    if (box.size() != 4)
        return {};
    return QRectF(QPointF(box.at(0).toDouble(), box.at(1).toDouble()),
                  QPointF(box.at(2).toDouble(), box.at(3).toDouble()));
}

// Follows the references in qpdf's "pages" list, which is in reading order, to the page
// dictionaries. Boxes are read from the page dictionary alone; one inherited from a parent node of
// the page tree would come back empty.
QList<PdfPageBoxes> pdfPages(const QJsonObject &json)
{
    QList<PdfPageBoxes> pages;
    for (const QJsonValue &page : json.value(QStringLiteral("pages")).toArray()) {
        const QJsonObject dictionary =
            qpdfObject(json, page.toObject().value(QStringLiteral("object")).toString());
        pages.append(PdfPageBoxes{pdfBox(dictionary.value(QStringLiteral("/MediaBox"))),
                                  pdfBox(dictionary.value(QStringLiteral("/TrimBox"))),
                                  pdfBox(dictionary.value(QStringLiteral("/BleedBox")))});
    }
    return pages;
}

// Resolves the trailer's /Info reference to the document information dictionary. A document
// without one asks for the object with an empty name.
QJsonObject pdfTrailerInfo(const QJsonObject &json)
{
    // qpdf's JSON holds an array of two here: a header first, then the map of objects by name,
    // with the trailer among them. The size check makes a shorter array give an empty map.
    const QJsonArray qpdf = json.value(QStringLiteral("qpdf")).toArray();
    const QJsonObject objects = qpdf.size() > 1 ? qpdf.at(1).toObject() : QJsonObject();
    const QJsonObject trailer =
        objects.value(QStringLiteral("trailer")).toObject().value(QStringLiteral("value")).toObject();
    return qpdfObject(json, trailer.value(QStringLiteral("/Info")).toString());
}

/// Ghostscript renders every page without a complaint.
void expectGhostscriptRenders(const QString &path)
{
    // The nullpage device interprets the page contents but produces no output, so no output file
    // has to be named or removed.
    QByteArray output, errors;
    const int status = runProgram(QStringLiteral("gs"),
                                  {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"),
                                   QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                                   QStringLiteral("-sDEVICE=nullpage"), path},
                                  &output, &errors);
    EXPECT_EQ(status, 0) << errors.toStdString();
    // The error text is searched as well as the exit status, because Ghostscript can recover from
    // a broken page, print a message and still end with 0.
    EXPECT_FALSE(errors.contains("Error")) << errors.toStdString();
}

// qpdf ends with 0 only if it has neither errors nor warnings, so a damaged file that it could
// repair fails this check too.
void expectQpdfCheckPasses(const QString &path)
{
    QByteArray output, errors;
    EXPECT_EQ(runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &output, &errors), 0)
        << output.toStdString() << errors.toStdString();
}

// GoogleTest builds a new object of this class for each test and each parameter, so the output
// folder's fixture starts fresh and the delegate's counts start at their initial values.
class ExportFormatsTest : public ::testing::Test
{
protected:
    ExportFixture fixture;
    // The exporters made in the tests are locals of the test body, so they are gone before this
    // delegate, to which they hold a pointer, is destroyed.
    RecordingRendererDelegate delegate;
};

// One row of the parameterised test. The number of widths is also the expected number of pages, so
// a case with cut pages needs one width for each half of a spread.
struct PdfCase
{
    // Used twice: in the name of the kept output, and with its dashes replaced as the name of the
    // test case. It has to be unique among the cases.
    const char *name;
    qint64 type;
    // True cuts a spread into its two pages. The album of a right page, a spread and a left page
    // then gives four PDF pages instead of three.
    bool asPages;
    /// Page widths in points: 100 dpi, 1676 x 825 px spreads.
    QList<double> widths;
};

class PdfExportTest : public ExportFormatsTest, public ::testing::WithParamInterface<PdfCase>
{
};

// Exports synchronously, then checks the result from the outside in: the delegate's counts, the
// files on disk, the page sizes, the document information and last what differs between plain PDF
// and PDF/X-3. The counts can be read right after startExporting() returns.
TEST_P(PdfExportTest, OneDocumentWithThePagesAndBoxesOfTheAlbum)
{
    const PdfCase &c = GetParam();
    auto exporter = fixture.printExporter(c.type, c.asPages);
    exporter->setDelegate(&delegate);
    exporter->startExporting();
    // Counted per spread, not per PDF page: the case with cut pages writes four pages and still
    // reports three.
    EXPECT_EQ(delegate.finished, 3);
    EXPECT_EQ(delegate.exportsFinished, 1);
    EXPECT_TRUE(delegate.failures.isEmpty());
    const QString file = fixture.output.filePath(QStringLiteral("My_Album.pdf"));
    EXPECT_EQ(exportFilesBelow(fixture.output.path()), QStringList{QStringLiteral("My_Album.pdf")})
        << "no temporary file stays";
    EXPECT_EQ(exporter->writtenFiles(), QStringList{file});
    keepTestOutput(file, QStringLiteral("%1.pdf").arg(QLatin1String(c.name)));

    expectQpdfCheckPasses(file);
    expectGhostscriptRenders(file);
    const QJsonObject json = qpdfJson(file);
    const QList<PdfPageBoxes> pages = pdfPages(json);
    // An ASSERT, because the loop below indexes the expected widths with the page number; with a
    // page too many an EXPECT would go on and read past the list.
    ASSERT_EQ(pages.size(), c.widths.size());
    // Pixels to points at 100 dpi, rounded to a whole point: 825 x 72 / 100 = 594. The width of a
    // whole spread follows the same rule, 1676 x 0.72 = 1206.72, giving 1207.
    const double height = std::floor(825 * 0.72 + 0.5);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(pages.at(i).media.width(), c.widths.at(i), 0.01);
        EXPECT_NEAR(pages.at(i).media.height(), height, 0.01);
    }
    const QJsonObject info = pdfTrailerInfo(json);
    // The "u:" is qpdf's mark for a text string and not part of the title. The title keeps the
    // blank that the file name replaces with an underscore.
    EXPECT_EQ(info.value(QStringLiteral("/Title")).toString(), QStringLiteral("u:My Album"));
    EXPECT_EQ(info.value(QStringLiteral("/Creator")).toString(), QStringLiteral("u:Folvara 2.1.13"));
    EXPECT_TRUE(info.contains(QStringLiteral("/Author")));

    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray header = pdf.read(8);
    // PDF/X-3 needs more than its version entry: a fixed PDF version, an output intent with its
    // colour profile, and boxes that tell the trimmed page from its bleed.
    if (c.type == FVSpreadRenderer::ExportFileTypePDFX3) {
        EXPECT_EQ(header, QByteArray("%PDF-1.3"));
        EXPECT_EQ(info.value(QStringLiteral("/GTS_PDFXVersion")).toString(),
                  QStringLiteral("u:PDF/X-3:2002"));
        const QJsonArray qpdf = json.value(QStringLiteral("qpdf")).toArray();
        const QJsonObject trailer = qpdf.at(1).toObject().value(QStringLiteral("trailer")).toObject()
                                        .value(QStringLiteral("value")).toObject();
        // The catalog, reached through the trailer's /Root reference. The output intents hang on
        // it, not on the pages.
        const QJsonObject root = qpdfObject(json, trailer.value(QStringLiteral("/Root")).toString());
        const QJsonArray intents = root.value(QStringLiteral("/OutputIntents")).toArray();
        // Has to hold before the first element is taken below.
        ASSERT_EQ(intents.size(), 1);
        const QJsonObject intent = qpdfObject(json, intents.at(0).toString());
        EXPECT_EQ(intent.value(QStringLiteral("/S")).toString(), QStringLiteral("/GTS_PDFX"));
        const QJsonObject profile =
            qpdfObject(json, intent.value(QStringLiteral("/DestOutputProfile")).toString());
        // /N is the number of colour components of the embedded profile. Three fits an RGB
        // profile; a CMYK one would have four.
        EXPECT_EQ(profile.value(QStringLiteral("/N")).toInt(), 3);
        // Trim boxes: the media box less the bleed (0.13 x 0.125 in) on the outer edges.
        const double bx = 0.13 * 72.0, by = 0.125 * 72.0;
        // In points the bleed is 9.36 across and 9 down. A page 594 high is therefore trimmed to
        // 594 - 2 x 9 = 576, while the width loses the bleed only at outer edges, which is why it
        // is merely compared as smaller here and checked edge by edge below.
        for (qsizetype i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pages.at(i).bleed, pages.at(i).media);
            EXPECT_NEAR(pages.at(i).trim.bottom() - pages.at(i).trim.top(),
                        pages.at(i).media.height() - 2 * by, 0.01);
            EXPECT_LT(pages.at(i).trim.width(), pages.at(i).media.width());
        }
        // The first page is a single right page: no trim at its fold (left) edge.
        EXPECT_NEAR(pages.first().trim.left(), 0.0, 0.01);
        // For the page 604 points wide the trim ends at 604 - 9.36 = 594.64.
        EXPECT_NEAR(pages.first().trim.right(), pages.first().media.right() - bx, 0.01);
        // The last is a left page: trimmed on the left only.
        EXPECT_NEAR(pages.last().trim.left(), bx, 0.01);
        EXPECT_NEAR(pages.last().trim.right(), pages.last().media.right(), 0.01);
    } else {
        // A plain PDF may have any 1.x version, but it must not claim to be PDF/X.
        EXPECT_TRUE(header.startsWith("%PDF-1."));
        EXPECT_FALSE(info.contains(QStringLiteral("/GTS_PDFXVersion")));
    }
}

// The widths show that the halves are not rounded alike: a single page in an export by spreads is
// 604 points wide, a page cut from a spread 603, so two cut pages make 1206 and not the 1207 of
// the whole spread.
INSTANTIATE_TEST_SUITE_P(
    Types, PdfExportTest,
    ::testing::Values(PdfCase{"pdf-spreads", FVSpreadRenderer::ExportFileTypePDF, false,
                              {604.0, 1207.0, 604.0}},
                      PdfCase{"pdf-pages", FVSpreadRenderer::ExportFileTypePDF, true,
                              {603.0, 603.0, 603.0, 603.0}},
                      PdfCase{"pdfx3-spreads", FVSpreadRenderer::ExportFileTypePDFX3, false,
                              {604.0, 1207.0, 604.0}}),
    [](const ::testing::TestParamInfo<PdfCase> &info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // "pdfx3-spreads" has to become "pdfx3_spreads".
        return QString::fromLatin1(info.param.name).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });

namespace {

/// Soft masks and constant alphas below one in the file, as qpdf writes it uncompressed.
QStringList pdfTransparency(const QString &file)
{
    // Rewrites the file with qpdf so that its dictionaries stand in plain text, then searches that
    // text. Object streams are switched off because they would otherwise pack dictionaries away
    // from their objects. The result holds the matches as found, for the failure message; an empty
    // list means that no transparency was seen.
    QTemporaryDir folder;
    const QString plain = folder.filePath(QStringLiteral("plain.pdf"));
    EXPECT_EQ(runProgram(QStringLiteral("qpdf"),
                         {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                          QStringLiteral("--stream-data=uncompress"), file, plain}),
              0);
    QFile read(plain);
    // The list is not empty in this case, so a file that could not be read does not pass for one
    // without transparency.
    if (!read.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    QStringList found;
    // Captures the key and its value: "/ca 0.5" gives "ca" and "0.5", "/SMask 12 0 R" gives
    // "SMask" and the whole reference. The blank required after the key keeps longer names such as
    // /SMaskInData out.
    const QRegularExpression keys(QStringLiteral(R"(/(SMask|ca|CA)\s+([^\s/>]+(\s+0\s+R)?))"));
    // Latin-1 turns each byte into one character, so the binary image data in the file cannot
    // upset the decoding of the text around it.
    QRegularExpressionMatchIterator it = keys.globalMatch(QString::fromLatin1(read.readAll()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString value = m.captured(2);
        // A soft mask counts as transparent unless it is None; an alpha counts as transparent
        // below 1. "/CA 1" is thus skipped and "/ca 0.235" reported. An alpha that is no number
        // converts to 0 and is reported too.
        const bool opaque = m.captured(1) == QLatin1String("SMask")
                                ? value == QLatin1String("None")
                                : value.toDouble() >= 1.0;
        if (!opaque)
            found.append(m.captured(0));
    }
    return found;
}

} // namespace ExportFormatsTestLocal

using namespace ExportFormatsTestLocal;

TEST_F(ExportFormatsTest, PdfX3FlattensTransparentPicturesOverTheirPage)
{
    // The first page's PNG gets a transparent half and the spread's fold picture half opacity.
    QTemporaryDir originals;
    // The format needs an alpha channel, or the alpha of 60 set below would be lost. The left half
    // stays opaque, the right half gets 60 / 255, about 0.24, and PNG stores both without loss.
    QImage clear(800, 800, QImage::Format_ARGB32);
    clear.fill(QColor(20, 160, 20));
    for (int y = 0; y < 800; ++y)
        for (int x = 400; x < 800; ++x)
            clear.setPixelColor(x, y, QColor(20, 160, 20, 60));
    const QString path = originals.filePath(QStringLiteral("clear.png"));
    ASSERT_TRUE(clear.save(path));
    QHash<QString, RenderImageEntry> entries = exportOriginals().entries;
    // Inserting under an existing key replaces its entry, so the document's frames keep their
    // image name and only the picture behind it changes. The temporary folder is declared outside
    // the loop because both exports read the picture from it.
    entries.insert(QStringLiteral("square"), imageEntry(QStringLiteral("square"), path));
    fixture.library = std::make_shared<const RenderImageLibrary>(entries);

    for (const qint64 type : {FVSpreadRenderer::ExportFileTypePDF, FVSpreadRenderer::ExportFileTypePDFX3}) {
        SCOPED_TRACE(type);
        // Both types write My_Album.pdf. Emptying the folder makes sure that the second pass
        // examines its own file and not the one left by the first.
        QDir(fixture.output.path()).removeRecursively();
        QDir().mkpath(fixture.output.path());
        auto exporter = fixture.printExporter(type);
        exporter->startExporting();
        const QString file = fixture.output.filePath(QStringLiteral("My_Album.pdf"));
        ASSERT_TRUE(QFileInfo::exists(file));
        expectQpdfCheckPasses(file);
        expectGhostscriptRenders(file);
        const QStringList transparency = pdfTransparency(file);
        if (type == FVSpreadRenderer::ExportFileTypePDFX3) {
            keepTestOutput(file, QStringLiteral("pdfx3-flattened.pdf"));
            EXPECT_TRUE(transparency.isEmpty()) << qPrintable(transparency.join(u' '));
        } else {
            // The plain PDF keeps the picture's transparency: the case does reach it.
            EXPECT_FALSE(transparency.isEmpty());
        }
    }
}

TEST_F(ExportFormatsTest, PdfExportReplacesAnOldFileAndACancelKeepsThePagesDrawn)
{
    const QString file = fixture.output.filePath(QStringLiteral("My_Album.pdf"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    // Asks for the cancel from inside the callback for the first finished spread. The exporter has
    // to look at the flag between spreads for the count to stay at one of the album's three.
    struct CancellingDelegate final : FVSpreadRendererDelegate
    {
        AlbumExporter *exporter = nullptr;
        int finished = 0;
        void imageRenderingFinished(FVSpreadRenderer *) override
        {
            ++finished;
            exporter->shouldCancelExportingSpreads = true;
        }
        void finishExporting() override {}
    } cancelling;
    auto exporter = fixture.printExporter(FVSpreadRenderer::ExportFileTypePDF);
    // The pointer has to be set before the export starts, since the first callback already uses
    // it.
    cancelling.exporter = exporter.get();
    exporter->setDelegate(&cancelling);
    exporter->startExporting();
    EXPECT_TRUE(exporter->exportingCanceled());
    EXPECT_EQ(cancelling.finished, 1);
    // The bytes "old" are no PDF, so passing the check also shows that the old content is gone. It
    // shows too that a cancelled document is still closed properly and not left half written.
    expectQpdfCheckPasses(file);
    EXPECT_EQ(pdfPages(qpdfJson(file)).size(), 1) << "the spread rendered before the cancel";
}

TEST_F(ExportFormatsTest, PdfProofingHasPagesInDisplayPointsWithTheOverlays)
{
    auto exporter = fixture.printExporter(FVSpreadRenderer::ExportFileTypeJPEG);
    // With the print version off, the proofing PDF is the only file expected below. Its type comes
    // from proofingExportFileType; the JPEG type given above belongs to the print version.
    exporter->options().exportPrintVersion = false;
    exporter->options().shouldExportProofingVersion = true;
    exporter->options().proofingExportFileType = FVSpreadRenderer::ExportFileTypePDF;
    exporter->options().exportProofingFolder = fixture.output.path();
    // Taken as points without a dpi conversion: a spread is 800 x 394, a single page half as wide.
    // The size keeps the shape of the 1676 x 825 spread, as 800 x 825 / 1676 is about 393.8.
    exporter->options().exportProofingSize = QSizeF(800, 394);
    exporter->options().shouldDrawSpreadNumbers = true;
    exporter->options().shouldDrawGutterLine = true;
    exporter->setDelegate(&delegate);
    exporter->startExporting();
    EXPECT_TRUE(delegate.failures.isEmpty());
    EXPECT_EQ(delegate.finished, 3);
    const QStringList files = exportFilesBelow(fixture.output.path());
    // The file's full name is not fixed by this test, so it is taken from the listing, which must
    // have an entry before first() is called.
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().contains(QStringLiteral("PROOFING"))) << files.first().toStdString();
    const QString file = fixture.output.filePath(files.first());
    keepTestOutput(file, QStringLiteral("proofing.pdf"));
    expectQpdfCheckPasses(file);
    expectGhostscriptRenders(file);
    const QList<PdfPageBoxes> pages = pdfPages(qpdfJson(file));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_NEAR(pages.at(0).media.width(), 400.0, 0.01);
    EXPECT_NEAR(pages.at(1).media.width(), 800.0, 0.01);
    EXPECT_NEAR(pages.at(1).media.height(), 394.0, 0.01);
}

namespace {

/// Image objects of the file as qpdf reads them: filter, width, height.
struct PdfImageObject
{
    // Stays empty if the image has no filter or an array of filters, because only a single name
    // converts to a string.
    QString filter;
    int width = 0;
    int height = 0;
};

// Walks the whole object map of qpdf's JSON. Objects that are not streams yield an empty
// dictionary, have no /Subtype and drop out without a check of their own.
QList<PdfImageObject> pdfImageObjects(const QJsonObject &json)
{
    QList<PdfImageObject> images;
    const QJsonArray qpdf = json.value(QStringLiteral("qpdf")).toArray();
    const QJsonObject objects = qpdf.size() > 1 ? qpdf.at(1).toObject() : QJsonObject();
    for (const QJsonValue &entry : objects) {
        const QJsonObject dictionary =
            entry.toObject().value(QStringLiteral("stream")).toObject().value(QStringLiteral("dict")).toObject();
        // A soft mask is an image object as well, so it would be counted. A caller that compares
        // the number of images therefore also notices unexpected masks.
        if (dictionary.value(QStringLiteral("/Subtype")).toString() != QLatin1String("/Image"))
            continue;
        images.append(PdfImageObject{dictionary.value(QStringLiteral("/Filter")).toString(),
                                     dictionary.value(QStringLiteral("/Width")).toInt(),
                                     dictionary.value(QStringLiteral("/Height")).toInt()});
    }
    return images;
}

/// Every page of the file rendered by Ghostscript at 10 dpi.
QList<QImage> ghostscriptPages(const QString &file, const QString &folder)
{
    // Ghostscript numbers the pages from 001, and the loop below builds the same names. The folder
    // should be empty beforehand, or pages left from another run would be taken for pages of this
    // file.
    const QString pattern = QDir(folder).filePath(QStringLiteral("page-%03d.png"));
    EXPECT_EQ(runProgram(QStringLiteral("gs"),
                         {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                          QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=png16m"),
                          QStringLiteral("-r10"), QStringLiteral("-sOutputFile=") + pattern, file}),
              0);
    QList<QImage> pages;
    for (int page = 1;; ++page) {
        const QImage image(QDir(folder).filePath(QStringLiteral("page-%1.png").arg(page, 3, 10, QLatin1Char('0'))));
        // The first number without a readable picture ends the list, so the page count need not be
        // known. If Ghostscript wrote nothing, the list is empty.
        if (image.isNull())
            break;
        pages.append(image);
    }
    return pages;
}

} // namespace

TEST_F(ExportFormatsTest, PdfPagesFollowTheAlbumWithTheirOwnPicturesEmbeddedAsEncoded)
{
    // More spreads than cores, so the spreads made ahead wrap around; each half of a spread
    // shows a colour of its own.
    constexpr int kSpreads = 13;
    QTemporaryDir originals;
    QHash<QString, RenderImageEntry> entries;
    QList<QColor> colors;
    RenderTestDocument album(printSpecification());
    for (int i = 0; i < kSpreads; ++i) {
        QStringList names;
        for (int side = 0; side < 2; ++side) {
            // Spreads the hues evenly over the 26 halves: half 0 gets 0 degrees, half 1 gets 359 /
            // 26 = 13 and half 25 gets 345. Hues stay below 360 and neighbours differ by at least
            // 13 degrees. The position in the list, 2 * i + side, identifies the half when the
            // pages are probed.
            const QColor color = QColor::fromHsv((i * 2 + side) * 359 / (2 * kSpreads), 230, 220);
            colors.append(color);
            const QString name = QStringLiteral("c%1-%2").arg(i).arg(side);
            const QString path = originals.filePath(name + QStringLiteral(".jpg"));
            // The same colour for both parts makes the picture uniform, so a probe gives the same
            // answer wherever it falls within the frame.
            ASSERT_TRUE(writeSplitPicture(path, QSize(600, 400), color, color));
            entries.insert(name, imageEntry(name, path));
            names.append(name);
        }
        album.addSpread(i, PageSide::Both,
                        {{QRectF(100, 100, 1000, 1000), 0, QStringLiteral("left")},
                         {QRectF(1300, 100, 1000, 1000), 1, QStringLiteral("right")}},
                        names);
    }
    fixture.library = std::make_shared<const RenderImageLibrary>(entries);

    for (const qint64 type : {FVSpreadRenderer::ExportFileTypePDF, FVSpreadRenderer::ExportFileTypePDFX3}) {
        SCOPED_TRACE(type);
        QDir(fixture.output.path()).removeRecursively();
        QDir().mkpath(fixture.output.path());
        QList<qint64> indexes;
        for (int i = 0; i < kSpreads; ++i)
            indexes.append(i);
        AlbumExporter exporter(&album, album.spreads, indexes);
        // The album is not the fixture's, so the exporter is built by hand and only borrows the
        // options. The fixture's exporter is a temporary that ends with this statement; its
        // options are assigned across, not referred to.
        exporter.options() = fixture.printExporter(type)->options();
        exporter.setImageLibrary(fixture.library);
        RecordingRendererDelegate recording;
        exporter.setDelegate(&recording);
        exporter.startExporting();
        EXPECT_TRUE(recording.failures.isEmpty());
        EXPECT_EQ(recording.finished, kSpreads);
        const QString file = fixture.output.filePath(QStringLiteral("My_Album.pdf"));
        EXPECT_EQ(exportFilesBelow(fixture.output.path()), QStringList{QStringLiteral("My_Album.pdf")})
            << "neither the document's nor the pictures' temporary file stays";
        keepTestOutput(file, type == FVSpreadRenderer::ExportFileTypePDF
                                 ? QStringLiteral("pdf-order.pdf")
                                 : QStringLiteral("pdfx3-order.pdf"));
        expectQpdfCheckPasses(file);
        expectGhostscriptRenders(file);

        // Each picture once, as JPEG data of its frame's pixel size, no stand-in left.
        const QList<PdfImageObject> images = pdfImageObjects(qpdfJson(file));
        // Two frames on each of 13 spreads make 26 images. More would mean a picture embedded
        // twice or a mask beside it, fewer a picture lost.
        EXPECT_EQ(images.size(), 2 * kSpreads);
        for (const PdfImageObject &image : images) {
            // DCTDecode is the PDF name for JPEG data. A picture that had been decoded and packed
            // again without loss would show another filter.
            EXPECT_EQ(image.filter, QStringLiteral("/DCTDecode"));
            EXPECT_GT(image.width, 16);
            EXPECT_GT(image.height, 1);
        }

        QTemporaryDir rendered;
        const QList<QImage> pages = ghostscriptPages(file, rendered.path());
        // Must hold before the pages are indexed by spread number.
        ASSERT_EQ(pages.size(), kSpreads);
        for (int i = 0; i < kSpreads; ++i) {
            SCOPED_TRACE(i);
            const QImage &page = pages.at(i);
            // Probes at a quarter and three quarters of the width, halfway down, fall into the
            // left and the right frame. Spread 12 must show colours 24 and 25, so swapped sides
            // are noticed as well as spreads in the wrong order.
            const int y = page.height() / 2;
            EXPECT_EQ(nearestColor(probe(page, page.width() / 4, y), colors, 40), 2 * i);
            EXPECT_EQ(nearestColor(probe(page, page.width() * 3 / 4, y), colors, 40), 2 * i + 1);
        }
    }
}

namespace {

// Encodes in memory, so that the tests get the bytes of a picture file without writing one. The
// quality of 90 matters for JPEG, whose colours are then only close to the original.
QByteArray encodedPicture(const QImage &image, const char *format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 90);
    return data;
}

} // namespace

TEST(PdfJpegPicturesTest, OnlyColourJpegDataGetsAStandInThatGivesItsPictureBack)
{
    QTemporaryDir folder;
    PdfJpegPictures pictures(folder.filePath(QStringLiteral("album.pdf.pictures.tmp")));
    QImage colour(40, 30, QImage::Format_RGB32);
    colour.fill(QColor(200, 40, 60));
    QImage grey(40, 30, QImage::Format_Grayscale8);
    grey.fill(128);
    // The first 20 bytes reach no further than the start marker and the JFIF header. The size and
    // the number of components come later, so nothing can be said about the picture from them.
    QByteArray cut = encodedPicture(colour, "JPEG");
    cut.truncate(20);
    const struct
    {
        const char *name;
        QByteArray data;
        bool kept;
    } cases[] = {
        {"colour JPEG", encodedPicture(colour, "JPEG"), true},
        {"grey JPEG", encodedPicture(grey, "JPEG"), false},
        {"PNG", encodedPicture(colour, "PNG"), false},
        {"cut before its frame header", cut, false},
        {"nothing", QByteArray(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage standIn = pictures.standInFor(c.data);
        EXPECT_EQ(!standIn.isNull(), c.kept);
        if (!c.kept)
            continue;
        EXPECT_TRUE(pictures.isStandIn(standIn));
        EXPECT_EQ(standIn.size(), PdfJpegPictures::standInSize());
        const QImage back = pictures.pictureOf(standIn);
        // The probe below needs a pixel at 20, 15, the middle of the picture, so the size is
        // settled first.
        ASSERT_EQ(back.size(), colour.size());
        EXPECT_EQ(nearestColor(probe(back, 20, 15), {QColor(200, 40, 60)}, 8), 0);
    }
    // A picture of the album of the same size is never taken for one.
    QImage look = pictures.standInFor(encodedPicture(colour, "JPEG"));
    look.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_FALSE(pictures.isStandIn(look));
    EXPECT_TRUE(pictures.pictureOf(look).isNull());
    // The file with the kept pictures exists while the object is in use. That it is gone after an
    // export is checked where the output folder is listed.
    EXPECT_TRUE(QFileInfo::exists(pictures.path()));
}

TEST(PdfJpegPicturesTest, AStandInDrawnButMissingFromTheDocumentFailsTheLastPass)
{
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("in.pdf"));
    const QString output = folder.filePath(QStringLiteral("out.pdf"));
    {
        // The inner block matters: at its end first the painter and then the writer are destroyed,
        // which completes the PDF before it is read as input.
        QPdfWriter writer(input);
        QPainter painter(&writer);
        painter.fillRect(QRectF(0, 0, 100, 100), Qt::red);
    }
    QImage colour(40, 30, QImage::Format_RGB32);
    colour.fill(Qt::blue);
    PdfJpegPictures pictures(folder.filePath(QStringLiteral("out.pdf.pictures.tmp")));
    pictures.noteDrawn(pictures.standInFor(encodedPicture(colour, "JPEG")));
    PdfFinishingRequest request;
    request.inputPath = input;
    request.outputPath = output;
    request.pictures = &pictures;
    QString message;
    EXPECT_FALSE(finishPdfDocument(request, &message));
    EXPECT_FALSE(message.isEmpty());
    // A failed pass leaves nothing under the final name, so a caller can take an existing file as
    // a complete one.
    EXPECT_FALSE(QFileInfo::exists(output));
}

TEST_F(ExportFormatsTest, PdfOnAFullVolumeLeavesNoFileAndReportsTheFailure)
{
    for (const qint64 type : {FVSpreadRenderer::ExportFileTypePDF, FVSpreadRenderer::ExportFileTypePDFX3}) {
        SCOPED_TRACE(type);
        // Made anew in each pass, like the delegate, so that the counts of one file type do not
        // run into the next.
        RecordingAlertService alerts;
        RecordingRendererDelegate failing;
        ScopedVolumeSize volume(qint64(100) * 1000 * 1000, qint64(1000));
        auto exporter = fixture.printExporter(type);
        exporter->setDelegate(&failing);
        exporter->startExporting();
        // One failure for the whole album, because its spreads share one document. The end of the
        // export is still reported once, so a waiting caller is released after a failure too.
        EXPECT_EQ(failing.failures.size(), 1);
        EXPECT_EQ(failing.exportsFinished, 1);
        EXPECT_EQ(exportFilesBelow(fixture.output.path()), QStringList());
        EXPECT_TRUE(exporter->writtenFiles().isEmpty());
    }
}

// Drives the renderer without an exporter. Preparing the document sets the page box, but as no
// spread is drawn, the closing check must neither create a file nor report an error.
TEST_F(ExportFormatsTest, APdfRendererThatDrewNoPageWritesNothing)
{
    PdfSpreadRenderer renderer(100, false);
    renderer.setSettings(printSettings(fixture.document, fixture.library));
    renderer.setDelegate(&delegate);
    renderer.createPdfContextAndInitializePdfDataWithExportSize(QSizeF(1676, 825));
    EXPECT_EQ(renderer.pdfPageRect(), QRectF(0, 0, 1207, 594));
    renderer.verifyRendering();
    EXPECT_TRUE(delegate.failures.isEmpty());
    EXPECT_EQ(exportFilesBelow(fixture.output.path()), QStringList());
}

TEST(PdfPageRectTest, PageBoxFromTheExportSize)
{
    // 6000 x 3000 pixels at 300 dpi: 1440 x 720 points; cut into pages, half the width.
    PdfSpreadRenderer renderer(300, false);
    // No settings are handed over in this case; the box then covers the whole spread.
    renderer.createPdfContextAndInitializePdfDataWithExportSize(QSizeF(6000, 3000));
    EXPECT_EQ(renderer.pdfPageRect(), QRectF(0, 0, 1440, 720));
    PdfSpreadRenderer cut(300, false);
    FVSpreadRendererSettings settings;
    settings.cutSpreadToPages = true;
    cut.setSettings(settings);
    // The settings have to be in place by now, since the box is worked out in this call: 6000 x 72
    // / 300 = 1440 points, halved to 720 by cutSpreadToPages, with the height left alone.
    cut.createPdfContextAndInitializePdfDataWithExportSize(QSizeF(6000, 3000));
    EXPECT_EQ(cut.pdfPageRect(), QRectF(0, 0, 720, 720));
}

// PSD

const char *const kPsdReader = R"PY(
import json, sys
from psd_tools import PSDImage
from PIL import Image, ImageChops, ImageStat
psd = PSDImage.open(sys.argv[1])
def walk(layer):
    entry = {"name": layer.name, "kind": layer.kind, "box": list(layer.bbox)}
    if layer.is_group():
        entry["layers"] = [walk(child) for child in layer]
    return entry
resources = psd.image_resources
resolution = resources.get_data(1005)
guides = resources.get_data(1032)
result = {
    "size": [psd.width, psd.height],
    "layers": [walk(layer) for layer in psd],
    "resolution": resolution.horizontal / 65536.0 if resolution is not None else None,
    "guides": [list(g) if isinstance(g, tuple) else [g.location, g.direction] for g in guides.data] if guides is not None else [],
    "profile": resources.get_data(1039) is not None,
}
if len(sys.argv) > 2:
    composite = psd.topil().convert("RGB")
    reference = Image.open(sys.argv[2]).convert("RGB")
    if reference.size == composite.size:
        diff = ImageStat.Stat(ImageChops.difference(composite, reference)).mean
        result["difference"] = sum(diff) / 3.0
print(json.dumps(result))
)PY";

// Runs the script above on a PSD file and returns its JSON. With a reference picture of the same
// size the result also has "difference", the mean deviation per colour channel on a scale of 0 to
// 255; with another size the key is left out.
QJsonObject readPsd(const QString &path, const QString &reference = QString())
{
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("read_psd.py"));
    QFile file(script);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kPsdReader);
    // Closing writes out the buffered text, which must be on disk before Python opens the script.
    file.close();
    QByteArray output, errors;
    QStringList arguments{script, path};
    if (!reference.isEmpty())
        arguments.append(reference);
    const int status = runProgram(QStringLiteral("/usr/bin/python3"), arguments, &output, &errors);
    EXPECT_EQ(status, 0) << errors.toStdString();
    // Output that is not JSON gives an empty object, whose values read as empty lists and zeros.
    return QJsonDocument::fromJson(output).object();
}

// Keeps the order in which psd-tools walks the layers, from the lowest to the topmost, so
// comparing the names also checks the stacking.
QStringList layerNames(const QJsonArray &layers)
{
    QStringList names;
    for (const QJsonValue &layer : layers)
        names.append(layer.toObject().value(QStringLiteral("name")).toString());
    return names;
}

// Searches the top level only and takes the first match. An absent group and a layer without
// children both give an empty array.
QJsonArray groupLayers(const QJsonObject &psd, const QString &group)
{
    for (const QJsonValue &layer : psd.value(QStringLiteral("layers")).toArray()) {
        if (layer.toObject().value(QStringLiteral("name")).toString() == group)
            return layer.toObject().value(QStringLiteral("layers")).toArray();
    }
    return {};
}

TEST_F(ExportFormatsTest, PsdFilesCarryGroupsLayersGuidesResolutionAndProfile)
{
    auto exporter = fixture.printExporter(FVSpreadRenderer::ExportFileTypePSD);
    exporter->setDelegate(&delegate);
    exporter->startExporting();
    EXPECT_TRUE(delegate.failures.isEmpty());
    EXPECT_EQ(delegate.finished, 3);
    // Unlike the PDF, a PSD export writes one numbered file for each spread.
    EXPECT_EQ(exportFilesBelow(fixture.output.path()),
              (QStringList{QStringLiteral("My_Album_1.psd"), QStringLiteral("My_Album_2.psd"),
                           QStringLiteral("My_Album_3.psd")}));

    // The JPEG of the same spread, for the composite.
    ExportFixture jpegFixture;
    // Uses a fixture of its own, so the JPEG files land in another folder than the PSD files
    // listed above.
    auto jpeg = jpegFixture.printExporter(FVSpreadRenderer::ExportFileTypeJPEG);
    jpeg->startExporting();
    const QString reference = jpegFixture.output.filePath(QStringLiteral("My_Album_2.jpg"));
    ASSERT_TRUE(QFileInfo::exists(reference));
    const QString lastPageFile = jpegFixture.output.filePath(QStringLiteral("My_Album_3.jpg"));
    keepTestOutput(lastPageFile, QStringLiteral("last-page.jpg"));
    // The last single page shows its photo, not only the page colour.
    const QImage lastPage(lastPageFile);
    ASSERT_FALSE(lastPage.isNull());
    const QColor middle = lastPage.pixelColor(lastPage.width() / 2, lastPage.height() / 2);
    // Adds up the distances from the page colour 250, 240, 200. A page without its photo would
    // give about 0, far below the limit of 60.
    EXPECT_GT(std::abs(middle.red() - 250) + std::abs(middle.green() - 240)
                  + std::abs(middle.blue() - 200),
              60)
        << qPrintable(middle.name());

    const QString spreadFile = fixture.output.filePath(QStringLiteral("My_Album_2.psd"));
    keepTestOutput(spreadFile, QStringLiteral("spread.psd"));
    const QJsonObject spread = readPsd(spreadFile, reference);
    EXPECT_EQ(spread.value(QStringLiteral("size")).toArray(), (QJsonArray{1676, 825}));
    EXPECT_EQ(layerNames(spread.value(QStringLiteral("layers")).toArray()),
              (QStringList{QStringLiteral("Background"), QStringLiteral("Images")}));
    EXPECT_EQ(layerNames(groupLayers(spread, QStringLiteral("Background"))),
              (QStringList{QStringLiteral("BG left page"), QStringLiteral("BG right page")}));
    // The frame across the fold is split in two layers; the text frame is named by its first
    // three words, the empty one gives none.
    EXPECT_EQ(layerNames(groupLayers(spread, QStringLiteral("Images"))),
              (QStringList{QStringLiteral("land"), QStringLiteral("split #1"),
                           QStringLiteral("split #2"), QStringLiteral("port"),
                           QStringLiteral("Folvara Album summer")}));
    const QJsonArray background = groupLayers(spread, QStringLiteral("Background"));
    // The box starts with its left edge. The right page's background must begin at the fold, 1676
    // / 2 = 838.
    EXPECT_EQ(background.at(1).toObject().value(QStringLiteral("box")).toArray().at(0).toInt(), 838);
    // The file stores the resolution as fixed point with 16 fraction bits. 100 is exact in it, so
    // it can be compared without a tolerance.
    EXPECT_EQ(spread.value(QStringLiteral("resolution")).toDouble(), 100.0);
    EXPECT_TRUE(spread.value(QStringLiteral("profile")).toBool());
    EXPECT_GE(spread.value(QStringLiteral("guides")).toArray().size(), 8);
    // Without this check a missing key would read as 0.0 and pass the comparison below as a
    // perfect match.
    ASSERT_TRUE(spread.contains(QStringLiteral("difference")));
    EXPECT_LT(spread.value(QStringLiteral("difference")).toDouble(), 12.0)
        << "the composite is close to the JPEG of the spread";

    const QJsonObject first = readPsd(fixture.output.filePath(QStringLiteral("My_Album_1.psd")));
    EXPECT_EQ(first.value(QStringLiteral("size")).toArray(), (QJsonArray{838, 825}));
    // A single right page has no left background layer at all, not an empty one.
    EXPECT_EQ(layerNames(groupLayers(first, QStringLiteral("Background"))),
              QStringList{QStringLiteral("BG right page")});
    const QJsonObject tags = exiftoolTags(spreadFile, {QStringLiteral("XResolution"), QStringLiteral("Software")});
    EXPECT_FALSE(tags.isEmpty());
}

TEST_F(ExportFormatsTest, PsdOnAFullVolumeLeavesNoFile)
{
    RecordingAlertService alerts;
    ScopedVolumeSize volume(qint64(100) * 1000 * 1000, qint64(1000));
    auto exporter = fixture.printExporter(FVSpreadRenderer::ExportFileTypePSD);
    exporter->setDelegate(&delegate);
    exporter->startExporting();
    // Each spread has its own file here, so each one fails by itself, and the export goes on to
    // the next. A failed spread still counts as finished.
    EXPECT_EQ(delegate.failures.size(), 3);
    EXPECT_EQ(delegate.finished, 3);
    EXPECT_EQ(exportFilesBelow(fixture.output.path()), QStringList());
}

// Punctuation goes and words are joined by single blanks: "one, two; three four five" loses its
// marks and then its last two words. Text with nothing but marks gives an empty name, and accented
// letters count as letters.
TEST(PsdLayerNameTest, FirstThreeWords)
{
    const struct
    {
        const char *text;
        const char *name;
    } cases[] = {
        {"one, two; three four five", "one two three"},
        {"Summer, in the city", "Summer in the"},
        {" ,.;! ", ""},
        {"Élan vital", "Élan vital"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PsdSpreadRenderer::normalizeLayerName(QString::fromUtf8(c.text)), QString::fromUtf8(c.name))
            << c.text;
}

// Packs each row and unpacks it with a small decoder written here, so the packed bytes need not be
// spelled out. The rows cover a run longer than one packet can hold, bytes without a run, a long
// run between short pieces, and a single byte.
TEST(PsdWriterTest, PackBitsRoundTrips)
{
    const QList<QByteArray> rows = {QByteArray(300, 'a'), QByteArray("abcabcabc"),
                                    QByteArray("aab") + QByteArray(200, 'x') + QByteArray("yz"),
                                    QByteArray(1, 'q')};
    for (const QByteArray &row : rows) {
        const QByteArray packed =
            PsdWriter::packBits(reinterpret_cast<const uchar *>(row.constData()), int(row.size()));
        QByteArray unpacked;
        // Has no step of its own, because packets differ in length: the branches move the index
        // past what they read.
        for (qsizetype i = 0; i < packed.size();) {
            // The cast fixes the sign on platforms where char is unsigned; without it no header
            // would be negative there and runs would be read as literal bytes.
            const int n = qint8(packed.at(i++));
            if (n >= 0) {
                // A header n from 0 upwards announces n + 1 bytes to copy as they are: 8 stands
                // for the nine bytes of "abcabcabc".
                unpacked.append(packed.mid(i, n + 1));
                i += n + 1;
            } else {
                // A negative header repeats the next byte 1 - n times, so -127 gives 128 copies,
                // the longest run. 300 equal bytes thus need at least three packets, for example
                // 128 + 128 + 44.
                unpacked.append(QByteArray(1 - n, packed.at(i++)));
            }
        }
        EXPECT_EQ(unpacked, row);
    }
}

} // namespace
