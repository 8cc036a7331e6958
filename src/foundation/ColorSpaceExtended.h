#pragma once
#include <QColorSpace>
#include <QImage>
#include <QString>

/// The named RGB working spaces that exports offer, each with its ICC profile among the
/// program's resources. Usable on any thread.
namespace ColorSpaceExtended {

/// Numbers of the named spaces; any other number means sRGB.
enum NamedColorSpace : quint32 {
    NamedColorSpaceSRGB = 1,
    NamedColorSpaceAdobeRGB1998 = 2,
    NamedColorSpaceProPhotoRGB = 3,
    NamedColorSpaceColorMatchRGB = 4,
    NamedColorSpaceAppleRGB = 5,
};

/// "sRGB", "Adobe RGB 1998", "ProPhoto RGB", "ColorMatch RGB", "Apple RGB" (case-sensitive).
QString nameOfColorSpace(quint32 number);

QColorSpace colorSpaceFromEnum(quint32 number);
/// Any name outside the table (in any other spelling or case) means sRGB.
QColorSpace colorSpaceFromString(const QString &name);

/// Made anew from the profile resource on every call; a missing or unreadable profile is a
/// broken installation and goes through the assertion routine.
QColorSpace proPhotoRGBSpace();
QColorSpace colorMatchRGBSpace();
QColorSpace appleRGBSpace();

/// The file of the name's profile resource (the sRGB profile for any other name); empty when
/// the resource is missing.
QString pathToICCProfile(const QString &name);

/// Tags the bitmap with the ICC data of the named space; the pixels are not converted.
void assignColorProfile(QImage &bitmap, const QString &profileName);
void assignColorProfile(QImage &bitmap, const QColorSpace &profile);

} // namespace ColorSpaceExtended
