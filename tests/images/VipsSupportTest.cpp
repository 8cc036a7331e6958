// libvips is opened on first use: what a library that cannot serve gives, that the program's
// libvips gives every function the program calls, and the lock its reductions are made under.
#include <images/VipsSupport_p.h>

#include <QColor>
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
