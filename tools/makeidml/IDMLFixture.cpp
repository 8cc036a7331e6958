#include "IDMLFixture.h"

#include <QFile>
#include <QXmlStreamWriter>

#include <zip.h>

namespace IDMLFixture {

namespace {

constexpr const char *kPackagingNamespace =
    "http://ns.adobe.com/AdobeInDesign/idml/1.0/packaging";

QString fixtureNumber(double value)
{
    return QString::number(value, 'g', 17);
}

class PartWriter
{
public:
    explicit PartWriter(const char *rootName)
        : m_xml(&m_bytes)
    {
        m_xml.setAutoFormatting(true);
        m_xml.writeStartDocument(QStringLiteral("1.0"), true);
        m_xml.writeNamespace(QString::fromLatin1(kPackagingNamespace), QStringLiteral("idPkg"));
        m_xml.writeStartElement(QString::fromLatin1(kPackagingNamespace),
                                QString::fromLatin1(rootName));
        m_xml.writeAttribute(QStringLiteral("DOMVersion"), QStringLiteral("8.0"));
    }
    QXmlStreamWriter &xml() { return m_xml; }
    QByteArray finish()
    {
        m_xml.writeEndDocument();
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
};

void writeAttributes(QXmlStreamWriter &xml, const QList<std::pair<QString, QString>> &attributes)
{
    for (const auto &[name, value] : attributes)
        xml.writeAttribute(name, value);
}

void writeFrame(QXmlStreamWriter &xml, const Frame &frame, const char *element)
{
    xml.writeStartElement(QString::fromLatin1(element));
    xml.writeAttribute(QStringLiteral("Self"), frame.self);
    xml.writeAttribute(QStringLiteral("ItemTransform"), frame.itemTransform);
    writeAttributes(xml, frame.attributes);
    xml.writeStartElement(QStringLiteral("Properties"));
    xml.writeStartElement(QStringLiteral("PathGeometry"));
    xml.writeStartElement(QStringLiteral("GeometryPathType"));
    xml.writeAttribute(QStringLiteral("PathOpen"), QStringLiteral("false"));
    xml.writeStartElement(QStringLiteral("PathPointArray"));
    for (const QString &anchor : frame.anchors) {
        xml.writeEmptyElement(QStringLiteral("PathPointType"));
        xml.writeAttribute(QStringLiteral("Anchor"), anchor);
        xml.writeAttribute(QStringLiteral("LeftDirection"), anchor);
        xml.writeAttribute(QStringLiteral("RightDirection"), anchor);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    for (const QString &link : frame.imageLinks) {
        xml.writeStartElement(QStringLiteral("Image"));
        xml.writeAttribute(QStringLiteral("Self"), frame.self + QStringLiteral("_image"));
        xml.writeEmptyElement(QStringLiteral("Link"));
        xml.writeAttribute(QStringLiteral("Self"), frame.self + QStringLiteral("_link"));
        xml.writeAttribute(QStringLiteral("LinkResourceURI"), link);
        xml.writeEndElement();
    }
    for (const Frame &nested : frame.nested)
        writeFrame(xml, nested, "Rectangle");
    xml.writeEndElement();
}

void writeGroup(QXmlStreamWriter &xml, const Group &group)
{
    xml.writeStartElement(QStringLiteral("Group"));
    xml.writeAttribute(QStringLiteral("Self"), group.self);
    xml.writeAttribute(QStringLiteral("ItemTransform"), group.itemTransform);
    for (const Frame &frame : group.rectangles)
        writeFrame(xml, frame, "Rectangle");
    for (const Frame &frame : group.textFrames)
        writeFrame(xml, frame, "TextFrame");
    for (const Group &inner : group.groups)
        writeGroup(xml, inner);
    xml.writeEndElement();
}

QByteArray spreadPart(const Spread &spread, bool master)
{
    const char *element = master ? "MasterSpread" : "Spread";
    PartWriter part(element);
    QXmlStreamWriter &xml = part.xml();
    xml.writeStartElement(QString::fromLatin1(element));
    xml.writeAttribute(QStringLiteral("Self"), spread.self);
    xml.writeAttribute(QStringLiteral("PageCount"), QString::number(spread.pages.size()));
    writeAttributes(xml, spread.attributes);
    for (const Page &page : spread.pages) {
        xml.writeStartElement(QStringLiteral("Page"));
        xml.writeAttribute(QStringLiteral("Self"), page.self);
        if (page.geometricBounds)
            xml.writeAttribute(QStringLiteral("GeometricBounds"), *page.geometricBounds);
        if (page.appliedMaster)
            xml.writeAttribute(QStringLiteral("AppliedMaster"), *page.appliedMaster);
        if (page.number) {
            xml.writeStartElement(QStringLiteral("Properties"));
            xml.writeStartElement(QStringLiteral("Descriptor"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("list"));
            xml.writeStartElement(QStringLiteral("ListItem"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("enumeration"));
            xml.writeCharacters(QStringLiteral("Arabic"));
            xml.writeEndElement();
            xml.writeStartElement(QStringLiteral("ListItem"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("long"));
            xml.writeCharacters(QString::number(*page.number));
            xml.writeEndElement();
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    for (const Frame &frame : spread.rectangles)
        writeFrame(xml, frame, "Rectangle");
    for (const Frame &frame : spread.textFrames)
        writeFrame(xml, frame, "TextFrame");
    for (const Group &group : spread.groups)
        writeGroup(xml, group);
    xml.writeEndElement();
    return part.finish();
}

QByteArray storyPart(const QString &id, const Story &story)
{
    PartWriter part("Story");
    QXmlStreamWriter &xml = part.xml();
    xml.writeStartElement(QStringLiteral("Story"));
    xml.writeAttribute(QStringLiteral("Self"), id);
    for (const QList<QStringList> &paragraph : story) {
        xml.writeStartElement(QStringLiteral("ParagraphStyleRange"));
        for (const QStringList &range : paragraph) {
            xml.writeStartElement(QStringLiteral("CharacterStyleRange"));
            for (const QString &content : range)
                xml.writeTextElement(QStringLiteral("Content"), content);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    return part.finish();
}

QByteArray backingStoryPart(const Package &package)
{
    PartWriter part("BackingStory");
    QXmlStreamWriter &xml = part.xml();
    xml.writeStartElement(QStringLiteral("XmlStory"));
    xml.writeAttribute(QStringLiteral("Self"), QStringLiteral("backing"));
    xml.writeStartElement(QStringLiteral("ParagraphStyleRange"));
    xml.writeStartElement(QStringLiteral("CharacterStyleRange"));
    xml.writeStartElement(QStringLiteral("XMLElement"));
    xml.writeAttribute(QStringLiteral("Self"), QStringLiteral("root"));
    xml.writeAttribute(QStringLiteral("MarkupTag"), QStringLiteral("XMLTag/Root"));
    int index = 0;
    for (const auto &[tag, content] : package.tags) {
        xml.writeEmptyElement(QStringLiteral("XMLElement"));
        xml.writeAttribute(QStringLiteral("Self"), QStringLiteral("tag%1").arg(index++));
        xml.writeAttribute(QStringLiteral("MarkupTag"), QStringLiteral("XMLTag/") + tag);
        if (content)
            xml.writeAttribute(QStringLiteral("XMLContent"), *content);
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    return part.finish();
}

QByteArray preferencesPart(const Package &package)
{
    PartWriter part("Preferences");
    QXmlStreamWriter &xml = part.xml();
    xml.writeEmptyElement(QStringLiteral("DocumentPreference"));
    if (package.pageWidth)
        xml.writeAttribute(QStringLiteral("PageWidth"), *package.pageWidth);
    if (package.pageHeight)
        xml.writeAttribute(QStringLiteral("PageHeight"), *package.pageHeight);
    if (package.facingPages)
        xml.writeAttribute(QStringLiteral("FacingPages"), *package.facingPages);
    return part.finish();
}

QByteArray graphicPart(const Package &package)
{
    PartWriter part("Graphic");
    QXmlStreamWriter &xml = part.xml();
    for (const Color &color : package.colors) {
        xml.writeEmptyElement(QStringLiteral("Color"));
        xml.writeAttribute(QStringLiteral("Self"), color.self);
        xml.writeAttribute(QStringLiteral("Space"), color.space);
        xml.writeAttribute(QStringLiteral("ColorValue"), color.colorValue);
    }
    return part.finish();
}

QByteArray stylesPart(const Package &package)
{
    PartWriter part("Styles");
    QXmlStreamWriter &xml = part.xml();
    for (int group = 0; group < package.styleGroups; ++group) {
        xml.writeStartElement(QStringLiteral("RootObjectStyleGroup"));
        xml.writeAttribute(QStringLiteral("Self"), QStringLiteral("styles%1").arg(group));
        for (const Style &style : package.styles) {
            xml.writeEmptyElement(QStringLiteral("ObjectStyle"));
            xml.writeAttribute(QStringLiteral("Self"), style.self);
            if (style.strokeType)
                xml.writeAttribute(QStringLiteral("StrokeType"), *style.strokeType);
            if (style.strokeColor)
                xml.writeAttribute(QStringLiteral("StrokeColor"), *style.strokeColor);
            if (style.strokeWeight)
                xml.writeAttribute(QStringLiteral("StrokeWeight"), *style.strokeWeight);
        }
        xml.writeEndElement();
    }
    return part.finish();
}

} // namespace

Frame Frame::box(const QString &self, double x, double y, double w, double h)
{
    Frame frame;
    frame.self = self;
    frame.itemTransform = QStringLiteral("1 0 0 1 %1 %2").arg(fixtureNumber(x), fixtureNumber(y));
    frame.anchors = {QStringLiteral("0 0"), QStringLiteral("0 %1").arg(fixtureNumber(h)),
                     QStringLiteral("%1 %2").arg(fixtureNumber(w), fixtureNumber(h)),
                     QStringLiteral("%1 0").arg(fixtureNumber(w))};
    return frame;
}

Frame Frame::onSpread(const QString &self, const QRectF &rect, const QSizeF &spreadSize)
{
    return box(self, rect.x() - spreadSize.width() / 2, rect.y() - spreadSize.height() / 2,
               rect.width(), rect.height());
}

Frame &Frame::with(const QString &name, const QString &value)
{
    attributes.append({name, value});
    return *this;
}

QMap<QString, QByteArray> packageParts(const Package &package)
{
    QMap<QString, QByteArray> parts;
    parts.insert(QStringLiteral("mimetype"), "application/vnd.adobe.indesign-idml-package");
    parts.insert(QStringLiteral("XML/BackingStory.xml"), backingStoryPart(package));
    if (package.writePreferences)
        parts.insert(QStringLiteral("Resources/Preferences.xml"), preferencesPart(package));
    if (package.writeGraphic)
        parts.insert(QStringLiteral("Resources/Graphic.xml"), graphicPart(package));
    if (package.writeStyles)
        parts.insert(QStringLiteral("Resources/Styles.xml"), stylesPart(package));
    for (const Spread &spread : package.spreads)
        parts.insert(QStringLiteral("Spreads/Spread_%1.xml").arg(spread.self),
                     spreadPart(spread, false));
    for (const Spread &spread : package.masters)
        parts.insert(QStringLiteral("MasterSpreads/MasterSpread_%1.xml").arg(spread.self),
                     spreadPart(spread, true));
    for (auto it = package.stories.constBegin(); it != package.stories.constEnd(); ++it)
        parts.insert(QStringLiteral("Stories/Story_%1.xml").arg(it.key()),
                     storyPart(it.key(), it.value()));
    for (auto it = package.rawParts.constBegin(); it != package.rawParts.constEnd(); ++it)
        parts.insert(it.key(), it.value());
    return parts;
}

QList<ZipEntry> packageEntries(const Package &package)
{
    const QMap<QString, QByteArray> parts = packageParts(package);
    QList<ZipEntry> entries;
    entries.append({QStringLiteral("mimetype"), parts.value(QStringLiteral("mimetype")), false, {}});
    for (auto it = parts.constBegin(); it != parts.constEnd(); ++it) {
        if (it.key() != QLatin1String("mimetype"))
            entries.append({it.key(), it.value(), true, {}});
    }
    return entries;
}

bool writeZip(const QString &path, const QList<ZipEntry> &entries, QString *error)
{
    const auto failed = [error, &path](const QString &what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, what);
        return false;
    };
    QFile::remove(path);
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return failed(QStringLiteral("cannot be created"));
    for (const ZipEntry &entry : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2024;
        info.tmz_date.tm_mday = 1;
        uLong versionMadeBy = 20;
        if (entry.unixMode) {
            info.external_fa = uLong(*entry.unixMode) << 16;
            versionMadeBy = (3 << 8) | 20;
        }
        const QByteArray name = entry.name.toUtf8();
        const int opened = zipOpenNewFileInZip4_64(
            zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
            entry.deflate ? Z_DEFLATED : 0, entry.deflate ? Z_DEFAULT_COMPRESSION : 0, 0,
            -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, versionMadeBy, 1 << 11, 0);
        if (opened != ZIP_OK
            || zipWriteInFileInZip(zip, entry.bytes.constData(), unsigned(entry.bytes.size()))
                   != ZIP_OK
            || zipCloseFileInZip(zip) != ZIP_OK) {
            zipClose(zip, nullptr);
            return failed(QStringLiteral("the entry %1 cannot be written").arg(entry.name));
        }
    }
    if (zipClose(zip, nullptr) != ZIP_OK)
        return failed(QStringLiteral("cannot be completed"));
    return true;
}

bool writePackage(const QString &path, const Package &package, QString *error)
{
    return writeZip(path, packageEntries(package), error);
}

Package syntheticAlbum(int spreadCount, bool facingPages, bool frameIds, const QSizeF &pageSize)
{
    Package package;
    package.pageWidth = fixtureNumber(pageSize.width());
    package.pageHeight = fixtureNumber(pageSize.height());
    package.facingPages = facingPages ? QStringLiteral("true") : QStringLiteral("false");
    package.colors = {{QStringLiteral("Color/Black"), QStringLiteral("CMYK"),
                       QStringLiteral("0 0 0 100")},
                      {QStringLiteral("Color/Paper"), QStringLiteral("CMYK"),
                       QStringLiteral("0 0 0 0")}};
    package.styles = {{QStringLiteral("ObjectStyle/$ID/[Normal Graphics Frame]"),
                       QStringLiteral("StrokeStyle/$ID/Solid"), QStringLiteral("Color/Black"),
                       QStringLiteral("0.5")}};
    const double pw = pageSize.width();
    const double ph = pageSize.height();
    const QSizeF spreadSize(facingPages ? 2 * pw : pw, ph);
    for (int s = 0; s < spreadCount; ++s) {
        Spread spread;
        spread.self = QStringLiteral("sp%1").arg(s);
        const int firstPage = facingPages ? 2 * s + 1 : s + 1;
        if (facingPages) {
            spread.pages.append({QStringLiteral("pg%1").arg(firstPage),
                                 QStringLiteral("0 %1 %2 0").arg(-pw).arg(ph), firstPage,
                                 QStringLiteral("mA")});
            spread.pages.append({QStringLiteral("pg%1").arg(firstPage + 1),
                                 QStringLiteral("0 0 %1 %2").arg(ph).arg(pw), firstPage + 1,
                                 QStringLiteral("mA")});
        } else {
            spread.pages.append({QStringLiteral("pg%1").arg(firstPage),
                                 QStringLiteral("0 0 %1 %2").arg(ph).arg(pw), firstPage,
                                 QStringLiteral("mA")});
        }
        // Ten placements of four patterns: layouts repeat, as in a real album design.
        const double shift = 25.0 * (s % 10);
        const int pattern = (s / 10 + s) % 4;
        QList<std::pair<QRectF, QString>> frames; // rectangle, tag name or empty
        const double page = facingPages ? pw : 0; // the right page's left edge
        switch (pattern) {
        case 0:
            frames = {{{0, 0, pw, ph}, QStringLiteral("template-page-compatible")},
                      {{page + 40 + shift, 60, pw / 2 - 60, ph / 3}, QStringLiteral("template-right-side-only")},
                      {{page + 40 + shift, ph / 2, pw / 2 - 60, ph / 3}, QStringLiteral("template-right-side-only")}};
            break;
        case 1:
            frames = {{{pw / 4 + shift, ph / 4, pw, ph / 2}, QStringLiteral("frame-priority")},
                      {{20, 20, pw / 5, ph / 6}, QString()}};
            break;
        case 2:
            frames = {{{30 + shift, 30, pw / 2 - 45, ph / 2 - 45}, QStringLiteral("template-left-side-only")},
                      {{pw / 2 + 15, 30, pw / 2 - 45, ph / 2 - 45}, QStringLiteral("template-left-side-only")},
                      {{30, ph / 2 + 15, pw - 60 - shift, ph / 2 - 45}, QStringLiteral("template-left-side-only")},
                      {{page + 50, 50 + shift, pw - 100, ph - 100}, QString()}};
            break;
        default:
            for (int k = 0; k < 4; ++k) {
                const double w = spreadSize.width() / 2 - 30;
                frames.append({{15 + (k % 2) * (w + 15) + (k == 0 ? shift : 0),
                                15 + (k / 2) * (ph / 2), w - 15, ph / 2 - 30},
                               k == 0 ? QStringLiteral("frame-priority") : QString()});
            }
            break;
        }
        for (qsizetype k = 0; k < frames.size(); ++k) {
            const QString self = QStringLiteral("u%1_%2").arg(s).arg(k);
            Frame frame = Frame::onSpread(self, frames.at(k).first, spreadSize);
            frame.with(QStringLiteral("AppliedObjectStyle"),
                       QStringLiteral("ObjectStyle/$ID/[Normal Graphics Frame]"))
                .with(QStringLiteral("FillColor"), QStringLiteral("Swatch/None"));
            frame.imageLinks = {QStringLiteral("file:///images/image_%1_%2.jpg").arg(s).arg(k)};
            spread.rectangles.append(frame);
            if (!frames.at(k).second.isEmpty())
                package.tags.append({frames.at(k).second, self});
            if (frameIds) {
                const QRectF r = frames.at(k).first;
                const QString story = QStringLiteral("f%1_%2").arg(s).arg(k);
                Frame label = Frame::onSpread(QStringLiteral("t%1_%2").arg(s).arg(k),
                                              QRectF(r.x() + 2, r.y() + 2, 60, 20), spreadSize);
                label.with(QStringLiteral("ParentStory"), story);
                spread.textFrames.append(label);
                package.stories.insert(story, {{{QStringLiteral("Frame")},
                                                {QStringLiteral("A%1").arg(k + 1)}}});
            }
        }
        if (frameIds) {
            const QString story = QStringLiteral("mat%1").arg(s);
            Frame mat = Frame::onSpread(QStringLiteral("m%1").arg(s),
                                        QRectF(spreadSize.width() - 120, ph - 30, 100, 20),
                                        spreadSize);
            mat.with(QStringLiteral("ParentStory"), story);
            spread.textFrames.append(mat);
            package.stories.insert(story,
                                   {{{QStringLiteral("Mat ID: %1").arg(1000 + s)}}});
        }
        package.spreads.append(spread);
    }
    return package;
}

} // namespace IDMLFixture
