/*
 * Runs the observer, the loader and a project document together on real files. A change on disk
 * reaches the observer, which reports the path to its delegate; the delegate asks the loader for a
 * reload, and the loader's run updates the image and refreshes the document. The tests then read
 * counters kept by the document, the delegate and the progress recorder. Waiting is done by
 * processing events, since a run needs the main thread to do its work on the document.
 */
#include "ImagesTestSupport.h"
#include "RecordingProgressService.h"

#include <images/FileObserver.h>
#include <images/ImagesLoader.h>

#include <platform/CrashReportClient.h>
#include <platform/FileEventStream.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <mutex>

#include <stdio.h>

using namespace ImagesTest;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace FileObserverTestLocal {

/// Hands every changed original to the loader, as the project document does.
class ForwardingDelegate final : public FileObserverDelegate
{
public:
    ForwardingDelegate(ImagesLoader &loader, ImagesDocumentInterface &document)
        : m_loader(loader)
        , m_document(document)
    {
    }
    void fileObserverDidChangeResourceWithPath(FileObserver *, const QStringList &paths) override
    {
        {
            // The lock covers the append alone and is released before any load starts. The mutex
            // is not recursive, so holding it across calls into the loader would deadlock if one
            // of them led back to reported().
            std::lock_guard lock(m_mutex);
            m_paths.append(paths);
        }
        for (const QString &path : paths)
            m_loader.loadImageWithPath(path, &m_document);
    }
    // Returns a copy taken under the lock. There is one entry for each callback, not for each
    // path, so the size counts callbacks and last() holds the paths of the latest one.
    QList<QStringList> reported() const
    {
        std::lock_guard lock(m_mutex);
        return m_paths;
    }

private:
    // Held by reference, so the loader and the document must outlive this delegate.
    ImagesLoader &m_loader;
    ImagesDocumentInterface &m_document;
    mutable std::mutex m_mutex;
    QList<QStringList> m_paths;
};

// Satisfied by at least this many streams. A test that needs an exact count has to process events
// once more and compare for itself.
bool waitForStream(FileObserver &observer, int streams)
{
    return processEventsUntil([&] { return observer.streamCount() >= streams; });
}

// The number is a total for the loader, not an increment: a test that waits twice passes 1 and
// then 2. Requests are joined first, and the loader must also be idle, so no later run is still
// changing counters when the checks begin.
bool waitForRuns(ImagesLoader &loader, int runs)
{
    loader.waitForRequestsToJoin();
    return processEventsUntil(
        [&] { return loader.finishedRunCount() >= runs && !loader.isLoaderRunned(); });
}

class FileObserverTest : public ::testing::Test
{
protected:
    // The cached versions are made from a 60 x 40 original before the observer is attached, so
    // creating them is not reported as a change. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override
    {
        original = project.path(QStringLiteral("photos/a.jpg"));
        ASSERT_TRUE(writeImage(original, QSize(60, 40)));
        image = project.addImage(original);
        ASSERT_EQ(image->createResources(), ImageResultCode::Success);
        observer.setDocument(&project.document());
        observer.setDelegate(&delegate);
    }
    void TearDown() override { loader.documentWillClose(&project.document()); }

    // The declaration order matters. The delegate binds to the loader and the project's document,
    // so both come before it; destruction runs backwards, so the observer goes before the delegate
    // it was given.
    ProjectFixture project;
    ImagesLoader loader;
    ForwardingDelegate delegate{loader, project.document()};
    FileObserver observer;
    QString original;
    ImageResourcePtr image;
};

} // namespace FileObserverTestLocal

using namespace FileObserverTestLocal;

// Repeating a list builds nothing new, but the same two paths in swapped order count as a change.
TEST_F(FileObserverTest, TheStreamIsRebuiltOnlyWhenTheListChanges)
{
    const QString other = project.path(QStringLiteral("photos/b.jpg"));
    observer.registerPathsForObserving({});
    QCoreApplication::processEvents();
    EXPECT_EQ(observer.streamCount(), 0);

    observer.registerPathsForObserving({original, other});
    observer.registerPathsForObserving({original, other});
    ASSERT_TRUE(waitForStream(observer, 1));
    // A second rebuild caused by the repeated list would show up here; the wait above would
    // already be content with the first.
    QCoreApplication::processEvents();
    EXPECT_EQ(observer.streamCount(), 1);

    observer.registerPathsForObserving({other, original});
    ASSERT_TRUE(waitForStream(observer, 2));

    // An empty list ends the observing, yet pathsQueue() keeps the last list that was not empty.
    observer.registerPathsForObserving({});
    EXPECT_TRUE(processEventsUntil([&] { return !observer.isObserving(); }));
    EXPECT_EQ(observer.pathsQueue(), (QStringList{other, original}));
}

// An item event needs both the file flag and a change flag: ItemIsFile alone fails, and so does
// ItemModified on a folder. RootChanged and UserDropped count without any item flag.
TEST_F(FileObserverTest, OnlyChangesOfFilesRootsAndUserDropsAreReported)
{
    using namespace FileEventFlag;
    const struct
    {
        const char *name;
        quint32 flags;
        bool reported;
    } cases[] = {
        {"file modified", ItemIsFile | ItemModified, true},
        {"file renamed", ItemIsFile | ItemRenamed, true},
        {"file owner changed", ItemIsFile | ItemChangeOwner, true},
        {"root changed", RootChanged, true},
        {"user dropped", UserDropped, true},
        {"folder modified", ItemIsDir | ItemModified, false},
        {"file without change", ItemIsFile, false},
        {"kernel dropped", KernelDropped, false},
        {"must scan", MustScanSubDirs, false},
        {"mount", Mount, false},
        {"unmount", Unmount, false},
        {"history done", HistoryDone, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileObserver::isReportedEvent(c.flags), c.reported);
    }
}

TEST_F(FileObserverTest, AChangedOriginalIsReloadedOnceAndItsProjectRefreshed)
{
    RecordingProgressService progress;
    observer.registerImageUUIDsForObserving(project.images().allImageUUIDs());
    ASSERT_TRUE(waitForStream(observer, 1));
    // The cases run in order on one file and build on each other: the touch expects 70 x 30
    // because the replacement before it left that size.
    const struct
    {
        const char *name;
        std::function<bool()> change;
        QSizeF size;
    } cases[] = {
        {"rewrite", [&] { return writeImage(original, QSize(40, 80)); }, QSizeF(40, 80)},
        {"atomic replace",
         [&] {
             // The temporary file lies in the same folder, so rename() stays on one file system
             // and swaps the original in a single step. Its own name must not appear in the
             // report, which is compared with the original's path alone.
             const QString temporary = project.path(QStringLiteral("photos/.a.tmp.jpg"));
             return writeImage(temporary, QSize(70, 30))
                    && ::rename(QFile::encodeName(temporary), QFile::encodeName(original)) == 0;
         },
         QSizeF(70, 30)},
        {"touch",
         [&] {
             // What touch(1) does: new times, same contents.
             return ::utimensat(AT_FDCWD, QFile::encodeName(original).constData(), nullptr, 0) == 0;
         },
         QSizeF(70, 30)},
    };
    int runs = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // These counters grow from case to case, so each is read before the change and compared
        // with plus one, which also catches a double refresh.
        const int refreshes = project.document().subviewRefreshes;
        const int thumbnails = project.document().album().thumbnailRefreshes;
        const qsizetype reports = delegate.reported().size();
        ASSERT_TRUE(c.change());
        // The flush stands between the change and the wait because waitForRuns() first joins the
        // requests already made, and there is none until the delegate has been called.
        observer.flushSync();
        ASSERT_TRUE(waitForRuns(loader, ++runs));
        EXPECT_EQ(delegate.reported().size(), reports + 1);
        EXPECT_EQ(delegate.reported().last(), QStringList{original});
        EXPECT_EQ(project.document().subviewRefreshes, refreshes + 1);
        EXPECT_EQ(project.document().album().thumbnailRefreshes, thumbnails + 1);
        EXPECT_EQ(image->originalImageSize(), c.size);
        EXPECT_TRUE(image->checkResources());
        EXPECT_FALSE(image->isMissing());
    }
    EXPECT_EQ(progress.tasks.size(), 3);
    EXPECT_TRUE(progress.statuses().contains(QStringLiteral("a.jpg")));
    EXPECT_EQ(progress.openWindows, 0);
}

// Moving the file away triggers a run of its own, which marks the image missing. Moving it back
// triggers a second, which clears the mark although the contents never changed.
TEST_F(FileObserverTest, AnOriginalMovedAwayIsMissingUntilItComesBack)
{
    observer.registerImageUUIDsForObserving(project.images().allImageUUIDs());
    ASSERT_TRUE(waitForStream(observer, 1));
    const QString away = project.path(QStringLiteral("a.jpg"));
    ASSERT_TRUE(QFile::rename(original, away));
    observer.flushSync();
    ASSERT_TRUE(waitForRuns(loader, 1));
    EXPECT_TRUE(image->isMissing());
    EXPECT_TRUE(image->checkResources()); // the versions it had stay

    ASSERT_TRUE(QFile::rename(away, original));
    observer.flushSync();
    ASSERT_TRUE(waitForRuns(loader, 2));
    EXPECT_FALSE(image->isMissing());
}

TEST_F(FileObserverTest, CancellingTheWindowLetsTheRunFinish)
{
    RecordingProgressService progress;
    progress.cancelAtOnce = true;
    loader.loadImageWithPath(original, &project.document());
    // This path belongs to no image in the project, so it must add no refresh to the one that the
    // original causes.
    loader.loadImageWithPath(project.path(QStringLiteral("photos/never-imported.jpg")),
                             &project.document());
    ASSERT_TRUE(waitForRuns(loader, 1));
    EXPECT_EQ(project.document().subviewRefreshes, 1);
    EXPECT_EQ(progress.openWindows, 0);
}

TEST_F(FileObserverTest, AClosedDocumentIsNeitherReloadedNorRefreshed)
{
    ASSERT_TRUE(writeImage(original, QSize(20, 90)));
    loader.loadImageWithPath(original, &project.document());
    loader.waitForRequestsToJoin();
    // The run needs the main thread for every step that touches the document, so the close
    // comes before any of them.
    loader.documentWillClose(&project.document());
    // The run still finishes after the close, so this wait ends. The image keeps the 60 x 40 from
    // SetUp although the file now holds 20 x 90.
    ASSERT_TRUE(waitForRuns(loader, 1));
    EXPECT_EQ(project.document().subviewRefreshes, 0);
    EXPECT_EQ(image->originalImageSize(), QSizeF(60, 40));
}

TEST_F(FileObserverTest, TheDesignerFramesOfEveryReloadedImageAreRefreshed)
{
    project.document().designerOpen = true;
    loader.loadImageWithPath(original, &project.document());
    ASSERT_TRUE(waitForRuns(loader, 1));
    EXPECT_EQ(project.document().designerFramesRefreshed, QStringList{image->uuid()});
    EXPECT_EQ(project.document().subviewRefreshes, 1);
}

TEST_F(FileObserverTest, AStreamThatCannotBeMadeIsRetriedThenReported)
{
    observer.setRetryInterval(1);
    // The client is shared by the whole process, so an entry left by an earlier test could end the
    // wait below too soon.
    CrashReportClient::shared().clear();
    observer.registerPathsForObserving({project.path(QStringLiteral("no/such/folder/a.jpg"))});
    ASSERT_TRUE(processEventsUntil([] {
        const QList<CrashReportEntry> entries = CrashReportClient::shared().entries();
        return std::any_of(entries.cbegin(), entries.cend(), [](const CrashReportEntry &entry) {
            return entry.text.contains(QStringLiteral("Observer path error"));
        });
    }));
    EXPECT_EQ(observer.attemptCount(), FileObserver::kMaximumAttempts);
    EXPECT_FALSE(observer.isObserving());
}
