#pragma once

class CustomSplitView;
class FVProjectWindow;
class QWidget;

/// The inspector panel at the right of the project window, as the window drives it. The window
/// owns the panel's widget. Main thread.
class RightPanelSuperviewInterface
{
public:
    virtual ~RightPanelSuperviewInterface() = default;

    /// The panel's widget, subview 1 of the main split.
    virtual QWidget *panelWidget() = 0;

    // Set-up
    virtual void setParentWindow(FVProjectWindow *window) = 0; // not owned
    virtual void customInit() = 0;
    /// The split view its left grip drives.
    virtual void setDelegateForSplitters(CustomSplitView *splitView) = 0;

    // Refresh
    /// The image preview and the spread view refresh themselves.
    virtual void updateSubviews() = 0;
    /// The project summary of the image inspector.
    virtual void updateProjectInfo() = 0;
    /// The proofing page reloads the spreads' open-task counts from its cache.
    virtual void updateCloudProofingInfo() = 0;
    /// The proofing page, the spread and image inspectors' proofing views and the summary.
    virtual void updateProofingInfo() = 0;
    /// The proofing page loads again.
    virtual void forceReloadProofingWebViewInfo() = 0;
    /// The project file has a new address.
    virtual void updatedProjectPath() = 0;
    /// The image inspector lays its frames out again.
    virtual void updateFrames() = 0;
    /// Opens the collapsible sections of the bit mask (32: the spread's cloud-proofing section).
    virtual void openColapsibleView(qint64 sectionMask) = 0;
    /// The proofing page's spread navigation is on (off while designing).
    virtual void updateProofingNavigationWithState(bool enabled) { (void)enabled; }
};
