#pragma once
// Numbers in the package's texts, always read in the "C" locale whatever the program's.
#include <QList>
#include <QString>

#include <optional>

namespace IDMLNumbers {

/// Skips white space, reads one decimal number and goes on from there, `count` times;
/// std::nullopt when the text holds fewer numbers.
std::optional<QList<double>> scanNumbers(const QString &text, qsizetype count);
/// The leading number of the text in single precision; 0 when it starts with none.
float floatValue(const QString &text);
/// The leading integer of the text; 0 when it starts with none.
qint64 integerValue(const QString &text);

} // namespace IDMLNumbers
