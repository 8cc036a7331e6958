/*
 * Gives tests a controlled environment: private settings folders, captured log output, faked or
 * really mounted volumes, and memory readings. Most helpers are scope objects that change
 * process-wide state when made or told to and undo it on destruction, so they must be destroyed in
 * reverse order of creation when they touch the same state. Some put back the earlier value, while
 * the log and volume size hooks are simply cleared. The two mounted volumes report failure through
 * a flag and a message, so a test has to check them before use.
 */
#include "TestEnvironment.h"
#include "PrivateHomeEnvironment.h"

#include <gtest/gtest.h>

#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/Log.h>
#include <platform/ResourceLocator.h>
#include <platform/UserDefaults.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/mount.h>

ScopedFolvaraHome::ScopedFolvaraHome()
{
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for an empty one.
    m_hadPrevious = qEnvironmentVariableIsSet("FOLVARA_HOME");
    m_previous = qgetenv("FOLVARA_HOME");
    qputenv("FOLVARA_HOME", m_dir.path().toUtf8());
    // Called after the variable has changed, here and in the destructor, so that the settings code
    // looks at the new folder.
    UserDefaults::settingsDirectoryDidChange();
}

ScopedFolvaraHome::~ScopedFolvaraHome()
{
    if (m_hadPrevious)
        qputenv("FOLVARA_HOME", m_previous);
    else
        qunsetenv("FOLVARA_HOME");
    UserDefaults::settingsDirectoryDidChange();
}

// Shared by the capture and the log handler. The mutex guards the lines because messages may come
// from other threads.
struct LogCapture::State
{
    QMutex mutex;
    QStringList lines;
};

LogCapture::LogCapture()
    : m_state(std::make_shared<State>())
{
    // The handler holds only a weak reference, so a copy of it that runs after the capture is gone
    // drops the line instead of touching freed memory.
    std::weak_ptr<State> weak = m_state;
    Log::setHandler([weak](const QString &line) {
        if (auto state = weak.lock()) {
            QMutexLocker lock(&state->mutex);
            state->lines.append(line);
        }
    });
}

LogCapture::~LogCapture()
{
    // Clears the handler without bringing back an earlier one, so captures must not be nested.
    Log::setHandler({});
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->lines;
}

QStringList LogCapture::messages() const
{
    static const QRegularExpression front(QStringLiteral("^.*? \\[Line \\d+\\] "));
    QStringList messages = lines();
    for (QString &line : messages)
        line.remove(front);
    return messages;
}

bool LogCapture::contains(const QString &fragment) const
{
    // Searches the full lines, so a fragment can also match the function name in front of a
    // message.
    const QStringList all = lines();
    for (const QString &line : all) {
        if (line.contains(fragment))
            return true;
    }
    return false;
}

namespace {

// File-wide because Qt takes a plain function pointer, which cannot carry an object. Only one
// QtMessageCapture may therefore live at a time.
QMutex s_qtMessagesMutex;
QStringList s_qtMessages;
QtMessageHandler s_previousQtHandler = nullptr;

void recordQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&s_qtMessagesMutex);
        s_qtMessages.append(message);
    }
    // Passes the message on after the lock is released, so that outside code never runs under it.
    if (s_previousQtHandler)
        s_previousQtHandler(type, context, message);
}

} // namespace

ScopedEnvironment::~ScopedEnvironment()
{
    // Goes backwards so that a variable set twice ends at its first value. With "a" changed to "b"
    // and then "c", the list holds "a", "b"; undoing restores "b", then "a".
    for (auto it = m_previous.crbegin(); it != m_previous.crend(); ++it) {
        if (it->value)
            qputenv(it->name.constData(), *it->value);
        else
            qunsetenv(it->name.constData());
    }
}

void ScopedEnvironment::set(const char *name, const std::optional<QByteArray> &value)
{
    m_previous.append({name, qEnvironmentVariableIsSet(name)
                                 ? std::optional<QByteArray>(qgetenv(name))
                                 : std::nullopt});
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

QtMessageCapture::QtMessageCapture()
{
    {
        // Drops what an earlier capture left, since its messages outlive it.
        QMutexLocker lock(&s_qtMessagesMutex);
        s_qtMessages.clear();
    }
    s_previousQtHandler = qInstallMessageHandler(recordQtMessage);
}

QtMessageCapture::~QtMessageCapture()
{
    qInstallMessageHandler(s_previousQtHandler);
    s_previousQtHandler = nullptr;
}

QStringList QtMessageCapture::lines() const
{
    QMutexLocker lock(&s_qtMessagesMutex);
    return s_qtMessages;
}

ScopedResourceDirectory::ScopedResourceDirectory(const QString &directory)
    : m_previous(ResourceLocator::resourceDirectory())
{
    ResourceLocator::setResourceDirectory(directory);
}

ScopedResourceDirectory::~ScopedResourceDirectory()
{
    ResourceLocator::setResourceDirectory(m_previous);
}

QString testResourceDirectory()
{
    return ResourceLocator::resourceDirectory();
}

QString testFixturePath(const QString &relativePath)
{
    return QStringLiteral(FOLVARA_TEST_FIXTURES "/") + relativePath;
}

QByteArray testFixture(const QString &relativePath)
{
    QFile file(testFixturePath(relativePath));
    const bool opened = file.open(QIODevice::ReadOnly);
    // The failure is not fatal: the test goes on with an empty array.
    EXPECT_TRUE(opened) << "missing fixture " << file.fileName().toStdString();
    return opened ? file.readAll() : QByteArray();
}

ScopedVolumeSize::ScopedVolumeSize(std::optional<qint64> totalBytes,
                                   std::optional<qint64> freeBytes)
{
    // The query writes to this object, so the destructor has to remove it before the object goes.
    // If either count is missing it reports no size at all and leaves the error argument
    // untouched.
    FileWriting::setVolumeSizeQuery([this, totalBytes, freeBytes](const QString &folder,
                                                                  FVError *) {
        askedFolder = folder;
        if (!totalBytes || !freeBytes)
            return std::optional<std::pair<qint64, qint64>>();
        return std::optional<std::pair<qint64, qint64>>(std::make_pair(*totalBytes, *freeBytes));
    });
}

ScopedVolumeSize::~ScopedVolumeSize()
{
    FileWriting::setVolumeSizeQuery({});
}

ScopedReadOnlyVolume::ScopedReadOnlyVolume(const QStringList &folders)
    : m_mountPoint(m_dir.filePath(QStringLiteral("volume")))
{
    QDir().mkpath(m_mountPoint);
    const QByteArray point = QFile::encodeName(m_mountPoint);
    if (::mount("tmpfs", point.constData(), "tmpfs", 0, "size=1m") != 0) {
        m_problem = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // The folders can only be made while the volume is still writable, so the read-only switch
    // comes as a second step.
    for (const QString &folder : folders)
        QDir().mkpath(filePath(folder));
    if (::mount("tmpfs", point.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") != 0) {
        // errno is read before the unmount, which could overwrite it. Unmounting here leaves
        // nothing for the destructor to do.
        m_problem = QString::fromLocal8Bit(std::strerror(errno));
        ::umount(point.constData());
        return;
    }
    m_mounted = true;
}

ScopedReadOnlyVolume::~ScopedReadOnlyVolume()
{
    // Runs before m_dir is destroyed, so the temporary folder is no longer a mount point when it
    // is removed.
    if (m_mounted)
        ::umount(QFile::encodeName(m_mountPoint).constData());
}

ResidentMemoryPeak::ResidentMemoryPeak()
{
    // "5" resets the high-water mark to the resident size of now (Linux 4.0 and later).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    m_startBytes = statusBytes("VmRSS");
}

qint64 ResidentMemoryPeak::increaseBytes() const
{
    const qint64 peak = statusBytes("VmHWM");
    if (peak < 0 || m_startBytes < 0)
        return -1;
    // Clamped at zero: a start of 50 MiB and a peak of 80 MiB give 30 MiB, and a peak below the
    // start gives 0.
    return std::max<qint64>(peak - m_startBytes, 0);
}

qint64 ResidentMemoryPeak::statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon makes the whole field name match, not just the start of a longer one.
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        // "VmHWM:\t  123456 kB"
        const QList<QByteArray> words = line.mid(prefix.size()).simplified().split(' ');
        bool ok = false;
        // The kernel counts in units of 1024 bytes, so 123456 kB becomes 126418944. A missing or
        // malformed number gives -1.
        const qint64 kilobytes = words.value(0).toLongLong(&ok);
        return ok ? kilobytes * 1024 : -1;
    }
    return -1;
}

ScopedSmallVolume::ScopedSmallVolume(qint64 bytes)
    : m_mountPoint(m_dir.filePath(QStringLiteral("volume")))
{
    QDir().mkpath(m_mountPoint);
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(m_mountPoint).constData(), "tmpfs", 0,
                options.constData())
        != 0) {
        m_problem = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

ScopedSmallVolume::~ScopedSmallVolume()
{
    if (m_mounted)
        ::umount(QFile::encodeName(m_mountPoint).constData());
}

QString ScopedSmallVolume::filePath(const QString &relative) const
{
    return m_mountPoint + QLatin1Char('/') + relative;
}

bool ScopedSmallVolume::fill(qint64 freeBytes)
{
    const QStorageInfo storage(m_mountPoint);
    const qint64 filler = storage.bytesAvailable() - freeBytes;
    // Without the mount the path is an ordinary folder on the host's disk, which must not be
    // filled. Exactly the wanted space needs no file; less than that cannot be mended by writing.
    if (!m_mounted || filler <= 0)
        return filler == 0;
    QFile file(filePath(QStringLiteral(".filler")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(64 * 1024, 'x');
    // To leave 100000 of 1048576 bytes, 948576 are written: 14 full blocks and a last one of
    // 31072.
    for (qint64 left = filler; left > 0; left -= block.size()) {
        if (file.write(block.constData(), std::min<qint64>(left, block.size())) < 0)
            return false;
    }
    // The last bytes may still sit in QFile's buffer, so a full disk can show up only here.
    return file.flush();
}

QString ScopedReadOnlyVolume::filePath(const QString &relative) const
{
    return m_mountPoint + QLatin1Char('/') + relative;
}

bool processEventsUntil(const std::function<bool()> &condition)
{
    QElapsedTimer guard;
    guard.start();
    // The condition is checked first, so one that already holds returns without handling any
    // event.
    while (!condition()) {
        if (guard.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void PrivateHomeEnvironment::SetUp()
{
    // Keeps a folder chosen from outside; an empty value counts as unset.
    if (qEnvironmentVariableIsEmpty("FOLVARA_HOME"))
        qputenv("FOLVARA_HOME", m_home.path().toUtf8());
}
