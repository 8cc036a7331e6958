#include "RecentlyUsedBookmarks.h"

#include "XbelEditor.h"

#include <foundation/PathsManager.h>
#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/Log.h>
#include <platform/SharedModule.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <optional>

namespace {

// The desktop's list is small; a larger file is not the list we expect.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

QString timeText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

/// The module's editor, opened with the first edit; null (logged once) when it cannot be.
XbelEditor *xbelEditor()
{
    static XbelEditor *const editor = []() -> XbelEditor * {
        QString problem;
        const auto entry = reinterpret_cast<XbelEditorEntry>(SharedModule::moduleEntry(
            QString::fromLatin1(kXbelModuleName), kXbelModuleEntry, &problem));
        XbelEditor *made = entry ? entry() : nullptr;
        if (!made)
            FV_LOG(QStringLiteral("the desktop's recent-files list cannot be changed: %1")
                       .arg(problem));
        return made;
    }();
    return editor;
}

void logUnreadable(const QString &path)
{
    FV_LOG(QStringLiteral("the desktop's recent-files list %1 is not readable; left as it is")
               .arg(path));
}

/// The list's bytes: empty when the file does not exist, nothing when it exists but cannot be
/// read as a list we may change.
std::optional<QByteArray> readList(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // An empty file is no list either (the editor would make a new one in its place).
    if (bytes.isEmpty()) {
        logUnreadable(path);
        return std::nullopt;
    }
    return bytes;
}

bool writeList(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    FVError error;
    if (FileWriting::writeFile(
            bytes, path, {.atomically = true, .reserveBytes = MIN_RESERVE_MEMMORY_SIZE}, &error))
        return true;
    FV_LOG(
        QStringLiteral("the desktop's recent-files list was not written: %1").arg(error.message));
    return false;
}

} // namespace

RecentlyUsedBookmarks::RecentlyUsedBookmarks(const QString &filePath,
                                             const QString &applicationName, const QString &exec)
    : m_filePath(filePath)
    , m_applicationName(applicationName)
    , m_exec(exec)
{
}

bool RecentlyUsedBookmarks::addFile(const QString &localPath, const QString &mimeType,
                                    const QDateTime &now)
{
    std::optional<QByteArray> list = readList(m_filePath);
    XbelEditor *editor = xbelEditor();
    if (!list || !editor)
        return false;
    const QString href =
        QUrl::fromLocalFile(QFileInfo(localPath).absoluteFilePath()).toString(QUrl::FullyEncoded);
    const XbelEditor::Result result =
        editor->addFile(*list, href, mimeType, m_applicationName, m_exec, timeText(now));
    if (result == XbelEditor::Result::Unreadable) {
        logUnreadable(m_filePath);
        return false;
    }
    return writeList(m_filePath, *list);
}

bool RecentlyUsedBookmarks::removeApplicationEntries()
{
    if (!QFileInfo::exists(m_filePath))
        return true;
    std::optional<QByteArray> list = readList(m_filePath);
    XbelEditor *editor = xbelEditor();
    if (!list || !editor)
        return false;
    const XbelEditor::Result result = editor->removeApplicationEntries(*list, m_applicationName);
    if (result == XbelEditor::Result::Unreadable) {
        logUnreadable(m_filePath);
        return false;
    }
    return result == XbelEditor::Result::Unchanged || writeList(m_filePath, *list);
}
