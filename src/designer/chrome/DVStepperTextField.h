#pragma once
#include <QString>
#include <QWidget>

#include <optional>

class DVStepperTextFieldDelegate;
class QKeyEvent;
class QLineEdit;
class QToolButton;

/// The designer's numeric input: a line edit with an up and a down button at its right. It
/// holds a value between a minimum and a maximum (the maximum tested first), shows it with its
/// unit symbol, steps by its increment (ten with Shift through a key) and takes typed values,
/// with or without a unit ("250 px", "2 in", "5 cm"); a bare number is in the field's own unit,
/// another unit is converted through `resolution`. Any text may be typed; text that is no such
/// value (or no finite one) is refused when the edit ends and the field shows its value again.
/// Every change the user makes goes to the delegate. Main thread only.
///
/// Designed for a width of 70 and a height of 26; a field of another width widens or narrows
/// its line edit and moves its buttons by the difference.
class DVStepperTextField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDesignedWidth = 70;
    static constexpr int kDesignedHeight = 26;
    /// The designed places of the inner views at the designed width.
    static constexpr QRect kDesignedTextFieldFrame{3, 4, 52, 18};
    static constexpr QRect kDesignedUpButtonFrame{56, 3, 12, 10};
    static constexpr QRect kDesignedDownButtonFrame{56, 13, 12, 10};
    /// Values closer to zero than this are exactly zero.
    static constexpr double kZeroThreshold = 1e-5;

    /// Value 200 between -1000 and 1000, increment 1, unit "px", every flag off.
    explicit DVStepperTextField(QWidget *parent = nullptr);
    ~DVStepperTextField() override;

    double currentValue() const { return m_currentValue; }
    /// Stores the value clamped and shows it; the delegate is not told.
    void setCurrentValue(double value);
    // Setting these only stores them: the text changes with the next value.
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double stepperIncrumentValue() const { return m_increment; }
    void setStepperIncrumentValue(double value) { m_increment = value; }
    /// "px", "pt", "in", "cm", or empty for a field without a unit.
    QString unitSymbol() const { return m_unitSymbol; }
    void setUnitSymbol(const QString &symbol);
    /// Blocks the buttons, the arrow keys and the Return of the field; a finished edit still
    /// applies its text.
    bool isDisableChangeValues() const { return m_isDisableChangeValues; }
    void setIsDisableChangeValues(bool disable) { m_isDisableChangeValues = disable; }
    /// A letter-spacing field: before a step the value snaps to a multiple of the increment.
    bool isKarlingStepper() const { return m_isKarlingStepper; }
    void setIsKarlingStepper(bool karling) { m_isKarlingStepper = karling; }
    /// Shows the value with its fraction ("12.6 pt") instead of rounded ("13 pt").
    bool isDisplayFloatValue() const { return m_isDisplayFloatValue; }
    void setIsDisplayFloatValue(bool display) { m_isDisplayFloatValue = display; }
    /// Pixels per inch for typed lengths in another unit than a pixel field's; 0 when unknown
    /// (such a text is then refused).
    qint64 resolution() const { return m_resolution; }
    void setResolution(qint64 dpi) { m_resolution = dpi; }
    DVStepperTextFieldDelegate *delegate() const { return m_delegate; }
    void setDelegate(DVStepperTextFieldDelegate *delegate) { m_delegate = delegate; } // not owned

    /// Sets the geometry and lays the inner views out for its width at once, also while the
    /// field is not shown.
    void setFrame(const QRect &frame);

    QLineEdit *textField() const { return m_textField; }
    QToolButton *upStepperButton() const { return m_upButton; }
    QToolButton *downStepperButton() const { return m_downButton; }

    /// The keys that press the buttons from anywhere in the window (the owner gives them, as
    /// the control panel gives the arrow keys); Qt::Key_unknown for none. Shift is not part of
    /// the key: with Shift the step is 10.
    void setUpKeyEquivalent(Qt::Key key) { m_upKey = key; }
    void setDownKeyEquivalent(Qt::Key key) { m_downKey = key; }
    /// Offers a key to the buttons' key equivalents: refused (false) while changes are
    /// disabled; otherwise remembers that a key reached the field and presses the matching
    /// button; false when neither matches.
    bool performKeyEquivalent(const QKeyEvent &event);

    /// The buttons' actions: one step up or down, with the modifiers of the current event.
    void upStepperDidChangedValue();
    void downStepperDidChangedValue();

    /// Clamps the value and shows it.
    void showCurrentValueInTextField();
    /// Shows the value, then tells the delegate.
    void updateTextFieldValue();
    /// Clamps the value: above the maximum it becomes the maximum, else below the minimum the
    /// minimum; a value closer to 0 than kZeroThreshold becomes 0.
    void validateCurrentValue();

    /// The value as the field shows it: the C library's "%.0f" (halves to even) or "%g", then
    /// a space and the unit.
    static QString formattedValue(double value, const QString &unitSymbol, bool displayFloat);
    /// The value of a typed text in the field's unit, or none when the text is no length (the
    /// whole text must be a number with an optional minus and point, and at most one unit word
    /// after it: "1e6", "nan" and "12 mm" are refused) or not a finite one. Spaces around the
    /// text do not count. `fieldUnit` is the field's unit type, -1 for a field without a unit
    /// (the number is taken as it is).
    static std::optional<double> typedValue(const QString &text, qint32 fieldUnit, qint64 dpi);
    /// The snap of a letter-spacing step: the whole part of i x (whole part of v / i).
    static double karlingSnap(double value, double increment);

    /// Set while the user's typing has not been applied yet.
    bool hasUserTyped() const { return m_userTyped; }
    /// A key reached the field and no Shift step has used that yet.
    bool hasPendingKeyStep() const { return m_keyStep; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(bool up, Qt::KeyboardModifiers modifiers);
    void textEdited();
    void editingFinished();
    void layOutForWidth(int width);

    DVStepperTextFieldDelegate *m_delegate = nullptr; // not owned
    QLineEdit *m_textField = nullptr;                 // child
    QToolButton *m_upButton = nullptr;                // child
    QToolButton *m_downButton = nullptr;              // child
    double m_currentValue = 200.0;
    double m_maxValue = 1000.0;
    double m_minValue = -1000.0;
    double m_increment = 1.0;
    QString m_unitSymbol = QStringLiteral("px");
    qint64 m_resolution = 0;
    Qt::Key m_upKey = Qt::Key_unknown;
    Qt::Key m_downKey = Qt::Key_unknown;
    bool m_isDisableChangeValues = false;
    bool m_isKarlingStepper = false;
    bool m_isDisplayFloatValue = false;
    bool m_userTyped = false;
    bool m_keyStep = false;
    int m_laidOutWidth = -1;
};
