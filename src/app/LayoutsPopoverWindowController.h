#pragma once
#include <QObject>

#include <memory>

class LayoutsPopoverWindow;

/// Owns one layouts popover window; it adds no behaviour of its own.
class LayoutsPopoverWindowController final : public QObject
{
    Q_OBJECT
public:
    explicit LayoutsPopoverWindowController(std::unique_ptr<LayoutsPopoverWindow> window,
                                            QObject *parent = nullptr);
    ~LayoutsPopoverWindowController() override;

    LayoutsPopoverWindow *window() const { return m_window.get(); }

private:
    std::unique_ptr<LayoutsPopoverWindow> m_window;
};
