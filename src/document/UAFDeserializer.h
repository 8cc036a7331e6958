#pragma once

/// A reader of one node of the project file's tree. Made for one node, asked once, dropped.
/// It reads the node in place: the tree outlives the reader.
class UAFDeserializer
{
public:
    virtual ~UAFDeserializer() = default;
};

/// A reader whose result is a `T`: the model object made from, or filled from, its node.
template <typename T>
class UAFDeserializerOf : public UAFDeserializer
{
public:
    virtual T deserializedObject() = 0;
};
