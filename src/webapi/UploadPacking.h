#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

/// The packed upload text of crash reports, metrics files and the configuration-state file:
/// the bytes compressed to gzip, then written in Base64 lines. Stateless; any thread.
namespace UploadPacking {

/// The gzip form (RFC 1952) of `data`, in one pass with zlib's defaults (deflate, default level,
/// 15-bit window, memory level 8, default strategy). Nothing when zlib fails.
std::optional<QByteArray> gzipCompressed(const QByteArray &data);
/// Base64 (with "=" padding) in lines of 64 characters separated by CR LF, no break at the end.
QString base64Lines(const QByteArray &bytes);
/// base64Lines of gzipCompressed; nothing when compression fails.
std::optional<QString> packedUploadText(const QByteArray &data);

} // namespace UploadPacking
