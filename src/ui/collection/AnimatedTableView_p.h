#pragma once
// Shared by the source files of AnimatedTableView.
#include "AnimatedTableView.h"

#include <QWidget>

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
