/*
 * Shows the inside of a project as a read-only tree of "key = value" lines in a window of its own.
 * The project is either a document passed in or one that forProjectFile reads from a path and
 * hands to the controller to own. Each showing empties the root node and fills it again from the
 * project, with sections for libraries, templates and images between the model's begin and end of
 * change. Every section pairs a list of keys with a propertyValue overload that turns a key into
 * text, so the two have to be kept in step. The window is made on first use and goes before the
 * model it displays.
 */
#include "ProjectFileDebuggerWindowController.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/DocumentRegistry.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/FVError.h>
#include <platform/Log.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>
#include <templates/TemplateLibrary.h>
#include <ui/controls/WindowPlacement.h>

#include <nlohmann/json.hpp>

#include <QFile>
#include <QHeaderView>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <exception>

namespace {

// Domain of the errors made in forProjectFile: 1 when the file cannot be opened, 2 when its
// contents do not parse as a project, 3 when reading throws.
constexpr const char *kErrorDomain = "ProjectFileDebuggerErrorDomain";

// Stands for a key that propertyValue does not know and for a spread that has no layout.
QString nullText()
{
    return QStringLiteral("(null)");
}

// QString::number keeps six significant digits by default: 4.0 becomes 4, 0.1234567 becomes
// 0.123457 and 1234567.0 becomes 1.23457e+06. Large or fine values are therefore rounded in the
// tree.
QString debugNumberText(double value)
{
    return QString::number(value);
}

QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString sizeText(const QSizeF &size)
{
    return QStringLiteral("{%1, %2}").arg(debugNumberText(size.width()), debugNumberText(size.height()));
}

// Origin first, then size: a rectangle at 0, 0 that is 10.5 wide and 20 high reads {{0, 0}, {10.5,
// 20}}.
QString rectText(const QRectF &rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(debugNumberText(rect.x()), debugNumberText(rect.y()), debugNumberText(rect.width()),
             debugNumberText(rect.height()));
}

QString fieldLine(const QString &key, const QString &value)
{
    // Both texts go into one arg() call, which replaces the markers in a single pass. A name such
    // as A%2 stays as it is; with chained calls a marker inside the first text would be filled by
    // the second.
    return QStringLiteral("%1 = %2").arg(key, value);
}

} // namespace

// The order here is the order of the lines in the tree. A key added here also needs a branch in
// the propertyValue overload for TemplateLibrary, or its line reads "(null)". The list is built
// once, so the returned reference stays valid.
const QStringList &ProjectFileDebuggerWindowController::libraryPropertyList()
{
    static const QStringList keys = {QStringLiteral("_name"),
                                     QStringLiteral("_spreadWidth"),
                                     QStringLiteral("_spreadHeight"),
                                     QStringLiteral("_templateGapWidth"),
                                     QStringLiteral("_physicalSpreadSize"),
                                     QStringLiteral("_hidden"),
                                     QStringLiteral("_libraryId"),
                                     QStringLiteral("_displayName"),
                                     QStringLiteral("_shortDisplayName")};
    return keys;
}

// Answered by the TemplateLayout overload. The frames are not among these keys, because
// addTemplateListToNode gives them a subtree of their own.
const QStringList &ProjectFileDebuggerWindowController::layoutPropertyList()
{
    static const QStringList keys = {
        QStringLiteral("_uniqueKey"),      QStringLiteral("_numVerticals"),
        QStringLiteral("_numHorizontals"), QStringLiteral("_numSquares"),
        QStringLiteral("_likeState"),      QStringLiteral("_contentExpanded")};
    return keys;
}

// Answered by the LayoutFrame overload; a frame whose pointer is null gets none of these lines.
const QStringList &ProjectFileDebuggerWindowController::framePropertyList()
{
    static const QStringList keys = {
        QStringLiteral("_frame"),           QStringLiteral("_ordinalNumber"),
        QStringLiteral("_hasBleedOnLeft"),  QStringLiteral("_hasBleedOnTop"),
        QStringLiteral("_hasBleedOnRight"), QStringLiteral("_hasBleedOnBottom"),
        QStringLiteral("_connections")};
    return keys;
}

// Answered by the ImageResource overload. The image's name appears twice in the tree, in the title
// of its node and in its _name line.
const QStringList &ProjectFileDebuggerWindowController::imagePropertyList()
{
    static const QStringList keys = {
        QStringLiteral("_uuid"), QStringLiteral("_name"), QStringLiteral("_originalExtension"),
        QStringLiteral("_pathToOriginalFile"), QStringLiteral("_withoutColorProfile")};
    return keys;
}

// A null project is accepted: the root title is then empty and the tree stays without children.
// The title is taken once, here, and a rebuild does not renew it. The model receives the plain
// pointer of the root node, so m_rootNode has to be declared before m_treeController.
ProjectFileDebuggerWindowController::ProjectFileDebuggerWindowController(FVProjectDocument *project,
                                                                         QObject *parent)
    : QObject(parent)
    , m_project(project)
    , m_rootNode(
          std::make_unique<ProjectPropertyNode>(project ? project->documentName() : QString()))
    , m_treeController(std::make_unique<ProjectPropertyTreeModel>(m_rootNode.get()))
{
}

ProjectFileDebuggerWindowController::~ProjectFileDebuggerWindowController()
{
    // The view lets go of the model before the model and its nodes go.
    m_window.reset();
}

std::unique_ptr<ProjectFileDebuggerWindowController>
ProjectFileDebuggerWindowController::forProjectFile(const QString &path, FVError *error)
{
    // Made before the file is opened, because the alert for an unreadable file is shown through
    // it.
    auto project = std::make_unique<FVProjectDocument>();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QString::fromLatin1(kErrorDomain), 1,
                 QStringLiteral("The file cannot be read: %1").arg(file.errorString()));
        project->displayAlertWithIncorrectProjectDocumentSchemeString();
        return nullptr;
    }
    // Reading alone: the cache folder and the libraries' record of their projects stay as
    // they are.
    bool read = false;
    // Parsing and deserializing may throw on malformed contents; a std::exception becomes error 3
    // here instead of leaving the function.
    try {
        const std::optional<nlohmann::json> root = project->documentToDictionary(file.readAll());
        if (!root) {
            return failWith<std::unique_ptr<ProjectFileDebuggerWindowController>>(
                error, kErrorDomain, 2,
                QStringLiteral("The file is no project file that can be read."));
        }
        read = project->deserializeProject(*root, project.get(), error);
        if (read) {
            // The spreads shown are those of the album's own orientation, as when it opens.
            project->setAlbumOrientation();
            // Runs after setAlbumOrientation, as the album takes its orientation from the project.
            // The Templates section later lists the spreads from this album.
            if (AlbumManager *album = project->albumManager())
                album->setCurrentOrientationFromOrientation(project->libPageOrientations());
        }
    } catch (const std::exception &exception) {
        setError(error, QString::fromLatin1(kErrorDomain), 3,
                 QStringLiteral("The project cannot be read: %1")
                     .arg(QString::fromUtf8(exception.what())));
    }
    if (!read) {
        FV_LOG(QStringLiteral("The debugger could not read %1").arg(path));
        project->displayAlertWithIncorrectProjectDocumentSchemeString();
        return nullptr;
    }
    // Set before the debugger is made, whose constructor reads the document's name for the root
    // title and the window title.
    project->setFileURL(QUrl::fromLocalFile(path));
    // Shown, not open: it is none of the open projects the program looks after.
    DocumentRegistry::shared().removeDocument(project.get());
    auto debugger = std::make_unique<ProjectFileDebuggerWindowController>(project.get());
    // The constructor only borrows its project, so ownership is added afterwards. Moving the
    // unique_ptr does not move the document, and the pointer the debugger already holds stays
    // good.
    debugger->m_ownedProject = std::move(project);
    return debugger;
}

// The caller owns the debugger through the reference. While its window is visible the same one is
// refreshed and `project` is not used; once the window was closed, or on the first call, a new
// debugger is made for `project`.
void ProjectFileDebuggerWindowController::showProjectFileDebuggerWindow(
    std::unique_ptr<ProjectFileDebuggerWindowController> &debugger, FVProjectDocument *project)
{
    if (!debugger || !debugger->window()->isVisible())
        debugger = std::make_unique<ProjectFileDebuggerWindowController>(project);
    debugger->showAndDisplayTree();
}

QWidget *ProjectFileDebuggerWindowController::window()
{
    // Built on first request, so a debugger that is never shown makes no widgets. The controller
    // keeps ownership of the returned window.
    if (!m_window)
        windowDidLoad();
    return m_window.get();
}

void ProjectFileDebuggerWindowController::windowDidLoad()
{
    // The window has no parent widget and belongs to m_window. The layout and the tree view are
    // its children and are deleted with it, so m_outlineView must not be used after m_window is
    // reset.
    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("ProjectFileDebuggerWindowController"));
    m_window->setWindowTitle(m_rootNode->title());
    m_window->resize(520, 640);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_outlineView = new QTreeView(m_window.get());
    m_outlineView->setObjectName(QStringLiteral("outlineView"));
    m_outlineView->header()->hide();
    // Lets the view measure one row for all of them, which keeps a long tree quick; it requires
    // that rows do not differ in height.
    m_outlineView->setUniformRowHeights(true);
    // Read-only lines: no selection is drawn, none is needed.
    m_outlineView->setSelectionMode(QAbstractItemView::NoSelection);
    m_outlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // setModel does not take ownership: the model remains with m_treeController and has to outlive
    // the view.
    m_outlineView->setModel(m_treeController.get());
    layout->addWidget(m_outlineView);
    m_outlineView->expand(m_treeController->index(0, 0));
}

void ProjectFileDebuggerWindowController::showAndDisplayTree()
{
    // Has to come first: it creates m_outlineView when there is no window yet, and the expansion
    // below uses it.
    QWidget *shown = window();
    // The nodes are replaced behind the model's back, so the whole rebuild is bracketed; nothing
    // may change the tree outside this pair while the view is attached.
    m_treeController->beginTreeChange();
    addBaseProjectPropertiesToTree();
    m_treeController->endTreeChange();
    // The root is itself a row, the only one at the top level, and is opened so that the UUID and
    // the three sections show without a click.
    m_outlineView->expand(m_treeController->index(0, 0));
    // Qt hides a widget when a window flag changes, so the flag is set before the window is
    // brought to the front, not after.
    shown->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    WindowPlacement::bringToFront(shown);
}

// Reads the project as it is now, unsaved edits included. When the project is gone the old lines
// are still removed, which leaves the bare root.
void ProjectFileDebuggerWindowController::addBaseProjectPropertiesToTree()
{
    // A repeated showing rebuilds the tree rather than adding it a second time.
    m_rootNode->removeAllChildNodes();
    const FVProjectDocument *project = m_project.data();
    if (!project)
        return;
    m_rootNode->addChildNodeWithTitle(fieldLine(QStringLiteral("UUID"), project->projectUUID()));

    // Filled through the plain pointer first and attached afterwards, since the move gives the
    // node to the root. The section is added even when it has no entries, so an empty Libraries
    // node means that none were found.
    auto libraries = std::make_unique<ProjectPropertyNode>(QStringLiteral("Libraries"));
    addLibrariesListToNode(libraries.get());
    m_rootNode->addChildNode(std::move(libraries));

    auto templates = std::make_unique<ProjectPropertyNode>(QStringLiteral("Templates"));
    addTemplateListToNode(templates.get());
    m_rootNode->addChildNode(std::move(templates));

    auto images = std::make_unique<ProjectPropertyNode>(QStringLiteral("Images"));
    addImageListToNode(images.get());
    m_rootNode->addChildNode(std::move(images));
}

void ProjectFileDebuggerWindowController::addLibrariesListToNode(ProjectPropertyNode *node)
{
    const FVProjectDocument *project = m_project.data();
    if (!project)
        return;
    TemplatesManager *manager = TemplatesManager::globalManager();
    for (const QString &name : project->arrayLibrariesNames()) {
        // The project stores only names; the details come from the global manager. A name it does
        // not know, or a missing manager, adds no node: of A and B with only A known, the section
        // lists A alone.
        const TemplateLibraryPtr library = manager ? manager->libraryWithName(name) : nullptr;
        if (!library)
            continue;
        ProjectPropertyNode *libraryNode = node->addChildNodeWithTitle(name);
        // The lambda refers to the local library pointer, which is enough because the lines are
        // made before the call returns.
        addDescriptionNodesForNode(
            libraryNode, [&](const QString &key) { return propertyValue(*library, key); },
            libraryPropertyList());
    }
}

void ProjectFileDebuggerWindowController::addImageListToNode(ProjectPropertyNode *node)
{
    const FVProjectDocument *project = m_project.data();
    const ImagesManager *images = project ? project->imagesManager() : nullptr;
    if (!images)
        return;
    const std::optional<QList<ImageResource *>> resources =
        images->imageResourcesWithUUIDs(images->allImageUUIDs());
    // No result leaves the Images section empty, as does a project without an image library.
    if (!resources)
        return;
    for (qsizetype index = 0; index < resources->size(); ++index) {
        const ImageResource &image = *resources->at(index);
        // Numbers count from 0 in the order of the returned list and keep images of the same name
        // apart: "0 (sky)", "1 (sky)".
        ProjectPropertyNode *imageNode =
            node->addChildNodeWithTitle(QStringLiteral("%1 (%2)").arg(index).arg(image.name()));
        addDescriptionNodesForNode(
            imageNode, [&](const QString &key) { return propertyValue(image, key); },
            imagePropertyList());
    }
}

void ProjectFileDebuggerWindowController::addTemplateListToNode(ProjectPropertyNode *node)
{
    const FVProjectDocument *project = m_project.data();
    const AlbumManager *album = project ? project->albumManager() : nullptr;
    if (!album)
        return;
    // Only the spreads of the publishing destination now chosen in the album are listed.
    const QList<SpreadElementPtr> spreads = album->spreadsForCurrentPublishingDestination();
    for (qsizetype index = 0; index < spreads.size(); ++index) {
        const TemplateLayoutPtr layout =
            spreads.at(index) ? spreads.at(index)->originalLayout() : nullptr;
        // A spread without a layout still gets its node, so the numbers match the positions in the
        // album. With the second of three lacking one, the titles read "0 (a)", "1 ((null))", "2
        // (b)", and the second has no children.
        ProjectPropertyNode *spreadNode = node->addChildNodeWithTitle(
            QStringLiteral("%1 (%2)").arg(index).arg(layout ? layout->uniqueKey() : nullText()));
        if (!layout)
            continue;
        addDescriptionNodesForNode(
            spreadNode, [&](const QString &key) { return propertyValue(*layout, key); },
            layoutPropertyList());
        ProjectPropertyNode *framesNode =
            spreadNode->addChildNodeWithTitle(QStringLiteral("_arrayFrames"));
        // A reference into the layout, which the local `layout` pointer keeps alive for the loop.
        const QList<LayoutFramePtr> &frames = layout->arrayFrames();
        for (qsizetype frameIndex = 0; frameIndex < frames.size(); ++frameIndex) {
            // The number is added before the frame is tested, so a null frame shows as a childless
            // number and later frames keep their index.
            ProjectPropertyNode *frameNode =
                framesNode->addChildNodeWithTitle(QString::number(frameIndex));
            if (const LayoutFramePtr &frame = frames.at(frameIndex)) {
                addDescriptionNodesForNode(
                    frameNode, [&](const QString &key) { return propertyValue(*frame, key); },
                    framePropertyList());
            }
        }
    }
}

// Adds one line per key, in the order of `keys`. `value` is called during this call and not kept,
// so it may capture the caller's locals by reference.
void ProjectFileDebuggerWindowController::addDescriptionNodesForNode(
    ProjectPropertyNode *node, const std::function<QString(const QString &)> &value,
    const QStringList &keys)
{
    for (const QString &key : keys)
        node->addChildNodeWithTitle(fieldLine(key, value(key)));
}

// Matches the names of libraryPropertyList() exactly, leading underscore included. Measures go
// through debugNumberText and so carry its rounding; names and ids are returned unchanged.
QString ProjectFileDebuggerWindowController::propertyValue(const TemplateLibrary &library,
                                                           const QString &key)
{
    if (key == QLatin1String("_name"))
        return library.name();
    if (key == QLatin1String("_spreadWidth"))
        return debugNumberText(library.spreadWidth());
    if (key == QLatin1String("_spreadHeight"))
        return debugNumberText(library.spreadHeight());
    if (key == QLatin1String("_templateGapWidth"))
        return debugNumberText(library.templateGapWidth());
    if (key == QLatin1String("_physicalSpreadSize"))
        return sizeText(library.physicalSpreadSize());
    if (key == QLatin1String("_hidden"))
        return flagText(library.hidden());
    if (key == QLatin1String("_libraryId"))
        return library.libraryId();
    if (key == QLatin1String("_displayName"))
        return library.displayName();
    if (key == QLatin1String("_shortDisplayName"))
        return library.shortDisplayName();
    return nullText();
}

// The three counts are printed with QString::number and _contentExpanded is passed on as the text
// the layout holds.
QString ProjectFileDebuggerWindowController::propertyValue(const TemplateLayout &layout,
                                                           const QString &key)
{
    if (key == QLatin1String("_uniqueKey"))
        return layout.uniqueKey();
    if (key == QLatin1String("_numVerticals"))
        return QString::number(layout.numVerticals());
    if (key == QLatin1String("_numHorizontals"))
        return QString::number(layout.numHorizontals());
    if (key == QLatin1String("_numSquares"))
        return QString::number(layout.numSquares());
    // The stored field: reading it must not look the state up in a library; -1 while unknown.
    if (key == QLatin1String("_likeState")) {
        const std::optional<LikeState> state = layout.storedLikeState();
        return QString::number(state ? likeStateValue(*state) : -1);
    }
    if (key == QLatin1String("_contentExpanded"))
        return layout.contentExpanded();
    return nullText();
}

// The bleed flags read 1 or 0, and the rectangle uses the nested braces of rectText: "_frame =
// {{0, 0}, {10.5, 20}}".
QString ProjectFileDebuggerWindowController::propertyValue(const LayoutFrame &frame,
                                                           const QString &key)
{
    if (key == QLatin1String("_frame"))
        return rectText(frame.frame());
    if (key == QLatin1String("_ordinalNumber"))
        return QString::number(frame.ordinalNumber());
    if (key == QLatin1String("_hasBleedOnLeft"))
        return flagText(frame.hasBleedOnLeft());
    if (key == QLatin1String("_hasBleedOnTop"))
        return flagText(frame.hasBleedOnTop());
    if (key == QLatin1String("_hasBleedOnRight"))
        return flagText(frame.hasBleedOnRight());
    if (key == QLatin1String("_hasBleedOnBottom"))
        return flagText(frame.hasBleedOnBottom());
    if (key == QLatin1String("_connections"))
        return QString::number(frame.connections());
    return nullText();
}

// An empty text leaves nothing after the equals sign, as in "_originalExtension = ", which sets it
// apart from the "(null)" of an unknown key.
QString ProjectFileDebuggerWindowController::propertyValue(const ImageResource &image,
                                                           const QString &key)
{
    if (key == QLatin1String("_uuid"))
        return image.uuid();
    if (key == QLatin1String("_name"))
        return image.name();
    if (key == QLatin1String("_originalExtension"))
        return image.originalExtension();
    if (key == QLatin1String("_pathToOriginalFile"))
        return image.pathToOriginalFile();
    if (key == QLatin1String("_withoutColorProfile"))
        return flagText(image.withoutColorProfile());
    return nullText();
}
