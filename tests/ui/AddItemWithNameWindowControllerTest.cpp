/*
 * Tests a name prompt whose OK and Cancel buttons report to a delegate, with the window mode
 * choosing which call OK makes. A recording delegate notes each call together with the name the
 * prompt held at that moment. Each test calls view() before it uses the buttons or the text field.
 */
#include <ui/controls/AddItemWithNameWindowController.h>
#include <ui/controls/AddItemWithNameWindowControllerDelegate.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RecordingPromptDelegate final : public AddItemWithNameWindowControllerDelegate
{
public:
    void addItemWithNameWindowShouldEndWithOK(AddItemWithNameWindowController *prompt) override
    {
        // Reads the name from inside the callback, which is when a real delegate would need it.
        calls << "add:" + prompt->newName();
    }
    void renameItemWithNameWindowShouldEndWithOK(AddItemWithNameWindowController *prompt) override
    {
        calls << "rename:" + prompt->newName();
    }
    void addItemWithNameWindowShouldEndWithCancel(AddItemWithNameWindowController *) override
    {
        calls << "cancel";
    }
    QStringList calls;
};

} // namespace

TEST(AddItemWithNameWindowControllerTest, ButtonsCallTheDelegateByMode)
{
    // Mode 1 adds, mode 0 renames, and in mode 2 OK makes no call at all.
    const struct
    {
        qint32 mode;
        QStringList okCalls;
    } cases[] = {{1, {"add:Holiday"}}, {0, {"rename:Holiday"}}, {2, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        AddItemWithNameWindowController prompt;
        RecordingPromptDelegate delegate;
        prompt.setDelegate(&delegate);
        prompt.setWindowMode(c.mode);
        prompt.view();
        prompt.setName(QStringLiteral("Holiday"));
        QTest::mouseClick(prompt.btnOK(), Qt::LeftButton);
        EXPECT_EQ(delegate.calls, c.okCalls);
        // Emptied so that the next comparison sees nothing but the cancel call.
        delegate.calls.clear();
        QTest::mouseClick(prompt.btnCancel(), Qt::LeftButton);
        EXPECT_EQ(delegate.calls, QStringList{"cancel"}) << "cancel in every mode";
    }
}

// The placeholder is copied into the field while view() loads it; a value set later does not reach
// the field.
TEST(AddItemWithNameWindowControllerTest, PlaceholderShowsOnlyWhenSetBeforeLoading)
{
    AddItemWithNameWindowController before;
    before.setPlaceholder(QStringLiteral("Category name"));
    before.view();
    EXPECT_EQ(before.txtNewName()->placeholderText(), QStringLiteral("Category name"));

    AddItemWithNameWindowController after;
    after.view();
    after.setPlaceholder(QStringLiteral("Category name"));
    EXPECT_TRUE(after.txtNewName()->placeholderText().isEmpty());
}

// With no delegate set, both clicks must pass without a crash and leave the name, tag and
// identifiers as they were.
TEST(AddItemWithNameWindowControllerTest, WithoutDelegateButtonsDoNothingAndStateIsKept)
{
    AddItemWithNameWindowController prompt;
    prompt.view();
    prompt.setRenameItemTag(4);
    prompt.setArrayUUIDs({"a", "b"});
    prompt.setName(QStringLiteral("Kept"));
    QTest::mouseClick(prompt.btnOK(), Qt::LeftButton);
    QTest::mouseClick(prompt.btnCancel(), Qt::LeftButton);
    EXPECT_EQ(prompt.newName(), QStringLiteral("Kept"));
    EXPECT_EQ(prompt.renameItemTag(), 4);
    EXPECT_EQ(prompt.arrayUUIDs(), (QStringList{"a", "b"}));
}
