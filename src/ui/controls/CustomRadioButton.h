#pragma once
#include "CustomButton.h"

/// A radio button drawn as a CustomButton; its owner sets its state (1 for the chosen button
/// of a group, 0 for the others), and the on state shows the selected colours.
class CustomRadioButton : public CustomButton
{
    Q_OBJECT
public:
    explicit CustomRadioButton(QWidget *parent = nullptr);

    int state() const { return m_state; }
    void setState(int state);
    QColor backgroundColor() const override;

protected:
    void nextCheckState() override {}

private:
    int m_state = 0;
};
