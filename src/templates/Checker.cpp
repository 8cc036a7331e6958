/*
 * Turns a JSON request into templates and frames, has a FrameOrderer renumber the frames and
 * writes the outcome back as JSON, in debug mode with an HTML drawing as well. The data passes
 * through m_templates, a list of plain pointers: readJson fills it, fixFramesOrder replaces it
 * with the orderer's list, and resultJson and generateHtml read it. Reading has to come before
 * ordering, and ordering before the result, for the new numbers to show.
 */
#include "Checker.h"
#include "Frame.h"
#include "FrameOrderer.h"
#include "Template.h"
#include "TemplateSpace.h"

#include <platform/FVError.h>
#include <platform/FileWriting.h>
#include <platform/Log.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace LayerOrdering {

namespace {

const QString kHyphenLine(26, QLatin1Char('-'));
// 600 px of report for a spread 2,048 units wide.
constexpr double kReportScale = 0.29296875;

// Reads a member as an int without ever failing: a missing key, a value that is no number or an
// object that is none gives 0, and a number outside the int range is clamped to its nearer end.
int integerValue(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return 0;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return 0;
    if (it->is_number_float()) {
        // Fractions are cut towards zero, so -2.7 becomes -2. NaN has no place in the clamp and no
        // defined conversion to int, so it is sorted out first.
        const double value = std::trunc(it->get<double>());
        if (std::isnan(value))
            return 0;
        return int(qBound(double(std::numeric_limits<int>::min()), value,
                          double(std::numeric_limits<int>::max())));
    }
    // Unsigned numbers are handled apart because the largest of them do not fit the signed 64-bit
    // read below. A value of 3000000000 comes out as 2147483647.
    if (it->is_number_unsigned())
        return int(qMin(it->get<std::uint64_t>(), std::uint64_t(std::numeric_limits<int>::max())));
    return int(qBound(std::int64_t(std::numeric_limits<int>::min()), it->get<std::int64_t>(),
                      std::int64_t(std::numeric_limits<int>::max())));
}

double realValue(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return 0.0;
    const auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

QString sixDecimals(double value)
{
    // QString::number ignores the locale, so the decimal separator is a point, as JSON and CSS
    // need it.
    return QString::number(value, 'f', 6);
}

// Integers are written without a fraction, reals with six decimals; object keys come sorted
// from nlohmann's map.
void writeValue(const nlohmann::json &value, int indent, std::string &out)
{
    // Members stand two spaces further in than the closing bracket, which lines up with the line
    // that opened the value. The opening bracket itself gets no padding, since it follows a key or
    // padding already written.
    const std::string pad(size_t(indent + 2), ' ');
    const std::string closingPad(size_t(indent), ' ');
    switch (value.type()) {
    case nlohmann::json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            // The comma goes before each member but the first, so none is left hanging after the
            // last.
            if (!first)
                out += ",\n";
            first = false;
            // Dumping the key as a JSON string adds the quotes and escapes special characters.
            out += pad + nlohmann::json(it.key()).dump() + ": ";
            writeValue(it.value(), indent + 2, out);
        }
        out += "\n" + closingPad + "}";
        return;
    }
    case nlohmann::json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const nlohmann::json &element : value) {
            if (!first)
                out += ",\n";
            first = false;
            out += pad;
            writeValue(element, indent + 2, out);
        }
        out += "\n" + closingPad + "]";
        return;
    }
    case nlohmann::json::value_t::number_float:
        // A whole number held as a double still gets its decimals: 512.0 is written as 512.000000,
        // which tells it from an integer.
        out += sixDecimals(value.get<double>()).toStdString();
        return;
    default:
        out += value.dump();
        return;
    }
}

void writeFile(const QString &name, const QByteArray &content)
{
    // A failed write is only logged, so a debug file that cannot be written does not hold up the
    // result.
    FVError error;
    if (!FileWriting::writeFile(content, name, {}, &error))
        FV_LOG(error.message);
}

} // namespace

Checker::Checker() = default;

// Defined here, where Template and FrameOrderer are complete types; the header only declares them,
// and unique_ptr cannot delete an incomplete type.
Checker::~Checker() = default;

int Checker::layersChanged() const
{
    return m_orderer ? m_orderer->layersChanged() : 0;
}

void Checker::startCheck(const QByteArray &request)
{
    if (m_isDebug) {
        FV_LOG(QStringLiteral("input data:"));
        FV_LOG(QString::fromUtf8(request));
        FV_LOG(kHyphenLine);
    }
    readJson(request);
    fixFramesOrder();
}

void Checker::readJson(const QByteArray &request)
{
    if (m_isDebug) {
        FV_LOG(QStringLiteral("start read json"));
        FV_LOG(kHyphenLine);
    }
    // With exceptions switched off, malformed text gives a discarded value, which is tested next,
    // instead of a throw.
    const nlohmann::json root =
        nlohmann::json::parse(request.cbegin(), request.cend(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        FV_LOG(QStringLiteral("Parse Error!"));
        return;
    }
    const auto templates = root.find("templates");
    if (templates == root.end() || !templates->is_array())
        return;

    int index = 0;
    for (const nlohmann::json &entry : *templates) {
        // The index moves on for skipped entries too, so an id is the template's place in the
        // request: if the second of three entries is unusable, the ids are 0 and 2.
        const int id = index++;
        if (!entry.is_object())
            continue;
        const auto contents = entry.find("template_contents_string");
        // The contents string is required, while missing frames still leave a template with an
        // empty frame list.
        if (contents == entry.end() || !contents->is_string())
            continue;
        const int alignment = integerValue(entry, "background_alignment");
        auto layout = std::make_unique<Template>(
            id, QString::fromStdString(contents->get<std::string>()), alignment);
        const auto frames = entry.find("frames");
        if (frames != entry.end() && frames->is_array()) {
            int position = 0;
            for (const nlohmann::json &frame : *frames) {
                const int frameId = position++;
                // The place in the array serves as both id and position number. An element that is
                // no object still makes a frame, with zeros for its values, so later frames keep
                // their places. The parent pointer stays valid because moving the unique_ptr below
                // does not move the template.
                layout->addFrame(std::make_unique<Frame>(
                    frameId, frameId, integerValue(frame, "frame_order_num"),
                    realValue(frame, "frame_x"), realValue(frame, "frame_y"),
                    realValue(frame, "frame_width"), realValue(frame, "frame_height"), alignment,
                    layout.get()));
            }
        }
        // The plain pointer has to be taken before the move, which leaves layout null.
        m_templates.append(layout.get());
        m_ownedTemplates.push_back(std::move(layout));
    }
}

void Checker::fixFramesOrder()
{
    if (m_isDebug) {
        FV_LOG(QStringLiteral("start fixing order"));
        FV_LOG(kHyphenLine);
    }
    // A new orderer for each run, so layersChanged tells of the last run only.
    m_orderer = std::make_unique<FrameOrderer>(kTolerance, true);
    m_orderer->setIsDebug(m_isDebug);
    m_orderer->fixOrder(m_templates);
    // The orderer leaves out templates without frames; they vanish from this list but stay alive
    // in m_ownedTemplates.
    m_templates = m_orderer->getOrderedTemplates();
    const int changes = m_orderer->layersChanged();
    if (changes == 0)
        FV_LOG(QStringLiteral("All frames are in the correct order."));
    else
        FV_LOG(QStringLiteral("%1 layer order changes found.").arg(changes));
}

const std::string &Checker::resultJson()
{
    if (m_isDebug) {
        FV_LOG(QStringLiteral("start write json"));
        FV_LOG(kHyphenLine);
    }
    nlohmann::json templates = nlohmann::json::array();
    for (const Template *layout : std::as_const(m_templates)) {
        // Ordering has already dropped such templates; the test matters when the result is asked
        // for without it.
        if (layout->frames().isEmpty())
            continue;
        nlohmann::json frames = nlohmann::json::array();
        for (const Frame *frame : layout->frames()) {
            // nlohmann reads a list of pairs that each begin with a string as an object. The C++
            // type decides how a number is written later: the int order number stays an integer,
            // the doubles become reals.
            frames.push_back({
                {"frame_order_num", frame->orderNumber()},
                {"frame_x", frame->x()},
                {"frame_y", frame->y()},
                {"frame_width", frame->width()},
                {"frame_height", frame->height()},
            });
        }
        templates.push_back({
            {"template_contents_string", layout->contentsString().toStdString()},
            {"background_alignment", layout->backgroundAlignment()},
            {"frames", std::move(frames)},
        });
    }
    nlohmann::json root = nlohmann::json::object();
    root["templates"] = std::move(templates);

    // writeValue only appends, so the old text must go first. A reference returned by an earlier
    // call sees the new text from here on.
    m_result.clear();
    writeValue(root, 0, m_result);

    if (m_isDebug) {
        FV_LOG(QStringLiteral("result json:"));
        FV_LOG(QString::fromStdString(m_result));
        FV_LOG(kHyphenLine);
        writeFile(QStringLiteral("result.json"), QByteArray::fromStdString(m_result));
        writeFile(QStringLiteral("result.html"), generateHtml().toUtf8());
    }
    return m_result;
}

QString Checker::generateHtml() const
{
    QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
        "<title>Folvara Template Layer Ordering</title><style>"
        "body{margin:0;font-family:Arial,sans-serif;}"
        ".spread{position:relative;margin:50px auto;background-color:#E6E6E6;"
        "border:1px solid #2D2D2D;color:#2D2D2D;font-weight:bold;}"
        ".spread>div{position:absolute;background-color:#CCCCCC;border:1px solid #2D2D2D;}"
        ".spread>div>span{position:absolute;margin:10px;}"
        "h2{font-weight:normal;font-size:14px;width:600px;margin:0 auto -35px auto;}"
        ".spread>div.splitter{position:absolute;width:1px;height:100%;background-color:#ccc;"
        "border:none;left:50%;top:0;}"
        ".spread>div.affected_entity{background-color:#cfbaba;}"
        "</style></head><body>");
    for (const Template *layout : std::as_const(m_templates)) {
        QString frames;
        // The divs follow the ordered frame list, and absolutely positioned siblings are painted
        // in document order, so later frames lie over earlier ones.
        for (const Frame *frame : layout->frames())
            frames += generateFrameHtml(*frame);
        html += generateSpreadHtml(TemplateSpace::kWidth, TemplateSpace::kWidth / 2,
                                   layout->pagesSplit(), frames, QString::number(layout->id()));
    }
    html += QStringLiteral("</body></html>");
    return html;
}

QString Checker::generateSpreadHtml(double width, double height, bool pagesSplit,
                                    const QString &framesMarkup, const QString &title) const
{
    // Only the title is escaped; framesMarkup goes in as finished HTML.
    QString html = QStringLiteral("<h2>%1</h2>").arg(title.toHtmlEscaped());
    html += QStringLiteral("<div class=\"spread\" style=\"width:%1px;height:%2px;\">")
                .arg(sixDecimals(width * kReportScale), sixDecimals(height * kReportScale));
    if (pagesSplit)
        html += QStringLiteral("<div class=\"splitter\"></div>");
    html += framesMarkup;
    html += QStringLiteral("</div>");
    return html;
}

QString Checker::generateFrameHtml(const Frame &frame) const
{
    // Order numbers count from 0 but are shown from 1. A renumbered frame gets the class that
    // tints it. An x of 1,024 units lands at 300 px.
    return QStringLiteral("<div style=\"top:%1px;left:%2px;height:%3px;width:%4px;\" class=\"%5\">"
                          "<span>%6</span></div>")
        .arg(sixDecimals(frame.y() * kReportScale), sixDecimals(frame.x() * kReportScale),
             sixDecimals(frame.height() * kReportScale), sixDecimals(frame.width() * kReportScale),
             frame.orderFixed() ? QStringLiteral("affected_entity") : QString(),
             QString::number(frame.orderNumber() + 1));
}

} // namespace LayerOrdering
