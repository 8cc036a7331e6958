#include "MetricsCollector.h"

#include "MachineIdentifier.h"
#include "MetricsCollector_p.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/FVJSON.h>
#include <foundation/PathsManager.h>
#include <foundation/Utilities.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/CrashReportClient.h>
#include <platform/Dispatch.h>
#include <platform/FileWriting.h>
#include <platform/Log.h>
#include <platform/NotificationCenter.h>
#include <templates/TemplateLayout.h>
#include <webapi/FVWebAPI.h>
#include <webapi/FVWebAPIResponse.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace MetricsJSON {

nlohmann::ordered_json fromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object[it.key().toStdString()] = fromVariant(it.value());
        return object;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        const QVariantList list = value.toList();
        for (const QVariant &item : list)
            array.push_back(fromVariant(item));
        return array;
    }
    default:
        break;
    }
    const std::optional<nlohmann::json> plain = FVJSON::jsonFromVariant(value);
    if (!plain)
        return nullptr;
    return nlohmann::ordered_json::parse(plain->dump());
}

} // namespace MetricsJSON

namespace {

QList<MetricsScreen> metricsSystemScreens()
{
    QList<MetricsScreen> screens;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return screens;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append({.width = double(screen->geometry().width()),
                        .height = double(screen->geometry().height()),
                        .scale = screen->devicePixelRatio(),
                        .isMain = screen == primary});
    return screens;
}

nlohmann::ordered_json metricsScreenObjects(const QList<MetricsScreen> &screens)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const MetricsScreen &screen : screens) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        object["resolution"] = QStringLiteral("%1x%2")
                                   .arg(qint64(screen.width * screen.scale))
                                   .arg(qint64(screen.height * screen.scale))
                                   .toStdString();
        object["main"] = screen.isMain;
        object["scale"] = float(screen.scale);
        list.push_back(object);
    }
    return list;
}

} // namespace

MetricsCollector &MetricsCollector::sharedInstance()
{
    static MetricsCollector *collector =
        new MetricsCollector(MetricsEnvironment(), QCoreApplication::instance());
    return *collector;
}

MetricsCollector::MetricsCollector(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(NotificationFVWebAPIReachable), this,
        [this](const Notification &) { webAPIReachableNotification(); });
}

MetricsCollector::~MetricsCollector()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    waitForRecordings();
}

double MetricsCollector::now() const
{
    return m_environment.now ? m_environment.now()
                             : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QString MetricsCollector::metricsFolder() const
{
    return m_environment.metricsFolder.isEmpty() ? PathsManager::sharedManager().pathMetrics()
                                                 : m_environment.metricsFolder;
}

QString MetricsCollector::applicationSupportFolder() const
{
    return m_environment.applicationSupportFolder.isEmpty()
               ? PathsManager::sharedManager().pathApplicationSupport()
               : m_environment.applicationSupportFolder;
}

QString MetricsCollector::machineIdentifier() const
{
    return m_environment.machineIdentifier.isEmpty() ? MachineIdentifier::current()
                                                     : m_environment.machineIdentifier;
}

void MetricsCollector::webAPIReachableNotification()
{
    sendMetricsToServer();
}

MetricsCollector::DocumentValues MetricsCollector::documentValues(FVProjectDocument *document) const
{
    DocumentValues values;
    AlbumManager *album = document->albumManager();
    const ImagesManager *images = document->imagesManager();
    auto add = [&values](const char *key, nlohmann::ordered_json value) {
        values.leading.emplace_back(key, std::move(value));
    };
    if (!document->projectUUID().isEmpty())
        add("album_uuid", document->projectUUID().toStdString());
    add("project_editing_total_time", document->projectEditingTime());
    if (album) {
        add("export_counter", album->exportAlbumCounter() + 1);
    }
    add("export_time", qint64(std::trunc(now())));
    if (album)
        add("spreads_count", qint64(album->spreadsForCurrentPublishingDestination().size()));
    if (images) {
        add("photos_count", qint64(images->allImageUUIDs().size()));
        add("photos_used", images->imagesOnSpreadsCount());
    }
    add("system_version", systemVersionText().toStdString());
    add("custom_spreads_count", MetricsJSON::fromVariant(customTemplateCount(document)));
    add("custom_preset_name", album ? MetricsJSON::fromVariant(customPresetName(album))
                                    : nlohmann::ordered_json(nullptr));
    add("rotated_frames_count", rotatedFramesCount(document));
    add("screen", metricsScreenObjects(m_environment.screens ? m_environment.screens()
                                                             : metricsSystemScreens()));
    if (album)
        add("album_specifications", MetricsJSON::fromVariant(albumSpecificationMetrics(document)));
    values.exportOptions = MetricsJSON::fromVariant(exportOptions(document));
    values.usedImagePaths = pathsOfUsedImagesInProject(document);
    values.libraryNames = document->arrayLibrariesNames();
    if (!document->fileURL().isEmpty())
        values.projectPath = document->fileURL().path();
    return values;
}

std::optional<QByteArray> MetricsCollector::recordJSON(const DocumentValues &values) const
{
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    for (const auto &[key, value] : values.leading)
        record[key] = value;
    if (const std::optional<QVariantMap> profile = getSystemProfile())
        record["system_profile"] = MetricsJSON::fromVariant(*profile);
    record["application_version"] = getSystemVersionString().toStdString();
    record["application_settings"] = MetricsJSON::fromVariant(applicationSettings());
    record["export_options"] = values.exportOptions;
    record["mouse_devices"] = MetricsJSON::fromVariant(readUserMouseDetail());
    try {
        const std::string text = record.dump();
        return QByteArray(text.data(), qsizetype(text.size()));
    } catch (const nlohmann::json::exception &) {
        FV_REPORT(QStringLiteral("error"),
                  QStringLiteral("could not create json data from dictionary:\n ") +
                      QString::fromStdString(record.dump(-1, ' ', false,
                                                         nlohmann::json::error_handler_t::replace)));
        return std::nullopt;
    }
}

std::optional<QString> MetricsCollector::createJsonStringMetricsWithDocument(
    FVProjectDocument *document)
{
    if (!document)
        return std::nullopt;
    const std::optional<QByteArray> json = recordJSON(documentValues(document));
    if (!json)
        return std::nullopt;
    return QString::fromUtf8(*json);
}

void MetricsCollector::exportMetricsFromDocument(FVProjectDocument *document)
{
    if (!document) {
        FV_LOG(QStringLiteral("Document could not be nil"));
        return;
    }
    const DocumentValues values = documentValues(document);
    ++m_recordingsInFlight;
    QPointer<MetricsCollector> self(this);
    Dispatch::concurrentAsync([self, values] {
        if (self)
            self->recordInBackground(values);
    });
}

void MetricsCollector::recordInBackground(const DocumentValues &values)
{
    struct Done
    {
        std::atomic<int> &count;
        ~Done() { --count; }
    } done{m_recordingsInFlight};
    const std::optional<QByteArray> json = recordJSON(values);
    // A record that is no JSON is not stored.
    if (!json || json->isEmpty())
        return;
    FVError error;
    const std::optional<QByteArray> container = EncryptedContainer::containerFromData(
        *json, BuiltInPasswords::password(PasswordRole::Log), &error);
    if (!container) {
        const QString text = QStringLiteral("Could not encrypt data. Error: %1").arg(error.message);
        FV_LOG(text);
        FV_REPORT(QStringLiteral("error"), text);
        return;
    }
    const QString folder = metricsFolder();
    PathsManager::checkFolderExistsAtPath(folder);
    const QString path = QDir(folder).filePath(createFileName());
    if (!FileWriting::writeFile(*container, path, {}, &error)) {
        const QString text =
            QStringLiteral("Could not write metrics file to path. Error: %1").arg(error.message);
        FV_LOG(text);
        FV_REPORT(QStringLiteral("error"), text);
        return;
    }
    FVWebAPI &client = m_environment.webAPI ? *m_environment.webAPI : FVWebAPI::sharedInstance();
    if (client.isNetworkConnection())
        sendMetricsToServer();
}

void MetricsCollector::waitForRecordings()
{
    while (m_recordingsInFlight.load() > 0)
        QThread::msleep(5);
}

void MetricsCollector::sendMetricsToServer()
{
    Dispatch::main(this, [this] { uploadNewestFile(); });
}

void MetricsCollector::uploadNewestFile()
{
    // One upload at a time, so that no file goes twice when triggers meet.
    if (m_uploadInFlight)
        return;
    const double failedAt = DefaultsCenter::sharedInstance().unsuccessfulSendingMetrics();
    if (failedAt > 1.0 && now() - failedAt <= kUploadPause)
        return;
    const QStringList files = getSortedByDateContentOfFolder(metricsFolder());
    // Newest first; entries that cannot be read (folders, unreadable or empty files) are skipped.
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        const QString path = *it;
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty())
            continue;
        m_uploadInFlight = true;
        FVWebAPI &client =
            m_environment.webAPI ? *m_environment.webAPI : FVWebAPI::sharedInstance();
        QPointer<MetricsCollector> self(this);
        client.submitMetricsData(bytes, QFileInfo(path).fileName(),
                                 [self, path](const QVariantMap &reply) {
                                     // A reply that is no success record keeps the file.
                                     const bool delivered =
                                         !FVWebAPIResponse::doesContainWebAPIErrorResponse(reply)
                                         && FVWebAPIResponse::hasStatus(reply, 1);
                                     if (self)
                                         Dispatch::main(self, [self, path, delivered] {
                                             self->uploadFinished(path, delivered);
                                         });
                                 });
        return;
    }
}

void MetricsCollector::uploadFinished(const QString &path, bool delivered)
{
    m_uploadInFlight = false;
    if (!delivered) {
        DefaultsCenter::sharedInstance().setUnsuccessfulSendingMetrics(now());
        return;
    }
    QFile::remove(path);
    uploadNewestFile();
}

QVariantMap MetricsCollector::customTemplateCount(FVProjectDocument *document) const
{
    qint64 total = 0;
    QStringList keys;
    if (const AlbumManager *album = document->albumManager()) {
        for (const SpreadElementPtr &spread : album->arrayPrintSpreads()) {
            if (!spread)
                continue;
            const TemplateLayoutPtr layout = spread->originalLayout();
            if (layout && layout->isCustomTemplate()) {
                ++total;
                keys.append(layout->uniqueKey());
            }
        }
    }
    qint64 used = 0;
    if (const DBLibraryWrapper *index = document->projectLibraryWrapper(); index && !keys.isEmpty())
        used = index->customSavedTemplateCount(keys);
    return {{QStringLiteral("spreads_using_custom_templates"), used},
            {QStringLiteral("total"), total}};
}

QVariant MetricsCollector::customPresetName(const AlbumManager *album) const
{
    if (album && album->isCustomAlbumSpecification()) {
        const std::optional<QString> name =
            AlbumSpecification(album->specificationsOptions()).cutomPresetName();
        if (name)
            return *name;
    }
    return QVariant();
}

qint64 MetricsCollector::rotatedFramesCount(FVProjectDocument *document) const
{
    qint64 count = 0;
    if (const AlbumManager *album = document->albumManager()) {
        for (const TimelineElementPtr &element : album->arrayTimelineElements()) {
            const double angle = element ? element->rotateAngle() : 0.0;
            if (angle != 0.0 || std::isnan(angle))
                ++count;
        }
    }
    return count;
}

QStringList MetricsCollector::pathsOfUsedImagesInProject(FVProjectDocument *document) const
{
    QStringList paths;
    const ImagesManager *images = document->imagesManager();
    if (!images)
        return paths;
    const std::optional<QList<ImageResource *>> resources =
        images->imageResourcesWithUUIDs(images->allImageUUIDs());
    if (!resources)
        return paths;
    for (const ImageResource *resource : *resources) {
        if (resource)
            paths.append(resource->pathToOriginalFile());
    }
    return paths;
}

QString MetricsCollector::createFileName() const
{
    const QString date = QLocale(QStringLiteral("en_US"))
                             .toString(QDateTime::fromMSecsSinceEpoch(qint64(now() * 1000.0)),
                                       QStringLiteral("yyyy-MM-dd-HHmmss"));
    return QStringLiteral("%1_%2").arg(date, Utilities::randomStringWithLength(8));
}

QStringList MetricsCollector::getSortedByDateContentOfFolder(const QString &folder)
{
    QStringList paths;
    if (folder.isEmpty())
        return paths;
    QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    for (const QFileInfo &entry : entries)
        paths.append(entry.absoluteFilePath());
    return paths;
}

QStringList MetricsCollector::readAllFilesAtPath(const QString &path)
{
    QStringList entries;
    if (!QFileInfo::exists(path))
        return entries;
    const QDir root(path);
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(root.relativeFilePath(it.next()));
    return entries;
}

void MetricsCollector::saveMetrcisToDesktop(const QString &text)
{
    const QString path = qEnvironmentVariable("HOME") + QStringLiteral("/Desktop/metrics.txt");
    FileWriting::writeFile(text.toUtf8(), path);
}

QVariant MetricsCollector::sanitizeUserDefaultsDictionary(const QVariant &value)
{
    auto sanitizedValue = [](const QVariant &item) -> std::optional<QVariant> {
        switch (item.typeId()) {
        case QMetaType::QVariantMap:
        case QMetaType::QVariantHash:
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return sanitizeUserDefaultsDictionary(item);
        case QMetaType::QString:
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Nullptr:
        case QMetaType::UnknownType: // JSON null
            return item;
        default:
            return std::nullopt;
        }
    };
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash) {
        QVariantMap result;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (const std::optional<QVariant> item = sanitizedValue(it.value()))
                result.insert(it.key(), *item);
        }
        return result;
    }
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        QVariantList result;
        const QVariantList list = value.toList();
        for (const QVariant &element : list) {
            if (const std::optional<QVariant> item = sanitizedValue(element))
                result.append(*item);
        }
        return result;
    }
    return QVariant();
}
