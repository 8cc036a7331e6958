/*
 * Fills a project with numbered images and spreads and opens a real project window on it over fake
 * panels. The constructor of WindowFixture only fills the document; open() has to run before
 * anything touches the window, and resize() needs that window too. The fill ends with an empty
 * undo stack and a cleared change count, so a test sees only its own edits.
 */
#include "ProjectWindowTestSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <templates/TemplateLibrary.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>

#include <QTest>

#include <gtest/gtest.h>

void fillProject(FVProjectDocument &document, int spreads, int imagesPerSpread, int ghostImages)
{
    document.assignNewUUID();
    ImagesManager *images = document.imagesManager();
    QStringList uuids;
    // With 6 spreads of 3 images and 2 ghost images the total is 20: image-0 to image-17 are
    // placed in order, three to a spread, and image-18 and image-19 go to the ghost spread.
    const int total = spreads * imagesPerSpread + ghostImages;
    for (int i = 0; i < total; ++i) {
        auto image = std::make_shared<ImageResource>();
        image->setUuid(QStringLiteral("image-%1").arg(i));
        image->setPathToOriginalFile(QStringLiteral("/photos/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        // Every third image, beginning with image-0, is portrait; the two after it are landscape.
        image->setOriginalImageSize(i % 3 ? QSizeF(6000, 4000) : QSizeF(4000, 6000));
        images->addImportedImage(image);
        uuids.append(image->uuid());
    }
    AlbumManager *album = document.albumManager();
    // A landscape album of 24 by 12 inches, so that its spreads are the printed album's.
    album->setSpecificationsOptions({
        {QStringLiteral("album_size"), QStringLiteral("{24, 12}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.25, 12.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
    });
    document.setLibPageOrientations(LibraryPageOrientation::Landscape);
    for (int spread = 0; spread < spreads; ++spread) {
        SpreadElementPtr element = SpreadElement::createWithDocument(&document);
        element->addUUIDs(uuids.mid(spread * imagesPerSpread, imagesPerSpread));
        album->addSpreadToCurrentSpreads(element, spread);
    }
    if (ghostImages > 0)
        album->ghostSpread()->addUUIDs(uuids.mid(spreads * imagesPerSpread));
    album->updateTimelineForPublishingDestination();
    // A project as it is read: nothing to save, nothing to undo.
    document.undoManager()->removeAllActions();
    document.updateChangeCount(Document::ChangeCleared);
}

WindowFixture::WindowFixture(int spreads, int imagesPerSpread, int ghostImages)
{
    fillProject(document, spreads, imagesPerSpread, ghostImages);
}

WindowFixture::~WindowFixture()
{
    // A fixture that was never opened has no window to take down.
    if (window) {
        window->hide();
        window.reset();
    }
}

void WindowFixture::open(const QSize &size)
{
    window = std::make_unique<FVProjectWindow>(panels.factories());
    // The lambda reads the member at each call, so a test moves the window's time by changing
    // clock.
    window->setClock([this] { return clock; });
    document.setDocwindow(window.get());
    // The document's opening sequence, with the window brought to the test's size where the
    // program zooms it to the screen (the offscreen screen is smaller than a real one).
    window->setDocument(&document);
    window->customInit();
    window->resize(size);
    window->becomeKeyWindow();
    window->makeKeyAndOrderFront();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->windowDidEndLiveResize();
    window->restoreProjectSettings();
    window->adjustContextViewFrame();
    window->updateSubviews();
    window->updateProofingContextViews();
}

void WindowFixture::resize(const QSize &size)
{
    window->resize(size);
    // Events still queued by the resize are delivered before the window is told that it has ended.
    QCoreApplication::processEvents();
    window->windowDidEndLiveResize();
}
