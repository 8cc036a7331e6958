// The settings and data of the program's shared instances land in a private FOLVARA_HOME for
// the whole run, so that no test touches the real user's files.
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FoundationTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("FOLVARA_HOME"))
            qputenv("FOLVARA_HOME", m_home.path().toUtf8());
    }

private:
    QTemporaryDir m_home;
};

[[maybe_unused]] ::testing::Environment *const s_environment =
    ::testing::AddGlobalTestEnvironment(new FoundationTestEnvironment);

} // namespace
