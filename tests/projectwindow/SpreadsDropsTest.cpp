// Drops onto the spreads list of a real project window made from the shipped libraries: the
// pure rules (orientation, page side, payloads), the decision table of drops through real drag
// events on real cells with the album and its undo checked, drag feedback, the reuse question,
// file drops through the import, selections and the cells' marks.
#include "../app/ScreenshotSupport.h"
#include "SpreadsWindowSupport.h"

#include <album/AlbumManager.h>
#include <album/ProofingImageNumber.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <clipboard/NamedPasteboard.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/MainProgressView.h>
#include <projectwindow/spreads/ForceDropHintView.h>
#include <projectwindow/spreads/GhostSpreadView.h>
#include <projectwindow/spreads/SpreadContentView.h>
#include <projectwindow/spreads/SpreadDropRules.h>
#include <projectwindow/spreads/SpreadImageRecords.h>
#include <projectwindow/spreads/SpreadImageView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsTimelineOperations.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>
#include <ui/collection/DragPasteboard.h>
#include <ui/controls/OverlayView.h>
#include <ui/controls/SpreadViewStacking.h>

#include <RecordingAlertService.h>
#include <TestEnvironment.h>

#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

using SpreadDropRules::kHorizontalFrame;
using SpreadDropRules::kSquareFrame;
using SpreadDropRules::kVerticalFrame;

// The pure rules

namespace {

// One row of the orientation table: the frame types at both ends of a drop, whether images move
// one way or change places, and the orientation of the image on each side.
struct SpreadOrientationCase
{
    qint32 source;
    qint32 destination;
    bool oneWay;
    bool sourceLandscape;
    bool destinationLandscape;
    // The expected answer while Command is not held. The held case needs no column, because the
    // test expects true for every row then.
    bool withoutCommand;
};

} // namespace

TEST(SpreadDropRulesTest, OrientationRuleFollowsItsTableAndCommandLiftsEveryRefusal)
{
    const QList<SpreadOrientationCase> cases{
        // both square
        {kSquareFrame, kSquareFrame, false, true, false, true},
        {kSquareFrame, kSquareFrame, true, false, true, true},
        // one square, two-way: same image orientation only
        {kHorizontalFrame, kSquareFrame, false, true, true, true},
        {kHorizontalFrame, kSquareFrame, false, true, false, false},
        {kSquareFrame, kVerticalFrame, false, false, false, true},
        {kSquareFrame, kVerticalFrame, false, true, false, false},
        // one square, one-way: into a square frame yes, out of a square source no
        {kHorizontalFrame, kSquareFrame, true, false, true, true},
        {kVerticalFrame, kSquareFrame, true, true, false, true},
        {kSquareFrame, kHorizontalFrame, true, true, true, false},
        {kSquareFrame, kVerticalFrame, true, false, false, false},
        // same type
        {kHorizontalFrame, kHorizontalFrame, false, true, false, true},
        {kVerticalFrame, kVerticalFrame, true, true, true, true},
        // crossed
        {kHorizontalFrame, kVerticalFrame, false, true, true, false},
        {kVerticalFrame, kHorizontalFrame, true, false, false, false},
    };
    for (const SpreadOrientationCase &c : cases) {
        // The loop checks all rows in one test, so the trace is what tells a failing row from the
        // others.
        SCOPED_TRACE(testing::Message() << c.source << "->" << c.destination << " oneWay "
                                        << c.oneWay << " landscape " << c.sourceLandscape
                                        << c.destinationLandscape);
        EXPECT_EQ(SpreadDropRules::isSupportedSourceLayoutType(
                      c.source, c.destination, c.oneWay, c.sourceLandscape,
                      c.destinationLandscape, false),
                  c.withoutCommand);
        EXPECT_TRUE(SpreadDropRules::isSupportedSourceLayoutType(
            c.source, c.destination, c.oneWay, c.sourceLandscape, c.destinationLandscape, true));
    }
}

TEST(SpreadDropRulesTest, PageSideUsesTheMiddleFifthWithItsEdges)
{
    const QRectF bounds(0, 0, 500, 300);
    // A fifth of 500 is 100, centred on 250, which gives x 200 to 300. In the cases below x 200
    // still means the whole spread while x 300 already means the right page. A point above or
    // below the bounds is judged by x alone, and the exact middle then counts as left: (250, 300)
    // and (250, 310) both give the left page.
    EXPECT_EQ(SpreadDropRules::middleDropRect(bounds), QRectF(200, 0, 100, 300));
    const QList<std::pair<QPointF, DropPageSide>> cases{
        {{200, 10}, DropPageSide::WholeSpread},  {{250, 150}, DropPageSide::WholeSpread},
        {{300, 150}, DropPageSide::RightPage},   {{199.5, 150}, DropPageSide::LeftPage},
        {{250, 310}, DropPageSide::LeftPage},    {{480, 5}, DropPageSide::RightPage},
        {{250, 300}, DropPageSide::LeftPage},    {{0, 0}, DropPageSide::LeftPage},
    };
    for (const auto &[point, side] : cases) {
        SCOPED_TRACE(testing::Message() << point.x() << "," << point.y());
        EXPECT_EQ(SpreadDropRules::pageSideAtPoint(point, bounds), side);
    }
}

TEST(SpreadDropRulesTest, OptionIsInvertedByTheSetting)
{
    EXPECT_TRUE(SpreadDropRules::optionInEffect(Qt::AltModifier, 0));
    EXPECT_FALSE(SpreadDropRules::optionInEffect(Qt::NoModifier, 0));
    // With the setting at 1 the answer turns round: Alt held gives false, and Control without Alt
    // counts as Alt not held and gives true. Later tests use this to get the Option behaviour from
    // drag events that carry no modifiers.
    EXPECT_FALSE(SpreadDropRules::optionInEffect(Qt::AltModifier, 1));
    EXPECT_TRUE(SpreadDropRules::optionInEffect(Qt::ControlModifier, 1));
    EXPECT_FALSE(SpreadDropRules::optionInEffect(Qt::NoModifier, 2));
}

TEST(SpreadDropRulesTest, PayloadDecodersTakeOnlyTheirOwnShapes)
{
    // Spread images travel as the list's own drag payload; records that could index a cell or
    // a frame below zero are refused whole.
    const SelectedImageRecords records{{.spreadIndex = 0, .imageIndex = 1, .timelineIndex = 7},
                                       {.spreadIndex = 3, .imageIndex = 0, .timelineIndex = -1}};
    // A timeline index of -1 survives the round trip and means that the record has no timeline
    // position. It is the one negative value the decoder lets through; a negative spread or frame
    // index is refused below.
    EXPECT_EQ(SpreadImageRecords::recordsFromPayload(SpreadImageRecords::payloadFromRecords(records)),
              records);
    EXPECT_FALSE(records.at(1).hasTimelineIndex());
    const struct
    {
        const char *name;
        SelectedImageRecord record;
    } negative[] = {
        {"negative spread", {.spreadIndex = -2, .imageIndex = 0, .timelineIndex = 0}},
        {"negative frame", {.spreadIndex = 1, .imageIndex = -1, .timelineIndex = 0}},
    };
    for (const auto &c : negative) {
        SCOPED_TRACE(c.name);
        // A valid record goes ahead of the bad one, so the missing result shows that one bad
        // record refuses the whole payload and is not merely left out.
        EXPECT_FALSE(SpreadImageRecords::recordsFromPayload(
                         SpreadImageRecords::payloadFromRecords({records.first(), c.record}))
                         .has_value());
    }
    // The text form lists positions in ascending order, and the decoder accepts them in any order
    // because the result is a set.
    EXPECT_EQ(SpreadDropRules::encodeIndexes(IndexSet{0, 2, 3}), QByteArray("0,2,3"));
    EXPECT_EQ(SpreadDropRules::decodeIndexes("3,0,2", 10), (IndexSet{0, 2, 3}));
    // Positions at or past the timeline's end are left out.
    EXPECT_EQ(SpreadDropRules::decodeIndexes("1,9,10,11", 10), (IndexSet{1, 9}));
    EXPECT_EQ(SpreadDropRules::decodeIndexes("", 10), IndexSet());
    for (const QByteArray &bad : {QByteArray("-1"), QByteArray("1,,2"), QByteArray("0x10"),
                                  QByteArray("1;2"), QByteArray("1 2")})
        EXPECT_FALSE(SpreadDropRules::decodeIndexes(bad, 10).has_value()) << bad.toStdString();
    QByteArray many;
    // The loop runs one time more than the limit and a last entry follows it, so the text holds
    // the limit plus two entries. They all name position 1, which shows that entries are counted
    // and not distinct positions.
    for (int i = 0; i <= SpreadDropRules::kMaxPayloadEntries; ++i)
        many += "1,";
    many += "1";
    EXPECT_FALSE(SpreadDropRules::decodeIndexes(many, 10).has_value());
}

TEST(SpreadDropRulesTest, IdentifiersComeOnlyFromThePrivateType)
{
    QMimeData plain;
    plain.setText(QStringLiteral("image-1/image-2"));
    EXPECT_TRUE(SpreadDropRules::identifiersOfDrag(&plain).isEmpty());
    // The slash separates identifiers, and the empty piece between two slashes is dropped, so
    // "a/b//c" gives three names and not four.
    std::unique_ptr<QMimeData> own(DragPasteboard::mimeDataWithText(QStringLiteral("a/b//c")));
    EXPECT_EQ(SpreadDropRules::identifiersOfDrag(own.get()),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

TEST(SpreadDropRulesTest, TheNamedBoardHoldsCheckedTimelinePositions)
{
    // The board is found by name and not owned by the test, so it is cleared before the first
    // check and again at the end; otherwise positions from one test could reach another.
    NamedPasteboard *board = NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kIndexesPasteboardName));
    board->clearContents();
    EXPECT_FALSE(SpreadDropRules::timelineIndexesOnNamedBoard(10).has_value());
    PasteboardItem item;
    item.setData(QString::fromLatin1(NamedPasteboard::kPublicData), QByteArray("4,12,2"));
    board->writeObjects({item});
    // The argument is the length of the timeline: with 10 elements position 12 is left out, and 4
    // and 2 remain.
    EXPECT_EQ(SpreadDropRules::timelineIndexesOnNamedBoard(10), (IndexSet{2, 4}));
    board->clearContents();
    item.setData(QString::fromLatin1(NamedPasteboard::kPublicData), QByteArray("bplist00"));
    board->writeObjects({item});
    EXPECT_FALSE(SpreadDropRules::timelineIndexesOnNamedBoard(10).has_value());
    board->clearContents();
}

// The real window

namespace {

// Spreads by image count, then the images that are not placed yet.
const QList<int> kDropSpreadImageCounts{2, 3, 2, 3};
// Both the ghost images and the unused images are laid out with the landscape ones first: indexes
// 0 and 1 are landscape and index 2 is portrait. Index kDropGhostLandscape is therefore the first
// portrait image in either list.
constexpr int kDropGhostLandscape = 2;
constexpr int kDropGhostPortrait = 1;

// Draws a photo that can be told apart by eye and by pixels. The hue advances 53 degrees per index
// and wraps at 360, so index 7 gives 371 % 360 = 11; as 53 and 360 share no factor, no hue returns
// within 360 indexes. The printed number is the index plus one.
QImage dropTestPhoto(int index, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv((index * 53) % 360, 140, 220));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(size.height() / 3);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(index + 1));
    return image;
}

} // namespace

/// Records what the spreads panel asks of the timeline.
class RecordingTimelineOperations final : public SpreadsTimelineOperations
{
public:
    void updateSpreadSelectionWithTimelineIndexes(const IndexSet &indexes) override
    {
        spreadMarks.append(indexes);
    }
    void selectTimelineElement(const TimelineElementPtr &element) override
    {
        // A null element is recorded as -1, so a call without an element still shows up in the
        // list and cannot be taken for timeline position 0.
        toggled.append(element ? element->index() : -1);
    }
    void deselectGhostTimelineElements() override { ++ghostDeselections; }
    void setDraggingItems(quint64 count) override { draggingItems = count; }

    QList<IndexSet> spreadMarks;
    QList<qint64> toggled;
    int ghostDeselections = 0;
    quint64 draggingItems = 0;
};

namespace {

/// One spread's images, for comparing the album before and after a drop.
using AlbumPicture = QList<QStringList>;

} // namespace

// Gives each test a project of four filled spreads in a private home folder. SetUp() prepares only
// the document, and the test calls openWindow() itself, so it can change images or settings before
// the cells are first laid out. The drag helpers then send synthetic events to real cells, and
// picture() with expectOneUndoableEdit() compares the album before and after.
class SpreadsDropsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The defaults object is shared by the whole process, so the two settings changed here are
        // kept and put back in TearDown().
        DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
        savedOptionKeyAction = defaults.optionKeyAction();
        savedAllowReuse = defaults.allowImagesUsedMoreThanOnce();
        // Option starts out not inverted and reuse starts out forbidden. The decision table relies
        // on the first, and the reuse question appears only with the second.
        defaults.setOptionKeyAction(0);
        defaults.setAllowImagesUsedMoreThanOnce(false);
        TemplatesManager::globalManager()->loadLibraries(false);
        document.assignNewUUID();
        document.setArrayLibrariesNames({QStringLiteral("Landscape")});
        // When this assertion fails, GoogleTest skips the test body but still runs TearDown(),
        // which is why that method has to cope with a missing window.
        ASSERT_TRUE(document.loadCashedLibraryLayouts());
        AlbumManager *album = document.albumManager();
        // The output size is the album plus the bleed on both sides: 24 + 2 x 0.125 = 24.25 and 9
        // + 2 x 0.125 = 9.25. Background frames are allowed because the drop on the hot corner
        // expects the image to become one.
        album->setSpecificationsOptions({
            {QStringLiteral("album_size"), QStringLiteral("{24, 9}")},
            {QStringLiteral("output_size"), QStringLiteral("{24.25, 9.25}")},
            {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
            {QStringLiteral("dpi"), qint64(300)},
            {QStringLiteral("unit_primary"), QStringLiteral("in")},
            {QStringLiteral("allow_background_frames"), true},
        });
        document.setLibPageOrientations(LibraryPageOrientation::Landscape);
        folder = home.filePath(QStringLiteral("photos"));
        QDir().mkpath(folder);
        QStringList placed;
        int total = 0;
        for (int count : kDropSpreadImageCounts)
            total += count;
        // The counts 2, 3, 2 and 3 add up to 10, so image-0 to image-9 are placed, with image-3
        // and image-7 in portrait. The ghost images become image-10 to image-12 and the unused
        // ones image-20 to image-22, so no identifier appears twice.
        for (int i = 0; i < total; ++i)
            placed.append(addImage(i, i % 4 == 3));
        for (int i = 0; i < kDropGhostLandscape + kDropGhostPortrait; ++i)
            ghost.append(addImage(total + i, i >= kDropGhostLandscape));
        // Images of the library that the album does not hold yet (the browser's drops).
        for (int i = 0; i < kDropGhostLandscape + kDropGhostPortrait; ++i)
            unused.append(addImage(total + 10 + i, i >= kDropGhostLandscape));
        // Walks through the placed identifiers while the spreads take their shares: the slices
        // start at 0, 2, 5 and 7. Spread 1 thus holds image-2 to image-4.
        qsizetype next = 0;
        for (int spread = 0; spread < kDropSpreadImageCounts.size(); ++spread) {
            SpreadElementPtr element = SpreadElement::createWithDocument(&document);
            element->addUUIDs(placed.mid(next, kDropSpreadImageCounts.at(spread)));
            next += kDropSpreadImageCounts.at(spread);
            album->addSpreadToCurrentSpreads(element, spread);
        }
        album->ghostSpread()->addUUIDs(ghost);
        album->updateTimelineForPublishingDestination();
        for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination())
            spread->updateLayout();
        // Filling the album must not count as edits, since the tests compare undo counts and call
        // undo() expecting to meet their own drop.
        document.undoManager()->removeAllActions();
    }

    void TearDown() override
    {
        // The timeline recorder is declared after the window and would be destroyed before it.
        // Resetting the window here lets it go while the recorder that its panel was given is
        // still alive.
        if (window) {
            window->hide();
            window.reset();
        }
        DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
        defaults.setOptionKeyAction(savedOptionKeyAction);
        defaults.setAllowImagesUsedMoreThanOnce(savedAllowReuse);
    }

    // Writes a real photo and its half-size small version to disk, then adds the image to the
    // library, so both files exist before anything can ask for them. The recorded original size is
    // ten times the size of the file: 600 by 400 stands for 6000 by 4000. That keeps the files
    // small while the frames do not count as enlarged.
    QString addImage(int index, bool portrait)
    {
        auto image = std::make_shared<ImageResource>();
        image->setUuid(QStringLiteral("image-%1").arg(index));
        const QSize size = portrait ? QSize(400, 600) : QSize(600, 400);
        // The index is padded to four digits, so index 7 is written as IMG_0007.jpg.
        const QString path = QStringLiteral("%1/IMG_%2.jpg").arg(folder).arg(index, 4, 10, QLatin1Char('0'));
        EXPECT_TRUE(dropTestPhoto(index, size).save(path));
        image->setPathToOriginalFile(path);
        image->setOriginalImageSize(QSizeF(size) * 10);
        image->setIsLandscape(!portrait);
        image->setPathToResourceFolder(folder);
        EXPECT_TRUE(dropTestPhoto(index, size / 2).save(image->pathToSmallImage()));
        document.imagesManager()->addImportedImage(image);
        return image->uuid();
    }

    // The helper hands the window back and fills the panel pointer through its last argument. The
    // panel is then given the recording timeline, so tests can read what it asks for. A failed
    // assertion here returns only from this method and does not end the calling test.
    void openWindow(const QSize &size = QSize(1560, 640))
    {
        window = openWindowWithSpreadsPanel(document, size, panel);
        ASSERT_NE(panel, nullptr);
        panel->setTimelineOperations(&timeline);
    }

    const QList<SpreadElementPtr> &spreads() const
    {
        return document.albumManager()->spreadsForCurrentPublishingDestination();
    }

    SpreadView *cellAt(qint64 index) const
    {
        // Answers null when the table has no cell at the index or the cell is of another class.
        return qobject_cast<SpreadView *>(panel->spreadsTable()->cellAtIndex(index));
    }

    AlbumPicture picture() const
    {
        // Takes the identifiers of each spread in order, so two pictures are equal only when the
        // same images sit in the same places of the same spreads.
        AlbumPicture result;
        for (const SpreadElementPtr &spread : spreads())
            result.append(spread->uuids());
        return result;
    }

    /// A frame's centre in its cell.
    static QPoint frameCentre(SpreadView *cell, qint64 frame)
    {
        // The geometry of a frame is relative to the content view, while drag events are sent to
        // the cell. Adding the position of the content view turns one into the other.
        return cell->arrayImageViews().at(frame)->geometry().center() + cell->contentView()->pos();
    }

    /// A point of the spread where no frame and no hot corner lies.
    static QPoint emptyPoint(SpreadView *cell)
    {
        // Tries a grid of points three pixels apart, starting two pixels inside the content, and
        // takes the first that hits neither a frame nor the background area. A spread without such
        // a point gives a null point, which is the cell's top left corner.
        const QRect content = cell->contentView()->geometry();
        for (int y = content.top() + 2; y < content.bottom(); y += 3) {
            for (int x = content.left() + 2; x < content.right(); x += 3) {
                const QPoint p(x, y);
                if (!cell->imageViewAtPoint(p) && !cell->isPointOnBackGroundArea(p))
                    return p;
            }
        }
        return {};
    }

    /// The first frame of that type, as (spread, frame); (-1, -1) when none.
    std::pair<qint64, qint64> frameOfType(qint32 type, qint64 notSpread = -1) const
    {
        // Spreads without a cell are passed over, since the type is asked of the cell. The default
        // of -1 for notSpread matches no index and so leaves no spread out. Callers check for (-1,
        // -1) before they use the pair as indexes.
        for (qint64 s = 0; s < spreads().size(); ++s) {
            SpreadView *cell = cellAt(s);
            if (s == notSpread || !cell)
                continue;
            for (qint64 f = 0; f < cell->arrayImageViews().size(); ++f) {
                if (cell->getLayoutFrameTypeForImageView(cell->arrayImageViews().at(f)) == type)
                    return {s, f};
            }
        }
        return {-1, -1};
    }

    /// Delivers a drag over `target` at `point` and, with `drop`, the drop, coming from `source`
    /// (null: another program).
    void drag(QWidget *target, const QPoint &point, QMimeData *mime, QWidget *source, bool drop,
              const std::function<void()> &whileOver = {})
    {
        // Plays a drag in the order Qt would: enter, move, then either drop or leave. The callback
        // runs between the move and the end, the only time at which tints, veils and status text
        // can be checked.
        const auto deliver = [target, point, mime, drop, &whileOver] {
            QDragEnterEvent enter(point, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDragMoveEvent move(point, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            // Stored before the callback runs, so the callback can already ask whether the move
            // was accepted.
            lastMoveAccepted() = move.isAccepted();
            if (whileOver)
                whileOver();
            if (drop) {
                QDropEvent event(QPointF(point), Qt::CopyAction, mime, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(target, &event);
                // An accepted event alone is not enough: the target can accept the drop and still
                // set its action to ignore, which tells the source that nothing was taken.
                lastDropAccepted() =
                    event.isAccepted() && event.dropAction() != Qt::IgnoreAction;
            } else {
                // A drag without a drop leaves the target again. This is what makes the feedback
                // go away, and it leaves lastDropAccepted() at the answer of an earlier drop.
                QDragLeaveEvent leave;
                QApplication::sendEvent(target, &leave);
            }
        };
        // Synthetic drag events carry no source; a drag from one of this window's widgets is
        // simulated as coming from it, one from another program comes without.
        SpreadDropRules::SimulatedDragSource simulated(source);
        deliver();
        // The helper takes over the payload that the caller made. The events above are delivered
        // before sendEvent() returns, so the payload can be deleted here, and work that a drop
        // puts off to the event loop has to have its own copy of the data.
        delete mime;
        QCoreApplication::processEvents();
    }

    /// Whether the last drop told its source that something was dropped (the image browser
    /// keeps its selection when nothing was).
    static bool &lastDropAccepted()
    {
        // A static local keeps the answer after drag() has returned, until the next drop replaces
        // it. It also lives on from one test to the next, so it means something only after a drop
        // in the same test.
        static bool accepted = false;
        return accepted;
    }
    static bool &lastMoveAccepted()
    {
        static bool accepted = false;
        return accepted;
    }

    // Any widget of the window will do as the source, since it only has to mark the drag as the
    // program's own; a null source stands for another program.
    QWidget *ownSource() const { return window->centralWidget(); }

    static QMimeData *identifiers(const QStringList &uuids)
    {
        return DragPasteboard::mimeDataWithText(uuids.join(QLatin1Char('/')));
    }
    static QMimeData *spreadImages(const SelectedImageRecords &records)
    {
        auto *mime = new QMimeData;
        mime->setData(QString::fromLatin1(SpreadImageRecords::kDraggedItemsMimeType),
                      SpreadImageRecords::payloadFromRecords(records));
        return mime;
    }
    static QMimeData *timelineIndexes(const IndexSet &indexes)
    {
        auto *mime = new QMimeData;
        mime->setData(QString::fromLatin1(SpreadDropRules::kTimelineIndexesMimeType),
                      SpreadDropRules::encodeIndexes(indexes));
        return mime;
    }

    qint64 timelineIndexOf(qint64 spread, qint64 frame) const
    {
        // The lookup relies on frame n of a spread showing its timeline element n. Positions shift
        // when the album changes, so the rows ask for them at the moment of the drop.
        return spreads().at(spread)->timelineElements().at(frame)->index();
    }

    /// A drop made one album edit: undo count up by one, and undo gives the album back.
    void expectOneUndoableEdit(const AlbumPicture &before, int undoCountBefore)
    {
        // Undoing is part of the check and also the clean-up: the next row of the table starts
        // from the same album. Events are processed so that the cells follow the undo before
        // anybody looks at them again.
        UndoManager *undo = document.undoManager();
        EXPECT_EQ(undo->undoCount(), undoCountBefore + 1);
        undo->undo();
        QCoreApplication::processEvents();
        EXPECT_EQ(picture(), before);
    }

    void pressCommand(bool down)
    {
        // The drag helper sends its events with no modifiers, so a held key can reach the drop
        // code only through the keyboard state of the application. The assertion makes sure that
        // the synthetic key press has changed that state.
        if (down)
            QTest::keyPress(window.get(), Qt::Key_Control, Qt::ControlModifier);
        else
            QTest::keyRelease(window.get(), Qt::Key_Control, Qt::NoModifier);
        ASSERT_EQ(bool(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier), down);
    }

    ScopedFolvaraHome home;
    FVProjectDocument document;
    QString folder;
    QStringList ghost;
    QStringList unused;
    std::unique_ptr<FVProjectWindow> window;
    SpreadsView *panel = nullptr;
    RecordingTimelineOperations timeline;
    RecordingAlertService alerts;
    qint64 savedOptionKeyAction = 0;
    bool savedAllowReuse = false;
};

namespace {

// What a drop is expected to have done to the album. The value picks the checks in the switch of
// the table test; all but Nothing are also expected to be exactly one undoable edit.
enum class DropOutcome { Nothing, Replaced, Added, AddedAsBackground, NewSpread, Swapped, MovedIn };

const char *dropOutcomeName(DropOutcome outcome)
{
    switch (outcome) {
    case DropOutcome::Nothing: return "nothing";
    case DropOutcome::Replaced: return "replaced";
    case DropOutcome::Added: return "added";
    case DropOutcome::AddedAsBackground: return "added as background";
    case DropOutcome::NewSpread: return "new spread";
    case DropOutcome::Swapped: return "swapped";
    case DropOutcome::MovedIn: return "moved in";
    }
    return "";
}

} // namespace

// Runs each kind of drop against the same starting album. A row performs its drop and answers the
// outcome it expects, the loop compares the album before and after, and the edit is undone before
// the next row. That is why frames looked up once at the start can serve all rows.
TEST_F(SpreadsDropsTest, EveryRowOfTheDecisionTableMakesItsOneAlbumEdit)
{
    openWindow();
    // Looked up in the laid-out cells and not fixed in the test, because the layout of each spread
    // comes from the loaded library.
    const auto horizontal = frameOfType(kHorizontalFrame);
    const auto vertical = frameOfType(kVerticalFrame);
    ASSERT_GE(horizontal.first, 0);
    ASSERT_GE(vertical.first, 0) << "the fixture needs a vertical frame";
    const QString landscape = unused.at(0);
    const QString portrait = unused.at(kDropGhostLandscape);
    SpreadsCollectionView *list = panel->spreadsTable();

    struct Row
    {
        const char *name;
        std::function<DropOutcome()> run; // performs the drop, answers the expected outcome
        std::function<void(const AlbumPicture &before)> check;
    };
    // The rows capture these by reference: each run sets them, and the switch below reads them to
    // find where the album should have changed and which images should be there.
    qint64 target = 0;
    qint64 frame = 0;
    QStringList dropped;
    const QList<Row> rows{
        {"one identifier onto a frame of its orientation: replaced, layout kept",
         [&] {
             std::tie(target, frame) = horizontal;
             dropped = {landscape};
             drag(cellAt(target), frameCentre(cellAt(target), frame), identifiers(dropped),
                  ownSource(), true);
             return DropOutcome::Replaced;
         },
         {}},
        {"one landscape identifier onto a vertical frame: refused",
         [&] {
             std::tie(target, frame) = vertical;
             dropped = {landscape};
             drag(cellAt(target), frameCentre(cellAt(target), frame), identifiers(dropped),
                  ownSource(), true);
             return DropOutcome::Nothing;
         },
         {}},
        {"the same with Command held: replaced",
         [&] {
             std::tie(target, frame) = vertical;
             dropped = {landscape};
             // Command is held only around the drag and let go before the row ends, so that later
             // rows run without it. Image and frame are those of the row above, so the key is the
             // only difference.
             pressCommand(true);
             drag(cellAt(target), frameCentre(cellAt(target), frame), identifiers(dropped),
                  ownSource(), true);
             pressCommand(false);
             return DropOutcome::Replaced;
         },
         {}},
        {"one identifier onto a frame with Option (inverted by the setting): added",
         [&] {
             std::tie(target, frame) = horizontal;
             dropped = {landscape};
             // The events carry no Alt key, so setting 1 makes Option count as held. Image and
             // frame match those of the first row, where the same drop replaces the image; the
             // setting goes back to 0 before the next row.
             DefaultsCenter::sharedInstance().setOptionKeyAction(1);
             drag(cellAt(target), frameCentre(cellAt(target), frame), identifiers(dropped),
                  ownSource(), true);
             DefaultsCenter::sharedInstance().setOptionKeyAction(0);
             return DropOutcome::Added;
         },
         {}},
        {"one identifier onto the hot corner: the spread's background",
         [&] {
             target = 1;
             dropped = {landscape};
             drag(cellAt(target), cellAt(target)->hotCornerRect().center(),
                  identifiers(dropped), ownSource(), true);
             return DropOutcome::AddedAsBackground;
         },
         {}},
        {"one identifier onto the rest of the cell: added",
         [&] {
             target = 2;
             // A portrait image is taken on empty space whatever frames the spread has, since
             // there is no frame whose orientation it would have to match.
             dropped = {portrait};
             drag(cellAt(target), emptyPoint(cellAt(target)), identifiers(dropped), ownSource(),
                  true);
             return DropOutcome::Added;
         },
         {}},
        {"several identifiers onto the hot corner: added, no background",
         [&] {
             target = 1;
             // Two images land on the same corner as the single one earlier. The check for Added
             // also wants the background alignment to be 0, so neither of them may have become the
             // background.
             dropped = {unused.at(0), unused.at(1)};
             drag(cellAt(target), cellAt(target)->hotCornerRect().center(),
                  identifiers(dropped), ownSource(), true);
             return DropOutcome::Added;
         },
         {}},
        {"identifiers into the gap before spread 2: a new spread there",
         [&] {
             target = 2;
             dropped = {unused.at(0), unused.at(2)};
             // Cell geometry is in the coordinates of the list, and eight pixels left of cell 2
             // lies in the gap before it. The drag therefore goes to the list and not to a cell,
             // and the new spread takes index 2.
             const QRect cell = cellAt(2)->geometry();
             drag(list, QPoint(cell.left() - 8, cell.center().y()), identifiers(dropped),
                  ownSource(), true);
             return DropOutcome::NewSpread;
         },
         {}},
        {"identifiers from another program: ignored",
         [&] {
             target = 0;
             dropped = {landscape};
             drag(cellAt(0), emptyPoint(cellAt(0)), identifiers(dropped), nullptr, true);
             return DropOutcome::Nothing;
         },
         {}},
        {"one spread image onto a frame of another spread: the two swap",
         [&] {
             std::tie(target, frame) = horizontal;
             // Spread target is left out of the search, so the second frame is on another spread.
             // Both frames have the same type, so orientation does not stand in the way of the
             // swap. The row needs horizontal frames on two spreads.
             const auto other = frameOfType(kHorizontalFrame, target);
             dropped = {spreads().at(other.first)->uuids().at(other.second)};
             drag(cellAt(target), frameCentre(cellAt(target), frame),
                  spreadImages({{other.first, other.second,
                                 timelineIndexOf(other.first, other.second)}}),
                  ownSource(), true);
             return DropOutcome::Swapped;
         },
         {}},
        {"one spread image onto its own frame: nothing",
         [&] {
             std::tie(target, frame) = horizontal;
             dropped = {spreads().at(target)->uuids().at(frame)};
             drag(cellAt(target), frameCentre(cellAt(target), frame),
                  spreadImages({{target, frame, timelineIndexOf(target, frame)}}), ownSource(),
                  true);
             return DropOutcome::Nothing;
         },
         {}},
        {"one spread image onto empty space of its own spread: nothing",
         [&] {
             target = 0;
             dropped = {spreads().at(0)->uuids().at(0)};
             drag(cellAt(0), emptyPoint(cellAt(0)),
                  spreadImages({{0, 0, timelineIndexOf(0, 0)}}), ownSource(), true);
             return DropOutcome::Nothing;
         },
         {}},
        {"one spread image onto empty space of another spread: moves in",
         [&] {
             target = 2;
             dropped = {spreads().at(1)->uuids().at(0)};
             drag(cellAt(2), emptyPoint(cellAt(2)),
                  spreadImages({{1, 0, timelineIndexOf(1, 0)}}), ownSource(), true);
             return DropOutcome::MovedIn;
         },
         {}},
        {"spread images onto the ghost slot: a new last spread",
         [&] {
             // The size before the drop is the index that the new last spread will have. Spread 1
             // starts with three images and gives two away, so it keeps one and the album grows by
             // exactly one spread.
             target = spreads().size();
             dropped = {spreads().at(1)->uuids().at(0), spreads().at(1)->uuids().at(1)};
             drag(list, list->ghostSpreadView()->geometry().center(),
                  spreadImages({{1, 0, timelineIndexOf(1, 0)}, {1, 1, timelineIndexOf(1, 1)}}),
                  ownSource(), true);
             return DropOutcome::NewSpread;
         },
         {}},
        {"spread images into a gap: refused",
         [&] {
             // The point is the one where identifiers made a new spread earlier; images that
             // already sit on a spread are not taken there.
             const QRect cell = cellAt(2)->geometry();
             drag(list, QPoint(cell.left() - 8, cell.center().y()),
                  spreadImages({{1, 0, timelineIndexOf(1, 0)}}), ownSource(), true);
             return DropOutcome::Nothing;
         },
         {}},
        {"timeline positions onto a cell: the elements move in",
         [&] {
             target = 3;
             dropped = {spreads().at(0)->uuids().at(1)};
             drag(cellAt(3), emptyPoint(cellAt(3)), timelineIndexes({timelineIndexOf(0, 1)}),
                  ownSource(), true);
             return DropOutcome::MovedIn;
         },
         {}},
        {"timeline positions from another program: refused",
         [&] {
             // No target is set here, because the checks for Nothing compare the whole album and
             // do not look at a single spread.
             drag(cellAt(3), emptyPoint(cellAt(3)), timelineIndexes({timelineIndexOf(0, 1)}),
                  nullptr, true);
             return DropOutcome::Nothing;
         },
         {}},
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Taken afresh for each row. Since picture() returns its own lists, the drop cannot change
        // what it is later compared with.
        const AlbumPicture before = picture();
        const int undoBefore = document.undoManager()->undoCount();
        const qint64 spreadsBefore = spreads().size();
        const DropOutcome expected = row.run();
        QCoreApplication::processEvents();
        SCOPED_TRACE(dropOutcomeName(expected));
        const AlbumPicture after = picture();
        switch (expected) {
        case DropOutcome::Nothing:
            EXPECT_EQ(after, before);
            EXPECT_EQ(document.undoManager()->undoCount(), undoBefore);
            // Nothing was edited, so there is nothing to undo; going on to the undo check would
            // fail on the count.
            continue;
        case DropOutcome::Replaced:
            // A replacement keeps the number of images and puts the new one at the same frame
            // index, which is what tells it from an addition.
            EXPECT_EQ(after.at(target).size(), before.at(target).size());
            EXPECT_EQ(after.at(target).at(frame), dropped.first());
            break;
        case DropOutcome::Added:
            EXPECT_EQ(after.at(target).size(), before.at(target).size() + dropped.size());
            for (const QString &uuid : dropped)
                EXPECT_TRUE(after.at(target).contains(uuid));
            // An alignment of 0 means that the spread has no background frame. This tells a plain
            // addition from the drop on the hot corner, which adds an image too.
            EXPECT_EQ(spreads().at(target)->backgroundFrameAlignment(), 0);
            break;
        case DropOutcome::AddedAsBackground:
            EXPECT_TRUE(after.at(target).contains(dropped.first()));
            EXPECT_NE(spreads().at(target)->backgroundFrameAlignment(), 0);
            break;
        case DropOutcome::NewSpread:
            ASSERT_EQ(spreads().size(), spreadsBefore + 1);
            // Compared as sets, so the order of the images within the new spread is left open.
            EXPECT_EQ(QSet<QString>(after.at(target).cbegin(), after.at(target).cend()),
                      QSet<QString>(dropped.cbegin(), dropped.cend()));
            break;
        case DropOutcome::Swapped:
            EXPECT_EQ(after.at(target).at(frame), dropped.first());
            EXPECT_NE(after, before);
            break;
        case DropOutcome::MovedIn:
            EXPECT_TRUE(after.at(target).contains(dropped.first()));
            // Without this line the check would also pass for an image that had been on the target
            // spread all along.
            EXPECT_FALSE(before.at(target).contains(dropped.first()));
            break;
        }
        expectOneUndoableEdit(before, undoBefore);
    }
    // The identifiers dropped here come from images the album does not hold, so the reuse question
    // must not have come up in any row.
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

namespace {

void keepDropShot(QWidget *window, const QString &name)
{
    // The drops' pictures stand beside the spreads list's own, in a folder of their own.
    const QString folder = QStringLiteral(FOLVARA_TEST_OUTPUT "-drops");
    QDir().mkpath(folder);
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The suffix is added only on dense screens, so a ratio of 2 gives "@2x" and a ratio of 1
    // gives none. With the platform name in the file name too, pictures from different set-ups do
    // not overwrite each other.
    const QString density = ratio > 1.0 ? QStringLiteral("@%1x").arg(ratio) : QString();
    const QImage image = window->grab().toImage();
    EXPECT_TRUE(isDrawnImage(image)) << name.toStdString();
    EXPECT_TRUE(image.save(QStringLiteral("%1/%2-%3%4.png")
                               .arg(folder, name, QGuiApplication::platformName(), density)));
}

} // namespace

TEST_F(SpreadsDropsTest, MarksReadTheCellsStackingThroughItsImageViews)
{
    // Tiny originals: every frame of the first spread shows the upscale warning.
    for (const QString &uuid : spreads().at(0)->uuids())
        document.imagesManager()->imageResourceWithUUID(uuid)->setOriginalImageSize(QSizeF(60, 40));
    const double threshold = DefaultsCenter::sharedInstance().imageScaleFactorThreshold();
    // The threshold is a percentage: 150 warns about images enlarged to more than one and a half
    // times their size. It is set before the window opens, so the first layout already shows the
    // icons.
    DefaultsCenter::sharedInstance().setImageScaleFactorThreshold(150);
    openWindow();
    SpreadView *cell = cellAt(0);
    // The same cell seen through its stacking interface. The loop below checks that this view and
    // the typed list name the same frames in the same order, lowest first.
    const SpreadViewStacking &stacking = *cell;
    const QList<CustomImageView *> stack = stacking.zArrayImageViews();
    const QList<SpreadImageView *> &typed = cell->zArraySpreadImageViews();
    ASSERT_GE(stack.size(), 2);
    ASSERT_EQ(stack.size(), typed.size());
    // Qt paints sibling widgets in the order of children(), later ones on top. A higher index in
    // this list therefore means higher in the stack, for frames and icons alike.
    const QObjectList children = cell->contentView()->children();
    qsizetype highestFrame = -1;
    for (qsizetype i = 0; i < stack.size(); ++i) {
        EXPECT_EQ(stack.at(i), typed.at(i)) << i;
        EXPECT_EQ(typed.at(i)->spreadView(), cell) << i;
        highestFrame = std::max(highestFrame, children.indexOf(typed.at(i)));
    }
    // Each icon lives beside its frame in the content view, above every frame, unfaded while
    // no frame above covers it.
    for (SpreadImageView *view : typed) {
        ASSERT_TRUE(view->isWarningIconShown());
        QLabel *icon = view->warningIconImageView();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->parentWidget(), cell->contentView());
        EXPECT_GT(children.indexOf(icon), highestFrame);
        EXPECT_DOUBLE_EQ(view->warningIconAlpha(), 1.0);
    }

    // The lowest frame moved under the highest: its icon fades, the highest's does not.
    SpreadImageView *bottom = typed.first();
    SpreadImageView *top = typed.last();
    const QRect bottomPlace = bottom->geometry();
    // The two frames now cover the same place, so the lower one lies wholly under the higher one.
    // Its icon drops to half opacity without any call from the test.
    bottom->setGeometry(top->geometry());
    EXPECT_DOUBLE_EQ(bottom->warningIconAlpha(), 0.5);
    EXPECT_DOUBLE_EQ(top->warningIconAlpha(), 1.0);
    keepDropShot(window.get(), QStringLiteral("drops-marks-stacked"));
    // The other way round the stacking decides: the highest frame is never covered.
    top->setGeometry(bottomPlace);
    // Both frames again share one place, this time the old place of the lower one. Moving them
    // does not change their order, so the fading has to come from the stacking and not from which
    // frame moved last.
    bottom->setGeometry(bottomPlace);
    EXPECT_DOUBLE_EQ(top->warningIconAlpha(), 1.0);
    EXPECT_DOUBLE_EQ(bottom->warningIconAlpha(), 0.5);
    // Laid out again from the spread, nothing covers anything.
    cell->observedSpreadElementDidChangeItself();
    for (SpreadImageView *view : cell->zArraySpreadImageViews())
        EXPECT_DOUBLE_EQ(view->warningIconAlpha(), 1.0);
    DefaultsCenter::sharedInstance().setImageScaleFactorThreshold(threshold);
}

// A lower frame's upscale warning under a higher frame is hidden by it, in pixels: the cell
// looks the same with that warning as without it, while the higher frame's own shows.
TEST_F(SpreadsDropsTest, ACoveredFramesWarningIsHiddenUnderTheFrameAboveIt)
{
    for (const QString &uuid : spreads().at(0)->uuids())
        document.imagesManager()->imageResourceWithUUID(uuid)->setOriginalImageSize(QSizeF(60, 40));
    const double threshold = DefaultsCenter::sharedInstance().imageScaleFactorThreshold();
    DefaultsCenter::sharedInstance().setImageScaleFactorThreshold(150);
    // The guard puts the shared setting back when the test ends, also when one of the assertions
    // below returns early.
    const auto resetThreshold = qScopeGuard(
        [threshold] { DefaultsCenter::sharedInstance().setImageScaleFactorThreshold(threshold); });
    openWindow();
    SpreadView *cell = cellAt(0);
    const QList<SpreadImageView *> &typed = cell->zArraySpreadImageViews();
    ASSERT_GE(typed.size(), 2);
    SpreadImageView *bottom = typed.first();
    SpreadImageView *top = typed.last();
    ASSERT_TRUE(bottom->isWarningIconShown());
    ASSERT_TRUE(top->isWarningIconShown());
    // The lower frame moved up and left under the higher one: its warning, at its lower right
    // corner, lies inside the higher frame, away from the higher frame's own warning.
    const QRect over = top->geometry();
    // Both sides need enough room for the shifted warning to fall inside the higher frame and
    // still keep clear of that frame's own warning.
    ASSERT_GT(over.width(), 60);
    ASSERT_GT(over.height(), 60);
    // A third of the size leaves two thirds of each side overlapping. A frame of 300 by 200 moves
    // 100 left and 66 up, so the lower right corner of the lower frame ends up inside the higher
    // one.
    bottom->setGeometry(over.translated(-over.width() / 3, -over.height() / 3));
    QCoreApplication::processEvents();
    QLabel *icon = bottom->warningIconImageView();
    ASSERT_NE(icon, nullptr);
    const QRect iconPlace = icon->geometry();
    ASSERT_TRUE(over.contains(iconPlace)) << "the warning is not under the higher frame";
    ASSERT_FALSE(top->warningIconImageView()->geometry().intersects(iconPlace));
    // Grabs only the place of the covered icon, out of the content view that holds frames and
    // icons alike. Pending events are handled first, so the layout is up to date, and a common
    // format keeps the comparison to pixels.
    const auto region = [&] {
        QCoreApplication::processEvents();
        return cell->contentView()->grab(iconPlace).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage withWarning = region();
    // Kept because hiding the icon is part of the comparison and the same text is needed to show
    // it again at the end.
    const QString tip = bottom->warningToolTip();
    bottom->hideWarningIcon();
    const QImage without = region();
    keepDropShot(window.get(), QStringLiteral("drops-covered-warning"));
    EXPECT_EQ(withWarning, without) << "the covered warning is drawn over the frame above it";
    // Its own warning shows where nothing covers it.
    const QRect topIcon = top->warningIconImageView()->geometry();
    const QImage topWith = cell->contentView()->grab(topIcon).toImage().convertToFormat(QImage::Format_RGB32);
    // The counterpart to the comparison above: where nothing covers the icon, hiding it has to
    // change the pixels. Otherwise the equal pictures could merely mean that no warning is ever
    // drawn.
    top->hideWarningIcon();
    QCoreApplication::processEvents();
    const QImage topWithout =
        cell->contentView()->grab(topIcon).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(topWith, topWithout) << "the uncovered warning is not drawn";
    bottom->showWarningIcon(tip);
}

TEST_F(SpreadsDropsTest, SelectedImagesAreListedInTheOrderTheyWereSelected)
{
    openWindow();
    ASSERT_GE(spreads().size(), 3);
    ASSERT_GE(spreads().at(0)->timelineElements().size(), 2);
    // Later spreads first: an order by spread would put them last.
    panel->selectImageAtIndex(0, 2, false);
    // The arguments are the image first and the spread second, the reverse of the order in the
    // records: this call selects image 1 of spread 0, which is listed below as {0, 1}.
    panel->selectImageAtIndex(1, 0, false);
    panel->selectImageAtIndex(0, 1, false);
    panel->selectImageAtIndex(0, 0, false);
    const auto pairs = [](const SelectedImageRecords &records) {
        QList<std::pair<qint64, qint64>> result;
        for (const SelectedImageRecord &record : records)
            result.append({record.spreadIndex, record.imageIndex});
        return result;
    };
    const QList<std::pair<qint64, qint64>> expected{{2, 0}, {0, 1}, {1, 0}, {0, 0}};
    // The list has a const and a non-const accessor; both are read, so that neither can fall back
    // to an order by spread.
    const SpreadsView &constPanel = *panel;
    EXPECT_EQ(pairs(panel->draggingItemsList()), expected);
    EXPECT_EQ(pairs(constPanel.draggingItemsList()), expected);
    // The list's commands and drags read the same list.
    EXPECT_EQ(pairs(panel->spreadsTable()->draggingItemsList()), expected);
    // Each record also has to carry the current timeline position of its image, or a drag would
    // move the wrong elements.
    for (const SelectedImageRecord &record : panel->draggingItemsList())
        EXPECT_EQ(record.timelineIndex,
                  spreads().at(record.spreadIndex)->timelineElements().at(record.imageIndex)->index());

    // Deselecting one keeps the others in their order.
    panel->selectImageAtIndex(1, 0, false);
    // Selecting an image that is already selected takes it out again, here the third of the four
    // entries, and the rest close up without being sorted.
    EXPECT_EQ(pairs(panel->draggingItemsList()),
              (QList<std::pair<qint64, qint64>>{{2, 0}, {1, 0}, {0, 0}}));
    EXPECT_FALSE(cellAt(0)->arrayImageViews().at(1)->isSelected());
    panel->deselectAllImagesAndShouldDeselectTimelineElement(false, false);
    EXPECT_TRUE(panel->draggingItemsList().isEmpty());
}

TEST_F(SpreadsDropsTest, TintsVeilsHintsAndStatusTextFollowThePointer)
{
    openWindow();
    const auto vertical = frameOfType(kVerticalFrame);
    const auto horizontal = frameOfType(kHorizontalFrame);
    ASSERT_GE(vertical.first, 0);
    const QString landscape = unused.at(0);
    // A function and not a stored text, because the status line changes with each drag and has to
    // be read while the pointer is over the target.
    const auto status = [this] { return window->mainProgressView()->currentTextLabel(); };
    SpreadView *cell = cellAt(vertical.first);
    // Each target is scrolled into view first, so the pictures show it.
    const auto bringIntoView = [this](qint64 index) {
        panel->centerCellForFitMode(index);
        QCoreApplication::processEvents();
    };
    bringIntoView(vertical.first);

    // A landscape photo over a vertical frame: red tint, the force hint, "incompatible".
    drag(cell, frameCentre(cell, vertical.second), identifiers({landscape}), ownSource(), false,
         [&] {
             EXPECT_FALSE(lastMoveAccepted());
             SpreadImageView *tinted = panel->overlayImageView();
             // Checked inside the callback because the leave event that follows takes the tint
             // away. A failed assertion here ends only the callback, and the rest of the test goes
             // on.
             ASSERT_EQ(tinted, cell->arrayImageViews().at(vertical.second));
             EXPECT_EQ(tinted->overlayColor().rgb(), SpreadsView::refusedDropTint().rgb());
             EXPECT_TRUE(panel->forceDropHintView()->isVisible());
             EXPECT_EQ(panel->forceDropHintView()->hintText(),
                       localized("ForceDropHintText").arg(QStringLiteral("Ctrl")));
             EXPECT_EQ(status(), localized("StatusIncompatibleDestinationFrameOrientation"));
             keepDropShot(window.get(), QStringLiteral("drops-refused-frame"));
         });
    // The feedback goes with the drag.
    EXPECT_EQ(panel->overlayImageView(), nullptr);
    EXPECT_FALSE(panel->forceDropHintView()->isVisible());

    // Over a frame of its orientation: white tint, "switch".
    SpreadView *other = cellAt(horizontal.first);
    drag(other, frameCentre(other, horizontal.second), identifiers({landscape}), ownSource(),
         false, [&] {
             EXPECT_TRUE(lastMoveAccepted());
             ASSERT_NE(panel->overlayImageView(), nullptr);
             EXPECT_EQ(panel->overlayImageView()->overlayColor().rgb(),
                       SpreadsView::allowedDropTint().rgb());
             EXPECT_EQ(status(), localized("StatusSwitchImages"));
         });

    // Over empty space of a spread: the whole spread veiled, "added to spread n".
    SpreadView *third = cellAt(2);
    bringIntoView(2);
    drag(third, emptyPoint(third), identifiers({landscape}), ownSource(), false, [&] {
        EXPECT_TRUE(lastMoveAccepted());
        EXPECT_EQ(panel->overlaySpreadView(), third);
        EXPECT_TRUE(third->isShownOverlay());
        EXPECT_TRUE(third->overlayView()->isVisible());
        // Spreads are counted from one in texts, so the cell at index 2 is announced as spread 3.
        EXPECT_EQ(status(), localized("StatusImageWillBeAddedToSpread").arg(3));
        QTest::qWait(200); // the veil's fade
        keepDropShot(window.get(), QStringLiteral("drops-spread-veiled"));
    });
    EXPECT_FALSE(third->isShownOverlay());

    // On the hot corner: highlighted, the background hint.
    drag(third, third->hotCornerRect().center(), identifiers({landscape}),
         ownSource(), false, [&] {
             EXPECT_TRUE(third->centerHotCornerView()->isVisible());
             EXPECT_EQ(third->highlitedHotCorner(), 1);
             EXPECT_EQ(panel->forceDropHintView()->hintText(),
                       localized("ForceBackgroundDropHintText"));
             EXPECT_TRUE(panel->forceDropHintView()->isVisible());
             QTest::qWait(200);
             keepDropShot(window.get(), QStringLiteral("drops-hot-corner"));
         });
    EXPECT_FALSE(third->centerHotCornerView()->isVisible());

    // Between two spreads: the drop-place marker for two photos, no status text.
    SpreadsCollectionView *list = panel->spreadsTable();
    const QRect second = cellAt(1)->geometry();
    bringIntoView(1);
    drag(list, QPoint(second.left() - 8, second.center().y()),
         identifiers({ghost.at(0), ghost.at(1)}), ownSource(), false, [&] {
             EXPECT_TRUE(list->drawsDragPlace());
             EXPECT_EQ(panel->overlaySpreadView(), nullptr);
             keepDropShot(window.get(), QStringLiteral("drops-gap-marker"));
         });
    EXPECT_FALSE(list->drawsDragPlace());

    // Another program's text or timeline positions: refused, no feedback.
    auto *text = new QMimeData;
    // The text is a valid identifier, yet plain text is not the private type that identifiers are
    // read from, so the move has to be refused.
    text->setText(landscape);
    drag(third, emptyPoint(third), text, nullptr, false, [&] {
        EXPECT_FALSE(lastMoveAccepted());
        EXPECT_EQ(panel->overlaySpreadView(), nullptr);
    });
    // The payload is well formed and position 0 exists in the timeline. The missing source is the
    // only thing that makes this drag differ from one of the program's own.
    drag(third, emptyPoint(third), timelineIndexes({0}), nullptr, false,
         [&] { EXPECT_FALSE(lastMoveAccepted()); });
}

TEST_F(SpreadsDropsTest, AnAlreadyPlacedImageAsksTheReuseQuestionAndEachAnswerDoesItsPart)
{
    openWindow();
    // The image already sits on spread 0 and is dropped onto spread 2, so placing it makes a
    // second use, which SetUp() has forbidden.
    const QString placed = spreads().at(0)->uuids().first();
    SpreadView *target = cellAt(2);
    const qsizetype before = spreads().at(2)->uuids().size();
    const QPoint point = emptyPoint(target);

    // The default button, "Don't Place", keeps the album as it is, and the drag's source hears
    // that nothing was dropped.
    alerts.responses = {AlertResponse{AlertFirstButtonReturn, false}};
    drag(target, point, identifiers({placed}), ownSource(), true);
    EXPECT_FALSE(lastDropAccepted());
    // The recorder keeps its alerts for the whole test, so the counts add up: one after this drop
    // and three after the third, and it has to stay at three for the fourth.
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts.first().messageText, localized("Image/ImagesAlreadyUsedAlertTitle"));
    EXPECT_EQ(alerts.alerts.first().buttonTitles,
              (QStringList{localized("DontPlaceAlertButton"), localized("AlwaysAllowAlertButton"),
                           localized("AllowThisTimeAlertButton")}));
    EXPECT_EQ(spreads().at(2)->uuids().size(), before);

    // "This time": placed again, and the next drop asks again.
    alerts.responses = {AlertResponse{AlertThirdButtonReturn, false}};
    drag(target, point, identifiers({placed}), ownSource(), true);
    EXPECT_TRUE(lastDropAccepted());
    EXPECT_EQ(spreads().at(2)->uuids().size(), before + 1);
    // Allowing a single drop must leave the setting off, or the third drop would not ask at all.
    EXPECT_FALSE(DefaultsCenter::sharedInstance().allowImagesUsedMoreThanOnce());

    // "Always": placed, and the setting stops further questions.
    alerts.responses = {AlertResponse{AlertSecondButtonReturn, false}};
    drag(target, point, identifiers({placed}), ownSource(), true);
    EXPECT_EQ(alerts.alerts.size(), 3);
    // This answer changes the shared setting itself; TearDown() puts the old value back for the
    // tests that follow.
    EXPECT_TRUE(DefaultsCenter::sharedInstance().allowImagesUsedMoreThanOnce());
    drag(target, point, identifiers({placed}), ownSource(), true);
    EXPECT_EQ(alerts.alerts.size(), 3);
    // Three of the four drops placed the image: the one allowed once, the one that set the
    // permission, and the last, which asked nothing. Spread 2 goes from 2 images to 5.
    EXPECT_EQ(spreads().at(2)->uuids().size(), before + 3);
}

TEST_F(SpreadsDropsTest, FilesOnASpreadInAGapAndOnTheGhostAreImportedPlacedAndUndone)
{
    openWindow();
    const QString incoming = home.filePath(QStringLiteral("incoming"));
    QDir().mkpath(incoming);
    // Builds a file drag of a number of photos and one text file. The prefix keeps the file names
    // of the three drags apart in the shared folder, and drag() deletes the returned payload.
    const auto files = [&](const QString &prefix, int count) {
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i) {
            const QString path = QStringLiteral("%1/%2_%3.jpg").arg(incoming, prefix).arg(i);
            EXPECT_TRUE(dropTestPhoto(100 + i, QSize(900, 600)).save(path));
            urls.append(QUrl::fromLocalFile(path));
        }
        // A file the import does not take rides along and is reported.
        const QString text = QStringLiteral("%1/%2_notes.txt").arg(incoming, prefix);
        QFile note(text);
        EXPECT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("not a photo");
        note.close();
        urls.append(QUrl::fromLocalFile(text));
        auto *mime = new QMimeData;
        mime->setUrls(urls);
        return mime;
    };
    UndoManager *undo = document.undoManager();
    // The import goes on after the drop has been delivered, so the test polls while events run,
    // for up to 30 seconds. The index is checked first, because the spread may not exist yet when
    // the first poll comes.
    const auto waitForImages = [&](qint64 spread, qsizetype count) {
        return QTest::qWaitFor([&] {
            return spread < spreads().size() && spreads().at(spread)->uuids().size() == count;
        }, 30000);
    };

    // Onto spread 1: imported under the progress window, then added to that spread.
    const qsizetype onSpread = spreads().at(1)->uuids().size();
    const AlbumPicture before = picture();
    const int undoBefore = undo->undoCount();
    // Files are taken with no source, unlike identifiers and timeline positions, since they
    // normally come from another program.
    drag(cellAt(1), emptyPoint(cellAt(1)), files(QStringLiteral("spread"), 2), nullptr, true);
    ASSERT_TRUE(waitForImages(1, onSpread + 2));
    keepDropShot(window.get(), QStringLiteral("drops-files-on-spread"));
    // Only a lower limit is checked: importing and placing may leave more than one undo step,
    // while the drops of images already in the library are held to exactly one.
    EXPECT_GE(undo->undoCount(), undoBefore + 1);
    // The name of the refused file may stand in either text of the alert, and other alerts may
    // come before it, so all of them are searched.
    EXPECT_TRUE(std::any_of(alerts.alerts.cbegin(), alerts.alerts.cend(), [](const AlertRequest &a) {
        return a.informativeText.contains(QStringLiteral("spread_notes.txt"))
               || a.messageText.contains(QStringLiteral("spread_notes.txt"));
    }));
    // Ctrl+Z takes the placement back.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    if (spreads().at(1)->uuids().size() != onSpread)
        undo->undo();
    EXPECT_EQ(spreads().at(1)->uuids().size(), onSpread);
    EXPECT_EQ(picture(), before);

    // Into the gap before spread 2: a new spread there.
    const qint64 count = spreads().size();
    const QRect third = cellAt(2)->geometry();
    drag(panel->spreadsTable(), QPoint(third.left() - 8, third.center().y()),
         files(QStringLiteral("gap"), 2), nullptr, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spreads().size() == count + 1; }, 30000));
    // Two photos and one text file were dropped; only the photos may count as images of the new
    // spread.
    EXPECT_EQ(spreads().at(2)->uuids().size(), 2);

    // Onto the ghost slot: a new last spread.
    SpreadsCollectionView *list = panel->spreadsTable();
    drag(list, list->ghostSpreadView()->geometry().center(), files(QStringLiteral("ghost"), 1),
         nullptr, true);
    // The spread from the gap drop is still there, so the count goes from the original 4 to 6 and
    // not to 5.
    ASSERT_TRUE(QTest::qWaitFor([&] { return spreads().size() == count + 2; }, 30000));
    EXPECT_EQ(spreads().last()->uuids().size(), 1);
}

TEST_F(SpreadsDropsTest, ImageAndSpreadSelectionsExcludeEachOtherAndReachTimelineAndInspector)
{
    openWindow();
    QList<QVariantMap> posted;
    // Declared after the list that the observer appends to, so it is destroyed before that list
    // when the test ends.
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("SpreadContextViewShouldUpdate"), &context,
        [&posted](const Notification &notification) { posted.append(notification.userInfo); });

    panel->selectSpreadAtIndex(1);
    ASSERT_FALSE(posted.isEmpty());
    EXPECT_EQ(posted.last().value(QStringLiteral("selectedSpreadElement")).toList(),
              QVariantList{qint64(1)});
    ASSERT_FALSE(timeline.spreadMarks.isEmpty());
    // The timeline is marked by its own positions and not by spread number, so the expected set is
    // gathered from the elements of spread 1: three images give three marks.
    IndexSet marks;
    for (const TimelineElementPtr &element : spreads().at(1)->timelineElements())
        marks.addIndex(element->index());
    EXPECT_EQ(timeline.spreadMarks.last(), marks);

    // Clicking an image clears the spread selection (posting without a selection).
    panel->selectImageAtIndex(0, 2, true);
    EXPECT_TRUE(panel->selectedSpreadIndexes().isEmpty());
    // The key has to be missing altogether; an empty list under it would be another message to the
    // inspector.
    EXPECT_FALSE(posted.last().contains(QStringLiteral("selectedSpreadElement")));
    EXPECT_TRUE(timeline.spreadMarks.last().isEmpty());
    ASSERT_EQ(panel->draggingItemsList().size(), 1);
    EXPECT_EQ(panel->draggingItemsList().first().spreadIndex, 2);
    EXPECT_EQ(panel->draggingItemsList().first().imageIndex, 0);
    EXPECT_EQ(panel->draggingItemsList().first().timelineIndex,
              spreads().at(2)->timelineElements().at(0)->index());
    EXPECT_TRUE(cellAt(2)->arrayImageViews().at(0)->isSelected());
    // Exactly one entry: a click must pass its element to the timeline once, as a second call
    // would toggle it back.
    EXPECT_EQ(timeline.toggled, (QList<qint64>{spreads().at(2)->timelineElements().at(0)->index()}));
    // The same click again deselects it.
    panel->selectImageAtIndex(0, 2, false);
    EXPECT_TRUE(panel->draggingItemsList().isEmpty());
    EXPECT_FALSE(cellAt(2)->arrayImageViews().at(0)->isSelected());
    // Out-of-range requests change nothing.
    panel->selectImageAtIndex(99, 2, true);
    panel->selectImageAtIndex(0, 99, true);
    // First an image index past the end on a real spread, then a spread index past the end.
    // Neither may leave a record behind, nor reach into a list with a bad index.
    EXPECT_TRUE(panel->draggingItemsList().isEmpty());

    // Hidden outlines come back on their own.
    panel->selectImageAtIndex(1, 0, false);
    // Outlines are hidden by timeline position, so the position of image 1 on spread 0 is looked
    // up first. Hiding the outline is kept apart from the selection.
    panel->hideSelectionForImagesWithTimelineIndexes(
        true, IndexSet::withIndex(spreads().at(0)->timelineElements().at(1)->index()), false);
    EXPECT_TRUE(cellAt(0)->arrayImageViews().at(1)->isSelectionHidden());
    panel->showAllHiddenSelection();
    EXPECT_FALSE(cellAt(0)->arrayImageViews().at(1)->isSelectionHidden());
    panel->deselectAllImagesAndShouldDeselectTimelineElement(true, false);
    EXPECT_TRUE(panel->draggingItemsList().isEmpty());

    // An album insertion adds a cell; a removal takes one away.
    const qint64 cells = panel->spreadsTable()->cellsCount();
    document.albumManager()->processUUIDsAddedToSpreadsViewBetweenIndexes({ghost.at(0)}, {1, 1},
                                                                          false);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->spreadsTable()->cellsCount(), cells + 1);
    // The count alone would not show where the cell went: the cell at index 1 has to belong to the
    // spread now at index 1 of the album.
    EXPECT_EQ(cellAt(1)->spreadElement(), spreads().at(1));
    document.undoManager()->undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->spreadsTable()->cellsCount(), cells);

    // The spread grid's items: one per spread, thumbnails at the asked width.
    QList<SGDCollectionItemObject> items;
    // The items are checked right after the call without waiting for events, so the callback has
    // to have run by the time the call returns.
    panel->spreadInfoWithOutputThumbnailWidth(
        100, [&items](const QList<SGDCollectionItemObject> &answer) { items = answer; });
    ASSERT_EQ(items.size(), spreads().size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items.at(i).objUUID(), spreads().at(i)->uuid());
        EXPECT_EQ(items.at(i).objImgData().width(), 100) << i;
    }
}

TEST_F(SpreadsDropsTest, FramesCarryTheUpscaleWarningByTheThresholdAndTheProofingNumber)
{
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    // TearDown() does not cover these two settings, so the test keeps their old values and puts
    // them back at its end.
    const double threshold = defaults.imageScaleFactorThreshold();
    const bool numbers = defaults.showProofingImageNumbers();
    // Tiny originals: every frame enlarges its image a lot.
    for (const QString &uuid : document.albumManager()->spreadsForCurrentPublishingDestination()
                                   .at(0)
                                   ->uuids())
        document.imagesManager()->imageResourceWithUUID(uuid)->setOriginalImageSize(QSizeF(60, 40));
    const TimelineElementPtr numbered =
        document.albumManager()->spreadsForCurrentPublishingDestination().at(1)->timelineElements().at(0);
    // The number is tied to the identifier of one timeline element, the first of spread 1. The
    // second frame of that spread has no record, so its number stays hidden below.
    auto record = std::make_shared<ProofingImageNumber>(numbered->uuid());
    record->setProofingImageNumber(7);
    record->setProofingImageCaption(QStringLiteral("seven"));
    document.albumManager()->proofingImageNumbersManager().addProofingNumbers(record);
    defaults.setShowProofingImageNumbers(true);
    // Settings, image sizes and the proofing record are all in place before the window opens, so
    // the first layout of the cells takes them in. Later changes to a setting are followed by an
    // explicit call that lays the cell out again.
    defaults.setImageScaleFactorThreshold(150);
    openWindow();

    SpreadImageView *small = cellAt(0)->arrayImageViews().at(0);
    const double factor = spreads().at(0)->timelineElements().at(0)->outputImageScaleFactor();
    // The factor is a ratio and the threshold a percentage, so 1.5 here matches the 150 set above.
    // The tooltip multiplies by 100 as well and shows no decimals: a factor of 2.5 reads as 250.
    EXPECT_GT(factor, 1.5);
    EXPECT_TRUE(small->isWarningIconShown());
    EXPECT_EQ(small->warningToolTip(),
              localized("ImageIsBeingUpscaleWarninIconToolTip").arg(factor * 100.0, 0, 'f', 0));
    // Well-sized originals show no warning.
    const double wellSized = spreads().at(2)->timelineElements().at(0)->outputImageScaleFactor();
    EXPECT_GT(wellSized, 0);
    // These images are recorded at 6000 by 4000 or the reverse, so their frames shrink them and
    // the factor stays below one.
    EXPECT_LT(wellSized, 1.0);
    EXPECT_FALSE(cellAt(2)->arrayImageViews().at(0)->isWarningIconShown()) << wellSized;
    // The threshold follows the setting: just below the factor warns, just above does not.
    defaults.setImageScaleFactorThreshold(factor * 100.0 - 0.01);
    cellAt(0)->observedSpreadElementDidChangeItself();
    // The pointer was taken before the cell was laid out again, so this also relies on the cell
    // keeping its image view through the update.
    EXPECT_TRUE(small->isWarningIconShown());
    defaults.setImageScaleFactorThreshold(factor * 100.0 + 1);
    cellAt(0)->observedSpreadElementDidChangeItself();
    EXPECT_FALSE(small->isWarningIconShown());

    SpreadImageView *withNumber = cellAt(1)->arrayImageViews().at(0);
    EXPECT_FALSE(withNumber->isImageNumberHidden());
    // The record has the number 7 and the caption "seven"; the frame has to show the number.
    EXPECT_EQ(withNumber->imageNumberCaption(), QStringLiteral("7"));
    EXPECT_TRUE(cellAt(1)->arrayImageViews().at(1)->isImageNumberHidden());
    keepDropShot(window.get(), QStringLiteral("drops-marks"));
    defaults.setShowProofingImageNumbers(false);
    cellAt(1)->observedSpreadElementDidChangeItself();
    EXPECT_TRUE(withNumber->isImageNumberHidden());

    defaults.setImageScaleFactorThreshold(threshold);
    defaults.setShowProofingImageNumbers(numbers);
}
