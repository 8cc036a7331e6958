/*
 * Checks the file names a print run would use, built from the project name, the spread's number,
 * the page cut, mat identifiers and an optional naming scheme. The helper names asks a new
 * renderer for full paths, and relative strips the export folder so that the cases compare short
 * names. Further tests feed in names that try to leave the folder, and call the path and number
 * helpers directly. The tests compare strings and export no pictures.
 */
#include "RenderTestSupport.h"

#include <render/FVSpreadRenderer.h>
#include <render/OutputPathGuard.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kFolder = QStringLiteral("/export");

// One frame lies on each side of the fold at 1200 units. The names L1 and R1 turn up again as
// folder names in the scheme test for individual images.
QList<FixtureFrame> twoFrames()
{
    return {{QRectF(100, 200, 900, 800), 0, QStringLiteral("L1")},
            {QRectF(1400, 200, 900, 800), 1, QStringLiteral("R1")}};
}

// The number of images need not match the number of frames: twelve images on these two frames give
// twelve names for individual images.
QStringList images(int count)
{
    QStringList uuids;
    for (int i = 0; i < count; ++i)
        uuids.append(QStringLiteral("image-%1").arg(i));
    return uuids;
}

class PrintFileNamesTest : public ::testing::Test
{
protected:
    // The counts are set by hand to an album of 12 spreads and 24 pages, whatever number of
    // spreads a test adds to the document.
    PrintFileNamesTest()
        : document(printSpecification())
    {
        settings.projectName = QStringLiteral("My Album");
        settings.printVersionFormatter = QStringLiteral("%02i");
        settings.album = document.albumValues();
        settings.album.spreadsCount = 12;
        settings.album.pagesCount = 24;
    }

    // Works on a copy of the settings, so the cut of one call does not carry over to the next. The
    // cut goes in twice, as a setting and as an argument, and both must agree. No spread is
    // prepared, as names come from the spread and the settings alone.
    QStringList names(const SpreadElement &spread, qint64 type, bool cut, bool firstPage,
                      bool proofing = false, const QString &folder = kFolder)
    {
        FVSpreadRenderer renderer;
        FVSpreadRendererSettings used = settings;
        used.cutSpreadToPages = cut;
        renderer.setSettings(used);
        return renderer.getPrintFileNamesForProject(settings.projectName, spread, folder, cut,
                                                    firstPage, settings.printVersionFormatter,
                                                    proofing, type);
    }

    // A path outside the folder gets a visible prefix and so fails the comparison instead of
    // passing by chance. The slash in the test matters: without it, a neighbour such as /export2
    // would count as inside.
    QStringList relative(const QStringList &paths, const QString &folder = kFolder)
    {
        QStringList result;
        for (const QString &path : paths)
            result.append(path.startsWith(folder + QLatin1Char('/')) ? path.mid(folder.size() + 1)
                                                                    : QStringLiteral("OUTSIDE:") + path);
        return result;
    }

    RenderTestDocument document;
    FVSpreadRendererSettings settings;
};

TEST_F(PrintFileNamesTest, FixedRulesNameSpreadsPagesAndDocuments)
{
    const SpreadElementPtr spread0 = document.addSpread(0, PageSide::FirstSinglePage,
                                                        {{QRectF(1300, 100, 900, 1000), 0, QString()}}, images(1));
    const SpreadElementPtr spread1 = document.addSpread(1, PageSide::Both, twoFrames(), images(2));
    const SpreadElementPtr spread2 = document.addSpread(2, PageSide::Both, twoFrames(), images(2));
    const SpreadElementPtr spread5 = document.addSpread(5, PageSide::LastSinglePage,
                                                        {{QRectF(100, 100, 900, 1000), 0, QString()}}, images(1));
    struct Case
    {
        const char *name;
        const SpreadElement *spread;
        qint64 type;
        bool cut;
        bool firstPage;
        bool proofing;
        QStringList expected;
    };
    using R = FVSpreadRenderer;
    // Page numbers count two per spread: spread 1 cut into pages gives 2 x 1 + 1 = 3 and 4. If the
    // album starts with a single page, the numbers drop by one to 2 and 3. The last left page of
    // spread 5 is 5 x 2 + 1 = 11. PDF and IDML hold the whole run in one file and carry no number,
    // even when cut.
    const Case cases[] = {
        {"JPEG spread", spread2.get(), R::ExportFileTypeJPEG, false, false, false,
         {QStringLiteral("My_Album_03.jpg")}},
        {"JPEG proofing", spread2.get(), R::ExportFileTypeJPEG, false, false, true,
         {QStringLiteral("My_Album_PROOFING_03.jpg")}},
        {"PDF one file", spread2.get(), R::ExportFileTypePDF, false, false, false,
         {QStringLiteral("My_Album.pdf")}},
        {"PDF one file when cut", spread1.get(), R::ExportFileTypePDF, true, false, false,
         {QStringLiteral("My_Album.pdf")}},
        {"PDF/X-3", spread0.get(), R::ExportFileTypePDFX3, false, true, false,
         {QStringLiteral("My_Album.pdf")}},
        {"IDML", spread2.get(), R::ExportFileTypeIDML, true, false, false,
         {QStringLiteral("My_Album.idml")}},
        {"PSD spread", spread1.get(), R::ExportFileTypePSD, false, false, false,
         {QStringLiteral("My_Album_02.psd")}},
        {"pages of spread 1", spread1.get(), R::ExportFileTypeJPEG, true, false, false,
         {QStringLiteral("My_Album_03.jpg"), QStringLiteral("My_Album_04.jpg")}},
        {"first spread a page", spread0.get(), R::ExportFileTypeJPEG, true, true, false,
         {QStringLiteral("My_Album_01.jpg")}},
        {"after a first page", spread1.get(), R::ExportFileTypeJPEG, true, true, false,
         {QStringLiteral("My_Album_02.jpg"), QStringLiteral("My_Album_03.jpg")}},
        {"last single left page", spread5.get(), R::ExportFileTypeJPEG, true, false, false,
         {QStringLiteral("My_Album_11.jpg")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(relative(names(*c.spread, c.type, c.cut, c.firstPage, c.proofing)), c.expected);
    }
}

TEST_F(PrintFileNamesTest, MatIdentifiersJoinJpegAndPsdNamesWithLabels)
{
    // These identifiers hold characters that the names replace: x, the slash and the dot become
    // underscores, so 8x10/A turns into 8_10_A and B.1 into B_1.
    const QStringList matIds = {QStringLiteral("8x10/A"), QStringLiteral("B.1")};
    const SpreadElementPtr spread1 =
        document.addSpread(1, PageSide::Both, twoFrames(), images(2), matIds);
    const SpreadElementPtr spread2 =
        document.addSpread(2, PageSide::Both, twoFrames(), images(2), matIds);
    using R = FVSpreadRenderer;

    EXPECT_EQ(relative(names(*spread2, R::ExportFileTypeJPEG, false, false)),
              QStringList{QStringLiteral("My_Album_03.jpg")})
        << "no mat text without a label mode";
    // The label mode switches the mat text on. A spread's file joins both identifiers with a
    // hyphen, while a page's file takes only the one of its own side.
    settings.renderedSpreadLabelMode = QStringLiteral("spreadNumbers");
    EXPECT_EQ(relative(names(*spread2, R::ExportFileTypeJPEG, false, false)),
              QStringList{QStringLiteral("My_Album_03_8_10_A-B_1.jpg")});
    // The one PDF holds spreads with different mats, so it keeps the plain album name.
    EXPECT_EQ(relative(names(*spread2, R::ExportFileTypePDF, false, false)),
              QStringList{QStringLiteral("My_Album.pdf")});
    EXPECT_EQ(relative(names(*spread1, R::ExportFileTypePSD, true, false)),
              (QStringList{QStringLiteral("My_Album_03_8_10_A.psd"),
                           QStringLiteral("My_Album_04_B_1.psd")}));
}

TEST_F(PrintFileNamesTest, IndividualImagesWithoutSchemeGoIntoTheImagesFolder)
{
    settings.shouldPrintIndividualImages = true;
    const SpreadElementPtr twelve = document.addSpread(0, PageSide::Both, twoFrames(), images(12));
    const SpreadElementPtr five = document.addSpread(0, PageSide::Both, twoFrames(), images(5));

    const QStringList many = relative(names(*twelve, FVSpreadRenderer::ExportFileTypeJPEG, false, false));
    ASSERT_EQ(many.size(), 12);
    // The spread number has two digits with twelve images and one digit with five, though the
    // album has 12 spreads both times. Its width follows the number of images; the image number
    // keeps four digits.
    EXPECT_EQ(many.first(), QStringLiteral("My_Album_Images/spread01-image0001.jpg"));
    EXPECT_EQ(many.last(), QStringLiteral("My_Album_Images/spread01-image0012.jpg"));
    EXPECT_EQ(relative(names(*five, FVSpreadRenderer::ExportFileTypeJPEG, false, false)).first(),
              QStringLiteral("My_Album_Images/spread1-image0001.jpg"));
    // A package upload drops the images folder, and the files lie directly in the export folder.
    settings.isPackageUpload = true;
    EXPECT_EQ(relative(names(*five, FVSpreadRenderer::ExportFileTypeJPEG, false, false)).first(),
              QStringLiteral("spread1-image0001.jpg"));
}

TEST_F(PrintFileNamesTest, SchemeNamesSpreadsPagesAndIndividualImages)
{
    settings.filenameScheme = mattedFileNameScheme();
    const SpreadElementPtr spread = document.addSpread(
        2, PageSide::Both, twoFrames(), images(2), QStringList{QStringLiteral("M1"), QStringLiteral("M2")});

    EXPECT_EQ(relative(names(*spread, FVSpreadRenderer::ExportFileTypeJPEG, false, false)),
              QStringList{QStringLiteral("mats/M1_M2/S03-M1_M2.jpg")});
    // Spread index 2 gives pages 2 x 2 + 1 = 5 and 6. Cut pages follow another template of the
    // scheme than whole spreads, with a folder of their own and no mat identifier.
    EXPECT_EQ(relative(names(*spread, FVSpreadRenderer::ExportFileTypeJPEG, true, false)),
              (QStringList{QStringLiteral("pages/P05.jpg"), QStringLiteral("pages/P06.jpg")}));
    settings.shouldPrintIndividualImages = true;
    // With no bleed, the sizes in the names follow from the frames alone. On 2400 units for 16 in,
    // 900 units are 6 in and 800 are 5.33 in; the name puts the height first and drops the decimal
    // point, giving 53X6.
    settings.individualBleedValue = 0.0;
    // Frames of 900 x 800 template units: 6 x 5.33 in on the album's 16 in spread.
    EXPECT_EQ(relative(names(*spread, FVSpreadRenderer::ExportFileTypeJPEG, false, false)),
              (QStringList{QStringLiteral("L1/3_1_H_53X6-M1.jpg"),
                           QStringLiteral("R1/3_2_H_53X6-M2.jpg")}));
}

// One PDF or IDML file holds every spread of the run: a scheme that numbers spreads or pages
// would name it after whichever spread came last, so it is named after the album.
TEST_F(PrintFileNamesTest, ADocumentOfTheWholeRunIsNamedAfterTheAlbumUnderAScheme)
{
    settings.filenameScheme = mattedFileNameScheme();
    const SpreadElementPtr second = document.addSpread(
        1, PageSide::Both, twoFrames(), images(2), QStringList{QStringLiteral("M1"), QStringLiteral("M2")});
    const SpreadElementPtr fourth = document.addSpread(
        3, PageSide::Both, twoFrames(), images(2), QStringList{QStringLiteral("M3"), QStringLiteral("M4")});
    // Both spreads must yield the same name. If they differed, the file's name would depend on
    // which spread the run handled last.
    for (const SpreadElementPtr &spread : {second, fourth}) {
        SCOPED_TRACE(spread->index());
        EXPECT_EQ(relative(names(*spread, FVSpreadRenderer::ExportFileTypePDF, false, false)),
                  QStringList{QStringLiteral("My_Album.pdf")});
        EXPECT_EQ(relative(names(*spread, FVSpreadRenderer::ExportFileTypePDFX3, true, false)),
                  QStringList{QStringLiteral("My_Album.pdf")});
        // The proofing mark is still added, so a proofing file and a print file of the same album
        // do not overwrite each other.
        EXPECT_EQ(relative(names(*spread, FVSpreadRenderer::ExportFileTypePDF, false, false, true)),
                  QStringList{QStringLiteral("My_Album_PROOFING.pdf")});
        EXPECT_EQ(relative(names(*spread, FVSpreadRenderer::ExportFileTypeIDML, false, false)),
                  QStringList{QStringLiteral("My_Album.idml")});
    }
    // Files of one spread each keep the scheme's names.
    EXPECT_EQ(relative(names(*fourth, FVSpreadRenderer::ExportFileTypeJPEG, false, false)),
              QStringList{QStringLiteral("mats/M3_M4/S04-M3_M4.jpg")});
}

TEST_F(PrintFileNamesTest, NoNumberFormatGivesNoNames)
{
    const SpreadElementPtr spread = document.addSpread(0, PageSide::Both, twoFrames(), images(2));
    // The number format is required even when a scheme is set: the list stays empty rather than
    // falling back to unnumbered names, which would collide between spreads.
    settings.printVersionFormatter = QString();
    EXPECT_TRUE(names(*spread, FVSpreadRenderer::ExportFileTypeJPEG, false, false).isEmpty());
    settings.filenameScheme = mattedFileNameScheme();
    EXPECT_TRUE(names(*spread, FVSpreadRenderer::ExportFileTypeJPEG, false, false).isEmpty());
}

TEST_F(PrintFileNamesTest, HostileNamesStayInsideTheExportFolder)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    const QString folder = root.path();
    // The link lies inside the export folder but leads out of it. Text checks on the path cannot
    // notice that, so this test uses real folders instead of the made-up one.
    ASSERT_TRUE(QFile::link(outside.path(), folder + QStringLiteral("/link")));

    struct Case
    {
        const char *name;
        QString fileTemplate;
        QString pathTemplate;
        QStringList matIds;
        QString projectName;
        QString expected;
    };
    // In a file name, separators turn into underscores, so x/../../1 becomes the single name
    // x_.._.._1. In a folder template, the slashes divide parts, and parts that are two dots are
    // dropped: ../../up/1 becomes up/1. A separator that comes from a value does not divide, so
    // ../x stays one part, .._x. A scheme name that starts with a dot or comes out empty, or a
    // folder that leads through the link, gives way to the fallback name directly in the export
    // folder.
    const Case cases[] = {
        {"climbing file name", QStringLiteral("x/../../<spreadNumber>"), QStringLiteral(""),
         {QStringLiteral("A")}, QStringLiteral("My Album"), QStringLiteral("x_.._.._1.jpg")},
        {"hidden file name", QStringLiteral("../<spreadNumber>"), QStringLiteral(""),
         {QStringLiteral("A")}, QStringLiteral("My Album"), QStringLiteral("My_Album_1-1.jpg")},
        {"climbing folder", QStringLiteral("<spreadNumber>"), QStringLiteral("../../up/<spreadNumber>"),
         {QStringLiteral("A")}, QStringLiteral("My Album"), QStringLiteral("up/1/1.jpg")},
        {"separator in a value", QStringLiteral("f<matID>"), QStringLiteral("<matID>"),
         {QStringLiteral("../x")}, QStringLiteral("My Album"), QStringLiteral(".._x/f.._x.jpg")},
        {"dot-dot value as folder", QStringLiteral("f<spreadNumber>"), QStringLiteral("<matID>"),
         {QStringLiteral("..")}, QStringLiteral("My Album"), QStringLiteral("f1.jpg")},
        {"dot-dot value as name", QStringLiteral("<matID>"), QString(), {QStringLiteral("..")},
         QStringLiteral("My Album"), QStringLiteral("My_Album_1-1.jpg")},
        {"backslash and NUL", QStringLiteral("a\\b<matID>"), QString(),
         {QStringLiteral("c") + QChar(u'\0') + QStringLiteral("d")}, QStringLiteral("My Album"),
         QStringLiteral("a_bc_d.jpg")},
        {"empty name falls back", QString(), QString(), {QStringLiteral("A")},
         QStringLiteral("My Album"), QStringLiteral("My_Album_1-1.jpg")},
        {"fallback with a hostile project", QString(), QString(), {QStringLiteral("A")},
         QStringLiteral("../../etc"), QStringLiteral(".._.._etc_1-1.jpg")},
        {"folder through a link", QStringLiteral("n<spreadNumber>"), QStringLiteral("link"),
         {QStringLiteral("A")}, QStringLiteral("My Album"), QStringLiteral("My_Album_1-1.jpg")},
        {"absolute folder", QStringLiteral("n<spreadNumber>"), QStringLiteral("/etc"),
         {QStringLiteral("A")}, QStringLiteral("My Album"), QStringLiteral("etc/n1.jpg")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Building the scheme with the JSON classes escapes the backslash and the control
        // character, which plain string joining would turn into broken JSON.
        const QString scheme =
            QJsonDocument(QJsonObject{{QStringLiteral("spreads"),
                                       QJsonObject{{QStringLiteral("file_name_format"), c.fileTemplate},
                                                   {QStringLiteral("path"), c.pathTemplate}}}})
                .toJson();
        settings.filenameScheme = scheme;
        settings.projectName = c.projectName;
        RenderTestDocument album(printSpecification());
        const SpreadElementPtr spread =
            album.addSpread(0, PageSide::Both, twoFrames(), images(2), c.matIds);
        const QStringList paths = names(*spread, FVSpreadRenderer::ExportFileTypeJPEG, false,
                                        false, false, folder);
        // Stops the test before first is called, which must not happen on an empty list.
        ASSERT_EQ(paths.size(), 1);
        EXPECT_EQ(relative(paths, folder).first(), c.expected);
    }
}

TEST(OutputPathGuardTest, ComponentsAndFolders)
{
    // A file name is one component, so both kinds of slash are replaced. One or two dots alone
    // have a meaning to the file system and give an empty result, while three dots are an ordinary
    // name.
    EXPECT_EQ(OutputPathGuard::safeFileName(QStringLiteral("a/b\\c")), QStringLiteral("a_b_c"));
    EXPECT_EQ(OutputPathGuard::safeFileName(QStringLiteral("..")), QString());
    EXPECT_EQ(OutputPathGuard::safeFileName(QStringLiteral(".")), QString());
    EXPECT_EQ(OutputPathGuard::safeFileName(QStringLiteral("...")), QStringLiteral("..."));
    // Two dots are dropped, not resolved: a/../b becomes a/b and not b. The leading slash and
    // empty parts go as well, which makes the folder relative.
    EXPECT_EQ(OutputPathGuard::safeRelativeFolder(QStringLiteral("/a/../b/./c//")),
              QStringLiteral("a/b/c"));
    EXPECT_EQ(OutputPathGuard::pathInside(QStringLiteral("/x"), QString(), QStringLiteral("f")),
              QStringLiteral("/x/f"));
    // Unlike safeRelativeFolder, pathInside does not repair the folder: it refuses it with an
    // empty path, so callers must check for that. A missing root is refused in the same way.
    EXPECT_EQ(OutputPathGuard::pathInside(QStringLiteral("/x"), QStringLiteral(".."), QStringLiteral("f")),
              QString());
    EXPECT_EQ(OutputPathGuard::pathInside(QString(), QString(), QStringLiteral("f")), QString());
}

TEST(FormatNumberTest, OneIntegerConversionOnly)
{
    EXPECT_EQ(FVSpreadRenderer::formatNumber(QStringLiteral("%02i"), 3), QStringLiteral("03"));
    EXPECT_EQ(FVSpreadRenderer::formatNumber(QStringLiteral("%03ld"), 3), QStringLiteral("003"));
    EXPECT_EQ(FVSpreadRenderer::formatNumber(QStringLiteral("%i"), 12), QStringLiteral("12"));
    // A doubled percent sign becomes a single one, as printf would print it.
    EXPECT_EQ(FVSpreadRenderer::formatNumber(QStringLiteral("p%d-%%"), 4), QStringLiteral("p4-%"));
    // Conversions that would read arguments that are not there stay as text.
    EXPECT_EQ(FVSpreadRenderer::formatNumber(QStringLiteral("%s%n%02i%i"), 5),
              QStringLiteral("%s%n05%i"));
}

} // namespace
