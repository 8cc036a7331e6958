#pragma once
#include "DVStepperTextFieldDelegate.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class BackButton;
class DVControlPanelViewDelegate;
class DVStepperTextField;
class QKeyEvent;
class QLabel;
class SaveAsTemplateButton;
class SmallToggleButton;

/// The strip that stands in the project window's toolbar while the designer is open: the
/// position (X, Y) and size (W, H) of the selection in output pixels as four stepper fields,
/// the close button, the save-as-template button and the toggles of the image browser and the
/// inspector. Typed and stepped values go to the delegate (the canvas) as a move or a resize;
/// values outside a field's bounds are clamped first (W and H at least 5), and text that is no
/// value leaves the field as it was. The fields are hidden until a selection is shown.
/// Main thread only.
class DVControlPanelView : public QWidget, public DVStepperTextFieldDelegate
{
    Q_OBJECT
public:
    static constexpr double MAX_TEXT_FIELD_VALUE = 100000.0;
    static constexpr double MIN_SELECTED_FRAME_SIZE = 5.0;
    static constexpr int kHeight = 44;

    explicit DVControlPanelView(QWidget *parent = nullptr);
    ~DVControlPanelView() override;

    DVControlPanelViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(DVControlPanelViewDelegate *delegate) { m_delegate = delegate; } // not owned

    /// The album's output size with bleed, output pixels: the largest W and H.
    QSizeF spreadCanvas() const { return m_spreadCanvas; }
    void setSpreadCanvas(const QSizeF &size);
    /// The output resolution, for lengths typed in inches or centimetres.
    void setOutputResolution(qint64 dpi);

    bool isSaveButtonEnable() const { return m_isSaveButtonEnable; }
    void setIsSaveButtonEnable(bool enable);

    /// Shows the fields with the rectangle (output pixels); they are editable when
    /// `allowChangeParams` (the text-attribute panel is hidden).
    void updateWithSelectionBox(const QRectF &box, bool allowChangeParams);
    /// Hides labels, fields and separator (nothing or only a guide is selected).
    void hideResizeTextFields();
    void hideComponents(bool hide);

    void setSelectedImageBrowserButton(bool selected);
    void setSelectedContextViewButton(bool selected);

    /// The arrow keys of the X and Y fields (Right and Left step X up and down, Down and Up
    /// step Y up and down, Shift by 10), for the window's key handling; false when no field
    /// took the key.
    bool performKeyEquivalent(const QKeyEvent &event);

    // Buttons' actions.
    void backButtonWasPressed();
    void saveTemplateWasPressed();
    void showHideImageBrowser();
    void showHideContextView();

    // DVStepperTextFieldDelegate
    void stepperTextFieldDidChangedValue(DVStepperTextField *field, double value) override;

    DVStepperTextField *stepperTextFieldX() const { return m_fieldX; }
    DVStepperTextField *stepperTextFieldY() const { return m_fieldY; }
    DVStepperTextField *stepperTextFieldWidth() const { return m_fieldWidth; }
    DVStepperTextField *stepperTextFieldHeight() const { return m_fieldHeight; }
    QList<QLabel *> fieldLabels() const { return m_labels; }
    QWidget *separatorView() const { return m_separator; }
    BackButton *backButton() const { return m_backButton; }
    SaveAsTemplateButton *saveTemplateButton() const { return m_saveTemplateButton; }
    SmallToggleButton *imageBrowserButton() const { return m_imageBrowserButton; }
    SmallToggleButton *contextViewButton() const { return m_contextViewButton; }
    /// Whether the fields show (a selection is shown).
    bool areFieldsShown() const { return m_fieldsShown; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void initTextFields();
    void updateToggles();
    QList<DVStepperTextField *> fields() const;

    DVControlPanelViewDelegate *m_delegate = nullptr; // not owned
    DVStepperTextField *m_fieldX = nullptr;           // children, as every widget below
    DVStepperTextField *m_fieldY = nullptr;
    DVStepperTextField *m_fieldWidth = nullptr;
    DVStepperTextField *m_fieldHeight = nullptr;
    QList<QLabel *> m_labels;
    QWidget *m_separator = nullptr;
    BackButton *m_backButton = nullptr;
    SaveAsTemplateButton *m_saveTemplateButton = nullptr;
    SmallToggleButton *m_imageBrowserButton = nullptr;
    SmallToggleButton *m_contextViewButton = nullptr;
    QSizeF m_spreadCanvas;
    bool m_isSaveButtonEnable = false;
    bool m_fieldsShown = false;
};
