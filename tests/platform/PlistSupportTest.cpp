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
    QByteArray data("bplist00");
    QList<quint32> offsets;
    for (quint32 i = 0; i < count; ++i) {
        offsets.append(quint32(data.size()));
        if (i + 1 < count || closeTheLoop) {
            data.append(char(0xA1));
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
    qToBigEndian<quint64>(count, trailer.data() + 8);
    qToBigEndian<quint64>(0, trailer.data() + 16);
    qToBigEndian<quint64>(table, trailer.data() + 24);
    return data + trailer;
}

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
    const QByteArray good = arrayChain(3);
    QByteArray badOffset = good;
    badOffset[badOffset.size() - 32 + 6] = 9; // offset size must be 1 to 8
    QByteArray tableOutside = good;
    qToBigEndian<quint64>(quint64(good.size()) * 4, tableOutside.data() + tableOutside.size() - 8);
    QByteArray hugeCount = good;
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
        QString problem;
        EXPECT_FALSE(PlistSupport::parse(c.data, 64, &problem));
        EXPECT_FALSE(problem.isEmpty());
    }
    QString problem;
    EXPECT_TRUE(PlistSupport::parse(good, 64, &problem)) << problem.toStdString();
    EXPECT_TRUE(PlistSupport::parse(arrayChain(64), 64, &problem)) << problem.toStdString();
    EXPECT_FALSE(PlistSupport::parse(arrayChain(65), 64, &problem));
    EXPECT_TRUE(PlistSupport::parse(nestedXml(64), 64, &problem)) << problem.toStdString();
    EXPECT_FALSE(PlistSupport::parse(nestedXml(65), 64, &problem));
}

TEST(PlistSupportTest, ValuesRoundTripInBothFormats)
{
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
    EXPECT_FALSE(PlistSupport::fromVariant(QPointF(1, 2)));
}

namespace {

// A binary list of one dictionary {key: 1} inside an array, with the key written by our builder.
QByteArray dictionaryWithKey(const QString &key)
{
    PlistSupport::BinaryPlistBuilder builder;
    const auto dictionary = builder.dictionary({{builder.string(key), builder.integer(1)}});
    return builder.finish(builder.array({dictionary}));
}

QByteArray xmlDictionary(const QByteArray &key, const QByteArray &text)
{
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
    error = {};
    EXPECT_FALSE(KeyedUnarchiver::unarchivedVariant(reproducer, &error).isValid());
    EXPECT_EQ(error.code, qint64(KeyedArchiveError::NotAPropertyList));
    error = {};
    EXPECT_FALSE(KeyedUnarchiver::unarchivedObject(reproducer, {}, &error));
    EXPECT_FALSE(error.isNull());

    // Texts holding U+0000 as values are read whole; keys without it are read as before.
    PlistSupport::BinaryPlistBuilder builder;
    const QString value = QString::fromLatin1("x\0", 2) + QChar(0xe9);
    const QByteArray valueData =
        builder.finish(builder.dictionary({{builder.string("a"), builder.string(value)}}));
    QString problem;
    const auto read = PlistSupport::variantFromData(valueData, 64, &problem);
    ASSERT_TRUE(read) << problem.toStdString();
    EXPECT_EQ(read->toMap().value("a").toString(), value);
    EXPECT_TRUE(PlistSupport::variantFromData(dictionaryWithKey("\u00e9a"), 64, &problem))
        << problem.toStdString();
}

TEST(PlistSupportTest, MapEntriesWhoseKeyHoldsNulAreLeftOutOfNodes)
{
    // libplist keeps keys as C strings: "a\0b" would become "a" and replace the real "a".
    const QVariantMap value{{QString::fromLatin1("a\0b", 3), 1}, {QStringLiteral("a"), 2}};
    const PlistSupport::NodePtr node = PlistSupport::fromVariant(value);
    EXPECT_EQ(PlistSupport::toVariant(node.get()).toMap(), (QVariantMap{{"a", 2}}));
    QString problem;
    const auto back =
        PlistSupport::variantFromData(PlistSupport::toBinary(node.get()), 64, &problem);
    ASSERT_TRUE(back) << problem.toStdString();
    EXPECT_EQ(back->toMap(), (QVariantMap{{"a", 2}}));
}
