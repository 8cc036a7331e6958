// The chrome round the designer's canvas in a real project window, driven as a user would: the
// rulers over the spread as it zooms and scrolls, the tool palette, the control panel's fields,
// the canvas's context menu and the main menu's designer items. Run on the offscreen platform
// by the test discovery and on a virtual X server at normal and at twice the density.
#include "DesignerBridgeTestSupport.h"

#include <RecordingAlertService.h>
#include <WidgetImages.h>

#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVSelectionView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/canvas/DVStaticGuideView.h>
#include <designer/canvas/DVTextView.h>
#include <designer/chrome/DVContextMenuManager.h>
#include <designer/chrome/DVControlPanelView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/chrome/DVInstrumentButton.h>
#include <designer/chrome/DVInstrumentsView.h>
#include <designer/chrome/DVRulerView.h>
#include <designer/chrome/DVCutomTextField.h>
#include <designer/chrome/DVEditTextParametersView.h>
#include <designer/chrome/DVHotCornerButton.h>
#include <designer/chrome/DVHotCornerGroup.h>
#include <designer/chrome/DVStepperTextField.h>
#include <designer/chrome/DVTextEditingSession.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/objects/DVStaticGuide.h>
#include <designer/objects/DVTextFrame.h>
#include <clipboard/NamedPasteboard.h>
#include <ui/controls/BackButton.h>
#include <ui/controls/ColorSwatchButton.h>
#include <ui/controls/SharedColorPicker.h>
#include <foundation/AlertService.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <platform/UndoManager.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <document/FVProjectDocument.h>
#include <platform/FVError.h>
#include <projectwindow/FVProjectWindow.h>
#include <templates/LayoutBounds.h>

#include <QAction>
#include <QColorDialog>
#include <QToolButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>

using namespace DesignerBridgeTest;

namespace {

constexpr int kWait = 10000;

DVControlPanelView *controlPanelOf(FVProjectWindow &window)
{
    auto *adapter = dynamic_cast<DesignerAreaMainViewAdapter *>(window.designerArea());
    return adapter ? adapter->controlPanel() : nullptr;
}

/// A designer opened on a spread of real photos in a real window, the palette's place reset.
class ChromeProject : public RealDesigner
{
public:
    explicit ChromeProject(const QList<int> &spreads = {3, 4})
        : project(customTestSpecification(24), QStringLiteral("Landscape"), spreads)
    {
        DefaultsCenter::sharedInstance().setDesignerViewMode(0);
        DefaultsCenter::sharedInstance().setDesignerInstrumentsPanelFrame(QString());
        project.openWindow(QSize(1500, 950), &DesignerAreaMainViewAdapter::make);
    }

    bool enter(qint64 spread)
    {
        if (!project.enterDesigner(spread))
            return false;
        if (!take(*project.window))
            return false;
        return waitForOpenedDesigner(*mainView, kWait);
    }

    /// The frame layers of the canvas in stacking order.
    QList<DVRootLayer *> frameLayers() const
    {
        QList<DVRootLayer *> layers;
        for (DVRootLayer *layer : canvas->designViewObjects()) {
            if (dynamic_cast<DVFrameView *>(layer))
                layers.append(layer);
        }
        return layers;
    }

    /// Selects exactly these layers as a click on the canvas does.
    void select(const QList<DVRootLayer *> &layers) const
    {
        canvas->updateSelectionBoxForFrames(layers);
        for (DVRootLayer *layer : layers)
            canvas->contentViewShouldSelectLayer(canvas->designerContentView(), layer);
        canvas->designerContentView()->updateContentView();
    }

    /// The selection's box in output pixels.
    QRectF selectionInOutput() const
    {
        return manager().scaleFrameFromTemplateToOutputCoordinates(layout().selectionBoundingBox());
    }

    QPoint globalPointOnSpread(double fx, double fy) const
    {
        const QRectF spread = canvas->designerContentView()->spreadLayer()->sceneBoundingRect();
        const QPoint view = canvas->mapFromScene(
            QPointF(spread.left() + fx * spread.width(), spread.top() + fy * spread.height()));
        return canvas->viewport()->mapToGlobal(view);
    }

    DesignerProject project;
};

/// The spread's left or top edge in global coordinates.
QPointF spreadOriginGlobal(const ChromeProject &chrome)
{
    const QRectF spread = chrome.canvas->designerContentView()->spreadLayer()->sceneBoundingRect();
    return QPointF(
        chrome.canvas->viewport()->mapToGlobal(chrome.canvas->mapFromScene(spread.topLeft())));
}

/// The ruler's span in global coordinates.
QRectF rulerSpanGlobal(const DVRulerView *ruler)
{
    const QRectF span = ruler->activeRulerFrame();
    return QRectF(QPointF(ruler->mapToGlobal(span.topLeft().toPoint())), span.size());
}

void keepChromeScreenshot(QWidget *window, const QString &name)
{
    const QImage shot = window->grab().toImage();
    const QString file = keepDesignerScreenshot(shot, name);
    QImageReader reader(file);
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << file.toStdString() << ": " << reader.errorString().toStdString();
    EXPECT_EQ(read.size(), shot.size());
    EXPECT_TRUE(isDrawnImage(read));
}

/// A menu item of the main menu, as the menu holds it: its action's name and its tag.
std::unique_ptr<QAction> mainMenuItem(const char *selector, int tag = 0)
{
    auto item = std::make_unique<QAction>();
    item->setProperty("selector", QString::fromLatin1(selector));
    item->setProperty("tag", tag);
    return item;
}

void pressOn(QWidget *widget, const QPoint &at, QEvent::Type type, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

/// The visible titles of the menu, separators as "-".
QStringList menuTitles(const QMenu *menu)
{
    QStringList titles;
    for (const QAction *action : menu->actions()) {
        if (action->isVisible())
            titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return titles;
}

QAction *menuAction(const QMenu *menu, const char *titleKey)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == localized(titleKey))
            return action;
    }
    return nullptr;
}

/// A right click as the desktop delivers it: the press, the menu request that comes with it,
/// and the release (which goes to the menu when one opened).
QMenu *contextMenuAt(ChromeProject &chrome, const QPoint &global)
{
    QWidget *viewport = chrome.canvas->viewport();
    const QPoint local = viewport->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(global), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, global);
    QApplication::sendEvent(viewport, &event);
    QMenu *menu = chrome.mainView->contextMenuManager()->shownMenu();
    if (!menu) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(global),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
    }
    return menu;
}

/// A left click on the canvas at the global point, as the pointer gives it.
void clickCanvasAt(ChromeProject &chrome, const QPoint &global)
{
    QTest::mouseClick(chrome.canvas->viewport(), Qt::LeftButton, Qt::NoModifier,
                      chrome.canvas->viewport()->mapFromGlobal(global));
}

/// The global point of a scene point of the canvas.
QPoint globalOfScene(const ChromeProject &chrome, const QPointF &scene)
{
    return chrome.canvas->viewport()->mapToGlobal(chrome.canvas->mapFromScene(scene));
}

/// A text frame of the spread before the designer opens.
DVTextFramePtr captionFrame(const QString &text)
{
    auto frame = std::make_shared<DVTextFrame>();
    frame->setUuid(QStringLiteral("caption"));
    frame->setFrame(QRectF(300, 200, 600, 90));
    frame->setText(text);
    frame->setFontName(QStringLiteral("DejaVu Sans"));
    frame->setTextFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    frame->setTextFontSize(24);
    frame->setColorOfText(QColor(20, 30, 40));
    return frame;
}

DVTextView *textLayerOf(const ChromeProject &chrome)
{
    for (DVRootLayer *candidate : chrome.canvas->designViewObjects()) {
        if (auto *view = dynamic_cast<DVTextView *>(candidate))
            return view;
    }
    return nullptr;
}

} // namespace

// The rulers label the spread from 0 to its width and height in output pixels without bleed,
// span it where the canvas shows it, and follow a zoom, a scroll and the pointer.
TEST(DesignerChromeWindowTest, RulersReadTheSpreadInOutputPixelsAndFollowZoomAndScroll)
{
    ChromeProject chrome;
    ASSERT_TRUE(chrome.enter(0));
    DVRulerView *top = chrome.mainView->topRulerView();
    DVRulerView *left = chrome.mainView->leftRulerView();
    ASSERT_TRUE(top->isVisible());
    ASSERT_TRUE(left->isVisible());
    // 24 x 9 inches at 300 pixels per inch.
    EXPECT_EQ(top->noBleedSpreadSize(), QSizeF(7200, 2700));
    EXPECT_NEAR(top->spreadStepSize() * double(top->mainTicksCount()), 7200.0, 1e-6);
    EXPECT_NEAR(left->spreadStepSize() * double(left->mainTicksCount()), 2700.0, 1e-6);

    const auto spansTheSpread = [&chrome, top, left] {
        const QRectF spread =
            chrome.canvas->designerContentView()->spreadLayer()->sceneBoundingRect();
        const QPointF origin = spreadOriginGlobal(chrome);
        const QRectF across = rulerSpanGlobal(top);
        const QRectF down = rulerSpanGlobal(left);
        return std::abs(across.left() - origin.x()) <= 1.0
               && std::abs(across.width() - spread.width()) <= 1.0
               && std::abs(down.top() - origin.y()) <= 1.0
               && std::abs(down.height() - spread.height()) <= 1.0;
    };
    EXPECT_TRUE(spansTheSpread());
    const double fittedWidth = top->activeRulerFrame().width();

    // Real size: the span grows with the spread.
    chrome.project.window->designerBridge().realSizeModePressed();
    ASSERT_TRUE(QTest::qWaitFor(
        [top, fittedWidth] { return top->activeRulerFrame().width() > 1.5 * fittedWidth; }, kWait));
    EXPECT_TRUE(QTest::qWaitFor(spansTheSpread, kWait));

    // A scroll moves the span by as much.
    const double before = rulerSpanGlobal(top).left();
    QScrollBar *scroller = chrome.canvas->horizontalScrollBar();
    scroller->setValue(scroller->value() + 40);
    EXPECT_NEAR(rulerSpanGlobal(top).left(), before - 40.0, 1.0);
    EXPECT_TRUE(spansTheSpread());

    // Back to the fit; the pointer over the spread moves both marks.
    chrome.project.window->designerBridge().zoomToFitButtonPressed();
    ASSERT_TRUE(QTest::qWaitFor(
        [top, fittedWidth] { return std::abs(top->activeRulerFrame().width() - fittedWidth) < 2; },
        kWait));
    const QPoint pointer = chrome.globalPointOnSpread(0.3, 0.6);
    QTest::mouseMove(chrome.canvas->viewport(), chrome.canvas->viewport()->mapFromGlobal(pointer));
    ASSERT_TRUE(QTest::qWaitFor([top] { return top->mouseTickPosition().has_value(); }, kWait));
    EXPECT_TRUE(top->isMouseTickShown());
    EXPECT_NEAR(*top->mouseTickPosition(), top->mapFromGlobal(pointer).x(), 1.0);
    EXPECT_NEAR(*left->mouseTickPosition(), left->mapFromGlobal(pointer).y(), 1.0);

    chrome.select({chrome.frameLayers().first()});
    QCoreApplication::processEvents();
    keepChromeScreenshot(chrome.project.window.get(), QStringLiteral("designer-chrome"));
}

// The palette's buttons and the main menu's tool items switch the designer's tool; a drag on its
// background stops at the rulers; the next visit puts it back where it was left.
TEST(DesignerChromeWindowTest, PaletteSwitchesToolsDragsWithinTheCanvasAndComesBack)
{
    ChromeProject chrome;
    ASSERT_TRUE(chrome.enter(0));
    FVProjectWindow &window = *chrome.project.window;
    DVInstrumentsView *palette = chrome.mainView->instrumentsView();
    ASSERT_TRUE(palette->isVisible());
    EXPECT_EQ(chrome.manager().currentInstrumentType(), 0u);

    QTest::mouseClick(palette->instrumentButtonWithTag(DVInstrumentsView::TextTool),
                      Qt::LeftButton);
    EXPECT_EQ(chrome.manager().currentInstrumentType(), 3u);
    for (quint64 tag = 0; tag < 5; ++tag)
        EXPECT_EQ(palette->instrumentButtonWithTag(tag)->isChecked(), tag == 3) << tag;

    window.makeFirstResponder(chrome.canvas);
    const auto zoom = mainMenuItem("designerInstrumentChanged:", 4);
    const auto selection = mainMenuItem("designerInstrumentChanged:", 0);
    EXPECT_EQ(window.commands().validateMenuItem(zoom.get()), true);
    EXPECT_TRUE(window.commands().performMenuAction(zoom.get()));
    EXPECT_EQ(chrome.manager().currentInstrumentType(), 4u);
    EXPECT_TRUE(palette->instrumentButtonWithTag(DVInstrumentsView::ZoomTool)->isChecked());
    window.commands().validateMenuItem(zoom.get());
    window.commands().validateMenuItem(selection.get());
    EXPECT_TRUE(zoom->isChecked());
    EXPECT_FALSE(selection->isChecked());
    window.commands().performMenuAction(selection.get());
    EXPECT_EQ(chrome.manager().currentInstrumentType(), 0u);

    // A drag far up and left stops right of the vertical ruler and below the horizontal one.
    const QPoint background(1, palette->height() - 1);
    pressOn(palette, background, QEvent::MouseButtonPress, Qt::LeftButton);
    pressOn(palette, background - QPoint(900, 900), QEvent::MouseMove, Qt::LeftButton);
    EXPECT_EQ(palette->pos(), QPoint(18, 18));
    // Then to the middle, where it is left.
    pressOn(palette, palette->mapFromParent(QPoint(600, 400)), QEvent::MouseMove, Qt::LeftButton);
    pressOn(palette, palette->mapFromParent(QPoint(600, 400)), QEvent::MouseButtonRelease,
            Qt::NoButton);
    const QRect left = palette->geometry();
    EXPECT_GT(left.x(), 300);
    EXPECT_FALSE(DefaultsCenter::sharedInstance().designerInstrumentsPanelFrame().isEmpty());

    ASSERT_TRUE(chrome.project.leaveDesigner());
    ASSERT_TRUE(chrome.enter(1));
    palette = chrome.mainView->instrumentsView();
    EXPECT_TRUE(QTest::qWaitFor([palette, left] { return palette->geometry() == left; }, kWait))
        << palette->geometry().x() << "," << palette->geometry().y();
}

// Typing a value with its unit into X, or stepping with the arrow keys, moves the selection;
// W resizes it; each change is one undo step of the visit.
TEST(DesignerChromeWindowTest, ControlPanelFieldsMoveAndResizeTheSelectionOneUndoStepEach)
{
    ChromeProject chrome;
    ASSERT_TRUE(chrome.enter(0));
    DVControlPanelView *panel = controlPanelOf(*chrome.project.window);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->areFieldsShown());
    const QList<DVRootLayer *> frames = chrome.frameLayers();
    ASSERT_GE(frames.size(), 2);
    chrome.select({frames.at(1)});
    ASSERT_TRUE(panel->areFieldsShown());
    const QRectF start = chrome.selectionInOutput();
    const int undoSteps = chrome.undo().undoCount();

    QLineEdit *x = panel->stepperTextFieldX()->textField();
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("250 px"));
    QTest::keyClick(x, Qt::Key_Return);
    EXPECT_NEAR(chrome.selectionInOutput().x(), 250.0, 1.0);
    EXPECT_NEAR(chrome.selectionInOutput().y(), start.y(), 1.0);
    EXPECT_EQ(x->text(), QStringLiteral("250 px"));
    EXPECT_EQ(chrome.undo().undoCount(), undoSteps + 1);

    // The arrows while the canvas has the keys: Right by 1, Shift+Right by 10, Down raises Y.
    chrome.project.window->makeFirstResponder(chrome.canvas);
    QTest::keyClick(chrome.canvas, Qt::Key_Right);
    EXPECT_NEAR(chrome.selectionInOutput().x(), 251.0, 1.0);
    QTest::keyClick(chrome.canvas, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(chrome.selectionInOutput().x(), 261.0, 1.0);
    const double y = chrome.selectionInOutput().y();
    QTest::keyClick(chrome.canvas, Qt::Key_Down);
    EXPECT_NEAR(chrome.selectionInOutput().y(), y + 1.0, 1.0);
    EXPECT_EQ(chrome.undo().undoCount(), undoSteps + 4);

    QLineEdit *w = panel->stepperTextFieldWidth()->textField();
    w->setFocus();
    w->selectAll();
    QTest::keyClicks(w, QStringLiteral("1000"));
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_NEAR(chrome.selectionInOutput().width(), 1000.0, 2.0);
    EXPECT_EQ(chrome.undo().undoCount(), undoSteps + 5);

    // Each undo takes one change back.
    chrome.undo().undo();
    EXPECT_NEAR(chrome.selectionInOutput().width(), start.width(), 2.0);
    for (int i = 0; i < 4; ++i)
        chrome.undo().undo();
    EXPECT_NEAR(chrome.selectionInOutput().x(), start.x(), 1.0);
    EXPECT_NEAR(chrome.selectionInOutput().y(), start.y(), 1.0);

    // Nothing selected: the fields go.
    chrome.canvas->designerContentView()->deselectAll();
    EXPECT_FALSE(panel->areFieldsShown());
}

namespace {

void typedMovesAtAnEdge(int viewMode)
{
    ChromeProject chrome;
    DefaultsCenter::sharedInstance().setDesignerViewMode(viewMode);
    const auto resetViewMode =
        qScopeGuard([] { DefaultsCenter::sharedInstance().setDesignerViewMode(0); });
    ASSERT_TRUE(chrome.enter(0));
    ASSERT_EQ(chrome.manager().parameters().displayMode, viewMode);
    DVControlPanelView *panel = controlPanelOf(*chrome.project.window);
    ASSERT_NE(panel, nullptr);
    const QList<DVRootLayer *> frames = chrome.frameLayers();
    ASSERT_GE(frames.size(), 2);
    chrome.select({frames.at(1)});
    ASSERT_TRUE(panel->areFieldsShown());
    const auto type = [](DVStepperTextField *field, const QString &text) {
        QLineEdit *edit = field->textField();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    DVObjectPtr frame = chrome.layout().selectedFrames().value(0);
    ASSERT_TRUE(frame);

    type(panel->stepperTextFieldY(), QStringLiteral("0"));
    EXPECT_EQ(panel->stepperTextFieldY()->currentValue(), 0.0);
    // At the edge the frame reaches into the bleed.
    ASSERT_LT(frame->frame().y(), 0.0) << "the frame did not grow into the bleed";
    const QRectF atTheEdge = frame->frame();
    const double shownHeight = panel->stepperTextFieldHeight()->currentValue();
    const double shownWidth = panel->stepperTextFieldWidth()->currentValue();
    for (const int x : {300, 340, 380, 420}) {
        SCOPED_TRACE(x);
        type(panel->stepperTextFieldX(), QString::number(x));
        EXPECT_NEAR(panel->stepperTextFieldX()->currentValue(), x, 0.5);
        EXPECT_NEAR(panel->stepperTextFieldY()->currentValue(), 0.0, 1e-6);
        EXPECT_NEAR(panel->stepperTextFieldHeight()->currentValue(), shownHeight, 0.01);
        EXPECT_NEAR(panel->stepperTextFieldWidth()->currentValue(), shownWidth, 0.01);
        EXPECT_NEAR(frame->frame().y(), atTheEdge.y(), 1e-3);
        EXPECT_NEAR(frame->frame().height(), atTheEdge.height(), 1e-3);
        EXPECT_NEAR(frame->frame().width(), atTheEdge.width(), 1e-3);
    }
    // A typed height at the edge is the height the panel shows then.
    type(panel->stepperTextFieldHeight(), QString::number(std::lround(shownHeight) - 100));
    EXPECT_NEAR(panel->stepperTextFieldHeight()->currentValue(),
                double(std::lround(shownHeight) - 100), 0.5);
    EXPECT_NEAR(panel->stepperTextFieldY()->currentValue(), 0.0, 1e-6);

    const QRectF before = frame->frame();
    const int undoSteps = chrome.undo().undoCount();
    for (DVStepperTextField *field : {panel->stepperTextFieldX(), panel->stepperTextFieldY(),
                                      panel->stepperTextFieldWidth(),
                                      panel->stepperTextFieldHeight()}) {
        for (const char *text : {"1e6", "1.5e2", "nan"}) {
            SCOPED_TRACE(text);
            const QString shown = field->textField()->text();
            type(field, QString::fromLatin1(text));
            EXPECT_EQ(field->textField()->text(), shown);
        }
    }
    EXPECT_EQ(frame->frame(), before);
    EXPECT_EQ(chrome.undo().undoCount(), undoSteps);
    keepChromeScreenshot(chrome.project.window.get(),
                         QStringLiteral("control-panel-edge-moves-%1").arg(viewMode));
}

} // namespace

// Typed moves of a frame at the spread's top edge (grown into the bleed there) keep its size,
// however often; numbers the fields cannot take are refused where they are typed.
TEST(DesignerChromeWindowTest, TypedMovesAtAnEdgeKeepTheSizeAndRefusedNumbersChangeNothing)
{
    // With the bleed hidden and shown: the panel's box leaves it out or holds it.
    for (const int viewMode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "view mode " << viewMode);
        typedMovesAtAnEdge(viewMode);
        if (HasFatalFailure())
            return;
    }
}

// The context menu of one photo frame, of several frames and of an empty place; its flip,
// arrange and delete commands change the design, each as one undo step.
TEST(DesignerChromeWindowTest, ContextMenuOffersTheSelectionsCommandsAndEachWorks)
{
    ChromeProject chrome;
    ASSERT_TRUE(chrome.enter(0));
    const QList<DVRootLayer *> frames = chrome.frameLayers();
    ASSERT_EQ(frames.size(), 3);

    // A right click beside the spread: nothing selected, no menu.
    EXPECT_EQ(contextMenuAt(chrome, chrome.globalPointOnSpread(-0.015, 0.5)), nullptr);
    EXPECT_TRUE(chrome.canvas->designerContentView()->selectedLayers().isEmpty());

    chrome.select({frames.first()});
    // Right clicks land on a selected frame, which keeps the selection.
    const QPoint onFirst = globalOfScene(chrome, frames.first()->sceneBoundingRect().center());
    QMenu *menu = contextMenuAt(chrome, onFirst);
    ASSERT_NE(menu, nullptr);
    const QStringList single{localized("MenuItemCut"),
                             localized("MenuItemCopy"),
                             localized("MenuItemCopyFilenames"),
                             localized("MenuItemPaste"),
                             localized("MenuItemDelete"),
                             QStringLiteral("-"),
                             localized("MenuItemRatio"),
                             localized("MenuItemFlipHorizontal"),
                             localized("MenuItemFlipVertical"),
                             localized("MenuItemArrange"),
                             QStringLiteral("-"),
                             localized("MenuItemQuickLook"),
                             localized("MenuItemShowInFinder"),
                             localized("MenuItemShowInImageBrowser"),
                             QStringLiteral("-"),
                             localized("MenuItemEditinAdobePhotoshop"),
                             localized("MenuItemReloadFromOriginal"),
                             localized("MenuItemReplaceImage")};
    EXPECT_EQ(menuTitles(menu), single);
    QAction *flip = menuAction(menu, "MenuItemFlipHorizontal");
    ASSERT_TRUE(flip && flip->isEnabled());
    const DVFramePtr frame = DVTemplateLayout::asImageFrame(frames.first()->designerObject());
    ASSERT_TRUE(frame && frame->imageFrame());
    const qint32 flips = frame->imageFrame()->flipType();
    const int undoSteps = chrome.undo().undoCount();
    flip->trigger();
    EXPECT_EQ(frame->imageFrame()->flipType() & 1, (flips & 1) ^ 1);
    EXPECT_TRUE(QTest::qWaitFor(
        [&chrome, undoSteps] { return chrome.undo().undoCount() == undoSteps + 1; }, kWait));
    menu->close();

    // Flipped, the next menu checks the item.
    menu = contextMenuAt(chrome, onFirst);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuAction(menu, "MenuItemFlipHorizontal")->isChecked(), bool((flips & 1) ^ 1));
    menu->close();

    // Several frames: the one-image commands are there but off.
    chrome.select(frames);
    menu = contextMenuAt(chrome, onFirst);
    EXPECT_EQ(chrome.canvas->designerContentView()->selectedLayers().size(), frames.size());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTitles(menu), single);
    for (const char *key : {"MenuItemFlipHorizontal", "MenuItemQuickLook", "MenuItemShowInFinder",
                            "MenuItemEditinAdobePhotoshop", "MenuItemReplaceImage"})
        EXPECT_FALSE(menuAction(menu, key)->isEnabled()) << key;
    EXPECT_TRUE(menuAction(menu, "MenuItemCopy")->isEnabled());
    menu->close();

    // Arrange: the first frame sent to the back of the stack.
    chrome.canvas->designerContentView()->deselectAll();
    DVRootLayer *top = chrome.frameLayers().last();
    const QString topId = top->designerObject()->uuid();
    chrome.select({top});
    menu = contextMenuAt(chrome, globalOfScene(chrome, top->sceneBoundingRect().center()));
    ASSERT_NE(menu, nullptr);
    QAction *arrange = menuAction(menu, "MenuItemArrange");
    ASSERT_TRUE(arrange && arrange->menu());
    QAction *toBack = menuAction(arrange->menu(), "MenuItemSendToBack");
    ASSERT_TRUE(toBack && toBack->isEnabled());
    toBack->trigger();
    EXPECT_EQ(chrome.layout().frames().first()->uuid(), topId);
    menu->close();

    // Delete.
    const qsizetype count = chrome.layout().frames().size();
    DVRootLayer *bottom = chrome.frameLayers().first();
    chrome.select({bottom});
    menu = contextMenuAt(chrome, globalOfScene(chrome, bottom->sceneBoundingRect().center()));
    ASSERT_NE(menu, nullptr);
    menuAction(menu, "MenuItemDelete")->trigger();
    EXPECT_EQ(chrome.layout().frames().size(), count - 1);
    menu->close();
    chrome.undo().undo();
    EXPECT_EQ(chrome.layout().frames().size(), count);
}

// The main menu's clipboard, frame and arrange items follow the canvas's selection while the
// canvas has the keys, and carry their commands out on the design.
TEST(DesignerChromeWindowTest, MainMenuDesignerItemsFollowTheSelection)
{
    ChromeProject chrome;
    ASSERT_TRUE(chrome.enter(0));
    FVProjectWindow &window = *chrome.project.window;
    window.makeFirstResponder(chrome.canvas);
    ASSERT_TRUE(window.isFirstResponderDesignerView());
    chrome.canvas->designerContentView()->deselectAll();

    const auto copy = mainMenuItem("copy:");
    const auto paste = mainMenuItem("paste:");
    const auto flip = mainMenuItem("processFlipVertically:");
    const auto front = mainMenuItem("processBringToFront:");
    const auto back = mainMenuItem("processSendToBack:");
    const auto selectAll = mainMenuItem("selectAll:");
    flip->setCheckable(true);
    EXPECT_EQ(window.commands().validateMenuItem(copy.get()), false);
    EXPECT_EQ(window.commands().validateMenuItem(flip.get()), false);
    EXPECT_EQ(window.commands().validateMenuItem(selectAll.get()), true);

    const QList<DVRootLayer *> frames = chrome.frameLayers();
    chrome.select({frames.last()});
    EXPECT_EQ(window.commands().validateMenuItem(copy.get()), true);
    EXPECT_EQ(window.commands().validateMenuItem(flip.get()), true);
    // The top frame can go back but not further to the front.
    EXPECT_EQ(window.commands().validateMenuItem(front.get()), false);
    EXPECT_EQ(window.commands().validateMenuItem(back.get()), true);

    const DVFramePtr frame = DVTemplateLayout::asImageFrame(frames.last()->designerObject());
    const qint32 flips = frame->imageFrame()->flipType();
    EXPECT_TRUE(window.commands().performMenuAction(flip.get()));
    EXPECT_EQ(frame->imageFrame()->flipType() & 2, (flips & 2) ^ 2);
    window.commands().validateMenuItem(flip.get());
    EXPECT_EQ(flip->isChecked(), bool((flips & 2) ^ 2));

    // Copied, the frame can be pasted.
    EXPECT_TRUE(window.commands().performMenuAction(copy.get()));
    EXPECT_EQ(window.commands().validateMenuItem(paste.get()), true);

    EXPECT_TRUE(window.commands().performMenuAction(selectAll.get()));
    EXPECT_EQ(chrome.canvas->designerContentView()->selectedLayers().size(),
              chrome.frameLayers().size());
    EXPECT_EQ(window.commands().validateMenuItem(selectAll.get()), false);
}

// Leaving a spread whose frames hold no photo asks first; continuing keeps the designer open.
TEST(DesignerChromeWindowTest, LeavingAsksTheEmptySpreadAndEmptyFramesQuestions)
{
    ChromeProject chrome;
    ASSERT_TRUE(chrome.enter(0));
    RecordingAlertService alerts;
    chrome.layout().allImageFrames().first()->setImageFrame(nullptr);
    alerts.responses.append(AlertResponse{.buttonNumber = AlertFirstButtonReturn});
    QTest::mouseClick(controlPanelOf(*chrome.project.window)->backButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&alerts] { return !alerts.alerts.isEmpty(); }, kWait));
    EXPECT_EQ(alerts.alerts.first().messageText, localized("EmptyFrameAlertTitle"));
    EXPECT_TRUE(chrome.project.window->isDesignerViewMode());

    for (const DVFramePtr &frame : chrome.layout().allImageFrames())
        frame->setImageFrame(nullptr);
    alerts.responses.append(AlertResponse{.buttonNumber = AlertFirstButtonReturn});
    QTest::mouseClick(controlPanelOf(*chrome.project.window)->backButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&alerts] { return alerts.alerts.size() == 2; }, kWait));
    EXPECT_EQ(alerts.alerts.at(1).messageText, localized("EmptySpreadAlertTitle"));
    EXPECT_TRUE(chrome.project.window->isDesignerViewMode());
}

// A double click on a text edits it in place with the attribute panel beside it and the corner
// squares over its corners; each change in the panel is one undo step and the new default.
TEST(DesignerChromeWindowTest, TextAttributePanelChangesAreOneUndoStepEachAndBecomeDefaults)
{
    ChromeProject chrome;
    auto text = std::make_shared<DVTextFrame>();
    text->setUuid(QStringLiteral("caption"));
    text->setFrame(QRectF(300, 200, 600, 90));
    text->setText(QStringLiteral("Summer"));
    text->setFontName(QStringLiteral("DejaVu Sans"));
    text->setTextFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    text->setTextFontSize(24);
    text->setColorOfText(QColor(20, 30, 40));
    chrome.project.document.albumManager()->spreadAtIndex(0)->setTextFrames({text});
    ASSERT_TRUE(chrome.enter(0));
    DVTextView *layer = nullptr;
    for (DVRootLayer *candidate : chrome.canvas->designViewObjects()) {
        if (auto *view = dynamic_cast<DVTextView *>(candidate))
            layer = view;
    }
    ASSERT_NE(layer, nullptr);
    const DVTextFramePtr frame = layer->designerFrame();
    const QRectF textRect = layer->mapRectToScene(layer->bounds());
    QWidget *viewport = chrome.canvas->viewport();
    const QPoint inside = chrome.canvas->mapFromScene(textRect.center());
    // A text frame's context menu: the clipboard commands and the arrangement only.
    chrome.select({layer});
    QMenu *menu = contextMenuAt(chrome, viewport->mapToGlobal(inside));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTitles(menu),
              (QStringList{localized("MenuItemCut"), localized("MenuItemCopy"),
                           localized("MenuItemPaste"), localized("MenuItemDelete"),
                           QStringLiteral("-"), localized("MenuItemArrange")}));
    menu->close();
    chrome.canvas->designerContentView()->deselectAll();
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, inside);
    DVTextEditingSession *session = chrome.mainView->textEditingSession();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->textField() && session->parametersView());
    EXPECT_EQ(session->textField()->text(), QStringLiteral("Summer"));
    EXPECT_TRUE(session->parametersView()->isVisible());
    ASSERT_NE(session->hotCorners(), nullptr);
    EXPECT_EQ(session->hotCorners()->hotCornerButtons().size(), 4);
    keepChromeScreenshot(chrome.project.window.get(), QStringLiteral("designer-text-panel"));

    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    int steps = chrome.undo().undoCount();
    const auto panel = [&chrome] {
        DVTextEditingSession *now = chrome.mainView->textEditingSession();
        return now ? now->parametersView() : nullptr;
    };
    // Each change: one undo step, the frame changed, the panel made afresh.
    const auto changed = [&chrome, &steps](const std::function<bool()> &applied) {
        const bool ok = QTest::qWaitFor(
            [&] { return applied() && chrome.undo().undoCount() == steps + 1; }, kWait);
        steps = chrome.undo().undoCount();
        return ok;
    };
    QTest::mouseClick(panel()->boldButton(), Qt::LeftButton);
    EXPECT_TRUE(changed([&] { return frame->isBold(); }));
    EXPECT_EQ(defaults.defaultTextBold(), 1.0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return panel() && panel()->boldButton()->isChecked(); }, kWait));
    QTest::mouseClick(panel()->underlineButton(), Qt::LeftButton);
    EXPECT_TRUE(changed([&] { return frame->isUnderlined(); }));
    EXPECT_EQ(defaults.defaultTextUnderlined(), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() != nullptr; }, kWait));
    if (panel()->italicButton()->isEnabled()) {
        QTest::mouseClick(panel()->italicButton(), Qt::LeftButton);
        EXPECT_TRUE(changed([&] { return frame->isItalic(); }));
        EXPECT_EQ(defaults.defaultTextItalic(), 1.0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel() != nullptr; }, kWait));
    }

    QLineEdit *size = panel()->stepperFontSize()->textField();
    size->setFocus();
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("30 pt"));
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_TRUE(changed([&] { return frame->textFontSize() == 30.0; }));
    EXPECT_EQ(defaults.defaultFontSize(), 30.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() != nullptr; }, kWait));

    QTest::mouseClick(panel()->stepperFontKarling()->upStepperButton(), Qt::LeftButton);
    EXPECT_TRUE(changed([&] { return frame->textFontKerling() == 20; }));
    EXPECT_EQ(defaults.defaultTextTracking(), 20.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() != nullptr; }, kWait));

    const qsizetype serif = panel()->fontNameDataSource().indexOf(QStringLiteral("DejaVu Serif"));
    ASSERT_GE(serif, 0);
    panel()->selectFont(int(serif));
    EXPECT_TRUE(changed([&] { return frame->fontName() == QStringLiteral("DejaVu Serif"); }));
    EXPECT_EQ(defaults.defaultFontFamilyName(), QStringLiteral("DejaVu Serif"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() != nullptr; }, kWait));

    // A run of colours in the picker is one step, from the colour before it.
    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
    QTest::mouseClick(panel()->colorButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&picker] { return picker.isShown(); }, kWait));
    for (const QColor &color : {QColor(0, 120, 0), QColor(255, 0, 0)})
        picker.colorDialog()->setCurrentColor(color);
    EXPECT_EQ(frame->colorOfText(), QColor(255, 0, 0));
    EXPECT_EQ(chrome.undo().undoCount(), steps);
    picker.close();
    EXPECT_TRUE(changed([&] { return frame->colorOfText() == QColor(255, 0, 0); }));
    EXPECT_EQ(defaults.defaultTextColor(), QStringLiteral("255 0 0"));
    chrome.undo().undo();
    EXPECT_EQ(frame->colorOfText(), QColor(20, 30, 40));
    chrome.undo().undo();
    EXPECT_EQ(frame->fontName(), QStringLiteral("DejaVu Sans"));

    // A press on a corner square reaches the canvas, not the field beneath it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() != nullptr; }, kWait));
    DVHotCornerButton *corner =
        chrome.mainView->textEditingSession()->hotCorners()->hotCornerButtons().at(2);
    struct PressCounter : QObject
    {
        int presses = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            presses += event->type() == QEvent::MouseButtonPress;
            return false;
        }
    } counter;
    viewport->installEventFilter(&counter);
    QTest::mousePress(corner, Qt::LeftButton, Qt::NoModifier, QPoint(7, 7));
    QTest::mouseRelease(corner, Qt::LeftButton, Qt::NoModifier, QPoint(7, 7));
    viewport->removeEventFilter(&counter);
    EXPECT_EQ(counter.presses, 1);
    // The canvas took the press, which ends editing.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return chrome.mainView->textEditingSession() == nullptr; }, kWait));

    // Editing again, Return ends it; the text frame keeps its text. (The commit fitted the
    // frame to its text, so the frame is found where it is now.)
    const QPoint insideFitted =
        chrome.canvas->mapFromScene(layer->mapRectToScene(layer->bounds()).center());
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, insideFitted);
    ASSERT_NE(chrome.mainView->textEditingSession(), nullptr);
    DVCutomTextField *field = chrome.mainView->textEditingSession()->textField();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return chrome.mainView->textEditingSession() == nullptr; }, kWait));
    EXPECT_EQ(frame->text(), QStringLiteral("Summer"));
    defaults.setDefaultTextBold(0.0);
    defaults.setDefaultTextUnderlined(0.0);
    defaults.setDefaultTextItalic(0.0);
}

// A copied photo frame comes back with Ctrl+V and a copied text with Edit > Paste and with the
// context menu's Paste: each copy centred on the visible middle of the spread and selected
// alone, each paste one undo step that takes it away again.
TEST(DesignerChromeWindowTest, CopiedFramesPasteCentredOnTheViewOneUndoStepEach)
{
    ChromeProject chrome;
    chrome.project.document.setFileURL(
        QUrl::fromLocalFile(chrome.project.home.filePath(QStringLiteral("Paste.fvproj"))));
    chrome.project.document.albumManager()->spreadAtIndex(0)->setTextFrames(
        {captionFrame(QStringLiteral("Summer"))});
    ASSERT_TRUE(chrome.enter(0));
    FVProjectWindow &window = *chrome.project.window;
    NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName))
        ->clearContents();
    const auto copy = mainMenuItem("copy:");
    const auto paste = mainMenuItem("paste:");
    window.makeFirstResponder(chrome.canvas);
    EXPECT_EQ(window.commands().validateMenuItem(paste.get()), false);

    // A click low on the top photo selects it; Ctrl+C copies it and records nothing.
    const QRectF photo = chrome.frameLayers().last()->sceneBoundingRect();
    clickCanvasAt(chrome, globalOfScene(chrome, QPointF(photo.center().x(),
                                                        photo.top() + 0.8 * photo.height())));
    ASSERT_EQ(chrome.layout().selectedFrames().size(), 1);
    const DVFramePtr original =
        DVTemplateLayout::asImageFrame(chrome.layout().selectedFrames().first());
    ASSERT_TRUE(original && original->imageFrame());
    const qsizetype framesBefore = chrome.layout().frames().size();
    int steps = chrome.undo().undoCount();
    QTest::keyClick(chrome.canvas, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(chrome.undo().undoCount(), steps);
    EXPECT_EQ(window.commands().validateMenuItem(paste.get()), true);
    const std::optional<QPointF> centre = chrome.canvas->designerManagerGetViewPortCenter();
    ASSERT_TRUE(centre);

    QTest::keyClick(chrome.canvas, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chrome.layout().frames().size() == framesBefore + 1; },
                                kWait));
    QList<DVObjectPtr> pasted = chrome.layout().selectedFrames();
    ASSERT_EQ(pasted.size(), 1);
    const DVFramePtr photoCopy = DVTemplateLayout::asImageFrame(pasted.first());
    ASSERT_TRUE(photoCopy && photoCopy->imageFrame());
    EXPECT_NE(photoCopy->uuid(), original->uuid());
    EXPECT_EQ(photoCopy->imageFrame()->uuid(), original->imageFrame()->uuid());
    EXPECT_NEAR(photoCopy->frame().center().x(), centre->x(), 2.0);
    EXPECT_NEAR(photoCopy->frame().center().y(), centre->y(), 2.0);
    DVContentView *content = chrome.canvas->designerContentView();
    DVRootLayer *copyLayer = content->getLayerWithIdentifier(photoCopy->uuid());
    ASSERT_NE(copyLayer, nullptr);
    EXPECT_EQ(content->selectedLayers(), QList<DVRootLayer *>{copyLayer});
    EXPECT_EQ(chrome.undo().undoCount(), steps + 1);
    keepChromeScreenshot(&window, QStringLiteral("designer-pasted-photo"));
    chrome.undo().undo();
    EXPECT_EQ(chrome.layout().frames().size(), framesBefore);
    EXPECT_EQ(content->getLayerWithIdentifier(photoCopy->uuid()), nullptr);
    chrome.undo().redo();
    EXPECT_EQ(chrome.layout().frames().size(), framesBefore + 1);
    EXPECT_NE(content->getLayerWithIdentifier(photoCopy->uuid()), nullptr);
    chrome.undo().undo();
    steps = chrome.undo().undoCount();

    // The text through the main menu: a copy with its text and size.
    DVTextView *text = textLayerOf(chrome);
    ASSERT_NE(text, nullptr);
    // The layout's updates after the paste left the text's size as it was.
    EXPECT_EQ(text->designerFrame()->textFontSize(), 24.0);
    clickCanvasAt(chrome, globalOfScene(chrome, text->sceneBoundingRect().center()));
    ASSERT_EQ(chrome.layout().selectedTextFrames().size(), 1);
    ASSERT_EQ(window.commands().validateMenuItem(copy.get()), true);
    EXPECT_TRUE(window.commands().performMenuAction(copy.get()));
    ASSERT_EQ(window.commands().validateMenuItem(paste.get()), true);
    EXPECT_TRUE(window.commands().performMenuAction(paste.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chrome.layout().frames().size() == framesBefore + 1; },
                                kWait));
    pasted = chrome.layout().selectedFrames();
    ASSERT_EQ(pasted.size(), 1);
    const DVTextFramePtr textCopy = DVTemplateLayout::asTextFrame(pasted.first());
    ASSERT_NE(textCopy, nullptr);
    EXPECT_NE(textCopy->uuid(), text->designerFrame()->uuid());
    EXPECT_EQ(textCopy->text(), QStringLiteral("Summer"));
    EXPECT_EQ(textCopy->textFontSize(), 24.0);
    EXPECT_NEAR(textCopy->frame().center().x(), centre->x(), 2.0);
    EXPECT_NEAR(textCopy->frame().center().y(), centre->y(), 2.0);
    EXPECT_EQ(chrome.undo().undoCount(), steps + 1);
    keepChromeScreenshot(&window, QStringLiteral("designer-pasted-text"));

    // Once more from the context menu of the copy.
    QMenu *menu = contextMenuAt(
        chrome,
        globalOfScene(
            chrome,
            content->getLayerWithIdentifier(textCopy->uuid())->sceneBoundingRect().center()));
    ASSERT_NE(menu, nullptr);
    QAction *pasteItem = menuAction(menu, "MenuItemPaste");
    ASSERT_TRUE(pasteItem && pasteItem->isEnabled());
    pasteItem->trigger();
    menu->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chrome.layout().frames().size() == framesBefore + 2; },
                                kWait));
    EXPECT_EQ(chrome.undo().undoCount(), steps + 2);
    chrome.undo().undo();
    chrome.undo().undo();
    EXPECT_EQ(chrome.layout().frames().size(), framesBefore);
}

// A text of 100,000 characters (the most a copied text frame carries) copied and pasted with
// the keys: the pasted frame, and the one copied, lie within the spread, in the designer and in
// the project file opened again.
TEST(DesignerChromeWindowTest, AHundredThousandCharacterTextPastesWithinTheSpread)
{
    ChromeProject chrome;
    const QString path = chrome.project.home.filePath(QStringLiteral("Long.fvproj"));
    chrome.project.document.setFileURL(QUrl::fromLocalFile(path));
    QString longText;
    while (longText.size() < 100000)
        longText += QStringLiteral("Summer by the sea, ");
    longText.truncate(100000);
    chrome.project.document.albumManager()->spreadAtIndex(0)->setTextFrames({captionFrame(longText)});
    ASSERT_TRUE(chrome.enter(0));
    const QSizeF spread = chrome.layout().spreadSize();
    const QRectF spreadRect(QPointF(0, 0), spread);
    const auto within = [&spreadRect](const QRectF &frame) {
        return frame.width() > 0 && frame.height() > 0 && spreadRect.contains(frame);
    };
    DVTextView *text = textLayerOf(chrome);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(within(text->designerFrame()->frame()))
        << LayoutBounds::describe(text->designerFrame()->frame()).toStdString();
    // The frame is clicked where it lies (its text runs on past it).
    clickCanvasAt(chrome, chrome.canvas->viewport()->mapToGlobal(
                              chrome.viewportPoint(text->designerFrame()->frame().center())));
    ASSERT_EQ(chrome.layout().selectedTextFrames().size(), 1);
    const qsizetype framesBefore = chrome.layout().frames().size();
    QTest::keyClick(chrome.canvas, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(chrome.canvas, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chrome.layout().frames().size() == framesBefore + 1; },
                                kWait));
    const DVTextFramePtr pasted = DVTemplateLayout::asTextFrame(chrome.layout().selectedFrames().value(0));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->text().size(), 100000);
    EXPECT_TRUE(within(pasted->frame())) << LayoutBounds::describe(pasted->frame()).toStdString();
    keepChromeScreenshot(chrome.project.window.get(), QStringLiteral("designer-pasted-long-text"));

    ASSERT_TRUE(chrome.project.document.saveDocument());
    FVProjectDocument reopened;
    FVError error;
    ASSERT_TRUE(reopened.readFromURL(QUrl::fromLocalFile(path), QStringLiteral("public.data"), &error))
        << error.message.toStdString();
    const QList<DVTextFramePtr> texts = reopened.albumManager()->spreadAtIndex(0)->textFrames();
    ASSERT_EQ(texts.size(), 2);
    for (const DVTextFramePtr &frame : texts) {
        EXPECT_EQ(frame->text().size(), 100000);
        EXPECT_TRUE(within(frame->frame())) << LayoutBounds::describe(frame->frame()).toStdString()
                                            << " on " << LayoutBounds::describe(spread).toStdString()
                                            << " at " << frame->textFontSize();
    }
}

// A guide dragged out of the ruler and then right-clicked takes the selection and opens no
// menu; the main menu offers what a selected guide allows; dragged off the spread, the guide
// goes as one undo step.
TEST(DesignerChromeWindowTest, ARightClickedGuideIsSelectedAndOpensNoMenu)
{
    ChromeProject chrome;
    ASSERT_TRUE(chrome.enter(0));
    FVProjectWindow &window = *chrome.project.window;
    DVRulerView *ruler = chrome.mainView->topRulerView();
    const auto sendTo = [](QWidget *widget, QEvent::Type type, const QPoint &global,
                           Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, widget->mapFromGlobal(QPointF(global)), QPointF(global), button,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    const auto drag = [&sendTo](QWidget *widget, const QPoint &from, const QPoint &to) {
        sendTo(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 8; ++i)
            sendTo(widget, QEvent::MouseMove, from + (to - from) * i / 8, Qt::NoButton,
                   Qt::LeftButton);
        sendTo(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    };
    const int steps = chrome.undo().undoCount();
    drag(ruler, ruler->mapToGlobal(ruler->rect().center()), chrome.globalPointOnSpread(0.5, 0.4));
    ASSERT_EQ(chrome.layout().staticGuides().size(), 1);
    const DVStaticGuidePtr guide = chrome.layout().staticGuides().first();
    DVContentView *content = chrome.canvas->designerContentView();
    DVRootLayer *guideLayer = content->getLayerWithIdentifier(guide->uuid());
    ASSERT_NE(guideLayer, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chrome.undo().undoCount() == steps + 1; }, kWait));

    // Nothing selected (Escape), the right click on the guide selects it alone.
    chrome.select({chrome.frameLayers().first()});
    window.makeFirstResponder(chrome.canvas);
    QTest::keyClick(chrome.canvas, Qt::Key_Escape);
    ASSERT_TRUE(content->selectedLayers().isEmpty());
    const QRectF line = guideLayer->sceneBoundingRect();
    const QPoint onGuide =
        globalOfScene(chrome, QPointF(line.left() + 0.3 * line.width(), line.center().y()));
    EXPECT_EQ(contextMenuAt(chrome, onGuide), nullptr);
    EXPECT_EQ(content->selectedLayers(), QList<DVRootLayer *>{guideLayer});
    keepChromeScreenshot(&window, QStringLiteral("designer-guide-right-clicked"));

    window.makeFirstResponder(chrome.canvas);
    struct Expected
    {
        const char *selector;
        bool enabled;
    };
    for (const Expected &item :
         {Expected{"copy:", true}, Expected{"deselectAll:", true},
          Expected{"copyFilenames:", false}, Expected{"processFlipHorizontally:", false},
          Expected{"processQuickLook:", false}}) {
        const auto action = mainMenuItem(item.selector);
        EXPECT_EQ(window.commands().validateMenuItem(action.get()), item.enabled) << item.selector;
    }

    // Dragged above the spread, the guide goes; undo brings it back.
    const QPoint above = globalOfScene(chrome, content->spreadLayer()->sceneBoundingRect().topLeft()
                                                   + QPointF(line.width() / 3, -30));
    drag(chrome.canvas->viewport(), onGuide, above);
    EXPECT_TRUE(chrome.layout().staticGuides().isEmpty());
    EXPECT_EQ(content->getLayerWithIdentifier(guide->uuid()), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chrome.undo().undoCount() == steps + 2; }, kWait));
    chrome.undo().undo();
    EXPECT_EQ(chrome.layout().staticGuides().size(), 1);
    EXPECT_NE(content->getLayerWithIdentifier(guide->uuid()), nullptr);
}

// While designing, the spreads list's browsing tools and Select All Spreads leave the menus and
// the designer's own hand and selection tools take the keys H and V; back in the album the
// browsing tools return with their keys.
TEST(DesignerChromeWindowTest, BrowsingToolItemsGiveWayToTheDesignersToolsWhileDesigning)
{
    ChromeProject chrome;
    FVProjectWindow &window = *chrome.project.window;
    const auto hand = mainMenuItem("onMenuItemHandTool:");
    const auto arrow = mainMenuItem("onMenuItemArrowTool:");
    const auto allSpreads = mainMenuItem("onMenuItemSelectAllSpreads:");
    const auto designerHand = mainMenuItem("designerInstrumentChanged:", 1);
    const auto designerSelection = mainMenuItem("designerInstrumentChanged:", 0);
    const auto validated = [&window](const std::unique_ptr<QAction> &item) {
        return window.commands().validateMenuItem(item.get()).value_or(false);
    };
    // Hidden while designing, and disabled as well where the canvas has the keys (the window
    // itself keeps Select All Spreads enabled behind its hidden item).
    const auto expectBrowsing = [&](bool designing, bool canvasKeys) {
        EXPECT_EQ(validated(allSpreads), !designing || !canvasKeys);
        EXPECT_EQ(allSpreads->isVisible(), !designing);
        for (const auto *item : {&hand, &arrow}) {
            EXPECT_EQ(validated(*item), !designing)
                << (*item)->property("selector").toString().toStdString();
            EXPECT_EQ((*item)->isVisible(), !designing);
        }
        EXPECT_EQ(hand->shortcut().toString(), designing ? QString() : QStringLiteral("H"));
        EXPECT_EQ(arrow->shortcut().toString(), designing ? QString() : QStringLiteral("V"));
        validated(designerHand);
        validated(designerSelection);
        EXPECT_EQ(designerHand->isVisible(), designing);
        EXPECT_EQ(designerSelection->isVisible(), designing);
        EXPECT_EQ(designerHand->shortcut(), designing ? QKeySequence(Qt::Key_H) : QKeySequence());
        EXPECT_EQ(designerSelection->shortcut(),
                  designing ? QKeySequence(Qt::Key_V) : QKeySequence());
    };
    {
        SCOPED_TRACE("album");
        expectBrowsing(false, false);
    }
    ASSERT_TRUE(chrome.enter(0));
    {
        SCOPED_TRACE("designing, the canvas with the keys");
        window.makeFirstResponder(chrome.canvas);
        ASSERT_TRUE(window.isFirstResponderDesignerView());
        expectBrowsing(true, true);
        EXPECT_TRUE(designerSelection->isChecked());
        keepChromeScreenshot(&window, QStringLiteral("designer-browsing-items-hidden"));
    }
    {
        SCOPED_TRACE("designing, a control panel field with the keys");
        QLineEdit *x = controlPanelOf(window)->stepperTextFieldX()->textField();
        window.makeFirstResponder(x);
        ASSERT_FALSE(window.isFirstResponderDesignerView());
        expectBrowsing(true, false);
    }
    ASSERT_TRUE(chrome.project.leaveDesigner());
    {
        SCOPED_TRACE("back in the album");
        expectBrowsing(false, false);
    }
}

// Editing a text in place, a press on its lower right corner square, a drag and a release
// resize the text frame as the canvas's handle does, as one undo step.
TEST(DesignerChromeWindowTest, AHotCornerDraggedWhileEditingResizesTheTextOneUndoStep)
{
    ChromeProject chrome;
    chrome.project.document.albumManager()->spreadAtIndex(0)->setTextFrames(
        {captionFrame(QStringLiteral("Summer"))});
    ASSERT_TRUE(chrome.enter(0));
    DVTextView *layer = textLayerOf(chrome);
    ASSERT_NE(layer, nullptr);
    const DVTextFramePtr frame = layer->designerFrame();
    const QRectF before = frame->frame();
    QWidget *viewport = chrome.canvas->viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier,
                       chrome.canvas->mapFromScene(layer->sceneBoundingRect().center()));
    DVTextEditingSession *session = chrome.mainView->textEditingSession();
    ASSERT_TRUE(session && session->hotCorners() && session->textField());
    const QSize fieldBefore = session->textField()->size();
    ASSERT_EQ(session->hotCorners()->hotCornerButtons().size(), 4);
    DVHotCornerButton *corner = session->hotCorners()->hotCornerButtons().at(2);
    const int steps = chrome.undo().undoCount();

    const QPoint start(7, 7);
    const QPoint step(12, 6);
    pressOn(corner, start, QEvent::MouseButtonPress, Qt::LeftButton);
    for (int i = 1; i <= 8; ++i)
        pressOn(corner, start + step * i, QEvent::MouseMove, Qt::LeftButton);
    pressOn(corner, start + step * 8, QEvent::MouseButtonRelease, Qt::NoButton);

    EXPECT_GT(frame->frame().width(), before.width() + 10);
    EXPECT_GT(frame->frame().height(), before.height());
    EXPECT_NEAR(frame->frame().x(), before.x(), 1.0);
    EXPECT_NEAR(frame->frame().y(), before.y(), 1.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chrome.undo().undoCount() == steps + 1; }, kWait));
    // Resizing with the mouse ended editing; editing again, the field spans the larger frame.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return chrome.mainView->textEditingSession() == nullptr; }, kWait));
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier,
                       chrome.canvas->mapFromScene(layer->sceneBoundingRect().center()));
    ASSERT_TRUE(chrome.mainView->textEditingSession()
                && chrome.mainView->textEditingSession()->textField());
    EXPECT_GT(chrome.mainView->textEditingSession()->textField()->width(), fieldBefore.width());
    EXPECT_EQ(frame->text(), QStringLiteral("Summer"));
    keepChromeScreenshot(chrome.project.window.get(),
                         QStringLiteral("designer-text-corner-resized"));
    chrome.undo().undo();
    EXPECT_NEAR(frame->frame().width(), before.width(), 0.5);
    EXPECT_NEAR(frame->frame().height(), before.height(), 0.5);
}
