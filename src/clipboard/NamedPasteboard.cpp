/*
 * Keeps named boards in process memory and links a mirrored one to the system clipboard in both
 * directions. A write appends items, publishes the board's first item and then emits changed(); a
 * clipboard signal from another instance replaces the board's content. A flag and an owner mark
 * keep the board from reading back its own mirror. Each change raises the change count before the
 * signal, so listeners see the new count.
 */
#include "NamedPasteboard.h"

#include <platform/Log.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <map>
#include <memory>

namespace {

// Marks clipboard data this process wrote, so that its own mirror is not taken over again.
constexpr const char *kOwnerMimeType = "application/x-folvara-pasteboard-owner";

// Gives null without a QGuiApplication or off its thread, because QClipboard may be used only on
// the GUI thread. Callers then leave the mirroring out.
QClipboard *systemClipboard()
{
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread())
        return nullptr;
    return QGuiApplication::clipboard();
}

} // namespace

// The static map owns the boards, so callers must not delete the pointer, which stays the same for
// repeated calls with one name.
NamedPasteboard *NamedPasteboard::pasteboardWithName(const QString &name)
{
    static std::map<QString, std::unique_ptr<NamedPasteboard>> boards;
    auto found = boards.find(name);
    if (found != boards.end())
        return found->second.get();
    const QString mime = name == QLatin1String(kCopyCutPastePasteboardName)
                             ? QString::fromLatin1(kCopyCutPasteMimeType)
                             : QString();
    // Plain new, because std::make_unique cannot reach the private constructor.
    auto *board = new NamedPasteboard(name, mime);
    boards.emplace(name, std::unique_ptr<NamedPasteboard>(board));
    return board;
}

NamedPasteboard::NamedPasteboard(const QString &name, const QString &mirrorMimeType)
    : m_name(name)
    , m_mirrorMimeType(mirrorMimeType)
{
    if (m_mirrorMimeType.isEmpty())
        return;
    if (QClipboard *clipboard = systemClipboard()) {
        connect(clipboard, &QClipboard::dataChanged, this,
                &NamedPasteboard::systemClipboardChanged);
        // Takes over a payload that was on the clipboard before this board existed, for which no
        // signal will come.
        systemClipboardChanged();
    }
}

// Process id and board name, for example "4242:copyCutPastePasteboard", so two running instances
// have different marks.
QByteArray NamedPasteboard::ownerMark() const
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + m_name.toUtf8();
}

// Leaves the system clipboard as it is; the count rises and the signal goes out even when the
// board was already empty.
qint64 NamedPasteboard::clearContents()
{
    m_items.clear();
    m_refusedPayloadBytes = 0;
    ++m_changeCount;
    Q_EMIT changed();
    return m_changeCount;
}

bool NamedPasteboard::writeObjects(const QList<PasteboardItem> &items)
{
    if (items.isEmpty())
        return false;
    // Iterates by copy, so clearing the flag does not touch the caller's items.
    for (PasteboardItem item : items) {
        item.fromOtherProcess = false;
        m_items.append(item);
    }
    m_refusedPayloadBytes = 0;
    ++m_changeCount;
    mirrorToSystemClipboard();
    Q_EMIT changed();
    return true;
}

QList<PasteboardItem> NamedPasteboard::pasteboardItems() const
{
    return m_items;
}

void NamedPasteboard::mirrorToSystemClipboard()
{
    if (m_mirrorMimeType.isEmpty() || m_items.isEmpty())
        return;
    QClipboard *clipboard = systemClipboard();
    if (!clipboard)
        return;
    // Writes append, so without a clearContents before it a new item is not the first and the old
    // one is mirrored again.
    const PasteboardItem &first = m_items.first();
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kOwnerMimeType), ownerMark());
    if (first.hasType(QString::fromLatin1(kPublicData)))
        mime->setData(m_mirrorMimeType, first.data(QString::fromLatin1(kPublicData)));
    if (first.hasType(QString::fromLatin1(kPublicUTF8PlainText)))
        mime->setText(QString::fromUtf8(first.data(QString::fromLatin1(kPublicUTF8PlainText))));
    // Stops a dataChanged raised inside setMimeData; one delivered later is caught by the owner
    // mark.
    m_writingMirror = true;
    // The clipboard takes ownership of `mime`.
    clipboard->setMimeData(mime);
    m_writingMirror = false;
}

// Another instance copied: its payload becomes this board's one item. Anything else on the
// clipboard (text copied elsewhere) leaves the board alone, as a named board is not the
// general clipboard.
void NamedPasteboard::systemClipboardChanged()
{
    if (m_writingMirror)
        return;
    QClipboard *clipboard = systemClipboard();
    if (!clipboard)
        return;
    const QMimeData *mime = clipboard->mimeData();
    if (!mime || !mime->hasFormat(m_mirrorMimeType))
        return;
    if (mime->data(QString::fromLatin1(kOwnerMimeType)) == ownerMark())
        return;
    const QByteArray data = mime->data(m_mirrorMimeType);
    // Exactly 64 MiB (67,108,864 bytes) is still accepted.
    if (data.size() > kMaxMirroredBytes) {
        FV_LOG(QStringLiteral("Ignored a pasteboard payload of %1 bytes from another process")
                   .arg(data.size()));
        // The user's last copy is the refused one: a paste tells them so instead of bringing
        // an older copy.
        m_items.clear();
        m_refusedPayloadBytes = data.size();
        ++m_changeCount;
        Q_EMIT changed();
        return;
    }
    PasteboardItem item;
    item.fromOtherProcess = true;
    item.setData(QString::fromLatin1(kPublicData), data);
    m_items = {item};
    m_refusedPayloadBytes = 0;
    ++m_changeCount;
    Q_EMIT changed();
}
