#include "DesignerBridgeTestSupport.h"

#include <album/AlbumManager.h>
#include <album/AlbumSpecifications.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVImageFrameView.h>
#include <designer/canvas/DVSelectionView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/model/DVTemplateLayout.h>
#include <export/AlbumExporter.h>
#include <foundation/DefaultsCenter.h>
#include <images/ImageResource.h>
#include <images/ImageVersionLoader.h>
#include <images/ImagesManager.h>
#include <librarydb/TemplatesManager.h>
#include <platform/KeyedArchive.h>
#include <platform/Reachability.h>
#include <platform/UndoManager.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/FVProjectWindow.h>
#include <projectwindow/spreads/SpreadsView.h>
#include <render/RenderImageLibrary.h>
#include <webapi/FVWebAPI.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace DesignerBridgeTest {

namespace {

/// The local service is always there.
class ReachableService final : public ReachabilityMonitor
{
public:
    // A constant answer keeps the client independent of the machine's own network, and as it never
    // changes there is nothing to monitor.
    qint32 status() const override { return ReachableViaWiFi; }
    void startMonitoring() override {}
};

} // namespace

// The stand-in

StandInDesignerArea::StandInDesignerArea(FVProjectWindow &projectWindow, QStringList &callLog)
    : calls(callLog)
    , window(projectWindow)
    , m_mainView(new QWidget)
    , m_controlPanel(new QWidget)
{
    // The canvas is a child of the main view and is deleted with it; the main view and the control
    // panel start without a parent.
    m_mainView->setObjectName(QStringLiteral("standInDesignerMainView"));
    m_canvas = new QWidget(m_mainView);
    m_canvas->setObjectName(QStringLiteral("standInDesignerCanvas"));
    // A plain QWidget refuses keyboard focus by default; this lets the canvas take it by click or
    // Tab.
    m_canvas->setFocusPolicy(Qt::StrongFocus);
    m_controlPanel->setObjectName(QStringLiteral("standInControlPanel"));
}

StandInDesignerArea::~StandInDesignerArea()
{
    // A window that adopted the views may have deleted them already. The QPointers then read null,
    // and deleting null does nothing.
    m_manager.reset();
    delete m_mainView.data();
    delete m_controlPanel.data();
}

bool StandInDesignerArea::initalizeDesignerViewWithParams(std::unique_ptr<DVParameters> parameters,
                                                          FVError *error)
{
    calls.append(QStringLiteral("initalizeDesignerViewWithParams"));
    // A second call replaces the model of the earlier visit. On failure the manager is null, which
    // the other methods check before they use it.
    m_manager = DVManager::create(std::move(parameters), {}, error);
    return m_manager != nullptr;
}

void StandInDesignerArea::beginTransition(const QRectF &spreadFrame, const QRectF &startFrame,
                                          const QRectF &endFrame, const QImage &picture, bool)
{
    // Nothing is animated here: the frames and the picture are only kept for the test to compare,
    // and the animated flag is ignored.
    calls.append(QStringLiteral("beginTransition"));
    spreadViewFrame = spreadFrame;
    startMainFrame = startFrame;
    endMainFrame = endFrame;
    proxyImage = picture;
}

void StandInDesignerArea::postProcessTransition()
{
    calls.append(QStringLiteral("postProcessTransition"));
    // Only a spread created as empty is announced to the window; for any other the call leaves
    // nothing but its log entry.
    if (m_manager && m_manager->parameters().createdAsEmpty)
        window.designerBridge().designerAreaShouldAddSpreadElement(
            m_manager->parameters().spreadElement);
}

bool StandInDesignerArea::isBackTransitionAllowed()
{
    calls.append(QStringLiteral("isBackTransitionAllowed"));
    return allowLeaving;
}

void StandInDesignerArea::performStepsToSaveTemplate()
{
    calls.append(QStringLiteral("performStepsToSaveTemplate"));
    // A replacement takes over entirely, so it must send the start and finish calls itself if the
    // window is to get them.
    if (saveSteps) {
        saveSteps(*this);
        return;
    }
    // Without an open visit neither the start nor the finish call is sent, so the two stay paired.
    if (!m_manager)
        return;
    const DVParameters &parameters = m_manager->parameters();
    // Kept in a local so that the start, remove, save and finish calls all name the same spread.
    const SpreadElementPtr spread = parameters.spreadElement;
    const UndoManager *undo = m_manager->undoManager();
    // Read once, before the window is called, so the flag sent with the start call and the branch
    // below agree even if a later call touches the undo stack.
    const bool canUndo = undo && undo->canUndo();
    window.designerBridge().designerAreaDidStartTemplateSavingForSpreadElement(spread, canUndo);
    const DVTemplateLayoutPtr layout = m_manager->designerLayout();
    const bool empty = !layout || layout->isEmpty();
    // This case comes first because it needs no edit: a spread created as empty and still without
    // frames is removed even when canUndo is false. A spread that has frames, nothing to undo and
    // its initial template saved falls through both branches, and the window gets only the start
    // and finish calls.
    if ((parameters.createdAsEmpty || parameters.hasNotInitialTemplate) && empty) {
        window.designerBridge().designerAreaShouldRemoveSpreadElement(spread);
    } else if (canUndo || !parameters.initialTemplateSaved) {
        // An empty layout gets here only if the spread had its initial template, so its frames
        // were there and have gone; it is removed, not saved as an empty template.
        if (empty) {
            window.designerBridge().designerAreaShouldRemoveSpreadElement(spread);
        } else {
            // One template layout is built before the window is told anything, and the same object
            // goes to both the save and the update call. The image UUIDs go first and the
            // parameters are refreshed between those two; keep this order when editing.
            const TemplateLayoutPtr templateLayout = m_manager->createOriginalTemplateLayout(true);
            window.designerBridge().designerAreaShouldeUpdateSpreadWithImageUUIDs(
                layout->allImageFrameUUIDs(), layout->allFrameUUIDs());
            window.designerBridge().designerAreaShouldSaveTemplate(templateLayout, spread);
            window.designerBridge().designerAreaShouldUpdateParametersWithDesignerElements(
                layout->frames());
            window.designerBridge().designerAreaUpdateTemplate(templateLayout, spread);
        }
    }
    // Sent after removal, after saving and when nothing was saved, so each start call above has
    // its finish.
    window.designerBridge().designerAreaDidFinishedTemplateSavingForSpreadElement(spread);
}

void StandInDesignerArea::beginBackTransition(const QRectF &spreadFrame, const QRectF &,
                                              const QRectF &, bool)
{
    calls.append(QStringLiteral("beginBackTransition"));
    // Of the three frames only the spread's is kept; the other two and the animated flag are
    // dropped.
    backSpreadViewFrame = spreadFrame;
}

qint32 StandInDesignerArea::saveTemplateOptions()
{
    calls.append(QStringLiteral("saveTemplateOptions"));
    // The answer is immediate and is whatever the test put in the field, 1 by default.
    return templateAnswer;
}

void StandInDesignerArea::updateDVImageFrameViewForUUID(const QString &, double, const QPointF &,
                                                        double, double, bool)
{
    // Only the name is logged here and in the update methods below, so a test can check that a
    // call came and in what order, but not its arguments.
    calls.append(QStringLiteral("updateDVImageFrameViewForUUID"));
}

void StandInDesignerArea::updateImageFrameViewsWithUUIDs(const QStringList &, double, bool)
{
    calls.append(QStringLiteral("updateImageFrameViewsWithUUIDs"));
}

void StandInDesignerArea::updateDeisgnerElementWithUUIDs(const QStringList &, qint32, double,
                                                         const QColor &, qint32, bool)
{
    calls.append(QStringLiteral("updateDeisgnerElementWithUUIDs"));
}

void StandInDesignerArea::updateDeisgnerElementWithUUIDsStrokeWidth(const QStringList &, double,
                                                                    qint32, bool)
{
    calls.append(QStringLiteral("updateDeisgnerElementWithUUIDsStrokeWidth"));
}

void StandInDesignerArea::updateDeisgnerElementWithUUIDsStrokeColor(const QStringList &,
                                                                    const QColor &, qint32, bool)
{
    calls.append(QStringLiteral("updateDeisgnerElementWithUUIDsStrokeColor"));
}

bool StandInDesignerArea::reloadImageInFramesWithImageUUID(const QString &uuid)
{
    // The UUID is part of the entry, so tests can tell which image was asked for. The answer is
    // true even for an image that no frame holds.
    calls.append(QStringLiteral("reloadImage:") + uuid);
    return true;
}

void StandInDesignerArea::bleedModePressed()
{
    calls.append(QStringLiteral("bleedModePressed"));
    if (!m_manager)
        return;
    // Mode 0 becomes 1 and any other value becomes 0. The result goes to the visit's parameters
    // and to the shared defaults, so it outlasts this visit and a later test may meet it.
    DVParameters &parameters = m_manager->parameters();
    parameters.displayMode = parameters.displayMode == 0 ? 1 : 0;
    DefaultsCenter::sharedInstance().setDesignerViewMode(parameters.displayMode);
}

void StandInDesignerArea::selectInstrumentWithType(qint64 toolType)
{
    // Not logged, and dropped when no visit is open.
    if (m_manager)
        m_manager->setCurrentInstrumentType(quint64(toolType));
}

std::function<std::unique_ptr<DesignerAreaInterface>(FVProjectWindow &)>
standInFactory(StandInDesignerArea **made, QStringList *calls)
{
    // Both pointers are captured as they are, so what they point to must live as long as the
    // factory can be called. `calls` must not be null; `made` may be.
    return [made, calls](FVProjectWindow &window) -> std::unique_ptr<DesignerAreaInterface> {
        auto area = std::make_unique<StandInDesignerArea>(window, *calls);
        if (made)
            *made = area.get();
        return area;
    };
}

// The shipped catalogue

ShippedCatalogue::ShippedCatalogue()
{
    // The service must listen before its address is read below. A fatal assertion cannot be used
    // in a constructor, hence EXPECT.
    EXPECT_TRUE(m_service.listen());
    // The hosts are static state of FVWebAPI, so the old ones are kept for the destructor to put
    // back. Two catalogues alive at once must end in reverse order, or the first one's service
    // address would be restored last.
    m_previousGeneralHost = FVWebAPI::baseURLHost();
    m_previousProofingHost = FVWebAPI::proofingUrlHost();
    FVWebAPI::setServiceHosts(m_service.address(), m_service.address());
    // The catalogue gets the client as a plain pointer, so the client is made first and must
    // outlive it.
    m_client = std::make_unique<FVWebAPI>(std::make_unique<ReachableService>());
    m_catalogue = std::make_unique<AlbumSpecifications>(
        AlbumSpecifications::Setup{.webAPI = m_client.get(), .arguments = QStringList()});
}

ShippedCatalogue::~ShippedCatalogue()
{
    // Catalogue before client, since it holds a pointer to it; the hosts are restored once neither
    // is left to use them.
    m_catalogue.reset();
    m_client.reset();
    FVWebAPI::setServiceHosts(m_previousGeneralHost, m_previousProofingHost);
}

std::optional<QVariantMap> ShippedCatalogue::specification(const QString &company,
                                                           const QString &albumType,
                                                           const QSizeF &listedSize,
                                                           const QString &subtype,
                                                           const QString &orientation) const
{
    // The size goes before the album type here, unlike in this method's own parameters.
    return m_catalogue->getAlbumSpecificationForCompany(company, listedSize, albumType, subtype,
                                                        false, orientation);
}

// The project

QVariantMap customTestSpecification(double albumWidth)
{
    // The output size adds the 0.125 bleed on both sides, hence 0.25. A width of 12 gives an album
    // of 12 x 9 and an output of 12.25 x 9.25, which is 3675 x 2775 pixels at 300 dpi. Change the
    // bleed and the output size together.
    return {
        {QStringLiteral("album_size"), GeometryText::fromSize(QSizeF(albumWidth, 9))},
        {QStringLiteral("output_size"), GeometryText::fromSize(QSizeF(albumWidth + 0.25, 9.25))},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("dpi"), qint64(300)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
        {QStringLiteral("company_name"), QStringLiteral("Custom")},
        {QStringLiteral("is_custom_specification"), true},
    };
}

DesignerProject::DesignerProject(const QVariantMap &specification, const QString &library,
                                 const QList<int> &spreadImageCounts)
    : SpreadsTestProject(specification, library, spreadImageCounts, QStringLiteral("DSC_"))
{
    // The base class has already built the document, so its spreads can be walked here. The UUIDs
    // are appended spread by spread.
    AlbumManager *album = document.albumManager();
    for (const SpreadElementPtr &spread : album->spreadsForCurrentPublishingDestination()) {
        imageUUIDs += spread->uuids();
        // As every element read from a project file or an undo snapshot has it (an element
        // made in memory has no colour, which the archive reads back as black).
        for (const TimelineElementPtr &element : spread->timelineElements())
            element->setStrokeColor(Qt::black);
    }
}

void DesignerProject::openWindow(
    const QSize &size,
    std::function<std::unique_ptr<DesignerAreaInterface>(FVProjectWindow &)> factory,
    const std::function<void(ProjectWindowPanels &panels)> &morePanels)
{
    ProjectWindowPanels panels;
    panels.designerArea = factory ? std::move(factory) : standInFactory(&designer, &designerCalls);
    if (morePanels)
        morePanels(panels);
    window = openSpreadsProjectWindow(document, size, std::move(panels));
    panel = qobject_cast<SpreadsView *>(window->spreadsView()->panelWidget());
    // A failed ASSERT leaves only this method; the calling test goes on unless it checks for the
    // failure itself.
    ASSERT_NE(panel, nullptr);
}

ImagesManager &DesignerProject::images()
{
    return *document.imagesManager();
}

bool DesignerProject::enterDesigner(qint64 spreadIndex)
{
    // The mode is read right after the request, before any waiting, so an entry that was refused
    // returns false at once and does not run into the timeout.
    window->designerBridge().designerViewAppearingAnimation(spreadIndex);
    return window->isDesignerViewMode() && waitForDesignerTransitions(*window);
}

bool DesignerProject::leaveDesigner()
{
    window->designerBridge().designerViewDisappearingAnimationWithComplitionBlock({});
    // Here the wait comes first, because the mode counts only once the transition has ended. If
    // leaving is refused and no transition starts, the wait ends at once and the mode, still on,
    // gives false.
    return waitForDesignerTransitions(*window) && !window->isDesignerViewMode();
}

QByteArray DesignerProject::albumArchive() const
{
    return document.albumManager()->storeSpreadElements();
}

qint64 DesignerProject::spreadCount() const
{
    return document.albumManager()->currentSpreadsCount();
}

bool waitForDesignerTransitions(FVProjectWindow &window, int timeoutMilliseconds)
{
    // qWaitFor processes events between checks, which lets the animation advance. It returns true
    // at once when nothing is running, so start the transition first; false means the time ran
    // out.
    return QTest::qWaitFor(
        [&window] {
            return !window.isEntryTransitionInDesigner() && !window.isBackTransitionInDesigner()
                   && !window.designerBridge().designerTransitionAnimation();
        },
        timeoutMilliseconds);
}

DVDesignerAreaMainView *realDesignerOf(FVProjectWindow &window)
{
    auto *adapter = dynamic_cast<DesignerAreaMainViewAdapter *>(window.designerArea());
    return adapter ? adapter->designerAreaMainView() : nullptr;
}

DVDesignerAreaScrollView *designerCanvasOf(FVProjectWindow &window)
{
    DVDesignerAreaMainView *mainView = realDesignerOf(window);
    return mainView ? mainView->designerScrollView() : nullptr;
}

bool canvasPicturesShown(const DVDesignerAreaScrollView *canvas)
{
    // Layers that are not frames, and frames without an image view, are skipped. The count makes
    // an empty canvas answer false, so a test that polls this does not succeed before the frames
    // are there.
    qsizetype frames = 0;
    for (DVRootLayer *layer : canvas->designViewObjects()) {
        auto *frame = dynamic_cast<DVFrameView *>(layer);
        if (!frame || !frame->imageFrameView())
            continue;
        ++frames;
        if (!frame->imageFrameView()->hasPicture())
            return false;
    }
    return frames > 0;
}

bool waitForOpenedDesigner(const DVDesignerAreaMainView &mainView, int timeoutMilliseconds)
{
    // The canvas is fetched once and used without a check, so the main view must already have one.
    const DVDesignerAreaScrollView *canvas = mainView.designerScrollView();
    return QTest::qWaitFor(
        [&] { return !canvas->designViewObjects().isEmpty() && mainView.hasFinishedOpening(); },
        timeoutMilliseconds);
}

QPoint canvasPointOfTemplate(const DVDesignerAreaScrollView *canvas, const QPointF &templatePoint)
{
    // The point goes from template to spread layer by the content scale, then to the scene, then
    // to the viewport. At a scale of 0.5 the template point (200, 100) is (100, 50) on the layer.
    // The last step depends on scrolling and zoom, so work the point out again after either
    // changes.
    const QPointF spread = templatePoint * canvas->designerManager()->contentScale();
    return canvas->mapFromScene(canvas->designerContentView()->convertPointFromSpreadLayer(spread));
}

QPoint canvasPointOnSpread(const DVDesignerAreaScrollView *canvas, double fx, double fy)
{
    // fx and fy are fractions of the spread: (0.5, 0.5) is its centre, and values below 0 or above
    // 1 fall outside it. With the left edge at 100 and a width of 800, an fx of 0.25 gives a scene
    // x of 300.
    const QRectF spread = canvas->designerContentView()->spreadLayer()->sceneBoundingRect();
    return canvas->mapFromScene(
        QPointF(spread.left() + fx * spread.width(), spread.top() + fy * spread.height()));
}

QPoint canvasHandlePoint(const DVDesignerAreaScrollView *canvas, qint32 mode)
{
    DVContentView *content = canvas->designerContentView();
    // Handle rectangles are relative to the box, so its position is added to get spread layer
    // coordinates. The box is used unchecked, so something must be selected first if the box
    // depends on it.
    const DVSelectionView *box = content->selectionBox();
    return canvas->mapFromScene(
        content->convertPointFromSpreadLayer(box->pos() + box->handleRect(mode).center()));
}

void sendToCanvas(DVDesignerAreaScrollView *canvas, QEvent::Type type, const QPoint &at,
                  Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // A scroll area takes mouse events on its viewport, not on itself. sendEvent delivers
    // directly, so the handlers have run when this returns.
    QWidget *viewport = canvas->viewport();
    QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, buttons,
                      modifiers);
    QApplication::sendEvent(viewport, &event);
}

void clickOnCanvas(DVDesignerAreaScrollView *canvas, const QPoint &at,
                   Qt::KeyboardModifiers modifiers)
{
    // As Qt reports it, `buttons` is the state after the event: left is held after the press, and
    // none after the release although left is the button that caused it.
    sendToCanvas(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    sendToCanvas(canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

void dragOnCanvas(DVDesignerAreaScrollView *canvas, const QPoint &from, const QPoint &to, int steps,
                  Qt::KeyboardModifiers modifiers, const std::function<void()> &during)
{
    sendToCanvas(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    // Multiplying before dividing keeps the steps even and makes the last one exactly `to`: 10
    // points in 4 steps give 3, 5, 8 and 10 after rounding. A move names no button of its own but
    // reports left as held. With `steps` at 0 the press is followed directly by the release.
    for (int i = 1; i <= steps; ++i)
        sendToCanvas(canvas, QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton,
                     Qt::LeftButton, modifiers);
    // Runs with the button still down and, after at least one step, the pointer at `to`, so a test
    // can look at the unfinished drag.
    if (during)
        during();
    sendToCanvas(canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

bool RealDesigner::take(FVProjectWindow &window)
{
    // Neither pointer is owned; both are good only while the window keeps this designer, so take
    // it again after a new one is made. The other methods use them unchecked and need a take that
    // returned true.
    mainView = realDesignerOf(window);
    canvas = mainView ? mainView->designerScrollView() : nullptr;
    return canvas != nullptr;
}

DVManager &RealDesigner::manager() const
{
    return *mainView->designerManager();
}

DVTemplateLayout &RealDesigner::layout() const
{
    return *manager().designerLayout();
}

UndoManager &RealDesigner::undo() const
{
    return *manager().undoManager();
}

DVContentView *RealDesigner::content() const
{
    return canvas->designerContentView();
}

QList<DVTextFramePtr> RealDesigner::textFrames() const
{
    QList<DVTextFramePtr> frames;
    // The cast shares ownership, so a frame in the list stays alive even if the layout drops it
    // later. The layout's order is kept.
    for (const DVObjectPtr &object : layout().frames()) {
        if (auto text = std::dynamic_pointer_cast<DVTextFrame>(object))
            frames.append(text);
    }
    return frames;
}

QPoint RealDesigner::viewportPoint(const QPointF &templatePoint) const
{
    return canvasPointOfTemplate(canvas, templatePoint);
}

QPoint RealDesigner::pointOnSpread(double fx, double fy) const
{
    return canvasPointOnSpread(canvas, fx, fy);
}

QStringList exportFirstSpreadForPrint(DesignerProject &project, qint64 type, const QString &folder,
                                      const QString &projectName, double jpegQuality,
                                      FVSpreadRendererDelegate *delegate)
{
    return exportSpreadsForPrint(project.document, {0}, type, folder, projectName, jpegQuality,
                                 delegate);
}

QStringList exportSpreadsForPrint(FVProjectDocument &document, const QList<qint64> &spreads,
                                  qint64 type, const QString &folder, const QString &projectName,
                                  double jpegQuality, FVSpreadRendererDelegate *delegate)
{
    // Creates missing parent folders too, and an existing folder is no error.
    QDir().mkpath(folder);
    const AlbumManager &album = *document.albumManager();
    AlbumExporter exporter(&document, spreads);
    // A reference to the exporter's own options, so these settings take effect directly; they must
    // be made before the export starts.
    AlbumExportOptions &options = exporter.options();
    options.exportPrintVersion = true;
    options.exportedFolder = folder;
    options.exportFileType = type;
    options.colorProfile = QStringLiteral("sRGB");
    options.printDpi = album.outputDpi();
    options.printSize = album.outputSizeInInches(true);
    options.bleedZone = album.bleedSizeInInches(true);
    options.jpegQuality = jpegQuality;
    options.projectName = projectName;
    exporter.setImageLibrary(RenderImageLibrary::snapshot(*document.imagesManager()));
    // A null delegate is not passed on, which leaves the exporter with whatever it has by default.
    if (delegate)
        exporter.setDelegate(delegate);
    exporter.startExporting();
    // Read straight after the start without running the event loop, so this relies on
    // startExporting doing its work before it returns.
    return exporter.writtenFiles();
}

QSizeF sizeOfText(const QVariant &text)
{
    return GeometryText::sizeFromString(text.toString());
}

QString keepDesignerScreenshot(const QImage &image, const QString &name)
{
    keepSpreadsScreenshot(image, QStringLiteral("designer"), name);
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const QString density = ratio > 1.0 ? QStringLiteral("@%1x").arg(ratio) : QString();
    return QDir(QStringLiteral(FOLVARA_TEST_OUTPUT))
        .absoluteFilePath(QStringLiteral("%1-%2%3.png")
                              .arg(name, QGuiApplication::platformName(), density));
}

double pictureDifference(const QImage &a, const QImage &b)
{
    // The height follows the first picture's proportions: 1200 x 450 becomes 240 x 90. The inner
    // max avoids a division by zero and the outer one a height of 0. The second picture is
    // stretched to the same size, so a difference in shape shows only through its content.
    const QSize size(240, std::max(1, int(240.0 * a.height() / std::max(1, a.width()))));
    // RGB32 has no alpha, so transparency itself is not compared.
    const QImage x = a.convertToFormat(QImage::Format_RGB32)
                         .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage y = b.convertToFormat(QImage::Format_RGB32)
                         .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double total = 0;
    for (int row = 0; row < size.height(); ++row) {
        for (int column = 0; column < size.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                     + std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Divided by three channels per pixel: black against white gives 255, and a single channel off
    // by 30 everywhere gives 10. A small area that differs strongly is therefore averaged down.
    return total / (3.0 * size.width() * size.height());
}

} // namespace DesignerBridgeTest
