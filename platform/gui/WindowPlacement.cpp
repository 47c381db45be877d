/*
 * Converts a rectangle in points to pixels for a window's SetWindowPos, and writes pixel
 * rectangles as decimal text.
 */
#include "platform/gui/WindowPlacement.h"

#include "platform/gui/Wnd.h"
#include "runtime/DpiPoints.h"

namespace plat {

namespace DpiPoints = nbrt::DpiPoints;

void PlaceWindowAfter(CWnd* insertAfter, CWnd* window, const PointsRect& rect) {
  if (!window) return;
  // Each edge is converted by itself and the size taken afterwards, so two rectangles that share
  // an edge in points share it in pixels too.
  const int left = DpiPoints::ToPixels(rect.left);
  const int top = DpiPoints::ToPixels(rect.top);
  const int right = DpiPoints::ToPixels(rect.right);
  const int bottom = DpiPoints::ToPixels(rect.bottom);
  window->SetWindowPos(insertAfter ? insertAfter->m_hWnd : HWND_TOP, left, top, right - left, bottom - top, 0);
}

void AppendRectCsv(std::string& out, const RECT& rect) {
  out += std::to_string(rect.left);
  out += ',';
  out += std::to_string(rect.top);
  out += ',';
  out += std::to_string(rect.right);
  out += ',';
  out += std::to_string(rect.bottom);
}

std::string RectToCsv(const RECT& rect) {
  std::string out;
  AppendRectCsv(out, rect);
  return out;
}

}  // namespace plat
