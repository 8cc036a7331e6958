#include "FVWebAPI.h"

#include "FVWebAPIResponse.h"
#include "UploadPacking.h"
#include "WebRequestFraming.h"

#include <platform/Assert.h>

namespace {

const QString kCompression = QStringLiteral("compression");
const QString kGzip = QStringLiteral("gzip");

/// The packed upload text of `data`; zlib failing on a buffer in memory is a broken invariant.
QString packed(const QByteArray &data)
{
    const std::optional<QString> text = UploadPacking::packedUploadText(data);
    FV_ASSERT(text.has_value(), QStringLiteral("Upload data could not be compressed."));
    return *text;
}

} // namespace

void FVWebAPI::submitCrashReport(const QByteArray &report, const QString &fileName,
                                 const QString &hardwareID, CompletionBlock completion)
{
    FV_ASSERT(!report.isNull(), QStringLiteral("Crash report data should not be nil."));
    FV_ASSERT(!report.isEmpty(), QStringLiteral("Crash report data should be longer than 0."));
    FV_ASSERT(!fileName.isNull(), QStringLiteral("Crash report file name should not be nil."));
    FV_ASSERT(!fileName.isEmpty(),
              QStringLiteral("Crash report file name should be longer than 0."));
    QVariantMap values{{QStringLiteral("file_name"), fileName},
                       {kCompression, kGzip},
                       {QStringLiteral("crash_data"), packed(report)}};
    if (!hardwareID.isEmpty())
        values.insert(QStringLiteral("hardware_id"), hardwareID);
    performRequestWithPath(QStringLiteral("logs/submit_debug_info"), values, GeneralRequestType,
                           std::move(completion));
}

void FVWebAPI::submitMetricsData(const QByteArray &data, const QString &fileName,
                                 CompletionBlock completion)
{
    FV_ASSERT(!data.isNull(), QStringLiteral("Metrics data should not be nil."));
    FV_ASSERT(!data.isEmpty(), QStringLiteral("Metrics data should be longer than 0."));
    FV_ASSERT(!fileName.isNull(), QStringLiteral("Metrics file name should not be nil."));
    FV_ASSERT(!fileName.isEmpty(), QStringLiteral("Metrics file name should be longer than 0."));
    const QVariantMap values{{QStringLiteral("file_name"), fileName},
                             {kCompression, kGzip},
                             {QStringLiteral("metrics_info"), packed(data)}};
    performRequestWithPath(QStringLiteral("logs/submit_metrics"), values, GeneralRequestType,
                           std::move(completion));
}

void FVWebAPI::submitApplicationConfigurationStateFile(const QByteArray &file,
                                                       const QString &hardwareID,
                                                       TokenCompletionBlock completion)
{
    FV_ASSERT(!file.isNull(),
              QStringLiteral("Application Configuration State File could not be nil."));
    FV_ASSERT(!file.isEmpty(),
              QStringLiteral("Application Configuration State File should be longer than 0."));
    FV_ASSERT(completion != nullptr, QStringLiteral("Completion block should not be nil."));
    const QVariantMap values{{QStringLiteral("configuration_state_file"), packed(file)},
                             {kCompression, kGzip},
                             {QStringLiteral("os"), QStringLiteral("mac")},
                             {QStringLiteral("hardware_id"), hardwareID}};
    performRequestWithPath(
        QStringLiteral("feedback/submit_application_state"), values, GeneralRequestType,
        [completion = std::move(completion)](const QVariantMap &response) {
            QString token = fallbackConfigurationStateToken();
            if (FVWebAPIResponse::hasStatus(response, kWebAPIStatusSuccess)) {
                const QVariant given =
                    FVWebAPIResponse::dataObject(response).toMap().value(QStringLiteral("token"));
                if (given.typeId() == QMetaType::QString && !given.toString().isEmpty())
                    token = given.toString();
            }
            completion(token);
        });
}

void FVWebAPI::retrieveAlbumProperies(const QString &databaseFileName,
                                      AlbumPropertiesCompletionBlock completion)
{
    FV_ASSERT(!databaseFileName.isNull(), QStringLiteral("Data base name could not be nil"));
    FV_ASSERT(!databaseFileName.isEmpty(),
              QStringLiteral("Data base name sould be longer than 0."));
    FV_ASSERT(completion != nullptr, QStringLiteral("Completion block should not be nil."));
    const QVariantMap values{{QStringLiteral("db_file_name"), databaseFileName}};
    performRequestWithPath(
        QStringLiteral("print_companies/check_db_file_update"), values, GeneralRequestType,
        [databaseFileName, completion = std::move(completion)](const QVariantMap &response) {
            if (FVWebAPIResponse::hasStatus(response, kWebAPIStatusSuccess)) {
                completion(databaseFileName, QByteArray());
                return;
            }
            if (FVWebAPIResponse::hasStatus(response, kWebAPIStatusNewerAlbumDatabase)) {
                const QVariantMap data = FVWebAPIResponse::dataObject(response).toMap();
                const QVariant fileName = data.value(QStringLiteral("file_name"));
                // The name becomes a file in the catalogue folder: only a plain catalogue name.
                if (fileName.typeId() == QMetaType::QString
                    && isAlbumPropertiesFileName(fileName.toString())) {
                    const QVariant fileData = data.value(QStringLiteral("file_data"));
                    // Characters outside the Base64 alphabet (line breaks) are skipped.
                    completion(fileName.toString(),
                               fileData.typeId() == QMetaType::QString
                                   ? QByteArray::fromBase64(fileData.toString().toLatin1())
                                   : QByteArray());
                    return;
                }
            }
            completion(QString(), QByteArray());
        });
}

void FVWebAPI::sendLocalTemplateUsage(const QVariantMap &usage, CompletionBlock completion)
{
    performRequestWithPath(QStringLiteral("templates_usage/local_templates_usage"), usage,
                           GeneralRequestType, std::move(completion));
}

void FVWebAPI::retrieveGlobalTemplateUsageWithCompletionBlock(ValueCompletionBlock completion)
{
    FV_ASSERT(completion != nullptr, QStringLiteral("Completion block should not be nil."));
    performRequestWithPath(
        QStringLiteral("templates_usage/global_templates_usage"), {}, GeneralRequestType,
        [completion = std::move(completion)](const QVariantMap &response) {
            completion(FVWebAPIResponse::hasStatus(response, kWebAPIStatusSuccess)
                           ? response.value(QStringLiteral("template_usage"))
                           : QVariant());
        });
}

void FVWebAPI::getFVMessagesListWithCompletionBlock(ValueCompletionBlock completion)
{
    FV_ASSERT(completion != nullptr, QStringLiteral("Completion block should not be nil."));
    const QVariantMap values{{QStringLiteral("locale"), WebRequestFraming::languageCode()}};
    performRequestWithPath(QStringLiteral("fvmsgx/get_message"), values, GeneralRequestType,
                           [completion = std::move(completion)](const QVariantMap &response) {
                               completion(
                                   FVWebAPIResponse::hasStatus(response, kWebAPIStatusSuccess)
                                       ? FVWebAPIResponse::dataObject(response)
                                       : QVariant());
                           });
}
