#pragma once
#include "CustomButton.h"

#include <QGroupBox>
#include <QPointer>

class CustomExportBoxView;
class FVProjectDocument;
class QAbstractButton;

class CustomExportBoxViewDelegate
{
public:
    virtual ~CustomExportBoxViewDelegate() = default;
    /// The box's check box changed: 1 on, 0 off, -1 mixed.
    virtual void exportBoxViewChangedState(CustomExportBoxView *box, qint64 state) = 0;
    /// A derived box asks for a hint to be shown against `sender`.
    virtual void showHintImage(int hintType, QWidget *sender) = 0;
};

/// An option box of the export window: its check box switches the option controls (every
/// direct child except those whose "tag" property is 1) on and off and reports the state to
/// the delegate. Off hides them; mixed leaves them shown but fully transparent.
class CustomExportBoxView : public QGroupBox, public CustomButtonDelegate
{
    Q_OBJECT
public:
    static constexpr int kUnswitchedTag = 1;

    explicit CustomExportBoxView(QWidget *parent = nullptr);
    ~CustomExportBoxView() override;

    /// The check box (a QCheckBox or any checkable button, whose clicks run `checkBoxPressed`,
    /// or a CustomCheckButton, whose delegate the box becomes).
    void setBoxViewStateButton(QAbstractButton *button);
    QAbstractButton *boxViewStateButton() const { return m_boxViewStateButton; }
    FVProjectDocument *document() const { return m_document; }
    void setDocument(FVProjectDocument *document) { m_document = document; } // not owned
    CustomExportBoxViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(CustomExportBoxViewDelegate *delegate) { m_delegate = delegate; } // not owned

    void updateSubviewsComponentWithState(qint64 state);
    void checkBoxPressed(QAbstractButton *sender);
    /// Makes the controls agree with the check box; derived boxes read their values first.
    virtual void setStoredValues(const QVariantMap &storedValues);
    void customButtonDidClick(CustomButton *button) override;

    /// 1 on, 0 off, -1 mixed.
    static qint64 buttonState(const QAbstractButton *button);
    /// The opacity the box gave a control (1 when it gave none).
    static qreal alphaValue(const QWidget *control);

private:
    QPointer<QAbstractButton> m_boxViewStateButton;
    FVProjectDocument *m_document = nullptr;
    CustomExportBoxViewDelegate *m_delegate = nullptr;
};
