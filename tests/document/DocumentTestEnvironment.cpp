// The shared instances' settings and files land in a private FOLVARA_HOME for the whole run.
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DocumentTestEnvironment : public ::testing::Environment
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
    ::testing::AddGlobalTestEnvironment(new DocumentTestEnvironment);

} // namespace
