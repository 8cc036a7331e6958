// One keystroke in the designer's own in-place text editing at twice the density: the designer
// open on a spread of 24 frames of camera-size photos, a text frame made with the text tool by a
// click on the canvas, its session's field over the canvas taking the keys. The anchor, in the
// same run and interleaved with it, is a plain QLineEdit of the field's size and font in a window
// of its own. Each keystroke (a character, or Backspace every other round) goes to one side, then
// the event loop is turned until it has been quiet for a while, so that neither side's timed
// window holds the other's repaints. What is counted: every paint event of the whole application
// from the key press until the loop went quiet, and the time from the key press to the end of
// the last frame it caused: the repaint pass that drew those paints and flushed them to the
// window, on both sides alike. At the end Return ends the editing and the frame must hold the
// typed text.
//
// Run it under X at twice the density, e.g.
//   xvfb-run -s "-screen 0 3400x2000x24" folvara_bench_designer_text_field [photo folder]
//
// Goal: at most 3 paints per key, the key-to-flushed-frame median at most twice the line edit's
// and its 95th percentile below 8 ms.
#include "BenchSupport.h"
#include "DesignerBenchSupport.h"
#include "ProjectDocumentBenchFixture.h"

#include <designer/canvas/DVContentView.h>
#include <designer/canvas/DVDesignerAreaScrollView.h>
#include <designer/canvas/DVSpreadContentView.h>
#include <designer/chrome/DVCutomTextField.h>
#include <designer/chrome/DVDesignerAreaMainView.h>
#include <designer/chrome/DVInstrumentsView.h>
#include <designer/chrome/DVTextEditingSession.h>
#include <designer/model/DVManager.h>
#include <designer/objects/DVTextFrame.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using designerbench::benchMedian;
using designerbench::percentile95;
using designerbench::turnUntil;

constexpr int kPhotos = 24;
constexpr int kRounds = 400;
constexpr double kGoalMilliseconds = 8.0;
constexpr double kGoalPaints = 3.0;
constexpr double kGoalRatio = 2.0;
constexpr QSize kWindowSize(1400, 900);
const QString kTyped = QStringLiteral("Summer in Óbidos");

// Every paint event the application delivers, and when the last frame was done: a widget
// window draws its paint events and flushes them to the screen while it handles its update
// request (or, for a repaint forced at once, inside the paint event's own delivery), so the
// clock stops when that delivery has returned, not when the paint event arrives.
class PaintRecorder final : public QObject
{
public:
    PaintRecorder() { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            ++paints;
        return false;
    }
    /// Called by the application once an event has been handled.
    void handled(QObject *receiver, QEvent::Type type)
    {
        const bool frame = type == QEvent::UpdateRequest
                           && (receiver->isWindowType()
                               || (receiver->isWidgetType()
                                   && static_cast<QWidget *>(receiver)->isWindow()));
        if (frame || (type == QEvent::Paint && receiver->isWidgetType()))
            lastFrame = clock.nsecsElapsed();
    }
    QElapsedTimer clock;
    qint64 paints = 0;
    qint64 lastFrame = 0;
};

PaintRecorder *s_recorder = nullptr;

/// Tells the recorder when each event's handling has returned.
class FrameTimingApplication final : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool result = QApplication::notify(receiver, event);
        if (s_recorder && (type == QEvent::UpdateRequest || type == QEvent::Paint))
            s_recorder->handled(receiver, type);
        return result;
    }
};

// The loop is quiet once this long has passed without a paint.
constexpr qint64 kQuietNanoseconds = 30'000'000;

void drain(const PaintRecorder &recorder)
{
    qint64 since = recorder.clock.nsecsElapsed();
    qint64 paints = recorder.paints;
    while (recorder.clock.nsecsElapsed() - since < kQuietNanoseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (recorder.paints != paints) {
            paints = recorder.paints;
            since = recorder.clock.nsecsElapsed();
        }
    }
}

void sendKey(QWidget *field, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}

struct Keystroke
{
    double milliseconds = 0.0; // from the key press to the end of the last frame it caused
    qint64 paints = 0;
};

// Types a character (Backspace on odd rounds) into a quiet loop and turns the loop until it is
// quiet again.
Keystroke keystroke(QWidget *field, PaintRecorder &recorder, int round)
{
    const bool back = round % 2 == 1;
    const qint64 paintsBefore = recorder.paints;
    const qint64 start = recorder.clock.nsecsElapsed();
    recorder.lastFrame = start;
    sendKey(field, back ? Qt::Key_Backspace : Qt::Key_A, back ? QString() : QStringLiteral("a"));
    drain(recorder);
    return {double(recorder.lastFrame - start) / 1e6, recorder.paints - paintsBefore};
}

struct Side
{
    std::vector<double> times;
    std::vector<double> paints;
    qint64 keysWithoutPaint = 0;
};

void report(const char *name, const Side &side, double ratio)
{
    const double paintsMedian = benchMedian(side.paints);
    std::printf("%s\n", name);
    std::printf("  paints per key: %.0f (most %.0f)\n", paintsMedian,
                side.paints.empty() ? 0.0 : *std::max_element(side.paints.begin(), side.paints.end()));
    std::printf("  key to flushed frame: %.3f ms (p95 %.3f ms), ratio %.2f\n",
                benchMedian(side.times), percentile95(side.times), ratio);
}

void typeText(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        sendKey(field, c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode()), QString(c));
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    ProjectDocumentBenchFixture::useBenchEnvironment(home.path());
    // The display the program runs on where there is one (the flush to it is part of a frame).
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_SCALE_FACTOR", "2");
    if (VIPS_INIT(argv[0]))
        return 1;
    FrameTimingApplication application(argc, argv);

    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : home.filePath(QStringLiteral("photos"));
    QDir().mkpath(folder);
    designerbench::OpenedBenchDesigner opened;
    if (!opened.open(folder, kPhotos, kWindowSize))
        return 1;
    DVDesignerAreaMainView *mainView = opened.mainView;
    DVDesignerAreaScrollView *scroll = opened.scroll;

    // The text tool, and a click on the empty right half of the spread.
    mainView->instrumentsView()->selectInstrumentWithType(DVInstrumentsView::TextTool);
    QCoreApplication::processEvents();
    const QRectF spread = opened.canvas->spreadLayer()->sceneBoundingRect();
    const QPoint click = scroll->mapFromScene(
        QPointF(spread.left() + spread.width() * 0.6, spread.top() + spread.height() * 0.5));
    QWidget *viewport = scroll->viewport();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(
            type, QPointF(click), viewport->mapToGlobal(QPointF(click)), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    if (!turnUntil([mainView] {
            const DVTextEditingSession *session = mainView->textEditingSession();
            return session && session->textField() && session->textField()->isVisible();
        })) {
        std::fprintf(stderr, "the text tool's click opened no editing on the canvas\n");
        return 1;
    }
    DVTextEditingSession *session = mainView->textEditingSession();
    const DVTextFramePtr frame = session->textFrame();
    DVCutomTextField *field = session->textField();
    field->setFocus();
    typeText(field, kTyped);
    if (field->text() != kTyped) {
        std::fprintf(stderr, "the field shows \"%s\" after typing\n", qPrintable(field->text()));
        return 1;
    }

    QWidget anchorWindow;
    anchorWindow.resize(field->size() + QSize(40, 40));
    auto *anchor = new QLineEdit(&anchorWindow);
    anchor->setGeometry(QRect(QPoint(20, 20), field->size()));
    anchor->setFont(field->font());
    anchor->setText(kTyped);
    anchorWindow.move(opened.window.geometry().topRight() + QPoint(1, 0));
    anchorWindow.show();
    if (!turnUntil([&anchorWindow] { return anchorWindow.isVisible(); }))
        return 1;
    QCoreApplication::processEvents();

    // A steady caret: its blinking would paint in the quiet time.
    QApplication::setCursorFlashTime(0);
    PaintRecorder recorder;
    s_recorder = &recorder;
    recorder.clock.start();
    drain(recorder);
    Side designer;
    Side lineEdit;
    bool typedShown = true;
    const auto measure = [&](QWidget *target, Side &side, int round) {
        const Keystroke k = keystroke(target, recorder, round);
        side.times.push_back(k.milliseconds);
        side.paints.push_back(double(k.paints));
        if (k.paints == 0)
            ++side.keysWithoutPaint;
    };
    for (int round = 0; round < kRounds; ++round) {
        // The two sides alternate which goes first.
        if (round % 4 < 2) {
            measure(field, designer, round);
            measure(anchor, lineEdit, round);
        } else {
            measure(anchor, lineEdit, round);
            measure(field, designer, round);
        }
        const QString expected = round % 2 == 0 ? kTyped + QStringLiteral("a") : kTyped;
        typedShown = typedShown && field->text() == expected && anchor->text() == expected;
    }

    // Return ends the editing: the frame on the canvas holds what was typed.
    sendKey(field, Qt::Key_Return, QStringLiteral("\r"));
    const bool ended =
        turnUntil([mainView] { return mainView->textEditingSession() == nullptr; }, 10000);
    const bool arrived = frame && frame->text() == kTyped;

    const double designerMedian = benchMedian(designer.times);
    const double lineEditMedian = benchMedian(lineEdit.times);
    const double ratio = lineEditMedian > 0 ? designerMedian / lineEditMedian : 0.0;
    std::printf("keystroke to its flushed frame at %.0fx on %s, median of %d interleaved rounds\n",
                opened.window.devicePixelRatioF(), qPrintable(QGuiApplication::platformName()),
                kRounds);
    report("in-place editing on the canvas:", designer, ratio);
    report("plain QLineEdit:", lineEdit, 1.0);
    const bool met = benchMedian(designer.paints) <= kGoalPaints && ratio <= kGoalRatio
                     && percentile95(designer.times) < kGoalMilliseconds;
    std::printf("  goal: at most %.0f paints per key, ratio at most %.0f, p95 below %.0f ms: %s\n",
                kGoalPaints, kGoalRatio, kGoalMilliseconds, met ? "met" : "missed");

    // The work must have been done: every key shown in the field, the field painted, the text
    // in the frame once editing ended.
    bool did = true;
    if (!typedShown) {
        std::fprintf(stderr, "a keystroke did not reach the field\n");
        did = false;
    }
    if (designer.keysWithoutPaint > 0 || lineEdit.keysWithoutPaint > 0) {
        std::fprintf(stderr, "keys that painted nothing: %lld on the canvas, %lld in the line edit\n",
                     static_cast<long long>(designer.keysWithoutPaint),
                     static_cast<long long>(lineEdit.keysWithoutPaint));
        did = false;
    }
    if (!ended || !arrived) {
        std::fprintf(stderr, "the frame holds \"%s\" after editing ended (%s)\n",
                     frame ? qPrintable(frame->text()) : "no frame",
                     ended ? "ended" : "still editing");
        did = false;
    }
    s_recorder = nullptr;
    delete mainView;
    vips_shutdown();
    return did ? 0 : 1;
}
