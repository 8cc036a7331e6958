#pragma once
// Web pages in tests: the engine set up for a test process, scripts run and waited for, and a
// page's elements found where the user sees them.
#include <QPoint>
#include <QString>
#include <QVariant>

#include <functional>

class QWebEnginePage;
class QWebEngineView;
class QWidget;

/// Makes sure this process set the web engine up before its application existed.
void requireWebEngineSetUp();
/// The engine's view behind a page's view widget (null when the widget is none).
QWebEngineView *webEngineView(QWidget *view);
/// Runs the script in the page and waits for its result; invalid after `timeoutMs`.
QVariant runPageScript(QWebEnginePage *page, const QString &script, int timeoutMs = 10'000);
/// Waits until the script gives true in the page.
bool waitForPageCondition(QWebEnginePage *page, const QString &script, int timeoutMs = 20'000);
/// The centre of the element the selector finds, in the view's coordinates; (-1, -1) when none.
QPoint pageElementCenter(QWebEngineView *view, const QString &selector);
/// Clicks the element with the mouse, as the user does.
bool clickPageElement(QWebEngineView *view, const QString &selector);
/// Clicks the element until `done` holds (a click that reaches the view before the page is
/// drawn there is lost); false when it never does.
bool clickPageElementUntil(QWebEngineView *view, const QString &selector,
                           const std::function<bool()> &done, int attempts = 5);
/// The host name that never resolves in tests ("proofing.invalid").
inline constexpr const char *kUnresolvableTestHost = "proofing.invalid";
