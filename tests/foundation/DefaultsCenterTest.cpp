/*
 * Runs DefaultsCenter over a settings file in a temporary folder and looks at what its start-up
 * makes of stored values and shipped resources. The fixture imitates a restart: launch() drops the
 * old centre and store, reads the file again and builds a new centre. A typical test writes values
 * into a fresh store, synchronises them to disk, launches and then compares the lists or settings.
 * Synchronising has to come before the next launch, since only the file carries values across. The
 * last test checks the transformer that turns keys into localised text.
 */
#include "FoundationTestSupport.h"

#include <foundation/DefaultsCenter.h>
#include <foundation/KeyToLocalizedStringTransformer.h>

#include <platform/FVError.h>
#include <platform/PlistSupport.h>
#include <platform/UserDefaults.h>

#include <TestEnvironment.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using FoundationTest::ScopedResourceDirectory;
using FoundationTest::writeFile;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace DefaultsCenterTestLocal {

// One entry of the EXIF list. Start-up compares the two names with the shipped list, while
// 'checked' is the user's own choice.
QVariantMap exifEntry(const QString &field, const QString &display, bool checked)
{
    return {{QStringLiteral("fieldName"), field},
            {QStringLiteral("displayName"), display},
            {QStringLiteral("checked"), checked}};
}

// One entry of the frame ratio list. Unlike an EXIF entry, it is compared with the shipped one in
// full, 'ratioEnabled' included.
QVariantMap ratioEntry(const QString &name, double value, bool enabled)
{
    return {{QStringLiteral("ratioName"), name},
            {QStringLiteral("ratioValue"), value},
            {QStringLiteral("ratioEnabled"), enabled}};
}

// Gives the XML form in which the resource files are written. The node stays owned here, and toXml
// only borrows it for the call.
QByteArray plist(const QVariant &value)
{
    PlistSupport::NodePtr node = PlistSupport::fromVariant(value);
    return PlistSupport::toXml(node.get());
}

// The order of the members matters, because they are destroyed from the last to the first: the
// centre goes before the store it works on, and the resource override before the folder it points
// at. The temporary home comes first and so outlasts everything else.
class DefaultsCenterTest : public ::testing::Test
{
protected:
    QString settingsFile() const { return m_settings.filePath(QStringLiteral("settings.plist")); }

    /// A settings store over the file, read anew (as at the next launch).
    UserDefaults &freshStore()
    {
        // The centre works on the old store, so it has to go before that store is replaced.
        m_center.reset();
        // The new store reads the file while the old one still exists, so values that were not
        // synchronised are not picked up. References to the previous store end here.
        m_store = std::make_unique<UserDefaults>(settingsFile());
        return *m_store;
    }

    // Building the centre performs the start-up work, so resources and stored values must be in
    // place before this call. The returned reference lasts until the next launch() or
    // freshStore().
    DefaultsCenter &launch()
    {
        UserDefaults &store = freshStore();
        m_center = std::make_unique<DefaultsCenter>(store);
        return *m_center;
    }

    /// Resources of a test: the three settings resources as given (absent ones are missing).
    void useResources(const std::optional<QVariant> &userDefaults,
                      const std::optional<QVariantList> &exif,
                      const std::optional<QVariantList> &ratios)
    {
        // An absent argument writes no file, so that resource is missing, whereas an empty list
        // writes a valid file with nothing in it. MissingResourcesRegisterNothingAndEmptyTheLists
        // relies on the difference.
        if (userDefaults)
            writeFile(m_resources.filePath(QStringLiteral("UserDefaults.plist")),
                      plist(*userDefaults));
        if (exif)
            writeFile(m_resources.filePath(QStringLiteral("EXIFFieldsDefaults.plist")),
                      plist(*exif));
        if (ratios)
            writeFile(m_resources.filePath(QStringLiteral("FrameRatioList.plist")), plist(*ratios));
        // From here on resources come from the test's own folder, which holds at most the three
        // files written above. Without this call the shipped resources stay in use.
        m_resourceOverride = std::make_unique<ScopedResourceDirectory>(m_resources.path());
    }

    ScopedFolvaraHome m_home;
    QTemporaryDir m_settings;
    QTemporaryDir m_resources;
    std::unique_ptr<ScopedResourceDirectory> m_resourceOverride;
    std::unique_ptr<UserDefaults> m_store;
    std::unique_ptr<DefaultsCenter> m_center;
};

} // namespace DefaultsCenterTestLocal

using namespace DefaultsCenterTestLocal;

TEST_F(DefaultsCenterTest, FreshInstallationStartsFromTheShippedResources)
{
    DefaultsCenter &defaults = launch();
    // Nothing is stored yet, so these values come from the registered defaults in the shipped
    // resource.
    EXPECT_FLOAT_EQ(defaults.zoomLevel(), 0.5f);
    EXPECT_TRUE(defaults.displayColorProfileWarning());
    EXPECT_TRUE(defaults.shouldCheckedCacheUsage());
    EXPECT_DOUBLE_EQ(defaults.imageScaleFactorThreshold(), 150.0);
    EXPECT_FALSE(defaults.shouldSendCRSentryData());
    // The project folder is derived from the home directory, which the fixture has redirected into
    // a temporary one.
    EXPECT_EQ(defaults.defaultProjectDirectory(),
              m_home.filePath(QStringLiteral("home/Documents")));

    // Parses the shipped file independently of DefaultsCenter, so the lists below are compared
    // with the resource itself and not with a copy of its contents in the test.
    const std::optional<QVariant> exif = PlistSupport::variantFromData(
        FoundationTest::readFile(testResourceDirectory()
                                 + QStringLiteral("/EXIFFieldsDefaults.plist")),
        64, nullptr);
    ASSERT_TRUE(exif);
    EXPECT_FALSE(exif->toList().isEmpty());
    EXPECT_EQ(defaults.imageInspectorEXIFFields(), exif->toList());
    EXPECT_EQ(defaults.resourceEXIFFields(), exif->toList());
    EXPECT_FALSE(defaults.possibleFrameRatio().isEmpty());

    // What start-up stored is on disk; registered defaults are not.
    UserDefaults onDisk(settingsFile());
    EXPECT_EQ(onDisk.storedValue(QStringLiteral("imageInspectorEXIFFields")).toList(),
              exif->toList());
    EXPECT_TRUE(onDisk.hasStoredValue(QStringLiteral("storedHints")));
    EXPECT_TRUE(onDisk.hasStoredValue(QStringLiteral("alreadyViewedMessagesIdList")));
    EXPECT_TRUE(onDisk.hasStoredValue(QStringLiteral("defaultProjectDirectory")));
    // The level of 0.5 read above comes from the registered defaults alone, so the file holds no
    // value for it.
    EXPECT_FALSE(onDisk.hasStoredValue(QStringLiteral("zoomLevel")));
}

TEST_F(DefaultsCenterTest, ShippedListsSurviveARestartUnchanged)
{
    DefaultsCenter &first = launch();
    QVariantList fields = first.imageInspectorEXIFFields();
    ASSERT_FALSE(fields.isEmpty());
    // toMap() returns a copy, so the changed entry has to be put back into the list before the
    // list is stored.
    QVariantMap entry = fields.first().toMap();
    // Flips the one value that belongs to the user. Start-up must not take the difference for an
    // outdated list and restore the shipped one.
    entry.insert(QStringLiteral("checked"), !entry.value(QStringLiteral("checked")).toBool());
    fields[0] = entry;
    first.setImageInspectorEXIFFields(fields);
    const QVariantList ratios = first.possibleFrameRatio();
    // The next launch reads the file, so the change has to reach the disk first.
    first.userDefaults().synchronize();

    DefaultsCenter &second = launch();
    EXPECT_EQ(second.imageInspectorEXIFFields(), fields);
    EXPECT_EQ(second.possibleFrameRatio(), ratios);
}

// The program's store reads another file when the settings folder changes after start-up; that
// file gets the shipped lists as a launch would give them, on disk too. A centre over the
// store that has gone is not called.
TEST_F(DefaultsCenterTest, ASettingsFolderChosenAfterStartUpGetsTheShippedLists)
{
    // An unreadable resource yields an empty list, which the assertions below turn into a failure.
    // Otherwise two empty lists could match and prove nothing.
    const auto resourceList = [](const char *name) {
        const std::optional<QVariant> value = PlistSupport::variantFromData(
            FoundationTest::readFile(testResourceDirectory() + QLatin1Char('/')
                                     + QLatin1String(name) + QStringLiteral(".plist")),
            64, nullptr);
        return value ? value->toList() : QVariantList();
    };
    const QVariantList ratios = resourceList("FrameRatioList");
    const QVariantList fields = resourceList("EXIFFieldsDefaults");
    ASSERT_FALSE(ratios.isEmpty());
    ASSERT_FALSE(fields.isEmpty());
    // The shared centre must exist before the folder changes, so that its start-up is over and the
    // lists below can only come from its reaction to the change.
    DefaultsCenter &shared = DefaultsCenter::sharedInstance();
    {
        // Lives only inside this block. If the store still kept a link to it, the change of folder
        // below would reach a destroyed object.
        DefaultsCenter shortLived(UserDefaults::standardUserDefaults());
    }
    // Constructing a second temporary home is what changes the settings folder; the test itself
    // never tells the centre to reload.
    ScopedFolvaraHome later;
    EXPECT_EQ(shared.possibleFrameRatio(), ratios);
    EXPECT_EQ(shared.imageInspectorEXIFFields(), fields);
    EXPECT_FALSE(shared.defaultProjectDirectory().isEmpty());
    // Reads the file at the new place through a separate store, so the check covers the disk and
    // not just values in memory. The path check confirms that it really lies in the later home.
    UserDefaults onDisk(UserDefaults::standardUserDefaults().filePath());
    EXPECT_TRUE(onDisk.filePath().startsWith(later.path()));
    EXPECT_EQ(onDisk.storedValue(QStringLiteral("possibleFrameRatio")).toList(), ratios);
}

TEST_F(DefaultsCenterTest, AccessorsUseTheirKeysAndMissingValuesReadAsNothing)
{
    // Without UserDefaults.plist nothing is registered, so a setting that was never stored has no
    // value to fall back on and reads as zero, false or empty.
    useResources(std::nullopt, QVariantList(), QVariantList());
    DefaultsCenter &defaults = launch();
    UserDefaults &store = defaults.userDefaults();

    EXPECT_EQ(defaults.mouseScrolling(), 0);
    EXPECT_FALSE(defaults.horizontalScrolling());
    EXPECT_EQ(defaults.zoomLevel(), 0.0f);
    EXPECT_TRUE(defaults.installedBuildID().isNull());
    EXPECT_TRUE(defaults.mainWindowProperty().isEmpty());

    // 1.25 and 0.75 are exact in binary, so the float written and the double read back can be
    // compared without a tolerance.
    defaults.setZoomLevel(1.25f);
    EXPECT_EQ(store.value(QStringLiteral("zoomLevel")).toDouble(), 1.25);
    EXPECT_EQ(defaults.zoomLevel(), 1.25f);
    defaults.setJPEGOutputQuality(0.75f);
    EXPECT_EQ(store.value(QStringLiteral("JPEGOutputQuality")).toDouble(), 0.75);
    // The largest signed 64-bit number; a detour through a double would not preserve it.
    defaults.setCloudProofingRevertCount(9223372036854775807LL);
    EXPECT_EQ(defaults.cloudProofingRevertCount(), 9223372036854775807LL);
    defaults.setIsAcceptedLicenseAgreement(true);
    EXPECT_TRUE(store.value(QStringLiteral("isAcceptedLicenseAgreement")).toBool());
    defaults.setDefaultFontSize(12.5);
    EXPECT_EQ(defaults.defaultFontSize(), 12.5);

    defaults.setLastUsedWatermark(QStringLiteral("/tmp/mark.png"));
    EXPECT_EQ(defaults.lastUsedWatermark(), QStringLiteral("/tmp/mark.png"));
    // Passing nothing removes the key instead of storing an empty value. The same holds for the
    // window properties below.
    defaults.setLastUsedWatermark(std::nullopt);
    EXPECT_FALSE(store.hasStoredValue(QStringLiteral("lastUsedWatermark")));
    const QVariantMap window{{QStringLiteral("split"), 240.0}};
    defaults.setMainWindowProperty(window);
    EXPECT_EQ(defaults.mainWindowProperty(), window);
    defaults.setMainWindowProperty(std::nullopt);
    EXPECT_FALSE(store.hasStoredValue(QStringLiteral("mainWindowProperty")));

    // Ties the number of settings down, so adding or removing one has to be reflected here.
    EXPECT_EQ(DefaultsCenter::settingKeys().size(), 70);
    // Access by name reaches the same value as the typed accessor. An unknown name is refused with
    // false on writing and gives an invalid value on reading.
    EXPECT_TRUE(defaults.setValueForSetting(QStringLiteral("spreadBarDisplay"), 2));
    EXPECT_EQ(defaults.spreadBarDisplay(), 2);
    EXPECT_FALSE(defaults.setValueForSetting(QStringLiteral("noSuchSetting"), 2));
    EXPECT_FALSE(defaults.valueForSetting(QStringLiteral("noSuchSetting")).isValid());
}

TEST_F(DefaultsCenterTest, AccessorNamesMapToTheirSettings)
{
    struct Case
    {
        const char *name;
        std::optional<DefaultsCenter::Accessor> expected;
    };
    // A setter reads 'set', the key with a capital first letter, and a colon; any other form is
    // looked up as a getter. 'setZoomLevel:' leads to 'zoomLevel', but 'setJPEGOutputQuality:'
    // keeps its capital, because the key itself is 'JPEGOutputQuality'. 'settings' begins with
    // 'set' and is still no setter, and 'ZoomLevel' fails because the case of a getter counts.
    const Case cases[] = {
        {"setZoomLevel:",
         DefaultsCenter::Accessor{QStringLiteral("zoomLevel"), true, SettingKind::Float}},
        {"zoomLevel",
         DefaultsCenter::Accessor{QStringLiteral("zoomLevel"), false, SettingKind::Float}},
        {"setJPEGOutputQuality:",
         DefaultsCenter::Accessor{QStringLiteral("JPEGOutputQuality"), true, SettingKind::Float}},
        {"isAcceptedLicenseAgreement",
         DefaultsCenter::Accessor{QStringLiteral("isAcceptedLicenseAgreement"), false,
                                  SettingKind::Flag}},
        {"setStoredHints:",
         DefaultsCenter::Accessor{QStringLiteral("storedHints"), true, SettingKind::TextArray}},
        {"settings", std::nullopt},
        {"setNoSuchThing:", std::nullopt},
        {"ZoomLevel", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DefaultsCenter::accessorForName(QString::fromLatin1(c.name)), c.expected);
    }
}

TEST_F(DefaultsCenterTest, HintsAndMessageIdentifiersAreKeptOnce)
{
    DefaultsCenter &defaults = launch();
    EXPECT_EQ(defaults.storedHints(), QStringList());
    // Null and empty hashes are both ignored, so they never enter the list.
    defaults.storeHintWithHash(QString());
    defaults.storeHintWithHash(QStringLiteral(""));
    EXPECT_TRUE(defaults.storedHints().isEmpty());
    defaults.storeHintWithHash(QStringLiteral("abc"));
    // A repeated hash leaves the list as it is, and the others keep the order in which they were
    // first stored.
    defaults.storeHintWithHash(QStringLiteral("abc"));
    defaults.storeHintWithHash(QStringLiteral("def"));
    EXPECT_EQ(defaults.storedHints(), QStringList({QStringLiteral("abc"), QStringLiteral("def")}));
    EXPECT_TRUE(defaults.wasUsedHintWithHash(QStringLiteral("abc")));
    EXPECT_FALSE(defaults.wasUsedHintWithHash(QStringLiteral("xyz")));

    defaults.storeFVMessageId(QStringLiteral("m1"));
    defaults.storeFVMessageId(QStringLiteral("m1"));
    EXPECT_EQ(defaults.alreadyViewedMessagesIdList(), QStringList({QStringLiteral("m1")}));
    EXPECT_TRUE(defaults.isUserAlreadySawThisMessage(QStringLiteral("m1")));
    EXPECT_FALSE(defaults.isUserAlreadySawThisMessage(QStringLiteral("m2")));
}

TEST_F(DefaultsCenterTest, EXIFFieldListIsReplacedOnlyWhenNamesOrCountChange)
{
    // The stored lists below reverse the 'checked' marks of this resource, so the comparison shows
    // which of the two lists survived.
    const QVariantList resource = {
        exifEntry(QStringLiteral("Make"), QStringLiteral("EXIFFieldMake"), true),
        exifEntry(QStringLiteral("ISO"), QStringLiteral("EXIFFieldISO"), false)};
    useResources(std::nullopt, resource, QVariantList());
    struct Case
    {
        const char *name;
        QVariantList stored;
        bool replaced;
    };
    // Field names, display names and the number of entries decide; 'checked' does not. One changed
    // name is enough to replace the list.
    const Case cases[] = {
        {"only checked differs",
         {exifEntry(QStringLiteral("Make"), QStringLiteral("EXIFFieldMake"), false),
          exifEntry(QStringLiteral("ISO"), QStringLiteral("EXIFFieldISO"), true)},
         false},
        {"display name changed",
         {exifEntry(QStringLiteral("Make"), QStringLiteral("EXIFFieldMaker"), false),
          exifEntry(QStringLiteral("ISO"), QStringLiteral("EXIFFieldISO"), true)},
         true},
        {"field name changed",
         {exifEntry(QStringLiteral("Make"), QStringLiteral("EXIFFieldMake"), false),
          exifEntry(QStringLiteral("ISOSpeed"), QStringLiteral("EXIFFieldISO"), true)},
         true},
        {"one entry less",
         {exifEntry(QStringLiteral("Make"), QStringLiteral("EXIFFieldMake"), false)},
         true},
        {"empty", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the case's list as an earlier run would have left it, then synchronises and
        // launches so that start-up finds it on disk.
        freshStore().setValue(QStringLiteral("imageInspectorEXIFFields"), c.stored);
        m_store->synchronize();
        DefaultsCenter &defaults = launch();
        // A replacement takes the resource as a whole. With a changed display name, the user's
        // unchecked 'Make' therefore becomes checked again.
        EXPECT_EQ(defaults.imageInspectorEXIFFields(), c.replaced ? resource : c.stored);
    }
}

TEST_F(DefaultsCenterTest, FrameRatioListIsReplacedWhenAnyValueDiffers)
{
    // The ratio 2 / 3 is computed as a float and then widened, giving about 0.66666669. It has to
    // pass through the property list without loss for the final comparison to hold.
    const QVariantList resource = {ratioEntry(QStringLiteral("1:1"), 1.0, true),
                                   ratioEntry(QStringLiteral("3:2"), double(2.0f / 3.0f), true)};
    useResources(std::nullopt, QVariantList(), resource);
    struct Case
    {
        const char *name;
        QVariantList stored;
    };
    // Whole entries are compared here, so a changed 'ratioEnabled' also brings the resource back.
    // 0.6667 is close to the shipped ratio but not equal, and a key that the resource lacks counts
    // as a difference too.
    const Case cases[] = {
        {"enabled differs", {ratioEntry(QStringLiteral("1:1"), 1.0, false), resource[1]}},
        {"value differs", {resource[0], ratioEntry(QStringLiteral("3:2"), 0.6667, true)}},
        {"extra key",
         {resource[0],
          [&] {
              QVariantMap entry = resource[1].toMap();
              entry.insert(QStringLiteral("note"), QStringLiteral("x"));
              return QVariant(entry);
          }()}},
        {"missing", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults &store = freshStore();
        // An empty list marks the case in which the key is absent altogether, so it is removed
        // rather than stored empty.
        if (c.stored.isEmpty())
            store.removeValue(QStringLiteral("possibleFrameRatio"));
        else
            store.setValue(QStringLiteral("possibleFrameRatio"), c.stored);
        store.synchronize();
        EXPECT_EQ(launch().possibleFrameRatio(), resource);
    }
}

TEST_F(DefaultsCenterTest, MissingResourcesRegisterNothingAndEmptyTheLists)
{
    useResources(std::nullopt, std::nullopt, std::nullopt);
    UserDefaults &store = freshStore();
    // Seeds a list that an earlier run might have stored, to show that a missing resource empties
    // it.
    store.setValue(
        QStringLiteral("imageInspectorEXIFFields"),
        QVariantList{exifEntry(QStringLiteral("Make"), QStringLiteral("EXIFFieldMake"), true)});
    store.synchronize();
    DefaultsCenter &defaults = launch();
    EXPECT_EQ(defaults.zoomLevel(), 0.0f);
    EXPECT_FALSE(defaults.displayColorProfileWarning());
    EXPECT_TRUE(defaults.imageInspectorEXIFFields().isEmpty());
    // The list is stored as empty rather than removed, so the key is still there.
    EXPECT_TRUE(defaults.userDefaults().hasStoredValue(QStringLiteral("imageInspectorEXIFFields")));
    EXPECT_TRUE(defaults.possibleFrameRatio().isEmpty());
    EXPECT_TRUE(defaults.userDefaults().registeredDefaults().isEmpty());
}

TEST_F(DefaultsCenterTest, CrashDataIsNeverSentByDefault)
{
    // The resource asks for sending, and start-up still has to end with it switched off. The zoom
    // level in the same file proves that the file was read and that only this one value was
    // overruled.
    useResources(QVariantMap{{QStringLiteral("shouldSendCRSentryData"), true},
                             {QStringLiteral("zoomLevel"), 2.0}},
                 QVariantList(), QVariantList());
    DefaultsCenter &defaults = launch();
    EXPECT_FALSE(defaults.shouldSendCRSentryData());
    EXPECT_EQ(defaults.zoomLevel(), 2.0f);
    // The user's own choice made afterwards does take effect.
    defaults.setShouldSendCRSentryData(true);
    EXPECT_TRUE(defaults.shouldSendCRSentryData());
}

TEST_F(DefaultsCenterTest, ExistingProjectFolderIsKept)
{
    UserDefaults &store = freshStore();
    store.setValue(QStringLiteral("defaultProjectDirectory"), QStringLiteral("/srv/albums"));
    store.synchronize();
    EXPECT_EQ(launch().defaultProjectDirectory(), QStringLiteral("/srv/albums"));
    // The launch above replaced the store, so the reference taken at the beginning is no longer
    // valid and the current one is reached through m_store.
    m_store->setValue(QStringLiteral("defaultProjectDirectory"), QStringLiteral(""));
    m_store->synchronize();
    // An empty path counts as no choice, so start-up fills in the documents folder again.
    EXPECT_EQ(launch().defaultProjectDirectory(),
              m_home.filePath(QStringLiteral("home/Documents")));
}

TEST_F(DefaultsCenterTest, StoredNewProjectChoiceIsValidated)
{
    // These four keys are required and must hold text; 'albumSubtype' is optional, but it must be
    // text when present.
    const QVariantMap valid{{QStringLiteral("selectedCompany"), QStringLiteral("ACME")},
                            {QStringLiteral("albumOrientation"), QStringLiteral("landscape")},
                            {QStringLiteral("specificationSize"), QStringLiteral("30x20")},
                            {QStringLiteral("albumName"), QStringLiteral("Flush")}};
    // Both helpers change a copy, so the valid choice stays intact for the other cases.
    const auto without = [&](const QString &key) {
        QVariantMap map = valid;
        map.remove(key);
        return map;
    };
    const auto with = [&](const QString &key, const QVariant &value) {
        QVariantMap map = valid;
        map.insert(key, value);
        return map;
    };
    struct Case
    {
        const char *name;
        QVariant value;
        QString message;
    };
    // A null message marks a choice that must be accepted. The order of the checks is part of the
    // expectation: the map that has only a numeric orientation is reported for its missing
    // company, not for the wrong type. The type named at the end of a message is the one of the
    // stored value, so qint64 appears as qlonglong.
    const Case cases[] = {
        {"valid", valid, QString()},
        {"valid with subtype", with(QStringLiteral("albumSubtype"), QStringLiteral("matted")),
         QString()},
        {"no dictionary", QStringList{QStringLiteral("x")},
         QStringLiteral(
             "aStoredDictionary should be NSDictionary class. But recived QStringList class")},
        {"without album name", without(QStringLiteral("albumName")),
         QStringLiteral(
             "aStoredDictionary should contain value for albumName key. But recived nil.")},
        {"company checked first", QVariantMap{{QStringLiteral("albumOrientation"), qint64(4)}},
         QStringLiteral(
             "aStoredDictionary should contain value for selectedCompany key. But recived nil.")},
        {"orientation not text", with(QStringLiteral("albumOrientation"), qint64(4)),
         QStringLiteral("In aStoredDictionary value for albumOrientation key must be NSString. But "
                        "recived qlonglong.")},
        {"subtype not text", with(QStringLiteral("albumSubtype"), 3.5),
         QStringLiteral("In aStoredDictionary value for albumSubtype key must be NSString. But "
                        "recived double.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FVError error;
        const bool valid = DefaultsCenter::validateLastUsedProjectDictionary(c.value, &error);
        // Validity and a null message have to agree. The error is examined only for a rejected
        // value, because acceptance sets no expectation on it.
        EXPECT_EQ(valid, c.message.isNull());
        if (!c.message.isNull()) {
            EXPECT_EQ(error.code, 9000);
            EXPECT_EQ(error.domain, QStringLiteral("com.example.Folvara"));
            EXPECT_EQ(error.message, c.message);
        }
    }
}

TEST_F(DefaultsCenterTest, OldNewProjectChoiceMigratesOnlyWhenValid)
{
    // A complete choice under the old key 'newProjectStoredValues'. Start-up is expected to move
    // it to 'createProjectStoredValues'.
    const QVariantMap valid{{QStringLiteral("selectedCompany"), QStringLiteral("ACME")},
                            {QStringLiteral("albumOrientation"), QStringLiteral("square")},
                            {QStringLiteral("specificationSize"), QStringLiteral("20x20")},
                            {QStringLiteral("albumName"), QStringLiteral("Lay-flat")}};
    UserDefaults &store = freshStore();
    store.setValue(QStringLiteral("newProjectStoredValues"), valid);
    store.synchronize();
    DefaultsCenter &migrated = launch();
    EXPECT_EQ(migrated.createProjectStoredValues(), valid);
    // A temporary store over the same file shows that the old key has gone from the disk as well,
    // so the next launch has nothing left to migrate.
    EXPECT_FALSE(
        UserDefaults(settingsFile()).hasStoredValue(QStringLiteral("newProjectStoredValues")));

    QVariantMap invalid = valid;
    invalid.remove(QStringLiteral("albumName"));
    m_store->setValue(QStringLiteral("newProjectStoredValues"), invalid);
    // The first half has stored a migrated choice under this key. Left in place, it would hide
    // whether the invalid one was taken over.
    m_store->removeValue(QStringLiteral("createProjectStoredValues"));
    m_store->synchronize();
    // Has to exist before the launch, because the message is logged during start-up.
    LogCapture log;
    DefaultsCenter &kept = launch();
    EXPECT_TRUE(kept.createProjectStoredValues().isEmpty());
    // A rejected choice is left under its old key unchanged, so nothing is lost by the failed
    // migration.
    EXPECT_EQ(kept.userDefaults().value(QStringLiteral("newProjectStoredValues")).toMap(), invalid);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Folvara could not validate old stored dictionary with last used album company. Error: "
        "aStoredDictionary should contain value for albumName key. But recived nil.")));
}

TEST_F(DefaultsCenterTest, EXIFFieldIsShownOnlyForOneCheckedEntry)
{
    DefaultsCenter &defaults = launch();
    // Sets the list directly and launches no further, so start-up does not compare it with the
    // shipped one.
    defaults.setImageInspectorEXIFFields(
        QVariantList{exifEntry(QStringLiteral("Make"), QStringLiteral("EXIFFieldMake"), true),
                     exifEntry(QStringLiteral("ISO"), QStringLiteral("EXIFFieldISO"), false),
                     exifEntry(QStringLiteral("Flash"), QStringLiteral("EXIFFieldFlash"), true),
                     exifEntry(QStringLiteral("Flash"), QStringLiteral("EXIFFieldFlash"), true)});
    struct Case
    {
        const char *field;
        bool shown;
    };
    // A field is shown only if exactly one entry matches and is checked. 'Flash' is checked twice
    // and stays hidden, just like the unchecked 'ISO' and 'Model', which has no entry.
    const Case cases[] = {{"Make", true}, {"ISO", false}, {"Flash", false}, {"Model", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(defaults.shouldDisplayEXIFDataField(QString::fromLatin1(c.field)), c.shown);
    }
}

TEST(KeyToLocalizedStringTransformerTest, TurnsKeysIntoTextAndAnythingElseIntoEmptyText)
{
    // The transformer is found by its registered name, so this also covers the registration.
    const ValueTransformer *transformer = ValueTransformer::valueTransformerForName(
        QStringLiteral("KeyToLocalizedStringTransformer"));
    ASSERT_NE(transformer, nullptr);
    EXPECT_FALSE(transformer->allowsReverseTransformation());
    struct Case
    {
        const char *name;
        QVariant value;
        QString text;
    };
    // A key without a translation comes back as itself. A number is not converted: 12 gives empty
    // text, not '12'.
    const Case cases[] = {
        {"known key", QStringLiteral("OkPopupAlertButton"), QStringLiteral("OK")},
        {"unknown key", QStringLiteral("NoSuchKey"), QStringLiteral("NoSuchKey")},
        {"nothing", QVariant(), QString(QLatin1String(""))},
        {"number", 12, QString(QLatin1String(""))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant result = transformer->transformedValue(c.value);
        // The type is checked separately, because an invalid value would also read as empty text
        // in the comparison below.
        EXPECT_EQ(result.typeId(), QMetaType::QString);
        EXPECT_EQ(result.toString(), c.text);
    }
}
