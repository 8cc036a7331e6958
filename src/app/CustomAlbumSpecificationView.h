#pragma once
#include <ui/controls/AddItemWithNameWindowControllerDelegate.h>

#include <QHash>
#include <QList>
#include <QSizeF>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <optional>

class AddItemWithNameWindowController;
class AlbumSpecifications;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class Popover;

/// What the custom-size page tells the wizard.
class CustomAlbumSpecificationsDelegate
{
public:
    virtual ~CustomAlbumSpecificationsDelegate() = default;
    /// After every validation, with its result.
    virtual void customAlbumSpecificationsUpdated(bool valid) = 0;
    /// A warning about the typed values was shown and closed.
    virtual void notValidParameterWarningMessageWasShown() = 0;
};

/// The wizard's page for an album size of the user's own: spread size, resolution, bleed and
/// safe zone at the edges and the fold in inches, centimetres or pixels, the first and last
/// spread types and full-spread support, with saved presets. Values are kept within fixed
/// limits and explained when they are not; a valid set gives the custom album specification.
/// Main thread.
class CustomAlbumSpecificationView final : public QWidget,
                                           public AddItemWithNameWindowControllerDelegate
{
    Q_OBJECT
public:
    /// The page's units (not the shared length units, where 2 means points).
    enum Unit : qint64 { Inches = 0, Centimetres = 1, Pixels = 2 };

    explicit CustomAlbumSpecificationView(QWidget *parent = nullptr);
    ~CustomAlbumSpecificationView() override;

    AlbumSpecifications *albumSpecifications() const { return m_albumSpecifications; }
    void setAlbumSpecifications(AlbumSpecifications *catalogue)
    {
        m_albumSpecifications = catalogue;
    }
    CustomAlbumSpecificationsDelegate *delegate() const { return m_delegate; }
    void setDelegate(CustomAlbumSpecificationsDelegate *delegate) { m_delegate = delegate; }
    /// The wizard's OK button (not owned); this page only ever enables it.
    void setOkButton(QAbstractButton *button) { m_okButton = button; }

    void customInit();
    bool validateInputDataAndShowAlert(bool showAlert, QWidget *sender = nullptr);
    /// The specification of the last successful validation; empty before one.
    QVariantMap detailSpecification() const { return m_detailSpecification; }
    /// Its spread size in inches; zero before a successful validation.
    QSizeF outputSize() const;
    /// 2 when half the typed width equals the height, 3 when it is larger, else 1.
    qint32 libraryOrientation() const;

    // Control actions
    void selectPresetsPopUpButton();
    void selectUnitsPopUpButton();
    /// A typed field was left or Return pressed in it.
    void textFieldEnterPressed(QLineEdit *field);
    void updateContent(QWidget *sender = nullptr);
    void savePresetButton();
    void deletePresetButton();

    void addItemWithNameWindowShouldEndWithOK(AddItemWithNameWindowController *prompt) override;
    void addItemWithNameWindowShouldEndWithCancel(AddItemWithNameWindowController *prompt) override;

    /// The preset being edited (the list's selection).
    QVariantMap &selectedPreset();
    const QList<QVariantMap> &presets() const { return m_presets; }
    bool isSelectedPresetChanged() const;
    void normalizeCustomSpecificationParameters();
    void convertUnitsForPreset(QVariantMap &preset);

    static float round3decimal(double value);
    /// Decimals a length of the unit is read and corrected to: 2 inches, 1 centimetres, 0 pixels.
    static int decimalsOfUnit(qint64 unit);
    static double floorToDecimals(double value, int decimals);
    static double ceilToDecimals(double value, int decimals);
    /// A pixel value in the unit (k = 1 / pixel factor), brought into [low, high] pixels.
    static double clamp(double pixels, double low, double high, double k, int decimals);
    /// Pixels per unit at a resolution (single precision for centimetres).
    static double pixelFactor(qint64 unit, qint64 dpi);

    QLineEdit *spreadWidthTextField() const { return m_spreadWidthTextField; }
    QLineEdit *spreadHeightTextField() const { return m_spreadHeightTextField; }
    QLineEdit *dpiTextField() const { return m_dpiTextField; }
    QLineEdit *bleedLRTextField() const { return m_bleedLRTextField; }
    QLineEdit *bleedTBTextField() const { return m_bleedTBTextField; }
    QLineEdit *bleedInsideTextField() const { return m_bleedInsideTextField; }
    QLineEdit *safeZoneLRTextField() const { return m_safeZoneLRTextField; }
    QLineEdit *safeZoneTBTextField() const { return m_safeZoneTBTextField; }
    QLineEdit *safeZoneInsideTextField() const { return m_safeZoneInsideTextField; }
    QComboBox *unitsPopUp() const { return m_unitsPopUp; }
    QComboBox *presetsPopUp() const { return m_presetsPopUp; }
    QComboBox *firstSpreadTypePopUp() const { return m_firstSpreadTypePopUp; }
    QComboBox *lastSpreadTypePopUp() const { return m_lastSpreadTypePopUp; }
    QCheckBox *fullSpreadSupCheckBox() const { return m_fullSpreadSupCheckBox; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    AddItemWithNameWindowController *addItemWindow() const { return m_addItemWindow.get(); }

private:
    struct LengthField
    {
        QLineEdit *field;
        const char *key;
    };
    /// A length in the unit it was given in (typed, read from a preset or corrected).
    struct TypedLength
    {
        double value = 0;
        qint64 unit = 0;
    };
    QList<LengthField> lengthFields() const;
    QString unitSymbol() const;
    /// A length as its field shows it in the current unit.
    QString lengthText(double value) const;
    /// The selected preset's lengths, in its unit, become the lengths given.
    void takeTypedLengthsFromPreset();
    static double convertLength(double value, qint64 from, qint64 to, double dpi);
    void writeFields();
    void updateTextFieldAndModal(QLineEdit *field, double value);
    /// The typed number of a field (its unit symbol allowed); none when it is no number.
    static std::optional<double> numberOfField(const QLineEdit *field);
    void showAlertWithText(const QString &message, const QString &informativeText);
    void updateSaveAndDeleteButtonStatus();
    void fillPresetsPopUp();
    void resetCustomSpecificationParameterForPreset(QVariantMap &preset);
    /// The allowed range of a spread length in the unit: the localised format filled with the
    /// lower limit, the symbol, the upper limit and the symbol.
    static QString rangeWarning(const char *formatKey, double lowPixels, double highPixels,
                                double factor, qint64 unit);

    AlbumSpecifications *m_albumSpecifications = nullptr; // not owned
    CustomAlbumSpecificationsDelegate *m_delegate = nullptr;
    QAbstractButton *m_okButton = nullptr;
    QLineEdit *m_spreadWidthTextField = nullptr;
    QLineEdit *m_spreadHeightTextField = nullptr;
    QLineEdit *m_dpiTextField = nullptr;
    QLineEdit *m_bleedLRTextField = nullptr;
    QLineEdit *m_bleedTBTextField = nullptr;
    QLineEdit *m_bleedInsideTextField = nullptr;
    QLineEdit *m_safeZoneLRTextField = nullptr;
    QLineEdit *m_safeZoneTBTextField = nullptr;
    QLineEdit *m_safeZoneInsideTextField = nullptr;
    QComboBox *m_unitsPopUp = nullptr;
    QComboBox *m_presetsPopUp = nullptr;
    QComboBox *m_firstSpreadTypePopUp = nullptr;
    QComboBox *m_lastSpreadTypePopUp = nullptr;
    QCheckBox *m_fullSpreadSupCheckBox = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    std::unique_ptr<AddItemWithNameWindowController> m_addItemWindow;
    Popover *m_popover = nullptr; // child
    QList<QVariantMap> m_presets;
    int m_selected = 0;
    qint64 m_selectedUnit = 0;
    QVariantMap m_detailSpecification;
    QHash<QString, TypedLength> m_typedLengths;
    bool m_writingFields = false;
    bool m_handlingField = false;
};
