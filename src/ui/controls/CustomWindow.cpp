#include "CustomWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
bool s_drawingHacked = false;
}

CustomWindow::CustomWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
}

void CustomWindow::customInit()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::darkGray);
    setPalette(colours);
    setAutoFillBackground(true);
    if (!s_drawingHacked)
        hackWindowDrawing();
}

void CustomWindow::hackWindowDrawing()
{
    s_drawingHacked = true;
}

bool CustomWindow::isDrawingHacked()
{
    return s_drawingHacked;
}
