#pragma once
#include <foundation/ProgressService.h>

/// The program's ProgressService: each task runs on the shared pool under its own
/// ProgressWindowController, shown modally until the work has returned.
class ProgressWindowService final : public ProgressService
{
public:
    void runModal(const ProgressTask &task,
                  const std::function<void(ProgressReporter &reporter)> &work) override;
};
