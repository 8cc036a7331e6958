/*
 * Checks a designer frame whose geometry lives in a shared layout frame: its defaults, the
 * forwarding of rectangle and index, the forced orientation rule, and what a keyed archive keeps.
 * The archive cases encode an object, inspect the raw keys and kinds, then decode a second object
 * and compare it by value. Raw archives written key by key supply the inputs with absent keys or
 * with an object of the wrong class.
 */
#include "DesignerObjectsTestSupport.h"

#include <designer/objects/DVFrame.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/objects/DVStaticGuide.h>
#include <templates/LayoutFrame.h>

#include <ArchiveInspection.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

LayoutFramePtr layoutFrame(const QRectF &rect)
{
    auto frame = std::make_shared<LayoutFrame>();
    frame->setFrame(rect);
    return frame;
}

// Sets just the landscape flag and leaves the rest of the placement at its defaults, so the
// orientation cases turn on that flag and the rectangle alone.
DVImageFramePtr placement(bool landscape)
{
    auto image = std::make_shared<DVImageFrame>();
    image->setIsLandscape(landscape);
    return image;
}

} // namespace

TEST(DVFrameTest, NewFrameWrapsTheLayoutFrameWithDefaults)
{
    const LayoutFramePtr wrapped = layoutFrame(QRectF(100, 50, 400, 300));
    const DVFrame frame(wrapped);
    EXPECT_EQ(frame.originalLayoutFramePtr(), wrapped);
    EXPECT_EQ(frame.originalLayoutFrame(), wrapped.get());
    // The identifier is upper-case hex in groups of 8-4-4-4-12, without braces.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(frame.uuid())
                    .hasMatch())
        << frame.uuid().toStdString();
    // Two wrappers around the same layout frame differ in identifier: it belongs to the wrapper,
    // not to the geometry they share.
    EXPECT_NE(DVFrame(wrapped).uuid(), frame.uuid());
    EXPECT_EQ(frame.opacity(), 1.0);
    EXPECT_EQ(frame.imageFrame(), nullptr);
    // An invalid colour is what marks a frame without a border, so black or transparent can still
    // be real border colours.
    EXPECT_FALSE(frame.strokeColor().isValid());
    EXPECT_EQ(frame.strokeWidth(), 0.0);
    EXPECT_EQ(frame.strokeUnitType(), 0);
}

TEST(DVFrameTest, FrameAndIndexGoToTheWrappedLayoutFrame)
{
    const LayoutFramePtr wrapped = layoutFrame(QRectF(100, 50, 400, 300));
    DVFrame frame(wrapped);
    EXPECT_EQ(frame.frame(), QRectF(100, 50, 400, 300));

    frame.setFrame(QRectF(1, 2, 3, 4));
    EXPECT_EQ(wrapped->frame(), QRectF(1, 2, 3, 4));
    EXPECT_EQ(frame.frame(), QRectF(1, 2, 3, 4));

    // One call writes three places: the object's own index and both order numbers of the layout
    // frame.
    frame.setIndex(7);
    EXPECT_EQ(frame.index(), 7);
    EXPECT_EQ(wrapped->layoutOrder(), 7);
    EXPECT_EQ(wrapped->ordinalNumber(), 7);

    // Another layout frame takes over; the old one is no longer touched.
    const LayoutFramePtr translated = layoutFrame(QRectF(10, 10, 20, 20));
    frame.setNewLayoutFrame(translated);
    frame.setFrame(QRectF(5, 5, 5, 5));
    EXPECT_EQ(translated->frame(), QRectF(5, 5, 5, 5));
    // The first layout frame still holds the rectangle written before the swap; the later (5, 5,
    // 5, 5) reached just the new one.
    EXPECT_EQ(wrapped->frame(), QRectF(1, 2, 3, 4));
}

TEST(DVFrameTest, WithoutLayoutFrameTheGeometryIsZeroAndTheIndexIsStillStored)
{
    DVFrame frame(nullptr);
    // With no layout frame the rectangle has nowhere to go and is dropped without an error. The
    // index has a field in the object itself, so the 3 set below survives.
    frame.setFrame(QRectF(1, 2, 3, 4));
    EXPECT_EQ(frame.frame(), QRectF());
    frame.setIndex(3);
    EXPECT_EQ(frame.index(), 3);
    EXPECT_EQ(frame.description(), QStringLiteral("{{0, 0}, {0, 0}}"));
}

TEST(DVFrameTest, ForcedOrientationByFrameShapeAndPlacement)
{
    struct Case
    {
        const char *name;
        QRectF rect;
        std::optional<bool> landscape; // none: an empty frame
        bool forced;
    };
    // A frame forces the orientation when it is not square and the image lies the other way: a
    // portrait image in 300 by 200 is forced, a landscape one is not. 330 by 300 gives 1.1, still
    // square, and a square forces neither. Without an image the answers match those for a portrait
    // image, so an empty horizontal frame counts as forced.
    const Case cases[] = {
        {"landscape in horizontal", {0, 0, 300, 200}, true, false},
        {"portrait in horizontal", {0, 0, 300, 200}, false, true},
        {"landscape in vertical", {0, 0, 200, 300}, true, true},
        {"portrait in vertical", {0, 0, 200, 300}, false, false},
        {"landscape in square", {0, 0, 300, 300}, true, false},
        {"portrait in square", {0, 0, 300, 300}, false, false},
        // Ratios from 0.9 to 1.1 count as square.
        {"portrait in nearly square", {0, 0, 330, 300}, false, false},
        {"empty horizontal", {0, 0, 300, 200}, std::nullopt, true},
        {"empty vertical", {0, 0, 200, 300}, std::nullopt, false},
        {"empty square", {0, 0, 300, 300}, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DVFrame frame(layoutFrame(c.rect));
        if (c.landscape)
            frame.setImageFrame(placement(*c.landscape));
        EXPECT_EQ(frame.imageHasForcedOrientation(), c.forced);
    }
}

TEST(DVFrameTest, ArchiveTakesGeometryFromTheLayoutFrameAndKeepsTheBorder)
{
    // The x of 100.25 shows where the decoded geometry comes from. The layout frame rounds it to
    // 100.3 in its archive, whereas a plain single-precision float would hold 100.25 exactly.
    const LayoutFramePtr wrapped = layoutFrame(QRectF(100.25, 50, 400, 300));
    DVFrame frame(wrapped);
    // Has to come before the two setters on the layout frame below: setIndex writes both order
    // numbers, so a later call would replace the 2 and the 1 with 4.
    frame.setIndex(4);
    // The layout may number its frames apart from the object's own index.
    wrapped->setLayoutOrder(2);
    wrapped->setOrdinalNumber(1);
    frame.setRotateAngle(0.1);
    frame.setOpacity(0.3);
    frame.setStrokeColor(QColor(255, 0, 0));
    frame.setStrokeWidth(0.125);
    frame.setStrokeUnitType(2);
    frame.setSelected(true);
    auto image = std::make_shared<DVImageFrame>();
    image->setUuid(QStringLiteral("0123456789abcdef0123456789abcdef"));
    image->setRotateAngle(-0.2);
    image->setZoomScale(1.3);
    image->setOriginOffset(QPointF(0.1, -0.4));
    image->setFlipType(DVImageFrame::FlipHorizontal | DVImageFrame::FlipVertical);
    image->setIsLandscape(true);
    image->setProofingImageNumber(12);
    image->setProofingImageName(QStringLiteral("IMG_0012"));
    frame.setImageFrame(image);

    const QByteArray archive = KeyedArchiver::archivedData(frame);
    // value() yields an empty result when the archive holds no DVFrame, so the key checks below
    // then fail one by one instead of crashing.
    const ArchivedKinds frameKeys =
        archivedObjectsByClass(archive).value(QStringLiteral("DVFrame")).value(0);
    // The frame writes its own rectangle keys besides the layout frame object, though reading
    // takes the geometry from the latter. This looks for the named keys only, so the border keys
    // do not disturb it.
    for (const char *key : {"uuid", "frame_x", "frame_y", "frame_width", "frame_height",
                            "rotateAngle", "index", "layoutFrame", "imageFrame", "opacity"})
        EXPECT_TRUE(frameKeys.contains(QString::fromLatin1(key))) << key;
    const ArchivedKinds imageKeys = withBaseKeys({
        {"zoomScale", "real"},
        {"originOffset_x", "real"},
        {"originOffset_y", "real"},
        {"flipType", "integer"},
        {"isLandscape", "bool"},
        {"proofingImageNumber", "integer"},
        {"proofingImageName", "reference"},
    });
    // Unlike the frame's check, this compares the whole map with its kinds, so an extra, absent or
    // retyped key fails too.
    EXPECT_EQ(archivedObjectsByClass(archive).value(QStringLiteral("DVImageFrame")).value(0),
              imageKeys);

    const auto read = decodedDesignerObject<DVFrame>(archive);
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->originalLayoutFrame());
    // Decoding builds a layout frame of its own, so changes to the decoded object cannot reach the
    // original's geometry.
    EXPECT_NE(read->originalLayoutFrame(), wrapped.get());
    EXPECT_EQ(read->uuid(), frame.uuid());
    EXPECT_EQ(read->frame(), QRectF(100.3, 50, 400, 300)); // the layout frame's archive rounding
    EXPECT_EQ(read->index(), 4);
    // Index and layout order are restored apart. If reading pushed the index into the layout
    // frame, as setIndex does, this would be 4.
    EXPECT_EQ(read->originalLayoutFrame()->layoutOrder(), 2);
    // The angle passes through a float in the archive, so 0.1 comes back slightly off and a
    // comparison with the plain double would fail.
    EXPECT_EQ(read->rotateAngle(), single(0.1));
    EXPECT_EQ(read->opacity(), single(0.3));
    EXPECT_EQ(read->strokeColor(), QColor(255, 0, 0));
    // 0.125 is a power of two and exact in single precision, so it needs no narrowing here.
    EXPECT_EQ(read->strokeWidth(), 0.125);
    EXPECT_EQ(read->strokeUnitType(), 2);
    EXPECT_FALSE(read->selected());

    const DVImageFrame *readImage = read->imageFrame();
    ASSERT_TRUE(readImage);
    EXPECT_EQ(readImage->uuid(), image->uuid());
    EXPECT_EQ(readImage->rotateAngle(), single(-0.2));
    EXPECT_EQ(readImage->zoomScale(), single(1.3));
    EXPECT_EQ(readImage->originOffset(), QPointF(single(0.1), single(-0.4)));
    // Horizontal and vertical flips are separate bits in one integer, and both set give 3.
    EXPECT_EQ(readImage->flipType(), 3);
    EXPECT_TRUE(readImage->isLandscape());
    EXPECT_EQ(readImage->proofingImageNumber(), 12);
    EXPECT_EQ(readImage->proofingImageName(), QStringLiteral("IMG_0012"));
}

TEST(DVFrameTest, ArchiveOfAnEmptyFrameHasNoImageAndAnOlderArchiveNoBorder)
{
    const DVFrame empty(layoutFrame(QRectF(0, 0, 10, 10)));
    const QByteArray archive = KeyedArchiver::archivedData(empty);
    // An empty frame leaves the key out altogether.
    EXPECT_FALSE(archivedObjectsByClass(archive)
                     .value(QStringLiteral("DVFrame"))
                     .value(0)
                     .contains(QStringLiteral("imageFrame")));
    const auto read = decodedDesignerObject<DVFrame>(archive);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->imageFrame(), nullptr);
    EXPECT_FALSE(read->strokeColor().isValid());

    // An archive made without the border keys reads without a border.
    LayoutFrame layout;
    // The callback holds layout by reference, so layout must stay alive until the object has been
    // archived. It writes no index, rotation or border keys.
    const RawArchiveObject older(
        QStringLiteral("DVFrame"),
        [&layout](KeyedArchiver &coder) {
            coder.encodeString(QStringLiteral("uuid"), QStringLiteral("OLD"));
            coder.encodeObject(QStringLiteral("layoutFrame"), &layout);
            coder.encodeFloat(QStringLiteral("opacity"), 0.5f);
        },
        {QStringLiteral("DVFrame"), QStringLiteral("DVObject"), QStringLiteral("NSObject")});
    const auto readOlder = decodedDesignerObject<DVFrame>(KeyedArchiver::archivedData(older));
    ASSERT_TRUE(readOlder);
    EXPECT_EQ(readOlder->uuid(), QStringLiteral("OLD"));
    EXPECT_EQ(readOlder->opacity(), 0.5);
    EXPECT_FALSE(readOlder->strokeColor().isValid());
    EXPECT_EQ(readOlder->strokeWidth(), 0.0);
    EXPECT_EQ(readOlder->strokeUnitType(), 0);
}

TEST(DVFrameTest, ImagePlacementWithoutProofingKeysHasNoNumberButANewOneHasZero)
{
    // A placement made in code starts at 0, while one read from an archive without the number key
    // gets -1 below, so the two can be told apart.
    EXPECT_EQ(DVImageFrame().proofingImageNumber(), 0);
    EXPECT_TRUE(DVImageFrame().proofingImageName().isEmpty());

    const RawArchiveObject older(
        QStringLiteral("DVImageFrame"),
        [](KeyedArchiver &coder) {
            coder.encodeString(QStringLiteral("uuid"), QStringLiteral("IMAGE"));
            coder.encodeFloat(QStringLiteral("zoomScale"), 1.5f);
        },
        {QStringLiteral("DVImageFrame"), QStringLiteral("DVObject"), QStringLiteral("NSObject")});
    const auto read = decodedDesignerObject<DVImageFrame>(KeyedArchiver::archivedData(older));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uuid(), QStringLiteral("IMAGE"));
    EXPECT_EQ(read->zoomScale(), 1.5);
    EXPECT_EQ(read->proofingImageNumber(), -1);
    EXPECT_TRUE(read->proofingImageName().isEmpty());
}

TEST(DVFrameTest, ArchiveWithObjectsOfTheWrongClassIsRefused)
{
    // A guide is a valid archive object in itself, so what is wrong in these archives is its class
    // under the given key, not their structure.
    DVStaticGuide guide;
    for (const char *key : {"layoutFrame", "imageFrame"}) {
        SCOPED_TRACE(key);
        const RawArchiveObject damaged(QStringLiteral("DVFrame"), [&](KeyedArchiver &coder) {
            coder.encodeObject(QString::fromLatin1(key), &guide);
        });
        // Made anew in each round, so a message left from the first key cannot satisfy the check
        // for the second.
        FVError error;
        EXPECT_FALSE(decodedDesignerObject<DVFrame>(KeyedArchiver::archivedData(damaged), &error));
        EXPECT_FALSE(error.message.isEmpty());
    }
}
