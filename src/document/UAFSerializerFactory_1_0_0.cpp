/*
 * Binds each operation of the factory interface to the writer class of format version 1.0.0. An
 * operation only allocates a writer and hands over its arguments; no node is read or written until
 * the caller asks the writer for its value or text. Arguments are not checked here, so a null
 * pointer reaches the writer, which decides what it means. The later factories inherit these
 * bodies, so a change here also changes the 1.0.1 and 1.0.2 output unless they override the
 * operation.
 */
#include "UAFSerializerFactory_1_0_0.h"

#include "UAFAlbumDataToDictionarySerializer_1_0_0.h"
#include "UAFAlbumSpecificationToDictionarySerializer_1_0_0.h"
#include "UAFAppearanceSettingsToDictionarySerializer_1_0_0.h"
#include "UAFCategoriesToDictionarySerializer_1_0_0.h"
#include "UAFExportCloudProofingDataToDictionarySerializer_1_0_0.h"
#include "UAFExportDataToDictionarySerializer_1_0_0.h"
#include "UAFExportLegacyProofingDataToDictionarySerializer_1_0_0.h"
#include "UAFExportPrintDataToDictionarySerializer_1_0_0.h"
#include "UAFFlippedItemToDictionarySerializer_1_0_0.h"
#include "UAFGeneratorInformatioToDictionarySerializer_1_0_0.h"
#include "UAFGhostSpreadElementToDictionarySerializer_1_0_0.h"
#include "UAFImageResourceToDictionarySerializer_1_0_0.h"
#include "UAFLayoutFrameToDictionarySerializer_1_0_0.h"
#include "UAFLibraryFilterToDictionarySerializer_1_0_0.h"
#include "UAFPointToDictionarySerializer_1_0_0.h"
#include "UAFProjectToDictionarySerializer_1_0_0.h"
#include "UAFRecTotDictionarySerializer_1_0_0.h"
#include "UAFResourceToDictionarySerializer_1_0_0.h"
#include "UAFSizeToDictionarySerializer_1_0_0.h"
#include "UAFSpreadElementToDictionarySerializer_1_0_0.h"
#include "UAFSpreadImageToDictionarySerializer_1_0_0.h"
#include "UAFTemplateLayoutToDictionarySerializer_1_0_0.h"
#include "UAFTextElementToDictionarySerializer_1_0_0.h"
#include "UAFUISettingToDictionarySerializer_1_0_0.h"

using Writer = UAFSerializerFactory::Writer;

// The return type relies on the alias at file level, because the name before the qualified
// function name is not looked up in the class.
Writer UAFSerializerFactory_1_0_0::projectSerializer(UAFSerializerContext &context,
                                                     FVProjectDocument *project) const
{
    // The new writer converts to a pointer to the serializer base, whose virtual destructor lets
    // the caller delete it without knowing this class.
    return std::make_unique<UAFProjectToDictionarySerializer_1_0_0>(context, project);
}

Writer UAFSerializerFactory_1_0_0::albumDataSerializer(UAFSerializerContext &context,
                                                       const AlbumManager *albumManager) const
{
    // The album pointer is passed on as received; the factory keeps no copy of it and stays
    // stateless, so one factory can serve several albums in the same write.
    return std::make_unique<UAFAlbumDataToDictionarySerializer_1_0_0>(context, albumManager);
}

// The album's subtree

Writer UAFSerializerFactory_1_0_0::albumSpecificationSerializer(
    UAFSerializerContext &context, const AlbumManager *albumManager) const
{
    // A child writer gets the same context as its parent, which is how the whole tree shares one
    // factory and one set of remembered gap coefficients.
    return std::make_unique<UAFAlbumSpecificationToDictionarySerializer_1_0_0>(context,
                                                                               albumManager);
}

Writer UAFSerializerFactory_1_0_0::appearanceSettingsSerializer(
    UAFSerializerContext &context, const AlbumManager *albumManager) const
{
    // This node is made from the album as a whole and not from a settings object, so the writer
    // picks out what it needs itself.
    return std::make_unique<UAFAppearanceSettingsToDictionarySerializer_1_0_0>(context,
                                                                               albumManager);
}

Writer UAFSerializerFactory_1_0_0::flippedItemSettingsSerializer(
    UAFSerializerContext &context, const TemplateLayout *tempateLayout) const
{
    // The node is made from a template layout, the same kind of source as the template layout
    // node, but by a writer of its own.
    return std::make_unique<UAFFlippedItemToDictionarySerializer_1_0_0>(context, tempateLayout);
}

Writer UAFSerializerFactory_1_0_0::layoutFrameSerializer(UAFSerializerContext &context,
                                                         const LayoutFrame *layoutFrame) const
{
    // Takes the frame alone, without its layout or album; anything else the writer needs has to
    // come from the context.
    return std::make_unique<UAFLayoutFrameToDictionarySerializer_1_0_0>(context, layoutFrame);
}

Writer UAFSerializerFactory_1_0_0::libraryFilterSerializer(UAFSerializerContext &context,
                                                           const AlbumManager *albumManager) const
{
    // Takes the album, not a filter object, as the source of the node.
    return std::make_unique<UAFLibraryFilterToDictionarySerializer_1_0_0>(context, albumManager);
}

Writer UAFSerializerFactory_1_0_0::spreadElementSerializer(UAFSerializerContext &context,
                                                           const SpreadElement *spreadElement,
                                                           const AlbumManager *albumManager) const
{
    // A null spread is accepted: the writer then gives nothing. For a real one it returns to the
    // context's factory for the layout, the images and the texts.
    return std::make_unique<UAFSpreadElementToDictionarySerializer_1_0_0>(context, spreadElement,
                                                                          albumManager);
}

Writer UAFSerializerFactory_1_0_0::ghostSpreadElementSerializer(
    UAFSerializerContext &context, const SpreadElement *spreadElement,
    const AlbumManager *albumManager) const
{
    // Same arguments as the ordinary spread operation but a separate writer class; choosing
    // between the two is up to the caller.
    return std::make_unique<UAFGhostSpreadElementToDictionarySerializer_1_0_0>(
        context, spreadElement, albumManager);
}

Writer UAFSerializerFactory_1_0_0::spreadImageSerializer(UAFSerializerContext &context,
                                                         const TimelineElement *timelineElement,
                                                         const AlbumManager *albumManager) const
{
    // Called once for each timeline element of a spread. The element pointer is borrowed from the
    // spread's list, so the writer must be used while that list still holds it.
    return std::make_unique<UAFSpreadImageToDictionarySerializer_1_0_0>(context, timelineElement,
                                                                        albumManager);
}

Writer UAFSerializerFactory_1_0_0::templateLayoutSerializer(
    UAFSerializerContext &context, const TemplateLayout *tempateLayout) const
{
    // The layout can be a temporary shifted copy held only by the spread writer's method, so this
    // writer must not be kept after that method returns.
    return std::make_unique<UAFTemplateLayoutToDictionarySerializer_1_0_0>(context, tempateLayout);
}

Writer UAFSerializerFactory_1_0_0::textElementSerializer(UAFSerializerContext &context,
                                                         const DVTextFrame *textFrame) const
{
    // Called for each text frame of a spread; the frame pointer is borrowed in the same way as a
    // timeline element.
    return std::make_unique<UAFTextElementToDictionarySerializer_1_0_0>(context, textFrame);
}

// The rest of the tree.

Writer UAFSerializerFactory_1_0_0::exportCloudProofingSerializer(
    UAFSerializerContext &context, FVProjectDocument *projectDocument) const
{
    // The export operations take the document, not one album, and each has its own writer class,
    // so one kind of export can change without touching the others.
    return std::make_unique<UAFExportCloudProofingDataToDictionarySerializer_1_0_0>(
        context, projectDocument);
}

Writer UAFSerializerFactory_1_0_0::exportDataSerializer(UAFSerializerContext &context,
                                                        FVProjectDocument *projectDocument) const
{
    return std::make_unique<UAFExportDataToDictionarySerializer_1_0_0>(context, projectDocument);
}

Writer UAFSerializerFactory_1_0_0::exportLegacyProofingSerializer(
    UAFSerializerContext &context, FVProjectDocument *projectDocument) const
{
    // The document is passed explicitly, although the context can hold one too; this operation
    // does not compare them.
    return std::make_unique<UAFExportLegacyProofingDataToDictionarySerializer_1_0_0>(
        context, projectDocument);
}

Writer UAFSerializerFactory_1_0_0::exportPrintProofingSerializer(
    UAFSerializerContext &context, FVProjectDocument *projectDocument) const
{
    return std::make_unique<UAFExportPrintDataToDictionarySerializer_1_0_0>(context,
                                                                            projectDocument);
}

Writer UAFSerializerFactory_1_0_0::pointSerializer(const QPointF &point) const
{
    // No context is handed over, so this writer cannot reach the factory or ask for child nodes.
    return std::make_unique<UAFPointToDictionarySerializer_1_0_0>(point);
}

Writer UAFSerializerFactory_1_0_0::rectSerializer(const QRectF &rect) const
{
    // The writer stores its own copy of the rectangle, so a temporary may be passed in.
    return std::make_unique<UAFRecTotDictionarySerializer_1_0_0>(rect);
}

Writer UAFSerializerFactory_1_0_0::sizeSerializer(const QSizeF &size) const
{
    // The size is copied into the writer as well, and the argument need not outlive the call.
    return std::make_unique<UAFSizeToDictionarySerializer_1_0_0>(size);
}

Writer UAFSerializerFactory_1_0_0::generatorSerializer(UAFSerializerContext &context,
                                                       FVProjectDocument *projectDocument) const
{
    // This is the operation that the later factories replace. With a 1.0.2 factory in the context,
    // a 1.0.0 parent asking for the generator gets the 1.0.2 writer, because the call is virtual.
    return std::make_unique<UAFGeneratorInformatioToDictionarySerializer_1_0_0>(context,
                                                                                projectDocument);
}

Writer UAFSerializerFactory_1_0_0::categoriesSerializer(
    UAFSerializerContext &context, const CategoriesManager *categoriesManager) const
{
    // When this writer gives nothing, the resources node puts an empty array in its place.
    return std::make_unique<UAFCategoriesToDictionarySerializer_1_0_0>(context, categoriesManager);
}

Writer UAFSerializerFactory_1_0_0::imageResourceSerializer(UAFSerializerContext &context,
                                                           ImageResource *imageResource) const
{
    // The resources writer holds the image's pointer in a local during each loop step, which keeps
    // the record available while this writer is used.
    return std::make_unique<UAFImageResourceToDictionarySerializer_1_0_0>(context, imageResource);
}

Writer UAFSerializerFactory_1_0_0::resourceSerializer(UAFSerializerContext &context,
                                                      const CategoriesManager *categoriesManager,
                                                      ImagesManager *imagesManager) const
{
    // The managers go in the order categories, then images, as in the writer's constructor.
    return std::make_unique<UAFResourceToDictionarySerializer_1_0_0>(context, categoriesManager,
                                                                     imagesManager);
}

Writer UAFSerializerFactory_1_0_0::uiSettingsSerializer(
    UAFSerializerContext &context, const UIProjectWindowSettings *uiProjectSettings) const
{
    // The settings are read through a const pointer and stay the caller's property.
    return std::make_unique<UAFUISettingToDictionarySerializer_1_0_0>(context, uiProjectSettings);
}
