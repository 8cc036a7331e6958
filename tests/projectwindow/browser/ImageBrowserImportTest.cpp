// Files dropped on the image grid in a real project window: a folder with profiled photos,
// one without a colour profile, one already in the project, a text file and a broken JPEG is
// imported under the progress window, then checked in order; a cancelled import leaves its
// images out and loses nothing that was imported.
#include "ImageBrowserTestSupport.h"

#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <projectwindow/browser/ImageBrowserCollectionView.h>
#include <projectwindow/browser/ImageBrowserView.h>
#include <ui/collection/DragPasteboard.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ImageBrowserImportTestLocal {

const QString kImportSRGBProfile = QStringLiteral("/usr/share/color/icc/colord/sRGB.icc");

bool importTestExifTool(const QStringList &arguments, QString *output = nullptr)
{
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"), arguments);
    if (!exiftool.waitForFinished(30000) || exiftool.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromUtf8(exiftool.readAllStandardOutput());
    return true;
}

/// A JPEG of `size`; with a profile, an sRGB profile is embedded by ExifTool and read back.
void writeImportPhoto(const QString &path, int index, const QSize &size, bool withProfile)
{
    ASSERT_TRUE(BrowserProject::photo(index, size).save(path, "JPG", 90));
    QString tags;
    if (withProfile) {
        ASSERT_TRUE(importTestExifTool({QStringLiteral("-overwrite_original"),
                                        QStringLiteral("-ICC_Profile<=") + kImportSRGBProfile, path}));
    }
    ASSERT_TRUE(importTestExifTool({QStringLiteral("-s3"), QStringLiteral("-ProfileDescription"), path}, &tags));
    EXPECT_EQ(tags.trimmed().isEmpty(), !withProfile) << path.toStdString();
}

/// Drops the files on the grid's empty space as a file manager does.
void dropFilesOnGrid(ImageBrowserCollectionView *grid, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPoint point(grid->width() - 5, grid->height() - 5);
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(grid, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(grid, &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(grid, &drop);
    EXPECT_TRUE(drop.isAccepted());
}

/// Waits for the import to end, noting whether its modal progress window came up, and
/// presses its Cancel button when asked to.
struct ImportWatch
{
    bool modalSeen = false;
    bool cancelled = false;
};

void waitForImport(ImagesManager *images, ImportWatch &watch, bool cancel, int minimumWaitMs = 400)
{
    // The progress window runs its own modal loop: a timer looks at it from inside that loop.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&watch, cancel] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        watch.modalSeen = true;
        if (!cancel || watch.cancelled)
            return;
        for (QPushButton *button : modal->findChildren<QPushButton *>()) {
            if (button->isVisible() && button->isEnabled()) {
                button->click();
                watch.cancelled = true;
                return;
            }
        }
    });
    look.start(5);
    QTest::qWait(minimumWaitMs);
    for (int i = 0; i < 3000; ++i) {
        if (!images->loadingInProcess() && !QApplication::activeModalWidget()
            && !images->isProgressDelegateRequired())
            break;
        QTest::qWait(10);
    }
    QTest::qWait(200);
}

class ImageBrowserImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DefaultsCenter::sharedInstance().setDisplayColorProfileWarning(true);
        project.finish();
        browserWindow.open();
        browser = browserWindow.browser();
        ASSERT_NE(browser, nullptr);
        folder = project.home.filePath(QStringLiteral("drop"));
        QDir().mkpath(folder);
    }

    QSet<QString> libraryImages() const
    {
        const QStringList all = project.document.imagesManager()->allImageUUIDs();
        return QSet<QString>(all.begin(), all.end());
    }

    QSet<QString> shownImages() const
    {
        const QStringList shown = browser->arrayUUIDs();
        return QSet<QString>(shown.begin(), shown.end());
    }

    BrowserProject project;
    BrowserWindow browserWindow{project};
    ImageBrowserView *browser = nullptr;
    QString folder;
};

} // namespace ImageBrowserImportTestLocal

using namespace ImageBrowserImportTestLocal;

TEST_F(ImageBrowserImportTest, ADroppedFolderImportsWithProgressThenRunsTheChecksInOrder)
{
    ImagesManager *images = project.document.imagesManager();
    const QString already = project.home.filePath(QStringLiteral("already.jpg"));
    writeImportPhoto(already, 0, QSize(640, 480), true);
    ImportWatch first;
    browser->didReceiveDropOnImageTableWithPaths({already});
    waitForImport(images, first, false);
    ASSERT_EQ(images->allImageUUIDs().size(), 1);
    browserWindow.alerts.alerts.clear();

    for (int i = 1; i <= 3; ++i)
        writeImportPhoto(QStringLiteral("%1/profiled_%2.jpg").arg(folder).arg(i), i, QSize(900, 600), true);
    writeImportPhoto(folder + QStringLiteral("/bare.jpg"), 7, QSize(900, 600), false);
    ASSERT_TRUE(QFile::copy(already, folder + QStringLiteral("/already.jpg")));
    {
        QFile notes(folder + QStringLiteral("/notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("not a photo\n");
    }
    {
        QFile broken(folder + QStringLiteral("/broken.jpg"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("\xFF\xD8\xFF\xE0 this is not a JPEG at all");
    }
    // The copied file is the same photo under another path; the project's own file is dropped too.
    ImportWatch watch;
    dropFilesOnGrid(browser->imagesCollectionView(), {folder, already});
    waitForImport(images, watch, false, 600);
    EXPECT_TRUE(watch.modalSeen) << "the import ran without its progress window";

    // Four good photos came in besides the one already there; the broken and the text file did not.
    QStringList names;
    for (const QString &uuid : images->allImageUUIDs())
        names.append(images->imageResourceWithUUID(uuid)->name());
    names.sort();
    EXPECT_EQ(names.count(QStringLiteral("broken")), 0) << names.join(',').toStdString();
    EXPECT_EQ(names.count(QStringLiteral("notes")), 0);
    for (const char *name : {"profiled_1", "profiled_2", "profiled_3", "bare"})
        EXPECT_EQ(names.count(QString::fromLatin1(name)), 1) << name;
    EXPECT_EQ(shownImages(), libraryImages());

    // The checks in their order: the colour profile (only bare.jpg), then the file already in.
    const QStringList messages = alertMessages(browserWindow.alerts);
    const qsizetype profile = messages.indexOf(localized("ImagesWithoutColorProfilePopupAlert"));
    const qsizetype present = messages.indexOf(localized("ImagesThatAlreadyUploadedAlert"));
    ASSERT_GE(profile, 0) << messages.join(" | ").toStdString();
    ASSERT_GE(present, 0) << messages.join(" | ").toStdString();
    EXPECT_LT(profile, present);
    const QString profileText = browserWindow.alerts.alerts.at(profile).informativeText;
    EXPECT_TRUE(profileText.contains(QStringLiteral("bare"))) << profileText.toStdString();
    EXPECT_FALSE(profileText.contains(QStringLiteral("profiled_1")));
    EXPECT_TRUE(browserWindow.alerts.alerts.at(present).informativeText.contains(QStringLiteral("already")));
    // The refused files are named to the user after the checks.
    QString reported;
    for (qsizetype i = present + 1; i < browserWindow.alerts.alerts.size(); ++i)
        reported += browserWindow.alerts.alerts.at(i).informativeText;
    EXPECT_TRUE(reported.contains(QStringLiteral("notes")) || reported.contains(QStringLiteral("broken")))
        << messages.join(" | ").toStdString();
}

TEST_F(ImageBrowserImportTest, OnlyKnownFilesOpenNoProgressWindowAndRunOnlyTheAlreadyImportedCheck)
{
    ImagesManager *images = project.document.imagesManager();
    const QString photo = folder + QStringLiteral("/known.jpg");
    writeImportPhoto(photo, 3, QSize(300, 200), false);
    ImportWatch first;
    browser->didReceiveDropOnImageTableWithPaths({photo});
    waitForImport(images, first, false);
    ASSERT_EQ(images->allImageUUIDs().size(), 1);
    browserWindow.alerts.alerts.clear();
    ImportWatch second;
    browser->didReceiveDropOnImageTableWithPaths({photo});
    waitForImport(images, second, false, 200);
    EXPECT_FALSE(second.modalSeen);
    EXPECT_EQ(alertMessages(browserWindow.alerts), QStringList{localized("ImagesThatAlreadyUploadedAlert")});
    EXPECT_EQ(images->allImageUUIDs().size(), 1);
    EXPECT_FALSE(images->isProgressDelegateRequired());
}

TEST_F(ImageBrowserImportTest, ACancelledImportLeavesItsImagesOutAndLosesNothingImported)
{
    ImagesManager *images = project.document.imagesManager();
    for (int i = 0; i < 24; ++i)
        ASSERT_TRUE(BrowserProject::photo(i, QSize(2000, 1333))
                        .save(QStringLiteral("%1/big_%2.jpg").arg(folder).arg(i), "JPG", 90));
    ImportWatch watch;
    browser->didReceiveDropOnImageTableWithPaths({folder});
    waitForImport(images, watch, true, 150);
    ASSERT_TRUE(watch.modalSeen);
    EXPECT_TRUE(watch.cancelled);
    const QStringList canceled = images->canceledImageUUIDs();
    EXPECT_LT(images->allImageUUIDs().size(), 24) << "the import ended before the cancel";
    for (const QString &uuid : canceled) {
        EXPECT_FALSE(browser->arrayUUIDs().contains(uuid));
        EXPECT_EQ(images->imageResourceWithUUID(uuid), nullptr);
    }
    // What the browser shows is exactly what the project holds, each with its picture file.
    EXPECT_EQ(shownImages(), libraryImages());
    for (const QString &uuid : images->allImageUUIDs())
        EXPECT_TRUE(QFile::exists(images->imageResourceWithUUID(uuid)->pathToSmallImage())) << uuid.toStdString();
}
