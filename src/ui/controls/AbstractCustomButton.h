#pragma once
#include <QAbstractButton>

#include <memory>

class CustomButtonCell;

/// Base of the image-skinned push buttons (a QAbstractButton: text, icon, clicked signal, Space
/// key and accessibility come from Qt). Its cell draws the skin of the visual state; the
/// button drives that state through hover, press and selection, can act as an on/off toggle,
/// and hands every mouse release on to its parent widget while `clickPreformed()` tells
/// whether that press sent the action (`clicked`). A button built in code has no hover look
/// until `createTrackingArea()` (or `awakeFromNib()`) is called. Main thread only.
class AbstractCustomButton : public QAbstractButton
{
    Q_OBJECT
public:
    /// Made with a plain CustomButtonCell.
    explicit AbstractCustomButton(QWidget *parent = nullptr);
    ~AbstractCustomButton() override;

    /// The set-up of a button declared in a window's layout, run by the code that builds the
    /// window once it has set the declared properties; here: the hover tracking.
    virtual void awakeFromNib();

    CustomButtonCell *cell() const { return m_cell.get(); }
    void setCell(std::unique_ptr<CustomButtonCell> cell);

    void setSelected(bool selected);
    bool selected() const;
    bool clickPreformed() const { return m_clickPreformed; }
    bool isToggle() const { return m_isToggle; }
    void setIsToggle(bool isToggle);

    void createTrackingArea();
    bool hasTrackingArea() const { return m_hasTrackingArea; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void nextCheckState() override;

    /// The action is about to be sent (`clicked` follows): a toggle inverts its selection,
    /// another button returns to the normal state.
    virtual void prepareToSendAction();
    /// A press that sent no action: the look goes back to what the selection says.
    virtual void restoreLookAfterUnsentPress();
    /// Sends a copy of the release to the parent widget, in its coordinates.
    void forwardMouseUp(QMouseEvent *event);

    bool m_clickPreformed = false;
    bool m_actionSent = false;

private:
    void actionWillBeSent();

    std::unique_ptr<CustomButtonCell> m_cell;
    bool m_isToggle = false;
    bool m_hasTrackingArea = false;
    bool m_inPress = false;
};
