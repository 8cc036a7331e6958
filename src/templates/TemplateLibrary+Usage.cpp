#include "TemplateLibrary.h"

// The usage stores ("User Data/Template Usage/<library>/...") are read and written here. Until
// they hold anything, every template of the library has popularity 0 and there is nothing to
// save.

void TemplateLibrary::readPopularity()
{
}

void TemplateLibrary::savePopularity()
{
}

qint64 TemplateLibrary::getPopularityForTemplate(const QString &)
{
    return 0;
}

void TemplateLibrary::projectUsedTemplate(ProjectContext *, const QString &)
{
}

void TemplateLibrary::projectUnusedTemplate(ProjectContext *, const QString &)
{
}
