#include "IndexSnapshot.h"
#include "LibraryDescriptionBuilder.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/FVError.h>
#include <templates/TemplateLibrary.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// The database inside a library file, decrypted here independently of the reader.
QByteArray decryptLibrary(const QString &path)
{
    const auto plain = EncryptedContainer::dataFromContainer(
        readFile(path), BuiltInPasswords::password(PasswordRole::Library));
    return plain.value_or(QByteArray());
}

FixtureTemplate spreadTemplate(qint64 number, const QString &expanded)
{
    FixtureTemplate fixture;
    fixture.number = number;
    fixture.expanded = expanded;
    const qsizetype count = expanded.size() / 2;
    for (qsizetype i = 0; i < count; ++i)
        fixture.frames.append(QRectF(10 + 200 * i, 20, 180, 120));
    fixture.uuid = QStringLiteral("uuid-%1").arg(number);
    return fixture;
}

class DBLibraryWrapperLibraryFileTest : public ::testing::Test
{
protected:
    QString libraryPath(const QString &name) const
    {
        return home.filePath(QStringLiteral("libs/%1/%1.db").arg(name));
    }

    ScopedFolvaraHome home;
    DBLibraryWrapper wrapper;
};

TEST_F(DBLibraryWrapperLibraryFileTest, WrittenFileHoldsTheFourTablesExactly)
{
    const QString path = libraryPath(QStringLiteral("Classic"));
    ASSERT_TRUE(
        LibraryDescriptionBuilder().addSpreadTemplate(spreadTemplate(1, "v h ")).write(path));

    const QByteArray plain = decryptLibrary(path);
    ASSERT_TRUE(plain.startsWith("SQLite format 3"));
    const IndexSnapshot snapshot(plain);
    ASSERT_TRUE(snapshot.isValid());
    const QList<QVariantMap> tables = snapshot.rows(QStringLiteral(
        "SELECT sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY "
        "rowid"));
    const QStringList expected = {
        "CREATE TABLE source_files (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, file_name TEXT)",
        "CREATE TABLE properties (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, spread_size TEXT, "
        "page_size TEXT, author_properties TEXT, spread_physical_size TEXT, gap_width REAL, "
        "edge_margins TEXT, ruleset TEXT, version DOUBLE, library_id TEXT, library_display_name "
        "TEXT, library_short_display_name TEXT, author_name TEXT, author_email TEXT, "
        "author_website TEXT, author_metadata TEXT, hidden INTEGER, album_type_dependent INTEGER)",
        "CREATE TABLE templates (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, number INTEGER, name "
        "TEXT, contents_string TEXT, contents_hash TEXT, parent_template_id INTEGER, category_id "
        "INTEGER, usage INTEGER, bounding_box TEXT, is_3_2_ratio INTEGER, contents_expanded TEXT, "
        "frames_count INTEGER, source_file_spread_number INTEGER, source_file_id INTEGER, "
        "full_spread_layout BOOLEAN, mirroring_x_parent_template_id INTEGER, "
        "mirroring_y_parent_template_id INTEGER, full_bleed_layout BOOLEAN, template_uuid TEXT, "
        "background_image_alignment INTEGER, mat_id TEXT, FOREIGN KEY (source_file_id) "
        "REFERENCES source_files(id))",
        "CREATE TABLE contents (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, template_id INTEGER, "
        "order_number INTEGER, position_number INTEGER, properties TEXT, FOREIGN KEY (id) "
        "REFERENCES templates(id))",
    };
    ASSERT_EQ(tables.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(tables.at(i).value("sql").toString(), expected.at(i));
}

TEST_F(DBLibraryWrapperLibraryFileTest, EveryValueIsStoredAsGiven)
{
    // Texts that would change a statement built by pasting them in.
    const QString hostileName = QStringLiteral("x'); DROP TABLE templates; --");
    FixtureTemplate first = spreadTemplate(7, "v h ");
    first.fileName = QStringLiteral("second.indd");
    first.displayName = hostileName;
    first.flipedHorizontal = 8; // the twin is the next template: row id 2
    first.flipedVertical = 5;   // two numbers below: |5 - 7 + 0 + 1| = 1
    first.connection = 6;
    FixtureTemplate mirrored = spreadTemplate(8, "h v ");
    mirrored.isFliped = true;
    mirrored.fileName = QStringLiteral("missing.indd");
    FixtureTemplate page = spreadTemplate(9, "s ");
    page.category = 3;
    // A frame whose content id is not among the location-sorted frames.
    QVariantMap pageDescription = LibraryDescriptionBuilder::templateDescription(page);
    pageDescription.insert(QStringLiteral("LocationSortedFrames"), QVariantList());

    LibraryDescriptionBuilder builder;
    builder.addSourceFile(QStringLiteral("second.indd"))
        .addSpreadTemplate(first)
        .addSpreadTemplate(mirrored)
        .setRuleset(QStringLiteral("{\"A\":[\"B\"]}"))
        .setLibraryProperty(QStringLiteral("gap_width"), 12.345678)
        .setLibraryProperty(QStringLiteral("author_name"), hostileName)
        .setLibraryProperty(QStringLiteral("hidden"), 2);
    QVariantMap description = builder.description();
    QVariantMap templates = description.value("Templates").toMap();
    templates.insert(QStringLiteral("PagebasedTemplates"), QVariantList{pageDescription});
    description.insert(QStringLiteral("Templates"), templates);

    const QString path = libraryPath(QStringLiteral("Values"));
    ASSERT_TRUE(wrapper.createLibraryAtPath(path, description));
    const IndexSnapshot snapshot(decryptLibrary(path));
    ASSERT_TRUE(snapshot.isValid());

    const QList<QVariantMap> properties = snapshot.rows("SELECT * FROM properties");
    ASSERT_EQ(properties.size(), 1);
    const QVariantMap p = properties.first();
    EXPECT_EQ(p.value("spread_size").toString(), "{2048, 1024}");
    EXPECT_EQ(p.value("page_size").toString(), "{1024, 1024}");
    EXPECT_EQ(p.value("spread_physical_size").toString(), "{20, 10}");
    EXPECT_NEAR(p.value("gap_width").toDouble(), 12.3457, 1e-9);
    EXPECT_EQ(p.value("edge_margins").toString(), "[10,12.5]");
    EXPECT_EQ(p.value("ruleset").toString(), "{\"A\":[\"B\"]}");
    EXPECT_EQ(p.value("version").toDouble(), 1.0);
    EXPECT_EQ(p.value("library_id").toString(), "fixture-library");
    EXPECT_EQ(p.value("author_name").toString(), hostileName);
    EXPECT_EQ(p.value("hidden").toLongLong(), 2);
    EXPECT_EQ(p.value("album_type_dependent").toLongLong(), 0);

    const QList<QVariantMap> sources = snapshot.rows("SELECT * FROM source_files ORDER BY id");
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources.at(1).value("file_name").toString(), "second.indd");

    const QList<QVariantMap> rows = snapshot.rows("SELECT * FROM templates ORDER BY id");
    ASSERT_EQ(rows.size(), 3);
    struct Expected
    {
        qint64 id, number, category, sourceFileId, mirrorX, mirrorY, framesCount;
        QString name, matId;
    };
    const Expected expected[] = {
        {1, 7, 0, 2, 2, 1, 2, "1h1v", hostileName},
        {2, 8, 0, 0, -1, -1, 2, "1h1v", "NULL"},
        {3, 9, 3, 1, -1, -1, 1, "1s", "NULL"},
    };
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.id);
        const QVariantMap &row = rows.at(e.id - 1);
        EXPECT_EQ(row.value("id").toLongLong(), e.id);
        EXPECT_EQ(row.value("number").toLongLong(), e.number);
        EXPECT_EQ(row.value("category_id").toLongLong(), e.category);
        EXPECT_EQ(row.value("source_file_id").toLongLong(), e.sourceFileId);
        EXPECT_EQ(row.value("mirroring_x_parent_template_id").toLongLong(), e.mirrorX);
        EXPECT_EQ(row.value("mirroring_y_parent_template_id").toLongLong(), e.mirrorY);
        EXPECT_EQ(row.value("frames_count").toLongLong(), e.framesCount);
        EXPECT_EQ(row.value("name").toString(), e.name);
        EXPECT_EQ(row.value("mat_id").toString(), e.matId);
    }
    EXPECT_EQ(rows.at(0).value("template_uuid").toString(), "uuid-7");
    EXPECT_EQ(rows.at(0).value("contents_expanded").toString(), "v h ");

    const QList<QVariantMap> frames =
        snapshot.rows("SELECT * FROM contents ORDER BY template_id, order_number");
    ASSERT_EQ(frames.size(), 5);
    // Template 1: position by content id; template 2 (mirrored): -1; template 3: not found, 0.
    const qint64 positions[] = {0, 1, -1, -1, 0};
    const qint64 orders[] = {0, 1, 0, 1, 0};
    for (qsizetype i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames.at(i).value("position_number").toLongLong(), positions[i]);
        EXPECT_EQ(frames.at(i).value("order_number").toLongLong(), orders[i]);
    }
    const QString properties0 = frames.at(0).value("properties").toString();
    EXPECT_TRUE(properties0.contains("\"bounds\":\"{{10, 20}, {180, 120}}\""))
        << qPrintable(properties0);
    EXPECT_TRUE(properties0.contains("\"FrameConnection\":6")) << qPrintable(properties0);
}

TEST_F(DBLibraryWrapperLibraryFileTest, ReaderTakesThePropertiesRow)
{
    const QString path = libraryPath(QStringLiteral("Props"));
    ASSERT_TRUE(LibraryDescriptionBuilder()
                    .setSpreadSize({1200, 600})
                    .setPhysicalSpreadSize({24, 12})
                    .setLibraryProperty(QStringLiteral("hidden"), 1)
                    .setLibraryProperty(QStringLiteral("album_type_dependent"), 3)
                    .write(path));
    const auto library = wrapper.readLibraryAtPath(path);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->name(), "Props");
    EXPECT_EQ(library->pageWidth(), 600.0f);
    EXPECT_EQ(library->pageHeight(), 600.0f);
    EXPECT_EQ(library->spreadWidth(), 1200.0f);
    EXPECT_EQ(library->pageOrientation(), LibraryPageOrientation::Square);
    EXPECT_EQ(library->physicalSpreadSize(), QSizeF(24, 12));
    EXPECT_EQ(library->libraryId(), "fixture-library");
    EXPECT_EQ(library->displayName(), "Fixture Library");
    EXPECT_EQ(library->shortDisplayName(), "Fixture");
    EXPECT_EQ(library->authorName(), "Fixture Author");
    EXPECT_EQ(library->authorEmail(), "author@example.com");
    EXPECT_EQ(library->authorWebsite(), "https://example.com");
    EXPECT_EQ(library->authorMetadata(), "{}");
    EXPECT_NEAR(library->templateGapWidth(), 12.5, 1e-9);
    EXPECT_TRUE(library->hidden());
    EXPECT_TRUE(library->albumTypeDependent());
    ASSERT_TRUE(library->edgeMargins().has_value());
    EXPECT_EQ(*library->edgeMargins(), (QList<double>{10, 12.5}));
}

TEST_F(DBLibraryWrapperLibraryFileTest, HiddenOnlyForTheValueOne)
{
    const QString path = libraryPath(QStringLiteral("Hidden2"));
    ASSERT_TRUE(LibraryDescriptionBuilder().setLibraryProperty("hidden", 2).write(path));
    EXPECT_FALSE(wrapper.readLibraryAtPath(path)->hidden());
}

TEST_F(DBLibraryWrapperLibraryFileTest, PageOrientationRule)
{
    struct Case
    {
        const char *name;
        QSizeF spread;
        qint32 orientation;
    };
    const Case cases[] = {
        {"iPadClassic", {1024, 768}, LibraryPageOrientation::Tablet},
        {"IPADretina", {2048, 1536}, LibraryPageOrientation::Tablet},
        {"ipad", {1024, 768}, LibraryPageOrientation::Tablet},
        {"Classic", {1024, 768}, LibraryPageOrientation::Portrait},
        {"Retina", {2048, 1536}, LibraryPageOrientation::Portrait},
        {"MyiPad", {1024, 768}, LibraryPageOrientation::Portrait},
        {"Portrait", {600, 400}, LibraryPageOrientation::Portrait},   // page 300 x 400
        {"Landscape", {800, 300}, LibraryPageOrientation::Landscape}, // page 400 x 300
        {"Square", {600, 300}, LibraryPageOrientation::Square},       // page 300 x 300
        {"iPadSquare", {600, 300}, LibraryPageOrientation::Square},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = libraryPath(QString::fromLatin1(c.name));
        ASSERT_TRUE(LibraryDescriptionBuilder().setSpreadSize(c.spread).write(path));
        EXPECT_EQ(wrapper.readLibraryAtPath(path)->pageOrientation(), c.orientation);
    }
}

TEST_F(DBLibraryWrapperLibraryFileTest, OlderFileWithoutLibraryIdKeepsDefaults)
{
    // The properties table of older files: no library_id and none of the columns after it.
    const LibraryDatabase::Connection db = LibraryDatabase::openInMemory();
    ASSERT_TRUE(LibraryDatabase::execute(
        db.get(), "CREATE TABLE properties (id INTEGER PRIMARY KEY ASC AUTOINCREMENT, spread_size "
                  "TEXT, page_size TEXT, author_properties TEXT, spread_physical_size TEXT)"));
    ASSERT_TRUE(LibraryDatabase::execute(
        db.get(), "INSERT INTO properties (spread_size, spread_physical_size) VALUES (?, ?)",
        {QStringLiteral("{600, 400}"), QStringLiteral("{12, 8}")}));
    const auto plain = LibraryDatabase::serialize(db.get());
    ASSERT_TRUE(plain);
    const QString path = libraryPath(QStringLiteral("Old"));
    ASSERT_TRUE(DBLibraryWrapper::storeDatabaseData(*plain, path));

    const auto library = wrapper.readLibraryAtPath(path);
    EXPECT_EQ(library->pageOrientation(), LibraryPageOrientation::Portrait);
    EXPECT_EQ(library->physicalSpreadSize(), QSizeF(12, 8));
    EXPECT_TRUE(library->libraryId().isNull());
    EXPECT_TRUE(library->displayName().isNull());
    EXPECT_TRUE(library->authorName().isNull());
    EXPECT_EQ(library->templateGapWidth(), 0.0);
    EXPECT_FALSE(library->hidden());
    EXPECT_FALSE(library->edgeMargins().has_value());
    EXPECT_FALSE(library->albumTypeDependent());
}

TEST_F(DBLibraryWrapperLibraryFileTest, UnreadableFilesAreNeverOfferedAndTheLogSaysWhy)
{
    const QString notAContainer = libraryPath(QStringLiteral("Plain"));
    ASSERT_TRUE(writeFile(notAContainer, QByteArray("SQLite format 3\0 but not encrypted", 34)));

    const LibraryDatabase::Connection db = LibraryDatabase::openInMemory();
    const QByteArray database = LibraryDatabase::serialize(db.get()).value_or(QByteArray());
    const QString wrongPassword = libraryPath(QStringLiteral("Wrong"));
    ASSERT_TRUE(writeFile(wrongPassword, EncryptedContainer::containerFromData(
                                             database, QStringLiteral("not the library password"))
                                             .value_or(QByteArray())));

    const QString notADatabase = libraryPath(QStringLiteral("Garbage"));
    ASSERT_TRUE(DBLibraryWrapper::storeDatabaseData(QByteArray(4096, 'x'), notADatabase));

    const QString emptyDatabase = libraryPath(QStringLiteral("Empty"));
    ASSERT_TRUE(DBLibraryWrapper::storeDatabaseData(database, emptyDatabase));

    const QString emptyFile = libraryPath(QStringLiteral("Zero"));
    ASSERT_TRUE(writeFile(emptyFile, QByteArray()));

    const LibraryDatabase::Connection other = LibraryDatabase::openInMemory();
    ASSERT_TRUE(LibraryDatabase::execute(other.get(), "CREATE TABLE photos (id INTEGER)"));
    const QString otherDatabase = libraryPath(QStringLiteral("Other"));
    ASSERT_TRUE(DBLibraryWrapper::storeDatabaseData(
        LibraryDatabase::serialize(other.get()).value_or(QByteArray()), otherDatabase));

    const LibraryDatabase::Connection noRow = LibraryDatabase::openInMemory();
    for (const QString &sql : LibraryFile::createStatements())
        ASSERT_TRUE(LibraryDatabase::execute(noRow.get(), sql));
    const QString withoutRow = libraryPath(QStringLiteral("NoRow"));
    ASSERT_TRUE(DBLibraryWrapper::storeDatabaseData(
        LibraryDatabase::serialize(noRow.get()).value_or(QByteArray()), withoutRow));

    const QString cut = libraryPath(QStringLiteral("Cut"));
    ASSERT_TRUE(LibraryDescriptionBuilder().write(cut));
    ASSERT_TRUE(writeFile(cut, readFile(cut).left(20)));

    const QString missing = libraryPath(QStringLiteral("Missing"));

    struct Case
    {
        QString path;
        const char *reason;
    };
    const Case cases[] = {
        {notAContainer, "Unknown header"},
        {wrongPassword, "HMAC"},
        {notADatabase, "not a database"},
        {emptyDatabase, "holds no database"},
        {emptyFile, "the file is empty"},
        {otherDatabase, "no properties table"},
        {withoutRow, "properties table has no row"},
        {cut, "cut short"},
        {missing, "No such file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        LogCapture log;
        const auto library = wrapper.readLibraryAtPath(c.path);
        ASSERT_TRUE(library);
        EXPECT_EQ(library->name(), QFileInfo(c.path).completeBaseName());
        EXPECT_EQ(library->pageOrientation(), LibraryPageOrientation::Unknown);
        EXPECT_TRUE(log.contains(QStringLiteral("cannot be used")))
            << log.lines().join('\n').toStdString();
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.reason)))
            << log.lines().join('\n').toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("no such table")))
            << log.lines().join('\n').toStdString();
    }
}

TEST_F(DBLibraryWrapperLibraryFileTest, SizesNoPageCanHaveMakeTheLibraryUnreadable)
{
    struct Case
    {
        const char *name;
        QSizeF spread;
        QSizeF physical;
    };
    const Case cases[] = {
        {"NegativeSquare", {-600, -300}, {20, 10}}, // compared as a square before
        {"NegativeHeight", {600, -300}, {20, 10}},
        {"Infinite", {1e39, 1e39}, {20, 10}}, // beyond single precision
        {"InfiniteWidth", {1e39, 600}, {20, 10}},
        {"NegativePhysical", {600, 300}, {-20, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = libraryPath(QString::fromLatin1(c.name));
        ASSERT_TRUE(LibraryDescriptionBuilder()
                        .setSpreadSize(c.spread)
                        .setPhysicalSpreadSize(c.physical)
                        .write(path));
        LogCapture log;
        EXPECT_EQ(wrapper.readLibraryAtPath(path)->pageOrientation(),
                  LibraryPageOrientation::Unknown);
        EXPECT_TRUE(log.contains(QStringLiteral("is not a size")))
            << log.lines().join('\n').toStdString();
    }
    // A physical size of zero is no fault: such a library has no gap rules.
    const QString zeroPhysical = libraryPath(QStringLiteral("ZeroPhysical"));
    ASSERT_TRUE(LibraryDescriptionBuilder()
                    .setSpreadSize({600, 300})
                    .setPhysicalSpreadSize({0, 0})
                    .write(zeroPhysical));
    EXPECT_EQ(wrapper.readLibraryAtPath(zeroPhysical)->pageOrientation(),
              LibraryPageOrientation::Square);
}

TEST_F(DBLibraryWrapperLibraryFileTest, NoDecryptedCopyTouchesTheDisk)
{
    QTemporaryDir temporary;
    const QByteArray previous = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toUtf8());
    const QString path = libraryPath(QStringLiteral("Private"));
    const bool written =
        LibraryDescriptionBuilder().addSpreadTemplate(spreadTemplate(1, "h ")).write(path);
    const auto library = wrapper.readLibraryAtPath(path);
    const LibraryReadResult result = wrapper.createTemplatesForLibrary(*library, path);
    if (previous.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previous);

    ASSERT_TRUE(written);
    EXPECT_EQ(result.spreadbaseTemplates.size(), 1);
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
    EXPECT_TRUE(QDir(home.filePath("data/tmp")).isEmpty());
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Private.db"});
}

// Runs `job` with a limit on the size of files this process writes.
template <class Job>
auto withFileSizeLimit(rlim_t limit, Job job)
{
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    limited.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &limited);
    const auto result = job();
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    return result;
}

TEST_F(DBLibraryWrapperLibraryFileTest, FailedRewriteLeavesTheOldFile)
{
    const QString path = libraryPath(QStringLiteral("Atomic"));
    ASSERT_TRUE(LibraryDescriptionBuilder().addSpreadTemplate(spreadTemplate(1, "v ")).write(path));
    const QByteArray before = readFile(path);

    LibraryDescriptionBuilder bigger;
    for (int i = 1; i <= 400; ++i)
        bigger.addSpreadTemplate(spreadTemplate(i, "v h h s "));
    FVError error;
    const bool written =
        withFileSizeLimit(rlim_t(before.size() + 4096), [&] { return bigger.write(path, &error); });

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.message.isEmpty());
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Atomic.db"});
    const auto library = wrapper.readLibraryAtPath(path);
    EXPECT_EQ(library->pageOrientation(), LibraryPageOrientation::Square);

    // Without the limit the same rewrite goes through.
    ASSERT_TRUE(bigger.write(path));
    EXPECT_EQ(wrapper.createTemplatesForLibrary(*library, path).spreadbaseTemplates.size(), 400);
}

TEST_F(DBLibraryWrapperLibraryFileTest, FrameRecordsOfATemplate)
{
    const QVariantList contents = {
        QVariantMap{{"ContentID", 11}, {"bounds", "{{0, 0}, {1, 1}}"}},
        QVariantMap{{"ContentID", 12}},
        QVariantMap{{"ContentID", 99}},
    };
    const QVariantList locationSorted = {QVariantMap{{"ContentID", 12}},
                                         QVariantMap{{"ContentID", 11}}};
    const QVariantList records = DBLibraryWrapper::createListOfContents(contents, locationSorted);
    ASSERT_EQ(records.size(), 3);
    const qint64 positions[] = {1, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QVariantMap record = records.at(i).toMap();
        EXPECT_EQ(record.value("OrderNumber").toLongLong(), i);
        EXPECT_EQ(record.value("PositionNumber").toLongLong(), positions[i]);
    }
    EXPECT_EQ(records.at(0).toMap().value("SerializedProperties").toString(),
              "{\"ContentID\":11,\"bounds\":\"{{0, 0}, {1, 1}}\"}");
    EXPECT_EQ(DBLibraryWrapper::serializedProperties(QVariantMap{{"bad", QRectF()}}), "");
}

} // namespace
