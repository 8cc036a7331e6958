#pragma once
#include <QHash>

#include <memory>
#include <optional>

class AlbumManager;
class FVProjectDocument;
class UAFSerializerFactory;

/// The state of one write of the tree: the factory of its format version and the document.
/// Lives for that write; the writers hold it without owning it.
class UAFSerializerContext
{
public:
    UAFSerializerContext();
    ~UAFSerializerContext();
    UAFSerializerContext(const UAFSerializerContext &) = delete;
    UAFSerializerContext &operator=(const UAFSerializerContext &) = delete;

    UAFSerializerFactory *factory() const { return m_factory.get(); }
    void setFactory(std::unique_ptr<UAFSerializerFactory> factory);
    FVProjectDocument *projectDocument() const { return m_projectDocument; }
    void setProjectDocument(FVProjectDocument *document) { m_projectDocument = document; }
    /// The gap rescale coefficient of an album as its file stores it, once worked out in this
    /// write (UAFDataConvertors).
    std::optional<double> gapRescaleOfStoredAlbum(const AlbumManager *album) const
    {
        const auto found = m_gapRescales.constFind(album);
        return found == m_gapRescales.constEnd() ? std::nullopt : std::optional<double>(*found);
    }
    void setGapRescaleOfStoredAlbum(const AlbumManager *album, double coefficient)
    {
        m_gapRescales.insert(album, coefficient);
    }

private:
    std::unique_ptr<UAFSerializerFactory> m_factory;
    FVProjectDocument *m_projectDocument = nullptr; // not owned
    QHash<const AlbumManager *, double> m_gapRescales;
};
