/*
 * Draws album spreads as IDML elements instead of pixels. renderSpreadElement prepares a spread
 * and calls drawSpread, which turns pages, backgrounds, photos, texts and labels into libxml2
 * nodes, each made from a property list template with its values filled in. Finished spreads wait
 * in m_generatedSpreadElements, while stories go straight under m_root and colours into
 * m_colorSwatches, until verifyRendering assembles the package. Frames arrive in pixels at the
 * export resolution and leave in points. Items are placed relative to the whole two-page spread,
 * also when a single page is exported.
 */
#include "IDMLSpreadRenderer.h"

#include "IDMLTransformUtilities.h"

#include <designer/objects/DVTextFrame.h>
#include <foundation/FontCatalogue.h>
#include <foundation/Utilities.h>
#include <platform/Log.h>
#include <platform/PlistSupport.h>
#include <platform/ResourceLocator.h>
#include <render/FVLayoutFrameRenderObject.h>
#include <render/FVSpreadRendererDelegate.h>
#include <render/FVTextFrameRenderObject.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <libxml/tree.h>

#include <mutex>

#include <algorithm>
#include <cmath>

namespace {

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The value is narrowed to float
// first, which holds whole numbers exactly up to 16,777,216.
double idmlRound(double value)
{
    return double(std::round(float(value)));
}

/// Points rounded to 0.001.
double idmlPoints(double value)
{
    // For example 12.34567 becomes 12345.67, then 12346, then 12.346.
    return idmlRound(value * 1000.0) / 1000.0;
}

QString idmlLength(double value)
{
    return QString::asprintf("%.3f", value);
}

// Returns a pointer into the byte array without copying, so the array has to outlive the call that
// uses it. That is why callers keep the UTF-8 text in a local variable.
const xmlChar *idmlName(const QByteArray &utf8)
{
    return reinterpret_cast<const xmlChar *>(utf8.constData());
}

// The text is taken as raw characters and escaped on output, so photo names and captions may
// contain & or <. The node has no parent yet and belongs to the caller.
xmlNodePtr idmlTextNode(const QString &name, const QString &text)
{
    const QByteArray n = name.toUtf8();
    xmlNodePtr node = xmlNewNode(nullptr, idmlName(n));
    const QByteArray t = text.toUtf8();
    xmlNodeAddContent(node, idmlName(t));
    return node;
}

QString idmlTransformText(const IDMLTransformUtilities::ItemTransform &t)
{
    // All six strings are filled in by one arg call. Entries 4 and 5 are the shift, the first four
    // the scale and turn. Three decimals do for frames; the image inside a frame needs finer
    // scales and is formatted separately.
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(idmlLength(t[0]), idmlLength(t[1]), idmlLength(t[2]), idmlLength(t[3]),
             idmlLength(t[4]), idmlLength(t[5]));
}

/// The frame's face as a layout program names it: the installed member of the family with
/// the frame's weight and slant ("Bold", "Italic", "Bold Oblique"), or the plain name of those
/// traits when the family lacks it.
QString idmlFontStyle(const DVTextFrame &textFrame)
{
    const QString family = FontCatalogue::familyName(
        textFrame.hasTextFont() ? textFrame.textFont().family() : textFrame.fontName());
    // QFontInfo reports the face Qt really found, which can differ from the one asked for. The
    // tests below accept its style name only if family, weight and slant all match; otherwise the
    // style of a substitute font would be written beside the wanted family.
    const QFont drawn = textFrame.drawnFontWithScaleValue(1.0);
    const QFontInfo face(drawn);
    if (!family.isEmpty() && textFrame.isFontFamilyInstalled()
        && FontCatalogue::familyName(face.family()).compare(family, Qt::CaseInsensitive) == 0
        && face.bold() == textFrame.isBold() && face.italic() == textFrame.isItalic()
        && !face.styleName().isEmpty())
        return face.styleName();
    // Both traits are tested together first, or a bold italic frame would come out as plain Bold.
    if (textFrame.isBold() && textFrame.isItalic())
        return QStringLiteral("Bold Italic");
    if (textFrame.isBold())
        return QStringLiteral("Bold");
    if (textFrame.isItalic())
        return QStringLiteral("Italic");
    return QStringLiteral("Regular");
}

} // namespace

// Sets up what lasts longer than one spread: the ids shared by all spreads, the element templates
// and the XML document with its root.
IDMLSpreadRenderer::IDMLSpreadRenderer(double dpi, bool isCloudProofingVersion)
    : FVSpreadRenderer(dpi, isCloudProofingVersion)
{
    // These three ids are made once and then referred to by pages, items and the design map, so
    // all of them must see the same values.
    m_baseAlternateLayoutUUID = generateUniqueUUID();
    m_baseItemLayerUUID = generateUniqueUUID();
    m_baseMasterSpreadUUID = generateUniqueUUID();
    m_masterSpreadUUIDs.insert(QStringLiteral("Pages"), {});
    for (const char *kind : {"Spreads", "Pages", "Guides", "Rectangles", "Images", "Links"})
        m_spreadUUIDs.insert(QString::fromLatin1(kind), {});
    QFile file(ResourceLocator::pathForResource(QStringLiteral("IDMLPropertyList"),
                                                QStringLiteral("plist")));
    // If the templates cannot be opened or parsed, m_idmlScheme stays empty, scheme() returns
    // empty maps, and elements hold just the values set in code.
    if (file.open(QIODevice::ReadOnly)) {
        QString problem;
        if (const std::optional<QVariant> value = PlistSupport::variantFromData(file.readAll(), 16, &problem))
            m_idmlScheme = value->toMap();
        else
            FV_LOG(QStringLiteral("The IDML element templates do not read: ") + problem);
    }
    // The document owns the root and whatever is added beneath it, so one xmlFreeDoc releases the
    // tree.
    m_document = xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0"));
    m_root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar *>("Album"));
    xmlDocSetRootElement(m_document, m_root);
}

IDMLSpreadRenderer::~IDMLSpreadRenderer()
{
    // Frees the spreads that generateSpreadsInformation has not attached. Attached ones have a
    // parent and go with the document. This has to come before xmlFreeDoc, since the test reads
    // node->parent, which would be freed memory afterwards.
    for (Node node : std::as_const(m_generatedSpreadElements)) {
        if (node && !node->parent)
            xmlFreeNode(node);
    }
    if (m_document)
        xmlFreeDoc(m_document);
}

// Three random characters are followed by a running number, for example k7q12. The prefix has a
// fixed length and the number grows with each id, so two ids cannot be equal as long as the list
// is not cleared between them.
QString IDMLSpreadRenderer::generateUniqueUUID()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString prefix;
    // bounded(62) yields 0 to 61, which matches the 62 characters and leaves out the closing zero
    // of the array.
    for (int i = 0; i < 3; ++i)
        prefix.append(QLatin1Char(alphabet[QRandomGenerator::global()->bounded(62)]));
    const QString identifier = prefix.toLower() + QString::number(m_uniqueIDMLElementsUUIDs.size());
    m_uniqueIDMLElementsUUIDs.append(identifier);
    return identifier;
}

// Makes an id and also files it under its kind, in drawing order. The design map and
// saveGeneratedXml later read the Spreads list filled here.
QString IDMLSpreadRenderer::generateUUIDForSpreadElementWithName(const QString &kind)
{
    const QString identifier = generateUniqueUUID();
    m_spreadUUIDs[kind].append(identifier);
    return identifier;
}

// Returns a copy, so callers can fill in values without changing the template for the next
// element. An unknown name gives an empty map.
QVariantMap IDMLSpreadRenderer::scheme(const QString &name) const
{
    return m_idmlScheme.value(name).toMap();
}

// Turns each key into a child element, recursing for nested maps and writing other values as text.
// QVariantMap iterates in key order, so children come out sorted by name, not in the order they
// were inserted. The returned node has no parent and belongs to the caller.
IDMLSpreadRenderer::Node IDMLSpreadRenderer::elementFromDictionary(const QVariantMap &dictionary,
                                                                   const QString &name) const
{
    const QByteArray n = name.toUtf8();
    xmlNodePtr node = xmlNewNode(nullptr, idmlName(n));
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QVariantMap)
            xmlAddChild(node, elementFromDictionary(it.value().toMap(), it.key()));
        else
            xmlAddChild(node, idmlTextNode(it.key(), it.value().toString()));
    }
    return node;
}

bool IDMLSpreadRenderer::initializeTemplateInfoWithSpreadElement(const SpreadElementPtr &spreadElement,
                                                                 const QSizeF &exportSize,
                                                                 const QString &exportPath)
{
    if (!FVSpreadRenderer::initializeTemplateInfoWithSpreadElement(spreadElement, exportSize,
                                                                   exportPath))
        return false;
    const double d = double(dpi());
    // exportedSize() covers two pages in pixels, so the width is halved. With 6000 x 3000 pixels
    // at 300 dpi a page is 72 * 6000 / 600 = 720 points wide and 72 * 3000 / 300 = 720 high, bleed
    // included. Without a resolution the size is empty.
    m_pageSize = d > 0.0 ? QSizeF(72.0 * exportedSize().width() / (2.0 * d),
                                  72.0 * exportedSize().height() / d)
                         : QSizeF();
    return true;
}

void IDMLSpreadRenderer::renderSpreadElement(const SpreadElementPtr &spreadElement,
                                             const QSizeF &exportSize, const QString &path)
{
    // If the preparation fails nothing is drawn, but the delegate below is still told that this
    // spread is finished.
    if (initializeTemplateInfoWithSpreadElement(spreadElement, exportSize, path))
        drawSpread();
    // A link to a photo that is not there: the spread fails, and the document is not kept.
    reportUnreadablePictures();
    if (delegate())
        delegate()->imageRenderingFinished(this);
}

// True for a first or last single page, unless the settings ask for such pages to be treated as
// full spreads. Without a spread it is false.
bool IDMLSpreadRenderer::currentSpreadIsPage() const
{
    return !settings().ignoreFirstLastPageType && spreadElement()
           && spreadElement()->pageSide() != PageSide::Both;
}

QRectF IDMLSpreadRenderer::convertFrameToIDMLUnits(const QRectF &rect) const
{
    const double d = double(dpi());
    // A resolution of zero would divide by zero; the result is then an empty rectangle.
    if (!(d > 0.0))
        return {};
    // Pixels to points: x = 1500 at 300 dpi becomes 72 * 1500 / 300 = 360.
    return QRectF(idmlPoints(72.0 * rect.x() / d), idmlPoints(72.0 * rect.y() / d),
                  idmlPoints(72.0 * rect.width() / d), idmlPoints(72.0 * rect.height() / d));
}

double IDMLSpreadRenderer::insideBleedPoints() const
{
    // The export size holds a two-page spread's inside bleed on either side of the spine.
    return std::max(0.0, 72.0 * settings().doublePageInnerBleedZone);
}

QSizeF IDMLSpreadRenderer::trimPageSize() const
{
    const QSizeF bleed = settings().bleedZone * 72.0;
    // A page has one outer edge and one edge at the spine, but bleed both above and below. A page
    // of 738 x 738 points with 9 points of bleed on each edge, the spine included, trims to 738 -
    // 9 - 9 = 720 by 738 - 18 = 720. Zones larger than the page give 0 instead of a negative size.
    return QSizeF(std::max(0.0, m_pageSize.width() - bleed.width() - insideBleedPoints()),
                  std::max(0.0, m_pageSize.height() - 2.0 * bleed.height()));
}

// Not the same as insideBleedPoints(): this one converts the scaled inner bleed width from pixels
// and is used to move and cut items at the spine, while the other reads a setting in inches and
// serves the page geometry.
double IDMLSpreadRenderer::innerBleedPoints() const
{
    return dpi() > 0 ? 72.0 * scaledInnerBleedWidth() / double(dpi()) : 0.0;
}

QString IDMLSpreadRenderer::longUnitsNameFromUnitType(qint32 unitType)
{
    // -1 is accepted as a unit type and gives points, the same as 2.
    switch (unitType) {
    case 0: return QStringLiteral("Inches");
    case 1: return QStringLiteral("Centimeters");
    case 2: return QStringLiteral("Points");
    case 3: return QStringLiteral("Pixels");
    case -1: return QStringLiteral("Points");
    default: return QString(QLatin1String(""));
    }
}

// Only hyphens are touched, each becoming a space: Sans-Bold turns into Sans Bold.
QString IDMLSpreadRenderer::removeInvalidCharactersFromFontName(const QString &name)
{
    QString result = name;
    result.replace(QLatin1Char('-'), QLatin1Char(' '));
    return result;
}

// Builds the element of one spread: its pages first, then backgrounds, photos and texts in render
// order, and labels at the end. A spread without a template returns early and leaves no id and no
// element behind.
void IDMLSpreadRenderer::drawSpread()
{
    const SpreadElementPtr &spread = spreadElement();
    if (!spread || !spreadTemplate())
        return;
    const bool isPage = currentSpreadIsPage();
    QVariantMap dictionary = scheme(QStringLiteral("Spread"));
    dictionary.insert(QStringLiteral("Self"), generateUUIDForSpreadElementWithName(QStringLiteral("Spreads")));
    dictionary.insert(QStringLiteral("AllowPageShuffle"), isPage ? QStringLiteral("true") : QStringLiteral("false"));
    dictionary.insert(QStringLiteral("PageCount"), isPage ? QStringLiteral("1") : QStringLiteral("2"));
    // Tells a reader how many pages lie before the spine: none for a first single page, otherwise
    // one.
    dictionary.insert(QStringLiteral("BindingLocation"),
                      spread->pageSide() == PageSide::FirstSinglePage && !settings().ignoreFirstLastPageType
                          ? QStringLiteral("0")
                          : QStringLiteral("1"));
    Node element = elementFromDictionary(dictionary, QStringLiteral("Spread"));
    // Background frames can be null, for a white page, and must then be left out.
    const auto append = [element](Node child) {
        if (child)
            xmlAddChild(element, child);
    };
    // A proofing export draws both halves even for a single page, so the one-page path is taken
    // only outside proofing.
    const bool alone = !settings().shouldExportProofingVersion && isPage;
    const qint32 firstSide = alone ? pageSideValue(spread->pageSide()) : qint32(PageSideLeft);
    // Facing pages bound on the left: odd numbers are right pages. The document's first page
    // is numbered for its side, so that a reader lays it where it lies in the album and adds
    // no blank page before it.
    if (m_firstPageNumber == 0) {
        // Worked through: a document that opens on a left page, or on a full spread, sets the
        // count to 1, and the increment below numbers that page 2. One that opens on a right page
        // starts from 0 and gets page 1. The zero test lets this happen once per document, until
        // verifyRendering resets the number.
        m_spreadsPageCount = firstSide == PageSideLeft ? 1 : 0;
        m_firstPageNumber = m_spreadsPageCount + 1;
    }
    // Must be set before the pages are made, because fillGuideParametersDictionary uses it to
    // choose where the ruler starts.
    m_spreadStartsWithLeftPage = firstSide != PageSideRight;
    if (alone) {
        const qint32 side = firstSide;
        append(generateParametersForPage(side, ++m_spreadsPageCount, false));
        append(generateBackgroundFrameForPage(side));
    } else {
        // Separate statements, so the left page surely takes the lower number.
        append(generateParametersForPage(PageSideLeft, ++m_spreadsPageCount, false));
        append(generateParametersForPage(PageSideRight, ++m_spreadsPageCount, false));
        append(generateBackgroundFrameForPage(PageSideRight));
        append(generateBackgroundFrameForPage(PageSideLeft));
    }
    // These frames serve the number labels further down; photos and texts take their frames from
    // the render objects.
    const QList<LayoutFramePtr> translated = translateLayoutFramesForPageSide(
        PageSideSpread, spreadTemplate()->arrayFrames(), exportedSize(), false);
    const TemplateLayoutPtr original = spread->originalLayout();
    for (const std::unique_ptr<FVRenderObject> &object :
         renderObjectsForPageWithSide(PageSideSpread, kAllFrames)) {
        if (const auto *frame = dynamic_cast<const FVLayoutFrameRenderObject *>(object.get())) {
            // The index ties the render object to its photo and to its frame in the original
            // layout. Both lookups tolerate an index past the end: the photo is then null and
            // skipped, the original frame null and replaced by the drawn one.
            const qint64 i = frame->index();
            const TimelineElementPtr timeline = spread->timelineElements().value(i);
            const LayoutFrame *originalFrame =
                original && i < original->arrayFrames().size() ? original->arrayFrames().at(i).get()
                                                               : nullptr;
            if (timeline && frame->layoutFrame())
                for (Node node : drawTimelineElementNodes(*timeline, *frame->layoutFrame(), originalFrame))
                    append(node);
        } else if (const auto *text = dynamic_cast<const FVTextFrameRenderObject *>(object.get())) {
            // An empty text frame gets neither a story nor a frame. Otherwise the story comes
            // first, because the frame refers to it by the index returned here.
            if (text->textFrame() && !text->textFrame()->text().isEmpty()) {
                const qsizetype story = generateStoryForTextFrame(*text->textFrame());
                append(generateTextElementForTextFrame(story, *text->textFrame()));
            }
        }
    }
    const std::optional<QString> &mode = settings().renderedSpreadLabelMode;
    // Drawn before the mat ids, since the spread label stores its rectangle in m_spreadLabelRect
    // and the mat ids are placed to the left of it.
    if (mode && *mode != QLatin1String("none")) {
        for (Node node : drawMattedLabels(translated))
            append(node);
    }
    const std::optional<QStringList> matIds = spreadTemplate()->matIds();
    if (matIds && !matIds->isEmpty() && !settings().shouldPrintIndividualImages && mode) {
        // Starts again for each spread, because the count decides the horizontal place of a mat
        // id. Entries reading NULL, in any case, are skipped and do not advance it.
        m_matIDsCount = 0;
        const bool pageBased = isPage;
        const QRectF parent(0, 0, pageBased ? m_pageSize.width() : 2.0 * m_pageSize.width(),
                            m_pageSize.height());
        for (const QString &matId : *matIds) {
            if (matId.toUpper() == QLatin1String("NULL"))
                continue;
            const qsizetype story = generateStoryInformationWithText(matId);
            // The positive margin of 36 points is what selects the mat id placement in
            // generateLabelTextFrame.
            append(generateLabelTextFrame(story, 36.0, parent, true));
        }
    }
    // From here the list holds the spread until generateSpreadsInformation attaches it to the
    // document; the destructor frees it if that does not happen.
    m_generatedSpreadElements.append(element);
}

IDMLSpreadRenderer::Node IDMLSpreadRenderer::generateParametersForPage(qint32 pageSide,
                                                                       qint64 pageNumber,
                                                                       bool isMasterSpread)
{
    // Pages are trimmed; the items keep their places in the spread, whose origin (the spine,
    // the middle of the height) the bleed does not move. An inside bleed lies between a page
    // and the spine.
    const double pw = trimPageSize().width();
    // Both page sizes are the trimmed ones, unlike the guides, which start from m_pageSize with
    // its bleed.
    const double ph = trimPageSize().height();
    const double inside = insideBleedPoints();
    QVariantMap page = scheme(QStringLiteral("Page"));
    QVariantMap margin = scheme(QStringLiteral("MarginPreference"));
    const QString self = generateUniqueUUID();
    // Master pages are filed apart, so that they do not count in the section length of the design
    // map.
    if (isMasterSpread)
        m_masterSpreadUUIDs[QStringLiteral("Pages")].append(self);
    else
        m_spreadUUIDs[QStringLiteral("Pages")].append(self);
    page.insert(QStringLiteral("Self"), self);
    // The order is top, left, bottom, right, so the height comes before the width.
    page.insert(QStringLiteral("GeometricBounds"),
                QStringLiteral("0 0 %1 %2").arg(idmlLength(ph), idmlLength(pw)));
    // Moves the page from its own corner to spread coordinates. With a 720 x 720 page and 9 points
    // of inside bleed, a left page shifts by -720 - 9 = -729, a right page by 9, and both by -360
    // so that the origin lies at half height.
    page.insert(QStringLiteral("ItemTransform"),
                QStringLiteral("1 0 0 1 %1 %2")
                    .arg(idmlLength(pageSide == PageSideRight ? inside : -pw - inside),
                         idmlLength(-ph / 2.0)));
    // One slot for each guide location, 0 to 5; which of them are written is decided near the end
    // of the method.
    QList<QVariantMap> guides(6, scheme(QStringLiteral("Guide")));
    const bool gutter = settings().safeZoneGutter > 0.0;
    if (isMasterSpread) {
        page.insert(QStringLiteral("Name"), QStringLiteral("A"));
        page.insert(QStringLiteral("AppliedAlternateLayout"), QStringLiteral("n"));
        page.insert(QStringLiteral("LayoutRule"), QStringLiteral("Off"));
        page.insert(QStringLiteral("AppliedMaster"), QStringLiteral("n"));
    } else {
        page.insert(QStringLiteral("Name"), QString::number(pageNumber));
        page.insert(QStringLiteral("AppliedAlternateLayout"), m_baseAlternateLayoutUUID);
        page.insert(QStringLiteral("LayoutRule"), QStringLiteral("UseMaster"));
        page.insert(QStringLiteral("AppliedMaster"), m_baseMasterSpreadUUID);
        for (int location : {2, 0, 1, 3})
            fillGuideParametersDictionary(guides[location], pageNumber, pageSide, location);
        if (gutter) {
            fillGuideParametersDictionary(guides[5], pageNumber, pageSide, 5);
            fillGuideParametersDictionary(guides[4], pageNumber, pageSide, 4);
        }
    }
    fillMarginPreferencesDictionary(margin);
    Node element = elementFromDictionary(page, QStringLiteral("Page"));
    xmlAddChild(element, elementFromDictionary(margin, QStringLiteral("MarginPreference")));
    if (!isMasterSpread) {
        // Top, bottom and outer guides go on each page. The spine side varies: a single page gets
        // its gutter guide, or guide 0 when no gutter is set, while a page of a full spread gets a
        // gutter guide or none.
        QList<int> order = {1, 2, 3};
        if (currentSpreadIsPage()) {
            if (gutter)
                order.append(pageSide == PageSideLeft ? 4 : 5);
            else
                order.append(0);
        } else if (gutter) {
            // Location 4 on a right page is pw + g, measured across the full spread; location 5 on
            // a left page is pw - g. For a single page the pairing above is swapped, so that a
            // right page is measured from its own left edge.
            order.append(pageSide == PageSideLeft ? 5 : 4);
        }
        for (int location : order)
            xmlAddChild(element, elementFromDictionary(guides[location], QStringLiteral("Guide")));
    }
    return element;
}

void IDMLSpreadRenderer::fillMarginPreferencesDictionary(QVariantMap &dictionary) const
{
    // On a trimmed page the margins mark the safe zone, as the guides do; the bleed belongs to
    // the document's bleed settings.
    const QSizeF bleed = settings().bleedZone * 72.0;
    const QSizeF safe = settings().safeZone * 72.0;
    // The safe zone is measured from the edge of the bleed, the margin from the trim. A safe zone
    // of 18 points with 9 points of bleed leaves a margin of 9; one narrower than the bleed gives
    // 0.
    const double outside = std::max(0.0, safe.width() - bleed.width());
    const double gutter = 72.0 * settings().safeZoneGutter;
    // The gutter is measured from the spine, past the inside bleed.
    const double inside =
        gutter > 0.0 ? std::max(0.0, gutter - insideBleedPoints()) : outside;
    const double topAndBottom = std::max(0.0, safe.height() - bleed.height());
    // The method does not know the page side: Left holds the spine margin and Right the outer one
    // for either page.
    dictionary.insert(QStringLiteral("Left"), idmlLength(inside));
    dictionary.insert(QStringLiteral("Right"), idmlLength(outside));
    dictionary.insert(QStringLiteral("Top"), idmlLength(topAndBottom));
    dictionary.insert(QStringLiteral("Bottom"), idmlLength(topAndBottom));
    // Set only if the template has this key. With a trim width of 720 and margins of 27 and 9 the
    // value is 0 684.000.
    if (dictionary.contains(QStringLiteral("ColumnsPositions")))
        dictionary.insert(QStringLiteral("ColumnsPositions"),
                          QStringLiteral("0 %1").arg(idmlLength(
                              std::max(0.0, trimPageSize().width() - inside - outside))));
}

void IDMLSpreadRenderer::fillGuideParametersDictionary(QVariantMap &dictionary, qint64 pageNumber,
                                                       qint32 pageSide, int location) const
{
    const double sw = 72.0 * settings().safeZone.width();
    const double sh = 72.0 * settings().safeZone.height();
    const double g = 72.0 * settings().safeZoneGutter;
    const double pw = m_pageSize.width();
    const double ph = m_pageSize.height();
    // On a full spread the right page's outer guide is measured from the left edge of the spread,
    // so two page widths count; on a single page just one.
    const double k = currentSpreadIsPage() ? 1.0 : 2.0;
    QString orientation = QStringLiteral("Vertical");
    double position = 0.0;
    switch (location) {
    // Guides 0 and 2 mark the safe zone at the spine side and the outer side, 1 and 3 at the
    // bottom and top, 4 and 5 the gutter.
    case 0: position = pageSide == PageSideLeft ? pw - sw : sw; break;
    case 1: orientation = QStringLiteral("Horizontal"); position = ph - sh; break;
    case 2: position = pageSide == PageSideLeft ? sw : k * pw - sw; break;
    case 3: orientation = QStringLiteral("Horizontal"); position = sh; break;
    case 4: position = pageSide == PageSideLeft ? pw - g : pw + g; break;
    default: position = pageSide == PageSideRight ? g : pw - g; break;
    }
    // Measured on the page with its bleed; the ruler starts at the trimmed spread's corner.
    const QSizeF bleed = settings().bleedZone * 72.0;
    // For example, with 738-point pages, a safe zone of 18 and a bleed of 9, the right page's
    // outer guide on a full spread is 2 * 738 - 18 = 1458, then 1449 on the ruler. A spread that
    // starts with a right page has the spine at its left edge, so the inside bleed is taken off
    // instead.
    if (orientation == QLatin1String("Horizontal"))
        position -= bleed.height();
    else
        position -= m_spreadStartsWithLeftPage ? bleed.width() : insideBleedPoints();
    dictionary.insert(QStringLiteral("Orientation"), orientation);
    dictionary.insert(QStringLiteral("Location"), idmlLength(position));
    dictionary.insert(QStringLiteral("PageIndex"), QString::number(pageNumber));
    dictionary.insert(QStringLiteral("ItemLayer"), m_baseItemLayerUUID);
}

// Returns the id that an item writes as its colour and makes sure a swatch with that id is in the
// list generateGraphicParameters writes. An invalid colour becomes black.
QString IDMLSpreadRenderer::swatchForColor(const QColor &color)
{
    QVariantMap swatch = scheme(QStringLiteral("Color"));
    const QColor converted = color.isValid() ? convertedColor(color) : QColor(Qt::black);
    // Fractions are cut off, not rounded: a component of 0.5 gives 127. The id is built from these
    // whole numbers, so colours that differ by less share one swatch.
    const qint64 r = qint64(converted.redF() * 255.0);
    const qint64 g = qint64(converted.greenF() * 255.0);
    const qint64 b = qint64(converted.blueF() * 255.0);
    const QString self = QStringLiteral("Color/R=%1 G=%2 B=%3").arg(r).arg(g).arg(b);
    swatch.insert(QStringLiteral("Self"), self);
    swatch.insert(QStringLiteral("ColorValue"), QStringLiteral("%1 %2 %3").arg(r).arg(g).arg(b));
    swatch.insert(QStringLiteral("Name"), QStringLiteral("R=%1 G=%2 B=%3").arg(r).arg(g).arg(b));
    // Without this check each use of a colour would add another swatch with the same Self.
    const bool known = std::any_of(m_colorSwatches.cbegin(), m_colorSwatches.cend(),
                                   [&self](const QVariantMap &existing) {
                                       return existing.value(QStringLiteral("Self")).toString() == self;
                                   });
    if (!known)
        m_colorSwatches.append(swatch);
    return self;
}

IDMLSpreadRenderer::Node IDMLSpreadRenderer::generateRectanglePropertiesWithFrame(const QRectF &rect) const
{
    xmlNodePtr properties = xmlNewNode(nullptr, idmlName("Properties"));
    xmlNodePtr geometry = xmlNewChild(properties, nullptr, idmlName("PathGeometry"), nullptr);
    xmlAddChild(geometry, idmlTextNode(QStringLiteral("PathOpen"), QStringLiteral("false")));
    xmlNodePtr array = xmlNewChild(geometry, nullptr, idmlName("PathPointArray"), nullptr);
    // Both direction handles sit on the anchor itself, which makes the corners sharp and the sides
    // straight.
    for (const QPointF &point : IDMLTransformUtilities::pathPointArrayForFrame(rect)) {
        QVariantMap type = scheme(QStringLiteral("PathPointType"));
        const QString text = QStringLiteral("%1 %2").arg(idmlLength(point.x()), idmlLength(point.y()));
        type.insert(QStringLiteral("Anchor"), text);
        type.insert(QStringLiteral("LeftDirection"), text);
        type.insert(QStringLiteral("RightDirection"), text);
        xmlAddChild(array, elementFromDictionary(type, QStringLiteral("PathPointType")));
    }
    return properties;
}

IDMLSpreadRenderer::Node IDMLSpreadRenderer::generateFrameFittingOption() const
{
    // The crops are zero because the position and scale of a photo are carried by its own
    // ItemTransform.
    QVariantMap fitting = scheme(QStringLiteral("FrameFittingOption"));
    for (const char *key : {"LeftCrop", "RightCrop", "TopCrop", "BottomCrop"})
        fitting.insert(QString::fromLatin1(key), QStringLiteral("0.000"));
    fitting.insert(QStringLiteral("FittingOnEmptyFrame"), QString(QLatin1String("")));
    return elementFromDictionary(fitting, QStringLiteral("FrameFittingOption"));
}

// Returns the coloured rectangle behind one page, or null if the page is white. Null is an
// ordinary result, which the append helper in drawSpread skips.
IDMLSpreadRenderer::Node IDMLSpreadRenderer::generateBackgroundFrameForPage(qint32 pageSide)
{
    const SpreadElementPtr &spread = spreadElement();
    if (!spread)
        return nullptr;
    QColor color;
    // A first single page lies on the right and a last one on the left; the half with no page
    // counts as white. In a proofing export both halves are asked for.
    if (spread->pageSide() == PageSide::FirstSinglePage)
        color = pageSide == PageSideRight ? spread->rightPageColor() : QColor(Qt::white);
    else if (spread->pageSide() == PageSide::LastSinglePage)
        color = pageSide == PageSideRight ? QColor(Qt::white) : spread->leftPageColor();
    else
        color = pageSide == PageSideRight ? spread->rightPageColor() : spread->leftPageColor();
    // Replaces the page colour on either side, the empty half of a single page included.
    if (settings().spreadBackgroundColorForMattedAlbum)
        color = *settings().spreadBackgroundColorForMattedAlbum;
    const auto white = [](double component) {
        // The tolerance absorbs small conversion errors: 0.9986 rounds to 0.999 and counts as
        // white, 0.9984 rounds to 0.998 and does not.
        const double rounded = idmlRound(component * 1000.0) / 1000.0;
        return rounded >= 0.999 && rounded <= 1.001;
    };
    if (white(color.redF()) && white(color.greenF()) && white(color.blueF()))
        return nullptr;
    const double pw = m_pageSize.width();
    const double ph = m_pageSize.height();
    // Covers the page with its bleed, in spread coordinates: the right page begins at one page
    // width. The transform is then taken relative to both pages, not to the page alone.
    const QRectF box(pageSide == PageSideRight ? pw : 0.0, 0.0, pw, ph);
    const IDMLTransformUtilities::ItemTransform t =
        IDMLTransformUtilities::transformItemForFrame(box, QRectF(0, 0, 2.0 * pw, ph));
    QVariantMap rectangle = scheme(QStringLiteral("Rectangle"));
    rectangle.insert(QStringLiteral("ItemLayer"), m_baseItemLayerUUID);
    rectangle.insert(QStringLiteral("Self"), generateUUIDForSpreadElementWithName(QStringLiteral("Rectangles")));
    rectangle.insert(QStringLiteral("ItemTransform"),
                     QStringLiteral("1 0 0 1 %1 %2").arg(idmlLength(t[4]), idmlLength(t[5])));
    rectangle.insert(QStringLiteral("FillColor"), swatchForColor(color));
    rectangle.insert(QStringLiteral("TransparencySetting"), QStringLiteral("100"));
    Node element = elementFromDictionary(rectangle, QStringLiteral("Rectangle"));
    xmlAddChild(element, generateRectanglePropertiesWithFrame(box));
    xmlAddChild(element, generateFrameFittingOption());
    xmlNodePtr tag = xmlNewNode(nullptr, idmlName("TextRectangleTag"));
    xmlAddChild(tag, element);
    return tag;
}

qint32 IDMLSpreadRenderer::frameTypeOf(const LayoutFrame &frame) const
{
    return qint32(Utilities::layoutFrameTypeWithFrame(frame.frame()));
}

QList<IDMLSpreadRenderer::Node>
IDMLSpreadRenderer::drawTimelineElementNodes(const TimelineElement &element, const LayoutFrame &frame,
                                             const LayoutFrame *originalFrame)
{
    const QRectF r = convertFrameToIDMLUnits(adjustLayoutFrame(frame));
    const double pw = m_pageSize.width();
    // The frame crosses the spine and is not marked as bleeding into it. With pw = 720 a frame
    // from 600 to 900 qualifies, while one that ends exactly at 720 does not.
    const bool underGutter = r.x() < pw && pw < r.x() + r.width() && !frame.hasInnerBleedOnLeft()
                             && !frame.hasInnerBleedOnRight();
    // With an inner bleed such a photo becomes two rectangles, each with its own image element and
    // cut at the spine, so that the halves can move apart.
    if (innerBleedMode() && underGutter)
        return {generateRectangleElement(element, frame, originalFrame, PageSideLeft, true),
                generateRectangleElement(element, frame, originalFrame, PageSideRight, true)};
    return {generateRectangleElement(element, frame, originalFrame, PageSideSpread, underGutter)};
}

// Builds a photo's rectangle with the image and its link nested inside. Three rectangles matter: a
// is the frame as laid out, s adds the stroke on bleeding edges, and cut is the part on the wanted
// side of the spine. The image is computed against a and then moved to suit the centre of cut.
IDMLSpreadRenderer::Node IDMLSpreadRenderer::generateRectangleElement(const TimelineElement &element,
                                                                      const LayoutFrame &frame,
                                                                      const LayoutFrame *originalFrame,
                                                                      qint32 cutSide,
                                                                      bool underGutter)
{
    const double pw = m_pageSize.width();
    const double ph = m_pageSize.height();
    const double ib = innerBleedPoints();
    const double sw = 72.0 * element.strokeWidth();
    QVariantMap rectangle = scheme(QStringLiteral("Rectangle"));
    rectangle.insert(QStringLiteral("Self"), generateUUIDForSpreadElementWithName(QStringLiteral("Rectangles")));
    // Asked for even when there is no stroke, so the stroke colour enters the swatch list either
    // way.
    const QString swatch = swatchForColor(element.strokeColor());
    if (sw != 0.0) {
        rectangle.insert(QStringLiteral("StrokeWeight"), idmlLength(sw));
        rectangle.insert(QStringLiteral("StrokeColor"), swatch);
        rectangle.insert(QStringLiteral("StrokeAlignment"), QStringLiteral("InsideAlignment"));
    }
    rectangle.insert(QStringLiteral("ItemLayer"), m_baseItemLayerUUID);
    const QRectF a = convertFrameToIDMLUnits(adjustLayoutFrame(frame));
    // The stroke is drawn inside the frame. Widening the frame by the stroke on each bleeding edge
    // pushes that side of the stroke outwards, so that it takes nothing from the laid-out area.
    QRectF s = a;
    if (frame.hasBleedOnLeft())
        s.adjust(-sw, 0, 0, 0);
    if (frame.hasBleedOnBottom())
        s.setHeight(s.height() + sw);
    if (frame.hasBleedOnRight())
        s.setWidth(s.width() + sw);
    if (frame.hasBleedOnTop())
        s.adjust(0, -sw, 0, 0);
    // When the inside bleed is filled, a frame across the spine keeps its full width in both
    // copies, and neither the cut nor the matching image shift applies.
    const bool exempt = settings().shouldDrawInsideBleedFill && innerBleedIsNoZero() && underGutter;
    // Example with pw = 720, ib = 9 and a frame from 600 to 900: the left part starts at 591 with
    // a width of 129 and ends at the spine, the right part starts at 720 with a width of 189 and
    // ends at 909. Each half thus moves 9 points away from the spine.
    QRectF cut = s;
    if (!exempt && cutSide == PageSideLeft)
        cut = QRectF(s.x() - ib, s.y(), pw - s.x() + ib, s.height());
    else if (!exempt && cutSide == PageSideRight)
        cut = QRectF(pw, s.y(), s.x() + s.width() - pw + ib, s.height());
    rectangle.insert(QStringLiteral("ItemTransform"),
                     idmlTransformText(IDMLTransformUtilities::transformItemForFrame(
                         cut, QRectF(0, 0, 2.0 * pw, ph))));
    rectangle.insert(QStringLiteral("TransparencySetting"),
                     QString::number(qint64(idmlRound(element.opacity() * 100.0))));
    Node node = elementFromDictionary(rectangle, QStringLiteral("Rectangle"));
    xmlAddChild(node, generateRectanglePropertiesWithFrame(cut));

    // The image inside the frame.
    QVariantMap image = scheme(QStringLiteral("Image"));
    image.insert(QStringLiteral("Self"), generateUUIDForSpreadElementWithName(QStringLiteral("Images")));
    const std::optional<OriginalImageDecoder::Source> source =
        loadImageDataResourceForImageUUID(element.imageUUID(), true, a.size());
    QSize pixels;
    QSizeF declared;
    if (source) {
        pixels = OriginalImageDecoder::uprightSize(source->path);
        // The resolution the file declares (72 when it declares none).
        const QSizeF perInch = OriginalImageDecoder::declaredResolution(source->path);
        declared = QSizeF(pixels.width() * 72.0 / perInch.width(),
                          pixels.height() * 72.0 / perInch.height());
    }
    // Reached without a source or when the file gives no size. The frame's own size in points then
    // stands in for the pixels, which makes the resolution come out at about 72 and avoids
    // dividing by zero later.
    if (pixels.isEmpty()) {
        pixels = QSize(int(a.width()), int(a.height()));
        declared = a.size();
    }
    // Pixels per inch at the size of the frame, from the heights alone: 3000 pixels in a frame 360
    // points high, which is 5 inches, give 600. Both numbers of the pair get this value.
    const double e = a.height() > 0.0 ? idmlRound(pixels.height() / (a.height() / 72.0)) : 0.0;
    image.insert(QStringLiteral("EffectivePpi"), QStringLiteral("%1 %2").arg(qint64(e)).arg(qint64(e)));
    const double ax = declared.width() > 0.0 ? idmlRound(pixels.width() * 72.0 / declared.width()) : 72.0;
    const double ay = declared.height() > 0.0 ? idmlRound(pixels.height() * 72.0 / declared.height()) : 72.0;
    image.insert(QStringLiteral("ActualPpi"), QStringLiteral("%1 %2").arg(qint64(ay)).arg(qint64(ax)));
    // The natural size in points is worked out again from the rounded resolution, so that it
    // agrees with the ActualPpi just written: 3000 pixels at 299.6 count as 300 per inch and give
    // 720 points.
    const QSizeF graphic(ax > 0.0 ? 72.0 * pixels.width() / ax : 0.0,
                         ay > 0.0 ? 72.0 * pixels.height() / ay : 0.0);
    image.insert(QStringLiteral("Space"), QStringLiteral("$ID/"));
    // The type comes from the frame in the original layout where there is one, since the drawn
    // frame may have been changed on the way here.
    const qint32 type = frameTypeOf(originalFrame ? *originalFrame : frame);
    const QRectF frameLocal(0, 0, a.width(), a.height());
    QRectF draw = calculateImageDrawRect(graphic, frameLocal, type, element, false, false);
    // Mirrors the vertical position, because the draw rectangle is measured from the opposite
    // edge. In a frame 200 high an image at 20 with a height of 150 moves to 200 - 20 - 150 = 30.
    draw.moveTop(a.height() - draw.y() - draw.height());
    const double theta = element.rotateAngle();
    if (theta != 0.0) {
        QRectF tilted = calculateImageDrawRect(graphic, frameLocal, type, element, true, false);
        tilted.moveTop(a.height() - tilted.y() - tilted.height());
        const double cosine = double(std::cos(float(theta)));
        // Puts draw where the image's top left corner lands after the turn, taking tilted as the
        // box around the turned image. For a positive angle that corner touches the left side,
        // height * cos above the bottom; for a negative one it touches the top, width * cos from
        // the right. With a bottom at 200, a height of 100 and an angle of 30 degrees the corner
        // is at 200 - 86.6 = 113.4.
        if (theta > 0.0)
            draw.moveTo(tilted.x(), tilted.y() + tilted.height() - draw.height() * cosine);
        else
            draw.moveTo(tilted.x() + tilted.width() - draw.width() * cosine, tilted.y());
    }
    // Widening the frame by sw on one edge moved its centre by half of that. The image is placed
    // from the centre, so it shifts back by sw / 2 to stay where it was. Bleeds on opposite edges
    // cancel out.
    if (sw != 0.0) {
        if (frame.hasBleedOnLeft())
            draw.translate(sw / 2.0, 0);
        if (frame.hasBleedOnBottom())
            draw.translate(0, -sw / 2.0);
        if (frame.hasBleedOnRight())
            draw.translate(-sw / 2.0, 0);
        if (frame.hasBleedOnTop())
            draw.translate(0, sw / 2.0);
    }
    // The centre of the cut part differs from that of the whole frame, so the image is shifted to
    // match. With the numbers above the left copy moves by (900 - 9 - 720) / 2 = 85.5 and the
    // right one by -(720 - 600 - 9) / 2 = -55.5. Both shifts include the 9 points by which the
    // image follows its half away from the spine.
    if (!exempt && cutSide == PageSideLeft)
        draw.translate((a.x() + a.width() - ib - pw) / 2.0, 0);
    else if (!exempt && cutSide == PageSideRight)
        draw.translate(-(pw - a.x() - ib) / 2.0, 0);
    // The scale from natural to drawn size: a graphic 720 points wide drawn at 360 gives 0.5. An
    // empty graphic counts as unscaled.
    const double sx = graphic.width() > 0.0 ? draw.width() / graphic.width() : 1.0;
    const double sy = graphic.height() > 0.0 ? draw.height() / graphic.height() : 1.0;
    const QRectF parent(-a.width() / 2.0, -a.height() / 2.0, draw.width(), draw.height());
    const qint32 flip = element.flipType();
    // The two lowest bits of the flip type are separate flags, so 3 sets both.
    const IDMLTransformUtilities::ItemTransform t = IDMLTransformUtilities::transformItemForFrame(
        draw, sx, sy, theta, parent, (flip & 1) != 0, (flip & 2) != 0);
    // The two scales keep six decimals. At three, a scale of 0.1234 would become 0.123, which on a
    // graphic 5000 points wide is an error of 2 points.
    image.insert(QStringLiteral("ItemTransform"),
                 QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(QString::asprintf("%f", t[0]), idmlLength(t[1]), idmlLength(t[2]),
                          QString::asprintf("%f", t[3]), idmlLength(t[4]), idmlLength(t[5])));
    Node imageNode = elementFromDictionary(image, QStringLiteral("Image"));
    QVariantMap bounds = scheme(QStringLiteral("GraphicBounds"));
    // The bounds are those of the unscaled graphic; the ItemTransform above brings it to its drawn
    // size.
    bounds.insert(QStringLiteral("Left"), QStringLiteral("0"));
    bounds.insert(QStringLiteral("Top"), QStringLiteral("0"));
    bounds.insert(QStringLiteral("Right"), idmlLength(graphic.width()));
    bounds.insert(QStringLiteral("Bottom"), idmlLength(graphic.height()));
    QVariantMap imageProperties = scheme(QStringLiteral("ImageProperties"));
    imageProperties.insert(QStringLiteral("GraphicBounds"), bounds);
    xmlAddChild(imageNode, elementFromDictionary(imageProperties, QStringLiteral("Properties")));

    QVariantMap link = scheme(QStringLiteral("Link"));
    link.insert(QStringLiteral("Self"), generateUUIDForSpreadElementWithName(QStringLiteral("Links")));
    // Null when there is no image library or the library does not return an entry. The link is
    // still written, with an empty path and suffix.
    const RenderImageEntry *entry = settings().imageLibrary
                                        ? settings().imageLibrary->imageResourceWithUUID(element.imageUUID())
                                        : nullptr;
    const QUrl url = QUrl::fromLocalFile(entry ? entry->pathToOriginalFile : QString());
    const QString absolute = url.toString(QUrl::FullyEncoded);
    if (settings().relativeFilePath.isEmpty()) {
        link.insert(QStringLiteral("LinkResourceURI"), absolute);
    } else {
        // A relative reference, resolved against the package's own folder. "file://" followed
        // by a relative path would make its first folder the URI's host.
        QUrl relative;
        // setPath expects decoded text, so the file name is decoded first; otherwise a percent
        // sign would be encoded twice. A folder named Links and a file named photo 1.jpg end up as
        // Links/photo%201.jpg. cleanPath removes the double slash when the setting already ends in
        // one.
        relative.setPath(QDir::cleanPath(settings().relativeFilePath + QLatin1Char('/')
                                         + url.fileName(QUrl::FullyDecoded)));
        link.insert(QStringLiteral("LinkResourceURI"), relative.toString(QUrl::FullyEncoded));
    }
    link.insert(QStringLiteral("LinkResourceFormat"),
                QStringLiteral("ID/%1").arg(entry ? QFileInfo(entry->pathToOriginalFile).suffix() : QString()));
    xmlAddChild(imageNode, elementFromDictionary(link, QStringLiteral("Link")));

    xmlAddChild(node, generateFrameFittingOption());
    xmlAddChild(node, imageNode);
    xmlNodePtr tag = xmlNewNode(nullptr, idmlName("TextRectangleTag"));
    xmlAddChild(tag, node);
    return tag;
}

// Makes the story with the template's style and then overwrites the style values with those of the
// designer's text frame. Returns the index of the story, which generateTextFrameElement needs.
qsizetype IDMLSpreadRenderer::generateStoryForTextFrame(const DVTextFrame &textFrame)
{
    const qsizetype story = generateStoryInformationWithText(textFrame.text());
    // Fill the designer attributes into the story just made.
    Node stories = xmlGetLastChild(m_root);
    // Relies on the story just made being the last child of m_root, so nothing else may be added
    // to the root between the call above and this lookup.
    Node storyNode = stories ? xmlFirstElementChild(stories) : nullptr;
    if (!storyNode)
        return story;
    for (Node child = xmlFirstElementChild(storyNode); child; child = xmlNextElementSibling(child)) {
        if (xmlStrcmp(child->name, idmlName("CharacterStyleRange")) != 0)
            continue;
        const QFont font = textFrame.textFont();
        // Replaces a value that the template already holds or adds a missing one, so that no key
        // appears twice. The new element goes to the end of the range.
        const auto set = [child](const QString &key, const QString &value) {
            const QByteArray k = key.toUtf8();
            for (Node item = xmlFirstElementChild(child); item; item = xmlNextElementSibling(item)) {
                if (xmlStrcmp(item->name, idmlName(k)) == 0) {
                    // The node has to be unlinked before it is freed, and the loop must stop here
                    // because its next step would read the freed node.
                    xmlUnlinkNode(item);
                    xmlFreeNode(item);
                    break;
                }
            }
            xmlAddChild(child, idmlTextNode(key, value));
        };
        // A font sized in pixels reports a point size of -1, hence the lower bound of 1 when the
        // frame names no size of its own.
        const double size = textFrame.textFontSize() > 0.0 ? textFrame.textFontSize()
                                                            : std::max(font.pointSizeF(), 1.0);
        set(QStringLiteral("PointSize"), QString::asprintf("%f", size));
        set(QStringLiteral("Tracking"), QString::number(qint64(textFrame.textFontKerling())));
        set(QStringLiteral("KerningValue"), QStringLiteral("0"));
        set(QStringLiteral("Underline"),
            textFrame.isUnderlined() ? QStringLiteral("true") : QStringLiteral("false"));
        set(QStringLiteral("AppliedFont"),
            removeInvalidCharactersFromFontName(FontCatalogue::familyName(font.family())));
        set(QStringLiteral("FillColor"),
            swatchForColor(textFrame.colorOfText().isValid() ? textFrame.colorOfText() : QColor(Qt::black)));
        set(QStringLiteral("FontStyle"), idmlFontStyle(textFrame));
    }
    return story;
}

// Adds a new Stories element holding one story to the root. The ids and the texts are appended
// together, so one index serves both lists; the first story of a document gets 0.
qsizetype IDMLSpreadRenderer::generateStoryInformationWithText(const QString &text)
{
    QVariantMap story = scheme(QStringLiteral("Stories"));
    const QString self = generateUniqueUUID();
    m_storiesUUIDs.append(self);
    m_storiesStrings.append(text);
    story.insert(QStringLiteral("Self"), self);
    QVariantMap range = story.value(QStringLiteral("CharacterStyleRange")).toMap();
    range.insert(QStringLiteral("Content"), text);
    story.insert(QStringLiteral("CharacterStyleRange"), range);
    xmlNodePtr stories = xmlNewChild(m_root, nullptr, idmlName("Stories"), nullptr);
    xmlAddChild(stories, elementFromDictionary(story, QStringLiteral("Story")));
    return m_storiesUUIDs.size() - 1;
}

// Makes the visible frame that shows a story. The story has to exist already, since its id is
// looked up by index. Grey fills the frame with a mid grey swatch, which the labels ask for.
IDMLSpreadRenderer::Node IDMLSpreadRenderer::generateTextFrameElement(qsizetype story,
                                                                      const QRectF &frame, bool grey)
{
    QVariantMap text = scheme(QStringLiteral("TextFrame"));
    text.insert(QStringLiteral("Self"), generateUniqueUUID());
    text.insert(QStringLiteral("ParentStory"), m_storiesUUIDs.value(story));
    const IDMLTransformUtilities::ItemTransform t = IDMLTransformUtilities::transformItemForFrame(
        frame, QRectF(0, 0, 2.0 * m_pageSize.width(), m_pageSize.height()));
    text.insert(QStringLiteral("ItemTransform"),
                QStringLiteral("1 0 0 1 %1 %2").arg(idmlLength(t[4]), idmlLength(t[5])));
    text.insert(QStringLiteral("ItemLayer"), m_baseItemLayerUUID);
    if (grey)
        text.insert(QStringLiteral("FillColor"), swatchForColor(QColor::fromRgbF(0.5, 0.5, 0.5)));
    Node node = elementFromDictionary(text, QStringLiteral("TextFrame"));
    // The small widening affects the drawn path alone; the transform above is taken from the frame
    // as given, so the frame does not move.
    xmlAddChild(node, generateRectanglePropertiesWithFrame(
                          QRectF(frame.x(), frame.y(), frame.width() + 0.01, frame.height())));
    return node;
}

IDMLSpreadRenderer::Node IDMLSpreadRenderer::generateTextElementForTextFrame(qsizetype story,
                                                                             const DVTextFrame &textFrame)
{
    const qint32 side = spreadElement() ? pageSideValue(spreadElement()->pageSide()) : 0;
    // Still in pixels here, as are the inner bleed and the half width, so the shift comes before
    // the conversion to points.
    QRectF r = convertFromTemplateLayoutToOutputCoordinatesSystem(textFrame.frame(), side);
    const double b = scaledInnerBleedWidth();
    const double half = exportedSize().width() / 2.0;
    // Moves the text away from the spine by the inner bleed, as photos are. On a full spread the
    // frame's left edge decides the side: with half = 3000 and b = 30, a frame at 2990 goes to
    // 2960 and one at 3000 to 3030. The else keeps a moved frame from being moved again.
    if (side == PageSideLeft || (side == PageSideSpread && r.x() < half))
        r.translate(-b, 0);
    else if (side == PageSideRight || (side == PageSideSpread && r.x() >= half))
        r.translate(b, 0);
    xmlNodePtr tag = xmlNewNode(nullptr, idmlName("TextRectangleTag"));
    xmlAddChild(tag, generateTextFrameElement(story, convertFrameToIDMLUnits(r), false));
    return tag;
}

QSizeF IDMLSpreadRenderer::labelSize(const QString &text, const QSizeF &bound) const
{
    // The font values here must match those in stringByTruncatingString; otherwise a shortened
    // label would be measured in one font and laid out in another.
    const FVTextAttributes attributes =
        returnFontParameters(QStringLiteral("Lucida Grande"), 1.0, 26, true, false);
    return FVRenderContext::boundingSize(text, attributes.font, bound);
}

// Places a label in one of three ways: a positive margin means a mat id, isSpreadLabel alone the
// spread number at the lower right, and neither the photo number at the top left of its frame.
IDMLSpreadRenderer::Node IDMLSpreadRenderer::generateLabelTextFrame(qsizetype story, double margin,
                                                                    const QRectF &parent,
                                                                    bool isSpreadLabel)
{
    const QSizeF b = labelSize(m_storiesStrings.value(story), parent.size());
    const qint32 side = spreadElement() ? pageSideValue(spreadElement()->pageSide()) : 0;
    QPointF l;
    if (margin > 0.0) {
        const double n = currentSpreadIsPage() && side == PageSideRight ? 2.0 : 1.0;
        // For a single right page the parent is one page wide but lies in the right half, so its
        // right edge is at twice the width. For the first mat id on a spread 1440 points wide,
        // with a label 100 wide, a margin of 36 and a spread label 60 wide, the left edge is 1440
        // - 100 - 36 - 60 = 1244.
        const double x = n * double(m_matIDsCount + 1) * parent.width();
        ++m_matIDsCount;
        // With no spread label to keep clear of, the margin is dropped and the first mat id ends
        // at the edge.
        const double m = m_spreadLabelRect.isNull() ? 0.0 : margin;
        l = QPointF(idmlRound(x - b.width() - m - m_spreadLabelRect.width()),
                    idmlRound(parent.height() - b.height()));
    } else if (isSpreadLabel) {
        // The parent spans two pages here, so a single left page uses half the width, and the
        // label ends at the right edge of that page: 1440 / 2 - 60 = 660.
        const double n = currentSpreadIsPage() && side == PageSideLeft ? 2.0 : 1.0;
        l = QPointF(idmlRound(std::abs(parent.width() / n + parent.x() - b.width())),
                    idmlRound(parent.height() + parent.y() - b.height()));
        // Kept for the mat ids, which are placed after this label.
        m_spreadLabelRect = QRectF(l, b);
    } else {
        l = QPointF(idmlRound(parent.x()), idmlRound(parent.y()));
    }
    return generateTextFrameElement(story, QRectF(l, b), true);
}

QList<IDMLSpreadRenderer::Node>
IDMLSpreadRenderer::drawMattedLabels(const QList<LayoutFramePtr> &translatedFrames)
{
    QList<Node> nodes;
    const QString mode = settings().renderedSpreadLabelMode.value_or(QString());
    const SpreadElementPtr &spread = spreadElement();
    if (!spread)
        return nodes;
    // The combined mode matches both this test and the one below, so it yields the spread number
    // first and the photo numbers after it.
    if (mode == QLatin1String("spreadNumbers") || mode == QLatin1String("spreadNumbers+imageNumbers")) {
        // The width follows the number of photo slots, not the number of spreads: with 12 slots it
        // is 2 + 1 = 3 digits, so the spread with index 4 is labelled 005.
        const int digits = int(QString::number(spread->timelineElements().size()).size()) + 1;
        const QString text = QStringLiteral("%1").arg(spread->index() + 1, digits, 10, QLatin1Char('0'));
        const qsizetype story = generateStoryInformationWithText(text);
        nodes.append(generateLabelTextFrame(
            story, 0.0, QRectF(0, 0, 2.0 * m_pageSize.width(), m_pageSize.height()), true));
    }
    if (mode == QLatin1String("imageNumbers") || mode == QLatin1String("spreadNumbers+imageNumbers")) {
        for (qsizetype i = 0; i < translatedFrames.size(); ++i) {
            // Frames and photos are paired by position. A frame without a photo gets no label and
            // leaves the numbering alone, since the number comes from the photo itself.
            const TimelineElementPtr element = spread->timelineElements().value(i);
            if (!element || !translatedFrames.at(i))
                continue;
            QString text = QString::asprintf("%04lld", qint64(element->realIndexInSpread() + 1));
            const QRectF r = convertFrameToIDMLUnits(adjustLayoutFrame(*translatedFrames.at(i)));
            // Leaves 10 points of room in the frame. The text is shortened before the story is
            // made, because the story keeps the text that also sizes the label.
            if (labelSize(text, r.size()).width() > r.width() - 10.0)
                text = stringByTruncatingString(text, r.width() - 10.0);
            const qsizetype story = generateStoryInformationWithText(text);
            nodes.append(generateLabelTextFrame(story, 0.0, r, false));
        }
    }
    return nodes;
}

// Shortens a text from the middle until it fits, keeping its start and end. ABCDEFG first becomes
// ABC...EFG, then ABC...FG, then AB...FG, losing one character on either side of the dots in turn.
// If not even the dots fit, they are returned alone, wider than allowed.
QString IDMLSpreadRenderer::stringByTruncatingString(const QString &text, double allowedWidth) const
{
    const FVTextAttributes attributes =
        returnFontParameters(QStringLiteral("Lucida Grande"), 1.0, 26, true, false);
    const auto width = [&attributes](const QString &s) {
        return FVRenderContext::textSize(s, attributes.font).width();
    };
    const QString ellipsis = QStringLiteral("...");
    QString s = text;
    qsizetype position = (s.size() - 1) / 2;
    bool toggle = true;
    bool placed = false;
    while (width(s) > allowedWidth) {
        const qsizetype at = s.indexOf(ellipsis);
        if (placed && s == ellipsis)
            break; // nothing but the ellipsis is left
        // Picks the character next to the dots, before them or after them depending on the toggle.
        // On the first pass there are no dots yet and the middle position from above is used.
        if (at >= 0)
            position = toggle ? at - 1 : at + ellipsis.size();
        toggle = !toggle;
        if (position < 0 || position >= s.size()) {
            if (placed && (at <= 0 && at + ellipsis.size() >= s.size()))
                break;
            // This side has no characters left; the toggle has already changed, so the next pass
            // takes one from the other side.
            continue;
        }
        if (!placed) {
            // Putting in the dots replaces one character by three, so the text can grow at first;
            // the loop measures it again before removing more.
            s.replace(position, 1, ellipsis);
            placed = true;
        } else {
            s.remove(position, 1);
        }
    }
    return s;
}
