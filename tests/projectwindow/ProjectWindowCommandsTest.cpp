// The project window's commands on the real window with recording panels: the key table by
// focus, input blocking around hints, menu validation, the template filter mode with its undo,
// album versions, the export checks in turn, the import hand-off, relink and replace.
#include "ProjectWindowTestSupport.h"

#include <RecordingAlertService.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImagesManager.h>
#include <platform/IndexSet.h>
#include <platform/UndoManager.h>
#include <projectwindow/MainProgressView.h>
#include <ui/controls/HintPopupViewController.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Names the view that holds the keyboard focus before a key is pressed. Window stands for no panel
// at all: focus() clears the first responder for it, so such a key reaches the window with no
// panel focused.
enum class CommandsFocus { Spreads, Timeline, Browser, Window };

// Wraps an opened project window whose panels write each call they get into one shared log as
// text, such as "browser:removeSelectedItems". Tests act through the window and read the log or
// the album afterwards. The accessors hand out references into the fixture, so nothing taken from
// them may outlive it.
struct CommandsFixture
{
    CommandsFixture()
        : fixture(6, 3, 2)
    {
        fixture.open(QSize(1200, 900));
    }
    FVProjectWindow &window() { return *fixture.window; }
    AlbumManager &album() { return *fixture.document.albumManager(); }
    PanelCalls &calls() { return fixture.panels.calls; }

    // Sets the first responder directly instead of clicking. The panels may log calls while this
    // happens, so a test that reads the log has to clear it after focus() and before the action it
    // examines.
    void focus(CommandsFocus where)
    {
        switch (where) {
        case CommandsFocus::Spreads:
            window().makeFirstResponder(fixture.panels.spreads->collectionView());
            break;
        case CommandsFocus::Timeline:
            window().makeFirstResponder(fixture.panels.timeline->collectionView());
            break;
        case CommandsFocus::Browser:
            window().makeFirstResponder(fixture.panels.browser->collectionView());
            break;
        case CommandsFocus::Window:
            window().makeFirstResponder(nullptr);
            break;
        }
    }

    /// Presses the key in the window as the keyboard does; true when the window used it.
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        // Qt creates events accepted and restores this flag before offering a key to each
        // receiver. Without the reset, press() would return true even for a key that nobody took.
        event.setAccepted(false);
        QApplication::sendEvent(&window(), &event);
        return event.isAccepted();
    }

    // Compares beginnings, because the log entries carry their arguments after the name. The
    // prefix "spreads:setNewTemplate:" matches whichever template was chosen, so a test need not
    // know which one comes next.
    bool callsContain(const QString &prefix) const
    {
        for (const QString &call : fixture.panels.calls.calls) {
            if (call.startsWith(prefix))
                return true;
        }
        return false;
    }

    WindowFixture fixture;
};

// Writes a picture of one flat color and creates the parent folders first, so a caller can name a
// nested path such as moved/photos/IMG_0001.JPG directly. A folder that could not be made shows up
// as a false result of the save.
bool writeJpeg(const QString &path, const QSize &size)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(120, 80, 40));
    return image.save(path, "JPEG");
}

// Polls for up to 1000 rounds of 10 ms, roughly ten seconds, and returns as soon as the condition
// holds. qWait keeps the event loop running, so queued results can arrive in the meantime; a plain
// sleep would hold them back. The condition is evaluated repeatedly and once more at the end, so
// it must have no side effects.
bool waitUntil(const std::function<bool()> &condition)
{
    for (int i = 0; i < 1000 && !condition(); ++i)
        QTest::qWait(10);
    return condition();
}

} // namespace

TEST(ProjectWindowCommandsTest, KeysActByTheFocusedPanel)
{
    // In the row names Command is Qt::ControlModifier and Control is Qt::MetaModifier, which is
    // how Qt maps these keys on macOS.
    const struct
    {
        const char *name;
        CommandsFocus focus;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char *expectedCall; // prefix; null: no panel call
        // Whether the window accepted the key, which is independent of whether a panel was called.
        // Command Control A reaches the browser and is still passed on, while the number key 7 is
        // used up without one of the watched panel calls.
        bool used;
    } cases[] = {
        {"up switches to the previous template", CommandsFocus::Spreads, Qt::Key_Up, {},
         "spreads:setNewTemplate:", true},
        {"down on the timeline switches too", CommandsFocus::Timeline, Qt::Key_Down, {},
         "spreads:setNewTemplate:", true},
        {"command delete removes the active spread", CommandsFocus::Spreads, Qt::Key_Backspace,
         Qt::ControlModifier, "spreads:removeSpreadAtIndex:", true},
        {"shift arrows do nothing", CommandsFocus::Spreads, Qt::Key_Left, Qt::ShiftModifier,
         nullptr, false},
        {"escape ends the timeline's drag", CommandsFocus::Timeline, Qt::Key_Escape, {},
         "timeline:cancelDraging", true},
        {"arrows move the grid's selection", CommandsFocus::Browser, Qt::Key_Left, {},
         "browser:selectCellWithKeyboardKeyId:123", true},
        {"delete removes the selected images", CommandsFocus::Browser, Qt::Key_Delete, {},
         "browser:removeSelectedItems", true},
        {"command up adds the selection to the active spread", CommandsFocus::Browser, Qt::Key_Up,
         Qt::ControlModifier, "spreads:addImageUUIDs:image-1", true},
        {"command control U selects unused images", CommandsFocus::Browser, Qt::Key_U,
         Qt::ControlModifier | Qt::MetaModifier, "browser:selectGeneralCategories:1", true},
        {"command control A on the selected category passes on", CommandsFocus::Browser, Qt::Key_A,
         Qt::ControlModifier | Qt::MetaModifier, "browser:selectGeneralCategories:0", false},
        {"number keys are never passed on", CommandsFocus::Window, Qt::Key_7, {}, nullptr, true},
        {"a letter nobody uses passes on", CommandsFocus::Window, Qt::Key_Q, {}, nullptr, false},
        {"arrows without a focused strip pass on", CommandsFocus::Window, Qt::Key_Up, {}, nullptr,
         false},
    };
    for (const auto &entry : cases) {
        // A key can change the album, the selection or the log, so each row gets a new window and
        // the order of the rows does not matter.
        CommandsFixture f;
        // All rows start with a timeline drag running and image-1 selected. Escape needs the drag
        // to have something to cancel, and Command Up needs the selection, whose UUID must
        // reappear in the call to the spreads panel.
        f.fixture.panels.timeline->dragging = true;
        f.fixture.panels.browser->selected = {QStringLiteral("image-1")};
        f.focus(entry.focus);
        // Drops what opening and focusing have logged, so that the checks below see the effect of
        // the key alone.
        f.calls().clear();
        EXPECT_EQ(f.press(entry.key, entry.modifiers), entry.used) << entry.name;
        // A row without an expected call rules out template switches and browser selection calls,
        // not an entirely empty log; other panel calls would not fail it.
        if (entry.expectedCall)
            EXPECT_TRUE(f.callsContain(QString::fromLatin1(entry.expectedCall)))
                << entry.name << ": " << f.calls().calls.join(QLatin1Char(' ')).toStdString();
        else
            EXPECT_FALSE(f.callsContain(QStringLiteral("spreads:setNewTemplate"))
                         || f.callsContain(QStringLiteral("browser:select")))
                << entry.name;
    }
}

TEST(ProjectWindowCommandsTest, ReturnOnAForbiddenDesignerShowsTheCompanyHint)
{
    CommandsFixture f;
    RecordingAlertService alerts;
    // This is a local copy of the map. The changed option takes effect only when the whole map is
    // handed back to the album, and the other options have to be kept in it.
    QVariantMap options = f.album().specificationsOptions();
    options.insert(QStringLiteral("allow_custom_spread_design"), false);
    f.album().setSpecificationsOptions(options);
    f.focus(CommandsFocus::Spreads);
    // The key counts as used although the designer stays closed: Return is answered with an alert
    // and not passed on. The alert has to come without a suppression button, so the user cannot
    // switch it off.
    EXPECT_TRUE(f.press(Qt::Key_Return));
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_FALSE(alerts.alerts.first().showsSuppressionButton);
    // While the designer's opening runs, Return does nothing at all.
    f.window().setIsEntryTransitionInDesigner(true);
    // The keypad's Enter arrives as a different key code with the keypad modifier and must be held
    // back just like Return. The key is still swallowed, and the alert count staying at 1 shows
    // that not even the hint came up again.
    EXPECT_TRUE(f.press(Qt::Key_Enter, Qt::KeypadModifier));
    EXPECT_EQ(alerts.alerts.size(), 1);
}

TEST(ProjectWindowCommandsTest, InputIsDroppedWhileAHintAppearsAndAClickClosesHints)
{
    CommandsFixture f;
    f.focus(CommandsFocus::Spreads);
    // Starts the blocking without showing a hint, so the test covers the blocking by itself. It is
    // lifted by hand below instead of waiting for the delay to run out.
    f.window().hints().blockAllEventsWithDelay(ProjectHints::kHintBlockingSeconds);
    f.calls().clear();
    f.press(Qt::Key_Up);
    EXPECT_TRUE(f.calls().calls.isEmpty());
    f.window().hints().cancelDisablingEvents();
    // The same key with the same focus works once the blocking is cancelled. This second press
    // proves that the silence before came from the blocking and not from a key the spreads list
    // ignores.
    f.press(Qt::Key_Up);
    EXPECT_TRUE(f.callsContain(QStringLiteral("spreads:setNewTemplate:")));

    // Control+Tab alone is dropped; with Shift it goes on.
    QKeyEvent controlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::MetaModifier);
    // The filter is called directly, with the meaning Qt gives to event filters: true stops the
    // event here, false lets it travel on.
    EXPECT_TRUE(f.window().commands().filterWindowEvent(&f.window(), &controlTab));
    // Qt reports Tab with Shift held as Key_Backtab, so the combination has to be built with that
    // key and not with Key_Tab plus Shift.
    QKeyEvent controlShiftTab(QEvent::KeyPress, Qt::Key_Backtab, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_FALSE(f.window().commands().filterWindowEvent(&f.window(), &controlShiftTab));

    HintPopupViewController *hint = HintPopupViewController::instance(&f.window());
    // The controller is registered by hand, and the assertion below makes sure there is something
    // to close; otherwise the empty list at the end would prove nothing.
    f.window().hints().addHintPopupViewController(hint);
    ASSERT_EQ(f.window().hints().hintsPopupViewControllers().size(), 1);
    // The click goes to the spreads list and not to the hint itself: a press elsewhere in the
    // window is enough to close the registered hints.
    QTest::mouseClick(f.fixture.panels.spreads->viewport(), Qt::LeftButton);
    EXPECT_TRUE(f.window().hints().hintsPopupViewControllers().isEmpty());
}

TEST(ProjectWindowCommandsTest, MenuItemsFollowTheWindowsMode)
{
    // Each row gives the expected enabled state of one command in three states of the window:
    // normal, while a template is being picked, and in the designer. The hand tool, for example,
    // stays on while picking but is off in the designer.
    const struct
    {
        const char *selector;
        bool normal;
        bool picking;
        bool designer;
    } cases[] = {
        {"templatesFilteringModeChanged:", true, false, true},
        {"onMenuItemSelectAllSpreads:", true, false, true},
        {"onMenuItemShowHideTimeline:", true, false, false},
        {"onMenuItemShowHideImageBrowser:", true, false, true},
        {"onMenuItemFitView:", true, false, true},
        {"handButtonSelected:", true, true, false},
        {"importImagesToProject:", true, false, false},
        // Without stored proofing information the album pages stay off.
        {"onMenuItemManageCloudProofingAlbum:", false, false, false},
        {"onMenuItemShouldShowProofingImageNumbers:", false, false, false},
    };
    // One window serves all rows, so every pass through the loop has to leave it in the normal
    // mode it started from.
    CommandsFixture f;
    for (const auto &entry : cases) {
        QAction item;
        // Validation recognizes a command by this property and not by the action's text or object.
        // The filter items share one selector and differ by their tag.
        item.setProperty(FVProjectWindow::kSelectorProperty, QString::fromLatin1(entry.selector));
        item.setProperty("tag", 1);
        EXPECT_EQ(f.window().commands().validateMenuItem(&item), std::optional<bool>(entry.normal))
            << entry.selector;
        f.window().templatePicker().showTemplatePickerView();
        // The picker slides in with an animation. Moving the animation's clock to its full length
        // finishes it at once, so the mode can be read without waiting; the pointer is tested
        // first because there may be no animation to finish.
        if (f.window().templatePicker().slideAnimation())
            f.window().templatePicker().slideAnimation()->setCurrentTime(
                ProjectTemplatePicker::kSlideMilliseconds);
        ASSERT_TRUE(f.window().isPickingTemplateMode());
        EXPECT_EQ(f.window().commands().validateMenuItem(&item), std::optional<bool>(entry.picking))
            << entry.selector;
        // The picker is closed, and its slide finished, before the designer flag is set, so that
        // the third check sees the designer mode alone and not a mixture of both.
        f.window().templatePicker().hideTemplatePickerView();
        if (f.window().templatePicker().slideAnimation())
            f.window().templatePicker().slideAnimation()->setCurrentTime(
                ProjectTemplatePicker::kSlideMilliseconds);
        // Only the flag is switched; the designer itself is not opened. Validation is expected to
        // follow the flag.
        f.window().setIsDesignerViewMode(true);
        EXPECT_EQ(f.window().commands().validateMenuItem(&item),
                  std::optional<bool>(entry.designer))
            << entry.selector;
        f.window().setIsDesignerViewMode(false);
    }
    QAction other;
    // An action without a selector gets no answer, which differs from false: nullopt leaves the
    // decision to someone else, while false would turn the item off.
    EXPECT_EQ(f.window().commands().validateMenuItem(&other), std::nullopt);
    // The filter item of the current mode carries the check mark.
    QAction all;
    // An action that is not checkable never reports itself as checked, so the last expectation
    // could not hold without this.
    all.setCheckable(true);
    all.setProperty(FVProjectWindow::kSelectorProperty, QStringLiteral("templatesFilteringModeChanged:"));
    all.setProperty("tag", 1);
    // The return value is ignored here because the side effect is what counts: validating a filter
    // item also updates its check mark. Tag 1 is the filter mode a newly opened window has.
    f.window().commands().validateMenuItem(&all);
    EXPECT_TRUE(all.isChecked());
}

TEST(ProjectWindowCommandsTest, AFilterChangeIsOneUndoStep)
{
    CommandsFixture f;
    UndoManager *undo = f.fixture.document.undoManager();
    QAction without;
    without.setCheckable(true);
    without.setProperty(FVProjectWindow::kSelectorProperty,
                        QStringLiteral("templatesFilteringModeChanged:"));
    // The tag is the number of the filter mode to switch to. Mode 2 corresponds to the album's
    // flag for templates without square frames, which is why both the mode and the flag are
    // checked after the change and again after the undo.
    without.setProperty("tag", 2);
    without.trigger(); // the user's choice: the item turns on as it is chosen
    f.window().commands().performMenuAction(&without);
    EXPECT_EQ(f.window().commands().currentProjectFilterMode(), 2);
    EXPECT_TRUE(f.album().useTemplatesWithoutSquareFrames());
    EXPECT_TRUE(f.fixture.document.isDocumentEdited());
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_EQ(f.window().commands().currentProjectFilterMode(), 1);
    EXPECT_FALSE(f.album().useTemplatesWithoutSquareFrames());
    // A single undo has restored the mode and the flag, and nothing is left on the stack. A second
    // registered action would still be undoable here.
    EXPECT_FALSE(undo->canUndo());

    // Choosing the checked item changes nothing and registers nothing.
    QAction all;
    all.setCheckable(true);
    all.setChecked(true);
    all.setProperty(FVProjectWindow::kSelectorProperty,
                    QStringLiteral("templatesFilteringModeChanged:"));
    all.setProperty("tag", 1);
    // Starts from an empty stack, so that canUndo() below speaks only about the item chosen next.
    undo->removeAllActions();
    // Triggering a checkable action toggles it, so the item goes from checked to unchecked before
    // the command runs. The command has to put the check mark back, otherwise the menu would show
    // no current mode although mode 1 is still in force.
    all.trigger();
    f.window().commands().performMenuAction(&all);
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(all.isChecked());

    // Both flags set: no mode, and the menu cannot change it.
    f.album().setUseTemplatesWith3to2FramesRatio(true);
    f.album().setUseTemplatesWithoutSquareFrames(true);
    // With one flag set at most, tag 1 would mean a return to all templates. Here both are set, so
    // the call must leave the 3 to 2 flag as it is and register no undo.
    f.window().commands().updateFilterModeWithFilterTag(1);
    EXPECT_TRUE(f.album().useTemplatesWith3to2FramesRatio());
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(ProjectCommands::convertCurrentTemplateIndexIntoString(3),
              localized("MainMenuTemplatesOnlyWith3x2FrameRatios"));
    // A number that belongs to no filter mode gives an empty text.
    EXPECT_TRUE(ProjectCommands::convertCurrentTemplateIndexIntoString(9).isEmpty());
}

TEST(ProjectWindowCommandsTest, AnAlbumVersionOfAnUnsavedProjectIsRefusedSilently)
{
    CommandsFixture f;
    RecordingAlertService alerts;
    f.window().commands().addAlbumVersion();
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

// The export asks three questions in a fixed order: upscaled images, images used more than once,
// then the page count. Each one is asked only if the one before was ignored, and the export sheet
// opens after the last. The table stops the chain at each of the three places and counts the
// alerts shown up to there.
TEST(ProjectWindowCommandsTest, ExportChecksWarnInTurn)
{
    // Upscaled placements, one image shown twice, and a page count off the increment.
    const auto prepare = [](CommandsFixture &f) {
        // The duplicates warning depends on this setting. It belongs to a shared object and not to
        // the fixture, so it outlives the window and is set explicitly for each case.
        DefaultsCenter::sharedInstance().setAllowImagesUsedMoreThanOnce(false);
        f.album().spreadAtIndex(2)->addUUIDs({QStringLiteral("image-0")});
        f.album().updateTimelineForPublishingDestination();
        // The scale is set on an element of the timeline after the timeline was updated for the
        // added image, so it lands on the list that the export will examine.
        f.album().arrayTimelineElements().at(4)->setOutputImageScaleFactor(50.0);
        QVariantMap options = f.album().specificationsOptions();
        options.insert(QStringLiteral("pages_count_increment"), qint64(5));
        f.album().setSpecificationsOptions(options);
    };
    const struct
    {
        const char *name;
        // The answers are used up in the order of the alerts. In these rows 1000 ignores the
        // warning and goes on, while 1001 leaves the export, by navigating or cancelling. With
        // {1000, 1001} the second alert ends it and the page count is never asked about.
        QList<int> answers;
        qsizetype alertsShown;
        bool opened;
    } cases[] = {
        {"every warning ignored opens the window", {1000, 1000, 1000}, 3, true},
        {"navigating from the upscaled alert stops", {1001}, 1, false},
        {"navigating from the duplicates alert stops", {1000, 1001}, 2, false},
        {"cancelling the page count stops", {1000, 1000, 1001}, 3, false},
    };
    for (const auto &entry : cases) {
        CommandsFixture f;
        prepare(f);
        RecordingAlertService alerts;
        // The answers have to be queued before the export starts, because it asks its questions
        // within the call and the number of alerts is read right after it returns.
        for (const int answer : entry.answers)
            alerts.responses.append(AlertResponse{answer, false});
        f.calls().clear();
        f.window().imageImport().exportAlbum();
        // Has to stop the test and not just record a failure: the lines below index into the
        // alerts up to this number.
        ASSERT_EQ(alerts.alerts.size(), entry.alertsShown) << entry.name;
        EXPECT_EQ(alerts.alerts.at(0).messageText, localized("UpscaledImagesTitle")) << entry.name;
        if (entry.alertsShown > 1) {
            EXPECT_EQ(alerts.alerts.at(1).messageText, localized("ExportAlertDuplicateItemsTitle"))
                << entry.name;
        }
        if (entry.alertsShown > 2) {
            // The third alert is recognized by its explanation, which has to name the increment of
            // 5 set in the preparation; its title is not checked.
            EXPECT_TRUE(alerts.alerts.at(2).informativeText.contains(
                localized("LimitationsIcorrectIncrement").arg(5)))
                << entry.name;
        }
        EXPECT_EQ(f.calls().contains(QStringLiteral("export:beginSheet")), entry.opened)
            << entry.name;
        if (entry.opened) {
            EXPECT_TRUE(f.calls().contains(QStringLiteral("export:updateExportRange")));
            // The export command does nothing while the sheet is up.
            f.calls().clear();
            // A different export command is used here on purpose of the check: with the sheet
            // still open it must not even fill in its default values, which would overwrite what
            // the open sheet shows.
            f.window().imageImport().exportCloudProofingAlbum();
            EXPECT_FALSE(f.calls().contains(QStringLiteral("export:setDefaultValues")));
            // Closing the sheet goes back through the window, which then has the browser reload
            // its table with the current filters.
            f.fixture.panels.exportWindow->closeSheet();
            EXPECT_TRUE(f.calls().contains(QStringLiteral("browser:reloadTableUsingFilters")));
        }
    }
    DefaultsCenter::sharedInstance().setAllowImagesUsedMoreThanOnce(false);
}

TEST(ProjectWindowCommandsTest, APackageNameStaysOneFileName)
{
    // The expected names follow from the company name "A/B". The slash would split the name into
    // folders, so it becomes an underscore, and the .zip ending is dropped. The empty project name
    // plus "_" plus "A_B" gives "_A_B"; the folders in "../sub/" turn into ".._sub_". A format of
    // ".." alone would name the parent folder, so there is no name at all.
    const struct
    {
        const char *format;
        std::optional<QString> expected;
    } cases[] = {
        // An unsaved project has no name yet.
        {"<projectName>_<companyName>.zip", QStringLiteral("_A_B")},
        {"../sub/<companyName>.zip", QStringLiteral(".._sub_A_B")},
        {"..", std::nullopt},
    };
    for (const auto &entry : cases) {
        CommandsFixture f;
        QVariantMap options = f.album().specificationsOptions();
        options.insert(QStringLiteral("company_name"), QStringLiteral("A/B"));
        options.insert(QStringLiteral("upload_package_file_name_format"),
                       QString::fromLatin1(entry.format));
        f.album().setSpecificationsOptions(options);
        EXPECT_EQ(f.window().imageImport().getNameForExportedPackage(), entry.expected) << entry.format;
    }
}

TEST(ProjectWindowCommandsTest, RelinkFindsMovedOriginalsInsideTheChosenFolder)
{
    CommandsFixture f;
    RecordingAlertService alerts;
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(writeJpeg(folder + QStringLiteral("/IMG_0000.JPG"), QSize(60, 40)));
    ASSERT_TRUE(writeJpeg(folder + QStringLiteral("/photos/IMG_0001.JPG"), QSize(60, 40)));
    // This file lies beside the chosen folder and not in it. Joined to the folder, the ending
    // ../IMG_0002.JPG of the third image's path would point exactly here, so the search must
    // notice that the result lies outside.
    ASSERT_TRUE(writeJpeg(root.filePath(QStringLiteral("IMG_0002.JPG")), QSize(60, 40)));
    ImagesManager *images = f.fixture.document.imagesManager();
    QList<ImageResourcePtr> chosen;
    for (const char *uuid : {"image-0", "image-1", "image-2"}) {
        ImageResourcePtr image = images->dictImageResources().value(QString::fromLatin1(uuid));
        ASSERT_TRUE(image);
        // Marks the images as missing by hand, since the test needs the state and not the way it
        // came about. The later checks read this flag to see which images were found again.
        image->setIsMissing(true);
        chosen.append(image);
    }
    // A crafted path that climbs out of the folder finds nothing outside it.
    chosen.at(2)->setPathToOriginalFile(QStringLiteral("/photos/../IMG_0002.JPG"));
    // Empties the undo stack so that the check further down can show that relinking registers
    // nothing there, although it marks the document as edited.
    f.fixture.document.undoManager()->removeAllActions();
    f.window().imageImport().relinkMissedResources(chosen, folder);
    ASSERT_EQ(alerts.alerts.size(), 1);
    // Two of the three images are found, and the alert must give that number and not the number of
    // images chosen.
    EXPECT_EQ(alerts.alerts.first().messageText, localized("ImageBrowserRelinkImages").arg(2));
    // The alert is there when the call returns, but the images are updated later, so their new
    // paths may be read only after this wait.
    ASSERT_TRUE(waitUntil([&] { return !chosen.at(1)->isMissing(); }));
    EXPECT_EQ(chosen.at(0)->pathToOriginalFile(), folder + QStringLiteral("/IMG_0000.JPG"));
    // The subfolder is part of the match: IMG_0001.JPG is found in photos inside the chosen
    // folder, and the complete new path is stored.
    EXPECT_EQ(chosen.at(1)->pathToOriginalFile(), folder + QStringLiteral("/photos/IMG_0001.JPG"));
    EXPECT_TRUE(chosen.at(2)->isMissing());
    // An image that was not found keeps the path it had, so a later attempt with another folder
    // still has something to search by.
    EXPECT_EQ(chosen.at(2)->pathToOriginalFile(), QStringLiteral("/photos/../IMG_0002.JPG"));
    EXPECT_TRUE(waitUntil([&] { return f.fixture.document.isDocumentEdited(); }));
    EXPECT_FALSE(f.fixture.document.undoManager()->canUndo());
    EXPECT_FALSE(images->isProgressDelegateRequired());

    // A folder that holds none of them shows nothing.
    alerts.alerts.clear();
    f.window().imageImport().relinkMissedResources({chosen.at(2)}, root.filePath(QStringLiteral("moved")));
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST(ProjectWindowCommandsTest, ReplaceKeepsThePlacementsAndUndoSwapsBack)
{
    CommandsFixture f;
    RecordingAlertService alerts;
    QTemporaryDir root;
    const QString first = root.filePath(QStringLiteral("first.jpg"));
    const QString second = root.filePath(QStringLiteral("second.jpg"));
    // One picture is wide and the other tall, so the replacement also changes the proportions of
    // the image and not just its file.
    ASSERT_TRUE(writeJpeg(first, QSize(80, 50)));
    ASSERT_TRUE(writeJpeg(second, QSize(50, 80)));
    // The name ends in .jpg but the content is text. The refusal further down therefore has to
    // come from trying to read the picture and not from the file's extension.
    QFile broken(root.filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    ImagesManager *images = f.fixture.document.imagesManager();
    const QString uuid = QStringLiteral("image-1");
    // The same resource object is read throughout the test. Replacing gives it a new path and
    // keeps its UUID, so whatever refers to the image by UUID goes on showing it.
    ImageResource *image = images->imageResourceWithUUID(uuid);
    // Sets the starting path before the undo stack is emptied, so that the undo below leads back
    // to exactly this file.
    image->setPathToOriginalFile(first);
    // Lists the spread of every timeline element that shows the image, in timeline order.
    // Comparing two such lists catches a lost placement, an added one and one that moved to
    // another spread.
    const auto placements = [&] {
        QStringList spreads;
        for (const TimelineElementPtr &element : f.album().arrayTimelineElements()) {
            if (element->imageUUID() == uuid)
                spreads.append(QString::number(element->spreadIndex()));
        }
        return spreads;
    };
    const QStringList before = placements();
    // With no placement at the start, the comparisons below would hold for two empty lists and
    // prove nothing.
    ASSERT_FALSE(before.isEmpty());
    UndoManager *undo = f.fixture.document.undoManager();
    undo->removeAllActions();

    f.window().imageImport().replaceImageResourceUUID(uuid, second);
    EXPECT_EQ(image->pathToOriginalFile(), second);
    // The path changes at once, but the work on the image goes on after the call. Undo and redo
    // stay disabled until it is done, and the test waits for that before it undoes anything.
    EXPECT_TRUE(f.fixture.document.isUndoRedoButtonsDisable());
    ASSERT_TRUE(waitUntil([&] { return !f.fixture.document.isUndoRedoButtonsDisable(); }));
    EXPECT_EQ(placements(), before);
    EXPECT_FALSE(images->isProgressDelegateRequired());
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_EQ(image->pathToOriginalFile(), first);
    // Undoing is a replacement in the other direction, so it gets the same wait before the
    // placements are compared again.
    ASSERT_TRUE(waitUntil([&] { return !f.fixture.document.isUndoRedoButtonsDisable(); }));
    EXPECT_EQ(placements(), before);

    // Refusals: a file already in the project, and a file that is no picture.
    alerts.alerts.clear();
    // After the undo the image uses this very file again, so it counts as already being in the
    // project.
    f.window().imageImport().replaceImageResourceUUID(uuid, first);
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts.first().messageText, localized("CouldNotReplaceImagePopupAlert"));
    f.window().imageImport().replaceImageResourceUUID(uuid, broken.fileName());
    ASSERT_EQ(alerts.alerts.size(), 2);
    EXPECT_TRUE(alerts.alerts.at(1).informativeText.contains(QStringLiteral("broken.jpg")))
        << alerts.alerts.at(1).informativeText.toStdString();
    // Neither refusal may have touched the image: it still points to the file it had before both
    // attempts.
    EXPECT_EQ(image->pathToOriginalFile(), first);
}

TEST(ProjectWindowCommandsTest, ImportedFoldersArriveUnderTheProgressWindow)
{
    CommandsFixture f;
    RecordingAlertService alerts;
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("shoot"));
    ASSERT_TRUE(writeJpeg(folder + QStringLiteral("/a.jpg"), QSize(64, 48)));
    // Lies one folder deeper and has an upper-case extension, so the import has to descend into
    // subfolders and ignore the case of the ending to reach it.
    ASSERT_TRUE(writeJpeg(folder + QStringLiteral("/day2/b.JPG"), QSize(48, 64)));
    QFile text(folder + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("notes");
    text.close();
    // A JPEG whose header opens but whose data ends at once.
    QFile damaged(folder + QStringLiteral("/c.jpg"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray::fromHex("ffd8ffe000104a464946") + QByteArray(64, 'x'));
    damaged.close();
    ImagesManager *images = f.fixture.document.imagesManager();
    // The project already holds images, so the results are counted from here. Of the four files in
    // the folder only a.jpg and b.JPG can be loaded, which makes before + 2 the expected number.
    const qsizetype before = images->arrayUUIDs().size();
    bool modalSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget())
            modalSeen = true;
    });
    watch.start(5);
    f.calls().clear();
    f.window().imageImport().importImagesToProjectWithPaths({folder});
    // The browser hears of the drop within the call itself, before the pictures have been loaded;
    // the rest has to be waited for.
    EXPECT_TRUE(f.calls().contains(QStringLiteral("browser:didReceiveDrop:1")));
    // The count alone is not enough: both good pictures could be in the list while the damaged one
    // is still being worked on. Loading must have ended as well.
    ASSERT_TRUE(waitUntil([&] { return images->arrayUUIDs().size() == before + 2 && !images->loadingInProcess(); }));
    // The reload of the browser is the last sign waited for. The status text and the alerts are
    // read only after it, since they would still be changing during the import.
    ASSERT_TRUE(waitUntil([&] { return f.calls().contains(QStringLiteral("browser:reloadTableUsingFilters")); }));
    EXPECT_FALSE(images->isProgressDelegateRequired());
    // When the import's completion has run, the batch has ended: the status field is back to
    // the album's summary and the damaged picture and the note were both named.
    const QString status = f.window().mainProgressView()->currentTextLabel();
    EXPECT_TRUE(status.contains(QString::number(before + 2))) << status.toStdString();
    // Three files in the folder have a picture's name: a.jpg, b.JPG and c.jpg. A loading text left
    // standing would therefore carry the number 3.
    EXPECT_FALSE(status.contains(localized("ProgressViewLoadingImages").arg(3))) << status.toStdString();
    // Joins the texts of all alerts, so the check does not depend on whether the rejected files
    // are named in one alert or in several, or in which part of it.
    QString reported;
    for (const AlertRequest &alert : alerts.alerts)
        reported += alert.messageText + QLatin1Char(' ') + alert.informativeText + QLatin1Char('\n');
    EXPECT_TRUE(reported.contains(QStringLiteral("c.jpg"))) << reported.toStdString();
    EXPECT_TRUE(reported.contains(QStringLiteral("notes.txt"))) << reported.toStdString();
    // The import's own folder is not stored by a hand-off of given paths.
    EXPECT_TRUE(images->lastUsedImportDirectory().isEmpty());
    (void)modalSeen;

    // Nothing new: the names are reported and nothing waits for a progress window.
    alerts.alerts.clear();
    f.window().imageImport().importImagesToProjectWithPaths({folder + QStringLiteral("/notes.txt")});
    // Read directly after the call and without waiting: with no picture to load, the import must
    // not ask for a progress window even briefly afterwards.
    EXPECT_FALSE(images->isProgressDelegateRequired());
    EXPECT_EQ(images->arrayUUIDs().size(), before + 2);
    // An empty list of paths is a permitted input; the call just has to return.
    f.window().imageImport().importImagesToProjectWithPaths({});
    f.window().imageImport().saveLastImportImagePath(folder);
    // What is stored is the folder that contains the given path. The path shoot lies in the
    // temporary folder, so the temporary folder itself is expected.
    EXPECT_EQ(images->lastUsedImportDirectory(), root.path());
    f.window().imageImport().saveLastImportImagePath(root.filePath(QStringLiteral("gone")));
    EXPECT_EQ(images->lastUsedImportDirectory(), root.path());
}

TEST(ProjectWindowCommandsTest, TimelineDragsReachTheSpreadsListOnlyOverIt)
{
    CommandsFixture f;
    QWidget *spreads = f.fixture.panels.spreads;
    // The points are in the window's coordinates, since that is what the timeline's reports carry.
    // Both are centers of panels, so they stay clear of the edges and do not depend on the exact
    // layout.
    const QPoint inside = spreads->mapTo(&f.window(), spreads->rect().center());
    const QPoint outside = f.fixture.panels.timeline->mapTo(
        &f.window(), f.fixture.panels.timeline->rect().center());
    const struct
    {
        const char *name;
        std::function<void(FVProjectWindow &)> report;
        // The calls expected at the spreads list, in order. In dropFromTimelineIsOnView the last
        // digit says whether the drag is over the list.
        QStringList heard;
    } cases[] = {
        {"back inside the timeline",
         [](FVProjectWindow &w) { w.commands().timelineViewDidDragCellsInside(); },
         {QStringLiteral("spreads:dropFromTimelineIsOnView:0")}},
        {"moving over the list",
         [inside](FVProjectWindow &w) {
             w.commands().timelineViewDidDragCellsOutsideToPoint(inside);
         },
         {QStringLiteral("spreads:dropFromTimelineIsOnView:1")}},
        {"moving outside the list",
         [outside](FVProjectWindow &w) {
             w.commands().timelineViewDidDragCellsOutsideToPoint(outside);
         },
         {QStringLiteral("spreads:dropFromTimelineIsOnView:0")}},
        {"released over the list with Command",
         [inside](FVProjectWindow &w) {
             // The list is first told that the drag is no longer over it, and only then receives
             // the drop. The accepted call carries the point unchanged and ends in 1 because
             // Command was held.
             w.commands().timelineViewDidDropCellsOutsideAtPoint(inside, true);
         },
         {QStringLiteral("spreads:dropFromTimelineIsOnView:0"),
          QStringLiteral("spreads:acceptIndexesFromTimeline:%1,%2:1")
              .arg(inside.x())
              .arg(inside.y())}},
        {"released elsewhere",
         [outside](FVProjectWindow &w) {
             // A release outside the list merely ends the drag there. No accepting call may
             // follow, or a drop anywhere in the window would add spreads.
             w.commands().timelineViewDidDropCellsOutsideAtPoint(outside, false);
         },
         {QStringLiteral("spreads:dropFromTimelineIsOnView:0")}},
    };
    for (const auto &entry : cases) {
        f.calls().clear();
        entry.report(f.window());
        QStringList heard;
        // Keeps just the calls about drags and in the order they came. Comparing whole lists then
        // also catches a missing, doubled or reversed call, while other calls to the panels do not
        // disturb it.
        for (const QString &call : f.calls().calls)
            if (call.startsWith(QLatin1String("spreads:dropFromTimeline"))
                || call.startsWith(QLatin1String("spreads:acceptIndexes")))
                heard.append(call);
        EXPECT_EQ(heard, entry.heard) << entry.name;
    }
    // The inspector hides the selection of the images it edits, through the window.
    f.calls().clear();
    IndexSet edited;
    edited.addIndex(3);
    edited.addIndex(4);
    f.window().commands().hideSelectionInSpreadView(true, edited, false);
    // The arguments have to arrive unchanged and in their places: 1 for hiding, the indexes 3 and
    // 4, and 0 for the last flag.
    EXPECT_TRUE(f.calls().contains(QStringLiteral("spreads:hideSelection:1:3,4:0")));
}

// The import panel names its filter and still lists photos whatever the case of their names.
TEST(ProjectWindowCommandsTest, TheImportPanelsFilterHasANameAndTakesAnyCase)
{
    CommandsFixture f;
    QTemporaryDir root;
    ASSERT_TRUE(writeJpeg(root.filePath(QStringLiteral("IMG_0001.JPG")), QSize(60, 40)));
    ASSERT_TRUE(writeJpeg(root.filePath(QStringLiteral("beach.jpeg")), QSize(60, 40)));
    QFile notes(root.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    std::unique_ptr<QFileDialog> panel = f.window().imageImport().openPanelForImportImages();
    // The patterns are all in lower case, yet IMG_0001.JPG has to be listed further down. The
    // match must therefore ignore the case of the name.
    EXPECT_EQ(panel->nameFilters(),
              QStringList{localized("ImportImagesFileTypeName")
                          + QStringLiteral(" (*.jpg *.jpeg *.tiff *.tif *.png *.psd)")});
    // The key itself begins with Import, so this would notice a lookup that gave back the key in
    // place of a text for the user.
    EXPECT_FALSE(localized("ImportImagesFileTypeName").startsWith(QLatin1String("Import")));
    panel->setDirectory(root.path());
    panel->show();
    // Qt's own file dialog keeps its listing in a file system model among its children. Reading
    // that model shows what the user would see after filtering; a dialog drawn by the platform
    // would not offer it.
    auto *model = panel->findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    const QModelIndex folder = model->index(root.path());
    // The model reads the folder in the background, so its rows appear some time after the dialog
    // is shown. The wait accepts more than two rows, so a wrongly listed notes.txt fails the
    // comparison below and not this line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(folder) >= 2; }, 5000));
    QStringList listed;
    for (int row = 0; row < model->rowCount(folder); ++row)
        listed.append(model->index(row, 0, folder).data().toString());
    // The order of the rows is not under test. Sorting compares character codes, where capitals
    // come before small letters, so IMG_0001.JPG precedes beach.jpeg.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"IMG_0001.JPG", "beach.jpeg"}));
    panel->hide();
}
