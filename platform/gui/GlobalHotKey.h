#pragma once
// The system-wide hot key: one key with its modifiers, seen whichever program has the focus
// and also while the program is hidden. On X11 it is a grab of the key on the root window,
// on a connection of its own, in every Caps Lock and Num Lock state; the connection's events
// are read on the user-interface thread when it has data. One key at a time; user-interface
// thread only.
#include <functional>

#include "platform/core/WinTypes.h"

namespace plat {

enum class HotKeyGrab {
  kGrabbed,
  kNoDisplay,  // no X display to grab on (none set, or the session has no X server)
  kNoKey,      // the virtual key has no key on this keyboard
  kTaken,      // the server refused: another program holds the key with these modifiers
};

// Releases the key grabbed before, then grabs virtualKey (a Windows virtual-key code) with
// exactly the Alt, Ctrl and Shift states given. pressed runs for each press of the key, not
// for the repeats of a held key.
HotKeyGrab GrabHotKey(unsigned virtualKey, bool alt, bool ctrl, bool shift, std::function<void()> pressed);
// Releases the grabbed key; nothing when there is none.
void ReleaseHotKey();
// Called while pressed runs: asks for window's top-level window to be raised and given the
// focus as of the press (through the window manager when one runs). The server and window
// managers refuse a focus change dated before the last one, and the toolkit dates its own
// request by the last event it saw, which was before the trader turned to another program.
// Nothing outside a press, or for a window that is not on X.
void ActivateForHotKeyPress(HWND window);

}  // namespace plat
