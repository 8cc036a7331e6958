/*
 * Loads a skin's three parts at the application's pixel ratio, or at 1.0 when no QGuiApplication
 * exists; "x" gives "x_left", "x_center" and "x_right".
 */
#include "BackgroundImagesCollection.h"
#include "SkinImages.h"

#include <QGuiApplication>

BackgroundImagesCollection BackgroundImagesCollection::withName(const QString &nameWithState)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return {
        .leftImage = SkinImages::imageNamed(nameWithState + QStringLiteral("_left"), ratio),
        .centerImage = SkinImages::imageNamed(nameWithState + QStringLiteral("_center"), ratio),
        .rightImage = SkinImages::imageNamed(nameWithState + QStringLiteral("_right"), ratio),
    };
}
