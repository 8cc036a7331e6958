// The project window's keys, its event filter and the main-menu actions it carries: validation,
// the View menu's check marks, the template filter mode, album versions and the debug windows.
#include "ProjectCommands.h"
#include "FVProjectWindow.h"
#include "DesignerAreaInterface.h"
#include "ProjectWindowApplication.h"
#include "ScrollSyncHandler.h"
#include "browser/ImageBrowserCollectionView.h"
#include "browser/ImageBrowserViewInterface.h"
#include "spreads/SpreadsCollectionView.h"
#include "spreads/SpreadsViewInterface.h"
#include "timeline/TimelineCollectionView.h"
#include "timeline/TimelineSpreadsViewPeer.h"
#include "timeline/TimelineViewInterface.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <album/SpreadElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+Alerts.h>
#include <platform/KeyMapping.h>
#include <platform/UndoManager.h>
#include <ui/controls/DebugWindow.h>
#include <ui/controls/HintPopupViewController.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <limits>

namespace {

using KeyMapping::KeyStroke;

// Selectors of the items the window validates and carries.
constexpr const char *kCommandsFilterSelector = "templatesFilteringModeChanged:";
// Each string has to equal the selector property of its menu item, odd spellings included: items
// are matched by exact comparison when they are validated and when they run.
constexpr const char *kCommandsMouseToolSelector = "mouseButtonSelected:";
constexpr const char *kCommandsHandToolSelector = "handButtonSelected:";
constexpr const char *kCommandsSelectAllSelector = "onMenuItemSelectAllSpreads:";
constexpr const char *kCommandsSelectAllFramesSelector = "selectAll:";
// The application's own items for the two browsing tools, which reach the same commands.
constexpr const char *kCommandsArrowToolItemSelector = "onMenuItemArrowTool:";
constexpr const char *kCommandsHandToolItemSelector = "onMenuItemHandTool:";
constexpr const char *kCommandsTimelineSelector = "onMenuItemShowHideTimeline:";
constexpr const char *kCommandsContextSelector = "onMenuItemShowHideContexView:";
constexpr const char *kCommandsBrowserSelector = "onMenuItemShowHideImageBrowser:";
constexpr const char *kCommandsFitSelector = "onMenuItemFitView:";
constexpr const char *kCommandsManageSelector = "onMenuItemManageCloudProofingAlbum:";
constexpr const char *kCommandsPreviewSelector = "onMenuItemPreviewCloudProofingAlbum:";
constexpr const char *kCommandsProofingExportSelector = "exportCloudProofingAlbum:";
constexpr const char *kCommandsNumbersSelector = "onMenuItemShouldShowProofingImageNumbers:";
constexpr const char *kCommandsImportSelector = "importImagesToProject:";
constexpr const char *kCommandsVersionSelector = "addAlbumVersion:";
constexpr const char *kCommandsExportSelector = "exportAlbum:";
constexpr const char *kCommandsDebugSelector = "showDebugWindow:";
constexpr const char *kCommandsSpecDebugSelector = "showAlbumSpecificationDebugWindow:";
// The designer's items.
constexpr const char *kCommandsViewModeSelector = "viewModeStateChanged:";
constexpr const char *kCommandsRealSizeSelector = "realSizeModePressed:";
constexpr const char *kCommandsZoomToFitSelector = "zoomToFitButtonPressed:";
constexpr const char *kCommandsSafeZoneSelector = "safeZoneModeButtonPressed:";
constexpr const char *kCommandsSmartGuidesSelector = "smartGuidesButtonPressed:";
constexpr const char *kCommandsInstrumentSelector = "designerInstrumentChanged:";

// These five items share one validation: they are enabled only in designer mode, and only while
// the designer's clear mode is off.
bool commandsIsViewModeSelector(const QString &selector)
{
    for (const char *name :
         {kCommandsViewModeSelector, kCommandsRealSizeSelector, kCommandsZoomToFitSelector,
          kCommandsSafeZoneSelector, kCommandsSmartGuidesSelector}) {
        if (selector == QLatin1String(name))
            return true;
    }
    return false;
}

// The list commands: the action, the spreads list's name for it (none: not the list's), the
// context-menu key it runs (the views identify commands by key; two items change theirs as they
// are validated) and whether the image grid carries it. The timeline carries them all.
struct CommandsListItem
{
    const char *selector;
    // Null only for "selectAll:", which the spreads list then reports as disabled.
    const char *command;
    // Not null, since its first character is read without a test. An empty key leaves the item's
    // title and data as they are.
    const char *key;
    // False disables the item while the image grid has the keys.
    bool grid;
};
// A list command needs a row here: without one, validation gives no answer and running it returns
// false.
constexpr CommandsListItem kCommandsListItems[] = {
    {"cut:", "cut", "MenuItemCut", false},
    {"copy:", "copy", "MenuItemCopy", true},
    {"copyFilenames:", "copyFilenames", "MenuItemCopyFilenames", true},
    {"paste:", "paste", "MenuItemPaste", false},
    {"delete:", "delete", "MenuItemDelete", true},
    {"selectAll:", nullptr, "", true},
    {"deselectAll:", "deselectAll", "", true},
    {"processQuickLook:", "processQuickLook", "MenuItemQuickLook", true},
    {"processRevealInFinder:", "processRevealInFinder", "MenuItemShowInFinder", true},
    {"processRevealInImageBrowser:", "processRevealInImageBrowser", "MenuItemShowInImageBrowser",
     false},
    {"processEditInPhotoshop:", "processEditInPhotoshop", "MenuItemEditinAdobePhotoshop", true},
    {"processReloadFromOriginal:", "processReloadFromOriginal", "MenuItemReloadFromOriginal", true},
    {"processReplaceImage:", "processReplaceImage", "MenuItemReplaceImage", true},
    {"processMakeSpreadBackgrounImage:", "processMakeSpreadBackgrounImage",
     "MenuItemMakeSpreadBackgroundImage", true},
    {"processFlipHorizontally:", "processFlipHorizontally", "MenuItemFlipHorizontal", true},
    {"processFlipVertically:", "processFlipVertically", "MenuItemFlipVertical", true},
    {"processConvertFrames:", "processConvertFrames", "MenuItemConvertToVertical", false},
};

// The pointer leads into the static table, so it stays valid; null marks a selector that is no
// list command.
const CommandsListItem *commandsListItemOf(const QString &selector)
{
    for (const CommandsListItem &entry : kCommandsListItems)
        if (selector == QLatin1String(entry.selector))
            return &entry;
    return nullptr;
}

// The first tag finds the menu whose check marks updateMainMenu sets; the second marks separators
// that removeUnusedSeparator leaves alone.
constexpr int kCommandsViewMenuTag = 2;
constexpr int kCommandsKeptSeparatorTag = 13;

// A missing item or a missing property gives an empty string, which matches no selector.
QString commandsSelectorOf(const QAction *item)
{
    return item ? item->property(FVProjectWindow::kSelectorProperty).toString() : QString();
}

bool commandsIsNumberRowKey(qint64 code)
{
    // Relies on the key codes: 1 must be the lowest of the row and 0 the highest, and every code
    // between them counts.
    return code >= KeyMapping::KeyCode1 && code <= KeyMapping::KeyCode0;
}

// The event types filterWindowEvent may swallow. Paint, resize and timer events are not among
// them, so a blocked window still redraws itself.
bool commandsIsInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

} // namespace

// Only a reference is kept, so the window must outlive this object. The commands read and change
// the window's members directly.
ProjectCommands::ProjectCommands(FVProjectWindow &window)
    : m_window(window)
{
}

ProjectCommands::~ProjectCommands() = default;

// Events

bool ProjectCommands::filterWindowEvent(QObject *watched, QEvent *event)
{
    // Returning true swallows the event, false lets it go on to its receiver.
    const QEvent::Type type = event->type();
    // Every window's input counts for the Option-alone test of menu choices.
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        // An override is recorded as a key press because a key that matches a shortcut may not
        // arrive as a KeyPress at all, and isOnlyAltPressed has to know of it by the time the
        // action runs.
        m_lastInputType = QEvent::KeyPress;
        m_lastInputModifiers = static_cast<QKeyEvent *>(event)->modifiers();
        m_lastInputButton = Qt::NoButton;
    } else if (type == QEvent::MouseButtonRelease) {
        // A menu item chosen with the mouse triggers on the release, so the release and not the
        // press is recorded.
        m_lastInputType = type;
        m_lastInputModifiers = static_cast<QMouseEvent *>(event)->modifiers();
        m_lastInputButton = static_cast<QMouseEvent *>(event)->button();
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    // window() is the top-level ancestor: input for separate dialogs leaves here untouched, even
    // when the block below holds for this window.
    if (!widget || widget->window() != &m_window || !commandsIsInputEvent(type))
        return false;
    const ProjectWindowApplication *application = ProjectWindowApplication::shared();
    // While the hints block the interface, or the new-project or settings window is shown, every
    // listed kind of input to this window is swallowed.
    if (m_window.m_hints->shouldBlockUIActions()
        || (application
            && (application->isShownNewProjectWindow() || application->isShownSettingsWindow())))
        return true;
    if (type == QEvent::MouseButtonPress) {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton) {
            // The click closes the hints and still reaches its widget, since this branch does not
            // return.
            m_window.m_hints->closeAllHints();
        }
    }
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const KeyStroke stroke = KeyMapping::keyStrokeOf(*key);
        // Tab with exactly this modifier is swallowed, both as override and as key press; with a
        // further modifier it goes on.
        if (stroke.keyCode == KeyMapping::KeyCodeTab
            && stroke.hasExactlyModifiers(KeyMapping::ModifierControl))
            return true;
        // The menus' items are validated as a key that may choose one comes, before Qt looks
        // its item up: their states are otherwise refreshed only when a menu opens and once a
        // second, and a disabled item drops its key, so a key pressed just after a click on a
        // frame would do nothing. The override goes to the focus view first and then to its
        // parents; the items are validated once.
        QWidget *focus = QApplication::focusWidget();
        // Without a focus widget the window itself gets the override. A plain letter does not pass
        // this test, so typing does not refresh the menus; Delete and Backspace do, although they
        // need no modifier.
        if (type == QEvent::ShortcutOverride && widget == (focus ? focus : &m_window)
            && ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace))
            updateMainMenu();
    }
    return false;
}

// Returns true when the key needs no further handling. passOn starts as true and is cleared by
// whatever takes the key. The window's navigation and template methods report in the same sense,
// true for a key they did not use, so their results are assigned unchanged. The blocks run one
// after another, and a later one can still change passOn.
bool ProjectCommands::handleKeyDown(QKeyEvent *event)
{
    // While a template is being picked, every key is reported as used and none of them acts.
    if (m_window.m_isPickingTemplateMode)
        return true;
    using namespace KeyMapping;
    const KeyStroke stroke = keyStrokeOf(*event);
    const qint64 k = stroke.keyCode;
    const bool shift = stroke.hasModifiers(ModifierShift);
    const bool command = stroke.hasModifiers(ModifierCommand);
    const bool spreadsOrTimeline =
        m_window.m_isFirstResponderSpreadView || m_window.m_isFirstResponderTimelineView;
    bool passOn = true;

    // The three actions test isOnlyAltPressed themselves, on the input that filterWindowEvent
    // recorded, so Option+Shift+1 toggles nothing. The digit is marked as used further down, when
    // neither Shift nor Command is held.
    if (stroke.hasModifiers(ModifierOption)) {
        if (k == KeyCode1)
            onMenuItemShowHideImageBrowser();
        else if (k == KeyCode2)
            onMenuItemShowHideContexView();
        else if (k == KeyCode3)
            onMenuItemShowHideTimeline();
    }
    // Page keys work whichever view has the focus, unlike the arrow keys below, and beep when the
    // move was not made.
    if (k == KeyCodePageUp || k == KeyCodePageDown) {
        passOn = k == KeyCodePageUp ? m_window.navigateToPreviousSpread()
                                    : m_window.navigateToNextSpread();
        if (passOn)
            QApplication::beep();
    } else if (k == KeyCodeReturn || k == KeyCodeKeypadEnter) {
        // Return counts as used even if nothing below applies, for example during a designer
        // transition.
        passOn = false;
        const AlbumManager *album =
            m_window.m_document ? m_window.m_document->albumManager() : nullptr;
        const bool animating =
            m_window.m_isEntryTransitionInDesigner || m_window.m_isBackTransitionInDesigner;
        // Return leaves the designer from its canvas and enters it from the spreads or the
        // timeline. Neither happens while a transition runs, so a repeated key cannot start a
        // second one on top of it.
        if (!animating && m_window.m_isDesignerViewMode
            && m_window.m_isFirstResponderDesignerView) {
            m_window.m_designer->designerViewDisappearingAnimationWithComplitionBlock({});
        } else if (!animating && spreadsOrTimeline && album) {
            if (AlbumSpecification(album->specificationsOptions()).allowCustomSpreadDesign()) {
                const qint64 active = m_window.activeSpreadIndex();
                // An index that names no spread is passed as -1: with 5 spreads, 0 to 4 go through
                // and 5 becomes -1.
                m_window.m_designer->designerViewAppearingAnimation(
                    active >= 0 && active < album->currentSpreadsCount() ? active : -1);
            } else {
                m_window.m_imageImport->showHintWithType(AlbumManager::HintDesignerDisallowed);
            }
        }
    }
    if (command && !shift) {
        if (m_window.m_isFirstResponderImageBrowser) {
            // Command+Up puts the browser's selected images on the active spread. With nothing
            // selected the key stays unused.
            if (k == KeyCodeUpArrow
                && !m_window.m_imageBrowserView->getSelectedImageUUIDs().isEmpty()) {
                m_window.addImagesWithUUIDtoActiveSpread(
                    m_window.m_imageBrowserView->getSelectedImageUUIDs());
                passOn = false;
            }
            if (stroke.hasModifiers(ModifierControl)) {
                // These letters need Control together with Command. A, U and M become 0, 1 and 2;
                // every other key gives -1 and leaves passOn as it is.
                const qint64 category = k == KeyCodeA   ? 0
                                        : k == KeyCodeU ? 1
                                        : k == KeyCodeM ? 2
                                                        : -1;
                if (category >= 0)
                    // A category that changed took the key; one already shown passes it on.
                    passOn = !m_window.m_imageBrowserView->selectGeneralCategories(category);
            }
        } else if (spreadsOrTimeline && (k == KeyCodeForwardDelete || k == KeyCodeDelete)) {
            // With Command the whole active spread is deleted; without it, the same key removes
            // only the selected frame, further down.
            passOn = m_window.deleteActiveSpread();
        }
    }
    // Only Shift and Command are ruled out here: Option and Control do not keep a key from this
    // block.
    if (!shift && !command) {
        // With m_shouldIgnoreFirstResponder set, these keys act on the spreads whichever view has
        // the focus, and the image browser's branch is not reached.
        if (spreadsOrTimeline || m_window.m_shouldIgnoreFirstResponder) {
            switch (k) {
            case KeyCodeEnd: {
                const qint64 active = m_window.activeSpreadIndex();
                const qint64 count =
                    m_window.m_document ? m_window.m_document->albumManager()->currentSpreadsCount()
                                        : 0;
                // No jump is made from the last spread: with 5 spreads and 4 active, 4 < 4 fails
                // and the key stays unused. Without an active spread the jump is made.
                if (active < 0 || quint64(active) < quint64(count - 1))
                    passOn = m_window.jumpToLastSpread();
                break;
            }
            case KeyCodeHome:
                passOn = m_window.jumpToFirstSpread();
                break;
            case KeyCodeUpArrow:
                passOn = m_window.showPreviousTemplate();
                break;
            case KeyCodeDownArrow:
                passOn = m_window.showNextTemplate();
                break;
            case KeyCodeLeftArrow:
                passOn = m_window.navigateToPreviousSpread();
                break;
            case KeyCodeRightArrow:
                passOn = m_window.navigateToNextSpread();
                break;
            case KeyCodeForwardDelete:
            case KeyCodeDelete:
                passOn = m_window.removeSelectedFrame();
                break;
            case KeyCodeEscape:
                // Escape ends a running drag first; only when there is none does it clear the
                // selection.
                if (m_window.m_timelineView->isDragingTimeLineElements()) {
                    m_window.m_timelineView->cancelDraging();
                    passOn = false;
                } else {
                    passOn = m_window.deselectAllTimelineElements();
                }
                break;
            default:
                break;
            }
        } else if (m_window.m_isFirstResponderImageBrowser) {
            if (k == KeyCodeForwardDelete || k == KeyCodeDelete) {
                if (!m_window.m_imageBrowserView->getSelectedImageUUIDs().isEmpty())
                    m_window.m_imageBrowserView->removeSelectedItems();
                // In the browser Delete is used up even when nothing is selected.
                passOn = false;
            } else if (k >= KeyCodeLeftArrow && k <= KeyCodeUpArrow) {
                // The range test above relies on the four arrow codes being consecutive, with Left
                // the lowest and Up the highest.
                passOn = m_window.m_imageBrowserView->selectCellWithKeyboardKeyId(k);
            } else if (k == KeyCodeEscape) {
                if (!m_window.m_imageBrowserView->getSelectedImageUUIDs().isEmpty())
                    m_window.m_imageBrowserView->deselectAllImages();
                passOn = false;
            }
        }
        // Number keys are used up whether or not a command ran, which also covers Option+1 to 3
        // above.
        if (commandsIsNumberRowKey(k))
            passOn = false;
    }
    // Page keys already beeped for themselves.
    return !(passOn && k != KeyCodePageUp && k != KeyCodePageDown);
}

// Judges the last input that filterWindowEvent recorded. A release of the left button passes
// without a look at the modifiers, so a choice made with the mouse counts. A key passes only with
// Alt alone: Alt+2 does, Ctrl+Alt+2 does not.
bool ProjectCommands::isOnlyAltPressed() const
{
    if (m_lastInputType == QEvent::MouseButtonRelease)
        return m_lastInputButton == Qt::LeftButton;
    // Qt reports no Caps Lock: it counts as off.
    return m_lastInputType == QEvent::KeyPress
           && (m_lastInputModifiers
               & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                  == Qt::AltModifier;
}

// Menus

std::optional<bool> ProjectCommands::validateMenuItem(QAction *item)
{
    // No value means the item is not known here, false that it is known but disabled. Besides
    // answering, this method sets shortcuts, visibility, titles and check marks, so it has to run
    // before a key is matched against the items.
    const QString selector = commandsSelectorOf(item);
    if (selector.isEmpty())
        return std::nullopt;
    // While designing, Ctrl+A selects the spread's frames rather than the spreads behind.
    if (selector == QLatin1String(kCommandsSelectAllSelector))
        item->setShortcut(m_window.m_isDesignerViewMode ? QKeySequence()
                                                        : QKeySequence(Qt::CTRL | Qt::Key_A));
    else if (selector == QLatin1String(kCommandsSelectAllFramesSelector))
        item->setShortcut(m_window.m_isDesignerViewMode ? QKeySequence(Qt::CTRL | Qt::Key_A)
                                                        : QKeySequence());
    // The canvas with the keys validates the designer's clipboard, frame and arrange items.
    if (m_window.m_isDesignerViewMode && m_window.m_isFirstResponderDesignerView
        && m_window.m_designerArea) {
        // Only a definite answer ends the search: an item the canvas does not know goes on to the
        // window's own tests.
        if (const std::optional<bool> designer = m_window.m_designerArea->validateMenuItem(item))
            return designer;
    }
    const AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    if (selector == QLatin1String(kCommandsFilterSelector)) {
        const qint64 mode = currentProjectFilterMode();
        // Without an album the mode is the largest qint64. That equals none of the tags 1 to 3, so
        // those items lose their check mark.
        item->setChecked(item->property("tag").toLongLong() == mode);
        return !m_window.m_isPickingTemplateMode;
    }
    if (selector == QLatin1String(kCommandsMouseToolSelector)
        || selector == QLatin1String(kCommandsHandToolSelector)
        || selector == QLatin1String(kCommandsArrowToolItemSelector)
        || selector == QLatin1String(kCommandsHandToolItemSelector)) {
        // In the designer both browsing tools are hidden and give up their letters, so V and H are
        // free there.
        item->setVisible(!m_window.m_isDesignerViewMode);
        const bool hand = selector == QLatin1String(kCommandsHandToolSelector)
                          || selector == QLatin1String(kCommandsHandToolItemSelector);
        item->setShortcut(m_window.m_isDesignerViewMode
                              ? QKeySequence()
                              : QKeySequence(hand ? Qt::Key_H : Qt::Key_V));
        return !m_window.m_isDesignerViewMode;
    }
    if (commandsIsViewModeSelector(selector)) {
        // A separator has no selector to be validated by, so the menu's separators are brought in
        // line whenever one of these items is validated.
        removeUnusedSeparator(item);
        m_window.m_designer->validateViewModeMenuItem(item);
        return m_window.m_isDesignerViewMode
               && !(m_window.m_designerArea && m_window.m_designerArea->clearModeActive());
    }
    if (selector == QLatin1String(kCommandsInstrumentSelector)) {
        m_window.m_designer->validateDesignerToolsMenuItem(item);
        return m_window.m_isDesignerViewMode;
    }
    if (selector == QLatin1String(kCommandsSelectAllSelector)) {
        // Hidden in the designer, where the item for selecting all frames has taken over Ctrl+A.
        item->setVisible(!m_window.m_isDesignerViewMode);
        return album && album->currentSpreadsCount() > 0 && !m_window.m_isPickingTemplateMode
               && !QApplication::activeModalWidget();
    }
    if (selector == QLatin1String(kCommandsTimelineSelector))
        return !m_window.m_isDesignerViewMode && !m_window.m_isPickingTemplateMode;
    if (selector == QLatin1String(kCommandsContextSelector)
        || selector == QLatin1String(kCommandsBrowserSelector)
        || selector == QLatin1String(kCommandsFitSelector))
        return !m_window.m_isPickingTemplateMode;
    // The order of the two tests below matters: the first is false without a document, and the
    // second uses the document pointer.
    if (selector == QLatin1String(kCommandsManageSelector)
        || selector == QLatin1String(kCommandsPreviewSelector))
        return isShouldShowProofingMenuItemEnabled() && m_window.m_document->isValidUserToken();
    if (selector == QLatin1String(kCommandsProofingExportSelector)
        || selector == QLatin1String(kCommandsExportSelector))
        return !m_window.m_isDesignerViewMode
               && m_window.m_imageImport->albumExporterWindow() != nullptr;
    if (selector == QLatin1String(kCommandsNumbersSelector))
        return isShouldShowProofingMenuItemEnabled()
               && !(m_window.m_isDesignerViewMode && m_window.m_designerArea
                    && m_window.m_designerArea->clearModeActive());
    if (selector == QLatin1String(kCommandsImportSelector))
        return !m_window.m_isPickingTemplateMode && !m_window.m_isDesignerViewMode
               && !QApplication::activeModalWidget();
    if (selector == QLatin1String(kCommandsVersionSelector))
        return album != nullptr;
    // Both debug items stay disabled until loadDebugWindows has filled the two pointers.
    if (selector == QLatin1String(kCommandsDebugSelector))
        return m_debugWindow != nullptr;
    if (selector == QLatin1String(kCommandsSpecDebugSelector))
        return m_albumSpecificationsDebugWindow != nullptr;
    // What is left is either a list command or unknown; for an unknown one no value comes back.
    return validateListMenuItem(item);
}

bool ProjectCommands::performMenuAction(QAction *item)
{
    const QString selector = commandsSelectorOf(item);
    // The canvas is asked first, as in validateMenuItem, so that an item is run by the same side
    // that enabled it.
    if (m_window.m_isDesignerViewMode && m_window.m_isFirstResponderDesignerView
        && m_window.m_designerArea && m_window.m_designerArea->performMenuAction(item))
        return true;
    // The selectors differ from one another, so the order of these tests is free. An item found
    // neither here nor among the list commands gives false; the application's own arrow and hand
    // items are such a case, validated here but not run.
    if (selector == QLatin1String(kCommandsFilterSelector))
        templatesFilteringModeChanged(item);
    else if (selector == QLatin1String(kCommandsViewModeSelector))
        m_window.m_designer->viewModeStateChanged();
    else if (selector == QLatin1String(kCommandsRealSizeSelector))
        m_window.m_designer->realSizeModePressed();
    else if (selector == QLatin1String(kCommandsZoomToFitSelector))
        m_window.m_designer->zoomToFitButtonPressed();
    else if (selector == QLatin1String(kCommandsSafeZoneSelector))
        m_window.m_designer->safeZoneModeButtonPressed();
    else if (selector == QLatin1String(kCommandsSmartGuidesSelector))
        m_window.m_designer->smartGuidesButtonPressed();
    else if (selector == QLatin1String(kCommandsInstrumentSelector))
        m_window.m_designer->designerInstrumentChanged(item);
    else if (selector == QLatin1String(kCommandsMouseToolSelector))
        m_window.mouseButtonSelected();
    else if (selector == QLatin1String(kCommandsHandToolSelector))
        m_window.handButtonSelected();
    else if (selector == QLatin1String(kCommandsSelectAllSelector))
        onMenuItemSelectAllSpreads();
    else if (selector == QLatin1String(kCommandsTimelineSelector))
        onMenuItemShowHideTimeline();
    else if (selector == QLatin1String(kCommandsContextSelector))
        onMenuItemShowHideContexView();
    else if (selector == QLatin1String(kCommandsBrowserSelector))
        onMenuItemShowHideImageBrowser();
    else if (selector == QLatin1String(kCommandsFitSelector))
        onMenuItemFitView(item);
    else if (selector == QLatin1String(kCommandsManageSelector))
        onMenuItemManageCloudProofingAlbum();
    else if (selector == QLatin1String(kCommandsPreviewSelector))
        onMenuItemPreviewCloudProofingAlbum();
    else if (selector == QLatin1String(kCommandsProofingExportSelector))
        m_window.m_imageImport->exportCloudProofingAlbum();
    else if (selector == QLatin1String(kCommandsExportSelector))
        m_window.m_imageImport->exportAlbum();
    else if (selector == QLatin1String(kCommandsNumbersSelector))
        onMenuItemShouldShowProofingImageNumbers();
    else if (selector == QLatin1String(kCommandsImportSelector))
        m_window.m_imageImport->importImagesToProject();
    else if (selector == QLatin1String(kCommandsVersionSelector))
        addAlbumVersion();
    else if (selector == QLatin1String(kCommandsDebugSelector))
        showDebugWindow();
    else if (selector == QLatin1String(kCommandsSpecDebugSelector))
        showAlbumSpecificationDebugWindow();
    else
        return performListMenuAction(item);
    return true;
}

// Decides who receives the list commands: the timeline or the image grid when this is true, the
// spreads list otherwise. The view pointers are tested here because the callers then use the view
// without a test of their own.
bool ProjectCommands::isTimelineOrImageGridMenuResponder() const
{
    return !m_window.m_isDesignerViewMode
           && ((m_window.m_isFirstResponderTimelineView && m_window.m_timelineView)
               || (m_window.m_isFirstResponderImageBrowser && m_window.m_imageBrowserView));
}

std::optional<bool> ProjectCommands::validateListMenuItem(QAction *item)
{
    const CommandsListItem *entry = commandsListItemOf(commandsSelectorOf(item));
    if (!entry)
        return std::nullopt;
    if (!isTimelineOrImageGridMenuResponder())
        return validateSpreadsListMenuItem(item);
    // The item's own title first: the views retitle only the items whose wording follows them.
    if (*entry->key) {
        // Key and title are reset at each validation because a view may have replaced them the
        // last time; the wording for an earlier selection would otherwise remain.
        item->setData(QString::fromLatin1(entry->key));
        item->setText(LocalizedStrings::text(QString::fromLatin1(entry->key)));
    }
    if (m_window.m_isFirstResponderTimelineView) {
        auto *strip =
            qobject_cast<TimelineCollectionView *>(m_window.m_timelineView->collectionView());
        // A view of another type and an item the timeline gives no answer for both count as
        // disabled.
        return strip ? strip->validateMenuItem(item).value_or(false) : false;
    }
    auto *grid =
        qobject_cast<ImageBrowserCollectionView *>(m_window.m_imageBrowserView->collectionView());
    if (!grid || !entry->grid) {
        // The grid is not asked about this item, so a mark set while another view had the keys is
        // cleared here.
        if (item->isCheckable())
            item->setChecked(false);
        return false;
    }
    return grid->validateMenuItem(item).value_or(false);
}

bool ProjectCommands::performListMenuAction(QAction *item)
{
    // The result tells whether the item is a list command, not whether it ran: a disabled one
    // returns true as well, so the caller treats it as dealt with. Comparing the optional with
    // true lets only a definite yes through.
    const CommandsListItem *entry = commandsListItemOf(commandsSelectorOf(item));
    if (!entry)
        return false;
    if (!isTimelineOrImageGridMenuResponder())
        return performSpreadsListMenuAction(item);
    // A shortcut can outrun the menu's last validation.
    if (validateListMenuItem(item) != true)
        return true;
    // The validation just done has also stored the current key in the item's data, by which the
    // view tells the commands apart.
    if (m_window.m_isFirstResponderTimelineView) {
        if (auto *strip =
                qobject_cast<TimelineCollectionView *>(m_window.m_timelineView->collectionView()))
            strip->performMenuItem(item);
    } else if (auto *grid = qobject_cast<ImageBrowserCollectionView *>(
                   m_window.m_imageBrowserView->collectionView())) {
        grid->performMenuItem(item);
    }
    return true;
}

std::optional<bool> ProjectCommands::validateSpreadsListMenuItem(QAction *item)
{
    const CommandsListItem *entry = commandsListItemOf(commandsSelectorOf(item));
    if (!entry)
        return std::nullopt;
    // "selectAll:" has no counterpart in the spreads list; all spreads are selected through
    // onMenuItemSelectAllSpreads instead.
    if (!entry->command)
        return false;
    auto *list =
        m_window.m_spreadsView
            ? qobject_cast<SpreadsCollectionView *>(m_window.m_spreadsView->collectionView())
            : nullptr;
    SpreadsContextMenu::Validation validation;
    // The list is asked only while it has the keys outside the designer. In all other cases the
    // validation keeps its initial values.
    if (list && m_window.m_isFirstResponderSpreadView && !m_window.m_isDesignerViewMode)
        validation = list->validateMenuCommand(QString::fromLatin1(entry->command));
    // The list's own title key goes before the one from the table. For "deselectAll:" both can be
    // empty, and then title and data are left alone.
    const QString key =
        validation.titleKey.isEmpty() ? QString::fromLatin1(entry->key) : validation.titleKey;
    if (!key.isEmpty()) {
        item->setData(key);
        item->setText(LocalizedStrings::text(key));
    }
    // A disabled item shows no mark, whatever the list reported as checked.
    if (item->isCheckable())
        item->setChecked(validation.enabled && validation.checked);
    return validation.enabled;
}

bool ProjectCommands::performSpreadsListMenuAction(QAction *item)
{
    // As with the other views, true is returned for every list command, also for one that is
    // disabled or has no list to act on; only an unknown selector gives false.
    const CommandsListItem *entry = commandsListItemOf(commandsSelectorOf(item));
    auto *list =
        entry && m_window.m_spreadsView
            ? qobject_cast<SpreadsCollectionView *>(m_window.m_spreadsView->collectionView())
            : nullptr;
    // A shortcut can outrun the menu's last validation.
    if (!list || !entry->command || validateSpreadsListMenuItem(item) != true)
        return entry != nullptr;
    // This command has an empty key in the table, so it is called directly. The others run by the
    // key in the item's data, which the validation has just set; a command whose key follows the
    // selection therefore runs in the variant its title shows.
    if (QLatin1String(entry->command) == QLatin1String("deselectAll"))
        list->deselectAll();
    else
        list->runCommandWithKey(item->data().toString());
    return true;
}

// Timeline drags out of the timeline

namespace {

/// The spreads list's side of a drag of timeline cells, when the list takes such drags.
TimelineSpreadsViewPeer *commandsTimelinePeer(SpreadsViewInterface *spreads)
{
    // The cast finds out at run time whether the spreads view also takes timeline drags. A null
    // view gives null too, so callers test only the result.
    return dynamic_cast<TimelineSpreadsViewPeer *>(spreads);
}

bool commandsIsOverSpreadsList(SpreadsViewInterface *spreads, const QWidget *window,
                               const QPoint &windowPoint)
{
    QWidget *list = spreads ? spreads->panelWidget() : nullptr;
    // The point arrives in window coordinates and mapFrom needs the window to be an ancestor of
    // the panel. For a panel at (200, 50) sized 400 by 300, window point (250, 100) becomes (50,
    // 50) and lies inside.
    return list && list->rect().contains(list->mapFrom(window, windowPoint));
}

} // namespace

void ProjectCommands::timelineViewDidDragCellsInside()
{
    // The drag is back inside the timeline, so the spreads list is told that it is no longer over
    // it.
    if (TimelineSpreadsViewPeer *peer = commandsTimelinePeer(m_window.m_spreadsView))
        peer->dropFromTimelineIsOnView(false);
}

void ProjectCommands::timelineViewDidDragCellsOutsideToPoint(const QPoint &windowPoint)
{
    // Outside the timeline is not the same as over the spreads list, so the list is told which of
    // the two holds for this point.
    if (TimelineSpreadsViewPeer *peer = commandsTimelinePeer(m_window.m_spreadsView))
        peer->dropFromTimelineIsOnView(
            commandsIsOverSpreadsList(m_window.m_spreadsView, &m_window, windowPoint));
}

void ProjectCommands::timelineViewDidDropCellsOutsideAtPoint(const QPoint &windowPoint,
                                                             bool withCommand)
{
    TimelineSpreadsViewPeer *peer = commandsTimelinePeer(m_window.m_spreadsView);
    if (!peer)
        return;
    // The hover state ends first, wherever the drop lands; a drop beside the list would otherwise
    // leave it on.
    peer->dropFromTimelineIsOnView(false);
    if (commandsIsOverSpreadsList(m_window.m_spreadsView, &m_window, windowPoint))
        peer->acceptIndexesFromTimelineAtPoint(windowPoint, withCommand);
}

void ProjectCommands::hideSelectionInSpreadView(bool hide, const IndexSet &timelineIndexes,
                                                bool animated)
{
    if (m_window.m_spreadsView)
        m_window.m_spreadsView->hideSelectionForImagesWithTimelineIndexes(hide, timelineIndexes,
                                                                          animated);
}

void ProjectCommands::openTimelineQuickLook(const QList<qint64> &timelineIndexes)
{
    auto *table = m_window.m_timelineView
                      ? qobject_cast<AnimatedTableView *>(m_window.m_timelineView->collectionView())
                      : nullptr;
    if (!table)
        return;
    IndexSet selected;
    // Indexes the table does not have are dropped: with 12 cells, 0 to 11 are kept.
    for (qint64 index : timelineIndexes)
        if (index >= 0 && index < table->cellsCount())
            selected.addIndex(index);
    // The spreads' image selection is the timeline's; where the timeline has not followed it,
    // the preview still shows those images, first to last.
    if (!selected.isEmpty() && table->selection() != selected) {
        // The delegate is not told of either step, so this selection is not reported back as a
        // choice of the user.
        table->deselectAllCellsAndNotifyDelegate(false);
        table->selectCellsAtIndexesNotifyDelegate(selected, false);
        table->addAllSelecionToRecentlySelectedIndexes();
    }
    // When no usable index was given, the preview opens on whatever the table has selected.
    table->showQuickLookPanel();
}

void ProjectCommands::removeUnusedSeparator(QAction *item)
{
    // An action can be attached to tool bars and buttons as well as to menus; what is not a menu
    // is skipped below.
    const QList<QObject *> menus = item ? item->associatedObjects() : QList<QObject *>();
    for (QObject *object : menus) {
        const auto *menu = qobject_cast<QMenu *>(object);
        if (!menu)
            continue;
        for (QAction *action : menu->actions()) {
            // Separators appear only in designer mode, apart from those with the kept tag. One
            // without a tag reads as 0 and so follows the mode.
            if (action->isSeparator()
                && action->property("tag").toInt() != kCommandsKeptSeparatorTag)
                action->setVisible(m_window.m_isDesignerViewMode);
        }
    }
}

bool ProjectCommands::isShouldShowProofingMenuItemEnabled() const
{
    const ProjectWindowApplication *application = ProjectWindowApplication::shared();
    // Callers rely on this: a true result means that there is a document, so they may use the
    // pointer afterwards.
    if (!application || !m_window.m_document)
        return false;
    return application
        ->readProofingInfoForProjectWithPath(m_window.m_document->cloudProofingURL().toString())
        .has_value();
}

void ProjectCommands::setProofingNumberHidden(bool hidden)
{
    // The application keeps the opposite sense, whether to show the numbers, hence the negation.
    if (ProjectWindowApplication *application = ProjectWindowApplication::shared())
        application->setShouldShowProofingImageNumbers(!hidden);
    updateMainMenu();
}

void ProjectCommands::updateMainMenu()
{
    ProjectWindowApplication *application = ProjectWindowApplication::shared();
    if (!application)
        return;
    // The application's refresh comes first and the marks are set after it, so the window's own
    // state has the last word in the View menu.
    application->updateMainMenu();
    const QMenu *view = application->mainMenuWithTag(kCommandsViewMenuTag);
    if (!view)
        return;
    for (QAction *action : view->actions()) {
        // The tags identify the items of the View menu. An item without a tag reads as 0 and falls
        // to the default, which leaves its mark alone.
        switch (action->property("tag").toInt()) {
        case 3:
            action->setChecked(m_window.isImageBrowserViewVisible());
            break;
        case 4:
            action->setChecked(m_window.isContextViewVisible());
            break;
        case 6:
            action->setChecked(m_window.isTimelineViewVisible());
            break;
        case 7:
            action->setChecked(m_window.m_isFitModeActivated);
            break;
        case 8:
            action->setChecked(DefaultsCenter::sharedInstance().showProofingImageNumbers());
            break;
        default:
            break;
        }
    }
}

// Template filter mode

qint64 ProjectCommands::currentProjectFilterMode() const
{
    const AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    // A missing album and an album without a mode both give the largest qint64, so callers have
    // one value to test for.
    if (!album)
        return std::numeric_limits<qint64>::max();
    const qint64 mode = album->currentProjectFilterMode();
    return mode == AlbumManager::kNotFound ? std::numeric_limits<qint64>::max() : mode;
}

void ProjectCommands::templatesFilteringModeChanged(QAction *sender)
{
    if (!sender)
        return;
    // A checkable item flips its state before its trigger: the state it had is the opposite.
    const bool wasOn = sender->isCheckable() ? !sender->isChecked() : sender->isChecked();
    if (wasOn) {
        // Choosing the mode that is already active would only remove its tick. The tick is put
        // back and nothing else happens, so no undo step arises.
        sender->setChecked(true);
        return;
    }
    const qint64 tag = sender->property("tag").toLongLong();
    if (tag >= 1 && tag <= 3)
        updateFilterModeWithFilterTag(tag);
}

void ProjectCommands::updateFilterModeWithFilterTag(qint64 mode)
{
    AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    const qint64 current = currentProjectFilterMode();
    // Without a known current mode there would be nothing for undo to go back to, so no change is
    // made.
    if (!album || current == std::numeric_limits<qint64>::max())
        return;
    UndoManager *undo = m_window.m_document->undoManager();
    undo->beginUndoGrouping();
    // The undo step calls this same method with the old mode, and that call registers the mode it
    // replaces, so redo needs no code of its own. Going from 1 to 3 registers 1; undoing that
    // registers 3.
    undo->registerUndo(&m_window, [this, current] { updateFilterModeWithFilterTag(current); });
    if (mode >= 1 && mode <= 3) {
        // Mode 3 sets the first flag, mode 2 the second, and mode 1 clears both; the two are not
        // set together here.
        album->setUseTemplatesWith3to2FramesRatio(mode == 3);
        album->setUseTemplatesWithoutSquareFrames(mode == 2);
    }
    // The cached templates were gathered under the old mode, so they are cleared before any layout
    // is computed below.
    album->clearCachedTemplatesForEachSpreadElement();
    QList<qint64> withoutLayout;
    const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
    for (qsizetype i = 0; i < spreads.size(); ++i) {
        // Only spreads without a layout are worked on; finished layouts stay as they are. The
        // indexes are collected first because the undo registration needs them all before the
        // first spread changes.
        if (!spreads.at(i)->layout())
            withoutLayout.append(i);
    }
    if (!withoutLayout.isEmpty()) {
        // On a first change the spreads are registered for undo before updateLayout alters them.
        // During undo or redo nothing is registered for them and no layout is computed; only their
        // last used templates are dropped.
        const bool undoRedo = undo->isUndoing() || undo->isRedoing();
        if (!undoRedo)
            album->registerUndoOperationForSpreads(withoutLayout);
        for (const qint64 index : std::as_const(withoutLayout)) {
            const SpreadElementPtr spread = album->spreadAtIndex(index);
            if (undoRedo)
                spread->removeLastUsedTemplates();
            else
                spread->updateLayout();
        }
    }
    // Everything since beginUndoGrouping becomes one undo step. An early return added in between
    // would leave the group open.
    undo->endUndoGrouping();
    m_window.m_document->updateChangeCount(Document::ChangeReadOtherContents);
    m_window.updateSubviews();
    // Moves the check mark to the new mode, also when undo or redo made the change and no menu
    // item was clicked.
    updateMainMenu();
}

// Gives an empty string for other values, among them the one currentProjectFilterMode returns
// without an album.
QString ProjectCommands::convertCurrentTemplateIndexIntoString(qint64 mode)
{
    switch (mode) {
    case 1:
        return localized("MainMenuAllTemplates");
    case 2:
        return localized("MainMenuTemplatesWithoutSquareFrames");
    case 3:
        return localized("MainMenuTemplatesOnlyWith3x2FrameRatios");
    default:
        return QString();
    }
}

// Menu actions

void ProjectCommands::onMenuItemSelectAllSpreads()
{
    // The spreads list takes the focus, so list commands that follow act on the spreads just
    // selected.
    m_window.m_scrollSyncHandler->makeSpreadsCollectionViewFirstResponder();
    selectAllSpreads();
}

void ProjectCommands::selectAllSpreads()
{
    // The timeline's selection is cleared, with its notification, before the spreads are selected,
    // so that report comes ahead of the new selection.
    m_window.m_timelineView->deselectAllCellsAndNotifySelectionChange(true);
    m_window.m_spreadsView->selectAllSpreads();
}

// Runs after a click with the left button or a key with Alt alone; any other trigger is ignored.
// The next two actions follow the same rule.
void ProjectCommands::onMenuItemShowHideImageBrowser()
{
    if (isOnlyAltPressed())
        m_window.showHideImageBrowser();
}

void ProjectCommands::onMenuItemShowHideContexView()
{
    if (isOnlyAltPressed())
        m_window.showHideContextView();
}

void ProjectCommands::onMenuItemShowHideTimeline()
{
    if (isOnlyAltPressed())
        m_window.showHideTimelinePressed();
}

void ProjectCommands::onMenuItemFitView(QAction *sender)
{
    // The item's state before the choice decides; a checkable item has flipped already.
    const bool wasOn =
        sender && sender->isCheckable() ? !sender->isChecked() : m_window.m_isFitModeActivated;
    // A checkable item that was off arrives here checked, so wasOn is false and fit mode goes on.
    // Without an item, or with one that cannot be checked, the window's current flag is reversed.
    m_window.showHideFitModeState(!wasOn);
    updateMainMenu();
    // Only switching the mode on calls for fitting the spread in the designer.
    if (m_window.m_isDesignerViewMode && !wasOn)
        m_window.m_designer->fitSpreadInDesignerView(false);
}

void ProjectCommands::onMenuItemShouldShowProofingImageNumbers()
{
    if (ProjectWindowApplication *application = ProjectWindowApplication::shared())
        application->setShouldShowProofingImageNumbers(
            !application->shouldShowProofingImageNumbers());
    updateMainMenu();
}

namespace {

// The key picks one address from the stored proofing details. A missing application, document or
// record ends the call silently; an address that fails the test is logged by its key, without its
// text.
void commandsOpenProofingPage(const FVProjectDocument *document, const char *key)
{
    const ProjectWindowApplication *application = ProjectWindowApplication::shared();
    if (!application || !document)
        return;
    const std::optional<QVariantMap> info =
        application->readProofingInfoForProjectWithPath(document->cloudProofingURL().toString());
    if (!info)
        return;
    // Stored addresses are outside input: only http(s) pages with a host are opened.
    const QUrl url(info->value(QString::fromLatin1(key)).toString());
    // QUrl stores the scheme in lower case, so capitals in the stored address do not matter. A
    // file address without a host fails here, and so does an ftp one.
    if (url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
        Utilities::openURLInBrowser(url);
    else
        qWarning("The proofing album address under %s is not a web page; not opened", key);
}

} // namespace

void ProjectCommands::onMenuItemManageCloudProofingAlbum()
{
    commandsOpenProofingPage(m_window.m_document, "album_manage_url");
}

void ProjectCommands::onMenuItemPreviewCloudProofingAlbum()
{
    commandsOpenProofingPage(m_window.m_document, "album_preview_url");
}

// Album versions and debug windows

void ProjectCommands::addAlbumVersion()
{
    AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    if (!album)
        return;
    // The number is the count of existing versions: with two in the album the new one is called
    // version_2.
    const QString name = QStringLiteral("version_%1").arg(album->albumVersions().size());
    // If the album does not add the version, the method ends without a message; the alert below
    // therefore appears only after a success.
    if (!album->addNewAlbumVersionWithName(name))
        return;
    AlertWithHelp::plainAlertWithMessageText(QStringLiteral("New version for album is added."),
                                             {QStringLiteral("OK")}, QString())
        .runModal();
}

void ProjectCommands::loadDebugWindows()
{
    // The members own the windows, so a second call replaces the earlier pair. Before the first
    // call the show actions do nothing.
    m_debugWindow.reset(DebugWindow::loadDebugWindow());
    m_albumSpecificationsDebugWindow.reset(DebugWindow::loadDebugWindow());
}

void ProjectCommands::showDebugWindow()
{
    if (!m_debugWindow)
        return;
    // This has to come before show(): changing a window flag hides a widget that is already
    // visible.
    m_debugWindow->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_debugWindow->show();
    m_debugWindow->raise();
    m_debugWindow->activateWindow();
}

void ProjectCommands::showAlbumSpecificationDebugWindow()
{
    if (!m_albumSpecificationsDebugWindow || !m_window.m_document)
        return;
    m_albumSpecificationsDebugWindow->show();
    m_albumSpecificationsDebugWindow->raise();
    m_albumSpecificationsDebugWindow->activateWindow();
    // The specification is read from the album at each call, so choosing the item again brings the
    // text up to date.
    m_albumSpecificationsDebugWindow->displayInfo(
        m_window.m_document->albumManager()->specificationsOptions());
}

void ProjectCommands::displayInDebugWindowInfo(const QString &text)
{
    // Without a debug window the text is dropped, so callers need not check for one.
    if (m_debugWindow)
        m_debugWindow->displayInfo(text);
}

// Also true after a mere ShortcutOverride, which filterWindowEvent records as a key press, and
// input to other windows counts as well.
bool ProjectCommands::lastInputWasKeyPress() const
{
    return m_lastInputType == QEvent::KeyPress;
}
