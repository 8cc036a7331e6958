// The page-colour control in a window with the shared colour picker: hit areas, the picker
// anchored below, live reports while it is open, one committed report after a real change,
// and the disabled tap.
#include <ui/controls/BackgroundColorAssigner.h>
#include <ui/controls/SharedColorPicker.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Keeps the live reports apart from the committed ones, as (left, right) pairs in the order they
// came, so a test can count each kind and look at the first or last.
struct AssignerReports : BackgroundColorAssignerDelegate
{
    QList<std::pair<QColor, QColor>> live;
    QList<std::pair<QColor, QColor>> committed;
    int disabledTaps = 0;

    void backgroundColorAssignerDidUpdateLeftAreaColorRightAreaColor(BackgroundColorAssigner *,
                                                                     const QColor &left,
                                                                     const QColor &right) override
    {
        live.append({left, right});
    }
    void backgroundColorAssignerDidChangeLeftAreaColorRightAreaColor(BackgroundColorAssigner *,
                                                                     const QColor &left,
                                                                     const QColor &right) override
    {
        committed.append({left, right});
    }
    void tapOnDisableBackgroundColorAssigner(BackgroundColorAssigner *) override { ++disabledTaps; }
};

/// The spread inspector's corner that holds the control.
struct AssignerWindow
{
    // Owns the control as its parent; assigner is a plain pointer that must not be deleted by
    // hand.
    QWidget window;
    BackgroundColorAssigner *assigner = nullptr;
    AssignerReports reports;

    explicit AssignerWindow(int width = 200)
    {
        window.setStyleSheet(QStringLiteral("background: #2d2d2d;"));
        window.resize(width + 40, 120);
        assigner = new BackgroundColorAssigner(&window);
        assigner->setDelegate(&reports);
        assigner->setEnable(true);
        assigner->setGeometry(20, 20, width, 50);
        window.show();
        // gtest's ASSERT macros return from the function and can't be used in a constructor, so a
        // failed wait is recorded and the setup goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The picker is one object shared by the tests of the process. It is closed first, while
    // reports still exists to take a last call, and then cut loose, so that it keeps no delegate
    // pointer into this window.
    ~AssignerWindow()
    {
        SharedColorPicker::sharedColorPicker().close();
        SharedColorPicker::sharedColorPicker().setDelegate(nullptr);
    }

    // Clicks at a fraction of the width, at half height. The event goes to the native window, so
    // Qt finds the widget under the point as for a real click. With the default width 200, 0.45
    // lands on x = 90.
    void clickAt(qreal fraction)
    {
        const QPoint point(int(assigner->width() * fraction), assigner->height() / 2);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, assigner->mapTo(&window, point));
        QTest::qWait(20); // the picker's "did show" arrives after the click
    }
    // Sets the colour on the dialog itself, so the change has to travel through the picker to
    // reach the control.
    static void pick(const QColor &color)
    {
        SharedColorPicker::sharedColorPicker().colorDialog()->setCurrentColor(color);
    }
};

QImage keepAssignerScreenshot(QWidget *window, const QString &name)
{
    QTest::qWait(50);
    QImage image;
    // Window 0 means the whole screen, so the picture includes the popup, which is a window of its
    // own and would be missing from window->grab().
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window->screen())
        image = window->screen()->grabWindow(0).toImage();
    if (image.isNull())
        image = window->grab().toImage();
    const QString folder = QStringLiteral(FOLVARA_PAGE_COLOUR_OUTPUT);
    QDir().mkpath(folder);
    const QString density = qApp->devicePixelRatio() > 1.0 ? QStringLiteral("@2x") : QString();
    // Density and platform are part of the name, so runs at double scale or on another platform
    // don't overwrite each other's pictures.
    const QString path = QStringLiteral("%1/%2%3-%4.png")
                             .arg(folder, name, density, QGuiApplication::platformName());
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return image;
}

} // namespace

TEST(BackgroundColorAssignerTest, HitAreasAndPaintedHalvesFollowTheWidth)
{
    BackgroundColorAssigner assigner;
    assigner.resize(101, 40);
    assigner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&assigner));
    // An odd width shows the rounding: 101 splits into a left half of 51 with the separator
    // starting at 50. The middle area starts at 0.4 * 101 = 40.4.
    EXPECT_EQ(assigner.leftHalfWidth(), 51);
    EXPECT_EQ(assigner.separatorStart(), 50);
    EXPECT_NEAR(assigner.middleAreaFrame().x(), 40.4, 1e-5);
    assigner.resize(200, 40);
    QCoreApplication::processEvents();
    struct Case
    {
        qreal x;
        qint32 tag;
    };
    // The factors are single precision: 0.4f of 200 is a hair above 80, so 80 itself is left.
    for (const Case c : {Case{0, 0}, Case{59.9, 0}, Case{80, 0}, Case{80.01, 1}, Case{90, 1},
                         Case{120, 1}, Case{120.01, 2}, Case{199.5, 2}, Case{200.01, -1},
                         Case{-1, -1}}) {
        // At width 200 the middle runs from about 80 to 120. Its far edge still belongs to it, so
        // 120 gives 1 and 120.01 gives 2; a point beyond either end gives -1.
        EXPECT_EQ(assigner.updateActiveAreaTagWithLocalPoint(QPointF(c.x, 20)), c.tag) << c.x;
    }
    // The control is 40 high, so y = 40 is outside even though x = 10 would be in the left area.
    EXPECT_EQ(assigner.updateActiveAreaTagWithLocalPoint(QPointF(10, 40)), -1) << "top edge out";
}

TEST(BackgroundColorAssignerTest, AClickOpensThePickerBelowWithTheAreasColour)
{
    AssignerWindow w;
    w.assigner->setLeftAreaColor(QColor(10, 20, 30));
    w.assigner->setRightAreaColor(QColor(200, 100, 50));
    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
    struct Case
    {
        const char *name;
        qreal fraction;
        qint32 tag;
        qreal anchorX; // fraction of the width the arrow points at
        QColor start;
    };
    // The arrow points at the left edge, the centre or the right edge, not at the click: 0.30
    // clicks near x = 60 yet anchors at 0. When the pages differ, the middle has no single colour
    // to start from and white is used.
    const Case cases[] = {
        {"left at 30 %", 0.30, 0, 0.0, QColor(10, 20, 30)},
        {"both at 45 %, colours differ", 0.45, 1, 0.5, QColor(Qt::white)},
        {"right at 70 %", 0.70, 2, 1.0, QColor(200, 100, 50)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        w.clickAt(c.fraction);
        ASSERT_TRUE(picker.isShown());
        EXPECT_TRUE(w.assigner->popoverIsShown());
        EXPECT_EQ(w.assigner->activeAreaTag(), c.tag);
        EXPECT_EQ(picker.color().rgb(), c.start.rgb());
        const QPoint bottomLeft = w.assigner->mapToGlobal(QPoint(0, w.assigner->height()));
        // The expected anchor is in screen coordinates; for the middle it is 100 pixels right of
        // the control's left edge. 1.5 pixels are left for rounding.
        EXPECT_NEAR(picker.anchorPoint().x(), bottomLeft.x() + w.assigner->width() * c.anchorX, 1.5);
        EXPECT_EQ(picker.shownEdge(), Qt::BottomEdge);
        EXPECT_GE(picker.popupWindow()->geometry().top(), bottomLeft.y());
        if (c.tag == 0)
            keepAssignerScreenshot(&w.window, QStringLiteral("page-colour-picker-left"));
        w.assigner->closeColorPicker();
        EXPECT_FALSE(picker.isShown());
        EXPECT_FALSE(w.assigner->popoverIsShown());
    }
    EXPECT_TRUE(w.reports.live.isEmpty());
    EXPECT_TRUE(w.reports.committed.isEmpty()) << "opened and closed without a change";
    // Equal pages: the middle starts with their colour, and a pick sets both.
    w.assigner->setRightAreaColor(QColor(10, 20, 30));
    w.clickAt(0.45);
    EXPECT_EQ(picker.color().rgb(), QColor(10, 20, 30).rgb());
    AssignerWindow::pick(QColor(0, 128, 255));
    EXPECT_EQ(w.assigner->leftAreaColor().rgb(), QColor(0, 128, 255).rgb());
    EXPECT_EQ(w.assigner->rightAreaColor().rgb(), QColor(0, 128, 255).rgb());
    keepAssignerScreenshot(&w.window, QStringLiteral("page-colour-both-picked"));
}

TEST(BackgroundColorAssignerTest, ChangesAreLiveWhileOpenAndCommittedOnceOnClosing)
{
    AssignerWindow w;
    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
    // Only the opacity: live reports with opaque colours, nothing committed.
    w.clickAt(0.2);
    AssignerWindow::pick(QColor(255, 255, 255, 100));
    ASSERT_EQ(w.reports.live.size(), 1);
    // White with alpha 100 has the same red, green and blue as the untouched page, so the pick is
    // reported live, made opaque, but leaves no change to commit.
    EXPECT_EQ(w.reports.live.first().first.alpha(), 255);
    picker.close();
    EXPECT_TRUE(w.reports.committed.isEmpty());
    EXPECT_FALSE(w.assigner->popoverIsShown());
    // Two real changes: two live reports, one committed report when the picker closes itself.
    w.reports.live.clear();
    w.clickAt(0.8);
    AssignerWindow::pick(QColor(255, 0, 0));
    AssignerWindow::pick(QColor(0, 255, 0));
    EXPECT_EQ(w.reports.live.size(), 2);
    EXPECT_EQ(w.reports.live.last().second.rgb(), QColor(0, 255, 0).rgb());
    EXPECT_EQ(w.reports.live.last().first.rgb(), QColor(Qt::white).rgb()) << "left untouched";
    picker.close();
    ASSERT_EQ(w.reports.committed.size(), 1);
    EXPECT_EQ(w.reports.committed.first().second.rgb(), QColor(0, 255, 0).rgb());
    // closeColorPicker after a change: exactly one committed report, not a second from the
    // picker's own closing.
    w.clickAt(0.2);
    AssignerWindow::pick(QColor(0, 0, 90));
    w.assigner->closeColorPicker();
    EXPECT_EQ(w.reports.committed.size(), 2);
    EXPECT_EQ(w.reports.committed.last().first.rgb(), QColor(0, 0, 90).rgb());
    // The picker's action for a control that did not open it is ignored.
    const qsizetype live = w.reports.live.size();
    // Called by hand while the picker is closed, so the control has no open picker to take a
    // colour from.
    w.assigner->colorPickerDidChangeColor(&picker);
    EXPECT_EQ(w.reports.live.size(), live);
    // closeColorPicker when this control did not open the picker does nothing.
    w.assigner->closeColorPicker();
    EXPECT_EQ(w.reports.committed.size(), 2);
}

TEST(BackgroundColorAssignerTest, EscapeClosesThePickerWithItsChangeAndTheNextOneIsWhole)
{
    AssignerWindow w;
    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
    w.clickAt(0.2);
    ASSERT_TRUE(picker.isShown());
    QWidget *popup = picker.popupWindow();
    const QImage opened = popup->grab().toImage();
    AssignerWindow::pick(QColor(0, 90, 0));
    // The user presses Escape in the picker.
    QColorDialog *dialog = picker.colorDialog();
    QWidget *focus = QApplication::focusWidget();
    // The key goes to the focus widget only if that is inside the popup, otherwise to the dialog,
    // so the test doesn't depend on who holds the focus.
    QTest::keyClick(focus && focus->window() == popup ? focus : dialog, Qt::Key_Escape);
    QCoreApplication::processEvents();
    // Escape makes a QDialog hide itself, which alone would leave the popup around it open. The
    // popup has to follow, and the pick made before counts as a change to commit.
    EXPECT_FALSE(picker.isShown()) << "an empty box was left on the screen";
    EXPECT_FALSE(w.assigner->popoverIsShown());
    ASSERT_EQ(w.reports.committed.size(), 1);
    EXPECT_EQ(w.reports.committed.first().first.rgb(), QColor(0, 90, 0).rgb());

    // The next click shows the whole picker again, drawn as the first time.
    w.clickAt(0.8);
    ASSERT_TRUE(picker.isShown());
    // The dialog hid itself on Escape, so showing the popup isn't enough; the dialog must be shown
    // inside it again.
    EXPECT_TRUE(dialog->isVisibleTo(popup));
    const QImage again = keepAssignerScreenshot(popup, QStringLiteral("page-colour-after-escape"));
    const QImage shown = popup->grab().toImage();
    ASSERT_EQ(shown.size(), opened.size());
    // An empty box is one grey: the picker's wheel and fields make hundreds of colours.
    QSet<QRgb> colours;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2)
            colours.insert(shown.pixel(x, y));
    EXPECT_GT(colours.size(), 200);
    EXPECT_FALSE(again.isNull());
    w.assigner->closeColorPicker();
}

TEST(BackgroundColorAssignerTest, ADisabledControlReportsTheTapAndOpensNothing)
{
    AssignerWindow w;
    w.assigner->setEnable(false);
    w.clickAt(0.5);
    EXPECT_EQ(w.reports.disabledTaps, 1);
    EXPECT_FALSE(SharedColorPicker::sharedColorPicker().isShown());
    EXPECT_FALSE(w.assigner->popoverIsShown());
}

TEST(BackgroundColorAssignerTest, TheHoverVeilSuitsThePagesBrightness)
{
    AssignerWindow w;
    // Brightness 0.3 must give a light veil on the left and 1.0 a dark one on the right; for the
    // middle, (0.3 + 1.0) / 2 = 0.65 decides.
    w.assigner->setLeftAreaColor(QColor::fromHsvF(0, 0, 0.3));
    w.assigner->setRightAreaColor(Qt::white);
    struct Case
    {
        qreal fraction;
        qint32 tag;
        QColor veil;
    };
    const QColor whiteVeil = QColor::fromRgbF(1, 1, 1, 0.15f);
    const QColor blackVeil = QColor::fromRgbF(0, 0, 0, 0.15f);
    // The middle's mean brightness is 0.65: a black veil.
    for (const Case &c : {Case{0.2, 0, whiteVeil}, Case{0.5, 1, blackVeil}, Case{0.8, 2, blackVeil}}) {
        QTest::mouseMove(w.window.windowHandle(),
                         w.assigner->mapTo(&w.window, QPoint(int(w.assigner->width() * c.fraction), 25)));
        QTest::qWait(20);
        EXPECT_EQ(w.assigner->activeAreaTag(), c.tag);
        EXPECT_TRUE(w.assigner->shouldDrawHighlight());
        EXPECT_EQ(w.assigner->highlightColor(), c.veil) << c.fraction;
        if (c.tag == 0)
            keepAssignerScreenshot(&w.window, QStringLiteral("page-colour-hover-left"));
    }
    // (2, 110) is inside the 240 by 120 window but off the control, which covers x from 20 to 220
    // and y from 20 to 70.
    QTest::mouseMove(w.window.windowHandle(), QPoint(2, 110));
    QTest::qWait(20);
    EXPECT_EQ(w.assigner->activeAreaTag(), -1);
    EXPECT_FALSE(w.assigner->shouldDrawHighlight());
}

TEST(BackgroundColorAssignerTest, ThePalettesSystemListLosesFourColoursOnce)
{
    SharedColorPicker &picker = SharedColorPicker::sharedColorPicker();
    ASSERT_FALSE(picker.colorLists().isEmpty());
    // A copy, since the shared list is about to be replaced. The name check also demands that
    // nothing in this process has set up the panel before: the picker keeps its lists between
    // tests.
    const SharedColorPicker::ColorList system = picker.colorLists().first();
    ASSERT_EQ(system.name, QStringLiteral("System"));
    SharedColorPicker::initializeSystemColorsPanel();
    const QList<SharedColorPicker::ColorList> once = picker.colorLists();
    ASSERT_EQ(once.size(), 1);
    EXPECT_EQ(once.first().name, QStringLiteral("System "));
    QList<std::pair<QString, QColor>> expected;
    const QStringList removed{"controlColor", "windowBackgroundColor", "tertiaryLabelColor",
                              "quaternaryLabelColor"};
    for (const auto &entry : system.colors) {
        if (!removed.contains(entry.first))
            expected.append(entry);
    }
    EXPECT_EQ(once.first().colors, expected);
    // Comparing with expected alone would pass even if one of the removed names were absent from
    // the system list; four fewer entries show that the names were really found there.
    EXPECT_EQ(once.first().colors.size(), system.colors.size() - 4);
    SharedColorPicker::initializeSystemColorsPanel();
    // A second call must neither add a list nor take away more colours.
    EXPECT_EQ(picker.colorLists().size(), 1);
    EXPECT_EQ(picker.colorLists().first().colors, expected);
}
