#pragma once

#include <optional>

// The Caps Lock and Num Lock lights of the keyboard.
struct LockKeyState
{
    bool CapsLock = false;
    bool NumLock = false;
};

// The lock-key state as the X server's keyboard extension (XKB) shows it on
// its named indicators "Caps Lock" and "Num Lock"; std::nullopt where the
// program does not run on an X11 display (offscreen, Wayland without
// XWayland) or the server tells no state. Windows then show their lock-key
// panels plain.
std::optional<LockKeyState> ReadLockKeys();
