#pragma once
#include "ShellWindowController.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class LocalizableTextFiled;
class NumberFormatter;
class Popover;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

/// The program's preferences: one window with tabs, shown modally by the application
/// delegate. Most controls write their setting as the user changes it; this controller keeps
/// the window's height fitted to the selected tab, edits the list of EXIF fields, checks the
/// JPEG quality and scaling-threshold fields (refusing to close while either holds text that is
/// no allowed number), runs the folder and application choosers and shows the image-cache size.
/// Tab 3 holds the two numeric fields. Main thread only.
class SettingsWindowController final : public QObject, public ShellWindowController
{
    Q_OBJECT
public:
    static constexpr int kOutputTabIndex = 3;
    static constexpr int kRemovedTabIndex = 6;
    static constexpr double kMinimumJPEGQuality = 10;
    static constexpr double kMaximumJPEGQuality = 100;
    static constexpr double kMinimumScalingThreshold = 100;
    static constexpr double kMaximumScalingThreshold = 1000;

    /// What the window reaches outside itself; empty hooks use the standard ones.
    struct Services
    {
        /// Asks for a folder (starting in `start`); empty when the user cancels.
        std::function<QString(QWidget *parent, const QString &start)> chooseFolder;
        /// Asks for an application file (starting at `start`); empty when the user cancels.
        std::function<QString(QWidget *parent, const QString &start)> chooseApplication;
    };

    explicit SettingsWindowController(Services services = {}, QObject *parent = nullptr);
    ~SettingsWindowController() override;

    QWidget *window() override;
    /// Refreshes the image-cache size.
    void updateWindow() override { updateState(); }
    void openSettingsTabAtIndex(qint64 index) override;

    void updateState();
    void adjustWindowHeightForTabWithIndex(int index, bool animate);
    /// Both numeric fields hold allowed numbers (the threshold is checked only after the
    /// quality passes); otherwise the rejection alert shows and tab 3 opens.
    bool windowShouldClose();
    /// The window's close button: closes it when windowShouldClose() agrees.
    void closeButtonSelected();
    void helpButtonSelected(QAbstractButton *sender);
    void chooseDefaultProjectDirectoryButtonSelected();
    void choosePhotoshopDirectoryButtonSelected();
    /// Editing of a numeric field begins: the current values are the ones to go back to.
    void controlTextDidBeginEditing();
    /// The field's formatter refused `text`: the warning alert with OK and Discard changes.
    bool controlDidFailToFormatString(QLineEdit *control, const QString &text);
    /// Any answer but the first button writes back the values from when editing began.
    void alertDidEnd(int returnCode);
    bool isValidScalingThreshold();
    bool isValidOutputJPEGQuality();
    void updateTitleOfImageCacheUsingSpaceLabel();
    void deleteCachedImagesButtonSelected();

    /// "CachedImagesUsingSpace" with the size in whole decimal megabytes.
    static QString cacheSizeText(quint64 bytes);

    QTabWidget *tabView() const { return m_tabView; }
    QListWidget *exifFieldsTableView() const { return m_exifFieldsTableView; }
    QLabel *cachedImagesSpaceUsingTextField() const { return m_cachedImagesSpaceUsingTextField; }
    QLineEdit *outputJPEGQualityTextField() const { return m_outputJPEGQualityTextField; }
    QLineEdit *scalingThresholdTextField() const { return m_scalingThresholdTextField; }
    QCheckBox *legasyCheckButton() const { return m_legasyCheckButton; }
    QCheckBox *sendUserDataCheckButton() const { return m_sendUserDataCheckButton; }
    LocalizableTextFiled *optionKeyTitleTextField() const { return m_optionKeyTitleTextField; }
    QLabel *defaultProjectDirectoryLabel() const { return m_defaultProjectDirectoryLabel; }
    QLabel *photoshopPathLabel() const { return m_photoshopPathLabel; }
    Popover *hintPopover() const { return m_hintPopover.get(); }
    QLabel *hintImageView() const { return m_hintImageView; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDidLoad();
    void setWindowLocalizedStrings();
    QWidget *makeGeneralTab();
    QWidget *makeEditingTab();
    QWidget *makeInspectorTab();
    QWidget *makeOutputTab();
    QWidget *makeEditorTab();
    QWidget *makeStorageTab();
    QWidget *makeDiagnosticsTab();
    QAbstractButton *makeHelpButton(QWidget *parent, const QString &identifier);
    void loadExifFields();
    void storeExifFields();
    void windowWillClose();
    bool isValidField(QLineEdit *field);
    void commitNumericField(QLineEdit *field);
    void showNumericValues();
    void updateFolderLabels();

    Services m_services;
    std::unique_ptr<QWidget> m_window;
    QTabWidget *m_tabView = nullptr;
    QListWidget *m_exifFieldsTableView = nullptr;
    QLabel *m_cachedImagesSpaceUsingTextField = nullptr;
    QLineEdit *m_outputJPEGQualityTextField = nullptr;
    QLineEdit *m_scalingThresholdTextField = nullptr;
    NumberFormatter *m_jpegQualityFormatter = nullptr;
    NumberFormatter *m_scalingThresholdFormatter = nullptr;
    QCheckBox *m_legasyCheckButton = nullptr;
    QCheckBox *m_sendUserDataCheckButton = nullptr;
    LocalizableTextFiled *m_optionKeyTitleTextField = nullptr;
    QLabel *m_defaultProjectDirectoryLabel = nullptr;
    QLabel *m_photoshopPathLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
    std::unique_ptr<Popover> m_hintPopover;
    QLabel *m_hintImageView = nullptr;
    float m_outputJpegQualityValue = 0;
    double m_scalingThreshold = 0;
    bool m_isEditingNumber = false;
    bool m_isShowingRejection = false;
};
