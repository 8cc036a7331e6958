// Settings and files of the shared instances land in a private FOLVARA_HOME for the whole run;
// libvips starts once for the fixtures made with it.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vips/vips.h>

namespace {

class ImagesTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("FOLVARA_HOME"))
            qputenv("FOLVARA_HOME", m_home.path().toUtf8());
        vips_init("folvara_images_tests");
    }

private:
    QTemporaryDir m_home;
};

[[maybe_unused]] ::testing::Environment *const s_environment =
    ::testing::AddGlobalTestEnvironment(new ImagesTestEnvironment);

} // namespace
