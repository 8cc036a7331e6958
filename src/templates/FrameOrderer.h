#pragma once
#include <QList>

namespace LayerOrdering {

class Frame;
class Template;

/// Puts the frames of templates into reading order: from the top-left group (a row or a
/// column of neighbouring frames), repeatedly the group directly to the right of the previous
/// one, rows before the frames below them. Every comparison uses the tolerance t and t2 = 2t
/// (template units, y growing downwards). A frame's order number becomes its position in
/// reading order.
///
/// Where a column or a row below is collected as a set, its frames are listed in reading
/// order: a column top to bottom, a row left to right (ties in input order).
class FrameOrderer
{
public:
    FrameOrderer(double tolerance, bool renumberUnset);

    /// Orders every template (not owned); templates whose ordering yields frames are kept, in
    /// input order, in `getOrderedTemplates()`.
    void fixOrder(const QList<Template *> &templates);
    QList<Template *> getOrderedTemplates() const { return m_orderedTemplates; }

    int layersChanged() const { return m_layersChanged; }
    void setLayersChanged(int value) { m_layersChanged = value; }
    void setIsDebug(bool value) { m_isDebug = value; }
    double tolerance() const { return m_tolerance; }
    bool renumberUnset() const { return m_renumberUnset; }

    /// The frames in reading order; `frames` is consumed.
    QList<Frame *> findOrderGroups(QList<Frame *> frames, bool hasBackgroundFrame);
    /// The top-left group of `frames` (nothing removed).
    QList<Frame *> nextFramesForGroup(const QList<Frame *> &frames, double t, double t2);
    /// The next group to the right of `group`, removed from `frames`; empty when none.
    QList<Frame *> matchGroupAtRight(const QList<Frame *> &group, QList<Frame *> &frames, double t,
                                     double t2);
    /// The row through `frame` within `frames`, left to right; empty for a row of one.
    QList<Frame *> horizontalGroupForFrame(Frame *frame, const QList<Frame *> &frames, double t,
                                           double t2, bool checkTop);
    /// The column through `frame`, top to bottom; empty for a column of one unless keepSingle.
    QList<Frame *> verticalGroupForFrame(Frame *frame, const QList<Frame *> &frames, double t,
                                         double t2, bool checkLeft, bool keepSingle);
    /// The row directly below `group`, or empty.
    QList<Frame *> groupAtBottom(const QList<Frame *> &group, const QList<Frame *> &frames,
                                 double t, double t2);

    static bool frameAtLeft(const Frame *frame, const QList<Frame *> &frames, double distance);
    static bool frameAtRight(const Frame *frame, const QList<Frame *> &frames, double distance);
    static bool frameAtTop(const Frame *frame, const QList<Frame *> &frames, double distance);
    static bool frameAtBottom(const Frame *frame, const QList<Frame *> &frames, double distance);

private:
    void trace(const QString &line) const;
    void traceFrames(const char *title, const QList<Frame *> &frames) const;

    double m_tolerance = 0;
    bool m_renumberUnset = false;
    QList<Template *> m_orderedTemplates; // not owned
    int m_layersChanged = 0;
    bool m_isDebug = false;
};

} // namespace LayerOrdering
