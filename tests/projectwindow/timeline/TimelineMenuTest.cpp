// The timeline's context menu and main-menu validation on the real strip: rows, enablement,
// titles and check marks for single, plural, mixed, ghost and background selections, and each
// command reaching its operation (recording file manager and editor).
#include "TimelineTestSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <clipboard/NamedPasteboard.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>
#include <projectwindow/ImageMenuCommands.h>
#include <projectwindow/timeline/TimelineCollectionView.h>
#include <projectwindow/timeline/TimelineContextMenu.h>
#include <projectwindow/timeline/TimelineView.h>

#include <RecordingAlertService.h>

#include <QAction>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

/// "Key" for enabled rows, "(Key)" for disabled ones, "-" for separators, "*" on checked ones.
QStringList timelineMenuRows(const QList<QAction *> &actions)
{
    // The key comes from the action's data and not from its title, so the expected rows stay the
    // same in every language. A row that is checked and disabled would read "(Key*)", as the star
    // is added before the brackets.
    QStringList rows;
    for (const QAction *action : actions) {
        if (action->isSeparator()) {
            rows.append(QStringLiteral("-"));
            continue;
        }
        QString row = action->data().toString();
        // Compared while the row is still the bare key. Once the star is appended, the lookup
        // would be given a different string.
        EXPECT_EQ(action->text(), LocalizedStrings::text(row));
        if (action->isChecked())
            row += QLatin1Char('*');
        rows.append(action->isEnabled() ? row : QLatin1Char('(') + row + QLatin1Char(')'));
    }
    // The helper takes over the actions it is given and destroys them, so a caller can use only
    // the returned strings afterwards.
    qDeleteAll(actions);
    return rows;
}

// Swaps the process-wide menu services for recorders while an instance lives, so that commands
// leave a trace in its lists and start no program. The installed lambdas hold this object's
// address: an instance has to stay where it was built, and a copy would not receive the calls.
struct RecordingServices
{
    // The present services are saved in the initializer list, before the body overwrites them. The
    // destructor depends on that order to put the right ones back.
    RecordingServices()
        : previous(ImageMenuCommands::sharedServices())
    {
        ImageMenuCommands::sharedServices() = {
            .revealInFileManager = [this](const QString &path) { revealed.append(path); },
            .openWithApplication =
                [this](const QStringList &files, const QString &application) {
                    opened.append(files);
                    applications.append(application);
                    // Read at the time of the call, so a test can make later starts fail by
                    // changing the flag after the recorder is installed.
                    return startSucceeds;
                }};
    }
    ~RecordingServices() { ImageMenuCommands::sharedServices() = previous; }
    ImageMenuCommands::Services previous;
    QStringList revealed;
    QList<QStringList> opened;
    QStringList applications;
    bool startSucceeds = true;
};

} // namespace

// Opens a project window anew for each test and brings the state that outlives a test, the editor
// path and the copy/paste board, to a known start. Tests work on the strip through the helpers
// below: one returns the context menu as plain strings, the other builds a main-menu item for
// validation.
class TimelineMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With no editor chosen the context menu leaves out the editor's row, which the full lists
        // in RowsFollowTheSelection rely on. The cleared board likewise accounts for their
        // "(MenuItemPaste)".
        DefaultsCenter::sharedInstance().setAdobePhotoshopAppPath(QString());
        // Earlier tests of the process may have left a copy on the program's board.
        NamedPasteboard::pasteboardWithName(
            QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName))
            ->clearContents();
        fixture.document.setFileURL(
            QUrl::fromLocalFile(fixture.home.filePath(QStringLiteral("menu.fvproj"))));
        fixture.openWindow();
    }
    // The defaults object is shared by the whole process, and two tests here store an editor path
    // in it. Without the reset that path would still be set for whatever runs next.
    void TearDown() override { DefaultsCenter::sharedInstance().setAdobePhotoshopAppPath(QString()); }

    TimelineCollectionView *strip() const { return fixture.strip(); }

    /// The menu after a right click as the base view handles it: at a cell, or in a gap.
    QStringList menuAfterRightClickAt(const QPoint &point)
    {
        // The qualified call runs the base class's handler directly and bypasses virtual dispatch.
        // It has to come before the menu is built, because the click settles the selection that
        // decides the rows.
        strip()->AnimatedTableView::rightMouseUp({.position = point, .modifiers = {}});
        strip()->setTapedPoint(point);
        return timelineMenuRows(strip()->contextMenuItems());
    }

    // Builds an item the way validation looks at it: the command is carried by the selector
    // property, and the title is only a starting text that validation may replace. The strip is
    // the parent, so an item that is not deleted lives as long as the strip.
    QAction *menuItemWithSelector(const char *selector, const char *titleKey)
    {
        auto *item = new QAction(localized(titleKey), strip());
        item->setProperty(FVProjectWindow::kSelectorProperty, QString::fromLatin1(selector));
        return item;
    }

    TimelineFixture fixture;
};

// Each case sets a selection, right-clicks and compares the complete menu, order included. A click
// on a cell outside the selection selects that cell alone, a click inside it keeps it, and a click
// in a gap clears it. For example, {0, 1} with a click on 2 gives the rows for one image, while
// {0, 1, 2} with a click on 1 stays at three and gets the plural convert title.
TEST_F(TimelineMenuTest, RowsFollowTheSelection)
{
    // Spread 0: 0-2 landscape; spread 1: 3 (portrait), 4; the custom spread: 5; ghost: 6, 7.
    struct Case
    {
        const char *name;
        IndexSet selection;
        qint64 rightClickCell; // -1: in the gap right of cell 0
        QStringList rows;
    };
    const QStringList tail{QStringLiteral("-"), QStringLiteral("MenuItemQuickLook")};
    const Case cases[] = {
        {"a right click on an unselected element selects it alone",
         IndexSet::fromList({0, 1}),
         2,
         {"MenuItemCut", "MenuItemCopy", "MenuItemCopyFilenames", "(MenuItemPaste)",
          "MenuItemDelete", "-", "MenuItemConvertToVertical", "MenuItemFlipHorizontal",
          "MenuItemFlipVertical", "MenuItemMakeSpreadBackgroundImage", "-", "MenuItemQuickLook",
          "MenuItemShowInFinder", "MenuItemShowInImageBrowser", "-", "MenuItemReloadFromOriginal",
          "MenuItemReplaceImage"}},
        {"between cells the selection is cleared",
         IndexSet::fromList({1}),
         -1,
         {"(MenuItemCut)", "(MenuItemCopy)", "(MenuItemCopyFilenames)", "(MenuItemPaste)",
          "(MenuItemDelete)", "-", "(MenuItemConvertToVertical)", "(MenuItemFlipHorizontal)",
          "(MenuItemFlipVertical)", "(MenuItemMakeSpreadBackgroundImage)", "-",
          "(MenuItemQuickLook)", "(MenuItemShowInFinder)", "(MenuItemShowInImageBrowser)", "-",
          "(MenuItemReloadFromOriginal)", "(MenuItemReplaceImage)"}},
        {"three landscape images on spreads",
         IndexSet::fromList({0, 1, 2}),
         1,
         {"MenuItemCut", "MenuItemCopy", "MenuItemCopyFilenames", "(MenuItemPaste)",
          "MenuItemDelete", "-", "MenuItemConvertToVerticalPlural", "(MenuItemFlipHorizontal)",
          "(MenuItemFlipVertical)", "(MenuItemMakeSpreadBackgroundImage)", "-",
          "MenuItemQuickLook", "(MenuItemShowInFinder)", "(MenuItemShowInImageBrowser)", "-",
          "MenuItemReloadFromOriginal", "(MenuItemReplaceImage)"}},
        {"landscape and portrait mixed",
         IndexSet::fromList({3, 4}),
         4,
         {"MenuItemCut", "MenuItemCopy", "MenuItemCopyFilenames", "(MenuItemPaste)",
          "MenuItemDelete", "-", "(MenuItemConvertToVertical)", "(MenuItemFlipHorizontal)",
          "(MenuItemFlipVertical)", "(MenuItemMakeSpreadBackgroundImage)", "-",
          "MenuItemQuickLook", "(MenuItemShowInFinder)", "(MenuItemShowInImageBrowser)", "-",
          "MenuItemReloadFromOriginal", "(MenuItemReplaceImage)"}},
        {"a ghost image has no spread",
         IndexSet(),
         7,
         {"MenuItemCut", "MenuItemCopy", "MenuItemCopyFilenames", "(MenuItemPaste)",
          "MenuItemDelete", "-", "(MenuItemConvertToVertical)", "MenuItemFlipHorizontal",
          "MenuItemFlipVertical", "(MenuItemMakeSpreadBackgroundImage)", "-",
          "MenuItemQuickLook", "MenuItemShowInFinder", "MenuItemShowInImageBrowser", "-",
          "MenuItemReloadFromOriginal", "MenuItemReplaceImage"}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The window is shared by all cases, so a selection may still be there from the one
        // before. The ghost case starts from an empty set, but its result does not depend on that:
        // cell 7 is not in the earlier {3, 4}, so the click selects it alone either way.
        strip()->selectCellsAtIndexesNotifyDelegate(row.selection, false);
        QPoint at;
        // The cell is shown before its point is asked for, so that the click lands on something
        // the strip displays. The gap case uses cell 0 only as the neighbour of the gap.
        if (row.rightClickCell < 0) {
            fixture.showCell(0);
            at = fixture.gapRightOf(0);
        } else {
            fixture.showCell(row.rightClickCell);
            at = fixture.cellCentre(row.rightClickCell);
        }
        EXPECT_EQ(menuAfterRightClickAt(at), row.rows);
    }
}

// Follows the rows that depend on state outside the selection: the spread's background frame, the
// chosen editor and the original file on disk. The menu is built again after each change, so a
// change has to show in the next right click.
TEST_F(TimelineMenuTest, FlipStatesBackgroundTitlesEditorRowAndMissingOriginals)
{
    AlbumManager *album = fixture.album();
    // A vertical flip on element 1 and a background frame on spread 0 (its element 0).
    album->setVerticalFlipForTimelineElementAtIndexes({1});
    album->makeAsBackgroundTimelineElement(album->arrayTimelineElements().at(0));
    // The album was edited directly and not through a menu command, so the strip is brought up to
    // date before cells are looked up in it.
    fixture.panel()->adjustImagesTableForCurrentZoom();
    ASSERT_NE(album->spreadsForCurrentPublishingDestination().at(0)->backgroundFrameAlignment(), 0);
    // The index is read back from the spread instead of assuming 0, as making a background can
    // change the order of the spread's elements.
    const qint64 first = album->spreadsForCurrentPublishingDestination().at(0)->timelineElements().first()->index();
    strip()->deselectAllCells();
    fixture.showCell(first);
    QStringList rows = menuAfterRightClickAt(fixture.cellCentre(first));
    // The search compares whole rows, so it also proves the row is enabled: a disabled one would
    // be in brackets and would not match.
    EXPECT_TRUE(rows.contains(QStringLiteral("MenuItemRemoveSpreadBackgroundImage"))) << rows.join(' ').toStdString();
    // Picks a cell that is not the background: 1 when the background stands at 0, and 0 when it
    // stands at 1. The Make title is expected there although the spread already has a background.
    const qint64 flipped = first == 1 ? 0 : 1;
    strip()->deselectAllCells();
    rows = menuAfterRightClickAt(fixture.cellCentre(flipped));
    EXPECT_TRUE(rows.contains(QStringLiteral("MenuItemMakeSpreadBackgroundImage")));

    // The editor's row appears once one is chosen.
    DefaultsCenter::sharedInstance().setAdobePhotoshopAppPath(QStringLiteral("/usr/bin/true"));
    strip()->deselectAllCells();
    rows = menuAfterRightClickAt(fixture.cellCentre(2));
    // Third from the end means directly before Reload and Replace, the last two rows of the menu.
    EXPECT_EQ(rows.at(rows.size() - 3), QStringLiteral("MenuItemEditinAdobePhotoshop"));

    // A missing original disables Show in Finder, the editor and Reload; Replace stays.
    const QString path = fixture.document.imagesManager()
                             ->imageResourceWithUUID(fixture.timelineImageUUIDs().at(2))
                             ->pathToOriginalFile();
    // The rows expected below depend on the file really being gone, so a failed removal ends the
    // test here.
    ASSERT_TRUE(QFile::remove(path));
    rows = menuAfterRightClickAt(fixture.cellCentre(2));
    EXPECT_TRUE(rows.contains(QStringLiteral("(MenuItemShowInFinder)")));
    EXPECT_TRUE(rows.contains(QStringLiteral("(MenuItemEditinAdobePhotoshop)")));
    EXPECT_TRUE(rows.contains(QStringLiteral("(MenuItemReloadFromOriginal)")));
    EXPECT_TRUE(rows.contains(QStringLiteral("MenuItemReplaceImage")));
}

// Sends each command through the strip's menu handler and checks the result in the album, the
// recorded services or the alerts. The steps share one document and build on each other: flip and
// convert are undone, whereas the background steps can leave the elements in another order for the
// editor steps.
TEST_F(TimelineMenuTest, CommandsReachTheirOperations)
{
    RecordingServices services;
    AlbumManager *album = fixture.album();
    UndoManager *undo = fixture.document.undoManager();
    // Right-clicks a cell and then hands the handler a hand-made action that carries only the key
    // and the title. The rows' enablement is not consulted. A failing ASSERT inside leaves just
    // this lambda, and the test goes on with its next line.
    const auto choose = [this](qint64 cell, const char *key) {
        fixture.showCell(cell);
        // Lets the event loop run for 20 ms after the cell is shown, so that pending layout work
        // is done before its centre is computed.
        QTest::qWait(20);
        strip()->deselectAllCells();
        const QPoint at = fixture.cellCentre(cell);
        // Confirms that the point hits the wanted cell. Otherwise the command would act on a
        // neighbour and the failure would show up much later.
        ASSERT_NE(strip()->cellAtPoint(at), nullptr);
        ASSERT_EQ(strip()->cellAtPoint(at)->index(), cell);
        strip()->AnimatedTableView::rightMouseUp({.position = at, .modifiers = {}});
        strip()->setTapedPoint(at);
        QAction item(localized(key));
        item.setData(QString::fromLatin1(key));
        strip()->onPopupMenu(&item);
        // Handles posted events while the action, a local variable, still exists and before the
        // caller looks at the result.
        QCoreApplication::processEvents();
    };
    const QString path1 = fixture.document.imagesManager()
                              ->imageResourceWithUUID(fixture.timelineImageUUIDs().at(1))
                              ->pathToOriginalFile();

    choose(1, "MenuItemShowInFinder");
    EXPECT_EQ(services.revealed, QStringList{path1});

    choose(1, "MenuItemFlipHorizontal");
    // The lowest bit of the flip type stands for the horizontal flip. The mask keeps other flip
    // bits out of the comparison.
    EXPECT_EQ(album->arrayTimelineElements().at(1)->flipType() & 1, 1);
    undo->undo();
    EXPECT_EQ(album->arrayTimelineElements().at(1)->flipType() & 1, 0);

    // Holds the orientation before the command. The check asks only that it changes, so it holds
    // for either starting orientation.
    const bool forced = album->arrayTimelineElements().at(1)->isLandscape();
    choose(1, "MenuItemConvertToVertical");
    EXPECT_NE(album->arrayTimelineElements().at(1)->isLandscape(), forced);
    undo->undo();

    choose(1, "MenuItemMakeSpreadBackgroundImage");
    EXPECT_NE(album->spreadsForCurrentPublishingDestination().at(0)->backgroundFrameAlignment(), 0);
    const qint64 background =
        album->spreadsForCurrentPublishingDestination().at(0)->timelineElements().first()->index();
    choose(background, "MenuItemRemoveSpreadBackgroundImage");
    EXPECT_EQ(album->spreadsForCurrentPublishingDestination().at(0)->backgroundFrameAlignment(), 0);

    // The editor: only an existing executable, files as canonical absolute paths.
    const QString editor = fixture.home.filePath(QStringLiteral("editor.sh"));
    QFile script(editor);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 0\n");
    script.close();
    // Nothing is handed this recorder, so it works by being alive: alerts count from here to the
    // end of the test.
    RecordingAlertService alerts;
    DefaultsCenter::sharedInstance().setAdobePhotoshopAppPath(editor + QStringLiteral(".missing"));
    choose(1, "MenuItemEditinAdobePhotoshop");
    // A missing executable must be noticed before the service is called, so nothing is recorded as
    // opened and one alert appears.
    EXPECT_TRUE(services.opened.isEmpty());
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts.first().messageText, localized("ExternalEditorDidNotStartAlertTitle"));
    // A file written through QFile does not normally get the execute bit, and the editor has to be
    // executable to be accepted.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    DefaultsCenter::sharedInstance().setAdobePhotoshopAppPath(editor);
    choose(1, "MenuItemEditinAdobePhotoshop");
    ASSERT_EQ(services.opened.size(), 1);
    // The background edit reordered the spread: element 1 is whatever stands there now.
    const QString pathNow = fixture.document.imagesManager()
                                ->imageResourceWithUUID(fixture.timelineImageUUIDs().at(1))
                                ->pathToOriginalFile();
    // The image path is expected with symbolic links resolved, the editor's path below only made
    // absolute. The canonical path of a file that does not exist is empty, so the original has to
    // be on disk.
    EXPECT_EQ(services.opened.first(), QStringList{QFileInfo(pathNow).canonicalFilePath()});
    EXPECT_EQ(services.applications.first(), QFileInfo(editor).absoluteFilePath());
    services.startSucceeds = false;
    choose(1, "MenuItemEditinAdobePhotoshop");
    // Two in total: one for the missing editor and one for this refused start. The successful
    // start in between must have added none.
    EXPECT_EQ(alerts.alerts.size(), 2);

    // Copy then paste through the menu: the element comes again.
    const qsizetype count = fixture.timelineImageUUIDs().size();
    choose(1, "MenuItemCopy");
    choose(1, "MenuItemPaste");
    // Paste puts in one element because the copy held only the cell that was clicked. Delete then
    // takes out the one selected element and the count returns to its start.
    EXPECT_EQ(fixture.timelineImageUUIDs().size(), count + 1);
    choose(1, "MenuItemDelete");
    EXPECT_EQ(fixture.timelineImageUUIDs().size(), count);
}

// Runs single main-menu items through the strip's validation and checks the returned answer, the
// item's own state, its title and its mark. Element 1 alone is flipped, and only vertically, which
// gives one checked and one unchecked flip item for the same selection.
TEST_F(TimelineMenuTest, MainMenuValidationEnablesRetitlesAndChecks)
{
    fixture.album()->setVerticalFlipForTimelineElementAtIndexes({1});
    struct Case
    {
        const char *name;
        IndexSet selection;
        const char *selector;
        bool enabled;
        const char *title; // null: unchanged
        int checked;       // -1: not checked here
    };
    // Some cases change the title even though the item is disabled: {3, 4} mixes orientations and
    // ghost 7 has no spread, yet both show the singular convert title. With {1, 2} the flip mark
    // is expected off although element 1 is flipped.
    const Case cases[] = {
        {"copy without selection", {}, "copy:", false, nullptr, -1},
        {"copy with one", IndexSet::fromList({1}), "copy:", true, nullptr, -1},
        {"select all while not all are selected", IndexSet::fromList({1}), "selectAll:", true, nullptr, -1},
        {"reveal also without selection", {}, "processRevealInFinder:", true, nullptr, -1},
        {"editor without a chosen one", IndexSet::fromList({1}), "processEditInPhotoshop:", false, nullptr, -1},
        {"replace needs exactly one", IndexSet::fromList({1, 2}), "processReplaceImage:", false, nullptr, -1},
        {"vertical flip of a flipped element", IndexSet::fromList({1}), "processFlipVertically:", true, nullptr, 1},
        {"horizontal flip of the same", IndexSet::fromList({1}), "processFlipHorizontally:", true, nullptr, 0},
        {"flip with two", IndexSet::fromList({1, 2}), "processFlipVertically:", false, nullptr, 0},
        {"convert one landscape", IndexSet::fromList({1}), "processConvertFrames:", true, "MenuItemConvertToVertical", -1},
        {"convert one portrait", IndexSet::fromList({3}), "processConvertFrames:", true, "MenuItemConvertToHorizontal", -1},
        {"convert two landscape", IndexSet::fromList({0, 1}), "processConvertFrames:", true, "MenuItemConvertToVerticalPlural", -1},
        {"convert mixed", IndexSet::fromList({3, 4}), "processConvertFrames:", false, "MenuItemConvertToVertical", -1},
        {"convert a ghost", IndexSet::fromList({7}), "processConvertFrames:", false, "MenuItemConvertToVertical", -1},
        {"background of a spread of three", IndexSet::fromList({1}), "processMakeSpreadBackgrounImage:", true, "MenuItemMakeSpreadBackgroundImage", -1},
        {"background of a ghost", IndexSet::fromList({7}), "processMakeSpreadBackgrounImage:", false, nullptr, -1},
        {"another action", {}, "undo:", true, nullptr, -1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        strip()->selectCellsAtIndexesNotifyDelegate(row.selection, false);
        // An empty selection is also cleared explicitly, so that cells selected by the case before
        // cannot remain.
        if (row.selection.isEmpty())
            strip()->deselectAllCells();
        QAction *item = menuItemWithSelector(row.selector, "MenuItemCopy");
        // Compared with a filled optional, so an empty answer from the strip fails the case too,
        // whichever value was expected.
        EXPECT_EQ(strip()->validateMenuItem(item), std::optional<bool>(row.enabled));
        EXPECT_EQ(item->isEnabled(), row.enabled);
        // Every item starts with the copy title. A case without a title of its own therefore
        // proves that validation left the text alone.
        EXPECT_EQ(item->text(), localized(row.title ? row.title : "MenuItemCopy"));
        if (row.checked >= 0) {
            EXPECT_EQ(item->isChecked(), row.checked == 1);
        }
        // Deleted here so that items do not pile up under the strip; a deleted child also removes
        // itself from its parent.
        delete item;
    }
    // While the template picker is open every item of the strip is disabled.
    for (const char *selector : {"copy:", "paste:", "undo:", "processRevealInFinder:"}) {
        // The state is filled in by hand, with the board marked as holding items so that paste is
        // not refused for lack of them. The table has "undo:" and "processRevealInFinder:" enabled
        // even without a selection, so here it is the open picker that turns them off.
        TimelineContextMenu::MainMenuState picking;
        picking.pickingTemplate = true;
        picking.n = 1;
        picking.pasteboardHasItems = true;
        EXPECT_FALSE(TimelineContextMenu::validation(QString::fromLatin1(selector), picking).enabled)
            << selector;
    }
}
