/*
 * Sends template lists as JSON text through the layer order check and compares the returned JSON
 * and the logged lines. oneTemplate and request build the input, runCheck performs the check under
 * capture, and ordersAndX reduces the answer to the pairs most tests compare. Where the returned
 * text is not enough, for ids, priorities or the debug reports, the tests use
 * LayerOrdering::Checker and LayerOrdering::Template directly. Two tests change process-wide
 * state, the current directory and the layout library delegate, and must put it back themselves.
 */
#include <templates/Checker.h>
#include <templates/Frame.h>
#include <templates/Template.h>
#include <templates/TemplateChecker.h>
#include <templates/TemplateLayout.h>

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One check seen three ways: the returned text, the log lines joined with newlines, and the text
// parsed again. parsed is a discarded value when the text is not JSON.
struct CheckRun
{
    QString result;
    std::string output;
    nlohmann::json parsed;
};

// The checker's messages go to the program's log, one line each; standard output stays empty.
std::string loggedText(const LogCapture &log)
{
    // Each message gets a newline, so expected texts end in one as well.
    std::string text;
    for (const QString &message : log.messages())
        text += message.toStdString() + '\n';
    return text;
}

CheckRun runCheck(const std::string &request)
{
    CheckRun run;
    // Must exist before check() runs and until its messages have been read, as it collects them.
    const LogCapture log;
    testing::internal::CaptureStdout();
    run.result = TemplateChecker::check(QString::fromStdString(request));
    // Ends the capture started above and proves that nothing was printed directly.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    run.output = loggedText(log);
    // The false turns exceptions off: an unreadable result becomes a discarded value that a test
    // can report along with the text, instead of a throw out of this helper.
    run.parsed = nlohmann::json::parse(run.result.toStdString(), nullptr, false);
    return run;
}

// The order number is a double so that a test can send 2.9. Whole numbers therefore also travel as
// reals, such as 0.0, and the checker has to turn them into integers.
nlohmann::json frame(double order, double x, double y, double width, double height)
{
    return {{"frame_order_num", order},
            {"frame_x", x},
            {"frame_y", y},
            {"frame_width", width},
            {"frame_height", height}};
}

std::string request(const nlohmann::json &templates)
{
    return nlohmann::json{{"templates", templates}}.dump();
}

// Frames as a vector: a braced list of one json value would be that value, not an array.
nlohmann::json oneTemplate(const char *contents, int alignment,
                           const std::vector<nlohmann::json> &frames)
{
    nlohmann::json entry = nlohmann::json::object();
    entry["template_contents_string"] = contents;
    entry["background_alignment"] = alignment;
    entry["frames"] = frames;
    return nlohmann::json::array({entry});
}

// Order numbers and x positions of the result's first template, in result order.
std::vector<std::pair<int, double>> ordersAndX(const nlohmann::json &result)
{
    // Needs a result with at least one template, because a const json cannot create a missing
    // entry on access.
    std::vector<std::pair<int, double>> values;
    for (const nlohmann::json &f : result["templates"][0]["frames"])
        values.emplace_back(f["frame_order_num"].get<int>(), f["frame_x"].get<double>());
    return values;
}

} // namespace

TEST(TemplateCheckerTest, EmptyAndUnreadableRequests)
{
    struct Case
    {
        const char *name;
        const char *request;
        // The root must be an object. A list or a number is valid JSON and still counts as a parse
        // error, whereas an object without a template list is just an empty request.
        bool parseError;
    };
    const Case cases[] = {
        {"empty template list", R"({"templates": []})", false},
        {"no template list", R"({"other": 1})", false},
        {"root is an array", R"([{"templates": []}])", true},
        {"root is a number", "42", true},
        {"not JSON", "{templates", true},
        {"empty text", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CheckRun run = runCheck(c.request);
        ASSERT_FALSE(run.parsed.is_discarded()) << run.result.toStdString();
        // Good or bad, each of these requests is answered with the same empty template list, so
        // callers always get JSON to read.
        EXPECT_EQ(run.parsed, nlohmann::json({{"templates", nlohmann::json::array()}}));
        const std::string expected = std::string(c.parseError ? "Parse Error!\n" : "")
                                     + "All frames are in the correct order.\n";
        // Compares the entire log: the error line, if there is one, comes before the summary, and
        // nothing else is logged.
        EXPECT_EQ(run.output, expected);
    }
}

TEST(TemplateCheckerTest, ResultKeepsIntegersApartFromRealsWithSixDecimals)
{
    // Mixes whole and fractional values on purpose: 100 must come out as 100.000000 although it
    // has no fraction, and the order number and alignment must have no decimals.
    const CheckRun run = runCheck(request(oneTemplate("1h", 0, {frame(0, 100, 0.5, 640.25, 480)})));
    const std::string text = run.result.toStdString();
    EXPECT_NE(text.find("\"frame_x\": 100.000000"), std::string::npos) << text;
    EXPECT_NE(text.find("\"frame_y\": 0.500000"), std::string::npos) << text;
    EXPECT_NE(text.find("\"frame_width\": 640.250000"), std::string::npos) << text;
    EXPECT_NE(text.find("\"frame_order_num\": 0"), std::string::npos) << text;
    // The search before this one would also match 0.000000, so the form with a decimal point is
    // ruled out separately.
    EXPECT_EQ(text.find("\"frame_order_num\": 0."), std::string::npos) << text;
    EXPECT_NE(text.find("\"background_alignment\": 0"), std::string::npos) << text;
    // Keys in alphabetical order, written indented.
    EXPECT_LT(text.find("background_alignment"), text.find("\"frames\""));
    EXPECT_LT(text.find("\"frames\""), text.find("template_contents_string"));
    EXPECT_LT(text.find("frame_height"), text.find("frame_order_num"));
    EXPECT_LT(text.find("frame_width"), text.find("frame_x"));
    EXPECT_NE(text.find('\n'), std::string::npos);
    // The parser picks the type by the decimal point, so a reader of the result sees the same
    // split between integers and reals as the text shows.
    EXPECT_TRUE(run.parsed["templates"][0]["frames"][0]["frame_order_num"].is_number_integer());
    EXPECT_TRUE(run.parsed["templates"][0]["frames"][0]["frame_x"].is_number_float());
    EXPECT_EQ(run.output, "All frames are in the correct order.\n");
    EXPECT_EQ(run.parsed["templates"][0]["template_contents_string"], "1h");
}

TEST(TemplateCheckerTest, RealOrderNumbersAreTruncated)
{
    const CheckRun run = runCheck(request(oneTemplate("1h", 0, {frame(2.9, 0, 0, 300, 200)})));
    EXPECT_EQ(run.parsed["templates"][0]["frames"][0]["frame_order_num"], 0);
    // A lone frame can only be number 0, so the number it was sent with is replaced, and that
    // counts as one change.
    EXPECT_EQ(run.output, "1 layer order changes found.\n");
}

TEST(TemplateCheckerTest, FramesSentInTheWrongOrderAreRenumbered)
{
    struct Case
    {
        const char *name;
        std::vector<nlohmann::json> frames;
        const char *contents;
        // Pairs of number and x in result order; x tells which of the sent frames landed in each
        // place.
        std::vector<std::pair<int, double>> expected;
        const char *expectedContents;
        const char *output;
    };
    // A swap counts as 2 changes, since both frames get a new number. The contents string is
    // rewritten only when the order changed: 1h*1h then becomes 2h, with equal neighbours merged
    // and the star gone, but it is returned exactly as sent when the order was right. In the last
    // case the frame of 580 x 900 is the vertical one, and its group moves to the front with it.
    const Case cases[] = {
        {"side by side, right one first",
         {frame(0, 1010, 100, 900, 600), frame(1, 100, 100, 900, 600)},
         "1h*1h",
         {{0, 100}, {1, 1010}},
         "2h",
         "2 layer order changes found.\n"},
        {"stacked, lower one first",
         {frame(0, 100, 530, 900, 400), frame(1, 100, 100, 900, 410)},
         "2h",
         {{0, 100}, {1, 100}},
         "2h",
         "2 layer order changes found.\n"},
        {"side by side, already in order: contents kept with the star",
         {frame(0, 100, 100, 900, 600), frame(1, 1010, 100, 900, 600)},
         "1h*1h",
         {{0, 100}, {1, 1010}},
         "1h*1h",
         "All frames are in the correct order.\n"},
        {"a vertical frame moves ahead of a horizontal one",
         {frame(0, 700, 100, 900, 600), frame(1, 100, 100, 580, 900)},
         "1h1v",
         {{0, 100}, {1, 700}},
         "1v1h",
         "2 layer order changes found.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CheckRun run = runCheck(request(oneTemplate(c.contents, 0, c.frames)));
        EXPECT_EQ(ordersAndX(run.parsed), c.expected);
        EXPECT_EQ(run.parsed["templates"][0]["template_contents_string"], c.expectedContents);
        // A group with nothing to its right may end the search early (with a warning); the
        // summary is always the last line.
        ASSERT_GE(run.output.size(), std::strlen(c.output));
        // The size check above keeps this unsigned subtraction from wrapping around when the
        // output is shorter than the summary.
        EXPECT_EQ(run.output.substr(run.output.size() - std::strlen(c.output)), c.output)
            << run.output;
    }
    // Compared in full, unlike in the loop: for this case the summary is the only line.
    EXPECT_EQ(runCheck(request(oneTemplate("1h*1h", 0, cases[0].frames))).output,
              "2 layer order changes found.\n");
    // The stacked case: the upper frame (y 100) comes first.
    const CheckRun stacked = runCheck(request(oneTemplate("2h", 0, cases[1].frames)));
    // Both stacked frames have x = 100, so the pairs in the table cannot show which one came
    // first.
    EXPECT_EQ(stacked.parsed["templates"][0]["frames"][0]["frame_y"], 100.0);
}

TEST(TemplateCheckerTest, BackgroundFrameKeepsNumberZero)
{
    // The background frame is listed first whatever its geometry; the contents describe the
    // image frames only.
    const std::vector<nlohmann::json> frames = {
        frame(0, 0, 0, 2048, 1024), frame(1, 910, 100, 800, 600), frame(2, 100, 100, 800, 600)};
    // Three frames but only two in the contents, and alignment 4 where the tests without a
    // background frame send 0. The right image frame is sent as 1 and ends as 2; the background
    // frame keeps 0 and adds nothing to the count of changes.
    const CheckRun run = runCheck(request(oneTemplate("1h1h*", 4, frames)));
    EXPECT_EQ(ordersAndX(run.parsed),
              (std::vector<std::pair<int, double>>{{0, 0}, {1, 100}, {2, 910}}));
    EXPECT_EQ(run.parsed["templates"][0]["background_alignment"], 4);
    EXPECT_EQ(run.parsed["templates"][0]["template_contents_string"], "2h");
    EXPECT_EQ(run.output, "2 layer order changes found.\n");
}

TEST(TemplateCheckerTest, ContentsLongerOrShorterThanTheFrames)
{
    struct Case
    {
        const char *name;
        const char *contents;
        std::vector<bool> priorities;
    };
    // A star marks the group before it as priority. In 1h3v* the first frame takes the h and the
    // second the first v, which is starred; the other two v have no frame. With 1h* and three
    // frames, those beyond the contents get no priority. Text without counts, such as hv,
    // describes no group.
    const Case cases[] = {
        {"contents for more frames than sent", "1h3v*", {false, true}},
        {"contents for fewer frames", "1h*", {true, false, false}},
        {"a fourth group is ignored", "1h1h1h1h*", {false, false, false, false}},
        {"no groups at all", "hv", {false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayerOrdering::Template layout(0, QString::fromLatin1(c.contents), 0);
        for (size_t i = 0; i < c.priorities.size(); ++i) {
            // The layout takes ownership of each frame, and the frame is given a pointer to that
            // same layout. Frames 250 wide at steps of 300 stand side by side without touching.
            layout.addFrame(std::make_unique<LayerOrdering::Frame>(
                int(i), int(i), int(i), 300.0 * i, 0, 250, 200, 0, &layout));
        }
        for (size_t i = 0; i < c.priorities.size(); ++i)
            EXPECT_EQ(layout.frames()[qsizetype(i)]->priority(), c.priorities[i]) << "frame " << i;
    }
    // In the expanded form each frame takes two characters, its letter and then a space or a star.
    // Four groups go in here and three come out.
    EXPECT_EQ(LayerOrdering::Template::expandContentsString(QStringLiteral("1h1v1h1v")),
              QStringLiteral("h v h "));
    // The count is unrolled, and the star takes the place of the space after the last letter.
    EXPECT_EQ(LayerOrdering::Template::expandContentsString(QStringLiteral("2h1v*")),
              QStringLiteral("h h v*"));
    // A count of 0 adds nothing, so only the second group is left.
    EXPECT_EQ(LayerOrdering::Template::expandContentsString(QStringLiteral("0h2s")),
              QStringLiteral("s s "));
    // Equal letters in a row are merged even when one has a star, and the star is not written
    // back.
    EXPECT_EQ(LayerOrdering::Template::compressContentsString(QStringLiteral("h h*v h ")),
              QStringLiteral("2h1v1h"));

    // The whole check copes with contents that describe more frames than it gets.
    const CheckRun run = runCheck(request(
        oneTemplate("12h*", 0, {frame(1, 1010, 100, 900, 600), frame(0, 100, 100, 900, 600)})));
    // The frames are listed in reverse, but their numbers already fit their positions. The result
    // is sorted by number and no change is counted, so the contents string also stays as sent.
    EXPECT_EQ(ordersAndX(run.parsed), (std::vector<std::pair<int, double>>{{0, 100}, {1, 1010}}));
    EXPECT_EQ(run.output, "All frames are in the correct order.\n");
    EXPECT_EQ(run.parsed["templates"][0]["template_contents_string"], "12h*");
}

TEST(TemplateCheckerTest, SkippedAndEmptyTemplates)
{
    // In turn: no contents string, a number in its place, a template without frames, a usable
    // template, and an entry that is no object at all.
    const nlohmann::json templates = nlohmann::json::array({
        {{"background_alignment", 0}, {"frames", nlohmann::json::array({frame(0, 0, 0, 10, 10)})}},
        {{"template_contents_string", 7},
         {"background_alignment", 0},
         {"frames", nlohmann::json::array({frame(0, 0, 0, 10, 10)})}},
        {{"template_contents_string", "1h"},
         {"background_alignment", 0},
         {"frames", nlohmann::json::array()}},
        {{"template_contents_string", "1h"},
         {"background_alignment", 0},
         {"frames", nlohmann::json::array({frame(0, 5, 5, 300, 200)})}},
        "not a template",
    });
    // Driven directly, so that its list of templates can be inspected next to the result.
    LayerOrdering::Checker checker;
    const LogCapture quiet;
    checker.startCheck(QByteArray::fromStdString(request(templates)));
    const nlohmann::json result = nlohmann::json::parse(checker.resultJson());

    // Entries without a text contents string are skipped but still count for the ids; a
    // template without frames is left out of the result.
    ASSERT_EQ(checker.templates().size(), 1);
    // The position in the request, counted from 0: the three entries before this one use up 0 to
    // 2.
    EXPECT_EQ(checker.templates().first()->id(), 3);
    ASSERT_EQ(result["templates"].size(), 1u);
    EXPECT_EQ(result["templates"][0]["frames"][0]["frame_x"], 5.0);
}

TEST(TemplateCheckerTest, DebugModeWritesReportFilesOnlyWhenAsked)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString previous = QDir::currentPath();
    // The reports are written to the current directory, so the test moves into a temporary folder
    // that is removed at the end.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const std::string text = request(
        oneTemplate("1h*1h", 0, {frame(0, 1010, 100, 900, 600), frame(1, 100, 100, 900, 600)}));

    // Runs first, in the same folder, so that any report found later can only come from the
    // checker with debug mode on.
    runCheck(text);
    EXPECT_FALSE(QFile::exists(QStringLiteral("result.json")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("result.html")));

    LayerOrdering::Checker checker;
    // Despite its name this is a setter, and it has to be called before startCheck.
    checker.isEnableDebug(true);
    const LogCapture log;
    testing::internal::CaptureStdout();
    checker.startCheck(QByteArray::fromStdString(text));
    const std::string result = checker.resultJson();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string output = loggedText(log);
    // Restored before the checks that follow, because a failing ASSERT leaves the test early and
    // the temporary folder is about to go away. The files are therefore opened by full path below.
    QDir::setCurrent(previous);

    EXPECT_NE(output.find("input data:\n"), std::string::npos);
    EXPECT_NE(output.find("start read json\n" + std::string(26, '-') + "\n"), std::string::npos);
    EXPECT_NE(output.find("start fixing order\n"), std::string::npos);
    EXPECT_NE(output.find("2 layer order changes found.\n"), std::string::npos);
    EXPECT_NE(output.find("result json:\n"), std::string::npos);

    QFile json(folder.filePath(QStringLiteral("result.json")));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    // The file holds the very text that resultJson returns, byte for byte.
    EXPECT_EQ(json.readAll().toStdString(), result);
    QFile html(folder.filePath(QStringLiteral("result.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Folvara Template Layer Ordering</title>")));
    // The frame expected below is drawn at 0.29296875 pixels per unit: 100 units become 29.296875,
    // 600 become 175.78125 and 900 become 263.671875. At that scale this box of 600 x 300 pixels
    // covers 2048 x 1024 units.
    EXPECT_TRUE(page.contains(QStringLiteral("width:600.000000px;height:300.000000px;")));
    // The left frame moved: 100 units from the left, 900 wide, marked as changed, labelled 1.
    EXPECT_TRUE(page.contains(
        QStringLiteral("top:29.296875px;left:29.296875px;height:175.781250px;width:263.671875px;\" "
                       "class=\"affected_entity\"><span>1</span>")))
        << page.toStdString();
    EXPECT_TRUE(page.endsWith(QStringLiteral("</body></html>")));
}

TEST(TemplateCheckerTest, DesignerLayoutRoundTrip)
{
    // What the designer sends: the checker object of a layout wrapped under "templates".
    TemplateLayoutLibraryDelegate *previous = TemplateLayout::libraryDelegate();
    // The delegate is shared by all layouts, so it is taken out while this layout is built and
    // checked, and put back before the expectations.
    TemplateLayout::setLibraryDelegate(nullptr);
    TemplateLayout layout;
    // The right frame is added first, so the check has something to swap.
    for (const QRectF &rect : {QRectF(910, 100, 800, 600), QRectF(100, 100, 800, 600)}) {
        auto layoutFrame = std::make_shared<LayoutFrame>();
        layoutFrame->setFrame(rect);
        layout.arrayFrames().append(layoutFrame);
    }
    // Already in the expanded form, two characters for each frame; the result returns it
    // compressed as 2h.
    layout.setContentExpanded(QStringLiteral("h h "));
    layout.restoreFrameProperties();
    const nlohmann::json sent{
        {"templates", nlohmann::json::array({layout.templateCheckerObject()})}};
    const CheckRun run = runCheck(sent.dump());
    TemplateLayout::setLibraryDelegate(previous);
    // The pair was reversed, which shows that the object a layout produces has the field names and
    // number types the checker reads.
    EXPECT_EQ(ordersAndX(run.parsed), (std::vector<std::pair<int, double>>{{0, 100}, {1, 910}}));
    EXPECT_EQ(run.parsed["templates"][0]["template_contents_string"], "2h");
}
