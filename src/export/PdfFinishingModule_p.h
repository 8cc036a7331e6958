#pragma once
// What the exporter and its PDF module agree on. qpdf brings a dozen shared libraries (its
// crypto and image ones among them), so the last pass over a PDF lives in a module opened by
// the first PDF export.
#include "PdfDocumentFinishing.h"

#include <QSet>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

/// Where the JPEG data of one stand-in lies in the pictures' data file.
struct PdfPictureData
{
    qint64 offset = 0;
    qint64 length = 0;
    QSize size;
};

/// The last pass: the request (the module never reads its picture store) and what the pass
/// needs of the store, in plain values.
struct PdfFinishingJob
{
    PdfFinishingRequest request;

    /// The stand-ins the document drew, by identifier; none: no pictures to replace.
    QSet<qint64> drawnPictures;
    /// The file holding the pictures' JPEG data.
    QString picturesPath;
    QSize standInSize;
    /// The identifier of a stand-in's RGB pixel bytes with its data; none for other images.
    std::function<std::optional<std::pair<qint64, PdfPictureData>>(const QByteArray &rgb)>
        pictureForStandIn;
};

extern "C" {
/// Writes the finished document; false with a message (the output then removed).
using PdfFinishingModuleEntry = bool (*)(const PdfFinishingJob *job, QString *errorMessage);
}

inline constexpr char kPdfFinishingModuleName[] = "folvara_pdf";
inline constexpr char kPdfFinishingModuleEntry[] = "folvaraFinishPdfDocument";
