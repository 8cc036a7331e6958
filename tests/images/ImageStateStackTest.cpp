/*
 * Covers saving the set of images as a state, a map from uuid to the path of the original, and
 * bringing the set back to such a state. The stack holds states for later popping, while
 * recoveryState applies one to the manager. Applying a state can drop images, bring removed ones
 * back or return an image to an earlier original.
 */
#include "ImagesTestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ImagesTest;

TEST(ImageStateStackTest, PushAndPopKeepPlainStates)
{
    ProjectFixture project;
    ImagesManager &images = project.images();
    // Popping without a stack gives no state, and pushing with no images adds no entry.
    EXPECT_FALSE(images.popState());
    images.pushState();
    EXPECT_EQ(images.imagesManagerStack().value_or(QList<ImageState>()).size(), 0);

    const QStringList uuids = project.addImages({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    images.pushState();
    project.addImages({QStringLiteral("c.jpg")});
    const std::optional<ImageState> state = images.popState();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->size(), 2);
    EXPECT_EQ(state->value(uuids[0]), images.imageResourceWithUUID(uuids[0])->pathToOriginalFile());
    // After the last pop the stack is still there but empty, while clearStack takes it away
    // altogether; callers have to handle both.
    EXPECT_TRUE(images.imagesManagerStack()->isEmpty());
    EXPECT_FALSE(images.popState());
    images.pushState();
    images.clearStack();
    EXPECT_FALSE(images.imagesManagerStack());
}

TEST(ImageStateStackTest, RecoveringAStateRemovesAndBringsBackImages)
{
    ProjectFixture project;
    ImagesManager &images = project.images();
    const QStringList uuids = project.addImages(
        {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    const ImageState before = images.currentState();
    images.removeImagesWithUUIDs({uuids[0]});
    const ImageState after = images.currentState();

    images.recoveryState(after);
    EXPECT_EQ(images.allImageUUIDs(), (QStringList{uuids[1], uuids[2]}));
    images.recoveryState(before);
    // An image brought back goes to the end, not to its old place: a, b, c becomes b, c, a.
    EXPECT_EQ(images.allImageUUIDs(), (QStringList{uuids[1], uuids[2], uuids[0]}));
    images.recoveryState(after);
    EXPECT_EQ(images.allImageUUIDs(), (QStringList{uuids[1], uuids[2]}));
    // Recovering does not add an undo step of its own.
    EXPECT_FALSE(project.document().undo().canUndo());
    images.recoveryState(std::nullopt);
    EXPECT_EQ(images.allImageUUIDs().size(), 2);
}

TEST(ImageStateStackTest, RecoveringAStateReturnsAnImageToItsEarlierOriginal)
{
    ProjectFixture project;
    ImagesManager &images = project.images();
    const QString first = project.path(QStringLiteral("photos/first.jpg"));
    const QString second = project.path(QStringLiteral("photos/second.jpg"));
    ASSERT_TRUE(writeImage(first, QSize(90, 60)));
    ASSERT_TRUE(writeImage(second, QSize(60, 90)));
    const ImageResourcePtr image = project.addImage(first);
    ASSERT_EQ(image->createResources(), ImageResultCode::Success);
    const ImageState before = images.currentState();
    image->replaceWithFile(second);
    ASSERT_EQ(image->createResources(), ImageResultCode::Success);
    EXPECT_FALSE(image->isLandscape());

    images.recoveryState(before);
    EXPECT_EQ(image->pathToOriginalFile(), first);
    EXPECT_TRUE(image->isLandscape());
    // The versions on disk must follow the path back, otherwise the record would name the first
    // original while showing the second.
    EXPECT_TRUE(image->checkResources());
    EXPECT_EQ(images.uuidForFullPathToImage(first), image->uuid());
    // Recovering the state it is in changes nothing.
    images.recoveryState(images.currentState());
    EXPECT_EQ(images.allImageUUIDs(), QStringList{image->uuid()});
    // The background metadata read finishes with a refresh of the window.
    EXPECT_TRUE(processEventsUntil([&project] { return project.document().subviewRefreshes > 0; }));
}
