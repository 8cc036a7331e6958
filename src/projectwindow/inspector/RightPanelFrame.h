#pragma once
#include "RightPanelSuperviewInterface.h"

#include <projectwindow/PanelFrame.h>

/// The empty frame in the inspector panel's place until the inspector exists: it has the
/// panel's left grip and answers every request with nothing.
class RightPanelFrame final : public PanelFrame, public RightPanelSuperviewInterface
{
    Q_OBJECT
public:
    explicit RightPanelFrame(QWidget *parent = nullptr);

    QWidget *panelWidget() override { return this; }
    void setParentWindow(FVProjectWindow *) override {}
    void customInit() override {}
    void setDelegateForSplitters(CustomSplitView *splitView) override;
    void updateSubviews() override {}
    void updateProjectInfo() override {}
    void updateCloudProofingInfo() override {}
    void updateProofingInfo() override {}
    void forceReloadProofingWebViewInfo() override {}
    void updatedProjectPath() override {}
    void updateFrames() override {}
    void openColapsibleView(qint64) override {}
};
