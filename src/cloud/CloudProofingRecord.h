#pragma once
#include <QString>
#include <QVariantMap>

/// Typed reading of a proofing properties record: the map the service reports for one proofing
/// album, kept per project in the proofing store. Absent or mistyped values read as 0 or empty.
namespace CloudProofingRecord {

/// "proofing_status": the album's state as the service reports it; 0 also after the logged-out
/// marking; 5 makes a refresh remove the project's proofing identity.
qint64 cloudProofingStatus(const QVariantMap &record);
QString cloudProofingAlbumPreviewUrl(const QVariantMap &record);
QString cloudProofingAlbumManageUrl(const QVariantMap &record);
QString cloudProofingAlbumShortUrlString(const QVariantMap &record);
/// Seconds since 1970.
double cloudProofingLastDraftUploadTimestamp(const QVariantMap &record);
double cloudProofingLastFeedbackTimestamp(const QVariantMap &record);
qint64 cloudProofingTotalIncompleteTasks(const QVariantMap &record);
qint64 cloudProofingTotalUnreadClientComments(const QVariantMap &record);
/// "is_outdated" is exactly 1.
bool cloudProofingIsOutdatedAlbum(const QVariantMap &record);
/// "fv_project_id": the project id the service holds for the album.
QString cloudProofingProjectIdKey(const QVariantMap &record);

void setCloudProofingTotalIncompleteTasks(QVariantMap &record, qint64 count);
/// Status 0: nobody is logged in, or the service did not list the album.
void markAsLoggedOut(QVariantMap &record);

} // namespace CloudProofingRecord
