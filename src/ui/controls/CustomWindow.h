#pragma once
#include <foundation/CustomInit.h>

#include <QWidget>

/// Base of the start window's and the new-project window's classes. Its set-up centres the
/// window and gives it a dark grey background; the frame tint it once asked for is left to the
/// window manager, which draws every frame here.
class CustomWindow : public QWidget, public CustomInit
{
    Q_OBJECT
public:
    explicit CustomWindow(QWidget *parent = nullptr);

    void customInit() override;
    /// Marks the frame drawing as extended, once for the run; the frames stay the window
    /// manager's.
    void hackWindowDrawing();
    static bool isDrawingHacked();
};
