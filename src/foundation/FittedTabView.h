#pragma once
#include <QList>

class QTabWidget;

/// Sizing a tab widget to its widest page.
namespace FittedTabView {

/// The widest fitting width, each truncated to whole points, plus 10 points.
int fittedTabViewWidth(const QList<double> &fittingWidths);

/// Fixes the tab widget's width to the widest fitting width of its pages plus 10 points.
/// Main thread only; windows call it once while they are set up.
void fitTabView(QTabWidget *tabView);

} // namespace FittedTabView
