#pragma once
#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

class PdfJpegPictures;

/// What the last pass over a PDF document sets before it reaches its destination.
struct PdfFinishingRequest
{
    QString inputPath;
    QString outputPath;
    QString title;
    QString author;
    QString creator;
    /// A PDF/X-3 file: version 1.3, its information entries, an output intent with
    /// `outputProfile`, and per page a bleed box (the media box) and a trim box.
    bool pdfX3 = false;
    QByteArray outputProfile;
    QString outputCondition;
    /// Trim boxes by page, in points from the bottom left; a page without one keeps its media
    /// box.
    QList<QRectF> trimBoxes;
    /// JPEG pictures whose stand-ins the document draws; they replace them.
    const PdfJpegPictures *pictures = nullptr;
};

/// Rewrites the document with qpdf. False with a message when qpdf refuses it (a damaged
/// input, a failed write); the output is then removed.
bool finishPdfDocument(const PdfFinishingRequest &request, QString *errorMessage);

/// The full name of the user logged in to the system (the login name when none is recorded).
QString fullUserName();
