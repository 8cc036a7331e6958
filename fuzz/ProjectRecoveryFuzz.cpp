// The files another run of the program leaves behind for the next launch: a recovery file (its
// header line and the autosaved project's bytes) and the mark of a project open elsewhere. Read
// as the launch and the opening read them: a recovery file read whole comes back the same when
// written again, and a mark never names a number that no process can have.
#include "FuzzSupport.h"

#include <document/ProjectFileLock.h>
#include <document/ProjectRecoveryStore.h>

#include <QDateTime>
#include <QDir>
#include <QTimeZone>

#include <limits>

namespace {

QString fuzzFolder()
{
    const QString folder = qEnvironmentVariable("FOLVARA_HOME") + QStringLiteral("/recovery-fuzz");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    const QDateTime when(QDate(2026, 5, 4), QTime(3, 2, 1, 500), QTimeZone::utc());
    seeds.add(QStringLiteral("recovery.fvrecovery"),
              ProjectRecoveryStore::recoveryFileBytes(QStringLiteral("/home/ann/Albums/Lake.fvproj"),
                                                      when, QByteArray("project bytes\n\0x", 16)));
    seeds.add(QStringLiteral("empty.fvrecovery"),
              ProjectRecoveryStore::recoveryFileBytes(QStringLiteral("/a.fvproj"), when, {}));
    seeds.add(QStringLiteral("mark.lock"),
              QByteArray(R"({"host":"studio","pid":4242,"start":123456})"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    const QString folder = fuzzFolder();
    const QString recoveryPath = folder + QStringLiteral("/input.fvrecovery");
    Fuzz::writeFile(recoveryPath, input);
    if (const std::optional<ProjectRecoveryStore::Entry> entry =
            ProjectRecoveryStore::read(recoveryPath)) {
        if (entry->pid < 0)
            Fuzz::fail("a recovery file gave a negative process number");
        Fuzz::writeFile(recoveryPath, ProjectRecoveryStore::recoveryFileBytes(
                                          entry->projectPath, entry->autosaved, entry->contents));
        const std::optional<ProjectRecoveryStore::Entry> again =
            ProjectRecoveryStore::read(recoveryPath);
        if (!again || again->projectPath != entry->projectPath
            || again->contents != entry->contents || again->autosaved != entry->autosaved)
            Fuzz::fail("a recovery file written again from what was read reads otherwise");
    }

    const QString project = folder + QStringLiteral("/Album.fvproj");
    Fuzz::writeFile(ProjectFileLock::lockPathFor(project), input);
    if (const std::optional<ProjectFileLock::Holder> holder = ProjectFileLock::otherHolder(project)) {
        if (holder->pid < 1 || holder->pid > std::numeric_limits<int>::max()
            || holder->startTicks < 0)
            Fuzz::fail("a mark names a process no process can be:", QString::number(holder->pid));
    }
    return 0;
}
