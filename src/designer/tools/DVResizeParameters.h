#pragma once
#include <QtGlobal>

/// The handle of the selection box being dragged; `DVResizeModeNone` while the box is moved.
enum DVResizeMode : qint32 {
    DVResizeModeNone = -1,
    DVResizeModeLeft = 0,
    DVResizeModeTop = 1,
    DVResizeModeRight = 2,
    DVResizeModeBottom = 3,
    DVResizeModeTopLeft = 4,
    DVResizeModeTopRight = 5,
    DVResizeModeBottomLeft = 6,
    DVResizeModeBottomRight = 7,
};

/// The smallest width and height a handle drag leaves (template units), despite its name, and
/// half the side of a frame made by a click, in view points.
inline constexpr double MAX_FRAME_SIZE = 2.0;

/// What a snapping call knows of the drag: the handle and the keys held.
struct DVResizeParameters
{
    qint32 resizeMode = DVResizeModeNone;
    bool optionPressed = false;
    bool shiftPressed = false;
    friend bool operator==(const DVResizeParameters &, const DVResizeParameters &) = default;
};

/// Which edges a mode moves: a move (`DVResizeModeNone`) moves all four.
namespace DVResizeModeGroups {
constexpr bool movesLeft(qint32 mode)
{
    return mode == DVResizeModeNone || mode == DVResizeModeLeft || mode == DVResizeModeTopLeft
           || mode == DVResizeModeBottomLeft;
}
constexpr bool movesTop(qint32 mode)
{
    return mode == DVResizeModeNone || mode == DVResizeModeTop || mode == DVResizeModeTopLeft
           || mode == DVResizeModeTopRight;
}
constexpr bool movesRight(qint32 mode)
{
    return mode == DVResizeModeNone || mode == DVResizeModeRight || mode == DVResizeModeTopRight
           || mode == DVResizeModeBottomRight;
}
constexpr bool movesBottom(qint32 mode)
{
    return mode == DVResizeModeNone || mode == DVResizeModeBottom || mode == DVResizeModeBottomLeft
           || mode == DVResizeModeBottomRight;
}
} // namespace DVResizeModeGroups
