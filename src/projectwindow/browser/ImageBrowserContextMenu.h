#pragma once
#include <projectwindow/ImageMenuCommands.h>

#include <QList>
#include <QString>

/// The image grid's context menu and the enabling of its main-menu commands. No widgets.
namespace ImageBrowserContextMenu {

/// What the context menu depends on; n is the number of selected images.
struct State
{
    qint64 n = 0;
    bool clicked = false;
    /// A selected image has no original on disk or is marked missing.
    bool missing = false;
    bool editorChosen = false;
    bool backgroundFramesAllowed = false;
    bool designerOpen = false;
    qint64 activeSpreadIndex = -1;
    /// The clicked image is the active spread's background image already.
    bool clickedIsActiveBackground = false;
};

QList<ImageMenuCommands::Item> items(const State &state);

/// A main-menu selector's state for n selected of `cellsCount` cells; any other selector is
/// always enabled.
ImageMenuCommands::Validation validation(const QString &selector, qint64 n, qint64 cellsCount);

/// Every key the dispatcher knows, in the order it compares them.
const QStringList &commandKeys();

} // namespace ImageBrowserContextMenu
