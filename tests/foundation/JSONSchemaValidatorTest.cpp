/*
 * Runs the schema validator on schema files written to a temporary directory and checks its
 * answer, its messages and its log lines. A test writes a schema with schemaPath(), passes the
 * returned path to validateDocumentData() with the document's bytes, and where needed adds a
 * password for an encrypted schema or a path format for referenced ones. Wrong documents are
 * explained in the message list, while input that cannot be read is reported in the log; both
 * answer false. Later tests cover encryption, schemas replaced on disk and references between
 * schemas.
 */
#include "FoundationTestSupport.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/JSONSchemaValidator.h>

#include <TestEnvironment.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using FoundationTest::writeFile;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace JSONSchemaValidatorTestLocal {

// "divider" is optional and the other two keys are required, so a document can fail by a missing
// key or by a wrong type.
const QByteArray kSchema = R"({
    "type": "object",
    "required": ["name", "frames"],
    "properties": {
        "name": {"type": "string"},
        "divider": {"type": "integer"},
        "frames": {"type": "array", "items": {"type": "number"}}
    }
})";

// GoogleTest builds a new fixture for each test, so no schema file is carried from one test to the
// next.
class JSONSchemaValidatorTest : public ::testing::Test
{
protected:
    // Writing under a name already used replaces that file and returns the same path, which the
    // rewriting test depends on. The write is checked with EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    QString schemaPath(const QByteArray &schema = kSchema,
                       const QString &name = QStringLiteral("schema.json"))
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(writeFile(path, schema));
        return path;
    }

    // Deletes the directory and the schemas in it when the fixture is destroyed.
    QTemporaryDir m_dir;
};

} // namespace JSONSchemaValidatorTestLocal

using namespace JSONSchemaValidatorTestLocal;

TEST_F(JSONSchemaValidatorTest, AcceptsValidDocumentsAndReportsWhatIsWrong)
{
    const QString schema = schemaPath();
    struct Case
    {
        const char *name;
        QByteArray document;
        bool valid;
        // A piece of text that the messages must contain, here the key at fault; empty and not
        // looked at for a valid document.
        const char *message;
    };
    // The divider 9223372036854775807 is the largest signed 64-bit integer, so the valid case also
    // shows that such a number is still accepted as an integer.
    const Case cases[] = {
        {"valid", R"({"name": "a", "divider": 9223372036854775807, "frames": [1, 2.5]})", true, ""},
        {"missing key", R"({"name": "a"})", false, "frames"},
        {"wrong type", R"({"name": 3, "frames": []})", false, "name"},
        {"real where an integer is due", R"({"name": "a", "divider": 1.5, "frames": []})", false,
         "divider"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList messages;
        // The two empty strings are the password and the path format: this schema is plain text
        // and refers to no other.
        EXPECT_EQ(JSONSchemaValidator::validateDocumentData(c.document, schema, QString(),
                                                            QString(), &messages),
                  c.valid);
        if (!c.valid) {
            ASSERT_FALSE(messages.isEmpty());
            EXPECT_TRUE(messages.join(QLatin1Char('\n')).contains(QLatin1String(c.message)))
                << messages.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST_F(JSONSchemaValidatorTest, UnreadableInputIsLoggedAndAnswersNo)
{
    const QString schema = schemaPath();
    const QString brokenSchema = schemaPath("{\"type\": ", QStringLiteral("broken.json"));
    const QByteArray valid = R"({"name": "a", "frames": []})";
    // Well-formed JSON with 251 nested arrays, one more than the limit of 250, so that depth is
    // the reason for the refusal.
    const QByteArray tooDeep = QByteArray(251, '[') + QByteArray(251, ']');
    struct Case
    {
        const char *name;
        QByteArray document;
        QString schema;
        QString logged;
    };
    const Case cases[] = {
        {"missing schema", valid, m_dir.filePath(QStringLiteral("none.json")),
         QStringLiteral("Schema file not found: '%1'")
             .arg(m_dir.filePath(QStringLiteral("none.json")))},
        {"broken document", "{\"name\":", schema, QStringLiteral("JSON could not be read.")},
        {"document deeper than 250 levels", tooDeep, schema,
         QStringLiteral("JSON could not be read.")},
        {"broken schema", valid, brokenSchema, QStringLiteral("Schema could not be read.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, because two cases expect the same line and an earlier one
        // must not satisfy a later check.
        LogCapture log;
        EXPECT_FALSE(JSONSchemaValidator::validateDocumentData(c.document, c.schema));
        EXPECT_TRUE(log.contains(c.logged)) << log.lines().join(QLatin1Char('\n')).toStdString();
    }
    // An empty document and an empty schema path also answer false; what is logged for them is
    // left open.
    EXPECT_FALSE(JSONSchemaValidator::validateDocumentData(QByteArray(), schema));
    EXPECT_FALSE(JSONSchemaValidator::validateDocumentData(valid, QString()));
}

TEST_F(JSONSchemaValidatorTest, EncryptedSchemaIsReadWithTheSchemaPassword)
{
    const QString password = BuiltInPasswords::password(PasswordRole::Schema);
    const std::optional<QByteArray> container =
        EncryptedContainer::containerFromData(kSchema, password);
    ASSERT_TRUE(container);
    // The file holds the encrypted container instead of JSON text, so it can be used only through
    // the password given to the validator.
    const QString schema = schemaPath(*container, QStringLiteral("schema.dat"));
    const QByteArray valid = R"({"name": "a", "frames": [1]})";

    EXPECT_TRUE(JSONSchemaValidator::validateDocumentData(valid, schema, password));
    // The missing "frames" shows that the decrypted schema is really applied; the acceptance above
    // would also pass if its rules were ignored.
    EXPECT_FALSE(JSONSchemaValidator::validateDocumentData(R"({"name": "a"})", schema, password));

    LogCapture log;
    EXPECT_FALSE(
        JSONSchemaValidator::validateDocumentData(valid, schema, QStringLiteral("wrong password")));
    // A wrong password gives the same line as a schema with broken JSON, so the log does not tell
    // the two apart.
    EXPECT_TRUE(log.contains(QStringLiteral("Schema could not be read.")));
    // Without the password the container is no JSON either.
    EXPECT_FALSE(JSONSchemaValidator::validateDocumentData(valid, schema));
}

TEST_F(JSONSchemaValidatorTest, SchemaRewrittenInPlaceIsObeyedAtOnce)
{
    // Same path, same size, same second: only the content tells the two schemas apart.
    const QByteArray wantsString = R"({"properties": {"name": {"type": "string"}}})";
    const QByteArray wantsNumber = R"({"properties": {"name": {"type": "number"}}})";
    // "string" and "number" both have six letters. If an edit made the lengths differ, the file
    // size would give the change away and the test would prove less.
    ASSERT_EQ(wantsString.size(), wantsNumber.size());
    const QByteArray named = R"({"name": "a"})";

    const QString path = schemaPath(wantsString);
    EXPECT_TRUE(JSONSchemaValidator::validateDocumentData(named, path));
    // Uses the default name again and so overwrites the file that path points to. A validator that
    // kept the parsed schema by path, size or time would still accept the text "a" here.
    schemaPath(wantsNumber);
    QStringList messages;
    EXPECT_FALSE(
        JSONSchemaValidator::validateDocumentData(named, path, QString(), QString(), &messages));
    EXPECT_FALSE(messages.isEmpty());
    // Back to the first content, so that a result remembered from the second schema would show as
    // well.
    schemaPath(wantsString);
    EXPECT_TRUE(JSONSchemaValidator::validateDocumentData(named, path));
}

TEST_F(JSONSchemaValidatorTest, ReferencedSchemasComeOnlyFromLocalFiles)
{
    // Listens on the address named in the reference, so an attempt to fetch the schema would
    // arrive here as a connection.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray remote =
        QStringLiteral(
            R"({"type": "object", "properties": {"a": {"$ref": "http://127.0.0.1:%1/a.json"}}})")
            .arg(server.serverPort())
            .toUtf8();
    const QString remoteSchema = schemaPath(remote, QStringLiteral("remote.json"));
    // The %1 stays in the path as a placeholder for the name in "$ref": "count.json" becomes the
    // file of that name in the temporary directory.
    const QString format = m_dir.filePath(QStringLiteral("%1"));
    EXPECT_FALSE(
        JSONSchemaValidator::validateDocumentData(R"({"a": 1})", remoteSchema, QString(), format));
    EXPECT_FALSE(JSONSchemaValidator::validateDocumentData(R"({"a": 1})", remoteSchema));
    // The server notices a connection only when events are processed; without this call the next
    // check could pass although one had been made.
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.hasPendingConnections());

    schemaPath(R"({"type": "integer"})", QStringLiteral("count.json"));
    const QString local =
        schemaPath(R"({"type": "object", "properties": {"count": {"$ref": "count.json"}}})",
                   QStringLiteral("local.json"));
    // Accepting 3 and refusing "three" together show that the rule from count.json was loaded and
    // applied.
    EXPECT_TRUE(
        JSONSchemaValidator::validateDocumentData(R"({"count": 3})", local, QString(), format));
    EXPECT_FALSE(JSONSchemaValidator::validateDocumentData(R"({"count": "three"})", local,
                                                           QString(), format));
    // Without a path format nothing referenced is loaded, so the schema cannot be used.
    EXPECT_FALSE(JSONSchemaValidator::validateDocumentData(R"({"count": 3})", local));
}
