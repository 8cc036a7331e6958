/*
 * Declares the set of overrides through which a "1.0.0" file is read; callers hold the factory as
 * its base class, and virtual dispatch picks the version. The "1.0.1" and "1.0.2" factories
 * inherit these methods unchanged, so a change to one of them alters how all three versions are
 * read. A version that reads one node differently needs to override just that method.
 */
#pragma once
#include "UAFDeserializerFactory.h"

/// The readers of format version "1.0.0"; the later versions derive from it.
class UAFDeserializerFactory_1_0_0 : public UAFDeserializerFactory
{
public:
    Reader<FVProjectDocument *> projectDeserializer(UAFDeserializerContext &context,
                                                    FVProjectDocument *projectDocument,
                                                    Node uafProjectData) const override;
    // Fills the given album in place, or a new one when the pointer is null.
    Reader<std::shared_ptr<AlbumManager>> albumManagerDeserializer(
        UAFDeserializerContext &context, const std::shared_ptr<AlbumManager> &albumManager,
        Node uafAlbumData) const override;
    // Expects the whole album node, the same one that albumManagerDeserializer takes.
    Reader<std::optional<QVariantMap>> albumSpecificationDeserializer(
        UAFDeserializerContext &context, Node uafAlbumData) const override;
    Reader<std::shared_ptr<LayoutFrame>> layoutFrameDeserializer(
        UAFDeserializerContext &context, Node uafLayoutFrameData) const override;
    Reader<std::shared_ptr<SpreadElement>> spreadElementDeserializer(
        UAFDeserializerContext &context, Node uafSpreadElementData) const override;
    Reader<std::shared_ptr<TemplateLayout>> templateLayoutDeserializer(
        UAFDeserializerContext &context, Node uafTemplateLayoutData) const override;
    Reader<std::shared_ptr<DVTextFrame>> textFrameDeserializer(
        UAFDeserializerContext &context, Node uafTextFrameData) const override;
    Reader<std::shared_ptr<TimelineElement>> timelineElementDeserializer(
        UAFDeserializerContext &context, Node uafSpreadImageData) const override;
    Reader<std::optional<QVariantMap>> exportOptionsDeserializer(
        UAFDeserializerContext &context, Node uafExportOptionsData) const override;
    // Points, rectangles and sizes are read from their node alone, without a context.
    Reader<QPointF> pointDeserializer(Node uafPointData) const override;
    Reader<QRectF> rectDeserializer(Node uafRectData) const override;
    Reader<QSizeF> sizeDeserializer(Node uafSizeData) const override;
    Reader<CategoriesManager *> categoriesManagerDeserializer(UAFDeserializerContext &context,
                                                              CategoriesManager *categoriesManager,
                                                              Node uafResourcesData) const override;
    Reader<ImagesManager *> imageManagerDeserializer(UAFDeserializerContext &context,
                                                     ImagesManager *imageManager,
                                                     Node uafResourcesData) const override;
    Reader<std::shared_ptr<ImageResource>> imageResourceDeserializer(
        UAFDeserializerContext &context, Node uafImageResourceData) const override;
    // The caller becomes the sole owner of the settings object that the reader yields.
    Reader<std::unique_ptr<UIProjectWindowSettings>> uiSettingsDeserializer(
        UAFDeserializerContext &context, Node uiSettings) const override;
};
