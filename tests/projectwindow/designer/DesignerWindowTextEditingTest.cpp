// Text typed and sized in the designer of a real project window, as a user does it: the text
// tool's click and drag, typing into the in-place field with the canvas read back after each
// key, and sizes typed and stepped in the text panel, down to the print and the IDML package.
#include "DesignerBridgeTestSupport.h"

#include <album/AlbumManager.h>
#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVRootLayer.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/canvas/DVTextView.h>
#include <designer/chrome/DVControlPanelView.h>
#include <designer/chrome/DVCutomTextField.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/chrome/DVEditTextParametersView.h>
#include <designer/chrome/DVInstrumentButton.h>
#include <designer/chrome/DVInstrumentsView.h>
#include <designer/chrome/DVStepperTextField.h>
#include <designer/chrome/DVTextEditingSession.h>
#include <designer/model/DVManager.h>
#include <designer/model/DVTemplateLayout.h>
#include <designer/objects/DVFrame.h>
#include <designer/objects/DVTextFrame.h>
#include <export/AlbumExporter.h>
#include <foundation/DefaultsCenter.h>
#include <platform/UndoManager.h>
#include <projectwindow/DesignerAreaMainViewAdapter.h>
#include <projectwindow/FVProjectWindow.h>
#include <render/FVSpreadRenderer.h>
#include <render/RenderImageLibrary.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

using namespace DesignerBridgeTest;

namespace textediting {

// Milliseconds given to the waits. QTest::qWaitFor returns as soon as its condition holds, so the
// full ten seconds pass only when a condition never comes true.
constexpr int kWait = 10000;

// Holds a whole project with its window and gives the tests the designer opened in it. The
// constructor opens only the window; canvas, mainView and what hangs on them may be used once
// enter() has returned true, or openText(), which calls it, has returned a frame.
class TextEditingProject : public RealDesigner
{
public:
    TextEditingProject()
        : project(customTestSpecification(24), QStringLiteral("Landscape"), {3, 4})
    {
        // The defaults are one object shared by the whole process, so values left by another test
        // would show up here. They are set before openWindow() so that the window starts with
        // them. The size 24 is relied on later: a text made by a plain click must come out at 24.
        DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
        defaults.setDesignerViewMode(0);
        defaults.setDesignerInstrumentsPanelFrame(QString());
        defaults.setDesignerClearModeKey(QString());
        defaults.setDefaultFontFamilyName(QStringLiteral("DejaVu Sans"));
        defaults.setDefaultFontSize(24);
        defaults.setDefaultTextBold(0);
        defaults.setDefaultTextItalic(0);
        defaults.setDefaultTextUnderlined(0);
        defaults.setDefaultTextTracking(0);
        defaults.setDefaultTextColor(QStringLiteral("0 0 0"));
        project.openWindow(QSize(1500, 950), &DesignerAreaMainViewAdapter::make);
    }

    // The order matters: the project goes to its designer first, then take() is given the window,
    // and only then is mainView dereferenced for the wait. The first step that fails ends the call
    // with false, so callers assert on the result before touching the canvas.
    bool enter(qint64 spread)
    {
        if (!project.enterDesigner(spread))
            return false;
        if (!take(*project.window))
            return false;
        return waitForOpenedDesigner(*mainView, kWait);
    }

    // Null while no text is being edited; the tests wait for that null to know that an edit has
    // ended. panel() is null with it. Both are asked for afresh at each use instead of being kept
    // across a change of size.
    DVTextEditingSession *session() const { return mainView->textEditingSession(); }
    DVEditTextParametersView *panel() const
    {
        return session() ? session()->parametersView() : nullptr;
    }

    // Goes from viewport to scene, from scene to the spread's layer, and from there divides out
    // the content scale. viewportRect() goes the same way back, so a change to the chain in one
    // has to be made in the other.
    QPointF templatePoint(const QPoint &viewportPoint) const
    {
        return manager().scalePointToTemplateCoordinates(
            content()->convertPointToSpreadLayer(canvas->mapToScene(viewportPoint)));
    }
    /// The viewport rectangle of a template rectangle.
    QRectF viewportRect(const QRectF &templateRect) const
    {
        // Template units times the content scale give the spread layer's units: at a scale of 0.5
        // the template point (1100, 600) is (550, 300) in the layer. The view's mapFromScene()
        // returns whole pixels, so the rectangle can be off by a fraction of a pixel, and
        // comparisons with it need some slack.
        const double s = manager().contentScale();
        const QPointF a = canvas->mapFromScene(
            content()->convertPointFromSpreadLayer(templateRect.topLeft() * s));
        const QPointF b = canvas->mapFromScene(
            content()->convertPointFromSpreadLayer(templateRect.bottomRight() * s));
        return QRectF(a, b);
    }

    // Clicks the real palette button, then checks that the manager took the tool, whose type
    // number equals the button's tag. A failing ASSERT here returns from this helper alone; the
    // calling test is marked as failed but runs on.
    void chooseTool(int tag) const
    {
        auto *palette = qobject_cast<DVInstrumentsView *>(canvas->designerInstrumentsView());
        ASSERT_NE(palette, nullptr);
        QTest::mouseClick(palette->instrumentButtonWithTag(tag), Qt::LeftButton);
        ASSERT_EQ(manager().currentInstrumentType(), quint64(tag));
    }

    /// Press, moves in steps, release, as the pointer goes.
    void drag(const QPoint &from, const QPoint &to, int steps = 10) const
    {
        dragOnCanvas(canvas, from, to, steps);
    }

    /// The canvas as the screen shows it, one pixel a view point.
    QImage viewportPicture() const
    {
        QWidget *viewport = canvas->viewport();
        // On a screen with a device ratio of 2 the grab of a 1000 point wide viewport is 2000
        // pixels wide. It is scaled back to 1000, so that widget geometry in points can be used
        // directly as pixel coordinates in the picture.
        QImage picture = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = picture.devicePixelRatio();
        picture.setDevicePixelRatio(1.0);
        if (ratio != 1.0)
            picture =
                picture.scaled(viewport->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return picture;
    }

    /// A text frame on the spread (by default below the right page's photos, on white),
    /// opened for editing with a double click.
    DVTextFramePtr openText(const QString &text, double size,
                            const QRectF &place = QRectF(1100, 600, 600, 90))
    {
        // The frame is put on the spread in the document before the designer is entered, so the
        // canvas finds it there when it opens. A null return means that the designer, the layer or
        // the text panel did not come up, and callers must check for it.
        auto frame = std::make_shared<DVTextFrame>();
        frame->setUuid(QStringLiteral("caption"));
        frame->setFrame(place);
        frame->setText(text);
        frame->setFontName(QStringLiteral("DejaVu Sans"));
        // QFont takes whole points, so the size is truncated here, while setTextFontSize() on the
        // next line carries the exact number. For the 24 used by these tests the two agree.
        frame->setTextFont(QFont(QStringLiteral("DejaVu Sans"), int(size)));
        frame->setTextFontSize(size);
        frame->setColorOfText(QColor(20, 30, 40));
        project.document.albumManager()->spreadAtIndex(0)->setTextFrames({frame});
        if (!enter(0))
            return nullptr;
        DVRootLayer *layer = content()->getLayerWithIdentifier(frame->uuid());
        if (!layer)
            return nullptr;
        auto *textLayer = dynamic_cast<DVTextView *>(layer);
        // The frame handed back is the one the canvas layer works on, not the one built above.
        // Tests read sizes and text from it, so it has to be the object that the editing changes.
        const DVTextFramePtr shown = textLayer ? textLayer->designerFrame() : nullptr;
        const QPoint centre = canvas->mapFromScene(layer->sceneBoundingRect().center());
        // The events are sent to the native window, so the layer's centre is carried from scene to
        // viewport and then to window coordinates. A point left in viewport coordinates would miss
        // the text by the viewport's offset in the window.
        QWindow *window = canvas->window()->windowHandle();
        const QPoint at = canvas->viewport()->mapTo(canvas->window(), centre);
        QTest::mouseMove(window, at);
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
        if (!QTest::qWaitFor([this] { return panel() && panel()->isVisible(); }, kWait))
            return nullptr;
        return shown;
    }

    DesignerProject project;
};

// The pointer and the keys as the window system brings them: to the window, which finds the
// widget under the pointer and the one with the focus.
QWindow *windowOf(QWidget *widget)
{
    return widget->window()->windowHandle();
}
QPoint inWindow(QWidget *widget, const QPoint &at)
{
    return widget->mapTo(widget->window(), at);
}
// The pointer is moved first, so that the widget under it knows of the pointer before the press.
// The events run at the end, so that whatever the click posted has been handled when the caller
// looks at the result.
void clickOn(QWidget *widget, const QPoint &at)
{
    QWindow *window = windowOf(widget);
    const QPoint p = inWindow(widget, at);
    QTest::mouseMove(window, p);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, p);
    QCoreApplication::processEvents();
}
void clickOn(QWidget *widget)
{
    clickOn(widget, widget->rect().center());
}
// The widget passed in only tells which window gets the keys; the text goes to whichever widget
// has the focus there. The focus must therefore be in place before the call. The characters go
// through toLatin1(), which gives 0 for one outside Latin-1, so the text has to stay within that
// set.
void keys(QWidget *anyInWindow, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(windowOf(anyInWindow), c.toLatin1());
    QCoreApplication::processEvents();
}
void key(QWidget *anyInWindow, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(windowOf(anyInWindow), k, modifiers);
    QCoreApplication::processEvents();
}

// Typing into the size field as a user does: a click into it, everything selected, the text.
void typeInto(QLineEdit *field, const QString &text, Qt::Key ending)
{
    // The click gives the field the focus, which the keys need, and Ctrl+A selects what it shows,
    // so that the typed text replaces it. With \"24 pt\" in the field and \"48\" typed, the field
    // holds \"48\" and not a mixture of both. The ending key, Return or Tab, is what hands the
    // value over.
    clickOn(field);
    key(field, Qt::Key_A, Qt::ControlModifier);
    keys(field, text);
    key(field, ending);
}

/// How much dark there is in a region of the picture (the sum of each pixel's darkness, 0 to
/// 255) and the extent of its clearly dark pixels.
struct Ink
{
    qint64 pixels = 0;
    QRect box;
};
Ink inkIn(const QImage &picture, const QRect &region)
{
    Ink ink;
    // The region is cut to the picture, so pixel() is not asked for a point outside it. If nothing
    // is left, the loops do not run and the result has no ink and an empty box.
    const QRect inside = region.intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Two thresholds: a gray of 100 adds 155 to the sum and widens the box, a gray of 180
            // adds 75 but leaves the box alone, and a gray of 220 counts for neither. The soft
            // edges of letters thus add to the weight without stretching the measured extent.
            const int gray = qGray(picture.pixel(x, y));
            if (gray < 200)
                ink.pixels += 255 - gray;
            if (gray < 140)
                ink.box |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

void typedSizeAppliesExactly(const QRectF &place);

// A size typed into the text panel applies exactly, also on a text at the page's top edge, whose
// frame grows downwards to hold it; the arrows step by whole sizes; the print and the IDML
// package carry the size.
TEST(DesignerWindowTextEditingTest, ATypedSizeAppliesExactlyAndTheArrowsStepWithoutDrift)
{
    // The second place has its bottom at 2 + 36 = 38. A frame taller than 38 that kept this bottom
    // edge would start above the page, so this case makes the fitting move the frame.
    const struct
    {
        const char *name;
        QRectF place;
    } places[] = {
        {"below the photos", QRectF(1100, 600, 600, 90)},
        {"at the page's top edge", QRectF(1100, 2, 600, 36)},
    };
    for (const auto &place : places) {
        SCOPED_TRACE(place.name);
        // The checks are in a function of their own, so an ASSERT that fails for one place returns
        // from there and the other place is still tried. The trace names the place in the failure
        // message.
        typedSizeAppliesExactly(place.place);
    }
}

void typedSizeAppliesExactly(const QRectF &place)
{
    TextEditingProject editing;
    const DVTextFramePtr frame = editing.openText(QStringLiteral("Summer"), 24, place);
    ASSERT_NE(frame, nullptr);
    const auto sizeShown = [&editing] {
        return editing.panel() ? editing.panel()->stepperFontSize()->textField()->text()
                               : QString();
    };
    // Compares the size with ==, since a typed size has to arrive without rounding. It also waits
    // for the panel to be there, because the next step dereferences it to reach the size field.
    const auto settled = [&](double size) {
        return QTest::qWaitFor(
            [&] { return frame->textFontSize() == size && editing.panel() != nullptr; }, kWait);
    };
    // The two entries cover both forms and both ways out of the field: a bare number ended with
    // Return here, and a number with its unit ended with Tab below. The field shows the unit after
    // either.
    typeInto(editing.panel()->stepperFontSize()->textField(), QStringLiteral("48"), Qt::Key_Return);
    EXPECT_TRUE(settled(48)) << frame->textFontSize();
    EXPECT_EQ(sizeShown(), QStringLiteral("48 pt"));
    EXPECT_GE(frame->frame().top(), 0.0) << "the frame stays on the spread";
    const double heightAt48 = frame->frame().height();

    typeInto(editing.panel()->stepperFontSize()->textField(), QStringLiteral("60 pt"), Qt::Key_Tab);
    EXPECT_TRUE(settled(60)) << frame->textFontSize();
    EXPECT_EQ(sizeShown(), QStringLiteral("60 pt"));
    // The height has to grow by the same factor as the size, 60 / 48 = 1.25, so anything from 1.24
    // to 1.26 passes.
    EXPECT_NEAR(frame->frame().height() / heightAt48, 60.0 / 48.0, 0.01)
        << "the frame follows the size";

    // The steps form one chain that starts at the 60 typed above: 61, 62, 61, 62, 61. Each
    // expected value rests on the step before it, so a row that is added or moved changes the
    // numbers after it.
    const struct
    {
        const char *name;
        bool up;
        bool key;
        double expected;
    } steps[] = {
        {"up button", true, false, 61},    {"up button again", true, false, 62},
        {"down button", false, false, 61}, {"up key", true, true, 62},
        {"down key", false, true, 61},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        DVStepperTextField *stepper = editing.panel()->stepperFontSize();
        // The arrow keys work on the focused field, so it is clicked first; the buttons take the
        // click themselves.
        if (s.key) {
            clickOn(stepper->textField());
            key(stepper->textField(), s.up ? Qt::Key_Up : Qt::Key_Down);
        } else {
            clickOn(s.up ? stepper->upStepperButton() : stepper->downStepperButton());
        }
        EXPECT_TRUE(settled(s.expected)) << frame->textFontSize();
        EXPECT_EQ(sizeShown(), QStringLiteral("%1 pt").arg(s.expected));
    }

    // 48 again, and the edit ended: the print and the IDML package carry it.
    typeInto(editing.panel()->stepperFontSize()->textField(), QStringLiteral("48"), Qt::Key_Return);
    ASSERT_TRUE(settled(48)) << frame->textFontSize();
    // The in-place field has to be back before Return is sent, since that Return is meant to end
    // the edit and not to confirm the size once more. The session going away shows that the edit
    // has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editing.session() && editing.session()->textField(); },
                                kWait));
    key(editing.session()->textField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editing.session(); }, kWait));
    EXPECT_EQ(frame->textFontSize(), 48.0);
    AlbumManager &album = *editing.project.document.albumManager();
    // The frame's place in the print is worked out while the designer is still open, because it
    // needs the manager. The scaled frame does not include the bleed, so it is shifted by it: a
    // bleed of 0.125 inch at 300 dpi would be 37.5 pixels.
    const double bleed = album.bleedSizeInInches(true).width() * double(album.outputDpi());
    const QRectF printed = editing.manager()
                               .scaleFrameFromTemplateToOutputCoordinates(frame->frame())
                               .translated(bleed, bleed);
    ASSERT_TRUE(editing.project.leaveDesigner());
    QTemporaryDir output;
    // Each export goes to its own name in the temporary directory, which is removed with its
    // contents when the test ends. The call returns the paths of the files it made, and both uses
    // below expect exactly one.
    const auto exportAs = [&](qint64 type, const QString &name) {
        return exportFirstSpreadForPrint(editing.project, type, output.filePath(name),
                                         QStringLiteral("Sizes"), 0.95);
    };
    const QStringList jpeg = exportAs(FVSpreadRenderer::ExportFileTypeJPEG, QStringLiteral("jpeg"));
    ASSERT_EQ(jpeg.size(), 1);
    QImageReader reader(jpeg.first());
    const QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull()) << reader.errorString().toStdString();
    // The search area reaches 60 pixels past the frame on each side, so that text printed too
    // large is measured at its full extent instead of being cut off at the frame and passing.
    const Ink ink = inkIn(picture, printed.toAlignedRect().adjusted(-60, -60, 60, 60));
    QFont face(QStringLiteral("DejaVu Sans"));
    // A point is 1/72 inch, so 48 pt at 300 dpi is 48 * 300 / 72 = 200 pixels. The tight bounding
    // rectangle covers the drawn letters without line spacing, which is what the box of dark
    // pixels measures too.
    face.setPixelSize(int(std::lround(48.0 * double(album.outputDpi()) / 72.0)));
    const QRectF expected = QFontMetricsF(face).tightBoundingRect(QStringLiteral("Summer"));
    EXPECT_NEAR(ink.box.height(), expected.height(), 3.0) << "the print's text is 48 pt high";
    EXPECT_NEAR(ink.box.width(), expected.width(), 4.0) << "and 48 pt wide";

    const QStringList idml = exportAs(FVSpreadRenderer::ExportFileTypeIDML, QStringLiteral("idml"));
    ASSERT_EQ(idml.size(), 1);
    const QString unpacked = output.filePath(QStringLiteral("unpacked"));
    // An IDML file is a zip package, so the unzip tool has to be installed where the test runs,
    // and xmllint further down as well. waitForFinished() is checked first, as the exit code means
    // something only after the process has ended.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-q"), idml.first(), QStringLiteral("-d"), unpacked});
    ASSERT_TRUE(unzip.waitForFinished(60000) && unzip.exitCode() == 0);
    QStringList sizes;
    for (const QFileInfo &story :
         QDir(unpacked + QStringLiteral("/Stories")).entryInfoList({QStringLiteral("*.xml")})) {
        QProcess xmllint;
        // The query takes the point size of the character range whose content is \"Summer\". A
        // story without such a range gives an empty string and is left out, so the list must end
        // with one entry, however many stories the package has.
        xmllint.start(QStringLiteral("xmllint"),
                      {QStringLiteral("--xpath"),
                       QStringLiteral("string(//CharacterStyleRange[Content='Summer']/@PointSize)"),
                       story.filePath()});
        ASSERT_TRUE(xmllint.waitForFinished(60000));
        const QString size = QString::fromUtf8(xmllint.readAllStandardOutput()).trimmed();
        if (!size.isEmpty())
            sizes.append(size);
    }
    ASSERT_EQ(sizes.size(), 1);
    // Compared as a number, so that \"48\" and \"48.0\" are both accepted.
    EXPECT_EQ(sizes.first().toDouble(), 48.0) << sizes.first().toStdString();
}

// A text fitted to its size keeps its bottom edge where it can; where that would take it past
// the spread's top or bottom it moves back onto the spread with the size it was given. Only a
// text taller than the whole spread is cut to it and its font shrunk; one wider than the spread
// takes the spread's width and a smaller font.
TEST(DesignerWindowTextEditingTest, AFittedTextStaysOnTheSpreadWithItsSize)
{
    TextEditingProject editing;
    ASSERT_TRUE(editing.enter(0));
    auto text = std::make_shared<DVTextFrame>();
    text->setText(QStringLiteral("Harbour"));
    text->setFontName(QStringLiteral("DejaVu Sans"));
    text->setTextFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    text->setTextFontSize(24);
    text->setFrame(QRectF(400, 300, 300, 40));
    // The canvas layer is looked up only after the frame has been added to the layout. From here
    // on the test sets values on the frame and calls the layer's fitting directly, without an
    // editing session.
    editing.layout().addFrame(text);
    auto *layer = dynamic_cast<DVTextView *>(editing.content()->getLayerWithIdentifier(text->uuid()));
    ASSERT_NE(layer, nullptr);
    const double spreadHeight = editing.layout().spreadSize().height();
    const double spreadWidth = editing.layout().spreadSize().width();
    // What the fitting should do with the frame: keep its bottom edge, start at the spread's top,
    // end at the spread's bottom, take the spread's whole height, or take its whole width. In the
    // last two the font has to shrink as well.
    enum class Expect { BottomKept, TopAtZero, BottomAtSpread, CutToSpread, NarrowedToSpread };
    const struct
    {
        const char *name;
        const char *text;
        double bottom;
        double size;
        Expect expect;
    } cases[] = {
        {"in the middle", "Harbour", spreadHeight / 2, 48, Expect::BottomKept},
        {"at the top edge", "Harbour", 30, 48, Expect::TopAtZero},
        {"below the bottom edge", "Harbour", spreadHeight + 20, 48, Expect::BottomAtSpread},
        // Narrow lines, so that only the height is past the spread's.
        {"taller than the spread", "H\nH\nH", spreadHeight / 2, 400, Expect::CutToSpread},
        {"wider than the spread", "Harbour", spreadHeight / 2, 1000, Expect::NarrowedToSpread},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        text->setText(QString::fromLatin1(c.text));
        // Every case starts again from a frame 300 by 40 at left 400, since the one before left
        // its fitted frame and size behind. With a bottom of 30 the frame begins at -10, already
        // above the spread; with spreadHeight + 20 it hangs out below.
        text->setFrame(QRectF(400, c.bottom - 40, 300, 40));
        text->setTextFontSize(c.size);
        layer->calculateNewFrame();
        const QRectF fitted = text->frame();
        EXPECT_GE(fitted.top(), 0.0);
        EXPECT_LE(fitted.bottom(), spreadHeight + 1e-9);
        // A text that takes the whole width also moves to the left edge, so this case leaves
        // before the check that the left stays at 400.
        if (c.expect == Expect::NarrowedToSpread) {
            EXPECT_NEAR(fitted.left(), 0.0, 1e-9);
            EXPECT_NEAR(fitted.width(), spreadWidth, 1e-9);
            EXPECT_LT(text->textFontSize(), c.size);
            continue;
        }
        EXPECT_NEAR(fitted.left(), 400.0, 1e-9);
        // Inside this switch, break goes on to the two checks after it, that the size is unchanged
        // and the frame is taller than the 40 it started with. continue goes to the next case of
        // the loop and skips them, as a text cut to the spread has a smaller font.
        switch (c.expect) {
        case Expect::NarrowedToSpread:
            break;
        case Expect::CutToSpread:
            EXPECT_NEAR(fitted.height(), spreadHeight, 1e-9);
            EXPECT_LT(text->textFontSize(), c.size);
            continue;
        case Expect::BottomKept:
            EXPECT_NEAR(fitted.bottom(), c.bottom, 1e-9);
            break;
        case Expect::TopAtZero:
            EXPECT_NEAR(fitted.top(), 0.0, 1e-9) << "grown downwards from the top";
            break;
        case Expect::BottomAtSpread:
            EXPECT_NEAR(fitted.bottom(), spreadHeight, 1e-9) << "back onto the spread";
            break;
        }
        EXPECT_EQ(text->textFontSize(), c.size) << "the size it was given";
        EXPECT_GT(fitted.height(), 40.0) << "the height of the size";
    }
}

TEST(DesignerWindowTextEditingTest, TypingShowsEachCharacterAsItIsTypedAndTheFrameGrows)
{
    TextEditingProject editing;
    ASSERT_TRUE(editing.enter(0));
    editing.chooseTool(DVInstrumentsView::TextTool);
    QWidget *viewport = editing.canvas->viewport();
    // Counts taken before the click. The checks below compare with them, so the test does not
    // depend on how many texts or undo steps are there at the start.
    const int texts = int(editing.textFrames().size());
    const int steps = editing.undo().undoCount();
    clickOn(viewport, editing.pointOnSpread(0.42, 0.93));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editing.session() && editing.session()->textField(); },
                                kWait));
    ASSERT_EQ(editing.textFrames().size(), texts + 1);
    const DVTextFramePtr frame = editing.textFrames().last();
    DVCutomTextField *field = editing.session()->textField();
    // Keys go to the focused widget, so typing must not begin before the in-place field has the
    // focus; the first characters would otherwise go elsewhere.
    ASSERT_TRUE(
        QTest::qWaitFor([field] { return field->isVisible() && field->hasFocus(); }, kWait));
    // The anchor of the new text: the frame may grow to the right and upwards, but its left and
    // bottom edges are held to this point after every key.
    const QPointF bottomLeft = frame->frame().bottomLeft();
    // A steady cursor, so that each picture differs from the last by the character alone.
    const int flashTime = QApplication::cursorFlashTime();
    // A flash time of 0 stops the cursor from blinking. The setting holds for the whole
    // application, so the old value is kept above and put back after the loop.
    QApplication::setCursorFlashTime(0);

    // Each key: the character shows where the text is, the whole text stays in view, and the
    // frame and its box grow with it, standing where it was clicked.
    const QString typed = QStringLiteral("Low tide at Dunmore");
    // Reads the field's geometry at each call, because the field grows with the text; a rectangle
    // kept from the start would miss the later characters.
    const auto inField = [&] { return inkIn(editing.viewportPicture(), field->geometry()); };
    Ink before = inField();
    double width = frame->frame().width();
    int firstLeft = -1;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        SCOPED_TRACE(typed.left(i + 1).toStdString());
        keys(viewport, typed.mid(i, 1));
        ASSERT_EQ(field->text(), typed.left(i + 1));
        EXPECT_EQ(frame->text(), typed.left(i + 1)) << "the frame takes the text as it is typed";
        const Ink ink = inField();
        ASSERT_FALSE(ink.box.isEmpty());
        // The left edge of the first character is the reference for all later ones. If the field
        // scrolled its text to make room, the ink would start somewhere else, and more than one
        // pixel of that fails the check below.
        if (firstLeft < 0)
            firstLeft = ink.box.left();
        // A space draws nothing, so the ink and the width are not required to grow for it. The
        // check after this block still covers it, as the cursor moves on.
        if (typed.at(i) != u' ') {
            EXPECT_GT(ink.pixels, before.pixels) << "the character shows";
            EXPECT_GT(frame->frame().width(), width) << "the frame grows with the text";
        }
        EXPECT_GT(ink.box.right(), before.box.right()) << "the text and its cursor move on";
        EXPECT_NEAR(ink.box.left(), firstLeft, 1) << "the field scrolls its text away";
        const QRectF box = editing.viewportRect(frame->frame());
        // The 6 pixels leave room for the cursor, which stands after the last character and counts
        // as ink, and for the rounding of the box to whole pixels.
        EXPECT_LE(ink.box.right(), box.right() + 6) << "the text runs past its frame";
        EXPECT_NEAR(frame->frame().left(), bottomLeft.x(), 1e-6);
        EXPECT_NEAR(frame->frame().bottom(), bottomLeft.y(), 1e-6);
        if (i == 5)
            keepDesignerScreenshot(editing.project.window->grab().toImage(),
                                   QStringLiteral("designer-text-typing-live"));
        // The next key is compared with this picture and width, so that every single character has
        // to show, not just the text as a whole.
        before = ink;
        width = frame->frame().width();
    }
    QApplication::setCursorFlashTime(flashTime);
    EXPECT_EQ(editing.undo().undoCount(), steps) << "typing makes no step until it ends";
    key(viewport, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editing.session(); }, kWait));
    EXPECT_EQ(frame->text(), typed);
    // Making the frame and typing into it add up to a single step, which is why one undo below
    // must take away the frame and not only its text.
    EXPECT_EQ(editing.undo().undoCount(), steps + 1);
    // The one step takes the text and the new frame away, and brings them back.
    editing.undo().undo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return editing.textFrames().size() == texts; }, kWait));
    editing.undo().redo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editing.textFrames().size() == texts + 1; }, kWait));
    // The text is read from the layout's last frame again, since the redo may bring back another
    // object than the one held in frame.
    EXPECT_EQ(editing.textFrames().last()->text(), typed);
}

TEST(DesignerWindowTextEditingTest, TypingOnAnExistingTextShowsItWholeAndUndoesToItsOldState)
{
    TextEditingProject editing;
    const DVTextFramePtr frame = editing.openText(QStringLiteral("Summer"), 24);
    ASSERT_NE(frame, nullptr);
    // Fitted once as the designer fits it, then edited.
    key(editing.canvas->viewport(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editing.session(); }, kWait));
    // Both baselines are taken after the first edit has ended. That edit can change the 600 by 90
    // frame and can leave an undo step, and neither belongs to what is tested below.
    const QRectF start = frame->frame();
    const int steps = editing.undo().undoCount();
    DVRootLayer *layer = editing.content()->getLayerWithIdentifier(frame->uuid());
    ASSERT_NE(layer, nullptr);
    QWidget *viewport = editing.canvas->viewport();
    const QPoint centre = editing.canvas->mapFromScene(layer->sceneBoundingRect().center());
    QTest::mouseDClick(windowOf(viewport), Qt::LeftButton, Qt::NoModifier,
                       inWindow(viewport, centre));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editing.session() && editing.session()->textField(); },
                                kWait));
    DVCutomTextField *field = editing.session()->textField();
    // The double click may leave the text selected or the cursor in the middle. End puts the
    // cursor after \"Summer\", so that the typed words are added to it and do not replace it.
    key(viewport, Qt::Key_End);
    keys(viewport, QStringLiteral(" evening by the harbour wall"));
    EXPECT_EQ(frame->text(), QStringLiteral("Summer evening by the harbour wall"));
    const Ink ink = inkIn(editing.viewportPicture(), field->geometry());
    // Uses the field's own font, at the size it has on the screen, so the text's advance can be
    // compared with ink measured in viewport pixels. For an advance of 400 the ink must be more
    // than 360 wide; a field showing just the tail of the text would fall short.
    const QFontMetricsF metrics(field->font());
    // The whole text shows in the field: its ink as wide as the text, none of it scrolled away.
    EXPECT_GT(ink.box.width(), 0.9 * metrics.horizontalAdvance(field->text()));
    EXPECT_LE(ink.box.left(), field->geometry().left() + 6);
    const QRectF box = editing.viewportRect(frame->frame());
    EXPECT_GE(box.right() + 2, ink.box.right()) << "the frame grew with the text";
    EXPECT_GT(frame->frame().width(), 400.0);
    key(viewport, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editing.session(); }, kWait));
    EXPECT_EQ(editing.undo().undoCount(), steps + 1);
    // The checks after this read the same frame object as before, so the undo has to restore the
    // text, width, bottom edge and size in place.
    editing.undo().undo();
    EXPECT_EQ(frame->text(), QStringLiteral("Summer"));
    EXPECT_NEAR(frame->frame().width(), start.width(), 1e-6);
    EXPECT_NEAR(frame->frame().bottom(), start.bottom(), 1e-6);
    EXPECT_EQ(frame->textFontSize(), 24.0);
}

// A width or a height typed into the control panel for a text resizes it with its font, which
// stops at 6 points however small the typed number; the frame stays the font's.
TEST(DesignerWindowTextEditingTest, ATypedWidthOrHeightKeepsTheFontAtSixPointsOrMore)
{
    const struct
    {
        const char *name;
        bool width;
        const char *typed;
    } cases[] = {
        {"W 65", true, "65"},
        {"H 3", false, "3"},
        {"W 1", true, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for every case, so that each one starts from the 24 pt text and not from
        // the one shrunk before.
        TextEditingProject editing;
        const DVTextFramePtr frame = editing.openText(QStringLiteral("Summer"), 24);
        ASSERT_NE(frame, nullptr);
        // The edit is ended first, then a single click selects the text as an object. The panel's
        // width and height fields are expected to be shown for that one selected frame.
        key(editing.canvas->viewport(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editing.session(); }, kWait));
        DVRootLayer *layer = editing.content()->getLayerWithIdentifier(frame->uuid());
        ASSERT_NE(layer, nullptr);
        QWidget *viewport = editing.canvas->viewport();
        clickOn(viewport, editing.canvas->mapFromScene(layer->sceneBoundingRect().center()));
        ASSERT_EQ(editing.layout().selectedFrames().size(), 1);
        auto *adapter =
            dynamic_cast<DesignerAreaMainViewAdapter *>(editing.project.window->designerArea());
        DVControlPanelView *panel = adapter ? adapter->controlPanel() : nullptr;
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->areFieldsShown());
        // Taken after the edit has ended, so the ratios below compare with the frame as it was
        // left for the 24 pt font, not with the 600 by 90 it was created with.
        const QSizeF before = frame->frame().size();
        DVStepperTextField *field =
            c.width ? panel->stepperTextFieldWidth() : panel->stepperTextFieldHeight();
        typeInto(field->textField(), QString::fromLatin1(c.typed), Qt::Key_Return);
        // If the font stops at 6 of 24 points, the factor is 0.25, and the frame's height must
        // then be 0.23 to 0.27 of what it was, even when the typed number was 1. The width has a
        // wider margin, 0.05.
        EXPECT_GE(frame->textFontSize(), 6.0 - 1e-9) << frame->textFontSize();
        EXPECT_LT(frame->textFontSize(), 24.0) << "the text did not shrink";
        // The frame shrank with the font, in proportion.
        EXPECT_NEAR(frame->frame().height() / before.height(), frame->textFontSize() / 24.0, 0.02)
            << frame->frame().height() << " of " << before.height();
        EXPECT_NEAR(frame->frame().width() / before.width(), frame->textFontSize() / 24.0, 0.05)
            << frame->frame().width() << " of " << before.width();
    }
}

TEST(DesignerWindowTextEditingTest, ADragWithTheTextToolMakesAFrameOfTheDraggedArea)
{
    TextEditingProject editing;
    ASSERT_TRUE(editing.enter(0));
    editing.chooseTool(DVInstrumentsView::TextTool);
    QWidget *viewport = editing.canvas->viewport();
    const int texts = int(editing.textFrames().size());
    // From a photo across empty spread, well inside the spread's edges: a text goes over a
    // photo as a click puts one there.
    const QPoint from = editing.pointOnSpread(0.30, 0.86);
    const QPoint to = editing.pointOnSpread(0.55, 0.93);
    // The drag begins on a photo, which it could have moved instead of making a text. The photos'
    // frames are recorded here and compared after the drag, in the same order.
    QList<QRectF> photos;
    for (const DVFramePtr &photo : editing.layout().allImageFrames())
        photos.append(photo->frame());
    QWindow *window = windowOf(viewport);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inWindow(viewport, from));
    // Ten equal moves with the button held down; the last one, at i = 10, lands exactly on the
    // point of release.
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(window, inWindow(viewport, from + (to - from) * i / 10));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inWindow(viewport, to));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editing.session() && editing.session()->textField(); },
                                kWait));
    ASSERT_EQ(editing.textFrames().size(), texts + 1);
    const DVTextFramePtr frame = editing.textFrames().last();
    // Both ends are turned into template units, the units of the text's frame. normalized() puts
    // the corners in order, so the rectangle is valid whichever way the drag went.
    const QRectF dragged =
        QRectF(editing.templatePoint(from), editing.templatePoint(to)).normalized();
    EXPECT_NEAR(frame->frame().left(), dragged.left(), 1.0);
    EXPECT_NEAR(frame->frame().bottom(), dragged.bottom(), 1.0);
    EXPECT_NEAR(frame->frame().width(), dragged.width(), 1.0);
    // The height is allowed to differ by 3 percent, as the frame takes the height of a line of
    // text: for a dragged height of 100 it may be 97 to 103.
    EXPECT_NEAR(frame->frame().height(), dragged.height(), 0.03 * dragged.height());
    EXPECT_GT(frame->textFontSize(), 24.0) << "one line fills the dragged height";
    EXPECT_TRUE(QRectF(QPointF(), editing.layout().spreadSize()).contains(frame->frame()));
    QList<QRectF> photosAfter;
    for (const DVFramePtr &photo : editing.layout().allImageFrames())
        photosAfter.append(photo->frame());
    EXPECT_EQ(photosAfter, photos) << "the drag moved no photo";
    keys(viewport, QStringLiteral("Tide"));
    key(viewport, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editing.session(); }, kWait));
    EXPECT_EQ(frame->text(), QStringLiteral("Tide"));
    // After typing only the bottom edge is compared with the dragged area, since the frame is
    // fitted to the word and need not keep the dragged width.
    EXPECT_NEAR(frame->frame().bottom(), dragged.bottom(), 1.0);

    // A click that wobbles by a point or two is a click: the frame stands on it, one line of
    // the default size.
    clickOn(viewport, editing.pointOnSpread(0.7, 0.9));
    // The text tool is not chosen again, so it has to be still active after the drag and the
    // typing. The click adds the second new text, and its 24 is the default size set in the
    // constructor, not the larger one the drag gave.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editing.textFrames().size() == texts + 2; }, kWait));
    EXPECT_EQ(editing.textFrames().last()->textFontSize(), 24.0);
}

} // namespace textediting
