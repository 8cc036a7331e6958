#pragma once
#include <platform/IndexSet.h>
#include <projectwindow/ImageMenuCommands.h>

#include <QList>
#include <QString>

/// The spreads list's context menu and the enabling of its main-menu commands, worked out from
/// what was clicked and what is selected. Items name their command by localisation key.
namespace SpreadsContextMenu {

/// What the menu depends on. N is the number of selected images when an image was clicked,
/// else the number of selected spreads.
struct State
{
    bool hasClickedImage = false;
    bool clickedImageSelected = false;
    qint64 n = 0;
    bool clipboardHasItems = false;
    bool sameOrientation = false;
    bool originalsExist = true;
    bool clickedLandscape = false;
    qint32 clickedFlipType = 0;
    qint64 clickedSpreadImageCount = 0;
    bool allowBackgroundFrames = false;
    bool clickedSpreadHasBackground = false;
    qint64 clickedImageIndex = -1;
    bool editorConfigured = false;
    bool imageBrowserVisible = false;
    qint64 clickedSpreadIndex = -1;
    qint64 spreadsCount = 0;
    bool clickedSpreadHasPageSide = false;
};

/// One row, as the timeline's and the image grid's menus have them.
using Item = ImageMenuCommands::Item;

QList<Item> items(const State &state);
/// The orientation item's key for the clicked (or the timeline's selected) element.
QString orientationKey(qint64 n, bool sameOrientation, bool landscape);
/// "1-3, 5" for the indexes 0, 1, 2 and 4: one-based numbers, runs joined with a dash.
QString exportRangeText(const IndexSet &indexes);

/// The main menu's view of a command.
struct Validation
{
    bool enabled = false;
    /// The key whose title the item takes; empty: the title stays.
    QString titleKey;
    bool checked = false;
    friend bool operator==(const Validation &, const Validation &) = default;
};

/// What the main-menu commands of the list depend on; S is the number of selected images.
struct MainMenuState
{
    bool pickingTemplate = false;
    qint64 s = 0;
    bool spreadsSelected = false;
    bool clipboardHasItems = false;
    bool originalsExist = true;
    bool editorConfigured = false;
    bool imageBrowserVisible = false;
    bool sameOrientation = false;
    /// The timeline's selected element, when there is one inside the spreads.
    bool hasSelectedElement = false;
    bool selectedElementLandscape = false;
    qint32 selectedElementFlipType = 0;
    qint64 selectedElementSpreadImageCount = 0;
    bool selectedElementSpreadHasBackground = false;
    qint64 selectedElementIndexInSpread = -1;
    bool allowBackgroundFrames = false;
};

/// The command names of the main menu: "copy", "cut", "delete", "deselectAll", "copyFilenames",
/// "paste" and the ten image commands ("processRevealInFinder", ...); any other is enabled.
Validation validateMenuItem(const QString &command, const MainMenuState &state);

} // namespace SpreadsContextMenu
