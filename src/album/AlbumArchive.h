#pragma once
#include <platform/KeyedArchive.h>

/// The classes an album archive (undo snapshots, album versions, the older project form) may
/// hold: the album, its spreads and placed images, layouts with their frames, the spreads' text
/// frames, colours, fonts, and the classes registered below.
namespace AlbumArchive {

ArchiveClassList archiveClassList();
/// Adds a class that travels inside album archives. Main thread.
void registerArchiveClass(const QString &className, ArchiveFactory factory);

} // namespace AlbumArchive
