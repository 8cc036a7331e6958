/*
 * Covers two debug windows loaded from interface files: one prints text or maps while it is
 * visible, the other adds a menu item with a callback and opens hint popovers from numbered
 * buttons. A load hands over ownership and returns null when the interface is missing, so the
 * tests check the pointer first. Interface registration and crash reports are shared by the
 * process, and the test that disturbs the registration restores it.
 */
#include <ui/controls/DebugHintWindow.h>
#include <ui/controls/DebugWindow.h>
#include <ui/controls/HintPopupViewController.h>
#include <ui/controls/Popover.h>

#include <foundation/NibLoader.h>
#include <platform/CrashReportClient.h>

#include "TestEnvironment.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

TEST(DebugWindowTest, ShowsTextOnlyWhileVisible)
{
    std::unique_ptr<DebugWindow> window(DebugWindow::loadDebugWindow());
    ASSERT_NE(window, nullptr);
    window->displayStringInfo(QStringLiteral("hidden"));
    EXPECT_TRUE(window->debugTextView()->toPlainText().isEmpty());
    window->show();
    window->displayInfo(QVariantMap{{"album_size", "12x12"}, {"pages", 40}});
    // The keys come out in sorted order, as QVariantMap keeps them, one to a line behind four
    // spaces.
    EXPECT_EQ(window->debugTextView()->toPlainText(),
              QStringLiteral("{\n    album_size = 12x12;\n    pages = 40;\n}"));
    window->hide();
    window->displayStringInfo(QStringLiteral("next tick"));
    EXPECT_TRUE(window->debugTextView()->toPlainText().startsWith('{')) << "keeps its last text";

    std::unique_ptr<DebugWindow> second(DebugWindow::loadDebugWindow());
    EXPECT_NE(second.get(), window.get()) << "every load makes a new copy";
}

TEST(DebugWindowTest, MissingInterfaceIsLoggedAndReported)
{
    LogCapture log;
    // Entries from earlier tests are dropped, so the check below can be met only by what happens
    // from here on.
    CrashReportClient::shared().clear();
    DebugWindow::registerInterfaceFileOnce();
    // Taking out this one interface makes both loads fail, the hint window's included.
    NibLoader::unregisterNib(QStringLiteral("DebugWindow"));
    EXPECT_EQ(DebugWindow::loadDebugWindow(), nullptr);
    EXPECT_EQ(DebugHintWindow::loadDebugHintWindow({}, {}), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Warning! Could not load DebugWindow xib file.")));
    EXPECT_FALSE(CrashReportClient::shared().entries().isEmpty());
    // The registration outlives this test, so it is put back for later tests that load the
    // windows.
    DebugWindow::registerInterfaceFile();
}

TEST(DebugHintWindowTest, ActionNamesOfTheTags)
{
    EXPECT_EQ(DebugHintWindow::actionNameForTag(1), QStringLiteral("BleedSafeZoneShowed"));
    EXPECT_EQ(DebugHintWindow::actionNameForTag(12), QStringLiteral("TemplatePicker"));
    EXPECT_EQ(DebugHintWindow::actionNameForTag(15), QStringLiteral("TemplateWithBackgroundFrame"));
    // 14 has no name although 12 and 15 do, so a tag between named ones can also give an empty
    // string.
    for (int tag : {0, 14, 16, -1})
        EXPECT_TRUE(DebugHintWindow::actionNameForTag(tag).isEmpty()) << tag;
}

TEST(DebugHintWindowTest, MenuItemGoesAtIndexSevenOfTheSecondToLastMenu)
{
    QMenu first, secondToLast, last;
    // Nine items are enough for index 7 to exist: the new item takes that place and the old "7"
    // moves to index 8.
    for (int i = 0; i < 9; ++i)
        secondToLast.addAction(QString::number(i));
    int shown = 0;
    std::unique_ptr<DebugHintWindow> window(
        DebugHintWindow::loadDebugHintWindow({&first, &secondToLast, &last}, [&] { ++shown; }));
    ASSERT_NE(window, nullptr);
    QAction *item = secondToLast.actions().value(7);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Show Hint Window"));
    EXPECT_TRUE(first.actions().isEmpty());
    EXPECT_TRUE(last.actions().isEmpty());
    item->trigger();
    EXPECT_EQ(shown, 1);

    // A shorter menu gets the item last; every load adds one.
    QMenu shortMenu;
    shortMenu.addAction(QStringLiteral("only"));
    std::unique_ptr<DebugHintWindow> again(
        DebugHintWindow::loadDebugHintWindow({&shortMenu, &last}, {}));
    ASSERT_EQ(shortMenu.actions().size(), 2);
    EXPECT_EQ(shortMenu.actions().last()->text(), QStringLiteral("Show Hint Window"));
}

TEST(DebugHintWindowTest, SecondButtonClosesTheFirstHint)
{
    std::unique_ptr<DebugHintWindow> window(DebugHintWindow::loadDebugHintWindow({}, {}));
    ASSERT_NE(window, nullptr);
    window->show();
    const QList<QAbstractButton *> buttons = window->hintButtons();
    ASSERT_EQ(buttons.size(), 16);
    // A button's place in the list is its hint type: button 5 opens type 5, whose action is
    // SpreadSelected.
    window->showHintButtonPressed(buttons[5]);
    QPointer<HintPopupViewController> first = window->currentHintController();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->hintPopupType(), 5);
    EXPECT_TRUE(first->popoverIsOpenedForAction(QStringLiteral("SpreadSelected")));
    EXPECT_EQ(first->popover()->positioningView(), buttons[5]);

    window->showHintButtonPressed(buttons[14]);
    HintPopupViewController *second = window->currentHintController();
    ASSERT_NE(second, first.data());
    EXPECT_EQ(second->hintPopupType(), 14);
    EXPECT_TRUE(second->popoverIsOpenedForAction(QString()));
    // The first controller is still alive at this point, because its popover takes time to close;
    // the QPointer turns null once the controller is destroyed.
    ASSERT_TRUE(first);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 5000))
        << "the first hint closes and goes";
}
