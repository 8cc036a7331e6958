/*
 * Pairs a hash of entries with a list of their keys in order of use; one mutex guards both, and
 * they hold the same keys whenever it is free. Reading or storing an entry moves its key to the
 * end of the list, so eviction takes from the front. trimLocked takes no lock itself: its callers
 * must already hold the mutex, which is not recursive.
 */
#include "TemplatesCache.h"

#include <QMutexLocker>

#include <unistd.h>

TemplatesCache::TemplatesCache(qsizetype countLimit)
    : m_countLimit(countLimit)
{
}

TemplatesCache &TemplatesCache::shared()
{
    static TemplatesCache cache(countLimitForPhysicalMemory(physicalMemory()));
    return cache;
}

qsizetype TemplatesCache::countLimitForPhysicalMemory(quint64 physicalMemoryBytes)
{
    // 8.9 GiB counts as 8 and still gets 8 entries. An unreadable size, reported as 0, gets the
    // smallest limit, 2.
    const quint64 gibibytes = physicalMemoryBytes >> 30;
    if (gibibytes <= 2)
        return 2;
    if (gibibytes <= 4)
        return 4;
    if (gibibytes <= 8)
        return 8;
    return 0;
}

quint64 TemplatesCache::physicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return quint64(pages) * quint64(pageSize);
}

std::optional<TemplatesCache::Entry> TemplatesCache::object(const QString &key)
{
    QMutexLocker locker(&m_mutex);
    const auto found = m_entries.constFind(key);
    if (found == m_entries.cend())
        return std::nullopt;
    m_recentKeys.removeOne(key);
    m_recentKeys.append(key);
    return *found;
}

void TemplatesCache::setObject(const QString &key, const Entry &entry)
{
    QMutexLocker locker(&m_mutex);
    m_entries.insert(key, entry);
    // Taken out first so that a replaced entry's key stands in the list once.
    m_recentKeys.removeOne(key);
    m_recentKeys.append(key);
    trimLocked();
}

void TemplatesCache::removeObject(const QString &key)
{
    QMutexLocker locker(&m_mutex);
    m_entries.remove(key);
    m_recentKeys.removeOne(key);
}

void TemplatesCache::evictAll()
{
    QMutexLocker locker(&m_mutex);
    m_entries.clear();
    m_recentKeys.clear();
}

qsizetype TemplatesCache::count() const
{
    QMutexLocker locker(&m_mutex);
    return m_entries.size();
}

qsizetype TemplatesCache::countLimit() const
{
    QMutexLocker locker(&m_mutex);
    return m_countLimit;
}

void TemplatesCache::setCountLimit(qsizetype countLimit)
{
    QMutexLocker locker(&m_mutex);
    m_countLimit = countLimit;
    trimLocked();
}

void TemplatesCache::trimLocked()
{
    if (m_countLimit <= 0)
        return;
    while (m_entries.size() > m_countLimit && !m_recentKeys.isEmpty())
        m_entries.remove(m_recentKeys.takeFirst());
}
