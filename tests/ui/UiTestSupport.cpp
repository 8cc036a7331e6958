/*
 * Gives widget tests control over things that are normally global or timed: a clock moved by hand,
 * an image folder, the beep handler, offscreen drawing and pointer events. ScopedImageResources
 * and BeepCounter change process-wide state in their constructors and undo it in their
 * destructors, so they must live as long as the widgets that depend on them. The free functions
 * keep no state and act on the widget or image passed in.
 */
#include "UiTestSupport.h"

#include <platform/ResourceLocator.h>
#include <ui/controls/SystemBeep.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QPainter>
#include <QWidget>

// Starting again replaces both the delay and the callback, so a pending timeout is dropped.
void ManualControlTimer::start(int milliseconds, std::function<void()> timeout)
{
    m_active = true;
    m_remaining = milliseconds;
    m_timeout = std::move(timeout);
}

void ManualControlTimer::advance(int milliseconds)
{
    if (!m_active)
        return;
    m_remaining -= milliseconds;
    // Reaching exactly zero counts as the end: start(100), advance(60) leaves 40, and advance(40)
    // then fires.
    if (m_remaining > 0)
        return;
    // Cleared before the call, so the callback already sees an inactive timer and a later
    // advance() cannot fire it twice.
    m_active = false;
    if (m_timeout)
        m_timeout();
}

ScopedImageResources::ScopedImageResources()
    : m_previous(ResourceLocator::resourceDirectory())
{
    // QImage::save() creates no folders, so "Images" has to exist before writeImage() runs.
    QDir(m_dir.path()).mkpath(QStringLiteral("Images"));
    ResourceLocator::setResourceDirectory(m_dir.path());
}

ScopedImageResources::~ScopedImageResources()
{
    ResourceLocator::setResourceDirectory(m_previous);
}

void ScopedImageResources::writeImage(const QString &name, QSize size, const QColor &color,
                                      bool withDense)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    image.save(m_dir.filePath(QStringLiteral("Images/") + name + QStringLiteral(".png")));
    if (withDense) {
        QImage dense(size * 2, QImage::Format_ARGB32);
        dense.fill(color);
        dense.save(m_dir.filePath(QStringLiteral("Images/") + name + QStringLiteral("@2x.png")));
    }
}

void ScopedImageResources::writeSkin(
    const QString &baseName, QSize capSize,
    const std::function<QColor(const QString &state, const QString &part)> &colorOf)
{
    // Centre pieces are one pixel wide and as high as the caps, with names such as
    // "base_hover_center".
    for (const QString &state :
         {QStringLiteral("normal"), QStringLiteral("hover"), QStringLiteral("active")})
        for (const QString &part :
             {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")})
            writeImage(baseName + QLatin1Char('_') + state + QLatin1Char('_') + part,
                       part == QLatin1String("center") ? QSize(1, capSize.height()) : capSize,
                       colorOf(state, part));
}

BeepCounter::BeepCounter()
    : m_count(std::make_shared<int>(0))
{
    // The handler holds its own share of the counter, so the int stays valid for as long as the
    // handler exists.
    SystemBeep::setBeepHandler([count = m_count] { ++*count; });
}

BeepCounter::~BeepCounter()
{
    SystemBeep::setBeepHandler({});
}

QImage renderWidget(QWidget *widget, qreal devicePixelRatio)
{
    // A 100 x 20 widget at ratio 2 needs 200 x 40 pixels; the ratio set on the image keeps
    // painting in widget points.
    QImage image(widget->size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    // Without DrawWindowBackground, pixels that the widget does not paint stay transparent.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool isUniform(const QImage &image)
{
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

void sendEnter(QWidget *widget, QPointF at)
{
    QEnterEvent enter(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}
