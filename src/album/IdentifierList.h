#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

/// A list of identifiers that also answers in constant time whether it holds one: a spread's
/// stored image identifiers, asked once per image placed on it, so that placing or opening
/// many images stays linear. Reads like the QStringList it keeps.
class IdentifierList
{
public:
    IdentifierList() = default;
    IdentifierList(const QStringList &identifiers) { assign(identifiers); }
    IdentifierList &operator=(const QStringList &identifiers)
    {
        assign(identifiers);
        return *this;
    }

    const QStringList &list() const { return m_list; }
    operator const QStringList &() const { return m_list; }

    qsizetype size() const { return m_list.size(); }
    bool isEmpty() const { return m_list.isEmpty(); }
    const QString &at(qsizetype index) const { return m_list.at(index); }
    bool contains(const QString &identifier) const { return m_counts.contains(identifier); }
    QStringList::const_iterator begin() const { return m_list.cbegin(); }
    QStringList::const_iterator end() const { return m_list.cend(); }

    void append(const QString &identifier);
    void insert(qsizetype index, const QString &identifier);
    void replace(qsizetype index, const QString &identifier);
    void removeAt(qsizetype index);
    /// Removes the identifiers at the positions (ascending, without repeats, inside the list)
    /// in one pass.
    void removeAtPositions(const QList<qint64> &positions);
    QString takeAt(qsizetype index);
    void clear();
    /// Removes every identifier the predicate holds for, in one pass; returns how many.
    template <typename Predicate>
    qsizetype removeIf(Predicate predicate)
    {
        const qsizetype removed = m_list.removeIf(predicate);
        if (removed > 0)
            assign(m_list);
        return removed;
    }

    friend bool operator==(const IdentifierList &a, const IdentifierList &b)
    {
        return a.m_list == b.m_list;
    }

private:
    void assign(const QStringList &identifiers);
    void count(const QString &identifier) { ++m_counts[identifier]; }
    void uncount(const QString &identifier);

    QStringList m_list;
    QHash<QString, qsizetype> m_counts; // occurrences of each identifier in m_list
};
