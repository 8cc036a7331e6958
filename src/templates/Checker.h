#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace LayerOrdering {

class Frame;
class FrameOrderer;
class Template;

/// The frame-order checker: reads a JSON request of templates and frames, puts each
/// template's frames into reading order with the frame orderer (tolerance 10.24 template
/// units) and writes the same JSON shape back with the new order numbers.
///
/// Request: {"templates": [{"template_contents_string": text, "background_alignment": number,
/// "frames": [{"frame_order_num", "frame_x", "frame_y", "frame_width", "frame_height"}]}]}.
/// The result keeps integers apart from reals: order numbers and alignments as integers,
/// coordinates as reals with six decimals; keys sorted, indented.
///
/// The checker owns its templates (also those the ordering left out) and its orderer. One
/// thread at a time.
class Checker
{
public:
    static constexpr double kTolerance = 10.24;

    Checker();
    ~Checker();
    Checker(const Checker &) = delete;
    Checker &operator=(const Checker &) = delete;

    void isEnableDebug(bool enableDebug) { m_isDebug = enableDebug; }
    bool isDebug() const { return m_isDebug; }

    /// readJson and fixFramesOrder on the request's bytes.
    void startCheck(const QByteArray &request);
    /// Parses the request; "Parse Error!" in the log when it is no JSON object.
    void readJson(const QByteArray &request);
    /// Orders every template; one summary line in the log.
    void fixFramesOrder();
    /// The result text, kept by the checker until it is destroyed. With debug also writes
    /// "result.json" and "result.html" into the current folder.
    const std::string &resultJson();

    QString generateHtml() const;
    QString generateSpreadHtml(double width, double height, bool pagesSplit,
                               const QString &framesMarkup, const QString &title) const;
    QString generateFrameHtml(const Frame &frame) const;

    const QList<Template *> &templates() const { return m_templates; }
    /// Frames renumbered by the last ordering.
    int layersChanged() const;

private:
    bool m_isDebug = false;
    std::vector<std::unique_ptr<Template>> m_ownedTemplates;
    QList<Template *> m_templates;
    std::unique_ptr<FrameOrderer> m_orderer;
    std::string m_result;
};

} // namespace LayerOrdering
