#pragma once
// The clipboard in the Windows form (open, empty, set data, close) over Qt's clipboard,
// with movable memory handles as the data, plus direct text and window-picture calls.
// CF_TEXT carries UTF-8 bytes, CF_UNICODETEXT wide characters, CF_BITMAP an HBITMAP;
// registered formats travel as application data under their names.
#include <cstddef>
#include <string>

#include "platform/gui/WinGdi.h"
#include "platform/gui/Wnd.h"

namespace plat {

struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;
using HANDLE = void*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
void* GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);
size_t GlobalSize(HGLOBAL mem);
HGLOBAL GlobalFree(HGLOBAL mem);

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Takes over the handle (a memory handle, or an HBITMAP for CF_BITMAP).
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard keeps what it answers; valid until the clipboard is closed.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT RegisterClipboardFormat(const char* name);

bool SetClipboardText(const std::string& utf8);
std::string GetClipboardText();
// A picture of the window as it is drawn (its children included under Qt).
bool CopyWindowPictureToClipboard(CWnd& wnd);

}  // namespace plat
