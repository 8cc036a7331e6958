#pragma once

class FVProjectDocument;
class QWidget;

/// The project summary the image inspector shows when nothing is selected.
class ProjectInfoContextViewInterface
{
public:
    virtual ~ProjectInfoContextViewInterface() = default;
    virtual QWidget *summaryWidget() = 0;
    virtual void customInit() = 0;
    virtual void updateWithProject(FVProjectDocument *document) = 0;
    virtual void updateFrames() = 0;
    /// Bits 1, 2 and 4 of the section word.
    virtual quint64 collapsibleViewsState() const = 0;
    virtual void setCollapsibleViewsState(quint64 state) = 0;
};
