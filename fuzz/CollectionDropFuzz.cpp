// What a drop onto the collection views reads from outside: the program's drag text under its
// private type, the file list of a file-manager drop, and the picture of a dropped file.
#include "FuzzSupport.h"

#include <ui/collection/DragPasteboard.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>

// One seed for each reader: identifiers joined by slashes, a list with one local file and one web
// address, and a small PNG.
void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    seeds.add(QStringLiteral("identifiers"), QByteArrayLiteral("6F1C2A9E-1/6F1C2A9E-2/6F1C2A9E-3"));
    seeds.add(QStringLiteral("uri-list"),
              QByteArrayLiteral("file:///home/user/a%20b.jpg\r\nhttps://example.com/c.jpg\r\n"));
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    {
        // The buffer writes into png and is closed at the end of this block, before the bytes are
        // used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    seeds.add(QStringLiteral("picture.png"), png);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The same bytes go in under both types, so every input reaches both the text reader and the
    // file list reader.
    const QByteArray bytes = Fuzz::bytes(data, size);
    QMimeData mime;
    mime.setData(QString::fromLatin1(DragPasteboard::kDragTextMimeType), bytes);
    mime.setData(QStringLiteral("text/uri-list"), bytes);

    if (const std::optional<QString> text = DragPasteboard::dragText(&mime)) {
        const std::unique_ptr<QMimeData> again(DragPasteboard::mimeDataWithText(*text));
        // Both sides are optionals, so a second read that finds no text fails just as a different
        // text does.
        if (DragPasteboard::dragText(again.get()) != text)
            Fuzz::fail("a drag text does not read back");
    }
    for (const QString &path : DragPasteboard::localFilePaths(&mime)) {
        if (!QUrl::fromLocalFile(path).isLocalFile())
            Fuzz::fail("a file path that is no local file:", path);
    }
    // The private type is set for every input, whatever its bytes, so the answer may not depend on
    // the content.
    if (DragPasteboard::operationForDrop(&mime) != DragPasteboard::DragOperation::Generic)
        Fuzz::fail("the program's own drag is not generic");

    // The name has no suffix, so it gives no hint of the picture's format.
    const QString file = QDir(qEnvironmentVariable("FOLVARA_HOME")).filePath(QStringLiteral("drop"));
    Fuzz::writeFile(file, bytes);
    const QImage picture = DragPasteboard::pictureOfFile(file, QSize(160, 120));
    // A null picture is fine, as most inputs are no image. Each side is checked on its own: 160 by
    // 40 passes, 100 by 121 fails.
    if (!picture.isNull() && (picture.width() > 160 || picture.height() > 120))
        Fuzz::fail("a dropped file's picture larger than asked");
    return 0;
}
