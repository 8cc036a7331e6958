#pragma once
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <utility>

class QColorDialog;
class QWidget;
class SharedColorPicker;

/// Told when the shared picker has appeared and when it is about to close.
class SharedColorPickerDelegate
{
public:
    virtual ~SharedColorPickerDelegate() = default;
    virtual void popoverDidShow(SharedColorPicker *picker) { (void)picker; }
    virtual void popoverWillClose(SharedColorPicker *picker) { (void)picker; }
};

/// The program's one popover colour picker: a popup window around a colour dialog in widget
/// mode, shown against a rectangle of a view on a preferred edge. The control that opens it
/// makes itself delegate and target; every colour the user picks goes to the target's action.
/// Colours are sRGB. Main thread only.
class SharedColorPicker : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void(SharedColorPicker *)>;
    /// A named list of colours, in the order its keys were added.
    struct ColorList
    {
        QString name;
        QList<std::pair<QString, QColor>> colors;
    };

    static SharedColorPicker &sharedColorPicker();
    ~SharedColorPicker() override;

    /// Opens the popup with its arrow on the centre of `rect` (in `view`'s coordinates) at the
    /// `edge` of the rectangle; the opposite side when the screen has no room there.
    void showRelativeToRectOfViewPreferredEdge(const QRectF &rect, QWidget *view, Qt::Edge edge);
    bool isShown() const;
    /// Tells the delegate it will close, then closes; nothing when it is not shown.
    void close();

    SharedColorPickerDelegate *delegate() const { return m_delegate; }
    void setDelegate(SharedColorPickerDelegate *delegate) { m_delegate = delegate; } // not owned
    /// The action runs with the picker on every colour the user picks, while `target` lives.
    void setTargetAction(QObject *target, Action action);
    QColor color() const;
    /// Sets the shown colour without running the action.
    void setColor(const QColor &color);

    /// The popup window and its dialog (for the owner's layout and for tests).
    QWidget *popupWindow() const;
    QColorDialog *colorDialog() const;
    /// The screen point the popup's arrow points at while shown.
    QPoint anchorPoint() const { return m_anchorPoint; }
    Qt::Edge shownEdge() const { return m_shownEdge; }

    /// The picker's palette: the "System" list of the desktop's colours, and the dialog's
    /// custom colours taken from the lists.
    const QList<ColorList> &colorLists() const { return m_colorLists; }
    void setColorLists(const QList<ColorList> &lists);
    /// Replaces the "System" list once per process by a copy without four colours; nothing
    /// calls it at launch, so the palette keeps its own list.
    static void initializeSystemColorsPanel();

private:
    SharedColorPicker();
    void ensurePopup();
    void userPickedColor();
    void popupHidden();

    class Popup;
    Popup *m_popup = nullptr;
    QColorDialog *m_dialog = nullptr;
    SharedColorPickerDelegate *m_delegate = nullptr; // not owned
    QPointer<QObject> m_target;
    Action m_action;
    QPoint m_anchorPoint;
    Qt::Edge m_shownEdge = Qt::BottomEdge;
    bool m_closing = false;
    QList<ColorList> m_colorLists;
};
