#pragma once
#include <QVariantMap>

#include <optional>

class ClientProofingWebViewInterface;
class FVProjectDocument;
class InspectorWindowActions;
class QWidget;

/// The spread inspector, page 1 of the inspector panel, as the panel drives it.
class SpreadContextViewInterface
{
public:
    virtual ~SpreadContextViewInterface() = default;
    virtual QWidget *contextWidget() = 0;
    virtual void setDocument(FVProjectDocument *document) = 0; // not owned
    virtual void customInit() = 0;
    virtual void setClientProofingWebView(ClientProofingWebViewInterface *webView) = 0; // not owned
    /// The whole section word; it keeps only its own bits (8, 16 always reported, 32).
    virtual quint64 collapsibleViewsState() const = 0;
    virtual void setCollapsibleViewsState(quint64 state) = 0;
    /// None: the notification came without user information.
    virtual void updateContentWithInfoObject(const std::optional<QVariantMap> &info) = 0;
    virtual void updateProofingView() = 0;
    virtual void updateSubviews() = 0;
    /// What it asks of the window (not owned); nothing is asked without.
    virtual void setActions(InspectorWindowActions *actions) { Q_UNUSED(actions); }
};
