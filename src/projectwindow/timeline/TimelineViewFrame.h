#pragma once
#include "TimelineViewInterface.h"

#include <projectwindow/PanelFrame.h>

/// The empty frame in the timeline's place until the timeline exists: it has the timeline's top
/// and bottom grips and answers every request with nothing.
class TimelineViewFrame final : public PanelFrame, public TimelineViewInterface
{
    Q_OBJECT
public:
    explicit TimelineViewFrame(QWidget *parent = nullptr);

    QWidget *panelWidget() override { return this; }
    TimelineSyncStrip *syncStrip() override { return nullptr; }
    void setParentWindow(FVProjectWindow *) override {}
    void customInit() override {}
    void setDelegateForSplitters(CustomSplitView *splitView) override;
    void setSpreadsView(SpreadsViewInterface *) override {}
    void adjustImagesTableForCurrentZoom() override {}
    void activateTimelineElementsWithSpreadIndex(qint64) override {}
    void setHorizontalScrollerHidden(bool) override {}
    bool isFirstResponderView(const QWidget *view) const override { return view == this; }
    QWidget *collectionView() override { return this; }
    void setResponderTimelineCollection() override;
    void deselectAllCells() override {}
    void deselectAllCellsAndNotifySelectionChange(bool) override {}
    bool deselectTimelineElements() override { return false; }
    bool removeSelectedTimelineElementsInSpreadWithIndex(qint64) override { return false; }
    /// No state to write until the timeline exists.
    QString asXMLString() const override { return QString(); }
    void fromXMLElement(const XMLElement &) override {}
};
