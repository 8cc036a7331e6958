#pragma once
// Contexts, albums and layouts for the tests of the album's nodes.
#include <document/UAFDeserializerContext.h>
#include <document/UAFDeserializerFactory.h>
#include <document/UAFSerializerContext.h>
#include <document/UAFSerializerFactory.h>

#include <album/AlbumManager.h>
#include <templates/TemplateLayout.h>

#include <QRectF>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <optional>

namespace AlbumNodes {

/// A specification of 12 x 8 inches output at 300 pixels per inch in the primary unit `unit`.
QVariantMap specification(const QString &unit = QStringLiteral("in"));
/// An album with that specification.
AlbumManagerPtr album(const QVariantMap &specification = AlbumNodes::specification());
/// A layout of 2,048 x 1,365 template units with the frames and expanded contents.
TemplateLayoutPtr layout(const QList<QRectF> &frames, const QString &contentExpanded = QString());

/// A placed image of the image `imageUUID` with the element identifier `uuid`.
TimelineElementPtr placedImage(const QString &uuid, const QString &imageUUID);

/// A write pass and a read pass of the current format version, both over `readAlbum`.
class Passes
{
public:
    explicit Passes(const AlbumManagerPtr &readAlbum = nullptr);

    UAFSerializerContext write;
    UAFDeserializerContext read;
    AlbumManagerPtr readAlbum;

    const UAFSerializerFactory &writers() const { return *write.factory(); }
    const UAFDeserializerFactory &readers() const { return *read.factory(); }
    /// The node of a writer; a JSON null stands for none.
    static nlohmann::json nodeOf(const UAFSerializerFactory::Writer &writer);
};

} // namespace AlbumNodes
