#pragma once
#include "AlbumTestSupport.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

/// An album over the Square library with the new-project defaults and a project window;
/// images are placed in spreads cut from the ghost spread and keep the order they are placed in.
class PlacedAlbumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document.useSquareAlbumFromTheWizard();
        document.window = &window;
    }
    AlbumManager &album() { return *document.album; }
    /// Whether placed image `i` is landscape.
    virtual bool placedImageIsLandscape(qsizetype i) const { return i % 2 == 0; }
    /// Images placed in new last spreads of the given sizes, then `ghost` more in the ghost
    /// spread; no undo step is left.
    QStringList place(const QList<qint64> &sizes, qint64 ghost = 0)
    {
        qint64 total = ghost;
        for (const qint64 size : sizes)
            total += size;
        const QStringList placed = document.images.addImages(
            total, [this](qsizetype i) { return placedImageIsLandscape(i); });
        cutIntoSpreads(album(), placed, sizes);
        document.undo().removeAllActions();
        return placed;
    }

    ScopedFolvaraHome home;
    ScopedNearMatchSetting nearMatches{false};
    TestAlbumDocument document{{QStringLiteral("Square")}};
    RecordingProjectWindow window;
};
