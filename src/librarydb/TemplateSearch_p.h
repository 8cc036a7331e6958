#pragma once
// The search's state and query shapes, shared by its topic files; keeps sqlite3 out of the
// public header.
#include "TemplateIndex_p.h"
#include "TemplateSearch.h"
#include "TemplateSearchCache.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

/// A library search read per arrangement (TemplateSearch.cpp): the rows of a
/// candidate code that share their square, horizontal and vertical positions and their type
/// either all match or all fail the position test, so only the arrangements that match are
/// read, each from the index that serves them in order, and merged in the search's order.
struct ArrangedSearch
{
    /// Distinct candidate codes.
    QList<qint64> codes;
    qint64 horizontal = 0;
    qint64 vertical = 0;
    bool exact = true;
    TemplateTableKind table = TemplateTableKind::SpreadBased;
    /// One arrangement: code, square, horizontal and vertical mask, type, `armValues`, limit.
    QString armText;
    QVariantList armValues;
    /// A whole code, for a code of too many arrangements: code, `scanValues`, limit.
    QString scanText;
    QVariantList scanValues;
    qint64 limit = 0;
};

/// A library or custom search made from its inputs (TemplateSearch.cpp): the SQL
/// text, the values bound to it, and how its rows are read.
struct SearchQuery
{
    QString text;
    QVariantList values;
    /// Set instead of the text for the arrangement form.
    std::optional<ArrangedSearch> arranged;
    TemplateTableKind table = TemplateTableKind::SpreadBased;
    bool near = false;
    /// The spread's letters without blanks and "*", for the rearrangements of a near search.
    QString spreadLetters;
};

/// The query of searchTemplatesWithCodes; std::nullopt when no candidate code is left.
std::optional<SearchQuery> buildSearchQuery(const QStringList &codes, const QString &content,
                                            qint32 matchType,
                                            const std::optional<QString> &uniqueKeyContainKey,
                                            const QList<qint32> &categoriesType,
                                            const TemplatePickingParams &params,
                                            qint64 maxTemplateCount, bool isCustom,
                                            UniqueKeyMatch match = UniqueKeyMatch::Pattern);

struct TemplateSearch::Private
{
    explicit Private(TemplateIndex &index)
        : index(index)
    {
    }

    /// The index searched; it outlives the search.
    TemplateIndex &index;
    /// The index's connection.
    sqlite3 *connection() const { return index.internals().inMemorydatabase.get(); }

    /// The search cache (TemplateSearch+Cache.cpp): whole spreads and single pages.
    TemplateSearchCache searchCache;
    /// Search and custom-template statements, prepared once per connection, by SQL text
    /// (TemplateSearch.cpp). Dropped when the index gets a new connection.
    QHash<QString, std::shared_ptr<LibraryDatabase::Statement>> searchStatements;
    sqlite3 *searchStatementsConnection = nullptr;
    /// A reset statement for `sql` on the current index, or null when it does not prepare.
    /// `instance` tells apart statements of the same text that are stepped side by side.
    std::shared_ptr<LibraryDatabase::Statement> searchStatement(const QString &sql,
                                                                int instance = 0);
    /// The rows of an arranged search, merged (TemplateSearch.cpp).
    QList<TemplateAttributes> runArrangedSearch(const ArrangedSearch &search);
    /// Runs a built search on the index and turns its rows into layouts.
    LayoutList runSearch(const TemplateIndex &index, const SearchQuery &query,
                         RearrangementList *rearrangesList);
    /// Custom searches by their inputs: a spread asks the same ones on every cached answer.
    QHash<QString, std::optional<SearchQuery>> customSearchQueries;
    /// What the index holds now: its connection, the rows its statements changed, and the
    /// changes to its lists and bindings. Equal states give equal search answers.
    struct IndexState
    {
        const sqlite3 *connection = nullptr;
        qint64 changedRows = -1;
        quint64 generation = 0;
        friend bool operator==(const IndexState &, const IndexState &) = default;
    };
    IndexState indexState() const
    {
        const sqlite3 *db = connection();
        return {db, db ? qint64(sqlite3_total_changes64(connection())) : -1,
                index.internals().generation.loadRelaxed()};
    }
    /// The custom answers of the index state `customResultsState`, by the same inputs.
    struct CustomSearchResult
    {
        LayoutList layouts;
        RearrangementList rearranges;
    };
    QHash<QString, CustomSearchResult> customResults;
    IndexState customResultsState;
};

/// A frames code that names at least one frame.
inline bool holdsFrameLetter(const QString &code)
{
    return code.contains(QLatin1Char('h')) || code.contains(QLatin1Char('v'))
           || code.contains(QLatin1Char('s'));
}
