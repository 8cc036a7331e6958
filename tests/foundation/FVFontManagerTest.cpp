#include <foundation/FVFontManager.h>
#include <foundation/FontCatalogue.h>

#include <QFontDatabase>
#include <QHash>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Keeps family, size, bold and italic apart from the QFont, so a test can see which setter was
// called for what. Setting a font changes the family name but neither the size nor the flags. The
// two counters record calls, including those that change nothing.
class TestTextFrame : public TextFrameInterface
{
public:
    TestTextFrame(QString family, double size, bool bold = false, bool italic = false)
        : m_family(std::move(family))
        , m_size(size)
        , m_bold(bold)
        , m_italic(italic)
    {
    }

    QRectF frame() const override { return {}; }
    qint64 index() const override { return 0; }
    QString text() const override { return QStringLiteral("text"); }
    QString fontName() const override { return m_family; }
    QFont textFont() const override { return m_font; }
    QColor colorOfText() const override { return Qt::black; }
    double textFontSize() const override { return m_size; }
    qint64 textFontKerling() const override { return 0; }
    bool isUnderlined() const override { return false; }
    bool isBold() const override { return m_bold; }
    bool isItalic() const override { return m_italic; }
    double additionalFontScale() const override { return 1.0; }
    void setTextFontSize(double size) override { m_size = size; }
    void setTextFont(const QFont &font) override
    {
        m_font = font;
        m_family = font.family();
        ++fontChanges;
    }
    void setIsBold(bool bold) override { m_bold = bold; }
    void setIsItalic(bool italic) override { m_italic = italic; }
    void recalculateTexSize() override { ++recalculations; }

    int fontChanges = 0;
    int recalculations = 0;
    // Stays a default font until setTextFont() is called, so its size and traits say something
    // only for frames whose font was changed.
    QFont m_font;

private:
    QString m_family;
    double m_size;
    bool m_bold;
    bool m_italic;
};

// Owns its frames and hands out plain pointers to them, which are valid as long as the project
// lives.
class TestProject : public FontCheckProject
{
public:
    // The reference stays good when more frames are added: the vector may move its pointers, but
    // the frames themselves stay where they are on the heap.
    TestTextFrame &add(TestTextFrame frame)
    {
        frames.push_back(std::make_unique<TestTextFrame>(std::move(frame)));
        return *frames.back();
    }
    QList<TextFrameInterface *> textFramesOfPrintSpreads() const override
    {
        QList<TextFrameInterface *> list;
        for (const auto &frame : frames)
            list.append(frame.get());
        return list;
    }
    std::vector<std::unique_ptr<TestTextFrame>> frames;
};

// Families with the members a test needs: style name -> (bold, italic).
class TableFontCatalogue : public FontCatalogue
{
public:
    struct Member
    {
        QString style;
        bool bold = false;
        bool italic = false;
    };
    // A hash keeps no order, so families() may list the names differently from run to run.
    QHash<QString, QList<Member>> members;

    QStringList families() const override { return members.keys(); }
    QStringList styles(const QString &family) const override
    {
        QStringList list;
        for (const Member &member : members.value(family))
            list.append(member.style);
        return list;
    }
    // An unknown family gives an empty member list, so an unknown family and an unknown style both
    // answer false.
    bool bold(const QString &family, const QString &style) const override
    {
        for (const Member &member : members.value(family)) {
            if (member.style == style)
                return member.bold;
        }
        return false;
    }
    bool italic(const QString &family, const QString &style) const override
    {
        for (const Member &member : members.value(family)) {
            if (member.style == style)
                return member.italic;
        }
        return false;
    }
};

TableFontCatalogue testCatalogue()
{
    // Members given by style name alone keep both traits false. The Helvetica here has its slanted
    // face under the name "Oblique", which makes it a family that can be bold but has no "Italic".
    TableFontCatalogue catalogue;
    catalogue.members.insert(QStringLiteral("Complete"),
                             {{QStringLiteral("Regular")},
                              {QStringLiteral("Bold"), true, false},
                              {QStringLiteral("Italic"), false, true},
                              {QStringLiteral("Bold Italic"), true, true}});
    catalogue.members.insert(QStringLiteral("NoItalic"),
                             {{QStringLiteral("Regular")}, {QStringLiteral("Bold"), true, false}});
    catalogue.members.insert(QStringLiteral("RegularOnly"), {{QStringLiteral("Regular")}});
    // An oblique face is not an "Italic" member.
    catalogue.members.insert(QStringLiteral("Slanted"),
                             {{QStringLiteral("Book")}, {QStringLiteral("Oblique"), false, true}});
    catalogue.members.insert(QStringLiteral("Helvetica"),
                             {{QStringLiteral("Regular")},
                              {QStringLiteral("Bold"), true, false},
                              {QStringLiteral("Oblique"), false, true}});
    return catalogue;
}

// A missing key also reads as an empty set here, so the presence of the keys has to be tested
// separately.
QSet<QString> fonts(const FVFontManager::Result &result)
{
    return result.value(QString::fromLatin1(kFVFontUnsupportedFonts));
}

QSet<QString> styles(const FVFontManager::Result &result)
{
    return result.value(QString::fromLatin1(kFVFontUnsupportedFontStyles));
}

} // namespace

TEST(FVFontManagerTest, NoProjectGivesBothEmptySets)
{
    const FVFontManager::Result result =
        FVFontManager::validateFontsInProject(nullptr, QStringLiteral("Helvetica"));
    // Both keys must be there even without a project. The two checks below could not tell an
    // absent key from an empty set.
    ASSERT_EQ(result.size(), 2);
    EXPECT_TRUE(fonts(result).isEmpty());
    EXPECT_TRUE(styles(result).isEmpty());
}

TEST(FVFontManagerTest, SystemFontDatabaseReportsMissingFamiliesAndFaces)
{
    // The expectations below depend on the DejaVu fonts, so a machine without them stops here with
    // a clear reason.
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        << "fonts-dejavu-core is needed";
    TestProject project;
    TestTextFrame &installed = project.add({QStringLiteral("DejaVu Sans"), 12, true, false});
    TestTextFrame &missing1 = project.add({QStringLiteral("Folvara Missing Family"), 20});
    TestTextFrame &missing2 = project.add({QStringLiteral("Folvara Missing Family"), 30, true});
    // DejaVu Sans has oblique faces but no member named "Italic".
    TestTextFrame &oblique = project.add({QStringLiteral("DejaVu Sans"), 14, true, true});
    TestTextFrame &serif = project.add({QStringLiteral("Folvara Other Missing"), 10, true, true});

    const FVFontManager::Result result =
        FVFontManager::validateFontsInProject(&project, QStringLiteral("DejaVu Serif"));

    // Two frames use the first missing family, but the result is a set and names it once.
    EXPECT_EQ(fonts(result), (QSet<QString>{QStringLiteral("Folvara Missing Family"),
                                            QStringLiteral("Folvara Other Missing")}));
    // The report is the family followed by each lost face, with a space after every part, the last
    // included. Bold is not named because the family has it and the frame keeps it.
    EXPECT_EQ(styles(result), QSet<QString>{QStringLiteral("DejaVu Sans Italic ")});

    EXPECT_EQ(installed.fontChanges, 0);
    EXPECT_TRUE(installed.isBold());
    EXPECT_EQ(missing1.fontName(), QStringLiteral("DejaVu Serif"));
    // The replacement font is built with the frame's own size.
    EXPECT_EQ(missing1.m_font.pointSizeF(), 20.0);
    EXPECT_TRUE(missing2.isBold());
    EXPECT_TRUE(oblique.isBold());
    EXPECT_FALSE(oblique.isItalic());
    EXPECT_EQ(oblique.fontName(), QStringLiteral("DejaVu Sans"));
    // The font set on the frame is plain even though the frame stays bold: the trait is held in
    // the frame's flag, not in the QFont.
    EXPECT_FALSE(oblique.m_font.bold());
    // DejaVu Serif has both a bold and an "Italic" member.
    EXPECT_TRUE(serif.isBold());
    EXPECT_TRUE(serif.isItalic());
    // Every frame is measured again exactly once, whether or not its font was changed.
    for (const auto &frame : project.frames)
        EXPECT_EQ(frame->recalculations, 1);
}

TEST(FVFontManagerTest, SystemFontDatabaseBoldCheck)
{
    const FontCatalogue &system = FontCatalogue::system();
    // In the trait mask 2 stands for bold and 1 for italic. DejaVu Sans fails for 1 because its
    // slanted face is called "Oblique", while DejaVu Serif has one called "Italic".
    EXPECT_TRUE(FVFontManager::isCurrentFontExist(QStringLiteral("DejaVu Sans"), 2, system));
    EXPECT_FALSE(FVFontManager::isCurrentFontExist(QStringLiteral("DejaVu Sans"), 1, system));
    EXPECT_TRUE(FVFontManager::isCurrentFontExist(QStringLiteral("DejaVu Serif"), 1, system));
    EXPECT_FALSE(
        FVFontManager::isCurrentFontExist(QStringLiteral("Folvara Missing Family"), 2, system));
}

TEST(FVFontManagerTest, InstalledFamilyLosesOnlyTheMissingFaces)
{
    struct Case
    {
        const char *family;
        bool bold;
        bool italic;
        bool boldAfter;
        bool italicAfter;
        const char *reported; // nullptr: nothing reported
    };
    // A frame loses just the traits its family lacks. "NoItalic" with both flags set stays bold,
    // drops italic and reports "NoItalic Italic ". "RegularOnly" loses both, and they share one
    // entry, bold first. "Slanted" has a slanted face, but under another name, so italic is lost
    // there too.
    const Case cases[] = {
        {"Complete", true, true, true, true, nullptr},
        {"NoItalic", true, true, true, false, "NoItalic Italic "},
        {"NoItalic", true, false, true, false, nullptr},
        {"RegularOnly", true, false, false, false, "RegularOnly Bold "},
        {"RegularOnly", true, true, false, false, "RegularOnly Bold Italic "},
        {"Slanted", false, true, false, false, "Slanted Italic "},
    };
    const TableFontCatalogue catalogue = testCatalogue();
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 bold %2 italic %3")
                         .arg(QLatin1String(c.family))
                         .arg(c.bold)
                         .arg(c.italic)
                         .toStdString());
        TestProject project;
        TestTextFrame &frame = project.add({QString::fromLatin1(c.family), 18, c.bold, c.italic});
        const FVFontManager::Result result =
            FVFontManager::validateFontsInProject(&project, QStringLiteral("Helvetica"), catalogue);
        EXPECT_EQ(frame.isBold(), c.boldAfter);
        EXPECT_EQ(frame.isItalic(), c.italicAfter);
        EXPECT_TRUE(fonts(result).isEmpty());
        if (c.reported) {
            EXPECT_EQ(styles(result), QSet<QString>{QString::fromLatin1(c.reported)});
            // After a loss the same family is set once more as a plain font, so the count is 1
            // although the name stays the same. Without a loss the font is not touched.
            EXPECT_EQ(frame.fontChanges, 1);
            EXPECT_EQ(frame.fontName(), QString::fromLatin1(c.family));
            EXPECT_FALSE(frame.m_font.bold());
            EXPECT_FALSE(frame.m_font.italic());
        } else {
            EXPECT_TRUE(styles(result).isEmpty());
            EXPECT_EQ(frame.fontChanges, 0);
        }
    }
}

// The requested flags are checked against the replacement, not against the missing family. With
// "Helvetica" a bold italic frame ends up bold only, with "Complete" it keeps both, and with
// "RegularOnly" neither.
TEST(FVFontManagerTest, MissingFamilyTakesTheReplacementAndItsFaces)
{
    struct Case
    {
        const char *replacement;
        bool bold;
        bool italic;
        bool boldAfter;
        bool italicAfter;
    };
    const Case cases[] = {
        // Helvetica of the test catalogue: a bold member, an oblique but no "Italic" member.
        {"Helvetica", true, false, true, false},     {"Helvetica", true, true, true, false},
        {"Complete", true, true, true, true},        {"RegularOnly", true, true, false, false},
        {"RegularOnly", false, false, false, false},
    };
    const TableFontCatalogue catalogue = testCatalogue();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.replacement);
        TestProject project;
        TestTextFrame &frame = project.add({QStringLiteral("Gone"), 24, c.bold, c.italic});
        const FVFontManager::Result result = FVFontManager::validateFontsInProject(
            &project, QString::fromLatin1(c.replacement), catalogue);
        EXPECT_EQ(fonts(result), QSet<QString>{QStringLiteral("Gone")});
        // Only the missing family is reported. Faces that the replacement lacks are dropped
        // without an entry.
        EXPECT_TRUE(styles(result).isEmpty());
        EXPECT_EQ(frame.fontName(), QString::fromLatin1(c.replacement));
        EXPECT_EQ(frame.m_font.pointSizeF(), 24.0);
        EXPECT_FALSE(frame.m_font.bold());
        EXPECT_FALSE(frame.m_font.italic());
        EXPECT_EQ(frame.isBold(), c.boldAfter);
        EXPECT_EQ(frame.isItalic(), c.italicAfter);
    }
}

TEST(FVFontManagerTest, MissingFontsAreReplacedWithAnInstalledFamily)
{
    // The system's own catalogue: the family the platform draws for "Helvetica" where the
    // machine has no Helvetica (on Debian its metric twin from the URW fonts).
    const QString replacement = FVFontManager::installedReplacementFamily(
        QStringLiteral("Helvetica"), FontCatalogue::system());
    // Which family comes back depends on the machine, so the test asks only that there is one and
    // that it is installed.
    ASSERT_FALSE(replacement.isEmpty());
    EXPECT_TRUE(FontCatalogue::system().families().contains(replacement))
        << replacement.toStdString();

    TableFontCatalogue catalogue = testCatalogue();
    EXPECT_EQ(FVFontManager::installedReplacementFamily(QStringLiteral("Complete"), catalogue),
              QStringLiteral("Complete"))
        << "an installed family stands for itself";
    // "Complete" is the first of the five table families by name, which gives a fixed answer
    // although the hash behind families() has no order.
    EXPECT_EQ(
        FVFontManager::installedReplacementFamily(QStringLiteral("No Such Family"), catalogue),
        QStringLiteral("Complete"))
        << "else the first installed family";
    EXPECT_EQ(FVFontManager::installedReplacementFamily(QStringLiteral("Helvetica"),
                                                        TableFontCatalogue()),
              QString())
        << "nothing installed, nothing to replace with";
}

TEST(FVFontManagerTest, FramesWithoutFamilyOrWithoutReplacement)
{
    const TableFontCatalogue catalogue = testCatalogue();
    {
        TestProject project;
        // A frame without a family name takes the replacement like a missing one, but there is no
        // name to report. It stays bold because "Complete" has a bold face.
        TestTextFrame &unnamed = project.add({QString(), 12, true, false});
        const FVFontManager::Result result =
            FVFontManager::validateFontsInProject(&project, QStringLiteral("Complete"), catalogue);
        EXPECT_TRUE(fonts(result).isEmpty());
        EXPECT_TRUE(styles(result).isEmpty());
        EXPECT_EQ(unnamed.fontName(), QStringLiteral("Complete"));
        EXPECT_TRUE(unnamed.isBold());
    }
    // A null and an empty replacement name behave alike. The missing family is still reported and
    // the frame keeps its name and flags, but the size is still clamped from 2000 to 1000 and the
    // frame measured again.
    for (const QString &replacement : {QString(), QStringLiteral("")}) {
        TestProject project;
        TestTextFrame &kept = project.add({QStringLiteral("Gone"), 2000, true, true});
        const FVFontManager::Result result =
            FVFontManager::validateFontsInProject(&project, replacement, catalogue);
        EXPECT_EQ(fonts(result), QSet<QString>{QStringLiteral("Gone")});
        EXPECT_EQ(kept.fontChanges, 0);
        EXPECT_EQ(kept.fontName(), QStringLiteral("Gone"));
        EXPECT_TRUE(kept.isBold());
        EXPECT_TRUE(kept.isItalic());
        EXPECT_EQ(kept.textFontSize(), 1000.0);
        EXPECT_EQ(kept.recalculations, 1);
    }
}

TEST(FVFontManagerTest, FontSizeIsClampedForEveryFrame)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Sizes are held between 6 and 1000. NaN goes to the upper end, a result to watch when the
    // clamp is rewritten: comparisons with NaN are false, so the order of the comparisons decides
    // where it lands.
    const struct
    {
        double size;
        double stored;
    } cases[] = {{4, 6}, {6, 6},  {12.5, 12.5}, {1000, 1000}, {2000, 1000},
                 {0, 6}, {-3, 6}, {nan, 1000},  {inf, 1000},  {-inf, 6}};
    const TableFontCatalogue catalogue = testCatalogue();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(FVFontManager::clampedFontSize(c.size), c.stored);
        TestProject project;
        TestTextFrame &installed = project.add({QStringLiteral("Complete"), c.size});
        TestTextFrame &missing = project.add({QStringLiteral("Gone"), c.size});
        FVFontManager::validateFontsInProject(&project, QStringLiteral("Complete"), catalogue);
        EXPECT_EQ(installed.textFontSize(), c.stored);
        // Clamping stores the size alone and does not set the font again on a frame whose family
        // is installed.
        EXPECT_EQ(installed.fontChanges, 0);
        EXPECT_EQ(missing.textFontSize(), c.stored);
        // The replacement font must be made from the clamped size, not the original one. For a
        // size of 0 or NaN the font lookup by itself would find nothing.
        EXPECT_EQ(missing.m_font.pointSizeF(), c.stored);
    }
}

TEST(FontCatalogueTest, FaceLookupNeedsAMemberWithExactlyTheTraits)
{
    struct Case
    {
        const char *family;
        int mask;
        bool found;
    };
    // The lookup goes by traits and not by style name, so "Slanted" is found for mask 1 through
    // its "Oblique" member. The traits must match exactly: "NoItalic" has a bold face, but that
    // does not satisfy mask 3.
    const Case cases[] = {
        {"Complete", 0, true}, {"Complete", 1, true},     {"Complete", 2, true},
        {"Complete", 3, true}, {"NoItalic", 1, false},    {"NoItalic", 3, false},
        {"NoItalic", 2, true}, {"RegularOnly", 2, false}, {"RegularOnly", 0, true},
        {"Slanted", 1, true},  {"Slanted", 0, true},      {"Unknown", 0, false},
        {"", 0, false},
    };
    const TableFontCatalogue catalogue = testCatalogue();
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 mask %2").arg(QLatin1String(c.family)).arg(c.mask).toStdString());
        const std::optional<QFont> face =
            catalogue.fontWithFamily(QString::fromLatin1(c.family), c.mask, 13.5);
        ASSERT_EQ(face.has_value(), c.found);
        if (!face)
            continue;
        EXPECT_EQ(face->family(), QString::fromLatin1(c.family));
        EXPECT_EQ(face->pointSizeF(), 13.5);
        EXPECT_EQ(face->bold(), (c.mask & 2) != 0);
        EXPECT_EQ(face->italic(), (c.mask & 1) != 0);
        // Hinting is switched off on every font the lookup returns, which keeps glyph shapes from
        // being fitted to the pixel grid.
        EXPECT_EQ(face->hintingPreference(), QFont::PreferNoHinting);
    }
}

TEST(FontCatalogueTest, FaceLookupRefusesSizesQtCannotDraw)
{
    const TableFontCatalogue catalogue = testCatalogue();
    // Family and mask exist in the table, so the size is the only reason left for an empty result.
    // Qt requires point sizes greater than zero.
    for (const double size : {0.0, -4.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(catalogue.fontWithFamily(QStringLiteral("Complete"), 0, size));
    }
}

TEST(FontCatalogueTest, SystemCatalogueCountsObliqueFacesAsSlanted)
{
    const FontCatalogue &system = FontCatalogue::system();
    EXPECT_TRUE(system.italic(QStringLiteral("DejaVu Sans"), QStringLiteral("Oblique")));
    EXPECT_TRUE(system.italic(QStringLiteral("DejaVu Serif"), QStringLiteral("Italic")));
    EXPECT_FALSE(system.italic(QStringLiteral("DejaVu Sans"), QStringLiteral("Book")));
    // Found here by its slant, though isCurrentFontExist() denies the same family and mask for
    // want of a member named "Italic".
    EXPECT_TRUE(system.fontWithFamily(QStringLiteral("DejaVu Sans"), 1, 12));
    EXPECT_FALSE(system.fontWithFamily(QStringLiteral("Folvara Missing Family"), 0, 12));
}

TEST(FontCatalogueTest, AFamilyFromSeveralFoundriesIsOneInstalledFamily)
{
    // The foundry in brackets goes together with the space before it. Upper case or a blank inside
    // the brackets makes no difference.
    EXPECT_EQ(FontCatalogue::familyName(QStringLiteral("Nimbus Mono PS [urw]")),
              QStringLiteral("Nimbus Mono PS"));
    EXPECT_EQ(FontCatalogue::familyName(QStringLiteral("Nimbus Sans [URW ]")),
              QStringLiteral("Nimbus Sans"));
    // Nothing is cut when there is no bracket, no name in front of it, no closing bracket or no
    // text at all.
    for (const char *kept : {"DejaVu Sans", "[urw]", "Odd [name", ""})
        EXPECT_EQ(FontCatalogue::familyName(QString::fromLatin1(kept)), QString::fromLatin1(kept));

    // fonts-urw-base35 comes from two foundries here; its families still count as installed
    // under their own names, and a text in one keeps it when a project opens.
    const QStringList families = FontCatalogue::system().families();
    ASSERT_TRUE(families.contains(QStringLiteral("Nimbus Mono PS")))
        << "fonts-urw-base35 is needed";
    // With the foundry removed, entries of several foundries become equal names, and these must be
    // merged into one.
    EXPECT_EQ(families.count(QStringLiteral("Nimbus Mono PS")), 1);
    for (const QString &family : families)
        EXPECT_FALSE(family.endsWith(u']')) << family.toStdString();

    TestProject project;
    TestTextFrame &mono = project.add({QStringLiteral("Nimbus Mono PS"), 10, true, true});
    // A name that still carries the foundry counts as installed, and the frame keeps it as
    // written: the suffix is ignored for the comparison but not removed from the text.
    TestTextFrame &foundry = project.add({QStringLiteral("Nimbus Mono PS [urw]"), 10, true});
    const FVFontManager::Result result =
        FVFontManager::validateFontsInProject(&project, QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(fonts(result).isEmpty());
    EXPECT_TRUE(styles(result).isEmpty());
    EXPECT_EQ(mono.fontName(), QStringLiteral("Nimbus Mono PS"));
    EXPECT_TRUE(mono.isBold() && mono.isItalic());
    EXPECT_EQ(mono.fontChanges, 0);
    EXPECT_EQ(foundry.fontName(), QStringLiteral("Nimbus Mono PS [urw]"));
    EXPECT_EQ(foundry.fontChanges, 0);
}
