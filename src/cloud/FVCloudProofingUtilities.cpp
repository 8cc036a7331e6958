/*
 * Reads the calls that the proofing site's pages send as addresses, builds the fragment that
 * answers them, and judges which addresses may take part. Both readers start from the still
 * encoded query and run their completion exactly once, but one splits the query before
 * percentDecodedUtf8 undoes the escapes and the other after. The page checks share one rule that
 * compares an address with host settings asked from FVWebAPI on each call. Nothing is kept between
 * calls.
 */
#include "FVCloudProofingUtilities.h"

#include <foundation/FVJSON.h>
#include <platform/Http.h>
#include <webapi/FVWebAPI.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <nlohmann/json.hpp>

namespace {

int hookHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QVariant hookJsonToVariant(const nlohmann::json &value)
{
    // Through Qt's reader, so that numbers and nesting arrive as the program reads replies; the
    // array around it lets a bare text or number through too.
    const QByteArray text = QByteArray::fromStdString(value.dump());
    // Text that fails to parse gives an empty array, and value(0) then yields an invalid QVariant.
    return QJsonDocument::fromJson("[" + text + "]").array().toVariantList().value(0);
}

QString hookQuery(const QUrl &url)
{
    return url.query(QUrl::FullyEncoded);
}

bool isAcceptedServiceUrl(const QUrl &url, const QString &hostSetting)
{
    // An address with a user name or password is refused even when its host matches.
    if (!url.isValid() || !url.userInfo().isEmpty())
        return false;
    const QUrl host(hostSetting);
    if (url.host().compare(host.host(), Qt::CaseInsensitive) != 0)
        return false;
    // A missing port counts as the scheme's default: an https address with or without :443 matches
    // an https setting that names no port, while :8443 does not.
    if (url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
        != host.port(host.scheme() == QLatin1String("https") ? 443 : 80))
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // Plain http only to this computer, where the tests' service runs.
    return url.scheme() == QLatin1String("http") && Http::isLoopbackAddress(url.host())
           && host.scheme() == QLatin1String("http");
}

} // namespace

namespace FVCloudProofingUtilities {

std::optional<QString> percentDecodedUtf8(const QByteArray &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != '%') {
            bytes += text.at(i);
            continue;
        }
        // An escape needs two characters after its percent sign: for "%4", 0 + 2 reaches the size
        // of 2 and the whole text is refused.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hookHexValue(text.at(i + 1));
        const int low = hookHexValue(text.at(i + 2));
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%C3" gives 12 * 16 + 3 = 195, a single byte. A character may span several escapes, so
        // UTF-8 is checked only once all bytes are together.
        bytes += char(high * 16 + low);
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

void parceTiggerHookUrl(const QUrl &url,
                        const std::function<void(const QString &, const QVariant &)> &completion)
{
    QString action = QStringLiteral("");
    QVariant data;
    const QString query = hookQuery(url);
    if (!query.isEmpty()) {
        for (const QString &piece : query.split(QLatin1Char('&'))) {
            const QStringList parts = piece.split(QLatin1Char('='));
            // A piece with a bare second "=" has three parts and is skipped. When a key is
            // repeated, the last usable piece wins.
            if (parts.size() != 2)
                continue;
            const std::optional<QString> value = percentDecodedUtf8(parts.at(1).toUtf8());
            if (parts.at(0) == QLatin1String("action")) {
                // A malformed escape leaves the action empty; the completion still runs.
                action = value.value_or(QString());
            } else if (parts.at(0) == QLatin1String("data")) {
                // Cleared first, so that a later data piece that cannot be read does not leave an
                // earlier piece's value behind.
                data = QVariant();
                if (value) {
                    if (const auto json = FVJSON::jsonObjectFromString(*value))
                        data = hookJsonToVariant(*json);
                }
            }
        }
    }
    completion(action, data);
}

void parceExternalUrl(
    const QUrl &url,
    const std::function<void(const std::optional<QString> &, const QVariantMap &)> &completion)
{
    QVariantMap values;
    std::optional<QString> action;
    const QStringList pieces = url.toString(QUrl::FullyEncoded).split(QLatin1Char('/'));
    // The pieces "x:", "", "open" and "?a=1" give index 4 - 2 = 2, so the action is "open".
    if (pieces.size() >= 3)
        action = pieces.at(pieces.size() - 2);
    const QString query = hookQuery(url);
    if (!query.isEmpty()) {
        // "a=1%26b%3D2" decodes to "a=1&b=2" and yields two values. A query that fails to decode
        // is read as empty text, which yields none.
        const std::optional<QString> decoded = percentDecodedUtf8(query.toUtf8());
        for (const QString &piece : decoded.value_or(QString()).split(QLatin1Char('&'))) {
            const QStringList parts = piece.split(QLatin1Char('='));
            if (parts.size() == 2)
                values.insert(parts.at(0), parts.at(1));
        }
    }
    completion(action, values);
}

QString addFragmentToUrl(const QString &url, const QString &actionName,
                         const QVariant &parameters)
{
    QString data;
    if (parameters.typeId() == QMetaType::QString) {
        data = parameters.toString();
    } else {
        // Stays empty for an invalid parameter, and the fragment then ends in "data=".
        std::optional<QString> json;
        if (parameters.canConvert<QVariantMap>() && parameters.typeId() == QMetaType::QVariantMap)
            json = FVJSON::JSONStringRepresentation(parameters.toMap());
        else if (parameters.canConvert<QVariantList>())
            json = FVJSON::JSONStringRepresentation(parameters.toList());
        // Escapes what may not stand in an address; reserved characters stay.
        data = QString::fromLatin1(
            json.value_or(QString()).toUtf8().toPercentEncoding("!#$&'()*+,/:;=?@[]~"));
    }
    // One arg call fills both places in a single pass, so a "%2" inside the action name is not
    // mistaken for the place of the data.
    return url + QStringLiteral("#action=%1&data=%2").arg(actionName, data);
}

bool isProofingServicePage(const QUrl &mainFrameUrl)
{
    return isAcceptedServiceUrl(mainFrameUrl, FVWebAPI::proofingUrlHost());
}

bool isServiceHostPage(const QUrl &url)
{
    return isAcceptedServiceUrl(url, FVWebAPI::proofingUrlHost())
           || isAcceptedServiceUrl(url, FVWebAPI::baseURLHost());
}

bool isOpenableExternalLink(const QUrl &url)
{
    // The host is not compared with any setting; this only limits the scheme and demands a host,
    // so a mailto address fails.
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace FVCloudProofingUtilities
