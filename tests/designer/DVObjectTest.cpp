/*
 * Checks what the designer objects share: type tag, archived class list, defaults and the base
 * fields that survive a round trip. The archive cases encode an object, inspect its classes or
 * keys, and decode it through the DVObject base, so the concrete class has to come from the
 * archive itself.
 */
#include "DesignerObjectsTestSupport.h"

#include <designer/objects/DVFrame.h>
#include <designer/objects/DVImageFrame.h>
#include <designer/objects/DVObject.h>
#include <designer/objects/DVStaticGuide.h>
#include <designer/objects/DVTextFrame.h>
#include <templates/LayoutFrame.h>

#include <ArchiveInspection.h>

#include <gtest/gtest.h>

namespace {

// Nothing needs overriding: the test wants just a non-null pointer, to show that it is not
// restored from an archive.
struct TestDelegate : DVObjectDelegate
{
};

} // namespace

TEST(DVObjectTest, EveryKindAnswersItsTypeTagAndArchiveClasses)
{
    struct Case
    {
        const char *name;
        std::shared_ptr<DVObject> object;
        qint32 tag;
        QStringList classes;
    };
    // The tags are single bits, but the image placement shares 1 with the plain object. The tag
    // cannot tell those two apart, which is why the class name is checked after decoding as well.
    // Each class list runs from the object's own class up to NSObject.
    const Case cases[] = {
        {"plain object", std::make_shared<DVObject>(), 1, {"DVObject", "NSObject"}},
        {"user guide",
         std::make_shared<DVStaticGuide>(),
         2,
         {"DVStaticGuide", "DVObject", "NSObject"}},
        {"text frame", std::make_shared<DVTextFrame>(), 4, {"DVTextFrame", "DVObject", "NSObject"}},
        {"image frame",
         std::make_shared<DVFrame>(std::make_shared<LayoutFrame>()),
         8,
         {"DVFrame", "DVObject", "NSObject"}},
        {"image placement",
         std::make_shared<DVImageFrame>(),
         1,
         {"DVImageFrame", "DVObject", "NSObject"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.object->objectProperties(), c.tag);
        const QByteArray archive = KeyedArchiver::archivedData(*c.object);
        EXPECT_EQ(archivedClassHierarchy(archive, c.classes.first()), c.classes);
        const auto read = decodedDesignerObject<DVObject>(archive);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->objectProperties(), c.tag);
        EXPECT_EQ(read->archiveClassName(), c.classes.first());
    }
}

TEST(DVObjectTest, NewObjectIsEmptyAndDescribesItsFrame)
{
    DVObject object;
    EXPECT_TRUE(object.uuid().isEmpty());
    EXPECT_EQ(object.frame(), QRectF());
    EXPECT_EQ(object.rotateAngle(), 0.0);
    EXPECT_EQ(object.index(), 0);
    EXPECT_FALSE(object.selected());
    EXPECT_EQ(object.delegate(), nullptr);

    object.setFrame(QRectF(10.5, 20, 300, 0.25));
    // The form is {{x, y}, {width, height}}, and whole numbers carry no decimal point.
    EXPECT_EQ(object.description(), QStringLiteral("{{10.5, 20}, {300, 0.25}}"));
}

TEST(DVObjectTest, ArchiveKeepsBaseFieldsInSinglePrecisionAndNotSelectionOrView)
{
    TestDelegate view;
    DVObject object;
    object.setUuid(QStringLiteral("OBJECT-1"));
    object.setFrame(QRectF(0.1, 2048.3, 1e-3, 511.7));
    object.setRotateAngle(0.7853981633974483);
    object.setIndex(9007199254740993); // beyond double precision: kept as an integer
    object.setSelected(true);
    object.setDelegate(&view);

    const QByteArray archive = KeyedArchiver::archivedData(object);
    const auto objects = archivedObjectsByClass(archive).value(QStringLiteral("DVObject"));
    ASSERT_EQ(objects.size(), 1);
    // An exact match with the base keys alone, so a key for the selection or the delegate would
    // fail here.
    EXPECT_EQ(objects.first(), withBaseKeys({}));

    const auto read = decodedDesignerObject<DVObject>(archive);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uuid(), QStringLiteral("OBJECT-1"));
    // The float nearest to 0.1, written out in full so that this check does not depend on the
    // single() helper.
    EXPECT_EQ(read->frame().x(), 0.100000001490116119384765625);
    EXPECT_EQ(read->frame(), QRectF(single(0.1), single(2048.3), single(1e-3), single(511.7)));
    EXPECT_EQ(read->rotateAngle(), single(0.7853981633974483));
    // This is 2^53 + 1; a trip through a double would give 9007199254740992.
    EXPECT_EQ(read->index(), 9007199254740993);
    EXPECT_FALSE(read->selected());
    EXPECT_EQ(read->delegate(), nullptr);
}
