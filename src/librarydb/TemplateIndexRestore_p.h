#pragma once
// Helpers of the index restore from its cache files (TemplateIndex+Cache.cpp and
// TemplateIndex::rebuildRowBindings): finding the page layouts of composed rows without
// composing a layout per candidate, and the like-state reset.
#include <templates/TemplateLayout.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

struct sqlite3;

namespace TemplateIndexRestore {

/// The page layouts of an index by template id, with the parts their composed spread keys
/// are made of (UTF-8, as the index stores keys). Template ids repeat from one library to the
/// next, so an id names a few candidates and the key tells them apart.
class PageLookup
{
public:
    explicit PageLookup(const QList<TemplateLayoutPtr> &pages);

    /// Positions in the page list of the layouts with `templateId`, in list order.
    std::span<const qsizetype> withTemplateId(qint64 templateId) const;
    const TemplateLayoutPtr &page(qsizetype position) const { return m_pages.at(position); }

    /// Whether `key` is TemplateIndex::composedSpreadUniqueKey of the pages at `left` and
    /// `right`, compared part by part without making the key.
    bool isSpreadKey(QByteArrayView key, qsizetype left, qsizetype right) const;
    /// The first pair in list order (left page first) of the template ids whose composed
    /// spread key is `key`.
    std::optional<std::pair<qsizetype, qsizetype>> spreadPair(qint64 leftId, qint64 rightId,
                                                              QByteArrayView key) const;

private:
    struct KeyParts
    {
        bool identity = false;
        QByteArray libraryId;
        QByteArray sourceFile;
        QByteArray spread;
        QByteArray libraryName;
        QByteArray templateId;
    };
    QList<TemplateLayoutPtr> m_pages;
    std::vector<KeyParts> m_parts;
    /// Page positions ordered by template id, then list order; m_ranges gives each id's run.
    std::vector<qsizetype> m_byId;
    QHash<qint64, std::pair<qsizetype, qsizetype>> m_ranges;
};

/// What `read` gives for the file at `path`, read once for each state of the file: a file
/// that is replaced or written (other device, inode, size, modification or change time) is
/// read again. Nothing is kept when `read` fails (std::nullopt), the file cannot be examined
/// or it changed in the last two seconds (its times might not show a change yet).
/// Thread-safe.
std::optional<double> fileValueOncePerState(
    const QString &path, const std::function<std::optional<double>(const QString &)> &read);

/// Sets the like state of every row of the three library tables back to neutral. Only rows
/// that are not neutral are written: an update of every row rewrites each of the indexes that
/// hold the like state. False (not logged) when a statement fails.
bool resetLikeStates(sqlite3 *db);

} // namespace TemplateIndexRestore
