/*
 * Fits the chosen layout to the album's output and hands the result to the timeline elements.
 * m_originalLayout stays the unfitted choice, and m_layout and m_layoutBleed are derived from it:
 * translateCurrentLayoutWithNewGapDistance adapts the gaps and translateLayout then scales the
 * result. When there is no usable layout or the measures leave no room, both derived layouts are
 * cleared together. The text methods at the end save, restore or raise the stacking order of the
 * text frames relative to the layout's frames.
 */
#include "SpreadElement.h"

#include "AlbumDocument.h"
#include "AlbumManager.h"
#include "LibraryUnits.h"
#include "SpreadElementDelegate.h"

#include <librarydb/TemplatesManager.h>
#include <platform/Log.h>
#include <templates/LayoutBounds.h>
#include <templates/TemplateSpace.h>
#include <templates/TemplateTranslationUtilities.h>

#include <algorithm>
#include <cmath>

namespace {

// The width of the template space a spread's layout is fitted into.
constexpr double kTemplateSpaceWidth = TemplateSpace::kWidth;

// The three lengths come from the album's inch measures and share one unit, so translateLayout can
// scale them by a single factor.
struct OutputMeasures
{
    QSizeF output;
    QSizeF bleed;
    double innerBleed = 0.0;
    qint64 dpi = 0;
};

bool isFinite(const QSizeF &size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height());
}

// The album's measures in output pixels, or std::nullopt (logged) when a layout cannot be
// fitted to them: no resolution, no output width, or bleeds that leave no room.
std::optional<OutputMeasures> outputMeasures(const AlbumManager &album, double innerBleed)
{
    OutputMeasures measures{
        .output = album.outputSizeInInches(false),
        .bleed = album.bleedSizeInInches(false),
        .innerBleed = innerBleed,
        .dpi = album.outputDpi(),
    };
    // Both bleeds are taken off on either side: a width of 20 with a bleed of 0.25 and an inner
    // bleed of 0.5 leaves 18.5.
    const double visibleWidth =
        measures.output.width() - 2 * measures.bleed.width() - 2 * measures.innerBleed;
    const double visibleHeight = measures.output.height() - 2 * measures.bleed.height();
    // Written as !(x > 0) rather than x <= 0 so that a value that is not a number is refused too.
    if (!album.hasOutputDpi() || !isFinite(measures.output) || !isFinite(measures.bleed)
        || !std::isfinite(measures.innerBleed) || !(measures.output.width() > 0)
        || !(visibleWidth > 0) || !(visibleHeight > 0)) {
        FV_LOG(QStringLiteral("The album's output size, bleed or resolution leaves no room for a "
                              "layout; the spread shows none."));
        return std::nullopt;
    }
    return measures;
}

} // namespace

double SpreadElement::currentInnerBleedWidth() const
{
    const AlbumManager *album = this->album();
    if (!album)
        return 0.0;
    return m_pageSide != PageSideBoth ? album->singlePageInsideBleedWidthInInches(false)
                                      : album->doublePageInsideBleedWidthInInches(false);
}

void SpreadElement::translateLayout(const TemplateLayoutPtr &layout)
{
    const AlbumManager *album = this->album();
    // Every layout a spread shows is fitted here, wherever it came from: one whose geometry
    // is not finite and within bounds would fill the album (and every file written of it)
    // with infinite frames.
    const QString problem = layout ? LayoutBounds::layoutProblem(*layout) : QString();
    if (!problem.isEmpty())
        FV_LOG(QStringLiteral("The spread %1 shows no layout: the layout %2 is unusable, %3.")
                   .arg(uuid(), layout->uniqueKey(), problem));
    // The measures are read only for a usable layout, so a missing one does not log a complaint
    // about the album.
    const std::optional<OutputMeasures> measures =
        layout && album && problem.isEmpty() ? outputMeasures(*album, currentInnerBleedWidth())
                                             : std::nullopt;
    if (!measures) {
        setLayout(TemplateLayoutPtr());
        m_layoutBleed.reset();
        return;
    }
    // Brings the output width to exactly the width of the template space. Height and bleeds take
    // the same factor, which keeps the proportions.
    const double scale = kTemplateSpaceWidth / measures->output.width();
    const QStringList names = m_document ? m_document->arrayLibrariesNames() : QStringList();
    const TemplateLibraryPtr library =
        names.isEmpty() ? nullptr
                        : TemplatesManager::globalManager()->libraryWithName(names.last());
    TemplateTranslationUtilities::translateTemplateLayout(
        layout, measures->output * scale, measures->bleed * scale, measures->innerBleed * scale,
        measures->dpi, m_pageSide, library ? library->edgeMargins() : std::nullopt,
        [this](const TemplateLayoutPtr &translated, const TemplateLayoutPtr &withBleed) {
            setLayout(translated);
            m_layoutBleed = withBleed;
        });
}

void SpreadElement::translateCurrentLayoutWithNewGapDistance(double gap)
{
    if (!m_originalLayout) {
        setLayout(TemplateLayoutPtr());
        m_layoutBleed.reset();
        return;
    }
    // A negative gap, or one that is not a number, stands for no chosen gap: the layout is fitted
    // with the gaps it already has.
    if (std::isnan(gap) || gap < 0) {
        translateLayout(m_originalLayout);
        return;
    }
    const AlbumManager *album = this->album();
    const std::optional<OutputMeasures> measures =
        album ? outputMeasures(*album, currentInnerBleedWidth()) : std::nullopt;
    if (!measures) {
        setLayout(TemplateLayoutPtr());
        m_layoutBleed.reset();
        return;
    }
    // The layout is fitted into the output less its bleeds: the gap grows by the same factor.
    const double width = measures->output.width();
    // With a width of 20, a bleed of 0.25 and an inner bleed of 0.5 the factor is 20 / 18.5, so a
    // gap of 0.2 becomes about 0.216. outputMeasures has made sure that the divisor is above zero.
    const double scaledGap =
        width / (width - 2 * measures->bleed.width() - 2 * measures->innerBleed) * gap;
    const QStringList names = m_document ? m_document->arrayLibrariesNames() : QStringList();
    const TemplateLibraryPtr library =
        names.isEmpty() ? nullptr
                        : TemplatesManager::globalManager()->libraryWithName(names.last());
    // Both gaps are inches of the library's spread, taken into template units through the
    // library's physical units.
    const std::optional<double> newGaps = TemplateTranslationUtilities::gapDistanceInTemplateUnits(
        scaledGap, qint64(LibraryUnits::kLibraryUnitsPerInch), *m_originalLayout);
    const std::optional<double> oldGaps =
        library ? TemplateTranslationUtilities::gapDistanceInTemplateUnits(
            library->templateGapWidth(), qint64(LibraryUnits::kLibraryUnitsPerInch),
            *m_originalLayout)
                : std::nullopt;
    // Without a library the old gap is unknown and cannot be exchanged for the new one, so the
    // layout keeps its own gaps.
    if (!newGaps || !oldGaps) {
        translateLayout(m_originalLayout);
        return;
    }
    // The result is not stored in m_originalLayout, so the next gap starts from the choice itself
    // and changes do not add up.
    translateLayout(TemplateTranslationUtilities::translateTemplateLayout(*m_originalLayout,
                                                                          *newGaps, *oldGaps));
}

void SpreadElement::setLayout(const TemplateLayoutPtr &layout)
{
    // Changes only what is shown. The overload with image moves is the one that changes the chosen
    // layout.
    m_layout = layout;
    for (const TimelineElementPtr &element : std::as_const(m_timelineElements)) {
        element->setLayout(layout);
        element->update();
    }
}

void SpreadElement::setTemplateLayoutGapDistance(double gap)
{
    if (!std::isfinite(gap)) {
        FV_LOG(QStringLiteral("A gap that is not a number is ignored."));
        return;
    }
    m_wasChanged = true;
    // Fitted, stored and announced. updateLayoutWithTemporaryGapDistance leaves out the storing,
    // so the next updateLayout returns to the stored gap; updateTemplateLayoutGapDistance only
    // stores, and the gap shows at the next fitting.
    translateCurrentLayoutWithNewGapDistance(gap);
    m_templateLayoutGapDistance = gap;
    if (m_delegate)
        m_delegate->observedSpreadElementDidChangeLayout();
}

void SpreadElement::updateLayoutWithTemporaryGapDistance(double gap)
{
    translateCurrentLayoutWithNewGapDistance(gap);
    if (m_delegate)
        m_delegate->observedSpreadElementDidChangeLayout();
}

void SpreadElement::updateTemplateLayoutGapDistance(double gap)
{
    if (!std::isfinite(gap)) {
        FV_LOG(QStringLiteral("A gap that is not a number is ignored."));
        return;
    }
    m_wasChanged = true;
    m_templateLayoutGapDistance = gap;
}

void SpreadElement::updateTemplateConnectionsWithDefaultGapDistance(double gap)
{
    if (!m_originalLayout)
        return;
    // The chosen layout may be the template index's own object, shared with other spreads and
    // projects: the connections are recomputed on a copy of it.
    TemplateLayoutPtr layout = m_originalLayout->copy();
    TemplateTranslationUtilities::findConnectionsForTemplateLayout(
        *layout, gap, true, qint64(LibraryUnits::kLibraryUnitsPerInch));
    // The shown layout is not fitted again here; the new connections take effect at the next
    // fitting.
    m_originalLayout = layout;
    m_wasChanged = true;
}

void SpreadElement::updateSpreadWithLeftPageColor(const QColor &leftPageColor,
                                                  const QColor &rightPageColor, bool isTemporary)
{
    m_wasChanged = true;
    // The colours are taken only as a valid pair. A temporary pair leaves the lasting one
    // untouched, and a lasting pair also switches the temporary one off. The delegate is told in
    // either case.
    if (leftPageColor.isValid() && rightPageColor.isValid()) {
        m_shouldUseTemporaryColor = isTemporary;
        if (isTemporary) {
            m_tempLeftPageColor = leftPageColor;
            m_tempRightPageColor = rightPageColor;
        } else {
            m_leftPageColor = leftPageColor;
            m_rightPageColor = rightPageColor;
        }
    }
    if (m_delegate)
        m_delegate->observedSpreadElementDidChangeBackgroundColor();
}

void SpreadElement::sendUpdateNotification()
{
    if (m_delegate)
        m_delegate->observedSpreadElementDidChangeLayout();
}

void SpreadElement::saveTextZIndexOrder()
{
    // Kept by uuid, so the order does not depend on the position of a text in m_textFrames. A
    // spread without texts stores an empty map, which still counts as saved.
    QMap<QString, qint64> layers;
    for (const DVTextFramePtr &text : std::as_const(m_textFrames)) {
        if (text)
            layers.insert(text->uuid(), text->index());
    }
    m_storedTextFrames = layers;
}

void SpreadElement::restoreSavedTextLayers()
{
    if (!m_storedTextFrames)
        return;
    for (const DVTextFramePtr &text : std::as_const(m_textFrames)) {
        // A text that was not there when the order was saved gets index 0.
        if (text)
            text->setIndex(m_storedTextFrames->value(text->uuid(), 0));
    }
}

void SpreadElement::sortedTextLayerToTop()
{
    qint64 top = 0;
    if (m_originalLayout) {
        for (const LayoutFramePtr &frame : m_originalLayout->arrayFrames()) {
            if (frame)
                top = std::max(top, frame->layoutOrder());
        }
    }
    QList<DVTextFrame *> texts;
    for (const DVTextFramePtr &text : std::as_const(m_textFrames)) {
        if (text)
            texts.append(text.get());
    }
    // Stable, so texts with the same index keep their order in the list. With frames up to order
    // 4, texts at 2, 7 and 2 get 5, 7 and 6; without a layout the numbering starts at 1.
    std::stable_sort(texts.begin(), texts.end(), [](const DVTextFrame *a, const DVTextFrame *b) {
        return a->index() < b->index();
    });
    for (qsizetype k = 0; k < texts.size(); ++k)
        texts.at(k)->setIndex(top + 1 + k);
}
