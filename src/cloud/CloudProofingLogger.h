#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <mutex>

class FVCloudProofingManager;
class FVProjectDocument;
class QFile;

/// The history of the moments when a project's cloud-proofing identity is removed or found
/// outdated, for support: "cloud_proofing_history.log" in the logs folder, UTF-8 text appended
/// to for the life of the installation, readable by its owner only. Each entry also goes to the
/// error-report client (which sends only with the user's consent) with its tokens, hashes,
/// salts, cookies and management addresses masked; the file keeps them.
///
/// A state entry is never split by another; a message entry may fall between two. Any thread.
class CloudProofingLogger
{
public:
    static constexpr const char *kFileName = "cloud_proofing_history.log";
    /// The rule that ends every entry: 29 "=" characters.
    static constexpr const char *kRule = "=============================";

    static CloudProofingLogger &shared();

    /// A state entry: the date, the message, the document's path and the state as compact JSON
    /// (the document's stored proofing values, the persisted and the in-memory proofing
    /// stores, the date, the message and the calling thread's stack). `document` and `manager`
    /// may be null (their parts are then null); the document is read on the calling thread.
    void logCloudProofingStateFromProject(const FVProjectDocument *document,
                                          const FVCloudProofingManager *manager,
                                          const QString &message);
    /// A message entry: the date and the message.
    void log(const QString &message);

    /// Closes the file; the next entry opens it again.
    void closeStream();
    /// Opens the file for appending (made, owner-readable, with the logs folder when missing);
    /// false when it was open already (left as it is) or cannot be opened.
    bool openStream();
    bool isFileStreamOpened() const;
    /// Appends the text's UTF-8 bytes, opening the file first when needed; dropped when it
    /// cannot be opened. Write errors are ignored.
    void saveToHistory(const QString &text);
    /// Logs "<function> [Line <line>] <text>" and reports the text to the error-report client.
    void sendStringToSentry(const QString &text);

    /// The current time as "YYYY-MM-dd HH:mm:ssZZZZZ" in the local time zone: week-based year
    /// (the locale's week), 24-hour clock, the offset as "+hh:mm" or "Z".
    static QString currentDate();
    static QString dateText(const QDateTime &moment, Qt::DayOfWeek firstDayOfWeek);
    /// The year of the week that holds `date`, weeks starting on `firstDayOfWeek` and the first
    /// week of a year being the first with at least `minimalDaysInFirstWeek` of its days.
    static int weekBasedYear(const QDate &date, Qt::DayOfWeek firstDayOfWeek,
                             int minimalDaysInFirstWeek);

    /// Creates the logs folder when it is missing.
    void initLogFolder();
    QString logFilePath() const;

    /// The symbols of the calling thread's stack, innermost first.
    static QStringList callStackSymbols();
    /// A copy of `value` with the values of secret keys (tokens, hashes, salts, cookies,
    /// management addresses) replaced by "<masked>", at any depth.
    static QVariant maskedSecrets(const QVariant &value);

    CloudProofingLogger();
    ~CloudProofingLogger();
    CloudProofingLogger(const CloudProofingLogger &) = delete;
    CloudProofingLogger &operator=(const CloudProofingLogger &) = delete;

private:
    mutable std::recursive_mutex m_lock;
    std::unique_ptr<QFile> m_historyfileHandle;
};
