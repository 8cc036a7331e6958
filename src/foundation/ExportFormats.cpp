/*
 * Answers questions about export formats by searching one constant table from top to bottom. An
 * unknown type gives a null row, which the helpers here turn into false or an empty string.
 */
#include "ExportFormats.h"

#include <array>

namespace {

// Values follow the struct's field order. Raising the count without adding a row would leave a
// blank one with a null buildSwitch, which titlesOffered() would then dereference.
constexpr std::array<ExportFormat, 5> kFormats{{
    {ExportFormats::JPEG, "JPG", "jpg", false, false, &BuildConfiguration::exportToJPG, true},
    {ExportFormats::PDF, "PDF", "pdf", true, false, &BuildConfiguration::exportToPDF, true},
    {ExportFormats::PDFX3, "PDF/X-3", "pdf", true, false, &BuildConfiguration::exportToPDFX3,
     false},
    {ExportFormats::PSD, "PSD (Adobe Photoshop)", "psd", false, true,
     &BuildConfiguration::exportToPSD, false},
    {ExportFormats::IDML, "IDML (Adobe InDesign)", "idml", true, false,
     &BuildConfiguration::exportToIDML, false},
}};

} // namespace

namespace ExportFormats {

std::span<const ExportFormat> all() { return kFormats; }

const ExportFormat *withType(qint64 type)
{
    for (const ExportFormat &format : kFormats) {
        if (format.type == type)
            return &format;
    }
    return nullptr;
}

const ExportFormat *withTitle(const QString &title)
{
    for (const ExportFormat &format : kFormats) {
        if (title == QLatin1String(format.title))
            return &format;
    }
    return nullptr;
}

bool isDocumentType(qint64 type)
{
    const ExportFormat *format = withType(type);
    return format && format->perDocument;
}

QString extension(qint64 type)
{
    const ExportFormat *format = withType(type);
    return format ? QString::fromLatin1(format->extension) : QString();
}

QStringList titlesOffered(const BuildConfiguration &config)
{
    QStringList titles;
    for (const ExportFormat &format : kFormats) {
        // buildSwitch points to a bool member, not to a value, so each row reads its own switch
        // from the config passed in.
        if (config.*format.buildSwitch)
            titles.append(format.titleText());
    }
    return titles;
}

} // namespace ExportFormats
