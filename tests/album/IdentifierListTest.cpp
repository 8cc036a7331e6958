/*
 * Runs one edit per table row on a fresh list of "a", "b", "a", "c", then checks the order of the
 * identifiers and the answers of contains(). Because "a" is held twice, removing one of the two
 * must not make the list forget it.
 */
#include <album/IdentifierList.h>

#include <gtest/gtest.h>

#include <functional>

// The membership answers follow every edit, also with an identifier held more than once.
TEST(IdentifierListTest, MembershipFollowsEveryEdit)
{
    struct Case
    {
        const char *name;
        std::function<void(IdentifierList &)> edit;
        QStringList list;
        // Identifiers that contains() must deny after the edit.
        QStringList absent;
    };
    const QStringList start{"a", "b", "a", "c"};
    const Case cases[] = {
        {"append", [](IdentifierList &l) { l.append("d"); }, {"a", "b", "a", "c", "d"}, {}},
        {"insert", [](IdentifierList &l) { l.insert(1, "d"); }, {"a", "d", "b", "a", "c"}, {}},
        {"remove one of two", [](IdentifierList &l) { l.removeAt(0); }, {"b", "a", "c"}, {}},
        {"remove both",
         [](IdentifierList &l) {
             // The higher position goes first: removing 0 first would move "c" to position 2, and
             // it would go instead of the second "a".
             l.removeAt(2);
             l.removeAt(0);
         },
         {"b", "c"},
         {"a"}},
        {"take", [](IdentifierList &l) { EXPECT_EQ(l.takeAt(1), "b"); }, {"a", "a", "c"}, {"b"}},
        {"remove at positions",
         [](IdentifierList &l) {
             // The positions count in the list before the edit: 0, 1 and 3 are "a", "b" and "c",
             // which leaves the "a" at 2.
             l.removeAtPositions({0, 1, 3});
         },
         {"a"},
         {"b", "c"}},
        {"replace", [](IdentifierList &l) { l.replace(3, "d"); }, {"a", "b", "a", "d"}, {"c"}},
        {"remove if",
         [](IdentifierList &l) {
             EXPECT_EQ(l.removeIf([](const QString &s) { return s == "a"; }), 2);
         },
         {"b", "c"},
         {"a"}},
        {"assign", [](IdentifierList &l) { l = QStringList{"x"}; }, {"x"}, {"a", "b", "c"}},
        {"clear", [](IdentifierList &l) { l.clear(); }, {}, {"a", "b", "c"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IdentifierList list(start);
        c.edit(list);
        EXPECT_EQ(list.list(), c.list);
        for (const QString &identifier : c.list)
            EXPECT_TRUE(list.contains(identifier)) << identifier.toStdString();
        for (const QString &identifier : c.absent)
            EXPECT_FALSE(list.contains(identifier)) << identifier.toStdString();
    }
}
