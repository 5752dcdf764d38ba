#pragma once

// Input as a user gives it, for the cases run on the test's own X server
// under the window manager (test_app.wm): pointer moves, button clicks and
// key strokes made by the X server's XTEST extension, and a close request
// (WM_DELETE_WINDOW) sent to a window from another client, as a window
// manager's close box or a desktop tool sends it. Nothing of it runs
// elsewhere: Available() is false off an X server.

#include <QApplication>
#include <QGuiApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <dlfcn.h>

class XInput
{
public:
    XInput()
    {
        auto *x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (x11 == nullptr)
            return;
        m_display = x11->display();
        m_connection = x11->connection();
        // Loaded once and kept: the extension leaves a hook in the display
        // that runs when the display closes, at the program's end.
        static void *const library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        m_library = library;
        if (m_display == nullptr || m_library == nullptr)
            return;
        m_motion = reinterpret_cast<Motion>(dlsym(m_library, "XTestFakeMotionEvent"));
        m_button = reinterpret_cast<Button>(dlsym(m_library, "XTestFakeButtonEvent"));
        m_key = reinterpret_cast<Key>(dlsym(m_library, "XTestFakeKeyEvent"));
        m_keycode = reinterpret_cast<Keycode>(dlsym(m_library, "XKeysymToKeycode"));
        m_flush = reinterpret_cast<Flush>(dlsym(m_library, "XFlush"));
    }
    ~XInput() = default;
    XInput(const XInput &) = delete;
    XInput &operator=(const XInput &) = delete;

    bool Available() const
    {
        return m_motion != nullptr && m_button != nullptr && m_key != nullptr && m_keycode != nullptr
               && m_flush != nullptr && m_connection != nullptr;
    }

    // A left click at `global` (screen pixels), the pointer moved there first.
    void Click(QPoint global)
    {
        m_motion(m_display, -1, global.x(), global.y(), 0);
        m_flush(m_display);
        QTest::qWait(60);
        m_button(m_display, 1, 1, 0);
        m_flush(m_display);
        QTest::qWait(30);
        m_button(m_display, 1, 0, 0);
        m_flush(m_display);
        QTest::qWait(100);
    }
    void Click(const QWidget *widget, QPoint local) { Click(widget->mapToGlobal(local)); }

    // A key pressed and released; `keysym` as X names keys (0xff1b Escape, 0xff0d Return, 0xffbe F1).
    void Stroke(unsigned long keysym)
    {
        const unsigned char code = m_keycode(m_display, keysym);
        m_key(m_display, code, 1, 0);
        m_flush(m_display);
        QTest::qWait(30);
        m_key(m_display, code, 0, 0);
        m_flush(m_display);
        QTest::qWait(100);
    }

    // The close request a window manager sends when its close box is clicked.
    void RequestClose(const QWidget *window)
    {
        if (window == nullptr || window->windowHandle() == nullptr)
            return;
        const xcb_atom_t protocols = Atom("WM_PROTOCOLS"), deleteWindow = Atom("WM_DELETE_WINDOW");
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(window->windowHandle()->winId());
        event.type = protocols;
        event.data.data32[0] = deleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, false, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
        QTest::qWait(150);
    }

private:
    xcb_atom_t Atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
        free(reply);
        return atom;
    }

    using Motion = int (*)(void *, int, int, int, unsigned long);
    using Button = int (*)(void *, unsigned int, int, unsigned long);
    using Key = int (*)(void *, unsigned int, int, unsigned long);
    using Keycode = unsigned char (*)(void *, unsigned long);
    using Flush = int (*)(void *);
    void *m_display = nullptr;
    xcb_connection_t *m_connection = nullptr;
    void *m_library = nullptr;
    Motion m_motion = nullptr;
    Button m_button = nullptr;
    Key m_key = nullptr;
    Keycode m_keycode = nullptr;
    Flush m_flush = nullptr;
};
