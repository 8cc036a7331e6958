/*
 * Makes picture files with known colours, builds a document whose spreads have known layouts, and
 * reads rendered files back for comparison. Pictures are painted with Qt and, where metadata
 * matters, altered afterwards by ExifTool, so those helpers depend on command-line tools. A
 * document is made from one of the specification maps, filled through addSpread, and then turned
 * into renderer settings by printSettings, which takes its page counts from the document's own
 * spread list. After rendering, probe and nearestColor turn a pixel position into a palette index.
 */
#include "RenderTestSupport.h"

#include <album/TimelineElement.h>
#include <foundation/ColorSpaceExtended.h>
#include <templates/TemplateLayout.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>

namespace {

// Template units, 100 to the inch: 2400 x 1200 units stand for the 24 x 12 in physical size that
// addSpread sets. Fixture frame rectangles use the same units.
constexpr double kTemplateWidth = 2400.0;
constexpr double kTemplateHeight = 1200.0;

// Runs a program to its end and reports success only for a normal exit with code 0. The wait for
// the start has no limit, while the run itself may take 120 seconds. `output` stays untouched on a
// failed start or a timeout, but is filled even when the exit code is not 0.
bool runTool(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(-1) || !process.waitForFinished(120'000))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool save(const QImage &image, const QString &path)
{
    // The image writer does not create folders, so the parent folder has to exist first. The
    // result is not checked here because a missing folder makes the write below fail.
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter writer(path);
    writer.setQuality(95);
    return writer.write(image);
}

} // namespace

bool writeGridPicture(const QString &path, const QSize &size, bool adobeRGB)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const QList<QColor> &colors = GridPicture::cellColors();
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Cells are computed in fractions and rounded outwards, so no pixel of the
            // uninitialised image stays unpainted. At a width of 10 the first cell spans 0 to 2.5
            // and paints pixels 0 to 2; the second spans 2.5 to 5 and paints 2 to 4, so the later
            // cell wins the shared pixel.
            const QRectF cell(size.width() * column / 4.0, size.height() * row / 2.0,
                              size.width() / 4.0, size.height() / 2.0);
            painter.fillRect(cell.toAlignedRect(), colors.at(row * 4 + column));
        }
    }
    painter.end();
    if (!save(image, path))
        return false;
    if (!adobeRGB)
        return true;
    // The profile is attached to the finished file, which changes how its numbers are interpreted
    // but not the numbers. Without a profile the result is false, although the picture is already
    // on disk.
    const QString profile = ColorSpaceExtended::pathToICCProfile(QStringLiteral("Adobe RGB 1998"));
    return !profile.isEmpty()
           && runTool(QStringLiteral("exiftool"),
                      {QStringLiteral("-overwrite_original"), QStringLiteral("-icc_profile<=") + profile,
                       path});
}

bool writeSplitPicture(const QString &path, const QSize &size, const QColor &left,
                       const QColor &right)
{
    QImage image(size, QImage::Format_RGB32);
    // The whole image gets the right colour first, so an odd width leaves no gap: at 101 pixels
    // the left half covers 50 and the right keeps 51.
    image.fill(right);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), left);
    painter.end();
    return save(image, path);
}

bool setExifOrientation(const QString &path, int orientation)
{
    // The `#` makes ExifTool take the value as the raw number instead of a description.
    // `-overwrite_original` avoids a backup copy beside the picture.
    return runTool(QStringLiteral("exiftool"),
                   {QStringLiteral("-overwrite_original"),
                    QStringLiteral("-Orientation#=%1").arg(orientation), path});
}

// The largest channel difference decides whether a colour qualifies, and the sum of the
// differences ranks those that do. With tolerance 60, (200, 60, 20) differs from (230, 20, 20) by
// 30, 40 and 0, so it qualifies with distance 70; (250, 140, 10) is out because green differs by
// 80. On a tie the lower index wins.
int nearestColor(const QColor &color, const QList<QColor> &palette, int tolerance)
{
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < palette.size(); ++i) {
        const QColor &candidate = palette.at(i);
        const int dr = std::abs(candidate.red() - color.red());
        const int dg = std::abs(candidate.green() - color.green());
        const int db = std::abs(candidate.blue() - color.blue());
        const int worst = std::max({dr, dg, db});
        if (worst > tolerance)
            continue;
        const int distance = dr + dg + db;
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

QColor probe(const QImage &image, int x, int y)
{
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            // Pixels outside the image are left out of both sum and count, so a corner averages
            // four pixels instead of nine.
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height())
                continue;
            const QColor c = image.pixelColor(px, py);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    }
    // A patch wholly outside the image gives an invalid colour. Its channels read as 0, so only
    // isValid() tells it from black.
    return n ? QColor(r / n, g / n, b / n) : QColor();
}

QJsonObject exiftoolTags(const QString &path, const QStringList &tags)
{
    // JSON output with numeric values, and with the specific group in front of each key, so
    // lookups need names such as "IFD0:Orientation".
    QStringList arguments = {QStringLiteral("-j"), QStringLiteral("-n"), QStringLiteral("-G1")};
    for (const QString &tag : tags)
        arguments.append(QLatin1Char('-') + tag);
    arguments.append(path);
    QByteArray output;
    if (!runTool(QStringLiteral("exiftool"), arguments, &output))
        return {};
    // ExifTool prints an array with one object per file. Output that does not parse yields an
    // empty array and so an empty object.
    const QJsonArray array = QJsonDocument::fromJson(output).array();
    return array.isEmpty() ? QJsonObject() : array.first().toObject();
}

bool vipsReads(const QString &path)
{
    // "avg" decodes every pixel.
    return runTool(QStringLiteral("vips"), {QStringLiteral("avg"), path});
}

QImage readImage(const QString &path)
{
    QImageReader reader(path);
    // Pixels stay in their stored order, so an EXIF orientation does not move the points a test
    // probes.
    reader.setAutoTransform(false);
    return reader.read();
}

RenderTestDocument::RenderTestDocument(const QVariantMap &specification)
    : album(AlbumManager::create(-1))
{
    album->setDocument(this);
    album->setSpecificationsOptions(specification);
}

RenderTestDocument::~RenderTestDocument()
{
    // Callers may still hold spreads returned by addSpread, so the pointers back to this document
    // are cleared before it goes away.
    for (const SpreadElementPtr &spread : spreads)
        spread->setDocument(nullptr);
    album->setDocument(nullptr);
}

SpreadElementPtr RenderTestDocument::addSpread(qint64 index, PageSide pageSide,
                                               const QList<FixtureFrame> &frames,
                                               const QStringList &images,
                                               const std::optional<QStringList> &matIds)
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setSpreadSize(QSizeF(kTemplateWidth, kTemplateHeight));
    layout->setPhysicalSpreadSize(QSizeF(24, 12));
    layout->setLibraryName(QStringLiteral("Fixture"));
    layout->setUniqueKey(QStringLiteral("Fixture---%1").arg(index));
    layout->setMatIds(matIds);
    QList<LayoutFramePtr> layoutFrames;
    for (const FixtureFrame &fixture : frames) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(fixture.rect);
        frame->setLayoutOrder(fixture.layoutOrder);
        frame->setFrameID(fixture.frameID);
        layoutFrames.append(frame);
    }
    layout->setArrayFrames(layoutFrames);

    SpreadElementPtr spread = SpreadElement::createWithDocument(this);
    spread->updateIndex(index);
    spread->setPageSide(pageSide);
    spread->setLeftPageColor(fixturePageColor());
    spread->setRightPageColor(fixturePageColor());
    spread->setOriginalLayout(layout);
    spread->translateLayout(layout);
    QList<TimelineElementPtr> elements;
    // The number of elements follows `images`, not `frames`; the two lists are matched by
    // position. Identifiers combine spread and position, as in "element-2-0", so one picture used
    // twice still gives two distinct elements.
    for (qsizetype i = 0; i < images.size(); ++i) {
        TimelineElementPtr element = TimelineElement::create();
        element->setUuid(QStringLiteral("element-%1-%2").arg(index).arg(i));
        element->setImageUUID(images.at(i));
        element->setUniqueKeyInTimeline(images.at(i));
        element->setRealIndexInSpread(i);
        element->setIndex(i);
        element->setSpreadIndex(index);
        element->setStrokeWidth(0.0);
        elements.append(element);
    }
    spread->setTimelineElements(elements);
    spreads.append(spread);
    return spread;
}

// The output size has to agree with the other values: 16 + 2 x 0.13 + 2 x 0.25 = 16.76 in wide and
// 8 + 2 x 0.125 = 8.25 in high.
QVariantMap printSpecification()
{
    return {
        {QStringLiteral("album_size"), QStringLiteral("{16.000, 8.000}")},
        {QStringLiteral("output_size"), QStringLiteral("{16.760, 8.250}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.130, 0.125}")},
        {QStringLiteral("double_page_inside_bleed_width"), 0.25},
        {QStringLiteral("single_page_inside_bleed_width"), 0.0},
        {QStringLiteral("dpi"), qint64(100)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
        {QStringLiteral("company_name"), QStringLiteral("Fixture Lab")},
    };
}

QString mattedFileNameScheme()
{
    // The scheme is JSON text, not a nested map. The adjacent raw literals join into one object,
    // so their braces and commas must balance across the pieces.
    return QStringLiteral(
        R"({"spreads": {"file_name_format": "S<spreadNumberPadded>-<matID>", "path": "mats/<matID>"},)"
        R"( "pages": {"file_name_format": "P<pageNumberPadded>", "path": "pages"},)"
        R"( "individual_images": {"file_name_format": "<spreadNumber>_<frameSpreadGeometricalOrder>_<frameOrientation>_<framePrintSize>-<matID>",)"
        R"( "path": "<frameID>"}})");
}

// There is no inside bleed here, so the output width is 16 + 2 x 0.125 = 16.25 in.
QVariantMap mattedSpecification()
{
    return {
        {QStringLiteral("album_size"), QStringLiteral("{16.000, 8.000}")},
        {QStringLiteral("output_size"), QStringLiteral("{16.250, 8.250}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(100)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
        {QStringLiteral("style"), QStringLiteral("matted")},
        {QStringLiteral("matted_render_spread_labels"), QStringLiteral("spreadNumbers+imageNumbers")},
        {QStringLiteral("matted_render_mat_id"), QStringLiteral("1")},
        {QStringLiteral("individual_image_bleed"), 0.1},
        {QStringLiteral("contents"), mattedFileNameScheme()},
        {QStringLiteral("company_name"), QStringLiteral("Matted Lab")},
    };
}

QSizeF exportSizeOf(const AlbumManager &album)
{
    return album.outputSizeInInches(false);
}

FVRenderAlbumValues RenderTestDocument::albumValues() const
{
    FVRenderAlbumValues values = FVRenderAlbumValues::fromAlbum(*album);
    values.spreadsCount = spreads.size();
    // Two pages per spread, less one for a one-sided spread at either end: three spreads with
    // one-sided ends give 6 - 2 = 4. The size check below keeps a lone one-sided spread, which is
    // both first and last, from being subtracted twice.
    qint64 pages = 2 * spreads.size();
    if (!spreads.isEmpty() && spreads.first()->pageSide() != PageSide::Both)
        --pages;
    if (spreads.size() > 1 && spreads.last()->pageSide() != PageSide::Both)
        --pages;
    values.pagesCount = pages;
    return values;
}

FVSpreadRendererSettings printSettings(const RenderTestDocument &document,
                                       std::shared_ptr<const RenderImageLibrary> images)
{
    const AlbumManager &album = *document.album;
    FVSpreadRendererSettings settings;
    settings.imageLibrary = std::move(images);
    settings.album = document.albumValues();
    settings.projectName = QStringLiteral("My Album");
    settings.printVersionFormatter = QStringLiteral("%02i");
    settings.jpegQuality = 0.92;
    settings.printDPI = double(album.outputDpi());
    // The flag differs from field to field: the print size and inner bleeds are read with true,
    // the bleed zone and default output size with false, which gives pixels for the output size.
    // Keep each flag with its field when changing these lines.
    settings.outputPrintSize = album.albumSizeInInches(true);
    settings.gapRescaleCoeficient = 1.0;
    settings.singlePageInnerBleedZone = album.singlePageInsideBleedWidthInInches(true);
    settings.doublePageInnerBleedZone = album.doublePageInsideBleedWidthInInches(true);
    settings.bleedZone = album.bleedSizeInInches(false);
    settings.defaultOutputAlbumSize = album.outputSizeInInches(false);
    settings.defaultAlbumDPI = double(album.outputDpi());
    settings.proofingScale = double(album.outputDpi());
    settings.colorProfile = ColorSpaceExtended::colorSpaceFromString(QStringLiteral("sRGB"));
    settings.fitScaleCoeficient = 1.0;
    settings.isNeedToCreateTemporaryFolder = true;
    return settings;
}
