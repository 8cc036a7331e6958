#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class FVProjectWindow;
class ImageResource;

/// What the spreads list's commands start outside the album: the file manager, the external
/// editor, and the window commands that other panels own (export, reload, replace, preview).
/// Each empty function is a command that does nothing here; the file manager and the editor
/// default to the program's own helpers, the rest to the list's project window.
struct SpreadsListActions
{
    std::function<void(const QString &path)> revealInFileManager;
    /// Starts the editor with the files; answers whether it started.
    std::function<bool(const QStringList &files, const QString &application)> openWithApplication;
    /// The export window for a range text such as "1-3, 5".
    std::function<void(const QString &range)> exportAlbumAtRange;
    std::function<void(const QList<ImageResource *> &images)> reloadImageResources;
    std::function<void(ImageResource *image)> replaceImageResource;
    /// The preview of the selected images, by their timeline indexes.
    std::function<void(const QList<qint64> &timelineIndexes)> openQuickLook;
    /// The album specification's hint of a type (6: background frames are not allowed).
    std::function<void(qint32 hintType)> showHintWithType;

    /// The program's file manager and editor helpers.
    static SpreadsListActions standard();
    /// The standard helpers and the window's own export, reload, replace, preview and hints.
    static SpreadsListActions forWindow(FVProjectWindow *window);
};
