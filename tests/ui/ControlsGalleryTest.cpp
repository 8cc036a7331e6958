// Renders every control in every state on a real window (run under a virtual X server) and
// keeps the pictures under the build tree for review: one PNG per control and state, and a
// screenshot of the whole gallery window.
#include "UiTestSupport.h"

#include <ui/controls/ArrowButton.h>
#include <ui/controls/BackButton.h>
#include <ui/controls/CancelButton.h>
#include <ui/controls/ConfirmButton.h>
#include <ui/controls/CropViewZoomSlider.h>
#include <ui/controls/CustomArrowButton.h>
#include <ui/controls/CustomButton.h>
#include <ui/controls/CustomButtonCell.h>
#include <ui/controls/CustomCheckButton.h>
#include <ui/controls/CustomDisableButtonCell.h>
#include <ui/controls/CustomExpandedView.h>
#include <ui/controls/CustomExportBoxView.h>
#include <ui/controls/CustomPopUpButton.h>
#include <ui/controls/CustomRadioButton.h>
#include <ui/controls/CustomScrollView.h>
#include <ui/controls/CustomScroller.h>
#include <ui/controls/CustomSplitView.h>
#include <ui/controls/CustomTextField.h>
#include <ui/controls/IconButton.h>
#include <ui/controls/NumberFormatter.h>
#include <ui/controls/OverlayView.h>
#include <ui/controls/SaveAsTemplateButton.h>
#include <ui/controls/SemiTransparentButton.h>
#include <ui/controls/SingleBackgroundButton.h>
#include <ui/controls/SkinImages.h>
#include <ui/controls/SmallButton.h>
#include <ui/controls/SmallToggleButton.h>
#include <ui/controls/StartRevisingButton.h>
#include <ui/controls/ToggleButton.h>
#include <ui/controls/ZoomSlider.h>

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One picture to take: the row's name, the state's caption and the widget to look at. The widget
// belongs to its gallery cell, not to the shot.
struct Shot
{
    QString control;
    QString state;
    QWidget *widget;
};

// FOLVARA_TEST_OUTPUT names the folder if it is set and not empty; otherwise the pictures go below
// the current directory. The folder is made here, parents included, because QImage::save doesn't
// create directories.
QString outputFolder()
{
    QString folder = qEnvironmentVariable("FOLVARA_TEST_OUTPUT");
    if (folder.isEmpty())
        folder = QDir::current().filePath(QStringLiteral("test-output/controls"));
    QDir().mkpath(folder);
    return folder;
}

// Keeps the pictures of a run at a scale above 1 beside those at scale 1 instead of overwriting
// them.
QString densitySuffix()
{
    return qApp->devicePixelRatio() > 1.0 ? QStringLiteral("@2x") : QString();
}

// The dark panel the controls sit on in the program's windows.
class Panel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Fills the panel by hand, so the colour is also in the pictures taken with grab(), behind the
    // transparent parts of a control.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x2b, 0x2b, 0x2b));
    }
};

// The window with its grid of rows, the list of pictures to take and the steps that have to wait
// for the window. addRow fills grid and shots together; afterShow is filled by build and run by
// the test.
class Gallery
{
public:
    Gallery()
    {
        window.setWindowTitle(QStringLiteral("Controls"));
        QPalette palette = window.palette();
        palette.setColor(QPalette::WindowText, QColor(0xd0, 0xd0, 0xd0));
        window.setPalette(palette);
        grid = new QGridLayout(&window);
        grid->setContentsMargins(16, 16, 16, 16);
        grid->setHorizontalSpacing(14);
        grid->setVerticalSpacing(10);
    }

    /// A row: the control's name, then one cell per state.
    void addRow(const QString &control, const QList<std::pair<QString, QWidget *>> &states)
    {
        auto *name = new QLabel(control);
        name->setStyleSheet(QStringLiteral("color: #9a9a9a; font-size: 11px;"));
        grid->addWidget(name, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        int column = 1;
        for (const auto &[state, widget] : states) {
            auto *cell = new QWidget;
            auto *layout = new QVBoxLayout(cell);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(2);
            // Aligned left, the widget keeps its own size instead of being stretched to the cell,
            // so a wide caption doesn't change how it is painted.
            layout->addWidget(widget, 0, Qt::AlignLeft);
            auto *caption = new QLabel(state);
            caption->setStyleSheet(QStringLiteral("color: #6f6f6f; font-size: 9px;"));
            layout->addWidget(caption, 0, Qt::AlignLeft);
            grid->addWidget(cell, row, column++, Qt::AlignLeft | Qt::AlignTop);
            shots.append({control, state, widget});
        }
        ++row;
    }

    // Parent of the grid and, through the layouts, of the widgets in the rows, which are deleted
    // with it. So the pointers in shots and afterShow are good only while the gallery lives.
    Panel window;
    QGridLayout *grid;
    int row = 0;
    QList<Shot> shots;
    // Presses, enter events and scrolling that are to happen in a visible window. The lambdas hold
    // bare widget pointers, so they must run while the window lives.
    QList<std::function<void()>> afterShow;
};

// The order matters: awakeFromNib runs once the title is there, the size is taken from the button
// after that, and state comes last so that it alters a button already set up. The width is at
// least 84: a hint of 60 by 24 would give 84 by 24.
template <class Button>
Button *skinned(const QString &title, std::function<void(Button *)> state = {})
{
    auto *button = new Button;
    button->setText(title);
    button->awakeFromNib();
    button->setFixedSize(button->sizeHint().expandedTo(QSize(84, 0)));
    if (state)
        state(button);
    return button;
}

// Builds the four looks of one class. Hover is set straight on the cell as button state 1; the
// pressed look comes from a mouse press that has no release and is put off until the window is
// shown.
template <class Button>
QList<std::pair<QString, QWidget *>> skinStates(Gallery &gallery, const QString &title)
{
    auto *pressed = skinned<Button>(title);
    gallery.afterShow << [pressed] { QTest::mousePress(pressed, Qt::LeftButton, {}, {5, 5}); };
    // A selected button looks as a pressed one; the disabled look needs the disabling cell.
    auto *disabled = skinned<Button>(title, [](Button *b) {
        // The new cell replaces the one that was there when skinned called awakeFromNib, so
        // awakeFromNib is called again for the new one before the button is disabled.
        b->setCell(std::make_unique<CustomDisableButtonCell>());
        b->awakeFromNib();
        b->setEnabled(false);
    });
    return {{QStringLiteral("normal"), skinned<Button>(title)},
            {QStringLiteral("hover"),
             skinned<Button>(title, [](Button *b) { b->cell()->setButtonState(1); })},
            {QStringLiteral("active / selected"), pressed},
            {QStringLiteral("disabled"), disabled}};
}

CustomButton *customButton(std::function<void(CustomButton *)> state = {})
{
    auto *button = new CustomButton;
    button->setFixedSize(96, 26);
    button->customInit();
    button->setRadiusX(4);
    button->setRadiusY(4);
    button->setTitle(QStringLiteral("Add Library"));
    if (state)
        state(button);
    return button;
}

// more runs before the title and the on/off state are set, so a check box can be disabled first
// and still be given state 1 by the program.
CustomCheckButton *checkButton(int state, std::function<void(CustomCheckButton *)> more = {})
{
    auto *check = new CustomCheckButton;
    check->setFixedSize(130, 16);
    check->customInit();
    check->setRadiusX(3);
    check->setRadiusY(3);
    if (more)
        more(check);
    check->setTitle(QStringLiteral("Bleed marks"));
    check->setState(state);
    return check;
}

// make lets a caller supply a subclass or a preset slider; by default it is a plain ZoomSlider.
// The range goes in before the value, so that 100 is already allowed when it is set.
ZoomSlider *slider(
    int value, std::function<ZoomSlider *()> make = [] { return new ZoomSlider; })
{
    ZoomSlider *result = make();
    result->customInit();
    result->setRange(0, 100);
    result->setValue(value);
    result->setFixedSize(150, 20);
    return result;
}

QPixmap named(const QString &name)
{
    return SkinImages::imageNamed(name, qApp->devicePixelRatio());
}

// States that need the window are queued in afterShow; the rest are set at once, some of them
// through events sent to widgets that aren't shown yet.
void build(Gallery &g)
{
    g.addRow(QStringLiteral("SmallButton"), skinStates<SmallButton>(g, QStringLiteral("Import")));
    g.addRow(QStringLiteral("CancelButton"), skinStates<CancelButton>(g, QStringLiteral("Cancel")));
    g.addRow(QStringLiteral("ConfirmButton"),
             skinStates<ConfirmButton>(g, QStringLiteral("Export")));
    g.addRow(QStringLiteral("ToggleButton"), skinStates<ToggleButton>(g, QStringLiteral("Grid")));
    g.addRow(QStringLiteral("SmallToggleButton"),
             skinStates<SmallToggleButton>(g, QStringLiteral("Hand")));
    g.addRow(QStringLiteral("SaveAsTemplateButton"),
             skinStates<SaveAsTemplateButton>(g, QStringLiteral("Save")));
    g.addRow(QStringLiteral("BackButton"), skinStates<BackButton>(g, QStringLiteral("Back")));
    g.addRow(QStringLiteral("StartRevisingButton"),
             skinStates<StartRevisingButton>(g, QStringLiteral("Start revising")));

    // States 0, 1 and 2 are the normal, hover and active looks, set on the cell without any event,
    // so the pointer's position plays no part.
    auto single = [](qint32 state) {
        auto *button = new SingleBackgroundButton;
        button->setImageName(QStringLiteral("flat_small_btn_normal"));
        button->awakeFromNib();
        button->setText(QStringLiteral("One"));
        button->setFixedSize(60, 24);
        button->cell()->setButtonState(state);
        return button;
    };
    auto *icon = new IconButton;
    icon->setIcon(QIcon(named(QStringLiteral("template_arrow_right"))));
    icon->setIconSize({14, 24});
    icon->awakeFromNib();
    icon->setFixedSize(24, 24);
    g.addRow(QStringLiteral("Single image / icon"), {{QStringLiteral("single normal"), single(0)},
                                                     {QStringLiteral("single hover"), single(1)},
                                                     {QStringLiteral("single active"), single(2)},
                                                     {QStringLiteral("icon"), icon}});

    // The state is forced on the cell, so the active look is drawn without opening the list, which
    // could cover the gallery.
    auto popUp = [](qint32 state) {
        auto *p = new CustomPopUpButton;
        p->addItems({QStringLiteral("Helvetica Neue"), QStringLiteral("Georgia")});
        p->awakeFromNib();
        p->setFixedSize(150, 24);
        p->cell()->setButtonState(state);
        return p;
    };
    g.addRow(QStringLiteral("CustomPopUpButton"), {{QStringLiteral("normal"), popUp(0)},
                                                   {QStringLiteral("hover"), popUp(1)},
                                                   {QStringLiteral("active"), popUp(2)}});

    // The press has no matching release, so the button is still down when the pictures are taken.
    auto *pushed = customButton();
    g.afterShow << [pushed] { QTest::mousePress(pushed, Qt::LeftButton, {}, {5, 5}); };
    auto *hovered = customButton();
    g.afterShow << [hovered] { sendEnter(hovered); };
    g.addRow(
        QStringLiteral("CustomButton"),
        {{QStringLiteral("rest"), customButton()},
         {QStringLiteral("hover"), hovered},
         {QStringLiteral("pushed"), pushed},
         {QStringLiteral("selected"), customButton([](CustomButton *b) { b->setSelected(true); })},
         {QStringLiteral("disabled"),
          customButton([](CustomButton *b) { b->setEnabled(false); })}});

    // Left off, so that it differs from the off box only by its hover look; the comparison in the
    // test then fails if hovering draws nothing.
    auto *checkHover = checkButton(0);
    g.afterShow << [checkHover] { sendEnter(checkHover); };
    auto radio = [](int state) {
        auto *r = new CustomRadioButton;
        r->setFixedSize(80, 24);
        r->customInit();
        r->setRadiusX(12);
        r->setRadiusY(12);
        r->setTitle(QStringLiteral("Square"));
        r->setState(state);
        return r;
    };
    g.addRow(QStringLiteral("Check / radio"),
             {{QStringLiteral("off"), checkButton(0)},
              {QStringLiteral("on"), checkButton(1)},
              {QStringLiteral("hover"), checkHover},
              {QStringLiteral("disabled"),
               checkButton(1, [](CustomCheckButton *c) { c->setEnabled(false); })},
              {QStringLiteral("box right"),
               checkButton(1, [](CustomCheckButton *c) { c->setCheckMarkPosition(1); })},
              {QStringLiteral("radio off"), radio(0)},
              {QStringLiteral("radio on"), radio(1)}});

    // The press is sent while the arrow is still hidden and no release follows, so it is drawn
    // pushed later. Point (20, 10) is inside the 110 by 24 widget.
    auto arrow = [](bool left, bool push) {
        auto *a = new ArrowButton;
        a->setText(left ? QStringLiteral("Previous") : QStringLiteral("Next"));
        a->setLeftSideArrow(left);
        a->setFixedSize(110, 24);
        if (push)
            QTest::mousePress(a, Qt::LeftButton, {}, {20, 10});
        return a;
    };
    auto templateArrow = [](bool held) {
        auto *a = new CustomArrowButton;
        a->setFixedSize(14, 24);
        a->setImageSize({14, 24});
        a->setArrowImage(named(QStringLiteral("template_arrow_left")));
        a->setHoverStateImage(named(QStringLiteral("template_hover_arrow_left")));
        if (held)
            QTest::mousePress(a, Qt::LeftButton, {}, {5, 5});
        return a;
    };
    auto semi = [](bool arrowShape, bool left, bool hover) {
        auto *s = new SemiTransparentButton(QRect(0, 0, 15, 30));
        s->setFixedSize(15, 30);
        s->setIsArrow(arrowShape);
        s->setLeftArrow(left);
        if (hover)
            sendEnter(s, {5, 5});
        return s;
    };
    g.addRow(QStringLiteral("Arrows"),
             {{QStringLiteral("right"), arrow(false, false)},
              {QStringLiteral("left pushed"), arrow(true, true)},
              {QStringLiteral("template rest"), templateArrow(false)},
              {QStringLiteral("template held"), templateArrow(true)},
              {QStringLiteral("semi square"), semi(false, false, false)},
              {QStringLiteral("semi left"), semi(true, true, false)},
              {QStringLiteral("semi right hover"), semi(true, false, true)}});

    auto white = [](int value) {
        // setType is called on the subclass, while slider() works with ZoomSlider pointers, so the
        // call has its place in the factory. The first customInit comes before it; slider() then
        // calls customInit a second time on the same object.
        return slider(value, [] {
            auto *s = new CropViewZoomSlider;
            s->customInit();
            s->setType(1);
            return static_cast<ZoomSlider *>(s);
        });
    };
    auto crop = [](int value) { return slider(value, [] { return new CropViewZoomSlider; }); };
    g.addRow(QStringLiteral("Sliders"), {{QStringLiteral("zoom min"), slider(0)},
                                         {QStringLiteral("zoom mid"), slider(50)},
                                         {QStringLiteral("crop 30"), crop(30)},
                                         {QStringLiteral("crop max"), crop(100)},
                                         {QStringLiteral("white 70"), white(70)}});

    // Fields on the panel.
    auto *formatter = new NumberFormatter(&g.window);
    formatter->setAcceptableSymbols({QStringLiteral("%")});
    formatter->setEndSymbol(QStringLiteral("%"));
    // Both fields share one formatter, which has the gallery window as its parent. It makes the
    // text from the number 125 and is also the validator of the fields.
    auto field = [formatter](bool enabled) {
        auto *f = new CustomTextField;
        f->setValidator(formatter);
        f->setText(formatter->stringForObjectValue(125));
        f->setEnabled(enabled);
        f->setFixedSize(70, 24);
        return f;
    };
    g.addRow(QStringLiteral("CustomTextField"), {{QStringLiteral("enabled"), field(true)},
                                                 {QStringLiteral("disabled"), field(false)}});

    // Containers: a scroller over content, a scroll view with its arrows, a split view, an
    // overlay, a section and an option box.
    auto scrollerOver = [&g](bool faded) {
        // Builds a 60 by 80 content with a scroller on its right edge: x = 48 plus 12 wide makes
        // 60. The content is returned, not the scroller, so the picture shows what lies
        // underneath, which is all there is to see once the scroller has faded.
        auto *content = new QLabel;
        content->setFixedSize(60, 80);
        content->setStyleSheet(QStringLiteral("background: #d8d2c4;"));
        auto *scroller = new CustomScroller(Qt::Vertical, content);
        scroller->setRange(0, 300);
        scroller->setPageStep(100);
        scroller->setGeometry(48, 0, 12, 80);
        scroller->setValue(120);
        if (faded)
            scroller->fadeOut();
        // Not on the screen yet, the scroller takes its opacity without a fade; a running one
        // is brought to its end.
        if (QPropertyAnimation *fade = scroller->alphaAnimation())
            fade->setCurrentTime(faded ? CustomScroller::kFadeOutMilliseconds
                                       : CustomScroller::kShowMilliseconds);
        // Faded or shown, the opacity must have reached its end value here; a picture from the
        // middle of a fade would depend on timing.
        EXPECT_EQ(scroller->alphaValue(), faded ? 0.0 : 1.0);
        return static_cast<QWidget *>(content);
    };
    auto *scrollView = new CustomScrollView;
    scrollView->setFrameShape(QFrame::NoFrame);
    // Qt's own bars are hidden but still carry the position, which is why horizontalScrollBar()
    // can be used further down.
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *strip = new QLabel(
        QStringLiteral("  spread 1   spread 2   spread 3   spread 4   spread 5   spread 6"));
    strip->setStyleSheet(QStringLiteral("background: #e9e4d8; color: #333;"));
    strip->setFixedSize(600, 60);
    scrollView->setWidget(strip);
    scrollView->setFixedSize(180, 60);
    scrollView->customInit();
    g.afterShow << [scrollView] {
        // Waits for the shown window because the bar's range follows from the laid-out sizes;
        // before that, 120 could be cut to 0. The strip is 600 wide in a view of 180, so at 120
        // there is more on both sides. The arrows come without animation, to be complete when the
        // picture is taken.
        scrollView->horizontalScrollBar()->setValue(120);
        scrollView->showArrowsAnimated(false);
    };

    auto *split = new CustomSplitView(Qt::Vertical);
    for (const char *colour : {"#3a3a3a", "#474747", "#555555"}) {
        auto *pane = new QWidget;
        pane->setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(colour)));
        split->addWidget(pane);
    }
    split->setFixedSize(80, 80);
    split->customInit();

    auto *overlayHost = new QLabel;
    overlayHost->setFixedSize(120, 60);
    overlayHost->setStyleSheet(QStringLiteral("background: #6d8fb3;"));
    // The overlay is a child of the label and covers it all, so the picture of overlayHost
    // includes it.
    auto *overlay = new OverlayView(overlayHost);
    overlay->setGeometry(0, 0, 120, 60);
    overlay->setInsideColor(QColor::fromRgbF(1, 1, 1, 0.65));
    // The inside rectangle is the left 60 of 120 pixels, so inside and outside stand side by side
    // in one picture.
    overlay->setInsideRect({0, 0, 60, 60});

    auto section = [](bool expanded) {
        auto *holder = new QWidget;
        // A fixed holder of 220 by 90 keeps the cell the same size in both states. The view starts
        // at the header's height of 24 and has 90, the full holder, as its maximum. The body
        // begins at y = 34, so it is cut off while the view is 24 high.
        holder->setFixedSize(220, 90);
        auto *view = new CustomExpandedView(holder);
        view->setGeometry(0, 0, 220, 24);
        auto *header = new QWidget(view);
        header->setGeometry(0, 0, 220, 24);
        auto *center = new QWidget(header);
        center->setGeometry(0, 4, 100, 16);
        auto *title = new QLabel(center);
        title->move(0, 1);
        auto *button = new QToolButton(header);
        button->setArrowType(Qt::RightArrow);
        button->setAutoRaise(true);
        button->setGeometry(4, 4, 16, 16);
        view->setHeaderView(header);
        view->setCenterView(center);
        view->setExpandedViewTitleTextField(title);
        view->setExpandViewButton(button);
        view->setMaxViewHeigh(90);
        auto *body = new QLabel(QStringLiteral("Gap between pages   4 mm"), view);
        body->setStyleSheet(QStringLiteral("color: #c8c8c8;"));
        body->setGeometry(10, 34, 150, 18);
        view->setViewTitle(QStringLiteral("ALBUM PARAMETERS"));
        view->setViewExpanded(expanded);
        // Connected only after the expanded state is set, so a toggle made by that call isn't seen
        // and the arrow is set by hand below. Passing button as the context ends the connection
        // with it.
        QObject::connect(button, &QToolButton::toggled, button, [button](bool on) {
            button->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        });
        button->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
        return holder;
    };

    auto box = [](bool on) {
        auto *b = new CustomExportBoxView;
        b->setTitle(QStringLiteral("Print files"));
        b->setStyleSheet(QStringLiteral(
            "QGroupBox { color: #d0d0d0; border: 1px solid #444; margin-top: 8px; padding: 6px; }"
            "QGroupBox::title { subcontrol-origin: margin; left: 8px; }"));
        b->setFixedSize(170, 80);
        auto *check = new CustomCheckButton(b);
        check->setGeometry(10, 18, 120, 16);
        check->customInit();
        check->setRadiusX(3);
        check->setRadiusY(3);
        check->setTitle(QStringLiteral("Export JPEG"));
        check->setProperty("tag", 1);
        check->setState(on ? 1 : 0);
        auto *quality = new QLabel(QStringLiteral("Quality 90%"), b);
        quality->setStyleSheet(QStringLiteral("color: #c8c8c8;"));
        quality->setGeometry(14, 44, 120, 18);
        b->setBoxViewStateButton(check);
        b->setStoredValues({});
        return b;
    };
    g.addRow(QStringLiteral("Containers"), {{QStringLiteral("scroller shown"), scrollerOver(false)},
                                            {QStringLiteral("scroller faded"), scrollerOver(true)},
                                            {QStringLiteral("scroll view arrows"), scrollView},
                                            {QStringLiteral("split view"), split},
                                            {QStringLiteral("overlay inside"), overlayHost}});
    g.addRow(QStringLiteral("Sections"), {{QStringLiteral("collapsed"), section(false)},
                                          {QStringLiteral("expanded"), section(true)},
                                          {QStringLiteral("box on"), box(true)},
                                          {QStringLiteral("box off"), box(false)}});
}

} // namespace

// The order is build, show, wait for exposure, run the put-off steps, and only then take pictures.
// A control fails if its picture is blank or the same as that of another state in its row.
TEST(ControlsGalleryTest, EveryControlInEveryStateIsDrawn)
{
    Gallery gallery;
    build(gallery);
    gallery.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery.window));
    for (const auto &step : gallery.afterShow)
        step();
    QTest::qWait(50); // lets the window system show the last repaints

    const QString folder = outputFolder();
    const QString suffix = densitySuffix();
    // Read from the screen, so it shows what the window system really displays. The single
    // pictures below are rendered by grab() instead and don't depend on the screen.
    const QImage screenshot = gallery.window.screen()->grabWindow(gallery.window.winId()).toImage();
    ASSERT_FALSE(screenshot.isNull());
    EXPECT_FALSE(isUniform(screenshot));
    EXPECT_TRUE(
        screenshot.save(folder + QStringLiteral("/gallery") + suffix + QStringLiteral(".png")));

    // Grouped by row name, so a name used for two rows would mix their states.
    QHash<QString, QList<QImage>> byControl;
    for (const Shot &shot : gallery.shots) {
        SCOPED_TRACE(qPrintable(shot.control + QLatin1Char(' ') + shot.state));
        // The control as the window shows it: the part of the window it covers.
        // With a margin of the panel, so a plain square still shows its edges.
        const QRect area(shot.widget->mapTo(&gallery.window, QPoint()), shot.widget->size());
        const QImage image = gallery.window.grab(area.adjusted(-4, -4, 4, 4)).toImage();
        EXPECT_FALSE(isUniform(image)) << "blank";
        QString file = shot.control + QLatin1Char('_') + shot.state;
        // Each run of other characters becomes one underscore: "Check / radio_box right" is saved
        // as Check_radio_box_right.
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        EXPECT_TRUE(image.save(folder + QLatin1Char('/') + file + suffix + QStringLiteral(".png")));
        // Compares with the row's earlier pictures, so four states make 1 + 2 + 3 = 6 comparisons
        // in the end. Images of different sizes count as different, so in a mixed row this tells
        // something only about pairs of equal size.
        for (const QImage &other : byControl.value(shot.control))
            EXPECT_NE(image, other) << "looks like another state of the same row";
        // Added after the loop; otherwise the picture would be compared with itself and fail.
        byControl[shot.control].append(image);
    }
}
