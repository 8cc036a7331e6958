/*
 * Builds small IDML packages in temporary folders and checks which of them the reader accepts and
 * which error code and message a refusal carries. Most tests start from the same valid entry list,
 * add one or more offending entries, write the zip and read it back through readEntries(). Two
 * tests go further: one loads a whole IDMLDocument, the other runs the import tool as a separate
 * process. Error values are passed by pointer, and a test that reuses one has to clear it between
 * reads.
 */
#include "IDMLTestSupport.h"

#include <idmlimport/IDMLImporter.h>
#include <idmlimport/IDMLPackage.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using IDMLFixture::Spread;
using IDMLFixture::ZipEntry;

namespace {

// The last test and the "plain file mode" case show that this list is accepted by itself, so a
// refusal elsewhere comes from what the test appended.
QList<ZipEntry> smallPackageEntries()
{
    IDMLFixture::Package package;
    package.spreads = {IDMLTest::onePageSpread({IDMLFixture::Frame::box("u1", 0, 0, 10, 10)})};
    return IDMLFixture::packageEntries(package);
}

// Writes the entries to package.idml in the folder and reads that file back, so repeated calls
// with one folder share a path. The write is checked with EXPECT because gtest's ASSERT macros
// need a function returning void. The error is not cleared here; that is left to the caller.
std::optional<IDMLPackage> readEntries(const QTemporaryDir &folder, const QList<ZipEntry> &entries,
                                       FVError *error, const IDMLPackageLimits &limits = {})
{
    const QString path = folder.filePath(QStringLiteral("package.idml"));
    QString writeError;
    EXPECT_TRUE(IDMLFixture::writeZip(path, entries, &writeError)) << writeError.toStdString();
    return IDMLPackage::readFile(path, error, limits);
}

// Every file below the folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDir dir(folder);
    // NoDotAndDotDot keeps the recursion from running in circles, and Hidden makes stray dot files
    // count. Only files are listed, so an empty directory leaves no trace in the result. QDir
    // sorts by name by default, which lets two listings be compared directly.
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot
                                                   | QDir::Hidden)) {
        if (info.isDir()) {
            for (const QString &inner : filesBelow(info.filePath()))
                files.append(info.fileName() + QLatin1Char('/') + inner);
        } else {
            files.append(info.fileName());
        }
    }
    return files;
}

} // namespace

TEST(IDMLPackageTest, EntryNamesThatLeaveThePackageAreRefused)
{
    struct Case
    {
        const char *name;
        bool acceptable;
    };
    // Names are judged by path component: the trailing slash of "Spreads/" passes, while the empty
    // component inside "Spreads//Spread.xml" does not.
    const Case cases[] = {
        {"Spreads/Spread_u1.xml", true},
        {"Spreads/", true},
        {"Story_../x.xml", true}, // ".." inside a name is no step up
        {"/etc/passwd", false},
        {"../outside.xml", false},
        {"Spreads/../../outside.xml", false},
        {"Spreads/./Spread.xml", false},
        {"Spreads\\Spread.xml", false},
        {"C:/Windows/x.xml", false},
        {"Spreads//Spread.xml", false},
        {"line\nbreak.xml", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IDMLPackage::isAcceptableEntryName(QString::fromUtf8(c.name)), c.acceptable);
    }
    // A NUL would end the C strings in the table early, so names with control characters are put
    // together from QChar here.
    EXPECT_FALSE(IDMLPackage::isAcceptableEntryName(QStringLiteral("a") + QChar(0) + "b"));
    EXPECT_FALSE(IDMLPackage::isAcceptableEntryName(QStringLiteral("a") + QChar(0x7f)));

    // The same rule has to hold when a whole package is read: the refusal names the entry, and
    // package.idml is still the only file below the folder.
    for (const char *name : {"../evil.xml", "/abs.xml", "Spreads\\evil.xml"}) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        QList<ZipEntry> entries = smallPackageEntries();
        entries.append({QString::fromLatin1(name), "<x/>", true, {}});
        FVError error;
        EXPECT_FALSE(readEntries(folder, entries, &error));
        EXPECT_EQ(error.code, IDMLPackage::RefusedEntry);
        EXPECT_TRUE(error.message.contains(QString::fromLatin1(name))) << error.message.toStdString();
        EXPECT_EQ(filesBelow(folder.path()), QStringList{"package.idml"});
    }
}

TEST(IDMLPackageTest, LinksRepeatsAndOtherKindsAreRefused)
{
    struct Case
    {
        const char *name;
        ZipEntry extra;
        // Zero means the package is accepted.
        qint64 code;
    };
    // The octal values are Unix file modes whose high bits give the kind: 0120000 a symbolic link,
    // 010000 a fifo, 0100000 a regular file. The repeated name relies on the small package already
    // holding Resources/Preferences.xml.
    const Case cases[] = {
        {"symbolic link", {QStringLiteral("Stories/Story_x.xml"), "/etc/passwd", false, 0120777},
         IDMLPackage::RefusedEntry},
        {"fifo", {QStringLiteral("Stories/fifo"), "", false, 010644}, IDMLPackage::RefusedEntry},
        {"repeated name", {QStringLiteral("Resources/Preferences.xml"), "<x/>", true, {}},
         IDMLPackage::RefusedEntry},
        {"plain file mode", {QStringLiteral("Stories/Story_y.xml"), "<x/>", true, 0100644}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QList<ZipEntry> entries = smallPackageEntries();
        entries.append(c.extra);
        FVError error;
        const std::optional<IDMLPackage> package = readEntries(folder, entries, &error);
        EXPECT_EQ(package.has_value(), c.code == 0) << error.message.toStdString();
        // Compared for the accepted case too, so a successful read must leave the code at 0.
        EXPECT_EQ(error.code, c.code);
    }
}

TEST(IDMLPackageTest, BombsAndFloodsStayWithinTheLimits)
{
    QTemporaryDir folder;
    FVError error;
    // 80 MB of zeros inflate from about 80 KB: past both the entry limit and the ratio.
    QList<ZipEntry> bomb = smallPackageEntries();
    bomb.append({QStringLiteral("Spreads/Spread_bomb.xml"), QByteArray(80 * 1024 * 1024, '\0'),
                 true, {}});
    EXPECT_FALSE(readEntries(folder, bomb, &error));
    EXPECT_EQ(error.code, IDMLPackage::TooLarge);

    // Within the entry size but far past the compression ratio.
    QList<ZipEntry> dense = smallPackageEntries();
    dense.append({QStringLiteral("Spreads/Spread_dense.xml"), QByteArray(8 * 1024 * 1024, ' '),
                  true, {}});
    // Without this reset the TooLarge left by the previous read would satisfy the next check even
    // if the reader set nothing.
    error = {};
    EXPECT_FALSE(readEntries(folder, dense, &error));
    EXPECT_EQ(error.code, IDMLPackage::TooLarge);
    // Several limits share the TooLarge code, so only the text shows that the ratio was the one
    // exceeded.
    EXPECT_TRUE(error.message.contains(QLatin1String("inflates more than"))) << error.message.toStdString();

    // A flood of tiny entries.
    QList<ZipEntry> flood = smallPackageEntries();
    // The contents add up to just 80,004 bytes; it is the number of entries that is excessive.
    for (int i = 0; i < 20001; ++i)
        flood.append({QStringLiteral("Stories/Story_%1.xml").arg(i), "<a/>", false, {}});
    error = {};
    EXPECT_FALSE(readEntries(folder, flood, &error));
    EXPECT_EQ(error.code, IDMLPackage::TooLarge);

    // The total of all entries.
    IDMLPackageLimits limits;
    // 65,536 bytes. Each added entry holds 10,000, so none is near the bound alone, but seven of
    // them already make 70,000.
    limits.maxTotalBytes = 64 * 1024;
    QList<ZipEntry> many = smallPackageEntries();
    for (int i = 0; i < 10; ++i)
        many.append({QStringLiteral("Stories/Story_big%1.xml").arg(i), QByteArray(10000, 'x'),
                     false, {}});
    error = {};
    EXPECT_FALSE(readEntries(folder, many, &error, limits));
    EXPECT_EQ(error.code, IDMLPackage::TooLarge);

    for (const QByteArray &bytes : {QByteArray("not a zip at all"), QByteArray()}) {
        const QString path = folder.filePath(QStringLiteral("broken.idml"));
        QFile file(path);
        // WriteOnly truncates, so the second pass leaves a zero-length file instead of the text
        // from the first.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        error = {};
        EXPECT_FALSE(IDMLPackage::readFile(path, &error));
        EXPECT_EQ(error.code, IDMLPackage::Unreadable);
    }
    error = {};
    EXPECT_FALSE(IDMLPackage::readFile(folder.filePath(QStringLiteral("missing.idml")), &error));
    EXPECT_EQ(error.code, IDMLPackage::Unreadable);
}

TEST(IDMLPackageTest, PartsWithADocumentTypeAreRefused)
{
    // Expanding &lol2; would give only 30 characters, so the refusal does not hinge on a large
    // expansion. The other entity refers to a file outside the package.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\">"
        "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
        "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]>\n"
        "<idPkg:Preferences xmlns:idPkg=\"x\"><DocumentPreference PageWidth=\"&lol2;\" "
        "PageHeight=\"&ext;\"/></idPkg:Preferences>";
    for (const char *part : {"Resources/Preferences.xml", "Stories/Story_s1.xml"}) {
        SCOPED_TRACE(part);
        IDMLFixture::Package package;
        Spread spread = IDMLTest::onePageSpread({IDMLFixture::Frame::box("u1", 0, 0, 10, 10)});
        // The text frame names s1 as its parent story, which makes Stories/Story_s1.xml a part the
        // spread refers to.
        spread.textFrames = {IDMLFixture::Frame::box("t1", 0, 0, 10, 10)
                                 .with(QStringLiteral("ParentStory"), QStringLiteral("s1"))};
        package.spreads = {spread};
        package.rawParts.insert(QString::fromLatin1(part), laughs);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Hostile_A.idml"));
        ASSERT_TRUE(IDMLFixture::writePackage(path, package));
        FVError error;
        // Loading goes through IDMLDocument, yet the package's own error code and the name of the
        // part must reach the caller.
        EXPECT_FALSE(IDMLDocument::documentWithContentsOfFile(path, false, false, &error));
        EXPECT_EQ(error.code, IDMLPackage::RefusedEntry);
        EXPECT_TRUE(error.message.contains(QString::fromLatin1(part)))
            << error.message.toStdString();
    }
}

TEST(IDMLPackageTest, ARefusedPackageEndsTheBuildAndNothingIsWritten)
{
    QTemporaryDir folder;
    IDMLFixture::Package good = IDMLFixture::syntheticAlbum(2, true, false);
    ASSERT_TRUE(IDMLFixture::writePackage(folder.filePath(QStringLiteral("Album_A.idml")), good));
    // Album_B has the same entries as the good Album_A plus one whose name climbs out of the
    // package, so that entry is the difference between them.
    QList<ZipEntry> entries = IDMLFixture::packageEntries(good);
    entries.append({QStringLiteral("../../escape.xml"), "<x/>", true, {}});
    ASSERT_TRUE(IDMLFixture::writeZip(folder.filePath(QStringLiteral("Album_B.idml")), entries));
    QFile ruleset(folder.filePath(QStringLiteral("library_ruleset.json")));
    ASSERT_TRUE(ruleset.open(QIODevice::WriteOnly));
    ruleset.write("{}");
    ruleset.close();
    QFile properties(folder.filePath(QStringLiteral("library_properties.json")));
    ASSERT_TRUE(properties.open(QIODevice::WriteOnly));
    properties.write("{\"gap_width\": 0.1}");
    properties.close();
    // Taken after all inputs are written and before the tool starts, so any later difference is
    // the tool's doing.
    const QStringList before = filesBelow(folder.path());

    QProcess tool;
    // The output path lies below the listed folder, so a partly written library would show up in
    // the final comparison.
    tool.start(QStringLiteral(FOLVARA_IMPORT_IDML),
               {folder.path(), folder.filePath(QStringLiteral("out/Library.db"))});
    // Returns false if the tool never started or is still running after 60 seconds; the exit code
    // and error output mean something only after this.
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 1);
    const QString message = QString::fromLocal8Bit(tool.readAllStandardError());
    EXPECT_TRUE(message.contains(QLatin1String("Album_B.idml"))) << message.toStdString();
    // The number is matched as printed text, not through an enumerator, so changing what the tool
    // prints breaks this check.
    EXPECT_TRUE(message.contains(QLatin1String("error 7"))) << message.toStdString();
    EXPECT_EQ(filesBelow(folder.path()), before);
}

TEST(IDMLPackageTest, APackageIsReadIntoABufferOfItsOwnSize)
{
    // A bound far past any memory: a reader that sized its buffer to the bound would fail here.
    QTemporaryDir folder;
    IDMLPackageLimits generous;
    // The shift needs a 64-bit operand, since shifting a 32-bit int by 50 is undefined. The result
    // is 1,125,899,906,842,624 bytes.
    generous.maxPackageBytes = qint64(1) << 50;
    FVError error;
    const std::optional<IDMLPackage> package =
        readEntries(folder, smallPackageEntries(), &error, generous);
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(package) << error.message.toStdString();
    EXPECT_TRUE(package->contains(QStringLiteral("Spreads/Spread_s1.xml")));
}
