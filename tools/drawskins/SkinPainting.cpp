/*
 * Keeps the list of skin sets and turns paint functions into saved pictures. Sets enter the list
 * during static initialization, and main later asks for it in sorted form. writePicture takes each
 * scale through canvas, painting and save; a failed save sets a shared flag instead of stopping,
 * so the remaining pictures are still attempted.
 */
#include "SkinPainting.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

bool g_failed = false;

std::vector<SkinSet> &skinSets()
{
    // Built on first use, so a registration made by another file's static initializer finds a
    // ready list, whatever order the files are initialized in.
    static std::vector<SkinSet> sets;
    return sets;
}

} // namespace

const std::vector<SkinSet> &registeredSkinSets()
{
    std::vector<SkinSet> &sets = skinSets();
    std::sort(sets.begin(), sets.end(),
              [](const SkinSet &a, const SkinSet &b) { return std::strcmp(a.name, b.name) < 0; });
    return sets;
}

int registerSkinSet(const char *name, SkinSetWriter write)
{
    skinSets().push_back({name, write});
    return int(skinSets().size());
}

void save(const QImage &image, const QString &folder, const QString &name, int scale)
{
    const QString path = folder + QLatin1Char('/') + name
                         + (scale == 2 ? QStringLiteral("@2x") : QString())
                         + QStringLiteral(".png");
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "drawskins: cannot write %s\n", qPrintable(path));
        g_failed = true;
    }
}

QImage canvas(qreal width, qreal height, int scale)
{
    QImage image(int(width * scale), int(height * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void writePicture(const char *name, qreal width, qreal height,
                  const std::function<void(QPainter &)> &paint, const QString &folder)
{
    for (int scale : {1, 2}) {
        QImage image = canvas(width, height, scale);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // From here paint works in points; at 2x one point covers two pixels.
        painter.scale(scale, scale);
        paint(painter);
        painter.end();
        save(image, folder, QString::fromLatin1(name), scale);
    }
}

bool skinWritingFailed()
{
    return g_failed;
}
