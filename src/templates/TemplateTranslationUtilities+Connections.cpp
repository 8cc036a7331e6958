/*
 * Finds which sides of a layout's frames face each other across a gap, records them as connection
 * bits on the frames, and moves those sides when the gap changes. The search for connections has
 * to run first: the gap functions and translateAndAlignTemplateLayout read the bits it leaves, and
 * a side without a bit is not moved by them. Distances are compared in template units, which
 * gapDistanceInTemplateUnits derives from a physical gap. Snapping edges that differ by up to one
 * unit is separate work that needs no bits; it consults the original layout so that a narrow gap
 * of the template is not closed.
 */
#include "TemplateTranslationUtilities.h"

#include <foundation/Utilities.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace TemplateTranslationUtilities {

namespace {

using Utilities::truncateValue;

bool hasBit(qint64 mask, qint64 bit)
{
    return (mask & bit) != 0;
}

// A rectangle by its four coordinates, so that facing edges of two frames can be subtracted
// directly. A negative width gives a right smaller than left; nothing here normalises it.
struct Edges
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

Edges edgesOf(const QRectF &rect)
{
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

// Moves the connected sides of one frame outward by the offsets (inward when negative).
QRectF adjustedRect(QRectF rect, qint64 connections, double horizontal, double vertical)
{
    double x = rect.x();
    double y = rect.y();
    double width = rect.width();
    double height = rect.height();
    // Moving the left or top side changes the origin and the size together, so that the opposite
    // side stays put; the right and bottom sides need the size alone. With x 100, width 200, both
    // horizontal sides connected and an offset of 5, the result is x 95 and width 210.
    if (hasBit(connections, LayoutFrame::ConnectionLeft)) {
        x -= horizontal;
        width += horizontal;
    }
    if (hasBit(connections, LayoutFrame::ConnectionTop)) {
        y -= vertical;
        height += vertical;
    }
    if (hasBit(connections, LayoutFrame::ConnectionRight))
        width += horizontal;
    if (hasBit(connections, LayoutFrame::ConnectionBottom))
        height += vertical;
    return QRectF(x, y, width, height);
}

bool connectionDistanceInRange(double distance, double maxGapDistance)
{
    // The lower bound is exclusive and the upper one inclusive: with a maximum of 10, a distance
    // of 10 counts, while a touching pair at distance 0 does not.
    const double rounded = truncateValue(distance, 3);
    return rounded > 0.1 && rounded <= maxGapDistance;
}

// Copies the rectangle into the caller's storage and returns its address, so the result is valid
// as long as that storage. Null means that the layout has no frame at this index, as can happen
// when two layouts matched by index differ in length.
const QRectF *frameRectAt(const TemplateLayout &layout, qsizetype index, QRectF &storage)
{
    if (index < 0 || index >= layout.arrayFrames().size())
        return nullptr;
    storage = layout.arrayFrames().at(index)->frame();
    return &storage;
}

// The frames each frame may connect to. A connection is found from one distance between
// opposite edges (a left edge and the other frame's right edge, and so on) that is within the
// gap and one unit of it, whatever the frames' places along the other axis; the frames whose
// opposite edges lie so near are found in sorted edges, so a layout of thousands of frames is
// not searched pair by pair.
class ConnectionCandidates
{
public:
    // The edges are copied once, here. Frames moved or added afterwards are not seen, so the
    // object has to be built anew after a change of geometry; a change of connection bits does not
    // matter to it.
    ConnectionCandidates(const QList<LayoutFramePtr> &frames, double maxGapDistance)
        // Well beyond what the single-precision rounding of the distance test can move.
        : m_reach((std::fabs(maxGapDistance) + 2.0) * (1.0 + 1e-6) + 1.0)
    {
        for (qsizetype i = 0; i < frames.size(); ++i) {
            const Edges e = edgesOf(frames.at(i)->frame());
            add(m_lefts, e.left, i);
            add(m_tops, e.top, i);
            add(m_rights, e.right, i);
            add(m_bottoms, e.bottom, i);
        }
        for (std::vector<Entry> *edges : {&m_lefts, &m_tops, &m_rights, &m_bottoms})
            std::sort(edges->begin(), edges->end());
    }

    /// The frames other than `index` that the frame of `edges` may connect to, in ascending order.
    const std::vector<qsizetype> &of(qsizetype index, const Edges &edges)
    {
        // The buffer is reused: the returned reference shows this result until the next call, so a
        // loop over it has to end before another frame is asked for.
        m_found.clear();
        if (std::isfinite(m_reach)) {
            // Each side is looked up among the opposite sides, matching the four distances that
            // getConnectionBitmaskForFrame tests. Another kind of pairing there would need its own
            // lookup here.
            collect(m_rights, edges.left);
            collect(m_bottoms, edges.top);
            collect(m_lefts, edges.right);
            collect(m_tops, edges.bottom);
        }
        // One frame can be found through several edges, and unique drops neighbouring duplicates
        // alone, so the sort has to come first. The ascending order also decides which of several
        // near frames claims a side, because a side already taken is skipped.
        std::sort(m_found.begin(), m_found.end());
        m_found.erase(std::unique(m_found.begin(), m_found.end()), m_found.end());
        m_found.erase(std::remove(m_found.begin(), m_found.end(), index), m_found.end());
        return m_found;
    }

private:
    struct Entry
    {
        double value;
        qsizetype index;
        bool operator<(const Entry &other) const
        {
            // Equal values are ordered by index so that a search key with index -1 sorts before
            // the stored entries of the same value.
            return value < other.value || (value == other.value && index < other.index);
        }
    };

    // A side that is not finite is at no finite distance from any other: it never connects.
    static void add(std::vector<Entry> &edges, double value, qsizetype index)
    {
        // Leaving these values out also keeps NaN away from the sort, whose comparison would not
        // be a valid ordering with it.
        if (std::isfinite(value))
            edges.push_back({value, index});
    }

    void collect(const std::vector<Entry> &edges, double around)
    {
        if (!std::isfinite(around))
            return;
        // Scans the window of m_reach to both sides, ends included. Around 500 with a reach of 13,
        // the scan starts at the first edge of 487 or more and stops after the last one of 513 or
        // less.
        auto it = std::lower_bound(edges.begin(), edges.end(), Entry{around - m_reach, -1});
        for (; it != edges.end() && it->value <= around + m_reach; ++it)
            m_found.push_back(it->index);
    }

    // How far from an edge its counterparts are looked for; a gap of 10 gives 12 * 1.000001 + 1,
    // about 13. It must not fall below the widest distance that isGapExistForDistance accepts, or
    // pairs would be dropped before they are tested.
    double m_reach;
    std::vector<Entry> m_lefts, m_tops, m_rights, m_bottoms;
    std::vector<qsizetype> m_found;
};

} // namespace

// Scales a physical gap by the ratio of template width to physical width. A gap of 0.125 at 300
// dpi is 37.5 dots; with a spread 2048 units wide and a physical width of 6000, that makes 37.5 *
// 2048 / 6000 = 12.8 units. An empty result means that no conversion exists, which is not the same
// as a distance of 0.
std::optional<double> gapDistanceInTemplateUnits(double gap, qint64 dpi,
                                                 const TemplateLayout &layout)
{
    // Zero is answered before the physical width is looked at, so a layout without one can still
    // be searched for touching frames.
    if (gap == 0.0)
        return 0.0;
    const double physicalWidth = layout.physicalSpreadSize().width();
    if (physicalWidth == 0.0 || !std::isfinite(physicalWidth))
        return std::nullopt;
    const double distance = gap * double(dpi) * layout.spreadSize().width() / physicalWidth;
    if (!std::isfinite(distance))
        return std::nullopt;
    return distance;
}

// With lessMaxDetection, distances above 0.1 and up to the maximum count, so touching frames do
// not. Without it, the distance has to be near the maximum: the floor turns a difference of less
// than one unit into 0, so for a maximum of 10 a distance of 10.5 matches and 11 does not.
bool isGapExistForDistance(double distance, double maxDistance, bool lessMaxDetection)
{
    if (lessMaxDetection)
        return distance > 0.1 && distance <= maxDistance;
    return std::floor(truncateValue(std::fabs(distance - maxDistance), 1)) <= 0.1;
}

// Trying the distance one unit lower and one higher widens the tolerance from just under one unit
// to just under two. For a maximum of 10, 11.5 matches through 11.5 - 1 = 10.5, while 12 fails all
// three tests.
bool isGapExistForAlignment(double distance, double maxDistance)
{
    return isGapExistForDistance(distance - 1, maxDistance, false)
           || isGapExistForDistance(distance, maxDistance, false)
           || isGapExistForDistance(distance + 1, maxDistance, false);
}

// Adds bits to both masks and keeps those already set, so a caller can carry one mask through
// several calls. The result tells whether this call connected something, not whether the masks
// hold a bit.
bool getConnectionBitmaskForFrame(const QRectF &frame, qint64 &frameBitmask,
                                  const QRectF &thatRelatesToInnerFrame, qint64 &innerFrameBitmask,
                                  double maxGapDistance, bool lessMaxDetection)
{
    const Edges f = edgesOf(frame);
    const Edges g = edgesOf(thatRelatesToInnerFrame);
    // The sign is dropped, so the distances below can be written with the outer frame's edge first
    // on all four sides.
    const auto gapExists = [&](double distance) {
        return isGapExistForDistance(truncateValue(std::fabs(distance), 3), maxGapDistance,
                                     lessMaxDetection);
    };
    bool found = false;
    const auto test = [&](double distance, qint64 innerGuard, qint64 frameBit, qint64 innerBit) {
        // The inner frame's side is the one guarded against a second connection. The outer frame's
        // side may match several frames, as when a tall frame faces two stacked ones. When the
        // guard stops a test, the outer frame gets no bit from it either.
        if (hasBit(innerFrameBitmask, innerGuard) || !gapExists(distance))
            return;
        frameBitmask |= frameBit;
        innerFrameBitmask |= innerBit;
        found = true;
    };
    test(f.left - g.right, LayoutFrame::ConnectionRight, LayoutFrame::ConnectionLeft,
         LayoutFrame::ConnectionRight);
    test(f.top - g.bottom, LayoutFrame::ConnectionBottom, LayoutFrame::ConnectionTop,
         LayoutFrame::ConnectionBottom);
    test(f.right - g.left, LayoutFrame::ConnectionLeft, LayoutFrame::ConnectionRight,
         LayoutFrame::ConnectionLeft);
    test(f.bottom - g.top, LayoutFrame::ConnectionTop, LayoutFrame::ConnectionBottom,
         LayoutFrame::ConnectionTop);
    return found;
}

// Adds bits to the frames in place and clears none: bits from an earlier search remain and block
// their sides in this one.
void findConnectionsForTemplateLayout(TemplateLayout &layout, double defaultGapDistance,
                                      bool lessMaxDetection, qint64 dpi)
{
    // Without a physical width the gap has no size in template units: nothing is connected,
    // so no later gap change moves a side.
    const std::optional<double> distance =
        gapDistanceInTemplateUnits(defaultGapDistance, dpi, layout);
    if (!distance)
        return;
    // The half unit gives slack at the upper end, so a gap of 12.8 admits distances up to about
    // 13.3. The other mode needs none here, as isGapExistForDistance has a tolerance of its own.
    const double maxGapDistance =
        lessMaxDetection ? truncateValue(*distance + 0.5, 1) : truncateValue(*distance, 1);
    const QList<LayoutFramePtr> &frames = layout.arrayFrames();
    // The pairs are visited in the order of the full comparison (a side already connected is
    // not connected again); only pairs that cannot connect are left out.
    ConnectionCandidates candidates(frames, maxGapDistance);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        LayoutFrame &frame = *frames.at(i);
        // The frame's bits gather in a local value and are written back after the inner loop. That
        // loses nothing, because the candidates leave out index i and the loop writes to the other
        // frames.
        qint64 frameBits = frame.connections();
        // A near pair comes up twice, once from each frame. If it connected on the first visit,
        // its bits stop the second one; if the inner side was taken then, the pair can still
        // connect with the roles swapped.
        for (const qsizetype j : candidates.of(i, edgesOf(frame.frame()))) {
            LayoutFrame &other = *frames.at(j);
            qint64 otherBits = other.connections();
            getConnectionBitmaskForFrame(frame.frame(), frameBits, other.frame(), otherBits,
                                         maxGapDistance, lessMaxDetection);
            other.setConnections(otherBits);
        }
        frame.setConnections(frameBits);
    }
}

void findConnectionsForDesignerTemplateLayout(TemplateLayout &layout, double defaultGapDistance,
                                              bool *allIsZeroGap)
{
    Q_UNUSED(defaultGapDistance);
    const QList<LayoutFramePtr> &frames = layout.arrayFrames();
    // This return comes before allIsZeroGap is written, so the caller's own value stands for a
    // layout of fewer than two frames.
    if (frames.size() < 2)
        return;
    // A frame with connections recorded makes it no layout of zero gaps; otherwise it is one
    // when some pair of frames touches (and not two full-bleed pages meeting at the fold).
    bool allZero = std::all_of(frames.cbegin(), frames.cend(), [](const LayoutFramePtr &frame) {
        return frame->connections() == LayoutFrame::NoConnectionRecorded;
    });
    bool anyTouch = false;
    std::optional<ConnectionCandidates> candidates;
    // The loop below tests allZero before it reads the candidates, so the optional is filled
    // wherever it is dereferenced.
    if (allZero)
        candidates.emplace(frames, 0.0);
    for (qsizetype i = 0; allZero && i < frames.size(); ++i) {
        const LayoutFrame &frame = *frames.at(i);
        for (const qsizetype j : candidates->of(i, edgesOf(frame.frame()))) {
            const LayoutFrame &other = *frames.at(j);
            // Fresh local masks make this a mere probe: the frames stay unchanged, and no earlier
            // match blocks a side.
            qint64 frameBits = LayoutFrame::NoConnectionRecorded;
            qint64 otherBits = LayoutFrame::NoConnectionRecorded;
            if (!getConnectionBitmaskForFrame(frame.frame(), frameBits, other.frame(), otherBits,
                                              0.0, false)) {
                continue;
            }
            anyTouch = true;
            // Two full-bleed pages meeting at the fold touch, but are no zero-gap layout.
            const bool meetAtFold = (frame.hasBleedOnLeft() && other.hasBleedOnRight())
                                    || (frame.hasBleedOnRight() && other.hasBleedOnLeft());
            if (frames.size() == 2 && meetAtFold)
                allZero = false;
        }
    }
    // This also runs when no pair touched, and then finds nothing to connect. The dpi has no
    // effect, since a gap of 0 is converted without it.
    if (allZero)
        findConnectionsForTemplateLayout(layout, 0.0, false, 300);
    if (allIsZeroGap)
        *allIsZeroGap = allZero && anyTouch;
}

TemplateLayoutPtr translateTemplateLayout(const TemplateLayout &layout, double withNewGapsDistance,
                                          double oldGapsDistance)
{
    // Each of two facing sides takes half the change, so together they alter the gap by all of it.
    // From a gap of 20 to one of 10 the half is 5: sides at 100 and 120 move to 105 and 115. A
    // wider new gap makes the half negative, and the sides draw back.
    const double half = (oldGapsDistance - withNewGapsDistance) / 2.0;
    TemplateLayoutPtr translated = layout.copy();
    for (const LayoutFramePtr &frame : translated->arrayFrames()) {
        const QRectF moved = adjustedRect(frame->frame(), frame->connections(), half, half);
        frame->setFrame(Utilities::roundFrameComponents(moved, 1));
    }
    return translated;
}

void restoreGapForLayoutFrames(const QList<LayoutFramePtr> &layoutFrames, double oldGapDistance,
                               double newGapDistance)
{
    // The same halving as in translateTemplateLayout, but applied to the given frames in place and
    // without rounding.
    const double offset = (oldGapDistance - newGapDistance) / 2.0;
    adjustLayoutFramesGap(layoutFrames, offset, offset);
}

void restoreGapForLayoutFrames(const QList<LayoutFramePtr> &layoutFrames,
                               double requiredGapDistance, const QSizeF &resizeGapScale)
{
    adjustLayoutFramesGap(layoutFrames, requiredGapDistance * (resizeGapScale.width() - 1) / 2.0,
                          requiredGapDistance * (resizeGapScale.height() - 1) / 2.0);
}

void adjustLayoutFramesGap(const QList<LayoutFramePtr> &layoutFrames, double horizontalOffset,
                           double verticalOffset)
{
    for (const LayoutFramePtr &frame : layoutFrames) {
        frame->setFrame(
            adjustedRect(frame->frame(), frame->connections(), horizontalOffset, verticalOffset));
    }
}

bool checkIfFrameHasLeftToRightConnection(const QRectF &frame,
                                          const QRectF &thatRelatesToInnerFrame,
                                          double maxGapDistance)
{
    // Both orders are tried, so it does not matter which of the two frames is on the left.
    // Touching frames give false, as their distance is not above 0.1.
    const Edges f = edgesOf(frame);
    const Edges g = edgesOf(thatRelatesToInnerFrame);
    return connectionDistanceInRange(std::fabs(f.right - g.left), maxGapDistance)
           || connectionDistanceInRange(std::fabs(f.left - g.right), maxGapDistance);
}

bool checkIfFrameHasTopToBottomConnection(const QRectF &frame,
                                          const QRectF &thatRelatesToInnerFrame,
                                          double maxGapDistance)
{
    const Edges f = edgesOf(frame);
    const Edges g = edgesOf(thatRelatesToInnerFrame);
    return connectionDistanceInRange(std::fabs(f.bottom - g.top), maxGapDistance)
           || connectionDistanceInRange(std::fabs(f.top - g.bottom), maxGapDistance);
}

// True for a difference small enough to be snapped away: 0.4 and 1 qualify, 1.2 is taken for a
// real distance, and 0 needs no work.
bool isEdgesMisaligned(double difference)
{
    const double magnitude = std::fabs(difference);
    return magnitude > 0 && magnitude <= 1;
}

// Snaps frame j to frame i for all ordered pairs, in place. Later pairs see the edges that earlier
// ones moved, so the result depends on the frame order. The original layout is matched by index
// and must list its frames in the same order; maxGapDistance is measured against that layout's
// frames.
void alignFrameInTemplateLayout(TemplateLayout &layout, const TemplateLayout &originalLayout,
                                double maxGapDistance)
{
    const QList<LayoutFramePtr> &frames = layout.arrayFrames();
    for (qsizetype i = 0; i < frames.size(); ++i) {
        for (qsizetype j = 0; j < frames.size(); ++j) {
            if (j == i)
                continue;
            const Edges a = edgesOf(frames.at(i)->frame());
            const QRectF stored = frames.at(j)->frame();
            const Edges b = edgesOf(stored);
            double x = stored.x();
            double y = stored.y();
            double width = stored.width();
            double height = stored.height();

            // All differences come from the edges as stored before this pair, and the changes add
            // up in the local values. If a.top is 100 and b.top 100.4, y drops by 0.4 and the
            // height grows by 0.4, so the bottom stays.
            if (const double v = a.top - b.top; isEdgesMisaligned(v)) {
                y += v;
                height -= v;
            }
            if (const double v = a.bottom - b.bottom; isEdgesMisaligned(v))
                height += v;
            if (const double v = a.left - b.left; isEdgesMisaligned(v)) {
                x += v;
                width -= v;
            }
            if (const double v = a.right - b.right; isEdgesMisaligned(v))
                width += v;

            // Edges across a real gap of the template are left apart.
            QRectF originalA;
            QRectF originalB;
            // Without a counterpart in the original layout there is no gap to respect, and the
            // edges are snapped.
            const bool known = frameRectAt(originalLayout, i, originalA)
                               && frameRectAt(originalLayout, j, originalB);
            // Frame j is taken as the right or lower neighbour here. The mirrored case comes up
            // when the two indices swap roles, so of two adjoining frames it is the right or lower
            // one that moves.
            if (const double v = a.right - b.left;
                isEdgesMisaligned(v)
                && !(known
                     && checkIfFrameHasLeftToRightConnection(originalA, originalB,
                                                             maxGapDistance))) {
                x += v;
                width -= v;
            }
            if (const double v = a.bottom - b.top;
                isEdgesMisaligned(v)
                && !(known
                     && checkIfFrameHasTopToBottomConnection(originalA, originalB,
                                                             maxGapDistance))) {
                y += v;
                height -= v;
            }
            frames.at(j)->setFrame(QRectF(x, y, width, height));
        }
    }
}

// Scales the frames, snaps them, sets the gaps between connected frames to the required width, and
// snaps again. The connection bits must already be in the layout, because this function reads them
// and finds none itself.
TemplateLayoutPtr translateAndAlignTemplateLayout(const TemplateLayout &layout,
                                                  const TemplateLayout &originalLayout,
                                                  double scaleFactor, double requiredGapDistance,
                                                  double maxGapDistance)
{
    TemplateLayoutPtr aligned = layout.copy();
    for (const LayoutFramePtr &frame : aligned->arrayFrames()) {
        const QRectF rect = frame->frame();
        frame->setFrame(Utilities::roundFrameComponents(
            QRectF(rect.x() * scaleFactor, rect.y() * scaleFactor, rect.width() * scaleFactor,
                   rect.height() * scaleFactor)));
    }

    alignFrameInTemplateLayout(*aligned, originalLayout, maxGapDistance);

    const double g = requiredGapDistance;
    const auto gapMatches = [g](double distance) {
        return isGapExistForAlignment(distance, g) || (g == 0 && distance > 0 && distance <= 1);
    };
    const auto isOpen = [g](double d, double ad) { return d < 0 || (ad == 0 && g > 0 && d <= 0); };

    const QList<LayoutFramePtr> &frames = aligned->arrayFrames();
    for (qsizetype i = 0; i < frames.size(); ++i) {
        for (qsizetype j = 0; j < frames.size(); ++j) {
            if (j == i)
                continue;
            // Read anew for each pair, since an earlier pair may have moved either frame. Both
            // axes below work from these values, so a horizontal change does not affect the
            // vertical test.
            const QRectF a = frames.at(i)->frame();
            const QRectF b = frames.at(j)->frame();
            const qint64 aBits = frames.at(i)->connections();
            const qint64 bBits = frames.at(j)->connections();
            const Edges ae = edgesOf(a);
            const Edges be = edgesOf(b);
            double x = b.x();
            double y = b.y();
            double width = b.width();
            double height = b.height();

            const bool bOnRight = hasBit(aBits, LayoutFrame::ConnectionRight)
                                  && hasBit(bBits, LayoutFrame::ConnectionLeft);
            const bool bOnLeft = hasBit(aBits, LayoutFrame::ConnectionLeft)
                                 && hasBit(bBits, LayoutFrame::ConnectionRight);
            if (bOnRight || bOnLeft) {
                const double d = bOnRight ? ae.right - be.left : ae.left - be.right;
                const double ad = std::fabs(d);
                // The top edge of b has to lie within the height of a, widened by the distance and
                // one unit: for a from 100 to 300 and a distance of 11.5, between 87.5 and 312.5.
                const bool alongside = b.y() >= a.y() - ad - 1 && b.y() <= ae.bottom + ad + 1;
                if (isOpen(d, ad) && alongside && gapMatches(ad)) {
                    const double delta = ad - g;
                    // With a required gap of 10 and b starting 11.5 to the right of a, delta is
                    // 1.5: b's left edge moves back by 1.5 and its right edge stays. Touching
                    // frames with a required gap of 1.5 give a delta of -1.5, which opens the gap.
                    if (bOnRight) {
                        x -= delta;
                        width += delta;
                    } else {
                        width += delta;
                    }
                }
            }

            const bool bBelow = hasBit(aBits, LayoutFrame::ConnectionBottom)
                                && hasBit(bBits, LayoutFrame::ConnectionTop);
            const bool bAbove = hasBit(aBits, LayoutFrame::ConnectionTop)
                                && hasBit(bBits, LayoutFrame::ConnectionBottom);
            if (bBelow || bAbove) {
                // A frame above changes only when it touches: its distance is taken unsigned.
                const double d = bBelow ? ae.bottom - be.top : std::fabs(ae.top - be.bottom);
                const double ad = std::fabs(d);
                const bool alongside = b.x() >= a.x() - ad - 1 && b.x() <= ae.right + ad + 1;
                if (isOpen(d, ad) && alongside && gapMatches(ad)) {
                    const double delta = ad - g;
                    if (bBelow) {
                        y -= delta;
                        height += delta;
                    } else {
                        height += delta;
                    }
                }
            }
            frames.at(j)->setFrame(QRectF(x, y, width, height));
        }
    }

    // Setting the gaps can leave edges that should line up a fraction apart, so they are snapped
    // once more.
    alignFrameInTemplateLayout(*aligned, originalLayout, maxGapDistance);
    return aligned;
}

QRectF alignFrame(const QRectF &frame, const QRectF &toEnclosingBoundingBox)
{
    // Each edge is judged by itself and the size follows from the edges at the end. A left edge at
    // 0.6 in a box starting at 0 goes to 0, and the frame grows by 0.6 because its right edge
    // stays.
    const Edges f = edgesOf(frame);
    const Edges box = edgesOf(toEnclosingBoundingBox);
    Edges result = f;
    if (isEdgesMisaligned(box.left - f.left))
        result.left = box.left;
    if (isEdgesMisaligned(box.top - f.top))
        result.top = box.top;
    if (isEdgesMisaligned(box.right - f.right))
        result.right = box.right;
    if (isEdgesMisaligned(box.bottom - f.bottom))
        result.bottom = box.bottom;
    return QRectF(result.left, result.top, result.right - result.left, result.bottom - result.top);
}

QRectF getBoundingBoxOfTemplateLayout(const TemplateLayout &layout)
{
    // The minima start at the largest 32-bit integer so that ordinary frame edges replace them; a
    // layout without frames keeps them. The maxima start at 0 and therefore do not go below it,
    // even for frames at negative coordinates.
    double left = 2147483647.0;
    double top = 2147483647.0;
    double right = 0;
    double bottom = 0;
    for (const LayoutFramePtr &frame : layout.arrayFrames()) {
        const Edges edges = edgesOf(frame->frame());
        left = std::min(left, edges.left);
        top = std::min(top, edges.top);
        right = std::max(right, edges.right);
        bottom = std::max(bottom, edges.bottom);
    }
    return QRectF(left, top, right, bottom);
}

} // namespace TemplateTranslationUtilities
