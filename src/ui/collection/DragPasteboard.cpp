/*
 * Packs a drag's text as UTF-8 bytes under a private type and unpacks it with checks on type,
 * length and encoding. The same payload can be sorted into a drag operation, which maps to a Qt
 * action, or searched for local files. A file's path can then be decoded into a picture bounded in
 * file size and dimensions.
 */
#include "DragPasteboard.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QStringDecoder>
#include <QUrl>

namespace DragPasteboard {

QMimeData *mimeDataWithText(const QString &text)
{
    auto *mimeData = new QMimeData;
    mimeData->setData(QString::fromLatin1(kDragTextMimeType), text.toUtf8());
    return mimeData;
}

std::optional<QString> dragText(const QMimeData *mimeData)
{
    const QString type = QString::fromLatin1(kDragTextMimeType);
    if (!mimeData || !mimeData->hasFormat(type))
        return std::nullopt;
    const QByteArray bytes = mimeData->data(type);
    if (bytes.size() > kMaxDragTextBytes)
        return std::nullopt;
    // Stateless makes a sequence cut off at the end count as an error. Decoding runs when the
    // result becomes a QString, so hasError() has to be asked after that.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool holdsPasteboardItem(const QMimeData *mimeData)
{
    if (!mimeData)
        return false;
    const QString prefix = QString::fromLatin1(kPrivateMimePrefix);
    for (const QString &format : mimeData->formats()) {
        if (format.startsWith(prefix))
            return true;
    }
    return false;
}

QStringList localFilePaths(const QMimeData *mimeData)
{
    QStringList paths;
    if (!mimeData || !mimeData->hasUrls())
        return paths;
    for (const QUrl &url : mimeData->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

DragOperation operationForDrop(const QMimeData *mimeData)
{
    // Plain text itself: Qt's hasText() also answers yes for a list of files.
    if (holdsPasteboardItem(mimeData) || (mimeData && mimeData->hasFormat(QStringLiteral("text/plain"))))
        return DragOperation::Generic;
    return DragOperation::Copy;
}

Qt::DropAction dropAction(DragOperation operation)
{
    return operation == DragOperation::None ? Qt::IgnoreAction : Qt::CopyAction;
}

QImage pictureOfFile(const QString &path, const QSize &maxSize)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxPictureFileBytes || maxSize.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kPictureAllocationLimitMegabytes);
    // This size is the stored one, before any rotation. Fitting 10000 x 10 into 100 x 100 gives
    // 100 x 0, which is raised to 100 x 1.
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size.scaled(maxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Needed when no size was known beforehand, or when the rotation swapped the sides: 4000 x
    // 3000 for a limit of 200 x 100 decodes to 133 x 100, turns into 100 x 133 and ends as 75 x
    // 100.
    if (image.width() > maxSize.width() || image.height() > maxSize.height())
        image = image.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace DragPasteboard
