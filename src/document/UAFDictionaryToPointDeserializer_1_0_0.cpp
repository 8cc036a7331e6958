/*
 * Reads a point from two JSON members, with no branch for missing input.
 */
#include "UAFDictionaryToPointDeserializer_1_0_0.h"

#include "UAFNodeValues_p.h"

QPointF UAFDictionaryToPointDeserializer_1_0_0::deserializedObject()
{
    using namespace UAFNodeValues;
    return QPointF(floatValue(member(m_pointData, "x")), floatValue(member(m_pointData, "y")));
}
