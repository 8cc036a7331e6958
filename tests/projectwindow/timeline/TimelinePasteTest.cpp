// Pastes into the real timeline of real project windows: the place chosen from the selection,
// the spreads list and the active spread; the pasted range selected; pastes between two open
// projects that import the originals; and payloads that must paste nothing.
#include "TimelineTestSupport.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <clipboard/ImagePateboardItem.h>
#include <clipboard/NamedPasteboard.h>
#include <clipboard/PasteboardContainer.h>
#include <foundation/BrandedBuildManager.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities+Alerts.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <projectwindow/timeline/TimelineCollectionView.h>
#include <projectwindow/timeline/TimelineView.h>

#include <RecordingAlertService.h>
#include <TestEnvironment.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Waits until the import that a paste started has ended: no loading, no modal dialog and no
// progress still wanted. The loop gives up after 3000 rounds of 10 ms, about 30 seconds, without
// failing, so the caller's own checks have to show an import that did not finish.
void timelinePasteWaitForImport(ImagesManager *images)
{
    // Gives the import time to begin; checked at once, the manager could still look idle and the
    // loop would end before anything was loaded.
    QTest::qWait(300);
    for (int i = 0; i < 3000; ++i) {
        if (!images->loadingInProcess() && !QApplication::activeModalWidget()
            && !images->isProgressDelegateRequired())
            break;
        QTest::qWait(10);
    }
    QTest::qWait(200);
}

IndexSet timelinePasteRange(qint64 from, qint64 count)
{
    IndexSet indexes;
    for (qint64 i = 0; i < count; ++i)
        indexes.addIndex(from + i);
    return indexes;
}

} // namespace

// GoogleTest builds this object anew for each test, so a project changed by one test is not seen
// by the next. The pasteboard is outside the fixture, which lets the last test paste into a second
// project what this one copied.
class TimelinePasteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DefaultsCenter::sharedInstance().setDisplayColorProfileWarning(false);
        fixture.document.setFileURL(QUrl::fromLocalFile(fixture.home.filePath(QStringLiteral("a.fvproj"))));
        fixture.openWindow();
    }

    TimelineCollectionView *strip() const { return fixture.strip(); }

    // Copies by way of the strip's own selection and so replaces whatever was selected. A test
    // that cares where its paste lands sets the selection after this call.
    void copyIndexes(const IndexSet &indexes)
    {
        strip()->selectCellsAtIndexesNotifyDelegate(indexes, false);
        strip()->copy();
    }

    TimelineFixture fixture;
};

TEST_F(TimelinePasteTest, SameProjectPasteChoosesItsPlaceAndSelectsWhatCameIn)
{
    // Two of spread 0's three images: images, not a whole spread.
    const QStringList original = fixture.timelineImageUUIDs();
    struct Case
    {
        const char *name;
        IndexSet selection;
        qint64 activeSpread;
        qint64 selectedSpread; // -1: none in the spreads list
        // Spread 0 fills the indexes 0 to 2 and spread 1 the indexes 3 and 4, so a paste behind
        // the active spread 1 begins at 5.
        qint64 expectedFirst;
    };
    const qint64 n = original.size();
    // Spread 0 holds three landscape images, so its order stays as placed.
    const Case cases[] = {
        {"before the selected element", IndexSet::fromList({2}), -1, -1, 2},
        {"at the end without selection or active spread", {}, -1, -1, n},
        {"after the active spread's last element", {}, 1, -1, 5},
        {"before the first element of the spread selected in the list", {}, -1, 0, 0},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Copied again for every row, and before the row's own selection is set, because the copy
        // needs cells 0 and 1 selected.
        copyIndexes(IndexSet::fromList({0, 1}));
        strip()->selectCellsAtIndexesNotifyDelegate(row.selection, false);
        if (row.selection.isEmpty())
            strip()->deselectAllCells();
        fixture.window->scrollSyncHandler()->setActiveSpreadIndex(row.activeSpread);
        if (row.selectedSpread >= 0)
            fixture.window->spreadsView()->selectSpreadAtIndex(row.selectedSpread);
        else
            fixture.window->spreadsView()->deselectAllSpreads();
        strip()->paste(true);
        QCoreApplication::processEvents();
        const QStringList after = fixture.timelineImageUUIDs();
        ASSERT_EQ(after.size(), n + 2);
        EXPECT_EQ(after.mid(row.expectedFirst, 2), original.mid(0, 2));
        // Needed beside the identifiers: for a paste at 0 the first two are the same wherever the
        // copies land, and it is the selection that shows they came in there.
        EXPECT_EQ(strip()->selection(), timelinePasteRange(row.expectedFirst, 2));
        // One undo has to take back the whole paste, since the next row counts from the original
        // timeline again.
        fixture.document.undoManager()->undo();
        EXPECT_EQ(fixture.timelineImageUUIDs(), original);
    }
}

TEST_F(TimelinePasteTest, WithoutAutoSelectionNothingIsSelectedAfterwards)
{
    copyIndexes(IndexSet::fromList({0}));
    strip()->deselectAllCells();
    fixture.window->scrollSyncHandler()->setActiveSpreadIndex(-1);
    const qsizetype before = fixture.timelineImageUUIDs().size();
    // Goes to the panel directly to pass false. The count is checked as well, since an empty
    // selection would also follow from a paste that did nothing.
    fixture.panel()->shouldPasteElementsFromLocalPasteboardAndAutoSelectCells(false);
    EXPECT_EQ(fixture.timelineImageUUIDs().size(), before + 1);
    EXPECT_TRUE(strip()->selection().isEmpty());
}

TEST_F(TimelinePasteTest, MissingOriginalsAreLeftOutAndReportedAfterTheDelay)
{
    const QStringList original = fixture.timelineImageUUIDs();
    copyIndexes(IndexSet::fromList({0, 1}));
    // The file is removed after the copy, so the board still names both images and the loss is
    // found at the paste.
    const QString gone = fixture.document.imagesManager()->imageResourceWithUUID(original.at(1))
                             ->pathToOriginalFile();
    ASSERT_TRUE(QFile::remove(gone));
    strip()->deselectAllCells();
    fixture.window->scrollSyncHandler()->setActiveSpreadIndex(-1);
    RecordingAlertService alerts;
    strip()->paste(true);
    // One of the two copied images still has its file and goes in, so the timeline grows by one,
    // not two.
    EXPECT_EQ(fixture.timelineImageUUIDs().size(), original.size() + 1);
    EXPECT_TRUE(alerts.alerts.isEmpty()); // not yet: the report comes a moment later
    QTRY_COMPARE(alerts.alerts.size(), 1);
    const AlertRequest &report = alerts.alerts.first();
    EXPECT_EQ(report.messageText, localized("PasteItemsHaveMissedFiles"));
    EXPECT_EQ(report.helpAnchor, QStringLiteral("error_main_add_missing_files"));
    EXPECT_EQ(report.informativeText, QStringLiteral(" - %1\n ").arg(gone));
}

TEST_F(TimelinePasteTest, PayloadsThatAreCorruptOrNameNoFilePasteNothing)
{
    const QStringList original = fixture.timelineImageUUIDs();
    const auto board = [] {
        return NamedPasteboard::pasteboardWithName(
            QString::fromLatin1(NamedPasteboard::kCopyCutPastePasteboardName));
    };
    struct Case
    {
        const char *name;
        std::function<void()> write;
        bool reported;
        QString reportStart;
    };
    // A folder with a photo's name: it exists and its extension fits, so neither of these tells it
    // from a file.
    const QString folder = fixture.home.filePath(QStringLiteral("a-folder.jpg"));
    QDir().mkpath(folder);
    // Takes a real container for cell 0 and replaces its contents, so it differs from an ordinary
    // copy just in what is set here. The identifiers of project and image are foreign to this
    // project, which leaves the path to find the image by.
    const auto writeWithPaths = [this](const QStringList &paths) {
        strip()->selectCellsAtIndexesNotifyDelegate(IndexSet::fromList({0}), false);
        const PasteboardContainerPtr container = strip()->pasteboardContainerForSelection();
        QList<ArchivablePtr> items;
        for (const QString &path : paths) {
            auto item = std::make_shared<ImagePateboardItem>();
            item->setImageUuid(QStringLiteral("from-elsewhere"));
            item->setPathToOriginalFile(path);
            items.append(item);
        }
        container->setImageElements(items);
        container->setContainsSpreads(false);
        container->setSpreadElements({});
        container->setProjectIdentifier(QStringLiteral("file:///elsewhere.fvproj"));
        ASSERT_TRUE(container->writeToPasteboard());
    };
    const QString missing = fixture.home.filePath(QStringLiteral("never-there.jpg"));
    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append(fixture.home.filePath(QStringLiteral("gone-%1.jpg").arg(i)));
    const Case cases[] = {
        // Refused by the decoder: one alert says why.
        {"bytes that are no archive",
         [&board] {
             PasteboardItem item;
             item.setData(QString::fromLatin1(NamedPasteboard::kPublicData), "\x00garbage\xff");
             board()->clearContents();
             board()->writeObjects({item});
         },
         true, localized("PasteRefusedDamaged").arg(BrandedBuildManager::shortAppName())},
        {"a frame of 1e308 from another process",
         [&board] {
             // 1e308 is still a finite double, but twice that passes the largest one, about
             // 1.8e308, and becomes infinite. A check for infinity alone would let the value
             // through, so the refusal has to come from a range.
             PasteboardItem item;
             item.setData(QString::fromLatin1(NamedPasteboard::kPublicData),
                          testFixture("clipboard/designer-paste-payload-frame-1e308-pastes-infinite-frame.bplist"));
             board()->clearContents();
             board()->writeObjects({item});
         },
         true, localized("PasteRefusedValueOutOfRange")},
        {"100 MB",
         [&board] {
             // These 104857600 bytes are no archive either, so a text about the size instead of
             // one about damage shows that the size is tested before decoding. The text names both
             // the size found and the limit.
             PasteboardItem item;
             item.setData(QString::fromLatin1(NamedPasteboard::kPublicData),
                          QByteArray(100 * 1024 * 1024, 'x'));
             board()->clearContents();
             board()->writeObjects({item});
         },
         true,
         localized("PasteRefusedTooLarge")
             .arg(Utilities::readableByteCount(100.0 * 1024 * 1024),
                  Utilities::readableByteCount(double(PasteboardContainer::kMaxArchiveBytes)))},
        {"a folder where a file belongs", [&] { writeWithPaths({folder}); }, true,
         QStringLiteral(" - %1\n").arg(folder)},
        {"a file that is not there", [&] { writeWithPaths({missing}); }, true,
         QStringLiteral(" - %1\n").arg(missing)},
        {"an image without a path", [&] { writeWithPaths({QString()}); }, true,
         QStringLiteral(" - from-elsewhere\n")},
        {"twelve missing files: ten listed and two counted", [&] { writeWithPaths(twelve); }, true,
         QString()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Comes before the deselection, as writeWithPaths() selects cell 0 to get its container.
        row.write();
        strip()->deselectAllCells();
        RecordingAlertService alerts;
        strip()->paste(true);
        // Waits out the full delay of the missing files report instead of stopping at the first
        // alert, so a second one would be counted too and none slips into the next row.
        QTest::qWait(TimelineCollectionView::kMissingFilesReportDelayMilliseconds + 200);
        EXPECT_EQ(fixture.timelineImageUUIDs(), original);
        ASSERT_EQ(alerts.alerts.size(), row.reported ? 1 : 0);
        if (!row.reported)
            continue;
        const QString text = alerts.alerts.first().informativeText;
        EXPECT_TRUE(text.startsWith(row.reportStart)) << text.toStdString();
        if (row.reportStart.startsWith(QLatin1Char(' ')) || row.reportStart.isEmpty())
            continue;
        // A refusal comes over the window it was pasted into.
        EXPECT_EQ(alerts.alerts.first().messageText, localized("PasteRefusedTitle"));
        EXPECT_EQ(alerts.alerts.first().parentWindow.data(), strip()->window());
        if (QString(row.name).startsWith(QLatin1String("twelve"))) {
            EXPECT_EQ(text.count(QStringLiteral(" - ")), 10);
            EXPECT_TRUE(text.endsWith(localized("ExportMoreImagesAlertText").arg(2)))
                << text.toStdString();
        }
    }
}

TEST_F(TimelinePasteTest, SpreadsCopiedInAnotherProjectArriveWithTheirImagesImported)
{
    // A second project in the same process, with a home, document and window of its own. Both
    // fixtures number their images alike, so the five copied identifiers exist here too, for other
    // files.
    TimelineFixture other;
    other.document.setFileURL(QUrl::fromLocalFile(other.home.filePath(QStringLiteral("b.fvproj"))));
    other.openWindow();
    // Spreads 0 and 1 of this project, whole: the copy holds two spread items.
    copyIndexes(timelinePasteRange(0, 5));
    ASSERT_EQ(PasteboardContainer::numberOfSpreadsOnPasteboard(), 2);
    const qsizetype spreadsBefore =
        other.album()->spreadsForCurrentPublishingDestination().size();
    // Taken before the paste: the number has to rise by five, 3 + 2, although images with the
    // copied identifiers are here already.
    const qsizetype imagesBefore = other.document.imagesManager()->allImageUUIDs().size();
    other.strip()->deselectAllCells();
    other.window->scrollSyncHandler()->setActiveSpreadIndex(-1);
    RecordingAlertService alerts;
    other.strip()->paste(true);
    timelinePasteWaitForImport(other.document.imagesManager());
    // The copied spreads stand last, with the other project's own images of the originals.
    const QList<SpreadElementPtr> &spreads = other.album()->spreadsForCurrentPublishingDestination();
    ASSERT_GE(spreads.size(), spreadsBefore + 2);
    EXPECT_EQ(spreads.at(spreads.size() - 2)->uuids().size(), 3);
    EXPECT_EQ(spreads.last()->uuids().size(), 2);
    // The originals came in as images of the other project, with their own paths.
    EXPECT_EQ(other.document.imagesManager()->allImageUUIDs().size(), imagesBefore + 5);
    ImagesManager *images = other.document.imagesManager();
    // Relies on new images standing behind the old ones in the list. The folder is made canonical
    // to match the imported paths, which would otherwise differ when the temporary folder is
    // reached through a link.
    for (const QString &uuid : images->allImageUUIDs().mid(imagesBefore))
        EXPECT_TRUE(images->imageResourceWithUUID(uuid)->pathToOriginalFile().startsWith(
            QDir(fixture.photoFolder()).canonicalPath()));
    // The copy is unchanged on the board and pastes again.
    EXPECT_EQ(PasteboardContainer::numberOfSpreadsOnPasteboard(), 2);
    other.window->hide();
}
