// The proofing number badges and upscale warnings of the frame items on an opened spread: what
// they show, where they sit, how they are cut and faded by the spread and by other frames, and
// when they hide.
#include "DesignerCanvasTestSupport.h"

#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVFrameBadgeView.h>
#include <designer/canvas/DVFrameView.h>
#include <designer/canvas/DVFrameViewWarningIconDelegate.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <foundation/DefaultsCenter.h>
#include <foundation/LocalizedStrings.h>
#include <templates/LayoutFrame.h>

#include <QPointer>

#include <cmath>

// Named: the tests below derive from its fixture.
namespace DVFrameBadgesTestLocal {

class RecordingWarningListener final : public DVFrameViewWarningIconDelegate
{
public:
    void outputScaleFatorDidChange(double factor, const QString &frameUUID) override
    {
        factors.append(factor);
        frames.append(frameUUID);
    }
    QList<double> factors;
    QStringList frames;
};

class DVFrameBadgesTest : public OpenedSpreadTest
{
protected:
    void SetUp() override
    {
        DefaultsCenter &settings = DefaultsCenter::sharedInstance();
        m_showNumbers = settings.showProofingImageNumbers();
        m_threshold = settings.imageScaleFactorThreshold();
        settings.setShowProofingImageNumbers(true);
        settings.setImageScaleFactorThreshold(120.0);
        ASSERT_TRUE(openSpread(0));
        ASSERT_GE(designer.frameViews().size(), 2);
        // The other frames small and apart in the lower right corner, away from the cases.
        const QSizeF spread = spreadSize();
        for (int i = 1; i < designer.frameViews().size(); ++i)
            place(view(i), QRectF(spread.width() - 100.0 * i - 60, spread.height() - 70, 60, 50),
                  std::nullopt);
    }
    void TearDown() override
    {
        DefaultsCenter &settings = DefaultsCenter::sharedInstance();
        settings.setShowProofingImageNumbers(m_showNumbers);
        settings.setImageScaleFactorThreshold(m_threshold);
    }

    DVFrameView *view(int index) const { return designer.frameViews().at(index); }
    /// Gives the frame a rectangle in view points and its image a proofing number, and lets
    /// its item refresh.
    void place(DVFrameView *item, const QRectF &points, std::optional<qint64> number = 12,
               const QString &name = QStringLiteral("IMG_12"))
    {
        const DVFramePtr frame = item->designerFrame();
        frame->setFrame(designer.manager()->scaleFrameToTemplateCoordinates(points));
        if (number && frame->imageFrame()) {
            frame->imageFrame()->setProofingImageNumber(*number);
            frame->imageFrame()->setProofingImageName(name);
        }
        item->designerObjectDidUpdateParameters(frame.get(), false);
    }
    QSizeF spreadSize() const { return designer.canvas()->spreadLayer()->frame().size(); }

private:
    bool m_showNumbers = false;
    double m_threshold = 150.0;
};

} // namespace DVFrameBadgesTestLocal

using namespace DVFrameBadgesTestLocal;

// A number of 0 shows "0"; -1 or a missing name leave the badge's text; with the setting off a
// new number still makes and places the badge, hidden.
TEST_F(DVFrameBadgesTest, TheBadgeShowsTheProofingNumberWhileTheSettingIsOn)
{
    DVFrameView *item = view(0);
    place(item, QRectF(40, 40, 200, 150), 0, QStringLiteral("IMG_0"));
    ASSERT_NE(item->imageNumberView(), nullptr);
    EXPECT_EQ(item->imageNumberView()->stringValue(), QStringLiteral("0"));
    EXPECT_TRUE(item->imageNumberView()->isVisible());
    place(item, QRectF(40, 40, 200, 150), -1);
    EXPECT_EQ(item->imageNumberView()->stringValue(), QStringLiteral("0"));
    place(item, QRectF(40, 40, 200, 150), 9, QString());
    EXPECT_EQ(item->imageNumberView()->stringValue(), QStringLiteral("0"));

    DefaultsCenter::sharedInstance().setShowProofingImageNumbers(false);
    DVFrameView *other = view(1);
    place(other, QRectF(300, 60, 200, 150), 31, QStringLiteral("IMG_31"));
    ASSERT_NE(other->imageNumberView(), nullptr);
    EXPECT_FALSE(other->imageNumberView()->isVisible());
    EXPECT_EQ(other->imageNumberView()->stringValue(), QStringLiteral("31"));
    const QPointF origin = designer.canvas()->spreadLayer()->frame().topLeft();
    EXPECT_EQ(other->imageNumberView()->frame().topLeft(),
              QPointF(std::floor(origin.x() + 300), std::floor(origin.y() + 60)));
}

// The badge is no wider than the frame (cut in the middle), never under 18 points; a frame
// narrower than that, or a badge beyond it, makes it invisible. A frame running off the
// spread's right edge shortens the badge by the part outside, except in bleed display.
TEST_F(DVFrameBadgesTest, TheBadgeIsCutToTheFrameOnTheSpread)
{
    DVFrameView *item = view(0);
    const QString number = QStringLiteral("123456789012");
    struct Case
    {
        const char *name;
        double width;
        double expectedWidth; // < 0: the fitting width
        double opacity;
    };
    place(item, QRectF(40, 40, 300, 150), 123456789012, QStringLiteral("IMG"));
    const double fitting = item->imageNumberView()->fittingSize().width();
    ASSERT_GT(fitting, 40.0);
    const Case cases[] = {
        {"wide frame", 300, -1, 1.0},
        {"narrower than the text", 40, 40, 1.0},
        {"narrower than 18 points", 10, 18, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        place(item, QRectF(40, 40, c.width, 150), 123456789012, QStringLiteral("IMG"));
        DVFrameBadgeView *badge = item->imageNumberView();
        EXPECT_DOUBLE_EQ(badge->frame().width(), c.expectedWidth < 0 ? fitting : c.expectedWidth);
        EXPECT_EQ(badge->opacity(), c.opacity);
        if (c.expectedWidth > 0 && c.expectedWidth < fitting) {
            EXPECT_NE(badge->shownText(), number);
            EXPECT_TRUE(badge->shownText().contains(QChar(0x2026)));
        } else {
            EXPECT_EQ(badge->shownText(), number);
        }
    }

    // 30 points of a 100-point frame beyond the right edge of the spread.
    const double right = spreadSize().width();
    place(item, QRectF(right - 70, 40, 100, 150), 7, QStringLiteral("IMG_7"));
    EXPECT_DOUBLE_EQ(
        item->imageNumberView()->frame().width(),
        std::max(18.0, std::min(item->imageNumberView()->fittingSize().width(), 70.0)));
    place(item, QRectF(right - 20, 40, 100, 150), 123456789012, QStringLiteral("IMG"));
    EXPECT_DOUBLE_EQ(item->imageNumberView()->frame().width(), 20.0);
    designer.manager()->parameters().displayMode = 1;
    place(item, QRectF(right - 20, 40, 100, 150), 123456789012, QStringLiteral("IMG"));
    EXPECT_DOUBLE_EQ(item->imageNumberView()->frame().width(), std::min(fitting, 100.0));
    designer.manager()->parameters().displayMode = 0;
}

// Where a higher frame covers them, the lower frame's badge and warning go to half opacity;
// raised above the other, the frame's next refresh brings them back.
TEST_F(DVFrameBadgesTest, BadgesUnderAHigherFrameAreHalfSeen)
{
    designer.recorder.outputScale = 2.0;
    DVFrameView *lower = view(0);
    DVFrameView *upper = view(1);
    place(lower, QRectF(40, 40, 300, 200));
    // Over the lower frame's top left and bottom right corners alike.
    place(upper, QRectF(20, 20, 340, 240));
    lower->designerFrame()->setIndex(0);
    upper->designerFrame()->setIndex(1);
    place(lower, QRectF(40, 40, 300, 200));
    place(upper, QRectF(20, 20, 340, 240));
    ASSERT_NE(lower->imageNumberView(), nullptr);
    ASSERT_NE(lower->warningIconImageView(), nullptr);
    EXPECT_EQ(lower->imageNumberView()->opacity(), 0.5);
    EXPECT_EQ(lower->warningIconImageView()->opacity(), 0.5);
    EXPECT_EQ(upper->imageNumberView()->opacity(), 1.0);
    EXPECT_EQ(upper->warningIconImageView()->opacity(), 1.0);

    lower->designerFrame()->setIndex(2);
    place(lower, QRectF(40, 40, 300, 200));
    EXPECT_EQ(lower->imageNumberView()->opacity(), 1.0);
    EXPECT_EQ(lower->warningIconImageView()->opacity(), 1.0);
    // The badge of the frame now under it: its corner lies outside the raised frame.
    EXPECT_EQ(upper->imageNumberView()->opacity(), 1.0);
    EXPECT_EQ(upper->warningIconImageView()->opacity(), 0.5);
}

// The warning shows when the image is enlarged to the setting's limit or beyond, with the
// enlargement in its tool tip, tells its listener every time, takes the small picture for
// frames under 100 points, and never shows on an empty frame.
TEST_F(DVFrameBadgesTest, TheWarningFollowsTheEnlargementLimit)
{
    DVFrameView *item = view(0);
    RecordingWarningListener listener;
    item->setWarningIconDelegate(&listener);
    struct Case
    {
        const char *name;
        double scale;
        double side;
        bool shown;
        QSizeF icon;
    };
    const Case cases[] = {
        {"above the limit", 1.3, 100.0, true, QSizeF(24, 24)},
        {"at the limit", 1.2, 150.0, true, QSizeF(24, 24)},
        {"below it", 1.1, 150.0, false, QSizeF()},
        {"a small frame", 1.3, 99.0, true, QSizeF(16, 16)},
        {"unknown size", -1.0, 150.0, false, QSizeF()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        designer.recorder.outputScale = c.scale;
        place(item, QRectF(60, 50, c.side + 50, c.side));
        DVFrameBadgeView *icon = item->warningIconImageView();
        EXPECT_EQ(icon && icon->isVisible(), c.shown);
        ASSERT_FALSE(listener.factors.isEmpty());
        EXPECT_DOUBLE_EQ(listener.factors.last(), c.scale);
        EXPECT_EQ(listener.frames.last(), item->designerFrame()->uuid());
        if (!c.shown)
            continue;
        EXPECT_EQ(icon->frame().size(), c.icon);
        EXPECT_EQ(
            icon->toolTip(),
            localized("ImageIsBeingUpscaleWarninIconToolTip").arg(c.scale * 100.0, 0, 'f', 0));
        const QPointF origin = designer.canvas()->spreadLayer()->frame().topLeft();
        EXPECT_EQ(icon->frame().topLeft(),
                  QPointF(std::floor(origin.x() + 60 + c.side + 50 - c.icon.width() - 10),
                          std::floor(origin.y() + 50 + c.side - c.icon.height() - 10)));
    }
    // Near the spread's bottom right corner the icon keeps ten points from its edges.
    designer.recorder.outputScale = 2.0;
    const QSizeF spread = spreadSize();
    place(item, QRectF(spread.width() - 150, spread.height() - 120, 200, 160));
    const QPointF origin = designer.canvas()->spreadLayer()->frame().topLeft();
    EXPECT_EQ(item->warningIconImageView()->frame().topLeft(),
              QPointF(std::floor(origin.x() + spread.width() - 34),
                      std::floor(origin.y() + spread.height() - 34)));
    item->setWarningIconDelegate(nullptr);

    // A frame without an image is never enlarged.
    auto layoutFrame = std::make_shared<LayoutFrame>();
    layoutFrame->setFrame(QRectF(500, 100, 300, 300));
    auto empty = std::make_shared<DVFrame>(layoutFrame);
    designer.layout().addFrame(empty);
    DVFrameView *emptyItem = nullptr;
    for (DVFrameView *candidate : designer.frameViews()) {
        if (candidate->designerFrame() == empty)
            emptyItem = candidate;
    }
    ASSERT_NE(emptyItem, nullptr);
    emptyItem->designerObjectDidUpdateParameters(empty.get(), false);
    EXPECT_EQ(emptyItem->outputImageScaleFactor(), 0.0);
    EXPECT_TRUE(!emptyItem->warningIconImageView()
                || !emptyItem->warningIconImageView()->isVisible());
    EXPECT_EQ(emptyItem->imageNumberView(), nullptr);
}

// Leaving the designer takes the badges off the canvas with their frames.
TEST_F(DVFrameBadgesTest, BadgesGoWithTheirFrames)
{
    designer.recorder.outputScale = 2.0;
    place(view(0), QRectF(40, 40, 200, 150));
    QPointer<DVFrameBadgeView> badge = view(0)->imageNumberView();
    QPointer<DVFrameBadgeView> icon = view(0)->warningIconImageView();
    ASSERT_TRUE(badge && icon);
    EXPECT_EQ(badge->scene(), designer.canvas());
    const QString identifier = view(0)->designerFrame()->uuid();
    designer.canvas()->removeLayerWithIdentifier(identifier);
    EXPECT_TRUE(!badge && !icon);
}
