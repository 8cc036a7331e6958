// The template picker in a real project window: opened from a spread's bar, its rows and
// status text, the arrows, the live preview with its revert, the choice as one undo step,
// likes, and the deletion of a custom template.
#include "SpreadsTestProject.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <foundation/LocalizedStrings.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/MainProgressView.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/spreads/LayoutsView.h>
#include <projectwindow/spreads/SpreadBarView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <projectwindow/spreads/TemplateLayoutView.h>
#include <projectwindow/spreads/TemplatePickerView.h>
#include <templates/TemplateLayout.h>
#include <ui/controls/IconButton.h>
#include <ui/controls/LikeButton.h>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QFileInfo>
#include <QMenu>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace SpreadsPickerWindowTestLocal {

// Counted from zero: with the default project's counts {2, 3, 2, 4, 3} this is the second spread,
// which holds three images and is shown to the user as number 2.
constexpr qint64 kPickerSpread = 1;

// GoogleTest builds a new fixture for each test, so a layout chosen or previewed in one test is
// not on the spread in the next. SetUp opens the window but not the picker; a test calls
// openPicker() when it is ready, after any change to the document that the picker has to find.
class SpreadsPickerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project.openWindow();
        // An ASSERT inside openWindow returns only from openWindow. This check ends SetUp before
        // the window is used, and a fatal failure in SetUp keeps the test body from running.
        ASSERT_FALSE(HasFatalFailure());
        project.window->scrollSyncHandler()->setUseAnimation(false);
    }

    // Looks the cell up again on each call, so it reads the spread behind the cell that is in the
    // list now. The tests use it to see which layout the spread has at that moment.
    SpreadElementPtr spread() const { return project.cell(kPickerSpread)->spreadElement(); }

    // Goes through the real button in the spread's bar. That button also closes an open picker, so
    // call this only while the picker is closed.
    void openPicker()
    {
        SpreadView *cell = project.cell(kPickerSpread);
        cell->spreadBar()->setBarHidden(false);
        IconButton *button = cell->spreadBar()->centerButton();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
        ASSERT_TRUE(project.picker->isPickerVisible());
        // Sets the slide's clock to kSlideMilliseconds instead of waiting for it to play, so that
        // geometry read afterwards is not that of a panel still on its way. The events this posts
        // are handled by the last processEvents().
        if (QPropertyAnimation *slide = project.window->templatePicker().slideAnimation())
            slide->setCurrentTime(ProjectTemplatePicker::kSlideMilliseconds);
        ASSERT_TRUE(project.window->isPickingTemplateMode());
        QCoreApplication::processEvents();
    }

    /// The row with more thumbnails.
    LayoutsView *fullerRow() const
    {
        // On a tie the exact row wins. If the two rows hold two or more layouts together, the row
        // returned has at least one.
        LayoutsView *exact = project.picker->exactMatchView();
        LayoutsView *near = project.picker->nonExactMatchView();
        return exact->layouts().size() >= near->layouts().size() ? exact : near;
    }

    // The event is built by hand, so the result does not depend on where the real cursor is.
    // sendEvent delivers it before returning, which lets a test check the preview on the very next
    // line. The three positions are the same centre point in the thumbnail's, the window's and the
    // screen's coordinates.
    static void enter(TemplateLayoutView *thumbnail)
    {
        const QPointF centre = QRectF(thumbnail->rect()).center();
        QEnterEvent event(centre, thumbnail->mapTo(thumbnail->window(), centre),
                          thumbnail->mapToGlobal(centre));
        QApplication::sendEvent(thumbnail, &event);
    }

    // Only delivers the event. The preview stays on the spread until the picker's revert timer
    // runs out.
    static void leave(TemplateLayoutView *thumbnail)
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(thumbnail, &event);
    }

    /// Chooses the menu item with `key` from the context menu that `open` pops up.
    static bool chooseFromMenu(const std::function<void()> &open, const char *key,
                               QStringList *keysShown = nullptr)
    {
        // The timer is armed before open() is called, because a menu that runs its own event loop
        // keeps open() from returning until it closes; the lambda then runs inside that loop. The
        // result is also false when the menu shows but the item is absent or disabled.
        bool chosen = false;
        QTimer::singleShot(50, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction *wanted = nullptr;
            for (QAction *action : menu->actions()) {
                // Records each entry in menu order, disabled ones included and separators as "-",
                // so a test can compare the whole menu and not just the item it wants.
                if (keysShown)
                    keysShown->append(action->isSeparator() ? QStringLiteral("-")
                                                            : action->data().toString());
                // A disabled item counts as not found. This is how the tests tell that Like cannot
                // be chosen for a layout that is already liked.
                if (action->data().toString() == QLatin1String(key) && action->isEnabled())
                    wanted = action;
            }
            // Nothing to choose: the menu has to be closed here, or it would stay open and hold up
            // the caller.
            if (!wanted) {
                menu->close();
                return;
            }
            // Chosen as a user does: highlighted, then Return.
            chosen = true;
            menu->setActiveAction(wanted);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        open();
        return chosen;
    }

    SpreadsTestProject project;
};

} // namespace SpreadsPickerWindowTestLocal

using namespace SpreadsPickerWindowTestLocal;

// Checks the opened picker from the outside in: status text, place of the rows, marked thumbnail,
// arrows. The arrow part resizes a row, so it comes after the geometry checks and the screenshots.
TEST_F(SpreadsPickerWindowTest, TheBarButtonOpensThePickerWithItsRowsAndStatus)
{
    openPicker();
    TemplatePickerView *picker = project.picker;
    const qint64 exact = picker->exactMatchView()->layouts().size();
    const qint64 near = picker->nonExactMatchView()->layouts().size();
    ASSERT_GT(exact + near, 1);
    EXPECT_EQ(picker->spreadIndex(), kPickerSpread);
    EXPECT_EQ(project.window->mainProgressView()->currentState(), 2);
    // The text counts spreads from one and adds up both rows: index 1 with 4 exact and 6 other
    // layouts gives spread 2 and 10 templates.
    EXPECT_EQ(project.window->mainProgressView()->currentTextLabel(),
              localized("StatusFoundTemplatesForSpread").arg(kPickerSpread + 1).arg(exact + near));
    // Rows under the 11-point strip, the exact row first.
    EXPECT_EQ(picker->exactMatchView()->geometry().topLeft(), QPoint(182, 11));
    // The second row starts two points below the first: with an exact row 100 high, y is 11 + 2 +
    // 100 = 113.
    EXPECT_EQ(picker->nonExactMatchView()->y(),
              11 + 2 + picker->exactMatchView()->height());
    // The spread's own layout is marked in its row.
    const QString current = spread()->layout()->uniqueKey();
    // The comparison in the loop runs only for a selected thumbnail, so a picker that marked
    // nothing would pass without this flag.
    bool marked = false;
    for (LayoutsView *row : {picker->exactMatchView(), picker->nonExactMatchView()})
        for (qint64 i = 0; i < row->layouts().size(); ++i)
            if (TemplateLayoutView *thumbnail = row->thumbnailAtIndex(i))
                if (thumbnail->selected()) {
                    EXPECT_EQ(row->layouts().at(i)->uniqueKey(), current);
                    marked = true;
                }
    EXPECT_TRUE(marked);
    QCoreApplication::processEvents();
    QTest::qWait(100);
    keepSpreadsScreenshot(project.window->grab().toImage(), QStringLiteral("spreads-picker"),
                          QStringLiteral("picker-open"));
    keepSpreadsScreenshot(picker->grab().toImage(), QStringLiteral("spreads-picker"),
                          QStringLiteral("picker-panel"));

    // The arrows scroll the fuller row by one thumbnail while they show.
    LayoutsView *row = fullerRow();
    // Only the width changes. A row this narrow is meant to have more thumbnails than fit, and
    // showHideArrows() then brings up the arrow the next line needs.
    row->resize(300, row->height());
    row->showHideArrows();
    ASSERT_TRUE(row->rightArrowButton()->isVisible());
    row->horizontalScrollBar()->setValue(0);
    const int pitch = int(row->layoutsTable()->totalCellWidth());
    QTest::mousePress(row->rightArrowButton(), Qt::LeftButton, {},
                      row->rightArrowButton()->rect().center());
    QTest::mouseRelease(row->rightArrowButton(), Qt::LeftButton, {},
                        row->rightArrowButton()->rect().center());
    // One press moves by one cell width but not past the end: with a pitch of 180 and a maximum of
    // 120 the bar stops at 120. One press back therefore reaches 0 in both cases.
    EXPECT_EQ(row->horizontalScrollBar()->value(),
              std::min(pitch, row->horizontalScrollBar()->maximum()));
    QTest::mousePress(row->leftArrowButton(), Qt::LeftButton, {},
                      row->leftArrowButton()->rect().center());
    QTest::mouseRelease(row->leftArrowButton(), Qt::LeftButton, {},
                        row->leftArrowButton()->rect().center());
    EXPECT_EQ(row->horizontalScrollBar()->value(), 0);

    // The same button closes it again.
    project.cell(kPickerSpread)->spreadBar()->setBarHidden(false);
    IconButton *button = project.cell(kPickerSpread)->spreadBar()->centerButton();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_FALSE(picker->isPickerVisible());
    EXPECT_FALSE(project.window->isPickingTemplateMode());
}

// Follows one preview through its life: hover, handover to a second thumbnail, timed revert, then
// hover and click. Layouts are compared by unique key.
TEST_F(SpreadsPickerWindowTest, HoveringPreviewsRevertsAfterTheDelayAndAClickAppliesOneUndoStep)
{
    openPicker();
    LayoutsView *row = fullerRow();
    // Taken before the first hover, because a preview changes what spread()->layout() returns.
    const TemplateLayoutPtr own = spread()->layout();
    QList<TemplateLayoutView *> others;
    // The spread's own layout is left out, since previewing it would change nothing the test could
    // see. Two others are needed for the handover from one thumbnail to the next.
    for (qint64 i = 0; i < row->layouts().size(); ++i)
        if (row->layouts().at(i)->uniqueKey() != own->uniqueKey())
            if (TemplateLayoutView *thumbnail = row->thumbnailAtIndex(i))
                others.append(thumbnail);
    ASSERT_GE(others.size(), 2);
    TemplateLayoutView *a = others.at(0);
    TemplateLayoutView *b = others.at(1);
    QTimer *revert = project.picker->updateTimer();

    enter(a);
    EXPECT_TRUE(a->hovering());
    EXPECT_EQ(spread()->layout()->uniqueKey(), a->layout()->uniqueKey());
    keepSpreadsScreenshot(project.window->grab().toImage(), QStringLiteral("spreads-picker"),
                          QStringLiteral("picker-preview"));
    leave(a);
    ASSERT_TRUE(revert->isActive());
    EXPECT_EQ(revert->interval(), 200);
    // Still the preview until the delay is over; the next thumbnail takes over directly.
    EXPECT_EQ(spread()->layout()->uniqueKey(), a->layout()->uniqueKey());
    // Entered while the timer from the first thumbnail still runs. If it were not stopped, its
    // revert would later replace the second preview with the spread's own layout.
    enter(b);
    EXPECT_FALSE(revert->isActive());
    EXPECT_EQ(spread()->layout()->uniqueKey(), b->layout()->uniqueKey());
    leave(b);
    ASSERT_TRUE(revert->isActive());
    // The delay runs out (the timer's own expiry).
    EXPECT_TRUE(QTest::qWaitFor([revert] { return !revert->isActive(); }, 2000));
    // qWaitFor runs the event loop between its checks, so once it sees the timer stopped, the
    // timeout has been handled too. It allows up to 2000 ms for a delay of 200 ms, which leaves
    // room for a slow machine.
    EXPECT_EQ(spread()->layout()->uniqueKey(), own->uniqueKey());

    UndoManager *undo = project.document.undoManager();
    // Starts from an empty stack, so that the canUndo() checks below speak only about the hover
    // and the click.
    undo->removeAllActions();
    // The preview is already on the spread when the click comes. Undo must still lead back to the
    // layout from before the hover, not to the previewed one.
    enter(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(project.picker->isPickerVisible());
    // A revert still pending here would take the chosen layout off the spread again.
    EXPECT_FALSE(revert->isActive());
    EXPECT_EQ(spread()->layout()->uniqueKey(), b->layout()->uniqueKey());
    EXPECT_FALSE(spread()->storedOriginalLayout().has_value());
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_EQ(spread()->layout()->uniqueKey(), own->uniqueKey());
    // The stack is empty after a single undo, so preview and choice together recorded exactly one
    // step.
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(SpreadsPickerWindowTest, LikesToggleFromTheStarAndTheMenuAndSurviveAReopen)
{
    openPicker();
    LayoutsView *row = fullerRow();
    TemplateLayoutView *thumbnail = row->thumbnailAtIndex(0);
    ASSERT_NE(thumbnail, nullptr);
    const TemplateLayoutPtr layout = thumbnail->layout();
    // The key outlives the picker's closing as a means to find the layout again; the thumbnail
    // pointer is not used after that.
    const QString key = layout->uniqueKey();
    // A fixed starting state, so that one click on the star must lead to Liked. The state is set
    // on the layout directly, and the thumbnail is then told to refresh.
    layout->setLikeState(LikeState::Neutral);
    thumbnail->updateFromLayout(layout);
    enter(thumbnail);
    ASSERT_TRUE(thumbnail->likeButton()->isVisible());
    QTest::mouseClick(thumbnail->likeButton(), Qt::LeftButton, {},
                      thumbnail->likeButton()->rect().center());
    EXPECT_EQ(layout->likeState(), LikeState::Liked);
    EXPECT_TRUE(thumbnail->showsLikedStar());
    leave(thumbnail);
    EXPECT_TRUE(thumbnail->likeButton()->isVisible()) << "a liked layout keeps its star";
    keepSpreadsScreenshot(row->grab().toImage(), QStringLiteral("spreads-picker"),
                          QStringLiteral("picker-liked"));

    // Closed and opened again: the layout comes back liked, wherever the sort put it.
    project.panel->hideTemplatePickerView();
    openPicker();
    TemplateLayoutView *again = nullptr;
    for (LayoutsView *r : {project.picker->exactMatchView(), project.picker->nonExactMatchView()})
        for (qint64 i = 0; i < r->layouts().size(); ++i)
            if (r->layouts().at(i)->uniqueKey() == key)
                again = r->thumbnailAtIndex(i);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->layout()->likeState(), LikeState::Liked);
    EXPECT_TRUE(again->showsLikedStar());
    EXPECT_TRUE(again->likeButton()->isVisible());

    // The menu: Like is disabled for a liked layout, Dislike for a disliked one; the dislike
    // command twice returns it to neutral.
    LayoutsView *owner = qobject_cast<LayoutsView *>(again->parentWidget()->parentWidget()->parentWidget());
    // The cast gives null unless the third parent up is the row itself, so this fails if the
    // nesting of thumbnail, table and row changes.
    ASSERT_NE(owner, nullptr);
    // The right click is sent to the row's table, so the point must be in the table's coordinates:
    // a thumbnail at x 200 whose centre is at 50 is clicked at 250.
    const QPoint at = again->mapTo(owner->layoutsTable(), again->rect().center());
    QStringList shown;
    const auto rightClick = [&] {
        QTest::mouseClick(owner->layoutsTable(), Qt::RightButton, {}, at);
    };
    EXPECT_FALSE(chooseFromMenu(rightClick, LayoutsView::kMenuItemLikeKey, &shown));
    EXPECT_EQ(shown, (QStringList{"MenuItemLike", "MenuItemDislike"})) << "no delete for a library layout";
    EXPECT_TRUE(chooseFromMenu(rightClick, LayoutsView::kMenuItemDislikeKey));
    EXPECT_EQ(again->layout()->likeState(), LikeState::Disliked);
    EXPECT_FALSE(chooseFromMenu(rightClick, LayoutsView::kMenuItemDislikeKey));
    // Called directly because the menu has the item disabled for a disliked layout; the same
    // command then takes the dislike back.
    again->onBtnDislike();
    EXPECT_EQ(again->layout()->likeState(), LikeState::Neutral);
    EXPECT_TRUE(chooseFromMenu(rightClick, LayoutsView::kMenuItemLikeKey));
    EXPECT_EQ(again->layout()->likeState(), LikeState::Liked);
    // A right click beside the thumbnails opens nothing.
    const auto besides = [&] {
        QTest::mouseClick(owner->layoutsTable(), Qt::RightButton, {}, QPoint(2, 2));
    };
    // Still holds the two entries of the first menu, which would make the check for an empty list
    // fail.
    shown.clear();
    EXPECT_FALSE(chooseFromMenu(besides, LayoutsView::kMenuItemLikeKey, &shown));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SpreadsPickerWindowTest, DeletingACustomTemplateRemovesItsFileAndIndexRow)
{
    DBLibraryWrapper *library = project.document.projectLibraryWrapper();
    ASSERT_NE(library, nullptr);
    // A copy, so that the new key does not land on the layout the spread itself uses.
    const TemplateLayoutPtr custom = spread()->originalLayout()->copy();
    custom->setUniqueKey(QStringLiteral("Landscapec7---custom-7"));
    ASSERT_TRUE(custom->isCustomTemplate());
    ASSERT_TRUE(library->saveCustomTemplateLayout(custom));
    const QString file = DBLibraryWrapper::customTemplateFilePath(*custom);
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // Read after saving, so it includes the new template and must drop by one when that is
    // deleted.
    const qint64 before = library->customTemplateCount();
    // A fresh search finds the custom template beside the library's.
    spread()->setCachedTemplates(std::nullopt);
    openPicker();
    LayoutsView *row = nullptr;
    qint64 position = -1;
    for (LayoutsView *r : {project.picker->exactMatchView(), project.picker->nonExactMatchView()})
        for (qint64 i = 0; i < r->layouts().size(); ++i)
            if (r->layouts().at(i)->uniqueKey() == custom->uniqueKey()) {
                row = r;
                position = i;
            }
    ASSERT_NE(row, nullptr);
    const qint64 count = row->layouts().size();
    const qint64 rearranges = row->rearranges().size();
    TemplateLayoutView *thumbnail = row->thumbnailAtIndex(position);
    ASSERT_NE(thumbnail, nullptr);
    keepSpreadsScreenshot(row->grab().toImage(), QStringLiteral("spreads-picker"),
                          QStringLiteral("picker-custom"));

    QString removedKey;
    // Declared after removedKey and so destroyed before it, the string that the callback writes
    // to.
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(DBLibraryWrapper::kCustomTemplateWasRemovedNotification), &context,
        [&removedKey](const Notification &n) { removedKey = n.objectValue.toString(); });
    QStringList shown;
    const QPoint at = thumbnail->mapTo(row->layoutsTable(), thumbnail->rect().center());
    EXPECT_TRUE(chooseFromMenu(
        [&] { QTest::mouseClick(row->layoutsTable(), Qt::RightButton, {}, at); },
        LayoutsView::kMenuItemDeleteCustomTemplateKey, &shown));
    // Two entries more than the menu of a library layout, with the delete command last.
    EXPECT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.last(), QStringLiteral("MenuItemDeleteCustomTemplate"));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(library->customTemplateCount(), before - 1);
    EXPECT_EQ(removedKey, custom->uniqueKey());
    EXPECT_EQ(row->layouts().size(), count - 1);
    // The list of rearranges can be shorter than the list of layouts. With the template at
    // position 3, five entries must become four, while three entries hold none for it and are not
    // checked.
    if (rearranges > position) {
        EXPECT_EQ(row->rearranges().size(), rearranges - 1);
    }
    // The smaller count alone would not show that the right layout went.
    for (const TemplateLayoutPtr &layout : row->layouts())
        EXPECT_NE(layout->uniqueKey(), custom->uniqueKey());
}
