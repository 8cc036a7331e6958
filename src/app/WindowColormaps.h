#pragma once
#include <QObject>

class QWindow;

/// Gives every X window of the program that is made on its screen's own visual the screen's
/// default colormap, as it is made. Qt gives each window a colormap of its own; screen readers
/// that follow colormaps (`xwd -root` among them) then put the screen together window by window
/// and read a window that overlaps another of the program black, though the server shows it
/// drawn. On the screen's own visual the default colormap holds the same colours. Does nothing
/// off the xcb platform. Main thread.
class WindowColormaps final : public QObject
{
public:
    /// Watches the windows made from now on and mends those already made; once per program.
    static void install();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowColormaps(QObject *parent);
    static void useDefaultColormap(QWindow *window);
};
