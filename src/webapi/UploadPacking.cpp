#include "UploadPacking.h"

#include <zlib.h>

#include <limits>

namespace UploadPacking {

std::optional<QByteArray> gzipCompressed(const QByteArray &data)
{
    if (quint64(data.size()) > quint64(std::numeric_limits<uInt>::max()))
        return std::nullopt;
    z_stream stream{};
    // 15 + 16: a 15-bit window with the gzip wrapper instead of zlib's.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return std::nullopt;
    QByteArray compressed(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(compressed.data());
    stream.avail_out = uInt(compressed.size());
    const int result = deflate(&stream, Z_FINISH);
    const qsizetype written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    compressed.truncate(written);
    return compressed;
}

QString base64Lines(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray lines;
    lines.reserve(encoded.size() + encoded.size() / 32 + 2);
    for (qsizetype start = 0; start < encoded.size(); start += 64) {
        if (start > 0)
            lines += "\r\n";
        lines += encoded.mid(start, 64);
    }
    return QString::fromLatin1(lines);
}

std::optional<QString> packedUploadText(const QByteArray &data)
{
    const std::optional<QByteArray> compressed = gzipCompressed(data);
    if (!compressed)
        return std::nullopt;
    return base64Lines(*compressed);
}

} // namespace UploadPacking
