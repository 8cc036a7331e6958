/*
 * Builds the album that the export tests run on, without a saved project or the user's settings.
 * The specification goes to the album first, then each spread gets a layout of two frames and two
 * elements, and the pictures they show are written to the originals folder on the way. Image,
 * element and spread are tied together only by matching id strings and indexes, so these must
 * change together.
 */
#include "ExportProjectFixture.h"

#include <album/AlbumManager.h>
#include <album/SpreadElement.h>
#include <album/TimelineElement.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/UndoManager.h>
#include <templates/LayoutFrame.h>
#include <templates/TemplateLibrary.h>
#include <templates/TemplateLayout.h>

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

/// A print album of 16 x 8 in spreads at 100 dpi with a small bleed and an inside bleed.
QVariantMap exportFixtureSpecification()
{
    // The output size is the album plus its bleeds on both sides: 16 + 2 x 0.13 + 2 x 0.25 = 16.76
    // wide and 8 + 2 x 0.125 = 8.25 high. Change one of them and the others no longer add up.
    return {
        {QStringLiteral("album_size"), QStringLiteral("{16.000, 8.000}")},
        {QStringLiteral("output_size"), QStringLiteral("{16.760, 8.250}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.130, 0.125}")},
        {QStringLiteral("double_page_inside_bleed_width"), 0.25},
        {QStringLiteral("single_page_inside_bleed_width"), 0.0},
        {QStringLiteral("dpi"), qint64(100)},
        {QStringLiteral("unit_primary"), QStringLiteral("in")},
        {QStringLiteral("company_name"), QStringLiteral("Fixture Lab")},
    };
}

// The eight rectangles cover all 300 x 200 pixels, which matters because a new QImage starts
// uninitialised. Seed 3, column 2 gives hue 141 + 120 = 261 above and 291 below.
void writeExportFixturePicture(const QString &path, int seed)
{
    QImage image(300, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int column = 0; column < 4; ++column) {
        painter.fillRect(column * 75, 0, 75, 100, QColor::fromHsv((seed * 47 + column * 60) % 360, 200, 220));
        painter.fillRect(column * 75, 100, 75, 100, QColor::fromHsv((seed * 47 + column * 60 + 30) % 360, 160, 140));
    }
    painter.end();
    image.save(path, "JPG", 90);
}

} // namespace

ExportProjectFixture::ExportProjectFixture(int spreads, const QVariantMap &extraSpecification)
{
    document.assignNewUUID();
    QVariantMap specification = exportFixtureSpecification();
    // Inserted after the defaults, so an extra entry with the same key replaces the fixture's
    // value.
    for (auto it = extraSpecification.cbegin(); it != extraSpecification.cend(); ++it)
        specification.insert(it.key(), it.value());
    AlbumManager *album = document.albumManager();
    album->setSpecificationsOptions(specification);
    document.setLibPageOrientations(LibraryPageOrientation::Landscape);
    ImagesManager *images = document.imagesManager();
    for (int s = 0; s < spreads; ++s) {
        auto layout = std::make_shared<TemplateLayout>();
        layout->setSpreadSize(QSizeF(2400, 1200));
        // 100 layout units to one physical unit, in the same 2:1 shape as the 16 x 8 album.
        layout->setPhysicalSpreadSize(QSizeF(24, 12));
        layout->setLibraryName(QStringLiteral("Fixture"));
        layout->setUniqueKey(QStringLiteral("Fixture---%1").arg(s));
        QList<LayoutFramePtr> frames;
        for (int i = 0; i < 2; ++i) {
            auto frame = std::make_shared<LayoutFrame>();
            // One frame in each 1200-wide half with a margin of 100: x runs from 100 to 1100, then
            // from 1300 to 2300.
            frame->setFrame(QRectF(100 + 1200 * i, 100, 1000, 1000));
            frame->setLayoutOrder(i);
            frame->setFrameID(QStringLiteral("F%1").arg(i));
            frames.append(frame);
        }
        layout->setArrayFrames(frames);
        SpreadElementPtr spread = SpreadElement::createWithDocument(&document);
        spread->updateIndex(s);
        spread->setPageSide(PageSide::Both);
        spread->setLeftPageColor(Qt::white);
        spread->setRightPageColor(Qt::white);
        spread->setOriginalLayout(layout);
        spread->translateLayout(layout);
        QList<TimelineElementPtr> elements;
        for (int i = 0; i < 2; ++i) {
            const QString uuid = QStringLiteral("image-%1-%2").arg(s).arg(i);
            const QString path = originalPath(s, i);
            // A different seed for each image: spread 1, image 0 gets 2, so no two neighbours
            // share their colours.
            writeExportFixturePicture(path, s * 2 + i);
            auto image = std::make_shared<ImageResource>();
            image->setUuid(uuid);
            image->setName(QFileInfo(path).fileName());
            image->setPathToOriginalFile(path);
            // Must match the size the picture is painted with.
            image->setOriginalImageSize(QSizeF(300, 200));
            images->addImportedImage(image);
            TimelineElementPtr element = TimelineElement::create();
            element->setUuid(QStringLiteral("element-%1-%2").arg(s).arg(i));
            element->setImageUUID(uuid);
            element->setUniqueKeyInTimeline(uuid);
            element->setRealIndexInSpread(i);
            element->setIndex(i);
            element->setSpreadIndex(s);
            element->setStrokeWidth(0.0);
            elements.append(element);
        }
        // The same strings as the uuids given to the two images above.
        spread->addUUIDs({QStringLiteral("image-%1-0").arg(s), QStringLiteral("image-%1-1").arg(s)});
        spread->setTimelineElements(elements);
        album->addSpreadToCurrentSpreads(spread, s);
    }
    album->updateTimelineForPublishingDestination();
    // Comes after all the building, so that a test starts without undo steps or unsaved changes
    // from the set-up.
    document.undoManager()->removeAllActions();
    document.updateChangeCount(Document::ChangeCleared);
}

// Members go in reverse order: the document first, while its folders still exist.
ExportProjectFixture::~ExportProjectFixture() = default;

QString ExportProjectFixture::originalPath(int spread, int image) const
{
    // Spread 1, image 0 is IMG_10.jpg; names stay distinct as long as the image index has one
    // digit.
    return QDir(originals.path()).filePath(QStringLiteral("IMG_%1%2.jpg").arg(spread).arg(image));
}
