// The entry of the sharpening module.
#include "SharpeningModule_p.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

extern "C" __attribute__((visibility("default"))) bool folvaraUnsharpMask(unsigned char *bits,
                                                                          int width, int height,
                                                                          std::size_t bytesPerLine,
                                                                          double intensity,
                                                                          double radius)
{
    try {
        // Wraps the caller's buffer without copying it, so the later writes into pixels change the
        // picture itself.
        cv::Mat pixels(height, width, CV_8UC4, bits, bytesPerLine);
        cv::Mat alpha;
        // The blur and the sum run over all four channels, so alpha is saved here and put back
        // last.
        cv::extractChannel(pixels, alpha, 3);
        cv::Mat blurred;
        cv::GaussianBlur(pixels, blurred, cv::Size(0, 0), radius, radius, cv::BORDER_REPLICATE);
        // With intensity 0.5, a value of 100 over a blur of 80 gives 150 - 40 = 110; results
        // saturate at 0 and 255.
        cv::addWeighted(pixels, 1.0 + intensity, blurred, -intensity, 0.0, pixels);
        cv::insertChannel(alpha, pixels, 3);
        return true;
    } catch (...) {
        // Nothing may cross into the host.
        return false;
    }
}
