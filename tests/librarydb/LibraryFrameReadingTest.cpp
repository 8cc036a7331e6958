// How a library's frames are read into layouts: their properties text in every form a file may
// hold, and their rows in any stored order.
#include "IndexSnapshot.h"
#include "LibraryDescriptionBuilder.h"
#include "TestEnvironment.h"

#include <foundation/FVJSON.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/KeyedArchive.h>
#include <templates/LayoutBounds.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLibrary.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Makes a template whose frames reveal where they came from: x steps by 100 per frame and y is 40
// plus the template number. Frame 1 of template 2 is at (110, 42), sized 80 x 500.
FixtureTemplate framedTemplate(qint64 number, int frames)
{
    FixtureTemplate t;
    t.number = number;
    // One two-character entry per frame keeps the contents text as long as the frame list: 3
    // frames give 'h h h '.
    t.expanded = QString(QStringLiteral("h ")).repeated(frames);
    for (int i = 0; i < frames; ++i)
        t.frames.append(QRectF(100.0 * i + 10, 40 + number, 80, 500));
    t.uuid = QStringLiteral("uuid-%1").arg(number);
    return t;
}

// What a frame keeps of its properties; a null identifier is none.
struct FrameReading
{
    QRectF rect;
    qint64 connections = 0;
    QString frameId;
};

// The defaults let a case name just the properties it expects. Called without arguments it is the
// reading of a frame that has no usable properties.
FrameReading frameReading(const QRectF &rect = QRectF(), qint64 connections = 0,
                          const QString &frameId = QString())
{
    return FrameReading{rect, connections, frameId};
}

// The frame the general JSON reader makes of a properties text: the whole text parsed into a
// tree (bytes first, then the text as a QString makes it), the three properties converted to
// property-list values.
FrameReading readThroughTheJsonTree(const std::optional<QByteArray> &text)
{
    FrameReading reading;
    // A NULL column reads as a frame without properties, the same as text that does not parse.
    if (!text)
        return reading;
    // Decoding with fromUtf8 replaces invalid bytes by a replacement character. A stray byte
    // inside a string therefore parses on the second try, while one between tokens still fails.
    std::optional<nlohmann::json> json = FVJSON::jsonObjectFromData(*text);
    if (!json)
        json = FVJSON::jsonObjectFromString(QString::fromUtf8(*text));
    // An array, a string or a number at the top level is valid JSON but holds no properties.
    if (!json || !json->is_object())
        return reading;
    const auto property = [&json](const char *key) {
        const auto found = json->find(key);
        return found == json->end() ? QVariant() : FVJSON::variantFromJSON(*found);
    };
    const QVariant bounds = property("bounds");
    reading.rect = bounds.isValid() ? GeometryText::rectFromString(bounds.toString()) : QRectF();
    // An absent key gives an invalid QVariant, which converts to 0.
    reading.connections = property("FrameConnection").toLongLong();
    const QVariant frameId = property("frameID");
    // An absent or null identifier leaves frameId a null string, whereas an empty text in the file
    // gives an empty string that is not null. The test tells these two apart.
    if (frameId.isValid() && !frameId.isNull())
        reading.frameId = frameId.toString();
    return reading;
}

// Carries a library from file to layouts: libraryBytes writes and decrypts it, changed edits the
// stored rows, and read turns the bytes into templates. libraryBytes has to run first, because it
// sets the library member that read dereferences.
class LibraryFrameReadingTest : public ::testing::Test
{
protected:
    // A library of the given templates, decrypted: the bytes the index reads.
    QByteArray libraryBytes(const LibraryDescriptionBuilder &builder)
    {
        const QString path = home.filePath(QStringLiteral("libs/Frames/Frames.db"));
        EXPECT_TRUE(builder.write(path));
        // Kept in the member because read needs a library object to go with the bytes.
        library = DBLibraryWrapper::sharedObject()->readLibraryAtPath(path);
        EXPECT_TRUE(library);
        return DBLibraryWrapper::decryptedDatabaseAtPath(path).value_or(QByteArray());
    }

    // The bytes after `change` ran on them.
    static QByteArray changed(const QByteArray &bytes, const std::function<void(sqlite3 *)> &change)
    {
        // Works on a database made from the bytes and returns a new serialization. The input stays
        // as it was, so each case of a test can start from the same bytes.
        IndexSnapshot database(bytes);
        EXPECT_TRUE(database.isValid());
        change(database.connection());
        return LibraryDatabase::serialize(database.connection()).value_or(QByteArray());
    }

    // sqlite3_exec runs several statements separated by semicolons, which some cases below rely
    // on, and accepts an empty text as nothing to do.
    static void execute(sqlite3 *db, const char *sql)
    {
        char *message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK)
            << sql << ": " << (message ? message : "");
        // SQLite allocates the error message, so it has to be released with its own function, and
        // only after it was printed. A null pointer is allowed here.
        sqlite3_free(message);
    }

    LibraryReadResult read(const QByteArray &bytes)
    {
        // Reads through a wrapper of its own, not the shared one that opened the file in
        // libraryBytes.
        DBLibraryWrapper index;
        return index.createTemplatesForLibraryFromData(*library, bytes, QStringLiteral("test"));
    }

    ScopedFolvaraHome home;
    std::shared_ptr<TemplateLibrary> library;
};

// Stores each text in the only frame of a library, reads the library, and compares the frame with
// the general JSON reader. Where the outcome is also written out by hand it is checked too, so
// both readers going wrong in the same way would still show.
TEST_F(LibraryFrameReadingTest, FramePropertiesReadAsTheJsonTreeHoldsThem)
{
    // 249 nested arrays. Inside the outer object they reach depth 250, which is still read; one
    // more array makes 251, and then the whole text counts as unreadable, bounds included.
    const QByteArray deepArrays = QByteArray(249, '[') + QByteArray(249, ']');
    struct Case
    {
        const char *what;
        // No value stores NULL in the column, which is a different case from the empty text.
        std::optional<QByteArray> text;
        // Left out where the general reader alone decides (conversions of odd values).
        std::optional<FrameReading> expected;
    };
    // An error anywhere voids the whole text, so bounds that were complete before the cut are
    // dropped too. Of repeated keys the last counts. Rectangle texts are read as a run of ASCII
    // numbers: the escaped one decodes to 1, -5, 2, 4, and where the first digit is not ASCII it
    // is passed over, so the values move up to 2, 3, 4, 5 and the 6 is left over.
    const Case cases[] = {
        {"stored form",
         R"({"ContentID":"c-1","FrameConnection":5,"bounds":"{{1, 2}, {3, 4}}",)"
         R"("frameID":"f-1","other":[1,{"a":null,"b":[true,2.5]}]})",
         frameReading({1, 2, 3, 4}, 5, QStringLiteral("f-1"))},
        {"cut short", R"({"bounds":"{{1, 2}, {3, 4}}",)", frameReading()},
        {"text after the object", R"({"bounds":"{{1, 2}, {3, 4}}"} x)", frameReading()},
        {"two objects", R"({"bounds":"{{1, 2}, {3, 4}}"}{})", frameReading()},
        {"an array", R"(["bounds","{{1, 2}, {3, 4}}"])", frameReading()},
        {"a string", R"("{{1, 2}, {3, 4}}")", frameReading()},
        {"a number", "12", frameReading()},
        {"empty", "", frameReading()},
        {"no text", std::nullopt, frameReading()},
        {"bad escape", R"({"bounds":"\u12"})", frameReading()},
        {"lone surrogate", R"({"bounds":"\ud800"})", frameReading()},
        {"comment", R"({/* c */"bounds":"{{1, 2}, {3, 4}}"})", frameReading()},
        {"single quotes", R"({'bounds':'{{1, 2}, {3, 4}}'})", frameReading()},
        {"repeated key, the last counts",
         R"({"bounds":"{{1, 2}, {3, 4}}","frameID":"a","bounds":"{{5, 6}, {7, 8}}","frameID":"b"})",
         frameReading({5, 6, 7, 8}, 0, QStringLiteral("b"))},
        {"repeated key, a container then a text",
         R"({"bounds":{"x":[1,2]},"bounds":"{{5, 6}, {7, 8}}"})", frameReading({5, 6, 7, 8})},
        {"keys inside other values do not count",
         R"({"inner":{"bounds":"{{9, 9}, {9, 9}}","frameID":"inner"},)"
         R"("list":[{"FrameConnection":3}],"frameID":"outer"})",
         frameReading({}, 0, QStringLiteral("outer"))},
        {"escaped key", R"({"bou\u006eds":"{{1, 2}, {3, 4}}"})", frameReading({1, 2, 3, 4})},
        {"escaped rectangle", R"({"bounds":"{{1\u002c -.5e1}, {2, 4.}}"})",
         frameReading({1, -5, 2, 4})},
        {"digits outside ASCII", "{\"bounds\":\"{{\xd9\xa1, 2}, {3\xc2\xa0" "4}, {5, 6}}\"}",
         frameReading({2, 3, 4, 5})},
        {"not UTF-8, read as its text", "{\"bounds\":\"{{1, 2}, {3, 4}}\",\"x\":\"\xff\"}",
         frameReading({1, 2, 3, 4})},
        {"not UTF-8 and no JSON", "{\"bounds\":\"{{1, 2}, {3, 4}}\"\xff}", frameReading()},
        {"byte order mark", "\xef\xbb\xbf{\"bounds\":\"{{1, 2}, {3, 4}}\"}", std::nullopt},
        {"nulls", R"({"bounds":null,"FrameConnection":null,"frameID":null})", frameReading()},
        {"space everywhere",
         " \t\r\n{ \"bounds\" : \"{{1, 2}, {3, 4}}\" ,\n\"frameID\"\t:\"w\" } \n",
         frameReading({1, 2, 3, 4}, 0, QStringLiteral("w"))},
        {"empty object", "{}", frameReading()},
        {"escapes in a kept text", R"({"frameID":"a\"b\\c\/d\n\t\b\f\r"})",
         frameReading({}, 0, QStringLiteral("a\"b\\c/d\n\t\b\f\r"))},
        {"delete character", "{\"frameID\":\"a\x7f\"}",
         frameReading({}, 0, QStringLiteral("a\x7f"))},
        {"control character in a text", "{\"frameID\":\"a\tb\"}", frameReading()},
        {"unknown escape", R"({"frameID":"a\qb"})", frameReading()},
        {"trailing comma", R"({"bounds":"{{1, 2}, {3, 4}}",})", frameReading()},
        {"trailing comma in a list", R"({"other":[1,],"bounds":"{{1, 2}, {3, 4}}"})",
         frameReading()},
        {"leading zero", R"({"FrameConnection":01})", frameReading()},
        {"bare minus", R"({"FrameConnection":-})", frameReading()},
        {"point without digits", R"({"FrameConnection":1.})", frameReading()},
        {"exponent without digits", R"({"FrameConnection":1e+})", frameReading()},
        {"cut literal", R"({"frameID":tru})", frameReading()},
        {"negative exponent connection", R"({"FrameConnection":-0.5E+2})", std::nullopt},
        {"integer past 64 bits", R"({"FrameConnection":184467440737095516160})", std::nullopt},
        {"missing colon", R"({"bounds" "{{1, 2}, {3, 4}}"})", frameReading()},
        {"number bounds", R"({"bounds":5.5})", frameReading({5.5, 0, 0, 0})},
        {"array bounds", R"({"bounds":[1,2,3,4]})", std::nullopt},
        {"object bounds", R"({"bounds":{"x":[1,{"y":2}],"x":3}})", std::nullopt},
        {"nested array bounds", R"({"bounds":[[1,[2]],[],{"a":[3]}],"frameID":"n"})",
         std::nullopt},
        {"true bounds", R"({"bounds":true})", std::nullopt},
        {"number identifier", R"({"frameID":7})", frameReading({}, 0, QStringLiteral("7"))},
        {"true identifier", R"({"frameID":true})", frameReading({}, 0, QStringLiteral("true"))},
        {"empty identifier", R"({"frameID":""})", frameReading({}, 0, QStringLiteral(""))},
        {"list identifier", R"({"frameID":["a"]})", std::nullopt},
        {"text connection", R"({"FrameConnection":"12"})", frameReading({}, 12)},
        {"true connection", R"({"FrameConnection":true})", frameReading({}, 1)},
        {"real connection", R"({"FrameConnection":2.75})", std::nullopt},
        {"largest unsigned connection", R"({"FrameConnection":18446744073709551615})",
         std::nullopt},
        {"huge real connection", R"({"FrameConnection":1e400})", std::nullopt},
        {"nesting at the limit",
         "{\"a\":" + deepArrays + ",\"bounds\":\"{{1, 2}, {3, 4}}\"}", frameReading({1, 2, 3, 4})},
        {"nesting past the limit",
         "{\"a\":[" + deepArrays + "],\"bounds\":\"{{1, 2}, {3, 4}}\"}", frameReading()},
        {"nesting past the limit inside the bounds",
         "{\"bounds\":[" + deepArrays + "]}", frameReading()},
    };
    // One template with one frame, so the UPDATE below needs no WHERE clause.
    const QByteArray bytes =
        libraryBytes(LibraryDescriptionBuilder().addSpreadTemplate(framedTemplate(1, 1)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // This local hides the fixture member of the same name; read still uses the member.
        const QByteArray library = changed(bytes, [&c](sqlite3 *db) {
            sqlite3_stmt *statement = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE contents SET properties = ?", -1, &statement,
                                         nullptr),
                      SQLITE_OK);
            // Binding with an explicit length stores the bytes exactly, including quotes and
            // invalid UTF-8 that could not be written into the SQL text. SQLITE_TRANSIENT makes
            // SQLite take its own copy.
            if (c.text)
                sqlite3_bind_text(statement, 1, c.text->constData(), int(c.text->size()),
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(statement, 1);
            EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
            sqlite3_finalize(statement);
        });
        const LibraryReadResult result = read(library);
        ASSERT_EQ(result.spreadbaseTemplates.size(), 1);
        const QList<std::shared_ptr<LayoutFrame>> &frames =
            result.spreadbaseTemplates.first().templateLayout->arrayFrames();
        // Unreadable properties do not remove the frame: it stays in the layout with an empty
        // rectangle, no connections and no identifier.
        ASSERT_EQ(frames.size(), 1);
        const LayoutFrame &frame = *frames.first();
        const FrameReading reference = readThroughTheJsonTree(c.text);
        const auto expect = [&frame](const FrameReading &expected) {
            EXPECT_EQ(frame.frame(), expected.rect);
            EXPECT_EQ(frame.connections(), expected.connections);
            // QString compares a null and an empty string as equal, so the null state needs a
            // check of its own.
            EXPECT_EQ(frame.frameID().isNull(), expected.frameId.isNull());
            EXPECT_EQ(frame.frameID(), expected.frameId);
        };
        expect(reference);
        if (c.expected)
            expect(*c.expected);
    }
}

// A library's rows are read by template and frame order whatever order the file stores them
// in: the frames of every layout come out as the sorted read gives them.
TEST_F(LibraryFrameReadingTest, FramesStoredInAnyOrderReadAsSorted)
{
    struct Case
    {
        const char *what;
        const char *change;
        // Set for the one case that adds rows belonging to no template.
        bool logsFramesWithoutTemplate = false;
    };
    // The new ids are far from the old ones, so that no row takes an id still in use during the
    // update. Interleaving gives frame 0 of templates 1 and 2 the ids 101 and 102, and frame 1 of
    // template 1 the id 111. SQLite sorts NULL before numbers and numbers before text, so in the
    // mixed case template 1 reads as its old frames 2, 1, 0.
    const Case cases[] = {
        {"as written", ""},
        {"reversed", "UPDATE contents SET id = 1000 - id"},
        {"templates interleaved", "UPDATE contents SET id = 100 + order_number * 10 + template_id"},
        {"one frame moved last", "UPDATE contents SET id = 999 WHERE template_id = 1 AND "
                                 "order_number = 0"},
        {"frames of one order number",
         "UPDATE contents SET order_number = 0 WHERE template_id = 2"},
        {"order numbers missing or text",
         "UPDATE contents SET order_number = NULL WHERE template_id = 1 AND order_number = 2; "
         "UPDATE contents SET order_number = 'b' WHERE template_id = 1 AND order_number = 0"},
        {"order numbers as reals", "UPDATE contents SET order_number = order_number + 0.5 "
                                   "WHERE template_id = 3"},
        {"frames without a template between the others",
         "UPDATE contents SET id = id * 10; "
         "INSERT INTO contents (id, template_id, order_number, position_number, properties) "
         "VALUES (15, 99, 0, 0, '{\"frameID\":\"orphan-1\"}'), "
         "(35, NULL, 1, 0, '{\"frameID\":\"orphan-2\"}')",
         true},
    };
    // The templates have 3, 2 and 4 frames, so a frame put into the wrong layout changes the list
    // lengths.
    const QByteArray bytes = libraryBytes(LibraryDescriptionBuilder()
                                              .addSpreadTemplate(framedTemplate(1, 3))
                                              .addSpreadTemplate(framedTemplate(2, 2))
                                              .addSpreadTemplate(framedTemplate(3, 4)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray library = changed(bytes, [&c](sqlite3 *db) { execute(db, c.change); });

        // The frames of the templates as the sorted read of the same rows gives them.
        IndexSnapshot stored(library);
        QList<QStringList> expected;
        std::optional<qint64> number;
        // The reference lets SQLite do the sorting. The LEFT JOIN also returns frames whose
        // template does not exist, with empty template columns; the check on number skips those.
        for (const QVariantMap &row :
             stored.rows("select * from contents LEFT JOIN templates on contents.template_id == "
                         "templates.id order by template_id, order_number")) {
            if (!row.value("number").isValid())
                continue;
            // Sorting keeps the rows of a template together, so a changed number starts a new
            // list. The optional is empty at first and differs from any number, which guarantees a
            // list before last() is called.
            if (number != row.value("number").toLongLong())
                expected.append(QStringList());
            number = row.value("number").toLongLong();
            expected.last().append(readThroughTheJsonTree(row.value("properties")
                                                              .toString()
                                                              .toUtf8())
                                       .frameId);
        }
        ASSERT_EQ(expected.size(), 3);

        // Has to exist before the read, so that the messages logged by it are caught.
        LogCapture log;
        const LibraryReadResult result = read(library);
        QList<QStringList> frameIds;
        for (const TemplateRecord &record : result.spreadbaseTemplates) {
            QStringList ids;
            for (const std::shared_ptr<LayoutFrame> &frame : record.templateLayout->arrayFrames())
                ids.append(frame->frameID());
            frameIds.append(ids);
        }
        // Compares the order of the templates and the order of the frames within each one at once.
        EXPECT_EQ(frameIds, expected);
        EXPECT_EQ(result.insertTemplates.size(), 3);
        // Compared for equality, so the message must also stay away when all frames have a
        // template.
        EXPECT_EQ(log.contains("frames without a template"), c.logsFramesWithoutTemplate);
        if (c.logsFramesWithoutTemplate) {
            // The frame with template 99 and the one with a NULL template are counted together.
            EXPECT_TRUE(log.contains("has 2 frames without a template"));
        }
    }
}

// Spoils the second frame of the middle template and expects that template to vanish as a whole,
// while its neighbours on both sides stay.
TEST_F(LibraryFrameReadingTest, TemplatesOfUnusableFramesAreLeftOut)
{
    const QByteArray bytes = libraryBytes(LibraryDescriptionBuilder()
                                              .addSpreadTemplate(framedTemplate(1, 2))
                                              .addSpreadTemplate(framedTemplate(2, 2))
                                              .addSpreadTemplate(framedTemplate(3, 2)));
    // In the first text x plus width would be 2e308, beyond the largest double, so the edge
    // overflows to infinity. The second has a negative width. The third is finite in all four
    // numbers and is refused as well.
    const char *const spoiled[] = {
        R"({"bounds":"{{1e308, 1e308}, {1e308, 1e308}}"})",
        R"({"bounds":"{{10, 10}, {-80, 500}}"})",
        R"({"bounds":"{{6.8e301, 0}, {80, 500}}"})",
    };
    for (const char *properties : spoiled) {
        SCOPED_TRACE(properties);
        const QByteArray library = changed(bytes, [properties](sqlite3 *db) {
            sqlite3_stmt *statement = nullptr;
            // order_number counts from 0, so 1 is the second frame, which the log message calls
            // frame 2.
            ASSERT_EQ(sqlite3_prepare_v2(db,
                                         "UPDATE contents SET properties = ? WHERE template_id = "
                                         "(SELECT id FROM templates WHERE number = 2) AND "
                                         "order_number = 1",
                                         -1, &statement, nullptr),
                      SQLITE_OK);
            // A length of -1 lets SQLite read up to the terminating zero, which is enough for
            // these plain texts.
            sqlite3_bind_text(statement, 1, properties, -1, SQLITE_TRANSIENT);
            EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
            sqlite3_finalize(statement);
        });
        LogCapture log;
        const LibraryReadResult result = read(library);
        ASSERT_EQ(result.spreadbaseTemplates.size(), 2);
        EXPECT_EQ(result.insertTemplates.size(), 2) << "nothing of it reaches the index";
        for (const TemplateRecord &record : result.spreadbaseTemplates) {
            // An empty text from layoutProblem means that it found nothing wrong with the layout.
            EXPECT_EQ(LayoutBounds::layoutProblem(*record.templateLayout), QString());
            // 42 is 40 plus 2, the y that framedTemplate gives to template 2. The remaining
            // templates have 41 and 43, so this shows that the right one was left out.
            EXPECT_NE(record.templateLayout->arrayFrames().at(1)->frame().y(), 42.0);
        }
        EXPECT_TRUE(log.contains(QStringLiteral("was left out: its frame 2")));
    }
}

} // namespace
