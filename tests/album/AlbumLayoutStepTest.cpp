// The layout step after an import: the photos cut along the timeline into spreads of 6 to 8 in
// one user action, each spread choosing its layout from a shipped library. The layouts chosen
// were recorded from the album before its cutting was made to cost what it changes; they must
// not move, and the action must undo and redo as a whole.
#include "AlbumTestSupport.h"

#include <album/SpreadElement.h>
#include <templates/TemplateLayout.h>
#include <templates/TemplateLibrary.h>

#include <gtest/gtest.h>

#include <string>

namespace AlbumLayoutStepTestLocal {

struct LibraryCase
{
    const char *library;
    qint32 orientation;
    const char *albumSize;
    const char *outputSize;
    /// Per spread: its layout's unique key, then the spread's images by their place in the cut.
    std::vector<std::string> expected;
};

void PrintTo(const LibraryCase &c, std::ostream *stream)
{
    *stream << c.library;
}

constexpr qsizetype kPhotos = 150;

// Two in three taken level, in an irregular run.
bool isLandscapePhoto(qsizetype i)
{
    return (i * 7 + i / 5) % 3 != 0;
}

/// The album of the library's proportions with the photos imported into its ghost spread.
QStringList importPhotos(TestAlbumDocument &document, const LibraryCase &c)
{
    AlbumManager &album = *document.album;
    QVariantMap specification = TestAlbumDocument::squareSpecification();
    specification.insert(QStringLiteral("album_size"), QString::fromLatin1(c.albumSize));
    specification.insert(QStringLiteral("output_size"), QString::fromLatin1(c.outputSize));
    album.setSpecificationsOptions(specification);
    album.setCurrentLibPageOrientation(c.orientation);
    album.setDefaultTemplateLayoutGapDistance(0.1);
    const QStringList photos = document.images.addImages(kPhotos, isLandscapePhoto);
    album.ghostSpread()->addUUIDs(photos);
    album.updateTimelineForPublishingDestination();
    return photos;
}

/// Dividers after every 6 to 8 photos and the spreads' layout choices, as one user action.
void cutAlongTheTimeline(TestAlbumDocument &document, const QStringList &photos)
{
    AlbumManager &album = *document.album;
    asOneAction(document.undo(), [&] {
        qint64 end = -1;
        for (qint64 spread = 0; end + 8 < photos.size(); ++spread) {
            end += 6 + spread % 3;
            album.toggleDividerIndex(end);
        }
        settleLayouts(album);
        album.updateTimelineForPublishingDestination();
    });
}

std::vector<std::string> chosenLayouts(const AlbumManager &album, const QStringList &photos)
{
    std::vector<std::string> chosen;
    for (const SpreadElementPtr &spread : album.spreadsForCurrentPublishingDestination()) {
        QString line = spread->originalLayout() ? spread->originalLayout()->uniqueKey()
                                                : QStringLiteral("(none)");
        for (const QString &uuid : spread->uuids())
            line += QLatin1Char(' ') + QString::number(photos.indexOf(uuid));
        chosen.push_back(line.toStdString());
    }
    return chosen;
}

/// What the user sees of the step: the images of each spread and of the ghost spread, the
/// dividers, the placed images in timeline order and the layouts.
struct StepState
{
    QList<QStringList> contents;
    QList<qint64> dividers;
    QStringList timeline;
    std::vector<std::string> layouts;
    friend bool operator==(const StepState &, const StepState &) = default;
};

void PrintTo(const StepState &state, std::ostream *stream)
{
    *stream << state.contents.size() - 1 << " spreads, " << state.dividers.size() << " dividers, "
            << state.timeline.size() << " placed images";
}

StepState stateOf(const AlbumManager &album, const QStringList &photos)
{
    StepState state{.contents = spreadContents(album),
                    .dividers = album.dividerIndexes(),
                    .timeline = {},
                    .layouts = chosenLayouts(album, photos)};
    for (const TimelineElementPtr &element : album.arrayTimelineElements())
        state.timeline.append(element->imageUUID());
    return state;
}

// Recorded from the album as it chose before (one line per spread).
const std::vector<std::string> kSquareChoices = {
    "Square---1---sq-s-3h3v 1 0 3 2 5 4",
    "Square---1|1---sq-pB-4s|sq-pA-2h1v 6 7 8 9 10 11 12",
    "Square---1---sq-s-4h4v 13 15 18 20 14 16 17 19",
    "Square---1|1---sq-pA-2h|sq-pB-4s 21 22 23 24 25 26",
    "Square---1---sq-s-4h3v 28 30 33 27 29 31 32",
    "Square---1---sq-s-5h3v 35 38 40 34 36 37 39 41",
    "Square---1|1---sq-pB-4s|sq-pA-2h 42 43 44 45 46 47",
    "Square---1---sq-s-4h3v 48 50 53 49 51 52 54",
    "Square---1---sq-s-5h3v 55 58 60 56 57 59 61 62",
    "Square---1---sq-s-3h3v 64 63 65 66 68 67",
    "Square---1---sq-s-4h3v 70 73 75 69 71 72 74",
    "Square---1---sq-s-5h3v 78 80 83 76 77 79 81 82",
    "Square---1---sq-s-4h2v 84 85 88 86 87 89",
    "Square---1|1---sq-pA-2h1v|sq-pB-4s 90 91 92 93 94 95 96",
    "Square---1---sq-s-5h3v 98 100 103 97 99 101 102 104",
    "Square---1---sq-s-3h3v 106 105 108 107 110 109",
    "Square---1|1---sq-pB-4s|sq-pA-2h1v 111 112 113 114 115 116 117",
    "Square---1---sq-s-4h4v 118 120 123 125 119 121 122 124",
    "Square---1|1---sq-pA-2h|sq-pB-4s 126 127 128 129 130 131",
    "Square---1---sq-s-4h3v 133 135 138 132 134 136 137",
    "Square---1---sq-s-5h3v 140 143 145 139 141 142 144 146",
};

// Recorded from the album as it chose before (one line per spread).
const std::vector<std::string> kLandscapeChoices = {
    "Landscape---1---ls-s-3h3v 0 1 2 3 4 5",
    "Landscape---1---ls-s-5h2v 8 6 10 7 9 11 12",
    "Landscape---1---ls-s-4h4v 13 14 16 15 18 17 19 20",
    "Landscape---1---ls-s-4h2v 23 21 22 25 24 26",
    "Landscape---1---ls-s-4h3v 27 28 30 33 29 31 32",
    "Landscape---1---ls-s-5h3v 34 35 38 40 36 37 39 41",
    "Landscape---1---ls-s-4h2v 43 42 44 45 46 47",
    "Landscape---1---ls-s-4h3v 49 48 50 53 51 52 54",
    "Landscape---1---ls-s-5h3v 56 55 58 60 57 59 61 62",
    "Landscape---1---ls-s-3h3v 63 64 66 65 67 68",
    "Landscape---1---ls-s-4h3v 69 70 73 75 71 72 74",
    "Landscape---1---ls-s-5h3v 76 78 80 83 77 79 81 82",
    "Landscape---1---ls-s-4h2v 85 84 86 88 87 89",
    "Landscape---1---ls-s-4h3v 91 90 93 95 92 94 96",
    "Landscape---1---ls-s-5h3v 97 98 100 103 99 101 102 104",
    "Landscape---1---ls-s-3h3v 105 106 107 108 109 110",
    "Landscape---1---ls-s-5h2v 113 111 115 112 114 116 117",
    "Landscape---1---ls-s-4h4v 118 119 121 120 123 122 124 125",
    "Landscape---1---ls-s-4h2v 128 126 127 130 129 131",
    "Landscape---1---ls-s-4h3v 132 133 135 138 134 136 137",
    "Landscape---1---ls-s-5h3v 139 140 143 145 141 142 144 146",
};

// Recorded from the album as it chose before (one line per spread).
const std::vector<std::string> kPortraitChoices = {
    "Portrait---1---pt-s-3h3v 1 0 2 4 3 5",
    "Portrait---1---pt-s-5h2v 6 8 10 7 9 11 12",
    "Portrait---1---pt-s-4h4v 13 15 14 16 18 20 17 19",
    "Portrait---1---pt-s-4h2v 21 23 22 24 25 26",
    "Portrait---1---pt-s-4h3v 27 28 30 33 29 31 32",
    "Portrait---1---pt-s-5h3v 34 35 38 40 36 37 39 41",
    "Portrait---1---pt-s-4h2v 42 43 44 46 45 47",
    "Portrait---1---pt-s-4h3v 49 48 50 53 51 52 54",
    "Portrait---1---pt-s-5h3v 56 55 58 60 57 59 61 62",
    "Portrait---1---pt-s-3h3v 64 63 66 67 65 68",
    "Portrait---1---pt-s-4h3v 69 70 73 75 71 72 74",
    "Portrait---1---pt-s-5h3v 76 78 80 83 77 79 81 82",
    "Portrait---1---pt-s-4h2v 84 85 86 87 88 89",
    "Portrait---1---pt-s-4h3v 91 90 93 95 92 94 96",
    "Portrait---1---pt-s-5h3v 97 98 100 103 99 101 102 104",
    "Portrait---1---pt-s-3h3v 106 105 107 109 108 110",
    "Portrait---1---pt-s-5h2v 111 113 115 112 114 116 117",
    "Portrait---1---pt-s-4h4v 118 120 119 121 123 125 122 124",
    "Portrait---1---pt-s-4h2v 126 128 127 129 130 131",
    "Portrait---1---pt-s-4h3v 132 133 135 138 134 136 137",
    "Portrait---1---pt-s-5h3v 139 140 143 145 141 142 144 146",
};

class LayoutStepTest : public ::testing::TestWithParam<LibraryCase>
{
};

TEST_P(LayoutStepTest, ChoosesTheRecordedLayouts)
{
    const LibraryCase &c = GetParam();
    TestAlbumDocument document{{QString::fromLatin1(c.library)}};
    const QStringList photos = importPhotos(document, c);
    cutAlongTheTimeline(document, photos);
    const std::vector<std::string> chosen = chosenLayouts(*document.album, photos);
    EXPECT_EQ(chosen, c.expected);
    EXPECT_TRUE(document.album->ghostSpread()->uuids().size() <= 8);
}

TEST_P(LayoutStepTest, UndoesAndRedoesAsOneAction)
{
    const LibraryCase &c = GetParam();
    TestAlbumDocument document{{QString::fromLatin1(c.library)}};
    const QStringList photos = importPhotos(document, c);
    const StepState imported = stateOf(*document.album, photos);
    cutAlongTheTimeline(document, photos);
    const StepState cut = stateOf(*document.album, photos);
    ASSERT_EQ(document.undo().undoCount(), 1);

    document.undo().undo();
    EXPECT_EQ(stateOf(*document.album, photos), imported);
    EXPECT_TRUE(document.album->spreadsForCurrentPublishingDestination().isEmpty());
    EXPECT_EQ(document.album->ghostSpread()->uuids(), photos);

    document.undo().redo();
    EXPECT_EQ(stateOf(*document.album, photos), cut);

    // And back again: the redo registered its own undo.
    document.undo().undo();
    EXPECT_EQ(stateOf(*document.album, photos), imported);
}

/// What the timeline's upkeep sets on one element.
struct Bookkeeping
{
    QString image;
    QString key;
    qint64 index = 0;
    qint64 spreadIndex = 0;
    qint64 realIndexInSpread = 0;
    bool hasDivider = false;
    bool hasLayout = false;
    friend bool operator==(const Bookkeeping &, const Bookkeeping &) = default;
};

void PrintTo(const Bookkeeping &b, std::ostream *stream)
{
    *stream << b.index << ": " << b.key.toStdString() << " in spread " << b.spreadIndex << " at "
            << b.realIndexInSpread << (b.hasDivider ? " |" : "") << (b.hasLayout ? " laid" : "");
}

std::vector<Bookkeeping> bookkeepingOf(const AlbumManager &album)
{
    std::vector<Bookkeeping> all;
    for (const TimelineElementPtr &element : album.arrayTimelineElements())
        all.push_back({element->imageUUID(), element->uniqueKeyInTimeline(), element->index(),
                       element->spreadIndex(), element->realIndexInSpread(), element->hasDivider(),
                       element->layout() != nullptr});
    return all;
}

// Cutting keeps up the timeline piece by piece: it must leave what a rebuild of the whole
// timeline gives, and the count of the placed photos must hold as photos leave it again.
TEST_P(LayoutStepTest, CutsLeaveTheTimelineAsARebuildMakesIt)
{
    const LibraryCase &c = GetParam();
    TestAlbumDocument document{{QString::fromLatin1(c.library)}};
    const QStringList photos = importPhotos(document, c);
    AlbumManager &album = *document.album;
    // One photo twice in the ghost spread: the second slot gets an identifier of its own.
    album.ghostSpread()->addUUIDs({photos.at(3)});
    album.updateTimelineForPublishingDestination();
    // Dividers through two thirds of the photos; the rest stays in the ghost spread.
    asOneAction(document.undo(), [&] {
        qint64 end = -1;
        for (qint64 spread = 0; end + 8 < 100; ++spread) {
            end += 6 + spread % 3;
            album.toggleDividerIndex(end);
        }
        settleLayouts(album);
    });
    ASSERT_GE(album.currentSpreadsCount(), 12);
    ASSERT_GT(album.ghostSpread()->uuids().size(), 40);

    const std::vector<Bookkeeping> kept = bookkeepingOf(album);
    const QList<qint64> dividers = album.dividerIndexes();
    album.updateTimelineForPublishingDestination();
    EXPECT_EQ(bookkeepingOf(album), kept);
    EXPECT_EQ(album.dividerIndexes(), dividers);

    // The first spread's photos and the ghost spread's first ten leave the timeline: each is
    // out of it but photo 3, whose second slot stays in the ghost spread.
    const qint64 firstSpread = album.spreadAtIndex(0)->timelineElements().size();
    const qint64 ghostStart =
        album.arrayTimelineElements().size() - album.ghostSpread()->timelineElements().size();
    QList<qint64> leaving;
    QStringList left;
    for (qint64 i = 0; i < firstSpread; ++i)
        leaving.append(i);
    for (qint64 i = ghostStart; i < ghostStart + 10; ++i)
        leaving.append(i);
    for (const qint64 i : std::as_const(leaving))
        left.append(album.arrayTimelineElements().at(i)->imageUUID());
    ASSERT_TRUE(left.contains(photos.at(3)));
    album.removeTimelineElementsAtIndexes(leaving);
    for (const QString &photo : photos) {
        const bool placed = !left.contains(photo) || photo == photos.at(3);
        EXPECT_EQ(album.isUUIDinTimeline(photo), placed) << "photo " << photos.indexOf(photo);
    }
}

// One snapshot serves a run of cuts only while nothing else entered the group since it.
TEST(LayoutStepUndoTest, CutsAroundOtherStepsOfTheGroupUndoToTheGroupsStart)
{
    const LibraryCase square{
        "Square", LibraryPageOrientation::Square, "{24.000, 12.000}", "{24.250, 12.250}", {}};
    TestAlbumDocument document{{QStringLiteral("Square")}};
    const QStringList photos = importPhotos(document, square);
    AlbumManager &album = *document.album;
    const StepState imported = stateOf(album, photos);
    const double zoom = album.arrayTimelineElements().at(20)->zoomScale();
    asOneAction(document.undo(), [&] {
        album.toggleDividerIndex(6);
        // A crop of a photo in the ghost spread, its own registration in the same group.
        const TimelineElementPtr element = album.arrayTimelineElements().at(20);
        album.updateTimelineElementAtIndex(20, zoom + 0.5, element->originOffset(),
                                           element->rotateAngle(), element->opacity(), true);
        album.toggleDividerIndex(13);
        album.toggleDividerIndex(20);
    });
    ASSERT_EQ(album.currentSpreadsCount(), 3);
    const StepState cut = stateOf(album, photos);
    // The spread's layout fits the photo's crop again.
    const double zoomAfterCut = album.arrayTimelineElements().at(20)->zoomScale();
    document.undo().undo();
    EXPECT_EQ(stateOf(album, photos), imported);
    EXPECT_DOUBLE_EQ(album.arrayTimelineElements().at(20)->zoomScale(), zoom);
    document.undo().redo();
    EXPECT_EQ(stateOf(album, photos), cut);
    EXPECT_DOUBLE_EQ(album.arrayTimelineElements().at(20)->zoomScale(), zoomAfterCut);
}

TEST(LayoutStepUndoTest, CutAfterTheGroupWasClearedRegistersAgain)
{
    const LibraryCase square{
        "Square", LibraryPageOrientation::Square, "{24.000, 12.000}", "{24.250, 12.250}", {}};
    TestAlbumDocument document{{QStringLiteral("Square")}};
    const QStringList photos = importPhotos(document, square);
    AlbumManager &album = *document.album;
    StepState afterFirstCut;
    asOneAction(document.undo(), [&] {
        album.toggleDividerIndex(6);
        afterFirstCut = stateOf(album, photos);
        document.undo().removeAllActions();
        album.toggleDividerIndex(13);
    });
    ASSERT_EQ(document.undo().undoCount(), 1);
    document.undo().undo();
    EXPECT_EQ(stateOf(album, photos), afterFirstCut);
    EXPECT_EQ(album.currentSpreadsCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    ShippedLibraries, LayoutStepTest,
    ::testing::Values(LibraryCase{"Square", LibraryPageOrientation::Square, "{24.000, 12.000}",
                                  "{24.250, 12.250}", kSquareChoices},
                      LibraryCase{"Landscape", LibraryPageOrientation::Landscape, "{24.000, 9.000}",
                                  "{24.250, 9.250}", kLandscapeChoices},
                      LibraryCase{"Portrait", LibraryPageOrientation::Portrait, "{18.000, 12.000}",
                                  "{18.250, 12.250}", kPortraitChoices}),
    [](const ::testing::TestParamInfo<LibraryCase> &info) {
        return std::string(info.param.library);
    });

} // namespace AlbumLayoutStepTestLocal
