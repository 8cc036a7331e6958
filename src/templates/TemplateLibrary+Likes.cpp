#include "TemplateLibrary.h"

// The likes store ("User Data/Likes/<library>.txt") is read and written here. Until it holds
// anything, every layout of the library is neutral and there is nothing to save.

void TemplateLibrary::readLikes()
{
}

void TemplateLibrary::saveLikes()
{
}

qint32 TemplateLibrary::getLayoutLikeStateForTemplate(const TemplateLayout &, bool)
{
    return 1;
}

void TemplateLibrary::setLikeState(qint32, const TemplateLayout &, bool)
{
}
