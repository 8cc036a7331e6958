#pragma once
#include <QString>

#include <optional>

class ImageResourceInterface;

/// What the album asks of its project's image library: the image behind an identifier, as the
/// clipboard reads it too. The image library implements it (the album sits above the images
/// layer only through this interface). An absent lookup, or an identifier it does not know,
/// means "no image": the album then does nothing or takes zero.
class AlbumImageLookup
{
public:
    virtual ~AlbumImageLookup() = default;
    /// The imported image with that identifier, or null. The pointer stays valid while the
    /// image stays in the library; callers do not keep it.
    virtual const ImageResourceInterface *imageResourceWithUUID(const QString &uuid) const = 0;
    /// True when the image's large cached version is there to measure faces against.
    virtual bool isBigImageAvailable(const QString &uuid) const = 0;
    /// The identifier of the project's image imported from that original file; none when the
    /// project has no such image (pasted images find their image in this project by it).
    virtual std::optional<QString> uuidForFullPathToImage(const QString &path) const = 0;
};
