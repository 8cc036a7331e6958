#pragma once
#include <functional>
#include <memory>

class AlbumExporterWindowInterface;
class DesignerAreaInterface;
class FVProjectWindow;
class FVProjectDocument;
class ImageBrowserViewInterface;
class QWidget;
class RightPanelSuperviewInterface;
class SpreadsViewInterface;
class TemplatePickerViewInterface;
class TimelineViewInterface;

/// How a project window makes its panels. Each factory makes its panel's widget as a child of
/// the given parent (the window owns it from then on); an empty factory gives the empty frame
/// that stands in for a panel not built yet. The export window is made for the document when
/// the window is set up; without a factory the window has none. The designer is made for each
/// visit, with the window as its delegate; without a factory no designer opens.
struct ProjectWindowPanels
{
    std::function<SpreadsViewInterface *(QWidget *parent)> spreadsView;
    std::function<TimelineViewInterface *(QWidget *parent)> timelineView;
    std::function<ImageBrowserViewInterface *(QWidget *parent)> imageBrowserView;
    std::function<RightPanelSuperviewInterface *(QWidget *parent)> rightPanel;
    std::function<TemplatePickerViewInterface *(QWidget *parent)> templatePicker;
    std::function<std::unique_ptr<AlbumExporterWindowInterface>(FVProjectDocument &document)>
        exportWindow;
    std::function<std::unique_ptr<DesignerAreaInterface>(FVProjectWindow &window)> designerArea;
};
