/*
 * Asks the manager afresh on each call; the layout pointer carries no ownership.
 */
#include "DVInstrument.h"

#include <designer/model/DVManager.h>

DVTemplateLayout *DVInstrument::layout() const
{
    return m_designerManager->designerLayout().get();
}

UndoManager *DVInstrument::undoManager() const
{
    return m_designerManager->undoManager();
}
