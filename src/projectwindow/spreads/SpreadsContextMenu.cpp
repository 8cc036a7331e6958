/*
 * Works out, from plain state values handed in by the caller, which entries a right click on the
 * spreads shows, whether a main-menu command is enabled, checked or retitled, and how a set of
 * spread indexes reads as text. The functions keep nothing between calls, so each answer depends
 * on its arguments alone and they can be called in any order. Entries are identified by
 * localisation keys, not by display text. The right-click list and the main-menu check take
 * different state structs but share the orientation wording, so a change to that wording reaches
 * both.
 */
#include "SpreadsContextMenu.h"

#include <platform/KeyMapping.h>

namespace SpreadsContextMenu {

namespace {

Item spreadsMenuItem(const char *key, bool enabled, const char *keyEquivalent = "",
                     quint64 flags = 0)
{
    return Item{.key = QString::fromLatin1(key),
                .enabled = enabled,
                .keyEquivalent = QString::fromLatin1(keyEquivalent),
                .modifierFlags = flags};
}

Item spreadsSeparator()
{
    return Item{};
}

constexpr quint64 kSpreadsMenuCommand = KeyMapping::ModifierCommand;

Validation spreadsValidation(bool enabled)
{
    Validation validation;
    validation.enabled = enabled;
    return validation;
}

} // namespace

// Picks the title that names the opposite of the current orientation: one landscape image gives
// the vertical key, three portrait ones give the plural horizontal key. A mixed selection has no
// single opposite, so it falls back to the singular vertical key, which items() shows disabled.
QString orientationKey(qint64 n, bool sameOrientation, bool landscape)
{
    if (!(n == 1 || sameOrientation))
        return QStringLiteral("MenuItemConvertToVertical");
    if (n <= 1)
        return landscape ? QStringLiteral("MenuItemConvertToVertical")
                         : QStringLiteral("MenuItemConvertToHorizontal");
    return landscape ? QStringLiteral("MenuItemConvertToVerticalPlural")
                     : QStringLiteral("MenuItemConvertToHorizontalPlural");
}

// Builds one of two menus after the shared editing entries: image commands when an image was
// clicked, otherwise spread commands. Entries that don't apply are mostly kept but disabled; a few
// are left out entirely.
QList<Item> items(const State &st)
{
    QList<Item> list;
    const bool some = st.n > 0;
    list.append(spreadsMenuItem("MenuItemCut", some, "x", kSpreadsMenuCommand));
    list.append(spreadsMenuItem("MenuItemCopy", some, "c", kSpreadsMenuCommand));
    if (st.hasClickedImage && st.clickedImageSelected)
        list.append(spreadsMenuItem("MenuItemCopyFilenames", some));
    list.append(spreadsMenuItem("MenuItemPaste", st.clipboardHasItems, "v", kSpreadsMenuCommand));
    list.append(spreadsMenuItem("MenuItemDelete", some, "\x7f"));
    list.append(spreadsSeparator());
    if (st.hasClickedImage) {
        Item orientation;
        orientation.key = orientationKey(st.n, st.sameOrientation, st.clickedLandscape);
        orientation.enabled = st.n == 1 || st.sameOrientation;
        list.append(orientation);
        Item flipH = spreadsMenuItem("MenuItemFlipHorizontal", st.n == 1);
        flipH.checkable = true;
        // The flip type is a bit mask: 1 is horizontal and 2 is vertical, so a value of 3 checks
        // both entries.
        flipH.checked = st.clickedFlipType & 1;
        list.append(flipH);
        Item flipV = spreadsMenuItem("MenuItemFlipVertical", st.n == 1);
        flipV.checkable = true;
        flipV.checked = st.clickedFlipType & 2;
        list.append(flipV);
        // The background image is the one at index 0 of a spread that has a background, so only
        // that image gets the remove wording. Either wording needs more than one image on the
        // spread.
        const bool removes = st.clickedSpreadHasBackground && st.clickedImageIndex == 0;
        list.append(spreadsMenuItem(removes ? "MenuItemRemoveSpreadBackgroundImage"
                                            : "MenuItemMakeSpreadBackgroundImage",
                                    st.n == 1 && st.clickedSpreadImageCount > 1
                                        && st.allowBackgroundFrames));
        list.append(spreadsSeparator());
        list.append(spreadsMenuItem("MenuItemQuickLook", true, " "));
        list.append(spreadsMenuItem("MenuItemShowInFinder", st.n == 1 && st.originalsExist));
        list.append(spreadsMenuItem("MenuItemShowInImageBrowser",
                                    st.n == 1 && st.imageBrowserVisible));
        list.append(spreadsSeparator());
        if (st.editorConfigured)
            list.append(spreadsMenuItem("MenuItemEditinAdobePhotoshop", st.originalsExist, "e",
                                        kSpreadsMenuCommand));
        list.append(spreadsMenuItem("MenuItemReloadFromOriginal", some && st.originalsExist, "r",
                                    kSpreadsMenuCommand));
        // The capital letter keeps this shortcut distinct from the reload entry, which uses the
        // small one with the same modifier.
        list.append(spreadsMenuItem("MenuItemReplaceImage", st.n == 1, "R", kSpreadsMenuCommand));
        return list;
    }
    // Only the ends of the row can switch between page and spread: with 5 spreads, indexes 0 and
    // 4. For a spread in between, the entry stays visible but disabled, with the page wording.
    const bool firstOrLast =
        st.clickedSpreadIndex == 0 || st.clickedSpreadIndex == st.spreadsCount - 1;
    const bool toSpread = firstOrLast && st.clickedSpreadHasPageSide;
    list.append(spreadsMenuItem(toSpread ? "MenuItemConvertToSpread" : "MenuItemConvertToPage",
                                firstOrLast));
    list.append(spreadsSeparator());
    list.append(spreadsMenuItem(st.n > 1 ? "MenuItemExportSpreads" : "MenuItemExportSpread", some));
    return list;
}

// Turns zero-based indexes into one-based runs: 0, 1, 2 and 4 become "1-3, 5". It relies on the
// set being iterated in ascending order, and an empty set gives an empty text.
QString exportRangeText(const IndexSet &indexes)
{
    QString text;
    qint64 runStart = -1;
    // Starting at -2 makes index 0 open a run; with -1 it would look like the continuation of an
    // earlier one.
    qint64 previous = -2;
    const auto closeRun = [&text, &runStart, &previous] {
        if (runStart < 0)
            return;
        if (previous > runStart)
            text += QStringLiteral("%1-%2, ").arg(runStart + 1).arg(previous + 1);
        else
            text += QStringLiteral("%1, ").arg(runStart + 1);
    };
    for (qint64 index : indexes) {
        if (index != previous + 1) {
            closeRun();
            runStart = index;
        }
        previous = index;
    }
    // The loop closes a run only when the next one begins, so the last run is written here. Every
    // run ends with a comma and a space, hence the two characters dropped afterwards.
    closeRun();
    text.chop(2);
    return text;
}

// Commands are settled in stages: general editing commands return early, unknown names are
// enabled, and image commands go through the chain below.
Validation validateMenuItem(const QString &command, const MainMenuState &st)
{
    if (st.pickingTemplate)
        return {};
    const auto is = [&command](const char *name) { return command == QLatin1String(name); };
    if (is("copy") || is("cut") || is("delete") || is("deselectAll"))
        return spreadsValidation(st.s > 0 || st.spreadsSelected);
    if (is("copyFilenames"))
        return spreadsValidation(st.s > 0);
    if (is("paste"))
        return spreadsValidation(st.clipboardHasItems);
    // A new image command must be listed here as well as given a branch below; otherwise it
    // returns as enabled before its branch is reached.
    static const char *const imageCommands[] = {
        "processRevealInFinder",      "processEditInPhotoshop",     "processReloadFromOriginal",
        "processReplaceImage",        "processMakeSpreadBackgrounImage", "processQuickLook",
        "processRevealInImageBrowser", "processFlipHorizontally",   "processFlipVertically",
        "processConvertFrames"};
    bool imageCommand = false;
    for (const char *name : imageCommands)
        imageCommand = imageCommand || is(name);
    if (!imageCommand)
        return spreadsValidation(true);
    const bool one = st.s == 1;
    Validation v;
    if (is("processMakeSpreadBackgrounImage")) {
        const bool element = one && st.hasSelectedElement;
        v.titleKey = element && st.selectedElementSpreadHasBackground
                             && st.selectedElementIndexInSpread == 0
                         ? QStringLiteral("MenuItemRemoveSpreadBackgroundImage")
                         : QStringLiteral("MenuItemMakeSpreadBackgroundImage");
        v.enabled = element && st.selectedElementSpreadImageCount > 1 && st.allowBackgroundFrames;
    } else if (is("processConvertFrames")) {
        v.enabled = one || st.sameOrientation;
        // Sameness is passed as true because v.enabled has already established it, or there is
        // just one image.
        v.titleKey = v.enabled && st.hasSelectedElement
                         ? orientationKey(st.s, true, st.selectedElementLandscape)
                         : QStringLiteral("MenuItemConvertToVertical");
    } else if (is("processFlipHorizontally") || is("processFlipVertically")) {
        v.enabled = one;
        const qint32 bit = is("processFlipHorizontally") ? 1 : 2;
        v.checked = one && st.hasSelectedElement && (st.selectedElementFlipType & bit);
    } else if (is("processRevealInFinder") || is("processReplaceImage")) {
        v.enabled = one;
    } else if (is("processEditInPhotoshop")) {
        // Without a configured editor this command is disabled, whereas the right-click menu omits
        // its entry.
        v.enabled = st.editorConfigured && st.s > 0;
    } else if (is("processReloadFromOriginal") || is("processQuickLook")) {
        v.enabled = st.s > 0;
    } else if (is("processRevealInImageBrowser")) {
        v.enabled = one && st.imageBrowserVisible;
    }
    // Applied last so that it overrides every image command, flips included. The title chosen
    // above is kept.
    if (!st.originalsExist) {
        v.enabled = false;
        v.checked = false;
    }
    return v;
}

} // namespace SpreadsContextMenu
