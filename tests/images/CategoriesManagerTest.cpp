/*
 * Exercises the category list and the image operations tied to it: sort order, undo, the XML form
 * and the lookup of images by category. Expected lists come from withAll, which puts the fixed
 * "all" entry in front, so a test spells out just the categories it cares about. Reading goes
 * through readBack, whose list starts with "Old", so the result shows whether the XML replaced the
 * list or left it alone. Tests with pictures use a ProjectFixture; its document ties together the
 * category list, the images, the album and one undo manager, so a single undo can be checked
 * against several of them.
 */
#include "ImagesTestSupport.h"

#include <images/CategoriesManager.h>
#include <images/XMLElement.h>

#include <gtest/gtest.h>

using namespace ImagesTest;

namespace {

QStringList withAll(const QStringList &names)
{
    // The "all" entry stands first whatever the sort order: withAll({"Alps"}) is that entry
    // followed by Alps, and withAll({}) is what a new list holds.
    return QStringList{CategoriesManager::allCategoryText()} + names;
}

/// The list after reading the XML text into a list holding "Old".
QStringList readBack(const QString &xml)
{
    CategoriesManager categories;
    // "Old" is a marker: a successful read has to drop it, and text that does not parse has to
    // leave it standing.
    categories.addCategoryWithName(QStringLiteral("Old"));
    const std::optional<XMLElement> element = XMLElement::parse(xml);
    // Without an element fromXMLElement is not called, so the list keeps "Old" and the caller can
    // tell a failed parse from an empty result.
    if (element)
        categories.fromXMLElement(*element);
    return categories.arrayCategories();
}

} // namespace

TEST(CategoriesManagerTest, NewListHoldsOnlyTheAllCategory)
{
    const CategoriesManager categories;
    EXPECT_EQ(categories.arrayCategories(), withAll({}));
    EXPECT_EQ(categories.currentCategoryName(), CategoriesManager::allCategoryText());
}

TEST(CategoriesManagerTest, SortOrder)
{
    struct Case
    {
        const char *name;
        QStringList added;
        QStringList expected;
    };
    // Case is ignored and digit runs count as numbers: "trip 9" comes before "Trip 10" because 9 <
    // 10, though the character '1' sorts before '9'. Names equal under that comparison are both
    // kept, and the tie is settled by the names themselves, not by insertion: "trip" is added
    // first, yet "Trip" leads. The full-width letter sorts as its plain form, between A and c.
    const Case cases[] = {
        {"case and digits", {"Trip 10", "trip 9", "Alps"}, {"Alps", "trip 9", "Trip 10"}},
        {"numbers by value", {"a100", "a20", "a3"}, {"a3", "a20", "a100"}},
        {"equal but not identical", {"trip", "Trip"}, {"Trip", "trip"}},
        {"full width", {"Ｂ", "A", "c"}, {"A", "Ｂ", "c"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CategoriesManager categories;
        for (const QString &name : c.added)
            categories.addCategoryWithName(name);
        EXPECT_EQ(categories.arrayCategories(), withAll(c.expected));
    }
}

TEST(CategoriesManagerTest, AddingAndRemovingWithUndo)
{
    TestImagesDocument document(QStringLiteral("/tmp/unused"));
    CategoriesManager &categories = document.categories();
    UndoManager &undo = document.undo();

    // A null name and the text of the "all" entry are both turned down before anything reaches the
    // undo manager, which is why no grouping is opened around these two calls.
    categories.addCategoryForUndoWithName(QString());
    categories.addCategoryForUndoWithName(CategoriesManager::allCategoryText());
    EXPECT_EQ(undo.undoCount(), 0) << "nothing to add registers nothing";

    undo.beginUndoGrouping();
    categories.addCategoryForUndoWithName(QStringLiteral("Trip"));
    undo.endUndoGrouping();
    EXPECT_TRUE(categories.hasCategoryWithName(QStringLiteral("Trip")));
    // The undo and redo run on the list the document owns, so the checks also show that the
    // registered inverse can itself be reversed.
    undo.undo();
    EXPECT_FALSE(categories.hasCategoryWithName(QStringLiteral("Trip")));
    undo.redo();
    EXPECT_TRUE(categories.hasCategoryWithName(QStringLiteral("Trip")));

    undo.beginUndoGrouping();
    categories.removeCategoryForUndoWithName(CategoriesManager::allCategoryText());
    undo.endUndoGrouping();
    EXPECT_EQ(categories.arrayCategories(), withAll({QStringLiteral("Trip")}));
    // The count of 2 is the group that added Trip, put back on the undo stack by the redo, plus
    // the group of the removal that changed nothing.
    EXPECT_EQ(undo.undoCount(), 2) << "the inverse is registered anyway";
    // The inverse of the removal is an add of the "all" text. It must have no effect either, or
    // the list would end up with a second "all" entry.
    undo.undo();
    EXPECT_EQ(categories.arrayCategories(), withAll({QStringLiteral("Trip")}));
}

TEST(CategoriesManagerTest, RenamingKeepsThePlaceAndRenamesTheImages)
{
    ProjectFixture project;
    CategoriesManager &categories = project.document().categories();
    // The names go in through the plain add, so the rename below is the first change a later undo
    // can meet.
    for (const char *name : {"Alps", "Trip", "Zoo"})
        categories.addCategoryWithName(QString::fromUtf8(name));
    // The test keeps UUIDs and looks the records up again after each change, so it checks what the
    // project holds at that moment.
    const QString a =
        project.addImage(project.path(QStringLiteral("a.jpg")), QStringLiteral("Trip"))->uuid();
    const QString b =
        project.addImage(project.path(QStringLiteral("b.jpg")), QStringLiteral("Zoo"))->uuid();

    project.document().undo().beginUndoGrouping();
    // The rename has to reach two places, the list and the records filed under the old name.
    // "Beach" also sorts between Alps and Zoo, so the expected list has it in the slot Trip had.
    categories.changeCategoryName(QStringLiteral("Trip"), QStringLiteral("Beach"));
    project.document().undo().endUndoGrouping();
    EXPECT_EQ(categories.arrayCategories(),
              withAll({QStringLiteral("Alps"), QStringLiteral("Beach"), QStringLiteral("Zoo")}));
    EXPECT_EQ(project.images().imageResourceWithUUID(a)->categoryName(), QStringLiteral("Beach"));
    // An image of another category must not be touched by the rename.
    EXPECT_EQ(project.images().imageResourceWithUUID(b)->categoryName(), QStringLiteral("Zoo"));
    // One undo has to bring back both the list entry and the image's category; restoring one alone
    // would leave the image filed under a name the list lacks.
    project.document().undo().undo();
    EXPECT_EQ(categories.arrayCategories(),
              withAll({QStringLiteral("Alps"), QStringLiteral("Trip"), QStringLiteral("Zoo")}));
    EXPECT_EQ(project.images().imageResourceWithUUID(a)->categoryName(), QStringLiteral("Trip"));
}

TEST(CategoriesManagerTest, XMLRoundTripKeepsEveryName)
{
    struct Case
    {
        const char *name;
        const char *written;
    };
    // The name serves as trace text and as input. The rows that look like entities guard against
    // decoding twice: the four characters "&lt;" are written as "&amp;lt;" and must come back as
    // those four characters, not as "<".
    const Case cases[] = {
        {"Rock & Roll", "<category>Rock &amp; Roll</category>"},
        {"a<b>c", "<category>a&lt;b&gt;c</category>"},
        {"say \"hi\" it's", "<category>say &quot;hi&quot; it&#x27;s</category>"},
        {"&lt;", "<category>&amp;lt;</category>"},
        {"&amp;", "<category>&amp;amp;</category>"},
        {"&#x39;", "<category>&amp;#x39;</category>"},
        // A raw carriage return would come back as a line feed.
        {"Party\rNight", "<category>Party&#13;Night</category>"},
        {"Two\nlines\tand a tab", "<category>Two\nlines\tand a tab</category>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CategoriesManager categories;
        categories.addCategoryWithName(QString::fromUtf8(c.name));
        const QString xml = categories.asXMLString();
        // The list holds two entries here, but the XML has one category element: the "all" entry
        // is not written.
        EXPECT_EQ(xml, QStringLiteral("<categories>\n") + QString::fromUtf8(c.written)
                           + QStringLiteral("\n</categories>\n"));
        // The reader supplies the "all" entry again, and "Old" is gone because the text parsed.
        EXPECT_EQ(readBack(xml), withAll({QString::fromUtf8(c.name)}));
    }
}

// What XML cannot carry at all is left out of the XML and named, so that its writers can
// refuse it with a message; the reference a fixed writer makes for a carriage return reads.
TEST(CategoriesManagerTest, NamesXMLCannotCarryAreLeftOutAndNamed)
{
    CategoriesManager categories;
    // U+0002 is a control character outside XML 1.0's character range, and below U+D83D is a high
    // surrogate with no low one after it, so it stands for no character.
    const QString control = QStringLiteral("Ceremony") + QChar(0x02);
    const QString loneSurrogate = QStringLiteral("Half ") + QChar(0xd83d);
    for (const QString &name : {control, loneSurrogate, QStringLiteral("Party")})
        categories.addCategoryWithName(name);
    QStringList refused = categories.namesXMLCannotCarry();
    // Both lists are sorted the same way, so the check does not depend on the order in which the
    // refused names are reported.
    refused.sort();
    QStringList expected{control, loneSurrogate};
    expected.sort();
    EXPECT_EQ(refused, expected);
    const QString xml = categories.asXMLString();
    // Leaving a name out must not spoil the rest: the text still parses, and Party comes through
    // alone.
    EXPECT_EQ(readBack(xml), withAll({QStringLiteral("Party")}));

    EXPECT_EQ(readBack(QString::fromUtf8(testFixture("categories/categories-xml-cr-charref.xml"))),
              withAll({QStringLiteral("Party\rNight")}));
}

TEST(XMLTextTest, WhatXMLCarries)
{
    // Tab and line feed pass unchanged while a carriage return becomes "&#13;", because an XML
    // parser turns a raw one into a line feed. The camera is a proper surrogate pair in UTF-16 and
    // is accepted; a low surrogate standing first is not.
    const struct
    {
        QString text;
        bool carriable;
        QString escaped;
    } cases[] = {
        {QStringLiteral("plain"), true, QStringLiteral("plain")},
        {QStringLiteral("a\tb\nc\rd"), true, QStringLiteral("a\tb\nc&#13;d")},
        {QStringLiteral("<&>"), true, QStringLiteral("&lt;&amp;&gt;")},
        {QString::fromUtf8("\xf0\x9f\x93\xb7 camera"), true,
         QString::fromUtf8("\xf0\x9f\x93\xb7 camera")},
        {QStringLiteral("bell") + QChar(0x07), false, {}},
        {QStringLiteral("nul") + QChar(0x00), false, {}},
        {QStringLiteral("nonchar") + QChar(0xfffe), false, {}},
        {QChar(0xdc00) + QStringLiteral("low first"), false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(XMLText::isCarriable(c.text), c.carriable);
        // The refused rows carry no expected escape, so escaped() is checked just for text XML can
        // hold.
        if (c.carriable) {
            EXPECT_EQ(XMLText::escaped(c.text), c.escaped);
        }
    }
}

TEST(CategoriesManagerTest, XMLReadingDropsDuplicatesAndSorts)
{
    // Six elements go in and two names come out: the empty category, the second Zoo, the element
    // with another tag and the "all" text add nothing, and Alps is sorted ahead of Zoo although it
    // was read later.
    const QStringList categories = readBack(
        QStringLiteral("<categories><category>Zoo</category><category></category><category>Zoo"
                       "</category><other>x</other><category>Alps</category><category>%1</category>"
                       "</categories>")
            .arg(CategoriesManager::allCategoryText()));
    EXPECT_EQ(categories, withAll({QStringLiteral("Alps"), QStringLiteral("Zoo")}));
    EXPECT_EQ(readBack(QStringLiteral("<categories><category>x")), withAll({QStringLiteral("Old")}))
        << "unparsable text hands over nothing";
}

TEST(CategoriesManagerTest, UnusedCategoryIsNeverKept)
{
    CategoriesManager categories;
    categories.addCategoryWithName(QStringLiteral("Trip"));
    categories.addCategoryWithName(CategoriesManager::unusedCategoryText());
    categories.removeCategoryWithName(CategoriesManager::unusedCategoryText());
    // This name is reported as present even after its removal, so a true answer does not mean that
    // it is stored. The XML below shows what is kept: Trip alone.
    EXPECT_TRUE(categories.hasCategoryWithName(CategoriesManager::unusedCategoryText()));
    EXPECT_EQ(categories.asXMLString(),
              QStringLiteral("<categories>\n<category>Trip</category>\n</categories>\n"));
}

TEST(CategoriesManagerTest, CategoriesOfImagesInFirstSeenOrder)
{
    ProjectFixture project;
    const QString a =
        project.addImage(project.path(QStringLiteral("a.jpg")), QStringLiteral("Zoo"))->uuid();
    const QString b =
        project.addImage(project.path(QStringLiteral("b.jpg")), QStringLiteral(""))->uuid();
    const QString c = project.addImage(project.path(QStringLiteral("c.jpg")))->uuid();
    const QString d =
        project.addImage(project.path(QStringLiteral("d.jpg")), QStringLiteral("Alps"))->uuid();
    // The result follows the order of the request, not that of the project: d comes first, so Alps
    // precedes Zoo. The empty category counts as an entry of its own, c (added without a category)
    // brings no further one, the unknown "x" is skipped and the repeated d adds nothing.
    EXPECT_EQ(
        project.document().categories().categroiesWithUUIDs({d, a, b, c, QStringLiteral("x"), d}),
        (QStringList{QStringLiteral("Alps"), QStringLiteral("Zoo"), QStringLiteral("")}));
}

TEST(CategoriesManagerTest, QueriesByCategory)
{
    ProjectFixture project;
    const QString a =
        project.addImage(project.path(QStringLiteral("a.jpg")), QStringLiteral("Trip"))->uuid();
    const QString b =
        project.addImage(project.path(QStringLiteral("b.jpg")), QStringLiteral("Trip"))->uuid();
    const QString c =
        project.addImage(project.path(QStringLiteral("c.jpg")), QStringLiteral("Zoo"))->uuid();
    ImagesManager &images = project.images();
    images.imageResourceWithUUID(a)->setRating(2);
    images.imageResourceWithUUID(b)->setLabelColorType(5);
    // Placing a in a spread is what makes it used; b and c stay outside the album and form the
    // "unused" result below.
    project.document().album().addSpread(QStringLiteral("s"), {a});

    EXPECT_EQ(images.uuidsForCategoryWithName(QStringLiteral("Trip")), (QStringList{a, b}));
    EXPECT_EQ(images.uuidsForCategoryWithName(CategoriesManager::allCategoryText()),
              (QStringList{a, b, c}));
    EXPECT_EQ(images.uuidsForCategoryWithName(CategoriesManager::unusedCategoryText()),
              (QStringList{b, c}));
    // Rating 0 is an exact match: it finds b, which was never rated, and leaves out a with its 2.
    EXPECT_EQ(images.uuidsOfImagesWithRating(0, QStringLiteral("Trip")), QStringList{b});
    EXPECT_EQ(images.uuidsOfImagesWithRating(2, QStringLiteral("Trip")), QStringList{a});
    // Label colour 0 works differently from rating 0: it filters nothing, so b is returned despite
    // its colour 5.
    EXPECT_EQ(images.uuidsOfImagesWithLabelColor(0, QStringLiteral("Trip")), (QStringList{a, b}));
    EXPECT_EQ(images.uuidsOfImagesWithLabelColor(5, QStringLiteral("Trip")), QStringList{b});
}

TEST(CategoriesManagerTest, MovingImagesAndUndo)
{
    ProjectFixture project;
    const QString a =
        project.addImage(project.path(QStringLiteral("a.jpg")), QStringLiteral("Old"))->uuid();
    project.document().categories().addCategoryWithName(QStringLiteral("Old"));
    UndoManager &undo = project.document().undo();
    undo.beginUndoGrouping();
    // "New" is not in the list beforehand, so this one call both adds the category and refiles the
    // image. The group makes a single undo take back the two changes together.
    project.images().changeCategoryForUUIDsAddingCategory({a}, QStringLiteral("Old"),
                                                          QStringLiteral("New"), true);
    undo.endUndoGrouping();
    EXPECT_TRUE(project.document().categories().hasCategoryWithName(QStringLiteral("New")));
    EXPECT_EQ(project.images().imageResourceWithUUID(a)->categoryName(), QStringLiteral("New"));
    undo.undo();
    EXPECT_FALSE(project.document().categories().hasCategoryWithName(QStringLiteral("New")));
    EXPECT_EQ(project.images().imageResourceWithUUID(a)->categoryName(), QStringLiteral("Old"));
    undo.redo();
    EXPECT_EQ(project.images().imageResourceWithUUID(a)->categoryName(), QStringLiteral("New"));
}

TEST(CategoriesManagerTest, DissolvingACategoryAndUndo)
{
    ProjectFixture project;
    CategoriesManager &categories = project.document().categories();
    categories.addCategoryWithName(QStringLiteral("Trip"));
    const QStringList uuids = {
        project.addImage(project.path(QStringLiteral("a.jpg")), QStringLiteral("Trip"))->uuid(),
        project.addImage(project.path(QStringLiteral("b.jpg")), QStringLiteral("Trip"))->uuid()};
    // The test opens no undo group here, yet one undo below must restore the category and both
    // images. Dissolving keeps the images and just empties their category.
    project.images().resetResourcesUnderCategoryWithUUIDs(uuids, QStringLiteral("Trip"));
    EXPECT_FALSE(categories.hasCategoryWithName(QStringLiteral("Trip")));
    for (const QString &uuid : uuids)
        EXPECT_EQ(project.images().imageResourceWithUUID(uuid)->categoryName(), QStringLiteral(""));
    project.document().undo().undo();
    EXPECT_TRUE(categories.hasCategoryWithName(QStringLiteral("Trip")));
    for (const QString &uuid : uuids)
        EXPECT_EQ(project.images().imageResourceWithUUID(uuid)->categoryName(),
                  QStringLiteral("Trip"));
}

TEST(CategoriesManagerTest, RemovingACategoryWithItsImagesAndUndo)
{
    ProjectFixture project;
    CategoriesManager &categories = project.document().categories();
    categories.addCategoryWithName(QStringLiteral("Trip"));
    const QString kept = project.addImage(project.path(QStringLiteral("k.jpg")))->uuid();
    const QStringList trip = {
        project.addImage(project.path(QStringLiteral("a.jpg")), QStringLiteral("Trip"))->uuid(),
        project.addImage(project.path(QStringLiteral("b.jpg")), QStringLiteral("Trip"))->uuid()};
    FakeAlbum &album = project.document().album();
    // The kept image sits between the two that go, so the undo has to put them back on either side
    // of it; appending them would give a different spread.
    album.addSpread(QStringLiteral("s"), {trip[0], kept, trip[1]});
    // A copy by value taken before the removal, so the later comparison covers the spreads as a
    // whole and not just their UUIDs.
    const QList<AlbumSpreadImages> before = album.spreads;

    project.images().removeCategoriesAndImagesWithUUIDs(trip);
    EXPECT_FALSE(categories.hasCategoryWithName(QStringLiteral("Trip")));
    // Unlike dissolving, this takes the images out of the project and out of the album spread
    // along with their category.
    EXPECT_EQ(project.images().arrayUUIDs(), QStringList{kept});
    EXPECT_EQ(album.spreads[0].uuids, QStringList{kept});

    project.document().undo().undo();
    EXPECT_TRUE(categories.hasCategoryWithName(QStringLiteral("Trip")));
    EXPECT_EQ(project.images().arrayUUIDs(), (QStringList{kept, trip[0], trip[1]}));
    EXPECT_EQ(album.spreads, before);
}

TEST(CategoriesManagerTest, SimpleEscapeStepsRunInOrder)
{
    struct Case
    {
        const char *text;
        const char *escaped;
        const char *unescaped;
    };
    // Both expected columns start from text; unescaped is not the reverse of escaped. Escaping
    // handles "&" first, otherwise the "&" of a fresh "&lt;" would be escaped again. Unescaping
    // also starts with "&amp;", so "&amp;lt;" becomes "&lt;" and then "<", two levels in one call,
    // where the XML reader above decodes one. Three numeric references all turn into an
    // apostrophe.
    const Case cases[] = {
        {"a&b", "a&amp;b", "a&b"},
        {"<\"'>", "&lt;&quot;&#x27;&gt;", "<\"'>"},
        {"&amp;lt;", "&amp;amp;lt;", "<"},
        {"&#x39;&#x92;&#x96;", "&amp;#x39;&amp;#x92;&amp;#x96;", "'''"},
        {"\r&", "&#13;&amp;", "\r&"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(CategoriesManager::xmlSimpleEscapeCategoryName(text),
                  QString::fromUtf8(c.escaped));
        // The second call gets a fresh string, so nothing the first does to its argument can reach
        // it.
        QString unescaped = QString::fromUtf8(c.text);
        EXPECT_EQ(CategoriesManager::xmlSimpleUnescapeCategoryName(unescaped),
                  QString::fromUtf8(c.unescaped));
    }
}
