/*
 * Builds the table that gives, for a class name in an album archive, the factory for that class.
 * archiveClassList starts from the layouts' list, adds the album's own classes and lastly those
 * that registerArchiveClass keeps in one process-wide list. It returns a new list at each call, so
 * a class registered later is missing from lists already handed out.
 */
#include "AlbumArchive.h"

#include "AlbumManager.h"
#include "ProofingImageNumber.h"
#include "SpreadElement.h"
#include "TimelineElement.h"

#include <designer/objects/DVTextFrame.h>
#include <foundation/ArchivedColor.h>
#include <foundation/ArchivedFont.h>
#include <templates/TemplateLayout.h>

namespace {

ArchiveClassList &registeredClasses()
{
    // Made at first use, so a class can be registered even during the static initialisation of
    // another source file.
    static ArchiveClassList classes;
    return classes;
}

} // namespace

namespace AlbumArchive {

ArchiveClassList archiveClassList()
{
    ArchiveClassList classes = TemplateLayout::archiveClassList();
    classes.insert(QString::fromLatin1(AlbumManager::kArchiveClassName),
                   AlbumManager::archiveFactory());
    classes.insert(QString::fromLatin1(SpreadElement::kArchiveClassName),
                   SpreadElement::archiveFactory());
    classes.insert(QString::fromLatin1(TimelineElement::kArchiveClassName),
                   TimelineElement::archiveFactory());
    classes.insert(QString::fromLatin1(ProofingImageNumber::kArchiveClassName),
                   ProofingImageNumber::archiveFactory());
    classes.insert(QString::fromLatin1(ArchivedColor::kArchiveClassName),
                   ArchivedColor::archiveFactory());
    // Spreads hold text frames, which archive their font.
    classes.insert(QString::fromLatin1(DVTextFrame::kArchiveClassName),
                   DVTextFrame::archiveFactory());
    classes.insert(QString::fromLatin1(ArchivedFont::kArchiveClassName),
                   ArchivedFont::archiveFactory());
    // Added last, so a registered class replaces a built-in one of the same name.
    const ArchiveClassList &registered = registeredClasses();
    for (auto it = registered.cbegin(); it != registered.cend(); ++it)
        classes.insert(it.key(), it.value());
    return classes;
}

void registerArchiveClass(const QString &className, ArchiveFactory factory)
{
    registeredClasses().insert(className, std::move(factory));
}

} // namespace AlbumArchive
