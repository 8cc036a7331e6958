/*
 * Declares a complete factory: it overrides each pure operation of the interface, so it can be
 * created on its own and serve as the base of later versions. Writers reach these operations
 * through the context as the interface type, and the override actually called depends on the
 * factory installed there. It has no fields, so the later classes add behaviour but no state.
 */
#pragma once
#include "UAFSerializerFactory.h"

/// The writers of format version "1.0.0"; the later versions derive from it.
class UAFSerializerFactory_1_0_0 : public UAFSerializerFactory
{
public:
    // Entry point of the tree; the remaining operations serve the nodes below the root.
    Writer projectSerializer(UAFSerializerContext &context,
                             FVProjectDocument *project) const override;
    // The operations are const and return a fresh writer on each call, so asking twice for one
    // node gives two independent writers, both owned by the caller.
    Writer albumDataSerializer(UAFSerializerContext &context,
                               const AlbumManager *albumManager) const override;
    Writer albumSpecificationSerializer(UAFSerializerContext &context,
                                        const AlbumManager *albumManager) const override;
    Writer appearanceSettingsSerializer(UAFSerializerContext &context,
                                        const AlbumManager *albumManager) const override;
    Writer flippedItemSettingsSerializer(UAFSerializerContext &context,
                                         const TemplateLayout *tempateLayout) const override;
    Writer layoutFrameSerializer(UAFSerializerContext &context,
                                 const LayoutFrame *layoutFrame) const override;
    Writer libraryFilterSerializer(UAFSerializerContext &context,
                                   const AlbumManager *albumManager) const override;
    // Called by whoever writes a list of spreads, with the album the spread belongs to; a
    // different album would convert the gap with the wrong resolution and coefficient.
    Writer spreadElementSerializer(UAFSerializerContext &context,
                                   const SpreadElement *spreadElement,
                                   const AlbumManager *albumManager) const override;
    Writer ghostSpreadElementSerializer(UAFSerializerContext &context,
                                        const SpreadElement *spreadElement,
                                        const AlbumManager *albumManager) const override;
    Writer spreadImageSerializer(UAFSerializerContext &context,
                                 const TimelineElement *timelineElement,
                                 const AlbumManager *albumManager) const override;
    // Must accept null, since the spread writer passes its layout pointer on without testing it.
    Writer templateLayoutSerializer(UAFSerializerContext &context,
                                    const TemplateLayout *tempateLayout) const override;
    Writer textElementSerializer(UAFSerializerContext &context,
                                 const DVTextFrame *textFrame) const override;
    Writer exportCloudProofingSerializer(UAFSerializerContext &context,
                                         FVProjectDocument *projectDocument) const override;
    Writer exportDataSerializer(UAFSerializerContext &context,
                                FVProjectDocument *projectDocument) const override;
    Writer exportLegacyProofingSerializer(UAFSerializerContext &context,
                                          FVProjectDocument *projectDocument) const override;
    Writer exportPrintProofingSerializer(UAFSerializerContext &context,
                                         FVProjectDocument *projectDocument) const override;
    // These value operations need nothing but their argument, so they can be called without a
    // context at hand.
    Writer pointSerializer(const QPointF &point) const override;
    Writer rectSerializer(const QRectF &rect) const override;
    Writer sizeSerializer(const QSizeF &size) const override;
    // The later versions override this one; its signature must stay the same in all three classes,
    // or the override keyword stops the build.
    Writer generatorSerializer(UAFSerializerContext &context,
                               FVProjectDocument *projectDocument) const override;
    Writer categoriesSerializer(UAFSerializerContext &context,
                                const CategoriesManager *categoriesManager) const override;
    Writer imageResourceSerializer(UAFSerializerContext &context,
                                   ImageResource *imageResource) const override;
    // Takes a non-const images manager, matching the pointer type that the resources writer
    // stores.
    Writer resourceSerializer(UAFSerializerContext &context,
                              const CategoriesManager *categoriesManager,
                              ImagesManager *imagesManager) const override;
    Writer uiSettingsSerializer(UAFSerializerContext &context,
                                const UIProjectWindowSettings *uiProjectSettings) const override;
};
