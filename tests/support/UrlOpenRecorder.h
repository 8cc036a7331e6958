#pragma once
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

/// Records the addresses the program asks the desktop to open, for one scheme, instead of
/// starting a browser.
class UrlOpenRecorder final : public QObject
{
    Q_OBJECT
public:
    explicit UrlOpenRecorder(const QString &scheme)
        : m_scheme(scheme)
    {
        QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlOpenRecorder() override { QDesktopServices::unsetUrlHandler(m_scheme); }
    QList<QUrl> urls() const { return m_urls; }

public Q_SLOTS:
    void open(const QUrl &url) { m_urls << url; }

private:
    QString m_scheme;
    QList<QUrl> m_urls;
};
