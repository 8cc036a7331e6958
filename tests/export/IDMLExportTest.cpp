// The IDML export: transforms, the intermediate document, and the package read back by unzip
// and xmllint.
#include "ExportTestSupport.h"
#include "RecordingAlertService.h"
#include "TestEnvironment.h"

#include <designer/objects/DVTextFrame.h>
#include <export/IDMLSpreadRenderer.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <export/IDMLTransformUtilities.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using IDMLTransformUtilities::ItemTransform;

// Compares the six matrix values in order, the last two being the translation. The tolerance is
// needed because the cosine of M_PI / 2 comes out as a tiny number instead of zero.
void expectTransform(const ItemTransform &actual, const ItemTransform &expected)
{
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5) << "value " << i;
}

TEST(IDMLTransformTest, TransformsOfTheRectangles)
{
    // The translation runs from the parent's centre to the frame's centre: the centres are (500,
    // 250) and (200, 100), which gives -300 and -150.
    const QRectF frame(100, 50, 200, 100);
    const QRectF parent(0, 0, 1000, 500);
    expectTransform(IDMLTransformUtilities::transformItemForFrame(frame, parent),
                    {1, 0, 0, 1, -300, -150});
    // A flip negates the scale of its axis and moves the origin by the frame's unscaled size: -300
    // + 200 = -100 across and -150 + 100 = -50 down. A quarter turn moves the scales to the two
    // middle values, the first of them negated, and leaves the translation alone.
    const struct
    {
        double sx, sy, angle;
        bool horizontal, vertical;
        ItemTransform expected;
    } cases[] = {
        {2, 3, 0, false, false, {2, 0, 0, 3, -300, -150}},
        {2, 3, 0, true, false, {-2, 0, 0, 3, -100, -150}},
        {2, 3, 0, false, true, {2, 0, 0, -3, -300, -50}},
        {2, 3, 0, true, true, {-2, 0, 0, -3, -100, -50}},
        {2, 3, M_PI / 2, false, false, {0, -2, 3, 0, -300, -150}},
    };
    for (const auto &c : cases) {
        // Just a label that differs from case to case: 200, 230 for both flips, or about 201.57
        // for the turned one.
        SCOPED_TRACE(c.sx * 100 + c.angle + (c.horizontal ? 10 : 0) + (c.vertical ? 20 : 0));
        expectTransform(IDMLTransformUtilities::transformItemForFrame(frame, c.sx, c.sy, c.angle,
                                                                      parent, c.horizontal,
                                                                      c.vertical),
                        c.expected);
    }
    // The path is centred on its own origin, so the position (70, 30) drops out and a size of 10 x
    // 4 gives ±5 and ±2. The order runs from the top left down, across and up again.
    const QList<QPointF> points = IDMLTransformUtilities::pathPointArrayForFrame(QRectF(70, 30, 10, 4));
    EXPECT_EQ(points, (QList<QPointF>{{-5, -2}, {-5, 2}, {5, 2}, {5, -2}}));
}

// -1 is a valid unit that means points, while an unknown number such as 7 gives an empty name
// instead of a default. In font names the hyphen becomes a space.
TEST(IDMLNamesTest, UnitsAndFontNames)
{
    EXPECT_EQ(IDMLSpreadRenderer::longUnitsNameFromUnitType(0), QStringLiteral("Inches"));
    EXPECT_EQ(IDMLSpreadRenderer::longUnitsNameFromUnitType(1), QStringLiteral("Centimeters"));
    EXPECT_EQ(IDMLSpreadRenderer::longUnitsNameFromUnitType(-1), QStringLiteral("Points"));
    EXPECT_EQ(IDMLSpreadRenderer::longUnitsNameFromUnitType(7), QString());
    EXPECT_EQ(IDMLSpreadRenderer::removeInvalidCharactersFromFontName(QStringLiteral("Helvetica-Neue")),
              QStringLiteral("Helvetica Neue"));
}

TEST(IDMLNamesTest, TruncationShortensTheMiddleAndStops)
{
    IDMLSpreadRenderer renderer(100, false);
    const QString text = QStringLiteral("0123456789abcdef");
    // Both ends of the text must survive, with the dots between them, so a reader can still
    // recognise the name.
    const QString shortened = renderer.stringByTruncatingString(text, 120.0);
    EXPECT_TRUE(shortened.contains(QStringLiteral("..."))) << shortened.toStdString();
    EXPECT_LT(shortened.size(), text.size());
    EXPECT_TRUE(shortened.startsWith(QLatin1Char('0')));
    EXPECT_TRUE(shortened.endsWith(QLatin1Char('f')));
    // A width the ellipsis alone does not fit: the loop still ends.
    const QString least = renderer.stringByTruncatingString(text, 1.0);
    // Five characters are room for the three dots and one character from each end, as in "0...f".
    EXPECT_LE(least.size(), 5) << least.toStdString();
}

// A new album, delegate and working folder for each test. `working` is apart from the fixture's
// output folder, so intermediate files cannot show up when a test lists the output. Renderers are
// locals of the tests and are destroyed before the delegate they point to.
class IDMLExportTest : public ::testing::Test
{
protected:
    /// Every spread of the fixture through one IDML renderer.
    std::unique_ptr<IDMLSpreadRenderer> renderAll(const QString &stylesheetPath = QString(),
                                                  const QString &relativeFilePath = QString())
    {
        // This only feeds the spreads in. No package is written until the test calls
        // verifyRendering(), which finishes the document, so a test can look at the state in
        // between.
        auto renderer = std::make_unique<IDMLSpreadRenderer>(100, false);
        FVSpreadRendererSettings settings = printSettings(fixture.document, fixture.library);
        settings.relativeFilePath = relativeFilePath;
        settings.exportFileType = FVSpreadRenderer::ExportFileTypeIDML;
        settings.safeZone = QSizeF(0.25, 0.25);
        settings.printVersionFormatter = QStringLiteral("%01i");
        renderer->setSettings(settings);
        renderer->setDelegate(&delegate);
        renderer->setWorkingFolder(working.filePath(QStringLiteral("IDML Output")));
        // With no path given, the renderer keeps the stylesheet it uses by default.
        if (!stylesheetPath.isEmpty())
            renderer->setStylesheetPath(stylesheetPath);
        for (const SpreadElementPtr &spread : fixture.document.spreads)
            renderer->renderSpreadElement(spread, exportSizeOf(*fixture.document.album),
                                          fixture.output.path());
        return renderer;
    }

    ExportFixture fixture;
    RecordingRendererDelegate delegate;
    QTemporaryDir working;
};

// The whole way through the exporter, not the bare renderer: the export has to leave one package,
// and that package must satisfy unzip, xmllint and the rules for its first entry.
TEST_F(IDMLExportTest, PackageOpensInUnzipAndEveryPartIsWellFormed)
{
    auto exporter = fixture.printExporter(FVSpreadRenderer::ExportFileTypeIDML);
    exporter->setDelegate(&delegate);
    exporter->startExporting();
    EXPECT_TRUE(delegate.failures.isEmpty())
        << (delegate.failures.isEmpty() ? "" : delegate.failures.first().message.toStdString());
    // One report for each of the album's three spreads.
    EXPECT_EQ(delegate.finished, 3);
    const QString package = fixture.output.filePath(QStringLiteral("My_Album.idml"));
    ASSERT_TRUE(QFileInfo::exists(package));
    // The package must be the sole file left in the output folder, with no intermediate files
    // beside it.
    EXPECT_EQ(exportFilesBelow(fixture.output.path()), QStringList{QStringLiteral("My_Album.idml")});
    keepTestOutput(package, QStringLiteral("album.idml"));

    QByteArray output, errors;
    ASSERT_EQ(runProgram(QStringLiteral("unzip"), {QStringLiteral("-t"), package}, &output, &errors), 0)
        << output.toStdString() << errors.toStdString();
    // "mimetype" comes first and is stored.
    ASSERT_EQ(runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z"), QStringLiteral("-1"), package}, &output), 0);
    const QStringList entries = QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Stops here if the listing is empty, since first() below needs an entry.
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.first(), QStringLiteral("mimetype"));
    ASSERT_EQ(runProgram(QStringLiteral("unzip"), {QStringLiteral("-Z"), QStringLiteral("-v"), package}, &output), 0);
    const QString verbose = QString::fromUtf8(output);
    const qsizetype firstEntry = verbose.indexOf(QStringLiteral("Central directory entry #1:"));
    const qsizetype secondEntry = verbose.indexOf(QStringLiteral("Central directory entry #2:"));
    ASSERT_GE(firstEntry, 0);
    // Cuts out the part between the first two headings, then folds runs of spaces, so the checks
    // do not depend on how zipinfo aligns its columns.
    const QString first = verbose.mid(firstEntry, secondEntry - firstEntry).simplified();
    EXPECT_TRUE(first.contains(QStringLiteral("mimetype"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("compression method: none (stored)")));
    // A stored first entry without extra data lets a reader find the type at a fixed place: 30
    // bytes of local header and 8 for the name "mimetype" put the text at byte 38.
    EXPECT_TRUE(first.contains(QStringLiteral("length of extra field: 0 bytes")));

    QTemporaryDir unpacked;
    ASSERT_EQ(runProgram(QStringLiteral("unzip"), {QStringLiteral("-q"), package, QStringLiteral("-d"), unpacked.path()}), 0);
    QFile mimetype(unpacked.filePath(QStringLiteral("mimetype")));
    ASSERT_TRUE(mimetype.open(QIODevice::ReadOnly));
    // Compared byte for byte, so even a line break at the end would fail.
    EXPECT_EQ(mimetype.readAll(), QByteArray("application/vnd.adobe.indesign-idml-package"));
    const QStringList files = exportFilesBelow(unpacked.path());
    QStringList xml;
    for (const QString &file : files) {
        // The mimetype file is plain text and would fail in xmllint, so just the .xml parts are
        // collected.
        if (file.endsWith(QLatin1String(".xml")))
            xml.append(unpacked.filePath(file));
    }
    // filter() matches anywhere in the path. The trailing "Spread_" keeps the folder name alone
    // from being enough.
    EXPECT_EQ(files.filter(QStringLiteral("Spreads/Spread_")).size(), 3);
    EXPECT_EQ(files.filter(QStringLiteral("Stories/Story_")).size(), 1) << "one text, no labels";
    EXPECT_EQ(files.filter(QStringLiteral("MasterSpreads/")).size(), 1);
    EXPECT_TRUE(files.contains(QStringLiteral("designmap.xml")));
    EXPECT_TRUE(files.contains(QStringLiteral("META-INF/container.xml")));
    EXPECT_TRUE(files.contains(QStringLiteral("Resources/Graphic.xml")));
    // One run checks all the collected files; xmllint returns non-zero if one of them is not well
    // formed.
    ASSERT_EQ(runProgram(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + xml, &output, &errors), 0)
        << errors.toStdString();

    // The document map lists every spread and the pages of all of them.
    QFile designmap(unpacked.filePath(QStringLiteral("designmap.xml")));
    ASSERT_TRUE(designmap.open(QIODevice::ReadOnly));
    const QByteArray map = designmap.readAll();
    // The space after the name keeps longer element names that start the same way out of the
    // count.
    EXPECT_EQ(map.count("<idPkg:Spread "), 3);
    // The section's length counts pages, not spreads: 1 + 2 + 1 = 4.
    EXPECT_TRUE(map.contains("Length=\"4\"")) << map.toStdString();
    // The story carries the designer frame's text and font.
    const QStringList stories = files.filter(QStringLiteral("Stories/Story_"));
    ASSERT_EQ(stories.size(), 1);
    QFile story(unpacked.filePath(stories.first()));
    ASSERT_TRUE(story.open(QIODevice::ReadOnly));
    const QByteArray storyText = story.readAll();
    EXPECT_TRUE(storyText.contains("<Content>Folvara Album, summer</Content>")) << storyText.toStdString();
    // The size is written with six decimals, so the text of the attribute is compared and not just
    // its value.
    EXPECT_TRUE(storyText.contains("PointSize=\"20.000000\""));
    EXPECT_TRUE(storyText.contains("AppliedFont=\"DejaVu Sans\""));
}

// Reads the intermediate document before and after verifyRendering(), since the spreads join the
// root only in that last step. Code that reads the document too early finds no spreads in it.
TEST_F(IDMLExportTest, IntermediateDocumentFollowsTheAlbum)
{
    auto renderer = renderAll();
    const QByteArray before = renderer->intermediateDocumentText();
    QXmlStreamReader reader(before);
    // The counters and `bindings` are not reset between the two readings, so the totals at the end
    // are the sum of both.
    int spreads = 0, pages = 0, rectangles = 0, textFrames = 0;
    QStringList bindings;
    // atEnd() also becomes true on a parse error, which is why hasError() has to be asked after
    // the loop; without it a broken document would look like a short one.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("Spread"))
            ++spreads;
        else if (reader.name() == QLatin1String("Page"))
            ++pages;
        else if (reader.name() == QLatin1String("Rectangle"))
            ++rectangles;
        else if (reader.name() == QLatin1String("TextFrame"))
            ++textFrames;
        else if (reader.name() == QLatin1String("BindingLocation"))
            bindings.append(reader.readElementText());
    }
    EXPECT_FALSE(reader.hasError());
    // Spreads are appended to the root only when the document is finished.
    EXPECT_EQ(spreads, 0);
    EXPECT_EQ(textFrames, 0);
    // Finishes the document and also writes the package, which the last check looks for.
    renderer->verifyRendering();
    QXmlStreamReader after(renderer->intermediateDocumentText());
    while (!after.atEnd()) {
        if (after.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (after.name() == QLatin1String("Spread"))
            ++spreads;
        else if (after.name() == QLatin1String("Page"))
            ++pages;
        else if (after.name() == QLatin1String("Rectangle"))
            ++rectangles;
        else if (after.name() == QLatin1String("TextFrame"))
            ++textFrames;
        else if (after.name() == QLatin1String("BindingLocation"))
            bindings.append(after.readElementText());
    }
    EXPECT_FALSE(after.hasError());
    EXPECT_EQ(spreads, 3);
    // Single first and last pages and one two-page spread, plus two master pages.
    EXPECT_EQ(pages, 1 + 2 + 1 + 2);
    // Three frames with the fold frame split in two, one coloured background (the last page).
    EXPECT_EQ(rectangles, 1 + 4 + 1 + 1);
    EXPECT_EQ(textFrames, 1);
    // The number of pages to the left of the spine in each spread: 0 for the opening right page, 1
    // for the two-page spread and 1 for the closing left page.
    EXPECT_EQ(bindings, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_TRUE(delegate.failures.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(fixture.output.filePath(QStringLiteral("My_Album.idml"))));
}

// Two ways for the last step to fail. Each must give exactly one failure report and leave the
// output folder empty, without a partial package.
TEST_F(IDMLExportTest, BrokenStylesheetOrFullVolumeGiveAFailureAndNoPackage)
{
    const QString broken = working.filePath(QStringLiteral("broken.xsl"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 200 times the letter x is no usable stylesheet, so the spreads still render and the failure
    // comes from verifyRendering().
    file.write(QByteArray(200, 'x'));
    file.close();
    auto renderer = renderAll(broken);
    renderer->verifyRendering();
    ASSERT_EQ(delegate.failures.size(), 1);
    EXPECT_EQ(exportFilesBelow(fixture.output.path()), QStringList());

    RecordingAlertService alerts;
    ScopedVolumeSize volume(qint64(100) * 1000 * 1000, qint64(1000));
    // A delegate of its own, because the shared one already holds the failure from the first half.
    // For the same reason renderAll(), which sets the shared delegate, is not used here.
    RecordingRendererDelegate full;
    auto second = std::make_unique<IDMLSpreadRenderer>(100, false);
    FVSpreadRendererSettings settings = printSettings(fixture.document, fixture.library);
    settings.exportFileType = FVSpreadRenderer::ExportFileTypeIDML;
    settings.printVersionFormatter = QStringLiteral("%01i");
    second->setSettings(settings);
    second->setDelegate(&full);
    // Another folder than the first renderer's, so nothing left there can affect this run.
    second->setWorkingFolder(working.filePath(QStringLiteral("Second Output")));
    second->renderSpreadElement(fixture.twoPages, exportSizeOf(*fixture.document.album),
                                fixture.output.path());
    second->verifyRendering();
    EXPECT_EQ(full.failures.size(), 1);
    EXPECT_EQ(exportFilesBelow(fixture.output.path()), QStringList());
}

// A stylesheet may create files below the package's own folder and nowhere else, and may not load
// other documents. Each case breaks one of these rules and must end in a single failure, with no
// stray file and no package.
TEST_F(IDMLExportTest, TheStylesheetWritesOnlyBelowThePackageFolderAndReadsNothing)
{
    const QString outside = working.filePath(QStringLiteral("outside.xml"));
    const QString secret = working.filePath(QStringLiteral("secret.xml"));
    QFile secretFile(secret);
    ASSERT_TRUE(secretFile.open(QIODevice::WriteOnly));
    // This is well-formed XML, so document() could load it if reading were allowed; a parse error
    // cannot be the reason for the failure.
    secretFile.write("<secret>words</secret>");
    secretFile.close();
    // The first case names an absolute path, the second climbs two folders up from the package
    // folder, and the third writes to a permitted place, so that the read is its one forbidden
    // step. The braces in href are filled in from the intermediate document when the stylesheet
    // runs.
    const struct
    {
        const char *name;
        QString body;
    } cases[] = {
        {"write outside",
         QStringLiteral("<exsl:document href=\"%1\"><x/></exsl:document>").arg(outside)},
        {"write above",
         QStringLiteral("<exsl:document href=\"{/Album/Destination}../../escaped.xml\"><x/></exsl:document>")},
        {"read a file",
         QStringLiteral("<exsl:document href=\"{/Album/Destination}designmap.xml\">"
                        "<x><xsl:value-of select=\"document('%1')\"/></x></exsl:document>")
             .arg(QUrl::fromLocalFile(secret).toString())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Declaring the prefix "exsl" as an extension makes the processor carry out exsl:document
        // as an instruction instead of copying it to the result as an ordinary element.
        const QByteArray stylesheet =
            QStringLiteral("<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" "
                           "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                           "xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
                           "<xsl:template match=\"/\">%1</xsl:template></xsl:stylesheet>")
                .arg(c.body)
                .toUtf8();
        // Sealed with the built-in stylesheet password, so that the failure is meant to come from
        // what the body does and not from a file that cannot be opened as a container.
        const std::optional<QByteArray> sealed = EncryptedContainer::containerFromData(
            stylesheet, BuiltInPasswords::password(PasswordRole::Stylesheet));
        ASSERT_TRUE(sealed);
        const QString path = working.filePath(QStringLiteral("hostile.xsl"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(*sealed);
        file.close();
        // The delegate is shared by the cases, so it is emptied to let each of them count its own
        // single failure.
        delegate.failures.clear();
        auto renderer = renderAll(path);
        renderer->verifyRendering();
        EXPECT_EQ(delegate.failures.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(outside));
        // The climbing case is looked for in `working`, the folder that holds "IDML Output".
        EXPECT_FALSE(QFileInfo::exists(working.filePath(QStringLiteral("escaped.xml"))));
        EXPECT_EQ(exportFilesBelow(fixture.output.path()), QStringList());
    }
}

} // namespace

namespace {

/// The package's pages as a reader of facing pages bound on the left lays them out: the
/// section's first number, then per spread its pages' names.
struct IDMLPageOrder
{
    // 0 means that no section was read. The test asks for a value above 0 before it counts on from
    // there.
    qint64 pageNumberStart = 0;
    QList<QStringList> spreadPageNames;
};

// Follows the package as a reader does: the document map gives the first page number and the order
// of the spreads, and each spread file then gives its page names. If something cannot be read the
// result stays short, and the caller's check of the spread count catches that.
IDMLPageOrder readIDMLPageOrder(const QString &package)
{
    IDMLPageOrder order;
    QTemporaryDir unpacked;
    if (runProgram(QStringLiteral("unzip"), {QStringLiteral("-q"), package, QStringLiteral("-d"),
                                             unpacked.path()}) != 0)
        return order;
    QStringList spreadFiles;
    QFile designmap(unpacked.filePath(QStringLiteral("designmap.xml")));
    if (!designmap.open(QIODevice::ReadOnly))
        return order;
    QXmlStreamReader map(&designmap);
    while (!map.atEnd()) {
        if (map.readNext() != QXmlStreamReader::StartElement)
            continue;
        // name() leaves out the prefix. If there were several sections, the last one's number
        // would be kept.
        if (map.name() == QLatin1String("Section"))
            order.pageNumberStart =
                map.attributes().value(QLatin1String("PageNumberStart")).toLongLong();
        else if (map.qualifiedName() == QLatin1String("idPkg:Spread"))
            spreadFiles.append(map.attributes().value(QLatin1String("src")).toString());
    }
    // The list's order is the order of the document map, not of the file names, and the page
    // numbers depend on it.
    for (const QString &file : std::as_const(spreadFiles)) {
        QFile spread(unpacked.filePath(file));
        if (!spread.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader reader(&spread);
        QStringList names;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement
                && reader.name() == QLatin1String("Page"))
                names.append(reader.attributes().value(QLatin1String("Name")).toString());
        }
        // Appended even when no page was found, so a spread without pages keeps its place and
        // shows up as a wrong page count.
        order.spreadPageNames.append(names);
    }
    return order;
}


// A reader numbers pages from the section's start and puts odd numbers on the right: every
// page of the album lands on its own side with no blank page added, whether the album opens
// with a single right page or with a whole spread.
TEST_F(IDMLExportTest, EveryPageLiesOnItsSideForAReaderOfFacingPages)
{
    for (const bool opensWithASpread : {false, true}) {
        SCOPED_TRACE(opensWithASpread);
        ExportFixture album;
        // Turns the single opening page into a whole spread, which changes the side of the album's
        // first page from right to left.
        if (opensWithASpread)
            album.firstPage->setPageSide(PageSide::Both);
        RecordingRendererDelegate recorded;
        auto exporter = album.printExporter(FVSpreadRenderer::ExportFileTypeIDML);
        exporter->setDelegate(&recorded);
        exporter->startExporting();
        const QString package = album.output.filePath(QStringLiteral("My_Album.idml"));
        ASSERT_TRUE(QFileInfo::exists(package));
        const IDMLPageOrder order = readIDMLPageOrder(package);
        ASSERT_EQ(order.spreadPageNames.size(), 3);
        // The sides the album gives its pages.
        const QList<QStringList> sides =
            opensWithASpread ? QList<QStringList>{{"left", "right"}, {"left", "right"}, {"left"}}
                             : QList<QStringList>{{"right"}, {"left", "right"}, {"left"}};
        // The start number must match the opening side. With a single right page it has to be odd,
        // for example 1, then 2 and 3, then 4; with a whole spread it has to be even, for example
        // 2 and 3, then 4 and 5, then 6.
        qint64 expected = order.pageNumberStart;
        ASSERT_GT(expected, 0);
        for (qsizetype s = 0; s < order.spreadPageNames.size(); ++s) {
            const QStringList &names = order.spreadPageNames.at(s);
            // This also guards the lookup of sides.at(s).at(p) below, which needs as many sides as
            // names.
            ASSERT_EQ(names.size(), sides.at(s).size()) << "spread " << s;
            for (qsizetype p = 0; p < names.size(); ++p) {
                // Consecutive numbers: the reader inserts no page.
                EXPECT_EQ(names.at(p).toLongLong(), expected) << "spread " << s;
                // An even number lies on the left and an odd one on the right, so the number alone
                // decides the side that is compared with the album's.
                EXPECT_EQ(expected % 2 == 0 ? QStringLiteral("left") : QStringLiteral("right"),
                          sides.at(s).at(p))
                    << "spread " << s << " page " << names.at(p).toStdString();
                ++expected;
            }
        }
    }
}

} // namespace

namespace {

/// The "LinkResourceURI" of every placed image in the unpacked package's spreads.
QStringList packageLinks(const QString &unpacked)
{
    // Collects the links in the order of the files found; the same image can appear more than
    // once.
    QStringList links;
    for (const QString &file : exportFilesBelow(unpacked)) {
        // The paths are relative to the unpacked folder, so this prefix leaves out
        // "MasterSpreads/" as well as the other parts.
        if (!file.startsWith(QLatin1String("Spreads/")))
            continue;
        QFile spread(QDir(unpacked).filePath(file));
        if (!spread.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader reader(&spread);
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("Link"))
                links.append(reader.attributes().value(QLatin1String("LinkResourceURI")).toString());
        }
        // EXPECT is used because the function returns a value; ASSERT can only stand in functions
        // that return void.
        EXPECT_FALSE(reader.hasError()) << file.toStdString();
    }
    return links;
}

// Without a relative path the links must be absolute file addresses; with one they must be
// relative and resolve against the package's place. In both modes the file name must be that of an
// original image of the album.
TEST_F(IDMLExportTest, LinksNameTheOriginalsAbsolutelyOrRelativeToThePackage)
{
    QStringList originals;
    for (const SpreadElementPtr &spread : fixture.document.spreads)
        for (const TimelineElementPtr &element : spread->timelineElements())
            if (const RenderImageEntry *image = fixture.library->imageResourceWithUUID(element->imageUUID()))
                originals.append(QFileInfo(image->pathToOriginalFile).fileName());
    // Guards against an empty check: without originals there would be nothing to compare the links
    // with.
    ASSERT_FALSE(originals.isEmpty());
    const QString package = fixture.output.filePath(QStringLiteral("My_Album.idml"));
    for (const QString &relative : {QString(), QStringLiteral("../Spreads")}) {
        SCOPED_TRACE(relative.toStdString());
        // Removes the package of the round before, so the check for its existence proves that this
        // round wrote one.
        QFile::remove(package);
        auto renderer = renderAll(QString(), relative);
        renderer->verifyRendering();
        ASSERT_TRUE(QFileInfo::exists(package));
        QTemporaryDir unpacked;
        ASSERT_EQ(runProgram(QStringLiteral("unzip"),
                             {QStringLiteral("-q"), package, QStringLiteral("-d"), unpacked.path()}),
                  0);
        const QStringList links = packageLinks(unpacked.path());
        // Without this, a package with no links at all would pass, as the loop below would not
        // run.
        ASSERT_FALSE(links.isEmpty());
        for (const QString &link : links) {
            // Strict mode refuses characters that should have been escaped, such as a plain space
            // in a file name, instead of repairing them quietly.
            const QUrl uri(link, QUrl::StrictMode);
            ASSERT_TRUE(uri.isValid()) << link.toStdString();
            EXPECT_TRUE(uri.host().isEmpty()) << link.toStdString();
            // Resolved as a reader does, against the package file's own address.
            const QString file = QUrl::fromLocalFile(package).resolved(uri).toLocalFile();
            EXPECT_TRUE(originals.contains(QFileInfo(file).fileName())) << link.toStdString();
            if (relative.isEmpty()) {
                EXPECT_EQ(uri.scheme(), QStringLiteral("file")) << link.toStdString();
                EXPECT_TRUE(QFileInfo(uri.toLocalFile()).isAbsolute()) << link.toStdString();
            } else {
                EXPECT_TRUE(uri.isRelative()) << link.toStdString();
                // cleanPath folds the ".." so that both sides have the same form. The folders are
                // compared as text, so the target need not exist.
                EXPECT_EQ(QFileInfo(file).absolutePath(),
                          QDir::cleanPath(fixture.output.path() + QStringLiteral("/../Spreads")))
                    << link.toStdString();
            }
        }
    }
}

} // namespace

namespace {

/// The attributes of every element named `name` in an XML file of the unpacked package.
QList<QXmlStreamAttributes> packageElements(const QString &path, QLatin1String name)
{
    // An unreadable file is recorded as a failure and gives an empty list. The callers check the
    // number of elements before they use first().
    QList<QXmlStreamAttributes> found;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << path.toStdString();
        return found;
    }
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        // The prefix is not compared, so "Spread" also finds the "idPkg:Spread" references in the
        // document map.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            found.append(reader.attributes());
    }
    EXPECT_FALSE(reader.hasError()) << path.toStdString();
    return found;
}

TEST_F(IDMLExportTest, PagesAreTrimmedAndTheDocumentCarriesTheBleed)
{
    auto exporter = fixture.printExporter(FVSpreadRenderer::ExportFileTypeIDML);
    exporter->setDelegate(&delegate);
    exporter->startExporting();
    const QString package = fixture.output.filePath(QStringLiteral("My_Album.idml"));
    ASSERT_TRUE(QFileInfo::exists(package));
    QTemporaryDir unpacked;
    ASSERT_EQ(runProgram(QStringLiteral("unzip"),
                         {QStringLiteral("-q"), package, QStringLiteral("-d"), unpacked.path()}),
              0);
    // The album: 8 x 8 inch pages, 0.13 and 0.125 inch of bleed, 0.25 inch inside each page
    // of a spread; 16.76 x 8.25 inches exported.
    const QList<QXmlStreamAttributes> preferences = packageElements(
        unpacked.filePath(QStringLiteral("Resources/Preferences.xml")),
        QLatin1String("DocumentPreference"));
    ASSERT_EQ(preferences.size(), 1);
    const QXmlStreamAttributes &document = preferences.first();
    // Inches times 72, written with three decimals: 8 gives 576, 0.125 gives 9, 0.25 gives 18 and
    // 0.13 gives 9.36. The inside and outside bleeds differ, so the uniform flag has to be false.
    const struct
    {
        const char *attribute;
        const char *points;
    } expected[] = {
        {"PageWidth", "576.000"},
        {"PageHeight", "576.000"},
        {"DocumentBleedTopOffset", "9.000"},
        {"DocumentBleedBottomOffset", "9.000"},
        {"DocumentBleedInsideOrLeftOffset", "18.000"},
        {"DocumentBleedOutsideOrRightOffset", "9.360"},
        {"DocumentBleedUniformSize", "false"},
    };
    for (const auto &e : expected)
        EXPECT_EQ(document.value(QLatin1String(e.attribute)).toString(),
                  QLatin1String(e.points))
            << e.attribute;
    // Page and bleeds make up the exported spread: 2 x (576 + 18 + 9.36) = 16.76 x 72.
    EXPECT_NEAR(2.0 * (document.value(QLatin1String("PageWidth")).toDouble() + 18.0 + 9.36),
                16.76 * 72.0, 0.01);

    // Every page is trimmed and lies beside the spine past its inside bleed, centred on the
    // spread's height; the first page is a right page, the last a left one.
    QStringList placements;
    const QList<QXmlStreamAttributes> listed = packageElements(
        unpacked.filePath(QStringLiteral("designmap.xml")), QLatin1String("Spread"));
    ASSERT_EQ(listed.size(), 3);
    // Goes through the spreads in the order of the document map, so `placements` lists the pages
    // in reading order.
    for (const QXmlStreamAttributes &spread : listed) {
        const QString file = unpacked.filePath(spread.value(QLatin1String("src")).toString());
        for (const QXmlStreamAttributes &page : packageElements(file, QLatin1String("Page"))) {
            // The bounds are the same for all pages and start at zero; the transform alone puts a
            // page to the left or right of the spine.
            EXPECT_EQ(page.value(QLatin1String("GeometricBounds")).toString(),
                      QStringLiteral("0 0 576.000 576.000"));
            placements.append(page.value(QLatin1String("ItemTransform")).toString());
        }
    }
    // Offsets from the spine and the middle of the height. The right page begins 18 points past
    // the spine, the left one at -(576 + 18) = -594, and half of the height gives -288.
    const QString left = QStringLiteral("1 0 0 1 -594.000 -288.000");
    const QString right = QStringLiteral("1 0 0 1 18.000 -288.000");
    // The opening right page, the two pages of the middle spread, then the closing left page.
    EXPECT_EQ(placements, (QStringList{right, left, right, left}));

    // The margins mark the safe zone (0.25 inch from the bleed's edge) on the trimmed page.
    const QList<QXmlStreamAttributes> margins = packageElements(
        unpacked.filePath(QStringLiteral("Resources/Preferences.xml")),
        QLatin1String("MarginPreference"));
    ASSERT_EQ(margins.size(), 1);
    // The safe zone is 18 points from the edge of the bleed, and the bleed lies outside the
    // trimmed page, so it is taken off: 18 - 9 = 9 at the top and 18 - 9.36 = 8.64 on the right.
    EXPECT_EQ(margins.first().value(QLatin1String("Top")).toString(), QStringLiteral("9.000"));
    EXPECT_EQ(margins.first().value(QLatin1String("Right")).toString(), QStringLiteral("8.640"));
}

// Checks that bold and italic reach the story as a style name that really exists in the family,
// since families name the same traits differently.
TEST_F(IDMLExportTest, StoriesCarryEachFramesFaceSizeAndUnderline)
{
    struct Case
    {
        const char *text;
        const char *family;
        double size;
        bool bold;
        bool italic;
        bool underlined;
        const char *style; // as the package must name it
    };
    // The installed face's own name where the family has one, else the traits' plain name.
    const Case cases[] = {
        {"Plain serif", "DejaVu Serif", 12, false, false, false, "Book"},
        {"Bold sans", "DejaVu Sans", 48, true, false, false, "Bold"},
        {"Italic serif", "DejaVu Serif", 14.5, false, true, true, "Italic"},
        {"Bold italic serif", "DejaVu Serif", 9, true, true, false, "Bold Italic"},
        {"Bold oblique sans", "DejaVu Sans", 10, true, true, false, "Bold Oblique"},
        {"Mono bold italic", "Nimbus Mono PS", 10, true, true, false, "Bold Italic"},
        {"Missing bold", "Folvara Missing Family", 11, true, false, false, "Bold"},
        {"Missing italic", "Folvara Missing Family", 11, false, true, false, "Italic"},
    };
    QList<DVTextFramePtr> frames;
    for (const Case &c : cases) {
        auto text = std::make_shared<DVTextFrame>();
        // The list grows with each pass, so the indexes run from 20 to 27 and no two frames share
        // one.
        text->setIndex(20 + frames.size());
        text->setText(QString::fromLatin1(c.text));
        text->setFontName(QString::fromLatin1(c.family));
        text->setTextFont(QFont(QString::fromLatin1(c.family)));
        text->setTextFontSize(c.size);
        text->setIsBold(c.bold);
        text->setIsItalic(c.italic);
        text->setIsUnderlined(c.underlined);
        text->setColorOfText(Qt::black);
        text->setFrame(QRectF(100 + 60 * frames.size(), 760, 250, 60));
        frames.append(text);
    }
    // Sets the spread's text frames to these eight. The count of stories below holds only if no
    // other text is exported.
    fixture.twoPages->setTextFrames(frames);
    auto exporter = fixture.printExporter(FVSpreadRenderer::ExportFileTypeIDML);
    exporter->setDelegate(&delegate);
    exporter->startExporting();
    ASSERT_TRUE(delegate.failures.isEmpty()) << delegate.failures.first().message.toStdString();
    const QString package = fixture.output.filePath(QStringLiteral("My_Album.idml"));
    QTemporaryDir unpacked;
    ASSERT_EQ(runProgram(QStringLiteral("unzip"),
                         {QStringLiteral("-q"), package, QStringLiteral("-d"), unpacked.path()}),
              0);
    // Each story read back by xmllint: its text and the attributes of its character range.
    QHash<QString, QStringList> read;
    for (const QString &file :
         exportFilesBelow(unpacked.path()).filter(QStringLiteral("Stories/"))) {
        QStringList values;
        // string() gives an empty text for a missing attribute, so each value keeps its place in
        // the list and a gap shows up in the comparison below.
        for (const char *path : {"string(//Content)", "string(//CharacterStyleRange/@FontStyle)",
                                 "string(//CharacterStyleRange/@PointSize)",
                                 "string(//CharacterStyleRange/@Underline)",
                                 "string(//CharacterStyleRange/@AppliedFont)"}) {
            QByteArray output;
            QByteArray errors;
            EXPECT_EQ(runProgram(QStringLiteral("xmllint"),
                                 {QStringLiteral("--xpath"), QString::fromLatin1(path),
                                  unpacked.filePath(file)},
                                 &output, &errors),
                      0)
                << errors.toStdString();
            // xmllint ends its output with a line break, which has to go before the text can serve
            // as a key.
            values.append(QString::fromUtf8(output).trimmed());
        }
        // The first value is the text; the other four keep the order of the queries: style, size,
        // underline, font.
        read.insert(values.first(), values.mid(1));
    }
    // Two stories with the same text would share a key, so this also shows that no story was lost
    // or written twice.
    ASSERT_EQ(read.size(), qsizetype(std::size(cases)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QStringList values = read.value(QString::fromLatin1(c.text));
        // A text that was not found gives an empty list, and the test stops here instead of
        // reading past its end.
        ASSERT_EQ(values.size(), 4);
        EXPECT_EQ(values.at(0), QString::fromLatin1(c.style));
        // Compared as a number, so the count of decimals does not matter: "14.500000" equals 14.5.
        EXPECT_EQ(values.at(1).toDouble(), c.size) << values.at(1).toStdString();
        EXPECT_EQ(values.at(2), c.underlined ? QStringLiteral("true") : QStringLiteral("false"));
        EXPECT_EQ(values.at(3), QString::fromLatin1(c.family));
    }
}

} // namespace
