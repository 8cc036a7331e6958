/*
 * Forwards each hook to objects that implement CustomInit; dynamic_cast finds that side base at
 * run time and gives null for other or null objects.
 */
#include "CustomInit.h"

#include <QObject>

namespace CustomInitHooks {

void customInit(QObject *object)
{
    if (auto *hooks = dynamic_cast<CustomInit *>(object))
        hooks->customInit();
}

void updateSubviews(QObject *object)
{
    if (auto *hooks = dynamic_cast<CustomInit *>(object))
        hooks->updateSubviews();
}

void displayDebugInfo(QObject *object)
{
    if (auto *hooks = dynamic_cast<CustomInit *>(object))
        hooks->displayDebugInfo();
}

} // namespace CustomInitHooks
