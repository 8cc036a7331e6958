// One keystroke in the designer's own in-place text editing at twice the density: the designer
// open on a spread of 24 frames of camera-size photos, a text frame made with the text tool by a
// click on the canvas, its session's field over the canvas taking the keys. Each keystroke (a
// character, or Backspace every other round) is timed from its key press to the end of the
// repaint it causes, the way the event loop delivers it. The anchor, in the same run and
// interleaved with it, is a plain QLineEdit of the field's size and font in a window of its
// own. At the end Return ends the editing and the frame must hold the typed text.
//
// Run it under X at twice the density, e.g.
//   xvfb-run -s "-screen 0 3400x2000x24" folvara_bench_designer_text_field [photo folder]
//
// Goal: the keystroke's median below 8 ms.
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

#include <cstdio>
#include <vector>

namespace {

using designerbench::benchMedian;
using designerbench::percentile95;
using designerbench::turnUntil;

constexpr int kPhotos = 24;
constexpr int kRounds = 400;
constexpr double kGoalMilliseconds = 8.0;
constexpr QSize kWindowSize(1400, 900);
const QString kTyped = QStringLiteral("Summer in Óbidos");

// Counts the paints a widget receives.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget *widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;

private:
    QWidget *m_widget;
};

void sendKey(QWidget *field, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}

// Types a character (Backspace on odd rounds) and turns the event loop until the field has
// been painted.
double keystrokeMilliseconds(QWidget *field, const PaintCounter &counter, int round)
{
    const bool back = round % 2 == 1;
    const int before = counter.paints;
    QElapsedTimer timer;
    timer.start();
    sendKey(field, back ? Qt::Key_Backspace : Qt::Key_A, back ? QString() : QStringLiteral("a"));
    for (int pass = 0; pass < 4 && counter.paints == before; ++pass)
        QCoreApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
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
    QApplication application(argc, argv);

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

    const PaintCounter fieldPaints(field);
    const PaintCounter anchorPaints(anchor);
    std::vector<double> fieldTimes;
    std::vector<double> anchorTimes;
    bool typedShown = true;
    for (int round = 0; round < kRounds; ++round) {
        fieldTimes.push_back(keystrokeMilliseconds(field, fieldPaints, round));
        anchorTimes.push_back(keystrokeMilliseconds(anchor, anchorPaints, round));
        const QString expected = round % 2 == 0 ? kTyped + QStringLiteral("a") : kTyped;
        typedShown = typedShown && field->text() == expected && anchor->text() == expected;
    }

    // Return ends the editing: the frame on the canvas holds what was typed.
    sendKey(field, Qt::Key_Return, QStringLiteral("\r"));
    const bool ended =
        turnUntil([mainView] { return mainView->textEditingSession() == nullptr; }, 10000);
    const bool arrived = frame && frame->text() == kTyped;

    const double fieldMedian = benchMedian(fieldTimes);
    const double anchorMedian = benchMedian(anchorTimes);
    std::printf("keystroke to repaint at %.0fx on %s, median of %d interleaved rounds\n",
                opened.window.devicePixelRatioF(), qPrintable(QGuiApplication::platformName()),
                kRounds);
    std::printf("  in-place editing on the canvas: %.3f ms (p95 %.3f ms; goal < %.0f ms)\n",
                fieldMedian, percentile95(fieldTimes), kGoalMilliseconds);
    std::printf("  plain QLineEdit:                %.3f ms (p95 %.3f ms)\n", anchorMedian,
                percentile95(anchorTimes));
    std::printf("  ratio:                          %.2f\n",
                anchorMedian > 0 ? fieldMedian / anchorMedian : 0.0);
    std::printf("  verdict:                        %s\n",
                fieldMedian < kGoalMilliseconds ? "goal met" : "goal missed");
    std::printf("  paints: field %d, anchor %d\n", fieldPaints.paints, anchorPaints.paints);

    // The work must have been done: every key shown in the field, the field painted, the text
    // in the frame once editing ended.
    bool did = true;
    if (!typedShown) {
        std::fprintf(stderr, "a keystroke did not reach the field\n");
        did = false;
    }
    if (fieldPaints.paints < kRounds / 2 || anchorPaints.paints < kRounds / 2) {
        std::fprintf(stderr, "fewer paints than half the keystrokes\n");
        did = false;
    }
    if (!ended || !arrived) {
        std::fprintf(stderr, "the frame holds \"%s\" after editing ended (%s)\n",
                     frame ? qPrintable(frame->text()) : "no frame",
                     ended ? "ended" : "still editing");
        did = false;
    }
    delete mainView;
    vips_shutdown();
    return did ? 0 : 1;
}
