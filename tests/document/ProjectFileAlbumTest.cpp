// A whole album written into a project file and opened again: every spread, placed image,
// layout, guide, text frame and the specification, and files damaged in each node refused.
// Its schema as the program reads it must throw on a broken schema, as the program's does.
#define VALIJSON_USE_EXCEPTIONS 1

#include "AlbumNodeSupport.h"
#include "DocumentTestSupport.h"
#include <RecordingAlertService.h>
#include "TestEnvironment.h"

#include <document/UAFJSONWriter_p.h>
#include <document/UAFSerializerFactoryCreator.h>
#include <document/UAFValidator.h>

#include <album/ProofingImageNumber.h>
#include <images/CategoriesManager.h>
#include <images/ImagesManager.h>
#include <designer/objects/DVTextFrame.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/JSONSchemaSubset.h>
#include <foundation/LocalizedStrings.h>
#include <platform/ResourceLocator.h>
#include <platform/FVError.h>

#include <QFontInfo>

#include <gtest/gtest.h>

#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validator.hpp>

#include <functional>
#include <limits>

using nlohmann::json;
using namespace DocumentTest;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ProjectFileAlbumTestLocal {

// Gives each placed image the same marked values, so that a field lost in the file shows up as a
// difference. The offsets and the zoom are exact in binary and can be compared for equality; 2/72
// is not, so the stroke width is compared with a tolerance.
TimelineElementPtr placedImage(const QString &uuid, const QString &imageUUID)
{
    TimelineElementPtr element = AlbumNodes::placedImage(uuid, imageUUID);
    element->setOriginOffset(QPointF(0.125, -0.25));
    element->setZoomScale(1.25);
    element->setStoredUnitType(2);
    element->setStrokeWidth(2.0 / 72.0);
    element->setStrokeColor(QColor(0, 0, 0));
    return element;
}

DVTextFramePtr textFrame(const QString &text, const QString &family)
{
    auto frame = std::make_shared<DVTextFrame>();
    // The identifier comes from the text, so two frames with the same text would share it.
    frame->setUuid(QStringLiteral("text-%1").arg(text));
    frame->setText(text);
    frame->setFontName(family);
    // Qt quietly substitutes another font when a family is not installed, and QFontInfo tells
    // which one was really found. Only an exact match is set as the font; otherwise the frame
    // keeps just the family's name, as with "Nowhere Grotesk".
    if (const auto font = QFont(family); QFontInfo(font).family() == family)
        frame->setTextFont(font);
    frame->setTextFontSize(18);
    frame->setTextFontKerling(20);
    frame->setColorOfText(QColor(34, 51, 68));
    frame->setIsItalic(true);
    frame->setFrame(QRectF(300, 400, 900, 100));
    frame->setIndex(5);
    return frame;
}

// Builds one album in memory before every test: three print spreads, a ghost spread and one
// proofing number, with seven placed images in all. Between them they fill the nodes that the
// tests below compare, damage or write as text.
class ProjectFileAlbumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document.assignNewUUID();
        // Image "a" is placed three times, twice of them in one spread, while "e" appears in the
        // ghost spread only.
        for (const char *uuid : {"a", "b", "c", "d", "e"}) {
            document.imagesManager()->addImportedImage(
                makeImage(QString::fromLatin1(uuid), QStringLiteral("/Photos/%1.jpg").arg(uuid),
                          {6000, 4000}));
        }
        AlbumManager &album = *document.albumManager();
        QVariantMap specification = AlbumNodes::specification(QStringLiteral("cm"));
        specification.insert(QStringLiteral("original_album_size"),
                             QStringLiteral("{30.48, 20.32}"));
        specification.insert(QStringLiteral("company_name"), QStringLiteral("Folio Albums"));
        // A text where other albums may have a number; the reopened specification has to return it
        // as this same text.
        specification.insert(QStringLiteral("max_pages_count"), QStringLiteral("N/A"));
        specification.insert(QStringLiteral("last_spread_type"), 1);
        album.setSpecificationsOptions(specification);
        album.setDefaultFrameBorderType(1);
        album.setDefaultFrameBorderValue(0.1);
        album.setDefaultFrameBorderColor(QColor(255, 255, 255));
        album.setUseTemplatesWithoutSquareFrames(true);

        TemplateLayoutPtr first =
            AlbumNodes::layout({{0, 0, 1024, 1365}, {1024, 0, 1024, 1365}}, QStringLiteral("v v "));
        // One upright line where the two frames meet at x = 1024 and one level line at half the
        // height, 1365 / 2 = 682.5. The two differ in their flag as well, so neither a swapped
        // flag nor a rounded position would go unnoticed.
        first->setGuides({TemplateGuide{QRectF(1024, 0, 1, 1365), false},
                          TemplateGuide{QRectF(0, 682.5, 2048, 1), true}});
        first->setFlipedItemsDictionary(
            QMap<QString, QString>{{QString::fromLatin1(FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY),
                                    QStringLiteral("Classic---_18")}});
        SpreadElementPtr opening = SpreadElement::create();
        opening->setOriginalLayout(first);
        opening->setPageSide(PageSide::FirstSinglePage);
        opening->setTimelineElements({placedImage("e1", "a"), placedImage("e2", "b")});
        opening->setTextFrames(
            {textFrame(QStringLiteral("Our day"), QStringLiteral("DejaVu Serif"))});

        // Three frames of 700, 700 and 648 fill the full width of 2048. Unlike the other two
        // spreads, this one uses a custom copy of its layout and sets no page side.
        SpreadElementPtr middle = SpreadElement::create();
        middle->setOriginalLayout(
            AlbumNodes::layout({{0, 0, 700, 1365}, {700, 0, 700, 1365}, {1400, 0, 648, 1365}},
                               QStringLiteral("v v v "))
                ->copyAsCustomLayout());
        // "a" stands twice in this spread, which forces the second placement to get a key
        // different from the image's own identifier.
        middle->setTimelineElements(
            {placedImage("e3", "c"), placedImage("e4", "a"), placedImage("e5", "a")});
        // The second frame names a font that is not expected on any machine, to show that the name
        // survives even when no font can be set.
        middle->setTextFrames(
            {textFrame(QStringLiteral("Vows"), QStringLiteral("DejaVu Sans")),
             textFrame(QStringLiteral("Missing"), QStringLiteral("Nowhere Grotesk"))});
        middle->setLeftPageColor(QColor(10, 20, 30));

        SpreadElementPtr closing = SpreadElement::create();
        closing->setOriginalLayout(
            AlbumNodes::layout({{1100, 100, 800, 1165}}, QStringLiteral("v ")));
        closing->setPageSide(PageSide::LastSinglePage);
        closing->setTimelineElements({placedImage("e6", "d")});

        album.setArrayPrintSpreads({opening, middle, closing});
        // The ghost spread is not part of the list set above. It is filled on its own and has to
        // come back on its own, without becoming a fourth print spread.
        album.ghostSpread()->setTimelineElements({placedImage("g1", "e")});
        // The number belongs to the placed image "e4", not to the picture "a" it shows, so it can
        // be found again only if placed images keep their identifiers.
        auto number = std::make_shared<ProofingImageNumber>(QStringLiteral("e4"));
        number->setProofingImageNumber(7);
        album.proofingImageNumbersManager().addProofingNumbers(number);
    }

    QString writeProject()
    {
        const QString path = home.filePath(QStringLiteral("Album.fvproj"));
        FVError error;
        // A non-fatal check, because GoogleTest's fatal ones work only in functions that return
        // void. The caller goes on after a failure here. Each call writes to the same path, so a
        // second one replaces the file of the first.
        EXPECT_TRUE(document.writeToURL(QUrl::fromLocalFile(path), &error))
            << error.message.toStdString();
        return path;
    }

    // Members are built in this order and destroyed in reverse, so the home folder and the alert
    // recorder are in place before the document exists and outlast it.
    ScopedFolvaraHome home;
    RecordingAlertService alerts;
    FVProjectDocument document;
};

} // namespace ProjectFileAlbumTestLocal

using namespace ProjectFileAlbumTestLocal;

// Compares the reopened album with the one still in memory, spread by spread, and by position
// within each spread.
TEST_F(ProjectFileAlbumTest, AWholeAlbumSurvivesSaveAndReopen)
{
    const QString path = writeProject();
    EXPECT_TRUE(
        FVProjectDocument::checkUAFSchemaOfTree(treeOf(readFile(path)), QStringLiteral("1.0.2")));
    FVProjectDocument reopened;
    ASSERT_TRUE(reopened.readFromURL(QUrl::fromLocalFile(path)));
    const AlbumManager &before = *document.albumManager();
    const AlbumManager &after = *reopened.albumManager();

    ASSERT_EQ(after.arrayPrintSpreads().size(), 3);
    // This plain read leaves the ghost spread without an identifier, which is what tells it from
    // the print spreads.
    EXPECT_TRUE(after.ghostSpread()->uuid().isEmpty());
    ASSERT_EQ(after.ghostSpread()->timelineElements().size(), 1);
    EXPECT_EQ(after.ghostSpread()->timelineElements().first()->imageUUID(), QStringLiteral("e"));
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const SpreadElement &was = *before.arrayPrintSpreads().at(i);
        const SpreadElement &is = *after.arrayPrintSpreads().at(i);
        EXPECT_EQ(is.uuid(), was.uuid());
        EXPECT_EQ(is.pageSide(), was.pageSide());
        EXPECT_EQ(is.leftPageColor(), was.leftPageColor());
        EXPECT_EQ(is.index(), i);
        ASSERT_EQ(is.timelineElements().size(), was.timelineElements().size());
        for (qsizetype j = 0; j < is.timelineElements().size(); ++j) {
            const TimelineElement &image = *is.timelineElements().at(j);
            const TimelineElement &original = *was.timelineElements().at(j);
            EXPECT_EQ(image.uuid(), original.uuid());
            EXPECT_EQ(image.imageUUID(), original.imageUUID());
            EXPECT_EQ(image.originOffset(), original.originOffset());
            EXPECT_EQ(image.zoomScale(), original.zoomScale());
            EXPECT_EQ(image.storedUnitType(), 2);
            // 2/72 has no exact binary form, so the value may change slightly on its way through
            // the file.
            EXPECT_NEAR(image.strokeWidth(), original.strokeWidth(), 1e-7);
            EXPECT_EQ(image.strokeColor(), original.strokeColor());
            EXPECT_EQ(image.realIndexInSpread(), j);
        }
        ASSERT_TRUE(is.originalLayout());
        // Reading creates new frame objects, so the rectangles are collected and compared by value
        // and in order.
        QList<QRectF> frames, originalFrames;
        for (const LayoutFramePtr &frame : is.originalLayout()->arrayFrames())
            frames.append(frame->frame());
        for (const LayoutFramePtr &frame : was.originalLayout()->arrayFrames())
            originalFrames.append(frame->frame());
        EXPECT_EQ(frames, originalFrames);
        EXPECT_EQ(is.originalLayout()->uniqueKey(), was.originalLayout()->uniqueKey());
        // The hash covers the layout as a whole and catches a change that the frame rectangles
        // alone would not show.
        EXPECT_EQ(is.originalLayout()->contentHash(), was.originalLayout()->contentHash());
        ASSERT_EQ(is.textFrames().size(), was.textFrames().size());
        for (qsizetype t = 0; t < is.textFrames().size(); ++t) {
            const DVTextFrame &text = *is.textFrames().at(t);
            const DVTextFrame &originalText = *was.textFrames().at(t);
            // Text frames get a new identifier when read, unlike spreads and placed images. They
            // can therefore be matched only by their position in the list.
            EXPECT_NE(text.uuid(), originalText.uuid());
            EXPECT_EQ(text.text(), originalText.text());
            EXPECT_EQ(text.fontName(), originalText.fontName());
            // Compared with the original rather than with true, so the test also passes on a
            // machine where the DejaVu fonts are missing.
            EXPECT_EQ(text.hasTextFont(), originalText.hasTextFont());
            EXPECT_EQ(text.colorOfText(), originalText.colorOfText());
            EXPECT_EQ(text.textFontKerling(), 20);
            EXPECT_TRUE(text.isItalic());
            EXPECT_EQ(text.index(), 5);
            // Only the corner is compared; nothing is asked of the size after reading.
            EXPECT_EQ(text.frame().topLeft(), originalText.frame().topLeft());
        }
    }
    // The repeated image: the second "a" of the middle spread has a key of its own.
    const QList<TimelineElementPtr> &middle = after.arrayPrintSpreads().at(1)->timelineElements();
    EXPECT_EQ(middle.at(1)->uniqueKeyInTimeline(), QStringLiteral("a"));
    EXPECT_NE(middle.at(2)->uniqueKeyInTimeline(), QStringLiteral("a"));
    // The index runs through the whole album from 0: two images in the opening spread take 0 and
    // 1, so the third one of the middle spread has 2 + 2 = 4. realIndexInSpread(), checked above,
    // starts again in each spread.
    EXPECT_EQ(middle.at(2)->index(), 4);
    EXPECT_EQ(after.arrayPrintSpreads().at(1)->textFrames().at(1)->fontName(),
              QStringLiteral("Nowhere Grotesk"));
    EXPECT_FALSE(after.arrayPrintSpreads().at(1)->textFrames().at(1)->hasTextFont());

    const TemplateLayoutPtr first = after.arrayPrintSpreads().at(0)->originalLayout();
    EXPECT_EQ(first->guides(), before.arrayPrintSpreads().at(0)->originalLayout()->guides());
    EXPECT_EQ(first->flipedItemsDictionary()->value(
                  QString::fromLatin1(FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY)),
              QStringLiteral("Classic---_18"));

    const QVariantMap &specification = after.specificationsOptions();
    EXPECT_EQ(specification.value("unit_primary"), QStringLiteral("cm"));
    EXPECT_EQ(specification.value("original_album_size"), QStringLiteral("{30.48, 20.32}"));
    EXPECT_EQ(specification.value("company_name"), QStringLiteral("Folio Albums"));
    EXPECT_EQ(specification.value("max_pages_count"), QStringLiteral("N/A"));
    EXPECT_EQ(specification.value("last_spread_type"), true);
    EXPECT_EQ(after.outputDpi(), 300);
    EXPECT_TRUE(after.useTemplatesWithoutSquareFrames());
    // 0.1 is not exact in binary, hence the tolerance, as with the stroke width.
    EXPECT_NEAR(after.defaultFrameBorderValue(), 0.1, 1e-7);
    EXPECT_EQ(after.defaultFrameBorderType(), 1);

    const ProofingImageNumberPtr number =
        after.proofingImageNumbersManager().proofingImageNumberByUUID(QStringLiteral("e4"));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->proofingImageNumber(), 7);
    EXPECT_EQ(after.proofingImageNumbersManager().proofinNumberCount(), 1);
}

// Uses the overload that also takes a type name and runs further loading stages than the plain
// read above. Those stages restore the spreads, and the ghost spread must not be counted among
// them.
TEST_F(ProjectFileAlbumTest, OpenedAsTheProgramOpensItTheGhostSpreadStaysTheGhostSpread)
{
    const QString path = writeProject();
    FVProjectDocument reopened;
    // The program's open: every loading stage, the album's spreads restored as after an undo.
    ASSERT_TRUE(reopened.readFromURL(QUrl::fromLocalFile(path), QStringLiteral("public.data"),
                                     nullptr));
    const AlbumManager &after = *reopened.albumManager();
    EXPECT_EQ(after.spreadsForCurrentPublishingDestination().size(), 3);
    ASSERT_EQ(after.ghostSpread()->timelineElements().size(), 1);
    // -1 marks an image that lies in none of the print spreads, whose indexes start at 0.
    EXPECT_EQ(after.ghostSpread()->timelineElements().first()->spreadIndex(), -1);
    // 2 + 3 + 1 images from the print spreads and one from the ghost spread: this list covers
    // both.
    EXPECT_EQ(after.arrayTimelineElements().size(), 7);
    for (const SpreadElementPtr &spread : after.spreadsForCurrentPublishingDestination())
        EXPECT_FALSE(spread->uuid().isEmpty());
}

// Damages one node at a time in an otherwise good file. Each time the read must fail with an
// error, show exactly one alert and leave the target document empty.
TEST_F(ProjectFileAlbumTest, FilesDamagedInAnyAlbumNodeAreRefused)
{
    const json good = treeOf(readFile(writeProject()));
    struct Case
    {
        const char *name;
        std::function<void(json &album)> damage;
    };
    // The cases aim at the first spread because it alone has guides and mirrored variants. On a
    // mutable tree, operator[] creates a missing key, so an assignment through a misspelt name
    // would add a member instead of damaging the intended one.
    const QList<Case> cases{
        {"album not an object", [](json &album) { album = json::array(); }},
        {"spreads missing", [](json &album) { album.erase("spreads"); }},
        {"spreads empty", [](json &album) { album["spreads"] = json::array(); }},
        {"spread not an object", [](json &album) { album["spreads"][0] = 5; }},
        {"spread key missing", [](json &album) { album["spreads"][0].erase("page_side"); }},
        {"placed images not a list",
         [](json &album) { album["spreads"][0]["spread_images"] = "a,b"; }},
        {"placed image value of another kind",
         [](json &album) { album["spreads"][0]["spread_images"][0]["opacity"] = "full"; }},
        {"point not an object",
         [](json &album) { album["spreads"][0]["spread_images"][0]["origin_offset"] = 1; }},
        {"layout not an object", [](json &album) { album["spreads"][0]["layout"] = "Classic"; }},
        {"layout frame cut short",
         [](json &album) { album["spreads"][0]["layout"]["layout_frames"][0].erase("x"); }},
        {"guide value of another kind",
         [](json &album) { album["spreads"][0]["layout"]["guides"][0]["value"] = "half"; }},
        {"mirrored variants incomplete",
         [](json &album) { album["spreads"][0]["layout"]["flipped_items"].erase("flipped_y"); }},
        {"text frame box missing",
         [](json &album) { album["spreads"][0]["text_elements"][0].erase("text_frame"); }},
        {"text frame size of another kind",
         [](json &album) { album["spreads"][0]["text_elements"][0]["font_size"] = "big"; }},
        {"specification not an object", [](json &album) { album["album_specification"] = "cm"; }},
        {"specification page count of another kind",
         [](json &album) { album["album_specification"]["min_pages_count"] = "ten"; }},
        {"appearance unit unknown",
         [](json &album) { album["appearance"]["border_unit_type"] = "mm"; }},
        {"library filter missing", [](json &album) { album.erase("library_filter"); }},
        {"single-page flag of another kind", [](json &album) { album["first_single_page"] = 1; }},
    };
    const QString path = home.filePath(QStringLiteral("damaged.fvproj"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new copy, so the damages do not add up and a refusal can be put
        // down to this one.
        json tree = good;
        c.damage(tree["album"]);
        // The damaged tree goes into a properly built container, so the refusal comes from the
        // tree and not from the wrapping.
        ASSERT_TRUE(writeFile(path, containerOf(tree)));
        // Without this, the alerts of earlier cases would be counted in the size check below.
        alerts.alerts.clear();
        FVProjectDocument target;
        FVError error;
        EXPECT_FALSE(target.readFromURL(QUrl::fromLocalFile(path), &error));
        EXPECT_FALSE(error.isNull());
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_EQ(alerts.alerts.at(0).messageText,
                  LocalizedStrings::text(QStringLiteral("ProjectCouldNotBeOpenedTitle"))
                      .arg(QStringLiteral("damaged.fvproj")));
        // A refused file must leave no half-read album behind, even where the damage sits in a
        // late node and everything before it could be read.
        EXPECT_TRUE(target.albumManager()->arrayPrintSpreads().isEmpty());
        EXPECT_TRUE(target.fileURL().isEmpty());
    }
}

// Calls deserializeProject() directly, so no schema check stands before it and the reader has to
// notice the damage by itself.
TEST_F(ProjectFileAlbumTest, AMalformedAlbumThatPassedNoSchemaFailsTheRead)
{
    json tree = treeOf(readFile(writeProject()));
    // Spread 0 is still good and only spread 1 is damaged. The empty list checked below shows that
    // the good spread is not kept either.
    tree["album"]["spreads"][1]["spread_images"] = "none";
    FVProjectDocument target;
    FVError error;
    EXPECT_FALSE(target.deserializeProject(tree, &target, &error));
    // The message has to name the key at fault, so that a damaged file can be traced to its node.
    EXPECT_TRUE(error.message.contains(QStringLiteral("spread_images")));
    EXPECT_TRUE(target.albumManager()->arrayPrintSpreads().isEmpty());
    EXPECT_TRUE(target.albumManager()->specificationsOptions().isEmpty());
}

// JSON has no form for NaN or infinity, so the save has to fail as a whole. The file written
// before must stay byte for byte the same, which shows that nothing reaches the disk before the
// tree is known to be writable.
TEST_F(ProjectFileAlbumTest, ANumberThatIsNoNumberFailsTheSaveAndWritesNothing)
{
    const QString path = writeProject();
    const QByteArray before = readFile(path);
    document.albumManager()->arrayPrintSpreads().first()->timelineElements().first()->setZoomScale(
        std::numeric_limits<double>::quiet_NaN());
    FVError error;
    EXPECT_FALSE(document.writeToURL(QUrl::fromLocalFile(path), &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(readFile(path), before);
}

TEST_F(ProjectFileAlbumTest, NonFiniteValuesInAnyWrittenNodeFailTheSave)
{
    const QString path = writeProject();
    const QByteArray before = readFile(path);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    AlbumManager &album = *document.albumManager();
    // These shared pointers lead to the document's own objects, so a change made through them is a
    // change to what will be saved.
    const SpreadElementPtr opening = album.arrayPrintSpreads().first();
    const LayoutFramePtr frame = opening->originalLayout()->arrayFrames().first();
    const TimelineElementPtr placed = opening->timelineElements().first();
    const DVTextFramePtr text = opening->textFrames().first();
    struct Case
    {
        const char *name;
        std::function<void()> damage;
        // Undoes the damage. All cases work on the same document, so a value left broken would
        // make every later case fail for the wrong reason.
        std::function<void()> mend;
    };
    // These originals are read before any case runs. The lambdas hold them by reference, and they
    // live until the test ends.
    const QRectF frameRect = frame->frame();
    const QPointF offset = placed->originOffset();
    const QSizeF physical = opening->originalLayout()->physicalSpreadSize();
    // One case for each kind of node that writes numbers, with NaN and both infinities among the
    // values. The ghost image goes back to a zoom of 1 and not to its first 1.25, as mending only
    // needs a finite number.
    const QList<Case> cases{
        {"layout frame", [&] { frame->setFrame(QRectF(0, 0, nan, 10)); },
         [&] { frame->setFrame(frameRect); }},
        {"frame rotation", [&] { frame->setRotation(infinity); }, [&] { frame->setRotation(0); }},
        {"crop offset", [&] { placed->setOriginOffset(QPointF(0, -infinity)); },
         [&] { placed->setOriginOffset(offset); }},
        {"rotation", [&] { placed->setRotateAngle(nan); }, [&] { placed->setRotateAngle(0); }},
        {"text size", [&] { text->setTextFontSize(infinity); }, [&] { text->setTextFontSize(18); }},
        {"physical size", [&] { opening->originalLayout()->setPhysicalSpreadSize(QSizeF(nan, 1)); },
         [&] { opening->originalLayout()->setPhysicalSpreadSize(physical); }},
        {"ghost image", [&] { album.ghostSpread()->timelineElements().first()->setZoomScale(nan); },
         [&] { album.ghostSpread()->timelineElements().first()->setZoomScale(1); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        test.damage();
        FVError error;
        // Building the archive in memory and writing to a file are checked apart: both must report
        // the error, and the second must also leave the earlier file alone.
        EXPECT_FALSE(document.archiveProjectToUAF(&error).has_value());
        EXPECT_FALSE(error.isNull());
        EXPECT_FALSE(document.writeToURL(QUrl::fromLocalFile(path), &error));
        EXPECT_EQ(readFile(path), before);
        test.mend();
        // Shows that the one damaged value was the whole cause of the failure, and that the next
        // case starts from a document that can be written.
        EXPECT_TRUE(document.archiveProjectToUAF().has_value());
    }
}

// The serializers can build a tree or write text directly. Both ways must give the same bytes for
// each format version, so the direct one has to follow the escaping, number format and key order
// of the tree's dump().
TEST_F(ProjectFileAlbumTest, TextWrittenFromTheNodesIsTheTreesOwnDump)
{
    // Texts that need escapes or several bytes of UTF-8, in the nodes written straight as text.
    ImageResource *image = document.imagesManager()->imageResourceWithUUID(QStringLiteral("a"));
    // Quotes, the backslash, the tab and 0x01 must be escaped in JSON, while 0x7f may stand as it
    // is. The accented letters take two bytes in UTF-8 and the emoji four, or two units in a
    // QString.
    image->setPathToOriginalFile(QString::fromUtf8("/Photos/Café \"Ünï\"\\\t\x01\x7f 😀.jpg"));
    image->setCategoryName(QString::fromUtf8("Zeremonie – Kirche"));
    image->setFaceFrames({QStringLiteral("{{1210.5, 880}, {310, 310}}"),
                          QStringLiteral("{{-3, 1e-7}, {0.1, 1e20}}")});
    // A text, a whole number and a fraction, since each kind is written in a different way.
    image->setDictEXIF(QVariantMap{{QStringLiteral("Model"), QString::fromUtf8("Kamera \"5\"")},
                                   {QStringLiteral("ISO"), 400},
                                   {QStringLiteral("FNumber"), 2.8}});
    document.categoriesManager()->addCategoryWithName(QString::fromUtf8("Zeremonie – Kirche"));
    document.setArrayLibrariesNames({QString::fromUtf8("Quadrat ü"), QStringLiteral("Square")});
    AlbumManager &album = *document.albumManager();
    const SpreadElementPtr opening = album.arrayPrintSpreads().first();
    // The last character is half of a surrogate pair and has no UTF-8 form of its own. Both ways
    // have to replace it alike; by default dump() throws on invalid UTF-8, so such bytes in the
    // tree would end the test.
    opening->textFrames().first()->setText(QString::fromUtf8("Zeile 1\nZeile 2\r\b\f é 😀")
                                           + QChar(0xD800));
    // Fills layout fields that the fixture leaves alone, among them an application version set to
    // an empty text and a list with two entries.
    const TemplateLayoutPtr stamped = opening->originalLayout();
    stamped->setFormatVersion(QStringLiteral("1.0.3"));
    stamped->setApplicationVersion(QString());
    stamped->setPlatform(QStringLiteral("Linux"));
    stamped->setMatIds(QStringList{QStringLiteral("mat-1"), QStringLiteral("mat-2")});
    // A negative number with many decimals, where two number formatters would most likely part
    // ways.
    opening->timelineElements().first()->setRotateAngle(-12.345678901);
    album.arrayPrintSpreads().at(1)->originalLayout()->arrayFrames().first()->setFrameID(
        QStringLiteral("frame-1"));

    for (const QString &version :
         {QStringLiteral("1.0.0"), QStringLiteral("1.0.1"), QStringLiteral("1.0.2")}) {
        SCOPED_TRACE(version.toStdString());
        // A new pair of passes for each version, so that nothing set up for one factory is carried
        // into the next.
        AlbumNodes::Passes passes;
        passes.write.setFactory(UAFSerializerFactoryCreator::factoryByUAFVersion(version));
        passes.write.setProjectDocument(&document);
        const json tree =
            AlbumNodes::Passes::nodeOf(passes.writers().projectSerializer(passes.write, &document));
        UAFJSONWriter out;
        ASSERT_TRUE(passes.writers().projectSerializer(passes.write, &document)->writeTo(out));
        EXPECT_FALSE(out.failed());
        // Compares the exact bytes, so a different order of keys or another spelling of a number
        // fails here even where the meaning is the same.
        EXPECT_EQ(out.result().toStdString(), tree.dump());
        EXPECT_EQ(json::parse(out.result().toStdString()), tree);
    }
    // The file's plaintext reads back as the tree and passes its schema.
    const json written = treeOf(readFile(writeProject()));
    // Unlike the passes above, this one is given no factory, so its default has to produce the
    // same tree as writeToURL() put in the file.
    AlbumNodes::Passes passes;
    passes.write.setProjectDocument(&document);
    EXPECT_EQ(written, AlbumNodes::Passes::nodeOf(
                           passes.writers().projectSerializer(passes.write, &document)));
    EXPECT_TRUE(FVProjectDocument::checkUAFSchemaOfTree(written, QStringLiteral("1.0.2")));
}

namespace {

// The shipped schema of a format version, decrypted.
json shippedSchema(const QString &version)
{
    const std::optional<QString> resource = UAFValidator::jsonSchemeByVersionId(version);
    EXPECT_TRUE(resource);
    // Splits at the last dot, so a name with several keeps all but its ending: "a.b.json" becomes
    // "a.b" and "json".
    const qsizetype dot = resource->lastIndexOf(QLatin1Char('.'));
    const QByteArray sealed =
        readFile(ResourceLocator::pathForResource(resource->left(dot), resource->mid(dot + 1)));
    const std::optional<QByteArray> text = EncryptedContainer::dataFromContainer(
        sealed, BuiltInPasswords::password(PasswordRole::Schema));
    EXPECT_TRUE(text);
    // json::parse() throws on text that is not JSON, so a wrongly decrypted schema ends the test
    // instead of passing for an empty one.
    return json::parse(text->begin(), text->end());
}

// Every value of `tree` in turn replaced by values of other kinds, every object member removed
// and an unknown one added: each damaged copy goes to `visit`.
void forEachDamagedCopy(const json &tree, const std::function<void(const json &)> &visit)
{
    // Covers each JSON kind, with whole numbers, a negative one and fractions. 1.0 is there
    // because it is stored as a fraction yet has a whole value, a case in which two checkers can
    // easily disagree.
    const json replacements[] = {nullptr,       "text",         7, -3, 0.5, 1.0, true,
                                 json::array(), json::object(), 2};
    // flatten() maps a JSON pointer such as /album/spreads/0/page_side to each value at the end of
    // a branch. Objects and arrays that have members are not listed, so the replacements go to the
    // leaves; the walk below deals with the objects.
    const json flat = tree.flatten();
    for (const auto &[pointerText, value] : flat.items()) {
        const json::json_pointer pointer(pointerText);
        for (const json &replacement : replacements) {
            // nlohmann treats 1 and 1.0 as equal, so comparing values alone would skip the swap of
            // one number kind for the other. Only a replacement equal in both value and type is
            // left out.
            if (replacement == value && replacement.type() == value.type())
                continue;
            json copy = tree;
            copy[pointer] = replacement;
            visit(copy);
        }
    }
    // Members of every object: removed, and one unknown added.
    std::function<void(const json &, const json::json_pointer &)> walk =
        [&](const json &node, const json::json_pointer &at) {
            if (node.is_object()) {
                for (const auto &[key, child] : node.items()) {
                    json copy = tree;
                    // For the root, `at` is the empty pointer and copy[at] is the copy itself, so
                    // members at the top level are removed as well.
                    copy[at].erase(key);
                    visit(copy);
                    // Goes down the undamaged tree, so that every copy lacks exactly one member,
                    // however deep it lies.
                    walk(child, at / key);
                }
                json copy = tree;
                // One added member for each object, empty ones included, to test whether the
                // schema allows unknown keys there.
                copy[at]["unknown_key"] = 1;
                visit(copy);
            } else if (node.is_array()) {
                // Elements are not removed from arrays; the walk only passes through them to reach
                // the objects inside.
                for (std::size_t i = 0; i < node.size(); ++i)
                    walk(node[i], at / i);
            }
        };
    walk(tree, json::json_pointer());
}

} // namespace

// The quick schema check must never accept what the full validator refuses, nor refuse for
// certain what it accepts: compared on thousands of damaged copies of a real project file.
TEST_F(ProjectFileAlbumTest, QuickSchemaCheckAgreesWithTheFullValidator)
{
    // A full run makes a copy of the whole tree for every damage and validates it twice, so a
    // larger album in the fixture slows this test down quickly.
    const json tree = treeOf(readFile(writeProject()));
    for (const char *version : {"1.0.0", "1.0.1", "1.0.2"}) {
        SCOPED_TRACE(version);
        const json schemaDocument = shippedSchema(QString::fromLatin1(version));
        // compile() gives no value for a schema it cannot handle, so a new keyword in a shipped
        // schema stops the test here.
        const std::optional<JSONSchemaSubset> quick = JSONSchemaSubset::compile(schemaDocument);
        ASSERT_TRUE(quick) << "the shipped schema uses only the keywords the quick check knows";
        valijson::Schema full;
        valijson::SchemaParser().populateSchema(
            valijson::adapters::NlohmannJsonAdapter(schemaDocument), full);

        json current = tree;
        // The same tree is tried against three schemas. One that allows only its own version here
        // would otherwise refuse every copy, and the comparison would say nothing about the rest.
        current["generator"]["file_format_version"] = version;
        int refused = 0;
        int unsure = 0;
        forEachDamagedCopy(current, [&](const json &copy) {
            // With nullptr for the results, the validator gives only its yes or no and collects no
            // error list for the many copies.
            const bool accepted = valijson::Validator().validate(
                full, valijson::adapters::NlohmannJsonAdapter(copy), nullptr);
            const JSONSchemaSubset::Verdict verdict = quick->check(copy);
            // Only the two certain verdicts are held against the full validator. An unsure one
            // claims nothing, so it cannot be wrong and is merely counted.
            if (verdict == JSONSchemaSubset::Verdict::Valid) {
                EXPECT_TRUE(accepted) << copy.dump();
            } else if (verdict == JSONSchemaSubset::Verdict::Invalid) {
                EXPECT_FALSE(accepted) << copy.dump();
            }
            // A bool counts as 0 or 1 in the sum.
            refused += !accepted;
            unsure += verdict == JSONSchemaSubset::Verdict::Unsure;
        });
        // Guards the comparison itself: if the full validator accepted nearly everything, agreeing
        // with it would prove little.
        EXPECT_GT(refused, 100);
        // Only a number of the other kind in an "enum" or "const" leaves it unsure.
        EXPECT_LT(unsure, 50);
    }
}
