#pragma once
#include "../model/DesignerModelTestSupport.h"

#include <designer/tools/DVFrameRatioManager.h>
#include <designer/tools/DVFrameRatioManagerDelegate.h>
#include <designer/tools/DVFrameTool.h>
#include <designer/tools/DVGuidesManager.h>
#include <designer/tools/DVGuidesManagerDelegate.h>
#include <designer/tools/DVLivePreviewDelegate.h>
#include <designer/tools/DVSelectionTool.h>
#include <designer/tools/DVTextFontLimits.h>
#include <designer/tools/DVTextTool.h>
#include <foundation/DefaultsCenter.h>

#include <QHash>
#include <QList>
#include <QVariant>

/// A setting of the shared defaults for the life of a test; the old value comes back after.
class ScopedDesignerSetting
{
public:
    ScopedDesignerSetting(const char *key, const QVariant &value);
    ~ScopedDesignerSetting();
    ScopedDesignerSetting(const ScopedDesignerSetting &) = delete;
    ScopedDesignerSetting &operator=(const ScopedDesignerSetting &) = delete;

private:
    QString m_key;
    QVariant m_previous;
};

/// The guides drawer as the manager sees it: every call recorded.
class RecordingGuidesDrawer final : public DVGuidesManagerDelegate
{
public:
    void guidesManagerShouldDrawGuides(DVGuidesManager *, const QList<DVGuide> &guides) override
    {
        drawn.append(guides);
    }
    void guidesManagerDidCreateSafeZoneGuides(DVGuidesManager *,
                                              const QList<QRectF> &safeAreas) override
    {
        safeZones.append(safeAreas);
    }
    void guidesManagerShouldRemoveSafeZoneGuide(DVGuidesManager *) override { ++safeZoneRemovals; }

    QList<QList<DVGuide>> drawn;
    QList<QList<QRectF>> safeZones;
    int safeZoneRemovals = 0;
};

/// The canvas's live layers: the last live frame and appearance shown per object.
class RecordingLivePreview final : public DVLivePreviewDelegate
{
public:
    void designerObjectShowLiveFrame(DVObject *object, const QRectF &frame) override
    {
        liveFrames.insert(object, frame);
        ++liveSteps;
    }
    void designerFrameShowLiveAppearance(DVFrame *frame,
                                         const DVFrameAppearance &appearance) override
    {
        liveAppearances.insert(frame, appearance);
        ++liveSteps;
    }

    QHash<const DVObject *, QRectF> liveFrames;
    QHash<const DVObject *, DVFrameAppearance> liveAppearances;
    int liveSteps = 0;
};

/// An object's view: counts redraws and remembers the model frame it last showed.
class RecordingObjectView : public DVObjectDelegate
{
public:
    void designerObjectDidUpdateParameters(DVObject *object, bool) override
    {
        ++updates;
        shownFrame = object->frame();
        shownIndex = object->index();
    }
    int updates = 0;
    QRectF shownFrame;
    qint64 shownIndex = -1;
};

/// A text frame's view with the canvas's rules: the font follows the frame's height, and the
/// frame sizes at the font limits are answered from the size last applied.
class FontFollowingTextView final : public RecordingObjectView
{
public:
    void designerObjectDidUpdateParameters(DVObject *object, bool ignore) override;
    std::optional<QSizeF> maxDesignerObjectFrameSize() const override;
    std::optional<QSizeF> minDesignerObjectFrameSize() const override;

    DVTextFrame *frame = nullptr;
    QSizeF appliedSize;
};

/// The ratio manager's delegate: the own ratio of each frame's image by identifier.
class RecordingRatioDelegate final : public DVFrameRatioManagerDelegate
{
public:
    void ratioManagerDidUpdateRatioForFrame(DVFrameRatioManager *) override { ++updates; }
    double ratioManagerGetOriginalRatioForFrameWithID(DVFrameRatioManager *,
                                                      const QString &frameUUID) override
    {
        return ownRatios.value(frameUUID, 1.0);
    }
    QHash<QString, double> ownRatios;
    int updates = 0;
};

/// A designer visit with the real tools on a cleared layout whose geometry the test chooses:
/// the spread 2,048 x 1,024 template units, output pixels equal to template units, no bleed,
/// safe zone or gutter, zoom 1, and a library gap of 1/8 inch. Objects are placed with the
/// builder functions; every view records what it is told.
class DesignerToolsTest : public DesignerModelTest
{
protected:
    static constexpr double kSpreadWidth = 2048.0;
    static constexpr double kSpreadHeight = 1024.0;

    DesignerToolsTest();
    void SetUp() override;

    DVSelectionTool &selectionTool() const;
    DVGuidesManager &guides() const;
    DVFrameTool &frameTool() const;
    DVTextTool &textTool() const;
    DVFrameRatioManager &ratioManager() const;

    /// Output pixels = template units x `outputScale`; spread size in template units.
    void useSpreadGeometry(const QSizeF &spreadSize, double outputScale = 1.0);
    /// An empty image frame (with an image placement when `withImage`), added on top.
    DVFramePtr addImageFrame(const QRectF &rect, bool selected = false, bool withImage = false);
    /// A text frame of `fontSize` points with a view that follows the font rules.
    DVTextFramePtr addTextFrame(const QRectF &rect, double fontSize, bool selected = false,
                                const QString &text = QStringLiteral("Caption"));
    /// A user guide across the spread at `position`.
    DVStaticGuidePtr addUserGuide(double position, bool horizontal, bool selected = false);
    /// The views of the objects added (owned here).
    RecordingObjectView &viewOf(const DVObjectPtr &object);
    int undoSteps() const { return visitUndo.undoCount(); }

    // Smart guides on and the zoom at 1 unless a test changes them.
    ScopedDesignerSetting smartGuides{"designerViewShowSmartGuides", true};
    RecordingGuidesDrawer drawer;
    RecordingLivePreview live;
    RecordingRatioDelegate ratioDelegate;
    double displayScale = 1.0;

private:
    QList<std::shared_ptr<RecordingObjectView>> m_views;
};

/// Frames equal in every component.
::testing::AssertionResult sameFrame(const QRectF &actual, const QRectF &expected);
