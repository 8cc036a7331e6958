// The settings the chrome writes (palette place, text defaults) land in a private home.
#include <PrivateHomeEnvironment.h>

namespace {

[[maybe_unused]] ::testing::Environment *const s_chromeEnvironment =
    ::testing::AddGlobalTestEnvironment(new PrivateHomeEnvironment);

} // namespace
