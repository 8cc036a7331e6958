/*
 * Checks the Crypto functions against published vectors, against OpenSSL called directly, and
 * against each other: one-shot and incremental forms must give the same bytes. Refused input is
 * covered as well; such a call yields an empty optional, false or -1, and the FVError passed
 * along, if there is one, carries the Crypto domain. The AES tests share the key, vector, plain
 * text and cipher text defined at the top, while the tests with several cases keep them in local
 * tables.
 */
#include <platform/Crypto.h>
#include <platform/FVError.h>

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <utility>

namespace {

// fromHex skips characters that are not hex digits, so a typing slip in a vector shows up as a
// shorter array and not as an error here.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

// Takes the length explicitly so that a NUL inside the data survives: bytes("pass\0word", 9) keeps
// nine bytes, while a conversion from the bare literal would stop after four.
QByteArray bytes(const char *data, qsizetype length)
{
    return QByteArray(data, length);
}

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt).
const QByteArray nistKey = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const QByteArray nistIv = hex("000102030405060708090a0b0c0d0e0f");
const QByteArray nistPlain = hex("6bc1bee22e409f96e93d7e117393172a"
                                 "ae2d8a571e03ac9c9eb76fac45af8e51"
                                 "30c81c46a35ce411e5fbc1191a0a52ef"
                                 "f69f2445df4f9b17ad2b417be66c3710");
// Has no padding block, as the published vector is for bare CBC. Decrypting these 64 bytes with
// padding would fail: the last plain byte is 0x10, which would require sixteen bytes of that
// value.
const QByteArray nistCipher = hex("f58c4c04d6e5f1ba779eabfb5f7bfbd6"
                                  "9cfc4e967edb808d679f777bc6702c7d"
                                  "39f23369a9d9bacfa530e26304231461"
                                  "b2eb05e2c39be9fcda6c19078c6a9d1b");

} // namespace

TEST(CryptoTest, Pbkdf2KnownAnswers)
{
    struct Case
    {
        const char *name;
        Crypto::Pbkdf2Hash hash;
        QByteArray password;
        QByteArray salt;
        int rounds;
        const char *expected;
    };
    // RFC 6070 for HMAC-SHA1 (the slow 16,777,216-round vector left out); the widely published
    // companion vectors for HMAC-SHA256.
    const Case cases[] = {
        {"sha1 1 round", Crypto::Pbkdf2Hash::Sha1, "password", "salt", 1,
         "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"sha1 2 rounds", Crypto::Pbkdf2Hash::Sha1, "password", "salt", 2,
         "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
        {"sha1 4096 rounds", Crypto::Pbkdf2Hash::Sha1, "password", "salt", 4096,
         "4b007901b765489abead49d926f721d065a429c1"},
        {"sha1 long password and salt, 25 bytes", Crypto::Pbkdf2Hash::Sha1,
         "passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {"sha1 embedded NULs, 16 bytes", Crypto::Pbkdf2Hash::Sha1, bytes("pass\0word", 9),
         bytes("sa\0lt", 5), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
        {"sha256 1 round", Crypto::Pbkdf2Hash::Sha256, "password", "salt", 1,
         "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"sha256 2 rounds", Crypto::Pbkdf2Hash::Sha256, "password", "salt", 2,
         "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"sha256 4096 rounds", Crypto::Pbkdf2Hash::Sha256, "password", "salt", 4096,
         "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Its size is also the key length asked for. The 25-byte row therefore needs a second
        // SHA-1 digest of 20 bytes, of which 5 are used and 15 dropped.
        const QByteArray expected = hex(c.expected);
        FVError error;
        const auto key =
            Crypto::pbkdf2(c.hash, c.password, c.salt, c.rounds, int(expected.size()), &error);
        ASSERT_TRUE(key.has_value()) << error.message.toStdString();
        EXPECT_EQ(key->toHex(), expected.toHex());

        // The buffer form gives the same bytes.
        QByteArray buffer(expected.size(), '\0');
        ASSERT_TRUE(Crypto::pbkdf2(
            c.hash, c.password.constData(), c.password.size(), c.salt.constData(), c.salt.size(),
            c.rounds, reinterpret_cast<unsigned char *>(buffer.data()), int(buffer.size())));
        EXPECT_EQ(buffer.toHex(), expected.toHex());
    }
}

// The SHA-1 derivation works on the hash's blocks itself; OpenSSL's general PBKDF2 is the
// reference. Lengths straddle the block edges: a password hashed first once longer than a block,
// salts whose first round spills into a second block, keys that end inside a digest.
TEST(CryptoTest, Pbkdf2Sha1MatchesTheGeneralDerivation)
{
    // Because 37 is odd, the low byte takes all 256 values before it repeats. The 300 bytes cover
    // the longest password (200) and the longest salt (7 + 100).
    QByteArray pattern;
    for (int i = 0; i < 300; ++i)
        pattern.append(char((i * 37 + 11) & 0xff));
    for (const int passwordLength : {0, 1, 20, 63, 64, 65, 128, 200}) {
        // The first inner hash takes a 64-byte key block, then the salt, a 4-byte counter and at
        // least 9 bytes of SHA-1 padding. A salt of 51 bytes just fits the second part into one
        // block (51 + 4 + 9 = 64); 52 bytes need another.
        for (const int saltLength : {0, 8, 47, 51, 52, 55, 56, 64, 100}) {
            // Lengths 20 and 40 end exactly on a digest, 21 and 41 take a single byte of the next
            // one. The first element names the pair type, and the plain braces after it convert to
            // that type.
            for (const auto &[rounds, keyLength] :
                 {std::pair{1, 1}, {2, 20}, {3, 21}, {10, 32}, {1000, 40}, {7, 41}, {5, 64}}) {
                SCOPED_TRACE(QStringLiteral("password %1, salt %2, %3 rounds, %4 bytes")
                                 .arg(passwordLength)
                                 .arg(saltLength)
                                 .arg(rounds)
                                 .arg(keyLength)
                                 .toStdString());
                const QByteArray password = pattern.left(passwordLength);
                // Starts 7 bytes into the pattern, so that a password and a salt of equal length
                // still differ and mixing them up would show.
                const QByteArray salt = pattern.mid(7, saltLength);
                QByteArray expected(keyLength, '\0');
                // OpenSSL returns 1 on success. A salt of length 0 still goes in with a valid
                // pointer.
                ASSERT_EQ(PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                                            reinterpret_cast<const unsigned char *>(
                                                salt.isEmpty() ? "" : salt.constData()),
                                            int(salt.size()), rounds, EVP_sha1(), keyLength,
                                            reinterpret_cast<unsigned char *>(expected.data())),
                          1);
                const auto key =
                    Crypto::pbkdf2(Crypto::Pbkdf2Hash::Sha1, password, salt, rounds, keyLength);
                ASSERT_TRUE(key.has_value());
                EXPECT_EQ(key->toHex(), expected.toHex());
            }
        }
    }
}

// Fewer than one round and a key of zero bytes must both end in an error, and not in an empty key
// that a caller could take for a result.
TEST(CryptoTest, Pbkdf2RefusesInvalidParameters)
{
    for (const int rounds : {0, -1}) {
        // A new object for each value, so that a domain or code left by the previous call cannot
        // satisfy the checks.
        FVError error;
        EXPECT_FALSE(
            Crypto::pbkdf2(Crypto::Pbkdf2Hash::Sha1, "password", "salt", rounds, 32, &error));
        EXPECT_EQ(error.domain, QString::fromLatin1(Crypto::CryptoErrorDomain));
        EXPECT_NE(error.code, 0);
    }
    FVError error;
    EXPECT_FALSE(Crypto::pbkdf2(Crypto::Pbkdf2Hash::Sha1, "password", "salt", 1, 0, &error));
    EXPECT_EQ(error.domain, QString::fromLatin1(Crypto::CryptoErrorDomain));
}

TEST(CryptoTest, HmacSha256KnownAnswers)
{
    struct Case
    {
        const char *name;
        QByteArray key;
        QByteArray data;
        const char *expected;
    };
    // RFC 4231 test cases 1-4, 6 and 7 (case 5 checks a truncated tag).
    const Case cases[] = {
        {"case 1", QByteArray(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"case 2", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"case 3", QByteArray(20, '\xaa'), QByteArray(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"case 4", hex("0102030405060708090a0b0c0d0e0f10111213141516171819"),
         QByteArray(50, '\xcd'),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"case 6", QByteArray(131, '\xaa'),
         "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"case 7", QByteArray(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. "
         "The key needs to be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto tag = Crypto::hmacSha256(c.key, c.data);
        ASSERT_TRUE(tag.has_value());
        EXPECT_EQ(tag->toHex(), QByteArray(c.expected));

        // Fed in uneven pieces, with an empty piece among them, the tag is the same.
        Crypto::HmacSha256 mac;
        ASSERT_TRUE(mac.start(c.key));
        qsizetype offset = 0;
        // Each piece is cut to what is left, and the remainder follows after the loop. The 50
        // bytes of case 3 go in as 0, 1, 7 and 42, which leaves an empty remainder, so an empty
        // piece is tried at the end as well as at the start.
        for (const qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(64)}) {
            const qsizetype length = std::min(piece, c.data.size() - offset);
            ASSERT_TRUE(mac.addData(c.data.constData() + offset, length));
            offset += length;
        }
        ASSERT_TRUE(mac.addData(c.data.mid(offset)));
        const auto incremental = mac.finish();
        ASSERT_TRUE(incremental.has_value());
        EXPECT_EQ(incremental->toHex(), QByteArray(c.expected));
    }
}

// Walks one context through its states: start, any number of addData calls, then a single finish,
// after which only another start makes it usable again.
TEST(CryptoTest, HmacContextCanBeRestartedButNotUsedUnstarted)
{
    Crypto::HmacSha256 mac;
    FVError error;
    EXPECT_FALSE(mac.addData(QByteArray("data"), &error));
    EXPECT_EQ(error.domain, QString::fromLatin1(Crypto::CryptoErrorDomain));
    EXPECT_FALSE(mac.finish().has_value());

    ASSERT_TRUE(mac.start(QByteArray("Jefe")));
    ASSERT_TRUE(mac.addData(QByteArray("what do ya want for nothing?")));
    ASSERT_TRUE(mac.finish().has_value());
    // A finished context needs a new start; restarted with another key it gives that key's tag.
    EXPECT_FALSE(mac.finish().has_value());
    // Key and data of case 1 above. Getting its published tag shows that nothing of the first run
    // has stayed in the context.
    ASSERT_TRUE(mac.start(QByteArray(20, '\x0b')));
    ASSERT_TRUE(mac.addData(QByteArray("Hi There")));
    EXPECT_EQ(mac.finish()->toHex(),
              QByteArray("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"));
}

TEST(CryptoTest, AesCbcNistVectorWithPadding)
{
    const auto cipher = Crypto::aes256CbcEncrypt(nistPlain, nistKey, nistIv);
    ASSERT_TRUE(cipher.has_value());
    // The vector's four blocks, then one whole block of PKCS#7 padding.
    ASSERT_EQ(cipher->size(), 80);
    EXPECT_EQ(cipher->left(64).toHex(), nistCipher.toHex());
    // Callers can size a buffer with paddedLength only if it agrees with the cipher, also for
    // input that already ends on a block edge: 64 gives 80, not 64.
    EXPECT_EQ(Crypto::paddedLength(nistPlain.size()), 80);

    // Decryption takes the padding off again, so 80 bytes come back as 64.
    const auto plain = Crypto::aes256CbcDecrypt(*cipher, nistKey, nistIv);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->toHex(), nistPlain.toHex());
}

// Feeds the same 1000 bytes through the cipher object in pieces and compares the outcome with the
// one-shot call, then decrypts it in pieces of the same size.
TEST(CryptoTest, AesCbcIncrementalMatchesOneShot)
{
    QByteArray plain;
    // The values wrap at 256: i = 37 gives 259, stored as 3.
    for (int i = 0; i < 1000; ++i)
        plain.append(char(i * 7));
    const auto expected = Crypto::aes256CbcEncrypt(plain, nistKey, nistIv);
    ASSERT_TRUE(expected.has_value());

    // None of these sizes is a multiple of the 16-byte block, so the cipher has to carry a partial
    // block from one update to the next.
    for (const qsizetype pieceSize : {1, 15, 17, 999}) {
        SCOPED_TRACE(pieceSize);
        Crypto::AesCbcCipher encryptor;
        ASSERT_TRUE(encryptor.start(Crypto::CipherDirection::Encrypt, nistKey.constData(),
                                    nistIv.constData()));
        // The padded result takes 1008 bytes; two spare blocks leave room beyond the 1000 bytes of
        // input.
        QByteArray cipher(plain.size() + 2 * Crypto::AesBlockSize, '\0');
        qsizetype written = 0;
        for (qsizetype offset = 0; offset < plain.size(); offset += pieceSize) {
            const qsizetype length = std::min(pieceSize, plain.size() - offset);
            // Returns the number of bytes written, by which the output position moves on. Zero is
            // a good result: with pieces of one byte, nothing can come out until a block is full.
            const qsizetype n =
                encryptor.update(plain.constData() + offset, length, cipher.data() + written);
            ASSERT_GE(n, 0);
            written += n;
        }
        // The input is 62 whole blocks and 8 bytes. Those 8 and 8 bytes of padding form the last
        // block, which only finish can write.
        const qsizetype last = encryptor.finish(cipher.data() + written);
        ASSERT_GE(last, 0);
        cipher.truncate(written + last);
        EXPECT_EQ(cipher, *expected);

        Crypto::AesCbcCipher decryptor;
        ASSERT_TRUE(decryptor.start(Crypto::CipherDirection::Decrypt, nistKey.constData(),
                                    nistIv.constData()));
        QByteArray decrypted(cipher.size() + Crypto::AesBlockSize, '\0');
        written = 0;
        for (qsizetype offset = 0; offset < cipher.size(); offset += pieceSize) {
            const qsizetype length = std::min(pieceSize, cipher.size() - offset);
            const qsizetype n =
                decryptor.update(cipher.constData() + offset, length, decrypted.data() + written);
            ASSERT_GE(n, 0);
            written += n;
        }
        // OpenSSL holds back the last block when decrypting, because it may be padding. Here
        // update gives 992 bytes, and finish checks that block and gives the 8 real bytes in it.
        const qsizetype tail = decryptor.finish(decrypted.data() + written);
        ASSERT_GE(tail, 0);
        decrypted.truncate(written + tail);
        EXPECT_EQ(decrypted, plain);
    }
}

TEST(CryptoTest, AesCbcFailuresCarryTheLibraryStatus)
{
    struct Case
    {
        const char *name;
        QByteArray cipher;
    };
    // The first NIST block alone decrypts to a block ending in 0x2a: not valid padding.
    const Case cases[] = {
        {"bad padding", nistCipher.left(16)},
        {"not a whole block", nistCipher.left(15)},
        {"empty", QByteArray()},
    };
    // An empty input fails like the others: padded encryption always produces at least one block,
    // so no cipher text is that short.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FVError error;
        EXPECT_FALSE(Crypto::aes256CbcDecrypt(c.cipher, nistKey, nistIv, &error).has_value());
        EXPECT_EQ(error.domain, QString::fromLatin1(Crypto::CryptoErrorDomain));
        EXPECT_NE(error.code, 0);
        // The same call is named for all three, since only the final step can tell that the input
        // was incomplete or its padding wrong.
        EXPECT_TRUE(error.message.startsWith(QStringLiteral("EVP_DecryptFinal_ex failed")))
            << error.message.toStdString();
    }

    // Keys and vectors of the wrong size are refused, not read past.
    FVError error;
    // AES-256 takes a key of 32 bytes and a vector of 16; this call and the decryption below each
    // pass half of one.
    EXPECT_FALSE(Crypto::aes256CbcEncrypt("data", nistKey.left(16), nistIv, &error));
    EXPECT_EQ(error.domain, QString::fromLatin1(Crypto::CryptoErrorDomain));
    EXPECT_FALSE(Crypto::aes256CbcDecrypt(nistCipher, nistKey, nistIv.left(8)));

    Crypto::AesCbcCipher unstarted;
    char out[32];
    // Failure has to be -1 here, because 0 is a valid count of bytes written.
    EXPECT_EQ(unstarted.update("data", 4, out), -1);
    EXPECT_EQ(unstarted.finish(out), -1);
}

TEST(CryptoTest, DigestsOfAbc)
{
    EXPECT_EQ(Crypto::md5("abc").toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(Crypto::sha1("abc").toHex(), QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(Crypto::sha256("abc").toHex(),
              QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // No data still gives a full digest of 16 bytes, not an empty array.
    EXPECT_EQ(Crypto::md5(QByteArray()).toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(CryptoTest, RandomBytesAreFreshEachCall)
{
    const auto first = Crypto::randomBytes(32);
    const auto second = Crypto::randomBytes(32);
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(first->size(), 32);
    // Two independent draws of 32 bytes agree with a chance of 1 in 2^256, so equal arrays would
    // mean repeated output.
    EXPECT_NE(*first, *second);
    // Zero is a valid request with an empty result, whereas the negative count below is an error.
    EXPECT_EQ(Crypto::randomBytes(0)->size(), 0);

    FVError error;
    EXPECT_FALSE(Crypto::randomBytes(-1, &error).has_value());
    EXPECT_EQ(error.domain, QString::fromLatin1(Crypto::CryptoErrorDomain));
}

TEST(CryptoTest, ConstantTimeEquality)
{
    struct Case
    {
        const char *name;
        QByteArray a;
        QByteArray b;
        bool equal;
    };
    // A difference in length alone makes two arrays unequal, and a null array equals an empty one.
    const Case cases[] = {
        {"same bytes", hex("00ff10"), hex("00ff10"), true},
        {"last byte differs", hex("00ff10"), hex("00ff11"), false},
        {"first byte differs", hex("01ff10"), hex("00ff10"), false},
        {"prefix is not equal", hex("00ff"), hex("00ff10"), false},
        {"both empty", QByteArray(), QByteArray(""), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Crypto::constantTimeEquals(c.a, c.b), c.equal);
        // Swapped as well, so that in the prefix case the shorter array stands once on each side.
        EXPECT_EQ(Crypto::constantTimeEquals(c.b, c.a), c.equal);
    }
}

TEST(CryptoTest, CleanseEmptiesButLeavesOtherHoldersAlone)
{
    QByteArray secret("top secret");
    secret.detach();
    // Copies of a QByteArray share their bytes until one is changed. Wiping the shared bytes in
    // place would therefore destroy secret too.
    QByteArray shared = secret;
    Crypto::cleanse(shared);
    EXPECT_TRUE(shared.isEmpty());
    EXPECT_EQ(secret, QByteArray("top secret"));

    char buffer[4] = {'a', 'b', 'c', 'd'};
    // This form gets only an address and a length, so it can zero the bytes but not shorten
    // anything. sizeof gives 4 because buffer is an array here, not a pointer.
    Crypto::cleanse(buffer, sizeof buffer);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray(4, '\0'));
}
