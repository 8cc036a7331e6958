// The clipboard payload: a keyed archive decoded with the payload's allow-list and limits,
// re-archived and decoded again.
#include "FuzzSupport.h"

#include <clipboard/PasteboardContainer.h>
#include <librarydb/DBLibraryWrapper.h>
#include <platform/FVError.h>

#include <QCoreApplication>

// Makes two payloads with the program's own archiver, one of loose images and one of a spread, so
// mutation starts from archives that already have the right structure.
void folvaraFuzzSeeds(FuzzSeeds &seeds)
{
    // first() needs a non-empty list, so at least one library database must be there.
    const auto databases = Fuzz::libraryDatabases();
    DBLibraryWrapper index;
    Fuzz::fillIndex(index, databases.first().first, databases.first().second);

    PasteboardContainer images;
    auto image = std::make_shared<ImagePateboardItem>();
    image->setImageUuid(QStringLiteral("image-1"));
    image->setZoomScale(1.5);
    image->setStrokeColor(QColor(10, 20, 30));
    // A text item goes beside the image so that the archive holds both item classes.
    images.setImageElements({image, std::make_shared<TextPasteboardItem>()});
    images.setLibraryName(databases.first().first);
    images.setProjectAlbumRatio(2.0);
    seeds.add(QStringLiteral("images"), images.archivedData());

    PasteboardContainer spreads;
    auto spread = std::make_shared<SpreadPasteboardItem>();
    // Without a spread template the seed is still made, only with no original layout in it.
    if (!index.spreadBaseTemplates().isEmpty())
        spread->setOriginalLayout(index.spreadBaseTemplates().first());
    spread->setSpreadImageItems({image});
    spread->setLeftPageColor(QColor(200, 200, 200));
    spreads.setContainsSpreads(true);
    spreads.setSpreadElements({spread});
    seeds.add(QStringLiteral("spreads"), spreads.archivedData());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        FVError error;
        const PasteboardContainerPtr container =
            PasteboardContainer::containerFromArchivedData(Fuzz::bytes(data, size), &error);
        // A null container is an accepted outcome for bad bytes, but only together with an error.
        if (!container && error.isNull())
            Fuzz::fail("a refused payload gave no error");
        // What was decoded must pass the same limits when archived again, otherwise a copy could
        // not be pasted back.
        if (container
            && !PasteboardContainer::containerFromArchivedData(container->archivedData(), &error))
            Fuzz::fail("a payload we archived does not decode:", error.message);
    }
    // No event loop turns between inputs, so objects left to deleteLater would pile up over the
    // run. The block above ends first, so the container is already released here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
