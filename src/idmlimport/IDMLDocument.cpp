// Loading a package and reading its resource parts: preferences, frame tags, swatches and
// object styles.
#include "IDMLDocument.h"

#include "IDMLNumbers_p.h"
#include "IDMLXml_p.h"

#include <platform/FVError.h>
#include <platform/Log.h>

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Maps tag names, without their "XMLTag/" prefix, to IDMLFrameTag values. The table is built on
// first use and shared by later calls, so iterators from separate calls can be compared with each
// other.
const QHash<QString, qint64> &idmlFrameTagNames()
{
    static const QHash<QString, qint64> names = {
        {QStringLiteral("frame-priority"), IDMLFrameTagPriority},
        {QStringLiteral("template-page-compatible"), IDMLFrameTagPageCompatible},
        {QStringLiteral("template-left-side-only"), IDMLFrameTagLeftSideOnly},
        {QStringLiteral("template-right-side-only"), IDMLFrameTagRightSideOnly},
    };
    return names;
}

// CIE L*a*b* (D50 white) to sRGB, in single precision, unclamped and without adapting the
// white point, as the templates were always made.
IDMLColor idmlColorFromLab(float l, float a, float b)
{
    // With l = 100 and a = b = 0, all three of fx, fy and fz are 1, giving x = 0.964, y = 1 and z
    // = 0.825. The linear red is then about 1.18, an example of a component that ends above 1.
    const float fy = (l + 16.0f) / 116.0f;
    const float fx = a / 500.0f + fy;
    const float fz = fy - b / 200.0f;
    const auto inverse = [](float f) {
        const float cube = f * f * f;
        // The straight segment takes over near black, where the cube would not reach zero: for l =
        // 0, fy is 16/116 and the result is exactly 0 instead of about 0.0026.
        return cube > 0.008856f ? cube : (f - 16.0f / 116.0f) / 7.787f;
    };
    const float x = 96.422f * inverse(fx) / 100.0f;
    const float y = 100.0f * inverse(fy) / 100.0f;
    const float z = 82.521f * inverse(fz) / 100.0f;
    const float r = 3.2406f * x - 1.5372f * y - 0.4986f * z;
    const float g = -0.9689f * x + 1.8758f * y + 0.0415f * z;
    const float bl = 0.0557f * x - 0.2040f * y + 1.0570f * z;
    const auto gamma = [](float v) {
        // The linear branch also takes negative values, for which std::pow with a fractional
        // exponent would return NaN.
        return v > 0.0031308f ? 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f : 12.92f * v;
    };
    return {IDMLColor::Space::DeviceRGB, {gamma(r), gamma(g), gamma(bl)}, 1.0f};
}

// Converts the numbers of a swatch to fractions, choosing by colour space and by an exact count of
// values. RGB 255 128 0 becomes 1, 0.502, 0. An unknown space or a wrong count gives std::nullopt,
// and the caller then leaves the swatch out of the palette.
std::optional<IDMLColor> idmlColorFromSwatch(const QString &name, const QString &space,
                                             const QList<float> &values)
{
    const IDMLColor black{IDMLColor::Space::DeviceRGB, {0.0f, 0.0f, 0.0f}, 1.0f};
    if (space == QLatin1String("RGB") && values.size() == 3)
        return IDMLColor{IDMLColor::Space::DeviceRGB,
                         {values[0] / 255.0f, values[1] / 255.0f, values[2] / 255.0f},
                         1.0f};
    if (space == QLatin1String("CMYK") && values.size() == 4) {
        // These two names give RGB black whatever their CMYK values are, so the name must arrive
        // without its "Color/" prefix.
        if (name == QLatin1String("Black") || name == QLatin1String("Registration"))
            return black;
        const float c = values[0] / 100.0f;
        const float m = values[1] / 100.0f;
        const float y = values[2] / 100.0f;
        const float k = values[3] / 100.0f;
        // Pure black ink under another name becomes RGB black as well. The exact comparison works
        // because 100 / 100 is exactly 1; a mix such as 0 0 0 99 stays CMYK.
        if (c == 0.0f && m == 0.0f && y == 0.0f && k == 1.0f)
            return black;
        return IDMLColor{IDMLColor::Space::DeviceCMYK, {c, m, y, k}, 1.0f};
    }
    if (space == QLatin1String("LAB") && values.size() == 3)
        return idmlColorFromLab(values[0], values[1], values[2]);
    return std::nullopt;
}

// First page number of a spread record, or nothing for a spread without pages.
std::optional<qint64> idmlFirstPageNumber(const QVariantMap &spread)
{
    const QVariantList numbers = spread.value(QStringLiteral("pageNumbers")).toList();
    if (numbers.isEmpty())
        return std::nullopt;
    // Takes the first entry of the list, which need not be the smallest.
    return numbers.first().toLongLong();
}

} // namespace

IDMLDocument::IDMLDocument() = default;
IDMLDocument::~IDMLDocument() = default;

// Also derives the file name by dropping the last extension, so "a.b.idml" gives "a.b". This
// overwrites a name set earlier with setFileName.
void IDMLDocument::setFilePath(const QString &path)
{
    m_filePath = path;
    m_fileName = QFileInfo(path).completeBaseName();
}

std::unique_ptr<IDMLDocument> IDMLDocument::documentWithContentsOfFile(
    const QString &path, bool parseMasterSpreads, bool parseAllTextStories, FVError *error,
    const IDMLPackageLimits &limits)
{
    // The caller's error pointer may be null, so the package reader reports into a local error
    // that is then handed on.
    FVError packageError;
    std::optional<IDMLPackage> package = IDMLPackage::readFile(path, &packageError, limits);
    if (!package)
        return failWith<std::unique_ptr<IDMLDocument>>(error, packageError);
    return documentWithPackage(std::move(*package), path, parseMasterSpreads,
                               parseAllTextStories, error);
}

std::unique_ptr<IDMLDocument> IDMLDocument::documentWithPackage(IDMLPackage package,
                                                                const QString &path,
                                                                bool parseMasterSpreads,
                                                                bool parseAllTextStories,
                                                                FVError *error)
{
    auto document = std::make_unique<IDMLDocument>();
    document->setFilePath(path);
    // The package and path must be in place before load, which reads parts from m_package and may
    // log m_filePath.
    document->m_package = std::move(package);
    document->m_parcedMasterFrames = parseMasterSpreads;
    document->load(parseMasterSpreads, parseAllTextStories);
    // load returns nothing; a refusal shows only in m_refusalReason. The partly filled document is
    // then dropped and the caller gets the reason as a RefusedEntry error.
    if (!document->m_refusalReason.isEmpty())
        return failWith<std::unique_ptr<IDMLDocument>>(error, IDMLPackage::kErrorDomain,
                                                       IDMLPackage::RefusedEntry,
                                                       document->m_refusalReason);
    return document;
}

// Finds and parses one part for all the readers. A missing part gives nullptr without a refusal,
// which is how absent parts read as empty, while a part that is present but unacceptable refuses
// the whole package.
std::unique_ptr<IDMLXml::Document> IDMLDocument::parsePart(const QString &partName)
{
    const QByteArray *bytes = m_package.part(partName);
    if (!bytes)
        return nullptr;
    IDMLXml::ParseOutcome outcome = IDMLXml::ParseOutcome::Parsed;
    std::unique_ptr<IDMLXml::Document> document = IDMLXml::parse(*bytes, &outcome);
    if (outcome == IDMLXml::ParseOutcome::Refused)
        refuse(QStringLiteral("the part \"%1\" carries a document type declaration").arg(partName));
    else if (outcome == IDMLXml::ParseOutcome::TooDeep)
        refuse(QStringLiteral("the part \"%1\" nests its elements more than %2 deep")
                   .arg(partName)
                   .arg(IDMLXml::maxElementDepth()));
    else if (outcome == IDMLXml::ParseOutcome::Unparsable)
        // A template read without one of its parts would be another template.
        refuse(QStringLiteral("the part \"%1\" is not well-formed XML").arg(partName));
    // The test covers earlier refusals as well, so once a package is refused even a well-formed
    // part comes back as nullptr and the remaining readers add nothing.
    return m_refusalReason.isEmpty() ? std::move(document) : nullptr;
}

void IDMLDocument::refuse(const QString &reason)
{
    // Later reasons are dropped, so the error names the problem that was met first.
    if (m_refusalReason.isEmpty())
        m_refusalReason = reason;
}

bool IDMLDocument::countFrame()
{
    // The count rises before the comparison: frame 300 passes and frame 301 refuses the package.
    // load sets the counter to zero before each spread part.
    if (++m_framesInSpread <= kMaxFramesPerSpread)
        return true;
    refuse(QStringLiteral("the part \"%1\" holds more than %2 frames in one spread; a template "
                          "holds tens")
               .arg(m_currentSpreadPart)
               .arg(kMaxFramesPerSpread));
    return false;
}

bool IDMLDocument::checkFrameRect(const QRectF &rect, const QString &self)
{
    // The floor of 1000 keeps the bound usable when the preferences gave no page size. A 612 by
    // 792 page allows edges up to 100,000 points from the origin, a page 2000 high up to 200,000.
    const double page = std::max({m_pageWidth, m_pageHeight, 1000.0});
    const double far = kFarOutsidePages * page;
    // Far edges are tested as well as the origin, so a huge width, or a sum that overflows to
    // infinity, is caught even when x and y are small.
    const double edges[] = {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
    bool usable = true;
    for (const double edge : edges)
        usable = usable && std::isfinite(edge) && std::abs(edge) <= far;
    if (usable)
        return true;
    refuse(QStringLiteral("the frame \"%1\" of the part \"%2\" is not finite or lies far "
                          "outside its page")
               .arg(self, m_currentSpreadPart));
    return false;
}

// Reads the resource parts first, then either the master spreads or the ordinary spreads. The
// preferences must come before the spreads, because the page size decides how master spreads are
// sorted into lists and how far out checkFrameRect lets a frame lie.
void IDMLDocument::load(bool parseMasterSpreads, bool parseAllTextStories)
{
    parseFrameTagsFromFileAtPath(QStringLiteral("XML/BackingStory.xml"));
    parsePreferencesFromFileAtPath(QStringLiteral("Resources/Preferences.xml"));
    parseGraphicStylesFromFileAtPath(QStringLiteral("Resources/Graphic.xml"));
    parseAppliedObjectStylesFromFileAtPath(QStringLiteral("Resources/Styles.xml"));
    // The four readers return nothing, so their refusals are collected here before any spread is
    // read.
    if (!m_refusalReason.isEmpty())
        return;
    // Every spread part is read whole or refuses the package.

    if (parseMasterSpreads) {
        for (const QString &name : m_package.xmlPartsInFolder(QStringLiteral("MasterSpreads"))) {
            m_currentSpreadPart = name;
            // The counter and the part name belong to one spread part; without this reset, frames
            // of earlier parts would count against the limit of this one.
            m_framesInSpread = 0;
            std::optional<QVariantMap> record = parseMasterSpreadFile(name);
            // A refusal ends the load, while an empty record without one only skips this part.
            if (!m_refusalReason.isEmpty())
                return;
            if (!record)
                continue;
            // A master wider than one page is a full spread: with pages 612 wide, a width of 1224
            // goes to the full list and 612 to the page list. A record without a size reads as
            // width -1 and counts as a single page.
            if (record->value(QStringLiteral("size")).toSizeF().width() > m_pageWidth)
                m_masterFullSpreads.append(*record);
            else
                m_masterPageBaseSpreads.append(*record);
        }
        // Master mode ends here: the "Spreads" folder is not read and parseAllTextStories has no
        // effect.
        return;
    }
    for (const QString &name : m_package.xmlPartsInFolder(QStringLiteral("Spreads"))) {
        m_currentSpreadPart = name;
        m_framesInSpread = 0;
        std::optional<QVariantMap> record = parseSpreadFile(name, parseAllTextStories);
        if (!m_refusalReason.isEmpty())
            return;
        if (record)
            m_spreads.append(*record);
    }
    // Stable, so spreads of one first page keep their name order; spreads without a page last.
    std::stable_sort(m_spreads.begin(), m_spreads.end(),
                     [](const QVariantMap &first, const QVariantMap &second) {
                         const std::optional<qint64> a = idmlFirstPageNumber(first);
                         const std::optional<qint64> b = idmlFirstPageNumber(second);
                         // Two spreads without pages compare as equal, which the sort needs for a
                         // consistent order. First pages 4, none, 2 come out as 2, 4, none.
                         if (!a || !b)
                             return a.has_value() && !b.has_value();
                         return *a < *b;
                     });
}

QList<QVariantMap> IDMLDocument::layoutSpreads() const
{
    QList<QVariantMap> result;
    for (const QVariantMap &spread : m_spreads) {
        // A record without this key reads as false and is kept as an ordinary spread.
        const bool isMaster = spread.value(QStringLiteral("IsMasterSpread")).toBool();
        if (!isMaster || m_parcedMasterFrames)
            result.append(spread);
    }
    return result;
}

// Takes the page size and the facing pages flag from the first DocumentPreference. If the part or
// the element is missing, the members keep their values, which are 0, 0 and false in a new
// document.
void IDMLDocument::parsePreferencesFromFileAtPath(const QString &partName)
{
    const std::unique_ptr<IDMLXml::Document> xml = parsePart(partName);
    if (!xml)
        return;
    const std::vector<xmlNode *> preferences = xml->evaluate(xml->root(), "./DocumentPreference");
    if (preferences.empty())
        return;
    xmlNode *preference = preferences.front();
    // Only the exact text "true" switches facing pages on; a missing attribute or other spelling
    // means off.
    m_builtUsingFacingPages =
        IDMLXml::attributeText(preference, "FacingPages") == QLatin1String("true");
    m_pageWidth = IDMLNumbers::floatValue(IDMLXml::attributeText(preference, "PageWidth"));
    m_pageHeight = IDMLNumbers::floatValue(IDMLXml::attributeText(preference, "PageHeight"));
}

void IDMLDocument::parseFrameTagsFromFileAtPath(const QString &partName)
{
    const std::unique_ptr<IDMLXml::Document> xml = parsePart(partName);
    if (!xml)
        return;
    // The path fixes the nesting: only an XMLElement directly inside another XMLElement is taken
    // as a frame tag, not the outer one or deeper ones.
    const std::vector<xmlNode *> elements = xml->evaluate(
        xml->root(), "./XmlStory/ParagraphStyleRange/CharacterStyleRange/XMLElement/XMLElement");
    for (xmlNode *element : elements) {
        const QString tag =
            IDMLXml::attributeText(element, "MarkupTag").remove(QStringLiteral("XMLTag/"));
        // For example "XMLTag/frame-priority" is looked up as "frame-priority" and yields
        // IDMLFrameTagPriority. Tags outside the table are ignored.
        const auto type = idmlFrameTagNames().constFind(tag);
        if (type == idmlFrameTagNames().constEnd())
            continue;
        // XMLContent is the key under which the tag is found later, so an element without it is
        // skipped. If two tags name the same item, the later one replaces the earlier.
        if (const std::optional<QString> content = IDMLXml::attribute(element, "XMLContent"))
            m_dictFrameTags.insert(*content, type.value());
    }
}

void IDMLDocument::parseGraphicStylesFromFileAtPath(const QString &partName)
{
    const std::unique_ptr<IDMLXml::Document> xml = parsePart(partName);
    if (!xml)
        return;
    for (xmlNode *color : IDMLXml::children(xml->root(), "Color")) {
        // The bare name serves as the palette key and lets idmlColorFromSwatch recognise "Black"
        // and "Registration".
        const QString name =
            IDMLXml::attributeText(color, "Self").remove(QStringLiteral("Color/"));
        const QString space = IDMLXml::attributeText(color, "Space");
        QList<float> values;
        // split keeps empty pieces, so each one counts as a value; the number of values must fit
        // the colour space exactly for the swatch to be kept.
        for (const QString &part :
             IDMLXml::attributeText(color, "ColorValue").split(QLatin1Char(' ')))
            values.append(IDMLNumbers::floatValue(part));
        if (const std::optional<IDMLColor> value = idmlColorFromSwatch(name, space, values))
            m_dictColorsPalette.insert(name, *value);
    }
}

void IDMLDocument::parseAppliedObjectStylesFromFileAtPath(const QString &partName)
{
    const std::unique_ptr<IDMLXml::Document> xml = parsePart(partName);
    if (!xml)
        return;
    const std::vector<xmlNode *> groups = IDMLXml::children(xml->root(), "RootObjectStyleGroup");
    // Styles are read only when there is exactly one root group; with none or several the
    // dictionary is left as it was.
    if (groups.size() != 1)
        return;
    for (xmlNode *element : IDMLXml::children(groups.front(), "ObjectStyle")) {
        // A new ObjectStyle for each element keeps values of one style from reaching the next. The
        // name is the key, so nameless styles are dropped and a repeated name keeps the last
        // style.
        ObjectStyle style;
        style.fromXML(element);
        if (!style.name().isEmpty())
            m_dictAppliedObjectStyles.insert(style.name(), style);
    }
}
