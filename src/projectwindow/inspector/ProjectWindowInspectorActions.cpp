#include "InspectorWindowActions.h"

#include <album/AlbumManager.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <platform/Log.h>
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
    std::optional<QString> text = album ? album->getHintWithType(type) : std::nullopt;
    if (!text && type == AlbumManager::HintBorderAdjustmentDisabled)
        text = localized("PopupHintBorderColorAndWidthColorAdjustmentDisabled");
    if (!text)
        return;
    AlertWithHelp alert = AlertWithHelp::plainAlertWithMessageText(*text, {localized("OkPopupAlertButton")}, {});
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
    if (relinkHook)
        relinkHook(images);
    else if (m_window)
        m_window->showRelinkPanelForResources(images);
}

void ProjectWindowInspectorActions::onReplaceImageResourceMenuItem(const ImageResourcePtr &image)
{
    if (replaceHook)
        replaceHook(image);
    else if (m_window)
        m_window->onReplaceImageResourceMenuItem(image);
}

void ProjectWindowInspectorActions::hideSelectionInSpreadView(bool hide,
                                                              const QList<qint64> &timelineIndexes,
                                                              bool animated)
{
    if (highlightHook)
        highlightHook(hide, timelineIndexes, animated);
}

void ProjectWindowInspectorActions::logSelectingSpreadsAndShowHintRelativeToView(QWidget *view)
{
    if (m_window)
        m_window->logSelectingSpreadsAndShowHintRelativeToView(view);
}
