// libvips starts once for the fixtures made with it.
#include <PrivateHomeEnvironment.h>

#include <vips/vips.h>

namespace {

class ImagesTestEnvironment : public PrivateHomeEnvironment
{
public:
    void SetUp() override
    {
        PrivateHomeEnvironment::SetUp();
        vips_init("folvara_images_tests");
    }
};

[[maybe_unused]] ::testing::Environment *const s_environment =
    ::testing::AddGlobalTestEnvironment(new ImagesTestEnvironment);

} // namespace
