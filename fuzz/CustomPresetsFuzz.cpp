// The custom size presets file ("Custom Presets/custompresets.data"): read and checked; a list
// that was read and written again must read back as long.
#include "CatalogueFuzzSupport.h"
#include "FuzzSupport.h"

#include <platform/PlistSupport.h>

#include <QCoreApplication>
#include <QFile>
#include <QVariantList>

// The seed comes from the program's own writer: two presets, the default and a copy named Wide,
// are put in the catalogue, saved, and the file's raw bytes taken.
void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    AlbumSpecifications &catalogue = Fuzz::catalogue();
    QVariantMap second = AlbumSpecifications::defaultPreset();
    second.insert(QStringLiteral("name"), QStringLiteral("Wide"));
    catalogue.getCustomPresets() = {AlbumSpecifications::defaultPreset(), second};
    if (!catalogue.savePresetsToFile())
        Fuzz::fail("the presets writer failed");
    QFile file(AlbumSpecifications::customPresetsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        Fuzz::fail("the presets file is missing", file.fileName());
    seeds.add(QStringLiteral("custompresets.data"), file.readAll());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The catalogue is shared by all inputs of the run, so the file has to be written before
    // readCustomPresets is called.
    AlbumSpecifications &catalogue = Fuzz::catalogue();
    Fuzz::writeFile(AlbumSpecifications::customPresetsFilePath(), Fuzz::bytes(data, size));
    catalogue.readCustomPresets();
    catalogue.validatePreset();
    // Counted after validation, so whatever that does to the list is already in the number the
    // second read must match.
    const qsizetype count = catalogue.getCustomPresets().size();
    // A save that is refused ends the check. Only the lengths are compared, not the presets'
    // contents.
    if (catalogue.savePresetsToFile()) {
        catalogue.readCustomPresets();
        if (catalogue.getCustomPresets().size() != count)
            Fuzz::fail("presets we wrote read back as another list");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
