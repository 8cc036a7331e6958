#pragma once
#include "SGDCollectionDrawDelegate.h"

#include <QList>
#include <QRectF>
#include <QWidget>

/// The view behind the spread grid. Its owner lays it out 11 points beyond the grid's scroll
/// view on every side and makes it the grid's draw delegate; during a drag it paints a column
/// of grey dots at the gap where the spreads would land. Its own coordinates grow upwards (the
/// dots are kept that way); painting turns them into the widget's.
class SGDCollectionBackgroundView : public QWidget, public SGDCollectionDrawDelegate
{
    Q_OBJECT
public:
    explicit SGDCollectionBackgroundView(QWidget *parent = nullptr);

    /// `count` dots 8 points apart, centred on the height `point.y()` counted from the top edge.
    void drawDropIndictorsCountOnPoint(qint64 count, const QPointF &point) override;
    void removeDropIndicators() override;
    /// The dots in the view's upward-growing coordinates, 4 points across each.
    const QList<QRectF> &dropIndicators() const { return m_dropIndicators; }
    static QColor dropIndicatorColor() { return QColor(115, 115, 115); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QRectF> m_dropIndicators;
};
