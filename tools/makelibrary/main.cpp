// Makes one encrypted template library from its readable design:
//     folvara_make_library [--copies N] [--spread-copies M] <design.json>
//                          <Libraries/<name>/<name>.db>
// Every layout is laid out and checked first; nothing is written when a check fails. With
// --copies, every page and spread layout is there N times, each copy under its own id: the
// larger libraries that benchmarks and scale tests measure. --spread-copies repeats the spread
// layouts M times instead (the pages stay at N), for libraries rich in designed spreads.

#include "LibraryDesign.h"

#include "../ToolSupport.h"

#include <librarydb/DBLibraryWrapper.h>

#include <QCoreApplication>

#include <QFileInfo>

#include <optional>

#include <nlohmann/json.hpp>

using ToolSupport::printLine;

namespace {

// The design with every page layout repeated `copies` times and every spread layout
// `spreadCopies` times; copy k > 1 gets the id "<id>~<k>".
QByteArray withCopies(const QByteArray &design, int copies, int spreadCopies)
{
    nlohmann::json json =
        nlohmann::json::parse(design.constBegin(), design.constEnd(), nullptr, false);
    if (!json.is_object() || (copies <= 1 && spreadCopies <= 1))
        return design;
    const auto repeat = [](nlohmann::json &layouts, int copies) {
        if (!layouts.is_array())
            return;
        const nlohmann::json originals = layouts;
        for (int k = 2; k <= copies; ++k) {
            for (nlohmann::json layout : originals) {
                if (layout.is_object() && layout.contains("id") && layout["id"].is_string())
                    layout["id"] = layout["id"].get<std::string>() + "~" + std::to_string(k);
                layouts.push_back(std::move(layout));
            }
        }
    };
    if (json.contains("page_layouts") && json["page_layouts"].is_object()) {
        for (auto &category : json["page_layouts"])
            repeat(category, copies);
    }
    if (json.contains("spread_layouts"))
        repeat(json["spread_layouts"], spreadCopies);
    const std::string text = json.dump();
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    int copies = 1;
    std::optional<int> spreadCopies;
    bool usable = true;
    while (usable && arguments.size() > 3 && arguments.at(1).startsWith(QLatin1String("--"))) {
        bool ok = false;
        const int count = arguments.at(2).toInt(&ok);
        usable = ok && count >= 1;
        if (arguments.at(1) == QLatin1String("--copies"))
            copies = count;
        else if (arguments.at(1) == QLatin1String("--spread-copies"))
            spreadCopies = count;
        else
            usable = false;
        arguments.remove(1, 2);
    }
    if (!usable || arguments.size() != 3) {
        printLine(QStringLiteral("usage: folvara_make_library [--copies N] [--spread-copies M] "
                                 "<design.json> <output .db file>"));
        return 2;
    }
    const QString designPath = arguments.at(1);
    const QString outputPath = arguments.at(2);

    const std::optional<QByteArray> design = ToolSupport::readInput(designPath);
    if (!design)
        return 1;
    QStringList errors;
    const std::optional<LibraryDesign::DesignedLibrary> library =
        LibraryDesign::designLibrary(withCopies(*design, copies, spreadCopies.value_or(copies)),
                                     QFileInfo(designPath).fileName(), &errors);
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
