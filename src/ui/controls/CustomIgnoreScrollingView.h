#pragma once
#include <QScrollArea>

/// A scroll area that never scrolls with the mouse wheel: wheel events go on to the enclosing
/// widgets (an outer scroll area scrolls instead).
class CustomIgnoreScrollingView : public QScrollArea
{
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void forwardWheel(QWheelEvent *event);
};
