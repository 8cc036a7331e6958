/*
 * Declares a widget that edits four image values, each with a slider and a text field. Values
 * enter through the setters and are held in plain members that the getters read back; edits leave
 * through the action methods as messages to one delegate. Zoom, rotation and opacity also have a
 * reset button, while the border has a colour button backed by a shared picker. The public side
 * and the controls use different units for angle and border width, so check each parameter's unit
 * before passing a value along. Units, resolution and border permission have to be in place before
 * the border width is set.
 */
#pragma once
#include "ImageParametersViewDelegate.h"

#include <ui/controls/CustomTextField.h>
#include <ui/controls/SharedColorPicker.h>
#include <ui/controls/ZoomSlider.h>

#include <QColor>
#include <QWidget>

// These types appear here only behind pointers, so forward declarations are enough. The control
// headers above are different: the view inherits from their delegate classes, and a base class
// must be a complete type.
class CropViewZoomSlider;
class NumberFormatter;
class QLabel;
class QToolButton;

/// The zoom, rotation, border and opacity controls of the image inspector. It shows the values
/// the inspector gives it and turns the user's edits into delegate messages; it keeps no model.
/// The border width travels in inches, the field shows the current unit and the slider works in
/// whole points from 0 to 8. Main thread only.
class ImageParametersView final : public QWidget,
                                  public ZoomSliderDelegate,
                                  public CustomTextFieldDelegate,
                                  public SharedColorPickerDelegate
{
    Q_OBJECT
public:
    // Percent, not a factor: 100 is the image at its base size and 200 is twice that. m_zoomValue
    // starts at this lower end.
    static constexpr double kMinZoom = 100;
    static constexpr double kMaxZoom = 200;
    // In degrees, whereas setRotateAngle(), rotateAngle() and the delegate use radians. The limit
    // of 45 degrees is about 0.785 radians, so compare the two only after a conversion.
    static constexpr double kMaxAngleDegrees = 45;
    // In points, whereas strokeWidth() is in inches. At 72 points to the inch, the limit of 8
    // points is 8 / 72, or about 0.111 inches.
    static constexpr double kMaxStrokePoints = 8;
    static constexpr double kResetAlphaAtDefault = 0.35;
    static constexpr int kRowHeight = 30;

    explicit ImageParametersView(QWidget *parent = nullptr);
    ~ImageParametersView() override;

    void customInit();
    ImageParametersViewDelegate *delegate() const { return m_delegate; }
    // Only the plain pointer is stored. If the delegate can be destroyed before the view, its
    // owner has to pass nullptr here first.
    void setDelegate(ImageParametersViewDelegate *delegate) { m_delegate = delegate; } // not owned

    double zoomValue() const { return m_zoomValue; }
    void setZoomValue(double percent);
    double rotateAngle() const { return m_rotateAngle; }
    void setRotateAngle(double radians);
    double opacityValue() const { return m_opacityValue; }
    void setOpacityValue(double opacity);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);
    /// Inches; needs the units, resolution and border permission set first.
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double inches);
    // Has no public setter, unlike the display and main unit types: callers can read the unit in
    // use but not assign it directly.
    qint32 currentUnitType() const { return m_currentUnitType; }
    qint32 displayUnitType() const { return m_displayUnitType; }
    void setDisplayUnitType(qint32 unitType);
    qint32 mainUnitType() const { return m_mainUnitType; }
    // Only stores the number, as setDpi() does; neither touches the field or the slider. Call both
    // before setStrokeWidth(), not after it.
    void setMainUnitType(qint32 unitType) { m_mainUnitType = unitType; }
    qint64 dpi() const { return m_dpi; }
    void setDpi(qint64 dpi) { m_dpi = dpi; }
    // Whether borders are permitted at all. It is a separate flag from the one behind
    // isStrokeControlsEnabled(), so read the one you mean.
    bool isEnableBorderParameters() const { return m_enableBorderParameters; }
    void setIsEnableBorderParameters(bool enable);

    void setEnableZoomControls(bool enable);
    void setEnableRotateControls(bool enable);
    void setEnableStrokeControls(bool enable);
    void setEnableOpacityControls(bool enable);
    bool isZoomControlsEnabled() const { return m_enableZoom; }
    bool isRotateControlsEnabled() const { return m_enableRotate; }
    bool isStrokeControlsEnabled() const { return m_enableStroke; }
    bool isOpacityControlsEnabled() const { return m_enableOpacity; }
    void setZoomControlsHidden(bool hidden);
    void setRotateControlsHidden(bool hidden);
    void setStrokeControlsHidden(bool hidden);
    void setOpacityControlsHidden(bool hidden);
    // The four hidden getters report the flag kept for each group, not what is on screen. A group
    // can answer false here while the whole view is itself hidden, which QWidget::isVisible()
    // would tell.
    bool isZoomControlsHidden() const { return m_zoomHidden; }
    bool isRotateControlsHidden() const { return m_rotateHidden; }
    bool isStrokeControlsHidden() const { return m_strokeHidden; }
    bool isOpacityControlsHidden() const { return m_opacityHidden; }
    /// Height of the visible rows.
    int preferredHeight() const;

    // Static, so callers can convert without a view. Half a turn, 180 degrees, corresponds to pi
    // radians.
    static double convertDegreesToRadians(double degrees);
    static double convertRadiansToDegrees(double radians);

    // Controls (for the inspector's gesture grouping and for tests)
    CropViewZoomSlider *zoomSlider() const { return m_zoomSlider; }
    // The control getters hand out the view's own pointers, so callers may read or drive a control
    // but must not delete it.
    CropViewZoomSlider *rotationSlider() const { return m_rotationSlider; }
    CropViewZoomSlider *strokeWidthSlider() const { return m_strokeWidthSlider; }
    CropViewZoomSlider *opacitySlider() const { return m_opacitySlider; }
    CustomTextField *zoomLevelTextField() const { return m_zoomField; }
    CustomTextField *rotateAngleTextField() const { return m_angleField; }
    CustomTextField *strokeWidthTextField() const { return m_strokeField; }
    CustomTextField *opacityValueTextField() const { return m_opacityField; }
    QToolButton *resetScaleButton() const { return m_resetZoom; }
    QToolButton *resetRotateButton() const { return m_resetRotate; }
    QToolButton *resetOpacityButton() const { return m_resetOpacity; }
    QToolButton *strokeColorButton() const { return m_colorButton; }
    /// Alpha the reset button is drawn with.
    static double resetButtonAlpha(const QToolButton *button);

    // Actions
    void zoomSliderMoved();
    void zoomTextFieldEnterPressed();
    void resetScaleButtonPressed();
    void rotateSliderMoved();
    void rotateAngleTextFieldEnterPressed();
    void resetRotateButtonPressed();
    void strokeWidthSliderMoved();
    /// Validates and rewrites typed border text in the unit it names; always accepts.
    void validateStrokeWidthText();
    void strokeWidthChanged();
    void opacitySliderMoved();
    void opacityTextFieldEnterPressed();
    void resetOpacityButtonPressed();
    void onBtnLabel();
    void colorPickerDidUpdateColor(const QColor &picked);

    // One override serves all four sliders, so the argument is what tells them apart. It arrives
    // as the base type ZoomSlider and can be compared with the member pointers.
    void zoomSliderDidReleaseKnob(ZoomSlider *slider) override;
    void pressedOnInActiveTextfield(CustomTextField *field) override;
    void popoverDidShow(SharedColorPicker *picker) override;
    void popoverWillClose(SharedColorPicker *picker) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Qt calls this only for objects on which the view was installed as an event filter. Returning
    // true stops the event before the watched object gets it; returning false lets it through.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Declared but not defined here, so a change to its fields does not force the files including
    // this header to be rebuilt.
    struct Row;
    void layoutRows();
    void resignFirstResponders();
    void updateZoomValue(double percent);
    // Takes degrees, although m_rotateAngle is exposed in radians through rotateAngle().
    void updateRotateAngle(double degrees);
    void updateOpacityValue(double opacity);
    // Takes the current unit, not inches. For example, a width of 0.5 inches is 36 when the unit
    // is points, so passing strokeWidth() straight in would be wrong unless the unit is inches.
    void updateStrokeWidthValue(double valueInCurrentUnit);
    void updateStrokeWidthTextField();
    void writeStrokeField(double valueInCurrentUnit);
    void updateResetButtons();
    void paintColorButton();
    void setRowEnabled(int row, bool enabled);

    ImageParametersViewDelegate *m_delegate = nullptr; // not owned
    CropViewZoomSlider *m_zoomSlider = nullptr;
    CropViewZoomSlider *m_rotationSlider = nullptr;
    CropViewZoomSlider *m_strokeWidthSlider = nullptr;
    CropViewZoomSlider *m_opacitySlider = nullptr;
    CustomTextField *m_zoomField = nullptr;
    CustomTextField *m_angleField = nullptr;
    CustomTextField *m_strokeField = nullptr;
    CustomTextField *m_opacityField = nullptr;
    QToolButton *m_resetZoom = nullptr;
    QToolButton *m_resetRotate = nullptr;
    QToolButton *m_resetOpacity = nullptr;
    QToolButton *m_colorButton = nullptr;
    QLabel *m_captions[4] = {};
    NumberFormatter *m_percentFormatter = nullptr;
    NumberFormatter *m_degreeFormatter = nullptr;
    // The starting values describe an unedited image: 100 percent zoom, no rotation, full opacity
    // and a border of zero width.
    double m_zoomValue = kMinZoom;
    double m_rotateAngle = 0;
    double m_opacityValue = 1;
    double m_strokeWidth = 0;
    double m_shownStrokeValue = 0;
    QColor m_strokeColor = Qt::red;
    qint32 m_currentUnitType = 2;
    qint32 m_mainUnitType = 0;
    qint32 m_displayUnitType = 2;
    qint64 m_dpi = 300;
    bool m_enableBorderParameters = true;
    bool m_enableZoom = true;
    bool m_enableRotate = true;
    bool m_enableStroke = true;
    bool m_enableOpacity = true;
    bool m_zoomHidden = false;
    bool m_rotateHidden = false;
    bool m_strokeHidden = false;
    bool m_opacityHidden = false;
    bool m_popoverShown = false;
    bool m_colorChanged = false;
    bool m_settingControls = false;
};
