#pragma once
// A project made from the shipped "Landscape" library with photos drawn by the test (their cached
// versions built by the real builder), the designer's main view opened on one of its spreads in
// a window, and a project window that records what the designer tells it.
#include "../model/DesignerModelTestSupport.h"

#include <designer/canvas/DVDesignerAreaScrollViewDelegate.h>
#include <designer/objects/DVFrame.h>
#include <document/FVProjectDocument.h>
#include <platform/UndoManager.h>

#include <TestEnvironment.h>

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class DVContentView;
class DVDesignerAreaMainView;
class DVDesignerAreaScrollView;
class DVFrameView;
class DVManager;
class DVTemplateLayout;
struct DVParameters;

class CanvasTestProject
{
public:
    /// Spreads by image count; every fourth photo is portrait.
    explicit CanvasTestProject(const QList<int> &spreadImageCounts = {3, 2},
                               const QSize &photoSize = QSize(900, 600));

    /// The inputs of a visit of spread `index` (-1: a new spread).
    std::unique_ptr<DVParameters> parameters(qint64 index);
    QString photoPath(int number) const;

    ScopedFolvaraHome home;
    FVProjectDocument document;
    QStringList imageUUIDs;
};

/// The project window as the designer sees it: every call in order in `calls` (with its
/// arguments where they matter), pictures from the project's image set through its shared
/// loader, the image records' sizes, and the spread's cached picture.
class RecordingDesignerWindow final : public DVDesignerAreaScrollViewDelegate
{
public:
    explicit RecordingDesignerWindow(FVProjectDocument &document)
        : m_document(document)
    {
    }

    void designerAreaDidStartTemplateSavingForSpreadElement(const SpreadElementPtr &spread,
                                                            bool isEdited) override;
    void designerAreaShouldeUpdateSpreadWithImageUUIDs(const QStringList &imageUUIDs,
                                                      const QStringList &timelineUUIDs) override;
    void designerAreaShouldSaveTemplate(const TemplateLayoutPtr &layout,
                                        const SpreadElementPtr &spread) override;
    void designerAreaShouldUpdateParametersWithDesignerElements(
        const QList<DVObjectPtr> &elements) override;
    void designerAreaUpdateTemplate(const TemplateLayoutPtr &layout,
                                    const SpreadElementPtr &spread) override;
    void designerAreaShouldRemoveSpreadElement(const SpreadElementPtr &spread) override;
    void designerAreaDidFinishedTemplateSavingForSpreadElement(
        const SpreadElementPtr &spread) override;
    void designerAreaShouldAddSpreadElement(const SpreadElementPtr &spread) override;
    QImage designerAreaSpreadProxyImage() override;
    QImage returnImageForUUID(const QString &imageUUID, const QSizeF &viewSize,
                              qreal devicePixelRatio, QObject *context,
                              const ImageCallback &done) override;
    double returnRealImageSizeForUUID(const QString &imageUUID) override;
    /// `outputScale` for every image.
    double outputScaleFactorForImageWithUUID(const QString &, const QSizeF &, double) override
    {
        return outputScale;
    }
    void designerAreaShouldSelectElement(const QList<DVObjectPtr> &selected) override;
    void designerAreaViewDeselectAllImages() override;
    void backButtonWasPressed() override;
    std::optional<PreviewItem> designerAreaPreviewItemForImageUUID(
        const QString &imageUUID) override;

    /// The calls of the save steps and the opening, in order ("start edited", "remove", ...).
    QStringList calls;
    QList<QStringList> updatedImageUUIDs;
    QList<QSizeF> requestedPictureSizes;
    QList<QList<DVObjectPtr>> selections;
    int deselections = 0;
    int backButtonPresses = 0;
    /// The still picture the spreads list would hand over.
    QImage proxyImage;
    /// How much every image is enlarged in the output (-1: unknown).
    double outputScale = -1.0;

private:
    FVProjectDocument &m_document;
};

/// A window with the designer's main view, opened on a spread of a project with a visit undo
/// manager of its own, as the project window opens it.
class OpenedDesigner
{
public:
    /// A window of `size` whose main area is the whole window.
    explicit OpenedDesigner(CanvasTestProject &project, const QSize &size = QSize(1000, 640));
    ~OpenedDesigner();

    /// Opens spread `index` (-1: a new spread) from `spreadViewFrame` (main-view coordinates);
    /// fails the test when the designer cannot be built.
    void open(qint64 index, bool animated, const QRectF &spreadViewFrame = QRectF(40, 60, 300, 112));
    /// Waits until the spread stands built in the canvas with every photo shown.
    bool waitUntilBuilt();
    /// The leaving sequence up to the closing animation; false when the designer refused.
    bool leave(bool animated, const QRectF &spreadViewFrame = QRectF(40, 60, 300, 112));
    /// Waits until the closing transition has removed the spread.
    bool waitUntilClosed();

    DVDesignerAreaScrollView *scrollView() const;
    DVContentView *canvas() const;
    DVManager *manager() const;
    DVTemplateLayout &layout() const;
    QList<DVFrameView *> frameViews() const;
    /// Moves the first image frame into the top-left corner of the page, where it bleeds off
    /// the left and top edges (as a frame placed there does), and tells its item.
    DVFramePtr bleedFirstFrameIntoTopLeftCorner();
    /// The window painted into a picture.
    QImage grabWindow();

    CanvasTestProject &project;
    RecordingDesignerWindow recorder;
    UndoManager visitUndo;
    std::unique_ptr<QWidget> window;
    QPointer<DVDesignerAreaMainView> mainView;
};

/// A test over the designer opened on a spread of a project of two spreads (3 and 2 photos).
class OpenedSpreadTest : public ::testing::Test
{
protected:
    /// Opens spread `index` and waits until it stands built with its photos.
    ::testing::AssertionResult openSpread(qint64 index, bool animated = false);

    CanvasTestProject project;
    OpenedDesigner designer{project};
};

/// Saves a screenshot under test-output/designer/ with the density in its name; the path.
QString keepDesignerScreenshot(const QImage &image, const QString &name);
