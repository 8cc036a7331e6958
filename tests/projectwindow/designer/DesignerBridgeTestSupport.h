#pragma once
// The project window's designer bridge over a real project: the shipped libraries, photos the
// test makes, the real spreads panel, and either the real designer or a stand-in that keeps the
// real designer model and sends the window the calls the designer sends, in the designer's
// order.
#include <designer/model/DVManager.h>
#include <designer/model/DVParameters.h>
#include <designer/objects/DVTextFrame.h>
#include <document/FVProjectDocument.h>
#include <projectwindow/DesignerAreaInterface.h>
#include <projectwindow/ProjectWindowPanels.h>

#include "../SpreadsTestProject.h"

#include <LocalHttpServer.h>
#include <TestEnvironment.h>

#include <QEvent>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AlbumSpecifications;
class DVContentView;
class DVDesignerAreaMainView;
class DVDesignerAreaScrollView;
class FVProjectWindow;
class FVSpreadRendererDelegate;
class FVWebAPI;
class ImagesManager;
class SpreadsView;
class DVTemplateLayout;
class UndoManager;

namespace DesignerBridgeTest {

/// The designer as the window sees it, without the canvas: the real model of the visit, plain
/// views, and the calls to the window that the designer's scroll view makes. What it was asked
/// is recorded.
class StandInDesignerArea final : public DesignerAreaInterface
{
public:
    /// What it is asked goes to `calls`, which outlives it.
    StandInDesignerArea(FVProjectWindow &window, QStringList &calls);
    ~StandInDesignerArea() override;

    QWidget *mainView() override { return m_mainView; }
    QWidget *controlPanelView() override { return m_controlPanel; }
    QWidget *designerScrollView() override { return m_canvas; }
    bool isContentView(const QWidget *view) const override { return view && view == m_canvas; }
    bool initalizeDesignerViewWithParams(std::unique_ptr<DVParameters> parameters,
                                         FVError *error) override;
    DVManager *designerManager() const override { return m_manager.get(); }
    void beginTransition(const QRectF &spreadViewFrame, const QRectF &startMainFrame,
                         const QRectF &endMainFrame, const QImage &proxyImage,
                         bool animated) override;
    void postProcessTransition() override;
    void setIsAllowDetectScrollersNotifications(bool allow) override { scrollLimits = allow; }
    void setSelectedContextViewButton(bool selected) override { contextButton = selected; }
    void setSelectedImageBrowserButton(bool selected) override { browserButton = selected; }
    void setIsSaveButtonEnable(bool enabled) override { saveButton = enabled; }
    void setBackButtonEnabled(bool enabled) override { backButton = enabled; }
    void hideResizeTextFields() override { calls.append(QStringLiteral("hideResizeTextFields")); }
    bool isBackTransitionAllowed() override;
    /// The save steps of the designer, unless `saveSteps` replaces them.
    void performStepsToSaveTemplate() override;
    void storeCurrentInstrumentsPanelRect() override { calls.append(QStringLiteral("storePalette")); }
    void beginBackTransition(const QRectF &spreadViewFrame, const QRectF &startMainFrame,
                             const QRectF &endMainFrame, bool animated) override;
    qint32 saveTemplateOptions() override;
    void updateDVImageFrameViewForUUID(const QString &, double, const QPointF &, double, double,
                                       bool) override;
    void updateImageFrameViewsWithUUIDs(const QStringList &, double, bool) override;
    void updateDeisgnerElementWithUUIDs(const QStringList &, qint32, double, const QColor &, qint32,
                                        bool) override;
    void updateDeisgnerElementWithUUIDsStrokeWidth(const QStringList &, double, qint32,
                                                   bool) override;
    void updateDeisgnerElementWithUUIDsStrokeColor(const QStringList &, const QColor &, qint32,
                                                   bool) override;
    void updateImageInContextView() override { calls.append(QStringLiteral("updateImageInContextView")); }
    void fitCurrentSpread(bool) override { calls.append(QStringLiteral("fitCurrentSpread")); }
    bool isPointInSpread(const QPointF &) override { return false; }
    void shouldOpenQuickLook() override { calls.append(QStringLiteral("quickLook")); }
    void updateContextViewLayoutFramesInfData() override {}
    void updateFrameWhichContainImageWithUUID(const QStringList &) override {}
    void addSelectionBoxAroundFrameWithImageUUID(const QString &) override {}
    bool reloadImageInFramesWithImageUUID(const QString &uuid) override;
    void setHiddenImageNumbers(bool) override {}
    std::optional<double> outputScaleFactorForFrameWithUUID(const QString &) override
    {
        return std::nullopt;
    }
    std::optional<QPointF> designerManagerGetViewPortCenter() override { return QPointF(1024, 500); }
    void fitModePressed() override { calls.append(QStringLiteral("fitModePressed")); }
    void scaleContentToRealSize() override { calls.append(QStringLiteral("scaleContentToRealSize")); }
    void bleedModePressed() override;
    bool clearModeActive() const override { return clearMode; }
    void removeClearModeAffect() override { clearMode = false; }
    bool isSpreadFited() const override { return true; }
    void selectInstrumentWithType(qint64 toolType) override;
    void displayResizeCursor(bool, qint32) override {}

    /// Replaces the designer's save steps (the test sends the calls itself).
    std::function<void(StandInDesignerArea &area)> saveSteps;
    bool allowLeaving = true;
    qint32 templateAnswer = 1;
    bool clearMode = false;
    bool contextButton = false;
    bool browserButton = false;
    std::optional<bool> saveButton;
    std::optional<bool> backButton;
    bool scrollLimits = false;
    QStringList &calls;
    QRectF spreadViewFrame;
    QRectF startMainFrame;
    QRectF endMainFrame;
    QRectF backSpreadViewFrame;
    QImage proxyImage;
    FVProjectWindow &window;

private:
    QPointer<QWidget> m_mainView;
    QPointer<QWidget> m_canvas;
    QPointer<QWidget> m_controlPanel;
    std::unique_ptr<DVManager> m_manager;
};

/// The window's factory for stand-ins; `made` gets each one (not owned), `calls` their calls.
std::function<std::unique_ptr<DesignerAreaInterface>(FVProjectWindow &)>
standInFactory(StandInDesignerArea **made, QStringList *calls);

/// The album companies' catalogue the program ships, opened beside a local service that has no
/// newer one.
class ShippedCatalogue
{
public:
    ShippedCatalogue();
    ~ShippedCatalogue();
    /// The specification of one album type: the company, the type's name (with " - " and its
    /// subtype), its size as listed, its second subtype and its orientation.
    std::optional<QVariantMap> specification(const QString &company, const QString &albumType,
                                             const QSizeF &listedSize, const QString &subtype,
                                             const QString &orientation) const;
    const AlbumSpecifications &catalogue() const { return *m_catalogue; }

private:
    LocalHttpServer m_service;
    QString m_previousGeneralHost;
    QString m_previousProofingHost;
    std::unique_ptr<FVWebAPI> m_client;
    std::unique_ptr<AlbumSpecifications> m_catalogue;
};

/// A project of a shipped library, photos the test makes (every fourth portrait) and spreads of
/// the given image counts, in a project window with the real spreads panel and the designer the
/// factory makes (a stand-in unless told).
class DesignerProject : public SpreadsTestProject
{
public:
    DesignerProject(const QVariantMap &specification, const QString &library,
                    const QList<int> &spreadImageCounts = {2, 3, 4});

    /// Opens the window with the stand-in designer (or the factory given); `morePanels` may add
    /// the window's other real panels.
    void openWindow(
        const QSize &size = QSize(1500, 900),
        std::function<std::unique_ptr<DesignerAreaInterface>(FVProjectWindow &)> factory = {},
        const std::function<void(ProjectWindowPanels &panels)> &morePanels = {});
    /// Opens the designer for the spread and waits for the entry animation to end.
    bool enterDesigner(qint64 spreadIndex);
    /// Leaves the designer and waits for the leave animation to end.
    bool leaveDesigner();
    /// The album's archive as an undo snapshot holds it.
    QByteArray albumArchive() const;
    qint64 spreadCount() const;
    ImagesManager &images();

    /// The last stand-in made (gone once its visit has ended); null with another factory.
    StandInDesignerArea *designer = nullptr;
    /// What the stand-ins were asked, in order.
    QStringList designerCalls;
    /// The images in the order they were placed.
    QStringList imageUUIDs;
};

/// A custom album 9 in high, `albumWidth` inches wide, at 300 pixels per inch with a bleed of
/// an eighth of an inch.
QVariantMap customTestSpecification(double albumWidth);

/// Waits for the window's designer transition to end.
bool waitForDesignerTransitions(FVProjectWindow &window, int timeoutMilliseconds = 5000);

/// The real designer's main view in the window; null while it shows none.
DVDesignerAreaMainView *realDesignerOf(FVProjectWindow &window);
/// The real designer's canvas in the window; null while it shows none.
DVDesignerAreaScrollView *designerCanvasOf(FVProjectWindow &window);
/// Every image frame of the canvas shows its picture, and there is one at least.
bool canvasPicturesShown(const DVDesignerAreaScrollView *canvas);
/// Waits until the designer's canvas shows the spread's objects and its opening has ended.
bool waitForOpenedDesigner(const DVDesignerAreaMainView &mainView, int timeoutMilliseconds);

// A user's mouse on the real designer's canvas, in points of its viewport.

/// A template point as a point of the canvas's viewport.
QPoint canvasPointOfTemplate(const DVDesignerAreaScrollView *canvas, const QPointF &templatePoint);
/// The viewport point at (fx, fy) of the spread.
QPoint canvasPointOnSpread(const DVDesignerAreaScrollView *canvas, double fx, double fy);
/// The centre of a handle of the selection box.
QPoint canvasHandlePoint(const DVDesignerAreaScrollView *canvas, qint32 mode);
void sendToCanvas(DVDesignerAreaScrollView *canvas, QEvent::Type type, const QPoint &at,
                  Qt::MouseButton button, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// A left press and release.
void clickOnCanvas(DVDesignerAreaScrollView *canvas, const QPoint &at,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);
/// A left press, `steps` moves to `to`, `during` before the release, the release.
void dragOnCanvas(DVDesignerAreaScrollView *canvas, const QPoint &from, const QPoint &to,
                  int steps = 8, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const std::function<void()> &during = {});

/// The real designer of a window once a spread is open in it, as the window tests reach it.
class RealDesigner
{
public:
    /// Takes the window's real designer; false while the window shows none.
    bool take(FVProjectWindow &window);

    DVManager &manager() const;
    DVTemplateLayout &layout() const;
    UndoManager &undo() const;
    DVContentView *content() const;
    /// The spread's text frames in stacking order.
    QList<DVTextFramePtr> textFrames() const;
    /// A template point as a point of the canvas's viewport.
    QPoint viewportPoint(const QPointF &templatePoint) const;
    /// The viewport point at (fx, fy) of the spread.
    QPoint pointOnSpread(double fx, double fy) const;

    DVDesignerAreaMainView *mainView = nullptr;
    DVDesignerAreaScrollView *canvas = nullptr;
};

/// Exports the project's first spread as print files of `type` (an export file type) into
/// `folder`, at the album's own size, bleed and resolution in sRGB, as the export window runs it;
/// the files written.
QStringList exportFirstSpreadForPrint(DesignerProject &project, qint64 type, const QString &folder,
                                      const QString &projectName, double jpegQuality = 0.92,
                                      FVSpreadRendererDelegate *delegate = nullptr);

/// Exports the given spreads of a project as print files of `type` into `folder`, as
/// `exportFirstSpreadForPrint` does; the files written, in album order.
QStringList exportSpreadsForPrint(FVProjectDocument &document, const QList<qint64> &spreads,
                                  qint64 type, const QString &folder, const QString &projectName,
                                  double jpegQuality = 0.92,
                                  FVSpreadRendererDelegate *delegate = nullptr);

/// The catalogue's "{w, h}" text as a size.
QSizeF sizeOfText(const QVariant &text);

/// Saves a screenshot under test-output/designer/ with the density in its name; its path.
QString keepDesignerScreenshot(const QImage &image, const QString &name);

/// The mean difference of two pictures per channel (0 to 255), once both are 240 wide.
double pictureDifference(const QImage &a, const QImage &b);

} // namespace DesignerBridgeTest
