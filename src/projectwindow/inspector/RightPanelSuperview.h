#pragma once
#include "ClientProofingWebViewInterface.h"
#include "RightPanelSuperviewInterface.h"

#include <projectwindow/PanelFrame.h>

#include <QPointer>

#include <functional>
#include <memory>

class FVProjectDocument;
class InspectorWindowActions;
class PreviewSuperview;
class ProjectInfoContextViewInterface;
class QStackedWidget;
class SpreadContextViewInterface;
struct Notification;

/// How the panel makes the parts other views provide: the spread inspector (page 1), the
/// image inspector's project summary and the one proofing page. An empty factory gives a
/// stand-in that shows nothing.
struct InspectorPanelParts
{
    std::function<SpreadContextViewInterface *(QWidget *parent)> spreadContextView;
    std::function<ProjectInfoContextViewInterface *(QWidget *parent)> projectInfoContextView;
    std::function<std::unique_ptr<ClientProofingWebViewInterface>()> proofingWebView;
    /// What the running program uses (filled at start-up by the views that provide them).
    static InspectorPanelParts &standard();
};

/// The inspector panel at the right of the project window: the image inspector on page 0 and
/// the spread inspector on page 1, chosen by the selection notifications of its own document. It
/// owns the one proofing page and answers it for the window, and keeps the open sections of both
/// inspectors in the setting `collapsibleViewsState`. Main thread.
class RightPanelSuperview final : public PanelFrame,
                                  public RightPanelSuperviewInterface,
                                  public ClientProofingWebViewDelegate
{
    Q_OBJECT
public:
    static constexpr const char *kPreviewShouldUpdateImageNotification = "PreviewShouldUpdateImage";
    static constexpr const char *kSpreadContextViewShouldUpdateNotification =
        "SpreadContextViewShouldUpdate";

    explicit RightPanelSuperview(InspectorPanelParts parts = InspectorPanelParts::standard(),
                                 QWidget *parent = nullptr);
    ~RightPanelSuperview() override;
    /// The factory of `ProjectWindowPanels::rightPanel`.
    static RightPanelSuperviewInterface *makePanel(QWidget *parent);

    /// Replaces the window actions (tests); by default the panel acts on its window.
    void setActions(InspectorWindowActions *actions); // not owned

    QWidget *panelWidget() override { return this; }
    void setParentWindow(FVProjectWindow *window) override;
    void customInit() override;
    void setDelegateForSplitters(CustomSplitView *splitView) override;
    void updateSubviews() override;
    void updateProjectInfo() override;
    void updateCloudProofingInfo() override;
    void updateProofingInfo() override;
    void forceReloadProofingWebViewInfo() override;
    void updatedProjectPath() override;
    void updateFrames() override;
    void openColapsibleView(qint64 sectionMask) override;
    void updateProofingNavigationWithState(bool enabled) override;
    void adjustHeight();

    void updateCropContextViewNotification(const Notification &notification);
    void updateSpreadContextViewNotification(const Notification &notification);
    void windowWillClose();

    // The proofing page's requests
    QStringList listOfSpreadUUIDs() override;
    QList<std::shared_ptr<SpreadElement>> listOfSpreadsInProject() override;
    void clientProofingWebViewRecivedActionSelectSpread(ClientProofingWebViewInterface *view,
                                                        const QString &spreadUUID) override;
    void clientProofingWebViewRecivedActionSelectImage(ClientProofingWebViewInterface *view,
                                                       const QString &imageUUID,
                                                       const QString &spreadUUID,
                                                       quint64 imagePositionNumber) override;
    void clientProofingWebViewFinishLoading(ClientProofingWebViewInterface *view) override;
    void clientProofingWebViewReportAlbumStatusUpdated(ClientProofingWebViewInterface *view) override;
    void clientProofingWebViewRecivedStatusProofingStatus(ClientProofingWebViewInterface *view,
                                                          bool status,
                                                          const QString &resourceUUID) override;
    void clientProofingWebViewNotifyUploadViewAboutOutdatedHook(
        ClientProofingWebViewInterface *view) override;
    QString lastFVProjectIdValue() override;

    PreviewSuperview *previewView() const { return m_previewView; }
    SpreadContextViewInterface *spreadContextView() const { return m_spreadContextView; }
    ClientProofingWebViewInterface *clientProofingWebView() const { return m_webView.get(); }
    QStackedWidget *contentTabView() const { return m_contentTabView; }
    /// Page 0 the image inspector, 1 the spread inspector.
    int selectedPage() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isOwnDocument(const void *object) const;
    FVProjectDocument *document() const;

    InspectorPanelParts m_parts;
    QPointer<FVProjectWindow> m_parentWindow;
    std::unique_ptr<InspectorWindowActions> m_ownActions;
    InspectorWindowActions *m_actions = nullptr; // not owned unless m_ownActions
    QStackedWidget *m_contentTabView = nullptr;
    PreviewSuperview *m_previewView = nullptr;
    SpreadContextViewInterface *m_spreadContextView = nullptr;
    ProjectInfoContextViewInterface *m_projectInfo = nullptr;
    std::unique_ptr<ClientProofingWebViewInterface> m_webView;
};
