#pragma once
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DefaultsCenter;
class FVMSGXWindow;
class FVWebAPI;

/// Runs `fn` once after `delay` on the main thread. The program's runs a main-thread timer;
/// tests hand in a clock of their own.
using MessageTimerScheduler =
    std::function<void(std::chrono::milliseconds delay, std::function<void()> fn)>;
/// The program's scheduler: a single-shot timer of the application.
MessageTimerScheduler mainThreadMessageTimerScheduler();

/// One message of the general service: the page to show and its identity.
class FVMessageModel
{
public:
    FVMessageModel() = default;
    /// From the reply's data: "fvmsgx_url" and "fvmsgx_id" count only as texts; the id is the
    /// text's leading whole number (0 when it does not start with digits).
    explicit FVMessageModel(const QVariantMap &dictionary);

    std::optional<QUrl> messageUrl() const { return m_messageUrl; }
    qint64 messageId() const { return m_messageId; }

private:
    std::optional<QUrl> m_messageUrl;
    qint64 m_messageId = 0;
};

/// The in-app messages: at launch the program asks the general service for the current message;
/// one not shown on this account before is loaded 30 seconds later in a message window, shown
/// application-modally once its page has loaded, and recorded as shown when the window closes.
/// Main thread.
class FVMSGXManager final : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kMessageStartDelay{30'000};

    struct Services
    {
        FVWebAPI *webAPI = nullptr;         // not owned; the shared client when null
        DefaultsCenter *defaults = nullptr; // not owned; the shared settings when null
        MessageTimerScheduler schedule;     // main-thread timers when empty
        /// Runs the ready window until it closes; exec() of the window when empty.
        std::function<void(FVMSGXWindow &window)> runWindow;
    };

    static FVMSGXManager &sharedManager();
    explicit FVMSGXManager(Services services, QObject *parent = nullptr);
    ~FVMSGXManager() override;

    /// Asks the general service for the current message (once per launch).
    void sendGetMessagesRequest();
    /// Takes the data of the service's reply; anything but a dictionary is no message.
    void receiveMessageData(const QVariant &data);
    /// Schedules the page load of a message not yet shown; a later schedule replaces an
    /// earlier one.
    void showMessageWindowIfNeeeded();
    /// Records the message as shown.
    void storeLastVisibleMessageId();
    void startMessagePageLoadProcess();

    const std::optional<FVMessageModel> &messageModel() const { return m_messageModel; }
    void setMessageModel(const std::optional<FVMessageModel> &model) { m_messageModel = model; }
    /// The window of the last page load; kept after it closes.
    FVMSGXWindow *window() const { return m_window.get(); }

private:
    FVWebAPI &webAPI() const;
    DefaultsCenter &defaults() const;

    Services m_services;
    std::optional<FVMessageModel> m_messageModel;
    std::unique_ptr<FVMSGXWindow> m_window;
    quint64 m_startGeneration = 0;
};
