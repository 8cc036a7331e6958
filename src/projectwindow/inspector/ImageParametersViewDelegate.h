#pragma once
#include <QColor>

class ImageParametersView;

/// Hears the image parameters' edits. "Update" messages carry live values while a slider moves
/// or the colour picker changes; "change" messages the final value (knob released, value typed,
/// reset pressed, picker closed). Widths are inches, angles radians, opacity 0 to 1.
class ImageParametersViewDelegate
{
public:
    virtual ~ImageParametersViewDelegate() = default;
    virtual void imageParametersViewDidChangeZoom(ImageParametersView *view, double percent) = 0;
    virtual void imageParametersViewDidUpdateZoom(ImageParametersView *view, double percent) = 0;
    virtual void imageParametersViewDidChangeAngle(ImageParametersView *view, double radians) = 0;
    virtual void imageParametersViewDidUpdateAngle(ImageParametersView *view, double radians) = 0;
    virtual void imageParametersViewDidChangeStrokeColor(ImageParametersView *view,
                                                         const QColor &color) = 0;
    virtual void imageParametersViewDidUpdateStrokeColor(ImageParametersView *view,
                                                         const QColor &color) = 0;
    virtual void imageParametersViewDidChangeStrokeWidth(ImageParametersView *view,
                                                         double inches) = 0;
    virtual void imageParametersViewDidUpdateStrokeWidth(ImageParametersView *view,
                                                         double inches) = 0;
    virtual void imageParametersViewDidChangeOpacity(ImageParametersView *view, double opacity) = 0;
    virtual void imageParametersViewDidUpdateOpacity(ImageParametersView *view, double opacity) = 0;
    virtual void imageParametersViewDidOpenColorPicker(ImageParametersView *view) { (void)view; }
    virtual void imageParametersViewDidCloseColorPicker(ImageParametersView *view) { (void)view; }
    /// A border control was clicked while the album does not allow borders.
    virtual void tapOnDisableImageParametersView(ImageParametersView *view) { (void)view; }
    /// A slider action begins: the keyboard focus should leave the fields.
    virtual void shouldMakeNewFirstResponder() {}
};
