#pragma once
#include <designer/model/DVFrameRatioManagerInterface.h>
#include <designer/objects/DVFrame.h>

#include <QList>
#include <QRectF>
#include <QSizeF>

class DVFrameRatioManagerDelegate;
class DVManager;

/// The preset aspect ratios of image frames (the setting `possibleFrameRatio`, read afresh at
/// every call; height over width, index 8 standing for each frame's own image ratio): which
/// preset a size has, and converting frames to a preset. A conversion shrinks one side of each
/// frame, keeps its centre, works in whole output pixels, leaves frames that would not change
/// alone and makes all changes one undo step.
class DVFrameRatioManager final : public DVFrameRatioManagerInterface
{
public:
    /// The preset that stands for the ratio of the image placed in each frame.
    static constexpr qint32 kOriginalImageRatioIndex = 8;

    explicit DVFrameRatioManager(DVManager &designerManager);
    /// The manager's ratio manager when it is this class (null for another implementation).
    static DVFrameRatioManager *fromManager(const DVManager &manager);

    DVManager &designerManager() const { return *m_designerManager; }
    /// The canvas's scroll view; not owned.
    DVFrameRatioManagerDelegate *delegate() const { return m_delegate; }
    void setDelegate(DVFrameRatioManagerDelegate *delegate) { m_delegate = delegate; }

    /// The first preset within 0.01 of h / w rounded to two decimals; -1 for none.
    qint32 ratioForFrameSize(const QSizeF &size) const;
    /// Converts every frame to the preset (an index past the list changes nothing).
    void convertFrame(const QList<DVFramePtr> &frames, qint32 ratioIndex);
    /// One frame's rectangle, undoably.
    void updateFrame(const DVFramePtr &frame, const QRectF &rect);

private:
    const void *undoTarget() const
    {
        return static_cast<const DVFrameRatioManagerInterface *>(this);
    }

    DVManager *m_designerManager;                      // not owned
    DVFrameRatioManagerDelegate *m_delegate = nullptr; // not owned
};
