// The spreads panel as the template picker's host: candidates, opening, the choice, closing.
#include "SpreadsView.h"

#include "SpreadBarView.h"
#include "SpreadView.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <document/FVProjectDocument.h>
#include <foundation/LocalizedStrings.h>
#include <librarydb/DBLibraryWrapper.h>
#include <projectwindow/FVProjectWindow.h>

namespace {
constexpr qint32 kPickerStatusFoundState = 2;
// The middle button of the spread bar; template switching uses 0 and 2 for its neighbours.
constexpr qint32 kPickerButtonHint = 1;
} // namespace

TemplatePickerView *SpreadsView::templatePickerView() const
{
    // Null without a window, or when the window's picker is of another class; callers treat both
    // as having no picker.
    return m_parentWindow ? dynamic_cast<TemplatePickerView *>(m_parentWindow->templatePickerView())
                          : nullptr;
}

void SpreadsView::tableViewCellDidClickCenterOptionButton(AnimatedTableView *, SpreadView *cell)
{
    TemplatePickerView *picker = templatePickerView();
    if (!picker || !cell)
        return;
    picker->setDelegate(this);
    // The button works as a toggle: with the picker open, a click on any cell's button closes it.
    if (m_parentWindow->templatePicker().isTemplatePickerViewVisible()) {
        deselectAllSpreads();
        hideTemplatePickerView();
        return;
    }
    // pickerViewDidSelectLayout applies the choice to the cell stored here.
    // showTemplatePickerForSpreadView does not store it, so this has to come first.
    picker->setSpreadView(cell);
    showTemplatePickerForSpreadView(cell);
}

void SpreadsView::showTemplatePickerForSpreadView(SpreadView *cell)
{
    TemplatePickerView *picker = templatePickerView();
    const SpreadElementPtr spread = cell ? cell->spreadElement() : nullptr;
    if (!picker || !spread)
        return;
    OptionalLayoutList exact;
    OptionalLayoutList nonExact;
    OptionalRearrangementList rearranges;
    // Candidates kept on the spread are used as they are; the library is read only when there are
    // none. If the album or library is absent too, the lists stay empty and the hint below is
    // shown.
    if (const std::optional<CachedTemplates> &cached = spread->cachedTemplates()) {
        exact = cached->exactMatch;
        nonExact = cached->nonExactMatch;
        rearranges = cached->rearragesList;
    } else if (AlbumManager *album = albumManager()) {
        DBLibraryWrapper *library = document() ? document()->projectLibraryWrapper() : nullptr;
        if (library) {
            const TemplatePickingParams params =
                album->configureTemplatePickerParametersForSpreadElement(*spread);
            // The callback fills local variables by reference and they are read right afterwards,
            // so it has to run before this call returns.
            library->readSpreadListForCode(
                spread->formattedCode(), spread->contentExpended(), params,
                [&](const OptionalLayoutList &e, const OptionalLayoutList &n,
                    const OptionalRearrangementList &r) {
                    exact = e;
                    nonExact = n;
                    rearranges = r;
                });
            // Kept as the spread's candidates, so that a near match chosen from them is applied
            // with its rearrangement (images land in frames of their orientation).
            spread->setCashedTemplates(CachedTemplates{
                .exactMatch = exact.value_or(LayoutList()),
                .nonExactMatch = nonExact.value_or(LayoutList()),
                .rearragesList = rearranges.value_or(RearrangementList()),
                .originalUUIDs = {}});
        }
    }
    // A missing list counts as zero. Rearrangements alone do not open the picker, while 3 exact
    // and 4 near matches are reported as 7 found.
    const qint64 exactCount = exact ? exact->size() : 0;
    const qint64 nonExactCount = nonExact ? nonExact->size() : 0;
    if (exactCount == 0 && nonExactCount == 0) {
        cell->spreadBar()->showHintRelatedToButton(kPickerButtonHint);
        return;
    }
    m_parentWindow->updateStatusAreaWithState(
        kPickerStatusFoundState, localized("StatusFoundTemplatesForSpread")
                                     .arg(cell->index() + 1)
                                     .arg(exactCount + nonExactCount));
    picker->updateWithExactMatchLayouts(exact, nonExact, rearranges);
    setDisableUpdate(true);
    deselectAllImagesAndShouldDeselectTimelineElement(true, true);
    deselectAllSpreads();
    if (spread->formattedCode().isEmpty())
        spread->updateFormattedCode();
    m_spreadsTable->showOverlayViewWithSpreadView(cell);
    m_parentWindow->templatePicker().showTemplatePickerView();
    update();
}

void SpreadsView::hideTemplatePickerView()
{
    // The overlay over the list comes down even without a window; showTemplatePickerForSpreadView
    // put it up.
    restoreCellsState();
    if (m_parentWindow)
        m_parentWindow->templatePicker().hideTemplatePickerView();
}

void SpreadsView::pickerViewDidSelectLayout(TemplatePickerView *picker,
                                            const TemplateLayoutPtr &layout)
{
    // An answer from another picker, or one without a layout, is ignored and leaves the picker
    // open.
    if (picker != templatePickerView() || !layout)
        return;
    if (SpreadView *cell = picker->spreadView()) {
        if (const SpreadElementPtr spread = cell->spreadElement())
            spread->templatePickerSelectedLayout(layout);
    }
    // Closes the picker even if its cell or spread has gone and nothing could be applied.
    hideTemplatePickerView();
}
