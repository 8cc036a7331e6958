#pragma once
// Alerts of the real program as the screen shows them: whether a window was drawn, and a watch
// that looks at each alert as a user does before answering it.
#include "ScreenshotSupport.h"

#include <ui/controls/AlertWithHelpDialog.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

/// The share of the screen's pixels of a window, outside `covered`, that are the window's own
/// rendering: a window the program never painted shows black, or what was on the screen
/// before, on a virtual server without a compositor.
inline double menusOwnPixelsShare(const QImage &screen, const QImage &own, const QRect &covered = {})
{
    if (screen.isNull() || own.isNull())
        return 0.0;
    const QImage a = screen.convertToFormat(QImage::Format_RGB32);
    const QImage b = own.convertToFormat(QImage::Format_RGB32)
                         .scaled(a.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    qint64 same = 0;
    qint64 counted = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (covered.contains(x, y))
                continue;
            ++counted;
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            same += std::abs(qRed(p) - qRed(q)) < 24 && std::abs(qGreen(p) - qGreen(q)) < 24
                            && std::abs(qBlue(p) - qBlue(q)) < 24
                        ? 1
                        : 0;
        }
    }
    return counted == 0 ? 0.0 : double(same) / double(counted);
}

/// The share of the window's own ink (its pixels apart from its background: text, icon,
/// buttons' edges) that the screen shows; 0 when it has none.
inline double menusInkShare(const QImage &screen, const QImage &own)
{
    if (screen.isNull() || own.isNull())
        return 0.0;
    const QImage a = screen.convertToFormat(QImage::Format_RGB32);
    const QImage b = own.convertToFormat(QImage::Format_RGB32)
                         .scaled(a.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x)
            ++counts[b.pixel(x, y)];
    }
    QRgb background = 0;
    qint64 most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const auto distance = [](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
            + std::abs(qBlue(p) - qBlue(q));
    };
    qint64 ink = 0;
    qint64 shown = 0;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            if (distance(b.pixel(x, y), background) < 96)
                continue;
            ++ink;
            shown += distance(a.pixel(x, y), b.pixel(x, y)) < 72 ? 1 : 0;
        }
    }
    return ink == 0 ? 0.0 : double(shown) / double(ink);
}

/// How long a user looks at an alert before calling it undrawn. A drawn alert shows within a
/// second or so (more at twice the density on a loaded machine); one never painted stays black.
inline constexpr qint64 kLookMilliseconds = 5000;


/// What the screen showed of an alert of the program and of the window under it.
struct DrawnAlert
{
    QString text;
    QString informative;
    QPointer<QWidget> parent;
    /// The parent's address, kept after it has gone.
    const void *parentAddress = nullptr;
    QRect frame;
    /// After how many milliseconds since it came up the alert's own pixels were drawn; -1 when
    /// they were not while the user looked (kLookMilliseconds).
    qint64 drawnAfter = -1;
    QImage shown;
    /// The share of the window under it, outside the alert, that shows that window's own
    /// pixels; -1 without one.
    double underOwn = -1;
    QImage under;
};

/// What the screen shows of a rectangle in global coordinates: the X server's own pixels, from
/// the root window (a window that was never painted shows black, or what was there before).
inline QImage menusScreenPixels(const QRect &global)
{
    QScreen *screen = QGuiApplication::screenAt(global.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, global.x(), global.y(), global.width(), global.height()).toImage();
}

/// The share of what the screen shows of `under` (the part on the screen, outside `over` with
/// the frame the window manager puts around it, which it may not have told yet) that is that
/// window's own rendering; the screen's picture goes to `picture`.
inline double menusUnderOwnShare(QWidget *under, const QWidget *over, QImage *picture)
{
    const QRect visible = under->geometry() & under->screen()->geometry();
    *picture = menusScreenPixels(visible);
    const QImage own =
        under->grab(QRect(visible.topLeft() - under->geometry().topLeft(), visible.size())).toImage();
    const qreal ratio = picture->width() / qreal(qMax(1, visible.width()));
    const QRect overFrame = over->frameGeometry().united(over->geometry().adjusted(-8, -32, 8, 8));
    const QRect covered(QPoint(int((overFrame.x() - visible.x()) * ratio),
                               int((overFrame.y() - visible.y()) * ratio)),
                        overFrame.size() * ratio);
    return menusOwnPixelsShare(*picture, own, covered);
}

/// Watches for the program's alerts. When one comes up, reads what the screen shows of the window
/// `under` names (if any) outside the alert; then, as a user looks, what the screen shows of the
/// alert until it is the alert's own rendering or the user has looked long enough; keeps the pictures and
/// answers the alert with `answer`.
class DrawnAlertWatch
{
public:
    DrawnAlertWatch(QString name, std::function<void(AlertWithHelpDialog *)> answer,
                    std::function<QWidget *()> under = {})
        : m_name(std::move(name))
        , m_answer(std::move(answer))
        , m_under(std::move(under))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(25);
    }

    QList<DrawnAlert> seen;

private:
    QString picture() const
    {
        QDir().mkpath(QStringLiteral(FOLVARA_TEST_OUTPUT "/alerts-drawn"));
        return QStringLiteral("alerts-drawn/%1-%2").arg(m_name).arg(seen.size() + 1);
    }

    void look()
    {
        if (m_looking)
            return;
        AlertWithHelpDialog *box = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *candidate = qobject_cast<AlertWithHelpDialog *>(top);
                candidate && candidate->isVisible())
                box = candidate;
        }
        if (!box || box == m_answered)
            return;
        if (box != m_current) {
            m_current = box;
            m_since.start();
            m_pending = DrawnAlert();
            // The window under the alert, as the alert comes: drawn already, not black.
            if (QWidget *under = m_under ? m_under() : nullptr; under && under->isVisible())
                m_pending.underOwn = menusUnderOwnShare(under, box, &m_pending.under);
        }
        const QImage shown = menusScreenPixels(box->geometry());
        const QImage own = box->grab().toImage();
        // An unpainted window is white: the alert's text and icon must be on the screen too.
        const bool drawn = menusOwnPixelsShare(shown, own) > 0.9 && menusInkShare(shown, own) > 0.8;
        if (!drawn && m_since.elapsed() < kLookMilliseconds)
            return;
        m_looking = true;
        m_answered = box;
        DrawnAlert alert = m_pending;
        alert.text = box->text();
        alert.informative = box->informativeText();
        alert.parent = box->parentWidget();
        alert.parentAddress = box->parentWidget();
        alert.frame = box->frameGeometry();
        alert.drawnAfter = drawn ? m_since.elapsed() : -1;
        alert.shown = shown;
        const QString name = picture();
        keep(shown, name);
        if (!alert.under.isNull())
            keep(alert.under, name + QStringLiteral("-under"));
        seen.append(alert);
        const QPointer<AlertWithHelpDialog> guard(box);
        // The user has looked; then answers.
        QTest::qWait(200);
        if (guard)
            m_answer(guard);
        // An answer the alert did not take still ends it, so that the test goes on.
        if (guard && !QTest::qWaitFor([guard] { return !guard || !guard->isVisible(); }, 2000)
            && !guard->alertButtons().isEmpty())
            guard->alertButtons().first()->click();
        m_looking = false;
    }

    QString m_name;
    std::function<void(AlertWithHelpDialog *)> m_answer;
    std::function<QWidget *()> m_under;
    QTimer m_timer;
    QPointer<AlertWithHelpDialog> m_current;
    QPointer<AlertWithHelpDialog> m_answered;
    QElapsedTimer m_since;
    DrawnAlert m_pending;
    bool m_looking = false;
};
