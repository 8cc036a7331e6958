// Makes the schema resource of one project-file format version from its readable source:
//     folvara_make_schema <uaf_schema.json> <version> <uaf_schema_<version>.json>
// The source names its version "@UAF_VERSION@"; the result must be JSON. It is sealed in the
// encrypted container with the schema password.

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/FVJSON.h>
#include <platform/FVError.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>

namespace {

void printLine(const QString &line)
{
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        printLine(QStringLiteral("usage: folvara_make_schema <source.json> <version> <output>"));
        return 2;
    }
    const QString sourcePath = arguments.at(1);
    const QString version = arguments.at(2);
    const QString outputPath = arguments.at(3);
    static const QRegularExpression versionPattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.[0-9]+\\.[0-9]+")));
    if (!versionPattern.match(version).hasMatch()) {
        printLine(QStringLiteral("%1: not a format version").arg(version));
        return 2;
    }

    QFile sourceFile(sourcePath);
    if (!sourceFile.open(QIODevice::ReadOnly)) {
        printLine(QStringLiteral("%1: %2").arg(sourcePath, sourceFile.errorString()));
        return 1;
    }
    QByteArray schema = sourceFile.readAll();
    schema.replace(QByteArrayLiteral("@UAF_VERSION@"), version.toLatin1());
    FVError error;
    if (!FVJSON::jsonObjectFromDataWithError(schema, &error)) {
        printLine(QStringLiteral("%1: %2").arg(sourcePath, error.message));
        return 1;
    }
    const std::optional<QByteArray> container = EncryptedContainer::containerFromData(
        schema, BuiltInPasswords::password(PasswordRole::Schema), &error);
    if (!container) {
        printLine(QStringLiteral("%1: %2").arg(outputPath, error.message));
        return 1;
    }
    QDir().mkpath(QFileInfo(outputPath).absolutePath());
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly) || output.write(*container) != container->size()
        || !output.commit()) {
        printLine(QStringLiteral("%1: %2").arg(outputPath, output.errorString()));
        return 1;
    }
    return 0;
}
