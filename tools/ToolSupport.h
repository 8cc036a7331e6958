#pragma once
// What the resource-making programs share: messages on standard error, reading their readable
// source and writing a sealed resource.
#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <platform/FVError.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <optional>

namespace ToolSupport {

inline void printLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

/// The whole file; std::nullopt after a message naming it.
inline std::optional<QByteArray> readInput(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printLine(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

/// Seals `plain` in the encrypted container with the password of `role` and replaces the file
/// at `outputPath` with it (its folder made as needed); false after a message naming the file.
inline bool writeSealed(const QByteArray &plain, PasswordRole role, const QString &outputPath)
{
    FVError error;
    const std::optional<QByteArray> container =
        EncryptedContainer::containerFromData(plain, BuiltInPasswords::password(role), &error);
    if (!container) {
        printLine(QStringLiteral("%1: %2").arg(outputPath, error.message));
        return false;
    }
    QDir().mkpath(QFileInfo(outputPath).absolutePath());
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly) || output.write(*container) != container->size()
        || !output.commit()) {
        printLine(QStringLiteral("%1: %2").arg(outputPath, output.errorString()));
        return false;
    }
    return true;
}

} // namespace ToolSupport
