// The spread inspector over a project of the shipped "Landscape" library: what each selection
// shows, and colour and gap edits as the album stores them, with one undo step per edit.
#include "InspectorTestSupport.h"

#include "../SpreadsTestProject.h"

#include <projectwindow/inspector/SpreadContextView.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <platform/UndoManager.h>
#include <templates/TemplateLayout.h>
#include <ui/controls/CustomExpandedView.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// One inspector over one project, built anew by each test. Members are destroyed in reverse order,
// so the view goes before the actions object and the document it was given pointers to.
struct SpreadInspectorFixture
{
    SpreadsTestProject project{{2, 3, 2, 4, 3, 2}};
    InspectorTest::RecordingInspectorActions actions;
    SpreadContextView view;

    SpreadInspectorFixture()
    {
        // The document and the actions are in place before customInit; the events pending after
        // show() are handled before a test reads anything.
        view.setDocument(&project.document);
        view.setActions(&actions);
        view.customInit();
        view.resize(305, 700);
        view.show();
        QApplication::processEvents();
    }
    AlbumManager *album() const { return project.document.albumManager(); }
    SpreadElementPtr spread(qint64 index) const { return album()->spreadAtIndex(index); }
    void select(const QVariantList &indexes)
    {
        // A selection travels as a list of indexes under this key; a map without the key means
        // that nothing is selected.
        view.updateContentWithInfoObject(QVariantMap{{QStringLiteral("selectedSpreadElement"), indexes}});
    }
    UndoManager *undo() const { return project.document.undoManager(); }
};

// Counts the spreads that share the layout key of the spread at the index. That spread counts too
// when it is in the list, so a template used once gives 1. If it has no layout, the result is 0.
qint64 spreadsWithTemplateOf(AlbumManager *album, qint64 index)
{
    const TemplateLayoutPtr layout = album->spreadAtIndex(index)->layout();
    qint64 count = 0;
    // Each comparison adds 0 or 1. Both layouts are tested for null before their keys are read, so
    // a spread without a layout adds 0.
    for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination())
        count += spread->layout() && layout && spread->layout()->uniqueKey() == layout->uniqueKey();
    return count;
}

} // namespace

TEST(SpreadContextViewTest, EachSelectionShowsItsNumberUsageAndColours)
{
    SpreadInspectorFixture f;
    EXPECT_FALSE(f.view.spreadNumberTextField()->isVisibleTo(&f.view));
    // The colours are set before the selection, because the inspector reads them when the spread
    // is selected. The two sides differ, so a swap of left and right would fail.
    f.spread(3)->setLeftPageColor(QColor(10, 20, 30));
    f.spread(3)->setRightPageColor(QColor(200, 100, 50));

    f.select({3});
    // Indexes start at 0 and shown numbers at 1, so index 3 reads as spread 4.
    EXPECT_EQ(f.view.spreadNumberTextField()->text(), localized("SpreadNumber").arg(4));
    const qint64 used = spreadsWithTemplateOf(f.album(), 3);
    // The singular text belongs to a count of exactly 1, which is the selected spread alone.
    EXPECT_EQ(f.view.templateUsedInfoTextField()->text(),
              localized(used == 1 ? "TemplateUsedTime" : "TemplateUsedTimes").arg(used));
    EXPECT_TRUE(f.view.templateUsedInfoTextField()->isVisibleTo(&f.view));
    EXPECT_EQ(f.view.backgroundColorAssigner()->leftAreaColor(), QColor(10, 20, 30));
    EXPECT_EQ(f.view.backgroundColorAssigner()->rightAreaColor(), QColor(200, 100, 50));
    EXPECT_TRUE(f.actions.calls.contains(QStringLiteral("spreadSelected")));

    f.select({0, 2, 4});
    EXPECT_EQ(f.view.spreadNumberTextField()->text(), localized("SpreadsSelected").arg(3));
    EXPECT_FALSE(f.view.templateUsedInfoTextField()->isVisibleTo(&f.view));
    // Several spreads show the album's default colour, which must replace the colours of spread 3
    // left from the selection before.
    EXPECT_EQ(f.view.backgroundColorAssigner()->leftAreaColor(), f.album()->defaultSpreadBackgourndColor());
    EXPECT_FALSE(f.view.clientProofingView()->isVisibleTo(&f.view));

    // An index past the list: the count form, nothing else changes.
    f.select({40});
    // The number is how many indexes were given, 1, and not the 41 that index 40 would have as a
    // spread number.
    EXPECT_EQ(f.view.spreadNumberTextField()->text(), localized("SpreadSelected").arg(1));

    // No selection hides the fields again.
    f.view.updateContentWithInfoObject(QVariantMap{});
    EXPECT_FALSE(f.view.spreadNumberTextField()->isVisibleTo(&f.view));
    // The optional itself is empty here, which is not the same as holding an empty list.
    EXPECT_FALSE(f.view.currentSpreadElementsIndexes().has_value());
}

TEST(SpreadContextViewTest, ImagesLineCountsTheLayoutsFramesByShape)
{
    SpreadInspectorFixture f;
    f.select({1, 3});
    qint64 h = 0, v = 0, s = 0;
    // The expected counts are added up from the layouts of both spreads, so the test does not
    // depend on which templates the project was given, and the line must cover the whole
    // selection.
    for (qint64 index : {1, 3}) {
        const TemplateLayoutPtr layout = f.spread(index)->layout();
        ASSERT_TRUE(layout);
        h += qint64(layout->numHorizontals());
        v += qint64(layout->numVerticals());
        s += qint64(layout->numSquares());
    }
    const QString line = f.view.imagesInfoTextField()->text();
    EXPECT_TRUE(line.startsWith(localized("CountImages").arg(h + v + s))) << line.toStdString();
    EXPECT_TRUE(line.endsWith(QLatin1Char('.'))) << line.toStdString();
    EXPECT_FALSE(line.contains(QLatin1String("  ")));
    // The last count keeps all its letters before the full stop.
    const QString last = s > 0 ? localized("SquareCount").arg(s) : v > 0 ? localized("VerticalCount").arg(v)
                                                                         : localized("HorizontalCount").arg(h);
    // The last shape that occurs closes the line, in the order horizontal, vertical, square. With
    // 3 horizontal, 2 vertical and no square frames it must end with the vertical count.
    EXPECT_TRUE(line.endsWith(last + QLatin1Char('.'))) << line.toStdString();
    if (h > 0) {
        EXPECT_TRUE(line.contains(localized("HorizontalCount").arg(h)));
    }
    EXPECT_EQ(f.view.imagesInfoTextField()->toolTip(), line);
}

TEST(SpreadContextViewTest, FinalColourOverSeveralSpreadsIsOneUndoStep)
{
    SpreadInspectorFixture f;
    f.select({0, 1, 2});
    const QColor before = f.spread(1)->leftPageColor();
    // Later counts are compared with this one, so steps already on the stack do not matter.
    const int steps = f.undo()->undoCount();
    BackgroundColorAssigner *assigner = f.view.backgroundColorAssigner();
    // Live changes show without storing; the final one stores.
    f.view.backgroundColorAssignerDidUpdateLeftAreaColorRightAreaColor(assigner, Qt::yellow, Qt::green);
    EXPECT_EQ(f.undo()->undoCount(), steps);
    f.view.backgroundColorAssignerDidChangeLeftAreaColorRightAreaColor(assigner, Qt::yellow, Qt::green);
    for (qint64 i : {0, 1, 2}) {
        EXPECT_EQ(f.spread(i)->leftPageColor(), QColor(Qt::yellow)) << i;
        EXPECT_EQ(f.spread(i)->rightPageColor(), QColor(Qt::green)) << i;
    }
    // Spread 3 is outside the selection. Comparing it with the old colour of spread 1 relies on
    // both having started with the same left colour.
    EXPECT_EQ(f.spread(3)->leftPageColor(), before);
    // Three spreads with two sides each make one step, so the single undo below has to restore
    // them all.
    EXPECT_EQ(f.undo()->undoCount(), steps + 1);
    f.undo()->undo();
    for (qint64 i : {0, 1, 2})
        EXPECT_EQ(f.spread(i)->leftPageColor(), before) << i;
    // Half a colour is no edit.
    const QColor right = f.spread(0)->rightPageColor();
    // An invalid left colour cancels the whole call: the valid green is not stored for the right
    // side either, and no step is added.
    f.view.backgroundColorAssignerDidChangeLeftAreaColorRightAreaColor(assigner, QColor(), Qt::green);
    EXPECT_EQ(f.spread(0)->rightPageColor(), right);
    EXPECT_EQ(f.undo()->undoCount(), steps);
}

TEST(SpreadContextViewTest, GapEditFromTheControlIsStoredAtTheLibraryScaleInOneUndoStep)
{
    SpreadInspectorFixture f;
    const double k = f.album()->gapDistanceRescaleCoeficientForCurrentAlbum();
    // The stored gap times this factor is the real gap, so a factor of zero would make the
    // comparison below meaningless.
    ASSERT_GT(k, 0);
    f.select({1, 2, 3});
    // Spread 2 speaks for all three: the last loop compares each of them with this value, so they
    // must start with equal gaps.
    const double before = f.spread(2)->templateLayoutGapDistance();
    const int steps = f.undo()->undoCount();
    SpreadParametresView *gap = f.view.spreadParametersView();
    CustomTextField *field = gap->gapDistanceTextField();
    // The edit goes through the text field and not through a delegate call, so the reading of
    // number and unit is tested as well. Return ends the entry.
    field->setFocus();
    field->setText(QStringLiteral("6 pt"));
    QTest::keyClick(field, Qt::Key_Return);
    for (qint64 i : {1, 2, 3}) {
        // An inch has 72 points, so 6 pt is 6 / 72 = 0.0833 inch. With a factor of 2 the stored
        // value would be about 0.0417.
        EXPECT_NEAR(f.spread(i)->templateLayoutGapDistance() * k, 6.0 / 72.0, 1e-4) << i;
        EXPECT_EQ(f.spread(i)->templateLayoutGapUnitType(), Utilities::UnitTypePoint) << i;
    }
    EXPECT_EQ(f.undo()->undoCount(), steps + 1);
    f.undo()->undo();
    for (qint64 i : {1, 2, 3})
        EXPECT_NEAR(f.spread(i)->templateLayoutGapDistance(), before, 1e-9) << i;
}

TEST(SpreadContextViewTest, SeveralSpreadsShowTheirCommonGapOrTheDefault)
{
    // One row holds the stored gaps and units of two spreads and what the inspector must show for
    // them. Gap and unit are judged apart: in the third row the gap is common while the differing
    // units give the default unit.
    struct Case
    {
        double first;
        double second;
        qint32 firstUnit;
        qint32 secondUnit;
        bool shownIsCommon;
        qint32 shownUnit; // -2: the album's default unit
    };
    // Gaps 0.0005 apart count as common and gaps 0.002 apart do not. The last row differs in both
    // gap and unit and expects unit 2, not the default unit 1 set below.
    const Case cases[] = {
        {0.1000, 0.1005, 2, 2, true, 2},
        {0.100, 0.102, 2, 2, false, -2},
        {0.100, 0.100, 0, 2, true, -2},
        {0.100, 0.102, 0, 1, false, 2},
    };
    for (const Case &c : cases) {
        // Each row gets a fresh project, so no gap, unit or default carries over from the row
        // before.
        SpreadInspectorFixture f;
        const double k = f.album()->gapDistanceRescaleCoeficientForCurrentAlbum();
        f.album()->setDefaultTemplateLayoutGapDistance(0.05);
        f.album()->setDefaultTemplateLayoutGapDistanceUnitType(1);
        f.spread(0)->setTemplateLayoutGapDistance(c.first);
        f.spread(0)->setTemplateLayoutGapUnitType(c.firstUnit);
        f.spread(1)->setTemplateLayoutGapDistance(c.second);
        f.spread(1)->setTemplateLayoutGapUnitType(c.secondUnit);
        f.select({0, 1});
        const SpreadParametresView *gap = f.view.spreadParametersView();
        // A common gap is shown as the second spread's value, so the first row expects 0.1005
        // times k and not 0.1000 times k. Otherwise the default of 0.05 is scaled. Either result
        // is capped at the album's largest gap.
        const double expected = std::min(k * (c.shownIsCommon ? c.second : 0.05),
                                         f.album()->maxGapDistanceForCurrentAlbum());
        EXPECT_NEAR(gap->gapDistance(), expected, 1e-9) << c.first << " " << c.second;
        EXPECT_EQ(gap->currentUnitType(), c.shownUnit == -2 ? 1 : c.shownUnit) << c.first << " " << c.second;
    }
}

TEST(SpreadContextViewTest, GapAboveTheAlbumsLargestIsShownAsTheLargest)
{
    SpreadInspectorFixture f;
    // The setter is used directly, past the control; only the shown value is checked against the
    // limit, not the stored one.
    f.spread(2)->setTemplateLayoutGapDistance(50.0);
    f.select({2});
    EXPECT_DOUBLE_EQ(f.view.spreadParametersView()->gapDistance(), f.album()->maxGapDistanceForCurrentAlbum());
}

TEST(SpreadContextViewTest, DesignerModeUsesTheDesignersColoursAndBridge)
{
    SpreadInspectorFixture f;
    // Set before the selection, since the inspector asks for the mode while it fills itself.
    f.actions.designerMode = true;
    f.select({1});
    EXPECT_FALSE(f.view.usageExpandedView()->isVisibleTo(&f.view));
    // The test gives the spread neither red nor blue; in this mode the colours come through the
    // actions object.
    EXPECT_EQ(f.view.backgroundColorAssigner()->leftAreaColor(), QColor(Qt::red));
    EXPECT_EQ(f.view.backgroundColorAssigner()->rightAreaColor(), QColor(Qt::blue));
    const double before = f.spread(1)->templateLayoutGapDistance();
    f.view.spreadParametersViewDidChangedGapDistance(f.view.spreadParametersView(), 0.1);
    // The edit is handed to the actions object and the album's own spread keeps its gap.
    EXPECT_DOUBLE_EQ(f.spread(1)->templateLayoutGapDistance(), before);
    // An ASSERT, because last() on an empty list is not allowed.
    ASSERT_FALSE(f.actions.calls.filter(QStringLiteral("designerGap")).isEmpty());
    EXPECT_TRUE(f.actions.calls.filter(QStringLiteral("designerGap")).last().endsWith(QLatin1String(" 1")));
    // An upscaled designer frame shows the mark.
    f.actions.designerFactors = {0.5, 40.0};
    // The factors changed after the first selection, so the same spread is selected again to have
    // them read.
    f.select({1});
    EXPECT_TRUE(f.view.warningSpreadIcon()->isVisibleTo(&f.view));
}

TEST(SpreadContextViewTest, SectionWordHasTheFixedBitsAndTheProofingSection)
{
    SpreadInspectorFixture f;
    f.view.setCollapsibleViewsState(32);
    // 56 is 32 + 16 + 8: the given bit is kept, and 8 and 16 are added although they were not
    // passed.
    EXPECT_EQ(f.view.collapsibleViewsState(), 56u);
    f.view.setCollapsibleViewsState(0);
    // 24 is 16 + 8: the two fixed bits cannot be cleared, while 32 goes when it is not given.
    EXPECT_EQ(f.view.collapsibleViewsState(), 24u);
}

TEST(SpreadContextViewTest, DisabledControlsAskForTheirHints)
{
    SpreadInspectorFixture f;
    f.select({0});
    f.view.spreadParametersViewTapOnDisableView(f.view.spreadParametersView(), nullptr);
    f.view.tapOnDisableBackgroundColorAssigner(f.view.backgroundColorAssigner());
    // Hints are recorded in the order they are asked for: 3 from the gap controls, then 4 from the
    // colour control.
    EXPECT_EQ(f.actions.hints, (QList<qint32>{3, 4}));
}
