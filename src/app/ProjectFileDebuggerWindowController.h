#pragma once
#include "ProjectPropertyNode.h"

#include <document/FVProjectDocument.h> // QPointer needs the whole class

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ImageResource;
class LayoutFrame;
class QTreeView;
class QWidget;
class TemplateLayout;
class TemplateLibrary;
struct FVError;

/// The developer window that shows one project as a read-only tree: its identifier, its
/// template libraries, the layouts of its current spreads with their frames and its images,
/// each with a few stored fields as "name = value" lines. The tree shows the project as it was
/// when the window was last shown; showing again rebuilds it. Main thread.
class ProjectFileDebuggerWindowController final : public QObject
{
    Q_OBJECT
public:
    /// The field names shown for each kind of object, in order.
    static const QStringList &libraryPropertyList();
    static const QStringList &layoutPropertyList();
    static const QStringList &framePropertyList();
    static const QStringList &imagePropertyList();

    /// Shows `project` (not owned: the tree empties when the project goes).
    explicit ProjectFileDebuggerWindowController(FVProjectDocument *project,
                                                 QObject *parent = nullptr);
    ~ProjectFileDebuggerWindowController() override;

    /// Reads the project file at `path` into a project of the debugger's own, without opening
    /// it as a project window would (no cache folder, no library use recorded). A file that
    /// cannot be read gives null, after the alert of what made it unreadable.
    static std::unique_ptr<ProjectFileDebuggerWindowController> forProjectFile(const QString &path,
                                                                               FVError *error);

    /// The project window's command: keeps one debugger and makes a new one unless the kept
    /// one's window is visible, then shows it.
    static void showProjectFileDebuggerWindow(
        std::unique_ptr<ProjectFileDebuggerWindowController> &debugger, FVProjectDocument *project);

    QWidget *window();
    QTreeView *outlineView() const { return m_outlineView; }
    ProjectPropertyNode *rootNode() const { return m_rootNode.get(); }
    FVProjectDocument *project() const { return m_project.data(); }

    /// Rebuilds the tree below the root, puts the window above other windows and brings it to
    /// the front.
    void showAndDisplayTree();
    /// Empties the root and adds the identifier, "Libraries", "Templates" and "Images".
    void addBaseProjectPropertiesToTree();
    void addLibrariesListToNode(ProjectPropertyNode *node);
    void addImageListToNode(ProjectPropertyNode *node);
    void addTemplateListToNode(ProjectPropertyNode *node);
    /// One "key = value" line per key, in list order.
    static void addDescriptionNodesForNode(ProjectPropertyNode *node,
                                           const std::function<QString(const QString &)> &value,
                                           const QStringList &keys);

    /// The text of a stored field; "(null)" for a name the object does not have.
    static QString propertyValue(const TemplateLibrary &library, const QString &key);
    static QString propertyValue(const TemplateLayout &layout, const QString &key);
    static QString propertyValue(const LayoutFrame &frame, const QString &key);
    static QString propertyValue(const ImageResource &image, const QString &key);

private:
    void windowDidLoad();

    std::unique_ptr<FVProjectDocument> m_ownedProject; // for a project read from a file
    QPointer<FVProjectDocument> m_project;
    std::unique_ptr<ProjectPropertyNode> m_rootNode;
    std::unique_ptr<ProjectPropertyTreeModel> m_treeController;
    std::unique_ptr<QWidget> m_window;
    QTreeView *m_outlineView = nullptr; // child of the window
};
