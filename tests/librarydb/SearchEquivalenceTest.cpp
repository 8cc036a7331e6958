// The template search gives, row for row, what one plain query over the candidate codes with
// one ORDER BY and LIMIT gives: same rows, same order, same image moves. Checked for every code
// of 1 to 24 frames and the main combinations of the picking flags, on the shipped libraries
// and on larger libraries made from their designs, with liked and disliked rows in the index.
#include "IndexSnapshot.h"

#include "GeneratedLibraries.h"
#include "TestEnvironment.h"

#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatePickingUtilities.h>
#include <templates/TemplateLayout.h>
#include <templates/TemplateLibrary.h>

#include <foundation/Utilities.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace SearchEquivalenceTestLocal {

// One combination of picking flags, with the name that the trace of a failed comparison shows.
struct ParamsCase
{
    const char *name;
    TemplatePickingParams params;
};

// The first four flags have no default, so each table row spells them out. The defaults of the
// others ask for no page side and no background, which makes the reference query read
// templates_index.
TemplatePickingParams flags(bool fullSpread, bool ratio, bool noSquares, bool fullBleed,
                            bool innerBleed = false, qint32 background = 0, qint32 pageSide = 0)
{
    TemplatePickingParams params;
    params.pageSide = pageSideFromValue(pageSide);
    params.isSupportFullSpreadLayout = fullSpread;
    params.useTemplatesWith3to2FramesRatio = ratio;
    params.useTemplatesWithoutSquareFrames = noSquares;
    params.useFullBleedTemplates = fullBleed;
    params.innerBleedIsNonZero = innerBleed;
    params.backgroundFrameAlignment = background;
    return params;
}

// The rows are chosen to reach the branches of referenceQuery. The 3:2 and no-squares flags each
// appear with and without full bleed, because the exact condition differs there. The last three
// rows leave templates_index: background alone reads templates_background, while a page side reads
// page_based_templates even when a background is set too.
const ParamsCase kParams[] = {
    {"plain", flags(true, false, false, false)},
    {"no full spread", flags(false, false, false, false)},
    {"3:2", flags(true, true, false, false)},
    {"3:2 and full bleed", flags(true, true, false, true)},
    {"no squares", flags(true, false, true, false)},
    {"no squares and full bleed", flags(true, false, true, true)},
    {"inner bleed", flags(true, false, false, false, true)},
    {"background", flags(true, false, false, false, false, 1)},
    {"single page", flags(true, false, false, false, false, 0, 1)},
    {"single page with background", flags(true, false, false, false, false, 1, 2)},
};

// A spread of `frames` images, about a third vertical, in two image orders.
QStringList contentsForFrames(int frames)
{
    // A third rounded down gives 0 verticals for 1 frame, 1 for 3 and 8 for 24. Two frames would
    // get none, so they get one extra to make a mixed pair.
    const int verticals = frames / 3 + (frames == 2 ? 1 : 0);
    const int horizontals = frames - verticals;
    QString grouped;
    QString mixed;
    for (int i = 0; i < verticals; ++i)
        grouped += QStringLiteral("v ");
    for (int i = 0; i < horizontals; ++i)
        grouped += QStringLiteral("h ");
    // Puts the verticals at positions 1, 4, 7 and so on until they are used up. With 5 frames
    // there is one vertical: position 1 takes it, and position 4 fails 4 / 3 < 1, which gives 'h v
    // h h h '. Both orders therefore hold the same number of each letter.
    for (int i = 0; i < frames; ++i)
        mixed += (i % 3 == 1 && i / 3 < verticals) ? QStringLiteral("v ") : QStringLiteral("h ");
    // One frame gives 'h ' in both orders, so it is searched only once.
    return grouped == mixed ? QStringList{grouped} : QStringList{grouped, mixed};
}

// Reduces expanded contents to bare letters, so 'h* v ' becomes 'hv'. The parameter is a copy,
// which is why it can be changed in place.
QString lettersOf(QString contents)
{
    return contents.remove(QLatin1Char('*')).remove(QLatin1Char(' '));
}

// The query of the search in its plain form: every candidate code in one IN list, one sort.
QString referenceQuery(const QStringList &codes, const QString &content, bool exact,
                       const TemplatePickingParams &params, qint64 limit)
{
    // Either of these flags narrows both the candidate codes and the rows, and it selects the
    // branch of the conditions further down.
    const bool restricts =
        params.useTemplatesWith3to2FramesRatio || params.useTemplatesWithoutSquareFrames;
    QStringList contentsCodes;
    for (const QString &code : codes) {
        const quint64 value =
            Utilities::templateCodeByString(Utilities::longStringNameFromContent(code));
        // With a narrowing flag, only codes whose low five bits are at most 2 stay for the exact
        // search and at most 1 for the near one. A code with the value 2 there is thus searched
        // for exact rows and dropped from the near search.
        if (!restricts || (value & 0x1f) <= (exact ? 2u : 1u))
            contentsCodes.append(QString::number(value));
    }
    // The empty text tells referenceSearch to answer with no rows and not to query the snapshot.
    if (contentsCodes.isEmpty())
        return QString();
    // Read from the first code alone, so all candidates must be for the same number of frames. The
    // list cannot be empty here, because at least one code passed the filter above.
    const qint64 frames = Utilities::framesCountFromTemplateName(codes.first());
    // A non-zero inner bleed rules out full spread layouts for two or more frames; a single frame
    // may still span the spread.
    const bool fullSpread =
        params.isSupportFullSpreadLayout && !(frames > 1 && params.innerBleedIsNonZero);
    // The page side is tested first and wins over the background.
    const char *table = pageSideValue(params.pageSide) != 0    ? "page_based_templates"
                        : params.backgroundFrameAlignment == 0 ? "templates_index"
                                                               : "templates_background";
    const Utilities::PositionMasks masks = Utilities::bitMaskFromContentExpanded(content);
    const QString h = QString::number(masks.horizontal);
    const QString v = QString::number(masks.vertical);
    // Positions where the template has a square are masked out on both sides, so a square accepts
    // either letter. Content 'v h h ' equals template 'v s h ' this way: the middle position is
    // ignored and the other two agree.
    const QString equalMasks = QStringLiteral(" AND (%1 & (~square_mask) == horizontal_mask & "
                                              "(~square_mask)) AND (%2 & (~square_mask) == "
                                              "vertical_mask & (~square_mask))")
                                   .arg(h, v);
    QString sql = QStringLiteral("select id, unique_key, contents_expanded from %1 where ")
                      .arg(QLatin1String(table));
    // Any alignment above 0 matches, whichever value was asked for. The condition also applies to
    // page_based_templates, where it splits the rows with a background from those without.
    sql += params.backgroundFrameAlignment != 0 ? "(b_alignment > 0)" : "(b_alignment == 0)";
    if (pageSideValue(params.pageSide) != 0)
        sql += QStringLiteral(" AND (page_side == 0 OR page_side == %1)")
                   .arg(pageSideValue(params.pageSide));
    if (!fullSpread)
        sql += " AND full_spread_layout == 0";
    sql += QStringLiteral(" AND contents_expanded_code in (%1)").arg(contentsCodes.join(','));
    if (exact) {
        // Without narrowing, or with narrowing but no full bleed templates, an exact row is one
        // with equal masks, plus the 3:2 mark if that was asked for.
        if (!restricts || !params.useFullBleedTemplates) {
            if (params.useTemplatesWith3to2FramesRatio)
                sql += " AND is_3_2_ratio == 1";
            sql += equalMasks;
        } else if (params.useTemplatesWith3to2FramesRatio) {
            // Full bleed rows that are let in without the 3:2 mark and without a mask comparison:
            // one horizontal frame for a single image, two squares for a pair. Larger counts have
            // no such exception, and only marked rows with equal masks remain. Each text ends in
            // OR because it is put in front of that condition.
            const QString alternative =
                frames == 1   ? "(full_bleed_layout == 1 AND h_frames_count == 1) OR"
                : frames == 2 ? "(full_bleed_layout == 1 AND s_frames_count == 2) OR"
                              : "";
            sql += QStringLiteral(" AND (%1 (is_3_2_ratio == 1 %2))").arg(alternative, equalMasks);
        } else {
            // Here a full bleed row may contain squares, as these are masked out of the
            // comparison. A row without full bleed must equal the content at every position and
            // have no square at all.
            sql += QStringLiteral(" AND ((full_bleed_layout == 1 %1) OR (%2 == horizontal_mask "
                                  "AND %3 == vertical_mask AND square_mask == 0))")
                       .arg(equalMasks, h, v);
        }
        // Ending on id makes the order total within the table. Without it, rows that tie on the
        // other columns could come in any order, and neither the list comparison nor the cut at
        // the limit would be repeatable.
        sql += " order by like_state, type, contents_expanded_code DESC, id";
    } else {
        // The negation of equalMasks: at least one position outside the squares differs. A row
        // that fits the content without moving an image is therefore left to the exact search.
        sql += QStringLiteral(" AND ((%1 & (~square_mask) != horizontal_mask & (~square_mask)) "
                              "OR (%2 & (~square_mask) != vertical_mask & (~square_mask)))")
                   .arg(h, v);
        if (params.useTemplatesWith3to2FramesRatio)
            sql += " AND is_3_2_ratio == 1";
        // Near rows may contain squares only when they are full bleed. This holds for both
        // narrowing flags and does not depend on useFullBleedTemplates.
        if (restricts)
            sql += " AND (full_bleed_layout == 1 OR s_frames_count == 0)";
        // Unlike the exact order, this one does not sort by type.
        sql += " order by like_state, contents_expanded_code DESC, id";
    }
    return sql + QStringLiteral(" limit %1").arg(limit);
}

// What one search gave, in row order. For near searches moves runs parallel to keys; for exact
// searches it stays empty on both sides, so the test can compare both lists in every case.
struct Found
{
    QStringList keys;
    QList<RearrangementResult> moves;
};

Found referenceSearch(const IndexSnapshot &snapshot, const QStringList &codes,
                      const QString &content, bool exact, const TemplatePickingParams &params)
{
    Found found;
    const QString sql =
        referenceQuery(codes, content, exact, params, DBLibraryWrapper::kSearchRowLimit);
    if (sql.isEmpty())
        return found;
    for (const QVariantMap &row : snapshot.rows(sql)) {
        found.keys.append(row.value("unique_key").toString());
        // The moves are worked out again from the row's letters and the wanted letters. A pair
        // without a rearrangement still adds a default entry, which keeps the moves in step with
        // the keys.
        if (!exact)
            found.moves.append(
                TemplatePickingUtilities::fastRearrangedSpreadDistanceWithTemplate(
                    lettersOf(row.value("contents_expanded").toString()), lettersOf(content))
                    .value_or(RearrangementResult{}));
    }
    return found;
}

Found indexSearch(DBLibraryWrapper &index, const QStringList &codes, const QString &content,
                  bool exact, const TemplatePickingParams &params)
{
    Found found;
    RearrangementList moves;
    // The same request through the search under test. The exact search passes no list for the
    // moves, so found.moves stays empty as in referenceSearch, and both sides use the same row
    // limit.
    const LayoutList layouts = index.searchTemplatesWithCodes(
        codes, content,
        exact ? DBLibraryWrapper::kExactMatchType : DBLibraryWrapper::kNearMatchType, std::nullopt,
        exact ? QList<qint32>{0, 1} : QList<qint32>{-1}, params, exact ? nullptr : &moves,
        DBLibraryWrapper::kSearchRowLimit, false);
    for (const TemplateLayoutPtr &layout : layouts)
        found.keys.append(layout->uniqueKey());
    found.moves = moves;
    return found;
}

// Liked and disliked rows spread over every table, so the order by like state is exercised.
void setLikeStates(DBLibraryWrapper &index)
{
    // The second update overrides the first: row 31 fulfils both conditions (31 % 7 is 3 and 31 %
    // 5 is 1) and ends with state 2. Rows 3 and 10 get 0, rows 1 and 6 get 2, and rows that match
    // neither keep their state. The queries sort ascending, so state 0 comes first.
    for (const char *table : {"templates_index", "page_based_templates", "templates_background"}) {
        ASSERT_TRUE(index.updateInmemoryDatabaseWithRequest(
            {.statement = QStringLiteral("UPDATE %1 SET like_state = 0 WHERE id % 7 == 3")
                              .arg(QLatin1String(table)),
             .parameters = {}}));
        ASSERT_TRUE(index.updateInmemoryDatabaseWithRequest(
            {.statement = QStringLiteral("UPDATE %1 SET like_state = 2 WHERE id % 5 == 1")
                              .arg(QLatin1String(table)),
             .parameters = {}}));
    }
}

// Builds one index from all the libraries of the run and takes a copy of it as the reference. The
// tests search m_index and run the plain query on m_snapshot, so both sides must hold the same
// rows.
class SearchEquivalenceTest : public ::testing::TestWithParam<int>
{
protected:
    // 1: the shipped libraries; 2 and more: every layout copied that many times.
    int copies() const { return GetParam(); }

    void SetUp() override
    {
        QStringList files;
        if (copies() == 1) {
            for (const QString &name : shippedLibraryNames())
                files.append(testResourceDirectory() + "/Libraries/" + name + '/' + name + ".db");
        } else {
            QString error;
            files = makeGeneratedLibraries(
                QStringLiteral(FOLVARA_MAKE_LIBRARY), QStringLiteral(FOLVARA_LIBRARY_DESIGNS),
                m_libraries.path(), copies(), shippedLibraryNames(), &error);
            ASSERT_FALSE(files.isEmpty()) << qPrintable(error);
        }
        for (const QString &file : files) {
            const auto library = DBLibraryWrapper::sharedObject()->readLibraryAtPath(file);
            // Checked before indexing, so that a file which gives no valid orientation stops the
            // run with its path.
            ASSERT_GT(library->pageOrientation(), -1) << qPrintable(file);
            m_index.buildPageToPageTableForLibrary(*library, file);
        }
        ASSERT_GT(m_index.rowCount(TemplateTableKind::SpreadBased), 0);
        setLikeStates(m_index);
        // The copy has to be taken after the like states are set, and the index must not be
        // changed afterwards. Otherwise the plain query would sort by other states than the
        // search.
        const std::optional<QByteArray> data = m_index.serializedInmemoryDatabase();
        ASSERT_TRUE(data);
        m_snapshot = std::make_unique<IndexSnapshot>(*data);
        ASSERT_TRUE(m_snapshot->isValid());
    }

    ScopedFolvaraHome m_home;
    QTemporaryDir m_libraries;
    DBLibraryWrapper m_index;
    // Held by pointer because it can be built only at the end of SetUp, from the finished index.
    std::unique_ptr<IndexSnapshot> m_snapshot;
};

} // namespace SearchEquivalenceTestLocal

using namespace SearchEquivalenceTestLocal;

TEST_P(SearchEquivalenceTest, EveryCodeFindsTheRowsOrderAndMovesOfThePlainQuery)
{
    // Counts the expected rows over all comparisons. Two empty results also count as equal, so
    // without this sum the test could pass with nothing compared.
    qsizetype compared = 0;
    for (const ParamsCase &params : kParams) {
        for (int frames = 1; frames <= 24; ++frames) {
            for (const QString &content : contentsForFrames(frames)) {
                // Both sides get the same candidate list, so the test covers the search over the
                // codes and not how they are generated.
                const QStringList codes =
                    TemplatePickingUtilities::generatePossibleTemplatesWithName(
                        Utilities::nameFromLongContentsString(content));
                for (const bool exact : {true, false}) {
                    SCOPED_TRACE(testing::Message() << params.name << ", '" << qPrintable(content)
                                                    << "', " << (exact ? "exact" : "near"));
                    const Found expected =
                        referenceSearch(*m_snapshot, codes, content, exact, params.params);
                    const Found found = indexSearch(m_index, codes, content, exact, params.params);
                    EXPECT_EQ(found.keys, expected.keys);
                    EXPECT_EQ(found.moves, expected.moves);
                    compared += expected.keys.size();
                }
            }
        }
    }
    // The comparison means something only when the searches find rows.
    EXPECT_GT(compared, 1000);
}

// Runs everything on the shipped libraries and again with each layout present three times. The
// tests are named Shipped and Copies3, as test names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(ShippedAndGenerated, SearchEquivalenceTest, ::testing::Values(1, 3),
                         [](const testing::TestParamInfo<int> &info) {
                             return info.param == 1 ? std::string("Shipped")
                                                    : "Copies" + std::to_string(info.param);
                         });
