#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

/// One item on a pasteboard: data by type ("public.data", "public.utf8-plain-text", ...).
struct PasteboardItem
{
    QHash<QString, QByteArray> dataByType;
    /// True when the item was written by another running instance of the program and came
    /// over through the system clipboard; such data is never trusted beyond its decoding.
    bool fromOtherProcess = false;

    void setData(const QString &type, const QByteArray &data) { dataByType.insert(type, data); }
    QByteArray data(const QString &type) const { return dataByType.value(type); }
    bool hasType(const QString &type) const { return dataByType.contains(type); }
    QStringList types() const { return dataByType.keys(); }
};

/// The program's own named pasteboards, kept in the process. A board created with a MIME type
/// is mirrored to the system clipboard under it, so that other running instances can paste
/// what this one copied (and this one what they copied); boards without one (drag boards)
/// never touch the system clipboard. Main thread only.
class NamedPasteboard : public QObject
{
    Q_OBJECT

public:
    /// Generic data and plain text types of pasteboard items.
    static constexpr const char *kPublicData = "public.data";
    static constexpr const char *kPublicUTF8PlainText = "public.utf8-plain-text";

    /// Copy, cut and paste of album content; mirrored under kCopyCutPasteMimeType.
    static constexpr const char *kCopyCutPastePasteboardName = "copyCutPastePasteboard";
    static constexpr const char *kCopyCutPasteMimeType = "application/x-folvara-copycutpaste";
    /// Timeline indexes during a drag; in-process only.
    static constexpr const char *kIndexesPasteboardName = "indexes_pasteboard";
    /// Largest payload taken over from the system clipboard.
    static constexpr qsizetype kMaxMirroredBytes = 64 * 1024 * 1024;

    /// The board of that name, created on first use ("copyCutPastePasteboard" mirrored, every
    /// other name in-process only). Boards live until the program ends.
    static NamedPasteboard *pasteboardWithName(const QString &name);

    QString name() const { return m_name; }
    /// Empty for an in-process board.
    QString mirrorMimeType() const { return m_mirrorMimeType; }

    /// Removes every item; returns the new change count.
    qint64 clearContents();
    /// Appends the items; false when there is nothing to write.
    bool writeObjects(const QList<PasteboardItem> &items);
    QList<PasteboardItem> pasteboardItems() const;
    /// Grows with every change of the board.
    qint64 changeCount() const { return m_changeCount; }
    /// The size of the last payload another instance copied when it was too large to take
    /// over (the board is then empty); 0 once anything else is on the board.
    qint64 refusedPayloadBytes() const { return m_refusedPayloadBytes; }

Q_SIGNALS:
    void changed();

private:
    NamedPasteboard(const QString &name, const QString &mirrorMimeType);
    void mirrorToSystemClipboard();
    void systemClipboardChanged();
    QByteArray ownerMark() const;

    QString m_name;
    QString m_mirrorMimeType;
    QList<PasteboardItem> m_items;
    qint64 m_changeCount = 0;
    qint64 m_refusedPayloadBytes = 0;
    bool m_writingMirror = false;
};
