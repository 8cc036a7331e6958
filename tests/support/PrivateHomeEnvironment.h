#pragma once
#include <QTemporaryDir>

#include <gtest/gtest.h>

/// The shared instances' settings and files land in a private FOLVARA_HOME for the whole run of
/// a test executable (unless the run names one), so that no test touches the user's files.
class PrivateHomeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;

private:
    QTemporaryDir m_home;
};
