#include "TemplateLibrary.h"
#include "ArchivedText_p.h"
#include "TemplateLibraryPopularity_p.h"

#include <foundation/EncryptedContainer.h>
#include <platform/FileWriting.h>
#include <platform/NotificationCenter.h>

#include <QFile>
#include <QObject>
#include <QThread>
#include <QTimer>

namespace {

// The timer and the observer are QObjects of the thread that made them; a library let go
// elsewhere (an opening project's queue) hands them back to that thread to be deleted.
template <typename T>
void releaseOnOwningThread(std::unique_ptr<T> &object)
{
    if (!object)
        return;
    if (object->thread() == QThread::currentThread()) {
        object.reset();
        return;
    }
    object.release()->deleteLater();
}

// Absent texts are archived as the null object, as the platform writes a nil object.
} // namespace

TemplateLibrary::TemplateLibrary()
    : m_popularity(std::make_unique<PopularityStores>())
{
}

TemplateLibrary::TemplateLibrary(KeyedUnarchiver &coder)
    : m_popularity(std::make_unique<PopularityStores>())
{
    m_isUsers = coder.decodeBool(QStringLiteral("custom"));
    m_name = coder.decodeString(QStringLiteral("name"));
    m_pageOrientation = coder.decodeInt32(QStringLiteral("orientation"));
    m_pageWidth = coder.decodeFloat(QStringLiteral("width"));
    m_pageHeight = coder.decodeFloat(QStringLiteral("height"));
    m_libraryId = coder.decodeString(QStringLiteral("library_id"));
    m_displayName = coder.decodeString(QStringLiteral("library_display_name"));
    m_shortDisplayName = coder.decodeString(QStringLiteral("library_short_display_name"));
    m_authorName = coder.decodeString(QStringLiteral("author_name"));
    m_authorEmail = coder.decodeString(QStringLiteral("author_email"));
    m_authorWebsite = coder.decodeString(QStringLiteral("author_website"));
    m_authorMetadata = coder.decodeString(QStringLiteral("author_metadata"));
    m_physicalSpreadSize = QSizeF(coder.decodeFloat(QStringLiteral("physical_spread_width")),
                                  coder.decodeFloat(QStringLiteral("physical_spread_height")));
    m_albumTypeDependent = coder.decodeBool(QStringLiteral("album_type_dependent"));
    updateSpreadSize();
}

TemplateLibrary::~TemplateLibrary()
{
    // Cut the callbacks first: a timer or observer handed to its thread for deletion must not
    // call back into this library meanwhile.
    if (m_terminationObserver)
        NotificationCenter::defaultCenter().removeObserver(m_terminationObserver.get());
    if (m_saveTimer)
        QObject::disconnect(m_saveTimer.get(), nullptr, nullptr, nullptr);
    releaseOnOwningThread(m_saveTimer);
    releaseOnOwningThread(m_terminationObserver);
}

void TemplateLibrary::updateSpreadSize()
{
    m_spreadWidth = m_pageWidth * 2;
    m_spreadHeight = m_pageHeight;
}

void TemplateLibrary::readUserInfo()
{
    readLikes();
    readPopularity();
    startSaveTimer();
    registerNotification();
}

void TemplateLibrary::startSaveTimer()
{
    if (m_saveTimer)
        QObject::disconnect(m_saveTimer.get(), nullptr, nullptr, nullptr);
    releaseOnOwningThread(m_saveTimer);
    m_saveTimer = std::make_unique<QTimer>();
    m_saveTimer->setInterval(m_saveInterval);
    // The library outlives its timer, which it owns; the timer is the context.
    QObject::connect(m_saveTimer.get(), &QTimer::timeout, m_saveTimer.get(),
                     [this] { saveData(); });
    m_saveTimer->start();
}

void TemplateLibrary::setSaveInterval(int milliseconds)
{
    m_saveInterval = milliseconds;
    if (m_saveTimer)
        m_saveTimer->setInterval(milliseconds);
}

bool TemplateLibrary::isSaveTimerActive() const
{
    return m_saveTimer && m_saveTimer->isActive();
}

void TemplateLibrary::saveData()
{
    saveLikes();
    savePopularity();
}

void TemplateLibrary::registerNotification()
{
    if (m_terminationObserver)
        return;
    m_terminationObserver = std::make_unique<QObject>();
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kApplicationWillTerminateNotification), m_terminationObserver.get(),
        [this](const Notification &notification) {
            if (notification.name == QLatin1String(kApplicationWillTerminateNotification))
                applicationWillTerminate();
        });
}

void TemplateLibrary::applicationWillTerminate()
{
    saveData();
}

std::optional<QByteArray> TemplateLibrary::readDataFromFile(const QString &filePath,
                                                            const QString &password)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray container = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    std::optional<QByteArray> plain = EncryptedContainer::dataFromContainer(container, password);
    // A cut file shorter than a header opens as empty bytes: that is a damaged file too.
    if (plain && plain->isEmpty() && container.size() < EncryptedContainer::HeaderSize)
        return std::nullopt;
    return plain;
}

bool TemplateLibrary::saveData(const QByteArray &data, const QString &filePath,
                               const QString &password, FVError *error)
{
    const std::optional<QByteArray> container =
        EncryptedContainer::containerFromData(data, password, error);
    if (!container)
        return false;
    return FileWriting::writeFile(*container, filePath, {}, error);
}

void TemplateLibrary::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeBool(QStringLiteral("custom"), m_isUsers);
    encodeText(coder, QStringLiteral("name"), m_name);
    coder.encodeInt32(QStringLiteral("orientation"), m_pageOrientation);
    coder.encodeFloat(QStringLiteral("width"), m_pageWidth);
    coder.encodeFloat(QStringLiteral("height"), m_pageHeight);
    encodeText(coder, QStringLiteral("library_id"), m_libraryId);
    encodeText(coder, QStringLiteral("library_display_name"), m_displayName);
    encodeText(coder, QStringLiteral("library_short_display_name"), m_shortDisplayName);
    encodeText(coder, QStringLiteral("author_name"), m_authorName);
    encodeText(coder, QStringLiteral("author_email"), m_authorEmail);
    encodeText(coder, QStringLiteral("author_website"), m_authorWebsite);
    encodeText(coder, QStringLiteral("author_metadata"), m_authorMetadata);
    coder.encodeFloat(QStringLiteral("physical_spread_width"), float(m_physicalSpreadSize.width()));
    coder.encodeFloat(QStringLiteral("physical_spread_height"),
                      float(m_physicalSpreadSize.height()));
    coder.encodeBool(QStringLiteral("album_type_dependent"), m_albumTypeDependent);
}

ArchiveFactory TemplateLibrary::archiveFactory()
{
    return [](KeyedUnarchiver &decoder) -> ArchivablePtr {
        return std::make_shared<TemplateLibrary>(decoder);
    };
}
