#pragma once
#include "CustomButtonCell.h"

/// A skinned cell whose skin is one whole image per state ("<base>_normal" and so on),
/// stretched over the button.
class SingleBackgroundCustomButtonCell : public CustomButtonCell
{
public:
    void updateImagesWithName(const QString &nameWithState) override;
    void drawBezel(QPainter *painter, const QRectF &frame) const override;
    const QPixmap &activeImage() const { return m_activeImage; }

private:
    QPixmap m_activeImage;
};
