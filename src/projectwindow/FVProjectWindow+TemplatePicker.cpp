#include "FVProjectWindow.h"

#include "MainProgressView.h"
#include "ProjectWindowGeometry.h"
#include "ScrollSyncHandler.h"
#include "TrackingEventView.h"
#include "browser/ImageBrowserViewInterface.h"
#include "inspector/RightPanelSuperviewInterface.h"
#include "spreads/SpreadsViewInterface.h"
#include "spreads/TemplatePickerViewInterface.h"
#include "timeline/TimelineViewInterface.h"

#include <document/FVProjectDocument.h>
#include <images/ImagesManager.h>
#include <images/ImagesManagerDelegate.h>
#include <ui/controls/ProgressWindowController.h>
#include <ui/controls/ToggleButton.h>

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

/// The progress window as the image library's progress delegate for one import.
class ImportProgressDelegate final : public ImagesManagerDelegate
{
public:
    explicit ImportProgressDelegate(ProgressWindowController &window)
        : m_window(window)
    {
    }
    void imagesManagerDidUpdateCountOfLoadedImages(ImagesManager *manager, qint64 loadedCount,
                                                   qint64 totalCount) override
    {
        m_window.imagesManagerDidUpdateCountOfLoadedImages(manager, loadedCount, totalCount);
    }
    void imagesManagerDidFinishImporting(ImagesManager *manager) override
    {
        m_window.imagesManagerDidFinishImporting(manager);
    }

private:
    ProgressWindowController &m_window;
};

} // namespace

// The template picker

bool FVProjectWindow::isTemplatePickerViewVisible() const
{
    return m_templatePickerView && m_templatePickerView->isPickerVisible();
}

void FVProjectWindow::showTemplatePickerView()
{
    if (!m_templatePickerView)
        return;
    const qint64 spread = m_templatePickerView->spreadIndex();
    m_scrollSyncHandler->scrollSpreadsViewToSpreadIndex(spread, false);
    m_scrollSyncHandler->updateSpreadsViewSyncAnimated(false);
    m_timelineView->setHorizontalScrollerHidden(true);
    m_templatePickerView->setIsFitMode(m_isFitModeActivated);
    m_templatePickerView->setIsPickerVisible(true);
    const int browser = isImageBrowserViewVisible() ? m_imageBrowserView->panelWidget()->height() : 0;
    const QRect stackEnd = panelStackFrame();
    // The picker's top is the main area's top; the stack, sliding down, uncovers it.
    const QRectF picker = ProjectWindowGeometry::pickerFrame(
        m_splitMainAreaContext->y() + browser, m_spreadsView->panelWidget()->width(), browser);
    if (m_isFitModeActivated)
        m_spreadsView->centerCellForFitMode(spread);
    QWidget *pickerWidget = m_templatePickerView->panelWidget();
    pickerWidget->setGeometry(picker.toRect());
    pickerWidget->show();
    m_trackingEventView->show();
    m_trackingEventView->raise();
    m_trackingEventView->setActiveArea(picker);
    addMoveAnimationForViewWithEndFrame(m_splitWithImageBrowser, stackEnd);
}

void FVProjectWindow::hideTemplatePickerView()
{
    if (!m_templatePickerView)
        return;
    m_templatePickerView->panelWidget()->lower();
    updateStatusAreaWithState(1, QString());
    m_timelineView->setHorizontalScrollerHidden(false);
    m_templatePickerView->setIsFitMode(m_isFitModeActivated);
    m_templatePickerView->setIsPickerVisible(false);
    m_isPickingTemplateMode = false;
    const QRect stackEnd = panelStackFrame();
    m_trackingEventView->hide();
    m_trackingEventView->setActiveArea(QRectF());
    m_rightPanelSuperview->updateProjectInfo();
    addMoveAnimationForViewWithEndFrame(m_splitWithImageBrowser, stackEnd);
    m_spreadsView->restoreCellsState();
    m_spreadsView->setDisableUpdate(false);
    makeSpreadsViewFirstResponderer();
}

void FVProjectWindow::updatePickerViewFrame()
{
    if (!m_templatePickerView || !m_mainArea)
        return;
    const int browser = isImageBrowserViewVisible() ? m_imageBrowserView->panelWidget()->height() : 0;
    QRect stack = m_splitWithImageBrowser->geometry();
    if (m_templatePickerView->isPickerVisible()
        && !(m_slideAnimation && m_slideAnimation->state() != QAbstractAnimation::Stopped)) {
        stack = panelStackFrame();
        m_splitWithImageBrowser->setGeometry(stack);
    }
    const qreal stackTop = m_splitMainAreaContext->y() + m_mainArea->y() + stack.y();
    const QRectF picker = ProjectWindowGeometry::pickerFrame(
        stackTop, m_spreadsView->panelWidget()->width(), browser);
    m_templatePickerView->panelWidget()->setGeometry(picker.toRect());
    m_trackingEventView->setActiveArea(picker);
}

void FVProjectWindow::addMoveAnimationForViewWithEndFrame(QWidget *view, const QRect &endFrame)
{
    if (!view)
        return;
    if (m_slideAnimation && m_slideAnimation->state() != QAbstractAnimation::Stopped) {
        m_slideAnimation->stop();
        animationDidStop(false);
    }
    m_isAnimationStopped = false;
    view->resize(endFrame.size());
    auto *animation = new QPropertyAnimation(view, "pos", this);
    animation->setDuration(kSlideMilliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(view->pos());
    animation->setEndValue(endFrame.topLeft());
    connect(animation, &QAbstractAnimation::finished, this, [this] { animationDidStop(true); });
    m_slideAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void FVProjectWindow::animationDidStop(bool)
{
    if (m_templatePickerView && m_templatePickerView->isPickerVisible()) {
        m_templatePickerView->panelWidget()->raise();
        m_isPickingTemplateMode = true;
    }
    m_isAnimationStopped = true;
}

// Undo and redo of the document

void FVProjectWindow::willPerformUndoRedo()
{
    m_imageBrowserView->willPerformUndoRedo();
    m_spreadsView->deselectAllImagesAndShouldDeselectTimelineElement(true, true);
    m_spreadsView->deselectAllSpreads();
}

void FVProjectWindow::didFinishUndoRedo()
{
    updateSubviews();
}

// Tools

void FVProjectWindow::mouseButtonSelected()
{
    m_handButton->setSelected(false);
    m_mouseButton->setSelected(true);
    m_isHandToolActive = false;
}

void FVProjectWindow::handButtonSelected()
{
    m_handButton->setSelected(true);
    m_mouseButton->setSelected(false);
    m_isHandToolActive = true;
    m_hints->logHandToolSelectedAction();
}

// Status refreshes

void FVProjectWindow::updateProjectInfo()
{
    m_rightPanelSuperview->updateProjectInfo();
}

void FVProjectWindow::updateStatusArea()
{
    m_mainProgressView->updateInformationQueue();
    m_rightPanelSuperview->updateProjectInfo();
    m_rightPanelSuperview->updateFrames();
}

void FVProjectWindow::updateStatusAreaWithState(qint32 state, const std::optional<QString> &info)
{
    m_mainProgressView->updateInformationQueueWithState(state, info);
}

// Import progress

void FVProjectWindow::showImprotingProgressWindow(
    std::function<void(const QStringList &canceledUUIDs)> done)
{
    // A timer, not a posted call: the modal run must not start inside another delivery.
    QTimer::singleShot(kImportProgressDelayMilliseconds, this, [this, done = std::move(done)] {
        ImagesManager *images = m_document ? m_document->imagesManager() : nullptr;
        if (!images) {
            if (done)
                done({});
            return;
        }
        ProgressWindowController progress;
        progress.setIsCancelButtonAvailable(true);
        progress.setType(ProgressWindowController::ImportingImages);
        progress.startProgressWithPercentage(0);
        ImportProgressDelegate delegate(progress);
        images->setProgresDelegate(&delegate);
        m_trackingEventView->setActiveArea(QRectF());
        m_trackingEventView->show();
        m_trackingEventView->raise();
        images->reportProgressDelegateReady();
        // A batch whose images are done may still wait for this window to end it: its end
        // closes the window.
        if (images->loadingInProcess() || images->hasRunningBatches())
            progress.runModal();
        images->setProgresDelegate(nullptr);
        m_imageBrowserView->deselectAllImages();
        m_trackingEventView->hide();
        if (!done)
            return;
        // After what the batch end queued (the status field's summary, the corrupted-files
        // report), so the completion sees the import as ended.
        const QStringList canceled = images->canceledImageUUIDs();
        QTimer::singleShot(0, this, [done, canceled] { done(canceled); });
    });
}
