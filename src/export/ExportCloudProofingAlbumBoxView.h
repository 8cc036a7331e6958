#pragma once
#include <ui/controls/CustomExportBoxView.h>

#include <QString>
#include <QVariantMap>

#include <optional>

class QCheckBox;
class QComboBox;
class QPushButton;

/// The cloud-proofing box of the export window: the target album (new, existing, or the one
/// last published to) and the sharpening of the cloud-proofing images.
class ExportCloudProofingAlbumBoxView final : public CustomExportBoxView
{
    Q_OBJECT
public:
    static constexpr int kBoxHeight = 68;

    explicit ExportCloudProofingAlbumBoxView(QWidget *parent = nullptr);
    ~ExportCloudProofingAlbumBoxView() override;

    void setStoredValues(const QVariantMap &storedValues) override;
    void setPublishCloudProofingAlbumName(const std::optional<QString> &name,
                                          const std::optional<QString> &packageId);
    /// 0 a new album, 1 an existing album picked on the service's page, 2 the published one.
    qint64 cloudProofingExportType() const;
    std::optional<QString> exportCloudProofingAlbumPublishId() const;
    QVariantMap storeDictionary() const;
    qint64 sharpenPreset() const { return m_sharpenPreset; }
    void setSharpenPreset(qint64 preset);
    /// Opens the information page (a setting) in the browser.
    void openInfoButtonURL();

    QCheckBox *stateButton() const { return m_stateButton; }
    QComboBox *albumNameButton() const { return m_exportCloudProofingAlbumNameButton; }
    QComboBox *sharpenButton() const { return m_sharpenButton; }
    QPushButton *infoButton() const { return m_exportCloudProofingInfoButton; }

private:
    QCheckBox *m_stateButton = nullptr;
    QComboBox *m_exportCloudProofingAlbumNameButton = nullptr;
    QComboBox *m_sharpenButton = nullptr;
    QPushButton *m_exportCloudProofingInfoButton = nullptr;
    std::optional<QString> m_publishName;
    std::optional<QString> m_publishId;
    qint64 m_sharpenPreset = 0;
};
