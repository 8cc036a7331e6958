/*
 * Builds a grid of buttons, one per hint tag, and shows the matching hint at the button that was
 * clicked. The tag travels as a dynamic property on the button; showHintButtonPressed() reads it
 * back and uses it both as the hint type and to look up the action name. loadDebugHintWindow() is
 * the usual way in: it registers the interface, loads the window and adds the menu item.
 */
#include "DebugHintWindow.h"

#include "DebugWindow.h"
#include "HintPopupView.h"
#include "HintPopupViewController.h"
#include "Popover.h"

#include <foundation/NibLoader.h>

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>

DebugHintWindow::DebugHintWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("DebugHintWindow"));
    setWindowTitle(QStringLiteral("Hints"));
    auto *layout = new QGridLayout(this);
    for (int tag = 0; tag <= HintPopupView::kLastHintType; ++tag) {
        const QString name = actionNameForTag(tag);
        auto *button =
            new QPushButton(QStringLiteral("%1 %2").arg(
                                QString::number(tag), name.isEmpty() ? QStringLiteral("-") : name),
                            this);
        button->setProperty("tag", tag);
        connect(button, &QPushButton::clicked, this,
                [this, button] { showHintButtonPressed(button); });
        // Two buttons per row: tag 5 lands in row 2, column 1.
        layout->addWidget(button, tag / 2, tag % 2);
        m_buttons.append(button);
    }
}

DebugHintWindow::~DebugHintWindow() = default;

HintPopupViewController *DebugHintWindow::currentHintController() const
{
    return m_currentHintController;
}

QString DebugHintWindow::actionNameForTag(int tag)
{
    // Indexed directly by tag. The range check relies on kLastHintType and not on the array's
    // size, so raising that constant requires a new entry here.
    static const char *const names[] = {
        "",
        "BleedSafeZoneShowed",
        "GapWidthTextFieldEntered",
        "ImportImagesWithRating",
        "NextTemplateClicked",
        "SpreadSelected",
        "SpreadDragged",
        "HandToolSelected",
        "TimelineElementSelected",
        "FullSpreadSupportSelected",
        "NonFullSpreadSupportSelected",
        "NewProjectDimensions",
        "TemplatePicker",
        "MissedResourceSelected",
        "",
        "TemplateWithBackgroundFrame",
    };
    if (tag < 0 || tag > HintPopupView::kLastHintType)
        return QString();
    return QString::fromLatin1(names[tag]);
}

QAction *DebugHintWindow::createMenuItem(const QList<QMenu *> &mainMenu,
                                         const std::function<void()> &showHintsDebugWindow)
{
    if (mainMenu.size() < 2)
        return nullptr;
    // With exactly two menus this is the first one; with fewer, nothing is inserted.
    QMenu *menu = mainMenu.at(mainMenu.size() - 2);
    // The menu is the parent of the item and the context of the connection, so both end with the
    // menu.
    auto *item = new QAction(QStringLiteral("Show Hint Window"), menu);
    connect(item, &QAction::triggered, menu, [showHintsDebugWindow] {
        if (showHintsDebugWindow)
            showHintsDebugWindow();
    });
    const QList<QAction *> actions = menu->actions();
    // Index 7 exists from eight actions on; a null position makes insertAction() append.
    menu->insertAction(actions.size() > 7 ? actions.at(7) : nullptr, item);
    return item;
}

void DebugHintWindow::showHintButtonPressed(QAbstractButton *button)
{
    if (!button)
        return;
    if (HintPopupViewController *previous = m_currentHintController) {
        // The previous hint goes once its popover has faded out.
        if (previous->popoverIsOpened()) {
            // Connected before closePopover(), so the signal cannot be missed even if the popover
            // closes at once. The member is overwritten below, so the old controller must have its
            // deletion arranged here.
            connect(previous->popover(), &Popover::popoverDidClose, previous,
                    &QObject::deleteLater);
            previous->closePopover();
        } else {
            previous->deleteLater();
        }
    }
    m_currentHintController = HintPopupViewController::instance(this);
    const int tag = button->property("tag").toInt();
    m_currentHintController->setHintPopupType(tag);
    m_currentHintController->showHintForActionName(actionNameForTag(tag), button,
                                                   Popover::MaxYEdge);
}

DebugHintWindow *DebugHintWindow::loadDebugHintWindow(
    const QList<QMenu *> &mainMenu, const std::function<void()> &showHintsDebugWindow)
{
    DebugWindow::registerInterfaceFileOnce();
    // The interface also builds a DebugWindow; the meta-object passed names the class wanted from
    // it.
    auto *window = qobject_cast<DebugHintWindow *>(NibLoader::loadNibWithName(
        QStringLiteral("DebugWindow"), DebugHintWindow::staticMetaObject));
    if (window)
        window->createMenuItem(mainMenu, showHintsDebugWindow);
    return window;
}
