#pragma once

class QObject;

/// The three hooks every view and controller answers: `customInit` finishes the set-up of an
/// object built from its interface, `updateSubviews` rebuilds its subviews and
/// `displayDebugInfo` shows debug information. Each does nothing unless a class overrides it.
class CustomInit
{
public:
    virtual ~CustomInit() = default;
    virtual void customInit() {}
    virtual void updateSubviews() {}
    virtual void displayDebugInfo() {}
};

/// The hooks sent to any object: an object that does not answer them is left alone.
namespace CustomInitHooks {
void customInit(QObject *object);
void updateSubviews(QObject *object);
void displayDebugInfo(QObject *object);
} // namespace CustomInitHooks
