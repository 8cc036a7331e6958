#pragma once
#include "UAFSerializer.h"

class AlbumManager;
class SpreadElement;
class TemplateLayout;
class UAFSerializerContext;

#include <memory>

/// Writes one print spread: its placed images, text boxes, chosen layout before fitting (for
/// the album's last single page half a spread further left), page colours, page side, gap in
/// its unit scaled by the album's gap coefficient, filter mode, background-frame flag, frames
/// code and identifier.
class UAFSpreadElementToDictionarySerializer_1_0_0 final : public UAFSerializer
{
public:
    UAFSpreadElementToDictionarySerializer_1_0_0(UAFSerializerContext &context,
                                                 const SpreadElement *spreadElement,
                                                 const AlbumManager *albumManager)
        : m_context(&context)
        , m_spreadElement(spreadElement)
        , m_albumManager(albumManager)
    {
    }
    /// std::nullopt without a spread.
    std::optional<nlohmann::json> serializedObject() override;
    bool writeTo(UAFJSONWriter &out) override;

    /// A copy of the layout with every frame moved left by half the layout's width; the
    /// layout itself stays as it is.
    static std::shared_ptr<TemplateLayout> shiftToLeftLayouts(const TemplateLayout &layout);

private:
    UAFSerializerContext *m_context;      // not owned
    const SpreadElement *m_spreadElement; // not owned
    const AlbumManager *m_albumManager;   // not owned
};
