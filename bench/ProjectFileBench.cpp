// Writes and reads project files of the current form for projects of 1,000 and 5,000 images
// (the album node as it stands) and, in the same run, the bare work on the same tree: the JSON
// text made and encrypted (write), decrypted and parsed (read). Prints the medians and their
// ratios. Goals: write within 2x and read (with the schema check and the tree reader) within
// 3x of the bare work; the larger project within about 5x the smaller one.
#include <document/FVProjectDocument.h>

#include <album/AlbumManager.h>
#include <foundation/BuiltInPasswords.h>
#include <foundation/EncryptedContainer.h>
#include <images/CategoriesManager.h>
#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/ResourceLocator.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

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
        image->setUuid(QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')));
        image->setPathToOriginalFile(
            QStringLiteral("/home/photographer/Pictures/2024/Wedding/IMG_%1.JPG")
                .arg(i, 5, 10, QLatin1Char('0')));
        image->setOriginalImageSize(i % 3 ? QSizeF(6000, 4000) : QSizeF(4000, 6000));
        image->setCategoryName(categories.at(i % categories.size()));
        image->setFaceFrames({QStringLiteral("{{1210.5, 880}, {310, 310}}")});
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

struct Figures
{
    double write = 0;
    double bareWrite = 0;
    double read = 0;
    double bareRead = 0;
};

Figures measure(int imageCount)
{
    FVProjectDocument document;
    fillProject(document, imageCount);
    const QString password = BuiltInPasswords::password(PasswordRole::Project);
    const QByteArray file = *document.archiveProjectToUAF();
    const QByteArray plaintext = *EncryptedContainer::dataFromContainer(file, password);
    const nlohmann::json tree = nlohmann::json::parse(plaintext.begin(), plaintext.end());

    Figures figures;
    figures.write = medianMilliseconds([&] { document.archiveProjectToUAF(); });
    figures.bareWrite = medianMilliseconds([&] {
        const std::string text = tree.dump();
        EncryptedContainer::containerFromData(QByteArray::fromStdString(text), password);
    });
    figures.read = medianMilliseconds([&] {
        FVProjectDocument target;
        if (const auto root = target.documentToDictionary(file))
            target.deserializeProject(*root, &target);
    });
    figures.bareRead = medianMilliseconds([&] {
        const QByteArray text = *EncryptedContainer::dataFromContainer(file, password);
        const nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end());
        (void)parsed;
    });
    std::printf("%5d images, %7.1f KB of JSON\n", imageCount, double(plaintext.size()) / 1024.0);
    std::printf("  write %8.2f ms   bare %8.2f ms   ratio %.2f (goal 2)\n", figures.write,
                figures.bareWrite, figures.write / figures.bareWrite);
    std::printf("  read  %8.2f ms   bare %8.2f ms   ratio %.2f (goal 3)\n", figures.read,
                figures.bareRead, figures.read / figures.bareRead);
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("FOLVARA_HOME", home.path().toUtf8());
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("FOLVARA_RESOURCES"))
        ResourceLocator::setResourceDirectory(QStringLiteral(FOLVARA_RESOURCE_DIR));
    std::printf("Project file of the current form (medians of %d runs)\n", kRuns);
    const Figures small = measure(1000);
    const Figures large = measure(5000);
    std::printf("Growth 1,000 -> 5,000 images: write %.2fx, read %.2fx (linear: 5x)\n",
                large.write / small.write, large.read / small.read);
    return 0;
}
