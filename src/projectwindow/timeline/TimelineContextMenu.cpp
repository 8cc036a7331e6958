/*
 * Turns plain snapshots of the selection into menu data: one path builds the context menu's item
 * list, the other answers whether a main-menu selector is enabled, checked or retitled. Both take
 * the background and orientation titles from the same two helpers, so the wording follows one rule
 * in both menus. Titles are keys, not display text. Nothing but the constant key list is kept
 * between calls, so the caller has to fill in a fresh state when the selection changes.
 */
#include "TimelineContextMenu.h"

namespace TimelineContextMenu {

using ImageMenuCommands::Item;
using ImageMenuCommands::Validation;

namespace {

constexpr quint64 kTimelineMenuCommand = ImageMenuCommands::kCommandKeyMask;

// Removal is offered just for the image at index 0 of a spread that has a background. Index 2 of
// the same spread still gets the "make" title, and so does the default index -1.
QString timelineBackgroundKey(bool spreadHasBackground, qint64 indexInSpread)
{
    return spreadHasBackground && indexInSpread == 0
               ? QStringLiteral("MenuItemRemoveSpreadBackgroundImage")
               : QStringLiteral("MenuItemMakeSpreadBackgroundImage");
}

} // namespace

QString convertKey(bool fromElement, qint64 n, bool landscape)
{
    // With no single orientation to go by, n and landscape are ignored and this fixed singular
    // title is used.
    if (!fromElement)
        return QStringLiteral("MenuItemConvertToVertical");
    // A count of 0 shares the singular branch. Three landscape images skip it and give
    // MenuItemConvertToVerticalPlural.
    if (n <= 1)
        return landscape ? QStringLiteral("MenuItemConvertToVertical")
                         : QStringLiteral("MenuItemConvertToHorizontal");
    return landscape ? QStringLiteral("MenuItemConvertToVerticalPlural")
                     : QStringLiteral("MenuItemConvertToHorizontalPlural");
}

QList<Item> items(const State &s)
{
    using ImageMenuCommands::menuCheckItem;
    using ImageMenuCommands::menuItem;
    const bool any = s.n > 0;
    const bool single = s.n == 1;
    // A shared orientation is enough by itself, clicked or not. Two selected images of different
    // orientation make this false, so the convert item gets the default title and is disabled.
    const bool oneClickedOrSame = (single && s.clicked) || s.sameOrientation;
    const QString deleteKey(QChar::fromLatin1(ImageMenuCommands::kDeleteKeyEquivalent));
    // The flip type is a bit mask: 1 is horizontal and 2 is vertical, so 3 checks both flip items.
    // These checks follow the clicked element even when the selection count disables the item.
    QList<Item> list{
        menuItem(QStringLiteral("MenuItemCut"), any, QStringLiteral("x"), kTimelineMenuCommand),
        menuItem(QStringLiteral("MenuItemCopy"), any, QStringLiteral("c"), kTimelineMenuCommand),
        menuItem(QStringLiteral("MenuItemCopyFilenames"), any),
        menuItem(QStringLiteral("MenuItemPaste"), s.pasteboardHasItems, QStringLiteral("v"),
                 kTimelineMenuCommand),
        menuItem(QStringLiteral("MenuItemDelete"), any, deleteKey),
        Item{},
        menuItem(convertKey(oneClickedOrSame, s.n, s.clickedLandscape),
                 s.allHaveSpread && oneClickedOrSame),
        menuCheckItem(QStringLiteral("MenuItemFlipHorizontal"), single, (s.clickedFlipType & 1) != 0),
        menuCheckItem(QStringLiteral("MenuItemFlipVertical"), single, (s.clickedFlipType & 2) != 0),
        menuItem(timelineBackgroundKey(s.clickedSpreadExists && s.clickedSpreadHasBackground,
                                       s.clickedIndexInSpread),
                 s.clickedSpreadExists && single && s.clickedSpreadImageCount > 1
                     && s.backgroundFramesAllowed),
        Item{},
        menuItem(QStringLiteral("MenuItemQuickLook"), s.clicked, QStringLiteral(" ")),
        menuItem(QStringLiteral("MenuItemShowInFinder"), single && s.clicked && s.available),
        menuItem(QStringLiteral("MenuItemShowInImageBrowser"),
                 single && s.clicked && s.imageBrowserVisible),
        Item{},
    };
    // Left out altogether when no editor is chosen, which moves the later items up by one, so
    // their positions are not fixed.
    if (s.editorChosen)
        list.append(menuItem(QStringLiteral("MenuItemEditinAdobePhotoshop"), s.clicked && s.available,
                             QStringLiteral("e"), kTimelineMenuCommand));
    list.append(menuItem(QStringLiteral("MenuItemReloadFromOriginal"),
                         any && s.clicked && s.available, QStringLiteral("r"),
                         kTimelineMenuCommand));
    // The capital R keeps this equivalent apart from the small r of the reload item, which has the
    // same modifier.
    list.append(menuItem(QStringLiteral("MenuItemReplaceImage"), single && s.clicked,
                         QStringLiteral("R"), kTimelineMenuCommand));
    return list;
}

Validation validation(const QString &selector, const MainMenuState &s)
{
    const auto is = [&selector](const char *name) { return selector == QLatin1String(name); };
    const bool any = s.n > 0;
    const bool single = s.n == 1;
    Validation v;
    if (is("copy:") || is("cut:") || is("deselectAll:") || is("delete:") || is("processQuickLook:")
        || is("copyFilenames:")) {
        v.enabled = any;
    } else if (is("selectAll:")) {
        // Also disabled for an empty strip, where 0 equals 0.
        v.enabled = s.n != s.cellsCount;
    } else if (is("paste:")) {
        v.enabled = s.pasteboardHasItems;
    } else if (is("processReloadFromOriginal:")) {
        v.enabled = any && s.available;
    } else if (is("processEditInPhotoshop:")) {
        v.enabled = s.available && s.editorChosen && any;
    } else if (is("processRevealInFinder:")) {
        v.enabled = s.available;
    } else if (is("processReplaceImage:")) {
        v.enabled = single;
    } else if (is("processMakeSpreadBackgrounImage:")) {
        v.enabled = single && s.firstCellExists && s.firstSpreadExists
                    && s.firstSpreadImageCount > 1 && s.backgroundFramesAllowed;
        // Set even when the command ends up disabled, as for a spread with one image. Without a
        // single selection and its spread the title key stays unassigned.
        if (single && s.firstSpreadExists)
            v.titleKey = timelineBackgroundKey(s.firstSpreadHasBackground, s.firstIndexInSpread);
    } else if (is("processRevealInImageBrowser:")) {
        v.enabled = single && s.imageBrowserVisible;
    } else if (is("processFlipVertically:") || is("processFlipHorizontally:")) {
        const qint32 bit = is("processFlipVertically:") ? 2 : 1;
        v.enabled = single;
        v.checked = single && (s.firstFlipType & bit) != 0;
    } else if (is("processConvertFrames:")) {
        const bool oneKind = single || s.sameOrientation;
        v.enabled = any && oneKind && s.allHaveSpread;
        // An empty selection passes false here even if sameOrientation is set, so it gets the
        // default title.
        v.titleKey = convertKey(any && oneKind, s.n, s.firstLandscape);
    } else {
        v.enabled = true;
    }
    // Has to come after the chain: it overrides the branches above, the fallback for unknown
    // selectors included. Title and check keep what the branch gave them.
    if (s.pickingTemplate)
        v.enabled = false;
    return v;
}

const QStringList &commandKeys()
{
    // Holds every title that items() can produce, so the alternative convert and background titles
    // are listed separately. A new title there needs an entry here too.
    static const QStringList keys{
        QStringLiteral("MenuItemQuickLook"),
        QStringLiteral("MenuItemEditinAdobePhotoshop"),
        QStringLiteral("MenuItemShowInFinder"),
        QStringLiteral("MenuItemShowInImageBrowser"),
        QStringLiteral("MenuItemReloadFromOriginal"),
        QStringLiteral("MenuItemReplaceImage"),
        QStringLiteral("MenuItemCut"),
        QStringLiteral("MenuItemCopy"),
        QStringLiteral("MenuItemCopyFilenames"),
        QStringLiteral("MenuItemPaste"),
        QStringLiteral("MenuItemDelete"),
        QStringLiteral("MenuItemConvertToVertical"),
        QStringLiteral("MenuItemConvertToHorizontal"),
        QStringLiteral("MenuItemConvertToVerticalPlural"),
        QStringLiteral("MenuItemConvertToHorizontalPlural"),
        QStringLiteral("MenuItemMakeSpreadBackgroundImage"),
        QStringLiteral("MenuItemRemoveSpreadBackgroundImage"),
        QStringLiteral("MenuItemFlipHorizontal"),
        QStringLiteral("MenuItemFlipVertical"),
    };
    return keys;
}

} // namespace TimelineContextMenu
