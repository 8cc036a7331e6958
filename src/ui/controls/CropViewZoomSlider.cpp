/*
 * Maps a type number to a set of skin image names and loads the set into the slider's cell when
 * the type changes.
 */
#include "CropViewZoomSlider.h"

ZoomSliderCell::ImageSet CropViewZoomSlider::imageSetOfType(quint64 type)
{
    // The fill and the background share their images here, so the part before the knob looks like
    // the rest.
    if (type == 1)
        return {.fillLeft = QStringLiteral("slider_flat_white_bg_left"),
                .fillCenter = QStringLiteral("slider_flat_white_bg_center"),
                .backgroundLeft = QStringLiteral("slider_flat_white_bg_left"),
                .backgroundCenter = QStringLiteral("slider_flat_white_bg_center"),
                .backgroundRight = QStringLiteral("slider_flat_white_bg_right"),
                .knob = QStringLiteral("slider_light_btn")};
    return {.fillLeft = QStringLiteral("crop_view_slider_fill_left"),
            .fillCenter = QStringLiteral("crop_view_slider_fill_center"),
            .backgroundLeft = QStringLiteral("crop_view_slider_bg_left"),
            .backgroundCenter = QStringLiteral("crop_view_slider_bg_center"),
            .backgroundRight = QStringLiteral("crop_view_slider_bg_right"),
            .knob = QStringLiteral("slider_knob")};
}

void CropViewZoomSlider::customInit()
{
    // Loaded directly, since setType(0) returns early while the type is already 0.
    m_cell.setImages(imageSetOfType(0), 0);
    m_type = 0;
    update();
}

void CropViewZoomSlider::setType(quint64 type)
{
    if (type == m_type)
        return;
    m_type = type;
    // imageSetOfType answers with the crop-view set for anything but 1, so without this check type
    // 5 would replace the current images.
    if (type == 0 || type == 1)
        m_cell.setImages(imageSetOfType(type), 0);
    update();
}
