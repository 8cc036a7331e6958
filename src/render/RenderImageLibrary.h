#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

class ImagesManager;

/// What a renderer reads of one project image: the paths of its files and the profile its
/// original is decoded with.
struct RenderImageEntry
{
    QString uuid;
    /// Name without path (captions, layer names).
    QString name;
    /// Extension of the original as stored ("png" is compared exactly).
    QString originalExtension;
    QString pathToOriginalFile;
    /// The 1,024-unit cached version; empty when the image has none that may be read.
    QString pathToBigImage;
    /// ICC profile assigned to the decoded original (PSD files without one of their own).
    QByteArray colorProfileToAssign;
    friend bool operator==(const RenderImageEntry &, const RenderImageEntry &) = default;
};

/// An immutable copy of a project's image library, made on the thread that owns the library
/// before a run and then read by any number of rendering threads. The library itself is never
/// touched by a renderer.
class RenderImageLibrary final
{
public:
    RenderImageLibrary() = default;
    explicit RenderImageLibrary(QHash<QString, RenderImageEntry> entries)
        : m_entries(std::move(entries))
    {
    }

    /// Every image of the library. PSD originals get their colour-profile fix-up here first,
    /// so no worker ever writes to an image record. On the library's own thread.
    static std::shared_ptr<const RenderImageLibrary> snapshot(ImagesManager &images);

    /// The image with that identifier, or null.
    const RenderImageEntry *imageResourceWithUUID(const QString &uuid) const;
    qsizetype count() const { return m_entries.size(); }

private:
    QHash<QString, RenderImageEntry> m_entries;
};
