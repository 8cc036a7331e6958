#pragma once
#include <platform/KeyedArchive.h>

#include <QString>
#include <QVariant>

/// A text of an archive; a null text is archived as no value, as the older archives have it.
inline void encodeText(KeyedArchiver &coder, const QString &key, const QString &text)
{
    if (text.isNull())
        coder.encodeVariant(key, QVariant());
    else
        coder.encodeString(key, text);
}
