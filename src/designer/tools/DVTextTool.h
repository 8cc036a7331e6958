#pragma once
#include "DVInstrument.h"

#include <designer/model/DVTextToolInterface.h>
#include <designer/objects/DVObject.h>
#include <designer/objects/DVTextFrame.h>

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>

/// The text tool: new one-line text frames from the text settings, the hand-over of a text
/// frame to in-place editing (through the layout's delegate, the canvas), and text frames
/// rebuilt from pasted items. A click creates no undo step by itself: the first committed text
/// of a new frame is recorded by the canvas against its empty state.
class DVTextTool final : public DVTextToolInterface, public DVInstrument
{
public:
    /// The sample that measures one line of text when a frame has none.
    static constexpr const char *kLineSample = "H";

    explicit DVTextTool(DVManager &designerManager);
    /// The manager's text tool when it is this class (null for another implementation).
    static DVTextTool *fromManager(const DVManager &manager);

    /// Set while a double click opens an existing text frame instead of creating one; the
    /// canvas clears it at every mouse-up.
    bool isEditingFrameActive() const { return m_isEditingFrameActive; }
    void setIsEditingFrameActive(bool active) { m_isEditingFrameActive = active; }

    /// A new frame (not yet in the layout) with a new identifier and the text settings: family
    /// (the default family when the one named is not installed), size, tracking, colour,
    /// styles, and the spread's points per template unit; no text.
    DVTextFramePtr createdDefaultTextFrame() const;
    /// The size the frame's text needs at `scale` (1.0: template units): the one-line width
    /// plus 10 and the height without leading; zero without a frame.
    QSizeF calculateTextSizeForTextFrame(DVTextFrame *frame, double scale) const;
    /// A click: opens the text frame under the point (template units), or, on empty spread or
    /// an image frame and unless a double click is being handled, creates a frame there and
    /// opens it for editing.
    void createNewTextFrameInPoint(const QPointF &point);
    /// An empty one-line frame whose bottom edge lies at the origin of `rect`, added to the
    /// layout; width 0 until the canvas fits it to its text.
    DVTextFramePtr createTextFrameWithRect(const QRectF &rect);
    /// A drag: like a click at the bottom-left corner of `rect` (template units), but the new
    /// frame covers the dragged area, its font sized so that one line fills its height (within
    /// the font's limits).
    void createNewTextFrameInRect(const QRectF &rect);
    /// The empty frame of a dragged area, added to the layout.
    DVTextFramePtr createTextFrameFillingRect(const QRectF &rect);
    /// Keeps a new frame inside the spread vertically: y at least 0, the height at most the
    /// spread's.
    QRectF resizeFrame(const QRectF &rect) const;
    /// Asks the canvas to open the object under the point for editing.
    void selectTextFrameInPoint(const QPointF &point);
    /// Hands a text frame over to in-place editing; anything else does nothing.
    void selectedFrameIfItText(const DVObjectPtr &object);
    /// Registers the frame's removal as the undo action; nothing else.
    void registerUndoOperationForTextFrame(const DVTextFramePtr &frame);
    /// The undoable pair, each registering the other.
    void addTextFrame(const DVTextFramePtr &frame);
    void removeTextFrame(const DVTextFramePtr &frame);

    DVTextFramePtr createNewTextFrameWithPasteboarItem(const TextPasteboardItem &item, qint64 index,
                                                       double fontSizeScaleCoeficient) override;

    /// `family` when it is installed (in the database's spelling), else the default family.
    static QString installedFamilyOrDefault(const QString &family);

private:
    const void *undoTarget() const { return static_cast<const DVTextToolInterface *>(this); }
    /// What a click or drag of the tool does at `point` (template units): over nothing or an
    /// image frame, the frame `makeFrame` adds, put into editing; over a text, that text selected.
    void startNewTextFrame(const QPointF &point, const std::function<DVTextFramePtr()> &makeFrame);
    /// Adds the new frame at `measured`, kept inside the spread (see resizeFrame).
    void addMeasuredTextFrame(DVTemplateLayout &designerLayout, const DVTextFramePtr &frame,
                              const QRectF &measured);

    bool m_isEditingFrameActive = false;
};
