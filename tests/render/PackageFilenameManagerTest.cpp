/*
 * Pins down the texts that PackageFilenameManager builds for packages and exported files.
 * Placeholders in angle brackets are filled from name and value pairs: package names get their
 * values cleaned, scheme names take them unchanged. Further tests cover the short strings for
 * numbers, mats, sizes and orientations, and the lookup of templates and paths in a JSON scheme.
 * The tests share no state and need no order.
 */
#include "RenderTestSupport.h"

#include <render/PackageFilenameManager.h>

#include <gtest/gtest.h>

namespace {

TEST(PackageFilenameManagerTest, PackageNameReplacesSpecialCharactersAndDropsTheExtension)
{
    struct Case
    {
        const char *name;
        QString nameTemplate;
        PackageFilenameData data;
        QString expected;
    };
    const PackageFilenameData wedding = {{QStringLiteral("companyName"), QStringLiteral("Acme & Co.")},
                                         {QStringLiteral("projectName"), QStringLiteral("Wedding 2019")},
                                         {QStringLiteral("projectFileName"), QStringLiteral("Wedding 2019")}};
    // Each special character of a value becomes one underscore, so "Acme & Co." turns into
    // "Acme___Co_", and the template's own underscore follows. Values are cleaned before the
    // extension is cut, which is why "a.b" gives "a_b" and not "a". The template's own text is not
    // cleaned: ".zip" goes as an extension, while the dot in the folder "a.b" stays.
    const Case cases[] = {
        {"company and project", QStringLiteral("<companyName>_<projectName>"), wedding,
         QStringLiteral("Acme___Co__Wedding_2019")},
        {"zip extension goes", QStringLiteral("<projectName>.zip"), wedding,
         QStringLiteral("Wedding_2019")},
        {"a dot of a value is replaced first", QStringLiteral("<projectName>"),
         {{QStringLiteral("projectName"), QStringLiteral("a.b")}}, QStringLiteral("a_b")},
        {"placeholder without data stays", QStringLiteral("<unknown>-<projectName>"), wedding,
         QStringLiteral("<unknown>-Wedding_2019")},
        {"accents and slashes", QStringLiteral("<projectName>"),
         {{QStringLiteral("projectName"), QStringLiteral("Été/../x")}}, QStringLiteral("_t_____x")},
        {"only the last component's dot", QStringLiteral("a.b/<projectName>"),
         {{QStringLiteral("projectName"), QStringLiteral("c")}}, QStringLiteral("a.b/c")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PackageFilenameManager::createPageFoleTemplatesingTemplate(c.nameTemplate, c.data),
                  c.expected);
    }
}

TEST(PackageFilenameManagerTest, SchemeNamesKeepValuesAndLoseOneTrailingDash)
{
    struct Case
    {
        const char *name;
        QString nameTemplate;
        PackageFilenameData data;
        // With nullopt nothing is appended, not even a dot.
        std::optional<QString> extension;
        QString expected;
    };
    // matID is present but empty, so its placeholder disappears; a key that is missing altogether
    // leaves the placeholder in the name.
    const PackageFilenameData three = {{QStringLiteral("spreadNumber"), QStringLiteral("3")},
                                       {QStringLiteral("matID"), QString()}};
    // The dash goes after filling and before the extension is added: "3-" becomes "3" and then
    // "3.jpg". Only one is removed, so "3--" ends as "3-". A slash in a value stays, unlike in
    // package names.
    const Case cases[] = {
        {"empty last value", QStringLiteral("<spreadNumber>-<matID>"), three, std::nullopt,
         QStringLiteral("3")},
        {"with extension", QStringLiteral("<spreadNumber>-<matID>"), three, QStringLiteral("jpg"),
         QStringLiteral("3.jpg")},
        {"two dashes keep one", QStringLiteral("<spreadNumber>--<matID>"), three, std::nullopt,
         QStringLiteral("3-")},
        {"values unchanged", QStringLiteral("<matID>"),
         {{QStringLiteral("matID"), QStringLiteral("8x10/A")}}, std::nullopt,
         QStringLiteral("8x10/A")},
        {"missing key stays", QStringLiteral("<frameID>_<spreadNumber>"), three, std::nullopt,
         QStringLiteral("<frameID>_3")},
        {"empty stays empty", QString(), {}, QStringLiteral("jpg"), QStringLiteral(".jpg")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PackageFilenameManager::createFilenameUsingScheme(c.nameTemplate, c.data, c.extension),
                  c.expected);
    }
}

TEST(PackageFilenameManagerTest, NumbersMatIdentifiersSizesAndOrientations)
{
    // The total sets the width: 120 has three digits, so 7 becomes "007". A number longer than the
    // total, 12 of 9, is not cut, and false turns the padding off.
    EXPECT_EQ(PackageFilenameManager::generateCorrectNumber(7, 120, true), QStringLiteral("007"));
    EXPECT_EQ(PackageFilenameManager::generateCorrectNumber(7, 9, true), QStringLiteral("7"));
    EXPECT_EQ(PackageFilenameManager::generateCorrectNumber(12, 9, true), QStringLiteral("12"));
    EXPECT_EQ(PackageFilenameManager::generateCorrectNumber(7, 120, false), QStringLiteral("7"));

    EXPECT_EQ(PackageFilenameManager::generateCorrectMatIDStringForArray({QStringLiteral("12")}),
              QStringLiteral("12"));
    // Only the first and last identifiers are used, joined by an underscore; the 13 between them
    // is left out.
    EXPECT_EQ(PackageFilenameManager::generateCorrectMatIDStringForArray(
                  {QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")}),
              QStringLiteral("12_14"));
    EXPECT_EQ(PackageFilenameManager::generateCorrectMatIDStringForArray({}), QString());

    // The smaller side comes first whatever the order of the arguments. Sides are rounded to one
    // decimal and a zero decimal is dropped, so 8.25 gives "8.3" and 12.04 gives "12". With true
    // the decimal point is left out: "83X10".
    EXPECT_EQ(PackageFilenameManager::generateCorectFramePrintSizeString(10, 8, false),
              QStringLiteral("8X10"));
    EXPECT_EQ(PackageFilenameManager::generateCorectFramePrintSizeString(8.25, 10, false),
              QStringLiteral("8.3X10"));
    EXPECT_EQ(PackageFilenameManager::generateCorectFramePrintSizeString(8.25, 10, true),
              QStringLiteral("83X10"));
    EXPECT_EQ(PackageFilenameManager::generateCorectFramePrintSizeString(12.04, 12.04, false),
              QStringLiteral("12X12"));

    // Nearly equal sides count as S: 1000 x 1050 and even 1100 x 1000 do, while a difference of
    // 200 gives V or H depending on which side is longer.
    EXPECT_EQ(PackageFilenameManager::generateCorrectFrameOrientationString(1000, 1050),
              QStringLiteral("S"));
    EXPECT_EQ(PackageFilenameManager::generateCorrectFrameOrientationString(800, 1000),
              QStringLiteral("V"));
    EXPECT_EQ(PackageFilenameManager::generateCorrectFrameOrientationString(1200, 1000),
              QStringLiteral("H"));
    EXPECT_EQ(PackageFilenameManager::generateCorrectFrameOrientationString(1100, 1000),
              QStringLiteral("S"));
}

TEST(PackageFilenameManagerTest, SchemeSectionsByKind)
{
    // The number 7 as a path is deliberate, to test a value of the wrong type next to a valid
    // template in the same section.
    const QByteArray scheme = R"({"spreads": {"file_name_format": "S<spreadNumber>", "path": "s"},
        "individual_images": {"file_name_format": "I", "path": 7}})";
    // Kind 1 reads the "spreads" section and kind 0 "individual_images". The template comes back
    // with its placeholder unfilled.
    EXPECT_EQ(PackageFilenameManager::getCorrectFilenameTemplateForExportType(1, scheme),
              QStringLiteral("S<spreadNumber>"));
    EXPECT_EQ(PackageFilenameManager::getCorrectPathForExportType(1, scheme), QStringLiteral("s"));
    EXPECT_EQ(PackageFilenameManager::getCorrectFilenameTemplateForExportType(0, scheme),
              QStringLiteral("I"));
    // A value that is no text, a missing section, an unknown kind, a scheme that is no object.
    EXPECT_FALSE(PackageFilenameManager::getCorrectPathForExportType(0, scheme));
    EXPECT_FALSE(PackageFilenameManager::getCorrectFilenameTemplateForExportType(2, scheme));
    EXPECT_FALSE(PackageFilenameManager::getCorrectFilenameTemplateForExportType(3, scheme));
    // Valid JSON whose top level is an array and text that does not parse give the same empty
    // result.
    EXPECT_FALSE(PackageFilenameManager::getCorrectFilenameTemplateForExportType(1, "[1, 2]"));
    EXPECT_FALSE(PackageFilenameManager::getCorrectFilenameTemplateForExportType(1, "{not json"));
}

} // namespace
