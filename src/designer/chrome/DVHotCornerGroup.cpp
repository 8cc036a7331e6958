#include "DVHotCornerGroup.h"
#include "DVHotCornerButton.h"

DVHotCornerGroup::DVHotCornerGroup() = default;

DVHotCornerGroup::~DVHotCornerGroup()
{
    for (const QPointer<DVHotCornerButton> &button : std::as_const(m_hotCornerButtons)) {
        if (button && button->hotCornerGroup() == this)
            button->setHotCornerGroup(nullptr);
    }
}

std::unique_ptr<DVHotCornerGroup> DVHotCornerGroup::addHotCorners(QWidget *contentView,
                                                                  const QRect &textLayerFrame)
{
    auto group = std::make_unique<DVHotCornerGroup>();
    if (!contentView)
        return group;
    constexpr int half = DVHotCornerButton::kSize / 2;
    const QRect &f = textLayerFrame;
    const QPoint corners[] = {
        {f.x() - half, f.y() - half},
        {f.x() + f.width() - half, f.y() - half},
        {f.x() + f.width() - half, f.y() + f.height() - half},
        {f.x() - half, f.y() + f.height() - half},
    };
    QList<DVHotCornerButton *> buttons;
    for (const QPoint &corner : corners) {
        auto *button = new DVHotCornerButton(contentView);
        button->move(corner);
        button->setHotCornerGroup(group.get());
        button->show();
        button->raise();
        buttons.append(button);
    }
    group->setHotCornerButtons(buttons);
    return group;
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
        button->deleteLater();
    }
    m_hotCornerButtons.clear();
}
