/*
 * Checks which context-menu items the manager builds for a selection, how it validates main-menu
 * actions, and which designer command each action ends in. A recording designer serves as both the
 * manager's command target and its source of state, so a test sets the state, calls the manager,
 * and reads either the built items or the log of calls. The pasteboard and the frame-ratio list
 * are shared beyond a single test, so a fixture and a scope object put them back afterwards. Built
 * menus are flattened to short strings, which lets one comparison cover order, enabled state and
 * check marks.
 */
#include "ChromeTestSupport.h"

#include <clipboard/NamedPasteboard.h>
#include <designer/chrome/DVContextMenuManager.h>
#include <designer/chrome/DVContextMenuValidationSource.h>
#include <foundation/DefaultsCenter.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using MenuItem = DVContextMenuManager::MenuItem;

// The designer as the menus see it, recording every command it is given.
class MenuDesigner final : public DVContextMenuTarget, public DVContextMenuValidationSource
{
public:
    // Number of the current tool. The tests use 4 to get the zoom menu, and 3 to see the tool item
    // tagged 3 checked.
    quint64 tool = 0;
    QList<DVObjectPtr> layoutSelection;
    qsizetype framesCount = 4;
    // Bits of the allowed arrange moves, with the same values the arrange commands send: 2 to
    // front, 4 forward, 8 backward, 16 to back.
    qint32 arrangeMask = 0;
    // Index into the frame-ratio list. The default of -1 matches no entry, so no ratio counts as
    // the frame's own until a test sets one.
    qint32 currentRatio = -1;
    // Image UUID to path of its original. Having a path here does not mean that the file exists.
    QHash<QString, QString> originals;
    // Commands in the order they arrived. Tests compare the last entry or the length, so queries
    // must not be logged here.
    QStringList calls;

    void processCutSelection() override { calls.append(QStringLiteral("cut")); }
    void processCopySelection() override { calls.append(QStringLiteral("copy")); }
    void processCopyFilenamesSelection() override { calls.append(QStringLiteral("copy names")); }
    void processPaste() override { calls.append(QStringLiteral("paste")); }
    void removeSelectedFrames() override { calls.append(QStringLiteral("delete")); }
    // Logs the size of the whole list passed in, so the text also shows whether empty frames were
    // passed along: "flip 1 of 3" for two filled frames and an empty one.
    void flipImagesForFrames(const QList<DVObjectPtr> &frames, qint32 flipType) override
    {
        calls.append(QStringLiteral("flip %1 of %2").arg(flipType).arg(frames.size()));
    }
    void arrangeSelectionWithType(qint32 arrangeType) override
    {
        calls.append(QStringLiteral("arrange %1").arg(arrangeType));
    }
    void convertFramesToNewRatio(const QList<DVObjectPtr> &frames, qint32 ratioIndex) override
    {
        calls.append(QStringLiteral("ratio %1 of %2").arg(ratioIndex).arg(frames.size()));
    }
    // The item is logged as its enum number and the UUIDs are joined by commas, as in "command 3
    // IMG-1,IMG-2". Renumbering the enum changes the expected strings.
    void designerDidSelectContextMenuItem(DVContextMenuItemType item,
                                          const QStringList &imageUUIDs) override
    {
        calls.append(QStringLiteral("command %1 %2").arg(item).arg(imageUUIDs.join(u',')));
    }
    // Logged like a command, so the log of a shown menu already holds one entry before any item is
    // triggered.
    void contextMenuDidShow() override { calls.append(QStringLiteral("shown")); }
    void zoomToFit() override { calls.append(QStringLiteral("zoom to fit")); }
    void zoomToRealSize() override { calls.append(QStringLiteral("real size")); }
    void zoomIn() override { calls.append(QStringLiteral("zoom in")); }
    void zoomOut() override { calls.append(QStringLiteral("zoom out")); }

    quint64 currentInstrumentType() const override { return tool; }
    QList<DVObjectPtr> layoutSelectedFrames() const override { return layoutSelection; }
    qsizetype layoutFramesCount() const override { return framesCount; }
    qint32 allowedArrangeOptionsForSelection() const override { return arrangeMask; }
    // Ignores the size and returns the preset index, so tests pick the current ratio without
    // having to build a frame of matching proportions.
    qint32 ratioForFrameSize(const QSizeF &) const override { return currentRatio; }
    // A UUID that was not registered yields an empty path.
    QString pathToOriginalImageWithUUID(const QString &imageUUID) const override
    {
        return originals.value(imageUUID);
    }
};

// A designer with two images, one whose original file exists and one whose file is gone, and
// an empty pasteboard.
struct MenuFixture
{
    QTemporaryDir originals;
    // Declared before the manager, which is built with its address. Members are destroyed in
    // reverse order, so the designer outlives the manager.
    MenuDesigner designer;
    // The same object is passed twice, once as the target of commands and once as the source of
    // validation state.
    DVContextMenuManager manager{&designer, &designer};

    MenuFixture()
    {
        const QString present = originals.filePath(QStringLiteral("present.jpg"));
        // The content does not matter, only that the file exists. The local QFile closes when the
        // constructor ends, and the temporary directory removes the file with the fixture.
        QFile file(present);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpeg");
        designer.originals.insert(QStringLiteral("IMG-1"), present);
        designer.originals.insert(QStringLiteral("IMG-2"), present);
        // This path is registered but no file is created there, which is how a lost original is
        // simulated.
        designer.originals.insert(QStringLiteral("GONE"),
                                  originals.filePath(QStringLiteral("gone.jpg")));
        // The pasteboard is found by name and not owned by the fixture, so it is emptied both
        // before and after a test. Leftover content would turn the expected "MenuItemPaste-" into
        // an enabled item.
        clearPasteboard();
    }
    ~MenuFixture() { clearPasteboard(); }
    static NamedPasteboard *pasteboard()
    {
        return NamedPasteboard::pasteboardWithName(
            QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));
    }
    static void clearPasteboard() { pasteboard()->clearContents(); }
    // Sets the designer's selection to the same list it passes in, so that the manager sees one
    // selection whether it uses the argument or asks its source.
    QList<MenuItem> menuFor(const QList<DVObjectPtr> &selection)
    {
        designer.layoutSelection = selection;
        return manager.createMenuItemsForSelectedElements(selection);
    }
};

// "key", "key-" (disabled) or "key*" (checked) per item, "|" for a separator.
QStringList describe(const QList<MenuItem> &items)
{
    QStringList lines;
    for (const MenuItem &item : items) {
        if (item.kind == MenuItem::Kind::Separator) {
            lines.append(QStringLiteral("|"));
            continue;
        }
        // Items without a translation key fall back to their plain title.
        QString line = item.titleKey.isEmpty() ? item.title : item.titleKey;
        if (!item.enabled)
            line += u'-';
        // Both flags are needed for the star, so a checked item that has no state shows none. The
        // marks are appended in a fixed order: a disabled, checked item would read "key-*".
        if (item.hasState && item.checked)
            line += u'*';
        lines.append(line);
    }
    return lines;
}

// The result points into the given list and is valid only as long as that list lives. With a
// temporary list it must be used within the same expression. Only the top level is searched, and a
// missing key gives nullptr.
const MenuItem *findItem(const QList<MenuItem> &items, const QString &key)
{
    for (const MenuItem &item : items) {
        if (item.titleKey == key)
            return &item;
    }
    return nullptr;
}

// Builds an action as the main menu would hand it over: the manager recognises it by the selector
// property, and the tag carries an index such as a ratio or tool number. The owner deletes it.
QAction *mainMenuItem(QObject *owner, const char *selector, qint64 tag = 0)
{
    auto *item = new QAction(owner);
    item->setProperty(DVContextMenuManager::kSelectorProperty, QString::fromLatin1(selector));
    item->setProperty(DVContextMenuManager::kTagProperty, tag);
    // Only the flip items start out checkable, because a QAction can carry a check mark only when
    // checkable. Tool items are left plain, yet the tests expect the current one to be checked
    // after validation.
    item->setCheckable(QByteArray(selector).startsWith("processFlip"));
    return item;
}

// The frame-ratio list with every entry offered but those switched off, for a scope.
class ScopedRatioList
{
public:
    // Overwrites the enabled flag of every entry, whatever it was before. With {2, 5}, entries 2
    // and 5 are off and the others on; with an empty list all are on.
    explicit ScopedRatioList(const QList<qsizetype> &switchedOff)
        : m_saved(DefaultsCenter::sharedInstance().possibleFrameRatio())
    {
        QVariantList changed = m_saved;
        for (qsizetype index = 0; index < changed.size(); ++index) {
            // toMap() returns a copy, so the changed entry has to be stored back into the list.
            // The saved list keeps its own values.
            QVariantMap entry = changed.at(index).toMap();
            entry.insert(QStringLiteral("ratioEnabled"), !switchedOff.contains(index));
            changed[index] = entry;
        }
        DefaultsCenter::sharedInstance().setPossibleFrameRatio(changed);
    }
    // The defaults are a shared instance, so without this the changed list would carry over into
    // later tests. Two such scopes in one test must not overlap unless nested, or the wrong list
    // is restored last.
    ~ScopedRatioList() { DefaultsCenter::sharedInstance().setPossibleFrameRatio(m_saved); }

private:
    QVariantList m_saved;
};

const QStringList kArrangeKeys{"MenuItemBringToFront", "MenuItemBringForward",
                               "MenuItemSendBackward", "MenuItemSendToBack"};

} // namespace

// Passes an empty selection, which with the default tool shows no menu, so the menu here comes
// from the tool alone.
TEST(DVContextMenuManagerTest, TheZoomToolShowsItsMenuWhateverIsSelected)
{
    MenuFixture fixture;
    fixture.designer.tool = 4;
    const QList<MenuItem> zoom = fixture.manager.createZoomToolContextMenu();
    EXPECT_EQ(describe(zoom), (QStringList{"MenuItemZoomToFit", "MenuItemZoomTo100", "|",
                                           "MenuItemZoomIn", "MenuItemZoomOut"}));

    ChromeFixtures::HostWindow canvas;
    canvas.show();
    // The window must be on screen before its coordinates are mapped to global ones for the popup.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    fixture.manager.showContextMenuForSelectedElements({}, &canvas,
                                                       canvas.mapToGlobal(QPoint(50, 50)));
    QMenu *menu = fixture.manager.shownMenu();
    ASSERT_NE(menu, nullptr);
    // The designer is told once that the menu appeared, before any item has been triggered.
    EXPECT_EQ(fixture.designer.calls, QStringList{"shown"});
    QStringList shortcuts;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            shortcuts.append(action->shortcut().toString(QKeySequence::PortableText));
    }
    EXPECT_EQ(shortcuts, (QStringList{"Ctrl+0", "Ctrl+1", "Ctrl+=", "Ctrl+-"}));
    const QStringList expectedCalls{"zoom to fit", "real size", "zoom in", "zoom out"};
    // Counts only real items. Separators are skipped, so the index stays in step with the four
    // expected calls.
    int next = 0;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        action->trigger();
        EXPECT_EQ(fixture.designer.calls.last(), expectedCalls.at(next++));
    }
    menu->close();
}

// Flattens the menu built for each selection and compares it with one string. A single filled
// frame gets the image commands, several filled frames keep them listed but disabled, and a
// selection with a text frame drops the ratio, flip and image groups altogether.
TEST(DVContextMenuManagerTest, EachSelectionGetsItsItemSet)
{
    using namespace ChromeFixtures;
    // Common start of the menus whose selection holds filled image frames only. Paste is disabled
    // because the fixture empties the pasteboard. The trailing comma lets each case append its own
    // items.
    const QString full = QStringLiteral("MenuItemCut,MenuItemCopy,MenuItemCopyFilenames,"
                                        "MenuItemPaste-,MenuItemDelete,|,MenuItemRatio,");
    struct Case
    {
        const char *name;
        QList<DVObjectPtr> selection;
        QString expected;
    };
    // For a lost original only the commands that need the file are disabled: Finder, Photoshop and
    // reload. Quick look, the image browser and replace stay enabled. An empty place builds no
    // items, so its joined string is empty.
    const Case cases[] = {
        {"one filled image frame flipped horizontally",
         {imageFrame(QStringLiteral("IMG-1"), {0, 0, 300, 200}, 1)},
         full
             + "MenuItemFlipHorizontal*,MenuItemFlipVertical,MenuItemArrange,|,"
               "MenuItemQuickLook,MenuItemShowInFinder,MenuItemShowInImageBrowser,|,"
               "MenuItemEditinAdobePhotoshop,MenuItemReloadFromOriginal,MenuItemReplaceImage"},
        {"one filled image frame whose original is gone",
         {imageFrame(QStringLiteral("GONE"))},
         full
             + "MenuItemFlipHorizontal,MenuItemFlipVertical,MenuItemArrange,|,"
               "MenuItemQuickLook,MenuItemShowInFinder-,MenuItemShowInImageBrowser,|,"
               "MenuItemEditinAdobePhotoshop-,MenuItemReloadFromOriginal-,MenuItemReplaceImage"},
        {"one empty image frame",
         {imageFrame(QString())},
         "MenuItemCut,MenuItemCopy,MenuItemCopyFilenames-,MenuItemPaste-,MenuItemDelete,|,"
         "MenuItemRatio,MenuItemFlipHorizontal-,MenuItemFlipVertical-,MenuItemArrange,|,"
         "MenuItemQuickLook-,MenuItemShowInFinder-,MenuItemShowInImageBrowser-,|,"
         "MenuItemEditinAdobePhotoshop-,MenuItemReloadFromOriginal-,MenuItemReplaceImage-"},
        {"two filled image frames",
         {imageFrame(QStringLiteral("IMG-1")), imageFrame(QStringLiteral("IMG-2"))},
         full
             + "MenuItemFlipHorizontal-,MenuItemFlipVertical-,MenuItemArrange,|,"
               "MenuItemQuickLook-,MenuItemShowInFinder-,MenuItemShowInImageBrowser-,|,"
               "MenuItemEditinAdobePhotoshop-,MenuItemReloadFromOriginal-,"
               "MenuItemReplaceImage-"},
        {"one text frame",
         {textFrame()},
         "MenuItemCut,MenuItemCopy,MenuItemPaste-,MenuItemDelete,|,MenuItemArrange"},
        {"a text frame and an empty image frame",
         {textFrame(), imageFrame(QString())},
         "MenuItemCut,MenuItemCopy,MenuItemCopyFilenames-,MenuItemPaste-,MenuItemDelete,|,"
         "MenuItemArrange"},
        {"an empty place", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps selection, log and pasteboard from leaking into the
        // next one.
        MenuFixture fixture;
        EXPECT_EQ(describe(fixture.menuFor(c.selection)).join(u','), c.expected);
    }
}

// One guide is enough to rule out the menu, even next to an image frame that would have one by
// itself.
TEST(DVContextMenuManagerTest, AGuideOrAnEmptyPlaceShowsNoMenu)
{
    using namespace ChromeFixtures;
    EXPECT_TRUE(DVContextMenuManager::isContextMenuSelection({imageFrame(QString()), textFrame()}));
    EXPECT_FALSE(DVContextMenuManager::isContextMenuSelection({imageFrame(QString()), guide()}));
    EXPECT_FALSE(DVContextMenuManager::isContextMenuSelection({guide()}));

    MenuFixture fixture;
    ChromeFixtures::HostWindow canvas;
    // The canvas is not shown first, since no popup is expected to open over it.
    fixture.manager.showContextMenuForSelectedElements({}, &canvas, QPoint(10, 10));
    EXPECT_EQ(fixture.manager.shownMenu(), nullptr);
    EXPECT_TRUE(fixture.designer.calls.isEmpty()) << "no menu, so clear mode stays";
}

TEST(DVContextMenuManagerTest, KeysTagsAndSubmenusOfTheSelectionMenu)
{
    MenuFixture fixture;
    // Switched-off ratios are left out of the submenu. With all of them on, it has one action per
    // list entry, which the size comparison below relies on.
    ScopedRatioList everyRatio({});
    // 4 | 16 allows forward and to back, so the arrange submenu must read 0, 1, 0, 1 from top to
    // bottom.
    fixture.designer.arrangeMask = 4 | 16;
    const QList<MenuItem> items =
        fixture.menuFor({ChromeFixtures::imageFrame(QStringLiteral("IMG-1"))});
    ChromeFixtures::HostWindow canvas;
    // The menu is a child of the canvas but also held here. Being declared later, it is deleted
    // first and leaves the canvas's children, so it is not deleted twice.
    std::unique_ptr<QMenu> menu(fixture.manager.createMenuWithItems(items, &canvas));
    QHash<QString, QAction *> byKey;
    qint64 position = 0;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator()) {
            // The action's data holds the title key, which identifies an item independently of its
            // translated text.
            byKey.insert(action->data().toString(), action);
            EXPECT_EQ(action->property("tag").toLongLong(), position) << "tag is the position";
        }
        // Separators count as well: Delete is 4, the separator after it takes 5, and the ratio
        // item gets 6.
        ++position;
    }
    // An empty shortcut means that the item must have none.
    const struct
    {
        const char *key;
        const char *shortcut;
    } keys[] = {
        {"MenuItemCut", "Ctrl+X"},
        {"MenuItemDelete", "Del"},
        {"MenuItemQuickLook", "Space"},
        {"MenuItemEditinAdobePhotoshop", "Ctrl+E"},
        {"MenuItemReloadFromOriginal", "Ctrl+R"},
        {"MenuItemReplaceImage", "Ctrl+Shift+R"},
        {"MenuItemCopyFilenames", ""},
    };
    for (const auto &key : keys) {
        SCOPED_TRACE(key.key);
        ASSERT_TRUE(byKey.contains(QString::fromLatin1(key.key)));
        EXPECT_EQ(byKey.value(QString::fromLatin1(key.key))
                      ->shortcut()
                      .toString(QKeySequence::PortableText),
                  QString::fromLatin1(key.shortcut));
    }
    // Arrange: the mask enables Bring Forward and Send to Back.
    QMenu *arrange = byKey.value(QStringLiteral("MenuItemArrange"))->menu();
    ASSERT_NE(arrange, nullptr);
    QStringList arrangeStates;
    for (QAction *action : arrange->actions())
        arrangeStates.append(QStringLiteral("%1 %2 %3")
                                 .arg(action->data().toString(),
                                      action->shortcut().toString(QKeySequence::PortableText))
                                 .arg(action->isEnabled()));
    EXPECT_EQ(arrangeStates,
              (QStringList{"MenuItemBringToFront Ctrl+Shift+] 0", "MenuItemBringForward Ctrl+] 1",
                           "MenuItemSendBackward Ctrl+[ 0", "MenuItemSendToBack Ctrl+Shift+[ 1"}));
    // Ratio: the list's titles with their indexes as tags, the last one localised.
    QMenu *ratio = byKey.value(QStringLiteral("MenuItemRatio"))->menu();
    ASSERT_NE(ratio, nullptr);
    const QVariantList list = DefaultsCenter::sharedInstance().possibleFrameRatio();
    // Stops the test on a mismatch, because the loop below indexes the actions by the list's
    // positions.
    ASSERT_EQ(ratio->actions().size(), list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        EXPECT_EQ(ratio->actions().at(i)->property("tag").toLongLong(), i);
    EXPECT_EQ(ratio->actions().last()->text(), QStringLiteral("Original Image Ratio"));
    EXPECT_EQ(ratio->actions().first()->text(),
              list.first().toMap().value(QStringLiteral("ratioName")).toString());
}

// Passing true means there are empty frames in the selection: all nine entries stay listed, but
// the last one, the image's own ratio, is disabled. Passing false leaves it enabled.
TEST(DVContextMenuManagerTest, RatioItemsFollowTheListAndTheEmptyFrames)
{
    MenuFixture fixture;
    const qsizetype last = DefaultsCenter::sharedInstance().possibleFrameRatio().size() - 1;
    // Nine entries are assumed in several tests that write the tags 0 to 8 out, so a change in the
    // list's length should show up here first.
    ASSERT_EQ(last, 8);
    {
        // Lives in its own block so that the original list is back before the second scope saves
        // it.
        ScopedRatioList everyRatio({});
        const QList<MenuItem> withEmpty = fixture.manager.createMenuForFrameRatio(true);
        ASSERT_EQ(withEmpty.size(), 9);
        for (const MenuItem &item : withEmpty)
            EXPECT_EQ(item.enabled, item.tag != last) << item.tag;
    }
    ScopedRatioList switchedOff({2, 5});
    QList<qint64> tags;
    for (const MenuItem &item : fixture.manager.createMenuForFrameRatio(false)) {
        tags.append(item.tag);
        EXPECT_TRUE(item.enabled);
    }
    // Entries 2 and 5 are missing and the rest keep their index in the full list. Tags are
    // therefore not positions in the submenu, and the ratio command depends on that.
    EXPECT_EQ(tags, (QList<qint64>{0, 1, 3, 4, 6, 7, 8}));
}

// Checks the same condition along both routes, the main menu's validation and the context menu's
// items, before and after an item is written to the pasteboard.
TEST(DVContextMenuManagerTest, PasteIsEnabledWhileTheNamedPasteboardHoldsAnItem)
{
    MenuFixture fixture;
    QObject owner;
    QAction *paste = mainMenuItem(&owner, "paste:");
    const QList<DVObjectPtr> selection{ChromeFixtures::textFrame()};
    EXPECT_FALSE(fixture.manager.processValidateMenuItem(paste, selection));
    EXPECT_EQ(findItem(fixture.menuFor(selection), QStringLiteral("MenuItemPaste"))->enabled,
              false);
    PasteboardItem item;
    item.setData(QString::fromLatin1(NamedPasteboard::kPublicData), QByteArray("frames"));
    ASSERT_TRUE(MenuFixture::pasteboard()->writeObjects({item}));
    EXPECT_TRUE(fixture.manager.processValidateMenuItem(paste, selection));
    EXPECT_TRUE(paste->isEnabled());
    EXPECT_EQ(findItem(fixture.menuFor(selection), QStringLiteral("MenuItemPaste"))->enabled, true);
}

// Each case is a string with one digit per selector, so a digit's position must match the
// selector's place in the list. Adding or moving a selector means editing every string.
TEST(DVContextMenuManagerTest, MainMenuItemsAreValidatedForTheSelection)
{
    using namespace ChromeFixtures;
    const char *selectors[] = {
        "copyFilenames:",
        "copy:",
        "cut:",
        "delete:",
        "deselectAll:",
        "selectAll:",
        "processFlipHorizontally:",
        "processFlipVertically:",
        "processRevealInFinder:",
        "processRevealInImageBrowser:",
        "processReplaceImage:",
        "processEditInPhotoshop:",
        "processReloadFromOriginal:",
        "processBringToFront:",
        "processSendToBack:",
        "processQuickLook:",
        "processFrameRatio:",
        "undo:",
    };
    struct Case
    {
        const char *name;
        QList<DVObjectPtr> selection;
        bool clearMode;
        // One character per selector: 1 enabled, 0 disabled.
        const char *enabled;
    };
    const DVObjectPtr flipped = imageFrame(QStringLiteral("IMG-1"), {0, 0, 300, 200}, 3);
    // In the first row the only 0 is at index 14, to back, because the mask allows only to front.
    // With two images, Photoshop and reload (11 and 12) stay enabled here, although the context
    // menu disables them. "undo:", which the manager does not perform, is enabled in every row.
    const Case cases[] = {
        {"one filled image frame", {flipped}, false, "111111111111110111"},
        {"one filled image frame in clear mode", {flipped}, true, "111111000000000101"},
        {"two filled image frames",
         {imageFrame(QStringLiteral("IMG-1")), imageFrame(QStringLiteral("IMG-2"))},
         false,
         "111111000001110011"},
        {"one empty image frame", {imageFrame(QString())}, false, "011111000000010011"},
        {"one text frame", {textFrame()}, false, "011111000000010001"},
        {"a guide", {guide()}, false, "011111000000010001"},
        {"an empty place", {}, false, "000001000000010001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture fixture;
        // Only to front is allowed. Its digit is 1 even for an empty selection, so outside clear
        // mode the answer follows the mask and not the selected frames.
        fixture.designer.arrangeMask = 2;
        fixture.designer.layoutSelection = c.selection;
        fixture.manager.setIsClearModeActivate(c.clearMode);
        QObject owner;
        QString states;
        for (const char *selector : selectors) {
            // Tag 3 matters to the ratio item, where it names an entry other than the current
            // ratio, which is -1 here.
            QAction *item = mainMenuItem(&owner, selector, 3);
            const bool enabled = fixture.manager.processValidateMenuItem(item, c.selection);
            // The returned value and the action's own state must agree, since callers may read
            // either.
            EXPECT_EQ(item->isEnabled(), enabled) << selector;
            states += enabled ? u'1' : u'0';
        }
        EXPECT_EQ(states, QString::fromLatin1(c.enabled));
    }
}

TEST(DVContextMenuManagerTest, MainMenuCheckMarksRatiosAndToolItems)
{
    using namespace ChromeFixtures;
    MenuFixture fixture;
    QObject owner;
    // Flip value 2 is the vertical bit alone, so validation has to clear one mark and set the
    // other.
    const QList<DVObjectPtr> vertical{imageFrame(QStringLiteral("IMG-1"), {0, 0, 300, 200}, 2)};
    QAction *flipH = mainMenuItem(&owner, "processFlipHorizontally:");
    QAction *flipV = mainMenuItem(&owner, "processFlipVertically:");
    // Starts with a wrong mark, so the test shows that validation removes it and does not merely
    // leave it unset.
    flipH->setChecked(true);
    fixture.manager.processValidateMenuItem(flipH, vertical);
    fixture.manager.processValidateMenuItem(flipV, vertical);
    EXPECT_FALSE(flipH->isChecked());
    EXPECT_TRUE(flipV->isChecked());
    // In clear mode the marks stay as they were.
    fixture.manager.setIsClearModeActivate(true);
    flipH->setChecked(true);
    fixture.manager.processValidateMenuItem(flipH, vertical);
    EXPECT_TRUE(flipH->isChecked());
    // Must be off again before the ratio checks, because clear mode disables the ratio items.
    fixture.manager.setIsClearModeActivate(false);

    // Ratios: the frame's own ratio is disabled, a switched-off entry hidden.
    fixture.designer.currentRatio = 1;
    ScopedRatioList switchedOff({4});
    QString ratioStates;
    for (qint64 tag = 0; tag <= 8; ++tag) {
        QAction *ratio = mainMenuItem(&owner, "processFrameRatio:", tag);
        const bool enabled = fixture.manager.processValidateMenuItem(ratio, vertical);
        ratioStates +=
            QStringLiteral("%1%2 ").arg(ratio->isVisible() ? "" : "hidden-").arg(enabled);
    }
    // Entry 1 is the frame's own ratio and reads 0. Entry 4 is switched off, which hides the item
    // but still returns true, hence "hidden-1".
    EXPECT_EQ(ratioStates, QStringLiteral("1 0 1 1 hidden-1 1 1 1 1 "));
    // With an empty frame among several, only the image's own ratio is refused.
    const QList<DVObjectPtr> withEmpty{imageFrame(QStringLiteral("IMG-1")), imageFrame(QString())};
    // Entry 8 was accepted for the single filled frame above and is refused once an empty frame
    // joins the selection.
    EXPECT_FALSE(fixture.manager.processValidateMenuItem(
        mainMenuItem(&owner, "processFrameRatio:", 8), withEmpty));
    // The current ratio is still 1, yet entry 1 is allowed here: the check against the frame's own
    // ratio does not apply to this selection.
    EXPECT_TRUE(fixture.manager.processValidateMenuItem(
        mainMenuItem(&owner, "processFrameRatio:", 1), withEmpty));

    // The tool items: shown, enabled, the current tool checked; the browser's tools hidden.
    fixture.designer.tool = 3;
    for (qint64 tag = 0; tag < 5; ++tag) {
        QAction *tool = mainMenuItem(&owner, "designerInstrumentChanged:", tag);
        // Hidden beforehand, so that validation has to make the item visible itself.
        tool->setVisible(false);
        EXPECT_TRUE(fixture.manager.processValidateMenuItem(tool, {}));
        EXPECT_TRUE(tool->isVisible());
        EXPECT_EQ(tool->isChecked(), tag == 3) << tag;
    }
    for (const char *selector :
         {"onMenuItemHandTool:", "onMenuItemArrowTool:", "onMenuItemSelectAllSpreads:"}) {
        QAction *item = mainMenuItem(&owner, selector);
        EXPECT_FALSE(fixture.manager.processValidateMenuItem(item, vertical)) << selector;
        EXPECT_FALSE(item->isVisible()) << selector;
    }
}

// Performs each selector and compares the last logged call. Several selectors may lead to the same
// command, as "cut:" and "processCut:" do.
TEST(DVContextMenuManagerTest, EveryCommandReachesTheDesigner)
{
    using namespace ChromeFixtures;
    MenuFixture fixture;
    // Two filled frames with an empty one between them. Flips and ratios get all three, Photoshop
    // and reload get the two UUIDs, and quick look, Finder, the image browser and replace get only
    // the first.
    const QList<DVObjectPtr> two{imageFrame(QStringLiteral("IMG-1")), imageFrame(QString()),
                                 imageFrame(QStringLiteral("IMG-2"))};
    fixture.designer.layoutSelection = two;
    QObject owner;
    const struct
    {
        const char *selector;
        qint64 tag;
        const char *call;
    } commands[] = {
        {"processCut:", 0, "cut"},
        {"cut:", 0, "cut"},
        {"copy:", 0, "copy"},
        {"copyFilenames:", 0, "copy names"},
        {"processPaste:", 0, "paste"},
        {"delete:", 0, "delete"},
        {"processFlipHorizontally:", 0, "flip 1 of 3"},
        {"processFlipVertically:", 0, "flip 2 of 3"},
        {"processBringToFront:", 0, "arrange 2"},
        {"processBringForward:", 0, "arrange 4"},
        {"processSendBackWard:", 0, "arrange 8"},
        {"processSendToBack:", 0, "arrange 16"},
        {"processFrameRatio:", 5, "ratio 5 of 3"},
        {"quickLookItemPressed:", 0, "command 0 IMG-1"},
        {"processQuickLook:", 0, "command 0 IMG-1"},
        {"processRevealInFinder:", 0, "command 1 IMG-1"},
        {"processRevealInImageBrowser:", 0, "command 2 IMG-1"},
        {"processEditInPhotoshop:", 0, "command 3 IMG-1,IMG-2"},
        {"processReloadFromOriginal:", 0, "command 4 IMG-1,IMG-2"},
        {"processReplaceImage:", 0, "command 5 IMG-1"},
        {"processZoomIn:", 0, "zoom in"},
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command.selector);
        EXPECT_TRUE(
            fixture.manager.performMenuAction(mainMenuItem(&owner, command.selector, command.tag)));
        // value() returns an empty string when the log is empty, so a command that was not sent
        // fails the comparison instead of reading out of range.
        EXPECT_EQ(fixture.designer.calls.value(fixture.designer.calls.size() - 1),
                  QString::fromLatin1(command.call));
    }
    // False means that the selector is not one the manager carries out.
    EXPECT_FALSE(fixture.manager.performMenuAction(mainMenuItem(&owner, "undo:")));
    EXPECT_EQ(fixture.manager.getSelectedImageFramesUUIDs(), (QStringList{"IMG-1", "IMG-2"}));

    // With a text frame first, the image commands of the first frame have nothing to send.
    fixture.designer.layoutSelection = {textFrame(), imageFrame(QStringLiteral("IMG-1"))};
    // The log already holds the calls from the loop above, so "nothing was sent" is checked by its
    // length staying the same.
    const qsizetype before = fixture.designer.calls.size();
    for (const char *selector :
         {"quickLookItemPressed:", "processRevealInFinder:", "processReplaceImage:"})
        fixture.manager.performMenuAction(mainMenuItem(&owner, selector));
    EXPECT_EQ(fixture.designer.calls.size(), before);
    // Without a target nothing is carried out, and nothing breaks.
    DVContextMenuManager orphan(nullptr, nullptr);
    // The result says that the selector was recognised, not that a command was delivered, so it is
    // true even without a target.
    EXPECT_TRUE(orphan.performMenuAction(mainMenuItem(&owner, "processCut:")));
    EXPECT_TRUE(orphan.createMenuItemsForSelectedElements({}).isEmpty());
}

// Triggers actions of the menu that is really on screen, which covers the connection from a
// QAction to the designer as well as the items' states.
TEST(DVContextMenuManagerTest, TheShownMenusItemsWorkAndDisabledOnesSendNothing)
{
    MenuFixture fixture;
    const QList<DVObjectPtr> one{ChromeFixtures::imageFrame(QStringLiteral("GONE"))};
    fixture.designer.layoutSelection = one;
    // Has to be in place before the menu is built. With no entry left out, position 3 in the ratio
    // submenu is also entry 3 of the list.
    ScopedRatioList everyRatio({});
    ChromeFixtures::HostWindow canvas;
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    fixture.manager.showContextMenuForSelectedElements(one, &canvas,
                                                       canvas.mapToGlobal(QPoint(100, 100)));
    QMenu *menu = fixture.manager.shownMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_EQ(fixture.designer.calls, QStringList{"shown"});
    QHash<QString, QAction *> byKey;
    for (QAction *action : menu->actions())
        byKey.insert(action->data().toString(), action);
    // QAction ignores trigger() while disabled, so the log keeps only its "shown" entry.
    byKey.value(QStringLiteral("MenuItemShowInFinder"))->trigger();
    EXPECT_EQ(fixture.designer.calls.size(), 1) << "its original is gone";
    byKey.value(QStringLiteral("MenuItemShowInImageBrowser"))->trigger();
    EXPECT_EQ(fixture.designer.calls.last(), QStringLiteral("command 2 GONE"));
    // A ratio of the submenu.
    QMenu *ratio = byKey.value(QStringLiteral("MenuItemRatio"))->menu();
    ratio->actions().at(3)->trigger();
    EXPECT_EQ(fixture.designer.calls.last(), QStringLiteral("ratio 3 of 1"));
    menu->close();
    // The manager may drop its menu only after close() has returned, so the event loop is run
    // until the pointer is cleared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.manager.shownMenu() == nullptr; }));
}
