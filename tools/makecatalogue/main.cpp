// Makes the shipped album-companies catalogue from its readable source:
//     folvara_make_catalogue <print_album_properties.json> <print_album_properties.db>
// The source is checked first (see CatalogueDesign.h); nothing is written when it has faults.
// The database is sealed in the encrypted container with the catalogue password.

#include "CatalogueDesign.h"

#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <platform/FVError.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    if (arguments.size() != 3) {
        printLine(QStringLiteral("usage: folvara_make_catalogue <source.json> <output .db file>"));
        return 2;
    }
    const QString sourcePath = arguments.at(1);
    const QString outputPath = arguments.at(2);

    QFile sourceFile(sourcePath);
    if (!sourceFile.open(QIODevice::ReadOnly)) {
        printLine(QStringLiteral("%1: %2").arg(sourcePath, sourceFile.errorString()));
        return 1;
    }
    QStringList errors;
    const auto rows = CatalogueDesign::readSource(sourceFile.readAll(), &errors);
    if (!rows) {
        for (const QString &error : errors)
            printLine(QStringLiteral("%1: %2").arg(sourcePath, error));
        return 1;
    }
    QString databaseError;
    const std::optional<QByteArray> database =
        CatalogueDesign::databaseBytes(*rows, &databaseError);
    if (!database) {
        printLine(QStringLiteral("%1: %2").arg(outputPath, databaseError));
        return 1;
    }
    FVError error;
    const std::optional<QByteArray> container = EncryptedContainer::containerFromData(
        *database, BuiltInPasswords::password(PasswordRole::Catalogue), &error);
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
    printLine(QStringLiteral("%1: %2 companies, %3 album types, %4 naming schemes")
                  .arg(outputPath)
                  .arg(rows->at(1).rows.size())
                  .arg(rows->at(2).rows.size())
                  .arg(rows->at(0).rows.size()));
    return 0;
}
