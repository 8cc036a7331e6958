// Spread and master-spread parts as spread records.
#include "IDMLDocument.h"

#include "IDMLNumbers_p.h"
#include "IDMLXml_p.h"

#include <platform/Log.h>

#include <cmath>

struct IDMLDocument::PagesInfo
{
    QVariantList pageNumbers;
    QStringList pageIds;
    QSizeF size;
    QString master = QStringLiteral("n");
};

IDMLDocument::PagesInfo IDMLDocument::readPages(xmlNode *spread, const IDMLXml::Document &xml,
                                                bool masterRule)
{
    PagesInfo info;
    double width = 0;
    double height = 0;
    bool first = true;
    for (xmlNode *page : IDMLXml::children(spread, "Page")) {
        const std::vector<xmlNode *> numbers =
            xml.evaluate(page, "./Properties/Descriptor[@type='list']/ListItem[@type='long']");
        if (!numbers.empty())
            info.pageNumbers.append(IDMLNumbers::integerValue(IDMLXml::text(numbers.front())));
        const QString boundsText = IDMLXml::attributeText(page, "GeometricBounds");
        const std::optional<QList<double>> bounds = IDMLNumbers::scanNumbers(boundsText, 4);
        if (!bounds)
            FV_LOG(QStringLiteral("%1: a page of %2 has no usable bounds \"%3\"; it counts as empty")
                       .arg(m_filePath, IDMLXml::attributeText(spread, "Self"), boundsText));
        const double top = bounds ? (*bounds)[0] : 0;
        const double left = bounds ? (*bounds)[1] : 0;
        const double bottom = bounds ? (*bounds)[2] : 0;
        const double right = bounds ? (*bounds)[3] : 0;
        if (masterRule) {
            width += right;
            height = bottom;
        } else {
            width += right - left;
            height = bottom - top;
        }
        if (const std::optional<QString> self = IDMLXml::attribute(page, "Self"))
            info.pageIds.append(*self);
        if (first) {
            if (const std::optional<QString> master = IDMLXml::attribute(page, "AppliedMaster"))
                info.master = *master;
            first = false;
        }
    }
    info.size = QSizeF(width, height);
    return info;
}

QList<QVariantMap> IDMLDocument::parseGroupElement(xmlNode *element, const IDMLXml::Document &xml,
                                                   const QRectF &parentTransform)
{
    QList<QVariantMap> records;
    for (xmlNode *group : IDMLXml::children(element, "Group")) {
        const QString transformText = IDMLXml::attributeText(group, "ItemTransform");
        std::optional<QRectF> g = buildRectangleFromTransformString(transformText);
        if (!g) {
            FV_LOG(QStringLiteral("%1: the group %2 has no usable transform \"%3\" and is left out")
                       .arg(m_filePath, IDMLXml::attributeText(group, "Self"), transformText));
            continue;
        }
        g->moveTo(g->x() + parentTransform.x(), g->y() + parentTransform.y());
        for (xmlNode *rectangle : IDMLXml::children(group, "Rectangle")) {
            if (std::optional<QVariantMap> record = parseRectangleElement(rectangle, xml, *g))
                records.append(*record);
        }
        records.append(parseGroupElement(group, xml, *g));
    }
    return records;
}

std::optional<QVariantMap> IDMLDocument::parseSpreadFile(const QString &partName,
                                                         bool shouldParseAllTextStories)
{
    const std::unique_ptr<IDMLXml::Document> xml = parsePart(partName);
    xmlNode *spread = xml ? IDMLXml::firstChild(xml->root(), "Spread") : nullptr;
    if (!spread) {
        if (xml)
            FV_LOG(QStringLiteral("%1: the part %2 holds no spread").arg(m_filePath, partName));
        return std::nullopt;
    }
    const PagesInfo pages = readPages(spread, *xml, false);

    QList<QVariantMap> frames;
    for (xmlNode *rectangle : IDMLXml::children(spread, "Rectangle")) {
        if (std::optional<QVariantMap> record = parseRectangleElement(rectangle, *xml, QRectF()))
            frames.append(*record);
        else if (!m_refusalReason.isEmpty())
            return std::nullopt;
    }
    std::optional<QString> displayName =
        searchMatIdAtElement(spread, QStringLiteral("Mat ID: "), QString());
    if (displayName)
        displayName->remove(QStringLiteral("Mat ID: "));
    const QList<QVariantMap> groupFrames = parseGroupElement(spread, *xml, QRectF());
    if (!m_refusalReason.isEmpty())
        return std::nullopt;
    if (shouldParseAllTextStories) {
        QList<QVariantMap> textFrames;
        for (xmlNode *textFrame : IDMLXml::children(spread, "TextFrame")) {
            if (std::optional<QVariantMap> record = parseRectangleElement(textFrame, *xml, QRectF()))
                textFrames.append(*record);
        }
        setCorrectFrameIDFromTextFrames(textFrames, frames);
    }
    frames.append(groupFrames);
    for (const QVariant &number : pages.pageNumbers)
        m_numberOfPages = std::max(m_numberOfPages, number.toLongLong());

    QVariantList rectangles;
    rectangles.reserve(frames.size());
    for (const QVariantMap &frame : frames)
        rectangles.append(frame);
    QVariantMap record{
        {QStringLiteral("ID"), IDMLXml::attributeText(spread, "Self")},
        {QStringLiteral("size"), pages.size},
        {QStringLiteral("pageNumbers"), pages.pageNumbers},
        {QStringLiteral("rectangles"), rectangles},
        {QStringLiteral("MasterSpread"), pages.master},
        {QStringLiteral("IsMasterSpread"), false},
    };
    if (displayName)
        record.insert(QStringLiteral("DisplayName"), *displayName);
    if (!pages.pageIds.isEmpty())
        record.insert(QStringLiteral("SpreadUUID"), pages.pageIds.join(QLatin1Char('_')));
    return record;
}

std::optional<QVariantMap> IDMLDocument::parseMasterSpreadFile(const QString &partName)
{
    const std::unique_ptr<IDMLXml::Document> xml = parsePart(partName);
    xmlNode *master = xml ? IDMLXml::firstChild(xml->root(), "MasterSpread") : nullptr;
    if (!master) {
        if (xml)
            FV_LOG(QStringLiteral("%1: the part %2 holds no master spread")
                       .arg(m_filePath, partName));
        return std::nullopt;
    }
    const PagesInfo pages = readPages(master, *xml, true);
    const std::optional<QString> name = IDMLXml::attribute(master, "Name");
    const std::optional<QString> namePrefix = IDMLXml::attribute(master, "NamePrefix");
    const std::optional<QString> baseName = IDMLXml::attribute(master, "BaseName");
    const bool searchesMatId = name && namePrefix && baseName;

    QList<QVariantMap> kept;
    bool filled = false;
    bool turned = false;
    // True when the reading of the current list of rectangles stops.
    const auto keep = [&](const QVariantMap &record) {
        if (record.contains(QStringLiteral("FillColor"))) {
            filled = true;
            return false;
        }
        kept.append(record);
        if (std::abs(record.value(QStringLiteral("rotateAngle")).toDouble()) > 0.1 || turned) {
            turned = true;
            kept.clear();
            return true;
        }
        return false;
    };
    for (xmlNode *rectangle : IDMLXml::children(master, "Rectangle")) {
        const std::optional<QVariantMap> record = parseRectangleElement(rectangle, *xml, QRectF());
        if (record && keep(*record))
            break;
    }
    std::optional<QString> matId;
    for (xmlNode *group : IDMLXml::children(master, "Group")) {
        const QString transformText = IDMLXml::attributeText(group, "ItemTransform");
        const std::optional<QRectF> g = buildRectangleFromTransformString(transformText);
        if (searchesMatId) {
            if (std::optional<QString> found = searchMatIdAtElement(group, *namePrefix, *baseName))
                matId = found;
        }
        if (!g) {
            FV_LOG(QStringLiteral("%1: the group %2 has no usable transform \"%3\" and is left out")
                       .arg(m_filePath, IDMLXml::attributeText(group, "Self"), transformText));
            continue;
        }
        for (xmlNode *rectangle : IDMLXml::children(group, "Rectangle")) {
            const std::optional<QVariantMap> record = parseRectangleElement(rectangle, *xml, *g);
            if (record && keep(*record))
                break;
        }
    }

    QVariantList rectangles;
    for (const QVariantMap &frame : kept)
        rectangles.append(frame);
    QVariantMap record{
        {QStringLiteral("ID"), IDMLXml::attributeText(master, "Self")},
        {QStringLiteral("size"), pages.size},
        {QStringLiteral("rectangles"), rectangles},
        {QStringLiteral("MasterSpread"), pages.master},
        {QStringLiteral("IsMasterSpread"), true},
    };
    if (name)
        record.insert(QStringLiteral("DisplayName"), *name);
    if (baseName)
        record.insert(QStringLiteral("DisplayBaseName"), *baseName);
    if (namePrefix)
        record.insert(QStringLiteral("DisplayNamePrefix"), *namePrefix);
    if (searchesMatId) {
        if (std::optional<QString> found = searchMatIdAtElement(master, *namePrefix, *baseName))
            matId = found;
    }
    if (matId)
        record.insert(QStringLiteral("DisplayName"), *matId);
    if (!pages.pageIds.isEmpty())
        record.insert(QStringLiteral("SpreadUUID"), pages.pageIds.join(QLatin1Char('_')));

    const QString shownId = matId.value_or(QStringLiteral("(null)"));
    if (filled && kept.isEmpty() && !turned)
        m_warnings.append(
            QStringLiteral("%1; Spread has frames with fill color. But has no other frames;")
                .arg(shownId));
    if (turned)
        m_warnings.append(QStringLiteral("%1; Spread has rotated frame;").arg(shownId));
    return record;
}
