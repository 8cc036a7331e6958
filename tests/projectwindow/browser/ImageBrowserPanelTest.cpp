// The real image browser in a real project window, driven as a user drives it: the zoom and
// the names switch, category removal, image removal while designing, the category prompt,
// identifiers dropped on a tab with undo, the empty grid and drags out.
#include "ImageBrowserTestSupport.h"

#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/CategoriesManager.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <images/XMLElement.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>
#include <projectwindow/browser/CategoriesCollectionView.h>
#include <projectwindow/browser/CategoriesCollectionViewCell.h>
#include <projectwindow/browser/EqualButton.h>
#include <projectwindow/browser/ImageBrowserCollectionView.h>
#include <projectwindow/browser/ImageBrowserCollectionViewCell.h>
#include <projectwindow/browser/ImageBrowserGeometry.h>
#include <projectwindow/browser/ImageBrowserScrollView.h>
#include <projectwindow/browser/ImageBrowserView.h>
#include <projectwindow/browser/LabelsView.h>
#include <projectwindow/browser/RatingView.h>
#include <ui/collection/DragPasteboard.h>
#include <ui/controls/AddItemWithNameWindowController.h>
#include <ui/controls/CustomPopUpButton.h>
#include <ui/controls/Popover.h>
#include <ui/controls/ZoomSlider.h>

#include <QApplication>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <algorithm>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ImageBrowserPanelTestLocal {

// All times are UTC, so no local time zone can move an image to another day. The day must exist in
// June, 1 to 30; the fixture uses 1 to 12.
QDateTime panelDay(int day)
{
    return QDateTime(QDate(2024, 6, day), QTime(9, 0), Qt::UTC);
}

/// Twelve images in two categories and none, three of them placed.
void fillPanelProject(BrowserProject &project)
{
    for (int i = 0; i < 12; ++i) {
        // Images 0 to 3 go to Beach, 4 to 7 to City and 8 to 11 stay without a category. Several
        // tests below rely on these borders.
        const QString category = i < 4 ? QStringLiteral("Beach") : (i < 8 ? QStringLiteral("City") : QString());
        // The number is padded to two digits, so image 3 becomes img-03, while its name stays
        // unpadded as IMG_3. Expected lists below are written with the padded form.
        project.add({.uuid = QStringLiteral("img-%1").arg(i, 2, 10, QLatin1Char('0')),
                     .name = QStringLiteral("IMG_%1").arg(i),
                     .rating = i % 6,
                     .label = (i % 3 == 0) ? 2 : (i % 3 == 1 ? 8 : 0),
                     .category = category,
                     .created = panelDay(1 + i),
                     .placed = i == 1 || i == 5 || i == 9});
    }
    project.finish();
}

// Opens a window on the twelve-image project for each test and keeps pointers to the browser, its
// grid and its category bar. The helpers find tabs by name, so tests need not know the order of
// the categories.
class ImageBrowserPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The defaults are shared by the whole process and tests here change them, so both values
        // are set again before the window opens. The XML test counts on the zoom of 10.
        DefaultsCenter::sharedInstance().setShowImageNamesInImageBrowser(true);
        DefaultsCenter::sharedInstance().setZoomLevel(10);
        fillPanelProject(project);
        browserWindow.open();
        browser = browserWindow.browser();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
        // three pointers without checking them again.
        ASSERT_NE(browser, nullptr);
        grid = browser->imagesCollectionView();
        bar = browser->categoriesCollectionView();
    }

    // Gives -1 for a name that is not in the list. Tests use a negative result as the sign that a
    // category is gone.
    qint64 tabIndex(const QString &name) const
    {
        return project.document.categoriesManager()->arrayCategories().indexOf(name);
    }

    // A category has the same index in the bar as in the manager's array, since the "+" tab comes
    // after them. After a change to the categories the tests call updateSubviews() before looking
    // up a new tab.
    CategoriesCollectionViewCell *tab(const QString &name) const
    {
        return qobject_cast<CategoriesCollectionViewCell *>(bar->cellAtIndex(tabIndex(name)));
    }

    // The assertion returns from this helper and not from the calling test, so after a failed
    // lookup the test goes on with its old tab still chosen.
    void clickTab(const QString &name)
    {
        CategoriesCollectionViewCell *cell = tab(name);
        ASSERT_NE(cell, nullptr) << name.toStdString();
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    }

    // Plays a whole drag over the centre of the target by hand: enter, move, then drop, all with
    // the same mime data. No real drag session runs, so the result can be checked as soon as this
    // returns.
    void dropOn(QWidget *target, const QString &text)
    {
        QMimeData *data = DragPasteboard::mimeDataWithText(text);
        const QPointF point = QRectF(target->rect()).center();
        QDragEnterEvent enter(point.toPoint(), Qt::CopyAction, data, Qt::LeftButton, {});
        // sendEvent() delivers at once, unlike postEvent(). That matters here because the mime
        // data is deleted at the end of this method, when no event may still be waiting with a
        // pointer to it.
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(point.toPoint(), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        // The drag events do not own their mime data, so it is freed here, after the last of the
        // three events has been handled.
        delete data;
    }

    BrowserProject project;
    // Declared after the project because it is built from it. Members are destroyed in reverse
    // order, so the window goes first and the project is still there while it closes.
    BrowserWindow browserWindow{project};
    ImageBrowserView *browser = nullptr;
    ImageBrowserCollectionView *grid = nullptr;
    CategoriesCollectionView *bar = nullptr;
};

} // namespace ImageBrowserPanelTestLocal

using namespace ImageBrowserPanelTestLocal;

// Each case sets the names switch and then the slider, and compares the panel with what
// ImageBrowserGeometry computes for the same zoom and width. Grid, stored default and first cell
// must all agree.
TEST_F(ImageBrowserPanelTest, TheSliderAndTheNamesSwitchSetColumnsAndCells)
{
    struct Case
    {
        const char *name;
        bool names;
        float zoom;
    };
    const Case cases[] = {
        {"names, zoom 6", true, 6}, {"names, zoom 10", true, 10}, {"names, zoom 14", true, 14},
        {"no names, zoom 6", false, 6}, {"no names, zoom 18", false, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DefaultsCenter::sharedInstance().setShowImageNamesInImageBrowser(c.names);
        // The switch has to take effect before the slider moves, because the slider's end depends
        // on it. With names it ends at 1400, while the last case needs 1800.
        browser->adjustImagesTableForCurrentZoom();
        // The slider counts in hundredths of a zoom step: zoom 6 is 600 and zoom 18 is 1800.
        browser->zoomSlider()->setValue(int(c.zoom * 100));
        // The width is read from the live scroll view, so the expected sizes hold whatever size
        // the window was opened with.
        const double width = browser->imagesScrollView()->width();
        EXPECT_EQ(browser->imageCellSize(), ImageBrowserGeometry::cellSizeForZoom(c.zoom, width, c.names));
        EXPECT_EQ(grid->columnsCount(), quint64(ImageBrowserGeometry::columnsForZoom(c.zoom, c.names)));
        EXPECT_FLOAT_EQ(DefaultsCenter::sharedInstance().zoomLevel(), c.zoom);
        auto *cell = qobject_cast<ImageBrowserCollectionViewCell *>(grid->cellAtIndex(0));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->showImageNames(), c.names);
        EXPECT_EQ(cell->size(), browser->imageCellSize().toSize());
    }
    // Names switched on at 16: the slider's end of 14 is stored as the zoom.
    DefaultsCenter::sharedInstance().setShowImageNamesInImageBrowser(false);
    browser->adjustImagesTableForCurrentZoom();
    browser->zoomSlider()->setValue(1600);
    DefaultsCenter::sharedInstance().setShowImageNamesInImageBrowser(true);
    browser->adjustImagesTableForCurrentZoom();
    EXPECT_EQ(browser->zoomSlider()->value(), 1400);
    EXPECT_FLOAT_EQ(DefaultsCenter::sharedInstance().zoomLevel(), 14);
    EXPECT_EQ(grid->columnsCount(), 6u);
}

// Follows the two filters as they combine: first the tab, then the general category on top of it.
TEST_F(ImageBrowserPanelTest, ChoosingACategoryTabShowsItsImages)
{
    clickTab(QStringLiteral("City"));
    EXPECT_EQ(browser->selectedCategory(), tabIndex(QStringLiteral("City")));
    EXPECT_EQ(browser->arrayUUIDs(), (QStringList{"img-04", "img-05", "img-06", "img-07"}));
    EXPECT_TRUE(bar->selection().contains(tabIndex(QStringLiteral("City"))));
    // The general category narrows the category.
    EXPECT_TRUE(browser->selectGeneralCategories(1));
    // General category 1 leaves the images that are not placed. Of the four in City, img-05 is
    // placed and drops out.
    EXPECT_EQ(browser->arrayUUIDs(), (QStringList{"img-04", "img-06", "img-07"}));
    // Choosing the same entry again answers false and keeps it chosen; it does not work as a
    // toggle.
    EXPECT_FALSE(browser->selectGeneralCategories(1));
    EXPECT_EQ(browser->selectedGeneralCategories(), 1);
    EXPECT_TRUE(browser->selectGeneralCategories(2));
    // Entry 2 is reported as -1, the value the pipeline takes for images whose original is
    // missing. No City image lacks its original, so the grid becomes empty.
    EXPECT_EQ(browser->selectedGeneralCategories(), -1);
    EXPECT_TRUE(browser->arrayUUIDs().isEmpty());
}

// The bar paints all it covers: right of the last tab lies the panel's colour, not what an
// earlier frame left there.
TEST_F(ImageBrowserPanelTest, TheCategoryBarPaintsThePanelColourRightOfTheLastTab)
{
    // The last cell is the "+" tab, not a category, so its right edge is where the tabs end.
    QWidget *last = bar->cellAtIndex(bar->cellsCount() - 1);
    ASSERT_NE(last, nullptr);
    const int right = last->geometry().right();
    // The probe below sits 5 pixels right of the last tab. With less room than this it could not
    // tell the bar's own background from a tab.
    ASSERT_LT(right + 10, bar->width()) << "the bar has room right of its tabs";
    QImage stale(bar->size(), QImage::Format_ARGB32);
    // Magenta stands in for an earlier frame: wherever the bar does not paint, it stays visible
    // and the comparison fails.
    stale.fill(Qt::magenta);
    // The flags leave out DrawWindowBackground, which render() would otherwise use. Qt then fills
    // nothing beforehand, and a panel-coloured pixel must come from the bar's own painting.
    bar->render(&stale, QPoint(), QRegion(), QWidget::DrawChildren);
    const QPoint past(std::min(bar->width() - 1, right + 5), bar->height() / 2);
    EXPECT_EQ(stale.pixelColor(past), ImageBrowserCollectionView::kPanelColor);
    // The far top corner is checked as well, so painting a strip next to the last tab is not
    // enough.
    EXPECT_EQ(stale.pixelColor(bar->width() - 1, 0), ImageBrowserCollectionView::kPanelColor);
}

// Switches the filters on one by one and off again, so each expected list builds on the state left
// by the click before it. Steps cannot be reordered without new expectations.
TEST_F(ImageBrowserPanelTest, TheFilterControlsNarrowTheGridAndClearTheSelection)
{
    ASSERT_TRUE(browser->ratingView()->isVisible());
    // Something has to be selected before the first click, or the check that filtering clears the
    // selection would pass without proving anything.
    grid->selectCellAtIndex(0);
    // Red (label 2): images 0, 3, 6, 9.
    LabelButton *red = browser->labelsView()->findChild<LabelButton *>(QStringLiteral("labelSwatch2"));
    ASSERT_NE(red, nullptr);
    QTest::mouseClick(red, Qt::LeftButton);
    EXPECT_TRUE(grid->selection().isEmpty());
    EXPECT_EQ(browser->arrayUUIDs(), (QStringList{"img-00", "img-03", "img-06", "img-09"}));
    // Star 3 with the comparison at "at least": ratings 0, 3, 0, 3.
    RatingButton *star3 = browser->ratingView()->findChild<RatingButton *>(QStringLiteral("ratingStar3"));
    ASSERT_NE(star3, nullptr);
    QTest::mouseClick(star3, Qt::LeftButton);
    EXPECT_EQ(browser->ratingView()->currentRating(), 3);
    // The label filter is still on, so the rating applies to images 0, 3, 6 and 9 only. Images 4,
    // 5, 10 and 11 have 4 or 5 stars but are not red.
    EXPECT_EQ(browser->arrayUUIDs(), (QStringList{"img-03", "img-09"}));
    // The comparison cycles at least -> at most -> exactly.
    EqualButton *comparison = browser->ratingView()->equalButton();
    QTest::mouseClick(comparison, Qt::LeftButton);
    // State 0 is "at most". The red images have 0 or 3 stars, so all four pass again.
    EXPECT_EQ(browser->ratingView()->equalButtonCurrentState(), 0);
    EXPECT_EQ(browser->arrayUUIDs(), (QStringList{"img-00", "img-03", "img-06", "img-09"}));
    QTest::mouseClick(comparison, Qt::LeftButton);
    EXPECT_EQ(browser->ratingView()->equalButtonCurrentState(), 1);
    // Clicking the highest lit star switches the rating filter off.
    QTest::mouseClick(star3, Qt::LeftButton);
    EXPECT_EQ(browser->ratingView()->currentRating(), 0);
    // Four remain because red still filters; the rating no longer does.
    EXPECT_EQ(browser->arrayUUIDs().size(), 4);
    // The second click on red turns the label filter off.
    QTest::mouseClick(red, Qt::LeftButton);
    EXPECT_EQ(browser->arrayUUIDs().size(), 12);
}

// Runs the same removal with each of the three answers. Every case that removes the category
// undoes it at the end, so the next one again starts with Beach and its four images.
TEST_F(ImageBrowserPanelTest, RemovingACategoryAsksThreeWays)
{
    struct Case
    {
        const char *name;
        int answer;
        bool removed;
        bool imagesKept;
    };
    const Case cases[] = {
        {"keep the images", AlertFirstButtonReturn, true, true},
        {"cancel", AlertSecondButtonReturn, false, true},
        {"remove the images", AlertThirdButtonReturn, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clickTab(QStringLiteral("Beach"));
        browserWindow.alerts.alerts.clear();
        // The answer is queued before the call, since the alert is asked and answered inside it.
        // The alerts recorded so far are cleared first so that the count below covers this case
        // alone.
        browserWindow.alerts.responses = {AlertResponse{.buttonNumber = c.answer}};
        const std::optional<bool> answer = browser->tableViewDidSelectToDeleteCellsAtIndexes(
            bar, IndexSet::withIndex(tabIndex(QStringLiteral("Beach"))));
        ASSERT_EQ(browserWindow.alerts.alerts.size(), 1);
        const AlertRequest &alert = browserWindow.alerts.alerts.first();
        EXPECT_EQ(alert.messageText, localized("RemoveCategoryFromImageBrowserAlertTilte"));
        EXPECT_EQ(alert.buttonTitles, (QStringList{localized("KeepImagesAlertButton"), localized("CancelAlertButton"),
                                                   localized("RemoveImagesAlertButton")}));
        // An empty answer counts as "not removed", so only an explicit true satisfies the two
        // removing cases.
        EXPECT_EQ(answer.value_or(false), c.removed);
        EXPECT_EQ(tabIndex(QStringLiteral("Beach")) < 0, c.removed);
        // img-00 speaks for all of Beach: it is still found after "keep" and "cancel" and is null
        // after "remove the images".
        EXPECT_EQ(project.image("img-00") != nullptr, c.imagesKept);
        if (c.removed) {
            // When the chosen category goes, the panel falls back to index 0, the entry that shows
            // all images, and the bar's selection has to follow.
            EXPECT_EQ(browser->selectedCategory(), 0);
            EXPECT_TRUE(bar->selection().contains(0));
            if (c.imagesKept) {
                EXPECT_TRUE(project.image("img-00")->categoryName().isEmpty());
            }
            // One undo brings back the category with its images.
            project.document.undoManager()->undo();
            // Undo changes the document; this brings the bar in line with it, so that clickTab()
            // finds the Beach tab in the next case.
            browser->updateSubviews();
            EXPECT_GE(tabIndex(QStringLiteral("Beach")), 0);
            ASSERT_NE(project.image("img-00"), nullptr);
            EXPECT_EQ(project.image("img-00")->categoryName(), QStringLiteral("Beach"));
        }
    }
    // A category without images goes without a question.
    project.document.categoriesManager()->addCategoryWithName(QStringLiteral("Empty"));
    browser->updateSubviews();
    browserWindow.alerts.alerts.clear();
    EXPECT_TRUE(browser->tableViewDidSelectToDeleteCellsAtIndexes(
                           bar, IndexSet::withIndex(tabIndex(QStringLiteral("Empty"))))
                    .value_or(false));
    EXPECT_TRUE(browserWindow.alerts.alerts.isEmpty());
    EXPECT_LT(tabIndex(QStringLiteral("Empty")), 0);
}

// Whether an image may go depends on the mode and on which spread is being designed. One placed
// image is tried on a foreign spread and then on its own, before the plain question outside the
// designer.
TEST_F(ImageBrowserPanelTest, RemovingImagesWhileDesigningFollowsTheirSpreads)
{
    const QStringList spreads = project.document.imagesManager()->spreadsThatUsingImageWithUUID("img-01");
    // The test needs img-01 on exactly one spread, because that spread is later given as the one
    // being designed.
    ASSERT_EQ(spreads.size(), 1);
    browserWindow.window->setIsDesignerViewMode(true);
    // The row is looked up by identifier and can be used for both attempts, since the first one is
    // refused and leaves the grid as it was.
    const qint64 placed = browser->arrayUUIDs().indexOf("img-01");
    // Designing another spread: the image is used elsewhere and stays.
    browser->setDesignedSpreadUUIDProvider([] { return QStringLiteral("another-spread"); });
    browserWindow.alerts.alerts.clear();
    // The default of true makes an empty answer fail as well: the panel has to say false
    // explicitly.
    EXPECT_FALSE(browser->tableViewDidSelectToDeleteCellsAtIndexes(grid, IndexSet::withIndex(placed)).value_or(true));
    EXPECT_EQ(alertMessages(browserWindow.alerts), QStringList{localized("UsedImageKey")});
    EXPECT_NE(project.image("img-01"), nullptr);
    // Designing its own spread: the designer's question, then the image goes.
    browser->setDesignedSpreadUUIDProvider([spreads] { return spreads.first(); });
    browserWindow.alerts.alerts.clear();
    EXPECT_TRUE(browser->tableViewDidSelectToDeleteCellsAtIndexes(grid, IndexSet::withIndex(placed)).value_or(false));
    EXPECT_EQ(alertMessages(browserWindow.alerts), QStringList{localized("DVRemoveImagesFromImageBrowserAlertTilte")});
    EXPECT_EQ(project.image("img-01"), nullptr);
    EXPECT_FALSE(browser->arrayUUIDs().contains("img-01"));
    browserWindow.window->setIsDesignerViewMode(false);
    // Outside the designer a "No" keeps the images.
    browserWindow.alerts.alerts.clear();
    browserWindow.alerts.responses = {AlertResponse{.buttonNumber = AlertSecondButtonReturn}};
    EXPECT_FALSE(browser->tableViewDidSelectToDeleteCellsAtIndexes(grid, IndexSet::withIndex(0)).value_or(true));
    EXPECT_EQ(alertMessages(browserWindow.alerts), QStringList{localized("RemoveImagesFromImageBrowserAlertTilte")});
    // Eleven of twelve are left: img-01 went in the designer, and the "No" kept the image at row
    // 0.
    EXPECT_EQ(browser->arrayUUIDs().size(), 11);
}

// Uses one open prompt twice, first with a name that is taken and then with a new one. It must
// survive the first attempt for the second to be possible.
TEST_F(ImageBrowserPanelTest, AnExistingCategoryNameKeepsThePromptOpenWithItsAlert)
{
    clickTab(QStringLiteral("Beach"));
    // The "+" tab opens the prompt and keeps the previous tab selected.
    const qint64 addTab = bar->cellsCount() - 1;
    QTest::mouseClick(bar->cellAtIndex(addTab), Qt::LeftButton, {}, bar->cellAtIndex(addTab)->rect().center());
    // The popover is waited for while events are processed, so the test does not depend on it
    // showing within the click itself.
    QTRY_VERIFY(bar->popover()->isShown());
    EXPECT_EQ(browser->selectedCategory(), tabIndex(QStringLiteral("Beach")));
    AddItemWithNameWindowController *prompt = bar->addRenameCategoryWindow();
    prompt->txtNewName()->setText(QStringLiteral("City"));
    QTest::mouseClick(prompt->btnOK(), Qt::LeftButton);
    ASSERT_EQ(browserWindow.alerts.alerts.size(), 1);
    EXPECT_TRUE(browserWindow.alerts.alerts.first().messageText.contains(QStringLiteral("City")));
    // The refusal must leave the prompt open, so the user can correct the name without starting
    // again.
    EXPECT_TRUE(bar->popover()->isShown());
    // A new name is taken, the tab appears before "+" and one undo takes it away.
    prompt->txtNewName()->setText(QStringLiteral("Trips"));
    QTest::mouseClick(prompt->btnOK(), Qt::LeftButton);
    QTRY_VERIFY(!bar->popover()->isShown());
    ASSERT_GE(tabIndex(QStringLiteral("Trips")), 0);
    // The bar has one cell more than there are categories, which is the "+" tab.
    EXPECT_EQ(bar->cellsCount(), project.document.categoriesManager()->arrayCategories().size() + 1);
    project.document.undoManager()->undo();
    EXPECT_LT(tabIndex(QStringLiteral("Trips")), 0);
}

// The three images come from Beach, from City and from no category. A single undo has to restore
// three different values, which an undo that remembered one common category could not do.
TEST_F(ImageBrowserPanelTest, IdentifiersDroppedOnATabMoveAndUndoGivesEachItsOwnCategory)
{
    project.document.categoriesManager()->addCategoryWithName(QStringLiteral("Trips"));
    browser->updateSubviews();
    CategoriesCollectionViewCell *trips = tab(QStringLiteral("Trips"));
    ASSERT_NE(trips, nullptr);
    // The dragged text is the identifiers joined by slashes, the same form the grid produces when
    // images are dragged out.
    dropOn(trips, QStringLiteral("img-00/img-05/img-10"));
    for (const char *uuid : {"img-00", "img-05", "img-10"})
        EXPECT_EQ(project.image(uuid)->categoryName(), QStringLiteral("Trips")) << uuid;
    EXPECT_TRUE(grid->selection().isEmpty());
    project.document.undoManager()->undo();
    EXPECT_EQ(project.image("img-00")->categoryName(), QStringLiteral("Beach"));
    EXPECT_EQ(project.image("img-05")->categoryName(), QStringLiteral("City"));
    EXPECT_TRUE(project.image("img-10")->categoryName().isEmpty());
    // Images that all are in the tab's category already are refused, with the red overlay.
    CategoriesCollectionViewCell *beach = tab(QStringLiteral("Beach"));
    EXPECT_FALSE(beach->uuidsFromDragInfo(DragPasteboard::mimeDataWithText(QStringLiteral("img-00/img-01"))).has_value());
    dropOn(beach, QStringLiteral("img-00/img-01"));
    EXPECT_FALSE(beach->overlayShowsAllowed());
    // The undo above used up the only step, so a refused drop that still registered one would show
    // here.
    EXPECT_EQ(project.document.undoManager()->canUndo(), false);
}

TEST_F(ImageBrowserPanelTest, ADragOutCarriesTheIdentifiersJoinedBySlashes)
{
    // The grid lists the images by creation date, so row 2 is img-02, row 5 is img-05 and so on.
    IndexSet indexes{2, 5, 9};
    EXPECT_EQ(browser->tableViewStringForDragFromIndexes(grid, indexes),
              QStringLiteral("img-02/img-05/img-09"));
    // Row 400 lies past the end and is left out, without an empty part or a trailing slash.
    EXPECT_EQ(browser->tableViewStringForDragFromIndexes(grid, IndexSet{1, 400}), QStringLiteral("img-01"));
    // A real drag from the grid: what the session carries, and a cancel keeps the selection.
    QString carried;
    // Stands in for running the drag, which would otherwise block until a real mouse ended it. It
    // notes the text while the drag exists and returns IgnoreAction, which is how Qt reports a
    // cancelled drag.
    grid->setDragExecutor([&carried](QDrag *drag) {
        carried = DragPasteboard::dragText(drag->mimeData()).value_or(QString());
        EXPECT_FALSE(drag->pixmap().isNull());
        return Qt::IgnoreAction;
    });
    grid->selectCellsAtIndexes(IndexSet{0, 2});
    QWidget *cell = grid->cellAtIndex(2);
    ASSERT_NE(cell, nullptr);
    // The mouse events go to the grid, so the cell's centre is converted to the grid's
    // coordinates.
    const QPoint start = cell->mapTo(grid, cell->rect().center());
    QTest::mousePress(grid, Qt::LeftButton, {}, start);
    // Both moves go well beyond Qt's default start distance of 10 pixels, so the press becomes a
    // drag and not a click.
    QTest::mouseMove(grid, start + QPoint(30, 20));
    QTest::mouseMove(grid, start + QPoint(60, 40));
    QTRY_VERIFY(!carried.isEmpty());
    QTest::mouseRelease(grid, Qt::LeftButton, {}, start + QPoint(60, 40));
    EXPECT_EQ(carried, QStringLiteral("img-00/img-02"));
    // Waits three times the grid's delay, so that a selection change put off by the press would
    // have happened by now. Pressing one of several selected cells must not reduce the selection
    // to it after a cancelled drag.
    QTest::qWait(ImageBrowserCollectionView::kDeferredMilliseconds * 3);
    EXPECT_EQ(grid->selection(), (IndexSet{0, 2}));
}

// Saves a distinct state, changes all of it and loads it back, so that each restored value can
// only come from the XML.
TEST_F(ImageBrowserPanelTest, ThePanelStateRoundTripsThroughItsXML)
{
    clickTab(QStringLiteral("City"));
    browser->sortImagesButton()->setCurrentIndex(2);
    // Applies the sort chosen in the button. It comes before the selection, so rows 1 and 3 refer
    // to the final order.
    browser->onBtnSortImages();
    grid->selectCellsAtIndexes(IndexSet{1, 3});
    const QString xml = browser->asXMLString();
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<image_browser><zoom>10.00</zoom><browser_frame>{{")));
    // An independent reader takes the state as well-formed XML.
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    xmllint.write(xml.toUtf8());
    // Signals the end of the input. Without it xmllint would go on waiting for more and the wait
    // below would run out.
    xmllint.closeWriteChannel();
    // This also fails when xmllint could not be started, so the tool has to be installed where the
    // tests run.
    ASSERT_TRUE(xmllint.waitForFinished(30000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    const std::optional<XMLElement> element = XMLElement::parse(xml);
    ASSERT_TRUE(element.has_value()) << xml.toStdString();
    clickTab(QStringLiteral("Beach"));
    browser->sortImagesButton()->setCurrentIndex(0);
    grid->deselectAllCells();
    browser->fromXMLElement(*element);
    EXPECT_EQ(browser->selectedCategory(), tabIndex(QStringLiteral("City")));
    EXPECT_EQ(browser->sortImagesButton()->currentIndex(), 2);
    EXPECT_EQ(grid->selection(), (IndexSet{1, 3}));
    // A sort title of another language falls back to the first item; odd text is escaped.
    XMLElement foreign = *element;
    for (XMLElement &child : foreign.children) {
        if (child.name == QLatin1String("sort_type"))
            child.text = QStringLiteral("Nach <Name> & Datum");
    }
    browser->fromXMLElement(foreign);
    // The sort stood at 2 after the load before, so 0 shows that the unknown title really reset
    // it.
    EXPECT_EQ(browser->sortImagesButton()->currentIndex(), 0);
}

// Stands outside the fixture because that one always fills its project, and here the grid must be
// empty. It draws the browser into an image and counts the pixels that differ from the background
// where the picture belongs.
TEST(ImageBrowserEmptyTest, TheEmptyGridDrawsItsPictureAndText)
{
    BrowserProject project;
    DefaultsCenter::sharedInstance().setFirstImagesDrop(false);
    project.finish();
    BrowserWindow browserWindow(project);
    browserWindow.open();
    ImageBrowserView *browser = browserWindow.browser();
    ASSERT_NE(browser, nullptr);
    ImageBrowserCollectionView *grid = browser->imagesCollectionView();
    EXPECT_EQ(grid->cellsCount(), 0);
    const QImage shot = browser->grab().toImage();
    const QSizeF visible = grid->visibleRect().size();
    ASSERT_GT(visible.height(), 58);
    // The rectangle is relative to the grid's visible area while the screenshot covers the whole
    // browser, so it is moved by the scroll view's position.
    const QRectF picture = ImageBrowserGeometry::emptyPictureRect(visible)
                               .translated(browser->imagesScrollView()->geometry().topLeft());
    const qreal ratio = shot.devicePixelRatio();
    int inked = 0;
    for (int y = int(picture.top()); y < int(picture.bottom()); ++y) {
        for (int x = int(picture.left()); x < int(picture.right()); ++x) {
            // Coordinates are logical and the image holds device pixels: at a ratio of 2, point
            // (10, 20) is read at (20, 40).
            const QColor pixel = shot.pixelColor(int(x * ratio), int(y * ratio));
            // Only the red channel is compared. Values from 54 to 78 count as background, which
            // leaves room for small differences in rendering.
            if (qAbs(pixel.red() - 66) > 12)
                ++inked;
        }
    }
    EXPECT_GT(inked, 100) << "the drop picture is not drawn";
    EXPECT_FALSE(grid->emptyTextRect().isEmpty());
}

// Records every notification the panel posts and checks its contents for one image, for several,
// and for several while designing.
TEST_F(ImageBrowserPanelTest, SelectingImagesTellsTheInspector)
{
    QList<QVariantMap> posted;
    QObject context;
    // The handler appends to the list by reference, so the list is declared before the context
    // object and outlives it.
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(ImageBrowserView::kPreviewShouldUpdateImageNotification), &context,
        [&posted](const Notification &notification) { posted.append(notification.userInfo); });
    grid->selectCellAtIndex(2);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.last().value(QStringLiteral("uuid")).toString(), QStringLiteral("img-02"));
    EXPECT_TRUE(posted.last().value(QStringLiteral("selected_in_ib")).toBool());
    // The middle version's size: 512 on the long edge of a 3000 by 2000 original.
    EXPECT_EQ(posted.last().value(QStringLiteral("layoutFrameNoBleed")).toRectF(), QRectF(0, 0, 512, 512.0 * 2 / 3));
    grid->selectCellsAtIndexes(IndexSet{2, 3, 4});
    // Only the last notification is checked, as a plural selection carries a count and no
    // identifier.
    EXPECT_EQ(posted.last().value(QStringLiteral("selectionCount")).toLongLong(), 3);
    EXPECT_FALSE(posted.last().contains(QStringLiteral("uuid")));
    // While designing a plural selection posts nothing.
    browserWindow.window->setIsDesignerViewMode(true);
    // The count is taken after the mode has changed, so anything posted by the switch itself is
    // not blamed on the selection.
    const qsizetype before = posted.size();
    grid->selectCellsAtIndexes(IndexSet{1, 2});
    EXPECT_EQ(posted.size(), before);
    browserWindow.window->setIsDesignerViewMode(false);
}

namespace {

// Computes the relative luminance used by the WCAG contrast formula: each sRGB channel is made
// linear, then weighted by how bright the eye sees it. Black gives 0 and white gives 1.
double relativeLuminance(QRgb pixel)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel))
           + 0.0722 * channel(qBlue(pixel));
}

// The lighter colour goes on top, so the order of the arguments does not matter. Equal colours
// give 1, and black against white gives 1.05 / 0.05 = 21.
double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Measures readability from the pixels actually drawn, without knowing the colours: it finds the
// background of the name line and the strongest contrast against it.
TEST_F(ImageBrowserPanelTest, ASelectedNameReadsOnItsHighlight)
{
    // An image not in the album and a placed one, which the grid shows dimmed.
    for (const QString &uuid : {QStringLiteral("img-00"), QStringLiteral("img-01")}) {
        SCOPED_TRACE(uuid.toStdString());
        const qsizetype index = browser->arrayUUIDs().indexOf(uuid);
        ASSERT_GE(index, 0);
        auto *cell = qobject_cast<ImageBrowserCollectionViewCell *>(grid->cellAtIndex(index));
        ASSERT_NE(cell, nullptr);
        // The click goes through the grid, as a user's would, and moves the selection from the
        // first image to the second on the next round.
        QTest::mouseClick(grid, Qt::LeftButton, {}, cell->mapTo(grid, cell->rect().center()));
        ASSERT_TRUE(cell->selected());
        // The grab covers just the cell, so the name rectangle can be used in it directly. RGB32
        // makes every pixel opaque, so equal colours have equal keys in the count.
        const QImage shot = grid->grab(cell->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
        // The name line: the pill's colour is the commonest there, the text the farthest from it.
        const qreal ratio = shot.devicePixelRatio();
        const QRectF name = cell->nameRect();
        ASSERT_FALSE(name.isEmpty());
        QHash<QRgb, int> counts;
        // Scaled from logical to device pixels, as the screenshot may be larger than the cell by
        // the screen's ratio.
        const QRect line(qRound(name.x() * ratio), qRound(name.y() * ratio),
                         qRound(name.width() * ratio), qRound(name.height() * ratio));
        // QRect's bottom() and right() are the last pixels inside, hence <=. The second condition
        // stops at the image's edge when rounding pushes the line past it.
        for (int y = line.top(); y <= line.bottom() && y < shot.height(); ++y)
            for (int x = line.left(); x <= line.right() && x < shot.width(); ++x)
                ++counts[shot.pixel(x, y)];
        // Zero cannot be among the counted colours, since those are opaque, so it counts 0 and the
        // first real colour replaces it.
        QRgb pill = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(pill))
                pill = it.key();
        // 1.0 is the lowest ratio there is. Smoothed letter edges lie between text and pill, so
        // the maximum picks out the full text colour.
        double best = 1.0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, contrastRatio(it.key(), pill));
        // 4.5 is the contrast WCAG asks for normal-sized text at level AA.
        EXPECT_GE(best, 4.5) << "pill " << std::hex << pill;
    }
}
