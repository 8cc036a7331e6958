// The spreads list's pure parts: the picker's and rows' geometry, the context menu's items and
// enabling, the main menu's validation, the export range text and the drag payload.
#include <projectwindow/spreads/SpreadImageRecords.h>
#include <projectwindow/spreads/SpreadsContextMenu.h>
#include <projectwindow/spreads/TemplatePickerGeometry.h>
#include <platform/PlistSupport.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>

#include <QMimeData>

#include <gtest/gtest.h>

namespace TPG = TemplatePickerGeometry;
namespace SCM = SpreadsContextMenu;

// Expected values are worked out by hand from a picker 1000 wide and 200 high, so a changed margin
// or rounding shows up as a wrong number here. Heights follow (height - 11) / 2, rounded, less 2.
TEST(TemplatePickerGeometryTest, RowsTitlesArrowAndShadowFollowThePickersSize)
{
    // 200 high: round(94.5) - 2 = 93, the near row 2 points below the exact one.
    EXPECT_EQ(TPG::rowHeight(200), 93);
    // Both rows start at x 182 and take the rest of the width, 1000 - 182 = 818. The exact row
    // ends at 11 + 93 = 104, which leaves the 2 points before the near row at 106.
    EXPECT_EQ(TPG::exactRowFrame(1000, 200), QRectF(182, 11, 818, 93));
    EXPECT_EQ(TPG::nearRowFrame(1000, 200), QRectF(182, 106, 818, 93));
    // The height is not clamped: a picker 11 high gives round(0) - 2 = -2, so callers can get a
    // negative value from a very low picker.
    EXPECT_EQ(TPG::rowHeight(11), -2);
    // The width is clamped, unlike the height: 100 - 182 would be -82, and the frame comes back
    // with width 0.
    EXPECT_EQ(TPG::exactRowFrame(100, 200).width(), 0);
    struct Case { const char *name; bool fit; double apex; double shadowX; };
    // In fit mode the arrow points at the exact middle, 1000 / 2 = 500; otherwise it sits 4
    // further right. The shadow's source is 20 wider than the picker in both modes, and only its
    // left offset differs.
    const Case cases[] = {{"fit mode", true, 500, -10}, {"normal", false, 504, -5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TPG::arrowApexX(1000, c.fit), c.apex);
        EXPECT_EQ(TPG::shadowSourceRect(1000, 200, c.fit), QRectF(c.shadowX, 0, 1020, 200));
    }
    // Titles are placed from the bottom edge: near at y-up 45, exact at y-up 139.
    EXPECT_EQ(TPG::nearTitleCentreY(200), 155);
    // Distances measured up from the bottom edge become y-down ones by subtracting from the
    // height: 200 - 139 = 61 here, and 200 - 45 = 155 for the near title.
    EXPECT_EQ(TPG::exactTitleCentreY(200), 61);
    // The top edge is 200 - 93 - 2 = 105, one point below the end of the exact row at 104.
    EXPECT_EQ(TPG::separatorY(200), 105); // y-up round(92.5) = 93, 2 high
}

TEST(TemplatePickerGeometryTest, RowThumbnailsArrowsAndScrolling)
{
    // A row 93 high holds thumbnails 55 high in the reference proportions.
    EXPECT_EQ(TPG::thumbnailSize(93, QSizeF(2048, 1024)), QSizeF(110, 55));
    // A reference without height has no proportions to divide by, so the thumbnail falls back to a
    // square of its usual height.
    EXPECT_EQ(TPG::thumbnailSize(93, QSizeF(2048, 0)), QSizeF(55, 55));
    // A row too low for any thumbnail gives an empty size, not a negative one.
    EXPECT_EQ(TPG::thumbnailSize(20, QSizeF(2048, 1024)), QSizeF(0, 0));
    // The arrows are centred vertically, (100 - 44) / 2 = 28, but their side margins are not
    // mirrored: the left one starts 17 from the left edge, while the right one ends at 339 + 34 =
    // 373, 27 short of the right edge.
    EXPECT_EQ(TPG::leftArrowFrame(QSizeF(400, 100)), QRectF(17, 28, 34, 44));
    EXPECT_EQ(TPG::rightArrowFrame(QSizeF(400, 100)), QRectF(339, 28, 34, 44));
    // Three thumbnails of pitch 100: the list is 392 wide; five: 592.
    EXPECT_FALSE(TPG::arrowsShown(400, 41 + 51 + 300));
    // The sums spell out a list's width as 41 + 51 plus one pitch per thumbnail. 392 fits a view
    // 400 wide and needs no arrows; 592 and 451 do not fit.
    EXPECT_TRUE(TPG::arrowsShown(400, 41 + 51 + 500));
    EXPECT_TRUE(TPG::arrowsShown(400, 451));
    struct Scroll { const char *name; bool left; double x; double expected; };
    // One click moves by a pitch of 100 and is then clamped between 0 and the last full view, 592
    // - 400 = 192. So 60 - 100 = -40 becomes 0, and 150 + 100 = 250 becomes 192.
    const Scroll scrolls[] = {
        {"left at the start stays at 0", true, 0, 0},
        {"left part way clamps to 0", true, 60, 0},
        {"left by one pitch", true, 250, 150},
        {"right by one pitch", false, 0, 100},
        {"right stops at the last full view", false, 150, 192},
    };
    for (const Scroll &s : scrolls) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(TPG::arrowScrollX(s.left, s.x, 400, 592, 100), s.expected);
    }
    // Thumbnail 2 of pitch 100 with the picker's point at 300 in the list: 300 - 300 - 50.
    EXPECT_EQ(TPG::scrollXForThumbnail(2, 100, 300), -50);
    // The thumbnail's centre less the picker's point: 51 - 10 = 41. The result is not clamped to
    // the list, as the -50 above shows, so keeping it in range is a separate matter from this
    // calculation.
    EXPECT_EQ(TPG::scrollXForThumbnail(0, 101, 10), 41); // 50.5 rounds up
}

TEST(TemplatePickerGeometryTest, ThumbnailFramesAreFlippedScaledAndShiftedForASinglePage)
{
    // The library is 2048 by 1024 and the thumbnail 200 by 100, so both axes scale by 200 / 2048.
    // A frame of 1024 by 512 therefore comes out as 100 by 50, which keeps the expected rectangles
    // whole numbers.
    const QSizeF library(2048, 1024);
    const QRectF area(0, 0, 200, 100);
    // The template's top-left frame lands at the thumbnail's top-left.
    EXPECT_EQ(TPG::thumbnailFrameRect(QRectF(0, 0, 1024, 512), 1024, library, area, QSizeF(200, 100), 0),
              QRectF(0, 0, 100, 50));
    EXPECT_EQ(TPG::thumbnailFrameRect(QRectF(1024, 512, 1024, 512), 1024, library, area,
                                      QSizeF(200, 100), 0),
              QRectF(100, 50, 100, 50));
    // Page side 1 shifts left by half the thumbnail; 2 does not.
    EXPECT_EQ(TPG::thumbnailFrameRect(QRectF(1024, 0, 1024, 1024), 1024, library, area,
                                      QSizeF(200, 100), 1),
              QRectF(0, 0, 100, 100));
    // Same frame as the case before, on the right half of the template: 1024 scales to x 100. Side
    // 2 leaves it there, while side 1 takes off half of 200 and puts it at 0.
    EXPECT_EQ(TPG::thumbnailFrameRect(QRectF(1024, 0, 1024, 1024), 1024, library, area,
                                      QSizeF(200, 100), 2),
              QRectF(100, 0, 100, 100));
    // No library size or no drawing area: nothing drawn.
    EXPECT_TRUE(TPG::thumbnailFrameRect(QRectF(0, 0, 10, 10), 1024, QSizeF(), area, QSizeF(200, 100), 0)
                    .isNull());
    // A default QRectF is 0 by 0, while the default QSizeF above is -1 by -1, so the guard has to
    // catch negative sizes as well as zero ones.
    EXPECT_TRUE(TPG::thumbnailFrameRect(QRectF(0, 0, 10, 10), 1024, library, QRectF(), QSizeF(200, 100), 0)
                    .isNull());

    TemplateLayout layout;
    // Frames are drawn by layout order first and by ordinal within the same order. The two frames
    // of order 1 are added as 5 then 2, so a stable sort on the order alone would give 9, 5, 2, 0
    // and fail.
    const struct { qint64 order; qint32 ordinal; } frames[] = {{2, 0}, {1, 5}, {1, 2}, {0, 9}};
    for (const auto &f : frames) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setLayoutOrder(f.order);
        frame->setOrdinalNumber(f.ordinal);
        layout.arrayFrames().append(frame);
    }
    QList<qint32> ordinals;
    // The drawing order comes back as plain pointers to frames held by shared pointers in the
    // layout, so the layout has to outlive their use.
    for (const LayoutFrame *frame : TPG::framesInDrawingOrder(layout))
        ordinals.append(frame->ordinalNumber());
    EXPECT_EQ(ordinals, (QList<qint32>{9, 2, 5, 0}));
}

namespace {

// Flattens a menu into its keys, with "-" for a separator, so that one list comparison checks the
// items, their order and where the separators stand.
QStringList spreadsMenuKeys(const QList<SCM::Item> &items)
{
    QStringList keys;
    for (const SCM::Item &item : items)
        keys.append(item.isSeparator() ? QStringLiteral("-") : item.key);
    return keys;
}

// Gives the first item with the key, or null when the menu has none, which the image menu's cases
// read as "not shown". The pointer leads into the given list, so callers keep that list in a named
// variable for as long as they use the item.
const SCM::Item *spreadsMenuItemWithKey(const QList<SCM::Item> &items, const char *key)
{
    for (const SCM::Item &item : items)
        if (item.key == QLatin1String(key))
            return &item;
    return nullptr;
}

} // namespace

TEST(SpreadsContextMenuTest, SpreadMenuItemsAndEnabling)
{
    struct Case
    {
        const char *name;
        qint64 n;
        qint64 clicked;
        bool pageSide;
        bool clipboard;
        QString pageKey;
        bool pageEnabled;
        QString exportKey;
    };
    // Converting needs exactly one selected spread that is the first or the last. When it is not
    // allowed the title stays "to page", even if the clicked spread already has a page side, as in
    // the middle spread's case. The export title turns plural only above one, so an empty
    // selection keeps the singular.
    const Case cases[] = {
        {"one spread, the first", 1, 0, false, false, "MenuItemConvertToPage", true,
         "MenuItemExportSpread"},
        {"the last spread already a page", 1, 4, true, true, "MenuItemConvertToSpread", true,
         "MenuItemExportSpread"},
        {"a middle spread", 3, 2, true, false, "MenuItemConvertToPage", false,
         "MenuItemExportSpreads"},
        {"nothing selected", 0, 2, false, false, "MenuItemConvertToPage", false,
         "MenuItemExportSpread"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A clicked image is not set here, which is what gives the spreads' own menu instead of
        // the longer image menu tested below.
        SCM::State state;
        state.n = c.n;
        state.clickedSpreadIndex = c.clicked;
        // With five spreads the last index is 4, the one clicked in the second case.
        state.spreadsCount = 5;
        state.clickedSpreadHasPageSide = c.pageSide;
        state.clipboardHasItems = c.clipboard;
        const QList<SCM::Item> items = SCM::items(state);
        EXPECT_EQ(spreadsMenuKeys(items),
                  (QStringList{"MenuItemCut", "MenuItemCopy", "MenuItemPaste", "MenuItemDelete", "-",
                               c.pageKey, "-", c.exportKey}));
        EXPECT_EQ(spreadsMenuItemWithKey(items, "MenuItemCut")->enabled, c.n > 0);
        // Paste follows the clipboard, whereas cut and export follow the number of selected
        // spreads.
        EXPECT_EQ(spreadsMenuItemWithKey(items, "MenuItemPaste")->enabled, c.clipboard);
        EXPECT_EQ(spreadsMenuItemWithKey(items, c.pageKey.toLatin1().constData())->enabled,
                  c.pageEnabled);
        EXPECT_EQ(spreadsMenuItemWithKey(items, c.exportKey.toLatin1().constData())->enabled, c.n > 0);
    }
    // In an album of one spread, index 0 is both the first and the last, and converting to a page
    // is still offered.
    SCM::State one;
    one.n = 1;
    one.clickedSpreadIndex = 0;
    one.spreadsCount = 1;
    const QList<SCM::Item> items = SCM::items(one);
    EXPECT_EQ(spreadsMenuItemWithKey(items, "MenuItemCopy")->keyEquivalent, QStringLiteral("c"));
    // The shortcut is the delete character itself, code 127, not a key's name.
    EXPECT_EQ(spreadsMenuItemWithKey(items, "MenuItemDelete")->keyEquivalent, QStringLiteral("\x7f"));
    EXPECT_TRUE(spreadsMenuItemWithKey(items, "MenuItemConvertToPage")->enabled);
}

TEST(SpreadsContextMenuTest, ImageMenuItemsTitlesAndEnabling)
{
    // A state in which every item but paste is enabled, so each case below can change one or two
    // fields and see their effect alone. The originals count as present unless a case says
    // otherwise.
    SCM::State base;
    base.hasClickedImage = true;
    base.clickedImageSelected = true;
    base.n = 1;
    base.clickedLandscape = true;
    base.clickedSpreadImageCount = 3;
    base.allowBackgroundFrames = true;
    base.clickedImageIndex = 1;
    base.imageBrowserVisible = true;
    const QList<SCM::Item> full = SCM::items(base);
    EXPECT_EQ(spreadsMenuKeys(full),
              (QStringList{"MenuItemCut", "MenuItemCopy", "MenuItemCopyFilenames", "MenuItemPaste",
                           "MenuItemDelete", "-", "MenuItemConvertToVertical",
                           "MenuItemFlipHorizontal", "MenuItemFlipVertical",
                           "MenuItemMakeSpreadBackgroundImage", "-", "MenuItemQuickLook",
                           "MenuItemShowInFinder", "MenuItemShowInImageBrowser", "-",
                           "MenuItemReloadFromOriginal", "MenuItemReplaceImage"}));
    // Paste is passed over because it depends on the clipboard, which the base state leaves unset.
    for (const SCM::Item &item : full)
        if (!item.isSeparator() && item.key != QLatin1String("MenuItemPaste")) {
            EXPECT_TRUE(item.enabled) << item.key.toStdString();
        }

    struct Case
    {
        const char *name;
        std::function<void(SCM::State &)> change;
        const char *key;
        // When an item is not shown, the expected enabling is not looked at. Most conditions only
        // disable an item, but the file-name item and the editor item leave the menu altogether.
        bool shown;
        bool enabled;
    };
    // The plural convert title needs two images of the same orientation; with mixed ones the item
    // falls back to the singular "to vertical" title and is disabled. The background item changes
    // to removal for image 0 of a spread that has a background, whereas the base state clicks
    // image 1.
    const Case cases[] = {
        {"an unselected image has no file-name item",
         [](SCM::State &s) { s.clickedImageSelected = false; }, "MenuItemCopyFilenames", false, false},
        {"the editor appears with a configured editor",
         [](SCM::State &s) { s.editorConfigured = true; }, "MenuItemEditinAdobePhotoshop", true, true},
        {"the editor needs the originals",
         [](SCM::State &s) { s.editorConfigured = true; s.originalsExist = false; },
         "MenuItemEditinAdobePhotoshop", true, false},
        {"two landscape images convert in the plural",
         [](SCM::State &s) { s.n = 2; s.sameOrientation = true; }, "MenuItemConvertToVerticalPlural",
         true, true},
        {"a portrait image converts to landscape",
         [](SCM::State &s) { s.clickedLandscape = false; }, "MenuItemConvertToHorizontal", true, true},
        {"mixed orientations: disabled, to portrait",
         [](SCM::State &s) { s.n = 2; s.sameOrientation = false; }, "MenuItemConvertToVertical",
         true, false},
        {"the first image of a spread with a background removes it",
         [](SCM::State &s) { s.clickedSpreadHasBackground = true; s.clickedImageIndex = 0; },
         "MenuItemRemoveSpreadBackgroundImage", true, true},
        {"no background for a spread of one image",
         [](SCM::State &s) { s.clickedSpreadImageCount = 1; }, "MenuItemMakeSpreadBackgroundImage",
         true, false},
        {"no background when the album forbids it",
         [](SCM::State &s) { s.allowBackgroundFrames = false; },
         "MenuItemMakeSpreadBackgroundImage", true, false},
        {"the file manager needs one image", [](SCM::State &s) { s.n = 2; }, "MenuItemShowInFinder",
         true, false},
        {"the image browser must be shown",
         [](SCM::State &s) { s.imageBrowserVisible = false; }, "MenuItemShowInImageBrowser", true,
         false},
        {"flips need one image", [](SCM::State &s) { s.n = 3; }, "MenuItemFlipVertical", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes its own copy, so no change carries over into the next case.
        SCM::State state = base;
        c.change(state);
        const QList<SCM::Item> items = SCM::items(state);
        const SCM::Item *item = spreadsMenuItemWithKey(items, c.key);
        // A fatal check, because a missing item leaves nothing to compare; the test below it stays
        // behind a null check for the cases that expect no item.
        ASSERT_EQ(item != nullptr, c.shown);
        if (item) {
            EXPECT_EQ(item->enabled, c.enabled);
        }
    }
    SCM::State flipped = base;
    // Flip type 2 checks the vertical item only; type 1 is the horizontal one, as the main menu's
    // test shows.
    flipped.clickedFlipType = 2;
    const QList<SCM::Item> items = SCM::items(flipped);
    EXPECT_FALSE(spreadsMenuItemWithKey(items, "MenuItemFlipHorizontal")->checked);
    EXPECT_TRUE(spreadsMenuItemWithKey(items, "MenuItemFlipVertical")->checked);
    EXPECT_TRUE(spreadsMenuItemWithKey(items, "MenuItemFlipVertical")->checkable);
}

TEST(SpreadsContextMenuTest, ExportRangeTextJoinsRuns)
{
    struct Case { const char *name; QList<qint64> indexes; const char *text; };
    // Indexes count from 0 and the text from 1. {0, 1, 2, 4} has the run 0 to 2, written "1-3",
    // and the single 4, written "5". Two neighbours already form a run, so {5, 6} becomes "6-7"
    // and not "6, 7".
    const Case cases[] = {
        {"runs and a single", {0, 1, 2, 4}, "1-3, 5"},
        {"one spread", {3}, "4"},
        {"two singles", {0, 2}, "1, 3"},
        {"a pair", {5, 6}, "6-7"},
        {"nothing", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IndexSet set;
        for (qint64 index : c.indexes)
            set.addIndex(index);
        EXPECT_EQ(SCM::exportRangeText(set), QString::fromLatin1(c.text));
    }
}

TEST(SpreadsContextMenuTest, MainMenuValidation)
{
    // One selected portrait image, flipped horizontally, in a spread of three. The clipboard and
    // the editor setting are left unset, so the plain paste and editor cases expect disabled
    // commands.
    SCM::MainMenuState one;
    one.s = 1;
    one.hasSelectedElement = true;
    one.selectedElementLandscape = false;
    one.selectedElementFlipType = 1;
    one.selectedElementSpreadImageCount = 3;
    one.allowBackgroundFrames = true;
    one.imageBrowserVisible = true;
    struct Case
    {
        const char *name;
        std::function<void(SCM::MainMenuState &)> change;
        const char *command;
        // Listed as enabled, title key and check mark. An empty title belongs to the commands
        // whose title does not depend on the state.
        SCM::Validation expected;
    };
    const auto none = [](SCM::MainMenuState &) {};
    // Commands are matched by their exact text, and one without a rule of its own, such as
    // "selectAll", comes back enabled. With two images the flip loses its check mark as well as
    // its enabling, although the element's flip type is still 1.
    const Case cases[] = {
        {"copy with an image", none, "copy", {true, "", false}},
        {"copy with nothing", [](SCM::MainMenuState &s) { s.s = 0; }, "copy", {false, "", false}},
        {"delete with a spread",
         [](SCM::MainMenuState &s) { s.s = 0; s.spreadsSelected = true; }, "delete", {true, "", false}},
        {"file names need images",
         [](SCM::MainMenuState &s) { s.s = 0; s.spreadsSelected = true; }, "copyFilenames",
         {false, "", false}},
        {"paste needs the clipboard", none, "paste", {false, "", false}},
        {"picking disables paste too",
         [](SCM::MainMenuState &s) { s.pickingTemplate = true; s.clipboardHasItems = true; }, "paste",
         {false, "", false}},
        {"another command", none, "selectAll", {true, "", false}},
        {"flip checked from the element", none, "processFlipHorizontally",
         {true, "", true}},
        {"flip off for two images", [](SCM::MainMenuState &s) { s.s = 2; }, "processFlipHorizontally",
         {false, "", false}},
        {"convert a portrait image", none, "processConvertFrames",
         {true, "MenuItemConvertToHorizontal", false}},
        {"convert disabled", [](SCM::MainMenuState &s) { s.s = 2; }, "processConvertFrames",
         {false, "MenuItemConvertToVertical", false}},
        {"background offered", none, "processMakeSpreadBackgrounImage",
         {true, "MenuItemMakeSpreadBackgroundImage", false}},
        {"background removal title",
         [](SCM::MainMenuState &s) {
             // Removal is offered for the image at index 0 of a spread with a background, so both
             // fields are set together.
             s.selectedElementSpreadHasBackground = true;
             s.selectedElementIndexInSpread = 0;
         },
         "processMakeSpreadBackgrounImage",
         {true, "MenuItemRemoveSpreadBackgroundImage", false}},
        {"editor needs the setting", none, "processEditInPhotoshop", {false, "", false}},
        {"missing originals disable image commands",
         [](SCM::MainMenuState &s) { s.originalsExist = false; }, "processRevealInFinder",
         {false, "", false}},
        {"the image browser must be shown",
         [](SCM::MainMenuState &s) { s.imageBrowserVisible = false; }, "processRevealInImageBrowser",
         {false, "", false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SCM::MainMenuState state = one;
        c.change(state);
        EXPECT_EQ(SCM::validateMenuItem(QString::fromLatin1(c.command), state), c.expected);
    }
}

TEST(SpreadImageRecordsTest, PayloadRoundTripsAndRefusesOtherData)
{
    // The records are out of spread order and one has a timeline index of -1, so the round trip
    // also shows that order is kept and that a negative index is accepted.
    const SelectedImageRecords records{{.spreadIndex = 3, .imageIndex = 0, .timelineIndex = 11},
                                       {.spreadIndex = 1, .imageIndex = 2, .timelineIndex = -1}};
    const QByteArray payload = SpreadImageRecords::payloadFromRecords(records);
    // "bplist00" is the header of a binary property list, so the payload must be in that form and
    // not in the XML one.
    ASSERT_TRUE(payload.startsWith("bplist00"));
    EXPECT_EQ(SpreadImageRecords::recordsFromPayload(payload), records);
    // The keys the designer reads.
    QString problem;
    const auto node = PlistSupport::parse(payload, 8, &problem);
    ASSERT_TRUE(node);
    const QVariantMap first = PlistSupport::toVariant(node.get()).toList().first().toMap();
    // Keys are spelled out here because a round trip alone would still pass if the writer and the
    // reader both changed a key, while another program reading the payload would no longer find
    // it.
    EXPECT_EQ(first.value(QStringLiteral("selected_timeline_element_index")).toLongLong(), 11);
    EXPECT_EQ(first.value(QStringLiteral("selected_spread_element_index")).toLongLong(), 3);

    // Builds a well-formed binary property list from a value, so those bad payloads can be refused
    // only for what they contain, not for being unreadable.
    const auto encoded = [](const QVariant &value) {
        const auto n = PlistSupport::fromVariant(value);
        return PlistSupport::toBinary(n.get());
    };
    struct Bad { const char *name; QByteArray bytes; };
    // A record needs all three indexes, and as numbers: the text "1" is refused, not converted.
    // The size case is one byte over the limit.
    const Bad bad[] = {
        {"empty", {}},
        {"not a list", "plain text"},
        {"a dictionary", encoded(QVariantMap{{"a", 1}})},
        {"a record without its timeline index",
         encoded(QVariantList{QVariantMap{{"selected_spread_element_index", 1},
                                          {"selected_custom_image_view_index", 0}}})},
        {"a text index",
         encoded(QVariantList{QVariantMap{{"selected_spread_element_index", "1"},
                                          {"selected_custom_image_view_index", 0},
                                          {"selected_timeline_element_index", 0}}})},
        {"too large", QByteArray(SpreadImageRecords::kMaxPayloadBytes + 1, 'x')},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        // Refusal is an empty optional, which callers can tell apart from a valid list without
        // records.
        EXPECT_FALSE(SpreadImageRecords::recordsFromPayload(b.bytes).has_value());
    }
    QMimeData mime;
    // Mime data without the dragged items' type is refused in the same way as a bad payload.
    EXPECT_FALSE(SpreadImageRecords::recordsFromMimeData(&mime).has_value());
    mime.setData(QString::fromLatin1(SpreadImageRecords::kDraggedItemsMimeType), payload);
    EXPECT_EQ(SpreadImageRecords::recordsFromMimeData(&mime), records);
}
