#pragma once
#include "LayoutConstraint.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CloudProofingManagerInterface;
class QAbstractButton;
class QLabel;
class QPushButton;
class TransparentBackgroundButtonCell;

/// What a recent-project row reads outside itself.
struct RecentProjectRowServices
{
    CloudProofingManagerInterface *cloudProofingManager = nullptr; // not owned
    /// The web service can be reached now.
    std::function<bool()> isNetworkConnection;
    /// The program's proofing login is active (its logout command is enabled).
    std::function<bool()> isProofingLoginActive;
};

/// One row of the start window's recent projects: the project's name and, for a project sent
/// to cloud proofing, its state from the last refresh (a status text with an icon, links to the
/// preview and management pages, a login-required link, or a no-internet note). It reads the
/// stored proofing properties from the cloud-proofing manager and never asks the web service
/// itself. It follows the web service's reachability while it exists. Main thread only.
///
/// The notes beside the name stand at the right of the row; each shown note's left rule has
/// priority 750 and each hidden one 250, and the name ends just before the visible note with
/// the same margin on both sides.
class ResentProjectTableCellView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kIdentifier = "ResentProjectTableCellView";
    static constexpr int kRowHeight = 22;
    static constexpr int kMargin = 8;
    static constexpr int kIconSize = 16;

    /// Status kinds of "album_status_label_type": "ok", "alert", "waiting", anything else.
    enum ProofingType : qint32 {
        ProofingOk = 0,
        ProofingAlert = 1,
        ProofingWaiting = 2,
        NoType = 3
    };
    static qint32 getProofingTypeForString(const QString &type);
    /// "check_icon", "alert_icon", "clock_icon"; empty for no kind.
    static QString iconNameForProofingType(qint32 type);

    explicit ResentProjectTableCellView(RecentProjectRowServices services,
                                        QWidget *parent = nullptr);
    ~ResentProjectTableCellView() override;

    /// A new row, set up and named with its identifier.
    static std::unique_ptr<ResentProjectTableCellView> loadResentProjectTableCellView(
        RecentProjectRowServices services);

    void customInit();
    void initCloudProofingLoginRequiredTextField();
    void updateCloudProofingButtons();
    void openProofingPage(QAbstractButton *sender);
    void onCloudProofingLoginRequiredClick();
    /// Shows the recent document whose absolute address ("file:" with percent escapes) is
    /// `projectURLText`.
    void updateWithProjectPath(const QString &projectURLText);
    void updateCloudProofingStateInfo();
    void mouseEntered();
    void mouseExited();
    void internetConnetionHasAppear();
    void internetConnetionHasDisappear();
    void setCloudProofingLoginRequiredHidden(bool hidden);
    void setCloudProofingStateTextFieldHidden(bool hidden);
    void setNoInternetConnectionButtonHidden(bool hidden);

    QString identifier() const { return objectName(); }
    bool isNetworkConnection() const { return m_isNetworkConnection; }
    const std::optional<QVariantMap> &cloudProofingDictionary() const
    {
        return m_cloudProofingDictionary;
    }
    /// The icon the manage button shows now ("settings_icon" under the pointer); empty for none.
    QString manageButtonImageName() const { return m_manageButtonImageName; }

    QLabel *projectNameTextField() const { return m_projectNameTextField; }
    QLabel *cloudProofingStateTextField() const { return m_cloudProofingStateTextField; }
    QPushButton *cloudProofingPreviewPageButton() const { return m_cloudProofingPreviewPageButton; }
    QPushButton *cloudProofingManageButton() const { return m_cloudProofingManageButton; }
    QPushButton *noInternetConnectionButton() const { return m_noInternetConnectionButton; }
    QPushButton *cloudProofingLoginRequired() const { return m_cloudProofingLoginRequired; }
    TransparentBackgroundButtonCell *cloudProofingLoginRequiredCell() const
    {
        return m_loginRequiredCell;
    }
    LayoutConstraint textWidthConstraint() const { return m_textWidthConstraint; }
    LayoutConstraint noInternetConnectionLeftConstraint() const
    {
        return m_noInternetConnectionLeftConstraint;
    }
    LayoutConstraint cloudProofingLoginRequiredLeftConstraint() const
    {
        return m_cloudProofingLoginRequiredLeftConstraint;
    }
    LayoutConstraint cloudProofingStateLeftConstraint() const
    {
        return m_cloudProofingStateLeftConstraint;
    }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool isReachable() const;
    bool isProofingLoginActive() const;
    qint64 proofingStatus() const;
    void setManageButtonImage(const QString &imageName);
    /// Places the notes at the right of the row and the name before them.
    void layoutSubtreeIfNeeded();
    void setNameWidthBefore(const QWidget *note);

    RecentProjectRowServices m_services;
    QLabel *m_projectNameTextField = nullptr;
    QLabel *m_cloudProofingStateTextField = nullptr;
    QPushButton *m_cloudProofingPreviewPageButton = nullptr;
    QPushButton *m_cloudProofingManageButton = nullptr;
    QPushButton *m_noInternetConnectionButton = nullptr;
    QPushButton *m_cloudProofingLoginRequired = nullptr;
    TransparentBackgroundButtonCell *m_loginRequiredCell = nullptr; // child
    LayoutConstraint m_textWidthConstraint;
    LayoutConstraint m_noInternetConnectionLeftConstraint;
    LayoutConstraint m_cloudProofingLoginRequiredLeftConstraint;
    LayoutConstraint m_cloudProofingStateLeftConstraint;
    QString m_projectName;
    QString m_manageButtonImageName;
    bool m_isNetworkConnection = false;
    bool m_initialized = false;
    bool m_isHovered = false;
    std::optional<QVariantMap> m_cloudProofingDictionary;
};
