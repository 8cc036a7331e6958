/*
 * These tests check how a clipboard container is built from document, album, image and frame
 * objects, archived to bytes, decoded again and carried over the named pasteboard and the system
 * clipboard. Two helpers build the sample payloads, one a copy of a whole spread and one a
 * designer selection, and the later tests either compare the decoded result with them or damage
 * them and expect a refusal. Key names and value kinds in the archive are compared literally, so
 * renaming a key breaks the format even when writing and reading still agree. The text frame class
 * has to be registered before a spread payload is decoded, which a namespace-scope object does
 * ahead of the tests. The transport tests share one process-wide pasteboard and therefore clear it
 * themselves.
 */
#include "ClipboardFixtures.h"

#include <clipboard/NamedPasteboard.h>
#include <clipboard/PasteboardBounds.h>
#include <clipboard/PasteboardContainer.h>

#include "TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// This is 0.1f widened to double. Archived reals come back in single precision, so a 0.1 that went
// in is read as this value, and writing it out in full allows exact comparison instead of a
// tolerance.
constexpr double kSinglePrecisionTenth = 0.10000000149011612;

// Builds a new layout and frame on each call. The bounds tests change the layout through shared
// pointers, so a layout shared between calls would carry one case's bad numbers into the next.
TemplateLayoutPtr testLayout()
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setUniqueKey(QStringLiteral("Classic---12"));
    layout->setLibraryName(QStringLiteral("Classic"));
    layout->setSpreadSize(QSizeF(3600, 1200));
    auto frame = std::make_shared<LayoutFrame>();
    frame->setFrame(QRectF(10, 20, 300, 200));
    layout->setArrayFrames({frame});
    layout->setContentExpanded(QStringLiteral("h "));
    return layout;
}

// A copy of the spreads list: two images of spread 3 (a whole spread) with the spread item.
PasteboardContainerPtr spreadsListCopy()
{
    TestDocument document;
    document.url = QUrl::fromLocalFile(QStringLiteral("/albums/Summer trip.fvproj"));
    // The tests expect "Classic" as the library name, so taking the first entry of this list would
    // be noticed.
    document.libraries = {QStringLiteral("Modern"), QStringLiteral("Classic")};
    TestAlbum album;
    PasteboardContainerPtr container =
        PasteboardContainer::pasteboardContainerWithDocument(&document, &album);

    // The first element keeps the fixture's defaults, which the round trip reads back as IMG-1 at
    // position 1 of spread 3. The second overrides what has to differ.
    TestTimelineElement first;
    TestTimelineElement second;
    second.uuid = QStringLiteral("IMG-2");
    second.indexInSpread = 2;
    // A forced orientation with landscape off describes an image shown as portrait. The stored
    // item still reports landscape, because it records the image itself and keeps the forcing in a
    // separate flag.
    second.forced = true;
    second.landscape = false;
    const ImagePateboardItemPtr a =
        ImagePateboardItem::pateboardItemFromTimelineElement(first, QStringLiteral("/p/a.jpg"));
    const ImagePateboardItemPtr b =
        ImagePateboardItem::pateboardItemFromTimelineElement(second, QStringLiteral("/p/b.jpg"));

    TestSpread spread;
    spread.layout = testLayout();
    // The text frames are of a test class that the decoder knows through the registration further
    // down.
    spread.frames = {std::make_shared<ArchivedTestTextFrame>(QStringLiteral("Day one")),
                     std::make_shared<ArchivedTestTextFrame>(QStringLiteral("Day two"))};
    // The spread item receives the same two pointers that go into the image list below. The width
    // and resolution passed here are later read back as a spread width of 3600 and a resolution of
    // 300.
    const SpreadPasteboardItemPtr spreadItem = SpreadPasteboardItem::pateboardItemFromSpreadElement(
        spread, {a, b}, false, album.outputSizeInInches(false).width(), album.outputDpi());

    container->setSpreadElements({spreadItem});
    // Sharing a and b with the spread item is deliberate: the archive must hold two image objects,
    // not four, and the decoded lists must point at the same two.
    container->setImageElements({a, b});
    // The factory leaves this flag off. Without it the pasteboard reports zero spreads even though
    // a spread item is in the list.
    container->setContainsSpreads(true);
    container->setCopiedFromMainView(true);
    return container;
}

// The order of the three items matters to the callers: a filled frame comes first, an empty one
// second and the text last. The accessor helpers take the first and last element, and the round
// trip reads them by position.
PasteboardContainerPtr designerCopy()
{
    TestAlbum album;
    TestDocument document;
    PasteboardContainerPtr container =
        PasteboardContainer::pasteboardContainerWithDocument(&document, &album);
    // The frame refers to this image by address, so the image must still be alive when the item
    // factory runs.
    TestDesignerImageFrame image;
    TestDesignerFrame filled;
    filled.image = &image;
    // The connections are a bit mask: 2 | 8 gives 10, and the same integer must come out of the
    // archive.
    filled.layoutFrame.setConnections(2 | 8);
    // No image is assigned here, which is what makes the resulting item an empty frame.
    TestDesignerFrame empty;
    empty.rect = QRectF(400, 60, 100, 100);
    TestTextFrame text;
    const DesignerPasteboardItemPtr filledItem =
        DesignerPasteboardItem::pasteboardItemFromDesignerFrame(filled, QStringLiteral("/p/d.png"));
    const DesignerPasteboardItemPtr emptyItem =
        DesignerPasteboardItem::pasteboardItemFromDesignerFrame(empty,
                                                                QStringLiteral("/p/none.png"));
    const TextPasteboardItemPtr textItem =
        TextPasteboardItem::pasteboardItemFromDesignerTextFrame(text);
    // The text factory leaves the source width and resolution at zero, so whoever makes the copy
    // has to fill in both.
    textItem->setSpreadWidth(3600);
    textItem->setSpreadDpi(300);
    container->setImageElements({filledItem, emptyItem, textItem});
    // The box spans x from 100 to 500 and y from 50 to 300. It encloses both designer frames but
    // not the text frame at (10, 20), and the payload still decodes, so the box is carried as
    // given and is not required to cover the items.
    container->setSelectionBoundingBox(QRectF(100, 50, 400, 250));
    // 0.1 has no exact single-precision form, which makes the narrowing visible after a round
    // trip.
    container->setDesignerSpreadGap(0.1);
    return container;
}

// Registers the test text frame's factory from its constructor, so that archives of the spread
// payload can be decoded. The refusal test shows that an archive with a class the decoder does not
// know fails as a whole.
class RegisteredTextFrameClass
{
public:
    RegisteredTextFrameClass()
    {
        PasteboardContainer::registerArchiveClass(
            QString::fromLatin1(ArchivedTestTextFrame::kClassName),
            ArchivedTestTextFrame::archiveFactory());
    }
};

// The object exists for the effect of its constructor, which runs during static initialisation and
// so before the tests start. Removing it would take the registration away.
const RegisteredTextFrameClass registeredTextFrameClass;

} // namespace

TEST(PasteboardContainerTest, FactoryContainerFromTheDocument)
{
    TestDocument document;
    document.url = QUrl::fromLocalFile(QStringLiteral("/albums/Summer trip.fvproj"));
    document.libraries = {QStringLiteral("Modern"), QStringLiteral("Classic")};
    TestAlbum album;
    // Matted is switched on here so that the assertion below sees a value taken from this album.
    album.matted = true;
    const PasteboardContainerPtr container =
        PasteboardContainer::pasteboardContainerWithDocument(&document, &album);
    // The identifier is the encoded form of the URL: the space in "Summer trip" becomes %20.
    // Comparing it with a plain path would not match.
    EXPECT_EQ(container->projectIdentifier(),
              QStringLiteral("file:///albums/Summer%20trip.fvproj"));
    EXPECT_EQ(container->libraryName(), QStringLiteral("Classic"));
    EXPECT_DOUBLE_EQ(container->projectAlbumRatio(), 1.5);
    EXPECT_TRUE(container->projectUseTemplatesWith3to2FramesRatio());
    EXPECT_FALSE(container->projectUseTemplatesWithoutSquareFrames());
    EXPECT_TRUE(container->projectHasInnerBleedSupport());
    EXPECT_TRUE(container->isMattedAlbum());
    // The factory describes the project and nothing else. The flags and item lists start off and
    // empty, and the copying code fills them in afterwards.
    EXPECT_FALSE(container->containsSpreads());
    EXPECT_FALSE(container->copiedFromMainView());
    EXPECT_TRUE(container->spreadElements().isEmpty());
    EXPECT_TRUE(container->imageElements().isEmpty());

    // A project never saved has no identifier; an album without a size no ratio.
    TestDocument unsaved;
    TestAlbum sizeless;
    // A ratio computed from this size would be 0 / 0, which is NaN in floating point. The expected
    // result is a plain 0, and the bounds test further down checks that a ratio of 0 decodes.
    sizeless.albumSize = QSizeF(0, 0);
    const PasteboardContainerPtr fresh =
        PasteboardContainer::pasteboardContainerWithDocument(&unsaved, &sizeless);
    // The check is for null and not just empty, because null is what keeps the key out of the
    // archive.
    EXPECT_TRUE(fresh->projectIdentifier().isNull());
    EXPECT_TRUE(fresh->libraryName().isNull());
    EXPECT_EQ(fresh->projectAlbumRatio(), 0.0);
    // The missing identifier has to survive the trip as null, so a reader can still tell a project
    // without an identifier from one that has it.
    const PasteboardContainerPtr decoded =
        PasteboardContainer::containerFromArchivedData(fresh->archivedData());
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(decoded->projectIdentifier().isNull());
    // A null string is left out of the archive instead of being written as a reference to nothing.
    // The reader in turn takes an absent key as null.
    EXPECT_FALSE(archivedObjectsByClass(fresh->archivedData())
                     .value(QStringLiteral("PasteboardContainer"))
                     .value(0)
                     .contains(QStringLiteral("projectIdentifier")));
}

TEST(PasteboardContainerTest, ImageItemFactories)
{
    TestTimelineElement placed;
    placed.forced = true;
    placed.landscape = false; // shown as portrait, the image itself is landscape
    const ImagePateboardItemPtr fromTimeline =
        ImagePateboardItem::pateboardItemFromTimelineElement(placed, QStringLiteral("/p/a.jpg"));
    EXPECT_EQ(fromTimeline->imageUuid(), QStringLiteral("IMG-1"));
    EXPECT_EQ(fromTimeline->pathToOriginalFile(), QStringLiteral("/p/a.jpg"));
    EXPECT_EQ(fromTimeline->parentSpreadIndex(), 3);
    EXPECT_EQ(fromTimeline->indexOnSpread(), 1);
    // Landscape is worked out from two inputs: the element is shown as portrait, the orientation
    // is forced, so the image itself is landscape. Copying the displayed value straight over would
    // give false.
    EXPECT_TRUE(fromTimeline->isLandscape());
    EXPECT_TRUE(fromTimeline->hasForcedOrientation());
    EXPECT_EQ(fromTimeline->strokeColor(), QColor(200, 100, 50));
    EXPECT_EQ(fromTimeline->flipType(), 1);
    EXPECT_EQ(fromTimeline->strokeType(), 1);
    EXPECT_FALSE(fromTimeline->copiedFromImageBrowser());

    TestImageResource image;
    TestAlbum album;
    const ImagePateboardItemPtr fromBrowser =
        ImagePateboardItem::pateboardItemFromImageResource(image, album);
    EXPECT_EQ(fromBrowser->imageUuid(), QStringLiteral("BROWSER-IMG"));
    EXPECT_EQ(fromBrowser->pathToOriginalFile(), QStringLiteral("/photos/beach.jpg"));
    EXPECT_FALSE(fromBrowser->isLandscape());
    // An image from the browser sits on no spread, so both positions are -1. Zero could not serve
    // as that mark, since it is a usable index.
    EXPECT_EQ(fromBrowser->parentSpreadIndex(), -1);
    EXPECT_EQ(fromBrowser->indexOnSpread(), -1);
    EXPECT_EQ(fromBrowser->originOffset(), QPointF(0, 0));
    EXPECT_EQ(fromBrowser->originOffsetForSquare(), QPointF(0, 0));
    // The placement starts with zero zoom, offsets and angle, but opacity starts at 1. An opacity
    // of zero would make the pasted image invisible.
    EXPECT_EQ(fromBrowser->zoomScale(), 0.0);
    EXPECT_EQ(fromBrowser->zoomScaleForSquare(), 0.0);
    EXPECT_EQ(fromBrowser->rotateAngle(), 0.0);
    EXPECT_EQ(fromBrowser->opacity(), 1.0);
    EXPECT_EQ(fromBrowser->storedUnitType(), 2);
    EXPECT_EQ(fromBrowser->strokeWidth(), 0.5);
    EXPECT_EQ(fromBrowser->strokeColor(), QColor(10, 20, 30));
    EXPECT_FALSE(fromBrowser->hasForcedOrientation());
    // This flag separates the two sources: the timeline factory leaves it off and the browser
    // factory sets it.
    EXPECT_TRUE(fromBrowser->copiedFromImageBrowser());
}

TEST(PasteboardContainerTest, DesignerItemFactories)
{
    TestDesignerImageFrame image;
    TestDesignerFrame filled;
    filled.image = &image;
    // The mask, 2 | 16 or 18, is set on the layout frame and must reach the item unchanged.
    filled.layoutFrame.setConnections(2 | 16);
    const DesignerPasteboardItemPtr item =
        DesignerPasteboardItem::pasteboardItemFromDesignerFrame(filled, QStringLiteral("/p/d.png"));
    EXPECT_FALSE(item->isEmptyFrame());
    EXPECT_EQ(item->index(), 4);
    EXPECT_EQ(item->frame(), QRectF(120, 80, 300, 200));
    EXPECT_EQ(item->connections(), 2 | 16);
    EXPECT_EQ(item->imageUuid(), QStringLiteral("DESIGNER-IMG"));
    EXPECT_EQ(item->pathToOriginalFile(), QStringLiteral("/p/d.png"));
    EXPECT_EQ(item->originOffset(), QPointF(0.2, 0.4));
    // The designer fixture has one offset and one zoom, and the factory puts them in both the
    // normal and the square fields. A reader of either set then gets the same placement.
    EXPECT_EQ(item->originOffsetForSquare(), item->originOffset());
    EXPECT_EQ(item->zoomScale(), 1.75);
    EXPECT_EQ(item->zoomScaleForSquare(), 1.75);
    // No archive is involved yet, so -0.3 is compared as a double. After a round trip the expected
    // value is -0.3f widened, which is a different number.
    EXPECT_EQ(item->rotateAngle(), -0.3);
    EXPECT_EQ(item->flipType(), 2);
    EXPECT_TRUE(item->isLandscape());
    EXPECT_TRUE(item->hasForcedOrientation());
    EXPECT_EQ(item->storedUnitType(), 0);
    EXPECT_EQ(item->strokeWidth(), 0.125);
    EXPECT_EQ(item->opacity(), 0.5);
    // Designer items report 0 for both positions, unlike browser items with -1, so these fields
    // alone do not tell that an item came from a designer frame.
    EXPECT_EQ(item->parentSpreadIndex(), 0);
    EXPECT_EQ(item->indexOnSpread(), 0);

    TestDesignerFrame empty;
    // Connections belong to the frame and not to its image, so they are set here to show that they
    // survive without one.
    empty.layoutFrame.setConnections(4);
    // A path is passed in on purpose. With no image in the frame the factory must drop it, and the
    // item's path comes out null.
    const DesignerPasteboardItemPtr emptyItem =
        DesignerPasteboardItem::pasteboardItemFromDesignerFrame(empty, QStringLiteral("/p/x.png"));
    EXPECT_TRUE(emptyItem->isEmptyFrame());
    EXPECT_TRUE(emptyItem->imageUuid().isNull());
    EXPECT_TRUE(emptyItem->pathToOriginalFile().isNull());
    EXPECT_EQ(emptyItem->originOffset(), QPointF());
    EXPECT_EQ(emptyItem->zoomScale(), 0.0);
    EXPECT_FALSE(emptyItem->hasForcedOrientation());
    // What belongs to the frame is still kept when the image is missing: index, rectangle, stroke
    // colour, opacity and connections.
    EXPECT_EQ(emptyItem->index(), 4);
    EXPECT_EQ(emptyItem->frame(), QRectF(120, 80, 300, 200));
    EXPECT_EQ(emptyItem->strokeColor(), QColor(1, 2, 3));
    EXPECT_EQ(emptyItem->opacity(), 0.5);
    EXPECT_EQ(emptyItem->connections(), 4);

    TestTextFrame text;
    const TextPasteboardItemPtr textItem =
        TextPasteboardItem::pasteboardItemFromDesignerTextFrame(text);
    EXPECT_EQ(textItem->frame(), QRectF(10, 20, 200, 40));
    EXPECT_EQ(textItem->index(), 7);
    // The accented letters make sure the text is not reduced to ASCII on its way into the item,
    // and later through the archive.
    EXPECT_EQ(textItem->text(), QStringLiteral("Été à Lisbonne"));
    EXPECT_EQ(textItem->textFont().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(textItem->colorOfText(), QColor(255, 0, 128));
    EXPECT_EQ(textItem->textFontSize(), 18.5);
    EXPECT_EQ(textItem->textFontKerling(), -2);
    EXPECT_TRUE(textItem->isUnderlined());
    EXPECT_TRUE(textItem->isItalic());
    EXPECT_FALSE(textItem->isBold());
    EXPECT_EQ(textItem->additionalFontScale(), 1.1);
    // The text frame alone does not supply the spread's width or resolution, so both stay at zero
    // until the caller sets them.
    EXPECT_EQ(textItem->spreadWidth(), 0.0);
    EXPECT_EQ(textItem->spreadDpi(), 0);
}

// Checks the format first, by key and kind, and then the decoded objects. A change that alters
// writer and reader in step would pass the second half but fail the first.
TEST(PasteboardContainerTest, SpreadsRoundTripWithTheirKeysAndSharedImages)
{
    const PasteboardContainerPtr original = spreadsListCopy();
    const QByteArray archive = original->archivedData();
    ASSERT_FALSE(archive.isEmpty());

    const QHash<QString, QList<ArchivedKinds>> objects = archivedObjectsByClass(archive);
    // Both lookups return an empty default when nothing is found, so a missing class shows up as a
    // failed comparison below and not as a crash.
    const ArchivedKinds container = objects.value(QStringLiteral("PasteboardContainer")).value(0);
    // The whole map is compared, so an extra key or a changed kind fails just like a missing key.
    // The spelling "selectinBoundingBox" is part of the format and has to stay as it is.
    const ArchivedKinds expectedContainer{
        {QStringLiteral("containsSpreads"), QStringLiteral("bool")},
        {QStringLiteral("spreads"), QStringLiteral("reference")},
        {QStringLiteral("images"), QStringLiteral("reference")},
        {QStringLiteral("projectIdentifier"), QStringLiteral("reference")},
        {QStringLiteral("libraryName"), QStringLiteral("reference")},
        {QStringLiteral("projectAlbumRatio"), QStringLiteral("real")},
        {QStringLiteral("projectUseTemplatesWith3to2FramesRatio"), QStringLiteral("bool")},
        {QStringLiteral("projectUseTemplatesWithoutSquareFrames"), QStringLiteral("bool")},
        {QStringLiteral("projectHasInnerBleedSupport"), QStringLiteral("bool")},
        {QStringLiteral("isMattedAlbum"), QStringLiteral("bool")},
        {QStringLiteral("selectinBoundingBox"), QStringLiteral("reference")},
        {QStringLiteral("designerSpreadGap"), QStringLiteral("real")},
        {QStringLiteral("copiedFromMainView"), QStringLiteral("bool")},
    };
    EXPECT_EQ(container, expectedContainer);

    const ArchivedKinds spread = objects.value(QStringLiteral("SpreadPasteboardItem")).value(0);
    // The resolution is stored under "spreadDpii" here, while a text item uses "spreadDpi". The
    // two spellings are separate keys and must not be unified.
    const ArchivedKinds expectedSpread{
        {QStringLiteral("parentSpreadIndex"), QStringLiteral("integer")},
        {QStringLiteral("spreadImageItems"), QStringLiteral("reference")},
        {QStringLiteral("originalLayout"), QStringLiteral("reference")},
        {QStringLiteral("backgroundFrameAlignment"), QStringLiteral("integer")},
        {QStringLiteral("leftPageColor"), QStringLiteral("reference")},
        {QStringLiteral("rightPageColor"), QStringLiteral("reference")},
        {QStringLiteral("pageSide"), QStringLiteral("integer")},
        {QStringLiteral("templateLayoutGapDistance"), QStringLiteral("real")},
        {QStringLiteral("templateLayoutGapUnitType"), QStringLiteral("integer")},
        {QStringLiteral("templatePickedFilterMode"), QStringLiteral("integer")},
        {QStringLiteral("ghostSpread"), QStringLiteral("bool")},
        {QStringLiteral("textFrames"), QStringLiteral("reference")},
        {QStringLiteral("spreadWidth"), QStringLiteral("real")},
        {QStringLiteral("spreadDpii"), QStringLiteral("integer")},
    };
    EXPECT_EQ(spread, expectedSpread);

    const QList<ArchivedKinds> images = objects.value(QStringLiteral("ImagePateboardItem"));
    // Two image objects although both lists name them: the identity is kept.
    ASSERT_EQ(images.size(), 2);
    // An image stores its spread index as "parentSrepadIndex", although the spread item spells the
    // same word normally. Offsets are written as separate x and y reals, not as one point object.
    const ArchivedKinds expectedImage{
        {QStringLiteral("imageUuid"), QStringLiteral("reference")},
        {QStringLiteral("pathToOriginalFile"), QStringLiteral("reference")},
        {QStringLiteral("parentSrepadIndex"), QStringLiteral("integer")},
        {QStringLiteral("indexInSpread"), QStringLiteral("integer")},
        {QStringLiteral("originXOffset"), QStringLiteral("real")},
        {QStringLiteral("originYOffset"), QStringLiteral("real")},
        {QStringLiteral("zoomScaleOffset"), QStringLiteral("real")},
        {QStringLiteral("originXOffsetForSquare"), QStringLiteral("real")},
        {QStringLiteral("originYOffsetForSquare"), QStringLiteral("real")},
        {QStringLiteral("zoomScaleOffsetForSquare"), QStringLiteral("real")},
        {QStringLiteral("rotateAngle"), QStringLiteral("real")},
        {QStringLiteral("image_opacity"), QStringLiteral("real")},
        {QStringLiteral("flipType"), QStringLiteral("integer")},
        {QStringLiteral("storedUnitType"), QStringLiteral("integer")},
        {QStringLiteral("strokeColor"), QStringLiteral("reference")},
        {QStringLiteral("strokeWidth"), QStringLiteral("real")},
        {QStringLiteral("strokeType"), QStringLiteral("integer")},
        {QStringLiteral("isLandscape"), QStringLiteral("bool")},
        {QStringLiteral("hasForcedOrientation"), QStringLiteral("bool")},
        {QStringLiteral("copiedFromImageBrowser"), QStringLiteral("bool")},
    };
    EXPECT_EQ(images.value(0), expectedImage);
    EXPECT_EQ(objects.value(QStringLiteral("TemplateLayout")).size(), 1);
    EXPECT_EQ(objects.value(QStringLiteral("DVTextFrame")).size(), 2);
    // The four colours are the two page colours plus one stroke colour for each of the two images.
    // Both images have the same stroke colour, yet it is written twice: equal values are not
    // merged, in contrast to the shared image objects.
    EXPECT_EQ(objects.value(QStringLiteral("NSColor")).size(), 4);

    const PasteboardContainerPtr decoded = PasteboardContainer::containerFromArchivedData(archive);
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(decoded->containsSpreads());
    EXPECT_TRUE(decoded->copiedFromMainView());
    EXPECT_EQ(decoded->projectIdentifier(), original->projectIdentifier());
    EXPECT_EQ(decoded->libraryName(), QStringLiteral("Classic"));
    EXPECT_DOUBLE_EQ(decoded->projectAlbumRatio(), 1.5);
    EXPECT_TRUE(decoded->projectUseTemplatesWith3to2FramesRatio());
    EXPECT_TRUE(decoded->projectHasInnerBleedSupport());
    EXPECT_TRUE(decoded->textElements().isEmpty());

    ASSERT_EQ(decoded->spreadElements().size(), 1);
    ASSERT_EQ(decoded->imageElements().size(), 2);
    const SpreadPasteboardItemPtr spreadItem = decoded->spreadElements().first();
    ASSERT_EQ(spreadItem->spreadImageItems().size(), 2);
    // Addresses are compared, not contents. A change made to an image through one list must be
    // visible through the other, which two equal copies would not give.
    EXPECT_EQ(spreadItem->spreadImageItems().at(0).get(), decoded->imageElements().at(0).get());
    EXPECT_EQ(spreadItem->spreadImageItems().at(1).get(), decoded->imageElements().at(1).get());
    EXPECT_EQ(spreadItem->parentSpreadIndex(), 3);
    EXPECT_EQ(pageSideValue(spreadItem->pageSide()), 1);
    EXPECT_EQ(spreadItem->leftPageColor(), QColor(255, 255, 255));
    EXPECT_EQ(spreadItem->rightPageColor(), QColor(0, 0, 0));
    // The gap went in as 0.1 and comes back as the nearest single-precision value, hence the
    // constant.
    EXPECT_EQ(spreadItem->templateLayoutGapDistance(), kSinglePrecisionTenth);
    EXPECT_EQ(spreadItem->templateLayoutGapUnitType(), 0);
    EXPECT_EQ(spreadItem->templatePickedFilterMode(), 5);
    EXPECT_FALSE(spreadItem->ghostSpread());
    EXPECT_EQ(spreadItem->spreadWidth(), 3600.0);
    EXPECT_EQ(spreadItem->spreadDPI(), 300);
    ASSERT_NE(spreadItem->originalLayout(), nullptr);
    EXPECT_EQ(spreadItem->originalLayout()->uniqueKey(), QStringLiteral("Classic---12"));
    ASSERT_EQ(spreadItem->originalLayout()->arrayFrames().size(), 1);
    ASSERT_EQ(spreadItem->textFrames().size(), 2);
    // The frames are held through a base type, so the cast proves that the registered factory
    // created the real class. The pointer is checked before it is used.
    const auto dayTwo =
        std::dynamic_pointer_cast<ArchivedTestTextFrame>(spreadItem->textFrames().at(1));
    ASSERT_NE(dayTwo, nullptr);
    EXPECT_EQ(dayTwo->text(), QStringLiteral("Day two"));

    const ImagePateboardItemPtr first = decoded->imagePasteboardItems().at(0);
    EXPECT_EQ(first->imageUuid(), QStringLiteral("IMG-1"));
    EXPECT_EQ(first->pathToOriginalFile(), QStringLiteral("/p/a.jpg"));
    EXPECT_EQ(first->parentSpreadIndex(), 3);
    EXPECT_EQ(first->indexOnSpread(), 1);
    // Doubles come back as their single-precision values.
    EXPECT_EQ(first->originOffset(), QPointF(kSinglePrecisionTenth, -0.25));
    // Ties the written-out constant to the conversion it stands for, so a mistyped digit would be
    // noticed.
    EXPECT_EQ(first->originOffset().x(), static_cast<double>(0.1f));
    EXPECT_EQ(first->zoomScale(), static_cast<double>(1.1f));
    // Shows that the value really was narrowed: 1.1f widened is about 1.10000002, so a writer that
    // kept full doubles would fail here.
    EXPECT_NE(first->zoomScale(), 1.1);
    EXPECT_EQ(first->originOffsetForSquare(),
              QPointF(static_cast<double>(0.3f), static_cast<double>(0.7f)));
    EXPECT_EQ(first->zoomScaleForSquare(), static_cast<double>(1.2f));
    EXPECT_EQ(first->rotateAngle(), kSinglePrecisionTenth);
    EXPECT_EQ(first->opacity(), static_cast<double>(0.9f));
    // 1.5 has an exact single-precision form, so no conversion is needed on the expected side.
    EXPECT_EQ(first->strokeWidth(), 1.5);
    EXPECT_EQ(first->flipType(), 1);
    EXPECT_EQ(first->storedUnitType(), 2);
    EXPECT_EQ(first->strokeType(), 1);
    EXPECT_EQ(first->strokeColor(), QColor(200, 100, 50));
    EXPECT_TRUE(first->isLandscape());
    EXPECT_FALSE(first->hasForcedOrientation());
    const ImagePateboardItemPtr second = decoded->imagePasteboardItems().at(1);
    EXPECT_TRUE(second->hasForcedOrientation());
    // This image was copied while shown as portrait. Its own orientation and the forced flag must
    // both survive, or the display could not be rebuilt after the paste.
    EXPECT_TRUE(second->isLandscape());
}

TEST(PasteboardContainerTest, DesignerCopyRoundTrip)
{
    const PasteboardContainerPtr original = designerCopy();
    const QByteArray archive = original->archivedData();
    const QHash<QString, QList<ArchivedKinds>> objects = archivedObjectsByClass(archive);

    // The archive records the class together with its ancestors, starting with the class itself.
    // The image class in the middle matches the inherited keys checked below.
    EXPECT_EQ(archivedClassHierarchy(archive, QStringLiteral("DesignerPasteboardItem")),
              (QStringList{QStringLiteral("DesignerPasteboardItem"),
                           QStringLiteral("ImagePateboardItem"), QStringLiteral("NSObject")}));
    const QList<ArchivedKinds> designerItems =
        objects.value(QStringLiteral("DesignerPasteboardItem"));
    ASSERT_EQ(designerItems.size(), 2);
    // A designer frame is stored as four separate reals, whereas the container's selection box is
    // one referenced object. The key is streamed into the message because the loop would otherwise
    // not say which one failed.
    for (const char *key : {"frame_x", "frame_y", "frame_width", "frame_height"})
        EXPECT_EQ(designerItems.first().value(QLatin1String(key)), QStringLiteral("real")) << key;
    EXPECT_EQ(designerItems.first().value(QStringLiteral("index")), QStringLiteral("integer"));
    EXPECT_EQ(designerItems.first().value(QStringLiteral("isEmptyFrame")), QStringLiteral("bool"));
    EXPECT_EQ(designerItems.first().value(QStringLiteral("connections")),
              QStringLiteral("integer"));
    // This key is written by the image part of the item, so the inherited fields use the same odd
    // spelling here.
    EXPECT_EQ(designerItems.first().value(QStringLiteral("parentSrepadIndex")),
              QStringLiteral("integer"));
    // The empty frame carries no image identifier or path at all.
    EXPECT_FALSE(designerItems.last().contains(QStringLiteral("imageUuid")));
    EXPECT_FALSE(designerItems.last().contains(QStringLiteral("pathToOriginalFile")));

    const ArchivedKinds text = objects.value(QStringLiteral("TextPasteboardItem")).value(0);
    // A text item carries no image keys at all, which the full comparison enforces. It shares the
    // frame keys with designer items but is not one of them.
    const ArchivedKinds expectedText{
        {QStringLiteral("index"), QStringLiteral("integer")},
        {QStringLiteral("frame_x"), QStringLiteral("real")},
        {QStringLiteral("frame_y"), QStringLiteral("real")},
        {QStringLiteral("frame_width"), QStringLiteral("real")},
        {QStringLiteral("frame_height"), QStringLiteral("real")},
        {QStringLiteral("textFont"), QStringLiteral("reference")},
        {QStringLiteral("colorOfText"), QStringLiteral("reference")},
        {QStringLiteral("textFontSize"), QStringLiteral("real")},
        {QStringLiteral("additionalFontScale"), QStringLiteral("real")},
        {QStringLiteral("textFontKerling"), QStringLiteral("integer")},
        {QStringLiteral("text"), QStringLiteral("reference")},
        {QStringLiteral("isBold"), QStringLiteral("bool")},
        {QStringLiteral("isItalic"), QStringLiteral("bool")},
        {QStringLiteral("isUnderlined"), QStringLiteral("bool")},
        {QStringLiteral("spreadWidth"), QStringLiteral("real")},
        {QStringLiteral("spreadDpi"), QStringLiteral("integer")},
    };
    EXPECT_EQ(text, expectedText);
    EXPECT_EQ(objects.value(QStringLiteral("NSFont")).size(), 1);

    const PasteboardContainerPtr decoded = PasteboardContainer::containerFromArchivedData(archive);
    ASSERT_NE(decoded, nullptr);
    EXPECT_FALSE(decoded->copiedFromMainView());
    EXPECT_EQ(decoded->selectionBoundingBox(), QRectF(100, 50, 400, 250));
    EXPECT_EQ(decoded->designerSpreadGap(), kSinglePrecisionTenth);
    // Text travels in the same list as the image items, so three elements are expected, in the
    // order in which they were copied.
    ASSERT_EQ(decoded->imageElements().size(), 3);

    // The cast gives null if the element was decoded as another class. The assertion after it
    // stops the test before the pointer is used.
    const auto filled =
        std::dynamic_pointer_cast<DesignerPasteboardItem>(decoded->imageElements().at(0));
    ASSERT_NE(filled, nullptr);
    EXPECT_FALSE(filled->isEmptyFrame());
    EXPECT_EQ(filled->frame(), QRectF(120, 80, 300, 200));
    EXPECT_EQ(filled->index(), 4);
    EXPECT_EQ(filled->connections(), 2 | 8);
    EXPECT_EQ(filled->imageUuid(), QStringLiteral("DESIGNER-IMG"));
    // 1.75 is exact in single precision and can be compared directly; -0.3 on the next line is not
    // and needs the cast.
    EXPECT_EQ(filled->zoomScale(), 1.75);
    EXPECT_EQ(filled->rotateAngle(), static_cast<double>(-0.3f));
    EXPECT_EQ(filled->strokeColor(), QColor(1, 2, 3));

    const auto empty =
        std::dynamic_pointer_cast<DesignerPasteboardItem>(decoded->imageElements().at(1));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isEmptyFrame());
    EXPECT_TRUE(empty->imageUuid().isNull());

    const auto textItem =
        std::dynamic_pointer_cast<TextPasteboardItem>(decoded->imageElements().at(2));
    ASSERT_NE(textItem, nullptr);
    EXPECT_EQ(textItem->text(), QStringLiteral("Été à Lisbonne"));
    EXPECT_EQ(textItem->textFont().family(), QStringLiteral("DejaVu Serif"));
    // The size is kept twice, inside the font and as a field of its own, and both must return
    // 18.5.
    EXPECT_EQ(textItem->textFont().pointSizeF(), 18.5);
    EXPECT_EQ(textItem->colorOfText(), QColor(255, 0, 128));
    EXPECT_EQ(textItem->textFontSize(), 18.5);
    EXPECT_EQ(textItem->additionalFontScale(), static_cast<double>(1.1f));
    EXPECT_EQ(textItem->textFontKerling(), -2);
    EXPECT_TRUE(textItem->isUnderlined());
    EXPECT_TRUE(textItem->isItalic());
    EXPECT_EQ(textItem->spreadWidth(), 3600.0);
    EXPECT_EQ(textItem->spreadDpi(), 300);
    // Border operations see the image items only.
    EXPECT_EQ(decoded->imagePasteboardItems().size(), 2);
}

TEST(PasteboardContainerTest, CorrectlySpelledKeysAreNotTheFormat)
{
    // An archive written with "selectionBoundingBox", "parentSpreadIndex" for an image and
    // "spreadDpi" for a spread reads those fields as zero.
    const RawArchiveObject image(QStringLiteral("ImagePateboardItem"), [](KeyedArchiver &coder) {
        coder.encodeInt64(QStringLiteral("parentSpreadIndex"), 9);
        // This key is the one the format uses. Reading 2 back proves that the object was decoded,
        // so the zero for the other field comes from its key and not from a skipped object.
        coder.encodeInt64(QStringLiteral("indexInSpread"), 2);
    });
    const RawArchiveObject spread(QStringLiteral("SpreadPasteboardItem"), [](KeyedArchiver &coder) {
        coder.encodeInt64(QStringLiteral("spreadDpi"), 300);
        // For a spread this is the right spelling, so 4 is read back, while the same key in the
        // image above is ignored.
        coder.encodeInt64(QStringLiteral("parentSpreadIndex"), 4);
    });
    const RawArchiveObject container(
        QStringLiteral("PasteboardContainer"), [&](KeyedArchiver &coder) {
            coder.encodeRect(QStringLiteral("selectionBoundingBox"), QRectF(1, 2, 3, 4));
            coder.encodeBool(QStringLiteral("containsSpreads"), true);
            // The list takes the address of a local object, so the spread and image must outlive
            // the call that produces the archive.
            coder.encodeObjectList(QStringLiteral("spreads"), {&spread});
            coder.encodeObjectList(QStringLiteral("images"), {&image});
        });
    const PasteboardContainerPtr decoded =
        PasteboardContainer::containerFromArchivedData(KeyedArchiver::archivedData(container));
    ASSERT_NE(decoded, nullptr);
    // The rectangle (1, 2, 3, 4) was written under a key that is not looked up, so the box reads
    // as zeros. Keys that are not recognised do not make the decode fail.
    EXPECT_EQ(decoded->selectionBoundingBox(), QRectF(0, 0, 0, 0));
    ASSERT_EQ(decoded->imagePasteboardItems().size(), 1);
    EXPECT_EQ(decoded->imagePasteboardItems().first()->parentSpreadIndex(), 0);
    EXPECT_EQ(decoded->imagePasteboardItems().first()->indexOnSpread(), 2);
    ASSERT_EQ(decoded->spreadElements().size(), 1);
    EXPECT_EQ(decoded->spreadElements().first()->spreadDPI(), 0);
    EXPECT_EQ(decoded->spreadElements().first()->parentSpreadIndex(), 4);
    // Every missing key reads as zero, NO or absent.
    EXPECT_TRUE(decoded->spreadElements().first()->leftPageColor().isValid() == false);
    EXPECT_EQ(decoded->spreadElements().first()->originalLayout(), nullptr);
    EXPECT_TRUE(decoded->libraryName().isNull());
}

// Covers three kinds of refusal: classes that are unknown, known classes in the wrong place, and
// bytes that are not a complete archive. In each case the result must be null and the error must
// be set.
TEST(PasteboardContainerTest, ArchivesThatAreNoPayloadAreRefused)
{
    // The class name is not one the decoder expects. It sits inside an otherwise valid container,
    // so the refusal has to reach nested objects and not just the root.
    const RawArchiveObject task(QStringLiteral("NSTask"), [](KeyedArchiver &coder) {
        coder.encodeString(QStringLiteral("launchPath"), QStringLiteral("/bin/sh"));
    });
    const RawArchiveObject unknownInside(
        QStringLiteral("PasteboardContainer"),
        [&](KeyedArchiver &coder) { coder.encodeObjectList(QStringLiteral("images"), {&task}); });
    const RawArchiveObject layoutAsImage(
        QStringLiteral("PasteboardContainer"), [](KeyedArchiver &coder) {
            // The list receives a pointer, so the layout is static and stays valid after the
            // lambda has returned. The class itself is known to the decoder; what is wrong is its
            // place among the images.
            static const TemplateLayout layout;
            coder.encodeObjectList(QStringLiteral("images"), {&layout});
        });
    const RawArchiveObject imageAsSpread(
        QStringLiteral("PasteboardContainer"), [](KeyedArchiver &coder) {
            // An image is a valid object of the format, but not an element of the spread list, so
            // the type has to be checked per list. It is static for the same lifetime reason as
            // the layout above.
            static const ImagePateboardItem image;
            coder.encodeObjectList(QStringLiteral("spreads"), {&image});
        });
    // The layout can be archived and decoded in its own right, but as the root it must not be
    // accepted in place of a container.
    const TemplateLayout layoutRoot;

    // The garbage case starts with the binary property list header, so looking at the first bytes
    // is not enough to reject it. The truncated case keeps a genuine start and loses its end,
    // where a binary property list has its trailer.
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"unknown class", KeyedArchiver::archivedData(unknownInside)},
        {"layout in the image list", KeyedArchiver::archivedData(layoutAsImage)},
        {"image in the spread list", KeyedArchiver::archivedData(imageAsSpread)},
        {"root that is no container", KeyedArchiver::archivedData(layoutRoot)},
        {"garbage", QByteArray("bplist00 certainly not an archive")},
        {"empty", QByteArray()},
        {"truncated", spreadsListCopy()->archivedData().left(200)},
        {"key holding U+0000", testFixture("plist/utf16-key-with-nul.bplist")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The error is created anew for each case, so a message left by an earlier one cannot
        // satisfy the check below.
        FVError error;
        EXPECT_EQ(PasteboardContainer::containerFromArchivedData(c.data, &error), nullptr);
        EXPECT_FALSE(error.isNull());
    }
}

// Follows one payload through writing, counting, replacing and pasting, then puts content on the
// same board that must not paste.
TEST(PasteboardContainerTest, NamedPasteboardTransport)
{
    NamedPasteboard *board = NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));

    // The board is shared by the whole process, so it is emptied first in case an earlier test
    // left something there.
    board->clearContents();
    EXPECT_EQ(PasteboardContainer::containerFromPasteboard(), nullptr);
    // An empty board counts as zero spreads, so callers can ask for the count without checking for
    // content first.
    EXPECT_EQ(PasteboardContainer::numberOfSpreadsOnPasteboard(), 0);

    const PasteboardContainerPtr copy = spreadsListCopy();
    ASSERT_TRUE(copy->writeToPasteboard());
    // The whole container travels as one item with one type, however many images and spreads it
    // holds.
    ASSERT_EQ(board->pasteboardItems().size(), 1);
    EXPECT_EQ(board->pasteboardItems().first().types(),
              QStringList{QString::fromLatin1(NamedPasteboard::kPublicData)});
    const PasteboardContainerPtr pasted = PasteboardContainer::containerFromPasteboard();
    ASSERT_NE(pasted, nullptr);
    // A paste is a newly decoded object. Changing it must not affect the container that was
    // copied, nor a second paste.
    EXPECT_NE(pasted.get(), copy.get());
    EXPECT_EQ(pasted->spreadElements().size(), 1);
    EXPECT_EQ(PasteboardContainer::numberOfSpreadsOnPasteboard(), 1);

    // Spread items without whole spreads do not count.
    copy->setContainsSpreads(false);
    // Writing again replaces the former content, which is why the board still holds one item
    // afterwards and not two.
    ASSERT_TRUE(copy->writeToPasteboard());
    EXPECT_EQ(board->pasteboardItems().size(), 1);
    EXPECT_EQ(PasteboardContainer::numberOfSpreadsOnPasteboard(), 0);

    // The designer's file-name copy leaves plain text on the same board: nothing to paste.
    PasteboardItem names;
    names.setData(QString::fromLatin1(NamedPasteboard::kPublicUTF8PlainText), QByteArray("a.jpg"));
    board->clearContents();
    board->writeObjects({names});
    EXPECT_EQ(PasteboardContainer::containerFromPasteboard(), nullptr);

    // Data that does not decode is ignored, and said so in the log.
    const LogCapture log;
    PasteboardItem garbage;
    garbage.setData(QString::fromLatin1(NamedPasteboard::kPublicData), QByteArray(4096, '\x7f'));
    board->clearContents();
    board->writeObjects({garbage});
    EXPECT_EQ(PasteboardContainer::containerFromPasteboard(), nullptr);
    EXPECT_EQ(PasteboardContainer::numberOfSpreadsOnPasteboard(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Ignored pasteboard data")));
    // Leaves the board empty for the tests that follow.
    board->clearContents();
}

// Tests both directions of the bridge between the private board and the system clipboard, then two
// foreign changes that must not produce a paste of their own.
TEST(PasteboardContainerTest, PayloadOfAnotherInstanceArrivesThroughTheSystemClipboard)
{
    NamedPasteboard *board = NamedPasteboard::pasteboardWithName(
        QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));
    QClipboard *clipboard = QGuiApplication::clipboard();

    // What this process copies is mirrored under the private type.
    ASSERT_TRUE(designerCopy()->writeToPasteboard());
    // The clipboard owns the returned data, and the pointer may become invalid when the content
    // changes, so it is used up before the next change below.
    const QMimeData *mirrored = clipboard->mimeData();
    ASSERT_NE(mirrored, nullptr);
    EXPECT_TRUE(mirrored->hasFormat(QString::fromLatin1(NamedPasteboard::kCopyCutPasteMimeType)));
    EXPECT_EQ(board->pasteboardItems().size(), 1);
    // The mirrored copy must not return as a foreign one. The board still holds its own item, and
    // that item is marked as local.
    EXPECT_FALSE(board->pasteboardItems().first().fromOtherProcess);

    // Another instance copies spreads.
    auto *foreign = new QMimeData;
    foreign->setData(QString::fromLatin1(NamedPasteboard::kCopyCutPasteMimeType),
                     spreadsListCopy()->archivedData());
    // The owner value is one made up for another instance. The broken payload further down has no
    // owner entry at all and is logged as coming from another process too.
    foreign->setData(QStringLiteral("application/x-folvara-pasteboard-owner"),
                     QByteArray("1:other"));
    clipboard->setMimeData(foreign);
    // The new content is visible straight away, with no event processing in between, and replaces
    // the designer copy instead of joining it.
    ASSERT_EQ(board->pasteboardItems().size(), 1);
    EXPECT_TRUE(board->pasteboardItems().first().fromOtherProcess);
    EXPECT_EQ(PasteboardContainer::numberOfSpreadsOnPasteboard(), 1);

    // Text copied in some other program leaves the board alone.
    clipboard->setText(QStringLiteral("just text"));
    EXPECT_EQ(PasteboardContainer::numberOfSpreadsOnPasteboard(), 1);

    // A broken payload from elsewhere is taken over but never decodes into a paste.
    const LogCapture log;
    auto *broken = new QMimeData;
    // The length covers the eight header characters and three further bytes, which makes 11. It is
    // far too short to be a complete archive but has the right start.
    broken->setData(QString::fromLatin1(NamedPasteboard::kCopyCutPasteMimeType),
                    QByteArray("bplist00\x01\x02\x03", 11));
    clipboard->setMimeData(broken);
    EXPECT_EQ(PasteboardContainer::containerFromPasteboard(), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("from another process")));
    board->clearContents();
}

namespace {

// Relies on the item order of the designer copy. The list must not be empty, and the result is
// null if the first item is not a designer item, so this does not suit the spread payload.
DesignerPasteboardItemPtr designerItemOf(const PasteboardContainer &container)
{
    return std::dynamic_pointer_cast<DesignerPasteboardItem>(container.imageElements().first());
}

// The text item is the last one in the designer copy, and the same conditions apply as for the
// first.
TextPasteboardItemPtr textItemOf(const PasteboardContainer &container)
{
    return std::dynamic_pointer_cast<TextPasteboardItem>(container.imageElements().last());
}

// The decode of the container once `change` has been made to it: the error's text, empty when
// the container decodes.
QString decodeProblem(PasteboardContainerPtr container,
                      const std::function<void(PasteboardContainer &)> &change)
{
    // The change is made through shared pointers on the live objects, before archiving. Bad
    // numbers are therefore written out as they are and have to be caught by the decode.
    change(*container);
    FVError error;
    const PasteboardContainerPtr decoded =
        PasteboardContainer::containerFromArchivedData(container->archivedData(), &error);
    if (decoded)
        return QString();
    // An empty result means success, so a refusal without a message needs a text of its own or it
    // would pass for a container that decoded.
    return error.message.isEmpty() ? QStringLiteral("(no message)") : error.message;
}

} // namespace

// 1e308 is finite as a double but far above the single-precision limit of about 3.4e38, so it
// turns infinite when narrowed. The message has to show that value and say which kind of item it
// was found in.
TEST(PasteboardContainerTest, TheCopyOfAFrameOf1e308IsRefusedNamingTheFrame)
{
    FVError error;
    const PasteboardContainerPtr container = PasteboardContainer::containerFromArchivedData(
        testFixture("clipboard/designer-paste-payload-frame-1e308-pastes-infinite-frame.bplist"),
        &error);
    EXPECT_EQ(container, nullptr);
    EXPECT_TRUE(error.message.contains(QLatin1String("designer item"))) << error.message.toStdString();
    EXPECT_TRUE(error.message.contains(QLatin1String("inf"))) << error.message.toStdString();
}

TEST(PasteboardContainerTest, NumbersOutsideTheirBoundsFailTheDecodeNamingTheInput)
{
    // Static storage lets the lambdas in the table use both constants without capturing them.
    static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    static constexpr double inf = std::numeric_limits<double>::infinity();
    using Change = std::function<void(PasteboardContainer &)>;
    const auto frameOfDesignerItem = [](QRectF frame) -> Change {
        // The rectangle is captured by value, because the returned function runs long after the
        // parameter has gone.
        return [frame](PasteboardContainer &c) { designerItemOf(c)->setFrame(frame); };
    };
    // Each row names a damaged field, the sample payload to damage and a fragment that the error
    // must contain. Plain numbers are reported by their archive key, while rectangles are reported
    // by the kind of item, and the layout by the key that refers to it.
    const struct
    {
        const char *name;
        bool spreads;
        Change change;
        const char *named;
    } cases[] = {
        {"frame of 1e308", false, frameOfDesignerItem({1e308, 1e308, 1e308, 1e308}), "designer item"},
        {"NaN width", false, frameOfDesignerItem({0, 0, nan, 100}), "designer item"},
        {"zero width", false, frameOfDesignerItem({0, 0, 0, 100}), "designer item"},
        {"negative height", false, frameOfDesignerItem({0, 0, 100, -5}), "designer item"},
        {"beyond the bound", false, frameOfDesignerItem({150000, 0, 100, 100}), "designer item"},
        {"NaN zoom", false, [](PasteboardContainer &c) { designerItemOf(c)->setZoomScale(nan); },
         "zoomScaleOffset"},
        {"10 MB of text", false,
         [](PasteboardContainer &c) { textItemOf(c)->setText(QString(10'000'000, QChar(u'x'))); },
         "characters"},
        {"text frame of NaN", false,
         [](PasteboardContainer &c) { textItemOf(c)->setFrame({nan, 0, 10, 10}); }, "text item"},
        {"NaN font size", false,
         [](PasteboardContainer &c) { textItemOf(c)->setTextFontSize(nan); }, "textFontSize"},
        {"negative font size", false,
         [](PasteboardContainer &c) { textItemOf(c)->setTextFontSize(-12); }, "textFontSize"},
        {"infinite source width", false,
         [](PasteboardContainer &c) { textItemOf(c)->setSpreadWidth(inf); }, "spreadWidth"},
        {"negative resolution", false,
         [](PasteboardContainer &c) { textItemOf(c)->setSpreadDpi(-300); }, "spreadDpi"},
        {"selection box of 1e30", false,
         [](PasteboardContainer &c) { c.setSelectionBoundingBox({0, 0, 1e30, 1e30}); },
         "selection box"},
        {"NaN gap", false, [](PasteboardContainer &c) { c.setDesignerSpreadGap(nan); },
         "designerSpreadGap"},
        {"infinite ratio", false, [](PasteboardContainer &c) { c.setProjectAlbumRatio(inf); },
         "projectAlbumRatio"},
        {"layout frame of NaN", true,
         [](PasteboardContainer &c) {
             // The change reaches the layout through three levels of shared objects, and the error
             // is expected to name the layout's key in the spread.
             c.spreadElements().first()->originalLayout()->arrayFrames().first()->setFrame(
                 {nan, nan, nan, nan});
         },
         "originalLayout"},
        {"layout of zero width", true,
         [](PasteboardContainer &c) {
             // A layout without width is refused even though its height is valid, so one bad
             // dimension is enough.
             c.spreadElements().first()->originalLayout()->setSpreadSize({0, 1200});
         },
         "originalLayout"},
        {"spread of NaN width", true,
         [](PasteboardContainer &c) { c.spreadElements().first()->setSpreadWidth(nan); },
         "spreadWidth"},
        {"infinite gap", true,
         [](PasteboardContainer &c) {
             c.spreadElements().first()->setTemplateLayoutGapDistance(inf);
         },
         "templateLayoutGapDistance"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The payload is built anew for each row, so damage from one case does not carry over. If
        // a container decoded after all, the text would be empty and the search below would fail.
        const QString problem = decodeProblem(c.spreads ? spreadsListCopy() : designerCopy(), c.change);
        EXPECT_TRUE(problem.contains(QLatin1String(c.named))) << problem.toStdString();
    }
}

// The counterpart of the refusals: values that look odd but belong to ordinary copies must pass,
// so that tightening a check does not break them.
TEST(PasteboardContainerTest, ValuesAtTheirBoundsDecode)
{
    using PasteboardBounds::kMaxTextLength;
    // Several rows sit next to a refused one. A text frame of zero size passes while a designer
    // frame of zero width does not, and a designer frame running from x -50000 to 100000 passes
    // while one starting at 150000 is refused.
    const struct
    {
        const char *name;
        bool spreads;
        std::function<void(PasteboardContainer &)> change;
    } cases[] = {
        {"nothing selected", false,
         [](PasteboardContainer &c) {
             // A copy of nothing: no items and the box of the largest extent.
             c.setImageElements({});
             // The four values are the largest signed 32-bit integer. The box check has to let
             // them through while still refusing a box of 1e30.
             c.setSelectionBoundingBox({2147483647, 2147483647, 2147483647, 2147483647});
         }},
        {"longest text", false,
         [](PasteboardContainer &c) { textItemOf(c)->setText(QString(kMaxTextLength, u'x')); }},
        {"text frame not measured yet", false,
         [](PasteboardContainer &c) { textItemOf(c)->setFrame({10, 10, 0, 0}); }},
        {"frame at the bound", false,
         [](PasteboardContainer &c) { designerItemOf(c)->setFrame({-50000, 0, 150000, 100}); }},
        {"album without a size", false, [](PasteboardContainer &c) { c.setProjectAlbumRatio(0); }},
        {"spreads list copy", true, [](PasteboardContainer &) {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected value is the empty text, so when a case fails the output shows the
        // decoder's own message.
        EXPECT_EQ(decodeProblem(c.spreads ? spreadsListCopy() : designerCopy(), c.change),
                  QString());
    }
}
