#include "CloudProofingRequestSigner.h"

#include "CloudProofingSigningBlocks_p.h"
#include "CloudProofingSigningWords_p.h"

#include <foundation/ApplicationVersion.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/ObfuscatedString.h>
#include <foundation/Utilities.h>
#include <platform/Crypto.h>
#include <webapi/WebRequestFraming.h>

namespace {

/// The platform's reference date, 1 January 2001 00:00:00 UTC, in seconds since 1970.
constexpr qint64 kReferenceDateSeconds = 978'307'200;

QString decodedSigningValue(CloudProofingSigningBlocks::Value value)
{
    const CloudProofingSigningBlocks::Block &block = CloudProofingSigningBlocks::blocks[value];
    QByteArray bytes =
        FVS_decode_obfuscated_string(block.bytes, block.length, CloudProofingSigningBlocks::key);
    const QString text = QString::fromUtf8(bytes.constData(), block.length);
    Crypto::cleanse(bytes);
    return text;
}

} // namespace

CloudProofingSigningWords CloudProofingSigningWords::current()
{
    using namespace CloudProofingSigningBlocks;
    return {.requestPrefix = decodedSigningValue(RequestPrefix),
            .requestSuffix = decodedSigningValue(RequestSuffix),
            .replyPrefix = decodedSigningValue(ReplyPrefix),
            .replySuffix = decodedSigningValue(ReplySuffix),
            .requestSalt = decodedSigningValue(RequestSalt)};
}

QString CloudProofingRequestSigner::cloudProofingHashWithUserIdToken(
    const QString &token, const QString &time, const QString &applicationVesrions)
{
    const CloudProofingSigningWords words = CloudProofingSigningWords::current();
    return Utilities::stringSHA1HashWithString(words.requestPrefix + token + applicationVesrions
                                               + time + words.requestSuffix);
}

QString CloudProofingRequestSigner::validateCloudProofingHashWithUserIdToken(
    const QString &token, const QString &time, const QString &applicationVesrions,
    const QString &salt, const QString &queryHash)
{
    const CloudProofingSigningWords words = CloudProofingSigningWords::current();
    // The inner digest is taken of the request hash's hexadecimal text, not of its raw bytes.
    const QString inner = Utilities::stringMD5HashWithString(queryHash);
    return Utilities::stringSHA1HashWithString(words.replyPrefix + token + applicationVesrions
                                               + salt + inner + time + words.replySuffix);
}

bool CloudProofingRequestSigner::isExpectedReplyHash(const QString &replyHash,
                                                     const QString &expectedHash)
{
    return Crypto::constantTimeEquals(replyHash.toUtf8(), expectedHash.toUtf8());
}

bool CloudProofingRequestSigner::isAcceptedUploadUrlReply(const QVariantMap &replyData,
                                                          const QString &expectedReplyHash,
                                                          const QString &packageId)
{
    const QVariant hash = replyData.value(QStringLiteral("hash"));
    const QVariant package = replyData.value(QStringLiteral("package_id"));
    if (hash.typeId() != QMetaType::QString || package.typeId() != QMetaType::QString)
        return false;
    // Both checks run: the time taken does not tell which one failed.
    const bool hashMatches = isExpectedReplyHash(hash.toString(), expectedReplyHash);
    const bool packageMatches = !packageId.isEmpty() && package.toString() == packageId;
    return hashMatches && packageMatches;
}

QString CloudProofingRequestSigner::requestSalt()
{
    return decodedSigningValue(CloudProofingSigningBlocks::RequestSalt);
}

QString CloudProofingRequestSigner::requestTimeText(const QDateTime &moment)
{
    const qint64 milliseconds = moment.toMSecsSinceEpoch() - kReferenceDateSeconds * qint64(1000);
    return QString::asprintf("%f", double(milliseconds) / 1000.0);
}

QString CloudProofingRequestSigner::applicationVersionsText()
{
    return WebRequestFraming::userAgent(ApplicationVersion::shortVersionString(),
                                        BrandedBuildManager::brandedBuildUserAgent());
}
