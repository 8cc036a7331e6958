/*
 * Takes over a window built by the caller; the destructor stands here because unique_ptr needs the
 * window's full type.
 */
#include "LayoutsPopoverWindowController.h"

#include "LayoutsPopoverWindow.h"

LayoutsPopoverWindowController::LayoutsPopoverWindowController(
    std::unique_ptr<LayoutsPopoverWindow> window, QObject *parent)
    : QObject(parent)
    , m_window(std::move(window))
{
}

LayoutsPopoverWindowController::~LayoutsPopoverWindowController() = default;
