/*
 * Turns frame letters, frame rectangles and match counts into candidate codes, image moves and
 * scores for choosing a template. Both letter-based placements work greedily: they start from each
 * image in turn, give every image the first free frame that accepts it, and keep the cheapest
 * complete run. The fast one checks lengths, hands bytes to a core that returns packed integers,
 * then unpacks and sorts them; the character-based one builds its moves directly. The geometry
 * variant pairs frames by rectangle, and its dictionary overload converts to rectangles first.
 * Scoring uses plain counts and margins, independent of the placements. No state survives a call.
 */
#include "TemplatePickingUtilities.h"

#include <foundation/Utilities.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Bound set by the quint8 length and the low byte of a packed move. With 255 letters the highest
// frame position is 254, which still fits that byte.
constexpr int kMaximumLetters = 255;

// A letter with count zero is left out, so (1, 0, 2) gives "1h2s"; three zeros give an empty name.
QString countedName(qint64 horizontals, qint64 verticals, qint64 squares)
{
    QString name;
    if (horizontals > 0)
        name += QString::number(horizontals) + QLatin1Char('h');
    if (verticals > 0)
        name += QString::number(verticals) + QLatin1Char('v');
    if (squares > 0)
        name += QString::number(squares) + QLatin1Char('s');
    return name;
}

// Latin-1 bytes of the letters: one byte per letter, as the placement counts them.
QByteArray lettersAsBytes(const QString &letters)
{
    return letters.toLatin1();
}

// Reverses the packing of rearrangedSpreadDistance: 513 is 2 * 256 + 1, so image 2 goes to frame
// 1. The image position must lie inside `spread`, because its letter is read from there.
ImageMove unpackMove(quint32 packed, const QByteArray &spread)
{
    const qint64 image = qint64(packed >> 8);
    return ImageMove{.index = image,
                     .newIndex = qint64(packed & 0xFF),
                     .content = QString(QLatin1Char(spread.at(image)))};
}

float floatValue(const QVariantMap &frame, const char *key)
{
    return frame.value(QString::fromLatin1(key)).toFloat();
}

// A missing key reads as 0, so an incomplete dictionary still yields a rectangle and takes part in
// the comparison.
QRectF rectFromFrameDictionary(const QVariant &value)
{
    const QVariantMap frame = value.toMap();
    return QRectF(floatValue(frame, "frame_x"), floatValue(frame, "frame_y"),
                  floatValue(frame, "frame_width"), floatValue(frame, "frame_height"));
}

// Values in single precision, their difference too, the comparison in double precision.
bool isCloseComponent(double a, double b)
{
    const float difference = float(a) - float(b);
    return std::fabs(double(difference)) < 0.1;
}

bool isSameGeometry(const QRectF &a, const QRectF &b)
{
    return isCloseComponent(a.x(), b.x()) && isCloseComponent(a.y(), b.y())
           && isCloseComponent(a.width(), b.width()) && isCloseComponent(a.height(), b.height());
}

// Truncates instead of rounding: 2 of 3 gives 66. A zero whole is answered before the division.
qint64 wholePercent(qint64 part, qint64 whole)
{
    if (whole == 0)
        return 0;
    const float ratio = float(part) / float(whole);
    return qint64(ratio * 100.0f);
}

} // namespace

QVariantMap ImageMove::toVariantMap() const
{
    QVariantMap move{{QStringLiteral("index"), index}, {QStringLiteral("newIndex"), newIndex}};
    if (content)
        move.insert(QStringLiteral("content"), *content);
    return move;
}

QVariantMap RearrangementResult::toVariantMap() const
{
    QVariantList moves;
    moves.reserve(rearrages.size());
    for (const ImageMove &move : rearrages)
        moves.append(move.toVariantMap());
    return {{QStringLiteral("rearrages"), moves}, {QStringLiteral("distance"), distance}};
}

namespace TemplatePickingUtilities {

// Classes 0 and 1 double as indexes into the two-element budget arrays of the placement. Class 2
// has no budget, so callers test for less than 2 before indexing.
int idByChar(char character)
{
    if (character == 'h')
        return 0;
    if (character == 'v')
        return 1;
    return 2;
}

QStringList generatePossibleTemplatesWithName(const QString &name)
{
    const QMap<QString, qint64> components = Utilities::layoutNameComponentsFromFormattedCode(name);
    const bool hasLetter = components.contains(QStringLiteral("h"))
                           || components.contains(QStringLiteral("v"))
                           || components.contains(QStringLiteral("s"));
    if (!hasLetter)
        return {};

    const qint64 horizontals = components.value(QStringLiteral("h"), 0);
    const qint64 verticals = components.value(QStringLiteral("v"), 0);
    const qint64 squares = components.value(QStringLiteral("s"), 0);
    const qint64 total = horizontals + verticals + squares;

    // The name goes in exactly as it was passed, not rebuilt from its counts.
    QStringList candidates{name};
    for (qint64 h = horizontals; h >= 0; --h) {
        for (qint64 v = verticals; v >= 0; --v) {
            // This pair would describe the spread's own code again, which already heads the list.
            // For "3s" it is the only pair, so the list holds just the name.
            if (h == horizontals && v == verticals)
                continue;
            // The frames taken from h and v reappear as squares, so the total never changes. For
            // "2h1v" with h = 1 and v = 0, 3 - 1 - 0 gives two squares.
            candidates.append(countedName(h, v, total - h - v));
        }
    }
    return candidates;
}

qint32 rearrangedSpreadDistance(const char *spread, const char *templateLetters, quint8 length,
                                std::vector<quint32> *bestMoves)
{
    const int n = length;
    // Cleared before the first return, so a caller that reuses its vector finds no old moves when
    // nothing can be placed.
    if (bestMoves)
        bestMoves->clear();
    // An empty spread counts as placed, with distance 0 and no moves.
    if (n == 0)
        return 0;

    // Budget of class c: images of that orientation that must go into square frames.
    int budgets[2] = {0, 0};
    std::vector<int> templateClasses(n);
    std::vector<int> spreadClasses(n);
    for (int i = 0; i < n; ++i) {
        spreadClasses[i] = idByChar(spread[i]);
        templateClasses[i] = idByChar(templateLetters[i]);
        // The difference of the two counts: spread "hhv" against template "shv" leaves a budget of
        // 1 for h and 0 for v.
        if (spreadClasses[i] < 2)
            ++budgets[spreadClasses[i]];
        if (templateClasses[i] < 2)
            --budgets[templateClasses[i]];
    }

    qint32 bestDistance = RearrangementResult::kNoPlacement;
    std::vector<char> used(n);
    std::vector<quint32> moves;
    moves.reserve(n);

    // The start matters because earlier images get first pick. For "hhh" in "hhh", start 0 costs
    // 0, while start 1 sends images 1, 2, 0 to frames 0, 1, 2 and costs 1 + 1 + 2 = 4.
    for (int start = 0; start < n; ++start) {
        // Each start spends its own copy; the counts in `budgets` must stay untouched for the next
        // one.
        int copied[2] = {budgets[0], budgets[1]};
        std::fill(used.begin(), used.end(), 0);
        moves.clear();
        qint64 distance = 0;
        bool complete = true;

        for (int l = 0; l < n; ++l) {
            const int image = (l + start) % n;
            const int c = spreadClasses[image];
            int received = -1;
            for (int p = 0; p < n; ++p) {
                if (used[p])
                    continue;
                // Frames are scanned by position, not by preference: a square standing before a
                // frame of the image's own class is taken first if budget remains. In "shv", the
                // first h of "hhv" takes the square and the second takes the h frame.
                if (templateClasses[p] == c) {
                    received = p;
                    break;
                }
                if (templateClasses[p] == 2 && c < 2 && copied[c] > 0) {
                    --copied[c];
                    received = p;
                    break;
                }
            }
            // The run goes on but can no longer win, since `complete` stays false until the next
            // start.
            if (received < 0) {
                complete = false;
                continue;
            }
            used[received] = 1;
            distance += std::abs(image - received);
            moves.push_back((quint32(image) << 8) | quint32(received));
        }

        // The strict comparison keeps the earliest start on a tie. With at most 255 images, each
        // moving at most 254 places, the sum fits easily in 32 bits.
        if (complete && distance < bestDistance) {
            bestDistance = qint32(distance);
            if (bestMoves)
                *bestMoves = moves;
        }
    }
    return bestDistance;
}

std::optional<RearrangementResult> fastRearrangedSpreadDistanceWithTemplate(
    const QString &templateLetters, const QString &spreadLetters)
{
    // Must come before the call below: the core reads both strings up to one shared length, and
    // the cast to quint8 would wrap a longer size.
    if (templateLetters.size() != spreadLetters.size() || spreadLetters.size() > kMaximumLetters)
        return std::nullopt;

    const QByteArray spread = lettersAsBytes(spreadLetters);
    const QByteArray frames = lettersAsBytes(templateLetters);
    std::vector<quint32> packed;
    RearrangementResult result;
    result.distance = rearrangedSpreadDistance(spread.constData(), frames.constData(),
                                               quint8(spread.size()), &packed);
    if (!result.hasPlacement())
        return result;

    // The core delivers moves in placement order, beginning at the winning start. Image positions
    // are unique, so sorting the packed values gives strict image order.
    std::sort(packed.begin(), packed.end()); // image position is the high part
    for (quint32 move : packed)
        result.rearrages.append(unpackMove(move, spread));
    return result;
}

std::optional<RearrangementResult> rearrangedSpreadDistanceWithTemplate(
    const QString &templateLetters, const QString &spreadLetters)
{
    if (templateLetters.size() != spreadLetters.size() || spreadLetters.size() > kMaximumLetters)
        return std::nullopt;

    const QByteArray spread = lettersAsBytes(spreadLetters);
    const QByteArray frames = lettersAsBytes(templateLetters);
    const int n = int(spread.size());

    // Budgets can be negative here. An h frame accepts only h images, so with equal lengths a
    // template with more h frames than the spread has h images leaves a frame empty and an image
    // unplaced. Such a template ends without a placement, whatever the squares take; the same
    // holds for v.
    const int horizontalBudget = int(spread.count('h')) - int(frames.count('h'));
    const int verticalBudget = int(spread.count('v')) - int(frames.count('v'));

    RearrangementResult best;
    // Stays in place when no start completes, and also for two empty strings, where the loop does
    // not run.
    best.distance = RearrangementResult::kNoPlacement;
    std::vector<char> used(n);

    for (int start = 0; start < n; ++start) {
        int budgetH = horizontalBudget;
        int budgetV = verticalBudget;
        std::fill(used.begin(), used.end(), 0);
        QList<ImageMove> moves;
        qint64 distance = 0;
        bool complete = true;

        for (int l = 0; l < n; ++l) {
            const int image = (l + start) % n;
            const char letter = spread.at(image);
            int received = -1;
            for (int p = 0; p < n; ++p) {
                if (used[p])
                    continue;
                const char frame = frames.at(p);
                // Compares the characters themselves, not classes, so a letter other than h, v or
                // s fits only an identical frame letter.
                if (frame == letter) {
                    received = p;
                    break;
                }
                // A negative budget (more template frames of the orientation than images)
                // never reaches zero, so squares keep taking those images.
                if (frame == 's' && letter == 'h' && budgetH != 0) {
                    --budgetH;
                    received = p;
                    break;
                }
                if (frame == 's' && letter == 'v' && budgetV != 0) {
                    --budgetV;
                    received = p;
                    break;
                }
            }
            if (received < 0) {
                complete = false;
                continue;
            }
            used[received] = 1;
            distance += std::abs(image - received);
            moves.append(ImageMove{
                .index = image, .newIndex = received, .content = QString(QLatin1Char(letter))});
        }

        // Ties go to the earliest start, as in the fast placement.
        if (complete && distance < best.distance) {
            best.distance = qint32(distance);
            best.rearrages = moves;
        }
    }

    if (!best.hasPlacement())
        best.rearrages.clear();
    std::sort(best.rearrages.begin(), best.rearrages.end(),
              [](const ImageMove &a, const ImageMove &b) { return a.index < b.index; });
    return best;
}

RearrangementResult rearrangedDictionaryWithLayoutFrames(
    const QList<QRectF> &layoutFrames, const QList<QRectF> &rearrangedLayoutFrames)
{
    RearrangementResult result;
    qint64 distance = 0;
    for (qsizetype i = 0; i < layoutFrames.size(); ++i) {
        for (qsizetype j = 0; j < rearrangedLayoutFrames.size(); ++j) {
            // Target frames are not marked as taken, so two source frames of nearly equal geometry
            // can both go to the same j.
            if (!isSameGeometry(layoutFrames.at(i), rearrangedLayoutFrames.at(j)))
                continue;
            result.rearrages.append(ImageMove{.index = i, .newIndex = j, .content = std::nullopt});
            distance += std::llabs(i - j);
            break;
        }
    }
    // Sums matched frames only. Unmatched frames add nothing, so a distance of 0 can also mean
    // that no frame found a counterpart; compare the number of moves with the number of frames to
    // tell these apart.
    result.distance = qint32(distance);
    return result;
}

// List order is kept during conversion, so the indexes in the moves are also positions in the
// dictionaries passed in.
RearrangementResult rearrangedDictionaryWithLayoutFrames(const QVariantList &layoutFrames,
                                                         const QVariantList &rearrangedLayoutFrames)
{
    QList<QRectF> before;
    QList<QRectF> after;
    for (const QVariant &frame : layoutFrames)
        before.append(rectFromFrameDictionary(frame));
    for (const QVariant &frame : rearrangedLayoutFrames)
        after.append(rectFromFrameDictionary(frame));
    return rearrangedDictionaryWithLayoutFrames(before, after);
}

qint64 calculateMatchingFramesWithName(const QString &name, const QString &nonExactTemplateName)
{
    const QMap<QString, qint64> first = Utilities::layoutNameComponentsFromFormattedCode(name);
    const QMap<QString, qint64> second =
        Utilities::layoutNameComponentsFromFormattedCode(nonExactTemplateName);
    qint64 matching = 0;
    for (const char *letter : {"h", "v", "s"}) {
        const QString key = QString::fromLatin1(letter);
        // The count in `name` only decides whether a letter takes part and does not cap the sum:
        // "2h1v" against "1h2s" gives 1, while "1h1s" against "3h" gives 3.
        if (first.contains(key))
            matching += second.value(key, 0);
    }
    return matching;
}

QVariantMap calculateMatchScoresWithTemplateInfo(const QVariantMap &templateInfo)
{
    const qint64 matchingFrames = templateInfo.value(QStringLiteral("matchingFrames")).toLongLong();
    const qint64 framesCount = templateInfo.value(QStringLiteral("framesCount")).toLongLong();
    const qint64 matchingPriority =
        templateInfo.value(QStringLiteral("matchingPriority")).toLongLong();
    const float marginDeltaTop = templateInfo.value(QStringLiteral("marginDeltaTop")).toFloat();
    const float marginDeltaBottom =
        templateInfo.value(QStringLiteral("marginDeltaBottom")).toFloat();

    const qint64 matchScore = wholePercent(matchingFrames, framesCount);
    const qint64 priorityScore = wholePercent(matchingPriority, framesCount);

    qint64 marginsScore = 0;
    // The full score needs both deltas to be exactly zero; equal but nonzero deltas go to the
    // other branch. There, a difference of 0.1 or more leaves the score at 0.
    if (marginDeltaTop == 0.0f && marginDeltaBottom == 0.0f) {
        marginsScore = 100;
    } else {
        const float delta = std::fabs(marginDeltaBottom - marginDeltaTop);
        if (delta < 0.1)
            marginsScore = qint64((0.1 - delta) / 0.1) * 40 + 40;
    }

    // The weighted sum is truncated once, at the end. Match 66, priority 33 and margins 100 give
    // 33 + 8.25 + 25 = 66.25, stored as 66. The favor score is a constant 0 and has no weight in
    // the sum.
    const qint64 combinedScore = qint64(double(matchScore) * 0.5 + double(priorityScore) * 0.25
                                        + double(marginsScore) * 0.25);
    return {{QStringLiteral("matchScore"), matchScore},
            {QStringLiteral("priorityScore"), priorityScore},
            {QStringLiteral("marginsScore"), marginsScore},
            {QStringLiteral("favorScore"), qint64(0)},
            {QStringLiteral("combinedScore"), combinedScore}};
}

qint64 calculateMatchingPriorityWithSpreadContent(const QString &spreadContent,
                                                  const QString &templateContent)
{
    // Takes its text by value, so the caller's strings stay intact. Removing letters closes the
    // gaps, and positions are then counted in what remains: "h*v" and "*hs" both become "*" and
    // match once. Other characters, such as blanks, stay and still occupy a position.
    auto withoutLetters = [](QString text) {
        text.remove(QLatin1Char('h'));
        text.remove(QLatin1Char('v'));
        text.remove(QLatin1Char('s'));
        return text;
    };
    const QString spread = withoutLetters(spreadContent);
    const QString layout = withoutLetters(templateContent);
    const qsizetype length = std::min(spread.size(), layout.size());
    qint64 matching = 0;
    for (qsizetype i = 0; i < length; ++i) {
        if (spread.at(i) == QLatin1Char('*') && layout.at(i) == QLatin1Char('*'))
            ++matching;
    }
    return matching;
}

} // namespace TemplatePickingUtilities
