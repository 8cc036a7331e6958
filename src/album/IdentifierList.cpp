/*
 * Keeps a list and a hash of how often each identifier occurs in it, so that lookups need no
 * search. Each change to the list must change the counts with it.
 */
#include "IdentifierList.h"

void IdentifierList::assign(const QStringList &identifiers)
{
    // removeIf passes m_list itself, so it must not be cleared before this assignment.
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
    // contains() tests only for the key, so a count of zero has to be erased. Of two equal
    // identifiers, removing one leaves 1 and the other is still found.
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
    // One run of positions in order (a spread cut from the front of another): taken out in
    // one move.
    const qint64 first = positions.first();
    const qint64 count = positions.size();
    if (first >= 0 && positions.last() == first + count - 1 && first + count <= m_list.size()) {
        // Matching ends do not prove a run: 0, 0, 2 passes the test above, so each step is
        // compared.
        bool run = true;
        for (qsizetype i = 1; run && i < positions.size(); ++i)
            run = positions.at(i) == positions.at(i - 1) + 1;
        if (run) {
            for (qint64 i = first; i < first + count; ++i)
                uncount(m_list.at(i));
            m_list.remove(first, count);
            return;
        }
    }
    QStringList kept;
    kept.reserve(m_list.size() - positions.size());
    // Positions 1 and 3 of a, b, c, d keep a and c. `next` moves only on a match, which is why the
    // positions must ascend.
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
