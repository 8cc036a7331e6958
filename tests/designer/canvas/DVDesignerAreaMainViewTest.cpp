/*
 * Checks the view around the canvas: the questions asked before leaving a spread or saving a
 * template, the stored place of the instrument palette, the background's fade, the preview item,
 * screenshots of the window, and the pictures of a view mode button. Alerts are answered by a
 * RecordingAlertService, which needs its responses queued before the question comes and keeps the
 * questions for the checks. Opening a spread goes on after open() returns, so tests wait until it
 * is built before they touch its layout or palette. The palette's place passes from one designer
 * to the next through the shared defaults.
 */
#include "DesignerCanvasTestSupport.h"

#include <RecordingAlertService.h>

#include <designer/canvas/DVAnimationManipulator.h>
#include <designer/canvas/DVCanvasGeometry.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVBackgroundView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/canvas/DVViewModeButton.h>
#include <designer/model/DVManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <platform/KeyedArchive.h>

#include <QGuiApplication>
#include <QImageReader>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// The setting restored after each test.
class ScopedPaletteSetting
{
public:
    ScopedPaletteSetting()
        : m_previous(DefaultsCenter::sharedInstance().designerInstrumentsPanelFrame())
    {
    }
    // Runs on an early return from a failed ASSERT too, so a failing test doesn't leave its
    // palette place to the next one.
    ~ScopedPaletteSetting()
    {
        DefaultsCenter::sharedInstance().setDesignerInstrumentsPanelFrame(m_previous);
    }

private:
    QString m_previous;
};

} // namespace

// A suite name of its own, because googletest doesn't allow TEST and TEST_F in one suite and the
// plain tests already use DVDesignerAreaMainViewTest.
class DVDesignerAreaMainViewSpreadTest : public OpenedSpreadTest
{
};

TEST(DVDesignerAreaMainViewTest, LeavingAsksAboutSpreadsAndFramesWithoutPhotos)
{
    CanvasTestProject project({3, 2});
    struct Case
    {
        const char *name;
        // The index of the spread to open; -1 opens a new one.
        qint64 spread;
        // Runs once the spread is built and before leaving is asked for; check runs after the
        // answer has taken effect.
        std::function<void(DVTemplateLayout &)> edit;
        int answer; // 0 none queued: the first button
        QString question;
        bool allowed;
        std::function<void(DVTemplateLayout &)> check;
    };
    // Takes the photos out but leaves the frames in the layout, which is what makes the spread
    // count as empty.
    const auto emptyAllFrames = [](DVTemplateLayout &layout) {
        for (const DVFramePtr &frame : layout.allImageFrames())
            frame->setImageFrame(nullptr);
    };
    // With every frame empty the question is about the whole spread, with some still filled it is
    // about the empty frames. In both, the first button stays in the editor and the second deletes
    // and lets the user leave. An untouched new spread has nothing to lose, so it raises no
    // question.
    const Case cases[] = {
        {"every frame holds a photo", 0, [](DVTemplateLayout &) {}, 0, QString(), true,
         [](DVTemplateLayout &layout) { EXPECT_EQ(layout.emptyFrames().size(), 0); }},
        {"a new spread left untouched", -1, [](DVTemplateLayout &) {}, 0, QString(), true,
         [](DVTemplateLayout &) {}},
        {"frames without photos: continue editing", 0, emptyAllFrames, 0,
         localized("EmptySpreadAlertTitle"), false,
         [](DVTemplateLayout &layout) { EXPECT_FALSE(layout.frames().isEmpty()); }},
        {"frames without photos: delete the spread", 0, emptyAllFrames, AlertSecondButtonReturn,
         localized("EmptySpreadAlertTitle"), true,
         [](DVTemplateLayout &layout) { EXPECT_TRUE(layout.frames().isEmpty()); }},
        {"one empty frame: delete it", 0,
         [](DVTemplateLayout &layout) { layout.allImageFrames().first()->setImageFrame(nullptr); },
         AlertSecondButtonReturn, localized("EmptyFrameAlertTitle"), true,
         [](DVTemplateLayout &layout) {
             EXPECT_EQ(layout.emptyFrames().size(), 0);
             // The spread has three image frames and one was emptied, so two with photos remain.
             EXPECT_EQ(layout.allImageFrames().size(), 2);
         }},
        {"one empty frame: continue editing", 0,
         [](DVTemplateLayout &layout) { layout.allImageFrames().first()->setImageFrame(nullptr); },
         0, localized("EmptyFrameAlertTitle"), false,
         [](DVTemplateLayout &layout) { EXPECT_EQ(layout.emptyFrames().size(), 1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAlertService alerts;
        if (c.answer != 0)
            alerts.responses.append(AlertResponse{.buttonNumber = c.answer});
        // All cases share one project but open it anew, so the edits of one case must not stay in
        // it: the later cases count on three filled frames although earlier ones emptied or
        // deleted them.
        OpenedDesigner designer(project);
        designer.open(c.spread, false);
        ASSERT_TRUE(designer.waitUntilBuilt());
        c.edit(designer.layout());
        // This call asks the question, carries out a deletion and only then returns, so the alerts
        // and the layout can be checked right after it.
        EXPECT_EQ(designer.mainView->isBackTransitionAllowed(), c.allowed);
        if (c.question.isEmpty()) {
            EXPECT_TRUE(alerts.alerts.isEmpty());
        } else {
            // An ASSERT, as first() on an empty list below would crash the whole test program.
            ASSERT_EQ(alerts.alerts.size(), 1);
            EXPECT_EQ(alerts.alerts.first().messageText, c.question);
            EXPECT_EQ(alerts.alerts.first().buttonTitles.size(), 2);
        }
        c.check(designer.layout());
    }
}

TEST(DVDesignerAreaMainViewTest, TemplateQuestionAnswersNewNothingOrUpdate)
{
    // The buttons in their order mean a new template (1), no template (0) and an update of the
    // existing one (-1).
    const std::pair<int, qint32> answers[] = {
        {AlertFirstButtonReturn, 1}, {AlertSecondButtonReturn, 0}, {AlertThirdButtonReturn, -1}};
    for (const auto &[button, expected] : answers) {
        RecordingAlertService alerts;
        alerts.responses.append(AlertResponse{.buttonNumber = button});
        // The question needs no opened spread, so a bare view is enough.
        DVDesignerAreaMainView mainView;
        EXPECT_EQ(mainView.saveTemplateOptions(), expected);
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_EQ(alerts.alerts.first().messageText, localized("ExistingCustomTemplateTitle"));
        EXPECT_EQ(alerts.alerts.first().buttonTitles.size(), 3);
    }
}

TEST(DVDesignerAreaMainViewTest, PaletteComesBackWhereItWasLeft)
{
    // Declared first and so destroyed last: the old setting goes back after the designers of this
    // test are gone and can't be overwritten by them.
    ScopedPaletteSetting setting;
    CanvasTestProject project({3});
    DefaultsCenter::sharedInstance().setDesignerInstrumentsPanelFrame(QString());
    // Kept outside the block because the palette itself goes away with the first designer.
    QRect firstPlace;
    {
        OpenedDesigner designer(project);
        designer.open(0, false);
        ASSERT_TRUE(designer.waitUntilBuilt());
        QWidget *palette = designer.scrollView()->designerInstrumentsView();
        ASSERT_NE(palette, nullptr);
        // No stored place: the palette stays where the main view put it.
        EXPECT_EQ(palette->pos(), QPoint(36, 36));
        palette->move(400, 250);
        firstPlace = palette->geometry();
        // The stored place is read only after leaving, when the palette's last position has to be
        // in the setting.
        ASSERT_TRUE(designer.leave(false));
    }
    const QRectF stored = GeometryText::rectFromString(
        DefaultsCenter::sharedInstance().designerInstrumentsPanelFrame());
    // The setting holds a converted rectangle that depends on the size of the view, not the plain
    // geometry. The same size has to be used for the way back, which is why the second designer
    // opens at 1000 by 640.
    EXPECT_EQ(stored, DVCanvasGeometry::storedRectForPaletteFrame(QRectF(firstPlace),
                                                                  QSizeF(1000, 640)));
    OpenedDesigner designer(project, QSize(1000, 640));
    designer.open(0, false);
    ASSERT_TRUE(designer.waitUntilBuilt());
    QWidget *palette = designer.scrollView()->designerInstrumentsView();
    EXPECT_EQ(palette->geometry(), firstPlace);
    // Being built is not yet the end of opening; the resizes below wait for that end so that
    // opening can't interfere with the palette's place.
    ASSERT_TRUE(QTest::qWaitFor([&designer] { return designer.mainView->hasFinishedOpening(); }));

    // A wider window keeps the palette's share of the free space; pushed under the rulers it
    // comes out again.
    designer.window->resize(1400, 640);
    // The main view is resized by hand, so the palette's new place can be read without waiting.
    designer.mainView->resize(1400, 640);
    EXPECT_EQ(palette->geometry(),
              DVCanvasGeometry::paletteFrameFromStoredRect(stored, QSizeF(1400, 640))->toRect());
    // Without a stored place the resize can't compute a share and only has to bring the palette
    // out: (3, 2) becomes (18, 18), the least distance on both axes.
    DefaultsCenter::sharedInstance().setDesignerInstrumentsPanelFrame(QString());
    palette->move(3, 2);
    designer.mainView->resize(1300, 640);
    EXPECT_EQ(palette->pos(), QPoint(18, 18));
}

TEST_F(DVDesignerAreaMainViewSpreadTest, BackgroundFadesInBehindTheCanvasAndOutAgain)
{
    designer.open(0, true);
    DVBackgroundView *background = designer.mainView->designerBackgroundView();
    EXPECT_TRUE(background->isVisible());
    // Read before any wait, while the fade can't have finished. A background shown at once would
    // already be at 1.0.
    EXPECT_LT(DVAnimationManipulator::viewAlpha(background), 1.0);
    ASSERT_TRUE(designer.waitUntilBuilt());
    EXPECT_TRUE(QTest::qWaitFor([background] {
        return DVAnimationManipulator::viewAlpha(background) == 1.0;
    }));
    EXPECT_EQ(background->geometry(), designer.mainView->rect());
    EXPECT_EQ(background->backgroundColor(), QColor(190, 190, 190));
    ASSERT_TRUE(designer.leave(true));
    // Leaving can return before the fade is over, so the end is waited for. The background is
    // still used here, so the view has to outlive the leaving.
    EXPECT_TRUE(QTest::qWaitFor([background] {
        return DVAnimationManipulator::viewAlpha(background) == 0.0;
    }));
}

TEST_F(DVDesignerAreaMainViewSpreadTest, PreviewShowsTheImageOfTheFirstSelectedFrame)
{
    ASSERT_TRUE(openSpread(0));
    DVDesignerAreaMainView *mainView = designer.mainView;
    EXPECT_EQ(mainView->numberOfPreviewItems(), 0);
    // The second frame, so that taking the first frame of the layout instead of the first selected
    // one would be noticed.
    const DVFramePtr frame = designer.layout().allImageFrames().at(1);
    frame->setSelected(true);
    ASSERT_EQ(mainView->numberOfPreviewItems(), 1);
    const std::optional<PreviewItem> item = mainView->previewItemAtIndex(0);
    ASSERT_TRUE(item.has_value());
    // The photos are found by the uuid in the image frame, so the expected path doesn't rely on
    // frames and photos having the same order.
    const int photo = int(project.imageUUIDs.indexOf(frame->imageFrame()->uuid()));
    EXPECT_EQ(item->localPath, project.photoPath(photo));
    EXPECT_FALSE(mainView->previewItemAtIndex(1).has_value());
    // A text frame selected before it: no preview.
    auto text = std::make_shared<DVTextFrame>();
    text->setUuid(QStringLiteral("caption"));
    text->setFrame(QRectF(10, 10, 100, 30));
    // Put at the front because the order in the layout decides which selected frame is first, not
    // the order of selecting. The photo frame stays selected, yet the preview is empty.
    designer.layout().frames().prepend(text);
    text->setSelected(true);
    EXPECT_EQ(mainView->numberOfPreviewItems(), 0);
}

// Runs under a virtual X server at 1x and 2x (see CMakeLists.txt) and offscreen.
TEST(DVDesignerAreaMainViewWindowTest, ScreenshotsShowTheSpreadInTheCanvas)
{
    CanvasTestProject project({3, 2});
    OpenedDesigner designer(project, QSize(1000, 640));
    designer.open(0, true);
    ASSERT_TRUE(designer.waitUntilBuilt());
    // A picture taken during the fade would show a mixed grey and fail the check of the corner.
    ASSERT_TRUE(QTest::qWaitFor([&designer] {
        return DVAnimationManipulator::viewAlpha(designer.mainView->designerBackgroundView()) == 1.0;
    }));
    const QImage normal = designer.grabWindow();
    const QString normalPath = keepDesignerScreenshot(normal, QStringLiteral("canvas_fit"));
    designer.scrollView()->bleedModePressed();
    const QString bleedPath = keepDesignerScreenshot(designer.grabWindow(),
                                                     QStringLiteral("canvas_fit_bleed"));
    // A second press switches the bleed off again before the frame positions are read below.
    designer.scrollView()->bleedModePressed();

    // Read back by an independent reader: the window's size at its density, the canvas grey round
    // the spread, and each photo inside its frame.
    const qreal density = normal.devicePixelRatio();
    for (const QString &path : {normalPath, bleedPath}) {
        SCOPED_TRACE(path.toStdString());
        QImageReader reader(path);
        const QImage read = reader.read();
        ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(read.size(), (QSizeF(1000, 640) * density).toSize());
        // A point ten above the lower edge of the window, outside the spread. At a density of 2 it
        // is pixel (800, 1260) of a picture of 2000 by 1280.
        const QColor corner = read.pixelColor(int(400 * density), int(630 * density));
        EXPECT_NEAR(corner.red(), 190, 2);
        for (DVFrameView *frame : designer.frameViews()) {
            const QPointF centre = frame->mapToScene(frame->bounds().center());
            const QPoint inView = designer.scrollView()->mapFromScene(centre);
            const QPoint inWindow = designer.scrollView()->mapTo(designer.window.get(), inView);
            // Goes from scene to view to window points and then to pixels, and from the centre a
            // third of the frame's height down. That is less than the half height, so the point
            // stays inside the frame.
            const QColor shown = read.pixelColor((QPointF(inWindow) * density).toPoint()
                                                 + QPoint(0, int(frame->bounds().height() * density / 3)));
            // Grey has a saturation of 0, so a strong colour here can't be the canvas showing
            // through.
            EXPECT_GT(shown.saturation(), 60) << shown.name().toStdString();
        }
    }
}

TEST(DVViewModeButtonTest, ShowsItsPressedPictureWhileTheMouseButtonIsDown)
{
    QWidget window;
    window.resize(100, 60);
    // The window owns the button and deletes it, so the test doesn't.
    auto *button = new DVViewModeButton(&window);
    button->setGeometry(10, 10, 24, 24);
    QPixmap resting(24, 24);
    resting.fill(Qt::gray);
    QPixmap pressed(24, 24);
    pressed.fill(Qt::black);
    button->setDefaultImage(resting);
    button->setPressedImage(pressed);
    // Called by hand, as the button is made in code here.
    button->awakeFromNib();
    button->showDefaultImage();
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, button, [&clicks] { ++clicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Copies of a pixmap share its cache key, so equal keys mean that the very picture set above
    // is shown, not just one that looks alike.
    EXPECT_EQ(button->shownImage().cacheKey(), resting.cacheKey());
    // The point is in the button's own coordinates, the middle of its 24 by 24. The release
    // happens at the same point, since a release outside would give no click.
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
    EXPECT_EQ(button->shownImage().cacheKey(), pressed.cacheKey());
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
    EXPECT_EQ(button->shownImage().cacheKey(), resting.cacheKey());
    EXPECT_EQ(clicks, 1);
    // A finished click doesn't leave the button at a stronger alpha.
    EXPECT_EQ(DVAnimationManipulator::viewAlpha(button), DVViewModeButton::INACTIVE_ALPHA_VALUE);
}
