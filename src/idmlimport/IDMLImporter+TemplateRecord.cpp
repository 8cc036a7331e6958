// The template record made from the frames of one spread or page, and its analysis: background
// frame, name strings, hash, usage, layout flags, bounding box, order and connections.
#include "IDMLImporter.h"

#include "IDMLDocument.h"

#include <foundation/Utilities.h>
#include <platform/KeyedArchive.h>
#include <templates/TemplateTranslationUtilities.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Frames by each of their edges, sorted, so that the frames whose facing edge lies near a
// given coordinate are found by binary search.
class IDMLEdgeIndex
{
public:
    // Stores each edge coordinate with the index of its frame. The lists are sorted once here and
    // not changed afterwards, which the binary search in collect relies on.
    explicit IDMLEdgeIndex(const QList<QRectF> &rects)
    {
        for (qsizetype i = 0; i < rects.size(); ++i) {
            const QRectF &r = rects.at(i);
            m_left.push_back({r.x(), i});
            m_top.push_back({r.y(), i});
            m_right.push_back({r.x() + r.width(), i});
            m_bottom.push_back({r.y() + r.height(), i});
        }
        for (std::vector<Entry> *list : {&m_left, &m_top, &m_right, &m_bottom})
            std::sort(list->begin(), list->end());
    }

    // The frames that may connect to `r` within `gap`, in index order, each once.
    void candidatesFor(const QRectF &r, double gap, QList<qsizetype> *out) const
    {
        out->clear();
        // A little beyond the gap: the test itself rounds the distances.
        const double reach = std::abs(gap) + 0.01;
        // Each lookup pairs an edge of r with the opposite edges of the other frames, such as its
        // left side with their right sides. Overlap along the other axis is not checked, so the
        // result may hold frames that do not connect in the end.
        collect(m_right, r.x(), reach, out);
        collect(m_bottom, r.y(), reach, out);
        collect(m_left, r.x() + r.width(), reach, out);
        collect(m_top, r.y() + r.height(), reach, out);
        // A frame placed diagonally at a corner is found through two edges, and duplicates must be
        // adjacent for std::unique to drop them.
        std::sort(out->begin(), out->end());
        out->erase(std::unique(out->begin(), out->end()), out->end());
    }

private:
    using Entry = std::pair<double, qsizetype>;

    static void collect(const std::vector<Entry> &list, double at, double reach,
                        QList<qsizetype> *out)
    {
        // A NaN or infinite coordinate has no neighbours, and the range comparisons below would be
        // meaningless for it.
        if (!std::isfinite(at))
            return;
        // The index -1 sorts before every real index, so an entry lying exactly on the lower limit
        // is still included. For at 100 and reach 5.01 the range runs from 94.99 to 105.01.
        auto it = std::lower_bound(list.begin(), list.end(), Entry{at - reach, -1});
        for (; it != list.end() && it->first <= at + reach; ++it)
            out->append(it->second);
    }

    std::vector<Entry> m_left;
    std::vector<Entry> m_top;
    std::vector<Entry> m_right;
    std::vector<Entry> m_bottom;
};

QRectF idmlFrameRect(const QVariantMap &frame)
{
    return GeometryText::rectFromString(frame.value(QStringLiteral("bounds")).toString());
}

// Frames less than 1 % of the spread width apart in x count as level.
constexpr double kIdmlLevelDistance = 20.48;

// Only x counts, y is ignored. Frames at 10 and 25 are level, so neither comes before the other,
// and 25 and 40 are level too, yet 10 comes before 40.
bool idmlComesBefore(const QVariantMap &first, const QVariantMap &second)
{
    const double a = idmlFrameRect(first).x();
    const double b = idmlFrameRect(second).x();
    return std::abs(a - b) >= kIdmlLevelDistance && a < b;
}

} // namespace

// Rounds to one decimal, for example "{{10.3, 0.0}, {512.0, 300.0}}" for an x of 10.26. Frames are
// stored and read back in this form, and contentHashFromRectangles hashes the text itself, so a
// change of format changes the hashes.
QString IDMLImporter::stringFromRect(const QRectF &rect)
{
    return QString::asprintf("{{%.1f, %.1f}, {%.1f, %.1f}}", rect.x(), rect.y(), rect.width(),
                             rect.height());
}

// Builds the record from copies of the frames, so the caller's list stays unchanged. An empty list
// gives no template, and callers have to test for that.
std::optional<QVariantMap> IDMLImporter::createTemplateFromRectangles(
    const QList<QVariantMap> &frames, const QVariantMap &parentSpread, qint32 pageSide,
    qint64 categoryType, bool builtUsingFacingPages) const
{
    if (frames.isEmpty())
        return std::nullopt;
    QList<QVariantMap> copies = frames;
    // Frames of a right page arrive in spread coordinates and are moved to start at the page's own
    // left edge. With a spread 2048 wide, an x of 1100 becomes 76.
    if (pageSide == PageSideRight) {
        for (QVariantMap &copy : copies) {
            QRectF rect = idmlFrameRect(copy);
            rect.translate(-m_spreadSize.width() / 2, 0);
            copy.insert(QStringLiteral("bounds"), stringFromRect(rect));
        }
    }

    const double width = pageSide == PageSideSpread ? m_spreadSize.width()
                                                    : m_spreadSize.width() / 2;
    qint64 backgroundType = 0;
    // The first frame counts as a background when any later frame overlaps it; sharing just an
    // edge is not an overlap. On a page 1024 wide, a first frame from 0 to 600 touches only the
    // left edge and gives 2. Touching only the right edge gives 3, both or neither gives 1, and no
    // overlap leaves 0.
    const QRectF first = idmlFrameRect(copies.first());
    for (qsizetype i = 1; i < copies.size(); ++i) {
        if (!first.intersects(idmlFrameRect(copies.at(i))))
            continue;
        const bool touchesLeft = std::abs(first.x()) < 0.01;
        const bool touchesRight = std::abs(first.x() + first.width() - width) < 0.01;
        if (touchesLeft && !touchesRight)
            backgroundType = 2;
        else if (!touchesLeft && touchesRight)
            backgroundType = 3;
        else
            backgroundType = 1;
        // The type depends on the first frame alone, so one overlapping frame settles it.
        break;
    }

    QVariantMap record;
    record.insert(QStringLiteral("backgroundFrameType"), backgroundType);
    // Copied only when present, so the record itself still shows whether there was an identifier;
    // createFlipedTemplate tests for that.
    if (parentSpread.contains(QStringLiteral("SpreadUUID")))
        record.insert(QStringLiteral("SpreadUUID"), parentSpread.value(QStringLiteral("SpreadUUID")));
    if (parentSpread.contains(QStringLiteral("DisplayName")))
        record.insert(QStringLiteral("displayName"),
                      parentSpread.value(QStringLiteral("DisplayName")));
    // Must run before Contents is filled, since it writes the connection masks into the copies.
    findAndWriteConnectionsForRectangles(copies);
    QVariantList contents;
    for (const QVariantMap &copy : std::as_const(copies))
        contents.append(copy);
    record.insert(QStringLiteral("Contents"), contents);
    record.insert(QStringLiteral("BoundingBox"), stringFromRect(boundingBoxFromRectangles(copies)));
    record.insert(QStringLiteral("LocationSortedFrames"), sortedRectangles(copies));
    // The callback runs before the call returns, so it can hold record by reference.
    getSpreadInfoStringsWithRectagles(
        frames, qint32(backgroundType),
        [&record](const QString &name, const QString &contentsString, const QString &expanded) {
            record.insert(QStringLiteral("NameString"), name);
            record.insert(QStringLiteral("ContentsString"), contentsString);
            record.insert(QStringLiteral("ExpandedString"), expanded);
        });
    // Taken from the shifted copies, so the same layout on a left and on a right page gives the
    // same hash.
    record.insert(QStringLiteral("ContentsHash"), contentHashFromRectangles(copies));
    // Left out when no frame carries a tag, which differs from a Usage of 0.
    if (const std::optional<qint64> usage = usageWithRectangles(copies, pageSide))
        record.insert(QStringLiteral("Usage"), *usage);
    record.insert(QStringLiteral("PagesCategory"), categoryType);
    record.insert(QStringLiteral("isFullBleedLayout"),
                  isFullBleedLayout(copies, !builtUsingFacingPages));
    record.insert(QStringLiteral("is3to2Ratio"), scanRectaglesForRatio(copies));
    record.insert(QStringLiteral("isFullSpreadLayoutKey"), isFullSpreadLayout(copies));
    const QVariantList pageNumbers = parentSpread.value(QStringLiteral("pageNumbers")).toList();
    // Keeps the first page number only; the duplicates report derives the second one of a spread.
    if (!pageNumbers.isEmpty())
        record.insert(QStringLiteral("pageNumbers"), pageNumbers.first().toLongLong());
    record.insert(QStringLiteral("FileName"), parentSpread.value(QStringLiteral("FileName")));
    record.insert(QStringLiteral("SourceFileSpreadNumber"),
                  parentSpread.value(QStringLiteral("SourceFileSpreadNumber")));
    return record;
}

// Describes the layout by frame shape. Frames h, h and a priority v give the name "2h1v", the code
// "h h v" and the expanded string "h h v*". In the expanded string each frame takes two
// characters, so a space stays at the end if the last frame has no priority.
void IDMLImporter::getSpreadInfoStringsWithRectagles(const QList<QVariantMap> &frames,
                                                     qint32 spreadBackgroundType,
                                                     const SpreadInfoCompletion &completionBlock)
{
    qint64 counts[3] = {0, 0, 0};
    QString code;
    QString expanded;
    static const char kLetters[] = {'h', 'v', 's'};
    // A nonzero background type means the first frame is the background, which is left out of the
    // counts and strings.
    for (qsizetype i = spreadBackgroundType != 0 ? 1 : 0; i < frames.size(); ++i) {
        const QVariantMap &frame = frames.at(i);
        const qint32 type = Utilities::layoutFrameTypeWithFrame(idmlFrameRect(frame));
        // The clamp keeps an unexpected type within the three letters and counters.
        const QChar letter = QLatin1Char(kLetters[std::clamp(type, 0, 2)]);
        ++counts[std::clamp(type, 0, 2)];
        code += letter;
        code += QLatin1Char(' ');
        expanded += letter;
        const qint64 tag = frame.value(QStringLiteral("Tag"), qint64(0)).toLongLong();
        expanded += tag == IDMLFrameTagPriority ? QLatin1Char('*') : QLatin1Char(' ');
    }
    // Removes the last separator; on an empty string this does nothing.
    code.chop(1);
    QString name;
    if (counts[0] != 0)
        name += QStringLiteral("%1h").arg(counts[0]);
    if (counts[1] != 0)
        name += QStringLiteral("%1v").arg(counts[1]);
    if (counts[2] != 0)
        name += QStringLiteral("%1s").arg(counts[2]);
    if (completionBlock)
        completionBlock(name, Utilities::layoutNameFromNotFormattedCode(code), expanded);
}

// True when a frame crosses the middle of the spread or has an edge near it but not on it. With a
// middle of 1024, a frame ending at 1000 is 24 away and counts, while one ending exactly at 1024
// does not.
bool IDMLImporter::isFullSpreadLayout(const QList<QVariantMap> &frames) const
{
    const double mid = m_spreadSize.width() / 2;
    for (const QVariantMap &frame : frames) {
        const QRectF r = idmlFrameRect(frame);
        const double a = std::abs(mid - r.x());
        const double b = std::abs(mid - (r.x() + r.width()));
        if ((a > 0 && a < 51.2) || (b > 0 && b < 51.2) || (r.x() < mid && mid < r.x() + r.width()))
            return true;
    }
    return false;
}

bool IDMLImporter::isFullBleedLayout(const QList<QVariantMap> &frames, bool isPageBased) const
{
    // A layout of three or more frames is not full bleed, however the frames lie.
    if (frames.isEmpty() || frames.size() > 2)
        return false;
    const QSizeF size = isPageBased ? m_pageSize : m_spreadSize;
    const double w = size.width();
    const double h = size.height();
    const double mid = double(std::round(float(m_spreadSize.width() / 2)));
    // The float 0.1 is slightly larger than the double 0.1, so an edge one tenth off, the smallest
    // step in the stored bounds, still passes.
    const double t = double(0.1f);
    for (const QVariantMap &frame : frames) {
        const QRectF r = idmlFrameRect(frame);
        const double right = r.x() + r.width();
        const double bottom = r.y() + r.height();
        // The left and top edges have an upper limit only, so a frame that starts outside the page
        // still counts as long as its right and bottom edges fit.
        const bool whole =
            r.x() <= t && r.y() <= t && std::abs(right - w) <= t && std::abs(bottom - h) <= t;
        const bool leftHalf =
            r.x() <= t && r.y() <= t && std::abs(right - w / 2) <= t && std::abs(bottom - h) <= t;
        const bool rightHalf = std::abs(r.x() - mid) <= t && std::abs(r.y()) <= t
                               && std::abs(right - w) <= t && std::abs(bottom - h) <= t;
        if (!whole && !leftHalf && !rightHalf)
            return false;
    }
    return true;
}

// Gives 1 only if every frame is close to 3:2 in either orientation: 600 by 400 and 400 by 600
// both have a ratio of 1.5. A square frame is not counted but is still part of the total, so one
// square makes the result 0.
qint64 IDMLImporter::scanRectaglesForRatio(const QList<QVariantMap> &frames)
{
    qsizetype count = 0;
    for (const QVariantMap &frame : frames) {
        const QRectF r = idmlFrameRect(frame);
        const qint32 type = Utilities::layoutFrameTypeWithFrame(r);
        if (type == Utilities::LayoutFrameTypeSquare)
            continue;
        const double longSide = std::max(r.width(), r.height());
        const double shortSide = std::min(r.width(), r.height());
        const double ratio = Utilities::truncateValue(longSide / shortSide, 2);
        if (ratio >= 1.45 && ratio <= 1.55)
            ++count;
    }
    return count == frames.size() ? 1 : 0;
}

// The last two values are the right and bottom edges, not a size: frames from 100 to 300 and from
// 400 to 900 give x 100 and width 900. flipRectString relies on this when it mirrors within the
// bounding box, so both must change together.
QRectF IDMLImporter::boundingBoxFromRectangles(const QList<QVariantMap> &frames)
{
    double minX = INT_MAX;
    double minY = INT_MAX;
    double maxX = 0;
    double maxY = 0;
    for (const QVariantMap &frame : frames) {
        const QRectF r = idmlFrameRect(frame);
        minX = std::min(minX, r.x());
        minY = std::min(minY, r.y());
        maxX = std::max(maxX, r.x() + r.width());
        maxY = std::max(maxY, r.y() + r.height());
    }
    return QRectF(minX, minY, maxX, maxY);
}

QVariantList IDMLImporter::sortedRectangles(const QList<QVariantMap> &frames)
{
    // An insertion sort that only asks whether one frame comes before another: the level
    // band makes the comparison intransitive, which a library sort may not be given.
    QList<QVariantMap> sorted;
    sorted.reserve(frames.size());
    for (const QVariantMap &frame : frames) {
        // An entry carries only the bounds and, where there is one, the ContentID; tags and
        // connections play no part in comparing layouts.
        QVariantMap entry{{QStringLiteral("bounds"), frame.value(QStringLiteral("bounds"))}};
        if (frame.contains(QStringLiteral("ContentID")))
            entry.insert(QStringLiteral("ContentID"), frame.value(QStringLiteral("ContentID")));
        qsizetype position = sorted.size();
        // Stops at the first frame it does not come before, so level frames keep their incoming
        // order. With x values 10, 25, 0 the last one passes 25, stops at 10, and the result is
        // 10, 0, 25.
        while (position > 0 && idmlComesBefore(entry, sorted.at(position - 1)))
            --position;
        sorted.insert(position, entry);
    }
    QVariantList result;
    result.reserve(sorted.size());
    for (const QVariantMap &entry : std::as_const(sorted))
        result.append(entry);
    return result;
}

// Joins the bounds in list order, so the same frames in another order give another hash.
QString IDMLImporter::contentHashFromRectangles(const QList<QVariantMap> &frames)
{
    QString joined;
    for (const QVariantMap &frame : frames)
        joined += frame.value(QStringLiteral("bounds")).toString();
    return Utilities::stringMD5HashWithString(joined);
}

// Gives -1 for a spread, 1 for left pages only, 2 for right pages only and 0 for any other tag.
// The first frame with a tag decides, and later tags are not looked at.
std::optional<qint64> IDMLImporter::usageWithRectangles(const QList<QVariantMap> &frames,
                                                        qint32 pageSide)
{
    if (pageSide == PageSideSpread)
        return -1;
    for (const QVariantMap &frame : frames) {
        const QVariant tag = frame.value(QStringLiteral("Tag"));
        if (!tag.isValid())
            continue;
        switch (tag.toLongLong()) {
        case IDMLFrameTagRightSideOnly:
            return 2;
        case IDMLFrameTagLeftSideOnly:
            return 1;
        default:
            return 0;
        }
    }
    return std::nullopt;
}

void IDMLImporter::findAndWriteConnectionsForRectangles(QList<QVariantMap> &frames) const
{
    const QString key = QStringLiteral("FrameConnection");
    const float gap = m_currentlibraryProperties.value(QStringLiteral("gap_width")).toFloat();
    const double physicalWidth = m_physicalSpreadSize.width();
    // Converts the library's gap to spread units. A gap of 0.125 with a physical width of 6000 and
    // a spread of 2048 gives 12.8, or 13.3 with the half unit added below. Without a physical
    // width the division is avoided and only the half unit remains.
    const double gapUnits =
        physicalWidth > 0 ? 300.0 * double(gap) * m_spreadSize.width() / physicalWidth : 0.0;
    const double maxGap = Utilities::truncateValue(gapUnits + 0.5, 1);
    const double half = Utilities::truncateValue(maxGap / 2, 1);
    // Parses the bounds once, as the loops below read them repeatedly.
    QList<QRectF> rects;
    rects.reserve(frames.size());
    for (const QVariantMap &frame : std::as_const(frames))
        rects.append(idmlFrameRect(frame));
    // Two frames connect only where an edge of one lies within the gap of the facing edge of
    // the other: each frame is compared with the frames that edge lookups find, in the order
    // the full comparison would take them (the masks depend on it), never with every frame.
    const IDMLEdgeIndex edges(rects);
    QList<qsizetype> candidates;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        // Starts from the stored mask, which may already hold bits written while an earlier frame
        // was handled.
        qint64 mask = frames.at(i).value(key, qint64(0)).toLongLong();
        edges.candidatesFor(rects.at(i), maxGap, &candidates);
        for (const qsizetype j : std::as_const(candidates)) {
            // A frame narrower than the gap turns up among its own candidates.
            if (j == i)
                continue;
            qint64 other = frames.at(j).value(key, qint64(0)).toLongLong();
            TemplateTranslationUtilities::getConnectionBitmaskForFrame(rects.at(i), mask,
                                                                       rects.at(j), other, maxGap,
                                                                       true);
            // Stored at once, so that frame j starts from this mask when its own turn comes.
            frames[j].insert(key, other);
        }
        const QRectF &r = rects.at(i);
        // Marks edges that stop just short of the page border. With a page 1024 wide and a half
        // gap of 6.6, a frame ending at 1020 gets 8 and one starting at 3 gets 2. A frame flush
        // with the border, within 0.1, gets neither.
        const double d = std::abs(r.x() + r.width() - m_pageSize.width());
        if (half > d && d > 0.1)
            mask |= 8;
        if (half > r.x() && r.x() > 0.1)
            mask |= 2;
        frames[i].insert(key, mask);
    }
}
