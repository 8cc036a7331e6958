// The timeline strip's paste: the program's pasteboard read through the checked decoder, the
// images whose files are gone left out, the place chosen, and the paste handed to the panel.
#include "TimelineCollectionView.h"

#include "TimelineElementView.h"
#include "TimelinePasteItems.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <clipboard/ImagePateboardItem.h>
#include <clipboard/PasteboardContainer.h>
#include <clipboard/PasteboardPathPolicy.h>
#include <clipboard/SpreadPasteboardItem.h>
#include <document/FVProjectDocument.h>
#include <foundation/AlertService.h>
#include <foundation/LocalizedStrings.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/CrashReportClient.h>
#include <platform/Log.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/ScrollSyncHandler.h>
#include <projectwindow/spreads/SpreadsViewInterface.h>
#include <ui/collection/AnimatedTableViewDragDelegate.h>

#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

constexpr qsizetype kPasteReportListedPaths = 10;

enum class PastePlacement { Unchanged, AtEnd, BeforeTarget, AfterTarget };

/// The report's text: a line per missing path (the first ten), a line per image without a
/// path, and the count of the paths not listed.
QString pasteMissingFilesText(const QStringList &missingPaths, const QStringList &unnamedImages,
                              QString *extraText)
{
    QString text;
    for (qsizetype i = 0; i < missingPaths.size() && i < kPasteReportListedPaths; ++i)
        text += QStringLiteral(" - %1\n").arg(missingPaths.at(i));
    for (const QString &name : unnamedImages)
        text += QStringLiteral(" - %1\n").arg(name);
    const qsizetype more = missingPaths.size() - kPasteReportListedPaths;
    if (more == 1)
        *extraText = localized("ExportMoreImageAlertText").arg(1);
    else if (more > 1)
        *extraText = localized("ExportMoreImagesAlertText").arg(more);
    return text;
}

} // namespace

void TimelineCollectionView::paste(bool autoSelectCells)
{
    FVProjectDocument *document = projectDocument();
    AlbumManager *album = albumManager();
    if (!document || !album)
        return;
    // Only the checked decoder reads the board; anything it refuses pastes nothing, and the
    // user is told why.
    FVError refusal;
    const PasteboardContainerPtr container = PasteboardContainer::containerFromPasteboard(&refusal);
    if (!container && !refusal.isNull())
        PasteboardContainer::showPasteRefusedAlert(refusal, window());
    if (!container || container->imagePasteboardItems().isEmpty())
        return;
    const QString identifier = container->projectIdentifier();
    const bool sameProject = !identifier.isEmpty()
                             && identifier == document->fileURL().toString(QUrl::FullyEncoded);

    // Images whose files are gone leave the paste; the others keep their canonical paths.
    QStringList uuids;
    QStringList paths;
    QStringList missingPaths;
    QStringList unnamedImages;
    const QList<ImagePateboardItemPtr> items = container->imagePasteboardItems();
    QList<ImagePateboardItemPtr> gone;
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        ImagePateboardItem &item = **it;
        const QString path = item.pathToOriginalFile();
        if (const std::optional<QString> file = PasteboardPathPolicy::importableFilePath(path)) {
            item.setPathToOriginalFile(*file);
            uuids.append(item.imageUuid());
            paths.append(*file);
            continue;
        }
        gone.append(*it);
        if (path.isEmpty()) {
            // A paste that brings nothing must say why, also for images without a path.
            const ImageResource *known = document->imagesManager()
                                             ? document->imagesManager()->imageResourceWithUUID(item.imageUuid())
                                             : nullptr;
            unnamedImages.append(known ? known->name() : item.imageUuid());
        } else if (!missingPaths.contains(path)) {
            missingPaths.append(path);
        }
    }
    TimelinePasteItems::removeImageItems(*container, [&gone](const ImagePateboardItem &item) {
        return std::any_of(gone.cbegin(), gone.cend(),
                           [&item](const ImagePateboardItemPtr &g) { return g.get() == &item; });
    });
    const QList<ImagePateboardItemPtr> pasted = container->imagePasteboardItems();

    const auto reportMissing = [this, missingPaths, unnamedImages] {
        if (missingPaths.isEmpty() && unnamedImages.isEmpty())
            return;
        QPointer<TimelineCollectionView> guard(this);
        QTimer::singleShot(kMissingFilesReportDelayMilliseconds, this,
                           [guard, missingPaths, unnamedImages] {
                               QString extra;
                               const QString text =
                                   pasteMissingFilesText(missingPaths, unnamedImages, &extra);
                               AlertWithHelp alert = AlertWithHelp::alertWithMessageText(
                                   localized("PasteItemsHaveMissedFiles"),
                                   {localized("OkPopupAlertButton")},
                                   QStringLiteral("error_main_add_missing_files"),
                                   QStringLiteral("%1 %2").arg(text, extra));
                               alert.request().parentWindow = guard ? guard->window() : nullptr;
                               alert.runModal();
                           });
    };
    if (pasted.isEmpty()) {
        reportMissing();
        return;
    }

    // Where the paste lands.
    const bool containsSpreads = container->containsSpreads();
    const bool sameParameters = album->checkIfPasteboardHasSameParametersAsCurrentProject(*container);
    ScrollSyncHandler *sync = m_parentWindow ? m_parentWindow->scrollSyncHandler() : nullptr;
    const qint64 activeSpread = sync ? sync->activeSpreadIndex() : -1;
    const QList<SpreadElementPtr> &spreads = album->spreadsForCurrentPublishingDestination();
    const qint64 cellCountBefore = cellsCount();
    qint64 targetIndex = m_selection.isEmpty() ? -1 : m_selection.firstIndex();
    PastePlacement placement = PastePlacement::Unchanged;
    if (containsSpreads && !sameParameters) {
        for (const SpreadPasteboardItemPtr &spread : container->spreadElements())
            spread->setOriginalLayout(nullptr);
    }
    const SpreadsViewInterface *spreadsList =
        m_parentWindow ? m_parentWindow->spreadsView() : nullptr;
    const QList<qint64> selectedSpreads =
        spreadsList ? spreadsList->selectedSpreadIndexes() : QList<qint64>();
    const auto firstElementOf = [](const SpreadElementPtr &spread, bool last) -> qint64 {
        const QList<TimelineElementPtr> &elements = spread->timelineElements();
        if (elements.isEmpty())
            return -1;
        const TimelineElementPtr &element = last ? elements.last() : elements.first();
        return element ? element->index() : -1;
    };
    if (!selectedSpreads.isEmpty()) {
        const qint64 first = selectedSpreads.first();
        if (first < 0 || first >= spreads.size()) {
            const QString warning =
                QStringLiteral("%1 [Line %2] Warning!!! The spread with index %3 is absent.")
                    .arg(QString::fromLatin1(Q_FUNC_INFO))
                    .arg(__LINE__)
                    .arg(first);
            FV_LOG(warning);
            CrashReportClient::shared().report(QStringLiteral("warning"), Q_FUNC_INFO, __FILE__,
                                               __LINE__, warning);
            return;
        }
        targetIndex = firstElementOf(spreads.at(first), false);
        placement = PastePlacement::BeforeTarget;
        m_dragPlaceStyle = TimelineDropStyle::BeforeSpreadStart;
    } else if ((m_selection.isEmpty() && activeSpread == -1) || album->arrayTimelineElements().isEmpty()) {
        placement = PastePlacement::AtEnd;
        targetIndex = cellCountBefore - 1;
    } else if (!m_selection.isEmpty()) {
        placement = PastePlacement::BeforeTarget;
        m_dragPlaceStyle = TimelineDropStyle::BeforeSpreadStart;
    } else if (activeSpread >= 0 && activeSpread < spreads.size()) {
        targetIndex = firstElementOf(spreads.at(activeSpread), true);
        placement = PastePlacement::AfterTarget;
        m_dragPlaceStyle = TimelineDropStyle::AfterSpreadEnd;
    } else {
        targetIndex = -1;
    }
    if (targetIndex < 0)
        targetIndex = placement == PastePlacement::AtEnd ? -1 : 0;
    const qint64 rangeStart = placement == PastePlacement::AtEnd        ? cellCountBefore
                              : placement == PastePlacement::AfterTarget ? targetIndex + 1
                                                                         : std::max<qint64>(targetIndex, 0);
    IndexSet selectionRange;
    for (qint64 i = 0; i < uuids.size(); ++i)
        selectionRange.addIndex(rangeStart + i);
    if (sameParameters && containsSpreads && placement != PastePlacement::AfterTarget)
        targetIndex -= 1;

    // Hand-over.
    if (sync)
        sync->setDisallowNextSync(true);
    ImagesManager *images = document->imagesManager();
    const std::optional<QList<ImageResource *>> known =
        images ? images->imageResourcesWithUUIDs(uuids) : std::nullopt;
    const bool local = sameProject && known && !known->isEmpty();
    const QList<ImagePateboardItemPtr> pastedImages = pasted;
    if (placement == PastePlacement::AtEnd) {
        const LeftRightIndexes gap{cellCountBefore - 1, cellCountBefore};
        targetIndex = cellCountBefore;
        if (local && containsSpreads) {
            if (m_timelineDelegate)
                m_timelineDelegate->checkSpreadsTemplateFilterAfterCopingInProject(*container);
            album->pasteboardContainerAddedToTimelineBetweenIndexes(*container, gap, true, false);
            reloadDataAnimated(false);
            if (m_parentWindow) {
                m_parentWindow->updateSpreadsView();
                m_parentWindow->updateContextView();
                // Photos a cut had left unused are placed again.
                m_parentWindow->updateImagesBrowser();
            }
            targetIndex += 1;
        } else if (local) {
            if (m_timelineDelegate)
                m_timelineDelegate->tableViewDidReceivePasteWithElementsAtIndexes(this, pastedImages,
                                                                                gap, false);
        } else {
            if (m_dragDelegate)
                m_dragDelegate->tableViewDidReceivePasteWithPathsPasteboardContainerAtIndexes(
                    this, paths, container, gap);
            if (containsSpreads)
                targetIndex += 1;
        }
    } else {
        // The cell next to which the paste lands must be a live cell.
        if (!timelineCellAtIndex(targetIndex) && targetIndex >= 0 && targetIndex < cellsCount()) {
            scrollRectToVisible(m_row.rect(targetIndex));
            scrollViewDidScroll();
        }
        TimelineElementView *target = timelineCellAtIndex(targetIndex);
        if (local && containsSpreads) {
            if (m_timelineDelegate)
                m_timelineDelegate->checkSpreadsTemplateFilterAfterCopingInProject(*container);
            album->pasteboardContainerAddedToTimelineCellAtIndex(
                *container, targetIndex, false, placement != PastePlacement::BeforeTarget);
            reloadDataAnimated(false);
            if (m_parentWindow) {
                m_parentWindow->updateSpreadsView();
                m_parentWindow->updateContextView();
                // Photos a cut had left unused are placed again.
                m_parentWindow->updateImagesBrowser();
            }
            targetIndex += 1;
        } else if (local) {
            if (m_timelineDelegate && target)
                m_timelineDelegate->tableViewCellDidReceivePasteWithElements(this, target,
                                                                           pastedImages, false);
        } else {
            if (m_dragDelegate)
                m_dragDelegate->tableViewDidReceivePasteWithPathsAtIndexPasteboardContainer(
                    this, paths, targetIndex, container);
            if (containsSpreads)
                targetIndex += 1;
        }
        m_dragPlaceStyle = TimelineDropStyle::AfterSpreadEnd;
    }
    if (sync)
        sync->setDisallowNextSync(false);

    // Finishing: show and select what came in.
    if (!timelineCellAtIndex(targetIndex) && targetIndex >= cellsCount())
        targetIndex -= 1;
    if (sync && targetIndex >= 0)
        sync->scrollTimelineViewToElementIndex(targetIndex, true);
    if (autoSelectCells && !selectionRange.isEmpty() && selectionRange.lastIndex() < cellsCount())
        selectCellsAtIndexes(selectionRange);
    reportMissing();
}
