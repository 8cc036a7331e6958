#pragma once
#include <platform/KeyedArchive.h>

#include <QColor>

/// A colour in the platform's archived colour form (class "NSColor"): "NSColorSpace" 1
/// (calibrated RGB) with "NSRGB" the components as text ("r g b", alpha added when it is not 1).
/// Device RGB (2) and the white spaces (3, 4, "NSWhite") are read as well.
class ArchivedColor : public Archivable
{
public:
    static constexpr const char *kArchiveClassName = "NSColor";

    explicit ArchivedColor(const QColor &color);
    /// An unreadable colour gives an invalid QColor.
    explicit ArchivedColor(KeyedUnarchiver &coder);

    QColor color() const { return m_color; }

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

    /// Encodes the colour under `key`; an invalid colour is left out (absent). The archiver
    /// tells objects apart by address, so the wrapper is kept in `retained`, which must outlive
    /// the archiving (a member of the encoding object).
    static void encodeColor(KeyedArchiver &coder, const QString &key, const QColor &color,
                            QList<ArchivablePtr> &retained);
    /// The colour under `key`; invalid when absent. Another class under the key fails the decode.
    static QColor decodeColor(KeyedUnarchiver &coder, const QString &key);

private:
    QColor m_color;
};
