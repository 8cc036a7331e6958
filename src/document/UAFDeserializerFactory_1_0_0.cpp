/*
 * Makes the reader objects for a format "1.0.0" file, one kind of reader per kind of node. The
 * methods keep no state: each binds its arguments into a new reader and gives the caller sole
 * charge of it, and the result comes from calling deserializedObject() on that reader. Readers do
 * not name each other's classes where they can ask the factory instead: the album reader takes the
 * factory from the context and gets its specification and spread readers there, so an override in
 * a derived version also takes effect below the top node.
 */
#include "UAFDeserializerFactory_1_0_0.h"

#include "UAFDictionaryToAlbumManagerDeserializer_1_0_0.h"
#include "UAFDictionaryToAlbumSpecificationDeserializer_1_0_0.h"
#include "UAFDictionaryToCategoriesManagerDeserializer_1_0_0.h"
#include "UAFDictionaryToExportOptionsDeserializer_1_0_0.h"
#include "UAFDictionaryToImageManagerDeserializer_1_0_0.h"
#include "UAFDictionaryToImageResourceDeserializer_1_0_0.h"
#include "UAFDictionaryToLayoutFrameDeserializer_1_0_0.h"
#include "UAFDictionaryToPointDeserializer_1_0_0.h"
#include "UAFDictionaryToProjectDeserializer_1_0_0.h"
#include "UAFDictionaryToRectDeserializer_1_0_0.h"
#include "UAFDictionaryToSizeDeserializer_1_0_0.h"
#include "UAFDictionaryToSpreadElementDeserializer_1_0_0.h"
#include "UAFDictionaryToTemplateLayoutDeserializer_1_0_0.h"
#include "UAFDictionaryToTextFrameDeserializer_1_0_0.h"
#include "UAFDictionaryToTimelineElementDeserializer_1_0_0.h"
#include "UAFDictionaryToUISettingsDeserializer_1_0_0.h"
#include "UIProjectWindowSettings.h"

// A return type written before the qualified method name is looked up outside the class, so it
// needs these names at file level; the parameter lists, which follow the class name, would find
// the inherited ones.
template <typename T>
using Reader = UAFDeserializerFactory::Reader<T>;
using Node = UAFDeserializerFactory::Node;

// The project goes in as a raw pointer and the result type is a raw pointer too, so neither the
// reader's type nor its result expresses ownership of the project.
Reader<FVProjectDocument *> UAFDeserializerFactory_1_0_0::projectDeserializer(
    UAFDeserializerContext &context, FVProjectDocument *projectDocument, Node uafProjectData) const
{
    // The concrete reader is converted to the Reader of its result type here, so callers depend on
    // that type alone and a version can swap the class behind it.
    return std::make_unique<UAFDictionaryToProjectDeserializer_1_0_0>(context, projectDocument,
                                                                      uafProjectData);
}

// The album may be null: the reader then creates one itself. Otherwise it fills the given album
// and returns the same pointer.
Reader<std::shared_ptr<AlbumManager>> UAFDeserializerFactory_1_0_0::albumManagerDeserializer(
    UAFDeserializerContext &context, const std::shared_ptr<AlbumManager> &albumManager,
    Node uafAlbumData) const
{
    // The reader keeps its own share of the album, but only the addresses of the context and the
    // node, so both of those must outlive it.
    return std::make_unique<UAFDictionaryToAlbumManagerDeserializer_1_0_0>(context, albumManager,
                                                                           uafAlbumData);
}

// The album's subtree

Reader<std::optional<QVariantMap>> UAFDeserializerFactory_1_0_0::albumSpecificationDeserializer(
    UAFDeserializerContext &context, Node uafAlbumData) const
{
    // This takes the album node itself, not its "album_specification" member: the reader looks
    // that member up and also needs the single-page flags that lie beside it.
    return std::make_unique<UAFDictionaryToAlbumSpecificationDeserializer_1_0_0>(context,
                                                                                 uafAlbumData);
}

Reader<std::shared_ptr<LayoutFrame>> UAFDeserializerFactory_1_0_0::layoutFrameDeserializer(
    UAFDeserializerContext &context, Node uafLayoutFrameData) const
{
    return std::make_unique<UAFDictionaryToLayoutFrameDeserializer_1_0_0>(context,
                                                                          uafLayoutFrameData);
}

// The album reader calls this once per entry of "spreads" and sets the context's spread number
// only afterwards, just before deserializedObject(). A spread reader must therefore ask for that
// number while reading, not in its constructor.
Reader<std::shared_ptr<SpreadElement>> UAFDeserializerFactory_1_0_0::spreadElementDeserializer(
    UAFDeserializerContext &context, Node uafSpreadElementData) const
{
    return std::make_unique<UAFDictionaryToSpreadElementDeserializer_1_0_0>(context,
                                                                            uafSpreadElementData);
}

Reader<std::shared_ptr<TemplateLayout>> UAFDeserializerFactory_1_0_0::templateLayoutDeserializer(
    UAFDeserializerContext &context, Node uafTemplateLayoutData) const
{
    return std::make_unique<UAFDictionaryToTemplateLayoutDeserializer_1_0_0>(context,
                                                                             uafTemplateLayoutData);
}

Reader<std::shared_ptr<DVTextFrame>> UAFDeserializerFactory_1_0_0::textFrameDeserializer(
    UAFDeserializerContext &context, Node uafTextFrameData) const
{
    return std::make_unique<UAFDictionaryToTextFrameDeserializer_1_0_0>(context, uafTextFrameData);
}

Reader<std::shared_ptr<TimelineElement>> UAFDeserializerFactory_1_0_0::timelineElementDeserializer(
    UAFDeserializerContext &context, Node uafSpreadImageData) const
{
    return std::make_unique<UAFDictionaryToTimelineElementDeserializer_1_0_0>(context,
                                                                              uafSpreadImageData);
}

// The rest of the tree.

Reader<std::optional<QVariantMap>> UAFDeserializerFactory_1_0_0::exportOptionsDeserializer(
    UAFDeserializerContext &context, Node uafExportOptionsData) const
{
    return std::make_unique<UAFDictionaryToExportOptionsDeserializer_1_0_0>(context,
                                                                            uafExportOptionsData);
}

// The three geometry readers get no context, so unlike the others they are handed no way to fail
// the whole read or to ask the factory for further readers.
Reader<QPointF> UAFDeserializerFactory_1_0_0::pointDeserializer(Node uafPointData) const
{
    return std::make_unique<UAFDictionaryToPointDeserializer_1_0_0>(uafPointData);
}

Reader<QRectF> UAFDeserializerFactory_1_0_0::rectDeserializer(Node uafRectData) const
{
    return std::make_unique<UAFDictionaryToRectDeserializer_1_0_0>(uafRectData);
}

Reader<QSizeF> UAFDeserializerFactory_1_0_0::sizeDeserializer(Node uafSizeData) const
{
    return std::make_unique<UAFDictionaryToSizeDeserializer_1_0_0>(uafSizeData);
}

// As with the project, an existing manager is passed in by raw pointer and the result type is the
// same raw pointer; dropping the result frees nothing.
Reader<CategoriesManager *> UAFDeserializerFactory_1_0_0::categoriesManagerDeserializer(
    UAFDeserializerContext &context, CategoriesManager *categoriesManager,
    Node uafResourcesData) const
{
    return std::make_unique<UAFDictionaryToCategoriesManagerDeserializer_1_0_0>(
        context, categoriesManager, uafResourcesData);
}

Reader<ImagesManager *> UAFDeserializerFactory_1_0_0::imageManagerDeserializer(
    UAFDeserializerContext &context, ImagesManager *imageManager, Node uafResourcesData) const
{
    return std::make_unique<UAFDictionaryToImageManagerDeserializer_1_0_0>(context, imageManager,
                                                                           uafResourcesData);
}

Reader<std::shared_ptr<ImageResource>> UAFDeserializerFactory_1_0_0::imageResourceDeserializer(
    UAFDeserializerContext &context, Node uafImageResourceData) const
{
    return std::make_unique<UAFDictionaryToImageResourceDeserializer_1_0_0>(context,
                                                                            uafImageResourceData);
}

// The result is a unique_ptr, so the settings read have one owner, whoever takes the result, in
// contrast to the shared pointers of the album's parts.
Reader<std::unique_ptr<UIProjectWindowSettings>>
UAFDeserializerFactory_1_0_0::uiSettingsDeserializer(UAFDeserializerContext &context,
                                                     Node uiSettings) const
{
    return std::make_unique<UAFDictionaryToUISettingsDeserializer_1_0_0>(context, uiSettings);
}
