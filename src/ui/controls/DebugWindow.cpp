/*
 * Shows read-only text in a top-level window and registers the interface that builds both debug
 * windows. displayInfo() turns a value into indented text with descriptionOf() and hands it to
 * displayStringInfo(), which fills the text view. The loader registers the interface on first use
 * and then asks for a fresh window.
 */
#include "DebugWindow.h"

#include "DebugHintWindow.h"

#include <foundation/NibLoader.h>

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
constexpr const char *kInterfaceName = "DebugWindow";
bool s_registered = false;
} // namespace

DebugWindow::DebugWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("DebugWindow"));
    setWindowTitle(QStringLiteral("Debug"));
    m_debugTextView = new QPlainTextEdit(this);
    m_debugTextView->setObjectName(QStringLiteral("debugTextView"));
    m_debugTextView->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_debugTextView);
    resize(480, 320);
}

void DebugWindow::displayInfo(const QVariant &object)
{
    displayStringInfo(descriptionOf(object));
}

void DebugWindow::displayStringInfo(const QString &text)
{
    // Text sent to a hidden window is dropped, not kept for later, so callers must show the window
    // first.
    if (!isVisible())
        return;
    m_debugTextView->setPlainText(text);
}

// Recurses into maps and lists, one indent level (four spaces) deeper each time. A map with a = 1
// at indent 0 gives "{", then "    a = 1;", then "}". Only the closing bracket gets the outer
// indent, because the opening one continues the caller's line. Map entries come out in key order.
QString DebugWindow::descriptionOf(const QVariant &value, int indent)
{
    const QString inner(4 * (indent + 1), QLatin1Char(' '));
    const QString outer(4 * indent, QLatin1Char(' '));
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QString text = QStringLiteral("{\n");
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            text += inner + it.key() + QStringLiteral(" = ") + descriptionOf(it.value(), indent + 1)
                    + QStringLiteral(";\n");
        return text + outer + QLatin1Char('}');
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        QStringList items;
        for (const QVariant &item : list)
            items.append(inner + descriptionOf(item, indent + 1));
        return QStringLiteral("(\n") + items.join(QStringLiteral(",\n")) + QLatin1Char('\n') + outer
               + QLatin1Char(')');
    }
    case QMetaType::UnknownType:
        return QStringLiteral("(null)");
    // Types that QVariant cannot convert to a string come out as empty text.
    default:
        return value.toString();
    }
}

void DebugWindow::registerInterfaceFile()
{
    // Set here and not in the Once variant, so a direct call also keeps the loaders from
    // registering again.
    s_registered = true;
    NibLoader::registerNib(QString::fromLatin1(kInterfaceName), [] {
        return QList<QObject *>{new DebugWindow, new DebugHintWindow};
    });
}

void DebugWindow::registerInterfaceFileOnce()
{
    if (!s_registered)
        registerInterfaceFile();
}

DebugWindow *DebugWindow::loadDebugWindow()
{
    registerInterfaceFileOnce();
    return qobject_cast<DebugWindow *>(NibLoader::loadNibWithName(
        QString::fromLatin1(kInterfaceName), DebugWindow::staticMetaObject));
}
