#pragma once
#include <images/ImagesAlbumInterface.h>

class FVProjectDocument;

/// The project's album as its image library sees it: the spreads' images and the removal of
/// the timeline elements that show images leaving the project. It answers for the album the
/// document holds at the time of asking; without one every answer is empty.
class ProjectImagesAlbum final : public ImagesAlbumInterface
{
public:
    explicit ProjectImagesAlbum(const FVProjectDocument &document)
        : m_document(document)
    {
    }

    QList<AlbumSpreadImages> arrayPrintSpreads() const override;
    QList<AlbumSpreadImages> spreadsForCurrentPublishingDestination() const override;
    QSet<QString> dictUUIDsInTimeline() const override;
    /// Registers a whole-album undo step first when any element goes; images of custom
    /// spreads stay.
    void removeTimelineElementsWithUUIDS(const QStringList &uuids) override;
    void updateAllSpreadThumbnail() override;

private:
    const FVProjectDocument &m_document;
};
