#pragma once
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QProcess;
class SerialQueue;

/// One ExifTool kept running for the files of an export (its "-stay_open" mode): each file's
/// arguments are one command, sent on its standard input and answered with the command's exit
/// status, so the program starts once instead of once per file. Commands run one at a time on
/// the session's own thread; any thread may call execute().
///
/// A tool that cannot be started, ends or does not answer a command within the deadline fails
/// that command and is stopped; the next command starts a fresh one. The tool goes with the
/// session, and with this process should it end first.
class ExifToolSession final
{
public:
    /// A file of a few tens of megabytes is tagged in well under a second: a command that takes
    /// this long has hung.
    static constexpr int kDefaultDeadlineMs = 120'000;

    explicit ExifToolSession(QString program, int deadlineMs = kDefaultDeadlineMs);
    ~ExifToolSession();
    ExifToolSession(const ExifToolSession &) = delete;
    ExifToolSession &operator=(const ExifToolSession &) = delete;

    QString program() const { return m_program; }
    int deadlineMs() const { return m_deadlineMs; }

    /// Runs one command; false with the reason in *why when the tool could not be run, ended,
    /// did not answer in time or reported a failure.
    bool execute(const QStringList &arguments, QString *why = nullptr);
    /// Starts the tool in the background, so that the first command does not wait for it. With
    /// `warmUpOptions`, the tool then runs them on a small picture of its own: ExifTool loads
    /// the code a kind of command needs at the first such command, which then takes several
    /// times as long as the next. Its result is not reported.
    void startAhead(const QStringList &warmUpOptions = {});
    /// How many times a tool was started (a failed start included).
    int startedCount() const;

    /// The command's arguments fit the session's one-argument-per-line input: none holds a line
    /// break or starts with white space (which that input would drop).
    static bool canCarry(const QStringList &arguments);

    /// Runs the tool once for the arguments (the form for arguments a session cannot carry), with
    /// the same deadline and the same answers.
    static bool executeOnce(const QString &program, const QStringList &arguments, int deadlineMs,
                            QString *why = nullptr);

private:
    bool executeHere(const QStringList &arguments, QString *why);
    bool ensureRunning(QString *why);
    void stopHere(bool politely);

    const QString m_program;
    const int m_deadlineMs;
    std::unique_ptr<SerialQueue> m_queue;
    // Used on the queue's thread only.
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
    quint64 m_commandNumber = 0;
    std::atomic<int> m_started = 0;
};
