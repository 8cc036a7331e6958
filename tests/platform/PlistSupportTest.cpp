/*
 * Feeds hand-built binary and XML property lists to PlistSupport and to the readers above it, and
 * checks what is refused, what survives a round trip and how keys are looked up. The helpers write
 * the bytes themselves, because damaged trailers, cycles and repeated keys are needed here. The
 * parsing tests pass a nesting limit of 64, and a refusal has to leave a problem text or an error.
 * The last test opens a BinaryPlistReader directly and asks the same reader many questions in
 * turn.
 */
#include <platform/KeyedArchive.h>
#include <platform/PlistSupport.h>
#include <platform/UserDefaults.h>

#include "TestEnvironment.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>

namespace {

// A binary property list of `count` one-element arrays, each holding the next; the last is
// empty. libplist follows such a chain recursively and overflows its stack.
QByteArray arrayChain(quint32 count, bool closeTheLoop = false)
{
    // Worked through for count 3: the header takes 8 bytes, the arrays lie at 8, 13 and 18, the
    // offset table starts at 19 and takes 12 bytes, and with the trailer the list is 63 bytes
    // long.
    QByteArray data("bplist00");
    QList<quint32> offsets;
    for (quint32 i = 0; i < count; ++i) {
        offsets.append(quint32(data.size()));
        if (i + 1 < count || closeTheLoop) {
            // The high half of the marker byte says array and the low half gives its length, so A1
            // is followed by one reference and A0 by none.
            data.append(char(0xA1));
            // References are object indexes, not byte offsets. With closeTheLoop the last array
            // points back to object 0, so a count of 2 gives 0, 1, 0 and so on without end.
            const quint32 next = i + 1 < count ? i + 1 : 0;
            quint32 big = qToBigEndian(next);
            data.append(reinterpret_cast<const char *>(&big), 4);
        } else {
            data.append(char(0xA0));
        }
    }
    const quint64 table = quint64(data.size());
    for (quint32 offset : offsets) {
        quint32 big = qToBigEndian(offset);
        data.append(reinterpret_cast<const char *>(&big), 4);
    }
    QByteArray trailer(32, '\0');
    trailer[6] = 4; // offset size
    trailer[7] = 4; // reference size
    // The trailer ends in three big-endian 64-bit numbers: the object count, the index of the top
    // object and the position of the offset table.
    qToBigEndian<quint64>(count, trailer.data() + 8);
    qToBigEndian<quint64>(0, trailer.data() + 16);
    qToBigEndian<quint64>(table, trailer.data() + 24);
    return data + trailer;
}

// A binary property list of the given objects (one-byte references and offsets); object 0 is
// the top.
QByteArray binaryList(const QList<QByteArray> &objects)
{
    QByteArray data("bplist00");
    QByteArray offsets;
    for (const QByteArray &object : objects) {
        // An offset has a single byte here, so every object must start below position 256; a
        // longer list would get wrapped offsets.
        offsets.append(char(data.size()));
        data.append(object);
    }
    const quint64 table = quint64(data.size());
    QByteArray trailer(32, '\0');
    trailer[6] = 1; // offset size
    trailer[7] = 1; // reference size
    qToBigEndian<quint64>(quint64(objects.size()), trailer.data() + 8);
    qToBigEndian<quint64>(0, trailer.data() + 16);
    qToBigEndian<quint64>(table, trailer.data() + 24);
    return data + offsets + trailer;
}

// The arrays are opened depth times and then closed, so depth is exactly the nesting a parser
// meets.
QByteArray nestedXml(int depth)
{
    return QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\">")
           + QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth)
           + QByteArray("</plist>");
}

} // namespace

TEST(PlistSupportTest, RefusesWhatWouldCrashTheParser)
{
    struct Case
    {
        const char *name;
        QByteArray data;
    };
    // A list that parses is the base of the damaged copies. Each copy changes one trailer field,
    // so its refusal can only come from that field.
    const QByteArray good = arrayChain(3);
    QByteArray badOffset = good;
    badOffset[badOffset.size() - 32 + 6] = 9; // offset size must be 1 to 8
    QByteArray tableOutside = good;
    // The last eight bytes hold the position of the offset table; four times the length of the
    // list lies well outside it.
    qToBigEndian<quint64>(quint64(good.size()) * 4, tableOutside.data() + tableOutside.size() - 8);
    QByteArray hugeCount = good;
    // The object count starts 24 bytes before the end. Half the 64-bit range times an offset size
    // of 4 no longer fits in 64 bits, so a bounds check that simply multiplies would wrap around.
    qToBigEndian<quint64>(std::numeric_limits<quint64>::max() / 2,
                          hugeCount.data() + hugeCount.size() - 24);
    const Case cases[] = {
        {"deep binary chain", arrayChain(100000)},
        {"binary cycle", arrayChain(2, true)},
        {"deep xml", nestedXml(100000)},
        {"bad offset size", badOffset},
        {"offset table outside the data", tableOutside},
        {"object count beyond the data", hugeCount},
        {"header only", QByteArray("bplist00")},
        {"not a property list", QByteArray("{\"json\": true}")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh text for each case, so one left by an earlier refusal cannot satisfy the check
        // below.
        QString problem;
        EXPECT_FALSE(PlistSupport::parse(c.data, 64, &problem));
        EXPECT_FALSE(problem.isEmpty());
    }
    QString problem;
    EXPECT_TRUE(PlistSupport::parse(good, 64, &problem)) << problem.toStdString();
    // The limit is inclusive and counts the empty innermost array: 64 nested arrays pass and 65
    // are refused, in binary and in XML alike.
    EXPECT_TRUE(PlistSupport::parse(arrayChain(64), 64, &problem)) << problem.toStdString();
    EXPECT_FALSE(PlistSupport::parse(arrayChain(65), 64, &problem));
    EXPECT_TRUE(PlistSupport::parse(nestedXml(64), 64, &problem)) << problem.toStdString();
    EXPECT_FALSE(PlistSupport::parse(nestedXml(65), 64, &problem));
}

TEST(PlistSupportTest, ValuesRoundTripInBothFormats)
{
    // The values are picked for what a format could lose: the 64-bit extremes do not survive a
    // detour through double, 0.1 needs enough digits in XML, and the bytes start with a zero and
    // so need their explicit length. The date has whole seconds, as an XML property list has no
    // fractions of them.
    const QVariantMap value{
        {QStringLiteral("text"), QStringLiteral("Größe <&> 写真")},
        {QStringLiteral("yes"), true},
        {QStringLiteral("min"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("max"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("real"), 0.1},
        {QStringLiteral("bytes"), QByteArray("\x00\x01", 2)},
        {QStringLiteral("date"),
         QDateTime(QDate(2024, 2, 29), QTime(12, 30, 15), QTimeZone::utc())},
        {QStringLiteral("list"), QVariantList{QStringLiteral("a"), QVariantMap{}}},
    };
    const PlistSupport::NodePtr node = PlistSupport::fromVariant(value);
    ASSERT_TRUE(node);
    for (const QByteArray &data :
         {PlistSupport::toXml(node.get()), PlistSupport::toBinary(node.get())}) {
        // The first eight bytes tell the formats apart in a failure message: "bplist00" or the
        // start of the XML declaration.
        SCOPED_TRACE(data.left(8).toStdString());
        QString problem;
        const auto back = PlistSupport::variantFromData(data, 64, &problem);
        ASSERT_TRUE(back) << problem.toStdString();
        EXPECT_EQ(back->toMap(), value);
    }
}

TEST(PlistSupportTest, KindsWithoutAPlistFormAreLeftOut)
{
    const QVariantMap value{{QStringLiteral("kept"), 1},
                            {QStringLiteral("point"), QPointF(1, 2)},
                            {QStringLiteral("none"), QVariant()}};
    const PlistSupport::NodePtr node = PlistSupport::fromVariant(value);
    const QVariantMap back = PlistSupport::toVariant(node.get()).toMap();
    EXPECT_EQ(back.keys(), QStringList{QStringLiteral("kept")});
    // Inside a map an unsupported value costs only its own entry; at the top there is nothing left
    // to keep, so the node itself is null.
    EXPECT_FALSE(PlistSupport::fromVariant(QPointF(1, 2)));
}

namespace {

// A binary list of one dictionary {key: 1} inside an array, with the key written by our builder.
QByteArray dictionaryWithKey(const QString &key)
{
    // Objects are built from the inside out: a container takes what the builder returned for its
    // children, and finish() takes the top object. The array around the dictionary means that a
    // check of the top object alone would miss the key.
    PlistSupport::BinaryPlistBuilder builder;
    const auto dictionary = builder.dictionary({{builder.string(key), builder.integer(1)}});
    return builder.finish(builder.array({dictionary}));
}

QByteArray xmlDictionary(const QByteArray &key, const QByteArray &text)
{
    // Key and text go in unescaped, so a caller can place a raw zero byte or a character reference
    // in them; joining QByteArrays keeps zero bytes.
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>" + key + "</key><string>"
           + text + "</string></dict></plist>";
}

} // namespace

TEST(PlistSupportTest, TextsHoldingNulAreRefusedWhereLibplistWouldAbortOrCutThem)
{
    struct Case
    {
        const char *name;
        QByteArray data;
    };
    const Case cases[] = {
        // A dictionary of one UTF-16 key "a", U+0000 and one integer: libplist aborts on it.
        {"UTF-16 key", testFixture("plist/utf16-key-with-nul.bplist")},
        {"UTF-16 key in a nested dictionary", dictionaryWithKey(QStringLiteral("\u00e9\0"))},
        {"ASCII key (libplist would cut it to \"a\")",
         dictionaryWithKey(QString::fromLatin1("a\0b", 3))},
        {"XML key", xmlDictionary(QByteArray("a\0b", 3), "x")},
        {"XML text", xmlDictionary("a", QByteArray("x\0y", 3))},
        {"XML character reference", xmlDictionary("a&#0;", "x")},
    };
    // A fixture that is empty or has changed would probably be refused as well, but for another
    // reason, so its size is checked first.
    ASSERT_EQ(cases[0].data.size(), 53);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString problem;
        EXPECT_FALSE(PlistSupport::variantFromData(c.data, 64, &problem));
        EXPECT_FALSE(problem.isEmpty());
    }

    // Every reader of property lists refuses the reproducer with an error.
    const QByteArray reproducer = cases[0].data;
    FVError error;
    EXPECT_FALSE(UserDefaults::variantMapFromPropertyList(reproducer, &error));
    EXPECT_TRUE(error.message.contains("U+0000")) << error.message.toStdString();
    // The error is emptied before each reader, so that what is checked afterwards was set by that
    // reader.
    error = {};
    EXPECT_FALSE(KeyedUnarchiver::unarchivedVariant(reproducer, &error).isValid());
    EXPECT_EQ(error.code, qint64(KeyedArchiveError::NotAPropertyList));
    error = {};
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObject(reproducer, {}, &error));
    EXPECT_FALSE(error.isNull());

    // Texts holding U+0000 as values are read whole; keys without it are read as before.
    PlistSupport::BinaryPlistBuilder builder;
    // The zero character stands in the middle, with U+00E9 after it, so a text cut at the zero
    // would lose a character and be noticed.
    const QString value = QString::fromLatin1("x\0", 2) + QChar(0xe9);
    const QByteArray valueData =
        builder.finish(builder.dictionary({{builder.string("a"), builder.string(value)}}));
    QString problem;
    const auto read = PlistSupport::variantFromData(valueData, 64, &problem);
    ASSERT_TRUE(read) << problem.toStdString();
    EXPECT_EQ(read->toMap().value("a").toString(), value);
    // The same kind of non-ASCII key without U+0000 is accepted, so it is the zero character that
    // is refused and not the wide encoding.
    EXPECT_TRUE(PlistSupport::variantFromData(dictionaryWithKey("\u00e9a"), 64, &problem))
        << problem.toStdString();
}

TEST(PlistSupportTest, MapEntriesWhoseKeyHoldsNulAreLeftOutOfNodes)
{
    // libplist keeps keys as C strings: "a\0b" would become "a" and replace the real "a".
    const QVariantMap value{{QString::fromLatin1("a\0b", 3), 1}, {QStringLiteral("a"), 2}};
    // QMap sorts "a" before "a\0b", so a shortened key would be inserted last and turn the
    // expected 2 into 1.
    const PlistSupport::NodePtr node = PlistSupport::fromVariant(value);
    EXPECT_EQ(PlistSupport::toVariant(node.get()).toMap(), (QVariantMap{{"a", 2}}));
    QString problem;
    // Written out and read again, the list must hold the same single entry, so the dropped key has
    // not slipped into the bytes either.
    const auto back =
        PlistSupport::variantFromData(PlistSupport::toBinary(node.get()), 64, &problem);
    ASSERT_TRUE(back) << problem.toStdString();
    EXPECT_EQ(back->toMap(), (QVariantMap{{"a", 2}}));
}

// Lookups compare key objects once their texts are known; the answer must stay the first of
// equal keys, whatever the order of the questions and the dictionary asked, also where a list
// repeats a text in two objects, a key object twice, or holds keys that are not ASCII; a missing
// key stays missing.
TEST(PlistSupportTest, DictionaryLookupsFindTheFirstOfEqualKeys)
{
    using Reader = PlistSupport::BinaryPlistReader;
    // Marker 51 is an ASCII string of one character. The literal is split because a, b and c are
    // hex digits and would otherwise be read as part of the escape.
    const QByteArray keyA("\x51"
                          "a");
    const QByteArray keyB("\x51"
                          "b");
    const QByteArray keyC("\x51"
                          "c");
    // Marker 61 is a string of one big-endian UTF-16 unit: the same text as keyA in another
    // encoding. The length is given because the bytes contain a zero.
    const QByteArray wideA("\x61\x00"
                           "a",
                           3);
    const QByteArray wideE("\x61\x00\xE9", 3); // U+00E9
    // Marker 10 is an integer of one byte. In the lists below these are objects 4, 5 and 6, so a
    // value reference of 5 reads as 2.
    const QByteArray one("\x10\x01", 2), two("\x10\x02", 2), three("\x10\x03", 2);
    // Object 0 maps keys 1, 2, 3 to 4, 5, 6 (and its fourth entry holds the inner dictionary);
    // the inner dictionary (7) maps keys 2, 1 to 5, 4: the same key objects in another order.
    const QByteArray top("\xD4\x01\x02\x03\x08\x04\x05\x06\x07", 9);
    const QByteArray inner("\xD2\x02\x01\x05\x04", 5);
    // Object 8 is the key under which the top dictionary holds object 7, the inner dictionary.
    const QByteArray innerName("\x55"
                               "inner");
    const QString e = QStringLiteral("\u00E9");
    struct Case
    {
        const char *name;
        // The position in this list is the object's index, which the reference bytes inside the
        // dictionaries rely on.
        QList<QByteArray> objects;
        QList<std::pair<QString, qint64>> top;   // -1: missing
        QList<std::pair<QString, qint64>> inner; // asked after each question to the top
    };
    // Wrong answers are made visible by the values. In the third case "a" is object 2 at the top
    // but object 3 comes first in the inner dictionary; reusing object 2 there would give 1
    // instead of 2. In the fifth case the inner dictionary has "a" in third place, where the top
    // dictionary holds its second copy; a search that started at that place would give 3 instead
    // of 1.
    const Case cases[] = {
        {"distinct keys",
         {top, keyA, keyB, keyC, one, two, three, inner, innerName},
         {{"c", 3}, {"a", 1}, {"b", 2}, {"z", -1}},
         {{"b", 2}, {"a", 1}, {"c", -1}, {"a", 1}}},
        {"one text in two objects",
         {top, keyB, wideA, keyA, one, two, three, inner, innerName},
         {{"b", 1}, {"a", 2}, {"a", 2}, {"b", 1}},
         {{"a", 2}, {"b", 1}, {"a", 2}, {"c", -1}}},
        {"one text in two objects, the other first in the inner dictionary",
         {top, keyB, wideA, keyA, one, two, three, QByteArray("\xD2\x03\x02\x05\x04", 5),
          innerName},
         {{"b", 1}, {"a", 2}, {"z", -1}, {"b", 1}},
         {{"a", 2}, {"a", 2}, {"b", -1}, {"a", 2}}},
        {"one key object twice",
         {QByteArray("\xD4\x01\x02\x01\x08\x04\x05\x06\x07", 9), keyA, keyB, keyC, one, two, three,
          inner, innerName},
         {{"b", 2}, {"a", 1}, {"c", -1}, {"a", 1}},
         {{"a", 1}, {"b", 2}, {"a", 1}, {"b", 2}}},
        {"one key object twice, and last found further on in another dictionary",
         {QByteArray("\xD4\x01\x02\x01\x08\x04\x05\x06\x07", 9), keyA, keyB, keyC, one, two, three,
          QByteArray("\xD3\x02\x03\x01\x05\x06\x04", 7), innerName},
         {{"b", 2}, {"a", 1}, {"c", -1}, {"a", 1}},
         {{"a", 1}, {"c", 3}, {"a", 1}, {"b", 2}}},
        {"a key that is not ASCII",
         {top, keyA, wideE, keyC, one, two, three, inner, innerName},
         {{"c", 3}, {"a", 1}, {e, 2}, {"z", -1}},
         {{e, 2}, {"c", -1}, {"a", 1}, {e, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString problem;
        const std::optional<Reader> reader = Reader::open(binaryList(c.objects), 16, &problem);
        ASSERT_TRUE(reader) << problem.toStdString();
        const Reader::Index innerDictionary =
            reader->value(reader->top(), QLatin1StringView("inner"));
        ASSERT_NE(innerDictionary, Reader::kNone);
        ASSERT_EQ(reader->kind(innerDictionary), Reader::Kind::Dictionary);
        const auto expectAnswer = [&](Reader::Index dictionary, const QString &key,
                                      qint64 expected) {
            SCOPED_TRACE(key.toStdString());
            // The Latin-1 view below does not own its bytes, so they are kept in a variable for as
            // long as the view is used.
            const QByteArray latin1 = key.toLatin1();
            // Each question is put as UTF-16 and as Latin-1, and both forms must give the same
            // answer; U+00E9 is a single byte in the second.
            for (const Reader::Index found :
                 {reader->value(dictionary, QStringView(key)),
                  reader->value(dictionary, QLatin1StringView(latin1))}) {
                if (expected < 0) {
                    EXPECT_EQ(found, Reader::kNone);
                } else {
                    // A failed assertion leaves only this lambda, so the remaining questions are
                    // still asked.
                    ASSERT_NE(found, Reader::kNone);
                    EXPECT_EQ(qint64(reader->integer(found)), expected);
                }
            }
        };
        // The questions alternate between the two dictionaries on one reader, so anything it
        // remembers from one is in force when the other is asked. Both lists are indexed together
        // and need the same length.
        for (qsizetype i = 0; i < c.top.size(); ++i) {
            expectAnswer(reader->top(), c.top[i].first, c.top[i].second);
            expectAnswer(innerDictionary, c.inner[i].first, c.inner[i].second);
        }
    }
}
