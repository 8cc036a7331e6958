// The signing of the upload-address request, against the test service's own computation and
// over the wire.
#include "CloudTestSupport.h"

#include <cloud/CloudProofingRequestSigner.h>
#include <cloud/CloudProofingSigningWords_p.h>
#include <foundation/ApplicationVersion.h>
#include <foundation/BrandedBuildManager.h>
#include <webapi/FVWebAPI.h>
#include <webapi/FVWebAPIResponse.h>
#include <webapi/WebRequestFraming.h>

#include <QCryptographicHash>
#include <QSet>
#include <QTimeZone>

using Signer = CloudProofingRequestSigner;

TEST(CloudProofingRequestSignerTest, SigningValuesAreThoseOfTheBuild)
{
    const CloudProofingSigningWords words = CloudProofingSigningWords::current();
    EXPECT_EQ(words.requestSalt.size(), 64);
    EXPECT_EQ(Signer::requestSalt(), words.requestSalt);
    for (const QString &word :
         {words.requestPrefix, words.requestSuffix, words.replyPrefix, words.replySuffix}) {
        EXPECT_FALSE(word.isEmpty());
        EXPECT_FALSE(words.requestSalt.contains(word));
    }
    // Four different words: a reply hash is never a request hash of other values.
    EXPECT_EQ(QSet<QString>(
                  {words.requestPrefix, words.requestSuffix, words.replyPrefix, words.replySuffix})
                  .size(),
              4);
}

TEST(CloudProofingRequestSignerTest, TimeTextCountsFromTheReferenceDateWithSixDecimals)
{
    const QTimeZone utc = QTimeZone::utc();
    struct Case
    {
        const char *name;
        QDateTime moment;
        const char *text;
    };
    const Case cases[] = {
        {"the reference date", QDateTime(QDate(2001, 1, 1), QTime(0, 0), utc), "0.000000"},
        {"a whole number of seconds", QDateTime(QDate(2001, 1, 1), QTime(0, 0, 5), utc),
         "5.000000"},
        {"milliseconds", QDateTime(QDate(2024, 3, 9), QTime(12, 30, 15, 250), utc),
         "731680215.250000"},
        {"before it", QDateTime(QDate(1970, 1, 1), QTime(0, 0), utc), "-978307200.000000"},
        {"another time zone, same moment",
         QDateTime(QDate(2001, 1, 1), QTime(2, 0, 5), QTimeZone(7200)), "5.000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Signer::requestTimeText(c.moment), QString::fromLatin1(c.text));
    }
}

TEST(CloudProofingRequestSignerTest, HashesAreTheServicesOwn)
{
    ProofingTestServer service;
    const CloudProofingSigningWords words = CloudProofingSigningWords::current();
    service.setSigningSecrets({words.requestPrefix, words.requestSuffix, words.replyPrefix,
                               words.replySuffix, words.requestSalt});
    const QString versions = Signer::applicationVersionsText();
    struct Case
    {
        const char *name;
        QString token;
        QString time;
    };
    const Case cases[] = {
        {"a user id token", QStringLiteral("eyJhbGciOi.user-42"),
         QStringLiteral("725846400.125000")},
        // An empty token joins as nothing.
        {"an empty token", QString(), QStringLiteral("1.000000")},
        {"a token outside ASCII", QStringLiteral("usér-ß"), QStringLiteral("2.500000")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString request = Signer::cloudProofingHashWithUserIdToken(c.token, c.time, versions);
        EXPECT_EQ(request.size(), 40);
        EXPECT_EQ(request, request.toLower());
        EXPECT_EQ(request, service.requestHash(c.token, versions, c.time));
        const QString reply = Signer::validateCloudProofingHashWithUserIdToken(
            c.token, c.time, versions, words.requestSalt, request);
        EXPECT_EQ(reply, service.replyHash(c.token, versions, c.time, request));
        EXPECT_NE(reply, request);
    }
    // The inner digest is of the request hash's text, not of its raw bytes.
    const QString request = Signer::cloudProofingHashWithUserIdToken(
        QStringLiteral("t"), QStringLiteral("3.0"), versions);
    const QString rawInner = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromHex(request.toLatin1()), QCryptographicHash::Md5)
            .toHex());
    const QString wrongReply = QString::fromLatin1(
        QCryptographicHash::hash((words.replyPrefix + "t" + versions + words.requestSalt + rawInner
                                  + "3.0" + words.replySuffix)
                                     .toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex());
    EXPECT_NE(Signer::validateCloudProofingHashWithUserIdToken(
                  QStringLiteral("t"), QStringLiteral("3.0"), versions, words.requestSalt, request),
              wrongReply);
}

TEST(CloudProofingRequestSignerTest, TheBrandSuffixChangesBothHashes)
{
    const QString plain = WebRequestFraming::userAgent(QStringLiteral("2.1.13"), QString());
    const QString branded =
        WebRequestFraming::userAgent(QStringLiteral("2.1.13"), QStringLiteral(" brand/AB"));
    EXPECT_EQ(plain, QStringLiteral("Folvara/2.1.13 OS/Mac OS X"));
    EXPECT_EQ(branded, QStringLiteral("Folvara/2.1.13 OS/Mac OS X brand/AB"));
    const QString token = QStringLiteral("id");
    const QString time = QStringLiteral("10.000000");
    const QString salt = Signer::requestSalt();
    const QString plainRequest = Signer::cloudProofingHashWithUserIdToken(token, time, plain);
    const QString brandedRequest = Signer::cloudProofingHashWithUserIdToken(token, time, branded);
    EXPECT_NE(plainRequest, brandedRequest);
    EXPECT_NE(
        Signer::validateCloudProofingHashWithUserIdToken(token, time, plain, salt, plainRequest),
        Signer::validateCloudProofingHashWithUserIdToken(token, time, branded, salt, plainRequest));
    EXPECT_EQ(Signer::applicationVersionsText(),
              WebRequestFraming::userAgent(ApplicationVersion::shortVersionString(),
                                           BrandedBuildManager::brandedBuildUserAgent()));
}

TEST(CloudProofingRequestSignerTest, OnlyTheExactReplyHashIsAccepted)
{
    const QString expected = Signer::validateCloudProofingHashWithUserIdToken(
        QStringLiteral("id"), QStringLiteral("1.000000"), Signer::applicationVersionsText(),
        Signer::requestSalt(), QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    EXPECT_TRUE(Signer::isExpectedReplyHash(expected, expected));
    EXPECT_FALSE(Signer::isExpectedReplyHash(expected.toUpper(), expected));
    EXPECT_FALSE(Signer::isExpectedReplyHash(expected.left(39), expected));
    EXPECT_FALSE(Signer::isExpectedReplyHash(expected + QLatin1Char('0'), expected));
    EXPECT_FALSE(Signer::isExpectedReplyHash(QString(), expected));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QString changed = expected;
        changed[i] = changed.at(i) == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_FALSE(Signer::isExpectedReplyHash(changed, expected)) << "character " << i;
    }
}

using CloudProofingSigningRoundTripTest = ProofingClientTest;

TEST_F(CloudProofingSigningRoundTripTest, TheServiceAcceptsTheRequestAndItsReplyChecksOut)
{
    const QString idToken = QStringLiteral("user-id-token.alice");
    server.addUserIdToken(idToken);
    const QString packageId = QStringLiteral("pkg-77");
    const auto request = [&](const QString &token, const QString &salt) {
        const QString time = Signer::requestTimeText(QDateTime::currentDateTimeUtc());
        const QString versions = Signer::applicationVersionsText();
        const QString hash = Signer::cloudProofingHashWithUserIdToken(token, time, versions);
        auto reply = std::make_shared<std::optional<QVariantMap>>();
        api->retrieveCloudProofingUploadUrlForAlbumPackageId(
            packageId, salt, hash, time, false, std::nullopt,
            [reply](const QVariantMap &response) { *reply = response; });
        EXPECT_TRUE(waitUntil([&] { return reply->has_value(); }));
        const QString expected = Signer::validateCloudProofingHashWithUserIdToken(
            token, time, Signer::applicationVersionsText(), salt, hash);
        return std::pair{reply->value_or(QVariantMap()), expected};
    };

    const auto [reply, expected] = request(idToken, Signer::requestSalt());
    ASSERT_TRUE(FVWebAPIResponse::hasStatus(reply, 1))
        << reply.value("error").toMap().value("message").toString().toStdString();
    EXPECT_EQ(server.signingFailures(), 0);
    const QVariantMap data = FVWebAPIResponse::dataObject(reply).toMap();
    EXPECT_TRUE(Signer::isAcceptedUploadUrlReply(data, expected, packageId));

    // A reply hash changed in any one character, in case, or a reply naming another package.
    const QString hash = data.value("hash").toString();
    for (qsizetype i = 0; i < hash.size(); ++i) {
        QVariantMap tampered = data;
        QString changed = hash;
        changed[i] = changed.at(i) == QLatin1Char('a') ? QLatin1Char('b') : QLatin1Char('a');
        tampered.insert("hash", changed);
        EXPECT_FALSE(Signer::isAcceptedUploadUrlReply(tampered, expected, packageId)) << i;
    }
    QVariantMap upper = data;
    upper.insert("hash", hash.toUpper());
    EXPECT_FALSE(Signer::isAcceptedUploadUrlReply(upper, expected, packageId));
    QVariantMap otherPackage = data;
    otherPackage.insert("package_id", QStringLiteral("pkg-78"));
    EXPECT_FALSE(Signer::isAcceptedUploadUrlReply(otherPackage, expected, packageId));
    QVariantMap numeric = data;
    numeric.insert("hash", 12345);
    EXPECT_FALSE(Signer::isAcceptedUploadUrlReply(numeric, expected, packageId));

    // The service refuses a token it never issued and a salt that is not the shared one.
    EXPECT_FALSE(FVWebAPIResponse::hasStatus(
        request(QStringLiteral("forged"), Signer::requestSalt()).first, 1));
    EXPECT_FALSE(
        FVWebAPIResponse::hasStatus(request(idToken, QString(64, QLatin1Char('x'))).first, 1));
    EXPECT_EQ(server.signingFailures(), 2);
}
