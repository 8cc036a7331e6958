/*
 * Builds the grid's context menu from a State snapshot and answers how main-menu selectors should
 * be enabled or checked. Both are plain functions of their arguments, so the caller gathers
 * selection and spread facts first and nothing here goes stale. Entries are identified by text
 * keys, and commandKeys lists each key that items can emit.
 */
#include "ImageBrowserContextMenu.h"

namespace ImageBrowserContextMenu {

using ImageMenuCommands::Item;
using ImageMenuCommands::Validation;

QList<Item> items(const State &s)
{
    using ImageMenuCommands::menuItem;
    constexpr quint64 command = ImageMenuCommands::kCommandKeyMask;
    const bool any = s.n > 0;
    // Commands on one image test both single and clicked, because a selection of one doesn't imply
    // that the click landed on an image.
    const bool single = s.n == 1;
    const QString deleteKey(QChar::fromLatin1(ImageMenuCommands::kDeleteKeyEquivalent));
    QList<Item> list{
        menuItem(QStringLiteral("MenuItemCopy"), any, QStringLiteral("c"), command),
        menuItem(QStringLiteral("MenuItemCopyFilenames"), any),
        menuItem(QStringLiteral("MenuItemDelete"), s.clicked, deleteKey),
        Item{},
        // Only with a clicked image: the command needs its identifier.
        menuItem(QStringLiteral("MenuItemAddImageAsBackground"),
                 single && s.clicked && s.activeSpreadIndex != -1 && s.backgroundFramesAllowed
                     && !s.designerOpen && !s.clickedIsActiveBackground),
        Item{},
        menuItem(QStringLiteral("MenuItemQuickLook"), s.clicked, QStringLiteral(" ")),
        menuItem(QStringLiteral("MenuItemShowInFinder"), single && s.clicked && !s.missing),
        Item{},
    };
    // Without a chosen editor the entry is left out entirely, not shown disabled.
    if (s.editorChosen)
        list.append(menuItem(QStringLiteral("MenuItemEditinAdobePhotoshop"), s.clicked && !s.missing,
                             QStringLiteral("e"), command));
    list.append(menuItem(QStringLiteral("MenuItemReloadFromOriginal"), any && !s.missing,
                         QStringLiteral("r"), command));
    // The capital R sets this shortcut apart from the lower-case r of the reload entry, which uses
    // the same modifier mask.
    list.append(menuItem(QStringLiteral("MenuItemReplaceImage"), single && s.clicked,
                         QStringLiteral("R"), command));
    list.append(Item{});
    // The key itself changes with the count: one selected image gives the singular, zero or
    // several the plural, so both must stay in commandKeys.
    list.append(menuItem(single ? QStringLiteral("MenuItemRelinkMissingFile")
                                : QStringLiteral("MenuItemRelinkMissingFiles"),
                         s.missing));
    return list;
}

Validation validation(const QString &selector, qint64 n, qint64 cellsCount)
{
    const auto is = [&selector](const char *name) { return selector == QLatin1String(name); };
    Validation v;
    // Selecting all is offered while something is left to select: 2 of 3 cells enables it, 3 of 3
    // or 0 of 0 disables it. The flip selectors set only the check mark and leave enabled at its
    // default.
    if (is("deselectAll:") || is("delete:") || is("processQuickLook:") || is("copyFilenames:"))
        v.enabled = n > 0;
    else if (is("selectAll:"))
        v.enabled = n != cellsCount;
    else if (is("processEditInPhotoshop:") || is("processReloadFromOriginal:")
             || is("processReplaceImage:") || is("processRevealInFinder:")
             || is("processMakeSpreadBackgrounImage:"))
        v.enabled = false;
    else if (is("processFlipVertically:") || is("processFlipHorizontally:"))
        v.checked = false;
    else
        v.enabled = true;
    return v;
}

const QStringList &commandKeys()
{
    static const QStringList keys{
        QStringLiteral("MenuItemCopy"),
        QStringLiteral("MenuItemCopyFilenames"),
        QStringLiteral("MenuItemShowInFinder"),
        QStringLiteral("MenuItemDelete"),
        QStringLiteral("MenuItemReloadFromOriginal"),
        QStringLiteral("MenuItemReplaceImage"),
        QStringLiteral("MenuItemQuickLook"),
        QStringLiteral("MenuItemEditinAdobePhotoshop"),
        QStringLiteral("MenuItemRelinkMissingFile"),
        QStringLiteral("MenuItemRelinkMissingFiles"),
        QStringLiteral("MenuItemAddImageAsBackground"),
    };
    return keys;
}

} // namespace ImageBrowserContextMenu
