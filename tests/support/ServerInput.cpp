/*
 * Fakes mouse and keyboard input through the X server's test extension and reads back which
 * windows a process shows. Both halves borrow Qt's own xcb connection; without one no input is
 * sent and the window lists are empty. A gesture turns Qt keys, buttons and points into their X
 * counterparts, sends them as single fake events and then waits while the event loop runs. The
 * window queries walk the server's window tree and read the properties programs set there. Points
 * are scaled between Qt's logical pixels and the server's device pixels on the way in and out.
 */
#include "ServerInput.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace ServerInput {

namespace {

xcb_connection_t *serverInputConnection()
{
    // The connection belongs to Qt and is only borrowed, so it must not be closed here. It is null
    // before the application object exists and on platforms other than xcb.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t serverInputRoot(xcb_connection_t *connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The X server counts in device pixels from the top left of its one screen.
QPoint serverInputNative(const QPoint &global)
{
    const QScreen *screen = QGuiApplication::screenAt(global);
    // A point outside every screen has no screen of its own, so the primary one supplies the
    // ratio. At a ratio of 2 the global point (100, 50) becomes (200, 100).
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    return QPoint(int(std::lround(global.x() * ratio)), int(std::lround(global.y() * ratio)));
}

// Sends one event with no delay. The position counts only for motion, where detail 0 means
// absolute coordinates; key and button events happen wherever the pointer already is, so their
// callers leave it out.
void serverInputFake(quint8 type, quint8 detail, const QPoint &native = QPoint())
{
    xcb_connection_t *connection = serverInputConnection();
    if (!connection)
        return;
    xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME, serverInputRoot(connection),
                        qint16(native.x()), qint16(native.y()), 0);
    // xcb buffers requests; without the flush the event could stay in this process while the
    // caller waits for its effect.
    xcb_flush(connection);
}

quint32 serverInputKeysym(Qt::Key key)
{
    // Letters map to their lowercase symbols because the key code search compares unshifted
    // symbols only: Qt::Key_C gives 'a' + 2, which is 'c'. A capital letter needs the Shift
    // modifier.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint32('a' + (key - Qt::Key_A));
    // For these keys Qt's value and the X keysym are both the Latin-1 code, so the number passes
    // through unchanged.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Space || key == Qt::Key_Equal
        || key == Qt::Key_Minus || key == Qt::Key_BracketLeft || key == Qt::Key_BracketRight
        || key == Qt::Key_Comma || key == Qt::Key_Period || key == Qt::Key_Slash)
        return quint32(key);
    switch (key) {
    case Qt::Key_Escape: return 0xff1b;
    case Qt::Key_Return: return 0xff0d;
    case Qt::Key_Enter: return 0xff8d;
    case Qt::Key_Tab: return 0xff09;
    case Qt::Key_Backspace: return 0xff08;
    case Qt::Key_Delete: return 0xffff;
    case Qt::Key_Home: return 0xff50;
    case Qt::Key_Left: return 0xff51;
    case Qt::Key_Up: return 0xff52;
    case Qt::Key_Right: return 0xff53;
    case Qt::Key_Down: return 0xff54;
    case Qt::Key_PageUp: return 0xff55;
    case Qt::Key_PageDown: return 0xff56;
    case Qt::Key_End: return 0xff57;
    case Qt::Key_Control: return 0xffe3;
    case Qt::Key_Shift: return 0xffe1;
    case Qt::Key_Alt: return 0xffe9;
    // 0 stands for a key without a mapping; serverInputKeycode passes it on as key code 0 and
    // serverInputKey then sends nothing. A new key needs its own case above.
    default: return 0;
    }
}

/// The key code whose unshifted symbol is `keysym`; 0 when the keyboard has none.
quint8 serverInputKeycode(quint32 keysym)
{
    xcb_connection_t *connection = serverInputConnection();
    if (!connection || keysym == 0)
        return 0;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const quint8 first = setup->min_keycode;
    // Both ends are included: codes 8 to 255 make 248 entries.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, first, quint8(count)), nullptr);
    if (!mapping)
        return 0;
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perCode = mapping->keysyms_per_keycode;
    quint8 found = 0;
    // The mapping is a flat table with perCode symbols for each key code, the unshifted one first.
    // With 7 per code, the entry at offset 2 starts at index 14. The first match ends the search.
    for (int code = 0; code < count && !found; ++code) {
        if (symbols[code * perCode] == keysym)
            found = quint8(first + code);
    }
    // Replies from xcb are allocated with malloc and owned by the caller. `symbols` points into
    // this one, so it is freed only after the search.
    std::free(mapping);
    return found;
}

void serverInputKey(Qt::Key key, bool press)
{
    if (const quint8 code = serverInputKeycode(serverInputKeysym(key)))
        serverInputFake(press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code);
}

void serverInputHold(Qt::KeyboardModifiers modifiers, bool press)
{
    const struct
    {
        Qt::KeyboardModifier modifier;
        Qt::Key key;
    } held[] = {{Qt::ControlModifier, Qt::Key_Control},
                {Qt::ShiftModifier, Qt::Key_Shift},
                {Qt::AltModifier, Qt::Key_Alt}};
    // Only these three modifiers are handled; others in the flags, such as Meta, are ignored. Each
    // hold with `press` true needs a matching call with false, or the key stays down for the whole
    // X server.
    for (const auto &entry : held) {
        if (modifiers & entry.modifier)
            serverInputKey(entry.key, press);
    }
}

// X numbers the buttons left 1, middle 2, right 3. Any button not listed counts as the left one.
quint8 serverInputButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return 3;
    case Qt::MiddleButton: return 2;
    default: return 1;
    }
}

xcb_atom_t serverInputAtom(xcb_connection_t *connection, const char *name)
{
    // The 1 asks only for an atom that already exists. If no program has created the name, the
    // result is XCB_ATOM_NONE, and no window can carry such a property.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, quint16(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The 32-bit values of a window's property; empty when it has none.
QList<quint32> serverInputProperty(xcb_connection_t *connection, xcb_window_t window,
                                   xcb_atom_t property, xcb_atom_t type)
{
    QList<quint32> values;
    if (property == XCB_ATOM_NONE)
        return values;
    // The length is counted in 32-bit units, so at most 32 values are read.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 32), nullptr);
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
        // The value length is in bytes: a single process id takes 4 bytes and yields one value.
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            values.append(data[i]);
    }
    std::free(reply);
    return values;
}

// A window's title as its program set it; empty when it set none.
QString serverInputTitle(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_atom_t name = serverInputAtom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = serverInputAtom(connection, "UTF8_STRING");
    // Reads up to 1024 units of four bytes, so a title beyond 4096 bytes is cut. A failed request
    // gives a null reply and an empty title.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, utf8, 0, 1024), nullptr);
    QString title;
    if (reply && reply->format == 8) {
        title = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply)),
                                  xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return title;
}

// The server lists children from the bottom of the stack to the top, an order windowsOfProcess
// passes on. A window that has gone in the meantime yields an empty list.
QList<xcb_window_t> serverInputChildren(xcb_connection_t *connection, xcb_window_t window)
{
    QList<xcb_window_t> children;
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (tree) {
        const xcb_window_t *list = xcb_query_tree_children(tree);
        children = QList<xcb_window_t>(list, list + xcb_query_tree_children_length(tree));
    }
    std::free(tree);
    return children;
}

} // namespace

QList<ShownWindow> windowsOfProcess(qint64 pid)
{
    QList<ShownWindow> shown;
    xcb_connection_t *connection = serverInputConnection();
    if (!connection)
        return shown;
    const xcb_atom_t pidAtom = serverInputAtom(connection, "_NET_WM_PID");
    const xcb_atom_t typeAtom = serverInputAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dialogAtom = serverInputAtom(connection, "_NET_WM_WINDOW_TYPE_DIALOG");
    const xcb_window_t root = serverInputRoot(connection);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Turns device pixels back into Qt's units, with the primary screen's ratio for every window:
    // a width of 1600 at ratio 2 is reported as 800.
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    // The window manager puts each client window into a frame of its own: two levels deep.
    QList<xcb_window_t> candidates;
    for (const xcb_window_t top : serverInputChildren(connection, root)) {
        candidates.append(top);
        candidates.append(serverInputChildren(connection, top));
    }
    for (const xcb_window_t window : std::as_const(candidates)) {
        const QList<quint32> owner = serverInputProperty(connection, window, pidAtom, XCB_ATOM_CARDINAL);
        // Windows that don't state a process id are skipped, which usually drops the window
        // manager's frames and keeps the client windows inside them.
        if (owner.isEmpty() || qint64(owner.first()) != pid)
            continue;
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr);
        // Viewable means that the window and all its ancestors are mapped. The window may vanish
        // between two requests; each reply is then null and the entry is left out.
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        // A window's own x and y are relative to its parent, here often a frame. Translating its
        // corner (0, 0) to the root gives the place on the screen.
        xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
        if (viewable && geometry && origin) {
            ShownWindow entry;
            entry.id = window;
            entry.geometry = QRect(QPoint(int(origin->dst_x / ratio), int(origin->dst_y / ratio)),
                                   QSize(int(geometry->width / ratio), int(geometry->height / ratio)));
            // The property can list several types in order of preference, so the dialog type
            // counts at any position.
            entry.dialog = serverInputProperty(connection, window, typeAtom, XCB_ATOM_ATOM).contains(dialogAtom);
            entry.title = serverInputTitle(connection, window);
            shown.append(entry);
        }
        std::free(geometry);
        std::free(origin);
    }
    return shown;
}

bool isAvailable()
{
    xcb_connection_t *connection = serverInputConnection();
    if (!connection)
        return false;
    // xcb caches and owns this reply, so it must not be freed. Sending input checks only the
    // connection, not the extension, so ask here before using the gestures.
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_test_id);
    return extension && extension->present;
}

void settle(int milliseconds)
{
    // A round trip: the server has handled every request sent before it.
    if (xcb_connection_t *connection = serverInputConnection())
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // Waiting turns this process's event loop, so its own widgets handle the input too, and gives
    // other programs time to react.
    QTest::qWait(milliseconds);
}

void moveTo(const QPoint &global)
{
    serverInputFake(XCB_MOTION_NOTIFY, 0, serverInputNative(global));
    settle(30);
}

void click(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // Modifiers go down before the button and come up after it, so that both button events carry
    // them. The pause lets the press be handled before the release arrives.
    serverInputHold(modifiers, true);
    serverInputFake(XCB_BUTTON_PRESS, serverInputButton(button));
    settle(30);
    serverInputFake(XCB_BUTTON_RELEASE, serverInputButton(button));
    serverInputHold(modifiers, false);
    settle();
}

void clickAt(const QPoint &global, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    moveTo(global);
    click(button, modifiers);
}

void clickOn(QWidget *widget, QPoint local, Qt::MouseButton button,
             Qt::KeyboardModifiers modifiers)
{
    // (-1, -1) is the mark for "no point given", so that exact point outside the widget cannot be
    // clicked through this function.
    if (local == QPoint(-1, -1))
        local = widget->rect().center();
    clickAt(widget->mapToGlobal(local), button, modifiers);
}

void doubleClickAt(const QPoint &global, Qt::KeyboardModifiers modifiers)
{
    moveTo(global);
    serverInputHold(modifiers, true);
    for (int i = 0; i < 2; ++i) {
        serverInputFake(XCB_BUTTON_PRESS, 1);
        serverInputFake(XCB_BUTTON_RELEASE, 1);
        // A short wait instead of settle() keeps the two presses close enough to count as a double
        // click.
        QTest::qWait(40);
    }
    serverInputHold(modifiers, false);
    settle();
}

void doubleClickOn(QWidget *widget, QPoint local)
{
    if (local == QPoint(-1, -1))
        local = widget->rect().center();
    doubleClickAt(widget->mapToGlobal(local));
}

void drag(const QPoint &from, const QPoint &to, Qt::MouseButton button)
{
    moveTo(from);
    serverInputFake(XCB_BUTTON_PRESS, serverInputButton(button));
    // A drag runs its own event loop from inside any wait below until the button is let go:
    // the rest of the gesture comes from timers, which that loop runs as well.
    auto released = std::make_shared<bool>(false);
    constexpr int kSteps = 12;
    int at = 60;
    for (int step = 1; step <= kSteps; ++step, at += 40) {
        // Multiplying before dividing makes the last step land exactly on `to`. From (0, 0) to
        // (120, 60), step 1 is (10, 5) and step 12 is (120, 60).
        const QPoint native = serverInputNative(from + (to - from) * step / kSteps);
        QTimer::singleShot(at, [native] { serverInputFake(XCB_MOTION_NOTIFY, 0, native); });
    }
    // The moves fire at 60, 100, up to 500 ms, which leaves `at` at 540; the release follows at
    // 740, after the target has had time to react to the last move.
    at += 200;
    const quint8 detail = serverInputButton(button);
    QTimer::singleShot(at, [released, detail] {
        serverInputFake(XCB_BUTTON_RELEASE, detail);
        *released = true;
    });
    // The flag is shared with the timer's closure, so a release that fires after this wait has
    // given up still writes to live memory.
    if (!QTest::qWaitFor([released] { return *released; }, at + 10000))
        qWarning("ServerInput: the drag's button was not let go");
    settle();
}

void wheel(int notches)
{
    // Buttons 4 and 5 are the wheel's notches away from and towards the user.
    const quint8 button = notches > 0 ? 4 : 5;
    // Each notch is one press and release: -3 sends button 5 three times, and 0 sends nothing.
    for (int i = 0; i < std::abs(notches); ++i) {
        serverInputFake(XCB_BUTTON_PRESS, button);
        serverInputFake(XCB_BUTTON_RELEASE, button);
        settle(30);
    }
    settle();
}

void key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    serverInputHold(modifiers, true);
    serverInputKey(key, true);
    serverInputKey(key, false);
    serverInputHold(modifiers, false);
    settle();
}

std::optional<ShownWindow> dialogOfProcess(qint64 pid)
{
    // The list runs from bottom to top, so with several dialogs the lowest in the stack is
    // returned.
    for (const ShownWindow &window : windowsOfProcess(pid)) {
        if (window.dialog)
            return window;
    }
    return std::nullopt;
}

std::optional<ShownWindow> mainWindowOfProcess(qint64 pid)
{
    std::optional<ShownWindow> largest;
    for (const ShownWindow &window : windowsOfProcess(pid)) {
        // Compares areas, so 1200 by 800 wins over 300 by 200. On a tie the window lower in the
        // stack stays.
        if (!window.dialog
            && (!largest || window.geometry.width() * window.geometry.height()
                                > largest->geometry.width() * largest->geometry.height()))
            largest = window;
    }
    return largest;
}

} // namespace ServerInput
