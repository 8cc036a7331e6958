#pragma once
#include <QColor>
#include <QString>

#include <optional>

/// Colour labels of images (the metadata's "Label" names) and the accent palette that shares
/// their colours. Stateless.
namespace ImageLabel {

/// 0 for an empty or unknown name; names are matched exactly, case included.
qint64 standardTypeFromLabelName(const QString &labelName);
/// Types 0 to 13; black for every other value.
QColor colorForStandardType(qint64 type);
/// Colours of the drawing aids, types 0 to 7; none for other values.
std::optional<QColor> colorForComponentType(quint64 type);

/// The label types the label buttons offer, in order.
inline constexpr qint64 kLabelButtonTypes[] = {2, 4, 5, 8, 9};

} // namespace ImageLabel
