// The preview window's reader of a local picture: any bytes in a file, read upright, scaled to
// fit the window and bounded in what it may allocate.
#include "FuzzSupport.h"

#include <ui/controls/PreviewPanel.h>

#include <QBuffer>
#include <QDir>
#include <QImage>

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    QImage picture(90, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    for (const char *format : {"JPEG", "PNG"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        seeds.add(QStringLiteral("picture.") + QString::fromLatin1(format).toLower(), bytes);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString file =
        QDir(qEnvironmentVariable("FOLVARA_HOME")).filePath(QStringLiteral("preview"));
    Fuzz::writeFile(file, Fuzz::bytes(data, size));
    const QImage picture = PreviewPanel::readPreviewImage(file, QSize(200, 150));
    if (!picture.isNull() && (picture.width() > 200 || picture.height() > 150))
        Fuzz::fail("a preview larger than the window asked for");
    return 0;
}
