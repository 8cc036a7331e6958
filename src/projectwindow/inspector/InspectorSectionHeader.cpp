/*
 * Builds the widgets that inspector pages have in common: the white scrolling column, the title
 * row and the header of a collapsible section. The functions keep no state; Qt parents own what
 * they create, and callers get plain pointers to fill in and show.
 */
#include "InspectorSectionHeader.h"

#include <foundation/LocalizedStrings.h>
#include <ui/controls/CustomExpandedView.h>

#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

namespace InspectorSectionHeader {

QWidget *makeWhiteScrollColumn(QScrollArea *scroll)
{
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(false);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollContent"));
    // A plain child widget paints its palette's Window colour only with this on, so the white set
    // below depends on it.
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::white);
    content->setPalette(palette);
    // The content was created without a parent; from here the scroll area owns it and deletes it.
    scroll->setWidget(content);
    return content;
}

TitleRow makeTitleRow(QWidget *content, const QString &titleName, const QString &warningIconName)
{
    TitleRow row;
    row.title = new QLabel(content);
    row.title->setObjectName(titleName);
    QFont titleFont(QStringLiteral("DejaVu Sans"));
    titleFont.setBold(true);
    titleFont.setPixelSize(14);
    row.title->setFont(titleFont);
    // QLabel would otherwise guess the format, and a title such as "<b>A</b>" would lose its tags
    // and turn bold.
    row.title->setTextFormat(Qt::PlainText);
    row.warningIcon = new QToolButton(content);
    row.warningIcon->setObjectName(warningIconName);
    row.warningIcon->setAutoRaise(true);
    // Clicking the icon must not pull the keyboard focus out of a field being edited.
    row.warningIcon->setFocusPolicy(Qt::NoFocus);
    // An explicit hide() outlasts the parent being shown; the icon appears only once someone shows
    // it.
    row.warningIcon->hide();
    row.mattedMark = new QToolButton(content);
    row.mattedMark->setObjectName(QStringLiteral("mattedAlbumMarkButton"));
    row.mattedMark->setText(QStringLiteral("M"));
    row.mattedMark->setAutoRaise(true);
    row.mattedMark->hide();
    return row;
}

QWidget *makeSectionHeader(CustomExpandedView *section, const char *titleKey,
                           CustomExpandedViewProtocol *delegate, int width)
{
    auto *header = new QWidget(section);
    header->setObjectName(QStringLiteral("headerView"));
    header->setGeometry(0, 0, width, kHeaderHeight);
    auto *button = new QToolButton(header);
    button->setObjectName(QStringLiteral("expandViewButton"));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setArrowType(Qt::DownArrow);
    button->setGeometry(6, 3, 20, 20);
    QObject::connect(button, &QToolButton::toggled, button,
                     [button](bool open) { button->setArrowType(open ? Qt::DownArrow : Qt::RightArrow); });
    auto *title = new QLabel(header);
    title->move(30, 6);
    section->setHeaderView(header);
    section->setExpandViewButton(button);
    section->setExpandedViewTitleTextField(title);
    section->setDelegate(delegate);
    section->setViewTitle(localized(titleKey));
    // Reads the height at this moment, so the caller must size the section first. A section 150
    // high records 150, and a later resize is not picked up here.
    section->setMaxViewHeigh(section->height());
    // Comes last, so anything that reacts to the toggle finds the header, title, delegate and
    // height already set.
    button->setChecked(true);
    return header;
}

} // namespace InspectorSectionHeader
