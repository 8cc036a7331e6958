#pragma once
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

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

    /// A reader that keeps a damaged node in a repaired form records what it did: the log line,
    /// and the line the document shows the user once the project is open.
    void noteRepair(const QString &logLine, const QString &userLine);
    QStringList repairs() const { return m_repairs; }
    /// The number the user knows the spread being read by (its position from 1), for the
    /// repairs told of it; 0 outside a spread.
    qint64 spreadNumberBeingRead() const { return m_spreadNumberBeingRead; }
    void setSpreadNumberBeingRead(qint64 number) { m_spreadNumberBeingRead = number; }
    /// An image identifier of the file read as another (an empty one given a new identifier, a
    /// repeated one taken as the image kept); placements read later follow it.
    void renameImageIdentifier(const QString &read, const QString &kept);
    /// The identifier to use for one read from the file.
    QString imageIdentifier(const QString &read) const { return m_imageRenames.value(read, read); }

private:
    std::unique_ptr<UAFDeserializerFactory> m_factory;
    QPointer<FVProjectDocument> m_projectDocument;
    AlbumManager *m_albumManager = nullptr; // not owned
    QString m_failure;
    QStringList m_repairs;
    QHash<QString, QString> m_imageRenames;
    qint64 m_spreadNumberBeingRead = 0;
};
