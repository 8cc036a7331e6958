#include "SpreadsTestProject.h"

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
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage spreadsProjectPhoto(int index, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor::fromHsv((index * 53) % 360, 110, 240));
    sky.setColorAt(1, QColor::fromHsv((index * 53 + 50) % 360, 190, 110));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(size.height() / 3);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(index + 1));
    return image;
}

} // namespace

SpreadsTestProject::SpreadsTestProject(const QList<int> &spreadImageCounts,
                                       const QString &photoPrefix)
    : m_photoPrefix(photoPrefix)
{
    TemplatesManager::globalManager()->loadLibraries(false);
    document.assignNewUUID();
    document.setArrayLibrariesNames({QStringLiteral("Landscape")});
    EXPECT_TRUE(document.loadCashedLibraryLayouts());
    AlbumManager *album = document.albumManager();
    album->setSpecificationsOptions({
        {QStringLiteral("album_size"), QStringLiteral("{24, 9}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.25, 9.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
        {QStringLiteral("allow_background_frames"), true},
    });
    document.setLibPageOrientations(LibraryPageOrientation::Landscape);
    ImagesManager *images = document.imagesManager();
    const QString folder = home.filePath(QStringLiteral("photos"));
    QDir().mkpath(folder);
    int total = 0;
    for (int count : spreadImageCounts)
        total += count;
    QStringList uuids;
    for (int i = 0; i < total; ++i) {
        auto image = std::make_shared<ImageResource>();
        image->setUuid(QStringLiteral("%1image-%2").arg(photoPrefix).arg(i));
        const QSize size = i % 4 == 3 ? QSize(400, 600) : QSize(600, 400);
        const QString path = photoPath(i);
        EXPECT_TRUE(spreadsProjectPhoto(i, size).save(path));
        image->setPathToOriginalFile(path);
        image->setOriginalImageSize(QSizeF(size) * 10);
        image->setIsLandscape(size.width() > size.height());
        image->setPathToResourceFolder(folder);
        EXPECT_TRUE(spreadsProjectPhoto(i, size / 2).save(image->pathToSmallImage()));
        images->addImportedImage(image);
        uuids.append(image->uuid());
    }
    qsizetype next = 0;
    for (int spread = 0; spread < spreadImageCounts.size(); ++spread) {
        SpreadElementPtr element = SpreadElement::createWithDocument(&document);
        element->addUUIDs(uuids.mid(next, spreadImageCounts.at(spread)));
        next += spreadImageCounts.at(spread);
        album->addSpreadToCurrentSpreads(element, spread);
    }
    album->updateTimelineForPublishingDestination();
    for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination())
        spread->updateLayout();
    document.undoManager()->removeAllActions();
    document.updateChangeCount(Document::ChangeCleared);
}

SpreadsTestProject::~SpreadsTestProject()
{
    if (window) {
        window->hide();
        window.reset();
    }
}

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
    panels.spreadsView = &SpreadsView::makePanel;
    auto window = std::make_unique<FVProjectWindow>(std::move(panels));
    document.setDocwindow(window.get());
    window->setDocument(&document);
    window->customInit();
    window->resize(size);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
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
    ASSERT_FALSE(::testing::Test::HasFailure());
    panel = qobject_cast<SpreadsView *>(window->spreadsView()->panelWidget());
    picker = dynamic_cast<TemplatePickerView *>(window->templatePickerView());
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(picker, nullptr);
}

SpreadView *SpreadsTestProject::cell(qint64 index) const
{
    return qobject_cast<SpreadView *>(panel->spreadsTable()->cellAtIndex(index));
}

SpreadsCollectionView *SpreadsTestProject::list() const
{
    return panel->spreadsTable();
}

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

QPoint SpreadsTestProject::frameCentre(qint64 index, qint64 frame) const
{
    SpreadView *spread = cell(index);
    SpreadImageView *view = spread->arrayImageViews().at(frame);
    return view->mapTo(list(), view->rect().center());
}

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
