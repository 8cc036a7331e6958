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

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

ScopedFolvaraHome::ScopedFolvaraHome()
{
    m_hadPrevious = qEnvironmentVariableIsSet("FOLVARA_HOME");
    m_previous = qgetenv("FOLVARA_HOME");
    qputenv("FOLVARA_HOME", m_dir.path().toUtf8());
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

struct LogCapture::State
{
    QMutex mutex;
    QStringList lines;
};

LogCapture::LogCapture()
    : m_state(std::make_shared<State>())
{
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
    Log::setHandler({});
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->lines;
}

bool LogCapture::contains(const QString &fragment) const
{
    const QStringList all = lines();
    for (const QString &line : all) {
        if (line.contains(fragment))
            return true;
    }
    return false;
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
    EXPECT_TRUE(opened) << "missing fixture " << file.fileName().toStdString();
    return opened ? file.readAll() : QByteArray();
}

ScopedVolumeSize::ScopedVolumeSize(std::optional<qint64> totalBytes,
                                   std::optional<qint64> freeBytes)
{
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
    for (const QString &folder : folders)
        QDir().mkpath(filePath(folder));
    if (::mount("tmpfs", point.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") != 0) {
        m_problem = QString::fromLocal8Bit(std::strerror(errno));
        ::umount(point.constData());
        return;
    }
    m_mounted = true;
}

ScopedReadOnlyVolume::~ScopedReadOnlyVolume()
{
    if (m_mounted)
        ::umount(QFile::encodeName(m_mountPoint).constData());
}

QString ScopedReadOnlyVolume::filePath(const QString &relative) const
{
    return m_mountPoint + QLatin1Char('/') + relative;
}

bool processEventsUntil(const std::function<bool()> &condition)
{
    QElapsedTimer guard;
    guard.start();
    while (!condition()) {
        if (guard.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void PrivateHomeEnvironment::SetUp()
{
    if (qEnvironmentVariableIsEmpty("FOLVARA_HOME"))
        qputenv("FOLVARA_HOME", m_home.path().toUtf8());
}
