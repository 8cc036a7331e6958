#pragma once
#include <ui/controls/LocalizableBox.h>

#include <QColor>
#include <QSizeF>

#include <functional>
#include <optional>

class ColorSwatchButton;
class QComboBox;
class QLineEdit;

/// A length of the appearance box: its value in its unit and the resolution it converts at.
struct ConversionParams
{
    qint64 conversionDpi = 0;
    double currentUnitValue = 0.0;
    /// 0 inches, 1 centimetres, 2 points, 3 pixels.
    qint32 currentUnitType = 0;
    friend bool operator==(const ConversionParams &, const ConversionParams &) = default;
};

/// Why a control of the box cannot be changed.
enum AppearanceAdjustmentAlert : qint32 {
    AppearanceGapAdjustmentDisabled = 3,
    AppearanceBackgroundColorAdjustmentDisabled = 4,
    AppearanceBorderAdjustmentDisabled = 5,
};

class NewProjectApperanceBoxViewDelegate
{
public:
    virtual ~NewProjectApperanceBoxViewDelegate() = default;
    /// The user clicked a control the album's specification fixes; `type` says which.
    virtual void showAdjustmentAlertWithType(qint32 type) = 0;
};

/// The appearance defaults of a new printed album: the spread background colour, the colour and
/// width of the frame border and the gap between frames. Each length is typed with a unit or
/// picked from presets; the border is at most 8 points, the gap at most the largest gap the
/// chosen album and library allow. A specification may fix the gap, the border or the
/// background colour: the control then shows the fixed value, is disabled, and a click on it
/// asks the delegate to explain. The last values are kept in the settings for the next project.
///
/// The new-project wizard feeds the album's output resolution and size, the library's physical
/// spread size, the allowances and the matted colour at each set-up of its appearance step, and
/// reads the results when it creates the project. Main thread only.
class NewProjectApperanceBoxView final : public LocalizableBox
{
    Q_OBJECT
public:
    static constexpr double kMaximumBorderPoints = 8.0;
    /// The gap of an album whose specification does not let the user change it.
    static constexpr double kFixedGapPoints = 8.0;

    /// Asks the user for a colour, starting from `current`; none when cancelled.
    using ColorPicker =
        std::function<std::optional<QColor>(QWidget *swatch, const QColor &current)>;

    explicit NewProjectApperanceBoxView(QWidget *parent = nullptr);

    /// The box's initial state: the localised title, both swatches and the stored values.
    void awakeFromNib();

    NewProjectApperanceBoxViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(NewProjectApperanceBoxViewDelegate *delegate)
    {
        m_delegate = delegate;
    } // not owned
    /// Without one the program's shared popover picker opens under the swatch.
    void setColorPicker(ColorPicker picker) { m_colorPicker = std::move(picker); }
    /// Called with the gap field when the user clicks into it while already editing it.
    void setGapFieldReselectedHandler(std::function<void(QWidget *gapField)> handler)
    {
        m_gapFieldReselected = std::move(handler);
    }

    bool gapAllowed() const { return m_gapAllowed; }
    void setGapAllowed(bool allowed);
    bool bordersAllowed() const { return m_bordersAllowed; }
    void setBordersAllowed(bool allowed);
    bool backgroundColorAllowed() const { return m_backgroundColorAllowed; }
    void setBackgroundColorAllowed(bool allowed);
    QColor mattedDisplayColor() const { return m_mattedDisplayColor; }
    void setMattedDisplayColor(const QColor &color);

    /// The album's output size in pixels (the width is the whole spread).
    QSizeF currentCompanyOutputAlbumSize() const { return m_currentCompanyOutputAlbumSize; }
    void setCurrentCompanyOutputAlbumSize(const QSizeF &size)
    {
        m_currentCompanyOutputAlbumSize = size;
    }
    /// The chosen template library's physical spread size, in inches.
    QSizeF selectedLibraryPhysicalSpreadSize() const { return m_selectedLibraryPhysicalSpreadSize; }
    void setSelectedLibraryPhysicalSpreadSize(const QSizeF &size)
    {
        m_selectedLibraryPhysicalSpreadSize = size;
    }
    ConversionParams strokeConversionParams() const { return m_strokeConversionParams; }
    void setStrokeConversionParams(const ConversionParams &params)
    {
        m_strokeConversionParams = params;
    }
    ConversionParams gapDistanceConversionParams() const { return m_gapDistanceConversionParams; }
    void setGapDistanceConversionParams(const ConversionParams &params)
    {
        m_gapDistanceConversionParams = params;
    }
    ConversionParams currentGapParams() const { return m_gapDistanceConversionParams; }

    /// One page of the album is at least 8 inches wide at the gap's resolution.
    bool isCurrentAlbumSizeGreate8Inches() const;
    /// Output pixels per physical unit of the library (1/300 inch) across the spread; none while
    /// either width is unknown (a tablet album), so that no gap is scaled by zero or infinity.
    std::optional<double> spreadScale() const;
    /// The largest gap in whole points: 72 x (0.25 x the spread scale), rounded down; none
    /// (no limit) without a spread scale.
    std::optional<double> largestGap() const;
    /// What the new project stores: the border in inches at the output resolution, and the gap
    /// in inches divided by the spread scale (not divided without one).
    double defaultFrameBorderInches() const;
    double defaultTemplateGapInches() const;
    /// The gap of preset item 0, 1 or 2 in points.
    double gapPresetPoints(int item) const;

    /// Writes both fields from the records and checks the gap against the current album.
    void updateTextFieldValues();
    /// Reads, limits and rewrites both fields' current texts (Finish was pressed).
    void validateTextfieldValues();
    /// Parses, limits and rewrites a typed length of `control` (one of the two fields); always
    /// true.
    bool controlIsValidObject(QLineEdit *control, const QString &text);
    /// A preset of either pop-up was chosen.
    void selectedBorderPopUpButton(QComboBox *popUp);
    void updateBorderPopup();
    void updateGapWidthPopup();
    /// A click on either swatch: the colour picker, or the explanation when the colour is fixed.
    void onBtnLabel(ColorSwatchButton *swatch);
    void backgroundColorPickerDidChangeColor(const QColor &color);
    void borderColorPickerDidChangeColor(const QColor &color);
    /// Whether the point of the box's window lies on the controls of type 3 or 5.
    bool displayWarningForType(qint32 type, const QPoint &windowPoint) const;
    void readValues();
    void storeValues() const;

    /// "0.139 in": the value as a single-precision number of up to seven significant digits.
    static QString lengthText(double value, qint32 unitType);

    ColorSwatchButton *defaultBackgroundColorButton() const
    {
        return m_defaultBackgroundColorButton;
    }
    ColorSwatchButton *defaultBorderColor() const { return m_defaultBorderColor; }
    QComboBox *borderTypeButton() const { return m_borderTypeButton; }
    QComboBox *gapWidthTypeButton() const { return m_gapWidthTypeButton; }
    QLineEdit *borderWidthTextField() const { return m_borderWidthTextField; }
    QLineEdit *gapDistanceTextField() const { return m_gapDistanceTextField; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyBackgroundColorRule();
    void fillGapPresetTitles();
    /// kFixedGapPoints in the record's unit.
    static double fixedGapInUnit(const ConversionParams &gap);

    NewProjectApperanceBoxViewDelegate *m_delegate = nullptr;
    ColorPicker m_colorPicker;
    std::function<void(QWidget *)> m_gapFieldReselected;
    bool m_gapAllowed = true;
    bool m_bordersAllowed = true;
    bool m_backgroundColorAllowed = true;
    ColorSwatchButton *m_defaultBackgroundColorButton = nullptr;
    QComboBox *m_borderTypeButton = nullptr;
    QComboBox *m_gapWidthTypeButton = nullptr;
    ColorSwatchButton *m_defaultBorderColor = nullptr;
    QLineEdit *m_borderWidthTextField = nullptr;
    QLineEdit *m_gapDistanceTextField = nullptr;
    QColor m_mattedDisplayColor;
    QSizeF m_currentCompanyOutputAlbumSize;
    QSizeF m_selectedLibraryPhysicalSpreadSize;
    ConversionParams m_strokeConversionParams;
    ConversionParams m_gapDistanceConversionParams;
};
