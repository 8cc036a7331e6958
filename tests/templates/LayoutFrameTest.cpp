/*
 * Fixes what a LayoutFrame keeps when it is written and read back as JSON or as a keyed archive,
 * and what its copy, hash, debug map and bleed flags give. The two stored forms differ in the
 * fields they hold, in rounding and in the values used for missing keys, so most expectations come
 * in pairs. sampleFrame supplies a frame with more decimals than either form returns;
 * archiveRoundTrip encodes a frame and hands the bytes to decodeFrame. Two stand-alone Archivable
 * classes write archives that LayoutFrame itself would not write, to exercise its reader.
 */
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>

#include <platform/Assert.h>
#include <platform/CrashReportClient.h>
#include <platform/KeyedArchive.h>

#include <QCryptographicHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// Gives null when the archive holds something other than a LayoutFrame, since the cast then fails.
// The error check is a non-fatal EXPECT, so callers must ASSERT the pointer before they use it.
LayoutFramePtr decodeFrame(const QByteArray &archive)
{
    FVError error;
    ArchivablePtr object =
        KeyedUnarchiver::unarchivedObject(archive, TemplateLayout::archiveClassList(), &error);
    EXPECT_TRUE(error.isNull()) << error.message.toStdString();
    return std::dynamic_pointer_cast<LayoutFrame>(object);
}

LayoutFramePtr archiveRoundTrip(const LayoutFrame &frame)
{
    return decodeFrame(KeyedArchiver::archivedData(frame));
}

// Writes a frame the way older archives did: the rectangle under the long keys.
class OlderArchivedFrame final : public Archivable
{
public:
    // Claims the name of the real class, so the unarchiver builds a LayoutFrame from the keys
    // written below.
    QString archiveClassName() const override { return QStringLiteral("LayoutFrame"); }
    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        // Each value has a second decimal that reading must round away: 12.34 becomes 12.3 and
        // 56.78 becomes 56.8. 200.05 is a half, but the nearest float lies slightly above it, so
        // it becomes 200.1.
        coder.encodeFloat(QStringLiteral("layout_frame_key_origin_x"), 12.34f);
        coder.encodeFloat(QStringLiteral("layout_frame_key_origin_y"), 56.78f);
        coder.encodeFloat(QStringLiteral("layout_frame_key_size_width"), 300.04f);
        coder.encodeFloat(QStringLiteral("layout_frame_key_size_height"), 200.05f);
        // The current keys are ignored when the older ones are there.
        coder.encodeFloat(QStringLiteral("x"), 999.0f);
        // 1.25 is exact in binary, so this is a true half; it is read back as 1.3.
        coder.encodeFloat(QStringLiteral("rotation"), 1.25f);
        coder.encodeInt64(QStringLiteral("frameConnectionsParams"), 9);
        coder.encodeString(QStringLiteral("frameID"), QStringLiteral("old-7"));
    }
};

LayoutFrame sampleFrame()
{
    // Every field gets a value other than its initial one, so a field that is lost on the way
    // shows up as a difference.
    LayoutFrame frame;
    frame.setFrame(QRectF(10.26, 20.04, 300.35, 200.5));
    frame.setRotation(2.675);
    frame.setOrdinalNumber(4);
    frame.setLayoutOrder(7);
    frame.setIsPriority(true);
    frame.setLayoutBitMask(LayoutFrame::BleedOnTop | LayoutFrame::BleedOnRight
                           | LayoutFrame::InnerBleedOnLeft);
    frame.setFrameID(QStringLiteral("frame-3"));
    // Together the three parts make 25, the number the JSON test looks for.
    frame.setConnections(1 | LayoutFrame::ConnectionRight | LayoutFrame::ConnectionBottom);
    return frame;
}

} // namespace

TEST(LayoutFrameTest, InitialValues)
{
    const LayoutFrame frame;
    EXPECT_EQ(frame.frame(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(frame.rotation(), 0.0);
    // A new frame starts with 1 here, but a frame read from JSON or an archive without the key
    // gets 0.
    EXPECT_EQ(frame.connections(), 1);
    EXPECT_EQ(frame.layoutOrder(), 0);
    EXPECT_EQ(frame.ordinalNumber(), 0);
    EXPECT_FALSE(frame.isPriority());
    EXPECT_EQ(frame.layoutBitMask(), 0);
    // isNull is stricter than a comparison with QString(), because Qt treats a null and an empty
    // string as equal.
    EXPECT_TRUE(frame.frameID().isNull());
}

TEST(LayoutFrameTest, JsonValuesAreRoundedOnReading)
{
    struct Case
    {
        const char *name;
        const char *json;
        QRectF frame;
        double rotation;
        qint64 connections;
        qint64 layoutOrder;
        QString frameID;
    };
    // Rectangle values round to 1 decimal and the rotation to 2, halves away from zero: 10.25
    // gives 10.3 and -10.25 gives -10.3. The double nearest to 1.005 lies slightly below it, yet
    // 1.01 is expected. Values of the wrong kind are not converted, so the string "12" gives 0
    // rather than 12, and 9.7 loses its fraction and gives 9.
    const Case cases[] = {
        {"x rounds up from .26",
         R"({"x": 10.26, "y": 0, "width": 1, "height": 1, "rotation": 0})",
         {10.3, 0, 1, 1},
         0.0,
         0,
         0,
         QString()},
        {"x .25 rounds away from zero",
         R"({"x": 10.25, "y": -10.25, "width": 1, "height": 1, "rotation": 0})",
         {10.3, -10.3, 1, 1},
         0.0,
         0,
         0,
         QString()},
        {"rotation keeps 2 decimals",
         R"({"rotation": 1.005})",
         {0, 0, 0, 0},
         1.01,
         0,
         0,
         QString()},
        {"missing keys read as 0, not as the initial connections",
         R"({})",
         {0, 0, 0, 0},
         0.0,
         0,
         0,
         QString()},
        {"integers and identifier",
         R"({"x": 1, "y": 2, "width": 3, "height": 4, "frameConnectionsParams": 19, "layoutOrder": 3, "frameID": "f1"})",
         {1, 2, 3, 4},
         0.0,
         19,
         3,
         QStringLiteral("f1")},
        {"values of the wrong kind read as 0 or absent",
         R"({"x": "12", "width": true, "frameConnectionsParams": "8", "layoutOrder": null, "frameID": 5})",
         {0, 0, 0, 0},
         0.0,
         0,
         0,
         QString()},
        {"a real connection mask is truncated",
         R"({"frameConnectionsParams": 9.7})",
         {0, 0, 0, 0},
         0.0,
         9,
         0,
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LayoutFrame frame(nlohmann::json::parse(c.json));
        // Compared with a tolerance of a few last-place units, since tenths such as 10.3 have no
        // exact double.
        EXPECT_DOUBLE_EQ(frame.frame().x(), c.frame.x());
        EXPECT_DOUBLE_EQ(frame.frame().y(), c.frame.y());
        EXPECT_DOUBLE_EQ(frame.frame().width(), c.frame.width());
        EXPECT_DOUBLE_EQ(frame.frame().height(), c.frame.height());
        EXPECT_DOUBLE_EQ(frame.rotation(), c.rotation);
        EXPECT_EQ(frame.connections(), c.connections);
        EXPECT_EQ(frame.layoutOrder(), c.layoutOrder);
        EXPECT_EQ(frame.frameID(), c.frameID);
        // The comparison above cannot tell an absent identifier from an empty one; this can.
        EXPECT_EQ(frame.frameID().isNull(), c.frameID.isNull());
        // No row sends bleed flags or a priority, so both must be at their initial values after
        // reading.
        EXPECT_EQ(frame.layoutBitMask(), 0);
        EXPECT_FALSE(frame.isPriority());
    }
}

TEST(LayoutFrameTest, JsonObjectWritesSinglePrecisionNumbersAndOptionalIdentifier)
{
    LayoutFrame frame = sampleFrame();
    nlohmann::json object = frame.jsonObject();
    // x, y, width, height, rotation, frameConnectionsParams, layoutOrder and frameID. A key added
    // to the JSON form changes this count.
    EXPECT_EQ(object.size(), 8u);
    EXPECT_TRUE(object["x"].is_number_float());
    // Narrowed to float before comparing, because only single precision survives the writing; the
    // double read back need not equal 10.26 in its last digits.
    EXPECT_EQ(float(object["x"].get<double>()), 10.26f);
    EXPECT_EQ(float(object["rotation"].get<double>()), 2.675f);
    EXPECT_TRUE(object["frameConnectionsParams"].is_number_integer());
    EXPECT_EQ(object["frameConnectionsParams"].get<qint64>(), 25);
    EXPECT_EQ(object["layoutOrder"].get<qint64>(), 7);
    EXPECT_EQ(object["frameID"], "frame-3");
    // The float's shortest decimals, not the widened double's digits.
    EXPECT_NE(object.dump().find("\"height\":200.5"), std::string::npos) << object.dump();

    // A null identifier drops its key altogether instead of writing an empty string. The ordinal
    // number and the bleed mask have no key in this form even though sampleFrame sets both.
    frame.setFrameID(QString());
    object = frame.jsonObject();
    EXPECT_FALSE(object.contains("frameID"));
    EXPECT_FALSE(object.contains("ordinalNumber"));
    EXPECT_FALSE(object.contains("layout_bool_bit_mask"));
}

TEST(LayoutFrameTest, RoundTripsKeepWhatEachFormHolds)
{
    const LayoutFrame source = sampleFrame();

    const LayoutFrame fromJson(source.jsonObject());
    // Writing keeps the decimals and reading rounds them: 10.26 becomes 10.3, 20.04 becomes 20.0
    // and 300.35 becomes 300.4.
    EXPECT_EQ(fromJson.frame(), QRectF(10.3, 20.0, 300.4, 200.5));
    EXPECT_DOUBLE_EQ(fromJson.rotation(), 2.68);
    EXPECT_EQ(fromJson.connections(), source.connections());
    EXPECT_EQ(fromJson.layoutOrder(), 7);
    EXPECT_EQ(fromJson.frameID(), QStringLiteral("frame-3"));
    EXPECT_EQ(fromJson.layoutBitMask(), 0) << "JSON holds no bleed flags";
    // The source has ordinal number 4 and is a priority frame. Neither stored form brings these
    // two back; only copy() does.
    EXPECT_EQ(fromJson.ordinalNumber(), 0);
    EXPECT_FALSE(fromJson.isPriority());

    const LayoutFramePtr fromArchive = archiveRoundTrip(source);
    ASSERT_TRUE(fromArchive);
    EXPECT_EQ(fromArchive->frame(), QRectF(10.3, 20.0, 300.4, 200.5));
    // The same 2.675 that came back from JSON as 2.68.
    EXPECT_DOUBLE_EQ(fromArchive->rotation(), 2.7) << "archived rotations keep 1 decimal";
    EXPECT_EQ(fromArchive->connections(), source.connections());
    EXPECT_EQ(fromArchive->layoutOrder(), 7);
    EXPECT_EQ(fromArchive->frameID(), QStringLiteral("frame-3"));
    // The one field of the sample that the archive keeps and JSON loses.
    EXPECT_EQ(fromArchive->layoutBitMask(), source.layoutBitMask());
    EXPECT_EQ(fromArchive->ordinalNumber(), 0);
    EXPECT_FALSE(fromArchive->isPriority());
}

TEST(LayoutFrameTest, RotationRoundsDifferentlyInTheTwoForms)
{
    LayoutFrame frame;
    frame.setRotation(1.005);
    // Two decimals in JSON turn 1.005 into 1.01, and one decimal in the archive turns it into 1.0.
    // A frame that passes through both forms ends with the coarser value.
    EXPECT_DOUBLE_EQ(LayoutFrame(frame.jsonObject()).rotation(), 1.01);
    const LayoutFramePtr archived = archiveRoundTrip(frame);
    ASSERT_TRUE(archived);
    EXPECT_DOUBLE_EQ(archived->rotation(), 1.0);
}

TEST(LayoutFrameTest, ArchiveWithoutOptionalKeys)
{
    // Writes the size alone, to show what the reader puts in for each key that is not there.
    class SparseFrame final : public Archivable
    {
    public:
        QString archiveClassName() const override { return QStringLiteral("LayoutFrame"); }
        void encodeWithCoder(KeyedArchiver &coder) const override
        {
            coder.encodeFloat(QStringLiteral("width"), 100.0f);
            coder.encodeFloat(QStringLiteral("height"), 50.0f);
        }
    };
    const LayoutFramePtr frame = decodeFrame(KeyedArchiver::archivedData(SparseFrame()));
    ASSERT_TRUE(frame);
    // A missing layout order reads as -1 from an archive but as 0 from JSON, so the two readers
    // cannot share one default.
    EXPECT_EQ(frame->layoutOrder(), -1);
    EXPECT_EQ(frame->connections(), 0);
    EXPECT_EQ(frame->layoutBitMask(), 0);
    EXPECT_TRUE(frame->frameID().isNull());
    EXPECT_EQ(frame->frame(), QRectF(0, 0, 100, 50));
}

TEST(LayoutFrameTest, OlderArchiveSpellingOfTheRectangleIsRead)
{
    const LayoutFramePtr frame = decodeFrame(KeyedArchiver::archivedData(OlderArchivedFrame()));
    ASSERT_TRUE(frame);
    // x is 12.3 and not 999, so the long key wins over the short one when an archive has both.
    EXPECT_EQ(frame->frame(), QRectF(12.3, 56.8, 300.0, 200.1));
    EXPECT_DOUBLE_EQ(frame->rotation(), 1.3);
    EXPECT_EQ(frame->connections(), 9);
    EXPECT_EQ(frame->frameID(), QStringLiteral("old-7"));

    // What is written again uses the current keys only.
    const QByteArray rewritten = KeyedArchiver::archivedData(*frame);
    // The key name is searched for in the raw archive bytes; one of the four long keys stands for
    // them all.
    EXPECT_FALSE(rewritten.contains("layout_frame_key_origin_x"));
    const LayoutFramePtr again = archiveRoundTrip(*frame);
    ASSERT_TRUE(again);
    // Values already rounded to one decimal must not drift on a second trip.
    EXPECT_EQ(again->frame(), frame->frame());
}

TEST(LayoutFrameTest, BleedBitMask)
{
    struct Case
    {
        // Bits 1, 2, 4 and 8 are top, left, bottom and right; 16 and 32 are the inner left and
        // inner right bleed. Higher bits are dropped: 2 + 8 + 128 = 138 reads back as 10, and 64
        // alone as 0.
        qint64 mask;
        bool top, left, bottom, right, innerLeft, innerRight;
        qint64 readBack;
    };
    const Case cases[] = {
        {63, true, true, true, true, true, true, 63},
        {64, false, false, false, false, false, false, 0},
        {1 | 4, true, false, true, false, false, false, 5},
        {2 | 8 | 128, false, true, false, true, false, false, 10},
        {16 | 32, false, false, false, false, true, true, 48},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        LayoutFrame frame;
        // All six flags are set first, so the second call has to clear the ones its mask leaves
        // out. On a fresh frame, a setter that only switched flags on would pass unnoticed.
        frame.setLayoutBitMask(63);
        frame.setLayoutBitMask(c.mask);
        EXPECT_EQ(frame.hasBleedOnTop(), c.top);
        EXPECT_EQ(frame.hasBleedOnLeft(), c.left);
        EXPECT_EQ(frame.hasBleedOnBottom(), c.bottom);
        EXPECT_EQ(frame.hasBleedOnRight(), c.right);
        EXPECT_EQ(frame.hasInnerBleedOnLeft(), c.innerLeft);
        EXPECT_EQ(frame.hasInnerBleedOnRight(), c.innerRight);
        EXPECT_EQ(frame.layoutBitMask(), c.readBack);
        const LayoutFramePtr archived = archiveRoundTrip(frame);
        ASSERT_TRUE(archived);
        EXPECT_EQ(archived->layoutBitMask(), c.readBack);
    }
}

TEST(LayoutFrameTest, CopyKeepsEveryFieldAndIsIndependent)
{
    LayoutFrame source = sampleFrame();
    const LayoutFramePtr copy = source.copy();
    // A separate object is needed for the second half, where the copy is changed and the source
    // must keep its values.
    ASSERT_NE(copy.get(), &source);
    EXPECT_EQ(copy->frame(), source.frame());
    EXPECT_EQ(copy->rotation(), source.rotation());
    EXPECT_EQ(copy->ordinalNumber(), 4);
    EXPECT_EQ(copy->layoutOrder(), 7);
    EXPECT_TRUE(copy->isPriority());
    EXPECT_EQ(copy->layoutBitMask(), source.layoutBitMask());
    EXPECT_EQ(copy->connections(), source.connections());
    EXPECT_EQ(copy->frameID(), source.frameID());

    copy->setFrame(QRectF(1, 2, 3, 4));
    copy->setLayoutBitMask(0);
    copy->setFrameID(QStringLiteral("other"));
    // Also shows that copying does not round: the second decimals are still there.
    EXPECT_EQ(source.frame(), QRectF(10.26, 20.04, 300.35, 200.5));
    EXPECT_NE(source.layoutBitMask(), 0);
    EXPECT_EQ(source.frameID(), QStringLiteral("frame-3"));
}

TEST(LayoutFrameTest, IsHorizontalCountsSquaresAsHorizontal)
{
    LayoutFrame frame;
    frame.setFrame(QRectF(0, 0, 100, 100));
    EXPECT_TRUE(frame.isHorizontal());
    // Width must be at least the height, so 99.9 against 100 is already vertical.
    frame.setFrame(QRectF(0, 0, 99.9, 100));
    EXPECT_FALSE(frame.isHorizontal());
    frame.setFrame(QRectF(0, 0, 150, 100));
    EXPECT_TRUE(frame.isHorizontal());
}

TEST(LayoutFrameTest, ObjectHashIdentifiesFrameAndImage)
{
    LayoutFrame frame;
    frame.setFrame(QRectF(10, 20, 300, 200.5));
    const QString first = frame.objectHashWithString(QStringLiteral("image-a"));
    const QString second = frame.objectHashWithString(QStringLiteral("image-b"));
    EXPECT_NE(first, second);
    // An MD5 digest has 16 bytes, which gives 32 hex digits.
    EXPECT_EQ(first.size(), 32);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(first).hasMatch());
    // The exact text that is hashed. Whole numbers appear without decimals, 10 and not 10.0, so a
    // change in number formatting or spacing gives the same frame and image a different hash.
    const QByteArray expected =
        QCryptographicHash::hash("frame:{{10, 20}, {300, 200.5}}, ImageHash:image-a",
                                 QCryptographicHash::Md5)
            .toHex();
    EXPECT_EQ(first, QString::fromLatin1(expected));

    // Only the height differs from the first hash, by half a unit, with the same image.
    frame.setFrame(QRectF(10, 20, 300, 200));
    EXPECT_NE(frame.objectHashWithString(QStringLiteral("image-a")), first);
}

TEST(LayoutFrameTest, DebugInfoNamesTheFlagsAndGeometry)
{
    const QVariantMap info = sampleFrame().debugInfo();
    EXPECT_TRUE(info.value(QStringLiteral("hasBleedOnTop")).toBool());
    EXPECT_FALSE(info.value(QStringLiteral("hasBleedOnLeft")).toBool());
    EXPECT_TRUE(info.value(QStringLiteral("hasInnerBleedOnLeft")).toBool());
    // The debug map shows the value as set, not rounded to 300.4 as after a round trip.
    EXPECT_DOUBLE_EQ(info.value(QStringLiteral("width")).toDouble(), 300.35);
    // The layout order appears under z.
    EXPECT_EQ(info.value(QStringLiteral("z")).toLongLong(), 7);
    EXPECT_EQ(info.size(), 11);
}

TEST(LayoutFrameTest, JsonThatIsNoObjectIsABrokenCaller)
{
    // The client is shared by the whole process. Clearing it first ensures that the last entry
    // read below comes from this failure.
    CrashReportClient::shared().clear();
    try {
        LayoutFrame frame(nlohmann::json::array({1, 2}));
        // FAIL leaves the test at once, so the checks after the catch block run only when the
        // assertion was thrown.
        FAIL() << "no assertion";
    } catch (const AssertionFailureException &exception) {
        // The reason holds the failed condition, the source path and, at its very end, the
        // message; the same message must also reach the crash report client.
        EXPECT_TRUE(exception.reason().contains(
            QStringLiteral("[aSerializedObjects isKindOfClass:[NSDictionary class]]")));
        EXPECT_TRUE(
            exception.reason().contains(QStringLiteral("DataClasses/LayoutClasses/LayoutFrame")));
        EXPECT_TRUE(exception.reason().endsWith(
            QStringLiteral("Serialized object must be dictionary class.")));
    }
    // Must be fatal, because last() needs a list that is not empty.
    ASSERT_FALSE(CrashReportClient::shared().entries().isEmpty());
    EXPECT_TRUE(CrashReportClient::shared().entries().last().text.contains(
        QStringLiteral("Serialized object must be dictionary class.")));
}
