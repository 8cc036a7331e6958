// Saves one project over and over until it is killed, for the test that kills a save half-way.
// Arguments: the project file, the project identifier, and optionally "main" or "backup": the
// write of that file stops (and says so) once its temporary file is on disk, before the rename.
// Each save holds as many images as its editing time in seconds; "saved <n>" follows each one.
#include <document/FVProjectDocument.h>

#include <images/ImageResource.h>
#include <images/ImagesManager.h>
#include <platform/FileWriting.h>

#include <QGuiApplication>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString stopAt = argc > 3 ? QString::fromLatin1(argv[3]) : QString();
    if (!stopAt.isEmpty()) {
        FileWriting::setBeforeRenameHook(
            [path, stopAt](const QString &temporary, const QString &target) {
                const bool isMain = target == path;
                if ((stopAt == QLatin1String("main")) != isMain)
                    return;
                std::printf("paused %s\n", temporary.toLocal8Bit().constData());
                std::fflush(stdout);
                for (;;)
                    ::pause();
            });
    }

    FVProjectDocument document;
    document.setProjectUUID(QString::fromLatin1(argv[2]));
    document.updateProjectUUIDandPaths();
    document.setFileURL(QUrl::fromLocalFile(path));
    document.setFullPathOnDisk(path);
    for (qint64 save = 1;; ++save) {
        auto image = std::make_shared<ImageResource>();
        image->setUuid(QStringLiteral("%1").arg(save, 32, 16, QLatin1Char('0')));
        image->setPathToOriginalFile(QStringLiteral("/Photos/IMG_%1.JPG").arg(save));
        image->setOriginalImageSize(QSizeF(6000, 4000));
        document.imagesManager()->addImportedImage(image);
        document.setProjectEditingTotalTime(save);
        if (!document.saveDocument())
            return 1;
        std::printf("saved %lld\n", static_cast<long long>(save));
        std::fflush(stdout);
    }
}
