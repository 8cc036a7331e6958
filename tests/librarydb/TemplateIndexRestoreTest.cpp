/*
 * Checks that a composed spread key leads back to the right pair of pages, and that a value read
 * from a file is reused only while that file stays the same. Small helpers turn plain rows into
 * page layouts. The key tests compose keys with DBLibraryWrapper and hand them to a PageLookup,
 * which answers with positions in the page list. The file tests pass a counting reader to
 * fileValueOncePerState, so the count tells a fresh read from a kept value.
 */
#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplateIndexRestore_p.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Rows are filled by position, so swapping two fields of the same type would still compile but
// change the meaning of the brace lists below.
struct RestorePageFixture
{
    qint64 templateId;
    QString libraryName;
    QString libraryUUID;
    qint64 sourceFile;
    QString spreadUUID;
};

TemplateLayoutPtr page(const RestorePageFixture &fixture)
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setTemplateId(fixture.templateId);
    layout->setLibraryName(fixture.libraryName);
    layout->setLibraryUUID(fixture.libraryUUID);
    layout->setSourceFileUUID(fixture.sourceFile);
    layout->setSpreadUUID(fixture.spreadUUID);
    return layout;
}

// Pages with and without an identity, with names and ids a format slip would show on.
QList<TemplateLayoutPtr> mixedPages()
{
    // The euro sign and the umlaut take several bytes in UTF-8, "%1" would be replaced if a name
    // went through a later arg() call, and "|" and "---" also occur as separators in keys. One
    // source number does not fit in 32 bits, and both null and empty strings occur.
    const RestorePageFixture fixtures[] = {
        {3, "Classic", "classic-id", 1, "L-uuid"}, {8, "Classic", "classic-id", 2, "R-uuid"},
        {3, "Mod€rn %1", "modern-id", -7, "ü|x"},  {8, "Mod€rn %1", "", 5, "no-library"},
        {12, QString(), "plain", 0, QString()},    {-4, "Neg", "neg-id", 9, ""},
        {40, "", "zz", 1234567890123, "---"},
    };
    QList<TemplateLayoutPtr> pages;
    for (const RestorePageFixture &fixture : fixtures)
        pages.append(page(fixture));
    return pages;
}

TEST(TemplateIndexRestoreTest, SpreadKeysMatchTheComposedKeyOfTheirPairOnly)
{
    const QList<TemplateLayoutPtr> pages = mixedPages();
    const TemplateIndexRestore::PageLookup lookup(pages);
    for (qsizetype left = 0; left < pages.size(); ++left) {
        for (qsizetype right = 0; right < pages.size(); ++right) {
            const QByteArray key =
                DBLibraryWrapper::composedSpreadUniqueKey(*pages.at(left), *pages.at(right))
                    .toUtf8();
            SCOPED_TRACE(key.toStdString());
            EXPECT_TRUE(lookup.isSpreadKey(key, left, right));
            // One byte less or more must fail, so a comparison that stops at the shorter length is
            // caught.
            EXPECT_FALSE(lookup.isSpreadKey(key.chopped(1), left, right));
            EXPECT_FALSE(lookup.isSpreadKey(key + "x", left, right));
            for (qsizetype other = 0; other < pages.size(); ++other) {
                const QByteArray otherKey =
                    DBLibraryWrapper::composedSpreadUniqueKey(*pages.at(other), *pages.at(right))
                        .toUtf8();
                // Skips the left page itself and any other page that composes the same key, for
                // which a match would be correct.
                if (otherKey != key) {
                    EXPECT_FALSE(lookup.isSpreadKey(key, other, right)) << other;
                }
            }
        }
    }
}

TEST(TemplateIndexRestoreTest, RepeatedTemplateIdsResolveToTheFirstPairWithTheKey)
{
    // Three libraries with the same template ids; the key tells them apart.
    QList<TemplateLayoutPtr> pages;
    for (const QString library : {"A", "B", "C"}) {
        pages.append(page({1, library, library + "-id", 10, library + "-left"}));
        pages.append(page({2, library, library + "-id", 20, library + "-right"}));
    }
    // A later copy of B's pages: same keys, so the first pair in list order wins.
    pages.append(page({1, "B", "B-id", 10, "B-left"}));
    pages.append(page({2, "B", "B-id", 20, "B-right"}));
    const TemplateIndexRestore::PageLookup lookup(pages);

    // Begin and end come from separate calls, so both calls must refer to the same stored range.
    EXPECT_EQ(
        std::vector<qsizetype>(lookup.withTemplateId(1).begin(), lookup.withTemplateId(1).end()),
        (std::vector<qsizetype>{0, 2, 4, 6}));
    EXPECT_TRUE(lookup.withTemplateId(99).empty());

    // Pair (6, 7) composes the same key as (2, 3) and so resolves to (2, 3). Pair (4, 1) mixes
    // libraries C and A and must still be found as it is.
    const struct
    {
        qsizetype left;
        qsizetype right;
        std::optional<std::pair<qsizetype, qsizetype>> expected;
    } cases[] = {
        {0, 1, std::pair<qsizetype, qsizetype>(0, 1)},
        {2, 3, std::pair<qsizetype, qsizetype>(2, 3)},
        {4, 5, std::pair<qsizetype, qsizetype>(4, 5)},
        {6, 7, std::pair<qsizetype, qsizetype>(2, 3)},
        {4, 1, std::pair<qsizetype, qsizetype>(4, 1)},
    };
    for (const auto &c : cases) {
        const QByteArray key =
            DBLibraryWrapper::composedSpreadUniqueKey(*pages.at(c.left), *pages.at(c.right))
                .toUtf8();
        EXPECT_EQ(lookup.spreadPair(1, 2, key), c.expected) << key.toStdString();
    }
    EXPECT_EQ(lookup.spreadPair(1, 2, "A-id---10|20---A-left|B-right-x"), std::nullopt);
    // The first id belongs to the left page, so asking with the ids swapped finds nothing.
    EXPECT_EQ(lookup.spreadPair(2, 1, "A-id---10|20---A-left|A-right"), std::nullopt);
}

TEST(TemplateIndexRestoreTest, FileValuesFollowEveryChangeOfTheFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("library.db");
    // The file is closed when the lambda returns, so the bytes are on hand for the next read. A
    // failed ASSERT leaves only the lambda, not the test.
    const auto write = [&path](const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    int reads = 0;
    bool failing = false;
    // Counts before opening, so failed attempts count too: the five value() calls below give 5,
    // including the one after the file is removed.
    const auto read = [&reads, &failing](const QString &file) -> std::optional<double> {
        ++reads;
        QFile input(file);
        if (failing || !input.open(QIODevice::ReadOnly))
            return std::nullopt;
        return input.readAll().toDouble();
    };
    const auto value = [&path, &read] {
        return TemplateIndexRestore::fileValueOncePerState(path, read);
    };

    write("1.5");
    EXPECT_EQ(value(), 1.5);
    // Rewritten in place at the same size with the modification time set back.
    const QDateTime modified = QFileInfo(path).lastModified();
    write("2.5");
    {
        QFile file(path);
        // ReadWrite keeps the content, and the time is set only after the new bytes are written,
        // since writing would change it again.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(value(), 2.5);
    // Replaced by another file; a failed read is not kept.
    ASSERT_TRUE(QFile::remove(path));
    write("3.5");
    failing = true;
    EXPECT_EQ(value(), std::nullopt);
    // The file has not changed since the failed read, so a kept failure would show here as an
    // empty value.
    failing = false;
    EXPECT_EQ(value(), 3.5);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(value(), std::nullopt);
    // Every call read the file: each state was too fresh to keep or failed.
    EXPECT_EQ(reads, 5);
}

TEST(TemplateIndexRestoreTest, SettledFilesAreReadOnce)
{
    // A design file of the checkout: unchanged for longer than the build took.
    const QString path = QStringLiteral(FOLVARA_LIBRARY_DESIGNS "/Square.json");
    ASSERT_TRUE(QFileInfo(path).isFile());
    int reads = 0;
    // Returns its own call number, so a second read would give 2 instead of 1 and the comparison
    // below would fail.
    const auto read = [&reads](const QString &) -> std::optional<double> { return ++reads; };
    const std::optional<double> first = TemplateIndexRestore::fileValueOncePerState(path, read);
    EXPECT_EQ(TemplateIndexRestore::fileValueOncePerState(path, read), first);
    // Kept from the first call (or from an earlier run of this test in the process).
    EXPECT_LE(reads, 1);
}

} // namespace
