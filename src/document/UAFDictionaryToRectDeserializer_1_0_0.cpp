/*
 * Reads a rectangle from four JSON members; "width" and "height" are extents, not the far corner.
 */
#include "UAFDictionaryToRectDeserializer_1_0_0.h"

#include "UAFNodeValues_p.h"

QRectF UAFDictionaryToRectDeserializer_1_0_0::deserializedObject()
{
    using namespace UAFNodeValues;
    return QRectF(floatValue(member(m_rectData, "x")), floatValue(member(m_rectData, "y")),
                  floatValue(member(m_rectData, "width")),
                  floatValue(member(m_rectData, "height")));
}
