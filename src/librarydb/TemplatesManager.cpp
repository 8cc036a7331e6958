/*
 * Keeps two kinds of state: the template libraries by name, and three maps of the layouts last
 * used, from spread index to frames code to unique key. Loading reads the library files into a new
 * map and swaps it in under m_librariesMutex, and lookups by name copy the pointer out under the
 * same lock; the last-used maps are reached without it. Those maps are saved and restored in two
 * forms, an XML text and a keyed archive, whose readers skip entries they cannot use. Until
 * loadLibraries has run, lookups of size, like state and popularity find no library.
 */
#include "TemplatesManager.h"

#include "DBLibraryWrapper.h"

#include <templates/TemplateLayout.h>

#include <foundation/FreeSpaceWriting.h>
#include <foundation/PathsManager.h>
#include <platform/FVError.h>
#include <platform/Log.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kDSStore = QStringLiteral(".DS_Store");
const QString kLibraryExtension = QStringLiteral("db");

// These element names and the archive keys below are part of the saved data: the readers look for
// them literally, so a changed name loses the maps stored under the old one.
constexpr const char *kLastUsedLayoutsIPad = "last_used_layouts_ipad";
constexpr const char *kLastUsedLayoutsPrint = "last_used_layouts_print";
constexpr const char *kLastUsedPageLayouts = "last_used_page_layouts";

constexpr const char *kArchiveIPadKey = "LastUsedLayoutsIPadDictionary";
constexpr const char *kArchivePrintKey = "LastUsedLayoutsPrintDictionary";
constexpr const char *kArchivePageKey = "LastUsedPageLayouts";

// One spread's map as compact JSON, the unique key being the value under the frames code key, as
// in {"hv1":"abc"}.
QString lastUsedMapText(const QMap<QString, QString> &lastUsed)
{
    QJsonObject object;
    for (auto it = lastUsed.cbegin(); it != lastUsed.cend(); ++it)
        object.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// All or nothing: a single value that is not a string rejects the whole text, while an empty
// object is accepted as an empty map.
std::optional<QMap<QString, QString>> lastUsedMapFromText(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QMap<QString, QString> lastUsed;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        lastUsed.insert(it.key(), it.value().toString());
    }
    return lastUsed;
}

void writeLastUsedList(QXmlStreamWriter &writer, const char *elementName,
                       const TemplatesManager::LastUsedLayouts &layouts)
{
    writer.writeStartElement(QString::fromLatin1(elementName));
    // An empty text keeps the element open, so an empty list is written as start and end tag.
    writer.writeCharacters(QString());
    for (auto it = layouts.cbegin(); it != layouts.cend(); ++it) {
        writer.writeStartElement(QStringLiteral("layout"));
        writer.writeTextElement(QStringLiteral("key"), QString::number(it.key()));
        writer.writeTextElement(QStringLiteral("code"), lastUsedMapText(it.value()));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// The texts of the first "key" and the first "code" child of a "layout" element; reading ends on
// the element's end tag.
struct LayoutEntry
{
    QString key;
    QString code;
};

LayoutEntry readLayoutEntry(QXmlStreamReader &reader)
{
    LayoutEntry entry;
    bool hasKey = false;
    bool hasCode = false;
    // Repeated and unknown children are skipped whole, which keeps the reader on the level of the
    // layout element. A missing child leaves its text empty, and fromXMLElement then passes over
    // the entry.
    while (reader.readNextStartElement()) {
        if (reader.name() == QLatin1String("key") && !hasKey) {
            entry.key = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            hasKey = true;
        } else if (reader.name() == QLatin1String("code") && !hasCode) {
            entry.code = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            hasCode = true;
        } else {
            reader.skipCurrentElement();
        }
    }
    return entry;
}

QVariantMap archivedLastUsed(const TemplatesManager::LastUsedLayouts &layouts)
{
    QVariantMap archived;
    for (auto it = layouts.cbegin(); it != layouts.cend(); ++it) {
        QVariantMap lastUsed;
        for (auto entry = it.value().cbegin(); entry != it.value().cend(); ++entry)
            lastUsed.insert(entry.key(), entry.value());
        archived.insert(QString::number(it.key()), lastUsed);
    }
    return archived;
}

// Takes what it can: a key that is no whole number drops that spread, and a value that is no text
// drops only itself, unlike in lastUsedMapFromText. A spread whose values were all dropped stays,
// with an empty map.
TemplatesManager::LastUsedLayouts lastUsedFromArchive(const QVariant &value)
{
    TemplatesManager::LastUsedLayouts layouts;
    const QVariantMap archived = value.toMap();
    for (auto it = archived.cbegin(); it != archived.cend(); ++it) {
        bool isIndex = false;
        const qint64 spreadIndex = it.key().toLongLong(&isIndex);
        if (!isIndex || it.value().typeId() != QMetaType::QVariantMap)
            continue;
        QMap<QString, QString> lastUsed;
        const QVariantMap entries = it.value().toMap();
        for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
            if (entry.value().typeId() == QMetaType::QString)
                lastUsed.insert(entry.key(), entry.value().toString());
        }
        layouts.insert(spreadIndex, lastUsed);
    }
    return layouts;
}

} // namespace

TemplatesManager::TemplatesManager() = default;

// Restores the maps from the archive and then reads the libraries from disk, since these are not
// archived. A restored manager neither runs initPaths nor becomes the layouts' delegate;
// globalManager does both for its own.
TemplatesManager::TemplatesManager(KeyedUnarchiver &coder)
{
    m_dictLastUsedLayoutsIPad =
        lastUsedFromArchive(coder.decodeVariant(QString::fromLatin1(kArchiveIPadKey)));
    m_dictLastUsedLayoutsPrint =
        lastUsedFromArchive(coder.decodeVariant(QString::fromLatin1(kArchivePrintKey)));
    m_dictLastUsedPageLayouts =
        lastUsedFromArchive(coder.decodeVariant(QString::fromLatin1(kArchivePageKey)));
    loadLibraries(true);
}

TemplatesManager::~TemplatesManager()
{
    // Another manager may be registered, such as the global one when a restored one goes away, and
    // its registration must stay. A delegate left pointing at this object would dangle.
    if (TemplateLayout::libraryDelegate() == this)
        TemplateLayout::setLibraryDelegate(nullptr);
}

TemplatesManager *TemplatesManager::globalManager()
{
    // Lives for the whole run; a function-local static is made exactly once.
    static TemplatesManager *const shared = [] {
        // The folders are checked before the layouts can reach the manager. No libraries are
        // loaded here: loadLibraries has to be called separately.
        auto *manager = new TemplatesManager;
        manager->initPaths();
        TemplateLayout::setLibraryDelegate(manager);
        return manager;
    }();
    return shared;
}

void TemplatesManager::initPaths()
{
    const PathsManager &paths = PathsManager::sharedManager();
    PathsManager::checkFolderExistsAtPath(paths.pathLibraries());
    PathsManager::checkFolderExistsAtPath(paths.pathUserLibraries());
}

void TemplatesManager::loadLibraries(bool includeUserLibraries)
{
    const PathsManager &paths = PathsManager::sharedManager();
    // Files are read into this map without the lock, so lookups meanwhile go on with the old set
    // and see either the old or the new one whole, never a mix. The user folder comes second
    // because a later library replaces an earlier one of the same name.
    QMap<QString, TemplateLibraryPtr> libraries;
    loadLibrariesBelow(paths.pathLibraries(), false, libraries);
    if (includeUserLibraries)
        loadLibrariesBelow(paths.pathUserLibraries(), true, libraries);
    {
        QMutexLocker locker(&m_librariesMutex);
        m_dictLibraries.swap(libraries);
    }
    // The replaced libraries go here, outside the lock.
    libraries.clear();
    checkForPopularityUpdate();
}

void TemplatesManager::loadLibrariesBelow(const QString &root, bool isUserRoot,
                                          QMap<QString, TemplateLibraryPtr> &libraries)
{
    const QDir rootDirectory(root);
    const QStringList entries = rootDirectory.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Looks one level down: library files lie in the folders below root, and files directly in
    // root or in deeper folders are not read. A root that does not exist gives an empty listing
    // and so no libraries.
    for (const QString &entry : entries) {
        const QString folderPath = root + QLatin1Char('/') + entry;
        if (folderPath.contains(kDSStore))
            continue;
        const QFileInfo folderInfo(folderPath);
        if (!folderInfo.isDir())
            continue;
        const QStringList fileNames =
            QDir(folderPath).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QString &fileName : fileNames) {
            if (fileName.contains(kDSStore))
                continue;
            const QFileInfo fileInfo(fileName);
            // The comparison is case-sensitive: "A.db" is read, "A.DB" is not.
            if (fileInfo.suffix() != kLibraryExtension)
                continue;
            // The name becomes part of the paths of the library's user data.
            if (!DBLibraryWrapper::isSinglePathComponent(fileInfo.completeBaseName())) {
                FV_LOG(QStringLiteral("Library file %1 has no usable name; it is skipped.")
                           .arg(folderPath + QLatin1Char('/') + fileName));
                continue;
            }
            TemplateLibraryPtr library = DBLibraryWrapper::sharedObject()->readLibraryAtPath(
                folderPath + QLatin1Char('/') + fileName);
            if (!library)
                continue;
            library->setIsUsers(isUserRoot);
            libraries.insert(library->name(), library);
        }
    }
}

TemplateLibraryPtr TemplatesManager::libraryWithName(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    // Copied out while the map cannot be swapped; the caller uses the library after the lock is
    // released.
    QMutexLocker locker(&m_librariesMutex);
    return m_dictLibraries.value(name);
}

QSizeF TemplatesManager::spreadSizeForLibraryWithName(const QString &name) const
{
    const TemplateLibraryPtr library = libraryWithName(name);
    if (!library)
        return QSizeF(0, 0);
    return QSizeF(library->spreadWidth(), library->spreadHeight());
}

QList<TemplateLibraryPtr> TemplatesManager::allLibraries() const
{
    // A snapshot in order of name, since QMap lists its values by key; a later reload does not
    // change the list.
    QMutexLocker locker(&m_librariesMutex);
    return m_dictLibraries.values();
}

void TemplatesManager::userChangeTemplateLayout(const TemplateLayout *oldLayout,
                                                const TemplateLayout *newLayout,
                                                ProjectContext *project)
{
    if (!project)
        return;
    // The two halves are independent: with no old layout only the new one is reported, and a
    // library that is not loaded is passed over. The old layout goes first, also when both are the
    // same one.
    if (oldLayout) {
        if (const TemplateLibraryPtr library = libraryWithName(oldLayout->libraryName()))
            library->projectUnusedTemplate(project, oldLayout->uniqueKey());
    }
    if (newLayout) {
        if (const TemplateLibraryPtr library = libraryWithName(newLayout->libraryName()))
            library->projectUsedTemplate(project, newLayout->uniqueKey());
    }
}

void TemplatesManager::sendLocalTemplatesPopularity() {}

void TemplatesManager::checkForPopularityUpdate() {}

// The last character separates two alignment cases of one code: hv gives hv1 for alignment 0 and
// hv0 for any other, so each case keeps its own last layout.
QString TemplatesManager::lastUsedKey(const QString &framesCode,
                                      const TemplatePickingParams &params)
{
    return framesCode
           + (params.backgroundFrameAlignment == 0 ? QStringLiteral("1") : QStringLiteral("0"));
}

TemplatesManager::LastUsedLayouts &TemplatesManager::lastUsedLayoutsFor(
    qint32 orientation, const TemplatePickingParams &params)
{
    // The page side is tested first: anything but Both goes to the page map whatever the
    // orientation. Otherwise every orientation but Tablet shares the print map. Remembering,
    // looking up and forgetting all choose their map here, so a choice is found again only with an
    // orientation and params that lead to the same map.
    if (params.pageSide != PageSide::Both)
        return m_dictLastUsedPageLayouts;
    if (orientation != LibraryPageOrientation::Tablet)
        return m_dictLastUsedLayoutsPrint;
    return m_dictLastUsedLayoutsIPad;
}

void TemplatesManager::addToLastUsedLayoutsLayoutWithUniqueKey(const QString &uniqueKey,
                                                               const QString &framesCode,
                                                               qint64 spreadIndex,
                                                               qint32 orientation,
                                                               const TemplatePickingParams &params)
{
    LastUsedLayouts &layouts = lastUsedLayoutsFor(orientation, params);
    // Operator [] adds an empty map for a new spread, also when the test below then stores
    // nothing.
    QMap<QString, QString> &lastUsed = layouts[spreadIndex];
    if (!uniqueKey.isEmpty() && !framesCode.isNull())
        lastUsed.insert(lastUsedKey(framesCode, params), uniqueKey);
}

std::optional<QString> TemplatesManager::lastUsedLayoutCodeForFramesCode(
    const QString &framesCode, qint64 spreadIndex, qint32 orientation,
    const TemplatePickingParams &params)
{
    if (framesCode.isEmpty())
        return std::nullopt;
    LastUsedLayouts &layouts = lastUsedLayoutsFor(orientation, params);
    const auto entry = layouts.constFind(spreadIndex);
    if (entry == layouts.cend()) {
        // Looking up an unknown spread leaves an empty map behind, so this lookup changes state,
        // and the empty map is saved along with the others.
        layouts.insert(spreadIndex, {});
        return std::nullopt;
    }
    const auto found = entry->constFind(lastUsedKey(framesCode, params));
    if (found == entry->cend())
        return std::nullopt;
    return *found;
}

void TemplatesManager::removeLastUsedLayoutCodeForFramesCode(const QString &framesCode,
                                                             qint64 spreadIndex, qint32 orientation,
                                                             const TemplatePickingParams &params)
{
    if (framesCode.isEmpty())
        return;
    // Forgets the whole spread in the chosen map, with all its codes and both alignments;
    // framesCode decides only whether anything is removed.
    lastUsedLayoutsFor(orientation, params).remove(spreadIndex);
}

void TemplatesManager::resetLastUsedLayouts()
{
    m_dictLastUsedLayoutsPrint.clear();
    m_dictLastUsedLayoutsIPad.clear();
    m_dictLastUsedPageLayouts.clear();
}

QString TemplatesManager::asXMLString() const
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    // Writes the bare root element with none of the last-used maps; asXMLStringLocal writes those.
    writer.writeStartElement(QString::fromLatin1(kXMLRootElementName));
    writer.writeCharacters(QString());
    writer.writeEndElement();
    return xml;
}

QString TemplatesManager::asXMLStringLocal() const
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartElement(QString::fromLatin1(kXMLRootElementName));
    writeLastUsedList(writer, kLastUsedLayoutsIPad, m_dictLastUsedLayoutsIPad);
    writeLastUsedList(writer, kLastUsedLayoutsPrint, m_dictLastUsedLayoutsPrint);
    writeLastUsedList(writer, kLastUsedPageLayouts, m_dictLastUsedPageLayouts);
    writer.writeEndElement();
    return xml;
}

// Expects the reader on the root's start tag, whose name is not checked, and on well-formed input
// leaves it on the matching end tag. Entries are added to what the maps already hold, and a
// repeated code takes the later value; call resetLastUsedLayouts first where the old choices have
// to go.
void TemplatesManager::fromXMLElement(QXmlStreamReader &reader)
{
    if (!reader.isStartElement())
        return;
    while (reader.readNextStartElement()) {
        LastUsedLayouts *layouts = nullptr;
        if (reader.name() == QLatin1String(kLastUsedLayoutsIPad))
            layouts = &m_dictLastUsedLayoutsIPad;
        else if (reader.name() == QLatin1String(kLastUsedLayoutsPrint))
            layouts = &m_dictLastUsedLayoutsPrint;
        else if (reader.name() == QLatin1String(kLastUsedPageLayouts))
            layouts = &m_dictLastUsedPageLayouts;
        if (!layouts) {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() != QLatin1String("layout")) {
                reader.skipCurrentElement();
                continue;
            }
            const LayoutEntry entry = readLayoutEntry(reader);
            if (entry.key.isEmpty() || entry.code.isEmpty())
                continue;
            bool isIndex = false;
            const qint64 spreadIndex = entry.key.toLongLong(&isIndex);
            const std::optional<QMap<QString, QString>> lastUsed = lastUsedMapFromText(entry.code);
            // Tested before the map is touched, so that a bad entry does not leave an empty spread
            // behind.
            if (!isIndex || !lastUsed)
                continue;
            QMap<QString, QString> &target = (*layouts)[spreadIndex];
            for (auto it = lastUsed->cbegin(); it != lastUsed->cend(); ++it)
                target.insert(it.key(), it.value());
        }
    }
}

bool TemplatesManager::fromXMLString(const QString &xml)
{
    // A first pass checks that the text is one well-formed element without a DTD, so nothing
    // is read from a document that turns out broken or that declares entities.
    {
        QXmlStreamReader check(xml);
        int elements = 0;
        int depth = 0;
        while (!check.atEnd()) {
            const QXmlStreamReader::TokenType token = check.readNext();
            if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
                return false;
            // Depth 0 means that no element is open, so a root with two children still counts as
            // one element. Text without an element is caught by the test after the loop.
            if (token == QXmlStreamReader::StartElement) {
                if (depth == 0)
                    ++elements;
                ++depth;
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        if (check.hasError() || elements != 1)
            return false;
    }
    // The check has used up its reader, so the text is read again from the start; the loop passes
    // an XML declaration and comments before the root.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    fromXMLElement(reader);
    // True says that the text was well formed, not that entries were taken from it.
    return true;
}

bool TemplatesManager::readGlobalStateFile(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder works lazily: the bytes are converted when its result becomes a QString, so this
    // has to happen before hasError is asked.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    return fromXMLString(text);
}

bool TemplatesManager::writeGlobalStateFile(const QString &filePath) const
{
    FVError error;
    // The text comes from asXMLString, so the last-used maps do not reach this file.
    if (!writeToFileIfEnoughFreeDiskSpace(asXMLString(), filePath, true, QStringConverter::Utf8,
                                          &error)) {
        FV_LOG(QStringLiteral("could not write the template-library state file %1: %2")
                   .arg(filePath, error.message));
        return false;
    }
    return true;
}

void TemplatesManager::encodeWithCoder(KeyedArchiver &coder) const
{
    // The archive constructor reads back the same three keys and map shape; the two must change
    // together.
    coder.encodeVariant(QString::fromLatin1(kArchiveIPadKey),
                        archivedLastUsed(m_dictLastUsedLayoutsIPad));
    coder.encodeVariant(QString::fromLatin1(kArchivePrintKey),
                        archivedLastUsed(m_dictLastUsedLayoutsPrint));
    coder.encodeVariant(QString::fromLatin1(kArchivePageKey),
                        archivedLastUsed(m_dictLastUsedPageLayouts));
}

ArchiveFactory TemplatesManager::archiveFactory()
{
    return [](KeyedUnarchiver &decoder) -> ArchivablePtr {
        // Runs the archive constructor, so making the object also reads the libraries from disk.
        return std::make_shared<TemplatesManager>(decoder);
    };
}

std::optional<LikeState> TemplatesManager::layoutLikeStateForTemplate(const TemplateLayout &layout,
                                                                      bool singlePageBaseTemlate)
{
    const TemplateLibraryPtr library = libraryWithName(layout.libraryName());
    // With the layout's library not loaded there is no answer, which the caller can tell apart
    // from a real state.
    if (!library)
        return std::nullopt;
    return library->getLayoutLikeStateForTemplate(layout, singlePageBaseTemlate);
}

bool TemplatesManager::setLikeStateForTemplate(LikeState state, const TemplateLayout &layout,
                                               bool singlePageBaseTemlate)
{
    const TemplateLibraryPtr library = libraryWithName(layout.libraryName());
    if (!library)
        return false;
    // The true returned below means that the library was found and given the state, no more.
    library->setLikeState(state, layout, singlePageBaseTemlate);
    return true;
}

std::optional<qint64> TemplatesManager::popularityForTemplate(const TemplateLayout &layout)
{
    const TemplateLibraryPtr library = libraryWithName(layout.libraryName());
    if (!library)
        return std::nullopt;
    return library->getPopularityForTemplate(layout.uniqueKey());
}
