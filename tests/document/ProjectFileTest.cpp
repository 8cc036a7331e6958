// Project files of the current form written and read by the document: the container, the
// version and schema checks, the root and generator nodes and what comes back.
#include "DocumentTestSupport.h"
#include <RecordingAlertService.h>
#include "TestAlbumSpecifications.h"
#include "TestEnvironment.h"

#include <document/ProjectFolders.h>
#include <document/UAFSerializerContext.h>
#include <document/UAFSerializerFactory.h>
#include <document/UAFSerializerFactoryCreator.h>
#include <document/UIProjectWindowSettings.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <templates/LayoutBounds.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLayout.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <images/CategoriesManager.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/FVError.h>
#include <templates/TemplateLibrary.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <limits>

using nlohmann::json;
using namespace DocumentTest;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ProjectFileTestLocal {

// Gives each test a filled document, a home folder of its own and recorders for alerts and the
// project window. Tests either write this document and read it into a second one, or take the
// written tree, change a node and seal it again, so that a reader gets past the container and
// meets the changed node. googletest builds a new fixture for every test, so neither alerts nor
// files carry over from one to the next; loops inside a test have to clear the alerts themselves.
class ProjectFileTest : public ::testing::Test
{
protected:
    // Puts a recognisable value into the parts of the document that the tests later look up in the
    // tree or in a reopened copy. Changing a value here means changing the expectations that
    // repeat it, such as the total of 3720 seconds or the export count of 3.
    void SetUp() override
    {
        document.setDocwindow(&window);
        document.assignNewUUID();
        ImagesManager *images = document.imagesManager();
        // The two sizes serve different expectations: 6000 by 4000 has to come back as landscape,
        // 3000 by 3000 as square. The file names matter too, since the resource name is expected
        // to be the file name without folder and extension, IMG_0001 for this one.
        images->addImportedImage(makeImage(
            QStringLiteral("0a0a"), QStringLiteral("/Photos/Ceremony/IMG_0001.JPG"), {6000, 4000}));
        images->addImportedImage(makeImage(
            QStringLiteral("0b0b"), QStringLiteral("/Photos/Party/IMG_0002.jpg"), {3000, 3000}));
        images->imageResourceWithUUID(QStringLiteral("0a0a"))
            ->setCategoryName(QStringLiteral("Ceremony"));
        images->imageResourceWithUUID(QStringLiteral("0b0b"))->setWithoutColorProfile(true);
        document.categoriesManager()->addCategoryWithName(QStringLiteral("Ceremony"));
        document.categoriesManager()->addCategoryWithName(QStringLiteral("Party"));
        document.setArrayLibrariesNames({QStringLiteral("Square"), QStringLiteral("Landscape")});
        // The print state is the integer 1 on purpose of the later comparison, which expects the
        // boolean true after a read. The proofing values are left out, and their key must still be
        // absent from the reopened options.
        document.setExportOptions(QVariantMap{
            {QStringLiteral("stored_export_folder"), QStringLiteral("/Exports")},
            {QStringLiteral("stored_export_print_version_state"), 1},
            {QStringLiteral("stored_export_web_proofing_values"),
             QVariantMap{{QStringLiteral("stored_export_web_proofing_album_name"),
                          QStringLiteral("Smith")}}},
        });
        // The counter belongs to the album manager but is stored in the file as export_count
        // inside export_options, so it shares the fate of that node when the node is null.
        document.albumManager()->setExportAlbumCounter(3);
        document.projectWindowSettings()->imageBrowserSettings().setLastUsedImportDirectory(
            QStringLiteral("/Volumes/Photos/Wedding"));
        document.setProjectEditingTotalTime(3600);
        // Seconds the window has counted but the document's total doesn't hold yet. A write has to
        // store the sum, 3600 + 120 = 3720.
        window.editingSeconds = 120;
    }

    QString filePath(const QString &name = QStringLiteral("Wedding.fvproj")) const
    {
        return home.filePath(name);
    }
    // Returns the bytes found on disk after the write, so the tests judge the file itself and not
    // a buffer in memory. Every call goes to the same default path and replaces the file of the
    // call before. A failed write is reported but doesn't end the test, because a function that
    // returns a value can't use the ASSERT macros.
    QByteArray writeProject()
    {
        FVError error;
        EXPECT_TRUE(document.writeToURL(QUrl::fromLocalFile(filePath()), &error))
            << error.message.toStdString();
        return readFile(filePath());
    }
    /// A file of the written tree after `change`.
    QString patchedFile(const std::function<void(json &tree)> &change,
                        const QString &name = QStringLiteral("patched.fvproj"))
    {
        // Rewrites the default project file as a side effect before the change is applied to a
        // copy of its tree. The patched file goes to its own path, and a second call under the
        // same name replaces the first, so a test must have read the earlier one by then.
        json tree = treeOf(writeProject());
        change(tree);
        writeFile(filePath(name), containerOf(tree));
        return filePath(name);
    }
    // Passes no error object; tests that look at the error call readFromURL themselves.
    bool open(FVProjectDocument &target, const QString &path)
    {
        return target.readFromURL(QUrl::fromLocalFile(path));
    }

    // Members are built in this order and destroyed in reverse. The home folder exists before the
    // document is built and outlives it, and the window the document points to is still there
    // while the document is torn down. Keep the document last.
    ScopedFolvaraHome home;
    RecordingAlertService alerts;
    RecordingProjectWindow window;
    FVProjectDocument document;
};

} // namespace ProjectFileTestLocal

using namespace ProjectFileTestLocal;

TEST_F(ProjectFileTest, FileHoldsTheEightRootKeysAndTheGenerator)
{
    const QByteArray file = writeProject();
    // Has to be an ASSERT: the next check dereferences the optional, which must hold a value by
    // then.
    ASSERT_TRUE(plaintextOf(file).has_value());
    // Compact text, nothing around the container.
    EXPECT_FALSE(plaintextOf(file)->contains('\n'));
    const json tree = treeOf(file);
    ASSERT_TRUE(tree.is_object());
    QStringList keys;
    for (const auto &item : tree.items())
        keys.append(QString::fromStdString(item.key()));
    // Sorted and compared as a whole list, so an extra root key fails the test just as a missing
    // one does. A new root node therefore has to be added here as well as in the schemas.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"album", "export_options", "generator", "libraries",
                                 "project_editing_total_time", "project_uuid", "resources",
                                 "ui_parameters"}));
    // Compared as one object, which also rules out additional generator keys. The application
    // name, version and platform are fixed texts here, so they have to follow any change in what
    // the writer puts there.
    EXPECT_EQ(tree.at("generator"), (json{{"file_format_version", "1.0.2"},
                                          {"application_name", "Folvara"},
                                          {"application_version", "2.1.13"},
                                          {"platform", "Mac OS X"}}));
    EXPECT_EQ(tree.at("project_uuid"), document.projectUUID().toStdString());
    EXPECT_EQ(tree.at("project_editing_total_time"), 3720);
    // Two plain strings in braces make a JSON array. nlohmann::json builds an object from braces
    // just when every element is itself a pair that starts with a string, as in the generator
    // comparison above.
    EXPECT_EQ(tree.at("libraries"), (json{"Square", "Landscape"}));
    EXPECT_EQ(tree.at("resources").at("categories"), (json{"Ceremony", "Party"}));
    EXPECT_EQ(tree.at("resources").at("images").size(), 2u);
    EXPECT_EQ(tree.at("export_options").at("export_count"), 3);
    EXPECT_EQ(tree.at("ui_parameters").at("image_browser").at("last_used_import_directory"),
              "/Volumes/Photos/Wedding");
    EXPECT_TRUE(tree.at("album").is_object());
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST_F(ProjectFileTest, ReopeningRestoresEveryValue)
{
    // The returned bytes aren't needed; the read below goes to the file on disk.
    writeProject();
    FVProjectDocument reopened;
    ASSERT_TRUE(open(reopened, filePath()));
    EXPECT_TRUE(alerts.alerts.isEmpty());
    EXPECT_EQ(reopened.projectUUID(), document.projectUUID());
    EXPECT_EQ(reopened.fullPathOnDisk(), filePath());
    EXPECT_EQ(reopened.fileURL(), QUrl::fromLocalFile(filePath()));
    EXPECT_EQ(reopened.cloudProofingURL(), QUrl::fromLocalFile(filePath()));
    // Both documents live in the same home and now carry the same identifier, so they must arrive
    // at the same resources folder, and that folder has to exist once the read is done.
    EXPECT_EQ(reopened.resourcesPath(), document.resourcesPath());
    EXPECT_TRUE(QFileInfo(reopened.resourcesPath()).isDir());
    EXPECT_EQ(reopened.arrayLibrariesNames(), document.arrayLibrariesNames());
    EXPECT_EQ(reopened.categoriesManager()->arrayCategories(),
              document.categoriesManager()->arrayCategories());
    // The window's running count became part of the total.
    EXPECT_EQ(reopened.projectEditingTotalTime(), 3720);
    EXPECT_EQ(reopened.albumManager()->exportAlbumCounter(), 3);
    // The page orientation kept by the document has to agree with the one of the album just read;
    // the two are held in different objects and the read must set both.
    EXPECT_EQ(reopened.libPageOrientations(), reopened.albumManager()->currentLibPageOrientation());
    EXPECT_EQ(reopened.projectWindowSettings()->imageBrowserSettings().lastUsedImportDirectory(),
              QStringLiteral("/Volumes/Photos/Wedding"));

    const ImagesManager *images = reopened.imagesManager();
    EXPECT_EQ(images->arrayUUIDs(), (QStringList{QStringLiteral("0a0a"), QStringLiteral("0b0b")}));
    ImageResource *first = images->imageResourceWithUUID(QStringLiteral("0a0a"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->categoryName(), QStringLiteral("Ceremony"));
    EXPECT_EQ(first->originalImageSize(), QSizeF(6000, 4000));
    EXPECT_EQ(first->name(), QStringLiteral("IMG_0001"));
    EXPECT_TRUE(first->isLandscape());
    EXPECT_TRUE(images->imageResourceWithUUID(QStringLiteral("0b0b"))->withoutColorProfile());
    EXPECT_TRUE(images->imageResourceWithUUID(QStringLiteral("0b0b"))->isSquare());

    // The documented asymmetries: print defaults filled in, flags as booleans.
    const QVariantMap options = *reopened.exportOptions();
    EXPECT_EQ(options.value(QStringLiteral("stored_export_folder")), QStringLiteral("/Exports"));
    EXPECT_EQ(options.value(QStringLiteral("stored_export_print_version_state")), QVariant(true));
    EXPECT_EQ(options.value(QStringLiteral("stored_export_print_file_type")),
              QStringLiteral("JPG"));
    EXPECT_EQ(options.value(QStringLiteral("stored_export_color_profile")), QStringLiteral("sRGB"));
    // The nested map is compared whole: unlike the print options, it must come back without any
    // defaults added to it.
    EXPECT_EQ(options.value(QStringLiteral("stored_export_web_proofing_values")).toMap(),
              (QVariantMap{{QStringLiteral("stored_export_web_proofing_album_name"),
                            QStringLiteral("Smith")}}));
    EXPECT_FALSE(options.contains(QStringLiteral("stored_export_proofing_values")));
}

// Because the bytes differ from write to write, two files can't be compared to find out whether a
// project changed; their trees can. Equal trees also mean that the window's 120 seconds are
// counted once: the total is 3720 in both files, not 3720 and then 3840.
TEST_F(ProjectFileTest, EveryWriteIsEncryptedAfreshFromTheSameTree)
{
    const QByteArray first = writeProject();
    const QByteArray second = writeProject();
    EXPECT_NE(first, second);
    EXPECT_EQ(treeOf(first), treeOf(second));
}

// Follows a bad file through the stages of reading, with a separate reason for each: the container
// doesn't open, the plaintext isn't JSON, the format version can't be found, or the tree doesn't
// fit its schema. The version is looked for before the schema is applied, which is why an array as
// root is reported as lacking a version and not as out of form.
TEST_F(ProjectFileTest, UnreadableFilesAreRefusedWithTheIncorrectDocumentAlert)
{
    const QByteArray good = writeProject();
    struct Case
    {
        const char *name;
        QByteArray bytes;
        /// The reason the alert gives, up to its first argument.
        const char *reason;
    };
    QByteArray tampered = good;
    // Flipping one bit guarantees a byte different from the original, whatever it was, and keeps
    // the length. A single wrong bit at the very end must be enough for the container to be
    // refused.
    tampered[tampered.size() - 1] = char(tampered.at(tampered.size() - 1) ^ 0x01);
    json noVersion = treeOf(good);
    noVersion["generator"].erase("file_format_version");
    json notSchema = treeOf(good);
    notSchema["libraries"] = "Square";
    json noUUIDKey = treeOf(good);
    noUUIDKey.erase("project_uuid");
    // The cases with containerOf are sealed properly, so what fails is the content, except for the
    // one sealed with another password. In the generator case the braces build an object whose
    // generator is a string, where an object with the version is expected.
    const Case cases[] = {
        {"last byte changed", tampered, "ProjectFileNotDecryptedInformativeText"},
        {"cut short", good.left(good.size() / 2), "ProjectFileNotDecryptedInformativeText"},
        {"shorter than a header", good.left(10), "ProjectFileNotDecryptedInformativeText"},
        {"empty file", QByteArray(), "ProjectFileNotDecryptedInformativeText"},
        {"wrong password", containerOf(*plaintextOf(good), QStringLiteral("not the password")),
         "ProjectFileNotDecryptedInformativeText"},
        {"plain JSON, no container", *plaintextOf(good), "ProjectFileNotDecryptedInformativeText"},
        {"array root", containerOf(QByteArrayLiteral("[1,2,3]")),
         "ProjectFileWithoutVersionInformativeText"},
        {"not JSON", containerOf(QByteArrayLiteral("{\"project_uuid\":")),
         "ProjectFileDamagedInformativeText"},
        {"generator no object", containerOf(json{{"generator", "1.0.2"}}),
         "ProjectFileWithoutVersionInformativeText"},
        {"no format version", containerOf(noVersion), "ProjectFileWithoutVersionInformativeText"},
        {"tree against its schema", containerOf(notSchema), "ProjectFileOutOfFormInformativeText"},
        {"a root key missing", containerOf(noUUIDKey), "ProjectFileOutOfFormInformativeText"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by the whole loop. Without clearing it, the count of exactly one
        // alert would fail from the second case on.
        alerts.alerts.clear();
        ASSERT_TRUE(writeFile(filePath(QStringLiteral("bad.fvproj")), c.bytes));
        FVProjectDocument target;
        FVError error;
        EXPECT_FALSE(target.readFromURL(QUrl::fromLocalFile(filePath(QStringLiteral("bad.fvproj"))),
                                        &error));
        EXPECT_FALSE(error.isNull());
        ASSERT_EQ(alerts.alerts.size(), 1);
        EXPECT_EQ(alerts.alerts.at(0).messageText,
                  localized("ProjectCouldNotBeOpenedTitle").arg(QStringLiteral("bad.fvproj")));
        // Why, never an empty text: the form's message names the place in the file.
        const QString reason = localized(c.reason);
        const QString informative = alerts.alerts.at(0).informativeText;
        // The localised reason is a pattern whose %1 is filled with details not repeated here, so
        // just the part before it is compared. If a pattern has no %1, indexOf gives -1 and
        // left(-1) returns the whole text, which is then compared in full.
        EXPECT_TRUE(informative.startsWith(reason.left(reason.indexOf(QStringLiteral("%1")))))
            << informative.toStdString();
        // Checks that something really took the place of %1. With the placeholder at position 40,
        // the fixed part plus the two characters of %1 end at 42, so the alert must be longer than
        // 42 characters. A reason without a placeholder asks for just more than one character.
        EXPECT_GT(informative.size(), reason.indexOf(QStringLiteral("%1")) + 2)
            << informative.toStdString();
        EXPECT_EQ(alerts.alerts.at(0).buttonTitles, QStringList{localized("OkPopupAlertButton")});
        EXPECT_FALSE(alerts.alerts.at(0).hasHelpButton());
        // A refused file must leave the target as it was built: no identifier, no URL and no
        // images. A partly filled document would otherwise be left behind by a read that reported
        // failure.
        EXPECT_TRUE(target.projectUUID().isEmpty());
        EXPECT_TRUE(target.fileURL().isEmpty());
        EXPECT_TRUE(target.imagesManager()->arrayUUIDs().isEmpty());
    }
}

// Two decisions follow one another. A version that doesn't count as supported leads to the
// newer-version alert; one that does must also be exactly one of the three known texts, or the
// file is refused as having an unknown version. So 1.0.3 is Newer, while 1.0.01, which is no
// higher than 1.0.2 as numbers, is Incorrect because no schema goes by that text.
TEST_F(ProjectFileTest, FormatVersionsDecideBetweenReadingTheNewerVersionAlertAndTheSchema)
{
    enum Outcome { Read, Newer, Incorrect };
    struct Case
    {
        const char *version;
        Outcome outcome;
    };
    // The trailing space and line break make sure the whole text is judged and not just a matching
    // beginning. Four fields count as newer even when the first three are known, and a wildcard or
    // a shortened version is never accepted as the version of a file.
    const Case cases[] = {
        {"1.0.0", Read},      {"1.0.1", Read},    {"1.0.2", Read},    {"1.0.3", Newer},
        {"1.1.0", Newer},     {"2.0.0", Newer},   {"10.0.0", Newer},  {"1.0.2 ", Newer},
        {"1.0.2\n", Newer},   {"v1.0.2", Newer},  {"1.0.0.0", Newer}, {"0.9.9", Incorrect},
        {"1.0.*", Incorrect}, {"1.0", Incorrect}, {"1", Incorrect},   {"1.0.01", Incorrect},
        {"01.0.2", Incorrect},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        alerts.alerts.clear();
        const QString path = patchedFile([&c](json &tree) {
            // The application version and platform are changed in every case, though they must
            // show up just in the newer-version alert. For versions that can be read, they must
            // not keep the file from opening.
            tree["generator"]["file_format_version"] = c.version;
            tree["generator"]["application_version"] = "3.0.1";
            tree["generator"]["platform"] = "Linux";
        });
        FVProjectDocument target;
        EXPECT_EQ(open(target, path), c.outcome == Read);
        if (c.outcome == Read) {
            EXPECT_TRUE(alerts.alerts.isEmpty());
            EXPECT_EQ(target.projectUUID(), document.projectUUID());
            continue;
        }
        ASSERT_EQ(alerts.alerts.size(), 1);
        const AlertRequest &alert = alerts.alerts.at(0);
        // From here on the file was refused. The Incorrect branch makes its own checks and leaves
        // the loop body, so the expectations after it apply to Newer alone.
        if (c.outcome == Incorrect) {
            EXPECT_EQ(alert.messageText,
                      localized("ProjectCouldNotBeOpenedTitle").arg(QFileInfo(path).fileName()));
            // The version it cannot read, not an unknown reason or damage.
            EXPECT_EQ(alert.informativeText,
                      localized("ProjectFileUnknownVersionInformativeText")
                          .arg(QString::fromLatin1(c.version), BrandedBuildManager::shortAppName(),
                               QStringLiteral("1.0.0, 1.0.1, 1.0.2")));
            continue;
        }
        EXPECT_EQ(alert.messageText, localized("UnableToOpenProjectCreatedInFolvara")
                                         .arg(BrandedBuildManager::shortAppName(),
                                              QStringLiteral("3.0.1"), QStringLiteral("Linux")));
        // The alert has one regular button, Cancel; the way to the website is the help button.
        EXPECT_EQ(alert.buttonTitles, QStringList{localized("CancelAlertButton")});
        EXPECT_EQ(
            alert.helpButtonTitle,
            localized("VisitVeltraneWebsiteAllertButton").arg(BrandedBuildManager::shortCompanyName()));
    }
}

// The version and platform come from the file and may contain placeholder marks themselves. Filled
// in one after the other, the %2 inside the version would be replaced by the platform text. Filled
// in a single step, as the multi-argument form of QString::arg does, it stays as written, and that
// is what the test looks for.
TEST_F(ProjectFileTest, FileTextsReachTheNewerVersionAlertAsArgumentsOnly)
{
    const QString path = patchedFile([](json &tree) {
        tree["generator"]["file_format_version"] = "9.0.0";
        tree["generator"]["application_version"] = "%2 <b>9</b>";
        tree["generator"]["platform"] = "%1";
    });
    FVProjectDocument target;
    EXPECT_FALSE(open(target, path));
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_TRUE(alerts.alerts.at(0).messageText.contains(QStringLiteral("%2 <b>9</b>")));
    EXPECT_EQ(target.displayAlertWithUnableToOpenNewProjectString(QString(), QString()),
              AlertSecondButtonReturn);
}

// Checks the rule on its own, without a file. It is looser than what opening accepts: missing
// fields and wildcards pass here, so 1.0 and * count as supported although no file with such a
// version opens.
TEST(ProjectFileVersionTest, SupportedVersionsAreNotNewerThanTheCurrentOne)
{
    // The false cases are of two kinds. Some are higher in a field, as 1.0.3 is. Others can't be
    // read as numbers at all: an empty text, an empty field as in 1..2 or after the last dot,
    // letters, or twenty nines, which exceed even 64 bits. An unreadable version must count as
    // unsupported, never as zero.
    const std::pair<const char *, bool> cases[] = {
        {"1.0.0", true},  {"1.0.1", true},  {"1.0.2", true},   {"0.9.9", true},
        {"1.0.*", true},  {"1.0", true},    {"0", true},       {"1.0.3", false},
        {"1.1.0", false}, {"2.0.0", false}, {"1.0.2.", false}, {"", false},
        {"1..2", false},  {"*", true},      {"a.b.c", false},  {"99999999999999999999", false},
    };
    for (const auto &[version, supported] : cases) {
        SCOPED_TRACE(version);
        EXPECT_EQ(FVProjectDocument::isSupportedUAFVersion(QString::fromLatin1(version)),
                  supported);
    }
}

// The identifier of a project names its resources folder, so a text from the file must not be able
// to choose a place outside the cache. Such a file still opens, but under a new identifier.
TEST_F(ProjectFileTest, HostileOrMissingIdentifiersGetANewOne)
{
    const QString cache = PathsManager::sharedManager().pathCachedProjectResources();
    // Lies next to the cache folder, exactly where the identifier ../victim would lead if it were
    // appended to the cache path. The file inside has to survive every read below.
    const QString victim = QDir(cache).filePath(QStringLiteral("../victim"));
    QDir().mkpath(victim);
    ASSERT_TRUE(writeFile(QDir(victim).filePath(QStringLiteral("keep.txt")), "precious"));
    // One of them is a complete identifier with a line break after it, which must fail too, so the
    // whole text has to match. The JSON null stands for a project without an identifier.
    const json values[] = {
        "../victim", "/tmp", "", "not-a-uuid", "0A0A0A0A-0A0A-0A0A-0A0A-0A0A0A0A0A0A\n", nullptr};
    for (const json &value : values) {
        SCOPED_TRACE(value.dump());
        const QString path = patchedFile([&value](json &tree) { tree["project_uuid"] = value; });
        FVProjectDocument target;
        ASSERT_TRUE(open(target, path));
        EXPECT_TRUE(ProjectFolders::isCanonicalProjectUUID(target.projectUUID()));
        // The patched files are made from the fixture's document, so falling back to its
        // identifier would be a mistake this line catches.
        EXPECT_NE(target.projectUUID(), document.projectUUID());
        // The parent of the resources folder must be the cache itself, which excludes both a path
        // leading out of it and one nested deeper.
        EXPECT_EQ(QFileInfo(target.resourcesPath()).path(), QFileInfo(cache).absoluteFilePath());
        EXPECT_TRUE(QFileInfo(target.resourcesPath()).isDir());
    }
    EXPECT_EQ(readFile(QDir(victim).filePath(QStringLiteral("keep.txt"))), "precious");

    // A canonical identifier in lower case is the file's own.
    const QString lower = patchedFile(
        [](json &tree) { tree["project_uuid"] = "0a0a0a0a-0a0a-0a0a-0a0a-0a0a0a0a0a0a"; });
    FVProjectDocument target;
    ASSERT_TRUE(open(target, lower));
    EXPECT_EQ(target.projectUUID(), QStringLiteral("0a0a0a0a-0a0a-0a0a-0a0a-0a0a0a0a0a0a"));
}

TEST_F(ProjectFileTest, AbsentNodesReadAsTheirDefaults)
{
    const QString path = patchedFile([](json &tree) {
        tree["ui_parameters"] = nullptr;
        tree["export_options"] = nullptr;
        tree["project_editing_total_time"] = nullptr;
    });
    FVProjectDocument target;
    // Starting values that differ from the defaults show what a null node does to a document
    // already in use. The export counter goes from 9 to 0, whereas the editing time stays at 10: a
    // null total leaves the value alone.
    target.setProjectEditingTotalTime(10);
    target.albumManager()->setExportAlbumCounter(9);
    ASSERT_TRUE(open(target, path));
    EXPECT_TRUE(
        target.projectWindowSettings()->imageBrowserSettings().lastUsedImportDirectory().isEmpty());
    EXPECT_FALSE(target.exportOptions().has_value());
    EXPECT_EQ(target.albumManager()->exportAlbumCounter(), 0);
    EXPECT_EQ(target.projectEditingTotalTime(), 10);

    const QString counted = patchedFile([](json &tree) {
        // An export_options node that is present but has empty parts isn't the same as a null one.
        // It yields an empty map instead of no value, and its count of 5 is read independently of
        // the other three parts.
        tree["export_options"] = {{"export_print", nullptr},
                                  {"cloud_proofing", nullptr},
                                  {"legacy_proofing", nullptr},
                                  {"export_count", 5}};
    });
    FVProjectDocument again;
    ASSERT_TRUE(open(again, counted));
    EXPECT_EQ(again.albumManager()->exportAlbumCounter(), 5);
    EXPECT_EQ(again.exportOptions(), QVariantMap{});
}

// Infinity has no form in JSON, so an image size that contains it must stop the serialisation with
// an error. The failure has to come before the file on disk is touched.
TEST_F(ProjectFileTest, AFailedSerialisationWritesNothing)
{
    const QByteArray before = writeProject();
    document.imagesManager()
        ->imageResourceWithUUID(QStringLiteral("0a0a"))
        ->setOriginalImageSize(QSizeF(std::numeric_limits<double>::infinity(), 10));
    FVError error;
    EXPECT_FALSE(document.archiveProjectToUAF(&error).has_value());
    EXPECT_FALSE(error.isNull());
    // Reset so that the error of the first call can't satisfy the check after the second.
    error = FVError();
    EXPECT_FALSE(document.writeToURL(QUrl::fromLocalFile(filePath()), &error));
    EXPECT_FALSE(error.isNull());
    // Since every write yields different bytes, equal bytes prove that the file wasn't written
    // again, not even with the same content.
    EXPECT_EQ(readFile(filePath()), before);
}

TEST_F(ProjectFileTest, WritingTouchesTheResourcesFolder)
{
    const QDateTime old = QDateTime::currentDateTime().addDays(-200);
    // The folder is dated 200 days back before the write. Afterwards its date must be later than
    // 199 days past that point, which means within about the last day; the margin keeps the check
    // independent of the time resolution of the file system.
    ASSERT_TRUE(Utilities::updateModificationDate(old, document.resourcesPath()));
    writeProject();
    EXPECT_GT(QFileInfo(document.resourcesPath()).lastModified(), old.addDays(199));
}

TEST_F(ProjectFileTest, EachVersionsSchemaAcceptsWhatItsWritersProduce)
{
    const QStringList versions{QStringLiteral("1.0.0"), QStringLiteral("1.0.1"),
                               QStringLiteral("1.0.2")};
    QList<json> trees;
    for (const QString &version : versions) {
        SCOPED_TRACE(version.toStdString());
        UAFSerializerContext context;
        // The factory decides which version's serializers are used, and it has to be in the
        // context before the project serializer is asked for on the next statement.
        context.setFactory(UAFSerializerFactoryCreator::factoryByUAFVersion(version));
        context.setProjectDocument(&document);
        const json tree =
            *context.factory()->projectSerializer(context, &document)->serializedObject();
        const QByteArray plaintext = QByteArray::fromStdString(tree.dump());
        EXPECT_EQ(tree.at("generator").at("file_format_version"), version.toStdString());
        for (const QString &schema : versions) {
            // Every tree is held against all three schemas, once as text and once as a parsed
            // tree. Of the nine pairings, just the three with equal versions may pass, and both
            // checks must agree. A schema that accepted a neighbouring version would make the
            // version text meaningless.
            EXPECT_EQ(FVProjectDocument::checkUAFSchema(plaintext, schema), schema == version);
            EXPECT_EQ(FVProjectDocument::checkUAFSchemaOfTree(tree, schema), schema == version);
        }
        trees.append(tree);
    }
    // The versions differ in nothing but the version text.
    for (json &tree : trees)
        tree["generator"].erase("file_format_version");
    // The version text was removed from the trees above. Comparing the first with the second and
    // the second with the third covers all three.
    EXPECT_EQ(trees.at(0), trees.at(1));
    EXPECT_EQ(trees.at(1), trees.at(2));

    // A project without export options or window settings writes nulls the schema accepts.
    FVProjectDocument bare;
    // Has an identifier but no window, export options or settings, the least a document in these
    // tests is saved with.
    bare.assignNewUUID();
    const QByteArray bareFile = *bare.archiveProjectToUAF();
    const json bareTree = treeOf(bareFile);
    EXPECT_TRUE(bareTree.at("export_options").is_null());
    EXPECT_TRUE(bareTree.at("ui_parameters").is_null());
    EXPECT_TRUE(FVProjectDocument::checkUAFSchema(*plaintextOf(bareFile), QStringLiteral("1.0.2")));
}

TEST_F(ProjectFileTest, OpeningRecordsTheProjectWithItsLibraries)
{
    // The libraries must be loaded before one can be looked up by name.
    TemplatesManager::globalManager()->loadLibraries(false);
    const TemplateLibraryPtr square =
        TemplatesManager::globalManager()->libraryWithName(QStringLiteral("Square"));
    ASSERT_NE(square, nullptr);
    const QString path = patchedFile([](json &tree) {
        // A fixed identifier, so that it can be searched for below. The second library isn't
        // installed; its name must not keep the project from opening or the installed one from
        // recording it.
        tree["project_uuid"] = "1B2C3D4E-0000-4000-8000-00000000ABCD";
        tree["libraries"] = {"Square", "Not Installed"};
    });
    FVProjectDocument target;
    ASSERT_TRUE(open(target, path));
    // Searches the dumped dictionary as text, so the test depends on the identifier being recorded
    // and not on where in the dictionary it stands.
    EXPECT_NE(QString::fromStdString(square->localTemporaryPopularityDictionary().dump())
                  .indexOf(QStringLiteral("1B2C3D4E-0000-4000-8000-00000000ABCD")),
              -1);
}

// The project trees fuzzing found faults with: each reads, writes a file that reads again, and
// keeps what it holds (the text frames, and category names with a carriage return).
TEST_F(ProjectFileTest, TheFuzzingReproducersReadAndWriteAgain)
{
    const struct
    {
        const char *fixture;
        qsizetype textFrames;
        qsizetype categories; // the user's, without the all-images entry
    } cases[] = {
        {"project/project-text-frames-at-exit-leak.json", 2, 3},
        {"project/project-category-name-with-cr.json", 0, 1},
        {"project/project-category-name-with-control-char.json", 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        // These fixtures are bare JSON trees without a container, hence the direct call to
        // deserializeProject instead of a read from a URL.
        const json tree = json::parse(testFixture(QString::fromLatin1(c.fixture)).toStdString());
        // Hides the fixture's document of the same name; each case needs an empty one, since the
        // counts below must come from its tree alone.
        FVProjectDocument document;
        FVError error;
        ASSERT_TRUE(document.deserializeProject(tree, &document, &error))
            << error.message.toStdString();
        qsizetype frames = 0;
        for (const SpreadElementPtr &spread : document.albumManager()->arrayPrintSpreads())
            frames += spread->textFrames().size();
        EXPECT_EQ(frames, c.textFrames);
        // The one added is the all-images entry, which the manager lists beside the user's
        // categories. A tree with three categories therefore gives four.
        EXPECT_EQ(document.categoriesManager()->arrayCategories().size(), c.categories + 1);

        const std::optional<QByteArray> written = document.archiveProjectToUAF(&error);
        ASSERT_TRUE(written) << error.message.toStdString();
        FVProjectDocument reread;
        const std::optional<json> root = reread.documentToDictionary(*written);
        ASSERT_TRUE(root);
        // Compared as JSON values against the fixture, so a carriage return or control character
        // that was dropped, replaced or escaped twice on the way through the model would show.
        EXPECT_EQ((*root)["resources"]["categories"], tree["resources"]["categories"]);
    }
}

// Layouts just inside and just past every bound, and the forms a landed build wrote without a
// word (x 100,001, widths 150,000 and -0.5, a spread width of 0): every file opens. A layout whose
// spread size is past a bound is left out, and the user is told which spread it was; a frame
// past a bound alone is moved within it, the other frames (one of them moved by the user) stay
// where they were stored, and the user is told which frame of which spread it was. A save of
// what opened writes a file that opens again without a repair.
TEST_F(ProjectFileTest, EveryLayoutOpensAndOneOutOfBoundsIsLeftOutWithItsSpreadNamed)
{
    const json good = json::parse(
        testFixture(QStringLiteral("project/project-text-frames-at-exit-leak.json")).toStdString());
    const auto size = [](double width, double height) {
        return json{{"width", width}, {"height", height}};
    };
    // The cases sit on both sides of each limit. A spread measures from 1 to 100,000, its physical
    // size from 0 to 100,000. For a frame both edges count: x 99,000 with width 1,000 ends at
    // 100,000 and is kept, while x 99,500 with the same width ends at 100,500 and is moved. A
    // frame may be 0 wide but not negative.
    const struct
    {
        const char *name;
        int spread;      // the spread whose layout changes, from 0
        const char *key; // "frame" changes its first frame
        json value;
        bool leftOut; // the layout, or for "frame" cases its first frame alone
    } cases[] = {
        {"spread width 1", 0, "template_size", size(1, 1365), false},
        {"spread width 0 (a landed build's)", 0, "template_size", size(0, 1365), true},
        {"spread width 0.99", 0, "template_size", size(0.99, 1365), true},
        {"spread width -1", 0, "template_size", size(-1, 1365), true},
        {"spread width 1e-300", 0, "template_size", size(1e-300, 1365), true},
        {"spread width 100,000", 0, "template_size", size(100000, 1365), false},
        {"spread width 100,001", 0, "template_size", size(100001, 1365), true},
        {"spread width 1e308", 0, "template_size", size(1e308, 1365), true},
        {"spread height 100,001", 1, "template_size", size(2048, 100001), true},
        {"physical width 0", 0, "physical_template_size", size(0, 2400), false},
        {"physical width -0.5", 0, "physical_template_size", size(-0.5, 2400), true},
        {"physical width -12", 0, "physical_template_size", size(-12, 8), true},
        {"physical height 100,001", 0, "physical_template_size", size(3600, 100001), true},
        {"frame at x -100,000", 0, "frame", json{{"x", -100000.0}}, false},
        {"frame at x -100,001", 0, "frame", json{{"x", -100001.0}}, true},
        {"frame ending at 100,000", 0, "frame", json{{"x", 99000.0}, {"width", 1000.0}}, false},
        {"frame at x 99,500, 1,000 wide", 0, "frame", json{{"x", 99500.0}, {"width", 1000.0}}, true},
        {"frame at x 100,001 (a landed build's)", 1, "frame", json{{"x", 100001.0}}, true},
        {"frame 150,000 wide (a landed build's)", 0, "frame", json{{"width", 150000.0}}, true},
        {"frame 0 wide", 0, "frame", json{{"width", 0.0}}, false},
        {"frame -0.5 wide (a landed build's)", 0, "frame", json{{"width", -0.5}}, true},
        {"frame -999 high", 0, "frame", json{{"height", -999.0}}, true},
        {"frame a million units up", 0, "frame", json{{"y", -1e6}}, true},
        {"frame of 1e308", 0, "frame",
         json{{"x", 1e308}, {"y", 1e308}, {"width", 1e308}, {"height", 1e308}}, true},
        {"frame of the last single page at x -100,000", 2, "frame", json{{"x", -100000.0}}, false},
        {"frame of the last single page at x -100,001", 2, "frame", json{{"x", -100001.0}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        json tree = good;
        // A reference into the tree, so the changes below land in what is written, and the
        // expectations further down can read the stored numbers from it again.
        json &layout = tree["album"]["spreads"][c.spread]["layout"];
        const bool frameCase = std::string(c.key) == "frame";
        if (frameCase) {
            ASSERT_GE(layout["layout_frames"].size(), 2u);
            // update replaces just the keys given in the case; the frame keeps its other numbers,
            // so one value at a time is past a bound.
            layout["layout_frames"][0].update(c.value);
            // The user's own placement of a sound frame beside it.
            layout["layout_frames"][1]["x"] = layout["layout_frames"][1]["x"].get<double>() + 37.0;
        } else {
            layout[c.key] = c.value;
        }
        const QString path = filePath(QStringLiteral("bounds.fvproj"));
        writeFile(path, containerOf(tree));
        alerts.alerts.clear();
        FVProjectDocument read;
        read.setDocwindow(&window);
        ASSERT_TRUE(open(read, path)) << "a project with one damaged layout must open";
        // Runs whatever the read left in the event queue, so that the alerts are complete before
        // they are counted.
        QCoreApplication::processEvents();
        const QList<SpreadElementPtr> spreads = read.albumManager()->arrayPrintSpreads();
        ASSERT_EQ(spreads.size(), 3);
        // The other spreads keep their layouts as stored.
        for (int k = 0; k < 3; ++k) {
            if (k != c.spread) {
                EXPECT_TRUE(spreads.at(k)->originalLayout()) << "spread " << k + 1;
            }
        }
        const TemplateLayoutPtr kept = spreads.at(c.spread)->originalLayout();
        if (c.leftOut && frameCase) {
            ASSERT_TRUE(kept);
            // The same key means the stored layout itself was kept and one frame repaired, not
            // another layout chosen in its place.
            EXPECT_EQ(kept->uniqueKey(), QString::fromStdString(layout["unique_key"]));
            ASSERT_EQ(kept->arrayFrames().size(), qsizetype(layout["layout_frames"].size()));
            // Every other frame as stored (the last single page is read half a spread further
            // right), the user's moved one included.
            const double shift = spreads.at(c.spread)->pageSide() == PageSide::LastSinglePage ? 1024 : 0;
            // Starts at 1 because frame 0 is the one that was moved. On the last single page 1024
            // is added to x, so a frame stored at x 500 is expected at 1524.
            for (qsizetype i = 1; i < kept->arrayFrames().size(); ++i) {
                const json &stored = layout["layout_frames"][size_t(i)];
                // The file's numbers are read in single precision.
                const auto number = [&stored](const char *key) {
                    // Going through float gives the expected value the same rounding as the read;
                    // a stored 0.1 would otherwise differ from the model in its later digits.
                    return double(float(stored[key].get<double>()));
                };
                EXPECT_EQ(kept->arrayFrames().at(i)->frame(),
                          QRectF(number("x") + shift, number("y"), number("width"), number("height")))
                    << "frame " << i + 1;
            }
            ASSERT_EQ(alerts.alerts.size(), 1);
            EXPECT_EQ(alerts.alerts.at(0).messageText, localized("ProjectRepairedImageRecordsTitle"));
            const QString moved = localized("ProjectRepairLayoutFrameMoved");
            // The pattern is cut before %3, whose text isn't fixed here, and the two numbers
            // before it are filled in counting from 1. A case on spread index 1 must name spread 2
            // and frame 1.
            const QString named = moved.left(moved.indexOf(QStringLiteral("%3")))
                                      .arg(QString::number(c.spread + 1), QStringLiteral("1"));
            EXPECT_TRUE(alerts.alerts.at(0).informativeText.contains(named))
                << alerts.alerts.at(0).informativeText.toStdString();
            const QString reset = localized("ProjectRepairLayoutLeftOut");
            // The user must not be told that the whole layout was left out when a single frame was
            // moved.
            EXPECT_FALSE(alerts.alerts.at(0).informativeText.contains(
                reset.left(reset.indexOf(QStringLiteral("%2"))).arg(QString::number(c.spread + 1))))
                << alerts.alerts.at(0).informativeText.toStdString();
            // The model no longer equals the file, so the repair has to count as an unsaved
            // change.
            EXPECT_TRUE(read.isDocumentEdited());
        } else if (c.leftOut) {
            // The spread may end up without a layout or with another one; what it must not have is
            // the one whose size was refused.
            EXPECT_FALSE(kept && kept->uniqueKey() == QString::fromStdString(layout["unique_key"]));
            ASSERT_EQ(alerts.alerts.size(), 1);
            EXPECT_EQ(alerts.alerts.at(0).messageText, localized("ProjectRepairedImageRecordsTitle"));
            // The second argument is filled with nothing, so the search covers the fixed words and
            // the spread number. This works as long as %2 stands at the end of the message.
            const QString named = localized("ProjectRepairLayoutLeftOut").arg(QString::number(c.spread + 1), QString());
            EXPECT_TRUE(alerts.alerts.at(0).informativeText.contains(named))
                << alerts.alerts.at(0).informativeText.toStdString();
            EXPECT_TRUE(read.isDocumentEdited());
        } else {
            ASSERT_TRUE(kept);
            EXPECT_TRUE(alerts.alerts.isEmpty()) << alerts.alerts.value(0).informativeText.toStdString();
            if (std::string(c.key) == "frame" && c.value.contains("x")) {
                // Stored as written; the last single page is read half a spread further right.
                const double shift = spreads.at(c.spread)->pageSide() == PageSide::LastSinglePage ? 1024 : 0;
                // An exact comparison is possible because the x values of the accepted cases are
                // whole numbers that single precision holds exactly. For the last page, -100,000
                // becomes -98,976.
                EXPECT_EQ(kept->arrayFrames().first()->frame().x(), c.value["x"].get<double>() + shift);
            }
        }
        for (const SpreadElementPtr &spread : spreads) {
            // Both the current and the original layout are checked, as a repair of one alone would
            // leave the other to fail the next save. An empty text from layoutProblem means
            // nothing is wrong.
            for (const TemplateLayoutPtr &l : {spread->layout(), spread->originalLayout()}) {
                if (l) {
                    EXPECT_EQ(LayoutBounds::layoutProblem(*l), QString());
                }
            }
        }

        // What opened saves, and the saved file opens again without a repair.
        const QString again = filePath(QStringLiteral("again.fvproj"));
        FVError error;
        ASSERT_TRUE(read.writeToURL(QUrl::fromLocalFile(again), &error)) << error.message.toStdString();
        alerts.alerts.clear();
        FVProjectDocument reopened;
        reopened.setDocwindow(&window);
        ASSERT_TRUE(open(reopened, again));
        QCoreApplication::processEvents();
        EXPECT_TRUE(alerts.alerts.isEmpty()) << alerts.alerts.value(0).informativeText.toStdString();
    }
}

// A layout past the bounds in the model (no entry lets one in; a fault could) fails the save
// with the spread named, as a value that is not finite does: the file keeps what it held.
TEST_F(ProjectFileTest, ASaveOfALayoutPastTheBoundsFailsNamingItsSpread)
{
    const json good = json::parse(
        testFixture(QStringLiteral("project/project-text-frames-at-exit-leak.json")).toStdString());
    FVProjectDocument read;
    FVError readError;
    ASSERT_TRUE(read.deserializeProject(good, &read, &readError)) << readError.message.toStdString();
    // Stores the sound project first, so there is a file whose bytes the refused saves can be
    // measured against.
    ASSERT_TRUE(read.writeToURL(QUrl::fromLocalFile(filePath()), &readError));
    const QByteArray before = readFile(filePath());
    // value returns a null pointer when the index doesn't exist, so the ASSERT after it covers
    // both a missing spread and a missing layout.
    const SpreadElementPtr spread = read.albumManager()->arrayPrintSpreads().value(1);
    ASSERT_TRUE(spread && spread->originalLayout());
    const LayoutFramePtr frame = spread->originalLayout()->arrayFrames().value(0);
    ASSERT_TRUE(frame);
    const QRectF placed = frame->frame();
    struct Case
    {
        const char *name;
        QRectF frame;
        bool stored;
    };
    // The order matters. The refused cases come first, because they compare the file with the
    // bytes saved before the loop. The first accepted case replaces that file, so a refused case
    // placed after it would fail the comparison.
    const Case cases[] = {
        {"x 100,001", QRectF(100001, placed.y(), placed.width(), placed.height()), false},
        {"150,000 wide", QRectF(placed.x(), placed.y(), 150000, placed.height()), false},
        {"-0.5 wide", QRectF(placed.x(), placed.y(), -0.5, placed.height()), false},
        {"0 wide", QRectF(placed.x(), placed.y(), 0, placed.height()), true},
        {"as it was", placed, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Changes the frame inside the model directly, past the repair that reading a file would
        // apply, which leaves the save as the one place to notice it.
        frame->setFrame(c.frame);
        FVError error;
        EXPECT_EQ(read.writeToURL(QUrl::fromLocalFile(filePath()), &error), c.stored);
        if (!c.stored) {
            // The index counts from 0 and the message from 1, so the spread taken above is named
            // as 2.
            EXPECT_EQ(error.message, localized("ProjectNotStorableValueInSpread").arg(spread->index() + 1));
            EXPECT_EQ(readFile(filePath()), before);
        }
    }
}

// Photos as the import builds them (a square one is landscape there), laid out from the
// shipped libraries, saved and opened again: every spread keeps its frames code and its
// layout, also when it chooses its layout again after the reopen.
TEST(ProjectReopenTest, SquarePortraitAndLandscapePhotosKeepEverySpreadsLayout)
{
    ScopedFolvaraHome home;
    RecordingProjectWindow window;
    // Libraries come first, then the document's library name, then its cached layouts: the layouts
    // can't be loaded for libraries that aren't there or that the document doesn't name yet.
    TemplatesManager::globalManager()->loadLibraries(false);
    FVProjectDocument document;
    document.setDocwindow(&window);
    document.assignNewUUID();
    document.setArrayLibrariesNames({QStringLiteral("Landscape")});
    ASSERT_TRUE(document.loadCashedLibraryLayouts());
    AlbumManager *album = document.albumManager();
    album->setSpecificationsOptions(TestAlbumSpecifications::landscapeAlbum());
    document.setLibPageOrientations(LibraryPageOrientation::Landscape);
    const QString photos = home.filePath(QStringLiteral("photos"));
    QDir().mkpath(photos);
    // s square, v portrait, h landscape
    const QString shapes = QStringLiteral("svhssvvhsh");
    QStringList paths;
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        const QChar shape = shapes.at(i);
        const QSize size = shape == QLatin1Char('s')   ? QSize(600, 600)
                           : shape == QLatin1Char('v') ? QSize(400, 600)
                                                       : QSize(600, 400);
        QImage photo(size, QImage::Format_RGB32);
        // Steps of 36 give the ten photos hues from 0 to 324, so no two pictures share a colour.
        photo.fill(QColor::fromHsv(int(i) * 36, 160, 200));
        paths.append(QStringLiteral("%1/IMG_%2.jpg").arg(photos).arg(i));
        ASSERT_TRUE(photo.save(paths.last()));
    }
    // Imported as a user imports: versions, metadata from ExifTool, faces.
    ImagesManager *library = document.imagesManager();
    library->loadImagesFromPaths(paths, false);
    const QDeadlineTimer deadline(60000);
    // The import works in batches that need this thread's event loop to finish, so the loop keeps
    // processing events instead of just waiting. After 60 seconds it gives up, and the ASSERT
    // below reports the hang as a failure.
    while (library->hasRunningBatches() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    ASSERT_FALSE(library->hasRunningBatches());
    QCoreApplication::sendPostedEvents();
    QStringList uuids;
    for (const QString &path : std::as_const(paths)) {
        // Identifiers are given out during the import, so they are asked for by path. Keeping them
        // in the order of the paths lets the indices in the cuts below refer to the letters of the
        // shapes text.
        const std::optional<QString> uuid = library->uuidForFullPathToImage(path);
        ASSERT_TRUE(uuid.has_value()) << path.toStdString();
        uuids.append(*uuid);
    }
    ASSERT_TRUE(document.imagesManager()->imageResourceWithUUID(uuids.at(0))->isLandscape());
    // Spreads of two, two, three, two and one photo that use each of the ten once. Read against
    // the shapes they hold s v, h s, s v v, h s and h, which mixes square photos with both
    // orientations.
    const QList<QList<int>> cuts{{0, 1}, {2, 3}, {4, 5, 6}, {7, 8}, {9}};
    for (qsizetype s = 0; s < cuts.size(); ++s) {
        SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
        QStringList placed;
        for (int i : cuts.at(s))
            placed.append(uuids.at(i));
        spread->addUUIDs(placed);
        album->addSpreadToCurrentSpreads(spread, s);
    }
    // The timeline is brought up to date after the last spread is added and before any spread
    // chooses its layout.
    album->updateTimelineForPublishingDestination();
    for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination())
        spread->updateLayout();

    struct SpreadState
    {
        QString code;
        QString layout;
        // Lets the lists of states be compared with EXPECT_EQ; code and layout key both have to
        // match.
        bool operator==(const SpreadState &) const = default;
    };
    const auto statesOf = [](AlbumManager *of) {
        QList<SpreadState> states;
        for (const SpreadElementPtr &spread : of->spreadsForCurrentPublishingDestination()) {
            const TemplateLayoutPtr layout = spread->originalLayout();
            states.append({spread->formattedCode(), layout ? layout->uniqueKey() : QString()});
        }
        return states;
    };
    const QList<SpreadState> saved = statesOf(album);
    ASSERT_EQ(saved.size(), cuts.size());
    // A spread without a layout gives an empty text. If that were let through, a reopened project
    // that also lost its layouts would compare as equal.
    for (const SpreadState &state : saved)
        ASSERT_FALSE(state.layout.isEmpty()) << state.code.toStdString();

    const QString path = home.filePath(QStringLiteral("Shapes.fvproj"));
    FVError error;
    ASSERT_TRUE(document.writeToURL(QUrl::fromLocalFile(path), &error))
        << error.message.toStdString();
    RecordingProjectWindow reopenedWindow;
    FVProjectDocument reopened;
    reopened.setDocwindow(&reopenedWindow);
    // Opened as the program opens a file: the whole reading with its index and images.
    ASSERT_TRUE(reopened.readFromURL(QUrl::fromLocalFile(path), QStringLiteral("public.data"), &error))
        << error.message.toStdString();
    // A 600 by 600 photo is square by its size, but it must also still count as landscape, since
    // the choice of a layout goes by the orientation.
    EXPECT_TRUE(reopened.imagesManager()->imageResourceWithUUID(uuids.at(0))->isLandscape());
    EXPECT_TRUE(reopened.imagesManager()->imageResourceWithUUID(uuids.at(0))->isSquare());
    const auto print = [](const QList<SpreadState> &states) {
        QStringList lines;
        for (const SpreadState &state : states)
            lines.append(state.code + QLatin1Char(' ') + state.layout);
        return lines.join(QLatin1String("; ")).toStdString();
    };
    // The layouts come back as stored.
    QStringList savedLayouts;
    // Compared before any spread is laid out again, as updateLayout could hide a layout that was
    // lost in the file by choosing a new one.
    QStringList reopenedLayouts;
    for (const SpreadState &state : saved)
        savedLayouts.append(state.layout);
    for (const SpreadState &state : statesOf(reopened.albumManager()))
        reopenedLayouts.append(state.layout);
    EXPECT_EQ(reopenedLayouts, savedLayouts);
    // An edit lays a spread out again from its images' orientations.
    for (const SpreadElementPtr &spread :
         reopened.albumManager()->spreadsForCurrentPublishingDestination())
        spread->updateLayout();
    // The original document is laid out again too. The comparison is then between two fresh
    // choices made from the same images, and not with the saved state, which a new choice may
    // leave behind in either document.
    for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination())
        spread->updateLayout();
    EXPECT_EQ(statesOf(reopened.albumManager()), statesOf(album))
        << print(statesOf(reopened.albumManager())) << " after " << print(statesOf(album));
}
