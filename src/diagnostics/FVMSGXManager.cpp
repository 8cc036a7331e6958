/*
 * Asks the service for an in-app message, decides whether it still has to be shown, and runs the
 * window that shows it. A reply passes from the request to the message model, then to the check
 * against stored ids, a 30-second wait and finally the page load. Services left empty fall back to
 * the shared client, the shared settings and main-thread timers. State is kept without locks, so
 * replies are moved to the main thread before they touch it.
 */
#include "FVMSGXManager.h"

#include "FVMSGXWindow.h"

#include <cloud/FVCloudProofingUtilities.h>
#include <foundation/DefaultsCenter.h>
#include <platform/Log.h>
#include <webapi/FVWebAPI.h>

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

MessageTimerScheduler mainThreadMessageTimerScheduler()
{
    // The application object is the timer's context, so the function runs on that object's thread
    // and is dropped if the application goes first.
    return [](std::chrono::milliseconds delay, std::function<void()> fn) {
        QTimer::singleShot(delay, QCoreApplication::instance(), std::move(fn));
    };
}

FVMessageModel::FVMessageModel(const QVariantMap &dictionary)
{
    const QVariant url = dictionary.value(QStringLiteral("fvmsgx_url"));
    if (url.typeId() == QMetaType::QString) {
        // Strict parsing rejects malformed text instead of repairing it, so the model then has no
        // page address at all.
        const QUrl parsed(url.toString(), QUrl::StrictMode);
        if (parsed.isValid() && !parsed.isEmpty())
            m_messageUrl = parsed;
    }
    const QVariant id = dictionary.value(QStringLiteral("fvmsgx_id"));
    if (id.typeId() == QMetaType::QString) {
        // Text after the number is ignored: " 42abc" gives 42 and "abc" gives 0. A number too
        // large for 64 bits fails the conversion and also gives 0.
        static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[+-]?\\d+"));
        const QRegularExpressionMatch match = leadingNumber.match(id.toString());
        bool ok = false;
        const qint64 number = match.hasMatch() ? match.captured().trimmed().toLongLong(&ok) : 0;
        m_messageId = ok ? number : 0;
    }
}

FVMSGXManager &FVMSGXManager::sharedManager()
{
    // Created on the first call as a child of the application, so the reference holds only while
    // the application object lives.
    static auto *shared = new FVMSGXManager({}, QCoreApplication::instance());
    return *shared;
}

FVMSGXManager::FVMSGXManager(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // Filled in once here, so later code can call the scheduler without testing it.
    if (!m_services.schedule)
        m_services.schedule = mainThreadMessageTimerScheduler();
}

FVMSGXManager::~FVMSGXManager() = default;

FVWebAPI &FVMSGXManager::webAPI() const
{
    return m_services.webAPI ? *m_services.webAPI : FVWebAPI::sharedInstance();
}

DefaultsCenter &FVMSGXManager::defaults() const
{
    return m_services.defaults ? *m_services.defaults : DefaultsCenter::sharedInstance();
}

void FVMSGXManager::sendGetMessagesRequest()
{
    QPointer<FVMSGXManager> self(this);
    webAPI().getFVMessagesListWithCompletionBlock([self](const QVariant &data) {
        // The reply may arrive on another thread. Posting through the application, not through
        // this object, lets the pointer be tested on the main thread, where the manager may
        // already be gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, data] {
                if (self)
                    self->receiveMessageData(data);
            },
            Qt::QueuedConnection);
    });
}

void FVMSGXManager::receiveMessageData(const QVariant &data)
{
    if (data.typeId() != QMetaType::QVariantMap)
        return;
    m_messageModel = FVMessageModel(data.toMap());
    showMessageWindowIfNeeeded();
}

void FVMSGXManager::showMessageWindowIfNeeeded()
{
    if (!m_messageModel
        || defaults().isUserAlreadySawThisMessage(QString::number(m_messageModel->messageId())))
        return;
    // A scheduled call cannot be withdrawn, so each carries its number. After two calls within 30
    // seconds, the first finds the counter at 2 instead of 1 and does nothing.
    const quint64 generation = ++m_startGeneration;
    QPointer<FVMSGXManager> self(this);
    m_services.schedule(kMessageStartDelay, [self, generation] {
        if (self && self->m_startGeneration == generation)
            self->startMessagePageLoadProcess();
    });
}

void FVMSGXManager::storeLastVisibleMessageId()
{
    if (m_messageModel)
        defaults().storeFVMessageId(QString::number(m_messageModel->messageId()));
}

void FVMSGXManager::startMessagePageLoadProcess()
{
    if (!m_messageModel)
        return;
    QPointer<FVMSGXManager> self(this);
    // Replacing the pointer destroys the window of an earlier load. The new one exists even when
    // the address is refused below.
    m_window = std::make_unique<FVMSGXWindow>(m_services.schedule, [self] {
        if (self)
            self->storeLastVisibleMessageId();
    });
    const std::optional<QUrl> url = m_messageModel->messageUrl();
    // Only pages of the program's own services are shown; anything else is no message.
    if (!url || !FVCloudProofingUtilities::isServiceHostPage(*url)) {
        FV_LOG(QStringLiteral("In-app message without a page of the service; not shown"));
        return;
    }
    // The window is run only after its page has loaded, and exec() returns when it closes. A page
    // that never loads does nothing here, so its id is not recorded and the message can be offered
    // again.
    m_window->loadMessageUrl(
        *url,
        [self] {
            if (!self || !self->m_window)
                return;
            if (self->m_services.runWindow)
                self->m_services.runWindow(*self->m_window);
            else
                self->m_window->exec();
        },
        [] {});
}
