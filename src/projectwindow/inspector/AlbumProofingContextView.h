#pragma once
#include <ui/controls/CustomExpandedView.h>

#include <QDateTime>
#include <QVariantMap>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class StartRevisingButton;

/// What the album proofing section asks of the project summary.
class AlbumProofingProtocol : public CustomExpandedViewProtocol
{
public:
    virtual void startRevisingButtonPressed() = 0;
    virtual void forceShowProofingLoginWindow() = 0;
    virtual bool isValidUserToken() = 0;
    virtual qint64 numberOfIncompleteTasks() = 0;
};

/// The project summary's album proofing section: the album's open tasks as incomplete spreads
/// (with a button to start revising), when the last draft was uploaded and the last feedback
/// came, and links to the album's preview and management pages; a message instead while the
/// service cannot be reached or nobody is logged in. Hidden without proofing information.
/// Main thread.
class AlbumProofingContextView final : public CustomExpandedView
{
    Q_OBJECT
public:
    enum class Group { None, NoConnection, Login, Revising, NoIncomplete, NoFeedback };
    static constexpr double kExpandedHeight = 280;

    explicit AlbumProofingContextView(QWidget *parent = nullptr);
    ~AlbumProofingContextView() override;
    void customInit();

    AlbumProofingProtocol *proofingDelegate() const { return m_delegate; }
    void setProofingDelegate(AlbumProofingProtocol *delegate); // not owned
    /// The clock of the day texts (tests); the system's otherwise.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    void updateWithProofingInfo(const std::optional<QVariantMap> &info);
    double proofingViewHeight() const;
    void updateUIElements();
    void setAlbumURL();
    QString convertTimestampToLocalisedDayString(double timestamp) const;
    void internetConnetionHasAppear();
    void internetConnetionHasDisappear();
    void spreadElementsCloudProofingTaskDidChange();
    void openAlbumURLButtonPressed();
    void openManageURLButtonPressed();

    Group activeGroup() const { return m_activeGroup; }
    std::optional<QVariantMap> proofingInfoDictionary() const { return m_info; }
    QLabel *incompleateSpreadsTextField() const { return m_incompleteLine; }
    QLabel *lastDraftUploadTextField() const { return m_lastDraftLine; }
    QLabel *lastFeedbackSubmittedTextField() const { return m_lastFeedbackLine; }
    QLabel *messageTextField() const { return m_messageLine; }
    QPushButton *openAlbumURLButton() const { return m_albumLink; }
    StartRevisingButton *startProofingButton() const { return m_startButton; }
    StartRevisingButton *loginProofingButton() const { return m_loginButton; }
    bool lastUpdateBlockShown() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    qint64 incompleteCount() const;
    double timestampValue(const char *key) const;
    void showGroup(Group group);
    void placeGroup();

    AlbumProofingProtocol *m_delegate = nullptr; // not owned
    std::function<QDateTime()> m_clock;
    std::optional<QVariantMap> m_info;
    bool m_isNetworkConnection = false;
    Group m_activeGroup = Group::None;
    QWidget *m_groupView = nullptr;
    QLabel *m_messageLine = nullptr;
    QLabel *m_incompleteLine = nullptr;
    StartRevisingButton *m_startButton = nullptr;
    StartRevisingButton *m_loginButton = nullptr;
    QWidget *m_lastUpdateView = nullptr;
    QLabel *m_lastDraftLine = nullptr;
    QLabel *m_lastFeedbackLine = nullptr;
    QPushButton *m_albumLink = nullptr;
    QPushButton *m_manageLink = nullptr;
};
