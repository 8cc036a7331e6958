// The cloud-proofing section on its own (its states, heights and the one page it shares with the
// other inspector's section) and inside the image inspector of a real project window.
#include "InspectorWindowFixture.h"

#include <projectwindow/inspector/PreviewSuperview.h>
#include <projectwindow/inspector/SpreadContextView.h>

#include <album/AlbumManager.h>
#include <designer/objects/DVImageFrame.h>
#include <document/FVProjectDocument.h>
#include <document/ProjectProofingManager.h>
#include <foundation/LocalizedStrings.h>
#include <platform/NotificationCenter.h>
#include <ui/controls/StartRevisingButton.h>
#include <webapi/FVWebAPI.h>

#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using InspectorTest::InspectorWindowFixture;
using InspectorTest::RecordingProofingPage;
using InspectorTest::RecordingProofingSectionDelegate;

namespace {

// The shared client watches the real service host; its first report (unreachable on a
// machine without a network) would otherwise land in the middle of a case and undo what the
// case posted. Once it has reported, it posts again only when the host's state changes.
void letTheRealReachabilitySettle()
{
    // The initializer of a function-local static runs once, so the first call alone waits.
    // qWaitFor keeps processing events until the status is no longer -1 and gives up after 20
    // seconds.
    static const bool settled = [] {
        const FVWebAPI &api = FVWebAPI::sharedInstance();
        return QTest::qWaitFor([&api] { return api.lastReachabilityStatus() != -1; }, 20'000);
    }();
    // The value exists to make the wait happen once. A timeout fails no test; the cases simply go
    // on.
    Q_UNUSED(settled)
}

// Plays the web client's part by posting its notification, so a case can switch the connection
// without touching the network. The cases here build their sections first, so that a section is
// there to receive the post.
void proofingSetReachable(bool reachable)
{
    letTheRealReachabilitySettle();
    NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(
        reachable ? NotificationFVWebAPIReachable : NotificationFVWebAPINotReachable));
}

/// A shown section with its inspector stand-in and the page.
struct ProofingSectionFixture
{
    // Members are destroyed in reverse order, so the section goes first, while the delegate it was
    // given a pointer to still exists.
    RecordingProofingSectionDelegate delegate;
    RecordingProofingPage page;
    ClientProofingView section;

    // The delegate is set before show() because a section without one stays hidden. The section is
    // expanded so that its height is the full height of its state. No page is handed over; a case
    // that needs one does that itself.
    ProofingSectionFixture()
    {
        section.customInit();
        section.setProofingDelegate(&delegate);
        section.setViewExpanded(true);
        section.show();
        QApplication::processEvents();
    }
    // The height below the header, which depends on the state: 348 when the page shows, 175
    // without a connection.
    double extraHeight() const { return section.maxViewHeigh() - section.minViewHeigh(); }
    bool pageInSection() { return page.webViewWidget()->parentWidget() == &section; }
    // isVisibleTo() asks whether the page would show if the section did, so the answer does not
    // depend on a window on screen. The parent is checked first because the question only makes
    // sense for a widget inside the section.
    bool pageShown() { return pageInSection() && page.webViewWidget()->isVisibleTo(&section); }
};

/// Records the login requests the document passes on.
class ProofingLoginRecorder final : public ProjectProofingManager
{
public:
    int loginWindows = 0;
    void updateProofingInfoForProjectWithPath(const QString &, const QString &, const QString &) override {}
    void removeProofingAlbumPropertiesWithProjectPath(const QString &) override {}
    // There is a token throughout; whether it is valid is set on the document with
    // updateProofingUserTokenWithStatus().
    bool hasUserToken() const override { return true; }
    // The completion block is dropped, here and in the album call below, so no late answer from
    // this recorder can disturb the state a case has set.
    void updateUserLoginTokenWithCompletionBlock(std::function<void(int)>, bool) override {}
    void updateProofingAlbumPropertiesWithProjectPath(
        const QString &, std::function<void(bool, const QUrl &)>) override
    {
    }
    void showLoginWindow(const QUrl &) override { ++loginWindows; }
    void logCloudProofingState(const FVProjectDocument &, const QString &) override {}
};

/// The inspector window with the real spread inspector, the recording page and a project that
/// has a proofing package and a valid login.
struct ImageProofingFixture
{
    InspectorWindowFixture f{4, false};
    // Not owned: the factory below hands the page over as a unique_ptr and keeps this pointer for
    // looking at it. It is null until the factory has run.
    RecordingProofingPage *page = nullptr;
    ProofingLoginRecorder logins;
    // Read by the member initializer, before the constructor's body installs the recorder, so it
    // holds the manager to put back.
    ProjectProofingManager *previousManager = ProjectProofingManager::shared();

    // The recorder, the package id, the valid login and the two factories must be in place before
    // open(), so that the inspector is built with them from the start.
    ImageProofingFixture()
    {
        ProjectProofingManager::setShared(&logins);
        f.window.document.setProofingProjectIdIntoDictionary(QStringLiteral("project-1"),
                                                            QStringLiteral("PKG-1"));
        f.window.document.updateProofingUserTokenWithStatus(true);
        f.parts.spreadContextView = &SpreadContextView::make;
        // The lambda captures this and writes to the page member, so the fixture must stay where
        // it was constructed.
        f.parts.proofingWebView = [this] {
            auto made = std::make_unique<RecordingProofingPage>();
            // The pointer is taken before the move in the next line, which leaves `made` empty.
            page = made.get();
            return std::unique_ptr<ClientProofingWebViewInterface>(std::move(made));
        };
        f.open();
        proofingSetReachable(true);
        // Setting the flag refreshes nothing; the page finds its section with the next selection
        // that a case posts.
        page->loaded = true;
    }
    // The window goes while the recorder is still the shared manager. The previous manager is put
    // back before the recorder, a member, is destroyed; otherwise the shared pointer would outlive
    // its object.
    ~ImageProofingFixture()
    {
        f.window.window.reset();
        ProjectProofingManager::setShared(previousManager);
    }
    ClientProofingView *imageSection() const { return f.preview()->clientProofingView(); }
    ClientProofingView *spreadSection() const
    {
        // The cast relies on the constructor having installed SpreadContextView::make; another
        // kind of view would give null here.
        return dynamic_cast<SpreadContextView *>(f.inspector->spreadContextView())->clientProofingView();
    }
    // The page is one widget that changes parents, so its parent tells which inspector's section
    // has it.
    QWidget *pageParent() const { return page->webViewWidget()->parentWidget(); }
    // The index of the first timeline element from spread 1 onwards whose image is known and whose
    // original file exists, or -1. The file matters because an element with a missing original
    // hides the section. Callers assert that the result is not negative.
    qint64 placedElement() const
    {
        for (const TimelineElementPtr &e : f.album()->arrayTimelineElements()) {
            const ImageResourcePtr image = f.image(e->imageUUID());
            if (e->spreadIndex() >= 1 && image && QFileInfo::exists(image->pathToOriginalFile()))
                return e->index();
        }
        return -1;
    }
    // Selects a spread the way the panel hears of it: a notification with the document as its
    // sender and a list of indexes, here with one entry. After selectSpread(1) the inspector's
    // selectedPage() is 1.
    void selectSpread(qint64 index) const
    {
        NotificationCenter::defaultCenter().postNotification(
            QString::fromLatin1(RightPanelSuperview::kSpreadContextViewShouldUpdateNotification),
            static_cast<const void *>(&f.window.document),
            {{QStringLiteral("selectedSpreadElement"), QVariantList{index}}});
    }
};

} // namespace

TEST(ClientProofingViewTest, EachStateShowsItsPartsAtItsHeight)
{
    // The four flags after the name are what the case sets up; the fields from `state` on are what
    // the section must then show.
    struct Row
    {
        const char *name;
        bool connected;
        bool token;
        bool loaded;
        bool notUploaded;
        ClientProofingView::State state;
        double extra;
        const char *messageKey; // null: no message line
        bool picture;
        bool login;
        bool loadingText;
        bool page;
    };
    using S = ClientProofingView::State;
    // The rows also fix which condition wins. The first has a token and a loaded page and still
    // reports the connection; the second has a loaded page and still asks for the login. The
    // loading text is expected in both page rows as well, since the page merely lies over it.
    const Row rows[] = {
        {"no connection", false, true, true, false, S::NoConnection, 175, "NoInternetConnection", true, false, false, false},
        {"not logged in", true, false, true, false, S::NotLoggedIn, 245, "UserNotLoggedText", true, true, false, false},
        {"loading", true, true, false, false, S::Loading, 245, nullptr, true, false, true, false},
        {"spread not uploaded", true, true, true, true, S::PageNotUploaded, 175, nullptr, false, false, true, true},
        {"page", true, true, true, false, S::Page, 348, nullptr, false, false, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new section for each row, so that no row depends on the state the row before it left
        // behind.
        ProofingSectionFixture s;
        s.delegate.validToken = row.token;
        s.page.loaded = row.loaded;
        s.page.notUploaded = row.notUploaded;
        proofingSetReachable(row.connected);
        // Handing over the page makes the section read its flags, so they are set beforehand.
        s.section.setClientProofingWebView(&s.page);
        QApplication::processEvents();

        EXPECT_EQ(s.section.state(), row.state);
        EXPECT_EQ(s.extraHeight(), row.extra);
        EXPECT_EQ(s.section.height(), int(s.section.maxViewHeigh()));
        EXPECT_EQ(s.section.messageTextField()->isVisibleTo(&s.section), row.messageKey != nullptr);
        if (row.messageKey) {
            EXPECT_EQ(s.section.messageTextField()->text(), localized(row.messageKey));
        }
        QLabel *picture = s.section.proofingImageView();
        EXPECT_EQ(picture->isVisibleTo(&s.section), row.picture);
        if (row.picture) {
            ASSERT_FALSE(picture->pixmap().isNull());
            if (row.messageKey) { // message pictures are centred on the section
                // Widget positions are whole pixels, so a centre can be half a pixel off. A
                // picture 101 wide in a section 300 wide belongs at 99.5; placed at 99, its centre
                // is 149.5 instead of 150.
                EXPECT_NEAR(picture->x() + picture->width() / 2.0, s.section.width() / 2.0, 1.0);
            }
        }
        EXPECT_EQ(s.section.loginProofingButton()->isVisibleTo(&s.section), row.login);
        EXPECT_EQ(s.section.loadingTextField()->isVisibleTo(&s.section), row.loadingText);
        if (row.loadingText) {
            EXPECT_EQ(s.section.loadingTextField()->text(), localized("ClientProofingLoadingText"));
        }
        EXPECT_EQ(s.pageShown(), row.page);
        if (row.page) {
            // Below the header, full width, in front of the section's own controls.
            const QRect frame = s.page.webViewWidget()->geometry();
            // The page starts where the header ends and fills the rest, so in the last row it is
            // 348 high.
            EXPECT_EQ(frame, QRect(0, int(s.section.minViewHeigh()), s.section.width(), int(row.extra)));
            // Qt draws sibling widgets in the order of the children list, so the last one lies on
            // top and covers the loading text.
            EXPECT_EQ(s.section.children().last(), s.page.webViewWidget());
        }
        // A page that has not loaded is never placed.
        if (!row.loaded) {
            EXPECT_FALSE(s.pageInSection());
        }
    }
}

// Follows one section through a chain of changes. Each step starts from the state the step before
// it reached, so the order matters.
TEST(ClientProofingViewTest, NetworkAndUploadChangesMoveTheHeightAndTellTheInspectorOnce)
{
    ProofingSectionFixture s;
    s.page.loaded = true;
    proofingSetReachable(true);
    s.section.setClientProofingWebView(&s.page);
    ASSERT_EQ(s.section.state(), ClientProofingView::State::Page);
    // Taken after the setup, whose own reports do not count. From here `++told` expects exactly
    // one more report, and a plain `told` expects none.
    int told = s.delegate.sizeChanges;

    // The network goes: the message, no page, no login, the short height.
    proofingSetReachable(false);
    EXPECT_EQ(s.section.state(), ClientProofingView::State::NoConnection);
    EXPECT_EQ(s.extraHeight(), 175);
    EXPECT_FALSE(s.page.webViewWidget()->isVisibleTo(&s.section));
    EXPECT_FALSE(s.section.loginProofingButton()->isVisibleTo(&s.section));
    EXPECT_EQ(s.delegate.sizeChanges, ++told);
    // The same state again tells nobody.
    proofingSetReachable(false);
    // A direct refresh must be as quiet as a repeated notification: the inspector is told about a
    // change of size, not about a refresh.
    s.section.updateUIElements();
    EXPECT_EQ(s.delegate.sizeChanges, told);

    // It comes back: the page again.
    proofingSetReachable(true);
    // The page is not handed over again here, so the section must have kept it while the
    // connection was gone.
    EXPECT_EQ(s.section.state(), ClientProofingView::State::Page);
    EXPECT_TRUE(s.pageShown());
    EXPECT_EQ(s.delegate.sizeChanges, ++told);

    // The page's selected spread flips between uploaded and not: 175 and 348, one report each.
    s.page.notUploaded = true;
    // It is the same page object as before; passing it again is what makes the section look at the
    // changed flag.
    s.section.setClientProofingWebView(&s.page);
    EXPECT_EQ(s.extraHeight(), 175);
    EXPECT_EQ(s.page.webViewWidget()->height(), 175);
    EXPECT_EQ(s.delegate.sizeChanges, ++told);
    s.section.setClientProofingWebView(&s.page);
    EXPECT_EQ(s.delegate.sizeChanges, told);
    s.page.notUploaded = false;
    s.section.setClientProofingWebView(&s.page);
    EXPECT_EQ(s.extraHeight(), 348);
    EXPECT_EQ(s.page.webViewWidget()->height(), 348);
    EXPECT_EQ(s.delegate.sizeChanges, ++told);

    // Logged out while connected: the login message and its button, the page hidden.
    s.delegate.validToken = false;
    // The connection is already up. The post serves to make the section refresh and ask its
    // delegate for the token again.
    proofingSetReachable(true);
    EXPECT_EQ(s.section.state(), ClientProofingView::State::NotLoggedIn);
    EXPECT_TRUE(s.section.loginProofingButton()->isVisibleTo(&s.section));
    EXPECT_FALSE(s.page.webViewWidget()->isVisibleTo(&s.section));
    EXPECT_EQ(s.extraHeight(), 245);
}

TEST(ClientProofingViewTest, TheLoginButtonAsksTheInspectorForTheLogin)
{
    ProofingSectionFixture s;
    s.delegate.validToken = false;
    proofingSetReachable(true);
    // No page has been handed over, and the state is still the login one: the missing token is
    // noticed before the missing page.
    ASSERT_EQ(s.section.state(), ClientProofingView::State::NotLoggedIn);
    StartRevisingButton *button = s.section.loginProofingButton();
    EXPECT_EQ(button->text(), localized("LoginNowButtonLabel"));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(s.delegate.loginRequests, 1);
}

TEST(ClientProofingViewTest, WithoutAPackageOrAnInspectorTheSectionStaysHidden)
{
    ClientProofingView orphan;
    orphan.customInit();
    orphan.show();
    // isHidden() reports the widget's own hidden flag, so this shows that the section turned down
    // the show() call above.
    EXPECT_TRUE(orphan.isHidden());
    // Without an inspector the user counts as logged out.
    proofingSetReachable(true);
    // The state follows the notifications even while the section is hidden.
    EXPECT_EQ(orphan.state(), ClientProofingView::State::NotLoggedIn);

    ProofingSectionFixture s;
    s.delegate.proofingEnabled = false;
    // The fixture has already shown the section, so it is hidden first; the show() that follows is
    // the one to be turned down.
    s.section.hide();
    s.section.show();
    EXPECT_TRUE(s.section.isHidden());
    s.delegate.proofingEnabled = true;
    // The same call now succeeds, so the delegate's answer is asked for again and not remembered
    // from the refusal.
    s.section.show();
    EXPECT_FALSE(s.section.isHidden());
}

TEST(ClientProofingViewTest, TheOnePageSitsInTheSectionThatRefreshedLastOnceLoaded)
{
    RecordingProofingPage page;
    RecordingProofingSectionDelegate delegate;
    ClientProofingView first;
    ClientProofingView second;
    for (ClientProofingView *section : {&first, &second}) {
        section->customInit();
        section->setProofingDelegate(&delegate);
        section->show();
    }
    proofingSetReachable(true);
    QWidget *widget = page.webViewWidget();
    first.setClientProofingWebView(&page);
    second.setClientProofingWebView(&page);
    // The page is not loaded yet, so neither handover gave it a parent.
    EXPECT_EQ(widget->parentWidget(), nullptr);
    EXPECT_FALSE(widget->isVisible());

    page.loaded = true;
    // Loading alone moves nothing; the page goes to a section when that section is next given it.
    first.setClientProofingWebView(&page);
    EXPECT_EQ(widget->parentWidget(), &first);
    second.setClientProofingWebView(&page);
    EXPECT_EQ(widget->parentWidget(), &second);
    EXPECT_TRUE(widget->isVisible());
    first.setClientProofingWebView(&page);
    EXPECT_EQ(widget->parentWidget(), &first);
    // The same widget all along: the page moves, it is never made again.
    EXPECT_EQ(page.webViewWidget(), widget);
    // Takes the page away from both sections before the locals are destroyed, which happens in
    // reverse order: second, first, delegate, page.
    first.setClientProofingWebView(nullptr);
    second.setClientProofingWebView(nullptr);
}

// Runs through the whole chain in a real window: selection, placement, the header button, the
// stored word of open sections and the login.
TEST(ImageInspectorProofingTest, TimelineImageShowsTheSectionAboveTheDesignAndTellsThePageItsSpread)
{
    ImageProofingFixture p;
    ASSERT_NE(p.page, nullptr);
    PreviewSuperview *preview = p.f.preview();
    ClientProofingView *section = p.imageSection();
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->isHidden());
    const qint64 placed = p.placedElement();
    ASSERT_GE(placed, 0);
    const TimelineElementPtr element = p.f.element(placed);

    p.f.post(p.f.timelineSelection(placed));
    ASSERT_FALSE(section->isHidden());
    EXPECT_EQ(section->state(), ClientProofingView::State::Page);
    EXPECT_EQ(p.pageParent(), section);
    ASSERT_FALSE(p.page->shownSpreads.isEmpty());
    // The recording page notes a timeline spread as "index" and its number; a designed spread is
    // noted as "uuid" and its id.
    EXPECT_EQ(p.page->shownSpreads.last(), QStringLiteral("index %1").arg(element->spreadIndex()));
    // Under the title, then the spread design section one point below it.
    EXPECT_EQ(section->y(), 60);
    EXPECT_EQ(section->width(), preview->scrollContent()->width());
    EXPECT_EQ(preview->designExpandedView()->y(), section->y() + section->height() + 1);

    // Opening the section by its header button: the word gains 256 and the design moves down.
    const bool wasOpen = section->isViewExpanded();
    // The section may start open or closed. Closing it first makes the next click an opening one
    // and gives a word without the proofing bit to compare with.
    if (wasOpen)
        QTest::mouseClick(section->expandViewButton(), Qt::LeftButton);
    const quint64 closed = preview->collapsibleViewsState();
    EXPECT_EQ(closed & PreviewSuperview::kProofingBit, 0u);
    const int closedHeight = section->height();
    QTest::mouseClick(section->expandViewButton(), Qt::LeftButton);
    // The new height need not be there when the click returns, so events are processed for up to
    // three seconds until it is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->height() == int(section->maxViewHeigh()); }, 3000));
    // Comparing the whole word, not just the bit, also shows that the other sections' bits stayed
    // as they were.
    EXPECT_EQ(preview->collapsibleViewsState(), closed | PreviewSuperview::kProofingBit);
    EXPECT_GT(section->height(), closedHeight);
    EXPECT_EQ(preview->designExpandedView()->y(), section->y() + section->height() + 1);
    // The scrolled content must reach at least to the bottom of the design section, or its end
    // could not be scrolled into view. More may follow below, hence no exact value.
    EXPECT_GE(preview->neededContentHeight(),
              section->y() + section->height() + 1 + preview->designExpandedView()->height());
    EXPECT_TRUE(p.page->webViewWidget()->isVisible());

    // The section's login button goes to the document's login.
    p.f.window.document.updateProofingUserTokenWithStatus(false);
    // The document's flag has changed; this call makes the inspector pass that on to the section.
    p.f.inspector->updateProofingInfo();
    EXPECT_EQ(section->state(), ClientProofingView::State::NotLoggedIn);
    QTest::mouseClick(section->loginProofingButton(), Qt::LeftButton);
    // The click travels from the section through the inspector and the document to the shared
    // manager, which is the recorder here.
    EXPECT_GE(p.logins.loginWindows, 1);
}

TEST(ImageInspectorProofingTest, SelectionsThatHideTheSectionLeaveThePageAlone)
{
    ImageProofingFixture p;
    ClientProofingView *section = p.imageSection();
    const qint64 placed = p.placedElement();
    ASSERT_GE(placed, 0);
    const TimelineElementPtr element = p.f.element(placed);

    struct Case
    {
        const char *name;
        QVariantMap info;
    };
    const qint64 missingElement = 8;
    // Guards the test data: the "missing original" case means something only while this element's
    // file is absent.
    ASSERT_FALSE(QFileInfo::exists(p.f.image(p.f.element(missingElement)->imageUUID())->pathToOriginalFile()));
    const Case cases[] = {
        {"image browser", p.f.browserSelection(element->imageUUID())},
        {"several", {{QStringLiteral("selectionCount"), 2},
                     {QStringLiteral("selected_in_ib"), false},
                     {QStringLiteral("selectedTimelineElements"), QVariant::fromValue(IndexSet{0, 1})}}},
        {"missing original", p.f.timelineSelection(missingElement)},
        {"nothing", {{QStringLiteral("selectionCount"), 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Shows the section before each case, so that a hidden section is the work of that case's
        // selection and not left over from the last one.
        p.f.post(p.f.timelineSelection(placed));
        ASSERT_FALSE(section->isHidden());
        p.f.post(c.info);
        EXPECT_TRUE(section->isHidden());
    }

    // A project without a proofing package never shows it.
    ASSERT_TRUE(p.f.window.document.removeProofingInfo());
    // The same selection showed the section in the loop above; the removed package is the only
    // difference.
    p.f.post(p.f.timelineSelection(placed));
    EXPECT_TRUE(section->isHidden());
}

// The page may move when a selection changes the inspector on show, but not when a report from the
// page refreshes both sections.
TEST(ImageInspectorProofingTest, ThePageMovesBetweenTheInspectorsAndStaysWhereItIsShown)
{
    ImageProofingFixture p;
    const qint64 placed = p.placedElement();
    ASSERT_GE(placed, 0);

    p.f.post(p.f.timelineSelection(placed));
    EXPECT_EQ(p.pageParent(), p.imageSection());
    p.selectSpread(1);
    EXPECT_EQ(p.f.inspector->selectedPage(), 1);
    EXPECT_EQ(p.pageParent(), p.spreadSection());
    // A status report refreshes both sections; the spread inspector shows, so the page stays.
    p.f.inspector->clientProofingWebViewRecivedStatusProofingStatus(p.page, true, QStringLiteral("x"));
    EXPECT_EQ(p.pageParent(), p.spreadSection());
    p.f.post(p.f.timelineSelection(placed));
    EXPECT_EQ(p.pageParent(), p.imageSection());
    // The same report with the roles exchanged: now the spread inspector's section is the hidden
    // one and must not take the page.
    p.f.inspector->clientProofingWebViewRecivedStatusProofingStatus(p.page, true, QStringLiteral("x"));
    EXPECT_EQ(p.pageParent(), p.imageSection());

    // In the designer the image inspector refreshes with nothing selected: its hidden section
    // must not take the page from the shown spread inspector.
    p.f.actions.designerMode = true;
    p.selectSpread(2);
    EXPECT_EQ(p.pageParent(), p.spreadSection());
    // The end of loading refreshes the sections too, so it is held to the same rule as a status
    // report.
    p.f.inspector->clientProofingWebViewFinishLoading(p.page);
    EXPECT_EQ(p.pageParent(), p.spreadSection());

    // A designer image frame: the section shows and the page is told the designed spread.
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(QRectF(100, 100, 600, 400));
    auto frame = std::make_shared<DVFrame>(layoutFrame);
    auto image = std::make_shared<DVImageFrame>();
    // Uses the image of the placed element, whose original is known to exist.
    image->setUuid(p.f.element(placed)->imageUUID());
    frame->setImageFrame(image);
    // The selection below carries only the id "frame-1", so the frame must be registered under it
    // before the post.
    p.f.actions.designerFrames.insert(QStringLiteral("frame-1"), frame);
    p.f.post({{QStringLiteral("uuid"), QStringLiteral("frame-1")},
              {QStringLiteral("selected_in_ib"), false},
              {QStringLiteral("layoutFrameNoBleed"), QVariant::fromValue(layoutFrame)},
              {QStringLiteral("layoutFrameBleed"), QVariant::fromValue(layoutFrame)},
              {QStringLiteral("layoutFrameOriginal"), QVariant::fromValue(layoutFrame)}});
    EXPECT_FALSE(p.imageSection()->isHidden());
    EXPECT_EQ(p.pageParent(), p.imageSection());
    // In the designer the spread is named by its uuid, not by a timeline index.
    EXPECT_EQ(p.page->shownSpreads.last(), QStringLiteral("uuid designed-spread"));
}
