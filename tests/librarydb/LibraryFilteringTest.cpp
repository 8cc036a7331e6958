/*
 * Checks which libraries TemplatesManager offers for an orientation, a list of names or an output
 * size, and in which order it shows them. Some tests hand the manager libraries built in memory;
 * others write fixture files into a temporary shipped folder and load them, because those calls
 * search the manager's own libraries. Results are reduced to library names, so one comparison
 * covers both the choice and the order. The folders object has to exist before the files are
 * written, and the files before the load.
 */
#include <librarydb/TemplatesManager.h>

#include "LibraryFixtures.h"

#include <gtest/gtest.h>

namespace {

// Builds a library in memory with no file behind it. Name and orientation are set independently,
// so a portrait library can carry an iPad name. The default display name is a null string and
// stands for a library without one.
TemplateLibraryPtr libraryOf(const QString &name, qint32 orientation,
                             const QString &displayName = QString())
{
    auto library = std::make_shared<TemplateLibrary>();
    library->setName(name);
    library->setPageOrientation(orientation);
    library->setDisplayName(displayName);
    return library;
}

QStringList filteringNamesOf(const QList<TemplateLibraryPtr> &libraries)
{
    QStringList names;
    for (const TemplateLibraryPtr &library : libraries)
        names.append(library->name());
    return names;
}

// Turns an absent result into a one-entry marker list, so that a comparison can tell it from a
// result that is present but empty.
QStringList filteringNamesOf(const std::optional<QList<TemplateLibraryPtr>> &libraries)
{
    return libraries ? filteringNamesOf(*libraries) : QStringList{QStringLiteral("<none>")};
}

// The name is kept beside the fixture because FixtureLibrary has no field for it: it goes into the
// path only, and the tests look the loaded library up under it.
struct NamedFixture
{
    const char *name;
    FixtureLibrary library;
};

// Writes the fixtures as shipped libraries and loads them.
void loadFixtures(TemplatesManager &manager, const ScopedLibraryFolders &folders,
                  const QList<NamedFixture> &fixtures)
{
    for (const NamedFixture &fixture : fixtures) {
        const QString name = QString::fromLatin1(fixture.name);
        // Folder and file share the name, so A133 is written to A133/A133.db below the shipped
        // root. ASSERT_TRUE needs the enclosing function to return void.
        ASSERT_TRUE(writeFixtureLibrary(folders.shippedRoot() + QLatin1Char('/') + name
                                            + QLatin1Char('/') + name + QStringLiteral(".db"),
                                        fixture.library));
    }
    manager.loadLibraries(false);
    // Equal counts show that no fixture was dropped while loading, so a name absent from a later
    // result was filtered out by the call under test.
    ASSERT_EQ(manager.allLibraries().size(), fixtures.size());
}

// Fixes the height at 1000, so the spread width carries the ratio: 1.33 gives 1330 x 1000.
FixtureLibrary ratio(double widthToHeight, const char *displayName, bool hidden = false,
                     bool typed = false)
{
    FixtureLibrary library;
    library.spreadSize = QSizeF(widthToHeight * 1000.0, 1000.0);
    // A null pointer becomes an invalid QVariant, which writes no display name at all; an empty
    // string would be a different case.
    library.displayName = displayName ? QVariant(QString::fromLatin1(displayName)) : QVariant();
    library.hidden = hidden;
    library.albumTypeDependent = typed;
    return library;
}

} // namespace

// Varies name and orientation separately to show that both count. Codes 0 to 3 choose one kind
// each, codes 4 to 6 put the tablets in front of one other kind, and codes outside 0 to 6 give no
// result.
TEST(LibraryFilteringTest, OrientationCodes)
{
    const QList<TemplateLibraryPtr> libraries{
        libraryOf(QStringLiteral("iPadA"), LibraryPageOrientation::Tablet),
        libraryOf(QStringLiteral("Portrait1"), LibraryPageOrientation::Portrait),
        libraryOf(QStringLiteral("ipadB"), LibraryPageOrientation::Tablet),
        libraryOf(QStringLiteral("TabletOther"), LibraryPageOrientation::Tablet),
        libraryOf(QStringLiteral("Square1"), LibraryPageOrientation::Square),
        libraryOf(QStringLiteral("Landscape1"), LibraryPageOrientation::Landscape),
        libraryOf(QStringLiteral("IPADPortrait"), LibraryPageOrientation::Portrait),
        libraryOf(QStringLiteral("Unread"), LibraryPageOrientation::Unknown),
        libraryOf(QStringLiteral("Square2"), LibraryPageOrientation::Square),
    };
    struct Case
    {
        qint32 code;
        QStringList expected;
    };
    // Code 0 takes tablets whose name begins with ipad in any case, so IPADPortrait stays out
    // because it is portrait. Code 1 takes TabletOther, a tablet without such a name, and leaves
    // IPADPortrait out. Code 4 takes both, with TabletOther now ahead of Portrait1 although it
    // comes later in the input. The library of unknown orientation appears under no code.
    const Case cases[] = {
        {-1, {"<none>"}},
        {0, {"iPadA", "ipadB"}},
        {1, {"Portrait1", "TabletOther"}},
        {2, {"Square1", "Square2"}},
        {3, {"Landscape1"}},
        {4, {"iPadA", "ipadB", "TabletOther", "Portrait1", "IPADPortrait"}},
        {5, {"iPadA", "ipadB", "TabletOther", "Square1", "Square2"}},
        {6, {"iPadA", "ipadB", "TabletOther", "Landscape1"}},
        {7, {"<none>"}},
        {-2, {"<none>"}},
    };
    TemplatesManager manager;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(filteringNamesOf(manager.librariesForOrientation(c.code, libraries)), c.expected);
    }
    // Code 2 is valid and finds squares above, but an empty input still gives no result.
    EXPECT_FALSE(manager.librariesForOrientation(2, QList<TemplateLibraryPtr>{}));
    // Nothing chosen is none as well, not an empty list.
    EXPECT_FALSE(manager.librariesForOrientation(3, QList<TemplateLibraryPtr>{libraries.at(4)}));
    EXPECT_FALSE(manager.librariesForOrientation(
        0, QList<TemplateLibraryPtr>{
               libraryOf(QStringLiteral("Unread"), LibraryPageOrientation::Unknown)}));
}

TEST(LibraryFilteringTest, OrientationByNamesKeepsTheNamesOrder)
{
    ScopedLibraryFolders folders;
    TemplatesManager manager;
    // Half of a 2000 x 1000 spread is 1000 x 1000, and Alpha is found as square; half of 2400 x
    // 900 is 1200 x 900, and Beta and Gamma are found as landscape.
    loadFixtures(manager, folders,
                 {{"Alpha", {.spreadSize = {2000, 1000}}},
                  {"Beta", {.spreadSize = {2400, 900}}},
                  {"Gamma", {.spreadSize = {2400, 900}}}});
    // Gamma stays ahead of Beta as in the names passed in. Missing matches no library and is
    // skipped without failing the call, and Alpha drops out for its orientation.
    EXPECT_EQ(
        filteringNamesOf(manager.librariesForOrientation(LibraryPageOrientation::Landscape,
                                                QStringList{"Gamma", "Missing", "Alpha", "Beta"})),
        (QStringList{"Gamma", "Beta"}));
    EXPECT_EQ(filteringNamesOf(manager.librariesForOrientation(LibraryPageOrientation::Square,
                                                      QStringList{"Alpha"})),
              (QStringList{"Alpha"}));
    // Both names exist here but neither library is portrait; the next check has a name that
    // matches nothing. Either way the result is absent, not empty.
    EXPECT_FALSE(manager.librariesForOrientation(LibraryPageOrientation::Portrait,
                                                 QStringList{"Alpha", "Beta"}));
    EXPECT_FALSE(
        manager.librariesForOrientation(LibraryPageOrientation::Square, QStringList{"Missing"}));
    // Without a list of names the order is the manager's own, so Beta now precedes Gamma.
    EXPECT_EQ(filteringNamesOf(manager.allLibrariesForOrientation(LibraryPageOrientation::Landscape)),
              (QStringList{"Beta", "Gamma"}));
}

// The output size becomes width by height, rounded up to two decimals. The libraries of the
// closest ratio form the group, hidden and album-type ones are then dropped unless their flag is
// set, and the rest is sorted for display. Choosing the group before dropping is what makes the
// 1.8 case empty.
TEST(LibraryFilteringTest, OutputSizeOffersTheClosestProportionGroupSortedForDisplay)
{
    ScopedLibraryFolders folders;
    TemplatesManager manager;
    // From A133 to I180 the digits are the ratio times 100. The tablet's 1024 / 768 also rounds up
    // to 1.34, so it would beat A133 for the 1.34 case if tablets were not excluded.
    loadFixtures(
        manager, folders,
        {
            {"A133", ratio(1.33, "Alpha")},
            {"B150", ratio(1.5, "Flush Thin")},
            {"C150", ratio(1.5, "Classic")},
            {"D150", ratio(1.5, "Flush Thick")},
            {"E150", ratio(1.5, nullptr)},
            {"F150", ratio(1.5, "Hidden One", true)},
            {"G150", ratio(1.5, "Typed", false, true)},
            {"H151", ratio(1.51, "Beta")},
            {"I180", ratio(1.8, "Wide Hidden", true)},
            // A tablet library (1024 x 768, "iPad" name) is never offered for a size.
            {"iPadTablet", {.spreadSize = {1024, 768}}},
            // A portrait library whose name begins with ipad is an ordinary library.
            {"ipadPortrait", {.spreadSize = {1000, 1500}, .displayName = QStringLiteral("Tall")}},
        });
    ASSERT_EQ(manager.libraryWithName(QStringLiteral("iPadTablet"))->pageOrientation(),
              LibraryPageOrientation::Tablet);

    struct Case
    {
        const char *name;
        QSizeF output;
        bool custom, hidden, typed;
        // This search returns a plain list, so an empty one means that nothing is offered; there
        // is no separate absent result.
        QStringList expected;
    };
    // The custom flag only adds the range check: 500 x 1000 gives 0.5, which is below 0.603 and
    // yields nothing as a custom size, while as a standard size it goes to the nearest ratio,
    // 0.67. For 1.6 the distance to 1.51 is 0.09 and to 1.5 it is 0.1, so H151 wins alone.
    const Case cases[] = {
        // 3000 x 2000 gives 1.5: the 1.5 group, thin, thick, plain, then no display name.
        {"1.5", {3000, 2000}, false, false, false, {"B150", "D150", "C150", "E150"}},
        {"1.5 with hidden",
         {3000, 2000},
         false,
         true,
         false,
         {"B150", "D150", "C150", "F150", "E150"}},
        // An album type that names libraries is offered the libraries made for album types
        // as well as the general ones; the caller keeps the named ones.
        {"album-type libraries",
         {3000, 2000},
         false,
         false,
         true,
         {"B150", "D150", "C150", "G150", "E150"}},
        // 1.51 is not 1.5: 0.010000000000000009 apart.
        {"1.51", {1510, 1000}, false, false, false, {"H151"}},
        // 1333 / 1000 rounds up to 1.34, closest to 1.33; the tablet library is left out.
        {"1.34", {1333, 1000}, false, false, false, {"A133"}},
        // 2000 x 3000 gives 0.67 (66.67 rounded up).
        {"0.67", {2000, 3000}, false, false, false, {"ipadPortrait"}},
        {"1.6", {1600, 1000}, false, false, false, {"H151"}},
        // Custom sizes must lie within 0.9 x smallest and 1.1 x largest ratio (0.603 .. 1.98).
        {"2.1 custom", {2100, 1000}, true, false, false, {}},
        {"1.9 custom", {1900, 1000}, true, true, false, {"I180"}},
        {"0.5 custom", {500, 1000}, true, false, false, {}},
        {"0.5 standard", {500, 1000}, false, false, false, {"ipadPortrait"}},
        // The closest group is hidden: nothing, although visible libraries exist.
        {"1.8 hidden only", {1800, 1000}, false, false, false, {}},
        {"1.8 with hidden", {1800, 1000}, false, true, false, {"I180"}},
        {"zero height", {1800, 0}, false, true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            filteringNamesOf(manager.allLibrariesWithOutputSize(c.output, c.custom, c.hidden, c.typed)),
            c.expected);
    }
}

// Probes just outside and just inside each end of the custom range, then a size exactly between
// two ratios.
TEST(LibraryFilteringTest, CustomToleranceAndTiesBetweenEqualDistances)
{
    ScopedLibraryFolders folders;
    TemplatesManager manager;
    // Ratios 1.0 to 1.5: the custom range is 0.9 .. 1.65.
    loadFixtures(manager, folders,
                 {{"P100", ratio(1.0, "One")},
                  {"Q140", ratio(1.4, "Fourteen")},
                  {"R150", ratio(1.5, "Fifteen")}});
    // 1.7 lies above 1.65, so nothing is offered, although the same size without the custom flag
    // below falls to R150.
    EXPECT_EQ(filteringNamesOf(manager.allLibrariesWithOutputSize({1700, 1000}, true, false, false)),
              QStringList{});
    EXPECT_EQ(filteringNamesOf(manager.allLibrariesWithOutputSize({1600, 1000}, true, false, false)),
              QStringList{"R150"});
    EXPECT_EQ(filteringNamesOf(manager.allLibrariesWithOutputSize({1700, 1000}, false, false, false)),
              QStringList{"R150"});
    // 0.89 lies just under the lower end of 0.9 and 0.91 just over it, so only the second reaches
    // P100.
    EXPECT_EQ(filteringNamesOf(manager.allLibrariesWithOutputSize({890, 1000}, true, false, false)),
              QStringList{});
    EXPECT_EQ(filteringNamesOf(manager.allLibrariesWithOutputSize({910, 1000}, true, false, false)),
              QStringList{"P100"});
    // 1.45 is as far from 1.4 as from 1.5: the first in map order (by name) sets the group.
    EXPECT_EQ(filteringNamesOf(manager.allLibrariesWithOutputSize({1450, 1000}, false, false, false)),
              QStringList{"Q140"});
}

TEST(LibraryFilteringTest, NoCandidatesGiveAnEmptyList)
{
    ScopedLibraryFolders folders;
    TemplatesManager manager;
    manager.loadLibraries(false);
    // Tries all three flags off and then all three on; with no library loaded, neither may fail or
    // offer anything.
    for (const bool flag : {false, true})
        EXPECT_TRUE(manager.allLibrariesWithOutputSize({3000, 2000}, flag, flag, flag).isEmpty());
}

// Display names containing thin come first, then those containing thick, then other names, and
// libraries without a display name last. A name with both words counts as thin. Case is ignored:
// bold precedes Classic, and a-none precedes B-none, where a plain character comparison would
// reverse both pairs.
TEST(LibraryFilteringTest, DisplaySort)
{
    QList<TemplateLibraryPtr> libraries{
        libraryOf(QStringLiteral("z-none"), 2),
        libraryOf(QStringLiteral("classic"), 2, QStringLiteral("Classic")),
        libraryOf(QStringLiteral("thick"), 2, QStringLiteral("Flush Thick")),
        libraryOf(QStringLiteral("a-none"), 2),
        libraryOf(QStringLiteral("thin"), 2, QStringLiteral("Flush Thin")),
        libraryOf(QStringLiteral("both"), 2, QStringLiteral("Thin and THICK")),
        libraryOf(QStringLiteral("thin2"), 2, QStringLiteral("album thin")),
        libraryOf(QStringLiteral("plain2"), 2, QStringLiteral("bold")),
        libraryOf(QStringLiteral("B-none"), 2),
    };
    // Sorts the list in place. Libraries without a display name fall back to their library name
    // for the order.
    TemplatesManager::sortLibrariesForDisplay(libraries);
    EXPECT_EQ(filteringNamesOf(libraries), (QStringList{"thin2", "thin", "both", "thick", "plain2",
                                               "classic", "a-none", "B-none", "z-none"}));
}
