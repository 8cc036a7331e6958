/*
 * Turns the folders left by a cloud proofing run into the text of the album description. It fits
 * each spread's layout to a 1024 x 768 canvas, centres the frames there and writes boxes for the
 * pictures, with one resource entry for each distinct reference. On the way it renames rendered
 * folders from their identifiers to the digest of their 2048 version, and the text refers to them
 * by the new names. Rendering therefore has to be over before the text is made, and making it
 * changes the disk. Digests build on one another, from picture to frame to element to spread.
 */
#include "AlbumExporter.h"

#include <foundation/ApplicationVersion.h>
#include <foundation/ColorHex.h>
#include <foundation/Utilities.h>
#include <platform/Log.h>
#include <templates/TemplateTranslationUtilities.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

#include <cmath>

namespace {

// Spreads are described on this 4:3 canvas whatever their own shape; setMarginsToTemplate splits
// the space left over between opposite sides.
constexpr double kCanvasWidth = 1024.0;
constexpr double kCanvasHeight = 768.0;

double cloudRound(double value)
{
    return double(std::round(float(value)));
}

// Two decimals for every number attribute, so 4/3 is written as 1.33 and 512 as 512.00.
QString cloudNumber(double value)
{
    return QString::asprintf("%.2f", value);
}

// A colour that has no hexadecimal value is written as white, so the page colour attributes are
// never left out.
QString cloudHex(const QColor &color)
{
    return ColorHex::hexadecimalValue(color).value_or(QStringLiteral("#ffffff"));
}

/// The digest of a rendered folder's 2048 version; the folder moves to a folder of that
/// name. None when the version cannot be read or the folder not moved.
std::optional<QString> digestAndMoveRenderedFolder(const QString &resources, const QString &name,
                                                   bool isSpread)
{
    const QString folder = QDir(resources).filePath(name);
    QFile version(QDir(folder).filePath(QStringLiteral("original_2048x2048.jpg")));
    if (!version.open(QIODevice::ReadOnly)) {
        FV_LOG(QStringLiteral("Album generating xml error: %1. Could not read renered %2 image resources.")
                   .arg(version.errorString(),
                        isSpread ? QStringLiteral("spread") : QStringLiteral("single")));
        return std::nullopt;
    }
    // The digest is taken from the bytes of the version file, so two folders rendered to identical
    // pictures get the same name.
    const QString digest = Utilities::stringMD5HashWithData(version.readAll());
    const QString target = QDir(resources).filePath(digest);
    // A folder already standing under the digest holds the same picture, so it is used as it is
    // and the rename is skipped. A rename onto it would fail and lose the reference for the second
    // of two equal pictures.
    if (!QFileInfo::exists(target) && !QDir().rename(folder, target)) {
        FV_LOG(QStringLiteral("Album generating xml error: %1. Could not copy resources.").arg(folder));
        return std::nullopt;
    }
    return digest;
}

QString cloudFileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString(QLatin1String(""));
    return Utilities::stringMD5HashWithData(file.readAll());
}

} // namespace

// Expects `resourcesPath` to hold a folder for each element and each spread, named by its
// identifier. A folder that is missing does not stop the text: the reference then falls back to
// the image's or the spread's identifier. A second call would no longer find the folders the first
// one moved.
QString AlbumExporter::createAlbumXML(const QString &resourcesPath)
{
    // The three parts are gathered apart because one pass over the spreads yields all of them,
    // while the text lists both kinds of resources before the first spread.
    QString imageResources;
    QString spreadResources;
    QString spreads;
    QSet<QString> writtenResources;

    const QString name = QCoreApplication::applicationName().isEmpty()
                             ? QStringLiteral("Folvara")
                             : QCoreApplication::applicationName();
    // __TIME__ is the moment this source file was compiled, so it moves only when this file is
    // built again.
    const QString properties =
        QStringLiteral("<property name=\"name\" type=\"STRING\" value=\"%1\" />\n").arg(name)
        + QStringLiteral("<property name=\"platform\" type=\"STRING\" value=\"%1\" />\n")
              .arg(QStringLiteral("Mac OS X"))
        + QStringLiteral("<property name=\"version\" type=\"STRING\" value=\"%1\" />\n")
              .arg(ApplicationVersion::shortVersionString())
        + QStringLiteral("<property name=\"formatVersion\" type=\"STRING\" value=\"1.1\" />\n")
        + QStringLiteral("<property name=\"buildTime\" type=\"STRING\" value=\"%1 %2\" />\n")
              .arg(ApplicationVersion::buildDate(), QStringLiteral(__TIME__));
    const QString generator = QStringLiteral("<generator>%1</generator>").arg(properties);

    const QSizeF scaled = m_scaledSpreadSize;
    // The ratio is kept to three decimals: 20 x 15 gives 1333.33, rounded to 1333, so 1.333.
    // Without a height the spread counts as square.
    const double ratio = scaled.height() > 0.0
                             ? cloudRound(scaled.width() * 1000.0 / scaled.height()) / 1000.0
                             : 1.0;
    // The full width is tried first, then the full height if that is too tall. Ratio 2 gives 1024
    // x 512. Ratio 1.2 gives 1024 x 853, which is over 768, so it becomes 922 x 768. Ratio 0.5
    // becomes 384 x 768.
    QSizeF fitted(kCanvasWidth, ratio > 0.0 ? cloudRound(kCanvasWidth / ratio) : kCanvasHeight);
    if (ratio < 1.0 || fitted.height() > kCanvasHeight)
        fitted = QSizeF(cloudRound(ratio * kCanvasHeight), kCanvasHeight);

    for (qsizetype n = 0; n < m_proofingExportedSpread.size(); ++n) {
        const SpreadElementPtr &spread = m_proofingExportedSpread.at(n);
        if (!spread)
            continue;
        // The margins are worked into the frames in place, so this has to come before any frame is
        // read for a box.
        TemplateLayoutPtr layout = renderedLayout(*spread, fitted);
        const QSizeF margins = layout ? setMarginsToTemplate(*layout, fitted) : QSizeF();

        QString boxes;
        QString boxDigests;
        const QList<TimelineElementPtr> &elements = spread->timelineElements();
        // Without a layout there are no frames: the spread's elements are then logged as not
        // matching and get no boxes, but the spread itself is still written.
        const qsizetype frames = layout ? layout->arrayFrames().size() : 0;
        for (qsizetype i = 0; i < elements.size(); ++i) {
            // Elements and frames belong together by position alone. The first element without a
            // frame ends the loop, as those after it have none either.
            if (i >= frames) {
                FV_LOG(QStringLiteral("Number of timeline elements doesn't match with number of "
                                      "frames on SV. TL : %1, SV : %2")
                           .arg(elements.size())
                           .arg(frames));
                break;
            }
            const TimelineElementPtr &element = elements.at(i);
            if (!element)
                continue;
            const LayoutFrame &frame = *layout->arrayFrames().at(i);
            const RenderImageEntry *image =
                m_images ? m_images->imageResourceWithUUID(element->imageUUID()) : nullptr;
            // This moves the element's folder, so the digest is kept in a variable and used for
            // both the reference and the content digest.
            const std::optional<QString> digest =
                digestAndMoveRenderedFolder(resourcesPath, element->uuid(), false);
            const QString reference = digest ? *digest : element->imageUUID();
            // With a rendered folder, the content digest is the MD5 of the folder's digest text,
            // not of the picture again. Otherwise the original file is read and digested.
            const QString contentDigest =
                digest ? Utilities::stringMD5HashWithString(*digest)
                       : cloudFileDigest(image ? image->pathToOriginalFile : QString());
            // The digest takes the frame of the spread's own layout where there is one, not the
            // frame fitted to the canvas. The fitted frame serves only when that layout is missing
            // or has fewer frames.
            const LayoutFrame *sourceFrame =
                spread->layout() && i < spread->layout()->arrayFrames().size()
                    ? spread->layout()->arrayFrames().at(i).get()
                    : &frame;
            // The content digest goes into the frame's hash and that into the element's, so one
            // value covers picture, frame and element. The values are joined in element order for
            // the spread's digest below, so that order counts.
            const QString boxDigest = element->objectHashWithString(
                sourceFrame->objectHashWithString(contentDigest));
            boxDigests += boxDigest;
            const QString originalName =
                xmlEscape(image ? QFileInfo(image->pathToOriginalFile).fileName() : QString())
                    .value_or(QString());
            const QRectF r = frame.frame();
            // QString::arg fills the lowest numbers still open, so the calls have to follow the
            // numbering: %1 to %4, then the order as %5, then %6 to %10, and the layout order as
            // %11.
            boxes += QStringLiteral("<box x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" order=\"%5\" "
                                    "ID=\"%6\" hash=\"%7\" stroke=\"%8\" isSpreadBackground=\"%9\" "
                                    "original_name=\"%10\"  zIndex=\"%11\"> \n")
                         .arg(cloudNumber(r.x()), cloudNumber(r.y()), cloudNumber(r.width()),
                              cloudNumber(r.height()))
                         .arg(i)
                         .arg(*xmlEscape(element->uuid()), *xmlEscape(boxDigest),
                              cloudNumber(element->strokeWidth()),
                              i == 0 && spread->backgroundFrameAlignment() != 0
                                  ? QStringLiteral("true")
                                  : QStringLiteral("false"),
                              originalName)
                         .arg(frame.layoutOrder());
            boxes += QStringLiteral("<content type=\"image\" resourceID=\"%1\" hash=\"%2\"> \n")
                         .arg(*xmlEscape(reference), *xmlEscape(contentDigest));
            boxes += QStringLiteral("<property name=\"expressionsEnabled\" type=\"BOOL\" value=\"YES\" /> \n"
                                    "</content> \n</box> \n");
            // Several boxes may show the same picture. The first one writes the resource entry,
            // and the others only refer to it.
            if (!reference.isEmpty() && !writtenResources.contains(reference)) {
                writtenResources.insert(reference);
                // The size is asked of the reader without decoding the picture. For an unreadable
                // file it is invalid, with a height of -1, and the ratio becomes 0; 3000 x 2000
                // gives 1.50.
                QImageReader reader(image ? image->pathToOriginalFile : QString());
                const QSize size = reader.size();
                const double sizeRatio =
                    size.height() > 0 ? double(float(size.width()) / float(size.height())) : 0.0;
                imageResources +=
                    QStringLiteral("<resource ID=\"%1\" type=\"image\" category=\"imported\" "
                                   "sizeRatio=\"%2\" hash=\"%3\" original_name=\"%4\"> \n%5 \n"
                                   "</resource> \n")
                        .arg(*xmlEscape(reference), cloudNumber(sizeRatio),
                             *xmlEscape(contentDigest), originalName,
                             QStringLiteral("<version name=\"original_2048x2048\" format=\"JPG\" /> \n"
                                            "<version name=\"original_1024x1024\" format=\"JPG\" />"));
            }
        }
        const QString spreadDigest = spread->objectHashWithString(boxDigests);
        // The spread's own folder is renamed in the same way as those of its elements; the flag
        // only chooses the word in the log.
        const std::optional<QString> folderDigest =
            digestAndMoveRenderedFolder(resourcesPath, spread->uuid(), true);
        const QString spreadReference = folderDigest ? *folderDigest : spread->uuid();
        // Without a rendered spread picture, the digest of the spread's description stands in for
        // that of the picture.
        const QString spreadResourceDigest =
            folderDigest ? Utilities::stringMD5HashWithString(*folderDigest) : spreadDigest;
        // Width and height are those of the canvas, the original sizes what the margins leave. At
        // ratio 2 the margins are 0 and 256, so the original size is 1024.00 by 512.00. The tag
        // carries the digest of all its boxes, which is why these were gathered first.
        spreads += QStringLiteral("<spread type=\"layout\" width=\"%1\" height=\"%2\" order=\"%3\" "
                                  "ID=\"%4\" resourceID=\"%5\" originalWidth=\"%6\" "
                                  "originalHeight=\"%7\" hash=\"%8\" leftPageColor=\"%9\" "
                                  "rightPageColor=\"%10\"> \n")
                       .arg(cloudNumber(kCanvasWidth), cloudNumber(kCanvasHeight))
                       .arg(n)
                       .arg(*xmlEscape(spread->uuid()), *xmlEscape(spreadReference),
                            cloudNumber(kCanvasWidth - margins.width()),
                            cloudNumber(kCanvasHeight - margins.height()),
                            *xmlEscape(spreadDigest), cloudHex(spread->leftPageColor()),
                            cloudHex(spread->rightPageColor()));
        spreads += boxes;
        spreads += QStringLiteral("</spread> \n\n");
        // The ratio is that of the canvas, 1.33, not of the spread.
        spreadResources +=
            QStringLiteral("<resource ID=\"%1\" type=\"image\" category=\"spread\" sizeRatio=\"%2\" "
                           "hash=\"%3\"> \n%4 \n</resource> \n\n")
                .arg(*xmlEscape(spreadReference), cloudNumber(4.0 / 3.0),
                     *xmlEscape(spreadResourceDigest),
                     QStringLiteral("<version name=\"original_1024x1024\" format=\"JPG\" /> \n"
                                    "<version name=\"original_120x120\" format=\"JPG\" /> \n"
                                    "<version name=\"original_2048x2048\" format=\"JPG\" />"));
    }
    // One call of arg fills all four places in a single pass, so a percent sign and digits inside
    // the gathered text are not taken for a place to fill.
    return QStringLiteral("<?xml version=\"1.0\"?>\n<album>\n\n")
           + QStringLiteral("%1\n%2\n%3\n%4 \n</album>")
                 .arg(generator, imageResources, spreadResources, spreads);
}

// Gives the spread's layout scaled to `size`, or null when a layout is missing or a width it
// divides by is not positive. The tests are written as "not greater than zero", which also catches
// a width that is not a number.
TemplateLayoutPtr AlbumExporter::renderedLayout(const SpreadElement &spread, const QSizeF &size) const
{
    const TemplateLayoutPtr layout = spread.layout();
    const TemplateLayoutPtr original = spread.originalLayout();
    if (!layout || !original || !(layout->spreadSize().width() > 0.0)
        || !(original->physicalSpreadSize().width() > 0.0))
        return nullptr;
    const double scale = size.width() / layout->spreadSize().width();
    const double physical = original->spreadSize().width() / original->physicalSpreadSize().width();
    const double largestGap =
        Utilities::truncateValue(m_options.libraryGapWidth * 300.0 * physical + 0.5, 1);
    const double printWidth = m_options.printSize.width() * double(m_options.printDpi);
    // The gap is turned into canvas pixels through its share of the print width. At 300 dpi, a gap
    // of 0.1 on a print 20 wide is 30 of 6000 pixels, so 5.12 on 1024, with a rescale of 1.
    double gap = printWidth > 0.0 ? spread.templateLayoutGapDistance() * double(m_options.printDpi)
                                        * m_gapRescale * size.width() / printWidth
                                  : 0.0;
    // A thin gap must not vanish: 0.256 would round to 0, so half a pixel is added first and it
    // becomes 1. A gap of 5.12 simply becomes 5.
    gap = gap > 0.0 && cloudRound(gap) == 0.0 ? cloudRound(gap + 0.5) : cloudRound(gap);
    return TemplateTranslationUtilities::translateAndAlignTemplateLayout(*layout, *original, scale,
                                                                         gap, largestGap);
}

// Cuts the frames to the spread's area, moves them to the middle of the canvas and returns the
// whole margins, both sides together. For 1024 x 512 the scale is 1 and the margins are 0 and 256,
// so a frame at y 20 goes to 148. The layout passed in is changed.
QSizeF AlbumExporter::setMarginsToTemplate(TemplateLayout &layout, const QSizeF &size) const
{
    const double w = size.width();
    const double h = size.height();
    const double s = std::min(kCanvasWidth / w, kCanvasHeight / h);
    const QSizeF margins(kCanvasWidth - s * w, kCanvasHeight - s * h);
    const double fold = cloudRound(kCanvasWidth / 2.0);
    const bool trimming = m_singleInnerBleed > 0.0;
    for (const LayoutFramePtr &frame : layout.arrayFrames()) {
        if (!frame)
            continue;
        const QRectF r = frame->frame();
        // What sticks out on either side is added up and taken off the size. On a width of 1024, a
        // frame from -10 with width 300 becomes 0 with width 290, and one from 900 with width 200
        // keeps 124.
        double overX = 0.0, overY = 0.0;
        if (r.x() + r.width() - w > 0.0)
            overX += r.x() + r.width() - w;
        if (r.x() < 0.0)
            overX += std::abs(r.x());
        if (r.y() + r.height() - h > 0.0)
            overY += r.y() + r.height() - h;
        if (r.y() < 0.0)
            overY += std::abs(r.y());
        double nx = std::max(r.x(), 0.0);
        const double ny = std::max(r.y(), 0.0);
        double nw = r.width() - overX;
        const double nh = r.height() - overY;
        if (trimming) {
            if (frame->hasInnerBleedOnRight())
                nw -= std::abs(nx + nw - fold);
            if (frame->hasInnerBleedOnLeft()) {
                // The left edge moves by as much as the width shrinks, so the right edge stays
                // where it was.
                const double d = std::abs(fold - nx);
                nw -= d;
                nx += d;
            }
        }
        frame->setFrame(QRectF(cloudRound(nx + margins.width() / 2.0),
                               cloudRound(ny + margins.height() / 2.0), cloudRound(nw),
                               cloudRound(nh)));
    }
    return margins;
}

// Both ways out return a value, which is why the callers above dereference the result without a
// test.
std::optional<QString> AlbumExporter::xmlEscape(const QString &text)
{
    if (text.isNull())
        return QString(QLatin1String(""));
    QString escaped = text;
    // The ampersand has to go first. Replaced later, it would also hit the entities just inserted,
    // and "<" would end as "&amp;lt;".
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    escaped.replace(QLatin1Char('\''), QLatin1String("&#x27;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return escaped;
}
