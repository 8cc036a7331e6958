#pragma once
// Round trips through the keyed archive with the designer's class list.
#include <designer/objects/DVObject.h>
#include <platform/FVError.h>
#include <platform/KeyedArchive.h>

#include <ArchiveInspection.h>

#include <memory>

/// The object decoded from `data` with the designer's classes; null (and *error) when the
/// decode fails or the root is of another class.
template <class T>
std::shared_ptr<T> decodedDesignerObject(const QByteArray &data, FVError *error = nullptr)
{
    return std::dynamic_pointer_cast<T>(
        KeyedUnarchiver::unarchivedObject(data, DVObject::archiveClassList(), error));
}

/// `object` archived and read back.
template <class T>
std::shared_ptr<T> throughArchive(const T &object)
{
    return decodedDesignerObject<T>(KeyedArchiver::archivedData(object));
}

/// A value as it comes back from a single-precision field.
inline double single(double value)
{
    return static_cast<double>(static_cast<float>(value));
}

/// The kinds of the base keys every designer object archives, with the object's own keys.
inline ArchivedKinds withBaseKeys(const ArchivedKinds &own)
{
    ArchivedKinds kinds{
        {"uuid", "reference"},   {"frame_x", "real"},      {"frame_y", "real"},
        {"frame_width", "real"}, {"frame_height", "real"}, {"rotateAngle", "real"},
        {"index", "integer"},
    };
    kinds.insert(own);
    return kinds;
}
