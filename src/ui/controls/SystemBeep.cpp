/*
 * Sounds the application beep, or calls the replacement handler while one is set.
 */
#include "SystemBeep.h"

#include <QApplication>

namespace SystemBeep {

namespace {
// A static inside the function is built at first use, whatever the order of static initialisation.
std::function<void()> &handler()
{
    static std::function<void()> s_handler;
    return s_handler;
}
} // namespace

void beep()
{
    if (handler())
        handler()();
    else
        QApplication::beep();
}

void setBeepHandler(std::function<void()> newHandler)
{
    handler() = std::move(newHandler);
}

} // namespace SystemBeep
