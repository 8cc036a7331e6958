/*
 * Takes stored numbers through likeStateFromValue and back through likeStateValue: input is cut to
 * its low 32 bits, and a number without a named state is kept rather than replaced by a default.
 */
#include <templates/LikeState.h>

#include <gtest/gtest.h>

#include <limits>

TEST(LikeStateTest, StoredNumbersReadBackAsTheyWereWritten)
{
    struct Case
    {
        const char *name;
        qint64 stored;
        LikeState state;
        // (1 << 32) + 2 is 4294967298, whose low 32 bits are 2: it reads as Disliked and is
        // written back as 2.
        qint32 writtenBack;
    };
    const Case cases[] = {
        {"liked", 0, LikeState::Liked, 0},
        {"neutral", 1, LikeState::Neutral, 1},
        {"disliked", 2, LikeState::Disliked, 2},
        {"a number no version writes", 7, LikeState(7), 7},
        {"the old not-looked-up mark", -1, LikeState(-1), -1},
        {"beyond 32 bits, low bits a state", (qint64(1) << 32) + 2, LikeState::Disliked, 2},
        {"beyond 32 bits, low bits no state", (qint64(1) << 32) + 7, LikeState(7), 7},
        {"the 32-bit minimum", std::numeric_limits<qint32>::min(),
         LikeState(std::numeric_limits<qint32>::min()), std::numeric_limits<qint32>::min()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const LikeState state = likeStateFromValue(c.stored);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(likeStateValue(state), c.writtenBack);
    }
}
