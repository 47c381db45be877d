#pragma once
// The GDI calls on handles: system colours, stock objects, fonts, pens, brushes, regions and
// the objects' records. The types and constants they take are in platform/core/WinGdiTypes.h.
#include "platform/core/WinGdiTypes.h"
#include "platform/core/WinMessages.h"
#include "platform/core/WinTypes.h"
#include "platform/gui/WinGeometry.h"

namespace plat {

// The classic Windows scheme; the program draws its own look on top of these.
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// Free GDI calls on handles; each forwards to the object behind the handle.
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h);
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int GetObject(HGDIOBJ object, int size, void* out);

}  // namespace plat
