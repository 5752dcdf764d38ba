// Kept out of the batched build: the X11 headers define macros (None, Bool,
// KeyPress ...) that other sources of a batch must not see.
#include "common/ui/lockkeys.h"

#include <QGuiApplication>

#if defined(ORVANTA_HAVE_X11)
#include <X11/XKBlib.h>
#endif

std::optional<LockKeyState> ReadLockKeys()
{
#if defined(ORVANTA_HAVE_X11)
    auto *x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr)
        return std::nullopt;
    const auto lit = [display](const char *name, bool &on) {
        const Atom atom = XInternAtom(display, name, True);
        int state = 0;
        if (atom == 0 || !XkbGetNamedIndicator(display, atom, nullptr, &state, nullptr, nullptr))
            return false;
        on = state != 0;
        return true;
    };
    LockKeyState keys;
    const bool caps = lit("Caps Lock", keys.CapsLock);
    const bool num = lit("Num Lock", keys.NumLock);
    if (!caps && !num)
        return std::nullopt;
    return keys;
#else
    return std::nullopt;
#endif
}
