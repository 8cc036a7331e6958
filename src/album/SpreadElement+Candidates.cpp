/*
 * Moves a spread between candidate layouts: by stepping through them, by previewing one or by
 * committing one. The candidates sit in m_cachedTemplates as exact and near matches, and
 * rearragesList runs parallel to the near list, giving the image moves a near layout needs.
 * Applying a layout restores the original image order first, then sets the moves, rebuilds the
 * timeline and updates the layout. A preview keeps the layout it replaced in
 * m_storedOriginalLayout, and a null layout ends the preview by putting that one back.
 */
#include "SpreadElement.h"

#include "AlbumDocument.h"
#include "AlbumManager.h"
#include "AlbumProjectWindow.h"
#include "SpreadElementDelegate.h"

#include <librarydb/TemplatesManager.h>
#include <platform/Assert.h>

namespace {

// The callers found position in list, so list has at least one entry and the ring is not empty.
// With exact {A, B} and near {C}, forward from B gives C, forward from C gives A, and backward
// from A gives C.
TemplateLayoutPtr step(const LayoutList &list, qint64 position, bool forward,
                       const LayoutList &other)
{
    const qint64 next = position + (forward ? 1 : -1);
    if (next >= 0 && next < list.size())
        return list.at(next);
    // Off the end of one list: on to the other, or round the same one.
    const LayoutList &ring = other.isEmpty() ? list : other;
    return forward ? ring.first() : ring.last();
}

} // namespace

qint64 SpreadElement::indexOfTemplate(const TemplateLayoutPtr &layout, const LayoutList &layouts)
{
    if (!layout)
        return kNotFound;
    // The same object wins over an equal key, so among entries that share a key the one actually
    // passed in is found. The key serves for another object of the same layout.
    const qsizetype same = layouts.indexOf(layout);
    if (same >= 0)
        return same;
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        if (layouts.at(i) && layouts.at(i)->uniqueKey() == layout->uniqueKey())
            return i;
    }
    return kNotFound;
}

TemplateLayoutPtr SpreadElement::getNewTemplateLayoutForLayout(const TemplateLayoutPtr &layout,
                                                               const LayoutList &exact,
                                                               const LayoutList &near, bool forward)
{
    const qint64 inExact = indexOfTemplate(layout, exact);
    if (inExact != kNotFound)
        return step(exact, inExact, forward, near);
    const qint64 inNear = indexOfTemplate(layout, near);
    if (inNear != kNotFound)
        return step(near, inNear, forward, exact);
    // A layout in neither list starts the cycle afresh, with the near matches if there are some.
    // With exact matches alone it is the first one in both directions.
    if (!near.isEmpty())
        return forward ? near.first() : near.last();
    return exact.isEmpty() ? TemplateLayoutPtr() : exact.first();
}

std::optional<QList<ImageMove>> SpreadElement::rearrangementOfCandidate(
    const TemplateLayoutPtr &layout) const
{
    if (!layout || !m_cachedTemplates)
        return std::nullopt;
    const LayoutList &near = m_cachedTemplates->nonExactMatch;
    // Searched from the end, so of several near layouts with the same key the last one decides. A
    // layout that is not in the near list has no moves and gives std::nullopt.
    for (qsizetype i = near.size() - 1; i >= 0; --i) {
        if (!near.at(i) || near.at(i)->uniqueKey() != layout->uniqueKey())
            continue;
        if (i < m_cachedTemplates->rearragesList.size())
            return m_cachedTemplates->rearragesList.at(i).rearrages;
        return std::nullopt;
    }
    return std::nullopt;
}

void SpreadElement::searchTemplateInCycleList(
    bool forward,
    const std::function<void(const TemplateLayoutPtr &layout,
                             const std::optional<QList<ImageMove>> &rearrange)> &completion)
{
    if (!m_cachedTemplates)
        createCashedTemplates();
    TemplateLayoutPtr found;
    std::optional<QList<ImageMove>> rearrange;
    if (m_cachedTemplates) {
        // The sorted lists only set the order of the cycle. Their positions do not line up with
        // rearragesList, which follows the unsorted nonExactMatch.
        const LayoutList exact =
            TemplatesManager::sortTemplateByLikeStateLayouts(m_cachedTemplates->exactMatch);
        const LayoutList near =
            TemplatesManager::sortTemplateByLikeStateLayouts(m_cachedTemplates->nonExactMatch);
        found = getNewTemplateLayoutForLayout(m_originalLayout, exact, near, forward);
        // The very object in the store's own order names its rearrangement.
        const qsizetype position = m_cachedTemplates->nonExactMatch.indexOf(found);
        if (found && position >= 0 && position < m_cachedTemplates->rearragesList.size())
            rearrange = m_cachedTemplates->rearragesList.at(position).rearrages;
    }
    if (completion)
        completion(found, rearrange);
}

void SpreadElement::applyCandidate(const TemplateLayoutPtr &layout,
                                   const std::optional<QList<ImageMove>> &rearrange)
{
    AlbumManager *album = this->album();
    // The moves of a candidate start from the original image order; without this step they would
    // be added to those of the candidate shown before.
    restoreOriginalOrder();
    if (rearrange && !rearrange->isEmpty())
        setRearrange(rearrange);
    if (!album)
        return;
    // Only this spread's images moved: its stretch of the timeline is rebuilt, not the album's.
    album->updateTimelineForSpread(std::static_pointer_cast<SpreadElement>(shared_from_this()));
    album->updateLayoutForSpreadAtIndex(quint64(m_index), layout, false, false);
}

bool SpreadElement::cycleToTemplate(bool forward)
{
    bool applied = false;
    // The completion runs before searchTemplateInCycleList returns, so the reference to applied is
    // still valid and its value is final at the return below.
    searchTemplateInCycleList(forward, [this, &applied](const TemplateLayoutPtr &layout,
                                                        const std::optional<QList<ImageMove>> &r) {
        if (!layout)
            return;
        applyCandidate(layout, r);
        // Reads the frames of m_originalLayout, so it has to follow the layout change.
        sortedTextLayerToTop();
        if (const AlbumManager *album = this->album())
            m_templatePickedFilterMode = album->currentProjectFilterMode();
        sendUpdateNotification();
        if (AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr)
            window->updateTimelineView();
        applied = true;
    });
    return applied;
}

void SpreadElement::updateWithTemporaryLayout(const TemplateLayoutPtr &layout)
{
    if (!m_cachedTemplates && !m_isTemplatePickingDisabled)
        createCashedTemplates();
    // Only the first preview stores the layout: going from A to previews of B and then C keeps A.
    // The optional tells "nothing stored" apart from a stored null, which stands for a spread that
    // had no layout.
    if (!m_storedOriginalLayout)
        m_storedOriginalLayout = m_originalLayout;
    if (!m_storedTextFrames)
        saveTextZIndexOrder();
    const bool ends = !layout;
    TemplateLayoutPtr shown = layout;
    if (ends) {
        shown = *m_storedOriginalLayout;
        m_storedOriginalLayout.reset();
    }
    applyCandidate(shown, rearrangementOfCandidate(shown));
    if (ends)
        restoreSavedTextLayers();
    else
        sortedTextLayerToTop();
    sendUpdateNotification();
    if (AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr)
        window->updateTimelineView();
}

void SpreadElement::templatePickerSelectedLayout(const TemplateLayoutPtr &layout)
{
    templatePickerSelectedLayout(layout, true);
}

void SpreadElement::templatePickerSelectedLayout(const TemplateLayoutPtr &layout,
                                                 bool shouldMoveTextFrameToTop)
{
    FV_ASSERT(layout != nullptr, "anLayout could not be nil.");
    AlbumManager *album = this->album();
    // Saved before the preview ends, because ending it restores the saved text order: the texts
    // then keep the order they have now, not an earlier one.
    if (!shouldMoveTextFrameToTop)
        saveTextZIndexOrder();
    updateWithTemporaryLayout(TemplateLayoutPtr());
    // The spread as it stands without the preview: the layout below may first undo the image
    // order of the current layout, and undo must give back that order, not the one in between.
    if (album)
        album->registerUndoOperationForSpreads({m_index});
    const std::optional<QList<ImageMove>> rearrange = rearrangementOfCandidate(layout);
    restoreOriginalOrder();
    if (rearrange && !rearrange->isEmpty())
        setRearrange(rearrange);
    if (album)
        album->updateTimelineForPublishingDestination();
    // When the texts are not moved to the top, this order stays stored, and updateFromLayout puts
    // it back if it runs during an undo or redo.
    saveTextZIndexOrder();
    if (album)
        album->updateLayoutForSpreadAtIndex(quint64(m_index), layout, false, true);
    if (shouldMoveTextFrameToTop) {
        sortedTextLayerToTop();
        m_storedTextFrames.reset();
    }
    sendUpdateNotification();
    if (album)
        m_templatePickedFilterMode = album->currentProjectFilterMode();
    if (AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr)
        window->updateTimelineView();
}

void SpreadElement::customTemplateChangedNotification(const TemplateLayoutPtr &layout)
{
    // Compared by key, since the changed template may be another object than the one the spread
    // holds. The new object replaces it and is fitted again with the spread's current gap.
    if (!layout || !m_originalLayout || m_originalLayout->uniqueKey() != layout->uniqueKey())
        return;
    m_originalLayout = layout;
    translateCurrentLayoutWithNewGapDistance(m_templateLayoutGapDistance);
    if (m_delegate)
        m_delegate->observedSpreadElementDidChangeItself();
}

void SpreadElement::deleteCustomTemplateNotification(const QString &uniqueKey)
{
    // Candidates not built yet need no refresh: cycling or previewing creates them when they are
    // first needed.
    if (!m_cachedTemplates)
        return;
    const auto names = [&uniqueKey](const LayoutList &layouts) {
        return std::any_of(layouts.cbegin(), layouts.cend(), [&](const TemplateLayoutPtr &l) {
            return l && l->uniqueKey() == uniqueKey;
        });
    };
    if (names(m_cachedTemplates->exactMatch) || names(m_cachedTemplates->nonExactMatch))
        createCashedTemplates();
}
