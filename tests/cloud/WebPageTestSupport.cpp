#include "WebPageTestSupport.h"

#include <LocalHttpServer.h>

#include <QCoreApplication>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

namespace {

// Before main: the flags are read when the engine starts. The sandbox cannot run as root; the
// unresolvable host fails at once instead of asking DNS.
const bool webPageTestSetUp = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            QByteArray("--disable-gpu --no-sandbox --host-resolver-rules=\"MAP ")
                + kUnresolvableTestHost + " ~NOTFOUND\"");
    qputenv("QT_QUICK_BACKEND", "software"); // the OpenGL path crashes under a virtual X server
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

} // namespace

void requireWebEngineSetUp()
{
    Q_ASSERT(webPageTestSetUp);
}

QWebEngineView *webEngineView(QWidget *view)
{
    return qobject_cast<QWebEngineView *>(view);
}

QVariant runPageScript(QWebEnginePage *page, const QString &script, int timeoutMs)
{
    // The answer may come after the wait gave up: it must not land in a finished frame.
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [result](const QVariant &value) { *result = value; });
    waitUntil([&result] { return result->has_value(); }, timeoutMs);
    return result->value_or(QVariant());
}

bool waitForPageCondition(QWebEnginePage *page, const QString &script, int timeoutMs)
{
    return waitUntil([&] { return runPageScript(page, script, 2'000).toBool(); }, timeoutMs);
}

QPoint pageElementCenter(QWebEngineView *view, const QString &selector)
{
    const QVariant rect = runPageScript(
        view->page(),
        QStringLiteral("(function(){var e=document.querySelector(%1); if(!e) return null;"
                       "var r=e.getBoundingClientRect(); return [r.left+r.width/2, r.top+r.height/2];})()")
            .arg(QStringLiteral("'%1'").arg(selector)));
    const QVariantList point = rect.toList();
    if (point.size() != 2)
        return {-1, -1};
    const qreal zoom = view->zoomFactor();
    return QPoint(int(point.at(0).toDouble() * zoom), int(point.at(1).toDouble() * zoom));
}

bool clickPageElement(QWebEngineView *view, const QString &selector)
{
    const QPoint point = pageElementCenter(view, selector);
    if (point.x() < 0)
        return false;
    QWidget *target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
    return true;
}

bool clickPageElementUntil(QWebEngineView *view, const QString &selector,
                           const std::function<bool()> &done, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (clickPageElement(view, selector) && waitUntil(done, 3'000))
            return true;
    }
    return false;
}
