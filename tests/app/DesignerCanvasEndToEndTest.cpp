// The designer's canvas draws what its model holds, in the real program on a virtual X server
// with a window manager, driven by the X server's own pointer and keyboard: the stacking after a
// delete and its undo, the selection box after a typed move or size, the colour a text is typed
// in, a Ctrl double click on a photo, and the text item's width after each kind of refresh. The
// canvas's pixels are compared with the spreads list's cell of the same spread.
#include "DesignerEditsTestSupport.h"
#include "ScreenshotSupport.h"

#include <designer/canvas/DVSelectionView.h>
#include <designer/chrome/DVInstrumentButton.h>
#include <designer/chrome/DVInstrumentsView.h>
#include <designer/chrome/DVRulerView.h>
#include <projectwindow/browser/ImageBrowserCollectionView.h>
#include <projectwindow/browser/ImageBrowserView.h>

#include <QGuiApplication>

namespace {

/// The layers of image frames by their place in the stacking, lowest first.
QList<DVRootLayer *> imagesByStacking(const MenusProgram &program)
{
    QList<DVRootLayer *> layers = program.imageLayers();
    std::stable_sort(layers.begin(), layers.end(), [&](DVRootLayer *a, DVRootLayer *b) {
        return program.stackingIndexOf(a->designerObject()->uuid())
               < program.stackingIndexOf(b->designerObject()->uuid());
    });
    return layers;
}

QString imageOf(const DVRootLayer *layer)
{
    const DVFramePtr frame = DVTemplateLayout::asImageFrame(layer->designerObject());
    return frame && frame->imageFrame() ? frame->imageFrame()->uuid() : QString();
}

/// The middle of a rectangle, shrunk to `fraction` of its size.
QRectF middleOf(const QRectF &rect, double fraction)
{
    const QSizeF size = rect.size() * fraction;
    return QRectF(rect.center() - QPointF(size.width(), size.height()) / 2, size);
}

/// How many pixels of the selection colour a region (logical pixels) holds.
int selectionPixelsIn(const QImage &picture, const QRectF &logical)
{
    const qreal ratio = picture.devicePixelRatio();
    const QRect region = QRectF(logical.topLeft() * ratio, logical.size() * ratio)
                             .toAlignedRect()
                             .intersected(picture.rect());
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = QColor::fromRgb(picture.pixel(x, y));
            if (c.red() > 220 && c.green() > 170 && c.green() < 235 && c.blue() < 60)
                ++count;
        }
    }
    return count;
}

} // namespace

// A photo's copy pasted over another photo, the lower photo deleted and brought back with
// Ctrl+Z, then a guide dragged out of the ruler over the two: the copy stays on top on the
// canvas, as in the spreads list, after each step.
TEST(DesignerCanvasEndToEndTest, StackingAfterADeleteAndItsUndoIsDrawnAsTheModelHoldsIt)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    DVTemplateLayout *layout = program.layout();
    const QList<DVRootLayer *> stack = imagesByStacking(program);
    ASSERT_GE(stack.size(), 2);
    const QString lowerUuid = stack.first()->designerObject()->uuid();
    DVRootLayer *upper = nullptr;
    for (DVRootLayer *layer : stack) {
        if (imageOf(layer) != imageOf(stack.first()))
            upper = layer;
    }
    ASSERT_NE(upper, nullptr) << "two photos that differ";
    const qsizetype frames = layout->frames().size();

    // The upper photo copied and pasted; its copy dragged by its corner to the lower photo's
    // middle, so that it covers a quarter of it.
    ServerInput::clickAt(program.globalPointOn(upper));
    ServerInput::key(Qt::Key_C, Qt::ControlModifier);
    ServerInput::key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return layout->frames().size() == frames + 1; }));
    const DVObjectPtr copy = layout->selectedFrames().value(0);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(program.stackingIndexOf(copy->uuid()), frames) << "the copy is on top";
    const auto lowerFrame = [&] { return layout->getFrameForUUID(lowerUuid); };
    const QRectF copyShown = editsViewportRect(program, copy->frame());
    const QRectF lowerShown = editsViewportRect(program, lowerFrame()->frame());
    const QPoint grip = (copyShown.topLeft() + QPointF(6, 6)).toPoint();
    QWidget *viewport = program.canvas->viewport();
    ServerInput::drag(viewport->mapToGlobal(grip),
                      viewport->mapToGlobal((lowerShown.center() + QPointF(6, 6)).toPoint()));
    const QRectF overlap = copy->frame().intersected(lowerFrame()->frame());
    ASSERT_GT(overlap.width() * overlap.height(), 0.1 * lowerFrame()->frame().width()
                                                      * lowerFrame()->frame().height());

    // What each step shows in the overlap, against the spreads list's cell and against the
    // lower photo's own colour where nothing covers it.
    const auto check = [&](const char *step) {
        SCOPED_TRACE(step);
        ServerInput::clickAt(program.globalPointOffTheSpread());
        ASSERT_TRUE(menusWaitFor([&] { return program.selection().isEmpty(); }));
        const QRectF shownOverlap = editsViewportRect(program, overlap);
        // Clear of the guide through the overlap's middle and of the frames' edges.
        const QRectF probe(shownOverlap.left() + shownOverlap.width() * 0.25,
                           shownOverlap.top() + shownOverlap.height() * 0.15,
                           shownOverlap.width() * 0.5, shownOverlap.height() * 0.2);
        const QRectF lowerAlone = middleOf(
            editsViewportRect(program, QRectF(lowerFrame()->frame().topLeft(), overlap.topLeft())),
            0.5);
        const QImage canvas = editsCanvasPicture(program);
        const QColor shown = editsMeanColour(canvas, probe);
        const QColor lowerColour = editsMeanColour(canvas, lowerAlone);
        const QImage cell = editsSaveAndTakeCellPicture(program);
        ASSERT_FALSE(cell.isNull());
        const QColor inCell = editsCellColourAt(program, cell, probe);
        EXPECT_LE(editsColourDistance(shown, inCell), 12)
            << "canvas " << shown.name().toStdString() << ", cell " << inCell.name().toStdString();
        EXPECT_GE(editsColourDistance(shown, lowerColour), 20)
            << "the lower photo " << lowerColour.name().toStdString() << " is drawn on top";
        keep(shownImage(program.window), QStringLiteral("designer-canvas-stacking-%1").arg(step));
    };
    check("pasted");

    // The lower photo deleted and brought back.
    ServerInput::clickAt(program.globalPointOn(
        program.canvas->designerContentView()->getLayerWithIdentifier(lowerUuid)));
    ASSERT_TRUE(menusWaitFor([&] {
        return program.selection().size() == 1 && program.selection().first()->uuid() == lowerUuid;
    }));
    ServerInput::key(Qt::Key_Delete);
    ASSERT_TRUE(menusWaitFor([&] { return layout->frames().size() == frames; }));
    ServerInput::key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return layout->frames().size() == frames + 1; }));
    ASSERT_LT(program.stackingIndexOf(lowerUuid), program.stackingIndexOf(copy->uuid()));
    check("deleted-and-undone");

    // A guide out of the top ruler, let go over the overlap.
    auto *ruler = program.window->findChild<DVRulerView *>(QStringLiteral("topRulerView"));
    ASSERT_NE(ruler, nullptr);
    const QPointF overlapCentre = editsViewportRect(program, overlap).center();
    ServerInput::drag(ruler->mapToGlobal(ruler->rect().center()),
                      viewport->mapToGlobal(overlapCentre.toPoint()));
    ASSERT_EQ(layout->staticGuides().size(), 1);
    check("guide-dragged");
}

// A photo moved with a typed X and sized with a typed W in the control panel: the selection box
// and its handles are drawn round the photo where it now is, not where it was.
TEST(DesignerCanvasEndToEndTest, ATypedXOrWBringsTheSelectionBoxAlong)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    DVControlPanelView *panel = program.mainView->controlPanelView();
    ASSERT_NE(panel, nullptr);
    const struct
    {
        const char *name;
        DVStepperTextField *field;
        double change;
    } cases[] = {
        {"typed X", panel->stepperTextFieldX(), 240},
        {"typed W", panel->stepperTextFieldWidth(), -300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DVRootLayer *photo = imagesByStacking(program).last();
        ServerInput::clickAt(program.globalPointOn(photo));
        ASSERT_TRUE(menusWaitFor([&] { return program.selection().size() == 1; }));
        const DVObjectPtr frame = program.selection().first();
        const QRectF before = frame->frame();
        const QRectF shownBefore = editsViewportRect(program, before);
        ASSERT_TRUE(menusWaitFor([&] { return c.field->isVisible(); }));
        const double typed = c.field->currentValue() + c.change;
        editsTypeInto(c.field->textField(), QString::number(typed, 'f', 0));
        ASSERT_TRUE(menusWaitFor([&] { return frame->frame() != before; }));
        // The pointer away, and time for anything late to be drawn.
        ServerInput::moveTo(program.globalPointOffTheSpread());
        QTest::qWait(500);

        const QRectF shownAfter = editsViewportRect(program, frame->frame());
        DVSelectionView *box = program.canvas->designerContentView()->selectionBox();
        ASSERT_NE(box, nullptr);
        // The box stays on the spread, as the photo's visible part does.
        const QRectF photoNow = photo->frame().intersected(
            program.canvas->designerContentView()->spreadLayer()->bounds());
        EXPECT_NEAR(box->frame().left(), photoNow.left(), 1.0);
        EXPECT_NEAR(box->frame().right(), photoNow.right(), 1.0);
        const QImage canvas = editsCanvasPicture(program);
        // The box's edge that moved: drawn where the photo's edge is, gone from where it was.
        const bool left = c.change > 0;
        const double edgeAfter = left ? shownAfter.left() : shownAfter.right();
        const double edgeBefore = left ? shownBefore.left() : shownBefore.right();
        ASSERT_GT(std::abs(edgeAfter - edgeBefore), 20.0);
        const QRectF band(0, shownAfter.top() + shownAfter.height() * 0.3, 7,
                          shownAfter.height() * 0.4);
        EXPECT_GT(selectionPixelsIn(canvas, band.translated(edgeAfter - 3, 0)), 10);
        EXPECT_EQ(selectionPixelsIn(canvas, band.translated(edgeBefore - 3, 0)), 0);
        keep(shownImage(program.window), QStringLiteral("designer-canvas-%1")
                                           .arg(QString::fromLatin1(c.name).replace(u' ', u'-')));
        // The photo's new place as the spreads list shows it.
        const QRectF inside = middleOf(shownAfter, 0.4);
        const QColor shown = editsMeanColour(editsCanvasPicture(program), inside);
        const QImage cell = editsSaveAndTakeCellPicture(program);
        EXPECT_LE(editsColourDistance(shown, editsCellColourAt(program, cell, inside)), 12);
    }
}

// A text in red (an existing one, and a new one made once red became the text colour) is typed
// in red: the in-place field shows what the canvas and the spreads list show once typing ends.
TEST(DesignerCanvasEndToEndTest, ATextIsTypedInItsOwnColour)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    const QColor red(220, 20, 30);
    const auto isRed = [](QRgb p) { return qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110; };
    const auto isDark = [](QRgb p) { return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; };
    const auto inkOf = [&](const QImage &picture, const QRectF &logical) {
        const qreal ratio = picture.devicePixelRatio();
        const QRect region = QRectF(logical.topLeft() * ratio, logical.size() * ratio)
                                 .toAlignedRect()
                                 .intersected(picture.rect());
        std::pair<int, int> ink{0, 0};
        for (int y = region.top(); y <= region.bottom(); ++y) {
            for (int x = region.left(); x <= region.right(); ++x) {
                ink.first += isRed(picture.pixel(x, y)) ? 1 : 0;
                ink.second += isDark(picture.pixel(x, y)) ? 1 : 0;
            }
        }
        return ink;
    };
    for (const bool newText : {false, true}) {
        SCOPED_TRACE(newText ? "a new text" : "an existing red text");
        MenusProgram program;
        ASSERT_TRUE(program.open());
        // What the text panel leaves behind once red was chosen for a text.
        DefaultsCenter::sharedInstance().setDefaultTextColor(QStringLiteral("220 20 30"));
        DefaultsCenter::sharedInstance().setDefaultFontSize(40);
        if (!newText)
            program.window->document()->albumManager()->spreadAtIndex(0)->textFrames().first()
                ->setColorOfText(red);
        ASSERT_TRUE(program.enterDesigner());
        QApplication::setCursorFlashTime(0);
        DVTextEditingSession *session = nullptr;
        if (newText) {
            auto *palette = program.mainView->instrumentsView();
            ServerInput::clickOn(palette->instrumentButtonWithTag(DVInstrumentsView::TextTool));
            ASSERT_TRUE(menusWaitFor([&] {
                return program.manager()->currentInstrumentType() == DVInstrumentsView::TextTool;
            }));
            const QRectF spread = editsSpreadInViewport(program);
            ServerInput::clickAt(program.canvas->viewport()->mapToGlobal(
                QPointF(spread.left() + spread.width() * 0.55, spread.top() + spread.height() * 0.8)
                    .toPoint()));
            ASSERT_TRUE(menusWaitFor([&] {
                session = program.mainView->textEditingSession();
                return session && session->textField() && session->textField()->hasFocus();
            }));
        } else {
            session = editsOpenText(program, program.textLayer());
            ASSERT_NE(session, nullptr);
            ServerInput::key(Qt::Key_End);
        }
        const DVTextFramePtr frame = session->textFrame();
        ASSERT_EQ(frame->colorOfText().rgb() & 0xffffff, red.rgb() & 0xffffff);
        editsType(QStringLiteral("sun"));
        DVCutomTextField *field = session->textField();
        ASSERT_TRUE(menusWaitFor([&] { return field->text().endsWith(QLatin1String("sun")); }));
        QTest::qWait(200);
        const std::pair<int, int> typing = inkOf(editsCanvasPicture(program), field->geometry());
        keep(shownImage(program.window),
             QStringLiteral("designer-canvas-red-typing-%1").arg(newText ? 2 : 1));
        EXPECT_GT(typing.first, 20) << "red ink while typing";
        // The caret is the only dark ink.
        EXPECT_LT(typing.second, typing.first / 3) << "dark ink while typing";

        ServerInput::key(Qt::Key_Escape);
        ASSERT_TRUE(menusWaitFor([&] { return !program.mainView->textEditingSession(); }));
        ServerInput::clickAt(program.globalPointOffTheSpread());
        QTest::qWait(200);
        const QRectF drawn = editsViewportRect(program, frame->frame());
        const std::pair<int, int> typed = inkOf(editsCanvasPicture(program), drawn);
        EXPECT_GT(typed.first, 20) << "red ink once typed";
        const QImage cell = editsSaveAndTakeCellPicture(program);
        ASSERT_FALSE(cell.isNull());
        const QRectF spread = editsSpreadInViewport(program);
        const QSizeF cellSize = QSizeF(cell.size()) / cell.devicePixelRatio();
        const QRectF inCell(QPointF((drawn.left() - spread.left()) / spread.width() * cellSize.width(),
                                    (drawn.top() - spread.top()) / spread.height() * cellSize.height()),
                            QSizeF(drawn.width() / spread.width() * cellSize.width(),
                                   drawn.height() / spread.height() * cellSize.height()));
        EXPECT_GT(inkOf(cell, inCell.adjusted(-2, -2, 2, 2)).first, 2) << "the cell's text is red";
    }
}

// A Ctrl double click on a photo selects it alone on the canvas and selects and shows its image
// in the image browser.
TEST(DesignerCanvasEndToEndTest, ACtrlDoubleClickOnAPhotoSelectsItAloneAndRevealsItsImage)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    auto *browser = dynamic_cast<ImageBrowserView *>(program.window->imageBrowserView());
    ASSERT_NE(browser, nullptr);
    auto *cells = qobject_cast<ImageBrowserCollectionView *>(browser->collectionView());
    ASSERT_NE(cells, nullptr);
    const QList<DVRootLayer *> photos = imagesByStacking(program);
    ASSERT_GE(photos.size(), 2);
    DVRootLayer *target = photos.first();
    const QString image = imageOf(target);
    ASSERT_FALSE(image.isEmpty());

    // Two frames selected on the canvas, another image in the browser.
    ServerInput::clickAt(program.globalPointOn(photos.at(1)));
    ServerInput::clickAt(program.globalPointOn(program.textLayer()), Qt::LeftButton,
                         Qt::ShiftModifier);
    ASSERT_TRUE(menusWaitFor([&] { return program.selection().size() == 2; }));
    const qint64 other = browser->arrayUUIDs().indexOf(imageOf(photos.at(1)));
    ASSERT_GE(other, 0);
    cells->selectCellAtIndex(other);
    ASSERT_EQ(cells->selectedImageUUIDs(), QStringList{imageOf(photos.at(1))});

    ServerInput::doubleClickAt(program.globalPointOn(target), Qt::ControlModifier);
    EXPECT_TRUE(menusWaitFor([&] {
        return program.selection().size() == 1
            && program.selection().first()->uuid() == target->designerObject()->uuid();
    })) << program.selection().size();
    EXPECT_TRUE(menusWaitFor([&] { return cells->selectedImageUUIDs() == QStringList{image}; }))
        << cells->selectedImageUUIDs().join(QLatin1Char(' ')).toStdString();
    const qint64 index = browser->arrayUUIDs().indexOf(image);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(cells->isVisible());
    EXPECT_TRUE(cells->visibleRect().contains(cells->rectForCellAtIndex(index)))
        << "the image's cell is in view";
    keep(shownImage(program.window), QStringLiteral("designer-canvas-ctrl-double-click"));
}

// The text item keeps its 3 view points of room after the text, whatever refreshed it: opening,
// a move, a zoom, typing, Undo, a typed X and a resize with a corner handle.
TEST(DesignerCanvasEndToEndTest, TheTextItemKeepsItsFittedWidthAfterEveryRefresh)
{
    if (!menusCanDrive())
        GTEST_SKIP() << "needs the X server's input and a window manager";
    MenusProgram program;
    ASSERT_TRUE(program.open());
    ASSERT_TRUE(program.enterDesigner());
    DVTextView *text = program.textLayer();
    ASSERT_NE(text, nullptr);
    const DVTextFramePtr frame = editsTextFrameOf(text);
    QWidget *viewport = program.canvas->viewport();
    const auto expectRoom = [&](const char *kind) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(menusWaitFor([&] { return !program.mainView->textEditingSession(); }));
        DVTextView *layer = program.textLayer();
        ASSERT_NE(layer, nullptr);
        const QRectF fitted = program.manager()->scaleFrame(layer->designerFrame()->frame());
        EXPECT_NEAR(layer->frame().width(), fitted.width() + 3.0, 1e-6);
        EXPECT_NEAR(layer->frame().left(), fitted.left(), 1e-6);
        DVSelectionView *box = program.canvas->designerContentView()->selectionBox();
        if (box && program.selection().size() == 1) {
            EXPECT_NEAR(box->frame().width(), fitted.width() + 3.0, 1.0) << "the box";
        }
    };
    expectRoom("opened");

    const QPoint on = program.globalPointOn(text);
    ServerInput::drag(on, on + QPoint(40, 30));
    ASSERT_TRUE(menusWaitFor([&] { return program.selection().size() == 1; }));
    expectRoom("moved");

    ServerInput::key(Qt::Key_Equal, Qt::ControlModifier);
    QTest::qWait(400);
    expectRoom("zoomed in");
    ServerInput::key(Qt::Key_0, Qt::ControlModifier);
    QTest::qWait(400);
    expectRoom("fitted");

    ASSERT_NE(editsOpenText(program, program.textLayer()), nullptr);
    ServerInput::key(Qt::Key_End);
    editsType(QStringLiteral(" sea"));
    ServerInput::key(Qt::Key_Return);
    expectRoom("typed");
    ServerInput::key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(menusWaitFor([&] { return frame->text() == QLatin1String("Summer"); }));
    expectRoom("undone");

    ServerInput::clickAt(program.globalPointOffTheSpread());
    ServerInput::clickAt(program.globalPointOn(program.textLayer()));
    DVStepperTextField *x = program.mainView->controlPanelView()->stepperTextFieldX();
    ASSERT_TRUE(menusWaitFor([&] { return x->isVisible(); }));
    const QRectF beforeTyped = frame->frame();
    editsTypeInto(x->textField(), QString::number(x->currentValue() + 150, 'f', 0));
    ASSERT_TRUE(menusWaitFor([&] { return frame->frame() != beforeTyped; }));
    // A typed X reopens nothing when no text was being typed.
    ServerInput::clickAt(program.globalPointOffTheSpread());
    expectRoom("typed X");

    ServerInput::clickAt(program.globalPointOn(program.textLayer()));
    ASSERT_TRUE(menusWaitFor([&] { return program.selection().size() == 1; }));
    const QRectF box = editsViewportRect(program, frame->frame());
    const QPoint corner = viewport->mapToGlobal(
        (QPointF(program.textLayer()->frame().width(), 0) + box.bottomLeft() + QPointF(-2, -2))
            .toPoint());
    const double heightBefore = frame->frame().height();
    ServerInput::drag(corner, corner + QPoint(30, 30));
    ASSERT_TRUE(menusWaitFor([&] { return frame->frame().height() != heightBefore; }))
        << "the corner handle sizes the text";
    expectRoom("resized");
}
