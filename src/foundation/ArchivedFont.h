#pragma once
#include <platform/KeyedArchive.h>

#include <QFont>

#include <optional>

/// A font in the platform's archived font form (class "NSFont"): "NSName" the family, "NSSize"
/// the point size, "NSfFlags".
class ArchivedFont : public Archivable
{
public:
    static constexpr const char *kArchiveClassName = "NSFont";

    explicit ArchivedFont(const QFont &font);
    explicit ArchivedFont(KeyedUnarchiver &coder);

    QFont font() const { return m_font; }

    QString archiveClassName() const override { return QString::fromLatin1(kArchiveClassName); }
    void encodeWithCoder(KeyedArchiver &coder) const override;
    static ArchiveFactory archiveFactory();

    /// Encodes the font under `key`; the wrapper is kept in `retained` (see ArchivedColor).
    static void encodeFont(KeyedArchiver &coder, const QString &key, const QFont &font,
                           QList<ArchivablePtr> &retained);
    /// The font under `key`; Qt's default font when absent. Another class fails the decode.
    static QFont decodeFont(KeyedUnarchiver &coder, const QString &key);
    /// The same, but none when the key is absent or holds no object.
    static std::optional<QFont> decodeOptionalFont(KeyedUnarchiver &coder, const QString &key);

private:
    QFont m_font;
};
