#pragma once
#include "LayoutConstraint.h"
#include "ResentProjectTableCellView.h"
#include "ShellWindowController.h"

#include <ui/controls/CustomButton.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class AppDelegate;
class ProjectDocumentController;
class ProjectTableRowView;
class QFrame;
class QLabel;
class QMenuBar;
class QTableWidget;
class StartupWindow;
class StartupWindowActionButton;
class StartupWindowDelegate;

/// The window shown while no project is open: a branded picture, a column of large action
/// buttons (new project, open project, tutorials), the recently opened projects with their
/// cloud-proofing state, and a version text that opens the about window when clicked. It
/// decides nothing itself: every choice goes to its delegate. Made once and reused for each
/// showing. Main thread only.
///
/// With recent projects the buttons stand at the right beside the list (the trailing rule has
/// priority 750, the centring one 250); without, the list is hidden and the buttons are centred
/// (250 and 750).
class StartupWindowController final : public QObject,
                                      public ShellWindowController,
                                      public CustomButtonDelegate
{
    Q_OBJECT
public:
    /// What the window reaches outside itself.
    struct Services
    {
        ProjectDocumentController *documentController = nullptr; // not owned; the recent list
        RecentProjectRowServices rows;
        /// Projects are saved in the older form (the version text says so).
        std::function<bool()> useBinaryDocumentFormat;
        /// Puts the program's menus into the window's menu bar.
        std::function<void(QMenuBar *menuBar)> installMenus;
        /// The user closed the window while nothing else is open.
        std::function<void()> lastWindowClosedByUser;
    };

    static constexpr double kRowHeight = 22.0;
    static constexpr const char *kRecentProjectsColumn = "0";

    explicit StartupWindowController(Services services, QObject *parent = nullptr);
    ~StartupWindowController() override;

    /// The start window of the program, with the delegate's services.
    static std::unique_ptr<StartupWindowController> forApplication(AppDelegate &delegate);
    /// Starts reading what the window shows first (its background picture, the font
    /// database, the string table, its buttons' pictures; the image plug-ins and the session
    /// bus its menu bar needs) on threads of their own while the launch goes on. Main thread,
    /// once the application exists; a window made without it reads them itself.
    static void prefetchWindowResources();
    /// Waits for what prefetchWindowResources() started; before the application goes.
    static void waitForPrefetchedResources();

    /// The window, made on first use.
    QWidget *window() override;
    void updateWindow() override;
    void setBuildVersionInfo() override;

    StartupWindowDelegate *delegate() const { return m_delegate; }
    void setDelegate(StartupWindowDelegate *delegate) { m_delegate = delegate; } // not owned

    /// The action buttons' clicks.
    void customButtonDidClick(CustomButton *button) override;
    void onBtnNewProject();
    void onBtnOpenProject();
    void onBtnViewTutorials();
    /// Only the version text opens the about window.
    void onBtnShowAboutWindow(QObject *sender);
    void globalUrlsDidChanged();
    double tableViewHeightOfRow(int row) const;
    int numberOfRowsInTableView() const { return int(m_arrayRecentDocs.size()); }
    /// Column "0": the row's file name without its extension; nothing for other columns.
    QVariant tableViewObjectValueForTableColumn(const QString &columnIdentifier, int row) const;
    /// The double click's action: opens the selected recent project when its file exists.
    void didSelectToOpenProject();
    void windowDidBecomeKey();
    /// A click released at a point of the window (in its coordinates).
    void mouseUp(const QPoint &windowPosition);

    QList<QUrl> arrayRecentDocs() const { return m_arrayRecentDocs; }
    /// The list of recent projects, made with the first of them (or with this call).
    QTableWidget *recentPorjectsTable();
    QWidget *buttonsGroupView() const { return m_buttonsGroupView; }
    QLabel *versionLabel() const { return m_versionLabel; }
    QWidget *projectListContainer() const { return m_projectListContainer; }
    QLabel *recentAlbumsCaptionView() const { return m_recentAlbumsCaptionView; }
    QFrame *recentAlbumsBackgroundView() const { return m_recentAlbumsBackgroundView; }
    QWidget *separatorLine() const { return m_separatorLine; }
    QWidget *windowBackgroundView() const { return m_windowBackgroundView; }
    StartupWindowActionButton *newProjectButton() const { return m_newProjectButton; }
    StartupWindowActionButton *openProjectButton() const { return m_openProjectButton; }
    StartupWindowActionButton *viewTutorialsButton() const { return m_viewTutorialsButton; }
    LayoutConstraint buttonsPanelViewTrallingConstraint() const
    {
        return m_buttonsPanelViewTrallingConstraint;
    }
    LayoutConstraint buttonsPanleViewVerticalCenterConstraint() const
    {
        return m_buttonsPanleViewVerticalCenterConstraint;
    }
    /// The row view and the cell view of a listed row; null outside the list.
    ProjectTableRowView *rowViewForRow(int row) const;
    ResentProjectTableCellView *cellViewForRow(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDidLoad();
    void awakeFromNib();
    void customInit();
    void reloadData();
    ResentProjectTableCellView *tableViewViewForRow(int row);
    void updateRowSelection();
    void layOutContent();

    Services m_services;
    StartupWindowDelegate *m_delegate = nullptr; // not owned
    std::unique_ptr<StartupWindow> m_window;
    QWidget *m_contentView = nullptr;
    QTableWidget *m_recentPorjectsTable = nullptr;
    QWidget *m_buttonsGroupView = nullptr;
    QLabel *m_versionLabel = nullptr;
    QWidget *m_projectListContainer = nullptr;
    QLabel *m_recentAlbumsCaptionView = nullptr;
    QFrame *m_recentAlbumsBackgroundView = nullptr;
    QWidget *m_separatorLine = nullptr;
    QWidget *m_windowBackgroundView = nullptr;
    StartupWindowActionButton *m_newProjectButton = nullptr;
    StartupWindowActionButton *m_openProjectButton = nullptr;
    StartupWindowActionButton *m_viewTutorialsButton = nullptr;
    LayoutConstraint m_buttonsPanelViewTrallingConstraint;
    LayoutConstraint m_buttonsPanleViewVerticalCenterConstraint;
    QList<QUrl> m_arrayRecentDocs;
};
