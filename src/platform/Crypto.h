#pragma once
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct FVError;

/// The program's cryptography, over OpenSSL 3. Every function is thread-safe and keeps no
/// state between calls. A failure of the library is returned (false, std::nullopt) with an
/// error in CryptoErrorDomain whose code is OpenSSL's status code for the failed call (the
/// packed error of its error queue); nothing here throws or aborts on bad input.
namespace Crypto {

inline constexpr char CryptoErrorDomain[] = "CryptoErrorDomain";

inline constexpr int AesKeySize = 32;   // AES-256
inline constexpr int AesBlockSize = 16; // also the CBC initialisation vector size
inline constexpr int Md5Size = 16;
inline constexpr int Sha1Size = 20;
inline constexpr int Sha256Size = 32; // also the HMAC-SHA256 tag size

// Secure random bytes.

/// Fills `count` bytes at `buffer` from the system's secure random source.
bool randomBytes(void *buffer, qsizetype count, FVError *error = nullptr);
std::optional<QByteArray> randomBytes(qsizetype count, FVError *error = nullptr);

// Key derivation (PBKDF2).

enum class Pbkdf2Hash { Sha1, Sha256 };

/// PBKDF2 with HMAC-<hash> as pseudo-random function; `keyLength` bytes.
std::optional<QByteArray> pbkdf2(Pbkdf2Hash hash, const QByteArray &password,
                                 const QByteArray &salt, int rounds, int keyLength,
                                 FVError *error = nullptr);
/// Same, into `out` (which must hold `keyLength` bytes), for keys that live in a buffer the
/// caller wipes.
bool pbkdf2(Pbkdf2Hash hash, const char *password, qsizetype passwordLength, const char *salt,
            qsizetype saltLength, int rounds, unsigned char *out, int keyLength,
            FVError *error = nullptr);

// Digests.

QByteArray md5(const QByteArray &data);
QByteArray sha1(const QByteArray &data);
QByteArray sha256(const QByteArray &data);

// HMAC-SHA256.

std::optional<QByteArray> hmacSha256(const QByteArray &key, const QByteArray &data,
                                     FVError *error = nullptr);

/// Incremental HMAC-SHA256: start, add data any number of times, finish once.
class HmacSha256
{
public:
    HmacSha256();
    ~HmacSha256();
    HmacSha256(const HmacSha256 &) = delete;
    HmacSha256 &operator=(const HmacSha256 &) = delete;

    bool start(const void *key, qsizetype keyLength, FVError *error = nullptr);
    bool start(const QByteArray &key, FVError *error = nullptr);
    bool addData(const void *data, qsizetype length, FVError *error = nullptr);
    bool addData(const QByteArray &data, FVError *error = nullptr);
    /// The 32-byte tag; std::nullopt when the library failed or start() was not called.
    std::optional<QByteArray> finish(FVError *error = nullptr);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// AES-256-CBC with PKCS#7 padding.

enum class CipherDirection { Encrypt, Decrypt };

/// Incremental AES-256-CBC with PKCS#7 padding. update() writes at most length + 16 bytes,
/// finish() at most 16; both return how many bytes they wrote, or -1 on failure.
class AesCbcCipher
{
public:
    AesCbcCipher();
    ~AesCbcCipher();
    AesCbcCipher(const AesCbcCipher &) = delete;
    AesCbcCipher &operator=(const AesCbcCipher &) = delete;

    /// `key` holds 32 bytes, `iv` 16.
    bool start(CipherDirection direction, const void *key, const void *iv,
               FVError *error = nullptr);
    qsizetype update(const void *in, qsizetype length, void *out, FVError *error = nullptr);
    /// Adds (encrypt) or checks and removes (decrypt) the padding.
    qsizetype finish(void *out, FVError *error = nullptr);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

/// One-shot forms. `key` must be 32 bytes and `iv` 16, else the call fails.
std::optional<QByteArray> aes256CbcEncrypt(const QByteArray &plain, const QByteArray &key,
                                           const QByteArray &iv, FVError *error = nullptr);
std::optional<QByteArray> aes256CbcDecrypt(const QByteArray &cipher, const QByteArray &key,
                                           const QByteArray &iv, FVError *error = nullptr);

/// Size of the PKCS#7-padded ciphertext of `plainLength` bytes.
constexpr qsizetype paddedLength(qsizetype plainLength)
{
    return (plainLength / AesBlockSize + 1) * AesBlockSize;
}

// Comparison and wiping.

/// Constant-time equality of two byte strings of equal length (CRYPTO_memcmp); byte strings
/// of different lengths are unequal.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);
bool constantTimeEquals(const void *a, const void *b, qsizetype length);

/// Overwrites memory that held a secret in a way the compiler does not remove.
void cleanse(void *buffer, qsizetype length);
/// Wipes the array's bytes when it is their only holder, then empties it.
void cleanse(QByteArray &bytes);

} // namespace Crypto
