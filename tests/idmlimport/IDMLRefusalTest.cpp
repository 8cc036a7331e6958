// Packages that no template can come from are refused with the part that made them so: too
// many frames in a spread, frames that are not finite or lie far off the page, parts that do
// not parse, packages without spreads. Connections found in one pass equal the full
// comparison.
#include "IDMLTestSupport.h"

#include <idmlimport/IDMLImporter.h>
#include <foundation/Utilities.h>
#include <platform/KeyedArchive.h>
#include <templates/TemplateTranslationUtilities.h>

#include <TestEnvironment.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using IDMLFixture::Frame;
using IDMLFixture::Package;
using IDMLFixture::Spread;

namespace {

/// The error of reading the package; empty when it was read.
QString refusalOf(const QString &path)
{
    // The two flags leave out master spreads and the extra stories. A refusal that carried an
    // empty message would look like a success here, so the tests search the text for the part and
    // the reason.
    FVError error;
    const std::unique_ptr<IDMLDocument> document =
        IDMLDocument::documentWithContentsOfFile(path, false, false, &error);
    return document ? QString() : error.message;
}

// Returns the path even when the writing failed: a failed EXPECT is recorded and the function goes
// on, while an ASSERT cannot be used in a function that returns a value. The folder deletes its
// contents when it is destroyed, so the caller must keep it alive until the package has been read.
QString writtenPackage(const QTemporaryDir &folder, const Package &package,
                       const QString &name = QStringLiteral("Refused_A"))
{
    const QString path = folder.filePath(name + QStringLiteral(".idml"));
    QString problem;
    EXPECT_TRUE(IDMLFixture::writePackage(path, package, &problem)) << problem.toStdString();
    return path;
}

// An empty list gives true, and a map without bounds yields a null rectangle of zeros, which
// passes as well. A true result therefore does not show that frames were read.
bool allFinite(const QVariantList &rectangles)
{
    for (const QVariant &value : rectangles) {
        const QRectF bounds = value.toMap().value(QStringLiteral("bounds")).toRectF();
        if (!std::isfinite(bounds.x()) || !std::isfinite(bounds.y())
            || !std::isfinite(bounds.width()) || !std::isfinite(bounds.height()))
            return false;
    }
    return true;
}

} // namespace

// These packages are prepared fixture files, not written by the test. A package that is read
// leaves an empty message, which fails both the check for the part and the check for the reason.
TEST(IDMLRefusalTest, TheReportedPackagesAreRefusedNamingTheirSpreadPart)
{
    struct Case
    {
        const char *fixture;
        const char *reason;
        // Stands for the cases that give no third value, here the first two.
        const char *part = "Spreads/Spread_sp0.xml";
    };
    const Case cases[] = {
        {"idml/idml-frame-connections-quadratic-8000-rectangles_A.idml", "frames in one spread"},
        {"idml/idml-itemtransform-1e308-frames-reach-library_A.idml", "not finite"},
        {"idml/idml-itemtransform-scale-1e300-reaches-library.idml", "lies far outside its page",
         "Spreads/Spread_s0.xml"},
        {"idml/idml-part-nested-250-deep-called-not-well-formed.idml",
         "nests its elements more than 256 deep", "Spreads/Spread_s0.xml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixture);
        const QString message = refusalOf(testFixturePath(QString::fromLatin1(c.fixture)));
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.part))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.reason))) << message.toStdString();
    }
}

// Tests both sides of the bound: exactly kMaxFramesPerSpread frames are read with none lost, and
// one more is refused with the name of the spread part.
TEST(IDMLRefusalTest, ASpreadHoldsAtMostTheBoundOfFrames)
{
    for (const qint64 count :
         {IDMLDocument::kMaxFramesPerSpread, IDMLDocument::kMaxFramesPerSpread + 1}) {
        SCOPED_TRACE(count);
        QList<Frame> frames;
        // Rows of 20 boxes on a 25 point grid, so boxes of 20 points stay 5 points apart and none
        // overlap. Frame 45 falls in column 45 % 20 = 5 and row 45 / 20 = 2, which puts it at 125,
        // 50.
        for (qint64 i = 0; i < count; ++i)
            frames.append(Frame::box(QStringLiteral("f%1").arg(i), double(i % 20) * 25,
                                     double(i / 20) * 25, 20, 20));
        Package package;
        package.spreads = {IDMLTest::onePageSpread(frames)};
        QTemporaryDir folder;
        const QString path = writtenPackage(folder, package);
        FVError error;
        const std::unique_ptr<IDMLDocument> document =
            IDMLDocument::documentWithContentsOfFile(path, false, false, &error);
        if (count <= IDMLDocument::kMaxFramesPerSpread) {
            // Must be an ASSERT, because the next check reads through the pointer.
            ASSERT_TRUE(document) << error.message.toStdString();
            EXPECT_EQ(document->spreads().first().value("rectangles").toList().size(), count);
        } else {
            EXPECT_FALSE(document);
            EXPECT_TRUE(error.message.contains(QStringLiteral("Spreads/Spread_s1.xml")))
                << error.message.toStdString();
        }
    }
}

// A plain frame stands beside the odd one in the same spread, so a refusal has to pick out the
// right frame as well as the part.
TEST(IDMLRefusalTest, FramesThatAreNotFiniteOrLieFarOffThePageAreRefused)
{
    struct Case
    {
        const char *name;
        QString transform;
        QList<QString> anchors;
        bool refused;
    };
    // The corners of a 300 x 200 box as x y pairs.
    const QList<QString> box = {"0 0", "0 200", "300 200", "300 0"};
    // A transform a b c d tx ty takes a point to a*x + c*y + tx, b*x + d*y + ty. The mirrored box
    // thus runs in x from 400 down to 100. The tripled box is 900 wide and reaches past the 600
    // point page, yet it is accepted. In the overflow case 1.5e308 + 1.5e308 exceeds the largest
    // double although both numbers fit, so checking the input numbers alone would not be enough.
    const Case cases[] = {
        {"an ordinary frame", "1 0 0 1 10 20", box, false},
        {"beside the page, on the pasteboard", "1 0 0 1 -1500 300", box, false},
        {"a huge offset", "1 0 0 1 1e308 0", box, true},
        {"huge anchors", "1 0 0 1 0 0", {"0 0", "0 1e308", "1e308 1e308", "1e308 0"}, true},
        {"offset and anchors overflowing together",
         "1 0 0 1 1.5e308 0",
         {"0 0", "0 200", "1.5e308 200", "1.5e308 0"},
         true},
        {"far away, though finite", "1 0 0 1 9e7 0", box, true},
        {"scaled three times", "3 0 0 3 10 20", box, false},
        {"mirrored", "-1 0 0 1 400 20", box, false},
        {"a scale of 1e300", "1e300 0 0 1 0 0", box, true},
        {"a height scale of 1e300", "1 0 0 1e300 0 0", box, true},
        {"far away the other way", "1 0 0 1 0 -9e7", box, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The id is the same in each case, because the refusal is searched for it in quotes.
        Frame frame = Frame::box(QStringLiteral("odd"), 0, 0, 300, 200);
        frame.itemTransform = c.transform;
        frame.anchors = c.anchors;
        Package package;
        package.spreads = {
            IDMLTest::onePageSpread({frame, Frame::box(QStringLiteral("plain"), 0, 0, 100, 100)})};
        QTemporaryDir folder;
        FVError error;
        const std::unique_ptr<IDMLDocument> document = IDMLDocument::documentWithContentsOfFile(
            writtenPackage(folder, package), false, false, &error);
        if (c.refused) {
            EXPECT_FALSE(document);
            EXPECT_TRUE(error.message.contains(QStringLiteral("\"odd\""))
                        && error.message.contains(QStringLiteral("Spreads/Spread_s1.xml")))
                << error.message.toStdString();
        } else {
            ASSERT_TRUE(document) << error.message.toStdString();
            // Being accepted is not enough: the bounds worked out from transform and anchors have
            // to be finite too.
            EXPECT_TRUE(allFinite(document->spreads().first().value("rectangles").toList()));
        }
    }
}

TEST(IDMLRefusalTest, APartThatDoesNotParseFailsWithItsName)
{
    // Not just the spread is tried: a broken styles, preferences or backing story part must also
    // stop the reading and be named, not be passed over.
    const char *const parts[] = {"Spreads/Spread_s1.xml", "Resources/Styles.xml",
                                 "Resources/Preferences.xml", "XML/BackingStory.xml"};
    for (const char *part : parts) {
        SCOPED_TRACE(part);
        // The raw bytes end inside the Rectangle start tag, so the parser meets the end of its
        // input within a tag. The package gets an ordinary spread besides, which leaves the raw
        // part as the one thing wrong with it.
        Package package;
        package.spreads = {
            IDMLTest::onePageSpread({Frame::box(QStringLiteral("a"), 0, 0, 100, 100)})};
        package.rawParts.insert(QString::fromLatin1(part), "<Spread Self=\"s1\"><Rectangle");
        QTemporaryDir folder;
        const QString message = refusalOf(writtenPackage(folder, package));
        EXPECT_TRUE(message.contains(QString::fromLatin1(part))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("not well-formed"))) << message.toStdString();
    }
}

// Too deep and not well-formed are separate refusals, and a sound part that is merely too deep
// must not be reported as broken markup.
TEST(IDMLRefusalTest, APartNestedTooDeepIsCalledSoAndOneWithinTheLimitReads)
{
    // The two outer Spread elements count as well: 200 groups nest 202 deep, within the limit of
    // 256, while 300 and 1000 groups reach 302 and 1002.
    for (const int depth : {200, 300, 1000}) {
        SCOPED_TRACE(depth);
        QByteArray part = "<?xml version=\"1.0\"?><idPkg:Spread xmlns:idPkg=\"http://ns.adobe.com/"
                          "AdobeInDesign/idml/1.0/packaging\"><Spread Self=\"s1\">";
        for (int i = 0; i < depth; ++i)
            part += "<Group Self=\"g" + QByteArray::number(i) + "\">";
        // Closing the groups keeps the part well-formed, which leaves its depth as the reason to
        // refuse it.
        for (int i = 0; i < depth; ++i)
            part += "</Group>";
        part += "</Spread></idPkg:Spread>";
        Package package;
        package.spreads = {
            IDMLTest::onePageSpread({Frame::box(QStringLiteral("a"), 0, 0, 100, 100)})};
        package.rawParts.insert(QStringLiteral("Spreads/Spread_s1.xml"), part);
        QTemporaryDir folder;
        const QString message = refusalOf(writtenPackage(folder, package));
        // 250 merely separates the depths in the list and is not the limit. The shallow part holds
        // groups without frames, so the test looks at what the message does not say and makes no
        // demand that it be empty.
        if (depth < 250) {
            EXPECT_FALSE(message.contains(QStringLiteral("deep"))) << message.toStdString();
            EXPECT_FALSE(message.contains(QStringLiteral("not well-formed"))) << message.toStdString();
        } else {
            EXPECT_TRUE(message.contains(QStringLiteral("Spreads/Spread_s1.xml")))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("nests its elements more than 256 deep")))
                << message.toStdString();
            EXPECT_FALSE(message.contains(QStringLiteral("not well-formed"))) << message.toStdString();
        }
    }
    // Deep but well-formed parts of other kinds are called too deep as well.
    Package package;
    package.spreads = {IDMLTest::onePageSpread({Frame::box(QStringLiteral("a"), 0, 0, 100, 100)})};
    package.rawParts.insert(QStringLiteral("Resources/Styles.xml"),
                            QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300));
    QTemporaryDir folder;
    const QString message = refusalOf(writtenPackage(folder, package));
    // The closing quote right before "nests" ties the reason to this part and not to some other
    // one named in the message.
    EXPECT_TRUE(message.contains(QStringLiteral("\"Resources/Styles.xml\" nests")))
        << message.toStdString();
}

// Both cases must end in the same code, NoTemplates. The text tells a package without spread parts
// from one whose spreads are read but yield nothing.
TEST(IDMLRefusalTest, ALibraryWithoutTemplatesIsNoSuccess)
{
    struct Case
    {
        const char *name;
        QList<Spread> spreads;
        const char *expected;
    };
    const Case cases[] = {
        {"no spread part at all", {}, "(no part in Spreads/)"},
        {"spreads without frames", {IDMLTest::onePageSpread({})}, "hold no template"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        Package package;
        package.spreads = c.spreads;
        const QString path = writtenPackage(folder, package, QStringLiteral("Empty_A"));
        // The properties and the ruleset are the same in both cases, so the outcome turns on the
        // spreads alone.
        QFile properties(folder.filePath(QStringLiteral("library_properties.json")));
        ASSERT_TRUE(properties.open(QIODevice::WriteOnly));
        properties.write(R"({"gap_width": 0.1})");
        // Closing flushes the buffer, so the text is on disk before the importer runs.
        properties.close();
        QFile ruleset(folder.filePath(QStringLiteral("library_ruleset.json")));
        ASSERT_TRUE(ruleset.open(QIODevice::WriteOnly));
        ruleset.write("{}");
        ruleset.close();
        IDMLImporter importer;
        FVError error;
        EXPECT_FALSE(
            importer.templateLibraryFromIDMLFiles({path}, QStringLiteral("Tester"), &error));
        EXPECT_EQ(error.code, IDMLImporter::NoTemplates);
        EXPECT_TRUE(error.message.contains(QString::fromLatin1(c.expected)))
            << error.message.toStdString();
    }
}

// Runs the importer's search and a plain comparison of all pairs over the same layouts and expects
// the same bitmask for each frame. The plain loop is the reference, so its order and limits must
// stay in step with the importer's rules.
TEST(IDMLRefusalTest, ConnectionsFoundInOnePassEqualTheFullComparison)
{
    IDMLImporter importer;
    importer.setSizes({2048, 4096.0 / 3}, {1024, 4096.0 / 3}, {5000, 10000.0 / 3});
    importer.setCurrentlibraryProperties({{"gap_width", 0.1}});
    // The gap in template units as the importer works it out (300 dpi, 0.1 in, and 0.5 more).
    const double gapUnits = 300.0 * double(0.1f) * 2048.0 / 5000.0;
    // 0.1 in at 300 dpi is 30 pixels, and 2048 units span 5000 pixels, which gives 12.288 units,
    // or 12.788 with the 0.5 added. The detour over 0.1f keeps the rounding of a float in the
    // product.
    const double maxGap = Utilities::truncateValue(gapUnits + 0.5, 1);
    const double half = Utilities::truncateValue(maxGap / 2, 1);
    // A fixed seed repeats the same layouts in each run, so the layout number of a failure can be
    // looked up again.
    QRandomGenerator random(71);
    for (int layout = 0; layout < 20; ++layout) {
        SCOPED_TRACE(layout);
        // Grids whose cells lie a gap apart (edges meet across it), with frames thrown in.
        QList<QVariantMap> frames;
        // Gives 2 to 6 columns that together fill the left half of the spread, 1024 units. Layout
        // 4 has 6 columns and cells of about 170.7. Its frames are 0.05 wider than a full gap
        // would leave, since 4 % 3 = 1, which tries gaps just under the limit.
        const int columns = 2 + layout % 5;
        const double cell = 1024.0 / columns;
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < columns; ++column) {
                const QRectF rect(column * cell, row * 300.0, cell - maxGap + (layout % 3) * 0.05,
                                  300.0 - maxGap);
                frames.append({{"bounds", IDMLImporter::stringFromRect(rect)}});
            }
        }
        // These frames may overlap the grid, cross the middle of the spread or start close to its
        // left edge, which the regular cells do not.
        for (int extra = 0; extra < 8; ++extra) {
            const QRectF rect(random.bounded(2000), random.bounded(1300), 20 + random.bounded(400),
                              20 + random.bounded(400));
            frames.append({{"bounds", IDMLImporter::stringFromRect(rect)}});
        }
        QList<QVariantMap> fast = frames;
        importer.findAndWriteConnectionsForRectangles(fast);

        // Every frame against every other, in order, as the connections were always found.
        QList<QVariantMap> full = frames;
        const QString key = QStringLiteral("FrameConnection");
        // Read back from the strings and not kept from the numbers above, so that rounding in the
        // text enters the reference as well.
        QList<QRectF> rects;
        for (const QVariantMap &frame : full)
            rects.append(GeometryText::rectFromString(frame.value("bounds").toString()));
        for (qsizetype i = 0; i < full.size(); ++i) {
            // Starts from the bits that earlier rounds stored for this frame as their partner;
            // starting from 0 would lose them.
            qint64 mask = full.at(i).value(key, qint64(0)).toLongLong();
            for (qsizetype j = 0; j < full.size(); ++j) {
                if (j == i)
                    continue;
                qint64 other = full.at(j).value(key, qint64(0)).toLongLong();
                TemplateTranslationUtilities::getConnectionBitmaskForFrame(
                    rects.at(i), mask, rects.at(j), other, maxGap, true);
                // Stored at once, so the partner's own round finds these bits. The mask of frame i
                // can wait until the inner loop ends, because j skips i and nothing else writes
                // that frame meanwhile.
                full[j].insert(key, other);
            }
            // Frames near the middle or the left edge of the spread get a bit without a partner. A
            // right edge at 1020 is 4 away from 1024, under half a gap, and sets 8; one exactly at
            // 1024 fails the lower bound of 0.1. The grid gets neither bit here: it starts at 0
            // and ends about a whole gap short of 1024.
            const QRectF &r = rects.at(i);
            const double d = std::abs(r.x() + r.width() - 1024.0);
            if (half > d && d > 0.1)
                mask |= 8;
            if (half > r.x() && r.x() > 0.1)
                mask |= 2;
            full[i].insert(key, mask);
        }
        // Two empty results would be equal as well, so the frames with a connection are counted
        // and at least one is required per layout.
        qint64 connected = 0;
        for (qsizetype i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(fast.at(i).value(key).toLongLong(), full.at(i).value(key).toLongLong());
            connected += full.at(i).value(key).toLongLong() != 0;
        }
        EXPECT_GT(connected, 0) << "the layouts hold connected frames";
    }
}
