#pragma once
#include "DVCutomTextFieldDelegate.h"

#include <QLineEdit>
#include <QString>

/// The line edit in which a designer text frame's text is typed in place, over the text layer.
/// It keeps the text as it stood when the current typing step began (`savedString`) so that
/// the canvas makes exactly one undo step of each change, and it ends editing in full
/// (removing an empty text frame), temporarily (clear mode keeps the frame) or on Escape.
/// Return ends a typing step; Alt+Return inserts nothing. Main thread only.
///
/// Once it has ended it leaves its parent widget and is deleted on the next turn of the event
/// loop: hold it as a QPointer.
class DVCutomTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit DVCutomTextField(QWidget *parent = nullptr);
    ~DVCutomTextField() override;

    /// The text at the start of the current typing step.
    QString savedString() const { return m_savedString; }
    void saveTextFieldStringState();

    DVCutomTextFieldParentView *parentView() const { return m_parentView; }
    /// Not owned; a layer that goes first must clear it.
    void setParentView(DVCutomTextFieldParentView *view) { m_parentView = view; }
    DVCutomTextFieldDelegate *delegate() const { return m_delegate; }
    void setDelegate(DVCutomTextFieldDelegate *delegate) { m_delegate = delegate; } // not owned

    /// Escape: ends editing like `updateTextView`.
    void cancelOperation();
    /// Ends editing in full: `updateTextView`, then the layer shows its text again.
    void removeFocus();
    /// Ends editing and keeps an empty text frame (clear mode).
    void temporaryRemoveFocus();
    /// Removes an empty text frame, then `removeOtherFields`.
    void updateTextView();
    /// The common ending: the typing step ends (the delegate takes the text), the field leaves
    /// its parent, the layer removes its panel and redraws its text. Runs once.
    void removeOtherFields();
    /// Whether the field has ended (removed from its parent).
    bool isRemoved() const { return m_removed; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void endTypingStep(DVTextMovement movement);

    DVCutomTextFieldParentView *m_parentView = nullptr; // not owned
    DVCutomTextFieldDelegate *m_delegate = nullptr;     // not owned
    QString m_savedString;
    /// How the ending that removes the field is reported.
    DVTextMovement m_endingMovement = DVTextMovement::Other;
    bool m_stepEnded = false;
    bool m_removed = false;
};
