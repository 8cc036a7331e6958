#pragma once
#include "TemplatePickerViewInterface.h"

#include <projectwindow/PanelFrame.h>

/// The empty frame in the template picker's place until the picker exists; it serves no spread.
class TemplatePickerFrame final : public PanelFrame, public TemplatePickerViewInterface
{
    Q_OBJECT
public:
    explicit TemplatePickerFrame(QWidget *parent = nullptr);

    QWidget *panelWidget() override { return this; }
    void customInit() override {}
    qint64 spreadIndex() const override { return -1; }
    void setIsFitMode(bool fitMode) override { m_isFitMode = fitMode; }
    void setIsPickerVisible(bool visible) override { m_isPickerVisible = visible; }
    bool isPickerVisible() const override { return m_isPickerVisible; }
    bool isFitMode() const { return m_isFitMode; }

private:
    bool m_isFitMode = false;
    bool m_isPickerVisible = false;
};
