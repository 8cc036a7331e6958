// The strips tell every shown cell its selection after each change; a cell whose selection
// stays the same must not paint again for it (a grid of hundreds of photographs would).
#include <projectwindow/browser/ImageBrowserCollectionViewCell.h>
#include <projectwindow/spreads/TemplateLayoutView.h>
#include <projectwindow/timeline/TimelineElementView.h>

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class PaintCount final : public QObject
{
public:
    // Returns false so that the event still reaches the cell; the filter only counts.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

} // namespace

TEST(CellSelectionRepaintTest, ACellPaintsAgainOnlyWhenItsSelectionChanges)
{
    struct Case
    {
        const char *name;
        std::function<AnimatedTableViewCell *(QWidget *parent)> make;
    };
    const Case cases[] = {
        {"timeline cell",
         [](QWidget *parent) { return new TimelineElementView(QStringLiteral("timeline"), parent); }},
        {"image browser cell",
         [](QWidget *parent) { return new ImageBrowserCollectionViewCell(parent); }},
        {"layouts list thumbnail",
         [](QWidget *parent) { return new TemplateLayoutView(QStringLiteral("layouts"), parent); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget strip;
        strip.resize(200, 150);
        AnimatedTableViewCell *cell = c.make(&strip);
        cell->setGeometry(10, 10, 120, 100);
        strip.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
        // Lets the paints caused by showing the window finish before counting starts.
        QTest::qWait(50);
        PaintCount count;
        // Installed on the cell itself, so paints of the surrounding strip are not counted.
        cell->installEventFilter(&count);
        // Counts the paints that one call causes. A repaint request is served later by the event
        // loop, so the count is only meaningful after waiting.
        const auto paintsAfter = [&](bool selected) {
            count.paints = 0;
            cell->setSelected(selected);
            QTest::qWait(50);
            QCoreApplication::processEvents();
            return count.paints;
        };
        // Where the state changes, one paint or more is accepted, as the window system may ask for
        // extra ones. Where it stays the same, the count must be exactly zero.
        EXPECT_GE(paintsAfter(true), 1) << "selected: shown at once";
        EXPECT_EQ(paintsAfter(true), 0) << "still selected: nothing to paint";
        EXPECT_GE(paintsAfter(false), 1) << "deselected";
        EXPECT_EQ(paintsAfter(false), 0) << "still not selected";
        EXPECT_FALSE(cell->selected());
    }
}
