/*
 * Switches a proofing section between a message, a login request, a loading text and the shared
 * web page. updateUIElements() derives the state from the network flag, the delegate's token check
 * and the page's loaded flag, then sets visibility, positions and the expanded height.
 * addClientProofingWebView() takes the page widget in as a child once it has loaded, so it has to
 * be called again after loading ends. Neither the delegate nor the web view object is owned, and
 * both may be null.
 */
#include "ClientProofingView.h"

#include "ClientProofingWebViewInterface.h"
#include "InspectorSectionHeader.h"

#include <foundation/LocalizedStrings.h>
#include <platform/NotificationCenter.h>
#include <ui/controls/SkinImages.h>
#include <ui/controls/StartRevisingButton.h>
#include <webapi/FVWebAPI.h>

#include <QLabel>

#include <cmath>

namespace {
constexpr int kProofingSectionWidth = 305;
} // namespace

ClientProofingView::ClientProofingView(QWidget *parent)
    : CustomExpandedView(parent)
{
    setObjectName(QStringLiteral("clientProofingView"));
    // This height is more than a first guess: customInit() takes it over as the maximum height
    // that updateUIElements() later compares with.
    resize(kProofingSectionWidth, int(InspectorSectionHeader::kHeaderHeight + kLoginHeight));
    m_messageField = new QLabel(this);
    m_messageField->setObjectName(QStringLiteral("noIncompleateSpreadsTextField"));
    m_messageField->setAlignment(Qt::AlignCenter);
    m_messageField->setWordWrap(true);
    m_messageField->setTextFormat(Qt::PlainText);
    m_loadingField = new QLabel(this);
    m_loadingField->setObjectName(QStringLiteral("loadingInProgressTextField"));
    m_loadingField->setAlignment(Qt::AlignCenter);
    m_imageView = new QLabel(this);
    m_imageView->setObjectName(QStringLiteral("proofingImageView"));
    m_loginButton = new StartRevisingButton(this);
    m_loginButton->setObjectName(QStringLiteral("loginProofingButton"));
    connect(m_loginButton, &QAbstractButton::clicked, this, [this] { loginButtonPressed(); });
}

ClientProofingView::~ClientProofingView()
{
    // The callbacks registered in customInit() capture this and must not outlive it.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ClientProofingView::customInit()
{
    InspectorSectionHeader::makeSectionHeader(this, "ClientProofingTitle", nullptr, width());
    setMinViewHeigh(InspectorSectionHeader::kHeaderHeight);
    setMaxViewHeigh(height());
    m_loginButton->setText(localized("LoginNowButtonLabel"));
    m_loginButton->awakeFromNib();
    m_loadingField->setText(localized("ClientProofingLoadingText"));
    // Read once before the first update; afterwards the two notifications change the flag. It
    // starts as false, which would show the no-connection message.
    m_isNetworkConnection = FVWebAPI::sharedInstance().isNetworkConnection();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(QString::fromLatin1(NotificationFVWebAPIReachable), this,
                       [this](const Notification &) { internetConnetionHasAppear(); });
    center.addObserver(QString::fromLatin1(NotificationFVWebAPINotReachable), this,
                       [this](const Notification &) { internetConnetionHasDisappear(); });
    updateUIElements();
}

void ClientProofingView::setProofingDelegate(ClientProofingViewProtocol *delegate)
{
    m_delegate = delegate;
    setDelegate(delegate);
}

bool ClientProofingView::tokenValid() const
{
    // Without a delegate the user counts as not logged in, which leads to the login state and not
    // to a page.
    return m_delegate && m_delegate->isValidUserToken();
}

void ClientProofingView::setVisible(bool visible)
{
    // show() also passes through this virtual method, so a request from any caller meets the same
    // condition. With no delegate the section stays hidden too.
    if (visible && !(m_delegate && m_delegate->isProofingViewEnable()))
        visible = false;
    CustomExpandedView::setVisible(visible);
}

void ClientProofingView::setClientProofingWebView(ClientProofingWebViewInterface *webView)
{
    if (webView != m_webView)
        m_webView = webView;
    // The update comes first to set state and height; then the page is placed, if it has loaded,
    // and raised above the controls.
    updateUIElements();
    addClientProofingWebView();
}

void ClientProofingView::updateUIElements()
{
    const double header = minViewHeigh();
    // The default fits the no-connection message. The login and loading branches need 245 below
    // the header, a loaded page 348, and one for an item not uploaded 175.
    double expanded = header + kMessageHeight;
    const bool loaded = m_webView && m_webView->isWebViewLoaded();
    const bool notUploaded = m_webView && m_webView->isSelectedItemNotUploded();
    bool pageShown = false;
    // The tests run from the outermost condition inward: the network, then the token, then the
    // page. A page that has loaded is therefore still covered by the message once the connection
    // or the token is gone.
    if (!m_isNetworkConnection) {
        m_state = State::NoConnection;
    } else if (!tokenValid()) {
        m_state = State::NotLoggedIn;
        expanded = header + kLoginHeight;
    } else if (!loaded) {
        m_state = State::Loading;
        expanded = header + kLoginHeight;
        pageShown = true;
    } else {
        m_state = notUploaded ? State::PageNotUploaded : State::Page;
        expanded = header + (notUploaded ? kNotUploadedPageHeight : kPageHeight);
        pageShown = true;
    }
    const bool message = m_state == State::NoConnection || m_state == State::NotLoggedIn;
    m_messageField->setVisible(message);
    if (m_state == State::NoConnection) {
        m_messageField->setText(localized("NoInternetConnection"));
        setProofingImage(QStringLiteral("no_internet_connection_icon"));
    } else if (m_state == State::NotLoggedIn) {
        m_messageField->setText(localized("UserNotLoggedText"));
        setProofingImage(QStringLiteral("user_not_logged_icon"));
    } else if (m_state == State::Loading) {
        m_imageView->setPixmap(SkinImages::imageNamed(QStringLiteral("proofing_loading_icon"),
                                                      devicePixelRatioF()));
    }
    m_imageView->setVisible(message || m_state == State::Loading);
    m_loginButton->setVisible(m_state == State::NotLoggedIn);
    // The loading text stays on in the page states as well. It spans 120 to 144 below the header,
    // so even the smaller page height of 175 covers it once the page is placed and raised.
    m_loadingField->setVisible(m_state == State::Loading || m_state == State::PageNotUploaded
                               || m_state == State::Page);
    if (m_webView) {
        // A page not yet placed has no parent: shown, it would become a window of its own.
        if (QWidget *page = m_webView->webViewWidget())
            page->setVisible(pageShown && page->parentWidget());
    }
    placeControls();
    // The resize and the delegate call happen just when the expanded height changes, for example
    // from 245 while loading to 348 with the page. A change of state with equal heights, such as
    // login to loading, makes no call.
    if (expanded != maxViewHeigh()) {
        setMaxViewHeigh(expanded);
        // currentViewHeight() is asked after the new maximum is set, so that the result can
        // reflect it.
        resize(width(), int(std::lround(currentViewHeight())));
        if (m_delegate)
            m_delegate->expandedViewChangedSize(this);
    }
}

void ClientProofingView::addClientProofingWebView()
{
    if (!m_webView)
        return;
    QWidget *page = m_webView->webViewWidget();
    if (!page)
        return;
    const bool notUploaded = m_webView->isSelectedItemNotUploded();
    const double pageHeight = notUploaded ? kNotUploadedPageHeight : kPageHeight;
    const bool shown = m_isNetworkConnection && tokenValid();
    // A page still loading is not taken over and stays with its present parent; it is merely
    // hidden when it may not be shown.
    if (!m_webView->isWebViewLoaded()) {
        if (!shown)
            page->hide();
        return;
    }
    // The page is one widget shared by the sections, and taking it as a child removes it from the
    // section that held it. setParent() also hides a widget, which is why setVisible() has to
    // follow.
    if (page->parentWidget() != this)
        page->setParent(this);
    page->setGeometry(0, int(minViewHeigh()), width(), int(pageHeight));
    page->setVisible(shown);
    page->raise();
}

void ClientProofingView::setProofingImage(const QString &name)
{
    const QPixmap picture = SkinImages::imageNamed(name, devicePixelRatioF());
    m_imageView->setPixmap(picture);
    const QSizeF size = picture.isNull() ? QSizeF() : picture.deviceIndependentSize();
    // Centres the picture across the section: at a width of 305, a picture 65 wide starts at (305
    // - 65) / 2 = 120. Sizes are in device-independent units, so a high-resolution picture is not
    // placed at its pixel size. The vertical position is left to placeControls().
    m_imageView->setGeometry(int(std::lround((width() - size.width()) / 2)), m_imageView->y(),
                             int(size.width()), int(size.height()));
}

void ClientProofingView::placeControls()
{
    const int top = int(minViewHeigh());
    const int w = width();
    if (m_imageView->pixmap().isNull())
        m_imageView->setGeometry(0, top + 24, 0, 0);
    else
        m_imageView->move(m_imageView->x(), top + 24);
    // The picture counts as at least 48 high, so a missing one does not pull the text up. With
    // none, the message starts at top + 24 + 48 + 12 = top + 84 and the button at top + 144; a
    // picture 60 high moves them to 96 and 156.
    const int below = top + 24 + std::max(m_imageView->height(), 48) + 12;
    m_messageField->setGeometry(20, below, w - 40, 48);
    m_loginButton->setGeometry((w - 140) / 2, below + 60, 140, 28);
    m_loadingField->setGeometry(20, top + 120, w - 40, 24);
    if (m_webView) {
        // The page may be in another section at this moment, so it is raised just when it is a
        // child of this one.
        if (QWidget *page = m_webView->webViewWidget(); page && page->parentWidget() == this)
            page->raise();
    }
}

void ClientProofingView::resizeEvent(QResizeEvent *event)
{
    CustomExpandedView::resizeEvent(event);
    if (headerView())
        headerView()->resize(width(), InspectorSectionHeader::kHeaderHeight);
    placeControls();
    if (m_webView) {
        // Only the width follows the section; the height stays as addClientProofingWebView() set
        // it for an uploaded or not uploaded item.
        if (QWidget *page = m_webView->webViewWidget(); page && page->parentWidget() == this)
            page->resize(width(), page->height());
    }
}

void ClientProofingView::loginButtonPressed()
{
    if (m_delegate)
        m_delegate->forceShowProofingLoginWindow();
}

void ClientProofingView::internetConnetionHasAppear()
{
    // Only the flag changes here; the update asks for the token and the page state afresh, as both
    // may have changed while the network was away.
    m_isNetworkConnection = true;
    updateUIElements();
}

void ClientProofingView::internetConnetionHasDisappear()
{
    m_isNetworkConnection = false;
    updateUIElements();
}
