// Writes and reads project files of the current form for projects of 1,000 images in 140
// spreads and 5,000 images in 700 spreads (each spread with its layout, every third with a
// text box) and, in the same run, the bare work on the same tree: the JSON text made and
// encrypted (write), decrypted and parsed (read). Prints the medians and their ratios. Goals:
// write within 2x and read (with the schema check and the tree reader) within 3x of the bare
// work; the larger project within about 5x the smaller one.
#include <document/FVProjectDocument.h>
#include <document/UAFSerializer.h>
#include <document/UAFSerializerContext.h>
#include <document/UAFSerializerFactory.h>
#include <document/UAFSerializerFactoryCreator.h>
#include <document/UAFVersions.h>

#include <album/AlbumManager.h>
#include <designer/objects/DVTextFrame.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <foundation/FVJSON.h>
#include <images/CategoriesManager.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/ResourceLocator.h>

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Builds a made-up project in memory, archives it once, and times every variant on that document,
// its file bytes or the tree parsed from them. The images must be filled in before the album,
// because the album takes its image ids from the document. One helper produces all medians, so the
// ratios compare figures taken the same way. main sets up the environment first, then measures
// both project sizes and prints how the times grow.
constexpr int kRuns = 7;

void fillProject(FVProjectDocument &document, int imageCount)
{
    document.assignNewUUID();
    const QStringList categories{QStringLiteral("Ceremony"), QStringLiteral("Party"),
                                 QStringLiteral("Portraits")};
    for (const QString &category : categories)
        document.categoriesManager()->addCategoryWithName(category);
    ImagesManager *images = document.imagesManager();
    for (int i = 0; i < imageCount; ++i) {
        auto image = std::make_shared<ImageResource>();
        // The running number as 32 hexadecimal digits padded with zeros, so each image has its own
        // id: image 255 ends in 0ff.
        image->setUuid(QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')));
        image->setPathToOriginalFile(
            QStringLiteral("/home/photographer/Pictures/2024/Wedding/IMG_%1.JPG")
                .arg(i, 5, 10, QLatin1Char('0')));
        // Images 0, 3, 6 and so on are upright, the others landscape. The category below uses the
        // same remainder, so all upright images land in the first category.
        image->setOriginalImageSize(i % 3 ? QSizeF(6000, 4000) : QSizeF(4000, 6000));
        image->setCategoryName(categories.at(i % categories.size()));
        image->setFaceFrames({QStringLiteral("{{1210.5, 880}, {310, 310}}")});
        // Some values vary with the image number, so the entries are not all alike: ISO runs from
        // 400 to 1199 and Rating from 0 to 5.
        image->setDictEXIF(QVariantMap{
            {QStringLiteral("Make"), QStringLiteral("Camera Maker")},
            {QStringLiteral("Model"), QStringLiteral("Model 5")},
            {QStringLiteral("LensModel"), QStringLiteral("24-70mm f/2.8")},
            {QStringLiteral("ISO"), 400 + i % 800},
            {QStringLiteral("ExposureTime"), QStringLiteral("1/250")},
            {QStringLiteral("FNumber"), 2.8},
            {QStringLiteral("FocalLength"), QStringLiteral("50.0 mm")},
            {QStringLiteral("DateTimeOriginal"), QStringLiteral("2024:06:01 15:32:10")},
            {QStringLiteral("Rating"), i % 6},
        });
        images->addImportedImage(image);
    }
    document.setArrayLibrariesNames({QStringLiteral("Square")});
    document.setExportOptions(QVariantMap{
        {QStringLiteral("stored_export_folder"), QStringLiteral("/home/photographer/Exports")},
        {QStringLiteral("stored_export_print_version_state"), 1}});
    document.albumManager()->setExportAlbumCounter(2);
    document.setProjectEditingTotalTime(36000);
}

// Places the frames side by side in one row across the spread. The number makes the key distinct
// and decides which optional parts the layout gets.
TemplateLayoutPtr layoutOf(int frames, int number)
{
    auto layout = std::make_shared<TemplateLayout>();
    layout->setSpreadSize(QSizeF(2048, 1365));
    layout->setPhysicalSpreadSize(QSizeF(3600, 2400));
    layout->setLibraryName(QStringLiteral("Square"));
    layout->setUniqueKey(QStringLiteral("Square---_%1").arg(number));
    layout->setType(1);
    QList<LayoutFramePtr> list;
    QString contents;
    const double width = 2048.0 / frames;
    for (int i = 0; i < frames; ++i) {
        auto frame = std::make_shared<LayoutFrame>();
        // Each frame is inset by 12.5 on both sides of its column, leaving 25 between neighbours.
        // With 7 frames a column is about 292.57 wide and its frame about 267.57.
        frame->setFrame(QRectF(i * width + 12.5, 40.25, width - 25, 1284.5));
        frame->setLayoutOrder(i);
        frame->setConnections(LayoutFrame::ConnectionLeft | LayoutFrame::ConnectionRight);
        list.append(frame);
        // One mark for each frame, so the contents text always matches the length of the frame
        // list.
        contents += QStringLiteral("v ");
    }
    layout->setArrayFrames(list);
    layout->setContentExpanded(contents);
    // Guides go to every fourth layout and a flipped entry to every fifth, so the file holds
    // layouts with and without these parts. Layout 0 gets both.
    if (number % 4 == 0)
        layout->setGuides({TemplateGuide{QRectF(1024, 0, 1, 1365), false}});
    if (number % 5 == 0) {
        layout->setFlipedItemsDictionary(
            QMap<QString, QString>{{QString::fromLatin1(FLIPED_HORIZONTAL_INDEX_DICTIONARY_KEY),
                                    QStringLiteral("Square---_%1").arg(number + 1)}});
    }
    return layout;
}

/// The images in `spreadCount` spreads of about equal size, each with its layout, every third
/// with a text box.
void fillAlbum(FVProjectDocument &document, int imageCount, int spreadCount)
{
    AlbumManager &album = *document.albumManager();
    album.setSpecificationsOptions(QVariantMap{
        {QStringLiteral("unit_primary"), QStringLiteral("cm")},
        {QStringLiteral("dpi"), 300},
        {QStringLiteral("album_size"), QStringLiteral("{12, 8}")},
        {QStringLiteral("original_album_size"), QStringLiteral("{30.48, 20.32}")},
        {QStringLiteral("output_size"), QStringLiteral("{12.25, 8.25}")},
        {QStringLiteral("bleed_size"), QStringLiteral("{0.125, 0.125}")},
        {QStringLiteral("company_name"), QStringLiteral("Folio Albums")},
        {QStringLiteral("max_pages_count"), QStringLiteral("N/A")},
    });
    // Read once here; the loops below pick ids by position, so the document must already hold at
    // least imageCount images.
    const QStringList uuids = document.imagesManager()->arrayUUIDs();
    QList<SpreadElementPtr> spreads;
    int next = 0;
    for (int s = 0; s < spreadCount; ++s) {
        // Divides the images still left by the spreads still left, so the rounding evens out and
        // the last spread takes the whole rest. For 1,000 images in 140 spreads, the first 120 get
        // 7 and the last 20 get 8: 840 + 160 = 1,000.
        const int count = (imageCount - next) / (spreadCount - s);
        SpreadElementPtr spread = SpreadElement::create();
        spread->setOriginalLayout(layoutOf(count, s));
        // The last spread is the one marked as a single page; the others cover both pages.
        spread->setPageSide(s == spreadCount - 1 ? PageSide::LastSinglePage : PageSide::Both);
        QList<TimelineElementPtr> elements;
        // The image position runs on from spread to spread while i restarts, so each image is
        // placed exactly once.
        for (int i = 0; i < count; ++i, ++next) {
            TimelineElementPtr element = TimelineElement::create();
            element->setUuid(QStringLiteral("%1").arg(next, 32, 16, QLatin1Char('e')));
            element->setImageUUID(uuids.at(next));
            // Offsets and zoom repeat with periods of 5, 3 and 4, so a combination returns only
            // after 60 images. Zoom goes from 1.0 to 1.15.
            element->setOriginOffset(QPointF(0.0125 * (i % 5), -0.02 * (i % 3)));
            element->setZoomScale(1.0 + 0.05 * (i % 4));
            element->setStoredUnitType(2);
            element->setStrokeWidth(1.0 / 72.0);
            elements.append(element);
        }
        spread->setTimelineElements(elements);
        // Spreads 0, 3, 6 and so on get a text box titled Chapter 1, 2, 3; 140 spreads give 47 of
        // them.
        if (s % 3 == 0) {
            auto text = std::make_shared<DVTextFrame>();
            text->setText(QStringLiteral("Chapter %1").arg(s / 3 + 1));
            text->setFontName(QStringLiteral("DejaVu Sans"));
            text->setTextFont(QFont(QStringLiteral("DejaVu Sans")));
            text->setTextFontSize(24);
            text->setColorOfText(QColor(40, 40, 40));
            text->setFrame(QRectF(200, 1200, 600, 80));
            text->setIndex(count + 1);
            spread->setTextFrames({text});
        }
        spreads.append(spread);
    }
    album.setArrayPrintSpreads(spreads);
}

// Runs the work seven times and returns the fourth smallest time, so a single slow run, such as a
// first one with cold caches, does not shift the figure.
double medianMilliseconds(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

/// The earlier write: the whole tree built, dumped and encrypted.
void writeThroughTree(FVProjectDocument &document, const QString &password)
{
    // The context needs its factory before the serializer is requested, since the serializer is
    // taken from that factory.
    UAFSerializerContext context;
    context.setFactory(
        UAFSerializerFactoryCreator::factoryByUAFVersion(QString::fromLatin1(UAF_CURRENT_VERSION)));
    context.setProjectDocument(&document);
    const std::optional<nlohmann::json> tree =
        context.factory()->projectSerializer(context, &document)->serializedObject();
    // The encrypted result is dropped because only the time matters. If no text could be made, the
    // encryption is skipped.
    if (const std::optional<QByteArray> text = FVJSON::JSONDataRepresentation(*tree))
        EncryptedContainer::containerFromData(*text, password);
}

// Medians in milliseconds for one project size. measure prints the ratios within a size; main uses
// write and read to compare the two sizes.
struct Figures
{
    double write = 0;
    double treeWrite = 0;
    double bareWrite = 0;
    double read = 0;
    double bareRead = 0;
};

// Prepares all inputs before the first timing, so building the project and its first archive count
// in no figure.
Figures measure(int imageCount, int spreadCount)
{
    FVProjectDocument document;
    fillProject(document, imageCount);
    fillAlbum(document, imageCount, spreadCount);
    const QString password = BuiltInPasswords::password(PasswordRole::Project);
    // The same bytes serve every read below, so the full and the bare read work on identical
    // input.
    const QByteArray file = *document.archiveProjectToUAF();
    const QByteArray plaintext = *EncryptedContainer::dataFromContainer(file, password);
    // Parsed from the document's own archive, so the bare write handles the same content as the
    // real one.
    const nlohmann::json tree = nlohmann::json::parse(plaintext.begin(), plaintext.end());

    Figures figures;
    figures.write = medianMilliseconds([&] { document.archiveProjectToUAF(); });
    figures.treeWrite = medianMilliseconds([&] { writeThroughTree(document, password); });
    // Starts from a finished tree, so collecting the values from the document is not included.
    // That work is part of what the write ratio shows.
    figures.bareWrite = medianMilliseconds([&] {
        const std::string text = tree.dump();
        EncryptedContainer::containerFromData(QByteArray::fromStdString(text), password);
    });
    // Each run reads into a new document, so nothing is left over from the run before. Creating
    // and destroying that document falls within the measured time.
    figures.read = medianMilliseconds([&] {
        FVProjectDocument target;
        // Bytes that give no root skip the second step, so such a run would time only the first
        // one.
        if (const auto root = target.documentToDictionary(file))
            target.deserializeProject(*root, &target);
    });
    // Decrypts and parses without the schema check or a document, as the base for the read ratio.
    figures.bareRead = medianMilliseconds([&] {
        const QByteArray text = *EncryptedContainer::dataFromContainer(file, password);
        const nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end());
        (void)parsed;
    });
    // The size is that of the decrypted text in units of 1,024 bytes, not of the encrypted file.
    std::printf("%5d images in %d spreads, %7.1f KB of JSON\n", imageCount, spreadCount,
                double(plaintext.size()) / 1024.0);
    std::printf("  write %8.2f ms   bare %8.2f ms   ratio %.2f (goal 2)\n", figures.write,
                figures.bareWrite, figures.write / figures.bareWrite);
    std::printf("  (through the whole tree %8.2f ms, ratio %.2f)\n", figures.treeWrite,
                figures.treeWrite / figures.bareWrite);
    std::printf("  read  %8.2f ms   bare %8.2f ms   ratio %.2f (goal 3)\n", figures.read,
                figures.bareRead, figures.read / figures.bareRead);
    // Where the read goes, each part on its own.
    const double checkedParse = medianMilliseconds([&] {
        const QByteArray text = *EncryptedContainer::dataFromContainer(file, password);
        (void)FVJSON::jsonObjectFromData(text);
    });
    // Works on the tree parsed earlier, so neither decryption nor parsing is in this figure.
    const double schema = medianMilliseconds([&] {
        FVProjectDocument::checkUAFSchemaOfTree(tree, QString::fromLatin1(UAF_CURRENT_VERSION));
    });
    // Also starts from the ready tree, but includes making a new document each time. The three
    // parts are timed in separate runs, so their sum need not equal the read figure exactly.
    const double nodes = medianMilliseconds([&] {
        FVProjectDocument target;
        target.deserializeProject(tree, &target);
    });
    std::printf("  (decrypt and checked parse %.2f ms, schema check %.2f ms, node readers and "
                "document %.2f ms)\n",
                checkedParse, schema, nodes);
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    // The home folder is always replaced by the temporary one, while a platform or resource folder
    // set by the caller is kept.
    qputenv("FOLVARA_HOME", home.path().toUtf8());
    // Must come before the application object, which picks its platform plugin when it is
    // constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Text boxes look their fonts up while they are read.
    QGuiApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("FOLVARA_RESOURCES"))
        ResourceLocator::setResourceDirectory(QStringLiteral(FOLVARA_RESOURCE_DIR));
    std::printf("Project file of the current form (medians of %d runs)\n", kRuns);
    const Figures small = measure(1000, 140);
    // Five times the images in five times the spreads, so a spread still holds 7 or 8 images and
    // only the project's size differs between the two measurements.
    const Figures large = measure(5000, 700);
    // Divides the medians of the large project by those of the small one: 20 ms against 100 ms
    // would print 5.00x, growth in step with the size.
    std::printf("Growth 1,000 -> 5,000 images: write %.2fx, read %.2fx (linear: 5x)\n",
                large.write / small.write, large.read / small.read);
    return 0;
}
