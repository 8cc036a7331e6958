/*
 * Turns a JSON album design into a template library: it reads the layouts, computes every frame
 * rectangle, checks the result and describes it as nested variant maps. designLibrary() comes
 * first. It parses each layout expression into a tree of rows, columns and frames, fits that tree
 * into a page or spread box in whole tenths of a unit, and stores the rectangles in template
 * units. The reading functions share one DesignContext, which carries the scale, the gap, the page
 * size and the error list. checkLibrary() and libraryDescription() then work on the finished
 * DesignedLibrary alone, and neither changes it.
 */
#include "LibraryDesign.h"

#include <librarydb/DBLibraryWrapper.h>

#include <foundation/Utilities.h>
#include <platform/KeyedArchive.h>

#include <nlohmann/json.hpp>

#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using ordered_json = nlohmann::ordered_json;

namespace LibraryDesign {

namespace {

// Positions are whole tenths of a template unit while a layout is made, so that every gap
// comes out exactly equal and the written rectangles need one decimal at most.
using Tenths = qint64;

// A rectangle in tenths. For spread layouts x counts from the left edge of the spread, so the
// right page begins at the page width; for page layouts it counts from the left edge of the page.
struct Box
{
    Tenths x = 0;
    Tenths y = 0;
    Tenths width = 0;
    Tenths height = 0;
};

// value = a * argument + b
struct Affine
{
    // Relates the width and height of a node: a collects the frame proportions and b the gaps,
    // which do not scale. Two 3:2 frames side by side with a gap of 10 have width = 3 * height +
    // 10.
    double a = 0;
    double b = 0;
    double at(double argument) const { return a * argument + b; }
    // Solves value = a * argument + b for the argument. It needs a nonzero a, which holds here
    // because frame aspects are positive and sums of them stay positive. The example above becomes
    // height = width / 3 - 10 / 3.
    Affine inverse() const { return Affine{1.0 / a, -b / a}; }
};

// One element of a layout expression. Only a Frame uses aspect and isPriority, and only a Row or
// Column uses children. The parser gives each group at least one child, which the size() - 1 gap
// counts below rely on.
struct Node
{
    enum Kind { Frame, Row, Column };
    Kind kind = Frame;
    double aspect = 1.0; // width / height of a frame
    bool isPriority = false;
    std::vector<Node> children;
};

// --- Expressions ----------------------------------------------------------------------------

class ExpressionParser
{
public:
    // Recursive descent over expressions such as "row(h*, col(v, 3:2))". m_position is the single
    // cursor, and the methods move it forward without ever going back, so one parser object serves
    // for one parse() call.
    explicit ExpressionParser(const QString &text)
        : m_text(text)
    {
    }

    std::optional<Node> parse(QString *error)
    {
        std::optional<Node> node = parseNode(error);
        skipBlanks();
        // Text left over after a complete node is an error, otherwise "h v" would quietly lose its
        // second frame. The error string is written only on failure.
        if (node && m_position != m_text.size()) {
            *error = QStringLiteral("unexpected \"%1\" at %2")
                         .arg(m_text.mid(m_position))
                         .arg(m_position);
            return std::nullopt;
        }
        return node;
    }

private:
    void skipBlanks()
    {
        while (m_position < m_text.size() && m_text.at(m_position).isSpace())
            ++m_position;
    }

    // Consumes the character if it comes next after any blanks. The blanks stay skipped even when
    // it returns false, so a position in an error message points at the offending character.
    bool take(QChar character)
    {
        skipBlanks();
        if (m_position < m_text.size() && m_text.at(m_position) == character) {
            ++m_position;
            return true;
        }
        return false;
    }

    std::optional<double> number()
    {
        skipBlanks();
        const qsizetype start = m_position;
        while (m_position < m_text.size()
               && (m_text.at(m_position).isDigit() || m_text.at(m_position) == QLatin1Char('.')))
            ++m_position;
        bool ok = false;
        const double value = m_text.mid(start, m_position - start).toDouble(&ok);
        if (!ok || !(value > 0))
            return std::nullopt;
        return value;
    }

    std::optional<Node> parseNode(QString *error)
    {
        skipBlanks();
        for (const auto &[word, kind] : {std::pair{QStringLiteral("row"), Node::Row},
                                         std::pair{QStringLiteral("col"), Node::Column}}) {
            // mid() yields a shorter string near the end of the text, so the comparison just fails
            // there. Neither word starts with h, v or s, so testing them first does not hide a
            // shorthand frame.
            if (m_text.mid(m_position, word.size()) != word)
                continue;
            m_position += word.size();
            if (!take(QLatin1Char('('))) {
                *error = QStringLiteral("\"(\" expected after %1 at %2").arg(word).arg(m_position);
                return std::nullopt;
            }
            Node group;
            group.kind = kind;
            // The body runs before any comma is looked for, so "row()" fails inside parseNode()
            // and an empty group cannot arise. Each nested group adds one level of recursion.
            do {
                std::optional<Node> child = parseNode(error);
                if (!child)
                    return std::nullopt;
                group.children.push_back(std::move(*child));
            } while (take(QLatin1Char(',')));
            if (!take(QLatin1Char(')'))) {
                *error = QStringLiteral("\")\" expected at %1").arg(m_position);
                return std::nullopt;
            }
            return group;
        }
        return parseFrame(error);
    }

    std::optional<Node> parseFrame(QString *error)
    {
        Node frame;
        skipBlanks();
        // At the end of the text this is a null character, which matches no shorthand and falls
        // through to the number branch, where the missing shape is reported.
        const QChar shorthand = m_position < m_text.size() ? m_text.at(m_position) : QChar();
        if (shorthand == QLatin1Char('h') || shorthand == QLatin1Char('v')
            || shorthand == QLatin1Char('s')) {
            ++m_position;
            // Aspect is width over height, so h is 3:2, v is 2:3 and s is 1:1.
            frame.aspect = shorthand == QLatin1Char('h')   ? 1.5
                           : shorthand == QLatin1Char('v') ? 2.0 / 3.0
                                                           : 1.0;
        } else {
            const std::optional<double> width = number();
            if (!width || !take(QLatin1Char(':'))) {
                *error =
                    QStringLiteral("a frame shape (w:h, h, v or s) expected at %1").arg(m_position);
                return std::nullopt;
            }
            const std::optional<double> height = number();
            if (!height) {
                *error = QStringLiteral("a frame height expected at %1").arg(m_position);
                return std::nullopt;
            }
            frame.aspect = *width / *height;
        }
        // A star after the shape marks a priority frame, as in "h*" or "3:2 *". Groups cannot
        // carry one.
        frame.isPriority = take(QLatin1Char('*'));
        return frame;
    }

    QString m_text;
    qsizetype m_position = 0;
};

// --- Sizes and placement -----------------------------------------------------------------------

Affine widthForHeight(const Node &node, double gap);

// Gives the height a node takes at a given width, as a linear function. In a column all children
// share the width, so their heights add up together with the gaps. In a row the children share the
// height instead, so the width function is built and inverted. The two functions call each other,
// but the recursion ends because widthForHeight() handles a row directly and moves on to its
// children.
Affine heightForWidth(const Node &node, double gap)
{
    switch (node.kind) {
    case Node::Frame:
        return Affine{1.0 / node.aspect, 0};
    case Node::Row:
        // For row(h, v) with a gap of 10, width = (1.5 + 0.667) * height + 10. Inverted, a width
        // of 660 gives a height of 300, which splits into frames 450 and 200 wide plus the gap.
        return widthForHeight(node, gap).inverse();
    case Node::Column: {
        Affine sum{0, gap * double(node.children.size() - 1)};
        for (const Node &child : node.children) {
            const Affine part = heightForWidth(child, gap);
            sum.a += part.a;
            sum.b += part.b;
        }
        return sum;
    }
    }
    return {};
}

// The mirror image of heightForWidth(): rows add up the widths of their children, and columns are
// solved through the inverse. A change to one of the two must be matched in the other.
Affine widthForHeight(const Node &node, double gap)
{
    switch (node.kind) {
    case Node::Frame:
        return Affine{node.aspect, 0};
    case Node::Column:
        return heightForWidth(node, gap).inverse();
    case Node::Row: {
        // There is one gap fewer than there are children, so a group with a single child adds
        // none.
        Affine sum{0, gap * double(node.children.size() - 1)};
        for (const Node &child : node.children) {
            const Affine part = widthForHeight(child, gap);
            sum.a += part.a;
            sum.b += part.b;
        }
        return sum;
    }
    }
    return {};
}

// Shares `total` out in whole tenths in proportion to `ideal` (largest remainders).
std::optional<std::vector<Tenths>> distribute(Tenths total, const std::vector<double> &ideal)
{
    double sum = 0;
    for (double value : ideal) {
        // Written as a negated comparison so that NaN is refused too. A negative ideal size arises
        // when the gaps inside a child alone exceed the space it has.
        if (!(value > 0))
            return std::nullopt;
        sum += value;
    }
    if (total <= 0)
        return std::nullopt;
    std::vector<Tenths> shares(ideal.size());
    std::vector<std::pair<double, size_t>> remainders;
    Tenths given = 0;
    for (size_t i = 0; i < ideal.size(); ++i) {
        const double exact = double(total) * ideal[i] / sum;
        // Rounding down first means the shares cannot exceed the total, apart from floating-point
        // noise, and what is missing is handed out below. For a total of 10 and three equal ideals
        // each share is 3 and one tenth is left.
        shares[i] = Tenths(std::floor(exact));
        given += shares[i];
        remainders.emplace_back(exact - std::floor(exact), i);
    }
    // The largest fractions come first. The stable sort keeps equal fractions in child order, so
    // the same design always gives the same rectangles; in the example the leftover tenth goes to
    // the first child, giving 4, 3, 3.
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    // Adds one tenth at a time until the shares sum to exactly the total. The modulo keeps the
    // index in range should rounding leave more tenths than there are shares.
    for (size_t k = 0; given < total; ++k, ++given)
        ++shares[remainders[k % remainders.size()].second];
    for (Tenths share : shares) {
        // A child whose share rounds down to nothing would become an empty frame, so the whole
        // split is refused.
        if (share <= 0)
            return std::nullopt;
    }
    return shares;
}

// A frame after placement. declaredAspect keeps the proportion written in the expression so that
// addFrames() can compare it with the shape that came out.
struct PlacedFrame
{
    Box box;
    bool isPriority = false;
    double declaredAspect = 1.0;
};

// Divides the box among the children of a node, recursively, and appends the frames in reading
// order of the expression. The children and the gaps fill the box exactly, so the proportions hold
// only as far as the box suits the node. On failure out may already hold some frames, and the
// caller must discard them.
bool place(const Node &node, const Box &box, Tenths gap, std::vector<PlacedFrame> &out)
{
    if (node.kind == Node::Frame) {
        out.push_back(PlacedFrame{box, node.isPriority, node.aspect});
        return true;
    }
    const bool isRow = node.kind == Node::Row;
    const Tenths along = isRow ? box.width : box.height;
    const Tenths across = isRow ? box.height : box.width;
    // The gaps are taken off before anything is shared out, so they keep their exact width and the
    // frames alone absorb rounding and stretching.
    const Tenths available = along - gap * Tenths(node.children.size() - 1);
    std::vector<double> ideal;
    for (const Node &child : node.children) {
        // Asks each child for its natural length at the box's size across the group. When the box
        // has the node's own proportions these lengths already add up to the available space;
        // otherwise distribute() scales them all by the same factor.
        const Affine size =
            isRow ? widthForHeight(child, double(gap)) : heightForWidth(child, double(gap));
        ideal.push_back(size.at(double(across)));
    }
    const std::optional<std::vector<Tenths>> shares = distribute(available, ideal);
    if (!shares)
        return false;
    Tenths position = isRow ? box.x : box.y;
    for (size_t i = 0; i < node.children.size(); ++i) {
        Box part = box;
        if (isRow) {
            part.x = position;
            part.width = (*shares)[i];
        } else {
            part.y = position;
            part.height = (*shares)[i];
        }
        if (!place(node.children[i], part, gap, out))
            return false;
        // The next child begins one gap after the end of this one. As everything is in integers,
        // the last child ends exactly on the edge of the box.
        position += (*shares)[i] + gap;
    }
    return true;
}

// Exact keeps the written proportions, apart from rounding to tenths, and may leave part of the
// box empty. Fill uses the whole box and lets the frame shapes give way.
enum class Fit { Exact, Fill };

struct Alignment
{
    // -1 start (left/top), 0 centre, 1 end (right/bottom)
    int horizontal = 0;
    int vertical = 0;
};

// Where the block of an exact fit sits in its box.
Box alignedBlock(const Box &box, Tenths width, Tenths height, const Alignment &alignment)
{
    // The block must be no larger than the box, otherwise the free space turns negative and the
    // block sticks out.
    Box block{box.x, box.y, width, height};
    const Tenths freeWidth = box.width - width;
    const Tenths freeHeight = box.height - height;
    // Centring halves an integer, so an odd remainder of 5 tenths leaves 2 before the block and 3
    // after it.
    block.x += alignment.horizontal < 0 ? 0 : alignment.horizontal > 0 ? freeWidth : freeWidth / 2;
    block.y += alignment.vertical < 0 ? 0 : alignment.vertical > 0 ? freeHeight : freeHeight / 2;
    return block;
}

// For an exact fit the block first takes the full width of the box, and the full height instead if
// that makes it too tall. A single h frame in a box of 6000 x 3000 tenths would be 4000 high at
// full width, so it becomes 4500 x 3000 and is then aligned. Returns false if the node cannot be
// placed.
bool layOut(const Node &node, const Box &box, Tenths gap, Fit fit, const Alignment &alignment,
            std::vector<PlacedFrame> &out)
{
    if (fit == Fit::Fill)
        return place(node, box, gap, out);
    const Affine height = heightForWidth(node, double(gap));
    Tenths blockWidth = box.width;
    Tenths blockHeight = Tenths(std::llround(height.at(double(box.width))));
    if (blockHeight > box.height) {
        blockHeight = box.height;
        blockWidth = Tenths(std::llround(widthForHeight(node, double(gap)).at(double(box.height))));
    }
    // Gaps wider than the box make the linear functions go to zero or below, and such a block must
    // not reach place().
    if (blockWidth <= 0 || blockHeight <= 0)
        return false;
    return place(node, alignedBlock(box, blockWidth, blockHeight, alignment), gap, out);
}

// --- Reading the design ------------------------------------------------------------------------

char letterOfRect(const QRectF &rect)
{
    switch (Utilities::layoutFrameTypeWithFrame(rect)) {
    case Utilities::LayoutFrameTypeHorizontal:
        return 'h';
    case Utilities::LayoutFrameTypeVertical:
        return 'v';
    default:
        return 's';
    }
}

QRectF rectOf(const Box &box)
{
    return QRectF(double(box.x) / 10.0, double(box.y) / 10.0, double(box.width) / 10.0,
                  double(box.height) / 10.0);
}

// A missing key and a value that is not a string both come back as an empty string, so callers
// that require the text test for emptiness. It also copes with a JSON value that is not an object,
// as find() then returns end().
QString textOf(const ordered_json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return QString();
    return QString::fromStdString(found->get<std::string>());
}

// What the reading functions need to know about the design. It owns nothing: library and errors
// point at objects of designLibrary(), which must set both, and the scale, before any layout is
// read.
struct DesignContext
{
    DesignedLibrary *library = nullptr;
    double unitsPerInch = 0;
    Tenths gap = 0;
    Tenths pageWidth = 0;
    Tenths pageHeight = 0;
    double defaultMargin = 0; // inches
    QStringList *errors = nullptr;

    // Rounds to the nearest tenth. At 75 units an inch, half an inch is 37.5 units, or 375 tenths.
    Tenths tenthsOfInches(double inches) const
    {
        return Tenths(std::llround(inches * unitsPerInch * 10.0));
    }
    void fail(const QString &layoutId, const QString &message) const
    {
        errors->append(QStringLiteral("layout \"%1\": %2").arg(layoutId, message));
    }
};

// Reads words in any order. Each sets one axis, a later word replaces an earlier one on the same
// axis, and an axis not mentioned stays centred, so "center" changes nothing. An unknown word
// gives nullopt, which addFrames() reports.
std::optional<Alignment> alignmentOf(const QString &text, bool isRightPage)
{
    Alignment alignment;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("center"))
            continue;
        if (word == QLatin1String("top"))
            alignment.vertical = -1;
        else if (word == QLatin1String("bottom"))
            alignment.vertical = 1;
        else if (word == QLatin1String("left"))
            alignment.horizontal = -1;
        else if (word == QLatin1String("right"))
            alignment.horizontal = 1;
        else if (word == QLatin1String("outer"))
            alignment.horizontal = isRightPage ? 1 : -1;
        else if (word == QLatin1String("inner"))
            alignment.horizontal = isRightPage ? -1 : 1;
        else
            return std::nullopt;
    }
    return alignment;
}

// Lays out one expression into `box` and appends its frames (rectangles in template units).
bool addFrames(const DesignContext &context, const QString &layoutId, const QString &expression,
               const Box &box, Fit fit, const QString &alignText, bool isRightPage,
               DesignedLayout &layout)
{
    if (expression.trimmed().isEmpty())
        return true; // an empty page
    QString error;
    const std::optional<Node> node = ExpressionParser(expression).parse(&error);
    if (!node) {
        context.fail(layoutId, QStringLiteral("\"%1\": %2").arg(expression, error));
        return false;
    }
    const std::optional<Alignment> alignment = alignmentOf(alignText, isRightPage);
    if (!alignment) {
        context.fail(layoutId, QStringLiteral("unknown alignment \"%1\"").arg(alignText));
        return false;
    }
    std::vector<PlacedFrame> placed;
    // The frames go into a local list first, so a fit that fails halfway adds nothing to the
    // layout.
    if (!layOut(*node, box, context.gap, fit, *alignment, placed)) {
        context.fail(layoutId, QStringLiteral("\"%1\" does not fit its box").arg(expression));
        return false;
    }
    for (const PlacedFrame &frame : placed) {
        const QRectF rect = rectOf(frame.box);
        const char letter = letterOfRect(rect);
        // Rebuilds the written shape as a rectangle 1000 high, so that both shapes are judged by
        // the same classification. The comparison is by letter, not by exact ratio: a filled box
        // may stretch a frame a little, but not turn a landscape frame into a square one, since
        // the letter decides which images the layout is counted for.
        const char declared = letterOfRect(QRectF(0, 0, frame.declaredAspect * 1000.0, 1000.0));
        if (letter != declared) {
            context.fail(layoutId, QStringLiteral("a frame written as '%1' came out %2 x %3 ('%4')")
                                       .arg(QChar::fromLatin1(declared))
                                       .arg(rect.width())
                                       .arg(rect.height())
                                       .arg(QChar::fromLatin1(letter)));
            return false;
        }
        layout.frames.append(DesignedFrame{rect, frame.isPriority, letter});
    }
    return true;
}

struct PageBoxes
{
    Box left;
    Box right;
};

// A missing margin takes the default of the design, while a value that is negative or not a number
// gives nullopt, so callers can tell the two apart.
std::optional<double> marginOf(const DesignContext &context, const ordered_json &entry)
{
    const auto found = entry.find("margin");
    if (found == entry.end())
        return context.defaultMargin;
    if (!found->is_number() || found->get<double>() < 0)
        return std::nullopt;
    return found->get<double>();
}

// "bleed": true, false, "left" or "right".
struct BleedSides
{
    bool left = false;
    bool right = false;
};

// A missing key means no bleed. Anything other than a boolean, "left" or "right" gives nullopt and
// makes the layout fail.
std::optional<BleedSides> bleedOf(const ordered_json &entry)
{
    const auto found = entry.find("bleed");
    if (found == entry.end())
        return BleedSides{};
    if (found->is_boolean())
        return BleedSides{found->get<bool>(), found->get<bool>()};
    if (found->is_string()) {
        const std::string side = found->get<std::string>();
        if (side == "left")
            return BleedSides{true, false};
        if (side == "right")
            return BleedSides{false, true};
    }
    return std::nullopt;
}

// Without a "fit" key a bleeding box is filled, since an exact fit could leave a strip open at the
// page edge, and other boxes are fitted exactly. Comparing the JSON value with a text is false for
// other types, so a number ends up as nullopt.
std::optional<Fit> fitOf(const ordered_json &entry, bool bleedDefault)
{
    const auto found = entry.find("fit");
    if (found == entry.end())
        return bleedDefault ? Fit::Fill : Fit::Exact;
    if (*found == "exact")
        return Fit::Exact;
    if (*found == "fill")
        return Fit::Fill;
    return std::nullopt;
}

// Returns the area of one page in spread coordinates. A bleeding page ignores both margins.
// Otherwise the inner margin lies at the fold, on the right of a left page and on the left of a
// right page. With pages of 6000, a margin of 300 and an inner margin of 150, the left box runs
// from 300 to 5850 and the right one from 6150 to 11700.
Box pageBox(const DesignContext &context, bool isRightPage, bool bleed, Tenths margin,
            Tenths innerMargin)
{
    const Tenths pageX = isRightPage ? context.pageWidth : 0;
    if (bleed)
        return Box{pageX, 0, context.pageWidth, context.pageHeight};
    const Tenths left = isRightPage ? innerMargin : margin;
    const Tenths right = isRightPage ? margin : innerMargin;
    return Box{pageX + left, margin, context.pageWidth - left - right,
               context.pageHeight - 2 * margin};
}

// Reads one entry of "spread_layouts", which describes either the whole spread as one expression
// or each page by itself. It stops at the first problem it reports, and layout may then be half
// filled. The number serves only to name an entry without an id.
bool readSpreadLayout(const DesignContext &context, const ordered_json &entry, int number,
                      DesignedLayout &layout)
{
    layout.id = textOf(entry, "id");
    // An entry that is not a JSON object stops here as well, before the value() call below, which
    // throws on such a value.
    if (layout.id.isEmpty()) {
        context.errors->append(QStringLiteral("spread layout %1 has no id").arg(number));
        return false;
    }
    // Category 0 marks a spread layout; page layouts use 1 for A, 2 for B and so on. checkLayout()
    // picks the spread or the page as bounds from it.
    layout.category = 0;
    layout.hasBackground = entry.value("background", false);
    const std::optional<double> margin = marginOf(context, entry);
    const std::optional<BleedSides> bleed = bleedOf(entry);
    if (!margin || !bleed) {
        context.fail(layout.id, QStringLiteral("\"margin\" or \"bleed\" cannot be read"));
        return false;
    }
    const Tenths marginTenths = context.tenthsOfInches(*margin);
    // The inner margin follows the outer one unless it is given.
    Tenths innerTenths = marginTenths;
    if (entry.contains("inner_margin")) {
        if (!entry["inner_margin"].is_number()) {
            context.fail(layout.id, QStringLiteral("\"inner_margin\" is not a number"));
            return false;
        }
        innerTenths = context.tenthsOfInches(entry["inner_margin"].get<double>());
    }
    const QString align = textOf(entry, "align");
    // The background must be the first frame, because imageFrames() drops the first one when
    // hasBackground is set. Its letter therefore does not show up in the content strings.
    if (layout.hasBackground) {
        layout.frames.append(
            DesignedFrame{QRectF(QPointF(0, 0), context.library->spreadSize()), false, 's'});
    }

    if (entry.contains("spread")) {
        if (entry.contains("left") || entry.contains("right")) {
            context.fail(layout.id, QStringLiteral("give either \"spread\" or \"left\"/\"right\""));
            return false;
        }
        // A spread expression bleeds only when both sides do. With bleed on one side it keeps the
        // margin all round, and the inner margin plays no part here because the box runs across
        // the fold.
        const bool bleedAll = bleed->left && bleed->right;
        const std::optional<Fit> fit = fitOf(entry, bleedAll);
        if (!fit) {
            context.fail(layout.id, QStringLiteral("unknown \"fit\""));
            return false;
        }
        const Box box =
            bleedAll ? Box{0, 0, 2 * context.pageWidth, context.pageHeight}
                     : Box{marginTenths, marginTenths, 2 * context.pageWidth - 2 * marginTenths,
                           context.pageHeight - 2 * marginTenths};
        // The spread is aligned as if it were a left page, so "outer" means left here.
        if (!addFrames(context, layout.id, textOf(entry, "spread"), box, *fit, align, false,
                       layout))
            return false;
        layout.isFullBleed = bleedAll;
    } else {
        // The left page goes first, which puts its frames ahead of those of the right page in the
        // list and in the content string. A page whose expression is missing stays empty.
        for (const bool isRight : {false, true}) {
            const bool pageBleed = isRight ? bleed->right : bleed->left;
            // With no "fit" key each page chooses for itself, so a bleeding left page is filled
            // while a right page with margins is fitted exactly.
            const std::optional<Fit> fit = fitOf(entry, pageBleed);
            if (!fit) {
                context.fail(layout.id, QStringLiteral("unknown \"fit\""));
                return false;
            }
            const QString expression = textOf(entry, isRight ? "right" : "left");
            const Box box = pageBox(context, isRight, pageBleed, marginTenths, innerTenths);
            if (!addFrames(context, layout.id, expression, box, *fit, align, isRight, layout))
                return false;
        }
        layout.isFullBleed = bleed->left && bleed->right;
    }

    // Both comparisons are strict, so a frame that ends or begins exactly on the fold does not
    // make the layout a full spread. The background is left out, although it always crosses the
    // fold.
    const double fold = context.library->pageSize.width();
    for (const DesignedFrame &frame : layout.imageFrames()) {
        if (frame.rect.left() < fold && frame.rect.right() > fold)
            layout.isFullSpread = true;
    }
    return true;
}

// Reads one entry of "page_layouts". The frames are placed as on a left page starting at x = 0,
// with the same margin on all sides, so "outer" in the alignment means left.
bool readPageLayout(const DesignContext &context, const ordered_json &entry, int category,
                    DesignedLayout &layout)
{
    layout.id = textOf(entry, "id");
    if (layout.id.isEmpty()) {
        context.errors->append(QStringLiteral("a page layout of category %1 has no id")
                                   .arg(QChar::fromLatin1(char('A' + category - 1))));
        return false;
    }
    layout.category = category;
    const std::optional<double> margin = marginOf(context, entry);
    const std::optional<BleedSides> bleed = bleedOf(entry);
    // A page layout is not tied to one side of the spread, so bleed given for the left or the
    // right alone is refused.
    if (!margin || !bleed || bleed->left != bleed->right) {
        context.fail(layout.id, QStringLiteral("\"margin\" or \"bleed\" cannot be read"));
        return false;
    }
    const std::optional<Fit> fit = fitOf(entry, bleed->left);
    if (!fit) {
        context.fail(layout.id, QStringLiteral("unknown \"fit\""));
        return false;
    }
    const Tenths marginTenths = context.tenthsOfInches(*margin);
    const Box box = pageBox(context, false, bleed->left, marginTenths, marginTenths);
    layout.isFullBleed = bleed->left;
    return addFrames(context, layout.id, textOf(entry, "frames"), box, *fit, textOf(entry, "align"),
                     false, layout);
}

// Reads a [width, height] array. Wrong length, wrong types and sizes that are not positive all
// give nullopt, so callers may divide by either side.
std::optional<QSizeF> sizeOf(const ordered_json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array() || found->size() != 2
        || !(*found)[0].is_number() || !(*found)[1].is_number())
        return std::nullopt;
    const QSizeF size((*found)[0].get<double>(), (*found)[1].get<double>());
    if (!(size.width() > 0) || !(size.height() > 0))
        return std::nullopt;
    return size;
}

// --- Checks --------------------------------------------------------------------------------------

QString rectText(const QRectF &rect)
{
    return GeometryText::fromRect(rect);
}

// Distance between facing edges of two frames that overlap across, or -1 when they do not
// face each other.
double facingDistance(const QRectF &a, const QRectF &b, bool horizontal)
{
    // Side by side frames are compared by their common height, stacked ones by their common width.
    // Frames that merely meet at a corner have no overlap and do not face each other. Touching
    // edges give a distance of 0.
    const double overlap = horizontal
                               ? std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top())
                               : std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    if (overlap <= 0)
        return -1;
    if (horizontal) {
        if (b.left() >= a.right())
            return b.left() - a.right();
        if (a.left() >= b.right())
            return a.left() - b.right();
    } else {
        if (b.top() >= a.bottom())
            return b.top() - a.bottom();
        if (a.top() >= b.bottom())
            return a.top() - b.bottom();
    }
    return -1;
}

// Appends a message for each fault and goes on, so one run shows all of them; only a wrong number
// of frames ends the check early.
void checkLayout(const DesignedLibrary &library, const DesignedLayout &layout, QStringList &faults)
{
    const auto fault = [&](const QString &message) {
        faults.append(QStringLiteral("layout \"%1\": %2").arg(layout.id, message));
    };
    const QList<DesignedFrame> frames = layout.imageFrames();
    if (frames.isEmpty() || frames.size() > 24) {
        fault(QStringLiteral("%1 frames (1 to 24 expected)").arg(frames.size()));
        return;
    }
    const QSizeF bounds = layout.category == 0 ? library.spreadSize() : library.pageSize;
    const QRectF area(QPointF(0, 0), bounds);
    if (layout.hasBackground && layout.frames.first().rect != area)
        fault(QStringLiteral("the background frame does not cover the spread"));

    const double gap = library.gapInTemplateUnits();
    // Placed rectangles lie on whole tenths, so a real error is about 0.1 or more and this
    // allowance absorbs nothing but floating-point noise.
    const double tolerance = 0.001;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QRectF a = frames.at(i).rect;
        if (!(a.width() > 0) || !(a.height() > 0))
            fault(QStringLiteral("frame %1 is empty").arg(i));
        if (a.left() < -tolerance || a.top() < -tolerance || a.right() > bounds.width() + tolerance
            || a.bottom() > bounds.height() + tolerance)
            fault(QStringLiteral("frame %1 %2 lies outside %3")
                      .arg(i)
                      .arg(rectText(a), rectText(area)));
        // Starting after i visits each pair once.
        for (qsizetype j = i + 1; j < frames.size(); ++j) {
            const QRectF b = frames.at(j).rect;
            // Both sides of the intersection must exceed the tolerance, otherwise frames that
            // share an edge would count as overlapping.
            if (a.intersected(b).width() > tolerance && a.intersected(b).height() > tolerance)
                fault(QStringLiteral("frames %1 and %2 overlap").arg(i).arg(j));
            // At most one direction yields a distance, because frames that are apart horizontally
            // have no common width to face each other vertically.
            for (const bool horizontal : {true, false}) {
                const double distance = facingDistance(a, b, horizontal);
                if (distance < 0)
                    continue;
                // Neighbours must be one gap apart. Distances just above it are faults too, but
                // from 2.5 gaps on they are accepted, because there another frame or a margin can
                // lie between: two gaps plus a frame at least half a gap wide. With a gap of 10,
                // distances of 9 and 15 are reported, while 10 and 30 pass.
                if (distance < gap - tolerance)
                    fault(QStringLiteral("frames %1 and %2 are %3 apart, closer than the gap %4")
                              .arg(i)
                              .arg(j)
                              .arg(distance)
                              .arg(gap));
                else if (distance > gap + tolerance && distance < 2.5 * gap)
                    fault(QStringLiteral("frames %1 and %2 are %3 apart, not the gap %4")
                              .arg(i)
                              .arg(j)
                              .arg(distance)
                              .arg(gap));
            }
        }
    }
}

} // namespace

// Relies on the background being stored first. The result is a new list, so its indices are one
// lower than those in frames when there is a background.
QList<DesignedFrame> DesignedLayout::imageFrames() const
{
    return hasBackground ? frames.mid(1) : frames;
}

// Writes two characters a frame, the shape letter and then a star or a blank. A priority landscape
// frame followed by a portrait one gives "h*v ".
QString DesignedLayout::expandedString() const
{
    QString expanded;
    for (const DesignedFrame &frame : imageFrames()) {
        expanded += QChar::fromLatin1(frame.letter);
        expanded += frame.isPriority ? QLatin1Char('*') : QLatin1Char(' ');
    }
    return expanded;
}

QString DesignedLayout::nameString() const
{
    return Utilities::nameFromLongContentsString(expandedString());
}

double DesignedLibrary::gapInTemplateUnits() const
{
    // The formula the fitting and the gap changes use: inches x 300 x template / physical width.
    return gapWidth * 300.0 * spreadSize().width() / physicalSpreadSize.width();
}

// Reads the settings first and the layouts afterwards, since placing frames needs the scale and
// the gap. A fault in the settings returns at once, while faults in layouts are collected so that
// one run reports as many as possible. Messages are appended to errors, which may be null, and a
// library is returned only when no layout failed.
std::optional<DesignedLibrary> designLibrary(const QByteArray &designJson,
                                             const QString &sourceFileName, QStringList *errors)
{
    QStringList ownErrors;
    QStringList &failures = errors ? *errors : ownErrors;
    // The last argument turns off exceptions, so malformed text comes back as a discarded value
    // and is caught by the next test.
    const ordered_json design =
        ordered_json::parse(designJson.begin(), designJson.end(), nullptr, false);
    if (design.is_discarded() || !design.is_object()) {
        failures.append(QStringLiteral("the design is not a JSON object"));
        return std::nullopt;
    }

    DesignedLibrary library;
    library.name = textOf(design, "name");
    library.sourceFileName = sourceFileName;
    library.libraryId = textOf(design, "library_id");
    library.displayName = textOf(design, "display_name");
    library.shortDisplayName = textOf(design, "short_display_name");
    if (design.contains("author") && design["author"].is_object()) {
        const ordered_json &author = design["author"];
        library.authorName = textOf(author, "name");
        library.authorEmail = textOf(author, "email");
        library.authorWebsite = textOf(author, "website");
        library.authorMetadata = textOf(author, "metadata");
    }
    if (!DBLibraryWrapper::isSinglePathComponent(library.name)) {
        failures.append(
            QStringLiteral("the library name \"%1\" is not a single file name").arg(library.name));
        return std::nullopt;
    }
    if (library.libraryId.isEmpty())
        library.libraryId = library.name;

    const std::optional<QSizeF> pageSize = sizeOf(design, "page_size");
    const std::optional<QSizeF> physicalPage = sizeOf(design, "physical_page_size_inches");
    if (!pageSize || !physicalPage) {
        failures.append(QStringLiteral(
            "\"page_size\" and \"physical_page_size_inches\" must be two positive numbers"));
        return std::nullopt;
    }
    library.pageSize = *pageSize;
    // Two pages side by side at 300 to the inch: a page of 8 x 10 inches gives 4800 x 3000.
    library.physicalSpreadSize =
        QSizeF(physicalPage->width() * 2 * 300.0, physicalPage->height() * 300.0);
    const double unitsPerInch = pageSize->width() / physicalPage->width();
    // Margins and the gap are converted with a single scale taken from the width, which is right
    // only if the height has the same one. A page of 600 x 800 units on 6 x 8 inches has 100 both
    // ways; on 6 x 10 inches the height would have 80, and it is refused.
    if (std::fabs(pageSize->height() / physicalPage->height() - unitsPerInch) > 1e-9) {
        failures.append(
            QStringLiteral("the page size and its physical size have different proportions"));
        return std::nullopt;
    }

    library.gapWidth = design.value("gap_inches", 0.0);
    library.hidden = design.value("hidden", false);
    library.albumTypeDependent = design.value("album_type_dependent", false);
    // Entries that are not numbers are passed over without a message.
    if (design.contains("edge_margins_inches") && design["edge_margins_inches"].is_array()) {
        for (const ordered_json &margin : design["edge_margins_inches"]) {
            if (margin.is_number())
                library.edgeMargins.append(margin.get<double>());
        }
    }
    // The rule set is kept as text and not interpreted here. checkLibrary() parses it again, and
    // the ordered JSON type preserves the order of its keys.
    if (design.contains("ruleset") && design["ruleset"].is_object())
        library.rulesetText = QString::fromStdString(design["ruleset"].dump());

    DesignContext context;
    context.library = &library;
    context.unitsPerInch = unitsPerInch;
    context.errors = &failures;
    context.pageWidth = Tenths(std::llround(pageSize->width() * 10.0));
    context.pageHeight = Tenths(std::llround(pageSize->height() * 10.0));
    context.defaultMargin = design.value("page_margin_inches", 0.0);
    // Uses the page size, the physical size and the gap width stored above, so it has to come
    // after them.
    const double gapTenths = library.gapInTemplateUnits() * 10.0;
    context.gap = Tenths(std::llround(gapTenths));
    // Rounding the gap would make the placed frames differ from gapInTemplateUnits(), which the
    // checks and the frame connections compare against. At 75 units an inch, 0.1 inch is 75 tenths
    // and passes, but 0.11 inch is 82.5 and fails. A missing gap counts as 0 and is refused as
    // well.
    if (context.gap <= 0 || std::fabs(gapTenths - double(context.gap)) > 1e-6) {
        failures.append(
            QStringLiteral("the gap %1 in is not a whole number of tenths of a template unit")
                .arg(library.gapWidth));
        return std::nullopt;
    }

    bool ok = true;
    int number = 0;
    for (const ordered_json &entry : design.value("spread_layouts", ordered_json::array())) {
        DesignedLayout layout;
        // The call stands before "&& ok" on purpose: the other way round, the first failure would
        // skip reading all later layouts and their errors would be lost.
        ok = readSpreadLayout(context, entry, ++number, layout) && ok;
        // Failed layouts are appended too, but the library is not returned in that case.
        library.spreadLayouts.append(layout);
    }
    if (design.contains("page_layouts") && design["page_layouts"].is_object()) {
        for (const auto &[letter, entries] : design["page_layouts"].items()) {
            if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z' || !entries.is_array()) {
                failures.append(
                    QStringLiteral("page layouts under \"%1\": the key must be one letter A to Z")
                        .arg(QString::fromStdString(letter)));
                ok = false;
                // A bad key is reported and skipped, and the remaining categories are still read.
                continue;
            }
            for (const ordered_json &entry : entries) {
                DesignedLayout layout;
                // Maps the key to the category number, so A gives 1 and C gives 3. checkLibrary()
                // turns it back into the letter.
                ok = readPageLayout(context, entry, letter[0] - 'A' + 1, layout) && ok;
                library.pageLayouts.append(layout);
            }
        }
    }
    if (!ok)
        return std::nullopt;
    return library;
}

// Checks the geometry of each layout and then whether the library as a whole covers what is
// needed: the image mixes on spreads and the categories named by the rule set. An empty result
// means that no fault was found.
QStringList checkLibrary(const DesignedLibrary &library)
{
    QStringList faults;
    QSet<QString> ids;
    for (const QList<DesignedLayout> *list : {&library.spreadLayouts, &library.pageLayouts}) {
        for (const DesignedLayout &layout : *list) {
            // One set serves both lists, because the id becomes the SpreadUUID and the stem of the
            // content ids of a template and must differ between spreads and pages as well.
            if (ids.contains(layout.id))
                faults.append(QStringLiteral("layout id \"%1\" is used twice").arg(layout.id));
            ids.insert(layout.id);
            checkLayout(library, layout, faults);
        }
    }

    // Every mix of landscape and portrait images, one to eight, has a spread layout of its own.
    QSet<QPair<int, int>> mixes;
    for (const DesignedLayout &layout : library.spreadLayouts) {
        if (layout.hasBackground)
            continue;
        const QString expanded = layout.expandedString();
        // Layouts with a square frame do not count towards a mix, just like those with a
        // background.
        if (expanded.contains(QLatin1Char('s')))
            continue;
        // Order and priority play no part: "h*v h " counts as two landscape and one portrait.
        mixes.insert(
            {int(expanded.count(QLatin1Char('h'))), int(expanded.count(QLatin1Char('v')))});
    }
    // A count of n images has n + 1 mixes, so 44 layouts with different mixes are needed for one
    // to eight images.
    for (int count = 1; count <= 8; ++count) {
        for (int h = 0; h <= count; ++h) {
            if (!mixes.contains({h, count - h}))
                faults.append(
                    QStringLiteral("no spread layout for %1 landscape and %2 portrait images")
                        .arg(h)
                        .arg(count - h));
        }
    }

    // Categories the rule set pairs must offer pages of one to four images, and every category
    // the rule set names must exist.
    QSet<QChar> categories;
    // Holds, for each category letter, the numbers of images its layouts offer.
    QHash<QChar, QSet<int>> counts;
    for (const DesignedLayout &layout : library.pageLayouts) {
        const QChar letter = QChar::fromLatin1(char('A' + layout.category - 1));
        categories.insert(letter);
        counts[letter].insert(int(layout.imageFrames().size()));
    }
    // Text that cannot be parsed gives a discarded value, which is not an object and so is
    // reported as a missing rule set.
    const ordered_json rules =
        ordered_json::parse(library.rulesetText.toStdString(), nullptr, false);
    if (!rules.is_object()) {
        faults.append(QStringLiteral("the library has no rule set"));
        return faults;
    }
    // Strips the markers that may accompany a category letter in the rule set, so "B*" and "B!"
    // both name category B.
    const auto letterOf = [](const std::string &text) {
        QString letter = QString::fromStdString(text);
        letter.remove(QLatin1Char('*'));
        letter.remove(QLatin1Char('!'));
        return letter;
    };
    bool hasSinglePages = false;
    for (const auto &[key, entries] : rules.items()) {
        // These two keys are names of their own and not category letters, so only their entries
        // are looked up.
        const bool isLetterKey = key != "first+last" && key != "background-frames";
        hasSinglePages = hasSinglePages || key == "first+last";
        QStringList named;
        if (isLetterKey)
            named.append(letterOf(key));
        for (const ordered_json &entry : entries) {
            if (entry.is_string())
                named.append(letterOf(entry.get<std::string>()));
        }
        for (const QString &letter : named) {
            // The length test comes first because at(0) needs a character to be there.
            if (letter.size() != 1 || !categories.contains(letter.at(0))) {
                faults.append(QStringLiteral("the rule set names \"%1\", which has no page layouts")
                                  .arg(letter));
                continue;
            }
            // Categories listed under the two special keys must exist but need not offer every
            // count from one to four.
            if (!isLetterKey)
                continue;
            for (int count = 1; count <= 4; ++count) {
                if (!counts.value(letter.at(0)).contains(count))
                    faults.append(QStringLiteral("category %1 has no page layout of %2 images")
                                      .arg(letter)
                                      .arg(count));
            }
        }
    }
    if (!hasSinglePages)
        faults.append(QStringLiteral("the rule set offers no single first and last pages"));
    // A letter named under several keys is checked each time and yields the same messages again.
    faults.removeDuplicates();
    return faults;
}

namespace {

// Builds the map for one template. The background is part of the contents and of the hash, but the
// connections, the bounding box and the 3:2 flag look at image frames only. The number runs
// through the whole library, while spreadNumber is the index within the layout's own list.
QVariantMap templateDescription(const DesignedLibrary &library, const DesignedLayout &layout,
                                qint64 number, qint64 spreadNumber)
{
    QVariantList contents;
    QRectF boundingBox;
    QString hashText;
    const qsizetype firstImage = layout.hasBackground ? 1 : 0;
    const double gap = library.gapInTemplateUnits();
    bool all3to2 = true;
    for (qsizetype i = 0; i < layout.frames.size(); ++i) {
        const QRectF rect = layout.frames.at(i).rect;
        // Sides that face a neighbour across the gap (2 left, 4 top, 8 right, 16 bottom) on top
        // of the starting 1.
        qint64 connections = 1;
        if (i >= firstImage) {
            for (qsizetype j = firstImage; j < layout.frames.size(); ++j) {
                if (j == i)
                    continue;
                const QRectF other = layout.frames.at(j).rect;
                const double horizontal = facingDistance(rect, other, true);
                const double vertical = facingDistance(rect, other, false);
                // A distance of -1 for frames that do not face each other cannot match, as the gap
                // is positive. A frame with one neighbour to the right and one below ends up with
                // 1 + 8 + 16 = 25; several neighbours on the same side set the bit just once.
                if (std::fabs(horizontal - gap) < 0.001)
                    connections |= other.left() > rect.left() ? 8 : 2;
                if (std::fabs(vertical - gap) < 0.001)
                    connections |= other.top() > rect.top() ? 16 : 4;
            }
            // Dividing the longer side by the shorter one treats landscape and portrait alike.
            // Ratios from 1.485 to 1.515 pass, and a single frame outside that range clears the
            // flag for the whole layout.
            const double ratio =
                std::max(rect.width(), rect.height()) / std::min(rect.width(), rect.height());
            all3to2 = all3to2 && std::fabs(ratio - 1.5) <= 0.015;
            boundingBox = boundingBox.isNull() ? rect : boundingBox.united(rect);
        }
        // The index counts the background, so with one present the first image of layout "x" is
        // "x-1" and not "x-0".
        const QString contentId = QStringLiteral("%1-%2").arg(layout.id).arg(i);
        contents.append(QVariantMap{{QStringLiteral("ContentID"), contentId},
                                    {QStringLiteral("bounds"), rectText(rect)},
                                    {QStringLiteral("FrameConnection"), connections},
                                    {QStringLiteral("frameID"), contentId}});
        // The hash covers the rectangles in list order, so moving or reordering a frame changes
        // it, while changing a priority does not.
        hashText += rectText(rect);
    }

    // Reading order of the page: top to bottom, then left to right.
    QVariantList locationSorted = contents;
    // Sorts a copy, so Contents keeps the order in which the expression listed the frames. The
    // stable sort leaves a background ahead of an image that also starts at the top left corner.
    std::stable_sort(
        locationSorted.begin(), locationSorted.end(), [](const QVariant &a, const QVariant &b) {
            const QRectF ra =
                GeometryText::rectFromString(a.toMap().value(QStringLiteral("bounds")).toString());
            const QRectF rb =
                GeometryText::rectFromString(b.toMap().value(QStringLiteral("bounds")).toString());
            // Comparing exactly is enough, because frames in one row got the same top in whole
            // tenths and so the same number in the text. Frames a little higher do come first,
            // whatever their left edge.
            if (ra.top() != rb.top())
                return ra.top() < rb.top();
            return ra.left() < rb.left();
        });

    const QString expanded = layout.expandedString();
    return {
        {QStringLiteral("TemplateNumber"), number},
        {QStringLiteral("NameString"), layout.nameString()},
        {QStringLiteral("ContentsString"),
         QString(expanded).replace(QLatin1Char('*'), QLatin1Char(' '))},
        {QStringLiteral("ContentsHash"), Utilities::stringMD5HashWithString(hashText)},
        {QStringLiteral("ParentTemplateID"), qint64(0)},
        {QStringLiteral("PagesCategory"), qint64(layout.category)},
        {QStringLiteral("Usage"), qint64(0)},
        {QStringLiteral("BoundingBox"), rectText(boundingBox)},
        {QStringLiteral("is3to2Ratio"), qint64(all3to2 ? 1 : 0)},
        {QStringLiteral("ExpandedString"), expanded},
        {QStringLiteral("SourceFileSpreadNumber"), spreadNumber},
        {QStringLiteral("FileName"), library.sourceFileName},
        {QStringLiteral("isFullSpreadLayoutKey"), layout.isFullSpread},
        {QStringLiteral("isFullBleedLayout"), layout.isFullBleed},
        {QStringLiteral("SpreadUUID"), layout.id},
        {QStringLiteral("backgroundFrameType"), qint64(layout.hasBackground ? 1 : 0)},
        {QStringLiteral("Contents"), contents},
        {QStringLiteral("LocationSortedFrames"), locationSorted},
    };
}

} // namespace

// Puts the library into the nested maps of the template format: properties, source file and the
// two lists of templates. It expects a library from designLibrary(), ideally one in which
// checkLibrary() found nothing, as it reports no errors itself.
QVariantMap libraryDescription(const DesignedLibrary &library)
{
    QVariantList margins;
    for (double margin : library.edgeMargins)
        margins.append(margin);
    const QVariantMap libraryProperties{
        {QStringLiteral("library_id"), library.libraryId},
        {QStringLiteral("library_display_name"), library.displayName},
        {QStringLiteral("library_short_display_name"), library.shortDisplayName},
        {QStringLiteral("author_name"), library.authorName},
        {QStringLiteral("author_email"), library.authorEmail},
        {QStringLiteral("author_website"), library.authorWebsite},
        {QStringLiteral("author_metadata"), library.authorMetadata},
        {QStringLiteral("gap_width"), library.gapWidth},
        {QStringLiteral("hidden"), qint64(library.hidden ? 1 : 0)},
        {QStringLiteral("edge_margins"), margins},
        {QStringLiteral("album_type_dependent"), qint64(library.albumTypeDependent ? 1 : 0)},
    };
    const QVariantMap properties{
        {QStringLiteral("SpreadSize"), GeometryText::fromSize(library.spreadSize())},
        {QStringLiteral("PageSize"), GeometryText::fromSize(library.pageSize)},
        {QStringLiteral("AuthorProperties"), library.authorName},
        {QStringLiteral("PhysicalSpreadSize"), GeometryText::fromSize(library.physicalSpreadSize)},
        {QStringLiteral("RulesetPropertie"), library.rulesetText},
        {QStringLiteral("LibraryProperties"), libraryProperties},
    };

    // The counter is shared by both lists, so template numbers start at 1 and do not repeat. After
    // three spread layouts the first page template gets number 4, with a SourceFileSpreadNumber of
    // 0.
    qint64 number = 0;
    QVariantList spreadTemplates;
    for (qsizetype i = 0; i < library.spreadLayouts.size(); ++i)
        spreadTemplates.append(
            templateDescription(library, library.spreadLayouts.at(i), ++number, i));
    QVariantList pageTemplates;
    for (qsizetype i = 0; i < library.pageLayouts.size(); ++i)
        pageTemplates.append(templateDescription(library, library.pageLayouts.at(i), ++number, i));

    return {
        {QStringLiteral("Properties"), properties},
        {QStringLiteral("SourceFiles"), QVariantList{library.sourceFileName}},
        {QStringLiteral("Templates"),
         QVariantMap{{QStringLiteral("SpreadbasedTemplates"), spreadTemplates},
                     {QStringLiteral("PagebasedTemplates"), pageTemplates}}},
    };
}

} // namespace LibraryDesign
