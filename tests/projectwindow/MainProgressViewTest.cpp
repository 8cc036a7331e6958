// The toolbar's status field: the album summary, the message queue by state, its width and
// place, and import progress reported from worker threads.
#include "ProjectWindowTestSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <projectwindow/MainProgressView.h>

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

/// A parent that counts the presses that reach it.
class CountingParent final : public QWidget
{
public:
    int presses = 0;

protected:
    // Qt passes a mouse press that a child ignores on to its parent, so a count above zero after a
    // click on the field means that the field let it through.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// A status field over a filled project, already showing its summary. Members are destroyed in
// reverse order: the parent goes first and deletes the view as its child while the document still
// exists, and the home goes last.
struct StatusFixture
{
    StatusFixture(int spreads, int imagesPerSpread, int ghost)
    {
        // Filling comes before the view gets the document, so the first summary already counts
        // these spreads and images.
        fillProject(document, spreads, imagesPerSpread, ghost);
        parent.resize(1200, 46);
        view = new MainProgressView(&parent);
        view->setDocument(&document);
        view->customInit();
        view->displayCurrentState();
    }
    ScopedFolvaraHome home;
    FVProjectDocument document;
    CountingParent parent;
    MainProgressView *view = nullptr;
};

// Renders the queue from front to back as priority and text, for example "4:swap", for the message
// of a failed check.
QStringList values(const MainProgressView &view)
{
    QStringList list;
    for (const MainProgressView::QueueEntry &entry : view.informationQueue())
        list.append(QStringLiteral("%1:%2").arg(entry.priority).arg(entry.value));
    return list;
}

} // namespace

TEST(MainProgressViewTest, TheSummaryCountsSpreadsAndEveryUsedImageOnce)
{
    struct Case
    {
        const char *name;
        int spreads;
        int perSpread;
        // Ghost images raise the total but not the used count: two spreads of two images and one
        // ghost image give 4 of 5.
        int ghost;
        bool extraUnused;
        bool repeat;
        QString expected;
    };
    const Case cases[] = {
        {"one of each: the singular keys", 1, 1, 0, false, false,
         QStringLiteral("1 spread · 1 of 1 images used")},
        {"nothing: the plural keys", 0, 0, 0, false, false,
         QStringLiteral("0 spreads · 0 of 0 images used")},
        {"images waiting in the ghost spread are not used yet", 2, 2, 1, false, false,
         QStringLiteral("2 spreads · 4 of 5 images used")},
        {"an image on two spreads counts once, an unplaced one not at all", 2, 2, 0, true, true,
         QStringLiteral("2 spreads · 4 of 5 images used")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StatusFixture f(c.spreads, c.perSpread, c.ghost);
        if (c.extraUnused) {
            auto image = std::make_shared<ImageResource>();
            image->setUuid(QStringLiteral("unused"));
            image->setPathToOriginalFile(QStringLiteral("/photos/unused.jpg"));
            f.document.imagesManager()->addImportedImage(image);
        }
        if (c.repeat) {
            // Puts an image on the second spread that the project already uses. With the unplaced
            // one there are five images, four of them used; counting placements would give five
            // used.
            f.document.albumManager()->spreadAtIndex(1)->addUUIDs({QStringLiteral("image-0")});
            f.document.albumManager()->updateTimelineForPublishingDestination();
        }
        // The fixture displayed its summary before the extra image and the repeat were added, so
        // the state is reset and the text shown anew.
        f.view->restoreStateToDefault();
        f.view->displayCurrentState();
        EXPECT_EQ(f.view->currentTextLabel(), c.expected);
        EXPECT_EQ(f.view->currentState(), 0);
    }
}

TEST(MainProgressViewTest, TheFieldGrowsWithItsTextAndStaysCentred)
{
    StatusFixture f(1, 1, 0);
    f.parent.show();
    // A text of 100 gets the minimum, as 100 + 80 = 180 is below 355. The text of 300 in the next
    // check exceeds it with 300 + 80 = 380.
    EXPECT_DOUBLE_EQ(MainProgressView::fieldWidthForTextWidth(100), 355);
    EXPECT_DOUBLE_EQ(MainProgressView::fieldWidthForTextWidth(300), 380);
    f.view->updateInformationQueueWithState(4, QStringLiteral("x"));
    EXPECT_EQ(f.view->width(), 355);
    const QString longText(80, QLatin1Char('W'));
    // The minimum width leaves 355 - 80 = 275 for text. Eighty wide letters need more, so here the
    // width follows the text.
    f.view->updateInformationQueueWithState(5, longText);
    EXPECT_EQ(f.view->width(), qRound(f.view->textWidth(longText) + 80));
    EXPECT_EQ(f.view->x(), (1200 - f.view->width()) / 2);
    // Qt sends a resize event at once only to a visible widget, which is why the parent was shown
    // at the start.
    f.parent.resize(900, 46);
    // Halves round up: a remainder of 519 gives 259.5 and so an x of 260.
    EXPECT_EQ(f.view->x(), qRound((900 - f.view->width()) / 2.0));
    EXPECT_EQ(f.view->y(), (46 - MainProgressView::kFieldHeight) / 2);
}

TEST(MainProgressViewTest, MessagesQueueByState)
{
    using Steps = std::function<void(MainProgressView &)>;
    struct Case
    {
        const char *name;
        Steps steps;
        qint32 state;
        // A null string stands for the album summary, which the loop below takes from the view
        // itself.
        QString shown;
        // Includes the summary's own entry, so 1 means that nothing else is queued.
        qsizetype queued;
    };
    const QString picker = QStringLiteral("12 layouts found");
    const Case cases[] = {
        {"the picker closing drops its message and records the summary",
         [&](MainProgressView &v) {
             v.updateInformationQueueWithState(2, picker);
             // A null QString still counts as a given text, unlike the std::nullopt used further
             // down. The state ends at 0, not at the 1 passed here.
             v.updateInformationQueueWithState(1, QString());
         },
         0, QString(), 1},
        {"a second picker message drops the first and shows the entry now last",
         [&](MainProgressView &v) {
             v.updateInformationQueueWithState(2, picker);
             // The new text is not queued in place of the first, hence one entry and not two.
             v.updateInformationQueueWithState(2, QStringLiteral("3 layouts found"));
         },
         0, QString(), 1},
        {"drag feedback keeps one entry per state, the newest shown",
         [&](MainProgressView &v) {
             v.updateInformationQueueWithState(4, QStringLiteral("swap"));
             v.updateInformationQueueWithState(5, QStringLiteral("add"));
             // The second text for state 4 replaces the first and goes to the end: summary, "add"
             // and "swap again" make three.
             v.updateInformationQueueWithState(4, QStringLiteral("swap again"));
         },
         4, QStringLiteral("swap again"), 3},
        {"without a loading or picker message the refresh brings back the summary",
         [&](MainProgressView &v) {
             v.updateInformationQueueWithState(4, QStringLiteral("swap"));
             v.updateInformationQueueWithState(5, QStringLiteral("add"));
             v.updateInformationQueue();
         },
         0, QString(), 1},
        {"an unknown state with a text rebuilds the summary and records the state",
         [&](MainProgressView &v) { v.updateInformationQueueWithState(9, QStringLiteral("ignored")); },
         9, QString(), 1},
        {"no text only re-evaluates and records the state",
         [&](MainProgressView &v) {
             v.updateInformationQueueWithState(2, picker);
             // The queue keeps the summary and the picker message while the state becomes 7, so
             // the recorded state need not be that of the shown message.
             v.updateInformationQueueWithState(7, std::nullopt);
         },
         7, picker, 2},
        {"while loading a picker message is not queued",
         [&](MainProgressView &v) {
             v.updateInformationQueueWithState(3, QStringLiteral("Loading 4 images…"));
             // State 2 is recorded although its text is turned away; the two entries are the
             // summary and the loading message.
             v.updateInformationQueueWithState(2, picker);
         },
         2, QStringLiteral("Loading 4 images…"), 2},
        {"the refresh brings the loading message back to the end",
         [&](MainProgressView &v) {
             v.updateInformationQueueWithState(3, QStringLiteral("Loading 4 images…"));
             v.updateInformationQueueWithState(6, QStringLiteral("does not fit"));
             // Before this call the state 6 message is last. Afterwards the loading message is
             // last and shown, and all three entries remain.
             v.updateInformationQueue();
         },
         3, QStringLiteral("Loading 4 images…"), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new field, because queue and state carry over from one update to the
        // next.
        StatusFixture f(2, 2, 0);
        c.steps(*f.view);
        EXPECT_EQ(f.view->currentState(), c.state);
        EXPECT_EQ(f.view->currentTextLabel(), c.shown.isNull() ? f.view->albumSummary() : c.shown)
            << values(*f.view).join(QLatin1String(" | ")).toStdString();
        EXPECT_EQ(f.view->informationQueue().size(), c.queued);
    }
}

TEST(MainProgressViewTest, TheSpinnerTurnsOnlyForLoading)
{
    StatusFixture f(1, 1, 0);
    f.parent.show();
    f.view->updateInformationQueueWithState(3, QStringLiteral("Loading"));
    EXPECT_TRUE(f.view->spinner()->isVisible());
    // The loading message is still queued at this point, yet the spinner stops: it follows the
    // newest message, not the presence of a loading one.
    f.view->updateInformationQueueWithState(4, QStringLiteral("swap"));
    EXPECT_FALSE(f.view->spinner()->isVisible());
    EXPECT_EQ(f.view->indexOfObjectInQueueWithValue(6), MainProgressView::kNotFound);
    // The summary is at 0, the loading message at 1 and the new one at 2.
    EXPECT_EQ(f.view->indexOfObjectInQueueWithValue(4), 2);
}

TEST(MainProgressViewTest, ClicksOnTheFieldGoNowhere)
{
    StatusFixture f(1, 1, 0);
    f.parent.show();
    QTest::mouseClick(f.view, Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_EQ(f.parent.presses, 0);
}

TEST(MainProgressViewTest, ImportProgressFromWorkersReachesTheFieldByQueuedCalls)
{
    StatusFixture f(2, 2, 0);
    ImagesManager *images = f.document.imagesManager();
    std::thread worker([&] { f.view->imagesManagerDidUpdateCountOfLoadedImages(images, 3, 40); });
    // Joining first ensures that the report was made in full, while the main thread has processed
    // no events since, so the update is still waiting.
    worker.join();
    // Nothing happened on the worker's thread.
    EXPECT_EQ(f.view->currentState(), 0);
    ASSERT_TRUE(processEventsUntil([&] { return f.view->currentState() == 3; }));
    // The text names the total of 40, not the 3 images loaded so far.
    EXPECT_EQ(f.view->currentTextLabel(), QStringLiteral("Loading 40 images…"));
    // The parent is not shown in this test, so isVisible() would be false in any case; isHidden()
    // reads the spinner's own setting.
    EXPECT_FALSE(f.view->spinner()->isHidden());
    std::thread finisher([&] { f.view->imagesManagerDidFinishImporting(images); });
    finisher.join();
    ASSERT_TRUE(processEventsUntil([&] { return f.view->currentState() == 0; }));
    EXPECT_TRUE(f.view->spinner()->isHidden());
    EXPECT_EQ(f.view->currentTextLabel(), f.view->albumSummary());
    // Drag feedback on the field is not covered by a progress report.
    f.view->updateInformationQueueWithState(5, QStringLiteral("add"));
    f.view->imagesManagerDidUpdateCountOfLoadedImages(images, 4, 40);
    // Lets a queued update run before the check, which could otherwise pass merely because the
    // update was still waiting.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.view->currentTextLabel(), QStringLiteral("add"));
}
