// The project summary shown when nothing is selected: the album parameters of a catalogue
// product and of a custom size, the proofing status with its groups and day texts (on the
// test's clock), the spread grid's count line and badges, and the column's layout.
#include "../ProjectWindowTestSupport.h"

#include <projectwindow/inspector/AlbumParametersView.h>
#include <projectwindow/inspector/AlbumProofingContextView.h>
#include <projectwindow/inspector/ProjectInfoContextView.h>
#include <projectwindow/inspector/SpreadGridView.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <foundation/LocalizedStrings.h>
#include <platform/IndexSet.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>
#include <ui/collection/SGDCollectionItemCellView.h>
#include <ui/collection/SGDCollectionItemViewCustom.h>
#include <ui/collection/SGDCustomCollectionView.h>
#include <ui/collection/SpredGridController.h>
#include <ui/controls/StartRevisingButton.h>
#include <webapi/FVWebAPI.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Sizes are in inches while the primary unit is cm, so the view has to convert: 8 by 11.25 becomes
// 20.32 by 28.575. There is deliberately a maximum but no minimum page count, which the first test
// relies on.
QVariantMap catalogueSpecification()
{
    return {{QStringLiteral("album_size"), QStringLiteral("{8, 11.25}")},
            {QStringLiteral("output_size"), QStringLiteral("{16.25, 11.5}")},
            {QStringLiteral("dpi"), qint64(300)},
            {QStringLiteral("unit_primary"), QStringLiteral("cm")},
            {QStringLiteral("company_name"), QStringLiteral("Bindery & Co")},
            {QStringLiteral("album_type_name"), QStringLiteral("Layflat")},
            {QStringLiteral("album_type"), QStringLiteral("Classic")},
            {QStringLiteral("album_subtype"), QStringLiteral("Linen")},
            {QStringLiteral("max_pages_count"), QStringLiteral("40")}};
}

struct SummaryDocument
{
    // Declared before the document, so it is set up first and torn down last. Members are built in
    // this order, and the document must not outlive its home.
    ScopedFolvaraHome home;
    FVProjectDocument document;
    explicit SummaryDocument(int spreads = 3) { fillProject(document, spreads, 2, 1); }
    AlbumManager *album() const { return document.albumManager(); }
};

// Answers the proofing view from plain fields and records what the view asks for. Requests go to
// `calls` in order, size reports just to a counter.
struct ProofingDelegate : AlbumProofingProtocol
{
    // Read when the view asks. Changing it does not refresh the view, so a test must follow it
    // with something that does, such as the reachability notification.
    bool token = true;
    qint64 tasks = 0;
    int sizeChanges = 0;
    QStringList calls;
    void expandedViewChangedSize(CustomExpandedView *) override { ++sizeChanges; }
    void startRevisingButtonPressed() override { calls.append(QStringLiteral("revise")); }
    void forceShowProofingLoginWindow() override { calls.append(QStringLiteral("login")); }
    bool isValidUserToken() override { return token; }
    qint64 numberOfIncompleteTasks() override { return tasks; }
};

struct ProofingStatusFixture
{
    // Comes before the view, so the view is destroyed first and its delegate pointer stays valid
    // for its whole life.
    ProofingDelegate delegate;
    AlbumProofingContextView view;
    // A fixed moment, so the day texts do not depend on when the test runs. The clock lambda reads
    // this member on each call.
    QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    ProofingStatusFixture()
    {
        // The clock is in place before customInit(), so no text is worked out from the real time.
        view.setClock([this] { return now; });
        view.customInit();
        view.setProofingDelegate(&delegate);
        // Sent after the delegate is set, so each test starts from a connected view that can
        // already ask for the token.
        NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(NotificationFVWebAPIReachable));
    }
    // Both times are seconds since the epoch. The draft defaults to one hour before the fixture's
    // clock, so tests vary the tasks and the feedback alone.
    void handOver(qint64 tasks, double feedback, double draft = 1700000000 - 3600)
    {
        view.updateWithProofingInfo(QVariantMap{{QStringLiteral("total_incomplete_tasks_count"), tasks},
                                                {QStringLiteral("last_feedback_timestamp"), feedback},
                                                {QStringLiteral("last_draft_upload_timestamp"), draft},
                                                {QStringLiteral("album_short_url"), QStringLiteral("http://p.example/a")}});
    }
};

} // namespace

TEST(AlbumParametersViewTest, CatalogueProductShowsItsLinesAndLimits)
{
    SummaryDocument d;
    d.album()->setSpecificationsOptions(catalogueSpecification());
    AlbumParametersView view;
    view.customInit();
    view.updateWithProject(&d.document);
    // 20.32 and 28.575 cm are rounded to one decimal. The trailing space belongs to the text the
    // view produces.
    EXPECT_EQ(view.sizeField()->text(), QStringLiteral("20.3x28.6 "));
    EXPECT_EQ(view.companyField()->text(), QStringLiteral("Bindery & Co"));
    EXPECT_EQ(view.typeField()->text(), QStringLiteral("Layflat - Classic"));
    EXPECT_EQ(view.subTypeField()->text(), QStringLiteral("Linen"));
    // The specification holds no minimum, so the field shows a placeholder, while the maximum
    // appears as given.
    EXPECT_EQ(view.minSpreadsValueField()->text(), QStringLiteral("N/A"));
    EXPECT_EQ(view.maxSpreadsValueField()->text(), QStringLiteral("40"));
    EXPECT_FALSE(view.albumPropertiesView()->isHidden());
    EXPECT_TRUE(view.customAlbumSpecificationsView()->isHidden());
    EXPECT_FALSE(view.albumHintButton()->isHidden());
    EXPECT_TRUE(view.albumTypeWebLinkButton()->isHidden());
    EXPECT_EQ(view.spreadsInProjectTextField()->text(),
              localized("SpreadsInProjectInfo").arg(3) + localized("UniqueTemplatesInProject").arg(0));

    // Height first; a second refresh of the same project keeps the specification part.
    QVariantMap swapped = catalogueSpecification();
    swapped.insert(QStringLiteral("size_name_width_first"), false);
    swapped.insert(QStringLiteral("company_name"), QStringLiteral("Other"));
    d.album()->setSpecificationsOptions(swapped);
    view.updateWithProject(&d.document);
    // The view has already shown this project, so the new company name is ignored on refresh. A
    // fresh view is needed to see the swapped specification, and it shows the height first.
    EXPECT_EQ(view.companyField()->text(), QStringLiteral("Bindery & Co"));
    AlbumParametersView fresh;
    fresh.customInit();
    fresh.updateWithProject(&d.document);
    EXPECT_EQ(fresh.sizeField()->text(), QStringLiteral("28.6x20.3 "));
}

TEST(AlbumParametersViewTest, CustomSizeShowsItsGeometryAndNoButtons)
{
    SummaryDocument d(1);
    QVariantMap custom = catalogueSpecification();
    custom.insert(QStringLiteral("is_custom_specification"), true);
    // The preset name is the four-letter word, not a null value. The view is expected to treat it
    // as no name and show the general custom title.
    custom.insert(QStringLiteral("custom_preset_name"), QStringLiteral("null"));
    custom.insert(QStringLiteral("unit_primary"), QStringLiteral("in"));
    d.album()->setSpecificationsOptions(custom);
    AlbumParametersView view;
    view.customInit();
    view.updateWithProject(&d.document);
    EXPECT_EQ(view.companyField()->text(), localized("CustomAlbum"));
    EXPECT_TRUE(view.typeField()->isHidden());
    EXPECT_TRUE(view.subTypeField()->isHidden());
    EXPECT_TRUE(view.albumHintButton()->isHidden());
    EXPECT_TRUE(view.mattedAlbumIndicatorButton()->isHidden());
    EXPECT_FALSE(view.customAlbumSpecificationsView()->isHidden());
    // Values 1 and 2 are the width and height of the output size. With inches as the primary unit
    // they appear unconverted.
    EXPECT_EQ(view.customValueField(1)->text(), QStringLiteral("16.25 in"));
    EXPECT_EQ(view.customValueField(2)->text(), QStringLiteral("11.5 in"));
    // Compares just the start of the line, as the text about templates may follow it. One spread
    // uses the singular string, unlike the three in the first test.
    EXPECT_EQ(view.spreadsInProjectTextField()->text().left(localized("SpreadInProjectInfo").arg(1).size()),
              localized("SpreadInProjectInfo").arg(1));
    // Collapsed, the count lines go.
    view.setViewExpanded(false);
    view.expandViewButtonPressedAndRelayout();
    EXPECT_TRUE(view.spreadsInProjectTextField()->isHidden());
    EXPECT_TRUE(view.imagesInProjectTextField()->isHidden());
}

TEST(AlbumParametersViewTest, LengthsAndSizesRoundInSinglePrecision)
{
    // In tenths, 20.32 is 203.2 and 28.575 is 285.75, which round to 203 and 286. The flag changes
    // the order of the two numbers, not their rounding.
    EXPECT_EQ(AlbumParametersView::sizeText(20.32, 28.575, true), QStringLiteral("20.3x28.6 "));
    EXPECT_EQ(AlbumParametersView::sizeText(20.32, 28.575, false), QStringLiteral("28.6x20.3 "));
    // Lengths keep three decimals: 0.1256 is 125.6 thousandths and rounds up to 126.
    EXPECT_EQ(AlbumParametersView::lengthText(0.1256, QStringLiteral("in")), QStringLiteral("0.126 in"));
    // 0.1255 is below the half in single precision.
    EXPECT_EQ(AlbumParametersView::lengthText(0.1255, QStringLiteral("in")), QStringLiteral("0.125 in"));
    // A whole number is written without decimals or trailing zeros.
    EXPECT_EQ(AlbumParametersView::lengthText(3, QStringLiteral("cm")), QStringLiteral("3 cm"));
}

TEST(AlbumProofingContextViewTest, GroupsFollowConnectionLoginAndTasks)
{
    ProofingStatusFixture f;
    // One open task selects the revising group and the singular text. A feedback time of 0 stands
    // for none, hence the "never submitted" wording.
    f.handOver(1, 0);
    EXPECT_EQ(f.view.activeGroup(), AlbumProofingContextView::Group::Revising);
    EXPECT_EQ(f.view.incompleateSpreadsTextField()->text(), localized("IncompleteSpreadText").arg(1));
    EXPECT_EQ(f.view.lastFeedbackSubmittedTextField()->text(),
              localized("LastFeedbackSubmitted") + QLatin1Char(' ') + localized("FeedbackNeverSubmitted"));
    EXPECT_EQ(f.view.openAlbumURLButton()->text(), QStringLiteral("p.example/a"));
    f.handOver(3, 0);
    EXPECT_EQ(f.view.incompleateSpreadsTextField()->text(), localized("IncompleteSpreadsText").arg(3));
    // With no tasks left, the feedback time decides the group. The value 1 is not zero, yet it
    // still counts as no feedback and hides the feedback line.
    f.handOver(0, 1);
    EXPECT_EQ(f.view.activeGroup(), AlbumProofingContextView::Group::NoFeedback);
    EXPECT_TRUE(f.view.lastUpdateBlockShown());
    EXPECT_TRUE(f.view.lastFeedbackSubmittedTextField()->isHidden());
    // This feedback is older than the draft uploaded an hour ago and still selects the group for
    // finished work, so the choice does not rest on comparing the two times. 49 hours hold two
    // whole days.
    f.handOver(0, 1700000000 - 49 * 3600);
    EXPECT_EQ(f.view.activeGroup(), AlbumProofingContextView::Group::NoIncomplete);
    EXPECT_FALSE(f.view.lastFeedbackSubmittedTextField()->isHidden());
    EXPECT_EQ(f.view.lastFeedbackSubmittedTextField()->text(),
              localized("LastFeedbackSubmitted") + QLatin1Char(' ') + localized("DaysAgoText").arg(2));

    // Losing the connection overrides the group chosen from the tasks, although the proofing
    // information has not changed.
    NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(NotificationFVWebAPINotReachable));
    EXPECT_EQ(f.view.activeGroup(), AlbumProofingContextView::Group::NoConnection);
    // The token is changed before the connection returns, so the view finds it invalid when it
    // picks a group again. Login then takes the place of the task groups.
    f.delegate.token = false;
    NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(NotificationFVWebAPIReachable));
    EXPECT_EQ(f.view.activeGroup(), AlbumProofingContextView::Group::Login);
    QTest::mouseClick(f.view.loginProofingButton(), Qt::LeftButton);
    EXPECT_EQ(f.delegate.calls, QStringList{QStringLiteral("login")});

    // No information at all hides the view, and its height falls back to the minimum so that the
    // column closes up.
    f.view.updateWithProofingInfo(std::nullopt);
    EXPECT_TRUE(f.view.isHidden());
    EXPECT_DOUBLE_EQ(f.view.proofingViewHeight(), f.view.minViewHeigh());
}

TEST(AlbumProofingContextViewTest, DayTextsCountWholeDays)
{
    ProofingStatusFixture f;
    const double now = 1700000000;
    // Elapsed hours count here, not calendar days. The fixed clock stands at 22:13 UTC, so 23
    // hours earlier is already the previous date, yet the text is still today's.
    EXPECT_EQ(f.view.convertTimestampToLocalisedDayString(now - 23 * 3600), localized("TodayText"));
    // 47 hours divided by 24 leaves one whole day, and 49 hours gives two. The pair sits on both
    // sides of the 48-hour border.
    EXPECT_EQ(f.view.convertTimestampToLocalisedDayString(now - 47 * 3600), localized("DayAgoText").arg(1));
    EXPECT_EQ(f.view.convertTimestampToLocalisedDayString(now - 49 * 3600), localized("DaysAgoText").arg(2));
}

TEST(AlbumProofingContextViewTest, SameContentTwiceTellsNobody)
{
    ProofingStatusFixture f;
    f.handOver(2, 5);
    // The baseline is taken after the first handover, which may itself report a size. The test is
    // about the second, identical one: a repeated report would make the column lay itself out for
    // nothing.
    const int changes = f.delegate.sizeChanges;
    const int height = f.view.height();
    f.handOver(2, 5);
    EXPECT_EQ(f.delegate.sizeChanges, changes);
    EXPECT_EQ(f.view.height(), height);
}

TEST(SpreadGridViewTest, CountLineBadgesAndReorderWithUndo)
{
    SummaryDocument d(3);
    SpreadGridView grid;
    grid.customInit();
    grid.resize(304, 300);
    // Holds the original order and is not refreshed after the move, so it serves as the reference
    // for both the reordering and the undo.
    QStringList uuids;
    for (const SpreadElementPtr &spread : d.album()->spreadsForCurrentPublishingDestination())
        uuids.append(spread->uuid());
    grid.setItemsProvider([&uuids](FVProjectDocument *, qint64 width) {
        QList<SGDCollectionItemObject> items;
        for (int i = 0; i < uuids.size(); ++i) {
            SGDCollectionItemObject item;
            item.setObjUUID(uuids.at(i));
            // As wide as the grid asks for, with a fixed height, so the items need no rendered
            // spreads.
            QImage thumbnail(int(width), 50, QImage::Format_RGB32);
            thumbnail.fill(Qt::darkCyan);
            item.setObjImgData(thumbnail);
            // The items carry badges 1, 2 and 3, so the zeros checked below must come from the
            // invalid token and not from the data. Only the second item is marked active.
            item.setObjBadgeCount(i + 1);
            item.setActive(i == 1);
            items.append(item);
        }
        return items;
    });
    // Must precede updateWithProject(), so the first fill already happens without a valid token.
    d.document.updateProofingUserTokenWithStatus(false);
    grid.updateWithProject(&d.document);
    // Three spreads give six pages, as each spread counts as two.
    EXPECT_EQ(grid.spreadNumbersTextField()->text(),
              localized("SpreadGridSpreadsCount").arg(3) + localized("SpreadGridPagesCount").arg(6));
    EXPECT_EQ(grid.collectionView()->itemCount(), 3);
    EXPECT_DOUBLE_EQ(grid.collectionView()->widthToHeightScaleRatio(), 2.0);

    // Without a valid token every badge reads 0; the active mark is the item's own.
    for (qint64 i = 0; i < 3; ++i) {
        EXPECT_EQ(grid.collectionView()->itemAtIndex(i)->badgeValue(), 0) << i;
        EXPECT_EQ(grid.collectionView()->itemAtIndex(i)->view()->isActive(), i == 1) << i;
    }
    // An active index past the items clears every mark.
    grid.activeSpreadDidChange({{QStringLiteral("SpreadId"), 7}});
    for (qint64 i = 0; i < 3; ++i)
        EXPECT_FALSE(grid.collectionView()->itemAtIndex(i)->view()->isActive()) << i;
    d.document.updateProofingUserTokenWithStatus(true);
    // The map goes from spread UUID to task count, so just the third item changes.
    grid.spreadElementsCloudProofingTaskDidChange(QVariantMap{{uuids.at(2), 4}});
    EXPECT_EQ(grid.collectionView()->itemAtIndex(2)->badgeValue(), 4);
    // A UUID the grid does not hold is ignored. The first badge also stays at 0 rather than
    // returning to the provider's 1, so a valid token and a task change do not reload the other
    // items.
    grid.spreadElementsCloudProofingTaskDidChange(QVariantMap{{QStringLiteral("not-here"), 9}});
    EXPECT_EQ(grid.collectionView()->itemAtIndex(0)->badgeValue(), 0);

    // A move through the grid is one undo step.
    const int steps = d.document.undoManager()->undoCount();
    // Moving index 0 to index 2 puts the first spread last among the three. The event loop has to
    // turn before the undo count is compared, because the group closes with the event.
    grid.insertIndexesToIndexes(IndexSet::fromList({0}), IndexSet::fromList({2}));
    QCoreApplication::processEvents(); // the event's undo group closes
    EXPECT_EQ(d.album()->spreadAtIndex(2)->uuid(), uuids.at(0));
    EXPECT_EQ(d.document.undoManager()->undoCount(), steps + 1);
    // A single undo brings the first spread back to the front, which shows that the whole move
    // sits in one step.
    d.document.undoManager()->undo();
    EXPECT_EQ(d.album()->spreadAtIndex(0)->uuid(), uuids.at(0));

    // The free space the summary leaves: never less than one spare point.
    grid.setFreeSpace(10);
    // Ten points are less than the content needs, so the height is the content plus one spare
    // point, and subtracting one leaves the need itself. With 5000 points free the grid must grow
    // beyond that minimum.
    const double needed = grid.maxViewHeigh() - 1;
    grid.setFreeSpace(5000);
    EXPECT_GT(grid.maxViewHeigh(), needed + 1);
}

TEST(SpreadGridViewTest, AnAlbumWithoutSpreadsGivesAGridOfNoHeight)
{
    SummaryDocument d(0);
    SpreadGridView grid;
    grid.customInit();
    grid.resize(304, 300);
    grid.setItemsProvider([](FVProjectDocument *, qint64) { return QList<SGDCollectionItemObject>(); });
    grid.updateWithProject(&d.document);
    // Stops the test here if items did appear, since the height comparisons below mean nothing for
    // a grid that is not empty.
    ASSERT_EQ(grid.collectionView()->itemCount(), 0);
    EXPECT_EQ(grid.collectionView()->height(), 0);
    SummaryDocument one(1);
    SpreadGridView filled;
    filled.customInit();
    // The same size as the empty grid, so the difference between the two panel heights can come
    // from the row of items alone.
    filled.resize(304, 300);
    filled.setItemsProvider([](FVProjectDocument *, qint64 width) {
        SGDCollectionItemObject item;
        item.setObjUUID(QStringLiteral("only"));
        QImage thumbnail(int(width), 50, QImage::Format_RGB32);
        thumbnail.fill(Qt::darkCyan);
        item.setObjImgData(thumbnail);
        return QList<SGDCollectionItemObject>{item};
    });
    filled.updateWithProject(&one.document);
    // The empty grid's panel is one row lower than a grid of one spread: no stray point.
    EXPECT_EQ(filled.maxViewHeigh() - grid.maxViewHeigh(),
              filled.collectionView()->height());
}

TEST(ProjectInfoContextViewTest, SectionsStackAndTheWordHasThreeBits)
{
    SummaryDocument d(2);
    d.album()->setSpecificationsOptions(catalogueSpecification());
    ProjectInfoContextView summary;
    summary.customInit();
    summary.resize(305, 600);
    summary.updateWithProject(&d.document);
    // Binary 111 expands all three sections, one bit each. Reading the same value back shows that
    // no bit is lost, not even that of the hidden proofing section.
    summary.setCollapsibleViewsState(7);
    EXPECT_EQ(summary.collapsibleViewsState(), 7u);
    // No proofing record: the proofing section is hidden and the grid follows the parameters.
    EXPECT_TRUE(summary.albumProofingView()->isHidden());
    // Measured while expanded and kept as the reference for the collapsed state later. If it were
    // 200, the grid would start at 201, one point below the parameters.
    const int a = summary.albumParametersView()->height();
    EXPECT_EQ(summary.spreadGridView()->y(), a + 1);
    // The summary is 600 high, and two points go to separators besides the parameters' height: a
    // height of 200 would leave 398 for the grid.
    EXPECT_EQ(summary.spreadGridView()->freeSpace(), 600 - a - 2);
    summary.setCollapsibleViewsState(0);
    EXPECT_EQ(summary.collapsibleViewsState(), 0u);
    // Collapsing the parameters shortens them, so the grid moves up. This shows that the state
    // word drives the layout and is not merely stored.
    EXPECT_LT(summary.spreadGridView()->y(), a + 1);
    EXPECT_EQ(summary.numberOfIncompleteTasks(), 0);
}
