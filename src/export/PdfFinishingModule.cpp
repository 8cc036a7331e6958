// The PDF module: the last pass over an exported PDF with qpdf. It links no library of the
// program's.
#include "PdfFinishingModule_p.h"

#include <QFile>

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

// Picture data is copied in pieces of at most 1 MiB, so memory use does not grow with the size of
// a JPEG.
constexpr qint64 kPictureReadChunk = 1 << 20;

QPDFObjectHandle pdfFinishingText(const QString &text)
{
    return QPDFObjectHandle::newUnicodeString(text.toStdString());
}

QPDFObjectHandle pdfFinishingRect(const QRectF &rect)
{
    // The rectangle is measured from the bottom left, so top() is the smaller y and becomes the
    // lower edge: the array reads left, lower, right, upper.
    return QPDFObjectHandle::newArray(
        std::vector<QPDFObjectHandle>{QPDFObjectHandle::newReal(rect.left(), 3),
                                      QPDFObjectHandle::newReal(rect.top(), 3),
                                      QPDFObjectHandle::newReal(rect.right(), 3),
                                      QPDFObjectHandle::newReal(rect.bottom(), 3)});
}

void addPdfX3Entries(QPDF &pdf, QPDFObjectHandle &info, const PdfFinishingRequest &request)
{
    info.replaceKey("/GTS_PDFXVersion", pdfFinishingText(QStringLiteral("PDF/X-3:2002")));
    info.replaceKey("/GTS_PDFXConformance", pdfFinishingText(QStringLiteral("PDF/X-3:2002")));
    info.replaceKey("/Trapped", QPDFObjectHandle::newName("/False"));

    QPDFObjectHandle profile = QPDFObjectHandle::newStream(
        &pdf, std::string(request.outputProfile.constData(), size_t(request.outputProfile.size())));
    // /N is the number of colour components, so the profile in the request has to be a
    // three-channel one.
    profile.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(3));
    QPDFObjectHandle intent = QPDFObjectHandle::newDictionary();
    intent.replaceKey("/Type", QPDFObjectHandle::newName("/OutputIntent"));
    intent.replaceKey("/S", QPDFObjectHandle::newName("/GTS_PDFX"));
    intent.replaceKey("/OutputConditionIdentifier", pdfFinishingText(QStringLiteral("Custom")));
    intent.replaceKey("/OutputCondition", pdfFinishingText(request.outputCondition));
    intent.replaceKey("/Info", pdfFinishingText(request.outputCondition));
    intent.replaceKey("/RegistryName", pdfFinishingText(QStringLiteral("http://www.color.org")));
    intent.replaceKey("/DestOutputProfile", profile);
    pdf.getRoot().replaceKey(
        "/OutputIntents",
        QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{pdf.makeIndirectObject(intent)}));

    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    for (size_t i = 0; i < pages.size(); ++i) {
        QPDFObjectHandle page = pages[i].getObjectHandle();
        // The box may be inherited from a parent node; passing true puts a copy on the page
        // itself. The shallow copies below then give each further box its own array, so that
        // changing one leaves the others alone.
        QPDFObjectHandle media = pages[i].getMediaBox(true);
        page.replaceKey("/BleedBox", media.shallowCopy());
        // Boxes are matched by page index: with three pages and two trim boxes, the third page
        // gets its media box.
        if (qsizetype(i) < request.trimBoxes.size())
            page.replaceKey("/TrimBox", pdfFinishingRect(request.trimBoxes.at(qsizetype(i))));
        else
            page.replaceKey("/TrimBox", media.shallowCopy());
    }
}

/// Replaces every stand-in image of the document with its JPEG stream. False with a message
/// when a stand-in that was drawn is missing from the document.
bool embedPictures(QPDF &pdf, const PdfFinishingJob &job, QString *errorMessage)
{
    if (job.drawnPictures.isEmpty() || !job.pictureForStandIn)
        return true;
    QSet<qint64> found;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (!object.isStream())
            continue;
        QPDFObjectHandle dictionary = object.getDict();
        if (!dictionary.getKey("/Subtype").isNameAndEquals("/Image")
            || !dictionary.getKey("/Width").isInteger()
            || dictionary.getKey("/Width").getIntValue() != job.standInSize.width()
            || !dictionary.getKey("/Height").isInteger()
            || dictionary.getKey("/Height").getIntValue() != job.standInSize.height()
            || dictionary.hasKey("/SMask"))
            continue;
        std::shared_ptr<Buffer> data;
        try {
            data = object.getStreamData(qpdf_dl_generalized);
        } catch (const std::exception &) {
            continue;
        }
        const QByteArray rgb(reinterpret_cast<const char *>(data->getBuffer()),
                             qsizetype(data->getSize()));
        const std::optional<std::pair<qint64, PdfPictureData>> picture = job.pictureForStandIn(rgb);
        if (!picture)
            continue;
        const PdfPictureData entry = picture->second;
        const QString path = job.picturesPath;
        // qpdf runs this provider while the writer writes, not now. Entry and path are therefore
        // captured by value, and the data file must still exist at that time. An exception thrown
        // inside comes out of the write and is caught by the entry function.
        object.replaceStreamData(
            [entry, path](Pipeline *pipeline) {
                QFile read(path);
                if (!read.open(QIODevice::ReadOnly) || !read.seek(entry.offset))
                    throw std::runtime_error("the picture data cannot be read");
                // A picture of 2.5 MiB goes out as two pieces of 1 MiB and one of 0.5 MiB. An
                // empty read before the count reaches zero means the file is shorter than its
                // entry says.
                qint64 left = entry.length;
                while (left > 0) {
                    const QByteArray chunk = read.read(std::min(left, kPictureReadChunk));
                    if (chunk.isEmpty())
                        throw std::runtime_error("the picture data ends early");
                    pipeline->write(reinterpret_cast<const unsigned char *>(chunk.constData()),
                                    size_t(chunk.size()));
                    left -= chunk.size();
                }
                pipeline->finish();
            },
            QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
        // The dictionary handle refers to the stream's own dictionary, so these keys change the
        // object in place. Eight bits and RGB hold for each kept picture, because the store
        // accepts no other JPEG data. A /Decode array meant for the old samples would alter the
        // new ones.
        dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(entry.size.width()));
        dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(entry.size.height()));
        dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
        dictionary.removeKey("/Decode");
        found.insert(picture->first);
    }
    for (const qint64 identifier : job.drawnPictures) {
        if (!found.contains(identifier)) {
            if (errorMessage)
                *errorMessage = QStringLiteral("picture %1 is missing from the document").arg(identifier);
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" __attribute__((visibility("default"))) bool
folvaraFinishPdfDocument(const PdfFinishingJob *job, QString *errorMessage)
{
    if (!job)
        return false;
    const PdfFinishingRequest &request = job->request;
    // Exceptions from qpdf and from the picture providers end in the handler below, which turns
    // them into a message and removes the output.
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(request.inputPath).constData());
        if (!embedPictures(pdf, *job, errorMessage)) {
            QFile::remove(request.outputPath);
            return false;
        }
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        // A missing or malformed information dictionary is replaced by a new indirect one. The
        // handle stays shared with the trailer, so the entries set below, including those for
        // PDF/X-3, reach the document.
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        info.replaceKey("/Title", pdfFinishingText(request.title));
        info.replaceKey("/Author", pdfFinishingText(request.author));
        info.replaceKey("/Creator", pdfFinishingText(request.creator));
        if (request.pdfX3)
            addPdfX3Entries(pdf, info, request);

        // The writer keeps the name's pointer until it has written: the bytes must outlive it.
        const QByteArray outputName = QFile::encodeName(request.outputPath);
        QPDFWriter writer(pdf, outputName.constData());
        // Compresses plain streams but does not decode JPEG ones, so the embedded pictures keep
        // their exact bytes.
        writer.setStreamDataMode(qpdf_s_compress);
        // Object streams came with PDF 1.5 and would not fit the version 1.3 forced below for
        // PDF/X-3.
        writer.setObjectStreamMode(qpdf_o_disable);
        if (request.pdfX3)
            writer.forcePDFVersion("1.3");
        writer.write();
        return true;
    } catch (const std::exception &exception) {
        if (errorMessage)
            *errorMessage = QString::fromStdString(exception.what());
    }
    QFile::remove(request.outputPath);
    return false;
}
