#pragma once
#include <foundation/ProjectContext.h>
#include <librarydb/DBLibraryWrapper.h>

class AlbumImageLookup;
class AlbumManager;
class AlbumProjectWindow;
class TemplatesManager;
class UndoManager;

/// The project document as its album sees it. The project document implements it; the album,
/// its spreads and its placed images hold it without owning it. Main thread.
class AlbumDocument : public ProjectContext
{
public:
    /// The project's album.
    virtual AlbumManager *albumManager() const = 0;
    /// The project's image library; null while there is none.
    virtual const AlbumImageLookup *imageLookup() const = 0;
    /// The project's own templates manager, which keeps the last-used layouts per spread.
    virtual TemplatesManager *layoutsManager() const = 0;
    /// The project's template index, which every layout search of the album goes to (the
    /// context's index narrowed to its class).
    DBLibraryWrapper *projectLibraryWrapper() const override = 0;
    /// The undo manager the document holds at this moment (the designer's own while it is
    /// open); null means no undo is recorded.
    virtual UndoManager *undoManager() const = 0;
    /// The project window; null while none is loaded.
    virtual AlbumProjectWindow *albumProjectWindow() const = 0;
};
