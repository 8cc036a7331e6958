/*
 * Matches frame sizes to the preset aspect ratios and converts frames to a preset. A conversion
 * first works out the new rectangles in output pixels, and only then applies those that differ,
 * through `updateFrame` and inside one undo group. Around this it takes the bleed off the selected
 * objects and adjusts it again. At the end it tells the delegate, which also supplies the image
 * ratios for the preset at index 8.
 */
#include "DVFrameRatioManager.h"

#include "DVFrameRatioManagerDelegate.h"
#include "DVToolsGeometry_p.h"

#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/model/DVUndoGroup.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/Utilities.h>
#include <platform/UndoManager.h>

#include <QVariantMap>

#include <cmath>

namespace {

// Both in single precision, as the settings hold the ratios.
constexpr double kRatioMatchTolerance = double(0.01f);
constexpr double kUnchangedRectTolerance = double(0.001f);

double presetRatioValue(const QVariant &entry)
{
    return DVToolsGeometry::singlePrecision(
        entry.toMap().value(QStringLiteral("ratioValue")).toDouble());
}

} // namespace

DVFrameRatioManager::DVFrameRatioManager(DVManager &designerManager)
    : m_designerManager(&designerManager)
{
}

DVFrameRatioManager *DVFrameRatioManager::fromManager(const DVManager &manager)
{
    return dynamic_cast<DVFrameRatioManager *>(manager.ratioManager());
}

qint32 DVFrameRatioManager::ratioForFrameSize(const QSizeF &size) const
{
    if (size.width() == 0)
        return -1;
    // A size of 400 by 300 gives 0.75. The presets are searched in order, so of two within the
    // tolerance the earlier one is returned.
    const double ratio = Utilities::truncateValue(size.height() / size.width(), 2);
    const QVariantList presets = DefaultsCenter::sharedInstance().possibleFrameRatio();
    for (qsizetype i = 0; i < presets.size(); ++i) {
        if (std::abs(presetRatioValue(presets.at(i)) - ratio) <= kRatioMatchTolerance)
            return qint32(i);
    }
    return -1;
}

void DVFrameRatioManager::convertFrame(const QList<DVFramePtr> &frames, qint32 ratioIndex)
{
    const QVariantList presets = DefaultsCenter::sharedInstance().possibleFrameRatio();
    if (ratioIndex < 0 || ratioIndex >= presets.size())
        return;
    DVManager &manager = designerManager();
    const double presetRatio = presetRatioValue(presets.at(ratioIndex));
    const bool ownRatio = ratioIndex == kOriginalImageRatioIndex;
    // Comes after the index check, so that the early return cannot leave the selection without the
    // matching `adjustBleedForSelectedObjects` at the end.
    manager.removeBleedForSelectedObjects();

    QList<std::pair<DVFramePtr, QRectF>> changes;
    for (const DVFramePtr &frame : frames) {
        if (!frame)
            continue;
        double ratio = presetRatio;
        if (ownRatio)
            ratio =
                m_delegate
                    ? m_delegate->ratioManagerGetOriginalRatioForFrameWithID(this, frame->uuid())
                    : 1.0;
        const qint32 kind = Utilities::layoutFrameTypeWithFrame(frame->frame());
        const bool landscapeImage = frame->imageFrame() && frame->imageFrame()->isLandscape();
        const QRectF o = Utilities::roundFrameComponents(
            manager.scaleFrameFromTemplateToOutputCoordinates(frame->frame()));
        double width = o.width();
        double height = o.height();
        // A square has no longer side, so the image decides: with a ratio below 1 a landscape
        // image keeps the width and lowers the height, while any other keeps the height and
        // narrows the width.
        if (kind == Utilities::LayoutFrameTypeSquare) {
            if (landscapeImage) {
                if (ownRatio && ratio > 1)
                    ratio = 1 / ratio;
                height = o.width() * ratio;
            } else {
                width = o.height() * ratio;
            }
        } else if (kind == Utilities::LayoutFrameTypeVertical) {
            // Here the ratio is width over height, and the side that is too long is cut: 300 by
            // 400 becomes 200 by 400 for 0.5 and 300 by 375 for 0.8.
            if (o.width() / o.height() > ratio)
                width = o.height() * ratio;
            else
                height = o.width() / ratio;
        } else {
            // The delegate reports width over height while this branch compares height over width,
            // so 1.5 for a landscape image becomes about 0.67.
            if (ownRatio && ((ratio > 1 && landscapeImage) || (ratio < 1 && !landscapeImage)))
                ratio = 1 / ratio;
            if (o.height() / o.width() > ratio)
                height = o.width() * ratio;
            else
                width = o.height() / ratio;
        }
        // The centre stays; whole output pixels.
        const QRectF converted = Utilities::roundFrameComponents(QRectF(
            o.x() + (o.width() - width) / 2, o.y() + (o.height() - height) / 2, width, height));
        if (std::abs(o.x() - converted.x()) <= kUnchangedRectTolerance
            && std::abs(o.y() - converted.y()) <= kUnchangedRectTolerance
            && std::abs(o.width() - converted.width()) <= kUnchangedRectTolerance
            && std::abs(o.height() - converted.height()) <= kUnchangedRectTolerance)
            continue;
        changes.append({frame, manager.scaleFrameFromOutputToTemplateCoordinates(converted)});
    }
    // Frames skipped above register no undo action, and when none is left no group is opened
    // either.
    if (!changes.isEmpty()) {
        const DVUndoGroup group(manager.undoManager());
        for (const auto &[frame, rect] : std::as_const(changes))
            updateFrame(frame, rect);
    }
    manager.adjustBleedForSelectedObjects();
    if (m_delegate)
        m_delegate->ratioManagerDidUpdateRatioForFrame(this);
}

void DVFrameRatioManager::updateFrame(const DVFramePtr &frame, const QRectF &rect)
{
    if (!frame)
        return;
    // The undo action calls this method again, which registers the opposite change in turn. The
    // old rectangle must be read before `setFrame`.
    if (UndoManager *undo = designerManager().undoManager()) {
        const QRectF previous = frame->frame();
        undo->registerUndo(undoTarget(), [this, frame, previous] { updateFrame(frame, previous); });
    }
    frame->setFrame(rect);
    if (DVObjectDelegate *view = frame->delegate())
        view->designerObjectDidUpdateParameters(frame.get(), false);
}
