/*
 * Sends crash reports left in a folder and tidies up after them. When the web API becomes
 * reachable, old files are deleted, the remaining names are queued, and a worker reads them;
 * submitReadReports then uploads the bytes and reportDelivered handles each reply. A delivered
 * report is recorded, deleted and may lead to an alert asking for feedback. The queue has its own
 * mutex, while m_mutex covers the delivered list and the alert date in reportDelivered; the two
 * are not held together. Values in the environment replace the folder, clock, client and other
 * defaults.
 */
#include "CrashReportsManager.h"

#include "MachineIdentifier.h"
#include "SystemManager.h"

#include <foundation/AlertService.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/PathsManager.h>
#include <platform/Dispatch.h>
#include <platform/Log.h>
#include <platform/NotificationCenter.h>
#include <webapi/FVWebAPI.h>
#include <webapi/FVWebAPIResponse.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CrashReportsManager &CrashReportsManager::sharedManager()
{
    // Built once, on the first call, and owned by the application object, which therefore has to
    // exist by then.
    static CrashReportsManager *manager = [] {
        auto *made = new CrashReportsManager(CrashReportsEnvironment(), QCoreApplication::instance());
        return made;
    }();
    return *manager;
}

CrashHandler::Settings CrashReportsManager::crashHandlerSettings()
{
    CrashHandler::Settings settings;
    settings.folder = PathsManager::sharedManager().pathSystemCrashReports();
    settings.processName = QCoreApplication::applicationName();
    settings.hostName = QSysInfo::machineHostName();
    // The header is complete before any crash, so its launch time is the moment this method runs.
    // The arguments are filled in one pass; a percent sign inside a value is not taken for a
    // placeholder.
    settings.header =
        QStringLiteral("Process: %1 [%2]\nVersion: %3 (build %4)\nOS Version: %5 (%6 %7)\n"
                       "Launch time: %8\n\n")
            .arg(settings.processName, QString::number(QCoreApplication::applicationPid()),
                 ApplicationVersion::shortVersionString(), ApplicationVersion::buildID(),
                 QSysInfo::prettyProductName(), QSysInfo::kernelType(),
                 QSysInfo::kernelVersion(),
                 QDateTime::currentDateTime().toString(QString::fromLatin1(kDateFormat)));
    return settings;
}

CrashReportsManager::CrashReportsManager(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(NotificationFVWebAPIReachable), this,
        [this](const Notification &) { webAPIReachableNotification(); });
}

CrashReportsManager::~CrashReportsManager()
{
    // The observer's callback uses this object, so it must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

QDateTime CrashReportsManager::now() const
{
    return m_environment.now ? m_environment.now() : QDateTime::currentDateTime();
}

QString CrashReportsManager::processName() const
{
    return m_environment.processName.isEmpty() ? QCoreApplication::applicationName()
                                               : m_environment.processName;
}

QString CrashReportsManager::folder() const
{
    return m_environment.folder.isEmpty() ? PathsManager::sharedManager().pathSystemCrashReports()
                                          : m_environment.folder;
}

QStringList CrashReportsManager::reportsQueue() const
{
    QMutexLocker lock(&m_queueMutex);
    return m_reportsQueue;
}

std::optional<QDateTime> CrashReportsManager::creationDate(const QString &fileName) const
{
    const QFileInfo info(QDir(folder()).filePath(fileName));
    if (!info.exists())
        return std::nullopt;
    // Not every file system keeps a birth time; the report is not written to after the crash.
    QDateTime date = info.birthTime();
    if (!date.isValid())
        date = info.lastModified();
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void CrashReportsManager::handleApplicationStart()
{
    // The returned client is dropped, so the call matters only for its side effect. An environment
    // with its own client skips it.
    if (!m_environment.webAPI)
        FVWebAPI::sharedInstance();
}

void CrashReportsManager::webAPIReachableNotification()
{
    enqueueAvailableCrashReports();
}

void CrashReportsManager::removeOutdatedCrashReports()
{
    const QDateTime cutoff = now().addSecs(-kOutdatedAge);
    // The underscore ends the name: for a process "Draw", "Draw_1" matches and "DrawHelper_1" does
    // not.
    const QString prefix = processName() + QLatin1Char('_');
    const QDir directory(folder());
    const QStringList names = directory.entryList(QDir::Files, QDir::Unsorted);
    for (const QString &name : names) {
        if (!name.startsWith(prefix))
            continue;
        const std::optional<QDateTime> created = creationDate(name);
        // A file without a date is kept, since its age is unknown; one dated exactly at the cutoff
        // is removed.
        if (!created || *created > cutoff)
            continue;
        QString error;
        // A failure is logged and the loop goes on with the next file.
        if (!removeCrashReportWithFileName(name, &error))
            FV_LOG(QStringLiteral("Error removing outdated crash reports: %1").arg(error));
    }
}

QStringList CrashReportsManager::listAvailableCrashReports() const
{
    const QString prefix = processName() + QLatin1Char('_');
    // Names already delivered are left out, so a report whose file could not be deleted is not
    // sent twice.
    const QStringList delivered =
        [] {
            QStringList names;
            const QVariantList stored = DefaultsCenter::sharedInstance().deliveredCrashReports();
            for (const QVariant &value : stored)
                names.append(value.toString());
            return names;
        }();
    QStringList available;
    // Links are never reports: a link could hand over any file of the user's.
    const QStringList names =
        QDir(folder()).entryList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString &name : names) {
        if (name.startsWith(prefix) && !delivered.contains(name))
            available.append(name);
    }
    return available;
}

void CrashReportsManager::enqueueAvailableCrashReports()
{
    // Runs before the setting is checked, so old reports are cleared even when sending is switched
    // off.
    removeOutdatedCrashReports();
    if (!DefaultsCenter::sharedInstance().shouldSendCRSentryData())
        return;
    const QStringList names = listAvailableCrashReports();
    if (names.isEmpty())
        return;
    addCrashReportToHistory(names, now().addSecs(-kHistoryAge));

    QStringList queued;
    {
        // The check and the append share one lock. A name still queued from an earlier
        // notification is skipped, so a report under way is not uploaded a second time.
        QMutexLocker lock(&m_queueMutex);
        for (const QString &name : names) {
            if (m_reportsQueue.contains(name))
                continue;
            m_reportsQueue.append(name);
            queued.append(name);
        }
    }
    if (queued.isEmpty())
        return;
    // A report is read off the main thread: whatever lies in the folder, the window waits
    // for none of it.
    const QString directory = folder();
    Dispatch::concurrentAsync(
        [directory, queued, virtualMachineNote = m_environment.virtualMachineNote] {
            // The machine probe runs system tools: off the main thread as well.
            const std::optional<QString> note =
                virtualMachineNote ? virtualMachineNote() : SystemManager::checkForVM();
            QList<std::pair<QString, QByteArray>> reports;
            for (const QString &name : queued) {
                QString reason;
                std::optional<QByteArray> bytes =
                    readReport(QDir(directory).filePath(name), &reason);
                if (!bytes) {
                    FV_LOG(QStringLiteral("The crash report %1 is not sent: %2").arg(name, reason));
                    // An unreadable report travels on as empty bytes, because the next stage still
                    // has to take its name off the queue.
                    bytes = QByteArray();
                }
                if (note && !bytes->isEmpty()) {
                    // Only valid UTF-8 takes the note; other bytes go as they are.
                    auto decoder = QStringDecoder(QStringDecoder::Utf8);
                    const QString text = decoder(*bytes);
                    if (!decoder.hasError())
                        bytes = (text + *note).toUtf8();
                }
                reports.append({name, *bytes});
            }
            return reports;
        },
        this,
        [this](const QList<std::pair<QString, QByteArray>> &reports) {
            submitReadReports(reports);
        });
}

void CrashReportsManager::submitReadReports(const QList<std::pair<QString, QByteArray>> &reports)
{
    FVWebAPI &client = m_environment.webAPI ? *m_environment.webAPI : FVWebAPI::sharedInstance();
    const QString machine = m_environment.machineIdentifier.isEmpty()
                                ? MachineIdentifier::current()
                                : m_environment.machineIdentifier;
    for (const std::pair<QString, QByteArray> &report : reports) {
        // A plain name: a lambda may not capture a structured binding (clang).
        const QString name = report.first;
        const QByteArray &bytes = report.second;
        if (bytes.isEmpty()) {
            // Nothing to send: only the queue entry goes. The file stays and can be tried again at
            // the next notification.
            QMutexLocker lock(&m_queueMutex);
            m_reportsQueue.removeAll(name);
            continue;
        }
        // The reply may come after this object is destroyed; the guarded pointer is then null and
        // the reply is dropped.
        QPointer<CrashReportsManager> self(this);
        client.submitCrashReport(bytes, name, machine, [self, name](const QVariantMap &reply) {
            if (!self)
                return;
            // A reply that is no success record keeps the report for a later run.
            const bool delivered = !FVWebAPIResponse::doesContainWebAPIErrorResponse(reply)
                                   && FVWebAPIResponse::hasStatus(reply, 1);
            self->reportDelivered(name, delivered);
        });
    }
}

std::optional<QByteArray> CrashReportsManager::readReport(const QString &path, QString *reason)
{
    // Gives the reason to a caller that asked for one and returns the empty result in the same
    // step.
    const auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return std::optional<QByteArray>();
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    // lstat describes a link itself rather than its target, so a link fails the regular file test
    // below.
    if (::lstat(name.constData(), &status) != 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(status.st_mode))
        return refuse(QStringLiteral("it is no regular file"));
    if (status.st_size > kMaxReportBytes)
        return refuse(QStringLiteral("it is larger than %1 bytes").arg(kMaxReportBytes));
    // Opened without following a link, and checked again: the file may change in between.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    QFile file;
    // On success the QFile owns the descriptor and closes it on every later return; on failure it
    // has to be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(file.errorString());
    }
    struct stat opened;
    // Equal inode and device numbers show that the opened file is the one examined before.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != status.st_ino
        || opened.st_dev != status.st_dev)
        return refuse(QStringLiteral("it changed while it was opened"));
    // One byte beyond the limit is requested to notice a file that has grown: exactly the limit
    // passes, one more byte is refused.
    QByteArray bytes = file.read(kMaxReportBytes + 1);
    if (bytes.size() > kMaxReportBytes)
        return refuse(QStringLiteral("it is larger than %1 bytes").arg(kMaxReportBytes));
    return bytes;
}

void CrashReportsManager::reportDelivered(const QString &fileName, bool delivered)
{
    if (delivered) {
        {
            // Recorded before the file is deleted: if the deletion fails, the name is already on
            // the list that listAvailableCrashReports leaves out. The block releases the mutex
            // before the file work and before it is locked again below.
            QMutexLocker lock(&m_mutex);
            markCrashReportAsDeliveredWithFileName(fileName);
        }
        QString error;
        if (!removeCrashReportWithFileName(fileName, &error))
            FV_LOG(QStringLiteral("Error removing crash report file: %1 (%2)").arg(fileName, error));
        QMutexLocker lock(&m_mutex);
        DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
        const QDateTime lastShown = QDateTime::fromString(
            defaults.lastDateWhenSubmitFeedbackAlerWasShown(), QString::fromLatin1(kDateFormat));
        const QDateTime current = now();
        // Needs at least two dates in the history, and either no readable date of an earlier alert
        // or one more than kAlertInterval seconds ago.
        if (crashReportsHistory().size() > 1
            && (!lastShown.isValid() || lastShown.secsTo(current) > kAlertInterval)) {
            notifyUserAboutCrashes();
            // Stored when the alert is requested, not when it appears, so further replies do not
            // ask again while it is being postponed.
            defaults.setLastDateWhenSubmitFeedbackAlerWasShown(
                current.toString(QString::fromLatin1(kDateFormat)));
        }
    }
    // Runs for failures too. An undelivered report still has its file and is not on the delivered
    // list, so a later notification can queue it again.
    QMutexLocker lock(&m_queueMutex);
    m_reportsQueue.removeAll(fileName);
}

void CrashReportsManager::markCrashReportAsDeliveredWithFileName(const QString &fileName)
{
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    // Reads, extends and writes back the whole list, so the caller must hold m_mutex or an entry
    // added in between could be lost.
    QVariantList delivered = defaults.deliveredCrashReports();
    delivered.append(fileName);
    defaults.setDeliveredCrashReports(delivered);
}

bool CrashReportsManager::removeCrashReportWithFileName(const QString &fileName,
                                                        QString *errorText)
{
    QFile file(QDir(folder()).filePath(fileName));
    if (file.remove())
        return true;
    if (errorText)
        *errorText = file.errorString();
    return false;
}

void CrashReportsManager::notifyUserAboutCrashes()
{
    if (!DefaultsCenter::sharedInstance().displaySubmitFeadbackAlert())
        return;
    if (m_delegate && m_delegate->isLaunchingOrModalWindowShown()) {
        // Tries again later instead of interrupting a launch or another modal window; each try
        // checks the user's setting afresh.
        QTimer::singleShot(kAlertRetryMilliseconds, this,
                           &CrashReportsManager::notifyUserAboutCrashes);
        return;
    }
    Dispatch::main(this, [this] {
        AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
            localized("CrashReportCrashDetected"),
            {localized("CrashReportSubmitFeedback"), localized("CrashReportIgnore")},
            localized("CrashReportAdditionalInformation"));
        alert.request().showsSuppressionButton = true;
        alert.request().suppressionButtonTitle = localized("SubmitFeadbackAlternativeText");
        alert.withEscapeButton(1);
        const AlertResponse response = alert.runModalWithResponse();
        // Without a delegate the first button just closes the alert.
        if (response.buttonNumber == AlertFirstButtonReturn && m_delegate)
            m_delegate->submitFeedbackAfterCrash();
        // The checkbox counts whichever button was pressed.
        if (response.suppressionButtonChecked)
            DefaultsCenter::sharedInstance().setDisplaySubmitFeadbackAlert(false);
    });
}
