#pragma once
#include "FVMSGXManager.h"

#include <QDialog>
#include <QUrl>

#include <functional>

class FVServiceWebPage;

/// The window of one in-app message: a 1,280 by 700 web view on the message page. The page
/// gets five loads of 20 seconds each; the first page that finishes shows the window (once no
/// other modal window is up). Links the user follows open in the browser, except those that
/// stay in the message. Closing records the message as shown. Main thread.
class FVMSGXWindow final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWebViewWidth = 1280;
    static constexpr int kWebViewHeight = 700;
    static constexpr int kLoadAttempts = 5;
    static constexpr std::chrono::milliseconds kLoadTimeout{20'000};
    static constexpr std::chrono::milliseconds kDisplayRetryDelay{2'000};

    /// `onClosed` runs when the window closes (the manager records the message).
    FVMSGXWindow(MessageTimerScheduler schedule, std::function<void()> onClosed,
                 QWidget *parent = nullptr);
    ~FVMSGXWindow() override;

    void loadMessageUrl(const QUrl &messageUrl, std::function<void()> finishBlock,
                        std::function<void()> failureBlock);
    void loadMessageRequest();
    /// The load time-out: stops the load and tries again while attempts are left.
    void cancelWebRequest();
    void stopTimeoutTimer();
    void displayWindow();

    /// The web view once a message was asked for (an empty widget without the web engine).
    QWidget *webView() const { return m_webView; }
    QUrl messageUrl() const { return m_messageUrl; }
    qint64 loadAttemptsCount() const { return m_loadAttemptsCount; }
    bool isTimeoutTimerRunning() const { return m_timeoutRunning; }
    bool isInitialPageDownloaded() const { return m_isInitialPageDownloaded; }

    /// Whether a navigation the user started by following a link stays in the window.
    static bool isLinkKeptInWindow(const QUrl &url);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void pageFinished(bool ok);

    MessageTimerScheduler m_schedule;
    std::function<void()> m_onClosed;
    bool m_isInitialPageDownloaded = false;
    QWidget *m_webView = nullptr; // the page's view
    FVServiceWebPage *m_page = nullptr;
    QUrl m_messageUrl;
    qint64 m_loadAttemptsCount = 0;
    bool m_timeoutRunning = false;
    quint64 m_timeoutGeneration = 0;
    std::function<void()> m_successBlock;
    std::function<void()> m_failureBlock;
};
