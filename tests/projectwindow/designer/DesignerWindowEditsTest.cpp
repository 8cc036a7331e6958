// Edits on the real canvas that must last: a save with the designer open (frames moved and
// drawn, a text added, the saved file opened again in a window of its own), a save the file
// cannot hold, undo of a delete in a stack of frames, and a photo placed a second time.
#include "DesignerBridgeTestSupport.h"

#include <RecordingAlertService.h>
#include <TestFiles.h>
#include <WidgetImages.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVImageFrameView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVCutomTextField.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/chrome/DVInstrumentButton.h>
#include <designer/chrome/DVInstrumentsView.h>
#include <designer/chrome/DVTextEditingSession.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/objects/DVTextFrame.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <platform/FVError.h>
#include <platform/UndoManager.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <projectwindow/browser/ImageBrowserCollectionView.h>
#include <projectwindow/browser/ImageBrowserView.h>
#include <projectwindow/spreads/SpreadDropRules.h>
#include <projectwindow/timeline/TimelineView.h>
#include <ui/controls/AlertWithHelpService.h>
#include <ui/collection/DragPasteboard.h>

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTimer>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace DesignerBridgeTest;

namespace {

constexpr int kWait = 20000;

/// The real designer of a project window, and a user's gestures on its canvas.
struct OpenDesigner : RealDesigner
{
    explicit OpenDesigner(FVProjectWindow &projectWindow)
        : window(projectWindow)
    {
    }

    bool open(qint64 spreadIndex)
    {
        window.designerBridge().designerViewAppearingAnimation(spreadIndex);
        if (!take(window))
            return false;
        return waitForDesignerTransitions(window, kWait)
               && QTest::qWaitFor([this] { return picturesShown() && mainView->hasFinishedOpening(); },
                                  kWait);
    }

    bool picturesShown() const
    {
        for (DVRootLayer *layer : canvas->designViewObjects()) {
            auto *frame = dynamic_cast<DVFrameView *>(layer);
            if (frame && frame->imageFrameView() && frame->designerFrame()
                && frame->designerFrame()->imageFrame()
                && !frame->imageFrameView()->hasPicture())
                return false;
        }
        return !canvas->designViewObjects().isEmpty();
    }

    void click(const QPoint &at) const { clickOnCanvas(canvas, at); }
    void drag(const QPoint &from, const QPoint &to) const { dragOnCanvas(canvas, from, to); }
    /// Photos dragged from a panel (its private text of identifiers) over a point and, with
    /// `release`, dropped there; whether the canvas took the drag.
    bool dragImages(const QStringList &uuids, const QPoint &at, bool release) const
    {
        std::unique_ptr<QMimeData> mime(DragPasteboard::mimeDataWithText(uuids.join(u'/')));
        QWidget *viewport = canvas->viewport();
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        if (release) {
            QDropEvent released(QPointF(at), Qt::CopyAction, mime.get(), Qt::NoButton, {});
            QApplication::sendEvent(viewport, &released);
        } else {
            QDragLeaveEvent leave;
            QApplication::sendEvent(viewport, &leave);
        }
        return move.isAccepted();
    }
    void chooseTool(quint64 tag) const
    {
        QTest::mouseClick(mainView->instrumentsView()->instrumentButtonWithTag(tag),
                          Qt::LeftButton);
    }
    /// The spread as the canvas shows it, nothing selected.
    QImage spreadPicture() const
    {
        content()->deselectAll();
        QCoreApplication::processEvents();
        const QImage shown = canvas->viewport()->grab().toImage();
        const QRectF spreadView =
            canvas->mapFromScene(content()->spreadLayer()->sceneBoundingRect()).boundingRect();
        const qreal ratio = shown.devicePixelRatio();
        return shown.copy(QRectF(spreadView.topLeft() * ratio, spreadView.size() * ratio)
                              .toAlignedRect()
                              .intersected(shown.rect()));
    }

    /// The part of the canvas that shows a rectangle of the template, nothing selected unless
    /// told to keep the selection.
    QImage regionPicture(const QRectF &templateRect, bool keepSelection = false) const
    {
        if (!keepSelection)
            content()->deselectAll();
        QCoreApplication::processEvents();
        const QImage shown = canvas->viewport()->grab().toImage();
        const QRectF view(viewportPoint(templateRect.topLeft()),
                          viewportPoint(templateRect.bottomRight()));
        const qreal ratio = shown.devicePixelRatio();
        return shown.copy(QRectF(view.topLeft() * ratio, view.size() * ratio)
                              .toAlignedRect()
                              .intersected(shown.rect()));
    }

    FVProjectWindow &window;
};

/// One object of a design: what it is (its photo, empty, or its text) and where.
struct Placed
{
    QString what;
    QRectF rect;
};

/// What the layout holds, in stacking order.
QList<Placed> designOf(const DVTemplateLayout &layout)
{
    QList<DVObjectPtr> objects = layout.frames();
    std::stable_sort(objects.begin(), objects.end(), [](const DVObjectPtr &a, const DVObjectPtr &b) {
        return a->index() < b->index();
    });
    QList<Placed> design;
    for (const DVObjectPtr &object : objects) {
        QString what;
        if (const DVFramePtr frame = DVTemplateLayout::asImageFrame(object))
            what = frame->imageFrame() ? frame->imageFrame()->uuid() : QStringLiteral("empty frame");
        else if (const DVTextFramePtr text = DVTemplateLayout::asTextFrame(object))
            what = QStringLiteral("text ") + text->text();
        design.append(Placed{.what = what, .rect = object->frame()});
    }
    return design;
}

/// The same objects in the same stacking, each within a tenth of a template unit (the file
/// keeps single precision).
void expectSameDesign(const QList<Placed> &actual, const QList<Placed> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype k = 0; k < actual.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(actual.at(k).what.toStdString(), expected.at(k).what.toStdString());
        const QRectF a = actual.at(k).rect;
        const QRectF e = expected.at(k).rect;
        EXPECT_NEAR(a.x(), e.x(), 0.1);
        EXPECT_NEAR(a.y(), e.y(), 0.1);
        EXPECT_NEAR(a.width(), e.width(), 0.1);
        EXPECT_NEAR(a.height(), e.height(), 0.1);
    }
}

/// The designer as a new user sees it: the full view, the palette where it starts, no clear mode.
DefaultsCenter &plainDesignerSettings()
{
    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    settings.setDesignerViewMode(0);
    settings.setDesignerInstrumentsPanelFrame(QString());
    settings.setDesignerClearModeKey(QString());
    return settings;
}

/// Gives the project a file of that name in its home folder and opens its window.
QString openWindowOnFile(DesignerProject &project, const QString &name)
{
    const QString path = project.home.filePath(name);
    project.document.setFileURL(QUrl::fromLocalFile(path));
    project.document.setFullPathOnDisk(path);
    project.openWindow(QSize(1500, 950), &DesignerAreaMainViewAdapter::make);
    return path;
}

/// Reads the saved project at `path` into a new window, opens its first spread in the designer
/// and compares the design; `picture`, when given, gets the reopened spread as shown.
void expectReopenedDesign(const QString &path, const QList<Placed> &expected,
                          QImage *picture = nullptr)
{
    FVProjectDocument reopened;
    FVError error;
    ASSERT_TRUE(reopened.readFromURL(QUrl::fromLocalFile(path), QStringLiteral("public.data"), &error))
        << error.message.toStdString();
    ProjectWindowPanels panels;
    panels.designerArea = &DesignerAreaMainViewAdapter::make;
    std::unique_ptr<FVProjectWindow> window =
        openSpreadsProjectWindow(reopened, QSize(1500, 950), std::move(panels));
    OpenDesigner again(*window);
    ASSERT_TRUE(again.open(0));
    expectSameDesign(designOf(again.layout()), expected);
    if (picture)
        *picture = again.spreadPicture();
}

} // namespace

TEST(DesignerWindowSavingTest, ASaveWithTheDesignerOpenKeepsWhatTheCanvasShows)
{
    plainDesignerSettings();
    DesignerProject project(customTestSpecification(24), QStringLiteral("Landscape"), {3, 3});
    const QString path = openWindowOnFile(project, QStringLiteral("Dunes.fvproj"));
    ASSERT_TRUE(project.document.saveDocument());

    OpenDesigner designer(*project.window);
    ASSERT_TRUE(designer.open(0));
    DVTemplateLayout &layout = designer.layout();
    const double scale = designer.manager().contentScale();

    // A frame dragged 60 view points right and 30 down.
    const DVFramePtr moved = layout.allImageFrames().at(1);
    const QRectF start = moved->frame();
    const QPoint from = designer.viewportPoint(start.center());
    designer.drag(from, from + QPoint(60, 30));
    ASSERT_GT(moved->frame().x(), start.x() + 20 / scale);

    // An empty frame drawn with the frame tool low on the right page.
    designer.chooseTool(DVInstrumentsView::FrameTool);
    designer.drag(designer.pointOnSpread(0.70, 0.60), designer.pointOnSpread(0.85, 0.85));
    designer.chooseTool(DVInstrumentsView::SelectionTool);
    ASSERT_EQ(layout.emptyFrames().size(), 1);

    // A text typed with the text tool.
    designer.chooseTool(DVInstrumentsView::TextTool);
    designer.click(designer.pointOnSpread(0.2, 0.9));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return designer.mainView->textEditingSession()
                   && designer.mainView->textEditingSession()->textField()
                   && designer.mainView->textEditingSession()->textField()->isVisible();
        },
        kWait));
    DVCutomTextField *field = designer.mainView->textEditingSession()->textField();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Dunes"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !designer.mainView->textEditingSession(); }, kWait));
    designer.chooseTool(DVInstrumentsView::SelectionTool);

    const QList<Placed> designed = designOf(layout);
    const QImage shown = designer.spreadPicture();
    keepDesignerScreenshot(shown, QStringLiteral("saving-1-designed"));

    ASSERT_TRUE(project.document.saveDocument());
    EXPECT_FALSE(project.document.isDocumentEdited());
    // The designer still shows the design, the empty frame included.
    expectSameDesign(designOf(designer.layout()), designed);

    QImage reopenedPicture;
    ASSERT_NO_FATAL_FAILURE(expectReopenedDesign(path, designed, &reopenedPicture));
    keepDesignerScreenshot(reopenedPicture, QStringLiteral("saving-2-reopened"));
    EXPECT_LT(pictureDifference(shown, reopenedPicture), 1.0);
}

TEST(DesignerWindowSavingTest, ASaveTheFileCannotHoldSaysWhyAndKeepsTheDesignOpen)
{
    plainDesignerSettings();
    DesignerProject project(customTestSpecification(24), QStringLiteral("Landscape"), {3, 3});
    const QString path = openWindowOnFile(project, QStringLiteral("Dunes.fvproj"));
    ASSERT_TRUE(project.document.saveDocument());
    const QByteArray savedBefore = readFile(path);
    ASSERT_FALSE(savedBefore.isEmpty());

    OpenDesigner designer(*project.window);
    ASSERT_TRUE(designer.open(0));
    const DVFramePtr moved = designer.layout().allImageFrames().at(1);
    const QPoint from = designer.viewportPoint(moved->frame().center());
    designer.drag(from, from + QPoint(60, 30));
    const QList<Placed> designed = designOf(designer.layout());
    // A value no project file can hold, as a fault elsewhere could leave it.
    const QRectF placed = moved->frame();
    moved->setFrame(QRectF(qQNaN(), placed.y(), placed.width(), placed.height()));

    RecordingAlertService alerts;
    EXPECT_FALSE(project.document.saveDocument());
    QTest::qWait(50);
    ASSERT_EQ(alerts.alerts.size(), 1);
    const AlertRequest &alert = alerts.alerts.first();
    EXPECT_EQ(alert.messageText, localized("ProjectNotSavedTitle").arg(QStringLiteral("Dunes")));
    // The cause and where it is, not the disk.
    const qint64 spreadNumber = designer.manager().parameters().spreadElement->index() + 1;
    EXPECT_EQ(alert.informativeText,
              localized("ProjectNotSavedContentInformativeText")
                  .arg(path, localized("ProjectNotStorableValueInSpread").arg(spreadNumber)));
    EXPECT_EQ(readFile(path), savedBefore);
    EXPECT_TRUE(project.document.isDocumentEdited());
    ASSERT_TRUE(project.window->isDesignerViewMode());

    // With the value mended the same window saves the design.
    moved->setFrame(placed);
    expectSameDesign(designOf(designer.layout()), designed);
    ASSERT_TRUE(project.document.saveDocument());
    QTest::qWait(50);
    EXPECT_EQ(alerts.alerts.size(), 1);
    ASSERT_NO_FATAL_FAILURE(expectReopenedDesign(path, designed));
}

TEST(DesignerWindowSavingTest, UndoOfADeleteBringsTheFrameBackToItsPlaceInTheStack)
{
    plainDesignerSettings();
    DesignerProject project(customTestSpecification(24), QStringLiteral("Landscape"), {3, 3});
    const QString path = openWindowOnFile(project, QStringLiteral("Stack.fvproj"));

    OpenDesigner designer(*project.window);
    ASSERT_TRUE(designer.open(0));
    DVTemplateLayout &layout = designer.layout();
    const double scale = designer.manager().contentScale();
    QList<DVFramePtr> frames = layout.allImageFrames();
    ASSERT_EQ(frames.size(), 3);
    std::sort(frames.begin(), frames.end(),
              [](const DVFramePtr &a, const DVFramePtr &b) { return a->index() < b->index(); });
    // Three photos stacked as tiles: each frame dragged onto the right part of the one below.
    for (int k = 1; k < 3; ++k) {
        const QRectF below = frames.at(k - 1)->frame();
        const QRectF frame = frames.at(k)->frame();
        const QPointF target(below.right() - std::min(below.width(), frame.width()) / 4
                                 + frame.width() / 2,
                             below.center().y());
        const QPoint from = designer.viewportPoint(frame.center());
        designer.drag(from, from + ((target - frame.center()) * scale).toPoint());
        designer.content()->deselectAll();
    }
    const QRectF bottom = frames.at(0)->frame();
    const QRectF middle = frames.at(1)->frame();
    const QRectF top = frames.at(2)->frame();
    ASSERT_TRUE(bottom.intersects(middle) && middle.intersects(top)) << "the frames must overlap";
    const QList<Placed> stacked = designOf(layout);
    const QImage before = designer.spreadPicture();
    keepDesignerScreenshot(before, QStringLiteral("stack-1-stacked"));
    const QImage overlapBefore = designer.regionPicture(middle.intersected(top));

    // The middle frame clicked where no other covers it, then Delete.
    const QPointF alone((bottom.right() + top.left()) / 2, middle.center().y());
    ASSERT_FALSE(bottom.contains(alone) || top.contains(alone));
    designer.click(designer.viewportPoint(alone));
    ASSERT_EQ(layout.selectedFrames(), QList<DVObjectPtr>{frames.at(1)});
    designer.canvas->setFocus();
    QTest::keyClick(designer.canvas, Qt::Key_Delete);
    ASSERT_EQ(layout.allImageFrames().size(), 2);

    // Edit > Undo.
    project.document.undoManager()->undo();
    QCoreApplication::processEvents();
    ASSERT_EQ(layout.allImageFrames().size(), 3);
    expectSameDesign(designOf(layout), stacked);
    const QImage undone = designer.spreadPicture();
    keepDesignerScreenshot(undone, QStringLiteral("stack-2-undone"));
    EXPECT_LT(pictureDifference(before, undone), 1.0);
    // Where the top frame lies over the middle one the canvas shows the top one again.
    EXPECT_LT(pictureDifference(overlapBefore, designer.regionPicture(middle.intersected(top))),
              2.0);

    ASSERT_TRUE(project.document.saveDocument());
    ASSERT_NO_FATAL_FAILURE(expectReopenedDesign(path, stacked));
}

TEST(DesignerWindowEditsTest, AllowThisTimePlacesAPhotoOfAnotherSpreadInTheEmptyFrame)
{
    DefaultsCenter &settings = plainDesignerSettings();
    settings.setAllowImagesUsedMoreThanOnce(false);
    DesignerProject project(customTestSpecification(24), QStringLiteral("Landscape"), {3, 3});
    project.openWindow(QSize(1500, 950), &DesignerAreaMainViewAdapter::make,
                       [](ProjectWindowPanels &panels) {
                           panels.timelineView = &TimelineView::makePanel;
                           panels.imageBrowserView = &ImageBrowserView::makePanel;
                       });
    OpenDesigner designer(*project.window);
    ASSERT_TRUE(designer.open(0));
    DVTemplateLayout &layout = designer.layout();

    // An empty frame drawn low on the right page; it stays selected.
    designer.chooseTool(DVInstrumentsView::FrameTool);
    designer.drag(designer.pointOnSpread(0.62, 0.62), designer.pointOnSpread(0.92, 0.95));
    ASSERT_EQ(layout.emptyFrames().size(), 1);
    const DVFramePtr empty = layout.emptyFrames().first();
    ASSERT_TRUE(empty->selected());
    const QImage emptyShown = designer.regionPicture(empty->frame(), true);

    // A photo of the second spread whose shape the frame takes without Ctrl.
    const QPoint target = designer.viewportPoint(empty->frame().center());
    QString photo;
    for (const QString &uuid : project.imageUUIDs.mid(3)) {
        if (photo.isEmpty() && designer.dragImages({uuid}, target, false))
            photo = uuid;
    }
    ASSERT_FALSE(photo.isEmpty());
    ASSERT_TRUE(project.document.albumManager()->isUUIDinTimeline(photo));

    // The program's own alert, answered with its button.
    AlertWithHelpService dialogs;
    AlertService *previousService = AlertService::shared();
    AlertService::setShared(&dialogs);
    const auto restoreService =
        qScopeGuard([previousService] { AlertService::setShared(previousService); });
    QStringList asked;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked.append(box->text());
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == localized("AllowThisTimeAlertButton")) {
                QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
                return;
            }
        }
    });
    answer.start(50);

    // Dragged out of the image browser onto the frame.
    auto *browser = qobject_cast<ImageBrowserView *>(project.window->imageBrowserView()->panelWidget());
    ASSERT_NE(browser, nullptr);
    ImageBrowserCollectionView *grid = browser->imagesCollectionView();
    browser->selectImageWithUUID(photo);
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->selection().count(), 1);
    AnimatedTableViewCell *picked = grid->cellAtIndex(grid->selection().firstIndex());
    ASSERT_NE(picked, nullptr);
    bool delivered = false;
    grid->setDragExecutor([&](QDrag *drag) {
        SpreadDropRules::SimulatedDragSource dragSource(grid);
        QWidget *viewport = designer.canvas->viewport();
        // The pointer ends the drag over the canvas, as a user's does.
        QCursor::setPos(viewport->mapToGlobal(target));
        QMimeData *data = drag->mimeData();
        QDragEnterEvent enter(target, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(target, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(target), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        delivered = drop.isAccepted();
        return delivered ? Qt::CopyAction : Qt::IgnoreAction;
    });
    const QPoint press = picked->geometry().center();
    QTest::mousePress(grid, Qt::LeftButton, {}, press);
    for (int i = 1; i <= 6; ++i) {
        QTest::mouseMove(grid, press + QPoint(6 * i, 4 * i));
        QCoreApplication::processEvents();
    }
    QTRY_VERIFY(delivered);
    QTest::mouseRelease(grid, Qt::LeftButton, {}, press + QPoint(36, 24));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, kWait));
    EXPECT_EQ(asked.first(), localized("ImageAlreadyUsedAlertTitle"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const DVFramePtr now = DVTemplateLayout::asImageFrame(layout.getFrameForUUID(empty->uuid()));
            return now && now->imageFrame() && now->imageFrame()->uuid() == photo;
        },
        kWait));
    QTest::qWait(300);
    answer.stop();
    EXPECT_EQ(asked.size(), 1);
    const DVFramePtr placed = DVTemplateLayout::asImageFrame(layout.getFrameForUUID(empty->uuid()));
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->imageFrame()->uuid(), photo);
    EXPECT_TRUE(placed->selected());
    EXPECT_TRUE(designer.content()->isLayerSelected(
        designer.content()->getLayerWithIdentifier(placed->uuid())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return designer.picturesShown(); }, kWait));
    keepDesignerScreenshot(designer.canvas->viewport()->grab().toImage(),
                           QStringLiteral("allow-this-time"));
    // The frame shows the photo now, where it showed the empty frame's face.
    EXPECT_GT(pictureDifference(emptyShown, designer.regionPicture(placed->frame(), true)), 20.0);
    // Only this time: the setting stays, so the next such drop asks again.
    EXPECT_FALSE(settings.allowImagesUsedMoreThanOnce());
}
