/*
 * Checks the proofing numbers and captions an album keeps for its placed images, each record tied
 * to its element by uuid. The first tests use the records, their manager and the status text
 * lookup on their own; the later ones build an album with one spread of four images, update
 * records through the album and send them through its archive. Records stay in the order they were
 * added, whatever the order of the elements, and decoding keeps that order.
 */
#include "AlbumTestSupport.h"

#include "TestEnvironment.h"

#include <album/AlbumArchive.h>
#include <album/ProofingLabelManager.h>

#include <gtest/gtest.h>

namespace {

ProofingImageNumberPtr numbered(const QString &uuid, qint64 number, const QString &caption)
{
    auto record = std::make_shared<ProofingImageNumber>(uuid);
    record->setProofingImageNumber(number);
    record->setProofingImageCaption(caption);
    return record;
}

TEST(ProofingImageNumbersTest, OneRecordPerElementReplacedInItsPlace)
{
    ProofingImageNumbersManager numbers;
    EXPECT_EQ(numbers.proofingImageNumberPositionByUUID(QStringLiteral("A")), -1);
    EXPECT_EQ(numbers.proofingImageNumberByUUID(QStringLiteral("A")), nullptr);

    numbers.addProofingNumbers(numbered(QStringLiteral("A"), 1, QStringLiteral("a.jpg")));
    numbers.addProofingNumbers(numbered(QStringLiteral("B"), 2, QStringLiteral("b.jpg")));
    // A second record for "A" takes over position 0 instead of being appended, so "B" stays at 1
    // and the count at 2.
    numbers.addProofingNumbers(numbered(QStringLiteral("A"), 7, QStringLiteral("new.jpg")));
    // A null record is ignored; the count below would otherwise be 3.
    numbers.addProofingNumbers(nullptr);
    ASSERT_EQ(numbers.proofinNumberCount(), 2);
    EXPECT_EQ(numbers.imageNumberArray().at(0)->uuid(), QStringLiteral("A"));
    EXPECT_EQ(numbers.imageNumberArray().at(0)->proofingImageNumber(), 7);
    EXPECT_EQ(numbers.imageNumberArray().at(0)->proofingImageCaption(), QStringLiteral("new.jpg"));
    EXPECT_EQ(numbers.proofingImageNumberPositionByUUID(QStringLiteral("B")), 1);
    EXPECT_EQ(numbers.proofingImageNumberByUUID(QStringLiteral("a")), nullptr) << "exact";
    numbers.clear();
    EXPECT_EQ(numbers.proofinNumberCount(), 0);
}

TEST(ProofingImageNumbersTest, RecordWithoutKeysDecodesEmpty)
{
    // The archive names the class but holds none of its keys. Decoding must still give a record,
    // with null strings and the number 0, rather than fail.
    const QByteArray bare = rawArchive(QString::fromLatin1(ProofingImageNumber::kArchiveClassName),
                                       [](KeyedArchiver &) {});
    FVError error;
    // The cast gives null both when decoding fails and when an object of another class comes back.
    const auto record = std::dynamic_pointer_cast<ProofingImageNumber>(
        KeyedUnarchiver::unarchivedObject(bare, AlbumArchive::archiveClassList(), &error));
    ASSERT_NE(record, nullptr) << error.message.toStdString();
    EXPECT_TRUE(record->uuid().isNull());
    EXPECT_EQ(record->proofingImageNumber(), 0);
    EXPECT_TRUE(record->proofingImageCaption().isNull());
}

TEST(ProofingImageNumbersTest, StatusTextGivesTheLabelTypeExactly)
{
    // Letter case and spaces count: "OK" and "ok " are not known texts and give 3, as do an empty
    // and a null string.
    const std::pair<const char *, qint32> cases[] = {
        {"ok", 0}, {"alert", 1}, {"waiting", 2}, {"OK", 3}, {"", 3}, {"ok ", 3},
    };
    for (const auto &[text, type] : cases)
        EXPECT_EQ(ProofingLabelManager::getProofingTypeForString(QString::fromLatin1(text)), type)
            << text;
    EXPECT_EQ(ProofingLabelManager::getProofingTypeForString(QString()), 3);
}

class AlbumProofingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document.useSquareAlbumFromTheWizard();
        cutIntoSpreads(album(), document.images.addImages(QStringLiteral("hvhv")), {4});
        // The steps left by the setup are dropped, so that canUndo() in a test speaks only of the
        // call under test.
        document.undo().removeAllActions();
    }
    AlbumManager &album() { return *document.album; }
    // Valid for positions 0 to 3 in this four-image album; at() does no recovery beyond that.
    QString elementUUID(qint64 position) const
    {
        return document.album->arrayTimelineElements().at(position)->uuid();
    }

    ScopedFolvaraHome home;
    TestAlbumDocument document{{QStringLiteral("Square")}};
};

TEST_F(AlbumProofingTest, UpdateChangesOnlyElementsThatHaveANumber)
{
    ProofingImageNumbersManager &numbers = album().proofingImageNumbersManager();
    numbers.addProofingNumbers(numbered(elementUUID(2), 3, QStringLiteral("c.jpg")));
    // Added after the record of element 2, so element 0 has its record at position 1 of the
    // manager.
    numbers.addProofingNumbers(numbered(elementUUID(0), 1, QStringLiteral("a.jpg")));

    // Position 0 has a record and is changed, position 1 has an element but no record, and
    // position 5 lies past the four elements. The last two are passed over without an error.
    album().updateProofingForTimelineElementAtIndexes({0, 5, 1}, 42, QStringLiteral("cover"));
    ASSERT_EQ(numbers.proofinNumberCount(), 2) << "no number is created";
    const ProofingImageNumberPtr changed = numbers.imageNumberArray().at(1);
    EXPECT_EQ(changed->uuid(), elementUUID(0));
    EXPECT_EQ(changed->proofingImageNumber(), 42);
    EXPECT_EQ(changed->proofingImageCaption(), QStringLiteral("cover"));
    EXPECT_EQ(numbers.imageNumberArray().at(0)->proofingImageNumber(), 3);
    EXPECT_FALSE(document.undo().canUndo());
}

TEST_F(AlbumProofingTest, NumbersTravelInTheAlbumsArchiveInOrder)
{
    album().proofingImageNumbersManager().addProofingNumbers(
        numbered(elementUUID(3), 9, QStringLiteral("d.jpg")));
    // The null caption must not keep the record from being archived; its uuid and number are
    // checked after decoding.
    album().proofingImageNumbersManager().addProofingNumbers(
        numbered(elementUUID(1), 4, QString()));
    const auto decoded = roundTrip<AlbumManager>(album(), AlbumArchive::archiveClassList());
    ASSERT_NE(decoded, nullptr);
    const QList<ProofingImageNumberPtr> &records =
        decoded->proofingImageNumbersManager().imageNumberArray();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0)->uuid(), elementUUID(3));
    EXPECT_EQ(records.at(0)->proofingImageNumber(), 9);
    EXPECT_EQ(records.at(0)->proofingImageCaption(), QStringLiteral("d.jpg"));
    EXPECT_EQ(records.at(1)->uuid(), elementUUID(1));
    EXPECT_EQ(records.at(1)->proofingImageNumber(), 4);

    // An album archived without numbers decodes with an empty list.
    album().proofingImageNumbersManager().clear();
    const auto without = roundTrip<AlbumManager>(album(), AlbumArchive::archiveClassList());
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->proofingImageNumbersManager().proofinNumberCount(), 0);
}

} // namespace
