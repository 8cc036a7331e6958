/*
 * Answers questions about raw ICC profile bytes by parsing them with lcms2. Each query opens its
 * own handle through openProfile and closes it on return, so no state is kept between calls. The
 * sRGB test compares colorants and sampled curves with a reference profile built by lcms2, while
 * the band check rests on profileSpace alone.
 */
#include "ColorProfiles.h"

#include <lcms2.h>

#include <cmath>
#include <memory>

namespace {

struct ProfileCloser
{
    // unique_ptr skips its deleter for a null handle, so a failed open is never closed.
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

Profile openProfile(const QByteArray &iccProfile)
{
    if (iccProfile.isEmpty())
        return nullptr;
    return Profile(
        cmsOpenProfileFromMem(iccProfile.constData(), cmsUInt32Number(iccProfile.size())));
}

bool near(double a, double b, double tolerance)
{
    return std::abs(a - b) <= tolerance;
}

bool sameColorant(cmsHPROFILE a, cmsHPROFILE b, cmsTagSignature tag)
{
    const auto *first = static_cast<const cmsCIEXYZ *>(cmsReadTag(a, tag));
    const auto *second = static_cast<const cmsCIEXYZ *>(cmsReadTag(b, tag));
    // Absolute, per XYZ component: a red X of 0.4375 against 0.4361 passes, 0.4390 does not.
    constexpr double kTolerance = 0.002;
    return first && second && near(first->X, second->X, kTolerance)
           && near(first->Y, second->Y, kTolerance) && near(first->Z, second->Z, kTolerance);
}

bool sameCurve(cmsHPROFILE a, cmsHPROFILE b, cmsTagSignature tag)
{
    const auto *first = static_cast<const cmsToneCurve *>(cmsReadTag(a, tag));
    const auto *second = static_cast<const cmsToneCurve *>(cmsReadTag(b, tag));
    if (!first || !second)
        return false;
    // Curves may be stored as parameters or as tables, so their outputs are compared rather than
    // their data. A pure 2.2 gamma stays within 0.004 up to x = 0.5 but fails at 0.75 (about 0.531
    // against 0.523).
    for (const float x : {0.02f, 0.1f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        if (!near(cmsEvalToneCurveFloat(first, x), cmsEvalToneCurveFloat(second, x), 0.004))
            return false;
    }
    return true;
}

} // namespace

namespace ColorProfiles {

bool isSRGB(const QByteArray &iccProfile)
{
    const Profile profile = openProfile(iccProfile);
    // The null test must come first, as the later calls use the handle. Requiring a matrix shaper
    // turns away RGB profiles based on lookup tables.
    if (!profile || cmsGetColorSpace(profile.get()) != cmsSigRgbData
        || !cmsIsMatrixShaper(profile.get()))
        return false;
    const Profile srgb(cmsCreate_sRGBProfile());
    for (const cmsTagSignature tag : {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                      cmsSigBlueColorantTag}) {
        if (!sameColorant(profile.get(), srgb.get(), tag))
            return false;
    }
    for (const cmsTagSignature tag : {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag}) {
        if (!sameCurve(profile.get(), srgb.get(), tag))
            return false;
    }
    return true;
}

ProfileSpace profileSpace(const QByteArray &iccProfile)
{
    const Profile profile = openProfile(iccProfile);
    if (!profile)
        return ProfileSpace::Invalid;
    switch (cmsGetColorSpace(profile.get())) {
    case cmsSigGrayData:
        return ProfileSpace::Gray;
    case cmsSigRgbData:
        return ProfileSpace::RGB;
    case cmsSigCmykData:
        return ProfileSpace::CMYK;
    default:
        return ProfileSpace::Other;
    }
}

QString profileDescription(const QByteArray &iccProfile)
{
    const Profile profile = openProfile(iccProfile);
    if (!profile)
        return {};
    wchar_t buffer[256] = {};
    // lcms2 takes the buffer size in bytes, not characters, and cuts a longer description to fit,
    // terminator included.
    const cmsUInt32Number length =
        cmsGetProfileInfo(profile.get(), cmsInfoDescription, "en", "US", buffer, sizeof buffer);
    if (length == 0)
        return {};
    return QString::fromWCharArray(buffer).trimmed();
}

bool profileFitsBands(const QByteArray &iccProfile, int colourBands)
{
    switch (profileSpace(iccProfile)) {
    case ProfileSpace::Gray:
        return colourBands == 1;
    case ProfileSpace::RGB:
        return colourBands == 3;
    case ProfileSpace::CMYK:
        return colourBands == 4;
    // Invalid and Other fit no band count, so an empty profile gives false.
    default:
        return false;
    }
}

} // namespace ColorProfiles
