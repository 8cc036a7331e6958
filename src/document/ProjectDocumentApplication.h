#pragma once

class FVProjectDocument;

/// What the project document asks of the application. The application delegate installs
/// itself at launch; without one the document asks nothing. Main thread.
class ProjectDocumentApplication
{
public:
    virtual ~ProjectDocumentApplication() = default;
    /// Shows the start window when no document is open any more.
    virtual void showStartupWindow() = 0;
    /// Closes the start window while a project is read.
    virtual void closeStartupWindow() {}
    /// The launch argument "--save-with-old-format": projects are written in the older form.
    virtual bool useBinaryDocumentFormat() const { return false; }
    /// Asks for a new place of the document in the save panel and saves it there; false when
    /// the user cancelled or the save failed.
    virtual bool saveDocumentAsThroughPanel(FVProjectDocument &document)
    {
        (void)document;
        return false;
    }

    /// The installed application, or null.
    static ProjectDocumentApplication *shared();
    /// Installs `application` (not owned; null removes it).
    static void setShared(ProjectDocumentApplication *application);
};
