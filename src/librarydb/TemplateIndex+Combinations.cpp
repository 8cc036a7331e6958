// Index rows composed of page layouts, as a library's rule set allows them.
#include "TemplateIndex.h"
#include "TemplateIndex_p.h"

#include <foundation/FVJSON.h>
#include <platform/Dispatch.h>

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <nlohmann/json.hpp>

namespace {

// Both word keys fail the single-letter test in categoryIndex, so they fall through to their own
// branches in createCombinationOfPageBaseTemplatesUsingRules. Their spelling must match the rule
// set's JSON exactly, as keys are compared as whole strings.
const QString kFirstLastKey = QStringLiteral("first+last");
const QString kBackgroundFramesKey = QStringLiteral("background-frames");

QString expandedString(const TemplateRecord &record)
{
    return record.templateObject.value(QStringLiteral("ExpandedString")).toString();
}

bool isFullBleed(const TemplateRecord &record)
{
    return record.templateObject.value(QStringLiteral("isFullBleedLayout")).toBool();
}

// Stricter than isFullBleed: the stored value must equal 1, so a 2 or an absent value counts as
// not 3:2.
bool is3to2(const TemplateRecord &record)
{
    return record.templateObject.value(QStringLiteral("is3to2Ratio")).toLongLong() == 1;
}

// 0..25 for "A".."Z", -1 for anything else.
int categoryIndex(const QString &letter)
{
    // Doubles as the validity test for rule text: a result of -1 tells the callers to skip an
    // entry or to treat a key as a word. Lower-case letters give -1 too, and "C" gives 2.
    if (letter.size() != 1)
        return -1;
    const char16_t c = letter.at(0).unicode();
    return c >= u'A' && c <= u'Z' ? int(c - u'A') : -1;
}

// 2: only on the right page ("*" before), 1: only on the left ("*" after), 0: either.
int pageSideOf(const QString &value)
{
    // The leading star is tested first, so "*B" gives 2, "B*" gives 1 and "*B*" also gives 2.
    if (value.startsWith(QLatin1Char('*')))
        return 2;
    if (value.endsWith(QLatin1Char('*')))
        return 1;
    return 0;
}

// The row of one page layout: its contents and frame counts, without a name.
IndexRow onePageRow(TemplateTableKind table, qint64 type, const TemplateRecord &record)
{
    // Precondition: the record carries a layout, since the pointer is dereferenced here without a
    // check.
    const TemplateLayout &page = *record.templateLayout;
    IndexRow row;
    row.table = table;
    row.type = type;
    row.name = QString(QLatin1String(""));
    row.setContents(expandedString(record));
    row.framesCount = page.numFrames();
    row.hFramesCount = page.numHorizontals();
    row.vFramesCount = page.numVerticals();
    row.sFramesCount = page.numSquares();
    return row;
}

// Linear search in which the first rule with the key wins. The returned pointer refers into the
// rule set, so it holds only while that rule set is alive and unmodified. A null result means
// there is no such key, which differs from a key with an empty list.
const QStringList *entriesOf(const PageCombinationRuleSet &rules, const QString &key)
{
    for (const PageCombinationRule &rule : rules) {
        if (rule.key == key)
            return &rule.entries;
    }
    return nullptr;
}

} // namespace

// Strips the side and exclusion marks wherever they stand, so "!B*" becomes "B". The result is not
// validated here; categoryIndex rejects what is not a single capital letter.
QString TemplateIndex::readCategoryLetterFromValueNew(const QString &value)
{
    QString letter = value;
    letter.remove(QLatin1Char('*'));
    letter.remove(QLatin1Char('!'));
    return letter;
}

// Returns nullopt for empty text, text that does not parse and JSON whose root is not an object.
// An empty object yields an engaged but empty rule set.
std::optional<PageCombinationRuleSet> TemplateIndex::rulesetFromJsonText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const auto json = FVJSON::jsonObjectFromString(text);
    if (!json || !json->is_object())
        return std::nullopt;
    PageCombinationRuleSet rules;
    for (auto it = json->begin(); it != json->end(); ++it) {
        // A rule is kept even if its value is not an array, with no entries, and array items that
        // are not strings are dropped. For example, {"A": ["B*", 3], "C": 5} becomes A with "B*"
        // and C with an empty list.
        PageCombinationRule rule{.key = QString::fromStdString(it.key()), .entries = {}};
        if (it->is_array()) {
            for (const auto &entry : *it) {
                if (entry.is_string())
                    rule.entries.append(QString::fromStdString(entry.get<std::string>()));
            }
        }
        rules.append(rule);
    }
    return rules;
}

// Runs one operation per rule and returns one row list per rule, where list i belongs to rule i
// whatever order the operations finish in. Without a rule set the result is empty.
QList<QList<IndexRow>> TemplateIndex::calculateSpreadBaseTemplateCombination(
    const LibraryReadResult &readResult) const
{
    if (!readResult.templatesRulset)
        return {};
    const PageCombinationRuleSet &rules = *readResult.templatesRulset;
    const QList<QList<TemplateRecord>> &categories = readResult.templatesPagabaseSortedByCaterogyId;
    // Sized up front so that the operations can assign to their slot by index instead of
    // appending.
    QList<QList<IndexRow>> result(rules.size());
    QMutex resultMutex;
    {
        OperationQueue queue(QStringLiteral("com.example.Folvara.PageCombinationQueue"),
                             QThread::idealThreadCount());
        for (qsizetype i = 0; i < rules.size(); ++i) {
            // The captures are references to locals and to readResult, so they stay valid only
            // because this function waits for the queue before it returns. The index i is captured
            // by value, as the loop variable changes while operations are pending.
            queue.addOperation([&rules, &categories, &result, &resultMutex, i] {
                QList<IndexRow> requests = createCombinationOfPageBaseTemplatesUsingRules(
                    rules, rules.at(i).key, categories);
                // Rows are built before the lock is taken, so rules are worked out in parallel and
                // only the store is serialised. The non-const result[i] may detach the list, which
                // is why the lock covers the whole list and not just a slot.
                QMutexLocker locker(&resultMutex);
                result[i] = std::move(requests);
            });
        }
        queue.waitUntilAllOperationsAreFinished();
    }
    return result;
}

// Turns one rule into rows, depending on the key: a letter pairs two categories, "first+last"
// gives single pages, and "background-frames" gives pages with a background. Any other key yields
// no rows. It writes to no shared state, so several rules can be handled at once.
QList<IndexRow> TemplateIndex::createCombinationOfPageBaseTemplatesUsingRules(
    const PageCombinationRuleSet &rules, const QString &ruleSetKey,
    const QList<QList<TemplateRecord>> &pageBaseTemplates)
{
    QList<IndexRow> requests;
    const QStringList *entries = entriesOf(rules, ruleSetKey);
    if (!entries)
        return requests;
    const auto category = [&pageBaseTemplates](int index) -> const QList<TemplateRecord> & {
        // The lambda returns a reference, so the empty fallback must outlive the call; a static
        // does. A letter beyond the categories that were read thus acts as an empty category and
        // adds no rows.
        static const QList<TemplateRecord> none;
        return index >= 0 && index < pageBaseTemplates.size() ? pageBaseTemplates.at(index) : none;
    };

    const int keyIndex = categoryIndex(readCategoryLetterFromValueNew(ruleSetKey));
    if (keyIndex >= 0) {
        const QList<TemplateRecord> &keyRecords = category(keyIndex);
        for (const QString &entry : *entries) {
            // Both sides are read afresh for each entry because the same-letter case below
            // overwrites them.
            int keySide = pageSideOf(ruleSetKey);
            int entrySide = pageSideOf(entry);
            // An exclamation mark anywhere in the entry forbids pairing a layout with itself;
            // different layouts of the two categories are still paired.
            const bool combineSameIds = !entry.contains(QLatin1Char('!'));
            const int entryIndex = categoryIndex(readCategoryLetterFromValueNew(entry));
            if (entryIndex < 0)
                continue;
            const QList<TemplateRecord> &entryRecords = category(entryIndex);
            if (entryIndex == keyIndex) {
                // One pass with the key's layouts on the left covers every pair of the letter.
                keySide = 1;
                entrySide = 2;
            }
            // The two tests cover the two arrangements and can both pass. Key "A" with entry "B"
            // gives A left of B and also B left of A. Entry "B*" fails this test and passes the
            // next, leaving just B left of A. With "*A" and "*B" both want the right page, so no
            // rows arise.
            if (keySide != 2 && entrySide != 1)
                createPageBaseTemplateFromLayouts(keyRecords, entryRecords, combineSameIds,
                                                  requests);
            if (entrySide != 2 && keySide != 1)
                createPageBaseTemplateFromLayouts(entryRecords, keyRecords, combineSameIds,
                                                  requests);
        }
        return requests;
    }

    if (ruleSetKey == kFirstLastKey) {
        for (const QString &entry : *entries) {
            // Entries are not stripped of marks here or in the background branch, so "A*" gives -1
            // and is skipped.
            const int index = categoryIndex(entry);
            if (index >= 0)
                createSinglePageSpreadTemplates(category(index), PageSide::Both, false, requests);
        }
        return requests;
    }

    if (ruleSetKey == kBackgroundFramesKey) {
        // Without a "first+last" list every entry goes beside a background image.
        const QStringList *firstLast = entriesOf(rules, kFirstLastKey);
        for (const QString &entry : *entries) {
            const int index = categoryIndex(entry);
            if (index < 0)
                continue;
            // The entry is looked up by its exact text. One listed under "first+last" becomes a
            // single-page row with a background; any other becomes spread rows with the background
            // beside the page.
            if (firstLast && firstLast->contains(entry))
                createSinglePageSpreadTemplates(category(index), PageSide::Both, true, requests);
            else
                createPageBaseLayoutWithBackgroundFromFromLayouts(category(index), requests);
        }
    }
    return requests;
}

// Appends the full cross product, left by right, to rows already in insertRequests. Three left and
// four right layouts give up to 12 rows, fewer when equal ids are excluded. An empty list on
// either side adds nothing.
void TemplateIndex::createPageBaseTemplateFromLayouts(const QList<TemplateRecord> &leftLayouts,
                                                      const QList<TemplateRecord> &rightLayouts,
                                                      bool combineSameIds,
                                                      QList<IndexRow> &insertRequests)
{
    insertRequests.reserve(insertRequests.size() + leftLayouts.size() * rightLayouts.size());
    for (const TemplateRecord &leftRecord : leftLayouts) {
        const TemplateLayout &left = *leftRecord.templateLayout;
        const QString leftContents = expandedString(leftRecord);
        const bool leftFullBleed = isFullBleed(leftRecord);
        const bool leftIs32 = is3to2(leftRecord);
        for (const TemplateRecord &rightRecord : rightLayouts) {
            const TemplateLayout &right = *rightRecord.templateLayout;
            if (!combineSameIds && left.templateId() == right.templateId())
                continue;
            const bool rightFullBleed = isFullBleed(rightRecord);
            const bool rightIs32 = is3to2(rightRecord);
            IndexRow row;
            row.table = TemplateTableKind::SpreadBased;
            row.type = 1;
            row.name = QString(QLatin1String(""));
            // Left contents come first, matching the order in which composeSpread lays out the
            // frames.
            row.setContents(leftContents + expandedString(rightRecord));
            row.framesCount = left.numFrames() + right.numFrames();
            row.hFramesCount = left.numHorizontals() + right.numHorizontals();
            row.vFramesCount = left.numVerticals() + right.numVerticals();
            row.sFramesCount = left.numSquares() + right.numSquares();
            // composeSpread derives its key through the same function, so a row and the layout
            // composed from the same pages share one key.
            row.uniqueKey = composedSpreadUniqueKey(left, right);
            row.fullSpreadLayout = left.fullSpreadLayout() || right.fullSpreadLayout() ? 1 : 0;
            // One full-bleed page is enough provided the other page has no square frames. A
            // full-bleed left page beside a right page with two squares gives 0, unless the right
            // page is full-bleed too and the left has no squares.
            row.fullBleedLayout = (right.numSquares() == 0 && leftFullBleed)
                                          || (left.numSquares() == 0 && rightFullBleed)
                                      ? 1
                                      : 0;
            // Needs at least one 3:2 page, with the other being 3:2 or full-bleed. Two full-bleed
            // pages that are not 3:2 give 0.
            row.is3to2Ratio = (leftIs32 && rightIs32) || (leftIs32 && rightFullBleed)
                                      || (rightIs32 && leftFullBleed)
                                  ? 1
                                  : 0;
            row.leftPageSpreadId = left.templateId();
            row.rightPageSpreadId = right.templateId();
            row.binding = IndexRowBinding{.leftPage = leftRecord.templateLayout,
                                          .rightPage = rightRecord.templateLayout};
            insertRequests.append(std::move(row));
        }
    }
}

void TemplateIndex::createSinglePageSpreadTemplates(const QList<TemplateRecord> &layouts,
                                                    PageSide pageSide, bool withBackground,
                                                    QList<IndexRow> &insertRequests)
{
    for (const TemplateRecord &record : layouts) {
        const TemplateLayout &page = *record.templateLayout;
        IndexRow row = onePageRow(TemplateTableKind::PageBased, 1, record);
        row.uniqueKey = singlePageUniqueKey(page, pageSideValue(pageSide), withBackground);
        row.pageSide = pageSide;
        // Both flags come from the layout here, whereas the other row builders read them from the
        // record's stored values.
        row.fullBleedLayout = page.fullBleedLayout() ? 1 : 0;
        row.is3to2Ratio = page.is3to2RatioLayout() ? 1 : 0;
        row.bAlignment = withBackground ? 1 : 0;
        row.pageSpreadId = page.templateId();
        row.binding = IndexRowBinding{.leftPage = record.templateLayout};
        insertRequests.append(std::move(row));
    }
}

void TemplateIndex::createPageBaseLayoutWithBackgroundFromFromLayouts(
    const QList<TemplateRecord> &layouts, QList<IndexRow> &insertRequests)
{
    for (const TemplateRecord &record : layouts) {
        const TemplateLayout &page = *record.templateLayout;
        // Each layout yields two rows, first with the page on the left, then on the right. Just
        // the page's own side receives an id and a binding.
        for (const bool onRight : {false, true}) {
            IndexRow row = onePageRow(TemplateTableKind::SpreadBasedWithBackground, 0, record);
            // The side is part of the key; without it the two rows of one page would collide.
            row.uniqueKey = composedBackgroundUniqueKey(page, onRight);
            row.fullSpreadLayout = 1;
            row.fullBleedLayout = isFullBleed(record) ? 1 : 0;
            row.is3to2Ratio = is3to2(record) ? 1 : 0;
            row.bAlignment = 1;
            (onRight ? row.rightPageSpreadId : row.leftPageSpreadId) = page.templateId();
            (onRight ? row.binding.rightPage : row.binding.leftPage) = record.templateLayout;
            insertRequests.append(std::move(row));
        }
    }
}
