/*
 * Joins the open layout designer to its project window: answers the designer's questions about
 * images and spreads, carries inspector edits, toolbar presses and menu commands to the canvas,
 * and keeps menu actions in step with the mode. The methods look up the document, the designer
 * area or the DVManager through m_window at call time, and where one is absent they commonly
 * return null, false or an empty value instead of reporting an error. Frame edits travel through
 * m_designerArea, while the template gap and the page colours go straight to the DVManager. View
 * switches kept in DefaultsCenter are shared by the windows, so some presses are also passed on to
 * other windows that have a designer open.
 */
#include "ProjectDesignerBridge.h"
#include "FVProjectWindow.h"

#include "DesignerAreaInterface.h"
#include "ImageMenuCommands.h"
#include "ProjectWindowApplication.h"
#include "browser/ImageBrowserViewInterface.h"
#include "inspector/RightPanelSuperviewInterface.h"
#include "spreads/ForceDropHintView.h"
#include "timeline/TimelineViewInterface.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <designer/model/DVDropManager.h>
#include <designer/model/DVGuidesManagerInterface.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/Utilities.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <librarydb/DBLibraryWrapper.h>
#include <templates/TemplateLayout.h>
#include <templates/TemplateTranslationUtilities.h>

#include <QAction>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QImageReader>
#include <QMenu>
#include <QPointer>

namespace {

// Shared lookup for the image methods below. A null document, a document without an images manager
// and an unknown uuid all end as a null resource, so callers have one case to test.
ImageResourcePtr designerImageResource(const FVProjectDocument *document, const QString &uuid)
{
    const ImagesManager *images = document ? document->imagesManager() : nullptr;
    return images ? images->dictImageResources().value(uuid) : nullptr;
}

} // namespace

// Images for the drop manager

bool ProjectDesignerBridge::isLandscapeImage(const QString &imageUUID)
{
    const ImageResourcePtr image = designerImageResource(m_window.m_document, imageUUID);
    // An unknown image counts as not landscape.
    return image && image->isLandscape();
}

// Size of the small image on disk, not of the original file; originalImageSize() gives the other
// one. The two can differ widely, so they must not be mixed in one calculation.
QSizeF ProjectDesignerBridge::imageSize(const QString &imageUUID)
{
    const ImageResourcePtr image = designerImageResource(m_window.m_document, imageUUID);
    if (!image)
        return QSizeF();
    // The header is enough: no picture is decoded on the GUI thread for its size.
    const QSize size = QImageReader(image->pathToSmallImage()).size();
    // QImageReader gives an invalid size when the file is missing or its format can't report one.
    // Callers then get the same default QSizeF as for an unknown uuid, which isValid() rejects.
    return size.isValid() ? QSizeF(size) : QSizeF();
}

// Takes the size recorded in the resource, so the original file is not opened here.
QSizeF ProjectDesignerBridge::originalImageSize(const QString &imageUUID)
{
    const ImageResourcePtr image = designerImageResource(m_window.m_document, imageUUID);
    return image ? image->originalImageSize() : QSizeF();
}

// Buttons and panels

void ProjectDesignerBridge::showHideImageBrowser()
{
    m_window.showHideImageBrowser();
}

void ProjectDesignerBridge::showHideContextView()
{
    m_window.showHideContextView();
}

bool ProjectDesignerBridge::isImageBrowserHidden()
{
    return !m_window.isImageBrowserViewVisible();
}

bool ProjectDesignerBridge::isContextViewHidden()
{
    return !m_window.isContextViewVisible();
}

// Leaves the designer with an empty completion block: nothing further is asked to run once the
// closing animation ends.
void ProjectDesignerBridge::backButtonWasPressed()
{
    designerViewDisappearingAnimationWithComplitionBlock({});
}

// Returns true when the template was stored or there was nothing to store, and false when the user
// backed out, the layout or the library was unavailable, or saving a new template failed. A caller
// can therefore read false as "the template is not saved".
bool ProjectDesignerBridge::saveTemplateWasPressed()
{
    DVManager *manager = designerManager();
    const DVTemplateLayoutPtr layout = manager ? manager->designerLayout() : nullptr;
    DBLibraryWrapper *index =
        m_window.m_document ? m_window.m_document->projectLibraryWrapper() : nullptr;
    if (!manager || !layout)
        return true;
    // The present frames and indexes of the image frames become the new starting point. This
    // happens before the undo test below, so the starting point is renewed even when nothing has
    // to be saved.
    QHash<QString, DVStartedImageFrame> started;
    for (const DVObjectPtr &object : layout->frames()) {
        if (DVTemplateLayout::asImageFrame(object))
            started.insert(object->uuid(),
                           DVStartedImageFrame{.frame = object->frame(), .index = object->index()});
    }
    manager->setStartedImageFramesDictionary(started);
    const UndoManager *undo = manager->undoManager();
    // Nothing to do if no edit can be undone and the initial template is already saved. With an
    // empty undo stack but initialTemplateSaved false, the save still goes ahead.
    if (!(undo && undo->canUndo()) && manager->parameters().initialTemplateSaved)
        return true;
    const TemplateLayoutPtr templateLayout = manager->createOriginalTemplateLayout(false);
    if (!templateLayout || !index)
        return false;
    // Looked up by key, not by content: a hit means this key is already taken in the library,
    // whether or not the frames are still the same.
    const TemplateLayoutPtr stored =
        index->readCustomTemplateWithUniqueKey(templateLayout->uniqueKey());
    // Stores the layout as a separate template with a neutral like state. If the key is taken it
    // gets a fresh one first, so the stored template keeps its own record.
    const auto saveAsNew = [&] {
        templateLayout->setLikeState(LikeState::Neutral);
        if (stored)
            templateLayout->updateCustomTemplateUniqueKey(Utilities::generateStringUUID());
        const bool saved = index->saveCustomTemplateLayout(templateLayout);
        // The open layout takes over the key only after a successful save. After a failure it
        // still carries its former key and does not point at a template the library lacks.
        if (saved)
            layout->setUniqueKey(templateLayout->uniqueKey());
        return saved;
    };
    // The user is asked only if the stored template has both the same layout content and the same
    // background alignment. If either differs, for example after one frame was moved, the layout
    // goes to saveAsNew() without a question.
    if (stored && stored->layoutContent() == templateLayout->layoutContent()
        && stored->backgroundFrameAlignment() == templateLayout->backgroundFrameAlignment()) {
        // Answer 0 cancels, 1 stores a second template under a new key, and any other value
        // updates the stored template in place.
        const qint32 answer = m_window.m_designerArea->saveTemplateOptions();
        if (answer == 0)
            return false;
        if (answer == 1)
            return saveAsNew();
        index->updateCustomTemplateLayout(templateLayout);
        return true;
    }
    return saveAsNew();
}

// Runs the command once for each uuid that resolves to an image; unknown uuids are skipped and the
// rest still go on. With three uuids of which one is unknown, the command runs twice.
void ProjectDesignerBridge::selectContextMenuItem(qint32 command, const QStringList &imageUUIDs)
{
    for (const QString &uuid : imageUUIDs) {
        const ImageResourcePtr image = designerImageResource(m_window.m_document, uuid);
        if (!image)
            continue;
        switch (command) {
        case 0:
            if (m_window.m_designerArea)
                m_window.m_designerArea->shouldOpenQuickLook();
            break;
        case 1:
            // The reveal service is a replaceable function and may be unset, in which case the
            // command does nothing.
            if (const auto &reveal = ImageMenuCommands::sharedServices().revealInFileManager)
                reveal(image->pathToOriginalFile());
            break;
        case 2:
            m_window.m_imageBrowserView->revealImageWithUUID(uuid);
            break;
        case 3:
            ImageMenuCommands::openFilesInExternalEditor({image->pathToOriginalFile()}, &m_window);
            break;
        case 4: {
            // The callback may outlive the window, so it holds a QPointer, which turns null when
            // the window is destroyed, and a copy of the uuid instead of a reference to the loop
            // variable.
            QPointer<FVProjectWindow> self(&m_window);
            m_window.imageImport().reloadSelectedImageResources({image}, [self, uuid] {
                if (self)
                    self->updateImageForUUID(uuid);
            });
            break;
        }
        case 5:
            m_window.imageImport().onReplaceImageResourceMenuItem(image);
            break;
        default:
            break;
        }
    }
}

// Brings the image browser in line with the frames now in the designer. The usage of the images is
// handed to the album before the browser's subviews are updated, so the order of these two steps
// matters.
void ProjectDesignerBridge::designerAreaDidUpdateSelectionInImageBrowser()
{
    if (!m_window.m_designerArea)
        return;
    m_window.m_designerArea->hideResizeTextFields();
    const DVManager *manager = designerManager();
    AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    const SpreadElementPtr spread = designedSpread();
    // Usage comes from the designer's live layout and not from the spread's stored elements, since
    // edits made during the visit are not in the album yet.
    if (album && manager && manager->designerLayout())
        album->updateUsageOfUUIDs(manager->designerLayout()->allImageFrameUUIDs(), spread.get());
    m_window.m_imageBrowserView->updateSubviews();
}

// The timeline decides. Its optional is passed on unchanged, so an absent answer stays distinct
// from both true and false.
std::optional<bool> ProjectDesignerBridge::designerAreaCheckDropedDuplicatedImages(
    const QStringList &imageUUIDs)
{
    return m_window.m_timelineView->allowDroppingWithUUIDS(imageUUIDs);
}

// Called repeatedly while a drag moves: the hint view is created on first use, then kept and only
// moved.
void ProjectDesignerBridge::designerAreaShowForceDropHint(quint64 type, const QPoint &globalPoint)
{
    // The hint is positioned in the coordinates of its host, so the global point has to be mapped
    // with the same widget that was given as its parent.
    QWidget *host = m_window.centralWidget() ? m_window.centralWidget() : &m_window;
    if (!m_designerDropHintView)
        m_designerDropHintView = new ForceDropHintView(host);
    m_designerDropHintView->updatePositionWithType(type, host->mapFromGlobal(globalPoint));
    // A new child widget starts out hidden, so this covers the first use as well as a return after
    // hiding. While the hint is showing, only its position and type change.
    if (m_designerDropHintView->isHidden()) {
        m_designerDropHintView->show();
        m_designerDropHintView->raise();
    }
}

void ProjectDesignerBridge::designerAreaHideForceDropHint()
{
    if (m_designerDropHintView)
        m_designerDropHintView->hide();
}

// Finds a frame of a spread's template by position, in the album's spreads for the current
// publishing destination. Both indexes are checked: with 12 spreads, spreadIndex 0 to 11 is
// accepted, while -1 and 12 give null. A spread without a layout gives null too.
LayoutFramePtr ProjectDesignerBridge::rectForIndex(qint64 index, qint64 spreadIndex)
{
    const AlbumManager *album = m_window.m_document ? m_window.m_document->albumManager() : nullptr;
    if (!album)
        return nullptr;
    const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
    if (spreadIndex < 0 || spreadIndex >= spreads.size())
        return nullptr;
    const TemplateLayoutPtr layout = spreads.at(spreadIndex)->layout();
    if (!layout || index < 0 || index >= layout->arrayFrames().size())
        return nullptr;
    return layout->arrayFrames().at(index);
}

void ProjectDesignerBridge::outputScaleFatorDidChange(double factor, const QString &frameUUID)
{
    if (m_dvFrameViewDelegate)
        m_dvFrameViewDelegate->outputScaleFatorDidChange(factor, frameUUID);
}

// Without a manager both page colours come back as a default QColor, which isValid() reports as
// invalid.
QColor ProjectDesignerBridge::dvContextViewLeftPageColor() const
{
    const DVManager *manager = designerManager();
    return manager ? manager->parameters().spreadLeftPageColor : QColor();
}

QColor ProjectDesignerBridge::dvContextViewRightPageColor() const
{
    const DVManager *manager = designerManager();
    return manager ? manager->parameters().spreadRigtPageColor : QColor();
}

// Fades a widget from startValue to endValue, so it serves for appearing as well as disappearing:
// 0 to 1 fades in, 1 to 0 fades out. The animation deletes itself when it stops, so a caller that
// keeps the returned pointer longer needs a QPointer.
QPropertyAnimation *ProjectDesignerBridge::fadeOutAnimation(QWidget *view, double endValue,
                                                            double startValue,
                                                            const QRect &endFrame)
{
    if (!view)
        return nullptr;
    // An opacity effect left by an earlier fade is used again. A widget holds one graphics effect
    // at a time, so installing a new one deletes an effect of another kind.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    // The end value stays once the fade is over.
    auto *animation = new QPropertyAnimation(effect, "opacity", view);
    animation->setStartValue(float(startValue));
    animation->setEndValue(float(endValue));
    animation->setDuration(kDesignerTransitionMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // The geometry is not animated: the widget jumps to endFrame as the fade begins. A null
    // rectangle, the default QRect, leaves it where it is.
    if (!endFrame.isNull())
        view->setGeometry(endFrame);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

// Frames of the open designer

LayoutFramePtr ProjectDesignerBridge::translateLayoutFrameForOutput(
    const LayoutFramePtr &layoutFrame) const
{
    const DVManager *manager = designerManager();
    if (!manager || !layoutFrame)
        return nullptr;
    const DVParameters &parameters = manager->parameters();
    return TemplateTranslationUtilities::createLayoutFrameForOutput(
        *layoutFrame, parameters.layoutBleedSize, parameters.layoutNoBleedSize,
        manager->normalizedInsideBleed());
}

// Starts from the frame's original layout frame and converts it as above. A uuid that belongs to
// something other than an image frame gives null.
LayoutFramePtr ProjectDesignerBridge::createLayoutFrameWithBleedForFrameWithUUID(
    const QString &frameUUID) const
{
    const DVFramePtr frame = DVTemplateLayout::asImageFrame(designerFrameWithUUID(frameUUID));
    return frame ? translateLayoutFrameForOutput(frame->originalLayoutFramePtr()) : nullptr;
}

std::shared_ptr<DVTemplateLayout> ProjectDesignerBridge::currentDesignerTemplateLayout() const
{
    const DVManager *manager = designerManager();
    return manager ? manager->designerLayout() : nullptr;
}

DVObjectPtr ProjectDesignerBridge::designerFrameWithUUID(const QString &frameUUID) const
{
    const DVTemplateLayoutPtr layout = currentDesignerTemplateLayout();
    return layout ? layout->getFrameForUUID(frameUUID) : nullptr;
}

SpreadElementPtr ProjectDesignerBridge::designerSpreadElement() const
{
    return designedSpread();
}

// True only if every selected image frame is without a photo. With one empty and one filled frame
// selected this is false, while the next method returns true.
bool ProjectDesignerBridge::designerSelectionContainsEmptyImageFrame() const
{
    const DVTemplateLayoutPtr layout = currentDesignerTemplateLayout();
    const QList<DVObjectPtr> frames = layout ? layout->selectedImageFrames() : QList<DVObjectPtr>();
    // std::all_of is true for an empty range, so without this test an empty selection would pass
    // as a selection of empty frames.
    if (frames.isEmpty())
        return false;
    return std::all_of(frames.cbegin(), frames.cend(), [](const DVObjectPtr &object) {
        const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
        return frame && !frame->imageFrame();
    });
}

bool ProjectDesignerBridge::designerSelectionContainsEmptyImageFrameAndOtherFrames() const
{
    const DVTemplateLayoutPtr layout = currentDesignerTemplateLayout();
    const QList<DVObjectPtr> frames = layout ? layout->selectedImageFrames() : QList<DVObjectPtr>();
    // std::any_of is false for an empty range, so an empty selection needs no test of its own
    // here.
    return std::any_of(frames.cbegin(), frames.cend(), [](const DVObjectPtr &object) {
        const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
        return frame && !frame->imageFrame();
    });
}

// Needs at least one image frame and at least one text frame in the selection.
bool ProjectDesignerBridge::designerSelectionContainsMixedFrames() const
{
    const DVTemplateLayoutPtr layout = currentDesignerTemplateLayout();
    return layout && !layout->selectedImageFrames().isEmpty()
           && !layout->selectedTextFrames().isEmpty();
}

// The result is a count: the number of selected text frames, whatever image frames are selected
// beside them. Two text frames and one image frame give 2; no open layout gives 0.
qint64 ProjectDesignerBridge::designerViewContainsOnlyTextFrames() const
{
    const DVTemplateLayoutPtr layout = currentDesignerTemplateLayout();
    return layout ? layout->selectedTextFrames().size() : 0;
}

// Edits from the inspector

void ProjectDesignerBridge::updateDVImageFrameViewForUUID(const QString &frameUUID, double zoom,
                                                          const QPointF &offset, double rotateAngle,
                                                          double opacity, bool addToUndoStack)
{
    if (m_window.m_designerArea)
        m_window.m_designerArea->updateDVImageFrameViewForUUID(frameUUID, zoom, offset, rotateAngle,
                                                               opacity, addToUndoStack);
}

void ProjectDesignerBridge::updateImageFrameViewsWithUUIDs(const QStringList &frameUUIDs,
                                                           double opacity, bool addToUndoStack)
{
    if (m_window.m_designerArea)
        m_window.m_designerArea->updateImageFrameViewsWithUUIDs(frameUUIDs, opacity,
                                                                addToUndoStack);
}

void ProjectDesignerBridge::updateDeisgnerElementWithUUIDs(const QStringList &frameUUIDs,
                                                           qint32 strokeType, double width,
                                                           const QColor &color, qint32 storedUnit,
                                                           bool addToUndoStack)
{
    if (m_window.m_designerArea)
        m_window.m_designerArea->updateDeisgnerElementWithUUIDs(frameUUIDs, strokeType, width,
                                                                color, storedUnit, addToUndoStack);
}

void ProjectDesignerBridge::updateDeisgnerElementWithUUIDsStrokeWidth(const QStringList &frameUUIDs,
                                                                      double width,
                                                                      qint32 storedUnit,
                                                                      bool addToUndoStack)
{
    if (m_window.m_designerArea)
        m_window.m_designerArea->updateDeisgnerElementWithUUIDsStrokeWidth(
            frameUUIDs, width, storedUnit, addToUndoStack);
}

void ProjectDesignerBridge::updateDeisgnerElementWithUUIDsStrokeColor(const QStringList &frameUUIDs,
                                                                      const QColor &color,
                                                                      qint32 storedUnit,
                                                                      bool addToUndoStack)
{
    if (m_window.m_designerArea)
        m_window.m_designerArea->updateDeisgnerElementWithUUIDsStrokeColor(
            frameUUIDs, color, storedUnit, addToUndoStack);
}

// Unlike the frame edits above, the gap and the page colours are changed on the DVManager, so
// these two work without asking the designer area.
void ProjectDesignerBridge::updateDesignerTemplateGapGapDistance(double gapDistance,
                                                                 qint32 unitType,
                                                                 bool addToUndoStack)
{
    if (DVManager *manager = designerManager())
        manager->updateTemplateLayoutGapDistance(gapDistance, unitType, addToUndoStack);
}

void ProjectDesignerBridge::updateDesignerSpreadBackgroundWithLeftPageColor(
    const QColor &leftPageColor, const QColor &rightPageColor, bool isTemporary)
{
    if (DVManager *manager = designerManager())
        manager->updateSpreadBackgroundColorWithLeftPageColor(leftPageColor, rightPageColor,
                                                              isTemporary);
}

// View modes and tools

void ProjectDesignerBridge::realSizeModePressed()
{
    if (m_window.m_designerArea)
        m_window.m_designerArea->scaleContentToRealSize();
}

void ProjectDesignerBridge::zoomToFitButtonPressed()
{
    if (m_window.m_designerArea)
        m_window.m_designerArea->fitModePressed();
}

// Switches this window first, then the other windows that updateParametersOfOpenedProjects()
// selects.
void ProjectDesignerBridge::viewModeStateChanged()
{
    if (!m_window.m_designerArea)
        return;
    m_window.m_designerArea->bleedModePressed();
    updateParametersOfOpenedProjects([](FVProjectWindow &other) {
        if (DesignerAreaInterface *designer = other.designerArea())
            designer->bleedModePressed();
    });
}

// Flips the stored setting once and then applies that one value to each window. Reading and
// flipping the setting per window instead would leave the windows in alternating states.
void ProjectDesignerBridge::safeZoneModeButtonPressed()
{
    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    const bool show = !settings.designerViewShowSafeZone();
    settings.setDesignerViewShowSafeZone(show);
    // The value is captured by copy and each window is reached through its own bridge, so the same
    // function serves this window and the others. A window without a guides manager is skipped.
    const auto apply = [show](FVProjectWindow &window) {
        DVManager *manager = window.designerBridge().designerManager();
        DVGuidesManagerInterface *guides = manager ? manager->guidesManager() : nullptr;
        if (!guides)
            return;
        if (show)
            guides->createSafeZoneGuides();
        else
            guides->removeSafeZoneGuides();
    };
    apply(m_window);
    updateParametersOfOpenedProjects(apply);
}

void ProjectDesignerBridge::smartGuidesButtonPressed()
{
    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    const bool show = !settings.designerViewShowSmartGuides();
    settings.setDesignerViewShowSmartGuides(show);
    const DVManager *manager = designerManager();
    // The setting says "show" but the guides manager takes "hide", hence the negation. The setting
    // is already stored at this point, so it is kept even when no designer is open.
    if (DVGuidesManagerInterface *guides = manager ? manager->guidesManager() : nullptr)
        guides->setIsNeedToHideSmartGuides(!show);
}

void ProjectDesignerBridge::designerInstrumentChanged(QAction *sender)
{
    // The action's tag property carries the instrument's number, so a toolbar or menu action must
    // have its tag set to select the intended tool.
    if (m_window.m_designerArea && sender)
        m_window.m_designerArea->selectInstrumentWithType(sender->property("tag").toLongLong());
}

// Calls perform for the other project windows in designer mode. This window is left out because
// its callers update it themselves, and so are windows that show the same document. If A is
// pressed, B designs another document and C is not in designer mode, only B is called.
void ProjectDesignerBridge::updateParametersOfOpenedProjects(
    const std::function<void(FVProjectWindow &window)> &perform)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        auto *other = qobject_cast<FVProjectWindow *>(widget);
        if (other && other != &m_window && other->isDesignerViewMode()
            && other->document() != m_window.m_document)
            perform(*other);
    }
}

// Menus

void ProjectDesignerBridge::validateViewModeMenuItem(QAction *item)
{
    if (!item)
        return;
    const DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    const DVManager *manager = designerManager();
    // Without a manager the mode is -1, which matches neither display mode, so both entries end up
    // unchecked.
    const qint32 mode = manager ? manager->parameters().displayMode : -1;
    switch (item->property("tag").toInt()) {
    case 0:
        item->setChecked(mode == 0);
        break;
    case 1:
        item->setChecked(mode == 1);
        break;
    case 2:
        item->setChecked(settings.designerViewShowSafeZone());
        break;
    case 3:
        item->setChecked(settings.designerViewShowSmartGuides());
        break;
    default:
        break;
    }
    // Runs for unknown tags too: such an action keeps its check state but is still shown or hidden
    // with the mode.
    item->setVisible(m_window.m_isDesignerViewMode);
}

void ProjectDesignerBridge::validateDesignerToolsMenuItem(QAction *item)
{
    if (!item)
        return;
    // The bare letters H and V work as shortcuts only in designer mode. Outside it they are taken
    // away, so that these keys are not caught by hidden tools.
    const qint64 tag = item->property("tag").toLongLong();
    if (tag == 1)
        item->setShortcut(m_window.m_isDesignerViewMode ? QKeySequence(Qt::Key_H) : QKeySequence());
    else if (tag == 0)
        item->setShortcut(m_window.m_isDesignerViewMode ? QKeySequence(Qt::Key_V) : QKeySequence());
    const DVManager *manager = designerManager();
    // Must be set for the check mark to take effect. The mark follows the manager's current
    // instrument, so without a manager no tool is marked.
    item->setCheckable(true);
    item->setChecked(manager && qint64(manager->currentInstrumentType()) == tag);
    item->setVisible(m_window.m_isDesignerViewMode);
}

// Swaps two groups of entries: tags 0 and 4 show outside the designer, tags 1 and 5 inside it, and
// other tags are left alone. A missing tag property reads as 0, so such an action follows the
// first group.
void ProjectDesignerBridge::updateFrameMenu(bool designing)
{
    const ProjectWindowApplication *application = ProjectWindowApplication::shared();
    // The menu is found by its position, so this number has to follow if the order of the main
    // menus changes.
    const QMenu *frames = application ? application->mainMenuAtIndex(3) : nullptr;
    if (!frames)
        return;
    for (QAction *action : frames->actions()) {
        switch (action->property("tag").toInt()) {
        case 0:
        case 4:
            action->setVisible(!designing);
            break;
        case 1:
        case 5:
            action->setVisible(designing);
            break;
        default:
            break;
        }
    }
}

// Images and the canvas

void ProjectDesignerBridge::updateImageForUUID(const QString &imageUUID)
{
    if (!m_window.m_isDesignerViewMode || !m_window.m_designerArea)
        return;
    m_window.m_designerArea->reloadImageInFramesWithImageUUID(imageUUID);
    m_window.m_designerArea->updateImageInContextView();
}

void ProjectDesignerBridge::updateImageFrameWithUUIDs(const QStringList &imageUUIDs)
{
    if (m_window.m_designerArea)
        m_window.m_designerArea->updateFrameWhichContainImageWithUUID(imageUUIDs);
}

void ProjectDesignerBridge::addSelectionBoxAroundFrameWithImageUUID(const QString &imageUUID)
{
    if (m_window.m_designerArea)
        m_window.m_designerArea->addSelectionBoxAroundFrameWithImageUUID(imageUUID);
}

void ProjectDesignerBridge::addImageToDesignerViewWithUUIDs(const QStringList &imageUUIDs)
{
    DVManager *manager = designerManager();
    if (imageUUIDs.isEmpty() || !manager || !manager->dropManager())
        return;
    const std::optional<QPointF> centre =
        m_window.m_designerArea->designerManagerGetViewPortCenter();
    // The new images are placed around the middle of the visible area; if the canvas can't tell
    // it, the origin (0, 0) is used.
    manager->dropManager()->createImageFromUUIDsList(imageUUIDs, centre.value_or(QPointF()));
}

// Only reports whether the spread is fitted now, and changes nothing; fitSpreadInDesignerView()
// does the fitting.
bool ProjectDesignerBridge::fitSpreadAfterResizing() const
{
    return m_window.m_designerArea && m_window.m_designerArea->isSpreadFited();
}

void ProjectDesignerBridge::fitSpreadInDesignerView(bool animated)
{
    if (m_window.m_designerArea)
        m_window.m_designerArea->fitCurrentSpread(animated);
}

bool ProjectDesignerBridge::isPointInSpread(const QPointF &globalPoint) const
{
    return m_window.m_designerArea && m_window.m_designerArea->isPointInSpread(globalPoint);
}

void ProjectDesignerBridge::displayResizeCursor(bool show, qint32 cursorType)
{
    if (m_window.m_designerArea)
        m_window.m_designerArea->displayResizeCursor(show, cursorType);
}

// Blocks drags only while the designer is showing and its clear mode is active.
bool ProjectDesignerBridge::isDragOperationShouldBeBlocked() const
{
    return m_window.m_isDesignerViewMode && m_window.m_designerArea
           && m_window.m_designerArea->clearModeActive();
}

void ProjectDesignerBridge::updateDVFramesImageNumbers(bool hidden)
{
    if (m_window.m_designerArea)
        m_window.m_designerArea->setHiddenImageNumbers(hidden);
}
