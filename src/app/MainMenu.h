#pragma once
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class AppDelegate;
class QAction;
class QMenu;
class QMenuBar;

/// The main menu: the application-wide commands of the application delegate, in menus that
/// every window of the program shows in its menu bar. Shortcuts follow the platform map (the
/// Command key is Ctrl). Item states are read from the delegate's queries whenever a menu opens
/// and once a second.
class MainMenu final : public QObject
{
    Q_OBJECT
public:
    /// Tags the delegate and other subsystems look items up by.
    enum Tag : int {
        ApplicationMenuTag = 100,
        AboutItemTag = 101,
        HideItemTag = 102,
        QuitItemTag = 103,
        ViewMenuTag = 2,
        TemplateFilterMenuTag = 5,
    };

    explicit MainMenu(AppDelegate *delegate, QObject *parent = nullptr);
    ~MainMenu() override;

    /// The top-level menus in menu-bar order.
    QList<QMenu *> topLevelMenus() const;
    /// The top-level menu or item with that tag, or null.
    QMenu *menuWithTag(int tag) const;
    QAction *itemWithTag(int tag) const;
    /// An item by its object name ("saveItem", "undoItem", ...), or null.
    QAction *item(const QString &name) const;
    /// Shows the menus in a window's menu bar.
    void installIn(QMenuBar *menuBar) const;

    /// Titles of the application menu and of its about, hide and quit items.
    void updateTitles(const QString &applicationName);
    void updateStates();
    /// The debug items (debug mode only).
    void addDebugItems();

private:
    QMenu *addMenu(const char *titleKey, int tag = 0);
    /// The designer's frame-ratio submenu at the end of the image menu.
    void addDesignerFrameItems(QMenu *menu);
    /// The recent projects' items of the submenu, as they are now.
    void fillRecentProjects(QMenu *recent);
    QAction *addItem(QMenu *menu, const char *name, const char *titleKey,
                     void (AppDelegate::*command)(), int tag = 0);
    /// An item whose action the key project window carries (its "selector").
    QAction *addWindowItem(QMenu *menu, const char *name, const char *titleKey,
                           const char *selector, int tag = 0);
    /// An item of the delegate's own that the key project window also validates by `selector`
    /// (it hides the browsing items while designing).
    static void addBrowsingValidation(QAction *action, const char *selector);

    static constexpr const char *kBrowsingItemProperty = "browsingItem";

    AppDelegate *m_delegate; // not owned
    std::vector<std::unique_ptr<QMenu>> m_menus;
};
