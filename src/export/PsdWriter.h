#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

/// Writes a layered document in the published PSD format (version 1, RGB, 8 bits per
/// channel): the resolution, guides and ICC profile as image resources (1005, 1032, 1039),
/// pixel layers and groups in the layer records, every channel RLE-compressed, and the merged
/// image of all visible layers over white.
///
/// Use: set the size and resources, add layers top-down as they are drawn (`openGroup`,
/// `addLayer`, `closeGroup`), then `documentData`. Layer pixels are straight (not
/// premultiplied) RGBA; each layer's picture is kept until the bytes are made.
class PsdWriter
{
public:
    enum GuideOrientation : quint8 { Vertical = 0, Horizontal = 1 };
    struct Guide
    {
        GuideOrientation orientation = Vertical;
        /// Pixels.
        double position = 0.0;
    };

    PsdWriter(const QSize &size, double resolution);

    void setColorProfile(const QByteArray &iccProfile) { m_profile = iccProfile; }
    void setGuides(const QList<Guide> &guides) { m_guides = guides; }
    void openGroup(const QString &name);
    void closeGroup();
    /// A pixel layer with its top-left corner at `offset` (pixels from the document's top
    /// left); opacity 0 to 1.
    void addLayer(const QImage &image, const QString &name, double opacity, const QPoint &offset);

    QSize size() const { return m_size; }
    /// The whole document; empty when the size is not positive or a group is still open.
    QByteArray documentData() const;
    /// The merged image the document carries (layers over white).
    QImage compositeImage() const;

    /// PackBits of one row.
    static QByteArray packBits(const uchar *data, int length);

private:
    struct Entry
    {
        enum Kind { Pixels, GroupOpen, GroupEnd } kind = Pixels;
        QString name;
        QImage image; // ARGB32, straight alpha
        double opacity = 1.0;
        QPoint offset;
    };

    QByteArray imageResources() const;
    void appendLayerSection(QByteArray &out) const;

    QSize m_size;
    double m_resolution = 72.0;
    QByteArray m_profile;
    QList<Guide> m_guides;
    QList<Entry> m_entries; // in drawing order (bottom first)
    int m_openGroups = 0;
};
