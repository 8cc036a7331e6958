#pragma once
#include <QByteArray>
#include <QString>

/// Checks of ICC colour profiles (lcms2).
namespace ColorProfiles {

enum class ProfileSpace { Invalid, Gray, RGB, CMYK, Other };

/// The colour space of the profile's data; Invalid when the bytes do not form a profile.
ProfileSpace profileSpace(const QByteArray &iccProfile);
/// The profile's English description; empty for an invalid profile or one without.
QString profileDescription(const QByteArray &iccProfile);
/// An RGB matrix profile with the sRGB primaries, white and tone curve (whatever its name says):
/// its values need no conversion to be shown as sRGB.
bool isSRGB(const QByteArray &iccProfile);
/// Whether the profile can describe an image of that many colour bands (alpha not counted).
bool profileFitsBands(const QByteArray &iccProfile, int colourBands);

} // namespace ColorProfiles
