#pragma once
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>

class QMimeData;

/// What drags between the panels carry. Every panel's drag puts its text (image identifiers
/// joined by "/", element indexes, ...) under one private MIME type, never "text/plain", so
/// other programs do not take it and drags stay in the program. Files come in as
/// "text/uri-list". Main thread only.
namespace DragPasteboard {

/// The private type of a drag's text.
inline constexpr const char *kDragTextMimeType = "application/x-folvara-drag-text";
/// Any type of the program's own starts with this; such data counts as a pasteboard item.
inline constexpr const char *kPrivateMimePrefix = "application/x-folvara-";
/// Longest drag text read (bytes); a longer payload is refused.
inline constexpr qsizetype kMaxDragTextBytes = 16 * 1024 * 1024;
/// Largest file whose picture a drop target loads, and the decoder's allocation limit.
inline constexpr qint64 kMaxPictureFileBytes = 256 * 1024 * 1024;
inline constexpr int kPictureAllocationLimitMegabytes = 256;

/// Drag operations as the tables answer them: none, copy, generic (the destination decides).
enum class DragOperation : int { None = 0, Copy = 1, Generic = 4 };

/// A new payload holding `text` under the private type (the caller or QDrag owns it).
QMimeData *mimeDataWithText(const QString &text);
/// The text under the private type; std::nullopt when there is none, it is too long or it is
/// not UTF-8.
std::optional<QString> dragText(const QMimeData *mimeData);
/// True when the payload holds one of the program's own types.
bool holdsPasteboardItem(const QMimeData *mimeData);
/// The local files a payload names ("text/uri-list"); remote addresses are left out.
QStringList localFilePaths(const QMimeData *mimeData);
/// Generic for the program's own items and for plain text, Copy for anything else (files).
DragOperation operationForDrop(const QMimeData *mimeData);
/// The Qt action a drop target accepts with: none for None, a copy otherwise (drag sources
/// offer only copies).
Qt::DropAction dropAction(DragOperation operation);

/// The picture of a local image file, decoded at most `maxSize` (kept in shape); a null image
/// for a file that is missing, too large or no image.
QImage pictureOfFile(const QString &path, const QSize &maxSize);

} // namespace DragPasteboard
