#pragma once
#include "LibraryDescriptionBuilder.h"
#include "LibraryFixtures.h"

#include <librarydb/DBLibraryWrapper.h>

#include <QString>
#include <QStringList>

/// A template of a fixture library with frames laid out side by side; a template with a
/// background alignment gets the spread-wide background frame first.
FixtureTemplate searchTemplate(qint64 number, const QString &expanded, qint64 category = 0);

/// The library "Search" (its id is its name, so that its layouts are library layouts). Spread
/// layouts, by number:
///  1 'v h h '   2 'h v h '   3 'h h v '   4 's h h '   5 'h s h '   6 'v h h ' full spread
///  7 'v h h ' 3:2   8 's s s '   9 'h ' full bleed   10 'h '   11 'h ' full spread
/// 12 's s ' full bleed   13 'h h '   14 24 x 'h '   15 'v h h ' with a background frame
/// 16 'h s s '   17 's v h ' full bleed   18 'h s v '   19 'h h ' 3:2   23 's s ' 3:2
/// 24 'h v h ' 3:2
/// Page layouts of category A: 20 'h ', 21 'v '; the rule set pairs A with A and offers A alone.
LibraryDescriptionBuilder searchLibrary();

/// The folders of one test with the library "Search" written and loaded, and the custom
/// template schema among the resources.
class SearchLibraryFolders
{
public:
    SearchLibraryFolders();
    ~SearchLibraryFolders();
    ScopedLibraryFolders folders;
};

/// The template number of a library layout (its key's last part "uuid-<n>"); 0 for others.
qint64 numberOf(const TemplateLayoutPtr &layout);
QList<qint64> numbersOf(const OptionalLayoutList &layouts);

/// What a full search handed to its block.
struct FullSearch
{
    bool called = false;
    OptionalLayoutList exact;
    OptionalLayoutList near;
    OptionalRearrangementList rearranges;
};
/// The full query of the shared templates manager for a frames code.
FullSearch fullQuery(DBLibraryWrapper &index, const QString &code,
                     const TemplatePickingParams &params = {});

/// A custom template of the library `libraryName`: key "<library>c<n>---custom-<n>", frames
/// side by side of the letters of `expanded`, like state 1.
TemplateLayoutPtr customLayout(const QString &libraryName, int number, const QString &expanded);
