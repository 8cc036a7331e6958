// What a designer visit writes back into the album, in the designer's order of calls, and the
// one undo step it leaves: exact undo and redo, nothing for a visit that changed nothing, no
// lost spread, saving while designing, closing without saving, and custom templates.
#include "DesignerBridgeTestSupport.h"

#include <album/AlbumManager.h>
#include <album/AlbumSpecifications.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/chrome/DVControlPanelView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/chrome/DVStepperTextField.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/objects/DVTextFrame.h>
#include <document/UAFDataConvertors.h>
#include <document/UAFDictionaryToTextFrameDeserializer_1_0_0.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/Utilities.h>
#include <images/ImagesManager.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/UndoManager.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/FVProjectWindow.h>

#include <QFont>
#include <QLineEdit>
#include <QTest>

#include <TestFiles.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace DesignerBridgeTest;

namespace {

SpreadElementPtr spreadAt(DesignerProject &project, qint64 index)
{
    return project.document.albumManager()->spreadsForCurrentPublishingDestination().at(index);
}

TimelineElementPtr elementOfImage(const SpreadElementPtr &spread, const QString &imageUUID)
{
    for (const TimelineElementPtr &element : spread->timelineElements())
        if (element->imageUUID() == imageUUID)
            return element;
    return nullptr;
}

/// An edit as a tool makes it: the change, and its inverse on the visit's undo manager.
void registerToolEdit(DVManager &manager, const std::function<void()> &undo)
{
    manager.undoManager()->registerUndo(&manager, undo);
}

} // namespace

// The designer's edits reach the spread's images, text frames, gap and page colours; the whole
// visit is one step of the document, whose undo gives back the album exactly and whose redo
// gives the design again.
TEST(DesignerBridgeSavingTest, AnEditedVisitIsWrittenBackAsOneUndoStep)
{
    DesignerProject project(customTestSpecification(24), QStringLiteral("Landscape"), {3, 3, 2});
    project.openWindow();
    UndoManager *documentUndo = project.document.undoManager();
    const QByteArray before = project.albumArchive();
    ASSERT_TRUE(project.enterDesigner(1));
    DVManager &manager = *project.designer->designerManager();
    ASSERT_NE(manager.undoManager(), documentUndo);
    EXPECT_EQ(project.document.undoManager(), manager.undoManager());
    const DVTemplateLayoutPtr layout = manager.designerLayout();
    const QList<DVFramePtr> frames = layout->allImageFrames();
    ASSERT_EQ(frames.size(), 3);

    const DVFramePtr edited = frames.at(0);
    const QString imageUUID = edited->imageFrame()->uuid();
    edited->imageFrame()->setZoomScale(1.5);
    edited->imageFrame()->setOriginOffset(QPointF(0.1, -0.05));
    edited->imageFrame()->setFlipType(1);
    edited->setOpacity(0.6);
    edited->setStrokeWidth(0.02);
    edited->setStrokeColor(QColor(QStringLiteral("#cc2200")));
    edited->setStrokeUnitType(2);
    registerToolEdit(manager, [] {});
    auto text = std::make_shared<DVTextFrame>();
    text->setText(QStringLiteral("Summer 2026"));
    text->setFrame(QRectF(200, 100, 400, 80));
    layout->addFrame(text);
    manager.updateSpreadBackgroundColorWithLeftPageColor(QColor(QStringLiteral("#202830")),
                                                         QColor(QStringLiteral("#f0e8d0")), false);
    manager.updateTemplateLayoutGapDistance(0.2, 0, true);

    ASSERT_TRUE(project.leaveDesigner());
    EXPECT_EQ(project.document.undoManager(), documentUndo);
    const SpreadElementPtr spread = spreadAt(project, 1);
    const TimelineElementPtr element = elementOfImage(spread, imageUUID);
    ASSERT_NE(element, nullptr);
    EXPECT_DOUBLE_EQ(element->zoomScale(), 1.5);
    EXPECT_EQ(element->originOffset(), QPointF(0.1, -0.05));
    EXPECT_EQ(element->flipType() & 1, 1);
    EXPECT_EQ(element->flipType() & 2, 0);
    EXPECT_DOUBLE_EQ(element->opacity(), 0.6);
    EXPECT_DOUBLE_EQ(element->strokeWidth(), 0.02);
    EXPECT_EQ(element->strokeColor(), QColor(QStringLiteral("#cc2200")));
    EXPECT_EQ(element->storedUnitType(), 2);
    // The timeline element and the frame that showed it share their identifier.
    EXPECT_EQ(element->uuid(), edited->uuid());
    ASSERT_EQ(spread->textFrames().size(), 1);
    EXPECT_EQ(spread->textFrames().first()->text(), QStringLiteral("Summer 2026"));
    EXPECT_EQ(spread->textFrames().first()->delegate(), nullptr);
    EXPECT_DOUBLE_EQ(spread->templateLayoutGapDistance(), 0.2);
    EXPECT_EQ(spread->leftPageColor(), QColor(QStringLiteral("#202830")));
    EXPECT_EQ(spread->rightPageColor(), QColor(QStringLiteral("#f0e8d0")));
    // Other spreads' images are where they were.
    EXPECT_EQ(spreadAt(project, 0)->uuids(), project.imageUUIDs.mid(0, 3));

    const QByteArray after = project.albumArchive();
    const QStringList designedImages = spread->uuids();
    EXPECT_NE(after, before);
    EXPECT_EQ(documentUndo->undoCount(), 1);
    documentUndo->undo();
    EXPECT_EQ(project.albumArchive(), before);
    EXPECT_TRUE(spreadAt(project, 1)->textFrames().isEmpty());
    EXPECT_TRUE(documentUndo->canRedo());
    documentUndo->redo();
    const SpreadElementPtr redone = spreadAt(project, 1);
    ASSERT_EQ(redone->textFrames().size(), 1);
    EXPECT_EQ(redone->textFrames().first()->text(), QStringLiteral("Summer 2026"));
    EXPECT_FLOAT_EQ(float(redone->templateLayoutGapDistance()), 0.2f);
    EXPECT_EQ(redone->leftPageColor(), QColor(QStringLiteral("#202830")));
    EXPECT_DOUBLE_EQ(elementOfImage(redone, imageUUID)->zoomScale(), 1.5);
    EXPECT_EQ(elementOfImage(redone, imageUUID)->flipType() & 1, 1);
    EXPECT_EQ(redone->uuids(), designedImages);
    // The step swaps the two states back and forth exactly.
    const QByteArray redoneArchive = project.albumArchive();
    documentUndo->undo();
    EXPECT_EQ(project.albumArchive(), before);
    documentUndo->redo();
    EXPECT_EQ(project.albumArchive(), redoneArchive);
    EXPECT_EQ(documentUndo->undoCount(), 1);
}

// A visit that changes nothing writes nothing: the album's archive bytes are the same and the
// document has no undo step and no change, whichever spread was looked at.
TEST(DesignerBridgeSavingTest, AVisitThatChangesNothingLeavesTheAlbumAsItWas)
{
    DesignerProject project(customTestSpecification(24), QStringLiteral("Landscape"), {2, 4, 1});
    project.openWindow();
    const QByteArray before = project.albumArchive();
    for (const qint64 spreadIndex : {0, 1, 2}) {
        SCOPED_TRACE(spreadIndex);
        ASSERT_TRUE(project.enterDesigner(spreadIndex));
        ASSERT_TRUE(project.leaveDesigner());
        EXPECT_EQ(project.albumArchive(), before);
        EXPECT_FALSE(project.document.undoManager()->canUndo());
        EXPECT_FALSE(project.document.isDocumentEdited());
    }
}

// An album spread with more than 24 images opens empty; left without frames it goes, and the
// visit can be undone although the designer recorded nothing (the spread would be lost).
TEST(DesignerBridgeSavingTest, ASpreadRemovedByAVisitComesBackWithUndo)
{
    DesignerProject project(customTestSpecification(24), QStringLiteral("Landscape"), {2, 25, 2});
    project.openWindow();
    const QByteArray before = project.albumArchive();
    ASSERT_EQ(project.spreadCount(), 3);
    ASSERT_TRUE(project.enterDesigner(1));
    const DVParameters &p = project.designer->designerManager()->parameters();
    EXPECT_TRUE(p.hasNotInitialTemplate);
    EXPECT_TRUE(project.designer->designerManager()->designerLayout()->isEmpty());
    ASSERT_TRUE(project.leaveDesigner());
    EXPECT_EQ(project.spreadCount(), 2);
    ASSERT_TRUE(project.document.undoManager()->canUndo());
    project.document.undoManager()->undo();
    EXPECT_EQ(project.spreadCount(), 3);
    EXPECT_EQ(project.albumArchive(), before);
}

// Saving the document while designing writes the spread, empty frames included, without an
// undo step and leaves the designer its frames; closing without saving then drops the
// designer's edits.
TEST(DesignerBridgeSavingTest, SavingWhileDesigningAndClosingWithoutSaving)
{
    DesignerProject project(customTestSpecification(24), QStringLiteral("Landscape"), {3, 3});
    project.openWindow();
    UndoManager *documentUndo = project.document.undoManager();
    ASSERT_TRUE(project.enterDesigner(0));
    DVManager &manager = *project.designer->designerManager();
    const DVTemplateLayoutPtr layout = manager.designerLayout();
    const DVFramePtr emptied = layout->allImageFrames().at(2);
    const QString removedImage = emptied->imageFrame()->uuid();
    emptied->setImageFrame(nullptr);
    const DVFramePtr zoomed = layout->allImageFrames().at(0);
    zoomed->imageFrame()->setZoomScale(2.0);
    const QString zoomedImage = zoomed->imageFrame()->uuid();
    registerToolEdit(manager, [] {});
    const int visitSteps = manager.undoManager()->undoCount();

    ASSERT_TRUE(project.window->saveDesignerChanges(nullptr));
    const SpreadElementPtr spread = spreadAt(project, 0);
    EXPECT_FALSE(spread->uuids().contains(removedImage));
    EXPECT_EQ(spread->uuids().size(), 2);
    EXPECT_DOUBLE_EQ(elementOfImage(spread, zoomedImage)->zoomScale(), 2.0);
    EXPECT_EQ(manager.designerLayout()->allFrameUUIDs().size(), 3);
    // The spread keeps the emptied frame, after the two that hold a photo.
    ASSERT_NE(spread->layout(), nullptr);
    EXPECT_EQ(spread->layout()->arrayFrames().size(), 3);
    EXPECT_EQ(manager.undoManager()->undoCount(), visitSteps);
    EXPECT_FALSE(documentUndo->canUndo());

    const QByteArray saved = project.albumArchive();
    bool closed = false;
    project.window->closeDesignerViewWithoutSavingChangesWithCompletionBlock(
        [&closed] { closed = true; });
    ASSERT_TRUE(waitForDesignerTransitions(*project.window));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(project.window->isDesignerViewMode());
    EXPECT_EQ(project.albumArchive(), saved);
    EXPECT_FALSE(documentUndo->canUndo());
    // Outside the designer the completion runs at once.
    closed = false;
    project.window->closeDesignerViewWithoutSavingChangesWithCompletionBlock(
        [&closed] { closed = true; });
    EXPECT_TRUE(closed);
}

// The save-template button stores the design as a custom template of the project's library;
// a stored template of the same key and content asks first, and the answer decides.
TEST(DesignerBridgeSavingTest, SaveTemplateStoresAskingBeforeReplacingAStoredOne)
{
    DesignerProject project(customTestSpecification(24), QStringLiteral("Landscape"), {3, 2});
    project.openWindow();
    DBLibraryWrapper *index = project.document.projectLibraryWrapper();
    ASSERT_NE(index, nullptr);
    const qint64 stored = index->customTemplateCount();
    ASSERT_TRUE(project.enterDesigner(0));
    StandInDesignerArea &designer = *project.designer;
    DVManager &manager = *designer.designerManager();
    FVProjectWindow &window = *project.window;

    // Nothing changed and the spread's template is a stored one: nothing to save.
    EXPECT_TRUE(window.designerBridge().saveTemplateWasPressed());
    EXPECT_EQ(index->customTemplateCount(), stored);
    EXPECT_FALSE(project.designerCalls.contains(QStringLiteral("saveTemplateOptions")));
    EXPECT_EQ(manager.startedImageFramesDictionary().size(), 3);

    // A changed design is stored under a new key, which the design then carries.
    const DVFramePtr moved = manager.designerLayout()->allImageFrames().at(1);
    moved->setFrame(moved->frame().translated(-40, 0));
    registerToolEdit(manager, [] {});
    EXPECT_TRUE(window.designerBridge().saveTemplateWasPressed());
    EXPECT_EQ(index->customTemplateCount(), stored + 1);
    const QString firstKey = manager.designerLayout()->uniqueKey();
    ASSERT_NE(index->readCustomTemplateWithUniqueKey(firstKey), nullptr);
    EXPECT_EQ(manager.startedImageFramesDictionary().value(moved->uuid()).frame, moved->frame());

    // The same design again: the question; cancel stores nothing and says so.
    designer.templateAnswer = 0;
    EXPECT_FALSE(window.designerBridge().saveTemplateWasPressed());
    EXPECT_EQ(project.designerCalls.count(QStringLiteral("saveTemplateOptions")), 1);
    EXPECT_EQ(index->customTemplateCount(), stored + 1);
    // Update the stored one: still one template, the design keeps its key.
    designer.templateAnswer = -1;
    EXPECT_TRUE(window.designerBridge().saveTemplateWasPressed());
    EXPECT_EQ(index->customTemplateCount(), stored + 1);
    EXPECT_EQ(manager.designerLayout()->uniqueKey(), firstKey);
    // Save as new: a second template under a key of its own, which the design takes.
    designer.templateAnswer = 1;
    EXPECT_TRUE(window.designerBridge().saveTemplateWasPressed());
    EXPECT_EQ(index->customTemplateCount(), stored + 2);
    EXPECT_NE(manager.designerLayout()->uniqueKey(), firstKey);
    EXPECT_NE(index->readCustomTemplateWithUniqueKey(firstKey), nullptr);
    EXPECT_EQ(project.designerCalls.count(QStringLiteral("saveTemplateOptions")), 3);
    ASSERT_TRUE(project.leaveDesigner());
}

// Ten saves and opens of catalogue products in centimetres, in inches and in pixels, each
// through the whole open a user's double click runs: every number the file stores comes back
// exactly, the spreads' gaps, frames, crops and text sizes and the album's own gap included.
TEST(DesignerBridgeSavingTest, TenSavesAndOpensKeepEveryStoredNumber)
{
    ShippedCatalogue catalogue;
    struct Case
    {
        const char *name;
        const char *company;
        const char *albumType;
        QSizeF size;
        const char *subtype;
        const char *orientation;
    };
    const Case cases[] = {
        {"centimetres", "Nordlys Fotobok", "Fotobok - Hardcover", {30, 20}, "Matt", "h"},
        {"inches", "Folio Albums", "Fine Art Album - All Paper & Cover Types", {12, 8}, "", "h"},
        {"pixels", "Pixelgrain Lab", "Layflat Photo Book - Premium", {3000, 2400}, "", "h"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QVariantMap> specification;
        for (const QSizeF &listed : {c.size, c.size.transposed()}) {
            if (!specification)
                specification = catalogue.specification(
                    QString::fromUtf8(c.company), QString::fromUtf8(c.albumType), listed,
                    QString::fromUtf8(c.subtype), QString::fromUtf8(c.orientation));
        }
        ASSERT_TRUE(specification) << "no catalogue entry";
        DesignerProject project(*specification, QStringLiteral("Landscape"), {3, 3});
        AlbumManager *album = project.document.albumManager();
        // A gap of 24.9 pixels, a crop and a text, as the inspector, the designer and the
        // image view leave them.
        const SpreadElementPtr spread = spreadAt(project, 0);
        spread->setTemplateLayoutGapUnitType(Utilities::UnitTypePixel);
        spread->updateTemplateLayoutGapDistance(24.9 / double(album->outputDpi()));
        album->setDefaultTemplateLayoutGapDistance(0.0831);
        const TimelineElementPtr element = spread->timelineElements().value(1);
        ASSERT_TRUE(element);
        element->setOriginOffset(QPointF(0.137, -0.251));
        element->setZoomScale(1.37);
        auto text = std::make_shared<DVTextFrame>();
        text->setUuid(QStringLiteral("text-1"));
        text->setText(QStringLiteral("Nordlys at dawn"));
        text->setFontName(QStringLiteral("DejaVu Sans"));
        text->setTextFont(QFont(QStringLiteral("DejaVu Sans")));
        text->setTextFontSize(23.7);
        text->setColorOfText(QColor(20, 30, 40));
        text->setAdditionalFontScale(
            UAFDictionaryToTextFrameDeserializer_1_0_0::textScaleFactor(album));
        text->setFrame(QRectF(100.3, 200.7, 0, 0));
        text->recalculateTexSize();
        spread->setTextFrames({text});

        const QString path = project.home.filePath(QStringLiteral("Rounds.fvproj"));
        FVError error;
        ASSERT_TRUE(project.document.writeToURL(QUrl::fromLocalFile(path), &error))
            << error.message.toStdString();
        const auto albumNode = [&path] {
            const std::optional<QByteArray> plain = EncryptedContainer::dataFromContainer(
                readFile(path), BuiltInPasswords::password(PasswordRole::Project));
            return plain ? nlohmann::json::parse(plain->begin(), plain->end(), nullptr, false)["album"]
                         : nlohmann::json();
        };
        const nlohmann::json first = albumNode();
        ASSERT_TRUE(first.is_object());
        const double firstGap = first["spreads"][0]["layout_frame_gap_distance"].get<double>();
        EXPECT_NEAR(firstGap, 24.9 * UAFDataConvertors::gapDistanceRescaleCoefficient(album), 1e-3);
        for (int round = 1; round <= 10; ++round) {
            SCOPED_TRACE(round);
            FVProjectDocument reopened;
            ASSERT_TRUE(reopened.readFromURL(QUrl::fromLocalFile(path), QStringLiteral("public.data"),
                                             &error))
                << error.message.toStdString();
            ASSERT_TRUE(reopened.writeToURL(QUrl::fromLocalFile(path), &error))
                << error.message.toStdString();
            const nlohmann::json now = albumNode();
            ASSERT_EQ(now, first) << nlohmann::json::diff(first, now).dump();
        }
    }
}

namespace {

/// A side or a corner of the spread's trim area that a typed frame is put against.
struct Edge
{
    const char *name;
    bool top;
    bool bottom;
    bool left;
    bool right;
};

constexpr Edge kEdges[] = {
    {"top", true, false, false, false},        {"bottom", false, true, false, false},
    {"left", false, false, true, false},       {"right", false, false, false, true},
    {"top left", true, false, true, false},    {"top right", true, false, false, true},
    {"bottom left", false, true, true, false}, {"bottom right", false, true, false, true},
};

/// A value typed into a field of the designer's control panel, confirmed with Return.
void typeIntoPanel(DVStepperTextField *field, double value)
{
    QLineEdit *edit = field->textField();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(value));
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
}

/// The spread's album node of the project file.
nlohmann::json albumNodeOf(const QString &path)
{
    const std::optional<QByteArray> plain = EncryptedContainer::dataFromContainer(
        readFile(path), BuiltInPasswords::password(PasswordRole::Project));
    return plain ? nlohmann::json::parse(plain->begin(), plain->end(), nullptr, false)["album"]
                 : nlohmann::json();
}

/// The album node with each spread's frames and images listed by photo: a visit may write a
/// design of its own again (a template the project's index does not hold), listing the same
/// frames in another order under a new key; every number stays with its photo.
nlohmann::json byPhoto(nlohmann::json album)
{
    for (nlohmann::json &spread : album["spreads"]) {
        nlohmann::json &layout = spread["layout"];
        if (!layout.is_object() || !spread["spread_images"].is_array())
            continue;
        nlohmann::json photos = nlohmann::json::object();
        const nlohmann::json &frames = layout["layout_frames"];
        const nlohmann::json &images = spread["spread_images"];
        for (size_t i = 0; i < images.size() && i < frames.size(); ++i) {
            nlohmann::json frame = frames[i];
            frame.erase("frame_id");
            nlohmann::json image = images[i];
            image.erase("uuid");
            photos[images[i]["image_uuid"].get<std::string>()] = {{"frame", frame}, {"image", image}};
        }
        layout.erase("layout_frames");
        layout.erase("unique_key");
        layout.erase("content_expanded");
        spread.erase("spread_images");
        spread.erase("content_expanded");
        spread["photos"] = photos;
    }
    return album;
}

/// The part of a frame (output pixels from the trim area's corner) that lies on the trim area.
QRectF onThePage(const QRectF &frame, const QSizeF &page)
{
    return frame.intersected(QRectF(QPointF(), page));
}

} // namespace

// Frames of 1, 5 and 50 pixels typed into the control panel against each side and corner of the
// first, a middle and the last spread, saved and opened again: each comes back on the page as
// typed (within half an output pixel) and the file holds it to its precision, also where the
// album centres its template with a margin above and below. Ten visits without an edit, each
// followed by a save, then leave every number of the file as it was.
TEST(DesignerBridgeSavingTest, FramesTypedAgainstEveryEdgeComeBackAsTypedAndVisitsKeepTheFile)
{
    ShippedCatalogue catalogue;
    struct Album
    {
        const char *name;
        const char *company;
        const char *albumType;
        QSizeF size;
        const char *subtype;
        const char *orientation;
    };
    // A catalogue album wider than the library's templates (their tops and bottoms cut) and a
    // custom one taller than them (centred with a margin above and below).
    const Album albums[] = {
        {"wider than the templates", "Nordlys Fotobok", "Fotobok - Hardcover", {30, 20}, "Matt", "h"},
        {"taller than the templates", nullptr, nullptr, {20, 9}, nullptr, nullptr},
    };
    const double sizes[] = {1, 5, 50};
    for (const Album &a : albums) {
        SCOPED_TRACE(a.name);
        std::optional<QVariantMap> specification;
        if (!a.company)
            specification = customTestSpecification(a.size.width());
        for (const QSizeF &listed : {a.size, a.size.transposed()}) {
            if (!specification)
                specification = catalogue.specification(
                    QString::fromUtf8(a.company), QString::fromUtf8(a.albumType), listed,
                    QString::fromUtf8(a.subtype), QString::fromUtf8(a.orientation));
        }
        ASSERT_TRUE(specification) << "no catalogue entry";
        DefaultsCenter::sharedInstance().setDesignerViewMode(0);
        DesignerProject project(*specification, QStringLiteral("Landscape"), {8, 8, 8, 8, 8});
        project.openWindow(QSize(1500, 950), &DesignerAreaMainViewAdapter::make);
        const QString path = project.home.filePath(QStringLiteral("Edges.fvproj"));
        RealDesigner designer;

        struct Typed
        {
            std::string row;
            QRectF shown;       // the panel's box, output pixels on the page
            double pixelsPerUnit = 0;
            QSizeF page;
        };
        QHash<QString, Typed> typed; // by photo
        // Where a spread shows a photo: its fitted frame, output pixels from the trim corner.
        const auto shownFrameOf = [](const SpreadElementPtr &spread, const QString &photo,
                                     double pixelsPerUnit) {
            const TemplateLayoutPtr fitted = spread ? spread->layout() : nullptr;
            const QList<TimelineElementPtr> &elements = spread->timelineElements();
            for (qsizetype i = 0; fitted && i < elements.size() && i < fitted->arrayFrames().size(); ++i) {
                if (elements.at(i)->imageUUID() != photo)
                    continue;
                const QRectF r = fitted->arrayFrames().at(i)->frame();
                return std::optional<QRectF>(QRectF(r.x() * pixelsPerUnit, r.y() * pixelsPerUnit,
                                                    r.width() * pixelsPerUnit,
                                                    r.height() * pixelsPerUnit));
            }
            return std::optional<QRectF>();
        };
        QHash<QString, std::pair<QRectF, double>> untouched; // by photo: shown, pixels per unit
        const qint64 last = project.spreadCount() - 1;
        for (const qint64 spreadIndex : {qint64(0), last / 2, last, qint64(1)}) {
            for (const double size : sizes) {
                if (spreadIndex == 1 && size != 5)
                    continue;
                ASSERT_TRUE(project.enterDesigner(spreadIndex));
                ASSERT_TRUE(designer.take(*project.window));
                ASSERT_TRUE(waitForOpenedDesigner(*designer.mainView, 10000));
                auto *adapter =
                    dynamic_cast<DesignerAreaMainViewAdapter *>(project.window->designerArea());
                DVControlPanelView *panel = adapter ? adapter->controlPanel() : nullptr;
                ASSERT_NE(panel, nullptr);
                const DVParameters &inputs = designer.manager().parameters();
                const QSizeF page(
                    inputs.outputAlbumSize.width() - 2 * (inputs.bleedZone.width() + inputs.insideBleed),
                    inputs.outputAlbumSize.height() - 2 * inputs.bleedZone.height());
                QList<DVRootLayer *> layers;
                for (DVRootLayer *layer : designer.canvas->designViewObjects()) {
                    auto *view = dynamic_cast<DVFrameView *>(layer);
                    if (view && view->designerFrame() && view->designerFrame()->imageFrame())
                        layers.append(layer);
                }
                ASSERT_GE(layers.size(), qsizetype(std::size(kEdges)));
                // On spread 2 one frame is typed; its other photos stay where they are.
                const bool one = spreadIndex == 1;
                for (qsizetype e = one ? 1 : 0; one && e < layers.size(); ++e) {
                    const QString still = dynamic_cast<DVFrameView *>(layers.at(e))
                                              ->designerFrame()->imageFrame()->uuid();
                    const double k = designer.manager().outputPixelsPerTemplateUnit();
                    const std::optional<QRectF> before =
                        shownFrameOf(spreadAt(project, spreadIndex), still, k);
                    ASSERT_TRUE(before);
                    untouched.insert(still, {*before, k});
                }
                for (qsizetype e = 0; e < (one ? 1 : qsizetype(std::size(kEdges))); ++e) {
                    const Edge &edge = kEdges[e];
                    DVRootLayer *layer = layers.at(e);
                    const DVFramePtr frame = dynamic_cast<DVFrameView *>(layer)->designerFrame();
                    designer.canvas->updateSelectionBoxForFrames({layer});
                    designer.canvas->contentViewShouldSelectLayer(designer.canvas->designerContentView(),
                                                                  layer);
                    designer.canvas->designerContentView()->updateContentView();
                    ASSERT_TRUE(panel->areFieldsShown());
                    const bool across = edge.left || edge.right;
                    const bool along = edge.top || edge.bottom;
                    const double width = across ? size : 200;
                    const double height = along ? size : 200;
                    // Away from the edges it is not put against, each frame in a place of its own.
                    // The panel takes no frame smaller than its least size.
                    const double least = DVControlPanelView::MIN_SELECTED_FRAME_SIZE;
                    const double x = edge.left    ? 0
                                     : edge.right ? page.width() - std::max(width, least)
                                                  : 300 + 250 * e;
                    const double y = edge.top      ? 0
                                     : edge.bottom ? page.height() - std::max(height, least)
                                                   : 150 + 60 * e;
                    // Away from every edge first (an earlier row may have left it at one), then
                    // its size, then its place.
                    typeIntoPanel(panel->stepperTextFieldX(), 300);
                    typeIntoPanel(panel->stepperTextFieldY(), 300);
                    typeIntoPanel(panel->stepperTextFieldWidth(), width);
                    typeIntoPanel(panel->stepperTextFieldHeight(), height);
                    typeIntoPanel(panel->stepperTextFieldX(), x);
                    typeIntoPanel(panel->stepperTextFieldY(), y);
                    const QRectF shown(panel->stepperTextFieldX()->currentValue(),
                                       panel->stepperTextFieldY()->currentValue(),
                                       panel->stepperTextFieldWidth()->currentValue(),
                                       panel->stepperTextFieldHeight()->currentValue());
                    const std::string row = std::string(edge.name) + " " + std::to_string(int(size))
                                            + " px on spread " + std::to_string(spreadIndex + 1);
                    EXPECT_NEAR(shown.width(), std::max(width, least), 0.5) << row;
                    EXPECT_NEAR(shown.height(), std::max(height, least), 0.5) << row;
                    EXPECT_NEAR(shown.x(), x, 0.5) << row;
                    EXPECT_NEAR(shown.y(), y, 0.5) << row;
                    typed.insert(frame->imageFrame()->uuid(),
                                 Typed{row, shown, designer.manager().outputPixelsPerTemplateUnit(),
                                       page});
                }
                ASSERT_TRUE(project.leaveDesigner());
            }
        }
        FVError error;
        ASSERT_TRUE(project.document.writeToURL(QUrl::fromLocalFile(path), &error))
            << error.message.toStdString();

        // Opened again as a double click opens it: every typed frame's part on the page.
        {
            FVProjectDocument reopened;
            ASSERT_TRUE(reopened.readFromURL(QUrl::fromLocalFile(path), QStringLiteral("public.data"),
                                             &error))
                << error.message.toStdString();
            qsizetype found = 0;
            for (const SpreadElementPtr &spread :
                 reopened.albumManager()->spreadsForCurrentPublishingDestination()) {
                const TemplateLayoutPtr layout = spread->layout();
                ASSERT_TRUE(layout);
                const QList<TimelineElementPtr> &elements = spread->timelineElements();
                for (qsizetype i = 0; i < elements.size() && i < layout->arrayFrames().size(); ++i) {
                    const auto entry = typed.constFind(elements.at(i)->imageUUID());
                    if (entry == typed.constEnd())
                        continue;
                    ++found;
                    const QRectF fitted = layout->arrayFrames().at(i)->frame();
                    const double k = entry->pixelsPerUnit;
                    const QRectF back = onThePage(
                        QRectF(fitted.x() * k, fitted.y() * k, fitted.width() * k, fitted.height() * k),
                        entry->page);
                    const QRectF &want = entry->shown;
                    EXPECT_NEAR(back.left(), want.left(), 0.5) << entry->row;
                    EXPECT_NEAR(back.top(), want.top(), 0.5) << entry->row;
                    EXPECT_NEAR(back.right(), want.right(), 0.5) << entry->row;
                    EXPECT_NEAR(back.bottom(), want.bottom(), 0.5) << entry->row;
                }
            }
            EXPECT_EQ(found, typed.size());
            // The photos nobody moved are where they were: within the tenth of a template unit
            // (under 0.2 pixels) the file keeps for a frame whose gap it stores apart, where a
            // moved neighbour took its connection away.
            constexpr double kTenthOfAUnit = 0.2;
            for (auto it = untouched.cbegin(); it != untouched.cend(); ++it) {
                std::optional<QRectF> now;
                for (const SpreadElementPtr &spread :
                     reopened.albumManager()->spreadsForCurrentPublishingDestination())
                    if (!now)
                        now = shownFrameOf(spread, it.key(), it.value().second);
                ASSERT_TRUE(now) << it.key().toStdString();
                const QRectF &was = it.value().first;
                EXPECT_NEAR(now->left(), was.left(), kTenthOfAUnit) << it.key().toStdString();
                EXPECT_NEAR(now->top(), was.top(), kTenthOfAUnit) << it.key().toStdString();
                EXPECT_NEAR(now->right(), was.right(), kTenthOfAUnit) << it.key().toStdString();
                EXPECT_NEAR(now->bottom(), was.bottom(), kTenthOfAUnit) << it.key().toStdString();
            }
        }

        // Ten visits of the spreads without an edit, each saved: the file stays as it is.
        const nlohmann::json first = byPhoto(albumNodeOf(path));
        ASSERT_TRUE(first.is_object());
        for (int round = 1; round <= 10; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(project.enterDesigner((round - 1) % (last + 1)));
            ASSERT_TRUE(designer.take(*project.window));
            ASSERT_TRUE(waitForOpenedDesigner(*designer.mainView, 10000));
            ASSERT_TRUE(project.leaveDesigner());
            ASSERT_TRUE(project.document.writeToURL(QUrl::fromLocalFile(path), &error))
                << error.message.toStdString();
            const nlohmann::json now = byPhoto(albumNodeOf(path));
            ASSERT_EQ(now, first) << nlohmann::json::diff(first, now).dump();
        }
    }
}

// On every product of the shipped catalogue whose rules allow another first or last spread
// form than the one a new album takes, the user's switch survives three saves and opens (the
// opening checks the specification against the catalogue each time).
TEST(DesignerBridgeSavingTest, ASpreadFormTheRulesAllowSurvivesThreeSavesAndOpens)
{
    ShippedCatalogue catalogue;
    qsizetype switched = 0;
    bool folioFineArtLastPage = false;
    for (const AlbumSpecifications::CompanyEntry &company : catalogue.catalogue().companies()) {
        for (const AlbumSpecifications::AlbumTypeEntry &type : company.albumTypes) {
            const QVariantMap &specification = type.albumDetailSpecification;
            for (const bool last : {false, true}) {
                const std::string name = company.companyName.toStdString() + " "
                                         + type.albumType.toStdString() + " "
                                         + specification.value("album_size").toString().toStdString()
                                         + specification.value("orientation").toString().toStdString()
                                         + (last ? " last" : " first");
                SCOPED_TRACE(name);
                DesignerProject project(specification, QStringLiteral("Square"), {2, 2, 2});
                AlbumManager *album = project.document.albumManager();
                const bool wasPage = last ? album->isLastSpreadPage() : album->isFirstSpreadPage();
                if (last)
                    album->setLastSpreadTypeAsPage(!wasPage);
                else
                    album->setFirstSpreadTypeAsPage(!wasPage, true);
                if (!album->isValidSpreadTypes())
                    continue;
                ++switched;
                folioFineArtLastPage =
                    folioFineArtLastPage
                    || (last && company.companyName == QLatin1String("Folio Albums")
                        && type.albumType.startsWith(QLatin1String("Fine Art Album"))
                        && album->albumSizeInInches(true) == QSizeF(12, 12));
                const QString path = project.home.filePath(QStringLiteral("Forms.fvproj"));
                FVError error;
                ASSERT_TRUE(project.document.writeToURL(QUrl::fromLocalFile(path), &error))
                    << error.message.toStdString();
                for (int round = 1; round <= 3; ++round) {
                    SCOPED_TRACE(round);
                    FVProjectDocument reopened;
                    ASSERT_TRUE(reopened.readFromURL(QUrl::fromLocalFile(path),
                                                     QStringLiteral("public.data"), &error))
                        << error.message.toStdString();
                    AlbumManager *read = reopened.albumManager();
                    EXPECT_EQ(last ? read->isLastSpreadPage() : read->isFirstSpreadPage(), !wasPage);
                    EXPECT_TRUE(read->isValidSpreadTypes());
                    ASSERT_TRUE(reopened.writeToURL(QUrl::fromLocalFile(path), &error))
                        << error.message.toStdString();
                }
            }
        }
    }
    // The Folio 12 x 12 Fine Art album's last page among them.
    EXPECT_GT(switched, 1);
    EXPECT_TRUE(folioFineArtLastPage);
}
