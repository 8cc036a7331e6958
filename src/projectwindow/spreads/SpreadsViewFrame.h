#pragma once
#include "SpreadsViewInterface.h"

#include <projectwindow/PanelFrame.h>

/// The empty frame in the spreads list's place until the list exists: it has the list's bottom
/// grip and answers every request with nothing.
class SpreadsViewFrame final : public PanelFrame, public SpreadsViewInterface
{
    Q_OBJECT
public:
    explicit SpreadsViewFrame(QWidget *parent = nullptr);

    QWidget *panelWidget() override { return this; }
    ScrollSyncStrip *syncStrip() override { return nullptr; }
    void setParentWindow(FVProjectWindow *) override {}
    void customInit() override {}
    void setDelegateForSplitters(CustomSplitView *splitView) override;
    void setTimelineView(TimelineViewInterface *) override {}
    void adjustImagesTableForCurrentZoom() override {}
    void centerCellForFitMode(qint64) override {}
    void keepViewMiddleForFitMode() override {}
    void setIsHideArrow(bool) override {}
    void setDisableUpdate(bool) override {}
    void restoreCellsState() override {}
    void activateSpreadAtIndex(qint64) override {}
    bool isFirstResponderView(const QWidget *view) const override { return view == this; }
    QWidget *collectionView() override { return this; }
    void setResponderToSpreadCollection() override;
    void deselectAllImagesAndShouldDeselectTimelineElement(bool, bool) override {}
    void deselectAllSpreads() override {}
    void selectSpreadAtIndex(qint64) override {}
    void selectAllSpreads() override {}
    QList<qint64> selectedSpreadIndexes() const override { return {}; }
    void selectImageAtIndex(qint64, qint64, bool) override {}
    bool setNewTemplateForSpreadIndex(qint64, bool) override { return false; }
    void removeSpreadAtIndex(qint64) override {}
    void addImageUUIDs(const QStringList &, qint64) override {}
    void runSpreadCRUDOperation(qint32, const QList<qint64> &) override {}
    QSizeF sizeForTextFrameFromPasteboard(const DVTextFrame &) const override { return {}; }
    /// The list's element with its visible rectangle: here, the frame's own.
    QString asXMLString() const override;
    /// Nothing is read back.
    void fromXMLElement(const XMLElement &) override {}
};
