// What each row of the index stands for, and the layouts its rows give.
#include "TemplateIndex_p.h"
#include "TemplateIndexRestore_p.h"

#include <QByteArrayView>
#include <QMutexLocker>

#include <array>

std::optional<IndexRowBinding> TemplateIndex::rowBinding(TemplateTableKind table,
                                                         qint64 rowId) const
{
    QMutexLocker locker(&d->mutex);
    const auto &bindings = d->rowBindings[size_t(table)];
    auto it = bindings.constFind(rowId);
    if (it == bindings.constEnd())
        return std::nullopt;
    return *it;
}

void TemplateIndex::setRowBinding(TemplateTableKind table, qint64 rowId,
                                  const IndexRowBinding &binding)
{
    d->generation.fetchAndAddRelaxed(1);
    QMutexLocker locker(&d->mutex);
    d->rowBindings[size_t(table)].insert(rowId, binding);
}

qint64 TemplateIndex::rowCount(TemplateTableKind table) const
{
    LibraryDatabase::Statement statement(
        d->inMemorydatabase.get(),
        QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QLatin1String(tableName(table))));
    if (statement.step() != SQLITE_ROW)
        return -1;
    return statement.int64(0);
}

namespace {

QHash<QString, TemplateLayoutPtr> byUniqueKey(const QList<TemplateLayoutPtr> &layouts)
{
    QHash<QString, TemplateLayoutPtr> result;
    result.reserve(layouts.size());
    for (const TemplateLayoutPtr &layout : layouts) {
        // The first layout of a key is the one whose row went in; later copies were rejected.
        if (!result.contains(layout->uniqueKey()))
            result.insert(layout->uniqueKey(), layout);
    }
    return result;
}

} // namespace

qint64 TemplateIndex::rebuildRowBindings()
{
    QList<TemplateLayoutPtr> spreads, backgrounds, pages, customs;
    {
        QMutexLocker locker(&d->mutex);
        spreads = d->spreadBaseTemplates;
        backgrounds = d->spreadBaseTemplatesWithBackground;
        pages = d->pageBaseTemplates;
        customs = d->customTemplates;
    }
    const QHash<QString, TemplateLayoutPtr> spreadKeys = byUniqueKey(spreads);
    const QHash<QString, TemplateLayoutPtr> backgroundKeys = byUniqueKey(backgrounds);
    const QHash<QString, TemplateLayoutPtr> customKeys = byUniqueKey(customs);
    // Composed rows are most of the index: their pages are matched on the stored key part by
    // part instead of composing a key per candidate pair.
    const TemplateIndexRestore::PageLookup pageLookup(pages);

    std::array<QHash<qint64, IndexRowBinding>, 4> rebuilt;
    qint64 unmatched = 0;
    sqlite3 *db = d->inMemorydatabase.get();
    const auto reserveRows = [&](TemplateTableKind table) {
        LibraryDatabase::Statement count(
            db, QStringLiteral("SELECT max(id) FROM \"%1\"").arg(QLatin1String(tableName(table))));
        if (count.step() == SQLITE_ROW)
            rebuilt[size_t(table)].reserve(qsizetype(qMax<qint64>(0, count.int64(0))));
    };
    const auto keyBytes = [](const LibraryDatabase::Statement &statement, int column) {
        const auto *text =
            reinterpret_cast<const char *>(sqlite3_column_text(statement.get(), column));
        return QByteArrayView(text, text ? sqlite3_column_bytes(statement.get(), column) : 0);
    };

    const auto spreadTable = [&](TemplateTableKind table,
                                 const QHash<QString, TemplateLayoutPtr> &keys) {
        reserveRows(table);
        LibraryDatabase::Statement statement(
            db, QStringLiteral("SELECT id, unique_key, left_page_spread_id, right_page_spread_id "
                               "FROM \"%1\"")
                    .arg(QLatin1String(tableName(table))));
        while (statement.step() == SQLITE_ROW) {
            const qint64 rowId = statement.int64(0);
            const qint64 leftId = statement.int64(2);
            const qint64 rightId = statement.int64(3);
            IndexRowBinding binding;
            if (leftId == 0 && rightId == 0) {
                binding.layout = keys.value(statement.text(1));
            } else if (table == TemplateTableKind::SpreadBased) {
                if (const auto pair =
                        pageLookup.spreadPair(leftId, rightId, keyBytes(statement, 1))) {
                    binding.leftPage = pageLookup.page(pair->first);
                    binding.rightPage = pageLookup.page(pair->second);
                }
            } else {
                const QString key = statement.text(1);
                const bool onRight = leftId == 0;
                for (const qsizetype position :
                     pageLookup.withTemplateId(onRight ? rightId : leftId)) {
                    const TemplateLayoutPtr &page = pageLookup.page(position);
                    if (composedBackgroundUniqueKey(*page, onRight) == key) {
                        (onRight ? binding.rightPage : binding.leftPage) = page;
                        break;
                    }
                }
            }
            if (binding.layout || binding.leftPage || binding.rightPage)
                rebuilt[size_t(table)].insert(rowId, std::move(binding));
            else
                ++unmatched;
        }
    };
    spreadTable(TemplateTableKind::SpreadBased, spreadKeys);
    spreadTable(TemplateTableKind::SpreadBasedWithBackground, backgroundKeys);

    {
        reserveRows(TemplateTableKind::PageBased);
        LibraryDatabase::Statement statement(
            db, QStringLiteral("SELECT id, unique_key, page_side, b_alignment, page_spread_id FROM "
                               "\"page_based_templates\""));
        while (statement.step() == SQLITE_ROW) {
            const qint64 rowId = statement.int64(0);
            const QString key = statement.text(1);
            const auto side = qint32(statement.int64(2));
            const bool background = statement.int64(3) == 1;
            IndexRowBinding binding;
            for (const qsizetype position : pageLookup.withTemplateId(statement.int64(4))) {
                const TemplateLayoutPtr &page = pageLookup.page(position);
                if (singlePageUniqueKey(*page, side, background) == key) {
                    binding.leftPage = page;
                    break;
                }
            }
            if (binding.leftPage)
                rebuilt[size_t(TemplateTableKind::PageBased)].insert(rowId, std::move(binding));
            else
                ++unmatched;
        }
    }
    {
        LibraryDatabase::Statement statement(
            db, QStringLiteral("SELECT id, unique_key FROM \"custom_templates\""));
        while (statement.step() == SQLITE_ROW) {
            const TemplateLayoutPtr layout = customKeys.value(statement.text(1));
            if (layout)
                rebuilt[size_t(TemplateTableKind::Custom)].insert(
                    statement.int64(0), IndexRowBinding{.layout = layout});
            else
                ++unmatched;
        }
    }

    QMutexLocker locker(&d->mutex);
    d->rowBindings = std::move(rebuilt);
    d->generation.fetchAndAddRelaxed(1);
    return unmatched;
}

TemplateLayoutPtr TemplateIndex::layoutForRow(TemplateTableKind table, qint64 rowId,
                                              const QString &contentExpanded, bool fullSpreadLayout,
                                              bool fullBleedLayout, bool is3to2Ratio,
                                              qint64 bAlignment) const
{
    const std::optional<IndexRowBinding> binding = rowBinding(table, rowId);
    if (binding) {
        if (binding->layout)
            return binding->layout;
        switch (table) {
        case TemplateTableKind::SpreadBased:
            if (binding->leftPage && binding->rightPage)
                return composeSpread(*binding->leftPage, *binding->rightPage, contentExpanded,
                                     fullSpreadLayout, fullBleedLayout, is3to2Ratio);
            return nullptr;
        case TemplateTableKind::SpreadBasedWithBackground:
            if (binding->leftPage)
                return composeSpreadWithBackground(*binding->leftPage, false, contentExpanded,
                                                   fullBleedLayout, is3to2Ratio);
            if (binding->rightPage)
                return composeSpreadWithBackground(*binding->rightPage, true, contentExpanded,
                                                   fullBleedLayout, is3to2Ratio);
            return nullptr;
        case TemplateTableKind::PageBased:
            if (binding->leftPage)
                return composeSinglePage(*binding->leftPage, contentExpanded, bAlignment == 1);
            return nullptr;
        case TemplateTableKind::Custom:
            return nullptr;
        }
        return nullptr;
    }

    // Rows without a binding: the positions and page ids of an index over one library.
    const auto atPosition = [this, rowId](const QList<TemplateLayoutPtr> &list) {
        QMutexLocker locker(&d->mutex);
        return rowId < 1 || rowId > list.size() ? TemplateLayoutPtr() : list.at(rowId - 1);
    };
    sqlite3 *db = d->inMemorydatabase.get();
    switch (table) {
    case TemplateTableKind::Custom:
        return atPosition(d->customTemplates);
    case TemplateTableKind::PageBased: {
        LibraryDatabase::Statement statement(
            db, QStringLiteral("SELECT page_spread_id FROM \"page_based_templates\" WHERE id = ?"));
        if (!statement.bindAll({rowId}) || statement.step() != SQLITE_ROW)
            return nullptr;
        return createSinglePageBaseTemplateFromaPageBaseTemplateWithID(
            statement.int64(0), contentExpanded, bAlignment == 1);
    }
    case TemplateTableKind::SpreadBased:
    case TemplateTableKind::SpreadBasedWithBackground:
        break;
    }
    LibraryDatabase::Statement statement(
        db,
        QStringLiteral("SELECT left_page_spread_id, right_page_spread_id FROM \"%1\" WHERE id = ?")
            .arg(QLatin1String(tableName(table))));
    if (!statement.bindAll({rowId}) || statement.step() != SQLITE_ROW)
        return nullptr;
    const qint64 leftId = statement.int64(0);
    const qint64 rightId = statement.int64(1);
    if (leftId == 0 && rightId == 0)
        return atPosition(table == TemplateTableKind::SpreadBased
                              ? d->spreadBaseTemplates
                              : d->spreadBaseTemplatesWithBackground);
    if (table == TemplateTableKind::SpreadBased)
        return createSpreadBaseTemplateFromPageBaseTemplateWithID(
            leftId, rightId, contentExpanded, fullSpreadLayout, fullBleedLayout, is3to2Ratio);
    return createSpreadBaseTemplateWithBackgroundFromPageBaseTemplateWithID(
        leftId, rightId, contentExpanded, fullSpreadLayout, fullBleedLayout, is3to2Ratio);
}

// ---------------------------------------------------------------------------------------------
// Layouts of search results

QVariantMap TemplateIndex::attributeRecord(const TemplateAttributes &attributes,
                                           TemplateTableKind table)
{
    QVariantMap record{{QStringLiteral("template_id"), attributes.templateId},
                       {QStringLiteral("contents_expanded"), attributes.contentsExpanded}};
    switch (table) {
    case TemplateTableKind::SpreadBased:
    case TemplateTableKind::SpreadBasedWithBackground:
        record.insert(QStringLiteral("left_page_spread_id"), attributes.leftPageSpreadId);
        record.insert(QStringLiteral("right_page_spread_id"), attributes.rightPageSpreadId);
        record.insert(QStringLiteral("full_spread_layout"), attributes.fullSpreadLayout);
        record.insert(QStringLiteral("full_bleed_layout"), attributes.fullBleedLayout);
        record.insert(QStringLiteral("is_3_2_ratio"), attributes.is3to2Ratio);
        break;
    case TemplateTableKind::PageBased:
        record.insert(QStringLiteral("page_spread_id"), attributes.pageSpreadId);
        record.insert(QStringLiteral("b_alignment"), attributes.bAlignment);
        break;
    case TemplateTableKind::Custom:
        break;
    }
    return record;
}

TemplateLayoutPtr TemplateIndex::getTemplateLayout(const TemplateAttributes &attributes,
                                                   TemplateTableKind table) const
{
    const qint64 rowId = attributes.templateId;
    if (rowBinding(table, rowId))
        return layoutForRow(table, rowId, attributes.contentsExpanded, attributes.fullSpreadLayout,
                            attributes.fullBleedLayout, attributes.is3to2Ratio,
                            attributes.bAlignment);

    // A row nobody recorded: the list positions and page ids of an index over one library.
    const auto atPosition = [this, rowId](const QList<TemplateLayoutPtr> &list) {
        QMutexLocker locker(&d->mutex);
        return rowId < 1 || rowId > list.size() ? TemplateLayoutPtr() : list.at(rowId - 1);
    };
    switch (table) {
    case TemplateTableKind::Custom:
        return atPosition(d->customTemplates);
    case TemplateTableKind::PageBased:
        return createSinglePageBaseTemplateFromaPageBaseTemplateWithID(
            attributes.pageSpreadId, attributes.contentsExpanded, attributes.bAlignment == 1);
    case TemplateTableKind::SpreadBased:
    case TemplateTableKind::SpreadBasedWithBackground:
        break;
    }
    if (attributes.leftPageSpreadId == 0 && attributes.rightPageSpreadId == 0)
        return atPosition(table == TemplateTableKind::SpreadBased
                              ? d->spreadBaseTemplates
                              : d->spreadBaseTemplatesWithBackground);
    if (table == TemplateTableKind::SpreadBased)
        return createSpreadBaseTemplateFromPageBaseTemplateWithID(
            attributes.leftPageSpreadId, attributes.rightPageSpreadId, attributes.contentsExpanded,
            attributes.fullSpreadLayout, attributes.fullBleedLayout, attributes.is3to2Ratio);
    return createSpreadBaseTemplateWithBackgroundFromPageBaseTemplateWithID(
        attributes.leftPageSpreadId, attributes.rightPageSpreadId, attributes.contentsExpanded,
        attributes.fullSpreadLayout, attributes.fullBleedLayout, attributes.is3to2Ratio);
}
