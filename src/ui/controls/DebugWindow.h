#pragma once
#include <QVariant>
#include <QWidget>

class QPlainTextEdit;

/// A window with one text view that shows a text or the description of a value: the
/// application's project-timers window and the project window's debug windows.
class DebugWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit DebugWindow(QWidget *parent = nullptr);

    QPlainTextEdit *debugTextView() const { return m_debugTextView; }

    /// While the window is visible, replaces the whole text with the value's description.
    void displayInfo(const QVariant &object);
    /// While the window is visible, replaces the whole text.
    void displayStringInfo(const QString &text);

    /// A new window from the interface "DebugWindow" (every call loads a new copy; the caller
    /// owns it); null, logged and reported, when the interface cannot be loaded.
    static DebugWindow *loadDebugWindow();
    /// The description of a value as the debug windows show it: texts as they are, lists in
    /// parentheses, dictionaries in braces with "key = value;" lines.
    static QString descriptionOf(const QVariant &value, int indent = 0);
    /// Registers the interface "DebugWindow" (both debug windows).
    static void registerInterfaceFile();
    /// The same unless it was done before in this run; the loaders call it.
    static void registerInterfaceFileOnce();

private:
    QPlainTextEdit *m_debugTextView = nullptr; // child
};
