/*
 * Builds templates from strings of letters, puts them together as the small library "Search", and
 * turns search results back into template numbers. A template's number goes into its uuid, which
 * ends the layout's unique key, so a test can state the rows it expects as a list of numbers.
 * SearchLibraryFolders writes the library into the folders of one test and has the shared
 * templates manager load it, which must happen before a test runs queries through that manager.
 */
#include "SearchFixtures.h"

#include <librarydb/TemplatesManager.h>
#include <platform/ResourceLocator.h>

#include <QFile>

// Every frame takes exactly two characters in `expanded`, a letter and a space, so 'v h h ' gives
// three frames. A priority mark or a missing space would shift the letters read after it.
FixtureTemplate searchTemplate(qint64 number, const QString &expanded, qint64 category)
{
    FixtureTemplate t;
    t.number = number;
    t.expanded = expanded;
    t.category = category;
    const qsizetype count = expanded.size() / 2;
    // Category 0 is laid out on a spread 2048 wide, any other on a page 1024 wide. Three letters
    // on a spread get columns of 682.67 and frames of 662.67. An h frame is then 409.6 high, a v
    // frame 955.73 and an s frame as high as it is wide, so the shapes agree with the letters.
    const double width = (category == 0 ? 2048.0 : 1024.0) / double(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QChar letter = expanded.at(2 * i);
        const double height = letter == QLatin1Char('h')   ? width * 0.6
                              : letter == QLatin1Char('v') ? width * 1.4
                                                           : width - 20;
        t.frames.append(QRectF(width * double(i) + 10, 20, width - 20, height));
    }
    t.uuid = QStringLiteral("uuid-%1").arg(number);
    return t;
}

LibraryDescriptionBuilder searchLibrary()
{
    // Same letters and geometry as searchTemplate, with only the three flags set on top.
    const auto flagged = [](qint64 number, const QString &expanded, bool fullSpread, bool fullBleed,
                            bool is3to2) {
        FixtureTemplate t = searchTemplate(number, expanded);
        t.fullSpread = fullSpread;
        t.fullBleed = fullBleed;
        t.is3to2 = is3to2;
        return t;
    };
    FixtureTemplate background = searchTemplate(15, QStringLiteral("v h h "));
    background.backgroundFrameType = 2;
    // The background frame must come first and cover the whole spread. The letters describe the
    // images only, so this template has three letters and four frames.
    background.frames.prepend(QRectF(0, 0, 2048, 1024));

    // The numbers must be unique, since numberOf tells the rows apart by them. Several templates
    // share their letters and differ only in flags, such as 1, 6 and 7, or 9, 10 and 11, so a test
    // can see which flag lets a row in.
    LibraryDescriptionBuilder builder;
    builder.setLibraryId(QStringLiteral("Search"))
        .addSpreadTemplate(searchTemplate(1, "v h h "))
        .addSpreadTemplate(searchTemplate(2, "h v h "))
        .addSpreadTemplate(searchTemplate(3, "h h v "))
        .addSpreadTemplate(searchTemplate(4, "s h h "))
        .addSpreadTemplate(searchTemplate(5, "h s h "))
        .addSpreadTemplate(flagged(6, "v h h ", true, false, false))
        .addSpreadTemplate(flagged(7, "v h h ", false, false, true))
        .addSpreadTemplate(searchTemplate(8, "s s s "))
        .addSpreadTemplate(flagged(9, "h ", false, true, false))
        .addSpreadTemplate(searchTemplate(10, "h "))
        .addSpreadTemplate(flagged(11, "h ", true, false, false))
        .addSpreadTemplate(flagged(12, "s s ", false, true, false))
        .addSpreadTemplate(searchTemplate(13, "h h "))
        .addSpreadTemplate(searchTemplate(14, QStringLiteral("h ").repeated(24)))
        .addSpreadTemplate(background)
        .addSpreadTemplate(searchTemplate(16, "h s s "))
        .addSpreadTemplate(flagged(17, "s v h ", false, true, false))
        .addSpreadTemplate(searchTemplate(18, "h s v "))
        .addSpreadTemplate(flagged(19, "h h ", false, false, true))
        .addSpreadTemplate(flagged(23, "s s ", false, false, true))
        .addSpreadTemplate(flagged(24, "h v h ", false, false, true))
        .addPageTemplate(searchTemplate(20, "h ", 1))
        .addPageTemplate(searchTemplate(21, "v ", 1))
        .setRuleset(QStringLiteral(R"({"A":["A"],"first+last":["A"]})"));
    return builder;
}

SearchLibraryFolders::SearchLibraryFolders()
{
    // The build's resource folder, which the folders above have just replaced.
    const QString built = qEnvironmentVariable("FOLVARA_RESOURCES");
    for (const char *resource : {"custom_template_schema_1_0_0.json", "Localizable.json"})
        QFile::copy(built + QLatin1Char('/') + QLatin1String(resource),
                    ResourceLocator::resourceDirectory() + QLatin1Char('/')
                        + QLatin1String(resource));
    // The library file has to be in place before the manager loads, as the load is what brings it
    // into the searches.
    searchLibrary().write(folders.shippedRoot() + QStringLiteral("/Search/Search.db"));
    TemplatesManager::globalManager()->loadLibraries(true);
}

SearchLibraryFolders::~SearchLibraryFolders()
{
    TemplatesManager::globalManager()->loadLibraries(true);
}

// Takes the part of the key after the last '---'. A key ending in '---uuid-7' gives 7, while the
// custom key 'Searchc3---custom-3' gives 0, as does a null layout.
qint64 numberOf(const TemplateLayoutPtr &layout)
{
    if (!layout)
        return 0;
    const QString last = layout->uniqueKey().section(QStringLiteral("---"), -1);
    return last.startsWith(QLatin1String("uuid-")) ? last.mid(5).toLongLong() : 0;
}

// Keeps the order of the layouts, with a 0 for each one that has no number. A missing list and an
// empty one both give an empty result; a test that must tell them apart has to look at the
// optional itself.
QList<qint64> numbersOf(const OptionalLayoutList &layouts)
{
    QList<qint64> numbers;
    for (const TemplateLayoutPtr &layout : layouts.value_or(LayoutList()))
        numbers.append(numberOf(layout));
    return numbers;
}

FullSearch fullQuery(DBLibraryWrapper &index, const QString &code,
                     const TemplatePickingParams &params)
{
    FullSearch search;
    // The block writes into the local `search` by reference, so it may run only while this call
    // lasts. If it is not run before the return, `called` stays false, which separates that case
    // from a search that found nothing.
    TemplatesManager::templatesForCode(code, &index, params,
                                       [&search](const OptionalLayoutList &exact,
                                                 const OptionalLayoutList &near,
                                                 const OptionalRearrangementList &rearranges) {
                                           search.called = true;
                                           search.exact = exact;
                                           search.near = near;
                                           search.rearranges = rearranges;
                                       });
    return search;
}

TemplateLayoutPtr customLayout(const QString &libraryName, int number, const QString &expanded)
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setType(0);
    layout->setLibraryName(libraryName);
    // Both %2 are replaced by the number, so library "Search" and number 3 give
    // 'Searchc3---custom-3'.
    layout->setUniqueKey(QStringLiteral("%1c%2---custom-%2").arg(libraryName).arg(number));
    layout->setContentExpanded(expanded);
    layout->setSpreadSize(QSizeF(2048, 1024));
    layout->setPhysicalSpreadSize(QSizeF(20, 10));
    // Uses the default category 0, whose frames are laid out on 2048 units and so fit the spread
    // size set above. Only the frames are taken over; the uuid of this helper template is not
    // used.
    const FixtureTemplate geometry = searchTemplate(number, expanded);
    for (qsizetype i = 0; i < geometry.frames.size(); ++i) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(geometry.frames.at(i));
        // Both the ordinal number and the layout order count from 0 in the order of the letters.
        frame->setOrdinalNumber(qint32(i));
        frame->setLayoutOrder(i);
        layout->arrayFrames().append(frame);
    }
    setNumbersOfHVSLayouts(*layout, expanded);
    layout->setLikeState(LikeState::Neutral);
    return layout;
}
