// Mirrored variants of the templates, linked to their sources by position.
#include "IDMLImporter.h"

#include <platform/Assert.h>
#include <platform/KeyedArchive.h>

namespace {

// The value under each of these keys is a position in the template list, so removing or reordering
// templates after a mirroring pass would break the links.
const QString kIdmlMirrorHorizontalKey = QStringLiteral("FlipedHorizontalTemplate");
const QString kIdmlMirrorVerticalKey = QStringLiteral("FlipedVerticalTemplate");
const QString kIdmlMirrorBothKey = QStringLiteral("FlipedHorizontalAndVerticalTemplate");

// "A" to "Z" for the page categories 1 to 26; nothing for any other value.
std::optional<QString> idmlCategoryLetter(const QVariantMap &templateRecord)
{
    const qint64 category = templateRecord.value(QStringLiteral("PagesCategory")).toLongLong();
    // A missing category reads as 0 and gives no letter, and createFlipedTemplates then skips that
    // page template.
    if (category < 1 || category > 26)
        return std::nullopt;
    return QString(QChar(u'A' + char16_t(category - 1)));
}

} // namespace

// Mirrors the position and keeps the size. The formula takes the width and height of the box as
// its right and bottom edges: that holds for a box at 0,0 and for the edge values
// boundingBoxFromRectangles stores. For a box of x 100 and width 900, a frame from 100 to 300
// moves to 900 - 300 + 100 = 700 and ends at 900.
QString IDMLImporter::flipRectString(const QString &rectString, const QRectF &flipBoxRect,
                                     bool flipHorizontal, bool flipVertical)
{
    QRectF r = GeometryText::rectFromString(rectString);
    if (flipHorizontal)
        r.moveLeft(flipBoxRect.width() - (r.x() + r.width()) + flipBoxRect.x());
    if (flipVertical)
        r.moveTop(flipBoxRect.height() - (r.y() + r.height()) + flipBoxRect.y());
    return stringFromRect(r);
}

QVariantMap IDMLImporter::createFlipedTemplate(const QVariantMap &templateRecord,
                                               const QSizeF &templateSize, bool flipHorizontal,
                                               bool flipVertical, bool flipRoundBoundingBox) const
{
    // Fields not rewritten below come over from the source. PagesCategory is one of them, and
    // scanTemplates needs it to compare the mirror with templates of the same category.
    QVariantMap mirror = templateRecord;
    const QRectF box = flipRoundBoundingBox
                           ? GeometryText::rectFromString(
                               templateRecord.value(QStringLiteral("BoundingBox")).toString())
                           : QRectF(0, 0, templateSize.width(), templateSize.height());
    QList<QVariantMap> frames;
    for (const QVariant &value : templateRecord.value(QStringLiteral("Contents")).toList()) {
        QVariantMap frame = value.toMap();
        frame.insert(QStringLiteral("bounds"),
                     flipRectString(frame.value(QStringLiteral("bounds")).toString(), box,
                                    flipHorizontal, flipVertical));
        // findAndWriteConnectionsForRectangles builds on the stored mask, so the bits of the
        // source's orientation must be cleared before it runs.
        frame.insert(QStringLiteral("FrameConnection"), qint64(1));
        frames.append(frame);
    }
    findAndWriteConnectionsForRectangles(frames);
    // Type 2 means the background touches the left edge only and 3 the right edge only, so a
    // left-to-right flip over the full size swaps them. Types 0 and 1 have no side, and a flip
    // within the bounding box keeps the type.
    if (flipHorizontal && !flipRoundBoundingBox) {
        const qint64 background =
            templateRecord.value(QStringLiteral("backgroundFrameType")).toLongLong();
        if (background == 2 || background == 3)
            mirror.insert(QStringLiteral("backgroundFrameType"), qint64(background == 2 ? 3 : 2));
    }
    QVariantList contents;
    for (const QVariantMap &frame : std::as_const(frames))
        contents.append(frame);
    mirror.insert(QStringLiteral("Contents"), contents);
    // A source without an identifier gives "(null)" in front, as the marker of a missing one.
    const QVariant uuid = templateRecord.value(QStringLiteral("SpreadUUID"));
    // Flips add up in the identifier: "abc" flipped horizontally is "abc_f:x", and flipping that
    // one vertically gives "abc_f:x_f:y".
    mirror.insert(QStringLiteral("SpreadUUID"),
                  QStringLiteral("%1_f:%2%3")
                      .arg(uuid.isValid() ? uuid.toString() : QStringLiteral("(null)"),
                           flipHorizontal ? QStringLiteral("x") : QString(),
                           flipVertical ? QStringLiteral("y") : QString()));
    mirror.insert(QStringLiteral("BoundingBox"), stringFromRect(boundingBoxFromRectangles(frames)));
    // Has to be sorted again from the flipped frames, because a horizontal flip reverses the
    // left-to-right order that scanTemplates compares by.
    mirror.insert(QStringLiteral("LocationSortedFrames"), sortedRectangles(frames));
    mirror.insert(QStringLiteral("IsFlipedTemplate"), true);
    return mirror;
}

// Makes the mirror of each permitted template and looks for it among the templates present at the
// start. A match elsewhere is linked; without a match, the mirror is appended and linked, or
// dropped, depending on the flip and on the source. A pass with both flips appends nothing and can
// only link existing templates. Matches also land in the duplicates report through scanTemplates.
void IDMLImporter::createFlipedTemplates(QList<QVariantMap> &templates, const QSizeF &templateSize,
                                         bool flipHorizontal, bool flipVertical, bool isPageBase,
                                         const QVariantMap *ruleset)
{
    FV_ASSERT(ruleset != nullptr, QStringLiteral("aRuleSet argument must not be empty"));
    if (!flipHorizontal && !flipVertical)
        return;
    // Must stay a reference to one of the three constants: a later branch compares its address
    // with that of kIdmlMirrorBothKey, and a copy would never be equal.
    const QString &suffixKey = flipHorizontal && flipVertical ? kIdmlMirrorBothKey
                               : flipHorizontal               ? kIdmlMirrorHorizontalKey
                                                              : kIdmlMirrorVerticalKey;
    const bool hasNoMirroring = ruleset->contains(QStringLiteral("no-mirroring"));
    const QStringList noMirroring = ruleset->value(QStringLiteral("no-mirroring")).toStringList();
    const bool hasBoxMirroring = ruleset->contains(QStringLiteral("bounding-box-mirroring"));
    const QStringList boxMirroring =
        ruleset->value(QStringLiteral("bounding-box-mirroring")).toStringList();

    // The snapshot: the templates as the pass starts; mirrors are appended after them.
    const qsizetype snapshotCount = templates.size();
    for (qsizetype position = 0; position < snapshotCount; ++position) {
        // A copy, because appending to the list below may move its elements and would leave a
        // reference dangling.
        const QVariantMap source = templates.at(position);
        const std::optional<QString> letter =
            isPageBase ? idmlCategoryLetter(source) : std::nullopt;
        // The default differs by kind: without a "no-mirroring" rule pages are mirrored and
        // spreads are not. With the rule set to "B", pages of category 2 are skipped, while
        // category 1 and the spreads are mirrored.
        const bool allowed = isPageBase
                                 ? letter && (!hasNoMirroring || !noMirroring.contains(*letter))
                                 : hasNoMirroring && !noMirroring.contains(QStringLiteral("spreads"));
        if (!allowed)
            continue;
        // The letter can be dereferenced here because a page template without one was skipped just
        // above.
        const bool withinBox = isPageBase && hasBoxMirroring && boxMirroring.contains(*letter);
        qint64 index = position;
        QVariantMap mirror =
            createFlipedTemplate(source, templateSize, flipHorizontal, flipVertical, withinBox);
        qint64 linked = -1; // the position the source is linked to; -1 for none
        if (scanTemplates(templates, mirror, &index, snapshotCount)) {
            // scanTemplates returns the TemplateNumber of the match, which serves here as a list
            // position, so the two have to agree. If it is the source itself, the layout is
            // symmetric and gets no link.
            if (index != position)
                linked = index;
        } else if (source.value(QStringLiteral("IsFlipedTemplate")).toBool()
                   && &suffixKey != &kIdmlMirrorBothKey) {
            const qint64 mirrorPosition = templates.size();
            mirror.insert(suffixKey, qint64(position));
            mirror.insert(QStringLiteral("TemplateNumber"), mirrorPosition);
            // The source is a mirror along the other axis, so this closes a square of four. Say 4
            // is the horizontal mirror of 0, and 0 has its vertical mirror at 2. The vertical
            // mirror of 4 is appended at 5: s is 0, x is 2, and 5 and 2 become each other's
            // horizontal mirrors.
            const QString &otherKey = flipHorizontal ? kIdmlMirrorVerticalKey
                                                     : kIdmlMirrorHorizontalKey;
            const QVariant sourceOfSource = source.value(otherKey);
            const qint64 s = sourceOfSource.isValid() ? sourceOfSource.toLongLong() : -1;
            const QVariant twin = s >= 0 && s < templates.size()
                                      ? templates.at(s).value(suffixKey)
                                      : QVariant();
            const qint64 x = twin.isValid() ? twin.toLongLong() : -1;
            if (x >= 0 && x < templates.size()) {
                mirror.insert(otherKey, x);
                templates[x].insert(otherKey, mirrorPosition);
            } else {
                // The mirror was copied from the source and still carries the source's link along
                // this axis, which would name the wrong partner.
                mirror.remove(otherKey);
            }
            templates.append(mirror);
            linked = mirrorPosition;
        } else if (flipVertical) {
            // A top-to-bottom mirror of an unmirrored template is made and tested, not kept.
        } else {
            const qint64 mirrorPosition = templates.size();
            mirror.insert(suffixKey, qint64(position));
            mirror.insert(QStringLiteral("TemplateNumber"), mirrorPosition);
            templates.append(mirror);
            linked = mirrorPosition;
        }
        // Written by index after any append. This gives the source its half of the link; an
        // appended mirror already holds the other half.
        if (linked >= 0)
            templates[position].insert(suffixKey, linked);
    }
}
