// The real inspector panel in a project window over a filled project: which selections it acts
// on, what each kind of selection shows, the edits with their undo steps, the border hint, the
// relink and replace requests and the stored section state. InspectorWindowTest is the same
// window end to end, with screenshots (run under Xvfb at 1x and 2x as well).
#include "InspectorWindowFixture.h"

#include "../../app/ScreenshotSupport.h"
#include <RecordingAlertService.h>

#include <projectwindow/inspector/ImageInfoView.h>
#include <projectwindow/inspector/InspectorWindowActions.h>
#include <projectwindow/inspector/ImageMetadataModel.h>
#include <projectwindow/inspector/ImageParametersView.h>
#include <projectwindow/inspector/MissingImageContextView.h>
#include <projectwindow/inspector/PreviewSuperview.h>

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <designer/objects/DVImageFrame.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageLabel.h>
#include <platform/NotificationCenter.h>
#include <platform/UndoManager.h>
#include <ui/controls/CropViewZoomSlider.h>
#include <ui/controls/OpenPageImageOverlayView.h>
#include <ui/controls/SharedColorPicker.h>

#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using InspectorTest::InspectorWindowFixture;

namespace {

// Gives a point in the widget's own coordinates, at mid height and the given share of the width.
// On a slider 200 wide, 0.05 gives x = 10. Tests state positions as fractions, so they don't
// depend on how wide the panel lays the slider out.
QPointF panelSliderPoint(QWidget *slider, double fraction)
{
    return QPointF(slider->width() * fraction, slider->height() / 2.0);
}

// Replaces the whole content of the field and commits it with Return, so the edit runs through the
// field's own handling of the key and not through a setter of the panel. Events are processed
// before returning, so callers can check the model on the next line.
void panelType(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::processEvents();
}

// Returns the element's index(), not its place in the loop, because the callers hand it on to
// timelineSelection() and element(). Without a match it returns -1, which callers must rule out
// before they use it.
qint64 firstPlacedElementWithRealImage(const InspectorWindowFixture &f)
{
    for (const TimelineElementPtr &e : f.album()->arrayTimelineElements()) {
        const ImageResourcePtr image = f.image(e->imageUUID());
        // The image is tested before its path is read, since an element may have no image. The
        // file must exist too: the album also holds an element whose original is gone, and no
        // picture could be loaded for that one.
        if (e->spreadIndex() >= 0 && image && QFileInfo::exists(image->pathToOriginalFile()))
            return e->index();
    }
    return -1;
}

} // namespace

TEST(InspectorPanelTest, SelectionsOfAnotherDocumentChangeNothing)
{
    InspectorWindowFixture f;
    PreviewSuperview *preview = f.preview();
    ASSERT_NE(preview, nullptr);
    FVProjectDocument other;
    // A valid selection of element 0, so if the panel ignores it, the reason can only be the
    // sender and not the content.
    const QVariantMap info = f.timelineSelection(0);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The sender is passed as a plain address. Apart from it, this is a selection the panel would
    // accept, so the test fails if the panel stops comparing the sender with its own document.
    center.postNotification(QString::fromLatin1(RightPanelSuperview::kPreviewShouldUpdateImageNotification),
                            static_cast<const void *>(&other), info);
    center.postNotification(QString::fromLatin1(RightPanelSuperview::kSpreadContextViewShouldUpdateNotification),
                            static_cast<const void *>(&other), {{QStringLiteral("selectedSpreadElement"), 1}});
    EXPECT_EQ(preview->currentTimelineElement(), nullptr);
    EXPECT_EQ(f.inspector->selectedPage(), 0);
    EXPECT_TRUE(preview->contentScrollView()->isHidden());

    // The own document's spread selection turns the page, and its absence turns it back.
    center.postNotification(QString::fromLatin1(RightPanelSuperview::kSpreadContextViewShouldUpdateNotification),
                            static_cast<const void *>(&f.window.document),
                            {{QStringLiteral("selectedSpreadElement"), 1}});
    EXPECT_EQ(f.inspector->selectedPage(), 1);
    center.postNotification(QString::fromLatin1(RightPanelSuperview::kSpreadContextViewShouldUpdateNotification),
                            static_cast<const void *>(&f.window.document), {});
    // The empty map has no selectedSpreadElement key at all. The missing key alone must bring the
    // panel back from page 1 to page 0.
    EXPECT_EQ(f.inspector->selectedPage(), 0);

    // Keys of the wrong type count as absent: nothing is selected, nothing breaks.
    f.post({{QStringLiteral("uuid"), 42},
            {QStringLiteral("selectionCount"), QStringLiteral("2")},
            {QStringLiteral("layoutFrameNoBleed"), QStringLiteral("frame")},
            {QStringLiteral("selectedTimelineElements"), QStringLiteral("0,1")},
            {QStringLiteral("spread_position"), 1.5}});
    EXPECT_EQ(preview->currentTimelineElement(), nullptr);
    // The count was sent as the string "2", which QVariant would willingly convert to a number. An
    // empty optional shows that the stored type is checked, not whether the value could be
    // converted.
    EXPECT_FALSE(preview->selection().selectionCount.has_value());
    EXPECT_FALSE(preview->selection().layoutFrameNoBleed);
    EXPECT_TRUE(preview->imageParametersView()->isHidden());
}

// All selections go to the same panel one after the other. Each block therefore also checks that
// the state left by the block before is taken back, so the order of the blocks is part of the
// test.
TEST(InspectorPanelTest, EachKindOfSelectionShowsItsSections)
{
    InspectorWindowFixture f;
    PreviewSuperview *preview = f.preview();
    ImageParametersView *parameters = preview->imageParametersView();
    const qint64 placed = firstPlacedElementWithRealImage(f);
    ASSERT_GE(placed, 0);
    const TimelineElementPtr element = f.element(placed);
    qint64 ghost = -1;
    // Keeps the first element outside the spreads: once ghost holds an index, the "ghost < 0" test
    // stops later matches from replacing it. With spread indexes 0, -1, -1 the second element's
    // index stays.
    for (const TimelineElementPtr &e : f.album()->arrayTimelineElements())
        ghost = e->spreadIndex() == -1 && ghost < 0 ? e->index() : ghost;
    ASSERT_GE(ghost, 0);

    // One timeline element in a spread: the image in its frame, everything editable.
    f.image(element->imageUUID())->setRating(4);
    // Rating and label are written to the image before the selection is posted, so the panel finds
    // them when it fills its views. The checks on imageInfoView() below expect exactly these two
    // values.
    f.image(element->imageUUID())->setLabelColorType(2);
    f.post(f.timelineSelection(placed));
    EXPECT_EQ(preview->currentTimelineElement(), element);
    EXPECT_FALSE(preview->contentScrollView()->isHidden());
    EXPECT_EQ(preview->imageName()->text(), f.image(element->imageUUID())->name());
    EXPECT_FALSE(parameters->isHidden());
    EXPECT_TRUE(parameters->isZoomControlsEnabled());
    EXPECT_TRUE(parameters->isStrokeControlsEnabled());
    EXPECT_TRUE(preview->openPageImageView()->isEnabled());
    EXPECT_FALSE(preview->designExpandedView()->isHidden());
    EXPECT_TRUE(preview->missingImageView()->isHidden());
    // The picture arrives some time after the selection. The crop scale checked next depends on
    // it, so the test has to wait here first.
    ASSERT_TRUE(f.waitForPreviewPicture());
    EXPECT_GT(preview->cropLayout().scale, 0);
    // Size, resolution, an empty row, then the camera's tags as ExifTool read them.
    const QList<ImageMetadataModel::Row> rows = preview->exifModel()->rows();
    // Stops the test before the at() calls below, which must not be given an index beyond the end
    // of the list.
    ASSERT_GE(rows.size(), 4);
    EXPECT_EQ(rows.at(0).first, localized("FrameWxH"));
    EXPECT_EQ(rows.at(1).first, localized("EffectivePPI"));
    EXPECT_TRUE(rows.at(2).first.isEmpty());
    // The tag is searched by value over all rows, because only the first three rows have a fixed
    // position.
    bool sawMake = false;
    for (const ImageMetadataModel::Row &row : rows)
        sawMake = sawMake || row.second == QLatin1String("Camera Co");
    EXPECT_TRUE(sawMake);
    EXPECT_EQ(preview->imageInfoView()->rating(), 4);
    EXPECT_EQ(preview->imageInfoView()->labelColor(), ImageLabel::colorForStandardType(2));
    EXPECT_EQ(preview->imageInfoView()->timesUsed(), 1);

    // One element of no spread: shown, nothing editable.
    f.post(f.timelineSelection(ghost));
    EXPECT_EQ(preview->currentTimelineElement(), f.element(ghost));
    EXPECT_TRUE(parameters->isHidden());
    // Hiding the view is not enough: the zoom and opacity flags were on for the placed element
    // above and must be switched off as well.
    EXPECT_FALSE(parameters->isZoomControlsEnabled());
    EXPECT_FALSE(parameters->isOpacityControlsEnabled());

    // Several elements: a count, border and opacity only.
    f.post({{QStringLiteral("selectionCount"), 2},
            {QStringLiteral("selected_in_ib"), false},
            {QStringLiteral("selectedTimelineElements"), QVariant::fromValue(IndexSet{0, 1})}});
    EXPECT_EQ(preview->imageName()->text(), localized("SelectedImages").arg(2));
    EXPECT_FALSE(parameters->isHidden());
    // Zoom and rotation are hidden here and not merely disabled, while the border controls stay
    // visible and usable for the whole group.
    EXPECT_TRUE(parameters->isZoomControlsHidden());
    EXPECT_TRUE(parameters->isRotateControlsHidden());
    EXPECT_FALSE(parameters->isStrokeControlsHidden());
    EXPECT_TRUE(parameters->isStrokeControlsEnabled());
    EXPECT_TRUE(preview->openPageImageView()->isHidden());

    // One image of the browser: shown, not editable, no warning.
    f.post(f.browserSelection(element->imageUUID()));
    // This is the same image that was editable above as a timeline element. The controls disappear
    // because of the kind of selection, not because of the image.
    EXPECT_EQ(preview->currentImageResource(), f.image(element->imageUUID()));
    EXPECT_TRUE(parameters->isHidden());
    EXPECT_FALSE(preview->openPageImageView()->isEnabled());
    EXPECT_TRUE(preview->warningLayoutFrameIcon()->isHidden());

    // Nothing: the project summary.
    f.post({{QStringLiteral("selectionCount"), 0}});
    EXPECT_TRUE(preview->contentScrollView()->isHidden());
    ASSERT_NE(preview->projectInfoWidget(), nullptr);
    EXPECT_FALSE(preview->projectInfoWidget()->isHidden());

    // An image whose original is gone: the relink view with its path.
    const qint64 lastPlaced = 8;
    // Element 8 of the fixture is placed and has an image record, but its file does not exist. The
    // check on the next line guards that precondition, without which the relink view would have no
    // reason to show.
    const ImageResourcePtr missing = f.image(f.element(lastPlaced)->imageUUID());
    ASSERT_FALSE(QFileInfo::exists(missing->pathToOriginalFile()));
    f.post(f.timelineSelection(lastPlaced));
    EXPECT_FALSE(preview->missingImageView()->isHidden());
    EXPECT_TRUE(preview->designExpandedView()->isHidden());
    EXPECT_EQ(preview->missingImageView()->imageFullPathTextField()->text(), missing->pathToOriginalFile());
    // The title is the file name without its last suffix only: "a.b.jpg" would give "a.b".
    EXPECT_EQ(preview->imageName()->text(), QFileInfo(missing->pathToOriginalFile()).completeBaseName());
    EXPECT_TRUE(preview->missingImageView()->imageFullPathTextField()->toolTip().contains(
        missing->pathToOriginalFile()));
}

TEST(InspectorPanelTest, DesignerSelectionsShowFramesAndSendEditsToTheDesigner)
{
    InspectorWindowFixture f;
    PreviewSuperview *preview = f.preview();
    f.actions.designerMode = true;
    // One layout frame serves as the frame without bleed, the original and the bleed frame in the
    // selection below, so bleed cannot influence the numbers checked here.
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(QRectF(100, 100, 600, 400));
    auto frame = std::make_shared<DVFrame>(layoutFrame);
    auto placement = std::make_shared<DVImageFrame>();
    placement->setUuid(QStringLiteral("image-0"));
    // The model keeps zoom as a factor and the panel shows per cent: 1.3 must appear as 130, and a
    // typed 150 must come back as 1.5.
    placement->setZoomScale(1.3);
    placement->setOriginOffset(QPointF(0.1, -0.05));
    frame->setImageFrame(placement);
    frame->setOpacity(0.8);
    // The selection carries only the frame's uuid. The panel gets the frame itself by asking the
    // window actions, so it has to be registered under that uuid before the selection is posted.
    f.actions.designerFrames.insert(frame->uuid(), frame);
    // The effective resolution falls as this factor grows: the 240 expected below is 300 / 1.25.
    f.actions.designerScaleFactors.insert(frame->uuid(), 1.25);

    QVariantMap info{{QStringLiteral("uuid"), frame->uuid()},
                     {QStringLiteral("selected_in_ib"), false},
                     {QStringLiteral("layoutFrameNoBleed"), QVariant::fromValue(LayoutFramePtr(layoutFrame))},
                     {QStringLiteral("layoutFrameOriginal"), QVariant::fromValue(LayoutFramePtr(layoutFrame))},
                     {QStringLiteral("layoutFrameBleed"), QVariant::fromValue(LayoutFramePtr(layoutFrame))}};
    f.post(info);
    EXPECT_EQ(preview->currentDesignerFrame(), frame);
    EXPECT_DOUBLE_EQ(preview->imageParametersView()->zoomValue(), 130);
    EXPECT_DOUBLE_EQ(preview->imageParametersView()->opacityValue(), 0.8);
    // The value is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(preview->currentLayoutEffectivePPI().has_value());
    EXPECT_DOUBLE_EQ(*preview->currentLayoutEffectivePPI(), 240);

    // A typed zoom goes to the designer unchanged.
    panelType(preview->imageParametersView()->zoomLevelTextField(), QStringLiteral("150"));
    // Guards the calls to last(), which need a list that isn't empty.
    ASSERT_FALSE(f.actions.designerCropCalls.isEmpty());
    EXPECT_EQ(f.actions.designerCropCalls.last().uuid, frame->uuid());
    EXPECT_DOUBLE_EQ(f.actions.designerCropCalls.last().zoom, 1.5);
    EXPECT_TRUE(f.actions.designerCropCalls.last().addToUndo);
    // The frame's other values go with it, also when its picture has not arrived yet.
    EXPECT_DOUBLE_EQ(f.actions.designerCropCalls.last().opacity, 0.8);
    EXPECT_DOUBLE_EQ(f.actions.designerCropCalls.last().rotateAngle, 0.0);
    // The offset must be the one set on the placement. A crop call carries all values of the
    // frame, so sending zeros here would move the picture although only the zoom was typed.
    EXPECT_NEAR(f.actions.designerCropCalls.last().offset.x(), 0.1, 1e-9);
    EXPECT_NEAR(f.actions.designerCropCalls.last().offset.y(), -0.05, 1e-9);
    EXPECT_DOUBLE_EQ(preview->openPageImageView()->imageScaleFactor(), 150);

    // One text frame.
    f.post({{QStringLiteral("textFrameSelected"), true}});
    EXPECT_EQ(preview->imageName()->text(), localized("TextFrameTitle"));
    EXPECT_TRUE(preview->designExpandedView()->isHidden());

    // Several frames, border edits go to all of them.
    f.post({{QStringLiteral("selectionCount"), 2},
            {QStringLiteral("selectedUUDs"), QStringList{frame->uuid(), QStringLiteral("other")}}});
    panelType(preview->imageParametersView()->strokeWidthTextField(), QStringLiteral("2 pt"));
    // Both uuids arrive in one call, joined in the order of the selection. "other" was never
    // registered as a designer frame and is still passed on.
    EXPECT_TRUE(f.actions.calls.contains(QStringLiteral("designerWidth %1,other").arg(frame->uuid())));
}

TEST(InspectorPanelTest, AZoomTypedBeforeThePictureArrivesKeepsTheImagesOtherValues)
{
    InspectorWindowFixture f;
    PreviewSuperview *preview = f.preview();
    // Unlike firstPlacedElementWithRealImage(), this collects every placed element with an image
    // record and doesn't ask for the file.
    std::vector<qint64> placed;
    for (const TimelineElementPtr &e : f.album()->arrayTimelineElements()) {
        if (e->spreadIndex() >= 0 && f.image(e->imageUUID()))
            placed.push_back(e->index());
    }
    ASSERT_GE(placed.size(), 2u);
    const TimelineElementPtr first = f.element(placed[0]);
    const TimelineElementPtr second = f.element(placed[1]);
    // Each value differs between the two elements and is set before either is selected, so a
    // mix-up would show: 0.4 on the second element would be the first one's opacity.
    first->setOpacity(0.4);
    first->setRotateAngle(0.2);
    second->setOpacity(0.7);
    second->setRotateAngle(0.05);

    // The first image's picture shown, then the second selected and its zoom typed at once:
    // neither the first image's values nor a fresh preview's may reach the second.
    f.post(f.timelineSelection(placed[0]));
    ASSERT_TRUE(f.waitForPreviewPicture());
    // There is no wait for the picture after this selection. A wait would remove the very
    // situation the test is about.
    f.post(f.timelineSelection(placed[1]));
    ASSERT_TRUE(preview->selection().layoutFrameOriginal);
    // An element keeps one zoom per type of layout frame. The type is worked out from the frame in
    // the selection, so that the test reads the same zoom the panel edits.
    const qint32 type = Utilities::layoutFrameTypeWithFrame(
        preview->selection().layoutFrameOriginal->frame());
    const double zoomBefore = second->zoomScaleForFrameType(type);
    panelType(preview->imageParametersView()->zoomLevelTextField(), QStringLiteral("150"));
    EXPECT_NE(second->zoomScaleForFrameType(type), zoomBefore);
    EXPECT_DOUBLE_EQ(second->opacity(), 0.7);
    EXPECT_DOUBLE_EQ(second->rotateAngle(), 0.05);
    // The late edit must not be written back to the element selected before, either.
    EXPECT_DOUBLE_EQ(first->opacity(), 0.4);
}

TEST(InspectorPanelTest, ZoomDragIsOneUndoStepThatRestoresThePress)
{
    InspectorWindowFixture f;
    PreviewSuperview *preview = f.preview();
    const qint64 placed = firstPlacedElementWithRealImage(f);
    ASSERT_GE(placed, 0);
    f.post(f.timelineSelection(placed));
    ASSERT_TRUE(f.waitForPreviewPicture());
    const TimelineElementPtr element = f.element(placed);
    const qint32 type = Utilities::layoutFrameTypeWithFrame(
        preview->selection().layoutFrameOriginal->frame());
    const double before = element->zoomScaleForFrameType(type);
    UndoManager *undo = f.window.document.undoManager();
    // Undo steps are counted from here, so steps already on the stack don't disturb the checks.
    const int steps = undo->undoCount();

    QWidget *slider = preview->imageParametersView()->zoomSlider();
    // Dragging from 5 to 60 per cent of the width passes through many zoom values, and all of them
    // together may leave only one undo step.
    InspectorTest::dragWidget(slider, panelSliderPoint(slider, 0.05), panelSliderPoint(slider, 0.6), 8);
    QApplication::processEvents();
    // A loose lower bound: it proves that the drag reached the model without tying the test to the
    // slider's exact scale.
    EXPECT_GT(element->zoomScaleForFrameType(type), before * 1.3);
    EXPECT_EQ(undo->undoCount(), steps + 1);
    undo->undo();
    // Undo must return to the value before the press. An undo step registered during the drag
    // would stop at a value in between.
    EXPECT_DOUBLE_EQ(element->zoomScaleForFrameType(type), before);
}

TEST(InspectorPanelTest, SeveralImagesOpacityDragIsOneUndoStep)
{
    InspectorWindowFixture f;
    PreviewSuperview *preview = f.preview();
    f.post({{QStringLiteral("selectionCount"), 2},
            {QStringLiteral("selectedTimelineElements"), QVariant::fromValue(IndexSet{0, 1})}});
    UndoManager *undo = f.window.document.undoManager();
    const int steps = undo->undoCount();
    const double before0 = f.element(0)->opacity();
    QWidget *slider = preview->imageParametersView()->opacitySlider();
    InspectorTest::dragWidget(slider, panelSliderPoint(slider, 0.9), panelSliderPoint(slider, 0.3), 6);
    QApplication::processEvents();
    // The drag ends at 30 per cent of the width. The limit of 0.5 leaves room for the handle and
    // the margins of the slider.
    EXPECT_LT(f.element(0)->opacity(), 0.5);
    // The second element must end at the same opacity as the first; the undo check below reads
    // only the first.
    EXPECT_DOUBLE_EQ(f.element(0)->opacity(), f.element(1)->opacity());
    EXPECT_EQ(undo->undoCount(), steps + 1);
    undo->undo();
    EXPECT_DOUBLE_EQ(f.element(0)->opacity(), before0);
    // One call names both indexes. The list of calls keeps growing, so it can still be searched
    // after the undo.
    EXPECT_TRUE(f.actions.calls.contains(QStringLiteral("hide 0,1")));
}

TEST(InspectorPanelTest, BorderColourAndWidthEditsOfOneImage)
{
    InspectorWindowFixture f;
    PreviewSuperview *preview = f.preview();
    const qint64 placed = firstPlacedElementWithRealImage(f);
    f.post(f.timelineSelection(placed));
    const TimelineElementPtr element = f.element(placed);
    UndoManager *undo = f.window.document.undoManager();
    int steps = undo->undoCount();

    // A width typed in centimetres is stored in inches with its unit, as one step.
    panelType(preview->imageParametersView()->strokeWidthTextField(), QStringLiteral("0.1 cm"));
    // 0.1 cm is 0.1 / 2.54, about 0.0394 inch. The tolerance allows for rounding on the way
    // through the text field.
    EXPECT_NEAR(element->strokeWidth(), 0.1 / 2.54, 1e-3);
    EXPECT_EQ(element->strokeType(), 0);
    EXPECT_EQ(undo->undoCount(), steps + 1);
    EXPECT_TRUE(f.actions.calls.contains(QStringLiteral("hide %1").arg(placed)));

    // One colour change from the popover: the colour-picking mode around it, one step.
    steps = undo->undoCount();
    // The picker is one shared object for the whole program. It is closed again below, which also
    // ends the edit and keeps it from staying open for later tests.
    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
    QTest::mouseClick(preview->imageParametersView()->strokeColorButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(picker.isShown());
    // Two colours are set during one session of the picker. Only the last may remain, and both
    // together count as one undo step.
    picker.colorDialog()->setCurrentColor(QColor(20, 160, 60));
    picker.colorDialog()->setCurrentColor(QColor(30, 170, 70));
    picker.close();
    QApplication::processEvents();
    // rgb() compares the 8-bit colour values and leaves out alpha and the way QColor stores the
    // colour.
    EXPECT_EQ(element->strokeColor().rgb(), QColor(30, 170, 70).rgb());
    EXPECT_EQ(undo->undoCount(), steps + 1);
    // The exact list is compared: the mode is entered once and left once, in this order, even
    // though the colour changed twice.
    EXPECT_EQ(f.actions.colorPickingModes, (QList<bool>{true, false}));
    undo->undo();
    EXPECT_NE(element->strokeColor().rgb(), QColor(30, 170, 70).rgb());
}

TEST(InspectorPanelTest, DisabledBorderControlsShowTheHint)
{
    InspectorWindowFixture f;
    // The options are returned as a map, so the change is made in a copy and set back. This
    // happens before the selection is posted, so the panel meets the lock when it sets up its
    // controls.
    QVariantMap specification = f.album()->specificationsOptions();
    specification.insert(QStringLiteral("allow_border_adjustment"), false);
    f.album()->setSpecificationsOptions(specification);
    PreviewSuperview *preview = f.preview();
    const qint64 placed = firstPlacedElementWithRealImage(f);
    f.post(f.timelineSelection(placed));
    const double width = f.element(placed)->strokeWidth();
    ImageParametersView *parameters = preview->imageParametersView();
    EXPECT_FALSE(parameters->strokeWidthSlider()->isEnabled());
    // A click at 80 per cent would change the width if the slider took it. The disabled slider
    // must answer with the hint instead and leave the width alone.
    InspectorTest::clickWidget(parameters->strokeWidthSlider(),
                               panelSliderPoint(parameters->strokeWidthSlider(), 0.8));
    QTest::mouseClick(parameters->strokeColorButton(), Qt::LeftButton);
    // Two entries, one for each click: the width slider and the colour button report the same hint
    // type.
    EXPECT_EQ(f.actions.hints, (QList<qint32>{5, 5}));
    EXPECT_DOUBLE_EQ(f.element(placed)->strokeWidth(), width);
}

TEST(InspectorPanelTest, RelinkAndReplaceReachTheWindow)
{
    InspectorWindowFixture f;
    const ImageResourcePtr missing = f.image(f.element(8)->imageUUID());
    f.post(f.timelineSelection(8));
    MissingImageContextView *view = f.preview()->missingImageView();
    ASSERT_FALSE(view->isHidden());
    QTest::mouseClick(view->relinkImageButton(), Qt::LeftButton);
    QTest::mouseClick(view->replaceImageButton(), Qt::LeftButton);
    ASSERT_EQ(f.actions.relinked.size(), 1);
    // Relinking takes a list of images, so one click records one list with one entry. Replacing
    // takes a single image, which is why the next check compares a flat list.
    EXPECT_EQ(f.actions.relinked.first(), QList<ImageResourcePtr>{missing});
    EXPECT_EQ(f.actions.replaced, QList<ImageResourcePtr>{missing});

    // Before any image both buttons do nothing.
    MissingImageContextView fresh;
    fresh.customInit();
    int asked = 0;
    fresh.relinkHandler = [&asked](const QList<ImageResourcePtr> &) { ++asked; };
    fresh.replaceHandler = [&asked](const ImageResourcePtr &) { ++asked; };
    // The methods are called directly and not through the buttons, so the check for a missing
    // image has to sit in the methods themselves. Both handlers are set, so an unguarded call
    // would be counted.
    fresh.relinkMissedImage();
    fresh.replaceMissedImage();
    EXPECT_EQ(asked, 0);
}

TEST(InspectorPanelTest, ClosingTheWindowStoresBothInspectorsSections)
{
    InspectorWindowFixture f;
    f.preview()->setCollapsibleViewsState(PreviewSuperview::kImageInformationBit);
    f.window.window->close();
    // 88 is 64 + 16 + 8. Only one section bit was set on the preview, so the stored number also
    // holds bits from elsewhere in the inspector.
    EXPECT_EQ(DefaultsCenter::sharedInstance().collapsibleViewsState(), 88);

    // Opening a section adds to what is open, never closes one.
    InspectorWindowFixture g;
    g.preview()->setCollapsibleViewsState(PreviewSuperview::kSpreadDesignBit);
    g.inspector->openColapsibleView(32);
    // The mask leaves only the bit that was open before. If opening a section assigned the state
    // and didn't add to it, this bit would be lost.
    EXPECT_EQ(g.preview()->collapsibleViewsState() & PreviewSuperview::kSpreadDesignBit,
              PreviewSuperview::kSpreadDesignBit);
    g.inspector->windowWillClose();
    // The sum is 184 and lacks the 64 that was part of the 88 stored before. Storing therefore
    // replaces the old number and doesn't merge with it.
    EXPECT_EQ(DefaultsCenter::sharedInstance().collapsibleViewsState(), 128 + 8 + 16 + 32);
}

TEST(InspectorPanelTest, EffectiveResolutionFollowsTheOutputScaleFactor)
{
    InspectorWindowFixture f;
    const qint64 placed = firstPlacedElementWithRealImage(f);
    const TimelineElementPtr element = f.element(placed);
    element->setOutputImageScaleFactor(1.25);
    f.post(f.timelineSelection(placed));
    // Row 1 holds the effective resolution: 300 / 1.25 = 240, as text without decimals.
    EXPECT_EQ(f.preview()->exifModel()->rows().at(1).second, QStringLiteral("240"));
    element->setOutputImageScaleFactor(0);
    // The factor changed without a new selection, so the panel is told to work the row out again.
    // With a factor of 0 there is no meaningful resolution: the row keeps its place and its value
    // is empty.
    f.preview()->updateEffectivePPI();
    EXPECT_TRUE(f.preview()->exifModel()->rows().at(1).second.isEmpty());
    // At the threshold (150 %) the warning shows with the enlargement.
    element->setOutputImageScaleFactor(1.5);
    f.post(f.timelineSelection(placed));
    ASSERT_TRUE(f.waitForPreviewPicture());
    EXPECT_FALSE(f.preview()->warningLayoutFrameIcon()->isHidden());
    // The tooltip gives the factor in per cent, so 1.5 appears as 150.
    EXPECT_TRUE(f.preview()->warningLayoutFrameIcon()->toolTip().contains(QStringLiteral("150")));
}

// End to end: the window as the user sees it, with pictures kept.
TEST(InspectorWindowTest, ImageInTheInspectorZoomBorderUndoAndRelink)
{
    InspectorWindowFixture f(4, false);
    f.open(QSize(1400, 900));
    FVProjectWindow *window = f.window.window.get();
    PreviewSuperview *preview = f.preview();
    const qint64 placed = firstPlacedElementWithRealImage(f);
    ASSERT_GE(placed, 0);
    // The timeline's click on a cell posts the element's selection.
    f.post(f.timelineSelection(placed));
    ASSERT_TRUE(f.waitForPreviewPicture());
    // Both sections are opened so that the pictures kept from here on show the design controls as
    // well as the image information.
    preview->setCollapsibleViewsState(PreviewSuperview::kSpreadDesignBit | PreviewSuperview::kImageInformationBit);
    keep(shownImage(window), QStringLiteral("inspector-image"));

    const TimelineElementPtr element = f.element(placed);
    UndoManager *undo = f.window.document.undoManager();
    const int steps = undo->undoCount();
    const qint32 type = Utilities::layoutFrameTypeWithFrame(preview->selection().layoutFrameOriginal->frame());
    const double zoomBefore = element->zoomScaleForFrameType(type);
    QWidget *slider = preview->imageParametersView()->zoomSlider();
    InspectorTest::dragWidget(slider, panelSliderPoint(slider, 0.05), panelSliderPoint(slider, 0.5), 10);
    panelType(preview->imageParametersView()->strokeWidthTextField(), QStringLiteral("4 pt"));
    // One step for the whole zoom drag and one for the typed width.
    EXPECT_EQ(undo->undoCount(), steps + 2);
    // The width is stored in inches: 4 points are 4 / 72, about 0.0556.
    EXPECT_NEAR(element->strokeWidth(), 4.0 / 72, 1e-6);
    keep(shownImage(window), QStringLiteral("inspector-zoom-border"));
    // Undo runs backwards: the first call takes back the border, the second the zoom. Both calls
    // are needed before the two checks below hold.
    undo->undo();
    undo->undo();
    EXPECT_DOUBLE_EQ(element->zoomScaleForFrameType(type), zoomBefore);
    EXPECT_NEAR(element->strokeWidth(), 0, 1e-9);

    f.post(f.timelineSelection(8));
    EXPECT_FALSE(preview->missingImageView()->isHidden());
    keep(shownImage(window), QStringLiteral("inspector-missing"));
    f.post({{QStringLiteral("selectionCount"), 2},
            {QStringLiteral("selectedTimelineElements"), QVariant::fromValue(IndexSet{0, 1})}});
    keep(shownImage(window), QStringLiteral("inspector-several"));
}

// A setting the album company locks says whose rule it is: the company's title is the
// message and the hint stands under it.
TEST(InspectorPanelTest, ALockedAdjustmentNamesTheCompanyAboveItsHint)
{
    InspectorWindowFixture f;
    QVariantMap specification = f.album()->specificationsOptions();
    specification.insert(QStringLiteral("company_name"), QStringLiteral("Harbor & Finch Bindery"));
    f.album()->setSpecificationsOptions(specification);
    // The expected title comes from the same options the window reads. The check after it makes
    // sure the company name really stands in front, so the comparison in the loop can't pass with
    // a title that lacks it.
    const QString title = AlbumSpecification(f.album()->specificationsOptions())
                              .createTitleForCompanyHints();
    ASSERT_TRUE(title.startsWith(QStringLiteral("Harbor & Finch Bindery"))) << title.toStdString();
    // Nothing hands this service to the actions; it collects the alerts shown while it exists. It
    // is declared first and so outlives the actions.
    RecordingAlertService alerts;
    // These are the window's real actions, not the recording ones of the fixture, which would only
    // note the hint type.
    ProjectWindowInspectorActions actions(f.window.window.get());
    const struct
    {
        qint32 type;
        const char *hint;
    } cases[] = {
        {AlbumManager::HintGapAdjustmentDisabled, "PopupHintGapAdjustmentDisabled"},
        {AlbumManager::HintBackgroundColorAdjustmentDisabled,
         "PopupHintBackgroundColorAdjustmentDisabled"},
        {AlbumManager::HintBorderAdjustmentDisabled,
         "PopupHintBorderColorAndWidthColorAdjustmentDisabled"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hint);
        // The service keeps the alerts of earlier rounds. Clearing them makes the count of one
        // below apply to this case alone, and first() then returns its alert.
        alerts.alerts.clear();
        actions.showHintWithType(c.type);
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_EQ(alerts.alerts.first().messageText, title);
        EXPECT_EQ(alerts.alerts.first().informativeText, localized(c.hint));
        // The alert offers no way to turn it off, so the user sees the explanation again at the
        // next attempt.
        EXPECT_FALSE(alerts.alerts.first().showsSuppressionButton);
    }
}
