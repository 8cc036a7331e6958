/*
 * Carries out the inspectors' requests by passing them to the project window or to its designer
 * bridge, image import, hints and designer area. The window may be null, so methods test it before
 * use; queries then answer with false, null, nullopt or an empty value. Relinking, replacing and
 * highlighting look for a hook first, and a hook that is set takes the request over. Values for
 * designer elements pass through unchanged, so units and undo handling are left to the bridge.
 */
#include "InspectorWindowActions.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <platform/Log.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <projectwindow/DesignerAreaInterface.h>
#include <projectwindow/FVProjectWindow.h>

bool ProjectWindowInspectorActions::isDesignerViewMode() const
{
    return m_window && m_window->isDesignerViewMode();
}

void ProjectWindowInspectorActions::setIsColorPickingMode(bool mode)
{
    if (m_window)
        m_window->setIsColorPickingMode(mode);
}

void ProjectWindowInspectorActions::showHintWithType(qint32 type)
{
    FVProjectDocument *document = m_window ? m_window->document() : nullptr;
    AlbumManager *album = document ? document->albumManager() : nullptr;
    // Nullopt here means either that there is no album or that the album has no text for this
    // type.
    std::optional<QString> text = album ? album->getHintWithType(type) : std::nullopt;
    // This one type has a text of its own to fall back on, so it brings up an alert even without a
    // window or an album. Other types without a text end at the next test.
    if (!text && type == AlbumManager::HintBorderAdjustmentDisabled)
        text = localized("PopupHintBorderColorAndWidthColorAdjustmentDisabled");
    if (!text)
        return;
    // The company that locks the setting is the message; why it does so goes under it.
    const QString title = AlbumSpecification(album ? album->specificationsOptions() : QVariantMap())
                              .createTitleForCompanyHints();
    AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(
        title, {localized("OkPopupAlertButton")}, text->trimmed());
    // Style and parent are written into the alert's own request, so both have to be set before
    // runModal.
    alert.request().style = AlertStyle::Informational;
    alert.request().parentWindow = m_window;
    alert.runModal();
}

void ProjectWindowInspectorActions::makeSpreadsViewFirstResponderer()
{
    if (m_window)
        m_window->makeSpreadsViewFirstResponderer();
}

void ProjectWindowInspectorActions::showRelinkPanelForResources(const QList<ImageResourcePtr> &images)
{
    // The hook replaces the window's relink panel; the two never both run. It also works when
    // there is no window.
    if (relinkHook)
        relinkHook(images);
    else if (m_window)
        m_window->imageImport().showRelinkPanelForResources(images);
}

void ProjectWindowInspectorActions::onReplaceImageResourceMenuItem(const ImageResourcePtr &image)
{
    // As with relinking, a hook that is set takes precedence over the window's image import.
    if (replaceHook)
        replaceHook(image);
    else if (m_window)
        m_window->imageImport().onReplaceImageResourceMenuItem(image);
}

void ProjectWindowInspectorActions::hideSelectionInSpreadView(bool hide,
                                                              const QList<qint64> &timelineIndexes,
                                                              bool animated)
{
    // There is no window to fall back on here: without a hook the call has no effect.
    if (highlightHook)
        highlightHook(hide, timelineIndexes, animated);
}

void ProjectWindowInspectorActions::logSelectingSpreadsAndShowHintRelativeToView(QWidget *view)
{
    if (m_window)
        m_window->hints().logSelectingSpreadsAndShowHintRelativeToView(view);
}

// The open designer

DVFramePtr ProjectWindowInspectorActions::designerFrameWithUUID(const QString &uuid)
{
    // The bridge finds the element by its UUID and asImageFrame narrows it to an image frame, so
    // callers must be ready for a null result.
    return m_window ? DVTemplateLayout::asImageFrame(
               m_window->designerBridge().designerFrameWithUUID(uuid))
                    : nullptr;
}

std::optional<double> ProjectWindowInspectorActions::designerFrameOutputScaleFactor(
    const QString &uuid)
{
    // The designer area can be null even when the window is not, so it gets its own test. Nullopt
    // tells the caller that no factor is known, which differs from a factor of 0 or 1.
    DesignerAreaInterface *designer = m_window ? m_window->designerArea() : nullptr;
    return designer ? designer->outputScaleFactorForFrameWithUUID(uuid) : std::nullopt;
}

QString ProjectWindowInspectorActions::designerSpreadUUID() const
{
    const SpreadElementPtr spread =
        m_window ? m_window->designerBridge().designerSpreadElement() : nullptr;
    // An empty string stands for no spread in the designer, so test for it before comparing it
    // with a spread's UUID.
    return spread ? spread->uuid() : QString();
}

void ProjectWindowInspectorActions::updateDVImageFrameViewForUUID(const QString &uuid, double zoom,
                                                                  const QPointF &offset,
                                                                  double rotateAngle,
                                                                  double opacity,
                                                                  bool addToUndoStack)
{
    if (m_window)
        m_window->designerBridge().updateDVImageFrameViewForUUID(uuid, zoom, offset, rotateAngle,
                                                                 opacity, addToUndoStack);
}

void ProjectWindowInspectorActions::updateDeisgnerElementWithUUIDs(const QStringList &uuids,
                                                                   qint32 strokeType, double width,
                                                                   const QColor &color,
                                                                   qint32 storedUnit,
                                                                   bool addToUndoStack)
{
    // The width is passed on together with its stored unit and is not converted here; a caller
    // must keep the two matched.
    if (m_window)
        m_window->designerBridge().updateDeisgnerElementWithUUIDs(uuids, strokeType, width, color,
                                                                  storedUnit, addToUndoStack);
}

void ProjectWindowInspectorActions::updateDeisgnerElementWithUUIDsStrokeWidth(
    const QStringList &uuids, double width, qint32 storedUnit, bool addToUndoStack)
{
    if (m_window)
        m_window->designerBridge().updateDeisgnerElementWithUUIDsStrokeWidth(
            uuids, width, storedUnit, addToUndoStack);
}

void ProjectWindowInspectorActions::updateDeisgnerElementWithUUIDsStrokeColor(
    const QStringList &uuids, const QColor &color, qint32 storedUnit, bool addToUndoStack)
{
    if (m_window)
        m_window->designerBridge().updateDeisgnerElementWithUUIDsStrokeColor(
            uuids, color, storedUnit, addToUndoStack);
}

void ProjectWindowInspectorActions::updateImageFrameViewsWithUUIDs(const QStringList &uuids,
                                                                   double opacity,
                                                                   bool addToUndoStack)
{
    if (m_window)
        m_window->designerBridge().updateImageFrameViewsWithUUIDs(uuids, opacity, addToUndoStack);
}

void ProjectWindowInspectorActions::updateDesignerTemplateGapDistance(double gapDistance,
                                                                      qint32 unitType,
                                                                      bool addToUndoStack)
{
    if (m_window)
        m_window->designerBridge().updateDesignerTemplateGapGapDistance(gapDistance, unitType,
                                                                        addToUndoStack);
}

void ProjectWindowInspectorActions::updateDesignerSpreadBackground(const QColor &left,
                                                                   const QColor &right,
                                                                   bool isTemporary)
{
    // The order of the colours matters: left comes first, as the bridge method's name says, and
    // both have the same type, so the compiler would not notice a swap.
    if (m_window)
        m_window->designerBridge().updateDesignerSpreadBackgroundWithLeftPageColor(left, right,
                                                                                   isTemporary);
}

QColor ProjectWindowInspectorActions::dvContextViewLeftPageColor() const
{
    // Without a window the result is an invalid QColor, which isValid() tells apart from a real
    // colour such as black.
    return m_window ? m_window->designerBridge().dvContextViewLeftPageColor() : QColor();
}

QColor ProjectWindowInspectorActions::dvContextViewRightPageColor() const
{
    return m_window ? m_window->designerBridge().dvContextViewRightPageColor() : QColor();
}

QList<double> ProjectWindowInspectorActions::designerFrameOutputScaleFactors() const
{
    // Both objects are needed: the layout lists the frames and the designer area knows their
    // factors. If either is null the list stays empty.
    DesignerAreaInterface *designer = m_window ? m_window->designerArea() : nullptr;
    const std::shared_ptr<DVTemplateLayout> layout =
        m_window ? m_window->designerBridge().currentDesignerTemplateLayout() : nullptr;
    QList<double> factors;
    if (!designer || !layout)
        return factors;
    for (const DVFramePtr &frame : layout->allImageFrames()) {
        // Frames without a factor are left out, so positions in the result need not match
        // positions in allImageFrames. Three frames with 1.2, none and 0.8 give a list of 1.2 and
        // 0.8.
        if (const std::optional<double> factor =
                designer->outputScaleFactorForFrameWithUUID(frame->uuid()))
            factors.append(*factor);
    }
    return factors;
}
