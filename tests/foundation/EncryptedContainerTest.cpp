/*
 * Tests the encrypted container from both sides: by round trips through EncryptedContainer, and
 * against containers put together here from the Crypto primitives. The layout is two bytes for
 * version and options, two 8-byte salts, a 16-byte vector, the ciphertext and a 32-byte HMAC over
 * all that precedes it. Helpers build such bytes or turn a read into a result that can be
 * compared, and the tests then damage, cut or relabel them. They tell three outcomes apart: data,
 * an error with its own code, and empty data without an error for input shorter than a header.
 */
#include <foundation/EncryptedContainer.h>

#include <platform/Assert.h>
#include <platform/Crypto.h>
#include <platform/FVError.h>

#include <TestEnvironment.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <optional>
#include <thread>
#include <vector>

namespace {

const QString password = QStringLiteral("correct horse battery staple");
const QString domain = QString::fromLatin1(EncryptedContainerErrorDomain);

// Derives a 32-byte key with 10000 rounds of PBKDF2-SHA1. Encryption and HMAC use the same
// derivation from the same password bytes, so their keys differ only through the salt passed in.
QByteArray key(const QByteArray &passwordBytes, const QByteArray &salt)
{
    return *Crypto::pbkdf2(Crypto::Pbkdf2Hash::Sha1, passwordBytes, salt, 10000, 32);
}

/// A container assembled from the primitives, independent of EncryptedContainer: header,
/// ciphertext as given, HMAC over both.
QByteArray seal(const QByteArray &header, const QByteArray &cipherText,
                const QByteArray &passwordBytes)
{
    // The HMAC salt is read back out of the header at offsets 10 to 17. The header passed in must
    // therefore be complete, or the key would not match the one a reader derives.
    const QByteArray hmacKey = key(passwordBytes, header.mid(10, 8));
    return header + cipherText + *Crypto::hmacSha256(hmacKey, header + cipherText);
}

// One draw of 32 random bytes fills three fields: the encryption salt at 2 to 9, the HMAC salt at
// 10 to 17 and the vector at 18 to 33. With the two leading bytes the header is 34 bytes long.
QByteArray header(quint8 version, quint8 options = 1)
{
    QByteArray bytes;
    bytes.append(char(version));
    bytes.append(char(options));
    bytes.append(*Crypto::randomBytes(32));
    return bytes;
}

/// Writes a container with the given version byte, feeding PBKDF2 `passwordBytes`.
QByteArray writeContainer(quint8 version, const QByteArray &plain, const QByteArray &passwordBytes)
{
    const QByteArray head = header(version);
    const QByteArray encryptionKey = key(passwordBytes, head.mid(2, 8));
    return seal(head, *Crypto::aes256CbcEncrypt(plain, encryptionKey, head.mid(18, 16)),
                passwordBytes);
}

/// The version-2 rule: the UTF-8 bytes cut to as many as the text has UTF-16 units.
QByteArray version2Bytes(const QString &text)
{
    // "pässwörd€" has 9 UTF-16 units but 13 UTF-8 bytes, so the cut keeps "pässwör" and loses
    // "d€".
    return text.toUtf8().left(text.size());
}

// An absent value means the read failed and the error says why. A present but empty value is a
// successful read, so tests check has_value() before they look at the bytes.
struct ReadResult
{
    std::optional<QByteArray> plain;
    FVError error;
};

ReadResult read(const QByteArray &container, const QString &with = password)
{
    ReadResult result;
    result.plain = EncryptedContainer::dataFromContainer(container, with, &result.error);
    return result;
}

void expectFailure(const ReadResult &result, qint64 code, const QString &message)
{
    EXPECT_FALSE(result.plain.has_value());
    EXPECT_EQ(result.error.domain, domain);
    EXPECT_EQ(result.error.code, code);
    EXPECT_EQ(result.error.message, message);
}

void expectMismatch(const ReadResult &result)
{
    expectFailure(result, EncryptedContainer::HMACMismatch, QStringLiteral("HMAC Mismatch"));
}

void expectUnknownHeader(const ReadResult &result)
{
    expectFailure(result, EncryptedContainer::UnknownHeader, QStringLiteral("Unknown header"));
}

QByteArray write(const QByteArray &plain)
{
    const auto container = EncryptedContainer::containerFromData(plain, password);
    // EXPECT instead of ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one. A failed write therefore goes on with an empty
    // container.
    EXPECT_TRUE(container.has_value());
    return container.value_or(QByteArray());
}

} // namespace

TEST(EncryptedContainerTest, SizesFollowTheBlockBorders)
{
    // The container length is 34 + 16 * (n / 16 + 1) + 32 with whole-number division. For n = 15
    // that is 34 + 16 + 32 = 82. For n = 16 the padding needs a block of its own, giving 98. For n
    // = 1000 it is 34 + 1008 + 32 = 1074.
    struct Case
    {
        qsizetype plainLength;
        qsizetype containerLength;
    };
    // Header 34, tag 32, and always at least one byte of padding.
    const Case cases[] = {{0, 82},  {1, 82},   {15, 82},  {16, 98},    {17, 98},
                          {31, 98}, {32, 114}, {33, 114}, {1000, 1074}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plainLength);
        QByteArray plain(c.plainLength, Qt::Uninitialized);
        // Steps of 31 run through all 256 byte values before repeating, so blocks that were
        // swapped or shifted would show up in the comparison.
        for (qsizetype i = 0; i < plain.size(); ++i)
            plain[i] = char(i * 31 + 5);
        const QByteArray container = write(plain);
        EXPECT_EQ(container.size(), c.containerLength);
        // The size computed in advance must agree with what is really written, not only with the
        // table.
        EXPECT_EQ(EncryptedContainer::containerSize(c.plainLength), c.containerLength);
        EXPECT_EQ(quint8(container.at(0)), 3);
        EXPECT_EQ(quint8(container.at(1)), 1);

        const ReadResult result = read(container);
        ASSERT_TRUE(result.plain.has_value()) << result.error.message.toStdString();
        EXPECT_TRUE(result.error.isNull());
        EXPECT_EQ(*result.plain, plain);
    }
}

TEST(EncryptedContainerTest, LayoutReadsWithThePrimitivesAlone)
{
    // Checks the written bytes against the layout, not only against our own reader.
    const QByteArray plain("{\"album\": \"Summer\"}");
    const QByteArray container = write(plain);
    const QByteArray passwordBytes = password.toUtf8();
    const QByteArray encryptionKey = key(passwordBytes, container.mid(2, 8));
    const QByteArray hmacKey = key(passwordBytes, container.mid(10, 8));
    const QByteArray iv = container.mid(18, 16);
    const QByteArray cipherText = container.mid(34, container.size() - 34 - 32);

    // The tag covers everything before it, header included, which is why a change to the options
    // byte or a salt is noticed.
    EXPECT_EQ(*Crypto::hmacSha256(hmacKey, container.left(container.size() - 32)),
              container.right(32));
    EXPECT_EQ(*Crypto::aes256CbcDecrypt(cipherText, encryptionKey, iv), plain);
}

// No plaintext still gives one block of padding and a full 82-byte container. The empty result
// here comes from a real decryption, unlike the empty result for input shorter than a header.
TEST(EncryptedContainerTest, EmptyPlaintextRoundTrips)
{
    const ReadResult result = read(write(QByteArray()));
    ASSERT_TRUE(result.plain.has_value());
    EXPECT_TRUE(result.plain->isEmpty());
    EXPECT_TRUE(result.error.isNull());
}

TEST(EncryptedContainerTest, LargePayloadRoundTrips)
{
    // 3000007 bytes are 187500 whole blocks and 7 bytes more, so the payload also ends inside a
    // block.
    QByteArray plain = *Crypto::randomBytes(3 * 1000 * 1000 + 7);
    const ReadResult result = read(write(plain));
    ASSERT_TRUE(result.plain.has_value());
    EXPECT_EQ(*result.plain, plain);
}

// Salts and vector are drawn anew for each write, so equal plaintexts under one password share no
// key or ciphertext. The first two bytes, version and options, are the same in both containers and
// are left out of the comparison.
TEST(EncryptedContainerTest, SameDataTwiceGivesDifferentContainers)
{
    const QByteArray plain("the same project, saved twice");
    const QByteArray first = write(plain);
    const QByteArray second = write(plain);
    ASSERT_EQ(first.size(), second.size());
    struct Region
    {
        const char *name;
        qsizetype offset;
        qsizetype length;
    };
    const qsizetype tagOffset = first.size() - 32;
    const Region regions[] = {{"encryption salt", 2, 8},
                              {"HMAC salt", 10, 8},
                              {"vector", 18, 16},
                              {"ciphertext", 34, tagOffset - 34},
                              {"tag", tagOffset, 32}};
    for (const Region &region : regions) {
        SCOPED_TRACE(region.name);
        EXPECT_NE(first.mid(region.offset, region.length),
                  second.mid(region.offset, region.length));
    }
    EXPECT_EQ(*read(first).plain, plain);
    EXPECT_EQ(*read(second).plain, plain);
}

TEST(EncryptedContainerTest, AnyChangedByteFromOffsetTwoIsAMismatch)
{
    // The smallest container: salts, vector, one ciphertext block and the tag, 80 bytes in all.
    const QByteArray container = write(QByteArray("abc"));
    ASSERT_EQ(container.size(), 82);
    // Starts at 2 because the version and options bytes have tests of their own. XOR with a value
    // other than zero is certain to change the byte, whatever the random salts hold.
    for (qsizetype offset = 2; offset < container.size(); ++offset) {
        SCOPED_TRACE(offset);
        QByteArray damaged = container;
        damaged[offset] = char(damaged.at(offset) ^ 0x5a);
        expectMismatch(read(damaged));
    }
}

TEST(EncryptedContainerTest, OptionBitsOtherThanBitZeroAreAuthenticated)
{
    const QByteArray container = write(QByteArray("abc"));
    for (int bit = 1; bit < 8; ++bit) {
        SCOPED_TRACE(bit);
        QByteArray changed = container;
        // Bit 0 stays set, so the header is still recognised and it is the tag that fails. For bit
        // 1 the byte goes from 1 to 3.
        changed[1] = char(changed.at(1) | (1 << bit));
        expectMismatch(read(changed));
    }
    // Without bit 0 there are no salts to derive keys from: not a container this program reads.
    QByteArray keyless = container;
    keyless[1] = char(0);
    expectUnknownHeader(read(keyless));
}

TEST(EncryptedContainerTest, UnknownVersionsAreRefusedBeforeAnythingElse)
{
    const QByteArray container = write(QByteArray("abc"));
    // 2 and 3 are the versions that can be read, so 1 and 4 are the nearest values on either side,
    // and 0 and 255 the ends of the byte's range.
    for (const int version : {0, 1, 4, 255}) {
        SCOPED_TRACE(version);
        QByteArray changed = container;
        changed[0] = char(version);
        expectUnknownHeader(read(changed));
        // The version is decided from two bytes, before the length of the header or any key
        // is looked at.
        expectUnknownHeader(read(changed.left(2)));
    }
}

TEST(EncryptedContainerTest, InputShorterThanAHeaderIsEmptyWithoutError)
{
    // A single byte is too short for the version check, which needs two. Even the unknown versions
    // 1 and 255 therefore give empty data here and not "Unknown header".
    std::vector<QByteArray> inputs = {QByteArray(), QByteArray(1, '\x03'), QByteArray(1, '\x02'),
                                      QByteArray(1, '\x01'), QByteArray(1, '\xff')};
    const QByteArray container = write(QByteArray("abc"));
    for (const char version : {'\x02', '\x03'}) {
        // 33 is one byte short of a complete header. From 34 bytes on, the same container cut
        // short is a mismatch instead, as the next test shows.
        for (qsizetype length = 2; length <= 33; ++length) {
            QByteArray input = container.left(length);
            // The first byte is overwritten so that the prefixes cover version 2 as well, though
            // the program itself writes version 3.
            input[0] = version;
            inputs.push_back(input);
        }
    }
    for (const QByteArray &input : inputs) {
        SCOPED_TRACE(input.toHex().toStdString());
        const ReadResult result = read(input);
        ASSERT_TRUE(result.plain.has_value());
        EXPECT_TRUE(result.plain->isEmpty());
        EXPECT_TRUE(result.error.isNull());
    }
}

TEST(EncryptedContainerTest, CutContainersWithACompleteHeaderAreMismatches)
{
    const QByteArray container = write(QByteArray(40, 'x'));
    // 40 bytes are padded to 48, so the container is 34 + 48 + 32 = 114 bytes.
    ASSERT_EQ(container.size(), 114);
    // The lengths sit at the borders: 34 is the bare header, 65 one byte too few for header and
    // tag, 66 header and tag without ciphertext, 82 the length of a one-block container, and 113
    // lacks only the last byte.
    for (const qsizetype length : {34, 35, 50, 65, 66, 81, 82, 97, 113}) {
        SCOPED_TRACE(length);
        expectMismatch(read(container.left(length)));
    }
    // Bytes appended after the tag shift it, so they are damage too.
    expectMismatch(read(container + QByteArray(16, '\0')));
}

TEST(EncryptedContainerTest, WrongPasswordIsAMismatch)
{
    const QByteArray container = write(QByteArray("private notes"));
    // One character missing, one letter in the other case, and a password with nothing in common.
    for (const QString &other :
         {QStringLiteral("correct horse battery stapl"),
          QStringLiteral("Correct horse battery staple"), QStringLiteral("x")}) {
        SCOPED_TRACE(other.toStdString());
        expectMismatch(read(container, other));
    }
}

// ASCII text has one UTF-8 byte per UTF-16 unit, so the version-2 cut removes nothing and both
// versions derive the same keys.
TEST(EncryptedContainerTest, VersionTwoWithAsciiPasswordReadsLikeVersionThree)
{
    const QByteArray plain("written by an older release");
    const QByteArray version2 = writeContainer(2, plain, password.toUtf8());
    const QByteArray version3 = writeContainer(3, plain, password.toUtf8());
    for (const QByteArray &container : {version2, version3}) {
        const ReadResult result = read(container);
        ASSERT_TRUE(result.plain.has_value()) << result.error.message.toStdString();
        EXPECT_EQ(*result.plain, plain);
    }
}

TEST(EncryptedContainerTest, VersionsDifferForNonAsciiPasswords)
{
    // "ä" and "€" take 2 and 3 UTF-8 bytes but one UTF-16 unit each; "𝄞" takes 4 and 2.
    const QString passwords[] = {QStringLiteral("pässwörd€"), QString::fromUtf8("clef 𝄞 key")};
    const QByteArray plain("kept safe");
    for (const QString &text : passwords) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray full = text.toUtf8();
        const QByteArray cut = version2Bytes(text);
        // Without this the two byte rules would agree for the password and the mismatches below
        // could not occur.
        ASSERT_LT(cut.size(), full.size());

        // Each version reads with its own byte rule ...
        EXPECT_EQ(*read(writeContainer(2, plain, cut), text).plain, plain);
        EXPECT_EQ(*read(writeContainer(3, plain, full), text).plain, plain);
        // ... and not with the other's.
        expectMismatch(read(writeContainer(2, plain, full), text));
        expectMismatch(read(writeContainer(3, plain, cut), text));
    }
    // What we write follows the version-3 rule.
    const QString text = passwords[0];
    const QByteArray container = *EncryptedContainer::containerFromData(plain, text);
    QByteArray relabelled = container;
    relabelled[0] = char(2);
    expectMismatch(read(relabelled, text));
}

TEST(EncryptedContainerTest, CipherFailureAfterAGoodTagIsAnError)
{
    // Well-authenticated ciphertext that the cipher refuses: the tag is checked first, then the
    // cipher's own status is reported, never a success.
    const QByteArray passwordBytes = password.toUtf8();
    // One header serves all the cases, so salts and vector stay fixed and only the ciphertext
    // varies.
    const QByteArray head = header(3);
    const QByteArray encryptionKey = key(passwordBytes, head.mid(2, 8));
    // 32 bytes of plaintext fill two blocks, and a whole block of padding follows, so there are 48
    // bytes to cut from. Keeping 32 drops the padding block, and keeping 40 leaves two and a half
    // blocks.
    const QByteArray cipherText =
        *Crypto::aes256CbcEncrypt(QByteArray(32, 'A'), encryptionKey, head.mid(18, 16));
    struct Case
    {
        const char *name;
        QByteArray cipherText;
    };
    // Without the padding block the last block ends in 'A' (0x41), which is no valid padding.
    const Case cases[] = {{"padding block dropped", cipherText.left(32)},
                          {"not whole blocks", cipherText.left(40)},
                          {"no ciphertext", QByteArray()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The tag is computed over the already cut ciphertext, so it is valid and the read gets as
        // far as the cipher.
        const ReadResult result = read(seal(head, c.cipherText, passwordBytes));
        EXPECT_FALSE(result.plain.has_value());
        EXPECT_EQ(result.error.domain, domain);
        // The cipher's exact code is left open. It must only be an error, and not one of the
        // container's own two codes.
        EXPECT_NE(result.error.code, 0);
        EXPECT_NE(result.error.code, EncryptedContainer::HMACMismatch);
        EXPECT_NE(result.error.code, EncryptedContainer::UnknownHeader);
        EXPECT_FALSE(result.error.message.isEmpty());
    }
}

TEST(EncryptedContainerTest, EmptyPasswordIsAProgrammingError)
{
    // A valid container written with the proper password, so that the empty password is the one
    // thing left to fail on. It is made before the capture starts, which keeps the log to the two
    // calls below.
    const QByteArray container = write(QByteArray("abc"));
    LogCapture capture;
    EXPECT_THROW(EncryptedContainer::containerFromData(QByteArray("abc"), QString()),
                 AssertionFailureException);
    EXPECT_THROW(EncryptedContainer::dataFromContainer(container, QString()),
                 AssertionFailureException);
    // One line from writing and one from reading: both entry points check the password.
    EXPECT_EQ(capture.lines().filter(QStringLiteral("A container needs a password.")).size(), 2);
}

TEST(EncryptedContainerTest, ConcurrentCallsAreIndependent)
{
    constexpr int threadCount = 4;
    // Sized before the threads start, and each thread stores into its own element. The vector is
    // never resized while they run, so no lock is needed.
    std::vector<std::optional<QByteArray>> results(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([i, &results] {
            const QByteArray plain = QByteArray::number(i).repeated(100 + i);
            // Each thread has its own password and data, so state shared between calls would show
            // up as a failed read or as another thread's digits.
            const QString own = password + QString::number(i);
            const auto container = EncryptedContainer::containerFromData(plain, own);
            if (container)
                results[size_t(i)] = EncryptedContainer::dataFromContainer(*container, own);
        });
    }
    // All threads must be joined before the results are read, and before the vector they refer to
    // goes away.
    for (std::thread &thread : threads)
        thread.join();
    for (int i = 0; i < threadCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(results[size_t(i)].has_value());
        EXPECT_EQ(*results[size_t(i)], QByteArray::number(i).repeated(100 + i));
    }
}
