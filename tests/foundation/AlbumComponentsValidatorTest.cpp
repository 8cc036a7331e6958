#include <foundation/AlbumComponentsValidator.h>
#include <foundation/DefaultsCenter.h>

#include "TestEnvironment.h"

#include <gtest/gtest.h>

TEST(AlbumComponentsValidatorTest, FactorBelowThresholdPercentageIsNormal)
{
    const struct
    {
        double factor;
        double threshold;
        bool normal;
    } cases[] = {
        {1.49, 150, true}, {1.5, 150, false},  {1.51, 150, false}, {0.5, 150, true},
        {1.0, 100, false}, {0.999, 100, true}, {2.0, 0, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AlbumComponentsValidator::isOutputImageQualityNormal(c.factor, c.threshold),
                  c.normal)
            << c.factor << " against " << c.threshold;
    }
}

TEST(AlbumComponentsValidatorTest, ThresholdComesFromTheSetting)
{
    const ScopedFolvaraHome home;
    DefaultsCenter &defaults = DefaultsCenter::sharedInstance();
    const double previous = defaults.imageScaleFactorThreshold();
    defaults.setImageScaleFactorThreshold(150);
    EXPECT_TRUE(AlbumComponentsValidator::isOutputImageQualityNormal(1.49));
    EXPECT_FALSE(AlbumComponentsValidator::isOutputImageQualityNormal(1.5));
    defaults.setImageScaleFactorThreshold(200);
    EXPECT_TRUE(AlbumComponentsValidator::isOutputImageQualityNormal(1.5));
    defaults.setImageScaleFactorThreshold(previous);
}
