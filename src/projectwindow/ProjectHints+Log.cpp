// First-use hints: the panels report what the user did, the window logs it in the user-action
// log, decides from the log whether the hint of that moment is due and shows it once.
#include "FVProjectWindow.h"
#include "ProjectHints.h"
#include "HintActionLog.h"
#include "spreads/SpreadsViewInterface.h"

#include <album/AlbumManager.h>
#include <album/AlbumProductDefinition.h>
#include <document/FVProjectDocument.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImagesManager.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/Popover.h>

#include <QApplication>
#include <QKeyEvent>

#include <cmath>

namespace {

constexpr const char *kHintsHandTool = "HandToolSelected";
constexpr const char *kHintsRating = "ImportImagesWithRating";
constexpr const char *kHintsSpreadSelected = "SpreadSelected";
constexpr const char *kHintsNextTemplate = "NextTemplateClicked";
constexpr const char *kHintsSpreadDragged = "SpreadDragged";
constexpr const char *kHintsBleed = "BleedSafeZoneShowed";
constexpr const char *kHintsCut = "TimelineCutCreated";
constexpr const char *kHintsTimelineElement = "TimelineElementSelected";
constexpr const char *kHintsMissed = "MissedResourceSelected";
constexpr const char *kHintsInsideTrim = "InsidePrintTrimExist";
constexpr const char *kHintsBackgroundFrame = "TemplateWithBackgroundFrame";

QString hintsName(const char *name)
{
    return QString::fromLatin1(name);
}

QStringList hintsTag(const char *tag)
{
    return {QString::fromLatin1(tag)};
}

/// The shortcut value of an action the keyboard may have chosen.
std::optional<QString> hintsShortcutWhenKeyPressed(const FVProjectWindow &window, const char *value)
{
    return window.commands().lastInputWasKeyPress()
               ? std::optional<QString>(QString::fromLatin1(value))
               : std::nullopt;
}

std::shared_ptr<LoggedHintAction> hintsLog(const char *name, const QStringList &tags,
                                           const std::optional<QString> &shortcut = std::nullopt)
{
    return HintActionLog::sharedInstance().logInstantAction(hintsName(name), tags, shortcut);
}

bool hintsPerformedBefore(const char *name)
{
    return HintActionLog::sharedInstance().actionWasPerformedBefore(hintsName(name));
}

void hintsMark(const std::shared_ptr<LoggedHintAction> &action)
{
    if (action)
        action->startInstantAction();
}

} // namespace

void ProjectHints::registerLoggedActions()
{
    for (const char *name : {kHintsHandTool, kHintsRating, kHintsSpreadSelected, kHintsNextTemplate,
                             kHintsSpreadDragged, kHintsBleed, kHintsCut, kHintsTimelineElement,
                             kHintsMissed, kHintsInsideTrim, kHintsBackgroundFrame})
        HintActionLog::sharedInstance().registerActionWithName(hintsName(name));
}

void ProjectHints::performRecordUserAction(const std::function<void()> &decision)
{
    if (DefaultsCenter::sharedInstance().showApplicationHints() && decision)
        decision();
}

void ProjectHints::logHandToolSelectedAction()
{
    const std::shared_ptr<LoggedHintAction> action = hintsLog(
        kHintsHandTool, hintsTag("area:ToolBar"), hintsShortcutWhenKeyPressed(m_window, "H"));
    performRecordUserAction([this, action] {
        if (!m_window.m_document || m_window.m_document->albumManager()->currentSpreadsCount() <= 1
            || hintsPerformedBefore(kHintsHandTool) || !action)
            return;
        action->startAction();
        showHandToolHint();
        action->endAction();
    });
}

void ProjectHints::logImportingImagesActionAndShowHintRelativeToView(QWidget *view)
{
    const std::shared_ptr<LoggedHintAction> action =
        hintsLog(kHintsRating, hintsTag("area:RatingsView"));
    QPointer<QWidget> anchor(view);
    performRecordUserAction([this, action, anchor] {
        if (!m_window.m_document
            || !m_window.m_document->imagesManager()->isAtLeastOneImageFromLastImportedHasRating()
            || hintsPerformedBefore(kHintsRating) || !action)
            return;
        action->startAction();
        if (anchor)
            showHint(3, kHintsRating, anchor, Popover::MaxYEdge);
        action->endAction();
    });
}

void ProjectHints::logSwitchingTemplatesActiondAndShowHintRelativeToView(QWidget *view)
{
    const QStringList tags = hintsTag("area:SpreadBar");
    const std::shared_ptr<LoggedHintAction> action =
        hintsLog(kHintsNextTemplate, tags, hintsShortcutWhenKeyPressed(m_window, "UP/DOWN"));
    QPointer<QWidget> anchor(view);
    performRecordUserAction([this, action, anchor, tags] {
        if (m_window.m_isDesignerViewMode)
            return;
        if (!hintsPerformedBefore(kHintsNextTemplate))
            hintsMark(action);
        bool shortcut = false;
        const qint64 count = HintActionLog::sharedInstance().countOfActionCalls(
            hintsName(kHintsNextTemplate), tags, &shortcut);
        if (count == 3 && !shortcut && anchor) {
            showHint(4, kHintsNextTemplate, anchor, Popover::MaxYEdge);
            m_window.m_spreadsView->disableTemplateSwitchingWithDelay(3.0);
        }
    });
}

void ProjectHints::logDraggingSpreadActionAndShowHintRelativeToView(QWidget *view)
{
    const std::shared_ptr<LoggedHintAction> action =
        hintsLog(kHintsSpreadDragged, hintsTag("area:SpreadBar"));
    QPointer<QWidget> anchor(view);
    performRecordUserAction([this, action, anchor] {
        if (m_window.m_isDesignerViewMode || m_window.m_projectUsingTime <= 300
            || hintsPerformedBefore(kHintsSpreadDragged))
            return;
        hintsMark(action);
        if (anchor)
            showHint(6, kHintsSpreadDragged, anchor, Popover::MaxYEdge);
    });
}

void ProjectHints::logDraggingSpreadAction()
{
    hintsMark(hintsLog(kHintsSpreadDragged, hintsTag("area:SpreadBar")));
}

void ProjectHints::logShowingBleedSafeZoneActionAndShowHintRelativeToView(QWidget *view)
{
    const std::shared_ptr<LoggedHintAction> action =
        hintsLog(kHintsBleed, hintsTag("area:ImageInspector"));
    QPointer<QWidget> anchor(view);
    performRecordUserAction([this, action, anchor] {
        if (hintsPerformedBefore(kHintsBleed))
            return;
        hintsMark(action);
        if (anchor)
            showHint(1, kHintsBleed, anchor, Popover::MinXEdge);
    });
}

void ProjectHints::logSelectingSpreadsAndShowHintRelativeToView(QWidget *view)
{
    const std::shared_ptr<LoggedHintAction> action =
        hintsLog(kHintsSpreadSelected, hintsTag("area:SpreadsView"));
    QPointer<QWidget> anchor(view);
    performRecordUserAction([this, action, anchor] {
        if (m_window.m_isDesignerViewMode || hintsPerformedBefore(kHintsSpreadSelected))
            return;
        hintsMark(action);
        if (anchor)
            showHint(5, kHintsSpreadSelected, anchor, Popover::MinXEdge);
    });
}

void ProjectHints::logMakingCutInTimeline()
{
    const std::shared_ptr<LoggedHintAction> action =
        hintsLog(kHintsCut, hintsTag("area:TimelineView"));
    if (!hintsPerformedBefore(kHintsCut))
        hintsMark(action);
}

void ProjectHints::logSelectingTimelineElementAndShowHintRelativeToView(QWidget *view)
{
    QPointer<QWidget> anchor(view);
    performRecordUserAction([this, anchor] {
        hintsMark(hintsLog(kHintsTimelineElement, hintsTag("area:TimelineView")));
        if (m_window.m_projectUsingTime <= 180 || hintsPerformedBefore(kHintsCut))
            return;
        logMakingCutInTimeline();
        if (anchor)
            showHint(8, kHintsTimelineElement, anchor, Popover::MinYEdge);
    });
}

void ProjectHints::logMissedResourceSelectedAndShowHintRelativeToView(QWidget *view,
                                                                      const QString &componentName)
{
    Q_ASSERT_X(!componentName.isEmpty(), "logMissedResourceSelected",
               "aComponentName could not be nil!");
    QPointer<QWidget> anchor(view);
    performRecordUserAction([this, anchor, componentName] {
        const std::shared_ptr<LoggedHintAction> action =
            HintActionLog::sharedInstance().logInstantAction(
                hintsName(kHintsMissed), {QStringLiteral("area:%1").arg(componentName)},
                std::nullopt);
        if (hintsPerformedBefore(kHintsMissed))
            return;
        hintsMark(action);
        if (anchor)
            showHint(13, kHintsMissed, anchor, Popover::MaxYEdge);
    });
}

void ProjectHints::logShowingInsidePrintTrimZoneActionAndShowHintRelativeToView(QWidget *view)
{
    const std::shared_ptr<LoggedHintAction> action =
        hintsLog(kHintsInsideTrim, hintsTag("area:ImageInspector"));
    QPointer<QWidget> anchor(view);
    performRecordUserAction([this, action, anchor] {
        if (!m_window.m_document || hintsPerformedBefore(kHintsInsideTrim)
            || AlbumSpecification(m_window.m_document->albumManager()->specificationsOptions())
                       .individualImageBleed()
                   <= 0)
            return;
        hintsMark(action);
        if (anchor)
            showHint(14, kHintsInsideTrim, anchor, Popover::MinXEdge);
    });
}

void ProjectHints::logTemplateWithBackgroundFrameAndShowHintRelativeToView(QWidget *view)
{
    const std::shared_ptr<LoggedHintAction> action =
        hintsLog(kHintsBackgroundFrame, hintsTag("area:SpreadsView"));
    QPointer<QWidget> anchor(view);
    performRecordUserAction([this, action, anchor] {
        if (hintsPerformedBefore(kHintsBackgroundFrame))
            return;
        hintsMark(action);
        if (!anchor)
            return;
        HintPopupViewController *hint =
            showHint(15, kHintsBackgroundFrame, anchor, Popover::MaxYEdge, /*deferShow=*/true);
        hint->setPopupPosition(QPointF(std::round(float(anchor->width()) / 2.0f),
                                       std::round(float(anchor->height()) / 2.0f)));
        hint->showHintForActionName(hintsName(kHintsBackgroundFrame), anchor, Popover::MaxYEdge);
    });
}

void ProjectHints::showHandToolHint()
{
    showHint(7, kHintsHandTool, m_window.m_handButton, Popover::MaxYEdge);
}

HintPopupViewController *ProjectHints::showHint(qint32 type, const char *actionName,
                                                QWidget *anchor, int edge, bool deferShow)
{
    HintPopupViewController *hint = HintPopupViewController::instance(&m_window);
    hint->setDelegate(this);
    hint->setHintPopupType(type);
    if (!deferShow)
        hint->showHintForActionName(hintsName(actionName), anchor, edge);
    addHintPopupViewController(hint);
    return hint;
}
