// The export sheet of a real project window, driven as a user: the format, a range and a folder
// are chosen, Export runs under the progress window, a second run overwrites after asking, the
// options come back next time; the same for PDF and for a lab package. Every step is kept as a
// picture in test-output/export, at normal and at twice the density under Xvfb.
#include "ExportProjectFixture.h"
#include "ScreenshotSupport.h"

#include <RecordingAlertService.h>
#include <ServerInput.h>

#include <app/AlbumExporterWindowAdapter.h>

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <export/AlbumExporter.h>
#include <export/AlbumExporterWindow.h>
#include <export/ExportPrintAlbumBoxView.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ProjectWindowPanels.h>
#include <ui/controls/ConfirmButton.h>
#include <ui/controls/ProgressWindowController.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

/// Clicks a check box on its box, where a user aims (its middle may be empty space).
void tick(QAbstractButton *box)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

void keepExportStep(QWidget *window, const QString &step)
{
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT "/export"));
    expectDrawn(window, QStringLiteral("export/") + step);
}

QStringList exportedFiles(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    return files;
}

/// A project window of the program with its export sheet, over a project of the fixture.
struct ExportSheetRun
{
    explicit ExportSheetRun(const QVariantMap &specification = {}, int spreads = 3)
        : project(spreads, specification)
    {
        DefaultsCenter::sharedInstance().setJPEGOutputQuality(92.0f);
        DefaultsCenter::sharedInstance().setShouldOpenFolderAfterExport(false);
        ProjectWindowPanels panels;
        panels.exportWindow = &AlbumExporterWindowAdapter::make;
        window = std::make_unique<FVProjectWindow>(std::move(panels));
        project.document.setDocwindow(window.get());
        window->setDocument(&project.document);
        window->customInit();
        window->resize(1200, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    ~ExportSheetRun()
    {
        if (sheet())
            sheet()->waitForRunThread();
        project.document.setDocwindow(nullptr);
        window.reset();
    }

    AlbumExporterWindow *sheet() const
    {
        auto *adapter = window ? dynamic_cast<AlbumExporterWindowAdapter *>(window->imageImport().albumExporterWindow()) : nullptr;
        return adapter ? adapter->window() : nullptr;
    }

    /// The project window's export entry: ready the sheet, then show it on the window.
    void openSheet()
    {
        AlbumExporterWindowInterface *entry = window->imageImport().albumExporterWindow();
        ASSERT_TRUE(entry);
        entry->setDefaultValues();
        entry->updateExportRange();
        entry->beginSheetForWindow(window.get(), [this] { ++closed; });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet()));
    }

    /// The window's export button, as a user opens the sheet: the entry's checks run first.
    void openFromToolbar()
    {
        window->hints().cancelDisablingEvents();
        QTest::mouseClick(window->exportButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return sheet() && sheet()->isVisible(); }, 10000))
            << "the export window did not open: " << messages().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet()));
    }

    /// Picks the folder in the sheet's folder chooser as a user does.
    void chooseFolder(const QString &folder)
    {
        ExportPrintAlbumBoxView *box = sheet()->exportPrintVersionBox();
        QTest::mouseClick(box->exportFolderButton(), Qt::LeftButton);
        QPointer<QFileDialog> dialog;
        for (int i = 0; i < 200 && !dialog; ++i) {
            QTest::qWait(10);
            dialog = sheet()->findChild<QFileDialog *>(QStringLiteral("exportFolderDialog"));
        }
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // Typed into the chooser's name field and confirmed with Return, as a user does.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setFocus();
        name->clear();
        QTest::keyClicks(name, folder);
        // The name field's completer may take the first Return, as it does for a user.
        for (int attempt = 0; attempt < 3 && dialog && dialog->isVisible(); ++attempt) {
            // Its list opens once the folder has been read; the user closes it and checks the
            // field still holds the typed folder before confirming.
            QTest::qWait(100);
            if (QCompleter *completer = name->completer();
                completer && completer->popup() && completer->popup()->isVisible())
                QTest::keyClick(completer->popup(), Qt::Key_Escape);
            if (name->text() != folder) {
                name->clear();
                QTest::keyClicks(name, folder);
            }
            QTest::keyClick(name, Qt::Key_Return);
            for (int i = 0; i < 50 && dialog && dialog->isVisible(); ++i)
                QTest::qWait(10);
        }
        QTest::qWait(20);
        // A chooser that closed on another folder says so here rather than as a missing file.
        EXPECT_EQ(QDir(box->exportFolderPath()).canonicalPath(), QDir(folder).canonicalPath());
    }

    void chooseFormat(const QString &title)
    {
        QComboBox *formats = sheet()->exportPrintVersionBox()->exportFileTypePopUpButton();
        const int index = formats->findText(title);
        ASSERT_GE(index, 0);
        formats->setFocus();
        // The pop-up answers the keys as a user types them.
        while (formats->currentIndex() > index)
            QTest::keyClick(formats, Qt::Key_Up);
        while (formats->currentIndex() < index)
            QTest::keyClick(formats, Qt::Key_Down);
        ASSERT_EQ(formats->currentText(), title);
    }

    void chooseRange(const QString &range)
    {
        ExportPrintAlbumBoxView *box = sheet()->exportPrintVersionBox();
        tick(box->rangeButton());
        box->exportRangeTextField()->selectAll();
        QTest::keyClicks(box->exportRangeTextField(), range);
    }

    /// Presses Export; a picture of the progress window is taken while it counts.
    void pressExport(const QString &progressStep = QString())
    {
        QTimer picture;
        bool taken = progressStep.isEmpty();
        picture.setInterval(5);
        QObject::connect(&picture, &QTimer::timeout, [&] {
            ProgressWindowController *progress = sheet()->progressWindowController();
            if (taken || !progress || !progress->isWindowLoaded() || !progress->window()->isVisible())
                return;
            taken = true;
            progressCounted = progress->statusLabel()->text();
            keep(progress->window()->grab().toImage(), QStringLiteral("export/") + progressStep);
        });
        picture.start();
        EXPECT_TRUE(sheet()->exportButton()->isEnabled());
        EXPECT_EQ(QApplication::activeModalWidget(), sheet())
            << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->objectName().toStdString() : "none");
        QTest::mouseClick(sheet()->exportButton(), Qt::LeftButton);
        for (int i = 0; i < 1000 && sheet()->isExporting(); ++i)
            QTest::qWait(10);
        QTest::qWait(50);
        picture.stop();
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const AlertRequest &alert : alerts.alerts)
            texts.append(alert.messageText);
        return texts;
    }

    RecordingAlertService alerts;
    ExportProjectFixture project;
    std::unique_ptr<FVProjectWindow> window;
    int closed = 0;
    QString progressCounted;
};

} // namespace

TEST(ExportWindowEndToEndTest, JpegRangeFolderExportThenOverwriteAndRestore)
{
    ExportSheetRun run;
    run.openSheet();
    AlbumExporterWindow *sheet = run.sheet();
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), run.window.get());
    keepExportStep(sheet, QStringLiteral("sheet-opened"));
    if (!sheet->exportPrintVersionBox()->stateButton()->isChecked())
        tick(sheet->exportPrintVersionBox()->stateButton());
    run.chooseFormat(QStringLiteral("JPG"));
    run.chooseRange(QStringLiteral("1-2"));
    run.chooseFolder(run.project.output.path());
    EXPECT_EQ(sheet->exportPrintVersionBox()->exportPathTextField()->text(), run.project.output.path());
    EXPECT_EQ(sheet->exportPrintVersionBox()->exportImagesCountTextField()->text(),
              localized("ExportImagesCountFromat").arg(2));
    keepExportStep(sheet, QStringLiteral("sheet-jpeg-range"));

    run.pressExport(QStringLiteral("progress-jpeg"));
    EXPECT_TRUE(run.messages().contains(localized("ExportFinishedAlertText"))) << run.messages().join(QLatin1Char('|')).toStdString();
    // The progress window counted the two spreads of the range.
    ASSERT_TRUE(sheet->progressWindowController());
    EXPECT_TRUE(sheet->progressWindowController()->statusLabel()->text().endsWith(QStringLiteral(" 2/2...")))
        << sheet->progressWindowController()->statusLabel()->text().toStdString();
    EXPECT_EQ(run.closed, 1);
    EXPECT_FALSE(sheet->isVisible());
    const QStringList first = exportedFiles(run.project.output.path());
    ASSERT_EQ(first.size(), 2);
    for (const QString &file : first) {
        const QString path = QDir(run.project.output.path()).filePath(file);
        QProcess vips;
        vips.start(QStringLiteral("vipsheader"), {path});
        ASSERT_TRUE(vips.waitForFinished(30000));
        EXPECT_EQ(vips.exitCode(), 0) << file.toStdString();
    }

    // A second run into the same folder asks first; Replace leaves the same files, refreshed.
    run.alerts.alerts.clear();
    run.openSheet();
    EXPECT_EQ(sheet->exportPrintVersionBox()->exportPathTextField()->text(), run.project.output.path());
    EXPECT_EQ(sheet->exportPrintVersionBox()->exportRange(), QStringLiteral("1-2"));
    keepExportStep(sheet, QStringLiteral("sheet-reopened"));
    run.pressExport();
    ASSERT_FALSE(run.alerts.alerts.isEmpty());
    EXPECT_EQ(run.alerts.alerts.first().messageText, localized("DuplicateAlertTitle"));
    EXPECT_TRUE(run.messages().contains(localized("ExportFinishedAlertText"))) << run.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(exportedFiles(run.project.output.path()), first);
    const QVariantMap stored = run.project.document.exportOptions().value_or(QVariantMap());
    EXPECT_EQ(stored.value(QStringLiteral("stored_export_folder")).toString(), run.project.output.path());
    EXPECT_EQ(stored.value(QStringLiteral("stored_export_print_file_type")).toString(), QStringLiteral("JPG"));
}

// Return in the spread-range field presses the sheet's default button, Export, as Return does
// in every dialog of the program; the range typed is the range exported. Under an X server the
// user's road is taken through it: the toolbar's Export, the print box, Range, the field, the
// typed range and Return, each a click or a key of the server's own input.
TEST(ExportWindowEndToEndTest, ReturnInTheRangeFieldExports)
{
    ExportSheetRun run;
    const bool server = ServerInput::isAvailable();
    if (server) {
        run.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(run.window.get()));
        ServerInput::settle();
        run.window->hints().cancelDisablingEvents();
        ServerInput::clickOn(run.window->exportButton());
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.sheet() && run.sheet()->isVisible(); }, 10000))
            << run.messages().join(QLatin1Char('|')).toStdString();
    } else {
        run.openFromToolbar();
        ASSERT_FALSE(HasFatalFailure());
    }
    AlbumExporterWindow *sheet = run.sheet();
    ExportPrintAlbumBoxView *box = sheet->exportPrintVersionBox();
    run.chooseFormat(QStringLiteral("JPG"));
    run.chooseFolder(run.project.output.path());
    QLineEdit *range = box->exportRangeTextField();
    if (server) {
        ServerInput::settle();
        if (!box->stateButton()->isChecked())
            ServerInput::clickOn(box->stateButton(), QPoint(8, box->stateButton()->height() / 2));
        ServerInput::settle();
        ServerInput::clickOn(box->rangeButton(), QPoint(8, box->rangeButton()->height() / 2));
        ServerInput::settle();
        ServerInput::clickOn(range);
        ServerInput::settle();
        range->selectAll();
        for (const Qt::Key key : {Qt::Key_2, Qt::Key_Minus, Qt::Key_3})
            ServerInput::key(key);
        ServerInput::settle();
    } else {
        if (!box->stateButton()->isChecked())
            tick(box->stateButton());
        run.chooseRange(QStringLiteral("2-3"));
        sheet->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        QTest::mouseClick(range, Qt::LeftButton, {}, range->rect().center());
    }
    ASSERT_TRUE(QTest::qWaitFor([range] { return range->hasFocus(); }, 3000));
    EXPECT_EQ(range->text(), QStringLiteral("2-3"));
    EXPECT_TRUE(sheet->exportButton()->isDefault());
    keepExportStep(sheet, QStringLiteral("return-in-range"));
    run.alerts.alerts.clear();
    if (server)
        ServerInput::key(Qt::Key_Return);
    else
        QTest::keyClick(range, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !sheet->isExporting() && run.messages().contains(localized("ExportFinishedAlertText"));
    }, 60000)) << run.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(exportedFiles(run.project.output.path()).size(), 2)
        << exportedFiles(run.project.output.path()).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, 5000));
}

TEST(ExportWindowEndToEndTest, CancelStopsAfterTheSpreadsInFlight)
{
    // Six spreads at 200 dpi, so that on a loaded machine the run cannot end before the cancel
    // reaches it (the progress window first waits for the sheet under it to be drawn).
    ExportSheetRun run({{QStringLiteral("dpi"), qint64(200)}}, 6);
    run.openSheet();
    AlbumExporterWindow *sheet = run.sheet();
    if (!sheet->exportPrintVersionBox()->stateButton()->isChecked())
        tick(sheet->exportPrintVersionBox()->stateButton());
    run.chooseFormat(QStringLiteral("PDF"));
    run.chooseFolder(run.project.output.path());
    QTimer cancel;
    cancel.setInterval(1);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        ProgressWindowController *progress = sheet->progressWindowController();
        if (progress && progress->isWindowLoaded() && progress->cancelButton()->isVisible()
            && progress->cancelButton()->isEnabled())
            QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    });
    cancel.start();
    run.pressExport();
    cancel.stop();
    ASSERT_FALSE(run.alerts.alerts.isEmpty());
    const QString said = run.alerts.alerts.last().messageText;
    EXPECT_EQ(said, localized("ExportCanceledInfoString").arg(sheet->currentProgress()).arg(6));
    EXPECT_LT(sheet->currentProgress(), 6);
    EXPECT_TRUE(sheet->isVisible()); // a cancelled run leaves the sheet open
    keepExportStep(sheet, QStringLiteral("sheet-after-cancel"));
    sheet->cancelButtonSelected();
}

TEST(ExportWindowEndToEndTest, JpegCancelWhileEverySpreadIsInFlightEndsCanceled)
{
    // Six spreads at 200 dpi: each takes a moment, and the queue is as wide as the cores (or
    // the memory budget), so on most machines all six are in flight before the first report
    // passes the cancel on.
    ExportSheetRun run({{QStringLiteral("dpi"), qint64(200)}}, 6);
    run.openSheet();
    AlbumExporterWindow *sheet = run.sheet();
    if (!sheet->exportPrintVersionBox()->stateButton()->isChecked())
        tick(sheet->exportPrintVersionBox()->stateButton());
    run.chooseFormat(QStringLiteral("JPG"));
    run.chooseFolder(run.project.output.path());
    QTimer cancel;
    cancel.setInterval(1);
    bool clicked = false;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        ProgressWindowController *progress = sheet->progressWindowController();
        if (clicked || !progress || !progress->isWindowLoaded() || !progress->cancelButton()->isVisible()
            || !progress->cancelButton()->isEnabled())
            return;
        clicked = true;
        EXPECT_EQ(sheet->currentProgress(), 0) << "the cancel is asked before the first report";
        QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    });
    cancel.start();
    run.pressExport();
    cancel.stop();
    ASSERT_TRUE(clicked);
    ASSERT_FALSE(run.alerts.alerts.isEmpty());
    EXPECT_EQ(run.alerts.alerts.last().messageText.toStdString(),
              localized("ExportCanceledInfoString").arg(sheet->currentProgress()).arg(6).toStdString());
    EXPECT_FALSE(run.messages().contains(localized("ExportFinishedAlertText")));
    ASSERT_TRUE(sheet->albumExporter());
    EXPECT_TRUE(sheet->albumExporter()->exportingCanceled());
    EXPECT_FALSE(sheet->albumExporter()->shouldCancelExportingSpreads.load()) << "the request is consumed";
    EXPECT_TRUE(sheet->isVisible()); // a cancelled run leaves the sheet open
    // The spreads in flight were finished whole: each file that is there is a readable JPEG.
    for (const QString &file : exportedFiles(run.project.output.path())) {
        QProcess vips;
        vips.start(QStringLiteral("vipsheader"), {QDir(run.project.output.path()).filePath(file)});
        ASSERT_TRUE(vips.waitForFinished(30000));
        EXPECT_EQ(vips.exitCode(), 0) << file.toStdString();
    }
    EXPECT_EQ(qint64(exportedFiles(run.project.output.path()).size()), sheet->currentProgress());
    keepExportStep(sheet, QStringLiteral("sheet-after-jpeg-cancel"));
    sheet->cancelButtonSelected();
}

TEST(ExportWindowEndToEndTest, PdfAndLabPackage)
{
    {
        SCOPED_TRACE("PDF");
        ExportSheetRun run;
        run.openSheet();
        AlbumExporterWindow *sheet = run.sheet();
        if (!sheet->exportPrintVersionBox()->stateButton()->isChecked())
            tick(sheet->exportPrintVersionBox()->stateButton());
        run.chooseFormat(QStringLiteral("PDF"));
        run.chooseFolder(run.project.output.path());
        keepExportStep(sheet, QStringLiteral("sheet-pdf"));
        run.pressExport(QStringLiteral("progress-pdf"));
        EXPECT_TRUE(run.messages().contains(localized("ExportFinishedAlertText"))) << run.messages().join(QLatin1Char('|')).toStdString();
        const QStringList files = exportedFiles(run.project.output.path());
        ASSERT_EQ(files.size(), 1);
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), QDir(run.project.output.path()).filePath(files.first())});
        ASSERT_TRUE(qpdf.waitForFinished(30000));
        EXPECT_EQ(qpdf.exitCode(), 0);
        run.openSheet();
        EXPECT_EQ(sheet->exportPrintVersionBox()->exportFileTypeString(), QStringLiteral("PDF"));
        sheet->cancelButtonSelected();
    }
    {
        SCOPED_TRACE("lab package");
        ExportSheetRun run({{QStringLiteral("upload_package_type"), QStringLiteral("lab_package_prints")},
                            {QStringLiteral("upload_package_file_name_format"), QStringLiteral("<projectName>")}});
        run.openSheet();
        AlbumExporterWindow *sheet = run.sheet();
        if (!sheet->exportPrintVersionBox()->stateButton()->isChecked())
            tick(sheet->exportPrintVersionBox()->stateButton());
        EXPECT_EQ(sheet->exportPrintVersionBox()->exportFileTypeString(), QStringLiteral("Fixture Lab Album File"));
        run.chooseFolder(run.project.output.path());
        keepExportStep(sheet, QStringLiteral("sheet-lab-package"));
        run.pressExport(QStringLiteral("progress-lab-package"));
        EXPECT_TRUE(run.messages().contains(localized("ExportFinishedAlertText"))) << run.messages().join(QLatin1Char('|')).toStdString();
        const QStringList files = exportedFiles(run.project.output.path());
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files.first().endsWith(QStringLiteral(".zip")));
        const QString archive = QDir(run.project.output.path()).filePath(files.first());
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive});
        ASSERT_TRUE(unzip.waitForFinished(30000));
        EXPECT_EQ(unzip.exitCode(), 0);
        QProcess list;
        list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
        ASSERT_TRUE(list.waitForFinished(30000));
        const QStringList entries = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(entries.filter(QStringLiteral("/Originals/")).size(), 6);
        const QString prefix = QFileInfo(files.first()).completeBaseName() + QLatin1Char('/');
        for (const QString &entry : entries)
            EXPECT_TRUE(entry.startsWith(prefix)) << entry.toStdString();
    }
}

TEST(ExportWindowEndToEndTest, ExportOpensEveryTimeItIsAsked)
{
    // Spreads big enough that the cancelled run at the end cannot finish before its cancel.
    ExportSheetRun run({{QStringLiteral("dpi"), qint64(200)}}, 6);
    FVProjectWindow *window = run.window.get();
    // The window's own entries: its toolbar button and the export command (File > Export and
    // Ctrl+Shift+E end there).
    const auto openFromWindow = [&](bool toolbar, const QString &step) {
        window->hints().cancelDisablingEvents();
        if (toolbar)
            QTest::mouseClick(window->exportButton(), Qt::LeftButton);
        else
            window->imageImport().exportAlbum();
        ASSERT_TRUE(QTest::qWaitFor([&] { return run.sheet() && run.sheet()->isVisible(); }, 10000))
            << step.toStdString() << ": the export window did not open";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(run.sheet()));
        keepExportStep(run.sheet(), QStringLiteral("again-") + step);
    };
    const auto exportAs = [&](const QString &format, const QString &folderName) {
        AlbumExporterWindow *sheet = run.sheet();
        if (!sheet->exportPrintVersionBox()->stateButton()->isChecked())
            tick(sheet->exportPrintVersionBox()->stateButton());
        run.chooseFormat(format);
        const QString folder = QDir(run.project.output.path()).filePath(folderName);
        ASSERT_TRUE(QDir().mkpath(folder));
        run.chooseFolder(folder);
        run.alerts.alerts.clear();
        run.pressExport();
        EXPECT_TRUE(run.messages().contains(localized("ExportFinishedAlertText")))
            << format.toStdString() << ": " << run.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(exportedFiles(folder).isEmpty()) << format.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, 5000));
    };

    struct Export
    {
        const char *format;
        bool toolbar;
    };
    const Export exports[] = {
        {"JPG", true}, {"PDF", false}, {"PDF/X-3", true}, {"PSD (Adobe Photoshop)", false},
        {"JPG", true},
    };
    int number = 0;
    for (const Export &entry : exports) {
        const QString format = QString::fromLatin1(entry.format);
        SCOPED_TRACE(format.toStdString());
        ++number;
        openFromWindow(entry.toolbar, QStringLiteral("%1").arg(number));
        if (HasFatalFailure())
            return;
        exportAs(format, QStringLiteral("run-%1").arg(number));
    }

    // A run the user cancels leaves the window open; closed with its Cancel button, the next
    // request opens it again and exports.
    openFromWindow(false, QStringLiteral("before-cancel"));
    ASSERT_FALSE(HasFatalFailure());
    AlbumExporterWindow *sheet = run.sheet();
    run.chooseFormat(QStringLiteral("PDF"));
    QTimer cancel;
    cancel.setInterval(1);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        ProgressWindowController *progress = sheet->progressWindowController();
        if (progress && progress->isWindowLoaded() && progress->cancelButton()->isVisible()
            && progress->cancelButton()->isEnabled())
            QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    });
    cancel.start();
    run.pressExport();
    cancel.stop();
    ASSERT_TRUE(sheet->isVisible());
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("cancelButton")),
                      Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, 5000));
    openFromWindow(true, QStringLiteral("after-cancel"));
    ASSERT_FALSE(HasFatalFailure());
    exportAs(QStringLiteral("JPG"), QStringLiteral("after-cancel"));
}

namespace {

/// The album of the company whose one-spread export was seen to pile up its alerts: exported as
/// pages, 24 to 120 pages, a hint for the export; one image placed twice.
QVariantMap pagedCompanySpecification()
{
    return {{QStringLiteral("base_primary"), QStringLiteral("page")},
            {QStringLiteral("min_pages_count"), 24},
            {QStringLiteral("max_pages_count"), 120},
            {QStringLiteral("user_export_hint"),
             QStringLiteral("Pages are exported one by one. Check every page before you order.")}};
}

void placeAnImageTwice(ExportProjectFixture &project)
{
    // The first spread's first image also fills the last spread's first frame.
    const SpreadElementPtr last =
        project.document.albumManager()->spreadsForCurrentPublishingDestination().last();
    const QString twice = QStringLiteral("image-0-0");
    last->timelineElements().first()->setImageUUID(twice);
    const QStringList images = last->uuids();
    last->removeAllUUIDs();
    last->addUUIDs({twice, images.value(1)});
}

/// What each alert is, by the check that shows it.
QStringList alertKinds(const QList<AlertRequest> &alerts, const QString &hint)
{
    const QString modeText = localized("ExportModeInformativeText").arg(localized("ExportModePage"));
    QStringList kinds;
    for (const AlertRequest &alert : alerts) {
        if (alert.messageText == localized("ExportAlertDuplicateItemsTitle"))
            kinds << QStringLiteral("images used twice");
        else if (alert.informativeText.contains(localized("LimitationsWantToContinue")))
            kinds << QStringLiteral("page count");
        else if (!hint.isEmpty() && alert.informativeText == hint)
            kinds << QStringLiteral("company hint");
        else if (alert.informativeText == modeText)
            kinds << QStringLiteral("pages or spreads");
        else if (alert.messageText == localized("ExportFinishedAlertText"))
            kinds << QStringLiteral("finished");
        else
            kinds << QStringLiteral("other: ") + alert.messageText + QStringLiteral(" / ") + alert.informativeText;
    }
    return kinds;
}

} // namespace

TEST(ExportWindowEndToEndTest, OneSpreadExportShowsTheAlertsOfItsChecksOnly)
{
    const QVariantMap noPageRules{{QStringLiteral("min_pages_count"), QStringLiteral("N/A")},
                                  {QStringLiteral("max_pages_count"), QStringLiteral("N/A")}};
    // As the catalogue holds a lab's product sold at any page count: both counts empty.
    const QVariantMap emptyPageRules{{QStringLiteral("min_pages_count"), QString()},
                                     {QStringLiteral("max_pages_count"), QString()}};
    const struct
    {
        const char *name;
        bool pagedCompany;
        QStringList first;
        QStringList second;
        QVariantMap specification = {};
    } cases[] = {
        // A company without page rules: only the end of the run is told.
        {"plain album", false, {QStringLiteral("finished")}, {QStringLiteral("finished")}, noPageRules},
        {"product without page limits", false, {QStringLiteral("finished")},
         {QStringLiteral("finished")}, emptyPageRules},
        {"product that names no page counts", false, {QStringLiteral("finished")},
         {QStringLiteral("finished")}},
        // Each check that fails tells its own finding once; the hint, suppressed by the user,
        // does not come back; the user who wants spreads is asked again at each run.
        {"paged company",
         true,
         {QStringLiteral("images used twice"), QStringLiteral("page count"),
          QStringLiteral("company hint"), QStringLiteral("pages or spreads"), QStringLiteral("finished")},
         {QStringLiteral("images used twice"), QStringLiteral("page count"),
          QStringLiteral("pages or spreads"), QStringLiteral("finished")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString hint = c.pagedCompany
                                 ? pagedCompanySpecification().value(QStringLiteral("user_export_hint")).toString()
                                 : QString();
        ExportSheetRun run(c.pagedCompany ? pagedCompanySpecification() : c.specification);
        DefaultsCenter::sharedInstance().setAllowImagesUsedMoreThanOnce(false);
        DefaultsCenter::sharedInstance().setImageScaleFactorThreshold(1000.0);
        if (c.pagedCompany)
            placeAnImageTwice(run.project);
        for (int opening = 0; opening < 2; ++opening) {
            SCOPED_TRACE(opening == 0 ? "first opening" : "second opening");
            const QStringList &expected = opening == 0 ? c.first : c.second;
            run.alerts.alerts.clear();
            // The hint's "do not show again" is ticked, the other alerts go on.
            run.alerts.responses.clear();
            for (const QString &kind : expected)
                run.alerts.responses.append(AlertResponse{AlertFirstButtonReturn, kind == QStringLiteral("company hint")});
            run.openFromToolbar();
            ASSERT_FALSE(HasFatalFailure());
            AlbumExporterWindow *sheet = run.sheet();
            // The hint comes a moment after the sheet; the user reads it before going on.
            if (expected.contains(QStringLiteral("company hint")))
                EXPECT_TRUE(QTest::qWaitFor([&] {
                    return alertKinds(run.alerts.alerts, hint).contains(QStringLiteral("company hint"));
                }, 5000));
            else
                QTest::qWait(600);
            ExportPrintAlbumBoxView *box = sheet->exportPrintVersionBox();
            if (!box->stateButton()->isChecked())
                tick(box->stateButton());
            run.chooseFormat(QStringLiteral("JPG"));
            run.chooseRange(QStringLiteral("2"));
            const QString folder = QDir(run.project.output.path()).filePath(QStringLiteral("run-%1").arg(opening));
            ASSERT_TRUE(QDir().mkpath(folder));
            run.chooseFolder(folder);
            // This user wants spreads.
            if (box->exportSpreadsAsPagesButton()->isChecked())
                tick(box->exportSpreadsAsPagesButton());
            ASSERT_FALSE(box->exportSpreadsAsPagesButton()->isChecked());
            keepExportStep(sheet, QStringLiteral("alerts-%1-%2")
                                      .arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')))
                                      .arg(opening));
            run.pressExport();
            EXPECT_EQ(alertKinds(run.alerts.alerts, hint).join(QStringLiteral(", ")).toStdString(),
                      expected.join(QStringLiteral(", ")).toStdString());
            EXPECT_EQ(exportedFiles(folder).size(), 1) << exportedFiles(folder).join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, 5000));
        }
    }
}

TEST(ExportWindowEndToEndTest, SinglePagesChoiceComesBackAtTheNextOpening)
{
    // A project of the user's own sizes keeps the last choice; a company album opens with the
    // company's choice every time.
    const struct
    {
        const char *name;
        QVariantMap specification;
        bool companyChoice;
    } cases[] = {
        {"own sizes", {{QStringLiteral("is_custom_specification"), true}}, false},
        {"company asks for pages", {{QStringLiteral("base_primary"), QStringLiteral("page")}}, true},
        {"company asks for spreads", {{QStringLiteral("base_primary"), QStringLiteral("spread")}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool custom = c.specification.contains(QStringLiteral("is_custom_specification"));
        ExportSheetRun run(c.specification);
        DefaultsCenter::sharedInstance().setImageScaleFactorThreshold(1000.0);
        bool chosen = c.companyChoice;
        // Changed and closed with Cancel, changed and exported, changed back and closed.
        for (int opening = 0; opening < 4; ++opening) {
            SCOPED_TRACE(testing::Message() << "opening " << opening);
            run.openFromToolbar();
            ASSERT_FALSE(HasFatalFailure());
            AlbumExporterWindow *sheet = run.sheet();
            QCheckBox *pages = sheet->exportPrintVersionBox()->exportSpreadsAsPagesButton();
            EXPECT_EQ(pages->isChecked(), custom ? chosen : c.companyChoice);
            if (opening == 3)
                break;
            tick(pages);
            chosen = pages->isChecked();
            if (opening == 1) {
                if (!sheet->exportPrintVersionBox()->stateButton()->isChecked())
                    tick(sheet->exportPrintVersionBox()->stateButton());
                run.chooseFormat(QStringLiteral("JPG"));
                run.chooseRange(QStringLiteral("2"));
                const QString folder = QDir(run.project.output.path()).filePath(QStringLiteral("run-%1").arg(opening));
                ASSERT_TRUE(QDir().mkpath(folder));
                run.chooseFolder(folder);
                run.pressExport();
                EXPECT_TRUE(run.messages().contains(localized("ExportFinishedAlertText")))
                    << run.messages().join(QLatin1Char('|')).toStdString();
                // Exported as the box said: a two-page spread gives two pages or one spread.
                EXPECT_EQ(exportedFiles(folder).size(), chosen ? 2 : 1);
            } else {
                QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
            }
            EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, 5000));
            // What the project keeps for the next opening (and the project file).
            const QVariantMap stored = run.project.document.exportOptions().value_or(QVariantMap());
            if (custom) {
                EXPECT_EQ(stored.value(QStringLiteral("stored_export_print_images_as_pages")).toInt(), chosen ? 1 : 0);
            }
        }
    }
}

// An export that stores nothing new leaves a saved project saved: the first export stores its
// settings (the project changes), a save, then the same export again, and the window closes
// without asking anything.
TEST(ExportWindowEndToEndTest, AnExportWithTheSettingsAsTheyWereLeavesTheProjectSaved)
{
    ExportSheetRun run;
    const QString path = QDir(run.project.home.path()).filePath(QStringLiteral("Saved.fvproj"));
    run.project.document.setFileURL(QUrl::fromLocalFile(path));
    run.openSheet();
    AlbumExporterWindow *sheet = run.sheet();
    if (!sheet->exportPrintVersionBox()->stateButton()->isChecked())
        tick(sheet->exportPrintVersionBox()->stateButton());
    run.chooseFormat(QStringLiteral("JPG"));
    run.chooseRange(QStringLiteral("1"));
    run.chooseFolder(run.project.output.path());
    run.pressExport();
    ASSERT_TRUE(run.messages().contains(localized("ExportFinishedAlertText")))
        << run.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(run.project.document.isDocumentEdited()) << "the first export's settings are stored";
    ASSERT_TRUE(run.project.document.saveDocument());
    ASSERT_FALSE(run.project.document.isDocumentEdited());

    // The same export again, the settings as the sheet shows them.
    run.alerts.alerts.clear();
    run.openSheet();
    EXPECT_EQ(sheet->exportPrintVersionBox()->exportPathTextField()->text(), run.project.output.path());
    run.pressExport();
    ASSERT_TRUE(run.messages().contains(localized("ExportFinishedAlertText")))
        << run.messages().join(QLatin1Char('|')).toStdString();
    keepExportStep(run.window.get(), QStringLiteral("exported-again"));
    EXPECT_FALSE(run.project.document.isDocumentEdited());
    EXPECT_GE(run.project.document.albumManager()->exportAlbumCounter(), 2);

    // Closing the window asks nothing.
    run.alerts.alerts.clear();
    run.window->close();
    QTest::qWait(50);
    EXPECT_TRUE(run.alerts.alerts.isEmpty()) << run.messages().join(QLatin1Char('|')).toStdString();
}

// The spread range of a finished export is kept with the project's export settings: after a
// save, the project opened again in a window of its own shows the range in its export window
// and exports those spreads. An export of every spread then clears it again.
TEST(ExportWindowEndToEndTest, TheSpreadRangeComesBackAfterASaveAndTheProjectOpenedAgain)
{
    ExportSheetRun run({}, 4);
    const QString path = QDir(run.project.home.path()).filePath(QStringLiteral("Range.fvproj"));
    run.project.document.setFileURL(QUrl::fromLocalFile(path));
    run.openFromToolbar();
    ASSERT_FALSE(HasFatalFailure());
    AlbumExporterWindow *sheet = run.sheet();
    if (!sheet->exportPrintVersionBox()->stateButton()->isChecked())
        tick(sheet->exportPrintVersionBox()->stateButton());
    run.chooseFormat(QStringLiteral("JPG"));
    run.chooseRange(QStringLiteral("2-3"));
    run.chooseFolder(run.project.output.path());
    run.pressExport();
    ASSERT_TRUE(run.messages().contains(localized("ExportFinishedAlertText")))
        << run.messages().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(exportedFiles(run.project.output.path()).size(), 2);
    ASSERT_TRUE(run.project.document.saveDocument());

    const auto reopenedSheet = [&](const std::function<void(AlbumExporterWindow *)> &look) {
        FVProjectDocument reopened;
        FVError error;
        ASSERT_TRUE(reopened.readFromURL(QUrl::fromLocalFile(path), QStringLiteral("public.data"), &error))
            << error.message.toStdString();
        ProjectWindowPanels panels;
        panels.exportWindow = &AlbumExporterWindowAdapter::make;
        auto window = std::make_unique<FVProjectWindow>(std::move(panels));
        reopened.setDocwindow(window.get());
        window->setDocument(&reopened);
        window->customInit();
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->hints().cancelDisablingEvents();
        QTest::mouseClick(window->exportButton(), Qt::LeftButton);
        auto *adapter =
            dynamic_cast<AlbumExporterWindowAdapter *>(window->imageImport().albumExporterWindow());
        ASSERT_TRUE(QTest::qWaitFor([&] { return adapter && adapter->window() && adapter->window()->isVisible(); }, 10000));
        look(adapter->window());
        adapter->window()->waitForRunThread();
        reopened.setDocwindow(nullptr);
        window.reset();
    };
    reopenedSheet([&](AlbumExporterWindow *again) {
        keepExportStep(again, QStringLiteral("range-after-reopening"));
        ExportPrintAlbumBoxView *box = again->exportPrintVersionBox();
        EXPECT_TRUE(box->rangeButton()->isChecked());
        EXPECT_TRUE(box->exportRangeTextField()->isEnabled());
        EXPECT_EQ(box->exportRange(), QStringLiteral("2-3"));
        EXPECT_EQ(box->indexes(), (QList<qint64>{1, 2}));
        EXPECT_EQ(box->exportImagesCountTextField()->text(), localized("ExportImagesCountFromat").arg(2));
        // Every spread this time, exported and saved: the next opening offers every spread.
        QTest::mouseClick(box->allSpreadsButton(), Qt::LeftButton);
        EXPECT_EQ(box->indexes().size(), 4);
        QTest::mouseClick(again->exportButton(), Qt::LeftButton);
        for (int i = 0; i < 1000 && again->isExporting(); ++i)
            QTest::qWait(10);
        QTest::qWait(50);
        ASSERT_TRUE(run.messages().contains(localized("ExportFinishedAlertText")));
        ASSERT_TRUE(again->document()->saveDocument());
    });
    reopenedSheet([&](AlbumExporterWindow *again) {
        ExportPrintAlbumBoxView *box = again->exportPrintVersionBox();
        EXPECT_TRUE(box->allSpreadsButton()->isChecked());
        EXPECT_FALSE(box->exportRangeTextField()->isEnabled());
        EXPECT_EQ(box->indexes().size(), 4);
    });
}
