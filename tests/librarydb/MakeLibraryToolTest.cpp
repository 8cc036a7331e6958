/*
 * Runs the library tool as a separate process on JSON designs and checks what it leaves behind.
 * The Square design is loaded as JSON, used as it is or altered in one place, written to a
 * temporary folder and handed to the tool together with an output path. An accepted design must
 * end in exit code 0 and a library that DBLibraryWrapper reads back with the expected sizes. A
 * refused one must end in exit code 1 with no file at the output path.
 */
#include <librarydb/DBLibraryWrapper.h>

#include "TestEnvironment.h"

#include <templates/TemplateLibrary.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

// The tool and the designs it reads, from the build.
#ifndef FOLVARA_MAKE_LIBRARY
#error "FOLVARA_MAKE_LIBRARY names the library tool"
#endif
#ifndef FOLVARA_LIBRARY_DESIGNS
#error "FOLVARA_LIBRARY_DESIGNS names the folder of the library designs"
#endif

namespace {

// The result of one tool process. The default exit code of -1 equals neither the 0 nor the 1 that
// the tests expect, so a run without a proper end fails both kinds of check.
struct ToolRun
{
    int exitCode = -1;
    QString errors;
};

ToolRun runTool(const QString &design, const QString &output)
{
    QProcess process;
    process.start(QStringLiteral(FOLVARA_MAKE_LIBRARY), {design, output});
    // False after two minutes and also when the process could not be started; both give the
    // default ToolRun with an empty error text.
    if (!process.waitForFinished(120000))
        return {};
    // QProcess::exitCode() means something only after a normal exit, so a crash is mapped to -1
    // and cannot pass for a refusal.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// The ordered type keeps the keys in file order, so a written copy has the order of the source. An
// unopened file gives a null value and a syntax error a discarded one, as exceptions are switched
// off; callers must check is_object() before use.
nlohmann::ordered_json squareDesign()
{
    QFile file(QStringLiteral(FOLVARA_LIBRARY_DESIGNS "/Square.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
}

// Opening with WriteOnly truncates, so the cases can reuse one file name. The QFile is closed on
// return, which puts the whole text on disk before the tool is started with the path.
QString writeDesign(const QTemporaryDir &folder, const QString &fileName,
                    const nlohmann::ordered_json &design)
{
    const QString path = folder.filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QByteArray::fromStdString(design.dump(2)));
    return path;
}

} // namespace

TEST(MakeLibraryToolTest, WritesALibraryThatReadsBack)
{
    ScopedFolvaraHome home;
    QTemporaryDir folder;
    const nlohmann::ordered_json design = squareDesign();
    ASSERT_TRUE(design.is_object());
    // Nothing creates Libraries/Square beforehand, so the tool has to make the folders itself.
    const QString output = folder.filePath(QStringLiteral("Libraries/Square/Square.db"));
    const ToolRun run = runTool(writeDesign(folder, QStringLiteral("Square.json"), design), output);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const TemplateLibraryPtr library = DBLibraryWrapper::sharedObject()->readLibraryAtPath(output);
    EXPECT_EQ(library->pageOrientation(), LibraryPageOrientation::Square);
    EXPECT_EQ(library->spreadWidth(), 2400.0f);
    EXPECT_EQ(library->spreadHeight(), 1200.0f);
    EXPECT_DOUBLE_EQ(library->templateGapWidth(), 0.12);
}

TEST(MakeLibraryToolTest, RefusesFaultyDesignsAndWritesNothing)
{
    QTemporaryDir folder;
    const nlohmann::ordered_json square = squareDesign();
    ASSERT_TRUE(square.is_object());

    // An id that matches nothing would leave the design intact, and the case would then fail
    // because the tool accepts it. The break must follow the erase at once, since erasing
    // invalidates the iterator.
    auto withoutSpread = [&](const std::string &id) {
        nlohmann::ordered_json design = square;
        auto &spreads = design["spread_layouts"];
        for (auto it = spreads.begin(); it != spreads.end(); ++it) {
            if ((*it)["id"] == id) {
                spreads.erase(it);
                break;
            }
        }
        return design;
    };
    // Appending never replaces an entry, so a layout with an id already in the list stays as a
    // second one beside it.
    auto withSpread = [&](const nlohmann::ordered_json &layout) {
        nlohmann::ordered_json design = square;
        design["spread_layouts"].push_back(layout);
        return design;
    };

    struct Case
    {
        const char *name;
        nlohmann::ordered_json design;
        const char *message;
    };
    // Every altered copy starts from the intact design and gets one fault, so the expected message
    // points to the one check that must have fired.
    nlohmann::ordered_json badName = square;
    badName["name"] = "../Square";
    nlohmann::ordered_json oddGap = square;
    oddGap["gap_inches"] = 0.1234;
    nlohmann::ordered_json unknownCategory = square;
    unknownCategory["ruleset"]["first+last"] = {"C", "Q"};
    const Case cases[] = {
        {"missing mix", withoutSpread("sq-s-8v"),
         "no spread layout for 0 landscape and 8 portrait images"},
        // Filling a square page stretches two landscapes side by side into portraits.
        {"shape changed by the fill",
         withSpread({{"id", "bad-fill"}, {"left", "row(h, h)"}, {"right", ""}, {"bleed", "left"}}),
         "came out"},
        {"unreadable expression",
         withSpread({{"id", "bad-syntax"}, {"left", "row(h, "}, {"right", "h"}}), "bad-syntax"},
        {"duplicate id", withSpread({{"id", "sq-s-2h"}, {"left", "h"}, {"right", "h"}}),
         "used twice"},
        {"name with a path", badName, "not a single file name"},
        {"gap off the grid", oddGap, "whole number of tenths"},
        {"rule set names a missing category", unknownCategory, "\"Q\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share this output path and nothing clears it between them, so the existence
        // check has to hold after each run.
        const QString output = folder.filePath(QStringLiteral("out/Square.db"));
        const ToolRun run =
            runTool(writeDesign(folder, QStringLiteral("Square.json"), c.design), output);
        EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QString::fromLatin1(c.message)))
            << run.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(output));
    }

    // The output must be named after the library.
    const ToolRun misnamed = runTool(writeDesign(folder, QStringLiteral("Square.json"), square),
                                     folder.filePath(QStringLiteral("out/Other.db")));
    // The design is the unaltered one here, so the file name alone must cause the refusal.
    EXPECT_EQ(misnamed.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("out/Other.db"))));
}
