// Reading a library's database into layouts, their descriptions and their index rows.
#include "TemplateIndex+FrameProperties_p.h"
#include "TemplateIndex_p.h"
#include "TemplateLibraryFile.h"

#include <foundation/FVJSON.h>
#include <platform/CrashReportClient.h>
#include <platform/KeyedArchive.h>
#include <platform/Log.h>
#include <templates/LayoutBounds.h>
#include <templates/TemplateLibrary.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <optional>
#include <utility>

namespace {

// Turns a library's SQLite data into layouts, description maps and index rows, gathered in one
// LibraryReadResult. The shared sizes and ruleset come from the properties row; readJoinedRows
// then walks the frames joined with their templates. A row with a new template number starts a
// record through readLayout and readDescription, further rows add frames through readFrame, and
// addRecord files the finished record as page or spread layout. The first pass takes the rows as
// stored; if it does not end with SQLITE_DONE, its result is dropped and a sorted pass starts from
// nothing.
struct SpreadAttributes
{
    // A default QSizeF is -1 by -1; the explicit zeros give a library without a properties row the
    // size 0 by 0.
    QSizeF spreadSize{0, 0};
    QSizeF physicalSpreadSize{0, 0};
    std::optional<PageCombinationRuleSet> ruleset;
};

// `spreadAttributes:spreadSize:physicalSpreadSize:ruleset:` of the first properties row.
SpreadAttributes spreadAttributes(sqlite3 *db)
{
    SpreadAttributes attributes;
    LibraryDatabase::Statement statement(db, QStringLiteral("select * from properties"));
    // A missing properties table makes the prepare fail and step return SQLITE_MISUSE, so it ends
    // in the defaults just as an empty table does.
    if (statement.step() != SQLITE_ROW)
        return attributes;
    attributes.spreadSize =
        GeometryText::sizeFromString(statement.text(statement.columnIndex("spread_size")));
    attributes.physicalSpreadSize =
        GeometryText::sizeFromString(statement.text(statement.columnIndex("spread_physical_size")));
    const QString ruleset = statement.text(statement.columnIndex("ruleset"));
    // A missing column, a NULL and an empty text all leave the ruleset unset.
    if (!ruleset.isEmpty())
        attributes.ruleset = TemplateIndex::rulesetFromJsonText(ruleset);
    return attributes;
}

// Column positions of the joined read, looked up once per library.
struct JoinedColumns
{
    // A column the library lacks becomes -1, which Statement reads as 0 or as a null string, so
    // the readers below need no check for it. Where both tables have a column of the same name,
    // the contents one is found, because "select *" lists that table first.
    explicit JoinedColumns(const LibraryDatabase::Statement &s)
        : templateId(s.columnIndex("template_id"))
        , orderNumber(s.columnIndex("order_number"))
        , properties(s.columnIndex("properties"))
        , templatesId(-1)
        , number(s.columnIndex("number"))
        , name(s.columnIndex("name"))
        , contentsString(s.columnIndex("contents_string"))
        , contentsHash(s.columnIndex("contents_hash"))
        , parentTemplateId(s.columnIndex("parent_template_id"))
        , categoryId(s.columnIndex("category_id"))
        , usage(s.columnIndex("usage"))
        , boundingBox(s.columnIndex("bounding_box"))
        , is32(s.columnIndex("is_3_2_ratio"))
        , contentsExpanded(s.columnIndex("contents_expanded"))
        , sourceFileSpreadNumber(s.columnIndex("source_file_spread_number"))
        , sourceFileId(s.columnIndex("source_file_id"))
        , fullSpread(s.columnIndex("full_spread_layout"))
        , mirroringX(s.columnIndex("mirroring_x_parent_template_id"))
        , mirroringY(s.columnIndex("mirroring_y_parent_template_id"))
        , fullBleed(s.columnIndex("full_bleed_layout"))
        , templateUuid(s.columnIndex("template_uuid"))
        , backgroundAlignment(s.columnIndex("background_image_alignment"))
        , matId(s.columnIndex("mat_id"))
    {
        // The second "id" of the join is the templates row's; NULL for frames without one.
        int seen = 0;
        for (int i = 0; i < sqlite3_column_count(s.get()); ++i) {
            // The count rises only on a column named "id": with contents.id at 0 it becomes 1, and
            // the next "id" makes it 2 and is taken. If only one "id" exists, templatesId stays -1
            // and the check for frames without a template is skipped.
            if (std::strcmp(sqlite3_column_name(s.get(), i), "id") == 0 && ++seen == 2)
                templatesId = i;
        }
    }
    int templateId, orderNumber, properties, templatesId, number, name, contentsString,
        contentsHash, parentTemplateId, categoryId, usage, boundingBox, is32, contentsExpanded,
        sourceFileSpreadNumber, sourceFileId, fullSpread, mirroringX, mirroringY, fullBleed,
        templateUuid, backgroundAlignment, matId;
};

// Turns a NULL or a missing column into an empty string that is not null, so the descriptions hold
// real strings for these keys.
QString textOrEmpty(const LibraryDatabase::Statement &s, int column)
{
    const QString text = s.text(column);
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// What every layout of one library shares.
struct LibraryContext
{
    QString name;
    QString id;
    SpreadAttributes attributes;
    // Both flags start false and are set by readJoinedRows on its own copy of the context, once
    // the columns of the join are known.
    bool hasTemplateUuid = false;
    bool hasMatId = false;
};

// The texts of a templates row both its layout and its description hold, read once.
struct TemplateRowTexts
{
    QString contentsExpanded;
    QString templateUuid;
};

// The layout of one templates row, without its frames.
TemplateLayoutPtr readLayout(const LibraryDatabase::Statement &statement, const JoinedColumns &c,
                             const LibraryContext &library, const TemplateRowTexts &texts)
{
    auto layout = std::make_shared<TemplateLayout>();
    const qint64 templateId = statement.int64(c.templateId);
    const QString &contentsExpanded = texts.contentsExpanded;
    const qint64 sourceFileId = statement.int64(c.sourceFileId);
    const QString &templateUuid = texts.templateUuid;
    // A template without an identifier gets the numbered key: an identified key with an empty
    // identifier would be the same for every such template of the library.
    const bool hasTemplateUuid = library.hasTemplateUuid && !templateUuid.isEmpty();

    layout->setType(1);
    layout->setSpreadSize(library.attributes.spreadSize);
    layout->setPhysicalSpreadSize(library.attributes.physicalSpreadSize);
    layout->setContentExpanded(contentsExpanded);
    layout->setLibraryName(library.name);
    layout->setFullSpreadLayout(statement.int64(c.fullSpread) != 0);
    layout->setFullBleedLayout(statement.int64(c.fullBleed) != 0);
    layout->setIs3to2RatioLayout(statement.int64(c.is32) != 0);
    layout->setBackgroundFrameAlignment(qint32(statement.int64(c.backgroundAlignment)));
    setNumbersOfHVSLayouts(*layout, contentsExpanded);
    layout->setTemplateId(templateId);
    // When the column exists the list has exactly one entry, a null string for a NULL cell;
    // without the column the layout keeps its default.
    if (library.hasMatId)
        layout->setMatIds(QStringList{statement.text(c.matId)});
    // The identified key joins the library id, the source file id as text and the template's own
    // identifier. The numbered key has only the template id, with kNoneIndex in the two other
    // places.
    if (hasTemplateUuid)
        layout->updateUniqueKeyWithLibraryId(library.id, QString::number(sourceFileId),
                                             templateUuid);
    else
        layout->updateUniqueWithTemplateId(templateId, TemplateLayout::kNoneIndex,
                                           TemplateLayout::kNoneIndex);
    layout->setSourceFileUUID(sourceFileId);
    // An empty library id is not set on the layout, whereas the description leaves out only a null
    // one.
    if (!library.id.isEmpty())
        layout->setLibraryUUID(library.id);
    if (hasTemplateUuid)
        layout->setSpreadUUID(templateUuid);
    return layout;
}

// The template description ("template_object") of one templates row. Keys go in in their
// sorted order, each placed at the end without a search: one map per layout of the library.
QVariantMap readDescription(const LibraryDatabase::Statement &statement, const JoinedColumns &c,
                            const LibraryContext &library, const TemplateRowTexts &texts)
{
    QVariantMap description;
    const auto add = [&description](const QString &key, QVariant value) {
        // The hint at the end saves the search only while each key sorts after those before it.
        // Capitals sort before small letters, so "Usage" precedes "backgroundFrameType", and
        // "is3to2Ratio" precedes "isFullBleedLayout" since '3' is below 'F'. A key added out of
        // order is still stored correctly, just more slowly.
        description.insert(description.cend(), key, std::move(value));
    };
    const auto addInteger = [&](const QString &key, int column) {
        add(key, statement.int64(column));
    };
    const auto addText = [&](const QString &key, int column) {
        add(key, textOrEmpty(statement, column));
    };
    // Leaves the key out for NULL or a missing column, so addRecord can tell "no mirrored
    // template" from a stored 0.
    const auto addPresentInteger = [&](const QString &key, int column) {
        if (!statement.isNull(column))
            addInteger(key, column);
    };
    addText(QStringLiteral("BoundingBox"), c.boundingBox);
    addInteger(QStringLiteral("CategoryID"), c.categoryId);
    addText(QStringLiteral("ContentsHash"), c.contentsHash);
    addText(QStringLiteral("ContentsString"), c.contentsString);
    add(QStringLiteral("ExpandedString"), texts.contentsExpanded);
    addPresentInteger(QStringLiteral("FlipedHorizontalTemplate"), c.mirroringX);
    addPresentInteger(QStringLiteral("FlipedVerticalTemplate"), c.mirroringY);
    addText(QStringLiteral("NameString"), c.name);
    addInteger(QStringLiteral("ParentTemplateID"), c.parentTemplateId);
    addInteger(QStringLiteral("SourceFileID"), c.sourceFileId);
    addInteger(QStringLiteral("SourceFileSpreadNumber"), c.sourceFileSpreadNumber);
    // This is the condition readLayout uses for the identified key; the two must stay alike so
    // that layout and description agree on whether there is an identifier.
    if (library.hasTemplateUuid && !texts.templateUuid.isEmpty())
        add(QStringLiteral("SpreadUUID"), texts.templateUuid);
    addInteger(QStringLiteral("TemplateID"), c.templateId);
    addInteger(QStringLiteral("TemplateNumber"), c.number);
    addInteger(QStringLiteral("Usage"), c.usage);
    addInteger(QStringLiteral("backgroundFrameType"), c.backgroundAlignment);
    addInteger(QStringLiteral("is3to2Ratio"), c.is32);
    add(QStringLiteral("isFullBleedLayout"), statement.int64(c.fullBleed) != 0);
    // Tests for null, not for empty: an id that is empty but not null still gets its entry.
    if (!library.id.isNull())
        add(QStringLiteral("library_id"), library.id);
    return description;
}

// The index row of a spread layout read from a library.
IndexRow spreadRow(const TemplateRecord &record)
{
    const TemplateLayout &layout = *record.templateLayout;
    const QVariantMap &description = record.templateObject;
    IndexRow row;
    row.bAlignment = description.value(QStringLiteral("backgroundFrameType")).toLongLong();
    // Any alignment other than 0, negative ones included, puts the row in the table with
    // background. addRecord picks the result list by this same field, so both follow from this
    // line.
    row.table = row.bAlignment != 0 ? TemplateTableKind::SpreadBasedWithBackground
                                    : TemplateTableKind::SpreadBased;
    row.type = 0;
    row.name = description.value(QStringLiteral("NameString")).toString();
    row.setContents(description.value(QStringLiteral("ExpandedString")).toString());
    // The total is the sum of the layout's three counters, not the length of its frame array: 2
    // horizontal, 1 square and 3 vertical give 6.
    row.framesCount = layout.numHorizontals() + layout.numSquares() + layout.numVerticals();
    row.hFramesCount = layout.numHorizontals();
    row.vFramesCount = layout.numVerticals();
    row.sFramesCount = layout.numSquares();
    row.uniqueKey = layout.uniqueKey();
    row.fullSpreadLayout = layout.fullSpreadLayout() ? 1 : 0;
    row.fullBleedLayout = description.value(QStringLiteral("isFullBleedLayout")).toBool() ? 1 : 0;
    row.is3to2Ratio = description.value(QStringLiteral("is3to2Ratio")).toLongLong();
    // The row refers to the record's own layout, so the index row and the record in the result
    // lists share one object.
    row.binding = IndexRowBinding{.layout = record.templateLayout};
    return row;
}

// Files a finished record: page layouts by category, spread layouts with their index row.
void addRecord(const TemplateRecord &record, LibraryReadResult &result)
{
    TemplateLayout &layout = *record.templateLayout;
    // A library file is outside input: a template whose geometry is not finite and within
    // bounds would be offered to every spread.
    if (const QString problem = LayoutBounds::layoutProblem(layout); !problem.isEmpty()) {
        FV_LOG(QStringLiteral("Template %1 of library %2 was left out: %3.")
                   .arg(layout.uniqueKey(), layout.libraryName(), problem));
        // The record enters no list and gets no index row; reading goes on with the next template.
        return;
    }
    const QVariantMap &description = record.templateObject;
    const QVariant flipedHorizontal = description.value(QStringLiteral("FlipedHorizontalTemplate"));
    const QVariant flipedVertical = description.value(QStringLiteral("FlipedVerticalTemplate"));
    const qint64 category = description.value(QStringLiteral("CategoryID")).toLongLong();
    // Category 0, which a NULL also reads as, means a spread layout; any other number means a page
    // layout.
    if (category != 0) {
        QMap<QString, QString> fliped;
        // For page layouts -1 counts as no mirrored template, like a missing entry. The spread
        // branch below passes on any number that is present.
        if (flipedHorizontal.isValid() && flipedHorizontal.toLongLong() != -1)
            fliped.insert(QString::fromLatin1(FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY),
                          QString::number(flipedHorizontal.toLongLong()));
        if (flipedVertical.isValid() && flipedVertical.toLongLong() != -1)
            fliped.insert(QString::fromLatin1(FLIPED_VERTICAL_INDEX_DICTIONARY_KEY),
                          QString::number(flipedVertical.toLongLong()));
        layout.setFlipedItemsDictionary(fliped);
        result.pagebaseTemplates.append(record);
        // Categories 1 to 26 go to slots 0 to 25, so category 3 lands in slot 2. The bounds keep
        // the index inside the array, which the caller must have filled from categoriesArray
        // beforehand. A record of another category, such as 27, is found only in
        // pagebaseTemplates.
        if (category >= 1 && category <= 26)
            result.templatesPagabaseSortedByCaterogyId[category - 1].append(record);
        // Page layouts end here: only spread layouts get a row in insertTemplates.
        return;
    }
    if (flipedHorizontal.isValid())
        layout.addFlipedIndex(flipedHorizontal.toLongLong(), true, false);
    if (flipedVertical.isValid())
        layout.addFlipedIndex(flipedVertical.toLongLong(), false, true);
    IndexRow row = spreadRow(record);
    if (row.table == TemplateTableKind::SpreadBasedWithBackground)
        result.templatesWithBackground.append(record);
    else
        result.spreadbaseTemplates.append(record);
    // Rows of both spread lists go in here. The move comes last because row.table is still read
    // above.
    result.insertTemplates.append(std::move(row));
}

// A property the frame lacks becomes an invalid QVariant, which the callers read as 0 or test with
// isValid.
QVariant frameVariant(const std::optional<nlohmann::json> &value)
{
    return value ? FVJSON::variantFromJSON(*value) : QVariant();
}

// One frame of a layout from its contents row. Every library frame passes here: of its
// properties only the three it keeps are read, each as the properties' dictionary
// (`serializeLayoutProperties`) would hold it.
std::shared_ptr<LayoutFrame> readFrame(const LibraryDatabase::Statement &statement,
                                       const JoinedColumns &c)
{
    auto frame = std::make_shared<LayoutFrame>();
    const auto orderNumber = statement.int64(c.orderNumber);
    frame->setOrdinalNumber(qint32(orderNumber));
    frame->setLayoutOrder(orderNumber);
    const TemplateIndexFrames::FrameProperties properties =
        TemplateIndexFrames::frameProperties(statement, c.properties);
    // The usual text form is parsed straight from the JSON string's UTF-8, without making a
    // QVariant and a QString for every frame. Any other JSON kind goes through its text form
    // below, and absent bounds give an empty rectangle.
    if (properties.bounds && properties.bounds->is_string()) {
        frame->setFrame(GeometryText::rectFromUtf8(
            properties.bounds->get_ref<const nlohmann::json::string_t &>()));
    } else {
        const QVariant bounds = frameVariant(properties.bounds);
        frame->setFrame(bounds.isValid() ? GeometryText::rectFromString(bounds.toString())
                                         : QRectF());
    }
    // An absent connection value reads as 0, as an invalid QVariant converts to 0.
    frame->setConnections(frameVariant(properties.frameConnection).toLongLong());
    const QVariant frameId = frameVariant(properties.frameId);
    // Without a usable id the frame keeps the one it was constructed with.
    if (frameId.isValid() && !frameId.isNull())
        frame->setFrameID(frameId.toString());
    return frame;
}

enum class JoinedRowOrder { AsStored, Sorted };

// Reads the frames joined with their templates into records, layout by layout. Read as stored,
// it stops with SQLITE_MISUSE at the first row that is not after the one before. SQLITE_DONE
// when every row was read, else the error.
int readJoinedRows(sqlite3 *db, LibraryContext context, JoinedRowOrder order,
                   LibraryReadResult &result, qint64 *orphanFrames)
{
    const bool asStored = order == JoinedRowOrder::AsStored;
    LibraryDatabase::Statement statement(
        db, asStored ? QStringLiteral("select * from contents LEFT JOIN templates on "
                                      "contents.template_id == templates.id")
                     : QStringLiteral("select * from contents LEFT JOIN templates on "
                                      "contents.template_id == templates.id order by "
                                      "template_id, order_number"));
    // Reached when the statement cannot be prepared, for instance because a table is missing. In
    // the stored-order pass this leads to the sorted one, which then reports the error.
    if (!statement.isValid())
        return SQLITE_ERROR;
    const JoinedColumns c(statement);
    // The index tells a column that does not exist from one whose cell is NULL, so these flags
    // hold for the whole library and not for a row.
    context.hasTemplateUuid = c.templateUuid >= 0;
    context.hasMatId = c.matId >= 0;
    sqlite3_stmt *row = statement.get();
    const bool orderReadable = c.templateId >= 0 && c.orderNumber >= 0;
    // Without both key columns the stored order cannot be checked, so it is not relied on.
    if (asStored && !orderReadable)
        return SQLITE_MISUSE;

    // Rows come by template, frames in order: a layout is complete when the next one starts.
    std::optional<TemplateRecord> current;
    // The start value is never compared: for the first row the test of current decides before it.
    qint64 previousNumber = TemplateIndex::kNoneIndex;
    std::optional<std::pair<qint64, qint64>> previousKey;
    int rc = SQLITE_ROW;
    while ((rc = statement.step()) == SQLITE_ROW) {
        if (c.templatesId >= 0 && statement.isNull(c.templatesId)) {
            // A frame whose template row is missing belongs to no layout.
            ++*orphanFrames;
            // The skip comes before the order check, so a frame without a template neither counts
            // as out of order nor ends the layout being gathered.
            continue;
        }
        if (asStored) {
            // An SQLite cell can hold another type than its column declares. A text "10" would
            // read as 10 here, yet ORDER BY puts it after all integers, so only true integers can
            // prove the stored order.
            if (sqlite3_column_type(row, c.templateId) != SQLITE_INTEGER
                || sqlite3_column_type(row, c.orderNumber) != SQLITE_INTEGER)
                return SQLITE_MISUSE;
            const std::pair<qint64, qint64> key{sqlite3_column_int64(row, c.templateId),
                                                sqlite3_column_int64(row, c.orderNumber)};
            // Pairs compare by template first, then by order number: (4,1), (4,2), (7,1) passes,
            // while (3,9) after (4,2) stops the read. An equal pair stops it too, since the order
            // of equal rows is not settled by the keys.
            if (previousKey && !(*previousKey < key))
                return SQLITE_MISUSE;
            previousKey = key;
        }
        const qint64 number = statement.int64(c.number);
        // The numbers 5, 5, 6 make two layouts, the first with two frames and the second with one.
        // The finished record must be filed before current is replaced.
        if (!current || number != previousNumber) {
            if (current)
                addRecord(*current, result);
            const TemplateRowTexts texts{
                .contentsExpanded = textOrEmpty(statement, c.contentsExpanded),
                .templateUuid = textOrEmpty(statement, c.templateUuid)};
            current = TemplateRecord{readLayout(statement, c, context, texts),
                                     readDescription(statement, c, context, texts)};
            previousNumber = number;
        }
        // The frame is appended through the pointer to the layout in current, so the record grows
        // in place until addRecord takes it.
        current->templateLayout->arrayFrames().append(readFrame(statement, c));
    }
    // The last layout has no following row to complete it, so it is filed here; with no usable
    // rows current is still empty.
    if (current)
        addRecord(*current, result);
    return rc;
}

} // namespace

LibraryReadResult TemplateIndex::createTemplatesForLibrary(const TemplateLibrary &library,
                                                           const QString &libraryPath)
{
    const std::optional<QByteArray> data =
        TemplateLibraryFile::decryptedDatabaseAtPath(libraryPath);
    if (!data) {
        LibraryReadResult result;
        // A library that cannot be read still returns its category slots, so callers find the same
        // structure as after a successful read.
        result.templatesPagabaseSortedByCaterogyId = categoriesArray();
        return result;
    }
    // The path serves the called method only as the name in its log message.
    return createTemplatesForLibraryFromData(library, *data, libraryPath);
}

LibraryReadResult TemplateIndex::createTemplatesForLibraryFromData(const TemplateLibrary &library,
                                                                   const QByteArray &databaseData,
                                                                   const QString &origin)
{
    LibraryReadResult result;
    result.templatesPagabaseSortedByCaterogyId = categoriesArray();

    // The connection is opened, used and closed within this call, which fits the mode for a single
    // thread. Empty data gives an empty database, so both passes below fail to prepare, the error
    // is logged and the result has no templates.
    const LibraryDatabase::Connection connection = LibraryDatabase::openFromData(
        databaseData, LibraryDatabase::ConnectionUse::OpeningThreadOnly);
    if (!connection) {
        FV_LOG(QStringLiteral("Could not load the library database %1").arg(origin));
        return result;
    }
    sqlite3 *db = connection.get();
    const SpreadAttributes attributes = spreadAttributes(db);
    result.templatesRulset = attributes.ruleset;

    // Libraries store their frames in order, so the rows are read as stored and sorted only
    // when a row turns out of order: with every (template_id, order_number) integer and each
    // greater than the one before, the stored order is the only sorted one.
    const LibraryContext context{.name = library.name(),
                                 .id = library.libraryId(),
                                 .attributes = attributes,
                                 .hasTemplateUuid = false,
                                 .hasMatId = false};
    qint64 orphanFrames = 0;
    int rc = readJoinedRows(db, context, JoinedRowOrder::AsStored, result, &orphanFrames);
    // Any end but SQLITE_DONE leads to the second pass, not just a row out of order. The records
    // filed so far must go first, or the sorted pass would add them again.
    if (rc != SQLITE_DONE) {
        result = LibraryReadResult();
        result.templatesPagabaseSortedByCaterogyId = categoriesArray();
        // The fresh result has lost the ruleset, which was read before the passes and is not read
        // again.
        result.templatesRulset = attributes.ruleset;
        // The sorted pass counts from the first row again, so frames already counted would
        // otherwise be reported twice.
        orphanFrames = 0;
        rc = readJoinedRows(db, context, JoinedRowOrder::Sorted, result, &orphanFrames);
    }
    // The error is logged and not returned; the result keeps what the sorted pass had filed.
    if (rc != SQLITE_DONE)
        FV_LOG_DATABASE_ERROR(db, "error:");
    if (orphanFrames > 0)
        FV_LOG(QStringLiteral("Library %1 has %2 frames without a template; they were left out")
                   .arg(context.name, QString::number(orphanFrames)));
    return result;
}
