#pragma once
#include <QString>

/// A key of a stored or catalogue dictionary, written in the source.
inline QString key(const char *text)
{
    return QString::fromLatin1(text);
}
