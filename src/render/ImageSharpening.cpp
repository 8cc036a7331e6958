#include "ImageSharpening.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace ImageSharpening {

QImage unsharpMask(const QImage &image, float intensity, float radius)
{
    if (image.isNull() || !(intensity > 0.0f) || !(radius > 0.0f) || !std::isfinite(intensity)
        || !std::isfinite(radius))
        return image;
    const QImage::Format format = image.format();
    // Blending the colour of pixels that are partly transparent needs it unpremultiplied.
    QImage work = image.convertToFormat(QImage::Format_ARGB32);
    cv::Mat pixels(work.height(), work.width(), CV_8UC4, work.bits(), size_t(work.bytesPerLine()));
    cv::Mat alpha;
    cv::extractChannel(pixels, alpha, 3);
    cv::Mat blurred;
    cv::GaussianBlur(pixels, blurred, cv::Size(0, 0), double(radius), double(radius),
                     cv::BORDER_REPLICATE);
    cv::addWeighted(pixels, 1.0 + double(intensity), blurred, -double(intensity), 0.0, pixels);
    cv::insertChannel(alpha, pixels, 3);
    QImage result = work.convertToFormat(format);
    result.setColorSpace(image.colorSpace());
    result.setDotsPerMeterX(image.dotsPerMeterX());
    result.setDotsPerMeterY(image.dotsPerMeterY());
    return result;
}

} // namespace ImageSharpening
