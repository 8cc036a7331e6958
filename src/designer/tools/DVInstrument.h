#pragma once

class DVManager;
class DVTemplateLayout;
class UndoManager;

/// The base of the designer's tools: the tool's link to the designer manager that owns it.
/// A tool lives exactly as long as its manager, so the link never dangles; the layout and the
/// undo manager it reaches through it may be absent, and the tools then do nothing.
class DVInstrument
{
public:
    explicit DVInstrument(DVManager &designerManager)
        : m_designerManager(&designerManager)
    {
    }
    virtual ~DVInstrument() = default;
    DVInstrument(const DVInstrument &) = delete;
    DVInstrument &operator=(const DVInstrument &) = delete;

    DVManager &designerManager() const { return *m_designerManager; }

protected:
    /// The layout being edited; null when the manager has none.
    DVTemplateLayout *layout() const;
    /// The visit's undo manager; null when none was handed in.
    UndoManager *undoManager() const;

private:
    DVManager *m_designerManager; // not owned
};
