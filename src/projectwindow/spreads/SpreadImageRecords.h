#pragma once
#include <QByteArray>
#include <QList>
#include <QVariantMap>

#include <optional>

class QMimeData;
class SpreadImageView;
class SpreadView;

/// The record of one image selected on a spread, as the spreads list keeps, copies, drags and
/// takes drops of it: its spread, its position among the spread's image frames and its timeline
/// index (-1 when unknown).
struct SelectedImageRecord
{
    static constexpr const char *kSpreadIndexKey = "selected_spread_element_index";
    static constexpr const char *kImageIndexKey = "selected_custom_image_view_index";
    static constexpr const char *kTimelineIndexKey = "selected_timeline_element_index";

    qint64 spreadIndex = -1;
    qint64 imageIndex = -1;
    qint64 timelineIndex = -1;

    bool hasTimelineIndex() const { return timelineIndex >= 0; }
    QVariantMap toVariantMap() const;
    /// None unless all three keys hold whole numbers, the spread and image indexes not negative
    /// (they index cells and frames).
    static std::optional<SelectedImageRecord> fromVariant(const QVariant &value);
    friend bool operator==(const SelectedImageRecord &, const SelectedImageRecord &) = default;
};

using SelectedImageRecords = QList<SelectedImageRecord>;

namespace SpreadImageRecords {

/// The program's private drag type of images dragged out of spreads (a binary property list of
/// records), shared with the designer's drop handling.
inline constexpr const char *kDraggedItemsMimeType = "application/x-folvara-dragged-items";
/// Largest payload read, and the deepest nesting accepted.
inline constexpr qsizetype kMaxPayloadBytes = 4 * 1024 * 1024;
inline constexpr int kMaxPayloadDepth = 8;

/// The records as the drag's binary property list.
QByteArray payloadFromRecords(const SelectedImageRecords &records);
/// The records of a drag's payload; none when it holds no sound list of records.
std::optional<SelectedImageRecords> recordsFromPayload(const QByteArray &payload);
std::optional<SelectedImageRecords> recordsFromMimeData(const QMimeData *mimeData);

/// The records of every image of the cells, spread by spread, frame by frame.
SelectedImageRecords recordsOfAllImages(const QList<SpreadView *> &cells);

/// The topmost image frame of the cell under a point in the cell's coordinates; none while not
/// all of the cell's images are available, and none over hidden frames.
SpreadImageView *imageViewAtPoint(const SpreadView *cell, const QPointF &pointInCell);
/// The position of the frame among the cell's image frames; -1 when it is not one of them.
qint64 indexOfImageView(const SpreadView *cell, const SpreadImageView *view);

} // namespace SpreadImageRecords
