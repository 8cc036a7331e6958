#pragma once
#include <platform/Http.h>

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Keys of the reply record every request hands to its caller.
inline constexpr char kStatusWebApiKey[] = "status";
inline constexpr char kDataWebApiKey[] = "data";
inline constexpr char kMessageWebApiKey[] = "message";
inline constexpr char kErrorWebApiKey[] = "error";
inline constexpr char kCodeWebApiKey[] = "code";
/// Inside the payload of the upload-address reply.
inline constexpr char kHashWebApiKey[] = "hash";

/// The client's own error codes.
inline constexpr qint64 kWebAPINoConnectionErrorCode = 1000;
inline constexpr qint64 kWebAPIJSONErrorCode = 1001;

/// Statuses of the reply record that the program acts on.
inline constexpr qint64 kWebAPIStatusSuccess = 1;
inline constexpr qint64 kWebAPIStatusNewerAlbumDatabase = 2;
inline constexpr qint64 kWebAPIStatusLoginRequired = 100;
inline constexpr qint64 kWebAPIStatusProjectOutdated = 140;
inline constexpr qint64 kWebAPIStatusVersionNotSupported = 220;

/// Reading a reply record: a dictionary with "status" (1 is success), "data", "message" and
/// "error" ({"code", "message"}). The record comes from a service, so nothing here trusts its
/// shape.
namespace FVWebAPIResponse {

/// The record has an "error" entry.
bool doesContainWebAPIErrorResponse(const QVariantMap &response);
/// -1 without "error"; otherwise the integer "code" of the error. An "error" that is not an
/// object, has no "code" or a code that is not a number is logged and also gives -1.
qint64 webAPIErrorCode(const QVariantMap &response);
bool isWebAPIResponseErrorCode(const QVariantMap &response, qint64 code);

/// The values of "status", "data" and "message"; invalid / null when absent.
QVariant statusObject(const QVariantMap &response);
QVariant dataObject(const QVariantMap &response);
QString messageString(const QVariantMap &response);

/// The integer value of "status" (a number, or text that starts with one); nothing otherwise.
std::optional<qint64> statusValue(const QVariantMap &response);
/// "status" has the integer value `status`.
bool hasStatus(const QVariantMap &response, qint64 status);

/// {"code": 1000, "message": <localised "WebAPINoInternetConnection">}.
QVariantMap noConnectionErrorDictionary();
/// {"code": 1001, "message": "Error parsing server response."}.
QVariantMap JSONErrorDictionary();

/// The record of no connection, a transport failure or an HTTP status outside 200 to 299.
QVariantMap noConnectionResponse();
/// The record of a reply body that is no JSON object.
QVariantMap JSONErrorResponse();

/// The cause of a failed exchange with `host`, as a sentence for the user; a proxy failure
/// names `proxy` ("host:port").
QString connectionFailureText(Http::Failure failure, const QString &host, int httpStatus = 0,
                              const QString &proxy = {});
/// The service's own words in a reply that failed: the "message" of its error object, else its
/// "message"; empty for the client's own records and replies without text. Bounded in length.
QString serviceErrorMessage(const QVariantMap &response);
/// What an alert says of a failed reply: for the client's no-connection record the cause given
/// (else the record's own message), for its unreadable-reply record the cause given, otherwise
/// the service's own words; empty when none.
QString failureReason(const QVariantMap &response, const QString &connectionFailure);

} // namespace FVWebAPIResponse
