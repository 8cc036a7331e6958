#include <templates/TemplateLayout.h>
#include <templates/TemplateLibrary.h>

#include <foundation/EncryptedContainer.h>
#include <platform/KeyedArchive.h>
#include <platform/NotificationCenter.h>

#include "TestEnvironment.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

namespace {

const QString kPassword = QStringLiteral("a test password of the store");

TemplateLibraryPtr describedLibrary()
{
    auto library = std::make_shared<TemplateLibrary>();
    library->setName(QStringLiteral("Classic"));
    library->setIsUsers(true);
    library->setPageOrientation(LibraryPageOrientation::Landscape);
    library->setPageWidth(400);
    library->setPageHeight(300);
    library->updateSpreadSize();
    library->setLibraryId(QStringLiteral("classic-id"));
    library->setDisplayName(QStringLiteral("Classic Thin"));
    library->setShortDisplayName(QStringLiteral("Classic"));
    library->setAuthorName(QStringLiteral("Ann Author"));
    library->setAuthorEmail(QStringLiteral("ann@example.com"));
    library->setAuthorWebsite(QStringLiteral("https://example.com"));
    library->setAuthorMetadata(QStringLiteral("{\"k\":1}"));
    library->setPhysicalSpreadSize(QSizeF(7200.123456789, 2700.5));
    library->setAlbumTypeDependent(true);
    library->setHidden(true);
    library->setTemplateGapWidth(0.12);
    library->setEdgeMargins(QList<double>{0.5, 0.6});
    return library;
}

TemplateLayoutPtr layoutOf(const QString &library, const QString &uniqueKey)
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setLibraryName(library);
    layout->setUniqueKey(uniqueKey);
    return layout;
}

} // namespace

TEST(TemplateLibraryTest, InitialValues)
{
    const TemplateLibrary library;
    EXPECT_FALSE(library.isUsers());
    EXPECT_TRUE(library.name().isNull());
    EXPECT_EQ(library.pageOrientation(), LibraryPageOrientation::Unknown);
    EXPECT_EQ(library.pageWidth(), 0.0f);
    EXPECT_EQ(library.spreadWidth(), 0.0f);
    EXPECT_EQ(library.templateGapWidth(), 0.0);
    EXPECT_EQ(library.physicalSpreadSize(), QSizeF(0, 0));
    EXPECT_FALSE(library.hidden());
    EXPECT_FALSE(library.albumTypeDependent());
    EXPECT_FALSE(library.edgeMargins().has_value());
    EXPECT_TRUE(library.displayName().isNull());
    // No user data and no upkeep until readUserInfo().
    EXPECT_FALSE(library.isSaveTimerActive());
    EXPECT_EQ(library.saveInterval(), 60000);
}

TEST(TemplateLibraryTest, SpreadIsTwoPagesSideBySide)
{
    struct Case
    {
        float width, height, spreadWidth, spreadHeight;
    };
    const Case cases[] = {{300, 400, 600, 400}, {1200, 1200, 2400, 1200}, {0.5f, 0.25f, 1, 0.25f}};
    for (const Case &c : cases) {
        TemplateLibrary library;
        library.setPageWidth(c.width);
        library.setPageHeight(c.height);
        library.updateSpreadSize();
        EXPECT_EQ(library.spreadWidth(), c.spreadWidth);
        EXPECT_EQ(library.spreadHeight(), c.spreadHeight);
    }
}

TEST(TemplateLibraryTest, ArchiveKeepsIdentityAndLosesLocalProperties)
{
    const TemplateLibraryPtr original = describedLibrary();
    const QByteArray archive = KeyedArchiver::archivedData(*original);

    FVError error;
    const ArchivablePtr decoded =
        KeyedUnarchiver::unarchivedObject(archive,
                                          {{QString::fromLatin1(TemplateLibrary::kArchiveClassName),
                                            TemplateLibrary::archiveFactory()}},
                                          &error);
    ASSERT_TRUE(decoded) << error.message.toStdString();
    const auto library = std::dynamic_pointer_cast<TemplateLibrary>(decoded);
    ASSERT_TRUE(library);

    EXPECT_EQ(library->name(), QStringLiteral("Classic"));
    EXPECT_TRUE(library->isUsers());
    EXPECT_EQ(library->pageOrientation(), LibraryPageOrientation::Landscape);
    EXPECT_EQ(library->pageWidth(), 400.0f);
    EXPECT_EQ(library->pageHeight(), 300.0f);
    EXPECT_EQ(library->spreadWidth(), 800.0f); // recomputed on decoding
    EXPECT_EQ(library->spreadHeight(), 300.0f);
    EXPECT_EQ(library->libraryId(), QStringLiteral("classic-id"));
    EXPECT_EQ(library->displayName(), QStringLiteral("Classic Thin"));
    EXPECT_EQ(library->shortDisplayName(), QStringLiteral("Classic"));
    EXPECT_EQ(library->authorName(), QStringLiteral("Ann Author"));
    EXPECT_EQ(library->authorEmail(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(library->authorWebsite(), QStringLiteral("https://example.com"));
    EXPECT_EQ(library->authorMetadata(), QStringLiteral("{\"k\":1}"));
    EXPECT_TRUE(library->albumTypeDependent());
    // The physical size passes through single precision.
    EXPECT_EQ(library->physicalSpreadSize().width(), double(float(7200.123456789)));
    EXPECT_NE(library->physicalSpreadSize().width(), 7200.123456789);
    EXPECT_EQ(library->physicalSpreadSize().height(), 2700.5);
    // Not archived.
    EXPECT_FALSE(library->hidden());
    EXPECT_EQ(library->templateGapWidth(), 0.0);
    EXPECT_FALSE(library->edgeMargins().has_value());
    EXPECT_FALSE(library->isSaveTimerActive());
}

TEST(TemplateLibraryTest, ArchiveWritesExactlyTheLibraryKeys)
{
    const QByteArray archive = KeyedArchiver::archivedData(*describedLibrary());
    QStringList present;
    QStringList absent;
    const ArchiveFactory inspect = [&](KeyedUnarchiver &decoder) -> ArchivablePtr {
        for (const char *key :
             {"custom", "name", "orientation", "width", "height", "library_id",
              "library_display_name", "library_short_display_name", "author_name", "author_email",
              "author_website", "author_metadata", "physical_spread_width",
              "physical_spread_height", "album_type_dependent"}) {
            if (decoder.containsValue(QString::fromLatin1(key)))
                present.append(QString::fromLatin1(key));
        }
        for (const char *key : {"hidden", "gap_width", "edge_margins", "templateGapWidth"}) {
            if (decoder.containsValue(QString::fromLatin1(key)))
                absent.append(QString::fromLatin1(key));
        }
        EXPECT_EQ(decoder.decodeInt32(QStringLiteral("orientation")), 3);
        EXPECT_EQ(decoder.decodeFloat(QStringLiteral("width")), 400.0f);
        EXPECT_TRUE(decoder.decodeBool(QStringLiteral("custom")));
        return std::make_shared<TemplateLibrary>();
    };
    FVError error;
    ASSERT_TRUE(KeyedUnarchiver::unarchivedObject(
        archive, {{QString::fromLatin1(TemplateLibrary::kArchiveClassName), inspect}}, &error))
        << error.message.toStdString();
    EXPECT_EQ(present.size(), 15) << present.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(absent.isEmpty()) << absent.join(QLatin1Char(',')).toStdString();
}

TEST(TemplateLibraryTest, EncryptedFilesRoundTripAndRefuseWhatDoesNotOpen)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("store.dat"));
    const QByteArray data("{\"all_projects\":[\"P1\"],\"templates\":{}}");

    FVError error;
    ASSERT_TRUE(TemplateLibrary::saveData(data, path, kPassword, &error))
        << error.message.toStdString();
    EXPECT_EQ(TemplateLibrary::readDataFromFile(path, kPassword), data);

    // The file is a container, not the plain text.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    file.close();
    EXPECT_FALSE(stored.contains("all_projects"));
    EXPECT_EQ(stored.size(), EncryptedContainer::containerSize(data.size()));

    // Saving again replaces the old file.
    ASSERT_TRUE(TemplateLibrary::saveData(QByteArray("second"), path, kPassword));
    EXPECT_EQ(TemplateLibrary::readDataFromFile(path, kPassword), QByteArray("second"));

    struct Case
    {
        const char *name;
        QByteArray contents;
        QString password;
    };
    const Case cases[] = {
        {"wrong password", stored, QStringLiteral("another password")},
        {"not a container", QByteArray("plain text that is long enough to pass for a header ....."),
         kPassword},
        {"cut container", stored.left(EncryptedContainer::HeaderSize + 8), kPassword},
        {"shorter than a header", stored.left(10), kPassword},
        {"empty file", QByteArray(), kPassword},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString casePath = folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(casePath, c.contents));
        EXPECT_FALSE(TemplateLibrary::readDataFromFile(casePath, c.password).has_value());
    }
    EXPECT_FALSE(
        TemplateLibrary::readDataFromFile(folder.filePath(QStringLiteral("missing")), kPassword));
}

TEST(TemplateLibraryTest, SaveIntoMissingFolderFailsAndLeavesNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("no such folder/store.dat"));
    FVError error;
    EXPECT_FALSE(TemplateLibrary::saveData(QByteArray("data"), path, kPassword, &error));
    EXPECT_FALSE(error.message.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(TemplateLibraryTest, UserDataUpkeepStartsWithReadUserInfoAndEndsWithTheLibrary)
{
    ScopedFolvaraHome home;
    const int observersBefore = NotificationCenter::defaultCenter().observerCount();
    {
        TemplateLibrary library;
        library.setName(QStringLiteral("Upkeep"));
        library.readUserInfo();
        EXPECT_TRUE(library.isSaveTimerActive());
        EXPECT_EQ(library.saveInterval(), TemplateLibrary::kSaveIntervalMilliseconds);
        EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), observersBefore + 1);
        // Registering twice observes once.
        library.registerNotification();
        EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), observersBefore + 1);
    }
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), observersBefore);
}

TEST(TemplateLibraryTest, TerminationSavesUnsavedLikesAndOnlyThen)
{
    ScopedFolvaraHome home;
    TemplateLibrary library;
    library.setName(QStringLiteral("Terminating"));
    library.readUserInfo();
    const QString likesFile = library.likesStoragePath();

    // Nothing changed: terminating writes nothing.
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kApplicationWillTerminateNotification));
    EXPECT_FALSE(QFile::exists(likesFile));

    const TemplateLayoutPtr layout =
        layoutOf(QStringLiteral("Terminating"), QStringLiteral("Terminating---1---a"));
    library.setLikeState(LikeState::Liked, *layout, false);
    ASSERT_TRUE(library.likeDictionaryChanged());
    // Another notification name is not the termination.
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("SomethingElse"));
    EXPECT_FALSE(QFile::exists(likesFile));

    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kApplicationWillTerminateNotification));
    EXPECT_TRUE(QFile::exists(likesFile));
    EXPECT_FALSE(library.likeDictionaryChanged());
}

TEST(TemplateLibraryTest, TimerSavesChangedLikes)
{
    ScopedFolvaraHome home;
    TemplateLibrary library;
    library.setName(QStringLiteral("Timed"));
    library.readUserInfo();
    library.setSaveInterval(20);
    EXPECT_EQ(library.saveInterval(), 20);
    ASSERT_TRUE(library.isSaveTimerActive());

    const TemplateLayoutPtr layout =
        layoutOf(QStringLiteral("Timed"), QStringLiteral("Timed---1---b"));
    library.setLikeState(LikeState::Disliked, *layout, false);
    ASSERT_TRUE(library.likeDictionaryChanged());
    EXPECT_TRUE(processEventsUntil([&] { return QFile::exists(library.likesStoragePath()); }));
    EXPECT_TRUE(processEventsUntil([&] { return !library.likeDictionaryChanged(); }));
}

TEST(TemplateLibraryTest, LibraryLetGoOnAnotherThreadStopsItsUpkeep)
{
    ScopedFolvaraHome home;
    const int observersBefore = NotificationCenter::defaultCenter().observerCount();
    auto library = std::make_shared<TemplateLibrary>();
    library->setName(QStringLiteral("Released"));
    library->readUserInfo();
    library->setSaveInterval(1);
    const TemplateLayoutPtr layout =
        layoutOf(QStringLiteral("Released"), QStringLiteral("Released---1---c"));
    library->setLikeState(LikeState::Liked, *layout, false);
    const QString likesFile = library->likesStoragePath();

    // The opening work of a project may hold the last reference.
    std::thread worker([held = std::move(library)]() mutable { held.reset(); });
    worker.join();
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), observersBefore);
    // The timer goes on the main thread without calling the gone library.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(QFile::exists(likesFile));
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(kApplicationWillTerminateNotification));
    EXPECT_FALSE(QFile::exists(likesFile));
}
