/*
 * Wraps libcrypto for random bytes, PBKDF2, digests, HMAC-SHA256 and AES-256-CBC, and adds
 * comparison and wiping. Library calls go through one function table that cryptoLibrary() fills on
 * first use, so it must have returned true before crypto() is used. The HMAC and cipher classes
 * run as start, updates, finish; a flag refuses updates and finishes outside that order, and a new
 * start reuses the context. The QByteArray forms build on the raw-buffer ones. Failure shows as
 * false, -1, std::nullopt or an empty digest.
 */
#include "Crypto.h"

#include "FVError.h"
#include "Log.h"
#include "SharedModule.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

namespace Crypto {

namespace {

// Every libcrypto function the program calls. libcrypto is opened on the first use of one of
// them, not at start-up, and called through this table. The block-level SHA-1 calls are
// deprecated in OpenSSL 3 but remain its fastest path.
// clang-format off
#define FOLVARA_CRYPTO_FUNCTIONS(F) \
    F(ERR_clear_error) \
    F(ERR_error_string_n) \
    F(ERR_peek_last_error) \
    F(EVP_CIPHER_CTX_free) \
    F(EVP_CIPHER_CTX_new) \
    F(EVP_CIPHER_fetch) \
    F(EVP_CipherFinal_ex) \
    F(EVP_CipherInit_ex2) \
    F(EVP_CipherUpdate) \
    F(EVP_Digest) \
    F(EVP_MAC_CTX_free) \
    F(EVP_MAC_CTX_new) \
    F(EVP_MAC_fetch) \
    F(EVP_MAC_final) \
    F(EVP_MAC_init) \
    F(EVP_MAC_update) \
    F(EVP_md5) \
    F(EVP_sha1) \
    F(EVP_sha256) \
    F(OSSL_PARAM_construct_end) \
    F(OSSL_PARAM_construct_utf8_string) \
    F(PKCS5_PBKDF2_HMAC) \
    F(RAND_bytes) \
    F(SHA1) \
    F(SHA1_Final) \
    F(SHA1_Init) \
    F(SHA1_Transform) \
    F(SHA1_Update)
// clang-format on

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
struct CryptoFunctions
{
// decltype takes each pointer's type from the OpenSSL headers, so calls through the table are
// type-checked like direct ones.
#define FOLVARA_CRYPTO_FUNCTION_MEMBER(name) decltype(&::name) name = nullptr;
    FOLVARA_CRYPTO_FUNCTIONS(FOLVARA_CRYPTO_FUNCTION_MEMBER)
#undef FOLVARA_CRYPTO_FUNCTION_MEMBER
};
#pragma GCC diagnostic pop

// Written once, inside the call_once of cryptoLibrary(), and only read afterwards; that is why
// readers take no lock.
CryptoFunctions loadedCryptoFunctions;

/// Opens libcrypto once for the process, from any thread; false with the reason in `error`
/// when it cannot be opened or lacks a function (every later call fails the same way).
bool cryptoLibrary(FVError *error)
{
    // call_once makes threads that arrive during loading wait for it, and they then see the table,
    // the flag and the failure text complete. The text is static so that later callers can be
    // given the same reason.
    static std::once_flag once;
    static bool loaded = false;
    static QString failure;
    std::call_once(once, [] {
        void *library = SharedModule::openSystemLibrary(FOLVARA_CRYPTO_SONAME, &failure);
        if (!library) {
            FV_LOG(failure);
            return;
        }
        // Filled as a local and copied to the shared table only after the last name has resolved,
        // so a half-filled table is never published. The return inside the macro leaves the lambda
        // normally, which marks the flag as done: a failed load is not tried again.
        CryptoFunctions functions;
#define FOLVARA_CRYPTO_FUNCTION_LOAD(name)                                                         \
    if (!SharedModule::resolveFunction(library, #name, functions.name, &failure)) {                \
        FV_LOG(failure);                                                                           \
        return;                                                                                    \
    }
        FOLVARA_CRYPTO_FUNCTIONS(FOLVARA_CRYPTO_FUNCTION_LOAD)
#undef FOLVARA_CRYPTO_FUNCTION_LOAD
        loadedCryptoFunctions = functions;
        loaded = true;
    });
    if (!loaded)
        setError(error, QString::fromLatin1(CryptoErrorDomain), -1, failure);
    return loaded;
}

/// The functions of the opened libcrypto; only after cryptoLibrary() has returned true.
const CryptoFunctions &crypto()
{
    return loadedCryptoFunctions;
}

// OpenSSL takes int lengths; longer inputs go through in pieces of this size (a multiple of the
// AES block, so the pieces of a cipher stream stay aligned).
constexpr qsizetype MaxPiece = qsizetype(INT_MAX / AesBlockSize - 1) * AesBlockSize;

/// Reports the failure of `call`: the code is the last packed error OpenSSL queued for it on
/// this thread (-1 when it queued none). The queue is emptied so the next call starts clean.
void failWithLibraryError(FVError *error, const char *call)
{
    const unsigned long packed = crypto().ERR_peek_last_error();
    // Zeroed so that it stays an empty string when no code was queued; the message is then just
    // "RAND_bytes failed", with no colon or reason.
    char reason[256] = {0};
    if (packed != 0)
        crypto().ERR_error_string_n(packed, reason, sizeof reason);
    crypto().ERR_clear_error();
    QString message = QString::fromLatin1(call) + QStringLiteral(" failed");
    if (reason[0] != 0)
        message += QStringLiteral(": ") + QString::fromLatin1(reason);
    setError(error, QString::fromLatin1(CryptoErrorDomain),
             packed != 0 ? qint64(packed) : qint64(-1), message);
}

// For failures found without libcrypto's help. It makes no call through the table, so it also
// works before the library is open.
void failWithUsage(FVError *error, const QString &message)
{
    setError(error, QString::fromLatin1(CryptoErrorDomain), -1, message);
}

// Fetched once per process; fetched algorithm objects are immutable and shared by threads.
EVP_MAC *hmacAlgorithm()
{
    // Needs the loaded table, so cryptoLibrary() must have succeeded first. A null result is kept
    // as well: a failed fetch is not repeated, and callers must test for null.
    static EVP_MAC *const mac = crypto().EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return mac;
}

EVP_CIPHER *aes256CbcAlgorithm()
{
    // Follows the same rules as hmacAlgorithm(): table loaded first, one fetch, and a null result
    // that stays.
    static EVP_CIPHER *const cipher = crypto().EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    return cipher;
}

QByteArray digest(const EVP_MD *md, const QByteArray &data)
{
    // Sized for the largest digest OpenSSL has; the call reports the real length, 16 bytes for
    // MD5, 20 for SHA-1 and 32 for SHA-256.
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (md == nullptr
        || crypto().EVP_Digest(data.constData(), size_t(data.size()), out, &length, md, nullptr)
               != 1) {
        // The caller gets no error object, only an empty array. The queue is still emptied, or a
        // later failure on this thread could be reported with this one's code.
        crypto().ERR_clear_error();
        return {};
    }
    return QByteArray(reinterpret_cast<const char *>(out), int(length));
}

// PBKDF2-HMAC-SHA1 on the SHA-1 block function: the two HMAC pads are hashed once, and each
// round compresses two prepared blocks. OpenSSL's general HMAC sets up a context every round,
// which made the derivation about three times slower; the output is the same.
// The block-level SHA-1 calls are deprecated in OpenSSL 3 but remain its fastest path.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void pbkdf2Sha1(const unsigned char *password, size_t passwordLength, const unsigned char *salt,
                size_t saltLength, int rounds, unsigned char *out, int keyLength)
{
    constexpr size_t Block = SHA_CBLOCK;
    constexpr size_t Digest = SHA_DIGEST_LENGTH;
    // Everything derived from the password lives in this one struct, so its destructor wipes it
    // all on leaving. explicit_bzero is used because a plain memset of dying storage may be
    // optimised away.
    struct Secrets
    {
        unsigned char key[Block] = {};
        unsigned char pad[Block];
        unsigned char block[Block];
        unsigned char u[Digest];
        unsigned char t[Digest];
        SHA_CTX inner, outer, context;
        ~Secrets() { explicit_bzero(this, sizeof *this); }
    } s;
    // SHA1_Transform updates only the five state words and produces no digest bytes. This writes
    // them in SHA-1's big-endian order, 20 bytes in all: the word 0x67452301 becomes 67 45 23 01.
    const auto storeState = [](const SHA_CTX &context, unsigned char *to) {
        for (const SHA_LONG word : {context.h0, context.h1, context.h2, context.h3, context.h4}) {
            *to++ = uchar(word >> 24);
            *to++ = uchar(word >> 16);
            *to++ = uchar(word >> 8);
            *to++ = uchar(word);
        }
    };

    // HMAC's key rule: a password over 64 bytes is replaced by its 20-byte digest, and a shorter
    // one is used as it is. The rest of the key stays zero from its initialiser.
    if (passwordLength > Block)
        crypto().SHA1(password, passwordLength, s.key);
    else if (passwordLength > 0)
        std::memcpy(s.key, password, passwordLength);
    for (size_t i = 0; i < Block; ++i)
        s.pad[i] = s.key[i] ^ 0x36;
    // The pad is exactly one 64-byte block, so it is compressed at once and nothing stays
    // buffered. The context can therefore be copied as the start of every inner hash and passed
    // straight to SHA1_Transform.
    crypto().SHA1_Init(&s.inner);
    crypto().SHA1_Update(&s.inner, s.pad, Block);
    for (size_t i = 0; i < Block; ++i)
        s.pad[i] = s.key[i] ^ 0x5c;
    crypto().SHA1_Init(&s.outer);
    crypto().SHA1_Update(&s.outer, s.pad, Block);

    // A digest after a pad is the last block of a 84-byte message: the digest, the end marker
    // and the length in bits.
    std::memset(s.block, 0, Block);
    // Byte 20 directly follows the digest. The bytes from here on are the same for inner and outer
    // hashes, so the rounds below replace only the first 20.
    s.block[Digest] = 0x80;
    // (64 + 20) * 8 = 672 = 0x02A0, so the last two bytes are 02 and A0. The upper bytes of the
    // 8-byte length field stay zero from the memset.
    constexpr quint32 bits = (Block + Digest) * 8;
    s.block[Block - 2] = uchar(bits >> 8);
    s.block[Block - 1] = uchar(bits);

    int written = 0;
    // PBKDF2 numbers its output blocks from 1, and the number is hashed after the salt as four
    // big-endian bytes. Each pass yields up to 20 bytes of key.
    for (quint32 index = 1; written < keyLength; ++index) {
        const unsigned char counter[4] = {uchar(index >> 24), uchar(index >> 16), uchar(index >> 8),
                                          uchar(index)};
        // The first round hashes salt and counter, whose length varies, so it needs the buffering
        // and padding of Update and Final. Copying the context keeps the hashed pad intact for the
        // next use.
        s.context = s.inner;
        crypto().SHA1_Update(&s.context, salt, saltLength);
        crypto().SHA1_Update(&s.context, counter, sizeof counter);
        crypto().SHA1_Final(s.u, &s.context);
        s.context = s.outer;
        crypto().SHA1_Update(&s.context, s.u, Digest);
        crypto().SHA1_Final(s.u, &s.context);
        std::memcpy(s.t, s.u, Digest);
        // Starts at 1 because the first round is done above; with rounds == 1 the loop is skipped
        // and the first result is the block.
        for (int round = 1; round < rounds; ++round) {
            std::memcpy(s.block, s.u, Digest);
            s.context = s.inner;
            crypto().SHA1_Transform(&s.context, s.block);
            // The inner digest overwrites the first 20 bytes of the same block, which leaves it
            // padded and ready for the outer compression.
            storeState(s.context, s.block);
            s.context = s.outer;
            crypto().SHA1_Transform(&s.context, s.block);
            storeState(s.context, s.u);
            // The output block is the XOR of all rounds' results, while u alone feeds the next
            // round.
            for (size_t i = 0; i < Digest; ++i)
                s.t[i] ^= s.u[i];
        }
        // The last block is cut to what is missing: a 32-byte key takes 20 bytes from block 1 and
        // 12 from block 2.
        const int length = std::min(int(Digest), keyLength - written);
        std::memcpy(out + written, s.t, size_t(length));
        written += length;
    }
}
#pragma GCC diagnostic pop

} // namespace

bool randomBytes(void *buffer, qsizetype count, FVError *error)
{
    if (count < 0) {
        failWithUsage(error, QStringLiteral("negative random byte count"));
        return false;
    }
    if (!cryptoLibrary(error))
        return false;
    auto *out = static_cast<unsigned char *>(buffer);
    while (count > 0) {
        const int piece = int(std::min(count, MaxPiece));
        // On failure, earlier pieces may already be in the buffer, so the contents count only when
        // the function returns true.
        if (crypto().RAND_bytes(out, piece) != 1) {
            failWithLibraryError(error, "RAND_bytes");
            return false;
        }
        out += piece;
        count -= piece;
    }
    return true;
}

std::optional<QByteArray> randomBytes(qsizetype count, FVError *error)
{
    if (count < 0) {
        failWithUsage(error, QStringLiteral("negative random byte count"));
        return std::nullopt;
    }
    // Left uninitialised because the generator overwrites every byte; on failure the array is
    // dropped, not returned.
    QByteArray bytes(count, Qt::Uninitialized);
    if (!randomBytes(bytes.data(), count, error))
        return std::nullopt;
    return bytes;
}

bool pbkdf2(Pbkdf2Hash hash, const char *password, qsizetype passwordLength, const char *salt,
            qsizetype saltLength, int rounds, unsigned char *out, int keyLength, FVError *error)
{
    // Both branches rely on these checks. OpenSSL takes the lengths as int, and the SHA-1 routine
    // has no error path of its own.
    if (passwordLength < 0 || passwordLength > INT_MAX || saltLength < 0 || saltLength > INT_MAX
        || rounds < 1 || keyLength < 1 || out == nullptr) {
        failWithUsage(error, QStringLiteral("invalid PBKDF2 parameters"));
        return false;
    }
    if (!cryptoLibrary(error))
        return false;
    if (hash == Pbkdf2Hash::Sha1) {
        // Gives empty input a valid address. The byte is never read, since the length passed with
        // it is 0.
        static const unsigned char noBytes = 0;
        pbkdf2Sha1(passwordLength > 0 ? reinterpret_cast<const unsigned char *>(password)
                                      : &noBytes,
                   size_t(passwordLength),
                   saltLength > 0 ? reinterpret_cast<const unsigned char *>(salt) : &noBytes,
                   size_t(saltLength), rounds, out, keyLength);
        return true;
    }
    // Any hash value other than Sha1 is derived with SHA-256.
    const EVP_MD *md = crypto().EVP_sha256();
    // An empty salt must still be a valid pointer for OpenSSL.
    static const unsigned char noSalt = 0;
    const auto *saltBytes =
        saltLength > 0 ? reinterpret_cast<const unsigned char *>(salt) : &noSalt;
    if (crypto().PKCS5_PBKDF2_HMAC(passwordLength > 0 ? password : "", int(passwordLength),
                                   saltBytes, int(saltLength), rounds, md, keyLength, out)
        != 1) {
        failWithLibraryError(error, "PKCS5_PBKDF2_HMAC");
        return false;
    }
    return true;
}

std::optional<QByteArray> pbkdf2(Pbkdf2Hash hash, const QByteArray &password,
                                 const QByteArray &salt, int rounds, int keyLength, FVError *error)
{
    // Checked before the raw form does so, because the length sizes the array first.
    if (keyLength < 1) {
        failWithUsage(error, QStringLiteral("invalid PBKDF2 key length"));
        return std::nullopt;
    }
    QByteArray key(keyLength, Qt::Uninitialized);
    if (!pbkdf2(hash, password.constData(), password.size(), salt.constData(), salt.size(), rounds,
                reinterpret_cast<unsigned char *>(key.data()), keyLength, error)) {
        // The derivation may have left part of a key behind, so the buffer is wiped before its
        // memory is released.
        cleanse(key);
        return std::nullopt;
    }
    return key;
}

QByteArray md5(const QByteArray &data)
{
    // There is no way to pass a reason out, so a library that cannot be opened gives an empty
    // array. Empty data still hashes to 16 bytes, so an empty result always means failure.
    return cryptoLibrary(nullptr) ? digest(crypto().EVP_md5(), data) : QByteArray();
}

QByteArray sha1(const QByteArray &data)
{
    return cryptoLibrary(nullptr) ? digest(crypto().EVP_sha1(), data) : QByteArray();
}

QByteArray sha256(const QByteArray &data)
{
    return cryptoLibrary(nullptr) ? digest(crypto().EVP_sha256(), data) : QByteArray();
}

// HMAC-SHA256 ------------------------------------------------------------------------------

struct HmacSha256::Private
{
    // Created by the first start(), reused by later ones and freed in the destructor.
    EVP_MAC_CTX *context = nullptr;
    // True from a successful start() until finish() or a failed update.
    bool started = false;
};

HmacSha256::HmacSha256()
    : d(std::make_unique<Private>())
{
}

HmacSha256::~HmacSha256()
{
    // A context exists only if the library was loaded, so the table is valid here. An object that
    // was never started makes no library call.
    if (d->context != nullptr)
        crypto().EVP_MAC_CTX_free(d->context); // also wipes the key schedule
}

bool HmacSha256::start(const void *key, qsizetype keyLength, FVError *error)
{
    // Cleared first, so that a failed restart cannot leave the previous message open for more
    // data.
    d->started = false;
    if (keyLength < 0 || keyLength > INT_MAX) {
        failWithUsage(error, QStringLiteral("invalid HMAC key length"));
        return false;
    }
    if (!cryptoLibrary(error))
        return false;
    if (d->context == nullptr) {
        if (hmacAlgorithm() == nullptr) {
            failWithLibraryError(error, "EVP_MAC_fetch");
            return false;
        }
        d->context = crypto().EVP_MAC_CTX_new(hmacAlgorithm());
        if (d->context == nullptr) {
            failWithLibraryError(error, "EVP_MAC_CTX_new");
            return false;
        }
    }
    // A writable array because the constructor takes a non-const char pointer. The length 0 passed
    // with it makes OpenSSL measure the string itself.
    char digestName[] = "SHA256";
    const OSSL_PARAM params[] = {
        crypto().OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
        crypto().OSSL_PARAM_construct_end(),
    };
    // A null key would mean "keep the previous key"; an empty key is still a key.
    static const unsigned char emptyKey = 0;
    const auto *keyBytes = keyLength > 0 ? static_cast<const unsigned char *>(key) : &emptyKey;
    if (crypto().EVP_MAC_init(d->context, keyBytes, size_t(keyLength), params) != 1) {
        failWithLibraryError(error, "EVP_MAC_init");
        return false;
    }
    d->started = true;
    return true;
}

bool HmacSha256::start(const QByteArray &key, FVError *error)
{
    return start(key.constData(), key.size(), error);
}

bool HmacSha256::addData(const void *data, qsizetype length, FVError *error)
{
    if (!d->started || length < 0) {
        failWithUsage(error, QStringLiteral("HMAC not started"));
        return false;
    }
    // An empty piece is accepted without a library call, so its pointer may be null.
    if (length > 0
        && crypto().EVP_MAC_update(d->context, static_cast<const unsigned char *>(data),
                                   size_t(length))
               != 1) {
        // After a failed update the running state cannot be relied on; the message has to begin
        // again with start().
        d->started = false;
        failWithLibraryError(error, "EVP_MAC_update");
        return false;
    }
    return true;
}

bool HmacSha256::addData(const QByteArray &data, FVError *error)
{
    return addData(data.constData(), data.size(), error);
}

std::optional<QByteArray> HmacSha256::finish(FVError *error)
{
    if (!d->started) {
        failWithUsage(error, QStringLiteral("HMAC not started"));
        return std::nullopt;
    }
    // Cleared before the call, so one start() gives at most one tag, whether or not the call
    // succeeds.
    d->started = false;
    QByteArray tag(Sha256Size, Qt::Uninitialized);
    size_t length = 0;
    // A tag of another length is refused even when the call itself succeeds, since the array is
    // returned at its full size.
    if (crypto().EVP_MAC_final(d->context, reinterpret_cast<unsigned char *>(tag.data()), &length,
                               size_t(tag.size()))
            != 1
        || length != size_t(Sha256Size)) {
        failWithLibraryError(error, "EVP_MAC_final");
        return std::nullopt;
    }
    return tag;
}

std::optional<QByteArray> hmacSha256(const QByteArray &key, const QByteArray &data, FVError *error)
{
    HmacSha256 mac;
    // Evaluation stops at the first step that fails, so the error describes that step.
    if (!mac.start(key, error) || !mac.addData(data, error))
        return std::nullopt;
    return mac.finish(error);
}

// AES-256-CBC ------------------------------------------------------------------------------

struct AesCbcCipher::Private
{
    EVP_CIPHER_CTX *context = nullptr;
    // Kept only to name the right call in error messages; the context itself remembers which way
    // it runs.
    CipherDirection direction = CipherDirection::Encrypt;
    bool started = false;
};

AesCbcCipher::AesCbcCipher()
    : d(std::make_unique<Private>())
{
}

AesCbcCipher::~AesCbcCipher()
{
    if (d->context != nullptr)
        crypto().EVP_CIPHER_CTX_free(d->context); // also wipes the key schedule
}

bool AesCbcCipher::start(CipherDirection direction, const void *key, const void *iv, FVError *error)
{
    d->started = false;
    // Only null can be detected here. The caller must provide 32 readable bytes of key and 16 of
    // vector.
    if (key == nullptr || iv == nullptr) {
        failWithUsage(error, QStringLiteral("AES-256-CBC needs a key and a vector"));
        return false;
    }
    if (!cryptoLibrary(error))
        return false;
    if (aes256CbcAlgorithm() == nullptr) {
        failWithLibraryError(error, "EVP_CIPHER_fetch");
        return false;
    }
    if (d->context == nullptr) {
        d->context = crypto().EVP_CIPHER_CTX_new();
        if (d->context == nullptr) {
            failWithLibraryError(error, "EVP_CIPHER_CTX_new");
            return false;
        }
    }
    // OpenSSL's flag is 1 for encrypting and 0 for decrypting. Padding is left at its default, on,
    // which is why finish() may write a block.
    const int encrypt = direction == CipherDirection::Encrypt ? 1 : 0;
    if (crypto().EVP_CipherInit_ex2(d->context, aes256CbcAlgorithm(),
                                    static_cast<const unsigned char *>(key),
                                    static_cast<const unsigned char *>(iv), encrypt, nullptr)
        != 1) {
        failWithLibraryError(error, encrypt ? "EVP_EncryptInit_ex" : "EVP_DecryptInit_ex");
        return false;
    }
    d->direction = direction;
    d->started = true;
    return true;
}

// Returns the bytes written, which can differ from the length given. Encrypting 20 bytes writes 16
// and holds 4 back; decrypting 32 bytes writes 16, because the last block may be padding and waits
// for finish(). The output needs room for the length plus one block.
qsizetype AesCbcCipher::update(const void *in, qsizetype length, void *out, FVError *error)
{
    if (!d->started || length < 0) {
        failWithUsage(error, QStringLiteral("cipher not started"));
        return -1;
    }
    const auto *source = static_cast<const unsigned char *>(in);
    auto *target = static_cast<unsigned char *>(out);
    qsizetype written = 0;
    while (length > 0) {
        // The largest piece is (134217727 - 1) * 16 = 2147483616 bytes. That is 31 below INT_MAX,
        // so the output count still fits an int when held-back bytes are added.
        const int piece = int(std::min(length, MaxPiece));
        int pieceWritten = 0;
        if (crypto().EVP_CipherUpdate(d->context, target + written, &pieceWritten, source, piece)
            != 1) {
            // The stream has lost its place, so further updates and finish() are refused until the
            // next start().
            d->started = false;
            failWithLibraryError(error, d->direction == CipherDirection::Encrypt
                                            ? "EVP_EncryptUpdate"
                                            : "EVP_DecryptUpdate");
            return -1;
        }
        written += pieceWritten;
        source += piece;
        length -= piece;
    }
    return written;
}

qsizetype AesCbcCipher::finish(void *out, FVError *error)
{
    if (!d->started) {
        failWithUsage(error, QStringLiteral("cipher not started"));
        return -1;
    }
    d->started = false;
    int written = 0;
    // Encrypting writes the final padded block, 16 bytes. Decrypting checks the padding, removes
    // it and writes the remaining 0 to 15 bytes; it fails when the padding is malformed or the
    // input was not whole blocks.
    if (crypto().EVP_CipherFinal_ex(d->context, static_cast<unsigned char *>(out), &written) != 1) {
        failWithLibraryError(error, d->direction == CipherDirection::Encrypt
                                        ? "EVP_EncryptFinal_ex"
                                        : "EVP_DecryptFinal_ex");
        return -1;
    }
    return written;
}

namespace {

std::optional<QByteArray> aes256Cbc(CipherDirection direction, const QByteArray &input,
                                    const QByteArray &key, const QByteArray &iv, FVError *error)
{
    // The sizes are checked here because start() receives bare pointers and cannot see them.
    if (key.size() != AesKeySize || iv.size() != AesBlockSize) {
        failWithUsage(error,
                      QStringLiteral("AES-256-CBC needs a 32-byte key and a 16-byte vector"));
        return std::nullopt;
    }
    AesCbcCipher cipher;
    if (!cipher.start(direction, key.constData(), iv.constData(), error))
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so one extra block is enough: 20 bytes encrypt to 32, and 32
    // bytes to 48. Decrypting yields less than its input.
    QByteArray output(input.size() + AesBlockSize, Qt::Uninitialized);
    const qsizetype updated = cipher.update(input.constData(), input.size(), output.data(), error);
    if (updated < 0)
        return std::nullopt;
    const qsizetype finished = cipher.finish(output.data() + updated, error);
    if (finished < 0) {
        // When decrypting, update() may already have written plain text, so it is wiped before the
        // failure is returned.
        cleanse(output);
        return std::nullopt;
    }
    // For 20 bytes encrypted, 16 + 16 = 32 of the 36 allocated bytes are kept.
    output.truncate(updated + finished);
    return output;
}

} // namespace

std::optional<QByteArray> aes256CbcEncrypt(const QByteArray &plain, const QByteArray &key,
                                           const QByteArray &iv, FVError *error)
{
    return aes256Cbc(CipherDirection::Encrypt, plain, key, iv, error);
}

std::optional<QByteArray> aes256CbcDecrypt(const QByteArray &cipher, const QByteArray &key,
                                           const QByteArray &iv, FVError *error)
{
    // An empty array is a valid result, from a message that held only padding; failure is
    // std::nullopt, so test for that and not for emptiness.
    return aes256Cbc(CipherDirection::Decrypt, cipher, key, iv, error);
}

// Comparison and wiping --------------------------------------------------------------------

bool constantTimeEquals(const void *a, const void *b, qsizetype length)
{
    if (length <= 0)
        return true;
    // Every byte is looked at, whatever differs first.
    const auto *x = static_cast<const unsigned char *>(a);
    const auto *y = static_cast<const unsigned char *>(b);
    // volatile makes the compiler carry out every read and write, so it cannot leave the loop
    // early. OR keeps any differing bit: 0x0f against 0x0d leaves 0x02, and later equal bytes
    // cannot clear it.
    volatile unsigned char difference = 0;
    for (qsizetype i = 0; i < length; ++i)
        difference = difference | (x[i] ^ y[i]);
    return difference == 0;
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // The lengths of tags and digests are public; only their contents need constant time.
    if (a.size() != b.size())
        return false;
    return constantTimeEquals(a.constData(), b.constData(), a.size());
}

void cleanse(void *buffer, qsizetype length)
{
    // explicit_bzero is not dropped by the optimiser, even when the buffer is never read again.
    if (buffer != nullptr && length > 0)
        explicit_bzero(buffer, size_t(length));
}

void cleanse(QByteArray &bytes)
{
    // Only storage this array owns alone is wiped: data() on a shared array would detach and
    // wipe a fresh copy, and wiping through constData() would change the other holders' bytes.
    if (!bytes.isEmpty() && bytes.isDetached())
        cleanse(bytes.data(), bytes.size());
    // Runs in either case, so the caller's array ends up empty; a shared one only gives up its
    // reference, and the bytes stay with the other holders.
    bytes.clear();
}

} // namespace Crypto
