/*
 * Appends JPEG data to a side file and hands out a 16 by 1 pixel image for each picture, whose
 * pixels spell a marker, the store's random token and the index of its entry. The drawing code
 * passes such images back to ask for the picture or to note that it was drawn. Once drawing is
 * over, the finishing job takes the noted set and a lookup from pixel bytes to file ranges. One
 * mutex guards the file, the entries and the noted set; the token is fixed in the constructor and
 * is read without it.
 */
#include "PdfJpegPictures.h"

#include "PdfFinishingModule_p.h"

#include <QRandomGenerator>

#include <cstring>

namespace {

constexpr int kStandInWidth = 16;
// The 48 bytes are laid out as marker 0 to 5, token 6 to 21, identifier 22 to 29, zeros 30 to 44
// and a fixed colour 45 to 47.
constexpr qsizetype kStandInBytes = kStandInWidth * 3;
constexpr char kStandInMagic[] = "FVJPG1";
constexpr qsizetype kStandInMagicLength = sizeof(kStandInMagic) - 1;
constexpr qsizetype kStandInTokenLength = 16;
constexpr qsizetype kStandInIdentifierAt = kStandInMagicLength + kStandInTokenLength;

quint16 jpegWord(const QByteArray &data, qsizetype at)
{
    return quint16((quint8(data.at(at)) << 8) | quint8(data.at(at + 1)));
}

/// Width and height of 8-bit three-channel JPEG data from its frame header; empty otherwise.
QSize jpegFrameSize(const QByteArray &data)
{
    if (data.size() < 4 || quint8(data.at(0)) != 0xFF || quint8(data.at(1)) != 0xD8)
        return {};
    // Walks the segments after the two-byte start marker. A segment's length counts its own two
    // bytes but not the marker: one at 2 with length 16 is followed by the next at 20.
    qsizetype at = 2;
    while (at + 4 <= data.size()) {
        if (quint8(data.at(at)) != 0xFF)
            return {};
        const quint8 marker = quint8(data.at(at + 1));
        // A marker may be preceded by extra 0xFF fill bytes; step over them one at a time.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const qsizetype length = jpegWord(data, at + 2);
        if (length < 2 || at + 2 + length > data.size())
            return {};
        // 0xC4, 0xC8 and 0xCC lie in the range but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
                           && marker != 0xCC;
        if (frame) {
            // Together with the bounds check above, a length of at least 8 keeps the read at
            // offset 9 inside the data.
            if (length < 8)
                return {};
            const quint8 precision = quint8(data.at(at + 4));
            const int height = jpegWord(data, at + 5);
            const int width = jpegWord(data, at + 7);
            const quint8 components = quint8(data.at(at + 9));
            // Baseline, extended and progressive Huffman only: what every PDF reader decodes.
            if (marker > 0xC2 || precision != 8 || components != 3 || width == 0 || height == 0)
                return {};
            return QSize(width, height);
        }
        // Scan data or the end of the image came before any frame header, so there is no size to
        // report.
        if (marker == 0xDA || marker == 0xD9)
            return {};
        at += 2 + length;
    }
    return {};
}

} // namespace

PdfJpegPictures::PdfJpegPictures(QString path)
    : m_path(std::move(path))
    , m_file(m_path)
{
    m_token.resize(kStandInTokenLength);
    QRandomGenerator::global()->generate(m_token.begin(), m_token.end());
    // Clears a leftover at this path. The new file appears only with the first accepted picture.
    QFile::remove(m_path);
}

PdfJpegPictures::~PdfJpegPictures()
{
    m_file.close();
    QFile::remove(m_path);
}

QSize PdfJpegPictures::standInSize()
{
    return QSize(kStandInWidth, 1);
}

QImage PdfJpegPictures::standInFor(const QByteArray &jpeg)
{
    const QSize size = jpegFrameSize(jpeg);
    if (size.isEmpty())
        return {};
    // The header was parsed before locking, so threads wait for each other only around the shared
    // file and list.
    std::lock_guard lock(m_mutex);
    if (m_failed)
        return {};
    // Unbuffered, because readers open the path through a handle of their own and must see the
    // bytes as soon as an entry exists.
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_failed = true;
        return {};
    }
    if (!m_file.seek(m_length) || m_file.write(jpeg) != jpeg.size()) {
        // A full volume: the pictures from here on are drawn as before.
        m_failed = true;
        return {};
    }
    // The index in the list is the identifier. Entries are only ever appended, so an identifier
    // once handed out keeps its meaning.
    m_entries.append(Entry{m_length, jpeg.size(), size});
    m_length += jpeg.size();
    return makeStandIn(m_entries.size() - 1);
}

QImage PdfJpegPictures::makeStandIn(qint64 identifier) const
{
    QByteArray rgb(kStandInBytes, '\0');
    std::memcpy(rgb.data(), kStandInMagic, size_t(kStandInMagicLength));
    std::memcpy(rgb.data() + kStandInMagicLength, m_token.constData(), size_t(kStandInTokenLength));
    // Lowest byte first: identifier 258 is stored as 2, 1 and six zeros.
    for (int i = 0; i < 8; ++i)
        rgb[kStandInIdentifierAt + i] = char((quint64(identifier) >> (8 * i)) & 0xFF);
    // A colour that is not grey, or the writer would store the stand-in as a grey image.
    rgb[kStandInBytes - 3] = char(0xF0);
    rgb[kStandInBytes - 2] = char(0x10);
    rgb[kStandInBytes - 1] = char(0x80);
    QImage image(kStandInWidth, 1, QImage::Format_RGB32);
    for (int x = 0; x < kStandInWidth; ++x)
        image.setPixel(x, 0, qRgb(quint8(rgb.at(3 * x)), quint8(rgb.at(3 * x + 1)),
                                  quint8(rgb.at(3 * x + 2))));
    return image;
}

// Checks length, marker and token, but not whether the entry exists: callers still have to compare
// the result with the number of entries.
qint64 PdfJpegPictures::standInIdentifier(const QByteArray &rgb) const
{
    if (rgb.size() != kStandInBytes
        || std::memcmp(rgb.constData(), kStandInMagic, size_t(kStandInMagicLength)) != 0
        || std::memcmp(rgb.constData() + kStandInMagicLength, m_token.constData(),
                       size_t(kStandInTokenLength))
               != 0)
        return -1;
    quint64 identifier = 0;
    for (int i = 0; i < 8; ++i)
        identifier |= quint64(quint8(rgb.at(kStandInIdentifierAt + i))) << (8 * i);
    return qint64(identifier);
}

namespace {

QByteArray standInBytes(const QImage &image)
{
    // Any other size or format gives empty bytes, which the identifier check then refuses by their
    // length.
    if (image.size() != PdfJpegPictures::standInSize() || image.format() != QImage::Format_RGB32)
        return {};
    QByteArray rgb;
    rgb.reserve(image.width() * 3);
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, 0);
        rgb.append(char(qRed(pixel)));
        rgb.append(char(qGreen(pixel)));
        rgb.append(char(qBlue(pixel)));
    }
    return rgb;
}

} // namespace

bool PdfJpegPictures::isStandIn(const QImage &image) const
{
    const qint64 identifier = standInIdentifier(standInBytes(image));
    std::lock_guard lock(m_mutex);
    return identifier >= 0 && identifier < m_entries.size();
}

void PdfJpegPictures::noteDrawn(const QImage &standIn)
{
    const qint64 identifier = standInIdentifier(standInBytes(standIn));
    std::lock_guard lock(m_mutex);
    if (identifier >= 0 && identifier < m_entries.size())
        m_drawn.insert(identifier);
}

QImage PdfJpegPictures::pictureOf(const QImage &image) const
{
    const qint64 identifier = standInIdentifier(standInBytes(image));
    std::lock_guard lock(m_mutex);
    if (identifier < 0 || identifier >= m_entries.size())
        return {};
    const Entry &entry = m_entries.at(identifier);
    // A separate handle leaves the write position of the shared file alone.
    QFile read(m_path);
    if (!read.open(QIODevice::ReadOnly) || !read.seek(entry.offset))
        return {};
    const QByteArray data = read.read(entry.length);
    if (data.size() != entry.length)
        return {};
    return QImage::fromData(data, "JPEG");
}

qint64 PdfJpegPictures::keptBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_length;
}

void PdfJpegPictures::fillFinishingJob(PdfFinishingJob &job) const
{
    std::lock_guard lock(m_mutex);
    job.drawnPictures = m_drawn;
    job.picturesPath = m_path;
    job.standInSize = standInSize();
    // A snapshot: the document is drawn, nothing is added any more.
    const QList<Entry> entries = m_entries;
    // Captures the store itself for the token comparison and the entries by value, so the lookup
    // takes no lock.
    job.pictureForStandIn = [this, entries](const QByteArray &rgb)
        -> std::optional<std::pair<qint64, PdfPictureData>> {
        const qint64 identifier = standInIdentifier(rgb);
        if (identifier < 0 || identifier >= entries.size())
            return std::nullopt;
        const Entry &entry = entries.at(identifier);
        return std::pair<qint64, PdfPictureData>{identifier,
                                                 PdfPictureData{entry.offset, entry.length, entry.size}};
    };
}
