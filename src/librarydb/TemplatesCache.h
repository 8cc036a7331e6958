#pragma once
#include <templates/TemplateLayout.h>

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

/// The process-wide cache of restored layout lists, by index cache key: a second project with
/// the same libraries takes its lists from here instead of reading the archives. Count-limited
/// (least recently used entries go first) and safe to use from several threads.
///
/// An entry holds its own copy of the three lists; the layouts themselves are shared with the
/// index that made the entry.
class TemplatesCache
{
public:
    /// "cached_project_spread_base_templates", "cached_project_templates_with_background",
    /// "cached_project_page_base_templates" and "cached_templates_count" of one set of libraries.
    struct Entry
    {
        QList<TemplateLayoutPtr> spreadBaseTemplates;
        QList<TemplateLayoutPtr> spreadBaseTemplatesWithBackground;
        QList<TemplateLayoutPtr> pageBaseTemplates;
        /// The sum of the three lengths when the entry was made.
        qsizetype templatesCount = 0;

        qsizetype currentCount() const
        {
            return spreadBaseTemplates.size() + spreadBaseTemplatesWithBackground.size()
                   + pageBaseTemplates.size();
        }
    };

    /// A cache limited to `countLimit` entries; 0 means no limit.
    explicit TemplatesCache(qsizetype countLimit = 0);

    /// The process-wide cache, made once (also under concurrent first use) with the limit for
    /// this machine's memory.
    static TemplatesCache &shared();
    /// 2 entries up to 2 GiB of physical memory, 4 up to 4 GiB, 8 up to 8 GiB, no limit above
    /// (memory counted in whole gibibytes, rounded down).
    static qsizetype countLimitForPhysicalMemory(quint64 physicalMemoryBytes);
    /// The machine's physical memory in bytes (0 when it cannot be read).
    static quint64 physicalMemory();

    std::optional<Entry> object(const QString &key);
    void setObject(const QString &key, const Entry &entry);
    void removeObject(const QString &key);
    /// Drops every entry (what the system does under memory pressure).
    void evictAll();
    qsizetype count() const;
    qsizetype countLimit() const;
    void setCountLimit(qsizetype countLimit);

private:
    void trimLocked();

    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries;
    QList<QString> m_recentKeys; // least recently used first
    qsizetype m_countLimit = 0;
};
