#pragma once
#include <QPixmap>

/// The three parts of one visual state's skin; a null part is a missing resource.
struct BackgroundImagesCollection
{
    QPixmap leftImage;
    QPixmap centerImage;
    QPixmap rightImage;

    bool isComplete() const
    {
        return !leftImage.isNull() && !centerImage.isNull() && !rightImage.isNull();
    }
    /// Loads "<name>_left", "<name>_center" and "<name>_right".
    static BackgroundImagesCollection withName(const QString &nameWithState);
};
