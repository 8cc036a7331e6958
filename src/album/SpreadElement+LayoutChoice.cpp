/*
 * Chooses a layout for a spread when its images change, and remembers the choice. updateLayout
 * derives a code from the images' shapes and, if shapes or priorities changed or there is no
 * layout, first tries to keep the untouched page of the old layout; the last used layout and then
 * a new search follow only while m_originalLayout is null. Near matches go through setLayout,
 * which moves the images before the layout is fitted. m_changedPageSide tells which page was
 * touched and must be set before updateLayout runs to have an effect there.
 */
#include "SpreadElement.h"

#include "AlbumDocument.h"
#include "AlbumManager.h"
#include "AlbumProjectWindow.h"
#include "SpreadElementDelegate.h"

#include <foundation/DefaultsCenter.h>
#include <foundation/Utilities.h>
#include <librarydb/LayoutContainer.h>
#include <librarydb/TemplatesManager.h>
#include <platform/Dispatch.h>
#include <platform/UndoManager.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kTimelineOrderAnimationDelayMilliseconds = 100;

bool shouldAutoUseNonExactMatchTemplate()
{
    return DefaultsCenter::sharedInstance().shouldAutoUseNonExactMatchTemplate();
}

// "a|b|c" gives "a"; a text without a bar comes back whole.
QString beforeFirstBar(const QString &text)
{
    return text.section(QLatin1Char('|'), 0, 0);
}

// "a|b|c" gives "c"; a text without a bar comes back whole.
QString afterLastBar(const QString &text)
{
    return text.section(QLatin1Char('|'), -1, -1);
}

} // namespace

TemplatePickingParams SpreadElement::pickingParameters() const
{
    const AlbumManager *album = this->album();
    return album ? album->configureTemplatePickerParametersForSpreadElement(*this)
                 : TemplatePickingParams{.pageSide = m_pageSide,
                                         .backgroundFrameAlignment = m_backgroundFrameAlignment};
}

void SpreadElement::recordAsLastUsed(const TemplateLayout &layout,
                                     const TemplatePickingParams &params)
{
    // The layout is filed under code, index, orientation and parameters, and
    // updateWithCashedTemplate asks with the same four. m_formattedCode must therefore be up to
    // date before this is called.
    if (TemplatesManager *layouts = m_document ? m_document->layoutsManager() : nullptr)
        layouts->addToLastUsedLayoutsLayoutWithUniqueKey(layout.uniqueKey(), m_formattedCode,
                                                         m_index, m_pageOrientation, params);
}

void SpreadElement::updateLayout()
{
    if (isCustom() || !m_updatesLayout || m_isTemplatePickingDisabled)
        return;
    AlbumManager *album = this->album();
    // A spread without images or without a place in the album loses its layout; the fitting at the
    // end then clears the shown one too.
    if (m_arrayUUIDs.isEmpty() || m_index == -1 || !m_document || !album) {
        m_originalLayout.reset();
    } else {
        // Taken before updateFormattedCode overwrites it. Swapping two landscape images without
        // priority leaves "h h " as it was, so the layout is kept; making one of them a priority
        // image gives "h*h " and starts a new choice.
        const QString keptContent = m_contentExpended;
        const TemplatePickingParams params = pickingParameters();
        updateFormattedCode();
        if (m_contentExpended != keptContent || !m_originalLayout) {
            // Keeps the old layout alive after m_originalLayout is reset, so that its raw pointer
            // can still be passed on below.
            const TemplateLayoutPtr previous = m_originalLayout;
            setCashedTemplates(std::nullopt);
            updateWithPageBaseTemplate(keptContent, params);
            // An image dropped on a hot corner needs a layout for that corner. Only
            // updateWithNewTemplate looks at the corner, so the last used layout is not tried.
            const bool hotCornerDrop =
                m_backgroundFrameAlignment != 0 && m_delegate
                && m_delegate->observedSpreadElementHotCornerDropAlignement() != 0;
            if (!m_originalLayout && !hotCornerDrop)
                updateWithCashedTemplate(params);
            if (!m_originalLayout)
                updateWithNewTemplate(params, true);
            if (m_originalLayout) {
                m_templatePickedFilterMode = album->currentProjectFilterMode();
                createCashedTemplates();
            }
            TemplatesManager::globalManager()->userChangeTemplateLayout(
                previous.get(), m_originalLayout.get(), m_document);
            if (m_originalLayout)
                m_wasChanged = true;
            // After the current turn: the text boxes go above the new frames.
            const std::weak_ptr<AlbumObject> weakSpread = weak_from_this();
            // The block holds the spread weakly: if it is gone by the time the main queue gets
            // here, nothing happens.
            Dispatch::main(nullptr, [weakSpread] {
                const auto spread = std::static_pointer_cast<SpreadElement>(weakSpread.lock());
                if (!spread)
                    return;
                spread->sortedTextLayerToTop();
                if (spread->m_delegate)
                    spread->m_delegate->observedSpreadElementDidChangeItself();
            });
        }
    }
    // Reached with an unchanged code as well: the current timeline elements still have to be given
    // the fitted layout.
    translateCurrentLayoutWithNewGapDistance(m_templateLayoutGapDistance);
    if (m_delegate)
        m_delegate->observedSpreadElementDidChangeItself();
}

void SpreadElement::updateFormattedCode()
{
    // A background image (the first) takes no frame of the layout's code.
    const bool skipBackground =
        m_backgroundFrameAlignment != 0 && m_timelineElements.size() == m_arrayUUIDs.size();
    // A landscape image, a portrait one with priority and another landscape one give the text "h v
    // h" and the content "h v*h ". The content has two characters per image, so it also shows a
    // change of priority, which the text does not. With the background skipped, the text starts
    // with a space.
    QString text;
    QString content;
    for (qsizetype i = 0; i < m_timelineElements.size(); ++i) {
        if (skipBackground && i == 0)
            continue;
        const TimelineElementPtr &element = m_timelineElements.at(i);
        const QChar letter = element->isLandscape() ? QLatin1Char('h') : QLatin1Char('v');
        if (i != 0)
            text += QLatin1Char(' ');
        text += letter;
        content += letter;
        content += element->isPriority() ? QLatin1Char('*') : QLatin1Char(' ');
    }
    m_formattedCode = Utilities::layoutNameFromNotFormattedCode(text);
    m_contentExpended = content;
}

QStringList SpreadElement::usedLibraryNames() const
{
    QStringList names;
    if (!m_document)
        return names;
    const std::optional<QList<TemplateLibraryPtr>> libraries =
        TemplatesManager::globalManager()->librariesForOrientation(
            m_pageOrientation, m_document->arrayLibrariesNames());
    if (libraries) {
        for (const TemplateLibraryPtr &library : *libraries)
            names.append(library->name());
    }
    return names;
}

std::optional<QString> SpreadElement::getSearchTemplateKey(const TemplateLayout &layout,
                                                           const QString &oldContent,
                                                           const QString &newContent) const
{
    Q_UNUSED(oldContent);
    Q_UNUSED(newContent);
    // The key has a library part and two further parts, each holding both pages around a bar. "%"
    // stands for the page that may change. For library L and the parts "a|b" and "c|d", a changed
    // second page gives "L---a|%---c|%" and a changed first page "L---%|b---%|d%". If both pages
    // changed, or neither did, there is nothing to keep and no key.
    const QStringList parts = layout.uniqueKey().split(QStringLiteral("---"));
    if (parts.size() < 3)
        return std::nullopt;
    const QString separator = QStringLiteral("---");
    const QString any = QStringLiteral("%");
    const QString bar = QStringLiteral("|");
    if (m_changedPageSide == ChangedPageSecond) // keep the first page
        return layout.libraryName() + separator + beforeFirstBar(parts.at(1)) + bar + any
               + separator + beforeFirstBar(parts.at(2)) + bar + any;
    if (m_changedPageSide == ChangedPageFirst) // keep the second page
        return layout.libraryName() + separator + any + bar + afterLastBar(parts.at(1)) + separator
               + any + bar + afterLastBar(parts.at(2)) + any;
    return std::nullopt;
}

void SpreadElement::applyContainer(const LayoutContainer &container)
{
    // An exact match needs no moves, so it is only assigned, and updateLayout fits it at its end.
    // A near match is used only if the preference allows it, and setLayout then moves the images
    // and fits it at once.
    if (container.matchType() == LayoutContainer::kExactMatch) {
        m_originalLayout = container.layout();
    } else if (shouldAutoUseNonExactMatchTemplate() && container.layout()) {
        setLayout(container.layout(), container.rearranges().value_or(QList<ImageMove>()), true);
        if (m_delegate)
            m_delegate->observedSpreadElementDidChangeLayout();
    } else {
        m_originalLayout.reset();
    }
}

void SpreadElement::updateWithPageBaseTemplate(const QString &oldContent,
                                               const TemplatePickingParams &params)
{
    // One page can be kept only on a double page whose layout is made of pages and whose changed
    // side is known. Otherwise the reset lets the next steps of updateLayout search.
    if (m_pageSide != PageSideBoth || !m_originalLayout || !m_originalLayout->isPageBaseTemplate()
        || m_changedPageSide == ChangedPageNone) {
        m_originalLayout.reset();
        return;
    }
    const std::optional<QString> key =
        getSearchTemplateKey(*m_originalLayout, oldContent, m_contentExpended);
    const std::optional<LayoutContainer> container =
        TemplatesManager::getPageBaseLayoutWithUniqueKey(
            key, m_formattedCode, usedLibraryNames(), m_document->projectLibraryWrapper(), params);
    if (!container)
        m_originalLayout.reset();
    else
        applyContainer(*container);
}

void SpreadElement::updateWithCashedTemplate(const TemplatePickingParams &params)
{
    TemplatesManager *layouts = m_document ? m_document->layoutsManager() : nullptr;
    if (!layouts)
        return;
    // The last-used key names one layout: it is looked up as it stands, not as a pattern.
    const std::optional<QString> key = layouts->lastUsedLayoutCodeForFramesCode(
        m_formattedCode, m_index, m_pageOrientation, params);
    const std::optional<LayoutContainer> container =
        TemplatesManager::getPageBaseLayoutWithUniqueKey(key, m_formattedCode, usedLibraryNames(),
                                                         m_document->projectLibraryWrapper(),
                                                         params, UniqueKeyMatch::Exact);
    // A layout that comes with image moves is passed over: this assignment would take the layout
    // without carrying out the moves.
    if (container && !container->rearranges())
        m_originalLayout = container->layout();
}

void SpreadElement::restoreOriginalLayout()
{
    updateWithCashedTemplate(pickingParameters());
}

void SpreadElement::updateWithNewTemplate(const TemplatePickingParams &params, bool animated)
{
    if (!m_document)
        return;
    DBLibraryWrapper *index = m_document->projectLibraryWrapper();
    LayoutList exact;
    std::optional<LayoutContainer> nearContainer;
    TemplateLayoutPtr hotCornerPick;
    if (m_backgroundFrameAlignment != 0) {
        // The callback fills local variables by reference and they are read right after the call,
        // so it has to run before templatesForCode returns.
        TemplatesManager::templatesForCode(
            m_formattedCode, index, params,
            [this, &exact, &nearContainer](const OptionalLayoutList &exactList,
                                           const OptionalLayoutList &nearList,
                                           const OptionalRearrangementList &rearranges) {
                if (exactList && !exactList->isEmpty()) {
                    exact = TemplatesManager::sortTemplateByLikeStateLayouts(*exactList);
                    return;
                }
                // The sort gets the records too and reorders them along with the layouts;
                // otherwise near.at(i) and records.at(i) would belong to different layouts.
                RearrangementList records = rearranges.value_or(RearrangementList());
                const LayoutList near = TemplatesManager::sortTemplateByLikeStateLayouts(
                    nearList.value_or(LayoutList()), &records);
                for (qsizetype i = 0; i < near.size(); ++i) {
                    if (near.at(i)
                        && near.at(i)->backgroundFrameAlignment() == m_backgroundFrameAlignment) {
                        nearContainer = LayoutContainer(
                            near.at(i),
                            i < records.size() ? std::optional(records.at(i)) : std::nullopt);
                        break;
                    }
                }
            });
        const qint32 hotCorner =
            m_delegate ? m_delegate->observedSpreadElementHotCornerDropAlignement() : 0;
        if (hotCorner != 0) {
            const auto found = std::find_if(
                exact.cbegin(), exact.cend(), [hotCorner](const TemplateLayoutPtr &layout) {
                    return layout && layout->backgroundFrameAlignment() == hotCorner;
                });
            if (found != exact.cend())
                hotCornerPick = *found;
        }
    } else {
        exact =
            TemplatesManager::layoutsFromCode(m_formattedCode, usedLibraryNames(), index, params)
                .value_or(LayoutList());
    }
    // The layout for the dropped corner goes before the first of the list. If the exact layouts
    // have the alignments 1, 2 and 2, corner 2 picks the second, while corner 3 finds none and
    // falls back to the first.
    m_originalLayout =
        hotCornerPick ? hotCornerPick : (exact.isEmpty() ? TemplateLayoutPtr() : exact.first());
    if (m_originalLayout) {
        recordAsLastUsed(*m_originalLayout, params);
        return;
    }
    // Only near matches are left from here on; with the preference off the spread stays without a
    // layout.
    if (!shouldAutoUseNonExactMatchTemplate())
        return;
    if (m_backgroundFrameAlignment != 0 && nearContainer && nearContainer->layout())
        setLayout(nearContainer->layout(), nearContainer->rearranges().value_or(QList<ImageMove>()),
                  animated);
    else
        updateWithNonExactMatchTemplate(params, animated);
    // Tested again because setLayout may turn the layout down. updateFromLayout has already
    // recorded it with newly taken parameters; this files it under those of the search.
    if (m_originalLayout)
        recordAsLastUsed(*m_originalLayout, params);
}

void SpreadElement::updateWithNonExactMatchTemplate(const TemplatePickingParams &params,
                                                    bool animated)
{
    if (m_formattedCode.isEmpty() || !m_document)
        return;
    const std::optional<NonExactMatchTemplate> match = TemplatesManager::nonExactMatchLayoutForCode(
        m_formattedCode, m_document->projectLibraryWrapper(), params);
    if (match && match->nonExactMachTemplate)
        setLayout(match->nonExactMachTemplate, match->rearrages, animated);
}

void SpreadElement::setLayout(const TemplateLayoutPtr &layout, const QList<ImageMove> &rearrange,
                              bool animated)
{
    QString background;
    // A layout whose moves do not fit the images would put them into frames of the wrong shape.
    if (!layout || !isRearrangementApplicable(rearrange, imagesAfterBackground(&background).size()))
        return;
    m_wasChanged = true;
    // The images move before the timeline is rebuilt, and both come before updateFromLayout, whose
    // updateFormattedCode reads the code from the timeline elements in their new order.
    rearrageImagesUUIDSWithRearrage(rearrange);
    if (AlbumManager *album = this->album())
        album->updateTimelineForSpread(std::static_pointer_cast<SpreadElement>(shared_from_this()));
    // Dropped together with m_arrayOriginalUUIDs, which updateFromLayout clears: the new order is
    // now the spread's own, with no earlier one to go back to.
    m_rearrange.reset();
    updateFromLayout(layout, false);
    if (AlbumProjectWindow *window = m_document ? m_document->albumProjectWindow() : nullptr)
        window->updateTimelineView();

    // Both ends of each real move, sorted and without duplicates: the moves 0 to 2, 2 to 0 and 1
    // to 1 give {0, 2}.
    QList<qint64> moved;
    for (const ImageMove &move : rearrange) {
        if (move.index != move.newIndex) {
            moved.append(move.index);
            moved.append(move.newIndex);
        }
    }
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    // Checked now as well: a timer per choice would pile up while a whole album lays itself out.
    if (!animated || !m_delegate)
        return;
    const std::weak_ptr<AlbumObject> weakSpread = weak_from_this();
    // The timer belongs to the application, not to the spread, so both the spread and its delegate
    // are checked again when it fires.
    QTimer::singleShot(
        kTimelineOrderAnimationDelayMilliseconds, QCoreApplication::instance(),
        [weakSpread, moved] {
            const auto spread = std::static_pointer_cast<SpreadElement>(weakSpread.lock());
            if (spread && spread->m_delegate)
                spread->m_delegate->observedSpreadElementDidChangeTimelineOrder(moved, true);
        });
}

void SpreadElement::updateFromLayout(const TemplateLayoutPtr &layout, bool notifyDelegate)
{
    m_originalLayout = layout;
    // Taken over before updateFormattedCode, which uses the alignment to decide whether the first
    // image counts in the code. A null layout leaves it unchanged.
    if (layout)
        m_backgroundFrameAlignment = layout->backgroundFrameAlignment();
    const UndoManager *undoManager = m_document ? m_document->undoManager() : nullptr;
    if (m_storedTextFrames && undoManager && (undoManager->isUndoing() || undoManager->isRedoing()))
        restoreSavedTextLayers();
    updateFormattedCode();
    if (m_originalLayout)
        recordAsLastUsed(*m_originalLayout, pickingParameters());
    m_arrayOriginalUUIDs.clear();
    translateCurrentLayoutWithNewGapDistance(m_templateLayoutGapDistance);
    if (notifyDelegate && m_delegate)
        m_delegate->observedSpreadElementDidChangeLayout();
    m_wasChanged = true;
}

void SpreadElement::updateFromLayout(const TemplateLayoutPtr &layout)
{
    // Moves of a previous candidate do not belong to a layout set directly, so they are forgotten
    // before it is put in place.
    m_rearrange.reset();
    updateFromLayout(layout, true);
}

void SpreadElement::removeLastUsedTemplates()
{
    if (TemplatesManager *layouts = m_document ? m_document->layoutsManager() : nullptr)
        layouts->removeLastUsedLayoutCodeForFramesCode(m_formattedCode, m_index, m_pageOrientation,
                                                       pickingParameters());
}

void SpreadElement::updatedPageBaseLayoutAtIndex(qint64 index)
{
    if (!m_originalLayout || !m_originalLayout->isPageBaseTemplate()) {
        m_changedPageSide = ChangedPageNone;
        return;
    }
    // A side that is already set stays. With a divider of 3, the indexes 0 to 2 belong to the
    // first page and those from 3 on to the second.
    if (m_changedPageSide == ChangedPageNone)
        m_changedPageSide = index < m_originalLayout->pageBaseContentDivider() ? ChangedPageFirst
                                                                               : ChangedPageSecond;
}

void SpreadElement::updatedPageBaseLayoutAtIndexes(const QList<qint64> &indexes)
{
    if (!m_originalLayout || !m_originalLayout->isPageBaseTemplate())
        return;
    // An empty set has the not-found value as its first and last index.
    const quint64 first = indexes.isEmpty()
                              ? quint64(kNotFound)
                              : quint64(*std::min_element(indexes.cbegin(), indexes.cend()));
    const quint64 last = indexes.isEmpty()
                             ? quint64(kNotFound)
                             : quint64(*std::max_element(indexes.cbegin(), indexes.cend()));
    const quint64 divider = quint64(m_originalLayout->pageBaseContentDivider());
    // Changes on both sides of the divider leave no page to keep: with a divider of 3, the indexes
    // 1 and 4 give ChangedPageBoth, whatever was set before. Otherwise the lowest index decides.
    if (last > divider && first < divider)
        m_changedPageSide = ChangedPageBoth;
    else
        updatedPageBaseLayoutAtIndex(qint64(first));
}

void SpreadElement::setSpreadChangedSide(qint32 page, qint64 index)
{
    // An image at the divider itself may end the first page or begin the second, which the index
    // alone cannot tell. The caller names the page, and this replaces a side set earlier.
    if (m_originalLayout && m_originalLayout->isPageBaseTemplate()
        && m_originalLayout->pageBaseContentDivider() == index)
        m_changedPageSide = page;
}
