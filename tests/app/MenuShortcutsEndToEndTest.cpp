// The keys the menus show, in the real program on a virtual X server with a window manager:
// in each place a user works, no key stands for two commands.
#include "MenusAndFocusTestSupport.h"

#include <projectwindow/browser/ImageBrowserCollectionViewCell.h>
#include <projectwindow/browser/ImageBrowserViewInterface.h>
#include <projectwindow/timeline/TimelineViewInterface.h>
#include <app/MainMenu.h>
#include <ui/collection/AnimatedTableView.h>
#include <ui/collection/AnimatedTableViewCell.h>

#include <QTimer>

#include <vector>

namespace {

/// One displayed key of a menu item that can be chosen: the key and the item's title.
struct MenusShownKey
{
    std::string key;
    std::string title;
    std::string where;
};

/// The keys of the enabled, shown items of a menu and its submenus.
void menusCollectKeys(QMenu *menu, const std::string &where, std::vector<MenusShownKey> &keys)
{
    for (QAction *action : menu->actions()) {
        if (!action->isVisible() || !action->isEnabled() || action->isSeparator())
            continue;
        if (action->menu())
            menusCollectKeys(action->menu(), where, keys);
        for (const QKeySequence &shortcut : action->shortcuts()) {
            if (shortcut.isEmpty())
                continue;
            QString title = action->text();
            title.remove(QLatin1Char('&'));
            keys.push_back({shortcut.toString(QKeySequence::PortableText).toStdString(),
                            title.toStdString(), where});
        }
    }
}

/// The main menu's keys as the menu bar shows them now: a menu is opened, which validates
/// every item for the window and the view with the keys.
std::vector<MenusShownKey> menusMainMenuKeys(MenusProgram &program)
{
    std::vector<MenusShownKey> keys;
    QMenu *file = menusOpenBarMenu(program.window, "MainMenuFile");
    EXPECT_NE(file, nullptr);
    for (QMenu *menu : program.app.mainMenu()->topLevelMenus()) {
        if (menu->menuAction()->isVisible())
            menusCollectKeys(menu, "menu bar " + menu->title().toStdString(), keys);
    }
    if (file)
        menusCloseMenu(file);
    return keys;
}

/// The keys of the context menu a secondary click at the point opens. Some menus run their own
/// event loop until they close: the menu is read and closed from a timer.
std::vector<MenusShownKey> menusContextMenuKeys(FVProjectWindow *window, const QPoint &global,
                                                const std::string &where)
{
    // A hint that the click before brought up holds the window's input back for a while.
    QTest::qWait(300);
    window->hints().cancelDisablingEvents();
    std::vector<MenusShownKey> keys;
    bool read = false;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (read || !menu || !menu->isVisible())
            return;
        read = true;
        reader.stop();
        menusCollectKeys(menu, where, keys);
        menusCloseMenu(menu);
    });
    reader.start(50);
    ServerInput::clickAt(global, Qt::RightButton);
    EXPECT_TRUE(menusWaitFor([&read] { return read; })) << "no context menu for " << where;
    return keys;
}

/// Fails for every key that two differently titled commands show at once.
void menusExpectOneCommandPerKey(const std::vector<MenusShownKey> &keys, const char *situation)
{
    std::map<std::string, const MenusShownKey *> first;
    for (const MenusShownKey &shown : keys) {
        const auto [found, added] = first.emplace(shown.key, &shown);
        if (!added && found->second->title != shown.title)
            ADD_FAILURE() << situation << ": " << shown.key << " is \"" << found->second->title
                          << "\" (" << found->second->where << ") and \"" << shown.title << "\" ("
                          << shown.where << ")";
    }
}

} // namespace

// In each place a user works (the spreads list, the timeline, the image browser, the designer
// with a frame selected), the keys shown by the enabled items of the menu bar and of that
// place's context menu each belong to one command.
TEST(MenuShortcutsEndToEndTest, NoTwoEnabledCommandsShareAKey)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    // An external editor is chosen, so that the image menus offer it.
    DefaultsCenter::sharedInstance().setAdobePhotoshopAppPath(QStringLiteral("/usr/bin/true"));

    auto *spreads = qobject_cast<AnimatedTableView *>(program.window->spreadsView()->collectionView());
    ASSERT_NE(spreads, nullptr);
    ASSERT_TRUE(menusWaitFor([&] { return spreads->cellAtIndex(0) && spreads->cellAtIndex(0)->isVisible(); }));
    {
        // A click on the list beside the spread leaves it unselected: a secondary click on one
        // of its photographs then brings up the photograph's menu.
        AnimatedTableViewCell *cell = spreads->cellAtIndex(0);
        program.window->hints().cancelDisablingEvents();
        ServerInput::clickAt(cell->mapToGlobal(QPoint(cell->width() + 30, cell->height() / 2)));
        ASSERT_TRUE(menusWaitFor([&] { return program.window->spreadsView()->selectedSpreadIndexes().isEmpty(); }));
        QPoint at;
        for (QWidget *child : cell->findChildren<QWidget *>()) {
            if (child->isVisible() && child->inherits("SpreadImageView") && at.isNull())
                at = child->mapToGlobal(child->rect().center());
        }
        if (at.isNull()) at = cell->mapToGlobal(cell->rect().center());
        std::vector<MenusShownKey> keys = menusContextMenuKeys(program.window, at, "spreads list");
        for (MenusShownKey &key : menusMainMenuKeys(program))
            keys.push_back(key);
        menusExpectOneCommandPerKey(keys, "the spreads list");
    }

    auto *timeline =
        qobject_cast<AnimatedTableView *>(program.window->timelineView()->collectionView());
    ASSERT_NE(timeline, nullptr);
    if (!program.window->isTimelineViewVisible())
        ServerInput::key(Qt::Key_3, Qt::AltModifier);
    ASSERT_TRUE(menusWaitFor([&] { return timeline->cellAtIndex(0) && timeline->cellAtIndex(0)->isVisible(); }));
    {
        AnimatedTableViewCell *cell = timeline->cellAtIndex(0);
        const QPoint at = cell->mapToGlobal(cell->rect().center());
        ServerInput::clickAt(at);
        std::vector<MenusShownKey> keys = menusContextMenuKeys(program.window, at, "timeline");
        for (MenusShownKey &key : menusMainMenuKeys(program))
            keys.push_back(key);
        menusExpectOneCommandPerKey(keys, "the timeline");
    }

    {
        QWidget *browser = program.window->imageBrowserView()->collectionView();
        ImageBrowserCollectionViewCell *cell = nullptr;
        ASSERT_TRUE(menusWaitFor([&] {
            for (auto *candidate : browser->findChildren<ImageBrowserCollectionViewCell *>()) {
                if (candidate->isVisible() && !candidate->uuid().isEmpty())
                    cell = candidate;
            }
            return cell != nullptr;
        }));
        const QPoint at = cell->mapToGlobal(cell->rect().center());
        ServerInput::clickAt(at);
        std::vector<MenusShownKey> keys = menusContextMenuKeys(program.window, at, "image browser");
        for (MenusShownKey &key : menusMainMenuKeys(program))
            keys.push_back(key);
        menusExpectOneCommandPerKey(keys, "the image browser");
    }

    ASSERT_TRUE(program.enterDesigner());
    {
        const QPoint at = program.globalPointOn(program.imageLayers().at(0));
        ServerInput::clickAt(at);
        std::vector<MenusShownKey> keys = menusContextMenuKeys(program.window, at, "designer");
        for (MenusShownKey &key : menusMainMenuKeys(program))
            keys.push_back(key);
        menusExpectOneCommandPerKey(keys, "the designer");
    }
}
