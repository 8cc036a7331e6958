#pragma once
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

/// The installed fonts as the font check sees them. The system catalogue reads Qt's font
/// database; tests hand in a catalogue of their own.
class FontCatalogue
{
public:
    virtual ~FontCatalogue() = default;

    /// Family names as users know them, each once (the database's "Family [foundry]" entries
    /// of a family installed from several foundries are one family).
    virtual QStringList families() const = 0;
    /// Style names of the family's installed members ("Regular", "Bold", "Italic", ...).
    virtual QStringList styles(const QString &family) const = 0;
    virtual bool bold(const QString &family, const QString &style) const = 0;
    /// Slanted: italic or oblique.
    virtual bool italic(const QString &family, const QString &style) const = 0;

    /// The face of the family with the traits (italic 1, bold 2) at the point size, as the
    /// platform's font manager answers: none when the family has no member with exactly
    /// those traits, or the size is not a positive number. The font is unhinted, so that its
    /// widths scale with its size.
    std::optional<QFont> fontWithFamily(const QString &family, int traitMask,
                                        double pointSize) const;

    /// Qt's font database. May be used on any thread.
    static const FontCatalogue &system();
    /// The family name without the " [foundry]" the database adds when a family comes from
    /// several foundries.
    static QString familyName(const QString &databaseFamily);
};
