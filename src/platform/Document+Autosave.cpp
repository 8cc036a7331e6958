// A document's autosave: some seconds after the first change since the last save or autosave,
// the contents go to the document's autosave file (never its own file), so that a program that
// is killed loses no more than those seconds. The bytes are made on the document's thread (the
// contents live there); the file is written and removed on one serial queue, so a removal
// after a save never comes before an autosave that was still being written.
#include "Document.h"

#include "Dispatch.h"
#include "FVError.h"
#include "FileWriting.h"
#include "Log.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <atomic>

namespace {

std::atomic<double> &delaySeconds()
{
    static std::atomic<double> seconds{0.0};
    return seconds;
}

SerialQueue &autosaveQueue()
{
    static SerialQueue queue(QStringLiteral("com.example.Folvara.autosave"));
    return queue;
}

// A document that cannot be read now (a worker fills it) is asked again this much later.
constexpr int kRetryMilliseconds = 1000;

} // namespace

void Document::setAutosavingDelay(double seconds)
{
    delaySeconds().store(seconds > 0 ? seconds : 0.0);
}

double Document::autosavingDelay()
{
    return delaySeconds().load();
}

std::optional<Document::AutosaveJob> Document::autosaveJob(FVError *error)
{
    std::optional<QByteArray> data = dataOfType(QString(), error);
    if (!data)
        return std::nullopt;
    return AutosaveJob([bytes = std::move(*data)] { return std::optional<QByteArray>(bytes); });
}

void Document::noteChangeForAutosave(ChangeType change)
{
    switch (change) {
    case ChangeCleared:
        // Saved or reverted: the file holds the contents, the autosave is stale.
        m_hasUnautosavedChanges = false;
        if (m_autosaveTimer)
            m_autosaveTimer->stop();
        discardAutosave();
        return;
    case ChangeAutosaved:
        return;
    default:
        break;
    }
    m_hasUnautosavedChanges = true;
    const double delay = autosavingDelay();
    if (delay <= 0)
        return;
    if (!m_autosaveTimer) {
        m_autosaveTimer = new QTimer(this);
        m_autosaveTimer->setSingleShot(true);
        connect(m_autosaveTimer, &QTimer::timeout, this, [this] { autosaveNow(); });
    }
    // Counted from the first change: later ones do not put the autosave off.
    if (!m_autosaveTimer->isActive())
        m_autosaveTimer->start(int(delay * 1000.0));
}

bool Document::autosaveNow()
{
    if (!m_hasUnautosavedChanges)
        return false;
    if (!isDocumentEdited()) {
        // Undone back to the saved state: nothing to recover.
        m_hasUnautosavedChanges = false;
        discardAutosave();
        return false;
    }
    const QString path = autosavePath();
    if (path.isEmpty())
        return false;
    if (!canAutosaveNow()) {
        if (m_autosaveTimer)
            m_autosaveTimer->start(kRetryMilliseconds);
        return false;
    }
    FVError error;
    std::optional<AutosaveJob> job = autosaveJob(&error);
    if (!job) {
        // The changes stay due; the next change starts the delay again.
        FV_LOG(QStringLiteral("no autosave of %1: %2").arg(displayName(), error.message));
        return false;
    }
    m_hasUnautosavedChanges = false;
    if (!m_autosavedPath.isEmpty() && m_autosavedPath != path) {
        const QString previous = m_autosavedPath;
        autosaveQueue().async([previous] { QFile::remove(previous); });
    }
    m_autosavedPath = path;
    autosaveQueue().async([guard = QPointer<Document>(this), path, job = std::move(*job)] {
        const std::optional<QByteArray> bytes = job();
        FVError failure;
        const bool written = bytes && FileWriting::writeFile(*bytes, path, {}, &failure);
        if (!written)
            FV_LOG(QStringLiteral("the autosave %1 was not written: %2").arg(path, failure.message));
        Dispatch::main(nullptr, [guard, path, written] {
            if (guard)
                Q_EMIT guard->autosaveWritten(path, written);
        });
    });
    return true;
}

void Document::discardAutosave()
{
    const QString path = m_autosavedPath.isEmpty() ? autosavePath() : m_autosavedPath;
    m_autosavedPath.clear();
    if (path.isEmpty())
        return;
    // After an autosave still on its way; waiting here is one file's removal at most.
    autosaveQueue().sync([path] {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            FV_LOG(QStringLiteral("the autosave %1 could not be removed").arg(path));
    });
}

void Document::waitForAutosaves()
{
    autosaveQueue().waitForIdle();
}
