#pragma once
#include <designer/objects/DVFrame.h>
#include <images/ImageResource.h>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

class FVProjectWindow;
class QWidget;

/// What the inspector asks of its project window: modes, hints, focus, relink and replace, the
/// spreads list's highlight, and, while the designer is open, its frames and edits. Without a
/// designer the designer calls find nothing and change nothing. Main thread.
class InspectorWindowActions
{
public:
    virtual ~InspectorWindowActions() = default;

    virtual bool isDesignerViewMode() const = 0;
    virtual void setIsColorPickingMode(bool mode) = 0;
    virtual void showHintWithType(qint32 type) = 0;
    virtual void makeSpreadsViewFirstResponderer() = 0;
    virtual void showRelinkPanelForResources(const QList<ImageResourcePtr> &images) = 0;
    virtual void onReplaceImageResourceMenuItem(const ImageResourcePtr &image) = 0;
    virtual void hideSelectionInSpreadView(bool hide, const QList<qint64> &timelineIndexes,
                                           bool animated) = 0;
    virtual void logShowingBleedSafeZoneActionAndShowHintRelativeToView(QWidget *view) = 0;
    virtual void logShowingInsidePrintTrimZoneActionAndShowHintRelativeToView(QWidget *view) = 0;

    // The open designer
    virtual DVFramePtr designerFrameWithUUID(const QString &uuid) = 0;
    /// The output scale factor of the canvas frame view showing the frame; none without one.
    virtual std::optional<double> designerFrameOutputScaleFactor(const QString &uuid) = 0;
    virtual QString designerSpreadUUID() const = 0;
    virtual void updateDVImageFrameViewForUUID(const QString &uuid, double zoom,
                                               const QPointF &offset, double rotateAngle,
                                               double opacity, bool addToUndoStack) = 0;
    virtual void updateDeisgnerElementWithUUIDs(const QStringList &uuids, qint32 strokeType,
                                                double width, const QColor &color,
                                                qint32 storedUnit, bool addToUndoStack) = 0;
    virtual void updateDeisgnerElementWithUUIDsStrokeWidth(const QStringList &uuids, double width,
                                                           qint32 storedUnit,
                                                           bool addToUndoStack) = 0;
    virtual void updateDeisgnerElementWithUUIDsStrokeColor(const QStringList &uuids,
                                                           const QColor &color, qint32 storedUnit,
                                                           bool addToUndoStack) = 0;
    virtual void updateImageFrameViewsWithUUIDs(const QStringList &uuids, double opacity,
                                                bool addToUndoStack) = 0;

    // The spread inspector's calls (nothing happens by default)
    /// Records the spread selection and may show the first-time hint at the view.
    virtual void logSelectingSpreadsAndShowHintRelativeToView(QWidget *view) { Q_UNUSED(view); }
    virtual void updateDesignerTemplateGapDistance(double gapDistance, qint32 unitType,
                                                   bool addToUndoStack)
    {
        Q_UNUSED(gapDistance);
        Q_UNUSED(unitType);
        Q_UNUSED(addToUndoStack);
    }
    virtual void updateDesignerSpreadBackground(const QColor &left, const QColor &right,
                                                bool isTemporary)
    {
        Q_UNUSED(left);
        Q_UNUSED(right);
        Q_UNUSED(isTemporary);
    }
    /// The designer's page colours; invalid without a designer.
    virtual QColor dvContextViewLeftPageColor() const { return {}; }
    virtual QColor dvContextViewRightPageColor() const { return {}; }
    /// The output scale factors of the designer's image frames.
    virtual QList<double> designerFrameOutputScaleFactors() const { return {}; }
};

/// The actions as the project window answers them: its modes and focus, the album company's
/// hint texts in an alert, the open designer's frames and edits; relink, replace and highlight
/// go to the hooks when they are filled.
class ProjectWindowInspectorActions final : public InspectorWindowActions
{
public:
    explicit ProjectWindowInspectorActions(FVProjectWindow *window) : m_window(window) {}

    bool isDesignerViewMode() const override;
    void setIsColorPickingMode(bool mode) override;
    void showHintWithType(qint32 type) override;
    void makeSpreadsViewFirstResponderer() override;
    void showRelinkPanelForResources(const QList<ImageResourcePtr> &images) override;
    void onReplaceImageResourceMenuItem(const ImageResourcePtr &image) override;
    void hideSelectionInSpreadView(bool hide, const QList<qint64> &timelineIndexes,
                                   bool animated) override;
    void logShowingBleedSafeZoneActionAndShowHintRelativeToView(QWidget *) override {}
    void logShowingInsidePrintTrimZoneActionAndShowHintRelativeToView(QWidget *) override {}
    DVFramePtr designerFrameWithUUID(const QString &uuid) override;
    std::optional<double> designerFrameOutputScaleFactor(const QString &uuid) override;
    QString designerSpreadUUID() const override;
    void updateDVImageFrameViewForUUID(const QString &uuid, double zoom, const QPointF &offset,
                                       double rotateAngle, double opacity,
                                       bool addToUndoStack) override;
    void updateDeisgnerElementWithUUIDs(const QStringList &uuids, qint32 strokeType, double width,
                                        const QColor &color, qint32 storedUnit,
                                        bool addToUndoStack) override;
    void updateDeisgnerElementWithUUIDsStrokeWidth(const QStringList &uuids, double width,
                                                   qint32 storedUnit, bool addToUndoStack) override;
    void updateDeisgnerElementWithUUIDsStrokeColor(const QStringList &uuids, const QColor &color,
                                                   qint32 storedUnit, bool addToUndoStack) override;
    void updateImageFrameViewsWithUUIDs(const QStringList &uuids, double opacity,
                                        bool addToUndoStack) override;
    void updateDesignerTemplateGapDistance(double gapDistance, qint32 unitType,
                                           bool addToUndoStack) override;
    void updateDesignerSpreadBackground(const QColor &left, const QColor &right,
                                        bool isTemporary) override;
    QColor dvContextViewLeftPageColor() const override;
    QColor dvContextViewRightPageColor() const override;
    QList<double> designerFrameOutputScaleFactors() const override;
    void logSelectingSpreadsAndShowHintRelativeToView(QWidget *view) override;

    std::function<void(const QList<ImageResourcePtr> &)> relinkHook;
    std::function<void(const ImageResourcePtr &)> replaceHook;
    std::function<void(bool, const QList<qint64> &, bool)> highlightHook;

private:
    FVProjectWindow *m_window = nullptr; // not owned
};
