#pragma once
#include <ui/controls/CustomExportBoxView.h>

#include <QSizeF>
#include <QString>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// The proofing box of the export window: folder, format and pixel size of proofing files
/// (width and height kept at the album's aspect ratio) and their overlays.
class ExportProofingAlbumBoxView final : public CustomExportBoxView
{
    Q_OBJECT
public:
    static constexpr int kExpandedHeight = 319;
    static constexpr int kCollapsedHeight = 68;

    explicit ExportProofingAlbumBoxView(QWidget *parent = nullptr);
    ~ExportProofingAlbumBoxView() override;

    void setStoredValues(const QVariantMap &storedValues) override;
    /// The options as stored under "stored_export_proofing_values"; new on every call.
    QVariantMap storeDictionary() const;

    bool shouldDrawGutterLine() const;
    bool shouldDisplaySpreadNumbers() const;
    bool shouldDisplayImageNumbers() const;
    bool shouldDisplayFileNames() const;
    bool shouldDrawWatermark() const;
    qint32 imageNumbersExportType() const;
    QSizeF proofingExportSize() const;
    QString proofingExportFolder() const;
    qint64 exportFileType() const;
    bool showLayoutBleed() const;
    QString watermarkPath() const { return m_watermarkPath; }
    void setWatermarkPath(const QString &path);
    /// The size and watermark check, with its alerts.
    bool validateExportProofingAlbum();
    /// Recomputes the other size field from `field` at the current ratio.
    void updateProofingOutputSizeWithInputTextfield(QLineEdit *field);
    double projectAspectRatioWithBleed() const { return m_ratioWithBleed; }
    double projectAspectRatioWithoutBleed() const { return m_ratioWithoutBleed; }
    /// "1,600 px" and back.
    static QString formatPixels(double value);
    static double parsePixels(const QString &text);

    QCheckBox *stateButton() const { return m_stateButton; }
    QLineEdit *spreadWidthTextField() const { return m_spreadWidthTextField; }
    QLineEdit *spreadHeightTextField() const { return m_spreadHeightTextField; }
    QLineEdit *exportProofingFolderTextField() const { return m_exportProofingFolderTextField; }
    QCheckBox *includeWatermarkButton() const { return m_includeWatermarkButton; }
    QCheckBox *hideLayoutBleedButton() const { return m_hideLayoutBleedButton; }
    QComboBox *exportFileTypePopUpButton() const { return m_exportFileTypePopUpButton; }

private:
    void selectExportProofingFolder();
    void selectWatermark();
    void updateWatermarkName();

    QCheckBox *m_stateButton = nullptr;
    QCheckBox *m_includeGutterLineButton = nullptr;
    QCheckBox *m_includeSpreadNumbersButton = nullptr;
    QCheckBox *m_includeImageNumbersButton = nullptr;
    QCheckBox *m_includeImageFileNamesButton = nullptr;
    QCheckBox *m_includeWatermarkButton = nullptr;
    QCheckBox *m_hideLayoutBleedButton = nullptr;
    QComboBox *m_imageNumbersExportTypePopupButton = nullptr;
    QComboBox *m_exportFileTypePopUpButton = nullptr;
    QLineEdit *m_spreadWidthTextField = nullptr;
    QLineEdit *m_spreadHeightTextField = nullptr;
    QLineEdit *m_exportProofingFolderTextField = nullptr;
    QLabel *m_watermarkNameTextField = nullptr;
    QString m_watermarkPath;
    double m_ratioWithBleed = 1.0;
    double m_ratioWithoutBleed = 1.0;
};
