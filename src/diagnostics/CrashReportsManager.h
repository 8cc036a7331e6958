#pragma once
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <platform/CrashHandler.h>

#include <functional>
#include <optional>

class FVWebAPI;

/// What the crash-report upload asks of the application.
class CrashReportsManagerDelegate
{
public:
    virtual ~CrashReportsManagerDelegate() = default;
    /// The launch is still going on or a modal window is up.
    virtual bool isLaunchingOrModalWindowShown() const = 0;
    /// The submit-feedback command, as from its menu item.
    virtual void submitFeedbackAfterCrash() = 0;
};

/// What the crash-report upload works with; empty members take the program's own.
struct CrashReportsEnvironment
{
    /// Not owned; null means the shared client.
    FVWebAPI *webAPI = nullptr;
    /// Empty: PathsManager's crash folder.
    QString folder;
    /// Empty: the application's name.
    QString processName;
    /// The current time; empty: the clock.
    std::function<QDateTime()> now;
    /// Empty: SystemManager::checkForVM.
    std::function<std::optional<QString>()> virtualMachineNote;
    /// Empty: MachineIdentifier::current().
    QString machineIdentifier;
};

/// Sends the crash reports of this program (written by CrashHandler into the crash folder) to
/// the general service once each, then deletes them; only while the user allows crash data to
/// be sent (`shouldSendCRSentryData`). Runs at each "reachable" announcement of the web service
/// client. Main thread; the reports are read on the shared pool.
class CrashReportsManager final : public QObject
{
    Q_OBJECT
public:
    using Environment = CrashReportsEnvironment;

    static constexpr qint64 kOutdatedAge = 1209600;   // 14 days, in seconds
    static constexpr qint64 kHistoryAge = 604800;     // 7 days
    static constexpr qint64 kAlertInterval = 604800;  // 7 days
    static constexpr int kAlertRetryMilliseconds = 500;
    static constexpr const char *kDateFormat = "yyyy-MM-dd HH:mm:ss";
    /// Reports are a few kilobytes; a larger file in the folder is no report of ours.
    static constexpr qint64 kMaxReportBytes = 256 * 1024;

    /// The bytes of the report at `path`: a regular file (a link is never followed) of at
    /// most kMaxReportBytes; std::nullopt with the reason otherwise. Any thread.
    static std::optional<QByteArray> readReport(const QString &path, QString *reason = nullptr);

    static CrashReportsManager &sharedManager();
    /// What the crash handler of this program writes and where: the crash folder, the
    /// application's name, and a header with the versions and the system.
    static CrashHandler::Settings crashHandlerSettings();
    explicit CrashReportsManager(Environment environment, QObject *parent = nullptr);
    ~CrashReportsManager() override;

    /// Not owned.
    void setDelegate(CrashReportsManagerDelegate *delegate) { m_delegate = delegate; }

    /// Brings the shared web service client into being (its reachability watch starts with it).
    void handleApplicationStart();
    void webAPIReachableNotification();
    void enqueueAvailableCrashReports();

    void markCrashReportAsDeliveredWithFileName(const QString &fileName);
    bool removeCrashReportWithFileName(const QString &fileName, QString *errorText = nullptr);
    void removeOutdatedCrashReports();
    QStringList listAvailableCrashReports() const;
    void notifyUserAboutCrashes();

    // History (CrashReportsManager+History.cpp)
    void addCrashReportToHistory(const QStringList &fileNames, const std::optional<QDateTime> &cutoff);
    QList<QDateTime> crashReportsHistory() const;
    void saveCrashReportsHistory(const QList<QDateTime> &dates);

    /// Names whose upload is under way.
    QStringList reportsQueue() const;
    QString folder() const;

private:
    QDateTime now() const;
    QString processName() const;
    std::optional<QDateTime> creationDate(const QString &fileName) const;
    void reportDelivered(const QString &fileName, bool delivered);
    /// Sends the reports read off the main thread (an empty one is not sent).
    void submitReadReports(const QList<std::pair<QString, QByteArray>> &reports);

    Environment m_environment;
    CrashReportsManagerDelegate *m_delegate = nullptr; // not owned
    mutable QMutex m_queueMutex;
    QStringList m_reportsQueue;
    QMutex m_mutex;
};
