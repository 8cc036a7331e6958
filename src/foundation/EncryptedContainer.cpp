#include "EncryptedContainer.h"

#include <platform/Assert.h>
#include <platform/Crypto.h>
#include <platform/Dispatch.h>
#include <platform/FVError.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int SaltSize = 8;
constexpr int KeySize = 32;
constexpr int Rounds = 10000;
constexpr quint8 PasswordOption = 0x01;
constexpr int EncryptionSaltOffset = 2;
constexpr int HmacSaltOffset = EncryptionSaltOffset + SaltSize;
constexpr int IvOffset = HmacSaltOffset + SaltSize;
static_assert(IvOffset + Crypto::AesBlockSize == EncryptedContainer::HeaderSize);
static_assert(EncryptedContainer::TagSize == Crypto::Sha256Size);

/// A derived key on the stack, wiped when it goes out of scope.
struct WipedKey
{
    unsigned char bytes[KeySize];
    WipedKey() = default;
    WipedKey(const WipedKey &) = delete;
    WipedKey &operator=(const WipedKey &) = delete;
    ~WipedKey() { Crypto::cleanse(bytes, sizeof bytes); }
};

/// The password's UTF-8 bytes, wiped when they go out of scope.
struct PasswordBytes
{
    QByteArray bytes;
    PasswordBytes(const QString &password, quint8 version)
        : bytes(password.toUtf8())
    {
        // Version 2 fed PBKDF2 only as many UTF-8 bytes as the password has UTF-16 units.
        if (version == 2 && bytes.size() > password.size())
            bytes.truncate(password.size());
    }
    PasswordBytes(const PasswordBytes &) = delete;
    PasswordBytes &operator=(const PasswordBytes &) = delete;
    ~PasswordBytes() { Crypto::cleanse(bytes); }
};

void deriveKey(const PasswordBytes &password, const char *salt, WipedKey &key)
{
    FVError error;
    const bool derived =
        Crypto::pbkdf2(Crypto::Pbkdf2Hash::Sha1, password.bytes.constData(), password.bytes.size(),
                       salt, SaltSize, Rounds, key.bytes, KeySize, &error);
    FV_ASSERT(derived, QStringLiteral("Key derivation failed: ") + error.message);
}

// The two keys come from separate salts: they are derived side by side.
void deriveKeys(const PasswordBytes &password, const char *header, WipedKey &encryptionKey,
                WipedKey &hmacKey)
{
    Dispatch::concurrentApply(2, [&](qsizetype which) {
        if (which == 0)
            deriveKey(password, header + EncryptionSaltOffset, encryptionKey);
        else
            deriveKey(password, header + HmacSaltOffset, hmacKey);
    });
}

using Bytes = std::optional<QByteArray>;

/// A failure of the cipher keeps the library's status code and text, in our domain.
Bytes failWithCipherError(FVError *error, const FVError &cipherError)
{
    return failWith<Bytes>(error, EncryptedContainerErrorDomain, cipherError.code,
                           cipherError.message);
}

} // namespace

std::optional<QByteArray> EncryptedContainer::containerFromData(const QByteArray &plain,
                                                                const QString &password,
                                                                FVError *error)
{
    FV_ASSERT(!password.isEmpty(), QStringLiteral("A container needs a password."));

    const qsizetype cipherLength = Crypto::paddedLength(plain.size());
    QByteArray container(containerSize(plain.size()), Qt::Uninitialized);
    char *bytes = container.data();

    bytes[0] = char(WrittenVersion);
    bytes[1] = char(PasswordOption);
    FVError randomError;
    const bool drawn = Crypto::randomBytes(bytes + EncryptionSaltOffset,
                                           HeaderSize - EncryptionSaltOffset, &randomError);
    FV_ASSERT(drawn, QStringLiteral("The secure random source failed: ") + randomError.message);

    const PasswordBytes passwordBytes(password, WrittenVersion);
    WipedKey encryptionKey;
    WipedKey hmacKey;
    deriveKeys(passwordBytes, bytes, encryptionKey, hmacKey);

    FVError cipherError;
    Crypto::AesCbcCipher cipher;
    if (!cipher.start(Crypto::CipherDirection::Encrypt, encryptionKey.bytes, bytes + IvOffset,
                      &cipherError)) {
        return failWithCipherError(error, cipherError);
    }
    char *cipherText = bytes + HeaderSize;
    const qsizetype updated =
        cipher.update(plain.constData(), plain.size(), cipherText, &cipherError);
    const qsizetype finished = updated < 0 ? -1 : cipher.finish(cipherText + updated, &cipherError);
    if (updated < 0 || finished < 0) {
        return failWithCipherError(error, cipherError);
    }
    FV_ASSERT(updated + finished == cipherLength,
              QStringLiteral("AES-256-CBC wrote an unexpected ciphertext length."));

    Crypto::HmacSha256 mac;
    if (!mac.start(hmacKey.bytes, KeySize, &cipherError)
        || !mac.addData(bytes, HeaderSize + cipherLength, &cipherError)) {
        return failWithCipherError(error, cipherError);
    }
    const std::optional<QByteArray> tag = mac.finish(&cipherError);
    if (!tag) {
        return failWithCipherError(error, cipherError);
    }
    std::memcpy(bytes + HeaderSize + cipherLength, tag->constData(), TagSize);
    return container;
}

std::optional<QByteArray> EncryptedContainer::dataFromContainer(const QByteArray &container,
                                                                const QString &password,
                                                                FVError *error)
{
    FV_ASSERT(!password.isEmpty(), QStringLiteral("A container needs a password."));

    // Fewer bytes than a complete header decide nothing: an empty result, which every reader
    // takes for a damaged file.
    if (container.size() < 2)
        return QByteArray();
    const auto version = quint8(container.at(0));
    if (version != 2 && version != 3) {
        return failWith<Bytes>(error, EncryptedContainerErrorDomain, UnknownHeader,
                               QStringLiteral("Unknown header"));
    }
    if (container.size() < HeaderSize)
        return QByteArray();
    // Only password-based containers exist for this program; without bit 0 there are no salts
    // to derive keys from.
    const auto options = quint8(container.at(1));
    if ((options & PasswordOption) == 0) {
        return failWith<Bytes>(error, EncryptedContainerErrorDomain, UnknownHeader,
                               QStringLiteral("Unknown header"));
    }

    const char *bytes = container.constData();
    const PasswordBytes passwordBytes(password, version);

    // The tag is checked over header and ciphertext before anything is decrypted, so a
    // damaged or forged container never reaches the cipher.
    const qsizetype authenticated = container.size() - TagSize;
    WipedKey encryptionKey;
    bool tagMatches = false;
    {
        WipedKey hmacKey;
        deriveKeys(passwordBytes, bytes, encryptionKey, hmacKey);
        FVError macError;
        Crypto::HmacSha256 mac;
        if (!mac.start(hmacKey.bytes, KeySize, &macError)) {
            return failWithCipherError(error, macError);
        }
        // A container cut inside its tag still gets a tag computed, over what there is, and
        // fails the comparison below like any other damage.
        if (!mac.addData(bytes, std::max<qsizetype>(authenticated, HeaderSize), &macError)) {
            return failWithCipherError(error, macError);
        }
        const std::optional<QByteArray> computed = mac.finish(&macError);
        if (!computed) {
            return failWithCipherError(error, macError);
        }
        // Different lengths count as a difference; equal lengths are compared in constant
        // time, all byte differences OR-ed together.
        const QByteArray received =
            authenticated >= HeaderSize
                ? QByteArray::fromRawData(bytes + authenticated, TagSize)
                : QByteArray::fromRawData(bytes + HeaderSize, container.size() - HeaderSize);
        tagMatches = Crypto::constantTimeEquals(*computed, received);
    }
    if (!tagMatches) {
        return failWith<Bytes>(error, EncryptedContainerErrorDomain, HMACMismatch,
                               QStringLiteral("HMAC Mismatch"));
    }

    const qsizetype cipherLength = authenticated - HeaderSize;
    FVError cipherError;
    Crypto::AesCbcCipher cipher;
    if (!cipher.start(Crypto::CipherDirection::Decrypt, encryptionKey.bytes, bytes + IvOffset,
                      &cipherError)) {
        return failWithCipherError(error, cipherError);
    }
    // One buffer for the whole plaintext: it is never longer than the ciphertext.
    QByteArray plain(cipherLength + Crypto::AesBlockSize, Qt::Uninitialized);
    const qsizetype updated =
        cipher.update(bytes + HeaderSize, cipherLength, plain.data(), &cipherError);
    const qsizetype finished =
        updated < 0 ? -1 : cipher.finish(plain.data() + updated, &cipherError);
    if (updated < 0 || finished < 0) {
        Crypto::cleanse(plain);
        return failWithCipherError(error, cipherError);
    }
    plain.truncate(updated + finished);
    return plain;
}
