/*
 * Records layers and group marks in one list in drawing order and makes the PSD bytes when
 * documentData is called. That method writes the header, the image resources, the layer section
 * and the merged image in turn; sections of varying size are built in their own buffers first,
 * because their length goes in front of them. Layer channels and the merged image both pass
 * through psdChannelRLE, which packs row by row with packBits and expects 32-bit pixels with
 * straight alpha. Groups must be balanced before the bytes are requested, since appendLayerSection
 * pairs each end with its opening through a stack.
 */
#include "PsdWriter.h"

#include <QPainter>
#include <QtEndian>

#include <cmath>

namespace {

void psdPut16(QByteArray &out, quint16 value)
{
    const quint16 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char *>(&big), 2);
}

void psdPut32(QByteArray &out, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char *>(&big), 4);
}

// Keeps the two's complement bits, so a layer starting left of or above the page keeps its
// negative coordinate: -3 becomes FF FF FF FD.
void psdPutS32(QByteArray &out, qint32 value)
{
    psdPut32(out, quint32(value));
}

// Measures from `start` rather than from the buffer's beginning, and adds nothing when the length
// already fits.
void psdPadTo(QByteArray &out, qsizetype start, int multiple)
{
    while ((out.size() - start) % multiple != 0)
        out.append('\0');
}

/// The layer name as a Pascal string padded to a multiple of four (Latin-1, at most 255).
QByteArray psdPascalName(const QString &name)
{
    // The length must fit the single byte before the text. Characters outside Latin-1 are lost
    // here; the "luni" block written beside this name keeps them.
    QByteArray latin = name.toLatin1().left(255);
    QByteArray out;
    out.append(char(quint8(latin.size())));
    out.append(latin);
    // The length byte counts towards the padding: a name of 5 letters gives 1 + 5 = 6 bytes and
    // grows to 8, an empty name takes 4.
    psdPadTo(out, 0, 4);
    return out;
}

QByteArray psdTaggedBlock(const char *key, const QByteArray &data)
{
    QByteArray out("8BIM");
    out.append(key, 4);
    QByteArray padded = data;
    psdPadTo(padded, 0, 2);
    // Taken after padding, so the length includes the pad byte, unlike the lengths written in
    // imageResources.
    psdPut32(out, quint32(padded.size()));
    out.append(padded);
    return out;
}

QByteArray psdUnicodeName(const QString &name)
{
    QByteArray data;
    // The count is in UTF-16 units, as in the loop below, so a character outside the basic plane
    // counts as two.
    psdPut32(data, quint32(name.size()));
    for (const QChar c : name)
        psdPut16(data, c.unicode());
    return data;
}

/// The channel's rows RLE-compressed: compression 1, the row byte counts, the rows.
QByteArray psdChannelRLE(const QImage &image, int channel, bool withCompressionTag)
{
    // Kept apart from the rows because the whole table of counts precedes the first row, and a
    // count is known only once its row is packed.
    QByteArray counts;
    QByteArray rows;
    const int width = image.width();
    QByteArray row(width, '\0');
    for (int y = 0; y < image.height(); ++y) {
        // Reading the line as QRgb requires a 32-bit ARGB layout; addLayer and compositeImage both
        // convert to it.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            switch (channel) {
            case 0: row[x] = char(qRed(p)); break;
            case 1: row[x] = char(qGreen(p)); break;
            case 2: row[x] = char(qBlue(p)); break;
            default: row[x] = char(qAlpha(p)); break;
            }
        }
        // Each row is packed by itself, so no run crosses a row boundary. Its packed size must fit
        // the 16-bit count.
        const QByteArray packed = PsdWriter::packBits(reinterpret_cast<const uchar *>(row.constData()), width);
        psdPut16(counts, quint16(packed.size()));
        rows.append(packed);
    }
    QByteArray out;
    if (withCompressionTag)
        psdPut16(out, 1);
    out.append(counts);
    out.append(rows);
    return out;
}

} // namespace

PsdWriter::PsdWriter(const QSize &size, double resolution)
    : m_size(size)
    , m_resolution(resolution)
{
}

void PsdWriter::openGroup(const QString &name)
{
    m_entries.append(Entry{Entry::GroupOpen, name, {}, 1.0, {}});
    ++m_openGroups;
}

void PsdWriter::closeGroup()
{
    // An unmatched close is ignored. Every GroupEnd in the list therefore has an earlier
    // GroupOpen, which the stack in appendLayerSection relies on.
    if (m_openGroups <= 0)
        return;
    m_entries.append(Entry{Entry::GroupEnd, QString(), {}, 1.0, {}});
    --m_openGroups;
}

void PsdWriter::addLayer(const QImage &image, const QString &name, double opacity,
                         const QPoint &offset)
{
    if (image.isNull())
        return;
    // The conversion undoes any premultiplication, as the file stores straight colour beside
    // alpha. The clamp keeps the later opacity byte within 0 to 255.
    m_entries.append(Entry{Entry::Pixels, name, image.convertToFormat(QImage::Format_ARGB32),
                           std::clamp(opacity, 0.0, 1.0), offset});
}

// Alternates between repeated runs and literal stretches. The bytes 7 7 7 9 become -2, 7 (three
// times 7) and 0, 9 (one literal byte); a length of zero gives an empty result.
QByteArray PsdWriter::packBits(const uchar *data, int length)
{
    QByteArray out;
    int i = 0;
    while (i < length) {
        int run = 1;
        // Runs stop at 128 bytes, the longest the header byte can express (1 - 128 = -127).
        while (i + run < length && run < 128 && data[i + run] == data[i])
            ++run;
        if (run >= 2) {
            out.append(char(1 - run));
            out.append(char(data[i]));
            i += run;
            continue;
        }
        int literal = 1;
        // A literal stretch ends just before the next equal pair, so that the pair can start a
        // run. For 1 2 3 3 it stops at two bytes, giving 1, 1, 2 and then -1, 3.
        while (i + literal < length && literal < 128
               && !(i + literal + 1 < length && data[i + literal] == data[i + literal + 1]))
            ++literal;
        out.append(char(literal - 1));
        out.append(reinterpret_cast<const char *>(data + i), literal);
        i += literal;
    }
    return out;
}

QByteArray PsdWriter::imageResources() const
{
    QByteArray resources;
    const auto add = [&resources](quint16 id, const QByteArray &data) {
        resources.append("8BIM");
        psdPut16(resources, id);
        psdPut16(resources, 0); // empty name, padded
        psdPut32(resources, quint32(data.size()));
        resources.append(data);
        // The pad byte is not part of the length written above: one guide makes 16 + 5 = 21 bytes,
        // declared as 21 and stored in 22.
        if (data.size() % 2)
            resources.append('\0');
    };
    QByteArray resolution;
    // Resolution is 16.16 fixed point: 300 becomes 19660800.
    const qint32 fixed = qint32(std::lround(m_resolution * 65536.0));
    psdPutS32(resolution, fixed);
    psdPut16(resolution, 1); // pixels per inch
    psdPut16(resolution, 1); // width shown in inches
    psdPutS32(resolution, fixed);
    psdPut16(resolution, 1);
    psdPut16(resolution, 1);
    add(1005, resolution);

    QByteArray guides;
    psdPut32(guides, 1);
    psdPut32(guides, 576);
    psdPut32(guides, 576);
    psdPut32(guides, quint32(m_guides.size()));
    for (const Guide &guide : m_guides) {
        // Guide positions are stored in 1/32 pixel, so 10.5 pixels becomes 336.
        psdPutS32(guides, qint32(std::lround(guide.position * 32.0)));
        guides.append(char(guide.orientation));
    }
    add(1032, guides);
    if (!m_profile.isEmpty())
        add(1039, m_profile);
    return resources;
}

void PsdWriter::appendLayerSection(QByteArray &out) const
{
    // Records run from the bottom layer up, as the layers were drawn. A group is written as
    // its hidden end divider (at the bottom), its layers, then the group record itself.
    QByteArray recordBytes;
    // Channel data by layer, appended to the document one block at a time.
    QList<QByteArray> channelBlocks;
    int count = 0;
    struct Record
    {
        const Entry *entry;
        int sectionType; // 0 pixels, 1 open folder, 3 divider
        QString name;
    };
    QList<Record> list;
    // Indices in `list` of the dividers whose group is still open, innermost last.
    QList<qsizetype> openAt;
    for (const Entry &item : m_entries) {
        const Entry *entry = &item;
        if (entry->kind == Entry::GroupOpen) {
            openAt.append(list.size());
            // The divider gets the fixed name, but its entry still points to the GroupOpen, from
            // which the group's real name is read when it closes.
            list.append(Record{entry, 3, QStringLiteral("</Layer group>")});
        } else if (entry->kind == Entry::GroupEnd) {
            // The innermost open group closes first. A group "A" holding layer "x" yields three
            // records: the divider, "x", then "A".
            const qsizetype at = openAt.takeLast();
            list.append(Record{entry, 1, list.at(at).entry->name});
        } else {
            list.append(Record{entry, 0, entry->name});
        }
    }

    for (const Record &record : list) {
        ++count;
        const Entry &entry = *record.entry;
        const bool pixels = record.sectionType == 0;
        const QRect bounds = pixels ? QRect(entry.offset, entry.image.size()) : QRect();
        psdPutS32(recordBytes, bounds.isNull() ? 0 : bounds.top());
        psdPutS32(recordBytes, bounds.isNull() ? 0 : bounds.left());
        // Bottom and right are exclusive, hence top plus height and not QRect::bottom(), which is
        // one less: top 10 and height 20 give 30.
        psdPutS32(recordBytes, bounds.isNull() ? 0 : bounds.top() + bounds.height());
        psdPutS32(recordBytes, bounds.isNull() ? 0 : bounds.left() + bounds.width());
        psdPut16(recordBytes, 4);
        // Parallel to `channelOf`: id -1 is alpha, which psdChannelRLE calls channel 3. The
        // channel data must follow in this same order.
        const qint16 ids[4] = {-1, 0, 1, 2};
        const int channelOf[4] = {3, 0, 1, 2};
        channelBlocks.append(QByteArray());
        for (int c = 0; c < 4; ++c) {
            QByteArray data;
            if (pixels) {
                data = psdChannelRLE(entry.image, channelOf[c], true);
            } else {
                // Groups and dividers still declare four channels, each consisting of just the
                // two-byte compression tag, so each length is 2.
                psdPut16(data, 0);
            }
            psdPut16(recordBytes, quint16(ids[c]));
            psdPut32(recordBytes, quint32(data.size()));
            channelBlocks.last().append(data);
        }
        recordBytes.append("8BIM");
        recordBytes.append(record.sectionType == 1 ? "pass" : "norm");
        // Rounded to the nearest step: opacity 0.5 gives 127.5 and is stored as 128.
        recordBytes.append(char(quint8(std::lround(entry.opacity * 255.0))));
        recordBytes.append('\0');                                 // clipping: base
        // Visible; groups and dividers carry no pixels of their own.
        recordBytes.append(char(record.sectionType == 0 ? 0x08 : 0x18));
        recordBytes.append('\0');

        QByteArray extra;
        psdPut32(extra, 0); // no layer mask
        psdPut32(extra, 0); // no blending ranges
        extra.append(psdPascalName(record.name));
        extra.append(psdTaggedBlock("luni", psdUnicodeName(record.name)));
        if (record.sectionType != 0) {
            QByteArray section;
            psdPut32(section, quint32(record.sectionType));
            // The group record repeats its blend mode here, making 12 bytes of section data; a
            // divider has just the 4-byte type.
            if (record.sectionType == 1) {
                section.append("8BIM");
                section.append("pass");
            }
            extra.append(psdTaggedBlock("lsct", section));
        }
        psdPut32(recordBytes, quint32(extra.size()));
        recordBytes.append(extra);
    }

    qint64 channelBytes = 0;
    for (const QByteArray &block : std::as_const(channelBlocks))
        channelBytes += block.size();
    // The 2 is the layer count field. The pad byte, if needed, is part of this length.
    qint64 layerInfoLength = 2 + recordBytes.size() + channelBytes;
    const bool pad = layerInfoLength % 2 != 0;
    if (pad)
        ++layerInfoLength;
    // Adds the inner length field and the closing global mask length: layer info of 101 bytes is
    // padded to 102, and the section length is 110.
    psdPut32(out, quint32(4 + layerInfoLength + 4)); // layer and mask section
    psdPut32(out, quint32(layerInfoLength));
    psdPut16(out, quint16(qint16(count)));
    out.append(recordBytes);
    recordBytes.clear();
    for (QByteArray &block : channelBlocks) {
        out.append(block);
        // Releases each block once copied, so the channel data is not held twice until the end.
        block = QByteArray();
    }
    if (pad)
        out.append('\0');
    psdPut32(out, 0); // no global layer mask
}

QImage PsdWriter::compositeImage() const
{
    QImage composite(m_size, QImage::Format_ARGB32_Premultiplied);
    composite.fill(Qt::white);
    QPainter painter(&composite);
    // The list runs bottom first, so later layers paint over earlier ones. Group marks carry no
    // picture or opacity and are skipped.
    for (const Entry &entry : m_entries) {
        if (entry.kind != Entry::Pixels)
            continue;
        painter.setOpacity(entry.opacity);
        painter.drawImage(entry.offset, entry.image);
    }
    // Painting must be finished before the image is converted and read.
    painter.end();
    return composite.convertToFormat(QImage::Format_ARGB32);
}

QByteArray PsdWriter::documentData() const
{
    if (m_size.width() <= 0 || m_size.height() <= 0 || m_openGroups != 0)
        return {};
    QByteArray out;
    qint64 estimate = 0;
    for (const Entry &entry : m_entries)
        estimate += qint64(entry.image.sizeInBytes());
    // The reservation is an upper guess meant to spare reallocations, capped at 2 GiB; appending
    // can still grow beyond it.
    out.reserve(qsizetype(std::min<qint64>(estimate + qint64(m_size.width()) * m_size.height() * 3, qint64(1) << 31)));
    out.append("8BPS");
    psdPut16(out, 1);
    out.append(6, '\0');
    psdPut16(out, 3); // merged channels: RGB
    psdPut32(out, quint32(m_size.height()));
    psdPut32(out, quint32(m_size.width()));
    psdPut16(out, 8);
    psdPut16(out, 3); // RGB
    psdPut32(out, 0); // no colour mode data

    const QByteArray resources = imageResources();
    psdPut32(out, quint32(resources.size()));
    out.append(resources);

    appendLayerSection(out);

    // Merged image: one compression tag, then every channel's row counts, then the rows.
    const QImage composite = compositeImage();
    psdPut16(out, 1);
    QByteArray counts;
    QByteArray rows;
    for (int channel = 0; channel < 3; ++channel) {
        const QByteArray data = psdChannelRLE(composite, channel, false);
        // psdChannelRLE returns its count table followed by its rows. With two bytes per row, a
        // height of 100 puts the cut at byte 200, and the tables and rows of the three channels
        // are regrouped separately.
        const qsizetype countBytes = qsizetype(composite.height()) * 2;
        counts.append(data.left(countBytes));
        rows.append(data.mid(countBytes));
    }
    out.append(counts);
    out.append(rows);
    return out;
}
