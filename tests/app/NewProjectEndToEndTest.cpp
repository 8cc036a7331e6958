// A new user's first project through the real program: the start window, New, a catalogue
// product, Finish in the save panel, the project written and opened, closed and opened again
// from the recent projects. Every wizard step is kept as a picture. Run on the offscreen platform
// by the test discovery and on a virtual X server by its own test entry.
#include "AppTestSupport.h"
#include "NewProjectWizardSupport.h"

#include <RecordingAlertService.h>

#include "ScreenshotSupport.h"

#include <app/AlbumSpecificationsView.h>
#include <app/NewProjectWindowController.h>
#include <app/ProjectDocumentsController.h>
#include <app/ProjectWindowAdapter.h>
#include <app/StartupWizardCollectionViews.h>
#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <document/FVProjectDocument.h>
#include <export/AlbumExporterWindow.h>
#include <export/ExportPrintAlbumBoxView.h>
#include <images/ImagesManager.h>
#include <platform/IndexSet.h>
#include <projectwindow/AlbumExporterWindowInterface.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/inspector/SpreadContextView.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <ui/controls/ConfirmButton.h>
#include <ui/controls/CustomExpandedView.h>
#include <ui/controls/CustomTextField.h>

#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <platform/Document.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

void expectDrawnAndKeep(QWidget *window, const QString &name)
{
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/wizard"));
    expectDrawn(window, QStringLiteral("wizard/") + name);
}

bool waitFor(const std::function<bool()> &done)
{
    for (int i = 0; i < 400 && !done(); ++i)
        QTest::qWait(25);
    return done();
}

AppServices launchServices()
{
    AppServices services = AppServices::standard();
    services.redirectStandardError = {};
    services.updater.reset();
    return services;
}

/// The real program, launched for a user who has accepted the agreement, with a folder for
/// projects in a private home.
struct LaunchedProgram
{
    LaunchedProgram()
        : projects(prepare(home))
        , app(launchServices(), {QStringLiteral("folvara")})
    {
        app.applicationWillFinishLaunching();
        app.applicationDidFinishLaunching();
    }
    static QString prepare(const ScopedAppHome &home)
    {
        // The panels are the program's own widgets, which the test can fill in.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        DefaultsCenter::sharedInstance().setIsAcceptedLicenseAgreement(true);
        const QString folder = home.filePath(QStringLiteral("Albums"));
        QDir().mkpath(folder);
        DefaultsCenter::sharedInstance().setDefaultProjectDirectory(folder);
        return folder;
    }

    ScopedAppHome home;
    // An alert would wait for a click no one gives; they are recorded and must not come.
    RecordingAlertService alerts;
    const QString projects;
    AppDelegate app;
};

} // namespace

TEST(NewProjectEndToEndTest, ANewUserMakesAProjectThroughTheWizardAndOpensItAgain)
{
    LaunchedProgram program;
    AppDelegate &app = program.app;
    RecordingAlertService &alerts = program.alerts;
    const QString projectPath =
        QDir(program.projects).filePath(QStringLiteral("Smith Wedding.fvproj"));
    ASSERT_NE(app.startupWindowController(), nullptr);
    QWidget *start = app.startupWindowController()->window();
    expectDrawnAndKeep(start, QStringLiteral("0-start-window"));

    auto *newButton = start->findChild<QWidget *>(QStringLiteral("newProjectButton"));
    ASSERT_NE(newButton, nullptr);
    QTest::mouseClick(newButton, Qt::LeftButton, {}, newButton->rect().center());
    ASSERT_TRUE(waitFor([&app] { return app.isShownNewProjectWindow(); }));
    auto *wizard = dynamic_cast<NewProjectWindowController *>(app.newProjectWindowController());
    ASSERT_NE(wizard, nullptr);
    QWidget *window = wizard->window();
    EXPECT_EQ(wizard->currentStep(), 1);
    EXPECT_FALSE(start->isVisible());

    // The album kind, which a printed album passes by; shown for the record.
    wizard->selectStep(0);
    wizard->updateStepLabel();
    expectDrawnAndKeep(window, QStringLiteral("1-album-kind"));
    wizard->selectStep(1);
    wizard->updateStepLabel();
    expectDrawnAndKeep(window, QStringLiteral("2-album-catalogue"));
    wizard->albumSpecificationsTabView()->setCurrentIndex(1);
    expectDrawnAndKeep(window, QStringLiteral("3-album-custom-size"));
    wizard->albumSpecificationsTabView()->setCurrentIndex(0);

    // The user tries the products in the lists until one has a fitting library.
    ASSERT_TRUE(clickFirstProductWithALibrary(*wizard));
    alerts.alerts.clear();
    // The user picks the last library card with a click.
    NewProjectWindowLibrariesCollectionView *cards = wizard->librariesList();
    ASSERT_GT(wizard->arrayLibraries().size(), 0);
    const qint64 lastCard = wizard->arrayLibraries().size() - 1;
    const QPoint cardCentre =
        cards->qtRectFromViewRect(cards->rectForCellAtIndex(lastCard)).center().toPoint();
    QTest::mouseClick(cards, Qt::LeftButton, {}, cardCentre);
    ASSERT_EQ(wizard->arrayChosenLibraries().size(), 1);
    const TemplateLibraryPtr clicked = wizard->arrayLibraries().at(lastCard);
    EXPECT_EQ(wizard->arrayChosenLibraries().first(), clicked);
    EXPECT_EQ(cards->selection(), IndexSet{lastCard});
    expectDrawnAndKeep(window, QStringLiteral("4-library-and-appearance"));

    // The save panel comes up modally: the user names the project and saves.
    bool panelSeen = false;
    QTimer panelWatch;
    QObject::connect(&panelWatch, &QTimer::timeout, [&] {
        auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!panel)
            return;
        panelSeen = true;
        expectDrawnAndKeep(panel, QStringLiteral("5-save-panel"));
        // The user types the name into the panel's name field.
        auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QFileInfo(projectPath).fileName());
        QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
    });
    panelWatch.start(50);
    QTest::mouseClick(wizard->finishButton(), Qt::LeftButton);
    panelWatch.stop();
    EXPECT_TRUE(panelSeen);

    ASSERT_TRUE(waitFor([&] { return app.documentController()->documents().size() == 1; }));
    EXPECT_TRUE(QFileInfo::exists(projectPath))
        << app.documentController()->documents().first()->fileURL().toString().toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(app.documentController()->documents().first()->fileURL(),
              QUrl::fromLocalFile(projectPath));
    EXPECT_EQ(app.documentController()->recentDocumentURLs().value(0),
              QUrl::fromLocalFile(projectPath));
    {
        // The clicked card's library is the saved project's library.
        FVProjectDocument saved;
        FVError error;
        ASSERT_TRUE(saved.readFromURL(QUrl::fromLocalFile(projectPath),
                                      QStringLiteral("public.data"), &error))
            << error.message.toStdString();
        EXPECT_EQ(saved.arrayLibrariesNames(), QStringList{clicked->name()});
    }
    OpenProjectDocument *opened = static_cast<ProjectDocumentsController *>(app.documentController())
                                      ->documentForURL(QUrl::fromLocalFile(projectPath));
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened->window(), nullptr);
    // The new project opens in its project window, under the program's menus.
    FVProjectWindow *projectWindow = opened->window()->projectWindow();
    ASSERT_TRUE(waitFor([projectWindow] { return projectWindow->isVisible(); }));
    EXPECT_FALSE(projectWindow->menuBar()->actions().isEmpty());
    EXPECT_TRUE(projectWindow->isImageBrowserViewVisible());
    expectDrawnAndKeep(projectWindow, QStringLiteral("6-project-open"));
    QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT) + QStringLiteral("/project-window"));
    expectDrawn(projectWindow, QStringLiteral("project-window/7-new-project-from-wizard"));

    // Closing the project brings back the start window with the project first in its list.
    projectWindow->close();
    ASSERT_TRUE(waitFor([&] { return app.documentController()->documents().isEmpty(); }));
    ASSERT_TRUE(waitFor([start] { return start->isVisible(); }));
    expectDrawnAndKeep(start, QStringLiteral("7-start-window-with-project"));

    // And the recent project opens again.
    app.startupWindowDidSelectToOpenRecentDocumentFromURL(QUrl::fromLocalFile(projectPath));
    ASSERT_TRUE(waitFor([&] { return app.documentController()->documents().size() == 1; }));
    EXPECT_EQ(app.documentController()->documents().first()->documentName(),
              QStringLiteral("Smith Wedding"));
    EXPECT_TRUE(alerts.alerts.isEmpty());
}

TEST(NewProjectEndToEndTest, AProjectOfOneProductOfEveryCompany)
{
    LaunchedProgram program;
    AppDelegate &app = program.app;
    RecordingAlertService &alerts = program.alerts;
    const QString &projects = program.projects;
    ASSERT_NE(app.startupWindowController(), nullptr);
    QWidget *start = app.startupWindowController()->window();
    auto *newButton = start->findChild<QWidget *>(QStringLiteral("newProjectButton"));
    ASSERT_NE(newButton, nullptr);

    int companies = 0;
    for (int company = 0; company == 0 || company < companies; ++company) {
        SCOPED_TRACE(company);
        ASSERT_TRUE(waitFor([start] { return start->isVisible(); }));
        QTest::mouseClick(newButton, Qt::LeftButton, {}, newButton->rect().center());
        ASSERT_TRUE(waitFor([&app] { return app.isShownNewProjectWindow(); }));
        auto *wizard = dynamic_cast<NewProjectWindowController *>(app.newProjectWindowController());
        ASSERT_NE(wizard, nullptr);
        QWidget *window = wizard->window();
        AlbumSpecificationsView *view = wizard->albumSpecificationsView();
        companies = view->albumCompanyComboBox()->count();
        ASSERT_GE(companies, 5);

        // The company's first product, in the orientation the wizard opened with.
        view->albumCompanyComboBox()->setCurrentIndex(company);
        view->albumCompanyPressed();
        for (const qint32 orientation : {2, 3, 1}) {
            if (view->albumNameComboBox()->isEnabled())
                break;
            view->filtrateLibrariesPressed(orientation);
        }
        const QString name = view->selectedCompany();
        ASSERT_TRUE(view->albumNameComboBox()->isEnabled()) << name.toStdString();
        QPushButton *ok = wizard->albumSpecificationsOkButton();
        ASSERT_TRUE(ok->isEnabled());
        expectDrawnAndKeep(window, QStringLiteral("company-%1-product").arg(company + 1));
        QTest::mouseClick(ok, Qt::LeftButton);
        ASSERT_EQ(wizard->currentStep(), 2)
            << name.toStdString() << ": " << alerts.alerts.value(0).messageText.toStdString();
        EXPECT_FALSE(wizard->arrayLibraries().isEmpty());
        expectDrawnAndKeep(window, QStringLiteral("company-%1-library").arg(company + 1));

        const QString projectPath =
            QDir(projects).filePath(QStringLiteral("Company %1.fvproj").arg(company + 1));
        QTimer panelWatch;
        QObject::connect(&panelWatch, &QTimer::timeout, [&] {
            auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!panel)
                return;
            auto *field = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!field)
                return;
            field->setText(QFileInfo(projectPath).fileName());
            QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
        });
        panelWatch.start(50);
        QTest::mouseClick(wizard->finishButton(), Qt::LeftButton);
        panelWatch.stop();

        ASSERT_TRUE(waitFor([&] { return app.documentController()->documents().size() == 1; }));
        EXPECT_TRUE(QFileInfo::exists(projectPath)) << name.toStdString();
        auto *opened = static_cast<ProjectDocumentsController *>(app.documentController())
                           ->documentForURL(QUrl::fromLocalFile(projectPath));
        ASSERT_NE(opened, nullptr) << name.toStdString();
        ASSERT_NE(opened->window(), nullptr);
        opened->window()->projectWindow()->close();
        ASSERT_TRUE(waitFor([&] { return app.documentController()->documents().isEmpty(); }));
        // A company may greet a new project with its hint, titled by the product; nothing else
        // may ask anything.
        alerts.alerts.removeIf([&name](const AlertRequest &alert) {
            return alert.messageText.startsWith(name + QStringLiteral(" - "))
                   && !alert.informativeText.trimmed().isEmpty();
        });
    }
    EXPECT_EQ(app.documentController()->recentDocumentURLs().size(), companies);
    EXPECT_TRUE(alerts.alerts.isEmpty()) << alerts.alerts.value(0).messageText.toStdString();
}

namespace {

/// Names the project in the save panel as soon as it shows, and saves.
class SavePanelAnswer
{
public:
    explicit SavePanelAnswer(const QString &fileName)
    {
        QObject::connect(&m_watch, &QTimer::timeout, [fileName] {
            auto *panel = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            auto *field = panel ? panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!field)
                return;
            field->setText(fileName);
            QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
        });
        m_watch.start(50);
    }

private:
    QTimer m_watch;
};

/// A length as a field shows it ("0.212 cm"): its number, and its unit symbol.
std::pair<double, QString> shownLength(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {parts.value(0).toDouble(), parts.value(1)};
}

double inInches(const std::pair<double, QString> &length)
{
    if (length.second == QLatin1String("cm"))
        return length.first / 2.54;
    if (length.second == QLatin1String("pt"))
        return length.first / 72.0;
    return length.first;
}

} // namespace

// A length reads in the product's own unit wherever the user meets it: the wizard's gap, the
// spread inspector's gap and the export sheet's album and output sizes, for a product measured
// in centimetres and one measured in inches; the same gap reads the same in both places.
TEST(NewProjectEndToEndTest, LengthsReadInTheProductsUnitFromTheWizardToTheExportSheet)
{
    LaunchedProgram program;
    AppDelegate &app = program.app;
    QWidget *start = app.startupWindowController()->window();
    auto *newButton = start->findChild<QWidget *>(QStringLiteral("newProjectButton"));
    ASSERT_NE(newButton, nullptr);
    // Photos for the first spread: two across, one upright.
    const QString shoot = program.home.filePath(QStringLiteral("Photos"));
    ASSERT_TRUE(QDir().mkpath(shoot));
    for (int i = 0; i < 3; ++i) {
        QImage photo(i == 1 ? QSize(400, 600) : QSize(600, 400), QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(i * 100, 160, 200));
        ASSERT_TRUE(photo.save(QDir(shoot).filePath(QStringLiteral("IMG_%1.jpg").arg(i)), "JPG"));
    }

    const struct Product
    {
        const char *company;
        const char *unit;
        double width;       // the album's size in that unit
        double outputWidth; // the spread's output width in that unit, as shown (one decimal)
    } products[] = {
        {"Nordlys Fotobok", "cm", 20, 40.6},
        {"Folio Albums", "in", 12, 24.3},
    };
    for (const Product &product : products) {
        const QString company = QString::fromLatin1(product.company);
        const QString unit = QString::fromLatin1(product.unit);
        SCOPED_TRACE(product.company);
        ASSERT_TRUE(waitFor([start] { return start->isVisible(); }));
        QTest::mouseClick(newButton, Qt::LeftButton, {}, newButton->rect().center());
        ASSERT_TRUE(waitFor([&app] { return app.isShownNewProjectWindow(); }));
        auto *wizard = dynamic_cast<NewProjectWindowController *>(app.newProjectWindowController());
        ASSERT_NE(wizard, nullptr);
        AlbumSpecificationsView *view = wizard->albumSpecificationsView();
        const int companyIndex = view->albumCompanyComboBox()->findText(company);
        ASSERT_GE(companyIndex, 0);
        view->albumCompanyComboBox()->setCurrentIndex(companyIndex);
        view->albumCompanyPressed();
        // The square product of the width in the company's unit.
        QComboBox *sizes = view->selectPrintAlbumPopUpButton();
        bool found = false;
        for (const qint32 orientation : {2, 3, 1}) {
            for (int size = 0; size < sizes->count() && !found; ++size) {
                sizes->setCurrentIndex(size);
                view->selectPrintAlbumSizePopUpButtonPressed();
                const QSizeF chosen = AlbumSpecification(view->detailSpecification()).albumSizeOriginalUnit();
                found = std::abs(chosen.width() - product.width) < 0.05
                        && std::abs(chosen.height() - product.width) < 0.05;
            }
            if (found)
                break;
            view->filtrateLibrariesPressed(orientation);
        }
        ASSERT_TRUE(found) << "no " << product.width << " " << product.unit << " square product";
        QTest::mouseClick(wizard->albumSpecificationsOkButton(), Qt::LeftButton);
        ASSERT_EQ(wizard->currentStep(), 2);

        // The wizard's gap, in the product's unit.
        QLineEdit *wizardGap = wizard->newProjectApperanceBoxView()->gapDistanceTextField();
        const std::pair<double, QString> gapInWizard = shownLength(wizardGap->text());
        EXPECT_EQ(gapInWizard.second, unit) << wizardGap->text().toStdString();
        EXPECT_GT(gapInWizard.first, 0.0);
        expectDrawnAndKeep(wizard->window(), QStringLiteral("units-%1-wizard").arg(unit));

        const QString projectPath =
            QDir(program.projects).filePath(QStringLiteral("Units %1.fvproj").arg(unit));
        {
            SavePanelAnswer answer(QFileInfo(projectPath).fileName());
            QTest::mouseClick(wizard->finishButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(waitFor([&] { return app.documentController()->documents().size() == 1; }));
        auto *opened = static_cast<ProjectDocumentsController *>(app.documentController())
                           ->documentForURL(QUrl::fromLocalFile(projectPath));
        ASSERT_NE(opened, nullptr);
        FVProjectWindow *window = opened->window()->projectWindow();
        ASSERT_TRUE(waitFor([window] { return window->isVisible(); }));

        // The photos come in and make the first spread; the user selects it.
        ImagesManager *images = window->document()->imagesManager();
        window->imageImport().importImagesToProjectWithPaths({shoot});
        ASSERT_TRUE(waitFor([&] {
            return images->arrayUUIDs().size() == 3 && !images->loadingInProcess()
                   && !QApplication::activeModalWidget();
        }));
        window->spreadsView()->addImageUUIDs(images->arrayUUIDs(), 0);
        AlbumManager *album = window->document()->albumManager();
        ASSERT_TRUE(waitFor([&] { return album->currentSpreadsCount() == 1; }));
        window->spreadsView()->selectSpreadAtIndex(0);
        window->hints().cancelDisablingEvents();
        auto *inspector = window->findChild<SpreadContextView *>();
        ASSERT_NE(inspector, nullptr);
        CustomExpandedView *design = inspector->designExpandedView();
        if (!design->isViewExpanded())
            QTest::mouseClick(design->expandViewButton(), Qt::LeftButton, {},
                              design->expandViewButton()->rect().center());
        CustomTextField *inspectorGap = inspector->spreadParametersView()->gapDistanceTextField();
        ASSERT_TRUE(waitFor([&] { return inspectorGap->isVisible(); }));
        const std::pair<double, QString> gapInInspector = shownLength(inspectorGap->text());
        EXPECT_EQ(gapInInspector.second, unit) << inspectorGap->text().toStdString();
        // The album scales the gap from the library's spread to its own; both say the same
        // length in the same unit.
        EXPECT_NEAR(inInches(gapInInspector), inInches(gapInWizard), 0.002)
            << inspectorGap->text().toStdString() << " against " << wizardGap->text().toStdString();
        expectDrawnAndKeep(window, QStringLiteral("units-%1-inspector").arg(unit));

        // The export sheet: the album's size and the output size, both with the unit.
        window->hints().cancelDisablingEvents();
        QTest::mouseClick(window->exportButton(), Qt::LeftButton);
        AlbumExporterWindow *sheet = nullptr;
        ASSERT_TRUE(waitFor([&] {
            sheet = window->findChild<AlbumExporterWindow *>();
            return sheet && sheet->isVisible();
        }));
        ExportPrintAlbumBoxView *box = sheet->exportPrintVersionBox();
        const QString format = box->outputAlbumFormatTextField()->text();
        const QString size = QStringLiteral("%1 × %1 %2").arg(product.width).arg(unit);
        EXPECT_TRUE(format.endsWith(size)) << format.toStdString() << " instead of " << size.toStdString();
        auto *width = box->findChild<QLabel *>(QStringLiteral("outputWidthTextField"));
        ASSERT_NE(width, nullptr);
        EXPECT_EQ(width->text(), localized("ExportOutputWidth").arg(unit).arg(product.outputWidth));
        expectDrawnAndKeep(sheet, QStringLiteral("units-%1-export-sheet").arg(unit));
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("cancelButton")),
                          Qt::LeftButton);
        ASSERT_TRUE(waitFor([sheet] { return !sheet->isVisible(); }));

        window->document()->updateChangeCount(Document::ChangeCleared);
        window->close();
        ASSERT_TRUE(waitFor([&] { return app.documentController()->documents().isEmpty(); }));
    }
}
