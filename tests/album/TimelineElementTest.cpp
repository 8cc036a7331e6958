/*
 * Exercises timeline elements and the identifiers they share with other album objects, from
 * creation through archiving to the values that are worked out from images, layouts and the
 * album's specification. Elements are built either alone or under a spread, because the parent
 * chain decides which root identifier, document and image library they can reach. The archive
 * tests pass elements through an encoder and decoder and compare what comes back, including the
 * values filled in for absent keys. The crop and zoom tests depend on order: an element needs a
 * layout and a valid frame index before an update changes anything, and a value changed by hand
 * must survive the next update.
 */
#include "AlbumTestSupport.h"

#include <album/AlbumArchive.h>
#include <album/TimelineElement.h>

#include <foundation/ArchivedColor.h>
#include <foundation/Utilities.h>

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Accepts exactly 32 lowercase hexadecimal digits, the usual text form of an MD5 digest. Uppercase
// digits do not match, so the tests also fix the letter case of identifiers.
bool isDigest(const QString &text)
{
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{32}$"));
    return digest.match(text).hasMatch();
}

// A layout of one frame of the given rectangle.
TemplateLayoutPtr oneFrameLayout(const QRectF &rect)
{
    // The layout holds a single frame, so 0 is the only frame index with a rectangle behind it.
    // Tests that use index -1 rely on this to reach the branch without a frame.
    auto layout = std::make_shared<TemplateLayout>();
    auto frame = std::make_shared<LayoutFrame>();
    frame->setFrame(rect);
    layout->setArrayFrames({frame});
    layout->setSpreadSize(QSizeF(2048, 1024));
    return layout;
}

} // namespace

TEST(AlbumObjectTest, IdentifiersAreDigestsOfRootClassAndRandomText)
{
    // An element made without a parent starts with no identifier, and generateNewID returns a
    // fresh one on each call. The two results must differ although the root and class are the
    // same, so the random text has to be part of the digest.
    const TimelineElementPtr lone = TimelineElement::create();
    EXPECT_TRUE(lone->uuid().isNull());
    const QString first = lone->generateNewID();
    const QString second = lone->generateNewID();
    EXPECT_TRUE(isDigest(first));
    EXPECT_NE(first, second);

    const AlbumManagerPtr album = AlbumManager::create(1);
    const SpreadElementPtr spread = SpreadElement::create();
    // The spread joins the album before the element is created, because creation under a parent
    // assigns an identifier at once. The root is found by walking up from element to spread to
    // album, and an album with no parent is its own root.
    spread->setParentAlbumObject(album);
    const TimelineElementPtr element = TimelineElement::createWithParentObject(spread);
    EXPECT_TRUE(isDigest(element->uuid()));
    EXPECT_EQ(element->rootAlbumObjectID(), album->uuid());
    EXPECT_EQ(album->rootAlbumObjectID(), album->uuid());

    // The deterministic variant: root, class, text and the description of the properties.
    const QVariantMap properties{{QStringLiteral("uuid"), QStringLiteral("X")}};
    // Equal text and equal properties must give the same digest on every call, unlike
    // generateNewID. Without properties the digested text is the album's identifier, the class
    // name and the given text, joined in that order with no separator. Changing that order or
    // adding a separator would change every derived identifier.
    const QString derived = element->generateNewIDBasedOnString(QStringLiteral("abc"), properties);
    EXPECT_EQ(derived, element->generateNewIDBasedOnString(QStringLiteral("abc"), properties));
    EXPECT_EQ(element->generateNewIDBasedOnString(QStringLiteral("abc")),
              Utilities::stringMD5HashWithString(album->uuid() + "TimelineElement" + "abc"));
    EXPECT_NE(derived, element->generateNewIDBasedOnString(QStringLiteral("abd"), properties));
}

TEST(AlbumObjectTest, ChildOutlivingItsParentSeesNoParent)
{
    TimelineElementPtr element;
    {
        // The inner block holds the spread's only strong pointer outside the object tree. When the
        // block ends the spread must go, which shows that a child's link to its parent does not
        // keep the parent alive. Were the link an owning one, the parent would still be found
        // below.
        const SpreadElementPtr spread = SpreadElement::create();
        element = TimelineElement::createWithParentObject(spread);
        EXPECT_EQ(element->parentAlbumObject(), spread);
    }
    EXPECT_EQ(element->parentAlbumObject(), nullptr);
    EXPECT_EQ(element->albumDocument(), nullptr);
    // With the parent gone the walk to the root ends at the element itself, so its own identifier
    // is returned instead of an empty one or a dangling lookup.
    EXPECT_EQ(element->rootAlbumObjectID(), element->uuid());
}

TEST(TimelineElementTest, StartValues)
{
    // An index of -1 means that no position has been given, which keeps it apart from the valid
    // first position 0. Zooms and opacity start at 1, so an untouched element is neither scaled
    // nor transparent.
    const TimelineElementPtr element = TimelineElement::create();
    EXPECT_EQ(element->spreadIndex(), -1);
    EXPECT_EQ(element->index(), -1);
    EXPECT_EQ(element->realIndexInSpread(), -1);
    EXPECT_EQ(element->storedUnitType(), -1);
    EXPECT_EQ(element->strokeColor(), QColor(Qt::black));
    EXPECT_EQ(element->zoomScale(), 1.0);
    EXPECT_EQ(element->zoomScaleForSquare(), 1.0);
    EXPECT_EQ(element->defaultZoomScaleValue(), 1.0);
    EXPECT_EQ(element->opacity(), 1.0);
    EXPECT_FALSE(element->customSpreadImageUUID().has_value());
    EXPECT_EQ(element->layout(), nullptr);
}

TEST(TimelineElementTest, ArchiveRoundTripKeepsEveryKeyNarrowedToFloat)
{
    // Where StartValues checks a property, the value set here differs from its start value, so a
    // key dropped by the encoder or the decoder shows up as a failed comparison. The offsets are
    // sums of powers of two and pass through a float unchanged, which is why they can be compared
    // directly further down.
    const TimelineElementPtr element = TimelineElement::create();
    element->assignNewID();
    element->setSpreadIndex(4);
    element->setIndex(17);
    // Index 2 lies beyond the one frame of the layout set below. It must still come back as 2, so
    // the index is archived as it stands and not clamped to the layout.
    element->setRealIndexInSpread(2);
    element->setImageUUID(QStringLiteral("aaaa"));
    element->setUniqueKeyInTimeline(QStringLiteral("bbbb"));
    element->setLayout(oneFrameLayout(QRectF(10, 20, 300, 200)));
    element->setHasForcedOrientation(true);
    element->setIsCustom(true);
    element->setIsPriority(true);
    element->setHasDivider(true);
    element->setCustomSpreadImageUUID(QStringList{QStringLiteral("aaaa"), QStringLiteral("cccc")});
    element->setOriginOffset(QPointF(0.25, -0.5));
    element->setZoomScale(1.1);
    element->setOriginOffsetForSquare(QPointF(0.125, 0.75));
    element->setZoomScaleForSquare(1.3);
    element->setRotateAngle(0.1);
    element->setFlipType(3);
    element->setStrokeColor(QColor(255, 0, 0));
    element->setStrokeType(2);
    element->setStrokeWidth(0.05);
    element->setStoredUnitType(2);
    element->setOpacity(0.4);

    const auto decoded = roundTrip<TimelineElement>(*element, AlbumArchive::archiveClassList());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->uuid(), element->uuid());
    EXPECT_EQ(decoded->spreadIndex(), 4);
    EXPECT_EQ(decoded->index(), 17);
    EXPECT_EQ(decoded->realIndexInSpread(), 2);
    EXPECT_EQ(decoded->imageUUID(), QStringLiteral("aaaa"));
    EXPECT_EQ(decoded->uniqueKeyInTimeline(), QStringLiteral("bbbb"));
    ASSERT_NE(decoded->layout(), nullptr);
    EXPECT_EQ(decoded->layout()->arrayFrames().first()->frame(), QRectF(10, 20, 300, 200));
    EXPECT_TRUE(decoded->hasForcedOrientation());
    EXPECT_TRUE(decoded->isCustom());
    EXPECT_TRUE(decoded->isPriority());
    EXPECT_TRUE(decoded->hasDivider());
    EXPECT_EQ(decoded->customSpreadImageUUID(),
              (QStringList{QStringLiteral("aaaa"), QStringLiteral("cccc")}));
    EXPECT_EQ(decoded->originOffset(), QPointF(0.25, -0.5));
    // The archive stores this number as a float. 1.1 comes back as the double nearest to 1.1f,
    // about 1.10000002, so comparing with plain 1.1 would fail.
    EXPECT_EQ(decoded->zoomScale(), double(1.1f));
    EXPECT_EQ(decoded->originOffsetForSquare(), QPointF(0.125, 0.75));
    EXPECT_EQ(decoded->zoomScaleForSquare(), double(1.3f));
    EXPECT_EQ(decoded->rotateAngle(), double(0.1f));
    EXPECT_EQ(decoded->flipType(), 3);
    EXPECT_EQ(decoded->strokeColor(), QColor(255, 0, 0));
    EXPECT_EQ(decoded->strokeType(), 2);
    EXPECT_EQ(decoded->strokeWidth(), double(0.05f));
    EXPECT_EQ(decoded->storedUnitType(), 2);
    EXPECT_EQ(decoded->opacity(), double(0.4f));
    // Not archived.
    EXPECT_EQ(decoded->outputImageScaleFactor(), 0.0);
    // The link to the parent is not part of the archive. Whoever decodes a lone element has to
    // attach it to a parent again before it can reach a document.
    EXPECT_EQ(decoded->parentAlbumObject(), nullptr);
}

TEST(TimelineElementTest, DecodingFillsMissingAndZeroValues)
{
    // Each case writes just the keys it is about into an otherwise bare archive, then looks at the
    // decoded element. An encoder that does nothing stands for a missing key.
    struct Case
    {
        const char *name;
        std::function<void(KeyedArchiver &)> encode;
        std::function<void(const TimelineElement &)> check;
    };
    // Absent and zero are not treated alike. A missing opacity becomes 1 but a stored 0 stays 0,
    // since fully transparent is a valid choice, so the decoder has to ask whether the key exists.
    // A zoom of 0 is replaced by 1.
    const Case cases[] = {
        {"no opacity gives 1", [](KeyedArchiver &) {},
         [](const TimelineElement &e) { EXPECT_EQ(e.opacity(), 1.0); }},
        {"opacity 0 stays 0",
         [](KeyedArchiver &c) { c.encodeFloat(QStringLiteral("opacity"), 0.0f); },
         [](const TimelineElement &e) { EXPECT_EQ(e.opacity(), 0.0); }},
        {"zoom 0 gives 1",
         [](KeyedArchiver &c) {
             c.encodeFloat(QStringLiteral("zoomScale"), 0.0f);
             c.encodeFloat(QStringLiteral("zoomScaleForSquare"), 0.0f);
         },
         [](const TimelineElement &e) {
             EXPECT_EQ(e.zoomScale(), 1.0);
             EXPECT_EQ(e.zoomScaleForSquare(), 1.0);
         }},
        {"no colour gives black", [](KeyedArchiver &) {},
         [](const TimelineElement &e) { EXPECT_EQ(e.strokeColor(), QColor(Qt::black)); }},
        {"no slot key gives the image",
         [](KeyedArchiver &c) {
             c.encodeString(QStringLiteral("image_uuid"), QStringLiteral("x"));
         },
         [](const TimelineElement &e) { EXPECT_EQ(e.uniqueKeyInTimeline(), QStringLiteral("x")); }},
        {"stored unit read as 32 bits",
         [](KeyedArchiver &c) { c.encodeInt64(QStringLiteral("storedUnit"), 3); },
         [](const TimelineElement &e) { EXPECT_EQ(e.storedUnitType(), 3); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FVError error;
        // The cast gives null both when decoding fails and when the root object has another type.
        // The assertion then ends the whole test, so the remaining cases are not run.
        const auto element =
            std::dynamic_pointer_cast<TimelineElement>(KeyedUnarchiver::unarchivedObject(
                rawArchive(QStringLiteral("TimelineElement"), c.encode),
                AlbumArchive::archiveClassList(), &error));
        ASSERT_NE(element, nullptr) << error.message.toStdString();
        c.check(*element);
        // The default zooms hold 1 in every case, even where the archive carries a zoom of 0. They
        // also serve as divisors for individual images, so they must not be 0.
        EXPECT_EQ(element->defaultZoomScaleValue(), 1.0);
        EXPECT_EQ(element->defaultSquareZoomScaleValue(), 1.0);
    }
}

TEST(TimelineElementTest, DecodedElementKeepsItsArchivedSquareCrop)
{
    const TimelineElementPtr element = TimelineElement::create();
    element->setLayout(oneFrameLayout(QRectF(0, 0, 100, 100)));
    element->setRealIndexInSpread(0);
    // An offset of zero is the hard case, as it equals the offset of an element that was never
    // cropped. Only the sentinel in the default lets the decoded element show that this zero was
    // stored and must be kept.
    element->setOriginOffsetForSquare(QPointF(0, 0));
    const auto decoded = roundTrip<TimelineElement>(*element, AlbumArchive::archiveClassList());
    ASSERT_NE(decoded, nullptr);
    // The sentinel never equals a real offset, so the automatic crop leaves the stored one.
    EXPECT_EQ(decoded->defaultOriginOffsetForSquare(),
              QPointF(TimelineElement::kDecodedSquareOffsetSentinel,
                      TimelineElement::kDecodedSquareOffsetSentinel));
    EXPECT_EQ(decoded->originOffsetForSquare(), QPointF(0, 0));
}

TEST(TimelineElementTest, OrientationComesFromTheImageLibrary)
{
    TestAlbumDocument document;
    const QString landscape = document.images.add(true).uuidText;
    const QString portrait = document.images.add(false).uuidText;
    const SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
    struct Case
    {
        const char *name;
        QString uuid;
        bool forced;
        bool expected;
    };
    // For an element with an image identifier, the forced flag inverts what the library says:
    // landscape with the flag gives false, and an unknown image counts as portrait, so with the
    // flag it gives true. With no identifier the answer is landscape whatever the flag says.
    const Case cases[] = {
        {"no image identifier", QString(), false, true},
        {"no image identifier, forced", QString(), true, true},
        {"landscape image", landscape, false, true},
        {"landscape image, forced", landscape, true, false},
        {"portrait image", portrait, false, false},
        {"unknown image", QStringLiteral("ffff"), false, false},
        {"unknown image, forced", QStringLiteral("ffff"), true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TimelineElementPtr element = TimelineElement::createWithParentObject(spread);
        element->setImageUUID(c.uuid);
        element->setHasForcedOrientation(c.forced);
        EXPECT_EQ(element->isLandscape(), c.expected);
    }
    // Without any document only the forced flag speaks.
    const TimelineElementPtr orphan = TimelineElement::create();
    // The same landscape image with the flag set gives false under a document, as the cases above
    // show. Here the answer is true, because without a document the image cannot be looked up and
    // the flag is returned as it is.
    orphan->setImageUUID(landscape);
    orphan->setHasForcedOrientation(true);
    EXPECT_TRUE(orphan->isLandscape());
}

TEST(TimelineElementTest, FrameTypeSelectsSquareOrOrdinaryCrop)
{
    const TimelineElementPtr element = TimelineElement::create();
    element->setOriginOffset(QPointF(0.1, 0.2));
    element->setOriginOffsetForSquare(QPointF(0.3, 0.4));
    element->setZoomScale(2.0);
    element->setZoomScaleForSquare(3.0);
    element->setDefaultZoomScaleValue(1.25);
    element->setDefaultSquareZoomScaleValue(1.5);
    // Frame type 2 is the one tested type that selects the square values; 0, 1 and 3 use the
    // ordinary ones. The zoom for individual images is the chosen zoom divided by its default: 2.0
    // / 1.25 = 1.6 here, and 3.0 / 1.5 = 2.0 for type 2.
    for (const qint32 type : {0, 1, 3}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(element->originOffsetForFrameType(type), QPointF(0.1, 0.2));
        EXPECT_EQ(element->zoomScaleForFrameType(type), 2.0);
        EXPECT_EQ(element->zoomScaleWithIndividualImagesForFrameType(type), 1.6);
    }
    EXPECT_EQ(element->originOffsetForFrameType(2), QPointF(0.3, 0.4));
    EXPECT_EQ(element->zoomScaleForFrameType(2), 3.0);
    EXPECT_EQ(element->zoomScaleWithIndividualImagesForFrameType(2), 2.0);
}

TEST(TimelineElementTest, SquareCropFollowsFacesUntilTheUserMovesIt)
{
    TestAlbumDocument document;
    TestImage &image = document.images.add(true);
    image.bigSize = QSizeF(300, 200);
    // The face spans 200 to 240 across an image 300 wide, so its centre at 220 lies right of the
    // image's centre at 150. A square crop that follows it must therefore move away from zero.
    image.faces = {QStringLiteral("{{200, 50}, {40, 40}}")};
    const SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
    const TimelineElementPtr element = TimelineElement::createWithParentObject(spread);
    element->setImageUUID(image.uuidText);
    element->setLayout(oneFrameLayout(QRectF(0, 0, 100, 100)));

    element->setRealIndexInSpread(-1);
    element->update();
    EXPECT_EQ(element->originOffsetForSquare(), QPointF(0, 0)) << "no frame for index -1";

    element->setRealIndexInSpread(0);
    // A frame alone is not enough, since the crop also needs the size of the large image. An
    // update that cannot measure it leaves the offset at zero, so a later update can still do the
    // work.
    image.hasBigImage = false;
    element->update();
    EXPECT_EQ(element->originOffsetForSquare(), QPointF(0, 0)) << "no large version to measure";

    image.hasBigImage = true;
    element->update();
    const QPointF automatic = element->originOffsetForSquare();
    EXPECT_NE(automatic, QPointF(0, 0));
    // The automatic offset is also kept as the default. An offset that still equals its default
    // counts as untouched, while a different one counts as the user's own.
    EXPECT_EQ(element->defaultOriginOffsetForSquare(), automatic);

    element->setOriginOffsetForSquare(QPointF(0.05, 0));
    // The face moves to the left part of the image, where an automatic crop would give another
    // result. The unchanged offset therefore shows that the update left the crop alone.
    image.faces = {QStringLiteral("{{10, 50}, {40, 40}}")};
    element->update();
    EXPECT_EQ(element->originOffsetForSquare(), QPointF(0.05, 0)) << "the user's crop stays";
}

TEST(TimelineElementTest, IndividualPrintZoomKeepsAZoomTheUserRaised)
{
    TestAlbumDocument document;
    QVariantMap specification = TestAlbumDocument::squareSpecification();
    specification.insert(QStringLiteral("individual_image_bleed"), 0.0);
    specification.insert(QStringLiteral("individual_image_trim"), 0.1); // 30 px at 300 dpi
    document.album->setSpecificationsOptions(specification);
    const SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
    const TimelineElementPtr element = TimelineElement::createWithParentObject(spread);
    element->setLayout(oneFrameLayout(QRectF(0, 0, 300, 200)));

    element->calculateZoomForIndividualPrint();
    EXPECT_EQ(element->zoomScale(), 1.0) << "index -1 has no frame";

    element->setRealIndexInSpread(0);
    element->calculateZoomForIndividualPrint();
    // The trim is added on both sides of the frame's width: (300 + 2 * 30) / 300 = 1.2. Taking the
    // height of 200 instead would give 1.3. The trim passes through a float, so the exact result
    // lies slightly above 1.2 and the expectation repeats that narrowing.
    const double required = (300 + 2 * double(0.1f) * 300) / 300;
    EXPECT_DOUBLE_EQ(element->defaultZoomScaleValue(), required);
    EXPECT_DOUBLE_EQ(element->zoomScale(), required);
    EXPECT_DOUBLE_EQ(element->zoomScaleForSquare(), required);

    // 3.0 already exceeds the required 1.2, so there is enough image around the frame and the
    // calculation must not lower it.
    element->setZoomScale(3.0);
    element->calculateZoomForIndividualPrint();
    EXPECT_EQ(element->zoomScale(), 3.0);
}

TEST(TimelineElementTest, ContentHashIsTheDigestOfTheDocumentedText)
{
    const TimelineElementPtr element = TimelineElement::create();
    element->setImageUUID(QStringLiteral("abc"));
    element->setOriginOffset(QPointF(0.5, 0));
    // As a double 1.255 lies just below its decimal value, so two decimals give 1.25 and not 1.26.
    // Zooms that agree after this rounding produce the same text and hence the same hash.
    element->setZoomScale(1.255);
    element->setFlipType(3);
    element->setStrokeColor(QColor(255, 0, 0));
    element->setStrokeWidth(0.1);
    element->setStoredUnitType(2);
    // Names, order, spacing and number formats are all part of the digested text, so changing any
    // of them changes the hash of every element. Flags are written as 0 or 1, offsets without
    // padding, and the caller's string comes last.
    const QString text = QStringLiteral(
        "_imageUUID:abc, _isCustom:0, _hasForcedOrientation:0, _isLandscape:0, "
        "_originOffset:{0.5, 0}, _zoomScale:1.25, _rotateAngle:0.00, _flipType:3, "
        "_originOffsetForSquare:{0, 0}, _zoomScaleForSquare:1.00, _storedUnitType:2, "
        "_strokeColor:#ff0000, _strokeWidth:0.10, _strokeType:0, _opacity:1.00 contentHash:x");
    EXPECT_EQ(element->objectHashWithString(QStringLiteral("x")),
              Utilities::stringMD5HashWithString(text));

    // Square-only changes change the hash too.
    const QString before = element->objectHashWithString(QStringLiteral("x"));
    // The text goes from _zoomScaleForSquare:1.00 to 2.00 while the ordinary zoom stays at 1.25.
    element->setZoomScaleForSquare(2.0);
    EXPECT_NE(element->objectHashWithString(QStringLiteral("x")), before);
}
