/*
 * Builds and tracks four small buttons laid over the corners of a frame, with one corner
 * calculation serving both creation and later moves. The content view owns the buttons as their
 * parent; the group holds guarded pointers, which turn null when a button is destroyed elsewhere.
 * Each button made here also points back to its group, so that link is cut when either the group
 * or its button list goes.
 */
#include "DVHotCornerGroup.h"
#include "DVHotCornerButton.h"

#include <array>

DVHotCornerGroup::DVHotCornerGroup() = default;

// Does not delete the buttons, which stay with their parent; it only clears back pointers that
// would dangle. A button since handed to another group keeps that link.
DVHotCornerGroup::~DVHotCornerGroup()
{
    for (const QPointer<DVHotCornerButton> &button : std::as_const(m_hotCornerButtons)) {
        if (button && button->hotCornerGroup() == this)
            button->setHotCornerGroup(nullptr);
    }
}

namespace {

/// Where the four squares stand: top-left, top-right, bottom-right, bottom-left, each centred
/// on its corner.
std::array<QPoint, 4> cornerPlaces(const QRect &f)
{
    // Half is 7, so a frame at (100, 50) sized 200 x 80 puts the squares at x 93 or 293 and y 43
    // or 123. Adding the width avoids QRect::right(), which lies one less.
    constexpr int half = DVHotCornerButton::kSize / 2;
    return {QPoint(f.x() - half, f.y() - half), QPoint(f.x() + f.width() - half, f.y() - half),
            QPoint(f.x() + f.width() - half, f.y() + f.height() - half),
            QPoint(f.x() - half, f.y() + f.height() - half)};
}

} // namespace

std::unique_ptr<DVHotCornerGroup> DVHotCornerGroup::addHotCorners(QWidget *contentView,
                                                                  const QRect &textLayerFrame)
{
    auto group = std::make_unique<DVHotCornerGroup>();
    if (!contentView)
        return group;
    QList<DVHotCornerButton *> buttons;
    for (const QPoint &corner : cornerPlaces(textLayerFrame)) {
        auto *button = new DVHotCornerButton(contentView);
        button->move(corner);
        button->setHotCornerGroup(group.get());
        // A child added to a parent that is already visible stays hidden until shown.
        button->show();
        button->raise();
        buttons.append(button);
    }
    group->setHotCornerButtons(buttons);
    return group;
}

void DVHotCornerGroup::placeHotCornerButtons(const QRect &textLayerFrame)
{
    const std::array<QPoint, 4> places = cornerPlaces(textLayerFrame);
    for (qsizetype i = 0; i < m_hotCornerButtons.size() && i < qsizetype(places.size()); ++i) {
        DVHotCornerButton *button = m_hotCornerButtons.at(i);
        if (button && button->pos() != places.at(size_t(i)))
            button->move(places.at(size_t(i)));
    }
}

QList<DVHotCornerButton *> DVHotCornerGroup::hotCornerButtons() const
{
    QList<DVHotCornerButton *> buttons;
    for (const QPointer<DVHotCornerButton> &button : m_hotCornerButtons) {
        if (button)
            buttons.append(button);
    }
    return buttons;
}

void DVHotCornerGroup::setHotCornerButtons(const QList<DVHotCornerButton *> &buttons)
{
    m_hotCornerButtons.clear();
    for (DVHotCornerButton *button : buttons)
        m_hotCornerButtons.append(button);
}

void DVHotCornerGroup::removeAllHotCornerButtons()
{
    for (const QPointer<DVHotCornerButton> &button : std::as_const(m_hotCornerButtons)) {
        if (!button)
            continue;
        button->setHotCornerGroup(nullptr);
        button->hide();
        button->setParent(nullptr);
        // Deferred, so a button still handling a mouse event outlives that handler.
        button->deleteLater();
    }
    m_hotCornerButtons.clear();
}
