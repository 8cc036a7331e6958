#include "ColorSpaceExtended.h"

#include <platform/Assert.h>
#include <platform/ResourceLocator.h>

#include <QFile>

namespace {

struct NamedSpace
{
    quint32 number;
    const char *name;
    const char *resource;
    const char *type;
};

constexpr NamedSpace kSpaces[] = {
    {ColorSpaceExtended::NamedColorSpaceSRGB, "sRGB", "sRGB", "icc"},
    {ColorSpaceExtended::NamedColorSpaceAdobeRGB1998, "Adobe RGB 1998", "AdobeRGB1998", "icc"},
    {ColorSpaceExtended::NamedColorSpaceProPhotoRGB, "ProPhoto RGB", "ProPhoto", "icm"},
    {ColorSpaceExtended::NamedColorSpaceColorMatchRGB, "ColorMatch RGB", "ColorMatchRGB", "icc"},
    {ColorSpaceExtended::NamedColorSpaceAppleRGB, "Apple RGB", "AppleRGB", "icc"},
};

const NamedSpace &spaceWithNumber(quint32 number)
{
    for (const NamedSpace &space : kSpaces) {
        if (space.number == number)
            return space;
    }
    return kSpaces[0];
}

const NamedSpace &spaceWithName(const QString &name)
{
    for (const NamedSpace &space : kSpaces) {
        if (name == QLatin1String(space.name))
            return space;
    }
    return kSpaces[0];
}

QColorSpace spaceFromResource(const NamedSpace &space)
{
    const QString path = ResourceLocator::pathForResource(QString::fromLatin1(space.resource),
                                                          QString::fromLatin1(space.type));
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QColorSpace::fromIccProfile(file.readAll());
}

QColorSpace requiredSpaceFromResource(quint32 number, const char *description)
{
    QColorSpace space = spaceFromResource(spaceWithNumber(number));
    FV_ASSERT(space.isValid(), QString::fromLatin1(description));
    return space;
}

} // namespace

namespace ColorSpaceExtended {

QString nameOfColorSpace(quint32 number)
{
    return QString::fromLatin1(spaceWithNumber(number).name);
}

QColorSpace colorSpaceFromEnum(quint32 number)
{
    switch (spaceWithNumber(number).number) {
    case NamedColorSpaceAdobeRGB1998: {
        // The profile the exports embed; Qt's own definition of the same space otherwise.
        const QColorSpace space = spaceFromResource(spaceWithNumber(number));
        return space.isValid() ? space : QColorSpace(QColorSpace::AdobeRgb);
    }
    case NamedColorSpaceProPhotoRGB:
        return proPhotoRGBSpace();
    case NamedColorSpaceColorMatchRGB:
        return colorMatchRGBSpace();
    case NamedColorSpaceAppleRGB:
        return appleRGBSpace();
    default: {
        const QColorSpace space = spaceFromResource(kSpaces[0]);
        return space.isValid() ? space : QColorSpace(QColorSpace::SRgb);
    }
    }
}

QColorSpace colorSpaceFromString(const QString &name)
{
    return colorSpaceFromEnum(spaceWithName(name).number);
}

QColorSpace proPhotoRGBSpace()
{
    return requiredSpaceFromResource(NamedColorSpaceProPhotoRGB,
                                     "Could not load ProPhotoRGB color space");
}

QColorSpace colorMatchRGBSpace()
{
    return requiredSpaceFromResource(NamedColorSpaceColorMatchRGB,
                                     "Could not load ColorMatchRGB color space");
}

QColorSpace appleRGBSpace()
{
    return requiredSpaceFromResource(NamedColorSpaceAppleRGB,
                                     "Could not load AppleRGB color space");
}

QString pathToICCProfile(const QString &name)
{
    const NamedSpace &space = spaceWithName(name);
    return ResourceLocator::pathForResource(QString::fromLatin1(space.resource),
                                            QString::fromLatin1(space.type));
}

void assignColorProfile(QImage &bitmap, const QString &profileName)
{
    assignColorProfile(bitmap, colorSpaceFromString(profileName));
}

void assignColorProfile(QImage &bitmap, const QColorSpace &profile)
{
    if (bitmap.isNull() || !profile.isValid())
        return;
    bitmap.setColorSpace(profile);
}

} // namespace ColorSpaceExtended
