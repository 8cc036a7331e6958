#pragma once
#include <QString>

class ExportCloudProofingPanelInterface;

/// What the cloud-proofing panel tells the export window. Main thread.
class ExportCloudProofingProtocol
{
public:
    virtual ~ExportCloudProofingProtocol() = default;
    /// The page chose the album to upload into.
    virtual void cloudProofingPanelReciveAlbumName(ExportCloudProofingPanelInterface *panel,
                                                   const QString &albumName,
                                                   const QString &albumPackageId) = 0;
    virtual void cloudProofingPanelRecivedLoginToken(ExportCloudProofingPanelInterface *panel) = 0;
    /// 1 the album was uploaded and has a package identifier; anything else it was not.
    virtual void cloudProofingPanelClosedWithState(ExportCloudProofingPanelInterface *panel,
                                                   qint64 state) = 0;
};
