#pragma once
// Shared by the source files of AnimatedTableView.
#include "AnimatedTableView.h"

#include <QRect>
#include <QRectF>
#include <QWidget>

namespace AnimatedTableViewPrivate {
/// A cell frame in whole pixels; each edge is rounded on its own.
QRect pixelRect(const QRectF &rect);
} // namespace AnimatedTableViewPrivate

/// Drawn over the cells: the rubber band and the pile of dragged files.
class AnimatedTableView::Overlay : public QWidget
{
public:
    explicit Overlay(AnimatedTableView *table);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AnimatedTableView *m_table; // not owned: the parent
};
