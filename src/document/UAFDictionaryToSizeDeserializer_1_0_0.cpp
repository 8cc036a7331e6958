/*
 * Reads a size from two JSON members, each falling back to 0 by itself.
 */
#include "UAFDictionaryToSizeDeserializer_1_0_0.h"

#include "UAFNodeValues_p.h"

QSizeF UAFDictionaryToSizeDeserializer_1_0_0::deserializedObject()
{
    using namespace UAFNodeValues;
    return QSizeF(floatValue(member(m_sizeData, "width")),
                  floatValue(member(m_sizeData, "height")));
}
