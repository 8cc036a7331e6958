/*
 * Tests hint popovers from their table up to the pixels on the screen. The view takes size, texts
 * and fonts for a numbered hint type from a JSON table, the controller puts that view into a
 * popover against a widget or a point in it, and the popover picks its edge and later gives the
 * keyboard back. The table and the filter text provider are static, so tests set them before
 * laying out a view and restore them afterwards. Showing and closing can be animated, so many
 * checks wait for recorded delegate events.
 */
#include <ui/controls/HintPopupView.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/HintPopupViewControllerDelegate.h>
#include <ui/controls/Popover.h>

#include "ShellTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Two hint types: 0 with one line, 1 with two; type 12's text is a format.
constexpr const char *kHints = R"([
  {"hint_size": "{300, 120}", "hints_text": [
    {"localized_key": "FixtureHintZero", "font_type": 0, "font_size": 12, "color": "FF0000",
     "frame": "{{10, 0}, {280, 20}}", "line_spacing": 0, "text_alignment": 0}]},
  {"hint_size": "{260, 90}", "hints_text": [
    {"localized_key": "FixtureHintTitle", "font_type": 1, "font_size": 13, "color": "#00FF00",
     "frame": "{{12, 4}, {236, 10}}", "line_spacing": 2, "text_alignment": 2},
    {"localized_key": "FixtureHintText", "font_type": 0, "font_size": 12,
     "frame": "{{12, 30}, {236, 16}}", "line_spacing": 0, "text_alignment": 1}]}
])";

/// A hint table of the test's own for its scope; the shipped one comes back afterwards.
class HintTable
{
public:
    // The file is closed before the reload, so that the buffered content is on disk when the table
    // is read from it.
    explicit HintTable(const QByteArray &content = kHints)
    {
        QFile file(m_dir.filePath("hints_info.json"));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        file.close();
        HintPopupView::reloadHintTable(file.fileName());
    }
    // The body runs before m_dir is destroyed, so the shipped table is back in use before the
    // temporary folder goes.
    ~HintTable()
    {
        HintPopupView::reloadHintTable(
            ResourceLocator::pathForResource(QStringLiteral("hints_info"), QStringLiteral("json")));
    }

private:
    QTemporaryDir m_dir;
};

// Writes each callback as a word into one list, so a test can compare the order and the number of
// calls in a single check. Key events also carry their key code.
class RecordingHintDelegate final : public HintPopupViewControllerDelegate
{
public:
    void hintPopupViewControllerDidHandledKeyDownEvent(QKeyEvent *event) override
    {
        events << QStringLiteral("key:%1").arg(event->key());
    }
    void hintPopupViewControllerWillShowPopup(HintPopupViewController *) override
    {
        events << "willShow";
    }
    void hintPopupViewControllerDidShowPopup(HintPopupViewController *) override
    {
        events << "didShow";
    }
    void hintPopupViewControllerDidClose(HintPopupViewController *) override
    {
        events << "didClose";
    }
    QStringList events;
};

// Runs the event loop while it waits, so animations and deferred deletions proceed, and gives up
// with false after 5 seconds.
bool waitUntil(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 5000);
}

// A window with an anchor widget and a controller that reports to the recording delegate. Members
// are destroyed in reverse order, so the controller goes first, while the delegate and the window
// it may still use exist. Moving its declaration up would break that.
struct HintOwner
{
    HintOwner()
    {
        window.resize(400, 300);
        anchor = new QWidget(&window);
        anchor->setGeometry(100, 150, 80, 60);
        window.show();
        controller->setDelegate(&delegate);
    }
    QWidget window;
    QWidget *anchor = nullptr;
    RecordingHintDelegate delegate;
    std::unique_ptr<HintPopupViewController> controller{HintPopupViewController::instance()};
};

} // namespace

TEST(HintPopupViewTest, LaysOutSizeAndTextLinesFromTheTable)
{
    // Declared before the view, so the fixture table is in place for the layout and outlives the
    // view.
    HintTable table;
    HintPopupView view;
    view.setHintPopupType(1);
    EXPECT_EQ(view.size(), QSize(260, 90));
    const QList<HintTextField *> fields = view.textFields();
    ASSERT_EQ(fields.size(), 2);
    // Keys without a translation show the key itself.
    EXPECT_EQ(fields[0]->text(), QStringLiteral("FixtureHintTitle"));
    EXPECT_TRUE(fields[0]->textFont().bold());
    EXPECT_EQ(fields[0]->textColor(), QColor(0, 255, 0));
    // Alignment number 2 in the table means centred and 1 means right; the line spacing of 2 is
    // taken over as it stands.
    EXPECT_EQ(fields[0]->paragraphStyle(), (HintParagraphStyle{2.0, Qt::AlignHCenter}));
    EXPECT_EQ(fields[1]->textColor(), QColor(Qt::white)) << "no colour text gives white";
    EXPECT_EQ(fields[1]->paragraphStyle().alignment, Qt::AlignRight);

    // A field lies below its frame, as wide as the frame and one and a half texts high.
    const double height = view.calculateTextHeight(fields[0]->text(), fields[0]->textFont(),
                                                   fields[0]->paragraphStyle(), 236);
    EXPECT_GT(height, 0);
    // The frame in the table starts at y 4 and is 10 high, so the field's top is 4 + 10 = 14; x 12
    // and width 236 are unchanged.
    EXPECT_EQ(fields[0]->geometry(), QRectF(12, 14, 236, 1.5 * height).toRect());
    // The same rule for the second line: 30 + 16 = 46.
    EXPECT_EQ(fields[1]->geometry().top(), 46);

    // Another type replaces every text field.
    view.setHintPopupType(0);
    ASSERT_EQ(view.textFields().size(), 1);
    EXPECT_EQ(view.textFields()[0]->text(), QStringLiteral("FixtureHintZero"));
    EXPECT_EQ(view.size(), QSize(300, 120));
}

TEST(HintPopupViewTest, TypeWithoutEntryAndFontsAndPictures)
{
    HintTable table;
    HintPopupView view;
    // The fixture table has entries 0 and 1, so type 9 finds none and leaves an empty view instead
    // of failing.
    view.setHintPopupType(9);
    EXPECT_EQ(view.size(), QSize(0, 0));
    EXPECT_TRUE(view.textFields().isEmpty());

    EXPECT_FALSE(HintPopupView::fontForTextStyling(0, 12)->bold());
    for (int type : {1, 2, 3})
        EXPECT_TRUE(HintPopupView::fontForTextStyling(type, 12)->bold());
    // A style number outside 0 to 3 gives no font at all, so a caller has to test the result
    // before using it.
    EXPECT_FALSE(HintPopupView::fontForTextStyling(4, 12));
    EXPECT_EQ(HintPopupView::pictureNameForType(2), QStringLiteral("gaps_hint"));
    EXPECT_TRUE(HintPopupView::pictureNameForType(12).isEmpty());
    EXPECT_TRUE(HintPopupView::pictureNameForType(14).isEmpty());
}

TEST(HintPopupViewTest, UnsetTypeShowsHintZeroWhenPlaced)
{
    HintTable table;
    QWidget popover;
    // Created with new because the setParent call below hands it to the popover widget, which
    // deletes it.
    auto *view = new HintPopupView;
    EXPECT_TRUE(view->textFields().isEmpty()) << "nothing is laid out at creation";
    // Gaining a parent is what triggers the layout. No type was set, so entry 0 is used, with its
    // one text line and its size of 300 by 120.
    view->setParent(&popover);
    EXPECT_EQ(view->textFields().size(), 1);
    EXPECT_EQ(view->size(), QSize(300, 120));
}

TEST(HintPopupViewTest, ShippedTableHasEveryType)
{
    HintPopupView::reloadHintTable(
        ResourceLocator::pathForResource(QStringLiteral("hints_info"), QStringLiteral("json")));
    // 16 entries cover the types 0 to 15, as the entry's position in the table is its type.
    EXPECT_EQ(HintPopupView::hintTableCount(), 16);
    for (qint32 type = 0; type <= HintPopupView::kLastHintType; ++type) {
        SCOPED_TRACE(type);
        HintPopupView view;
        view.setHintPopupType(type);
        EXPECT_FALSE(view.size().isEmpty());
        EXPECT_FALSE(view.textFields().isEmpty());
        // A key without a translation is shown as it is, so a text that still begins with "Hint"
        // points to a missing translation.
        for (const HintTextField *field : view.textFields())
            EXPECT_FALSE(field->text().startsWith(QStringLiteral("Hint"))) << "translated";
    }
}

TEST(HintPopupViewControllerTest, ShowsAgainstTheViewOrAPointInIt)
{
    HintTable table;
    // The x of the position decides: 10 anchors the popover at a point, while 0 and -5 fall back
    // to the whole view, although y is 40 in each case.
    const struct
    {
        QPointF position;
        bool atPoint;
    } cases[] = {{{0, 40}, false}, {{10, 40}, true}, {{-5, 40}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position.x());
        // A new owner per case, so the event list starts empty and no position is left from the
        // case before.
        HintOwner owner;
        owner.controller->setHintPopupType(1);
        owner.controller->setPopupPosition(c.position);
        owner.controller->showHintForActionName(QStringLiteral("GapWidthTextFieldEntered"),
                                                owner.anchor, Popover::MaxYEdge);
        Popover *popover = owner.controller->popover();
        ASSERT_TRUE(popover->isShown());
        EXPECT_EQ(popover->contentSize(), QSize(260, 90));
        EXPECT_TRUE(owner.controller->popoverIsOpenedForAction("GapWidthTextFieldEntered"));
        if (c.atPoint) {
            QWidget *point = owner.controller->popupPositionView();
            // The point is a real child widget of 1 by 1 pixel, which gives the popover something
            // to attach to inside the anchor.
            ASSERT_NE(point, nullptr);
            EXPECT_EQ(point->parentWidget(), owner.anchor);
            EXPECT_EQ(point->geometry(), QRect(10, 40, 1, 1));
            EXPECT_EQ(popover->positioningView(), point);
        } else {
            EXPECT_EQ(popover->positioningView(), owner.anchor);
            // The popover keeps its anchor rectangle in screen coordinates, hence the mapping of
            // the anchor's origin.
            EXPECT_EQ(popover->anchorRect(),
                      QRect(owner.anchor->mapToGlobal(QPoint()), owner.anchor->size()));
        }
        EXPECT_TRUE(waitUntil([&] { return owner.delegate.events.contains("didShow"); }));
        owner.controller->closePopover();
        EXPECT_TRUE(waitUntil([&] { return !popover->isShown(); }));
        EXPECT_EQ(owner.delegate.events, (QStringList{"willShow", "didShow", "didClose"}));
        // Closing also resets the position, so a later hint does not appear at the old point
        // unless it is set again.
        EXPECT_EQ(owner.controller->popupPosition(), QPointF());
        EXPECT_EQ(owner.controller->popupPositionView(), nullptr) << "the point anchor goes";
        EXPECT_FALSE(owner.controller->popoverIsOpenedForAction("GapWidthTextFieldEntered"));
    }
}

TEST(HintPopupViewControllerTest, SecondShowClosesTheFirstThenShowsAgain)
{
    HintTable table;
    HintOwner owner;
    EXPECT_FALSE(owner.controller->popoverIsOpenedForAction("SpreadSelected"));
    owner.controller->setHintPopupType(0);
    owner.controller->showHintForActionName("SpreadSelected", owner.anchor, Popover::MaxYEdge);
    ASSERT_TRUE(waitUntil([&] { return owner.delegate.events.contains("didShow"); }));
    owner.controller->setHintPopupType(1);
    owner.controller->setPopupPosition({20, 20});
    // The first hint is still open here. The call has to close it and wait for that before it
    // shows the new one, which is why the settings above must survive the first close.
    owner.controller->showHintForActionName("SpreadDragged", owner.anchor, Popover::MinYEdge);
    // Waiting for "didShow" would succeed at once, as the first hint has already recorded it.
    // Three events for the first hint and two for the second make 5.
    ASSERT_TRUE(waitUntil([&] { return owner.delegate.events.size() == 5; }));
    EXPECT_EQ(owner.delegate.events,
              (QStringList{"willShow", "didShow", "didClose", "willShow", "didShow"}));
    EXPECT_TRUE(owner.controller->popoverIsOpened());
    // The re-shown hint answers for its own action while it is open.
    EXPECT_TRUE(owner.controller->popoverIsOpenedForAction("SpreadDragged"));
    ASSERT_NE(owner.controller->popupPositionView(), nullptr);
    EXPECT_EQ(owner.controller->popover()->positioningView(),
              owner.controller->popupPositionView());
    // The size is that of type 1, so the type set while the first hint was open is the one shown.
    EXPECT_EQ(owner.controller->popover()->contentSize(), QSize(260, 90));
}

TEST(HintPopupViewControllerTest, AViewDestroyedUnderAHintAtAPointClosesIt)
{
    // Open, and while its closing animation still runs: the window may go at either moment.
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing);
        HintTable table;
        HintOwner owner;
        owner.controller->setHintPopupType(1);
        owner.controller->setPopupPosition({30, 20});
        owner.controller->showHintForActionName("TemplateWithBackgroundFrame", owner.anchor,
                                                Popover::MaxYEdge);
        ASSERT_TRUE(waitUntil([&] { return owner.delegate.events.contains("didShow"); }));
        ASSERT_NE(owner.controller->popupPositionView(), nullptr);
        if (closing)
            owner.controller->closePopover();
        // The point widget is a child of the anchor and is destroyed with it, so the popover loses
        // the widget it is attached to while still open.
        delete owner.anchor;
        // The window has dropped its deleted child, but this raw pointer would still hold the old
        // address.
        owner.anchor = nullptr;
        EXPECT_TRUE(waitUntil([&] { return !owner.controller->popoverIsOpened(); }));
        EXPECT_EQ(owner.controller->popupPositionView(), nullptr);
        // Exactly one report, also when the anchor goes while a close is already under way.
        EXPECT_EQ(owner.delegate.events.count("didClose"), 1);
    }
}

TEST(HintPopupViewControllerTest, ClickInsideClosesAndClickOutsideOnlyWithTransientBehaviour)
{
    HintTable table;
    // Behaviour 0 ignores clicks outside the popover, and 1, the transient one, closes on them.
    for (int behaviour : {0, 1}) {
        SCOPED_TRACE(behaviour);
        HintOwner owner;
        owner.controller->setPopoverBehavior(behaviour);
        owner.controller->setHintPopupType(1);
        owner.controller->showHintForActionName("SpreadSelected", owner.anchor, Popover::MaxYEdge);
        ASSERT_TRUE(waitUntil([&] { return owner.delegate.events.contains("didShow"); }));
        QTest::mouseClick(&owner.window, Qt::LeftButton, {}, QPoint(5, 5));
        // Twice the animation's length gives a close time to finish; checking earlier could find
        // the popover open just because it was still fading.
        QTest::qWait(Popover::kAnimationMilliseconds * 2);
        EXPECT_EQ(owner.controller->popoverIsOpened(), behaviour == 0);
        // With behaviour 1 the outside click has already closed the hint, so the click inside is
        // tried with behaviour 0 alone.
        if (behaviour == 0) {
            QTest::mouseClick(owner.controller->view(), Qt::LeftButton, {}, QPoint(5, 5));
            EXPECT_TRUE(waitUntil([&] { return !owner.controller->popoverIsOpened(); }));
        }
    }
}

TEST(HintPopupViewControllerTest, KeysGoToTheDelegate)
{
    HintTable table;
    HintOwner owner;
    owner.controller->setHintPopupType(0);
    // The key goes directly to the view, without a popover being shown, so forwarding does not
    // depend on an open hint.
    QTest::keyClick(owner.controller->view(), Qt::Key_A);
    EXPECT_EQ(owner.delegate.events, QStringList{QStringLiteral("key:%1").arg(Qt::Key_A)});
}

TEST(HintPopupViewControllerTest, FilterModeHintFillsItsFormat)
{
    QJsonArray entries;
    // 13 equal entries make index 12 exist. As 11 and 12 share the same key, a difference in their
    // text can come only from the type.
    for (int i = 0; i <= 12; ++i)
        entries.append(QJsonObject{
            {"hint_size", "{200, 60}"},
            {"hints_text", QJsonArray{QJsonObject{{"localized_key", "HintTemplatePickerText"},
                                                  {"font_type", 0},
                                                  {"font_size", 12},
                                                  {"frame", "{{0, 0}, {200, 10}}"}}}}});
    HintTable table(QJsonDocument(entries).toJson());
    // The provider's text replaces the placeholder in type 12's translated format; type 11 shows
    // the format unfilled.
    HintPopupView::setFilteringModeHintTextProvider([] { return QStringLiteral("Only 3:2"); });
    HintPopupView view;
    view.setHintPopupType(12);
    ASSERT_EQ(view.textFields().size(), 1);
    EXPECT_TRUE(view.textFields()[0]->text().contains(QStringLiteral("Only 3:2")));
    view.setHintPopupType(11);
    EXPECT_FALSE(view.textFields()[0]->text().contains(QStringLiteral("Only 3:2")));
    // The provider is static and would otherwise supply its text to later tests too.
    HintPopupView::setFilteringModeHintTextProvider({});
}

TEST(PopoverTest, PicksAnotherEdgeWhenTheScreenLeavesNoRoom)
{
    QWidget window;
    window.setGeometry(0, 0, 300, 200);
    window.show();
    auto *content = new QWidget;
    Popover popover;
    // Without animation, showing and closing take effect within the call, so the checks below need
    // no waiting.
    popover.setAnimates(false);
    popover.setContentWidget(content);
    popover.setContentSize(QSize(100, 50));
    // An anchor at the very top of the screen: no room above it.
    auto *top = new QWidget(&window);
    top->setGeometry(100, 0, 40, 10);
    // The upper edge is requested, but the anchor sits at y 0 of a window at the top of the
    // screen, so the popover has to go below.
    popover.showRelativeToRect(top->rect(), top, Popover::MaxYEdge);
    EXPECT_EQ(popover.shownEdge(), Popover::MinYEdge);
    // The arrow adds its length to the height. Below the anchor it points upwards, so the content
    // starts under it, at y kArrowLength.
    EXPECT_EQ(popover.size(), QSize(100, 50 + Popover::kArrowLength));
    EXPECT_EQ(content->geometry(), QRect(0, Popover::kArrowLength, 100, 50));
    EXPECT_TRUE(isDrawn(&popover));
    popover.performClose();
    EXPECT_FALSE(popover.isShown());
}

TEST(PopoverTest, ClosingGivesTheKeyboardBackToTheWindowItCameFrom)
{
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    auto *field = new QLineEdit(&window);
    field->setGeometry(10, 10, 200, 24);
    window.show();
    window.activateWindow();
    // The popover can give the keyboard back only to a window that had it, so the test must not go
    // on before this window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    for (const bool animates : {false, true}) {
        SCOPED_TRACE(animates ? "faded" : "at once");
        Popover popover;
        popover.setAnimates(animates);
        popover.setContentWidget(new QWidget);
        popover.setContentSize(QSize(120, 60));
        popover.showRelativeToRect(field->rect(), field, Popover::MinYEdge);
        // Where the platform activates a shown tool window, the popover takes the keyboard.
        ASSERT_TRUE(QTest::qWaitFor([&] { return popover.windowOpacity() >= 1.0; }, 3000));
        popover.performClose();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !popover.isShown(); }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, 3000));
        EXPECT_TRUE(field->hasFocus());
        // Keys go to whatever widget has the focus, not to the field by name, so a popover that
        // kept the focus would swallow them. The field serves both rounds, which gives "ab" twice,
        // "abab" in the end.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    }
    EXPECT_EQ(field->text(), QStringLiteral("abab"));

    // A window the user turned to while the popover showed keeps the keyboard.
    QWidget other;
    other.setGeometry(600, 100, 200, 100);
    Popover popover;
    popover.setAnimates(false);
    popover.setContentWidget(new QWidget);
    popover.setContentSize(QSize(120, 60));
    // The popover comes from the first window's field, so that window is the one a close would
    // normally activate.
    popover.showRelativeToRect(field->rect(), field, Popover::MinYEdge);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    popover.performClose();
    // An activation caused by the close may arrive as an event, so pending events are handled
    // before the check.
    QApplication::processEvents();
    EXPECT_TRUE(other.isActiveWindow());

    // The user went to another application (no window of ours is active): closing takes nothing.
    Popover last;
    last.setAnimates(false);
    last.setContentWidget(new QWidget);
    last.setContentSize(QSize(120, 60));
    last.showRelativeToRect(field->rect(), field, Popover::MinYEdge);
    QApplication::processEvents();
    QApplication::setActiveWindow(nullptr);
    last.performClose();
    QApplication::processEvents();
    EXPECT_FALSE(window.isActiveWindow());
    EXPECT_FALSE(other.isActiveWindow());
}

namespace {

/// What the user sees of the popover: the screen's pixels where a display exists, the
/// popover's own rendering on the offscreen platform.
QImage shownPopover(Popover *popover)
{
    // Window 0 stands for the whole screen, so the grab includes what the display really shows at
    // the popover's place. RGB32 drops the alpha channel, which makes both sources comparable.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (QScreen *screen = popover->screen()) {
            const QRect frame = popover->frameGeometry();
            return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        }
    }
    return popover->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void keepPopoverPicture(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("FOLVARA_TEST_OUTPUT");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const qreal ratio = qGuiApp->devicePixelRatio();
    const QString density = ratio > 1.0 ? QStringLiteral("@%1x").arg(ratio) : QString();
    EXPECT_TRUE(image.save(QStringLiteral("%1/%2-%3%4.png")
                               .arg(folder, name, QGuiApplication::platformName(), density)));
}

// Returns the largest of the three colour channels, so a result above 0 means that the pixel is
// not pure black.
int darkest(const QRgb pixel)
{
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
}

} // namespace

TEST(HintPopoverPictureTest, TheBodyIsPaintedUpToItsTopEdgeOnEitherSide)
{
    // The shipped hints: the hand tool's and the page background's.
    const struct
    {
        int edge;
        qint32 type;
        const char *name;
    } cases[] = {{Popover::MaxYEdge, 7, "hint-above"}, {Popover::MinYEdge, 7, "hint-below"},
                 {Popover::MinYEdge, 15, "hint-background-below"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HintOwner owner;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window));
        owner.controller->setHintPopupType(c.type);
        owner.controller->showHintForActionName(QStringLiteral("SpreadSelected"), owner.anchor,
                                                c.edge);
        Popover *popover = owner.controller->popover();
        ASSERT_TRUE(waitUntil([&] { return owner.delegate.events.contains("didShow"); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
        // The popover may choose another edge when room is short. The rows sampled below depend on
        // where the arrow is, so a different edge has to stop the test here.
        ASSERT_EQ(popover->shownEdge(), c.edge);
        // Painted and shown: the body has the popover's colour on the screen.
        const QColor body = popover->palette().color(QPalette::Window);
        // Declared outside the wait, so that the last grabbed picture is still there for saving
        // and for the scan of the rows.
        QImage shown;
        const qreal ratio = popover->devicePixelRatioF();
        // The body's left margin, half way down, where no hint puts text or a picture.
        const auto middle = [&] {
            // Widget coordinates are multiplied by the pixel ratio, as the picture is in device
            // pixels: at ratio 2, x 8 is column 16.
            return shown.pixel(QPoint(8, popover->height() / 2) * ratio);
        };
        // Painting may reach the screen later than the delegate's report, so the grab is repeated
        // until the sampled pixel is not black and within 12 grey levels of the body's colour.
        ASSERT_TRUE(waitUntil([&] {
            shown = shownPopover(popover);
            return !shown.isNull() && darkest(middle()) > 0
                   && std::abs(qGray(middle()) - qGray(body.rgb())) < 12;
        })) << "the body shows " << std::hex << middle();
        keepPopoverPicture(shown, QString::fromLatin1(c.name));
        // The rows just inside the body's top edge, clear of the rounded corners and the border
        // line, have the body's colour: no dark band.
        const int top = c.edge == Popover::MinYEdge ? Popover::kArrowLength : 0;
        // Scans the six rows from top + 2 to top + 7 at every third column, 12 in from both sides.
        // With the arrow on top, the body starts at kArrowLength instead of 0.
        for (int y = top + 2; y < top + 8; ++y) {
            for (int x = 12; x < popover->width() - 12; x += 3) {
                const QRgb pixel = shown.pixel(QPoint(x, y) * ratio);
                // The tolerance of 24 grey levels leaves room for slight shading, while a dark
                // band on a lighter body would exceed it.
                ASSERT_LT(std::abs(qGray(pixel) - qGray(body.rgb())), 24)
                    << "at " << x << "," << y << ": " << std::hex << pixel;
            }
        }
        owner.controller->closePopover();
        ASSERT_TRUE(waitUntil([&] { return !popover->isShown(); }));
    }
}
