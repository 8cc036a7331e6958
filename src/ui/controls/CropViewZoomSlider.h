#pragma once
#include "ZoomSlider.h"

/// The inspector's skinned slider: type 0 the crop-view images, type 1 the white flat images.
class CropViewZoomSlider : public ZoomSlider
{
    Q_OBJECT
public:
    using ZoomSlider::ZoomSlider;

    void customInit() override;
    quint64 type() const { return m_type; }
    /// Another type than the current one loads its images; unknown types keep the images.
    void setType(quint64 type);

    static ZoomSliderCell::ImageSet imageSetOfType(quint64 type);

private:
    quint64 m_type = 0;
};
