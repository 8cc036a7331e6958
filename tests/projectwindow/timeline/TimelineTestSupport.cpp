/*
 * Builds the project that the timeline tests work on and gives them places to click. The
 * constructor writes photos into a temporary home, registers them as imported, fills three spreads
 * and the ghost spread and then empties the undo history. openWindow() shows that project in a
 * real window and connects the recording peer to the timeline. It has to run before the strip, the
 * cell positions or the scrolling are used, because strip() is null until then. Positions come
 * from the strip's current geometry, so they are asked for again after a layout change.
 */
#include "TimelineTestSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <images/ImageResource.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/UndoManager.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/browser/ImageBrowserView.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <projectwindow/timeline/TimelineIndexesPasteboard.h>
#include <projectwindow/timeline/TimelineView.h>

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

void RecordingSpreadsPeer::acceptIndexesFromTimelineAtPoint(const QPoint &windowPoint,
                                                            bool withCommand)
{
    // One entry goes into each of the three lists per call, so equal positions belong together.
    // The timelineCount used below is set by openWindow() and does not follow later changes of the
    // album.
    acceptedPoints.append(windowPoint);
    acceptedCommands.append(withCommand);
    // The list reads the board during the release, before the strip clears it.
    acceptedIndexes.append(TimelineIndexesPasteboard::readIndexes(timelineCount));
}

QImage timelineTestPhoto(int index, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    // The hue moves by 53 degrees per photo, so neighbours differ. The modulo keeps it within the
    // 0 to 359 that fromHsv() takes: for index 7, 371 becomes 11.
    sky.setColorAt(0, QColor::fromHsv((index * 53) % 360, 130, 235));
    sky.setColorAt(1, QColor::fromHsv((index * 53 + 50) % 360, 210, 110));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(255, 255, 255, 100));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(size.width() * 0.3, size.height() * 0.35), size.height() * 0.16,
                        size.height() * 0.16);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(size.height() / 3);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(index + 1));
    return image;
}

TimelineFixture::TimelineFixture()
{
    TemplatesManager::globalManager()->loadLibraries(false);
    document.assignNewUUID();
    document.setArrayLibrariesNames({QStringLiteral("Landscape")});
    // EXPECT rather than ASSERT, whose return statement is not allowed in a constructor; after a
    // failure the set-up goes on.
    EXPECT_TRUE(document.loadCashedLibraryLayouts());
    AlbumManager *album = document.albumManager();
    // The sizes agree: 24 by 12 inches with 0.125 of bleed on every side give 24.25 by 12.25, or
    // 7275 by 3675 pixels at 300 dpi.
    album->setSpecificationsOptions({
        {QStringLiteral("album_size"), QStringLiteral("{24, 12}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.25, 12.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
    });
    document.setLibPageOrientations(LibraryPageOrientation::Landscape);
    ImagesManager *images = document.imagesManager();
    QDir().mkpath(photoFolder());
    const int total = kSpread0 + kSpread1 + kCustomSpreadImages + kGhostImages;
    QStringList uuids;
    for (int i = 0; i < total; ++i) {
        auto image = std::make_shared<ImageResource>();
        // Thirty-two hex digits counted up from 1, the same in every fixture, so two projects open
        // at once share identifiers.
        image->setUuid(QStringLiteral("%1").arg(i + 1, 32, 16, QLatin1Char('0')));
        // True for i = 3 and 7, the first image of spread 1 and of the ghost spread; spread 0
        // stays all landscape.
        const bool portrait = i % 4 == 3;
        const QSize size = portrait ? QSize(400, 600) : QSize(600, 400);
        const QString path =
            QStringLiteral("%1/IMG_%2.jpg").arg(photoFolder()).arg(i + 1);
        EXPECT_TRUE(timelineTestPhoto(i, size).save(path));
        image->setName(QStringLiteral("IMG_%1.jpg").arg(i + 1));
        image->setPathToOriginalFile(path);
        image->setOriginalImageSize(QSizeF(size) * 10);
        image->setIsLandscape(!portrait);
        image->setPathToResourceFolder(photoFolder());
        // The small cached version the cells show: 256 on the long edge.
        EXPECT_TRUE(timelineTestPhoto(i, portrait ? QSize(171, 256) : QSize(256, 171))
                        .save(image->pathToSmallImage()));
        images->addImportedImage(image);
        uuids.append(image->uuid());
    }
    const QList<int> counts{kSpread0, kSpread1, kCustomSpreadImages};
    // Runs through 0, 3 and 5 and ends at 7, from where the ghost spread takes the rest.
    qsizetype next = 0;
    for (int spread = 0; spread < counts.size(); ++spread) {
        SpreadElementPtr element = SpreadElement::createWithDocument(&document);
        element->addUUIDs(uuids.mid(next, counts.at(spread)));
        next += counts.at(spread);
        album->addSpreadToCurrentSpreads(element, spread);
    }
    album->ghostSpread()->addUUIDs(uuids.mid(next));
    for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination())
        spread->updateLayout();
    album->spreadsForCurrentPublishingDestination().at(2)->setCustom(true);
    album->updateTimelineForPublishingDestination();
    // Without this, a test that undoes its own steps and then expects canUndo() to be false could
    // still find steps of the set-up.
    document.undoManager()->removeAllActions();
    document.updateChangeCount(Document::ChangeCleared);
}

TimelineFixture::~TimelineFixture()
{
    // Members are destroyed in reverse order of declaration, peer before window, and the panel in
    // the window was given a pointer to the peer. Closing the window here lets it go while peer
    // and document still exist.
    if (window) {
        window->hide();
        window.reset();
    }
    // This board outlives the fixture, so indexes left from a drag would reach the next test.
    TimelineIndexesPasteboard::clear();
}

QString TimelineFixture::photoFolder() const
{
    return home.filePath(QStringLiteral("photos"));
}

QString TimelineFixture::addUnplacedImage(int number, bool portrait)
{
    auto image = std::make_shared<ImageResource>();
    // Starts at 0x1000 to stay clear of the 1 to 9 of the constructor's images. Each call needs
    // another number, or the identifier and the file are used twice.
    image->setUuid(QStringLiteral("%1").arg(0x1000 + number, 32, 16, QLatin1Char('0')));
    const QSize size = portrait ? QSize(400, 600) : QSize(600, 400);
    const QString path = QStringLiteral("%1/NEW_%2.jpg").arg(photoFolder()).arg(number);
    EXPECT_TRUE(timelineTestPhoto(number, size).save(path));
    image->setName(QStringLiteral("NEW_%1.jpg").arg(number));
    image->setPathToOriginalFile(path);
    image->setOriginalImageSize(QSizeF(size) * 10);
    image->setIsLandscape(!portrait);
    image->setPathToResourceFolder(photoFolder());
    EXPECT_TRUE(timelineTestPhoto(number, portrait ? QSize(171, 256) : QSize(256, 171))
                    .save(image->pathToSmallImage()));
    document.imagesManager()->addImportedImage(image);
    return image->uuid();
}

QStringList TimelineFixture::writeOutsidePhotos(const QStringList &names) const
{
    const QString folder = home.filePath(QStringLiteral("outside"));
    QDir().mkpath(folder);
    QStringList paths;
    int n = 40;
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(timelineTestPhoto(n++, QSize(600, 400)).save(path, "JPG"));
        paths.append(path);
    }
    return paths;
}

void TimelineFixture::openWindow(const QSize &size, bool withImageBrowser)
{
    ProjectWindowPanels panels;
    panels.spreadsView = &SpreadsView::makePanel;
    panels.timelineView = &TimelineView::makePanel;
    if (withImageBrowser)
        panels.imageBrowserView = &ImageBrowserView::makePanel;
    window = std::make_unique<FVProjectWindow>(std::move(panels));
    document.setDocwindow(window.get());
    window->setDocument(&document);
    window->customInit();
    window->resize(size);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->windowDidEndLiveResize();
    // The first use's layout: the timeline at its least height.
    window->restoreProjectSettings();
    window->updateSubviews();
    QCoreApplication::processEvents();
    m_panel = qobject_cast<TimelineView *>(window->timelineView()->panelWidget());
    ASSERT_NE(m_panel, nullptr);
    m_panel->setSpreadsPeer(&peer);
    peer.timelineCount = album()->arrayTimelineElements().size();
    // Thumbnails come from the loader's workers.
    document.imagesManager()->versionLoader().waitForIdle(10000);
    QCoreApplication::processEvents();
}

TimelineCollectionView *TimelineFixture::strip() const
{
    return m_panel ? m_panel->timelineTable() : nullptr;
}

QStringList TimelineFixture::timelineImageUUIDs() const
{
    QStringList uuids;
    for (const TimelineElementPtr &element : album()->arrayTimelineElements())
        uuids.append(element->imageUUID());
    return uuids;
}

QList<qint64> TimelineFixture::dividers() const
{
    // An index names the cell before the divider: the one between spread 0, with cells 0 to 2, and
    // spread 1 is 2.
    return album()->dividerIndexes();
}

QPoint TimelineFixture::cellCentre(qint64 index) const
{
    return strip()->rowGeometry().rect(index).center().toPoint();
}

QPoint TimelineFixture::gapRightOf(qint64 index) const
{
    const QRectF cell = strip()->rowGeometry().rect(index);
    const double inset = strip()->rowGeometry().rightInset(index);
    return QPoint(int(cell.right() + inset), strip()->height() / 2);
}

void TimelineFixture::showCell(qint64 index)
{
    // The 40 pixels on either side bring the gaps next to the cell into view as well, for clicks
    // at gapRightOf().
    strip()->scrollRectToVisible(strip()->rowGeometry().rect(index).adjusted(-40, 0, 40, 0));
    QCoreApplication::processEvents();
}
