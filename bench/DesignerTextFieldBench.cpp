// One keystroke in the designer's in-place text field to its repaint: the key press and
// release delivered to the field over a text frame on a canvas, then the field painted. The
// anchor, in the same run and interleaved with it, is a plain QLineEdit of the same size and
// font. Goal: below 8 ms (median).
#include <designer/chrome/DVCutomTextField.h>
#include <designer/chrome/DVHotCornerGroup.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 400;
constexpr double kGoalMilliseconds = 8.0;

// Types one character (or takes it back, every other round) and paints the field at once.
double keystrokeMilliseconds(QLineEdit *field, int round)
{
    const bool back = round % 2 == 1;
    const int key = back ? Qt::Key_Backspace : Qt::Key_A;
    const QString text = back ? QString() : QStringLiteral("a");
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
    field->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("FOLVARA_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    QWidget canvas;
    canvas.resize(1200, 800);
    QFont typed(QStringLiteral("DejaVu Serif"));
    typed.setPixelSize(24);
    const QRect frame(300, 200, 420, 40);
    auto *field = new DVCutomTextField(&canvas);
    field->setGeometry(frame);
    field->setFont(typed);
    field->setText(QStringLiteral("Summer in Óbidos"));
    field->saveTextFieldStringState();
    auto corners = DVHotCornerGroup::addHotCorners(&canvas, frame);
    auto *anchor = new QLineEdit(&canvas);
    anchor->setGeometry(frame.translated(0, 100));
    anchor->setFont(typed);
    anchor->setText(field->text());
    canvas.show();
    QCoreApplication::processEvents();

    std::vector<double> fieldTimes;
    std::vector<double> anchorTimes;
    for (int round = 0; round < kRounds; ++round) {
        field->setFocus();
        QCoreApplication::processEvents();
        fieldTimes.push_back(keystrokeMilliseconds(field, round));
        anchor->setFocus();
        QCoreApplication::processEvents();
        anchorTimes.push_back(keystrokeMilliseconds(anchor, round));
    }
    const bool typedBack = field->text() == anchor->text()
                           && field->text() == QStringLiteral("Summer in Óbidos");
    const double fieldMedian = median(fieldTimes);
    const double anchorMedian = median(anchorTimes);
    std::printf("keystroke to repaint, median of %d interleaved rounds\n", kRounds);
    std::printf("  in-place text field: %.3f ms (goal < %.0f ms)\n", fieldMedian, kGoalMilliseconds);
    std::printf("  plain QLineEdit:     %.3f ms\n", anchorMedian);
    std::printf("  ratio:               %.2f\n", anchorMedian > 0 ? fieldMedian / anchorMedian : 0.0);
    std::printf("  verdict:             %s\n",
                fieldMedian < kGoalMilliseconds ? "goal met" : "goal missed");
    return typedBack ? 0 : 1;
}
