#pragma once
#include <QObject>
#include <QPointer>

#include <memory>

class ProjectDocumentController;
class ProjectDocumentInterface;
class QDialog;
class QLabel;
class QTableWidget;

/// The modal chooser of the project that images handed to the program go into, when more than
/// one project is open. Its list is fixed when customInit runs.
class ChooseProjectWindowController final : public QObject
{
    Q_OBJECT
public:
    explicit ChooseProjectWindowController(QObject *parent = nullptr);
    ~ChooseProjectWindowController() override;

    /// A new chooser at every call (the caller owns it).
    static std::unique_ptr<ChooseProjectWindowController> instance();

    /// Takes the open documents (not owned) as the list.
    void customInit(const ProjectDocumentController &controller);
    /// The window, made on first use with the count line filled in.
    QDialog *window();

    void cancelButtonPressed();
    /// The double click's action: the clicked row's project, when it is one.
    void didSelectProject(int clickedRow);
    /// The selected row's project; nothing without a selection (the chooser stays open).
    void okButtonPressed();

    int numberOfRowsInTableView() const { return int(m_openedProjects.size()); }
    /// The project name of a row; empty for a row outside the list.
    QString tableViewObjectValueForRow(int row) const;

    /// Centres the window and runs it modally; returns when it has closed.
    void runModal();

    ProjectDocumentInterface *selectedProject() const { return m_selectedProject; }
    qint64 importedImagesCount() const { return m_importedImagesCount; }
    /// Set before the window is made.
    void setImportedImagesCount(qint64 count) { m_importedImagesCount = count; }

    QTableWidget *projectsTableView() const { return m_projectsTableView; }
    QLabel *numberOfImportedImagesTextField() const { return m_numberOfImportedImagesTextField; }

private:
    void awakeFromNib();

    std::unique_ptr<QDialog> m_window;
    QTableWidget *m_projectsTableView = nullptr;
    QLabel *m_numberOfImportedImagesTextField = nullptr;
    QList<ProjectDocumentInterface *> m_openedProjects;
    ProjectDocumentInterface *m_selectedProject = nullptr; // not owned
    qint64 m_importedImagesCount = 0;
};
