#pragma once
#include <QtGlobal>

/// Which pages of a spread its layout fills. The numbers are the ones project files, pasteboard
/// items, keyed archives and the index's "page_side" column hold.
enum class PageSide : qint32 {
    /// A whole spread.
    Both = 0,
    /// The last spread shown as a single page, its left one.
    LastSinglePage = 1,
    /// The first spread shown as a single page, its right one.
    FirstSinglePage = 2,
};

/// The number a side is stored as.
constexpr qint32 pageSideValue(PageSide side)
{
    return qint32(side);
}

/// The side a stored number names. Another number (a file written elsewhere) is kept as read,
/// truncated to 32 bits: it counts as a single page of neither known side and is stored back
/// unchanged, as it always was.
constexpr PageSide pageSideFromValue(qint64 value)
{
    switch (value) {
    case qint64(PageSide::Both):
        return PageSide::Both;
    case qint64(PageSide::LastSinglePage):
        return PageSide::LastSinglePage;
    case qint64(PageSide::FirstSinglePage):
        return PageSide::FirstSinglePage;
    default:
        return PageSide(qint32(value));
    }
}
