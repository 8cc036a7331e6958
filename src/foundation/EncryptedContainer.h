#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

struct FVError;

inline constexpr char EncryptedContainerErrorDomain[] = "EncryptedContainerErrorDomain";

/// The one byte format of every encrypted file: a password-based, authenticated container.
///
///   0  version (3 written; 2 and 3 read)    1 options (bit 0: keys from a password)
///   2  encryption salt (8)   10 HMAC salt (8)   18 initialisation vector (16)
///   34 AES-256-CBC ciphertext, PKCS#7 (n, a multiple of 16)
///   34 + n  HMAC-SHA256 over bytes 0 .. 33 + n (32)
///
/// Both keys come from PBKDF2-HMAC-SHA1, 10,000 rounds, 32 bytes. Stateless and thread-safe.
class EncryptedContainer
{
public:
    enum ErrorCode : int {
        HMACMismatch = 1,  // "HMAC Mismatch": wrong password, damaged or cut container
        UnknownHeader = 2, // "Unknown header": a version other than 2 and 3
    };
    // A failure of the cipher itself carries OpenSSL's status code for the failed call.

    static constexpr int HeaderSize = 34;
    static constexpr int TagSize = 32;
    static constexpr quint8 WrittenVersion = 3;

    /// The version-3 container of `plain`, with fresh salts and vector. std::nullopt (and an
    /// error) only when the cipher fails. `password` must not be empty.
    static std::optional<QByteArray> containerFromData(const QByteArray &plain,
                                                       const QString &password,
                                                       FVError *error = nullptr);

    /// The plain bytes of a version-2 or -3 container, handed out only after the tag has been
    /// checked. std::nullopt with an error in EncryptedContainerErrorDomain when the input is
    /// refused. An input shorter than a complete header gives an empty result and no error.
    /// `password` must not be empty.
    static std::optional<QByteArray> dataFromContainer(const QByteArray &container,
                                                       const QString &password,
                                                       FVError *error = nullptr);

    /// 66 + 16 x (L div 16 + 1): the size of the container of a plaintext of L bytes.
    static constexpr qsizetype containerSize(qsizetype plainLength)
    {
        return HeaderSize + (plainLength / 16 + 1) * 16 + TagSize;
    }
};
