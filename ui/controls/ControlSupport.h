#pragma once
// Small helpers the controls share (one definition for the unity build).
#include <algorithm>
#include <string>

#include "platform/gui/KeyState.h"
#include "platform/gui/WinControls.h"
#include "platform/core/WinMessages.h"
#include "platform/gui/DC.h"
#include "platform/gui/Wnd.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::controls {

namespace ctl {

// Left and top inclusive, right and bottom exclusive.
inline bool InRect(const plat::RECT& r, plat::POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
inline bool RectsMeet(const plat::RECT& a, const plat::RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}
inline bool SameRect(const plat::RECT& a, const plat::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline plat::POINT PointOf(LPARAM lParam) { return plat::POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }
// The live keyboard state.
inline bool KeyDown(int vk) { return (plat::GetAsyncKeyState(vk) & 0x8000) != 0; }
// Codes below 32 and 127: always passed to the edit control.
inline bool IsControlChar(char32_t c) { return c < 32 || c == 127; }

inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}
inline std::string Utf8Of(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

// The dotted focus frame just inside r.
inline void DrawDottedFrame(const nbui::draw::BitsView& v, const plat::RECT& r, COLORREF colour) {
  nbui::draw::DrawDottedFrameRgb(v, colour, r);
}

// An owner-drawn item painted off screen: paint fills a canvas over the item rectangle,
// which is then copied to the item's device context in one blit.
template <class Paint>
void DrawItemThroughCanvas(const plat::DRAWITEMSTRUCT& dis, Paint&& paint) {
  const plat::RECT r = dis.rcItem;
  if (r.right <= r.left || r.bottom <= r.top) return;
  nbui::draw::Canvas canvas(r);
  paint(canvas, r);
  if (plat::CDC* dc = plat::CDC::FromHandle(dis.hDC); dc != nullptr)
    if (plat::CDC* src = canvas.GetHdc()) dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, src, 0, 0, SRCCOPY);
}

// The rectangle of a drawn control's state (left, top, width, height).
template <class State>
plat::RECT StateRect(const State& s) {
  return plat::RECT{s.left, s.top, s.left + s.width, s.top + s.height};
}

// Attaches a drawn control's state to a window service: detaches from the old one first,
// takes the service's host window as parent and indexes the state as mouse handler. False
// (and detached) when there is no service.
template <class Control, class State, class Service>
bool AttachState(Control& control, State& s, Service* service) {
  if (s.service) control.Detach();
  if (!service) return false;
  s.service = service;
  if (auto* host = service->GetHost()) s.parentWindow = plat::CWnd::FromHandle(host->GetServiceHwnd());
  service->IndexMouseHandler(&s);
  return true;
}

}  // namespace ctl

}  // namespace nbui::controls
