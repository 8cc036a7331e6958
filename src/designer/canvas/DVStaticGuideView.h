#pragma once
#include "DVRootLayer.h"

#include <designer/objects/DVStaticGuide.h>

/// The item of one user guide: a one-point line along the guide in a band 4 points thicker,
/// stacked above every frame, cyan while selected. Main thread only.
class DVStaticGuideView final : public DVRootLayer
{
    Q_OBJECT
public:
    explicit DVStaticGuideView(QGraphicsItem *parent = nullptr);

    bool joinedSelection() const override { return false; }

    /// The model guide; setting it makes this item the guide's view.
    DVStaticGuidePtr staticGuide() const;
    void setStaticGuide(const DVStaticGuidePtr &guide);
    QColor guideColor() const { return m_guideColor; }
    void setGuideColor(const QColor &color);

    void designerObjectDidUpdateParameters(DVObject *object, bool shouldIgnoreSignal) override;
    /// The line inside the band.
    QRectF lineRect() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

private:
    QColor m_guideColor;
};
