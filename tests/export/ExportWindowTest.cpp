// The export window with its boxes and checks, as real widgets over a real project.
#include "ExportProjectFixture.h"
#include "ExportTestSupport.h"

#include <RecordingAlertService.h>
#include <TestEnvironment.h>

#include <album/AlbumManager.h>
#include <export/AlbumExporter.h>
#include <export/AlbumExporterWindow.h>
#include <album/ProofingImageNumber.h>
#include <export/ExportCloudProofingAlbumBoxView.h>
#include <export/ExportCloudProofingPanelInterface.h>
#include <platform/FileWriting.h>
#include <render/FVSpreadRenderer.h>
#include <platform/NotificationCenter.h>
#include <export/ExportPrintAlbumBoxView.h>
#include <export/ExportProofingAlbumBoxView.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/ExportFormats.h>
#include <foundation/LocalizedStrings.h>
#include <ui/controls/ProgressWindowController.h>

#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A QSet has no defined order, so its content is put in ascending order before it is compared with
// an expected list.
QList<qint64> sortedIndexes(const QSet<qint64> &set)
{
    QList<qint64> list(set.cbegin(), set.cend());
    std::sort(list.begin(), list.end());
    return list;
}

/// A project, its export window readied for the print box into the fixture's output folder.
struct WindowRun
{
    // The order matters: stored options go into the document before setDefaultValues fills the
    // boxes from them, and the window is ready for the print box when the constructor ends. Tests
    // that need another state change it afterwards, before pressExport.
    explicit WindowRun(int spreads = 3, const QVariantMap &specification = {},
                       const std::optional<QVariantMap> &storedOptions = std::nullopt,
                       AlbumExporterWindowServices services = {})
        : project(spreads, specification)
    {
        // 90 lies above the 80 below which the export asks about JPEG quality, so a run meets that
        // question only where a test lowers the value. It is set after the project is built,
        // because the run's settings folder is in place by then.
        DefaultsCenter::sharedInstance().setJPEGOutputQuality(90.0f);
        if (storedOptions)
            project.document.setExportOptions(storedOptions);
        window = std::make_unique<AlbumExporterWindow>(std::move(services));
        window->setDocument(&project.document);
        window->setDefaultValues();
        // A click toggles the box, so it is sent only when the defaults left the box unticked;
        // clicking a ticked one would switch the print export off.
        if (!window->exportPrintVersionBox()->stateButton()->isChecked())
            window->exportPrintVersionBox()->stateButton()->click();
        // Set last, so the files go to the test's folder whatever the defaults put into the field.
        window->exportPrintVersionBox()->setExportFolderPath(project.output.path());
    }
    // The run thread may still be working on the document, so it is waited for before the members
    // go. They are destroyed in reverse order: window, project, alerts.
    ~WindowRun()
    {
        if (window)
            window->waitForRunThread();
    }

    // Starts an export and returns when the run has ended or the waiting time is over. Alerts are
    // answered from the responses the test put into the recording service beforehand, so these
    // must be set before this call.
    void pressExport()
    {
        // A disabled button takes no click; the window's own refusal is then asked directly.
        if (window->exportButton()->isEnabled())
            QTest::mouseClick(window->exportButton(), Qt::LeftButton);
        else
            window->exportButtonPressed();
        // Up to 400 rounds of 10 ms, about four seconds. QTest::qWait keeps the event loop
        // turning, which queued calls from the run thread and timers need. The loop also ends when
        // the time is used up, which is why some tests check isExporting() again afterwards.
        for (int i = 0; i < 400 && window->isExporting(); ++i)
            QTest::qWait(10);
        // Delivers what was still queued when the run reported its end, so late alerts are
        // recorded before the test looks at them.
        QCoreApplication::processEvents();
    }

    // Declared first, so it exists before the project and the window are made and is still there
    // while they are torn down.
    RecordingAlertService alerts;
    ExportProjectFixture project;
    std::unique_ptr<AlbumExporterWindow> window;
};

// The message texts in the order the alerts were recorded, so first() is the alert that came first
// and a comparison with a one-item list also proves that no second alert appeared.
QStringList alertMessages(const RecordingAlertService &alerts)
{
    QStringList messages;
    for (const AlertRequest &alert : alerts.alerts)
        messages.append(alert.messageText);
    return messages;
}

} // namespace

TEST(ExportWindowTest, RangeParser)
{
    struct Case { const char *text; qint64 spreads; QList<qint64> chosen; };
    // Typed numbers count from 1, results from 0, so "1-3, 5" gives 0, 1, 2 and 4. A malformed
    // part such as the x in "2, x, 4" empties the whole result, while an empty part as in "1,,3"
    // is skipped. Numbers past the last spread are dropped: "2, 15" keeps 1, and "8-20" of 10
    // spreads is cut to 7, 8 and 9. A range needs a smaller start than end, so "3-3" and "5-2"
    // give nothing.
    const Case cases[] = {
        {"1-3, 5", 10, {0, 1, 2, 4}},
        {"3-3", 10, {}},
        {"5-2", 10, {}},
        {"0", 10, {}},
        {"2-", 10, {}},
        {"-2", 10, {}},
        {"1-2-3", 10, {}},
        {"a", 10, {}},
        {"1,,3", 10, {0, 2}},
        {"8-20", 10, {7, 8, 9}},
        {"15", 10, {}},
        {"15-20", 10, {}},
        {"2, 15", 10, {1}},
        {"2, x, 4", 10, {}},
        {" 4 ,  1 ", 10, {0, 3}},
        {"", 10, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sortedIndexes(ExportPrintAlbumBoxView::calculateNumberOfSpreadFromString(
                      QString::fromLatin1(c.text), c.spreads)),
                  c.chosen);
    }
}

// Follows one range field through successive key presses. keyClicks adds to what is there, so the
// text grows from "2" to "2-4" to "2-4x", and the indexes and the count label must follow at each
// stage.
TEST(ExportWindowTest, PrintBoxRangeRowAndCountLabel)
{
    WindowRun run(4);
    ExportPrintAlbumBoxView *box = run.window->exportPrintVersionBox();
    // All spreads are chosen at the start, and the range field stays disabled until the range
    // button is clicked.
    EXPECT_EQ(box->indexes(), (QList<qint64>{0, 1, 2, 3}));
    EXPECT_FALSE(box->exportRangeTextField()->isEnabled());
    QTest::mouseClick(box->rangeButton(), Qt::LeftButton);
    EXPECT_TRUE(box->exportRangeTextField()->isEnabled());
    QTest::keyClicks(box->exportRangeTextField(), QStringLiteral("2"));
    EXPECT_EQ(box->indexes(), QList<qint64>{1});
    // One image has a text of its own; the counts 3 and 0 below use the plural one. The keys are
    // spelled as they stand in the string table lookup, so they must match letter for letter.
    EXPECT_EQ(box->exportImagesCountTextField()->text(), localized("ExportImageCountFromat").arg(1));
    QTest::keyClicks(box->exportRangeTextField(), QStringLiteral("-4"));
    EXPECT_EQ(box->indexes(), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(box->exportImagesCountTextField()->text(), localized("ExportImagesCountFromat").arg(3));
    QTest::keyClicks(box->exportRangeTextField(), QStringLiteral("x"));
    // The added x makes the text "2-4x", which the parser refuses as a whole, so not even the
    // valid part 2-4 remains chosen.
    EXPECT_TRUE(box->indexes().isEmpty());
    EXPECT_EQ(box->exportImagesCountTextField()->text(), localized("ExportImagesCountFromat").arg(0));
    // Going back to all spreads ignores the unreadable text in the field: four indexes again, and
    // the field is disabled.
    QTest::mouseClick(box->allSpreadsButton(), Qt::LeftButton);
    EXPECT_EQ(box->indexes().size(), 4);
    EXPECT_FALSE(box->exportRangeTextField()->isEnabled());
}

TEST(ExportWindowTest, PrintBoxFormatsFollowTheSpecification)
{
    {
        SCOPED_TRACE("individual images: JPG only, a stored PDF falls back");
        // The stored title PDF is not among the offered formats here, so the box has to settle on
        // the one item it has instead of showing an empty choice.
        WindowRun run(2, {{QStringLiteral("individual_image_files_required"), true}},
                      QVariantMap{{QStringLiteral("stored_export_print_file_type"), QStringLiteral("PDF")}});
        QComboBox *formats = run.window->exportPrintVersionBox()->exportFileTypePopUpButton();
        EXPECT_EQ(formats->count(), 1);
        EXPECT_EQ(formats->currentText(), QStringLiteral("JPG"));
    }
    {
        SCOPED_TRACE("lab package: one album-file item, pages disabled, type 0");
        WindowRun run(2, {{QStringLiteral("upload_package_type"), QStringLiteral("lab_package_prints")}});
        ExportPrintAlbumBoxView *box = run.window->exportPrintVersionBox();
        EXPECT_EQ(box->exportFileTypePopUpButton()->count(), 1);
        EXPECT_EQ(box->exportFileTypeString(), QStringLiteral("Fixture Lab Album File"));
        EXPECT_EQ(box->exportFileType(), 0);
        EXPECT_FALSE(box->exportSpreadsAsPagesButton()->isEnabled());
        // What goes into the options is the title shown in the pop-up, not the type number, so a
        // product's own album-file title is stored as it is.
        EXPECT_EQ(run.window->currentExportOptions()->value(QStringLiteral("stored_export_print_file_type")).toString(),
                  QStringLiteral("Fixture Lab Album File"));
    }
    {
        SCOPED_TRACE("stored PDF is restored; IDML disables single pages");
        WindowRun run(2, {}, QVariantMap{{QStringLiteral("stored_export_print_file_type"), QStringLiteral("PDF")}});
        ExportPrintAlbumBoxView *box = run.window->exportPrintVersionBox();
        EXPECT_EQ(box->exportFileTypeString(), QStringLiteral("PDF"));
        EXPECT_EQ(box->exportFileType(), 1);
        // Row 4 is IDML. exportTypeChanged is called directly, so the check does not depend on
        // which signal of the combo box leads to it.
        box->exportFileTypePopUpButton()->setCurrentIndex(4);
        box->exportTypeChanged();
        EXPECT_FALSE(box->exportSpreadsAsPagesButton()->isEnabled());
        // A title that belongs to no format gives type 0 instead of an error.
        EXPECT_EQ(ExportPrintAlbumBoxView::exportFileTypeByName(QStringLiteral("Something")), 0);
    }
}

// Ticking a box changes three things together: the box's height, the window's height and whether
// the export button can be pressed. The print box starts ticked, as WindowRun leaves it.
TEST(ExportWindowTest, TickingBoxesResizesTheWindowAndFollowsTheExportButton)
{
    WindowRun run(2);
    AlbumExporterWindow &window = *run.window;
    ExportPrintAlbumBoxView *print = window.exportPrintVersionBox();
    EXPECT_EQ(print->height(), ExportPrintAlbumBoxView::kExpandedHeight);
    // Taken while the print box is open, so that the window must shrink by exactly the difference
    // between the box's two heights when it closes.
    const int open = window.height();
    EXPECT_TRUE(window.exportButton()->isEnabled());
    print->stateButton()->click();
    EXPECT_EQ(print->height(), ExportPrintAlbumBoxView::kCollapsedHeight);
    EXPECT_EQ(open - window.height(), ExportPrintAlbumBoxView::kExpandedHeight - ExportPrintAlbumBoxView::kCollapsedHeight);
    EXPECT_FALSE(window.exportButton()->isEnabled());
    // One ticked box is enough to enable the export, and it need not be the print box.
    window.exportCloudProofingVersionBox()->stateButton()->click();
    EXPECT_TRUE(window.exportButton()->isEnabled());
    // At this point the print box is already unticked and the cloud box ticked. The call must set
    // that state, not toggle it, or both checks below would turn round.
    window.preselectCloudProofingExport();
    EXPECT_FALSE(print->stateButton()->isChecked());
    EXPECT_TRUE(window.exportCloudProofingVersionBox()->stateButton()->isChecked());
}

TEST(ExportWindowTest, CurrentOptionsLayLiveChoicesOverTheStoredOnes)
{
    WindowRun run(3);
    // Takes the stored options away altogether, which is different from storing an empty map:
    // currentExportOptions then returns no value at all until setDefaultValues has given the
    // document a map.
    run.project.document.setExportOptions(std::nullopt);
    EXPECT_FALSE(run.window->currentExportOptions());
    run.window->setDefaultValues();
    ASSERT_TRUE(run.project.document.exportOptions());
    // The defaults may create the map but must not put a folder into it; the folder first appears
    // in the live options below.
    EXPECT_TRUE(run.project.document.exportOptions()->isEmpty() || !run.project.document.exportOptions()->contains(QStringLiteral("stored_export_folder")));
    run.window->exportPrintVersionBox()->setExportFolderPath(run.project.output.path());
    run.window->setExportRange(QStringLiteral("1-2"));
    // The result is a merged copy. The folder, the range and the format come from the boxes: "1-2"
    // of three spreads gives a spread count of 2, and the untouched format is JPG. The proofing
    // box adds a nested map of its own.
    const QVariantMap options = *run.window->currentExportOptions();
    EXPECT_EQ(options.value(QStringLiteral("stored_export_folder")).toString(), run.project.output.path());
    EXPECT_EQ(options.value(QStringLiteral("stored_export_spread_count")).toLongLong(), 2);
    EXPECT_EQ(options.value(QStringLiteral("stored_export_print_file_type")).toString(), QStringLiteral("JPG"));
    EXPECT_TRUE(options.value(QStringLiteral("stored_export_proofing_values")).toMap().contains(QStringLiteral("stored_export_proofing_size")));
    // Not written back.
    EXPECT_FALSE(run.project.document.exportOptions()->contains(QStringLiteral("stored_export_spread_count")));
}

// Each case breaks or changes one thing in a project that would otherwise export, presses the
// button and checks which alert comes first and whether the run goes through.
TEST(ExportWindowTest, ChecksStopTheRunWithTheirAlertsInOrder)
{
    struct Case
    {
        const char *name;
        // Called after the window has its defaults and before the export starts, so it can change
        // the window, the document, the settings or the files on disk.
        std::function<void(WindowRun &)> arrange;
        QString expectedMessage;
        // Scripted answers for the alerts of the run. The first button goes on and the second
        // cancels in the questions used here.
        QList<AlertResponse> responses;
        bool runs;
    };
    const Case cases[] = {
        {"no box ticked", [](WindowRun &r) {
             r.window->exportPrintVersionBox()->stateButton()->click();
             // With nothing ticked the button is disabled, so pressExport calls
             // exportButtonPressed itself, and the window's own refusal is what gives the alert.
             EXPECT_FALSE(r.window->exportButton()->isEnabled());
         },
         localized("ExportNoSelectedAlbumOutputAlertText"), {}, false},
        {"empty range", [](WindowRun &r) { r.window->setExportRange(QStringLiteral("9")); },
         localized("ExportEnterValidRangeAlertText"), {}, false},
        {"missing original", [](WindowRun &r) { QFile::remove(r.project.originalPath(1, 0)); },
         localized("ExportNotFoundOriginalImagesAlertText"), {}, false},
        {"missing original outside the range", [](WindowRun &r) {
             // Spread index 2 is the third one. The range "1-2" covers the indexes 0 and 1, so the
             // missing picture is not needed and the run must go through.
             QFile::remove(r.project.originalPath(2, 0));
             r.window->setExportRange(QStringLiteral("1-2"));
         }, QString(), {}, true},
        {"page mode differs, cancelled", [](WindowRun &r) {
             // Changed on the open project, so the specification now disagrees with the mode the
             // project was laid out in. This case writes "Page" and the next one "page", and both
             // must raise the question.
             QVariantMap s = r.project.document.albumManager()->specificationsOptions();
             s.insert(QStringLiteral("base_primary"), QStringLiteral("Page"));
             r.project.document.albumManager()->setSpecificationsOptions(s);
         }, QString(), {AlertResponse{AlertSecondButtonReturn, false}}, false},
        {"page mode differs, ignored", [](WindowRun &r) {
             QVariantMap s = r.project.document.albumManager()->specificationsOptions();
             s.insert(QStringLiteral("base_primary"), QStringLiteral("page"));
             r.project.document.albumManager()->setSpecificationsOptions(s);
         }, QString(), {AlertResponse{AlertFirstButtonReturn, false}}, true},
        {"missing folder", [](WindowRun &r) {
             r.window->exportPrintVersionBox()->setExportFolderPath(r.project.output.filePath(QStringLiteral("gone")));
         }, localized("ExportFolderNotFound"), {}, false},
        {"quality below 80, cancelled", [](WindowRun &) { DefaultsCenter::sharedInstance().setJPEGOutputQuality(79.5f); },
         localized("JpegQualityExportWarningTitle"), {AlertResponse{AlertSecondButtonReturn, false}}, false},
        {"quality of 80 passes", [](WindowRun &) { DefaultsCenter::sharedInstance().setJPEGOutputQuality(80.0f); },
         QString(), {}, true},
        {"quality below 80 for IDML is not asked", [](WindowRun &r) {
             // 50 is far below the limit, yet row 4, IDML, must start without the quality question
             // that the 79.5 case gets for JPG.
             DefaultsCenter::sharedInstance().setJPEGOutputQuality(50.0f);
             r.window->exportPrintVersionBox()->exportFileTypePopUpButton()->setCurrentIndex(4);
         }, QString(), {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowRun run(3);
        c.arrange(run);
        // Set after arrange, so nothing that happens while the case is prepared can use up an
        // answer meant for the run.
        run.alerts.responses = c.responses;
        run.pressExport();
        const QStringList messages = alertMessages(run.alerts);
        // The expected text must be the first alert, which proves that no other check spoke up
        // before it. Cases without an expected text are judged by the finished alert at the end.
        if (!c.expectedMessage.isEmpty()) {
            ASSERT_FALSE(messages.isEmpty());
            EXPECT_EQ(messages.first(), c.expectedMessage);
        }
        // These cases leave the expected text empty and are recognised by their name, so a renamed
        // case would lose this check. Ignore has to be the first button and Cancel the second,
        // since the scripted answers refer to them by position.
        if (QLatin1String(c.name).startsWith(QLatin1String("page mode"))) {
            ASSERT_FALSE(run.alerts.alerts.isEmpty());
            EXPECT_EQ(run.alerts.alerts.first().buttonTitles,
                      (QStringList{localized("IgnoreAlertButton"), localized("CancelAlertButton")}));
        }
        // The finished alert stands for a completed run, and it must be there exactly when the
        // case says so. The recorded messages are printed on failure to show which check stepped
        // in.
        EXPECT_EQ(messages.contains(localized("ExportFinishedAlertText")), c.runs) << messages.join(QLatin1Char('|')).toStdString();
    }
}

TEST(ExportWindowTest, MissingOriginalsAreListedOnceUpToTen)
{
    // missingSpreads is the number of spreads that lose both pictures, listed the number of names
    // the alert may show, and tail the closing sentence about the rest.
    struct Case { int missingSpreads; int listed; QString tail; };
    // Two images per spread: 5 spreads give 10, 6 give 12.
    const Case cases[] = {{5, 10, QString()}, {6, 10, localized("ExportMoreImagesAlertText").arg(2)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.missingSpreads);
        WindowRun run(6);
        for (int s = 0; s < c.missingSpreads; ++s) {
            QFile::remove(run.project.originalPath(s, 0));
            QFile::remove(run.project.originalPath(s, 1));
        }
        // The check is called directly, without a run, so the single alert below can come from
        // nowhere else.
        EXPECT_FALSE(run.window->checkIfOriginalImagesExist());
        ASSERT_EQ(run.alerts.alerts.size(), 1);
        const QString text = run.alerts.alerts.first().informativeText;
        // Each listed picture brings one " - ". With 6 spreads 12 pictures are missing: 10 are
        // listed and the tail speaks of the other 2. With 5 spreads exactly 10 are missing and all
        // of them fit.
        EXPECT_EQ(text.count(QStringLiteral(" - ")), c.listed);
        EXPECT_EQ(text.endsWith(c.tail), true) << text.toStdString();
        EXPECT_EQ(run.alerts.alerts.first().helpAnchor, QStringLiteral("error_main_export_files_not_found"));
    }
}

TEST(ExportWindowTest, FilesToOverwriteAskFirstAndCancelKeepsThem)
{
    WindowRun run(3);
    // The first run fills the folder with one JPG for each of the three spreads, so the second run
    // finds all three names taken.
    run.pressExport();
    ASSERT_TRUE(alertMessages(run.alerts).contains(localized("ExportFinishedAlertText")));
    const QStringList first = exportFilesBelow(run.project.output.path());
    ASSERT_EQ(first.filter(QStringLiteral(".jpg")).size(), 3);
    // Forgets the alerts of the first run, so first() and the count below speak of the second run
    // alone.
    run.alerts.alerts.clear();
    // Reloads the window as if it were opened again; the output folder is then set once more so
    // that both runs meet in the same place.
    run.window->setDefaultValues();
    run.window->exportPrintVersionBox()->setExportFolderPath(run.project.output.path());
    run.alerts.responses = {AlertResponse{AlertSecondButtonReturn, false}};
    run.pressExport();
    ASSERT_FALSE(run.alerts.alerts.isEmpty());
    const AlertRequest &question = run.alerts.alerts.first();
    EXPECT_EQ(question.messageText, localized("DuplicateAlertTitle"));
    // One line break for each file that would be overwritten, three in all.
    EXPECT_EQ(question.informativeText.count(QLatin1Char('\n')), 3);
    EXPECT_EQ(question.helpAnchor, QStringLiteral("warning_main_export_spread_files_overwriting_list"));
    // After the cancel nothing else may be shown, neither a finished alert nor another question.
    EXPECT_EQ(run.alerts.alerts.size(), 1);
}

// The finished run is good news, not a warning: it says where the files are and, unless the
// folder opens by itself, offers to open it.
TEST(ExportWindowTest, TheFinishedAlertSaysWhereTheFilesAreAndOffersTheFolder)
{
    for (const bool opensByItself : {false, true}) {
        SCOPED_TRACE(opensByItself);
        QStringList opened;
        AlbumExporterWindowServices services;
        // Records the folder instead of opening it on the desktop. The list is declared before the
        // run, so the reference held by the window stays valid until the window is gone.
        services.openFolder = [&opened](const QString &folder) { opened.append(folder); };
        WindowRun run(2, {}, std::nullopt, std::move(services));
        // The run's own settings folder is in place now.
        DefaultsCenter::sharedInstance().setShouldOpenFolderAfterExport(opensByItself);
        // With two buttons the second one opens the folder. When the folder opens by itself the
        // alert has one button, and this answer must not lead to a second opening.
        run.alerts.responses = {AlertResponse{AlertSecondButtonReturn, false}};
        run.pressExport();
        ASSERT_EQ(alertMessages(run.alerts), QStringList{localized("ExportFinishedAlertText")});
        const AlertRequest &finished = run.alerts.alerts.first();
        EXPECT_EQ(finished.style, AlertStyle::Informational);
        EXPECT_TRUE(finished.informativeText.contains(QDir::toNativeSeparators(run.project.output.path())))
            << finished.informativeText.toStdString();
        EXPECT_EQ(finished.buttonTitles.size(), opensByItself ? 1 : 2);
        // Exactly one entry in both rounds: once through the button, once through the setting.
        EXPECT_EQ(opened, QStringList{run.project.output.path()});
    }
}

// A product whose lab package the program does not know: refused by name, nothing written.
TEST(ExportWindowTest, AnUnknownLabPackageTypeIsRefusedByNameBeforeAnythingIsWritten)
{
    // Everything else about the project is in order, so the unknown package type alone must stop
    // the run.
    WindowRun run(2,
                  {{QStringLiteral("upload_package_type"), QStringLiteral("bogus_lab_package")}});
    run.pressExport();
    ASSERT_EQ(alertMessages(run.alerts),
              QStringList{localized("ExportUnknownPackageTypeAlertTitle")});
    EXPECT_TRUE(
        run.alerts.alerts.first().informativeText.contains(QStringLiteral("“bogus_lab_package”")))
        << run.alerts.alerts.first().informativeText.toStdString();
    EXPECT_FALSE(run.window->isExporting());
    // The listing includes hidden files and subfolders, so leftovers of a started export would
    // show up as well.
    EXPECT_TRUE(exportFilesBelow(run.project.output.path()).isEmpty());
    // The window stays usable for another try.
    EXPECT_TRUE(run.window->exportButton()->isEnabled());
}

// The Folder field takes a typed folder, and the files go there.
TEST(ExportWindowTest, AFolderTypedIntoTheFieldIsWhereTheFilesGo)
{
    WindowRun run(2);
    QLineEdit *field = run.window->exportPrintVersionBox()->exportPathTextField();
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->isReadOnly());
    // The folder is made before it is typed, because a folder that does not exist is refused with
    // the ExportFolderNotFound alert.
    const QString typed = run.project.output.filePath(QStringLiteral("typed"));
    ASSERT_TRUE(QDir().mkpath(typed));
    field->setFocus();
    // Selects the path that WindowRun put in, so the typed one replaces it instead of being added
    // to it.
    field->selectAll();
    QTest::keyClicks(field, typed);
    // Read straight after the last key, without Enter or a change of focus: the path must count as
    // soon as it is typed.
    EXPECT_EQ(run.window->exportPrintVersionBox()->exportFolderPath(), typed);
    run.pressExport();
    ASSERT_TRUE(alertMessages(run.alerts).contains(localized("ExportFinishedAlertText")));
    EXPECT_EQ(exportFilesBelow(typed).filter(QStringLiteral(".jpg")).size(), 2);
}

TEST(ExportWindowTest, AFinishedRunStoresItsOptionsAndCountsTheExport)
{
    WindowRun run(3);
    // Row 1 is PDF, which puts the whole album into one file. Both choices differ from the format
    // and profile at row 0, so the stored values checked below must come from this run.
    run.window->exportPrintVersionBox()->exportFileTypePopUpButton()->setCurrentIndex(1);
    run.window->exportPrintVersionBox()->colorProfileTypePopUpButton()->setCurrentIndex(1);
    // Read before the run, since only the difference matters: a finished run adds one.
    const qint64 counter = run.project.document.albumManager()->exportAlbumCounter();
    run.pressExport();
    EXPECT_TRUE(alertMessages(run.alerts).contains(localized("ExportFinishedAlertText")));
    const QVariantMap stored = run.project.document.exportOptions().value_or(QVariantMap());
    EXPECT_EQ(stored.value(QStringLiteral("stored_export_folder")).toString(), run.project.output.path());
    EXPECT_EQ(stored.value(QStringLiteral("stored_export_print_file_type")).toString(), QStringLiteral("PDF"));
    EXPECT_EQ(stored.value(QStringLiteral("stored_export_color_profile")).toString(), QStringLiteral("Adobe RGB 1998"));
    EXPECT_EQ(stored.value(QStringLiteral("stored_export_print_version_state")).toInt(), 1);
    EXPECT_EQ(run.project.document.albumManager()->exportAlbumCounter(), counter + 1);
    // Progress counts spreads, not files: three spreads are done although a single PDF is written.
    EXPECT_EQ(run.window->currentProgress(), 3);
    const QStringList files = exportFilesBelow(run.project.output.path());
    ASSERT_EQ(files.size(), 1);
    // qpdf --check reads the file's structure and returns 0 when it finds neither errors nor
    // warnings.
    EXPECT_EQ(runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), QDir(run.project.output.path()).filePath(files.first())}), 0);
    // Shown next time.
    auto again = std::make_unique<AlbumExporterWindow>();
    // A second window on the same document has no choices of its own, so the format and folder it
    // shows must come from the options the first run stored.
    again->setDocument(&run.project.document);
    again->setDefaultValues();
    EXPECT_EQ(again->exportPrintVersionBox()->exportFileTypeString(), QStringLiteral("PDF"));
    EXPECT_EQ(again->exportPrintVersionBox()->exportFolderPath(), run.project.output.path());
}

// Presses the progress window's own cancel button while eight spreads are being exported, then
// compares the alert, the files, the progress and the stored options with what a stopped run may
// leave behind.
TEST(ExportWindowTest, CancelStopsAfterTheSpreadsInFlightAndSaysSo)
{
    WindowRun run(8);
    run.window->exportPrintVersionBox()->exportFileTypePopUpButton()->setCurrentIndex(1); // one thread
    QTimer cancel;
    // The timer fires inside the event loop that pressExport keeps turning. It tries every
    // millisecond because the progress window appears at some point during the run, and an early
    // press would find nothing to click.
    cancel.setInterval(1);
    QObject::connect(&cancel, &QTimer::timeout, [&run] {
        ProgressWindowController *progress = run.window->progressWindowController();
        // The controller may not exist yet, may not have built its window, or may not show the
        // button; each is checked before the next is used.
        if (progress && progress->isWindowLoaded() && progress->cancelButton()->isVisible())
            QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    });
    cancel.start();
    run.pressExport();
    cancel.stop();
    const QStringList messages = alertMessages(run.alerts);
    ASSERT_FALSE(messages.isEmpty());
    // section takes the text before the first placeholder, so the kind of alert is recognised
    // without knowing the numbers in it. The full text with its numbers is compared afterwards.
    EXPECT_TRUE(messages.last().startsWith(localized("ExportCanceledInfoString").section(QLatin1Char('%'), 0, 0)))
        << messages.last().toStdString();
    // It counts spreads and says so, and the pages already written are kept, as it says.
    EXPECT_EQ(messages.last(),
              localized("ExportCanceledInfoString").arg(run.window->currentProgress()).arg(8));
    EXPECT_TRUE(messages.last().contains(QStringLiteral(" of 8 spreads."))) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("files already written stay")))
        << messages.last().toStdString();
    // The cancel may arrive before the first spread is done, in which case there need not be a
    // file. From one finished spread on, something must be on disk.
    if (run.window->currentProgress() > 0) {
        EXPECT_FALSE(exportFilesBelow(run.project.output.path()).isEmpty());
    }
    // How many spreads get through depends on timing, so the test asks for fewer than 8 and not
    // for a fixed number.
    EXPECT_LT(run.window->currentProgress(), 8);
    EXPECT_TRUE(run.window->albumExporter()->exportingCanceled());
    // A cancelled run must not store its choices, so the format picked above stays out of the
    // document's options.
    EXPECT_FALSE(run.project.document.exportOptions()->contains(QStringLiteral("stored_export_print_file_type")));
    EXPECT_TRUE(run.window->exportButton()->isEnabled());
}

TEST(ExportWindowTest, ARenderFailureEndsWithOneAlertOfTheFullDiskAndStoresNothing)
{
    WindowRun run(2);
    const qint64 counter = run.project.document.albumManager()->exportAlbumCounter();
    {
        // Pretends a volume of 100,000,000,000 bytes with none free, for this block only, so the
        // checks after it see the real disk again. The qint64 on the first factor keeps the
        // product from overflowing an int.
        const ScopedVolumeSize full(qint64(100) * 1000 * 1000 * 1000, qint64(0));
        run.pressExport();
    }
    const QStringList messages = alertMessages(run.alerts);
    // Comparing the whole list shows that two failing spreads still give one alert, with no
    // finished alert after it.
    ASSERT_EQ(messages, QStringList{localized("ExportWriteFailedTitle")});
    const QString text = run.alerts.alerts.first().informativeText;
    EXPECT_TRUE(text.contains(run.project.output.path())) << text.toStdString();
    EXPECT_EQ(text, localized("ExportWriteFailedDiskFull")
                        .arg(run.project.output.path(),
                             FileWriting::diskName(run.project.output.path())));
    EXPECT_FALSE(run.project.document.exportOptions()->contains(QStringLiteral("stored_export_print_file_type")));
    // The counter goes up by one even though the run failed, so it counts exports that were
    // started. The options, by contrast, are kept only by a run that finished.
    EXPECT_EQ(run.project.document.albumManager()->exportAlbumCounter(), counter + 1);
    EXPECT_TRUE(exportFilesBelow(run.project.output.path()).isEmpty());
}

namespace {

/// Takes the original away the moment a frame's picture is about to read it, as a photo folder
/// unplugged in the middle of a run.
struct ScopedOriginalRemoval
{
    // The hook is set on the renderer class, not on one object, so two of these alive at the same
    // time would replace each other. The path is captured by value and compared with each lookup;
    // all other pictures are left alone.
    explicit ScopedOriginalRemoval(const QString &path)
    {
        FVSpreadRenderer::setPictureLookupHook([path](const QString &asked) {
            if (asked == path)
                QFile::remove(path);
        });
    }
    // An empty function takes the hook out again, so later runs in the same process keep their
    // originals.
    ~ScopedOriginalRemoval() { FVSpreadRenderer::setPictureLookupHook({}); }
};

} // namespace

// A photo whose original goes away while the export runs is never printed as an empty frame:
// the run fails naming the photo and where it was looked for, and no file of its spread (nor
// the one document that would hold it) stays under its final name.
TEST(ExportWindowTest, AnOriginalGoneDuringTheExportFailsItsSpreadNamingThePhoto)
{
    struct Format
    {
        const char *name;
        // The row of the format in the pop-up. It is not used for the lab package, whose pop-up
        // has a single item and whose format follows from the specification.
        int index;
        QVariantMap specification;
    };
    const Format formats[] = {
        {"JPG", 0, {}},
        {"PDF", 1, {}},
        {"PDF/X-3", 2, {}},
        {"PSD", 3, {}},
        {"IDML", 4, {}},
        {"lab package", 0, {{QStringLiteral("upload_package_type"), QStringLiteral("lab_package_prints")}}},
    };
    for (const Format &format : formats) {
        SCOPED_TRACE(format.name);
        // What the run writes when every original is there.
        QStringList whole;
        {
            // A complete run on a project of its own, with the same format and no picture removed.
            // Its file names are the measure for the broken run, and the block ends it before the
            // second project is made.
            WindowRun run(3, format.specification);
            if (format.specification.isEmpty())
                run.window->exportPrintVersionBox()->exportFileTypePopUpButton()->setCurrentIndex(format.index);
            run.pressExport();
            ASSERT_TRUE(alertMessages(run.alerts).contains(localized("ExportFinishedAlertText")));
            whole = exportFilesBelow(run.project.output.path());
            ASSERT_FALSE(whole.isEmpty());
        }
        WindowRun run(3, format.specification);
        if (format.specification.isEmpty())
            run.window->exportPrintVersionBox()->exportFileTypePopUpButton()->setCurrentIndex(format.index);
        // The first picture of the second spread. It still exists when the export is started, so
        // the check for missing originals passes and the loss is met while rendering.
        const QString gone = run.project.originalPath(1, 0);
        {
            const ScopedOriginalRemoval removal(gone);
            run.pressExport();
        }
        ASSERT_FALSE(run.window->isExporting());
        // The file being gone proves that the hook fired, meaning the renderer did ask for this
        // picture.
        ASSERT_FALSE(QFileInfo::exists(gone));
        const QStringList messages = alertMessages(run.alerts);
        // The same title as in the check before a run, but this time it ends the run; it must be
        // the only alert.
        ASSERT_EQ(messages, QStringList{localized("ExportNotFoundOriginalImagesAlertText")});
        const QString text = run.alerts.alerts.first().informativeText;
        EXPECT_TRUE(text.contains(QStringLiteral("\u201c") + QFileInfo(gone).fileName() + QStringLiteral("\u201d")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(gone)) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(run.project.output.path())))
            << text.toStdString();
        const QStringList written = exportFilesBelow(run.project.output.path());
        // One file for the whole album means it would have held the broken spread too, so nothing
        // may remain.
        if (whole.size() == 1) {
            EXPECT_TRUE(written.isEmpty()) << written.join(QLatin1Char(' ')).toStdString();
        } else {
            // Files of one spread each: the second spread's is not there, nor anything new.
            ASSERT_EQ(whole.size(), 3);
            // The list is sorted by name, so index 1 is the file of the second spread. The other
            // two may or may not have been written by the time the run fails, so the loop below
            // merely asks that no unknown name, such as a partial file, is left.
            EXPECT_FALSE(written.contains(whole.at(1))) << written.join(QLatin1Char(' ')).toStdString();
            for (const QString &file : written)
                EXPECT_TRUE(whole.contains(file)) << file.toStdString();
        }
        EXPECT_FALSE(run.project.document.exportOptions()->contains(
            QStringLiteral("stored_export_print_file_type")));
    }
}

namespace {

/// An export folder that cannot take the export, and what the alert must say of it.
struct UnwritableFolder
{
    // The tests hold these through a pointer to the base, and the derived destructors unmount
    // volumes or give permissions back, so the destructor has to be virtual.
    virtual ~UnwritableFolder() = default;
    /// The folder, or empty (with a reason in `skipped`) where this machine cannot make it.
    virtual QString folder() = 0;
    // Call it after folder(), since an implementation may need the volume that folder() mounted.
    virtual QString causeText(const QString &folder) const = 0;
    QString skipped;
};

struct FullVolumeFolder final : UnwritableFolder
{
    // One MiB, mounted as soon as the object is made; folder() then checks whether the mount
    // worked and says why if it did not.
    ScopedSmallVolume volume{1024 * 1024};
    QString folder() override
    {
        if (!volume.isMounted()) {
            skipped = QStringLiteral("no memory file system can be mounted here (")
                      + volume.problem()
                      + QStringLiteral("); the simulated full disk is tested above");
            return {};
        }
        // The folder is made before the volume is filled, because a full volume might have no room
        // left for it.
        QDir().mkpath(volume.filePath(QStringLiteral("Export")));
        // Nothing left: a disk with room left is told how much more it needs (below).
        if (!volume.fill(0)) {
            skipped = QStringLiteral("the small volume could not be filled");
            return {};
        }
        return volume.filePath(QStringLiteral("Export"));
    }
    QString causeText(const QString &folder) const override
    {
        // This text names the disk by its mount point next to the folder.
        return localized("ExportWriteFailedDiskFull").arg(folder, volume.mountPoint());
    }
};

struct ReadOnlyFolder final : UnwritableFolder
{
    // Mounted in folder() and not on construction. The folder's name is handed over at that
    // moment, because nothing can be created in the volume once it is read-only.
    std::unique_ptr<ScopedReadOnlyVolume> volume;
    QString folder() override
    {
        volume = std::make_unique<ScopedReadOnlyVolume>(QStringList{QStringLiteral("Export")});
        if (!volume->isMounted()) {
            skipped = QStringLiteral("no read-only volume can be mounted here (")
                      + volume->problem() + ')';
            return {};
        }
        return volume->filePath(QStringLiteral("Export"));
    }
    QString causeText(const QString &folder) const override
    {
        // filePath of an empty name gives the mount point with a slash at its end; chopped(1)
        // takes the slash off, so "/mnt/x/" becomes "/mnt/x", the form the alert uses.
        return localized("ExportWriteFailedReadOnly")
            .arg(folder, volume->filePath(QString()).chopped(1));
    }
};

/// Without write permission; as root (whom permissions do not stop) the folder is made
/// immutable instead, which refuses everyone.
struct ForbiddenFolder final : UnwritableFolder
{
    QTemporaryDir dir;
    QString path;
    // True after chattr has set the flag, so the destructor knows which of the two locks it has to
    // undo.
    bool immutable = false;
    // Gives write access back before the members are destroyed. This body runs first and
    // QTemporaryDir's destructor after it, and that one could not remove an immutable folder.
    ~ForbiddenFolder() override
    {
        if (immutable)
            runProgram(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
        else if (!path.isEmpty())
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ExeOwner);
    }
    QString folder() override
    {
        path = dir.filePath(QStringLiteral("Export"));
        QDir().mkpath(path);
        if (::geteuid() != 0) {
            // Read and execute for the owner: the folder can be entered and listed, but no file
            // can be created in it.
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            return path;
        }
        // Any result but 0 counts as not locked: chattr missing, no right to set the flag, or a
        // file system without it. The test then skips this cause instead of exporting into a
        // folder that root can write to.
        immutable = runProgram(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
        if (!immutable) {
            skipped =
                QStringLiteral("running as root and this file system takes no immutable flag");
            return {};
        }
        return path;
    }
    QString causeText(const QString &folder) const override
    {
        return localized("ExportWriteFailedNoPermission").arg(folder);
    }
};

} // namespace

TEST(ExportWindowTest, AnExportThatCannotBeWrittenShowsOneAlertNamingTheFolderAndTheCause)
{
    struct Format
    {
        const char *name;
        int index;
    };
    // Rows of the pop-up; row 2, PDF/X-3, is left out. JPG writes a file per spread and PDF one
    // per album, so both ways of writing meet each cause.
    const Format formats[] = {{"JPG", 0}, {"PDF", 1}, {"PSD", 3}, {"IDML", 4}};
    // Factories and not objects, so each combination of cause and format gets a fresh volume or
    // folder and what one run left there cannot affect the next. The names below belong to them by
    // position.
    const std::function<std::unique_ptr<UnwritableFolder>()> causes[] = {
        [] { return std::make_unique<FullVolumeFolder>(); },
        [] { return std::make_unique<ReadOnlyFolder>(); },
        [] { return std::make_unique<ForbiddenFolder>(); },
    };
    const char *const causeNames[] = {"full disk", "read-only disk", "no permission"};
    QStringList skipped;
    for (size_t c = 0; c < std::size(causes); ++c) {
        for (const Format &format : formats) {
            SCOPED_TRACE(std::string(causeNames[c]) + ", " + format.name);
            const std::unique_ptr<UnwritableFolder> cause = causes[c]();
            const QString folder = cause->folder();
            // The reason is noted and the break leaves the format loop, since the next format
            // would meet the same obstacle. The outer loop goes on with the next cause.
            if (folder.isEmpty()) {
                skipped << QString::fromLatin1(causeNames[c]) + QStringLiteral(": ")
                               + cause->skipped;
                break;
            }
            // Made after the cause, so it is destroyed first: the window and its run thread are
            // gone before the volume is unmounted or the permissions are restored.
            WindowRun run(2);
            run.window->exportPrintVersionBox()->exportFileTypePopUpButton()->setCurrentIndex(
                format.index);
            run.window->exportPrintVersionBox()->setExportFolderPath(folder);
            run.pressExport();
            ASSERT_FALSE(run.window->isExporting());
            // One alert at the end of the run, none per spread, and never "finished".
            ASSERT_EQ(alertMessages(run.alerts), QStringList{localized("ExportWriteFailedTitle")});
            // The whole text is compared, folder and disk name included, so a general message or
            // that of another cause would fail.
            EXPECT_EQ(run.alerts.alerts.first().informativeText, cause->causeText(folder));
            EXPECT_FALSE(run.project.document.exportOptions()->contains(
                QStringLiteral("stored_export_print_file_type")));
        }
    }
    // Skipping waits until the loops are done, so the causes this machine can produce are tested
    // first and the others are named with their reasons.
    if (!skipped.isEmpty())
        GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}

// A disk with megabytes free is not "full": the alert says how much more room the export
// needs there, the program's own reserve included.
TEST(ExportWindowTest, ADiskWithRoomLeftButTooLittleIsToldHowMuchMoreIsNeeded)
{
    ScopedSmallVolume volume(qint64(12) * 1024 * 1024);
    if (!volume.isMounted())
        GTEST_SKIP() << "no memory file system can be mounted here: " << volume.problem().toStdString();
    const QString folder = volume.filePath(QStringLiteral("Export"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Leaves 4,194,304 bytes free, which is 4 MiB of the 12. The folder is made beforehand, so it
    // takes nothing from that amount.
    ASSERT_TRUE(volume.fill(4194304));
    WindowRun run(2);
    run.window->exportPrintVersionBox()->setExportFolderPath(folder);
    run.pressExport();
    ASSERT_FALSE(run.window->isExporting());
    ASSERT_EQ(alertMessages(run.alerts), QStringList{localized("ExportWriteFailedTitle")});
    const QString text = run.alerts.alerts.first().informativeText;
    const QString pattern = localized("ExportWriteFailedNotEnoughSpace");
    // The part of the pattern before the amount, with the folder filled in. The alert has to begin
    // with it, and its length tells where the amount starts.
    const QString before = pattern.left(pattern.indexOf(QStringLiteral("%3"))).arg(folder);
    ASSERT_TRUE(text.startsWith(before)) << text.toStdString();
    // A file of some kilobytes and the 5 MiB reserve against 4 MiB free: about 1 MB more.
    const QString amount = text.mid(before.size()).section(QLatin1Char(' '), 0, 1);
    // The exact amount depends on the size of the exported file, so it is taken from the alert and
    // put back into the pattern. This checks the rest of the text word for word; the number itself
    // is checked below.
    EXPECT_EQ(text, pattern.arg(folder, volume.mountPoint(), amount));
    ASSERT_TRUE(amount.endsWith(QStringLiteral(" MB"))) << amount.toStdString();
    // chopped(3) removes " MB" and QLocale reads the number, because its decimal sign may depend
    // on the locale. 5,242,880 bytes of reserve less 4,194,304 free leaves 1,048,576, about 1.05
    // MB, and the file comes on top, hence the bounds of 1 and 2.
    const double megabytes = QLocale().toDouble(amount.chopped(3));
    EXPECT_GE(megabytes, 1.0);
    EXPECT_LE(megabytes, 2.0);
    EXPECT_TRUE(exportFilesBelow(folder).isEmpty());
}

TEST(ExportWindowTest, ProofingBoxSizesAndChecks)
{
    WindowRun run(2);
    ExportProofingAlbumBoxView *box = run.window->exportProofingAlbumBox();
    // The default width, shown with a thousands separator and a unit, so the fields are read back
    // through parsePixels and not as plain numbers.
    EXPECT_EQ(box->spreadWidthTextField()->text(), QStringLiteral("1,600 px"));
    const double ratio = box->projectAspectRatioWithBleed();
    // The height follows from the width: at a ratio of 2, 1600 would give 800. The result is
    // rounded to whole pixels.
    EXPECT_EQ(ExportProofingAlbumBoxView::parsePixels(box->spreadHeightTextField()->text()), std::round(1600 / ratio));
    struct Case { double width; qint64 maxWidth; bool passes; const char *text; };
    // 1200 and 3200 are the last widths that pass, and one pixel beyond either is refused. A
    // maximum of 0 in the specification leaves the limit at 3200, while 5000 raises it far enough
    // for 4000.
    const Case cases[] = {
        {1200, 0, true, nullptr}, {1199, 0, false, "ExportProofingSizeIsToSmallText"},
        {3200, 0, true, nullptr}, {3201, 0, false, "ExportProofingSizeIsToBigText"},
        {4000, 5000, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width);
        run.alerts.alerts.clear();
        QVariantMap spec = run.project.document.albumManager()->specificationsOptions();
        spec.insert(QStringLiteral("max_output_size_width"), QString::number(c.maxWidth));
        run.project.document.albumManager()->setSpecificationsOptions(spec);
        // Switched off so that a missing watermark cannot be the reason for a refusal while the
        // sizes are tested.
        box->includeWatermarkButton()->setChecked(false);
        box->spreadWidthTextField()->setText(ExportProofingAlbumBoxView::formatPixels(c.width));
        // Told which field was edited, it derives the other one from it. It is called directly
        // because setText stands in for typing here.
        box->updateProofingOutputSizeWithInputTextfield(box->spreadWidthTextField());
        EXPECT_EQ(box->validateExportProofingAlbum(), c.passes);
        if (c.text) {
            ASSERT_EQ(run.alerts.alerts.size(), 1);
            // The text carries numbers, so just the part before its first placeholder is compared.
            EXPECT_TRUE(run.alerts.alerts.first().informativeText.startsWith(
                localized(c.text).section(QLatin1Char('%'), 0, 0)));
        }
    }
    run.alerts.alerts.clear();
    // The last case left 4000 under a limit of 5000, a size that passes, so the watermark alone
    // decides the result here.
    box->includeWatermarkButton()->setChecked(true);
    box->setWatermarkPath(QString());
    EXPECT_FALSE(box->validateExportProofingAlbum());
    EXPECT_EQ(run.alerts.alerts.first().informativeText, localized("ExportNoWatermarkSetAlertText"));
    // Typing a height sets the width at the ratio; the hide-bleed box switches the ratio.
    box->spreadHeightTextField()->setText(QStringLiteral("1000"));
    box->updateProofingOutputSizeWithInputTextfield(box->spreadHeightTextField());
    // The opposite direction from above: the width is the height times the ratio, so a ratio of 2
    // would give 2000.
    EXPECT_EQ(ExportProofingAlbumBoxView::parsePixels(box->spreadWidthTextField()->text()), std::round(1000 * ratio));
    const QVariantMap stored = box->storeDictionary();
    EXPECT_EQ(stored.value(QStringLiteral("stored_export_proofing_size")).toString(),
              QStringLiteral("{%1, 1000}").arg(std::round(1000 * ratio)));
}

TEST(ExportWindowTest, CloudBoxRestoresTheTargetAlbum)
{
    // kind is the expected export type, 0 for a new album and 2 for the stored published one.
    // items counts the rows of the album pop-up.
    struct Case { const char *name; QVariantMap values; qint64 kind; std::optional<QString> publishId; int items; qint64 sharpen; };
    // A stored package id adds a third row to the two that are there anyway; a name alone does
    // not. Without stored values the sharpening comes from the settings, 2, but stored values that
    // lack it give 0. An album named like the new-album item keeps its id and row, yet the choice
    // falls on kind 0.
    const Case cases[] = {
        {"no stored values", {}, 0, std::nullopt, 2, 2},
        {"package id with empty name",
         {{QStringLiteral("stored_export_web_proofing_album_package_id"), QStringLiteral("P1")},
          {QStringLiteral("stored_export_web_proofing_album_name"), QString()}}, 2, QStringLiteral("P1"), 3, 0},
        {"name without package id", {{QStringLiteral("stored_export_web_proofing_album_name"), QStringLiteral("Summer")}}, 0, std::nullopt, 2, 0},
        {"named like the new-album item",
         {{QStringLiteral("stored_export_web_proofing_album_package_id"), QStringLiteral("P2")},
          {QStringLiteral("stored_export_web_proofing_album_name"), localized("ExportCloudProofingAsNewAlbum")}}, 0, QStringLiteral("P2"), 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowRun run(1);
        DefaultsCenter::sharedInstance().setOutputSharpeningPreset(2);
        QVariantMap options;
        // The first case leaves the key out altogether, because an empty map under it would
        // already count as stored values.
        if (QLatin1String(c.name) != QLatin1String("no stored values"))
            options.insert(QStringLiteral("stored_export_web_proofing_values"), c.values);
        run.project.document.setExportOptions(options);
        ExportCloudProofingAlbumBoxView *box = run.window->exportCloudProofingVersionBox();
        box->setStoredValues(options);
        EXPECT_EQ(box->cloudProofingExportType(), c.kind);
        EXPECT_EQ(box->exportCloudProofingAlbumPublishId(), c.publishId);
        EXPECT_EQ(box->albumNameButton()->count(), c.items);
        EXPECT_EQ(box->sharpenPreset(), c.sharpen);
        const QVariantMap stored = box->storeDictionary();
        // The package id is written back for kind 2 alone, so the P2 of the last case does not
        // return to the stored options although the box still reports it.
        EXPECT_EQ(stored.contains(QStringLiteral("stored_export_web_proofing_album_package_id")), c.kind == 2);
        EXPECT_EQ(box->height(), ExportCloudProofingAlbumBoxView::kBoxHeight);
    }
}

namespace {

/// A panel that records the hand-over and answers as the page would: it names the album and
/// closes with the scripted state when it is shown.
class RecordingCloudPanel final : public ExportCloudProofingPanelInterface, public FVSpreadRendererDelegate
{
public:
    void setCloudExportDelegate(ExportCloudProofingProtocol *delegate) override { this->delegate = delegate; }
    void setDocumentName(const QString &name) override { documentName = name; }
    void setCloudProofingExporter(AlbumExporter *value) override { exporter = value; }
    void setCloudProofingExportType(qint64 type) override { kind = type; }
    void setAlbumPackageId(const std::optional<QString> &id) override { packageId = id; }
    void setParentWindow(QWidget *) override {}
    // The panel is its own renderer delegate, which lets it compare the exporter's delegate with
    // itself when it is shown.
    FVSpreadRendererDelegate *rendererDelegate() override { return this; }
    void initializeWebView() override { ++initialized; }
    void showWebProfoofingPanelForModalWindow(QWidget *) override
    {
        ++shown;
        // Noted at the moment of showing, because the window takes the delegate off the exporter
        // again once the panel has closed; checked afterwards, the state would be different.
        exporterWasCloud = exporter && exporter->options().exportCloudProofingVersion
                           && !exporter->options().exportPrintVersion;
        exporterDelegateWasPanel = exporter && exporter->delegate() == this;
        if (delegate) {
            // The album is named before the closing is reported, so the box already holds PKG-7
            // when the window stores its options on closing. Both calls happen inside the show
            // call, so the hand-over is finished when it returns.
            delegate->cloudProofingPanelReciveAlbumName(this, QStringLiteral("Summer"), QStringLiteral("PKG-7"));
            delegate->cloudProofingPanelClosedWithState(this, closeState);
        }
    }
    void storeProjectIDKeyWithCompletionBlock(std::function<void(bool)> completion) override
    {
        ++projectIdStored;
        // Answers at once and with success, so the window's follow-up work runs without waiting
        // for a server.
        completion(true);
    }
    void callOutdatedCallbackIfWebViewExistForProjectDocument(FVProjectDocument *) override { ++outdated; }
    QString returnLastSavedFVProjectId() const override { return QStringLiteral("FV-1"); }
    bool isExportToCloudProofingActive() const override { return shown > 0; }
    bool isFinishingUpload() const override { return false; }
    void imageRenderingFinished(FVSpreadRenderer *) override {}
    void finishExporting() override {}

    ExportCloudProofingProtocol *delegate = nullptr;
    AlbumExporter *exporter = nullptr;
    QString documentName;
    // Neither of the kinds used in the test, so a window that fails to pass the type on would be
    // noticed.
    qint64 kind = -1;
    std::optional<QString> packageId;
    // 1 stands for an upload that took place and 0 for closing without one; the test sets it
    // before the panel is shown.
    qint64 closeState = 1;
    int initialized = 0;
    int shown = 0;
    int projectIdStored = 0;
    int outdated = 0;
    bool exporterWasCloud = false;
    bool exporterDelegateWasPanel = false;
};

} // namespace

TEST(ExportWindowTest, CloudProofingOnlyHandsTheRunToThePanelAndStoresItsOptions)
{
    // kind doubles as the row in the album pop-up, 0 for a new album and 1 for an existing one.
    // suppress means that the warning is answered with its suppression box ticked.
    struct Case { const char *name; qint64 kind; qint64 closeState; bool warningShown; bool suppress; };
    // The overwrite warning shows for existing albums until its suppression box is ticked once.
    const Case cases[] = {{"new album, uploaded", 0, 1, false, false},
                          {"existing album, uploaded", 1, 1, true, false},
                          {"existing album, warning suppressed", 1, 1, true, true},
                          {"existing album, not uploaded", 1, 0, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAlertService alerts;
        ExportProjectFixture project(2);
        // Set in every round because the settings are shared, and the round with the ticked
        // suppression box switches the warning off.
        DefaultsCenter::sharedInstance().setDisplaySpreadsAndCommentsWillBeOverwrittenWarning(true);
        if (c.suppress)
            alerts.responses = {AlertResponse{AlertFirstButtonReturn, true}};
        RecordingCloudPanel *panel = nullptr;
        AlbumExporterWindowServices services;
        services.makeCloudProofingPanel = [&panel] {
            auto made = std::make_unique<RecordingCloudPanel>();
            // The window owns the panel; this pointer is for looking into it and is good as long
            // as the window lives.
            panel = made.get();
            return made;
        };
        int cleared = 0;
        services.clearIncompleteTasksCache = [&cleared] { ++cleared; };
        AlbumExporterWindow window(services);
        // The factory has already been called by the window's constructor, so the panel can be
        // prepared before anything is exported.
        ASSERT_TRUE(panel);
        panel->closeState = c.closeState;
        window.setDocument(&project.document);
        window.setDefaultValues();
        window.preselectCloudProofingExport();
        window.exportCloudProofingVersionBox()->albumNameButton()->setCurrentIndex(int(c.kind));
        int notifications = 0;
        QObject context;
        NotificationCenter::defaultCenter().addObserver(
            QStringLiteral("cloudProofingNeedForcedUpdateProofingProperties"), &context,
            [&notifications](const Notification &) { ++notifications; });
        QTest::mouseClick(window.exportButton(), Qt::LeftButton);
        // Long enough to handle the click, but shorter than the delay of the notification checked
        // at the end.
        QTest::qWait(20);
        EXPECT_FALSE(window.progressWindowController()); // nothing rendered here
        const QStringList messages = alertMessages(alerts);
        EXPECT_FALSE(messages.contains(localized("ExportFinishedAlertText")));
        EXPECT_EQ(messages.contains(localized("CloudProofingUpload")), c.warningShown);
        // The warning is shown in the suppressed round too, since the box is ticked on that very
        // alert; what changes is the setting for the next time.
        EXPECT_EQ(DefaultsCenter::sharedInstance().displaySpreadsAndCommentsWillBeOverwrittenWarning(), !c.suppress);
        EXPECT_EQ(panel->shown, 1);
        EXPECT_EQ(panel->initialized, 1);
        EXPECT_EQ(panel->kind, c.kind);
        EXPECT_TRUE(panel->exporterWasCloud);
        EXPECT_TRUE(panel->exporterDelegateWasPanel);
        // The panel saw itself as the delegate while it was shown, and now the exporter must have
        // let go of it.
        EXPECT_EQ(window.albumExporter()->delegate(), nullptr);
        // The cache of unfinished tasks is cleared for a new album and left alone for an existing
        // one.
        EXPECT_EQ(cleared, c.kind == 0 ? 1 : 0);
        const QVariantMap web = project.document.exportOptions()
                                    ->value(QStringLiteral("stored_export_web_proofing_values"))
                                    .toMap();
        // Uploading stores the options and the project id; closing without an upload must leave no
        // web proofing values behind.
        if (c.closeState == 1) {
            EXPECT_EQ(panel->projectIdStored, 1);
            // The page named the album it took, which the box now holds as the published one.
            EXPECT_EQ(web.value(QStringLiteral("stored_export_web_proofing_export_type")).toLongLong(), 2);
            EXPECT_EQ(web.value(QStringLiteral("stored_export_web_proofing_album_package_id")).toString(), QStringLiteral("PKG-7"));
            EXPECT_EQ(web.value(QStringLiteral("stored_export_web_proofing_version_state")).toInt(), 1);
            // Numbers restart at 1 in every spread and carry the images' names.
            const ProofingImageNumbersManager &numbers = project.document.albumManager()->proofingImageNumbersManager();
            // Two spreads with two images each give four entries. Index 2 is the first image of
            // the second spread and has the number 1 again, index 3 the number 2.
            ASSERT_EQ(numbers.proofinNumberCount(), 4);
            EXPECT_EQ(numbers.imageNumberArray().at(2)->proofingImageNumber(), 1);
            EXPECT_EQ(numbers.imageNumberArray().at(3)->proofingImageNumber(), 2);
            EXPECT_EQ(numbers.imageNumberArray().at(3)->proofingImageCaption(), QStringLiteral("IMG_11.jpg"));
        } else {
            EXPECT_EQ(panel->projectIdStored, 0);
            EXPECT_TRUE(web.isEmpty());
        }
        // The notification is sent with a delay: none after the first 20 ms, and exactly one after
        // another 700.
        EXPECT_EQ(notifications, 0);
        QTest::qWait(700);
        EXPECT_EQ(notifications, 1);
    }
}

namespace {

/// Chooses an item of a pop-up as the user does: opens its list and clicks the item.
void chooseInPopup(QComboBox *popup, int index)
{
    // Each step waits for what the next one needs: the list must be visible before its rows have a
    // place on screen, and closed again before the index is read. The checks are fatal but leave
    // this function alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    popup->showPopup();
    QAbstractItemView *list = popup->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    const QRect item = list->visualRect(list->model()->index(index, 0));
    ASSERT_FALSE(item.isEmpty());
    // The click goes to the viewport, since that is the widget of an item view that receives the
    // mouse and visualRect gives its coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 2000));
    ASSERT_EQ(popup->currentIndex(), index);
}

/// The files below a folder, by their path.
QStringList filesBelow(const QString &folder)
{
    // Full paths, so each file can be opened directly, unlike the relative ones of
    // exportFilesBelow. Hidden files are left out.
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

/// What a file's first bytes say it is.
QString kindOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unreadable");
    // Four bytes are enough to tell the formats apart, and a shorter file simply matches none.
    // IDML is a ZIP package, so it is recognised by the ZIP signature. The names returned equal
    // the extensions in the format table, which allows a direct comparison.
    const QByteArray head = file.read(4);
    if (head.startsWith("\xff\xd8\xff"))
        return QStringLiteral("jpg");
    if (head == "%PDF")
        return QStringLiteral("pdf");
    if (head == "8BPS")
        return QStringLiteral("psd");
    if (head == "PK\x03\x04")
        return QStringLiteral("idml");
    return QStringLiteral("unknown");
}

} // namespace

TEST(ExportWindowTest, EachTitleOfThePopupsExportsItsOwnFormat)
{
    WindowRun run(2);
    // Clicking into a pop-up needs a window that is really on screen, unlike in the other tests.
    run.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(run.window.get()));
    QComboBox *popup = run.window->exportPrintVersionBox()->exportFileTypePopUpButton();
    // Each row of the format table must be offered for this product, so the loop below covers the
    // whole table.
    ASSERT_EQ(popup->count(), qsizetype(ExportFormats::all().size()));
    for (int i = 0; i < popup->count(); ++i) {
        const QString title = popup->itemText(i);
        SCOPED_TRACE(title.toStdString());
        const ExportFormat *format = ExportFormats::withTitle(title);
        ASSERT_NE(format, nullptr);
        ASSERT_NO_FATAL_FAILURE(chooseInPopup(popup, i));
        EXPECT_EQ(run.window->exportPrintVersionBox()->exportFileType(), format->type);

        // A folder for each format keeps the file count to this run and avoids the question about
        // overwriting.
        const QString folder = run.project.output.filePath(QStringLiteral("format-%1").arg(i));
        ASSERT_TRUE(QDir().mkpath(folder));
        run.window->exportPrintVersionBox()->setExportFolderPath(folder);
        // The finished alert of the format before would otherwise satisfy the check below.
        run.alerts.alerts.clear();
        run.pressExport();
        ASSERT_TRUE(alertMessages(run.alerts).contains(localized("ExportFinishedAlertText")))
            << alertMessages(run.alerts).join(QLatin1Char('|')).toStdString();
        const QStringList files = filesBelow(folder);
        // One file for the album, or one per spread.
        EXPECT_EQ(files.size(), format->perDocument ? 1 : 2) << files.join(' ').toStdString();
        // The name and the content are checked apart: the suffix from the path, the kind from the
        // first bytes. A file with the right ending but another format inside fails the second
        // check.
        for (const QString &file : files) {
            EXPECT_EQ(QFileInfo(file).suffix(), QLatin1String(format->extension));
            EXPECT_EQ(kindOfFile(file), QLatin1String(format->extension));
        }
    }

    // The proofing box offers its own rows of the table, each exporting its type.
    ExportProofingAlbumBoxView *proofing = run.window->exportProofingAlbumBox();
    ASSERT_NE(proofing, nullptr);
    QComboBox *proofingPopup = proofing->exportFileTypePopUpButton();
    ASSERT_GT(proofingPopup->count(), 1);
    // The proofing box has not been ticked, so it and its pop-up are made visible by hand; a
    // hidden pop-up could not open its list.
    proofing->setVisible(true);
    proofingPopup->setVisible(true);
    for (int i = 0; i < proofingPopup->count(); ++i) {
        const ExportFormat *format = ExportFormats::withTitle(proofingPopup->itemText(i));
        ASSERT_NE(format, nullptr) << proofingPopup->itemText(i).toStdString();
        // The rows must be marked for proofing in the table. They are chosen and their type is
        // compared, without running an export for each.
        EXPECT_TRUE(format->proofing);
        ASSERT_NO_FATAL_FAILURE(chooseInPopup(proofingPopup, i));
        EXPECT_EQ(proofing->exportFileType(), format->type);
    }
}
