#pragma once
#include <QLineEdit>

class CustomTextField;

class CustomTextFieldDelegate
{
public:
    virtual ~CustomTextFieldDelegate() = default;
    /// The user clicked the field while it is disabled.
    virtual void pressedOnInActiveTextfield(CustomTextField *field) = 0;
};

/// A line edit (which edits in place, so the editor always lies over the shown text) with its
/// text centred vertically, that tells its delegate of clicks while it is disabled; such a
/// click goes no further.
class CustomTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit CustomTextField(QWidget *parent = nullptr);

    CustomTextFieldDelegate *delegate() const { return m_delegate; }
    void setDelegate(CustomTextFieldDelegate *delegate) { m_delegate = delegate; } // not owned

    /// Where the text stands: the centred rectangle of CustomTextFieldCell.
    QRectF textDrawingRect() const;

protected:
    bool event(QEvent *event) override;

private:
    CustomTextFieldDelegate *m_delegate = nullptr;
};
