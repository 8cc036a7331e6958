#pragma once
#include <QString>
#include <QStringList>
#include <QList>

#include <memory>

class ClientProofingWebViewInterface;
class FVProjectDocument;
class QWidget;
class SpreadElement;

/// What the proofing page asks of the inspector panel, which answers for the window.
class ClientProofingWebViewDelegate
{
public:
    virtual ~ClientProofingWebViewDelegate() = default;
    virtual QStringList listOfSpreadUUIDs() = 0;
    virtual QList<std::shared_ptr<SpreadElement>> listOfSpreadsInProject() = 0;
    virtual void clientProofingWebViewRecivedActionSelectSpread(ClientProofingWebViewInterface *view,
                                                                const QString &spreadUUID) = 0;
    virtual void clientProofingWebViewRecivedActionSelectImage(ClientProofingWebViewInterface *view,
                                                               const QString &imageUUID,
                                                               const QString &spreadUUID,
                                                               quint64 imagePositionNumber) = 0;
    virtual void clientProofingWebViewFinishLoading(ClientProofingWebViewInterface *view) = 0;
    virtual void clientProofingWebViewReportAlbumStatusUpdated(ClientProofingWebViewInterface *view) = 0;
    virtual void clientProofingWebViewRecivedStatusProofingStatus(ClientProofingWebViewInterface *view,
                                                                  bool status,
                                                                  const QString &resourceUUID) = 0;
    virtual void clientProofingWebViewNotifyUploadViewAboutOutdatedHook(
        ClientProofingWebViewInterface *view) = 0;
    virtual QString lastFVProjectIdValue() = 0;
};

/// The panel's one proofing page, shown in turn by the inspectors' proofing sections. The panel
/// owns it and is its delegate. Main thread.
class ClientProofingWebViewInterface
{
public:
    virtual ~ClientProofingWebViewInterface() = default;
    /// The page's widget; null while no page exists.
    virtual QWidget *webViewWidget() = 0;
    virtual void setProofingDelegate(ClientProofingWebViewDelegate *delegate) = 0; // not owned
    virtual void customInit() = 0;
    virtual void updateWithProject(FVProjectDocument *document) = 0;
    virtual void setProjectPath(const QString &path) = 0;
    virtual void reloadCloudProofing() = 0;
    virtual void setNavigationButtonState(bool enabled) = 0;
    virtual void reloadSpreadsNumberOfIncompleteTasksFromCache() = 0;
    virtual void selectedSpreadAtIndex(qint64 spreadIndex) = 0;
    virtual void selectedSpreadWithUUID(const QString &spreadUUID) = 0;
    /// The page has reported that it loaded (never false again).
    virtual bool isWebViewLoaded() const { return false; }
    /// The page reported that its selected spread is not uploaded.
    virtual bool isSelectedItemNotUploded() const { return false; }
    /// Sets every cached spread's open-task count to 0 and empties the cache.
    virtual void clearIncompleteTasksCache() {}
    /// The page's count for the spread; -1 before the page loaded or without one.
    virtual qint64 numberOfIncompleteTasksForSpreadWithUUID(const QString &spreadUUID)
    {
        Q_UNUSED(spreadUUID);
        return -1;
    }
};
