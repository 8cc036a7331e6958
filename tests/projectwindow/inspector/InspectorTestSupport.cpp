/*
 * Synthesises mouse input for inspector widgets and implements the longer recorder methods. A drag
 * is a press, evenly spaced moves and a release, each delivered synchronously, followed by one
 * pass of the event loop. The parameters delegate answers its queries by scanning its message
 * list, and the proofing page logs the spreads it is told to show.
 */
#include "InspectorTestSupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace InspectorTest {

namespace {

void sendInspectorMouse(QWidget *widget, QEvent::Type type, const QPointF &point,
                        Qt::MouseButtons buttons)
{
    const QPointF global = widget->mapToGlobal(point);
    // A move carries no causing button but still reports the left one as held in `buttons`, which
    // is how Qt tells a drag from hovering.
    QMouseEvent event(type, point, point, global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

void dragWidget(QWidget *widget, const QPointF &from, const QPointF &to, int steps)
{
    sendInspectorMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // With four steps from x 0 to x 40 the moves land on 10, 20, 30 and 40. With zero steps the
    // loop is skipped, so nothing is divided by zero.
    for (int i = 1; i <= steps; ++i)
        sendInspectorMouse(widget, QEvent::MouseMove, from + (to - from) * (double(i) / steps),
                           Qt::LeftButton);
    sendInspectorMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QApplication::processEvents();
}

void clickWidget(QWidget *widget, const QPointF &point)
{
    dragWidget(widget, point, point, 0);
}

QStringList RecordingParametersDelegate::names() const
{
    QStringList result;
    for (const ParametersMessage &message : messages)
        result.append(message.name);
    return result;
}

int RecordingParametersDelegate::count(const QString &name) const
{
    int n = 0;
    for (const ParametersMessage &message : messages)
        n += message.name == name ? 1 : 0;
    return n;
}

const ParametersMessage *RecordingParametersDelegate::last(const QString &name) const
{
    // Scans from the newest message. The returned pointer refers into `messages`, so a later
    // append can invalidate it.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if (it->name == name)
            return &*it;
    }
    return nullptr;
}

RecordingProofingPage::RecordingProofingPage()
    : m_widget(new QWidget)
{
    m_widget->setObjectName(QStringLiteral("recordingProofingPage"));
    m_widget->hide();
}

RecordingProofingPage::~RecordingProofingPage()
{
    // The QPointer is null if a parent has already destroyed the widget, and deleting null does
    // nothing.
    delete m_widget.data();
}

void RecordingProofingPage::selectedSpreadAtIndex(qint64 index)
{
    shownSpreads.append(QStringLiteral("index %1").arg(index));
}

void RecordingProofingPage::selectedSpreadWithUUID(const QString &uuid)
{
    shownSpreads.append(QStringLiteral("uuid ") + uuid);
}

} // namespace InspectorTest
