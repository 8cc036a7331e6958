#pragma once
#include <platform/UndoManager.h>

/// Brackets one drop or paste of the designer as one undo step; no undo manager, no group.
class DVUndoGroup
{
public:
    explicit DVUndoGroup(UndoManager *undoManager)
        : m_undoManager(undoManager)
    {
        if (m_undoManager)
            m_undoManager->beginUndoGrouping();
    }
    ~DVUndoGroup()
    {
        if (m_undoManager)
            m_undoManager->endUndoGrouping();
    }
    DVUndoGroup(const DVUndoGroup &) = delete;
    DVUndoGroup &operator=(const DVUndoGroup &) = delete;

private:
    UndoManager *m_undoManager;
};
