#include "CloudProofingRecord.h"

#include <platform/VariantKind.h>

namespace {

bool isRecordNumber(const QVariant &value)
{
    const VariantKind kind = variantKind(value);
    return kind == VariantKind::Boolean || kind == VariantKind::SignedInteger
           || kind == VariantKind::UnsignedInteger || kind == VariantKind::Real;
}

/// The integer value of a number or of a text that starts with one, as the service may send
/// either.
qint64 recordInteger(const QVariantMap &record, const char *key)
{
    const QVariant value = record.value(QLatin1String(key));
    if (isRecordNumber(value))
        return value.toLongLong();
    if (value.typeId() == QMetaType::QString)
        return qint64(value.toString().trimmed().toDouble());
    return 0;
}

double recordReal(const QVariantMap &record, const char *key)
{
    const QVariant value = record.value(QLatin1String(key));
    if (isRecordNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString)
        return value.toString().trimmed().toDouble();
    return 0.0;
}

QString recordText(const QVariantMap &record, const char *key)
{
    const QVariant value = record.value(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

namespace CloudProofingRecord {

qint64 cloudProofingStatus(const QVariantMap &record)
{
    return recordInteger(record, "proofing_status");
}

QString cloudProofingAlbumPreviewUrl(const QVariantMap &record)
{
    return recordText(record, "album_preview_url");
}

QString cloudProofingAlbumManageUrl(const QVariantMap &record)
{
    return recordText(record, "album_manage_url");
}

QString cloudProofingAlbumShortUrlString(const QVariantMap &record)
{
    return recordText(record, "album_short_url");
}

double cloudProofingLastDraftUploadTimestamp(const QVariantMap &record)
{
    return recordReal(record, "last_draft_upload_timestamp");
}

double cloudProofingLastFeedbackTimestamp(const QVariantMap &record)
{
    return recordReal(record, "last_feedback_timestamp");
}

qint64 cloudProofingTotalIncompleteTasks(const QVariantMap &record)
{
    return recordInteger(record, "total_incomplete_tasks_count");
}

qint64 cloudProofingTotalUnreadClientComments(const QVariantMap &record)
{
    return recordInteger(record, "total_unread_client_comments_count");
}

bool cloudProofingIsOutdatedAlbum(const QVariantMap &record)
{
    return recordInteger(record, "is_outdated") == 1;
}

QString cloudProofingProjectIdKey(const QVariantMap &record)
{
    return recordText(record, "fv_project_id");
}

void setCloudProofingTotalIncompleteTasks(QVariantMap &record, qint64 count)
{
    record.insert(QStringLiteral("total_incomplete_tasks_count"), count);
}

void markAsLoggedOut(QVariantMap &record)
{
    record.insert(QStringLiteral("proofing_status"), qint64(0));
}

} // namespace CloudProofingRecord
