/*
 * Sets up one tooltip control and keeps a single tool on it, whose text can be replaced.
 * InitTooltip must run before AddTool; until the control exists, RelayEvent drops mouse messages.
 */
#include "platform/gui/TooltipMixin.h"

#include "platform/gui/WinControls.h"

namespace plat {

namespace {
constexpr int kTtnShow = -521;
}  // namespace

void TooltipMixin::InitTooltip(CWnd* parent) {
  tooltip_.Create(parent, TTS_ALWAYSTIP | TTS_NOPREFIX);
  tooltip_.SetDelayTime(TTDT_INITIAL, 1000);
  tooltip_.SetDelayTime(TTDT_AUTOPOP, 5000);
  tooltip_.Activate(TRUE);
}

void TooltipMixin::AddTool(CWnd* wnd, const std::string& text) {
  if (wnd == nullptr) return;
  RECT r{};
  wnd->GetWindowRect(&r);
  // The tool's area is in client coordinates, so a window with a frame or caption gets a rectangle
  // starting at negative values.
  wnd->ScreenToClient(&r);
  // Removing tool 1 first makes a repeated call replace the text instead of adding a second tool.
  tooltip_.DelTool(wnd, 1);
  tooltip_.AddTool(wnd, text.c_str(), &r, 1);
}

LRESULT TooltipMixin::RelayEvent(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      // The code field is unsigned, so it is cast back to compare with the negative constant.
      if (hdr != nullptr && static_cast<int>(hdr->code) == kTtnShow)
        plat::SetWindowPos(hdr->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
      break;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
      if (wnd == nullptr || tooltip_.GetSafeHwnd() == nullptr) break;
      tooltip_.RelayEvent(wnd->GetSafeHwnd(), message, wParam, lParam);
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace plat
