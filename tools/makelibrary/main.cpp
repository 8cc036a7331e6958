// Makes one encrypted template library from its readable design:
//     folvara_make_library <design.json> <Libraries/<name>/<name>.db>
// Every layout is laid out and checked first; nothing is written when a check fails.

#include "LibraryDesign.h"

#include "../ToolSupport.h"

#include <librarydb/DBLibraryWrapper.h>

#include <QCoreApplication>

using ToolSupport::printLine;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        printLine(QStringLiteral("usage: folvara_make_library <design.json> <output .db file>"));
        return 2;
    }
    const QString designPath = arguments.at(1);
    const QString outputPath = arguments.at(2);

    const std::optional<QByteArray> design = ToolSupport::readInput(designPath);
    if (!design)
        return 1;
    QStringList errors;
    const std::optional<LibraryDesign::DesignedLibrary> library = LibraryDesign::designLibrary(
        *design, QFileInfo(designPath).fileName(), &errors);
    if (!library) {
        for (const QString &error : errors)
            printLine(QStringLiteral("%1: %2").arg(designPath, error));
        return 1;
    }

    const QFileInfo output(outputPath);
    if (output.suffix() != QLatin1String("db") || output.completeBaseName() != library->name) {
        printLine(QStringLiteral("%1: the library \"%2\" must be written to \"%2.db\"")
                      .arg(designPath, library->name));
        return 1;
    }

    const QStringList faults = LibraryDesign::checkLibrary(*library);
    if (!faults.isEmpty()) {
        for (const QString &fault : faults)
            printLine(QStringLiteral("%1: %2").arg(designPath, fault));
        return 1;
    }

    DBLibraryWrapper wrapper;
    FVError error;
    if (!wrapper.createLibraryAtPath(outputPath, LibraryDesign::libraryDescription(*library),
                                     &error)) {
        printLine(QStringLiteral("%1: %2").arg(outputPath, error.message));
        return 1;
    }
    printLine(QStringLiteral("%1: %2 spread layouts, %3 page layouts")
                  .arg(outputPath)
                  .arg(library->spreadLayouts.size())
                  .arg(library->pageLayouts.size()));
    return 0;
}
