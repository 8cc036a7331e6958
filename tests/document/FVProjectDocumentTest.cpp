/*
 * Checks how FVProjectDocument owns its managers and works with its window, its undo history and
 * the open-document registry. Most tests create a document, link a RecordingProjectWindow to it,
 * cause one event and then compare the recorded calls or the document's state. Nothing is read
 * from or written to a project file here. In tests that close a document, a RecordingApplication
 * must exist first to receive the request for the start window.
 */
#include "DocumentTestSupport.h"

#include <document/UIProjectWindowSettings.h>

#include <album/AlbumManager.h>
#include <foundation/DocumentRegistry.h>
#include <images/CategoriesManager.h>
#include <images/ImagesManager.h>
#include <images/XMLElement.h>
#include <librarydb/TemplatesManager.h>
#include <platform/UndoManager.h>

#include <gtest/gtest.h>

namespace {

// Adds one undo step in a group of its own, so each call raises undoCount() by one. The action
// does nothing, because the tests only count steps, and `target` serves as an address to file the
// step under.
void registerStep(UndoManager *undo, const void *target)
{
    undo->beginUndoGrouping();
    undo->registerUndo(target, [] {});
    undo->endUndoGrouping();
}

} // namespace

// The managers must be linked as well as present. Images and categories share one inner document,
// which leads back to the same images manager, and both the images manager and the album point to
// the project document itself.
TEST(FVProjectDocumentTest, FreshDocumentOwnsLinkedEmptyManagers)
{
    FVProjectDocument document;
    EXPECT_EQ(document.libPageOrientations(), -1);
    EXPECT_TRUE(document.projectUUID().isEmpty());
    EXPECT_TRUE(document.arrayLibrariesNames().isEmpty());
    EXPECT_FALSE(document.exportOptions().has_value());
    EXPECT_EQ(document.projectEditingTime(), 0);
    ASSERT_NE(document.projectWindowSettings(), nullptr);
    EXPECT_TRUE(document.projectWindowSettings()
                    ->imageBrowserSettings()
                    .lastUsedImportDirectory()
                    .isEmpty());
    EXPECT_NE(document.projectLibraryWrapper(), nullptr);

    ASSERT_NE(document.imagesManager(), nullptr);
    EXPECT_EQ(document.imagesManager()->delegate(), &document);
    ASSERT_NE(document.imagesManager()->document(), nullptr);
    EXPECT_EQ(document.imagesManager()->document()->imagesManager(), document.imagesManager());
    ASSERT_NE(document.categoriesManager(), nullptr);
    EXPECT_EQ(document.categoriesManager()->arrayCategories(),
              QStringList{CategoriesManager::allCategoryText()});
    EXPECT_EQ(document.categoriesManager()->document(), document.imagesManager()->document());
    ASSERT_NE(document.albumManager(), nullptr);
    EXPECT_EQ(document.albumManager()->albumDocument(), &document);
    EXPECT_TRUE(document.albumManager()->arrayPrintSpreads().isEmpty());
    ASSERT_NE(document.layoutsManager(), nullptr);
    EXPECT_TRUE(document.layoutsManager()->allLibraries().isEmpty());
}

// Both ways out of the registry are covered: an explicit close(), which also asks for the start
// window once, and destruction without a close.
TEST(FVProjectDocumentTest, OpenDocumentsAreRegisteredUntilTheyClose)
{
    RecordingApplication application;
    auto document = std::make_unique<FVProjectDocument>();
    EXPECT_TRUE(DocumentRegistry::shared().documents().contains(document.get()));
    document->close();
    EXPECT_FALSE(DocumentRegistry::shared().documents().contains(document.get()));
    EXPECT_EQ(application.startupWindows, 1);

    auto dropped = std::make_unique<FVProjectDocument>();
    // Taken while the document is alive and used afterwards only as an address to look for; it
    // must not be dereferenced after the reset.
    ProjectContext *context = dropped.get();
    dropped.reset();
    EXPECT_FALSE(DocumentRegistry::shared().documents().contains(context));
}

TEST(FVProjectDocumentTest, LibraryPageOrientationReachesTheAlbum)
{
    FVProjectDocument document;
    document.setLibPageOrientations(3);
    EXPECT_EQ(document.libPageOrientations(), 3);
    EXPECT_EQ(document.albumManager()->currentLibPageOrientation(), 3);
}

// The older window parameters are applied after restoreProjectSettings, so they can override what
// it set, and before the frame and subviews are adjusted. They are used up by the first load: the
// second one must not apply them again.
TEST(FVProjectDocumentTest, WindowGetsTheDocumentInOrderAndTheOlderParametersOnce)
{
    FVProjectDocument document;
    RecordingProjectWindow window;
    document.setDocwindow(&window);
    XMLElement params;
    params.name = QStringLiteral("window_params");
    document.setWindowParamsElement(params);
    document.windowControllerDidLoadNib();
    EXPECT_EQ(
        window.calls,
        (QStringList{QStringLiteral("setDocument"), QStringLiteral("customInit"),
                     QStringLiteral("becomeKeyWindow"), QStringLiteral("makeKeyAndOrderFront"),
                     QStringLiteral("restoreProjectSettings"),
                     QStringLiteral("fromXMLElement:window_params"),
                     QStringLiteral("adjustContextViewFrame"), QStringLiteral("updateSubviews"),
                     QStringLiteral("updateProofingContextViews")}));
    window.calls.clear();
    document.windowControllerDidLoadNib();
    EXPECT_FALSE(window.calls.contains(QStringLiteral("fromXMLElement:window_params")));
}

// The document does not own its window. Once the window is destroyed, both accessors must give
// null, and the editing time must come out as 0 without touching the old pointer.
TEST(FVProjectDocumentTest, WindowLinkClearsWhenTheWindowGoes)
{
    FVProjectDocument document;
    auto window = std::make_unique<RecordingProjectWindow>();
    document.setDocwindow(window.get());
    EXPECT_EQ(document.projectWindow(), window.get());
    EXPECT_EQ(document.albumProjectWindow(), window.get());
    window.reset();
    EXPECT_EQ(document.docwindow(), nullptr);
    EXPECT_EQ(document.albumProjectWindow(), nullptr);
    EXPECT_EQ(document.projectEditingTime(), 0);
}

// On the will-close notification the document stores the window layout in every case. Designer
// changes are saved only when the designer is open and the document has no unsaved edits.
TEST(FVProjectDocumentTest, ClosingItsWindowStoresTheLayoutAndTheDesignerOnlyWhenSaved)
{
    struct Case
    {
        const char *name;
        bool designerOpen;
        bool edited;
        QStringList calls;
    };
    const Case cases[] = {
        {"plain window", false, false, {QStringLiteral("cashProjectSettings")}},
        {"designer, nothing unsaved",
         true,
         false,
         {QStringLiteral("cashProjectSettings"), QStringLiteral("saveDesignerChanges")}},
        {"designer, unsaved changes", true, true, {QStringLiteral("cashProjectSettings")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FVProjectDocument document;
        RecordingProjectWindow window;
        window.designerOpen = c.designerOpen;
        document.setDocwindow(&window);
        // Marks the document as edited, which is what keeps saveDesignerChanges out of the third
        // case.
        if (c.edited)
            document.updateChangeCount(Document::ChangeDone);
        window.postWillClose();
        EXPECT_EQ(window.calls, c.calls);
        // The document no longer listens afterwards.
        window.calls.clear();
        window.postWillClose();
        EXPECT_TRUE(window.calls.isEmpty());
    }
}

// The document reacts to its own window alone. The second half closes that window, which proves
// that the silence before was not due to a missing observer.
TEST(FVProjectDocumentTest, ClosingAnotherWindowDoesNothing)
{
    FVProjectDocument document;
    RecordingProjectWindow window;
    RecordingProjectWindow other;
    document.setDocwindow(&window);
    other.postWillClose();
    EXPECT_TRUE(window.calls.isEmpty());
    window.postWillClose();
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("cashProjectSettings")});
}

// The total is the stored time plus the window's running count: 3600 + 120 = 3720. Clearing the
// changes moves the 120 into the stored time and sets the window to 0, so the sum stays at 3720
// and nothing is counted twice.
TEST(FVProjectDocumentTest, EditingTimeFoldsTheWindowCountWhenTheChangesAreCleared)
{
    FVProjectDocument document;
    RecordingProjectWindow window;
    document.setDocwindow(&window);
    document.setProjectEditingTotalTime(3600);
    EXPECT_EQ(document.projectEditingTime(), 3600);
    window.editingSeconds = 120;
    EXPECT_EQ(document.projectEditingTime(), 3720);

    // An ordinary edit must not move the count, so the stored time is still 3600.
    document.updateChangeCount(Document::ChangeDone);
    EXPECT_EQ(document.projectEditingTotalTime(), 3600);
    document.updateChangeCount(Document::ChangeCleared);
    EXPECT_EQ(document.projectEditingTotalTime(), 3720);
    EXPECT_EQ(window.editingSeconds, 0);
    EXPECT_FALSE(document.isDocumentEdited());

    // A discardable change resets the window's count without adding it: the 30 seconds are dropped
    // and the time stays at 3720.
    window.editingSeconds = 30;
    document.updateChangeCount(Document::ChangeDiscardable);
    EXPECT_EQ(window.editingSeconds, 0);
    EXPECT_EQ(document.projectEditingTime(), 3720);
}

// The buttons are disabled if the document's own flag is set, if a template is being picked, or if
// the designer is open and asks for it. The last case shows that the designer's wish has no effect
// while the designer is closed.
TEST(FVProjectDocumentTest, UndoAndRedoButtonsFollowTheWindowModes)
{
    struct Case
    {
        const char *name;
        bool picking;
        bool designer;
        bool designerDisables;
        bool flag;
        bool disabled;
    };
    const Case cases[] = {
        {"nothing special", false, false, false, false, false},
        {"flag set", false, false, false, true, true},
        {"picking a template, flag clear", true, false, false, false, true},
        {"designer asks for it", false, true, true, false, true},
        {"designer does not", false, true, false, false, false},
        {"designer's wish without the designer", false, false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FVProjectDocument document;
        RecordingProjectWindow window;
        window.pickingTemplate = c.picking;
        window.designerOpen = c.designer;
        window.designerDisablesUndo = c.designerDisables;
        document.setDocwindow(&window);
        document.setUndoRedoButtonsDisable(c.flag);
        EXPECT_EQ(document.isUndoRedoButtonsDisable(), c.disabled);
    }
}

// retainUndoManager() puts the current history aside and gives the designer an empty one.
// Restoring brings the first manager back with its single step; the step registered in between
// does not reach it.
TEST(FVProjectDocumentTest, DesignerVisitWorksWithAFreshUndoManager)
{
    FVProjectDocument document;
    UndoManager *own = document.undoManager();
    int target = 0;
    registerStep(own, &target);
    document.retainUndoManager();
    UndoManager *designer = document.undoManager();
    ASSERT_NE(designer, own);
    EXPECT_FALSE(designer->canUndo());
    registerStep(designer, &target);
    document.restoreOldUndoManager();
    EXPECT_EQ(document.undoManager(), own);
    EXPECT_EQ(own->undoCount(), 1);
    // A second restore keeps the history it has.
    document.restoreOldUndoManager();
    EXPECT_EQ(document.undoManager(), own);
}

// Undo steps refer to their target by address, so the steps of a replaced manager have to go with
// it. Of the three steps, the two for the old managers disappear and the one for `other` stays.
TEST(FVProjectDocumentTest, ReplacedManagersLeaveNoUndoStepsBehind)
{
    FVProjectDocument document;
    UndoManager *undo = document.undoManager();
    ImagesManager *oldImages = document.imagesManager();
    CategoriesManager *oldCategories = document.categoriesManager();
    int other = 0;
    registerStep(undo, oldImages);
    registerStep(undo, oldCategories);
    registerStep(undo, &other);
    // The new manager is created while the document still owns the old one, so their addresses
    // differ and the comparison at the end is meaningful.
    document.setImagesManager(std::make_unique<ImagesManager>());
    document.setCategoriesManager(std::make_unique<CategoriesManager>());
    EXPECT_EQ(undo->undoCount(), 1);
    EXPECT_NE(document.imagesManager(), oldImages);
}

// The name drops the folder and the extension but keeps the space, while the path stays complete.
// The test creates no such file, so both must come from the address alone.
TEST(FVProjectDocumentTest, NameAndPathComeFromTheFileAddress)
{
    FVProjectDocument document;
    document.setFileURL(QUrl::fromLocalFile(QStringLiteral("/albums/Smith Wedding.fvproj")));
    EXPECT_EQ(document.documentName(), QStringLiteral("Smith Wedding"));
    EXPECT_EQ(document.documentPath(), QStringLiteral("/albums/Smith Wedding.fvproj"));
}
