/*
 * Keeps a row as two parallel lists, names and values, that grow together in append. Reads by name
 * go through indexOf, and the text reads end in textAt, which keeps NULL apart from empty text.
 */
#include "CatalogueRow.h"

#include "AlbumProductDefinition.h"

void CatalogueRow::append(const QString &columnName, const QVariant &value)
{
    m_names.append(columnName);
    m_values.append(value);
}

qsizetype CatalogueRow::indexOf(const QString &name) const
{
    // Searching from the end makes the last of several equal names win.
    for (qsizetype i = m_names.size() - 1; i >= 0; --i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<QVariant> CatalogueRow::valueForColumn(const QString &name) const
{
    const qsizetype column = indexOf(name);
    if (column < 0)
        return std::nullopt;
    // A NULL comes back as an invalid QVariant inside the optional; only a missing column gives
    // std::nullopt.
    return m_values.at(column);
}

QString CatalogueRow::textForColumn(const QString &name) const
{
    // A missing name passes -1 on, which textAt's range check turns into null text.
    return textAt(indexOf(name));
}

QString CatalogueRow::readStringProperty(const QString &name) const
{
    const QString text = textForColumn(name);
    return text.isNull() ? QStringLiteral("") : text;
}

qint64 CatalogueRow::integerForColumn(const QString &name) const
{
    return AlbumSpecification::integerOf(valueForColumn(name).value_or(QVariant()));
}

double CatalogueRow::realForColumn(const QString &name) const
{
    return AlbumSpecification::realOf(valueForColumn(name).value_or(QVariant()));
}

bool CatalogueRow::booleanForColumn(const QString &name) const
{
    return integerForColumn(name) != 0;
}

QString CatalogueRow::textAt(qsizetype column) const
{
    if (column < 0 || column >= m_values.size())
        return QString();
    const QVariant &value = m_values.at(column);
    if (!value.isValid())
        return QString();
    QString text = value.toString();
    // A column that holds empty text is text, not NULL.
    return text.isNull() ? QStringLiteral("") : text;
}

QVariantMap CatalogueRow::dictionary() const
{
    QVariantMap map;
    // Later columns overwrite earlier ones. Keys are case-sensitive here, so "Name" and "name"
    // stay two entries.
    for (qsizetype i = 0; i < m_names.size(); ++i)
        map.insert(m_names.at(i), m_values.at(i));
    return map;
}
