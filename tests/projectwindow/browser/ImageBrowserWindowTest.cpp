// The image browser end to end in a real project window on a display, as a user works with
// it: photos dropped from a file manager are imported, the grid is narrowed by colour label
// and rating, a category is made and an image filed into it by dropping it on its tab, and an
// image is removed and brought back by undo. Pictures of each step are kept.
#include "../../app/ScreenshotSupport.h"
#include "ImageBrowserTestSupport.h"

#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <images/CategoriesManager.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>
#include <projectwindow/browser/CategoriesCollectionView.h>
#include <projectwindow/browser/CategoriesCollectionViewCell.h>
#include <projectwindow/browser/ImageBrowserCollectionView.h>
#include <projectwindow/browser/ImageBrowserCollectionViewCell.h>
#include <projectwindow/browser/ImageBrowserView.h>
#include <projectwindow/browser/LabelsView.h>
#include <projectwindow/browser/RatingView.h>
#include <ui/collection/DragPasteboard.h>
#include <ui/controls/AddItemWithNameWindowController.h>
#include <ui/controls/CustomImageView.h>
#include <ui/controls/ConfirmButton.h>
#include <ui/controls/CustomPopUpButton.h>
#include <ui/controls/Popover.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QDebug>
#include <ui/controls/ZoomSlider.h>
#include <projectwindow/browser/ImageBrowserScrollView.h>

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace {

void sendWindowDrop(QWidget *target, QMimeData *data, const QPoint &point)
{
    QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
}

bool tagPhoto(const QString &path, int rating, const QString &label)
{
    QStringList arguments{QStringLiteral("-overwrite_original"),
                          QStringLiteral("-XMP:Rating=%1").arg(rating)};
    if (!label.isEmpty())
        arguments.append(QStringLiteral("-XMP:Label=") + label);
    arguments.append(path);
    QProcess exiftool;
    exiftool.start(QStringLiteral("exiftool"), arguments);
    // No time limit: a loaded machine can take long, and the test's own time-out still holds.
    return exiftool.waitForFinished(-1) && exiftool.exitCode() == 0;
}

/// Waits for the import of `count` images to begin (the grid takes a drop a moment later) and
/// then to end: every batch ended and the progress window gone. Bounded by time, not by a count
/// of waits, so that a loaded machine's slow import is waited out.
bool waitForWindowImport(ImagesManager *images, qsizetype count)
{
    const auto ended = [images] {
        return !images->loadingInProcess() && !images->hasRunningBatches()
            && !QApplication::activeModalWidget() && !images->isProgressDelegateRequired();
    };
    QDeadlineTimer deadline(240'000);
    while (images->allImageUUIDs().size() < count && !deadline.hasExpired())
        QTest::qWait(10);
    while (!ended() && !deadline.hasExpired())
        QTest::qWait(10);
    const bool done = ended();
    QTest::qWait(300);
    return done;
}

/// Every visible cell has its thumbnail (the loader answered).
bool thumbnailsShown(ImageBrowserCollectionView *grid)
{
    for (AnimatedTableViewCell *shown : grid->visibleCells()) {
        auto *cell = qobject_cast<ImageBrowserCollectionViewCell *>(shown);
        if (cell && cell->imageThumbnail()->image().isNull())
            return false;
    }
    return true;
}

} // namespace

TEST(ImageBrowserWindowTest, ImportFilterFileRemoveAndUndo)
{
    BrowserProject project;
    // Settings live in the project's private home folder.
    DefaultsCenter::sharedInstance().setShowImageNamesInImageBrowser(true);
    DefaultsCenter::sharedInstance().setZoomLevel(11);
    DefaultsCenter::sharedInstance().setDisplayColorProfileWarning(false);
    project.finish();
    BrowserWindow browserWindow(project);
    browserWindow.open(QSize(1560, 900));
    ImageBrowserView *browser = browserWindow.browser();
    ASSERT_NE(browser, nullptr);
    ImageBrowserCollectionView *grid = browser->imagesCollectionView();
    expectDrawn(browserWindow.window.get(), QStringLiteral("empty"));

    // Eight photos: labels red, blue and none, ratings 1 to 4.
    const QString folder = project.home.filePath(QStringLiteral("shoot"));
    QDir().mkpath(folder);
    QList<QUrl> urls;
    for (int i = 0; i < 8; ++i) {
        const QString path = QStringLiteral("%1/DSC_%2.jpg").arg(folder).arg(100 + i);
        ASSERT_TRUE(BrowserProject::photo(i, i % 3 == 2 ? QSize(600, 900) : QSize(900, 600)).save(path, "JPG", 90));
        const QString label = i % 3 == 0 ? QStringLiteral("Red") : (i % 3 == 1 ? QStringLiteral("Review") : QString());
        ASSERT_TRUE(tagPhoto(path, 1 + i % 4, label));
        urls.append(QUrl::fromLocalFile(path));
    }
    QMimeData files;
    files.setUrls(urls);
    sendWindowDrop(grid, &files, QPoint(grid->width() / 2, 20));
    ImagesManager *images = project.document.imagesManager();
    ASSERT_TRUE(waitForWindowImport(images, 8));
    ASSERT_EQ(images->allImageUUIDs().size(), 8);
    ASSERT_EQ(browser->arrayUUIDs().size(), 8);
    // Every photo's metadata was read: the three red ones carry their label.
    qsizetype redPhotos = 0;
    for (const QString &uuid : images->allImageUUIDs())
        redPhotos += images->imageResourceWithUUID(uuid)->labelColorType() == 2 ? 1 : 0;
    ASSERT_EQ(redPhotos, 3);
    QTRY_VERIFY_WITH_TIMEOUT(thumbnailsShown(grid), 10000);
    ASSERT_TRUE(browser->ratingView()->isVisible()) << "rated photos show the filters";
    expectDrawn(browserWindow.window.get(), QStringLiteral("imported"));

    // Red only, then rated 2 or more among them.
    LabelButton *red = browser->labelsView()->findChild<LabelButton *>(QStringLiteral("labelSwatch2"));
    ASSERT_NE(red, nullptr);
    QTest::mouseClick(red, Qt::LeftButton);
    EXPECT_EQ(browser->arrayUUIDs().size(), 3);
    RatingButton *star2 = browser->ratingView()->findChild<RatingButton *>(QStringLiteral("ratingStar2"));
    ASSERT_NE(star2, nullptr);
    QTest::mouseClick(star2, Qt::LeftButton);
    for (const QString &uuid : browser->arrayUUIDs()) {
        EXPECT_EQ(images->imageResourceWithUUID(uuid)->labelColorType(), 2);
        EXPECT_GE(images->imageResourceWithUUID(uuid)->rating(), 2);
    }
    EXPECT_EQ(browser->arrayUUIDs().size(), 2);
    expectDrawn(browserWindow.window.get(), QStringLiteral("filtered"));
    QTest::mouseClick(star2, Qt::LeftButton);
    QTest::mouseClick(red, Qt::LeftButton);
    ASSERT_EQ(browser->arrayUUIDs().size(), 8);

    // A new category from the "+" tab.
    CategoriesCollectionView *bar = browser->categoriesCollectionView();
    QWidget *addTab = bar->cellAtIndex(bar->cellsCount() - 1);
    QTest::mouseClick(addTab, Qt::LeftButton, {}, addTab->rect().center());
    QTRY_VERIFY(bar->popover()->isShown());
    AddItemWithNameWindowController *prompt = bar->addRenameCategoryWindow();
    QTest::keyClicks(prompt->txtNewName(), QStringLiteral("Portraits"));
    QTest::mouseClick(prompt->btnOK(), Qt::LeftButton);
    QTRY_VERIFY(!bar->popover()->isShown());
    const qint64 portraits = project.document.categoriesManager()->arrayCategories().indexOf(QStringLiteral("Portraits"));
    ASSERT_GT(portraits, 0);

    // The first image dropped on its tab, then the tab chosen.
    const QString filed = browser->arrayUUIDs().first();
    QMimeData *identifiers = DragPasteboard::mimeDataWithText(filed);
    auto *tab = qobject_cast<CategoriesCollectionViewCell *>(bar->cellAtIndex(portraits));
    ASSERT_NE(tab, nullptr);
    sendWindowDrop(tab, identifiers, tab->rect().center());
    delete identifiers;
    EXPECT_EQ(images->imageResourceWithUUID(filed)->categoryName(), QStringLiteral("Portraits"));
    tab = qobject_cast<CategoriesCollectionViewCell *>(bar->cellAtIndex(portraits));
    QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
    EXPECT_EQ(browser->arrayUUIDs(), QStringList{filed});
    expectDrawn(browserWindow.window.get(), QStringLiteral("category"));

    // Back to every image; one removed with the Delete key, and brought back by undo.
    QWidget *allTab = bar->cellAtIndex(0);
    QTest::mouseClick(allTab, Qt::LeftButton, {}, allTab->rect().center());
    ASSERT_EQ(browser->arrayUUIDs().size(), 8);
    QWidget *second = grid->cellAtIndex(1);
    ASSERT_NE(second, nullptr);
    const QString removed = browser->arrayUUIDs().at(1);
    QTest::mouseClick(grid, Qt::LeftButton, {}, second->mapTo(grid, second->rect().center()));
    ASSERT_EQ(browser->getSelectedImageUUIDs(), QStringList{removed});
    expectDrawn(browserWindow.window.get(), QStringLiteral("selected"));
    browserWindow.alerts.alerts.clear();
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(alertMessages(browserWindow.alerts), QStringList{localized("RemoveImagesFromImageBrowserAlertTilte")});
    EXPECT_EQ(images->imageResourceWithUUID(removed), nullptr);
    EXPECT_EQ(browser->arrayUUIDs().size(), 7);
    expectDrawn(browserWindow.window.get(), QStringLiteral("removed"));
    project.document.undoManager()->undo();
    browserWindow.window->updateSubviews();
    EXPECT_NE(images->imageResourceWithUUID(removed), nullptr);
    EXPECT_TRUE(browser->arrayUUIDs().contains(removed));
    QTRY_VERIFY_WITH_TIMEOUT(thumbnailsShown(grid), 10000);
    expectDrawn(browserWindow.window.get(), QStringLiteral("undone"));
}

namespace {

/// How many pixels of the browser's top bar differ between what the screen shows and what the
/// panel draws afresh: stale or doubled drawing on the screen shows up here.
qsizetype staleBarPixels(QWidget *window, ImageBrowserView *browser, const QString &name)
{
    const QImage shown = shownImage(window).convertToFormat(QImage::Format_RGB32);
    keep(shown, name);
    const qreal ratio = window->devicePixelRatioF();
    const QPoint origin = browser->mapTo(window, QPoint(0, 0));
    const int barHeight = 40;
    const QImage fresh = browser->grab(QRect(0, 0, browser->width(), barHeight))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    keep(fresh, name + QStringLiteral("-bar"));
    const QRect onScreen(qRound(origin.x() * ratio), qRound(origin.y() * ratio), fresh.width(),
                         fresh.height());
    if (!shown.rect().contains(onScreen)) {
        ADD_FAILURE() << "the bar lies outside the window picture";
        return -1;
    }
    qsizetype differing = 0;
    for (int y = 0; y < fresh.height(); ++y) {
        for (int x = 0; x < fresh.width(); ++x) {
            const QRgb a = fresh.pixel(x, y);
            const QRgb b = shown.pixel(onScreen.x() + x, onScreen.y() + y);
            if (std::abs(qRed(a) - qRed(b)) > 24 || std::abs(qGreen(a) - qGreen(b)) > 24
                || std::abs(qBlue(a) - qBlue(b)) > 24)
                ++differing;
        }
    }
    return differing;
}

/// One visible copy of each bar control, none over another.
void expectBarControlsOnce(ImageBrowserView *browser)
{
    const auto visible = [browser](auto *type) {
        using T = std::remove_pointer_t<decltype(type)>;
        qsizetype count = 0;
        for (T *child : browser->findChildren<T *>()) {
            if (child->isVisibleTo(browser))
                ++count;
        }
        return count;
    };
    const qsizetype filters = browser->ratingView()->isVisibleTo(browser) ? 1 : 0;
    EXPECT_EQ(visible(static_cast<RatingView *>(nullptr)), filters);
    EXPECT_EQ(visible(static_cast<LabelsView *>(nullptr)), filters);
    EXPECT_EQ(visible(static_cast<RatingButton *>(nullptr)), 5 * filters);
    qsizetype sortButtons = 0;
    for (QWidget *child : browser->findChildren<QWidget *>(QStringLiteral("sortImagesButton")))
        sortButtons += child->isVisibleTo(browser) ? 1 : 0;
    EXPECT_EQ(sortButtons, 1);
    QList<QWidget *> controls;
    const QList<QWidget *> bar = {browser->generalCategoriesButton(), browser->binsTextField(),
                                  browser->filterTextField(), browser->sortImagesButton(),
                                  browser->ratingView(), browser->labelsView()};
    for (QWidget *control : bar) {
        if (control->isVisibleTo(browser) && !control->geometry().isEmpty())
            controls.append(control);
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(controls.at(i)->geometry().intersects(controls.at(j)->geometry()))
                << controls.at(i)->objectName().toStdString() << " over "
                << controls.at(j)->objectName().toStdString();
        }
    }
}

} // namespace

TEST(ImageBrowserWindowTest, BarDrawsEachControlOnceAfterTheInspectorButtonAndUndo)
{
    BrowserProject project;
    DefaultsCenter::sharedInstance().setDisplayColorProfileWarning(false);
    for (int i = 0; i < 6; ++i)
        project.add({.uuid = QStringLiteral("BAR-%1").arg(i), .name = QStringLiteral("IMG_%1").arg(i),
                     .rating = i == 0 ? 3 : 0, .label = i == 0 ? 2 : 0});
    project.finish();
    BrowserWindow browserWindow(project);
    // A window of a laptop's width: with the inspector shown the browser is narrow.
    browserWindow.open(QSize(1100, 900));
    FVProjectWindow *window = browserWindow.window.get();
    ImageBrowserView *browser = browserWindow.browser();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->ratingView()->isVisible()) << "rated photos show the filters";
    expectBarControlsOnce(browser);
    EXPECT_LE(staleBarPixels(window, browser, QStringLiteral("bar-opened")), 0);

    // The inspector hidden and shown again: the browser widens and narrows under the bar.
    for (const char *step : {"bar-inspector-hidden", "bar-inspector-shown"}) {
        QTest::mouseClick(window->contextViewButton(), Qt::LeftButton);
        QTest::qWait(50);
        expectBarControlsOnce(browser);
        EXPECT_LE(staleBarPixels(window, browser, QString::fromLatin1(step)), 0) << step;
    }

    // The only rated image removed, which hides the filters, and brought back by undo.
    const qsizetype rated = browser->arrayUUIDs().indexOf(QStringLiteral("BAR-0"));
    ASSERT_GE(rated, 0);
    QWidget *first = browser->imagesCollectionView()->cellAtIndex(rated);
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(browser->imagesCollectionView(), Qt::LeftButton, {},
                      first->mapTo(browser->imagesCollectionView(), first->rect().center()));
    QTest::keyClick(browser->imagesCollectionView(), Qt::Key_Delete);
    ASSERT_EQ(project.document.imagesManager()->allImageUUIDs().size(), 5);
    EXPECT_FALSE(browser->ratingView()->isVisible());
    EXPECT_LE(staleBarPixels(window, browser, QStringLiteral("bar-removed")), 0);
    project.document.undoManager()->undo();
    ASSERT_EQ(project.document.imagesManager()->allImageUUIDs().size(), 6);
    expectBarControlsOnce(browser);
    EXPECT_LE(staleBarPixels(window, browser, QStringLiteral("bar-undone")), 0);

    // A narrower window still: the controls from the right keep clear of those from the left.
    window->resize(1000, 900);
    QTRY_VERIFY_WITH_TIMEOUT(browser->width() < 700, 10000);
    expectBarControlsOnce(browser);
    EXPECT_LE(staleBarPixels(window, browser, QStringLiteral("bar-narrow")), 0);
}
