/*
 * Checks the album object itself: its defaults, the settings it derives from orientation, flags
 * and specification, its archive form, and what spreads and the clipboard take from it. Simple
 * settings are tested on a bare album, while tests that need a library or images use a whole test
 * document. Archive tests go two ways: a full round trip of a filled album, and hand-written
 * archives that leave keys out to show what decoding puts in their place. Several tests run a
 * table of cases on one album, so what a setter leaves behind carries over to the next step.
 */
#include "AlbumTestSupport.h"

#include "TestEnvironment.h"

#include <album/AlbumArchive.h>

#include <clipboard/ImagePateboardItem.h>
#include <clipboard/PasteboardContainer.h>
#include <clipboard/SpreadPasteboardItem.h>

#include <gtest/gtest.h>

namespace {

// Builds an archive with just the keys the callback writes and decodes it as an album. A decoding
// error or an object of another class gives null, which is reported here without stopping the
// test, so callers must assert on the result before using it.
AlbumManagerPtr decodeAlbum(const std::function<void(KeyedArchiver &)> &encode)
{
    FVError error;
    auto album = std::dynamic_pointer_cast<AlbumManager>(
        KeyedUnarchiver::unarchivedObject(rawArchive(QStringLiteral("AlbumManager"), encode),
                                          AlbumArchive::archiveClassList(), &error));
    EXPECT_NE(album, nullptr) << error.message.toStdString();
    return album;
}

} // namespace

TEST(AlbumManagerTest, NewAlbumStartsOnTheTabletListUntilALibraryOrientationIsSet)
{
    const AlbumManagerPtr album = AlbumManager::create(-1);
    EXPECT_EQ(album->currentLibPageOrientation(), 0);
    // Addresses are compared because both lists are empty in a new album and would be equal by
    // content. The test needs to know which list is in use.
    EXPECT_EQ(&album->spreadsForCurrentPublishingDestination(), &album->arrayIPadSpreads());
    EXPECT_NE(album->ghostSpread(), nullptr);
    EXPECT_TRUE(album->useFullBleedTemplates());
    EXPECT_FALSE(album->useTemplatesWith3to2FramesRatio());
    EXPECT_EQ(album->defaultSpreadBackgourndColor(), QColor(Qt::white));
    EXPECT_FALSE(album->uuid().isEmpty());
    album->setCurrentLibPageOrientation(2);
    // Orientation 2 switches the current list to the print spreads; 0 had selected the tablet one.
    EXPECT_EQ(&album->spreadsForCurrentPublishingDestination(), &album->arrayPrintSpreads());
}

TEST(AlbumManagerTest, OrientationFromALibraryOrientationCode)
{
    struct Case
    {
        qint32 given;
        qint32 stored;
    };
    // 0 and 3 are stored as given, 4 to 6 become 0, and 7 and -1 end as 2.
    const Case cases[] = {{0, 0}, {3, 3}, {4, 0}, {5, 0}, {6, 0}, {7, 2}, {-1, 2}};
    const AlbumManagerPtr album = AlbumManager::create(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        // Back to 2 before each case, so that no result depends on the case before it.
        album->setCurrentLibPageOrientation(2);
        album->setCurrentOrientationFromOrientation(c.given);
        EXPECT_EQ(album->currentLibPageOrientation(), c.stored);
    }
}

TEST(AlbumManagerTest, PageCountCountsSinglePageSpreadsOnce)
{
    const AlbumManagerPtr album = AlbumManager::create(1);
    EXPECT_EQ(album->currentPagesCount(), 0);
    const SpreadElementPtr first = SpreadElement::create();
    first->setPageSide(SpreadElement::PageSideFirstSinglePage);
    album->arrayPrintSpreads().append(first);
    EXPECT_EQ(album->currentPagesCount(), 1);
    const SpreadElementPtr last = SpreadElement::create();
    last->setPageSide(SpreadElement::PageSideLastSinglePage);
    album->arrayPrintSpreads().append(last);
    EXPECT_EQ(album->currentPagesCount(), 2);
    album->arrayPrintSpreads().insert(1, SpreadElement::create());
    // The spread inserted in the middle has no single-page side and counts as two pages: 1 + 2 + 1
    // = 4.
    EXPECT_EQ(album->currentPagesCount(), 4);
}

TEST(AlbumManagerTest, FilterModeFromTheFrameFlags)
{
    struct Case
    {
        bool threeToTwo;
        bool noSquares;
        qint64 mode;
    };
    // Each flag alone has its own mode and neither gives 1. Both together have no mode, which is
    // told by kNotFound.
    const Case cases[] = {{false, false, 1},
                          {false, true, 2},
                          {true, false, 3},
                          {true, true, AlbumManager::kNotFound}};
    const AlbumManagerPtr album = AlbumManager::create(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        album->setUseTemplatesWith3to2FramesRatio(c.threeToTwo);
        album->setUseTemplatesWithoutSquareFrames(c.noSquares);
        EXPECT_EQ(album->currentProjectFilterMode(), c.mode);
    }
    // Spreads whose mode is not yet set take the album's; others keep theirs.
    const SpreadElementPtr unset = SpreadElement::create();
    const SpreadElementPtr set = SpreadElement::create();
    set->setTemplatePickedFilterMode(2);
    album->setSpreadPickedFilterModeIfItIsUnknown({unset, set});
    // The loop ended with both flags on, so the album's mode is kNotFound at this point and the
    // unset spread takes that. The other spread keeps its 2.
    EXPECT_EQ(unset->templatePickedFilterMode(), AlbumManager::kNotFound);
    EXPECT_EQ(set->templatePickedFilterMode(), 2);
}

TEST(AlbumManagerTest, PickingParametersComeFromTheSpreadAndTheAlbum)
{
    const AlbumManagerPtr album = AlbumManager::create(1);
    QVariantMap specification = TestAlbumDocument::squareSpecification();
    specification.insert(QStringLiteral("full_spread_supported"), false);
    // Any width above zero will do here: the parameters carry only whether there is an inner
    // bleed, not how wide it is.
    specification.insert(QStringLiteral("single_page_inside_bleed_width"), 0.1f);
    album->setSpecificationsOptions(specification);
    album->setUseTemplatesWithoutSquareFrames(true);
    const SpreadElementPtr spread = SpreadElement::create();
    spread->setPageSide(PageSide::FirstSinglePage);
    spread->setBackgroundFrameAlignment(4);
    // Page side and background alignment come from the spread, full-spread support and inner bleed
    // from the specification, and the template flags from the album.
    EXPECT_EQ(album->configureTemplatePickerParametersForSpreadElement(*spread),
              (TemplatePickingParams{.pageSide = PageSide::FirstSinglePage,
                                     .isSupportFullSpreadLayout = false,
                                     .useTemplatesWith3to2FramesRatio = false,
                                     .useTemplatesWithoutSquareFrames = true,
                                     .useFullBleedTemplates = true,
                                     .innerBleedIsNonZero = true,
                                     .backgroundFrameAlignment = 4}));
    // Only "full_bleed_supported" false changes the full-bleed flag, and only to off.
    specification.insert(QStringLiteral("full_bleed_supported"), false);
    album->setSpecificationsOptions(specification);
    EXPECT_FALSE(album->useFullBleedTemplates());
    specification.insert(QStringLiteral("full_bleed_supported"), true);
    album->setSpecificationsOptions(specification);
    // The flag was off before this specification was set, and a true value does not bring it back.
    // Code that wants full bleed again has to call the setter.
    EXPECT_FALSE(album->useFullBleedTemplates());
}

TEST(AlbumManagerTest, ArchiveRoundTripKeepsEveryKey)
{
    ScopedFolvaraHome home;
    TestAlbumDocument document{{QStringLiteral("Square")}};
    AlbumManager &album = *document.album;
    document.useSquareAlbum();
    // Five images with spreads of two and two leave the fifth in the ghost spread, so the archive
    // has something to keep in both places.
    cutIntoSpreads(album, document.images.addImages(QStringLiteral("hvhhv")), {2, 2});
    // The album is on its print list, yet the tablet list must be archived too, so it gets a
    // spread of its own.
    album.arrayIPadSpreads().append(SpreadElement::create());
    // The values from here on differ from what a missing key would give, for example opacity 0.7
    // against 1.0 and gap 0.2 against 0.1. A key lost in the archive would therefore show up as a
    // default.
    album.setDefaultSpreadBackgourndColor(QColor(1, 2, 3));
    album.setExportAlbumCounter(7);
    album.setDefaultFrameBorderColor(QColor(4, 5, 6));
    album.setDefaultFrameBorderValue(0.02);
    album.setDefaultFrameBorderType(2);
    album.setDefaultOpacity(0.7);
    album.setDefaultTemplateLayoutGapDistance(0.2);
    album.setDefaultTemplateLayoutGapDistanceUnitType(1);
    album.setUseTemplatesWith3to2FramesRatio(true);
    album.setUseTemplatesWithoutSquareFrames(true);
    album.setUseFullBleedTemplates(false);

    const auto decoded = roundTrip<AlbumManager>(album, AlbumArchive::archiveClassList());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->uuid(), album.uuid());
    EXPECT_EQ(decoded->currentLibPageOrientation(), 2);
    ASSERT_EQ(decoded->arrayPrintSpreads().size(), 2);
    EXPECT_EQ(decoded->arrayPrintSpreads().at(1)->uuids(), album.spreadAtIndex(1)->uuids());
    EXPECT_EQ(decoded->arrayIPadSpreads().size(), 1);
    EXPECT_EQ(decoded->ghostSpread()->uuids(), album.ghostSpread()->uuids());
    EXPECT_EQ(decoded->specificationsOptions(), album.specificationsOptions());
    EXPECT_EQ(decoded->defaultSpreadBackgourndColor(), QColor(1, 2, 3));
    EXPECT_EQ(decoded->exportAlbumCounter(), 7);
    EXPECT_EQ(decoded->defaultFrameBorderColor(), QColor(4, 5, 6));
    // The archive holds this number in single precision, so it comes back as 0.02f widened to
    // double, which is not equal to the double 0.02. The same goes for opacity and gap distance
    // below.
    EXPECT_EQ(decoded->defaultFrameBorderValue(), double(0.02f));
    EXPECT_EQ(decoded->defaultFrameBorderType(), 2);
    EXPECT_EQ(decoded->defaultOpacity(), double(0.7f));
    EXPECT_EQ(decoded->defaultTemplateLayoutGapDistance(), double(0.2f));
    EXPECT_EQ(decoded->defaultTemplateLayoutGapDistanceUnitType(), 1);
    EXPECT_TRUE(decoded->useTemplatesWith3to2FramesRatio());
    EXPECT_TRUE(decoded->useTemplatesWithoutSquareFrames());
    EXPECT_FALSE(decoded->useFullBleedTemplates());
    // Derived data waits for the owner's rebuild.
    EXPECT_TRUE(decoded->arrayTimelineElements().isEmpty());
    EXPECT_TRUE(decoded->dividerIndexes().isEmpty());
    // The link to the document is not part of the archive; a decoded album has no owner until one
    // is set.
    EXPECT_EQ(decoded->document(), nullptr);
}

TEST(AlbumManagerTest, DecodingFillsMissingKeys)
{
    const AlbumManagerPtr album = decodeAlbum([](KeyedArchiver &coder) {
        // A unit type without its gap distance. The stored 3 must not be used: both values fall
        // back together, to 0.1 and 0.
        coder.encodeInt32(QStringLiteral("default_template_layout_gap_unit_type"), 3);
        // Zero opacity counts as not set and is read as 1.0, so default frames do not turn
        // invisible.
        coder.encodeFloat(QStringLiteral("default_opacity"), 0.0f);
        coder.encodeVariant(QStringLiteral("specifications_options"),
                            QVariantMap{{QStringLiteral("full_bleed_supported"), false}});
        coder.encodeBool(QStringLiteral("use_templates_with_3_to_2_templates_ratio"), true);
        coder.encodeBool(QStringLiteral("use_templates_without_square_frames"), true);
        const SpreadElementPtr unset = SpreadElement::create();
        // The list holds a plain pointer, so the spread has to stay alive until it has been
        // encoded.
        coder.encodeObjectList(QStringLiteral("print_spreads"), {unset.get()});
        // An orientation code of 5 is stored as 0, the same result as in the table for the
        // orientation setter.
        coder.encodeInt32(QStringLiteral("orientation"), 5);
    });
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->defaultTemplateLayoutGapDistance(), 0.1);
    EXPECT_EQ(album->defaultTemplateLayoutGapDistanceUnitType(), 0);
    EXPECT_EQ(album->defaultOpacity(), 1.0);
    EXPECT_EQ(album->defaultSpreadBackgourndColor(), QColor(Qt::white));
    EXPECT_FALSE(album->defaultFrameBorderColor().isValid());
    EXPECT_FALSE(album->useFullBleedTemplates()) << "switched off by the specification";
    EXPECT_EQ(album->currentLibPageOrientation(), 0);
    // Decoded before the frame flags: the mode of both flags off.
    ASSERT_EQ(album->arrayPrintSpreads().size(), 1);
    // Both flags are on in the archive, which would give kNotFound if they were read first. A
    // change in the decoding order would alter this value.
    EXPECT_EQ(album->arrayPrintSpreads().first()->templatePickedFilterMode(), 1);
    EXPECT_NE(album->ghostSpread(), nullptr);

    // With no keys at all, decoding must still give a usable album, with full bleed on and an
    // empty specification.
    const AlbumManagerPtr plain = decodeAlbum([](KeyedArchiver &) {});
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->useFullBleedTemplates());
    EXPECT_TRUE(plain->specificationsOptions().isEmpty());
}

TEST(AlbumManagerTest, GapCoefficientComparesTheAlbumWithTheLibrarysPhysicalSpread)
{
    ScopedFolvaraHome home;
    TestAlbumDocument document{{QStringLiteral("Square")}};
    AlbumManager &album = *document.album;
    struct Case
    {
        const char *outputSize;
        double coefficient;
        double maxGap;
    };
    // The Square library's spread is 24 in wide (7200 library units).
    const Case cases[] = {
        {"{24, 12}", 1.0, 18.0 / 72},
        {"{20, 10}", 20.0 / 24, 15.0 / 72},
        {"{12, 6}", 0.5, 9.0 / 72},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outputSize);
        QVariantMap specification = TestAlbumDocument::squareSpecification();
        specification.insert(QStringLiteral("output_size"), QString::fromLatin1(c.outputSize));
        album.setSpecificationsOptions(specification);
        EXPECT_NEAR(album.gapDistanceRescaleCoeficientForCurrentAlbum(), c.coefficient, 1e-9);
        EXPECT_NEAR(album.maxGapDistanceForCurrentAlbum(), c.maxGap, 1e-6);
    }
    // No library: no coefficient, not a division by zero.
    TestAlbumDocument withoutLibrary;
    withoutLibrary.album->setSpecificationsOptions(TestAlbumDocument::squareSpecification());
    EXPECT_EQ(withoutLibrary.album->gapDistanceRescaleCoeficientForCurrentAlbum(), 0.0);
    EXPECT_EQ(withoutLibrary.album->maxGapDistanceForCurrentAlbum(), 0.0);
}

TEST(AlbumManagerTest, NewSpreadTakesTheAlbumsDefaults)
{
    TestAlbumDocument document;
    AlbumManager &album = *document.album;
    album.setDefaultSpreadBackgourndColor(QColor(9, 9, 9));
    album.setDefaultTemplateLayoutGapDistance(0.2);
    album.setDefaultTemplateLayoutGapDistanceUnitType(2);
    album.setUseTemplatesWith3to2FramesRatio(true);
    // The spread gets only the document and finds the album through it, then copies colour, gap
    // and filter mode from there.
    SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
    EXPECT_EQ(spread->parentAlbumObject(), document.album);
    EXPECT_EQ(spread->leftPageColor(), QColor(9, 9, 9));
    EXPECT_EQ(spread->rightPageColor(), QColor(9, 9, 9));
    EXPECT_EQ(spread->templateLayoutGapDistance(), 0.2);
    EXPECT_EQ(spread->templateLayoutGapUnitType(), 2);
    // Only the 3 to 2 flag is on, which is mode 3.
    EXPECT_EQ(spread->templatePickedFilterMode(), 3);

    // A matted album's display colour comes first.
    QVariantMap specification;
    specification.insert(QStringLiteral("style"), QStringLiteral("matted"));
    specification.insert(QStringLiteral("matted_display_background_color"),
                         QStringLiteral("#102030"));
    album.setSpecificationsOptions(specification);
    spread = SpreadElement::createWithDocument(&document);
    // The album's default is still (9, 9, 9), so this colour can only come from the specification.
    EXPECT_EQ(spread->leftPageColor(), QColor(0x10, 0x20, 0x30));
}

TEST(AlbumManagerTest, ClipboardReadsTheRealAlbumObjects)
{
    ScopedFolvaraHome home;
    TestAlbumDocument document{{QStringLiteral("Square")}};
    AlbumManager &album = *document.album;
    document.useSquareAlbum();
    // Set on the album, not on any element: the copied image must pick it up as its stroke width.
    album.setDefaultFrameBorderValue(0.03);
    const QStringList images = document.images.addImages(QStringLiteral("hv"));
    cutIntoSpreads(album, images, {2});
    const SpreadElementPtr spread = album.spreadAtIndex(0);
    const TimelineElementPtr element = spread->timelineElements().first();
    element->setZoomScale(1.5);

    const PasteboardContainerPtr container =
        PasteboardContainer::pasteboardContainerWithDocument(&document, &album);
    ASSERT_NE(container, nullptr);
    // A spread twice as wide as it is high, as in 24 by 12, gives 2.0.
    EXPECT_DOUBLE_EQ(container->projectAlbumRatio(), 2.0);
    EXPECT_EQ(container->libraryName(), QStringLiteral("Square"));

    const ImagePateboardItemPtr image =
        ImagePateboardItem::pateboardItemFromTimelineElement(*element, QStringLiteral("/p/a.jpg"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->imageUuid(), images.first());
    EXPECT_EQ(image->zoomScale(), 1.5);
    // No archive lies in between, so the value is still the exact double and needs no
    // single-precision rounding as in the round trip.
    EXPECT_EQ(image->strokeWidth(), 0.03);

    const SpreadPasteboardItemPtr copied =
        SpreadPasteboardItem::pateboardItemFromSpreadElement(*spread, {image}, false, 24.25, 300);
    EXPECT_EQ(copied->originalLayout(), spread->originalLayout());
    // Neither frame flag was set, so the spread carries mode 1 and hands it on to its copy.
    EXPECT_EQ(copied->templatePickedFilterMode(), 1);
    EXPECT_EQ(copied->leftPageColor(), QColor(Qt::white));
}
