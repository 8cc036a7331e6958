#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

/// A private FOLVARA_HOME for one test: every file the program writes lands in a temporary
/// folder that is removed afterwards. The previous value comes back on destruction.
class ScopedFolvaraHome
{
public:
    ScopedFolvaraHome();
    ~ScopedFolvaraHome();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

/// Sets (or, with none, removes) environment variables while it lives; each comes back as it
/// was on destruction.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment();
    void set(const char *name, const std::optional<QByteArray> &value);

private:
    struct Previous
    {
        QByteArray name;
        std::optional<QByteArray> value;
    };
    QList<Previous> m_previous;
};

/// Collects what the program logs while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    QStringList lines() const;
    /// The lines without the "<function> [Line <n>] " in front of each message.
    QStringList messages() const;
    bool contains(const QString &fragment) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

/// Collects Qt's own messages (its warnings included, from any thread) while it lives.
class QtMessageCapture
{
public:
    QtMessageCapture();
    ~QtMessageCapture();
    QStringList lines() const;
};

/// Points the resource folder elsewhere while it lives; the previous folder comes back after.
class ScopedResourceDirectory
{
public:
    explicit ScopedResourceDirectory(const QString &directory);
    ~ScopedResourceDirectory();
    ScopedResourceDirectory(const ScopedResourceDirectory &) = delete;
    ScopedResourceDirectory &operator=(const ScopedResourceDirectory &) = delete;

private:
    QString m_previous;
};

/// The resource folder the build lays out (FOLVARA_RESOURCES set by ctest).
QString testResourceDirectory();

/// The path of a file under tests/fixtures, and its bytes (the test fails when it cannot be
/// read).
QString testFixturePath(const QString &relativePath);
QByteArray testFixture(const QString &relativePath);

/// Every volume reports the given byte counts to the free-space checks while it lives;
/// std::nullopt makes the volume unreadable. The folder asked about is kept in `askedFolder`.
class ScopedVolumeSize
{
public:
    ScopedVolumeSize(std::optional<qint64> totalBytes, std::optional<qint64> freeBytes);
    ~ScopedVolumeSize();
    ScopedVolumeSize(const ScopedVolumeSize &) = delete;
    ScopedVolumeSize &operator=(const ScopedVolumeSize &) = delete;

    QString askedFolder;
};

/// A small disk of its own that cannot be written: a memory file system with the given folders,
/// mounted read-only under a temporary folder while it lives. Only where the tests may mount
/// one (root on a machine that allows it); `isMounted()` says whether it is there.
class ScopedReadOnlyVolume
{
public:
    explicit ScopedReadOnlyVolume(const QStringList &folders = {});
    ~ScopedReadOnlyVolume();
    ScopedReadOnlyVolume(const ScopedReadOnlyVolume &) = delete;
    ScopedReadOnlyVolume &operator=(const ScopedReadOnlyVolume &) = delete;

    bool isMounted() const { return m_mounted; }
    /// Why it could not be mounted.
    QString problem() const { return m_problem; }
    QString filePath(const QString &relative) const;

private:
    QTemporaryDir m_dir;
    QString m_mountPoint;
    QString m_problem;
    bool m_mounted = false;
};

/// A small disk of its own that can be written: a memory file system of `bytes` mounted under
/// a temporary folder while it lives, filled up to `freeBytes` left when asked (fill()). Only
/// where the tests may mount one; `isMounted()` says whether it is there.
class ScopedSmallVolume
{
public:
    explicit ScopedSmallVolume(qint64 bytes = 1024 * 1024);
    ~ScopedSmallVolume();
    ScopedSmallVolume(const ScopedSmallVolume &) = delete;
    ScopedSmallVolume &operator=(const ScopedSmallVolume &) = delete;

    bool isMounted() const { return m_mounted; }
    QString problem() const { return m_problem; }
    QString mountPoint() const { return m_mountPoint; }
    QString filePath(const QString &relative) const;
    /// Writes a file that leaves about `freeBytes` of the volume free; false when it cannot.
    bool fill(qint64 freeBytes);

private:
    QTemporaryDir m_dir;
    QString m_mountPoint;
    QString m_problem;
    bool m_mounted = false;
};

/// The most memory this process held above what it held when this was made, from the
/// kernel's own counts (/proc/self/status: VmRSS, VmHWM after the peak was reset to the
/// present). A bound for tests, not a timing.
class ResidentMemoryPeak
{
public:
    ResidentMemoryPeak();
    /// Bytes of the peak above the start; -1 when the counts cannot be read.
    qint64 increaseBytes() const;
    /// One of the counts of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 without it.
    static qint64 statusBytes(const char *field);

private:
    qint64 m_startBytes = -1;
};

/// Turns the event loop until the condition holds; false when it still fails after two minutes
/// (a hang, not a timing).
bool processEventsUntil(const std::function<bool()> &condition);
