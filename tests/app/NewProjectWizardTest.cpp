// The new-project wizard against the shipped catalogue and template libraries: the catalogue
// chain with its remembered choice, the custom size page, the album step's checks and the
// project the wizard writes, read back by a real document.
#include "TestEnvironment.h"
#include "CatalogueFiles.h"
#include "WebAPITestSupport.h"

#include <RecordingAlertService.h>

#include <app/AlbumSpecificationsView.h>
#include <app/CustomAlbumSpecificationView.h>
#include <app/NewProjectApperanceBoxView.h>
#include <app/NewProjectWindowController.h>
#include <app/NewProjectWindowDelegate.h>

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <album/AlbumSpecifications.h>
#include <document/FVProjectDocument.h>
#include <librarydb/TemplatesManager.h>

#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <foundation/Utilities.h>
#include <platform/UserDefaults.h>
#include <templates/TemplateLibrary.h>
#include <ui/controls/AddItemWithNameWindowController.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Option maps and stored defaults are looked up by QString, so the tests pass their literal names
// through here. The bytes are read as Latin-1, which means a name has to stay plain ASCII to match
// its key.
QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// Stands in for the program's side of the wizard: a finished project is noted by its path and not
// opened. Tests compare the whole list, so a second notification fails them just as a lacking one
// does.
class RecordingWizardDelegate final : public NewProjectWindowDelegate
{
public:
    void newProjectWindowShouldStartDocAtPath(const QString &path) override { paths << path; }
    QStringList paths;
};

// Gives the titles of the recorded alerts in the order they came. It serves the failure messages,
// so that a broken expectation also tells which alert stopped the wizard.
QStringList alertMessages(const RecordingAlertService &alerts)
{
    QStringList messages;
    for (const AlertRequest &alert : alerts.alerts)
        messages << alert.messageText;
    return messages;
}

/// The shipped catalogue behind a local service, the shipped libraries, a private
/// FOLVARA_HOME and a wizard made over them.
class NewProjectWizardTest : public WebAPIClientTest
{
protected:
    // The base class goes first because it provides the client that the catalogue is built on.
    // When this returns, the shipped libraries are loaded and the service has answered, so a test
    // can make a wizard at once.
    void SetUp() override
    {
        WebAPIClientTest::SetUp();
        // Memory and display scale are fixed for the whole process, so results do not depend on
        // the machine. The number is widened before the shift, since 16 << 30 is 17179869184 and
        // does not fit a 32-bit int. TearDown has to put both queries back.
        FVProjectDocument::setPhysicalMemoryQuery([] { return quint64(16) << 30; });
        FVProjectDocument::setDisplayScaleQuery([] { return 1.0; });
        TemplatesManager::globalManager()->loadLibraries(false);
        // The last response is emptied first because the wait below ends as soon as it is not
        // empty. An answer left from earlier would end that wait before the catalogue's own
        // request had been served.
        client->setLastResponse({});
        catalogue = std::make_unique<AlbumSpecifications>(AlbumSpecifications::Setup{
            .webAPI = client.get(),
            .arguments = QStringList(),
        });
        // This expectation is not fatal: when the service gives no answer in time, the test body
        // still runs and fails further on, so look for this failure first.
        EXPECT_TRUE(waitUntil([this] { return !client->lastResponse().isEmpty(); }));
        // Delivers what was posted along with the response before a test looks at the catalogue.
        QCoreApplication::sendPostedEvents();
        projectPath = folder.filePath(QStringLiteral("Album.fvproj"));
    }
    void TearDown() override
    {
        // The order follows the raw pointers: the wizard was given the catalogue's address and the
        // catalogue the client's. Both must be gone before the base class takes its part down.
        // Left to the member destructors, they would live on past that point.
        wizard.reset();
        catalogue.reset();
        FVProjectDocument::setPhysicalMemoryQuery({});
        FVProjectDocument::setDisplayScaleQuery({});
        WebAPIClientTest::TearDown();
    }

    // Makes a wizard whose outside services are answered by the fixture, and fills its window
    // before handing it over. The lambdas hold `this` and the wizard holds the delegate's address,
    // so a wizard must not outlive the fixture. Release build and custom album support are both
    // answered with true.
    std::unique_ptr<NewProjectWindowController> makeWizard()
    {
        NewProjectWindowController::Services services;
        services.albumSpecifications = catalogue.get();
        // The path is read when the wizard asks for it, not when the wizard is made. A test
        // therefore sets chosenPath just before onFinishButton. While it is unset, the answer is
        // an empty optional, that is, no path.
        services.chooseProjectPath = [this](QWidget *) -> std::optional<QString> {
            return chosenPath;
        };
        services.showStartupWindow = [this] { ++startupWindowRequests; };
        services.isReleaseBuild = [] { return true; };
        services.isCustomAlbumSupported = [] { return true; };
        auto made = std::make_unique<NewProjectWindowController>(std::move(services), &delegate);
        made->updateWindow();
        return made;
    }

    /// The first catalogue product, in list order, for which a shipped library fits.
    void chooseFirstCatalogueProduct()
    {
        // Walks companies and sizes through the view's own handlers, as changing a pop-up's index
        // here is followed by an explicit call for the press. On success the wizard is left on
        // step 2 with the product still selected, which the callers build on.
        AlbumSpecificationsView *view = wizard->albumSpecificationsView();
        for (int company = 0; company < view->albumCompanyComboBox()->count(); ++company) {
            view->albumCompanyComboBox()->setCurrentIndex(company);
            view->albumCompanyPressed();
            for (int size = 0; size < view->selectPrintAlbumPopUpButton()->count(); ++size) {
                view->selectPrintAlbumPopUpButton()->setCurrentIndex(size);
                view->selectPrintAlbumSizePopUpButtonPressed();
                // okButtonPressed is called directly and so is not held back by a disabled button.
                // The check keeps the walk to products that a user could really confirm.
                if (!wizard->albumSpecificationsOkButton()->isEnabled())
                    continue;
                wizard->okButtonPressed();
                if (wizard->currentStep() == 2) {
                    // Products tried earlier may have raised alerts of their own. They are dropped
                    // so that the caller's checks see just what happens from here on.
                    alerts.alerts.clear();
                    return;
                }
            }
        }
        // FAIL returns from this helper alone; the calling test goes on. It needs a function that
        // returns void, so the return type cannot change while this stays.
        FAIL() << "no catalogue product has a fitting shipped library";
    }

    /// A custom spread of width x height inches at 300 ppi, typed into the page.
    void typeCustomSize(double width, double height)
    {
        // Shows the custom page first, since OK acts on the page in front. Each length is then set
        // as text and confirmed by the Enter handler, width before height. For 8.9 the field
        // receives "8.9 in", so the unit travels with the number.
        wizard->albumSpecificationsTabView()->setCurrentIndex(1);
        CustomAlbumSpecificationView *custom = wizard->customAlbumSpecificationsView();
        custom->spreadWidthTextField()->setText(QString::number(width) + QStringLiteral(" in"));
        custom->textFieldEnterPressed(custom->spreadWidthTextField());
        custom->spreadHeightTextField()->setText(QString::number(height) + QStringLiteral(" in"));
        custom->textFieldEnterPressed(custom->spreadHeightTextField());
    }

    /// The project file read back by a document of its own.
    std::unique_ptr<FVProjectDocument> reopen(const QString &path)
    {
        // A fresh document makes sure that the values compared come from the file and not from the
        // wizard's memory. A failed read is reported but the document is returned all the same, so
        // later mismatches in a test may just follow from that failure.
        auto document = std::make_unique<FVProjectDocument>();
        FVError error;
        EXPECT_TRUE(
            document->readFromURL(QUrl::fromLocalFile(path), QStringLiteral("public.data"), &error))
            << error.message.toStdString();
        return document;
    }

    // Members are destroyed in reverse order, so the private home declared here outlasts the ones
    // below it.
    ScopedFolvaraHome home;
    // Total size and free space of the volume, both 500 GB, so that an ordinary save does not
    // depend on the real disk. The LL suffix is needed because 500 * 1000 * 1000 * 1000 does not
    // fit an int. The full disk test lays a second one over it.
    ScopedVolumeSize volume{500LL * 1000 * 1000 * 1000, 500LL * 1000 * 1000 * 1000};
    RecordingAlertService alerts;
    RecordingWizardDelegate delegate;
    std::unique_ptr<AlbumSpecifications> catalogue;
    std::unique_ptr<NewProjectWindowController> wizard;
    // Project files are written here, and the folder is deleted with its content when the fixture
    // goes.
    QTemporaryDir folder;
    QString projectPath;
    std::optional<QString> chosenPath;
    // Counts the requests for the start window. Tests run the pending events before they read it.
    int startupWindowRequests = 0;
};

TEST_F(NewProjectWizardTest, OpensOnTheCatalogueWithTheSquareOrientationAndAProduct)
{
    wizard = makeWizard();
    EXPECT_EQ(wizard->currentStep(), 1);
    // Steps are counted from zero while the title keys count from one, so step 1 carries
    // "Step2Title".
    EXPECT_EQ(wizard->currentStepTitle(), localized("Step2Title"));
    AlbumSpecificationsView *view = wizard->albumSpecificationsView();
    // Libraries of all three orientations are shipped: square comes first.
    EXPECT_TRUE(view->btnFilterSquare()->isChecked());
    EXPECT_FALSE(view->btnFilterVertical()->isChecked());
    EXPECT_TRUE(view->btnFilterVertical()->isEnabled());
    // The pop-up must list all the companies the catalogue knows, including those without a
    // product in the square orientation shown at first.
    EXPECT_EQ(view->albumCompanyComboBox()->count(), catalogue->getCompanies().size());
    EXPECT_FALSE(view->selectedCompany().isEmpty());
    EXPECT_FALSE(view->detailSpecification().isEmpty());
    // Orientation codes are 1 for vertical, 2 for square and 3 for horizontal.
    EXPECT_EQ(wizard->libPageOrientations(), 2);
}

// Opened from a window (a project window), the wizard stands centred over it, not at the
// screen's corner.
TEST_F(NewProjectWizardTest, OpensCentredOverTheWindowItIsOpenedFrom)
{
    QWidget project;
    project.setWindowTitle(QStringLiteral("A project"));
    // On an available area of 1920 x 1080 at the origin, the centre is (959, 539). The project
    // window then measures 640 x 360 and reaches to (1598, 898), well away from the corner where
    // an unplaced wizard would stand.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A window in the lower right part of the screen.
    project.setGeometry(QRect(screen.center(), screen.size() / 3));
    project.show();
    project.activateWindow();
    // makeWizard hands over no parent window, so the active window is the one link between the
    // wizard and the project. It has to be active before the wizard is made, or there would be
    // nothing to centre over.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&project));
    wizard = makeWizard();
    QWidget *window = wizard->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QRect frame = window->frameGeometry();
    // Both centres are whole pixels, so odd and even sizes can differ by rounding; the checks
    // below allow two pixels for it. A side on which the wizard reaches the screen's edge is left
    // out, as it may have been pushed back there.
    const QPoint offset = frame.center() - project.frameGeometry().center();
    // Centred over it, unless the screen's edge holds the wizard back.
    if (frame.right() < screen.right()) {
        EXPECT_LE(std::abs(offset.x()), 2) << frame.x();
    }
    if (frame.bottom() < screen.bottom()) {
        EXPECT_LE(std::abs(offset.y()), 2) << frame.y();
    }
    EXPECT_TRUE(screen.contains(frame.topLeft()));
    EXPECT_GT(frame.x() + frame.y(), screen.x() + screen.y()) << "not at the screen's corner";
    // The project window is a local and goes at the end of this body, while the wizard lives until
    // TearDown. It is hidden while both still exist.
    window->hide();
}

TEST_F(NewProjectWizardTest, ACatalogueProductBecomesAProjectThatReopens)
{
    wizard = makeWizard();
    chooseFirstCatalogueProduct();
    ASSERT_FALSE(wizard->arrayChosenLibraries().isEmpty());
    EXPECT_EQ(wizard->arrayChosenLibraries().size(), 1);
    // No card was clicked: entering the libraries step preselects the first library that fits, so
    // Finish can be pressed straight away.
    EXPECT_EQ(wizard->arrayChosenLibraries().first(), wizard->arrayLibraries().first());
    const QString company = wizard->albumSpecificationsView()->selectedCompany();
    const QString name = wizard->albumSpecificationsView()->selectedName();
    const QString library = wizard->arrayChosenLibraries().first()->name();

    // The document is first filled in memory, without a save. A fault in the wizard's values then
    // shows here, apart from faults in writing or reading the file.
    FVProjectDocument built;
    wizard->fillNewProjectDocument(built);
    const QVariantMap options = built.albumManager()->specificationsOptions();
    EXPECT_EQ(options.value(key("company_name")).toString(), company);
    EXPECT_EQ(options.value(key("selected_name")).toString(), name);
    EXPECT_EQ(options.value(key("is_custom_specification")), QVariant(false));

    chosenPath = projectPath;
    wizard->onFinishButton();
    ASSERT_TRUE(QFile::exists(projectPath)) << alertMessages(alerts).join(", ").toStdString();
    EXPECT_EQ(delegate.paths, QStringList{projectPath});
    EXPECT_FALSE(wizard->window()->isVisible());
    // A request for the start window that still waits in the event loop is delivered before
    // counting. The count of exactly 1 also rules out a second request for the same closing.
    QCoreApplication::processEvents();
    EXPECT_EQ(startupWindowRequests, 1);

    const std::unique_ptr<FVProjectDocument> reopened = reopen(projectPath);
    const QVariantMap stored = reopened->albumManager()->specificationsOptions();
    EXPECT_EQ(stored.value(key("company_name")).toString(), company);
    // The value read back is compared by its truth, whereas the one in memory above had to be a
    // real bool variant. What the file gives back need not have the same variant type.
    EXPECT_FALSE(AlbumSpecification::truthOf(stored.value(key("is_custom_specification"))));
    EXPECT_EQ(reopened->arrayLibrariesNames(), QStringList{library});
    // The reader derives the orientation from the album's size again; the wizard's code is what
    // the new document was given.
    EXPECT_EQ(built.libPageOrientations(), wizard->libPageOrientations());
}

// The expected count comes straight from the database and the choices from walking the pickers, so
// a product the pickers cannot reach fails the test before a project is made. Each choice then
// goes through OK, Finish and a read back.
TEST_F(NewProjectWizardTest, EveryProductOfTheShippedCatalogueBecomesAProjectThatOpens)
{
    // The products as the shipped catalogue holds them: one per company, orientation, size,
    // album type with its subtype, and second subtype the user can pick.
    const CatalogueFiles::Connection db =
        CatalogueFiles::openCatalogue(testResourceDirectory() + "/print_album_properties.db");
    ASSERT_TRUE(db);
    // A null subtype and an empty one mean the same product to the user, but "distinct" would
    // count them apart; coalesce joins them. If the query gave no row, the chained value(0) calls
    // would end in 0, which the next check refuses.
    const int products =
        CatalogueFiles::rows(db.get(),
                             QStringLiteral("select count(*) from (select distinct album_company_id,"
                                            " orientation, size_width, size_height, name,"
                                            " coalesce(subtype, ''), coalesce(subtype2, '')"
                                            " from album_types)"))
            .value(0)
            .value(0)
            .toInt();
    // Without a lower bound, an empty catalogue would match an empty list of choices and the test
    // would pass having tried nothing.
    ASSERT_GT(products, 20);

    // Every choice the pickers offer, by the positions a user clicks.
    struct Choice
    {
        // The orientation is a code from 1 to 3; the others are positions in pop-ups and hold only
        // for the choices before them. Position 1 in the size list, for one, means another size
        // under another company. The label tells products apart.
        int orientation, company, size, name, subtype;
        QString label;
    };
    wizard = makeWizard();
    AlbumSpecificationsView *view = wizard->albumSpecificationsView();
    QList<Choice> choices;
    QSet<QString> labels;
    // Repeats a choice from the top, because each pop-up's list depends on those before it. The
    // orientation is pressed again after the company, so that changing the company cannot leave
    // another orientation in force. The subtype is touched just when the product has one.
    const auto pick = [view](const Choice &c) {
        view->filtrateLibrariesPressed(c.orientation);
        view->albumCompanyComboBox()->setCurrentIndex(c.company);
        view->albumCompanyPressed();
        view->filtrateLibrariesPressed(c.orientation);
        view->selectPrintAlbumPopUpButton()->setCurrentIndex(c.size);
        view->selectPrintAlbumSizePopUpButtonPressed();
        view->albumNameComboBox()->setCurrentIndex(c.name);
        view->albumNamePressed();
        if (view->albumSubtypeComboBox()->isEnabled()) {
            view->albumSubtypeComboBox()->setCurrentIndex(c.subtype);
            view->albumSubtypePressed();
        }
    };
    for (int orientation = 1; orientation <= 3; ++orientation) {
        for (int company = 0; company < view->albumCompanyComboBox()->count(); ++company) {
            // Picking position 0 throughout fills the size pop-up for this orientation and
            // company. Its count, read by the loop below, would otherwise belong to the pair
            // before.
            Choice c{orientation, company, 0, 0, 0, {}};
            pick(c);
            for (c.size = 0; c.size < view->selectPrintAlbumPopUpButton()->count(); ++c.size) {
                pick(c);
                if (!view->albumNameComboBox()->isEnabled())
                    continue; // this company has no product of the orientation
                for (c.name = 0; c.name < view->albumNameComboBox()->count(); ++c.name) {
                    // The inner loop leaves the subtype one past its end. After a type with two
                    // subtypes it stands at 2, which the next type may not have, so it goes back
                    // to 0 before the next pick.
                    c.subtype = 0;
                    pick(c);
                    // A disabled subtype pop-up still stands for one product, so the loop below
                    // has to run once for it.
                    const int subtypes = view->albumSubtypeComboBox()->isEnabled()
                                             ? view->albumSubtypeComboBox()->count()
                                             : 1;
                    for (c.subtype = 0; c.subtype < subtypes; ++c.subtype) {
                        pick(c);
                        c.label = QStringList{view->selectedCompany(),
                                              view->getAlbumOrientationStringForSelectedButton(),
                                              view->selectPrintAlbumPopUpButton()->currentText(),
                                              view->albumNameComboBox()->currentText(),
                                              subtypes > 1 || view->albumSubtypeComboBox()->isEnabled()
                                                  ? view->albumSubtypeComboBox()->currentText()
                                                  : QString()}
                                      .join(QStringLiteral(" | "));
                        // The same product can be reached by more than one set of positions. The
                        // first set is kept and later ones are dropped, because the database count
                        // above is of distinct products too.
                        if (!labels.contains(c.label)) {
                            labels.insert(c.label);
                            choices.append(c);
                        }
                    }
                }
            }
        }
    }
    ASSERT_EQ(choices.size(), products) << QStringList(labels.cbegin(), labels.cend())
                                               .join(QStringLiteral("\n"))
                                               .toStdString();

    int made = 0;
    for (const Choice &c : std::as_const(choices)) {
        SCOPED_TRACE(c.label.toStdString());
        // One wizard serves the whole list. The round before ended on the libraries step with
        // Finish, so the window is refreshed before the next product is picked.
        wizard->updateWindow();
        pick(c);
        ASSERT_FALSE(view->detailSpecification().isEmpty());
        alerts.alerts.clear();
        wizard->okButtonPressed();
        ASSERT_EQ(wizard->currentStep(), 2) << alertMessages(alerts).join(", ").toStdString();
        ASSERT_FALSE(wizard->arrayLibraries().isEmpty());
        ASSERT_EQ(wizard->arrayChosenLibraries().size(), 1);
        EXPECT_TRUE(alerts.alerts.isEmpty()) << alertMessages(alerts).join(", ").toStdString();
        // A library the product names, when it names any.
        const std::optional<QStringList> allowed =
            AlbumSpecification(view->detailSpecification()).allowedLibraryName();
        const QString library = wizard->arrayChosenLibraries().first()->name();
        if (allowed) {
            EXPECT_TRUE(allowed->contains(library)) << library.toStdString();
        }

        // The number is raised before use, so the files run from "Product 1.fvproj" upwards and no
        // project is written over another. The delegate's list is emptied below so that it must
        // hold exactly this path.
        chosenPath = folder.filePath(QStringLiteral("Product %1.fvproj").arg(++made));
        delegate.paths.clear();
        wizard->onFinishButton();
        ASSERT_TRUE(QFile::exists(*chosenPath)) << alertMessages(alerts).join(", ").toStdString();
        EXPECT_EQ(delegate.paths, QStringList{*chosenPath});
        const std::unique_ptr<FVProjectDocument> reopened = reopen(*chosenPath);
        EXPECT_EQ(reopened->arrayLibrariesNames(), QStringList{library});
        EXPECT_EQ(reopened->albumManager()->specificationsOptions().value(key("company_name")),
                  view->selectedCompany());
    }
    EXPECT_EQ(made, products);
}

TEST_F(NewProjectWizardTest, BorderAndGapReachTheProjectInInches)
{
    wizard = makeWizard();
    chooseFirstCatalogueProduct();
    NewProjectApperanceBoxView *box = wizard->newProjectApperanceBoxView();
    // Typed as a user does; Finish reads the fields again.
    box->borderWidthTextField()->setText(QStringLiteral("2 pt"));
    // setText changes what the field shows; this call hands the box the value, as leaving the
    // field does. Both are done for each length, since Finish looks at the fields as well.
    box->controlIsValidObject(box->borderWidthTextField(), QStringLiteral("2 pt"));
    box->gapDistanceTextField()->setText(QStringLiteral("2 pt"));
    box->controlIsValidObject(box->gapDistanceTextField(), QStringLiteral("2 pt"));
    // The gap is typed for the library's spread and stored for the album's, and this is the factor
    // between them. It must hold a value because the check below divides by it.
    const std::optional<double> scale = box->spreadScale();
    ASSERT_TRUE(scale.has_value());

    chosenPath = projectPath;
    wizard->onFinishButton();
    const std::unique_ptr<FVProjectDocument> reopened = reopen(projectPath);
    AlbumManager *album = reopened->albumManager();
    // A point is 1/72 inch, so 2 pt is 2 / 72 = 0.02778 in. The border is stored unscaled.
    EXPECT_NEAR(album->defaultFrameBorderValue(), 0.02778, 0.00001);
    // The value is in inches, but the unit that was typed is kept beside it: 2 stands for points
    // here. This is not the numbering of the custom page's unit pop-up, where position 2 is
    // pixels.
    EXPECT_EQ(album->defaultFrameBorderType(), 2);
    // Unlike the border, the gap is divided by the scale. With a scale of 0.5, for example, 0.0278
    // in would be stored as 0.0556 in.
    EXPECT_NEAR(album->defaultTemplateLayoutGapDistance(), (2.0 / 72.0) / *scale, 0.0001);
    EXPECT_EQ(album->defaultTemplateLayoutGapDistanceUnitType(), 2);
}

TEST_F(NewProjectWizardTest, APixelProductShowsItsLengthsInPixels)
{
    // The shipped settings keep the border and the gap in inches (0 in and 0.125 in).
    wizard = makeWizard();
    AlbumSpecificationsView *view = wizard->albumSpecificationsView();
    const int company = view->albumCompanyComboBox()->findText(QStringLiteral("Pixelgrain Lab"));
    // findText gives -1 for an unknown name, and setting that index would clear the pop-up. The
    // test stops here instead, which points at a changed catalogue.
    ASSERT_GE(company, 0);
    view->albumCompanyComboBox()->setCurrentIndex(company);
    view->albumCompanyPressed();
    for (int size = 0; size < view->selectPrintAlbumPopUpButton()->count(); ++size) {
        view->selectPrintAlbumPopUpButton()->setCurrentIndex(size);
        view->selectPrintAlbumSizePopUpButtonPressed();
        if (!wizard->albumSpecificationsOkButton()->isEnabled())
            continue;
        // The search stays within this one company, as chooseFirstCatalogueProduct would stop at
        // whichever company comes first. A size without a fitting library leaves the wizard on
        // step 1, and the next is tried.
        wizard->okButtonPressed();
        if (wizard->currentStep() == 2)
            break;
    }
    ASSERT_EQ(wizard->currentStep(), 2) << "no pixel product has a fitting shipped library";
    NewProjectApperanceBoxView *box = wizard->newProjectApperanceBoxView();
    EXPECT_EQ(box->borderWidthTextField()->text(), QStringLiteral("0 px"));
    // 0.125 in at the product's 300 ppi.
    EXPECT_EQ(box->gapDistanceTextField()->text(), QStringLiteral("37.5 px"));
    EXPECT_EQ(box->strokeConversionParams().currentUnitType, Utilities::UnitTypePixel);
    EXPECT_EQ(box->gapDistanceConversionParams().currentUnitType, Utilities::UnitTypePixel);

    // The project gets the same gap, in inches as every project stores it, with its unit.
    const std::optional<double> scale = box->spreadScale();
    ASSERT_TRUE(scale.has_value());
    chosenPath = projectPath;
    wizard->onFinishButton();
    const std::unique_ptr<FVProjectDocument> reopened = reopen(projectPath);
    AlbumManager *album = reopened->albumManager();
    // 37.5 px at 300 ppi is 0.125 in again, then divided by the spread's scale like any other gap.
    // The pixel unit affects how the length reads, not how it is stored.
    EXPECT_NEAR(album->defaultTemplateLayoutGapDistance(), 0.125 / *scale, 0.0001);
    EXPECT_EQ(album->defaultTemplateLayoutGapDistanceUnitType(), Utilities::UnitTypePixel);
}

TEST_F(NewProjectWizardTest, AnInchProductKeepsTheLastUsedInches)
{
    wizard = makeWizard();
    chooseFirstCatalogueProduct();
    // The texts below hold for a product measured in inches. Should the catalogue's order change
    // and put the pixel company first, the test stops here and does not fail on the texts.
    ASSERT_NE(wizard->albumSpecificationsView()->selectedCompany(),
              QStringLiteral("Pixelgrain Lab"));
    NewProjectApperanceBoxView *box = wizard->newProjectApperanceBoxView();
    EXPECT_EQ(box->borderWidthTextField()->text(), QStringLiteral("0 in"));
    EXPECT_EQ(box->gapDistanceTextField()->text(), QStringLiteral("0.125 in"));
}

TEST_F(NewProjectWizardTest, LayoutPreferenceFollowsTheSegment)
{
    wizard = makeWizard();
    chooseFirstCatalogueProduct();
    // Segment 0 sets neither preference, 1 leaves out templates with square frames and 2 keeps to
    // frames of 3 to 2. The two flags are never on together.
    const struct
    {
        int segment;
        bool only3to2;
        bool withoutSquares;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}};
    for (const auto &c : cases) {
        wizard->templatesPickingParamsSegmentControl()->button(c.segment)->click();
        // A new document for each case, so that a flag set by the segment before cannot carry over
        // and hide one that is not cleared.
        FVProjectDocument built;
        wizard->fillNewProjectDocument(built);
        EXPECT_EQ(built.albumManager()->useTemplatesWith3to2FramesRatio(), c.only3to2) << c.segment;
        EXPECT_EQ(built.albumManager()->useTemplatesWithoutSquareFrames(), c.withoutSquares)
            << c.segment;
    }
}

TEST_F(NewProjectWizardTest, CustomRatiosFromThreeQuartersToFivePointThreeTwoPass)
{
    // The ratio is width by height of the spread: 7.5 / 10 = 0.75 and 53.2 / 10 = 5.32 are the two
    // ends that still find a library, 30 / 10 = 3 lies between them, and 5 / 10 = 0.5 falls below.
    const struct
    {
        double width;
        double height;
        bool passes;
    } cases[] = {{7.5, 10, true}, {53.2, 10, true}, {30, 10, true}, {5, 10, false}};
    for (const auto &c : cases) {
        // A case that passes leaves its wizard on step 2, so the next one starts with a new wizard
        // on step 1.
        wizard = makeWizard();
        alerts.alerts.clear();
        typeCustomSize(c.width, c.height);
        // The fields themselves accept these sizes, even the one that fails. An alert after OK
        // therefore comes from the search for a library and not from the range check.
        ASSERT_TRUE(alerts.alerts.isEmpty()) << alertMessages(alerts).join(", ").toStdString();
        wizard->okButtonPressed();
        EXPECT_EQ(wizard->currentStep(), c.passes ? 2 : 1) << c.width << " x " << c.height;
        if (c.passes) {
            EXPECT_TRUE(alerts.alerts.isEmpty()) << c.width;
        } else {
            ASSERT_EQ(alerts.alerts.size(), 1);
            EXPECT_EQ(alerts.alerts.first().messageText, localized("LibraryNotFoundAlertTitle"));
            // The spread of 5 x 10 inches.
            EXPECT_TRUE(alerts.alerts.first().informativeText.contains(QStringLiteral("5 in")))
                << alerts.alerts.first().informativeText.toStdString();
        }
    }
}

TEST_F(NewProjectWizardTest, TheCustomSizeGivesItsOrientationCode)
{
    // With a height of 10 the ratios are 0.9, 1.1, 0.89 and 1.11. Both limits, 0.9 and 1.1, still
    // count as square (2); just below is vertical (1) and just above is horizontal (3).
    const struct
    {
        double width;
        qint32 code;
    } cases[] = {{9, 2}, {11, 2}, {8.9, 1}, {11.1, 3}};
    wizard = makeWizard();
    for (const auto &c : cases) {
        typeCustomSize(c.width, 10);
        wizard->okButtonPressed();
        EXPECT_EQ(wizard->libPageOrientations(), c.code) << c.width;
        // The same wizard is used for the next width, so it goes back to the album step where OK
        // reads the custom page again.
        wizard->onBackButton();
    }
}

TEST_F(NewProjectWizardTest, TheDefaultCustomPresetIsASquareTenInchAlbum)
{
    wizard = makeWizard();
    wizard->albumSpecificationsTabView()->setCurrentIndex(1);
    CustomAlbumSpecificationView *custom = wizard->customAlbumSpecificationsView();
    ASSERT_TRUE(custom->validateInputDataAndShowAlert(true));
    const QVariantMap specification = custom->detailSpecification();
    // The exact count catches an entry that is added or dropped, which the checks of single
    // entries below would not notice.
    EXPECT_EQ(specification.size(), 24);
    EXPECT_EQ(specification.value(key("orientation")).toString(), QStringLiteral("s"));
    EXPECT_EQ(AlbumSpecification::sizeOf(specification.value(key("album_size"))), QSizeF(10, 10));
    // The output is the whole spread: two pages of 10 inches side by side give 20 x 10, while the
    // album's size is that of one page.
    EXPECT_EQ(AlbumSpecification::sizeOf(specification.value(key("output_size"))), QSizeF(20, 10));
    EXPECT_EQ(specification.value(key("dpi")).toString(), QStringLiteral("300"));
    EXPECT_FALSE(specification.value(key("custom_preset_name")).isValid());

    wizard->okButtonPressed();
    ASSERT_EQ(wizard->currentStep(), 2);
    FVProjectDocument built;
    wizard->fillNewProjectDocument(built);
    const QVariantMap options = built.albumManager()->specificationsOptions();
    EXPECT_EQ(options.value(key("company_name")).toString(), QStringLiteral("Custom"));
    EXPECT_EQ(options.value(key("selected_name")).toString(), QStringLiteral("Custom"));
    // A custom album has no company or product name from the catalogue. Both names read "Custom",
    // and this flag is what tells it from a catalogue product.
    EXPECT_EQ(options.value(key("is_custom_specification")), QVariant(true));
    EXPECT_EQ(options.value(key("orientation")).toString(), QStringLiteral("s"));
}

TEST_F(NewProjectWizardTest, CustomValuesOutOfRangeAreExplainedAndBroughtIntoRange)
{
    wizard = makeWizard();
    wizard->albumSpecificationsTabView()->setCurrentIndex(1);
    CustomAlbumSpecificationView *custom = wizard->customAlbumSpecificationsView();
    // Each row has the field, a value outside its range, the alert's title and the nearest value
    // allowed, which must replace the typed one: 49 becomes 50, 1 in becomes 1.71 in and 3 in
    // becomes 2 in.
    const struct
    {
        QLineEdit *field;
        const char *typed;
        const char *message;
        const char *after;
    } cases[] = {
        {custom->dpiTextField(), "49", "ErrorInvalidDpi", "50"},
        {custom->spreadHeightTextField(), "1 in", "ErrorInvalidOutputDimensions", "1.71 in"},
        {custom->bleedLRTextField(), "3 in", "ErrorInvalidBleedSize", "2 in"},
    };
    for (const auto &c : cases) {
        custom->selectPresetsPopUpButton(); // back to the default values
        alerts.alerts.clear();
        c.field->setText(QString::fromLatin1(c.typed));
        custom->textFieldEnterPressed(c.field);
        ASSERT_FALSE(alerts.alerts.isEmpty()) << c.typed;
        // The first alert is the one that explains the typed value. This test does not require it
        // to be the sole one.
        EXPECT_EQ(alerts.alerts.first().messageText, localized(c.message)) << c.typed;
        EXPECT_EQ(c.field->text(), QString::fromLatin1(c.after)) << c.typed;
    }
}

// Limits are kept in pixels and shown rounded towards the inside of the range. The least height is
// 512 px, or 1.7067 in at 300 ppi: 1.70 in would be 510 px and too small, so the text says 1.71.
// At the other end 15000 px is exactly 50 in.
TEST_F(NewProjectWizardTest, RangeTextsGiveLimitsOfTheUnitsOwnPrecision)
{
    wizard = makeWizard();
    wizard->albumSpecificationsTabView()->setCurrentIndex(1);
    CustomAlbumSpecificationView *custom = wizard->customAlbumSpecificationsView();
    // Writes a limit in the user's locale with up to 12 significant digits and no trailing zeros,
    // so 50 reads "50". The expected texts have to be built this way to match under a locale with
    // a decimal comma.
    const auto number = [](double value) { return QLocale().toString(value, 'g', 12); };
    // At 300 ppi; each limit lies inside the range (1.71 in is 513 px, 6.6 cm 780 px).
    const struct
    {
        // Position in the unit pop-up: 0 is inches, 1 centimetres and 2 pixels. The typed numbers
        // below carry no unit, so they are taken in the one chosen here.
        int unit;
        QLineEdit *field;
        const char *typed;
        QString expected;
        const char *correctedTo;
    } cases[] = {
        {0, custom->spreadHeightTextField(), "1", localized("ErrorInvalidHeightDimensionsInformativeText")
                                                     .arg(number(1.71), QStringLiteral("in"),
                                                          number(50), QStringLiteral("in")),
         "1.71 in"},
        {0, custom->spreadWidthTextField(), "100", localized("ErrorInvalidWidthDimensionsInformativeText")
                                                      .arg(number(2.56), QStringLiteral("in"),
                                                           number(66.66), QStringLiteral("in")),
         "66.66 in"},
        {1, custom->spreadWidthTextField(), "1", localized("ErrorInvalidWidthDimensionsInformativeText")
                                                    .arg(number(6.6), QStringLiteral("cm"),
                                                         number(169.3), QStringLiteral("cm")),
         "6.6 cm"},
        {2, custom->spreadHeightTextField(), "20000",
         localized("ErrorInvalidHeightDimensionsInformativeText")
             .arg(number(512), QStringLiteral("px"), number(15000),
                  QStringLiteral("px")),
         "15000 px"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Goes back to the default preset before the unit is chosen, so a size corrected in the
        // case before does not shift the limits of this one.
        custom->selectPresetsPopUpButton();
        custom->unitsPopUp()->setCurrentIndex(c.unit);
        custom->selectUnitsPopUpButton();
        alerts.alerts.clear();
        c.field->setText(QString::fromLatin1(c.typed));
        custom->textFieldEnterPressed(c.field);
        ASSERT_EQ(alerts.alerts.size(), 1) << alertMessages(alerts).join(", ").toStdString();
        EXPECT_EQ(alerts.alerts.first().messageText, localized("ErrorInvalidOutputDimensions"));
        EXPECT_EQ(alerts.alerts.first().informativeText, c.expected);
        EXPECT_EQ(c.field->text(), QString::fromLatin1(c.correctedTo));
        // The corrected value has to pass the check itself. A limit rounded the wrong way, such as
        // 1.70 in, would be refused again and the user could never leave the page.
        EXPECT_TRUE(custom->validateInputDataAndShowAlert(false));
    }
}

TEST_F(NewProjectWizardTest, ATypoGivesOneAlertAndKeepsTheValueBefore)
{
    wizard = makeWizard();
    wizard->albumSpecificationsTabView()->setCurrentIndex(1);
    CustomAlbumSpecificationView *custom = wizard->customAlbumSpecificationsView();
    // A good value that differs from the default 20 in is entered first. It then shows that the
    // typo brings back the last accepted value and not the preset's.
    custom->spreadWidthTextField()->setText(QStringLiteral("24.5 in"));
    custom->textFieldEnterPressed(custom->spreadWidthTextField());
    alerts.alerts.clear();
    custom->spreadWidthTextField()->setText(QStringLiteral("24.5.6 in"));
    custom->textFieldEnterPressed(custom->spreadWidthTextField());
    ASSERT_EQ(alerts.alerts.size(), 1) << alertMessages(alerts).join(", ").toStdString();
    EXPECT_EQ(alerts.alerts.first().messageText, localized("ErrorInvalidNumberValues"));
    EXPECT_EQ(custom->spreadWidthTextField()->text(), QStringLiteral("24.5 in"));
    // The preset's stored number is checked beside the field's text, because OK builds the album
    // from the stored values. A typo that reached them would not be visible in the field.
    EXPECT_DOUBLE_EQ(custom->selectedPreset().value(key("spreadWidth")).toDouble(), 24.5);
    EXPECT_TRUE(custom->validateInputDataAndShowAlert(false));
    EXPECT_NEAR(custom->outputSize().width(), 24.5, 0.001);
}

// Each length is typed in one unit, taken through the others and back, and must read as it was
// typed. If values were converted from rounded text they would drift: 50.5 cm is 5964.57 px, and
// 5965 px would come back as 50.5037 cm.
TEST_F(NewProjectWizardTest, GoingThroughTheUnitsGivesTheTypedValuesBack)
{
    wizard = makeWizard();
    wizard->albumSpecificationsTabView()->setCurrentIndex(1);
    CustomAlbumSpecificationView *custom = wizard->customAlbumSpecificationsView();
    struct Case
    {
        const char *name;
        // Position in the unit pop-up in which both lengths are typed. The last unit of the trip
        // has to be the same one, since the texts are compared as typed.
        int typedIn;
        const char *bleed;
        const char *width;
        QList<int> units; ///< visited in turn, ending where the values were typed
    };
    const Case cases[] = {
        {"in, cm, px, in", 0, "0.125 in", "20.3 in", {1, 2, 0}},
        {"in, px, cm, in", 0, "0.125 in", "20.3 in", {2, 1, 0}},
        {"cm, in, px, cm", 1, "0.3 cm", "50.5 cm", {0, 2, 1}},
        {"px, cm, in, px", 2, "37 px", "6001 px", {1, 0, 2}},
        {"in, cm, in, cm, in", 0, "0.2 in", "19.9 in", {1, 0, 1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        custom->selectPresetsPopUpButton();
        custom->unitsPopUp()->setCurrentIndex(c.typedIn);
        custom->selectUnitsPopUpButton();
        custom->bleedLRTextField()->setText(QString::fromLatin1(c.bleed));
        custom->textFieldEnterPressed(custom->bleedLRTextField());
        custom->spreadWidthTextField()->setText(QString::fromLatin1(c.width));
        custom->textFieldEnterPressed(custom->spreadWidthTextField());
        // Cleared after the typing, so the check below is about the trip through the units alone.
        alerts.alerts.clear();
        for (const int unit : c.units) {
            custom->unitsPopUp()->setCurrentIndex(unit);
            custom->selectUnitsPopUpButton();
            // Leaving a field without typing is no new value either.
            custom->textFieldEnterPressed(custom->bleedLRTextField());
        }
        EXPECT_TRUE(alerts.alerts.isEmpty()) << alertMessages(alerts).join(", ").toStdString();
        EXPECT_EQ(custom->bleedLRTextField()->text(), QString::fromLatin1(c.bleed));
        EXPECT_EQ(custom->spreadWidthTextField()->text(), QString::fromLatin1(c.width));
    }
}

// The default spread of 20 x 10 in is the starting point: times 2.54 it is 50.8 x 25.4 cm, and
// times 300 ppi it is 6000 x 3000 px.
TEST_F(NewProjectWizardTest, ChangingTheUnitConvertsEveryLength)
{
    wizard = makeWizard();
    CustomAlbumSpecificationView *custom = wizard->customAlbumSpecificationsView();
    custom->unitsPopUp()->setCurrentIndex(1);
    custom->selectUnitsPopUpButton();
    EXPECT_EQ(custom->spreadWidthTextField()->text(), QStringLiteral("50.8 cm"));
    EXPECT_EQ(custom->spreadHeightTextField()->text(), QStringLiteral("25.4 cm"));
    custom->unitsPopUp()->setCurrentIndex(2);
    custom->selectUnitsPopUpButton();
    EXPECT_EQ(custom->spreadWidthTextField()->text(), QStringLiteral("6000 px"));
    EXPECT_EQ(custom->spreadHeightTextField()->text(), QStringLiteral("3000 px"));
}

// Follows one preset through its life: refused without a name, saved, refused under a name already
// taken, marked once a value changes, saved in place and deleted. The steps build on each other,
// so their order matters.
TEST_F(NewProjectWizardTest, APresetIsSavedMarkedWhenChangedAndDeleted)
{
    wizard = makeWizard();
    CustomAlbumSpecificationView *custom = wizard->customAlbumSpecificationsView();
    AddItemWithNameWindowController *prompt = custom->addItemWindow();
    custom->savePresetButton();
    prompt->setName(QString());
    custom->addItemWithNameWindowShouldEndWithOK(prompt);
    // The one preset there from the start is the built-in default, so every count in this test
    // includes it.
    EXPECT_EQ(custom->presets().size(), 1); // an empty name does nothing

    prompt->setName(QStringLiteral("Studio 12"));
    custom->addItemWithNameWindowShouldEndWithOK(prompt);
    ASSERT_EQ(custom->presets().size(), 2);
    EXPECT_EQ(custom->presetsPopUp()->currentText(), QStringLiteral("Studio 12"));
    // A preset just saved can be deleted but has nothing to save. The default behaves differently
    // and cannot be deleted, as the end of this test shows.
    EXPECT_TRUE(custom->deleteButton()->isEnabled());
    EXPECT_FALSE(custom->saveButton()->isEnabled());

    // The same name again is refused.
    custom->savePresetButton(); // from the saved preset: the prompt again
    prompt->view();
    prompt->setName(QStringLiteral("Studio 12"));
    custom->addItemWithNameWindowShouldEndWithOK(prompt);
    EXPECT_EQ(custom->presets().size(), 2);
    // The catalogue keeps the presets for later wizards, so its list has to agree with the view's;
    // a refused name may reach neither.
    EXPECT_EQ(catalogue->getCustomPresets().size(), 2);

    custom->spreadWidthTextField()->setText(QStringLiteral("21 in"));
    custom->textFieldEnterPressed(custom->spreadWidthTextField());
    EXPECT_EQ(custom->presetsPopUp()->currentText(),
              QStringLiteral("Studio 12") + localized("PresetModifiedText"));
    EXPECT_TRUE(custom->saveButton()->isEnabled());
    // For a changed preset that already has a name, this saves over it without the prompt. The
    // mark behind the name goes away as a result.
    custom->savePresetButton();
    EXPECT_EQ(custom->presetsPopUp()->currentText(), QStringLiteral("Studio 12"));
    EXPECT_FALSE(custom->isSelectedPresetChanged());

    custom->deletePresetButton();
    EXPECT_EQ(custom->presets().size(), 1);
    // With the selected preset gone, the selection falls back to the default at position 0.
    EXPECT_EQ(custom->presetsPopUp()->currentIndex(), 0);
    EXPECT_FALSE(custom->deleteButton()->isEnabled());
    EXPECT_EQ(catalogue->getCustomPresets().size(), 1);
}

TEST_F(NewProjectWizardTest, TheNextWizardRestoresTheLastCompanySizeTypeAndSubtype)
{
    wizard = makeWizard();
    AlbumSpecificationsView *view = wizard->albumSpecificationsView();
    // A company, size and type with a subtype where the catalogue has one.
    bool chosen = false;
    // Looks for a type with two subtypes and takes the second. The stop flag stands in all three
    // loop conditions, so the pop-ups stay on the choice once it is made.
    for (int company = 0; company < view->albumCompanyComboBox()->count() && !chosen; ++company) {
        view->albumCompanyComboBox()->setCurrentIndex(company);
        view->albumCompanyPressed();
        for (int size = 0; size < view->selectPrintAlbumPopUpButton()->count() && !chosen; ++size) {
            view->selectPrintAlbumPopUpButton()->setCurrentIndex(size);
            view->selectPrintAlbumSizePopUpButtonPressed();
            for (int type = 0; type < view->albumNameComboBox()->count() && !chosen; ++type) {
                view->albumNameComboBox()->setCurrentIndex(type);
                view->albumNamePressed();
                // The very first company and size together are passed over, because a new wizard
                // would show them even if nothing had been remembered. The second subtype is taken
                // for the same reason.
                if (view->albumSubtypeComboBox()->isEnabled()
                    && view->albumSubtypeComboBox()->count() > 1 && (company > 0 || size > 0)) {
                    view->albumSubtypeComboBox()->setCurrentIndex(1);
                    view->albumSubtypePressed();
                    chosen = true;
                }
            }
        }
    }
    ASSERT_TRUE(chosen) << "the shipped catalogue has a type with two subtypes";
    const QString company = view->albumCompanyComboBox()->currentText();
    const QString size = view->selectPrintAlbumPopUpButton()->currentText();
    const QString type = view->albumNameComboBox()->currentText();
    const QString subtype = view->albumSubtypeComboBox()->currentText();
    const QVariantMap specification = view->detailSpecification();
    // OK has not been pressed: the choice is remembered as soon as it is made in the pop-ups.
    const QVariantMap stored = DefaultsCenter::sharedInstance().createProjectStoredValues();
    EXPECT_EQ(stored.value(key("albumSubtype")).toString(), subtype);

    // The old wizard is destroyed before the next is made. A plain assignment would build the new
    // one while the old was still alive.
    wizard.reset();
    wizard = makeWizard();
    AlbumSpecificationsView *next = wizard->albumSpecificationsView();
    EXPECT_EQ(next->albumCompanyComboBox()->currentText(), company);
    EXPECT_EQ(next->selectPrintAlbumPopUpButton()->currentText(), size);
    EXPECT_EQ(next->albumNameComboBox()->currentText(), type);
    EXPECT_EQ(next->albumSubtypeComboBox()->currentText(), subtype);
    // Comparing the whole specification shows that the pop-ups were not just set to the right
    // texts but also led to the same product.
    EXPECT_EQ(next->detailSpecification(), specification);
}

TEST_F(NewProjectWizardTest, ADamagedRememberedChoiceIsNotApplied)
{
    // The company should be a name but is a number here, while the orientation "v" alone would be
    // usable. The choice is refused as a whole, so the vertical orientation must not come through
    // either. It is stored before the wizard is made, since that is when it is read.
    DefaultsCenter::sharedInstance().userDefaults().setValue(
        key("createProjectStoredValues"),
        QVariantMap{{key("selectedCompany"), 7}, {key("albumOrientation"), key("v")}});
    wizard = makeWizard();
    // The first company and the square orientation, as without a remembered choice.
    EXPECT_TRUE(wizard->albumSpecificationsView()->btnFilterSquare()->isChecked());
    EXPECT_EQ(wizard->albumSpecificationsView()->albumCompanyComboBox()->currentIndex(), 0);
}

TEST_F(NewProjectWizardTest, AProjectThatCannotBeWrittenKeepsTheWizardAndItsChoices)
{
    wizard = makeWizard();
    chooseFirstCatalogueProduct();
    const QString company = wizard->albumSpecificationsView()->selectedCompany();
    const QString locked = folder.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // Reading and entering the folder stay allowed and writing does not, so the path looks usable
    // until the project is written. The permission does not bind root, hence the skip below.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "the folder stays writable for this user (root)";
    chosenPath = QDir(locked).filePath(QStringLiteral("Album.fvproj"));
    wizard->onFinishButton();
    EXPECT_FALSE(QFile::exists(*chosenPath));
    EXPECT_TRUE(delegate.paths.isEmpty());
    EXPECT_TRUE(wizard->window()->isVisible());
    // Finish closes the wizard only once the project is written. After a failure the user is still
    // on the libraries step with the same product and can choose another folder.
    EXPECT_EQ(wizard->currentStep(), 2);
    EXPECT_EQ(wizard->albumSpecificationsView()->selectedCompany(), company);
    ASSERT_FALSE(alerts.alerts.isEmpty());
    EXPECT_EQ(alerts.alerts.last().messageText, localized("NewProjectNotWrittenTitle"));
}

TEST_F(NewProjectWizardTest, AFullDiskKeepsTheWizardWithTheFreeSpaceAlert)
{
    wizard = makeWizard();
    chooseFirstCatalogueProduct();
    alerts.alerts.clear();
    {
        // Lays a volume with 1000 bytes free over the fixture's own until the end of this block.
        // The events are run inside the block too, so whatever is still queued meets the full
        // disk.
        ScopedVolumeSize full(500LL * 1000 * 1000 * 1000, 1000);
        chosenPath = projectPath;
        wizard->onFinishButton();
        // The document's alert comes on the main queue.
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(QFile::exists(projectPath));
    EXPECT_TRUE(delegate.paths.isEmpty());
    EXPECT_TRUE(wizard->window()->isVisible());
    EXPECT_EQ(wizard->currentStep(), 2);
    // One alert, the document's, and not a second one of the wizard's.
    ASSERT_EQ(alerts.alerts.size(), 1) << alertMessages(alerts).join(", ").toStdString();
    EXPECT_NE(alerts.alerts.first().messageText, localized("NewProjectNotWrittenTitle"));
}

TEST_F(NewProjectWizardTest, ATabletAlbumStoresTheDigitalSpecificationAndAFiniteGap)
{
    wizard = makeWizard();
    chooseFirstCatalogueProduct();
    // The box still holds the printed album's sizes; a tablet album does not scale by them.
    wizard->printAlbumButton()->setChecked(false);
    wizard->iPadAlbumButton()->setChecked(true);
    FVProjectDocument built;
    wizard->fillNewProjectDocument(built);
    const QVariantMap options = built.albumManager()->specificationsOptions();
    // The printed product chosen earlier must leave no trace: the company comes from the fixed
    // digital specification.
    EXPECT_EQ(options.value(key("company_name")),
              AlbumSpecification::digitalAlbumSpecifications().value(key("company_name")));
    // A scale that does not apply to a tablet album could be zero, and dividing by it would store
    // an infinite gap in the project.
    EXPECT_TRUE(std::isfinite(built.albumManager()->defaultTemplateLayoutGapDistance()));
    const ConversionParams gap = wizard->newProjectApperanceBoxView()->currentGapParams();
    // The expected gap is just converted from its shown unit to inches, unit type 0, at the
    // album's output resolution. There is no division by the spread's scale, in contrast to a
    // printed album.
    EXPECT_NEAR(built.albumManager()->defaultTemplateLayoutGapDistance(),
                Utilities::convertUnitValue(gap.currentUnitValue, gap.currentUnitType, 0,
                                            built.albumManager()->outputDpi()),
                1e-9);
}

TEST_F(NewProjectWizardTest, EscapeClosesTheWizardAndAsksForTheStartWindow)
{
    wizard = makeWizard();
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack.
    // Posting it would not allow that, as the queue deletes its events.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(wizard->window(), &escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(wizard->window()->isVisible());
    EXPECT_EQ(startupWindowRequests, 1);
}

TEST_F(NewProjectWizardTest, LibraryTitlesNameTheKindWithoutADisplayName)
{
    TemplateLibrary library;
    library.setName(QStringLiteral("Classic"));
    library.setPageOrientation(1);
    // Without a display name the title is put together from the kind, taken from page orientation
    // 1, and the library's own name. No wizard is needed, as the function is static.
    EXPECT_EQ(NewProjectWindowController::libraryTitle(library, true),
              localized("LibraryTypeVertical") + QStringLiteral(" - Classic"));
    library.setDisplayName(QStringLiteral("D"));
    library.setLibraryId(QStringLiteral("7"));
    // A display name replaces the kind and the name altogether. The second argument decides
    // whether the id follows in brackets: true gives "D", false gives "D (7)".
    EXPECT_EQ(NewProjectWindowController::libraryTitle(library, true), QStringLiteral("D"));
    EXPECT_EQ(NewProjectWindowController::libraryTitle(library, false), QStringLiteral("D (7)"));
}

} // namespace
