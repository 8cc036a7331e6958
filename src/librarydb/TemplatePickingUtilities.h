#pragma once
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <limits>
#include <optional>
#include <vector>

/// Where one image of a spread goes in a template: "index" (the image's position in the
/// spread, from 0), "newIndex" (the template frame that receives it) and "content" (the image's
/// letter; absent in the frame-geometry rearrangement).
struct ImageMove
{
    qint64 index = 0;
    qint64 newIndex = 0;
    std::optional<QString> content;

    /// {"index", "newIndex"[, "content"]}
    QVariantMap toVariantMap() const;
    friend bool operator==(const ImageMove &, const ImageMove &) = default;
};

/// The image moves of one template with their total distance (sum of |index - newIndex|).
/// kNoPlacement with no moves says that no complete placement exists.
struct RearrangementResult
{
    static constexpr qint32 kNoPlacement = std::numeric_limits<qint32>::max();

    QList<ImageMove> rearrages;
    qint32 distance = 0;

    bool hasPlacement() const { return distance != kNoPlacement; }
    /// {"rearrages": [moves], "distance": n}
    QVariantMap toVariantMap() const;
    friend bool operator==(const RearrangementResult &, const RearrangementResult &) = default;
};

/// Which frames codes may serve a spread, and where each image of a spread goes in a template
/// whose frames do not follow the spread's order. Stateless; every function may run on any
/// thread. Letters: 'h' horizontal, 'v' vertical, 's' square; the strings compared here hold one
/// letter per frame or image, without blanks or '*'.
namespace TemplatePickingUtilities {

/// Letter class: 'h' 0, 'v' 1, anything else 2 (square).
int idByChar(char character);

/// The spread's own code first, then every code with some of its h and v frames turned into
/// squares: h' from h down to 0, within it v' from v down to 0, (h, v) itself skipped, written
/// as counted names. '2h1v' -> '2h1v', '2h1s', '1h1v1s', '1h2s', '1v2s', '3s'. A code without
/// any letter gives the empty list.
QStringList generatePossibleTemplatesWithName(const QString &name);

/// Tries every rotation of the spread's images as the placement order and keeps the first with
/// the smallest distance. Squares take images of an orientation while the spread has more images
/// of it than the template has frames of it. One move per image, ordered by "index"; no moves and
/// kNoPlacement when no start places every image. std::nullopt when the lengths differ or exceed
/// 255 (the placement works on 8-bit counts).
std::optional<RearrangementResult> fastRearrangedSpreadDistanceWithTemplate(
    const QString &templateLetters, const QString &spreadLetters);

/// The character-based rearrangement the album model applies: as the fast one, but frames take
/// an image of their own character, and squares take h or v while that orientation's budget is
/// not zero (negative budgets included). Moves sorted by "index".
std::optional<RearrangementResult> rearrangedSpreadDistanceWithTemplate(
    const QString &templateLetters, const QString &spreadLetters);

/// Carries images along when a layout's frames are renumbered: frame i of `layoutFrames` goes to
/// the first frame j of `rearrangedLayoutFrames` whose x, y, width and height each differ from
/// its own by less than 0.1. Frames are dictionaries with "frame_x", "frame_y", "frame_width" and
/// "frame_height". A frame without a counterpart gives no move. Moves carry no "content".
RearrangementResult rearrangedDictionaryWithLayoutFrames(
    const QVariantList &layoutFrames, const QVariantList &rearrangedLayoutFrames);
/// The same over rectangles.
RearrangementResult rearrangedDictionaryWithLayoutFrames(
    const QList<QRectF> &layoutFrames, const QList<QRectF> &rearrangedLayoutFrames);

/// Sum, over the letters that occur in `name`, of `nonExactTemplateName`'s count of that letter.
qint64 calculateMatchingFramesWithName(const QString &name, const QString &nonExactTemplateName);

/// Reads "matchingFrames", "framesCount", "matchingPriority", "marginDeltaTop" and
/// "marginDeltaBottom"; returns "matchScore", "priorityScore", "marginsScore", "favorScore" and
/// "combinedScore" (integers). A frames count of 0 gives match and priority scores of 0.
QVariantMap calculateMatchScoresWithTemplateInfo(const QVariantMap &templateInfo);

/// With every h, v and s removed from both expanded contents, the number of positions (below
/// both lengths) at which both hold '*'.
qint64 calculateMatchingPriorityWithSpreadContent(const QString &spreadContent,
                                                  const QString &templateContent);

/// The placement under the fast rearrangement over byte strings of `length` letters. Returns
/// the minimal distance (kNoPlacement when no start places every image); `bestMoves`, when
/// given, receives the best start's moves in placement order, each packed as
/// (image position << 8) | frame position.
qint32 rearrangedSpreadDistance(const char *spread, const char *templateLetters, quint8 length,
                                std::vector<quint32> *bestMoves);

} // namespace TemplatePickingUtilities
