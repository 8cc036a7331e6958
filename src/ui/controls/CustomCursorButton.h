#pragma once
#include <QCursor>
#include <QPushButton>

#include <optional>

/// A button that shows its own pointer shape while the pointer is over it and gives back the
/// shape that was in force when the pointer leaves.
class CustomCursorButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    std::optional<QCursor> buttonCursor() const { return m_cursor; }
    void setButtonCursor(const std::optional<QCursor> &cursor) { m_cursor = cursor; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<QCursor> m_cursor;
    QCursor m_currentCursor;
    bool m_hadOwnCursor = false;
};
