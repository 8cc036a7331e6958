// libvips is opened on first use: what a library that cannot serve gives, that the program's
// libvips gives every function the program calls, and the lock its reductions are made under.
#include <images/VipsSupport_p.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

TEST(VipsSupportTest, ALibraryThatCannotServeIsRefusedWithItsReason)
{
    struct Case
    {
        const char *soname;
        const char *reason;
    };
    const Case cases[] = {
        {"libfolvara-no-such-library.so.1", "libfolvara-no-such-library.so.1 could not be loaded"},
        // A real library without libvips' functions: the first one missing is named.
        {"libz.so.1", "g_free is missing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.soname);
        VipsSupport::Functions functions;
        QString error;
        EXPECT_FALSE(VipsSupport::loadFunctions(c.soname, &functions, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_EQ(functions.vips_init, nullptr);
        EXPECT_EQ(functions.g_free, nullptr);
    }
}

TEST(VipsSupportTest, TheProgramsLibvipsGivesEveryFunction)
{
    QString error;
    ASSERT_TRUE(VipsSupport::ensureVips(&error)) << error.toStdString();
    EXPECT_EQ(error, QString());
    const VipsSupport::Functions &functions = VipsSupport::vips();
    QStringList missing;
#define FOLVARA_VIPS_TEST_PRESENT(name)                                                            \
    if (!functions.name)                                                                           \
        missing.append(QStringLiteral(#name));
    FOLVARA_VIPS_FUNCTIONS(FOLVARA_VIPS_TEST_PRESENT)
#undef FOLVARA_VIPS_TEST_PRESENT
    EXPECT_EQ(missing, QStringList());
    // Calls reach the library: a missing file is refused with libvips' own message.
    EXPECT_EQ(functions.vips_image_new_from_file("/nonexistent/folvara.jpg", nullptr), nullptr);
    EXPECT_FALSE(VipsSupport::takeVipsError().isEmpty());
}

// libvips makes an Orc program for every reduction and frees it with the last reference to the
// pipeline, and Orc locks its code memory for neither: the import's workers doing both at once
// crashed. Each of those steps waits while another thread holds the reduction lock.
TEST(VipsSupportTest, MakingAReductionOrLettingAPictureGoWaitsForTheReductionLock)
{
    ASSERT_TRUE(VipsSupport::ensureVips());
    QTemporaryDir folder;
    const QString original = folder.filePath(QStringLiteral("original.jpg"));
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    ASSERT_TRUE(picture.save(original));
    VipsSupport::Image decoded;
    ASSERT_TRUE(VipsSupport::thumbnail(original, decoded, 160, 100, VIPS_SIZE_FORCE));
    ASSERT_EQ(decoded.width(), 160);

    struct Case
    {
        const char *name;
        std::function<bool()> step;
    };
    VipsSupport::Image thumbnail;
    VipsSupport::Image resized;
    const Case cases[] = {
        {"a thumbnail",
         [&] { return VipsSupport::thumbnail(original, thumbnail, 64, 40, VIPS_SIZE_DOWN); }},
        {"a resize", [&] { return VipsSupport::resize(decoded.get(), resized, 0.5, 0.5); }},
        {"letting a picture go",
         [&] {
             thumbnail.reset();
             return true;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_lock held(VipsSupport::reductionLock());
        std::atomic_bool done{false};
        bool succeeded = false;
        std::thread worker([&] {
            succeeded = c.step();
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(done.load()) << "it went ahead while the lock was held";
        held.unlock();
        worker.join();
        EXPECT_TRUE(succeeded);
    }
    EXPECT_EQ(resized.width(), 80);
    EXPECT_FALSE(thumbnail);
}

namespace {

/// The pixels of a libvips picture, row after row; empty when it does not compute.
QByteArray vipsPixels(VipsImage *image)
{
    size_t length = 0;
    void *memory = VipsSupport::vips().vips_image_write_to_memory(image, &length);
    if (!memory)
        return {};
    QByteArray pixels(static_cast<const char *>(memory), qsizetype(length));
    VipsSupport::vips().g_free(memory);
    return pixels;
}

} // namespace

// The print reduces only the part of a photo its frame shows: every pixel of that part must be
// the one the whole photo's reduction gives at the same place, or photos move on the page.
TEST(VipsSupportTest, APartOfAReductionHasTheWholeReductionsPixelsAtTheirPlaces)
{
    ASSERT_TRUE(VipsSupport::ensureVips());
    QTemporaryDir folder;
    // Fine detail everywhere: a shift of one pixel, or another kernel phase, changes values.
    QImage picture(900, 600, QImage::Format_RGB888);
    quint32 seed = 12345;
    for (int y = 0; y < picture.height(); ++y) {
        uchar *row = picture.scanLine(y);
        for (int x = 0; x < picture.width() * 3; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = uchar((seed >> 24) / 2 + (x / 3 + y) % 128);
        }
    }
    const QString path = folder.filePath(QStringLiteral("noise.png"));
    ASSERT_TRUE(picture.save(path));
    struct Case
    {
        const char *name;
        double hshrink;
        double vshrink;
        QRect part;
    };
    const Case cases[] = {
        {"middle", 1.25, 1.25, {100, 80, 300, 200}},
        {"top-left corner, unequal factors", 1.6, 2.3, {0, 0, 150, 90}},
        {"bottom-right corner", 2.5, 2.5, {200, 140, 160, 100}},
        {"one column, full height", 1.3, 1.7, {17, 0, 1, 353}},
        {"barely smaller", 1.04, 1.04, {0, 5, 865, 570}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VipsSupport::Image source(VipsSupport::vips().vips_image_new_from_file(
            QFile::encodeName(path).constData(), nullptr));
        ASSERT_TRUE(source);
        VipsSupport::Image whole;
        ASSERT_TRUE(VipsSupport::reduce(source.get(), whole, c.hshrink, c.vshrink));
        ASSERT_TRUE(QRect(0, 0, whole.width(), whole.height()).contains(c.part));
        VipsSupport::Image cut;
        ASSERT_EQ(VipsSupport::vips().vips_crop(whole.get(), cut.out(), c.part.x(), c.part.y(),
                                                c.part.width(), c.part.height(), nullptr),
                  0);
        VipsSupport::Image part;
        ASSERT_TRUE(VipsSupport::reduce(source.get(), part, c.hshrink, c.vshrink, c.part));
        EXPECT_EQ(QSize(part.width(), part.height()), c.part.size());
        const QByteArray expected = vipsPixels(cut.get());
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_TRUE(vipsPixels(part.get()) == expected);
    }
    // A part outside the reduction is refused, not clamped.
    VipsSupport::Image source(
        VipsSupport::vips().vips_image_new_from_file(QFile::encodeName(path).constData(), nullptr));
    VipsSupport::Image refused;
    EXPECT_FALSE(VipsSupport::reduce(source.get(), refused, 2.0, 2.0, QRect(400, 0, 100, 10)));
    VipsSupport::takeVipsError();
}
