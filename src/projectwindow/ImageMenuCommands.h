#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AnimatedTableView;
class QAction;
class QObject;
class QWidget;

/// The image commands that the timeline's and the image grid's menus share: their items, and
/// the two services they start outside the program (the file manager and the external editor).
namespace ImageMenuCommands {

/// The Command flag of a key equivalent.
inline constexpr quint64 kCommandKeyMask = 0x100000;
/// The Delete character that the Delete items show.
inline constexpr char kDeleteKeyEquivalent = '\x7f';

/// One context-menu row, named by its localisation key (empty for a separator).
struct Item
{
    QString key;
    bool enabled = false;
    QString keyEquivalent;
    quint64 modifierFlags = 0;
    bool checkable = false;
    bool checked = false;
    bool isSeparator() const { return key.isEmpty(); }
    friend bool operator==(const Item &, const Item &) = default;
};

/// A row; `keyEquivalent` is shown only, with the modifier flags.
inline Item menuItem(const QString &key, bool enabled, const QString &keyEquivalent = {},
                     quint64 modifierFlags = 0)
{
    Item item;
    item.key = key;
    item.enabled = enabled;
    item.keyEquivalent = keyEquivalent;
    item.modifierFlags = modifierFlags;
    return item;
}
/// A row with a check mark.
inline Item menuCheckItem(const QString &key, bool enabled, bool checked)
{
    Item item = menuItem(key, enabled);
    item.checkable = true;
    item.checked = checked;
    return item;
}

/// What a main-menu item becomes: enabled or not, the key of its new title (empty: unchanged)
/// and its check state (none: left alone).
struct Validation
{
    bool enabled = false;
    QString titleKey;
    std::optional<bool> checked;
    friend bool operator==(const Validation &, const Validation &) = default;
};

/// The file manager and the external editor; tests put recording doubles in their place.
struct Services
{
    std::function<void(const QString &path)> revealInFileManager;
    /// Starts `application` with the files; answers whether it started.
    std::function<bool(const QStringList &files, const QString &application)> openWithApplication;
    /// The program's own helpers.
    static Services standard();
};

/// The services the menus use (the standard ones unless replaced).
Services &sharedServices();

/// The items as menu actions owned by `parent`: the title is the key's text, the data the key.
QList<QAction *> actionsForItems(QObject *parent, const QList<Item> &items);
/// Shows the actions as the view's context menu at the pointer, hands the chosen one to the
/// view's onPopupMenu and lets the actions go.
void runContextMenu(AnimatedTableView *view, const QList<QAction *> &actions);
/// The localisation key of a chosen item: its data, else the key whose text its title is.
QString keyOfAction(const QAction *item, const QStringList &candidateKeys);
/// Applies a validation to a main-menu item and answers its enabled state.
bool applyValidation(QAction *item, const Validation &validation);

/// Opens the originals with the external editor of the setting "adobePhotoshopAppPath": only
/// an existing executable, only existing files, as absolute canonical paths. A failed start is
/// an alert; an exception on the way goes to the crash-report client. Answers whether it started.
bool openFilesInExternalEditor(const QStringList &paths, QWidget *alertParent);

} // namespace ImageMenuCommands
