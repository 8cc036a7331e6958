#pragma once
#include <foundation/AlertService.h>

#include <QList>

/// Records every alert instead of showing it and answers with queued responses (the first
/// button when none is queued). Installed for its lifetime.
class RecordingAlertService final : public AlertService
{
public:
    RecordingAlertService()
        : m_previous(AlertService::shared())
    {
        AlertService::setShared(this);
    }
    ~RecordingAlertService() override { AlertService::setShared(m_previous); }
    RecordingAlertService(const RecordingAlertService &) = delete;
    RecordingAlertService &operator=(const RecordingAlertService &) = delete;

    AlertResponse runModal(const AlertRequest &alert) override
    {
        alerts.append(alert);
        return responses.isEmpty() ? AlertResponse{} : responses.takeFirst();
    }

    QList<AlertRequest> alerts;
    QList<AlertResponse> responses;

private:
    AlertService *m_previous;
};
