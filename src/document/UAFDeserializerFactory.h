#pragma once
#include "UAFDeserializer.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

class AlbumManager;
class CategoriesManager;
class DVTextFrame;
class FVProjectDocument;
class ImageResource;
class ImagesManager;
class LayoutFrame;
class SpreadElement;
class TemplateLayout;
class TimelineElement;
class UAFDeserializerContext;
class UIProjectWindowSettings;

/// Hands out the reader of every kind of node for one format version (see
/// UAFSerializerFactory). A node is given as a pointer into the tree: null when the key is
/// absent, a JSON null where the file holds one. Stateless.
///
/// An operation gives null while its node is not read by this program yet.
class UAFDeserializerFactory
{
public:
    virtual ~UAFDeserializerFactory() = default;

    template <typename T>
    using Reader = std::unique_ptr<UAFDeserializerOf<T>>;
    using Node = const nlohmann::json *;

    virtual Reader<FVProjectDocument *> projectDeserializer(UAFDeserializerContext &context,
                                                            FVProjectDocument *projectDocument,
                                                            Node uafProjectData) const = 0;
    virtual Reader<std::shared_ptr<AlbumManager>> albumManagerDeserializer(
        UAFDeserializerContext &context, const std::shared_ptr<AlbumManager> &albumManager,
        Node uafAlbumData) const = 0;
    virtual Reader<std::optional<QVariantMap>> albumSpecificationDeserializer(
        UAFDeserializerContext &context, Node uafAlbumData) const = 0;
    virtual Reader<std::shared_ptr<LayoutFrame>> layoutFrameDeserializer(
        UAFDeserializerContext &context, Node uafLayoutFrameData) const = 0;
    virtual Reader<std::shared_ptr<SpreadElement>> spreadElementDeserializer(
        UAFDeserializerContext &context, Node uafSpreadElementData) const = 0;
    virtual Reader<std::shared_ptr<TemplateLayout>> templateLayoutDeserializer(
        UAFDeserializerContext &context, Node uafTemplateLayoutData) const = 0;
    virtual Reader<std::shared_ptr<DVTextFrame>> textFrameDeserializer(
        UAFDeserializerContext &context, Node uafTextFrameData) const = 0;
    virtual Reader<std::shared_ptr<TimelineElement>> timelineElementDeserializer(
        UAFDeserializerContext &context, Node uafSpreadImageData) const = 0;
    virtual Reader<std::optional<QVariantMap>> exportOptionsDeserializer(
        UAFDeserializerContext &context, Node uafExportOptionsData) const = 0;
    virtual Reader<QPointF> pointDeserializer(Node uafPointData) const = 0;
    virtual Reader<QRectF> rectDeserializer(Node uafRectData) const = 0;
    virtual Reader<QSizeF> sizeDeserializer(Node uafSizeData) const = 0;
    virtual Reader<CategoriesManager *> categoriesManagerDeserializer(
        UAFDeserializerContext &context, CategoriesManager *categoriesManager,
        Node uafResourcesData) const = 0;
    virtual Reader<ImagesManager *> imageManagerDeserializer(UAFDeserializerContext &context,
                                                             ImagesManager *imageManager,
                                                             Node uafResourcesData) const = 0;
    virtual Reader<std::shared_ptr<ImageResource>> imageResourceDeserializer(
        UAFDeserializerContext &context, Node uafImageResourceData) const = 0;
    virtual Reader<std::unique_ptr<UIProjectWindowSettings>> uiSettingsDeserializer(
        UAFDeserializerContext &context, Node uiSettings) const = 0;
};
