#pragma once
#include "LikeState.h"

#include <foundation/TemplateIndexUpdater.h>
#include <platform/FVError.h>
#include <platform/KeyedArchive.h>

#include <QList>
#include <QMap>
#include <QMutex>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

class ProjectContext;
class QObject;
class QTimer;
class TemplateLayout;
class TemplateLibrary;
using TemplateLibraryPtr = std::shared_ptr<TemplateLibrary>;

/// Page orientation of a library (signed 32-bit, as stored and compared everywhere).
namespace LibraryPageOrientation {
inline constexpr qint32 Unknown = -1;
inline constexpr qint32 Tablet = 0;
inline constexpr qint32 Portrait = 1;
inline constexpr qint32 Square = 2;
inline constexpr qint32 Landscape = 3;
} // namespace LibraryPageOrientation

/// Posted by the application shell when it is about to quit; libraries save their user data.
inline constexpr const char *kApplicationWillTerminateNotification =
    "ApplicationWillTerminateNotification";

/// The in-memory record of one template library file: the properties the library reader takes
/// from the file's `properties` row, the shipped/user flag, and the user data kept beside the
/// file (likes and usage counts). The templates themselves live in each project's template index.
///
/// One object per library file found at load time; the shared templates manager keeps it under
/// `name()`. Created, read and saved on the main thread. The user data (likes, usage) is read by
/// `readUserInfo()`, saved every 60 seconds when it changed and once more when the application
/// will terminate; the timer and the observer end with the object.
class TemplateLibrary final : public Archivable
{
public:
    static constexpr const char *kArchiveClassName = "TemplateLibrary";
    /// Period of the user-data save.
    static constexpr int kSaveIntervalMilliseconds = 60 * 1000;

    /// `init`: not a user library, no name, orientation -1, every number 0, texts and lists
    /// absent, flags false.
    TemplateLibrary();
    /// `initWithCoder:`: the archived fields, then `updateSpreadSize()`. The hidden flag, gap,
    /// edge margins and user data keep their initial values; no timer runs.
    explicit TemplateLibrary(KeyedUnarchiver &coder);
    ~TemplateLibrary() override;

    TemplateLibrary(const TemplateLibrary &) = delete;
    TemplateLibrary &operator=(const TemplateLibrary &) = delete;

    // Properties read from the library file

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    bool isUsers() const { return m_isUsers; }
    void setIsUsers(bool isUsers) { m_isUsers = isUsers; }
    /// LibraryPageOrientation values.
    qint32 pageOrientation() const { return m_pageOrientation; }
    void setPageOrientation(qint32 orientation) { m_pageOrientation = orientation; }
    float pageWidth() const { return m_pageWidth; }
    void setPageWidth(float width) { m_pageWidth = width; }
    float pageHeight() const { return m_pageHeight; }
    void setPageHeight(float height) { m_pageHeight = height; }
    /// Two pages side by side, after `updateSpreadSize()`.
    float spreadWidth() const { return m_spreadWidth; }
    float spreadHeight() const { return m_spreadHeight; }
    double templateGapWidth() const { return m_templateGapWidth; }
    void setTemplateGapWidth(double gapWidth) { m_templateGapWidth = gapWidth; }
    /// Spread size in inches.
    QSizeF physicalSpreadSize() const { return m_physicalSpreadSize; }
    void setPhysicalSpreadSize(const QSizeF &size) { m_physicalSpreadSize = size; }
    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool albumTypeDependent() const { return m_albumTypeDependent; }
    void setAlbumTypeDependent(bool dependent) { m_albumTypeDependent = dependent; }
    /// Absent when the file has none; the fitting uses the largest.
    const std::optional<QList<double>> &edgeMargins() const { return m_edgeMargins; }
    void setEdgeMargins(const std::optional<QList<double>> &margins) { m_edgeMargins = margins; }

    QString libraryId() const { return m_libraryId; }
    void setLibraryId(const QString &value) { m_libraryId = value; }
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &value) { m_displayName = value; }
    QString shortDisplayName() const { return m_shortDisplayName; }
    void setShortDisplayName(const QString &value) { m_shortDisplayName = value; }
    QString authorName() const { return m_authorName; }
    void setAuthorName(const QString &value) { m_authorName = value; }
    QString authorEmail() const { return m_authorEmail; }
    void setAuthorEmail(const QString &value) { m_authorEmail = value; }
    QString authorWebsite() const { return m_authorWebsite; }
    void setAuthorWebsite(const QString &value) { m_authorWebsite = value; }
    QString authorMetadata() const { return m_authorMetadata; }
    void setAuthorMetadata(const QString &value) { m_authorMetadata = value; }

    /// spreadWidth = pageWidth * 2, spreadHeight = pageHeight.
    void updateSpreadSize();

    // User data (likes and usage counts) and its upkeep

    /// Reads likes and usage counts, then starts the save timer and observes termination.
    /// The reader calls it once, right after setting the name.
    void readUserInfo();
    /// A repeating timer on the calling (main) thread that calls `saveData()`.
    void startSaveTimer();
    /// Tests shorten the period; a running timer takes the new period at once.
    void setSaveInterval(int milliseconds);
    int saveInterval() const { return m_saveInterval; }
    bool isSaveTimerActive() const;
    /// Saves likes, then usage counts; each writes only when it has unsaved changes.
    void saveData();
    /// Observes kApplicationWillTerminateNotification with `applicationWillTerminate()`.
    void registerNotification();
    void applicationWillTerminate();

    /// Reads the likes store (in TemplateLibrary+Likes.cpp).
    void readLikes();
    /// Writes the likes store when it changed.
    void saveLikes();
    /// Reads the usage stores (in TemplateLibrary+Usage.cpp).
    void readPopularity();
    /// Writes the temporary usage store when it changed.
    void savePopularity();

    /// Like state of a layout of this library; the flag picks the single-page lists.
    LikeState getLayoutLikeStateForTemplate(const TemplateLayout &layout,
                                            bool singlePageBaseTemlate);
    /// Records a like state and pushes it into the open projects' indexes.
    void setLikeState(LikeState state, const TemplateLayout &layout, bool singlePageBaseTemlate);
    /// Popularity of a template, from the usage stores.
    qint64 getPopularityForTemplate(const QString &uniqueKey);
    /// `project:usedTemplate:` and `project:unusedTemplate:` of the usage store.
    void projectUsedTemplate(ProjectContext *project, const QString &uniqueKey);
    void projectUnusedTemplate(ProjectContext *project, const QString &uniqueKey);

    // Likes (TemplateLibrary+Likes.cpp). Each library keeps the unique keys of its liked and
    // disliked templates in "User Data/Likes/<name>.txt" (compact JSON, six lists); a change
    // is pushed at once into the index of every open project that uses the library.

    /// The six lists: single-page layouts, spreads with a background frame, other spreads.
    static constexpr const char *kLikedPageBaseSpreadItems = "likedPageBaseSpreadItems";
    static constexpr const char *kDislikedPageBaseSpreadItems = "dislikedPageBaseSpreadItems";
    static constexpr const char *kLikedFullSpreadWithBackgroundItems =
        "likedFullSpreadWithBackgroundItems";
    static constexpr const char *kDislikedFullSpreadWithBackgroundItems =
        "dislikedFullSpreadWithBackgroundItems";
    static constexpr const char *kLikedFullSpreadItems = "likedFullSpreadItems";
    static constexpr const char *kDislikedFullSpreadItems = "dislikedFullSpreadItems";

    /// Creates the likes folder when missing; empty lists, nothing unsaved.
    void initializeWithEmptyData();
    /// "<likes folder>/<name>.txt".
    QString likesStoragePath() const;
    /// A copy of the store: list name -> unique keys, in the order they were added.
    QMap<QString, QStringList> likesDictionary() const;
    /// True while changes wait for a save (also after a save that could not write).
    bool likeDictionaryChanged() const;
    /// Pushes one like state into the table of every open project's index that uses this
    /// library (rows whose `unique_key` equals the key, bound as a parameter).
    void updateTemplateWithUniqueKey(const QString &uniqueKey, LikeState status,
                                     const QString &table);
    /// Sets `like_state` to `state` in the rows of `table` whose key is in the named list (one
    /// bound parameter per key); an empty request for an empty or unknown list.
    TemplateIndexUpdateRequest generateUpdateRequestForTable(const QString &table,
                                                             const QString &keyInDictionary,
                                                             LikeState state) const;
    /// The nine requests that bring an index of this library alone in line with the store:
    /// the three resets, then the liked and the disliked lists (empty requests included).
    QList<TemplateIndexUpdateRequest> getUpdateForInmemoryDataBase() const;
    /// The three resets of every row to neutral. An index over several libraries runs them
    /// once and then `likeStatesRequests()` of each library.
    static QList<TemplateIndexUpdateRequest> resetLikeStatesRequests();
    /// The six list requests (requests 4 to 9 of `getUpdateForInmemoryDataBase()`).
    QList<TemplateIndexUpdateRequest> likeStatesRequests() const;
    /// Re-applies the like states in every open project that uses this library, for all of
    /// that project's libraries.
    void updateOpenedProjects();

    // Usage counts (TemplateLibrary+Usage.cpp). Three encrypted JSON stores below
    // "User Data/Template Usage/<name>/": the temporary store records which projects opened
    // the library and used which templates and is the only one written; the local and global
    // stores are read for the popularity. Safe to use from the opening queue and the main
    // thread at once.

    static constexpr const char *kTemporaryLocalUsageFileName = "temporary_local_usage.dat";
    static constexpr const char *kLocalUsageFileName = "local_usage.dat";
    static constexpr const char *kGlobalUsageFileName = "global_usage.dat";

    /// Creates the usage folder when missing; three empty stores, nothing unsaved.
    void initializePopularityWithEmptyData();
    /// The temporary store's file with the flag, else the local store's.
    QString localPopularityStoragePath(bool temporary) const;
    QString globalPopularityStoragePath() const;
    /// Records that the project opened this library (once per project).
    void libraryUsedInProject(ProjectContext *project);
    /// Share of the local store's projects that used the template; 0 without projects.
    double localTemplatePopularity(const QString &uniqueKey) const;
    /// The global store's value of the template (single precision); 0 without an entry.
    double globalTemplatePopularity(const QString &uniqueKey) const;
    /// Weight of the local share for `projectCount` projects recorded in the temporary store:
    /// 0.175 * (1 + erfc((n - 5) / sqrt(6))), in the precision the popularity uses.
    static double localUsageWeight(qint64 projectCount);
    /// Saves the temporary store, replaces (or with std::nullopt removes) the global file,
    /// copies the temporary file over the local one and reads the stores again. Changes that
    /// could not be saved stay in memory.
    void updatePopularityWithGlobalTemplaesUsage(const std::optional<nlohmann::json> &globalUsage);
    /// Copies of the three stores.
    nlohmann::json localTemporaryPopularityDictionary() const;
    nlohmann::json localPopularityDictionary() const;
    nlohmann::json globalPopularityDictionary() const;
    /// True while the temporary store has changes that wait for a save.
    bool popularityDictionaryChanged() const;

    /// The decrypted bytes of an encrypted file, or std::nullopt when the file is missing,
    /// unreadable or does not open with the password (nothing is reported).
    static std::optional<QByteArray> readDataFromFile(const QString &filePath,
                                                      const QString &password);
    /// Encrypts `data` and writes it to `filePath` atomically (the folder must exist): an old
    /// file is replaced only once the new one is complete. False with *error when the
    /// encryption or the write fails. No free-space check; the callers check first.
    static bool saveData(const QByteArray &data, const QString &filePath, const QString &password,
                         FVError *error = nullptr);

    // Keyed archive

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    /// The allow-list entry that builds libraries from an archive.
    static ArchiveFactory archiveFactory();

private:
    QString m_name;
    bool m_isUsers = false;
    qint32 m_pageOrientation = LibraryPageOrientation::Unknown;
    float m_pageWidth = 0;
    float m_pageHeight = 0;
    float m_spreadWidth = 0;
    float m_spreadHeight = 0;
    double m_templateGapWidth = 0;
    QSizeF m_physicalSpreadSize{0, 0};
    bool m_hidden = false;
    bool m_albumTypeDependent = false;
    std::optional<QList<double>> m_edgeMargins;
    QString m_libraryId;
    QString m_displayName;
    QString m_shortDisplayName;
    QString m_authorName;
    QString m_authorEmail;
    QString m_authorWebsite;
    QString m_authorMetadata;

    int m_saveInterval = kSaveIntervalMilliseconds;
    // Both live on the thread that started them and go with the library.
    std::unique_ptr<QTimer> m_saveTimer;
    std::unique_ptr<QObject> m_terminationObserver;

    // Likes and usage counts. Each store has its own lock: the opening work of a project reads
    // and records on its queue while the main thread changes and saves. A save writes a
    // snapshot and clears the changed flag only when the write succeeded and nothing changed
    // meanwhile; the change counters also keep the free-space alert to once per new change.
    mutable QMutex m_likesMutex;
    QMap<QString, QStringList> m_likesDictionary;
    bool m_likeDictionaryChanged = false;
    quint64 m_likesChangeCount = 0;
    quint64 m_likesAlertedChangeCount = 0;

    mutable QMutex m_popularityMutex;
    // The three popularity stores: temporary, local and global (kept out of this header).
    struct PopularityStores;
    std::unique_ptr<PopularityStores> m_popularity;
    bool m_popularityDictionaryChanged = false;
    quint64 m_popularityChangeCount = 0;
    quint64 m_popularityAlertedChangeCount = 0;

    static void readPopularityFromFile(const QString &path, nlohmann::json &store);
};
