/*
 * Declares the interface through which a tree of node writers is built without any writer knowing
 * the concrete class of another. A parent takes the factory from its context, asks for a child's
 * writer, uses it at once and lets the returned pointer delete it. Because the calls are virtual,
 * a parent written for one format version gets the children of whichever version the context
 * holds. A new kind of node needs an operation here and an implementation in the 1.0.0 factory,
 * which the later ones inherit.
 */
#pragma once
#include "UAFSerializer.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>

// Forward declarations are enough here, since these types pass through only as pointers and
// references.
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
class UAFSerializerContext;
class UIProjectWindowSettings;

/// Hands out the writer of every kind of node for one format version. Writers never name the
/// classes of their children: they ask the factory of their context. A later format version
/// derives from the earlier one and overrides only what changed. Stateless.
///
/// An operation gives null while its node is not written by this program yet.
class UAFSerializerFactory
{
public:
    // The context owns its factory through a pointer to this base, so deleting a derived factory
    // needs the virtual destructor.
    virtual ~UAFSerializerFactory() = default;

    using Writer = std::unique_ptr<UAFSerializer>;

    virtual Writer projectSerializer(UAFSerializerContext &context,
                                     FVProjectDocument *project) const = 0;
    virtual Writer albumDataSerializer(UAFSerializerContext &context,
                                       const AlbumManager *albumManager) const = 0;
    virtual Writer albumSpecificationSerializer(UAFSerializerContext &context,
                                                const AlbumManager *albumManager) const = 0;
    virtual Writer appearanceSettingsSerializer(UAFSerializerContext &context,
                                                const AlbumManager *albumManager) const = 0;
    virtual Writer flippedItemSettingsSerializer(UAFSerializerContext &context,
                                                 const TemplateLayout *tempateLayout) const = 0;
    virtual Writer layoutFrameSerializer(UAFSerializerContext &context,
                                         const LayoutFrame *layoutFrame) const = 0;
    virtual Writer libraryFilterSerializer(UAFSerializerContext &context,
                                           const AlbumManager *albumManager) const = 0;
    // The album comes along with the spread because the frame gap is converted at the album's
    // output resolution and rescaled by the album's coefficient.
    virtual Writer spreadElementSerializer(UAFSerializerContext &context,
                                           const SpreadElement *spreadElement,
                                           const AlbumManager *albumManager) const = 0;
    virtual Writer ghostSpreadElementSerializer(UAFSerializerContext &context,
                                                const SpreadElement *spreadElement,
                                                const AlbumManager *albumManager) const = 0;
    virtual Writer spreadImageSerializer(UAFSerializerContext &context,
                                         const TimelineElement *timelineElement,
                                         const AlbumManager *albumManager) const = 0;
    // The layout may be null: a spread without an original layout still asks for this writer and
    // puts null in the file when it gives nothing.
    virtual Writer templateLayoutSerializer(UAFSerializerContext &context,
                                            const TemplateLayout *tempateLayout) const = 0;
    virtual Writer textElementSerializer(UAFSerializerContext &context,
                                         const DVTextFrame *textFrame) const = 0;
    virtual Writer exportCloudProofingSerializer(UAFSerializerContext &context,
                                                 FVProjectDocument *projectDocument) const = 0;
    virtual Writer exportDataSerializer(UAFSerializerContext &context,
                                        FVProjectDocument *projectDocument) const = 0;
    virtual Writer exportLegacyProofingSerializer(UAFSerializerContext &context,
                                                  FVProjectDocument *projectDocument) const = 0;
    virtual Writer exportPrintProofingSerializer(UAFSerializerContext &context,
                                                 FVProjectDocument *projectDocument) const = 0;
    // Points, rectangles and sizes take no context, as their writers work from the value alone and
    // ask for no children.
    virtual Writer pointSerializer(const QPointF &point) const = 0;
    virtual Writer rectSerializer(const QRectF &rect) const = 0;
    virtual Writer sizeSerializer(const QSizeF &size) const = 0;
    virtual Writer generatorSerializer(UAFSerializerContext &context,
                                       FVProjectDocument *projectDocument) const = 0;
    virtual Writer categoriesSerializer(UAFSerializerContext &context,
                                        const CategoriesManager *categoriesManager) const = 0;
    // The image resource is passed as non-const, so an implementation may call members that change
    // it.
    virtual Writer imageResourceSerializer(UAFSerializerContext &context,
                                           ImageResource *imageResource) const = 0;
    // Either manager may be null; the 1.0.0 writer then gives no node.
    virtual Writer resourceSerializer(UAFSerializerContext &context,
                                      const CategoriesManager *categoriesManager,
                                      ImagesManager *imagesManager) const = 0;
    virtual Writer uiSettingsSerializer(UAFSerializerContext &context,
                                        const UIProjectWindowSettings *uiProjectSettings) const = 0;
};
