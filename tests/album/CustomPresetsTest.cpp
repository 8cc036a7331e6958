/*
 * Checks the custom album presets against the property list file they are loaded from and written
 * to. Each test puts a state on disk, or leaves the file absent, before makeCatalogue() builds the
 * catalogue, then compares the list from getCustomPresets() with the file read back. Adding,
 * saving and removing a preset change both the list and the file, while edits made straight in the
 * list stay in memory until something writes. A failed write must leave the list as it was.
 */
#include "CatalogueTestSupport.h"

#include <foundation/LocalizedStrings.h>
#include <platform/CrashReportClient.h>
#include <platform/PlistSupport.h>

#include <gtest/gtest.h>

#include <TestFiles.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

/// The presets as the file holds them.
QVariantList presetsInFile()
{
    QString problem;
    // Data that does not parse gives an empty list: the missing value becomes a null QVariant,
    // whose toList() is empty. The text in `problem` is dropped, so a test sees such a failure
    // only through the size or the contents.
    return PlistSupport::variantFromData(readFile(AlbumSpecifications::customPresetsFilePath()), 8,
                                         &problem)
        .value_or(QVariant())
        .toList();
}

QByteArray xmlOf(const QVariant &value)
{
    return PlistSupport::toXml(PlistSupport::fromVariant(value).get());
}

QVariantMap preset(const QString &name, double width = 30.0)
{
    // Starting from the default preset gives the full set of keys. The date, the width of 30.0 and
    // unit 1 then set the entry apart from the default, which has an empty date, 20.0 and unit 0.
    QVariantMap made = AlbumSpecifications::defaultPreset();
    made.insert("name", name);
    made.insert("creationDate", "3 March 2024 at 10:15:00");
    made.insert("spreadWidth", width);
    made.insert("unit", qint64(1));
    return made;
}

QStringList namesOf(const QList<QVariantMap> &presets)
{
    QStringList names;
    for (const QVariantMap &entry : presets)
        names.append(entry.value("name").toString());
    return names;
}

QString defaultName()
{
    return LocalizedStrings::text("DefaultPresetName");
}

} // namespace

using CustomPresetsTest = CatalogueTest;

TEST_F(CustomPresetsTest, FirstLaunchWritesTheDefaultPreset)
{
    // With a file already in place the catalogue would load it, and the first-launch path would
    // not run.
    ASSERT_FALSE(QFileInfo::exists(AlbumSpecifications::customPresetsFilePath()));
    const auto catalogue = makeCatalogue();

    const QVariantMap expected{
        {"name", defaultName()},
        {"creationDate", ""},
        {"modified", false},
        {"unit", qint64(0)},
        {"firstSpreadIsPage", false},
        {"fullSpreadSupport", true},
        {"dpi", 300.0},
        {"spreadWidth", 20.0},
        {"spreadHeight", 10.0},
        {"bleedWidth", 0.0},
        {"bleedHeight", 0.0},
        {"safeZoneWidth", 0.0},
        {"safeZoneHeight", 0.0},
        {"firstSpreadType", qint64(0)},
        {"lastSpreadType", qint64(0)},
        {"insideBleed", qint64(0)},
        {"insideSafeZone", qint64(0)},
    };
    EXPECT_EQ(catalogue->getCustomPresets(), QList<QVariantMap>{expected});
    // Nothing has been added or saved yet, so this also shows that building the catalogue is what
    // wrote the file.
    EXPECT_EQ(presetsInFile(), QVariantList{expected});
    // The kinds of the values, as the editor and older files expect them.
    const QByteArray xml = readFile(AlbumSpecifications::customPresetsFilePath());
    EXPECT_TRUE(xml.startsWith("<?xml"));
    const QString text = QString::fromUtf8(xml);
    // The pattern stops after 300, so both 300 and 300.0 match; what counts is that the value is a
    // real and not an integer.
    EXPECT_TRUE(text.contains(QRegularExpression("<key>dpi</key>\\s*<real>300")));
    EXPECT_TRUE(text.contains(QRegularExpression("<key>unit</key>\\s*<integer>0</integer>")));
    EXPECT_TRUE(text.contains(QRegularExpression("<key>fullSpreadSupport</key>\\s*<true/>")));
}

// Only the default preset is completed on loading. The user's preset, stored without the same two
// keys, must come back without them.
TEST_F(CustomPresetsTest, AnOldDefaultPresetGetsItsInsideValuesInMemoryOnly)
{
    QVariantMap old = AlbumSpecifications::defaultPreset();
    old.remove("insideBleed");
    old.remove("insideSafeZone");
    QVariantMap user = preset("Wide");
    user.remove("insideBleed");
    user.remove("insideSafeZone");
    // The exact bytes are kept because the last check compares them: had the two added keys been
    // written back, the file would differ.
    const QByteArray stored = xmlOf(QVariantList{old, user});
    ASSERT_TRUE(CatalogueFixtures::writeFile(AlbumSpecifications::customPresetsFilePath(), stored));

    const auto catalogue = makeCatalogue();
    const QList<QVariantMap> &presets = catalogue->getCustomPresets();
    ASSERT_EQ(presets.size(), 2);
    EXPECT_EQ(presets.at(0), AlbumSpecifications::defaultPreset());
    EXPECT_FALSE(presets.at(1).contains("insideBleed"));
    EXPECT_EQ(readFile(AlbumSpecifications::customPresetsFilePath()), stored);
}

TEST_F(CustomPresetsTest, AddModifyRemoveAndReset)
{
    const auto catalogue = makeCatalogue();
    // The reference follows every call below, and the reset further down edits the catalogue's own
    // list through it. A copy would show neither.
    QList<QVariantMap> &presets = catalogue->getCustomPresets();

    // Adding: appended after the default preset, then always right after it.
    EXPECT_TRUE(catalogue->addPreset(preset("Wide")));
    // "Wide" went in at position 1; "Tall" now takes position 1 and moves "Wide" to 2, which is
    // why the edit below starts from presets.at(2).
    EXPECT_TRUE(catalogue->addPreset(preset("Tall")));
    EXPECT_EQ(namesOf(presets), (QStringList{defaultName(), "Tall", "Wide"}));
    EXPECT_EQ(presetsInFile().size(), 3);

    // Saving an edited preset: found by its name without the editor's suffix.
    QVariantMap edited = presets.at(2);
    edited.insert("name", "Wide" + LocalizedStrings::text("PresetModifiedText"));
    edited.insert("modified", true);
    edited.insert("spreadWidth", 44.0);
    // The map is passed by reference and changed as well: the suffix goes and `modified` turns
    // false, so the caller's map ends up equal to the stored entry.
    catalogue->saveModifiedPreset(edited);
    EXPECT_EQ(edited.value("name"), "Wide");
    EXPECT_EQ(edited.value("modified"), false);
    EXPECT_EQ(presets.at(2), edited);
    EXPECT_EQ(presetsInFile().at(2).toMap().value("spreadWidth"), 44.0);

    // Only the suffix is taken off, not the same text inside a name.
    EXPECT_TRUE(catalogue->addPreset(preset("Odd [modified] one")));
    // The suffix is spelled out here, while the edit above takes it from PresetModifiedText, so
    // this step finds its preset only as long as the two texts agree.
    QVariantMap odd = preset("Odd [modified] one [modified]", 12.0);
    catalogue->saveModifiedPreset(odd);
    EXPECT_EQ(presets.at(1).value("name"), "Odd [modified] one");
    EXPECT_EQ(presets.at(1).value("spreadWidth"), 12.0);

    // A name nobody has: nothing changes, nothing is written.
    const QByteArray before = readFile(AlbumSpecifications::customPresetsFilePath());
    QVariantMap unknown = preset("Nobody [modified]");
    catalogue->saveModifiedPreset(unknown);
    catalogue->removePreset(preset("Nobody"));
    EXPECT_EQ(namesOf(presets), (QStringList{defaultName(), "Odd [modified] one", "Tall", "Wide"}));
    EXPECT_EQ(readFile(AlbumSpecifications::customPresetsFilePath()), before);

    catalogue->removePreset(preset("Tall"));
    EXPECT_EQ(namesOf(presets), (QStringList{defaultName(), "Odd [modified] one", "Wide"}));
    EXPECT_EQ(presetsInFile().size(), 3);

    // Resetting keeps the creation date; the file waits for the next write.
    QVariantMap &first = presets[0];
    first.insert("spreadWidth", 50.0);
    // The date must survive the reset, while the width of 50.0 must go back to the default.
    first.insert("creationDate", "kept");
    AlbumSpecifications::resetPresetToDefaultValues(first);
    QVariantMap expected = AlbumSpecifications::defaultPreset();
    expected.insert("creationDate", "kept");
    EXPECT_EQ(first, expected);
    // The file still holds the empty date from the first write, as neither the direct edits nor
    // the reset touched it.
    EXPECT_EQ(presetsInFile().at(0).toMap().value("creationDate"), "");

    // What the next run reads.
    const auto again = makeCatalogue();
    EXPECT_EQ(namesOf(again->getCustomPresets()),
              (QStringList{defaultName(), "Odd [modified] one", "Wide"}));
}

TEST_F(CustomPresetsTest, AnUnwritableFileTakesTheNewPresetOutAgain)
{
    const auto catalogue = makeCatalogue();
    // A folder in the file's place cannot be replaced by the new file.
    const QString path = AlbumSpecifications::customPresetsFilePath();
    ASSERT_TRUE(QFile::remove(path));
    // The inner folder keeps the one at `path` from being empty, so it cannot be cleared away as
    // an empty folder either.
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));

    EXPECT_FALSE(catalogue->addPreset(preset("Wide")));
    // A preset that could not be stored must not stay in the list, or memory and file would drift
    // apart.
    EXPECT_EQ(namesOf(catalogue->getCustomPresets()), QStringList{defaultName()});
    EXPECT_FALSE(catalogue->savePresetsToFile());
}

TEST_F(CustomPresetsTest, ADamagedFileGivesTheDefaultListAndIsReportedAndKept)
{
    struct Case
    {
        const char *name;
        QByteArray content;
    };
    // The first content does not parse, the next two parse but have the wrong shape, and the last
    // is a proper list without even a default preset in it.
    const Case cases[] = {
        {"not a property list", "custom presets, hand-edited"},
        {"a record at the top", xmlOf(AlbumSpecifications::defaultPreset())},
        {"a text in the list", xmlOf(QVariantList{QVariant("Wide")})},
        {"an empty list", xmlOf(QVariantList{})},
    };
    const QString path = AlbumSpecifications::customPresetsFilePath();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(CatalogueFixtures::writeFile(path, c.content));
        // The client is shared by all the cases, so an entry left by the case before could
        // otherwise satisfy the checks below.
        CrashReportClient::shared().clear();
        std::unique_ptr<AlbumSpecifications> catalogue;
        {
            // The capture covers only the loading, so the message must come from there. The
            // catalogue is declared outside the block to outlive it.
            LogCapture log;
            catalogue = makeCatalogue();
            EXPECT_TRUE(log.contains("custom presets file"));
        }
        EXPECT_EQ(catalogue->getCustomPresets(),
                  QList<QVariantMap>{AlbumSpecifications::defaultPreset()});
        ASSERT_FALSE(CrashReportClient::shared().entries().isEmpty());
        EXPECT_TRUE(CrashReportClient::shared().entries().constLast().text.contains(path));
        // From the second case on, a copy from the case before is already there, so this also
        // needs the newer content to replace it.
        EXPECT_EQ(readFile(path + ".damaged"), c.content);
        // The damaged file is only replaced by the next write.
        EXPECT_EQ(readFile(path), c.content);
    }
}
