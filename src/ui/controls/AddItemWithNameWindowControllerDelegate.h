#pragma once

class AddItemWithNameWindowController;

/// The owner of a name prompt decides what its buttons mean. Every operation is optional: the
/// defaults do nothing.
class AddItemWithNameWindowControllerDelegate
{
public:
    virtual ~AddItemWithNameWindowControllerDelegate() = default;
    virtual void addItemWithNameWindowShouldEndWithOK(AddItemWithNameWindowController *prompt)
    {
        (void)prompt;
    }
    virtual void renameItemWithNameWindowShouldEndWithOK(AddItemWithNameWindowController *prompt)
    {
        (void)prompt;
    }
    /// In either mode.
    virtual void addItemWithNameWindowShouldEndWithCancel(AddItemWithNameWindowController *prompt)
    {
        (void)prompt;
    }
};
