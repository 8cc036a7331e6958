#pragma once
#include <QRectF>

/// The vertical centring of a text field's text: the rectangle is shortened to the text's
/// natural height and moved down by half the difference, rounded.
class CustomTextFieldCell
{
public:
    /// `rect` is the field's text rectangle, `naturalHeight` the height its text needs.
    static QRectF drawingRectForBounds(const QRectF &rect, qreal naturalHeight);
};
