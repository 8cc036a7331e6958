/*
 * Supports bringing back a cached template index: it matches composed-row keys to page layouts,
 * remembers a number read from a file, and sets like states back to neutral. A PageLookup prepares
 * the key parts of each page once as bytes and groups page positions by template id, so that a
 * spread is found by comparing pieces rather than by building a key string for each candidate
 * pair. The remembered file values live in a process-wide table behind a mutex and hold only while
 * the file's stat data stays the same.
 */
#include "TemplateIndexRestore_p.h"

#include "TemplateIndex_p.h"

#include <templates/LikeState.h>

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace TemplateIndexRestore {

namespace {

// What unique keys put between their parts (TemplateLayout's key separator).
constexpr QByteArrayView kSeparator("---");

// Reads a key from the front, one expected part after the other.
class KeyReader
{
public:
    explicit KeyReader(QByteArrayView key)
        : m_rest(key)
    {
    }
    // Consumes the part only on a full match; a mismatch leaves the rest untouched. The length
    // test must precede memcmp, which would otherwise read past the key. An empty part matches
    // without consuming anything.
    bool take(QByteArrayView part)
    {
        if (part.size() > m_rest.size()
            || (!part.isEmpty() && std::memcmp(m_rest.data(), part.data(), size_t(part.size()))))
            return false;
        m_rest = m_rest.sliced(part.size());
        return true;
    }
    // Without this final test, a key ending in id 71 would also match a page with id 7.
    bool atEnd() const { return m_rest.isEmpty(); }

private:
    QByteArrayView m_rest;
};

} // namespace

// Positions in the list identify pages throughout, so its order must not change while the lookup
// is in use. The list must hold no null layouts.
PageLookup::PageLookup(const QList<TemplateLayoutPtr> &pages)
    : m_pages(pages)
{
    m_parts.reserve(size_t(pages.size()));
    m_byId.reserve(size_t(pages.size()));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const TemplateLayout &page = *pages.at(i);
        m_parts.push_back({.identity = hasIdentity(page),
                           .libraryId = page.libraryUUID().toUtf8(),
                           .sourceFile = QByteArray::number(page.sourceFileUUID()),
                           .spread = page.spreadUUID().toUtf8(),
                           .libraryName = page.libraryName().toUtf8(),
                           .templateId = QByteArray::number(page.templateId())});
        m_byId.push_back(i);
    }
    // Stable, so pages sharing a template id keep their list order and spreadPair prefers the
    // earliest.
    std::stable_sort(m_byId.begin(), m_byId.end(), [&pages](qsizetype a, qsizetype b) {
        return pages.at(a)->templateId() < pages.at(b)->templateId();
    });
    m_ranges.reserve(pages.size());
    // Records each run of equal ids as a half-open range. Ids 5, 3, 5 sort to positions 1, 0, 2,
    // giving 3 the range (0, 1) and 5 the range (1, 3).
    for (size_t begin = 0; begin < m_byId.size();) {
        const qint64 id = pages.at(m_byId[begin])->templateId();
        size_t end = begin + 1;
        while (end < m_byId.size() && pages.at(m_byId[end])->templateId() == id)
            ++end;
        m_ranges.insert(id, {qsizetype(begin), qsizetype(end)});
        begin = end;
    }
}

// The span views m_byId and must not outlive the lookup; an unknown id gives an empty one.
std::span<const qsizetype> PageLookup::withTemplateId(qint64 templateId) const
{
    const auto it = m_ranges.constFind(templateId);
    if (it == m_ranges.constEnd())
        return {};
    return std::span<const qsizetype>(m_byId).subspan(size_t(it->first),
                                                      size_t(it->second - it->first));
}

// With identities on both pages, library L, source files 4 and 9 and spreads a and b match
// "L---4|9---a|b"; the library id comes from the right page. Otherwise library N with ids 12 and
// 15 matches "N---_12_---_15".
bool PageLookup::isSpreadKey(QByteArrayView key, qsizetype left, qsizetype right) const
{
    const KeyParts &l = m_parts[size_t(left)];
    const KeyParts &r = m_parts[size_t(right)];
    KeyReader reader(key);
    if (l.identity && r.identity)
        return reader.take(r.libraryId) && reader.take(kSeparator) && reader.take(l.sourceFile)
               && reader.take("|") && reader.take(r.sourceFile) && reader.take(kSeparator)
               && reader.take(l.spread) && reader.take("|") && reader.take(r.spread)
               && reader.atEnd();
    // Pages without an identity are keyed by the left page's library name and both ids.
    return reader.take(l.libraryName) && reader.take(kSeparator) && reader.take("_")
           && reader.take(l.templateId) && reader.take("_") && reader.take(kSeparator)
           && reader.take("_") && reader.take(r.templateId) && reader.atEnd();
}

// Template ids may repeat within the list, so the key decides among all pairs carrying the two
// ids.
std::optional<std::pair<qsizetype, qsizetype>> PageLookup::spreadPair(qint64 leftId, qint64 rightId,
                                                                      QByteArrayView key) const
{
    const std::span<const qsizetype> rights = withTemplateId(rightId);
    for (const qsizetype left : withTemplateId(leftId)) {
        for (const qsizetype right : rights) {
            if (isSpreadKey(key, left, right))
                return std::pair(left, right);
        }
    }
    return std::nullopt;
}

namespace {

struct FileState
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    // The inode reveals a file replaced by rename, and the change time reveals an edit whose
    // modification time was set back.
    bool operator==(const FileState &other) const
    {
        return device == other.device && inode == other.inode && size == other.size
               && modified.tv_sec == other.modified.tv_sec
               && modified.tv_nsec == other.modified.tv_nsec
               && changed.tv_sec == other.changed.tv_sec
               && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// File times advance in clock ticks of a few milliseconds: a file changed this recently could
// change again within its tick without any visible change, so its value is not kept.
constexpr time_t kSettledSeconds = 2;

// A change at second 100 counts as settled from second 103 on; a change time in the future does
// not.
bool isSettled(const FileState &state)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return state.changed.tv_sec + kSettledSeconds < now.tv_sec;
}

std::optional<FileState> fileState(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileState{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

} // namespace

// Values are stored by path alone, so every caller must read the same kind of value from a given
// path. The lock is not held during the read: a slow read blocks nobody, but two threads may read
// the same file at once.
std::optional<double> fileValueOncePerState(
    const QString &path, const std::function<std::optional<double>(const QString &)> &read)
{
    static QMutex mutex;
    static QHash<QString, std::pair<FileState, double>> values;
    // The state is taken before the read: a change during the read shows on the next call.
    const std::optional<FileState> state = fileState(path);
    if (state) {
        QMutexLocker locker(&mutex);
        const auto it = values.constFind(path);
        if (it != values.constEnd() && it->first == *state)
            return it->second;
    }
    const std::optional<double> value = read(path);
    // Failed reads are not remembered, so the next call tries again.
    if (state && value && isSettled(*state)) {
        QMutexLocker locker(&mutex);
        values.insert(path, {*state, *value});
    }
    return value;
}

// IS NOT also matches rows whose like_state is NULL, which a plain inequality would skip, and
// leaves neutral rows unwritten.
bool resetLikeStates(sqlite3 *db)
{
    bool reset = true;
    for (const TemplateTableKind table :
         {TemplateTableKind::SpreadBased, TemplateTableKind::PageBased,
          TemplateTableKind::SpreadBasedWithBackground}) {
        // The statement stands before "&& reset" so that a failure in one table does not keep the
        // remaining ones from being reset.
        reset = LibraryDatabase::execute(
                    db, QStringLiteral("UPDATE %1 SET like_state = %2 WHERE like_state IS NOT %2")
                            .arg(QLatin1String(TemplateIndex::tableName(table)))
                            .arg(likeStateValue(LikeState::Neutral)))
                && reset;
    }
    return reset;
}

} // namespace TemplateIndexRestore
