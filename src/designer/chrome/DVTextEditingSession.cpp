#include "DVTextEditingSession.h"

#include "DVCutomTextField.h"
#include "DVEditTextParametersView.h"
#include "DVHotCornerGroup.h"

#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVTextView.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <platform/UndoManager.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The panel's proposed place: level with the text's left edge, this far below its bottom.
constexpr int kPanelGapBelowText = 16;

DVTextView *textLayerOf(DVDesignerAreaScrollView *canvas, const DVTextFramePtr &frame)
{
    if (!canvas || !frame)
        return nullptr;
    return dynamic_cast<DVTextView *>(
        canvas->designerContentView()->getLayerWithIdentifier(frame->uuid()));
}

UndoManager *undoManagerOf(DVDesignerAreaScrollView *canvas)
{
    const DVManager *manager = canvas ? canvas->designerManager() : nullptr;
    return manager ? manager->undoManager() : nullptr;
}

} // namespace

DVTextEditingSession::DVTextEditingSession(DVDesignerAreaScrollView *canvas,
                                           const DVTextFramePtr &frame, QRect *lastPanelRect,
                                           QObject *parent)
    : QObject(parent)
    , m_canvas(canvas)
    , m_frame(frame)
    , m_lastPanelRect(lastPanelRect)
{
    if (m_canvas)
        m_canvas->designerContentView()->setIsEditViewShowwing(true);
    openFieldAndPanel();
    // The window's Undo and Redo would act on the history under the open field.
    setUndoRedoDisabled(!m_ended);
    connect(qApp, &QApplication::focusChanged, this, &DVTextEditingSession::focusDidChange);
}

DVTextEditingSession::~DVTextEditingSession()
{
    if (m_field) {
        m_field->setDelegate(nullptr);
        m_field->setParentView(nullptr);
        m_field->deleteLater();
    }
    if (m_panel) {
        m_panel->setDelegate(nullptr);
        m_panel->deleteLater();
    }
    if (m_corners)
        m_corners->removeAllHotCornerButtons();
    // A session that ended has said so already; the canvas may be editing anew since.
    if (m_ended)
        return;
    if (m_canvas)
        m_canvas->designerContentView()->setIsEditViewShowwing(false);
    setUndoRedoDisabled(false);
}

void DVTextEditingSession::setUndoRedoDisabled(bool disabled)
{
    if (DVManager *manager = m_canvas ? m_canvas->designerManager() : nullptr)
        manager->setNeedDisableUndoRedoCommand(disabled);
}

void DVTextEditingSession::focusDidChange(QWidget *old, QWidget *now)
{
    // `now` first: a field being destroyed gives its focus to nothing, and is asked nothing then.
    if (!now || m_ended || m_reopening || !m_field || old != m_field || m_field->isRemoved())
        return;
    // Another window (the colour picker, a dialog), the menu bar while a menu is open, or a
    // view that is part of this editing keeps it; a field elsewhere in the window ends it, as
    // Return would.
    if (now->window() != m_field->window() || qobject_cast<QMenuBar *>(now) || now == m_panel
        || (m_panel && m_panel->isAncestorOf(now)) || (m_keepsEditing && m_keepsEditing(now)))
        return;
    QPointer<DVTextEditingSession> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && !self->m_ended)
            self->end();
    });
}

DVTextView *DVTextEditingSession::textLayer() const
{
    return textLayerOf(m_canvas, m_frame.lock());
}

QRect DVTextEditingSession::layerRectInViewport() const
{
    const DVTextView *layer = textLayer();
    if (!layer || !m_canvas)
        return QRect();
    const QRectF scene = layer->mapRectToScene(layer->bounds());
    return m_canvas->mapFromScene(scene).boundingRect();
}

void DVTextEditingSession::openFieldAndPanel()
{
    const DVTextFramePtr frame = m_frame.lock();
    DVTextView *layer = textLayer();
    if (!frame || !layer || !m_canvas) {
        m_ended = true;
        if (m_canvas)
            m_canvas->designerContentView()->setIsEditViewShowwing(false);
        setUndoRedoDisabled(false);
        return;
    }
    QWidget *viewport = m_canvas->viewport();
    const QRect rect = layerRectInViewport();

    auto *field = new DVCutomTextField(viewport);
    field->setParentView(this);
    field->setDelegate(this);
    field->setFont(layer->drawnFont());
    // Typed in the frame's own colour, as the canvas draws it once typing ends.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, layer->drawnColor());
    field->setPalette(palette);
    field->setText(frame->text());
    field->saveTextFieldStringState();
    m_field = field;
    saveStepStart();
    fitFieldToLayer();
    field->show();
    field->setFocus(Qt::OtherFocusReason);
    field->setCursorPosition(int(field->text().size()));
    connect(field, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
    layer->hide();

    auto *panel = DVEditTextParametersView::initEditViewFromPoint(
        QPointF(rect.left(), rect.bottom() + 1 + kPanelGapBelowText), viewport);
    panel->setTextFrame(frame);
    panel->setDelegate(this);
    panel->customInit();
    const QRectF visible(viewport->rect());
    if (m_lastPanelRect && !m_lastPanelRect->isEmpty()
        && DVEditTextParametersView::isEditViewOldRectFullyVisibleInRect(QRectF(*m_lastPanelRect),
                                                                         visible))
        panel->setGeometry(*m_lastPanelRect);
    else
        panel->calculateCorrectPosition(visible, QRectF(rect));
    if (m_lastPanelRect)
        *m_lastPanelRect = panel->geometry();
    panel->show();
    panel->raise();
    // A click on the panel's buttons and colour well leaves the keys with the text being typed:
    // without this the canvas behind the panel would take them.
    panel->setFocusPolicy(Qt::ClickFocus);
    panel->setFocusProxy(field);
    m_panel = panel;

    if (m_corners)
        m_corners->removeAllHotCornerButtons();
    m_corners = DVHotCornerGroup::addHotCorners(viewport, rect);
}

void DVTextEditingSession::fitFieldToLayer()
{
    if (!m_field)
        return;
    const QRect layerRect = layerRectInViewport();
    const QFontMetricsF metrics(m_field->font());
    // The line edit's own margins round its text, and room for the cursor after it.
    constexpr int kLineEditMargins = 2 * 2 + 4;
    const QMargins margins = m_field->textMargins();
    const int wanted = int(std::ceil(metrics.horizontalAdvance(m_field->text()))) + kLineEditMargins
                       + margins.left() + margins.right();
    const int height = std::max(layerRect.height(), int(std::ceil(metrics.height())) + 2);
    const QRect geometry(layerRect.left(), layerRect.bottom() + 1 - height,
                         std::max(layerRect.width(), wanted), height);
    if (m_field->geometry() != geometry)
        m_field->setGeometry(geometry);
}

void DVTextEditingSession::saveStepStart()
{
    const DVTextFramePtr frame = m_frame.lock();
    m_stepStart = frame ? frame->copyTextFrame() : nullptr;
}

void DVTextEditingSession::restoreStepStart(const DVTextFramePtr &frame) const
{
    if (!frame || !m_stepStart)
        return;
    frame->setText(m_stepStart->text());
    frame->setFrame(m_stepStart->frame());
    frame->setTextFontSize(m_stepStart->textFontSize());
}

void DVTextEditingSession::controlTextDidChange()
{
    const DVTextFramePtr frame = m_frame.lock();
    DVTextView *layer = textLayer();
    if (!frame || !layer || !m_field || m_field->isRemoved() || !m_canvas)
        return;
    // Fitted from the step's start each time: the frame takes the text's width with its
    // bottom edge kept, and a cut at the spread's edge shrinks the font once, not per key.
    m_liveTyped = true;
    frame->setText(m_field->text());
    if (m_stepStart) {
        frame->setFrame(m_stepStart->frame());
        frame->setTextFontSize(m_stepStart->textFontSize());
    }
    layer->calculateNewFrame();
    // The item lies hidden under the field while the text is typed; it draws the text afresh
    // once the typing ends.
    if (layer->isVisible())
        layer->updateTextLayerWithFrame(frame);
    // What a key changes, and only that: the field, the box round the text and its corners.
    fitFieldToLayer();
    m_canvas->designerContentView()->updateSelection();
    if (m_corners)
        m_corners->placeHotCornerButtons(layerRectInViewport());
    Q_EMIT frameDidChange();
}

void DVTextEditingSession::end()
{
    if (m_field)
        m_field->removeFocus();
}

void DVTextEditingSession::endKeepingFrame()
{
    if (m_field)
        m_field->temporaryRemoveFocus();
}

void DVTextEditingSession::setTextUndoably(DVDesignerAreaScrollView *canvas,
                                           const DVTextFramePtr &frame, const QString &text,
                                           const DVTextFramePtr &stateBefore)
{
    if (!frame)
        return;
    const QString old = stateBefore ? stateBefore->text() : frame->text();
    const DVManager *manager = canvas ? canvas->designerManager() : nullptr;
    const DVTemplateLayoutPtr layout = manager ? manager->designerLayout() : nullptr;
    if (text.isEmpty() && !old.isEmpty() && layout && layout->frames().contains(frame)) {
        // Back to a new frame's empty state: the frame goes, and redo brings it back.
        layout->removeFrame(frame);
        if (UndoManager *undo = undoManagerOf(canvas)) {
            QPointer<DVDesignerAreaScrollView> guard(canvas);
            undo->registerUndo(frame.get(), [guard, frame, old] {
                const DVManager *owner = guard ? guard->designerManager() : nullptr;
                if (!owner || !owner->designerLayout())
                    return;
                frame->setText(QString());
                owner->designerLayout()->addFrame(frame);
                setTextUndoably(guard, frame, old);
            });
        }
        return;
    }
    const DVTextFramePtr before =
        stateBefore ? stateBefore->copyTextFrame() : frame->copyTextFrame();
    if (stateBefore) {
        // Fitted from the state the step began with, as the live fitting was.
        frame->setFrame(stateBefore->frame());
        frame->setTextFontSize(stateBefore->textFontSize());
    }
    frame->setText(text);
    if (DVTextView *layer = textLayerOf(canvas, frame)) {
        // The frame takes the text's width and height, its bottom edge kept.
        layer->calculateNewFrame();
        layer->updateTextLayerWithFrame(frame);
    }
    if (UndoManager *undo = undoManagerOf(canvas)) {
        QPointer<DVDesignerAreaScrollView> guard(canvas);
        std::weak_ptr<DVTextFrame> weak(frame);
        undo->registerUndo(frame.get(), [guard, weak, before] {
            const DVTextFramePtr target = weak.lock();
            if (!target)
                return;
            // The text and the rectangle it had.
            setTextUndoably(guard, target, before->text());
            if (!before->text().isEmpty()) {
                target->setFrame(before->frame());
                target->setTextFontSize(before->textFontSize());
                if (DVTextView *layer = textLayerOf(guard, target)) {
                    layer->designerObjectDidUpdateParameters(target.get(), false);
                    target->setTextFontSize(before->textFontSize());
                    layer->updateTextLayerWithFrame(target);
                }
            }
        });
    }
}

void DVTextEditingSession::applyTextAttributes(DVDesignerAreaScrollView *canvas,
                                               const DVTextFramePtr &frame,
                                               const DVTextFramePtr &values, bool fitToText)
{
    if (!frame || !values)
        return;
    const DVTextFramePtr old = frame->copyTextFrame();
    frame->copyParamsFromTextFrame(*values);
    if (DVTextView *layer = textLayerOf(canvas, frame)) {
        const double size = frame->textFontSize();
        // The item takes the rectangle; the size stays the one applied.
        layer->designerObjectDidUpdateParameters(frame.get(), false);
        frame->setTextFontSize(size);
        if (fitToText)
            layer->calculateNewFrame();
        layer->updateTextLayerWithFrame(frame);
    }
    if (UndoManager *undo = undoManagerOf(canvas)) {
        QPointer<DVDesignerAreaScrollView> guard(canvas);
        std::weak_ptr<DVTextFrame> weak(frame);
        undo->registerUndo(frame.get(), [guard, weak, old] {
            if (const DVTextFramePtr target = weak.lock())
                applyTextAttributes(guard, target, old, false);
        });
    }
}

// DVCutomTextFieldDelegate

void DVTextEditingSession::controlTextDidEndEditing(DVCutomTextField *field,
                                                    DVTextMovement movement)
{
    const DVTextFramePtr frame = m_frame.lock();
    const DVManager *manager = m_canvas ? m_canvas->designerManager() : nullptr;
    if (!field || !frame || !manager || !manager->designerLayout())
        return;
    // A frame removed for its empty text takes no step.
    if (!manager->designerLayout()->frames().contains(frame))
        return;
    // The frame has followed the typing live; the undo step goes back to the step's start.
    if (field->text() != field->savedString()) {
        setTextUndoably(m_canvas, frame, field->text(), m_liveTyped ? m_stepStart : nullptr);
        field->saveTextFieldStringState();
    } else if (m_liveTyped) {
        // Typed and taken back: the frame as it was.
        restoreStepStart(frame);
        if (DVTextView *layer = textLayer()) {
            layer->designerObjectDidUpdateParameters(frame.get(), false);
            if (m_stepStart)
                frame->setTextFontSize(m_stepStart->textFontSize());
            layer->updateTextLayerWithFrame(frame);
        }
    }
    m_liveTyped = false;
    saveStepStart();
    if (movement == DVTextMovement::Return && !field->isRemoved())
        QTimer::singleShot(0, field, [field] { field->removeFocus(); });
}

// DVCutomTextFieldParentView

void DVTextEditingSession::removeEmptyTextFrame()
{
    const DVTextFramePtr frame = m_frame.lock();
    const DVManager *manager = m_canvas ? m_canvas->designerManager() : nullptr;
    const QString current = m_field ? m_field->text() : frame ? frame->text() : QString();
    if (!frame || !manager || !manager->designerLayout() || !current.isEmpty())
        return;
    // The frame leaves with the state it had before the typing that emptied it.
    if (m_liveTyped)
        restoreStepStart(frame);
    manager->designerLayout()->removeFrame(frame);
}

void DVTextEditingSession::showTextLayer()
{
    if (DVTextView *layer = textLayer())
        layer->show();
}

void DVTextEditingSession::removeEditView()
{
    if (m_panel) {
        m_panel->setDelegate(nullptr);
        m_panel->hide();
        m_panel->deleteLater();
    }
    if (m_corners)
        m_corners->removeAllHotCornerButtons();
    if (m_reopening)
        return;
    m_ended = true;
    setUndoRedoDisabled(false);
    if (DVTextView *layer = textLayer())
        layer->show();
    if (m_canvas)
        m_canvas->designerContentView()->setIsEditViewShowwing(false);
    Q_EMIT didEnd();
}

void DVTextEditingSession::updateTextLayerWithFrame(const DVTextFramePtr &frame)
{
    if (DVTextView *layer = textLayer())
        layer->updateTextLayerWithFrame(frame);
}

// DVEditTextParametersViewDelegate

void DVTextEditingSession::editTextViewUpdateContent(const DVTextFramePtr &changedCopy,
                                                     bool addToUndo)
{
    const DVTextFramePtr frame = m_frame.lock();
    if (!frame || !changedCopy)
        return;
    if (addToUndo) {
        applyTextAttributes(m_canvas, frame, changedCopy);
    } else {
        frame->copyParamsFromTextFrame(*changedCopy);
        updateTextLayerWithFrame(frame);
    }
    Q_EMIT frameDidChange();
    // The panel calls from inside its own controls: the field and the panel are made afresh on
    // the next turn.
    QPointer<DVTextEditingSession> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || self->m_ended)
            return;
        self->m_reopening = true;
        if (self->m_field) {
            self->m_field->setDelegate(nullptr);
            self->m_field->removeOtherFields();
        }
        self->m_reopening = false;
        self->openFieldAndPanel();
    });
}

void DVTextEditingSession::editTextViewWillChangeAttributes()
{
    if (m_field && !m_field->isRemoved())
        controlTextDidEndEditing(m_field, DVTextMovement::Other);
}

void DVTextEditingSession::editTextViewUpdateColor(const DVTextFramePtr &textFrame, bool addToUndo)
{
    const DVTextFramePtr frame = m_frame.lock();
    if (!frame)
        return;
    if (!addToUndo) {
        // The frame carries the live colour already.
        updateTextLayerWithFrame(frame);
        if (m_field) {
            QPalette palette = m_field->palette();
            palette.setColor(QPalette::Text, frame->colorOfText());
            m_field->setPalette(palette);
        }
        return;
    }
    applyTextAttributes(m_canvas, frame, textFrame);
}
