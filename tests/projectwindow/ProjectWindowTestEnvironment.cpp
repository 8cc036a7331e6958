/*
 * Registers a PrivateHomeEnvironment with GoogleTest during static initialisation; GoogleTest then
 * owns it.
 */
#include <PrivateHomeEnvironment.h>

namespace {

[[maybe_unused]] ::testing::Environment *const s_environment =
    ::testing::AddGlobalTestEnvironment(new PrivateHomeEnvironment);

} // namespace
