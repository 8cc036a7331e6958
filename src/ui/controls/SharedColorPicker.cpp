/*
 * Keeps one colour picker for the whole process and builds its popup and embedded dialog on first
 * need. The opener sets itself as delegate and target, then shows the picker against a rectangle;
 * a change in the dialog runs through userPickedColor to the target's action, and hiding the popup
 * runs through popupHidden to the delegate. The colour lists exist from construction on and are
 * copied into the dialog's custom colours once there is a dialog.
 */
#include "SharedColorPicker.h"

#include <QApplication>
#include <QColorDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <mutex>

namespace {

const char *const kSystemPanelName = "System";
// These four keys are constants because initializeSystemColorsPanel filters on them; it and the
// list builder must use the same spelling.
const char *const kControlColorName = "controlColor";
const char *const kWindowColorName = "windowBackgroundColor";
const char *const kTeriaryColorName = "tertiaryLabelColor";
const char *const kQuaternaryColorName = "quaternaryLabelColor";

/// The desktop's named colours, as the platform's "System" list named them.
SharedColorPicker::ColorList sharedPickerSystemList()
{
    // A snapshot: the list is built when the picker is, and a later change of the desktop palette
    // does not reach it.
    const QPalette palette = QGuiApplication::palette();
    SharedColorPicker::ColorList list;
    list.name = QString::fromLatin1(kSystemPanelName);
    const auto add = [&list](const char *key, const QColor &color) {
        list.colors.append({QString::fromLatin1(key), color.toRgb()});
    };
    add("labelColor", palette.color(QPalette::WindowText));
    add("secondaryLabelColor", palette.color(QPalette::PlaceholderText));
    add(kTeriaryColorName, palette.color(QPalette::Disabled, QPalette::WindowText));
    add(kQuaternaryColorName, palette.color(QPalette::Disabled, QPalette::Text));
    add("textColor", palette.color(QPalette::Text));
    add("textBackgroundColor", palette.color(QPalette::Base));
    add("selectedTextColor", palette.color(QPalette::HighlightedText));
    add("selectedTextBackgroundColor", palette.color(QPalette::Highlight));
    add(kControlColorName, palette.color(QPalette::Button));
    add("controlTextColor", palette.color(QPalette::ButtonText));
    add(kWindowColorName, palette.color(QPalette::Window));
    add("linkColor", palette.color(QPalette::Link));
    return list;
}

} // namespace

/// The popup window; hiding it by any road (a click outside, Escape, close) ends the showing.
class SharedColorPicker::Popup : public QFrame
{
public:
    explicit Popup(SharedColorPicker *owner)
        : QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner)
    {
        setObjectName(QStringLiteral("sharedColorPicker"));
        // A popover's edge: the popup stands out from the window it covers.
        setFrameShape(QFrame::Box);
        setLineWidth(1);
    }

protected:
    void hideEvent(QHideEvent *event) override
    {
        QFrame::hideEvent(event);
        m_owner->popupHidden();
    }

private:
    SharedColorPicker *m_owner;
};

SharedColorPicker &SharedColorPicker::sharedColorPicker()
{
    // Never destroyed: its popup must not outlive the application object in a destructor.
    static SharedColorPicker *picker = new SharedColorPicker;
    return *picker;
}

SharedColorPicker::SharedColorPicker() : m_colorLists{sharedPickerSystemList()} {}

SharedColorPicker::~SharedColorPicker()
{
    // The popup has no Qt parent to delete it; its layout and dialog go with it.
    delete m_popup;
}

void SharedColorPicker::ensurePopup()
{
    if (m_popup)
        return;
    m_popup = new Popup(this);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(6, 6, 6, 6);
    m_dialog = new QColorDialog(m_popup);
    m_dialog->setObjectName(QStringLiteral("sharedColorPickerDialog"));
    // The non-native dialog is a plain Qt widget that can sit in a layout, and the Qt::Widget flag
    // below makes it a child of the popup instead of a window of its own. It needs no buttons,
    // since each change is reported at once.
    m_dialog->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons
                         | QColorDialog::ShowAlphaChannel);
    m_dialog->setWindowFlags(Qt::Widget);
    layout->addWidget(m_dialog);
    connect(m_dialog, &QColorDialog::currentColorChanged, this, [this] { userPickedColor(); });
    // Escape (or Return) ends the embedded dialog, which hides itself inside the popup: the
    // popup goes with it, and the dialog is back for the next showing.
    connect(m_dialog, &QDialog::finished, this, [this] {
        close();
        m_dialog->setVisible(true);
    });
    // Lists set before the dialog existed were only stored; this second pass fills the wells.
    setColorLists(m_colorLists);
}

QWidget *SharedColorPicker::popupWindow() const
{
    // The popup is made on demand even for a const caller, so the result is never null.
    const_cast<SharedColorPicker *>(this)->ensurePopup();
    return m_popup;
}

QColorDialog *SharedColorPicker::colorDialog() const
{
    const_cast<SharedColorPicker *>(this)->ensurePopup();
    return m_dialog;
}

void SharedColorPicker::showRelativeToRectOfViewPreferredEdge(const QRectF &rect, QWidget *view,
                                                              Qt::Edge edge)
{
    ensurePopup();
    m_popup->adjustSize();
    const QSize size = m_popup->sizeHint().expandedTo(m_popup->size());
    // Without a view the rectangle is taken as screen coordinates already.
    const QRect anchor = view ? QRect(view->mapToGlobal(rect.topLeft().toPoint()),
                                      rect.size().toSize())
                              : rect.toRect();
    const QScreen *screen = view && view->screen() ? view->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), size * 4);
    Qt::Edge shown = edge;
    // Example: an anchor at y 700, 20 high, has bottom() 719. A popup 400 high would reach 1119,
    // past a room.bottom() of 1079, so it flips to the top edge: the anchor point is at y 700 and
    // the popup starts at y 300.
    if (edge == Qt::BottomEdge && anchor.bottom() + size.height() > room.bottom())
        shown = Qt::TopEdge;
    else if (edge == Qt::TopEdge && anchor.top() - size.height() < room.top())
        shown = Qt::BottomEdge;
    m_shownEdge = shown;
    // QRect::bottom() is the last row inside the rectangle, so one more gives the first row below
    // it.
    m_anchorPoint = shown == Qt::TopEdge ? QPoint(anchor.center().x(), anchor.top())
                                         : QPoint(anchor.center().x(), anchor.bottom() + 1);
    QPoint origin(m_anchorPoint.x() - size.width() / 2,
                  shown == Qt::TopEdge ? m_anchorPoint.y() - size.height() : m_anchorPoint.y());
    // Keeps the popup on the screen sideways while m_anchorPoint stays at the rectangle's centre.
    // The inner max matters for a popup wider than the screen: std::clamp requires its upper bound
    // not to be below the lower one.
    origin.setX(std::clamp(origin.x(), room.left(), std::max(room.left(), room.right() - size.width())));
    m_popup->move(origin);
    m_popup->resize(size);
    if (!m_popup->isVisible())
        m_popup->show();
    // As the platform's popover: "did show" arrives after the opener has made itself delegate.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Checked again because the popup may have been closed, or the delegate cleared, while
            // this call was queued.
            if (isShown() && m_delegate)
                m_delegate->popoverDidShow(this);
        },
        Qt::QueuedConnection);
}

bool SharedColorPicker::isShown() const
{
    return m_popup && m_popup->isVisible();
}

void SharedColorPicker::close()
{
    if (!isShown())
        return;
    m_popup->hide();
}

void SharedColorPicker::popupHidden()
{
    // Stops a second hide during the delegate's callback from notifying it again.
    if (m_closing)
        return;
    m_closing = true;
    if (m_delegate)
        m_delegate->popoverWillClose(this);
    m_closing = false;
}

void SharedColorPicker::setTargetAction(QObject *target, Action action)
{
    // Held in a QPointer, which turns null when the target is destroyed; userPickedColor then
    // skips an action that may refer to it.
    m_target = target;
    m_action = std::move(action);
}

QColor SharedColorPicker::color() const
{
    // Reading the colour does not build the popup; until a dialog exists the answer is white.
    return m_dialog ? m_dialog->currentColor().toRgb() : QColor(Qt::white);
}

void SharedColorPicker::setColor(const QColor &color)
{
    ensurePopup();
    // setCurrentColor emits currentColorChanged just as a user's pick does; blocking it keeps the
    // action from running for a colour set by the program.
    const QSignalBlocker quiet(m_dialog);
    m_dialog->setCurrentColor(color.isValid() ? color.toRgb() : QColor(Qt::transparent));
}

void SharedColorPicker::userPickedColor()
{
    if (m_target && m_action)
        m_action(this);
}

void SharedColorPicker::setColorLists(const QList<ColorList> &lists)
{
    m_colorLists = lists;
    if (!m_dialog)
        return;
    // The dialog's custom-colour wells show the lists' colours in order, as many as fit.
    int well = 0;
    for (const ColorList &list : std::as_const(m_colorLists)) {
        for (const auto &entry : list.colors) {
            // Custom colours are static in QColorDialog, so they are shared by every such dialog
            // in the process. Wells beyond the last listed colour keep what they had.
            if (well >= QColorDialog::customCount())
                return;
            QColorDialog::setCustomColor(well++, entry.second);
        }
    }
}

void SharedColorPicker::initializeSystemColorsPanel()
{
    static std::once_flag once;
    std::call_once(once, [] {
        SharedColorPicker &picker = sharedColorPicker();
        QList<ColorList> lists = picker.colorLists();
        const QString systemName = QString::fromLatin1(kSystemPanelName);
        const auto found = std::find_if(lists.begin(), lists.end(),
                                        [&](const ColorList &list) { return list.name == systemName; });
        // The once flag is spent even when no list has this name, so a later call does not try
        // again.
        if (found == lists.end())
            return;
        ColorList copy;
        // The copy's name ends in a space and so no longer equals "System". Of the twelve colours
        // built above, eight remain, in their old order and at the same place among the lists.
        copy.name = QStringLiteral("%1 ").arg(systemName);
        for (const auto &entry : found->colors) {
            const QString &key = entry.first;
            if (key == QLatin1String(kControlColorName) || key == QLatin1String(kWindowColorName)
                || key == QLatin1String(kTeriaryColorName)
                || key == QLatin1String(kQuaternaryColorName))
                continue;
            copy.colors.append(entry);
        }
        *found = copy;
        picker.setColorLists(lists);
    });
}
