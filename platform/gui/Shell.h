#pragma once
// Shell calls: opening addresses, beeps and cursors.
#include <string>

#include "platform/core/WinMessages.h"

namespace plat {

using HINSTANCE = void*;

// Opens an address in the user's browser. Only web and mail addresses (http, https,
// mailto) are opened: text from outside must not start programs or open local files.
// Answers a value above 32 on success, as Windows does, else SE_ERR_ACCESSDENIED (5) for a
// refused address or SE_ERR_NOASSOC (31) when nothing could open it.
HINSTANCE ShellExecute(HWND hwnd, const char* operation, const char* file, const char* parameters,
                       const char* directory, int showCommand);
constexpr intptr_t SE_ERR_ACCESSDENIED = 5;
constexpr intptr_t SE_ERR_NOASSOC = 31;

// Whether ShellExecute would open the address (test seam and callers' pre-check).
bool IsOpenableAddress(const std::string& address);
// Replaces what opens addresses (tests); null restores the desktop's handler.
void SetAddressOpener(bool (*opener)(const std::string& address));

BOOL MessageBeep(UINT type);

// Hears the beeps instead of the desktop (tests); null restores the desktop's beep.
void SetBeepHandler(void (*handler)(UINT type));

// Cursors: the standard shapes by their Windows ids.
#define NB_MAKEINTRESOURCE(id) reinterpret_cast<const char*>(static_cast<uintptr_t>(id))
inline const char* const IDC_ARROW = NB_MAKEINTRESOURCE(32512);
inline const char* const IDC_IBEAM = NB_MAKEINTRESOURCE(32513);
inline const char* const IDC_WAIT = NB_MAKEINTRESOURCE(32514);
inline const char* const IDC_CROSS = NB_MAKEINTRESOURCE(32515);
inline const char* const IDC_UPARROW = NB_MAKEINTRESOURCE(32516);
inline const char* const IDC_SIZENWSE = NB_MAKEINTRESOURCE(32642);
inline const char* const IDC_SIZENESW = NB_MAKEINTRESOURCE(32643);
inline const char* const IDC_SIZEWE = NB_MAKEINTRESOURCE(32644);
inline const char* const IDC_SIZENS = NB_MAKEINTRESOURCE(32645);
inline const char* const IDC_SIZEALL = NB_MAKEINTRESOURCE(32646);
inline const char* const IDC_NO = NB_MAKEINTRESOURCE(32648);
inline const char* const IDC_HAND = NB_MAKEINTRESOURCE(32649);
inline const char* const IDC_APPSTARTING = NB_MAKEINTRESOURCE(32650);
// The program's split cursor of a column divider (resource 1006).
inline const char* const IDC_NB_SPLIT = NB_MAKEINTRESOURCE(1006);
// A standard cursor or one of the program's cursors by id (instance ignored); null for an
// unknown id.
HCURSOR LoadCursor(HINSTANCE instance, const char* cursorId);
// Shows the cursor over the window under the mouse (or the capture window) until the
// next WM_SETCURSOR; answers the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The Qt cursor shape (Qt::CursorShape) of a cursor handle, for the backend.

int CursorShapeOf(HCURSOR cursor);

}  // namespace plat
