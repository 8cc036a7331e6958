/*
 * Runs the import tool and the fixture maker as separate processes and judges them by exit code,
 * printed text and the files they leave. For the main test, writeToolFolder lays out two packages
 * with their settings, runProgram starts the tool on that folder, and decryptedLibrary unlocks the
 * result so that sqlite3 can list its tables. The same library file is then opened by the library
 * reader and, copied among the user libraries, by the templates manager. The programs unzip,
 * xmllint and sqlite3 must be installed where a process can find them.
 */
#include "IDMLTestSupport.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/PathsManager.h>
#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplateLibraryFile.h>
#include <librarydb/TemplatesManager.h>
#include <platform/ResourceLocator.h>
#include <templates/TemplateLayout.h>
#include <templates/TemplateLibrary.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <TestEnvironment.h>

#include <gtest/gtest.h>

#ifndef FOLVARA_IMPORT_IDML
#error "FOLVARA_IMPORT_IDML names the import tool"
#endif

using IDMLFixture::Frame;
using IDMLFixture::Package;
using IDMLFixture::Spread;

namespace {

// The exit code of -1 covers a program that did not start, crashed or ran out of time, so it
// cannot be mistaken for the 0, 1 or 2 that the tests expect.
struct ToolRun
{
    int exitCode = -1;
    QString output;
};

// Error output is merged into the normal output, so a failed expectation prints both. The wait
// ends after two minutes, and it also returns false when the program cannot be started; both give
// the default ToolRun with empty output.
ToolRun runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {};
    // The exit code has a meaning only after a normal exit, so a crash is turned into -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

// Makes the missing parent folders first, since opening a file does not create them. An existing
// file is replaced, and a short write counts as failure.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Classic_A: one spread with a page-compatible frame on the left page and a right-only frame
// on the right; Extras: a facing package without a category letter.
void writeToolFolder(const QString &folder)
{
    // On the 1200 x 800 spread F1 fills the left page. F2 and F3 share the right page, with F2
    // ending at y = 360 and F3 starting at 365. F3 has no tag, so it counts among the three frames
    // of the spread template without being marked for a page template.
    Package classic;
    classic.facingPages = QStringLiteral("true");
    classic.tags = {{"template-page-compatible", QStringLiteral("F1")},
                    {"template-right-side-only", QStringLiteral("F2")}};
    classic.spreads = {IDMLTest::facingSpread("s1", 1,
                                  {{"F1", {0, 0, 600, 800}},
                                   {"F2", {640, 60, 480, 300}},
                                   {"F3", {640, 365, 480, 300}}})};
    // ASSERT_TRUE needs a function that returns void. When it fails it leaves this function, not
    // the test that called it.
    ASSERT_TRUE(IDMLFixture::writePackage(folder + "/Classic_A.idml", classic));
    Package extras;
    extras.facingPages = QStringLiteral("true");
    extras.tags = {{"template-page-compatible", QStringLiteral("E1")}};
    extras.spreads = {IDMLTest::facingSpread("e1", 1, {{"E1", {20, 20, 500, 700}}})};
    ASSERT_TRUE(IDMLFixture::writePackage(folder + "/Extras.idml", extras));
    // The test meets these values again: gap, id and ruleset in the properties row of the
    // database, the display name through the library reader.
    ASSERT_TRUE(writeBytes(folder + "/library_properties.json",
                           "{\"gap_width\": 0.1, \"library_id\": \"classic\", "
                           "\"library_display_name\": \"Classic\", \"hidden\": 0}"));
    ASSERT_TRUE(writeBytes(folder + "/library_ruleset.json", "{\"flags\": []}"));
}

// A file that cannot be opened and a container that does not yield its data both give an empty
// array, which the caller's check of the SQLite header then catches.
QByteArray decryptedLibrary(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return EncryptedContainer::dataFromContainer(file.readAll(),
                                                 BuiltInPasswords::password(PasswordRole::Library))
        .value_or(QByteArray());
}

} // namespace

TEST(ImportIdmlToolTest, PackagesAreZipArchivesOfWellFormedXML)
{
    QTemporaryDir folder;
    const QString package = folder.filePath("Album_A.idml");
    ToolRun run = runProgram(QStringLiteral(FOLVARA_MAKE_IDML),
                             {"--spreads", "6", "--frame-ids", package});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // With -t unzip checks the stored data of the archive without writing files, apart from the
    // extraction that follows.
    run = runProgram(QStringLiteral("unzip"), {"-t", package});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QString parts = folder.filePath("parts");
    run = runProgram(QStringLiteral("unzip"), {"-q", package, "-d", parts});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    QStringList xmlParts;
    QDirIterator it(parts, {"*.xml"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        xmlParts.append(it.next());
    // Backing story, three resources, six spreads, a story per picture frame (3, 2, 4, 4, 3, 2)
    // and a mat identifier story per spread.
    EXPECT_EQ(xmlParts.size(), 1 + 3 + 6 + 18 + 6);
    // --noout drops the printed tree and --nonet keeps the check off the network, so the exit code
    // tells whether the 34 parts parse.
    run = runProgram(QStringLiteral("xmllint"), QStringList{"--noout", "--nonet"} + xmlParts);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
}

TEST(ImportIdmlToolTest, WritesALibraryThatTheReadersAndTheManagerOpen)
{
    ScopedFolvaraHome home;
    QTemporaryDir folder;
    writeToolFolder(folder.path());
    // Neither out nor out/Classic exists yet, so the tool has to create them.
    const QString output = folder.filePath("out/Classic/Classic.db");
    const ToolRun run = runProgram(QStringLiteral(FOLVARA_IMPORT_IDML),
                                   {"--author", "Designer", folder.path(), output});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("2 spread templates, 5 page templates from 2 packages"))
        << run.output.toStdString();

    // The reports beside the library: the two self-duplicate mirrors of the full page.
    QFile report(folder.filePath("out/Classic/duplicates_report.csv"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_EQ(report.readAll(), "page;1 (Classic_A);1 (Classic_A);\n"
                                "page;1 (Classic_A);1 (Classic_A);\n");
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("out/Classic/warnings.csv")));

    // The database as SQLite itself reads it.
    const QByteArray database = decryptedLibrary(output);
    ASSERT_TRUE(database.startsWith("SQLite format 3"));
    const QString databasePath = folder.filePath("plain.sqlite");
    // sqlite3 needs a plain database file, so the decrypted bytes are written out beside the
    // library.
    ASSERT_TRUE(writeBytes(databasePath, database));
    // sqlite3 prints NULL as nothing; ifnull turns it into n, so that a missing mirror stored as
    // NULL differs visibly from the expected -1.
    const ToolRun rows = runProgram(
        QStringLiteral("sqlite3"),
        {databasePath, "SELECT id, number, category_id, usage, parent_template_id, "
                       "ifnull(mirroring_x_parent_template_id, 'n'), "
                       "ifnull(mirroring_y_parent_template_id, 'n'), frames_count, "
                       "source_file_id FROM templates ORDER BY id"});
    ASSERT_EQ(rows.exitCode, 0) << rows.output.toStdString();
    // The parent column holds the number of the spread template, not its id: row 5 comes from
    // source file 2 and has parent 1, the number of row 2. The mirror columns hold ids and point
    // both ways, 4 with 6 in x and 6 with 7 in y. The full page in row 3 has no mirror rows, as
    // its mirrors went into the duplicates report.
    EXPECT_EQ(rows.output, "1|0|0|-1|-1|-1|-1|3|1\n"
                           "2|1|0|-1|-1|-1|-1|1|2\n"
                           "3|0|1|0|0|-1|-1|1|1\n"
                           "4|1|1|2|0|6|-1|1|1\n"
                           "5|2|-1|0|1|-1|-1|1|2\n"
                           "6|3|1|2|0|4|7|1|1\n"
                           "7|4|1|2|0|-1|6|1|1\n");
    const ToolRun properties = runProgram(
        QStringLiteral("sqlite3"),
        {databasePath, "SELECT spread_size, page_size, spread_physical_size, author_properties, "
                       "gap_width, library_id, ruleset FROM properties"});
    // The heights follow from the 1200 x 800 spread: 2048 * 800 / 1200 = 1365.33 and 5000 * 800 /
    // 1200 = 3333.33, kept with one decimal.
    EXPECT_EQ(properties.output,
              "{2048.0, 1365.3}|{1024.0, 1365.3}|{5000.0, 3333.3}|Designer|0.1|classic|"
              "{\"flags\": []}\n");

    // The landed reader and the template index.
    const TemplateLibraryPtr library = TemplateLibraryFile::readLibraryAtPath(output);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->pageOrientation(), LibraryPageOrientation::Portrait);
    EXPECT_EQ(library->spreadWidth(), 2048.0f);
    EXPECT_EQ(library->spreadHeight(), 1365.3f);
    EXPECT_EQ(library->displayName(), "Classic");
    EXPECT_DOUBLE_EQ(library->templateGapWidth(), 0.1);
    DBLibraryWrapper wrapper;
    const LibraryReadResult read = wrapper.createTemplatesForLibrary(*library, output);
    EXPECT_EQ(read.spreadbaseTemplates.size(), 2);
    EXPECT_TRUE(read.templatesWithBackground.isEmpty());
    // An ASSERT, because the list is indexed up to 2 below.
    ASSERT_EQ(read.pagebaseTemplates.size(), 5);
    // The pages with category_id 1 in the table are found under index 0 here.
    EXPECT_EQ(read.templatesPagabaseSortedByCaterogyId.value(0).size(), 4);
    // The page layout of a package without a letter keeps category -1: a page layout that
    // no letter lists.
    qsizetype lettered = 0;
    for (const QList<TemplateRecord> &category : read.templatesPagabaseSortedByCaterogyId)
        lettered += category.size();
    EXPECT_EQ(lettered, 4);
    // Index 2 is the third page template, row 5 of the table, the one from Extras.
    const TemplateRecord &unlettered = read.pagebaseTemplates.at(2);
    EXPECT_EQ(unlettered.templateObject.value("CategoryID").toLongLong(), -1);
    EXPECT_EQ(unlettered.templateLayout->arrayFrames().size(), 1);
    EXPECT_EQ(read.pagebaseTemplates.at(1).templateObject.value("FlipedHorizontalTemplate"), 6);
    EXPECT_EQ(read.spreadbaseTemplates.first().templateLayout->arrayFrames().size(), 3);

    // The templates manager offers it from the user libraries folder.
    QTemporaryDir resources;
    // Points the resources at an empty folder, so that a library offered as Classic has to come
    // from the user's folder.
    ResourceLocator::setResourceDirectory(resources.path());
    const QString userCopy = PathsManager::sharedManager().pathUserLibraries()
                             + QStringLiteral("/Classic/Classic.db");
    // QFile::copy does not create folders, so the target folder comes first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(userCopy).absolutePath()));
    ASSERT_TRUE(QFile::copy(output, userCopy));
    TemplatesManager manager;
    manager.loadLibraries(true);
    const TemplateLibraryPtr offered = manager.libraryWithName(QStringLiteral("Classic"));
    // The setting is shared by the whole process. It is reset before the ASSERT, which would
    // otherwise leave the test with the temporary folder still set.
    ResourceLocator::setResourceDirectory(QString());
    ASSERT_TRUE(offered);
    EXPECT_TRUE(offered->isUsers());
    EXPECT_EQ(offered->pageOrientation(), LibraryPageOrientation::Portrait);
}

TEST(ImportIdmlToolTest, UsageAndFolderErrorsWriteNothing)
{
    QTemporaryDir folder;
    const QString output = folder.filePath("out/L.db");
    struct Case
    {
        const char *name;
        QStringList arguments;
        int exitCode;
    };
    // A wrong call exits with 2, while arguments that are complete but unusable exit with 1.
    const QList<Case> cases = {
        {"no arguments", {}, 2},
        {"no folder", {folder.filePath("missing"), output}, 1},
        {"no packages", {folder.path(), output}, 1},
        {"not a .db file", {folder.path(), folder.filePath("out/L.sqlite")}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runProgram(QStringLiteral(FOLVARA_IMPORT_IDML), c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output.toStdString();
        // Looks for the out folder and not just the library, so the tool must not create the
        // parent folder before it fails. The cases share one temporary folder, which works as long
        // as none of them writes.
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("out")));
    }
}
