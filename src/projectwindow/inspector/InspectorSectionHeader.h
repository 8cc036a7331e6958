#pragma once

class CustomExpandedView;
class CustomExpandedViewProtocol;
class QLabel;
class QScrollArea;
class QToolButton;
class QString;
class QWidget;

namespace InspectorSectionHeader {

inline constexpr int kHeaderHeight = 26;

/// Gives the section its header row (disclosure button and title from the string table),
/// makes `delegate` hear its size changes and its expanded height its present height; the
/// section starts expanded (its collapsed height is the caller's).
QWidget *makeSectionHeader(CustomExpandedView *section, const char *titleKey,
                           CustomExpandedViewProtocol *delegate, int width);

/// Makes `scroll` the inspector pages' white column (frameless, no horizontal scroller, its
/// content sized by the page) and returns the white content widget it now scrolls.
QWidget *makeWhiteScrollColumn(QScrollArea *scroll);

/// The page's title row: a bold plain-text title, a hidden warning icon and a hidden matted-album
/// mark, all children of `content`.
struct TitleRow
{
    QLabel *title = nullptr;
    QToolButton *warningIcon = nullptr;
    QToolButton *mattedMark = nullptr;
};
TitleRow makeTitleRow(QWidget *content, const QString &titleName, const QString &warningIconName);

} // namespace InspectorSectionHeader
