/*
 * Writes a project window's layout out and puts it back, in two stores that are filled and read
 * separately. Split frames, hidden flags and fit mode travel as a map through DefaultsCenter,
 * while the active spread and the last import folder go through the document's window settings.
 * Saving runs from cashProjectSettings into saveUISettings; restoring runs from
 * restoreProjectSettings into restoreUISettings, which may pass on to showRestoredActiveSpread.
 * The methods read and change the members of the window directly, and the one state kept here is
 * the index of a spread still waiting to be shown. The XML pair at the end hands its work to the
 * three panel views.
 */
#include "ProjectStoredLayout.h"
#include "FVProjectWindow.h"

#include "ProjectWindowGeometry.h"
#include "ScrollSyncHandler.h"
#include "browser/ImageBrowserViewInterface.h"
#include "inspector/RightPanelSuperviewInterface.h"
#include "spreads/SpreadsViewInterface.h"
#include "timeline/TimelineViewInterface.h"

#include <album/AlbumManager.h>
#include <document/FVProjectDocument.h>
#include <document/UIProjectWindowSettings.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImagesManager.h>
#include <images/XMLElement.h>
#include <platform/KeyedArchive.h>
#include <platform/UserDefaults.h>
#include <ui/controls/ConfirmButton.h>

#include <utility>

namespace Geometry = ProjectWindowGeometry;

namespace {

// The keys of the setting "mainWindowProperty".
const QString kMainArea = QStringLiteral("MainArea");
const QString kSplitBrowserTimeline = QStringLiteral("SplitBrowserTimeline");
const QString kSpreadAndTimelineSplit = QStringLiteral("SpreadAndTimelineSplit");
const QString kIsRightPanelHidden = QStringLiteral("IsRightPanelHidden");
const QString kIsImageBrowserHidden = QStringLiteral("IsImageBrowserHidden");
const QString kIsTimelineHidden = QStringLiteral("IsTimelineHidden");
const QString kIsFitModeActive = QStringLiteral("IsFitModeActive");

// The texts keep the pane order of the split, and restoreProjectSettings pairs them with panes by
// index again, so reordering the panes of a split would give stored frames to the wrong ones.
QVariantList frameTexts(const QList<QRectF> &frames)
{
    QVariantList texts;
    for (const QRectF &frame : frames)
        texts.append(GeometryText::fromRect(frame));
    return texts;
}

} // namespace

ProjectStoredLayout::ProjectStoredLayout(FVProjectWindow &window)
    : m_window(window)
{
}

// Static, so a frame can be asked for before there is a window to restore. The stored text may
// hold fractions; toRect rounds them to whole pixels.
QRect ProjectStoredLayout::storedWindowFrame()
{
    const QString text = DefaultsCenter::sharedInstance().userDefaults().stringForKey(
        QString::fromLatin1(kProjectWindowFrameKey));
    return GeometryText::rectFromString(text).toRect();
}

// The panels are stored by their hidden state, the negation of what the window reports, while fit
// mode is stored as it is. restoreProjectSettings reads the same keys, so a change of key or
// meaning has to be made in both.
QVariantMap ProjectStoredLayout::currentLayoutProperty() const
{
    const ProjectSplitViews &splits = *m_window.m_splitViews;
    return {
        {kMainArea, frameTexts(splits.subviewFrames(m_window.m_splitMainAreaContext))},
        {kSplitBrowserTimeline, frameTexts(splits.subviewFrames(m_window.m_splitWithImageBrowser))},
        {kSpreadAndTimelineSplit,
         frameTexts(splits.subviewFrames(m_window.m_splitSpreadsTimeline))},
        {kIsRightPanelHidden, !m_window.isContextViewVisible()},
        {kIsImageBrowserHidden, !m_window.isImageBrowserViewVisible()},
        {kIsTimelineHidden, !m_window.isTimelineViewVisible()},
        {kIsFitModeActive, m_window.m_isFitModeActivated},
    };
}

// The layout map is written whatever state the window is in; the frame has conditions of its own.
// While the window is maximised, full-screen or not visible, the frame stored earlier stays in
// place.
void ProjectStoredLayout::cashProjectSettings()
{
    DefaultsCenter::sharedInstance().setMainWindowProperty(currentLayoutProperty());
    // The frame the user gave the window (not a maximised or full-screen one) opens the next.
    if (m_window.isVisible() && !m_window.isMaximized() && !m_window.isFullScreen())
        DefaultsCenter::sharedInstance().userDefaults().setValue(
            QString::fromLatin1(kProjectWindowFrameKey),
            GeometryText::fromRect(QRectF(m_window.frameGeometry())));
    saveUISettings();
}

// Does nothing without a document that has both window settings and an images manager, so it can
// also be called while a window has no project.
void ProjectStoredLayout::saveUISettings()
{
    FVProjectDocument *document = m_window.m_document;
    if (!document || !document->projectWindowSettings() || !document->imagesManager())
        return;
    document->projectWindowSettings()->imageBrowserSettings().setLastUsedImportDirectory(
        document->imagesManager()->lastUsedImportDirectory());
    ScrollSyncHandler *sync = m_window.m_scrollSyncHandler;
    // Without a sync handler -1 is stored, which showRestoredActiveSpread later reads as no spread
    // to go back to.
    document->projectWindowSettings()->setActiveSpreadIndex(sync ? sync->activeSpreadIndex() : -1);
}

// The counterpart of saveUISettings, with the same conditions: if one of the objects is absent,
// neither the import folder nor the waiting index changes.
void ProjectStoredLayout::restoreUISettings()
{
    FVProjectDocument *document = m_window.m_document;
    if (!document || !document->projectWindowSettings() || !document->imagesManager())
        return;
    document->imagesManager()->setLastUsedImportDirectory(
        document->projectWindowSettings()->imageBrowserSettings().lastUsedImportDirectory());
    m_restoredActiveSpreadIndex = document->projectWindowSettings()->activeSpreadIndex();
    // Before the window is on the screen the index just waits in the member, for a later call of
    // showRestoredActiveSpread. A window already there has no such moment ahead, so the scroll is
    // done at once.
    if (m_window.m_syncedOnScreen)
        showRestoredActiveSpread();
}

bool ProjectStoredLayout::showRestoredActiveSpread()
{
    // The index is taken and reset to -1 before the checks, so it serves a single call: a second
    // call returns false and cannot pull the user back to the old spread.
    const qint64 index = std::exchange(m_restoredActiveSpreadIndex, -1);
    FVProjectDocument *document = m_window.m_document;
    AlbumManager *album = document ? document->albumManager() : nullptr;
    ScrollSyncHandler *sync = m_window.m_scrollSyncHandler;
    // The negative test comes first, and the upper bound covers an album with fewer spreads than
    // the index expects: index 12 with 10 spreads returns false and scrolls nothing.
    if (index < 0 || !album || !sync
        || index >= qint64(album->spreadsForCurrentPublishingDestination().size()))
        return false;
    // The spreads list leads, without animation, and the timeline follows it.
    sync->setActiveSpreadIndex(index);
    if (m_window.m_isFitModeActivated)
        m_window.m_spreadsView->centerCellForFitMode(index);
    else
        sync->scrollSpreadsViewToSpreadIndex(index, false);
    // Comes after the spreads list has been placed, because the timeline is brought in line with
    // it.
    sync->updateTimelineViewSyncAnimated(false);
    return true;
}

// Finds out by widget identity which rule applies. A browser frame stored 120 high comes back 200
// high; a right panel stored 350 wide in a main split now 1400 wide is put at x 1050, wherever it
// stood before. Frames of other widgets pass unchanged.
QRectF ProjectStoredLayout::validateFrameForView(const QRectF &frame, const QWidget *view) const
{
    Geometry::StoredSubview kind = Geometry::StoredSubview::Other;
    if (view == m_window.m_imageBrowserView->panelWidget())
        kind = Geometry::StoredSubview::ImageBrowser;
    else if (view == m_window.m_rightPanelSuperview->panelWidget())
        kind = Geometry::StoredSubview::RightPanel;
    return Geometry::validatedFrame(frame, kind, m_window.m_splitMainAreaContext->width());
}

// The order matters: panes are hidden or shown, then the splits get their frames, then buttons,
// arrow and fit mode follow from the window's new state, and the document's settings come last.
void ProjectStoredLayout::restoreProjectSettings()
{
    ProjectSplitViews &splitViews = *m_window.m_splitViews;
    m_window.m_minBrowserHeight = Geometry::kImageBrowserMinHeight;
    const QVariantMap stored = DefaultsCenter::sharedInstance().mainWindowProperty();
    QWidget *timeline = m_window.m_timelineView->panelWidget();
    // An empty map means that no layout has been stored yet.
    if (stored.isEmpty()) {
        // First use: the timeline at its least height, fit mode on.
        splitViews.applySubviewLengths(m_window.m_splitSpreadsTimeline,
                                       {0, int(Geometry::kTimelineMinHeight)});
        m_window.showHideFitModeState(true);
    } else {
        // Panels hidden first, so that their frames are kept for when they are shown again.
        splitViews.setPaneHidden(m_window.m_rightPanelSuperview->panelWidget(),
                                 stored.value(kIsRightPanelHidden).toBool());
        splitViews.setPaneHidden(m_window.m_imageBrowserView->panelWidget(),
                                 stored.value(kIsImageBrowserHidden).toBool());
        // A flag absent from the map reads as false, so a panel without a stored flag is shown.
        splitViews.setPaneHidden(timeline, stored.value(kIsTimelineHidden).toBool());
        const struct
        {
            const QString &key;
            CustomSplitView *split;
        } splits[] = {{kMainArea, m_window.m_splitMainAreaContext},
                      {kSplitBrowserTimeline, m_window.m_splitWithImageBrowser},
                      {kSpreadAndTimelineSplit, m_window.m_splitSpreadsTimeline}};
        for (const auto &entry : splits) {
            // Starts from the current frames and overwrites those that have a stored text. The
            // loop below stops at the shorter list, so a stored list with too few or too many
            // entries does no harm to the remaining panes.
            QList<QRectF> frames = splitViews.subviewFrames(entry.split);
            const QVariantList texts = stored.value(entry.key).toList();
            for (qsizetype i = 0; i < frames.size() && i < texts.size(); ++i)
                frames[i] =
                    validateFrameForView(GeometryText::rectFromString(texts.at(i).toString()),
                                         entry.split->widget(int(i)));
            // The check for two panes guards the fixed indexes 0 and 1 below. The split's height
            // is read here, after the two other splits in the table have received their frames,
            // and the timeline's visibility after the panes were hidden or shown.
            if (entry.split == m_window.m_splitSpreadsTimeline && frames.size() == 2) {
                const Geometry::TimelineSplitFrames restored = Geometry::restoredTimelineFrames(
                    {.spreads = frames.at(0), .timeline = frames.at(1)},
                    m_window.m_splitSpreadsTimeline->height(), !m_window.isTimelineViewVisible());
                frames = {restored.spreads, restored.timeline};
            }
            splitViews.setSubviewFrames(entry.split, frames);
        }
        // The buttons take their state from the window rather than from the stored flags, so they
        // match what is really shown.
        m_window.m_contextViewButton->setSelected(m_window.isContextViewVisible());
        m_window.m_imageBrowserButton->setSelected(m_window.isImageBrowserViewVisible());
        m_window.showHideFitModeState(stored.value(kIsFitModeActive).toBool());
        m_window.m_spreadsView->setIsHideArrow(!m_window.isTimelineViewVisible());
        // Tests the member that showHideFitModeState has just dealt with, so this has to stay
        // below that call.
        if (m_window.m_isFitModeActivated)
            m_window.m_spreadsView->centerCellForFitMode(
                m_window.m_scrollSyncHandler->activeSpreadIndex());
    }
    splitViews.checkIfIBframeCorrect();
    // The input focus goes to the timeline if it can be seen, otherwise to the spreads list, so
    // that it does not land in a hidden panel.
    if (m_window.isTimelineViewVisible())
        m_window.m_timelineView->setResponderTimelineCollection();
    else
        m_window.m_spreadsView->setResponderToSpreadCollection();
    // Last, because a scroll to the restored spread depends on the fit mode set above and should
    // not be undone by the centring there.
    restoreUISettings();
}

QString ProjectStoredLayout::asXMLString() const
{
    return QStringLiteral("<window_params>") + m_window.m_imageBrowserView->asXMLString()
           + m_window.m_timelineView->asXMLString() + m_window.m_spreadsView->asXMLString()
           + QStringLiteral("</window_params>");
}

// Expects the element that holds the panels' elements as direct children. They are matched by
// name, so their order is free, and a child with another name is skipped.
void ProjectStoredLayout::fromXMLElement(const XMLElement &windowParams)
{
    for (const XMLElement &child : windowParams.children) {
        if (child.name == QLatin1String("image_browser"))
            m_window.m_imageBrowserView->fromXMLElement(child);
        else if (child.name == QLatin1String("timeline"))
            m_window.m_timelineView->fromXMLElement(child);
        else if (child.name == QLatin1String("spreads_view"))
            m_window.m_spreadsView->fromXMLElement(child);
    }
}
