#pragma once
#include <QString>
#include <QStringList>

/// The installed fonts as the font check sees them. The system catalogue reads Qt's font
/// database; tests hand in a catalogue of their own.
class FontCatalogue
{
public:
    virtual ~FontCatalogue() = default;

    virtual QStringList families() const = 0;
    /// Style names of the family's installed members ("Regular", "Bold", "Italic", ...).
    virtual QStringList styles(const QString &family) const = 0;
    virtual bool bold(const QString &family, const QString &style) const = 0;
    virtual bool italic(const QString &family, const QString &style) const = 0;

    /// Qt's font database. May be used on any thread.
    static const FontCatalogue &system();
};
