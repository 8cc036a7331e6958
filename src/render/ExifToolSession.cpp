/*
 * Keeps one child process answering numbered commands over its pipes, and turns each answer into
 * success or a reason for failure. Session calls hand their work to a serial queue: there
 * ensureRunning() supplies a live process, executeHere() writes a command and reads up to that
 * command's end mark, and stopHere() discards process and buffer together. After a timeout, an
 * exit or an answer without a status the process is dropped, so that no late bytes reach the next
 * command. executeOnce() uses none of this state and runs on the caller's thread.
 */
#include "ExifToolSession.h"

#include <platform/Dispatch.h>
#include <platform/FileWriting.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

/// Long enough for a loaded machine to start Perl and load ExifTool.
constexpr int kStartDeadlineMs = 30'000;
/// How long a tool told to end may take before it is killed.
constexpr int kEndDeadlineMs = 5'000;

// Three significant digits without trailing zeros: 120000 gives "120" and 1500 gives "1.5", while
// 1000000 turns into "1e+03".
QString secondsText(int milliseconds)
{
    return QString::number(double(milliseconds) / 1000.0, 'g', 3);
}

/// The tool ends with this process: a session's tool left behind would wait on its input for
/// good (it keeps reading after the input ends).
void endWithParent(QProcess &process)
{
    // Read before the fork, because the child compares it with the parent it finds.
    const pid_t parent = getpid();
    // Linux ties the death signal to the thread that forked, so the thread that starts a tool has
    // to outlive it.
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The signal covers only a parent that ends after prctl(). If it ended earlier, the child
        // already has another parent and leaves here, through _exit() so that no exit handlers
        // copied from the parent run.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

} // namespace

// A zero or negative deadline selects the default. No process starts here; that waits for
// startAhead() or the first command.
ExifToolSession::ExifToolSession(QString program, int deadlineMs)
    : m_program(std::move(program))
    , m_deadlineMs(deadlineMs > 0 ? deadlineMs : kDefaultDeadlineMs)
    , m_queue(std::make_unique<SerialQueue>(QStringLiteral("ExifTool")))
{
}

ExifToolSession::~ExifToolSession()
{
    // The tool is made, used and ended on the queue's thread, which it is bound to.
    m_queue->sync([this] { stopHere(true); });
    // Reset by hand: members go in reverse order of declaration, which would take m_process and
    // m_output away before the queue whose blocks use them.
    m_queue.reset();
}

void ExifToolSession::startAhead(const QStringList &warmUpOptions)
{
    // The options are copied, since the caller's list may be gone when the block runs; the session
    // is still there, as its destructor waits on the same queue.
    m_queue->async([this, warmUpOptions] {
        QString why;
        // A failure shows again at the first command, which reports it.
        if (!ensureRunning(&why) || warmUpOptions.isEmpty())
            return;
        // A work folder, which the next launch removes should this run be killed meanwhile.
        const QString folder = FileWriting::makeWorkFolder();
        if (folder.isEmpty())
            return;
        const QString picture = QDir(folder).filePath(QStringLiteral("warm-up.jpg"));
        QImage pixels(8, 8, QImage::Format_RGB32);
        pixels.fill(Qt::white);
        if (pixels.save(picture, "jpeg"))
            executeHere(warmUpOptions + QStringList{picture}, &why);
        FileWriting::removeWorkFolder(folder);
    });
}

int ExifToolSession::startedCount() const
{
    return m_started.load();
}

bool ExifToolSession::canCarry(const QStringList &arguments)
{
    // The input drops empty lines and comments, white space at a line's start and around an
    // option's "=", and ends an argument at a line break.
    static const QRegularExpression spacedOption(
        QStringLiteral("^-[-:\\w]+#?(\\s+[-+<]?=|[-+<]?= )"));
    // "-Title= x" and "-Title =x" are refused because their spaces would be lost, while "-Title=x
    // y" passes. One unfit argument refuses the whole list; an empty list passes.
    for (const QString &argument : arguments) {
        if (argument.isEmpty() || argument.front().isSpace() || argument.front() == QLatin1Char('#')
            || argument.contains(QLatin1Char('\n')) || argument.contains(QLatin1Char('\r'))
            || spacedOption.match(argument).hasMatch())
            return false;
    }
    return true;
}

bool ExifToolSession::execute(const QStringList &arguments, QString *why)
{
    bool done = false;
    QString reason;
    // The block may use the caller's locals by reference only because sync() returns after it has
    // run.
    m_queue->sync([&] { done = executeHere(arguments, &reason); });
    // Written on success too, and then empty, so that the text of an earlier failure does not
    // linger.
    if (why)
        *why = reason;
    return done;
}

bool ExifToolSession::ensureRunning(QString *why)
{
    if (m_process && m_process->state() == QProcess::Running)
        return true;
    // A tool that ended by itself leaves its QProcess and perhaps unread output behind; both go
    // before a new one starts.
    stopHere(false);
    // QProcess would look a bare name up in PATH, and the program run would then depend on the
    // environment.
    if (!QFileInfo(m_program).isAbsolute()) {
        *why = QStringLiteral("the program path is not absolute");
        return false;
    }
    m_process = std::make_unique<QProcess>();
    // Merged, the tool's error messages arrive in the same stream as the status line, where
    // executeHere() can quote them as the reason.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    endWithParent(*m_process);
    ++m_started;
    m_process->start(m_program, {QStringLiteral("-stay_open"), QStringLiteral("True"),
                                 QStringLiteral("-@"), QStringLiteral("-")});
    if (!m_process->waitForStarted(kStartDeadlineMs)) {
        *why = m_process->errorString();
        stopHere(false);
        return false;
    }
    return true;
}

void ExifToolSession::stopHere(bool politely)
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        if (politely) {
            // Closing the input alone would not end the tool, which keeps waiting past the end of
            // its input; the written option does.
            m_process->write("-stay_open\nFalse\n");
            m_process->closeWriteChannel();
        }
        // The wait after kill() lets Qt collect the ended child before its QProcess is destroyed.
        if (!politely || !m_process->waitForFinished(kEndDeadlineMs)) {
            m_process->kill();
            m_process->waitForFinished(kEndDeadlineMs);
        }
    }
    m_process.reset();
    m_output.clear();
}

bool ExifToolSession::executeHere(const QStringList &arguments, QString *why)
{
    if (!canCarry(arguments)) {
        *why = QStringLiteral("an argument cannot be passed on a line of its own");
        return false;
    }
    if (!ensureRunning(why))
        return false;
    // The count goes on across restarts, so the end mark of one command cannot pass for that of
    // another.
    const quint64 number = ++m_commandNumber;
    // The command's own arguments, then its exit status and the end mark carrying its number.
    QByteArray command;
    for (const QString &argument : arguments)
        command += argument.toUtf8() + '\n';
    // With number 7 the tool reads the arguments, "-echo3", the status text and "-execute7", and
    // answers with its messages, then "{status 0}" and "{ready7}".
    command += "-echo3\n{status ${status}}\n-execute" + QByteArray::number(number) + '\n';
    m_output.clear();
    // One deadline covers writing and answering together; starting the tool has its own limit in
    // ensureRunning().
    QDeadlineTimer deadline(m_deadlineMs);
    m_process->write(command);
    m_process->waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())));

    const QByteArray ready = "{ready" + QByteArray::number(number) + "}\n";
    qsizetype end = -1;
    for (;;) {
        // Read before the state is checked, so that an answer completed just before the tool ended
        // still counts.
        m_output += m_process->readAll();
        end = m_output.indexOf(ready);
        if (end >= 0 && (end == 0 || m_output.at(end - 1) == '\n'))
            break;
        if (m_process->state() == QProcess::NotRunning) {
            *why = QStringLiteral("ExifTool ended (exit status %1) before it answered")
                       .arg(m_process->exitCode());
            stopHere(false);
            return false;
        }
        if (deadline.hasExpired()) {
            *why = QStringLiteral("ExifTool did not answer within %1 s").arg(secondsText(m_deadlineMs));
            stopHere(false);
            return false;
        }
        // Its result is not needed: the loop looks at the output, the state and the clock again.
        m_process->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    const QString answer = QString::fromUtf8(m_output.left(end));
    m_output.remove(0, end + ready.size());
    static const QRegularExpression status(QStringLiteral("^\\{status (\\d+)\\}$"),
                                           QRegularExpression::MultilineOption);
    QRegularExpressionMatch found;
    // The last match counts, because the status follows the command's messages, which might hold
    // such a line themselves.
    for (QRegularExpressionMatchIterator it = status.globalMatch(answer); it.hasNext();)
        found = it.next();
    if (!found.hasMatch()) {
        // Not the tool the session speaks to: its next answers cannot be trusted either.
        *why = QStringLiteral("ExifTool answered without a status: %1").arg(answer.trimmed());
        stopHere(false);
        return false;
    }
    // The tool stays running after a command that merely failed. "Error: x" before "{status 1}"
    // gives the reason "exit status 1: Error: x".
    if (found.captured(1) != QLatin1String("0")) {
        QString said = answer.left(found.capturedStart()).trimmed();
        *why = QStringLiteral("exit status %1%2")
                   .arg(found.captured(1), said.isEmpty() ? QString() : QStringLiteral(": ") + said);
        return false;
    }
    return true;
}

bool ExifToolSession::executeOnce(const QString &program, const QStringList &arguments,
                                  int deadlineMs, QString *why)
{
    const auto failed = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!QFileInfo(program).isAbsolute())
        return failed(QStringLiteral("the program path is not absolute"));
    QProcess process;
    // With no pipes to read, output cannot fill one and block the tool; in return a failure
    // reports the exit status without the tool's own words.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    endWithParent(process);
    process.start(program, arguments);
    if (!process.waitForStarted(kStartDeadlineMs))
        return failed(process.errorString());
    const int deadline = deadlineMs > 0 ? deadlineMs : kDefaultDeadlineMs;
    if (!process.waitForFinished(deadline)) {
        process.kill();
        process.waitForFinished(kEndDeadlineMs);
        return failed(QStringLiteral("ExifTool did not finish within %1 s").arg(secondsText(deadline)));
    }
    // The exit code means something only after a normal exit, so a crash fails whatever the code
    // says.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return failed(QStringLiteral("exit status %1").arg(process.exitCode()));
    return true;
}
