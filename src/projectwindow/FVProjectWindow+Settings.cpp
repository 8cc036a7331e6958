/*
 * Saves and restores the window's layout and the project's own view state, which live in two
 * places. The program's defaults hold the split frames, the hidden flags, fit mode and the window
 * frame; the document's window settings hold the last import directory and the active spread.
 * Restoring goes from the hidden flags to the frames, then fit mode, then the document's part, as
 * each step relies on the one before. The active spread waits in m_restoredActiveSpreadIndex until
 * the window has been synchronised on screen.
 */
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
// These flags hold the hidden state, the reverse of the is...Visible methods. A key absent from
// the stored map reads as false, which means a shown panel.
const QString kIsRightPanelHidden = QStringLiteral("IsRightPanelHidden");
const QString kIsImageBrowserHidden = QStringLiteral("IsImageBrowserHidden");
const QString kIsTimelineHidden = QStringLiteral("IsTimelineHidden");
const QString kIsFitModeActive = QStringLiteral("IsFitModeActive");

// The texts keep the order of the panes, and restoring pairs them with the panes by position. The
// order in which buildInterface adds panes is therefore part of the stored format.
QVariantList frameTexts(const QList<QRectF> &frames)
{
    QVariantList texts;
    for (const QRectF &frame : frames)
        texts.append(GeometryText::fromRect(frame));
    return texts;
}

} // namespace

QVariantMap FVProjectWindow::currentLayoutProperty() const
{
    return {
        {kMainArea, frameTexts(m_splitViews->subviewFrames(m_splitMainAreaContext))},
        {kSplitBrowserTimeline, frameTexts(m_splitViews->subviewFrames(m_splitWithImageBrowser))},
        {kSpreadAndTimelineSplit, frameTexts(m_splitViews->subviewFrames(m_splitSpreadsTimeline))},
        {kIsRightPanelHidden, !isContextViewVisible()},
        {kIsImageBrowserHidden, !isImageBrowserViewVisible()},
        {kIsTimelineHidden, !isTimelineViewVisible()},
        {kIsFitModeActive, m_isFitModeActivated},
    };
}

void FVProjectWindow::cashProjectSettings()
{
    DefaultsCenter::sharedInstance().setMainWindowProperty(currentLayoutProperty());
    // The frame the user gave the window (not a maximised or full-screen one) opens the next.
    if (isVisible() && !isMaximized() && !isFullScreen())
        DefaultsCenter::sharedInstance().userDefaults().setValue(
            QString::fromLatin1(kProjectWindowFrameKey),
            GeometryText::fromRect(QRectF(frameGeometry())));
    saveUISettings();
}

void FVProjectWindow::saveUISettings()
{
    // Without a document, its window settings or its image library nothing is written, so earlier
    // stored values stay.
    if (!m_document || !m_document->projectWindowSettings() || !m_document->imagesManager())
        return;
    m_document->projectWindowSettings()->imageBrowserSettings().setLastUsedImportDirectory(
        m_document->imagesManager()->lastUsedImportDirectory());
    // With no scroll handler -1 is stored, which showRestoredActiveSpread later passes over.
    m_document->projectWindowSettings()->setActiveSpreadIndex(
        m_scrollSyncHandler ? m_scrollSyncHandler->activeSpreadIndex() : -1);
}

void FVProjectWindow::restoreUISettings()
{
    if (!m_document || !m_document->projectWindowSettings() || !m_document->imagesManager())
        return;
    m_document->imagesManager()->setLastUsedImportDirectory(
        m_document->projectWindowSettings()->imageBrowserSettings().lastUsedImportDirectory());
    // Only kept at first. If the window is already synchronised on screen the spread is shown at
    // once; otherwise synchroniseOnScreen asks for it later, when the panes have their sizes.
    m_restoredActiveSpreadIndex = m_document->projectWindowSettings()->activeSpreadIndex();
    if (m_syncedOnScreen)
        showRestoredActiveSpread();
}

bool FVProjectWindow::showRestoredActiveSpread()
{
    // Taking the index also resets it to -1, so it is used at most once, even when it is rejected
    // below. A stored 7 in an album that now has 5 spreads is dropped; the false result makes
    // synchroniseOnScreen run the ordinary synchronisation.
    const qint64 index = std::exchange(m_restoredActiveSpreadIndex, -1);
    AlbumManager *album = m_document ? m_document->albumManager() : nullptr;
    if (index < 0 || !album || !m_scrollSyncHandler
        || index >= qint64(album->spreadsForCurrentPublishingDestination().size()))
        return false;
    // The spreads list leads, without animation, and the timeline follows it.
    m_scrollSyncHandler->setActiveSpreadIndex(index);
    // Fit mode centres the spread and the other mode scrolls to it; the timeline is brought in
    // line only after that.
    if (m_isFitModeActivated)
        m_spreadsView->centerCellForFitMode(index);
    else
        m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(index, false);
    m_scrollSyncHandler->updateTimelineViewSyncAnimated(false);
    return true;
}

// The pane is recognised by comparing widget pointers. The main area, the spreads and the timeline
// are none of the two special panes and are checked as Other.
QRectF FVProjectWindow::validateFrameForView(const QRectF &frame, const QWidget *view) const
{
    Geometry::StoredSubview kind = Geometry::StoredSubview::Other;
    if (view == m_imageBrowserView->panelWidget())
        kind = Geometry::StoredSubview::ImageBrowser;
    else if (view == m_rightPanelSuperview->panelWidget())
        kind = Geometry::StoredSubview::RightPanel;
    return Geometry::validatedFrame(frame, kind, m_splitMainAreaContext->width());
}

// Needs the panels to exist and the split views to have their sizes, since stored frames are
// checked against the present widths and heights.
void FVProjectWindow::restoreProjectSettings()
{
    m_minBrowserHeight = Geometry::kImageBrowserMinHeight;
    const QVariantMap stored = DefaultsCenter::sharedInstance().mainWindowProperty();
    QWidget *timeline = m_timelineView->panelWidget();
    if (stored.isEmpty()) {
        // First use: the timeline at its least height, fit mode on.
        m_splitViews->applySubviewLengths(m_splitSpreadsTimeline,
                                          {0, int(Geometry::kTimelineMinHeight)});
        showHideFitModeState(true);
    } else {
        // Panels hidden first, so that their frames are kept for when they are shown again.
        m_splitViews->setPaneHidden(m_rightPanelSuperview->panelWidget(),
                                    stored.value(kIsRightPanelHidden).toBool());
        m_splitViews->setPaneHidden(m_imageBrowserView->panelWidget(),
                                    stored.value(kIsImageBrowserHidden).toBool());
        m_splitViews->setPaneHidden(timeline, stored.value(kIsTimelineHidden).toBool());
        // Pairs each key with its split view, the outermost first, so that an inner split is
        // filled after the one that contains it.
        const struct
        {
            const QString &key;
            CustomSplitView *split;
        } splits[] = {{kMainArea, m_splitMainAreaContext},
                      {kSplitBrowserTimeline, m_splitWithImageBrowser},
                      {kSpreadAndTimelineSplit, m_splitSpreadsTimeline}};
        for (const auto &entry : splits) {
            // Starts from the present frames and replaces only those with a stored text. If two
            // panes meet a single text, the second keeps its present frame; texts beyond the
            // number of panes are ignored.
            QList<QRectF> frames = m_splitViews->subviewFrames(entry.split);
            const QVariantList texts = stored.value(entry.key).toList();
            for (qsizetype i = 0; i < frames.size() && i < texts.size(); ++i)
                frames[i] = validateFrameForView(
                    GeometryText::rectFromString(texts.at(i).toString()), entry.split->widget(int(i)));
            // Spreads and timeline share one height, so they are corrected as a pair against the
            // split's height. Whether the timeline is hidden is known by now, because the flags
            // were applied above.
            if (entry.split == m_splitSpreadsTimeline && frames.size() == 2) {
                const Geometry::TimelineSplitFrames restored = Geometry::restoredTimelineFrames(
                    {.spreads = frames.at(0), .timeline = frames.at(1)},
                    m_splitSpreadsTimeline->height(), !isTimelineViewVisible());
                frames = {restored.spreads, restored.timeline};
            }
            m_splitViews->setSubviewFrames(entry.split, frames);
        }
        m_contextViewButton->setSelected(isContextViewVisible());
        m_imageBrowserButton->setSelected(isImageBrowserViewVisible());
        // Fit mode follows the frames, so that centring works with the restored sizes.
        showHideFitModeState(stored.value(kIsFitModeActive).toBool());
        m_spreadsView->setIsHideArrow(!isTimelineViewVisible());
        if (m_isFitModeActivated)
            m_spreadsView->centerCellForFitMode(m_scrollSyncHandler->activeSpreadIndex());
    }
    // Both branches come through here, so the first-use layout has its browser height checked as
    // well.
    checkIfIBframeCorrect();
    if (isTimelineViewVisible())
        m_timelineView->setResponderTimelineCollection();
    else
        m_spreadsView->setResponderToSpreadCollection();
    // Comes last because it may show the stored spread straight away, which needs the final pane
    // sizes and the restored fit mode.
    restoreUISettings();
}

// Brings the browser's pane within the limits that follow from the window's height. The correction
// works on the upper area and the browser together and is skipped unless the split has exactly
// these two panes.
void FVProjectWindow::checkIfIBframeCorrect()
{
    const QList<QRectF> frames = m_splitViews->subviewFrames(m_splitWithImageBrowser);
    if (frames.size() != 2)
        return;
    const Geometry::BrowserSplitFrames corrected = Geometry::correctedImageBrowserFrames(
        {.upperArea = frames.at(0), .imageBrowser = frames.at(1)},
        m_splitWithImageBrowser->height(), maxImageBrowserHeight(),
        m_splitMainAreaContext->height());
    m_splitViews->setSubviewFrames(m_splitWithImageBrowser,
                                   {corrected.upperArea, corrected.imageBrowser});
}

QString FVProjectWindow::asXMLString() const
{
    // Each panel writes its own element and the strings are joined as they come, without escaping,
    // so a panel must deliver well-formed XML.
    return QStringLiteral("<window_params>") + m_imageBrowserView->asXMLString()
           + m_timelineView->asXMLString() + m_spreadsView->asXMLString()
           + QStringLiteral("</window_params>");
}

// Children are matched by name, so their order does not matter. Unknown names are skipped, and a
// panel whose element is absent is not touched.
void FVProjectWindow::fromXMLElement(const XMLElement &windowParams)
{
    for (const XMLElement &child : windowParams.children) {
        if (child.name == QLatin1String("image_browser"))
            m_imageBrowserView->fromXMLElement(child);
        else if (child.name == QLatin1String("timeline"))
            m_timelineView->fromXMLElement(child);
        else if (child.name == QLatin1String("spreads_view"))
            m_spreadsView->fromXMLElement(child);
    }
}
