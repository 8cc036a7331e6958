#pragma once
#include <QPointer>
#include <QString>

#include <memory>

class AlbumManager;
class FVProjectDocument;
class UAFDeserializerFactory;

/// The state of one read of the tree: the factory of the file's format version and the target
/// document, which the root reader sets. The document is not owned and reads as null once it
/// is gone. Lives for that read; the readers hold it without owning it.
class UAFDeserializerContext
{
public:
    UAFDeserializerContext();
    ~UAFDeserializerContext();
    UAFDeserializerContext(const UAFDeserializerContext &) = delete;
    UAFDeserializerContext &operator=(const UAFDeserializerContext &) = delete;

    UAFDeserializerFactory *factory() const { return m_factory.get(); }
    void setFactory(std::unique_ptr<UAFDeserializerFactory> factory);
    FVProjectDocument *projectDocument() const;
    void setProjectDocument(FVProjectDocument *document);
    /// The album the album reader fills while it reads the nodes below it; not owned.
    AlbumManager *albumManager() const { return m_albumManager; }
    void setAlbumManager(AlbumManager *albumManager) { m_albumManager = albumManager; }

    /// A reader that finds its node malformed records why and gives nothing; the read as a
    /// whole then counts as failed. The first failure is kept.
    void failWithError(const QString &message);
    bool hasFailed() const { return !m_failure.isEmpty(); }
    QString failure() const { return m_failure; }

private:
    std::unique_ptr<UAFDeserializerFactory> m_factory;
    QPointer<FVProjectDocument> m_projectDocument;
    AlbumManager *m_albumManager = nullptr; // not owned
    QString m_failure;
};
