#include "AlbumComponentsValidator.h"

#include "DefaultsCenter.h"

bool AlbumComponentsValidator::isOutputImageQualityNormal(double factor)
{
    return isOutputImageQualityNormal(factor,
                                      DefaultsCenter::sharedInstance().imageScaleFactorThreshold());
}

bool AlbumComponentsValidator::isOutputImageQualityNormal(double factor, double thresholdPercentage)
{
    return factor < thresholdPercentage / 100.0;
}
