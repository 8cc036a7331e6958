/*
 * Checks how an address of the program's own scheme is split into an action and a package id. A
 * table pairs sample addresses with whether parse accepts them and with the two fields it should
 * return. Two length checks follow the table, since their inputs are built at run time.
 */
#include <app/OpenApplicationURL.h>

#include <gtest/gtest.h>

TEST(OpenApplicationURLTest, ReadsActionAndPackageOfTheProgramsAddresses)
{
    struct Case
    {
        const char *address;
        // False means that parse returns no value at all. That differs from empty fields:
        // "com-veltrane-folvara:" parses, with both fields empty.
        bool parsed;
        const char *action;
        const char *packageId;
    };
    const Case cases[] = {
        {"com-veltrane-folvara://edit_album/?package_id=abc_12-3", true, "edit_album", "abc_12-3"},
        {"COM-VELTRANE-FOLVARA://edit_album/?package_id=7", true, "edit_album", "7"},
        {"com-veltrane-folvara://host/edit_album/?package_id=7", true, "edit_album", "7"},
        // Without the trailing "/" the second-to-last part is empty, as the site's own links
        // always end in "/".
        {"com-veltrane-folvara://edit_album?package_id=7", true, "", "7"},
        // A "/" in the query does not move the action.
        {"com-veltrane-folvara://edit_album/?package_id=a/b", true, "edit_album", ""},
        // Escapes are decoded after splitting: no parameter smuggled in.
        {"com-veltrane-folvara://edit_album/?x=%26package_id%3D9", true, "edit_album", ""},
        {"com-veltrane-folvara://edit_album/?package_id=1&package_id=2", true, "edit_album", ""},
        {"com-veltrane-folvara://edit_album/?package_id=../../etc", true, "edit_album", ""},
        {"com-veltrane-folvara://edit_album/", true, "edit_album", ""},
        {"com-veltrane-folvara:", true, "", ""},
        {"https://edit_album/?package_id=1", false, "", ""},
        {"file:///home/u/x.fvproj", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        const std::optional<OpenApplicationURL> url =
            OpenApplicationURL::parse(QString::fromLatin1(c.address));
        ASSERT_EQ(url.has_value(), c.parsed);
        // A refused address has no fields to compare.
        if (!url)
            continue;
        EXPECT_EQ(url->action, QString::fromLatin1(c.action));
        EXPECT_EQ(url->packageId, QString::fromLatin1(c.packageId));
    }
    // One long run of a letter that is otherwise accepted: the address still parses and just the
    // id is dropped.
    const QString longId(65, QLatin1Char('a'));
    EXPECT_TRUE(OpenApplicationURL::parse("com-veltrane-folvara://edit_album/?package_id=" + longId)
                    ->packageId.isEmpty());
    // Here the length refuses the whole address, where the 65 characters above merely emptied the
    // id.
    EXPECT_FALSE(OpenApplicationURL::parse("com-veltrane-folvara://edit_album/?package_id="
                                           + QString(5000, 'a')));
}
