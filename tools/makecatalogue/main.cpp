// Makes the shipped album-companies catalogue from its readable source:
//     folvara_make_catalogue <print_album_properties.json> <print_album_properties.db>
// The source is checked first (see CatalogueDesign.h); nothing is written when it has faults.
// The database is sealed in the encrypted container with the catalogue password.

#include "CatalogueDesign.h"

#include "../ToolSupport.h"

#include <QCoreApplication>

using ToolSupport::printLine;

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

    const std::optional<QByteArray> source = ToolSupport::readInput(sourcePath);
    if (!source)
        return 1;
    QStringList errors;
    const auto rows = CatalogueDesign::readSource(*source, &errors);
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
    if (!ToolSupport::writeSealed(*database, PasswordRole::Catalogue, outputPath))
        return 1;
    printLine(QStringLiteral("%1: %2 companies, %3 album types, %4 naming schemes")
                  .arg(outputPath)
                  .arg(rows->at(1).rows.size())
                  .arg(rows->at(2).rows.size())
                  .arg(rows->at(0).rows.size()));
    return 0;
}
