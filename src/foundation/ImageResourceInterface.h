#pragma once
#include <QSizeF>
#include <QString>
#include <QStringList>

/// What the foundation and the clipboard read of one imported image of a project's image
/// library. The image library's resource implements it.
class ImageResourceInterface
{
public:
    virtual ~ImageResourceInterface() = default;

    virtual QString uuid() const = 0;
    virtual QString pathToOriginalFile() const = 0;
    virtual bool isLandscape() const = 0;
    /// Detected faces as rectangle texts ("{{10, 20}, {30, 40}}") in the coordinates of the
    /// large cached version, origin at the lower left; empty when none was found.
    virtual QStringList faceFrames() const = 0;
    /// Size in points of the large cached version (loaded from the image cache on first use).
    virtual QSizeF bigImageSize() const = 0;
};
