#include "ColorProfiles.h"

#include <lcms2.h>

#include <memory>

namespace {

struct ProfileCloser
{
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

} // namespace

namespace ColorProfiles {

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
    default:
        return false;
    }
}

} // namespace ColorProfiles
