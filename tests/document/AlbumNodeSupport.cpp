/*
 * Builds the fixed albums, layouts and placed images that the node tests serialize and read back,
 * together with a pair of contexts for doing so. Passes sets both contexts to the same format
 * version, so what its writers produce can be given to its readers.
 */
#include "AlbumNodeSupport.h"

#include <document/UAFDeserializerFactoryCreator.h>
#include <document/UAFSerializerFactoryCreator.h>

namespace AlbumNodes {

QVariantMap specification(const QString &unit)
{
    return QVariantMap{
        {QStringLiteral("unit_primary"), unit},
        {QStringLiteral("dpi"), 300},
        {QStringLiteral("album_size"), QStringLiteral("{12, 8}")},
        {QStringLiteral("output_size"), QStringLiteral("{12, 8}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("safe_zone_size"), QStringLiteral("{0.25, 0.25}")},
    };
}

AlbumManagerPtr album(const QVariantMap &specification)
{
    AlbumManagerPtr album = AlbumManager::create(-1);
    album->setSpecificationsOptions(specification);
    return album;
}

TemplateLayoutPtr layout(const QList<QRectF> &frames, const QString &contentExpanded)
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setSpreadSize(QSizeF(2048, 1365));
    // The output size in pixels: 12 x 300 = 3600 and 8 x 300 = 2400, in line with the
    // specification above.
    layout->setPhysicalSpreadSize(QSizeF(3600, 2400));
    layout->setLibraryName(QStringLiteral("Classic"));
    layout->setUniqueKey(QStringLiteral("Classic---_17"));
    layout->setType(1);
    QList<LayoutFramePtr> list;
    for (const QRectF &rect : frames) {
        auto frame = std::make_shared<LayoutFrame>();
        frame->setFrame(rect);
        list.append(frame);
    }
    layout->setArrayFrames(list);
    layout->setContentExpanded(contentExpanded);
    return layout;
}

TimelineElementPtr placedImage(const QString &uuid, const QString &imageUUID)
{
    TimelineElementPtr element = TimelineElement::create();
    element->setUuid(uuid);
    element->setImageUUID(imageUUID);
    return element;
}

// Both factories are set here because writers() and readers() dereference them without a check.
// The read context gets a plain pointer, and the `readAlbum` member keeps that album alive.
// Without an album the pointer is null.
Passes::Passes(const AlbumManagerPtr &album)
    : readAlbum(album)
{
    write.setFactory(UAFSerializerFactoryCreator::factoryByUAFVersion(QStringLiteral("1.0.2")));
    read.setFactory(UAFDeserializerFactoryCreator::factoryByUAFVersion(QStringLiteral("1.0.2")));
    read.setAlbumManager(readAlbum.get());
}

nlohmann::json Passes::nodeOf(const UAFSerializerFactory::Writer &writer)
{
    // An empty writer and a writer that returns no object both end as JSON null, so a test cannot
    // tell them apart by the result.
    std::optional<nlohmann::json> node = writer ? writer->serializedObject() : std::nullopt;
    return node ? std::move(*node) : nlohmann::json(nullptr);
}

} // namespace AlbumNodes
