// The image grid's context menu and main-menu validation in a real project window: rows and
// enablement for empty space, single, missing and designer cases, and the commands reaching
// the file manager (recorded), the editor (recorded) and the album.
#include "ImageBrowserTestSupport.h"

#include <album/AlbumManager.h>
#include <platform/UndoManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <projectwindow/ImageMenuCommands.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/browser/ImageBrowserCollectionView.h>
#include <projectwindow/browser/ImageBrowserView.h>
#include <ui/collection/AnimatedTableViewCell.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ImageBrowserMenuTestLocal {

// Turns a menu into strings that can be compared as one list: a dash for a separator, the text key
// for an enabled row, the key in parentheses for a disabled one. It takes ownership of the actions
// and deletes them, so callers must not touch them afterwards.
QStringList gridMenuRows(const QList<QAction *> &actions)
{
    QStringList rows;
    for (const QAction *action : actions) {
        if (action->isSeparator()) {
            rows.append(QStringLiteral("-"));
            continue;
        }
        const QString key = action->data().toString();
        // The key travels in the action's data; checking the title here covers each menu that a
        // test builds.
        EXPECT_EQ(action->text(), LocalizedStrings::text(key));
        rows.append(action->isEnabled() ? key : QLatin1Char('(') + key + QLatin1Char(')'));
    }
    qDeleteAll(actions);
    return rows;
}

// A window on four photos, with the file manager and the editor replaced by recorders. Tests act
// through menuAt(), which only builds the menu, and choose(), which runs a command.
class ImageBrowserMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With no editor path the menu has no editor row; tests that need the row set a path
        // themselves.
        DefaultsCenter::sharedInstance().setAdobePhotoshopAppPath(QString());
        const QDateTime start(QDate(2024, 5, 1), QTime(9, 0));
        const char *names[] = {"a", "b", "c", "d"};
        // The photos are one minute apart in date. grid-0 and grid-1 are placed, grid-2 is
        // unplaced with its original present, and grid-3 is unplaced with its original missing.
        for (int i = 0; i < 4; ++i)
            project.add({.uuid = QStringLiteral("grid-%1").arg(i),
                         .name = QString::fromLatin1(names[i]),
                         .created = start.addSecs(i * 60),
                         .modified = start.addSecs(i * 60),
                         .placed = i < 2,
                         .original = i != 3});
        project.finish();
        browserWindow.open();
        browser = browserWindow.browser();
        ASSERT_NE(browser, nullptr);
        grid = browser->imagesCollectionView();
        // The services are shared by the whole process, so the old ones are kept for TearDown().
        previous = ImageMenuCommands::sharedServices();
        ImageMenuCommands::sharedServices() = {
            .revealInFileManager = [this](const QString &path) { revealed.append(path); },
            .openWithApplication = [this](const QStringList &files, const QString &) {
                // Reports success to the command without starting a program.
                opened.append(files);
                return true;
            }};
    }
    void TearDown() override
    {
        // The recorders capture this fixture and must not outlive it.
        ImageMenuCommands::sharedServices() = previous;
        DefaultsCenter::sharedInstance().setAdobePhotoshopAppPath(QString());
    }

    // The position in arrayUUIDs() is used as the cell's index. A cell that is not there fails the
    // test and gives (0, 0) instead of a null dereference.
    QPoint centreOf(const QString &uuid) const
    {
        AnimatedTableViewCell *cell = grid->cellAtIndex(browser->arrayUUIDs().indexOf(uuid));
        EXPECT_NE(cell, nullptr) << uuid.toStdString();
        return cell ? cell->geometry().center() : QPoint();
    }

    // Replays a right click without opening a popup, which would block the test. The qualified
    // call runs the base class's handling even where the grid overrides it. Selection and clicked
    // point must both be set before the items are built, because the rows depend on them.
    QStringList menuAt(const QPoint &point)
    {
        grid->AnimatedTableView::rightMouseUp({.position = point, .modifiers = {}});
        grid->setTapedPoint(point);
        return gridMenuRows(grid->contextMenuItems());
    }

    // Sends a command as if its row had been chosen after a right click at the point. The action
    // is new and therefore enabled, so a command that the real menu shows disabled still reaches
    // the handler.
    void choose(const QPoint &point, const char *key)
    {
        grid->AnimatedTableView::rightMouseUp({.position = point, .modifiers = {}});
        grid->setTapedPoint(point);
        QAction item(localized(key));
        // The key in the data identifies the command, as in the rows of the real menu.
        item.setData(QString::fromLatin1(key));
        grid->onPopupMenu(&item);
        // Lets work that the command has queued run before the test looks at the results.
        QCoreApplication::processEvents();
    }

    BrowserProject project;
    // Declared after the project it is built on: members are destroyed in reverse order, so the
    // window goes first.
    BrowserWindow browserWindow{project};
    ImageBrowserView *browser = nullptr;
    ImageBrowserCollectionView *grid = nullptr;
    ImageMenuCommands::Services previous;
    QStringList revealed;
    QList<QStringList> opened;
};

} // namespace ImageBrowserMenuTestLocal

using namespace ImageBrowserMenuTestLocal;

TEST_F(ImageBrowserMenuTest, RowsFollowTheClickAndTheSelection)
{
    // The background row needs an active spread; the checks with -1 below show it disabled.
    browserWindow.window->scrollSyncHandler()->setActiveSpreadIndex(0);
    // Four photos do not reach the bottom right corner, so this point hits no cell.
    const QPoint empty(grid->width() - 4, grid->height() - 4);
    // With no image clicked each command is disabled, and the relink row uses the plural key; on
    // an image it is the singular one.
    EXPECT_EQ(menuAt(empty),
              (QStringList{"(MenuItemCopy)", "(MenuItemCopyFilenames)", "(MenuItemDelete)", "-",
                           "(MenuItemAddImageAsBackground)", "-", "(MenuItemQuickLook)",
                           "(MenuItemShowInFinder)", "-", "(MenuItemReloadFromOriginal)",
                           "(MenuItemReplaceImage)", "-", "(MenuItemRelinkMissingFiles)"}));
    EXPECT_TRUE(grid->selection().isEmpty());

    // An unselected cell is selected alone; an unplaced image may become the background.
    browser->selectImageWithUUID(QStringLiteral("grid-0"));
    EXPECT_EQ(menuAt(centreOf(QStringLiteral("grid-2"))),
              (QStringList{"MenuItemCopy", "MenuItemCopyFilenames", "MenuItemDelete", "-",
                           "MenuItemAddImageAsBackground", "-", "MenuItemQuickLook",
                           "MenuItemShowInFinder", "-", "MenuItemReloadFromOriginal",
                           "MenuItemReplaceImage", "-", "(MenuItemRelinkMissingFile)"}));
    EXPECT_EQ(grid->selection().count(), 1);

    // A missing original, with an editor chosen: 14 rows.
    DefaultsCenter::sharedInstance().setAdobePhotoshopAppPath(QStringLiteral("/usr/bin/true"));
    // The missing original disables showing, editing and reloading, which need the file. Replacing
    // stays possible, and relinking becomes so.
    EXPECT_EQ(menuAt(centreOf(QStringLiteral("grid-3"))),
              (QStringList{"MenuItemCopy", "MenuItemCopyFilenames", "MenuItemDelete", "-",
                           "MenuItemAddImageAsBackground", "-", "MenuItemQuickLook",
                           "(MenuItemShowInFinder)", "-", "(MenuItemEditinAdobePhotoshop)",
                           "(MenuItemReloadFromOriginal)", "MenuItemReplaceImage", "-",
                           "MenuItemRelinkMissingFile"}));

    // No background: without an active spread, with the designer open, or for the image that
    // already is the background.
    const QString background = QStringLiteral("(MenuItemAddImageAsBackground)");
    browserWindow.window->scrollSyncHandler()->setActiveSpreadIndex(-1);
    // Index 4 is the background row: three commands and a separator come before it.
    EXPECT_EQ(menuAt(centreOf(QStringLiteral("grid-2"))).at(4), background);
    // Each condition is undone before the next is set, so that only one cause can disable the row
    // at a time.
    browserWindow.window->scrollSyncHandler()->setActiveSpreadIndex(0);
    browserWindow.window->setIsDesignerViewMode(true);
    EXPECT_EQ(menuAt(centreOf(QStringLiteral("grid-2"))).at(4), background);
    browserWindow.window->setIsDesignerViewMode(false);
    AlbumManager *album = project.document.albumManager();
    album->addOrReplaceBackgroundImageWithUUID(QStringLiteral("grid-2"), 0);
    ASSERT_EQ(album->backgroundImageUUIDForSpreadAtIndex(0), QStringLiteral("grid-2"));
    EXPECT_EQ(menuAt(centreOf(QStringLiteral("grid-2"))).at(4), background);

    // A right click on a selected cell keeps the whole selection.
    grid->selectCellsAtIndexesNotifyDelegate(IndexSet::fromList({0, 1}), false);
    // The returned rows are not needed; the call is made for what the click does to the selection.
    menuAt(centreOf(browser->arrayUUIDs().at(1)));
    EXPECT_EQ(grid->selection().count(), 2);
}

TEST_F(ImageBrowserMenuTest, CommandsReachTheirOperations)
{
    const QString c = QStringLiteral("grid-2");
    choose(centreOf(c), "MenuItemShowInFinder");
    EXPECT_EQ(revealed, QStringList{project.image(c)->pathToOriginalFile()});

    // The editor is a real file with execute permission, but it is not run: the recorder takes the
    // call in its place.
    const QString editor = project.home.filePath(QStringLiteral("editor.sh"));
    QFile script(editor);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    DefaultsCenter::sharedInstance().setAdobePhotoshopAppPath(editor);
    choose(centreOf(c), "MenuItemEditinAdobePhotoshop");
    // Stops here if nothing was recorded, since first() on an empty list is invalid.
    ASSERT_EQ(opened.size(), 1);
    // The editor gets the canonical path, with symbolic links resolved, while the file manager
    // above got the path as the image holds it.
    EXPECT_EQ(opened.first(), QStringList{QFileInfo(project.image(c)->pathToOriginalFile()).canonicalFilePath()});

    // The background of the active spread, only with a clicked image.
    AlbumManager *album = project.document.albumManager();
    browserWindow.window->scrollSyncHandler()->setActiveSpreadIndex(0);
    // choose() skips the disabled state of the row, so the command itself has to refuse when no
    // image was clicked.
    choose(QPoint(grid->width() - 4, grid->height() - 4), "MenuItemAddImageAsBackground");
    EXPECT_TRUE(album->backgroundImageUUIDForSpreadAtIndex(0).isEmpty());
    choose(centreOf(c), "MenuItemAddImageAsBackground");
    EXPECT_EQ(album->backgroundImageUUIDForSpreadAtIndex(0), c);
    // Looking at the menu again leaves the step alone: Undo takes the background back.
    menuAt(centreOf(c));
    UndoManager *undo = project.document.undoManager();
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_TRUE(album->backgroundImageUUIDForSpreadAtIndex(0).isEmpty());
    // Undo must also take the image out of the spread's list, not just clear the background.
    EXPECT_FALSE(album->spreadAtIndex(0)->uuids().contains(c));
    ASSERT_TRUE(undo->canRedo());
    undo->redo();
    EXPECT_EQ(album->backgroundImageUUIDForSpreadAtIndex(0), c);
    // Back to no background, so that the last check can tell a refused command from one that
    // worked.
    album->removeBackgroundForSpreadAtIndex(0);
    ASSERT_TRUE(album->backgroundImageUUIDForSpreadAtIndex(0).isEmpty());

    // An album without background frames gets the hint instead of a change.
    QVariantMap options = album->specificationsOptions();
    options.insert(QStringLiteral("allow_background_frames"), false);
    album->setSpecificationsOptions(options);
    choose(centreOf(c), "MenuItemAddImageAsBackground");
    EXPECT_TRUE(album->backgroundImageUUIDForSpreadAtIndex(0).isEmpty());
}

// Asks the grid to validate one main-menu item per row, with the given number of cells selected.
TEST_F(ImageBrowserMenuTest, MainMenuValidationFollowsTheTable)
{
    struct Case
    {
        const char *selector;
        qint64 selected;
        bool enabled;
    };
    // Select all is disabled at 4 because the grid holds four photos and nothing is left to
    // select. Several commands that work on an image stay disabled here even with one selected.
    const Case cases[] = {
        {"copyFilenames:", 0, false}, {"copyFilenames:", 1, true}, {"delete:", 1, true},
        {"selectAll:", 1, true},      {"selectAll:", 4, false},    {"processRevealInFinder:", 1, false},
        {"processEditInPhotoshop:", 1, false}, {"processReloadFromOriginal:", 1, false},
        {"processReplaceImage:", 1, false},    {"processMakeSpreadBackgrounImage:", 1, false},
        {"processFlipVertically:", 1, false},  {"processQuickLook:", 1, true},
        {"copy:", 0, true},                    {"onPopupMenu:", 0, true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.selector);
        // The grid is shared by the rows, so the selection of the previous one has to go first.
        grid->deselectAllCells();
        IndexSet selection;
        for (qint64 i = 0; i < row.selected; ++i)
            selection.addIndex(i);
        grid->selectCellsAtIndexesNotifyDelegate(selection, false);
        QAction item(localized("MenuItemQuickLook"));
        item.setCheckable(true);
        // Starts checked on purpose: the flip rows must clear the mark, which an unchecked item
        // could not show.
        item.setChecked(true);
        // Main-menu items are recognised by this property, not by the key in their data.
        item.setProperty(FVProjectWindow::kSelectorProperty, QString::fromLatin1(row.selector));
        // Comparing with an optional tells a disabled item from one the grid gives no answer for:
        // an empty result fails even where false is expected.
        EXPECT_EQ(grid->validateMenuItem(&item), std::optional<bool>(row.enabled));
        if (QString::fromLatin1(row.selector).startsWith(QLatin1String("processFlip"))) {
            EXPECT_FALSE(item.isChecked());
        }
    }
}
