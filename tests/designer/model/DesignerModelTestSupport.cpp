/*
 * Provides what the designer model tests share: a document with placed images, a manager opened on
 * one of its spreads, a canvas that answers delegate calls from that document, and small tools
 * that edit the layout directly. A test first calls place() to fill the album and then open() to
 * create the manager and connect it to the canvas and the undo manager. From there on edits go
 * through the manager or its tools, and the tests read the layout.
 */
#include "DesignerModelTestSupport.h"

#include <album/SpreadElement.h>
#include <templates/LayoutFrame.h>

#include <cmath>

::testing::AssertionResult rectsNear(const QRectF &actual, const QRectF &expected, double tolerance)
{
    // x, y, width and height are compared one by one, so a far edge may be off by twice the
    // tolerance: with 0.01 on x and 0.01 on the width the right edge is 0.02 away.
    const bool near = std::abs(actual.x() - expected.x()) <= tolerance
                      && std::abs(actual.y() - expected.y()) <= tolerance
                      && std::abs(actual.width() - expected.width()) <= tolerance
                      && std::abs(actual.height() - expected.height()) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    std::ostringstream text;
    PrintTo(actual, &text);
    text << " is not ";
    PrintTo(expected, &text);
    return ::testing::AssertionFailure() << text.str();
}

// RecordingCanvas

PasteboardContainerPtr RecordingCanvas::designerManagerCreatePasteBoardContainer()
{
    auto container = std::make_shared<PasteboardContainer>();
    container->setProjectIdentifier(m_document.projectUUID());
    return container;
}

QString RecordingCanvas::designerManagerPathToOriginalImageWithUUID(const QString &imageUUID)
{
    const ImageResourceInterface *image = m_document.images.imageResourceWithUUID(imageUUID);
    return image ? image->pathToOriginalFile() : QString();
}

void RecordingCanvas::designerManagerVerifyPasteboardContainer(
    const PasteboardContainerPtr &container, const std::function<void()> &completion)
{
    Q_UNUSED(container)
    ++verifications;
    // Answers at once, or keeps the callback so that a test can run it later and look at the state
    // in between. A newer request replaces the one kept.
    if (verifyAnswers && completion)
        completion();
    else
        pendingCompletion = completion;
}

LayoutFramePtr RecordingCanvas::layoutFrameForElementWithIndex(qint64 index, qint64 spreadIndex)
{
    if (sourceFrames)
        return sourceFrames(index, spreadIndex);
    const QList<SpreadElementPtr> &spreads =
        m_document.album->spreadsForCurrentPublishingDestination();
    if (spreadIndex < 0 || spreadIndex >= spreads.size() || !spreads.at(spreadIndex)->layout())
        return nullptr;
    const QList<LayoutFramePtr> &frames = spreads.at(spreadIndex)->layout()->arrayFrames();
    return index >= 0 && index < frames.size() ? frames.at(index) : nullptr;
}

bool RecordingCanvas::dropManagerLandscapeImageOrientation(DVDropManager *, const QString &imageUUID)
{
    const ImageResourceInterface *image = m_document.images.imageResourceWithUUID(imageUUID);
    return image && image->isLandscape();
}

QSizeF RecordingCanvas::dropManagerOriginalImageSize(DVDropManager *, const QString &imageUUID)
{
    const ImageResourceInterface *image = m_document.images.imageResourceWithUUID(imageUUID);
    return image ? image->bigImageSize() : QSizeF();
}

// Tools

DVFramePtr TestFrameTool::createFrameWithPasteboardItem(const DesignerPasteboardItem &item,
                                                        qint64 index)
{
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(item.frame());
    layoutFrame->setConnections(item.connections());
    auto frame = std::make_shared<DVFrame>(layoutFrame);
    frame->setIndex(index);
    frame->setStrokeColor(item.strokeColor());
    frame->setStrokeUnitType(item.storedUnitType());
    frame->setStrokeWidth(item.strokeWidth());
    frame->setOpacity(item.opacity());
    if (!item.isEmptyFrame()) {
        auto placement = std::make_shared<DVImageFrame>();
        placement->setUuid(item.imageUuid());
        placement->setOriginOffset(item.originOffset());
        placement->setZoomScale(item.zoomScale());
        placement->setRotateAngle(item.rotateAngle());
        placement->setFlipType(item.flipType());
        placement->setIsLandscape(item.isLandscape());
        frame->setImageFrame(placement);
    }
    // The bleed is adjusted before the frame goes into the layout, so the layout receives the
    // final rectangle.
    m_manager.adjustFrameForBleed(frame);
    m_manager.designerLayout()->addFrame(frame);
    frame->setSelected(true);
    return frame;
}

DVTextFramePtr TestTextTool::createNewTextFrameWithPasteboarItem(const TextPasteboardItem &item,
                                                                 qint64 index,
                                                                 double fontSizeScaleCoeficient)
{
    auto textFrame = std::make_shared<DVTextFrame>();
    // A new identifier is needed because the layout treats a text frame with a known one as an
    // update and would not add the copy.
    textFrame->setUuid(Utilities::generateStringUUID());
    textFrame->setIndex(index);
    textFrame->setFrame(item.frame());
    textFrame->setText(item.text());
    // With 24 and a coefficient of 2 the size becomes 12; the coefficient must not be 0.
    textFrame->setTextFontSize(item.textFontSize() / fontSizeScaleCoeficient);
    textFrame->setIsBold(item.isBold());
    m_manager.designerLayout()->addFrame(textFrame);
    textFrame->setSelected(true);
    return textFrame;
}

void TestSelectionTool::removeSelectedFrames()
{
    DVTemplateLayout &layout = *m_manager.designerLayout();
    // Taken before anything is removed: the loop below empties the selection, and the undo action
    // needs the objects, which this list keeps alive.
    const QList<DVObjectPtr> removed = layout.selectedFrames();
    if (UndoManager *undo = m_manager.undoManager()) {
        DVManager *manager = &m_manager;
        undo->registerUndo(this, [manager, removed] {
            for (const DVObjectPtr &object : removed)
                manager->designerLayout()->addFrame(object);
            manager->findConnectionsBetweenAllFrames();
        });
    }
    for (const DVObjectPtr &object : removed)
        layout.removeFrame(object);
    // Without this the neighbours would keep connections to frames that are gone.
    m_manager.findConnectionsBetweenAllFrames();
}

DVToolsFactory testToolsFactory()
{
    // Each call of the returned function makes a new set; the tools other than the guides manager
    // work on the manager passed in, so they must not outlive it.
    return [](DVManager &manager) {
        DVTools tools;
        tools.selectionTool = std::make_unique<TestSelectionTool>(manager);
        tools.frameTool = std::make_unique<TestFrameTool>(manager);
        tools.textTool = std::make_unique<TestTextTool>(manager);
        tools.guidesManager = std::make_unique<TestGuidesManager>();
        return tools;
    };
}

// DesignerModelTest

void DesignerModelTest::SetUp()
{
    document.useSquareAlbumFromTheWizard();
    document.window = &window;
    // A test does not return to the event loop between edits, so step() opens and closes the
    // groups itself.
    visitUndo.setGroupsByEvent(false);
}

void DesignerModelTest::TearDown()
{
    // The manager was given plain pointers to the canvas and the undo manager, so it goes while
    // both still exist.
    manager.reset();
}

QStringList DesignerModelTest::place(const QList<qint64> &sizes,
                                     const std::function<bool(qsizetype)> &landscape)
{
    qint64 total = 0;
    for (const qint64 size : sizes)
        total += size;
    // With sizes {3, 2} five images are added and then cut into spreads of three and two.
    const QStringList placed = document.images.addImages(total, landscape);
    cutIntoSpreads(album(), placed, sizes);
    settleLayouts(album());
    // Leaves the document's undo stack empty, so a test sees only its own actions there.
    document.undo().removeAllActions();
    return placed;
}

QStringList DesignerModelTest::place(const QList<qint64> &sizes)
{
    return place(sizes, [](qsizetype i) { return i % 2 == 0; });
}

SpreadElementPtr DesignerModelTest::spread(qint64 index) const
{
    return document.album->spreadsForCurrentPublishingDestination().value(index);
}

DVManager &DesignerModelTest::open(qint64 index)
{
    FVError error;
    std::unique_ptr<DVParameters> parameters =
        DVParameters::createForSpreadAtIndex(document, index, QStringLiteral("Album"), &error);
    EXPECT_TRUE(parameters) << error.message.toStdString();
    // An ASSERT cannot be used in a function that returns a value, so EXPECT records the message
    // and the exception ends the test before a null pointer is used.
    if (!parameters)
        throw std::runtime_error("no designer parameters");
    manager = DVManager::create(std::move(parameters), toolsFactory, &error);
    EXPECT_TRUE(manager) << error.message.toStdString();
    if (!manager)
        throw std::runtime_error("no designer model");
    manager->setUndoManager(&visitUndo);
    manager->setDelegate(&canvas);
    manager->designerLayout()->setDelegate(&canvas);
    manager->dropManager()->setDropingDelegate(&canvas);
    // A fixed answer keeps keys held down on the machine from changing a drop.
    manager->dropManager()->setKeyboardModifiersSource([] { return Qt::NoModifier; });
    manager->setScaleOneToOneValue(1.0);
    manager->calculateContentScaleForViewSize(QSizeF(1600, 900));
    return *manager;
}

QList<DVFramePtr> DesignerModelTest::imageFrames()
{
    QList<DVFramePtr> frames;
    for (const DVObjectPtr &object : layout().frames()) {
        if (const DVFramePtr frame = DVTemplateLayout::asImageFrame(object))
            frames.append(frame);
    }
    return frames;
}

void DesignerModelTest::step(const std::function<void()> &edit)
{
    // However many actions edit registers, one undo() takes them back together.
    visitUndo.beginUndoGrouping();
    edit();
    visitUndo.endUndoGrouping();
}
