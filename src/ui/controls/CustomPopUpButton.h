#pragma once
#include "CustomPopUpButtonCell.h"

#include <QComboBox>

/// The skinned pop-up menu button: a QComboBox (items, menu, keyboard and accessibility are
/// Qt's) drawn with the "flat_dropdown_btn" skin. Pressed it shows the active skin; when the
/// menu closes it shows the hovered skin until the pointer leaves. Main thread only.
class CustomPopUpButton : public QComboBox
{
    Q_OBJECT
public:
    explicit CustomPopUpButton(QWidget *parent = nullptr);

    /// Hover tracking, the skin and the text colours of a pop-up declared in a window.
    void awakeFromNib();
    void createTrackingArea();

    CustomPopUpButtonCell *cell() { return &m_cell; }
    const CustomPopUpButtonCell *cell() const { return &m_cell; }
    bool isDisableTrackingArea() const { return m_isDisableTrackingArea; }
    void setIsDisableTrackingArea(bool disable) { m_isDisableTrackingArea = disable; }

    void showPopup() override;
    void hidePopup() override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    CustomPopUpButtonCell m_cell;
    bool m_isDisableTrackingArea = false;
    bool m_hasTrackingArea = false;
};
