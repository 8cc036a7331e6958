#include "ProjectFileLock.h"

#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/Log.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSysInfo>

#include <cerrno>
#include <cmath>
#include <limits>
#include <csignal>

namespace {

/// The start time of a process of this host (field 22 of its stat line), or 0 when it cannot
/// be read.
qint64 startTicksOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold spaces: the fields count from its end.
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0)
        return 0;
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    // Field 3 (the state) is the first after the name; field 22 is the 20th after it.
    return fields.size() > 19 ? fields.at(19).toLongLong() : 0;
}

constexpr qint64 kMaxLockBytes = 4096;

} // namespace

ProjectFileLock::~ProjectFileLock()
{
    release();
}

QString ProjectFileLock::lockPathFor(const QString &projectPath)
{
    const QFileInfo project(projectPath);
    return project.absoluteDir().filePath(QStringLiteral(".%1.lock").arg(project.fileName()));
}

ProjectFileLock::Holder ProjectFileLock::self()
{
    const qint64 pid = QCoreApplication::applicationPid();
    return Holder{QSysInfo::machineHostName(), pid, startTicksOf(pid)};
}

std::optional<ProjectFileLock::Holder> ProjectFileLock::readHolder(const QString &lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject mark = QJsonDocument::fromJson(file.read(kMaxLockBytes)).object();
    const std::optional<qint64> pid = processNumber(mark.value(QLatin1String("pid")));
    // Clock ticks since boot: a whole number of at most 2^53 (what a double holds exactly).
    const double start = mark.value(QLatin1String("start")).toDouble(0);
    if (!pid || !std::isfinite(start) || start < 0 || start > 9007199254740992.0
        || std::trunc(start) != start)
        return std::nullopt;
    Holder holder{mark.value(QLatin1String("host")).toString(), *pid, qint64(start)};
    if (holder.host.isEmpty())
        return std::nullopt;
    return holder;
}

std::optional<qint64> ProjectFileLock::processNumber(const QJsonValue &value)
{
    const double number = value.toDouble(0);
    if (!std::isfinite(number) || number < 1
        || number > double(std::numeric_limits<int>::max()) || std::trunc(number) != number)
        return std::nullopt;
    return qint64(number);
}

bool ProjectFileLock::isAlive(const Holder &holder)
{
    // A process of another host cannot be looked at from here: its mark holds.
    if (holder.host != QSysInfo::machineHostName())
        return true;
    if (::kill(pid_t(holder.pid), 0) != 0 && errno == ESRCH)
        return false;
    // The number may have been given to another program since.
    const qint64 started = startTicksOf(holder.pid);
    return holder.startTicks == 0 || started == 0 || started == holder.startTicks;
}

std::optional<ProjectFileLock::Holder> ProjectFileLock::otherHolder(const QString &projectPath)
{
    const std::optional<Holder> holder = readHolder(lockPathFor(projectPath));
    if (!holder)
        return std::nullopt;
    const Holder me = self();
    if (holder->host == me.host && holder->pid == me.pid)
        return std::nullopt;
    if (!isAlive(*holder))
        return std::nullopt;
    return holder;
}

bool ProjectFileLock::acquire(const QString &projectPath)
{
    if (otherHolder(projectPath))
        return false;
    const Holder me = self();
    QJsonObject mark;
    mark.insert(QLatin1String("host"), me.host);
    mark.insert(QLatin1String("pid"), double(me.pid));
    mark.insert(QLatin1String("start"), double(me.startTicks));
    FileWriting::Options options;
    options.checkFreeSpace = false;
    options.durable = false;
    FVError error;
    // A folder the user may not write into keeps the project openable, without the mark.
    if (!FileWriting::writeFile(QJsonDocument(mark).toJson(QJsonDocument::Compact),
                                lockPathFor(projectPath), options, &error)) {
        FV_LOG(QStringLiteral("the project %1 is not marked as open: %2")
                   .arg(projectPath, error.message));
        return false;
    }
    m_projectPath = projectPath;
    return true;
}

void ProjectFileLock::moveTo(const QString &projectPath)
{
    if (projectPath == m_projectPath)
        return;
    release();
    const std::optional<Holder> there = readHolder(lockPathFor(projectPath));
    const Holder me = self();
    if (there && there->host == me.host && there->pid == me.pid) {
        m_projectPath = projectPath;
        return;
    }
    acquire(projectPath);
}

void ProjectFileLock::release()
{
    if (m_projectPath.isEmpty())
        return;
    const QString lockPath = lockPathFor(m_projectPath);
    m_projectPath.clear();
    const std::optional<Holder> holder = readHolder(lockPath);
    const Holder me = self();
    if (holder && holder->host == me.host && holder->pid == me.pid)
        QFile::remove(lockPath);
}
