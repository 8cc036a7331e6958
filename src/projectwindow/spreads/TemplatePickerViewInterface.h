#pragma once

class QWidget;

/// The template picker as the project window presents it: the window places it under the top of
/// the main area and slides the panels down for it; the spreads list fills and drives it.
/// Main thread.
class TemplatePickerViewInterface
{
public:
    virtual ~TemplatePickerViewInterface() = default;
    /// The picker's widget, a direct child of the window's content (the window owns it).
    virtual QWidget *panelWidget() = 0;
    virtual void customInit() = 0;
    /// The index of the spread the picker serves; -1 when it serves none.
    virtual qint64 spreadIndex() const = 0;
    virtual void setIsFitMode(bool fitMode) = 0;
    /// The picker's own shown flag (kept apart from the widget's visibility, which a QWidget
    /// already names so): set while it is up or sliding in.
    virtual void setIsPickerVisible(bool visible) = 0;
    virtual bool isPickerVisible() const = 0;
};
