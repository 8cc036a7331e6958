#include "DesignerToolsTestSupport.h"

#include <designer/tools/DVDesignerToolsFactory.h>
#include <platform/UserDefaults.h>
#include <foundation/Utilities.h>
#include <templates/LayoutFrame.h>

#include <sstream>

// The old value is read before the new one is written, and through m_key, which therefore has to
// stay declared ahead of m_previous. Nested settings for one key must end in reverse order: an
// inner 300 over an outer 24 restores 24, and the outer one then restores what was there before
// it.
ScopedDesignerSetting::ScopedDesignerSetting(const char *key, const QVariant &value)
    : m_key(QString::fromLatin1(key))
    , m_previous(DefaultsCenter::sharedInstance().userDefaults().value(m_key))
{
    DefaultsCenter::sharedInstance().setValueForSetting(m_key, value);
}

ScopedDesignerSetting::~ScopedDesignerSetting()
{
    DefaultsCenter::sharedInstance().setValueForSetting(m_key, m_previous);
}

void FontFollowingTextView::designerObjectDidUpdateParameters(DVObject *object, bool ignore)
{
    RecordingObjectView::designerObjectDidUpdateParameters(object, ignore);
    // Without a frame the view only records, like its base class.
    if (!frame)
        return;
    const QSizeF size = frame->frame().size();
    // The new font size depends on the height applied last and the height now, so appliedSize may
    // be replaced only afterwards. Text-free frames keep their font size, but their size is still
    // noted, so text entered later is not scaled for a resize that came before it.
    if (!frame->text().isEmpty())
        frame->setTextFontSize(DVTextFontLimits::fontSizeFollowingHeight(
            frame->textFontSize(), appliedSize.height(), size.height()));
    appliedSize = size;
}

// The limits follow from the last applied size and the current font size together, so both must
// describe the same state. The frame pointer has to be set before either limit is asked for.
std::optional<QSizeF> FontFollowingTextView::maxDesignerObjectFrameSize() const
{
    return DVTextFontLimits::maxFrameSize(appliedSize, frame->textFontSize());
}

std::optional<QSizeF> FontFollowingTextView::minDesignerObjectFrameSize() const
{
    return DVTextFontLimits::minFrameSize(appliedSize, frame->textFontSize());
}

::testing::AssertionResult sameFrame(const QRectF &actual, const QRectF &expected)
{
    // QRectF's own equality is approximate, so the components are compared one by one to demand
    // exact values.
    if (actual.x() == expected.x() && actual.y() == expected.y()
        && actual.width() == expected.width() && actual.height() == expected.height())
        return ::testing::AssertionSuccess();
    std::ostringstream text;
    // Seventeen significant digits tell any two different doubles apart; with fewer, a failure
    // could print two rectangles that look the same.
    text.precision(17);
    PrintTo(actual, &text);
    text << " is not ";
    PrintTo(expected, &text);
    return ::testing::AssertionFailure() << text.str();
}

DesignerToolsTest::DesignerToolsTest()
{
    // GoogleTest constructs the fixture before calling SetUp(), so the factory is in place by the
    // time the visit is opened.
    toolsFactory = designerToolsFactory();
}

void DesignerToolsTest::SetUp()
{
    DesignerModelTest::SetUp();
    place({2});
    open(0);
    // The tool accessors below reach through the manager, so this and the connections after it
    // have to follow open().
    useSpreadGeometry(QSizeF(kSpreadWidth, kSpreadHeight));
    guides().setDrawingDelegate(&drawer);
    // The scale is read from the member at each call, so a test can change displayScale midway and
    // the guides see the new value.
    guides().setDisplayScaleSource([this] { return displayScale; });
    selectionTool().setLivePreviewDelegate(&live);
    ratioManager().setDelegate(&ratioDelegate);
}

DVSelectionTool &DesignerToolsTest::selectionTool() const
{
    return *DVSelectionTool::fromManager(*manager);
}

DVGuidesManager &DesignerToolsTest::guides() const
{
    return *DVGuidesManager::fromManager(*manager);
}

DVFrameTool &DesignerToolsTest::frameTool() const
{
    return *DVFrameTool::fromManager(*manager);
}

DVTextTool &DesignerToolsTest::textTool() const
{
    return *DVTextTool::fromManager(*manager);
}

DVFrameRatioManager &DesignerToolsTest::ratioManager() const
{
    return *DVFrameRatioManager::fromManager(*manager);
}

// Calling this empties the layout, so objects have to be added afterwards. The scale affects the
// output size alone: 2048 x 1024 with a scale of 2 gives an output of 4096 x 2048.
void DesignerToolsTest::useSpreadGeometry(const QSizeF &spreadSize, double outputScale)
{
    layout().clear();
    layout().safeZoneGuides().clear();
    layout().setSpreadSize(spreadSize);
    // A 24 x 12 in spread in the libraries' 1/300-inch units.
    layout().setPhysicalSpreadSize(QSizeF(7200, 3600));
    DVParameters &inputs = manager->parameters();
    inputs.outputAlbumSize = spreadSize * outputScale;
    inputs.layoutNoBleedSize = spreadSize;
    inputs.layoutBleedSize = spreadSize;
    inputs.originalTemplateSize = spreadSize;
    inputs.bleedZone = QSizeF(0, 0);
    inputs.insideBleed = 0;
    inputs.safeZone = QSizeF(0, 0);
    inputs.safeZoneGutter = 0;
    inputs.spreadGap = 0.125;
    inputs.dpi = 300;
    inputs.spreadPageSide = 0;
    inputs.displayMode = 0;
    manager->setContentScale(1.0);
    guides().setIsNeedToHideSmartGuides(false);
    // Steps recorded while setting up are dropped, so undoSteps() counts from zero.
    visitUndo.removeAllActions();
}

DVFramePtr DesignerToolsTest::addImageFrame(const QRectF &rect, bool selected, bool withImage)
{
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(rect);
    auto frame = std::make_shared<DVFrame>(layoutFrame);
    if (withImage) {
        auto placement = std::make_shared<DVImageFrame>();
        placement->setUuid(Utilities::generateStringUUID());
        placement->setZoomScale(1.0);
        frame->setImageFrame(placement);
    }
    // The view is attached before the frame joins the layout, so updates sent by adding or
    // selecting it reach the view.
    frame->setDelegate(&viewOf(frame));
    layout().addFrame(frame);
    frame->setSelected(selected);
    return frame;
}

DVTextFramePtr DesignerToolsTest::addTextFrame(const QRectF &rect, double fontSize, bool selected,
                                               const QString &text)
{
    auto frame = std::make_shared<DVTextFrame>();
    frame->setUuid(Utilities::generateStringUUID());
    frame->setFrame(rect);
    frame->setText(text);
    frame->setTextFont(QFont(DVTextTool::installedFamilyOrDefault(QStringLiteral("DejaVu Sans"))));
    frame->setTextFontSize(fontSize);
    frame->setAdditionalFontScale(manager->calculateFontScaleCoeficient());
    auto view = std::make_shared<FontFollowingTextView>();
    view->frame = frame.get();
    // Starting from the real size matters: the first update compares heights with this value, and
    // a default QSizeF is invalid, with a height of -1.
    view->appliedSize = rect.size();
    m_views.append(view);
    frame->setDelegate(view.get());
    layout().addFrame(frame);
    frame->setSelected(selected);
    return frame;
}

DVStaticGuidePtr DesignerToolsTest::addUserGuide(double position, bool horizontal, bool selected)
{
    auto guide = std::make_shared<DVStaticGuide>();
    guide->setHorizontal(horizontal);
    // A guide is a strip one unit thick across the whole spread: a horizontal one at 300 on the
    // standard spread covers 0, 300, 2048 x 1.
    guide->setFrame(horizontal ? QRectF(0, position, layout().spreadSize().width(), 1)
                               : QRectF(position, 0, 1, layout().spreadSize().height()));
    guide->setSelected(selected);
    guide->setDelegate(&viewOf(guide));
    layout().staticGuides().append(guide);
    return guide;
}

RecordingObjectView &DesignerToolsTest::viewOf(const DVObjectPtr &object)
{
    // An object that already has a recording view gets that one back, so counts survive repeated
    // calls. One with no delegate, or one of another kind, is given a new view, kept in m_views
    // because the object does not own it.
    if (auto *view = dynamic_cast<RecordingObjectView *>(object->delegate()))
        return *view;
    auto view = std::make_shared<RecordingObjectView>();
    m_views.append(view);
    object->setDelegate(view.get());
    return *view;
}
