// The spreads list's first paint: 700 spreads of a 5,000-image album with small cached
// versions made here, in a 1680 x 1050 project window offscreen. One run reloads the list (every
// cell made and bound) and paints its visible part into an image. The anchor draws the same
// visible photos into the same rectangles of an image with QPainter.
#include "ProjectDocumentBenchFixture.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/spreads/SpreadImageView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsView.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using ProjectDocumentBenchFixture::fillProject;
using ProjectDocumentBenchFixture::kImages;
using ProjectDocumentBenchFixture::kRuns;
using ProjectDocumentBenchFixture::medianMilliseconds;
using ProjectDocumentBenchFixture::useBenchEnvironment;

namespace {

void makeSmallVersions(FVProjectDocument &document, const QString &folder)
{
    ImagesManager *images = document.imagesManager();
    QImage landscape(240, 160, QImage::Format_RGB32);
    QImage portrait(160, 240, QImage::Format_RGB32);
    for (int i = 0; i < kImages; ++i) {
        ImageResource *image =
            images->imageResourceWithUUID(QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')));
        if (!image)
            continue;
        image->setPathToResourceFolder(folder);
        QImage &picture = i % 3 ? landscape : portrait;
        picture.fill(QColor::fromHsv((i * 37) % 360, 140, 200));
        picture.save(image->pathToSmallImage(), "JPG", 80);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    useBenchEnvironment(home.path());
    QApplication application(argc, argv);
    QTemporaryDir versions;

    FVProjectDocument document;
    fillProject(document);
    // The shipped landscape library's proportions: 12 by 9 inch pages.
    document.albumManager()->setSpecificationsOptions({
        {QStringLiteral("album_size"), QStringLiteral("{24, 9}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.25, 9.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
    });
    document.setArrayLibrariesNames({QStringLiteral("Landscape")});
    document.loadCashedLibraryLayouts();
    for (const SpreadElementPtr &spread :
         document.albumManager()->spreadsForCurrentPublishingDestination())
        spread->updateLayout();
    makeSmallVersions(document, versions.path());

    ProjectWindowPanels panels;
    panels.spreadsView = &SpreadsView::makePanel;
    FVProjectWindow window(std::move(panels));
    document.setDocwindow(&window);
    window.setDocument(&document);
    window.customInit();
    window.resize(1680, 1050);
    window.show();
    window.windowDidEndLiveResize();
    QCoreApplication::processEvents();
    auto *panel = qobject_cast<SpreadsView *>(window.spreadsView()->panelWidget());
    if (!panel) {
        std::printf("no spreads panel\n");
        return 1;
    }
    const QSize visible = panel->viewport()->size();

    // Each run makes a fresh panel of the same size beside the window's: its set-up reloads
    // the list (every cell made and bound to its spread), then its visible part is painted.
    bool painted = true;
    qsizetype freshWidgets = 0;
    const double firstPaint = medianMilliseconds(
        [&] {
            auto fresh = std::make_unique<SpreadsView>(panel->parentWidget());
            fresh->setParentWindow(&window);
            fresh->setGeometry(panel->geometry());
            fresh->customInit();
            QImage image(fresh->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            fresh->viewport()->render(&image);
            freshWidgets = fresh->findChildren<QWidget *>().size();
            const bool drew = image.pixel(image.width() / 2, image.height() / 2) != 0
                              && fresh->spreadsTable()->spreadCells().size() > 0;
            fresh.reset();
            return drew;
        },
        &painted);
    // The window's own panel takes its spreads back.
    document.albumManager()->setSpreadsViewDelegate(panel);
    panel->adjustImagesTableForCurrentZoom();

    // The photos the visible cells show, with their rectangles in the viewport.
    struct Placed
    {
        QString path;
        QRect rect;
    };
    std::vector<Placed> placed;
    ImagesManager *images = document.imagesManager();
    for (SpreadView *cell : panel->spreadsTable()->spreadCells()) {
        for (SpreadImageView *view : cell->arrayImageViews()) {
            const QRect rect(view->mapTo(panel->viewport(), QPoint()), view->size());
            if (!rect.intersects(QRect(QPoint(), visible)) || view->uuid().isEmpty())
                continue;
            if (ImageResource *image = images->imageResourceWithUUID(view->uuid()))
                placed.push_back({image->pathToSmallImage(), rect});
        }
    }
    bool drawn = true;
    const double anchor = medianMilliseconds(
        [&] {
            QImage image(visible, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            for (const Placed &photo : placed)
                painter.drawImage(photo.rect, QImage(photo.path));
            return !placed.empty();
        },
        &drawn);

    const qsizetype widgets = freshWidgets;
    qsizetype withLayout = 0;
    for (const SpreadElementPtr &spread :
         document.albumManager()->spreadsForCurrentPublishingDestination())
        withLayout += spread->layout() ? 1 : 0;
    std::printf("  spreads with a layout: %lld\n", static_cast<long long>(withLayout));
    const double ratio = anchor > 0 ? firstPaint / anchor : 0;
    std::printf("spreads list, %d images in %lld spreads, 1680 x 1050, medians of %d runs:\n",
                kImages,
                static_cast<long long>(panel->spreadsTable()->spreadCells().size()), kRuns);
    std::printf("  first paint (reload, every cell bound, visible part painted): %.1f ms%s\n",
                firstPaint, painted ? "" : " (nothing painted)");
    std::printf("  anchor (QPainter, %zu visible photos into their rectangles):   %.1f ms\n",
                placed.size(), anchor);
    std::printf("  ratio %.2f, widgets in the panel %lld (goal: first paint under 150 ms)\n",
                ratio, static_cast<long long>(widgets));
    window.hide();
    return painted && drawn ? 0 : 1;
}
