/*
 * Builds a document with generated photos cut into spreads, shows it in a real project window and
 * gives tests the cells and points to click. Both constructors set up the library first and then
 * share addPhotosAndSpreads. openWindow comes next and fills window, panel and picker; the helpers
 * that look up cells or points work only after it. Those points are in the coordinates of list(),
 * so mouse events made from them go to that widget. Problems in the constructors are only
 * recorded, and openWindow stops on them.
 */
#include "SpreadsTestProject.h"

#include <LandscapeTestAlbum.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <images/ImageResource.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/UndoManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/spreads/SpreadBarView.h>
#include <projectwindow/spreads/SpreadImageView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <projectwindow/spreads/TemplatePickerView.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

// A constructor cannot use ASSERT, which returns from its function, so failures are recorded with
// EXPECT. The default counts add up to 14 photos, numbered 0 to 13.
SpreadsTestProject::SpreadsTestProject(const QList<int> &spreadImageCounts,
                                       const QString &photoPrefix)
    : m_photoPrefix(photoPrefix)
{
    EXPECT_TRUE(useLandscapeTestAlbum(document));
    addPhotosAndSpreads(spreadImageCounts);
}

SpreadsTestProject::SpreadsTestProject(const QVariantMap &specification, const QString &library,
                                       const QList<int> &spreadImageCounts,
                                       const QString &photoPrefix)
    : m_photoPrefix(photoPrefix)
{
    // The order matters: the libraries are loaded and the document is given its library name
    // before loadCashedLibraryLayouts(), which takes no argument to say which one is meant.
    TemplatesManager::globalManager()->loadLibraries(false);
    document.assignNewUUID();
    document.setArrayLibrariesNames({library});
    EXPECT_TRUE(document.loadCashedLibraryLayouts());
    document.albumManager()->setSpecificationsOptions(specification);
    // A library name other than "Portrait" or "Square" gives landscape pages.
    document.setLibPageOrientations(library == QLatin1String("Portrait")
                                        ? LibraryPageOrientation::Portrait
                                    : library == QLatin1String("Square")
                                        ? LibraryPageOrientation::Square
                                        : LibraryPageOrientation::Landscape);
    addPhotosAndSpreads(spreadImageCounts);
}

// Makes one photo for each place in the spreads and keeps their uuids in order for the cut at the
// end. The document's library must be set up before.
void SpreadsTestProject::addPhotosAndSpreads(const QList<int> &spreadImageCounts)
{
    ImagesManager *images = document.imagesManager();
    const QString folder = home.filePath(QStringLiteral("photos"));
    QDir().mkpath(folder);
    int total = 0;
    for (int count : spreadImageCounts)
        total += count;
    QStringList uuids;
    for (int i = 0; i < total; ++i) {
        auto image = std::make_shared<ImageResource>();
        // The prefix goes into both uuid and file name, so projects with different prefixes do not
        // share either.
        image->setUuid(QStringLiteral("%1image-%2").arg(m_photoPrefix).arg(i));
        // Photos 3, 7, 11 and so on are upright, the rest are wide.
        const QSize size = i % 4 == 3 ? QSize(400, 600) : QSize(600, 400);
        const QString path = photoPath(i);
        EXPECT_TRUE(landscapeTestPhoto(i, size).save(path));
        image->setPathToOriginalFile(path);
        image->setName(QFileInfo(path).fileName());
        // Claims ten times the size of the saved file, 6000 x 4000 for a 600 x 400 photo, so the
        // image counts as large while the file stays small.
        image->setOriginalImageSize(QSizeF(size) * 10);
        image->setIsLandscape(size.width() > size.height());
        image->setPathToResourceFolder(folder);
        // Half the photo's size, 300 x 200 for a wide one. The path comes from the image itself,
        // so its names and folder are set before this.
        EXPECT_TRUE(landscapeTestPhoto(i, size / 2).save(image->pathToSmallImage()));
        images->addImportedImage(image);
        uuids.append(image->uuid());
    }
    cutLandscapeTestSpreads(document, uuids, spreadImageCounts);
}

// The window was given a pointer to the document, so it is taken down while the document and the
// home folder still exist. Without openWindow there is nothing to do.
SpreadsTestProject::~SpreadsTestProject()
{
    if (window) {
        window->hide();
        window.reset();
    }
}

// The number is padded to four digits: 7 with the default prefix gives IMG_0007.jpg in the photos
// folder.
QString SpreadsTestProject::photoPath(int number) const
{
    return QStringLiteral("%1/%2%3.jpg")
        .arg(home.filePath(QStringLiteral("photos")), m_photoPrefix)
        .arg(number, 4, 10, QLatin1Char('0'));
}

std::unique_ptr<FVProjectWindow> openSpreadsProjectWindow(FVProjectDocument &document,
                                                          const QSize &size, bool withPicker)
{
    ProjectWindowPanels panels;
    if (withPicker)
        panels.templatePicker = &TemplatePickerView::makePicker;
    return openSpreadsProjectWindow(document, size, std::move(panels));
}

std::unique_ptr<FVProjectWindow> openSpreadsProjectWindow(FVProjectDocument &document,
                                                          const QSize &size,
                                                          ProjectWindowPanels panels)
{
    // Replaces whatever the caller set for the spreads panel.
    panels.spreadsView = &SpreadsView::makePanel;
    auto window = std::make_unique<FVProjectWindow>(std::move(panels));
    // Window and document are linked both ways before customInit(). The document gets a plain
    // pointer; the caller owns the window.
    document.setDocwindow(window.get());
    window->setDocument(&document);
    window->customInit();
    window->resize(size);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // No user drags the window here, so the end of the resize and the layout pass are called by
    // hand. The pictures come last, because only cells already laid out ask for theirs.
    window->windowDidEndLiveResize();
    window->updateSubviews();
    QCoreApplication::processEvents();
    settleSpreadsPictures(document, window.get());
    return window;
}

void settleSpreadsPictures(FVProjectDocument &document, QWidget *window)
{
    // Painting asks the shared loader; its pictures arrive on the event loop.
    window->repaint();
    if (ImagesManager *images = document.imagesManager())
        images->versionLoader().waitForIdle();
    // When the loader is idle its results may still be waiting as events; this pass delivers them.
    QCoreApplication::processEvents();
}

void SpreadsTestProject::openWindow(const QSize &size)
{
    openWindow(size, ProjectWindowPanels());
}

void SpreadsTestProject::openWindow(const QSize &size, ProjectWindowPanels panels)
{
    panels.templatePicker = &TemplatePickerView::makePicker;
    window = openSpreadsProjectWindow(document, size, std::move(panels));
    // HasFailure also counts EXPECT failures, those from the constructor included, so a badly
    // built project stops here before the window's parts are looked up.
    ASSERT_FALSE(::testing::Test::HasFailure());
    panel = qobject_cast<SpreadsView *>(window->spreadsView()->panelWidget());
    picker = dynamic_cast<TemplatePickerView *>(window->templatePickerView());
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(picker, nullptr);
}

// Needs an open window, and gives null where the list has no SpreadView at that index.
SpreadView *SpreadsTestProject::cell(qint64 index) const
{
    return qobject_cast<SpreadView *>(panel->spreadsTable()->cellAtIndex(index));
}

SpreadsCollectionView *SpreadsTestProject::list() const
{
    return panel->spreadsTable();
}

// Leaves the bar showing. The handle's position is relative to the bar, so the bar's own x is
// added: a bar at 10 with the handle's centre at 40 gives 50. Without a handle the bar's centre is
// used.
QPoint SpreadsTestProject::barCentre(qint64 index) const
{
    SpreadView *spread = cell(index);
    spread->spreadBar()->setBarHidden(false);
    // The middle of the bar's background left of the move handle: no button there.
    const QRect bar = spread->spreadBar()->geometry();
    const QWidget *handle = spread->spreadBar()->moveSpreadImageView();
    const int x = handle ? bar.x() + handle->geometry().center().x() : bar.center().x();
    return spread->mapTo(list(), QPoint(x, bar.center().y()));
}

// The frame number is a place in arrayImageViews() and must be within that list.
QPoint SpreadsTestProject::frameCentre(qint64 index, qint64 frame) const
{
    SpreadView *spread = cell(index);
    SpreadImageView *view = spread->arrayImageViews().at(frame);
    return view->mapTo(list(), view->rect().center());
}

// Reads the album, not the window, so it shows what the document holds and also works before
// openWindow.
QStringList SpreadsTestProject::spreadUUIDs(qint64 index) const
{
    return document.albumManager()->spreadsForCurrentPublishingDestination().at(index)->uuids();
}

void keepSpreadsScreenshot(const QImage &image, const QString &folder, const QString &name)
{
    const QString root = QStringLiteral(FOLVARA_TEST_OUTPUT);
    const QString path = QDir(root).absoluteFilePath(QStringLiteral("../") + folder);
    QDir().mkpath(path);
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const QString density = ratio > 1.0 ? QStringLiteral("@%1x").arg(ratio) : QString();
    const QString file = QStringLiteral("%1/%2-%3%4.png")
                             .arg(path, name, QGuiApplication::platformName(), density);
    EXPECT_TRUE(image.save(file)) << file.toStdString();
}
