#pragma once
#include <album/AlbumImageLookup.h>

class FVProjectDocument;

/// The project's image library as its album sees it.
class ProjectImageLookup final : public AlbumImageLookup
{
public:
    explicit ProjectImageLookup(const FVProjectDocument &document)
        : m_document(document)
    {
    }

    const ImageResourceInterface *imageResourceWithUUID(const QString &uuid) const override;
    /// The large cached version can be read (it is read on first use).
    bool isBigImageAvailable(const QString &uuid) const override;
    std::optional<QString> uuidForFullPathToImage(const QString &path) const override;

private:
    const FVProjectDocument &m_document;
};
