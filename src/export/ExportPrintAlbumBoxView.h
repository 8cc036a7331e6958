/*
 * Declares the print box as a widget whose state sits in three places: the Qt controls, the folder
 * path string and the set of chosen spread indexes. Callers fill it through setStoredValues() and
 * the setters, then read the choices back through the const getters. The private methods take no
 * widget arguments, so they work on this shared state. Format lookup by name, the branded-list
 * check and range parsing are static and need no box.
 */
#pragma once
#include <ui/controls/CustomExportBoxView.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

// Forward declarations are enough here because the header holds and returns only pointers to these
// types. Code that calls into a returned control has to include that control's own Qt header.
class AlbumManager;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

/// The print box of the export window: folder, format, spreads, single pages, inside-bleed
/// fill and colour profile of the print files, and the album's output dimensions.
class ExportPrintAlbumBoxView final : public CustomExportBoxView
{
    Q_OBJECT
public:
    static constexpr int kExpandedHeight = 235;
    static constexpr int kCollapsedHeight = 68;

    explicit ExportPrintAlbumBoxView(QWidget *parent = nullptr);
    ~ExportPrintAlbumBoxView() override;

    void setStoredValues(const QVariantMap &storedValues) override;

    void setExportRange(const QString &range);
    QString exportRange() const;
    bool shouldExportInRange() const;
    QList<qint64> indexes() const;
    void setIndexes(const QSet<qint64> &indexes);
    // Returns the stored path, not the text of the path field. The two are separate values, so
    // code that changes one has to keep the other in step.
    QString exportFolderPath() const { return m_exportFolderPath; }
    void setExportFolderPath(const QString &path);
    qint64 exportFileType() const;
    static qint64 exportFileTypeByName(const QString &title);
    QString exportFileTypeString() const;
    QString exportColorProfileType() const;
    bool shouldExportAsSpread() const;
    bool shouldDisplayInsideBleed() const;
    /// The print-range check: at least one spread chosen, else its alert.
    bool validateExportProofingAlbum() const;
    void disableExportAsPageForPackageUpload();
    /// The formats in menu order with whether each is enabled.
    QList<QPair<QString, bool>> getAvailableOutputFormats() const;
    static bool checkIfBrandedListContainsFormat(const QString &title, bool individualPrint);
    void setPreferredFormat(const QString &title);
    /// One-based spread numbers ("1-3, 5") to zero-based indexes; an invalid part empties all.
    static QSet<qint64> calculateNumberOfSpreadFromString(const QString &text, qint64 spreadCount);
    void allowInsideBleedFillCheckboxStateChanging(bool allowed, bool preferred);
    void exportTypeChanged();
    void exportFolderPressed();

    // Controls, for the window and tests.
    QCheckBox *stateButton() const { return m_stateButton; }
    // These accessors hand out the live control, not a copy. Setting a value through one changes
    // the box itself and fires the control's signals, and the caller must not delete the pointer.
    QLineEdit *exportPathTextField() const { return m_exportPathTextField; }
    QPushButton *exportFolderButton() const { return m_exportFolderButton; }
    QComboBox *exportFileTypePopUpButton() const { return m_exportFileTypePopUpButton; }
    QRadioButton *allSpreadsButton() const { return m_allSpreadsButton; }
    QRadioButton *rangeButton() const { return m_rangeButton; }
    QLineEdit *exportRangeTextField() const { return m_exportRangeTextField; }
    QLabel *exportImagesCountTextField() const { return m_exportImagesCountTextField; }
    QCheckBox *exportSpreadsAsPagesButton() const { return m_exportSpreadsAsPagesButton; }
    QCheckBox *insideBleedFillButton() const { return m_insideBleedFillButton; }
    QComboBox *colorProfileTypePopUpButton() const { return m_colorProfileTypePopUpButton; }
    QLabel *outputAlbumFormatTextField() const { return m_outputAlbumFormatTextField; }
    QLabel *outputFormatTextField() const { return m_outputFormatTextField; }

private:
    AlbumManager *album() const;
    qint64 spreadCount() const;
    void outputRangeChanged();
    void rangeTextChanged();
    void updateCountLabel();
    void updateInformationLabels();
    void storeDocumentOption(const QString &key, const QVariant &value);
    void exportSpreadsAsPagesButtonPressed();
    void insideBleedFillButtonPressed();
    void stateChanged();
    bool isPackageSpecification() const;

    // The control pointers start as null, so nothing may use one before it has been assigned.
    QCheckBox *m_stateButton = nullptr;
    QLineEdit *m_exportPathTextField = nullptr;
    QPushButton *m_exportFolderButton = nullptr;
    QComboBox *m_exportFileTypePopUpButton = nullptr;
    // A QButtonGroup is not a widget: it takes no space in a layout and only manages its buttons'
    // checked state.
    QButtonGroup *m_outputRangeMatrix = nullptr;
    QRadioButton *m_allSpreadsButton = nullptr;
    QRadioButton *m_rangeButton = nullptr;
    QLineEdit *m_exportRangeTextField = nullptr;
    QLabel *m_exportImagesCountTextField = nullptr;
    QCheckBox *m_exportSpreadsAsPagesButton = nullptr;
    QCheckBox *m_insideBleedFillButton = nullptr;
    QComboBox *m_colorProfileTypePopUpButton = nullptr;
    QLabel *m_outputAlbumFormatTextField = nullptr;
    QLabel *m_outputWidthTextField = nullptr;
    QLabel *m_outputHeightTextField = nullptr;
    QLabel *m_outputDpiTextField = nullptr;
    QLabel *m_outputFormatTextField = nullptr;
    QString m_exportFolderPath;
    // A QSet drops duplicates and keeps no order: adding index 4 twice leaves one entry, and
    // iteration may give 4 before 0. Code that needs ascending spreads has to sort them.
    QSet<qint64> m_indexes;
    bool m_restored = false;
};
