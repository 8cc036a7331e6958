/*
 * These tests cover container and drawing helpers: a collapsible section, a scroll content view
 * that fits its children, an export box whose check button switches other controls, a tinted
 * overlay and a text layer. The first three are built as small widget trees and checked through
 * geometry, visibility and delegate reports. The last two are drawn into images and judged by
 * their pixels.
 */
#include "UiTestSupport.h"

#include <ui/controls/AlignmentCATextLayer.h>
#include <ui/controls/CustomCheckButton.h>
#include <ui/controls/CustomExpandedView.h>
#include <ui/controls/CustomExportBoxView.h>
#include <ui/controls/OverlayView.h>
#include <ui/controls/ScrollContentView.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// One recorder serves both delegate interfaces, so the section tests and the export box tests can
// share it.
struct SizeChanges : CustomExpandedViewProtocol, CustomExportBoxViewDelegate
{
    int sizeChanges = 0;
    QList<qint64> states;
    void expandedViewChangedSize(CustomExpandedView *) override { ++sizeChanges; }
    void exportBoxViewChangedState(CustomExportBoxView *, qint64 state) override
    {
        states << state;
    }
    void showHintImage(int, QWidget *) override {}
};

// A section 30 high when collapsed and 200 when expanded, placed at y 50 in a 300 by 400
// container. The widgets made with new belong to the container through Qt parentage, so the raw
// pointers are valid only as long as the Section lives.
struct Section
{
    Section()
    {
        container.resize(300, 400);
        view = new CustomExpandedView(&container);
        view->setGeometry(0, 50, 300, 30);
        header = new QWidget(view);
        header->setGeometry(0, 0, 300, 30);
        center = new QWidget(header);
        center->setGeometry(0, 6, 100, 18);
        title = new QLabel(center);
        title->move(20, 0);
        button = new QToolButton(header);
        button->setGeometry(2, 6, 18, 18);
        view->setHeaderView(header);
        view->setCenterView(center);
        view->setExpandedViewTitleTextField(title);
        view->setExpandViewButton(button);
        view->setMinViewHeigh(30);
        view->setMaxViewHeigh(200);
        view->setDelegate(&changes);
        container.show();
    }
    QWidget container;
    CustomExpandedView *view;
    QWidget *header;
    QWidget *center;
    QLabel *title;
    QToolButton *button;
    SizeChanges changes;
};

} // namespace

TEST(CustomExpandedViewTest, ExpandingKeepsTheHeaderInPlace)
{
    Section s;
    // Measured in container coordinates, because the header's position inside the view could
    // change while the view resizes. Only the position on screen has to stay the same.
    const QPoint headerBefore = s.header->mapTo(&s.container, QPoint());
    s.view->setViewExpanded(true);
    EXPECT_TRUE(s.view->isViewExpanded());
    EXPECT_EQ(s.view->geometry(), QRect(0, 50, 300, 200));
    EXPECT_EQ(s.header->mapTo(&s.container, QPoint()), headerBefore);
    s.view->setViewExpanded(false);
    EXPECT_EQ(s.view->geometry(), QRect(0, 50, 300, 30));
    EXPECT_EQ(s.changes.sizeChanges, 2);
}

TEST(CustomExpandedViewTest, HeaderClickAndDisclosureButtonToggle)
{
    Section s;
    s.view->setViewExpanded(true);
    // The view is expanded to 200 here, so y 120 lies below the 30 high header, while y 15 in the
    // next click lies within it. The ignored click must not add to the final count of 3.
    QTest::mouseClick(s.view, Qt::LeftButton, {}, {150, 120});
    EXPECT_TRUE(s.view->isViewExpanded()) << "outside the header";
    QTest::mouseClick(s.view, Qt::LeftButton, {}, {150, 15});
    EXPECT_FALSE(s.view->isViewExpanded());
    EXPECT_EQ(s.view->height(), 30);
    QTest::mouseClick(s.button, Qt::LeftButton);
    EXPECT_TRUE(s.view->isViewExpanded());
    EXPECT_EQ(s.view->height(), 200);
    EXPECT_EQ(s.changes.sizeChanges, 3);
}

TEST(CustomExpandedViewTest, TitleIsCentredAndSetsTheCollapsedHeight)
{
    Section s;
    // A deliberately wrong height: setting the title has to replace it with 30, the height of the
    // header.
    s.view->setMinViewHeigh(99);
    s.view->setViewTitle(QStringLiteral("ALBUM PARAMETERS"));
    EXPECT_EQ(s.view->minViewHeigh(), 30);
    EXPECT_TRUE(s.title->font().bold());
    // The centre view shrinks or grows to end where the title ends, and is then centred in the 300
    // wide header. The division is integral, so a width of 101 would give x 99.
    EXPECT_EQ(s.center->width(), s.title->x() + s.title->width());
    EXPECT_EQ(s.center->x(), (300 - s.center->width()) / 2);
}

TEST(ScrollContentViewTest, SizesToItsContent)
{
    struct Case
    {
        const char *name;
        QList<QRect> subviews;
        QList<bool> hidden;
        int expectedHeight;
        QList<int> expectedY;
    };
    // Children move up until the topmost sits at 0, but the height comes from the bottom edge
    // before that move: 150 + 250 = 400, although the last child then ends at 390. A hidden child
    // adds no height yet is still moved, from 500 to 0. Anything shorter is raised to the scroll
    // area's 300.
    const Case cases[] = {
        {"two visible", {{0, 10, 50, 100}, {0, 150, 50, 250}}, {false, false}, 400, {0, 140}},
        {"only hidden", {{0, 500, 50, 20}}, {true}, 300, {0}},
        {"short content", {{0, 0, 50, 100}}, {false}, 300, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QScrollArea area;
        area.resize(200, 300);
        auto *content = new ScrollContentView;
        content->resize(180, 10);
        QList<QWidget *> children;
        for (qsizetype i = 0; i < c.subviews.size(); ++i) {
            auto *child = new QWidget(content);
            child->setGeometry(c.subviews[i]);
            // The area is never shown, so isVisible() is false for every child. Only the explicit
            // hidden flag set here tells the cases apart.
            child->setHidden(c.hidden[i]);
            children << child;
        }
        // The content must sit in the area before it is adjusted, since the minimum height of 300
        // comes from there. The area also takes ownership of it.
        area.setWidget(content);
        content->adjustViewHeightToContent();
        EXPECT_EQ(content->height(), c.expectedHeight);
        for (qsizetype i = 0; i < children.size(); ++i)
            EXPECT_EQ(children[i]->y(), c.expectedY[i]) << i;
    }
}

TEST(CustomExportBoxViewTest, CheckBoxSwitchesTheOptionControls)
{
    CustomExportBoxView box;
    box.resize(300, 200);
    auto *check = new QCheckBox(QStringLiteral("Print"), &box);
    // The tag exempts the check button from the switching it controls; without it, unchecking
    // would hide the very control needed to switch back.
    check->setProperty("tag", CustomExportBoxView::kUnswitchedTag);
    check->setTristate(true);
    auto *option = new QLabel(QStringLiteral("Quality"), &box);
    auto *other = new QLineEdit(&box);
    box.setBoxViewStateButton(check);
    SizeChanges delegate;
    box.setDelegate(&delegate);
    box.show();

    struct Case
    {
        Qt::CheckState state;
        qint64 reported;
        bool hidden;
        qreal alpha;
    };
    // The mixed state differs from off: the controls are not hidden, so they keep their place, but
    // their alpha of 0 makes them invisible.
    const Case cases[] = {{Qt::Unchecked, 0, true, 0.0},
                          {Qt::Checked, 1, false, 1.0},
                          {Qt::PartiallyChecked, -1, false, 0.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reported);
        check->setCheckState(c.state);
        box.setStoredValues({});
        for (QWidget *control : {static_cast<QWidget *>(option), static_cast<QWidget *>(other)}) {
            EXPECT_EQ(control->isHidden(), c.hidden);
            EXPECT_EQ(CustomExportBoxView::alphaValue(control), c.alpha);
        }
        EXPECT_FALSE(check->isHidden());
        // Only the latest report is compared, so the number of reports per change is left open.
        EXPECT_EQ(delegate.states.last(), c.reported);
    }
    check->setCheckState(Qt::Checked);
    // A tristate QCheckBox steps from checked to unchecked, so a single click is enough to reach
    // the off state.
    QTest::mouseClick(check, Qt::LeftButton, {}, {5, check->height() / 2});
    EXPECT_EQ(check->checkState(), Qt::Unchecked);
    EXPECT_TRUE(option->isHidden()) << "a click switches as well";
}

TEST(CustomExportBoxViewTest, WorksWithTheCustomCheckBox)
{
    CustomExportBoxView box;
    auto *check = new CustomCheckButton(&box);
    check->resize(100, 20);
    check->customInit();
    check->setProperty("tag", 1);
    // The box is never shown, so this label starts out hidden. The first click must therefore show
    // it actively, not merely leave it alone.
    auto *option = new QLabel(QStringLiteral("Quality"), &box);
    box.setBoxViewStateButton(check);
    QTest::mouseClick(check, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(check->state(), 1);
    EXPECT_FALSE(option->isHidden());
    QTest::mouseClick(check, Qt::LeftButton, {}, {5, 5});
    EXPECT_TRUE(option->isHidden());
}

TEST(OverlayViewTest, TintsOutsideAndInside)
{
    OverlayView overlay;
    overlay.resize(100, 50);
    EXPECT_TRUE(isUniform(renderWidget(&overlay)));
    EXPECT_EQ(renderWidget(&overlay).pixelColor(10, 10).alpha(), 0) << "clear at first";

    const QColor tint = QColor::fromRgbF(1, 1, 1, 0.65);
    overlay.setOutsideColor(tint);
    // No inside rectangle has been set, so the outside colour must reach both corners. The
    // tolerance absorbs 8-bit rounding: 0.65 * 255 = 165.75 is stored as 166, about 0.651.
    EXPECT_NEAR(renderWidget(&overlay).pixelColor(10, 10).alphaF(), 0.65, 0.01);
    EXPECT_NEAR(renderWidget(&overlay).pixelColor(90, 40).alphaF(), 0.65, 0.01);

    overlay.setOutsideColor(Qt::transparent);
    overlay.setInsideColor(tint);
    overlay.setInsideRect({0, 0, 50, 50});
    QImage image = renderWidget(&overlay);
    EXPECT_NEAR(image.pixelColor(10, 10).alphaF(), 0.65, 0.01);
    EXPECT_EQ(image.pixelColor(90, 10).alpha(), 0);
    // Moving the rectangle to the right half must also clear the left half, which was tinted a
    // moment ago.
    overlay.setInsideRect({50, 0, 50, 50});
    image = renderWidget(&overlay);
    EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0);
    EXPECT_NEAR(image.pixelColor(90, 10).alphaF(), 0.65, 0.01);
}

TEST(AlignmentCATextLayerTest, MarginShiftsTheText)
{
    // Returns the smallest rectangle around every pixel that is no longer white, or an empty one
    // if nothing was drawn. The canvas leaves 20 pixels free to the right of and below the layer,
    // so a shift of 5 stays within the image.
    const auto inkBox = [](QSizeF margin) {
        AlignmentCATextLayer layer;
        layer.setString(QStringLiteral("Title"));
        layer.setBounds({10, 10, 100, 40});
        layer.setLeftTopMargin(margin);
        QImage image(130, 70, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        layer.drawInContext(&painter);
        painter.end();
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect plain = inkBox({0, 0});
    // Without any ink there is no box to shift, so the test stops here.
    ASSERT_FALSE(plain.isEmpty());
    // Equal rectangles mean the ink kept its size as well: the margin moves the text without
    // scaling or clipping it.
    EXPECT_EQ(inkBox({5, 5}), plain.translated(5, 5));
}
