/*
 * Loads a message page in a hidden web view and shows the dialog once the page is there. Each load
 * is guarded by a time-out that either starts the next attempt or reports failure. The first
 * successful load ends the time-out and leads to display, which waits while another modal window
 * is up. Timers cannot be cancelled, so a running flag and a generation counter tell a current
 * time-out from a stale one.
 */
#include "FVMSGXWindow.h"

#include <cloud/FVServiceWebPage.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

FVMSGXWindow::FVMSGXWindow(MessageTimerScheduler schedule, std::function<void()> onClosed,
                           QWidget *parent)
    : QDialog(parent)
    , m_schedule(schedule ? std::move(schedule) : mainThreadMessageTimerScheduler())
    , m_onClosed(std::move(onClosed))
{
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    // Without margins the fixed-size web view fills the dialog exactly.
    layout->setContentsMargins(0, 0, 0, 0);
    resize(kWebViewWidth, kWebViewHeight);
    m_isInitialPageDownloaded = false;
}

FVMSGXWindow::~FVMSGXWindow()
{
    ++m_timeoutGeneration;
    // A page being destroyed may still report its load; nothing here may hear it then.
    if (m_page)
        m_page->disconnect(this);
}

bool FVMSGXWindow::isLinkKeptInWindow(const QUrl &url)
{
    return url.toString(QUrl::RemoveScheme).contains(QLatin1String("ex path"));
}

void FVMSGXWindow::loadMessageUrl(const QUrl &messageUrl, std::function<void()> finishBlock,
                                  std::function<void()> failureBlock)
{
    m_successBlock = std::move(finishBlock);
    m_failureBlock = std::move(failureBlock);
    m_messageUrl = messageUrl;
    m_loadAttemptsCount = kLoadAttempts;
    // Page, view and connections are made once and reused by later calls; connecting again would
    // deliver each finished load twice.
    if (!m_webView) {
        m_page = new FVServiceWebPage(this);
        m_webView = m_page->view();
        m_webView->setFixedSize(kWebViewWidth, kWebViewHeight);
        m_webView->setContextMenuPolicy(Qt::NoContextMenu);
        m_webView->setAcceptDrops(false);
        m_webView->hide();
        // Only followed links are judged; the first load, redirects and other navigation go ahead.
        // A link handed to the browser returns false, so the message stays in the window.
        m_page->setServiceNavigationDecider([](const QUrl &url, WebEngine::NavigationType type) {
            if (type != WebEngine::NavigationType::LinkClicked)
                return true;
            if (url.isEmpty())
                return false;
            if (isLinkKeptInWindow(url))
                return true;
            FVServiceWebPage::openExternalLink(url);
            return false;
        });
        connect(m_page, &FVServiceWebPage::loadFinished, this, &FVMSGXWindow::pageFinished);
        connect(m_page, &FVServiceWebPage::titleChanged, this,
                [this](const QString &title) { setWindowTitle(title); });
    }
    loadMessageRequest();
}

void FVMSGXWindow::loadMessageRequest()
{
    m_page->load(m_messageUrl);
    // At most one time-out runs at a time. A retry gets a new one because cancelWebRequest() stops
    // the old one first.
    if (m_timeoutRunning)
        return;
    m_timeoutRunning = true;
    const quint64 generation = ++m_timeoutGeneration;
    QPointer<FVMSGXWindow> self(this);
    m_schedule(kLoadTimeout, [self, generation] {
        if (self && self->m_timeoutRunning && self->m_timeoutGeneration == generation)
            self->cancelWebRequest();
    });
}

void FVMSGXWindow::stopTimeoutTimer()
{
    m_timeoutRunning = false;
    // Raising the number makes the already scheduled call stale, even if a new time-out is started
    // before it fires.
    ++m_timeoutGeneration;
}

void FVMSGXWindow::cancelWebRequest()
{
    stopTimeoutTimer();
    // With five attempts and no answer, the time-outs at 20, 40, 60 and 80 seconds load again. The
    // one at 100 seconds brings the count to 0, stops the page and reports failure.
    --m_loadAttemptsCount;
    if (m_loadAttemptsCount < 1) {
        m_page->stop();
        if (m_failureBlock)
            m_failureBlock();
        return;
    }
    // The new load replaces the stalled one; a stop sent first would reach the engine after
    // it and end the new load too.
    loadMessageRequest();
}

void FVMSGXWindow::pageFinished(bool ok)
{
    // A load the time-out stopped, or one that failed, is not a finished page: only the
    // time-out decides about a page that does not come.
    if (!ok)
        return;
    setWindowTitle(m_page->title());
    // Repeated for every finished page, since a newly loaded document has a new body without the
    // attribute.
    m_page->runJavaScript(QStringLiteral(
        "document.body.setAttribute('oncontextmenu', 'event.preventDefault();');"));
    // Pages that finish later in the same window only refresh the title and the menu block; the
    // window is not shown a second time.
    if (m_isInitialPageDownloaded)
        return;
    m_isInitialPageDownloaded = true;
    // Must come before the display, which may run the dialog's own event loop; a time-out still
    // active there would reload the page the user is reading.
    stopTimeoutTimer();
    displayWindow();
}

void FVMSGXWindow::displayWindow()
{
    if (QApplication::activeModalWidget()) {
        QPointer<FVMSGXWindow> self(this);
        // Tries again every two seconds for as long as another modal window is up; there is no
        // limit on the number of tries.
        m_schedule(kDisplayRetryDelay, [self] {
            if (self)
                self->displayWindow();
        });
        return;
    }
    layout()->addWidget(m_webView);
    m_webView->show();
    if (m_successBlock)
        m_successBlock();
}

void FVMSGXWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect frame = screen->geometry();
        // Centres on the primary screen: at 1920 by 1080 the offsets are 320 and 190. The screen's
        // own origin is added because it need not be 0,0.
        move(frame.x() + (frame.width() - kWebViewWidth) / 2,
             frame.y() + (frame.height() - kWebViewHeight) / 2);
    }
}

void FVMSGXWindow::done(int result)
{
    // Accepting, rejecting and closing the dialog all come through here. The base class goes
    // first, so the dialog is already hidden when the handler records the message.
    QDialog::done(result);
    if (m_onClosed)
        m_onClosed();
}
