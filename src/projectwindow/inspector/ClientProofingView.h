#pragma once
#include <ui/controls/CustomExpandedView.h>

#include <QPointer>

class ClientProofingWebViewInterface;
class QLabel;
class StartRevisingButton;

/// What a proofing section asks of the inspector that made it.
class ClientProofingViewProtocol : public CustomExpandedViewProtocol
{
public:
    /// The project has a cloud-proofing package.
    virtual bool isProofingViewEnable() = 0;
    virtual bool isValidUserToken() = 0;
    virtual void forceShowProofingLoginWindow() = 0;
};

/// The collapsible cloud-proofing section of an inspector: it hosts the panel's one proofing
/// page once that page has loaded (taking it from the other section), and otherwise a message
/// with a picture, a login button or a loading text. Main thread.
class ClientProofingView final : public CustomExpandedView
{
    Q_OBJECT
public:
    enum class State { NoConnection, NotLoggedIn, Loading, PageNotUploaded, Page };
    static constexpr double kPageHeight = 348;
    static constexpr double kNotUploadedPageHeight = 175;
    static constexpr double kMessageHeight = 175;
    static constexpr double kLoginHeight = 245;

    explicit ClientProofingView(QWidget *parent = nullptr);
    ~ClientProofingView() override;
    void customInit();

    ClientProofingViewProtocol *proofingDelegate() const { return m_delegate; }
    void setProofingDelegate(ClientProofingViewProtocol *delegate); // not owned
    ClientProofingWebViewInterface *clientProofingWebView() const { return m_webView; }
    void setClientProofingWebView(ClientProofingWebViewInterface *webView); // not owned
    void addClientProofingWebView();
    /// Stays hidden whatever is asked while the project has no proofing package.
    void setVisible(bool visible) override;
    void setProofingImage(const QString &name);
    void updateUIElements();
    void loginButtonPressed();
    void internetConnetionHasAppear();
    void internetConnetionHasDisappear();

    State state() const { return m_state; }
    bool isNetworkConnection() const { return m_isNetworkConnection; }
    QLabel *messageTextField() const { return m_messageField; }
    QLabel *loadingTextField() const { return m_loadingField; }
    QLabel *proofingImageView() const { return m_imageView; }
    StartRevisingButton *loginProofingButton() const { return m_loginButton; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool tokenValid() const;
    void placeControls();

    QLabel *m_messageField = nullptr;
    QLabel *m_loadingField = nullptr;
    QLabel *m_imageView = nullptr;
    StartRevisingButton *m_loginButton = nullptr;
    bool m_isNetworkConnection = false;
    ClientProofingViewProtocol *m_delegate = nullptr; // not owned
    ClientProofingWebViewInterface *m_webView = nullptr; // not owned
    State m_state = State::NoConnection;
};
