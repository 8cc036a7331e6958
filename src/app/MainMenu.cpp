/*
 * Builds the application's menus once, in the constructor, and then keeps titles, check marks and
 * enabled states in step with the delegate and the project window. Some items are connected
 * straight to a delegate method or a lambda; others carry a "selector" property and are handed to
 * the project window to perform and validate. updateStates() refreshes both kinds when a top-level
 * menu opens and when the delegate signals a change. The menus belong to this object and are lent
 * to a menu bar by installIn(). Items are looked up by object name or by their "tag" property, so
 * both have to stay stable.
 */
#include "MainMenu.h"

#include "AppDelegate.h"
#include "ProjectDocumentController.h"

#include <designer/chrome/DVContextMenuManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <optional>

// The delegate must not be null and must be ready to answer: updateStates() queries it before the
// constructor returns. The order of the addMenu() calls matters too, as it is the order in the
// menu bar and addDebugItems() finds its menu by position.
MainMenu::MainMenu(AppDelegate *delegate, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
{
    QMenu *application = addMenu("MainMenuApplication", ApplicationMenuTag);
    addItem(application, "aboutItem", "AboutVeltraneFolvaraTitle",
            &AppDelegate::onMenuItemAboutFolvara, AboutItemTag);
    application->addSeparator();
    addItem(application, "preferencesItem", "MainMenuPreferences",
            &AppDelegate::onMenuItemPreferences)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    addItem(application, "checkForUpdatesItem", "MainMenuCheckForUpdates",
            &AppDelegate::checkForUpdates);
    application->addSeparator();
    addItem(application, "logoutItem", "MainMenuLogoutCloudProofing",
            &AppDelegate::onMenuItemLogoutCloudProofing);
    application->addSeparator();
    // No "Hide" here: Linux desktops hide an application's windows themselves.
    QAction *quit = addItem(application, "quitItem", "MainMenuQuitFolvara2", nullptr, QuitItemTag);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    // Quit has no direct command because closeProjectWindowsForQuitting() can return false, and
    // then the program has to keep running.
    connect(quit, &QAction::triggered, this, [this] {
        if (m_delegate->closeProjectWindowsForQuitting())
            QCoreApplication::quit();
    });

    QMenu *file = addMenu("MainMenuFile");
    addItem(file, "newItem", "MainMenuNewProject", &AppDelegate::onMenuItemNew)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    addItem(file, "openItem", "MainMenuOpen", &AppDelegate::onMenuItemOpen)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // The recent projects, read each time the submenu opens.
    QMenu *recent = file->addMenu(localized("MainMenuOpenRecent"));
    recent->setObjectName(QStringLiteral("openRecentMenu"));
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { fillRecentProjects(recent); });
    addItem(file, "clearRecentItem", "MainMenuClearRecent", &AppDelegate::onMenuItemClearRecent);
    addItem(file, "closeItem", "MainMenuClose", &AppDelegate::onMenuItemClose)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    file->addSeparator();
    addWindowItem(file, "importImagesItem", "MainMenuImportImages", "importImagesToProject:")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    addWindowItem(file, "addAlbumVersionItem", "MainMenuAddAlbumVersion", "addAlbumVersion:");
    file->addSeparator();
    addItem(file, "saveItem", "MainMenuSave", &AppDelegate::onMenuItemSave)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addItem(file, "saveAsItem", "MainMenuSaveAs", &AppDelegate::onMenuItemSaveAs)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    addItem(file, "revertToUploadedVersionItem", "MainMenuRevertToUploadedVersion",
            &AppDelegate::onMenuItemRevertToUploadedVersion);
    file->addSeparator();
    // Ctrl+E is the image menus' Edit in External Editor.
    addItem(file, "exportItem", "MainMenuExport", &AppDelegate::onMenuItemExportImages)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    addItem(file, "exportListOfImagesItem", "MainMenuExportListOfImages",
            &AppDelegate::onMenuItemExportListOfImages);

    QMenu *edit = addMenu("MainMenuEdit");
    addItem(edit, "undoItem", "MainMenuUndo", &AppDelegate::onMenuItemUndo)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    addItem(edit, "redoItem", "MainMenuRedo", &AppDelegate::onMenuItemRedo)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addSeparator();
    QAction *selectAllSpreads = addItem(edit, "selectAllSpreadsItem", "MainMenuSelectAllSpreads",
                                        &AppDelegate::onMenuItemSelectAllSpreads);
    selectAllSpreads->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    addBrowsingValidation(selectAllSpreads, "onMenuItemSelectAllSpreads:");
    // The designer's own selection of frames; hidden outside it by the window's validation.
    addWindowItem(edit, "selectAllItem", "MainMenuSelectAll", "selectAll:");
    addWindowItem(edit, "deselectAllItem", "MainMenuDeselectAll", "deselectAll:");
    edit->addSeparator();
    // The focused panel takes these keys itself; the menu only shows them.
    const struct
    {
        const char *name;
        const char *titleKey;
        const char *selector;
        QKeySequence keys;
    } clipboardCommands[] = {
        {"cutItem", "MenuItemCut", "cut:", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"copyItem", "MenuItemCopy", "copy:", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"copyFilenamesItem", "MenuItemCopyFilenames", "copyFilenames:", QKeySequence()},
        {"pasteItem", "MenuItemPaste", "paste:", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"deleteItem", "MenuItemDelete", "delete:", QKeySequence(Qt::Key_Delete)},
    };
    for (const auto &command : clipboardCommands) {
        QAction *action = addWindowItem(edit, command.name, command.titleKey, command.selector);
        // The untranslated title key travels with the action, since the visible text depends on
        // the language.
        action->setData(QString::fromLatin1(command.titleKey));
        action->setShortcut(command.keys);
        // Replaces the application-wide context that addItem() set. Left in place, that shortcut
        // would compete for Ctrl+C or Delete with the widget that has the focus, for instance
        // while text is being edited.
        action->setShortcutContext(Qt::WidgetShortcut);
    }

    // The images selected on the spreads; titles are the spreads list's context-menu titles.
    QMenu *image = addMenu("MainMenuImage");
    const struct
    {
        const char *name;
        const char *titleKey;
        const char *selector;
        bool checkable;
    } imageCommands[] = {
        {"quickLookItem", "MenuItemQuickLook", "processQuickLook:", false},
        {"revealInFileManagerItem", "MenuItemShowInFinder", "processRevealInFinder:", false},
        {"revealInImageBrowserItem", "MenuItemShowInImageBrowser", "processRevealInImageBrowser:",
         false},
        {nullptr, nullptr, nullptr, false},
        {"editInEditorItem", "MenuItemEditinAdobePhotoshop", "processEditInPhotoshop:", false},
        {"reloadFromOriginalItem", "MenuItemReloadFromOriginal", "processReloadFromOriginal:", false},
        {"replaceImageItem", "MenuItemReplaceImage", "processReplaceImage:", false},
        {nullptr, nullptr, nullptr, false},
        {"convertFramesItem", "MenuItemConvertToVertical", "processConvertFrames:", false},
        {"flipHorizontallyItem", "MenuItemFlipHorizontal", "processFlipHorizontally:", true},
        {"flipVerticallyItem", "MenuItemFlipVertical", "processFlipVertically:", true},
        {"spreadBackgroundItem", "MenuItemMakeSpreadBackgroundImage",
         "processMakeSpreadBackgrounImage:", false},
    };
    for (const auto &command : imageCommands) {
        // A row with a null name stands for a separator and must not reach addWindowItem().
        if (!command.name) {
            image->addSeparator();
            continue;
        }
        QAction *action = addWindowItem(image, command.name, command.titleKey, command.selector);
        action->setData(QString::fromLatin1(command.titleKey));
        action->setCheckable(command.checkable);
    }

    addDesignerFrameItems(image);

    QMenu *arrange = addMenu("MenuItemArrange");
    const struct
    {
        const char *name;
        const char *titleKey;
        const char *selector;
        QKeySequence keys;
    } arrangeCommands[] = {
        {"bringToFrontItem", "MenuItemBringToFront", "processBringToFront:",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight)},
        {"bringForwardItem", "MenuItemBringForward", "processBringForward:",
         QKeySequence(Qt::CTRL | Qt::Key_BracketRight)},
        {"sendBackwardItem", "MenuItemSendBackward", "processSendBackWard:",
         QKeySequence(Qt::CTRL | Qt::Key_BracketLeft)},
        {"sendToBackItem", "MenuItemSendToBack", "processSendToBack:",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft)},
    };
    for (const auto &command : arrangeCommands)
        addWindowItem(arrange, command.name, command.titleKey, command.selector)
            ->setShortcut(command.keys);

    // The designer's view: zooms and display modes (tags 1 bleed, 2 safe zone, 3 smart guides,
    // as the window checks them), shown while designing.
    QMenu *designer = addMenu("MainMenuDesigner");
    const struct
    {
        const char *name;
        const char *titleKey;
        const char *selector;
        int tag;
        bool checkable;
        QKeySequence keys;
    } designerViews[] = {
        {"zoomToFitItem", "MenuItemZoomToFit", "zoomToFitButtonPressed:", 0, false,
         QKeySequence(Qt::CTRL | Qt::Key_0)},
        {"actualSizeItem", "MenuItemZoomTo100", "realSizeModePressed:", 0, false,
         QKeySequence(Qt::CTRL | Qt::Key_1)},
        {"zoomInItem", "MenuItemZoomIn", "processZoomIn:", 0, false,
         QKeySequence(Qt::CTRL | Qt::Key_Equal)},
        {"zoomOutItem", "MenuItemZoomOut", "processZoomOut:", 0, false,
         QKeySequence(Qt::CTRL | Qt::Key_Minus)},
        {nullptr, nullptr, nullptr, 0, false, QKeySequence()},
        {"showBleedItem", "MainMenuShowBleed", "viewModeStateChanged:", 1, true, QKeySequence()},
        {"showSafeZoneItem", "MainMenuShowSafeZone", "safeZoneModeButtonPressed:", 2, true,
         QKeySequence()},
        {"smartGuidesItem", "MainMenuShowSmartGuides", "smartGuidesButtonPressed:", 3, true,
         QKeySequence()},
    };
    for (const auto &item : designerViews) {
        if (!item.name) {
            // This separator has a tag but no selector, so updateStates() passes over it.
            designer->addSeparator()->setProperty("tag", 13);
            continue;
        }
        QAction *action =
            addWindowItem(designer, item.name, item.titleKey, item.selector, item.tag);
        action->setCheckable(item.checkable);
        action->setShortcut(item.keys);
    }

    QMenu *view = addMenu("MainMenuView", ViewMenuTag);
    const struct
    {
        const char *name;
        const char *titleKey;
        const char *selector;
        int tag;
        Qt::Key key;
    } panels[] = {
        {"showImageBrowserItem", "MainMenuShowImageBrowser", "onMenuItemShowHideImageBrowser:", 3,
         Qt::Key_1},
        {"showInspectorItem", "MainMenuShowInspector", "onMenuItemShowHideContexView:", 4, Qt::Key_2},
        {"showTimelineItem", "MainMenuShowTimeline", "onMenuItemShowHideTimeline:", 6, Qt::Key_3},
        {"fitViewItem", "MainMenuFitView", "onMenuItemFitView:", 7, Qt::Key_unknown},
    };
    for (const auto &panel : panels) {
        QAction *action = addWindowItem(view, panel.name, panel.titleKey, panel.selector, panel.tag);
        action->setCheckable(true);
        // Key_unknown marks a panel without a shortcut. The others get Alt and a digit, such as
        // Alt+1 for the image browser; Ctrl+1 already belongs to actualSizeItem.
        if (panel.key != Qt::Key_unknown)
            action->setShortcut(QKeySequence(Qt::ALT | panel.key));
    }
    view->addSeparator()->setProperty("tag", 13);
    QAction *names = addItem(view, "showImageNamesItem", "MainMenuShowImageNames", nullptr);
    names->setCheckable(true);
    // A checkable action flips its mark before it emits triggered, so checked is the new state.
    // The setting itself is kept by the delegate, and updateStates() copies it back to the mark.
    connect(names, &QAction::triggered, this,
            [this](bool checked) { m_delegate->setShouldShowImageNamesInImageBrowser(checked); });
    QAction *numbers =
        addItem(view, "showProofingImageNumbersItem", "MainMenuShowProofingImageNumbers", nullptr, 8);
    numbers->setCheckable(true);
    connect(numbers, &QAction::triggered, this,
            [this](bool checked) { m_delegate->setShouldShowProofingImageNumbers(checked); });

    QMenu *filters = addMenu("MainMenuTemplateFilter", TemplateFilterMenuTag);
    const char *filterTitles[] = {"MainMenuAllTemplates", "MainMenuTemplatesWithoutSquareFrames",
                                  "MainMenuTemplatesOnlyWith3x2FrameRatios"};
    for (int mode = 1; mode <= 3; ++mode) {
        // Kept in a local variable so that constData() stays valid during the call. Mode 2, for
        // example, gives templateFilter2Item with the title at index 1, and the mode itself
        // becomes the tag.
        const QByteArray name = "templateFilter" + QByteArray::number(mode) + "Item";
        addWindowItem(filters, name.constData(), filterTitles[mode - 1],
                      "templatesFilteringModeChanged:", mode)
            ->setCheckable(true);
    }

    QMenu *tools = addMenu("MainMenuTools");
    // The browsing tools of the spreads list; while designing the window hides them and the
    // designer's own hand and selection tools below take their keys.
    addBrowsingValidation(
        addItem(tools, "handToolItem", "MainMenuHandTool", &AppDelegate::onMenuItemHandTool),
        "onMenuItemHandTool:");
    addBrowsingValidation(
        addItem(tools, "arrowToolItem", "MainMenuArrowTool", &AppDelegate::onMenuItemArrowTool),
        "onMenuItemArrowTool:");
    // The designer's tools by their numbers, shown while designing.
    const struct
    {
        const char *name;
        const char *titleKey;
        int tag;
    } designerTools[] = {
        {"selectionToolItem", "MainMenuSelectionTool", 0},
        {"imageFrameToolItem", "MainMenuImageFrameTool", 2},
        {"textToolItem", "MainMenuTextTool", 3},
        {"designerHandToolItem", "MainMenuHandTool", 1},
        {"zoomToolItem", "MainMenuZoomTool", 4},
    };
    // The rows follow the menu's order and the tags the tools' numbers, so the two differ: the
    // hand tool is fourth in the list but has number 1. The selection tool's number 0 cannot be
    // found with itemWithTag(), which does not match 0.
    for (const auto &tool : designerTools)
        addWindowItem(tools, tool.name, tool.titleKey, "designerInstrumentChanged:", tool.tag)
            ->setCheckable(true);

    QMenu *window = addMenu("MainMenuWindow");
    QAction *minimize = addItem(window, "minimizeItem", "MainMenuMinimize", nullptr);
    minimize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // activeWindow() is null when no window of the program is active; the command then does
    // nothing.
    connect(minimize, &QAction::triggered, this, [] {
        if (QWidget *active = QApplication::activeWindow())
            active->showMinimized();
    });
    window->addSeparator();
    addItem(window, "startupWindowItem", "MainMenuStartupWindow", &AppDelegate::onMenuItemStartup);

    QMenu *help = addMenu("MainMenuHelp");
    addItem(help, "onlineSupportItem", "MainMenuOnlineSupport",
            &AppDelegate::onMenuItemOnlineSupport);
    addItem(help, "videoTutorialsItem", "MainMenuVideoTutorials",
            &AppDelegate::onMenuItemVideoTutorials);
    addItem(help, "mattedAlbumsHelpItem", "MainMenuMattedAlbumsHelp",
            &AppDelegate::onMenuMattedAlbumHelp);
    help->addSeparator();
    addItem(help, "submitFeedbackItem", "MenuItemSubmitFeedback",
            &AppDelegate::onMenuItemSubmitFeedback);

    // This has to come after the last addMenu(), because a menu added later would open without
    // refreshing its items. Submenus are not in m_menus; the recent projects and the frame ratios
    // have aboutToShow handlers of their own.
    for (const auto &menu : m_menus)
        connect(menu.get(), &QMenu::aboutToShow, this, &MainMenu::updateStates);
    // A shortcut works without its menu being opened, and a disabled action ignores its keys.
    // Refreshing on these signals as well keeps such items from waiting for the next time a menu
    // is opened.
    connect(m_delegate, &AppDelegate::displaySwitchesChanged, this, &MainMenu::updateStates);
    connect(m_delegate, &AppDelegate::proofingLogoutButtonEnableChanged, this,
            &MainMenu::updateStates);
    updateStates();
}

MainMenu::~MainMenu() = default;

// Adds a second set of image commands with the same selectors as the browsing set, so both lead to
// the same window actions. The object names differ because item() returns the first match and
// could not tell the two sets apart otherwise. The set starts hidden, so that the menu does not
// show both before the window has validated them.
void MainMenu::addDesignerFrameItems(QMenu *menu)
{
    // The designer's set of the frame items (tag 1): the window shows it while designing and
    // the browsing set (tag 0) otherwise.
    constexpr int kDesignerSet = 1;
    const struct
    {
        const char *name;
        const char *titleKey;
        const char *selector;
        bool checkable;
    } frameCommands[] = {
        {"designerQuickLookItem", "MenuItemQuickLook", "processQuickLook:", false},
        {"designerRevealInFileManagerItem", "MenuItemShowInFinder", "processRevealInFinder:",
         false},
        {"designerRevealInImageBrowserItem", "MenuItemShowInImageBrowser",
         "processRevealInImageBrowser:", false},
        {"designerEditInEditorItem", "MenuItemEditinAdobePhotoshop", "processEditInPhotoshop:",
         false},
        {"designerReloadFromOriginalItem", "MenuItemReloadFromOriginal",
         "processReloadFromOriginal:", false},
        {"designerReplaceImageItem", "MenuItemReplaceImage", "processReplaceImage:", false},
        {"designerFlipHorizontallyItem", "MenuItemFlipHorizontal", "processFlipHorizontally:",
         true},
        {"designerFlipVerticallyItem", "MenuItemFlipVertical", "processFlipVertically:", true},
    };
    for (const auto &command : frameCommands) {
        QAction *action =
            addWindowItem(menu, command.name, command.titleKey, command.selector, kDesignerSet);
        action->setCheckable(command.checkable);
        action->setVisible(false);
    }
    // The frame-ratio list's entries by index; the window hides those switched off.
    QMenu *ratios = menu->addMenu(localized("MenuItemRatio"));
    ratios->setObjectName(QStringLiteral("frameRatioMenu"));
    // A submenu is shown or hidden through its menu action, so the tag and the visibility go there
    // and not on the menu itself.
    ratios->menuAction()->setProperty("tag", kDesignerSet);
    ratios->menuAction()->setVisible(false);
    // Read once, while the menu is built. The position in this list becomes the tag, so index 2
    // gives frameRatio2Item with tag 2, and that number has a meaning only against the same order
    // of entries.
    const QVariantList list = DefaultsCenter::sharedInstance().possibleFrameRatio();
    for (qsizetype index = 0; index < list.size(); ++index) {
        const QString name = list.at(index).toMap().value(QStringLiteral("ratioName")).toString();
        QAction *action = ratios->addAction(DVContextMenuManager::localizedRatioString(name));
        action->setObjectName(QStringLiteral("frameRatio%1Item").arg(index));
        action->setProperty("tag", int(index));
        action->setProperty("selector", QStringLiteral("processFrameRatio:"));
        action->setShortcutContext(Qt::ApplicationShortcut);
        connect(action, &QAction::triggered, this,
                [this, action] { m_delegate->performProjectWindowMenuAction(action); });
    }
    // updateStates() walks just the direct entries of the top-level menus and does not get to the
    // ratios, so they are validated here when their submenu opens. An entry for which there is no
    // answer is disabled.
    connect(ratios, &QMenu::aboutToShow, this, [this, ratios] {
        for (QAction *action : ratios->actions())
            action->setEnabled(m_delegate->validateProjectWindowMenuItem(action).value_or(false));
    });
}

void MainMenu::fillRecentProjects(QMenu *recent)
{
    // Clearing also deletes the menu's own old actions and their connections, so opening the
    // submenu again leaves no duplicates.
    recent->clear();
    const QList<QUrl> urls = m_delegate ? m_delegate->recentProjectURLs() : QList<QUrl>();
    for (const QUrl &url : urls) {
        // The label is the file name alone, so two projects of the same name in different folders
        // look alike. The tooltip holds the full path, and the URL, not the label, decides what is
        // opened.
        QAction *action = recent->addAction(QFileInfo(url.toLocalFile()).fileName());
        action->setToolTip(url.toLocalFile());
        action->setData(url);
        // The URL is captured by value, because the list it comes from is gone by the time of the
        // click.
        connect(action, &QAction::triggered, m_delegate,
                [this, url] { m_delegate->openRecentProject(url); });
    }
    // The submenu stays enabled even without projects, so that it can open and show the disabled
    // line that says there are none.
    recent->setEnabled(true);
    if (urls.isEmpty())
        recent->addAction(localized("MainMenuNoRecentProjects"))->setEnabled(false);
}

// The menu gets no parent, so m_menus is its only owner. The returned pointer stays valid while
// m_menus grows, because the unique_ptr may move but the menu does not. The title key doubles as
// the object name, which stays the same when updateTitles() changes the title. The tag sits on the
// menu action, where menuWithTag() looks for it.
QMenu *MainMenu::addMenu(const char *titleKey, int tag)
{
    auto menu = std::make_unique<QMenu>(localized(titleKey));
    menu->setObjectName(QString::fromLatin1(titleKey));
    menu->menuAction()->setProperty("tag", tag);
    m_menus.push_back(std::move(menu));
    return m_menus.back().get();
}

// Sets up what the lookups need, the name for item() and the tag for itemWithTag(), and makes a
// shortcut work from whichever window of the program is active. A null command leaves the action
// unconnected, and the caller then has to connect it, as is done for Quit, Minimize and the window
// items.
QAction *MainMenu::addItem(QMenu *menu, const char *name, const char *titleKey,
                           void (AppDelegate::*command)(), int tag)
{
    QAction *action = menu->addAction(localized(titleKey));
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty("tag", tag);
    action->setShortcutContext(Qt::ApplicationShortcut);
    if (command)
        connect(action, &QAction::triggered, m_delegate, command);
    return action;
}

// Makes an item that has no delegate method of its own: a click hands the action itself to
// performProjectWindowMenuAction(). The null command keeps addItem() from connecting anything
// else. The selector property also makes updateStates() validate the item; without it the item
// would be passed over there.
QAction *MainMenu::addWindowItem(QMenu *menu, const char *name, const char *titleKey,
                                 const char *selector, int tag)
{
    QAction *action = addItem(menu, name, titleKey, nullptr, tag);
    action->setProperty("selector", QString::fromLatin1(selector));
    connect(action, &QAction::triggered, this,
            [this, action] { m_delegate->performProjectWindowMenuAction(action); });
    return action;
}

// For an item that already has a delegate command. It sets the selector without connecting
// performProjectWindowMenuAction(), so the window has a say in the item's state while a click
// still runs the delegate's command alone. The extra property selects the more lenient rule in
// updateStates().
void MainMenu::addBrowsingValidation(QAction *action, const char *selector)
{
    action->setProperty("selector", QString::fromLatin1(selector));
    action->setProperty(kBrowsingItemProperty, true);
}

// The menus come in the order they were created, which addDebugItems() counts on. The pointers are
// borrowed and stay owned by m_menus.
QList<QMenu *> MainMenu::topLevelMenus() const
{
    QList<QMenu *> menus;
    for (const auto &menu : m_menus)
        menus.append(menu.get());
    return menus;
}

// Returns the first menu with the tag, or null when there is none, so callers have to check the
// result.
QMenu *MainMenu::menuWithTag(int tag) const
{
    for (const auto &menu : m_menus) {
        if (menu->menuAction()->property("tag").toInt() == tag)
            return menu.get();
    }
    return nullptr;
}

// Tags are not unique across the menus: 3 is given to the smart guides, the image browser panel,
// the text tool and the third template filter. The first match in creation order wins, which puts
// the application menu's items ahead of the rest. Tag 0 does not match, because an action without
// the property reads as 0 too. Entries of submenus are not searched.
QAction *MainMenu::itemWithTag(int tag) const
{
    for (const auto &menu : m_menus) {
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            if (tag != 0 && action->property("tag").toInt() == tag)
                return action;
        }
    }
    return nullptr;
}

QAction *MainMenu::item(const QString &name) const
{
    for (const auto &menu : m_menus) {
        // findChild() also goes down into submenus, so a ratio entry such as frameRatio0Item is
        // found as well. The loop below covers actions that the menu shows but that belong to
        // another object.
        if (auto *action = menu->findChild<QAction *>(name))
            return action;
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            if (action->objectName() == name)
                return action;
        }
    }
    return nullptr;
}

// QMenuBar::addMenu() does not take ownership, so this object has to live as long as the bar is to
// show its menus. A null bar is ignored.
void MainMenu::installIn(QMenuBar *menuBar) const
{
    if (!menuBar)
        return;
    for (const auto &menu : m_menus)
        menuBar->addMenu(menu.get());
}

// The constructor sets these titles without filling in the application's name, so this has to run
// once the name is known.
void MainMenu::updateTitles(const QString &applicationName)
{
    if (QMenu *application = menuWithTag(ApplicationMenuTag)) {
        application->setTitle(applicationName);
        const struct
        {
            int tag;
            const char *key;
        } titles[] = {{AboutItemTag, "AboutVeltraneFolvaraTitle"},
                      {HideItemTag, "MainMenuHideFolvara2"},
                      {QuitItemTag, "MainMenuQuitFolvara2"}};
        for (const auto &title : titles) {
            // A tag without an item is passed over. The text is fetched anew instead of being
            // taken from the action, because arg() replaces the place marker and a second call
            // would find none left in the shown title.
            if (QAction *action = itemWithTag(title.tag))
                action->setText(localized(title.key).arg(applicationName));
        }
    }
}

// Reads the states afresh from the delegate and stores none here, so it can run at any moment and
// repeatedly. Items known by name come first, then the ones that carry a selector.
void MainMenu::updateStates()
{
    // A name that is not in the menus is skipped without notice, so renaming an item means
    // changing its name here too.
    const auto set = [this](const char *name, bool enabled) {
        if (QAction *action = item(QString::fromLatin1(name)))
            action->setEnabled(enabled);
    };
    // The document controller can be null, so it is tested before it is asked for the current
    // document.
    const bool hasDocument =
        m_delegate->documentController() && m_delegate->documentController()->currentDocument();
    set("saveItem", m_delegate->isDocumentChanged());
    set("revertToUploadedVersionItem", m_delegate->hasActiveProjectOtherVersion());
    set("undoItem", m_delegate->isEnableUndoButton());
    set("redoItem", m_delegate->isEnableRedoButton());
    set("exportItem", hasDocument && m_delegate->isExportEnable());
    set("exportListOfImagesItem", hasDocument);
    set("logoutItem",
        m_delegate->proofingLogoutButtonEnable() && !m_delegate->isLogoutButtonDisable());
    // setChecked() emits toggled but not triggered, so copying the setting to the mark does not
    // call the delegate's setter again.
    if (QAction *names = item(QStringLiteral("showImageNamesItem")))
        names->setChecked(m_delegate->shouldShowImageNamesInImageBrowser());
    if (QAction *numbers = item(QStringLiteral("showProofingImageNumbersItem")))
        numbers->setChecked(m_delegate->shouldShowProofingImageNumbers());
    if (QAction *feedback = item(QStringLiteral("submitFeedbackItem")))
        feedback->setText(m_delegate->feedbackTitle());
    // The key project window validates the items whose actions it carries.
    // The browsing items carry their own command and need only a document when the window
    // does not answer.
    for (const auto &menu : m_menus) {
        for (QAction *action : menu->actions()) {
            // Entries without a selector, separators among them, keep the state they already have.
            if (action->property("selector").toString().isEmpty())
                continue;
            // Asked even when no document is open, because the window's validation may also show
            // or hide the item.
            const std::optional<bool> answer = m_delegate->validateProjectWindowMenuItem(action);
            // A missing answer counts differently for the two kinds. With a document open and no
            // answer, the browsing hand tool is enabled, while the import item is disabled.
            // Without a document the hand tool is disabled whatever the answer, whereas the import
            // item follows the answer alone.
            if (action->property(kBrowsingItemProperty).toBool())
                action->setEnabled(hasDocument && answer.value_or(true));
            else
                action->setEnabled(answer.value_or(false));
        }
    }
}

// Adds the debugging commands to the Window menu. A second call changes nothing, as finding
// projectTimersItem ends it early.
void MainMenu::addDebugItems()
{
    // The Window menu is the last but one, just before Help: with eleven menus the index is 9. A
    // menu created after Window besides Help would send these items to the wrong place. value()
    // gives null for an index out of range, which the next test catches.
    QMenu *window = topLevelMenus().value(qsizetype(m_menus.size()) - 2);
    if (!window || item(QStringLiteral("projectTimersItem")))
        return;
    window->addSeparator();
    addItem(window, "projectTimersItem", "MainMenuShowProjectTimers",
            &AppDelegate::showProjectsTimerWindow);
    addItem(window, "makeCrashItem", "MainMenuMakeCrash", &AppDelegate::makeCrash);
    addItem(window, "projectFileDebuggerItem", "MainMenuShowProjectFileDebugger",
            &AppDelegate::showProjectFileDebuggerWindow);
}
