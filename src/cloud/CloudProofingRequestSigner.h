#pragma once
#include <QDateTime>
#include <QString>
#include <QVariantMap>

/// The two hashes of a signed upload request. The service and the program share four fixed
/// words (never sent) and a request salt: the request hash proves to the service that the
/// request comes from the program, the reply hash proves to the program that the reply comes
/// from the service. Stateless; any thread.
class CloudProofingRequestSigner
{
public:
    /// SHA-1, as 40 lower-case hexadecimal digits, of the request prefix word, the user id
    /// token, the versions text, the time text and the request suffix word, joined.
    static QString cloudProofingHashWithUserIdToken(const QString &token, const QString &time,
                                                    const QString &applicationVesrions);
    /// The reply hash the service must send back: SHA-1 of the reply prefix word, the token, the
    /// versions text, the salt, the MD5 hex digest of the request hash text, the time text and
    /// the reply suffix word, joined.
    static QString validateCloudProofingHashWithUserIdToken(const QString &token,
                                                            const QString &time,
                                                            const QString &applicationVesrions,
                                                            const QString &salt,
                                                            const QString &queryHash);
    /// The reply's hash is exactly the expected one (case counts). The time taken does not
    /// depend on where the two texts differ.
    static bool isExpectedReplyHash(const QString &replyHash, const QString &expectedHash);
    /// The payload of an upload-address reply comes from the service for this request: its
    /// "hash" is the expected reply hash and its "package_id" the package asked for.
    static bool isAcceptedUploadUrlReply(const QVariantMap &replyData,
                                         const QString &expectedReplyHash,
                                         const QString &packageId);

    /// The 64-character request salt of this build.
    static QString requestSalt();
    /// Seconds since 1 January 2001 00:00:00 UTC, with six decimals and no exponent.
    static QString requestTimeText(const QDateTime &moment);
    /// The versions text: the client's user agent, "Folvara/<version> OS/Mac OS X<brand>".
    static QString applicationVersionsText();
};
