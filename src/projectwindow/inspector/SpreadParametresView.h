#pragma once
#include <foundation/Utilities.h>
#include <ui/controls/CustomTextField.h>
#include <ui/controls/ZoomSlider.h>

#include <QWidget>

class CropViewZoomSlider;
class QLabel;
class QToolButton;
class SpreadParametresView;

/// Gap edits of the spread inspector's gap row; every gap is in inches at the album's scale.
class SpreadParamatersViewDelegate
{
public:
    virtual ~SpreadParamatersViewDelegate() = default;
    /// Final: knob released, value entered, reset.
    virtual void spreadParametersViewDidChangedGapDistance(SpreadParametresView *view,
                                                           double gapDistance) = 0;
    /// Live, while the knob is dragged.
    virtual void spreadParametersViewDidUpdateGapDistance(SpreadParametresView *view,
                                                          double gapDistance) = 0;
    virtual void spreadParametersViewTapOnDisableView(SpreadParametresView *view,
                                                      QWidget *control) = 0;
};

/// The gap row: caption, slider (points, in tenths), field with its unit, reset button. It keeps
/// only what it shows; the inspector fills it and hears every edit. Main thread.
class SpreadParametresView final : public QWidget,
                                   public CustomTextFieldDelegate,
                                   public ZoomSliderDelegate
{
    Q_OBJECT
public:
    /// Slider steps per point, so a drag moves in tenths of a point.
    static constexpr int kSliderStepsPerPoint = 10;
    static constexpr double kResetAlphaAtDefault = 0.35;

    explicit SpreadParametresView(QWidget *parent = nullptr);
    void customInit();

    SpreadParamatersViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(SpreadParamatersViewDelegate *delegate) { m_delegate = delegate; } // not owned

    qint32 currentUnitType() const { return m_currentUnitType; }
    qint32 mainUnitType() const { return m_mainUnitType; }
    void setMainUnitType(qint32 unit) { m_mainUnitType = unit; }
    qint32 displayUnitType() const { return m_displayUnitType; }
    void setDisplayUnitType(qint32 unit);
    double maxGapDistance() const { return m_maxGapDistance; }
    void setMaxGapDistance(double inches);
    double minGapDistance() const { return m_minGapDistance; }
    void setMinGapDistance(double inches);
    double gapDistance() const { return m_gapDistance; }
    void setGapDistance(double inches);
    double defaultGapDistance() const { return m_defaultGapDistance; }
    void setDefaultGapDistance(double inches) { m_defaultGapDistance = inches; }
    qint32 defaultGapUnitType() const { return m_defaultGapUnitType; }
    void setDefaultGapUnitType(qint32 unit) { m_defaultGapUnitType = unit; }
    qint64 albumDPI() const { return m_albumDPI; }
    void setAlbumDPI(qint64 dpi) { m_albumDPI = dpi; }
    void setEnableGapComponents(bool enable);

    // Actions of the controls
    void gapDistanceSliderMoved();
    void gapDistanceTextFieldEnterPressed();
    void resetGap();
    /// Rewrites the field after typed text (always accepted).
    void validateTypedText(const QString &text);

    void zoomSliderDidReleaseKnob(ZoomSlider *slider) override;
    void pressedOnInActiveTextfield(CustomTextField *field) override;

    CropViewZoomSlider *gapDistanceSlider() const { return m_slider; }
    CustomTextField *gapDistanceTextField() const { return m_field; }
    QToolButton *resetGapButton() const { return m_resetButton; }
    QLabel *gapTextField() const { return m_caption; }
    /// The reset button's alpha as drawn.
    double resetButtonAlpha() const { return m_resetAlpha; }
    /// The slider's position in points.
    double sliderPoints() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateGapDistanceValue(double valueInCurrentUnit);
    void updateGapDistanceTextField(bool wholePoints = true);
    void updateResetGapDistanceButton();
    void writeField(double valueInCurrentUnit);
    /// The typed text's unit and value; a bare number is in the unit the field shows.
    Utilities::UnitValue readTypedText(const QString &text) const;
    void moveSliderToPoints(double points);
    void recalculateSliderRange();

    SpreadParamatersViewDelegate *m_delegate = nullptr; // not owned
    CropViewZoomSlider *m_slider = nullptr;
    CustomTextField *m_field = nullptr;
    QLabel *m_caption = nullptr;
    QToolButton *m_resetButton = nullptr;
    qint32 m_currentUnitType = 0;
    qint32 m_shownUnitType = 0; // the unit written in the field
    qint32 m_mainUnitType = 0;
    qint32 m_displayUnitType = 0;
    double m_maxGapDistance = 0;
    double m_minGapDistance = 0;
    double m_gapDistance = 0;
    double m_defaultGapDistance = 0;
    qint32 m_defaultGapUnitType = 0;
    qint64 m_albumDPI = 300;
    double m_shownValue = 0; // in the current unit
    double m_resetAlpha = 1.0;
};
