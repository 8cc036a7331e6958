#pragma once
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class AlbumManager;
class FVProjectDocument;
class FVWebAPI;

/// One screen as the metrics record describes it.
struct MetricsScreen
{
    double width = 0;  // points
    double height = 0; // points
    double scale = 1;
    bool isMain = false;
    friend bool operator==(const MetricsScreen &, const MetricsScreen &) = default;
};

/// A mounted volume for the volume list.
struct MetricsVolume
{
    QString name; // its folder name (the root volume's display name)
    QString path;
    bool isRoot = false;
    friend bool operator==(const MetricsVolume &, const MetricsVolume &) = default;
};

/// What the metrics and the configuration-state file work with; empty members take the
/// program's own.
struct MetricsEnvironment
{
    /// Not owned; null means the shared client.
    FVWebAPI *webAPI = nullptr;
    /// Empty: PathsManager's "Metrics".
    QString metricsFolder;
    /// Empty: PathsManager's application-support folder.
    QString applicationSupportFolder;
    /// Seconds since 1970.
    std::function<double()> now;
    /// The screens in the system's order (main thread).
    std::function<QList<MetricsScreen>()> screens;
    /// Mounted volumes; empty: QStorageInfo's.
    std::function<QList<MetricsVolume>()> volumes;
    /// The open project documents in the document list's order (main thread).
    std::function<QList<FVProjectDocument *>()> openDocuments;
    /// Opens an address in the user's browser (main thread).
    std::function<void(const QUrl &url)> openURL;
    /// The active catalogue version; empty function: the shared catalogue's.
    std::function<QString()> catalogueVersion;
    /// Empty: MachineIdentifier::current().
    QString machineIdentifier;
};

/// The usage metrics, the configuration-state file for feedback, the machine facts and the
/// settings snapshots. One shared instance; no state of its own beyond the metrics folder, one
/// setting and the upload in flight.
///
/// Recording takes the document's values on the main thread, then probes, encrypts and writes
/// on a background queue. Uploads run one at a time on the main thread: the newest stored file
/// first, deleted after a success reply, then the next; a failure pauses them for a day.
class MetricsCollector final : public QObject
{
    Q_OBJECT
public:
    using Environment = MetricsEnvironment;

    static constexpr double kUploadPause = 86400.0;
    /// Token of the feedback page when no state file was sent.
    static constexpr const char *kFailToken = "e62b0f9d4c17a85e3b9d07f2c4a1e839";

    static MetricsCollector &sharedInstance();
    explicit MetricsCollector(Environment environment, QObject *parent = nullptr);
    ~MetricsCollector() override;

    // Usage metrics (MetricsCollector.cpp)
    void webAPIReachableNotification();
    /// Main thread; returns at once.
    void exportMetricsFromDocument(FVProjectDocument *document);
    /// The record's JSON text (main thread: it reads the document).
    std::optional<QString> createJsonStringMetricsWithDocument(FVProjectDocument *document);
    /// Any thread: the upload of the newest stored file starts on the main thread.
    void sendMetricsToServer();
    /// Recordings still being written (for tests and termination).
    void waitForRecordings();
    /// An upload is on its way (main thread).
    bool isUploading() const { return m_uploadInFlight; }

    QVariantMap customTemplateCount(FVProjectDocument *document) const;
    QVariant customPresetName(const AlbumManager *album) const;
    qint64 rotatedFramesCount(FVProjectDocument *document) const;
    QStringList pathsOfUsedImagesInProject(FVProjectDocument *document) const;
    QString createFileName() const;
    static QStringList getSortedByDateContentOfFolder(const QString &folder);
    static QStringList readAllFilesAtPath(const QString &path);
    static void saveMetrcisToDesktop(const QString &text);
    static QVariant sanitizeUserDefaultsDictionary(const QVariant &value);

    // Machine facts (MetricsCollector+MachineFacts.cpp)
    std::optional<QVariantMap> getSystemProfile() const;
    QString getSystemVersionString() const;
    std::optional<QVariantList> getDisplayProfile() const;
    std::optional<QVariantMap> getListOfPartitions() const;
    QVariantList readUserMouseDetail() const;
    static void checkForTrackPadConected(const QVariantList &items, QVariantList &mouseList);
    /// The system log is not queried here: always empty.
    QVariantList getLastSytemMessagesForLastSeconds(double seconds) const;
    /// "OS X " and the system's version text.
    static QString systemVersionText();
    /// The version text from its parts (the "BuildVersrion" format).
    static QString versionStringWithCatalogue(const QString &catalogueVersion);

    // Settings snapshots (MetricsCollector+Protected.cpp)
    static const QStringList &acsfApplicationDefaultsAllowedKeys();
    QVariantMap albumSpecificationMetrics(FVProjectDocument *document) const;
    QVariantMap exportOptions(FVProjectDocument *document) const;
    QVariantMap printExportOptions(const QVariantMap &options, qint64 spreadsInProject,
                                   FVProjectDocument *document) const;
    std::optional<QVariantMap> legacyProofingExportOptions(const QVariantMap &options) const;
    std::optional<QVariantMap> cloudProofingExportOptions(const QVariantMap &options) const;
    QVariantMap applicationSettings() const;
    QVariantMap applicationSettingsForACSF() const;
    QVariantMap preferencesWindowSettings() const;
    QVariantMap projectSettings() const;
    QVariantMap designViewSettings() const;
    QVariantMap mainWindowSettings() const;
    QVariantMap globalStatSettings() const;

    // Configuration-state file and feedback (MetricsCollector+Feedback.cpp)
    /// Returns at once; `completion` is called once, on any thread, whatever the outcome.
    void sendApplicationConfigurationStateFileWithComplectionBlock(std::function<void()> completion);
    void sendMinimalACSF();
    QUrl generateFeedbackUrlWithFailToken() const;
    /// The feedback page with a token; empty when the build has no feedback address.
    QUrl feedbackUrlWithToken(const QString &token) const;

private:
    struct DocumentValues;
    DocumentValues documentValues(FVProjectDocument *document) const;
    std::optional<QByteArray> recordJSON(const DocumentValues &values) const;
    void recordInBackground(const DocumentValues &values);
    void uploadNewestFile();
    void uploadFinished(const QString &path, bool delivered);
    double now() const;
    QString metricsFolder() const;
    QString applicationSupportFolder() const;
    QString machineIdentifier() const;
    QList<FVProjectDocument *> openDocuments() const;
    void openFeedbackPage(const QUrl &url);
    QByteArray fullStateRecord(const QVariantList &openProjects) const;
    QByteArray minimalStateRecord() const;

    Environment m_environment;
    bool m_uploadInFlight = false; // main thread
    std::atomic<int> m_recordingsInFlight = 0;
};
