#include <diagnostics/SystemManager.h>

#include <gtest/gtest.h>

TEST(SystemManagerTest, Placeholder)
{
    EXPECT_TRUE(SystemManager::isPhotoshopPath(QStringLiteral("/opt/Adobe Photoshop CC/x")));
}
