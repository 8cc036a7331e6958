/*
 * Gathers the pixmaps found for ratios 1 and 2 into one icon, skipping a ratio without one.
 */
#include "DVChromeSkins.h"

#include <ui/controls/SkinImages.h>

namespace DVChromeSkins {

QIcon icon(const QString &name)
{
    QIcon result;
    for (qreal ratio : {1.0, 2.0}) {
        const QPixmap pixmap = SkinImages::imageNamed(name, ratio);
        if (!pixmap.isNull())
            result.addPixmap(pixmap);
    }
    return result;
}

} // namespace DVChromeSkins
