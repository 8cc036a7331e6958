#pragma once
#include <QByteArray>
#include <QString>

/// The bytes of a file; empty when it cannot be read.
QByteArray readFile(const QString &path);

/// Writes a whole file, making its folder first; false when it cannot be written.
bool writeFile(const QString &path, const QByteArray &bytes = {});
