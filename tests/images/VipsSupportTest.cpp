// libvips is opened on first use: what a library that cannot serve gives, and that the
// program's libvips gives every function the program calls.
#include <images/VipsSupport_p.h>

#include <gtest/gtest.h>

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
