#pragma once
#include <platform/KeyedArchive.h>

#include <QString>
#include <QVariant>

#include <memory>

class AlbumDocument;

class AlbumObject;
using AlbumObjectPtr = std::shared_ptr<AlbumObject>;

/// Base of the album's objects (the album, its spreads and its placed images): a string
/// identifier and a non-owning link to the object that holds it.
///
/// Album objects are always held by `std::shared_ptr` (a decoded archive hands them out that
/// way, and a timeline element sits in its spread's list and in the album's timeline at once);
/// the parent link is a `std::weak_ptr`, so a child that outlives its parent sees no parent
/// rather than a dangling one. New identifiers are the MD5 of the root object's identifier, the
/// class name and 16 random characters, so that identifiers never collide across albums.
class AlbumObject : public Archivable, public std::enable_shared_from_this<AlbumObject>
{
public:
    static constexpr const char *kArchiveClassName = "AlbumObject";
    static constexpr const char *kUUIDKey = "album_object_uuid";

    ~AlbumObject() override = default;
    AlbumObject(const AlbumObject &) = delete;
    AlbumObject &operator=(const AlbumObject &) = delete;

    /// Null until a subclass assigns one.
    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid) { m_uuid = uuid; }
    /// The object that holds this one; null for the album and while unplaced.
    AlbumObjectPtr parentAlbumObject() const { return m_parentAlbumObject.lock(); }
    void setParentAlbumObject(const AlbumObjectPtr &parent) { m_parentAlbumObject = parent; }
    /// The parent is `parent`, told without taking hold of it.
    bool hasParentAlbumObject(const AlbumObjectPtr &parent) const
    {
        return !m_parentAlbumObject.owner_before(parent)
               && !parent.owner_before(m_parentAlbumObject);
    }

    /// The class name that enters new identifiers ("AlbumManager", "SpreadElement",
    /// "TimelineElement").
    virtual QString className() const = 0;
    /// The project the object belongs to, reached through the object itself or its parents;
    /// null when there is none.
    virtual AlbumDocument *albumDocument() const;

    /// MD5 hex of root identifier (empty when absent), class name and 16 random characters.
    QString generateNewID() const;
    QString assignNewID();
    /// The deterministic variant: root identifier, class name, `string` and, when present, a
    /// description text of `otherProperties`.
    QString generateNewIDBasedOnString(const QString &string,
                                       const QVariant &otherProperties = QVariant()) const;
    QString assignNewIDBasedOnString(const QString &string,
                                     const QVariant &otherProperties = QVariant());
    /// The identifier of the topmost object reached through the parent links.
    QString rootAlbumObjectID() const;

    QStringList archiveClassHierarchy() const override;
    /// Writes "album_object_uuid"; subclasses call it first.
    void encodeWithCoder(KeyedArchiver &coder) const override;

protected:
    AlbumObject() = default;
    /// Reads "album_object_uuid"; the parent link is never archived.
    explicit AlbumObject(KeyedUnarchiver &coder);

private:
    QString m_uuid;
    std::weak_ptr<AlbumObject> m_parentAlbumObject;
};

/// A text of the form the platform's description gives a value, stable for equal values; used
/// where a value enters a digest.
QString albumDescriptionText(const QVariant &value);
