/*
 * Writes dated entries about cloud proofing to a history file and sends matching text to the log
 * and the crash reporter. log() handles a plain message; logCloudProofingStateFromProject()
 * gathers the document's, manager's and settings' values into JSON, with a masked copy for the
 * report. Both end in saveToHistory(), which opens the file on demand and appends. The file handle
 * is shared state guarded by m_lock, which is taken again in nested calls and so has to be
 * recursive. The date helpers build the timestamp from a week-based year.
 */
#include "CloudProofingLogger.h"

#include "FVCloudProofingManager.h"

#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/FVJSON.h>
#include <foundation/PathsManager.h>
#include <platform/CrashReportClient.h>
#include <platform/Log.h>
#include <platform/UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QLocale>

#include <nlohmann/json.hpp>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace {

const QString kProofingValuesKey = QStringLiteral("stored_export_web_proofing_values");
const QString kMasked = QStringLiteral("<masked>");

/// Keys whose values give access to an account or an album.
bool isSecretKey(const QString &key)
{
    // Whole key names are compared without regard to case: "Token" matches, "token_type" does not.
    // A new kind of credential has to be added here to be masked in reports.
    static const QStringList secrets = {
        QStringLiteral("login_token"),  QStringLiteral("token"),
        QStringLiteral("access_token"), QStringLiteral("hash"),
        QStringLiteral("salt"),         QStringLiteral("cookie"),
        QStringLiteral("cookies"),      QStringLiteral("album_manage_url")};
    return secrets.contains(key, Qt::CaseInsensitive);
}

nlohmann::ordered_json loggedJsonOf(const QVariant &value)
{
    // Missing values and values without a JSON form both become JSON null, so the key still
    // appears in the entry.
    if (!value.isValid() || value.isNull())
        return nullptr;
    const std::optional<nlohmann::json> json = FVJSON::jsonFromVariant(value);
    if (!json)
        return nullptr;
    return nlohmann::ordered_json(*json);
}

QString compactLogJson(const nlohmann::ordered_json &json)
{
    try {
        const std::string text = json.dump();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    } catch (const nlohmann::json::exception &) {
        // Text that is no UTF-8 cannot be written as JSON.
        return QStringLiteral("{}");
    }
}

/// Weeks start on Monday with four days in the first week (ISO 8601) where the locale's week
/// starts on Monday; elsewhere the first week is the one that holds 1 January.
int minimalDaysInFirstWeek(Qt::DayOfWeek firstDayOfWeek)
{
    return firstDayOfWeek == Qt::Monday ? 4 : 1;
}

// Returns the first day of week 1, which may lie in the previous year. With Monday and four days,
// 1 January 2026 is a Thursday: intoWeek is 3, four days remain, and the week starts on 29
// December 2025. For 2027 it is a Friday: only three days remain, so week 1 starts on 4 January.
QDate startOfFirstWeek(int year, Qt::DayOfWeek firstDayOfWeek, int minimalDays)
{
    const QDate january1(year, 1, 1);
    // Adding 7 keeps the remainder from going negative. With Sunday (7) as first day and 1 January
    // on a Monday (1), it gives (1 - 7 + 7) % 7 = 1.
    const int intoWeek = (january1.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
    const QDate weekStart = january1.addDays(-intoWeek);
    return 7 - intoWeek >= minimalDays ? weekStart : weekStart.addDays(7);
}

QString offsetText(int offsetSeconds)
{
    if (offsetSeconds == 0)
        return QStringLiteral("Z");
    const QChar sign = offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+');
    // The sign is taken out first, so division and remainder work on a positive number: -12600
    // seconds is 210 minutes and gives "-03:30". Seconds beyond a full minute are dropped.
    const int minutes = std::abs(offsetSeconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(sign)
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

CloudProofingLogger::CloudProofingLogger() = default;
CloudProofingLogger::~CloudProofingLogger() = default;

CloudProofingLogger &CloudProofingLogger::shared()
{
    // Lives until the process ends: entries may be written until termination closes it.
    static CloudProofingLogger *const logger = new CloudProofingLogger;
    return *logger;
}

void CloudProofingLogger::logCloudProofingStateFromProject(const FVProjectDocument *document,
                                                           const FVCloudProofingManager *manager,
                                                           const QString &message)
{
    // Held for the whole entry. saveToHistory() and openStream() lock it again on the same thread,
    // which a non-recursive mutex would not allow.
    std::lock_guard lock(m_lock);
    const QString date = currentDate();
    const QString documentPath = document ? document->documentPath() : QString();

    // An ordered object prints its keys in the order of insertion. The null placeholders below fix
    // the positions, and the later assignments only replace the values.
    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    state["ProjectDocument"] = nullptr;
    if (!documentPath.isEmpty())
        state["ProjectDocumentPath"] = documentPath.toStdString();
    // The spelling of this key is part of the output. The assignments further down have to use the
    // same text, or a second key would be added.
    state["UserDafaults"] = nullptr;
    state["CloudProofingManager"] = nullptr;
    state["CloudProofingDate"] = date.toStdString();

    QVariant documentValues;
    if (document && document->exportOptions()
        && document->exportOptions()->contains(kProofingValuesKey))
        documentValues = document->exportOptions()->value(kProofingValuesKey);
    const QVariant managerStore =
        manager ? QVariant(manager->cloudProofingAlbumProperties()) : QVariant();
    // Without a manager the settings come from the shared defaults, so they are logged even then.
    const DefaultsCenter &defaults =
        manager ? manager->defaults() : DefaultsCenter::sharedInstance();
    // The raw setting is tested first, so that an unset one is logged as null, whatever
    // webApiGlobalUrls() would return for it.
    const QVariant settingsStore =
        defaults.userDefaults().value(QStringLiteral("webApiGlobalUrls")).isValid()
            ? QVariant(defaults.webApiGlobalUrls())
            : QVariant();

    // The report carries the same state with its secrets masked.
    nlohmann::ordered_json report = state;
    // From here on `state` holds unmasked values; only `report` may go to sendStringToSentry().
    state["ProjectDocument"] = loggedJsonOf(documentValues);
    report["ProjectDocument"] = loggedJsonOf(maskedSecrets(documentValues));
    state["CloudProofingManager"] = loggedJsonOf(managerStore);
    report["CloudProofingManager"] = loggedJsonOf(maskedSecrets(managerStore));
    state["UserDafaults"] = loggedJsonOf(settingsStore);
    report["UserDafaults"] = loggedJsonOf(maskedSecrets(settingsStore));
    sendStringToSentry(QStringLiteral("%1 : %2").arg(message, compactLogJson(report)));

    // Added after the report has gone out, so the stack trace is written to the history file only.
    state["CloudProofingMessage"] = message.toStdString();
    nlohmann::ordered_json stack = nlohmann::ordered_json::array();
    for (const QString &symbol : callStackSymbols())
        stack.push_back(symbol.toStdString());
    state["StackTrace"] = std::move(stack);

    // The arguments are filled in with a single arg() call. Chained calls would rescan inserted
    // text, and a "%3" inside a message or path would then be taken for a placeholder.
    saveToHistory(
        QStringLiteral("%1\n%2\n%3\n\n %4\n%5\n\n")
            .arg(date, message, documentPath, compactLogJson(state), QLatin1String(kRule)));
}

void CloudProofingLogger::log(const QString &message)
{
    // Sent before any lock is taken, and passed on unchanged; maskedSecrets() works on variants
    // and has no part in this path.
    sendStringToSentry(message);
    saveToHistory(
        QStringLiteral("%1\n%2\n\n%3\n\n").arg(currentDate(), message, QLatin1String(kRule)));
}

// Does not end logging for good: the next saveToHistory() finds no handle and opens the file again
// for appending. Calling it with nothing open does nothing.
void CloudProofingLogger::closeStream()
{
    std::lock_guard lock(m_lock);
    if (m_historyfileHandle) {
        m_historyfileHandle->close();
        m_historyfileHandle.reset();
    }
}

// Returns true only when this call opened the file. False covers both a failure and a file that
// was already open, so use isFileStreamOpened() to tell them apart.
bool CloudProofingLogger::openStream()
{
    std::lock_guard lock(m_lock);
    if (m_historyfileHandle)
        return false;
    // Has to come before open(), because O_CREAT creates the file but not a missing folder.
    initLogFolder();
    const QByteArray path = QFile::encodeName(logFilePath());
    // Made owner-readable from the start: the entries name projects and proofing addresses.
    const int descriptor =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    auto file = std::make_unique<QFile>();
    // With AutoCloseHandle the QFile closes the descriptor once it has opened it. If opening
    // fails, the descriptor is still ours and is closed by hand.
    if (!file->open(descriptor, QIODevice::WriteOnly | QIODevice::Append,
                    QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    m_historyfileHandle = std::move(file);
    return true;
}

bool CloudProofingLogger::isFileStreamOpened() const
{
    std::lock_guard lock(m_lock);
    return m_historyfileHandle != nullptr;
}

void CloudProofingLogger::saveToHistory(const QString &text)
{
    // Held for the write as well: two threads must not share the handle at once.
    std::lock_guard lock(m_lock);
    // If the file cannot be opened, the entry is dropped without an error, and the next entry
    // tries again.
    if (!m_historyfileHandle && !openStream())
        return;
    m_historyfileHandle->write(text.toUtf8());
    // Pushes QFile's buffer to the system after each entry, so a crash of the process soon
    // afterwards does not lose it.
    m_historyfileHandle->flush();
}

// Called with m_lock held by the state entry and without it by log(), so nothing in here may wait
// for a thread that needs the lock.
void CloudProofingLogger::sendStringToSentry(const QString &text)
{
    FV_LOG(text);
    FV_REPORT(QStringLiteral("debug"), text);
}

QString CloudProofingLogger::currentDate()
{
    return dateText(QDateTime::currentDateTime(), QLocale::system().firstDayOfWeek());
}

// Uses the moment's own UTC offset, not the system's. With Monday as first day, 3 July 2025
// 14:05:09 at two hours ahead gives "2025-07-03 14:05:09+02:00"; at offset zero the text ends in
// "Z".
QString CloudProofingLogger::dateText(const QDateTime &moment, Qt::DayOfWeek firstDayOfWeek)
{
    const QDate date = moment.date();
    const int year = weekBasedYear(date, firstDayOfWeek, minimalDaysInFirstWeek(firstDayOfWeek));
    return QStringLiteral("%1-%2 %3")
               .arg(year, 4, 10, QLatin1Char('0'))
               .arg(moment.toString(QStringLiteral("MM-dd")),
                    moment.toString(QStringLiteral("HH:mm:ss")))
           + offsetText(moment.offsetFromUtc());
}

// Gives the year that owns the date's week, which can differ from the calendar year around New
// Year. With Monday and four days, 30 December 2025 lies after the start of week 1 of 2026 and
// returns 2026, while 2 January 2027 lies before 4 January and returns 2026 as well.
int CloudProofingLogger::weekBasedYear(const QDate &date, Qt::DayOfWeek firstDayOfWeek,
                                       int minimalDaysInFirstWeek)
{
    const int year = date.year();
    if (date >= startOfFirstWeek(year + 1, firstDayOfWeek, minimalDaysInFirstWeek))
        return year + 1;
    if (date < startOfFirstWeek(year, firstDayOfWeek, minimalDaysInFirstWeek))
        return year - 1;
    return year;
}

void CloudProofingLogger::initLogFolder()
{
    PathsManager::checkFolderExistsAtPath(PathsManager::sharedManager().pathLogsFolder());
}

QString CloudProofingLogger::logFilePath() const
{
    return QDir(PathsManager::sharedManager().pathLogsFolder()).filePath(QLatin1String(kFileName));
}

QStringList CloudProofingLogger::callStackSymbols()
{
    // Deeper stacks are cut off at 128 frames. The innermost calls come first, so the logger's own
    // frames lead the list.
    void *frames[128];
    const int count = ::backtrace(frames, int(std::size(frames)));
    QStringList symbols;
    char **names = ::backtrace_symbols(frames, count);
    if (!names)
        return symbols;
    for (int i = 0; i < count; ++i)
        symbols.append(QString::fromLocal8Bit(names[i]));
    // backtrace_symbols() allocates the array and its strings as one block, so only the array is
    // freed, and only after the names have been copied.
    std::free(names);
    return symbols;
}

// Returns a masked copy and leaves the argument's data as it was. Maps and lists are walked
// recursively: {"token": "a", "items": [{"hash": "b", "n": 1}]} keeps n and masks the other two
// values. Under a matching key the whole value is replaced, even if it is a map or list.
QVariant CloudProofingLogger::maskedSecrets(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = isSecretKey(it.key()) ? QVariant(kMasked) : maskedSecrets(it.value());
        return map;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant &item : list)
            item = maskedSecrets(item);
        return list;
    }
    return value;
}
