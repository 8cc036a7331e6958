#pragma once
#include <projectwindow/ImageMenuCommands.h>

#include <QList>
#include <QString>

/// The timeline strip's context menu and the enabling of its main-menu commands, worked out
/// from what was clicked and what is selected. No widgets.
namespace TimelineContextMenu {

/// What the context menu depends on; n is the number of selected elements.
struct State
{
    qint64 n = 0;
    bool clicked = false;
    bool pasteboardHasItems = false;
    bool sameOrientation = false;
    bool allHaveSpread = false;
    bool available = true;
    bool editorChosen = false;
    bool imageBrowserVisible = false;
    bool backgroundFramesAllowed = false;
    /// The clicked element; a missing one counts as not landscape.
    bool clickedLandscape = false;
    qint32 clickedFlipType = 0;
    bool clickedSpreadExists = false;
    qint64 clickedSpreadImageCount = 0;
    bool clickedSpreadHasBackground = false;
    qint64 clickedIndexInSpread = -1;
};

QList<ImageMenuCommands::Item> items(const State &state);
/// The orientation item's key: from the element when `fromElement`, else the default.
QString convertKey(bool fromElement, qint64 n, bool landscape);

/// What the main-menu commands depend on; n is the number of selected elements and the
/// element values are the first selected one's.
struct MainMenuState
{
    bool pickingTemplate = false;
    qint64 n = 0;
    qint64 cellsCount = 0;
    bool pasteboardHasItems = false;
    bool available = true;
    bool editorChosen = false;
    bool imageBrowserVisible = false;
    bool sameOrientation = false;
    bool allHaveSpread = false;
    bool backgroundFramesAllowed = false;
    bool firstLandscape = false;
    qint32 firstFlipType = 0;
    bool firstCellExists = false;
    bool firstSpreadExists = false;
    qint64 firstSpreadImageCount = 0;
    bool firstSpreadHasBackground = false;
    qint64 firstIndexInSpread = -1;
};

/// The command of a main-menu selector ("copy:", "processFlipVertically:", ...); any other
/// selector is always enabled.
ImageMenuCommands::Validation validation(const QString &selector, const MainMenuState &state);

/// Every key the dispatcher knows, in the order it compares them.
const QStringList &commandKeys();

} // namespace TimelineContextMenu
