// The text tool, the zoom keys and clear mode in a real project window, driven as a user would.
// Run on the offscreen platform by the test discovery and on a virtual X server at normal and
// at twice the density.
#include "DesignerBridgeTestSupport.h"

#include <WidgetImages.h>

#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVRootLayer.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVSelectionView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/canvas/DVTextView.h>
#include <designer/chrome/DVCutomTextField.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/chrome/DVInstrumentButton.h>
#include <designer/chrome/DVInstrumentsView.h>
#include <designer/chrome/DVTextEditingSession.h>
#include <designer/canvas/DVViewModeButton.h>
#include <designer/model/DVGuidesManagerInterface.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVTextFrame.h>
#include <designer/tools/DVResizeParameters.h>
#include <designer/tools/DVTextTool.h>
#include <foundation/DefaultsCenter.h>
#include <platform/UndoManager.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/FVProjectWindow.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace DesignerBridgeTest;

namespace textzoom {

constexpr int kWait = 10000;

/// A designer opened on a spread of real photos in a real window.
class TextZoomProject : public RealDesigner
{
public:
    TextZoomProject()
        : project(customTestSpecification(24), QStringLiteral("Landscape"), {3, 4})
    {
        DefaultsCenter::sharedInstance().setDesignerViewMode(0);
        DefaultsCenter::sharedInstance().setDesignerInstrumentsPanelFrame(QString());
        DefaultsCenter::sharedInstance().setDesignerClearModeKey(QString());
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



    void chooseTool(int tag) const
    {
        auto *palette = qobject_cast<DVInstrumentsView *>(canvas->designerInstrumentsView());
        ASSERT_NE(palette, nullptr);
        QTest::mouseClick(palette->instrumentButtonWithTag(tag), Qt::LeftButton);
        ASSERT_EQ(manager().currentInstrumentType(), quint64(tag));
    }

    double realSizes() const { return manager().contentScale() / manager().scaleOneToOneValue(); }

    /// A template point as a point of the canvas's viewport.
    /// Press, moves in steps, release, as the pointer goes.
    void drag(const QPoint &from, const QPoint &to, int steps = 10) const
    {
        dragOnCanvas(canvas, from, to, steps);
    }

    DesignerProject project;
};

void keepScreenshot(QWidget *window, const QString &name)
{
    const QImage shot = window->grab().toImage();
    const QString file = keepDesignerScreenshot(shot, name);
    QImageReader reader(file);
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << file.toStdString() << ": " << reader.errorString().toStdString();
    EXPECT_EQ(read.size(), shot.size());
    EXPECT_TRUE(isDrawnImage(read));
}

// A click with the text tool stands a one-line frame on the point and opens it; the typed text
// and Return are one undo step, and undoing it takes the new frame away again.
TEST(DesignerWindowTextZoomTest, TextToolClickMakesAFrameThatOneUndoStepTakesAway)
{
    TextZoomProject chrome;
    ASSERT_TRUE(chrome.enter(0));
    chrome.chooseTool(DVInstrumentsView::TextTool);
    const int texts = int(chrome.textFrames().size());
    const int steps = chrome.undo().undoCount();
    QWidget *viewport = chrome.canvas->viewport();
    const QPoint click = chrome.pointOnSpread(0.4, 0.7);
    const QPointF clickInTemplate = chrome.manager().scalePointToTemplateCoordinates(
        chrome.content()->convertPointToSpreadLayer(chrome.canvas->mapToScene(click)));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, click);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return chrome.textFrames().size() == texts + 1 && chrome.mainView->textEditingSession();
        },
        kWait));
    const DVTextFramePtr frame = chrome.textFrames().last();
    EXPECT_NEAR(frame->frame().left(), clickInTemplate.x(), 1.0);
    EXPECT_NEAR(frame->frame().bottom(), clickInTemplate.y(), 1.0);
    EXPECT_TRUE(frame->text().isEmpty());
    DVCutomTextField *field = chrome.mainView->textEditingSession()->textField();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([field] { return field->isVisible(); }, kWait));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Dunes"));
    // Alt+Return puts nothing in the one-line field.
    QTest::keyClick(field, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(field->text(), QStringLiteral("Dunes"));
    keepScreenshot(chrome.project.window.get(), QStringLiteral("designer-text-tool-typing"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->text() == QStringLiteral("Dunes"); }, kWait));
    EXPECT_TRUE(QTest::qWaitFor([&] { return chrome.undo().undoCount() == steps + 1; }, kWait))
        << chrome.undo().undoCount();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return chrome.mainView->textEditingSession() == nullptr; }, kWait));

    // Undo takes the text and with it the new frame; redo brings both back.
    chrome.undo().undo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return chrome.textFrames().size() == texts; }, kWait));
    EXPECT_EQ(chrome.content()->getLayerWithIdentifier(frame->uuid()), nullptr);
    chrome.undo().redo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chrome.textFrames().size() == texts + 1; }, kWait));
    EXPECT_EQ(chrome.textFrames().last()->text(), QStringLiteral("Dunes"));
    EXPECT_NE(chrome.content()->getLayerWithIdentifier(frame->uuid()), nullptr);
    chrome.undo().undo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return chrome.textFrames().size() == texts; }, kWait));
}

// Escape ends editing of a new frame without text; no undo step is left behind.
TEST(DesignerWindowTextZoomTest, EscapeEndsEditingOfANewFrame)
{
    TextZoomProject chrome;
    ASSERT_TRUE(chrome.enter(0));
    chrome.chooseTool(DVInstrumentsView::TextTool);
    const int steps = chrome.undo().undoCount();
    QTest::mouseClick(chrome.canvas->viewport(), Qt::LeftButton, Qt::NoModifier,
                      chrome.pointOnSpread(0.6, 0.5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chrome.mainView->textEditingSession(); }, kWait));
    DVCutomTextField *field = chrome.mainView->textEditingSession()->textField();
    ASSERT_TRUE(QTest::qWaitFor([field] { return field->isVisible(); }, kWait));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return chrome.mainView->textEditingSession() == nullptr; }, kWait));
    EXPECT_EQ(chrome.undo().undoCount(), steps);
}

// Ctrl+= and Ctrl+- on the canvas step through the levels: from real size in to 200 % and no
// further, out to 66.7 %; fit and real size come back from the menus' commands.
TEST(DesignerWindowTextZoomTest, ZoomKeysStepFromRealSizeAndFitLeavesItsMargin)
{
    TextZoomProject chrome;
    ASSERT_TRUE(chrome.enter(0));
    QWidget *viewport = chrome.canvas->viewport();
    chrome.project.window->designerBridge().realSizeModePressed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(chrome.realSizes() - 1.0) < 1e-9; }, kWait));
    // One output pixel per view point: a frame is as many points wide as its output pixels.
    const DVObjectPtr first = chrome.layout().frames().first();
    DVRootLayer *layer = chrome.content()->getLayerWithIdentifier(first->uuid());
    ASSERT_NE(layer, nullptr);
    EXPECT_NEAR(layer->sceneBoundingRect().width(),
                chrome.manager().scaleFrameFromTemplateToOutputCoordinates(first->frame()).width(),
                1.0);

    viewport->setFocus();
    QTest::keyClick(viewport, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(chrome.realSizes() - 2.0) < 1e-6; }, kWait));
    QTest::keyClick(viewport, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    QCoreApplication::processEvents();
    EXPECT_NEAR(chrome.realSizes(), 2.0, 1e-6);
    QTest::keyClick(viewport, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(chrome.realSizes() - 1.0) < 1e-6; }, kWait));
    QTest::keyClick(viewport, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return std::abs(chrome.realSizes() - 0.667) < 1e-4; }, kWait));
    keepScreenshot(chrome.project.window.get(), QStringLiteral("designer-zoom-66"));

    // Fit: the spread fits the visible area less 25 points along its tighter side.
    chrome.project.window->designerBridge().zoomToFitButtonPressed();
    const QRectF visible = chrome.content()->visibleRect();
    const QSizeF spread = chrome.content()->spreadLayer()->frame().size();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QSizeF now = chrome.content()->spreadLayer()->frame().size();
            return now.width() <= visible.width() - 24.0 && now.height() <= visible.height() - 24.0;
        },
        kWait));
    const QSizeF fitted = chrome.content()->spreadLayer()->frame().size();
    EXPECT_TRUE(std::abs(fitted.width() - (visible.width() - 25.0)) < 2.0
                || std::abs(fitted.height() - (visible.height() - 25.0)) < 2.0)
        << fitted.width() << " x " << fitted.height() << " in " << visible.width() << " x "
        << visible.height() << " (was " << spread.width() << ")";
}

// Holding the clear-mode key hides the selection, the palette and the bleed; releasing it
// brings them back.
TEST(DesignerWindowTextZoomTest, ClearModeKeyShowsTheSpreadCleanWhileHeld)
{
    TextZoomProject chrome;
    ASSERT_TRUE(chrome.enter(0));
    chrome.manager().parameters().displayMode = 1;
    chrome.canvas->updateViewMode();
    chrome.content()->selectAll();
    ASSERT_NE(chrome.content()->selectionBox(), nullptr);
    QWidget *palette = chrome.canvas->designerInstrumentsView();
    ASSERT_TRUE(palette && palette->isVisible());
    QWidget *viewport = chrome.canvas->viewport();
    viewport->setFocus();
    keepScreenshot(chrome.project.window.get(), QStringLiteral("designer-before-clear-mode"));

    QTest::keyPress(viewport, Qt::Key_Meta, Qt::MetaModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chrome.content()->isClearModeActivated(); }, kWait));
    EXPECT_EQ(chrome.content()->selectionBox()->opacity(), 0.0);
    EXPECT_TRUE(palette->isHidden());
    EXPECT_EQ(chrome.manager().parameters().displayMode, 0);
    keepScreenshot(chrome.project.window.get(), QStringLiteral("designer-clear-mode"));

    QTest::keyRelease(viewport, Qt::Key_Meta, Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chrome.content()->isClearModeActivated(); }, kWait));
    EXPECT_EQ(chrome.content()->selectionBox()->opacity(), 1.0);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(chrome.manager().parameters().displayMode, 1);
    chrome.manager().parameters().displayMode = 0;
    chrome.canvas->updateViewMode();
}

// A text frame of 12 points and 20 units high, its bottom-right handle dragged down to 40
// units: the font follows the height to 24 points, as one undo step that undo takes back.
TEST(DesignerWindowTextZoomTest, DraggingATextFrameTallerScalesItsFont)
{
    TextZoomProject chrome;
    ASSERT_TRUE(chrome.enter(0));
    chrome.manager().parameters().showSmartGuides = false;
    if (DVGuidesManagerInterface *guides = chrome.manager().guidesManager())
        guides->setIsNeedToHideSmartGuides(true);
    // At twice the real size a template unit is several view points: the drag lands within a
    // fraction of a unit.
    chrome.project.window->designerBridge().realSizeModePressed();
    QWidget *viewport = chrome.canvas->viewport();
    viewport->setFocus();
    QTest::keyClick(viewport, Qt::Key_Equal, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(chrome.realSizes() - 2.0) < 1e-6; }, kWait));

    // The frame stands in the middle of the view, clear of the photos' handles.
    const QPointF middle = chrome.manager().scalePointToTemplateCoordinates(
        chrome.content()->convertPointToSpreadLayer(chrome.content()->visibleRect().center()));
    DVTextTool *tool = DVTextTool::fromManager(chrome.manager());
    ASSERT_NE(tool, nullptr);
    const DVTextFramePtr frame = tool->createTextFrameWithRect(QRectF(middle, QSizeF()));
    ASSERT_NE(frame, nullptr);
    auto *layer =
        dynamic_cast<DVTextView *>(chrome.content()->getLayerWithIdentifier(frame->uuid()));
    ASSERT_NE(layer, nullptr);
    frame->setFrame(QRectF(middle.x(), middle.y() - 20.0, 90.0, 20.0));
    layer->designerObjectDidUpdateParameters(frame.get(), false);
    frame->setText(QStringLiteral("Harbour"));
    frame->setTextFontSize(12.0);
    layer->updateTextLayerWithFrame(frame);
    chrome.layout().deselectAll();
    chrome.content()->deselectAll();
    ASSERT_EQ(layer->currentDesignerFrameSize().height(), 20.0);

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                      chrome.viewportPoint(frame->frame().center()));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return chrome.content()->selectionBox() != nullptr; }, kWait));
    const DVSelectionView *box = chrome.content()->selectionBox();
    ASSERT_TRUE(box->isTextFrameSelected());
    const QPoint handle = chrome.canvas->mapFromScene(chrome.content()->convertPointFromSpreadLayer(
        box->pos() + box->handleRect(DVResizeModeBottomRight).center()));
    const int steps = chrome.undo().undoCount();
    const double drawnBefore = layer->drawnFont().pointSizeF();
    const double viewPointsPerUnit = chrome.manager().contentScale();
    // The corner goes where a frame twice as high has it (text frames keep their proportions).
    const QRectF start = frame->frame();
    chrome.drag(handle, chrome.viewportPoint(
                            QPointF(start.left() + 2.0 * start.width(), start.top() + 40.0)));

    ASSERT_TRUE(QTest::qWaitFor([&] { return chrome.undo().undoCount() == steps + 1; }, kWait))
        << chrome.undo().undoCount();
    // A pointer lands on whole view points: the height within one of them.
    const double height = frame->frame().height();
    EXPECT_NEAR(height, 40.0, 1.0 / viewPointsPerUnit);
    EXPECT_NEAR(frame->textFontSize(), 12.0 * height / 20.0, 1e-9);
    EXPECT_NEAR(frame->textFontSize(), 24.0, 12.0 / 20.0 / viewPointsPerUnit);
    EXPECT_NEAR(frame->frame().bottom(), middle.y() + 20.0, 1.0 / viewPointsPerUnit);
    // The canvas draws the text at that size.
    EXPECT_NEAR(layer->drawnFont().pointSizeF() / drawnBefore, height / 20.0, 1e-6);
    keepScreenshot(chrome.project.window.get(), QStringLiteral("designer-text-frame-resized"));

    chrome.undo().undo();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return std::abs(frame->frame().height() - 20.0) < 1e-9; }, kWait));
    EXPECT_NEAR(frame->textFontSize(), 12.0, 1e-9);
    chrome.undo().redo();
    EXPECT_NEAR(frame->frame().height(), height, 1e-9);
    EXPECT_NEAR(frame->textFontSize(), 12.0 * height / 20.0, 1e-9);
}

// Holding the clear-mode key while typing in a new frame: the field closes with the typed text
// committed as one step, frames without a photo and the quick buttons vanish; releasing the
// key brings the field back on the same frame, and the rest as it was.
TEST(DesignerWindowTextZoomTest, ClearModeWhileTypingKeepsTheTextAndReopensTheField)
{
    TextZoomProject chrome;
    ASSERT_TRUE(chrome.enter(0));
    // An empty frame drawn with the frame tool shows its cross.
    chrome.chooseTool(DVInstrumentsView::FrameTool);
    const int frames = int(chrome.layout().frames().size());
    chrome.drag(chrome.pointOnSpread(0.05, 0.1), chrome.pointOnSpread(0.15, 0.3));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return chrome.layout().frames().size() == frames + 1; }, kWait));
    const DVObjectPtr empty = chrome.layout().frames().last();
    DVRootLayer *emptyLayer = chrome.content()->getLayerWithIdentifier(empty->uuid());
    ASSERT_NE(emptyLayer, nullptr);

    chrome.chooseTool(DVInstrumentsView::TextTool);
    QTest::mouseClick(chrome.canvas->viewport(), Qt::LeftButton, Qt::NoModifier,
                      chrome.pointOnSpread(0.45, 0.55));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chrome.mainView->textEditingSession(); }, kWait));
    const DVTextFramePtr frame = chrome.mainView->textEditingSession()->textFrame();
    DVCutomTextField *field = chrome.mainView->textEditingSession()->textField();
    ASSERT_TRUE(QTest::qWaitFor([field] { return field->isVisible(); }, kWait));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Tide"));
    const int steps = chrome.undo().undoCount();
    QWidget *fit = chrome.canvas->fitModeButton();
    QWidget *realSize = chrome.canvas->realSizeModeButton();
    QWidget *bleed = chrome.canvas->bleedModeButton();
    const bool fitShown = fit->isVisible();
    const bool realSizeShown = realSize->isVisible();
    ASSERT_TRUE(bleed->isVisible());

    // The key goes down while the field has the keyboard.
    QTest::keyPress(field, Qt::Key_Meta, Qt::MetaModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chrome.content()->isClearModeActivated(); }, kWait));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !chrome.mainView->textEditingSession(); }, kWait));
    EXPECT_EQ(frame->text(), QStringLiteral("Tide"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return chrome.undo().undoCount() == steps + 1; }, kWait))
        << chrome.undo().undoCount();
    EXPECT_EQ(emptyLayer->opacity(), 0.0);
    EXPECT_TRUE(fit->isHidden());
    EXPECT_TRUE(realSize->isHidden());
    EXPECT_TRUE(bleed->isHidden());
    keepScreenshot(chrome.project.window.get(), QStringLiteral("designer-clear-mode-text"));

    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyRelease(focused, Qt::Key_Meta, Qt::NoModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chrome.content()->isClearModeActivated(); }, kWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chrome.mainView->textEditingSession(); }, kWait));
    EXPECT_EQ(chrome.mainView->textEditingSession()->textFrame(), frame);
    EXPECT_EQ(emptyLayer->opacity(), 1.0);
    EXPECT_EQ(fit->isVisible(), fitShown);
    EXPECT_EQ(realSize->isVisible(), realSizeShown);
    EXPECT_TRUE(bleed->isVisible());
    // Going on typing and Return make the next step.
    DVCutomTextField *again = chrome.mainView->textEditingSession()->textField();
    ASSERT_TRUE(QTest::qWaitFor([again] { return again->isVisible(); }, kWait));
    again->setFocus();
    QTest::keyClicks(again, QStringLiteral(" pool"));
    QTest::keyClick(again, Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return frame->text() == QStringLiteral("Tide pool"); }, kWait));
    EXPECT_TRUE(QTest::qWaitFor([&] { return chrome.undo().undoCount() == steps + 2; }, kWait))
        << chrome.undo().undoCount();
    chrome.undo().undo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->text() == QStringLiteral("Tide"); }, kWait));
}

QList<DVTextFramePtr> textFramesOf(const DVTemplateLayout &layout)
{
    QList<DVTextFramePtr> texts;
    for (const DVObjectPtr &object : layout.frames()) {
        if (auto text = DVTemplateLayout::asTextFrame(object))
            texts.append(text);
    }
    return texts;
}

// Holding the key while a text frame is edited closes the field; releasing it opens the field
// on the same frame. Only a frame that went meanwhile and had no text is made again, at the
// corner it had; one with text is not (it would come back empty, at a corner never kept).
TEST(DesignerWindowTextZoomTest, ClearModeClosesInPlaceEditingAndOpensItAgain)
{
    TextZoomProject chrome;
    ASSERT_TRUE(chrome.enter(0));
    DVManager *manager = &chrome.manager();
    DVContentView *canvas = chrome.content();
    const auto key = [canvas](QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, qtKey, modifiers);
        QCoreApplication::sendEvent(canvas, &event);
    };
    const struct
    {
        const char *text;
        bool frameGoesMeanwhile;
        bool madeAgain;
    } cases[] = {
        {"", false, false},
        {"Kept", false, false},
        {"", true, true},
        {"Kept", true, false},
    };
    DVTextTool *tool = DVTextTool::fromManager(*manager);
    ASSERT_NE(tool, nullptr);
    DVDesignerAreaMainView *mainView = chrome.mainView;
    ASSERT_NE(mainView, nullptr);
    DVTemplateLayout &layout = chrome.layout();
    const QPointF corner(420, 610);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + (c.frameGoesMeanwhile ? "\", gone" : "\""));
        const DVTextFramePtr frame = tool->createTextFrameWithRect(QRectF(corner, QSizeF()));
        ASSERT_NE(frame, nullptr);
        frame->setText(QString::fromLatin1(c.text));
        mainView->beginTextEditingForFrame(frame);
        ASSERT_NE(mainView->textEditingSession(), nullptr);
        const int steps = chrome.undo().undoCount();

        key(QEvent::KeyPress, Qt::Key_Meta, Qt::MetaModifier);
        ASSERT_TRUE(canvas->isClearModeActivated());
        EXPECT_EQ(mainView->textEditingSession(), nullptr);
        EXPECT_TRUE(layout.frames().contains(frame)) << "an empty frame stays while held";
        EXPECT_EQ(chrome.undo().undoCount(), steps) << "nothing typed, nothing recorded";
        ASSERT_EQ(canvas->clearModeEmptyTextFrameOrigin().has_value(), frame->text().isEmpty());
        if (canvas->clearModeEmptyTextFrameOrigin()) {
            EXPECT_NEAR(canvas->clearModeEmptyTextFrameOrigin()->x(), corner.x(), 1e-9);
            EXPECT_NEAR(canvas->clearModeEmptyTextFrameOrigin()->y(), corner.y(), 1e-9);
        }
        if (c.frameGoesMeanwhile)
            layout.removeFrame(frame);
        const qsizetype texts = textFramesOf(layout).size();

        key(QEvent::KeyRelease, Qt::Key_Meta, Qt::NoModifier);
        EXPECT_FALSE(canvas->isClearModeActivated());
        DVTextEditingSession *session = mainView->textEditingSession();
        if (!c.frameGoesMeanwhile) {
            ASSERT_NE(session, nullptr);
            EXPECT_EQ(session->textFrame(), frame);
            EXPECT_EQ(textFramesOf(layout).size(), texts);
        } else if (c.madeAgain) {
            ASSERT_EQ(textFramesOf(layout).size(), texts + 1);
            const DVTextFramePtr again = textFramesOf(layout).last();
            EXPECT_NE(again, frame);
            EXPECT_NEAR(again->frame().left(), corner.x(), 1e-6);
            EXPECT_NEAR(again->frame().bottom(), corner.y(), 1e-6);
            ASSERT_NE(session, nullptr);
            EXPECT_EQ(session->textFrame(), again);
        } else {
            EXPECT_EQ(textFramesOf(layout).size(), texts) << "no stray frame";
            EXPECT_EQ(session, nullptr);
        }
        mainView->endTextEditing();
        for (const DVTextFramePtr &text : textFramesOf(layout))
            layout.removeFrame(text);
    }
}

} // namespace textzoom
