#pragma once
#include <QString>

#include <optional>

/// The mark of a project open in a program: a hidden file beside the project file naming the
/// host and the process that holds it. A mark of a process of this host that is gone (or whose
/// number now belongs to another program) is stale and counts as no mark. Main thread.
class QJsonValue;

class ProjectFileLock
{
public:
    struct Holder
    {
        QString host;
        qint64 pid = 0;
        /// When the process started, in the kernel's clock ticks since boot: tells a reused
        /// process number from the holder. 0 when unknown.
        qint64 startTicks = 0;
    };

    ProjectFileLock() = default;
    ~ProjectFileLock();
    ProjectFileLock(const ProjectFileLock &) = delete;
    ProjectFileLock &operator=(const ProjectFileLock &) = delete;

    /// "Album.fvproj" has its mark in ".Album.fvproj.lock" beside it.
    static QString lockPathFor(const QString &projectPath);
    /// Who else holds the project open now: nothing when no mark is there, when the mark is
    /// this process's own, stale or unreadable.
    static std::optional<Holder> otherHolder(const QString &projectPath);

    /// Marks the project as open here, unless another live holder's mark is there (that mark
    /// stays: it is removed by its holder). False when nothing was written.
    bool acquire(const QString &projectPath);
    /// The project file moved (with its folder, so the mark did too) or was saved elsewhere:
    /// the mark follows.
    void moveTo(const QString &projectPath);
    /// Removes the mark when it is still this process's.
    void release();
    bool isHeld() const { return !m_projectPath.isEmpty(); }

    /// This process as a holder.
    static Holder self();

    /// A process number as another program wrote it in a mark or a header: a whole number
    /// that can name a process (1 to INT_MAX); nothing for anything else.
    static std::optional<qint64> processNumber(const QJsonValue &value);

private:
    static std::optional<Holder> readHolder(const QString &lockPath);
    static bool isAlive(const Holder &holder);

    QString m_projectPath;
};
