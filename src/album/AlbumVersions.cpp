/*
 * Stores named album snapshots in an XML property list and keeps the list read last in memory. A
 * read first takes back an append that was cut short, then loads the project's own index or,
 * without one, falls back to the shared files. Adding works from the held list: the entry goes
 * into the file in place while the file's stamp still matches, otherwise the list is written
 * whole. An index that does not read leaves no held list, which is what stops an addition from
 * writing over it. The journal must be on disk before the index's end is replaced, and goes only
 * once the index is whole again.
 */
#include "AlbumVersions.h"

#include <foundation/FreeSpaceWriting.h>
#include <foundation/PathsManager.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/Log.h>
#include <platform/PlistSupport.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace {

// A subfolder of "Versions" that holds one project's own index.
bool isProjectFolderName(const QString &name)
{
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{40}$"));
    const QUuid uuid = QUuid::fromString(name);
    // Accepts just the two spellings projectFolderName gives: an uppercase UUID without braces, or
    // 40 lowercase hex digits. A folder named by a lowercase UUID fails the round trip and counts
    // as an ordinary one, so its files are still read as shared. Change both functions together.
    return (!uuid.isNull() && uuid.toString(QUuid::WithoutBraces).toUpper() == name)
           || digest.match(name).hasMatch();
}

// Snapshots nest no deeper than this inside the index's own list.
constexpr int kMaxIndexDepth = 16;

// Logged as well: a damaged versions file should be traceable after the alert is gone.
bool failLogged(FVError *error, qint64 code, const QString &message)
{
    FV_LOG(message);
    return failWith(error, AlbumVersions::kErrorDomain, code, message);
}

// The entries of an index, or std::nullopt when it is no list of entries.
std::optional<QList<QVariantMap>> parseIndex(const QByteArray &bytes, QString *problem)
{
    const std::optional<QVariant> root = PlistSupport::variantFromData(bytes, kMaxIndexDepth, problem);
    if (!root)
        return std::nullopt;
    if (root->typeId() != QMetaType::QVariantList) {
        *problem = QStringLiteral("the root is not an array");
        return std::nullopt;
    }
    // An empty root array gives an empty list, not std::nullopt; callers rely on the difference
    // between no versions yet and a damaged file. Only the kind of each entry is checked, not its
    // keys, so an entry may lack a name or a snapshot.
    QList<QVariantMap> entries;
    for (const QVariant &item : root->toList()) {
        if (item.typeId() != QMetaType::QVariantMap) {
            *problem = QStringLiteral("an entry is not a dictionary");
            return std::nullopt;
        }
        entries.append(item.toMap());
    }
    return entries;
}

std::optional<QList<QVariantMap>> readIndex(const QString &path, QString *problem)
{
    QFile file(path);
    // A file that cannot be opened is reported the same way as one that does not parse, so callers
    // treat both as damaged and hold no list.
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = file.errorString();
        return std::nullopt;
    }
    return parseIndex(file.readAll(), problem);
}

// The end of an XML property list whose root is a non-empty array: the closing tags and the
// white space the writer puts after them.
qint64 rootArrayClose(const QByteArray &tail, qint64 tailOffset)
{
    static const QByteArray plistClose("</plist>");
    static const QByteArray arrayClose("</array>");
    // Works backwards from the end: white space, the plist tag, white space, the array tag.
    // Anything else there, such as a root dictionary or an empty array written as a single
    // self-closing tag, gives -1.
    qsizetype end = tail.size();
    const auto skipSpace = [&tail](qsizetype at) {
        while (at > 0 && QChar::isSpace(uchar(tail.at(at - 1))))
            --at;
        return at;
    };
    end = skipSpace(end);
    if (end < plistClose.size() || tail.mid(end - plistClose.size(), plistClose.size()) != plistClose)
        return -1;
    end = skipSpace(end - plistClose.size());
    if (end < arrayClose.size() || tail.mid(end - arrayClose.size(), arrayClose.size()) != arrayClose)
        return -1;
    // The result is an offset in the file, not in the tail. With a 1000-byte file whose last 256
    // bytes start at 744 and one newline after each closing tag, `end` goes 256, 255, 247, 246,
    // and the array tag starts at 744 + 246 - 8 = 982.
    return tailOffset + end - arrayClose.size();
}

// What follows the root array's opening tag in the XML of a one-entry list: the entry, then
// the closing tags, as a write of any longer list ends.
std::optional<QByteArray> entryAndClosingTags(const QVariantMap &entry)
{
    // Wrapping the entry in a list of its own gives it the nesting, and so the layout, it has in a
    // whole write.
    const PlistSupport::NodePtr node = PlistSupport::fromVariant(QVariantList{entry});
    const QByteArray xml = node ? PlistSupport::toXml(node.get()) : QByteArray();
    static const QByteArray arrayOpen("<array>\n");
    // The first match is the root's tag, since arrays inside the entry can only come later. The
    // closing tags are checked too, so that the next append finds an end it recognises.
    const qsizetype open = xml.indexOf(arrayOpen);
    if (open < 0 || rootArrayClose(xml, 0) < 0)
        return std::nullopt;
    return xml.mid(open + arrayOpen.size());
}

QString journalPathOf(const QString &indexPath)
{
    return indexPath + QLatin1String(AlbumVersions::kAppendJournalSuffix);
}

} // namespace

QString AlbumVersions::versionsFolderPath(const QString &projectFilePath)
{
    if (projectFilePath.isEmpty())
        return QString();
    return QFileInfo(projectFilePath).absoluteDir().filePath(QString::fromLatin1(kFolderName));
}

void AlbumVersions::checkAlbumVersionsFolder(const QString &projectFilePath)
{
    const QString folder = versionsFolderPath(projectFilePath);
    if (folder.isEmpty() || QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder))
        FV_LOG(QStringLiteral("The album versions folder could not be created: ") + folder);
}

QString AlbumVersions::projectFolderName(const QString &projectIdentity)
{
    // Different spellings of one UUID, with or without braces and in either case, lead to the same
    // folder. A null UUID is hashed like any other text.
    const QUuid uuid = QUuid::fromString(projectIdentity);
    if (!uuid.isNull())
        return uuid.toString(QUuid::WithoutBraces).toUpper();
    return QString::fromLatin1(
        QCryptographicHash::hash(projectIdentity.toUtf8(), QCryptographicHash::Sha1).toHex());
}

QString AlbumVersions::indexFilePath(const QString &projectFilePath,
                                     const QString &projectIdentity)
{
    const QString folder = versionsFolderPath(projectFilePath);
    if (folder.isEmpty())
        return QString();
    const QDir versions(folder);
    if (projectIdentity.isEmpty())
        return versions.filePath(QString::fromLatin1(kIndexFileName));
    // The subfolder may not exist yet; addVersion creates it just before writing.
    return versions.filePath(projectFolderName(projectIdentity) + QLatin1Char('/')
                             + QString::fromLatin1(kIndexFileName));
}

QList<QVariantMap> AlbumVersions::readAlbumVersions(const QString &projectFilePath,
                                                    const QString &projectIdentity,
                                                    FVError *error)
{
    // Even a plain read creates the folder when it is missing.
    checkAlbumVersionsFolder(projectFilePath);
    // Starts from an empty list rather than none, so a folder without any index still lets a first
    // version be added. The stamp is dropped with the old list, since it vouches for that list
    // alone.
    m_list = QList<QVariantMap>();
    m_stamp.reset();
    const QString folder = versionsFolderPath(projectFilePath);
    if (folder.isEmpty())
        return *m_list;
    const QString indexPath = indexFilePath(projectFilePath, projectIdentity);
    // Has to come before the index is looked at: a half-written entry would otherwise make the
    // whole file read as damaged.
    mendInterruptedAppend(indexPath);
    if (projectIdentity.isEmpty() || !QFileInfo(indexPath).isFile()) {
        const QString read = readSharedIndexes(
            folder, projectIdentity.isEmpty() ? QString() : projectFilePath, error);
        // Appended to in place only while it is the very list held.
        if (projectIdentity.isEmpty() && m_list && read == indexPath)
            m_stamp = stampOf(indexPath);
        // After a damaged file this returns an empty list although none is held; hasList() or the
        // error tells the two apart.
        return m_list.value_or(QList<QVariantMap>());
    }
    QString problem;
    std::optional<QList<QVariantMap>> entries = readIndex(indexPath, &problem);
    if (!entries) {
        failLogged(error, ErrorDamagedIndex,
                   QStringLiteral("The album versions file %1 is damaged (%2); it is left as it is.")
                       .arg(indexPath, problem));
        // Replaces the empty list set at the start with no list at all, so addVersion refuses
        // instead of taking the project for one without versions.
        m_list.reset();
        return {};
    }
    m_list = std::move(*entries);
    m_stamp = stampOf(indexPath);
    return *m_list;
}

QString AlbumVersions::readSharedIndexes(const QString &folder, const QString &projectFilePath,
                                         FVError *error)
{
    const QDir versions(folder);
    // For a project with an identity the caller has mended only that project's own index, so the
    // shared one gets its turn here.
    mendInterruptedAppend(versions.filePath(QString::fromLatin1(kIndexFileName)));
    QStringList paths;
    QDirIterator walk(folder, {QStringLiteral("*.ver")}, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        // Projects' own indexes are theirs alone.
        const QString relative = versions.relativeFilePath(path);
        // A file directly in the folder has no slash and is kept. Only the first path component
        // decides, so "old/vesions.ver" is read while anything below a project's folder is
        // skipped.
        const qsizetype slash = relative.indexOf(QLatin1Char('/'));
        if (slash > 0 && isProjectFolderName(relative.left(slash)))
            continue;
        paths.append(path);
    }
    // The directory walk promises no order, and the last path supplies the list. Of "a/x.ver" and
    // "vesions.ver" the second wins.
    std::sort(paths.begin(), paths.end());
    QString read;
    for (const QString &path : std::as_const(paths)) {
        QString problem;
        std::optional<QList<QVariantMap>> entries = readIndex(path, &problem);
        if (!entries) {
            failLogged(
                error, ErrorDamagedIndex,
                QStringLiteral("The album versions file %1 is damaged (%2); it is left as it is.")
                    .arg(path, problem));
            // No later file may stand in for it: adding would then write over it.
            m_list.reset();
            return QString();
        }
        // Each file replaces the list of the one before; nothing is merged. Earlier files are
        // still parsed, and a damaged one among them ends the read.
        m_list = std::move(*entries);
        read = path;
    }
    if (projectFilePath.isEmpty() || !m_list)
        return read;
    // The shared index lists the versions of every project of the folder.
    const QString own = QDir::cleanPath(QFileInfo(projectFilePath).absoluteFilePath());
    const QString key = QString::fromLatin1(kProjectNameKey);
    m_list->removeIf([&own, &key](const QVariantMap &entry) {
        // Entries without a project name are kept, as they cannot be told to belong elsewhere.
        // Both sides are made absolute and cleaned, so "/p/x/../book" matches "/p/book".
        const QString named = entry.value(key).toString();
        return !named.isEmpty() && QDir::cleanPath(QFileInfo(named).absoluteFilePath()) != own;
    });
    return read;
}

QList<QVariantMap> AlbumVersions::albumVersions(const QString &projectFilePath,
                                                const QString &projectIdentity, FVError *error)
{
    // A held list is returned without comparing it with the arguments, so one object should serve
    // one project; readAlbumVersions is the way to force a fresh read.
    if (!m_list)
        return readAlbumVersions(projectFilePath, projectIdentity, error);
    return *m_list;
}

bool AlbumVersions::addVersion(const QString &name, const QByteArray &snapshot,
                               const QString &projectFilePath, const QString &projectIdentity,
                               FVError *error)
{
    checkAlbumVersionsFolder(projectFilePath);
    const QString folder = versionsFolderPath(projectFilePath);
    if (folder.isEmpty())
        return failLogged(
            error, ErrorNoProjectFile,
            QStringLiteral("A project that was never saved keeps no album versions."));
    if (!m_list)
        readAlbumVersions(projectFilePath, projectIdentity, error);
    if (!m_list)
        return failLogged(
            error, ErrorDamagedIndex,
            QStringLiteral("The album versions could not be read; no version is added."));
    const QString nameKey = QString::fromLatin1(kNameKey);
    // The comparison is exact and case-sensitive, and covers only the held entries: names used by
    // other projects in a shared index were already filtered out.
    const bool taken = std::any_of(m_list->cbegin(), m_list->cend(), [&](const QVariantMap &entry) {
        return entry.value(nameKey).toString() == name;
    });
    if (taken)
        return failLogged(
            error, ErrorDuplicateName,
            QStringLiteral("An album version named \"%1\" exists already.").arg(name));

    const QVariantMap entry{
        {nameKey, name},
        {QString::fromLatin1(kDataKey), snapshot},
        {QString::fromLatin1(kProjectNameKey), projectFilePath},
    };
    QList<QVariantMap> list = *m_list;
    list.append(entry);
    const QString path = indexFilePath(projectFilePath, projectIdentity);
    // checkAlbumVersionsFolder makes only "Versions"; a project's own subfolder is made here.
    QDir().mkpath(QFileInfo(path).path());
    // A list narrowed from the shared index has no stamp, so its first addition writes the
    // project's own index whole. Testing m_stamp first matters: with no stamp and no file, both
    // sides would be std::nullopt and compare equal.
    const bool appendable = !m_list->isEmpty() && m_stamp && m_stamp == stampOf(path);
    // A failed append falls through to the whole write; the addition fails only when that fails
    // too.
    if (!(appendable && appendToIndex(entry, path)) && !writeWholeIndex(list, path))
        return failLogged(error, ErrorWriteFailed,
                          QStringLiteral("The album versions file could not be written: ") + path);
    m_list = std::move(list);
    // Taken again after the write, since size and time have changed; with the old stamp the next
    // addition could not append.
    m_stamp = stampOf(path);
    return true;
}

std::optional<AlbumVersions::IndexStamp> AlbumVersions::stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return IndexStamp{.path = path, .size = info.size(), .modified = info.lastModified()};
}

bool AlbumVersions::writeWholeIndex(const QList<QVariantMap> &list, const QString &path)
{
    QVariantList root;
    for (const QVariantMap &entry : list)
        root.append(entry);
    const PlistSupport::NodePtr node = PlistSupport::fromVariant(root);
    const QByteArray xml = node ? PlistSupport::toXml(node.get()) : QByteArray();
    // A list that cannot be turned into XML fails here, before the existing file is touched.
    return !xml.isEmpty() && writeToFileIfEnoughFreeDiskSpace(xml, path, true);
}

bool AlbumVersions::appendToIndex(const QVariantMap &entry, const QString &path)
{
    constexpr qint64 kTailBytes = 256;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // Only the end is read, so finding the closing tags costs the same for any album size. A file
    // shorter than 256 bytes is read from offset 0.
    const qint64 tailOffset = std::max<qint64>(0, size - kTailBytes);
    if (!file.seek(tailOffset))
        return false;
    const QByteArray tail = file.read(size - tailOffset);
    file.close();
    const qint64 close = rootArrayClose(tail, tailOffset);
    const std::optional<QByteArray> added = entryAndClosingTags(entry);
    if (close < 0 || !added)
        return false;

    // The journal first: an append cut short by a crash or a full disk is taken back from it.
    const QByteArray journal =
        QByteArray::number(close) + '\n' + tail.mid(close - tailOffset);
    // With the closing array tag at 982 of 1000 bytes, the journal holds "982", a newline and the
    // 18 old bytes from there on.
    const QString journalPath = journalPathOf(path);
    if (!writeToFileIfEnoughFreeDiskSpace(journal, journalPath, true))
        return false;
    FVError error;
    const bool written = FileWriting::replaceTail(
        path, close, *added, {.reserveBytes = MIN_RESERVE_MEMMORY_SIZE}, &error);
    if (!written) {
        FV_LOG(QStringLiteral("An album version could not be appended (%1); the versions file is "
                              "written whole.")
                   .arg(error.message));
        // Uses the journal just written to restore the old end before the caller tries the whole
        // write.
        mendInterruptedAppend(path);
        return false;
    }
    // Removed last. Should a crash leave it behind after a complete append, the next mend finds an
    // index that parses and just drops the journal.
    QFile::remove(journalPath);
    return true;
}

void AlbumVersions::mendInterruptedAppend(const QString &path)
{
    const QString journalPath = journalPathOf(path);
    QFile journal(journalPath);
    if (!journal.exists() || !journal.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = journal.readAll();
    journal.close();
    const qsizetype newline = bytes.indexOf('\n');
    bool isNumber = false;
    // Needs at least one character before the newline; otherwise isNumber stays false and the
    // journal is refused below.
    const qint64 close = newline > 0 ? bytes.left(newline).toLongLong(&isNumber) : -1;
    const QByteArray oldEnd = bytes.mid(newline + 1);
    const auto leave = [&journalPath](const QString &why) {
        FV_LOG(QStringLiteral("The album versions journal %1 is left as it is: %2")
                   .arg(journalPath, why));
    };
    if (!isNumber || close < 0)
        return leave(QStringLiteral("it is not one of ours"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return leave(file.errorString());
    const QByteArray index = file.readAll();
    file.close();
    QString problem;
    // An append that reached its end is kept.
    if (parseIndex(index, &problem)) {
        // This also covers a stop after the journal was written but before the index was touched.
        QFile::remove(journalPath);
        return;
    }
    // One cut short gets its old end back, but only when that gives a list again: a file
    // damaged some other way is never written over.
    if (close > index.size() || !parseIndex(index.left(close) + oldEnd, &problem))
        return leave(QStringLiteral("the versions file does not end as the journal says"));
    // The repaired bytes were parsed in memory first. For a journal of 982 and 18 bytes, whatever
    // follows offset 982 is replaced and the file is 1000 bytes again. If this write fails, the
    // journal stays for another try.
    FVError error;
    if (!FileWriting::replaceTail(path, close, oldEnd, {}, &error))
        return leave(error.message);
    FV_LOG(QStringLiteral("An album version cut short was taken back out of ") + path);
    QFile::remove(journalPath);
}

QByteArray AlbumVersions::snapshotOf(const QVariantMap &entry)
{
    return entry.value(QString::fromLatin1(kDataKey)).toByteArray();
}
