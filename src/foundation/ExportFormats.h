#pragma once

#include "BuildConfiguration.h"

#include <QString>
#include <QStringList>

#include <span>

/// The formats the program exports, one row each: what the export sheet's pop-ups show, what
/// the exporter makes and what the file namer calls the files. The type is the number stored
/// in settings and projects, so a row keeps its type for good; the rows stand in the pop-ups'
/// order.
struct ExportFormat
{
    qint64 type = 0;
    /// The pop-up's title, also stored as the sheet's last choice.
    const char *title = "";
    const char *extension = "";
    /// One file for the whole album; otherwise one file per spread (or page).
    bool perDocument = false;
    /// A file of layers.
    bool layered = false;
    /// The build's switch that offers the format.
    bool BuildConfiguration::*buildSwitch = nullptr;
    /// Offered in the proofing box as well as the print box.
    bool proofing = false;

    QString titleText() const { return QString::fromLatin1(title); }
};

namespace ExportFormats {

/// The export types (ExportFormat::type) by name.
enum Type : qint64 {
    JPEG = 0,
    PDF = 1,
    PDFX3 = 2,
    PSD = 3,
    IDML = 4,
};

std::span<const ExportFormat> all();
/// The row of a type or a title; nullptr for none.
const ExportFormat *withType(qint64 type);
const ExportFormat *withTitle(const QString &title);
/// Whether a type makes one file for the whole album.
bool isDocumentType(qint64 type);
/// The file extension of a type, empty for an unknown one.
QString extension(qint64 type);
/// The titles the build offers, in the table's order.
QStringList titlesOffered(const BuildConfiguration &config);

} // namespace ExportFormats
