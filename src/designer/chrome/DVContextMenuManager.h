#pragma once
#include "DVContextMenuProtocol.h"
#include "DVContextMenuTarget.h"

#include <designer/objects/DVObject.h>

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class DVContextMenuValidationSource;
class QMenu;
class QWidget;

/// The designer's menu controller: builds the canvas's context menu (the selection's commands,
/// or the zoom commands while the zoom tool is active), carries out its commands and those of
/// the designer's items of the main menu, and validates those items (enabled, shown, checked)
/// for the selection while the canvas has the focus. Menus are built afresh, with titles from
/// the string table, each time they show. It holds no model data: the validation source
/// answers for the designer, the target carries the commands out. Main thread only.
///
/// Items carry their action's name in the "selector" property and their tag in "tag", as the
/// main menu's items do.
class DVContextMenuManager : public QObject, public DVContextMenuProtocol
{
    Q_OBJECT
public:
    /// The property holding a menu item's action name ("processCut:", "copy:", ...).
    static constexpr const char *kSelectorProperty = "selector";
    static constexpr const char *kTagProperty = "tag";

    /// One item of a menu as it is built, before it becomes a QAction.
    struct MenuItem
    {
        enum class Kind { Item, Separator, Submenu };
        Kind kind = Kind::Item;
        QString titleKey;
        QString title;
        /// One character; an upper-case letter means the letter with Shift.
        QString keyEquivalent;
        /// KeyMapping modifier flags.
        quint64 modifierMask = 0;
        bool enabled = true;
        QString selector;
        /// Whether the item shows a check state, and the state.
        bool hasState = false;
        bool checked = false;
        qint64 tag = 0;
        QList<MenuItem> submenu;
    };

    /// `target` and `source` are not owned; either may be null (nothing is carried out, and
    /// the menus read an empty designer).
    DVContextMenuManager(DVContextMenuTarget *target, DVContextMenuValidationSource *source,
                         QObject *parent = nullptr);
    ~DVContextMenuManager() override;

    void setTarget(DVContextMenuTarget *target) { m_target = target; }
    void setSource(DVContextMenuValidationSource *source) { m_source = source; }

    /// Whether the canvas offers a context menu for the selection: every element is an image
    /// or a text frame (a guide among them gets none).
    static bool isContextMenuSelection(const QList<DVObjectPtr> &selection);
    /// The zoom menu while the zoom tool (4) is active, else the selection's menu; shown at
    /// `globalPosition` for `view`. An empty selection outside the zoom tool shows nothing.
    void showContextMenuForSelectedElements(const QList<DVObjectPtr> &selection, QWidget *view,
                                            const QPoint &globalPosition);
    QList<MenuItem> createZoomToolContextMenu() const;
    /// Empty for an empty selection.
    QList<MenuItem> createMenuItemsForSelectedElements(const QList<DVObjectPtr> &selection) const;
    /// The frame-ratio items: enabled entries of `possibleFrameRatio` in order, tagged with
    /// their index; the last entry (the image's own ratio) disabled when a selected image frame
    /// is empty.
    QList<MenuItem> createMenuForFrameRatio(bool hasEmptyImageFrame) const;
    /// The menu of the items in order; items other than separators get their position in the
    /// list as tag unless `keepTags` (submenus of ratios keep their indexes).
    QMenu *createMenuWithItems(const QList<MenuItem> &items, QWidget *parent,
                               bool keepTags = false);
    /// Nothing for an empty list; otherwise tells the target that a menu shows and pops it up.
    void showMenuWithItems(const QList<MenuItem> &items, QWidget *view,
                           const QPoint &globalPosition);
    /// The menu on screen, while it is shown.
    QMenu *shownMenu() const;

    static QString localizedRatioString(const QString &ratioName);

    /// Whether the action name is one of the main-menu items that the manager validates (and,
    /// but for the album view's items that it hides, carries out) while the canvas has the
    /// focus.
    static bool isDesignerMenuSelector(const QString &selector);
    /// Validates a main-menu item by its action name for the selected elements: sets and
    /// answers its enabled state, and may hide, show or check it.
    bool processValidateMenuItem(QAction *item, const QList<DVObjectPtr> &selection);
    /// Runs the action named by the item's "selector" (context-menu and main-menu names);
    /// false when the name is none of the designer's.
    bool performMenuAction(QAction *item);

    // Actions, each with the item that sent it.
    void processCut(QAction *sender);
    void processCopy(QAction *sender);
    void processCopyFilenames(QAction *sender);
    void processPaste(QAction *sender);
    void processDelete(QAction *sender);
    void quickLookItemPressed(QAction *sender);
    void processZoomToFit(QAction *sender);
    void processZoomTo100(QAction *sender);
    void processZoomIn(QAction *sender);
    void processZoomOut(QAction *sender);
    // DVContextMenuProtocol
    void processFlipHorizontally(QAction *sender) override;
    void processFlipVertically(QAction *sender) override;
    void processBringToFront(QAction *sender) override;
    void processBringForward(QAction *sender) override;
    void processSendBackWard(QAction *sender) override;
    void processSendToBack(QAction *sender) override;
    void processRevealInFinder(QAction *sender) override;
    void processRevealInImageBrowser(QAction *sender) override;
    void processEditInPhotoshop(QAction *sender) override;
    void processReloadFromOriginal(QAction *sender) override;
    void processReplaceImage(QAction *sender) override;
    void processFrameRatio(QAction *sender) override;

    /// The image identifiers of the layout's selected image frames that hold an image.
    QStringList getSelectedImageFramesUUIDs() const;

    bool isClearModeActivate() const { return m_isClearModeActivate; }
    void setIsClearModeActivate(bool active) { m_isClearModeActivate = active; }

private:
    QList<DVObjectPtr> layoutSelectedFrames() const;
    void forward(void (DVContextMenuTarget::*command)());
    void arrange(qint32 arrangeType);
    void flip(qint32 flipType);
    void sendImageCommand(DVContextMenuItemType item, const QStringList &imageUUIDs);
    /// The command with the image of the first of the layout's selected frames; nothing when
    /// that frame holds none.
    void sendFirstImageCommand(DVContextMenuItemType item);

    DVContextMenuTarget *m_target = nullptr;           // not owned
    DVContextMenuValidationSource *m_source = nullptr; // not owned
    QPointer<QMenu> m_shownMenu;
    bool m_isClearModeActivate = false;
};
