// Makes the schema resource of one project-file format version from its readable source:
//     folvara_make_schema <uaf_schema.json> <version> <uaf_schema_<version>.json>
// The source names its version "@UAF_VERSION@"; the result must be JSON. It is sealed in the
// encrypted container with the schema password.

#include "../ToolSupport.h"

#include <foundation/FVJSON.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

using ToolSupport::printLine;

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

    std::optional<QByteArray> source = ToolSupport::readInput(sourcePath);
    if (!source)
        return 1;
    QByteArray schema = *source;
    schema.replace(QByteArrayLiteral("@UAF_VERSION@"), version.toLatin1());
    FVError error;
    if (!FVJSON::jsonObjectFromDataWithError(schema, &error)) {
        printLine(QStringLiteral("%1: %2").arg(sourcePath, error.message));
        return 1;
    }
    return ToolSupport::writeSealed(schema, PasswordRole::Schema, outputPath) ? 0 : 1;
}
