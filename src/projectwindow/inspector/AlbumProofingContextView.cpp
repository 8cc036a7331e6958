/*
 * Shows the state of an album's online proofing as one group of controls at a time: a message, a
 * login button, or the open tasks with the last upload and feedback days. Every change of network
 * or proofing information ends in updateUIElements(), which picks the group, fills the texts, lets
 * showGroup() and placeGroup() arrange them, and then fits the section's height to the result. The
 * delegate supplies the login state and is told when the height changes. customInit() has to run
 * after construction, because it sets the header height that the layout starts from, the button
 * texts and the network observers.
 */
#include "AlbumProofingContextView.h"

#include "InspectorSectionHeader.h"

#include <album/SpreadElement.h>
#include <cloud/ProofingPageAddress.h>
#include <foundation/LocalizedStrings.h>
#include <platform/NotificationCenter.h>
#include <ui/controls/StartRevisingButton.h>
#include <webapi/FVWebAPI.h>

#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

constexpr int kAlbumProofingWidth = 305;
constexpr int kAlbumProofingGroupTop = 20;

QLabel *makeAlbumProofingLine(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // A label otherwise guesses whether its text is rich text; plain text shows markup characters
    // as they are.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QPushButton *makeAlbumProofingLink(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("color: #2a62d3; text-decoration: underline; border: none;"));
    return button;
}

} // namespace

AlbumProofingContextView::AlbumProofingContextView(QWidget *parent)
    : CustomExpandedView(parent)
{
    setObjectName(QStringLiteral("albumProofingView"));
    resize(kAlbumProofingWidth, int(kExpandedHeight));
    m_groupView = new QWidget(this);
    m_groupView->setObjectName(QStringLiteral("activeView"));
    m_messageLine = makeAlbumProofingLine(m_groupView, "proofingMessageTextField");
    m_incompleteLine = makeAlbumProofingLine(m_groupView, "incompleateSpreadsTextField");
    m_startButton = new StartRevisingButton(m_groupView);
    m_startButton->setObjectName(QStringLiteral("startProofingButton"));
    m_loginButton = new StartRevisingButton(m_groupView);
    m_loginButton->setObjectName(QStringLiteral("loginProofingButton"));
    m_lastUpdateView = new QWidget(m_groupView);
    m_lastUpdateView->setObjectName(QStringLiteral("lastUpdateView"));
    m_lastDraftLine = makeAlbumProofingLine(m_lastUpdateView, "lastDraftUploadTextField");
    m_lastFeedbackLine = makeAlbumProofingLine(m_lastUpdateView, "lastFeedbackSubmittedTextField");
    m_albumLink = makeAlbumProofingLink(m_lastUpdateView, "openAlbumURLButton");
    m_manageLink = makeAlbumProofingLink(m_lastUpdateView, "openManageURLButton");
    // The handlers read m_delegate at the time of the click, so a delegate may be set, replaced or
    // cleared after construction; with none, the click does nothing.
    connect(m_startButton, &QAbstractButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->startRevisingButtonPressed();
    });
    connect(m_loginButton, &QAbstractButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->forceShowProofingLoginWindow();
    });
    connect(m_albumLink, &QPushButton::clicked, this, [this] { openAlbumURLButtonPressed(); });
    connect(m_manageLink, &QPushButton::clicked, this, [this] { openManageURLButtonPressed(); });
}

AlbumProofingContextView::~AlbumProofingContextView()
{
    // The observers' callbacks capture this, so they must be gone before the object is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void AlbumProofingContextView::customInit()
{
    InspectorSectionHeader::makeSectionHeader(this, "AlbumProofingTitle", nullptr, width());
    // The minimum height comes first: updateUIElements() and placeGroup() measure from it, and the
    // kExpandedHeight set below is just a starting value that the first update replaces when the
    // content needs another height.
    setMinViewHeigh(InspectorSectionHeader::kHeaderHeight);
    setMaxViewHeigh(kExpandedHeight);
    m_loginButton->setText(localized("LoginNowButtonLabel"));
    m_startButton->setText(localized("StartRevising"));
    m_manageLink->setText(localized("ManageAlbumLinkText"));
    // The state is read once here, and from then on the two notifications below keep it current.
    // It has to be known before updateUIElements(), since m_isNetworkConnection starts as false
    // and would give the no-connection message.
    m_isNetworkConnection = FVWebAPI::sharedInstance().isNetworkConnection();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(QString::fromLatin1(NotificationFVWebAPIReachable), this,
                       [this](const Notification &) { internetConnetionHasAppear(); });
    center.addObserver(QString::fromLatin1(NotificationFVWebAPINotReachable), this,
                       [this](const Notification &) { internetConnetionHasDisappear(); });
    center.addObserver(QString::fromLatin1(SpreadElement::kCloudProofingTasksDidChangeNotification), this,
                       [this](const Notification &) { spreadElementsCloudProofingTaskDidChange(); });
    updateUIElements();
}

void AlbumProofingContextView::setProofingDelegate(AlbumProofingProtocol *delegate)
{
    // The pointer is kept twice, here with the proofing calls and in the base class with the
    // general ones, so both must change together. Nothing is redrawn: the new delegate's login
    // state shows at the next updateUIElements().
    m_delegate = delegate;
    setDelegate(delegate);
}

void AlbumProofingContextView::updateWithProofingInfo(const std::optional<QVariantMap> &info)
{
    m_info = info;
    // No information hides the whole section, yet the update still runs, so its texts and height
    // are current when it appears again.
    setVisible(info.has_value());
    updateUIElements();
}

double AlbumProofingContextView::proofingViewHeight() const
{
    // Without information the section counts as its header alone, whatever its expanded state.
    return m_info ? currentViewHeight() : minViewHeigh();
}

qint64 AlbumProofingContextView::incompleteCount() const
{
    // A missing or unreadable value converts to 0, which updateUIElements() treats as no open
    // tasks.
    return m_info ? m_info->value(QStringLiteral("total_incomplete_tasks_count")).toLongLong() : 0;
}

double AlbumProofingContextView::timestampValue(const char *key) const
{
    const double value = m_info ? m_info->value(QLatin1String(key)).toDouble() : 0;
    // An infinite or not-a-number value would spoil the day arithmetic, so it becomes 0, the same
    // as a missing key.
    return std::isfinite(value) ? value : 0;
}

QString AlbumProofingContextView::convertTimestampToLocalisedDayString(double timestamp) const
{
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
    const double seconds = double(now.toMSecsSinceEpoch()) / 1000.0 - timestamp;
    // Days are full spans of 86400 seconds, not calendar dates. 80000 seconds ago gives 0.93, cut
    // to 0, and reads as today even across midnight; 90000 gives 1.04 and so 1; 200000 gives 2.31
    // and so 2. Cutting goes toward zero, so a time less than a day ahead of the clock also reads
    // as today.
    const qint64 days = qint64(std::trunc(seconds / 86400.0));
    if (days == 0)
        return localized("TodayText");
    return localized(days == 1 ? "DayAgoText" : "DaysAgoText").arg(days);
}

bool AlbumProofingContextView::lastUpdateBlockShown() const
{
    return m_activeGroup == Group::Revising || m_activeGroup == Group::NoIncomplete
           || m_activeGroup == Group::NoFeedback;
}

void AlbumProofingContextView::updateUIElements()
{
    Group group = Group::None;
    // The order of the tests is the order of importance: without a network the login state is not
    // asked for, and a missing delegate counts as not logged in.
    if (!m_isNetworkConnection) {
        group = Group::NoConnection;
        m_messageLine->setText(localized("NoInternetConnection"));
    } else if (!(m_delegate && m_delegate->isValidUserToken())) {
        group = Group::Login;
        m_messageLine->setText(localized("UserNotLoggedText"));
    } else {
        const qint64 n = incompleteCount();
        if (n < 1) {
            group = Group::NoIncomplete;
            m_messageLine->setText(localized("NoIncompleteSpreadsText"));
        } else {
            group = Group::Revising;
            m_incompleteLine->setText(localized(n == 1 ? "IncompleteSpreadText" : "IncompleteSpreadsText").arg(n));
        }
        m_lastDraftLine->setText(QStringLiteral("%1 %2").arg(
            localized("LastDraftUploadText"),
            convertTimestampToLocalisedDayString(timestampValue("last_draft_upload_timestamp"))));
        const double feedback = timestampValue("last_feedback_timestamp");
        // Values up to 1 stand for no feedback, which covers the 0 that timestampValue() returns
        // for a missing key.
        if (feedback > 1.0) {
            m_lastFeedbackLine->setText(QStringLiteral("%1 %2").arg(
                localized("LastFeedbackSubmitted"), convertTimestampToLocalisedDayString(feedback)));
            m_lastFeedbackLine->show();
        } else if (n != 0) {
            m_lastFeedbackLine->setText(QStringLiteral("%1 %2").arg(localized("LastFeedbackSubmitted"),
                                                                   localized("FeedbackNeverSubmitted")));
            m_lastFeedbackLine->show();
        } else {
            // This replaces the NoIncomplete group and its message chosen above. With 0 tasks and
            // no feedback the group is NoFeedback; with 3 tasks and no feedback it stays Revising
            // and the line says that none was submitted.
            group = Group::NoFeedback;
            m_messageLine->setText(localized("NoFeedbackSubmitted"));
            m_messageLine->setToolTip(localized("NoFeedbackSubmitted"));
            m_lastFeedbackLine->hide();
        }
        // Must come before placeGroup(), because an empty address hides the link and its row then
        // takes no space.
        setAlbumURL();
    }
    // Visibility first, then positions: placeGroup() skips hidden controls and stacks the rest.
    showGroup(group);
    placeGroup();
    const double expanded = minViewHeigh() + m_groupView->height() + kAlbumProofingGroupTop;
    // The expanded state is read before the maximum height changes below, so a collapsed section
    // stays at header height while its future expanded height is updated.
    const int current = int(std::lround(isViewExpanded() ? expanded : minViewHeigh()));
    // When neither height changes, the delegate is not called, which spares it a new layout for a
    // mere change of text.
    if (expanded == maxViewHeigh() && height() == current)
        return;
    setMaxViewHeigh(expanded);
    resize(width(), current);
    if (m_delegate)
        m_delegate->expandedViewChangedSize(this);
}

void AlbumProofingContextView::showGroup(Group group)
{
    if (group == m_activeGroup)
        return;
    // Assigned before the visibility calls, because lastUpdateBlockShown() reads it. The feedback
    // line and the album link are not switched here; they can change within one group, so
    // updateUIElements() sets them on each pass.
    m_activeGroup = group;
    m_messageLine->setVisible(group == Group::NoConnection || group == Group::Login
                              || group == Group::NoIncomplete || group == Group::NoFeedback);
    m_loginButton->setVisible(group == Group::Login);
    m_incompleteLine->setVisible(group == Group::Revising);
    m_startButton->setVisible(group == Group::Revising);
    m_lastUpdateView->setVisible(lastUpdateBlockShown());
}

void AlbumProofingContextView::placeGroup()
{
    const int w = width();
    int y = 0;
    const int lineHeight = 34;
    // isHidden() tells whether the control itself was hidden. isVisible() would also be false
    // while a parent is hidden, and a collapsed section would then be measured as empty.
    if (!m_messageLine->isHidden()) {
        m_messageLine->setGeometry(10, y, w - 20, lineHeight);
        y += lineHeight + 6;
    }
    if (!m_incompleteLine->isHidden()) {
        m_incompleteLine->setGeometry(10, y, w - 20, 20);
        y += 26;
    }
    for (StartRevisingButton *button : {m_startButton, m_loginButton}) {
        if (button->isHidden())
            continue;
        button->setGeometry((w - 150) / 2, y, 150, 28);
        y += 36;
    }
    if (!m_lastUpdateView->isHidden()) {
        // Worked heights: Revising takes 26 for the count and 36 for the button, so the block
        // starts at 62; four rows of 22 make 88, and y ends at 62 + 88 + 1 = 151. NoFeedback
        // starts at 40 after the message and, with three rows, ends at 40 + 66 + 1 = 107.
        y = std::max(y, 20);
        int inner = 0;
        for (QWidget *row : {static_cast<QWidget *>(m_lastDraftLine), static_cast<QWidget *>(m_lastFeedbackLine),
                             static_cast<QWidget *>(m_albumLink), static_cast<QWidget *>(m_manageLink)}) {
            if (row->isHidden())
                continue;
            // Row positions are relative to m_lastUpdateView, so they count from 0 and not from y.
            row->setGeometry(0, inner, w, 20);
            inner += 22;
        }
        m_lastUpdateView->setGeometry(0, y, w, inner);
        y += inner + 1;
    }
    // The resulting y becomes the group's height, from which updateUIElements() derives the
    // expanded height.
    m_groupView->setGeometry(0, int(minViewHeigh()) + kAlbumProofingGroupTop, w, y);
}

void AlbumProofingContextView::resizeEvent(QResizeEvent *event)
{
    CustomExpandedView::resizeEvent(event);
    if (headerView())
        headerView()->resize(width(), InspectorSectionHeader::kHeaderHeight);
    // At header height the group is hidden as a whole, while its controls keep their own
    // visibility flags for the next expansion.
    m_groupView->setVisible(height() > minViewHeigh());
    const Qt::CursorShape cursor = isViewExpanded() ? Qt::PointingHandCursor : Qt::ArrowCursor;
    m_albumLink->setCursor(cursor);
    m_manageLink->setCursor(cursor);
}

void AlbumProofingContextView::setAlbumURL()
{
    QString text = m_info ? m_info->value(QStringLiteral("album_short_url")).toString() : QString();
    // Shortens the displayed text; the click does not use it, as openAlbumURLButtonPressed() opens
    // the separate preview address.
    text.remove(QStringLiteral("http://"));
    m_albumLink->setText(text);
    m_albumLink->setVisible(!text.isEmpty());
}

void AlbumProofingContextView::openAlbumURLButtonPressed()
{
    if (m_info)
        ProofingPageAddress::openProofingSitePage(m_info->value(QStringLiteral("album_preview_url")).toString());
}

void AlbumProofingContextView::openManageURLButtonPressed()
{
    if (m_info)
        ProofingPageAddress::openProofingSitePage(m_info->value(QStringLiteral("album_manage_url")).toString());
}

void AlbumProofingContextView::internetConnetionHasAppear()
{
    m_isNetworkConnection = true;
    updateUIElements();
}

void AlbumProofingContextView::internetConnetionHasDisappear()
{
    m_isNetworkConnection = false;
    updateUIElements();
}

void AlbumProofingContextView::spreadElementsCloudProofingTaskDidChange()
{
    if (m_info && m_activeGroup == Group::NoFeedback && m_delegate)
        m_info->insert(QStringLiteral("total_incomplete_tasks_count"), m_delegate->numberOfIncompleteTasks());
}
