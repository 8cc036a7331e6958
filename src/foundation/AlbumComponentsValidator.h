#pragma once

/// Whether an image is enlarged too much for print.
class AlbumComponentsValidator
{
public:
    /// True exactly when `factor` (how much the image is enlarged for output) is below the
    /// setting `imageScaleFactorThreshold` (a percentage) divided by 100.
    static bool isOutputImageQualityNormal(double factor);
    static bool isOutputImageQualityNormal(double factor, double thresholdPercentage);
};
