// Archived bytes are read by other programs and by files we stored earlier: the archiver must
// keep writing exactly the bytes in tests/fixtures/keyedarchive/, and reading them back must
// rebuild graphs that archive to the same bytes.

#include <platform/KeyedArchive.h>

#include <TestEnvironment.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Has a field for each kind of value the coder writes, so one graph can exercise the format. The
// class name and hierarchy are data instead of constants, which lets this one C++ type appear in
// an archive under several class names, such as "TemplateLayout" and "LayoutFrame".
class Item : public Archivable
{
public:
    QString className = QStringLiteral("Item");
    QStringList hierarchy;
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
    std::shared_ptr<Item> child;
    QList<std::shared_ptr<Item>> children;
    QHash<QString, std::shared_ptr<Item>> named;
    QVariant extra;
    QString oddKey; // a key of its own (keys starting with "$" are escaped)

    QString archiveClassName() const override { return className; }
    QStringList archiveClassHierarchy() const override
    {
        // An empty hierarchy means the base class's default; the "class-hierarchy" case sets its
        // own.
        return hierarchy.isEmpty() ? Archivable::archiveClassHierarchy() : hierarchy;
    }

    void encodeWithCoder(KeyedArchiver &coder) const override
    {
        // These keys end up in the fixtures, which are compared byte for byte, so renaming a key
        // or adding a field that is written unconditionally makes the stored archives differ.
        // decode() must use the same keys.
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
        // A null child is handed to the coder as well, not skipped, unlike the empty containers
        // below.
        coder.encodeObject(QStringLiteral("child"), child.get());
        // Empty containers write no key. decode() then gets an empty list or map for the absent
        // key, so archiving the decoded item again leaves the key out as before.
        if (!children.isEmpty()) {
            // The coder takes raw pointers; `children` keeps the items alive while they are
            // encoded.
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
        // Writes `name` a second time under the odd key, which gives decode() something to compare
        // the text with.
        if (!oddKey.isEmpty())
            coder.encodeString(oddKey, name);
    }

    // Reads one object back. The odd key comes from the caller, because the name of that key is
    // not stored as a value of its own in the item.
    static ArchivablePtr decode(KeyedUnarchiver &decoder, const QString &oddKey)
    {
        auto item = std::make_shared<Item>();
        // Keeps the name found in the archive, so a decoded "LayoutFrame" is archived again as
        // "LayoutFrame" and not as "Item". It is read before the nested objects are decoded below.
        item->className = decoder.currentClassName();
        item->flag = decoder.decodeBool(QStringLiteral("flag"));
        item->small = decoder.decodeInt32(QStringLiteral("small"));
        item->large = decoder.decodeInt64(QStringLiteral("large"));
        item->ratio = decoder.decodeFloat(QStringLiteral("ratio"));
        item->precise = decoder.decodeDouble(QStringLiteral("precise"));
        item->name = decoder.decodeString(QStringLiteral("name"));
        item->bytes = decoder.decodeData(QStringLiteral("bytes"));
        item->frame = decoder.decodeRect(QStringLiteral("frame"));
        item->origin = decoder.decodePoint(QStringLiteral("origin"));
        item->extent = decoder.decodeSize(QStringLiteral("extent"));
        item->child = decoder.decodeObjectOfClass<Item>(QStringLiteral("child"));
        // A member that is not an Item becomes a null pointer in the list, because the cast fails
        // without throwing.
        for (const ArchivablePtr &member : decoder.decodeObjectList(QStringLiteral("children")))
            item->children.append(std::dynamic_pointer_cast<Item>(member));
        const auto map = decoder.decodeObjectMap(QStringLiteral("named"));
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            item->named.insert(it.key(), std::dynamic_pointer_cast<Item>(it.value()));
        item->extra = decoder.decodeVariant(QStringLiteral("extra"));
        // Items that did not store the odd key must not gain it here, or archiving them again
        // would write an extra entry.
        if (!oddKey.isEmpty() && decoder.containsValue(oddKey)) {
            item->oddKey = oddKey;
            // A wrong text is reported through the decoder's error, so the caller sees a failed
            // decode with this message.
            if (decoder.decodeString(oddKey) != item->name)
                decoder.failWithError(QStringLiteral("the odd key lost its text"));
        }
        return item;
    }
};

std::shared_ptr<Item> fullItem()
{
    // Built from literal values alone, so repeated calls give equal graphs. The fixtures, the
    // second archiving in the byte test and the comparison in the top-level-keys test all depend
    // on that.
    auto item = std::make_shared<Item>();
    item->flag = true;
    item->small = -123456;
    item->large = std::numeric_limits<qint64>::min();
    item->ratio = 0.1f;
    item->precise = 3.141592653589793;
    // In the binary property list format a length up to 14 fits in the marker byte; a longer text
    // like this one needs a separate length after it.
    item->name = QStringLiteral("Grüße, 写真 — a name longer than fourteen");
    // The explicit length is needed because the first byte is zero: four escaped bytes and the
    // seven of " binary" make 11.
    item->bytes = QByteArray("\x00\x01\xfe\xff binary", 11);
    item->frame = QRectF(-10.25, 0, 1200.5, 1e-3);
    item->origin = QPointF(-0.0, 42);
    item->extent = QSizeF(1e20, 7.5);
    item->child = std::make_shared<Item>();
    item->child->name = QStringLiteral("child");
    item->child->large = std::numeric_limits<qint64>::max();
    item->child->small = std::numeric_limits<qint32>::min();
    item->children = {std::make_shared<Item>(), std::make_shared<Item>()};
    item->children[0]->name = QStringLiteral("first");
    // 255 is the largest value that fits in one byte, while 65536 is the first that no longer fits
    // in two.
    item->children[0]->large = 255;
    item->children[1]->name = QStringLiteral("second");
    item->children[1]->large = 65536;
    // QHash may iterate in a different order in another process, so the bytes can match the
    // fixture only if the archiver's output does not depend on that order. The QVariantHash below
    // raises the same question for plain values.
    item->named.insert(QStringLiteral("zeta"), std::make_shared<Item>());
    item->named.insert(QStringLiteral("alpha"), std::make_shared<Item>());
    item->named.insert(QStringLiteral("ünïcode"), std::make_shared<Item>());
    QVariantMap extra;
    extra.insert(QStringLiteral("bool"), false);
    extra.insert(QStringLiteral("int"), -1);
    extra.insert(QStringLiteral("uint"), 4294967295u);
    extra.insert(QStringLiteral("double"), 2.5e-300);
    extra.insert(QStringLiteral("float"), 0.75f);
    extra.insert(QStringLiteral("text"), QStringLiteral("x"));
    // 300 bytes are more than a one-byte length can express.
    extra.insert(QStringLiteral("data"), QByteArray(300, 'd'));
    extra.insert(QStringLiteral("date"),
                 QDateTime(QDate(2024, 2, 29), QTime(12, 30, 15, 250), QTimeZone::utc()));
    // The invalid QVariant at the end has to keep its place in the list.
    extra.insert(QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), 3.5, QVariant()});
    extra.insert(QStringLiteral("strings"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    QVariantHash hash;
    hash.insert(QStringLiteral("b"), 2);
    hash.insert(QStringLiteral("a"), 1);
    hash.insert(QStringLiteral("c"), QVariantMap{{QStringLiteral("deep"), true}});
    extra.insert(QStringLiteral("hash"), hash);
    item->extra = extra;
    return item;
}

// Shapes of the template layouts the index cache stores, `count` of them with six frames each.
QList<std::shared_ptr<Item>> layoutItems(int count)
{
    // Uses `i` to vary the shapes. Layout 5 has 5 % 3 = 2 guides, at 0 (vertical) and 100.5 (not
    // vertical), while layout 3 has none, leaves `extra` invalid and so writes no "extra" key.
    QList<std::shared_ptr<Item>> layouts;
    for (int i = 0; i < count; ++i) {
        auto layout = std::make_shared<Item>();
        layout->className = QStringLiteral("TemplateLayout");
        layout->name = QStringLiteral("Library---%1").arg(i);
        layout->large = std::numeric_limits<qint64>::max();
        layout->ratio = float(1200 + i % 3);
        QVariantList guides;
        for (int g = 0; g < i % 3; ++g)
            guides.append(QVariantMap{{QStringLiteral("position"), 100.5 * g},
                                      {QStringLiteral("vertical"), g % 2 == 0}});
        if (!guides.isEmpty())
            layout->extra = guides;
        for (int j = 0; j < 6; ++j) {
            auto frame = std::make_shared<Item>();
            frame->className = QStringLiteral("LayoutFrame");
            // For layout 9, frame 2 starts at x = 2 * 100.5 = 201 and y = 9 % 7 = 2.
            frame->frame = QRectF(j * 100.5, i % 7, 600, 400);
            frame->ratio = float(j) / 3;
            frame->large = j;
            // Frames with an odd number keep a null name, so null and real texts alternate in the
            // archive.
            frame->name = j % 2 ? QString() : QStringLiteral("F%1").arg(j);
            layout->children.append(frame);
        }
        layouts.append(layout);
    }
    return layouts;
}

// The pointers are borrowed: `items` must outlive their use. In the "layout-list" case the
// temporary list lives until the full expression, including the archiving, has ended.
QList<const Archivable *> rawList(const QList<std::shared_ptr<Item>> &items)
{
    QList<const Archivable *> list;
    for (const auto &item : items)
        list.append(item.get());
    return list;
}

// One archive with a stored counterpart. `root` tells the decoding test which unarchiving call
// fits it, and None keeps it out of that test's loop.
struct GoldenCase
{
    const char *name;
    // Called twice by the byte test, so it has to build an equal graph on every call.
    std::function<QByteArray()> archive;
    // Key under which the decoded root is archived again ("" for object-list roots).
    enum class Root { Object, List, Variant, None } root = Root::Object;
    QString oddKey = QString();
};

// The name is also the fixture's file name: "defaults" is compared with
// keyedarchive/defaults.bplist. A new case therefore needs a stored file of that name.
std::vector<GoldenCase> goldenCases()
{
    std::vector<GoldenCase> cases;
    cases.push_back({"every-kind", [] { return KeyedArchiver::archivedData(*fullItem()); }});
    cases.push_back({"defaults", [] { return KeyedArchiver::archivedData(Item()); }});
    cases.push_back({"empty-not-null", [] {
                         Item item;
                         // This text and the data below are empty but not null, whereas the
                         // "defaults" case has null ones. The two fixtures pin what is written for
                         // each.
                         item.name = QStringLiteral("");
                         item.bytes = QByteArray("");
                         item.extra = QVariantMap{{QStringLiteral("list"), QVariantList()},
                                                  {QStringLiteral("map"), QVariantMap()},
                                                  {QStringLiteral(""), QStringLiteral("")}};
                         return KeyedArchiver::archivedData(item);
                     }});
    cases.push_back({"shared-objects", [] {
                         auto shared = std::make_shared<Item>();
                         shared->name = QStringLiteral("shared");
                         Item root;
                         root.name = QStringLiteral("shared"); // the same text, one object
                         root.child = shared;
                         // Together with `child` and the "again" entry below, this makes four
                         // references to the same object.
                         root.children = {shared, shared, std::make_shared<Item>()};
                         root.named.insert(QStringLiteral("again"), shared);
                         return KeyedArchiver::archivedData(root);
                     }});
    cases.push_back({"dollar-keys",
                     [] {
                         Item item;
                         item.name = QStringLiteral("dollar");
                         // "$class" is also the key under which an archived object refers to its
                         // class, so written as it stands it would collide with that entry.
                         item.oddKey = QStringLiteral("$class");
                         return KeyedArchiver::archivedData(item);
                     },
                     GoldenCase::Root::Object, QStringLiteral("$class")});
    cases.push_back({"class-hierarchy",
                     [] {
                         Item item;
                         item.className = QStringLiteral("DerivedItem");
                         // decode() does not restore the hierarchy and itemClasses() does not
                         // register "DerivedItem", so this case is marked None and has a decoding
                         // test of its own.
                         item.hierarchy = {QStringLiteral("DerivedItem"), QStringLiteral("Item"),
                                           QStringLiteral("NSObject")};
                         item.child = std::make_shared<Item>();
                         return KeyedArchiver::archivedData(item);
                     },
                     GoldenCase::Root::None});
    cases.push_back({"long-texts", [] {
                         Item item;
                         item.name = QString(300, QLatin1Char('a'));
                         // 300 needs a two-byte length and 70000 a four-byte one, since the format
                         // has no three-byte integers.
                         item.bytes = QByteArray(70000, '\x7f');
                         item.child = std::make_shared<Item>();
                         // 16 characters outside ASCII, so the longer length form is combined with
                         // 16-bit text.
                         item.child->name = QString(16, QChar(0x263a));
                         return KeyedArchiver::archivedData(item);
                     }});
    cases.push_back(
        {"layout-list",
         [] { return KeyedArchiver::archivedDataWithObjectList(rawList(layoutItems(120))); },
         GoldenCase::Root::List});
    cases.push_back({"variant-root",
                     [] { return KeyedArchiver::archivedDataWithVariant(fullItem()->extra); },
                     GoldenCase::Root::Variant});
    cases.push_back({"top-level-keys",
                     [] {
                         KeyedArchiver archiver;
                         archiver.encodeInt32(QStringLiteral("count"), 3);
                         archiver.encodeInt32(QStringLiteral("count"), 4); // the last one counts
                         archiver.encodeString(QStringLiteral("title"), QStringLiteral("top"));
                         archiver.encodeObject(QStringLiteral("root"), fullItem().get());
                         archiver.encodeObject(QStringLiteral("none"), nullptr);
                         archiver.encodeVariant(QStringLiteral("nothing"), QVariant());
                         return archiver.encodedData();
                     },
                     GoldenCase::Root::None});
    return cases;
}

QString fixtureName(const char *name)
{
    return QStringLiteral("keyedarchive/%1.bplist").arg(QLatin1String(name));
}

// Leaves the bytes written now beside the test for comparing by hand.
void keepActual(const char *name, const QByteArray &bytes)
{
    // The path is relative to the working directory of the test run. QFile does not create
    // directories, so this has to come before the open; if the open fails, nothing is written and
    // the test result is unaffected.
    QDir().mkpath(QStringLiteral("keyed-archive-actual"));
    QFile file(QStringLiteral("keyed-archive-actual/%1.bplist").arg(QLatin1String(name)));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

ArchiveClassList itemClasses(const QString &oddKey)
{
    // Captures the key by value because the factories are called after this function has returned.
    // All three class names decode into Item and differ only in the className it keeps.
    const ArchiveFactory factory = [oddKey](KeyedUnarchiver &decoder) {
        return Item::decode(decoder, oddKey);
    };
    return {{QStringLiteral("Item"), factory},
            {QStringLiteral("TemplateLayout"), factory},
            {QStringLiteral("LayoutFrame"), factory}};
}

} // namespace

TEST(KeyedArchiveBytesTest, ArchivesAreByteIdenticalToTheStoredOnes)
{
    for (const GoldenCase &golden : goldenCases()) {
        SCOPED_TRACE(golden.name);
        const QByteArray actual = golden.archive();
        const QByteArray expected = testFixture(fixtureName(golden.name));
        // Saved before the checks, so the new bytes are on disk when a mismatch is reported.
        if (actual != expected)
            keepActual(golden.name, actual);
        EXPECT_EQ(actual.size(), expected.size());
        // Compares inside EXPECT_TRUE, so a failure prints the short message and not both archives
        // in full; the size check above gives the first hint.
        EXPECT_TRUE(actual == expected) << "the archive bytes changed";
        // Archiving again in the same process gives the same bytes (no state carried over).
        EXPECT_TRUE(golden.archive() == actual);
    }
}

TEST(KeyedArchiveBytesTest, StoredArchivesDecodeToGraphsThatArchiveTheSame)
{
    for (const GoldenCase &golden : goldenCases()) {
        // These archives need a decoder set up by hand and are read in the two tests that follow.
        if (golden.root == GoldenCase::Root::None)
            continue;
        SCOPED_TRACE(golden.name);
        // Decoding starts from the stored bytes, not from freshly written ones, so a change made
        // to writer and reader alike still shows.
        const QByteArray stored = testFixture(fixtureName(golden.name));
        FVError error;
        QByteArray again;
        switch (golden.root) {
        case GoldenCase::Root::Object: {
            const ArchivablePtr root =
                KeyedUnarchiver::unarchivedObject(stored, itemClasses(golden.oddKey), &error);
            // A failed ASSERT leaves the whole test, so the remaining cases are not run.
            ASSERT_TRUE(root) << error.message.toStdString();
            again = KeyedArchiver::archivedData(*root);
            break;
        }
        case GoldenCase::Root::List: {
            const auto list =
                KeyedUnarchiver::unarchivedObjectList(stored, itemClasses(golden.oddKey), &error);
            ASSERT_TRUE(list) << error.message.toStdString();
            // `list` owns the decoded objects and must live until they have been archived again.
            QList<const Archivable *> raw;
            for (const ArchivablePtr &item : *list)
                raw.append(item.get());
            again = KeyedArchiver::archivedDataWithObjectList(raw);
            break;
        }
        case GoldenCase::Root::Variant: {
            const QVariant root = KeyedUnarchiver::unarchivedVariant(stored, &error);
            ASSERT_TRUE(root.isValid()) << error.message.toStdString();
            again = KeyedArchiver::archivedDataWithVariant(root);
            break;
        }
        case GoldenCase::Root::None:
            break;
        }
        EXPECT_TRUE(again == stored) << "decoding lost or changed a value";
    }
}

TEST(KeyedArchiveBytesTest, StoredArchiveWithTopLevelKeysDecodesThem)
{
    KeyedUnarchiver decoder(testFixture(fixtureName("top-level-keys")), itemClasses(QString()));
    // The key was encoded as 3 and then as 4; the later value must be the one found.
    EXPECT_EQ(decoder.decodeInt32(QStringLiteral("count")), 4);
    EXPECT_EQ(decoder.decodeString(QStringLiteral("title")), QStringLiteral("top"));
    EXPECT_FALSE(decoder.decodeObject(QStringLiteral("none")));
    EXPECT_FALSE(decoder.decodeVariant(QStringLiteral("nothing")).isValid());
    const auto root = decoder.decodeObjectOfClass<Item>(QStringLiteral("root"));
    ASSERT_TRUE(root);
    // Item has no comparison operator, so two graphs count as equal when their archives have the
    // same bytes.
    EXPECT_TRUE(KeyedArchiver::archivedData(*root) == KeyedArchiver::archivedData(*fullItem()));
    // Reading the null object and the invalid variant above must not have counted as an error.
    EXPECT_TRUE(decoder.isValid());
}

TEST(KeyedArchiveBytesTest, StoredClassHierarchyDecodesUnderItsOwnName)
{
    // Both names in the stored hierarchy are registered. The object's own name must win over its
    // base, which the className check below can tell apart because decode() records the name it
    // was looked up under.
    KeyedUnarchiver decoder(
        testFixture(fixtureName("class-hierarchy")),
        {{QStringLiteral("DerivedItem"),
          [](KeyedUnarchiver &d) { return Item::decode(d, QString()); }},
         {QStringLiteral("Item"), [](KeyedUnarchiver &d) { return Item::decode(d, QString()); }}});
    const auto root = decoder.decodeObjectOfClass<Item>(QStringLiteral("root"));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->className, QStringLiteral("DerivedItem"));
    ASSERT_TRUE(root->child);
    EXPECT_EQ(root->child->className, QStringLiteral("Item"));
}
