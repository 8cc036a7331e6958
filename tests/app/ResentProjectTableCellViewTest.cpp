// The recent-project row against stored proofing properties, reachability and the login state.
#include "AppTestSupport.h"

#include <cloud/ProofingPageAddress.h>
#include <app/ResentProjectTableCellView.h>
#include <webapi/FVWebAPI.h>

#include <foundation/LocalizedStrings.h>
#include <platform/NotificationCenter.h>

#include "UrlOpenRecorder.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ResentProjectTableCellViewTestLocal {

// Puts one project row into a chosen situation and reads the state of its widgets. Row files the
// stored proofing properties under kAddress in a recording manager and gives the view two
// callbacks that read Row's own flags; show then passes that address to the view. shownNotes
// reduces the visible widgets to one string that a case can state as its expectation. The
// parameterised cases cover the state after the first update, while later tests change a shown row
// by hovering, by notifications and by opening its links. The last test checks the rule for
// openable addresses without a row.
const QString kAddress = QStringLiteral("file:///home/me/Albums/Smith%20Wedding.fvproj");

// Both page addresses are filled in here; a test that needs a missing or unusual one changes its
// own copy of the map. In the cases below, status 0 leads to the login link and status 2 to the
// album's text and icon.
QVariantMap proofing(qint64 status, const QString &text, const QString &type)
{
    return {
        {QStringLiteral("proofing_status"), status},
        {QStringLiteral("album_status_label_text"), text},
        {QStringLiteral("album_status_label_type"), type},
        {QStringLiteral("album_preview_url"), QStringLiteral("https://proof.example/p/1")},
        {QStringLiteral("album_manage_url"), QStringLiteral("https://proof.example/m/1")},
    };
}

// The services hold this and the address of cloud, so a Row has to stay where it was constructed.
// Moving one would leave its view calling into the old object.
struct Row
{
    explicit Row(std::optional<QVariantMap> stored, bool reachableAtStart = true,
                 bool loginActiveAtStart = true)
        : reachable(reachableAtStart)
        , loginActive(loginActiveAtStart)
    {
        // Without stored properties the manager gets no entry at all, which is a different case
        // from an entry with status 0: the first shows no note, the second the login link.
        if (stored)
            cloud.proofingInfo.insert(kAddress, *stored);
        RecentProjectRowServices services;
        services.cloudProofingManager = &cloud;
        services.isNetworkConnection = [this] { return reachable; };
        services.isProofingLoginActive = [this] { return loginActive; };
        view = ResentProjectTableCellView::loadResentProjectTableCellView(services);
        // The view is not put on screen here, so it gets its size explicitly for the checks that
        // compare widget positions.
        view->resize(520, 22);
    }
    void show() { view->updateWithProjectPath(kAddress); }
    // isVisible would be false for every child, because the row itself is never shown. isHidden
    // tells whether this widget was itself hidden.
    bool visible(const QWidget *widget) const { return !widget->isHidden(); }

    bool reachable = true;
    bool loginActive = true;
    RecordingCloudProofingManager cloud;
    // Declared last and so destroyed first, while the manager and the flags its callbacks read
    // still exist.
    std::unique_ptr<ResentProjectTableCellView> view;
};

/// Which notes of the row are shown: status text, login link, no-internet note, manage button,
/// preview button.
QString shownNotes(const Row &row)
{
    const ResentProjectTableCellView &v = *row.view;
    // Names are added in a fixed order, so an expectation such as "status,manage" has one
    // spelling. No visible note gives an empty string.
    QStringList shown;
    if (row.visible(v.cloudProofingStateTextField()))
        shown << "status";
    if (row.visible(v.cloudProofingLoginRequired()))
        shown << "login";
    if (row.visible(v.noInternetConnectionButton()))
        shown << "offline";
    if (row.visible(v.cloudProofingManageButton()))
        shown << "manage";
    if (row.visible(v.cloudProofingPreviewPageButton()))
        shown << "preview";
    return shown.join(QLatin1Char(','));
}

// Ties the priority of each left constraint to its own note: 750 while the note is shown, 250
// while it is hidden. With only the status text shown, the three values are 750, 250 and 250. Code
// that shows or hides a note without updating its constraint fails here.
void expectPrioritiesFollowVisibility(const ResentProjectTableCellView &v)
{
    const auto priority = [](bool shown) { return shown ? 750 : 250; };
    EXPECT_EQ(v.cloudProofingStateLeftConstraint().priority,
              priority(!v.cloudProofingStateTextField()->isHidden()));
    EXPECT_EQ(v.cloudProofingLoginRequiredLeftConstraint().priority,
              priority(!v.cloudProofingLoginRequired()->isHidden()));
    EXPECT_EQ(v.noInternetConnectionLeftConstraint().priority,
              priority(!v.noInternetConnectionButton()->isHidden()));
}

// One situation and what the row has to show in it: notes is compared with shownNotes, and icon
// with the manage button's image name, empty when there is none.
struct StateCase
{
    const char *name;
    std::optional<QVariantMap> stored;
    bool reachable;
    bool loginActive;
    const char *notes;
    const char *icon;
};

// GoogleTest finds this through the namespace of StateCase, so it must stay beside the struct.
// Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const StateCase &c, std::ostream *os)
{
    *os << c.name;
}

class RowStateTest : public ::testing::TestWithParam<StateCase>
{
};

} // namespace ResentProjectTableCellViewTestLocal

using namespace ResentProjectTableCellViewTestLocal;

TEST_P(RowStateTest, ShowsTheStoredState)
{
    const StateCase &c = GetParam();
    Row row(c.stored, c.reachable, c.loginActive);
    row.show();
    ResentProjectTableCellView &v = *row.view;
    EXPECT_EQ(shownNotes(row), QString::fromLatin1(c.notes));
    EXPECT_EQ(v.manageButtonImageName(), QString::fromLatin1(c.icon));
    // The tip tells projects of one name apart: it is the file's full path.
    EXPECT_EQ(v.projectNameTextField()->toolTip(), QStringLiteral("/home/me/Albums/Smith Wedding"
                                                                  ".fvproj"));
    // Checked for every case, including those where all three notes are hidden.
    expectPrioritiesFollowVisibility(v);
    // The name ends before whichever note is shown, with the left margin on the right too.
    const int nameRight = v.projectNameTextField()->x() + int(v.textWidthConstraint().constant);
    // The casts give the list one element type, as the notes are of different widget classes.
    for (const QWidget *note : {static_cast<QWidget *>(v.cloudProofingStateTextField()),
                                static_cast<QWidget *>(v.cloudProofingLoginRequired()),
                                static_cast<QWidget *>(v.noInternetConnectionButton())}) {
        // A hidden note's position says nothing about the layout. When no note is shown, the loop
        // checks nothing.
        if (!note->isHidden()) {
            EXPECT_EQ(nameRight + v.projectNameTextField()->x(), note->x());
        }
    }
}

// The cases also fix which condition wins. A project without stored properties shows nothing, even
// offline. With properties, being offline hides the rest, and either status 0 or an inactive login
// leads to the login link. Otherwise the kind picks the icon; an unknown kind keeps its text but
// has no manage button, and an empty text leaves only the button.
INSTANTIATE_TEST_SUITE_P(
    States, RowStateTest,
    ::testing::Values(
        StateCase{"never proofed", std::nullopt, true, true, "", ""},
        StateCase{"logged out although the login is active", proofing(0, "Approved", "ok"), true,
                  true, "login", ""},
        StateCase{"login inactive", proofing(2, "Approved", "ok"), true, false, "login", ""},
        StateCase{"waiting", proofing(2, "Waiting for the client", "waiting"), true, true,
                  "status,manage", "clock_icon"},
        StateCase{"alert", proofing(2, "3 comments", "alert"), true, true, "status,manage",
                  "alert_icon"},
        StateCase{"ok without text", proofing(2, "", "ok"), true, true, "manage", "check_icon"},
        StateCase{"unknown kind", proofing(2, "Archived", "archived"), true, true, "status", ""},
        StateCase{"offline", proofing(2, "Approved", "ok"), false, true, "offline", ""},
        StateCase{"offline, never proofed", std::nullopt, false, true, "", ""}));

TEST(ResentProjectTableCellViewTest, HoverShowsTheLinksAndLeavingRestoresTheStatus)
{
    Row row(proofing(2, "Waiting for the client", "waiting"));
    row.show();
    ResentProjectTableCellView &v = *row.view;
    // Hovering swaps the status text for the preview button. The manage button stays, but its icon
    // changes from the state's to the settings one.
    v.mouseEntered();
    EXPECT_EQ(shownNotes(row), QStringLiteral("manage,preview"));
    EXPECT_EQ(v.manageButtonImageName(), QStringLiteral("settings_icon"));
    expectPrioritiesFollowVisibility(v);
    v.mouseExited();
    EXPECT_EQ(shownNotes(row), QStringLiteral("status,manage"));
    EXPECT_EQ(v.manageButtonImageName(), QStringLiteral("clock_icon"));

    // Offline, hovering changes nothing.
    row.reachable = false;
    // The flag is read only when the view asks for it, so the view is told of the loss by this
    // call.
    v.internetConnetionHasDisappear();
    v.mouseEntered();
    EXPECT_EQ(shownNotes(row), QStringLiteral("offline"));
}

TEST(ResentProjectTableCellViewTest, FollowsTheWebServiceReachability)
{
    Row row(proofing(2, "Approved", "ok"));
    row.show();
    EXPECT_EQ(shownNotes(row), QStringLiteral("status,manage"));
    // row.reachable stays true during this whole test. The view therefore has to take the loss
    // from the notification, and isNetworkConnection answers false although the callback would
    // still say true.
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(NotificationFVWebAPINotReachable));
    EXPECT_FALSE(row.view->isNetworkConnection());
    EXPECT_EQ(shownNotes(row), QStringLiteral("offline"));
    expectPrioritiesFollowVisibility(*row.view);
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(NotificationFVWebAPIReachable));
    EXPECT_EQ(shownNotes(row), QStringLiteral("status,manage"));
}

TEST(ResentProjectTableCellViewTest, LinksOpenOnlyWebPages)
{
    // One recorder for each scheme, all made before the first page is opened.
    UrlOpenRecorder https(QStringLiteral("https"));
    UrlOpenRecorder http(QStringLiteral("http"));
    UrlOpenRecorder file(QStringLiteral("file"));
    // Row takes the map by value, so the changes made to it further down do not reach this first
    // row.
    QVariantMap stored = proofing(2, "Approved", "ok");
    Row row(stored);
    row.show();
    row.view->openProofingPage(row.view->cloudProofingPreviewPageButton());
    row.view->openProofingPage(row.view->cloudProofingManageButton());
    EXPECT_EQ(https.urls(), (QList<QUrl>{QUrl(QStringLiteral("https://proof.example/p/1")),
                                         QUrl(QStringLiteral("https://proof.example/m/1"))}));

    // Addresses from the service that are no web pages, or missing, open nothing.
    stored[QStringLiteral("album_preview_url")] = QStringLiteral("file:///etc/passwd");
    stored.remove(QStringLiteral("album_manage_url"));
    // A second row is built from the changed map: its preview address is a local file, and its
    // manage address is gone.
    Row hostile(stored);
    hostile.show();
    hostile.view->openProofingPage(hostile.view->cloudProofingPreviewPageButton());
    hostile.view->openProofingPage(hostile.view->cloudProofingManageButton());
    EXPECT_TRUE(file.urls().isEmpty());
    // Still the two pages the first row opened.
    EXPECT_EQ(https.urls().size(), 2);

    // The first row's manager records the call, which is how the click is seen to start a login.
    row.view->onCloudProofingLoginRequiredClick();
    EXPECT_TRUE(row.cloud.calls.contains(QStringLiteral("loginWithNewAccount")));
}

TEST(ResentProjectTableCellViewTest, LoginLinkColoursAndTexts)
{
    // The row is never given a project, so both texts must be in place as soon as the view is
    // loaded.
    Row row(std::nullopt);
    EXPECT_EQ(row.view->cloudProofingLoginRequired()->text(),
              LocalizedStrings::text("CloudProofingLoginRequired"));
    EXPECT_EQ(row.view->noInternetConnectionButton()->text(),
              LocalizedStrings::text("NoInternetConnection"));
    EXPECT_EQ(ResentProjectTableCellView::getProofingTypeForString("ok"), 0);
    EXPECT_EQ(ResentProjectTableCellView::getProofingTypeForString("alert"), 1);
    EXPECT_EQ(ResentProjectTableCellView::getProofingTypeForString("waiting"), 2);
    // The comparison is exact, letter case included: "OK" is not "ok" and gets 3, the same value
    // as an empty text.
    EXPECT_EQ(ResentProjectTableCellView::getProofingTypeForString("OK"), 3);
    EXPECT_EQ(ResentProjectTableCellView::getProofingTypeForString(""), 3);
}

TEST(ProofingPageAddressTest, OnlyWebAddressesWithAHostOpen)
{
    const struct
    {
        const char *text;
        bool plainHttpAllowed;
        bool opens;
    } cases[] = {
        {"https://proof.example/p/1", false, true}, {"HTTPS://proof.example/p/1", false, true},
        {"http://proof.example/p/1", false, false}, {"http://127.0.0.1:8080/p/1", true, true},
        {"file:///etc/passwd", true, false},        {"javascript:alert(1)", true, false},
        {"https:///no-host", false, false},         {"", false, false},
        {"folvara-app://open?x=1", false, false},
    };
    // The http address is refused with the switch off, and the local one with a port opens with it
    // on. The file and javascript addresses stay refused with the switch on, so it admits plain
    // http and nothing further.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ProofingPageAddress::setAllowsPlainHttp(c.plainHttpAllowed);
        EXPECT_EQ(ProofingPageAddress::openableAddress(QString::fromLatin1(c.text)).has_value(),
                  c.opens);
    }
    // The switch is static and outlives this test, so it goes back to off before other tests run
    // in the same process.
    ProofingPageAddress::setAllowsPlainHttp(false);
    EXPECT_FALSE(ProofingPageAddress::openableAddress(QString(5000, QLatin1Char('a'))));
}
