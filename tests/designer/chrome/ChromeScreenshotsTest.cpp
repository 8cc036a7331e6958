// The chrome's widgets in real windows under a virtual X server, driven as a user would, and
// their pictures at the run's density kept in test-output/designer/chrome. Each picture is
// read back by libvips' own tools, not by Qt.
#include "../../app/ScreenshotSupport.h"
#include "ChromeTestSupport.h"

#include <designer/chrome/DVContextMenuManager.h>
#include <designer/chrome/DVContextMenuValidationSource.h>
#include <designer/chrome/DVControlPanelView.h>
#include <designer/chrome/DVControlPanelViewDelegate.h>
#include <designer/chrome/DVCutomTextField.h>
#include <designer/chrome/DVEditTextParametersView.h>
#include <designer/chrome/DVEditTextParametersViewDelegate.h>
#include <designer/chrome/DVHotCornerGroup.h>
#include <designer/chrome/DVInstrumentButton.h>
#include <designer/chrome/DVInstrumentsView.h>
#include <designer/chrome/DVInstrumentsViewDelegate.h>
#include <designer/chrome/DVRulerView.h>
#include <designer/chrome/DVStepperTextField.h>

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString keptPath(const QString &name)
{
    const qreal ratio = qGuiApp->devicePixelRatio();
    const QString density = ratio > 1.0 ? QStringLiteral("@%1x").arg(ratio) : QString();
    return QStringLiteral("%1/%2-%3%4.png")
        .arg(QStringLiteral(FOLVARA_TEST_OUTPUT), name, QGuiApplication::platformName(), density);
}

// Runs one of the libvips programs and returns what it printed, without the line end. Failures are
// recorded but do not stop the caller, which then goes on with whatever text came back; an empty
// one turns into 0 in toInt().
QString vipsOutput(const QStringList &arguments, const QString &program = QStringLiteral("vips"))
{
    QProcess vips;
    vips.start(program, arguments);
    // False after 30 seconds, and also when the program could not be started at all.
    EXPECT_TRUE(vips.waitForFinished(30000));
    EXPECT_EQ(vips.exitCode(), 0) << vips.readAllStandardError().toStdString();
    return QString::fromUtf8(vips.readAllStandardOutput()).trimmed();
}

// Keeps the picture of the window and has libvips read it back: its size in device pixels,
// and the colour at a point (in the window's points) that the widget painted.
void keepAndReadBack(QWidget *window, const QString &name, const QPoint &probe,
                     const QColor &expected)
{
    // The ASSERTs below leave only this helper, so a test that calls it several times still goes
    // on to its next widget after a failure.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    expectDrawn(window, name);
    const QString path = keptPath(name);
    // Checked first, so that a missing picture is reported under its path and not as an error of
    // the tool.
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    const qreal ratio = window->devicePixelRatioF();
    const int width = vipsOutput({QStringLiteral("-f"), QStringLiteral("width"), path},
                                 QStringLiteral("vipsheader"))
                          .toInt();
    const int height = vipsOutput({QStringLiteral("-f"), QStringLiteral("height"), path},
                                  QStringLiteral("vipsheader"))
                           .toInt();
    // The file holds device pixels: a window of 120 x 46 points has to give 240 x 92 at density 2.
    EXPECT_EQ(width, qRound(window->width() * ratio)) << name.toStdString();
    EXPECT_EQ(height, qRound(window->height() * ratio)) << name.toStdString();
    // The probe is given in points and scaled like the size, so (12, 22) is read at (24, 44) at
    // density 2. The bands come back as numbers separated by spaces.
    const QStringList pixel =
        vipsOutput({QStringLiteral("getpoint"), path, QString::number(qRound(probe.x() * ratio)),
                    QString::number(qRound(probe.y() * ratio))})
            .split(u' ', Qt::SkipEmptyParts);
    // Three bands are needed for the colour and a fourth one is ignored. Stopping here also keeps
    // at() from reaching past the end when the tool printed nothing.
    ASSERT_GE(pixel.size(), 3) << name.toStdString();
    EXPECT_EQ(QColor(pixel.at(0).toInt(), pixel.at(1).toInt(), pixel.at(2).toInt()), expected)
        << name.toStdString() << " at " << probe.x() << ", " << probe.y();
}

// The canvas, as the chrome's widgets reach it.
class ScreenshotCanvas final : public DVControlPanelViewDelegate,
                               public DVInstrumentsViewDelegate,
                               public DVEditTextParametersViewDelegate,
                               public DVContextMenuTarget,
                               public DVContextMenuValidationSource
{
public:
    // Moves, tools and finished moves are all that is recorded, in the order of the calls. The
    // other overrides do nothing or give a fixed answer.
    QList<QPointF> moves;
    QList<quint64> tools;
    int finishedMoves = 0;

    void controlPanelViewDidMoveFrame(DVControlPanelView *, const QPointF &point) override
    {
        moves.append(point);
    }
    void controlPanelViewDidResizeFrame(DVControlPanelView *, const QRectF &) override {}
    void showHideImageBrowser() override {}
    void showHideContextView() override {}
    bool isImageBrowserHidden() const override { return false; }
    bool isContextViewHidden() const override { return false; }
    void backButtonWasPressed() override {}
    bool saveTemplateWasPressed() override { return false; }
    void instrumentsViewDidChangeInstrument(DVInstrumentsView *, quint64 tool) override
    {
        tools.append(tool);
    }
    void instrumentsViewDidFinishMove(DVInstrumentsView *) override { ++finishedMoves; }
    void editTextViewUpdateContent(const DVTextFramePtr &, bool) override {}
    void editTextViewUpdateColor(const DVTextFramePtr &, bool) override {}
    void processCutSelection() override {}
    void processCopySelection() override {}
    void processCopyFilenamesSelection() override {}
    void processPaste() override {}
    void removeSelectedFrames() override {}
    void flipImagesForFrames(const QList<DVObjectPtr> &, qint32) override {}
    void arrangeSelectionWithType(qint32) override {}
    void convertFramesToNewRatio(const QList<DVObjectPtr> &, qint32) override {}
    void designerDidSelectContextMenuItem(DVContextMenuItemType, const QStringList &) override {}
    void contextMenuDidShow() override {}
    void zoomToFit() override {}
    void zoomToRealSize() override {}
    void zoomIn() override {}
    void zoomOut() override {}
    quint64 currentInstrumentType() const override { return 0; }
    QList<DVObjectPtr> layoutSelectedFrames() const override { return selection; }
    // The fixed answers describe one selected frame in a layout of three, so the menu can be
    // filled without a real layout behind it.
    qsizetype layoutFramesCount() const override { return 3; }
    qint32 allowedArrangeOptionsForSelection() const override { return 2 | 4; }
    qint32 ratioForFrameSize(const QSizeF &) const override { return 1; }
    QString pathToOriginalImageWithUUID(const QString &) const override { return {}; }

    // One image frame, returned as the selection and also passed to the menu by its test.
    QList<DVObjectPtr> selection{ChromeFixtures::imageFrame(QStringLiteral("IMG-1"))};
};

// The chrome laid out as the designer's main view holds it: the control panel on top, the
// canvas area below with its rulers at the left and top, the palette, a spread and a text
// being edited with its panel.
struct ChromeOverview
{
    // Declared first and so destroyed last: the widgets hold it as their delegate until the window
    // has deleted them.
    ScreenshotCanvas canvas;
    // Must stand before the widgets, whose initialisers take its address. They are its children or
    // grandchildren and are deleted with it, which is why the plain pointers below need no delete.
    ChromeFixtures::HostWindow window{QSize(1000, 640)};
    DVControlPanelView *panel = new DVControlPanelView(&window);
    QWidget *area = new QWidget(&window);
    QWidget *spread = new QWidget(area);
    // The rulers are children of the window, not of the area they overlap, so their geometry is in
    // window coordinates.
    DVRulerView *top = new DVRulerView(Qt::Horizontal, &window);
    DVRulerView *left = new DVRulerView(Qt::Vertical, &window);
    DVInstrumentsView *palette = new DVInstrumentsView(area);
    DVCutomTextField *field = new DVCutomTextField(area);
    DVTextFramePtr text = ChromeFixtures::textFrame(QStringLiteral("Summer in Óbidos"));
    // Stays null until the constructor body, which builds the panel below the text field.
    DVEditTextParametersView *textPanel = nullptr;
    // As the last member it is destroyed first, while the area and the field are still there.
    std::unique_ptr<DVHotCornerGroup> corners;

    ChromeOverview()
    {
        panel->setGeometry(0, 0, 1000, DVControlPanelView::kHeight);
        panel->setDelegate(&canvas);
        panel->setSpreadCanvas(QSizeF(7200, 4800));
        panel->setOutputResolution(300);
        panel->setIsSaveButtonEnable(true);
        // The y of 640 comes back in the test: typing a new X reports a move to (250, 640).
        panel->updateWithSelectionBox(QRectF(1200, 640, 1800, 1200), true);
        area->setGeometry(0, DVControlPanelView::kHeight, 1000, 640 - DVControlPanelView::kHeight);
        // Both rulers are 18 thick. The top one starts at 18 and is 982 long, which fills the 1000
        // of the window and leaves the corner to the left one.
        top->setGeometry(18, DVControlPanelView::kHeight, 982, 18);
        left->setGeometry(0, DVControlPanelView::kHeight, 18, 640 - DVControlPanelView::kHeight);
        // 800 x 533 keeps the 3:2 shape of the 7200 x 4800 spread, at nine units to a point.
        spread->setGeometry(60, 50, 800, 533);
        spread->setAutoFillBackground(true);
        QPalette white = spread->palette();
        white.setColor(QPalette::Window, Qt::white);
        spread->setPalette(white);
        for (DVRulerView *ruler : {top, left}) {
            ruler->setNoBleedSpreadSize(QSizeF(7200, 4800));
            // The area is a sibling that the rulers overlap; raising them keeps them in front of
            // it.
            ruler->raise();
        }
        // Each ruler takes the spread's position in its own coordinates. The top ruler begins 18
        // to the right of the area, so x 60 becomes 42; the left one begins at the area's top, so
        // y 50 stays.
        top->updateRulersWithSpreadPosition(QPointF(60 - 18, 0), QSizeF(800, 533),
                                            QSizeF(800, 533));
        left->updateRulersWithSpreadPosition(QPointF(0, 50), QSizeF(800, 533), QSizeF(800, 533));
        palette->move(30, 30);
        // Set before the tool is chosen, so that the choice reaches the canvas as the first entry
        // in `tools`, a 3.
        palette->setDelegate(&canvas);
        palette->selectInstrumentWithType(DVInstrumentsView::TextTool);
        palette->raise();

        text->setTextFont(QFont(QStringLiteral("DejaVu Serif")));
        field->setGeometry(300, 200, 240, 40);
        field->setText(text->text());
        QFont typed(QStringLiteral("DejaVu Serif"));
        // A size in pixels does not depend on the screen's dots per inch, unlike one in points.
        typed.setPixelSize(24);
        field->setFont(typed);
        // The panel starts at y 256, which is 16 below the field's bottom edge at 200 + 40.
        // customInit() runs only after the text frame and the delegate have been set.
        textPanel = DVEditTextParametersView::initEditViewFromPoint(QPointF(300, 256), area);
        textPanel->setTextFrame(text);
        textPanel->setDelegate(&canvas);
        textPanel->customInit();
        corners = DVHotCornerGroup::addHotCorners(area, field->geometry());
        // Shown once everything is in place. The window is also activated, because a widget has
        // keyboard focus only in an active window, and the test goes on to type.
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
    }
};

} // namespace

TEST(ChromeScreenshotsTest, TheWholeChromeAsAUserDrivesIt)
{
    ChromeOverview overview;
    // Choose the selection tool, drag the palette down, type a new X.
    QTest::mouseClick(overview.palette->instrumentButtonWithTag(0), Qt::LeftButton);
    // The 3 was reported when the constructor chose the text tool, the 0 by this click.
    EXPECT_EQ(overview.canvas.tools, (QList<quint64>{3, 0}));
    // The middle of the palette's last pixel row, since rows count from zero; the palette is
    // dragged by this spot.
    const QPoint grip(overview.palette->width() / 2, overview.palette->height() - 1);
    QTest::mousePress(overview.palette, Qt::LeftButton, {}, grip);
    QTest::mouseMove(overview.palette, grip + QPoint(0, 40));
    QTest::mouseRelease(overview.palette, Qt::LeftButton, {}, grip + QPoint(0, 40));
    // The drag of 40 takes y from 30 to 70. The release at the same offset adds no further
    // movement, and the whole drag counts as one finished move.
    EXPECT_EQ(overview.palette->pos(), QPoint(30, 70));
    EXPECT_EQ(overview.canvas.finishedMoves, 1);
    DVStepperTextField *x = overview.panel->stepperTextFieldX();
    x->textField()->setFocus();
    // Selecting everything makes the typed text replace the old value instead of being added to
    // it.
    x->textField()->selectAll();
    QTest::keyClicks(x->textField(), QStringLiteral("250 px"));
    QTest::keyClick(x->textField(), Qt::Key_Return);
    // The unit after the number is accepted, and Y stays that of the selection box. A single entry
    // also shows that neither the setup nor the keys before Return sent a move.
    EXPECT_EQ(overview.canvas.moves, QList<QPointF>{QPointF(250, 640)});
    overview.field->setFocus();
    // Puts the cursor behind the text without selecting it, so no selection colour gets into the
    // picture.
    overview.field->end(false);

    // The palette's background at its bottom edge.
    keepAndReadBack(&overview.window, QStringLiteral("designer-chrome"),
                    overview.palette->geometry().bottomLeft()
                        + QPoint(17, DVControlPanelView::kHeight - 1),
                    QColor(119, 119, 119));
}

// Each block has a host window of its own, which deletes its widgets when the block ends, while
// the canvas they may use as delegate lives through the whole test. Probes are in the host's
// points, so a widget's offset has to be added to them.
TEST(ChromeScreenshotsTest, EachWidgetOnItsOwn)
{
    ScreenshotCanvas canvas;
    {
        ChromeFixtures::HostWindow host(QSize(120, 46));
        auto *stepper = new DVStepperTextField(&host);
        // The probe at (12, 22) lies 2 points inside the field's left edge and 12 below its top.
        stepper->setFrame(QRect(10, 10, 100, 26));
        stepper->setMaxValue(100000);
        stepper->setCurrentValue(1800);
        keepAndReadBack(&host, QStringLiteral("stepper-field"), QPoint(12, 22), QColor(65, 65, 65));
    }
    {
        ChromeFixtures::HostWindow host(QSize(1000, DVControlPanelView::kHeight));
        auto *panel = new DVControlPanelView(&host);
        panel->setGeometry(host.rect());
        panel->setDelegate(&canvas);
        panel->setSpreadCanvas(QSizeF(7200, 4800));
        panel->updateWithSelectionBox(QRectF(120, 80, 1800, 1200), true);
        keepAndReadBack(&host, QStringLiteral("control-panel"), QPoint(5, 40), QColor(86, 86, 86));
    }
    {
        ChromeFixtures::HostWindow host(QSize(80, 200));
        auto *palette = new DVInstrumentsView(&host);
        palette->move(20, 20);
        // No delegate is set here, so the choice is reported to nobody and only the palette's look
        // matters. The probe is 16 points in from the palette's left edge, on its last row but
        // one.
        palette->selectInstrumentWithType(DVInstrumentsView::FrameTool);
        keepAndReadBack(&host, QStringLiteral("tool-palette"),
                        QPoint(36, 20 + palette->height() - 2), QColor(119, 119, 119));
    }
    {
        // 18 for a ruler's thickness plus 1000 by 400 beside and below it. The left ruler covers
        // the full height, so the corner probed at (5, 5) belongs to it.
        ChromeFixtures::HostWindow host(QSize(1018, 418));
        auto *top = new DVRulerView(Qt::Horizontal, &host);
        auto *left = new DVRulerView(Qt::Vertical, &host);
        top->setGeometry(18, 0, 1000, 18);
        left->setGeometry(0, 0, 18, 418);
        for (DVRulerView *ruler : {top, left})
            ruler->setNoBleedSpreadSize(QSizeF(7200, 4800));
        // 900 points stand for 7200 units, so one point is eight units; both rulers get the same
        // scale.
        top->updateRulersWithSpreadPosition(QPointF(40, 0), QSizeF(900, 600), QSizeF(900, 600));
        left->updateRulersWithSpreadPosition(QPointF(0, 40), QSizeF(900, 600), QSizeF(900, 600));
        // The ruler expects a screen position, so the local point is mapped first. The tick falls
        // at 18 + 333 = 351 in the host, far from the probe.
        top->updateMouseTickWithGlobalPosition(top->mapToGlobal(QPointF(333, 9)));
        keepAndReadBack(&host, QStringLiteral("rulers"), QPoint(5, 5), QColor(65, 65, 65));
    }
    {
        ChromeFixtures::HostWindow host(QSize(420, 60));
        DVTextFramePtr text = ChromeFixtures::textFrame();
        text->setTextFont(QFont(QStringLiteral("DejaVu Serif")));
        // Set before the panel receives the frame, so that it is built for a text that differs
        // from the fixture's plain one.
        text->setIsBold(true);
        text->setTextFontKerling(40);
        // The panel's origin (14, 11) appears again in the probe, which is 3 to the right and 36
        // down from it.
        auto *panel = DVEditTextParametersView::initEditViewFromPoint(QPointF(14, 11), &host);
        panel->setTextFrame(text);
        panel->setDelegate(&canvas);
        panel->customInit();
        keepAndReadBack(&host, QStringLiteral("text-attribute-panel"), QPoint(14 + 3, 11 + 36),
                        QColor(118, 118, 118));
    }
    {
        ChromeFixtures::HostWindow host(QSize(300, 80));
        auto *field = new DVCutomTextField(&host);
        field->setGeometry(30, 20, 240, 40);
        field->setText(QStringLiteral("Summer in Óbidos"));
        // The group has to be kept in a variable: it is owned by the returned pointer and would be
        // gone at once otherwise. The probe at (26, 16) is 4 points outside the field's corner
        // (30, 20) in both directions, where a corner square lies.
        auto corners = DVHotCornerGroup::addHotCorners(&host, field->geometry());
        // The corner squares show nothing: the canvas's colour stays at the corner.
        keepAndReadBack(&host, QStringLiteral("in-place-text-field"), QPoint(26, 16),
                        QColor(190, 190, 190));
    }
}

TEST(ChromeScreenshotsTest, TheContextMenuOfAnImageFrame)
{
    ScreenshotCanvas canvas;
    // The same canvas serves both as the target of the menu's commands and as the source that says
    // what is allowed.
    DVContextMenuManager manager(&canvas, &canvas);
    ChromeFixtures::HostWindow host(QSize(400, 300));
    // The host has to be on screen first, as the menu's place is worked out from the host's
    // position there.
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    manager.showContextMenuForSelectedElements(canvas.selection, &host,
                                               host.mapToGlobal(QPoint(40, 40)));
    // The call above returns while the menu is still open, so the menu can be looked up, waited
    // for and drawn.
    QMenu *menu = manager.shownMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    expectDrawn(menu, QStringLiteral("context-menu"));
    const QString path = keptPath(QStringLiteral("context-menu"));
    // The menu is a window of its own, sized by its entries, so the width is compared with the
    // menu's own width and not with a fixed number.
    EXPECT_EQ(vipsOutput({QStringLiteral("-f"), QStringLiteral("width"), path},
                         QStringLiteral("vipsheader"))
                  .toInt(),
              qRound(menu->width() * menu->devicePixelRatioF()));
    // An open popup holds on to mouse and keyboard input, so it is closed before the next test.
    menu->close();
}
