#pragma once
#include <QWidget>

/// The content widget of a scroll area (top-down, as every widget) that can size itself to
/// the subviews it holds.
class ScrollContentView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    /// Takes the height of its lowest visible subview, at least the enclosing scroll area's
    /// height, then moves all subviews up so that the highest starts at y 0.
    void adjustViewHeightToContent();
    static bool isFlipped() { return true; }
};
