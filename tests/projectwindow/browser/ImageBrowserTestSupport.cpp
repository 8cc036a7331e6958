/*
 * Sets up an album project filled with generated photos and shows it in a real project window for
 * the image browser tests. The calls build on each other: the constructor prepares the document
 * and photo folder, add() registers one picture at a time and collects the uuids to be placed, and
 * finish() puts those on a spread and resets undo and change state. Only then should a
 * BrowserWindow be opened on the project, which it holds by reference and so must not outlive.
 */
#include "ImageBrowserTestSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <templates/TemplateLibrary.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>
#include <projectwindow/browser/ImageBrowserView.h>

#include <QDir>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

BrowserProject::BrowserProject()
{
    document.assignNewUUID();
    // QImage::save() does not create directories, so the folder has to exist before the first
    // add().
    QDir().mkpath(photoFolder());
    AlbumManager *album = document.albumManager();
    album->setSpecificationsOptions({
        {QStringLiteral("album_size"), QStringLiteral("{24, 12}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.25, 12.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
    });
    document.setLibPageOrientations(LibraryPageOrientation::Landscape);
}

QString BrowserProject::photoFolder() const
{
    return home.filePath(QStringLiteral("photos"));
}

QImage BrowserProject::photo(int index, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    // The hue moves 53 degrees per index and wraps at 360: index 7 gives 371, hence hue 11. As 53
    // and 360 share no factor, hues repeat only after 360 pictures.
    sky.setColorAt(0, QColor::fromHsv((index * 53) % 360, 140, 230));
    sky.setColorAt(1, QColor::fromHsv((index * 53 + 50) % 360, 200, 110));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // The number fills a third of the height, 66 pixels for a 200 pixel picture, and never drops
    // below 8.
    font.setPixelSize(std::max(8, size.height() / 3));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(index + 1));
    return image;
}

void BrowserProject::add(const BrowserTestImage &spec)
{
    auto image = std::make_shared<ImageResource>();
    image->setUuid(spec.uuid);
    image->setName(spec.name);
    image->setOriginalExtension(QStringLiteral("jpg"));
    image->setRating(spec.rating);
    image->setLabelColorType(spec.label);
    image->setCategoryName(spec.category);
    image->setDateCreated(spec.created);
    image->setDateLastModified(spec.modified);
    // Pictures 3, 7, 11 and so on are portrait, so a set of four or more mixes both shapes.
    const bool portrait = count % 4 == 3;
    const QSize size = portrait ? QSize(200, 300) : QSize(300, 200);
    const QString path = QStringLiteral("%1/%2.jpg").arg(photoFolder(), spec.name);
    // Without an original the path is still recorded and the small picture still written; only the
    // file at that path is absent.
    if (spec.original) {
        EXPECT_TRUE(photo(count, size).save(path));
    }
    image->setPathToOriginalFile(path);
    // The recorded size is ten times the written file, 3000 by 2000 for a 300 by 200 picture,
    // which keeps the files small.
    image->setOriginalImageSize(QSizeF(size) * 10);
    image->setPathToResourceFolder(photoFolder());
    EXPECT_TRUE(photo(count, size).save(image->pathToSmallImage()));
    document.imagesManager()->addImportedImage(image);
    if (!spec.category.isEmpty())
        document.categoriesManager()->addCategoryWithName(spec.category);
    if (spec.placed)
        placed.append(spec.uuid);
    ++count;
}

void BrowserProject::finish()
{
    AlbumManager *album = document.albumManager();
    if (!placed.isEmpty()) {
        SpreadElementPtr element = SpreadElement::createWithDocument(&document);
        element->addUUIDs(placed);
        album->addSpreadToCurrentSpreads(element, 0);
    }
    album->updateTimelineForPublishingDestination();
    // Runs after the spread is added, so a test's first undo reverts the test's own action and not
    // this setup.
    document.undoManager()->removeAllActions();
    document.updateChangeCount(Document::ChangeCleared);
}

ImageResource *BrowserProject::image(const QString &uuid) const
{
    return document.imagesManager()->imageResourceWithUUID(uuid);
}

BrowserWindow::BrowserWindow(BrowserProject &project)
    : project(project)
{
}

BrowserWindow::~BrowserWindow()
{
    if (window) {
        window->hide();
        window.reset();
    }
}

void BrowserWindow::open(const QSize &size)
{
    ProjectWindowPanels factories = panels.factories();
    factories.imageBrowserView = &ImageBrowserView::makePanel;
    window = std::make_unique<FVProjectWindow>(std::move(factories));
    // A constant clock keeps anything the window derives from it equal between runs.
    window->setClock([] { return 1700000000.0; });
    project.document.setDocwindow(window.get());
    window->setDocument(&project.document);
    window->customInit();
    window->resize(size);
    window->becomeKeyWindow();
    window->makeKeyAndOrderFront();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->windowDidEndLiveResize();
    window->restoreProjectSettings();
    window->adjustContextViewFrame();
    window->updateSubviews();
    QCoreApplication::processEvents();
}

ImageBrowserView *BrowserWindow::browser() const
{
    // Null both before open() and when the panel is of another type, so callers check it first.
    return window ? dynamic_cast<ImageBrowserView *>(window->imageBrowserView()) : nullptr;
}

QStringList alertMessages(const RecordingAlertService &alerts)
{
    QStringList messages;
    for (const AlertRequest &alert : alerts.alerts)
        messages.append(alert.messageText);
    return messages;
}
