#include "FVWebAPI.h"

#include "FVWebAPIFileUpload.h"

#include <platform/Assert.h>

namespace {

const QString kProofingPackageIdKey = QStringLiteral("package_id");
const QString kProofingProjectIdKey = QStringLiteral("fv_project_id");
const QString kProofingAccessTokenKey = QStringLiteral("access_token");
const QString kProofingLoginTokenKey = QStringLiteral("login_token");
const QString kProofingDraftNumberKey = QStringLiteral("draft_number");
const QString kProofingSaltKey = QStringLiteral("salt");

void requirePackageId(const QString &packageId)
{
    FV_ASSERT(!packageId.isNull(), QStringLiteral("Package ID could not be nil."));
    FV_ASSERT(!packageId.isEmpty(), QStringLiteral("Package ID could not be empty."));
}

void requireAccessToken(const QString &accessToken)
{
    FV_ASSERT(!accessToken.isNull(), QStringLiteral("Access token could not be nil."));
    FV_ASSERT(!accessToken.isEmpty(), QStringLiteral("Access token could not be empty."));
}

void requireDraftNumber(qint64 draftNumber)
{
    FV_ASSERT(draftNumber > 0, QStringLiteral("Draft number could not be nil."));
}

void insertProjectId(QVariantMap &values, const std::optional<QString> &projectId)
{
    if (projectId)
        values.insert(kProofingProjectIdKey, *projectId);
}

/// The values of the three upload steps that name an access token and a draft.
QVariantMap draftValues(const QString &packageId, const QString &accessToken, qint64 draftNumber,
                        const std::optional<QString> &projectId)
{
    QVariantMap values{{kProofingPackageIdKey, packageId},
                       {kProofingAccessTokenKey, accessToken},
                       {kProofingDraftNumberKey, draftNumber}};
    insertProjectId(values, projectId);
    return values;
}

/// The steps that report on a draft of an upload: they check and send the same values.
void sendDraftReport(FVWebAPI &api, const QString &path, const QString &packageId,
                     const QString &accessToken, qint64 draftNumber,
                     const std::optional<QString> &projectId, FVWebAPI::CompletionBlock completion)
{
    requirePackageId(packageId);
    requireAccessToken(accessToken);
    requireDraftNumber(draftNumber);
    api.performRequestWithPath(path, draftValues(packageId, accessToken, draftNumber, projectId),
                               FVWebAPI::ProofingRequestType, std::move(completion));
}

} // namespace

void FVWebAPI::retrieveCloudProofingUploadUrlForAlbumPackageId(
    const QString &packageId, const QString &salt, const QString &hash, const QString &time,
    bool isUploadIntoExistingAlbum, const std::optional<QString> &projectId,
    CompletionBlock completion)
{
    requirePackageId(packageId);
    QVariantMap values{{kProofingSaltKey, salt},
                       {kProofingPackageIdKey, packageId},
                       {QStringLiteral("hash"), hash},
                       {QStringLiteral("time"), time},
                       {QStringLiteral("upload_to_existent"), isUploadIntoExistingAlbum ? 1 : 0}};
    insertProjectId(values, projectId);
    performRequestWithPath(QStringLiteral("uploads/get_upload_url"), values, ProofingRequestType,
                           std::move(completion));
}

void FVWebAPI::retrieveCloudProofingUploadTokenWithLoginToken(const QString &loginToken,
                                                              CompletionBlock completion)
{
    FV_ASSERT(!loginToken.isNull(), QStringLiteral("Login token could not be nil."));
    FV_ASSERT(!loginToken.isEmpty(), QStringLiteral("Login token could not be empty."));
    performRequestWithPath(QStringLiteral("uploads/get_upload_token"),
                           {{kProofingLoginTokenKey, loginToken}}, ProofingRequestType,
                           std::move(completion));
}

void FVWebAPI::retrieveUploadParametersWithPackageId(const QString &packageId,
                                                     const QString &accessToken,
                                                     const std::optional<QString> &projectId,
                                                     CompletionBlock completion)
{
    requirePackageId(packageId);
    requireAccessToken(accessToken);
    QVariantMap values{{kProofingPackageIdKey, packageId}, {kProofingAccessTokenKey, accessToken}};
    insertProjectId(values, projectId);
    performRequestWithPath(QStringLiteral("uploads/get_upload_params"), values, ProofingRequestType,
                           std::move(completion));
}

void FVWebAPI::reportUploadStartedWithPackageId(const QString &packageId,
                                                const QString &accessToken, qint64 draftNumber,
                                                const std::optional<QString> &projectId,
                                                CompletionBlock completion)
{
    sendDraftReport(*this, QStringLiteral("uploads/report_upload_start"), packageId, accessToken,
                    draftNumber, projectId, std::move(completion));
}

void FVWebAPI::uploadAlbumXml(const QByteArray &albumXml, const QString &packageId,
                              const QString &accessToken, const std::optional<QString> &projectId,
                              qint64 draftNumber, CompletionBlock completion)
{
    FV_ASSERT(!albumXml.isNull(), QStringLiteral("Album XML data could not be nil."));
    FV_ASSERT(!albumXml.isEmpty(), QStringLiteral("Album XML data could not be empty."));
    requirePackageId(packageId);
    requireAccessToken(accessToken);
    requireDraftNumber(draftNumber);
    performRequestWithPath(
        QStringLiteral("uploads/upload_album_xml"),
        draftValues(packageId, accessToken, draftNumber, projectId), ProofingRequestType,
        FVWebAPIFileUpload::defaultFileUploadDictionaryWithFile(albumXml), std::move(completion));
}

void FVWebAPI::reportUploadFinishedWithPackageId(const QString &packageId,
                                                 const QString &accessToken, qint64 draftNumber,
                                                 const std::optional<QString> &projectId,
                                                 CompletionBlock completion)
{
    sendDraftReport(*this, QStringLiteral("uploads/report_upload_end"), packageId, accessToken,
                    draftNumber, projectId, std::move(completion));
}

void FVWebAPI::reportUploadCanceledWithPackageId(const QString &packageId, const QString &salt,
                                                 qint64 draftNumber,
                                                 const std::optional<QString> &projectId,
                                                 CompletionBlock completion)
{
    FV_ASSERT(!packageId.isNull(), QStringLiteral("Album ID could not be nil."));
    FV_ASSERT(!packageId.isEmpty(), QStringLiteral("Album ID could not be empty."));
    FV_ASSERT(!salt.isNull(), QStringLiteral("Salt could not be nil."));
    FV_ASSERT(!salt.isEmpty(), QStringLiteral("Salt could not be empty."));
    // An upload cancelled before the service named its draft cancels the first one.
    const qint64 draft = draftNumber == kDraftNumberNotFound ? 1 : draftNumber;
    QVariantMap values{{kProofingPackageIdKey, packageId},
                       {kProofingSaltKey, salt},
                       {kProofingDraftNumberKey, draft}};
    insertProjectId(values, projectId);
    performRequestWithPath(QStringLiteral("uploads/cancel_upload"), values, ProofingRequestType,
                           std::move(completion));
}

void FVWebAPI::getProofingLoginTokenWithCompletionBlock(CompletionBlock completion)
{
    performRequestWithPath(QStringLiteral("users/get_login_token"), {}, ProofingRequestType,
                           std::move(completion));
}

void FVWebAPI::logoutUserWithCloudProofingToken(const std::optional<QString> &loginToken,
                                                const std::optional<QString> &accessToken,
                                                CompletionBlock completion)
{
    QVariantMap values;
    if (loginToken)
        values.insert(kProofingLoginTokenKey, *loginToken);
    if (accessToken)
        values.insert(kProofingAccessTokenKey, *accessToken);
    performRequestWithPath(QStringLiteral("users/logout"), values, ProofingRequestType,
                           std::move(completion));
}

void FVWebAPI::getProofingPropertiesPackagesData(const QVariantList &packagesData,
                                                 const QString &loginToken,
                                                 CompletionBlock completion)
{
    FV_ASSERT(!packagesData.isEmpty(),
              QStringLiteral("List of package objects could not be empty."));
    FV_ASSERT(!loginToken.isNull(), QStringLiteral("Login Token could not be nil."));
    FV_ASSERT(!loginToken.isEmpty(), QStringLiteral("Login Token could not be empty."));
    const QVariantMap values{{kProofingLoginTokenKey, loginToken},
                             {QStringLiteral("packages_data"), packagesData}};
    performRequestWithPath(QStringLiteral("albums/get_proofing_properties"), values,
                           ProofingRequestType, std::move(completion));
}
