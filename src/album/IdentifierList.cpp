#include "IdentifierList.h"

void IdentifierList::assign(const QStringList &identifiers)
{
    m_list = identifiers;
    m_counts.clear();
    m_counts.reserve(identifiers.size());
    for (const QString &identifier : identifiers)
        count(identifier);
}

void IdentifierList::uncount(const QString &identifier)
{
    const auto found = m_counts.find(identifier);
    if (found == m_counts.end())
        return;
    if (--found.value() <= 0)
        m_counts.erase(found);
}

void IdentifierList::append(const QString &identifier)
{
    m_list.append(identifier);
    count(identifier);
}

void IdentifierList::insert(qsizetype index, const QString &identifier)
{
    m_list.insert(index, identifier);
    count(identifier);
}

void IdentifierList::replace(qsizetype index, const QString &identifier)
{
    uncount(m_list.at(index));
    m_list[index] = identifier;
    count(identifier);
}

void IdentifierList::removeAt(qsizetype index)
{
    uncount(m_list.at(index));
    m_list.removeAt(index);
}

void IdentifierList::removeAtPositions(const QList<qint64> &positions)
{
    if (positions.isEmpty())
        return;
    QStringList kept;
    kept.reserve(m_list.size() - positions.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < m_list.size(); ++i) {
        if (next < positions.size() && positions.at(next) == i) {
            uncount(m_list.at(i));
            ++next;
            continue;
        }
        kept.append(m_list.at(i));
    }
    m_list = std::move(kept);
}

QString IdentifierList::takeAt(qsizetype index)
{
    QString identifier = m_list.takeAt(index);
    uncount(identifier);
    return identifier;
}

void IdentifierList::clear()
{
    m_list.clear();
    m_counts.clear();
}
