#pragma once
#include "SpreadElement.h"
#include "TimelineElement.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

/// Every field of a timeline element's archive apart from its places in the album (timeline
/// and spread index), which a rebuild shifts without changing the element. Points are kept as
/// their coordinates: QPointF compares fuzzily. Only the check of the revisions reads these.
struct TimelineElementFields
{
    QString uuid;
    qint64 realIndexInSpread = -1;
    QString imageUUID;
    TemplateLayoutPtr layout;
    qint32 layoutType = -1;
    bool isLandscape = false;
    bool hasForcedOrientation = false;
    bool isCustom = false;
    bool isPriority = false;
    bool hasDivider = false;
    std::optional<QStringList> customSpreadImageUUID;
    double originX = 0.0;
    double originY = 0.0;
    double zoomScale = 0.0;
    double squareOriginX = 0.0;
    double squareOriginY = 0.0;
    double zoomScaleForSquare = 0.0;
    double rotateAngle = 0.0;
    qint32 flipType = 0;
    QColor strokeColor;
    qint32 strokeType = 0;
    double strokeWidth = 0.0;
    qint32 storedUnitType = 0;
    QString uniqueKeyInTimeline;
    double opacity = 0.0;
    friend bool operator==(const TimelineElementFields &,
                           const TimelineElementFields &) = default;
};

/// What one timeline element's archive says, apart from its places: the element, its content
/// revision, and what changes without the revision (its identifier, its layout's type). Cheap
/// to take, so that a snapshot of an album costs little where nothing changed.
struct TimelineElementContent
{
    TimelineElementPtr element;
    quint64 revision = 0;
    QString uuid;
    qint32 layoutType = -1;
    friend bool operator==(const TimelineElementContent &,
                           const TimelineElementContent &) = default;
};

/// What one spread's archive says, apart from its index, with its elements' contents. The
/// layouts and elements are held, so that an address compared here is never reused by another
/// object; the fitted layouts are compared too, though not archived, so that a spread taken
/// back as it stands shows what a decoded one would.
struct SpreadContent
{
    QString uuid;
    TemplateLayoutPtr originalLayout;
    qint32 originalLayoutType = -1;
    TemplateLayoutPtr layout;
    TemplateLayoutPtr layoutBleed;
    QStringList uuids;
    qint32 pageOrientation = 0;
    bool updatesLayout = false;
    bool isCustom = false;
    QColor leftPageColor;
    QColor rightPageColor;
    PageSide pageSide = PageSide::Both;
    double templateLayoutGapDistance = 0.0;
    qint32 templateLayoutGapUnitType = 0;
    QMap<QString, QString> originalNonOriginalUUIDs;
    qint64 templatePickedFilterMode = 0;
    qint32 backgroundFrameAlignment = 0;
    QString contentExpended;
    QList<TimelineElementContent> elements;
    friend bool operator==(const SpreadContent &, const SpreadContent &) = default;
};

/// A spread's keyed archive and the content it was written from; shared, never changed. The
/// places inside the bytes are those of the time of writing.
struct SpreadArchive
{
    SpreadContent content;
    QByteArray bytes;
    /// Each element's fields when written, kept only while the revisions are checked.
    std::optional<QList<TimelineElementFields>> checkedFields;
};

/// One spread as a snapshot holds it: the object, its archive, and its places at the time.
struct SnapshotSpread
{
    SpreadElementPtr spread;
    std::shared_ptr<const SpreadArchive> archive;
    /// False for a spread with text frames: those change in place, unseen by the content.
    bool reusable = false;
    qint64 index = -1;
    /// Timeline index and spread index of each element, in element order.
    QList<qint64> elementPlaces;
};

/// A whole-album undo snapshot: the current spreads in order, then the ghost spread (absent
/// while the designer works on a spread begun from the ghost cell). It says what the keyed
/// archive of the same album says; each spread's archive is written once and kept while the
/// spread stays as it was, so a snapshot costs what changed since the last one.
struct AlbumSnapshot
{
    QList<SnapshotSpread> spreads;
    std::optional<SnapshotSpread> ghost;
};

namespace AlbumSnapshots {

/// Off by default. On, every snapshot also compares each element's fields with those of the
/// archive it reuses, and a difference under an unchanged revision is a broken invariant (a
/// change that did not count itself). The album tests run with it on.
void setChecksElementRevisions(bool checks);

SpreadContent contentOf(const SpreadElement &spread);
/// The spread as it stands, archived anew only when its content changed since its last archive.
SnapshotSpread snapshotOf(const SpreadElementPtr &spread);
/// The spread object of the snapshot still holds what the snapshot says.
bool isUnchanged(const SnapshotSpread &entry);
/// Gives the spread and its elements the places of the snapshot.
void placeAsInSnapshot(SpreadElement &spread, const SnapshotSpread &entry);
/// A new spread decoded from the snapshot's archive and given its places; null (logged) when
/// the archive does not decode.
SpreadElementPtr decodedCopy(const SnapshotSpread &entry, const ArchiveClassList &classes);

} // namespace AlbumSnapshots
