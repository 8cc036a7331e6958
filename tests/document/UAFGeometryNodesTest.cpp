/*
 * Writes points, sizes and rects into JSON nodes through their serializers and reads them back
 * through the matching deserializers. Coordinates are doubles in memory but single precision in
 * the node, so expected values are the nearest floats, not the doubles put in. A second test gives
 * the readers incomplete or mistyped nodes and null pointers, where a component that cannot be
 * read becomes 0.
 */
#include "DocumentTestSupport.h"

#include <document/UAFDictionaryToPointDeserializer_1_0_0.h>
#include <document/UAFDictionaryToRectDeserializer_1_0_0.h>
#include <document/UAFDictionaryToSizeDeserializer_1_0_0.h>
#include <document/UAFPointToDictionarySerializer_1_0_0.h>
#include <document/UAFRecTotDictionarySerializer_1_0_0.h>
#include <document/UAFSizeToDictionarySerializer_1_0_0.h>

#include <gtest/gtest.h>

using nlohmann::json;

TEST(UAFGeometryNodesTest, ValuesAreWrittenInSinglePrecision)
{
    // 0.1 has no exact float: narrowing gives 0.10000000149011612, and that widened value is what
    // the node holds.
    const json point = *UAFPointToDictionarySerializer_1_0_0(QPointF(0.1, 2)).serializedObject();
    EXPECT_EQ(point, (json{{"x", 0.10000000149011612}, {"y", 2.0}}));
    const QPointF read = UAFDictionaryToPointDeserializer_1_0_0(&point).deserializedObject();
    EXPECT_EQ(read, QPointF(0.10000000149011612, 2));

    const json size = *UAFSizeToDictionarySerializer_1_0_0(QSizeF(2048.7, 1536)).serializedObject();
    EXPECT_EQ(UAFDictionaryToSizeDeserializer_1_0_0(&size).deserializedObject(),
              QSizeF(2048.699951171875, 1536));

    // Not normalised: negative and zero extents stay as they are.
    const json rect =
        *UAFRecTotDictionarySerializer_1_0_0(QRectF(10, -5, -20, 0)).serializedObject();
    EXPECT_EQ(rect, (json{{"x", 10.0}, {"y", -5.0}, {"width", -20.0}, {"height", 0.0}}));
    const QRectF back = UAFDictionaryToRectDeserializer_1_0_0(&rect).deserializedObject();
    // Checked component by component: a normalised rect would come back as (-10, -5, 20, 0).
    EXPECT_EQ(back.x(), 10);
    EXPECT_EQ(back.y(), -5);
    EXPECT_EQ(back.width(), -20);
    EXPECT_EQ(back.height(), 0);
}

TEST(UAFGeometryNodesTest, MissingOrOddValuesReadAsZero)
{
    struct Case
    {
        const char *name;
        json node;
        QSizeF size;
    };
    // Components are read independently: the text "5" gives width 0 while the height 7 beside it
    // still counts.
    const Case cases[] = {
        {"empty object", json::object(), QSizeF(0, 0)},
        {"width only", json{{"width", 5}}, QSizeF(5, 0)},
        {"null", json(), QSizeF(0, 0)},
        {"text in place of a number", json{{"width", "5"}, {"height", 7}}, QSizeF(0, 7)},
        {"no object", json::array({1, 2}), QSizeF(0, 0)},
        {"other keys ignored", json{{"w", 3}, {"height", 4}, {"depth", 9}}, QSizeF(0, 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UAFDictionaryToSizeDeserializer_1_0_0(&c.node).deserializedObject(), c.size);
    }
    // A null pointer is a separate input from the JSON null in the table; both read as zero.
    EXPECT_EQ(UAFDictionaryToSizeDeserializer_1_0_0(nullptr).deserializedObject(), QSizeF(0, 0));
    EXPECT_EQ(UAFDictionaryToPointDeserializer_1_0_0(nullptr).deserializedObject(), QPointF(0, 0));
    EXPECT_EQ(UAFDictionaryToRectDeserializer_1_0_0(nullptr).deserializedObject(), QRectF());
}
