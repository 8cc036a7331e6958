#pragma once
#include <QByteArray>
#include <QList>
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

struct FVError;

/// The per-user preference store: a property-list file (XML) in the settings folder with a layer
/// of registered defaults in memory above nothing and below the stored values.
///
/// Values are QVariant: QString, bool, qint64 (every integer), double, QByteArray, QDateTime,
/// QVariantList and QVariantMap, nested freely. A lookup gives the stored value, else the
/// registered default, else an invalid QVariant. Writes go to memory at once and to the file on
/// `synchronize()` (atomically); the destructor synchronizes what is unsaved. With an autosave
/// delay set (the program's store has one) the store also writes itself that long after the
/// first change not yet written, so that a crash loses nothing and a burst of changes is one
/// write. Thread-safe.
///
/// A file that cannot be read is logged and treated as empty; it is left on disk untouched until
/// the next change is written.
class UserDefaults
{
public:
    /// The store in `filePath`; the file is read now (and may be missing).
    explicit UserDefaults(const QString &filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    /// The program's store, "com.example.Folvara.plist" in AppLocations::settingsDirectory(),
    /// created on first use; its file is resolved then. The object stays the same for the
    /// whole run.
    static UserDefaults &standardUserDefaults();
    /// Tells the program's store (when it exists) that the settings folder changed (a test set
    /// FOLVARA_HOME): it saves its changes and reads the file of the new folder, keeping its
    /// registered defaults, then calls its file-change handlers.
    static void settingsDirectoryDidChange();
    /// Called, outside the store's lock, each time the store has read another file, so that
    /// what its owner seeds at start-up is there in the new file too. One handler per owner.
    void setFileChangeHandler(const void *owner, std::function<void()> handler);
    void removeFileChangeHandler(const void *owner);
    /// File name of the program's store.
    static QString standardFileName();

    QString filePath() const;

    /// Adds to (and replaces keys of) the registered defaults; they are never written.
    void registerDefaults(const QVariantMap &defaults);
    QVariantMap registeredDefaults() const;

    /// Stored, else registered, else invalid.
    QVariant value(const QString &key) const;
    /// Only the stored value (no registered default).
    QVariant storedValue(const QString &key) const;
    bool hasStoredValue(const QString &key) const;
    /// Registered defaults overlaid with the stored values.
    QVariantMap dictionaryRepresentation() const;
    /// Only the stored values.
    QVariantMap storedValues() const;

    /// An invalid value removes the key, as the platform does for nil.
    void setValue(const QString &key, const QVariant &value);
    void removeValue(const QString &key);

    // Typed getters convert the way the platform does: numbers and "YES"/"true"/"1" texts give
    // flags, numeric texts give numbers; anything else gives false, 0 or empty.
    QString stringForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    float floatForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;
    QDateTime dateForKey(const QString &key) const;
    /// Null QVariant list when the value is not a list.
    QVariantList arrayForKey(const QString &key) const;
    QStringList stringArrayForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setInteger(const QString &key, qint64 value);
    void setFloat(const QString &key, float value);
    void setDouble(const QString &key, double value);

    /// Writes unsaved changes to the file (atomically); true when nothing needed writing.
    bool synchronize(FVError *error = nullptr);
    /// Changes are written on their own this long after the first unsaved one, on a thread of
    /// the store's own; zero (the default) writes only on synchronize() and at the end.
    void setAutosaveDelay(std::chrono::milliseconds delay);
    std::chrono::milliseconds autosaveDelay() const;
    /// The delay of the program's store.
    static constexpr std::chrono::milliseconds kStandardAutosaveDelay{500};
    /// Writes of the file since the store was made.
    qint64 fileWriteCount() const;
    /// Drops unsaved changes and reads the file again.
    void reload();
    /// The store has changes not yet written.
    bool hasUnsavedChanges() const;

    /// Property-list conversion used for the file; shared with readers of other plist files.
    static QByteArray xmlPropertyListFromVariantMap(const QVariantMap &map);
    static std::optional<QVariantMap> variantMapFromPropertyList(const QByteArray &data,
                                                                 FVError *error = nullptr);

private:
    struct Autosave;
    /// A change is in memory only: the autosave is due after the delay.
    void scheduleAutosave();
    void stopAutosave();
    void readFileLocked();
    bool writeFileLocked(FVError *error);
    /// The shared store follows FOLVARA_HOME: a new settings folder means a new file.
    void switchToFile(const QString &filePath);

    mutable QMutex m_mutex;
    QList<std::pair<const void *, std::function<void()>>> m_fileChangeHandlers;
    QString m_filePath;
    QVariantMap m_registered;
    QVariantMap m_stored;
    bool m_dirty = false;
    qint64 m_fileWrites = 0;
    std::unique_ptr<Autosave> m_autosave;
};

/// Error domain of the preference store.
inline constexpr const char *kUserDefaultsErrorDomain = "UserDefaultsErrorDomain";
