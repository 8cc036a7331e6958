#pragma once
#include "SoftwareUpdater.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
namespace Http {
class Client;
class Exchange;
struct Reply;
} // namespace Http

/// One version offered by the update feed.
struct UpdateFeedEntry
{
    QString version; // "2.1.14"
    QString build;   // "16009100", may be empty
    QUrl page;       // the download page, opened in the web browser
    friend bool operator==(const UpdateFeedEntry &, const UpdateFeedEntry &) = default;
};

/// The software-update check of this build: it reads the feed
/// `<updates><update version="..." build="..." page="https://..."/></updates>` and, when it
/// offers a newer version, tells the user and offers to open its download page (https only).
/// Nothing is downloaded besides the feed. The feed must come over https (plain http only from
/// the loopback address).
class FeedUpdateChecker final : public QObject, public SoftwareUpdater
{
    Q_OBJECT
public:
    explicit FeedUpdateChecker(QObject *parent = nullptr);
    ~FeedUpdateChecker() override;

    void setFeedURL(const QUrl &url) override;
    QUrl feedURL() const override { return m_feedURL; }
    void setUpdateCheckInterval(double seconds) override;
    double updateCheckInterval() const override { return m_interval; }
    void setDelegate(SoftwareUpdaterDelegate *delegate) override { m_delegate = delegate; }
    void checkForUpdates() override;
    /// An automatic check: only when the delegate allows it, and silent unless a newer
    /// version is offered.
    void checkForUpdatesInBackground();

    /// The newest entry of a feed whose page can be opened, none when it offers none;
    /// `readable` tells whether it read at all (a DTD is refused).
    static std::optional<UpdateFeedEntry> newestEntry(const QByteArray &feed,
                                                      bool *readable = nullptr);
    /// Whether the entry is newer than version `version` build `build`.
    static bool isNewer(const UpdateFeedEntry &entry, const QString &version, const QString &build);
    /// Feeds this checker reads from.
    static bool isAllowedFeedURL(const QUrl &url);
    /// Download pages it opens (https with a host); an entry with another page is not offered.
    static bool isOpenablePage(const QUrl &url);

    /// Called with every finished check (for the log and tests): found entry or none, and the
    /// error text of a failed one.
    void setCheckFinishedHandler(
        std::function<void(const std::optional<UpdateFeedEntry> &, const QString &error)> handler)
    {
        m_checkFinished = std::move(handler);
    }

    /// The most a feed may hold, counted on the bytes read (after any transfer compression).
    static constexpr qint64 kMaxFeedBytes = 1 << 20;
    /// How long a check may take in all: a feed that trickles in is given up after this.
    static constexpr int kDefaultCheckDeadlineMilliseconds = 90'000;
    void setCheckDeadlineMilliseconds(int milliseconds) { m_deadlineMilliseconds = milliseconds; }

private:
    void fetch(bool userInitiated);
    void finished(const Http::Reply *reply, bool userInitiated);
    /// What the user is told of a failed check (a whole sentence); empty when `error` is.
    QString failureText(const Http::Reply *reply, const QString &error) const;
    void showUpdateAvailable(const UpdateFeedEntry &entry);

    std::unique_ptr<Http::Client> m_network;       // made with the first check
    QTimer *m_timer = nullptr;                     // child
    QPointer<Http::Exchange> m_reply;              // the running check
    bool m_userWaiting = false; // the running check is answered as one the user asked for
    int m_deadlineMilliseconds = kDefaultCheckDeadlineMilliseconds;
    SoftwareUpdaterDelegate *m_delegate = nullptr; // not owned
    QUrl m_feedURL;
    double m_interval = 0.0;
    std::function<void(const std::optional<UpdateFeedEntry> &, const QString &)> m_checkFinished;
};
