/*
 * Deletes line feeds from string values, joining the lines without a space.
 */
#include "SingleLineFormatter.h"

QString SingleLineFormatter::stringForObjectValue(const QVariant &value)
{
    // A number gives the empty text too, although QVariant could convert it.
    if (value.typeId() != QMetaType::QString)
        return {};
    QString text = value.toString();
    text.remove(QLatin1Char('\n'));
    return text;
}
