#pragma once
#include "../../album/AlbumTestSupport.h"
#include "TestEnvironment.h"

#include <designer/model/DVDropManager.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVManagerDelegate.h>
#include <designer/model/DVParameters.h>
#include <designer/model/DVPasteboardManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <foundation/Utilities.h>

#include <gtest/gtest.h>

#include <QHash>
#include <QPointF>
#include <QRectF>

#include <ostream>

inline void PrintTo(const QRectF &rect, std::ostream *stream)
{
    *stream << "QRectF(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", "
            << rect.height() << ")";
}
inline void PrintTo(const QPointF &point, std::ostream *stream)
{
    *stream << "QPointF(" << point.x() << ", " << point.y() << ")";
}
inline void PrintTo(const QSizeF &size, std::ostream *stream)
{
    *stream << "QSizeF(" << size.width() << ", " << size.height() << ")";
}

/// Rectangles equal to within a thousandth of a unit.
::testing::AssertionResult rectsNear(const QRectF &actual, const QRectF &expected,
                                     double tolerance = 1e-3);

/// The canvas of the designer as the three delegate protocols see it: records what it is told
/// and answers from the project's image library and the album.
class RecordingCanvas final : public DVManagerDelegate,
                              public DVTemplateLayoutDelegate,
                              public DVDropManagerDelegate
{
public:
    explicit RecordingCanvas(TestAlbumDocument &document)
        : m_document(document)
    {
    }

    // DVManagerDelegate
    void designerManagerShouldUpdateSpreadContent() override { ++spreadContentUpdates; }
    PasteboardContainerPtr designerManagerCreatePasteBoardContainer() override;
    std::optional<QPointF> designerManagerGetViewPortCenter() override { return viewPortCenter; }
    QString designerManagerPathToOriginalImageWithUUID(const QString &imageUUID) override;
    void designerManagerVerifyPasteboardContainer(const PasteboardContainerPtr &container,
                                                  const std::function<void()> &completion) override;
    LayoutFramePtr layoutFrameForElementWithIndex(qint64 index, qint64 spreadIndex) override;
    void designerManagerShouldUpdateContextViewAndControlPanelForCopiedFrames() override
    {
        ++copiedFramesRefreshes;
    }
    void designerLayoutShouldDeselectAllFrames() override { ++managerDeselections; }
    bool checkDuplicatedDropImages(const QStringList &imageUUIDs) override
    {
        duplicateQuestions.append(imageUUIDs);
        return allowDrop;
    }

    // DVTemplateLayoutDelegate
    void designerLayoutShouldUpdateAllFrames(DVTemplateLayout *) override { ++allFramesUpdates; }
    void designerLayoutShouldDeselectAllFrames(DVTemplateLayout *) override { ++layoutDeselections; }
    void designerLayoutRemoveAllGuides(DVTemplateLayout *) override { ++smartGuideClears; }
    void designerLayoutDidAddNewFrame(DVTemplateLayout *, const DVObjectPtr &frame) override
    {
        addedFrames.append(frame);
    }
    void designerLayoutDidRemoveNewFrame(DVTemplateLayout *, const DVObjectPtr &frame) override
    {
        removedFrames.append(frame);
    }
    void designerLayoutDidAddNewTextFrame(DVTemplateLayout *, const DVTextFramePtr &frame) override
    {
        addedTextFrames.append(frame);
    }
    void designerLayoutDidExeedFrameLimit(DVTemplateLayout *) override { ++frameLimitAlerts; }
    void designerLayoutDidAllowEditingModeForFrames(DVTemplateLayout *,
                                                    const QList<DVObjectPtr> &frames) override
    {
        editingRequests.append(frames);
    }
    void designerLayoutDidAllowSelectionForEvent(DVTemplateLayout *, const QEvent *) override
    {
        ++selectionRequests;
    }

    // DVDropManagerDelegate
    void dropManagerShouldUpdateFrame(DVDropManager *, const DVFramePtr &frame) override
    {
        updatedFrames.append(frame);
    }
    bool dropManagerLandscapeImageOrientation(DVDropManager *, const QString &imageUUID) override;
    QSizeF dropManagerOriginalImageSize(DVDropManager *, const QString &imageUUID) override;

    bool allowDrop = true;
    /// Off: the completion waits in `pendingCompletion`, as behind an import.
    bool verifyAnswers = true;
    std::function<void()> pendingCompletion;
    std::optional<QPointF> viewPortCenter;
    /// Spreads of another album for `layoutFrameForElementWithIndex` (default: this album's).
    std::function<LayoutFramePtr(qint64, qint64)> sourceFrames;
    int spreadContentUpdates = 0;
    int copiedFramesRefreshes = 0;
    int managerDeselections = 0;
    int allFramesUpdates = 0;
    int layoutDeselections = 0;
    int smartGuideClears = 0;
    int frameLimitAlerts = 0;
    int selectionRequests = 0;
    int verifications = 0;
    QList<QList<DVObjectPtr>> editingRequests;
    QList<QStringList> duplicateQuestions;
    QList<DVObjectPtr> addedFrames;
    QList<DVObjectPtr> removedFrames;
    QList<DVTextFramePtr> addedTextFrames;
    QList<DVFramePtr> updatedFrames;

private:
    TestAlbumDocument &m_document;
};

/// The frame tool as the tool layer makes a pasted frame: the copied rectangle, connections,
/// border, opacity and placement, grown into the bleed, added and selected.
class TestFrameTool final : public DVFrameToolInterface
{
public:
    explicit TestFrameTool(DVManager &manager)
        : m_manager(manager)
    {
    }
    DVFramePtr createFrameWithPasteboardItem(const DesignerPasteboardItem &item,
                                             qint64 index) override;

private:
    DVManager &m_manager;
};

/// The text tool as the tool layer makes a pasted text frame.
class TestTextTool final : public DVTextToolInterface
{
public:
    explicit TestTextTool(DVManager &manager)
        : m_manager(manager)
    {
    }
    DVTextFramePtr createNewTextFrameWithPasteboarItem(const TextPasteboardItem &item,
                                                       qint64 index,
                                                       double fontSizeScaleCoeficient) override;

private:
    DVManager &m_manager;
};

/// The guides manager: snaps nothing, records the hidden state it saw while snapping.
class TestGuidesManager final : public DVGuidesManagerInterface
{
public:
    QRectF adjustBoundingBox(const QRectF &boundingBox) override
    {
        hiddenWhileSnapping.append(m_hidden);
        return boundingBox.translated(snapOffset);
    }
    bool isNeedToHideSmartGuides() const override { return m_hidden; }
    void setIsNeedToHideSmartGuides(bool hide) override { m_hidden = hide; }

    QPointF snapOffset;
    QList<bool> hiddenWhileSnapping;

private:
    bool m_hidden = false;
};

/// The selection tool's removal of the selection, with its undo step.
class TestSelectionTool final : public DVSelectionToolInterface
{
public:
    explicit TestSelectionTool(DVManager &manager)
        : m_manager(manager)
    {
    }
    void removeSelectedFrames() override;

private:
    DVManager &m_manager;
};

/// The tools of a visit, all of them doubles above.
DVToolsFactory testToolsFactory();

/// An album over the Square library with the new-project defaults, spreads cut from placed
/// images, and a designer visit on one of them with a recording canvas and its own undo manager.
class DesignerModelTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    AlbumManager &album() { return *document.album; }
    /// Images placed in new spreads of the given sizes; the album's undo is cleared.
    QStringList place(const QList<qint64> &sizes, const std::function<bool(qsizetype)> &landscape);
    QStringList place(const QList<qint64> &sizes);
    SpreadElementPtr spread(qint64 index) const;
    /// Opens the designer on spread `index` (-1: a new spread); fails the test without a model.
    DVManager &open(qint64 index);
    DVTemplateLayout &layout() { return *manager->designerLayout(); }
    /// The image frames of the layout, in list order.
    QList<DVFramePtr> imageFrames();
    /// Runs `edit` as one user action on the visit's undo manager.
    void step(const std::function<void()> &edit);

    ScopedFolvaraHome home;
    // Every spread finds a layout, whatever its images' orientations.
    ScopedNearMatchSetting nearMatches{true};
    TestAlbumDocument document{{QStringLiteral("Square")}};
    RecordingProjectWindow window;
    UndoManager visitUndo;
    RecordingCanvas canvas{document};
    /// The tools `open` gives the visit.
    DVToolsFactory toolsFactory = testToolsFactory();
    std::unique_ptr<DVManager> manager;
};
