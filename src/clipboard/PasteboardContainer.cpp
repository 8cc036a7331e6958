/*
 * Packs copied album content and the source project's settings into a keyed archive on the
 * copy/cut/paste board, and turns such an archive back into a container. For a copy,
 * pasteboardContainerWithDocument fills in the project fields, items are added through the
 * setters, and writeToPasteboard encodes and stores the result. For a paste,
 * containerFromPasteboard limits the size, containerFromArchivedData decodes against the list of
 * permitted classes, and the decoding constructor checks the values. A failure gives a null
 * container and an optional refusal, whose sentence showPasteRefusedAlert displays. Registered
 * classes are shared process-wide and must be added before the decode that needs them.
 */
#include "PasteboardContainer.h"

#include "AlbumManagerInterface.h"
#include "NamedPasteboard.h"
#include "PasteboardArchiveSupport.h"
#include "PasteboardBounds.h"

#include <foundation/AlertService.h>
#include <foundation/ArchivedColor.h>
#include <foundation/ArchivedFont.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/ProjectContext.h>
#include <foundation/Utilities+Alerts.h>
#include <platform/Log.h>
#include <templates/LayoutBounds.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>

#include <QMutex>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <utility>

using namespace PasteboardArchiveSupport;

namespace {

struct RegisteredClasses
{
    QMutex mutex;
    ArchiveClassList classes;
};

// A function-local static is built on the first call, so a registration made during static
// initialisation of another source file still finds a constructed registry.
RegisteredClasses &registeredClasses()
{
    static RegisteredClasses registry;
    return registry;
}

NamedPasteboard *copyCutPastePasteboard()
{
    return NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));
}

} // namespace

// Decodes each field under the key encodeWithCoder wrote, then checks the numbers. A constructor
// cannot return null, so a problem is recorded in the coder and construction carries on; the
// object is usable only if the coder is still valid afterwards, which containerFromArchivedData
// tests.
PasteboardContainer::PasteboardContainer(KeyedUnarchiver &coder)
{
    m_containsSpreads = coder.decodeBool(QStringLiteral("containsSpreads"));
    m_spreadElements = decodeListOf<SpreadPasteboardItem>(coder, QStringLiteral("spreads"));
    m_imageElements = coder.decodeObjectList(QStringLiteral("images"));
    // The list mixes item classes, so it is decoded untyped and its elements are tested here; one
    // element of another class empties the whole list and fails the decode.
    for (const ArchivablePtr &element : std::as_const(m_imageElements)) {
        if (!std::dynamic_pointer_cast<ImagePateboardItem>(element)
            && !std::dynamic_pointer_cast<TextPasteboardItem>(element)) {
            coder.failWithError(QStringLiteral("\"images\" holds an object of another class"));
            m_imageElements.clear();
            break;
        }
    }
    m_textElements = coder.decodeObjectList(QStringLiteral("textElements"));
    m_projectIdentifier = coder.decodeString(QStringLiteral("projectIdentifier"));
    m_libraryName = coder.decodeString(QStringLiteral("libraryName"));
    // Stored as a 32-bit float, so a ratio of 1.5 survives exactly but 1.4 comes back as about
    // 1.39999998; compare it with a tolerance.
    m_projectAlbumRatio =
        static_cast<double>(coder.decodeFloat(QStringLiteral("projectAlbumRatio")));
    m_projectUseTemplatesWith3to2FramesRatio =
        coder.decodeBool(QStringLiteral("projectUseTemplatesWith3to2FramesRatio"));
    m_projectUseTemplatesWithoutSquareFrames =
        coder.decodeBool(QStringLiteral("projectUseTemplatesWithoutSquareFrames"));
    m_projectHasInnerBleedSupport = coder.decodeBool(QStringLiteral("projectHasInnerBleedSupport"));
    m_isMattedAlbum = coder.decodeBool(QStringLiteral("isMattedAlbum"));
    // The key's spelling is part of the archive format: encodeWithCoder writes the same one, and
    // changing either side alone would lose the box.
    m_selectionBoundingBox = coder.decodeRect(QStringLiteral("selectinBoundingBox"));
    m_designerSpreadGap =
        static_cast<double>(coder.decodeFloat(QStringLiteral("designerSpreadGap")));
    m_copiedFromMainView = coder.decodeBool(QStringLiteral("copiedFromMainView"));

    const QString item = QStringLiteral("payload");
    const double bound = LayoutBounds::kMaxTemplateUnits;
    PasteboardBounds::checkNumber(coder, item, QStringLiteral("projectAlbumRatio"),
                                  m_projectAlbumRatio, 0, bound);
    PasteboardBounds::checkNumber(coder, item, QStringLiteral("designerSpreadGap"),
                                  m_designerSpreadGap, -bound, bound);
    // A copy of nothing selected records a box of the largest extent; the designer's items are
    // placed by the box, which then must be a usable one.
    const double any = std::numeric_limits<double>::max();
    const QRectF &box = m_selectionBoundingBox;
    const std::pair<const char *, double> edges[] = {
        {"x", box.x()}, {"y", box.y()}, {"width", box.width()}, {"height", box.height()}};
    // One check per edge lets the message name the edge, as in "selectinBoundingBox width". The
    // limits are the largest finite doubles, so a huge but finite box gets past this loop, while
    // infinity lies outside.
    for (const auto &[edge, value] : edges)
        PasteboardBounds::checkNumber(
            coder, item, QStringLiteral("selectinBoundingBox %1").arg(QLatin1String(edge)), value,
            -any, any);
    const bool placedByBox = std::any_of(
        m_imageElements.cbegin(), m_imageElements.cend(), [](const ArchivablePtr &element) {
            return std::dynamic_pointer_cast<DesignerPasteboardItem>(element)
                   || std::dynamic_pointer_cast<TextPasteboardItem>(element);
        });
    if (placedByBox && coder.isValid() && !LayoutBounds::isUsableFrame(box))
        coder.failWithError(QStringLiteral("The selection box %1 of the designer's items is not "
                                           "finite, of no negative size and within %2 units")
                                .arg(LayoutBounds::describe(box))
                                .arg(bound));
}

// Writes flags and numbers every time but leaves out empty lists and null strings, so their
// absence in the archive stands for an unset field. The keys must stay in step with the decoding
// constructor.
void PasteboardContainer::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeBool(QStringLiteral("containsSpreads"), m_containsSpreads);
    if (!m_spreadElements.isEmpty())
        coder.encodeObjectList(QStringLiteral("spreads"), archivables(m_spreadElements));
    if (!m_imageElements.isEmpty())
        coder.encodeObjectList(QStringLiteral("images"), archivables(m_imageElements));
    if (!m_textElements.isEmpty())
        coder.encodeObjectList(QStringLiteral("textElements"), archivables(m_textElements));
    if (!m_projectIdentifier.isNull())
        coder.encodeString(QStringLiteral("projectIdentifier"), m_projectIdentifier);
    if (!m_libraryName.isNull())
        coder.encodeString(QStringLiteral("libraryName"), m_libraryName);
    coder.encodeFloat(QStringLiteral("projectAlbumRatio"), static_cast<float>(m_projectAlbumRatio));
    coder.encodeBool(QStringLiteral("projectUseTemplatesWith3to2FramesRatio"),
                     m_projectUseTemplatesWith3to2FramesRatio);
    coder.encodeBool(QStringLiteral("projectUseTemplatesWithoutSquareFrames"),
                     m_projectUseTemplatesWithoutSquareFrames);
    coder.encodeBool(QStringLiteral("projectHasInnerBleedSupport"), m_projectHasInnerBleedSupport);
    coder.encodeBool(QStringLiteral("isMattedAlbum"), m_isMattedAlbum);
    coder.encodeRect(QStringLiteral("selectinBoundingBox"), m_selectionBoundingBox);
    coder.encodeFloat(QStringLiteral("designerSpreadGap"), static_cast<float>(m_designerSpreadGap));
    coder.encodeBool(QStringLiteral("copiedFromMainView"), m_copiedFromMainView);
}

ArchiveFactory PasteboardContainer::archiveFactory()
{
    return [](KeyedUnarchiver &coder) -> ArchivablePtr {
        return std::make_shared<PasteboardContainer>(coder);
    };
}

// Builds the allow-list afresh on each call, in order of rising precedence, since a later insert
// replaces an earlier entry of the same name: layouts, colours and fonts first, then
// registrations, then the payload classes. A registration may thus take over the entry for
// ArchivedFont but not the one for TextPasteboardItem.
ArchiveClassList PasteboardContainer::archiveClassList()
{
    ArchiveClassList classes = TemplateLayout::archiveClassList();
    classes.insert(QString::fromLatin1(LayoutFrame::kArchiveClassName),
                   LayoutFrame::archiveFactory());
    classes.insert(QString::fromLatin1(TemplateLayout::kArchiveClassName),
                   TemplateLayout::archiveFactory());
    classes.insert(QString::fromLatin1(ArchivedColor::kArchiveClassName),
                   ArchivedColor::archiveFactory());
    classes.insert(QString::fromLatin1(ArchivedFont::kArchiveClassName),
                   ArchivedFont::archiveFactory());
    {
        RegisteredClasses &registry = registeredClasses();
        const QMutexLocker locker(&registry.mutex);
        for (auto it = registry.classes.cbegin(); it != registry.classes.cend(); ++it)
            classes.insert(it.key(), it.value());
    }
    // The payload classes themselves cannot be replaced by a registration.
    classes.insert(QString::fromLatin1(kArchiveClassName), archiveFactory());
    classes.insert(QString::fromLatin1(SpreadPasteboardItem::kArchiveClassName),
                   SpreadPasteboardItem::archiveFactory());
    classes.insert(QString::fromLatin1(ImagePateboardItem::kArchiveClassName),
                   ImagePateboardItem::archiveFactory());
    classes.insert(QString::fromLatin1(DesignerPasteboardItem::kArchiveClassName),
                   DesignerPasteboardItem::archiveFactory());
    classes.insert(QString::fromLatin1(TextPasteboardItem::kArchiveClassName),
                   TextPasteboardItem::archiveFactory());
    return classes;
}

// Ignores an empty name or an empty factory without a report. Registering a name twice keeps the
// later factory, and lists already returned by archiveClassList are copies that do not change.
void PasteboardContainer::registerArchiveClass(const QString &className, ArchiveFactory factory)
{
    if (className.isEmpty() || !factory)
        return;
    RegisteredClasses &registry = registeredClasses();
    const QMutexLocker locker(&registry.mutex);
    registry.classes.insert(className, std::move(factory));
}

// Either argument may be null; the fields it would have supplied then keep their defaults. Items,
// selection box and spread gap are not set here.
PasteboardContainerPtr PasteboardContainer::pasteboardContainerWithDocument(
    const ProjectContext *document, const AlbumManagerInterface *albumManager)
{
    auto container = std::make_shared<PasteboardContainer>();
    container->m_containsSpreads = false;
    if (document) {
        const QUrl url = document->fileURL();
        if (!url.isEmpty())
            container->m_projectIdentifier = url.toString(QUrl::FullyEncoded);
        const QStringList libraries = document->arrayLibrariesNames();
        if (!libraries.isEmpty())
            container->m_libraryName = libraries.last();
    }
    if (albumManager) {
        container->m_projectUseTemplatesWith3to2FramesRatio =
            albumManager->useTemplatesWith3to2FramesRatio();
        container->m_projectUseTemplatesWithoutSquareFrames =
            albumManager->useTemplatesWithoutSquareFrames();
        // An album without a size has no ratio; 0 rather than a NaN that equals nothing.
        const QSizeF size = albumManager->albumSizeInInches(false);
        // An album 12 wide and 8 high gives 1.5; one with height 0 gives 0.0.
        container->m_projectAlbumRatio = size.height() != 0.0 ? size.width() / size.height() : 0.0;
        container->m_projectHasInnerBleedSupport = albumManager->innerBleedIsNonZero();
        container->m_isMattedAlbum = albumManager->isMattedAlbum();
    }
    return container;
}

// Keeps the order of the list and skips text items. The returned pointers share the container's
// items, so changing one changes the payload.
QList<ImagePateboardItemPtr> PasteboardContainer::imagePasteboardItems() const
{
    QList<ImagePateboardItemPtr> items;
    for (const ArchivablePtr &element : m_imageElements) {
        if (auto item = std::dynamic_pointer_cast<ImagePateboardItem>(element))
            items.append(item);
    }
    return items;
}

QByteArray PasteboardContainer::archivedData() const
{
    return KeyedArchiver::archivedData(*this);
}

PasteboardContainerPtr PasteboardContainer::containerFromArchivedData(const QByteArray &data,
                                                                      FVError *error)
{
    if (data.isEmpty()) {
        return failWith<PasteboardContainerPtr>(error, kPasteboardContainerErrorDomain,
                                                ErrorNotAPayload,
                                                QStringLiteral("The pasteboard data is empty"));
    }
    KeyedUnarchiver unarchiver(data, archiveClassList(), kMaxArchiveDepth, kMaxArchiveBytes);
    ArchivablePtr root;
    // Validity is tested twice: the archive itself may be unreadable, and decoding the root runs
    // the item constructors, which may fail the coder although an object comes back.
    if (unarchiver.isValid())
        root = unarchiver.decodeObject(QStringLiteral("root"));
    if (!unarchiver.isValid())
        return failWith<PasteboardContainerPtr>(error, unarchiver.error());
    auto container = std::dynamic_pointer_cast<PasteboardContainer>(root);
    if (!container) {
        return failWith<PasteboardContainerPtr>(
            error, kPasteboardContainerErrorDomain, ErrorNotAPayload,
            QStringLiteral("The archive holds no pasteboard container"));
    }
    return container;
}

bool PasteboardContainer::writeToPasteboard() const
{
    // Encoding comes before clearContents, so an empty archive leaves the board's previous
    // contents in place. A failed writeObjects comes after the clearing, when they are already
    // gone.
    const QByteArray data = archivedData();
    if (data.isEmpty())
        return false;
    PasteboardItem item;
    item.setData(QString::fromLatin1(NamedPasteboard::kPublicData), data);
    NamedPasteboard *board = copyCutPastePasteboard();
    board->clearContents();
    return board->writeObjects({item});
}

namespace {

FVError pasteRefusal(PasteboardContainer::ErrorCode code, const QString &sentence)
{
    return FVError{QString::fromLatin1(kPasteboardContainerErrorDomain), code, sentence};
}

// The two sizes are substituted in a single arg call, actual size first and limit second, so the
// first text cannot be mistaken for a place marker of the second.
FVError tooLargeRefusal(qint64 bytes, qint64 limit)
{
    return pasteRefusal(PasteboardContainer::ErrorPayloadTooLarge,
                        localized("PasteRefusedTooLarge")
                            .arg(Utilities::readableByteCount(double(bytes)),
                                 Utilities::readableByteCount(double(limit))));
}

// What the user is told of a payload that did not decode: sentences of the payload's own
// checks as they are, the decoder's findings by their kind.
FVError refusalOfDecode(const FVError &error)
{
    // ErrorNotAPayload carries internal wording, such as "The pasteboard data is empty", so it is
    // not passed on but falls through to the sentence about damaged data.
    if (error.domain == QLatin1String(kPasteboardContainerErrorDomain)
        && error.code != PasteboardContainer::ErrorNotAPayload)
        return error;
    if (error.domain == QLatin1String(kKeyedArchiveErrorDomain)
        && error.code == qint64(KeyedArchiveError::WrongValue))
        return pasteRefusal(PasteboardContainer::ErrorValueOutOfRange,
                            localized("PasteRefusedValueOutOfRange"));
    return pasteRefusal(PasteboardContainer::ErrorNotAPayload,
                        localized("PasteRefusedDamaged").arg(BrandedBuildManager::shortAppName()));
}

} // namespace

// Returns null both for a board with nothing to paste and for a refused payload; `refusal` tells
// them apart, staying empty in the first case. It is cleared at the start, so a caller may reuse
// one object for several calls.
PasteboardContainerPtr PasteboardContainer::containerFromPasteboard(FVError *refusal)
{
    if (refusal)
        *refusal = {};
    NamedPasteboard *board = copyCutPastePasteboard();
    const QList<PasteboardItem> items = board->pasteboardItems();
    if (items.isEmpty()) {
        // An empty board may mean that the board itself turned away a payload; the byte count it
        // kept lets the user be told why nothing can be pasted.
        if (refusal && board->refusedPayloadBytes() > 0)
            *refusal = tooLargeRefusal(board->refusedPayloadBytes(), NamedPasteboard::kMaxMirroredBytes);
        return nullptr;
    }
    const PasteboardItem &first = items.first();
    const QString type = QString::fromLatin1(NamedPasteboard::kPublicData);
    if (!first.hasType(type))
        return nullptr;
    const QByteArray data = first.data(type);
    // The limit is 64 MiB: 67108864 bytes are still decoded, one byte more is refused before any
    // decoding starts.
    if (data.size() > kMaxArchiveBytes) {
        FV_LOG(QStringLiteral("Ignored a pasteboard payload of %1 bytes").arg(data.size()));
        if (refusal)
            *refusal = tooLargeRefusal(data.size(), kMaxArchiveBytes);
        return nullptr;
    }
    FVError error;
    PasteboardContainerPtr container = containerFromArchivedData(data, &error);
    if (!container) {
        FV_LOG(
            QStringLiteral("Ignored pasteboard data%1 that is no payload: %2")
                .arg(first.fromOtherProcess ? QStringLiteral(" from another process") : QString(),
                     error.message));
        if (refusal)
            *refusal = refusalOfDecode(error);
    }
    return container;
}

void PasteboardContainer::showPasteRefusedAlert(const FVError &refusal, QObject *window)
{
    AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
        localized("PasteRefusedTitle"), {localized("OkPopupAlertButton")}, refusal.message);
    alert.request().parentWindow = window;
    alert.runModal();
}

// Counts the spreads in the payload, caching the result by the board's change count. A payload
// that fails to decode is cached as 0, so its failure is logged once per change and not at every
// call.
qint64 PasteboardContainer::numberOfSpreadsOnPasteboard()
{
    // Menus ask this on every validation; the payload is decoded once per change of the board.
    static qint64 countedChange = -1;
    static qint64 count = 0;
    const qint64 change = copyCutPastePasteboard()->changeCount();
    if (change == countedChange)
        return count;
    const PasteboardContainerPtr container = containerFromPasteboard();
    count = container && container->containsSpreads() ? container->spreadElements().size() : 0;
    // Stores the number read before decoding: if the board changed in between, the next call sees
    // a different number and counts again.
    countedChange = change;
    return count;
}
