#include "AlertService.h"

#include "HelpURLManager.h"
#include "LocalizedStrings.h"

#include <platform/Dispatch.h>
#include <platform/Log.h>

#include <QAtomicPointer>

namespace {

QAtomicPointer<AlertService> s_alertService;

QStringList nonEmptyTitles(const QStringList &titles)
{
    QStringList kept;
    for (const QString &title : titles) {
        if (!title.isEmpty())
            kept.append(title);
    }
    return kept;
}

AlertWithHelp makeAlert(AlertKind kind, const QString &messageText, const QStringList &titles,
                        const QString &anchor, const QUrl &helpUrl, const QString &informativeText)
{
    AlertWithHelp alert;
    AlertRequest &request = alert.request();
    request.kind = kind;
    request.messageText = messageText;
    request.informativeText = informativeText;
    request.buttonTitles = nonEmptyTitles(titles);
    request.helpAnchor = anchor;
    request.helpUrl = helpUrl;
    if (!helpUrl.isEmpty())
        request.helpButtonTitle =
            LocalizedStrings::text(QStringLiteral("ViewSolutionPopupAlertButton"));
    return alert;
}

} // namespace

int AlertRequest::escapeButton() const
{
    const int count = int(buttonTitles.size());
    if (escapeButtonIndex >= 0 && escapeButtonIndex < count)
        return escapeButtonIndex;
    const QString cancelTitles[] = {LocalizedStrings::text(QStringLiteral("CancelAlertButton")),
                                    LocalizedStrings::text(QStringLiteral("CancelExportButtonTitle"))};
    for (int index = 0; index < count; ++index) {
        for (const QString &cancel : cancelTitles) {
            if (buttonTitles.at(index) == cancel)
                return index;
        }
    }
    return count == 1 ? 0 : -1;
}

AlertService *AlertService::shared()
{
    return s_alertService.loadAcquire();
}

void AlertService::setShared(AlertService *service)
{
    s_alertService.storeRelease(service);
}

AlertWithHelp AlertWithHelp::alertWithMessageText(const QString &messageText,
                                                  const QStringList &buttonsTitles,
                                                  const QString &alertHandle,
                                                  const QString &informativeText)
{
    const QUrl helpUrl =
        alertHandle.isEmpty()
            ? QUrl()
            : HelpURLManager::sharedHelpUrlManager().objectForKeyedSubscript(alertHandle);
    return makeAlert(AlertKind::Help, messageText, buttonsTitles, alertHandle, helpUrl,
                     informativeText);
}

AlertWithHelp AlertWithHelp::alertWithMessageText(const QString &messageText,
                                                  const QStringList &buttonsTitles,
                                                  const QUrl &helpUrl,
                                                  const QString &informativeText)
{
    return makeAlert(AlertKind::Help, messageText, buttonsTitles, QString(), helpUrl,
                     informativeText);
}

AlertWithHelp AlertWithHelp::alertWithMessageText(const QString &messageText,
                                                  const QStringList &buttonsTitles,
                                                  const QString &helpButtonTitle,
                                                  const QUrl &helpUrl,
                                                  const QString &informativeText)
{
    AlertWithHelp alert =
        makeAlert(AlertKind::Help, messageText, buttonsTitles, QString(), helpUrl, informativeText);
    if (!helpUrl.isEmpty())
        alert.request().helpButtonTitle = helpButtonTitle;
    return alert;
}

AlertWithHelp AlertWithHelp::plainAlertWithMessageText(const QString &messageText,
                                                       const QStringList &buttonsTitles,
                                                       const QString &informativeText)
{
    return makeAlert(AlertKind::Plain, messageText, buttonsTitles, QString(), QUrl(),
                     informativeText);
}

int AlertWithHelp::runModal()
{
    return runModalWithResponse().buttonNumber;
}

AlertResponse AlertWithHelp::runModalWithResponse()
{
    AlertResponse response;
    const AlertRequest request = m_request;
    Dispatch::mainSync([&response, &request] {
        AlertService *service = AlertService::shared();
        if (!service) {
            FV_LOG(QStringLiteral("No alert service to show \"%1\": %2")
                       .arg(request.messageText, request.informativeText));
            return;
        }
        response = service->runModal(request);
    });
    return response;
}
