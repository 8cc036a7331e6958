#pragma once
#include "DVTemplateLayout.h"

#include <librarydb/TemplatePickingUtilities.h>
#include <templates/TemplateLayout.h>

#include <QList>

#include <optional>

class DVManager;
class ProofingImageNumbersManager;
class SpreadElement;

/// The spread converter of the designer: a spread into the layout the designer edits, and the
/// template-side steps of turning an edited layout back into a template (background frame,
/// reading order, frame counts and contents code). Stateless; main thread.
namespace DVTemplateConverter {

/// One image frame per frame of the spread's fitted layout, on copies of its layout frames
/// (the spread itself is never changed), the placement from the frame's timeline element with
/// the crop of the library frame's shape and its proofing number, copies of the spread's text
/// frames and its user guides. A frame without a timeline element stays empty.
DVTemplateLayoutPtr convertSpreadElementToDesignerTemplate(
    const SpreadElement &spreadElement, const DVManager &manager,
    const ProofingImageNumbersManager *proofingDataManager);

/// Finds the first frame that lies over the whole spread, a whole page height or width and
/// under no earlier frame, moves it first and records its alignment (1, 2 or 3). With a
/// designer layout, the image frame and layout frame it wraps move first there too.
void validateBackgroundFrames(TemplateLayout &layout, DVTemplateLayout *designerTemplateLayout);
/// Whether `candidate` overlaps at least one other frame and none it overlaps lies below it.
bool validateBackgroundLayout(const LayoutFramePtr &candidate,
                              const QList<LayoutFramePtr> &layoutFrames);
/// The reading order of the frame-order checker as moves; none when the checker gives no
/// answer or the order is already right.
std::optional<RearrangementResult> getRearrangesForTemplateLayout(const TemplateLayout &layout);
/// Puts the layout frames into the rearrangement's order; only when its moves name every frame
/// once (otherwise logged and left as it was). True when applied.
bool sortFramesInTemplateLayout(TemplateLayout &layout, const RearrangementResult &rearrange);
/// Frame counts, contents code and ordinal numbers from the frames (a background frame not
/// counted); a library key becomes a custom one.
void buildCorrectParametersForTemplateLayout(TemplateLayout &layout);

} // namespace DVTemplateConverter
