// Keyed archives with the allow-lists of the template model: layouts and their frames, a
// library, the templates manager of the older project form, plain values.
#include "FuzzSupport.h"

#include <librarydb/DBLibraryWrapper.h>
#include <librarydb/TemplatesManager.h>
#include <platform/FVError.h>
#include <platform/KeyedArchive.h>
#include <templates/TemplateLayout.h>
#include <templates/TemplateLibrary.h>

#include <QCoreApplication>

namespace {

// One list serves every root object the seeds contain: it starts from the classes a layout needs
// and adds the library and the templates manager.
ArchiveClassList allowedClasses()
{
    ArchiveClassList classes = TemplateLayout::archiveClassList();
    classes.insert(QString::fromLatin1(TemplateLibrary::kArchiveClassName),
                   TemplateLibrary::archiveFactory());
    classes.insert(QString::fromLatin1(TemplatesManager::kArchiveClassName),
                   TemplatesManager::archiveFactory());
    return classes;
}

// The result borrows its pointers, so the layouts must stay alive until the archiver has finished.
// A temporary list passed within the same call expression, as the seeds do, lives long enough.
QList<const Archivable *> plain(const QList<TemplateLayoutPtr> &layouts)
{
    QList<const Archivable *> objects;
    for (const TemplateLayoutPtr &layout : layouts)
        objects.append(layout.get());
    return objects;
}

} // namespace

void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    for (const auto &[name, database] : Fuzz::libraryDatabases()) {
        DBLibraryWrapper index;
        // Each database yields four seeds: three lists of layouts and the library itself. A list
        // shorter than the cut goes in whole, since mid() stops at the end.
        const auto library = Fuzz::fillIndex(index, name, database);
        // The archives the index cache writes, cut to a few layouts each.
        seeds.add(name + QStringLiteral("_sp"), KeyedArchiver::archivedDataWithObjectList(
                                                    plain(index.spreadBaseTemplates().mid(0, 6))));
        seeds.add(name + QStringLiteral("_pb"), KeyedArchiver::archivedDataWithObjectList(
                                                    plain(index.pageBaseTemplates().mid(0, 6))));
        seeds.add(name + QStringLiteral("_bg"),
                  KeyedArchiver::archivedDataWithObjectList(
                      plain(index.spreadBaseTemplatesWithBackground().mid(0, 3))));
        seeds.add(name + QStringLiteral("-library"), KeyedArchiver::archivedData(*library));
    }
    TemplatesManager manager;
    seeds.add(QStringLiteral("templates-manager"), KeyedArchiver::archivedData(manager));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ArchiveClassList classes = allowedClasses();
    const QByteArray archive = Fuzz::bytes(data, size);
    FVError error;
    // The same bytes are tried as an object list, as a single object and as a plain value. Bytes
    // refused by one reading still go to the next, and a refusal is not a failure.
    if (const auto objects = KeyedUnarchiver::unarchivedObjectList(archive, classes, &error)) {
        // These pointers borrow from the decoded objects, which live until the end of this block,
        // past the archiving below.
        QList<const Archivable *> decoded;
        for (const ArchivablePtr &object : *objects)
            decoded.append(object.get());
        // What we decoded we can write, and what we write we can read.
        const QByteArray again = KeyedArchiver::archivedDataWithObjectList(decoded);
        if (!KeyedUnarchiver::unarchivedObjectList(again, classes, &error))
            Fuzz::fail("a re-archived object list does not decode:", error.message);
    }
    if (const ArchivablePtr object = KeyedUnarchiver::unarchivedObject(archive, classes, &error)) {
        // As with the list, the second decoding only has to succeed; the two objects are not
        // compared for equality.
        if (!KeyedUnarchiver::unarchivedObject(KeyedArchiver::archivedData(*object), classes,
                                               &error))
            Fuzz::fail("a re-archived object does not decode:", error.message);
    }
    // Neither the value nor the error is looked at: this call is here to exercise the decoding of
    // plain values.
    KeyedUnarchiver::unarchivedVariant(archive, &error);
    // Carries out the deleteLater calls left by this input, as no event loop runs to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
