#pragma once
#include "CatalogueFixtures.h"
#include "TestEnvironment.h"
#include "WebAPITestSupport.h"

#include <album/AlbumSpecifications.h>

#include <foundation/PathsManager.h>

#include <QCoreApplication>
#include <QDir>

#include <memory>

/// A catalogue of its own: a private FOLVARA_HOME for its downloads and presets, and a web client
/// whose general service is a local server (answering {"status": 1} unless told otherwise).
class CatalogueTest : public WebAPIClientTest
{
protected:
    /// A new catalogue; returns once its first update check has been answered and handled.
    std::unique_ptr<AlbumSpecifications> makeCatalogue(const QStringList &arguments = {},
                                                       int deferredReloadIntervalMs = 10'000)
    {
        client->setLastResponse({});
        auto catalogue = std::make_unique<AlbumSpecifications>(AlbumSpecifications::Setup{
            .webAPI = client.get(),
            .arguments = arguments,
            .updateIntervalMs = 3'600'000,
            .deferredReloadIntervalMs = deferredReloadIntervalMs,
        });
        waitForReplyHandled();
        return catalogue;
    }

    /// Runs one update check and returns once its reply has been handled (a reload it asks for
    /// included).
    void runUpdateCheck(AlbumSpecifications &catalogue)
    {
        client->setLastResponse({});
        catalogue.updateDatabase();
        waitForReplyHandled();
    }

    void waitForReplyHandled()
    {
        EXPECT_TRUE(waitUntil([this] { return !client->lastResponse().isEmpty(); }));
        // The reload is handed on to the main queue.
        QCoreApplication::sendPostedEvents();
    }

    static QString downloadFolder()
    {
        return PathsManager::sharedManager().pathToPrintAlbumProperties();
    }
    static QString downloadPath(const QString &fileName)
    {
        return QDir(downloadFolder()).filePath(fileName);
    }

    ScopedFolvaraHome home;
};

/// A catalogue over the shipped file, made before each test.
class ShippedCatalogueTestBase : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        catalogue = makeCatalogue();
    }
    void TearDown() override
    {
        catalogue.reset();
        CatalogueTest::TearDown();
    }

    std::unique_ptr<AlbumSpecifications> catalogue;
};
