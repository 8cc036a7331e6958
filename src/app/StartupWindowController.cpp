/*
 * Builds the start window on first request and keeps its recent-project list, button column and
 * version text current. Loading runs in a fixed order: windowDidLoad() makes the widgets,
 * awakeFromNib() gives them their looks, and customInit() installs the event filter and calls
 * updateWindow(), which reads the recent documents, lays out the content and refills the rows.
 * Pictures, fonts and strings can be read ahead on other threads; the results wait in one shared
 * static until a window takes them. Clicks and keys arrive through customButtonDidClick(),
 * eventFilter() and the table's signals, and leave through the delegate or the services.
 */
#include "StartupWindowController.h"

#include "AppDelegate.h"
#include "CloudProofingManagerInterface.h"
#include "MainMenu.h"
#include "PictureView.h"
#include "ProjectDocumentController.h"
#include "ProjectTableRowView.h"
#include "StartupWindow.h"
#include "StartupWindowActionButton.h"
#include "StartupWindowDelegate.h"
#include "StartupWindowScroller.h"

#include <document/ProofingProjectKey.h>
#include <ui/controls/SkinImages.h>
#include <ui/controls/WindowPlacement.h>
#include <webapi/FVWebAPI.h>

#include <foundation/AlertService.h>
#include <foundation/Utilities+Alerts.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/BrandedUrlManager.h>
#include <foundation/LocalizedStrings.h>
#include <platform/Dispatch.h>
#include <platform/MemoryPages.h>
#include <platform/NotificationCenter.h>

#include <QApplication>
#include <QBuffer>
#include <QDBusConnection>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <future>
#include <utility>

namespace {

// Matched as text, so the spelling must be the same where the notification is posted.
constexpr const char *kGlobalUrlsDidChangeNotification =
    "CloudProofingReportUpdateGlobalUrlDidChanged";

// The window's layout, in points: a branded band on top, the list at the left below it and the
// button column at the right of the list, or centred without it.
constexpr int kContentWidth = 880;
constexpr int kContentHeight = 520;
constexpr int kBannerHeight = 172;
constexpr int kMargin = 24;
constexpr int kListWidth = 540;
constexpr int kButtonWidth = 248;
// Three buttons and two gaps take 3 * 92 + 2 * 12 = 300, exactly the height left for the band: 520
// - 172 - 2 * 24. A larger button or gap makes the column stick out above and below the list
// unless the content height grows too.
constexpr int kButtonHeight = 92;
constexpr int kButtonSpacing = 12;
constexpr int kCaptionHeight = 40;

// The list's band: a pale panel with a hairline border and round corners, the list on it.
const QColor kListBackground(0xf8, 0xf9, 0xfb);

class RoundedPanel final : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xe1, 0xe5, 0xea), 1.0));
        painter.setBrush(kListBackground);
        // Moved in by half a point so that the one-point stroke lies wholly inside the widget;
        // centred on the edge, half of it would be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    }
};

// The rows are widgets that draw themselves, the selected one in its own colour: the table
// draws nothing of its own under them, neither a selection nor a focus frame.
class RowWidgetsDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override {}
};

// The action buttons of the column, top to bottom.
struct ActionButtonKind
{
    const char *name;
    const char *titleKey;
    const char *imageName;
};
// windowDidLoad() asks for these by position (0, 1, 2), and the pictures read ahead use the same
// index, so a change of order here has to be followed there.
constexpr std::array<ActionButtonKind, 3> kActionButtons = {{
    {"newProjectButton", "StartupWindowNewProject", "startup_new_project"},
    {"openProjectButton", "StartupWindowOpenProject", "startup_open_project"},
    {"viewTutorialsButton", "StartupWindowViewTutorials", "startup_tutorials"},
}};
// The buttons' pictures are drawn twice as dense whatever the screen.
constexpr qreal kActionButtonPictureRatio = 2.0;

using ActionButtonPictures = std::array<QImage, kActionButtons.size()>;

// What prefetchWindowResources() started; each is taken once.
struct PrefetchedResources
{
    // Stays valid until awakeFromNib() takes the picture; prefetchWindowResources() reads that as
    // "already started".
    std::future<QImage> background;
    // Carries no result; it is there to be waited for.
    std::future<void> fonts;
    // The string table first, then the image plug-ins and the session bus, then the buttons'
    // pictures: in the order the window asks for them.
    std::future<ActionButtonPictures> buttonPictures;
};

// Nothing here locks, so the futures are to be started, waited for and taken on one thread, the
// main one. A future from std::async that is still held when the program ends waits for its thread
// as it is destroyed.
PrefetchedResources &prefetched()
{
    static PrefetchedResources resources;
    return resources;
}

// Qt asks every image plug-in whether it reads PNG before it reads one itself (the menu bar's
// first icon does); loading them here spares the window that wait.
void loadImagePlugins()
{
    QBuffer nothing;
    // The buffer is empty and the answer is dropped: asking is enough to have the plug-ins loaded.
    QImageReader(&nothing, "png").canRead();
}

// Pixmaps keep pictures with transparency premultiplied; converting on the reading thread
// leaves the pixmap nothing to convert.
QImage forPixmap(QImage picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    // Called on an rvalue, the conversion can work in the picture's own memory instead of making a
    // second copy.
    return std::move(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The picture of button `index`: read ahead for the first window, read now for any other.
QImage takeActionButtonPicture(size_t index)
{
    // One get() delivers all the pictures while the buttons ask for them singly, so the rest wait
    // here between calls.
    static ActionButtonPictures ahead;
    // Waits if the thread is still reading, and leaves the future invalid, so the set is fetched
    // once for each prefetch.
    if (prefetched().buttonPictures.valid())
        ahead = prefetched().buttonPictures.get();
    // Taking a picture leaves a null one in its place. A second window therefore finds the slot
    // empty and reads its own, as does a button whose picture could not be read ahead.
    if (!ahead[index].isNull())
        return std::exchange(ahead[index], QImage());
    return SkinImages::pictureNamed(QLatin1String(kActionButtons[index].imageName),
                                    kActionButtonPictureRatio);
}

// The button belongs to `parent`. `index` must lie within kActionButtons; the caller sets the
// delegate.
StartupWindowActionButton *makeActionButton(QWidget *parent, size_t index)
{
    const ActionButtonKind &kind = kActionButtons[index];
    auto *button = new StartupWindowActionButton(parent);
    button->setObjectName(QLatin1String(kind.name));
    button->customInit();
    button->colorNormalUp = QColor(0xf3, 0xf5, 0xf8);
    button->colorHoverUp = QColor(0xe6, 0xec, 0xf3);
    button->colorNormalDown = QColor(0xd9, 0xe2, 0xec);
    button->colorHoverDown = QColor(0xd9, 0xe2, 0xec);
    button->colorDisabledUp = QColor(0xf6, 0xf7, 0xf8);
    button->setColorFont(QColor(0x1f, 0x2d, 0x3a));
    button->setFontSize(13);
    button->setRadiusX(8);
    button->setRadiusY(8);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setTitle(localized(kind.titleKey));
    button->setImage(QPixmap::fromImage(takeActionButtonPicture(index)));
    return button;
}

// Menus, tool tips and tool windows do not count, as their window types differ from the two
// compared here. A minimised window does count: Qt still calls it visible.
bool hasOtherVisibleWindow(const QWidget *except)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window != except && window->isVisible()
            && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
            return true;
    }
    return false;
}

} // namespace

// Call on the main thread once the application object exists, since the platform name and the
// application font are asked of it. The call is optional: whoever finds nothing read ahead reads
// for itself.
void StartupWindowController::prefetchWindowResources()
{
    PrefetchedResources &resources = prefetched();
    // The background stands for the whole set. While it is waiting a second call does nothing;
    // once a window has taken it, a new call starts all three threads again.
    if (resources.background.valid())
        return;
    // First, as the window's first text waits for it longest: the font database (thread-safe)
    // is filled. The fonts that stand in for the application font's missing characters are
    // looked for once for all threads, so that look is made here too (the text itself is laid
    // out with fonts each thread opens for itself).
    resources.fonts = std::async(std::launch::async, [] {
        // The font set-up fills some hundreds of KiB of this thread's heap.
        const MemoryPages::HeapAhead heapAhead(768 * 1024);
        // Neither this result nor the height below is used; the calls are made for what Qt sets up
        // on the way.
        QFontDatabase::families();
        QFontMetrics(QGuiApplication::font()).height();
    });
    // The background's path is found here: the program's folder is known on the main thread
    // before the readers ask for it.
    resources.background = std::async(
        std::launch::async, [path = BrandedBuildManager::startupWindowBackgroundImagePath()] {
            return SkinImages::readPicture(path);
        });
    // On a desktop the first menu bar looks on the session bus for a global menu, which
    // connects to the bus first; the connection is made here instead.
    const QString platform = QGuiApplication::platformName();
    // "xcb" must match in full, while the prefix also takes in names such as "wayland-egl". On
    // other platforms, "offscreen" for one, the bus is left alone.
    const bool onDesktop =
        platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
    resources.buttonPictures = std::async(std::launch::async, [onDesktop] {
        LocalizedStrings::load();
        loadImagePlugins();
        if (onDesktop)
            QDBusConnection::sessionBus();
        // The pictures stay QImage on this thread, because pixmaps belong to the main thread;
        // makeActionButton() turns each into a pixmap there.
        ActionButtonPictures pictures;
        for (size_t index = 0; index < kActionButtons.size(); ++index)
            pictures[index] = forPixmap(SkinImages::pictureNamed(
                QLatin1String(kActionButtons[index].imageName), kActionButtonPictureRatio));
        return pictures;
    });
}

// Waits without taking: the futures stay valid and the first window still gets their results.
// Those never started or already taken are skipped, since waiting on an invalid future is
// undefined.
void StartupWindowController::waitForPrefetchedResources()
{
    PrefetchedResources &resources = prefetched();
    if (resources.fonts.valid())
        resources.fonts.wait();
    if (resources.background.valid())
        resources.background.wait();
    if (resources.buttonPictures.valid())
        resources.buttonPictures.wait();
}

StartupWindowController::StartupWindowController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

StartupWindowController::~StartupWindowController()
{
    // The observer's callback holds `this`, so it has to be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The window's widgets send events as they go; the filter would read the half-destroyed
    // list then.
    if (m_recentPorjectsTable) {
        m_recentPorjectsTable->viewport()->removeEventFilter(this);
        m_recentPorjectsTable->removeEventFilter(this);
    }
    if (m_window)
        m_window->removeEventFilter(this);
    // Destroyed here rather than along with the members, so that the widgets go while the rest of
    // this object is still whole.
    m_window.reset();
}

// The service functions hold `delegate` by reference, so it must outlive the controller.
std::unique_ptr<StartupWindowController> StartupWindowController::forApplication(
    AppDelegate &delegate)
{
    Services services;
    services.documentController = delegate.documentController();
    services.rows.cloudProofingManager = delegate.cloudProofingManager();
    services.rows.isNetworkConnection = [] {
        return FVWebAPI::sharedInstance().isNetworkConnection();
    };
    services.rows.isProofingLoginActive = [&delegate] {
        return delegate.proofingLogoutButtonEnable();
    };
    services.useBinaryDocumentFormat = [&delegate] { return delegate.useBinaryDocumentFormat(); };
    services.installMenus = [&delegate](QMenuBar *menuBar) {
        delegate.mainMenu()->installIn(menuBar);
    };
    // Without a dock to come back from, a program with no window left would go on unseen.
    services.lastWindowClosedByUser = [&delegate] {
        // Asked when the window closes, not when the services are set up, so the answer reflects
        // the documents open at that moment.
        ProjectDocumentController *documents = delegate.documentController();
        if (!documents || documents->documents().isEmpty())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    };
    auto controller = std::make_unique<StartupWindowController>(std::move(services));
    controller->setDelegate(&delegate);
    return controller;
}

// The window stays owned by the controller; callers must not delete it.
QWidget *StartupWindowController::window()
{
    if (!m_window)
        windowDidLoad();
    return m_window.get();
}

void StartupWindowController::windowDidLoad()
{
    // Set before anything else: customInit() ends up in updateWindow(), and with a null window
    // that would start the loading over again.
    m_window = std::make_unique<StartupWindow>();
    m_window->setObjectName(QStringLiteral("StartupWindow"));
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Ties the window to what its layout asks for, the 880 by 520 content plus any menu bar, so
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (m_services.installMenus) {
        auto *menuBar = new QMenuBar(m_window.get());
        m_services.installMenus(menuBar);
        layout->setMenuBar(menuBar);
    }
    m_contentView = new QWidget(m_window.get());
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_contentView->setFixedSize(kContentWidth, kContentHeight);
    layout->addWidget(m_contentView);

    // Siblings made later lie on top. The picture comes first and the version label last, so the
    // label shows on the banner; likewise the rounded panel is made before the caption and list
    // that stand on it.
    auto *background = new PictureView(m_contentView);
    background->setObjectName(QStringLiteral("windowBackgroundView"));
    m_windowBackgroundView = background;

    m_recentAlbumsBackgroundView = new RoundedPanel(m_contentView);
    m_recentAlbumsBackgroundView->setObjectName(QStringLiteral("recentAlbumsBackgroundView"));
    m_recentAlbumsCaptionView = new QLabel(m_contentView);
    m_recentAlbumsCaptionView->setObjectName(QStringLiteral("recentAlbumsCaptionView"));
    m_projectListContainer = new QWidget(m_contentView);
    m_projectListContainer->setObjectName(QStringLiteral("projectListContainer"));
    m_separatorLine = new QWidget(m_contentView);
    m_separatorLine->setObjectName(QStringLiteral("separatorLine"));
    m_buttonsGroupView = new QWidget(m_contentView);
    m_buttonsGroupView->setObjectName(QStringLiteral("buttonsGroupView"));
    m_newProjectButton = makeActionButton(m_buttonsGroupView, 0);
    m_openProjectButton = makeActionButton(m_buttonsGroupView, 1);
    m_viewTutorialsButton = makeActionButton(m_buttonsGroupView, 2);
    for (StartupWindowActionButton *button :
         {m_newProjectButton, m_openProjectButton, m_viewTutorialsButton})
        button->setDelegate(this);
    m_versionLabel = new QLabel(m_contentView);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));

    // Both calls need every widget made above. The project table is the exception:
    // recentPorjectsTable() makes it when there is something to list.
    awakeFromNib();
    customInit();
    m_window->setWindowTitle(BrandedBuildManager::longAppName());
}

// Sets colours, fonts, texts and the banner picture only; positions are left to layOutContent().
void StartupWindowController::awakeFromNib()
{
    QPalette colours = m_window->palette();
    colours.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(colours);
    m_window->setAutoFillBackground(true);

    // A plain child widget does not fill its background unless told to; without this the separator
    // would not be seen.
    m_separatorLine->setAutoFillBackground(true);
    QPalette separator = m_separatorLine->palette();
    separator.setColor(QPalette::Window,
                       QColor::fromRgbF(0.9333f, 0.9333f, 0.9373f, 1.0f)); // 238, 238, 239
    m_separatorLine->setPalette(separator);

    // get() waits for a reader that is still busy and empties the future, so a window made later
    // reads the file itself.
    std::future<QImage> &background = prefetched().background;
    static_cast<PictureView *>(m_windowBackgroundView)
        ->setPicture(background.valid()
                         ? QPixmap::fromImage(background.get())
                         : QPixmap::fromImage(SkinImages::readPicture(
                             BrandedBuildManager::startupWindowBackgroundImagePath())));

    QFont caption = m_recentAlbumsCaptionView->font();
    caption.setPixelSize(13);
    caption.setBold(true);
    m_recentAlbumsCaptionView->setFont(caption);
    QPalette captionColours = m_recentAlbumsCaptionView->palette();
    captionColours.setColor(QPalette::WindowText, QColor(0x3b, 0x46, 0x52));
    m_recentAlbumsCaptionView->setPalette(captionColours);
    m_recentAlbumsCaptionView->setText(LocalizedStrings::text("StartupWindowRecentProjects"));

    QFont version = m_versionLabel->font();
    version.setPixelSize(11);
    m_versionLabel->setFont(version);
    QPalette versionColours = m_versionLabel->palette();
    // White at 210 of 255, about 82 percent opaque, so a little of the banner shows through the
    // text.
    versionColours.setColor(QPalette::WindowText, QColor(255, 255, 255, 210));
    m_versionLabel->setPalette(versionColours);
    m_versionLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_versionLabel->setCursor(Qt::PointingHandCursor);
    setBuildVersionInfo();
}

void StartupWindowController::customInit()
{
    m_window->installEventFilter(this);
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kGlobalUrlsDidChangeNotification), this,
        [this](const Notification &) { globalUrlsDidChanged(); });
    updateWindow();
    WindowPlacement::centreOnScreen(m_window.get());
}

QTableWidget *StartupWindowController::recentPorjectsTable()
{
    // This comes before the test below because loading the window can itself make the table, by
    // way of customInit() and updateWindow(). Called from within that loading, window() returns at
    // once, as m_window is already set.
    window();
    if (m_recentPorjectsTable)
        return m_recentPorjectsTable;
    // Made with the first recent project: a launch without any shows no list and makes none.
    auto *table = new QTableWidget(m_projectListContainer);
    m_recentPorjectsTable = table;
    table->setObjectName(QStringLiteral("recentPorjectsTable"));
    table->setColumnCount(1);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(int(kRowHeight));
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table takes over the scroll bar, and the item delegate further down is made its child,
    // so neither needs deleting here.
    table->setVerticalScrollBar(new StartupWindowScroller(Qt::Vertical));
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QPalette tableColours = table->palette();
    // Both roles take the panel's colour, so the list shows no edge against the panel it lies on.
    tableColours.setColor(QPalette::Base, kListBackground);
    tableColours.setColor(QPalette::Window, kListBackground);
    table->setPalette(tableColours);
    table->setItemDelegate(new RowWidgetsDelegate(table));
    table->setGeometry(0, 0, m_projectListContainer->width(), m_projectListContainer->height());
    // A child added to a window already on screen stays hidden until shown, and the table may be
    // made long after the window opened, when the first recent project appears.
    table->show();
    connect(table, &QTableWidget::doubleClicked, this,
            &StartupWindowController::didSelectToOpenProject);
    connect(table, &QTableWidget::itemSelectionChanged, this,
            &StartupWindowController::updateRowSelection);
    // Mouse events go to the viewport and key events to the table itself, so eventFilter() has to
    // watch both.
    table->viewport()->installEventFilter(this);
    table->installEventFilter(this);
    return table;
}

void StartupWindowController::updateWindow()
{
    // Loading does the whole update, since customInit() calls back here with the window set; going
    // on would only repeat it.
    if (!m_window) {
        windowDidLoad();
        return;
    }
    m_arrayRecentDocs = m_services.documentController
                            ? m_services.documentController->recentDocumentURLs()
                            : QList<QUrl>();
    const bool hasRecent = !m_arrayRecentDocs.isEmpty();
    // Comes before layOutContent() and reloadData(), which both pass over a missing table. Once
    // made it stays: when the list empties, it is hidden with its container and reloadData() takes
    // it down to no rows.
    if (hasRecent)
        recentPorjectsTable();
    m_projectListContainer->setVisible(hasRecent);
    m_recentAlbumsBackgroundView->setVisible(hasRecent);
    m_recentAlbumsCaptionView->setVisible(hasRecent);
    m_separatorLine->setVisible(hasRecent);
    // The two priorities are always changed as a pair. No layout engine reads them in this class;
    // layOutContent() compares them to choose the place of the button column.
    m_buttonsPanelViewTrallingConstraint.priority =
        hasRecent ? LayoutConstraint::kDefaultHigh : LayoutConstraint::kDefaultLow;
    m_buttonsPanleViewVerticalCenterConstraint.priority =
        hasRecent ? LayoutConstraint::kDefaultLow : LayoutConstraint::kDefaultHigh;
    layOutContent();
    reloadData();
    m_contentView->update();
}

// Plain arithmetic on the constants above; the window's own layout manages the content view as a
// whole and none of the widgets in it.
void StartupWindowController::layOutContent()
{
    m_windowBackgroundView->setGeometry(0, 0, kContentWidth, kBannerHeight);
    m_versionLabel->setGeometry(kMargin + 4, kBannerHeight - 46, 360, 34);
    // The band starts at 172 + 24 = 196 and is 520 - 196 - 24 = 300 high.
    const int bandTop = kBannerHeight + kMargin;
    const int bandHeight = kContentHeight - bandTop - kMargin;
    m_recentAlbumsBackgroundView->setGeometry(kMargin, bandTop, kListWidth, bandHeight);
    m_recentAlbumsCaptionView->setGeometry(kMargin + 16, bandTop, kListWidth - 32, kCaptionHeight);
    // One point in at either side leaves the panel's border visible, and 8 points at the bottom
    // clear its round corners: 538 by 252 at 25, 236.
    m_projectListContainer->setGeometry(kMargin + 1, bandTop + kCaptionHeight, kListWidth - 2,
                                        bandHeight - kCaptionHeight - 8);
    if (m_recentPorjectsTable)
        m_recentPorjectsTable->setGeometry(0, 0, m_projectListContainer->width(),
                                           m_projectListContainer->height());
    // Halfway between list and buttons: the list ends at 24 + 540 = 564, the buttons start at 608,
    // and half of the 44 between them puts the line at 586.
    const int separatorX =
        kMargin + kListWidth + (kContentWidth - kMargin * 2 - kListWidth - kButtonWidth) / 2;
    m_separatorLine->setGeometry(separatorX, bandTop, 1, bandHeight);

    const int columnHeight = 3 * kButtonHeight + 2 * kButtonSpacing;
    // With recent projects the column starts at 880 - 24 - 248 = 608; without any it is centred at
    // (880 - 248) / 2 = 316.
    const int columnX = m_buttonsPanelViewTrallingConstraint.priority
                                > m_buttonsPanleViewVerticalCenterConstraint.priority
                            ? kContentWidth - kMargin - kButtonWidth
                            : (kContentWidth - kButtonWidth) / 2;
    m_buttonsGroupView->setGeometry(columnX, bandTop + (bandHeight - columnHeight) / 2,
                                    kButtonWidth, columnHeight);
    int y = 0;
    for (StartupWindowActionButton *button :
         {m_newProjectButton, m_openProjectButton, m_viewTutorialsButton}) {
        button->move(0, y);
        y += kButtonHeight + kButtonSpacing;
    }
}

// Fills the rows from the list already held, without asking the document controller again;
// updateWindow() does that before it calls here.
void StartupWindowController::reloadData()
{
    QTableWidget *table = m_recentPorjectsTable;
    const int rows = numberOfRowsInTableView();
    if (!table)
        return;
    // Set before any cell is made, as a widget can only be put into a row that exists. Rows cut
    // off here lose their widgets; the others keep theirs for reuse.
    table->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        table->setRowHeight(row, int(tableViewHeightOfRow(row)));
        ResentProjectTableCellView *cell = tableViewViewForRow(row);
        // Repeated for reused cells as well: when the first of five projects leaves the list, the
        // widgets stay where they are and each path moves up a row.
        cell->updateWithProjectPath(proofingProjectKey(m_arrayRecentDocs.at(row)));
    }
    // Row views made just now have not been told whether they are selected.
    updateRowSelection();
}

// Returns the cell already in the row or makes one. The table must exist and the row must be below
// its row count, which reloadData() sees to.
ResentProjectTableCellView *StartupWindowController::tableViewViewForRow(int row)
{
    if (ResentProjectTableCellView *reused = cellViewForRow(row))
        return reused;
    auto *rowView = new ProjectTableRowView;
    rowView->setSelectionHighlightStyle(ProjectTableRowView::RegularHighlight);
    std::unique_ptr<ResentProjectTableCellView> cell =
        ResentProjectTableCellView::loadResentProjectTableCellView(m_services.rows);
    // Ownership passes down the line: the row view takes the cell, and the table takes the row
    // view in setCellWidget().
    rowView->setCellView(cell.release());
    m_recentPorjectsTable->setCellWidget(row, 0, rowView);
    return cellViewForRow(row);
}

// Null without a table, for a row outside it, and for a row that has no widget yet.
// tableViewViewForRow() relies on the last case to know that it must make one.
ProjectTableRowView *StartupWindowController::rowViewForRow(int row) const
{
    if (!m_recentPorjectsTable || row < 0 || row >= m_recentPorjectsTable->rowCount())
        return nullptr;
    return qobject_cast<ProjectTableRowView *>(m_recentPorjectsTable->cellWidget(row, 0));
}

ResentProjectTableCellView *StartupWindowController::cellViewForRow(int row) const
{
    ProjectTableRowView *rowView = rowViewForRow(row);
    return rowView ? qobject_cast<ResentProjectTableCellView *>(rowView->cellView()) : nullptr;
}

// RowWidgetsDelegate keeps the table from drawing a selection, so the state has to be passed to
// the row views, which draw it themselves.
void StartupWindowController::updateRowSelection()
{
    if (!m_recentPorjectsTable)
        return;
    const int selected = m_recentPorjectsTable->currentRow();
    // The current row alone is not enough: clearSelection() leaves it set, and the row would go on
    // looking selected after a click on the empty part of the list.
    const bool hasSelection = m_recentPorjectsTable->selectionModel()
                              && m_recentPorjectsTable->selectionModel()->hasSelection();
    for (int row = 0; row < m_recentPorjectsTable->rowCount(); ++row) {
        if (ProjectTableRowView *rowView = rowViewForRow(row))
            rowView->setSelected(hasSelection && row == selected);
    }
}

void StartupWindowController::setBuildVersionInfo()
{
    if (!m_versionLabel)
        return;
    QString date = ApplicationVersion::buildDate();
    // The service may be unset, and calling an empty std::function throws, so it is tested first.
    if (m_services.useBinaryDocumentFormat && m_services.useBinaryDocumentFormat())
        date += QStringLiteral(" old-format");
    const QString text =
        LocalizedStrings::text("StartupWindowVersion").arg(ApplicationVersion::shortVersionString())
        + QStringLiteral("\n") + LocalizedStrings::text("StartupWindowBuildDate").arg(date);
    m_versionLabel->setText(text);
}

void StartupWindowController::customButtonDidClick(CustomButton *button)
{
    if (button == m_newProjectButton)
        onBtnNewProject();
    else if (button == m_openProjectButton)
        onBtnOpenProject();
    else if (button == m_viewTutorialsButton)
        onBtnViewTutorials();
}

void StartupWindowController::onBtnNewProject()
{
    if (m_delegate)
        m_delegate->startupWindowDidSelectToCreateNewDocument();
}

void StartupWindowController::onBtnOpenProject()
{
    if (m_delegate)
        m_delegate->startupWindowDidSelectToOpenDocument();
}

// Unlike the other two buttons this one needs no delegate; the address goes straight to the
// browser.
void StartupWindowController::onBtnViewTutorials()
{
    Utilities::openURLInBrowser(BrandedUrlManager::tutorialUrl());
}

// Acts for the version label alone; a null sender or any other is ignored.
void StartupWindowController::onBtnShowAboutWindow(QObject *sender)
{
    if (sender && sender == m_versionLabel && m_delegate)
        m_delegate->startupWindowDidSelectToOpenAboutWindow();
}

// The recent documents themselves have not changed, so refreshing the cells is enough and nothing
// is laid out again.
void StartupWindowController::globalUrlsDidChanged()
{
    reloadData();
    if (m_contentView)
        m_contentView->update();
}

double StartupWindowController::tableViewHeightOfRow(int) const
{
    return kRowHeight;
}

QVariant StartupWindowController::tableViewObjectValueForTableColumn(
    const QString &columnIdentifier, int row) const
{
    // toInt() also gives 0 for text that is no number, so such an identifier counts as the first
    // column.
    if (columnIdentifier.toInt() != 0 || row < 0 || row >= m_arrayRecentDocs.size())
        return {};
    // Drops the last suffix only: "/work/My%20Book.v2.abc" gives "My Book.v2".
    return QFileInfo(m_arrayRecentDocs.at(row).path(QUrl::FullyDecoded)).completeBaseName();
}

// Goes by the selected row rather than a clicked index, so that double clicks and the Return key
// can share it.
void StartupWindowController::didSelectToOpenProject()
{
    const QModelIndexList selected = m_recentPorjectsTable
                                         ? m_recentPorjectsTable->selectionModel()->selectedRows()
                                         : QModelIndexList();
    const qsizetype row = selected.isEmpty() ? -1 : selected.first().row();
    // A row outside the list, or none (-1, compared as an unsigned number).
    if (size_t(row) >= size_t(m_arrayRecentDocs.size()))
        return;
    // A copy, not a reference: while the alert below is open the window can be activated again,
    // and updateWindow() then replaces the list.
    const QUrl url = m_arrayRecentDocs.at(row);
    const QString path = url.toLocalFile();
    // A folder at this path counts as not found, just as a missing file does.
    if (QFileInfo(path).isFile()) {
        if (m_delegate)
            m_delegate->startupWindowDidSelectToOpenRecentDocumentFromURL(url);
        return;
    }
    AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
        LocalizedStrings::text("ProjectNotFound"), {LocalizedStrings::text("OkPopupAlertButton")},
        LocalizedStrings::text("ProjectNotFoundInformativeText").arg(path));
    alert.request().parentWindow = m_window.get();
    alert.runModal();
    // Gone for good when its folder is still there; a project on a disk that is not mounted
    // keeps its place in the list.
    if (m_services.documentController && QFileInfo(QFileInfo(path).path()).isDir())
        m_services.documentController->removeRecentDocumentURL(url);
    // Needed even when the entry was kept, as the recent documents may have changed while the
    // alert was open.
    updateWindow();
}

// Updates at once with what is known, and a second time when the cloud manager reports back, so
// the list never waits for the network.
void StartupWindowController::windowDidBecomeKey()
{
    if (CloudProofingManagerInterface *cloud = m_services.rows.cloudProofingManager) {
        cloud->updateRecentProjectsProofingAlbumPropertiesWithCompletionBlock(
            [this](const std::optional<QStringList> &) {
                // The names handed to the block are not used: the update reads everything anew. It
                // goes through Dispatch::main because it touches widgets.
                Dispatch::main(this, [this] { updateWindow(); });
            });
    }
    updateWindow();
}

// Labels and plain widgets ignore mouse releases, which therefore travel up to the window, where
// eventFilter() picks them up in window coordinates. childAt() then finds what was under the
// pointer.
void StartupWindowController::mouseUp(const QPoint &windowPosition)
{
    if (!m_window)
        return;
    QWidget *hit = m_window->childAt(windowPosition);
    // The test for null comes first: with no label hit and no version label made, the comparison
    // alone would hold.
    if (auto *label = qobject_cast<QLabel *>(hit); label && label == m_versionLabel)
        onBtnShowAboutWindow(label);
}

// Returning true swallows an event. The window's own events are only watched and go on to their
// usual handling; some of the table's are swallowed.
bool StartupWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get()) {
        switch (event->type()) {
        case QEvent::WindowActivate:
            windowDidBecomeKey();
            break;
        case QEvent::MouseButtonRelease:
            mouseUp(static_cast<QMouseEvent *>(event)->position().toPoint());
            break;
        case QEvent::Close:
            // spontaneous() holds for a close that comes from the window system, not for one made
            // by calling close(), so the program can put this window away without ending itself.
            // The window is still visible at this point, hence it is left out of the search.
            if (event->spontaneous() && !hasOtherVisibleWindow(m_window.get())
                && m_services.lastWindowClosedByUser)
                m_services.lastWindowClosedByUser();
            break;
        default:
            break;
        }
    } else if (m_recentPorjectsTable && watched == m_recentPorjectsTable->viewport()) {
        // A click below the last row leaves no selection, so a double click there opens nothing.
        if (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick) {
            const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
            if (!m_recentPorjectsTable->indexAt(position).isValid()) {
                m_recentPorjectsTable->clearSelection();
                // With the selection just cleared, this stops at the row check and opens nothing.
                if (event->type() == QEvent::MouseButtonDblClick)
                    didSelectToOpenProject();
                // Swallowed, so the table does not handle the press as well.
                return true;
            }
        }
    } else if (watched == m_recentPorjectsTable && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Enter is the one on the keypad. The key is swallowed after use, so the table's own
        // handling of it does not run.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            didSelectToOpenProject();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
