/*
 * Checks the keyed archiver and unarchiver together: graphs survive a round trip, the written
 * property list has the expected layout, and bad input ends in a specific error. Node carries the
 * values for most round trips, libplist serves as an independent reader of what was written, and
 * archives the archiver would not produce are assembled by hand from libplist nodes. In those, a
 * reference is an index into "$objects", so the order in which entries are appended decides what
 * each number points to. Geometry text, which archives use for rectangles, points and sizes, has
 * its own tests against Qt's number conversion.
 */
#include <platform/KeyedArchive.h>

#include <QDateTime>
#include <QPointF>
#include <QRandomGenerator>
#include <QStringList>
#include <QTimeZone>

#include <plist/plist.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace {

// A small archivable class with one field of every kind the archive knows.
class Node : public Archivable
{
public:
    bool flag = false;
    qint32 small = 0;
    qint64 large = 0;
    float ratio = 0;
    double precise = 0;
    QString name;
    QByteArray bytes;
    QRectF frame;
    QPointF origin;
    QSizeF extent;
    std::shared_ptr<Node> child;
    QList<std::shared_ptr<Node>> children;
    QHash<QString, std::shared_ptr<Node>> named;
    QVariant extra;

    QString archiveClassName() const override { return QStringLiteral("Node"); }

    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        // The keys must match those in decode(); an absent key reads back as a zero value, so a
        // mismatch shows as a lost value and not as an error.
        coder.encodeBool(QStringLiteral("flag"), flag);
        coder.encodeInt32(QStringLiteral("small"), small);
        coder.encodeInt64(QStringLiteral("large"), large);
        coder.encodeFloat(QStringLiteral("ratio"), ratio);
        coder.encodeDouble(QStringLiteral("precise"), precise);
        coder.encodeString(QStringLiteral("name"), name);
        coder.encodeData(QStringLiteral("bytes"), bytes);
        coder.encodeRect(QStringLiteral("frame"), frame);
        coder.encodePoint(QStringLiteral("origin"), origin);
        coder.encodeSize(QStringLiteral("extent"), extent);
        coder.encodeObject(QStringLiteral("child"), child.get());
        // An empty list, an empty map and an invalid variant write no key at all. They read back
        // as empty or invalid anyway.
        if (!children.isEmpty()) {
            // The list holds borrowed pointers; `children` owns the objects during the call.
            QList<const Archivable *> list;
            for (const auto &item : children)
                list.append(item.get());
            coder.encodeObjectList(QStringLiteral("children"), list);
        }
        if (!named.isEmpty()) {
            QHash<QString, const Archivable *> map;
            for (auto it = named.cbegin(); it != named.cend(); ++it)
                map.insert(it.key(), it.value().get());
            coder.encodeObjectMap(QStringLiteral("named"), map);
        }
        if (extra.isValid())
            coder.encodeVariant(QStringLiteral("extra"), extra);
    }

    static ArchivablePtr decode(KeyedUnarchiver &decoder)
    {
        // Nested nodes come back through this same function, since the decoder looks up the class
        // of each referenced object in the list it was given. Keys that were not written leave
        // zero, null or empty fields.
        auto node = std::make_shared<Node>();
        node->flag = decoder.decodeBool(QStringLiteral("flag"));
        node->small = decoder.decodeInt32(QStringLiteral("small"));
        node->large = decoder.decodeInt64(QStringLiteral("large"));
        node->ratio = decoder.decodeFloat(QStringLiteral("ratio"));
        node->precise = decoder.decodeDouble(QStringLiteral("precise"));
        node->name = decoder.decodeString(QStringLiteral("name"));
        node->bytes = decoder.decodeData(QStringLiteral("bytes"));
        node->frame = decoder.decodeRect(QStringLiteral("frame"));
        node->origin = decoder.decodePoint(QStringLiteral("origin"));
        node->extent = decoder.decodeSize(QStringLiteral("extent"));
        node->child = decoder.decodeObjectOfClass<Node>(QStringLiteral("child"));
        for (const ArchivablePtr &item : decoder.decodeObjectList(QStringLiteral("children")))
            node->children.append(std::dynamic_pointer_cast<Node>(item));
        const auto map = decoder.decodeObjectMap(QStringLiteral("named"));
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            node->named.insert(it.key(), std::dynamic_pointer_cast<Node>(it.value()));
        node->extra = decoder.decodeVariant(QStringLiteral("extra"));
        return node;
    }
};

// The name has to equal what archiveClassName() returns, or decoding ends with UnknownClass.
ArchiveClassList nodeClasses()
{
    return {{QStringLiteral("Node"), &Node::decode}};
}

// Gives null when decoding fails. The reason is then in `error`, if the caller passed one.
std::shared_ptr<Node> roundTrip(const Node &node, FVError *error = nullptr)
{
    const QByteArray data = KeyedArchiver::archivedData(node);
    return std::dynamic_pointer_cast<Node>(
        KeyedUnarchiver::unarchivedObject(data, nodeClasses(), error));
}

// libplist view of an archive, for checking the written structure.
struct Plist
{
    // `root` starts out null, and a test can check it to see whether libplist accepted the data.
    explicit Plist(const QByteArray &data)
    {
        plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    }
    // Takes over the node: the destructor frees it, so it must not be freed elsewhere or belong to
    // another tree.
    explicit Plist(plist_t node)
        : root(node)
    {
    }
    ~Plist() { plist_free(root); }
    // A copy would free the same tree a second time.
    Plist(const Plist &) = delete;
    Plist &operator=(const Plist &) = delete;

    // The returned node still belongs to this tree and is valid only while the Plist lives.
    plist_t get(const char *key) const { return plist_dict_get_item(root, key); }
    // Resolves a reference: a uid is a position in "$objects", and position 0 holds "$null".
    plist_t object(uint64_t uid) const
    {
        return plist_array_get_item(get("$objects"), uint32_t(uid));
    }
    QByteArray binary() const
    {
        char *bytes = nullptr;
        uint32_t length = 0;
        plist_to_bin(root, &bytes, &length);
        // Copies the bytes, so libplist's buffer can be released before returning.
        QByteArray result(bytes, qsizetype(length));
        plist_to_bin_free(bytes);
        return result;
    }
    QByteArray xml() const
    {
        char *text = nullptr;
        uint32_t length = 0;
        plist_to_xml(root, &text, &length);
        QByteArray result(text, qsizetype(length));
        plist_to_xml_free(text);
        return result;
    }

    plist_t root = nullptr;
};

QString stringOf(plist_t node)
{
    // A missing node or one of another type gives a text that no test expects, so the comparison
    // fails with a readable message instead of reading a wrong node.
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return QStringLiteral("<not a string>");
    char *text = nullptr;
    plist_get_string_val(node, &text);
    const QString result = QString::fromUtf8(text);
    // libplist allocates the text for the caller, who has to free it.
    std::free(text);
    return result;
}

uint64_t uidOf(plist_t node)
{
    // The maximum marks "no reference". It cannot be confused with 0, which is a real reference to
    // "$null".
    uint64_t value = std::numeric_limits<uint64_t>::max();
    if (node && plist_get_node_type(node) == PLIST_UID)
        plist_get_uid_val(node, &value);
    return value;
}

QString classNameOf(const Plist &archive, plist_t object)
{
    // Takes two steps: the object's "$class" reference leads to its class entry, and that entry
    // holds the name under "$classname".
    return stringOf(plist_dict_get_item(
        archive.object(uidOf(plist_dict_get_item(object, "$class"))), "$classname"));
}

// A minimal archive built by hand: $objects as given, root -> object 1.
QByteArray handMadeArchive(const std::function<void(plist_t objects)> &fill,
                           const char *archiver = "NSKeyedArchiver")
{
    // Nodes added to a dictionary or array belong to it from then on, so the whole tree hangs from
    // this one and is freed with the temporary Plist at the end.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "$version", plist_new_uint(100000));
    plist_dict_set_item(root, "$archiver", plist_new_string(archiver));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    plist_dict_set_item(root, "$top", top);
    plist_t objects = plist_new_array();
    // Takes position 0, so the first entry appended by `fill` is object 1, the root, the second is
    // object 2, and so on.
    plist_array_append_item(objects, plist_new_string("$null"));
    fill(objects);
    plist_dict_set_item(root, "$objects", objects);
    return Plist(root).binary();
}

// Builds an object entry with its class reference and, if a key is given, one reference to another
// object. The tests also use it as the base of array entries, to which they add "NS.objects"
// themselves.
plist_t nodeEntry(uint64_t classUid, const char *childKey = nullptr, uint64_t childUid = 0)
{
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "$class", plist_new_uid(classUid));
    if (childKey)
        plist_dict_set_item(dict, childKey, plist_new_uid(childUid));
    return dict;
}

plist_t classEntry(const char *name)
{
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "$classname", plist_new_string(name));
    // Lists the class itself first and its base after it, the order the archiver writes too.
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string(name));
    plist_array_append_item(classes, plist_new_string("NSObject"));
    plist_dict_set_item(dict, "$classes", classes);
    return dict;
}

qint64 errorCode(KeyedArchiveError code)
{
    return qint64(code);
}

} // namespace

TEST(KeyedArchiveTest, RoundTripsEveryValueKind)
{
    Node node;
    node.flag = true;
    node.small = std::numeric_limits<qint32>::min();
    node.large = 9223372036854775807LL;
    node.ratio = 0.1f;
    node.precise = 0.1;
    node.name = QStringLiteral("Größe — 写真 😀");
    // Length 8 covers the seven bytes spelled out and the literal's closing zero, so the data both
    // starts and ends with a zero byte.
    node.bytes = QByteArray("\x00\x01\xff raw", 8);
    node.frame = QRectF(0, 0, 10.5, 3);
    node.origin = QPointF(-2.25, 1e-3);
    node.extent = QSizeF(300, 200.5);

    FVError error;
    const auto back = roundTrip(node, &error);
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_TRUE(back->flag);
    EXPECT_EQ(back->small, std::numeric_limits<qint32>::min());
    EXPECT_EQ(back->large, 9223372036854775807LL);
    // Exact comparison is right here: widening a float to double and narrowing it again loses
    // nothing.
    EXPECT_EQ(back->ratio, 0.1f);
    EXPECT_EQ(back->precise, 0.1);
    EXPECT_EQ(back->name, node.name);
    EXPECT_EQ(back->bytes, node.bytes);
    EXPECT_EQ(back->frame, node.frame);
    EXPECT_EQ(back->origin, node.origin);
    EXPECT_EQ(back->extent, node.extent);
    // Fields never set must come back null or invalid, not as default objects.
    EXPECT_FALSE(back->child);
    EXPECT_FALSE(back->extra.isValid());
}

TEST(KeyedArchiveTest, IntegerLimitsSurvive)
{
    // Covers both ends of the 64-bit range and the step from 2147483647 to 2147483648, where a
    // value stops fitting in 32 signed bits.
    const qint64 values[] = {std::numeric_limits<qint64>::min(),
                             -1,
                             0,
                             std::numeric_limits<qint32>::max(),
                             qint64(std::numeric_limits<qint32>::max()) + 1,
                             std::numeric_limits<qint64>::max()};
    for (qint64 value : values) {
        SCOPED_TRACE(value);
        Node node;
        node.large = value;
        // `small` takes the value only when it fits in 32 bits; for 2147483648 it gets -7, so the
        // cast cannot wrap around.
        node.small = qint32(value >= std::numeric_limits<qint32>::min()
                                    && value <= std::numeric_limits<qint32>::max()
                                ? value
                                : -7);
        const auto back = roundTrip(node);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->large, value);
        EXPECT_EQ(back->small, node.small);
    }
}

TEST(KeyedArchiveTest, FloatIsNarrowedToSinglePrecisionAndWidenedOnRead)
{
    KeyedArchiver archiver;
    archiver.encodeFloat(QStringLiteral("f"), float(0.1));
    archiver.encodeDouble(QStringLiteral("d"), 0.1);
    KeyedUnarchiver decoder(archiver.encodedData(), {});
    ASSERT_TRUE(decoder.isValid());
    // The nearest float to 0.1 is slightly larger, and reading it as a double shows exactly that
    // value. The archiver must not store the shorter decimal in its place.
    EXPECT_EQ(decoder.decodeDouble(QStringLiteral("f")), 0.10000000149011612);
    EXPECT_EQ(decoder.decodeDouble(QStringLiteral("d")), 0.1);
    EXPECT_EQ(decoder.decodeFloat(QStringLiteral("d")), 0.1f);
}

TEST(KeyedArchiveTest, MissingKeysGiveZeroValues)
{
    // The archive is valid but has no entry under the key asked for below.
    KeyedUnarchiver decoder(KeyedArchiver::archivedDataWithVariant(QVariant()), {});
    ASSERT_TRUE(decoder.isValid());
    const QString key = QStringLiteral("absent");
    EXPECT_FALSE(decoder.containsValue(key));
    EXPECT_FALSE(decoder.decodeBool(key));
    EXPECT_EQ(decoder.decodeInt32(key), 0);
    EXPECT_EQ(decoder.decodeInt64(key), 0);
    EXPECT_EQ(decoder.decodeDouble(key), 0.0);
    EXPECT_TRUE(decoder.decodeString(key).isNull());
    EXPECT_TRUE(decoder.decodeData(key).isNull());
    EXPECT_EQ(decoder.decodeRect(key), QRectF());
    EXPECT_FALSE(decoder.decodeObject(key));
    EXPECT_TRUE(decoder.decodeObjectList(key).isEmpty());
    EXPECT_FALSE(decoder.decodeVariant(key).isValid());
    // Asking for an absent key gives a zero value without putting the decoder into its failed
    // state; compare the 32-bit overflow test, where 0 comes with an error.
    EXPECT_TRUE(decoder.isValid());
}

TEST(KeyedArchiveTest, NestedObjectsListsAndMapsRoundTrip)
{
    Node root;
    root.child = std::make_shared<Node>();
    root.child->name = QStringLiteral("inner");
    root.child->child = std::make_shared<Node>();
    root.child->child->large = 42;
    for (int i = 0; i < 3; ++i) {
        auto item = std::make_shared<Node>();
        // Numbers the members so that a change of order in the list would be noticed.
        item->small = i;
        root.children.append(item);
    }
    root.named.insert(QStringLiteral("left"), std::make_shared<Node>());
    root.named[QStringLiteral("left")]->name = QStringLiteral("L");

    const auto back = roundTrip(root);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->child);
    EXPECT_EQ(back->child->name, QStringLiteral("inner"));
    ASSERT_TRUE(back->child->child);
    EXPECT_EQ(back->child->child->large, 42);
    ASSERT_EQ(back->children.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(back->children[i]->small, i);
    ASSERT_EQ(back->named.size(), 1);
    EXPECT_EQ(back->named.value(QStringLiteral("left"))->name, QStringLiteral("L"));
}

TEST(KeyedArchiveTest, PlainValuesRoundTripThroughVariant)
{
    // The 123 milliseconds check that the fraction of a second survives.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000123, QTimeZone::utc());
    const QVariantMap value{
        {QStringLiteral("text"), QStringLiteral("é")},
        {QStringLiteral("flag"), true},
        {QStringLiteral("number"), qint64(-5)},
        {QStringLiteral("real"), 2.5},
        {QStringLiteral("bytes"), QByteArray("ab")},
        {QStringLiteral("date"), date},
        {QStringLiteral("list"),
         QVariantList{1, QStringLiteral("two"), QVariant(), QVariantList{}}},
        {QStringLiteral("map"), QVariantMap{{QStringLiteral("k"), QVariantMap{}}}},
    };
    FVError error;
    const QVariant back =
        KeyedUnarchiver::unarchivedVariant(KeyedArchiver::archivedDataWithVariant(value), &error);
    // Looks at the error and not at the result, so a failed decode is reported with its message
    // before the map is taken apart.
    ASSERT_TRUE(error.isNull()) << error.message.toStdString();
    const QVariantMap map = back.toMap();
    EXPECT_EQ(map.value(QStringLiteral("text")).toString(), QStringLiteral("é"));
    // The type matters as well as the value: a flag that came back as a number would still convert
    // to true.
    EXPECT_EQ(map.value(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    EXPECT_EQ(map.value(QStringLiteral("number")).toLongLong(), -5);
    EXPECT_EQ(map.value(QStringLiteral("real")).toDouble(), 2.5);
    EXPECT_EQ(map.value(QStringLiteral("bytes")).toByteArray(), QByteArray("ab"));
    EXPECT_EQ(map.value(QStringLiteral("date")).toDateTime(), date);
    const QVariantList list = map.value(QStringLiteral("list")).toList();
    // Four members, so the invalid one has kept its place and the later ones have not moved up.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].toLongLong(), 1);
    EXPECT_EQ(list[1].toString(), QStringLiteral("two"));
    EXPECT_FALSE(list[2].isValid());
    // Empty containers must come back as an empty list and an empty map, not as invalid values.
    EXPECT_EQ(list[3].typeId(), QMetaType::QVariantList);
    EXPECT_EQ(map.value(QStringLiteral("map")).toMap().value(QStringLiteral("k")).typeId(),
              QMetaType::QVariantMap);
}

TEST(KeyedArchiveTest, SharedObjectsStayShared)
{
    auto shared = std::make_shared<Node>();
    shared->name = QStringLiteral("shared");
    Node root;
    root.child = shared;
    root.children = {shared, std::make_shared<Node>(), shared};

    const QByteArray data = KeyedArchiver::archivedData(root);
    Plist archive(data);
    int nodeEntries = 0;
    plist_t objects = archive.get("$objects");
    for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
        plist_t object = plist_array_get_item(objects, i);
        // Text entries are not dictionaries, and class entries have no "$class" key of their own,
        // so both are passed over before the name is looked up.
        if (plist_get_node_type(object) == PLIST_DICT && plist_dict_get_item(object, "$class")
            && classNameOf(archive, object) == QLatin1String("Node"))
            ++nodeEntries;
    }
    EXPECT_EQ(nodeEntries, 3); // root, shared, the other child

    const auto back =
        std::dynamic_pointer_cast<Node>(KeyedUnarchiver::unarchivedObject(data, nodeClasses()));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->children.size(), 3);
    // Compares addresses: the three references must lead to one decoded object. Equal contents in
    // separate copies would not do.
    EXPECT_EQ(back->child.get(), back->children[0].get());
    EXPECT_EQ(back->child.get(), back->children[2].get());
    EXPECT_NE(back->child.get(), back->children[1].get());
    EXPECT_EQ(back->child->name, QStringLiteral("shared"));
}

TEST(KeyedArchiveTest, WritesThePlatformLayout)
{
    Node root;
    root.flag = true;
    root.small = 7;
    root.ratio = 1.5f;
    root.name = QStringLiteral("n");
    root.frame = QRectF(1, 2, 3.5, 4);
    root.children = {std::make_shared<Node>()};
    root.extra = QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}};
    const QByteArray data = KeyedArchiver::archivedData(root);
    // The signature of a binary property list, format version 00.
    ASSERT_TRUE(data.startsWith("bplist00"));

    Plist archive(data);
    ASSERT_TRUE(archive.root);
    EXPECT_EQ(stringOf(archive.get("$archiver")), QStringLiteral("NSKeyedArchiver"));
    uint64_t version = 0;
    plist_get_uint_val(archive.get("$version"), &version);
    EXPECT_EQ(version, 100000u);
    EXPECT_EQ(stringOf(archive.object(0)), QStringLiteral("$null"));

    // "$top" maps names to references, so reaching the root takes one more lookup in "$objects".
    const uint64_t rootUid = uidOf(plist_dict_get_item(archive.get("$top"), "root"));
    plist_t object = archive.object(rootUid);
    ASSERT_EQ(plist_get_node_type(object), PLIST_DICT);
    // Primitives inline, texts by reference.
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(object, "flag")), PLIST_BOOLEAN);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(object, "small")), PLIST_UINT);
    EXPECT_EQ(plist_get_node_type(plist_dict_get_item(object, "ratio")), PLIST_REAL);
    EXPECT_EQ(stringOf(archive.object(uidOf(plist_dict_get_item(object, "name")))),
              QStringLiteral("n"));
    // A rectangle is stored as a text object of its own, like the name, and not as four numbers.
    EXPECT_EQ(stringOf(archive.object(uidOf(plist_dict_get_item(object, "frame")))),
              QStringLiteral("{{1, 2}, {3.5, 4}}"));
    EXPECT_EQ(uidOf(plist_dict_get_item(object, "child")), 0u); // "$null"

    plist_t classEntry = archive.object(uidOf(plist_dict_get_item(object, "$class")));
    EXPECT_EQ(stringOf(plist_dict_get_item(classEntry, "$classname")), QStringLiteral("Node"));
    plist_t classes = plist_dict_get_item(classEntry, "$classes");
    ASSERT_EQ(plist_array_get_size(classes), 2u);
    EXPECT_EQ(stringOf(plist_array_get_item(classes, 0)), QStringLiteral("Node"));
    EXPECT_EQ(stringOf(plist_array_get_item(classes, 1)), QStringLiteral("NSObject"));

    plist_t list = archive.object(uidOf(plist_dict_get_item(object, "children")));
    EXPECT_EQ(classNameOf(archive, list), QStringLiteral("NSArray"));
    // The array is an object whose class is NSArray; its members are references under
    // "NS.objects".
    EXPECT_EQ(plist_array_get_size(plist_dict_get_item(list, "NS.objects")), 1u);
    plist_t map = archive.object(uidOf(plist_dict_get_item(object, "extra")));
    EXPECT_EQ(classNameOf(archive, map), QStringLiteral("NSDictionary"));
    // Even the keys of a map are references, so the text "k" is found only after looking up the
    // first entry of "NS.keys".
    EXPECT_EQ(stringOf(archive.object(
                  uidOf(plist_array_get_item(plist_dict_get_item(map, "NS.keys"), 0)))),
              QStringLiteral("k"));
}

TEST(KeyedArchiveTest, DatesAreSecondsSinceTwoThousandOne)
{
    // One minute after the start of 2001 in UTC, so the stored time must be 60.
    const QDateTime date = QDateTime(QDate(2001, 1, 1), QTime(0, 1, 0), QTimeZone::utc());
    Plist archive(KeyedArchiver::archivedDataWithVariant(date));
    plist_t object = archive.object(uidOf(plist_dict_get_item(archive.get("$top"), "root")));
    EXPECT_EQ(classNameOf(archive, object), QStringLiteral("NSDate"));
    double seconds = 0;
    plist_get_real_val(plist_dict_get_item(object, "NS.time"), &seconds);
    EXPECT_EQ(seconds, 60.0);
}

TEST(KeyedArchiveTest, KeysStartingWithDollarAreEscaped)
{
    KeyedArchiver archiver;
    archiver.encodeInt64(QStringLiteral("$class"), 5);
    const QByteArray data = archiver.encodedData();
    Plist archive(data);
    // One more "$" is put in front: "$class" is stored as "$$class", and the decoder accepts the
    // original name and adds the same prefix.
    EXPECT_TRUE(plist_dict_get_item(archive.get("$top"), "$$class"));
    KeyedUnarchiver decoder(data, {});
    EXPECT_EQ(decoder.decodeInt64(QStringLiteral("$class")), 5);
}

TEST(KeyedArchiveTest, GeometryTextForms)
{
    struct Case
    {
        QRectF rect;
        const char *text;
    };
    // Negative zero is written as plain 0. The widened 0.1f needs 17 significant digits to read
    // back as the same double, while 0.1 itself needs one; the text is the short form that still
    // reads back exactly.
    const Case cases[] = {
        {{0, 0, 10.5, 3}, "{{0, 0}, {10.5, 3}}"},
        {{10, 20, 300, 200.5}, "{{10, 20}, {300, 200.5}}"},
        {{-1.25, -0.0, 0.1, 1234567.75}, "{{-1.25, 0}, {0.1, 1234567.75}}"},
        {{double(0.1f), 0, 0, 0}, "{{0.10000000149011612, 0}, {0, 0}}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GeometryText::fromRect(c.rect), QString::fromLatin1(c.text));
        EXPECT_EQ(GeometryText::rectFromString(QString::fromLatin1(c.text)), c.rect);
    }
    EXPECT_EQ(GeometryText::fromPoint({1.5, -2}), QStringLiteral("{1.5, -2}"));
    EXPECT_EQ(GeometryText::fromSize({3, 4}), QStringLiteral("{3, 4}"));
    EXPECT_EQ(GeometryText::pointFromString(QStringLiteral("{1.5, -2}")), QPointF(1.5, -2));
    EXPECT_EQ(GeometryText::sizeFromString(QStringLiteral("{1e2, 4}")), QSizeF(100, 4));
    // A text without numbers gives an empty rectangle, and numbers missing at the end count as 0.
    EXPECT_EQ(GeometryText::rectFromString(QStringLiteral("not a rect")), QRectF());
    EXPECT_EQ(GeometryText::rectFromString(QStringLiteral("{{1, 2}}")), QRectF(1, 2, 0, 0));
}

// Rectangles read from UTF-8 text are those read from its QString, for the stored form and for
// texts that are not quite it: missing, extra, signed and malformed numbers, letters, digits
// and spaces outside ASCII, a run too long for the short path.
TEST(KeyedArchiveTest, GeometryTextRectanglesFromUtf8ReadAsFromText)
{
    struct Case
    {
        QString text;
        QRectF rect;
    };
    const Case cases[] = {
        {"{{10, 20}, {300, 200.5}}", {10, 20, 300, 200.5}},
        {"{{-1.25, 0}, {0.1, 1234567.75}}", {-1.25, 0, 0.1, 1234567.75}},
        {"{{1,2},{3,4}}", {1, 2, 3, 4}},
        {"{{+.5e1, -.5}, {3., 4e-1}}", {5, -0.5, 3, 0.4}},
        {"{{1, 2}, {3, 4}, {5, 6}}", {1, 2, 3, 4}},
        {"{{1, 2}}", {1, 2, 0, 0}},
        {"", {}},
        {"not a rect", {}},
        {"{{--1, 2e}, {3e+, .}}", {-1, 2, 3, 0}},
        {"1.2.3.4", {1.2, 0.3, 0.4, 0}},
        {"{{1e400, 2}, {3, 4}}", {0, 2, 3, 4}},
        {QStringLiteral("{{\u0661, 2}, {3\u00a04}, {5, 6}}"), {2, 3, 4, 5}},
        {QStringLiteral("{{1\u22122, \u00e93}, {4\u00e9, 5}}"), {1, 2, 3, 4}},
        {QStringLiteral("{{1, 2}, {3, 4}}").insert(3, QChar(0)), {1, 2, 3, 4}},
        {QStringLiteral("{{%1.5, 2}, {3, 4}}").arg(QString(70, u'7')),
         {QStringLiteral("%1.5").arg(QString(70, u'7')).toDouble(), 2, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QByteArray utf8 = c.text.toUtf8();
        // The view does not own the bytes; `utf8` has to stay alive during the call.
        const QRectF fromUtf8 =
            GeometryText::rectFromUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
        EXPECT_EQ(fromUtf8, c.rect);
        // Checks the two readers against each other as well, so that neither can change alone.
        EXPECT_EQ(fromUtf8, GeometryText::rectFromString(c.text));
    }
}

// The numbers of a geometry text read as Qt's C-locale conversion reads each of them, out of
// range values as 0: every form the scanner takes (signs, points, exponents, long digit runs,
// subnormals, overflow, a run too long for the short path).
TEST(KeyedArchiveTest, GeometryTextNumbersReadAsTheLocaleFreeConversion)
{
    QStringList numbers = {"0",
                           "-0",
                           "+1",
                           "1.",
                           "00.5",
                           ".5",
                           "-.5",
                           "+.5e+3",
                           "5e-1",
                           "1e400",
                           "-1e400",
                           "1e-400",
                           "4.9e-324",
                           "2.4e-324",
                           "2.5e-324",
                           "1e-320",
                           "1.7976931348623157e308",
                           "1.7976931348623159e308",
                           "9007199254740993",
                           "0.1",
                           "123456789012345678901234567890",
                           "1.000000000000000111022302462515654042363166809082031251",
                           QString(70, u'7') + QStringLiteral(".5")};
    // A fixed start value and plain 32-bit arithmetic, which wraps around modulo 2^32, give the
    // same texts on every run. Adding or moving a next() call changes the numbers that follow it.
    quint32 state = 12345;
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (int i = 0; i < 2000; ++i) {
        // Builds an optional minus sign, up to 19 digits, a point, up to 19 more digits and, for
        // about half the numbers, an exponent.
        QString text = (next() % 3 == 0) ? QStringLiteral("-") : QString();
        const int digits = int(next() % 20);
        for (int d = 0; d < digits; ++d)
            text += QChar(u'0' + int(next() % 10));
        text += QStringLiteral(".");
        for (int d = 0, fraction = int(next() % 20); d < fraction; ++d)
            text += QChar(u'0' + int(next() % 10));
        // Without digits before the point there might be none after it either; the added 5 ensures
        // that the text is a number, ".5" at the shortest.
        if (digits == 0)
            text += QStringLiteral("5");
        // Exponents run from -350 to 349, past both ends of what a double can hold, so overflow
        // and underflow come up too.
        if (next() % 2 == 0)
            text += QStringLiteral("e%1").arg(int(next() % 700) - 350);
        numbers.append(text);
    }
    // Takes the numbers in pairs, one for x and one for y; the condition keeps i + 1 inside the
    // list and leaves out a last number without a partner.
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2) {
        const QString text = QStringLiteral("{%1, %2}").arg(numbers[i], numbers[i + 1]);
        SCOPED_TRACE(text.toStdString());
        // Qt reports overflow through `ok`, and the geometry text then reads as 0. For "{1e400,
        // -1e400}" both coordinates are therefore expected to be 0.
        const auto expected = [](const QString &number) {
            bool ok = false;
            const double value = number.toDouble(&ok);
            return ok && std::isfinite(value) ? value : 0.0;
        };
        const QPointF point = GeometryText::pointFromString(text);
        EXPECT_EQ(point.x(), expected(numbers[i]));
        EXPECT_EQ(point.y(), expected(numbers[i + 1]));
        // -0.0 and 0.0 compare equal, so the sign needs a check of its own; "-0" must keep it.
        EXPECT_EQ(std::signbit(point.x()), std::signbit(expected(numbers[i])));
        const QByteArray utf8 = text.toUtf8();
        // A text with two numbers is enough here: they become the rectangle's x and y.
        const QRectF rect =
            GeometryText::rectFromUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
        EXPECT_EQ(rect.x(), point.x());
        EXPECT_EQ(rect.y(), point.y());
        EXPECT_EQ(std::signbit(rect.x()), std::signbit(point.x()));
    }
}

TEST(KeyedArchiveTest, ArchivesWithThreeByteReferencesRoundTrip)
{
    // Over 65,536 objects need references and offsets wider than two bytes.
    QVariantList texts;
    // The texts all differ, so each needs an entry of its own and the count stays above 65,536.
    for (int i = 0; i < 70000; ++i)
        texts.append(QStringLiteral("layout %1").arg(i));
    const QByteArray data = KeyedArchiver::archivedDataWithVariant(texts);
    // The trailer of a binary property list takes up the last 32 bytes, and the next check reads
    // inside it.
    ASSERT_GT(data.size(), 32);
    EXPECT_EQ(int(data.at(data.size() - 32 + 7)), 3); // reference size in the trailer
    FVError error;
    const QVariant back = KeyedUnarchiver::unarchivedVariant(data, &error);
    ASSERT_TRUE(error.isNull()) << error.message.toStdString();
    EXPECT_EQ(back.toList(), texts);
    Plist archive(data); // libplist reads what we wrote
    // "$null", the texts, the NSArray and its class entry.
    EXPECT_EQ(plist_array_get_size(archive.get("$objects")), 1u + 70000u + 2u);
}

TEST(KeyedArchiveTest, ObjectListRoot)
{
    auto first = std::make_shared<Node>();
    first->small = 1;
    auto second = std::make_shared<Node>();
    second->small = 2;
    // The first object appears twice in the list; the end of the test checks that both places
    // decode to the same instance.
    const QByteArray data =
        KeyedArchiver::archivedDataWithObjectList({first.get(), second.get(), first.get()});
    FVError error;
    const auto list = KeyedUnarchiver::unarchivedObjectList(data, nodeClasses(), &error);
    // The returned value tells a failed decode from an empty list, so it is tested before it is
    // dereferenced.
    ASSERT_TRUE(list) << error.message.toStdString();
    ASSERT_EQ(list->size(), 3);
    EXPECT_EQ(std::dynamic_pointer_cast<Node>(list->at(1))->small, 2);
    EXPECT_EQ(list->at(0).get(), list->at(2).get());
}

TEST(KeyedArchiveTest, ReadsXmlArchives)
{
    Node node;
    node.name = QStringLiteral("from xml");
    node.large = -3;
    // libplist converts the archive to XML. The contents stay the same, and the same decoding call
    // has to recognise the other format by itself.
    const QByteArray xml = Plist(KeyedArchiver::archivedData(node)).xml();
    ASSERT_TRUE(xml.startsWith("<?xml"));
    FVError error;
    const auto back = std::dynamic_pointer_cast<Node>(
        KeyedUnarchiver::unarchivedObject(xml, nodeClasses(), &error));
    ASSERT_TRUE(back) << error.message.toStdString();
    EXPECT_EQ(back->name, QStringLiteral("from xml"));
    EXPECT_EQ(back->large, -3);
}

TEST(KeyedArchiveTest, RefusesAnUnknownClass)
{
    Node node;
    FVError error;
    // The data is well formed; what is missing is a factory for "Node" in the empty class list.
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObject(KeyedArchiver::archivedData(node), {}, &error));
    EXPECT_EQ(error.domain, QString::fromLatin1(kKeyedArchiveErrorDomain));
    EXPECT_EQ(error.code, errorCode(KeyedArchiveError::UnknownClass));
    EXPECT_TRUE(error.message.contains(QStringLiteral("Node")));

    // Also when the unknown object hides inside a plain value.
    const QVariantList list{QVariant::fromValue<ArchivablePtr>(std::make_shared<Node>())};
    // Cleared so that the code left by the first half cannot satisfy the check below.
    error = {};
    EXPECT_FALSE(
        KeyedUnarchiver::unarchivedVariant(KeyedArchiver::archivedDataWithVariant(list), &error)
            .isValid());
    EXPECT_EQ(error.code, errorCode(KeyedArchiveError::UnknownClass));
}

TEST(KeyedArchiveTest, RefusesReferenceCycles)
{
    struct Case
    {
        const char *name;
        std::function<void(plist_t)> fill;
    };
    const Case cases[] = {
        {"object refers to itself",
         [](plist_t objects) {
             // Object 1 is the node, with its class in object 2, and its "child" reference is 1
             // again, the node itself.
             plist_array_append_item(objects, nodeEntry(2, "child", 1));
             plist_array_append_item(objects, classEntry("Node"));
         }},
        {"two objects refer to each other",
         [](plist_t objects) {
             // Object 1 refers to object 3, and object 3 refers back to 1; the class entry sits
             // between them as object 2.
             plist_array_append_item(objects, nodeEntry(2, "child", 3));
             plist_array_append_item(objects, classEntry("Node"));
             plist_array_append_item(objects, nodeEntry(2, "child", 1));
         }},
        {"list contains its owner",
         [](plist_t objects) {
             plist_array_append_item(objects, nodeEntry(2, "children", 3));
             plist_array_append_item(objects, classEntry("Node"));
             // The list is object 3 with its class in object 4. Its single member is object 1,
             // whose "children" led here, so the cycle runs through the array.
             plist_t list = nodeEntry(4);
             plist_t members = plist_new_array();
             plist_array_append_item(members, plist_new_uid(1));
             plist_dict_set_item(list, "NS.objects", members);
             plist_array_append_item(objects, list);
             plist_array_append_item(objects, classEntry("NSArray"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FVError error;
        EXPECT_FALSE(
            KeyedUnarchiver::unarchivedObject(handMadeArchive(c.fill), nodeClasses(), &error));
        EXPECT_EQ(error.code, errorCode(KeyedArchiveError::ReferenceCycle));
    }

    // A plain array that contains itself.
    FVError error;
    const QByteArray selfList = handMadeArchive([](plist_t objects) {
        plist_t list = nodeEntry(2);
        plist_t members = plist_new_array();
        plist_array_append_item(members, plist_new_uid(1));
        plist_dict_set_item(list, "NS.objects", members);
        plist_array_append_item(objects, list);
        // The expected error is ReferenceCycle and not UnknownClass, so NSMutableArray has to be
        // read as a list just like NSArray.
        plist_array_append_item(objects, classEntry("NSMutableArray"));
    });
    EXPECT_FALSE(KeyedUnarchiver::unarchivedVariant(selfList, &error).isValid());
    EXPECT_EQ(error.code, errorCode(KeyedArchiveError::ReferenceCycle));
}

TEST(KeyedArchiveTest, RefusesNestingDeeperThanTheLimit)
{
    // Builds a row of `length` nodes, counting the head, each the child of the one before. With a
    // limit of 5, five nodes must decode and the sixth must be refused.
    auto chain = [](int length) {
        auto head = std::make_shared<Node>();
        auto tail = head;
        for (int i = 1; i < length; ++i) {
            tail->child = std::make_shared<Node>();
            tail = tail->child;
        }
        return KeyedArchiver::archivedData(*head);
    };
    {
        KeyedUnarchiver decoder(chain(5), nodeClasses(), 5);
        EXPECT_TRUE(decoder.decodeObject(QStringLiteral("root")));
        EXPECT_TRUE(decoder.isValid());
    }
    {
        KeyedUnarchiver decoder(chain(6), nodeClasses(), 5);
        EXPECT_FALSE(decoder.decodeObject(QStringLiteral("root")));
        EXPECT_EQ(decoder.error().code, errorCode(KeyedArchiveError::TooDeep));
    }
    // Nested plain lists count as well.
    QVariant nested = QVariantList{};
    // Gives 101 lists inside one another. This relies on the limit that unarchivedVariant()
    // applies by itself being lower than that, while the 60 levels of the shared-list test have to
    // stay within it.
    for (int i = 0; i < 100; ++i)
        nested = QVariantList{nested};
    FVError error;
    EXPECT_FALSE(
        KeyedUnarchiver::unarchivedVariant(KeyedArchiver::archivedDataWithVariant(nested), &error)
            .isValid());
    EXPECT_EQ(error.code, errorCode(KeyedArchiveError::TooDeep));
}

// Keys written the way the album's classes write them: made from a name at each call, so each
// has an address of its own that the allocator may give to another key of the same length.
class MadeKeysNode : public Archivable
{
public:
    // The flag decides where the key texts come from; the archives must not differ because of it.
    explicit MadeKeysNode(bool literalKeys) : m_literalKeys(literalKeys) {}
    qint64 first = 0;
    qint64 second = 0;
    QList<std::shared_ptr<MadeKeysNode>> children;

    QString archiveClassName() const override { return QStringLiteral("MadeKeysNode"); }

    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        // "aa" and "bb" have the same length; "$aa" is escaped.
        coder.encodeInt64(key("aa"), first);
        coder.encodeInt64(key("bb"), second);
        // Stores the sum, so a value filed under the wrong one of the three keys can be
        // recognised.
        coder.encodeInt64(key("$aa"), first + second);
        QList<const Archivable *> list;
        for (const auto &child : children)
            list.append(child.get());
        // The children have no children themselves and write no such key.
        if (!list.isEmpty())
            coder.encodeObjectList(key("children"), list);
    }

private:
    QString key(const char *name) const
    {
        // Makes a new string with its own buffer on each call. The buffer is released after the
        // encode call unless something still holds it, so a later key may get the same address.
        if (!m_literalKeys)
            return QString::fromLatin1(name);
        // Built once and kept, so each call returns a string sharing the same literal data. A name
        // missing from this table would give a null key; a new key in encodeWithCoder() must be
        // added here too.
        static const QHash<QByteArray, QString> literals = {
            {"aa", QStringLiteral("aa")},
            {"bb", QStringLiteral("bb")},
            {"$aa", QStringLiteral("$aa")},
            {"children", QStringLiteral("children")}};
        return literals.value(QByteArray(name));
    }

    bool m_literalKeys;
};

TEST(KeyedArchiveTest, KeysMadeAtEachCallArchiveAsLiteralKeys)
{
    const auto graph = [](bool literalKeys) {
        MadeKeysNode root(literalKeys);
        for (int i = 0; i < 300; ++i) {
            auto child = std::make_shared<MadeKeysNode>(literalKeys);
            child->first = i;
            child->second = 1000 + i;
            root.children.append(child);
        }
        return KeyedArchiver::archivedData(root);
    };
    // 300 children write "aa" and "bb" over and over, so an archiver that told keys apart by
    // address and length alone could confuse them and the bytes would differ.
    const QByteArray made = graph(false);
    EXPECT_EQ(made, graph(true));

    // Every value is found under its own key when read back.
    Plist archive(made);
    plist_t root = archive.object(uidOf(plist_dict_get_item(archive.get("$top"), "root")));
    plist_t list = archive.object(uidOf(plist_dict_get_item(root, "children")));
    plist_t members = plist_dict_get_item(list, "NS.objects");
    ASSERT_EQ(plist_array_get_size(members), 300u);
    // Samples every 37th child. Child 37 must hold 37 under "aa", 1037 under "bb" and their sum,
    // 1074, under the escaped "$$aa".
    for (uint32_t i = 0; i < 300; i += 37) {
        plist_t child = archive.object(uidOf(plist_array_get_item(members, i)));
        uint64_t first = 0, second = 0, sum = 0;
        plist_get_uint_val(plist_dict_get_item(child, "aa"), &first);
        plist_get_uint_val(plist_dict_get_item(child, "bb"), &second);
        plist_get_uint_val(plist_dict_get_item(child, "$$aa"), &sum);
        EXPECT_EQ(first, i);
        EXPECT_EQ(second, 1000u + i);
        EXPECT_EQ(sum, 1000u + 2 * i);
    }
}

TEST(KeyedArchiveTest, SharedListsDoNotMultiplyTheWork)
{
    // Each level refers to the level below twice: 2^60 paths, 61 objects.
    QByteArray data = handMadeArchive([](plist_t objects) {
        const int levels = 60;
        // List i is object i + 1 and names object i + 2 twice. Objects 1 to 60 are the lists, 61
        // is the leaf and 62 the shared class entry, which is why the class reference is levels +
        // 2.
        for (int i = 0; i < levels; ++i) {
            plist_t list = nodeEntry(uint64_t(levels + 2));
            plist_t members = plist_new_array();
            plist_array_append_item(members, plist_new_uid(uint64_t(i + 2)));
            plist_array_append_item(members, plist_new_uid(uint64_t(i + 2)));
            plist_dict_set_item(list, "NS.objects", members);
            plist_array_append_item(objects, list);
        }
        plist_array_append_item(objects, plist_new_string("leaf"));
        plist_array_append_item(objects, classEntry("NSArray"));
    });
    FVError error;
    const QVariant value = KeyedUnarchiver::unarchivedVariant(data, &error);
    EXPECT_TRUE(error.isNull()) << error.message.toStdString();
    // Looks at the outermost list only. Visiting all members of the result would follow the 2^60
    // paths that decoding has to avoid, which it can do by decoding each object once and reusing
    // the result.
    EXPECT_EQ(value.toList().size(), 2);
}

TEST(KeyedArchiveTest, RefusesBrokenArchives)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        KeyedArchiveError code;
    };
    Node node;
    const QByteArray good = KeyedArchiver::archivedData(node);
    // Each kind of damage has its own code: bytes that do not parse, a property list without the
    // archive's structure, one that names another archiver, and references past the end of
    // "$objects". In the last two rows 99 and 7 exceed the three and two objects present.
    const Case cases[] = {
        {"empty", QByteArray(), KeyedArchiveError::NotAPropertyList},
        {"text", QByteArray("hello world"), KeyedArchiveError::NotAPropertyList},
        {"truncated", good.left(good.size() / 2), KeyedArchiveError::NotAPropertyList},
        {"plain property list", Plist(plist_new_array()).binary(),
         KeyedArchiveError::NotAKeyedArchive},
        {"other archiver", handMadeArchive([](plist_t) {}, "SomethingElse"),
         KeyedArchiveError::NotAKeyedArchive},
        {"reference out of range", handMadeArchive([](plist_t objects) {
             plist_array_append_item(objects, nodeEntry(2, "child", 99));
             plist_array_append_item(objects, classEntry("Node"));
         }),
         KeyedArchiveError::BadReference},
        {"class reference out of range",
         handMadeArchive([](plist_t objects) { plist_array_append_item(objects, nodeEntry(7)); }),
         KeyedArchiveError::BadReference},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FVError error;
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObject(c.data, nodeClasses(), &error));
        EXPECT_EQ(error.domain, QString::fromLatin1(kKeyedArchiveErrorDomain));
        EXPECT_EQ(error.code, errorCode(c.code)) << error.message.toStdString();
        // The code alone is not enough; a refusal has to carry a text as well.
        EXPECT_FALSE(error.message.isEmpty());
    }
}

TEST(KeyedArchiveTest, RefusesInputLargerThanTheLimit)
{
    Node node;
    node.bytes = QByteArray(4096, 'x');
    // The 4096 data bytes alone exceed the limit of 1024. The refusal happens in the constructor,
    // so the decoder is invalid before anything is asked of it, and later calls must give null.
    KeyedUnarchiver decoder(KeyedArchiver::archivedData(node), nodeClasses(),
                            KeyedUnarchiver::kDefaultMaxDepth, 1024);
    EXPECT_FALSE(decoder.isValid());
    EXPECT_EQ(decoder.error().code, errorCode(KeyedArchiveError::TooLarge));
    EXPECT_FALSE(decoder.decodeObject(QStringLiteral("root")));
}

TEST(KeyedArchiveTest, Int32ThatDoesNotFitFailsTheDecode)
{
    KeyedArchiver archiver;
    archiver.encodeInt64(QStringLiteral("unit"), 3);
    // 2^40 is far outside the 32-bit range; cutting it down to the low 32 bits would give 0
    // without any sign of trouble.
    archiver.encodeInt64(QStringLiteral("huge"), qint64(1) << 40);
    KeyedUnarchiver decoder(archiver.encodedData(), {});
    EXPECT_EQ(decoder.decodeInt32(QStringLiteral("unit")), 3); // written 64, read 32
    EXPECT_TRUE(decoder.isValid());
    EXPECT_EQ(decoder.decodeInt32(QStringLiteral("huge")), 0);
    // The 0 returned above looks like that of an absent key; the decoder's state is what tells the
    // two apart, so it has to be checked after reading.
    EXPECT_FALSE(decoder.isValid());
    EXPECT_EQ(decoder.error().code, errorCode(KeyedArchiveError::WrongValue));
}

TEST(KeyedArchiveTest, TruncatedAndRandomInputNeverCrash)
{
    Node node;
    node.name = QStringLiteral("fuzz");
    node.children = {std::make_shared<Node>(), std::make_shared<Node>()};
    node.extra = QVariantMap{{QStringLiteral("a"), QVariantList{1, 2.5, QStringLiteral("x")}}};
    const QByteArray good = KeyedArchiver::archivedData(node);
    // Makes sure the undamaged archive decodes; without that, the failures below would prove
    // nothing.
    ASSERT_TRUE(KeyedUnarchiver::unarchivedObject(good, nodeClasses()));

    // Tries each proper prefix, starting with the empty one. A binary property list keeps its
    // trailer at the end, so a cut of even one byte has to be noticed.
    for (qsizetype length = 0; length < good.size(); ++length) {
        FVError error;
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObject(good.left(length), nodeClasses(), &error))
            << "length " << length;
        EXPECT_FALSE(error.message.isEmpty());
    }

    // The fixed seed makes a failing round repeatable. The noise and the mutations draw from this
    // one generator, so changing the first loop also changes the bytes used in the second.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 300; ++round) {
        QByteArray noise(qsizetype(random.bounded(1, 400)), Qt::Uninitialized);
        for (char &byte : noise)
            byte = char(random.bounded(256));
        // Half of the rounds get the real signature, so they pass the check for it and reach the
        // code that reads the trailer and offsets.
        if (round % 2 == 0)
            noise.replace(0, 8, "bplist00");
        FVError error;
        EXPECT_FALSE(KeyedUnarchiver::unarchivedObject(noise, nodeClasses(), &error));
        EXPECT_FALSE(error.message.isEmpty());
    }

    // Mutations of a real archive may still decode; they must either decode or fail cleanly.
    for (int round = 0; round < 2000; ++round) {
        // Starts from the intact archive each time, so damage does not add up over the rounds.
        QByteArray mutated = good;
        // The upper bound is exclusive: one to three bytes are overwritten. A byte may even
        // receive the value it already had, so an unharmed archive is a possible outcome.
        const int flips = random.bounded(1, 4);
        for (int i = 0; i < flips; ++i)
            mutated[random.bounded(int(mutated.size()))] = char(random.bounded(256));
        FVError error;
        const ArchivablePtr object =
            KeyedUnarchiver::unarchivedObject(mutated, nodeClasses(), &error);
        // What is ruled out is a null object without an explanation.
        EXPECT_TRUE(object || !error.message.isEmpty()) << "round " << round;
    }
}
