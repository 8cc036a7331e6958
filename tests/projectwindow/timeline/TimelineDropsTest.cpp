// Drags delivered to the real timeline strip and its cells in a real project window, with the
// payloads the image browser, the spreads list and the file manager write: identifiers into a
// gap and onto a cell, the already-placed question, files imported and placed in the browser's
// order, and spread images from this and from another window.
#include "TimelineTestSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>
#include <projectwindow/spreads/SpreadDropRules.h>
#include <projectwindow/spreads/SpreadImageRecords.h>
#include <projectwindow/timeline/TimelineCollectionView.h>
#include <projectwindow/timeline/TimelineElementView.h>
#include <projectwindow/timeline/TimelineView.h>
#include <ui/collection/DragPasteboard.h>

#include <RecordingAlertService.h>

#include <QApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

/// Hovers and drops the payload at the point of `target` as Qt delivers a drag.
bool timelineTestDrop(QWidget *target, const QPoint &point, QMimeData *data,
                      Qt::KeyboardModifiers modifiers = {})
{
    // Enter, move and drop are sent straight to the target, one after the other, with the same
    // payload. sendEvent() does not take ownership, so the payload stays with the caller.
    QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction, data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &drop);
    // Runs what the drop has posted before the caller looks at the timeline. Work put off by a
    // timer may still be outstanding, as with dropped files.
    QCoreApplication::processEvents();
    // Tells only that the target accepted the event, not that the timeline changed: identifiers
    // from another window are accepted by the strip and still place nothing.
    return drop.isAccepted();
}

// Several identifiers travel as one text with a slash between them, such as "u1/u2". The caller
// owns the returned payload.
QMimeData *timelineTestIdentifiers(const QStringList &uuids)
{
    return DragPasteboard::mimeDataWithText(uuids.join(QLatin1Char('/')));
}

// Only the timeline index differs between the records; spread and image index stay 0. Indexes are
// not checked, so a test can also ask for positions that do not exist. The caller owns the
// returned payload.
QMimeData *timelineTestSpreadImages(const QList<qint64> &timelineIndexes)
{
    SelectedImageRecords records;
    for (qint64 index : timelineIndexes)
        records.append({.spreadIndex = 0, .imageIndex = 0, .timelineIndex = index});
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(SpreadImageRecords::kDraggedItemsMimeType),
                  SpreadImageRecords::payloadFromRecords(records));
    return data;
}

/// Waits until the import and its modal progress window have ended.
void timelineTestWaitForImport(ImagesManager *images)
{
    // Dropped files are handed over after a delay. Without this first wait the loop could find
    // nothing loading yet and end before the import has begun.
    QTest::qWait(400);
    // Polls for about 30 seconds at most. Running out of time is not reported here; the caller's
    // own checks on the timeline then fail.
    for (int i = 0; i < 3000; ++i) {
        if (!images->loadingInProcess() && !QApplication::activeModalWidget()
            && !images->isProgressDelegateRequired())
            break;
        QTest::qWait(10);
    }
    QTest::qWait(200);
}

} // namespace

class TimelineDropsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The defaults are shared by the whole process, so the question about images already
        // placed must be switched back on before each test.
        DefaultsCenter::sharedInstance().setAllowImagesUsedMoreThanOnce(false);
        DefaultsCenter::sharedInstance().setDisplayColorProfileWarning(false);
    }
    void TearDown() override
    {
        // The "always allow" answer stores true in the shared defaults, which would silence the
        // question in tests that run later.
        DefaultsCenter::sharedInstance().setAllowImagesUsedMoreThanOnce(false);
    }

    TimelineCollectionView *strip() const { return fixture.strip(); }

    /// The cell at the index, shown; and the point of its left or right quarter.
    TimelineElementView *shownCell(qint64 index)
    {
        // The cell is looked up only after it has been brought into view. The result can be null,
        // hence the checks in the tests.
        fixture.showCell(index);
        return strip()->timelineCellAtIndex(index);
    }

    // GoogleTest creates a new test object for each test, so every test gets its own document and
    // window.
    TimelineFixture fixture;
};

TEST_F(TimelineDropsTest, IdentifiersLandInTheGapOrBesideTheCellOnTheHalfHit)
{
    fixture.openWindow();
    const QString fresh = fixture.addUnplacedImage(1);
    const QStringList before = fixture.timelineImageUUIDs();
    // Spread 0 holds 0-2, spread 1 holds 3-4.
    struct Case
    {
        const char *name;
        qint64 cell; // -1: the gap right of cell `gapAfter`
        qint64 gapAfter;
        bool rightHalf;
        qint64 expectedIndex;
        TimelineDropStyle expectedStyle;
    };
    // The index is where the image ends up: right of cell 0 is 1, left of cell 3 is 3, right of
    // cell 4 is 5 and right of cell 1 is 2. The style tells apart places with the same kind of
    // index, such as the start of a spread and a place within one.
    const Case cases[] = {
        {"gap inside spread 0", -1, 0, false, 1, TimelineDropStyle::None},
        {"left half of the cell that starts spread 1", 3, 0, false, 3,
         TimelineDropStyle::BeforeSpreadStart},
        {"right half of the cell that ends spread 1", 4, 0, true, 5,
         TimelineDropStyle::AfterSpreadEnd},
        {"right half inside spread 0", 1, 0, true, 2, TimelineDropStyle::AfterInSpread},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Makes the drag appear to come from this project window. The same payload with a foreign
        // source is ignored.
        SpreadDropRules::SimulatedDragSource source(fixture.window.get());
        std::unique_ptr<QMimeData> data(timelineTestIdentifiers({fresh}));
        if (row.cell < 0) {
            fixture.showCell(row.gapAfter);
            EXPECT_TRUE(timelineTestDrop(strip(), fixture.gapRightOf(row.gapAfter), data.get()));
        } else {
            TimelineElementView *cell = shownCell(row.cell);
            ASSERT_NE(cell, nullptr);
            // A quarter and three quarters of the width lie well inside each half, away from the
            // middle where the side changes.
            const QPoint at(row.rightHalf ? cell->width() * 3 / 4 : cell->width() / 4,
                            cell->height() / 2);
            EXPECT_TRUE(timelineTestDrop(cell, at, data.get()));
            // Only drops on a cell compare the style; the gap row is judged by the resulting index
            // alone.
            EXPECT_EQ(strip()->dragPlaceStyle(), row.expectedStyle);
        }
        const QStringList after = fixture.timelineImageUUIDs();
        ASSERT_EQ(after.size(), before.size() + 1);
        EXPECT_EQ(after.indexOf(fresh), row.expectedIndex);
        // One drop, one undo step.
        fixture.document.undoManager()->undo();
        // Besides testing undo, this restores the five images that the indexes of the next row are
        // counted from, and makes the fresh image unplaced again.
        EXPECT_EQ(fixture.timelineImageUUIDs(), before);
    }
}

TEST_F(TimelineDropsTest, AlreadyPlacedImagesAskAndEachAnswerDoesWhatItSays)
{
    fixture.openWindow();
    const QString placed = fixture.timelineImageUUIDs().at(1);
    const QString fresh = fixture.addUnplacedImage(2);
    struct Case
    {
        const char *name;
        QStringList dropped;
        int answer;
        bool placedAgain;
        bool storedAlways;
        const char *titleKey;
    };
    // The answers follow the order of the buttons checked below: first refuses, second allows for
    // good, third allows once. With two images dropped the plural title is expected, although only
    // one of them is already placed.
    const Case cases[] = {
        {"one placed image, OK refuses", {placed}, AlertFirstButtonReturn, false, false,
         "ImageAlreadyUsedAlertTitle"},
        {"two images, allow this time", {fresh, placed}, AlertThirdButtonReturn, true, false,
         "ImagesAlreadyUsedAlertTitle"},
        {"two images, always allow", {fresh, placed}, AlertSecondButtonReturn, true, true,
         "ImagesAlreadyUsedAlertTitle"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Keeps the rows independent of their order, since a stored "always" from an earlier row
        // would suppress the question.
        DefaultsCenter::sharedInstance().setAllowImagesUsedMoreThanOnce(false);
        const QStringList before = fixture.timelineImageUUIDs();
        RecordingAlertService alerts;
        // The answer is queued before the drop, because the question comes up while the drop is
        // being handled.
        alerts.responses.append(AlertResponse{row.answer, false});
        SpreadDropRules::SimulatedDragSource source(fixture.window.get());
        std::unique_ptr<QMimeData> data(timelineTestIdentifiers(row.dropped));
        fixture.showCell(0);
        timelineTestDrop(strip(), fixture.gapRightOf(0), data.get());
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_EQ(alerts.alerts.first().messageText, localized(row.titleKey));
        EXPECT_EQ(alerts.alerts.first().buttonTitles,
                  (QStringList{localized("DontPlaceAlertButton"), localized("AlwaysAllowAlertButton"),
                               localized("AllowThisTimeAlertButton")}));
        // The answer covers the whole drop. Allowing {fresh, placed} adds both, so five images
        // become seven, while refusing adds none.
        EXPECT_EQ(fixture.timelineImageUUIDs().size(),
                  before.size() + (row.placedAgain ? row.dropped.size() : 0));
        EXPECT_EQ(DefaultsCenter::sharedInstance().allowImagesUsedMoreThanOnce(), row.storedAlways);
        if (row.storedAlways) {
            // The lasting answer: the next drop asks nothing.
            std::unique_ptr<QMimeData> again(timelineTestIdentifiers({placed}));
            timelineTestDrop(strip(), fixture.gapRightOf(0), again.get());
            // Still the one alert from the first drop. This drop adds a single image, so the count
            // is five + 2 + 1 = 8, and it is undone separately to leave the first drop for the
            // undo below.
            EXPECT_EQ(alerts.alerts.size(), 1);
            EXPECT_EQ(fixture.timelineImageUUIDs().size(), before.size() + row.dropped.size() + 1);
            fixture.document.undoManager()->undo();
        }
        if (row.placedAgain)
            fixture.document.undoManager()->undo();
        EXPECT_EQ(fixture.timelineImageUUIDs(), before);
    }
}

TEST_F(TimelineDropsTest, IdentifiersFromAnotherWindowAreIgnored)
{
    fixture.openWindow();
    const QString fresh = fixture.addUnplacedImage(3);
    const QStringList before = fixture.timelineImageUUIDs();
    QWidget otherWindow;
    // An unrelated widget as the source stands for another project window. The identifier itself
    // is known to this document, so the source is the only reason left to ignore it.
    SpreadDropRules::SimulatedDragSource source(&otherWindow);
    std::unique_ptr<QMimeData> data(timelineTestIdentifiers({fresh}));
    fixture.showCell(0);
    // Accepted by the strip, and yet the list compared at the end has to be unchanged.
    EXPECT_TRUE(timelineTestDrop(strip(), fixture.gapRightOf(0), data.get()));
    TimelineElementView *cell = shownCell(1);
    ASSERT_NE(cell, nullptr);
    timelineTestDrop(cell, cell->rect().center(), data.get());
    EXPECT_EQ(fixture.timelineImageUUIDs(), before);
}

TEST_F(TimelineDropsTest, SpreadImagesMoveOnlyWhenTheyComeFromThisWindow)
{
    fixture.openWindow();
    const QStringList before = fixture.timelineImageUUIDs();
    {
        // From another project window: refused on the strip and on a cell.
        QWidget otherWindow;
        // Confined to the inner block so that this foreign source is gone before the one for the
        // test's own window is set up.
        SpreadDropRules::SimulatedDragSource source(&otherWindow);
        // Two images go to the strip and one to a cell, so both targets are tried with a source
        // that must be refused.
        std::unique_ptr<QMimeData> several(timelineTestSpreadImages({0, 1}));
        fixture.showCell(3);
        timelineTestDrop(strip(), fixture.gapRightOf(3), several.get());
        TimelineElementView *cell = shownCell(4);
        ASSERT_NE(cell, nullptr);
        std::unique_ptr<QMimeData> one(timelineTestSpreadImages({0}));
        timelineTestDrop(cell, QPoint(cell->width() * 3 / 4, cell->height() / 2), one.get());
        EXPECT_EQ(fixture.timelineImageUUIDs(), before);
    }
    // From here on the source is right, so whatever is still refused is refused for its content.
    // The timeline has positions 0 to 4, which leaves out both 900 and -5.
    SpreadDropRules::SimulatedDragSource source(fixture.window.get());
    {
        // Positions outside the timeline are left out; nothing is left to move.
        std::unique_ptr<QMimeData> outside(timelineTestSpreadImages({900, -5}));
        TimelineElementView *cell = shownCell(4);
        timelineTestDrop(cell, QPoint(cell->width() / 4, cell->height() / 2), outside.get());
        EXPECT_EQ(fixture.timelineImageUUIDs(), before);
    }
    // From this window: the image at 0 goes after cell 4 (its right half).
    TimelineElementView *cell = shownCell(4);
    std::unique_ptr<QMimeData> one(timelineTestSpreadImages({0}));
    timelineTestDrop(cell, QPoint(cell->width() * 3 / 4, cell->height() / 2), one.get());
    const QStringList after = fixture.timelineImageUUIDs();
    EXPECT_NE(after, before);
    // Moving A in A B C D E behind E gives B C D E A. The target position 5 becomes 4 once A has
    // left the front. indexOf() returns the first match, so a copy left behind at 0 would be
    // noticed here.
    EXPECT_EQ(after.indexOf(before.at(0)), 4);
    fixture.document.undoManager()->undo();
    EXPECT_EQ(fixture.timelineImageUUIDs(), before);
}

TEST_F(TimelineDropsTest, FilesIntoAGapAreImportedOnceEachInTheBrowsersOrder)
{
    fixture.openWindow(QSize(1400, 900), true);
    // Written and dropped as c, a, b, so that the sorted result cannot be mistaken for the order
    // of the drop.
    const QStringList files =
        fixture.writeOutsidePhotos({QStringLiteral("c.jpg"), QStringLiteral("a.jpg"),
                                    QStringLiteral("b.jpg")});
    const qsizetype before = fixture.timelineImageUUIDs().size();
    // Lives until the end of the test and so outlasts the delayed hand-over of the files.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls.append(QUrl::fromLocalFile(file));
    urls.append(QUrl::fromLocalFile(files.at(1))); // the same file twice in one drop
    data.setUrls(urls);
    RecordingAlertService alerts;
    fixture.showCell(0);
    EXPECT_TRUE(timelineTestDrop(strip(), fixture.gapRightOf(0), &data));
    // Handed over after the file manager's delay, then imported under the progress window.
    EXPECT_EQ(fixture.timelineImageUUIDs().size(), before);
    timelineTestWaitForImport(fixture.document.imagesManager());
    const QStringList after = fixture.timelineImageUUIDs();
    // Four addresses were dropped but two name the same file, so three images are added. The
    // assertion also keeps the at() calls below within the list.
    ASSERT_EQ(after.size(), before + 3);
    ImagesManager *images = fixture.document.imagesManager();
    QStringList names;
    // The drop went into the gap right of cell 0, so the new images take positions 1 to 3.
    for (qint64 i = 1; i <= 3; ++i)
        names.append(images->imageResourceWithUUID(after.at(i))->name());
    // The browser sorts by name unless told otherwise.
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST_F(TimelineDropsTest, UnsupportedFilesImportNothingAndSaySo)
{
    fixture.openWindow();
    const QString text = fixture.home.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    // The file really exists and has content, so it is turned down for its type and not because it
    // cannot be found.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    const QStringList before = fixture.timelineImageUUIDs();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(text)});
    RecordingAlertService alerts;
    fixture.showCell(0);
    timelineTestDrop(strip(), fixture.gapRightOf(0), &data);
    // File drops are handled after a delay. Checking at once would find the timeline unchanged
    // whatever the drop does later.
    QTest::qWait(300);
    EXPECT_EQ(fixture.timelineImageUUIDs(), before);
    // last() needs at least one alert. The number is left open, and only the last one has to name
    // the file.
    ASSERT_FALSE(alerts.alerts.isEmpty());
    EXPECT_TRUE(alerts.alerts.last().informativeText.contains(QStringLiteral("notes.txt")))
        << alerts.alerts.last().informativeText.toStdString();
}
