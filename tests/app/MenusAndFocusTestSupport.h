#pragma once
// The real program for the window tests of menus, keys and focus on a virtual X server with a
// window manager, driven through the X server's own pointer, wheel and keyboard (ServerInput).
#include "AppTestSupport.h"
#include "DrawnAlertSupport.h"

#include <RecordingAlertService.h>
#include <ServerInput.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <app/MainMenu.h>
#include <app/ProjectDocumentsController.h>
#include <app/ProjectWindowAdapter.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/canvas/DVTextView.h>
#include <designer/chrome/DVContextMenuManager.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVTextFrame.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/UndoManager.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <ui/controls/AlertWithHelpService.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>

inline bool menusWaitFor(const std::function<bool()> &done, int milliseconds = 10000)
{
    return QTest::qWaitFor(done, milliseconds);
}

/// The X server's own input reaches the program only where a window manager runs beside it.
inline bool menusCanDrive()
{
    return !qEnvironmentVariableIsEmpty("FOLVARA_TEST_WINDOW_MANAGER")
        && ServerInput::isAvailable();
}

/// Writes a new 24 x 12 inch album of the "Test Lab" over the shipped Landscape library to
/// `path`, `extra` added to its specification; false when it could not be written.
inline bool saveTestLabProject(const QString &path, const QVariantMap &extra = {})
{
    FVProjectDocument document;
    document.assignNewUUID();
    TemplatesManager::globalManager()->loadLibraries(false);
    document.setArrayLibrariesNames({QStringLiteral("Landscape")});
    if (!document.loadCashedLibraryLayouts())
        return false;
    QVariantMap specification{
        {QStringLiteral("album_size"), QStringLiteral("{24, 12}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.25, 12.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
        {QStringLiteral("pages_count_increment"), qint64(4)},
        {QStringLiteral("company_name"), QStringLiteral("Test Lab")},
    };
    specification.insert(extra);
    document.albumManager()->setSpecificationsOptions(specification);
    document.setLibPageOrientations(LibraryPageOrientation::Landscape);
    document.setFileURL(QUrl::fromLocalFile(path));
    document.setFullPathOnDisk(path);
    return document.saveDocument();
}

/// Writes a 24 x 12 inch album of `spreads` spreads of three photographs each over the shipped
/// Landscape library to `path`, the photographs (and 30 more, not placed) written into `shoot`,
/// `extra` added to its specification; false when something could not be written.
inline bool saveSpreadsProject(const QString &path, const QString &shoot, int spreads,
                               const QVariantMap &extra = {})
{
    FVProjectDocument document;
    document.assignNewUUID();
    TemplatesManager::globalManager()->loadLibraries(false);
    document.setArrayLibrariesNames({QStringLiteral("Landscape")});
    if (!document.loadCashedLibraryLayouts())
        return false;
    QStringList uuids;
    for (int i = 0; i < spreads * 3 + 30; ++i) {
        QImage picture(QSize(150, 100), QImage::Format_RGB32);
        picture.fill(QColor::fromHsv((i * 37) % 360, 120, 200));
        const QString file = shoot + QStringLiteral("/IMG_%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        if (!picture.save(file, "JPEG"))
            return false;
        auto image = std::make_shared<ImageResource>();
        image->setUuid(QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')));
        image->setPathToOriginalFile(file);
        image->setOriginalImageSize(QSizeF(150, 100));
        document.imagesManager()->addImportedImage(image);
        uuids.append(image->uuid());
    }
    AlbumManager *album = document.albumManager();
    QVariantMap specification{
        {QStringLiteral("album_size"), QStringLiteral("{24, 12}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.25, 12.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
    };
    specification.insert(extra);
    album->setSpecificationsOptions(specification);
    document.setLibPageOrientations(LibraryPageOrientation::Landscape);
    for (int spread = 0; spread < spreads; ++spread) {
        SpreadElementPtr element = SpreadElement::createWithDocument(&document);
        element->addUUIDs(uuids.mid(spread * 3, 3));
        album->addSpreadToCurrentSpreads(element, spread);
    }
    album->updateTimelineForPublishingDestination();
    for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination())
        spread->updateLayout();
    document.setFileURL(QUrl::fromLocalFile(path));
    document.setFullPathOnDisk(path);
    return document.saveDocument();
}

inline AppServices menusTestServices()
{
    AppServices services = AppServices::standard();
    services.redirectStandardError = {};
    services.updater.reset();
    return services;
}

inline FVProjectWindow *menusProjectWindowOf(AppDelegate &app, const QString &path)
{
    auto *documents = static_cast<ProjectDocumentsController *>(app.documentController());
    OpenProjectDocument *open = documents->documentForURL(QUrl::fromLocalFile(path));
    return open && open->window() ? open->window()->projectWindow() : nullptr;
}

/// Opens a menu of the window's menu bar with a click on its title.
inline QMenu *menusOpenBarMenu(QMainWindow *window, const char *titleKey)
{
    QMenuBar *bar = window->menuBar();
    for (QAction *entry : bar->actions()) {
        if (!entry->menu() || entry->menu()->objectName() != QLatin1String(titleKey))
            continue;
        QMenu *menu = entry->menu();
        ServerInput::clickOn(bar, bar->actionGeometry(entry).center());
        return menusWaitFor([menu] { return menu->isVisible(); }) ? menu : nullptr;
    }
    return nullptr;
}

inline void menusCloseMenu(QMenu *menu)
{
    // A context menu goes away as it closes.
    const QPointer<QMenu> shown = menu;
    ServerInput::key(Qt::Key_Escape);
    EXPECT_TRUE(menusWaitFor([shown] { return !shown || !shown->isVisible(); }));
}

/// What the menu shows of its items, by name, while it is open.
inline std::map<std::string, bool> menusBarStates(QMainWindow *window, const char *titleKey)
{
    std::map<std::string, bool> states;
    QMenu *menu = menusOpenBarMenu(window, titleKey);
    EXPECT_NE(menu, nullptr) << titleKey;
    if (!menu)
        return states;
    for (QAction *action : menu->actions()) {
        if (action->isVisible() && !action->isSeparator() && !action->objectName().isEmpty())
            states[action->objectName().toStdString()] = action->isEnabled();
    }
    menusCloseMenu(menu);
    return states;
}

/// Chooses an item of a menu-bar menu with the pointer; false when it was not there or grey.
inline bool menusChooseBarItem(QMainWindow *window, const char *titleKey, const char *itemName)
{
    QMenu *menu = menusOpenBarMenu(window, titleKey);
    if (!menu)
        return false;
    QAction *item = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String(itemName))
            item = action;
    }
    if (!item || !item->isVisible() || !item->isEnabled()) {
        menusCloseMenu(menu);
        return false;
    }
    ServerInput::clickOn(menu, menu->actionGeometry(item).center());
    return menusWaitFor([menu] { return !menu->isVisible(); });
}

/// The running test's name, for the pictures it keeps.
inline QString menusTestName()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? QStringLiteral("%1.%2").arg(QString::fromLatin1(test->test_suite_name()),
                                              QString::fromLatin1(test->name()))
                : QStringLiteral("menus");
}

/// Imports photographs into the window's project with the user's default: those without a
/// colour profile are told of by a note once they are in, which the user reads and answers
/// with Return. True once `total` photographs are in, the note was answered and nothing modal
/// is left up.
inline bool menusImportAnsweringTheColourNote(FVProjectWindow *window, const QStringList &paths,
                                              qsizetype total)
{
    ImagesManager *images = window->document()->imagesManager();
    DrawnAlertWatch note(menusTestName() + QStringLiteral("-colour-profile-note"),
                         [](AlertWithHelpDialog *) { ServerInput::key(Qt::Key_Return); });
    window->imageImport().importImagesToProjectWithPaths(paths);
    // The note comes a moment after the import has ended: that end is not yet the user's turn.
    const bool in = menusWaitFor(
        [&] {
            return images->arrayUUIDs().size() == total && !images->loadingInProcess()
                   && !note.seen.isEmpty() && !QApplication::activeModalWidget();
        },
        30000);
    EXPECT_FALSE(note.seen.isEmpty()) << "the photographs came in unremarked";
    if (!in)
        return false;
    EXPECT_EQ(note.seen.size(), 1);
    EXPECT_EQ(note.seen.first().text,
              LocalizedStrings::text(QStringLiteral("ImagesWithoutColorProfilePopupAlert")));
    EXPECT_GE(note.seen.first().drawnAfter, 0) << "the colour-profile note was not drawn";
    return true;
}

/// Whether more than `enough` pixels of the screen's picture, looked at in steps of `step` in
/// both directions, lie near one of the colours; it stops counting once they do.
inline bool menusShowsColours(const QImage &shown, const QList<QColor> &colours, qint64 enough,
                              int step)
{
    const QImage pixels = shown.convertToFormat(QImage::Format_RGB32);
    qint64 near = 0;
    for (int y = 0; y < pixels.height(); y += step) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); x += step) {
            const QRgb p = line[x];
            const bool close = std::any_of(colours.cbegin(), colours.cend(), [p](const QColor &c) {
                return std::abs(qRed(p) - c.red()) + std::abs(qGreen(p) - c.green())
                           + std::abs(qBlue(p) - c.blue())
                       < 30;
            });
            if (close && ++near > enough)
                return true;
        }
    }
    return false;
}

/// A project with a custom size whose pages come in fours, four real photographs of which three
/// are laid out on its one spread, and a caption on that spread, opened in the real program.
struct MenusProgram
{
    /// Alerts are recorded, not shown, unless the test is about them; the import's note of the
    /// photographs' missing colour profile is drawn and answered in `open`, as the user sees it.
    explicit MenusProgram(bool showAlerts = false)
        : app(menusTestServices(), {QStringLiteral("folvara")})
    {
        if (!showAlerts)
            alerts.emplace();
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
        const QString albums = home.filePath(QStringLiteral("Albums"));
        QDir().mkpath(albums);
        path = QDir(albums).filePath(QStringLiteral("Menus.fvproj"));
        EXPECT_TRUE(saveTestLabProject(path));
        shoot = home.filePath(QStringLiteral("Photos"));
        QDir().mkpath(shoot);
        for (int i = 0; i < 4; ++i) {
            QImage image(i == 1 ? QSize(80, 120) : QSize(120, 80), QImage::Format_RGB32);
            image.fill(photoColour(i));
            EXPECT_TRUE(image.save(shoot + QStringLiteral("/P_%1.jpg").arg(i), "JPEG"));
        }
    }

    bool open()
    {
        app.applicationWillFinishLaunching();
        app.applicationDidFinishLaunching();
        app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(path));
        if (!menusWaitFor([&] { return menusProjectWindowOf(app, path) != nullptr; }))
            return false;
        window = menusProjectWindowOf(app, path);
        if (!menusWaitFor([&] { return window->isVisible(); }))
            return false;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return false;
        ImagesManager *images = window->document()->imagesManager();
        {
            // A recording service would keep the note off the screen: the user sees it drawn.
            const bool recording = alerts.has_value();
            AlertService *before = nullptr;
            std::optional<AlertWithHelpService> drawn;
            if (recording) {
                alerts.reset();
                before = AlertService::shared();
                drawn.emplace();
                AlertService::setShared(&*drawn);
            }
            const auto record = qScopeGuard([&] {
                if (recording) {
                    AlertService::setShared(before);
                    alerts.emplace();
                }
            });
            if (!menusImportAnsweringTheColourNote(window, {shoot}, 4))
                return false;
        }
        // The photographs in the browser, on the screen.
        const QList<QColor> photos{photoColour(0), photoColour(1), photoColour(2), photoColour(3)};
        // Every fourth pixel each way at the screen's density: the thumbnails are far larger.
        const int step = 4 * int(window->devicePixelRatio());
        if (!menusWaitFor([&] {
                return menusShowsColours(menusScreenPixels(window->geometry()), photos, 25, step);
            })) {
            keep(menusScreenPixels(window->geometry()), menusTestName() + QStringLiteral("-no-photos"));
            ADD_FAILURE() << "the imported photographs are not on the screen";
            return false;
        }
        // The fourth photograph stays in the browser, unused.
        window->spreadsView()->addImageUUIDs(images->arrayUUIDs().mid(0, 3), 0);
        AlbumManager *album = window->document()->albumManager();
        if (!menusWaitFor([&] { return album->currentSpreadsCount() == 1; }))
            return false;
        auto text = std::make_shared<DVTextFrame>();
        text->setUuid(QStringLiteral("caption"));
        text->setFrame(QRectF(300, 200, 600, 90));
        text->setText(QStringLiteral("Summer"));
        text->setFontName(QStringLiteral("DejaVu Sans"));
        text->setTextFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        text->setTextFontSize(24);
        text->setColorOfText(QColor(20, 30, 40));
        album->spreadAtIndex(0)->setTextFrames({text});
        window->updateSubviews();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    static QColor photoColour(int i) { return QColor(70, 110 + 30 * i, 150); }

    /// Double-clicks the spread, as a user opens it in the designer.
    bool enterDesigner()
    {
        auto *list = window->spreadsView()->collectionView();
        QWidget *cell = nullptr;
        if (!menusWaitFor([&] {
                cell = list->findChild<SpreadView *>();
                return cell && cell->isVisible();
            }))
            return false;
        // A hint shown over a new window holds the first clicks back for a moment.
        for (int attempt = 0; attempt < 3 && !window->isDesignerViewMode(); ++attempt) {
            window->hints().cancelDisablingEvents();
            ServerInput::doubleClickOn(cell);
            menusWaitFor([&] { return window->isDesignerViewMode(); }, 3000);
        }
        if (!menusWaitFor(
                [&] {
                    return window->isDesignerViewMode() && !window->isEntryTransitionInDesigner()
                           && !window->designerBridge().designerTransitionAnimation();
                },
                20000))
            return false;
        auto *adapter = dynamic_cast<DesignerAreaMainViewAdapter *>(window->designerArea());
        mainView = adapter->designerAreaMainView();
        canvas = mainView->designerScrollView();
        if (!menusWaitFor([&] {
                return !canvas->designViewObjects().isEmpty() && mainView->hasFinishedOpening();
            }))
            return false;
        window->hints().cancelDisablingEvents();
        return true;
    }

    DVManager *manager() const { return canvas->designerManager(); }
    DVTemplateLayout *layout() const { return manager()->designerLayout().get(); }
    UndoManager *undo() const { return manager()->undoManager(); }

    QList<DVRootLayer *> imageLayers() const
    {
        QList<DVRootLayer *> layers;
        for (DVRootLayer *layer : canvas->designViewObjects()) {
            if (dynamic_cast<DVFrameView *>(layer) && !dynamic_cast<DVTextView *>(layer))
                layers.append(layer);
        }
        return layers;
    }

    /// A frame's place in the stacking order, 0 at the bottom; -1 once it is gone.
    qsizetype stackingIndexOf(const QString &uuid) const
    {
        for (const DVObjectPtr &frame : layout()->frames()) {
            if (frame->uuid() == uuid)
                return qsizetype(frame->index());
        }
        return -1;
    }

    /// The image frame lowest in the stacking order; layers are made afresh as frames come and
    /// go, so it is looked up each time.
    QString lowestImage() const
    {
        QString lowest;
        for (DVRootLayer *layer : imageLayers()) {
            const QString uuid = layer->designerObject()->uuid();
            if (lowest.isEmpty() || stackingIndexOf(uuid) < stackingIndexOf(lowest))
                lowest = uuid;
        }
        return lowest;
    }

    /// The main menu's item of that name.
    QAction *menuItem(const char *name) const
    {
        for (QMenu *menu : app.mainMenu()->topLevelMenus()) {
            for (QAction *action : menu->actions()) {
                if (action->objectName() == QLatin1String(name))
                    return action;
            }
        }
        return nullptr;
    }

    DVTextView *textLayer() const
    {
        for (DVRootLayer *layer : canvas->designViewObjects()) {
            if (auto *text = dynamic_cast<DVTextView *>(layer))
                return text;
        }
        return nullptr;
    }

    /// The designer's layer drawn on top at a point of the canvas's viewport.
    DVRootLayer *topLayerAt(const QPoint &point) const
    {
        const QList<DVRootLayer *> layers = canvas->designViewObjects();
        for (QGraphicsItem *item : canvas->items(point)) {
            for (QGraphicsItem *up = item; up; up = up->parentItem()) {
                if (auto *layer = dynamic_cast<DVRootLayer *>(up); layer && layers.contains(layer))
                    return layer;
            }
        }
        return nullptr;
    }

    /// A point of the viewport where the layer is the one on top, in global coordinates.
    QPoint globalPointOn(DVRootLayer *layer) const
    {
        const QRectF box = layer->sceneBoundingRect();
        for (int row = 1; row < 8; ++row) {
            for (int column = 1; column < 8; ++column) {
                const QPointF scene(box.left() + box.width() * column / 8,
                                    box.top() + box.height() * row / 8);
                const QPoint point = canvas->mapFromScene(scene);
                if (canvas->viewport()->rect().contains(point) && topLayerAt(point) == layer)
                    return canvas->viewport()->mapToGlobal(point);
            }
        }
        ADD_FAILURE() << "no point of the layer is on top";
        return canvas->viewport()->mapToGlobal(canvas->mapFromScene(box.center()));
    }

    /// A point of the canvas's viewport well outside the spread, on its widest margin.
    QPoint globalPointOffTheSpread() const
    {
        const QRect spread =
            canvas->mapFromScene(canvas->designerContentView()->spreadLayer()->sceneBoundingRect())
                .boundingRect();
        const QRect view = canvas->viewport()->rect();
        const struct
        {
            int room;
            QPoint point;
        } margins[] = {
            {spread.left() - view.left(), QPoint((view.left() + spread.left()) / 2, view.center().y())},
            {view.right() - spread.right(), QPoint((view.right() + spread.right()) / 2, view.center().y())},
            {spread.top() - view.top(), QPoint(view.center().x(), (view.top() + spread.top()) / 2)},
            {view.bottom() - spread.bottom(), QPoint(view.center().x(), (view.bottom() + spread.bottom()) / 2)},
        };
        const auto *widest = std::max_element(
            std::begin(margins), std::end(margins),
            [](const auto &a, const auto &b) { return a.room < b.room; });
        EXPECT_GT(widest->room, 16);
        return canvas->viewport()->mapToGlobal(widest->point);
    }

    QList<DVObjectPtr> selection() const { return mainView->canvasSelection(); }

    ScopedAppHome home;
    std::optional<RecordingAlertService> alerts;
    AppDelegate app;
    QString path;
    QString shoot;
    FVProjectWindow *window = nullptr;
    DVDesignerAreaMainView *mainView = nullptr;
    DVDesignerAreaScrollView *canvas = nullptr;
};

/// The context menu's items by the name of what they do, opened with a secondary click.
inline std::map<std::string, bool> menusContextStates(MenusProgram &program, const QPoint &global)
{
    std::map<std::string, bool> states;
    ServerInput::clickAt(global, Qt::RightButton);
    DVContextMenuManager *menus = program.mainView->contextMenuManager();
    if (!menusWaitFor([menus] { return menus->shownMenu() && menus->shownMenu()->isVisible(); })) {
        ADD_FAILURE() << "no context menu";
        return states;
    }
    QMenu *menu = menus->shownMenu();
    const std::function<void(QMenu *)> read = [&](QMenu *from) {
        for (QAction *action : from->actions()) {
            if (action->menu())
                read(action->menu());
            const QString selector =
                action->property(DVContextMenuManager::kSelectorProperty).toString();
            if (!selector.isEmpty())
                states[selector.toStdString()] = action->isEnabled();
        }
    };
    read(menu);
    menusCloseMenu(menu);
    return states;
}
