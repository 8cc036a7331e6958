#pragma once
#include <QRectF>
#include <QSizeF>
#include <QString>

class TemplateLayout;

/// The bounds a layout's numbers are checked against where they enter the program: project
/// files, template libraries and custom templates, IDML packages and the clipboard. What passes
/// has finite values, spread sizes of at least kMinSpreadUnits and frames of no negative size,
/// all within kMaxTemplateUnits; the fitting, the designer and the renderers below take that
/// for granted.
namespace LayoutBounds {

/// Template units beyond which a coordinate or a length is refused. Library spreads are a few
/// thousand units wide (7,200 for a spread of 24 inches at 300 units an inch), the output
/// spread the album fits layouts into 2,048.
inline constexpr double kMaxTemplateUnits = 100000.0;
/// Narrowest and lowest spread: the fit scales by the output's width over the spread's, so a
/// spread of 1e-300 units would scale its frames to infinity.
inline constexpr double kMinSpreadUnits = 1.0;

/// Finite and within ±kMaxTemplateUnits.
bool isUsableCoordinate(double value);
/// Width and height from kMinSpreadUnits to kMaxTemplateUnits.
bool isUsableSpreadSize(const QSizeF &size);
/// Width and height of zero (no physical size) or more, finite and within kMaxTemplateUnits.
bool isUsablePhysicalSize(const QSizeF &size);
/// Every edge a usable coordinate; width and height of zero or more.
bool isUsableFrame(const QRectF &frame);

/// The nearest frame that is usable: each edge within ±kMaxTemplateUnits (an edge that is not
/// finite at the bound it points to, or at 0), no negative width or height. A usable frame comes
/// back as it is.
QRectF clampedFrame(const QRectF &frame);

/// Why the layout's geometry cannot be used (its spread size, its physical size or one of its
/// frames, named by position), or more than `maxFrames` frames when that is zero or more; the
/// empty text when it can.
QString layoutProblem(const TemplateLayout &layout, qsizetype maxFrames = -1);

/// "(x, y, width x height)", for messages.
QString describe(const QRectF &frame);
QString describe(const QSizeF &size);

} // namespace LayoutBounds
