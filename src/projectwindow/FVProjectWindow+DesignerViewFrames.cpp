/*
 * Connects the project window to the designer open inside it: it answers what the canvas asks
 * about images, spreads and page colours, and passes menu, toolbar and inspector actions on to the
 * canvas. Requests take one of two routes: m_designerArea for work done by the views, and
 * designerManager() for the model behind them, such as layout, parameters, guides and drops.
 * Either can be null, and the queries then answer with null, false, zero or an invalid value.
 * Image UUIDs are looked up in the document's images manager and frame UUIDs in the open layout,
 * so the two kinds are not interchangeable. The safe zone and smart guide switches are kept in
 * DefaultsCenter rather than in the window, and view changes that concern other open projects are
 * relayed through updateParametersOfOpenedProjects.
 */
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

// Null covers three cases alike: no document, a document without an images manager, and a UUID
// that is not in its dictionary. Callers therefore need just one check.
ImageResourcePtr designerImageResource(const FVProjectDocument *document, const QString &uuid)
{
    const ImagesManager *images = document ? document->imagesManager() : nullptr;
    return images ? images->dictImageResources().value(uuid) : nullptr;
}

} // namespace

// Images for the drop manager

bool FVProjectWindow::isLandscapeImage(const QString &imageUUID)
{
    const ImageResourcePtr image = designerImageResource(m_document, imageUUID);
    // An unknown image counts as not landscape, so false does not prove that the image exists.
    return image && image->isLandscape();
}

// Measures the small image on disk, so the result is in that file's pixels; originalImageSize()
// gives the size held by the resource instead. Use the two for proportions, not interchangeably as
// pixel counts.
QSizeF FVProjectWindow::imageSize(const QString &imageUUID)
{
    const ImageResourcePtr image = designerImageResource(m_document, imageUUID);
    if (!image)
        return QSizeF();
    // The header is enough: no picture is decoded on the GUI thread for its size.
    const QSize size = QImageReader(image->pathToSmallImage()).size();
    // A missing or unreadable file makes the reader return an invalid size. The caller then gets a
    // default QSizeF, whose sides are -1 rather than 0, the same answer as for an unknown UUID.
    return size.isValid() ? QSizeF(size) : QSizeF();
}

// Takes the size from the resource itself and opens no file here. An unknown UUID gives an invalid
// size.
QSizeF FVProjectWindow::originalImageSize(const QString &imageUUID)
{
    const ImageResourcePtr image = designerImageResource(m_document, imageUUID);
    return image ? image->originalImageSize() : QSizeF();
}

// Buttons and panels

bool FVProjectWindow::isImageBrowserHidden()
{
    return !isImageBrowserViewVisible();
}

bool FVProjectWindow::isContextViewHidden()
{
    return !isContextViewVisible();
}

void FVProjectWindow::backButtonWasPressed()
{
    // The empty argument means that nothing further is to run once the closing animation has
    // ended.
    designerViewDisappearingAnimationWithComplitionBlock({});
}

// Saves the open layout as a custom template. True means that the template was stored or that
// there was nothing to store; false means that the user cancelled, the template could not be
// built, there is no library, or saving a new one failed.
bool FVProjectWindow::saveTemplateWasPressed()
{
    DVManager *manager = designerManager();
    const DVTemplateLayoutPtr layout = manager ? manager->designerLayout() : nullptr;
    DBLibraryWrapper *index = m_document ? m_document->projectLibraryWrapper() : nullptr;
    if (!manager || !layout)
        return true;
    // Records the present rectangle and index of each image frame as the new starting state. This
    // comes before the checks below, so the record is renewed even when nothing is saved
    // afterwards. Objects that are not image frames are left out.
    QHash<QString, DVStartedImageFrame> started;
    for (const DVObjectPtr &object : layout->frames()) {
        if (DVTemplateLayout::asImageFrame(object))
            started.insert(object->uuid(), DVStartedImageFrame{.frame = object->frame(),
                                                               .index = object->index()});
    }
    manager->setStartedImageFramesDictionary(started);
    const UndoManager *undo = manager->undoManager();
    // Nothing is written when there is no step to undo and the template was saved before; a
    // missing undo manager counts as no steps. An unedited layout whose initialTemplateSaved is
    // still false goes on to be saved.
    if (!(undo && undo->canUndo()) && manager->parameters().initialTemplateSaved)
        return true;
    const TemplateLayoutPtr templateLayout = manager->createOriginalTemplateLayout(false);
    if (!templateLayout || !index)
        return false;
    // Null when the library holds no template under this key. That decides below whether the key
    // can be kept and whether there is anything to ask the user about.
    const TemplateLayoutPtr stored = index->readCustomTemplateWithUniqueKey(templateLayout->uniqueKey());
    // Stores the template as a separate entry. If its key is already taken it first gets a fresh
    // UUID, so the stored template is not overwritten. The open layout takes over the key only
    // after a successful save; after a failure it keeps the old one, and a later attempt starts
    // from the same state.
    const auto saveAsNew = [&] {
        templateLayout->setLikeState(LikeState::Neutral);
        if (stored)
            templateLayout->updateCustomTemplateUniqueKey(Utilities::generateStringUUID());
        const bool saved = index->saveCustomTemplateLayout(templateLayout);
        if (saved)
            layout->setUniqueKey(templateLayout->uniqueKey());
        return saved;
    };
    // The user is asked only if a template with this key exists and both its content and its
    // background alignment compare equal to the new one. In the other cases the layout is saved as
    // new without a question.
    if (stored && stored->layoutContent() == templateLayout->layoutContent()
        && stored->backgroundFrameAlignment() == templateLayout->backgroundFrameAlignment()) {
        // Answer 0 cancels and 1 saves a separate copy under a new key. Any other answer updates
        // the stored template in place, under the key it already has.
        const qint32 answer = m_designerArea->saveTemplateOptions();
        if (answer == 0)
            return false;
        if (answer == 1)
            return saveAsNew();
        index->updateCustomTemplateLayout(templateLayout);
        return true;
    }
    return saveAsNew();
}

// Runs the command once for each image in turn. UUIDs the document does not know are skipped
// without stopping the rest, and an unknown command does nothing.
void FVProjectWindow::selectContextMenuItem(qint32 command, const QStringList &imageUUIDs)
{
    for (const QString &uuid : imageUUIDs) {
        const ImageResourcePtr image = designerImageResource(m_document, uuid);
        if (!image)
            continue;
        switch (command) {
        case 0:
            if (m_designerArea)
                m_designerArea->shouldOpenQuickLook();
            break;
        case 1:
            // The service is an optional callback, so it is tested before the call; without it the
            // command has no effect.
            if (const auto &reveal = ImageMenuCommands::sharedServices().revealInFileManager)
                reveal(image->pathToOriginalFile());
            break;
        case 2:
            revealImageWithUUIDInImageBrowser(uuid);
            break;
        case 3:
            ImageMenuCommands::openFilesInExternalEditor({image->pathToOriginalFile()}, this);
            break;
        case 4: {
            // The reload takes a completion that may run after the window is gone, so it holds a
            // guarded pointer instead of a plain this. The UUID is copied for the same reason,
            // since the loop's reference would no longer be valid.
            QPointer<FVProjectWindow> self(this);
            reloadSelectedImageResources({image}, [self, uuid] {
                if (self)
                    self->updateImageForUUID(uuid);
            });
            break;
        }
        case 5:
            onReplaceImageResourceMenuItem(image);
            break;
        default:
            break;
        }
    }
}

void FVProjectWindow::designerAreaDidUpdateSelectionInImageBrowser()
{
    if (!m_designerArea)
        return;
    m_designerArea->hideResizeTextFields();
    const DVManager *manager = designerManager();
    AlbumManager *album = m_document ? m_document->albumManager() : nullptr;
    const SpreadElementPtr spread = designedSpread();
    // The usage is worked out from the open layout, which can hold edits the album has not seen.
    // It is updated before the browser refreshes, so that whatever the browser reads from the
    // album is current. The spread is passed as a plain pointer, kept alive by the local shared
    // one.
    if (album && manager && manager->designerLayout())
        album->updateUsageOfUUIDs(manager->designerLayout()->allImageFrameUUIDs(), spread.get());
    m_imageBrowserView->updateSubviews();
}

std::optional<bool> FVProjectWindow::designerAreaCheckDropedDuplicatedImages(
    const QStringList &imageUUIDs)
{
    return m_timelineView->allowDroppingWithUUIDS(imageUUIDs);
}

// Creates the hint on first use and keeps it for later drags. Each call moves it, which suits
// repeated calls while the pointer travels.
void FVProjectWindow::designerAreaShowForceDropHint(quint64 type, const QPoint &globalPoint)
{
    QWidget *host = centralWidget() ? centralWidget() : this;
    if (!m_designerDropHintView)
        m_designerDropHintView = new ForceDropHintView(host);
    // The point arrives in screen coordinates, while the hint is placed within its parent, so it
    // is mapped to the host widget first.
    m_designerDropHintView->updatePositionWithType(type, host->mapFromGlobal(globalPoint));
    // A child widget created under a visible parent starts hidden, so this covers the first use as
    // well as the return after designerAreaHideForceDropHint(). While the hint is up, it is
    // neither shown nor raised again.
    if (m_designerDropHintView->isHidden()) {
        m_designerDropHintView->show();
        m_designerDropHintView->raise();
    }
}

void FVProjectWindow::designerAreaHideForceDropHint()
{
    if (m_designerDropHintView)
        m_designerDropHintView->hide();
}

// Finds a frame by its position in a spread, where spreadIndex counts within the spreads of the
// current publishing destination only. Both indexes start at 0: with three spreads, 0 to 2 are
// accepted, while -1 and 3 give null. A spread without a layout gives null too.
LayoutFramePtr FVProjectWindow::rectForIndex(qint64 index, qint64 spreadIndex)
{
    const AlbumManager *album = m_document ? m_document->albumManager() : nullptr;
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

void FVProjectWindow::outputScaleFatorDidChange(double factor, const QString &frameUUID)
{
    if (m_dvFrameViewDelegate)
        m_dvFrameViewDelegate->outputScaleFatorDidChange(factor, frameUUID);
}

// With no designer open the colour is invalid, which differs from black; callers can tell by
// isValid(). The right page works the same way.
QColor FVProjectWindow::dvContextViewLeftPageColor() const
{
    const DVManager *manager = designerManager();
    return manager ? manager->parameters().spreadLeftPageColor : QColor();
}

QColor FVProjectWindow::dvContextViewRightPageColor() const
{
    const DVManager *manager = designerManager();
    return manager ? manager->parameters().spreadRigtPageColor : QColor();
}

// Starts an opacity animation and returns it already running, or null without a view. Despite the
// name it runs between any two values, so a start of 0 and an end of 1 fades the view in. The
// animation deletes itself when it stops: connect to it at once, but do not keep the plain
// pointer.
QPropertyAnimation *FVProjectWindow::fadeOutAnimation(QWidget *view, double endValue,
                                                      double startValue, const QRect &endFrame)
{
    if (!view)
        return nullptr;
    // A widget holds one graphics effect, and setting another deletes the first. Reusing an
    // opacity effect avoids that when fades follow one another; an effect of another kind is
    // replaced.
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
    // The geometry is applied at once and is not animated; only the opacity changes over time. A
    // null rectangle, with width and height 0, leaves the view where it is.
    if (!endFrame.isNull())
        view->setGeometry(endFrame);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

// Frames of the open designer

LayoutFramePtr FVProjectWindow::translateLayoutFrameForOutput(const LayoutFramePtr &layoutFrame) const
{
    const DVManager *manager = designerManager();
    if (!manager || !layoutFrame)
        return nullptr;
    // The bleed sizes belong to the open designer, which is why a frame cannot be translated
    // without a manager. The reference points into the manager and must not outlive it.
    const DVParameters &parameters = manager->parameters();
    return TemplateTranslationUtilities::createLayoutFrameForOutput(
        *layoutFrame, parameters.layoutBleedSize, parameters.layoutNoBleedSize,
        manager->normalizedInsideBleed());
}

// Gives null for an unknown UUID, for an object that is not an image frame, and when no designer
// is open. The lookup may pass null to asImageFrame, so that function has to accept it.
LayoutFramePtr FVProjectWindow::createLayoutFrameWithBleedForFrameWithUUID(
    const QString &frameUUID) const
{
    const DVFramePtr frame = DVTemplateLayout::asImageFrame(designerFrameWithUUID(frameUUID));
    return frame ? translateLayoutFrameForOutput(frame->originalLayoutFramePtr()) : nullptr;
}

// The returned pointer shares ownership, so a caller can go on using the layout even if the
// designer closes in the meantime.
std::shared_ptr<DVTemplateLayout> FVProjectWindow::currentDesignerTemplateLayout() const
{
    const DVManager *manager = designerManager();
    return manager ? manager->designerLayout() : nullptr;
}

DVObjectPtr FVProjectWindow::designerFrameWithUUID(const QString &frameUUID) const
{
    const DVTemplateLayoutPtr layout = currentDesignerTemplateLayout();
    return layout ? layout->getFrameForUUID(frameUUID) : nullptr;
}

SpreadElementPtr FVProjectWindow::designerSpreadElement() const
{
    return designedSpread();
}

// True only if every selected image frame is empty. The check for an empty selection is needed
// because all_of is true for an empty list, which would report an empty frame where nothing is
// selected.
bool FVProjectWindow::designerSelectionContainsEmptyImageFrame() const
{
    const DVTemplateLayoutPtr layout = currentDesignerTemplateLayout();
    const QList<DVObjectPtr> frames = layout ? layout->selectedImageFrames() : QList<DVObjectPtr>();
    if (frames.isEmpty())
        return false;
    return std::all_of(frames.cbegin(), frames.cend(), [](const DVObjectPtr &object) {
        const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
        return frame && !frame->imageFrame();
    });
}

// True as soon as one selected image frame is empty, whatever the others hold. With one empty and
// one filled frame this is true while designerSelectionContainsEmptyImageFrame() is false; with
// two empty frames both are true. No selection gives false, as any_of does for an empty list.
bool FVProjectWindow::designerSelectionContainsEmptyImageFrameAndOtherFrames() const
{
    const DVTemplateLayoutPtr layout = currentDesignerTemplateLayout();
    const QList<DVObjectPtr> frames = layout ? layout->selectedImageFrames() : QList<DVObjectPtr>();
    return std::any_of(frames.cbegin(), frames.cend(), [](const DVObjectPtr &object) {
        const DVFramePtr frame = DVTemplateLayout::asImageFrame(object);
        return frame && !frame->imageFrame();
    });
}

// Mixed means at least one image frame and at least one text frame in the selection.
bool FVProjectWindow::designerSelectionContainsMixedFrames() const
{
    const DVTemplateLayoutPtr layout = currentDesignerTemplateLayout();
    return layout && !layout->selectedImageFrames().isEmpty()
        && !layout->selectedTextFrames().isEmpty();
}

// Returns a count, not a yes or no: the number of selected text frames. Selected image frames do
// not affect it, so two text frames and one image frame give 2.
qint64 FVProjectWindow::designerViewContainsOnlyTextFrames() const
{
    const DVTemplateLayoutPtr layout = currentDesignerTemplateLayout();
    return layout ? layout->selectedTextFrames().size() : 0;
}

// Edits from the inspector

void FVProjectWindow::updateDVImageFrameViewForUUID(const QString &frameUUID, double zoom,
                                                    const QPointF &offset, double rotateAngle,
                                                    double opacity, bool addToUndoStack)
{
    // An edit that arrives while there is no designer area is dropped without notice, here and in
    // the four methods that follow.
    if (m_designerArea)
        m_designerArea->updateDVImageFrameViewForUUID(frameUUID, zoom, offset, rotateAngle,
                                                      opacity, addToUndoStack);
}

void FVProjectWindow::updateImageFrameViewsWithUUIDs(const QStringList &frameUUIDs, double opacity,
                                                     bool addToUndoStack)
{
    if (m_designerArea)
        m_designerArea->updateImageFrameViewsWithUUIDs(frameUUIDs, opacity, addToUndoStack);
}

void FVProjectWindow::updateDeisgnerElementWithUUIDs(const QStringList &frameUUIDs,
                                                     qint32 strokeType, double width,
                                                     const QColor &color, qint32 storedUnit,
                                                     bool addToUndoStack)
{
    if (m_designerArea)
        m_designerArea->updateDeisgnerElementWithUUIDs(frameUUIDs, strokeType, width, color,
                                                       storedUnit, addToUndoStack);
}

void FVProjectWindow::updateDeisgnerElementWithUUIDsStrokeWidth(const QStringList &frameUUIDs,
                                                                double width, qint32 storedUnit,
                                                                bool addToUndoStack)
{
    if (m_designerArea)
        m_designerArea->updateDeisgnerElementWithUUIDsStrokeWidth(frameUUIDs, width, storedUnit,
                                                                  addToUndoStack);
}

void FVProjectWindow::updateDeisgnerElementWithUUIDsStrokeColor(const QStringList &frameUUIDs,
                                                                const QColor &color,
                                                                qint32 storedUnit,
                                                                bool addToUndoStack)
{
    if (m_designerArea)
        m_designerArea->updateDeisgnerElementWithUUIDsStrokeColor(frameUUIDs, color, storedUnit,
                                                                  addToUndoStack);
}

// The gap and the page background belong to the layout as a whole rather than to single frames, so
// these two edits go straight to the manager and not through the designer area.
void FVProjectWindow::updateDesignerTemplateGapGapDistance(double gapDistance, qint32 unitType,
                                                           bool addToUndoStack)
{
    if (DVManager *manager = designerManager())
        manager->updateTemplateLayoutGapDistance(gapDistance, unitType, addToUndoStack);
}

void FVProjectWindow::updateDesignerSpreadBackgroundWithLeftPageColor(const QColor &leftPageColor,
                                                                      const QColor &rightPageColor,
                                                                      bool isTemporary)
{
    if (DVManager *manager = designerManager())
        manager->updateSpreadBackgroundColorWithLeftPageColor(leftPageColor, rightPageColor,
                                                              isTemporary);
}

// View modes and tools

void FVProjectWindow::realSizeModePressed()
{
    if (m_designerArea)
        m_designerArea->scaleContentToRealSize();
}

void FVProjectWindow::zoomToFitButtonPressed()
{
    if (m_designerArea)
        m_designerArea->fitModePressed();
}

void FVProjectWindow::viewModeStateChanged()
{
    // Without a designer in this window the other windows are left alone as well.
    if (!m_designerArea)
        return;
    m_designerArea->bleedModePressed();
    // The helper skips this window, hence the separate call above. The designer is tested again
    // for each window, because being in designer mode is not taken as proof that it has one.
    updateParametersOfOpenedProjects([](FVProjectWindow &other) {
        if (DesignerAreaInterface *designer = other.designerArea())
            designer->bleedModePressed();
    });
}

// Flips the stored setting first and then brings the guides into line with it. This window and the
// other projects are handled by the same function.
void FVProjectWindow::safeZoneModeButtonPressed()
{
    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    const bool show = !settings.designerViewShowSafeZone();
    settings.setDesignerViewShowSafeZone(show);
    // The new state is captured by value, so each window is set to the same state instead of
    // flipping its own. If the setting was on, show is false and the guides are removed
    // everywhere, even where they were already absent.
    const auto apply = [show](FVProjectWindow &window) {
        DVManager *manager = window.designerManager();
        DVGuidesManagerInterface *guides = manager ? manager->guidesManager() : nullptr;
        if (!guides)
            return;
        if (show)
            guides->createSafeZoneGuides();
        else
            guides->removeSafeZoneGuides();
    };
    apply(*this);
    updateParametersOfOpenedProjects(apply);
}

void FVProjectWindow::smartGuidesButtonPressed()
{
    DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    const bool show = !settings.designerViewShowSmartGuides();
    settings.setDesignerViewShowSmartGuides(show);
    const DVManager *manager = designerManager();
    // The guides manager takes the opposite sense: showing the guides means passing false for
    // hiding them. The setting is stored even if there is no manager to tell.
    if (DVGuidesManagerInterface *guides = manager ? manager->guidesManager() : nullptr)
        guides->setIsNeedToHideSmartGuides(!show);
}

// The tool type travels in the action's "tag" property, the same value that
// validateDesignerToolsMenuItem() compares with the current tool. An action without the property
// reads as 0 and selects tool 0.
void FVProjectWindow::designerInstrumentChanged(QAction *sender)
{
    if (m_designerArea && sender)
        m_designerArea->selectInstrumentWithType(sender->property("tag").toLongLong());
}

// Calls the function for each other project window that is in designer mode and shows a different
// document. Windows on this window's own document are passed over, so callers must handle this
// window themselves.
void FVProjectWindow::updateParametersOfOpenedProjects(
    const std::function<void(FVProjectWindow &window)> &perform)
{
    // The list is a copy, so opening a window from the callback does not disturb the loop. Its
    // entries are plain pointers, though, so the callback must not destroy any of these windows.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        auto *other = qobject_cast<FVProjectWindow *>(widget);
        if (other && other != this && other->isDesignerViewMode() && other->document() != m_document)
            perform(*other);
    }
}

// Menus

void FVProjectWindow::validateViewModeMenuItem(QAction *item)
{
    if (!item)
        return;
    const DefaultsCenter &settings = DefaultsCenter::sharedInstance();
    const DVManager *manager = designerManager();
    // With no manager the mode is -1, which matches neither 0 nor 1, so both display mode items
    // end up unchecked.
    const qint32 mode = manager ? manager->parameters().displayMode : -1;
    switch (item->property("tag").toInt()) {
    case 0:
        item->setChecked(mode == 0);
        break;
    case 1:
        item->setChecked(mode == 1);
        break;
    // The two guide items show the stored settings rather than the state of the canvas, so they
    // are correct even without a manager.
    case 2:
        item->setChecked(settings.designerViewShowSafeZone());
        break;
    case 3:
        item->setChecked(settings.designerViewShowSmartGuides());
        break;
    default:
        break;
    }
    item->setVisible(m_isDesignerViewMode);
}

void FVProjectWindow::validateDesignerToolsMenuItem(QAction *item)
{
    if (!item)
        return;
    const qint64 tag = item->property("tag").toLongLong();
    // The tools use plain letters as shortcuts. Outside the designer an empty sequence removes
    // them, so that H and V are not caught by the menu there.
    if (tag == 1)
        item->setShortcut(m_isDesignerViewMode ? QKeySequence(Qt::Key_H) : QKeySequence());
    else if (tag == 0)
        item->setShortcut(m_isDesignerViewMode ? QKeySequence(Qt::Key_V) : QKeySequence());
    const DVManager *manager = designerManager();
    // Only a checkable action can be checked, so this comes before setting the mark. Without a
    // manager no tool is marked.
    item->setCheckable(true);
    item->setChecked(manager && qint64(manager->currentInstrumentType()) == tag);
    item->setVisible(m_isDesignerViewMode);
}

// Switches the frame menu between its two sets of items: tags 0 and 4 outside the designer, 1 and
// 5 inside it. Other tags keep their visibility. An action with no tag reads as 0 and so follows
// the first set.
void FVProjectWindow::updateFrameMenu(bool designing)
{
    const ProjectWindowApplication *application = ProjectWindowApplication::shared();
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

void FVProjectWindow::updateImageForUUID(const QString &imageUUID)
{
    // Also runs as the completion of a reload started from the context menu, by which time the
    // designer may have been closed, so both conditions are checked here.
    if (!m_isDesignerViewMode || !m_designerArea)
        return;
    // The frames are reloaded before the context view is refreshed. The result is not used: the
    // context view is refreshed even if no frame shows the image.
    m_designerArea->reloadImageInFramesWithImageUUID(imageUUID);
    m_designerArea->updateImageInContextView();
}

void FVProjectWindow::updateImageFrameWithUUIDs(const QStringList &imageUUIDs)
{
    if (m_designerArea)
        m_designerArea->updateFrameWhichContainImageWithUUID(imageUUIDs);
}

void FVProjectWindow::addSelectionBoxAroundFrameWithImageUUID(const QString &imageUUID)
{
    if (m_designerArea)
        m_designerArea->addSelectionBoxAroundFrameWithImageUUID(imageUUID);
}

void FVProjectWindow::addImageToDesignerViewWithUUIDs(const QStringList &imageUUIDs)
{
    DVManager *manager = designerManager();
    if (imageUUIDs.isEmpty() || !manager || !manager->dropManager())
        return;
    // The new images are placed around the middle of what is visible. If the designer area cannot
    // name a centre, the point (0, 0) is used.
    const std::optional<QPointF> centre = m_designerArea->designerManagerGetViewPortCenter();
    manager->dropManager()->createImageFromUUIDsList(imageUUIDs, centre.value_or(QPointF()));
}

// Only reports whether the spread is fitted now and changes nothing; the fitting itself is done by
// fitSpreadInDesignerView().
bool FVProjectWindow::fitSpreadAfterResizing() const
{
    return m_designerArea && m_designerArea->isSpreadFited();
}

void FVProjectWindow::fitSpreadInDesignerView(bool animated)
{
    if (m_designerArea)
        m_designerArea->fitCurrentSpread(animated);
}

bool FVProjectWindow::isPointInSpread(const QPointF &globalPoint) const
{
    // The point is passed on in global coordinates, so callers must not map it to the window
    // first.
    return m_designerArea && m_designerArea->isPointInSpread(globalPoint);
}

void FVProjectWindow::displayResizeCursor(bool show, qint32 cursorType)
{
    if (m_designerArea)
        m_designerArea->displayResizeCursor(show, cursorType);
}

bool FVProjectWindow::isDragOperationShouldBeBlocked() const
{
    // Dragging is blocked only while the designer is in use and its clear mode is active; outside
    // the designer the answer is false.
    return m_isDesignerViewMode && m_designerArea && m_designerArea->clearModeActive();
}

void FVProjectWindow::updateDVFramesImageNumbers(bool hidden)
{
    if (m_designerArea)
        m_designerArea->setHiddenImageNumbers(hidden);
}
