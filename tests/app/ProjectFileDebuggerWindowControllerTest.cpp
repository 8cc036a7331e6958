// The project-file debugger's tree of a real project, the project files it refuses, and its
// window as drawn.
#include "AppTestSupport.h"
#include "ScreenshotSupport.h"

#include <RecordingAlertService.h>

#include <app/ProjectFileDebuggerWindowController.h>
#include <app/ProjectPropertyNode.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/DocumentRegistry.h>
#include <foundation/EncryptedContainer.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/FVError.h>
#include <platform/ResourceLocator.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>
#include <templates/TemplateLibrary.h>

#include <nlohmann/json.hpp>

#include <TestFiles.h>

#include <QFile>
#include <QImage>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ProjectFileDebuggerWindowControllerTestLocal {

// Direct children only, in tree order, so comparing the result with a list also checks the order
// of the nodes.
QStringList childTitles(const ProjectPropertyNode *node)
{
    QStringList titles;
    for (const auto &child : node->childNodes())
        titles << child->title();
    return titles;
}

// Builds a layout on a 2048 x 1365 spread whose vertical count equals the number of frames given.
// The first frame alone gets a left bleed and 4 connections, so the tree has values to show that
// differ from those of the other frames.
TemplateLayoutPtr layoutWithFrames(const QString &uniqueKey, const QList<QRectF> &frames)
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setSpreadSize(QSizeF(2048, 1365));
    layout->setUniqueKey(uniqueKey);
    layout->setNumVerticals(quint64(frames.size()));
    layout->setContentExpanded(QStringLiteral("v v "));
    QList<LayoutFramePtr> list;
    for (const QRectF &rect : frames) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(rect);
        list.append(frame);
    }
    // first() needs a non-empty list; a layout without frames just skips the marks.
    if (!list.isEmpty()) {
        list.first()->setHasBleedOnLeft(true);
        list.first()->setConnections(4);
    }
    layout->setArrayFrames(list);
    return layout;
}

// A project put together in memory with two images, two library names and four spreads. It has a
// file URL, but nothing is written there: a test that needs the file calls writeToURL itself.
class ProjectFileDebuggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The resource directory is set before the libraries load, as the shipped ones are to come
        // from there.
        ResourceLocator::setResourceDirectory(QStringLiteral(FOLVARA_BUILT_RESOURCES));
        TemplatesManager::globalManager()->loadLibraries(false);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // "Square" library without checking for it again.
        ASSERT_NE(TemplatesManager::globalManager()->libraryWithName(QStringLiteral("Square")),
                  nullptr)
            << "the shipped libraries";
        project.assignNewUUID();
        // The tree's root takes its title from this file name without the extension, "Smith
        // Wedding".
        project.setFileURL(
            QUrl::fromLocalFile(home.filePath(QStringLiteral("Smith Wedding.fvproj"))));
        // One name that the shared manager cannot resolve stands before one that it can, so the
        // tests see that the unknown one is skipped and the next still listed.
        project.setArrayLibrariesNames({QStringLiteral("Not Installed"), QStringLiteral("Square")});
        ImagesManager *images = project.imagesManager();
        for (int i = 0; i < 2; ++i) {
            const QString path = home.filePath(QStringLiteral("IMG_%1.jpg").arg(i));
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(QColor(30 * i, 90, 160));
            ASSERT_TRUE(picture.save(path));
            // Thirty fixed characters and a two-digit index make a 32-character id that is the
            // same on each run: i = 1 ends in "01".
            const QString uuid =
                QStringLiteral("0123456789abcdef0123456789abcd%1").arg(i, 2, 10, QChar('0'));
            images->addImportedImage(images->createImageReourceWithPath(path, uuid));
            uuids << uuid;
        }
        project.setLibPageOrientations(LibraryPageOrientation::Square);
        QList<SpreadElementPtr> spreads;
        for (int i = 0; i < 4; ++i) {
            SpreadElementPtr spread = SpreadElement::create();
            // One frame fills the left half of the spread. Only the spread at index 3 gets a
            // second one in the right half, so its _numVerticals is 2 where the others have 1, and
            // a node built from the wrong spread shows.
            QList<QRectF> frames{QRectF(0, 0, 1024, 1365)};
            if (i == 3)
                frames << QRectF(1024, 0, 1024, 1365);
            spread->setOriginalLayout(
                layoutWithFrames(QStringLiteral("Square---_%1").arg(i), frames));
            spreads << spread;
        }
        project.albumManager()->setArrayPrintSpreads(spreads);
        // The spreads are set as print spreads but the tests expect them in the current list, so
        // this makes sure that both are the same four before a test counts nodes.
        ASSERT_EQ(project.albumManager()->spreadsForCurrentPublishingDestination().size(), 4);
    }

    // Members are destroyed in reverse order: the project goes first, then the alert service, and
    // the home folder that holds the image files last.
    ScopedAppHome home;
    RecordingAlertService alerts;
    FVProjectDocument project;
    QStringList uuids;
};

} // namespace ProjectFileDebuggerWindowControllerTestLocal

using namespace ProjectFileDebuggerWindowControllerTestLocal;

// Compares whole lists of titles, so the wording, the order and the number of nodes are all fixed
// here. A property added to a layout, frame or image node has to be added to these lists too.
TEST_F(ProjectFileDebuggerTest, TreeShowsTheIdentifierLibrariesLayoutsAndImages)
{
    ProjectFileDebuggerWindowController debugger(&project);
    debugger.showAndDisplayTree();
    const ProjectPropertyNode *root = debugger.rootNode();
    EXPECT_EQ(root->title(), QStringLiteral("Smith Wedding"));
    EXPECT_EQ(
        childTitles(root),
        (QStringList{QStringLiteral("UUID = ") + project.projectUUID(), QStringLiteral("Libraries"),
                     QStringLiteral("Templates"), QStringLiteral("Images")}));

    // The library the shared manager does not know has no node.
    const ProjectPropertyNode *libraries = root->childNodeWithTitle(QStringLiteral("Libraries"));
    ASSERT_EQ(childTitles(libraries), QStringList{QStringLiteral("Square")});
    const TemplateLibraryPtr square =
        TemplatesManager::globalManager()->libraryWithName(QStringLiteral("Square"));
    // One line is expected for each entry of libraryPropertyList(), in that order. The indexes 0,
    // 1 and 5 below depend on it, so a property inserted earlier in the list moves them.
    const QStringList libraryLines = childTitles(libraries->childNodes().front().get());
    ASSERT_EQ(libraryLines.size(),
              ProjectFileDebuggerWindowController::libraryPropertyList().size());
    EXPECT_EQ(libraryLines.at(0), QStringLiteral("_name = Square"));
    // The expected width is read from the loaded library instead of being written out, so the test
    // holds when the shipped library changes its size.
    EXPECT_EQ(libraryLines.at(1),
              QStringLiteral("_spreadWidth = ") + QString::number(square->spreadWidth()));
    // Booleans are shown as 1 and 0, not as words.
    EXPECT_EQ(libraryLines.at(5),
              square->hidden() ? QStringLiteral("_hidden = 1") : QStringLiteral("_hidden = 0"));

    // Index 3 is the fourth spread of the current list.
    const ProjectPropertyNode *templates = root->childNodeWithTitle(QStringLiteral("Templates"));
    ASSERT_EQ(templates->childNodes().size(), 4u);
    const ProjectPropertyNode *fourth = templates->childNodes().at(3).get();
    // The title is the zero-based index followed by the layout's unique key.
    EXPECT_EQ(fourth->title(), QStringLiteral("3 (Square---_3)"));
    // The key, the vertical count and the content string, with its trailing space, come from
    // layoutWithFrames. The remaining numbers were not set there and show what a new layout holds.
    EXPECT_EQ(
        childTitles(fourth),
        (QStringList{QStringLiteral("_uniqueKey = Square---_3"),
                     QStringLiteral("_numVerticals = 2"), QStringLiteral("_numHorizontals = 0"),
                     QStringLiteral("_numSquares = 0"), QStringLiteral("_likeState = -1"),
                     QStringLiteral("_contentExpanded = v v "), QStringLiteral("_arrayFrames")}));
    const ProjectPropertyNode *frames = fourth->childNodeWithTitle(QStringLiteral("_arrayFrames"));
    ASSERT_EQ(childTitles(frames), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    // A rectangle is written as {{x, y}, {width, height}}, so QRectF(0, 0, 1024, 1365) gives the
    // first line. The left bleed and the 4 connections are the marks that layoutWithFrames puts on
    // the first frame.
    EXPECT_EQ(
        childTitles(frames->childNodes().front().get()),
        (QStringList{QStringLiteral("_frame = {{0, 0}, {1024, 1365}}"),
                     QStringLiteral("_ordinalNumber = 0"), QStringLiteral("_hasBleedOnLeft = 1"),
                     QStringLiteral("_hasBleedOnTop = 0"), QStringLiteral("_hasBleedOnRight = 0"),
                     QStringLiteral("_hasBleedOnBottom = 0"), QStringLiteral("_connections = 4")}));

    const ProjectPropertyNode *images = root->childNodeWithTitle(QStringLiteral("Images"));
    // The name in brackets has no extension: IMG_0.jpg at index 0 becomes "0 (IMG_0)".
    ASSERT_EQ(childTitles(images),
              (QStringList{QStringLiteral("0 (IMG_0)"), QStringLiteral("1 (IMG_1)")}));
    // Extension and path are taken from the resource itself, so the test does not depend on where
    // the images manager keeps the original.
    const ImageResource *second = project.imagesManager()->imageResourceWithUUID(uuids.at(1));
    EXPECT_EQ(
        childTitles(images->childNodes().at(1).get()),
        (QStringList{QStringLiteral("_uuid = ") + uuids.at(1), QStringLiteral("_name = IMG_1"),
                     QStringLiteral("_originalExtension = ") + second->originalExtension(),
                     QStringLiteral("_pathToOriginalFile = ") + second->pathToOriginalFile(),
                     QStringLiteral("_withoutColorProfile = 0")}));

    // The view shows the root, opened.
    QTreeView *view = debugger.outlineView();
    ASSERT_NE(view, nullptr);
    // The project's root node is a visible row of its own, and the four base nodes are the rows
    // beneath it.
    const QModelIndex top = view->model()->index(0, 0);
    EXPECT_EQ(top.data().toString(), QStringLiteral("Smith Wedding"));
    EXPECT_TRUE(view->isExpanded(top));
    EXPECT_EQ(view->model()->rowCount(top), 4);
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_TRUE(debugger.window()->windowFlags() & Qt::WindowStaysOnTopHint);
}

// The tree is a snapshot: edits to the project reach it only through another showAndDisplayTree().
TEST_F(ProjectFileDebuggerTest, ShowingAgainRebuildsTheTreeFromTheProjectAsItIsThen)
{
    ProjectFileDebuggerWindowController debugger(&project);
    debugger.showAndDisplayTree();
    project.imagesManager()->removeImagesForUndoWithUUIDs({uuids.at(0)});
    project.setArrayLibrariesNames({});
    project.albumManager()->setArrayPrintSpreads({});

    // Once the tree is built it stays as it was.
    const ProjectPropertyNode *root = debugger.rootNode();
    // The project now holds one image, yet the tree still has the two that it was built with.
    EXPECT_EQ(root->childNodeWithTitle(QStringLiteral("Images"))->childNodes().size(), 2u);

    debugger.showAndDisplayTree();
    // root was fetched before the second call and is used after it, so the root node has to stay
    // the same object while its children are replaced. The child nodes are looked up afresh for
    // that reason.
    ASSERT_EQ(root->childNodes().size(), 4u) << "the base nodes once, not twice";
    // Indexes are counted anew: IMG_1 was "1 (IMG_1)" and moves to 0 once IMG_0 is removed.
    EXPECT_EQ(childTitles(root->childNodeWithTitle(QStringLiteral("Images"))),
              QStringList{QStringLiteral("0 (IMG_1)")});
    // An empty project part shows as an empty node.
    EXPECT_TRUE(root->childNodeWithTitle(QStringLiteral("Libraries"))->childNodes().empty());
    EXPECT_TRUE(root->childNodeWithTitle(QStringLiteral("Templates"))->childNodes().empty());
    // Asks the view's model as well, since it must follow the rebuilt nodes and not keep rows of
    // the old ones.
    EXPECT_EQ(
        debugger.outlineView()->model()->rowCount(debugger.outlineView()->model()->index(0, 0)), 4);
}

// The caller owns the debugger through the unique_ptr it passes by reference. The function fills
// an empty pointer and leaves the object in place while its window is visible.
TEST_F(ProjectFileDebuggerTest, TheProjectWindowKeepsOneDebuggerWhileItIsVisible)
{
    std::unique_ptr<ProjectFileDebuggerWindowController> debugger;
    ProjectFileDebuggerWindowController::showProjectFileDebuggerWindow(debugger, &project);
    ASSERT_TRUE(debugger != nullptr);
    const ProjectFileDebuggerWindowController *first = debugger.get();
    EXPECT_TRUE(first->outlineView()->isVisible());

    ProjectFileDebuggerWindowController::showProjectFileDebuggerWindow(debugger, &project);
    EXPECT_EQ(debugger.get(), first);
    EXPECT_EQ(debugger->rootNode()->childNodes().size(), 4u);

    // After hiding, the test asks only for a visible window. Whether the object is reused or
    // replaced is left open, so first is not compared or used from here on.
    debugger->window()->hide();
    ProjectFileDebuggerWindowController::showProjectFileDebuggerWindow(debugger, &project);
    ASSERT_TRUE(debugger != nullptr);
    EXPECT_TRUE(debugger->window()->isVisible());
    debugger->window()->hide();
}

// The debugger may outlive its project. A new project without content still gives the four base
// nodes, so the empty list at the end means that there is no project, not that the project is
// empty.
TEST_F(ProjectFileDebuggerTest, AProjectThatWentAwayLeavesAnEmptyTree)
{
    auto gone = std::make_unique<FVProjectDocument>();
    ProjectFileDebuggerWindowController debugger(gone.get());
    debugger.showAndDisplayTree();
    EXPECT_EQ(debugger.rootNode()->childNodes().size(), 4u);
    // Destroys the project while the debugger still refers to it: the next call has to notice this
    // before it reads anything from the project.
    gone.reset();
    debugger.showAndDisplayTree();
    EXPECT_TRUE(debugger.rootNode()->childNodes().empty());
    debugger.window()->hide();
}

// forProjectFile loads the file into a document of its own, separate from the fixture's project,
// and the tree built from that document must show the same content.
TEST_F(ProjectFileDebuggerTest, AProjectFileIsReadWithoutBeingOpened)
{
    const QString path = home.filePath(QStringLiteral("Smith Wedding.fvproj"));
    FVError error;
    // SetUp only assigned the URL, so the file has to be written before it can be read.
    ASSERT_TRUE(project.writeToURL(QUrl::fromLocalFile(path), &error))
        << error.message.toStdString();

    std::unique_ptr<ProjectFileDebuggerWindowController> debugger =
        ProjectFileDebuggerWindowController::forProjectFile(path, &error);
    ASSERT_TRUE(debugger != nullptr) << error.message.toStdString();
    EXPECT_TRUE(alerts.alerts.isEmpty());
    ASSERT_NE(debugger->project(), nullptr);
    EXPECT_NE(debugger->project(), &project);
    // Read, not opened: no cache folder, not one of the open projects.
    EXPECT_TRUE(debugger->project()->resourcesPath().isEmpty());
    // The cast gives the pointer the type under which the registry lists its documents.
    EXPECT_FALSE(DocumentRegistry::shared().documents().contains(
        static_cast<ProjectContext *>(debugger->project())));
    debugger->showAndDisplayTree();
    const ProjectPropertyNode *root = debugger->rootNode();
    EXPECT_EQ(root->title(), QStringLiteral("Smith Wedding"));
    ASSERT_EQ(root->childNodes().size(), 4u);
    EXPECT_EQ(root->childNodes().front()->title(),
              QStringLiteral("UUID = ") + project.projectUUID());
    // The unknown library is left out here too, as the names read from the file are looked up in
    // the same shared manager.
    EXPECT_EQ(childTitles(root->childNodeWithTitle(QStringLiteral("Libraries"))),
              QStringList{QStringLiteral("Square")});
    EXPECT_EQ(childTitles(root->childNodeWithTitle(QStringLiteral("Images"))),
              (QStringList{QStringLiteral("0 (IMG_0)"), QStringLiteral("1 (IMG_1)")}));
    debugger->window()->hide();
}

// A refusal has three parts in each table case: no controller, a non-empty error message and
// exactly one alert.
TEST_F(ProjectFileDebuggerTest, AFileThatCannotBeReadIsAnErrorShownToTheUser)
{
    const QString valid = home.filePath(QStringLiteral("valid.fvproj"));
    FVError written;
    ASSERT_TRUE(project.writeToURL(QUrl::fromLocalFile(valid), &written));
    const QByteArray file = readFile(valid);
    // The decrypted content is the starting point for the cases that damage the JSON inside an
    // otherwise valid file.
    const std::optional<QByteArray> plaintext = project.decryptProjectDocument(file);
    ASSERT_TRUE(plaintext.has_value());
    // Parses the valid content, applies one change and encrypts the result with the project
    // password again. The file then gets through decryption, and the refusal has to come from the
    // step that reads the content.
    const auto patched = [&](const std::function<void(nlohmann::json &)> &change) {
        nlohmann::json tree = nlohmann::json::parse(plaintext->toStdString());
        change(tree);
        return EncryptedContainer::containerFromData(
                   QByteArray::fromStdString(tree.dump()),
                   BuiltInPasswords::password(PasswordRole::Project))
            .value_or(QByteArray());
    };
    // The first five cases fail as files: absent, empty, random, cut in half or not encrypted. The
    // others are made by patched and are wrong only in their content.
    const struct
    {
        const char *name;
        std::optional<QByteArray> bytes; // none: nothing at the path
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", QByteArray()},
        {"random bytes", QByteArray(4096, '\x5a') + QByteArray("\x00\xff\x10", 3)},
        {"truncated", file.left(file.size() / 2)},
        {"plain text", QByteArray(R"({"libraries": ["Square"]})")},
        {"libraries of the wrong type",
         patched([](nlohmann::json &tree) { tree["libraries"] = 42; })},
        {"album of the wrong type",
         patched([](nlohmann::json &tree) { tree["album"] = "broken"; })},
        {"images missing", patched([](nlohmann::json &tree) { tree.erase("resources"); })},
        {"not an object", patched([](nlohmann::json &tree) { tree = nlohmann::json::array(); })},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case name is also the file name, so each case has its own path and "missing" finds
        // nothing left there by another.
        const QString path = home.filePath(QString::fromLatin1(c.name) + QStringLiteral(".fvproj"));
        if (c.bytes) {
            ASSERT_TRUE(writeFile(path, *c.bytes));
        }
        // Cleared for each case, so that the count of one below belongs to this file alone.
        alerts.alerts.clear();
        FVError error;
        EXPECT_TRUE(ProjectFileDebuggerWindowController::forProjectFile(path, &error) == nullptr);
        EXPECT_FALSE(error.message.isEmpty());
        EXPECT_EQ(alerts.alerts.size(), 1);
    }

    // A folder in place of the file.
    alerts.alerts.clear();
    FVError error;
    EXPECT_TRUE(ProjectFileDebuggerWindowController::forProjectFile(home.path(), &error)
                == nullptr);
    EXPECT_EQ(alerts.alerts.size(), 1);
}

// Does not use the fixture: it sets up its own home and project and adds three images but no
// spreads, so the drawn tree is mostly image nodes.
TEST(ScreenshotTest, ProjectFileDebuggerIsDrawn)
{
    ScopedAppHome home;
    FVProjectDocument project;
    project.assignNewUUID();
    project.setFileURL(QUrl::fromLocalFile(home.filePath(QStringLiteral("Garden Party.fvproj"))));
    ImagesManager *images = project.imagesManager();
    for (int i = 0; i < 3; ++i) {
        const QString path = home.filePath(QStringLiteral("DSC_%1.jpg").arg(i));
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(path));
        images->addImportedImage(images->createImageReourceWithPath(
            path, QStringLiteral("fedcba9876543210fedcba98765432%1").arg(i, 2, 10, QChar('0'))));
    }
    ProjectFileDebuggerWindowController debugger(&project);
    debugger.showAndDisplayTree();
    // Showing the tree is only known to open the root, so the levels below are expanded here to
    // get the image properties into the picture.
    debugger.outlineView()->expandRecursively(debugger.outlineView()->model()->index(0, 0));
    expectDrawn(debugger.window(), QStringLiteral("project-file-debugger"));
    debugger.window()->hide();
}

// Goes through the application delegate instead of the controller, and so also checks who keeps
// the debugger and what happens to an earlier one.
TEST_F(ProjectFileDebuggerTest, TheDebugMenuShowsAChosenFileAndRefusesADamagedOne)
{
    const QString path = home.filePath(QStringLiteral("Smith Wedding.fvproj"));
    FVError error;
    ASSERT_TRUE(project.writeToURL(QUrl::fromLocalFile(path), &error));
    const QString damaged = home.filePath(QStringLiteral("damaged.fvproj"));
    // The first 100 bytes of the valid file, which must already be written at this point.
    ASSERT_TRUE(writeFile(damaged, readFile(path).left(100)));

    TestServices services;
    AppDelegate delegate(services.make(), {QStringLiteral("folvara")});
    // The damaged file comes first, while the delegate has no debugger, so the null check below
    // shows that a refused file leaves none behind.
    EXPECT_FALSE(delegate.showProjectFileDebuggerForFile(damaged));
    EXPECT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(delegate.projectFileDebugger(), nullptr);

    ASSERT_TRUE(delegate.showProjectFileDebuggerForFile(path));
    auto *debugger =
        qobject_cast<ProjectFileDebuggerWindowController *>(delegate.projectFileDebugger());
    ASSERT_NE(debugger, nullptr);
    // As a child of the delegate in Qt's object tree, the debugger is deleted with it at the
    // latest.
    EXPECT_EQ(debugger->parent(), &delegate);
    EXPECT_TRUE(debugger->window()->isVisible());
    EXPECT_EQ(debugger->rootNode()->childNodes().size(), 4u);

    // A second file replaces the first debugger.
    const QPointer<QObject> first = debugger;
    // The same path is chosen again, so even an unchanged file gets a new debugger. The QPointer
    // turns null only when its object is destroyed, which shows that the first one is gone and not
    // merely hidden; comparing addresses could not, as a new object may get the old one's memory.
    ASSERT_TRUE(delegate.showProjectFileDebuggerForFile(path));
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(delegate.projectFileDebugger(), nullptr);
}
