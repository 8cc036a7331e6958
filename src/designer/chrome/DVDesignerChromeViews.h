#pragma once
#include <QList>

class QAbstractButton;
class QWidget;

/// The chrome round the canvas as the designer's main view holds it: the vertical and the
/// horizontal ruler and the floating tool palette with its tool buttons. The main view frames,
/// shows, fades and keeps them in place.
struct DVDesignerChromeViews
{
    QWidget *leftRulerView = nullptr;
    QWidget *topRulerView = nullptr;
    QWidget *instrumentsView = nullptr;
    /// The palette's buttons by tool number: 0 selection, 1 hand, 2 image frame, 3 text, 4 zoom
    /// (empty for a palette without them).
    QList<QAbstractButton *> toolButtons;
};
