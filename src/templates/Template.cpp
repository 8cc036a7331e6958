/*
 * Translates a template's frame list to and from its contents strings and answers which positions
 * have priority. The compact form counts runs of a type letter, as in "2h1v*"; the expanded form
 * spends two characters on each frame, the letter and then a star or a space, as in "h h v*".
 * Priority lookups index into the expanded form, so that pairing must hold wherever it is built.
 * Adding a frame reads priority from the text, and generating the strings writes it back from the
 * frames.
 */
#include "Template.h"
#include "Frame.h"

#include <QRegularExpression>

namespace LayerOrdering {

namespace {

// The expansion only serves the priority lookup; a count far beyond any template is a broken
// code and is not spelled out.
constexpr qint64 kMaxExpandedFrames = 4096;

} // namespace

Template::Template(int id, const QString &contentsString, int backgroundAlignment)
    : m_id(id)
    , m_contentsString(contentsString)
    , m_expandedContents(expandContentsString(contentsString))
    , m_backgroundAlignment(backgroundAlignment)
{
}

Template::~Template() = default;

QString Template::expandContentsString(const QString &contentsString)
{
    static const QRegularExpression groups(
        QStringLiteral("([0-9]+[hvs]{1}\\*{0,1})([0-9]+[hvs]{1}\\*{0,1})([0-9]+[hvs]{1}\\*{0,1})"
                       "|([0-9]+[hvs]{1}\\*{0,1})([0-9]+[hvs]{1}\\*{0,1})"
                       "|([0-9]+[hvs]{1}\\*{0,1})"));
    // The longest alternative is tried first, so up to three groups are taken. "2h1v*" matches the
    // second alternative and fills captures 4 and 5; captures 1 to 3 stay empty and are skipped
    // below.
    const QRegularExpressionMatch match = groups.match(contentsString);
    QString expanded;
    if (!match.hasMatch())
        return expanded;
    qint64 frames = 0;
    for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
        const QStringView text = match.capturedView(group);
        if (text.isEmpty())
            continue;
        const bool starred = text.endsWith(QLatin1Char('*'));
        const QStringView body = starred ? text.chopped(1) : text;
        const QChar letter = body.back();
        bool fits = false;
        // A count too large for 64 bits fails the conversion and its group is skipped, as is a
        // count of 0; later groups are still expanded.
        const qint64 count = body.chopped(1).toLongLong(&fits);
        if (!fits || count <= 0)
            continue;
        // The limit is shared by all groups: after "5000h" has used 4096, a following group adds
        // nothing.
        const qint64 allowed = qMin(count, kMaxExpandedFrames - frames);
        const QString pair = QString(letter) + (starred ? QLatin1Char('*') : QLatin1Char(' '));
        expanded += pair.repeated(int(allowed));
        frames += allowed;
    }
    return expanded;
}

// The frame must not be null. It is appended before its priority is looked up, because its
// position is the last index, and the raw pointer is taken before the move empties the argument.
Frame *Template::addFrame(std::unique_ptr<Frame> frame)
{
    Frame *added = frame.get();
    m_ownedFrames.push_back(std::move(frame));
    m_frames.append(added);
    added->setPriority(isPriorityFrame(m_frames.size() - 1));
    return added;
}

// Replaces the order only: ownership stays with m_ownedFrames, and the priority flags set by
// addFrame are not recomputed.
void Template::setFrames(const QList<Frame *> &frames)
{
    m_frames = frames;
}

bool Template::isPriorityFrame(qsizetype position) const
{
    // The mark is the second character of the pair: in "h h v*" position 2 reads index 5, the
    // star. With a background frame the same pair belongs to position 3. Positions past the text
    // have no priority.
    qsizetype index = 2 * position + 1;
    if (hasBackgroundFrame()) {
        // The expanded contents do not describe the background frame.
        if (position == 0)
            return false;
        index = 2 * position - 1;
    }
    return index >= 0 && index < m_expandedContents.length()
           && m_expandedContents.at(index) == QLatin1Char('*');
}

qsizetype Template::templatePositionNumber(const Frame *frame) const
{
    return m_frames.indexOf(const_cast<Frame *>(frame));
}

// Follows the current list order and recognises the background frame by order number 0, so order
// and numbers must be settled before the call.
void Template::generateContentsStrings()
{
    QString expanded;
    for (const Frame *frame : std::as_const(m_frames)) {
        if (hasBackgroundFrame() && frame->orderNumber() == 0)
            continue;
        expanded += frame->type() + (frame->priority() ? QLatin1Char('*') : QLatin1Char(' '));
    }
    m_expandedContents = expanded;
    m_contentsString = compressContentsString(expanded);
}

// Joins only neighbouring equal letters: "h h v*" becomes "2h1v", but "h v h " becomes "1h1v1h".
// Stars are dropped, so priority survives only in the expanded text.
QString Template::compressContentsString(const QString &expandedContents)
{
    QString compressed;
    QChar current;
    int run = 0;
    for (const QChar character : expandedContents) {
        if (character == QLatin1Char(' ') || character == QLatin1Char('*'))
            continue;
        if (run > 0 && character == current) {
            ++run;
            continue;
        }
        if (run > 0)
            compressed += QString::number(run) + current;
        current = character;
        run = 1;
    }
    // The loop writes a run when the letter changes, so the last one is still pending here; empty
    // input leaves run at 0 and gives an empty string.
    if (run > 0)
        compressed += QString::number(run) + current;
    return compressed;
}

} // namespace LayerOrdering
