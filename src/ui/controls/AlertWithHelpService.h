#pragma once
#include <foundation/AlertService.h>

/// The program's AlertService: every alert is shown as an AlertWithHelpDialog, as the sheet of
/// its window when the request names one.
class AlertWithHelpService final : public AlertService
{
public:
    AlertResponse runModal(const AlertRequest &alert) override;
};
