/*
 * Turns what drawing the spreads has collected into one XML tree and has a stylesheet make the
 * package file from it. verifyRendering drives the work after the last spread: the generate
 * methods append their sections under m_root, and saveGeneratedXml then writes the tree to a
 * temporary file and hands it to XSLTBridgeForIDML. The sections read lists that drawSpread and
 * its helpers filled (spread, page and story ids, swatches, finished spread elements), so running
 * this earlier would describe a document with gaps. At the end those lists are emptied.
 */
#include "IDMLSpreadRenderer.h"

#include "XSLTBridgeForIDML.h"

#include <foundation/ApplicationVersion.h>
#include <platform/FVError.h>
#include <foundation/Utilities.h>
#include <platform/FileWriting.h>
#include <platform/Log.h>

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QUrl>

#include <libxml/tree.h>

namespace {

// Builds a detached element holding plain text; the caller owns it until xmlAddChild hands it to a
// tree. xmlNodeAddContent takes raw text, so an ampersand in a name needs no escaping here and is
// escaped when the tree is written.
xmlNodePtr idmlPackageText(const char *name, const QString &text)
{
    xmlNodePtr node = xmlNewNode(nullptr, reinterpret_cast<const xmlChar *>(name));
    const QByteArray utf8 = text.toUtf8();
    xmlNodeAddContent(node, reinterpret_cast<const xmlChar *>(utf8.constData()));
    return node;
}

QString idmlPackageLength(double value)
{
    return QString::asprintf("%.3f", value);
}

} // namespace

// The section order here is the order of the elements under m_root. Saving comes last because it
// serialises the whole tree, and the lists are cleared after that because the design map and the
// save both read them.
void IDMLSpreadRenderer::verifyRendering()
{
    generateMetaInformation();
    generateDesignmapInformation();
    generatePreferencesInformation();
    generateGraphicParameters();
    generateMasterSpreadInformation();
    generateSpreadsInformation();
    // One unreadable photo in any spread keeps the whole package from being written; the state
    // below is reset in that case too.
    if (hasUnreadablePictures())
        FV_LOG(QStringLiteral("A photo of the package could not be found: no IDML package."));
    else
        saveGeneratedXml();
    m_spreadsPageCount = 0;
    m_firstPageNumber = 0;
    m_matIDsCount = 0;
    // The spread nodes already hang under m_root by now, so clearing m_generatedSpreadElements
    // further down drops pointers and frees nothing; the document still owns the nodes.
    m_uniqueIDMLElementsUUIDs.clear();
    m_masterSpreadUUIDs.clear();
    m_spreadUUIDs.clear();
    m_generatedSpreadElements.clear();
    m_storiesStrings.clear();
    m_storiesUUIDs.clear();
}

void IDMLSpreadRenderer::generateMetaInformation()
{
    QVariantMap meta = scheme(QStringLiteral("Metainf"));
    QVariantMap metadata = meta.value(QStringLiteral("Metadata")).toMap();
    const QDateTime current = QDateTime::currentDateTime();
    // The offset is in minutes and its sign is written apart from its digits, hence the absolute
    // values. For example -210 gives '-', 210 / 60 = 3 and 210 % 60 = 30, so the stamp ends in
    // -0330.
    const int offset = current.offsetFromUtc() / 60;
    const QString now = current.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm"))
                        + QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+',
                                            std::abs(offset) / 60, std::abs(offset) % 60);
    metadata.insert(QStringLiteral("CreatorTool"), ApplicationVersion::fullApplicationName());
    metadata.insert(QStringLiteral("CreateDate"), now);
    metadata.insert(QStringLiteral("MetadataDate"), now);
    metadata.insert(QStringLiteral("ModifyDate"), now);
    meta.insert(QStringLiteral("Metadata"), metadata);
    xmlAddChild(m_root, elementFromDictionary(meta, QStringLiteral("Metainf")));
}

void IDMLSpreadRenderer::generateDesignmapInformation()
{
    QVariantMap map = scheme(QStringLiteral("Designmap"));
    // value().toMap() yields a copy, so each nested map has to be inserted back after it is
    // changed; without that the edits would be lost. The same holds for Layer and Section below.
    QVariantMap document = map.value(QStringLiteral("document")).toMap();
    document.insert(QStringLiteral("ActiveLayer"), m_baseItemLayerUUID);
    const QString profile = settings().colorProfile.description();
    document.insert(QStringLiteral("RGBProfile"), profile.isEmpty() ? QStringLiteral("sRGB IEC61966-2.1") : profile);
    map.insert(QStringLiteral("document"), document);
    QVariantMap layer = map.value(QStringLiteral("Layer")).toMap();
    layer.insert(QStringLiteral("Self"), m_baseItemLayerUUID);
    map.insert(QStringLiteral("Layer"), layer);
    QVariantMap section = map.value(QStringLiteral("Section")).toMap();
    section.insert(QStringLiteral("Self"), m_baseAlternateLayoutUUID);
    // Counts the pages of the spreads, not those of the master spread, which
    // generateParametersForPage files under m_masterSpreadUUIDs.
    const QString pages = QString::number(m_spreadUUIDs.value(QStringLiteral("Pages")).size());
    section.insert(QStringLiteral("Length"), pages);
    section.insert(QStringLiteral("AlternateLayoutLength"), pages);
    section.insert(QStringLiteral("PageStart"), m_spreadUUIDs.value(QStringLiteral("Pages")).value(0));
    // m_firstPageNumber stays 0 until a spread is drawn; the lower bound keeps the section's start
    // at 1 or above.
    section.insert(QStringLiteral("PageNumberStart"),
                   QString::number(std::max<qint64>(1, m_firstPageNumber)));
    map.insert(QStringLiteral("Section"), section);
    xmlNodePtr node = elementFromDictionary(map, QStringLiteral("Designmap"));
    // The ids that become part of these file names are the Self values of the stories, the master
    // spread and the spreads, so the names follow from ids already given out while drawing.
    for (const QString &story : std::as_const(m_storiesUUIDs))
        xmlAddChild(node, idmlPackageText("Stories", QStringLiteral("Stories/Story_%1.xml").arg(story)));
    xmlNodePtr master = xmlNewChild(node, nullptr, reinterpret_cast<const xmlChar *>("idPkgMasterSpread"), nullptr);
    xmlAddChild(master, idmlPackageText("src", QStringLiteral("MasterSpreads/MasterSpread_%1.xml")
                                                    .arg(m_baseMasterSpreadUUID)));
    xmlNodePtr spreads = xmlNewChild(node, nullptr, reinterpret_cast<const xmlChar *>("idPkgSpread"), nullptr);
    for (const QString &spread : m_spreadUUIDs.value(QStringLiteral("Spreads")))
        xmlAddChild(spreads, idmlPackageText("src", QStringLiteral("Spreads/Spread_%1.xml").arg(spread)));
    xmlAddChild(m_root, node);
}

void IDMLSpreadRenderer::generatePreferencesInformation()
{
    QVariantMap preferences = scheme(QStringLiteral("Preferences"));
    QVariantMap document = preferences.value(QStringLiteral("DocumentPreference")).toMap();
    // The trim size, with the bleed where a reader looks for it.
    const QSizeF trim = trimPageSize();
    // The zone is set in inches and IDML lengths are points: a bleed of 0.125 becomes 9 and is
    // written as 9.000.
    const QSizeF bleed = settings().bleedZone * 72.0;
    document.insert(QStringLiteral("PageWidth"), idmlPackageLength(trim.width()));
    document.insert(QStringLiteral("PageHeight"), idmlPackageLength(trim.height()));
    document.insert(QStringLiteral("DocumentBleedUniformSize"), QStringLiteral("false"));
    document.insert(QStringLiteral("DocumentBleedTopOffset"), idmlPackageLength(bleed.height()));
    document.insert(QStringLiteral("DocumentBleedBottomOffset"),
                    idmlPackageLength(bleed.height()));
    // The edge at the spine has its own bleed setting, so it does not take bleed.width() as the
    // outer edge does.
    document.insert(QStringLiteral("DocumentBleedInsideOrLeftOffset"),
                    idmlPackageLength(insideBleedPoints()));
    document.insert(QStringLiteral("DocumentBleedOutsideOrRightOffset"),
                    idmlPackageLength(bleed.width()));
    preferences.insert(QStringLiteral("DocumentPreference"), document);
    QVariantMap margin = preferences.value(QStringLiteral("MarginPreference")).toMap();
    fillMarginPreferencesDictionary(margin);
    preferences.insert(QStringLiteral("MarginPreference"), margin);
    QVariantMap view = scheme(QStringLiteral("ViewPreference"));
    view.insert(QStringLiteral("HorizontalMeasurementUnits"), longUnitsNameFromUnitType(settings().generalUnits));
    view.insert(QStringLiteral("VerticalMeasurementUnits"), longUnitsNameFromUnitType(settings().generalUnits));
    view.insert(QStringLiteral("StrokeMeasurementUnits"), longUnitsNameFromUnitType(settings().strokeUnits));
    preferences.insert(QStringLiteral("ViewPreference"), view);
    xmlAddChild(m_root, elementFromDictionary(preferences, QStringLiteral("Preferences")));
}

void IDMLSpreadRenderer::generateGraphicParameters()
{
    xmlNodePtr graphic = xmlNewChild(m_root, nullptr, reinterpret_cast<const xmlChar *>("Graphic"), nullptr);
    // swatchForColor adds to m_colorSwatches while items are drawn, so the list is complete only
    // when no further item will ask for a colour.
    for (const QVariantMap &swatch : std::as_const(m_colorSwatches))
        xmlAddChild(graphic, elementFromDictionary(swatch, QStringLiteral("Color")));
}

void IDMLSpreadRenderer::generateMasterSpreadInformation()
{
    xmlNodePtr masters = xmlNewChild(m_root, nullptr, reinterpret_cast<const xmlChar *>("Masterspreads"), nullptr);
    QVariantMap master = scheme(QStringLiteral("Masterspread"));
    master.insert(QStringLiteral("Self"), m_baseMasterSpreadUUID);
    xmlNodePtr node = elementFromDictionary(master, QStringLiteral("Masterspread"));
    // The numbers 1 and 2 do not reach the output, since a master page is named A whatever its
    // number.
    xmlAddChild(node, generateParametersForPage(PageSideLeft, 1, true));
    xmlAddChild(node, generateParametersForPage(PageSideRight, 2, true));
    xmlAddChild(masters, node);
}

void IDMLSpreadRenderer::generateSpreadsInformation()
{
    xmlNodePtr spreads = xmlNewChild(m_root, nullptr, reinterpret_cast<const xmlChar *>("Spreads"), nullptr);
    // xmlAddChild passes ownership of each spread to the tree and sets its parent, which is how
    // the destructor knows not to free it a second time.
    for (Node spread : std::as_const(m_generatedSpreadElements))
        xmlAddChild(spreads, spread);
}

QByteArray IDMLSpreadRenderer::intermediateDocumentText() const
{
    xmlBufferPtr buffer = xmlBufferCreate();
    // Dumps the root element without indentation, so no white space is added around text. A node
    // dump carries no XML declaration, which is why one is put in front by hand.
    xmlNodeDump(buffer, m_document, m_root, 0, 0);
    QByteArray text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    text.append(reinterpret_cast<const char *>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    return text;
}

void IDMLSpreadRenderer::saveGeneratedXml()
{
    const QString destination = exportedFileNames().value(0);
    // Both cases end before any folder is made. An empty Spreads list means that drawSpread never
    // got past its first checks.
    if (destination.isEmpty() || m_spreadUUIDs.value(QStringLiteral("Spreads")).isEmpty()) {
        FV_LOG(QStringLiteral("No spread was rendered: no IDML package."));
        return;
    }
    // A folder of its own for each export, so that two exports at once never share files; a
    // work folder, which the launch after a killed run removes.
    FVError error;
    // A work folder is made only when m_workingFolder is not set; otherwise runFolder stays empty
    // and the given folder is used directly.
    const QString runFolder =
        m_workingFolder.isEmpty() ? FileWriting::makeWorkFolder(&error) : QString();
    if (m_workingFolder.isEmpty() && runFolder.isEmpty()) {
        reportRenderFailed(error);
        return;
    }
    const QString working = m_workingFolder.isEmpty()
                                ? QDir(runFolder).filePath(QStringLiteral("IDML Output"))
                                : m_workingFolder;
    // Runs on each return from here on, after success as well as failure. The folder in working is
    // deleted whole, also when it is m_workingFolder, so it must hold nothing that has to outlive
    // the export.
    const auto cleanUp = qScopeGuard([&] {
        QDir(working).removeRecursively();
        FileWriting::removeWorkFolder(runFolder);
    });
    QDir(working).removeRecursively();
    QDir().mkpath(working);
    const QString packageFolder = QDir(working).filePath(QStringLiteral("IDML Document"));
    // The folder the stylesheet writes into, as a plain path with a closing separator.
    xmlAddChild(m_root, idmlPackageText("Destination", QDir::cleanPath(packageFolder) + QLatin1Char('/')));
    // Serialised after the Destination element has joined the tree, since the stylesheet learns
    // its output folder from it, and before the space check, which needs the size of the text.
    const QByteArray text = intermediateDocumentText();
    const QString intermediate = QDir(working).filePath(QStringLiteral("idmlTemplateFile.xml"));
    if (!FileWriting::writeFile(text, intermediate, {.atomically = true, .checkFreeSpace = false}, &error)) {
        reportRenderFailed(WriteFailed, error.message);
        return;
    }
    // A folder that cannot be written says so before its free space is asked.
    const FVError problem = FileWriting::writeProblemAt(destination, text.size() + 5 * 1024 * 1024);
    if (!problem.isNull()) {
        reportRenderFailed(problem);
        return;
    }
    // The package replaces an older one only once it is whole (the zip goes through a
    // temporary file); a failure leaves the older one.
    XSLTBridgeForIDML bridge(m_stylesheetPath);
    QString message;
    // The intermediate file must still exist during this call; the guard above deletes it once the
    // method returns. The destination is noted as written only when the bridge succeeds.
    if (!bridge.generateIDMLDocumentAtPath(destination, intermediate, &message)) {
        reportRenderFailed(FileWriting::failureAt(destination, message));
    } else {
        noteWrittenFile(destination);
    }
}
