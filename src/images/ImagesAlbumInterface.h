#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

/// One spread as the image set sees it.
struct AlbumSpreadImages
{
    QString spreadUUID;
    QStringList uuids;              ///< image identifiers in frame order
    QStringList timelineImageUUIDs; ///< the image of each of its timeline elements
    friend bool operator==(const AlbumSpreadImages &, const AlbumSpreadImages &) = default;
};

/// What the image set asks of its project's album. The album model implements it; a project
/// without an album hands none, and every question then has an empty answer.
class ImagesAlbumInterface
{
public:
    virtual ~ImagesAlbumInterface() = default;
    /// The print spreads, in order (tablet spreads left out).
    virtual QList<AlbumSpreadImages> arrayPrintSpreads() const = 0;
    /// The spreads of the current publishing destination, in order.
    virtual QList<AlbumSpreadImages> spreadsForCurrentPublishingDestination() const = 0;
    /// Identifiers of the images in the album's timeline.
    virtual QSet<QString> dictUUIDsInTimeline() const = 0;
    /// Removes the timeline elements that show these images (identifiers matched as a set,
    /// ignoring case) and, when it removed any, registers its own undo step on the document's
    /// undo manager, which brings the timeline back.
    virtual void removeTimelineElementsWithUUIDS(const QStringList &uuids) = 0;
    /// Marks every spread for a new thumbnail (their images' originals changed).
    virtual void updateAllSpreadThumbnail() {}
};
