/*
 * Reads each shipped library through DBLibraryWrapper and checks its properties, the geometry of
 * its layouts, the image mixes it covers and the number of rows it gives in the index. The
 * parameterized tests run once for each entry of kShipped, which holds the expected values. The
 * geometry helpers gather faults as text and do not stop at the first, so a failure lists
 * everything wrong with a layout. The last test goes through TemplatesManager and checks which
 * library it offers for an album size. Every test sets up its own ScopedFolvaraHome before it
 * reads a library.
 */
#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>

#include "TestEnvironment.h"

#include <foundation/Utilities.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLibrary.h>

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>

#include <cmath>

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace ShippedLibrariesTestLocal {

// Expected values of one library; its name also serves as folder name, file name and library id.
// The page size is in template units. For Square, a spread of 2 x 1200 = 2400 units matches 7200
// physical units, which is 24 inches, so there are 100 template units to an inch. The other two
// have the same scale.
struct Shipped
{
    const char *name;
    qint32 orientation;
    QSizeF pageSize;
    QSizeF physicalSpreadSize; // 300 units per inch
    const char *displayName;
};

const Shipped kShipped[] = {
    {"Square", LibraryPageOrientation::Square, {1200, 1200}, {7200, 3600}, "Square Classic"},
    {"Landscape",
     LibraryPageOrientation::Landscape,
     {1200, 900},
     {7200, 2700},
     "Landscape Classic"},
    {"Portrait", LibraryPageOrientation::Portrait, {900, 1200}, {5400, 3600}, "Portrait Classic"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shipped.
// Without it, a failure would print the parameter as raw bytes.
void PrintTo(const Shipped &shipped, std::ostream *stream)
{
    *stream << shipped.name;
}

// 0.12 in at 100 template units per inch.
constexpr double kGap = 12.0;
// In template units; large enough to absorb rounding in the frame coordinates and far below the
// gap of 12.
constexpr double kTolerance = 0.001;

QString shippedPath(const char *name)
{
    const QString library = QString::fromLatin1(name);
    return testResourceDirectory() + QStringLiteral("/Libraries/") + library + QLatin1Char('/')
           + library + QStringLiteral(".db");
}

// Distance between the facing edges of two frames that overlap across; -1 when they do not face.
double facing(const QRectF &a, const QRectF &b, bool sideBySide)
{
    // The shared length along the other axis: the common height for frames side by side, the
    // common width for frames one above the other. Frames that meet only at a corner share none
    // and do not face each other.
    const double overlap = sideBySide
                               ? std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top())
                               : std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    if (overlap <= kTolerance)
        return -1;
    const double first = sideBySide ? b.left() - a.right() : b.top() - a.bottom();
    const double second = sideBySide ? a.left() - b.right() : a.top() - b.bottom();
    // Only one of the two differences can be the gap, depending on which frame comes first. With a
    // from 0 to 100 and b from 112 to 200 they are 12 and -200, so the larger one is the distance
    // in either order. If the frames overlap, both are negative and the result is -1.
    const double distance = std::max(first, second);
    return distance >= -kTolerance ? distance : -1;
}

// Geometry faults of one layout: frames outside `area`, overlaps, neighbours not one gap apart.
QStringList geometryFaults(const TemplateLayout &layout, const QRectF &area)
{
    QStringList faults;
    QList<QRectF> frames;
    for (const LayoutFramePtr &frame : layout.arrayFrames())
        frames.append(frame->frame());
    // The background frame lies under all the others and would overlap each of them. It is
    // therefore checked on its own, as the first frame and exactly as large as the spread, and
    // then left out. The frame numbers in the texts below count from the first image frame.
    if (layout.backgroundFrameAlignment() != 0) {
        if (frames.isEmpty() || frames.first() != QRectF(QPointF(0, 0), layout.spreadSize()))
            faults.append(QStringLiteral("background frame"));
        frames.removeFirst();
    }
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QRectF a = frames.at(i);
        if (a.left() < area.left() - kTolerance || a.top() < area.top() - kTolerance
            || a.right() > area.right() + kTolerance || a.bottom() > area.bottom() + kTolerance)
            faults.append(QStringLiteral("frame %1 outside").arg(i));
        for (qsizetype j = i + 1; j < frames.size(); ++j) {
            const QRectF b = frames.at(j);
            const QRectF common = a.intersected(b);
            // The common area must be larger than the tolerance in both directions, so frames that
            // merely share an edge do not count as overlapping here. The distance check below
            // reports those as 0 apart.
            if (common.width() > kTolerance && common.height() > kTolerance)
                faults.append(QStringLiteral("frames %1 and %2 overlap").arg(i).arg(j));
            // Each pair is tried in both directions. With a gap of 12 the limit is 30: a distance
            // of 12 passes, 0 or 20 is a fault, and 30 or more is not taken for neighbours at all.
            for (const bool sideBySide : {true, false}) {
                const double distance = facing(a, b, sideBySide);
                // Neighbours are exactly one gap apart; anything closer than two and a half gaps
                // that is not the gap is a fault.
                if (distance >= 0 && distance < 2.5 * kGap
                    && std::fabs(distance - kGap) > kTolerance)
                    faults.append(QStringLiteral("frames %1 and %2 are %3 apart")
                                      .arg(i)
                                      .arg(j)
                                      .arg(distance));
            }
        }
    }
    return faults;
}

// Has no state of its own; it gives the tests a suite name and the type of their parameter.
class ShippedLibrariesTest : public ::testing::TestWithParam<Shipped>
{
};

} // namespace ShippedLibrariesTestLocal

using namespace ShippedLibrariesTestLocal;

TEST_P(ShippedLibrariesTest, PropertiesReadBack)
{
    const Shipped &shipped = GetParam();
    ASSERT_TRUE(QFileInfo::exists(shippedPath(shipped.name)))
        << shippedPath(shipped.name).toStdString();
    ScopedFolvaraHome home;
    const TemplateLibraryPtr library =
        DBLibraryWrapper::sharedObject()->readLibraryAtPath(shippedPath(shipped.name));
    ASSERT_TRUE(library);
    EXPECT_EQ(library->name(), QString::fromLatin1(shipped.name));
    EXPECT_EQ(library->libraryId(), QString::fromLatin1(shipped.name));
    EXPECT_EQ(library->displayName(), QString::fromLatin1(shipped.displayName));
    EXPECT_EQ(library->pageOrientation(), shipped.orientation);
    EXPECT_EQ(QSizeF(library->pageWidth(), library->pageHeight()), shipped.pageSize);
    // A spread is two pages side by side: double the width at the same height.
    EXPECT_EQ(QSizeF(library->spreadWidth(), library->spreadHeight()),
              QSizeF(shipped.pageSize.width() * 2, shipped.pageSize.height()));
    EXPECT_EQ(library->physicalSpreadSize(), shipped.physicalSpreadSize);
    EXPECT_DOUBLE_EQ(library->templateGapWidth(), 0.12);
    ASSERT_TRUE(library->edgeMargins().has_value());
    EXPECT_EQ(*library->edgeMargins(), QList<double>{0.6});
    EXPECT_FALSE(library->hidden());
    EXPECT_FALSE(library->albumTypeDependent());
    // The gap and the margin in template units, by the formulas the fitting and gap changes use.
    EXPECT_NEAR(library->templateGapWidth() * 300 * library->spreadWidth()
                    / library->physicalSpreadSize().width(),
                kGap, 1e-9);
    // For Square this is 0.6 x 300 x 2400 / 7200 = 60, and the gap above is 0.12 x 300 x 2400 /
    // 7200 = 12. Portrait gives the same results with 1800 / 5400, so kGap holds for all three
    // libraries.
    EXPECT_NEAR(library->edgeMargins()->first() * 300 * library->spreadWidth()
                    / library->physicalSpreadSize().width(),
                60.0, 1e-9);
}

TEST_P(ShippedLibrariesTest, LayoutsLieInsideWithoutOverlapAndWithEqualGaps)
{
    const Shipped &shipped = GetParam();
    ScopedFolvaraHome home;
    DBLibraryWrapper wrapper;
    const TemplateLibraryPtr library = wrapper.readLibraryAtPath(shippedPath(shipped.name));
    ASSERT_TRUE(library);
    const LibraryReadResult read =
        wrapper.createTemplatesForLibrary(*library, shippedPath(shipped.name));
    // One to eight images have 2 + 3 + ... + 9 = 44 mixes of landscape and portrait, so there must
    // be more layouts than one for each mix.
    ASSERT_GT(read.spreadbaseTemplates.size(), 44);
    ASSERT_GE(read.templatesWithBackground.size(), 1);
    ASSERT_GE(read.pagebaseTemplates.size(), 16);

    const QRectF spread(0, 0, library->spreadWidth(), library->spreadHeight());
    const QRectF page(0, 0, library->pageWidth(), library->pageHeight());
    // Shared by all three lists, so a key may not appear twice even when one layout is for a
    // spread and the other for a page.
    QSet<QString> keys;
    for (const QList<TemplateRecord> *records :
         {&read.spreadbaseTemplates, &read.templatesWithBackground, &read.pagebaseTemplates}) {
        for (const TemplateRecord &record : *records) {
            const TemplateLayout &layout = *record.templateLayout;
            SCOPED_TRACE(layout.uniqueKey().toStdString());
            // Page layouts have coordinates within a single page and are measured against it,
            // while the other two kinds use the whole spread.
            const bool isPage = records == &read.pagebaseTemplates;
            const QStringList faults = geometryFaults(layout, isPage ? page : spread);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();

            // Letters as the frames' shapes say, and the stable library key.
            const qsizetype first = layout.backgroundFrameAlignment() != 0 ? 1 : 0;
            QString letters;
            // Starts behind the background frame, because the layout's letters describe only the
            // image frames.
            for (qsizetype i = first; i < layout.arrayFrames().size(); ++i) {
                const auto type =
                    Utilities::layoutFrameTypeWithFrame(layout.arrayFrames().at(i)->frame());
                letters += type == Utilities::LayoutFrameTypeHorizontal ? QLatin1Char('h')
                           : type == Utilities::LayoutFrameTypeVertical ? QLatin1Char('v')
                                                                        : QLatin1Char('s');
            }
            EXPECT_EQ(letters, layout.layoutContent());
            EXPECT_TRUE(layout.uniqueKey().startsWith(QString::fromLatin1(shipped.name)
                                                      + QStringLiteral("---1---")));
            EXPECT_FALSE(layout.isCustomTemplate());
            EXPECT_FALSE(keys.contains(layout.uniqueKey()));
            keys.insert(layout.uniqueKey());

            // Spread layouts cross the fold exactly when they say they span the spread.
            if (!isPage && layout.backgroundFrameAlignment() == 0) {
                // The fold lies at the page width, x = 1200 for Square. Both comparisons are
                // strict, so a frame that ends or begins exactly on the fold does not cross it.
                bool crosses = false;
                for (const LayoutFramePtr &frame : layout.arrayFrames())
                    crosses = crosses
                              || (frame->frame().left() < page.width()
                                  && frame->frame().right() > page.width());
                EXPECT_EQ(crosses, layout.fullSpreadLayout());
            }
        }
    }
}

TEST_P(ShippedLibrariesTest, EveryMixOfOneToEightImagesHasASpreadLayout)
{
    const Shipped &shipped = GetParam();
    ScopedFolvaraHome home;
    DBLibraryWrapper wrapper;
    const TemplateLibraryPtr library = wrapper.readLibraryAtPath(shippedPath(shipped.name));
    const LibraryReadResult read =
        wrapper.createTemplatesForLibrary(*library, shippedPath(shipped.name));

    // Holds one code for each mix that some spread layout covers. Several layouts with the same
    // code count once.
    QSet<QString> codes;
    // Layouts of four or more frames, and how many of them have a '*' in their contents. The check
    // at the end asks for at least three quarters in whole numbers: 15 of 20 pass with 60 >= 60,
    // 14 of 20 fail with 56 < 60.
    int large = 0;
    int largeWithPriority = 0;
    bool hasFullBleed = false;
    bool hasFullSpread = false;
    for (const TemplateRecord &record : read.spreadbaseTemplates) {
        const TemplateLayout &layout = *record.templateLayout;
        codes.insert(Utilities::nameFromLongContentsString(layout.contentExpanded()));
        if (layout.numFrames() >= 4) {
            ++large;
            largeWithPriority += layout.contentExpanded().contains(QLatin1Char('*')) ? 1 : 0;
        }
        hasFullBleed = hasFullBleed || layout.fullBleedLayout();
        hasFullSpread = hasFullSpread || layout.fullSpreadLayout();
    }
    for (int count = 1; count <= 8; ++count) {
        // From no landscape to all landscape, so three images give the four mixes vvv, hvv, hhv
        // and hhh. Only this grouped order is built, and a layout is matched by the code its own
        // letters reduce to.
        for (int h = 0; h <= count; ++h) {
            const QString code = Utilities::nameFromLongContentsString(
                QString(h, QLatin1Char('h')) + QString(count - h, QLatin1Char('v')));
            EXPECT_TRUE(codes.contains(code)) << code.toStdString();
        }
    }
    EXPECT_TRUE(hasFullBleed);
    EXPECT_TRUE(hasFullSpread);
    // Larger layouts are designed around a priority frame, not grids only.
    EXPECT_GE(largeWithPriority * 4, large * 3) << largeWithPriority << " of " << large;

    // Pages of one to four images in the categories that pair (A and B).
    QHash<qint64, QSet<quint64>> pageCounts;
    for (const TemplateRecord &record : read.pagebaseTemplates)
        pageCounts[record.templateObject.value(QStringLiteral("CategoryID")).toLongLong()].insert(
            record.templateLayout->numFrames());
    // The sets must be equal, so categories 1 and 2 need a page for each of one to four images and
    // may have none for five.
    for (const qint64 category : {1, 2})
        EXPECT_EQ(pageCounts.value(category), (QSet<quint64>{1, 2, 3, 4})) << category;
    EXPECT_FALSE(pageCounts.value(3).isEmpty()); // single first and last pages
    EXPECT_FALSE(pageCounts.value(4).isEmpty()); // pages beside a background

    // The reader gives the rules as an optional; it has to be checked before the loop takes its
    // value.
    ASSERT_TRUE(read.templatesRulset.has_value());
    QStringList keys;
    for (const PageCombinationRule &rule : *read.templatesRulset)
        keys.append(rule.key);
    // Sorted so that the order of the rules in the file does not matter. The sort is
    // case-sensitive, which puts "A" and "B" before the keys in lower case.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"A", "B", "background-frames", "first+last"}));
}

TEST_P(ShippedLibrariesTest, IndexHoldsDesignedAndComposedRows)
{
    const Shipped &shipped = GetParam();
    ScopedFolvaraHome home;
    DBLibraryWrapper wrapper;
    const TemplateLibraryPtr library = wrapper.readLibraryAtPath(shippedPath(shipped.name));
    // Must exist before the index is filled. The last check looks for a database message about a
    // UNIQUE constraint, which could only be logged during that step.
    LogCapture log;
    wrapper.createTemplateLibrary(*library, shippedPath(shipped.name));
    // Reads the designed layouts a second time, apart from the index, to get the numbers from
    // which the expected row counts are worked out.
    const LibraryReadResult read =
        wrapper.createTemplatesForLibrary(*library, shippedPath(shipped.name));

    const qint64 pages = read.pagebaseTemplates.size();
    // Pages in categories 1 to 4. Each comparison adds 1 when it is true.
    qint64 a = 0, b = 0, c = 0, d = 0;
    for (const TemplateRecord &record : read.pagebaseTemplates) {
        const qint64 category =
            record.templateObject.value(QStringLiteral("CategoryID")).toLongLong();
        a += category == 1;
        b += category == 2;
        c += category == 3;
        d += category == 4;
    }
    // Each page must belong to one of the four categories, or the formulas below would leave it
    // out. As an example of the first one, 4 pages in A and 3 in B give 16 + 24 + 6 = 46 composed
    // spreads on top of the designed ones.
    ASSERT_EQ(a + b + c + d, pages);
    // A with A and B both ways, B with B except itself; then the single pages and the pages
    // beside a background.
    EXPECT_EQ(wrapper.rowCount(TemplateTableKind::SpreadBased),
              read.spreadbaseTemplates.size() + a * a + 2 * a * b + b * (b - 1));
    // Each page of category 3 stands in the page table twice and each page of category 1 once. A
    // category 4 page gives two rows in the table with backgrounds.
    EXPECT_EQ(wrapper.rowCount(TemplateTableKind::PageBased), c + a + c);
    EXPECT_EQ(wrapper.rowCount(TemplateTableKind::SpreadBasedWithBackground),
              read.templatesWithBackground.size() + 2 * d);
    // No row was refused.
    EXPECT_FALSE(log.contains(QStringLiteral("UNIQUE")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
}

// The library name becomes the end of the test name, so each entry needs a different one made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLibrariesTest, ::testing::ValuesIn(kShipped),
                         [](const ::testing::TestParamInfo<Shipped> &info) {
                             return std::string(info.param.name);
                         });

TEST(ShippedLibrariesManagerTest, ManagerOffersEachShippedLibraryForItsAlbumShape)
{
    ScopedFolvaraHome home;
    // A manager of its own, so the libraries loaded here do not depend on what other tests left in
    // the shared one.
    TemplatesManager manager;
    manager.loadLibraries(true);
    ASSERT_EQ(manager.allLibraries().size(), 3);
    struct Case
    {
        QSizeF output;
        const char *library;
    };
    // The sizes are those of whole spreads, and the shape decides, not the size: 24 x 12 and 20 x
    // 10 both have square pages. A 16 x 12 spread has pages of 8 x 12, narrower than the 9 x 12
    // shape of Portrait, and must still be offered that library.
    const Case cases[] = {
        {{24, 12}, "Square"}, {{24, 9}, "Landscape"}, {{18, 12}, "Portrait"},
        {{20, 10}, "Square"}, {{16, 12}, "Portrait"},
    };
    for (const Case &c : cases) {
        const QList<TemplateLibraryPtr> offered =
            manager.allLibrariesWithOutputSize(c.output, false, false, false);
        // Exactly one library may be offered for each size. The check also has to stop the test on
        // an empty list, because the next line takes the first entry.
        ASSERT_EQ(offered.size(), 1);
        EXPECT_EQ(offered.first()->name(), QString::fromLatin1(c.library));
    }
    EXPECT_EQ(manager.allLibrariesForOrientation(LibraryPageOrientation::Square)->first()->name(),
              QStringLiteral("Square"));
}
