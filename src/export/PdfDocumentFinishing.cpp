#include "PdfDocumentFinishing.h"

#include "PdfJpegPictures.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <pwd.h>
#include <unistd.h>

#include <exception>

namespace {

QPDFObjectHandle pdfFinishingText(const QString &text)
{
    return QPDFObjectHandle::newUnicodeString(text.toStdString());
}

QPDFObjectHandle pdfFinishingRect(const QRectF &rect)
{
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
        QPDFObjectHandle media = pages[i].getMediaBox(true);
        page.replaceKey("/BleedBox", media.shallowCopy());
        if (qsizetype(i) < request.trimBoxes.size())
            page.replaceKey("/TrimBox", pdfFinishingRect(request.trimBoxes.at(qsizetype(i))));
        else
            page.replaceKey("/TrimBox", media.shallowCopy());
    }
}

} // namespace

bool finishPdfDocument(const PdfFinishingRequest &request, QString *errorMessage)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(request.inputPath).constData());
        QString picturesMessage;
        if (request.pictures && !request.pictures->embedInto(pdf, &picturesMessage)) {
            if (errorMessage)
                *errorMessage = picturesMessage;
            QFile::remove(request.outputPath);
            return false;
        }
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        info.replaceKey("/Title", pdfFinishingText(request.title));
        info.replaceKey("/Author", pdfFinishingText(request.author));
        info.replaceKey("/Creator", pdfFinishingText(request.creator));
        if (request.pdfX3)
            addPdfX3Entries(pdf, info, request);

        QPDFWriter writer(pdf, QFile::encodeName(request.outputPath).constData());
        writer.setStreamDataMode(qpdf_s_compress);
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

QString fullUserName()
{
    const passwd *entry = getpwuid(getuid());
    if (!entry)
        return qEnvironmentVariable("USER");
    const QString gecos = QString::fromLocal8Bit(entry->pw_gecos ? entry->pw_gecos : "");
    const QString name = gecos.section(QLatin1Char(','), 0, 0).trimmed();
    return name.isEmpty() ? QString::fromLocal8Bit(entry->pw_name) : name;
}
