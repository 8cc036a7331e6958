#pragma once
#include <QFrame>

/// A borderless box that draws a one-point separator line across its middle.
class HorizontalSplitterBox : public QFrame
{
    Q_OBJECT
public:
    explicit HorizontalSplitterBox(QWidget *parent = nullptr);

    /// The line for a box of that size: full width, one point high at ceil((height - 1) / 2).
    static QRectF lineRect(const QRectF &rect, qreal height);
    /// Light grey, 217/255 in each channel (the standard label colour 12).
    static QColor lineColor();

protected:
    void paintEvent(QPaintEvent *event) override;
};
