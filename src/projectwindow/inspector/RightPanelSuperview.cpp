/*
 * Holds an image inspector and a spread inspector as two pages of a stack and shares one proofing
 * web view between them. setParentWindow has to come before customInit, which takes the document,
 * the default actions and the closing notification's sender from the window, builds the parts and
 * restores the expanded sections. From then on, notifications about the panel's own document
 * choose the page and deliver the selection, and the update methods pass refreshes to the
 * inspectors and the web view. The web view's requests come back to the panel as its delegate and
 * go on to the window or document.
 */
#include "RightPanelSuperview.h"

#include "InspectorWindowActions.h"
#include "PreviewSuperview.h"
#include "ProjectInfoContextViewInterface.h"
#include "SpreadContextViewInterface.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <document/FVProjectDocument.h>
#include <document/ProjectDocumentWindow.h>
#include <foundation/DefaultsCenter.h>
#include <platform/NotificationCenter.h>
#include <projectwindow/FVProjectWindow.h>
#include <ui/controls/SpliterResizer.h>

#include <QLinearGradient>
#include <QPainter>
#include <QStackedWidget>

namespace {

// Stand-ins until the spread inspector, the project summary and the proofing page exist.

class RightPanelSpreadContextStandIn final : public QWidget, public SpreadContextViewInterface
{
public:
    using QWidget::QWidget;
    QWidget *contextWidget() override { return this; }
    void setDocument(FVProjectDocument *) override {}
    void customInit() override {}
    void setClientProofingWebView(ClientProofingWebViewInterface *) override {}
    // Bits 8 and 16 are always reported; 32 is the proofing section's.
    quint64 collapsibleViewsState() const override { return 8 | 16 | (m_state & 32); }
    // Keeps the whole word although only bit 32 is reported back: after 37 the state reads 8 | 16
    // | 32 = 56.
    void setCollapsibleViewsState(quint64 state) override { m_state = state; }
    void updateContentWithInfoObject(const std::optional<QVariantMap> &) override {}
    void updateProofingView() override {}
    void updateSubviews() override {}

private:
    quint64 m_state = 0;
};

class RightPanelSummaryStandIn final : public QWidget, public ProjectInfoContextViewInterface
{
public:
    explicit RightPanelSummaryStandIn(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("projectInfoContextView"));
        setAutoFillBackground(true);
    }
    QWidget *summaryWidget() override { return this; }
    void customInit() override {}
    void updateWithProject(FVProjectDocument *) override {}
    void updateFrames() override {}
    // Masked, because the panel combines this word with the spread inspector's by OR; foreign bits
    // kept in m_state would otherwise count as expanded sections.
    quint64 collapsibleViewsState() const override { return m_state & PreviewSuperview::kSummaryBits; }
    void setCollapsibleViewsState(quint64 state) override { m_state = state; }

private:
    quint64 m_state = 0;
};

// Accepts the proofing page's calls and does nothing, so that m_webView is set after customInit
// even without a factory. It has no widget to embed.
class RightPanelProofingStandIn final : public ClientProofingWebViewInterface
{
public:
    QWidget *webViewWidget() override { return nullptr; }
    void setProofingDelegate(ClientProofingWebViewDelegate *) override {}
    void customInit() override {}
    void updateWithProject(FVProjectDocument *) override {}
    void setProjectPath(const QString &) override {}
    void reloadCloudProofing() override {}
    void setNavigationButtonState(bool) override {}
    void reloadSpreadsNumberOfIncompleteTasksFromCache() override {}
    void selectedSpreadAtIndex(qint64) override {}
    void selectedSpreadWithUUID(const QString &) override {}
};

} // namespace

InspectorPanelParts &InspectorPanelParts::standard()
{
    // Created at the first call and shared by all callers through the reference. makePanel copies
    // it into the panel, so factories have to be set before the panel is made; later changes do
    // not reach it.
    static InspectorPanelParts parts;
    return parts;
}

RightPanelSuperview::RightPanelSuperview(InspectorPanelParts parts, QWidget *parent)
    : PanelFrame("PanelInspectorTitle", QColor(82, 82, 82), LeftEdge, parent)
    , m_parts(std::move(parts))
{
    setObjectName(QStringLiteral("rightPanelSuperview"));
    m_contentTabView = new QStackedWidget(this);
    m_contentTabView->setObjectName(QStringLiteral("contentTabView"));
    // Page 0 is for images and the project summary, page 1 for spreads. customInit and the
    // notification handlers use these numbers, so the order must stay.
    m_contentTabView->addWidget(new QWidget);
    m_contentTabView->addWidget(new QWidget);
}

RightPanelSuperview::~RightPanelSuperview()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The web view outlives the inspectors for a moment during the teardown. With its delegate
    // cleared it cannot call into a panel that is being destroyed.
    if (m_webView)
        m_webView->setProofingDelegate(nullptr);
    if (m_previewView)
        m_previewView->setClientProofingWebView(nullptr);
    if (m_spreadContextView)
        m_spreadContextView->setClientProofingWebView(nullptr);
    // The inspectors go with their pages before the page they show leaves.
    delete m_contentTabView;
    // A deleted child leaves its parent's list of children, so the QWidget destructor does not
    // delete the stack a second time.
    m_contentTabView = nullptr;
    m_webView.reset();
}

RightPanelSuperviewInterface *RightPanelSuperview::makePanel(QWidget *parent)
{
    return new RightPanelSuperview(InspectorPanelParts::standard(), parent);
}

void RightPanelSuperview::setActions(InspectorWindowActions *actions)
{
    // Can be called before or after customInit: the stored pointer is what customInit hands out,
    // and inspectors that already exist are told at once.
    m_actions = actions;
    if (m_previewView)
        m_previewView->setActions(actions);
    if (m_spreadContextView)
        m_spreadContextView->setActions(actions);
}

void RightPanelSuperview::setParentWindow(FVProjectWindow *window)
{
    m_parentWindow = window;
    // Actions set earlier through setActions win. Otherwise the panel makes its own for this
    // window and keeps them alive in m_ownActions, while m_actions only points at them.
    if (!m_actions) {
        m_ownActions = std::make_unique<ProjectWindowInspectorActions>(window);
        m_actions = m_ownActions.get();
    }
}

FVProjectDocument *RightPanelSuperview::document() const
{
    return m_parentWindow ? m_parentWindow->document() : nullptr;
}

// With multiple inheritance the base parts of one object can lie at different addresses, so one
// document may appear as different void pointers. Each cast to a base has to come before the cast
// to void, or the comparison would miss it.
bool RightPanelSuperview::isOwnDocument(const void *object) const
{
    FVProjectDocument *own = document();
    if (!own || !object)
        return false;
    // Posters name the document through whichever of its interfaces they hold.
    return object == static_cast<const void *>(own)
           || object == static_cast<const void *>(static_cast<const AlbumDocument *>(own))
           || object == static_cast<const void *>(static_cast<const QObject *>(own));
}

void RightPanelSuperview::customInit()
{
    QWidget *imagePage = m_contentTabView->widget(0);
    QWidget *spreadPage = m_contentTabView->widget(1);
    FVProjectDocument *doc = document();

    m_previewView = new PreviewSuperview(imagePage);
    m_previewView->setDocument(doc);
    m_previewView->setActions(m_actions);
    m_projectInfo = m_parts.projectInfoContextView ? m_parts.projectInfoContextView(m_previewView)
                                                   : new RightPanelSummaryStandIn(m_previewView);
    // Handed over before the preview's customInit, so the summary is there while the preview sets
    // itself up.
    m_previewView->setProjectInfoContextView(m_projectInfo);
    m_previewView->customInit();
    m_previewView->setGeometry(imagePage->rect());
    // The designer's frame layers report their upscale factors to the preview.
    if (m_parentWindow)
        m_parentWindow->designerBridge().setDvFrameViewDelegate(m_previewView);

    m_spreadContextView = m_parts.spreadContextView ? m_parts.spreadContextView(spreadPage)
                                                    : new RightPanelSpreadContextStandIn(spreadPage);
    m_spreadContextView->setDocument(doc);
    m_spreadContextView->setActions(m_actions);
    m_spreadContextView->customInit();
    m_spreadContextView->contextWidget()->setGeometry(spreadPage->rect());
    m_spreadContextView->setDocument(doc);

    m_webView = m_parts.proofingWebView ? m_parts.proofingWebView()
                                        : std::make_unique<RightPanelProofingStandIn>();
    // The delegate is set before customInit, so a request raised while the page starts already
    // reaches the panel.
    m_webView->setProofingDelegate(this);
    m_webView->customInit();
    // Without a valid token the page gets no project yet; updateProofingInfo makes the same test
    // again and supplies it later.
    if (doc && doc->isValidUserToken())
        m_webView->updateWithProject(doc);

    // One saved word carries the section bits of both inspectors, so each gets the whole word and
    // takes its own bits from it. windowWillClose writes it back.
    const quint64 state = quint64(DefaultsCenter::sharedInstance().collapsibleViewsState());
    m_spreadContextView->setClientProofingWebView(m_webView.get());
    m_spreadContextView->setCollapsibleViewsState(state);
    m_previewView->setClientProofingWebView(m_webView.get());
    m_previewView->setCollapsibleViewsState(state);

    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Removing first makes a repeated customInit harmless to the observers; otherwise each
    // notification would be handled twice.
    center.removeObserver(this);
    center.addObserver(QString::fromLatin1(kPreviewShouldUpdateImageNotification), this,
                       [this](const Notification &n) { updateCropContextViewNotification(n); });
    center.addObserver(QString::fromLatin1(kSpreadContextViewShouldUpdateNotification), this,
                       [this](const Notification &n) { updateSpreadContextViewNotification(n); });
    // Registered with this window's object as the sender, so that closing another project window
    // does not save this panel's sections.
    if (m_parentWindow)
        center.addObserver(QString::fromLatin1(ProjectDocumentWindow::kWindowWillCloseNotification),
                           static_cast<const void *>(m_parentWindow->windowObject()), this,
                           [this](const Notification &) { windowWillClose(); });
    // The stack fills the whole panel, so the grips must lie above it to get the mouse.
    for (SpliterResizer *grip : grips())
        grip->raise();
    // Gives the new inspectors the current size at once; the null event makes resizeEvent leave
    // out the base class call.
    resizeEvent(nullptr);
}

void RightPanelSuperview::setDelegateForSplitters(CustomSplitView *splitView)
{
    setGripsDelegate(splitView);
}

int RightPanelSuperview::selectedPage() const
{
    return m_contentTabView->currentIndex();
}

void RightPanelSuperview::updateCropContextViewNotification(const Notification &notification)
{
    // Notifications go out to the panels of all open projects, so those about another document are
    // dropped, as are those that come before customInit.
    if (!isOwnDocument(notification.object) || !m_previewView)
        return;
    adjustHeight();
    m_contentTabView->setCurrentIndex(0);
    m_previewView->updateContentWithInfoObject(notification.userInfo);
}

void RightPanelSuperview::updateSpreadContextViewNotification(const Notification &notification)
{
    if (!isOwnDocument(notification.object) || !m_previewView)
        return;
    adjustHeight();
    std::optional<QVariantMap> info;
    // An empty userInfo means that no spread is selected: info stays nullopt and the image page
    // returns. Otherwise the spread page comes up and the preview gets a selection count of 0, so
    // it does not hold on to images selected earlier.
    if (!notification.userInfo.isEmpty()) {
        info = notification.userInfo;
        m_contentTabView->setCurrentIndex(1);
        m_previewView->updateContentWithInfoObject({{QStringLiteral("selectionCount"), qint64(0)}});
    } else {
        m_contentTabView->setCurrentIndex(0);
    }
    // Runs in both cases, so the spread inspector also learns that its selection is gone.
    m_spreadContextView->updateContentWithInfoObject(info);
}

void RightPanelSuperview::adjustHeight()
{
    // The height is only ever reduced, to the part that is not clipped: a panel 900 high with 700
    // visible becomes 700. A hidden panel has an empty region and keeps its height.
    const QRect visible = visibleRegion().boundingRect();
    if (!visible.isEmpty() && height() > visible.height())
        resize(width(), visible.height());
}

void RightPanelSuperview::openColapsibleView(qint64 sectionMask)
{
    if (!m_previewView || !m_spreadContextView)
        return;
    // Sections are only opened here, never closed, because the mask is added to what both
    // inspectors report. With 1 from the preview, 24 from the spread inspector and a mask of 32,
    // both get 57.
    const quint64 state = m_previewView->collapsibleViewsState()
                          | m_spreadContextView->collapsibleViewsState() | quint64(sectionMask);
    m_previewView->setCollapsibleViewsState(state);
    m_spreadContextView->setCollapsibleViewsState(state);
}

void RightPanelSuperview::windowWillClose()
{
    if (!m_previewView || !m_spreadContextView)
        return;
    // Each inspector reports its own sections, so the two words are joined into the single one
    // that customInit reads next time.
    DefaultsCenter::sharedInstance().setCollapsibleViewsState(
        qint64(m_previewView->collapsibleViewsState() | m_spreadContextView->collapsibleViewsState()));
}

void RightPanelSuperview::updateSubviews()
{
    if (m_previewView)
        m_previewView->updateSubviews();
    if (m_spreadContextView)
        m_spreadContextView->updateSubviews();
}

void RightPanelSuperview::updateProjectInfo()
{
    if (m_previewView)
        m_previewView->updateProjectInfoContextView();
}

void RightPanelSuperview::updateCloudProofingInfo()
{
    if (m_webView)
        m_webView->reloadSpreadsNumberOfIncompleteTasksFromCache();
}

void RightPanelSuperview::updateProofingInfo()
{
    FVProjectDocument *doc = document();
    // The shared page is updated before the inspectors that show it. Without a valid token the
    // page is left alone, but the inspectors below are still refreshed.
    if (m_webView && doc && doc->isValidUserToken())
        m_webView->updateWithProject(doc);
    if (m_spreadContextView)
        m_spreadContextView->updateProofingView();
    if (m_previewView) {
        m_previewView->updateProjectInfoContextView();
        m_previewView->updateProofingView();
    }
}

void RightPanelSuperview::updateProofingNavigationWithState(bool enabled)
{
    FVProjectDocument *doc = document();
    if (m_webView && doc && doc->isValidUserToken())
        m_webView->setNavigationButtonState(enabled);
}

void RightPanelSuperview::forceReloadProofingWebViewInfo()
{
    if (m_webView)
        m_webView->reloadCloudProofing();
}

void RightPanelSuperview::updatedProjectPath()
{
    FVProjectDocument *doc = document();
    // The same URL string is the key under which ProjectInfoContextView reads the proofing record,
    // so the two have to stay alike.
    if (m_webView && doc)
        m_webView->setProjectPath(doc->cloudProofingURL().toString());
}

void RightPanelSuperview::updateFrames()
{
    if (m_previewView)
        m_previewView->updateFrames();
}

// The proofing page's requests

QStringList RightPanelSuperview::listOfSpreadUUIDs()
{
    QStringList uuids;
    FVProjectDocument *doc = document();
    if (AlbumManager *album = doc ? doc->albumManager() : nullptr) {
        // A null spread adds an empty string rather than being skipped, so positions here match
        // those in listOfSpreadsInProject.
        for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination())
            uuids.append(spread ? spread->uuid() : QString());
    }
    return uuids;
}

QList<SpreadElementPtr> RightPanelSuperview::listOfSpreadsInProject()
{
    FVProjectDocument *doc = document();
    AlbumManager *album = doc ? doc->albumManager() : nullptr;
    return album ? album->spreadsForCurrentPublishingDestination() : QList<SpreadElementPtr>();
}

void RightPanelSuperview::clientProofingWebViewRecivedActionSelectSpread(
    ClientProofingWebViewInterface *, const QString &spreadUUID)
{
    if (m_parentWindow)
        m_parentWindow->jumpToSpreadWithUUID(spreadUUID, true);
}

void RightPanelSuperview::clientProofingWebViewRecivedActionSelectImage(
    ClientProofingWebViewInterface *, const QString &imageUUID, const QString &spreadUUID,
    quint64 imagePositionNumber)
{
    if (m_parentWindow)
        m_parentWindow->jumpToImage(imageUUID, spreadUUID, imagePositionNumber);
}

void RightPanelSuperview::clientProofingWebViewFinishLoading(ClientProofingWebViewInterface *)
{
    if (m_spreadContextView)
        m_spreadContextView->updateProofingView();
    if (m_previewView)
        m_previewView->updateProofingView();
    // Navigation is off while the designer is open. Without a window the argument is true, but
    // document() is then null and the call has no effect.
    updateProofingNavigationWithState(!(m_parentWindow && m_parentWindow->isDesignerViewMode()));
}

void RightPanelSuperview::clientProofingWebViewReportAlbumStatusUpdated(ClientProofingWebViewInterface *)
{
    // The album status appears in the project summary, so the spread inspector is not touched.
    if (m_previewView)
        m_previewView->updateProjectInfoContextView();
}

void RightPanelSuperview::clientProofingWebViewRecivedStatusProofingStatus(
    ClientProofingWebViewInterface *, bool, const QString &)
{
    // The reported status and text are not used; the call only prompts both inspectors to refresh
    // their proofing views.
    if (m_spreadContextView)
        m_spreadContextView->updateProofingView();
    if (m_previewView)
        m_previewView->updateProofingView();
}

void RightPanelSuperview::clientProofingWebViewNotifyUploadViewAboutOutdatedHook(
    ClientProofingWebViewInterface *)
{
    FVProjectDocument *doc = document();
    // The export window is told only if the document is meant to show its proofing view.
    if (m_parentWindow && doc && doc->shouldShowProofingView())
        m_parentWindow->notifyExportWindowForOutdatedProject();
}

QString RightPanelSuperview::lastFVProjectIdValue()
{
    return m_parentWindow ? m_parentWindow->imageImport().notiFyExportWindowForFVprojectIdValue()
                          : QString();
}

// Drawing and layout

void RightPanelSuperview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(64, 64, 64));
    // The panel's shadow falls on the main area's edge.
    QLinearGradient shadow(0, 0, 3, 0);
    // The shadow fades from 0.76 opacity to nothing over three pixels, so it is about 0.38 halfway
    // across.
    shadow.setColorAt(0, QColor::fromRgbF(1 / 255.0, 1 / 255.0, 1 / 255.0, 0.76));
    shadow.setColorAt(1, Qt::transparent);
    painter.fillRect(QRect(0, 0, 3, height()), shadow);
}

void RightPanelSuperview::resizeEvent(QResizeEvent *event)
{
    if (event)
        PanelFrame::resizeEvent(event);
    m_contentTabView->setGeometry(rect());
    // The page that is not shown is sized too, so it already fits when the stack switches to it.
    for (int page = 0; page < m_contentTabView->count(); ++page)
        m_contentTabView->widget(page)->setGeometry(m_contentTabView->rect());
    // The inspectors are placed in their pages without a layout, so they do not follow a page's
    // size by themselves.
    if (m_previewView)
        m_previewView->setGeometry(m_contentTabView->rect());
    if (m_spreadContextView)
        m_spreadContextView->contextWidget()->setGeometry(m_contentTabView->rect());
    for (SpliterResizer *grip : grips())
        grip->raise();
}
