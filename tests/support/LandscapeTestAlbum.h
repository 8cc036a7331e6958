#pragma once
// A project of the shipped "Landscape" library as the window tests, designer tests and
// benchmarks make it: a 24 x 9 inch album with a bleed of 0.125 inch at 300 dpi, in inches.
// Header only: it is compiled by those that link the document layer.
#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <document/FVProjectDocument.h>
#include <librarydb/TemplatesManager.h>
#include <platform/UndoManager.h>

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QStringList>

/// Loads the shipped libraries, gives the document an identifier, the "Landscape" library and
/// its template index, and the album's specification and page orientation. False when the
/// template index cannot be made.
inline bool useLandscapeTestAlbum(FVProjectDocument &document, bool allowBackgroundFrames = true)
{
    TemplatesManager::globalManager()->loadLibraries(false);
    document.assignNewUUID();
    document.setArrayLibrariesNames({QStringLiteral("Landscape")});
    const bool indexed = document.loadCashedLibraryLayouts();
    document.albumManager()->setSpecificationsOptions({
        {QStringLiteral("album_size"), QStringLiteral("{24, 9}")},
        {QStringLiteral("output_size"), QStringLiteral("{24.25, 9.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
        {QStringLiteral("allow_background_frames"), allowBackgroundFrames},
    });
    document.setLibPageOrientations(LibraryPageOrientation::Landscape);
    return indexed;
}

/// The photo a test draws for image `index`: a sky of its own hue with its number.
inline QImage landscapeTestPhoto(int index, const QSize &size)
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

/// Cuts the images, in order, into new spreads of the given sizes, lets each spread choose its
/// layout, and leaves the document without undo steps or changes.
inline void cutLandscapeTestSpreads(FVProjectDocument &document, const QStringList &imageUUIDs,
                                    const QList<int> &spreadImageCounts)
{
    AlbumManager *album = document.albumManager();
    qsizetype next = 0;
    for (int spread = 0; spread < spreadImageCounts.size(); ++spread) {
        SpreadElementPtr element = SpreadElement::createWithDocument(&document);
        element->addUUIDs(imageUUIDs.mid(next, spreadImageCounts.at(spread)));
        next += spreadImageCounts.at(spread);
        album->addSpreadToCurrentSpreads(element, spread);
    }
    album->updateTimelineForPublishingDestination();
    for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination())
        spread->updateLayout();
    document.undoManager()->removeAllActions();
    document.updateChangeCount(Document::ChangeCleared);
}

/// The layout step after an import, as a photographer cuts the timeline: the images go to the
/// ghost spread, a divider after each run of `spreadImageCounts` (the last one included: what
/// follows the last divider stays in the ghost spread) makes the spreads, and each spread
/// chooses its layout from the project's libraries. The dividers register their undo with the
/// document's undo manager.
inline void cutTimelineIntoSpreads(AlbumManager &album, const QStringList &imageUUIDs,
                                   const QList<int> &spreadImageCounts)
{
    album.ghostSpread()->addUUIDs(imageUUIDs);
    album.updateTimelineForPublishingDestination();
    qint64 end = -1;
    for (qsizetype spread = 0; spread < spreadImageCounts.size(); ++spread) {
        end += spreadImageCounts.at(spread);
        album.toggleDividerIndex(end);
    }
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination())
        spread->updateLayout();
    album.updateTimelineForPublishingDestination();
}
