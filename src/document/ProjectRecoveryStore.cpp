/*
 * Names, builds, checks and clears away recovery files. The name is computed from the project's
 * path, so writing, finding and removing agree on one file without an index. recoveryFileBytes and
 * read are two halves of one format and must change together. takeStock runs read over the folder,
 * collects what passes and hands what fails to keepAside, which moves it out of the next scan.
 */
#include "ProjectRecoveryStore.h"
#include "ProjectFileLock.h"

#include <foundation/PathsManager.h>
#include <platform/Log.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The line break belongs to the mark: the header starts directly behind it, and a first line
// ending in "10" instead of "1" does not match.
constexpr char kMagic[] = "FOLVARA-RECOVERY 1\n";
// A header is a path, a date and two numbers: anything longer is no header.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

QString normalizedProjectPath(const QString &path)
{
    // Works on the path's text, so the file need not exist: "/a/../b.fvproj" and "/b.fvproj" give
    // the same result. Symbolic links are not resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString hexDigest(const QByteArray &bytes, QCryptographicHash::Algorithm algorithm)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, algorithm).toHex());
}

} // namespace

ProjectRecoveryStore::ProjectRecoveryStore(const QString &folder)
    : m_folder(folder.isEmpty() ? PathsManager::sharedManager().pathAutosaveRecovery() : folder)
{
}

QString ProjectRecoveryStore::damagedFolder() const
{
    return QDir(m_folder).filePath(QStringLiteral("Damaged"));
}

QString ProjectRecoveryStore::recoveryFilePath(const QString &projectPath) const
{
    const QString normalized = normalizedProjectPath(projectPath);
    // The name shows whose work it is; the digest of the whole path keeps two projects of one
    // name apart.
    const QString base = QFileInfo(normalized).completeBaseName().left(100);
    // Sixteen hex digits of the digest are kept. With the name cut to 100 characters, the dash and
    // the suffix, a file name has at most 128 characters.
    const QString digest =
        hexDigest(normalized.toUtf8(), QCryptographicHash::Sha1).left(16);
    return QDir(m_folder).filePath(base + QLatin1Char('-') + digest + QLatin1String(kSuffix));
}

QByteArray ProjectRecoveryStore::recoveryFileBytes(const QString &projectPath,
                                                   const QDateTime &autosaved,
                                                   const QByteArray &contents)
{
    QJsonObject header;
    header.insert(QStringLiteral("project"), normalizedProjectPath(projectPath));
    header.insert(QStringLiteral("autosaved"),
                  autosaved.toUTC().toString(Qt::ISODateWithMs));
    // JSON numbers are read back as doubles, which hold whole numbers exactly up to 2^53; read
    // refuses a length above that.
    header.insert(QStringLiteral("length"), double(contents.size()));
    header.insert(QStringLiteral("sha256"), hexDigest(contents, QCryptographicHash::Sha256));
    header.insert(QStringLiteral("host"), QSysInfo::machineHostName());
    header.insert(QStringLiteral("pid"), double(QCoreApplication::applicationPid()));
    QByteArray bytes(kMagic);
    // Compact output is needed, not just shorter: it has no line breaks, and JSON escapes those
    // inside strings. The first line break after the mark therefore ends the header, which is how
    // read finds it.
    bytes += QJsonDocument(header).toJson(QJsonDocument::Compact);
    bytes += '\n';
    bytes += contents;
    return bytes;
}

std::optional<ProjectRecoveryStore::Entry> ProjectRecoveryStore::read(const QString &recoveryPath,
                                                                      QString *reason)
{
    const auto damaged = [reason](const QString &why) -> std::optional<Entry> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    QFile file(recoveryPath);
    if (!file.open(QIODevice::ReadOnly))
        return damaged(QStringLiteral("it cannot be read: %1").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    // sizeof counts the terminating null of the literal, hence 19 and not 20 bytes.
    const qsizetype magicLength = qsizetype(sizeof(kMagic) - 1);
    if (!bytes.startsWith(kMagic))
        return damaged(QStringLiteral("it is no recovery file"));
    const qsizetype headerEnd = bytes.indexOf('\n', magicLength);
    if (headerEnd < 0 || headerEnd - magicLength > kMaxHeaderBytes)
        return damaged(QStringLiteral("its header is cut off"));
    QJsonParseError parse;
    const QJsonDocument json =
        QJsonDocument::fromJson(bytes.mid(magicLength, headerEnd - magicLength), &parse);
    if (parse.error != QJsonParseError::NoError || !json.isObject())
        return damaged(QStringLiteral("its header is damaged"));
    const QJsonObject header = json.object();
    Entry entry;
    entry.recoveryPath = recoveryPath;
    entry.projectPath = header.value(QStringLiteral("project")).toString();
    entry.autosaved = QDateTime::fromString(header.value(QStringLiteral("autosaved")).toString(),
                                            Qt::ISODateWithMs);
    entry.host = header.value(QStringLiteral("host")).toString();
    // A missing or unusable process number does not make the file damaged. It becomes 0, which
    // isWriterRunning answers with false.
    entry.pid = ProjectFileLock::processNumber(header.value(QStringLiteral("pid"))).value_or(0);
    // A length that is missing or no number becomes -1 and is refused below as negative.
    const double length = header.value(QStringLiteral("length")).toDouble(-1);
    const QString digest = header.value(QStringLiteral("sha256")).toString();
    if (entry.projectPath.isEmpty() || !QFileInfo(entry.projectPath).isAbsolute()
        || !entry.autosaved.isValid() || !std::isfinite(length) || length < 0
        || length > 9007199254740992.0 || digest.isEmpty())
        return damaged(QStringLiteral("its header is incomplete"));
    // The contents may hold line breaks of their own, since only the first one after the mark was
    // searched for.
    entry.contents = bytes.mid(headerEnd + 1);
    // The size is compared before the digest, so a file cut short is reported with its byte counts
    // and not merely as damaged.
    if (double(entry.contents.size()) != length)
        return damaged(QStringLiteral("it holds %1 of %2 bytes")
                           .arg(entry.contents.size())
                           .arg(qint64(length)));
    if (hexDigest(entry.contents, QCryptographicHash::Sha256) != digest)
        return damaged(QStringLiteral("its contents are damaged"));
    return entry;
}

ProjectRecoveryStore::Stock ProjectRecoveryStore::takeStock() const
{
    Stock stock;
    // Subfolders are not searched. The files in "Damaged" carry the same suffix and would
    // otherwise be found and moved again at each scan.
    const QFileInfoList files =
        QDir(m_folder).entryInfoList({QStringLiteral("*") + QLatin1String(kSuffix)},
                                     QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &file : files) {
        QString reason;
        if (std::optional<Entry> entry = read(file.filePath(), &reason)) {
            stock.entries.append(std::move(*entry));
            continue;
        }
        FV_LOG(QStringLiteral("the recovery file %1 is damaged: %2").arg(file.filePath(), reason));
        stock.damaged.append({file.filePath(), keepAside(file.filePath()), reason});
    }
    // The sort is stable, so entries autosaved in the same millisecond stay in name order.
    std::stable_sort(stock.entries.begin(), stock.entries.end(),
                     [](const Entry &a, const Entry &b) { return a.autosaved < b.autosaved; });
    return stock;
}

bool ProjectRecoveryStore::isWriterRunning(const Entry &entry)
{
    // The process number means something only on the computer that wrote it, and this process's
    // own number cannot stand for another instance.
    if (entry.pid <= 0 || entry.pid == QCoreApplication::applicationPid()
        || entry.host != QSysInfo::machineHostName())
        return false;
    // The same program under that process number, not a process that took the number over.
    const QString running =
        QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry.pid)).canonicalFilePath();
    // canonicalFilePath is empty when the link does not exist or cannot be resolved, so a process
    // that has ended, or a system without /proc, counts as not running.
    return !running.isEmpty()
           && running == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

QString ProjectRecoveryStore::keepAside(const QString &recoveryPath) const
{
    const QDir aside(damagedFolder());
    if (!QDir().mkpath(aside.path()))
        return QString();
    const QFileInfo file(recoveryPath);
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = aside.filePath(file.completeBaseName() + QLatin1Char('-') + stamp
                                    + QLatin1String(kSuffix));
    // The first name has no number; when it is taken, the names ending in -2, -3 and so on are
    // tried.
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = aside.filePath(QStringLiteral("%1-%2-%3%4")
                                    .arg(file.completeBaseName(), stamp)
                                    .arg(n)
                                    .arg(QLatin1String(kSuffix)));
    }
    // QFile::rename does not overwrite, so a file that took the name since the check above is kept
    // and the move fails instead.
    if (!QFile::rename(recoveryPath, target)) {
        FV_LOG(QStringLiteral("the damaged recovery file %1 could not be moved to %2")
                   .arg(recoveryPath, target));
        return QString();
    }
    return target;
}

bool ProjectRecoveryStore::remove(const QString &projectPath) const
{
    const QString path = recoveryFilePath(projectPath);
    // No file counts as success; false means that one is there and could not be removed.
    return !QFileInfo::exists(path) || QFile::remove(path);
}
