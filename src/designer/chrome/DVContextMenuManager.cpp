/*
 * Builds the designer's context menus as lists of plain entries, turns these into a QMenu and
 * carries out the chosen entry. The selection and the source decide which entries appear and which
 * are enabled. A triggered action goes to performMenuAction, which finds the handler by the
 * selector text stored on the action, and the handler passes the command on to the target.
 * Handlers that need frames ask the source again when they run, not the list the menu was built
 * from. processValidateMenuItem sets the state of actions that carry the same selector and tag
 * properties.
 */
#include "DVContextMenuManager.h"
#include "DVContextMenuValidationSource.h"

#include <clipboard/NamedPasteboard.h>
#include <designer/objects/DVFrame.h>
#include <designer/objects/DVImageFrame.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <platform/KeyMapping.h>

#include <QAction>
#include <QKeySequence>
#include <QFileInfo>
#include <QHash>
#include <QMenu>

#include <algorithm>
#include <functional>

namespace {

using MenuItem = DVContextMenuManager::MenuItem;

constexpr quint64 kCommand = KeyMapping::ModifierCommand;
constexpr quint64 kShiftCommand = KeyMapping::ModifierShift | KeyMapping::ModifierCommand;
// These four values are bits of the mask from allowedArrangeOptionsForSelection and are also sent
// one at a time to arrangeSelectionWithType, so both sides must number them alike. A mask of 6 (2
// + 4) enables Bring to Front and Bring Forward only.
constexpr qint32 kArrangeToFront = 2;
constexpr qint32 kArrangeForward = 4;
constexpr qint32 kArrangeBackward = 8;
constexpr qint32 kArrangeToBack = 16;
// Has to equal what currentInstrumentType() reports for the zoom tool, because this comparison
// alone picks the zoom menu.
constexpr qint64 kZoomTool = 4;

// Gives null for a null object and for one of another type, so callers may pass the first element
// of an empty selection. A frame without an image still counts. The pointer is borrowed and lasts
// only as long as the object behind the shared pointer.
const DVFrame *asImageFrame(const DVObjectPtr &object)
{
    if (!object || object->objectProperties() != DVObjectTypeImageFrame)
        return nullptr;
    return dynamic_cast<const DVFrame *>(object.get());
}

// Once this is true, callers use asImageFrame() and imageFrame() without checking either for null
// again.
bool isFilledImageFrame(const DVObjectPtr &object)
{
    const DVFrame *frame = asImageFrame(object);
    return frame && frame->imageFrame();
}

bool isTextFrame(const DVObjectPtr &object)
{
    return object && object->objectProperties() == DVObjectTypeTextFrame;
}

// The title is looked up while the entry is built, so an existing list keeps its words if the
// language changes. The selector must be a key of the table in performMenuAction, or choosing the
// entry does nothing.
MenuItem menuItem(const char *titleKey, const QString &keyEquivalent, quint64 modifiers,
                  bool enabled, const char *selector)
{
    MenuItem result;
    result.titleKey = QString::fromLatin1(titleKey);
    result.title = LocalizedStrings::text(result.titleKey);
    result.keyEquivalent = keyEquivalent;
    result.modifierMask = modifiers;
    result.enabled = enabled;
    result.selector = QString::fromLatin1(selector);
    return result;
}

// hasState is kept apart from checked so that a flip which is off still becomes a checkable
// action, merely without its mark.
MenuItem menuItemWithState(const char *titleKey, bool enabled, const char *selector, bool checked)
{
    MenuItem result = menuItem(titleKey, QString(), 0, enabled, selector);
    result.hasState = true;
    result.checked = checked;
    return result;
}

MenuItem menuSeparator()
{
    MenuItem result;
    result.kind = MenuItem::Kind::Separator;
    return result;
}

// The submenu itself stays enabled even when all its entries are greyed; it has no selector, as
// only its entries lead to a command.
MenuItem menuSubmenu(const char *titleKey, QList<MenuItem> items)
{
    MenuItem result = menuItem(titleKey, QString(), 0, true, "");
    result.kind = MenuItem::Kind::Submenu;
    result.submenu = std::move(items);
    return result;
}

// What one pass over the selected elements establishes.
struct SelectionFacts
{
    // anyImageFrame holds whenever anyFilled or anyEmpty does, and a mixed selection can set all
    // four.
    bool anyImageFrame = false;
    bool anyFilled = false;
    bool anyEmpty = false;
    bool anyText = false;
};

// Elements that are neither image nor text frames set no flag. A selection of only such elements
// therefore counts as one without text.
SelectionFacts factsOf(const QList<DVObjectPtr> &selection)
{
    SelectionFacts facts;
    for (const DVObjectPtr &element : selection) {
        if (asImageFrame(element)) {
            facts.anyImageFrame = true;
            if (isFilledImageFrame(element))
                facts.anyFilled = true;
            else
                facts.anyEmpty = true;
        } else if (isTextFrame(element)) {
            facts.anyText = true;
        }
    }
    return facts;
}

// The pasteboard is read anew on every call, so Paste follows the content at the moment the menu
// is built or validated. A missing pasteboard counts as an empty one.
bool pasteboardHasItems()
{
    const NamedPasteboard *board = NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));
    return board && !board->pasteboardItems().isEmpty();
}

} // namespace

// Either pointer may be null: without a source the selection reads as empty, and without a target
// the commands do nothing.
DVContextMenuManager::DVContextMenuManager(DVContextMenuTarget *target,
                                           DVContextMenuValidationSource *source, QObject *parent)
    : QObject(parent)
    , m_target(target)
    , m_source(source)
{
}

DVContextMenuManager::~DVContextMenuManager()
{
    // The menu may be in the middle of emitting the signal that led here; deleteLater keeps it
    // alive until control is back in the event loop.
    if (m_shownMenu)
        m_shownMenu->deleteLater();
}

QList<DVObjectPtr> DVContextMenuManager::layoutSelectedFrames() const
{
    return m_source ? m_source->layoutSelectedFrames() : QList<DVObjectPtr>();
}

// Only the name that matches this text exactly is translated; other ratio names are shown as they
// are stored.
QString DVContextMenuManager::localizedRatioString(const QString &ratioName)
{
    if (ratioName == QLatin1String("Original Image Ratio"))
        return localized("MainMenuOriginalImageRatio");
    return ratioName;
}

QList<MenuItem> DVContextMenuManager::createZoomToolContextMenu() const
{
    return {
        menuItem("MenuItemZoomToFit", QStringLiteral("0"), kCommand, true, "processZoomToFit:"),
        menuItem("MenuItemZoomTo100", QStringLiteral("1"), kCommand, true, "processZoomTo100:"),
        menuSeparator(),
        menuItem("MenuItemZoomIn", QStringLiteral("="), kCommand, true, "processZoomIn:"),
        menuItem("MenuItemZoomOut", QStringLiteral("-"), kCommand, true, "processZoomOut:"),
    };
}

QList<MenuItem> DVContextMenuManager::createMenuForFrameRatio(bool hasEmptyImageFrame) const
{
    const QVariantList ratios = DefaultsCenter::sharedInstance().possibleFrameRatio();
    QList<MenuItem> items;
    // The index runs over the full list, switched-off ratios included, and becomes the tag. With
    // four ratios and the second switched off the tags are 0, 2 and 3; counting only the shown
    // entries would make the last one apply the wrong ratio.
    for (qsizetype index = 0; index < ratios.size(); ++index) {
        const QVariantMap entry = ratios.at(index).toMap();
        if (!entry.value(QStringLiteral("ratioEnabled")).toBool())
            continue;
        // The image's own ratio needs an image.
        const bool enabled = !(index == ratios.size() - 1 && hasEmptyImageFrame);
        // The title comes from the stored ratio name, so the one looked up for the empty key is
        // replaced on the next line.
        MenuItem ratio = menuItem("", QString(), 0, enabled, "processFrameRatio:");
        ratio.title = localizedRatioString(entry.value(QStringLiteral("ratioName")).toString());
        ratio.tag = index;
        items.append(ratio);
    }
    return items;
}

QList<MenuItem> DVContextMenuManager::createMenuItemsForSelectedElements(
    const QList<DVObjectPtr> &selection) const
{
    // Returning early also protects selection.first() below; showMenuWithItems opens no menu for
    // an empty list.
    if (selection.isEmpty())
        return {};
    const SelectionFacts facts = factsOf(selection);
    // This is the image of the first element only. It stays null when that frame is empty or when
    // a text frame is selected anywhere, which greys the entries that depend on singleImage.
    DVImageFramePtr image;
    if (!facts.anyText) {
        if (const DVFrame *first = asImageFrame(selection.first()))
            image = first->imageFramePtr();
    }
    bool originalExists = false;
    if (image && m_source) {
        // The disk is checked each time the menu is built, so an original that was moved away
        // greys Show in Finder, Edit and Reload. A folder at that path does not count.
        const QString path = m_source->pathToOriginalImageWithUUID(image->uuid());
        originalExists = !path.isEmpty() && QFileInfo(path).isFile();
    }
    const bool single = selection.size() == 1;
    const bool singleImage = single && image;

    QList<MenuItem> items;
    items.append(menuItem("MenuItemCut", QStringLiteral("x"), kCommand, true, "processCut:"));
    items.append(menuItem("MenuItemCopy", QStringLiteral("c"), kCommand, true, "processCopy:"));
    // A selection with image frames that are all empty shows this entry greyed; a selection of
    // text frames does not show it.
    if (facts.anyImageFrame)
        items.append(menuItem("MenuItemCopyFilenames", QString(), 0, facts.anyFilled,
                              "processCopyFilenames:"));
    items.append(menuItem("MenuItemPaste", QStringLiteral("v"), kCommand, pasteboardHasItems(),
                          "processPaste:"));
    items.append(menuItem("MenuItemDelete", QString(QChar(0x7f)), 0, true, "processDelete:"));
    items.append(menuSeparator());
    if (!facts.anyText) {
        // One empty frame among the selected ones is enough to grey the image's own ratio for the
        // whole selection.
        items.append(menuSubmenu("MenuItemRatio", createMenuForFrameRatio(facts.anyEmpty)));
        // The value is a set of bits, so both flips can be marked at once. With several frames
        // selected the marks show the first frame's flips, and the entries are greyed.
        const qint32 flips = image ? image->flipType() : 0;
        items.append(
            menuItemWithState("MenuItemFlipHorizontal", singleImage,
                              "processFlipHorizontally:", flips & DVImageFrame::FlipHorizontal));
        items.append(
            menuItemWithState("MenuItemFlipVertical", singleImage,
                              "processFlipVertically:", flips & DVImageFrame::FlipVertical));
    }
    // Without a source the mask is 0 and all four entries are greyed. The front and back entries
    // share their bracket key with the one-step entries and differ from them by Shift.
    const qint32 mask = m_source ? m_source->allowedArrangeOptionsForSelection() : 0;
    items.append(menuSubmenu(
        "MenuItemArrange", {
                               menuItem("MenuItemBringToFront", QStringLiteral("]"), kShiftCommand,
                                        mask & kArrangeToFront, "processBringToFront:"),
                               menuItem("MenuItemBringForward", QStringLiteral("]"), kCommand,
                                        mask & kArrangeForward, "processBringForward:"),
                               menuItem("MenuItemSendBackward", QStringLiteral("["), kCommand,
                                        mask & kArrangeBackward, "processSendBackWard:"),
                               menuItem("MenuItemSendToBack", QStringLiteral("["), kShiftCommand,
                                        mask & kArrangeToBack, "processSendToBack:"),
                           }));
    // A single text frame ends the menu here: a selection of images and text gets the clipboard
    // entries, Delete and Arrange, but nothing that works on an image.
    if (facts.anyText)
        return items;
    // Editing and reloading need the original file on disk. Replacing needs only the one image, so
    // it remains available when the original has gone.
    const bool editable = !facts.anyEmpty && singleImage && originalExists;
    items.append(menuSeparator());
    items.append(menuItem("MenuItemQuickLook", QStringLiteral(" "), 0, singleImage,
                          "quickLookItemPressed:"));
    items.append(menuItem("MenuItemShowInFinder", QString(), 0, singleImage && originalExists,
                          "processRevealInFinder:"));
    items.append(menuItem("MenuItemShowInImageBrowser", QString(), 0, singleImage,
                          "processRevealInImageBrowser:"));
    items.append(menuSeparator());
    items.append(menuItem("MenuItemEditinAdobePhotoshop", QStringLiteral("e"), kCommand, editable,
                          "processEditInPhotoshop:"));
    items.append(menuItem("MenuItemReloadFromOriginal", QStringLiteral("r"), kCommand, editable,
                          "processReloadFromOriginal:"));
    // The capital letter matters: createMenuWithItems adds Shift for it, which keeps this key
    // apart from the "r" of Reload just above.
    items.append(menuItem("MenuItemReplaceImage", QStringLiteral("R"), kCommand, singleImage,
                          "processReplaceImage:"));
    return items;
}

// Calls itself for submenus, with the new menu as the child's parent, so that deleting the outer
// menu deletes the whole tree. With a null parent the caller owns the result. keepTags selects
// between the entries' own tags and their positions.
QMenu *DVContextMenuManager::createMenuWithItems(const QList<MenuItem> &items, QWidget *parent,
                                                 bool keepTags)
{
    auto *menu = new QMenu(parent);
    for (qsizetype position = 0; position < items.size(); ++position) {
        const MenuItem &entry = items.at(position);
        if (entry.kind == MenuItem::Kind::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = nullptr;
        if (entry.kind == MenuItem::Kind::Submenu) {
            // Ratio items keep the list's indexes; the arrange items get their positions.
            const bool ratios =
                !entry.submenu.isEmpty()
                && entry.submenu.first().selector == QLatin1String("processFrameRatio:");
            QMenu *child = createMenuWithItems(entry.submenu, menu, ratios);
            child->setTitle(entry.title);
            action = menu->addMenu(child);
        } else {
            action = menu->addAction(entry.title);
            QString key = entry.keyEquivalent;
            quint64 modifiers = entry.modifierMask;
            // An upper-case letter stands for the key with Shift: "R" with the command modifier
            // becomes Ctrl+Shift+R. The length test keeps at(0) away from an empty key.
            if (key.size() == 1 && key.at(0).isLetter() && key.at(0).isUpper())
                modifiers |= KeyMapping::ModifierShift;
            const QKeyCombination keys = KeyMapping::keyEquivalentCombination(key, modifiers);
            // The empty combination means that the entry has no key, and the action is left
            // without a shortcut.
            if (keys != QKeyCombination())
                action->setShortcut(QKeySequence(keys));
            // Qt may leave shortcuts out of context menus depending on the platform, so they are
            // asked for explicitly.
            action->setShortcutVisibleInContextMenu(true);
            // Keys typed while the menu is open are the menu's; the window keeps its own.
            action->setShortcutContext(Qt::WidgetShortcut);
            if (entry.hasState) {
                action->setCheckable(true);
                action->setChecked(entry.checked);
            }
            // performMenuAction and processValidateMenuItem know an action only by this property;
            // the title plays no part in finding the command.
            action->setProperty(kSelectorProperty, entry.selector);
            action->setEnabled(entry.enabled);
            // A disabled action emits no triggered signal, so it is not connected. Enabling such
            // an action later would not make it work; the menu has to be built again. The
            // connection ends with the manager, so the captured pointer to it is not used
            // afterwards.
            if (entry.enabled)
                connect(action, &QAction::triggered, this,
                        [this, action] { performMenuAction(action); });
        }
        // Positions count separators as well: in the zoom menu, Zoom In follows two entries and a
        // separator and gets 3. Ratio entries need their own tag, since processFrameRatio passes
        // it on as the ratio's index.
        action->setProperty(kTagProperty, keepTags ? entry.tag : qint64(position));
        // The key identifies the entry in any language, which the translated title cannot do.
        action->setData(entry.titleKey);
    }
    return menu;
}

void DVContextMenuManager::showMenuWithItems(const QList<MenuItem> &items, QWidget *view,
                                             const QPoint &globalPosition)
{
    if (items.isEmpty())
        return;
    // The target is told before the menu is built and opened, and hears nothing when the list is
    // empty.
    if (m_target)
        m_target->contextMenuDidShow();
    // The earlier menu is closed while m_shownMenu still points to it; after the assignment below
    // it could no longer be reached from here. Closing also deletes it, because of
    // WA_DeleteOnClose.
    if (m_shownMenu)
        m_shownMenu->close();
    QMenu *menu = createMenuWithItems(items, view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_shownMenu = menu;
    // popup() returns at once, so the menu has to outlive this call; it stays on the heap and
    // deletes itself when it closes.
    menu->popup(globalPosition);
}

// An empty selection passes as well, though createMenuItemsForSelectedElements then gives no
// entries. One element of another type is enough to fail.
bool DVContextMenuManager::isContextMenuSelection(const QList<DVObjectPtr> &selection)
{
    return std::all_of(selection.cbegin(), selection.cend(), [](const DVObjectPtr &element) {
        return asImageFrame(element) || isTextFrame(element);
    });
}

void DVContextMenuManager::showContextMenuForSelectedElements(const QList<DVObjectPtr> &selection,
                                                              QWidget *view,
                                                              const QPoint &globalPosition)
{
    // The zoom tool takes precedence over the selection: its menu opens whether or not frames are
    // selected.
    const bool zoomTool = m_source && m_source->currentInstrumentType() == quint64(kZoomTool);
    showMenuWithItems(zoomTool ? createZoomToolContextMenu()
                               : createMenuItemsForSelectedElements(selection),
                      view, globalPosition);
}

bool DVContextMenuManager::isDesignerMenuSelector(const QString &selector)
{
    // Names must match exactly, colon included: "cut:" is in the list, while the context menu's
    // own "processCut:" is not.
    static const QStringList selectors = {
        QStringLiteral("cut:"),
        QStringLiteral("copy:"),
        QStringLiteral("copyFilenames:"),
        QStringLiteral("paste:"),
        QStringLiteral("delete:"),
        QStringLiteral("selectAll:"),
        QStringLiteral("deselectAll:"),
        QStringLiteral("processQuickLook:"),
        QStringLiteral("processFlipHorizontally:"),
        QStringLiteral("processFlipVertically:"),
        QStringLiteral("processRevealInFinder:"),
        QStringLiteral("processRevealInImageBrowser:"),
        QStringLiteral("processEditInPhotoshop:"),
        QStringLiteral("processReloadFromOriginal:"),
        QStringLiteral("processReplaceImage:"),
        QStringLiteral("processBringToFront:"),
        QStringLiteral("processBringForward:"),
        QStringLiteral("processSendBackWard:"),
        QStringLiteral("processSendToBack:"),
        QStringLiteral("processFrameRatio:"),
        QStringLiteral("processZoomIn:"),
        QStringLiteral("processZoomOut:"),
        // The album view's own items, which the canvas hides.
        QStringLiteral("onMenuItemHandTool:"),
        QStringLiteral("onMenuItemArrowTool:"),
        QStringLiteral("onMenuItemSelectAllSpreads:"),
    };
    return selectors.contains(selector);
}

// Sets the action's enabled state and returns it; for some selectors it also changes the check
// mark, the visibility or the shortcut. A selector that matches no branch leaves the action
// enabled, and a null action gives false.
bool DVContextMenuManager::processValidateMenuItem(QAction *item,
                                                   const QList<DVObjectPtr> &selection)
{
    if (!item)
        return false;
    const QString action = item->property(kSelectorProperty).toString();
    const qint64 tag = item->property(kTagProperty).toLongLong();
    // value(0) gives a null pointer for an empty selection, where first() would not be allowed;
    // the helper functions accept null.
    const DVObjectPtr first = selection.value(0);
    const bool single = selection.size() == 1;
    const bool firstShowsImage = isFilledImageFrame(first);
    const qint32 flips = firstShowsImage ? asImageFrame(first)->imageFrame()->flipType() : 0;
    const auto anyOf = [&selection](const std::function<bool(const DVObjectPtr &)> &test) {
        return std::any_of(selection.cbegin(), selection.cend(), test);
    };
    // In clear mode the arrange commands are off whatever the source allows, and the source is not
    // asked.
    const auto arrangeAllows = [this](qint32 bit) {
        return !m_isClearModeActivate && m_source
               && (m_source->allowedArrangeOptionsForSelection() & bit);
    };

    bool enabled = true;
    if (action == QLatin1String("copyFilenames:")) {
        enabled = anyOf(isFilledImageFrame);
    } else if (action == QLatin1String("copy:") || action == QLatin1String("cut:")
               || action == QLatin1String("delete:") || action == QLatin1String("deselectAll:")) {
        enabled = !selection.isEmpty();
    } else if (action == QLatin1String("paste:")) {
        enabled = pasteboardHasItems();
    } else if (action == QLatin1String("selectAll:")) {
        // Greyed once everything is selected, such as 5 of 5 frames, and also on a layout without
        // frames, where 0 equals 0.
        enabled = selection.size() != (m_source ? m_source->layoutFramesCount() : 0);
    } else if (action == QLatin1String("processFlipHorizontally:")
               || action == QLatin1String("processFlipVertically:")
               || action == QLatin1String("processRevealInFinder:")
               || action == QLatin1String("processRevealInImageBrowser:")
               || action == QLatin1String("processReplaceImage:")) {
        enabled = !m_isClearModeActivate && firstShowsImage && single;
        if (!m_isClearModeActivate && firstShowsImage) {
            if (action == QLatin1String("processFlipHorizontally:") && single)
                item->setChecked(flips & DVImageFrame::FlipHorizontal);
            else if (action == QLatin1String("processFlipVertically:"))
                item->setChecked(flips & DVImageFrame::FlipVertical);
        }
    } else if (action == QLatin1String("processEditInPhotoshop:")
               || action == QLatin1String("processReloadFromOriginal:")) {
        // Several images may be selected here, but one text frame or one empty image frame among
        // them greys the command for all. The test on the first element also turns down an empty
        // selection.
        enabled =
            !m_isClearModeActivate && asImageFrame(first) && !anyOf([](const DVObjectPtr &element) {
                return isTextFrame(element)
                       || (asImageFrame(element) && !isFilledImageFrame(element));
            });
    } else if (action == QLatin1String("processBringToFront:")) {
        enabled = arrangeAllows(kArrangeToFront);
    } else if (action == QLatin1String("processBringForward:")) {
        enabled = arrangeAllows(kArrangeForward);
    } else if (action == QLatin1String("processSendBackWard:")) {
        enabled = arrangeAllows(kArrangeBackward);
    } else if (action == QLatin1String("processSendToBack:")) {
        enabled = arrangeAllows(kArrangeToBack);
    } else if (action == QLatin1String("processFrameRatio:")) {
        if (m_isClearModeActivate) {
            enabled = false;
        } else {
            const QVariantList ratios = DefaultsCenter::sharedInstance().possibleFrameRatio();
            // An index outside the list yields an empty map, whose missing "ratioEnabled" reads as
            // false, so the entry is hidden.
            const QVariantMap entry = ratios.value(qsizetype(tag)).toMap();
            item->setVisible(entry.value(QStringLiteral("ratioEnabled")).toBool());
            // Three cases grey a ratio: the first element is no image frame, the last ratio is
            // asked for while an empty frame is selected, or the only selected frame already has
            // this ratio. A single frame of ratio 2 greys the entry with tag 2; for several frames
            // the current ratios are not compared.
            if (!asImageFrame(first))
                enabled = false;
            else if (tag == ratios.size() - 1 && anyOf([](const DVObjectPtr &element) {
                         return asImageFrame(element) && !isFilledImageFrame(element);
                     }))
                enabled = false;
            else if (single && m_source)
                enabled = m_source->ratioForFrameSize(first->frame().size()) != qint32(tag);
        }
    } else if (action == QLatin1String("processQuickLook:")) {
        // The image is looked up in the source's selection, the one quickLookItemPressed acts on.
        enabled = single && isFilledImageFrame(layoutSelectedFrames().value(0));
    } else if (action == QLatin1String("designerInstrumentChanged:")) {
        // Here the tag is a tool's number rather than a list index, and the mark goes to the entry
        // of the current tool. The entries stay enabled.
        item->setVisible(true);
        item->setCheckable(true);
        item->setChecked(m_source && quint64(tag) == m_source->currentInstrumentType());
    } else if (action == QLatin1String("onMenuItemHandTool:")
               || action == QLatin1String("onMenuItemArrowTool:")
               || action == QLatin1String("onMenuItemSelectAllSpreads:")) {
        item->setVisible(false);
        enabled = false;
        // The designer's own hand and selection tools take the browsing tools' keys; the
        // window gives them back outside the designer.
        if (action != QLatin1String("onMenuItemSelectAllSpreads:"))
            item->setShortcut(QKeySequence());
    }
    item->setEnabled(enabled);
    return enabled;
}

bool DVContextMenuManager::performMenuAction(QAction *item)
{
    if (!item)
        return false;
    using Action = void (DVContextMenuManager::*)(QAction *);
    // Some commands stand under two selectors, such as "processCut:" and "cut:", so that both
    // kinds of menu reach one handler. A new menu entry needs its selector added here. The table
    // is built once, on the first call, and holds member pointers, not a particular manager.
    static const QHash<QString, Action> actions = {
        {QStringLiteral("processCut:"), &DVContextMenuManager::processCut},
        {QStringLiteral("cut:"), &DVContextMenuManager::processCut},
        {QStringLiteral("processCopy:"), &DVContextMenuManager::processCopy},
        {QStringLiteral("copy:"), &DVContextMenuManager::processCopy},
        {QStringLiteral("processCopyFilenames:"), &DVContextMenuManager::processCopyFilenames},
        {QStringLiteral("copyFilenames:"), &DVContextMenuManager::processCopyFilenames},
        {QStringLiteral("processPaste:"), &DVContextMenuManager::processPaste},
        {QStringLiteral("paste:"), &DVContextMenuManager::processPaste},
        {QStringLiteral("processDelete:"), &DVContextMenuManager::processDelete},
        {QStringLiteral("delete:"), &DVContextMenuManager::processDelete},
        {QStringLiteral("quickLookItemPressed:"), &DVContextMenuManager::quickLookItemPressed},
        {QStringLiteral("processQuickLook:"), &DVContextMenuManager::quickLookItemPressed},
        {QStringLiteral("processFlipHorizontally:"),
         &DVContextMenuManager::processFlipHorizontally},
        {QStringLiteral("processFlipVertically:"), &DVContextMenuManager::processFlipVertically},
        {QStringLiteral("processBringToFront:"), &DVContextMenuManager::processBringToFront},
        {QStringLiteral("processBringForward:"), &DVContextMenuManager::processBringForward},
        {QStringLiteral("processSendBackWard:"), &DVContextMenuManager::processSendBackWard},
        {QStringLiteral("processSendToBack:"), &DVContextMenuManager::processSendToBack},
        {QStringLiteral("processRevealInFinder:"), &DVContextMenuManager::processRevealInFinder},
        {QStringLiteral("processRevealInImageBrowser:"),
         &DVContextMenuManager::processRevealInImageBrowser},
        {QStringLiteral("processEditInPhotoshop:"), &DVContextMenuManager::processEditInPhotoshop},
        {QStringLiteral("processReloadFromOriginal:"),
         &DVContextMenuManager::processReloadFromOriginal},
        {QStringLiteral("processReplaceImage:"), &DVContextMenuManager::processReplaceImage},
        {QStringLiteral("processFrameRatio:"), &DVContextMenuManager::processFrameRatio},
        {QStringLiteral("processZoomToFit:"), &DVContextMenuManager::processZoomToFit},
        {QStringLiteral("processZoomTo100:"), &DVContextMenuManager::processZoomTo100},
        {QStringLiteral("processZoomIn:"), &DVContextMenuManager::processZoomIn},
        {QStringLiteral("processZoomOut:"), &DVContextMenuManager::processZoomOut},
    };
    // An action without the property yields an empty selector, which is not in the table. The
    // false returned for it, and for a selector without a handler such as "selectAll:", tells the
    // caller that nothing was done.
    const auto found = actions.constFind(item->property(kSelectorProperty).toString());
    if (found == actions.cend())
        return false;
    (this->*found.value())(item);
    return true;
}

// Takes the target's method as a member pointer, so the null check is written once for all
// commands without arguments.
void DVContextMenuManager::forward(void (DVContextMenuTarget::*command)())
{
    if (m_target)
        (m_target->*command)();
}

// Expects one of the four arrange bits, not a combination: each handler below passes the bit that
// also enables its entry.
void DVContextMenuManager::arrange(qint32 arrangeType)
{
    if (m_target)
        m_target->arrangeSelectionWithType(arrangeType);
}

// The frames are those selected when the command runs, and they are passed on unfiltered; leaving
// out frames without an image is up to the target.
void DVContextMenuManager::flip(qint32 flipType)
{
    if (m_target)
        m_target->flipImagesForFrames(layoutSelectedFrames(), flipType);
}

void DVContextMenuManager::processCut(QAction *)
{
    forward(&DVContextMenuTarget::processCutSelection);
}

void DVContextMenuManager::processCopy(QAction *)
{
    forward(&DVContextMenuTarget::processCopySelection);
}

void DVContextMenuManager::processCopyFilenames(QAction *)
{
    forward(&DVContextMenuTarget::processCopyFilenamesSelection);
}

void DVContextMenuManager::processPaste(QAction *)
{
    forward(&DVContextMenuTarget::processPaste);
}

void DVContextMenuManager::processDelete(QAction *)
{
    forward(&DVContextMenuTarget::removeSelectedFrames);
}

void DVContextMenuManager::processZoomToFit(QAction *)
{
    forward(&DVContextMenuTarget::zoomToFit);
}

void DVContextMenuManager::processZoomTo100(QAction *)
{
    forward(&DVContextMenuTarget::zoomToRealSize);
}

void DVContextMenuManager::processZoomIn(QAction *)
{
    forward(&DVContextMenuTarget::zoomIn);
}

void DVContextMenuManager::processZoomOut(QAction *)
{
    forward(&DVContextMenuTarget::zoomOut);
}

void DVContextMenuManager::processFlipHorizontally(QAction *)
{
    flip(DVImageFrame::FlipHorizontal);
}

void DVContextMenuManager::processFlipVertically(QAction *)
{
    flip(DVImageFrame::FlipVertical);
}

void DVContextMenuManager::processBringToFront(QAction *)
{
    arrange(kArrangeToFront);
}

void DVContextMenuManager::processBringForward(QAction *)
{
    arrange(kArrangeForward);
}

void DVContextMenuManager::processSendBackWard(QAction *)
{
    arrange(kArrangeBackward);
}

void DVContextMenuManager::processSendToBack(QAction *)
{
    arrange(kArrangeToBack);
}

// The tag is an index into possibleFrameRatio(), so it is right only on actions whose tags were
// kept when the menu was built.
void DVContextMenuManager::processFrameRatio(QAction *sender)
{
    if (m_target && sender)
        m_target->convertFramesToNewRatio(layoutSelectedFrames(),
                                          sender->property(kTagProperty).toInt());
}

void DVContextMenuManager::sendImageCommand(DVContextMenuItemType item,
                                            const QStringList &imageUUIDs)
{
    // A command without an image has nothing to act on.
    if (m_target && !imageUUIDs.isEmpty())
        m_target->designerDidSelectContextMenuItem(item, imageUUIDs);
}

// Looks at the first selected frame and no further: with a text frame first and an image second,
// nothing is sent.
void DVContextMenuManager::sendFirstImageCommand(DVContextMenuItemType item)
{
    const DVObjectPtr first = layoutSelectedFrames().value(0);
    if (isFilledImageFrame(first))
        sendImageCommand(item, {asImageFrame(first)->imageFrame()->uuid()});
}

void DVContextMenuManager::quickLookItemPressed(QAction *)
{
    sendFirstImageCommand(DVContextMenuItemQuickLook);
}

void DVContextMenuManager::processRevealInFinder(QAction *)
{
    sendFirstImageCommand(DVContextMenuItemRevealInFinder);
}

void DVContextMenuManager::processRevealInImageBrowser(QAction *)
{
    sendFirstImageCommand(DVContextMenuItemRevealInImageBrowser);
}

void DVContextMenuManager::processReplaceImage(QAction *)
{
    sendFirstImageCommand(DVContextMenuItemReplaceImage);
}

void DVContextMenuManager::processEditInPhotoshop(QAction *)
{
    // Acts on every filled frame of the selection, unlike the commands above, which take the first
    // one only.
    sendImageCommand(DVContextMenuItemEditInPhotoshop, getSelectedImageFramesUUIDs());
}

void DVContextMenuManager::processReloadFromOriginal(QAction *)
{
    sendImageCommand(DVContextMenuItemReloadFromOriginal, getSelectedImageFramesUUIDs());
}

// The identifiers come in the order of the selection. Text frames and empty frames are skipped,
// and duplicates are kept: two frames showing the same image list it twice.
QStringList DVContextMenuManager::getSelectedImageFramesUUIDs() const
{
    QStringList uuids;
    for (const DVObjectPtr &frame : layoutSelectedFrames()) {
        if (isFilledImageFrame(frame))
            uuids.append(asImageFrame(frame)->imageFrame()->uuid());
    }
    return uuids;
}

// The menu deletes itself on closing, so a caller should use the pointer at once and not store it.
QMenu *DVContextMenuManager::shownMenu() const
{
    return m_shownMenu;
}
