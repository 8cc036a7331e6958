#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

/// One row of a catalogue query, as the album-companies catalogue hands it over: the columns
/// in query order with their names and values. An SQL NULL is an invalid QVariant. The row
/// knows no SQL; whoever runs the query fills it.
///
/// Names may repeat (the company and the album type are both "name"): reads by name find the
/// last column of that name, ignoring case, and `dictionary()` keeps, for each exact name, the
/// last column's value.
class CatalogueRow
{
public:
    CatalogueRow() = default;
    void append(const QString &columnName, const QVariant &value);

    qsizetype columnCount() const { return m_names.size(); }
    QString columnName(qsizetype column) const { return m_names.value(column); }
    /// Invalid for NULL or a column that does not exist.
    QVariant valueAt(qsizetype column) const { return m_values.value(column); }

    /// The value of the named column; std::nullopt when no column has that name.
    std::optional<QVariant> valueForColumn(const QString &name) const;

    // Typed reads, with SQLite's conversions between kinds.

    /// Null text for NULL or a missing column.
    QString textForColumn(const QString &name) const;
    /// The text, or empty text for NULL or a missing column.
    QString readStringProperty(const QString &name) const;
    /// 0 for NULL or a missing column.
    qint64 integerForColumn(const QString &name) const;
    /// 0.0 for NULL or a missing column.
    double realForColumn(const QString &name) const;
    /// The integer is not 0; NO for NULL or a missing column.
    bool booleanForColumn(const QString &name) const;
    /// The text at a position; null for NULL or no such column.
    QString textAt(qsizetype column) const;

    /// Column name -> raw value.
    QVariantMap dictionary() const;

private:
    qsizetype indexOf(const QString &name) const;

    QStringList m_names;
    QVariantList m_values;
};
