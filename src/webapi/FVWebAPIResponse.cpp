#include "FVWebAPIResponse.h"

#include <foundation/LocalizedStrings.h>
#include <platform/Log.h>

#include <QRegularExpression>

#include <cmath>

namespace {

/// The integer value of a number, or of text that starts with one (after blanks and a sign).
std::optional<qint64> integerValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double real = value.toDouble();
        if (!std::isfinite(real) || std::fabs(real) >= 9.2e18)
            return std::nullopt;
        return qint64(std::trunc(real));
    }
    case QMetaType::QString: {
        static const QRegularExpression leadingInteger(QStringLiteral("^\\s*([+-]?\\d{1,18})"));
        const QRegularExpressionMatch match = leadingInteger.match(value.toString());
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(1).toLongLong();
    }
    default:
        return std::nullopt;
    }
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace FVWebAPIResponse {

bool doesContainWebAPIErrorResponse(const QVariantMap &response)
{
    return response.contains(QLatin1String(kErrorWebApiKey));
}

qint64 webAPIErrorCode(const QVariantMap &response)
{
    const auto errorEntry = response.constFind(QLatin1String(kErrorWebApiKey));
    if (errorEntry == response.constEnd())
        return -1;
    // The record is a service's reply: a malformed error is bad input, not a broken invariant.
    if (errorEntry->typeId() != QMetaType::QVariantMap) {
        FV_LOG(QStringLiteral("Error dictionary invalid."));
        return -1;
    }
    const QVariantMap error = errorEntry->toMap();
    const auto code = error.constFind(QLatin1String(kCodeWebApiKey));
    if (code == error.constEnd()) {
        FV_LOG(QStringLiteral("Error dictionary does not contain error code."));
        return -1;
    }
    if (!isNumber(*code)) {
        FV_LOG(QStringLiteral("Error code is not a number."));
        return -1;
    }
    return integerValue(*code).value_or(-1);
}

bool isWebAPIResponseErrorCode(const QVariantMap &response, qint64 code)
{
    return webAPIErrorCode(response) == code;
}

QVariant statusObject(const QVariantMap &response)
{
    return response.value(QLatin1String(kStatusWebApiKey));
}

QVariant dataObject(const QVariantMap &response)
{
    return response.value(QLatin1String(kDataWebApiKey));
}

QString messageString(const QVariantMap &response)
{
    const QVariant message = response.value(QLatin1String(kMessageWebApiKey));
    return message.typeId() == QMetaType::QString ? message.toString() : QString();
}

std::optional<qint64> statusValue(const QVariantMap &response)
{
    return integerValue(statusObject(response));
}

bool hasStatus(const QVariantMap &response, qint64 status)
{
    return statusValue(response) == status;
}

QVariantMap noConnectionErrorDictionary()
{
    return {{QLatin1String(kCodeWebApiKey), kWebAPINoConnectionErrorCode},
            {QLatin1String(kMessageWebApiKey),
             LocalizedStrings::text(QStringLiteral("WebAPINoInternetConnection"))}};
}

QVariantMap JSONErrorDictionary()
{
    return {{QLatin1String(kCodeWebApiKey), kWebAPIJSONErrorCode},
            {QLatin1String(kMessageWebApiKey), QStringLiteral("Error parsing server response.")}};
}

QVariantMap noConnectionResponse()
{
    const QVariantMap error = noConnectionErrorDictionary();
    return {{QLatin1String(kErrorWebApiKey), error},
            {QLatin1String(kStatusWebApiKey), kWebAPINoConnectionErrorCode},
            {QLatin1String(kMessageWebApiKey), error.value(QLatin1String(kMessageWebApiKey))}};
}

QVariantMap JSONErrorResponse()
{
    return {{QLatin1String(kErrorWebApiKey), JSONErrorDictionary()}};
}

QString connectionFailureText(Http::Failure failure, const QString &host, int httpStatus,
                              const QString &proxy)
{
    const QString name = host.isEmpty() ? QStringLiteral("?") : host;
    const QString proxyName = proxy.isEmpty() ? QStringLiteral("?") : proxy;
    switch (failure) {
    case Http::Failure::None:
        return {};
    case Http::Failure::Offline:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureOffline"));
    case Http::Failure::HostNotFound:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureHostNotFound")).arg(name);
    case Http::Failure::ConnectionRefused:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureRefused")).arg(name);
    case Http::Failure::ConnectionClosed:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureClosed")).arg(name);
    case Http::Failure::TimedOut:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureTimedOut")).arg(name);
    case Http::Failure::SecureConnection:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureSecure")).arg(name);
    case Http::Failure::HttpStatus:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureHttpStatus"))
            .arg(name)
            .arg(httpStatus);
    case Http::Failure::Unavailable:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureUnavailable"));
    case Http::Failure::TooLarge:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureTooLarge")).arg(name);
    case Http::Failure::Unreadable:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureUnreadable")).arg(name);
    case Http::Failure::NoReply:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureNoReply")).arg(name);
    case Http::Failure::AnsweredEarly:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureAnsweredEarly")).arg(name);
    case Http::Failure::ProxyNotFound:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureProxyNotFound"))
            .arg(proxyName, name);
    case Http::Failure::ProxyRefused:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureProxyRefused"))
            .arg(proxyName, name);
    case Http::Failure::ProxyCredentials:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureProxyCredentials"))
            .arg(proxyName, name);
    case Http::Failure::ProxyStatus:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureProxyStatus"))
            .arg(proxyName, QString::number(httpStatus), name);
    case Http::Failure::ProxyFailed:
        return LocalizedStrings::text(QStringLiteral("ConnectionFailureProxyFailed"))
            .arg(proxyName, name);
    case Http::Failure::Other:
        break;
    }
    return LocalizedStrings::text(QStringLiteral("ConnectionFailureOther")).arg(name);
}

QString serviceErrorMessage(const QVariantMap &response)
{
    // The client's own records carry the client's words, not the service's.
    const qint64 code = webAPIErrorCode(response);
    if (code == kWebAPINoConnectionErrorCode || code == kWebAPIJSONErrorCode)
        return {};
    constexpr qsizetype kLongestServiceMessage = 300;
    const QVariant error = response.value(QLatin1String(kErrorWebApiKey));
    QString message;
    if (error.typeId() == QMetaType::QVariantMap) {
        const QVariant text = error.toMap().value(QLatin1String(kMessageWebApiKey));
        if (text.typeId() == QMetaType::QString)
            message = text.toString().simplified();
    }
    if (message.isEmpty()) {
        const QVariant text = response.value(QLatin1String(kMessageWebApiKey));
        if (text.typeId() == QMetaType::QString)
            message = text.toString().simplified();
    }
    if (message.size() > kLongestServiceMessage)
        message = message.left(kLongestServiceMessage) + QChar(0x2026);
    return message;
}

QString failureReason(const QVariantMap &response, const QString &connectionFailure)
{
    if (isWebAPIResponseErrorCode(response, kWebAPINoConnectionErrorCode))
        return connectionFailure.isEmpty() ? messageString(response) : connectionFailure;
    if (isWebAPIResponseErrorCode(response, kWebAPIJSONErrorCode))
        return connectionFailure;
    const QString message = serviceErrorMessage(response);
    if (message.isEmpty())
        return {};
    return LocalizedStrings::text(QStringLiteral("CloudProofingServiceErrorMessage")).arg(message);
}

} // namespace FVWebAPIResponse
