/*
 * Measures each page of a tab widget, takes the widest and fixes the widget to that width plus
 * padding. Pages added later do not change it until fitTabView() runs again.
 */
#include "FittedTabView.h"

#include <QLayout>
#include <QTabWidget>

#include <cmath>

namespace {

constexpr int kTabViewPadding = 10;

double fittingWidth(QWidget *page)
{
    // Style and layout must be up to date first, or the size hints could describe the page before
    // either was applied.
    page->ensurePolished();
    if (QLayout *layout = page->layout())
        layout->activate();
    const QSize fitting =
        page->sizeHint().expandedTo(page->minimumSizeHint()).expandedTo(page->minimumSize());
    return std::max(0, fitting.width());
}

} // namespace

namespace FittedTabView {

int fittedTabViewWidth(const QList<double> &fittingWidths)
{
    int maximum = 0;
    for (const double width : fittingWidths) {
        if (width > maximum)
            maximum = static_cast<int>(std::trunc(width));
    }
    // Widths 80.9 and 64 give 80 + 10 = 90; an empty list gives 10.
    return maximum + kTabViewPadding;
}

void fitTabView(QTabWidget *tabView)
{
    if (!tabView)
        return;
    QList<double> widths;
    for (int i = 0; i < tabView->count(); ++i) {
        if (QWidget *page = tabView->widget(i))
            widths.append(fittingWidth(page));
    }
    tabView->setFixedWidth(fittedTabViewWidth(widths));
    tabView->updateGeometry();
    tabView->update();
}

} // namespace FittedTabView
