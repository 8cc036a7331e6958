#pragma once
#include <QtGlobal>

/// How the user rates a template layout. The numbers are the ones the index's "like_state"
/// column and its update statements hold; searches order by them, liked first.
enum class LikeState : qint32 {
    Liked = 0,
    Neutral = 1,
    Disliked = 2,
};

/// The number a state is stored as.
constexpr qint32 likeStateValue(LikeState state)
{
    return qint32(state);
}

/// The state a stored number names. Another number (a row written elsewhere) is kept as read,
/// truncated to 32 bits: it is none of the three states, sorts by its number and is written
/// back unchanged.
constexpr LikeState likeStateFromValue(qint64 value)
{
    switch (value) {
    case qint64(LikeState::Liked):
        return LikeState::Liked;
    case qint64(LikeState::Neutral):
        return LikeState::Neutral;
    case qint64(LikeState::Disliked):
        return LikeState::Disliked;
    default:
        return LikeState(qint32(value));
    }
}
