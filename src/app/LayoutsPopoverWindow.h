#pragma once
#include <QWidget>

/// A floating window for a list of layouts: always without a border whatever flags it is given,
/// opaque white, not moved by dragging its background, left out of the window lists, with the
/// window manager's shadow.
class LayoutsPopoverWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit LayoutsPopoverWindow(const QRect &contentRect, Qt::WindowFlags flags = {},
                                  QWidget *parent = nullptr);

    /// Any asked-for frame, title or buttons are dropped.
    static Qt::WindowFlags borderlessFlags(Qt::WindowFlags asked);
};
