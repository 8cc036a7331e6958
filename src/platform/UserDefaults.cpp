/*
 * Keeps settings in memory as two maps, stored values and registered defaults, and saves the
 * stored ones to a property list file. Reads look in the stored map first, then in the defaults,
 * and the typed getters convert what they find. A change marks the store dirty and schedules the
 * Autosave thread, which calls synchronize() when the delay has passed; the destructor writes
 * whatever is left. m_mutex guards the maps, the path and the handlers, and the methods ending in
 * Locked expect it to be held. Autosave has a mutex of its own, and the two are never held
 * together.
 */
#include "UserDefaults.h"

#include "AppLocations.h"
#include "FVError.h"
#include "FileWriting.h"
#include "Log.h"
#include "PlistSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Nesting a preference file may have; deeper input is treated as corrupt.
constexpr int kMaxDepth = 128;

// The value as it will read back from the file: every integer qint64, string lists as lists,
// kinds a property list cannot hold dropped (invalid).
QVariant normalized(const QVariant &value)
{
    PlistSupport::NodePtr node = PlistSupport::fromVariant(value);
    return node ? PlistSupport::toVariant(node.get()) : QVariant();
}

// Bool counts as a number, so a stored true reads as 1 through the numeric getters.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

double numberFromText(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

/// The store's writer: it sleeps until a change is due and writes it then.
struct UserDefaults::Autosave
{
    using Clock = std::chrono::steady_clock;

    // Guards all the fields below except the thread object, which stopAutosave() joins without it.
    std::mutex mutex;
    std::condition_variable wake;
    std::thread thread;
    std::chrono::milliseconds delay{0};
    bool pending = false;
    bool stopping = false;
    Clock::time_point due;

    void run(UserDefaults *store)
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return pending || stopping; });
            if (stopping)
                return;
            // False means that the due time passed without a stop, so the write is made. On a stop
            // the loop goes round, the first wait returns at once and the thread ends; the
            // destructor does the last write.
            if (!wake.wait_until(lock, due, [this] { return stopping; })) {
                // Cleared before the write: a change made while the file is being written then
                // schedules a write of its own instead of counting on this one.
                pending = false;
                // Released during the write, so that setters calling scheduleAutosave() do not
                // wait for the disk.
                lock.unlock();
                store->synchronize(nullptr);
                lock.lock();
            }
        }
    }
};

UserDefaults::UserDefaults(const QString &filePath)
    : m_filePath(filePath)
    , m_autosave(std::make_unique<Autosave>())
{
    QMutexLocker lock(&m_mutex);
    readFileLocked();
}

UserDefaults::~UserDefaults()
{
    // The thread uses this store, so it has to end before the members go. It is joined before
    // m_mutex is taken, because its synchronize() may need that mutex to finish.
    stopAutosave();
    QMutexLocker lock(&m_mutex);
    if (m_dirty)
        writeFileLocked(nullptr);
}

void UserDefaults::stopAutosave()
{
    {
        // Set under the mutex, so the thread cannot miss it between testing its condition and
        // going to sleep.
        std::lock_guard lock(m_autosave->mutex);
        m_autosave->stopping = true;
    }
    m_autosave->wake.notify_all();
    // The thread starts with the first scheduled change, so a store that never scheduled one has
    // nothing to join.
    if (m_autosave->thread.joinable())
        m_autosave->thread.join();
}

void UserDefaults::setAutosaveDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_autosave->mutex);
    // A negative delay becomes 0, which turns scheduling off. A write already pending keeps its
    // due time.
    m_autosave->delay = std::max(std::chrono::milliseconds(0), delay);
}

std::chrono::milliseconds UserDefaults::autosaveDelay() const
{
    std::lock_guard lock(m_autosave->mutex);
    return m_autosave->delay;
}

void UserDefaults::scheduleAutosave()
{
    {
        std::lock_guard lock(m_autosave->mutex);
        if (m_autosave->delay.count() == 0 || m_autosave->stopping || m_autosave->pending)
            return;
        // Counted from the first change not yet written: later ones join that write.
        m_autosave->pending = true;
        // With a delay of 500 ms, changes at 0 ms and 300 ms are both written at 500 ms. Steady
        // changes therefore cannot put the write off for ever.
        m_autosave->due = Autosave::Clock::now() + m_autosave->delay;
        // The new thread first waits for the mutex held here, so it sees the due time and the
        // pending flag complete.
        if (!m_autosave->thread.joinable())
            m_autosave->thread = std::thread([this] { m_autosave->run(this); });
    }
    m_autosave->wake.notify_all();
}

qint64 UserDefaults::fileWriteCount() const
{
    QMutexLocker lock(&m_mutex);
    // Counts successful writes only; a synchronize() with nothing to write does not raise it.
    return m_fileWrites;
}

QString UserDefaults::standardFileName()
{
    return QStringLiteral("com.example.Folvara.plist");
}

namespace {

QString standardFilePath()
{
    return AppLocations::settingsDirectory() + QLatin1Char('/') + UserDefaults::standardFileName();
}

std::atomic<UserDefaults *> standardStore{nullptr};

} // namespace

UserDefaults &UserDefaults::standardUserDefaults()
{
    static UserDefaults defaults(standardFilePath());
    // Written soon after each change, not only at the end of the run.
    [[maybe_unused]] static const bool autosaving = [] {
        // Runs once per process, so a delay chosen later with setAutosaveDelay() is not
        // overwritten by further calls.
        defaults.setAutosaveDelay(kStandardAutosaveDelay);
        return true;
    }();
    // The release store pairs with the acquire load in settingsDirectoryDidChange(), so a thread
    // that sees the pointer also sees the finished store.
    standardStore.store(&defaults, std::memory_order_release);
    return defaults;
}

void UserDefaults::settingsDirectoryDidChange()
{
    // A standard store that nobody has asked for yet is not created here; its first use works out
    // the path anyway.
    if (UserDefaults *store = standardStore.load(std::memory_order_acquire))
        store->switchToFile(standardFilePath());
}

void UserDefaults::switchToFile(const QString &filePath)
{
    QList<std::pair<const void *, std::function<void()>>> handlers;
    {
        QMutexLocker lock(&m_mutex);
        if (filePath == m_filePath)
            return;
        // Unsaved changes belong to the old file, so they are written before the path changes and
        // the maps are read again.
        if (m_dirty)
            writeFileLocked(nullptr);
        m_filePath = filePath;
        readFileLocked();
        // The copy is called without the lock, and it lets a handler add or remove handlers while
        // the loop runs.
        handlers = m_fileChangeHandlers;
    }
    // The handlers use the store again.
    for (const auto &entry : handlers)
        entry.second();
}

void UserDefaults::setFileChangeHandler(const void *owner, std::function<void()> handler)
{
    QMutexLocker lock(&m_mutex);
    // Each owner has one handler: setting it again replaces the old one and keeps its place in the
    // calling order.
    for (auto &entry : m_fileChangeHandlers) {
        if (entry.first == owner) {
            entry.second = std::move(handler);
            return;
        }
    }
    m_fileChangeHandlers.append({owner, std::move(handler)});
}

void UserDefaults::removeFileChangeHandler(const void *owner)
{
    QMutexLocker lock(&m_mutex);
    m_fileChangeHandlers.removeIf([owner](const auto &entry) { return entry.first == owner; });
}

QString UserDefaults::filePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_filePath;
}

void UserDefaults::readFileLocked()
{
    // Emptied first, so each early return below leaves an empty, unchanged store in which reads
    // fall back to the registered defaults. Changes not yet written are dropped.
    m_stored.clear();
    m_dirty = false;
    QFile file(m_filePath);
    // A missing file is the normal first run and is not logged.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        FV_LOG(QStringLiteral("Settings file %1 cannot be read (%2); starting empty.")
                   .arg(m_filePath, file.errorString()));
        return;
    }
    const QByteArray data = file.readAll();
    FVError error;
    const std::optional<QVariantMap> map = variantMapFromPropertyList(data, &error);
    if (!map) {
        // Left on disk as it is: it is replaced only once something new is stored.
        FV_LOG(QStringLiteral("Settings file %1 is damaged (%2); starting empty.")
                   .arg(m_filePath, error.message));
        return;
    }
    m_stored = *map;
}

bool UserDefaults::writeFileLocked(FVError *error)
{
    const QFileInfo info(m_filePath);
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(info.absolutePath())) {
        const QString message =
            QStringLiteral("The settings folder %1 cannot be created.").arg(info.absolutePath());
        FV_LOG(message);
        return failWith(error, kUserDefaultsErrorDomain, 1, message);
    }
    FVError writeError;
    if (!FileWriting::writeFile(xmlPropertyListFromVariantMap(m_stored), m_filePath, {},
                                &writeError)) {
        const QString message = QStringLiteral("The settings file %1 cannot be written: %2")
                                    .arg(m_filePath, writeError.message);
        FV_LOG(message);
        return failWith(error, kUserDefaultsErrorDomain, 2, message);
    }
    // Reached only after a successful write. A failed one leaves the store dirty, so a later
    // synchronize() or the destructor tries again.
    m_dirty = false;
    ++m_fileWrites;
    return true;
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        // Defaults take the same form as stored values, so a getter sees the same types from
        // either map. Values a property list cannot hold are skipped.
        const QVariant value = normalized(it.value());
        if (value.isValid())
            m_registered.insert(it.key(), value);
    }
}

QVariantMap UserDefaults::registeredDefaults() const
{
    QMutexLocker lock(&m_mutex);
    return m_registered;
}

QVariant UserDefaults::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // The search tells a missing key from a present one, so a stored false or 0 still wins over
    // its default.
    if (auto it = m_stored.constFind(key); it != m_stored.cend())
        return it.value();
    return m_registered.value(key);
}

QVariant UserDefaults::storedValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_stored.value(key);
}

bool UserDefaults::hasStoredValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_stored.contains(key);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    QMutexLocker lock(&m_mutex);
    // Stored values are inserted over the defaults, giving the same precedence as value().
    QVariantMap all = m_registered;
    for (auto it = m_stored.cbegin(); it != m_stored.cend(); ++it)
        all.insert(it.key(), it.value());
    return all;
}

QVariantMap UserDefaults::storedValues() const
{
    QMutexLocker lock(&m_mutex);
    return m_stored;
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    // An invalid value means removal, after which the registered default shows through again.
    if (!value.isValid()) {
        removeValue(key);
        return;
    }
    // Converted before the comparison, so setting the int 5 over a stored qint64 5 changes nothing
    // and causes no write.
    const QVariant stored = normalized(value);
    if (!stored.isValid()) {
        FV_LOG(QStringLiteral("A value of type %1 cannot be stored in the settings (key %2).")
                   .arg(QString::fromLatin1(value.typeName()), key));
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_stored.find(key);
        if (it != m_stored.end() && it.value() == stored)
            return;
        m_stored.insert(key, stored);
        m_dirty = true;
    }
    // Called once the block has released m_mutex, which keeps the two mutexes from being nested.
    scheduleAutosave();
}

void UserDefaults::removeValue(const QString &key)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_stored.remove(key) == 0)
            return;
        m_dirty = true;
    }
    scheduleAutosave();
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Doubles are handled before the general number case, which would lose the fraction. The
    // shortest form that reads back equal is used, so 0.1 gives "0.1".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (isNumber(v))
        return QString::number(v.toLongLong());
    return {};
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant v = value(key);
    if (isNumber(v))
        return v.toDouble() != 0;
    if (v.typeId() != QMetaType::QString)
        return false;
    const QString text = v.toString().trimmed();
    if (text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
        return true;
    // Other text counts by its number: "2" is true, while "0", "no" and empty text are false.
    return numberFromText(text) != 0;
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Double) {
        const double real = v.toDouble();
        // The limit lies just under 2^63, about 9.223e18, since converting a double outside the
        // range of qint64 is undefined. The fraction is cut off, so -2.7 gives -2.
        return std::isfinite(real) && std::fabs(real) < 9.2e18 ? qint64(real) : 0;
    }
    if (isNumber(v))
        return v.toLongLong();
    if (v.typeId() != QMetaType::QString)
        return 0;
    bool ok = false;
    // Read as a whole number first, because a double would round large values: 9007199254740993
    // would become 9007199254740992.
    const qint64 whole = v.toString().trimmed().toLongLong(&ok);
    if (ok)
        return whole;
    // Catches text with a fraction or an exponent: "3.7" gives 3 and "1e3" gives 1000.
    const double real = numberFromText(v.toString());
    return std::fabs(real) < 9.2e18 ? qint64(real) : 0;
}

float UserDefaults::floatForKey(const QString &key) const
{
    return float(doubleForKey(key));
}

double UserDefaults::doubleForKey(const QString &key) const
{
    const QVariant v = value(key);
    if (isNumber(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString)
        return numberFromText(v.toString());
    return 0;
}

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    const QVariant v = value(key);
    // No conversion is made here: a value of another type, such as text, gives an empty result.
    // The date, array and dictionary getters work the same way.
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

QDateTime UserDefaults::dateForKey(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

QStringList UserDefaults::stringArrayForKey(const QString &key) const
{
    QStringList strings;
    for (const QVariant &item : arrayForKey(key)) {
        if (item.typeId() != QMetaType::QString)
            return {}; // like the platform: only a list of nothing but texts
        strings.append(item.toString());
    }
    return strings;
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

void UserDefaults::setBool(const QString &key, bool value)
{
    setValue(key, value);
}

void UserDefaults::setInteger(const QString &key, qint64 value)
{
    setValue(key, value);
}

void UserDefaults::setFloat(const QString &key, float value)
{
    // Widened to double, which holds each float exactly, so floatForKey() gives the same value
    // back. As text, 0.1f shows its widened digits, 0.10000000149011612.
    setValue(key, double(value));
}

void UserDefaults::setDouble(const QString &key, double value)
{
    setValue(key, value);
}

bool UserDefaults::synchronize(FVError *error)
{
    QMutexLocker lock(&m_mutex);
    // An autosave that comes due after an explicit synchronize() ends here without touching the
    // file.
    if (!m_dirty)
        return true;
    return writeFileLocked(error);
}

void UserDefaults::reload()
{
    QMutexLocker lock(&m_mutex);
    // Replaces the values in memory, unsaved changes included, and does not call the file change
    // handlers.
    readFileLocked();
}

bool UserDefaults::hasUnsavedChanges() const
{
    QMutexLocker lock(&m_mutex);
    return m_dirty;
}

QByteArray UserDefaults::xmlPropertyListFromVariantMap(const QVariantMap &map)
{
    PlistSupport::NodePtr node = PlistSupport::fromVariant(map);
    return PlistSupport::toXml(node.get());
}

std::optional<QVariantMap> UserDefaults::variantMapFromPropertyList(const QByteArray &data,
                                                                    FVError *error)
{
    QString problem;
    const std::optional<QVariant> value = PlistSupport::variantFromData(data, kMaxDepth, &problem);
    if (!value) {
        return failWith<std::optional<QVariantMap>>(error, kUserDefaultsErrorDomain, 3, problem);
    }
    // A property list may have another root, such as an array. That is reported with the same code
    // as unreadable data, and readFileLocked() then starts empty.
    if (value->typeId() != QMetaType::QVariantMap) {
        return failWith<std::optional<QVariantMap>>(
            error, kUserDefaultsErrorDomain, 3,
            QStringLiteral("the property list is not a dictionary"));
    }
    return value->toMap();
}
