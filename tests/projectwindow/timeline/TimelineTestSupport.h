#pragma once
#include <document/FVProjectDocument.h>
#include <platform/IndexSet.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/timeline/TimelineSpreadsViewPeer.h>

#include <TestEnvironment.h>

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QStringList>

#include <memory>
#include <ostream>

inline void PrintTo(const QStringList &list, std::ostream *stream)
{
    *stream << '[' << list.join(QLatin1String(", ")).toStdString() << ']';
}

class TimelineCollectionView;
class TimelineView;

/// Stands in for the spreads list's side of timeline drags until the list takes them: it
/// records what the timeline hands over and what it read from "indexes_pasteboard".
class RecordingSpreadsPeer final : public TimelineSpreadsViewPeer
{
public:
    QList<qint64> selectedTimelineIndexesForRelatedSpreads() const override { return related; }
    void dropFromTimelineIsOnView(bool onView) override { onViewCalls.append(onView); }
    void acceptIndexesFromTimelineAtPoint(const QPoint &windowPoint, bool withCommand) override;
    bool isAllowedDraggingTimelineIndexesAtPoint(const QPoint &) override
    {
        ++allowedQuestions;
        return allow;
    }
    void hideAllOverlay(bool) override { ++hideCalls; }

    qint64 timelineCount = 0;
    QList<qint64> related;
    QList<bool> onViewCalls;
    QList<QPoint> acceptedPoints;
    QList<bool> acceptedCommands;
    QList<IndexSet> acceptedIndexes;
    int allowedQuestions = 0;
    int hideCalls = 0;
    bool allow = true;
};

/// A photo with a gradient, a disc and its number, so that screenshots tell cells apart.
QImage timelineTestPhoto(int index, const QSize &size);

/// A project whose album holds, in timeline order: spread 0 of three images, spread 1 of two,
/// spread 2 of two images designed by hand (custom), then two images of the ghost spread.
/// Every fourth image is portrait; every image has an original and a small cached version on
/// disk. Layouts come from the shipped "Landscape" library.
class TimelineFixture
{
public:
    static constexpr int kSpread0 = 3;
    static constexpr int kSpread1 = 2;
    static constexpr int kCustomSpreadImages = 2;
    static constexpr int kGhostImages = 2;

    TimelineFixture();
    ~TimelineFixture();

    /// Opens the project window with the real spreads list and timeline (and, when asked, the
    /// real image browser).
    void openWindow(const QSize &size = QSize(1400, 760), bool withImageBrowser = false);
    /// An image of the project's library that the album does not hold yet; its identifier.
    QString addUnplacedImage(int number, bool portrait = false);
    /// Photos on disk that the project does not know; their paths, in the order of `names`.
    QStringList writeOutsidePhotos(const QStringList &names) const;
    TimelineView *panel() const { return m_panel; }
    TimelineCollectionView *strip() const;
    AlbumManager *album() const { return document.albumManager(); }
    /// The timeline's image identifiers, in order.
    QStringList timelineImageUUIDs() const;
    QList<qint64> dividers() const;
    /// The centre of the cell at the index, in the strip's coordinates.
    QPoint cellCentre(qint64 index) const;
    /// A point in the gap right of the cell, at the strip's vertical middle.
    QPoint gapRightOf(qint64 index) const;
    /// Scrolls the timeline so that the cell is shown.
    void showCell(qint64 index);
    QString photoFolder() const;

    ScopedFolvaraHome home;
    FVProjectDocument document;
    std::unique_ptr<FVProjectWindow> window;
    RecordingSpreadsPeer peer;

private:
    TimelineView *m_panel = nullptr;
};
