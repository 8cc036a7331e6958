/*
 * Checks the functions that read reply records, and the two records the client makes up itself,
 * without any server. The records are plain maps, so each table row builds one by hand and asks
 * several functions about it, which shows that their answers agree.
 */
#include <webapi/FVWebAPIResponse.h>

#include <foundation/LocalizedStrings.h>

#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace FVWebAPIResponse;

TEST(FVWebAPIResponseTest, ErrorCodeOfRecords)
{
    struct Case
    {
        const char *name;
        QVariantMap record;
        bool hasError;
        // -1 means that no usable code was found, either because there is no error or because its
        // entry is malformed.
        qint64 code;
    };
    const Case cases[] = {
        {"no error", {{"status", 1}}, false, -1},
        {"no connection", noConnectionResponse(), true, 1000},
        {"not JSON", JSONErrorResponse(), true, 1001},
        {"service error", {{"error", QVariantMap{{"code", 42}, {"message", "m"}}}}, true, 42},
        // A service's malformed error entries are bad input: logged, never fatal.
        {"error is text", {{"error", "boom"}}, true, -1},
        {"error without code", {{"error", QVariantMap{{"message", "m"}}}}, true, -1},
        {"code is text", {{"error", QVariantMap{{"code", "1000"}}}}, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(doesContainWebAPIErrorResponse(c.record), c.hasError);
        EXPECT_EQ(webAPIErrorCode(c.record), c.code);
        // A code given as the text "1000" must not match 1000, because error codes are not
        // converted from text.
        EXPECT_EQ(isWebAPIResponseErrorCode(c.record, 1000), c.code == 1000);
    }
}

TEST(FVWebAPIResponseTest, ClientRecordsCarryTheirCodesAndMessages)
{
    const QString message = LocalizedStrings::text(QStringLiteral("WebAPINoInternetConnection"));
    EXPECT_NE(message, QStringLiteral("WebAPINoInternetConnection")); // the string table has it
    EXPECT_EQ(noConnectionErrorDictionary(), (QVariantMap{{"code", 1000}, {"message", message}}));
    EXPECT_EQ(JSONErrorDictionary(),
              (QVariantMap{{"code", 1001}, {"message", "Error parsing server response."}}));
    const QVariantMap noConnection = noConnectionResponse();
    EXPECT_EQ(statusObject(noConnection), QVariant(1000));
    EXPECT_EQ(messageString(noConnection), message);
    const QVariantMap jsonError = JSONErrorResponse();
    // The record for unreadable JSON holds only the nested error, with no status or message at the
    // top level, so both lookups come back empty.
    EXPECT_FALSE(statusObject(jsonError).isValid());
    EXPECT_TRUE(messageString(jsonError).isNull());
}

TEST(FVWebAPIResponseTest, StatusValues)
{
    struct Case
    {
        const char *name;
        QVariant status;
        std::optional<qint64> value;
    };
    // Unlike error codes, a status may be text: " +2" gives 2, with the blank and the sign
    // accepted. Text that is not a number and objects give no value, and neither raises an error.
    const Case cases[] = {
        {"integer", 1, 1},
        {"real", 2.0, 2},
        {"text", "1", 1},
        {"blank and sign", " +2", 2},
        {"letters", "ok", std::nullopt},
        {"absent", QVariant(), std::nullopt},
        {"object", QVariantMap{{"a", 1}}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap record{{"data", "d"}};
        // An invalid variant stands for the absent status: the key is left out and not stored with
        // an empty value.
        if (c.status.isValid())
            record.insert("status", c.status);
        EXPECT_EQ(statusValue(record), c.value);
        // An empty optional compares unequal to 1, so the rows without a value expect false here.
        EXPECT_EQ(hasStatus(record, 1), c.value == 1);
        EXPECT_EQ(dataObject(record), QVariant("d"));
    }
}
