// The whole designer tried as a user would, in one sitting: a spread of photos opened from its
// cell, frames moved and resized with snapping, a text added and given other attributes, a frame
// brought forward and flipped from the context menu, its photo cropped in the inspector, the
// designer left, and the spread exported to JPEG and to PDF. The files are read by programs of
// their own (libvips, qpdf, Ghostscript) and show the design the canvas showed. Run on the
// offscreen platform by the test discovery and on a virtual X server at both densities.
#include "DesignerBridgeTestSupport.h"

#include <WidgetImages.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVSelectionView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/canvas/DVTextView.h>
#include <designer/chrome/DVContextMenuManager.h>
#include <designer/chrome/DVControlPanelView.h>
#include <designer/chrome/DVCutomTextField.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/chrome/DVEditTextParametersView.h>
#include <designer/chrome/DVInstrumentButton.h>
#include <designer/chrome/DVInstrumentsView.h>
#include <designer/chrome/DVStepperTextField.h>
#include <designer/chrome/DVTextEditingSession.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/objects/DVTextFrame.h>
#include <designer/tools/DVResizeParameters.h>
#include <export/AlbumExporter.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <platform/UndoManager.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <projectwindow/inspector/ImageParametersView.h>
#include <projectwindow/inspector/PreviewSuperview.h>
#include <projectwindow/inspector/RightPanelSuperview.h>
#include <projectwindow/spreads/SpreadContentView.h>
#include <projectwindow/spreads/SpreadView.h>
#include <projectwindow/spreads/SpreadsCollectionView.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <render/FVSpreadRenderer.h>
#include <render/RenderImageLibrary.h>
#include <ui/controls/BackButton.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace DesignerBridgeTest;

namespace {

// In milliseconds. It caps each wait rather than fixing its length: QTest::qWaitFor returns as
// soon as its condition holds, so a passing run does not spend the twenty seconds.
constexpr int kSittingWait = 20000;

/// The window, its designer and the gestures of a user on the canvas.
struct Sitting : RealDesigner
{
    // The settings come from one instance shared by the process, so values left by earlier use are
    // overwritten before the window is built. Smart guides have to be on, because the move step of
    // the test expects a dragged edge to snap.
    Sitting()
        : project(customTestSpecification(24), QStringLiteral("Landscape"), {3, 3})
    {
        DefaultsCenter &settings = DefaultsCenter::sharedInstance();
        settings.setDesignerViewMode(0);
        settings.setDesignerInstrumentsPanelFrame(QString());
        settings.setDesignerViewShowSmartGuides(true);
        settings.setDesignerClearModeKey(QString());
        project.document.setFileURL(
            QUrl::fromLocalFile(project.home.filePath(QStringLiteral("Dunes.fvproj"))));
        // The two factories decide which concrete panels the window gets. The test later casts the
        // designer area to DesignerAreaMainViewAdapter and the right panel to RightPanelSuperview,
        // so other factories here would make those casts yield null.
        project.openWindow(QSize(1500, 950), &DesignerAreaMainViewAdapter::make,
                           [](ProjectWindowPanels &panels) {
                               panels.rightPanel = &RightPanelSuperview::makePanel;
                           });
    }

    // Call this once the window has switched to the designer and before using the canvas helpers
    // below. The order matters: the designer is taken from the window first, then the transitions
    // have to end, and then the photos must be drawn and the main view must report that it has
    // finished opening. Any stage that fails gives false and the later ones are not tried.
    bool opened()
    {
        if (!take(*project.window))
            return false;
        return waitForDesignerTransitions(*project.window, kSittingWait)
               && QTest::qWaitFor(
                   [this] { return canvasPicturesShown(canvas) && mainView->hasFinishedOpening(); },
                   kSittingWait);
    }

    // The test compares this with a count noted before a gesture, to see that a whole drag or one
    // button press adds a single undo step and not one per mouse move.
    int undoCount() const { return manager().undoManager()->undoCount(); }

    QPoint handlePoint(qint32 mode) const { return canvasHandlePoint(canvas, mode); }
    void click(const QPoint &at) const { clickOnCanvas(canvas, at); }
    void drag(const QPoint &from, const QPoint &to) const { dragOnCanvas(canvas, from, to); }
    /// The right press with its menu request, as the desktop gives them; the menu shown.
    QMenu *rightClick(const QPoint &at) const
    {
        QWidget *viewport = canvas->viewport();
        sendToCanvas(canvas, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        // The menu request is sent explicitly after the press, with the position both in viewport
        // and in global coordinates. sendEvent delivers it synchronously, so the shown menu can be
        // read on the next line. This depends on the menu being opened without a nested event
        // loop, since otherwise the call would not return until the menu closed.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &request);
        return mainView->contextMenuManager()->shownMenu();
    }
    /// A point of the frame that no frame stacked above it covers (its middle when none is).
    QPoint uncoveredPoint(const DVFramePtr &frame) const
    {
        // Tries a grid of seven by seven points, row by row from the top left, at eighths of the
        // frame. A frame with left edge 100 and width 80 is tried at x = 110, 120 and so on to
        // 170, so the edges themselves are left out.
        const QRectF rect = frame->frame();
        for (int row = 1; row < 8; ++row) {
            for (int column = 1; column < 8; ++column) {
                const QPointF point(rect.left() + rect.width() * column / 8.0,
                                    rect.top() + rect.height() * row / 8.0);
                bool covered = false;
                // Goes through all frames of the layout, texts included, not just the photos. An
                // object covers the point when its index is higher and its frame rectangle
                // contains the point; an object with an equal index does not count as above.
                for (const DVObjectPtr &object : layout().frames()) {
                    covered = covered
                              || (object != frame && object->index() > frame->index()
                                  && object->frame().contains(point));
                }
                if (!covered)
                    return viewportPoint(point);
            }
        }
        return viewportPoint(rect.center());
    }
    void chooseTool(quint64 tag) const
    {
        QTest::mouseClick(mainView->instrumentsView()->instrumentButtonWithTag(tag),
                          Qt::LeftButton);
    }

    // As a member of the derived type it is built after the RealDesigner base and destroyed before
    // it. The base is given the window later, by take() in opened().
    DesignerProject project;
};

// Compares with the localized title, so the search does not depend on the language of the run. It
// looks at the menu's own actions and does not descend into submenus, which is why the Arrange
// entries need a second call on that action's menu. Gives null when no title matches.
QAction *sittingMenuAction(const QMenu *menu, const char *titleKey)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == localized(titleKey))
            return action;
    }
    return nullptr;
}

// The picture is read back from the saved file, so the checks cover the file and not just the grab
// in memory. ASSERT_FALSE needs a function returning void and leaves this helper alone: the test
// goes on after it, with the failure recorded.
void keepSittingStep(QWidget *window, const QString &name)
{
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    const QString file = keepDesignerScreenshot(shot, QStringLiteral("sitting-") + name);
    QImageReader reader(file);
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << file.toStdString() << ": " << reader.errorString().toStdString();
    EXPECT_EQ(read.size(), shot.size());
    EXPECT_TRUE(isDrawnImage(read));
}

/// Runs a reader program; its exit status, with what it printed.
int runReader(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started, runs longer than two minutes or crashes gives -1, which
    // cannot be mistaken for success. When it did not start or finish, output keeps what it held
    // before the call.
    if (!process.waitForStarted(30000) || !process.waitForFinished(120000))
        return -1;
    if (output)
        *output = process.readAllStandardOutput() + process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

/// The trim area of an exported spread: the picture without its bleed on each side.
QImage trimOf(const QImage &exported, const QSizeF &bleedFraction)
{
    // The fraction is the bleed of one side over the full size, so it is taken off twice. A
    // picture 1000 pixels wide with a fraction of 0.03 loses 30 pixels left and right and keeps
    // 940.
    const double bx = exported.width() * bleedFraction.width();
    const double by = exported.height() * bleedFraction.height();
    return exported.copy(
        QRectF(bx, by, exported.width() - 2 * bx, exported.height() - 2 * by).toRect());
}

} // namespace

// The steps build on each other: the frames chosen for the move are the ones later resized,
// arranged, flipped and cropped, and the text is looked for again in the album and in the PDF.
// Conditions that later steps need are mostly ASSERTs, while results that can be judged alone are
// EXPECTs. The variable steps is read afresh before a gesture whose undo count is checked.
TEST(DesignerWindowSittingTest, AUserDesignsASpreadInOneSittingAndExportsItToJpegAndPdf)
{
    Sitting sitting;
    FVProjectWindow &window = *sitting.project.window;
    DesignerProject &project = sitting.project;
    // The cell is brought into view and the pending events are run before its cached picture is
    // read. The picture has to be taken before the designer opens, because it stands for the
    // spread before the visit in the comparisons at the end.
    project.panel->centerCellForFitMode(0);
    QCoreApplication::processEvents();
    const QImage cellPicture = project.panel->getCachedViewImageFroActiveSpreadWithIndex(0);
    ASSERT_FALSE(cellPicture.isNull());

    // Open: a double click on the spread's cell.
    auto *cell = qobject_cast<SpreadView *>(project.panel->spreadsTable()->cellAtIndex(0));
    ASSERT_NE(cell, nullptr);
    QTest::mouseDClick(cell->contentView(), Qt::LeftButton);
    ASSERT_TRUE(window.isDesignerViewMode());
    ASSERT_TRUE(sitting.opened());
    sitting.canvas->setFocus();
    keepSittingStep(&window, QStringLiteral("1-opened"));
    DVTemplateLayout &layout = sitting.layout();
    // Turns spread units into view points: a length on the spread times scale is a length on
    // screen, and a mouse distance divided by scale is a length on the spread.
    const double scale = sitting.manager().contentScale();
    const double middle = layout.spreadSize().width() / 2.0;
    int steps = sitting.undoCount();

    // Move: a frame's left edge let go three view points beside another frame's on the same
    // page lands on it.
    DVFramePtr moved;
    DVFramePtr other;
    for (const DVFramePtr &a : layout.allImageFrames()) {
        for (const DVFramePtr &b : layout.allImageFrames()) {
            // Takes the first pair whose left edges lie more than 20 spread units apart, so the
            // frame has a real way to go and is not aligned from the start. The centers must lie
            // on the same side of the middle, hence on one page. Once moved is set, the remaining
            // turns of the loops change nothing.
            if (!moved && a != b && std::abs(a->frame().x() - b->frame().x()) > 20
                && (a->frame().center().x() < middle) == (b->frame().center().x() < middle)) {
                moved = a;
                other = b;
            }
        }
    }
    ASSERT_TRUE(moved && other);
    const QRectF start = moved->frame();
    const QPoint from = sitting.viewportPoint(start.center());
    // With a scale of 0.5, a frame at 100 and the other at 200, the target is 206 and the drag is
    // 53 view points. Without snapping the frame would stop at 206, so landing within 0.01 of 200
    // shows that the guide pulled it in.
    const double target = other->frame().x() + 3.0 / scale;
    sitting.drag(from, from + QPoint(int(std::lround((target - start.x()) * scale)), 0));
    EXPECT_NEAR(moved->frame().x(), other->frame().x(), 0.01);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sitting.undoCount() == steps + 1; }, kSittingWait));
    steps = sitting.undoCount();

    // Resize: the other frame's right handle pulled in by forty view points.
    const QRectF otherStart = other->frame();
    // The moved frame now shares its left edge with this one and may lie over it, so the click
    // goes to a point where no higher frame would take it.
    sitting.click(sitting.uncoveredPoint(other));
    ASSERT_EQ(layout.selectedFrames().size(), 1);
    ASSERT_EQ(layout.selectedFrames().first(), other);
    ASSERT_NE(sitting.content()->selectionBox(), nullptr);
    const QPoint handle = sitting.handlePoint(DVResizeModeRight);
    sitting.drag(handle, handle - QPoint(40, 0));
    // Forty view points were pulled but just over twenty are demanded, which leaves room for
    // snapping on the way. With a scale of 0.5 that is a pull of 80 units and a required loss of
    // more than 40. The left edge must stay put, or the drag would have moved the frame instead.
    EXPECT_LT(other->frame().width(), otherStart.width() - 20.0 / scale);
    EXPECT_NEAR(other->frame().x(), otherStart.x(), 0.01);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sitting.undoCount() == steps + 1; }, kSittingWait));
    keepSittingStep(&window, QStringLiteral("2-moved-and-resized"));

    // A text: the text tool, a click low on the spread, typing and Return.
    sitting.chooseTool(DVInstrumentsView::TextTool);
    ASSERT_EQ(sitting.manager().currentInstrumentType(), quint64(DVInstrumentsView::TextTool));
    sitting.click(sitting.pointOnSpread(0.56, 0.93));
    // Waits for the session and its field together, as either may still be null after the click.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return sitting.mainView->textEditingSession()
                   && sitting.mainView->textEditingSession()->textField();
        },
        kSittingWait));
    DVCutomTextField *field = sitting.mainView->textEditingSession()->textField();
    ASSERT_TRUE(QTest::qWaitFor([field] { return field->isVisible(); }, kSittingWait));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Dunes"));
    QTest::keyClick(field, Qt::Key_Return);
    DVTextFramePtr text;
    // The new frame is recognized by its text, since the click gives no pointer to it. The wait
    // also requires the editing session to be gone, so the next double click starts from a
    // finished edit. The shared pointer found here is used until the export checks.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const DVObjectPtr &object : layout.frames()) {
                if (const DVTextFramePtr candidate = DVTemplateLayout::asTextFrame(object);
                    candidate && candidate->text() == QStringLiteral("Dunes"))
                    text = candidate;
            }
            return text && !sitting.mainView->textEditingSession();
        },
        kSittingWait));
    // The clicks that follow are meant to open and select objects, not to place another text.
    sitting.chooseTool(DVInstrumentsView::SelectionTool);

    // Its attributes: a double click opens the panel; bold, then a larger size.
    DVRootLayer *textLayer = sitting.content()->getLayerWithIdentifier(text->uuid());
    ASSERT_NE(textLayer, nullptr);
    // Aims at the middle of the drawn layer and not of the frame, because a text frame made by a
    // click has no width of its own.
    QTest::mouseDClick(sitting.canvas->viewport(), Qt::LeftButton, Qt::NoModifier,
                       sitting.canvas->mapFromScene(textLayer->sceneBoundingRect().center()));
    // Looks the panel up anew at each use and gives null when there is no session. No pointer is
    // thus held across an attribute change, after which the session or its panel may be a
    // different one.
    const auto panel = [&sitting] {
        DVTextEditingSession *session = sitting.mainView->textEditingSession();
        return session ? session->parametersView() : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() && panel()->isVisible(); }, kSittingWait));
    steps = sitting.undoCount();
    QTest::mouseClick(panel()->boldButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return text->isBold() && sitting.undoCount() == steps + 1; },
                                kSittingWait));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() != nullptr; }, kSittingWait));
    const double sizeBefore = text->textFontSize();
    QLineEdit *size = panel()->stepperFontSize()->textField();
    size->setFocus();
    // Selecting the old value makes the typed one replace it. A size of 24 is typed as "48 pt", so
    // the field also has to cope with the unit.
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("%1 pt").arg(sizeBefore * 2));
    QTest::keyClick(size, Qt::Key_Return);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return text->textFontSize() == sizeBefore * 2; }, kSittingWait));
    keepSittingStep(&window, QStringLiteral("3-text-attributes"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            DVTextEditingSession *session = sitting.mainView->textEditingSession();
            return session && session->textField();
        },
        kSittingWait));
    // The field is fetched again, as the pointer from the first session must not be used after
    // that session ended. Return then closes this session, which the arranging below needs.
    field = sitting.mainView->textEditingSession()->textField();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !sitting.mainView->textEditingSession(); }, kSittingWait));
    // The defaults are shared by the process, so the bold default is put to 0 here to keep this
    // sitting's bold from carrying over to later texts.
    DefaultsCenter::sharedInstance().setDefaultTextBold(0.0);

    // Arrange and flip from the context menu of the moved frame.
    DVRootLayer *movedLayer = sitting.content()->getLayerWithIdentifier(moved->uuid());
    ASSERT_NE(movedLayer, nullptr);
    const QPoint onMoved = sitting.uncoveredPoint(moved);
    sitting.click(onMoved);
    ASSERT_EQ(layout.selectedFrames(), QList<DVObjectPtr>{moved});
    QMenu *menu = sitting.rightClick(onMoved);
    ASSERT_NE(menu, nullptr);
    QAction *arrange = sittingMenuAction(menu, "MenuItemArrange");
    ASSERT_TRUE(arrange && arrange->menu());
    QAction *toBack = sittingMenuAction(arrange->menu(), "MenuItemSendToBack");
    QAction *toFront = sittingMenuAction(arrange->menu(), "MenuItemBringToFront");
    ASSERT_TRUE(toBack && toFront);
    // Either direction will do, depending on where the frame lies: one already at the back can
    // still be brought forward. The menu has to offer at least one of the two, and the choice is
    // kept for the check of the order.
    const bool sendBack = toBack->isEnabled();
    ASSERT_TRUE(sendBack || toFront->isEnabled());
    (sendBack ? toBack : toFront)->trigger();
    menu->close();
    const QList<DVFramePtr> stacked = layout.allImageFrames();
    std::vector<qint64> order;
    for (const DVFramePtr &frame : stacked)
        order.push_back(frame->index());
    const qint64 movedIndex = moved->index();
    // The index is compared among the photo frames, the moved one included: it must be the lowest
    // after sending back and the highest after bringing to front.
    EXPECT_EQ(movedIndex, sendBack ? *std::min_element(order.begin(), order.end())
                                   : *std::max_element(order.begin(), order.end()));
    ASSERT_NE(moved->imageFrame(), nullptr);
    const qint32 flips = moved->imageFrame()->flipType();
    // A fresh menu is asked for, because the first one was closed and its actions are not used
    // again.
    menu = sitting.rightClick(onMoved);
    ASSERT_NE(menu, nullptr);
    QAction *flip = sittingMenuAction(menu, "MenuItemFlipHorizontal");
    ASSERT_TRUE(flip && flip->isEnabled());
    flip->trigger();
    menu->close();
    // Bit 0 of the flip type must be inverted: from 2 the expected bit is 1, from 3 it is 0. The
    // other bits are not looked at here.
    EXPECT_EQ(moved->imageFrame()->flipType() & 1, (flips & 1) ^ 1);

    // Crop: the inspector's zoom for the selected frame's photo.
    auto *inspector = dynamic_cast<RightPanelSuperview *>(window.rightPanelSuperview());
    ASSERT_NE(inspector, nullptr);
    PreviewSuperview *preview = inspector->previewView();
    ASSERT_NE(preview, nullptr);
    // The inspector may follow the selection with a delay. A zoom typed before it shows this frame
    // could miss the frame the test means.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return preview->currentDesignerFrame() == moved; }, kSittingWait));
    const double zoomBefore = moved->imageFrame()->zoomScale();
    const double opacityBefore = moved->opacity();
    const qint32 flipsBefore = moved->imageFrame()->flipType();
    QLineEdit *zoom = preview->imageParametersView()->zoomLevelTextField();
    zoom->setFocus();
    // The field takes percent while zoomScale is a factor. A zoom of 1.0 is typed as 160 and must
    // become 1.6. Rounding to a whole percent shifts the result by at most 0.005, well within the
    // tolerance of 0.02.
    zoom->setText(QString::number(std::lround(zoomBefore * 100 + 60)));
    QTest::keyClick(zoom, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(moved->imageFrame()->zoomScale() - (zoomBefore + 0.6)) < 0.02; },
        kSittingWait));
    // The zoom alone changed, also when it was typed before the inspector had the picture.
    EXPECT_DOUBLE_EQ(moved->opacity(), opacityBefore);
    EXPECT_EQ(moved->imageFrame()->flipType(), flipsBefore);
    keepSittingStep(&window, QStringLiteral("4-arranged-flipped-cropped"));

    // The design as the canvas shows it, with nothing selected.
    sitting.canvas->setFocus();
    // The selection box would otherwise be part of the grabbed picture and count as a difference
    // from the exports. The wait after it lets the photo be drawn with its new zoom.
    sitting.content()->deselectAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvasPicturesShown(sitting.canvas); }, kSittingWait));
    QCoreApplication::processEvents();
    const QImage shown = sitting.canvas->viewport()->grab().toImage();
    const QRectF spreadView =
        sitting.canvas->mapFromScene(sitting.content()->spreadLayer()->sceneBoundingRect())
            .boundingRect();
    const qreal ratio = shown.devicePixelRatio();
    // The grab is in device pixels and the spread's rectangle in logical ones, so position and
    // size are multiplied by the ratio: at 2, a rectangle 600 wide at x = 50 becomes 1200 at x =
    // 100. The intersection matters because QImage::copy fills whatever lies outside the image
    // with blank pixels.
    const QImage designed =
        shown.copy(QRectF(spreadView.topLeft() * ratio, spreadView.size() * ratio)
                       .toAlignedRect()
                       .intersected(shown.rect()));
    // Copied while the designer is still open, so that the checks after the export need nothing
    // from its layout.
    const QRectF textRect = text->frame();
    const QSizeF spreadSize = layout.spreadSize();

    // Leave with the control panel's back button.
    auto *adapter = dynamic_cast<DesignerAreaMainViewAdapter *>(window.designerArea());
    QTest::mouseClick(adapter->controlPanel()->backButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isDesignerViewMode(); }, kSittingWait));
    ASSERT_TRUE(waitForDesignerTransitions(window, kSittingWait));
    keepSittingStep(&window, QStringLiteral("5-left"));
    // Read from the document's album and not from the layout, so this shows that the edits reached
    // the model which the export works from.
    const SpreadElementPtr spread = project.document.albumManager()->spreadAtIndex(0);
    ASSERT_NE(spread, nullptr);
    bool keptText = false;
    for (const DVTextFramePtr &frame : spread->textFrames())
        keptText = keptText || (frame->text() == QStringLiteral("Dunes") && frame->isBold());
    EXPECT_TRUE(keptText);

    // Export to JPEG and to PDF, as the export window runs them.
    const AlbumManager &album = *project.document.albumManager();
    const QSizeF bleed = album.bleedSizeInInches(true);
    const QSizeF print = album.outputSizeInInches(true);
    // The files hold the bleed round the trim area that the canvas shows.
    const QSizeF bleedFraction(bleed.width() / print.width(), bleed.height() / print.height());
    // The folder and the files in it are deleted when this object goes out of scope; the pictures
    // worth keeping are saved apart as screenshots.
    QTemporaryDir output;
    const auto exportAs = [&](FVSpreadRenderer::ExportFileType type, const QString &folder) {
        return exportFirstSpreadForPrint(project, type, folder, QStringLiteral("Dunes"));
    };

    const QStringList jpegs =
        exportAs(FVSpreadRenderer::ExportFileTypeJPEG, output.filePath(QStringLiteral("jpeg")));
    ASSERT_EQ(jpegs.size(), 1);
    QByteArray said;
    ASSERT_EQ(runReader(QStringLiteral("vipsheader"),
                        {QStringLiteral("-f"), QStringLiteral("width"), jpegs.first()}, &said),
              0)
        << said.toStdString();
    // The expected pixel width is inches times dots per inch, bleed included: 20 inches at 300
    // would be 6000. The program's error output is part of said, so an extra message would make
    // the conversion to a number give 0.
    EXPECT_NEAR(said.trimmed().toDouble(), print.width() * album.outputDpi(), 1.0);
    // libvips decodes the file; its PNG is what the comparison reads.
    const QString decoded = output.filePath(QStringLiteral("jpeg-decoded.png"));
    ASSERT_EQ(runReader(QStringLiteral("vips"),
                        {QStringLiteral("resize"), jpegs.first(), decoded, QStringLiteral("0.1")},
                        &said),
              0)
        << said.toStdString();
    const QImage jpeg(decoded);
    ASSERT_FALSE(jpeg.isNull());
    keepDesignerScreenshot(jpeg, QStringLiteral("sitting-6-exported-jpeg"));
    const QImage jpegTrim = trimOf(jpeg, bleedFraction);
    // A smaller value means more alike. Being close to the design is not enough alone, since a
    // small edit might also leave the old spread within the limit. The picture from before the
    // visit must therefore differ by over 3 more: if the design gives 5, the old one has to exceed
    // 8.
    const double jpegSame = pictureDifference(designed, jpegTrim);
    EXPECT_LT(jpegSame, 12.0);
    EXPECT_GT(pictureDifference(cellPicture, jpegTrim), jpegSame + 3.0);

    const QStringList pdfs =
        exportAs(FVSpreadRenderer::ExportFileTypePDF, output.filePath(QStringLiteral("pdf")));
    ASSERT_EQ(pdfs.size(), 1);
    // qpdf reports warnings as well as errors with a non-zero status, so either fails this check.
    // It is not fatal, and the page is still rendered and compared.
    EXPECT_EQ(runReader(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdfs.first()}, &said),
              0)
        << said.toStdString();
    const QString page = output.filePath(QStringLiteral("pdf-page.png"));
    // Rendered at 30 dots per inch, a page 20 inches wide gives 600 pixels, enough for a
    // comparison of the whole picture.
    ASSERT_EQ(
        runReader(QStringLiteral("gs"),
                  {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                   QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=png16m"),
                   QStringLiteral("-r30"), QStringLiteral("-sOutputFile=") + page, pdfs.first()},
                  &said),
        0)
        << said.toStdString();
    const QImage pdf(page);
    ASSERT_FALSE(pdf.isNull());
    keepDesignerScreenshot(pdf, QStringLiteral("sitting-7-exported-pdf"));
    const QImage pdfTrim = trimOf(pdf, bleedFraction);
    const double pdfSame = pictureDifference(designed, pdfTrim);
    EXPECT_LT(pdfSame, 12.0);
    EXPECT_GT(pictureDifference(cellPicture, pdfTrim), pdfSame + 3.0);
    // The text is the PDF's own text, where the designer put it.
    ASSERT_EQ(
        runReader(QStringLiteral("gs"),
                  {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                   QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=txtwrite"),
                   QStringLiteral("-sOutputFile=-"), pdfs.first()},
                  &said),
        0);
    EXPECT_TRUE(said.contains("Dunes")) << said.toStdString();
    // Its part of the page differs from the same place of the spread before the visit.
    // The text runs right of its frame's origin (a frame made by a click keeps no width) and
    // below its top, by about its line height.
    const double line = std::max(textRect.height(), 1.0);
    // Spread units are converted to pixels of the trimmed page. On a spread 1000 wide shown in 600
    // pixels, a text at x = 560 starts at pixel 336, and a line height of 40 gives an area 4 × 40
    // / 1000 × 600 = 96 pixels wide.
    const QRectF textPart(textRect.x() / spreadSize.width() * pdfTrim.width(),
                          textRect.y() / spreadSize.height() * pdfTrim.height(),
                          4 * line / spreadSize.width() * pdfTrim.width(),
                          2 * line / spreadSize.height() * pdfTrim.height());
    // Stretched to exactly the size of the trimmed page, so that the same rectangle cuts the same
    // place out of both pictures.
    const QImage cellScaled =
        cellPicture.scaled(pdfTrim.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_GT(pictureDifference(pdfTrim.copy(textPart.toAlignedRect()),
                                cellScaled.copy(textPart.toAlignedRect())),
              4.0);
}
