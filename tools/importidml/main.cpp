// Builds a template library from a folder of designers' IDML packages:
//     folvara_import_idml [--author TEXT] [--no-duplicate-scan] <folder> <output .db file>
// The folder holds the packages (".idml"), "library_ruleset.json" and
// "library_properties.json"; the packages are read in name order. The library file is written
// with the two reports "duplicates_report.csv" and "warnings.csv" beside it. On any error
// nothing is written and the error is printed.

#include "../ToolSupport.h"

#include <idmlimport/IDMLImporter.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/FVError.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using ToolSupport::printLine;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    QString author;
    bool scanDuplicates = true;
    bool usable = true;
    while (usable && arguments.size() > 2 && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--author"))
            author = arguments.takeFirst();
        else if (option == QLatin1String("--no-duplicate-scan"))
            scanDuplicates = false;
        else
            usable = false;
    }
    if (!usable || arguments.size() != 2) {
        printLine(QStringLiteral("usage: folvara_import_idml [--author TEXT] [--no-duplicate-scan] "
                                 "<folder of .idml packages> <output .db file>"));
        return 2;
    }
    const QDir folder(arguments.at(0));
    const QString outputPath = QFileInfo(arguments.at(1)).absoluteFilePath();
    if (!folder.exists()) {
        printLine(QStringLiteral("%1: no such folder").arg(arguments.at(0)));
        return 1;
    }
    if (QFileInfo(outputPath).suffix() != QLatin1String("db")) {
        printLine(QStringLiteral("%1: a library file ends in \".db\"").arg(outputPath));
        return 1;
    }
    QStringList packages;
    for (const QFileInfo &entry :
         folder.entryInfoList({QStringLiteral("*.idml")}, QDir::Files, QDir::Name))
        packages.append(entry.absoluteFilePath());
    if (packages.isEmpty()) {
        printLine(QStringLiteral("%1: no IDML packages").arg(folder.path()));
        return 1;
    }

    IDMLImporter importer;
    importer.setIsDuplicatesScanningDisabled(!scanDuplicates);
    FVError error;
    const std::optional<QVariantMap> library =
        importer.templateLibraryFromIDMLFiles(packages, author.isEmpty() ? QString() : author, &error);
    if (!library) {
        printLine(QStringLiteral("%1: error %2: %3").arg(folder.path()).arg(error.code).arg(error.message));
        return 1;
    }
    DBLibraryWrapper writer;
    if (!writer.createLibraryAtPath(outputPath, *library, &error)) {
        printLine(QStringLiteral("%1: %2").arg(outputPath, error.message));
        return 1;
    }
    const QString reportFolder = QFileInfo(outputPath).absolutePath();
    importer.writeCSVReportToPath(reportFolder);
    importer.writeWarningsToPath(reportFolder);
    printLine(QStringLiteral("%1: %2 spread templates, %3 page templates from %4 packages")
                  .arg(outputPath)
                  .arg(importer.spreadBasedTemplates().size())
                  .arg(importer.pageBasedTemplates().size())
                  .arg(packages.size()));
    return 0;
}
