#pragma once
#include <QObject>

class QPushButton;
class QWidget;

/// Return and Enter press the default button of a plain window (not a dialog, where Qt does it
/// already) once no field of the window has taken the key. Owned by the window.
class DefaultButtonKeys final : public QObject
{
public:
    static void install(QWidget *window);
    /// The shown, enabled default button of the window; null when it shows none.
    static QPushButton *defaultButtonOf(const QWidget *window);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DefaultButtonKeys(QWidget *window);
};
