// Autosaves one project over and over until it is killed, for the test that kills autosaves at
// random moments. Arguments: the project file and the project identifier. Each autosave holds as
// many images as its editing time in seconds; "autosaved <n>" follows each one once it is on
// disk.
#include <document/FVProjectDocument.h>

#include <images/ImageResource.h>
#include <images/ImagesManager.h>

#include <QGuiApplication>
#include <QUrl>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    FVProjectDocument document;
    document.setProjectUUID(QString::fromLatin1(argv[2]));
    document.updateProjectUUIDandPaths();
    document.setFileURL(QUrl::fromLocalFile(path));
    document.setFullPathOnDisk(path);
    for (qint64 round = 1;; ++round) {
        auto image = std::make_shared<ImageResource>();
        image->setUuid(QStringLiteral("%1").arg(round, 32, 16, QLatin1Char('0')));
        image->setPathToOriginalFile(QStringLiteral("/Photos/IMG_%1.JPG").arg(round));
        image->setOriginalImageSize(QSizeF(6000, 4000));
        document.imagesManager()->addImportedImage(image);
        document.setProjectEditingTotalTime(round);
        document.updateChangeCount(Document::ChangeDone);
        if (!document.autosaveNow())
            return 1;
        Document::waitForAutosaves();
        std::printf("autosaved %lld\n", static_cast<long long>(round));
        std::fflush(stdout);
    }
}
