// Index rows composed of page layouts, as a library's rule set allows them.
#include "DBLibraryWrapper.h"
#include "DBLibraryWrapper_p.h"

#include <foundation/FVJSON.h>
#include <foundation/Utilities.h>
#include <platform/Dispatch.h>

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace {

// These two keys hold no category letter. They fail the letter test in
// createCombinationOfPageBaseTemplatesUsingRules and are matched there by their whole text.
const QString kFirstLastKey = QStringLiteral("first+last");
const QString kBackgroundFramesKey = QStringLiteral("background-frames");

QString expandedString(const TemplateRecord &record)
{
    return record.templateObject.value(QStringLiteral("ExpandedString")).toString();
}

// Read from the record's templateObject, and false when the key is absent. The spread builders use
// this, while createSinglePageSpreadTemplates asks the layout object instead.
bool isFullBleed(const TemplateRecord &record)
{
    return record.templateObject.value(QStringLiteral("isFullBleedLayout")).toBool();
}

bool is3to2(const TemplateRecord &record)
{
    return record.templateObject.value(QStringLiteral("is3to2Ratio")).toLongLong() == 1;
}

// 0..25 for "A".."Z", -1 for anything else.
int categoryIndex(const QString &letter)
{
    // Rejects the empty string and longer texts such as "first+last", which is how callers tell a
    // letter rule from a named one. Lower-case letters also end up as -1.
    if (letter.size() != 1)
        return -1;
    const char16_t c = letter.at(0).unicode();
    return c >= u'A' && c <= u'Z' ? int(c - u'A') : -1;
}

// 2: only on the right page ("*" before), 1: only on the left ("*" after), 0: either.
int pageSideOf(const QString &value)
{
    // The leading mark is tested first, so "*A*" counts as right only. A mark that is neither
    // first nor last, as in "A*!", gives 0.
    if (value.startsWith(QLatin1Char('*')))
        return 2;
    if (value.endsWith(QLatin1Char('*')))
        return 1;
    return 0;
}

// Appends four values in a fixed order: code, horizontal, vertical, square. Each builder calls it
// after its own fourteen values, so these take places 15 to 18 of the row.
void appendCodeAndMasks(QVariantList &values, const QString &contentsExpanded)
{
    const Utilities::PositionMasks masks = Utilities::bitMaskFromContentExpanded(contentsExpanded);
    values << qint64(Utilities::templateCodeByString(contentsExpanded)) << qint64(masks.horizontal)
           << qint64(masks.vertical) << qint64(masks.square);
}

// Returns the entries of the first rule with this key. Null means the key is absent, which differs
// from a present rule with an empty list. The pointer refers into `rules` and holds only while
// that set lives unchanged.
const QStringList *entriesOf(const PageCombinationRuleSet &rules, const QString &key)
{
    for (const PageCombinationRule &rule : rules) {
        if (rule.key == key)
            return &rule.entries;
    }
    return nullptr;
}

} // namespace

// Strips each "*" and "!", wherever it stands: "*A!" becomes "A". Nothing checks that a single
// letter remains; categoryIndex does that afterwards.
QString DBLibraryWrapper::readCategoryLetterFromValueNew(const QString &value)
{
    QString letter = value;
    letter.remove(QLatin1Char('*'));
    letter.remove(QLatin1Char('!'));
    return letter;
}

std::optional<PageCombinationRuleSet> DBLibraryWrapper::rulesetFromJsonText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const auto json = FVJSON::jsonObjectFromString(text);
    // Text that yields no JSON object gives no rule set at all, whereas "{}" gives a rule set
    // without rules.
    if (!json || !json->is_object())
        return std::nullopt;
    PageCombinationRuleSet rules;
    for (auto it = json->begin(); it != json->end(); ++it) {
        PageCombinationRule rule{.key = QString::fromStdString(it.key()), .entries = {}};
        // A value that is not an array still adds its key, with no entries, and non-string array
        // elements are skipped.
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

// Runs one operation per rule and returns the rows grouped by rule: result[i] belongs to
// rules.at(i), whatever order the operations finish in. Without a rule set the result is empty.
QList<QList<InsertRequest>> DBLibraryWrapper::calculateSpreadBaseTemplateCombination(
    const LibraryReadResult &readResult) const
{
    if (!readResult.templatesRulset)
        return {};
    const PageCombinationRuleSet &rules = *readResult.templatesRulset;
    const QList<QList<TemplateRecord>> &categories = readResult.templatesPagabaseSortedByCaterogyId;
    // Sized before any operation starts, so each one fills an existing slot and the outer list
    // never grows while workers use it.
    QList<QList<InsertRequest>> result(rules.size());
    QMutex resultMutex;
    {
        OperationQueue queue(QStringLiteral("com.example.Folvara.PageCombinationQueue"),
                             QThread::idealThreadCount());
        for (qsizetype i = 0; i < rules.size(); ++i) {
            queue.addOperation([&rules, &categories, &result, &resultMutex, i] {
                // The combining runs outside the lock, so rules are worked on in parallel; only
                // the move into the shared result is serialised.
                QList<InsertRequest> requests = createCombinationOfPageBaseTemplatesUsingRules(
                    rules, rules.at(i).key, categories);
                QMutexLocker locker(&resultMutex);
                result[i] = std::move(requests);
            });
        }
        // The operations hold references to the rules, categories, result and mutex, so all of
        // them must have finished before this function returns.
        queue.waitUntilAllOperationsAreFinished();
    }
    return result;
}

QList<InsertRequest> DBLibraryWrapper::createCombinationOfPageBaseTemplatesUsingRules(
    const PageCombinationRuleSet &rules, const QString &ruleSetKey,
    const QList<QList<TemplateRecord>> &pageBaseTemplates)
{
    QList<InsertRequest> requests;
    const QStringList *entries = entriesOf(rules, ruleSetKey);
    if (!entries)
        return requests;
    // An index beyond the supplied categories yields a shared empty list, so a rule for a letter
    // without layouts produces no rows. Returning references avoids copying the records.
    const auto category = [&pageBaseTemplates](int index) -> const QList<TemplateRecord> & {
        static const QList<TemplateRecord> none;
        return index >= 0 && index < pageBaseTemplates.size() ? pageBaseTemplates.at(index) : none;
    };

    const int keyIndex = categoryIndex(readCategoryLetterFromValueNew(ruleSetKey));
    if (keyIndex >= 0) {
        const QList<TemplateRecord> &keyRecords = category(keyIndex);
        for (const QString &entry : *entries) {
            // A side of 0 permits both orders. Key "A" with entry "B" gives A-B and B-A spreads;
            // key "A*" with "B" gives only A-B. If both are bound to the same page, as "*A" with
            // "*B", neither call below runs.
            int keySide = pageSideOf(ruleSetKey);
            int entrySide = pageSideOf(entry);
            // A "!" anywhere in the entry excludes pairs of a layout with itself. In the key it
            // has no effect.
            const bool combineSameIds = !entry.contains(QLatin1Char('!'));
            const int entryIndex = categoryIndex(readCategoryLetterFromValueNew(entry));
            if (entryIndex < 0)
                continue;
            const QList<TemplateRecord> &entryRecords = category(entryIndex);
            // This overrides any "*" marks. With layouts a1 and a2 the single pass yields a1-a1,
            // a1-a2, a2-a1 and a2-a2; running both orders would produce each pair twice.
            if (entryIndex == keyIndex) {
                // One pass with the key's layouts on the left covers every pair of the letter.
                keySide = 1;
                entrySide = 2;
            }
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
            // The entry is not stripped here, so only a bare letter counts and "A!" is skipped.
            // The background branch below does the same.
            const int index = categoryIndex(entry);
            if (index >= 0)
                createSinglePageSpreadTemplates(category(index), 0, false, requests);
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
            // With "first+last" listing A and "background-frames" listing A and B, each A layout
            // gives one single-page row flagged with background, and each B layout gives two
            // spread rows.
            if (firstLast && firstLast->contains(entry))
                createSinglePageSpreadTemplates(category(index), 0, true, requests);
            else
                createPageBaseLayoutWithBackgroundFromFromLayouts(category(index), requests);
        }
    }
    return requests;
}

// Appends one row for every left and right pairing: 3 left and 4 right layouts give 12 rows, less
// those dropped for equal ids. Every record must carry a layout, since it is dereferenced
// unchecked.
void DBLibraryWrapper::createPageBaseTemplateFromLayouts(const QList<TemplateRecord> &leftLayouts,
                                                         const QList<TemplateRecord> &rightLayouts,
                                                         bool combineSameIds,
                                                         QList<InsertRequest> &insertRequests)
{
    const QString statement =
        TemplateIndexSchema::spreadInsertStatement(fullSpreadTemplatesDatabaseName);
    for (const TemplateRecord &leftRecord : leftLayouts) {
        const TemplateLayout &left = *leftRecord.templateLayout;
        for (const TemplateRecord &rightRecord : rightLayouts) {
            const TemplateLayout &right = *rightRecord.templateLayout;
            if (!combineSameIds && left.templateId() == right.templateId())
                continue;
            // Left contents come first, and the code and masks are computed from the joined
            // string, so swapping the pages can change them.
            const QString contents = expandedString(leftRecord) + expandedString(rightRecord);
            // One full-bleed page is enough, provided the opposite page has no square frames.
            const bool fullBleed = (right.numSquares() == 0 && isFullBleed(leftRecord))
                                   || (left.numSquares() == 0 && isFullBleed(rightRecord));
            const bool leftIs32 = is3to2(leftRecord);
            const bool rightIs32 = is3to2(rightRecord);
            // Two 3:2 pages qualify, and so does a 3:2 page beside a full-bleed one. Two
            // full-bleed pages that are not 3:2 do not.
            const bool ratio3to2 = (leftIs32 && rightIs32) || (leftIs32 && isFullBleed(rightRecord))
                                   || (rightIs32 && isFullBleed(leftRecord));
            InsertRequest request;
            request.statement = statement;
            request.table = TemplateTableKind::SpreadBased;
            request.binding = IndexRowBinding{.leftPage = leftRecord.templateLayout,
                                              .rightPage = rightRecord.templateLayout};
            // Values go by position, so their order must match the statement's. Frame counts are
            // sums: pages of 2 and 3 frames store 5.
            request.parameters = {
                1,
                QString(QLatin1String("")),
                contents,
                qint64(left.numFrames() + right.numFrames()),
                qint64(left.numHorizontals() + right.numHorizontals()),
                qint64(left.numVerticals() + right.numVerticals()),
                qint64(left.numSquares() + right.numSquares()),
                composedSpreadUniqueKey(left, right),
                left.fullSpreadLayout() || right.fullSpreadLayout() ? 1 : 0,
                fullBleed ? 1 : 0,
                ratio3to2 ? 1 : 0,
                0,
                left.templateId(),
                right.templateId(),
            };
            appendCodeAndMasks(request.parameters, contents);
            insertRequests.append(std::move(request));
        }
    }
}

// Appends one page-table row per layout. The side and the background flag are both stored and
// passed into the unique key.
void DBLibraryWrapper::createSinglePageSpreadTemplates(const QList<TemplateRecord> &layouts,
                                                       qint32 pageSide, bool withBackground,
                                                       QList<InsertRequest> &insertRequests)
{
    const QString statement = TemplateIndexSchema::pageInsertStatement();
    for (const TemplateRecord &record : layouts) {
        const TemplateLayout &page = *record.templateLayout;
        const QString contents = expandedString(record);
        InsertRequest request;
        request.statement = statement;
        request.table = TemplateTableKind::PageBased;
        request.binding = IndexRowBinding{.leftPage = record.templateLayout};
        request.parameters = {
            1,
            QString(QLatin1String("")),
            contents,
            qint64(page.numFrames()),
            qint64(page.numHorizontals()),
            qint64(page.numVerticals()),
            qint64(page.numSquares()),
            singlePageUniqueKey(page, pageSide, withBackground),
            pageSide,
            0,
            page.fullBleedLayout() ? 1 : 0,
            page.is3to2RatioLayout() ? 1 : 0,
            withBackground ? 1 : 0,
            page.templateId(),
        };
        appendCodeAndMasks(request.parameters, contents);
        insertRequests.append(std::move(request));
    }
}

void DBLibraryWrapper::createPageBaseLayoutWithBackgroundFromFromLayouts(
    const QList<TemplateRecord> &layouts, QList<InsertRequest> &insertRequests)
{
    const QString statement =
        TemplateIndexSchema::spreadInsertStatement(fullSpreadWithBackgroundTemplatesDatabaseName);
    for (const TemplateRecord &record : layouts) {
        const TemplateLayout &page = *record.templateLayout;
        const QString contents = expandedString(record);
        // Each layout gives two rows, first with the page on the left, then on the right.
        for (const bool onRight : {false, true}) {
            InsertRequest request;
            request.statement = statement;
            request.table = TemplateTableKind::SpreadBasedWithBackground;
            // Only the side holding the page is set; the other keeps its default, matching the
            // template id 0 stored for that side below.
            IndexRowBinding binding;
            (onRight ? binding.rightPage : binding.leftPage) = record.templateLayout;
            request.binding = binding;
            // The counts are the page's own, as the background adds no frames.
            request.parameters = {
                0,
                QString(QLatin1String("")),
                contents,
                qint64(page.numFrames()),
                qint64(page.numHorizontals()),
                qint64(page.numVerticals()),
                qint64(page.numSquares()),
                composedBackgroundUniqueKey(page, onRight),
                1,
                isFullBleed(record) ? 1 : 0,
                is3to2(record) ? 1 : 0,
                1,
                onRight ? qint64(0) : page.templateId(),
                onRight ? page.templateId() : qint64(0),
            };
            appendCodeAndMasks(request.parameters, contents);
            insertRequests.append(std::move(request));
        }
    }
}
