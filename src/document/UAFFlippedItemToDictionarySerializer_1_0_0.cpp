/*
 * Writes the references to a layout's mirrored variants, or nothing when neither direction has
 * one.
 */
#include "UAFFlippedItemToDictionarySerializer_1_0_0.h"

#include "UAFNodeValues_p.h"

#include <templates/TemplateLayout.h>

std::optional<nlohmann::json> UAFFlippedItemToDictionarySerializer_1_0_0::serializedObject()
{
    if (!m_templateLayout || !m_templateLayout->flipedItemsDictionary())
        return std::nullopt;
    const QMap<QString, QString> &items = *m_templateLayout->flipedItemsDictionary();
    const QString horizontal =
        items.value(QString::fromLatin1(FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY));
    const QString vertical = items.value(QString::fromLatin1(FLIPED_VERTICAL_INDEX_DICTIONARY_KEY));
    // One reference is enough for a node; a key missing from the map reads as empty text here.
    if (horizontal.isEmpty() && vertical.isEmpty())
        return std::nullopt;
    // "flipped_x_y" is always written as empty text, and the layout reader takes only the other
    // two keys.
    return UAFNodeValues::ObjectNode()
        .set("flipped_x", UAFNodeValues::text(horizontal))
        .set("flipped_y", UAFNodeValues::text(vertical))
        .set("flipped_x_y", "")
        .take();
}
