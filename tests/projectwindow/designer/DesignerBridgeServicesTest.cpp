// The window's services to the open designer: menu validation and the view-mode and tool
// commands, the selection mirrored to the inspector, image look-ups and the upscale factor,
// the checks of a pasted container and of dropped files, and the context-menu commands.
#include "DesignerBridgeTestSupport.h"

#include <RecordingAlertService.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <clipboard/ImagePateboardItem.h>
#include <clipboard/PasteboardContainer.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVTextFrame.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/NotificationCenter.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ImageMenuCommands.h>
#include <templates/TemplateLibrary.h>

#include <QAction>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace DesignerBridgeTest;

namespace {

/// 18.75 in at 300 pixels per inch: 2.34375 output pixels per unit of a 2,400-unit spread.
QVariantMap servicesSpecification()
{
    // The scale test below depends on this width: 18.75 in at 300 pixels per inch gives 5,625
    // output pixels, and 5,625 / 2,400 units = 2.34375. Another width here changes the factors
    // expected there.
    return customTestSpecification(18.5);
}

// Builds a stand-alone action carrying the two properties that the window's menu code is tested
// through: the selector, which names the command, and the tag, which tells apart items sharing a
// selector. The parent owns the action, so the tests never delete one.
QAction *menuItem(QObject *parent, const char *selector, int tag)
{
    auto *item = new QAction(parent);
    item->setProperty(FVProjectWindow::kSelectorProperty, QString::fromLatin1(selector));
    item->setProperty("tag", tag);
    // A QAction that is not checkable reports isChecked() as false whatever is set on it, so
    // without this the check-mark expectations could not succeed.
    item->setCheckable(true);
    return item;
}

} // namespace

// View-mode and tool items show only while designing, with check marks from the designer and
// the settings; clear mode disables the view modes; the commands reach the designer.
TEST(DesignerBridgeServicesTest, DesignerMenuItemsFollowTheDesigner)
{
    DesignerProject project(servicesSpecification(), QStringLiteral("Landscape"));
    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    // The settings are a shared instance, so values left by another test would show here. All
    // three are set before the window opens, which fixes the check marks expected below.
    settings.setDesignerViewMode(0);
    settings.setDesignerViewShowSafeZone(true);
    settings.setDesignerViewShowSmartGuides(false);
    project.openWindow();
    FVProjectWindow &window = *project.window;
    QObject owner;
    QList<QAction *> viewModes;
    for (int tag = 0; tag < 4; ++tag)
        viewModes.append(menuItem(&owner, "viewModeStateChanged:", tag));
    QAction *realSize = menuItem(&owner, "realSizeModePressed:", 9);
    QAction *selectionTool = menuItem(&owner, "designerInstrumentChanged:", 0);
    QAction *handTool = menuItem(&owner, "designerInstrumentChanged:", 1);
    QAction *textTool = menuItem(&owner, "designerInstrumentChanged:", 3);
    QAction *arrow = menuItem(&owner, "mouseButtonSelected:", 0);

    for (QAction *item : viewModes) {
        // Comparing with a filled optional matters: an empty optional is unequal to one holding
        // false, so an item that validation does not answer for fails here just as an enabled one
        // does.
        EXPECT_EQ(window.commands().validateMenuItem(item), std::optional<bool>(false));
        EXPECT_FALSE(item->isVisible());
    }
    EXPECT_EQ(window.commands().validateMenuItem(handTool), std::optional<bool>(false));
    EXPECT_FALSE(handTool->isVisible());
    // The tool's key is absent outside the designer and appears when the item is validated inside
    // it, as the Qt::Key_H check further down shows.
    EXPECT_TRUE(handTool->shortcut().isEmpty());
    // The arrow item runs the opposite way to the designer's items: enabled while browsing,
    // disabled and hidden once the designer is open.
    EXPECT_EQ(window.commands().validateMenuItem(arrow), std::optional<bool>(true));

    ASSERT_TRUE(project.enterDesigner(1));
    // Indexed by tag. Tags 0 and 1 are the two display modes, and the stored mode 0 checks the
    // first. Tag 2 follows the safe-zone setting, set to true above, and tag 3 the smart-guides
    // setting, set to false.
    const QList<bool> checks{true, false, true, false};
    for (int tag = 0; tag < 4; ++tag) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(window.commands().validateMenuItem(viewModes[tag]), std::optional<bool>(true));
        EXPECT_TRUE(viewModes[tag]->isVisible());
        EXPECT_EQ(viewModes[tag]->isChecked(), checks[tag]);
    }
    EXPECT_EQ(window.commands().validateMenuItem(selectionTool), std::optional<bool>(true));
    EXPECT_EQ(selectionTool->shortcut(), QKeySequence(Qt::Key_V));
    EXPECT_TRUE(selectionTool->isChecked());
    EXPECT_EQ(window.commands().validateMenuItem(handTool), std::optional<bool>(true));
    EXPECT_EQ(handTool->shortcut(), QKeySequence(Qt::Key_H));
    EXPECT_FALSE(handTool->isChecked());
    EXPECT_EQ(window.commands().validateMenuItem(arrow), std::optional<bool>(false));
    EXPECT_FALSE(arrow->isVisible());

    // The commands.
    EXPECT_TRUE(window.commands().performMenuAction(textTool));
    // Check marks are brought up to date by validation, so both tools are validated again before
    // they are read. Choosing the text tool has to uncheck the selection tool, as one tool is
    // active at a time.
    window.commands().validateMenuItem(textTool);
    window.commands().validateMenuItem(selectionTool);
    EXPECT_TRUE(textTool->isChecked());
    EXPECT_FALSE(selectionTool->isChecked());
    EXPECT_TRUE(window.commands().performMenuAction(viewModes[1]));
    // The mode has to arrive in two places: the open designer's parameters and the stored setting.
    EXPECT_EQ(project.designer->designerManager()->parameters().displayMode, 1);
    EXPECT_EQ(settings.designerViewMode(), 1);
    window.commands().validateMenuItem(viewModes[0]);
    window.commands().validateMenuItem(viewModes[1]);
    EXPECT_FALSE(viewModes[0]->isChecked());
    EXPECT_TRUE(viewModes[1]->isChecked());
    // Safe zone and smart guides are toggles: each command inverts the stored value, true to false
    // here and false to true for the guides below. The temporary actions belong to the local owner
    // and go with it.
    EXPECT_TRUE(
        window.commands().performMenuAction(menuItem(&owner, "safeZoneModeButtonPressed:", 2)));
    EXPECT_FALSE(settings.designerViewShowSafeZone());
    EXPECT_TRUE(
        window.commands().performMenuAction(menuItem(&owner, "smartGuidesButtonPressed:", 3)));
    EXPECT_TRUE(settings.designerViewShowSmartGuides());
    EXPECT_TRUE(window.commands().performMenuAction(realSize));
    EXPECT_TRUE(project.designerCalls.contains(QStringLiteral("scaleContentToRealSize")));
    // Clear mode: the view modes wait; leaving the key window ends clear mode.
    project.designer->clearMode = true;
    // The item was enabled a moment ago in the same designer, so clear mode alone accounts for the
    // change. The same state also blocks drag operations.
    EXPECT_EQ(window.commands().validateMenuItem(viewModes[0]), std::optional<bool>(false));
    EXPECT_TRUE(window.designerBridge().isDragOperationShouldBeBlocked());
    window.windowDidResignKey();
    EXPECT_FALSE(project.designer->clearMode);
    EXPECT_EQ(window.commands().validateMenuItem(viewModes[0]), std::optional<bool>(true));
    ASSERT_TRUE(project.leaveDesigner());
    // Leaving the designer must return the item to its first state, both disabled and hidden,
    // although validation had shown it in between.
    EXPECT_EQ(window.commands().validateMenuItem(viewModes[0]), std::optional<bool>(false));
    EXPECT_FALSE(viewModes[0]->isVisible());
}

// The display mode flips in every project being designed; only this one's smart guides.
TEST(DesignerBridgeServicesTest, DisplayModeFlipsInEveryOpenDesigner)
{
    // Three windows cover the cases: two projects in the designer and one that stays in browsing.
    // The stored mode starts at 0, so the first flip must give 1 and the second 0.
    DesignerProject first(servicesSpecification(), QStringLiteral("Landscape"));
    DefaultsCenter::sharedInstance().setDesignerViewMode(0);
    first.openWindow(QSize(1300, 850));
    DesignerProject second(servicesSpecification(), QStringLiteral("Landscape"));
    second.openWindow(QSize(1300, 850));
    DesignerProject browsing(servicesSpecification(), QStringLiteral("Landscape"));
    browsing.openWindow(QSize(1300, 850));
    ASSERT_TRUE(first.enterDesigner(0));
    ASSERT_TRUE(second.enterDesigner(1));
    // The command is given to the first window's bridge alone, yet the second project's designer
    // must change too.
    first.window->designerBridge().viewModeStateChanged();
    EXPECT_EQ(first.designer->designerManager()->parameters().displayMode, 1);
    EXPECT_EQ(second.designer->designerManager()->parameters().displayMode, 1);
    // The browsing project has no designer at all, so the flip has to pass over it without
    // creating one.
    EXPECT_EQ(browsing.designer, nullptr);
    ASSERT_TRUE(second.leaveDesigner());
    first.window->designerBridge().viewModeStateChanged();
    EXPECT_EQ(first.designer->designerManager()->parameters().displayMode, 0);
    // The one call dates from the first flip. The second flip came after this project had left the
    // designer and must not reach it; a count of 2 would mean that it did.
    EXPECT_EQ(second.designerCalls.count(QStringLiteral("bleedModePressed")), 1);
    ASSERT_TRUE(first.leaveDesigner());
}

// The inspector hears of the canvas's selection: one image frame with its frames, an empty
// frame by its identifier, a selection with a text frame as none, nothing as the spread.
TEST(DesignerBridgeServicesTest, TheSelectionIsMirroredToTheInspector)
{
    DesignerProject project(servicesSpecification(), QStringLiteral("Landscape"), {3, 3});
    project.openWindow();
    ASSERT_TRUE(project.enterDesigner(1));
    FVProjectWindow &window = *project.window;
    const DVTemplateLayoutPtr layout = project.designer->designerManager()->designerLayout();
    const QList<DVFramePtr> frames = layout->allImageFrames();
    // Stops the test unless there are three frames, because the indexes up to 2 used from here on
    // would be out of range.
    ASSERT_EQ(frames.size(), 3);
    // Taking the image out of the third frame provides the empty frame for the selections below,
    // while frames 0 and 1 stay filled.
    frames.at(2)->setImageFrame(nullptr);
    auto text = std::make_shared<DVTextFrame>();
    text->setText(QStringLiteral("Title"));
    // The text frame must be part of the layout, because the loop over the cases further down sets
    // and clears the selection by walking the layout's frames.
    layout->addFrame(text);

    // Both lists are declared before the listener and so outlive it, which matters because the
    // observer callbacks hold them by reference.
    QList<QVariantMap> previews;
    QList<QVariantMap> spreads;
    QObject listener;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(QStringLiteral("PreviewShouldUpdateImage"), &listener,
                       [&previews](const Notification &n) { previews.append(n.userInfo); });
    center.addObserver(QStringLiteral("SpreadContextViewShouldUpdate"), &listener,
                       [&spreads](const Notification &n) { spreads.append(n.userInfo); });

    // Each non-empty selection sends exactly one preview notification, and the payload is read
    // right after the call, with no waiting.
    window.designerBridge().designerAreaShouldSelectElement({frames.at(0)});
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews.last().value(QStringLiteral("uuid")).toString(), frames.at(0)->uuid());
    EXPECT_EQ(previews.last().value(QStringLiteral("selected_in_ib")), QVariant(false));
    const auto noBleed = previews.last().value(QStringLiteral("layoutFrameNoBleed")).value<LayoutFramePtr>();
    const auto bleed = previews.last().value(QStringLiteral("layoutFrameBleed")).value<LayoutFramePtr>();
    ASSERT_NE(noBleed, nullptr);
    ASSERT_NE(bleed, nullptr);
    // A single selected image frame is described twice, with and without bleed. The two rectangles
    // have to differ, otherwise the inspector would be given the same geometry under both keys.
    EXPECT_NE(bleed->frame(), noBleed->frame());
    window.designerBridge().designerAreaShouldSelectElement({frames.at(2)});
    EXPECT_EQ(previews.last().value(QStringLiteral("selectionCount")).toInt(), 1);
    EXPECT_EQ(previews.last().value(QStringLiteral("selectedUUDs")).toStringList(),
              QStringList{frames.at(2)->uuid()});
    window.designerBridge().designerAreaShouldSelectElement({text});
    EXPECT_EQ(previews.last().value(QStringLiteral("textFrameSelected")), QVariant(true));
    window.designerBridge().designerAreaShouldSelectElement({frames.at(0), frames.at(1)});
    EXPECT_EQ(previews.last().value(QStringLiteral("selectionCount")).toInt(), 2);
    // Two objects are selected, but the text frame among them makes the inspector see a count of 0
    // and no identifiers. Two image frames, just above, count as 2.
    window.designerBridge().designerAreaShouldSelectElement({frames.at(0), text});
    EXPECT_EQ(previews.last().value(QStringLiteral("selectionCount")).toInt(), 0);
    EXPECT_TRUE(previews.last().value(QStringLiteral("selectedUUDs")).toStringList().isEmpty());
    EXPECT_TRUE(spreads.isEmpty());
    // An empty selection takes the other notification, which names the spread being designed: 1,
    // the element passed to enterDesigner.
    window.designerBridge().designerAreaShouldSelectElement({});
    ASSERT_EQ(spreads.size(), 1);
    EXPECT_EQ(spreads.last().value(QStringLiteral("selectedSpreadElement")).toList(),
              QVariantList{qint64(1)});
    // Five previews for the five non-empty selections: clearing the selection adds none.
    EXPECT_EQ(previews.size(), 5);
    // What the inspector asks of the canvas's selection.
    struct Case
    {
        const char *name;
        QList<DVObjectPtr> selected;
        // True when the selection consists of empty image frames and nothing else; adding a filled
        // frame makes it false while someEmpty stays true.
        bool onlyEmpty;
        bool someEmpty;
        // Mixed means image and text frames together. An empty and a filled image frame are not
        // mixed, nor is a text frame alone.
        bool mixed;
        // Compared as a number, not as a yes or no: in these cases it equals the number of
        // selected text frames, and it is 1 even when a filled image frame is selected beside the
        // text.
        qint64 texts;
    };
    const Case cases[] = {
        {"nothing", {}, false, false, false, 0},
        {"the empty frame", {frames.at(2)}, true, true, false, 0},
        {"an empty and a filled frame", {frames.at(0), frames.at(2)}, false, true, false, 0},
        {"a filled frame and the text", {frames.at(1), text}, false, false, true, 1},
        {"the text", {text}, false, false, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // These queries read the selected flag of the objects themselves, not the list passed to
        // designerAreaShouldSelectElement. Every frame is written each time, so nothing stays
        // selected from the case before.
        for (const DVObjectPtr &object : layout->frames())
            object->setSelected(c.selected.contains(object));
        EXPECT_EQ(window.designerBridge().designerSelectionContainsEmptyImageFrame(), c.onlyEmpty);
        EXPECT_EQ(window.designerBridge().designerSelectionContainsEmptyImageFrameAndOtherFrames(),
                  c.someEmpty);
        EXPECT_EQ(window.designerBridge().designerSelectionContainsMixedFrames(), c.mixed);
        EXPECT_EQ(window.designerBridge().designerViewContainsOnlyTextFrames(), c.texts);
    }
    project.designer->allowLeaving = true;
    ASSERT_TRUE(project.leaveDesigner());
}

// Image look-ups and the upscale factor: a 3:2 image of 3,000 by 2,000 pixels in a frame of
// 1,024 by 683.4 units, 2.34375 output pixels per unit, is enlarged 0.800390625 times.
TEST(DesignerBridgeServicesTest, ImageLookUpsAndTheOutputScaleFactor)
{
    DesignerProject project(servicesSpecification(), QStringLiteral("Landscape"), {2});
    project.openWindow();
    FVProjectWindow &window = *project.window;
    const TemplateLibraryPtr library =
        TemplatesManager::globalManager()->libraryWithName(QStringLiteral("Landscape"));
    ASSERT_TRUE(library);
    // The spread width is the divisor in the output factor, so it is confirmed first; with another
    // width the numbers below would fail for a reason hard to see.
    ASSERT_DOUBLE_EQ(double(library->spreadWidth()), 2400.0);
    const QString uuid = project.imageUUIDs.first();
    ImageResource *image = project.images().imageResourceWithUUID(uuid);
    // Replaces the recorded original size so that the arithmetic uses round numbers and does not
    // depend on the sample file.
    image->setOriginalImageSize(QSizeF(3000, 2000));
    // The image has to cover the frame, so the larger ratio counts: 683 / 2,000 = 0.3415 against
    // 1,024 / 3,000 = 0.3413. The frame's height of 683.4 enters as the whole number 683; keeping
    // the fraction would give about 0.80086 instead of 0.800390625.
    EXPECT_DOUBLE_EQ(
        window.designerBridge().outputScaleFactorForImageWithUUID(uuid, QSizeF(1024, 683.4), 1.0),
        683.0 / 2000.0 * 2.34375);
    EXPECT_NEAR(
        window.designerBridge().outputScaleFactorForImageWithUUID(uuid, QSizeF(1024, 683.4), 1.0),
        0.800390625, 1e-12);
    // The last argument multiplies the result: 2.0 doubles the factor to 1.60078125.
    EXPECT_DOUBLE_EQ(
        window.designerBridge().outputScaleFactorForImageWithUUID(uuid, QSizeF(1024, 683.4), 2.0),
        2 * 0.800390625);
    // The value returned is a proportion, width over height: 3,000 / 2,000 = 1.5.
    EXPECT_DOUBLE_EQ(window.designerBridge().returnRealImageSizeForUUID(uuid), 1.5);
    // A height of zero cannot serve as a divisor. The scale factor then answers -1 as its mark for
    // no result, and the proportion falls back to 1.
    image->setOriginalImageSize(QSizeF(3000, 0));
    EXPECT_EQ(
        window.designerBridge().outputScaleFactorForImageWithUUID(uuid, QSizeF(100, 100), 1.0),
        -1.0);
    EXPECT_EQ(window.designerBridge().returnRealImageSizeForUUID(uuid), 1.0);
    // An identifier the project does not hold gets the same two fallbacks, -1 and 1, and an empty
    // path and no preview item from the look-ups.
    const QString unknown = QStringLiteral("ffffffffffffffffffffffffffffffff");
    EXPECT_EQ(
        window.designerBridge().outputScaleFactorForImageWithUUID(unknown, QSizeF(100, 100), 1.0),
        -1.0);
    EXPECT_EQ(window.designerBridge().returnRealImageSizeForUUID(unknown), 1.0);
    EXPECT_TRUE(window.designerBridge().designerAreaPathToOriginalImageWithUUID(unknown).isEmpty());
    EXPECT_FALSE(window.designerBridge().designerAreaPreviewItemForImageUUID(unknown));
    const std::optional<PreviewItem> preview =
        window.designerBridge().designerAreaPreviewItemForImageUUID(uuid);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->localPath, image->pathToOriginalFile());
    // The original size is still 3,000 by 0 at this point, so the 300 by 200 here, and the
    // landscape answer after it, do not come from the value set above.
    EXPECT_EQ(window.designerBridge().imageSize(uuid), QSizeF(300, 200));
    EXPECT_TRUE(window.designerBridge().isLandscapeImage(uuid));
    // Pictures come off the GUI thread, for the frame's pixels.
    QObject context;
    QImage picture;
    // The first request returns a null image at once and hands over the picture later through the
    // callback.
    EXPECT_TRUE(window.designerBridge()
                    .returnImageForUUID(uuid, QSizeF(150, 100), 2.0, &context,
                                        [&picture](const QImage &p) { picture = p; })
                    .isNull());
    ASSERT_TRUE(QTest::qWaitFor([&picture] { return !picture.isNull(); }, 5000));
    // The frame of 150 by 100 at a scale of 2 needs 300 by 200 pixels, so the longer side must
    // have at least 300. A larger picture is accepted.
    EXPECT_GE(std::max(picture.width(), picture.height()), 300);
    // The same request again is answered directly from what the first one loaded, so it needs no
    // callback.
    const QImage cached =
        window.designerBridge().returnImageForUUID(uuid, QSizeF(150, 100), 2.0, &context, {});
    EXPECT_FALSE(cached.isNull());
    EXPECT_TRUE(window.designerBridge()
                    .returnImageForUUID(unknown, QSizeF(150, 100), 1.0, &context, {})
                    .isNull());
}

// A pasted container loses the items whose files are gone, with one alert listing ten paths
// and counting the rest; images of this same project complete at once without an import.
TEST(DesignerBridgeServicesTest, APastedContainerIsCheckedForMissingFiles)
{
    DesignerProject project(servicesSpecification(), QStringLiteral("Landscape"), {3});
    project.document.setFileURL(QUrl::fromLocalFile(project.home.filePath(QStringLiteral("Album.fvproj"))));
    project.openWindow();
    FVProjectWindow &window = *project.window;
    struct Case
    {
        const char *name;
        int missing;
        QString tail;
    };
    // Ten paths are listed at most. Eleven missing leaves 1 over, with its own singular text;
    // fifteen leaves 5 and uses the plural one; a single missing file has no closing text.
    const Case cases[] = {
        {"one missing", 1, QString()},
        {"eleven missing", 11, localized("ExportMoreImageAlertText").arg(1)},
        {"fifteen missing", 15, localized("ExportMoreImagesAlertText").arg(5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The service records alerts while it exists, without being passed to the bridge. A new
        // one for each case starts the count at zero.
        RecordingAlertService alerts;
        PasteboardContainerPtr container =
            window.designerBridge().designerAreaCreatePasteboardContainer();
        ASSERT_NE(container, nullptr);
        QList<ArchivablePtr> items;
        for (int i = 0; i < c.missing; ++i) {
            auto item = std::make_shared<ImagePateboardItem>();
            // The number is written in hexadecimal and padded with zeros to 32 digits: 900 becomes
            // 384 after 29 zeros. Each missing item thus has an identifier of its own in the usual
            // length.
            item->setImageUuid(QStringLiteral("%1").arg(900 + i, 32, 16, QLatin1Char('0')));
            item->setPathToOriginalFile(project.home.filePath(QStringLiteral("gone/IMG_%1.jpg").arg(i)));
            items.append(item);
        }
        auto kept = std::make_shared<ImagePateboardItem>();
        kept->setImageUuid(project.imageUUIDs.at(1));
        kept->setPathToOriginalFile(
            project.images().imageResourceWithUUID(project.imageUUIDs.at(1))->pathToOriginalFile());
        // The item to keep goes in second place, behind a missing one, and with other missing ones
        // after it in the longer cases. Removal therefore has to go on past a survivor and must
        // not depend on its position.
        items.insert(1, kept);
        container->setImageElements(items);
        int completions = 0;
        window.designerBridge().designerAreaVerifyPasteboardContainer(
            container, [&completions] { ++completions; });
        // Checked without waiting: when the remaining images belong to this project, the
        // completion runs within the call, and exactly once.
        EXPECT_EQ(completions, 1);
        ASSERT_EQ(container->imageElements().size(), 1);
        EXPECT_EQ(std::dynamic_pointer_cast<ImagePateboardItem>(container->imageElements().first())
                      ->imageUuid(),
                  project.imageUUIDs.at(1));
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_EQ(alerts.alerts.first().messageText, localized("PasteItemsHaveMissedFiles"));
        EXPECT_EQ(alerts.alerts.first().helpAnchor, QStringLiteral("error_main_add_missing_files"));
        const QString listing = alerts.alerts.first().informativeText;
        // Each listed path brings one separator, so counting separators counts the listed paths:
        // 1, 10 and 10 for the three cases.
        EXPECT_EQ(listing.count(QStringLiteral(" - ")), std::min(c.missing, 10));
        // A space always precedes the closing text. With nothing to add, the listing still ends in
        // that space.
        EXPECT_TRUE(listing.endsWith(QStringLiteral(" ") + c.tail)) << listing.toStdString();
        // The project keeps its three images, so checking the container neither imported the kept
        // item again nor added the missing ones.
        EXPECT_EQ(project.images().allImageUUIDs().size(), 3);
    }
    // Nothing missing: no alert.
    RecordingAlertService alerts;
    PasteboardContainerPtr container =
        window.designerBridge().designerAreaCreatePasteboardContainer();
    auto item = std::make_shared<ImagePateboardItem>();
    item->setImageUuid(project.imageUUIDs.at(0));
    item->setPathToOriginalFile(
        project.images().imageResourceWithUUID(project.imageUUIDs.at(0))->pathToOriginalFile());
    container->setImageElements({item});
    int completions = 0;
    window.designerBridge().designerAreaVerifyPasteboardContainer(
        container, [&completions] { ++completions; });
    // The completion must run here as well, since the caller waits for it whether or not anything
    // was removed.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(alerts.alerts.isEmpty());
    // Files dropped that the project holds already: their images, in path order, and an empty
    // identifier for a path it does not hold.
    const QStringList paths{
        project.images().imageResourceWithUUID(project.imageUUIDs.at(2))->pathToOriginalFile(),
        project.images().imageResourceWithUUID(project.imageUUIDs.at(0))->pathToOriginalFile()};
    QStringList dropped;
    bool answered = false;
    // This answer may arrive after the call returns, so a flag records its arrival. The flag is
    // set last, once the list is stored, and an empty answer would also end the wait.
    window.designerBridge().designerAreaVerifyArrayFilenames(paths, [&](const QStringList &uuids) {
        dropped = uuids;
        answered = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered; }, 10000));
    // The paths were given with the third image first, and the identifiers have to come back in
    // that order, not in the project's own.
    EXPECT_EQ(dropped, (QStringList{project.imageUUIDs.at(2), project.imageUUIDs.at(0)}));
}

// The designer's context-menu commands act on each image in turn.
TEST(DesignerBridgeServicesTest, ContextMenuCommandsActOnTheImages)
{
    DesignerProject project(servicesSpecification(), QStringLiteral("Landscape"), {3});
    project.openWindow();
    ASSERT_TRUE(project.enterDesigner(0));
    FVProjectWindow &window = *project.window;
    // The services are shared by the whole process, so a copy is taken before one is replaced and
    // put back further down. Otherwise later tests would call a lambda that refers to a list
    // already destroyed.
    ImageMenuCommands::Services saved = ImageMenuCommands::sharedServices();
    QStringList revealed;
    ImageMenuCommands::sharedServices().revealInFileManager = [&revealed](const QString &path) {
        revealed.append(path);
    };
    // The unknown identifier stands between two known ones to show that it is skipped and the
    // images after it are still handled.
    const QStringList uuids{project.imageUUIDs.at(0), QStringLiteral("unknown"),
                            project.imageUUIDs.at(2)};
    window.designerBridge().selectContextMenuItem(1, uuids);
    // Two paths for three identifiers, in the order given: item 1 reveals the original file of
    // each image it can find.
    EXPECT_EQ(revealed,
              (QStringList{project.images().imageResourceWithUUID(uuids.at(0))->pathToOriginalFile(),
                           project.images().imageResourceWithUUID(uuids.at(2))->pathToOriginalFile()}));
    window.designerBridge().selectContextMenuItem(0, {uuids.at(0)});
    EXPECT_EQ(project.designerCalls.count(QStringLiteral("quickLook")), 1);
    // No expectation follows this item number; the call only has to return normally.
    window.designerBridge().selectContextMenuItem(42, uuids);
    ImageMenuCommands::sharedServices() = saved;
    // A finished load of an image reloads the frames that show it.
    window.updateImageForUUID(uuids.at(2));
    // The reload names the image, so the designer can limit it to the frames showing that one; the
    // context view is told to update as well.
    EXPECT_TRUE(project.designerCalls.contains(QStringLiteral("reloadImage:") + uuids.at(2)));
    EXPECT_TRUE(project.designerCalls.contains(QStringLiteral("updateImageInContextView")));
    ASSERT_TRUE(project.leaveDesigner());
    // Outside the designer the designer's services find nothing and change nothing.
    EXPECT_EQ(window.designerBridge().designerManager(), nullptr);
    EXPECT_EQ(window.designerBridge().designerFrameWithUUID(uuids.at(0)), nullptr);
    EXPECT_FALSE(window.designerBridge().dvContextViewLeftPageColor().isValid());
    EXPECT_FALSE(window.designerBridge().isDragOperationShouldBeBlocked());
    // These last two calls return nothing to compare. They pass by coming back without a designer
    // to act on.
    window.designerBridge().updateDVImageFrameViewForUUID(uuids.at(0), 2, QPointF(), 0, 1, true);
    window.updateImageForUUID(uuids.at(0));
}
