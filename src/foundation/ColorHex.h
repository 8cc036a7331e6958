#pragma once
#include <QColor>
#include <QColorSpace>
#include <QString>

#include <optional>

/// Colours as the text "#rrggbb", the form in which projects, templates and settings store
/// them. Usable on any thread.
namespace ColorHex {

/// "#rrggbb" in lower case, each component times 255.99998474121094 truncated; alpha is
/// ignored. None for an invalid colour.
std::optional<QString> hexadecimalValue(const QColor &color);

/// One leading "#" is dropped and the rest read as a hexadecimal number up to the first
/// character that is no hexadecimal digit (nothing read gives black); red is bits 16-23, green
/// 8-15, blue 0-7, alpha 1. A null text gives opaque white.
QColor colorFromHexadecimalValue(const QString &hexadecimalValue);
/// The same components taken in `colorSpace` and expressed as the colour they show (an
/// invalid space, or sRGB, takes them as they are). A null text gives (1, 1, 1) in the space.
QColor colorFromHexadecimalValue(const QString &hexadecimalValue, const QColorSpace &colorSpace);

} // namespace ColorHex
