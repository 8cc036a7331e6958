// The menu bar of the real program while designing, on a virtual X server with a window
// manager: it follows the designer's selection, its items do what their keys do, and Ctrl+A
// selects the spread's frames.
#include "MenusAndFocusTestSupport.h"

#include <designer/chrome/DVRulerView.h>
#include <designer/objects/DVStaticGuide.h>

namespace {

/// The main menu's designer items and the context-menu items that do the same.
const struct
{
    const char *menu;
    const char *item;
    const char *contextSelector;
} kMenusDesignerItems[] = {
    {"MainMenuEdit", "cutItem", "processCut:"},
    {"MainMenuEdit", "copyItem", "processCopy:"},
    {"MainMenuEdit", "pasteItem", "processPaste:"},
    {"MainMenuEdit", "deleteItem", "processDelete:"},
    {"MainMenuEdit", "selectAllItem", nullptr},
    {"MainMenuEdit", "deselectAllItem", nullptr},
    {"MenuItemArrange", "bringToFrontItem", "processBringToFront:"},
    {"MenuItemArrange", "bringForwardItem", "processBringForward:"},
    {"MenuItemArrange", "sendBackwardItem", "processSendBackWard:"},
    {"MenuItemArrange", "sendToBackItem", "processSendToBack:"},
    {"MainMenuDesigner", "zoomInItem", nullptr},
    {"MainMenuDesigner", "zoomOutItem", nullptr},
};

} // namespace

// Each selection a user makes in the designer, made with the pointer; the menu bar's Edit,
// Arrange and Designer items are enabled exactly when the context menu's item (or, for the
// items it lacks, the key) acts on that selection.
TEST(DesignerMenuBarEndToEndTest, TheMenuBarFollowsTheDesignersSelection)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    const QList<DVRootLayer *> images = program.imageLayers();
    ASSERT_GE(images.size(), 2);
    DVTextView *text = program.textLayer();
    ASSERT_NE(text, nullptr);
    const qsizetype frames = program.layout()->frames().size();

    struct Kind
    {
        const char *name;
        std::function<void()> select;
        qsizetype selected;
        bool hasContextMenu;
    };
    const Kind kinds[] = {
        {"one image frame",
         [&] { ServerInput::clickAt(program.globalPointOn(images.at(0))); }, 1, true},
        {"one text", [&] { ServerInput::clickAt(program.globalPointOn(text)); }, 1, true},
        {"several frames",
         [&] {
             ServerInput::clickAt(program.globalPointOn(images.at(0)));
             ServerInput::clickAt(program.globalPointOn(images.at(1)), Qt::LeftButton,
                                  Qt::ShiftModifier);
         },
         2, true},
        {"a guide",
         [&] {
             auto *ruler = program.window->findChild<DVRulerView *>(QStringLiteral("topRulerView"));
             ASSERT_NE(ruler, nullptr);
             ServerInput::clickAt(program.globalPointOffTheSpread());
             const QPoint on = program.globalPointOn(images.at(0));
             ServerInput::drag(ruler->mapToGlobal(ruler->rect().center()), on);
             ASSERT_EQ(program.layout()->staticGuides().size(), 1);
             if (program.selection().size() != 1)
                 ServerInput::clickAt(on);
         },
         1, false},
        {"nothing", [&] { ServerInput::clickAt(program.globalPointOffTheSpread()); }, 0, false},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        kind.select();
        ASSERT_TRUE(menusWaitFor([&] { return program.selection().size() == kind.selected; }))
            << program.selection().size();
        std::map<std::string, bool> context;
        if (kind.hasContextMenu) {
            const DVObjectPtr first = program.selection().first();
            DVRootLayer *layer =
                program.canvas->designerContentView()->getLayerWithIdentifier(first->uuid());
            context = menusContextStates(program, program.globalPointOn(layer));
            ASSERT_EQ(program.selection().size(), kind.selected);
        }
        std::map<std::string, std::map<std::string, bool>> shown;
        for (const char *menu : {"MainMenuEdit", "MenuItemArrange", "MainMenuDesigner"})
            shown[menu] = menusBarStates(program.window, menu);
        // What the keys go through: the designer's own validation of the selection.
        const auto keyActs = [&](const char *itemName) {
            QAction probe;
            if (const QAction *item = program.menuItem(itemName))
                probe.setProperty("selector", item->property("selector"));
            return program.mainView->contextMenuManager()->processValidateMenuItem(
                &probe, program.selection());
        };
        for (const auto &entry : kMenusDesignerItems) {
            SCOPED_TRACE(entry.item);
            const auto &items = shown[entry.menu];
            const auto found = items.find(entry.item);
            ASSERT_NE(found, items.end()) << "not shown";
            bool expected = keyActs(entry.item);
            if (kind.hasContextMenu && entry.contextSelector) {
                ASSERT_TRUE(context.count(entry.contextSelector));
                expected = context.at(entry.contextSelector);
            }
            EXPECT_EQ(found->second, expected);
        }
        // What the selection plainly allows, whatever the rules above say.
        const bool any = kind.selected > 0;
        EXPECT_EQ(shown["MainMenuEdit"]["cutItem"], any);
        EXPECT_EQ(shown["MainMenuEdit"]["copyItem"], any);
        EXPECT_EQ(shown["MainMenuEdit"]["deleteItem"], any);
        EXPECT_EQ(shown["MainMenuEdit"]["selectAllItem"], kind.selected < frames);
        EXPECT_TRUE(shown["MainMenuDesigner"]["zoomInItem"]);
        EXPECT_TRUE(shown["MainMenuDesigner"]["zoomOutItem"]);
        // The spreads' own Select All is not offered while designing.
        EXPECT_FALSE(shown["MainMenuEdit"].count("selectAllSpreadsItem"));
    }
}

// Chosen from the menu bar with the pointer, the designer's items do what their keys do, and
// Ctrl+A selects every frame of the spread, not the spreads.
TEST(DesignerMenuBarEndToEndTest, MenuItemsDoWhatTheirKeysDo)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    DVTemplateLayout *layout = program.layout();
    const qsizetype frames = layout->frames().size();
    ASSERT_GE(frames, 3);
    const QList<qint64> spreadsBefore = program.window->spreadsView()->selectedSpreadIndexes();
    const auto indexOf = [&program](const QString &uuid) { return program.stackingIndexOf(uuid); };
    const auto undoOnce = [&](qsizetype countAfter) {
        ServerInput::key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(menusWaitFor([&] { return layout->frames().size() == countAfter; }));
    };
    const auto bottomImage = [&program] { return program.lowestImage(); };
    const auto select = [&](const QString &uuid) {
        ServerInput::clickAt(program.globalPointOffTheSpread());
        DVRootLayer *layer = program.canvas->designerContentView()->getLayerWithIdentifier(uuid);
        ASSERT_NE(layer, nullptr);
        ServerInput::clickAt(program.globalPointOn(layer));
        ASSERT_TRUE(menusWaitFor([&] {
            return program.selection().size() == 1
                && program.selection().first()->uuid() == uuid;
        }));
    };

    // Select All and Deselect All.
    ServerInput::clickAt(program.globalPointOffTheSpread());
    ServerInput::key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(menusWaitFor([&] { return program.selection().size() == frames; }))
        << program.selection().size();
    EXPECT_EQ(program.window->spreadsView()->selectedSpreadIndexes(), spreadsBefore);
    EXPECT_TRUE(program.window->isDesignerViewMode());
    ASSERT_TRUE(menusChooseBarItem(program.window, "MainMenuEdit", "deselectAllItem"));
    EXPECT_TRUE(menusWaitFor([&] { return program.selection().isEmpty(); }));
    ASSERT_TRUE(menusChooseBarItem(program.window, "MainMenuEdit", "selectAllItem"));
    EXPECT_TRUE(menusWaitFor([&] { return program.selection().size() == frames; }));

    // Delete: the menu item and the key take the same frame away, and undo brings it back.
    for (const bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "Edit > Delete" : "the Delete key");
        const QString uuid = bottomImage();
        select(uuid);
        if (fromMenu)
            ASSERT_TRUE(menusChooseBarItem(program.window, "MainMenuEdit", "deleteItem"));
        else
            ServerInput::key(Qt::Key_Delete);
        EXPECT_TRUE(menusWaitFor([&] { return layout->frames().size() == frames - 1; }));
        EXPECT_EQ(indexOf(uuid), -1);
        undoOnce(frames);
        EXPECT_NE(indexOf(uuid), -1);
    }

    // Copy and paste: the same copy lands in the same place.
    QList<QRectF> pasted;
    for (const bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "Edit > Copy, Edit > Paste" : "Ctrl+C, Ctrl+V");
        select(bottomImage());
        if (fromMenu) {
            ASSERT_TRUE(menusChooseBarItem(program.window, "MainMenuEdit", "copyItem"));
            ASSERT_TRUE(menusChooseBarItem(program.window, "MainMenuEdit", "pasteItem"));
        } else {
            ServerInput::key(Qt::Key_C, Qt::ControlModifier);
            ServerInput::key(Qt::Key_V, Qt::ControlModifier);
        }
        ASSERT_TRUE(menusWaitFor([&] { return layout->frames().size() == frames + 1; }));
        pasted.append(layout->frames().last()->frame());
        undoOnce(frames);
    }
    EXPECT_EQ(pasted.value(0), pasted.value(1));

    // Bring to Front: the frame goes on top of the others either way; undo puts it back.
    for (const bool fromMenu : {true, false}) {
        SCOPED_TRACE(fromMenu ? "Arrange > Bring to Front" : "Ctrl+Shift+]");
        const QString uuid = bottomImage();
        const qsizetype before = indexOf(uuid);
        ASSERT_LT(before, frames - 1);
        select(uuid);
        if (fromMenu)
            ASSERT_TRUE(menusChooseBarItem(program.window, "MenuItemArrange", "bringToFrontItem"));
        else
            ServerInput::key(Qt::Key_BracketRight, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(menusWaitFor([&] { return indexOf(uuid) == frames - 1; })) << indexOf(uuid);
        ServerInput::key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(menusWaitFor([&] { return indexOf(uuid) == before; })) << indexOf(uuid);
    }

    // Zoom In and Zoom Out step the canvas's scale as Ctrl+= and Ctrl+- do.
    const auto settledScale = [&program] {
        double last = -1.0;
        int still = 0;
        menusWaitFor([&] {
            const double now = program.manager()->contentScale();
            still = now == last ? still + 1 : 0;
            last = now;
            return still >= 6;
        });
        return last;
    };
    // From the fitted view each way: the menu item and the key reach the same step.
    const double fit = settledScale();
    ASSERT_TRUE(menusChooseBarItem(program.window, "MainMenuDesigner", "zoomInItem"));
    const double inByMenu = settledScale();
    EXPECT_GT(inByMenu, fit);
    ServerInput::key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_NEAR(settledScale(), fit, fit * 1e-3);
    ServerInput::key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_NEAR(settledScale(), inByMenu, fit * 1e-3);
    ServerInput::key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_NEAR(settledScale(), fit, fit * 1e-3);
    ASSERT_TRUE(menusChooseBarItem(program.window, "MainMenuDesigner", "zoomOutItem"));
    const double outByMenu = settledScale();
    EXPECT_LT(outByMenu, fit);
    ServerInput::key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_NEAR(settledScale(), fit, fit * 1e-3);
    ServerInput::key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(settledScale(), outByMenu, fit * 1e-3);
}

// A key pressed at once after the click that selects a frame acts on that frame, although the
// menus' items were last refreshed while nothing was selected (the menus refresh once a second
// and when one opens; a grey item would drop its key).
TEST(DesignerMenuBarEndToEndTest, AKeyRightAfterAClickActsOnTheFrameJustSelected)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    // No refresh of its own between the click and the key.
    program.app.stopProjectsInUseTimer();
    DVTemplateLayout *layout = program.layout();
    const qsizetype frames = layout->frames().size();
    ASSERT_GE(frames, 3);
    const auto indexOf = [&program](const QString &uuid) { return program.stackingIndexOf(uuid); };

    const struct
    {
        const char *name;
        const char *item;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<bool(const QString &uuid)> done;
    } keys[] = {
        {"Ctrl+Shift+]", "bringToFrontItem", Qt::Key_BracketRight,
         Qt::ControlModifier | Qt::ShiftModifier,
         [&](const QString &uuid) { return indexOf(uuid) == frames - 1; }},
        {"Delete", "deleteItem", Qt::Key_Delete, Qt::NoModifier,
         [&](const QString &uuid) { return indexOf(uuid) == -1; }},
        {"Ctrl+C, Ctrl+V", "copyItem", Qt::Key_C, Qt::ControlModifier,
         [&](const QString &) {
             return layout->frames().size() == frames + 1;
         }},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(k.name);
        ServerInput::clickAt(program.globalPointOffTheSpread());
        ASSERT_TRUE(menusWaitFor([&] { return program.selection().isEmpty(); }));
        program.app.updateMainMenu();
        ASSERT_NE(program.menuItem(k.item), nullptr);
        ASSERT_FALSE(program.menuItem(k.item)->isEnabled());

        const QString uuid = program.lowestImage();
        DVRootLayer *layer = program.canvas->designerContentView()->getLayerWithIdentifier(uuid);
        ASSERT_NE(layer, nullptr);
        ServerInput::clickAt(program.globalPointOn(layer));
        ASSERT_TRUE(menusWaitFor([&] {
            return program.selection().size() == 1 && program.selection().first()->uuid() == uuid;
        }));
        ServerInput::key(k.key, k.modifiers);
        if (k.key == Qt::Key_C)
            ServerInput::key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(menusWaitFor([&] { return k.done(uuid); }))
            << "stacking place " << indexOf(uuid) << ", frames " << layout->frames().size();
        ServerInput::key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(menusWaitFor([&] { return layout->frames().size() == frames; }));
    }
}
