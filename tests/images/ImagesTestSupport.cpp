/*
 * Supplies the image tests with originals of known content, comparison helpers and a small project
 * to import into. Pictures are written through Qt, through libvips for TIFF and CMYK, or byte by
 * byte for Photoshop files, so a test knows which colour to expect at each corner. ProjectFixture
 * owns a temporary folder and a TestImagesDocument over it; the document links its managers back
 * to itself and shares one undo manager with FakeAlbum. A test adds records or starts a batch
 * through the fixture, then turns the event loop with waitForBatchEnds before it looks at results.
 */
#include "ImagesTestSupport.h"

#include <foundation/Utilities.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QtEndian>

#include <vips/vips.h>

#include <lcms2.h>

#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>

namespace ImagesTest {

// Index i lands in column i % 2 and row i / 2, so index 2 is bottom left. cornersOf() returns its
// colours in the same order, which lets a test compare both arrays index by index.
QImage quadrants(const QSize &size, const std::array<QColor, 4> &colors)
{
    QImage picture(size, QImage::Format_RGB32);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    QPainter painter(&picture);
    for (int i = 0; i < 4; ++i)
        painter.fillRect((i % 2) * w, (i / 2) * h, w, h, colors[size_t(i)]);
    // Painting has to be finished before the picture is returned, because the painter's destructor
    // runs only after the return value is set up.
    painter.end();
    return picture;
}

// Samples the middle of each quadrant, far from the borders where scaling and JPEG compression
// blend neighbours. A 1024 x 683 picture is read at x 256 and 768, y 170 and 512.
std::array<QColor, 4> cornersOf(const QImage &picture)
{
    const int w = picture.width();
    const int h = picture.height();
    return {picture.pixelColor(w / 4, h / 4), picture.pixelColor(3 * w / 4, h / 4),
            picture.pixelColor(w / 4, 3 * h / 4), picture.pixelColor(3 * w / 4, 3 * h / 4)};
}

// The tolerance is inclusive and applies to each channel on its own; alpha is ignored. With 12, a
// red of 200 matches 212 but not 213.
bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor &color)
{
    return QStringLiteral("(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Converts a single 8-bit pixel. The profile must describe an RGB space, since the transform reads
// its input as three RGB bytes.
QColor referenceConversion(const QByteArray &iccProfile, const QColor &color)
{
    cmsHPROFILE source =
        cmsOpenProfileFromMem(iccProfile.constData(), cmsUInt32Number(iccProfile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                           cmsFLAGS_BLACKPOINTCOMPENSATION);
    const unsigned char in[3] = {uchar(color.red()), uchar(color.green()), uchar(color.blue())};
    unsigned char out[3] = {0, 0, 0};
    cmsDoTransform(transform, in, out, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(srgb);
    cmsCloseProfile(source);
    return QColor(out[0], out[1], out[2]);
}

// The suffix is compared in lower case, so "d.JPG" is a JPEG. Any suffix other than png, tif or
// tiff also ends up as JPEG data.
bool writeImage(const QString &path, const QSize &size, const QColor &color)
{
    QDir().mkpath(QFileInfo(path).path());
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("tif") || extension == QLatin1String("tiff")) {
        // Qt has no TIFF writer here.
        VipsImage *black = nullptr;
        VipsImage *filled = nullptr;
        VipsImage *cast = nullptr;
        double one[3] = {1, 1, 1};
        double rgb[3] = {double(color.red()), double(color.green()), double(color.blue())};
        // libvips returns 0 on success, so the chain stops at the first step that fails. Black
        // times one plus the colour gives the flat fill; vips_linear produces floating-point
        // bands, hence the cast back to 8 bits before saving.
        const bool written =
            vips_black(&black, size.width(), size.height(), "bands", 3, nullptr) == 0
            && vips_linear(black, &filled, one, rgb, 3, nullptr) == 0
            && vips_cast_uchar(filled, &cast, nullptr) == 0
            && vips_tiffsave(cast, QFile::encodeName(path).constData(), nullptr) == 0;
        // Each finished step leaves one reference to drop, also when a later step failed; steps
        // that were not reached leave their pointer null.
        for (VipsImage *image : {black, filled, cast}) {
            if (image)
                g_object_unref(image);
        }
        return written;
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QImageWriter writer(path);
    writer.setFormat(extension == QLatin1String("png") ? "png" : "jpeg");
    return writer.write(image);
}

namespace {

// Photoshop files store numbers with the high byte first, whatever the machine's own order.
void appendBigEndian32(QByteArray &data, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    data.append(bytes, 4);
}

void appendBigEndian16(QByteArray &data, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    data.append(bytes, 2);
}

} // namespace

// The sections must follow in this order, and the empty ones still need their zero length, because
// a reader finds each section by skipping the one before. The pixels are a flat (200, 120, 40).
bool writePSD(const QString &path, const QSize &size, const QByteArray &iccProfile)
{
    QByteArray data("8BPS");
    appendBigEndian16(data, 1); // version
    data.append(6, '\0');       // reserved
    appendBigEndian16(data, 3); // channels
    appendBigEndian32(data, quint32(size.height()));
    appendBigEndian32(data, quint32(size.width()));
    appendBigEndian16(data, 8); // depth
    appendBigEndian16(data, 3); // RGB
    appendBigEndian32(data, 0); // colour mode data
    QByteArray resources;
    if (!iccProfile.isEmpty()) {
        resources.append("8BIM");
        appendBigEndian16(resources, 1039); // ICC profile
        appendBigEndian16(resources, 0);    // empty name, padded
        // The length is that of the bare profile, while the padding byte counts in the section
        // length below. A 557-byte profile is recorded as 557, padded to 558, and gives a section
        // of 12 + 558 = 570 bytes.
        appendBigEndian32(resources, quint32(iccProfile.size()));
        resources.append(iccProfile);
        if (iccProfile.size() % 2)
            resources.append('\0');
    }
    appendBigEndian32(data, quint32(resources.size()));
    data.append(resources);
    appendBigEndian32(data, 0); // layers and masks
    appendBigEndian16(data, 0); // raw image data, planar
    const char levels[3] = {char(200), char(120), char(40)};
    // Planar order: the whole red plane first, then green, then blue, one byte per pixel.
    for (char level : levels)
        data.append(qsizetype(size.width()) * size.height(), level);
    return writeFile(path, data);
}

bool writeCMYKJpeg(const QString &path, const QSize &size, int c, int m, int y, int k)
{
    QDir().mkpath(QFileInfo(path).path());
    VipsImage *black = nullptr;
    VipsImage *inks = nullptr;
    VipsImage *cast = nullptr;
    VipsImage *tagged = nullptr;
    double ink[4] = {double(c), double(m), double(y), double(k)};
    double one[4] = {1, 1, 1, 1};
    // Works like the TIFF branch of writeImage() with four bands. The extra copy changes no pixel;
    // it marks the bands as CMYK so that the saver treats them as inks.
    bool written =
        vips_black(&black, size.width(), size.height(), "bands", 4, nullptr) == 0
        && vips_linear(black, &inks, one, ink, 4, nullptr) == 0
        && vips_cast_uchar(inks, &cast, nullptr) == 0
        && vips_copy(cast, &tagged, "interpretation", VIPS_INTERPRETATION_CMYK, nullptr) == 0
        && vips_jpegsave(tagged, QFile::encodeName(path).constData(), nullptr) == 0;
    for (VipsImage *image : {black, inks, cast, tagged}) {
        if (image)
            g_object_unref(image);
    }
    return written;
}

QByteArray colordProfile(const QString &fileName)
{
    return readFile(QStringLiteral("/usr/share/color/icc/colord/") + fileName);
}

// Blocks the caller for at most a minute. A program that does not start, runs out of time or exits
// with another code than 0 gives false.
bool runExifTool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/exiftool"), arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

// Sets the access time to the same moment. The remainder of the milliseconds becomes nanoseconds:
// 1500 ms is 1 s and 500000000 ns.
bool setModificationTime(const QString &path, const QDateTime &time)
{
    const qint64 msecs = time.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = time_t(msecs / 1000);
    times[0].tv_nsec = long(msecs % 1000) * 1000000;
    times[1] = times[0];
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

QSet<QString> FakeAlbum::dictUUIDsInTimeline() const
{
    QSet<QString> placed(ghost.cbegin(), ghost.cend());
    for (const AlbumSpreadImages &spread : spreads)
        placed.unite(
            QSet<QString>(spread.timelineImageUUIDs.cbegin(), spread.timelineImageUUIDs.cend()));
    return placed;
}

// Identifiers match regardless of case. The state is copied before anything is removed, and an
// undo step is registered only when a spread or the ghost list really lost an entry.
void FakeAlbum::removeTimelineElementsWithUUIDS(const QStringList &uuids)
{
    QSet<QString> leaving;
    for (const QString &uuid : uuids)
        leaving.insert(uuid.toLower());
    const QList<AlbumSpreadImages> before = spreads;
    const QStringList ghostBefore = ghost;
    bool removed = false;
    for (AlbumSpreadImages &spread : spreads) {
        const qsizetype count = spread.uuids.size();
        spread.uuids.removeIf(
            [&leaving](const QString &uuid) { return leaving.contains(uuid.toLower()); });
        spread.timelineImageUUIDs.removeIf(
            [&leaving](const QString &uuid) { return leaving.contains(uuid.toLower()); });
        removed = removed || spread.uuids.size() != count;
    }
    const qsizetype ghostCount = ghost.size();
    ghost.removeIf([&leaving](const QString &uuid) { return leaving.contains(uuid.toLower()); });
    removed = removed || ghost.size() != ghostCount;
    if (removed && m_undo) {
        // A snapshot whose restore registers the opposite snapshot, as the album does.
        struct Snapshot
        {
            // Registers the present state before overwriting it, so undo and redo can alternate
            // without end. With the assignments first, the opposite step would restore what was
            // just put in place.
            static void apply(FakeAlbum *album, UndoManager *undo, QList<AlbumSpreadImages> spreads,
                              QStringList ghost)
            {
                const QList<AlbumSpreadImages> current = album->spreads;
                const QStringList currentGhost = album->ghost;
                undo->registerUndo(album, [album, undo, current, currentGhost] {
                    apply(album, undo, current, currentGhost);
                });
                album->spreads = spreads;
                album->ghost = ghost;
            }
        };
        UndoManager *undo = m_undo;
        m_undo->registerUndo(this, [this, undo, before, ghostBefore] {
            Snapshot::apply(this, undo, before, ghostBefore);
        });
    }
}

void FakeAlbum::addSpread(const QString &spreadUUID, const QStringList &uuids)
{
    spreads.append({.spreadUUID = spreadUUID, .uuids = uuids, .timelineImageUUIDs = uuids});
}

// The album is handed the undo manager's raw pointer, which works because m_undo is declared
// before m_album: it is built earlier and destroyed later.
TestImagesDocument::TestImagesDocument(QString resourcesPath, QString projectFile)
    : m_resourcesPath(std::move(resourcesPath))
    , m_projectFile(std::move(projectFile))
    , m_undo(std::make_unique<UndoManager>())
    , m_images(std::make_shared<ImagesManager>())
    , m_categories(std::make_unique<CategoriesManager>())
    , m_album(std::make_unique<FakeAlbum>(m_undo.get()))
{
    // Tests close their own groups: one explicit step per user action.
    m_undo->setGroupsByEvent(false);
    // The managers get the document once all its members exist, so one that asks back finds the
    // others in place.
    m_images->setDocument(this);
    m_categories->setDocument(this);
}

TestImagesDocument::~TestImagesDocument() = default;

// The manager must not be null. References obtained earlier from images() belong to the previous
// set and may dangle after this call.
void TestImagesDocument::setImagesManager(std::shared_ptr<ImagesManager> images)
{
    m_images = std::move(images);
    m_images->setDocument(this);
}

// The folder is declared before the document, so its path is ready here and it is deleted only
// after the document is gone.
ProjectFixture::ProjectFixture()
    : m_document(std::make_unique<TestImagesDocument>(m_dir.filePath(QStringLiteral("resources"))))
{
    QDir().mkpath(resourcesPath());
}

// A null category leaves the one the record was created with; an empty string that is not null is
// still set.
ImageResourcePtr ProjectFixture::addImage(const QString &originalPath, const QString &category)
{
    ImageResourcePtr image = images().createImageReourceWithPath(originalPath, newImageUUID());
    if (!category.isNull())
        image->setCategoryName(category);
    images().addImportedImage(image);
    return image;
}

// The identifiers come back in the order of the names. The file is written first because the
// record is made from its path.
QStringList ProjectFixture::addImages(const QStringList &names, const QString &folder)
{
    QStringList uuids;
    for (const QString &name : names) {
        const QString original = path(folder + QLatin1Char('/') + name);
        writeImage(original, QSize(60, 40));
        uuids.append(addImage(original)->uuid());
    }
    return uuids;
}

QString newImageUUID()
{
    return Utilities::generateStringUUID().remove(QLatin1Char('-')).toLower();
}

bool waitForBatchEnds(ImagesManager &images)
{
    const bool ended = processEventsUntil([&images] { return !images.hasRunningBatches(); });
    // What the last batch posted may still be queued when it stops counting as running; these two
    // calls deliver it even when the wait itself gave up.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return ended;
}

} // namespace ImagesTest
