#pragma once
#include <QString>

/// Constants of the running build, asked for by the template model and the index cache.
namespace ApplicationVersion {
inline QString shortVersionString()
{
    return QStringLiteral("2.1.13");
}
inline QString buildID()
{
    return QStringLiteral("16009023");
}
} // namespace ApplicationVersion
