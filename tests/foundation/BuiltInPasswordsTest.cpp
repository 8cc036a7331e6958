#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/ObfuscatedString.h>

#include <platform/FVError.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QSet>
#include <QString>

namespace {

const PasswordRole allRoles[] = {
    PasswordRole::Project, PasswordRole::Schema, PasswordRole::Library,   PasswordRole::Catalogue,
    PasswordRole::Usage,   PasswordRole::Log,    PasswordRole::Stylesheet};

} // namespace

TEST(ObfuscatedStringTest, XorsWithTheLowByteOfEachKeyWord)
{
    // Only the low byte of a word counts, and the words repeat every four bytes.
    const quint32 key[4] = {0x123456a1u, 0xffffffb2u, 0x000000c3u, 0xabcdef04u};
    const QByteArray zeros(6, '\0');
    const QByteArray decoded = FVS_decode_obfuscated_string(zeros.constData(), zeros.size(), key);
    EXPECT_EQ(decoded.toHex(), QByteArray("a1b2c304a1b200"));
}

TEST(ObfuscatedStringTest, IsItsOwnInverseAndEndsInNul)
{
    const QByteArray blocks[] = {QByteArray(), QByteArray("x"), QByteArray("four"),
                                 QByteArray("\x00\xff\x7f\x80\x01", 5),
                                 QByteArray("a longer block that wraps the key table many times")};
    for (const QByteArray &block : blocks) {
        SCOPED_TRACE(block.toHex().toStdString());
        const QByteArray once = FVS_decode_obfuscated_string(block.constData(), block.size());
        ASSERT_EQ(once.size(), block.size() + 1);
        EXPECT_EQ(once.at(block.size()), '\0');

        const QByteArray twice = FVS_decode_obfuscated_string(once.constData(), block.size());
        ASSERT_EQ(twice.size(), block.size() + 1);
        EXPECT_EQ(twice.at(block.size()), '\0');
        EXPECT_EQ(twice.left(block.size()), block);
        if (block.size() >= 4) {
            EXPECT_NE(once.left(block.size()), block); // the compiled-in key changes bytes
        }
    }
}

TEST(BuiltInPasswordsTest, EveryRoleHasItsLengthAndAnAlphanumericText)
{
    const int expectedLengths[] = {64, 64, 16, 26, 64, 64, 64};
    int index = 0;
    for (const PasswordRole role : allRoles) {
        SCOPED_TRACE(index);
        EXPECT_EQ(BuiltInPasswords::passwordLength(role), expectedLengths[index]);
        const QString text = BuiltInPasswords::password(role);
        EXPECT_EQ(text.size(), expectedLengths[index]);
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            EXPECT_TRUE((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
                << "character " << int(u);
        }
        EXPECT_EQ(BuiltInPasswords::password(role), text); // decoded the same every time
        ++index;
    }
}

TEST(BuiltInPasswordsTest, AllSevenDiffer)
{
    QSet<QString> texts;
    for (const PasswordRole role : allRoles)
        texts.insert(BuiltInPasswords::password(role));
    EXPECT_EQ(texts.size(), 7);
}

TEST(BuiltInPasswordsTest, ProtectsAContainerOnlyForItsOwnRole)
{
    const QByteArray plain("usage counts");
    const auto container = EncryptedContainer::containerFromData(
        plain, BuiltInPasswords::password(PasswordRole::Usage));
    ASSERT_TRUE(container.has_value());
    EXPECT_EQ(EncryptedContainer::dataFromContainer(
                  *container, BuiltInPasswords::password(PasswordRole::Usage)),
              plain);
    FVError error;
    EXPECT_FALSE(EncryptedContainer::dataFromContainer(
        *container, BuiltInPasswords::password(PasswordRole::Log), &error));
    EXPECT_EQ(error.code, EncryptedContainer::HMACMismatch);
}
