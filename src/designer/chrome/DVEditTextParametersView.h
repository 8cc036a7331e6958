#pragma once
#include "DVStepperTextFieldDelegate.h"

#include <designer/objects/DVTextFrame.h>
#include <ui/controls/SharedColorPicker.h>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <memory>

class ColorSwatchButton;
class CustomPopUpButton;
class DVEditParametersViewOverlay;
class DVEditTextParametersViewDelegate;
class DVInstrumentButton;
class DVStepperTextField;
class QGraphicsOpacityEffect;

/// The small floating panel beside a text frame while its text is edited in place: font
/// family, size, tracking, bold, italic, underline and colour. Every change is handed to the
/// delegate (the text layer) as a changed copy of the frame, becomes one undo step there, and
/// becomes the default for new text frames. The colour shows live while the shared colour
/// picker is open and makes one undo step when it closes. Clicks on the panel never reach the
/// canvas. Main thread only.
class DVEditTextParametersView : public QWidget,
                                 public DVStepperTextFieldDelegate,
                                 public SharedColorPickerDelegate
{
    Q_OBJECT
    Q_PROPERTY(double panelOpacity READ panelOpacity WRITE setPanelOpacity)
public:
    static constexpr double MIN_FONT_SIZE_VALUE = 6;
    static constexpr double MAX_FONT_SIZE_VALUE = 1000;
    static constexpr double MIN_KERLING_VALUE = -100;
    static constexpr double MAX_KERLING_VALUE = 200;
    static constexpr double KERLING_INCREMENT_VALUE = 20;
    /// The panel's size and the places of its steppers.
    static constexpr QSize kPanelSize{392, 38};
    static constexpr QRect kSizeStepperFrame{124, 6, 67, 26};
    static constexpr QRect kTrackingStepperFrame{330, 6, 56, 26};
    /// Bold 0, italic 1, underline 2: the toggles' tags.
    enum AttributeTag { BoldTag = 0, ItalicTag = 1, UnderlineTag = 2 };

    /// The families the family pop-up offers, in its order.
    static QStringList offeredFontFamilies();
    /// A panel with its top-left corner at `point` of `parent` (the canvas's content view).
    static DVEditTextParametersView *initEditViewFromPoint(const QPointF &point, QWidget *parent);
    explicit DVEditTextParametersView(QWidget *parent = nullptr);
    ~DVEditTextParametersView() override;

    /// The edited frame; not owned (the panel forgets a frame that goes).
    DVTextFramePtr textFrame() const { return m_textFrame.lock(); }
    void setTextFrame(const DVTextFramePtr &frame) { m_textFrame = frame; }
    DVEditTextParametersViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(DVEditTextParametersViewDelegate *delegate)
    {
        m_delegate = delegate;
    } // not owned

    /// Fills every control from the text frame.
    void customInit();
    /// Bold and italic are offered when the family has such a face; underline always.
    void updateButtonsEnableState();
    /// Shows the frame's size in the size field.
    void updateTextFontSize();

    // The changes.
    void fontAttributesButtonPressed(DVInstrumentButton *button);
    void stepperTextFieldDidChangedValue(DVStepperTextField *field, double value) override;
    void selectFont(int index);
    /// Opens the shared colour picker below the swatch with the text's colour.
    void onBtnLabel();
    void colorPickerDidUpdateColor(SharedColorPicker *picker);
    void popoverWillClose(SharedColorPicker *picker) override;

    /// "r g b", each 0 to 255 truncated toward zero.
    static QString createColorStringEquivaleny(const QColor &color);

    /// Where a panel of frame `panel` goes beside the text layer's rectangle `text` so that it
    /// shows in `visible` (content-view coordinates, y downwards): sticking out sideways it is
    /// right-aligned with the text, or ends where a text running out of view begins; past the
    /// bottom it sits right above the text. A panel that fits across but would still stick
    /// out sideways is then moved inside (a text near the left edge keeps its panel in view).
    static QRectF correctedFrame(const QRectF &panel, const QRectF &visible, const QRectF &text);
    /// Moves the panel to its corrected frame.
    void calculateCorrectPosition(const QRectF &visible, const QRectF &text);
    /// Whether the first rectangle lies wholly inside the second; touching edges count.
    static bool isEditViewOldRectFullyVisibleInRect(const QRectF &panel, const QRectF &visible);

    CustomPopUpButton *fontNamePopUpButton() const { return m_fontNamePopUpButton; }
    ColorSwatchButton *colorButton() const { return m_colorButton; }
    DVInstrumentButton *boldButton() const { return m_boldButton; }
    DVInstrumentButton *italicButton() const { return m_italicButton; }
    DVInstrumentButton *underlineButton() const { return m_underlineButton; }
    DVStepperTextField *stepperFontSize() const { return m_stepperFontSize; }
    DVStepperTextField *stepperFontKarling() const { return m_stepperFontKarling; }
    DVEditParametersViewOverlay *overlayEditView() const { return m_overlayEditView; }
    QStringList fontNameDataSource() const { return m_fontNameDataSource; }
    /// The panel's opacity (faded while the pointer is away).
    double panelOpacity() const { return m_panelOpacity; }
    /// Below 1 the panel is drawn through an opacity effect; fully opaque it has none, so
    /// that its repaints go straight to the window.
    void setPanelOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void styleToggleTitle(DVInstrumentButton *button);
    void willChange();
    void didChange();

    ColorSwatchButton *m_colorButton = nullptr; // children, as every control below
    CustomPopUpButton *m_fontNamePopUpButton = nullptr;
    DVInstrumentButton *m_underlineButton = nullptr;
    DVInstrumentButton *m_italicButton = nullptr;
    DVInstrumentButton *m_boldButton = nullptr;
    DVEditParametersViewOverlay *m_overlayEditView = nullptr;
    DVStepperTextField *m_stepperFontSize = nullptr;
    DVStepperTextField *m_stepperFontKarling = nullptr;
    QGraphicsOpacityEffect *m_opacityEffect = nullptr; // the graphics effect while faded
    double m_panelOpacity = 1.0;
    QStringList m_fontNameDataSource;
    QColor m_originalTextFrameColor;
    std::weak_ptr<DVTextFrame> m_textFrame;
    DVEditTextParametersViewDelegate *m_delegate = nullptr; // not owned
};
