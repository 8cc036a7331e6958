#pragma once
#include <QString>
#include <QStringList>

#include <memory>

struct FVError;
class FileEventStream;

/// Flag values of one file event, as the file-event stream of the original platform numbers them.
namespace FileEventFlag {
inline constexpr quint32 MustScanSubDirs = 0x1;
inline constexpr quint32 UserDropped = 0x2;
inline constexpr quint32 KernelDropped = 0x4;
inline constexpr quint32 HistoryDone = 0x10;
inline constexpr quint32 RootChanged = 0x20;
inline constexpr quint32 Mount = 0x40;
inline constexpr quint32 Unmount = 0x80;
inline constexpr quint32 ItemCreated = 0x100;
inline constexpr quint32 ItemRemoved = 0x200;
inline constexpr quint32 ItemInodeMetaMod = 0x400;
inline constexpr quint32 ItemRenamed = 0x800;
inline constexpr quint32 ItemModified = 0x1000;
inline constexpr quint32 ItemFinderInfoMod = 0x2000;
inline constexpr quint32 ItemChangeOwner = 0x4000;
inline constexpr quint32 ItemXattrMod = 0x8000;
/// Every "item changed" flag.
inline constexpr quint32 ItemChangeMask = 0xFF00;
inline constexpr quint32 ItemIsFile = 0x10000;
inline constexpr quint32 ItemIsDir = 0x20000;
} // namespace FileEventFlag

/// One coalesced event: a watched path and every flag seen for it during the latency.
struct FileEvent
{
    QString path;
    quint32 flags = 0;
    friend bool operator==(const FileEvent &, const FileEvent &) = default;
};

class FileEventStreamDelegate
{
public:
    virtual ~FileEventStreamDelegate() = default;
    /// Called on the stream's own thread.
    virtual void URLWatcherEventOccurred(FileEventStream *stream, const FileEvent &event) = 0;
};

/// Watches a list of files over inotify. The folders holding them are watched, not the files,
/// so an editor's atomic save (a new file renamed over the old one) is still seen. Events of the
/// watched paths are gathered for `latency` seconds after the first one, one event per path with
/// its flags joined, and then delivered on the stream's thread in the order the paths first
/// changed. When the kernel drops events (its queue overflowed), the watched files are compared
/// with what was last seen of them and each changed one is reported.
class FileEventStream final
{
public:
    /// Starts at once; events from now on only. Null (with *error) when no folder of the paths
    /// can be watched.
    static std::unique_ptr<FileEventStream> create(const QStringList &paths, double latency,
                                                   FileEventStreamDelegate *delegate,
                                                   FVError *error = nullptr);
    /// Stops the thread; events still pending are dropped (flush first to deliver them).
    ~FileEventStream();
    FileEventStream(const FileEventStream &) = delete;
    FileEventStream &operator=(const FileEventStream &) = delete;

    QStringList paths() const;
    double latency() const;

    /// Reads what the kernel has queued and delivers every pending event now, on the stream's
    /// thread, returning once they are delivered. From the stream's thread it runs inline.
    void flushSync();

    struct Private;

private:
    explicit FileEventStream(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
