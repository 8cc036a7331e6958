// Container write and read against the same work done directly with OpenSSL: two
// PBKDF2-HMAC-SHA1 derivations of 10,000 rounds, AES-256-CBC and HMAC-SHA256 over the same
// bytes. Reading a 50 MB container should stay within 1.5x of the direct read.

#include <foundation/EncryptedContainer.h>

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <cstring>

namespace {

// The container class and the direct OpenSSL code both use this password, so opensslRead can open
// what EncryptedContainer wrote in OpenSslRead.
const QString password = QStringLiteral("a benchmark password of a reasonable length");

QByteArray payload(qsizetype size)
{
    // Left uninitialized because RAND_bytes overwrites every byte; size must fit an int.
    QByteArray bytes(size, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), int(size));
    return bytes;
}

// salts points at 16 bytes, 8 for the encryption key and then 8 for the HMAC key; each output
// needs room for 32 bytes. SHA-1 yields 20 bytes a block, so a 32-byte key takes two blocks:
// 20,000 HMAC rounds per key, 40,000 per container whatever its payload.
void deriveKeys(const unsigned char *salts, unsigned char *encryptionKey, unsigned char *hmacKey)
{
    const QByteArray passwordBytes = password.toUtf8();
    PKCS5_PBKDF2_HMAC_SHA1(passwordBytes.constData(), int(passwordBytes.size()), salts, 8, 10000,
                           32, encryptionKey);
    PKCS5_PBKDF2_HMAC_SHA1(passwordBytes.constData(), int(passwordBytes.size()), salts + 8, 8,
                           10000, 32, hmacKey);
}

void hmacOver(const unsigned char *key, const unsigned char *data, size_t length,
              unsigned char *tag)
{
    unsigned int tagLength = 0;
    HMAC(EVP_sha256(), key, 32, data, length, tag, &tagLength);
}

// The direct read: keys, tag over header and ciphertext, decryption into one buffer.
QByteArray opensslRead(const QByteArray &container)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(container.constData());
    unsigned char encryptionKey[32];
    unsigned char hmacKey[32];
    deriveKeys(bytes + 2, encryptionKey, hmacKey);
    // The header takes 34 bytes: two leading bytes, 16 of salts, then the 16-byte IV at offset 18.
    // The tag takes the last 32, so a container of 1,074 bytes holds 1,008 of ciphertext.
    const qsizetype cipherLength = container.size() - 34 - 32;
    unsigned char tag[32];
    hmacOver(hmacKey, bytes, size_t(34 + cipherLength), tag);
    // The tag is compared before any decryption, and a mismatch ends the whole program instead of
    // timing a wrong result.
    if (std::memcmp(tag, bytes + 34 + cipherLength, 32) != 0)
        std::abort();

    // One spare block, since OpenSSL may ask for room beyond the input length while decrypting;
    // truncate below drops it together with the padding.
    QByteArray plain(cipherLength + 16, Qt::Uninitialized);
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, encryptionKey, bytes + 18);
    int updated = 0;
    int finished = 0;
    EVP_DecryptUpdate(context, reinterpret_cast<unsigned char *>(plain.data()), &updated,
                      bytes + 34, int(cipherLength));
    EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char *>(plain.data()) + updated,
                        &finished);
    EVP_CIPHER_CTX_free(context);
    plain.truncate(updated + finished);
    return plain;
}

QByteArray opensslWrite(const QByteArray &plain)
{
    // CBC padding adds 1 to 16 bytes, so an exact multiple of 16 still gains a block: 1,000 bytes
    // become 1,008, and 1,000,000 become 1,000,016.
    const qsizetype cipherLength = (plain.size() / 16 + 1) * 16;
    QByteArray container(34 + cipherLength + 32, Qt::Uninitialized);
    auto *bytes = reinterpret_cast<unsigned char *>(container.data());
    bytes[0] = 3;
    bytes[1] = 1;
    // One call fills both salts and the IV, offsets 2 to 33; it must come before deriveKeys and
    // the cipher setup, which read them.
    RAND_bytes(bytes + 2, 32);
    unsigned char encryptionKey[32];
    unsigned char hmacKey[32];
    deriveKeys(bytes + 2, encryptionKey, hmacKey);

    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, encryptionKey, bytes + 18);
    int updated = 0;
    int finished = 0;
    EVP_EncryptUpdate(context, bytes + 34, &updated,
                      reinterpret_cast<const unsigned char *>(plain.constData()),
                      int(plain.size()));
    EVP_EncryptFinal_ex(context, bytes + 34 + updated, &finished);
    EVP_CIPHER_CTX_free(context);
    // Runs last because the tag covers the finished header and ciphertext; it is written just past
    // the bytes it covers.
    hmacOver(hmacKey, bytes, size_t(34 + cipherLength), bytes + 34 + cipherLength);
    return container;
}

void ContainerWrite(benchmark::State &state)
{
    const QByteArray plain = payload(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(EncryptedContainer::containerFromData(plain, password));
    // Counts plain bytes, not container bytes, so the throughput of all four benchmarks compares
    // directly.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OpenSslWrite(benchmark::State &state)
{
    const QByteArray plain = payload(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(opensslWrite(plain));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void ContainerRead(benchmark::State &state)
{
    // Built before the loop, so neither the random payload nor the write is timed.
    const QByteArray container =
        *EncryptedContainer::containerFromData(payload(state.range(0)), password);
    for (auto _ : state) {
        const auto plain = EncryptedContainer::dataFromContainer(container, password);
        if (!plain || plain->size() != state.range(0))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OpenSslRead(benchmark::State &state)
{
    // Same source as in ContainerRead, so both readers parse the same format.
    const QByteArray container =
        *EncryptedContainer::containerFromData(payload(state.range(0)), password);
    for (auto _ : state) {
        const QByteArray plain = opensslRead(container);
        if (plain.size() != state.range(0))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void sizes(benchmark::internal::Benchmark *benchmark)
{
    // At 1,000 bytes the fixed key derivation dominates; at 50,000,000 the cipher and HMAC weigh
    // far more.
    benchmark->Arg(1000)->Arg(1000 * 1000)->Arg(50 * 1000 * 1000)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(ContainerWrite)->Apply(sizes);
BENCHMARK(OpenSslWrite)->Apply(sizes);
BENCHMARK(ContainerRead)->Apply(sizes);
BENCHMARK(OpenSslRead)->Apply(sizes);

BENCHMARK_MAIN();
