/*
 * Checks where the program keeps its data, settings, home and temporary folders, with FOLVARA_HOME
 * in force and without it. The first test nests two ScopedFolvaraHome objects: the paths must
 * follow the inner one while it lives and return to the outer one afterwards. The second changes
 * the process environment directly and puts the old value back at its end.
 */
#include <platform/AppLocations.h>

#include <QDir>
#include <QFileInfo>

#include <TestEnvironment.h>

#include <gtest/gtest.h>

TEST(AppLocationsTest, FollowFolvaraHome)
{
    ScopedFolvaraHome home;
    // The directories are compared as plain strings, so the expected ones start from the absolute
    // form too.
    const QString root = QFileInfo(home.path()).absoluteFilePath();
    EXPECT_EQ(AppLocations::applicationSupportDirectory(), root + QStringLiteral("/data"));
    EXPECT_EQ(AppLocations::settingsDirectory(), root + QStringLiteral("/config"));
    EXPECT_EQ(AppLocations::homeDirectory(), root + QStringLiteral("/home"));
    EXPECT_EQ(AppLocations::temporaryDirectory(), root + QStringLiteral("/tmp"));
    // Nothing is created on the way.
    EXPECT_TRUE(QDir(root).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    {
        ScopedFolvaraHome other;
        EXPECT_EQ(AppLocations::settingsDirectory(),
                  QFileInfo(other.path()).absoluteFilePath() + QStringLiteral("/config"));
    }
    EXPECT_EQ(AppLocations::settingsDirectory(), root + QStringLiteral("/config"));
}

TEST(AppLocationsTest, WithoutFolvaraHomeUseTheUserFolders)
{
    const QByteArray previous = qgetenv("FOLVARA_HOME");
    // qgetenv gives an empty array both for an unset variable and for an empty one; this flag
    // tells them apart when restoring.
    const bool wasSet = qEnvironmentVariableIsSet("FOLVARA_HOME");
    qunsetenv("FOLVARA_HOME");
    EXPECT_TRUE(AppLocations::folvaraHome().isEmpty());
    EXPECT_EQ(AppLocations::homeDirectory(), QDir::cleanPath(QDir::homePath()));
    EXPECT_EQ(AppLocations::temporaryDirectory(), QDir::cleanPath(QDir::tempPath()));
    const QString support = AppLocations::applicationSupportDirectory();
    const QString settings = AppLocations::settingsDirectory();
    EXPECT_FALSE(support.isEmpty());
    EXPECT_FALSE(settings.isEmpty());
    EXPECT_NE(support, settings);
    EXPECT_NE(support, QDir::cleanPath(QDir::homePath()));
    if (wasSet)
        qputenv("FOLVARA_HOME", previous);
}
